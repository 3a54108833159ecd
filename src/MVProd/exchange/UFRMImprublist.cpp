// The costing list import screen's class.
#include "MVProd/exchange/UFRMImprublist.h"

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

struct TFRMImprublistRegistrar {
  TFRMImprublistRegistrar() {
    RegisterClasses({&TButton::StaticClass(), &TStatusBar::StaticClass()});
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMImprublist::StaticClass());
  }
} FRMImprublistRegistrar;

}  // namespace

TAV_DEFINE_COMPONENT(TFRMImprublist, TKwBaseForm, m) {
  m.Field("PANchoixsep", &TFRMImprublist::PANchoixsep);
  m.Field("PANnot", &TFRMImprublist::PANnot);
  m.Field("PANlog", &TFRMImprublist::PANlog);
  m.Field("CHKtab", &TFRMImprublist::CHKtab);
  m.Field("CHKpv", &TFRMImprublist::CHKpv);
  m.Field("EDIfic", &TFRMImprublist::EDIfic);
  m.Field("BTNchxfic", &TFRMImprublist::BTNchxfic);
  m.Field("BTNimportliste", &TFRMImprublist::BTNimportliste);
  m.Field("BTNinfformat", &TFRMImprublist::BTNinfformat);
}

void TFRMImprublist::Loaded() {
  TKwBaseForm::Loaded();
  OnCreate = [this](TObject* S) { FRMImprublistCreate(S); };
  BTNchxfic->OnClick = [this](TObject* S) { BTNchxficClick(S); };
  BTNimportliste->OnClick = [this](TObject* S) { BTNimportlisteClick(S); };
  BTNinfformat->OnClick = [this](TObject* S) { BTNinfformatClick(S); };
  FParentDicoName = "Frm33204";
}

void TFRMImprublist::FRMImprublistCreate(TObject*) {
  SetShowHint(true);
  ListLog = MakeImportLog(*this, PANlog);
}

void TFRMImprublist::BTNchxficClick(TObject*) { ChooseImportFile(EDIfic); }

void TFRMImprublist::BTNinfformatClick(TObject*) {
  ShowMemoText("Structure fichier tableaux chiffrage",
               ImportHelpText({"L1 Titre liste : Obligatoire",
                               "L2 Titre Ligne : Obligatoire = Rubrique ligne seule en  A2 puis valeur enuméré rubrique  ligne à partir B2",
                               "L4 à Ln  :  A3 à An : Obligatoire = Valeur liste sur la ligne"}));
}

void TFRMImprublist::BTNimportlisteClick(TObject*) {
  TImportGuard guard(Running, {BTNimportliste});
  if (!guard) return;
  TImportRun run = ImportRunOf(ListLog, EDIfic, CHKtab, nullptr);
  ImportCostingList(run);
}
