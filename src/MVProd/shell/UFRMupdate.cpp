// The progress window: its description, the memo made at creation, and
// the one open instance shared by the structure check and the migration.
#include "MVProd/shell/UFRMupdate.h"

#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/controls/KwRtRegistries.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Resources.h"
#include "platform/gui/StdCtrls.h"

namespace {

const char kForm[] = R"(object FRMupdate: TFRMupdate
  Caption = 'Conversion dossier'
  Width = 400
  Height = 500
  Position = poScreenCenter
  OnCreate = FRMupdateCreate
  object PAN1: TKwPanel
    Align = alClient
    BevelOuter = bvNone
    object PANmess: TKwPanel
      Left = 12
      Top = 13
      Width = 365
      Height = 417
      BevelOuter = bvLowered
      Color = 15793151
    end
  end
  object TBLparam: TKwTable
    SqlText = 'SELECT PAR_ID FROM TBLparam'
  end
end
)";

struct TRegistrar {
  TRegistrar() {
    RegisterResource("TFRMupdate", kForm, sizeof kForm - 1);
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMupdate::StaticClass());
  }
} Registrar;

// The open window, cleared when it goes.
TFRMupdate* Open = nullptr;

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
  if (Open) return Open;
  Open = dynamic_cast<TFRMupdate*>(OpenForm("FRMupdate", "Modal=true;Visible=False"));
  if (!Open) return nullptr;
  Open->OnDestroy = [](TObject*) { Open = nullptr; };
  if (Application && Application->MainForm()) Open->SetPosition(poMainFormCenter);
  return Open;
}

TFRMupdate* UpdateWindow() { return Open; }

void ShowUpdateWindow() {
  if (Open) Open->Show();
}

void UpdateProgress(const std::string& Line) {
  if (!Open || !Open->AList) return;
  Open->AList->Lines().Add(Line);
  Open->AList->Repaint();
}

void CloseUpdateWindow() {
  TFRMupdate* f = Open;
  Open = nullptr;
  delete f;
}
