// Migration step V15 (levels V15.00 and V15.50): costing states and
// visible variables, purchase coefficients and article synchronisation,
// lot tracking of order lines, the attendance and production-plan movement
// codes, OF states and delivered quantities, article types, cost-price and
// load reports, the first series of company parameters, orphan lots,
// operation numbers, the establishment of company 1. The statements that
// read the commercial-management product's tables run only while the
// link with it is on: without it they would delete every lot.
#include <algorithm>

#include "MVProd/shell/MvContext.h"
#include "MVProd/shell/MvMigration.h"
#include "MVProd/shell/MvParams.h"
#include "MVProd/shell/MvShellServices.h"
#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSqlDialect.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwSession.h"

TKwRtEnuItem* ENUetatligof();
TKwRtEnuItem* ENUetatligcd();
TKwRtEnuItem* ENUpmvactions();

namespace {

struct TV15Param {
  int T;
  const char *Code, *Caption, *Scope, *Default, *Help;
};

const TV15Param kV15Params[] = {
    {15000015, "CHG_REPMOD", "CHARGE EXCEL : Dossier modèle export", "S", R"(C:\Mervalto\PGI\Prod\Excel\_Modeles\)",
     "Dossier du modèle planning_mod.xls de l'export Excel de la charge,|accessible depuis tous les postes."},
    {15000015, "CHG_REPRES", "CHARGE EXCEL : Dossier résultat export", "S", R"(C:\Mervalto\PGI\Prod\Excel\)",
     "Dossier de destination des exports de charge planningAAAMMJJHHMMSS.xls."},
    {15000015, "CHG_NBCOLXL", "CHARGE EXCEL : Nb de colonnes", "S", "35",
     "Nombre de colonnes de dates de l'export de charge."},
    {15000015, "AUT_REPEXP", "AUTOMATE : répertoire d'export", "S", R"(c:\mervalto\pgi\echange\export)",
     "Dossier des fichiers générés pour l'automate."},
    {15000015, "CHF_TYPPCE", "CHIFFRAGE : Type de pièce à générer", "S", "D",
     "Pièce générée depuis un chiffrage :|O offre|D devis|C commande"},
    {15000015, "CBN_SOUCHV", "CBN : Liste des souches ventes gérées", "S", "\"CC_\"",
     "Souches des pièces de vente comptées comme besoins commerciaux par le CBN,|chacune entre guillemets, "
     "séparées par des virgules."},
    {15000015, "OF_PRXMAT", "OF : Méthode de valorisation part matière", "S", "R",
     "Part matière du prix de revient réel de l'OF :|T besoins théoriques|R consommations réelles"},
    {15000015, "OF_PRXTPS", "OF : Méthode de valorisation temps", "S", "R",
     "Part machine et main d'oeuvre :|T temps de la gamme|R saisies d'avancement"},
    {15000015, "OF_SURREC", "OF : Sur-réception autorisée", "S", "N",
     "O réception au-delà de la quantité lancée autorisée|N limitée à celle-ci"},
    {15000015, "OFA_INITCOL", "OF Avancement : Opérateur", "S", "S",
     "Opérateur proposé en saisie d'avancement :|N aucun|S le dernier saisi (une feuille par opérateur)|O "
     "l'opérateur affecté à l'opération ou à l'OF"},
    {15000015, "OFA_INITQTE", "OF Avancement : Quantité", "S", "N",
     "Quantité proposée en saisie d'avancement :|N zéro|OF la quantité de l'OF|OP la quantité produite par "
     "l'opération précédente"},
    {15000015, "PRT_METDESTK", "PRIX DE REVIENT : Gestion composants non gérés", "S", "N",
     "O les composants non gérés du lien de nomenclature comptent dans le prix de revient (consommation "
     "théorique)|N ils ne comptent pas"},
    {15000015, "OFL_AJUOF", "SUIVI PROD : Ajustement OF sur suivi production", "S", "N",
     "La quantité de l'OF peut être ajustée à la quantité saisie sur sa première opération."},
    {15000018, "OF_RECINIT", "OF : Réception init quantité", "S", "N",
     "Quantité de réception proposée comme le reste (sauf articles suivis en n° de série) :|N saisie|R "
     "l'article de l'OF seul|C les co-produits seuls|T les deux"},
    {15000027, "OFA_LCTOF", "OF avancement : lancement OF", "S", "N",
     "Lancement :|N depuis l'OF avant la saisie d'avancement|T généré par la première opération pour toute la "
     "quantité de l'OF|Q pour la quantité saisie (rebuts compris)"},
    {15000027, "OFA_RCPOF", "OF avancement : réception OF", "S", "N",
     "Réception :|N depuis l'OF|T générée par la dernière opération pour toute la quantité lancée|Q pour la "
     "quantité saisie (rebuts déduits)"},
    {15000030, "STK_DEPBLQ", "STOCK : Dépôt bloqué  ", "S", "",
     "Dépôts bloqués, chaque code entre guillemets, séparés par des virgules : leur stock n'est ni consommé ni "
     "compté par le CBN ;|vide : tous les dépôts comptent"},
    {15000031, "CBN_PERPDP", "CBN : Jours des périodes PDP", "S", "S=4,M=15",
     "Jour de la semaine des périodes hebdomadaires et jour du mois des périodes mensuelles du PDP importé|(un "
     "jour de week-end passe au vendredi précédent)"},
    {15000033, "CBN_SOUCHPRA", "CBN : Souches validation achats", "E", "ACH",
     "Souche des pièces créées à la validation des propositions d'achat (ses trois premiers caractères "
     "comptent ;|elle peut différer par établissement)"},
    {15000034, "OF_STKNEG", "OF : Consommation stock négatif", "S", "N",
     "O pas de consommation sous le stock zéro des composants non gérés en lot ou n° de série (le bouton des "
     "manquants consomme plus tard)|N le stock peut devenir négatif"},
};

void ParamsOf(int T) {
  for (const TV15Param& p : kV15Params)
    if (p.T == T) AddParamSoc(p.Code, p.Caption, p.Help, p.Default, p.Scope);
}

// Movement code Id with the flags Set ("X"), unless it exists.
void InsertMovementCode(int Id, const char* Code, const char* Caption,
                        std::initializer_list<const char*> Set, int Direction) {
  if (QueryInt("SELECT SCM_ID FROM TBLsyscodmov WHERE SCM_ID=%d", {Id}) != 0) return;
  static const char* const kFlags[] = {"SCM_MAJSTOCK", "SCM_PXREVIENT", "SCM_DFMMOV", "SCM_RETOUR",
                                       "SCM_PRESENCE", "SCM_SAISAT",    "SCM_TROF",   "SCM_VUECBN",
                                       "SCM_ENGAGE",   "SCM_MVTMAN",    "SCM_STAT",   "SCM_FACTVTE",
                                       "SCM_COMPO",    "SCM_AVOIRVTE",  "SCM_FACTACH", "SCM_AVOIRACH"};
  const TKwSqlDialect& d = SqlDialect(SessionEngine);
  std::vector<TSqlText> names{"SCM_ID", "SCM_CODE", "SCM_DESI", "SCM_MVTPFX", "SCM_FILTRE", "SCM_USERSTAMP",
                              "SCM_FAMDOC", "SCM_SENS"};
  std::vector<TSqlText> values{SqlNumber(Id), d.Literal(Code), d.Literal(Caption), d.Literal(""), d.Literal(""),
                               d.Literal(""), SqlNumber(0), SqlNumber(Direction)};
  for (const char* f : kFlags) {
    names.push_back(SqlIdent(f));
    const bool on = std::find_if(Set.begin(), Set.end(), [f](const char* s) { return std::string_view(s) == f; }) !=
                    Set.end();
    values.push_back(d.Literal(on ? "X" : ""));
  }
  for (const TSqlText& s : d.InsertWithKey("TBLsyscodmov", names, values)) RunSql(s);
}

}  // namespace

void MigrateV15() {
  const TKwSqlDialect& d = SqlDialect(SessionEngine);
  const int sofTet = GetParI("SOF_TET"), sofRes = GetParI("SOF_RES");
  auto importArticles = [] {
    if (MvLinkActive && ShellServices().MvImportArticles) ShellServices().MvImportArticles("", "T");
  };
  MigrationSubStep(15000000, {"--- Conversion V15.00 ---", "Mise à jour état chiffrage"},
                   [] { RunSql("UPDATE TBLmodchif SET MDC_ETAT=1 WHERE MDC_ETAT=%d", {0}); });
  MigrationSubStep(15000001, {"MAJ coef de conversion achats"}, [] {
    if (MvLinkActive && ShellServices().MvImportUnits) ShellServices().MvImportUnits("");
  });
  MigrationSubStep(15000002, {"Synchro articles", "Tracab articles lot"}, [&] {
    importArticles();
    RunSql(d.UpdateFrom("TBLligcomde", "TBLligcomde LEFT JOIN TBLarticle ON ART_ID=CDL_ART_ID",
                        "CDL_TRACAB=" + d.IfNull("ART_TRACAB", "1"), "CDL_SCM_ID=" + SqlNumber(sofRes)));
  });
  MigrationSubStep(15000003, {"Variables chiffrage visibles"},
                   [] { RunSql("UPDATE TBLmdcvar SET MDV_VISIBLE=%s WHERE MDV_VISIBLE=%s", {"X", ""}); });
  MigrationSubStep(15000004, {"Code mouvement présence"}, [] {
    InsertMovementCode(161, "ATE_PRE", "Pointage présence", {"SCM_PRESENCE", "SCM_SAISAT"}, 0);
    ResetGridSettings("FRMresat");
    ResetGridSettings("FRMsaisieof");
  });
  MigrationSubStep(15000010, {"Etat OF et lignes"}, [&] {
    const int64_t running = ENUetatligof()->GetIntVal("R"), done = ENUetatligof()->GetIntVal("T");
    RunSql(d.UpdateFrom("t",
                        "TBLligcomde t LEFT JOIN (select max(mvl_cdl_idof) as cdl_id, sum(mvl_qtcom) as qrec from "
                        "TBLligmove where mvl_scm_id=33 group by mvl_cdl_idof) as p ON p.cdl_id =t.cdl_id",
                        "t.cdl_qtliv = " + d.IfNull("p.qrec", "0"),
                        SqlFormat("t.CDL_SCM_ID=%d AND t.CDL_ETATOF=%d AND t.CDL_QTLIV=0", {sofTet, running},
                                  SessionEngine)));
    RunSql("UPDATE TBLligcomde SET CDL_ETATOF=CASE WHEN CDL_QTLIV-CDL_QTRET>=CDL_QTCOM-CDL_QTREB THEN %1:d ELSE "
           "%2:d END WHERE CDL_SCM_ID=%0:d AND CDL_ETATOF=%2:d",
           {sofTet, done, running});
    RunSql("UPDATE TBLligcomde SET CDL_ETAT=CASE WHEN CDL_QTCOM>0 AND CDL_QTLIV-CDL_QTRET>=CDL_QTCOM THEN %1:d ELSE "
           "%2:d END WHERE CDL_SCM_ID=%0:d AND CDL_ETAT=%2:d",
           {sofRes, ENUetatligcd()->GetIntVal("SOL"), ENUetatligcd()->GetIntVal("FER")});
  });
  MigrationSubStep(15000009, {"Types article"}, [] { RunSql("UPDATE TBLarticle SET ART_TYPE=2 WHERE ART_NOT_ID<>0"); });
  MigrationSubStep(15000012, {"--- Conversion V15.50 ---", "Editions prix de revient"}, [] {
    const char* params =
        "VAR; vCdlID; TBLparam; PAR_CDL_IDOF1|GET; ; PAR_CDL_IDOF1;PAR_CDL_CODEOF1;TBLligcomde; CDL_ID;  "
        "filter=CDL_SCM_ID=29";
    AddReportEntry("OF Prix de revient", "RPFprxof02", params, 17);
    AddReportEntry("OF Prix engagé", "RPFofpeng1", params, 18);
  });
  MigrationSubStep(15000015, {"Vérification des paramètres"}, [] {
    RunSql("UPDATE TBLparsoc SET PSO_NOTES=%s", {""});
    ParamsOf(15000015);
  });
  MigrationSubStep(15000016, {"Mise à jour des LOTS"}, [] {
    if (!MvLinkActive) {
      MigrationLog("Liaison Gestion commerciale inactive : lots conservés");
      return;
    }
    RunSql("delete TBLlot from TBLlot left join TBLarticle on art_id=LOT_ART_ID left join ARTLOT ON "
           "artid=ART_MARTID and ATLNUMLOT=LOT_NUM where ATLID is null");
  });
  MigrationSubStep(15000017, {"Transfert N° Op gamme"},
                   [] { RunSql("UPDATE TBLliggamme SET GAL_NUMOP=GAL_RANG WHERE GAL_NUMOP=0"); });
  MigrationSubStep(15000018, {"Paramètre init Qté Réception OF"}, [] {
    ParamsOf(15000018);
    if (QueryInt("SELECT SOC_ID FROM TBLsociete WHERE SOC_CODE=%s", {"_MODELE"}) > 0) {
      const std::string folder = PAR_S["MVNOMDOSSIER"];
      RunSql("UPDATE TBLsociete SET SOC_CODE=%s, SOC_DESI=%s WHERE SOC_CODE=%s", {folder, folder, "_MODELE"});
    }
  });
  MigrationSubStep(15000019, {}, [] {
    ResetGridSettings("FRMoflist");
    ResetGridSettings("FRMsel_of");
  });
  MigrationSubStep(15000020, {}, [] { ResetGridSettings("FRMresat"); });
  MigrationSubStep(15000021, {}, [] {
    for (const char* f : {"FRMopligof", "FRMof", "FRMposte"}) ResetGridSettings(f);
  });
  MigrationSubStep(15000023, {"Maj N° opérations lignes Gammes", "Maj N° opérations lignes OF"}, [&d] {
    RunSql("UPDATE TBLliggamme SET GAL_NUMOP=GAL_RANG WHERE GAL_NUMOP=0");
    RunSql(d.UpdateFrom("TBLligof", "TBLligof LEFT JOIN TBLliggamme ON GAL_ID=OFL_GAL_ID",
                        "OFL_OPER=" + d.IfNull("GAL_NUMOP", "OFL_RANG"), "OFL_OPER=0"));
    ResetGridSettings("FRMposte");
  });
  // The action is an enumeration: "no action" is 0.
  MigrationSubStep(15000025, {"Table paramétrage flux"}, [] {
    RunSql("UPDATE TBLparechmv SET PMV_ACTION=%d WHERE PMV_ACTION=0", {ENUpmvactions()->GetIntVal("JOIN")});
  });
  MigrationSubStep(15000026, {"Code OF dans lignes temps"}, [&d] {
    RunSql(d.UpdateFrom("TBLligof", "TBLligof LEFT JOIN TBLligcomde ON CDL_ID=OFL_CDL_IDOF", "OFL_CODE=CDL_CODE",
                        "OFL_CODE<>CDL_CODE"));
  });
  MigrationSubStep(15000027, {"Paramètre Lancement/Réception OF avancement"}, [] { ParamsOf(15000027); });
  MigrationSubStep(15000028, {"Editions charge"}, [] {
    AddReportEntry(
        "Plan de charge par opérateur (Détail)", "RPFplanchoper01",
        "VAR;vD1;TBLparam;PAR_DATE1|VAR;vD2;TBLparam;PAR_DATE2|VAR;vOper1;TBLparam;PAR_COL_CODE1|VAR;vOper2;"
        "TBLparam;PAR_COL_CODE2|VAR;vPctID;TBLparam;PAR_PCT_ID1|GET; Calcul  N°; PAR_PCT_ID1|GET; ; "
        "PAR_COL_ID1;PAR_COL_CODE1;TBLcollaborat; COL_ID;  filter=COL_TIE_ID=0 AND COL_LOGNAME=\"\"|GET; ; "
        "PAR_COL_ID2;PAR_COL_CODE2;TBLcollaborat; COL_ID;  filter=COL_TIE_ID=0 AND COL_LOGNAME=\"\"|GET; De la "
        "date ;PAR_DATE1|GET;A la date ;PAR_DATE2",
        17);
  });
  MigrationSubStep(15000029, {"Colonnes avancement"}, [] { ResetGridSettings("FRMof"); });
  MigrationSubStep(15000030, {"Parametre dépôt bloqué"}, [] {
    ParamsOf(15000030);
    ResetGridSettings("FRMtetcmdost");
  });
  MigrationSubStep(15000031,
                   {"Ajout Opération dans liste avancement OF", "Ajout code mouvement pour le PDP",
                    "Paramètre Jours des périodes PDP"},
                   [] {
                     ResetGridSettings("FRMsaisieof");
                     ResetGridSettings("FRMof");
                     InsertMovementCode(162, "CBN_PDP", "Plan de production", {"SCM_VUECBN"}, 0);
                     ParamsOf(15000031);
                   });
  MigrationSubStep(15000032, {"Images OF"}, [] {});
  MigrationSubStep(15000033, {"Gestion des établissements", "  Maj OF", "  Maj Nomenclatures", "  Souches CBN"},
                   [&] {
                     if (MvLinkActive) {
                       RunSql(d.UpdateFrom(
                           "TBLsociete", SqlFormat("TBLsociete LEFT JOIN %s TIERS ON TIRTYPE=%s", {PartnerTable("TIERS"), "S"}, SessionEngine),
                           "SOC_MSOCID=TIRID, SOC_CODE=" + d.IfNull("TIRCODE", d.Literal("")) +
                               ", SOC_DESI=" + d.IfNull("TIRSOCIETE", d.Literal("")),
                           "SOC_ID=1 AND TIRID IS NOT NULL"));
                       FlushPendingSql();
                       if (ShellServices().MvCall)
                         ShellServices().MvCall("MV_Import", "Table=SOC~MvVer=" + PAR_S["MV_VERSION"]);
                     }
                     importArticles();
                     RunSql(d.UpdateFrom("TBLligcomde", "TBLligcomde LEFT JOIN TBLarticle ON ART_ID=CDL_ART_ID",
                                         "CDL_SOC_ID=" + d.IfNull("ART_SOC_ID", "1"), TSqlText()));
                     RunSql(d.UpdateFrom("TBLtetnomenc", "TBLtetnomenc LEFT JOIN TBLarticle ON ART_ID=NOT_ART_ID",
                                         "NOT_SOC_ID=" + d.IfNull("ART_SOC_ID", "1"), TSqlText()));
                     for (const char* f : {"FRMof", "FRMtetcmdach", "FRMvalidcbn", "FRMtetcmdvte"})
                       ResetGridSettings(f);
                     ParamsOf(15000033);
                   });
  MigrationSubStep(15000034, {"Paramètre Blocage stock négatif"}, [] {
    ParamsOf(15000034);
    FlushPendingSql();
  });
}
