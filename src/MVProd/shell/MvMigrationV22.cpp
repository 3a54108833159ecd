// Migration step V22 (level V22.00): economic quantities of net
// requirements, site masks of load simulations, rubric articles and
// control records, OF lines without their self-link and their launches
// (with the quantities of the OF concerned recomputed), sub-contracting
// valuation and transfer with its stock movement codes, lots of OF lines,
// new columns in the users' saved grid layouts, parameters and the stock
// transfer right.
#include "MVProd/shell/MvMigration.h"
#include "MVProd/shell/MvParams.h"
#include "MVProd/shell/MvShellServices.h"
#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/foundation/KwSqlDialect.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "platform/rtl/SysUtils.h"

TKwRtEnuItem* ENUtyparticle();
TKwRtEnuItem* ENUcrittyp();
TKwRtEnuItem* ENUtypappro();
TKwRtEnuItem* ENUetatligof();
TKwRtEnuItem* ENUetatligcd();

namespace {

const TMvParamDef kV22Params[] = {
    {22000001, "CBN_QTECOFAB", "CBN : Récupération de la quantité éco pour les articles fabriqués", "S", "TOUT",
     "Quantité économique prise par le CBN :|TOUT par priorité gamme, article, règle de fabrication|RFA celle de "
     "la règle de fabrication seule"},
    {22001500, "OF_PRXSST", "OF : Méthode de valorisation part sous-traitance", "S", "R",
     "Part sous-traitance du prix de revient réel de l'OF :|T théorique|R la sous-traitance réelle de l'OF"},
    {22002100, "SST_CONSOTRS", "SST : Transfert avec conso besoins liés à la sous-traitance", "S", "N",
     "Au transfert des besoins vers un sous-traitant :|N pas de consommation, le stock passe seulement au dépôt du "
     "sous-traitant|O le transfert ouvre le brouillard de consommation des composants"},
    {22002200, "CHF_UNIQCMPOF", "CHIFFRAGE : Tranformation OF et composant non \"OF\"", "S", "N",
     "Quand un chiffrage devient un OF :|N tous les composants sont transférés|O seulement les composants cochés "
     "\"OF\""},
    {22002200, "OF_MVLMV", "OF : Génération 1 pièce par ligne de mouvement dans l'automate", "S", "N",
     "Pièces générées dans l'automate :|N une par entête de mouvement et dépôt|O une par ligne de mouvement"},
    {22002900, "OFA_SURQTE", "OF Avancement : surplus de quantité", "S", "N",
     "Surplus de quantité saisi sur une opération :|N seulement quand la sur-réception d'OF est permise|O même "
     "quand elle est interdite"},
    {22003000, "CHF_UNIQCMPOF", "CHIFFRAGE : Transformation OF et composant non \"OF\"", "S", "N",
     "Quand un chiffrage devient un OF :|N tous les composants sont transférés|O seulement les composants cochés "
     "\"OF\""},
    {22003000, "CBN_SYNNOM", "CBN : Détail nomenclature commerciale dans commande de vente", "S", "N",
     "Synchronisation des commandes de vente pour les nomenclatures commerciales :|N l'article nomenclature "
     "seul|O l'article et son détail"},
    {22003000, "CBN_SOUCHPRA", "CBN : Souches validation achats", "E", "",
     "Souche des pièces créées à la validation des propositions d'achat (ses trois premiers caractères "
     "comptent ;|elle peut différer par établissement) ;|vide : la souche d'achat de la Gestion commerciale"},
};

struct TGridColumn {
  int T;
  const char *Key, *Column, *Caption;
  int Width;
  const char* Neighbour;  // nullptr: placed at Position
  int Position;
};

const TGridColumn kColumns[] = {
    {22002900, "FRMoflist~DBR1", "CDL_LOT_NUM", "N° Lot", 100, "", 0},
    {22002900, "FRMresat~DBR1", "ZAT_LOT_NUM", "N° Lot", 100, "", 0},
    {22002900, "FRMtestfaisa~DBR1", "TP0_QTSTOCK", "Qté Stock", 90, "", 0},
    {22002900, "FRMresat~DBR1", "ZAT_SELUSR", "", 18, nullptr, 0},
    {22003100, "FRMresat~DBR1", "ZAT_POIDSUNI", "Poids Unit.", 80, "", 0},
    {22003100, "FRMresat~DBR1", "ZAT_POIDSTOT", "Poids Total", 80, "", 0},
    {22003100, "FRMsaisieof~DBR1", "OFA_POIDSUNI", "Poids Unit.", 80, "", 0},
    {22003100, "FRMsaisieof~DBR1", "OFA_POIDSTOT", "Poids Total", 80, "", 0},
    {22003100, "FRMtetcmdvte~DBR2", "CDL_CODEOF", "N° OF", 90, "", 0},
    {22003100, "FRMtetcmdvte~DBR1", "CDL_ASSOF", "OF", 20, "CDL_CODE", 0},
};

void Column(size_t I) {
  const TGridColumn& c = kColumns[I];
  if (c.Neighbour)
    AddGridColumnAfter(c.Key, c.Column, c.Caption, c.Width, c.Neighbour);
  else
    AddGridColumnAt(c.Key, c.Column, c.Caption, c.Width, c.Position);
}

// OF lines without their self-link: an OF that is not a co-product points
// to itself, operations and their details without an OF go, launches
// point to their parent OF, and the OF launched and partly received have
// their quantities recomputed.
void RepairOFLinks() {
  const int sofTet = GetParI("SOF_TET"), sofLct = GetParI("SOF_LCT");
  const int64_t coProduct = ENUtypappro()->GetIntVal("CPR");
  MigrationLog("Mise à jour OF sans lien avec lui-même");
  RunSql("UPDATE TBLligcomde  SET CDL_CDL_IDOF=CDL_ID WHERE CDL_CDL_IDOF=0 AND CDL_SCM_ID=%d AND CDL_TYPAPPRO<>%d",
         {sofTet, coProduct});
  MigrationLog("Suppression ligne opération sans lien OF");
  RunSql(" DELETE FROM TBLligof  WHERE OFL_CDL_IDOF=0");
  MigrationLog("Suppression détail opération sans lien avec des opérations");
  RunSql(" DELETE TBLligoftps FROM TBLligoftps LEFT JOIN TBLligof on OFL_ID=OFS_OFL_ID WHERE OFL_ID is null");
  MigrationLog("Mise à jour lancement OF sans lien avec OF");
  RunSql(" UPDATE TBLligcomde  SET CDL_CDL_IDOF=CDL_CDL_IDPAR WHERE CDL_CDL_IDOF=0 AND CDL_SCM_ID=%d", {sofLct});
  MigrationLog("Mise à jour OF Quantité livré et état OF des OF sans lien avec lui-même");
  FlushPendingSql();
  std::unique_ptr<TKwQuery> ofs = QueryExec(
      " SELECT DISTINCT OOF.CDL_ID as CDL_ID FROM TBLligcomde as OOF LEFT JOIN TBLligcomde as LCT on "
      "LCT.CDL_CDL_IDPAR=OOF.CDL_ID AND LCT.CDL_SCM_ID=%d AND LCT.CDL_QTCOM>0 WHERE LCT.CDL_ETAT<>%d AND "
      "OOF.CDL_ETATOF=%d AND LCT.CDL_QTLIV>0 AND OOF.CDL_SCM_ID=%d AND OOF.CDL_TYPAPPRO<>%d ORDER BY OOF.CDL_ID",
      {sofLct, ENUetatligcd()->GetIntVal("SOL"), ENUetatligof()->GetIntVal("L"), sofTet, coProduct});
  std::string pending;
  for (int row = 0; row < ofs->RowCount; ++row) {
    const int64_t id = StrToInt64Def(ofs->GetValues(0, row), 0);
    if (ShellServices().RecalcOFQuantities)
      ShellServices().RecalcOFQuantities(id);
    else
      pending += (pending.empty() ? "" : ",") + IntToStr(id);
  }
  if (!pending.empty()) MigrationLog("Quantités à recalculer sur les OF " + pending);
}

// Sub-contracting movement codes of stock transfers, in this order.
void TransferMovementCodes() {
  struct TCode {
    const char *Code, *Caption, *Filter;
    int Direction;
  };
  static const TCode kCodes[] = {
      {"STA_RTIE", "Retour composant sous-traitant", "", 1},
      {"STA_TEXT", "Transfert stocks externes", "", 1},
      {"STA_TTIE", "Transfert composant sous-traitant", "", 1},
      {"STA_TSTK", "Sortie de composant vers sous-traitant", "STA_TTIE;STA_RTIE;STA_TEXT", -1},
  };
  for (const TCode& c : kCodes) {
    TMvSysMovementCode code{c.Code, c.Caption, "TRS", c.Filter};
    code.UpdatesStock = true;
    code.Direction = c.Direction;
    UpsertSysMovementCode(code);
  }
}

}  // namespace

void MigrateV22() {
  MigrationSubStep(22000000, {"--- Conversion V22.00 ---"}, [] {});
  MigrationSubStep(22000001,
                   {"Ajout paramètre société CBN : Récupération de la quantité éco pour les articles fabriqués"},
                   [] { AddParamsAt(kV22Params, 22000001); });
  MigrationSubStep(22000400, {"Mise à jour visibilité simulation plan de charge par établissement"},
                   [] { MaskBySite("TBLplantete", "PCT_SITMS", "PCT_SOC_ID", "PCT_SITMS=0"); });
  MigrationSubStep(22000600, {"Rajout colonne index dans l'onglet \"Co-produit\" dans la fiche des nomenclatures"},
                   [] { ResetGridSettings("FRMtetnomenc"); });
  MigrationSubStep(22000800, {}, [] { RepairOFLinks(); });
  MigrationSubStep(22001300, {"Mise à jour visibilité simulation plan de charge par établissement"}, [] {
    MaskBySite("TBLarticle", "ART_SITMS", "ART_SOC_ID",
               "ART_SITMS=0 AND ART_TYPE=" + SqlNumber(ENUtyparticle()->GetIntVal("RUB")));
  });
  MigrationSubStep(22001500, {"Ajout paramètre société OF : Méthode de valorisation part sous-traitance"},
                   [] { AddParamsAt(kV22Params, 22001500); });
  MigrationSubStep(22001900, {}, [] {
    RunSql("UPDATE TBLmdcvar SET MDV_TYP2=%d WHERE MDV_TYP2=0", {ENUcrittyp()->GetIntVal("T")});
  });
  MigrationSubStep(22002100,
                   {"Ajout paramètre société SST :Transfert avec conso besoins liés à la sous-traitance"}, [] {
                     AddParamsAt(kV22Params, 22002100);
                     RunSql("UPDATE TBLsyscodmov SET SCM_FILTRE=%s WHERE SCM_CODE=%s", {"SOF_ACS", "STA_TSTK"});
                   });
  MigrationSubStep(22002200, {"Ajout paramètre société CHIFFRAGE : Tranfo. OF et composant non coché OF",
                              "Ajout paramètre société OF : Génération 1 pièce par ligne de mouvement dans l'automate"},
                   [] { AddParamsAt(kV22Params, 22002200); });
  MigrationSubStep(22002900, {}, [] {
    MigrationLog("Rajout colonne \"N°lot\"  dans la liste des OF");
    Column(0);
    MigrationLog("Maj \"N°lot\" sur les OF");
    FlushPendingSql();
    if (ShellServices().CreateMissingOFLots)
      ShellServices().CreateMissingOFLots(TSqlText());
    else
      MigrationLog("Lots des OF à créer");
    MigrationLog("Rajout colonne \"N°lot\"  dans la liste des pointages");
    Column(1);
    MigrationLog("Ajout paramètre société OF Avancement : surplus de quantité");
    AddParamsAt(kV22Params, 22002900);
    MigrationLog("Ajout coche \"Saisie quantité obligatoire\" pour les temps divers dans Code temps atelier");
    ResetGridSettings("FRMsyscodmvat");
    MigrationLog("Rajout colonne \"Qté stock\" dans Test de faisabilité");
    Column(2);
    MigrationLog("Rajout colonne de sélection dans la liste des pointages ateliers");
    Column(3);
  });
  MigrationSubStep(22003000, {"Correction descriptif paramètre société CHIFFRAGE : Tranformation OF et composant non "
                              "\"OF\"",
                              "Ajout paramètre société CBN : Détail nomenclature commerciale dans commande de vente",
                              "Modification paramètre société CBN : Souches validation achats",
                              "Ajout code mouvement prod pour le transfert de stock vers sous-traitant"},
                   [] {
                     AddParamsAt(kV22Params, 22003000);
                     SetParamClientDefault("CBN_SOUCHPRA", "ACH");
                     TransferMovementCodes();
                   });
  MigrationSubStep(22003100, {}, [] {
    MigrationLog("Rajout colonne \"Poids Unit.\" et \"Poids Total\" dans la liste des pointages");
    Column(4);
    Column(5);
    MigrationLog("Rajout colonne \"Poids Unit.\" et \"Poids Total\" dans la liste des avancements");
    Column(6);
    Column(7);
    MigrationLog("Rajout colonne \"N° OF\" dans la liste des lignes de commande de vente");
    Column(8);
    MigrationLog("Ajout droit menu Atelier > Transfert de stock");
    AddMenuRight("btnACTtranstock2");
    MigrationLog("Rajout colonne \"OF\" dans la liste des commandes de vente");
    Column(9);
  });
  MigrationSubStep(22003400, {"Mise à jour des établissements dans les entêtes de relevé de contrôle",
                              "Mise à jour des établissements dans les lignes de relevé de contrôle",
                              "Mise à jour des établissements dans les mesures de relevé de contrôle"},
                   [] {
                     MaskBySite("TBLctreltet", "CRT_SITMS", "CRT_SOC_ID", "CRT_SITMS=0");
                     MaskFromParent("TBLctrellig", "TBLctreltet on CRT_ID=CRL_CRT_ID", "CRL_SITMS=CRT_SITMS",
                                    "CRT_ID IS NOT NULL AND CRL_SITMS=0");
                     MaskFromParent("TBLctrelmes", "TBLctrellig on CRL_ID=CRM_CRL_ID", "CRM_SITMS=CRL_SITMS",
                                    "CRL_ID IS NOT NULL AND CRM_SITMS=0");
                     FlushPendingSql();
                   });
}
