// Migration step V21 (level V21.00): the sites of the establishments. The
// site table is rebuilt from the commercial-management product and the
// sales orders copied from it are dropped, both only while the link is on
// and the partner can be called (without it the sites would be lost and
// the orders never come back); these statements are traced. Then the site
// mask (one bit a site, 2 to the power SIT_ID - 1) of every table that
// carries one, the sales-need movement code, the start and end of
// progress entries from their time text, the settlement of co-products
// and the new OF parameters.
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
TKwRtEnuItem* ENUtyparticle();
TKwRtEnuItem* ENUtypappro();
TKwRtEnuItem* ENUetatligof();
TKwRtEnuItem* ENUetatligcd();

namespace {
// The mask of the joined site: 1 without a site.
TSqlText MigrationSiteMask(const TKwSqlDialect& D) { return D.IfNull("POWER(2,SIT_ID-1)", "1"); }
}  // namespace

void MaskBySite(const char* Table, const char* Mask, const char* Company, const TSqlText& Where) {
  const TKwSqlDialect& d = SqlDialect(SessionEngine);
  const TSqlText table = SqlIdent(Table);
  RunSql(" " + d.UpdateFrom(table, table + " LEFT JOIN TBLsite ON SIT_SOC_ID=" + SqlIdent(Company),
                            SqlIdent(Mask) + "=" + MigrationSiteMask(d), Where));
}

void MaskFromParent(const char* Table, const TSqlText& Join, const TSqlText& Set, const TSqlText& Where) {
  const TKwSqlDialect& d = SqlDialect(SessionEngine);
  const TSqlText table = SqlIdent(Table);
  RunSql(" " + d.UpdateFrom(table, table + " LEFT JOIN " + Join, Set, Where));
}

namespace {

const TMvParamDef kV21Params[] = {
    {21001100, "PST_REPCAD", "POSTE : Répertoire des imports de cadence", "S",
     R"(C:\Program Files (x86)\Mervalto\PGI\Prod\Echange\Import)", "Dossier des imports de cadence des postes."},
    {21002100, "CBN_DATCALC", "CBN : Date du dernier calcul.", "", " ",
     "Paramètre de mémorisation de la date du dernier CBN."},
    {21004700, "OF_VTELCT", "OF : Commandes de vente et lancement automatique", "S", "O",
     "OF générés depuis la liste des commandes de vente :|O lancés automatiquement|N non"},
    {21004700, "OF_VTEIMP", "OF : Commandes de vente et impression automatique", "S", "O",
     "Ces mêmes OF :|O imprimés automatiquement|N non"},
    {21004700, "OF_MLOTPER", "OF : Consommation lot/n° série périmé", "S", "BLQ",
     "Lots et n° de série périmés en consommation d'OF :|INV exclus|BLQ affichés mais non sélectionnables|DIS "
     "disponibles"},
    {21004700, "OF_LCTBLQCMP", "OF : Blocage lancement si composant manquant", "S", "N",
     "N lancement jamais bloqué|O lancement bloqué tant que des composants manquent en stock"},
    {21004700, "FAIS_EXCLUOFVTE", "FAISABILITE : Exclusion OF/commande de vente lié", "S", "N",
     "Faisabilité article :|N tous les OF et commandes de vente comptent|O les OF et commandes de vente affectés "
     "sont exclus"},
    {21005500, "OF_INITQTENOT", "OF : Init quantité OF avec quantité par lot de la nomenclature", "S", "N",
     "N pas de quantité initiale d'OF|O la quantité par lot de la nomenclature"},
};

// The movement code Code with its caption (and its net-requirement view
// flag) when it is missing; true when it was made.
bool InsertMovementCodeIfMissing(const char* Code, const char* Caption, bool NetRequirementView) {
  FlushPendingSql();
  TKwCustomQuery q(nullptr);
  if (q.OpenQuery(SqlFormat("SELECT * FROM TBLsyscodmov WHERE SCM_CODE=%s", {Code}, SessionEngine)) != 0)
    throw ETavrixException("Lecture impossible : TBLsyscodmov");
  if (q.GetReccount() != 0) return false;
  q.Insert();
  q.Field("SCM_CODE")->SetAsString(Code);
  q.Field("SCM_DESI")->SetAsString(Caption);
  if (NetRequirementView) q.Field("SCM_VUECBN")->SetAsString("X");
  q.Post();
  return true;
}

void Sites() {
  const int64_t salesOrder = ENUtypcde()->GetIntVal("CV");
  MigrationLog("Ajout colonne Fiche OF : Répartition prix de revient dans co-produit");
  ResetGridSettings("FRMof");
  if (MvLinkActive && ShellServices().MvCall) {
    MigrationLog("Purge des sites");
    // The sites' identifiers start from 1 again: the masks are powers of them.
    SchemaSql("TRUNCATE TABLE TBLsite");
    FlushPendingSql();
    MigrationLog("Synchro Etablissement dans site");
    ShellServices().MvCall("MV_Import", "Table=SOC");
    MigrationLog("Purge ligne de commande de vente dans Mvprod");
    BatchSql(" DELETE FROM TBLligcomde WHERE CDL_CDT_ID IN(SELECT CDT_ID from TBLtetcomde WHERE CDT_TYPCDE=%d)",
             {salesOrder});
    MigrationLog("Purge des commandes de vente dans Mvprod");
    BatchSql(" DELETE FROM TBLtetcomde WHERE CDT_TYPCDE=%d", {salesOrder});
  } else {
    MigrationLog("Liaison Gestion commerciale inactive : sites et commandes de vente conservés");
  }
  const TKwSqlDialect& d = SqlDialect(SessionEngine);
  MigrationLog("Mise à jour visibilité OF par établissement");
  RunSql(" " + d.UpdateFrom("TBLligcomde", "TBLligcomde LEFT JOIN TBLsite on SIT_SOC_ID=CDL_SOC_ID",
                            "CDL_SITMS=" + MigrationSiteMask(d) + ",CDL_SIT_ID=" + d.IfNull("SIT_ID", "1"), TSqlText()));
  MigrationLog("Mise à jour visibilité des lignes d'opération OF par établissement");
  MaskFromParent("TBLligof", "TBLligcomde on CDL_ID=OFL_CDL_IDOF", "OFL_SITMS=" + d.IfNull("CDL_SITMS", "1"),
                 TSqlText());
  MigrationLog("Mise à jour visibilité des lignes de détail d'opération OF par établissement");
  MaskFromParent("TBLligoftps", "TBLligof on OFL_ID=OFS_OFL_ID", "OFS_SITMS=OFL_SITMS", "OFL_ID IS NOT NULL");
  MigrationLog("Mise à jour des établissements dans les entêtes de commande");
  MaskBySite("TBLtetcomde", "CDT_SITMS", "CDT_SOC_ID", "CDT_SOC_ID>0");
  MigrationLog("Mise à jour des établissements dans les entêtes de relevé de contrôle");
  MaskBySite("TBLctreltet", "CRT_SITMS", "CRT_SOC_ID", "CRT_SOC_ID>0");
  MigrationLog("Mise à jour des établissements dans les lignes de relevé de contrôle");
  MaskFromParent("TBLctrellig", "TBLctreltet on CRT_ID=CRL_CRT_ID", "CRL_SITMS=CRT_SITMS", "CRT_ID IS NOT NULL");
  MigrationLog("Mise à jour des établissements dans les mesures de relevé de contrôle");
  MaskFromParent("TBLctrelmes", "TBLctrellig on CRL_ID=CRM_CRL_ID", "CRM_SITMS=CRL_SITMS", "CRL_ID IS NOT NULL");
  MigrationLog("Mise à jour des établissements dans les pointages d'atelier");
  MaskBySite("TBLresat", "ZAT_SITMS", "ZAT_SOC_ID", "ZAT_SOC_ID>0");
  MigrationLog("Mise à jour des établissements dans les avancements");
  MaskBySite("TBLsaisieof", "OFA_SITMS", "OFA_SOC_ID", "OFA_SOC_ID>0");
}

}  // namespace

// Times that are not "HH:MM" and creation dates that are no date leave
// the entry alone.
TSqlText EntryTimesSql(bool TwoTimes) {
  const TKwSqlDialect& d = SqlDialect(SessionEngine);
  const TSqlText first = "SUBSTRING(OFA_TPEDIT,1,5)", second = "SUBSTRING(OFA_TPEDIT,7,5)";
  const TSqlText time = TwoTimes ? second : first;
  const TSqlText endText =
      d.Concat({"SUBSTRING(OFA_DATCRE,7,2)", d.Literal("/"), "SUBSTRING(OFA_DATCRE,5,2)", d.Literal("/"),
                "SUBSTRING(OFA_DATCRE,1,4)", d.Literal(" "), time, d.Literal(":00")});
  const TSqlText start =
      d.DateTimeToDayFirst(d.AddSeconds(d.DayFirstToDateTime(endText), "-ROUND(OFA_TPPASS*3600,0)"));
  // Digits where Expr must hold them (STR_TO_DATE fails a strict UPDATE
  // on a text that is no date, even inside its WHERE).
  auto digits = [&d](const TSqlText& Expr, std::initializer_list<int> At) {
    TSqlText all;
    for (int i : At)
      all += " AND SUBSTRING(" + Expr + "," + SqlNumber(i) + ",1) BETWEEN " + d.Literal("0") + " AND " +
             d.Literal("9");
    return all;
  };
  auto isTime = [&](const TSqlText& T) {
    return "SUBSTRING(" + T + ",3,1)=" + d.Literal(":") + digits(T, {1, 2, 4, 5}) + " AND SUBSTRING(" + T +
           ",4,1)<=" + d.Literal("5");
  };
  TSqlText where = d.IfNull("OFA_DATHDEB", d.Literal("")) + "=" + d.Literal("") + " AND " +
                   d.IfNull("OFA_DATHFIN", d.Literal("")) + "=" + d.Literal("") + " AND " +
                   d.IfNull("OFA_TPEDIT", d.Literal("")) + "<>" + d.Literal("") +
                   digits("OFA_DATCRE", {1, 2, 3, 4, 5, 6, 7, 8}) + " AND SUBSTRING(OFA_DATCRE,5,2) BETWEEN " +
                   d.Literal("01") + " AND " + d.Literal("12") + " AND SUBSTRING(OFA_DATCRE,7,2) BETWEEN " +
                   d.Literal("01") + " AND " + d.Literal("31") + " AND " + isTime(first);
  if (TwoTimes)
    where += " AND " + isTime(second) + " AND " + first + "<=" + d.Literal("23:59") + " AND " + second +
             "<=" + d.Literal("23:59") + " AND OFA_TPEDIT<>" + first;
  else
    where += " AND OFA_TPEDIT=" + first + " AND " + first + "<" + d.Literal("23:59");
  // The start first: MySQL assigns in order and it reads the old values.
  return "UPDATE TBLsaisieof SET OFA_DATHDEB=" + start + ", OFA_DATHFIN=" + endText + " WHERE " + where;
}

void MigrateV21() {
  const TKwSqlDialect& d = SqlDialect(SessionEngine);
  MigrationSubStep(21000100, {"--- Conversion V21.00 ---"}, [] {});
  MigrationSubStep(21000300, {"MAJ Export EXCEL sur les postes "}, [] {
    RunSql("UPDATE TBLposte SET PST_EXCEL=%s", {"X"});
    if (InsertMovementCodeIfMissing("VTE_BES", "Besoin sur Commande", true))
      MigrationLog("Rajout code mouvement: Besoin sur Commande");
  });
  MigrationSubStep(21001100, {"Ajout paramètre répertoire cadence poste"}, [] { AddParamsAt(kV21Params, 21001100); });
  MigrationSubStep(21001200, {"Ajout colonne \"Libellé affaire\" dans \"Liste OF\""},
                   [] { ResetGridSettings("FRMoflist"); });
  MigrationSubStep(21001900, {}, [] { Sites(); });
  MigrationSubStep(21002100, {"Mise à jour date début/date fin avancement avec heure déb/fin",
                              "Mise à jour date début/date fin avancement avec seulement temps passé",
                              "Ajout colonne Fiche OF : Avancement - Date début/Date fin",
                              "Ajout colonne Liste Avancement - Date début/Date fin",
                              "Mémorisation date dernier CBN sur les autres établissements"},
                   [] {
                     RunSql(EntryTimesSql(true));
                     RunSql(EntryTimesSql(false));
                     ResetGridSettings("FRMof");
                     ResetGridSettings("FRMsaisieof");
                     AddParamsAt(kV21Params, 21002100);
                   });
  MigrationSubStep(21002200, {"Mise à jour visibilité outils et appareils de mesure"}, [&d] {
    RunSql(" UPDATE TBLarticle SET ART_SITMS=%d WHERE ART_TYPE & %d > 0",
           {GetParI("SITALL"), ENUtyparticle()->GetIntVal("OUT") + ENUtyparticle()->GetIntVal("APM")});
    MigrationLog("Mise à jour visibilité des lignes de mouvement OF par établissement");
    MaskFromParent("TBLligmove", "TBLligcomde on CDL_ID=MVL_CDL_IDOF", "MVL_SITMS=" + d.IfNull("CDL_SITMS", "1"),
                   "CDL_ID IS NOT NULL");
    MigrationLog("Mise à jour visibilité des entêtes de mouvement OF par établissement");
    // The greatest mask of the header's own lines.
    RunSql(" UPDATE TBLtetmove SET MVT_SITMS=" +
           d.IfNull("(SELECT MAX(MVL_SITMS) FROM TBLligmove WHERE MVL_MVT_ID=MVT_ID)", "1"));
    MigrationLog("Mise à jour visibilité des entêtes de mouvement commande par établissement");
    MaskFromParent("TBLtetmove", "TBLtetcomde ON CDT_ID=MVT_CDT_ID", "MVT_SITMS=" + d.IfNull("CDT_SITMS", "1"),
                   "MVT_SITMS=0");
    MigrationLog("Mise à jour visibilité des lignes de mouvement commande par établissement");
    MaskFromParent("TBLligmove", "TBLtetmove ON MVT_ID=MVL_MVT_ID", "MVL_SITMS=" + d.IfNull("MVT_SITMS", "1"),
                   "MVL_SITMS=0");
    MigrationLog("Mise à jour visibilité des données communes par établissement");
    MaskBySite("TBLparechmv", "PMV_SITMS", "PMV_SOC_ID", "PMV_SOC_ID>0");
  });
  MigrationSubStep(21003300, {"Ajout colonne code affaire sur la fiche poste dans l'onglet encours "},
                   [] { ResetGridSettings("FRMposte"); });
  MigrationSubStep(21003400, {"Ajout colonne code libellé Tiers sur évolution stock et validation des besoins",
                              "Ajout colonne Péremption dans fiche article/Onglet Evolution Stock",
                              "Mise à jour visibilité des documents par établissement",
                              "Mise à jour visibilité des calculs prix de revient par établissement"},
                   [] {
                     ResetGridSettings("FRMvalidcbn");
                     ResetGridSettings("FRMarticle");
                     MaskBySite("TBLdocument", "DOC_SITMS", "DOC_SOC_ID", "DOC_SITMS=0");
                     MaskBySite("TBLdoclien", "DCL_SITMS", "DCL_SOC_ID", "DCL_SITMS=0");
                     MaskBySite("TBLtetpr", "PRT_SITMS", "PRT_SOC_ID", "PRT_SITMS=0");
                     MaskFromParent("TBLligpr", "TBLtetpr ON PRT_ID=PRL_PRT_ID", "PRL_SITMS=PRT_SITMS", "PRT_SITMS>0");
                   });
  MigrationSubStep(21003600, {"Mise à jour visibilité liens OF/champs paramétrable sur l'OF"}, [&d] {
    RunSql(" " + d.UpdateFrom("TBLligcomde", "TBLligcomde JOIN TBLligcomde_p on CLZ_CDL_ID=CDL_ID AND CLZ_SITMS=CDL_SITMS",
                              "CDL_CLZ_ID=CLZ_ID", "CDL_SCM_ID=" + SqlNumber(GetParI("SOF_TET"))));
  });
  MigrationSubStep(21004000, {"Rajout colonne Libellé multidim Fiche OF > Onglet Besoin matière"},
                   [] { ResetGridSettings("FRMof"); });
  MigrationSubStep(21004700, {"Solde des co-produits non soldés via le solde de l'OF"}, [&d] {
    const int64_t settled = ENUetatligcd()->GetIntVal("SOL");
    RunSql(d.UpdateFrom("CPR", "TBLligcomde CPR JOIN TBLligcomde OOF ON OOF.CDL_ID=CPR.CDL_CDL_IDOF",
                        "CPR.CDL_ETAT=" + SqlNumber(settled),
                        SqlFormat("CPR.CDL_SCM_ID=%d AND (CPR.CDL_TYPAPPRO & %d)<>0 AND OOF.CDL_ETATOF=%d AND "
                                  "CPR.CDL_ETAT<>%d",
                                  {GetParI("SOF_TET"), ENUtypappro()->GetIntVal("CPR"),
                                   ENUetatligof()->GetIntVal("S"), settled},
                                  SessionEngine)));
    static const char* const kLines[] = {
        "Ajout paramètre société OF : Commandes de vente et lancement automatique",
        "Ajout paramètre société OF : Commandes de vente et impression automatique",
        "Ajout paramètre société OF : Consommation lot/n° série périmé ",
        "Ajout paramètre société OF : Blocage lancement si composant manquant",
        "Ajout paramètre société Faisabilité : Exclusion OF/commande de vente lié"};
    int i = 0;
    for (const TMvParamDef& p : kV21Params) {
      if (p.T != 21004700) continue;
      MigrationLog(kLines[i++]);
      AddParamSoc(p.Code, p.Caption, p.Help, p.Default, p.Scope);
    }
  });
  // A line whose site is gone keeps its establishment.
  MigrationSubStep(21005300, {"Renseignement établissement sur ligne CDL sans établissement"}, [&d] {
    RunSql(d.UpdateFrom("TBLligcomde", "TBLligcomde\tLEFT JOIN TBLsite on SIT_ID=CDL_SIT_ID", "CDL_SOC_ID=SIT_SOC_ID",
                        "CDL_SOC_ID=0 AND CDL_SIT_ID>0 AND SIT_ID IS NOT NULL"));
  });
  MigrationSubStep(21005500, {"Ajout paramètre société OF : Init quantité OF avec quantité par lot nomenclature",
                              "Rajout colonne Famille article/Sous-famille article dans la liste OF"},
                   [] {
                     AddParamsAt(kV21Params, 21005500);
                     ResetGridSettings("FRMoflist");
                   });
}
