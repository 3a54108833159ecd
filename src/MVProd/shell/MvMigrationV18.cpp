// Migration step V18 (levels V18.00 to V18.02): orphan articles of the
// commercial-management product, the movement code of production-plan
// lines, nomenclature display, bookable shop-floor times, co-products and
// the first menu rights of the user groups that have none.
#include "MVProd/shell/MvContext.h"
#include "MVProd/shell/MvMigration.h"
#include "MVProd/shell/MvParams.h"
#include "MVProd/shell/MvShellServices.h"
#include "TavVcl/foundation/KwSqlDialect.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwSession.h"

TKwRtEnuItem* ENUtypcde();

namespace {

const TMvParamDef kV18Params[] = {
    {18002200, "TV_QTNOL", "NOMENCLATURE : Visualisation", "S", "R",
     "Quantité affichée d'une ligne de nomenclature :|R le rapport quantité de lien / quantité du lot|F la "
     "fraction quantité de lien / quantité du lot"},
    {18002300, "OF_QTCOP", "OF réception : prise en compte co-produit OF", "S", "O",
     "Composants post-consommés :|O consommés pour les quantités reçues et les co-produits|N pour les quantités "
     "reçues seules"},
};

// The menu groups and entries of the first rights list.
const char* const kDefaultMenuRights =
    "RPGChiffrage,RPGAdministration,RPGTransfert,btnACTmnugene,btnACTmnuadmin,btnACTgrpuser,btnACTreggest,"
    "btnACTregfab,btnACTfampr,btnACTposte,btnACToperateurs,btnACTart_opst,btnACTliggamme,btnACTpoleprod,"
    "btnACThorgroup,btnACTartoutil,btnACTsyscodmov,btnACTsyscodmvat,btnACTcttypoplist,btnACTappmes,btnACTchamppar,"
    "btnACTentlist,btnACTformlot,btnACTrttlist,btnACTrublist,btnACTrsglist,btnACTrttlistlis,btnACTimp_def,"
    "btnACTimpcli_def,btnACTunite,btnACTtetcmdach,btnACTfournisseu,btnACTtiersart,btnACTartdeclist,"
    "btnACTfamcompta,ligACTprixrevn,btnACTartlist,btnACTartall,btnACTtetnomenc,btnACTmodiftech,btnACTlot,"
    "btnACTnser,btnACTtetgamme,btnACTtetcmdvte,btnACTtestfaisa,btnACTcbn,btnACTvalidcbn,btnACTcbnrecap,"
    "btnACTpdptet,btnACTresat,btnACTsaisieof,btnACToflist,btnACTof,btnACTtetcmdost,ligACTsuivenv,btnACTplanshow,"
    "btnACTplanpst,btnACTplancol,btnACTchiffrage,btnACTmdclist,btnACTchflist,btnACTmodchif,btnACTctgamtetlist,"
    "btnACTctgamtet,btnACTctreltetlist,btnACTctreltet,btnACTparechmv,btnACTimpnom,btnACTimpgam,btnACTimpof,"
    "btnACTimptps,btnACTtask,btnACTimprubtab,btnACTimprublist,RPGQualite,RPGDossier,RPGAchats,btnACTloginMV,"
    "btnACTfermer,btnACTquit,RPGFichier,RPGBaseTech,RPGBesoins,RPGAtelier,btnACTsociete,btnACTcollaborat,";

// Every user group without rights takes the list; the others keep theirs.
void DefaultMenuRights() {
  FlushPendingSql();
  TKwCustomQuery q(nullptr);
  if (q.OpenQuery("SELECT * FROM TBLgrpuser ORDER BY DRG_ID") != 0)
    throw ETavrixException("Lecture impossible : TBLgrpuser");
  for (q.GoTop(); !q.Eof; q.Skip(1)) {
    if (!q.Field("DRG_DRMENU")->GetAsString().empty()) continue;
    q.Edit();
    q.Field("DRG_DRMENU")->SetAsString(kDefaultMenuRights);
    q.Post();
  }
}

}  // namespace

void BookableShopFloorTimes() {
  RunSql(" UPDATE TBLsyscodmov SET SCM_SAISAT = %s WHERE SCM_CODE like %s", {"X", "ATE%"});
}

void MigrateV18() {
  const TKwSqlDialect& d = SqlDialect(SessionEngine);
  MigrationSubStep(18000000, {"--- Conversion V18.00 ---"}, [] {});
  MigrationSubStep(18000001, {"Purge des articles orphelins"}, [] {
    if (MvLinkActive && ShellServices().MvPurgeArticles) ShellServices().MvPurgeArticles();
  });
  MigrationSubStep(18000600, {"Ajouts colonne unité dans Gamme/Besoin matière et gamme OF sur fiche OF"}, [] {
    for (const char* f : {"FRMof", "FRMtetgamme", "FRMopligof"}) ResetGridSettings(f);
  });
  MigrationSubStep(18001900, {"Maj code mouvement PDP"}, [&d] {
    RunSql(d.UpdateFrom("TBLligcomde", "TBLligcomde LEFT JOIN TBLtetcomde on CDT_ID = CDL_CDT_ID",
                        "CDL_SCM_ID = " + SqlNumber(GetParI("CBN_PDP")),
                        "CDT_TYPCDE = " + SqlNumber(ENUtypcde()->GetIntVal("PDP"))));
  });
  MigrationSubStep(18002200, {"Paramètre de visualisation nomenclature", "Mise à jour temps atelier saisissable"},
                   [] {
                     AddParamsAt(kV18Params, 18002200);
                     BookableShopFloorTimes();
                   });
  MigrationSubStep(18002300, {"Méthode de gestion co-produit OF"}, [] { AddParamsAt(kV18Params, 18002300); });
  MigrationSubStep(18010000, {"Mise à jour des droits"}, [] { DefaultMenuRights(); });
  MigrationSubStep(18020000, {"Ajouts colonne code modèle dans la gamme OF sur fiche OF"},
                   [] { ResetGridSettings("FRMopligof"); });
}
