// The OF import screen's class.
#include "MVProd/exchange/UFRMimpof.h"

#include "MVProd/exchange/MvImportScreens.h"
#include "MVProd/manufacturing/MvOFImport.h"
#include "TavVcl/controls/KwCheckBox.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwListBox.h"
#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwRtProcs.h"
#include "platform/gui/StdCtrls.h"

namespace {

struct TFRMimpofRegistrar {
  TFRMimpofRegistrar() {
    RegisterClasses({&TButton::StaticClass()});
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMimpof::StaticClass());
  }
} FRMimpofRegistrar;

}  // namespace

TAV_DEFINE_COMPONENT(TFRMimpof, TKwBaseForm, m) {
  m.Field("PANchoixsep", &TFRMimpof::PANchoixsep);
  m.Field("PANchoixfic", &TFRMimpof::PANchoixfic);
  m.Field("PANlog", &TFRMimpof::PANlog);
  m.Field("CHKtab", &TFRMimpof::CHKtab);
  m.Field("CHKpv", &TFRMimpof::CHKpv);
  m.Field("EDIficof", &TFRMimpof::EDIficof);
  m.Field("BTNchxnot", &TFRMimpof::BTNchxnot);
  m.Field("BTNimport", &TFRMimpof::BTNimport);
}

void TFRMimpof::Loaded() {
  TKwBaseForm::Loaded();
  OnCreate = [this](TObject* S) { FRMimpofCreate(S); };
  BTNchxnot->OnClick = [this](TObject* S) { BTNchxnotClick(S); };
  BTNimport->OnClick = [this](TObject* S) { BTNimportClick(S); };
  FParentDicoName = "Frm0791A";
}

void TFRMimpof::FRMimpofCreate(TObject*) {
  SetShowHint(true);
  ListLog = MakeImportLog(*this, PANlog);
  if (PAR_B["IMPORT_TAB"]) CHKtab->SetChecked(true);
}

void TFRMimpof::BTNchxnotClick(TObject*) { ChooseImportFile(EDIficof); }

void TFRMimpof::BTNimportClick(TObject*) {
  TImportGuard guard(Running, {BTNimport});
  if (!guard) return;
  // The import's report replaces the last run's.
  ListLog->Items()->Clear();
  TImportRun run = ImportRunOf(ListLog, EDIficof, CHKtab, nullptr);
  ImportOFFile(run.Path, std::string(1, run.Separator), [&run](const std::string& Line) {
    run.Write(Line);
    if (run.Pump) run.Pump();
  });
}
