// The main window: its description (an empty 800 x 600 window), the user's
// context start when it is loaded, the one-shot start timer and the close
// query.
#include "MVProd/shell/MvMainWindow.h"

#include "MVProd/shell/MvActions.h"
#include "MVProd/shell/MvClientMenus.h"
#include "MVProd/shell/MvCompanies.h"
#include "MVProd/shell/MvContext.h"
#include "MVProd/shell/MvDialogs.h"
#include "MVProd/shell/MvMigration.h"
#include "MVProd/shell/MvPostLogin.h"
#include "MVProd/shell/MvStructure.h"
#include "MVProd/shell/MvUtils.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/controls/KwRtStart.h"
#include "TavVcl/server/KwClientDico.h"
#include "TavVcl/session/KwMainHook.h"
#include "TavVcl/session/KwRtMenus.h"
#include "TavVcl/controls/KwSplash.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/session/KwRtProcs.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Resources.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

TMain* Main = nullptr;

std::function<bool(TForm*, std::string&)> InitApplication1 = [](TForm* Form, std::string& Message) {
  try {
    RunUserContext(Form);
    return true;
  } catch (const EAbort&) {
    return false;
  } catch (const std::exception& E) {
    Message = ReplaceStr(E.what(), "#13", "\n");
    return false;
  }
};
std::function<void(TForm*)> InitApplication2 = [](TForm* Form) { InitMainWindow(Form); };
std::function<void(TForm*, bool&)> ExitApplication1 = [](TForm*, bool& CanClose) { MainWindowClose(CanClose); };

namespace {

// The caption is one non-breaking space.
const char kMainForm[] = "object Main: TMain\n"
                         "  Left = 20\n"
                         "  Top = 20\n"
                         "  Width = 800\n"
                         "  Height = 600\n"
                         "  Caption = '\xC2\xA0'\n"
                         "end\n";

}  // namespace

TMain::TMain(TComponent* AOwner) : TKwBaseForm(AOwner) { Main = this; }

TMain::~TMain() {
  if (Main == this) Main = nullptr;
}

void TMain::Loaded() {
  TKwBaseForm::Loaded();
  if (!MODAL_FORMS) SetFormStyle(fsMDIForm);
  std::string message;
  const bool ok = InitApplication1 ? InitApplication1(this, message) : true;
  if (!ok) {
    Application->Terminate();
    if (!message.empty()) MsgError(message);
  } else if (!message.empty()) {
    MsgOk(message);
  }
  InternalInitApplication(this);
  // Maximised: the whole work area of the screen.
  if (Screen) SetBoundsRect(Screen->WorkAreaRect());
  OnCloseQuery = [this](TObject* Sender, bool& CanClose) { DoOnCloseQuery(Sender, CanClose); };
  FTimer = new TTimer(this);
  FTimer->SetInterval(500);
  FTimer->OnTimer = [this](TObject* Sender) { DoOnTimer(Sender); };
  FTimer->SetEnabled(true);
}

void TMain::DoOnTimer(TObject*) {
  FTimer->SetEnabled(false);
  Splash("", 20);
  if (InitApplication2) InitApplication2(this);
}

void TMain::DoOnCloseQuery(TObject*, bool& CanClose) {
  if (ExitApplication1) ExitApplication1(this, CanClose);
}

TAV_DEFINE_COMPONENT(TMain, TKwBaseForm, m) {}

void InstallClientHooks() {
  InstallMigrationSteps();
  KwChangeMenuProc = ChangeClientMenu;
  CloseRibbonMenuHook = CloseClientMenus;
  ShowMemoTextHook = [](const std::string& Text, const std::string& Caption) { ShowMemoText(Caption, Text); };
  LaunchDicoHook = []() -> std::unique_ptr<TKwClientDico> {
    auto dico = std::make_unique<TKwClientDico>();
    return LoadClientDico(*dico) == 0 ? std::move(dico) : nullptr;
  };
  RebuildSessionContextHook = [] {
    InitSessionContext(Application ? dynamic_cast<TForm*>(Application->MainForm()) : nullptr);
  };
}

void RegisterMainWindow() {
  if (KwFrmManager->FindFormClass("TMain")) return;
  RegisterResource("TMain", kMainForm, sizeof kMainForm - 1);
  KwFrmManager->RegisterItem(TMain::StaticClass());
}
