// Migration step V20 (level V20.00): progress on OF not launched, the
// scrap rate of management rules, load types and cycle units of work
// centres, the costing-sum movement code, the stock issue mode of OF
// consumptions, the affair of shop-floor bookings, cycle interruption,
// re-opening of closed OF and the production follow-up right.
#include "MVProd/shell/MvMigration.h"
#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/foundation/KwSqlDialect.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwSession.h"

TKwRtEnuItem* ENUpsttypchg();
TKwRtEnuItem* ENUuniliggam();

namespace {

const TMvParamDef kV20Params[] = {
    {20000100, "OFA_NOLCT", "OF Avancement : Saisie avancement sur OF non lancé", "S", "O",
     "N pas de saisie d'avancement sur un OF non lancé|O saisie possible"},
    {20000700, "NOT_RGEREBUT", "NOMENCLATURE : %rebut règle de gest./nomenclature", "S", "N",
     "O le % de rebut de la règle de gestion du produit augmente les quantités des liens de sa nomenclature|N "
     "non|un % de rebut sur la ligne de nomenclature elle-même l'emporte"},
    {20001100, "LOT_CONSO", "OF : Consommation et mode de déstockage", "S", "FIFO",
     "Mode de déstockage des consommations d'OF :|FIFO|FEFO|ART le mode propre de l'article"},
    {20002700, "CHG_CYCINT", "CHARGE : Interruption cycle", "S", "N",
     "Opérations sur un poste à cycle :|N un cycle commencé va à son terme même au-delà des heures prévues|O le "
     "planning s'en tient aux heures du calendrier et la quantité du dernier cycle est proratisée au temps "
     "restant"},
    {20002900, "OF_DESOLDE", "OF : Possibilité de désoldé", "S", "N",
     "N menu de désolde indisponible|O proposé par clic droit sur la liste des OF"},
    {20003100, "OF_DESOLDE", "OF : Possibilité de dé-solder", "S", "N",
     "N le menu de dé-solde est indisponible|O il est proposé par clic droit sur la liste des OF"},
};

}  // namespace

void MigrateV20() {
  const TKwSqlDialect& d = SqlDialect(SessionEngine);
  MigrationSubStep(20000000, {"--- Conversion V20.00 ---"}, [] {});
  MigrationSubStep(20000100, {"Paramètre avancement sur OF non lancé"}, [] { AddParamsAt(kV20Params, 20000100); });
  MigrationSubStep(20000500, {"Ajout colonne article démonté"}, [] { ResetGridSettings("FRMoflist"); });
  MigrationSubStep(20000700, {"Paramètre sur prise en compte % rebut sur la nomenclature d'un article"},
                   [] { AddParamsAt(kV20Params, 20000700); });
  MigrationSubStep(20000800, {"Màj Type charge poste", "Màj Type Type unité cycle", "Ajout colonnes temps par cycle"},
                   [] {
                     RunSql("UPDATE TBLposte SET PST_TYPCHG=%d WHERE PST_TYPCHG=0", {ENUpsttypchg()->GetIntVal("TPS")});
                     RunSql("UPDATE TBLposte SET PST_UNITPSCYC=%d WHERE PST_UNITPSCYC=0",
                            {ENUuniliggam()->GetIntVal("HC")});
                     ResetGridSettings("FRMposte");
                   });
  MigrationSubStep(20000900, {}, [] {
    FlushPendingSql();
    TKwCustomQuery q(nullptr);
    if (q.OpenQuery(SqlFormat("SELECT * FROM TBLsyscodmov WHERE SCM_CODE=%s", {"CHF_SUM"}, SessionEngine)) != 0)
      throw ETavrixException("Lecture impossible : TBLsyscodmov");
    if (q.GetReccount() != 0) return;
    MigrationLog("Rajout code mouvement: somme chiffrage");
    q.Insert();
    q.Field("SCM_CODE")->SetAsString("CHF_SUM");
    q.Field("SCM_DESI")->SetAsString("Fiche de chiffrage somme");
    q.Post();
  });
  MigrationSubStep(20001100, {"Paramètre OF Consommation: mode déstockage"}, [] { AddParamsAt(kV20Params, 20001100); });
  MigrationSubStep(20001900, {"MAJ Affaire dans pointages existants"}, [&d] {
    RunSql(d.UpdateFrom("TBLresat", "TBLresat LEFT JOIN TBLligcomde on CDL_ID=ZAT_CDL_IDOF",
                        "ZAT_ART_IDAFF=CDL_ART_IDAFF", "ZAT_CDL_IDOF>0 AND CDL_ART_IDAFF>0 "));
  });
  MigrationSubStep(20002600, {"Ajout colonne \"Libellé Tiers\" dans \"Besoin commercial\""},
                   [] { ResetGridSettings("FRMtetcmdvte"); });
  MigrationSubStep(20002700, {"Paramètre calcul de plan de charge et poste cycle"},
                   [] { AddParamsAt(kV20Params, 20002700); });
  MigrationSubStep(20002800, {"Ajout droit menu \"Suivi prod.\""}, [] { AddMenuRight("btnACTsuiviprod"); });
  MigrationSubStep(20002900, {"Paramètre de dé-solde d'OF"}, [] { AddParamsAt(kV20Params, 20002900); });
  MigrationSubStep(20003000, {"Rajout colonne Chiffrage"}, [] {
    ResetGridSettings("FRMchiffrage");
    ResetGridSettings("FRMchflist");
  });
  MigrationSubStep(20003100, {"Paramètre de dé-solde d'OF"}, [] { AddParamsAt(kV20Params, 20003100); });
}
