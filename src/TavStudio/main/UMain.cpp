// The main window's start-up in its steps (login of an administrator, the
// client .ini, the work area, the palette host, the hook, the splash's end),
// the caption, the status bar, the classes registered for form streaming,
// and the close.
#include "TavStudio/main/UMain.h"

#include <algorithm>

#include "TavStudio/main/StudioServices.h"
#include "TavStudio/main/UStd.h"
#include "TavStudio/main/UStudioLogin.h"
#include "TavVcl/controls/KwCtrls.h"
#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/controls/KwCheckBox.h"
#include "TavVcl/controls/KwComboBox.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwLabel.h"
#include "TavVcl/controls/KwListBox.h"
#include "TavVcl/controls/KwPageControl.h"
#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/controls/KwScrollBox.h"
#include "TavVcl/controls/KwSplash.h"
#include "TavVcl/expression/KwSheet.h"
#include "TavVcl/foundation/HvLogger.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSystem.h"
#include "TavVcl/server/KwClientDico.h"
#include "TavVcl/server/KwLogin2.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwDbMemo.h"
#include "TavVcl/session/KwDbNav.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwRtProgram.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/Desktop.h"
#include "platform/gui/DialogHooks.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Menus.h"
#include "platform/gui/StdCtrls.h"
#include "platform/os/Files.h"
#include "platform/os/Process.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/SysUtils.h"

TMain* Main = nullptr;
TKwAppObject* CurrentApp = nullptr;
std::string StudioProject;
bool TraceTyping = false;
std::string TraceWord;
bool BUILD_USES_MANU = false;

namespace {

const TColor kWorkAreaColor = RGB(230, 230, 230);
const TColor kClientModeColor = RGB(252, 231, 182);

// The entries hidden at start, by name: an administrator's login shows
// them again (with "Utilisateurs", which the form hides).
const char* const kStartupHidden[] = {
    // Projet
    "MnNouveauProjet", "MnOuvrirProjet", "MnSepProjet1", "MnModifierOptions", "MnSupprimerProjet",
    "MnDupliquerProjet", "MnSepProjet2", "MnConstruire", "MnCompiler", "MnPlanCode",
    // Voir: all but "Connexions en cours"
    "MnInspecteur", "MnArborescence", "MnTaches", "MnFenetres", "MnSepVoir",
    // Base de données
    "MnNouvelleBase", "MnSepBase", "MnSupprimerBase",
    // whole menus
    "MnFiches", "MnBrowses", "MnMenus", "MnActions", "MnImages", "MnEnums", "MnCode", "MnOutils"};

void Terminate() {
  if (DialogHooks().TerminateApplication) DialogHooks().TerminateApplication();
  else Application->Terminate();
}

// Hides the separators that lead, trail or follow another among the
// visible entries, and a sub-menu that shows no command; true when Item
// shows a command.
bool TidyMenu(TMenuItem* Item) {
  bool shows = false;
  TMenuItem* lastVisible = nullptr;
  for (int i = 0; i < Item->Count(); ++i) {
    TMenuItem* sub = Item->Items(i);
    if (!sub->Visible()) continue;
    if (sub->Count() > 0) {
      if (!TidyMenu(sub)) {
        sub->SetVisible(false);
        continue;
      }
      shows = true;
    } else if (sub->IsLine()) {
      if (!lastVisible || lastVisible->IsLine()) {
        sub->SetVisible(false);
        continue;
      }
    } else if (sub->Tag() != 0) {
      shows = true;
    }
    lastVisible = sub;
  }
  if (lastVisible && lastVisible->IsLine()) lastVisible->SetVisible(false);
  return shows;
}

}  // namespace

// ---- the caption ---------------------------------------------------------------

std::string StudioCaptionText(const TStudioCaption& C) {
  std::string text = "TavStudio - Host:" + C.Host;
  if (C.Compressed) text += "/zip";
  text += " - Project : " + UpperCase(C.Project) + " (";
  if (C.HasApplication)
    text += Format("%d.%d.%d.%d", {int(C.Version.Major), int(C.Version.Minor), int(C.Version.Release), int(C.Version.Build)});
  else
    text += "?.?.?.?";
  text += ")";
  text += C.Engine == deSqlServer ? " - SQL Server" : " - MySQL";
  if (C.ManualUses) text += " - USES manuels";
  if (!C.GitRemote.empty()) text += " - GIT @ " + C.GitRemote;
  return text;
}

// ---- the program's start --------------------------------------------------------

void StudioInitialize(const std::vector<std::string>& Arguments) {
  Application->SetTitle("TavStudio");
  ReadProgramArguments(Arguments, std::string());
  SetLogConfigFile(TAVCLIENT_INI);
  KwCtrlsInitialize();
  InitializeRtProcs();
  if (!LoginDialog) LoginDialog = StudioLoginDialog();
}

// ---- streaming classes ---------------------------------------------------------

const std::vector<const TMetaClass*>& StudioStreamingClasses() {
  static const std::vector<const TMetaClass*> classes = {
      &TKwLabel::StaticClass(),       &TKwSpeedButton::StaticClass(), &TKwButton::StaticClass(),
      &TKwEdit::StaticClass(),        &TKwPrefixEdit::StaticClass(),  &TKwScrollBox::StaticClass(),
      &TKwListBox::StaticClass(),     &TKwComboBox::StaticClass(),    &TKwCheckBox::StaticClass(),
      &TKwRadioButton::StaticClass(), &TKwTabSheet::StaticClass(),    &TKwPageControl::StaticClass(),
      &TKwPanel::StaticClass(),       &TKwDropPanel::StaticClass(),   &TKwBevel::StaticClass(),
      &TKwStatusBar::StaticClass(),   &TSplitter::StaticClass(),      &TKwTable::StaticClass(),
      &TKwDbEdit::StaticClass(),      &TKwDbLookup::StaticClass(),    &TKwDbEnum::StaticClass(),
      &TKwDbMemo::StaticClass(),      &TKwDbCheckBox::StaticClass(),  &TKwDbBrowse::StaticClass(),
      &TKwDbAutoCalc::StaticClass(),  &TKwDbBtnEdit::StaticClass(),   &TKwDbPosition::StaticClass(),
      &TKwDbNav::StaticClass(),       &TKwDbXpressCtrl::StaticClass(),
      // The palette inserts the spreadsheet grid too: a saved form holding
      // one loads again.
      &TKwSheet::StaticClass()};
  return classes;
}

void RegisterStudioClasses() {
  for (const TMetaClass* c : StudioStreamingClasses()) RegisterClass(*c);
}

// ---- the main window ------------------------------------------------------------

void TStudioWorkArea::CMFocusChanged(TWinControl* Focused) { TWinControl::CMFocusChanged(Focused); }

TAV_DEFINE_COMPONENT(TStudioWorkArea, TScrollBox, m) {}

namespace {
const bool kMainClasses = [] {
  RegisterClasses({&TMainMenu::StaticClass(), &TMenuItem::StaticClass(), &TPanel::StaticClass(),
                   &TSplitter::StaticClass(), &TStudioWorkArea::StaticClass(), &TLabel::StaticClass(),
                   &TImage::StaticClass(), &TProgressBar::StaticClass(), &TStatusBar::StaticClass(),
                   &TTimer::StaticClass()});
  return true;
}();
}  // namespace

TAV_DEFINE_COMPONENT(TMain, TForm, m) {
  m.Field("MainMenu1", &TMain::MainMenu1);
  m.Field("Panel2", &TMain::Panel2);
  m.Field("Splitter1", &TMain::Splitter1);
  m.Field("Panel3", &TMain::Panel3);
  m.Field("ScrollBox1", &TMain::ScrollBox1);
  m.Field("Panel4", &TMain::Panel4);
  m.Field("Label1", &TMain::Label1);
  m.Field("Label2", &TMain::Label2);
  m.Field("ImgUser0", &TMain::ImgUser0);
  m.Field("ImgUser1", &TMain::ImgUser1);
  m.Field("Image1", &TMain::Image1);
  m.Field("Panel1", &TMain::Panel1);
  m.Field("ProgressBar1", &TMain::ProgressBar1);
  m.Field("StatusBar1", &TMain::StatusBar1);
  m.Field("Timer1", &TMain::Timer1);
  m.Method("FormCloseQuery", &TMain::FormCloseQuery);
  m.Method("FormClose", &TMain::FormClose);
  m.Method("Timer1Timer", &TMain::Timer1Timer);
  m.Method("ItemClick", &TMain::ItemClick);
}

TMain::TMain(TComponent* AOwner) : TForm(AOwner) {
  (void)kMainClasses;
  Main = this;
  TStatusPanels* panels = StatusBar1->Panels();
  TStatusPanel* project = panels->Add();
  project->SetWidth(100);
  project->SetAlignment(taCenter);
  panels->Add()->SetWidth(300);
  TStatusPanel* progress = panels->Add();
  progress->SetWidth(50);
  progress->SetStyle(psOwnerDraw);
}

TMain::~TMain() {
  FormDestroy(this);
  if (Hook) Hook->SetActive(false);
  // The editor windows go before the dictionary they show.
  for (TFStd* w : TStdLst(StdList))
    if (ControlWithin(this, w)) delete w;
  if (StdParent == ScrollBox1) StdParent = nullptr;
  if (FDesignSession == FSession.get()) FDesignSession = nullptr;
  FSession.reset();
  if (FDico) NotifyStudioDictionary(nullptr);
  CurrentApp = nullptr;
  FDico.reset();
  if (Main == this) Main = nullptr;
}

void TMain::HideStartupEntries() {
  for (const char* name : kStartupHidden)
    if (auto* item = dynamic_cast<TMenuItem*>(FindComponent(name))) item->SetVisible(false);
}

void TMain::ShowAdministratorEntries() {
  // The separators the tidying hid come back first: it hides them anew
  // where they would lead, trail or double.
  std::function<void(TMenuItem*)> lines = [&](TMenuItem* Item) {
    for (int i = 0; i < Item->Count(); ++i) {
      TMenuItem* sub = Item->Items(i);
      if (sub->IsLine()) sub->SetVisible(true);
      lines(sub);
    }
  };
  lines(MainMenu1->Items());
  auto show = [&](const char* Name) {
    auto* item = dynamic_cast<TMenuItem*>(FindComponent(Name));
    // An entry without a command (tag 0, no sub-menu) stays hidden.
    if (item && (item->IsLine() || item->Count() > 0 || item->Tag() != 0)) item->SetVisible(true);
  };
  for (const char* name : kStartupHidden) show(name);
  show("MnUtilisateurs");
  ApplyMenuVisibility();
}

void TMain::ApplyMenuVisibility() {
  // An entry whose tag runs nothing here, or whose unit is not in the
  // program, is hidden; nothing is shown that the form or the start-up hid.
  std::function<void(TMenuItem*)> walk = [&](TMenuItem* Item) {
    for (int i = 0; i < Item->Count(); ++i) {
      TMenuItem* sub = Item->Items(i);
      if (sub->Tag() != 0) {
        const TStudioMenuCommand* command = FindStudioMenuCommand(static_cast<int>(sub->Tag()));
        if (!command || !command->Available()) sub->SetVisible(false);
      }
      walk(sub);
    }
  };
  walk(MainMenu1->Items());
  for (int i = 0; i < MainMenu1->Items()->Count(); ++i) {
    TMenuItem* menu = MainMenu1->Items()->Items(i);
    if (menu->Visible() && !TidyMenu(menu)) menu->SetVisible(false);
  }
}

int TMain::Login() {
  std::string password;
  try {
    password = ProgramPassword();
  } catch (const std::exception& E) {
    Logger()->Error("Studio", E.what());
    return KW_LOGIN_CANCELLED;
  }
  const std::string user = PAR_S.GetItem("User");
  const std::string project = StudioProject.empty() ? PAR_S.GetItem("Project") : StudioProject;
  const int result = !user.empty() && !password.empty() ? FDico->LoginStudio(project, user, password)
                                                         : FDico->LoginStudio(project);
  password.assign(password.size(), '\0');
  return result;
}

std::string TMain::ClientIniFile() const {
  if (FileExists(TAVCLIENT_INI)) return TAVCLIENT_INI;
  return GetWindowsDir(true) + TAVCLIENT_INI;
}

void TMain::ReadClientIni() {
  TIniFile ini(ClientIniFile());
  const std::string& project = FDico->Project;
  TKwAppObject* app = FDico->GetCurrentApp();
  BUILD_USES_MANU = (app && app->GetBoolean(18)) || SameText(ini.ReadString(project, "ManualUses", ""), "X");
  // The project's database object names the engine the host works on; the
  // .ini's DataEngine and the "MvProd" name only where the project has none.
  for (int i = 0; i < FDico->GetCount(); ++i) {
    TKwDicoObject* o = FDico->Get(i);
    if (o->Kind() != dcDataBase || !o->CheckLoaded()) continue;
    const std::string named = UpperCase(Trim(o->GetString(1)));
    if (named.empty()) continue;
    SessionEngine = named == "SQLSERVER" ? deSqlServer : deMySql;
    return;
  }
  const std::string engine = UpperCase(ini.ReadString(project, "DataEngine", ""));
  const bool mvprod = project.size() >= 6 && SameText(project.substr(0, 6), "MvProd");
  SessionEngine = engine == "SQLSERVER" || mvprod ? deSqlServer : deMySql;
}

void TMain::FormCreate(TObject* Sender) {
  // 1. The entries of editors that are not used.
  HideStartupEntries();
  ApplyMenuVisibility();
  // 2.
  SetEnabled(false);
  SetBoundsRect(Screen->WorkAreaRect());
  // 3. An administrator of the project, or nothing.
  FDico = std::make_unique<TKwClientDico>();
  const int login = Login();
  if (login != 0 || !FDico->Admin) {
    Logger()->Information("Studio", login != 0 ? "Connexion refusée : " + FDico->LastError()
                                               : "Connexion refusée : " + FDico->User + " n'est pas administrateur");
    FDico.reset();
    Terminate();
    Splash("", 10);
    return;
  }
  FProjectOpen = true;
  ShowAdministratorEntries();
  FSession = std::make_unique<TKwSession>(nullptr, FDico->Socket());
  FSession->Project = FDico->Project;
  FDesignSession = FSession.get();
  // 4. Alt held: the client's mode (the run time's start sets it for the
  // generated programs; the studio's follows the key alone).
  PAR_B.PutItem("ModeClient", AltDown());
  if (PAR_B.GetItem("ModeClient")) {
    for (const char* name : {"MnNouveauFormat", "MnNettoyerSystem"})
      if (auto* item = dynamic_cast<TMenuItem*>(FindComponent(name))) item->SetVisible(false);
    ScrollBox1->SetColor(kClientModeColor);
  } else {
    ScrollBox1->SetColor(kWorkAreaColor);
  }
  // 5.
  ImgUser0->OnMouseEnter = [this](TObject*) {
    ImgUser1->SetBoundsRect(ImgUser0->BoundsRect());
    ImgUser1->Show();
    ImgUser0->Hide();
  };
  ImgUser1->OnMouseLeave = [this](TObject*) {
    ImgUser0->Show();
    ImgUser1->Hide();
  };
  // 6.
  ReadClientIni();
  // 7.
  StatusBar1->Panels()->Items(0)->SetText(UpperCase(FDico->Project));
  UpdateCaption();
  // 8.
  NotifyStudioDictionary(FDico.get());
  CurrentApp = FDico->GetCurrentApp();
  // 9. The reopen stops here.
  if (!Sender) {
    SetEnabled(true);
    return;
  }
  // 10.
  RegisterStudioClasses();
  // 11.
  StdParent = ScrollBox1;
  // 12.
  if (!Palette && StudioServices().CreatePalette) {
    Palette = StudioServices().CreatePalette();
    if (Palette) {
      Palette->Hide();
      Palette->SetBounds(0, 0, Palette->Width(), Palette->Height());
    }
  }
  // 13.
  if (!Hook) Hook = new UMain::TKwMainHookMsg(this);
  Hook->SetActive(true);
  Application->ProcessMessages();
  // 14.
  Timer1->SetInterval(500);
  Timer1->SetEnabled(true);
  ProgressBar1->SetParent(StatusBar1);
  const TRect panel = StatusBar1->PanelRect(2);
  ProgressBar1->SetBounds(panel.Left, panel.Top, std::max(0, panel.Width() - 15), panel.Height());
}

void TMain::Timer1Timer(TObject*) {
  Timer1->SetEnabled(false);
  if (FSplash) Splash("", 20);
  // The first tick ends the start, also when no splash showed (another
  // program suppresses them): the window is usable from then on.
  if (!FStarted) {
    FStarted = true;
    SetEnabled(true);
    Timer1->SetInterval(5000);
  }
  StatusBar1->Panels()->Items(1)->SetText("");
}

void TMain::ShowStatus(const std::string& Text) {
  StatusBar1->Panels()->Items(1)->SetText(Text);
  // The timer clears the message: it starts again from now.
  Timer1->SetEnabled(false);
  Timer1->SetEnabled(true);
}

TStudioCaption TMain::CaptionInputs() {
  TStudioCaption c;
  c.Host = ConnectedHost();
  c.Compressed = ConnectedCompressMode();
  if (FDico) {
    c.Project = FDico->Project;
    if (TKwAppObject* app = FDico->GetCurrentApp()) {
      c.HasApplication = true;
      c.Version = app->GetVersionInfos(19);
    }
    c.GitRemote = FDico->GetGitRemotePath();
  }
  c.Engine = SessionEngine;
  c.ManualUses = BUILD_USES_MANU;
  return c;
}

void TMain::UpdateCaption() { SetCaption(StudioCaptionText(CaptionInputs())); }

void TMain::FormCloseQuery(TObject*, bool& CanClose) { CanClose = CloseAllStd(); }

void TMain::FormClose(TObject*, TCloseAction&) {
  Splash("A bientôt ...");
  Sleep(200);
  Hide();
  Repaint();
  Sleep(300);
  Splash("", 25);
  Terminate();
}

void TMain::FormDestroy(TObject*) {
  if (!FProjectOpen || !FDico) return;
  FProjectOpen = false;
  try {
    TIniFile ini(ClientIniFile());
    ini.WriteString(FDico->Project, "DataEngine", SessionEngine == deSqlServer ? "SQLSERVER" : "MYSQL");
  } catch (const std::exception& E) {
    Logger()->Error("Studio", E.what());
  }
}

bool TMain::CMDialogKey(Word CharCode, TShiftState Shift) {
  if (CharCode == VK_F10) {
    Beep();
    return true;
  }
  return TForm::CMDialogKey(CharCode, Shift);
}

void TMain::WMSetFocus(TWinControl* Previous) {
  TForm::WMSetFocus(Previous);
  if (StudioServices().FocusActiveDesignForm) StudioServices().FocusActiveDesignForm();
}
