// The costing table import screen's class.
#include "MVProd/exchange/UFRMImprubtab.h"

#include "MVProd/exchange/MvImportCosting.h"
#include "MVProd/exchange/MvImportScreens.h"
#include "MVProd/shell/MvDialogs.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwListBox.h"
#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/session/KwRtProcs.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/StdCtrls.h"

namespace {

struct TFRMImprubtabRegistrar {
  TFRMImprubtabRegistrar() {
    RegisterClasses({&TButton::StaticClass(), &TStatusBar::StaticClass()});
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMImprubtab::StaticClass());
  }
} FRMImprubtabRegistrar;

}  // namespace

TAV_DEFINE_COMPONENT(TFRMImprubtab, TKwBaseForm, m) {
  m.Field("PANchoixsep", &TFRMImprubtab::PANchoixsep);
  m.Field("PANnot", &TFRMImprubtab::PANnot);
  m.Field("PANlog", &TFRMImprubtab::PANlog);
  m.Field("CHKtab", &TFRMImprubtab::CHKtab);
  m.Field("CHKpv", &TFRMImprubtab::CHKpv);
  m.Field("EDIfic", &TFRMImprubtab::EDIfic);
  m.Field("BTNchxfic", &TFRMImprubtab::BTNchxfic);
  m.Field("BTNimporttableau", &TFRMImprubtab::BTNimporttableau);
  m.Field("BTNinfformat", &TFRMImprubtab::BTNinfformat);
}

void TFRMImprubtab::Loaded() {
  TKwBaseForm::Loaded();
  OnCreate = [this](TObject* S) { FRMImprubtabCreate(S); };
  BTNchxfic->OnClick = [this](TObject* S) { BTNchxficClick(S); };
  BTNimporttableau->OnClick = [this](TObject* S) { BTNimporttableauClick(S); };
  BTNinfformat->OnClick = [this](TObject* S) { BTNinfformatClick(S); };
  FParentDicoName = "FrmB23BD";
}

void TFRMImprubtab::FRMImprubtabCreate(TObject*) {
  SetShowHint(true);
  ListLog = MakeImportLog(*this, PANlog);
}

void TFRMImprubtab::BTNchxficClick(TObject*) { ChooseImportFile(EDIfic); }

void TFRMImprubtab::BTNinfformatClick(TObject*) {
  ShowMemoText("Structure fichier tableaux chiffrage",
               ImportHelpText({"L1 Titre Tableau : Obligatoire",
                               "L2 Titre ligne   : Obligatoire = Rubrique ligne seule en  A2",
                               "L3 Titre Colonne : Obligatoire = Rubrique colonne seule en  A3 puis valeur enuméré rubrique  ligne à partir B3",
                               "L4 à Ln  : valeur enuméré rubrique ligne en A4 à An - B4 à Bn : Obligatoire = Valeur tableau sur la ligne"}));
}

void TFRMImprubtab::BTNimporttableauClick(TObject*) {
  TImportGuard guard(Running, {BTNimporttableau});
  if (!guard) return;
  TImportRun run = ImportRunOf(ListLog, EDIfic, CHKtab, nullptr);
  ImportCostingTable(run);
}
