// Migration step V17 (levels V17.00 to V17.02): rejects and grouped
// operations of variants, active third parties, the affair and article of
// progress entries, orphan OF headers, sub-contracting valuation, grouped
// times, filters and serial numbers, sub-families from the
// commercial-management product (only while the link is on), cost
// families, technical-change quantities, active employees and work
// centres.
#include "MVProd/shell/MvContext.h"
#include "MVProd/shell/MvMigration.h"
#include "MVProd/shell/MvShellServices.h"
#include "TavVcl/foundation/KwSqlDialect.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwSession.h"

TKwRtEnuItem* ENUgalgrp();
TKwRtEnuItem* ENUtyparticle();
TKwRtEnuItem* ENUtypsegprx();
TKwRtEnuItem* ENUgplchg();

namespace {

const TMvParamDef kV17Params[] = {
    {17000000, "OF_QTREB", "OF avancement/reception : prise en compte rebuts OF", "S", "N",
     "Composants post-consommés :|O consommés pour les quantités reçues et rebutées|N pour les quantités reçues "
     "seules"},
    {17010100, "PRT_VALOPST", "PRIX DE REVIENT : Valorisation sous-traitance", "S", "G",
     "Opérations sous-traitées valorisées :|G au prix de la gamme|M par la méthode de valorisation du prix de "
     "revient sans changer le prix de la gamme|R de même, en mettant à jour le prix de la gamme"},
    {17010200, "OFL_REGSEQ", "SUIVI PROD : Répartition temps groupés", "S", "ZAT_QPRO",
     "Temps atelier groupés répartis par ZAT_QPRO (quantité produite) ou OFL_TPPREV (temps prévu de la gamme) ;|à "
     "défaut, par le nombre de lignes de la séquence de pointage"},
    {17010801, "SYS_FLTMOD", "GENERAL : Déclenchement Filtre", "S", "DYN",
     "Les listes cherchent à chaque changement d'un champ de filtre (DYN) ou à sa sortie (ENT)"},
    {17010800, "OF_NSERMOD", "OF : Mode de saisie des N° de serie", "S", "A",
     "N° de série à la réception d'OF :|A attribués par la formule|M saisis|ignoré quand un n° de série enfant "
     "est remonté automatiquement"},
    {17011200, "CHF_TYPPCE", "CHIFFRAGE : Type de pièce à générer", "S", "D",
     "Pièce générée depuis un chiffrage :|O offre|D devis|C commande|CD commande ou devis|F OF|N "
     "nomenclature|ALL toutes les propositions"},
};

// The article of progress entries from their OF, where it is missing.
TSqlText ProgressArticle() {
  return SqlDialect(SessionEngine)
      .UpdateFrom("OFA", "TBLsaisieof OFA LEFT JOIN TBLligcomde ON CDL_ID=OFA_CDL_IDOF", "OFA.OFA_ART_ID=CDL_ART_ID",
                  "CDL_ART_ID>0 and OFA_ART_ID=0");
}

}  // namespace

void MigrateV17() {
  const TKwSqlDialect& d = SqlDialect(SessionEngine);
  MigrationSubStep(17000000, {"--- Conversion V17.00 ---", "Méthode de gestion rebut OF",
                              "Regroupement opérations déclinaisons", "Gestion des tiers actifs",
                              "Maj Affaire dans avancement"},
                   [&d] {
                     AddParamsAt(kV17Params, 17000000);
                     RunSql("UPDATE TBLliggamme SET GAL_GRPDEC=%d WHERE GAL_GRPDEC=0",
                            {ENUgalgrp()->GetIntVal("SANS")});
                     FlushPendingSql();
                     if (MvLinkActive && ShellServices().MvImportThirdParties)
                       ShellServices().MvImportThirdParties("", "T");
                     ResetGridSettings("FRMbrouillard");
                     ResetGridSettings("FRMchoixligof");
                     RunSql(d.UpdateFrom("OFA", "TBLsaisieof OFA LEFT JOIN TBLligcomde ON CDL_ID=OFA_CDL_IDOF",
                                         "OFA.OFA_ART_IDAFF=CDL_ART_IDAFF", "CDL_ART_IDAFF>0 and OFA_ART_IDAFF=0"));
                   });
  MigrationSubStep(17000001, {"Purge des entêtes d'OF orphelines"}, [&d] {
    ResetGridSettings("FRMsaisieof");
    ResetGridSettings("FRMresat");
    BatchSql("DELETE TBLtetcomde FROM TBLtetcomde LEFT JOIN TBLligcomde ON CDL_CDT_ID=CDT_ID WHERE CDT_CODE LIKE " +
             d.Literal("OF%") + " AND CDL_ID IS NULL");
  });
  MigrationSubStep(17010000, {"Mise à jour OFA_ART_ID dans avancement"}, [] { RunSql(ProgressArticle()); });
  MigrationSubStep(17010100, {"Méthode de valorisation sous-traitance", "Mise à jour Montant Réel encours OF"},
                   [&d] {
                     AddParamsAt(kV17Params, 17010100);
                     RunSql("UPDATE TBLligof SET OFL_HTREL=" +
                            d.IfNull("(SELECT SUM(OFA_TPPASS*OFA_TAUX) FROM TBLsaisieof WHERE OFA_OFL_ID=OFL_ID AND "
                                     "OFA_TAUX<>0 GROUP BY OFA_OFL_ID)",
                                     "0"));
                   });
  MigrationSubStep(17010200, {"Mode de répartition temps groupés"}, [] { AddParamsAt(kV17Params, 17010200); });
  MigrationSubStep(17010601, {}, [] { ResetGridSettings("FRMselliggam"); });
  // 17010801 comes before 17010800, as the thresholds were given.
  MigrationSubStep(17010801, {}, [] { AddParamsAt(kV17Params, 17010801); });
  MigrationSubStep(17010800, {"Mode de saisie des N° de série"}, [] { AddParamsAt(kV17Params, 17010800); });
  MigrationSubStep(17010900, {"Mise à jour OFA_ART_ID dans avancement"}, [] { RunSql(ProgressArticle()); });
  MigrationSubStep(17010901, {}, [] {
    for (const char* f : {"FRMsaisieof", "FRMof", "FRMtetgamme"}) ResetGridSettings(f);
  });
  MigrationSubStep(17011000, {"Dépot de fabrication OF", "Modèle origine gamme"}, [] {
    ResetGridSettings("FRMoflist");
    ResetGridSettings("FRMtetgamme");
  });
  MigrationSubStep(17011100, {"Ecart Temps prévu-passé encours OF", "Sous-famille et famille tech",
                              "Mise à jour sous-famille"},
                   [&d] {
                     ResetGridSettings("FRMof");
                     ResetGridSettings("FRMartlist");
                     // The sub-family comes from the partner's article at its main depot.
                     if (!MvLinkActive) {
                       MigrationLog("Liaison Gestion commerciale inactive : sous-familles conservées");
                       return;
                     }
                     RunSql(d.UpdateFrom(
                         "TBLarticle",
                         SqlFormat("TBLarticle LEFT JOIN %s ARTICLES ON ARTICLES.ARTID=ART_MARTID LEFT JOIN %s "
                                   "ARTDEPOT ON ARTDEPOT.ARTID=ART_MARTID LEFT JOIN %s DEPOTS ON "
                                   "DEPOTS.DEPID=ARTDEPOT.DEPID",
                                   {PartnerTable("ARTICLES"), PartnerTable("ARTDEPOT"), PartnerTable("DEPOTS")},
                                   SessionEngine),
                         "ART_SFAMILLE=" + d.IfNull("ARTICLES.ARTSOUSFAMILLE", d.Literal("")),
                         "DEPOTS.DEPISPRINCIPAL=" + d.Literal("O") + " AND ARTDEPOT.ARTID IS NOT NULL AND ART_TYPE<>" +
                             SqlNumber(ENUtyparticle()->GetIntVal("AFF"))));
                   });
  MigrationSubStep(17011200, {}, [] { AddParamsAt(kV17Params, 17011200); });
  MigrationSubStep(17020000, {"Mise à jour famille prix de revient sous-traitance"}, [] {
    RunSql("UPDATE TBLarticle SET ART_FAMPR = %d WHERE ART_TYPE = %d",
           {ENUtypsegprx()->GetIntVal("STE"), ENUtyparticle()->GetIntVal("OPS")});
  });
  MigrationSubStep(17020100, {"Initialisation GPL_CHGCOM en quantité des modifs techniques déjà présentes",
                              "Initialisation GPL_CHGFIXE en quantité des modifs techniques déjà présentes"},
                   [] {
                     const int64_t qty = ENUgplchg()->GetIntVal("QTE");
                     RunSql("UPDATE TBLliggroup SET GPL_CHGCOM=%d  WHERE GPL_CHGCOM=0", {qty});
                     RunSql("UPDATE TBLliggroup SET GPL_CHGFIXE=%d  WHERE GPL_CHGFIXE=0", {qty});
                     ResetGridSettings("FRMmodiftech");
                   });
  MigrationSubStep(17020200, {"Coefficient gamme", "Libellé opération"}, [] {
    ResetGridSettings("FRMtetgamme");
    ResetGridSettings("FRMchoixligof");
  });
  MigrationSubStep(17020400, {"Initialisation des collaborateurs en actifs", "Initialisation des postes en actifs"},
                   [] {
                     RunSql("UPDATE TBLcollaborat SET COL_ACTIF=%s", {"X"});
                     RunSql("UPDATE TBLposte SET PST_ACTIF=%s", {"X"});
                     FlushPendingSql();
                   });
}
