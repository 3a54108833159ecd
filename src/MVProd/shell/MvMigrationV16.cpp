// Migration step V16 (level V16.00): units and coefficients of routing
// lines, the article of sub-contracting shipments and their state, the
// costing variables and components, and the quality, costing, cost-price,
// net-requirements and duplication parameters.
#include "MVProd/shell/MvMigration.h"
#include "MVProd/shell/MvParams.h"
#include "MVProd/shell/MvShellServices.h"
#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/foundation/KwSqlDialect.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwSession.h"

TKwRtEnuItem* ENUtypcde();
TKwRtEnuItem* ENUmvtables();

namespace {

const TMvParamDef kV16Params[] = {
    {16000002, "OF_STKNEG", "OF : Blocage consommation stock négatif", "S", "N",
     "O pas de consommation sous le stock zéro des composants non gérés en lot ou n° de série (le bouton des "
     "manquants consomme plus tard)|N le stock peut devenir négatif"},
    {16000002, "CHF_TYPPCE", "CHIFFRAGE : Type de pièce à générer", "S", "D",
     "Pièce générée depuis un chiffrage :|O offre|D devis|C commande|F OF|N nomenclature"},
    {16000009, "QUA_REGVALRC", "QUALITE : Détermination du statut du relevé de contrôle", "S", "A",
     "Statut du relevé de contrôle :|M saisi par le contrôleur|A automatique (un élément non conforme rend le "
     "relevé non conforme)"},
    {16000011, "CHF_TYPPCE", "CHIFFRAGE : Type de pièce à générer", "S", "D",
     "Pièce générée depuis un chiffrage :|O offre|D devis|C commande|CD commande ou devis|F OF|N nomenclature"},
    {16000011, "CHF_MGEPR", "CHIFFRAGE : Gestion des marges de prix de revient.", "S", "N",
     "O les marges de prix de revient par famille comptent et le prix de vente est recalculé (un prix ajusté "
     "est écrasé par un recalcul)|N le prix est saisi et la marge en est la différence"},
    {16000012, "PRT_AVECQTECO", "PRIX DE REVIENT : Prix en compte qté éco.", "S", "N",
     "O les gammes des sous-ensembles sont valorisées à leur quantité économique quel que soit le besoin|N à "
     "la quantité du besoin"},
    {16000017, "CBN_DATCALC", "CBN : Date du dernier calcul.", "S", " ", "Date du dernier calcul du CBN."},
    {16000018, "OF_DUPMOD", "OF : Méthode de duplication.", "S", "DT",
     "DT duplication depuis les données techniques (nomenclatures et gammes)|OF depuis les besoins et les "
     "opérations de l'OF d'origine"},
};

// The article of the OF a sub-contracting shipment line was made for.
TSqlText ShipmentArticle(const char* Alias, const TSqlText& Sep) {
  const TKwSqlDialect& d = SqlDialect(SessionEngine);
  const TSqlText a = SqlIdent(Alias);
  return d.UpdateFrom(a,
                      "TBLligcomde AS " + a + Sep + "LEFT JOIN TBLligof ON OFL_ID=" + a + ".CDL_OFL_ID" + Sep +
                          "LEFT JOIN TBLligcomde AS OOF ON OOF.CDL_ID=OFL_CDL_IDOF",
                      a + ".CDL_ART_IDOF=" + d.IfNull("OOF.CDL_ART_ID", "0"),
                      a + ".CDL_SCM_ID=" + SqlNumber(GetParI("STE_CDE")));
}

}  // namespace

void MigrateV16() {
  const TKwSqlDialect& d = SqlDialect(SessionEngine);
  MigrationSubStep(16000000, {"--- Conversion V16.00 ---", "Init unités Gammes", "Init articles envois"}, [&d] {
    const int unit = QueryInt("SELECT UNI_ID FROM TBLunite WHERE UNI_CODE=%s", {"U"});
    RunSql(d.UpdateFrom("TBLliggamme",
                        "TBLliggamme LEFT JOIN TBLtetgamme ON GAT_ID=GAL_GAT_ID LEFT JOIN TBLarticle ON "
                        "ART_ID=GAT_ART_ID",
                        "GAL_UNI_IDTR=" + d.IfNull("ART_UNI_IDV", SqlNumber(unit)) + ", GAL_COEF=1", TSqlText()));
    RunSql(ShipmentArticle("ENV", " "));
    ResetGridSettings("FRMvalidcbn");
  });
  MigrationSubStep(16000002, {"Paramètre Transformation chiffrage"}, [] { AddParamsAt(kV16Params, 16000002); });
  MigrationSubStep(16000004, {"Ajout code article suiv OF"}, [] {
    ResetGridSettings("FRMof");
    ResetGridSettings("FRMcollaborat");
  });
  MigrationSubStep(16000009, {"Paramètre relevé de contrôle", "Sous chiffrages", "Etat envois sous-traitance"}, [] {
    AddParamsAt(kV16Params, 16000009);
    for (const char* f : {"FRMtetgamme", "FRMopligof", "FRMof", "FRMmodchif"}) ResetGridSettings(f);
    const std::string headers =
        QueryList("SELECT CDT_ID FROM TBLtetcomde WHERE CDT_TYPCDE=%d", {ENUtypcde()->GetIntVal("CSE")});
    if (!headers.empty()) {
      FlushPendingSql();
      if (ShellServices().UpdateOrderHeaderState)
        ShellServices().UpdateOrderHeaderState(headers, "STE_CDE");
      else
        MigrationLog("Etat des envois de sous-traitance non recalculé : " + headers);
    }
    RunSql(ShipmentArticle("CDL", "\t"));
  });
  MigrationSubStep(16000011, {"CHIFFRAGE", "Init lien Gestion variables", "Marges prix de revient",
                              "Maj libellé composants"},
                   [&d] {
                     AddParamSoc("CHF_TYPPCE", kV16Params[3].Caption, kV16Params[3].Help, kV16Params[3].Default, "S");
                     RunSql("UPDATE TBLmdcvar SET MDV_TABMV=%d WHERE MDV_TABMV=0",
                            {ENUmvtables()->GetIntVal("AUCUNE")});
                     AddParamSoc("CHF_MGEPR", kV16Params[4].Caption, kV16Params[4].Help, kV16Params[4].Default, "S");
                     RunSql(d.UpdateFrom("TBLmdcart", "TBLmdcart LEFT JOIN TBLarticle ON ART_ID=MDA_ART_ID",
                                         "MDA_DESI1=ART_DESI1",
                                         "MDA_ART_ID>0 AND MDA_DESI1=" + d.Literal("") + " AND ART_ID IS NOT NULL"));
                     ResetGridSettings("FRMmodchif");
                   });
  MigrationSubStep(16000012, {"Prise en compte Qté Eco dans prix de revient"},
                   [] { AddParamsAt(kV16Params, 16000012); });
  MigrationSubStep(16000017, {"Mémorisation date dernier CBN"}, [] { AddParamsAt(kV16Params, 16000017); });
  MigrationSubStep(16000018, {"Méthode de duplication OF"}, [] {
    AddParamsAt(kV16Params, 16000018);
    FlushPendingSql();
  });
}
