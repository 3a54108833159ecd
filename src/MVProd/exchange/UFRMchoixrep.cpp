// The two modal file choosers' classes.
#include "MVProd/exchange/UFRMchoixrep.h"

#include "MVProd/exchange/MvImportScreens.h"
#include "TavVcl/controls/KwCheckBox.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwRtProcs.h"
#include "platform/gui/StdCtrls.h"

namespace {

struct TChooserRegistrar {
  TChooserRegistrar() {
    RegisterClasses({&TButton::StaticClass()});
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMchoixrep::StaticClass());
    KwFrmManager->RegisterItem(TFRMimplig::StaticClass());
  }
} ChooserRegistrar;

}  // namespace

TAV_DEFINE_COMPONENT(TFRMchoixrep, TKwBaseForm, m) {
  m.Field("PANrep", &TFRMchoixrep::PANrep);
  m.Field("EDIfic", &TFRMchoixrep::EDIfic);
  m.Field("BTNchxfic", &TFRMchoixrep::BTNchxfic);
  m.Field("BTNvalid", &TFRMchoixrep::BTNvalid);
}

void TFRMchoixrep::Loaded() {
  TKwBaseForm::Loaded();
  OnCreate = [this](TObject* S) { FRMchoixrepCreate(S); };
  BTNchxfic->OnClick = [this](TObject* S) { BTNchxficClick(S); };
  FParentDicoName = "Frm126F3";
}

void TFRMchoixrep::FRMchoixrepCreate(TObject*) {
  SetShowHint(true);
  const bool import = ParamString("sTyp") == "Import";
  PANrep->SetTitle(import ? "Importation" : "Exportation");
  BTNvalid->SetCaption(import ? "Importer" : "Exporter");
  SetCaption(import ? "Fichier d'importation" : "Fichier d'exportation");
}

void TFRMchoixrep::BTNchxficClick(TObject*) { ChooseImportFile(EDIfic); }

TAV_DEFINE_COMPONENT(TFRMimplig, TKwBaseForm, m) {
  m.Field("EDIfic", &TFRMimplig::EDIfic);
  m.Field("BTNchxfic", &TFRMimplig::BTNchxfic);
  m.Field("BTNok", &TFRMimplig::BTNok);
  m.Field("BTNabn", &TFRMimplig::BTNabn);
  m.Field("CHKtab", &TFRMimplig::CHKtab);
  m.Field("CHKpv", &TFRMimplig::CHKpv);
}

void TFRMimplig::Loaded() {
  TKwBaseForm::Loaded();
  OnCreate = [this](TObject* S) { FRMimpligCreate(S); };
  BTNchxfic->OnClick = [this](TObject* S) { BTNchxficClick(S); };
  FParentDicoName = "Frm38B16";
}

void TFRMimplig::FRMimpligCreate(TObject*) {
  SetShowHint(true);
  if (PAR_B["IMPORT_TAB"]) CHKtab->SetChecked(true);
}

void TFRMimplig::BTNchxficClick(TObject*) { ChooseImportFile(EDIfic); }
