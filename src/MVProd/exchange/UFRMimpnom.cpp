// The nomenclature import screen's class: the handlers wired at loading,
// the log list built at creation, the file choosers, the help texts and
// the two imports.
#include "MVProd/exchange/UFRMimpnom.h"

#include "MVProd/exchange/MvImportNomenc.h"
#include "MVProd/exchange/MvImportScreens.h"
#include "MVProd/shell/MvDialogs.h"
#include "TavVcl/controls/KwCheckBox.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwListBox.h"
#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwRtProcs.h"
#include "platform/gui/StdCtrls.h"

namespace {

struct TFRMimpnomRegistrar {
  TFRMimpnomRegistrar() {
    RegisterClasses({&TButton::StaticClass()});
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMimpnom::StaticClass());
  }
} FRMimpnomRegistrar;

}  // namespace

TAV_DEFINE_COMPONENT(TFRMimpnom, TKwBaseForm, m) {
  m.Field("PANchoixsep", &TFRMimpnom::PANchoixsep);
  m.Field("PANlog", &TFRMimpnom::PANlog);
  m.Field("CHKtab", &TFRMimpnom::CHKtab);
  m.Field("CHKpv", &TFRMimpnom::CHKpv);
  m.Field("EDIficnot", &TFRMimpnom::EDIficnot);
  m.Field("EDIficnol", &TFRMimpnom::EDIficnol);
  m.Field("BTNchxnot", &TFRMimpnom::BTNchxnot);
  m.Field("BTNchxnol", &TFRMimpnom::BTNchxnol);
  m.Field("BTNvalnot", &TFRMimpnom::BTNvalnot);
  m.Field("BTNvalnol", &TFRMimpnom::BTNvalnol);
  m.Field("BTNinfnot", &TFRMimpnom::BTNinfnot);
  m.Field("BTNinfnol", &TFRMimpnom::BTNinfnol);
  m.Field("CHKnottitre", &TFRMimpnom::CHKnottitre);
  m.Field("CHKnoltitre", &TFRMimpnom::CHKnoltitre);
  m.Field("CHKdelete", &TFRMimpnom::CHKdelete);
}

void TFRMimpnom::Loaded() {
  TKwBaseForm::Loaded();
  OnCreate = [this](TObject* S) { FRMimpnomCreate(S); };
  BTNchxnot->OnClick = [this](TObject* S) { BTNchxnotClick(S); };
  BTNchxnol->OnClick = [this](TObject* S) { BTNchxnolClick(S); };
  BTNvalnot->OnClick = [this](TObject* S) { BTNvalnotClick(S); };
  BTNvalnol->OnClick = [this](TObject* S) { BTNvalnolClick(S); };
  BTNinfnot->OnClick = [this](TObject* S) { BTNinfnotClick(S); };
  BTNinfnol->OnClick = [this](TObject* S) { BTNinfnolClick(S); };
  FParentDicoName = "FrmD4DDA";
}

void TFRMimpnom::FRMimpnomCreate(TObject*) {
  SetShowHint(true);
  ListLog = MakeImportLog(*this, PANlog);
  Cycle = ImportCycle(PAR_I["CYC_FREE"]);
}

void TFRMimpnom::BTNchxnotClick(TObject*) { ChooseImportFile(EDIficnot); }
void TFRMimpnom::BTNchxnolClick(TObject*) { ChooseImportFile(EDIficnol); }

void TFRMimpnom::BTNinfnotClick(TObject*) {
  ShowMemoText("Structure fichier entête nomenclature",
               ImportHelpText({"Code Article de la nomenclature : Obligatoire",
                               "Indice de la nomenclature : Obligatoire, numérique", "Libellé de l'indice",
                               "Quantité par lot : Obligatoire", "Code gamme liée", "Indice de gamme liée"}));
}

void TFRMimpnom::BTNinfnolClick(TObject*) {
  ShowMemoText("Structure fichier lignes nomenclature",
               ImportHelpText({"Code Article de la nomenclature : Obligatoire",
                               "Indice de la nomenclature : Obligatoire, numérique",
                               "Code aticle du composant : Obligatoire",
                               "Indice nomenclature composant : si multi-niveau", "Quantité du lien : Obligatoire",
                               "Libellé du lien", "Commentaire : Une seule ligne",
                               "Déstockage : (S)tock / (N)on géré ", "Opération liée ", "Rang ligne ", "% chute ",
                               "Code gamme liée : si opération liée ", "Code article chute",
                               "Quantité de lot du lien"}));
}

void TFRMimpnom::BTNvalnotClick(TObject*) {
  TImportGuard guard(Running, {BTNvalnot, BTNvalnol});
  if (!guard) return;
  TImportRun run = ImportRunOf(ListLog, EDIficnot, CHKtab, CHKnottitre);
  run.Cycle = Cycle;
  ImportNomenclatureHeaders(run);
}

void TFRMimpnom::BTNvalnolClick(TObject*) {
  TImportGuard guard(Running, {BTNvalnot, BTNvalnol});
  if (!guard) return;
  TImportRun run = ImportRunOf(ListLog, EDIficnol, CHKtab, CHKnoltitre);
  ImportNomenclatureLines(run, CHKdelete->Checked());
}
