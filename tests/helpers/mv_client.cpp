// Child process of the client tests: the desktop client as its program
// block starts it (the client's library linked as the program links it,
// the login from the command line, the main window, the post-login set-up
// with its ribbon), then driven offscreen through one scenario as a user
// would drive it: ribbon buttons clicked, fields typed into, keys pressed,
// close buttons released, message boxes answered. It prints what it saw,
// one "name: value" line each, and ends as the client ends.
//   mv_client <scenario> <answers> /I:<ini> /User:<login> /PasswordFile:<file>
// <answers>: the buttons the message boxes get, in turn ("O" Oui or OK,
// "N" Non, "A" Annuler; "-" none); the boxes' texts are printed as "box".
// Exit 0 when the scenario ran to its end, 3 when it failed a step.
#include <algorithm>
#include <cstdio>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "MVProd/definitions/UMain_NAM.h"
#include "MVProd/shell/MvActions.h"
#include "MVProd/shell/MvClientMenus.h"
#include "MVProd/shell/MvLoginDialog.h"
#include "MVProd/shell/MvMainWindow.h"
#include "MVProd/shell/MvSelfUpdate.h"
#include "MVProd/shell/MvStartup.h"
#include "MVProd/shell/UFRMcollaborat.h"
#include "TavVcl/controls/KwPageControl.h"
#include "TavVcl/controls/KwSplash.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/server/KwLogin2.h"
#include "TavVcl/server/KwMsgCodes.h"
#include "TavVcl/server/KwSckt.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwMainHook.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtMenus.h"
#include "TavVcl/session/KwRtNames.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "exMv/mvMenu.h"
#include "platform/gui/DialogHooks.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Menus.h"
#include "platform/gui/Ribbon.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Threads.h"

namespace {

std::deque<char> Answers;

void Say(const std::string& Name, const std::string& Value) {
  std::printf("%s: %s\n", Name.c_str(), Value.c_str());
  std::fflush(stdout);
}

struct TStepFailed {
  std::string Why;
};
void Require(bool Condition, const std::string& Why) {
  if (!Condition) throw TStepFailed{Why};
}

void Pump() {
  for (int i = 0; i < 5; ++i) Application->ProcessMessages();
}
bool PumpUntil(const std::function<bool()>& Done) {
  for (int i = 0; i < 3000 && !Done(); ++i) {
    Application->ProcessMessages();
    Sleep(5);
  }
  return Done();
}

TForm* MainWindow() { return dynamic_cast<TForm*>(Application->MainForm()); }

TForm* FindScreen(const std::string& Name) {
  for (int i = 0; i < Screen->FormCount(); ++i)
    if (SameText(Screen->Forms(i)->Name(), Name) && Screen->Forms(i)->Visible()) return Screen->Forms(i);
  return nullptr;
}

// The captions of the ribbon's tabs shown, and its buttons shown.
std::string Tabs() {
  std::string tabs;
  for (int p = 0; RibbonMenu && p < RibbonMenu->bsRibmnu->PageCount(); ++p)
    if (TTabSheet* page = RibbonMenu->bsRibmnu->Pages(p); page->TabVisible())
      tabs += (tabs.empty() ? "" : ",") + page->Caption();
  return tabs;
}
std::string Buttons() {
  std::string names;
  for (int p = 0; RibbonMenu && p < RibbonMenu->bsRibmnu->PageCount(); ++p) {
    TTabSheet* page = RibbonMenu->bsRibmnu->Pages(p);
    for (int g = 0; g < page->ControlCount(); ++g) {
      auto* group = dynamic_cast<TWinControl*>(page->Controls(g));
      for (int b = 0; group && b < group->ControlCount(); ++b)
        if (group->Controls(b)->Visible()) names += (names.empty() ? "" : ",") + group->Controls(b)->Name();
    }
  }
  return names;
}

// A click on the ribbon button of that name, its page turned first.
void ClickRibbon(const std::string& Name) {
  Require(RibbonMenu, "pas de ruban");
  auto* button = dynamic_cast<TControl*>(RibbonMenu->FindComponent(Name));
  Require(button && button->Visible(), "bouton " + Name + " absent");
  for (TControl* c = button; c; c = c->Parent())
    if (auto* page = dynamic_cast<TRibbonPage*>(c)) RibbonMenu->bsRibmnu->SetActivePage(page);
  Pump();
  SimulateClick(button, button->Width() / 2, button->Height() / 2);
  Pump();
}

TFRMcollaborat* OpenUsers() {
  ClickRibbon("btnACTcollaborat");
  Require(PumpUntil([] { return FindScreen("FRMcollaborat") != nullptr; }), "l'écran des utilisateurs ne s'ouvre pas");
  auto* f = dynamic_cast<TFRMcollaborat*>(FindScreen("FRMcollaborat"));
  Require(f, "écran des utilisateurs");
  Pump();
  return f;
}

TKwDbEdit* EditOf(TForm* F, const std::string& Field) {
  for (int i = 0; i < F->ComponentCount(); ++i)
    if (auto* e = dynamic_cast<TKwDbEdit*>(F->Components(i)); e && e->DataField() == Field) return e;
  return nullptr;
}

// Types Text over the field's text, as a user who selected it all.
void Type(TForm* F, const std::string& Field, const std::string& Text) {
  TKwDbEdit* e = EditOf(F, Field);
  Require(e, "champ " + Field);
  e->SetFocus();
  Pump();
  e->SelectAll();
  SimulateText(Text);
  Pump();
}

std::string Stored(const std::string& Sql) {
  std::unique_ptr<TKwQuery> q = QueryExec(TSqlText::Trusted(Sql));
  return q && q->RowCount > 0 ? q->GetValues(0, 0) : std::string("(aucune)");
}

void SeekUser(TFRMcollaborat* F, const std::string& Login) {
  Require(F->TBLcollaborat->Seek("COL_LOGNAME=%s", {Login}), "utilisateur " + Login);
  Pump();
}

// The close button of a screen's title bar, pressed and released.
void CloseButton(TForm* F) {
  const TRect r = F->ChildCloseButtonRect();
  Require(!r.IsEmpty(), "pas de bouton de fermeture");
  const TWinControl::TMargins m = F->NonClientMargins();
  const int x = (r.Left + r.Right) / 2 - m.Left, y = (r.Top + r.Bottom) / 2 - m.Top;
  SimulateMouseDown(F, mbLeft, x, y);
  SimulateMouseUp(F, mbLeft, x, y);
  Pump();
}

void Report(TFRMcollaborat* F, const std::string& Step) {
  const bool open = FindScreen("FRMcollaborat") == F;
  Say(Step, open ? std::string("ouvert ") + (InEditModes(F->TBLcollaborat->State) ? "en saisie" : "consultation")
                 : std::string("fermé"));
}

// ---- the scenarios ----------------------------------------------------------------

// Every way out of a screen and of the program with a pending edit; the
// menu switch; a screen this installation does not have.
void Routes() {
  Say("tabs", Tabs());
  ClickRibbon("btnACTmnuadmin");
  Say("tabs admin", Tabs());
  ClickRibbon("btnACTmnugene");
  Say("tabs production", Tabs());
  ExecuteActionByName("ACTmnuadmin");
  Say("tabs admin action", Tabs());
  ExecuteActionByName("ACTmnugene");
  Say("tabs production action", Tabs());
  ExecuteActionByName("ACTcrm");
  Pump();

  TFRMcollaborat* f = OpenUsers();
  Say("page", f->PGC1->ActivePage() ? f->PGC1->ActivePage()->Caption() : std::string());
  // Opened, the screen has the keys: Escape closes it, nothing to ask.
  SimulateKey(VK_ESCAPE);
  Pump();
  Report(f, "echap sans saisie");
  f = OpenUsers();
  SeekUser(f, "MARTIN");
  Type(f, "COL_NOM", "MARTINEZ");
  Require(InEditModes(f->TBLcollaborat->State), "pas en saisie");
  CloseButton(f);  // Annuler
  Report(f, "bouton");
  SimulateKey(VK_F4, TShiftState{ssCtrl});  // Non
  Pump();
  Report(f, "ctrl+f4");
  Say("nom", Stored("SELECT COL_NOM FROM TBLcollaborat WHERE COL_LOGNAME='MARTIN'"));

  f = OpenUsers();
  SeekUser(f, "MARTIN");
  Type(f, "COL_NOM", "MARTINEZ");
  // The search box has the focus (the list waits while a row is edited):
  // Escape reaches the screen.
  f->EDIfltdyn->SetFocus();
  Pump();
  SimulateKey(VK_ESCAPE);  // Oui
  Pump();
  Report(f, "echap");
  Say("nom", Stored("SELECT COL_NOM FROM TBLcollaborat WHERE COL_LOGNAME='MARTIN'"));

  f = OpenUsers();
  SeekUser(f, "MARTIN");
  Type(f, "COL_PRENOM", "Paul");
  std::string windows;
  for (TMenuItem* item : ShownItems(WindowMenuItem()))
    windows += (windows.empty() ? "" : ",") + item->Caption() + (item->Checked() ? "*" : "");
  Say("fenetres", windows);
  SimulateWindowClose(MainWindow());  // Annuler
  Pump();
  Say("fenetre principale", Application->Terminated() ? "fermée" : "ouverte");
  Report(f, "fermeture refusée");
  ClickRibbon("btnACTfermer");  // Non
  Say("fenetre principale", Application->Terminated() ? "fermée" : "ouverte");
}

// A profile chosen by its code, stored; the next start shows it.
void Profile() {
  TFRMcollaborat* f = OpenUsers();
  SeekUser(f, "MARTIN");
  Require(f->DLKgroupe, "pas de choix du groupe");
  Type(f, "COL_DRG_ID", "ATELIER");
  SimulateKey(VK_TAB);
  Pump();
  SimulateKey(VK_F10);
  Pump();
  Say("etat", InEditModes(f->TBLcollaborat->State) ? "en saisie" : "consultation");
  Say("groupe", f->DLKgroupe->Text());
  ClickRibbon("btnACTquit");
}
void ProfileShown() {
  TFRMcollaborat* f = OpenUsers();
  SeekUser(f, "MARTIN");
  Require(f->DLKgroupe, "pas de choix du groupe");
  Say("groupe", f->DLKgroupe->Text());
  SimulateKey(VK_F5);
  Pump();
  Say("groupe F5", f->DLKgroupe->Text());
  ClickRibbon("btnACTquit");
}

// A new user whose code another user has.
void Duplicate() {
  TFRMcollaborat* f = OpenUsers();
  f->TBLcollaborat->Insert();
  Pump();
  Type(f, "COL_NOM", "DOUBLON");
  Type(f, "COL_LOGNAME", "MARTIN");
  SimulateKey(VK_F10);
  Pump();
  Say("etat", InEditModes(f->TBLcollaborat->State) ? "en saisie" : "consultation");
  f->TBLcollaborat->Cancel();
  ClickRibbon("btnACTquit");
}

// A user without a profile: what he sees, a screen he may only consult,
// and the deletion of an administrator's user sent straight to the server.
void NoProfile() {
  Say("tabs", Tabs());
  Say("boutons", Buttons());
  ExecuteActionByName("ACTcollaborat");
  Pump();
  auto* f = dynamic_cast<TFRMcollaborat*>(OpenForm("FRMcollaborat", "Mode=Interne"));
  Require(f, "écran des utilisateurs");
  Pump();
  Say("utilisateurs", f->TBLcollaborat->ReadOnly ? "consultation seule" : "modifiables");
  TKwClientSocket* c = FDesignSession->Client;
  c->PrepareMessage(CS_DELUSER);
  c->WriteString("USRJADMIN");
  const int r = c->SendMessage();
  Say("serveur", std::to_string(r) + " " + (r == 0 ? std::string() : c->ReadString()));
  SimulateWindowClose(MainWindow());
}

// A user whose profile is not the administrators' deletes no administrator.
void DeleteAdministrator() {
  auto* f = dynamic_cast<TFRMcollaborat*>(OpenForm("FRMcollaborat", "Mode=Interne"));
  Require(f, "écran des utilisateurs");
  Pump();
  SeekUser(f, "JADMIN");
  try {
    f->TBLcollaborat->Delete();
  } catch (const EAbort&) {
  }
  Pump();
  Say("administrateur", Stored("SELECT COUNT(*) FROM TBLcollaborat WHERE COL_LOGNAME='JADMIN'"));
  SimulateWindowClose(MainWindow());
}

// No pending edit: each way out ends the program at once.
void Quit() { ClickRibbon("btnACTquit"); }
void WindowClose() {
  OpenUsers();
  SimulateWindowClose(MainWindow());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: mv_client <scenario> <answers> /I:<ini> /User:<login> /PasswordFile:<file>\n");
    return 1;
  }
  const std::string scenario = argv[1];
  for (const char* a = argv[2]; *a; ++a)
    if (*a != '-') Answers.push_back(*a);
  const std::vector<std::string> arguments(argv + 3, argv + argc);

  // The program block, as main() of the client runs it.
  RUNTIME_MODE = true;
  Application->Initialize();
  RtInitialize(arguments);
  if (!LoginDialog) LoginDialog = MvLoginDialog();
  RegisterDicoNames();
  RegisterEnuNames();
  KwMnuManager->SelectMenu(KwRtFileNameToName("MnuFA571"));
  if (MvOpenSession(arguments) != 0) {
    std::fprintf(stderr, "login refused\n");
    return 2;
  }
  // The boxes answer from the list, and are told.
  TDialogHooks hooks = DialogHooks();
  hooks.MessageBox = [](const TMessageBoxRequest& R) {
    Say("box", ReplaceStr(ReplaceStr(R.Text, "\r", " "), "\n", " "));
    const char a = Answers.empty() ? 'A' : Answers.front();
    if (!Answers.empty()) Answers.pop_front();
    const int buttons = static_cast<int>(R.Buttons.size());
    const int index = a == 'O' ? 0 : a == 'N' ? 1 : buttons - 1;
    return std::min(index, buttons - 1);
  };
  SetDialogHooks(hooks);
  if (UpdateClientAfterLogin()) return 2;
  InstallClientHooks();
  RegisterMainWindow();
  TKwBaseForm* form = CreateForm("TMain", nullptr);
  if (!form) return 2;
  Application->SetMainForm(form);
  form->Show();
  // The start timer runs the post-login set-up.
  if (!PumpUntil([] { return RibbonMenu != nullptr || Application->Terminated(); })) {
    std::fprintf(stderr, "no ribbon\n");
    return 2;
  }
  int code = 0;
  try {
    const std::vector<std::pair<const char*, std::function<void()>>> scenarios = {
        {"routes", Routes},     {"profile", Profile}, {"profile-shown", ProfileShown}, {"duplicate", Duplicate},
        {"noprofile", NoProfile}, {"delete-admin", DeleteAdministrator}, {"quit", Quit},
        // "autorun": nothing once the set-up ran (a start with LctAuto).
        {"window-close", WindowClose}, {"autorun", [] {}}};
    bool found = false;
    for (const auto& [name, run] : scenarios)
      if (scenario == name) {
        found = true;
        run();
      }
    Require(found, "scénario inconnu " + scenario);
  } catch (const TStepFailed& e) {
    Say("echec", e.Why);
    code = 3;
  }
  // What is left runs as the program's loop does, until the program ends.
  if (!PumpUntil([] { return Application->Terminated(); })) {
    Say("fin", "le programme ne s'arrête pas");
    return 3;
  }
  Say("fin", "programme arrêté");
  delete form;
  CloseSession();
  return code;
}
