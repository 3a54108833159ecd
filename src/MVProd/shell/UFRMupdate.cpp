// The progress window: its class, the memo made at creation, and
// the one open instance shared by the structure check and the migration.
#include "MVProd/shell/UFRMupdate.h"

#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Resources.h"
#include "platform/gui/StdCtrls.h"

namespace {

struct TFRMupdateRegistrar {
  TFRMupdateRegistrar() {
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMupdate::StaticClass());
  }
} FRMupdateRegistrar;

// The open window, cleared when it goes.
TFRMupdate* gUpdateWindow = nullptr;

}  // namespace

TAV_DEFINE_COMPONENT(TFRMupdate, TKwBaseForm, m) {
  m.Field("PAN1", &TFRMupdate::PAN1);
  m.Field("PANmess", &TFRMupdate::PANmess);
  m.Field("TBLparam", &TFRMupdate::TBLparam);
  m.Method("FRMupdateCreate", &TFRMupdate::FRMupdateCreate);
}

void TFRMupdate::FRMupdateCreate(TObject*) {
  AList = new TMemo(this);
  AList->SetName("AList");
  AList->SetParent(PANmess);
  AList->SetAlign(alClient);
  AList->Lines().Clear();
}

TFRMupdate* OpenUpdateWindow() {
  if (gUpdateWindow) return gUpdateWindow;
  gUpdateWindow = dynamic_cast<TFRMupdate*>(OpenForm("FRMupdate", "Modal=true;Visible=False"));
  if (!gUpdateWindow) return nullptr;
  gUpdateWindow->OnDestroy = [](TObject*) { gUpdateWindow = nullptr; };
  if (Application && Application->MainForm()) gUpdateWindow->SetPosition(poMainFormCenter);
  return gUpdateWindow;
}

TFRMupdate* UpdateWindow() { return gUpdateWindow; }

void ShowUpdateWindow() {
  if (gUpdateWindow) gUpdateWindow->Show();
}

void UpdateProgress(const std::string& Line) {
  if (!gUpdateWindow || !gUpdateWindow->AList) return;
  gUpdateWindow->AList->Lines().Add(Line);
  gUpdateWindow->AList->Repaint();
}

void CloseUpdateWindow() {
  TFRMupdate* f = gUpdateWindow;
  gUpdateWindow = nullptr;
  delete f;
}
