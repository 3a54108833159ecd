// Migration step V19 (level V19.00): finished operations, the quick
// booking right, the documents that update the commercial cost price, OF
// due dates from the load plan and grid resets for new columns.
#include "MVProd/shell/MvMigration.h"

namespace {

const TMvParamDef kV19Params[] = {
    {19000500, "OFL_FINI", "OF : gestion opération finie", "S", "N",
     "N consommation à l'opération|O consommation à l'opération seulement quand l'opération est finie"},
    {19000600, "PRV_SOUCHIN", "PRIX DE REVIENT : Pièce d'entrée de mise à jour", "S", "STKINREEL",
     "Pièce d'entrée de la Gestion commerciale qui met à jour son prix de revient."},
    {19000600, "PRV_SOUCHOUT", "PRIX DE REVIENT : Pièce de sortie de mise à jour du prix de revient Gestion "
     "Commerciale", "S", "STKOUTREEL", "Pièce de sortie qui met à jour ce prix de revient."},
    {19000800, "CHG_MAJDELAI", "Plan de charge : mise délai OF:", "S", "N",
     "N le délai de l'OF est gardé à la mise à jour du planning|O il devient la date de fin de la dernière "
     "opération de l'OF"},
};

}  // namespace

void MigrateV19() {
  MigrationSubStep(19000000, {"--- Conversion V19.00 ---"}, [] {});
  MigrationSubStep(19000500, {"Prise en compte opération finie pour conso opération",
                              "Mise à jour temps atelier saisissable", "Ajout droit menu \"Saisie Rapide\""},
                   [] {
                     AddParamsAt(kV19Params, 19000500);
                     BookableShopFloorTimes();
                     AddMenuRight("btnACTtpsrapide");
                   });
  MigrationSubStep(19000600, {"Paramètre pièce d'entrée de mise à jour du prix de revient Gestion Commerciale",
                              "Paramètre pièce de sortie mise à jour"},
                   [] { AddParamsAt(kV19Params, 19000600); });
  MigrationSubStep(19000800, {"Paramètre Mise à jour délai du délai OF via plan de charge"},
                   [] { AddParamsAt(kV19Params, 19000800); });
  MigrationSubStep(19001000, {"Rajout colonne Pause dans liste des OF"}, [] { ResetGridSettings("FRMoflist"); });
  MigrationSubStep(19001200, {"Rajout colonne fiche chiffrage"}, [] { ResetGridSettings("FRMchiffrage"); });
  MigrationSubStep(19001600, {"Rajout colonne famille TH dans liste des postes"},
                   [] { ResetGridSettings("FRMposte"); });
  MigrationSubStep(19002100, {"Rajout colonne dans choix commande OF"}, [] { ResetGridSettings("FRMart_cde"); });
}
