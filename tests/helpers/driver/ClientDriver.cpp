// The user's gestures and the client's program block (ClientDriver.h).
#include "ClientDriver.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>

#include "MVProd/definitions/UMain_NAM.h"
#include "MVProd/shell/MvActions.h"
#include "MVProd/shell/MvClientMenus.h"
#include "MVProd/shell/MvLoginDialog.h"
#include "MVProd/shell/MvMainWindow.h"
#include "MVProd/shell/MvSelfUpdate.h"
#include "MVProd/shell/MvStartup.h"
#include "TavVcl/controls/KwComboBox.h"
#include "TavVcl/controls/KwListBox.h"
#include "TavVcl/controls/KwNav.h"
#include "TavVcl/controls/KwPageControl.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwMainHook.h"
#include "TavVcl/session/KwPlugins.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtMenus.h"
#include "TavVcl/session/KwRtNames.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/controls/KwSplash.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/server/KwLogin2.h"
#include "exMv/mvMenu.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/DialogHooks.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Menus.h"
#include "platform/gui/Ribbon.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Threads.h"

namespace drive {

namespace {
std::deque<char> Answers;
struct TStepFailed {
  std::string Why;
};
// The armed WhenShown: its form, gestures and what came of them.
struct TModalGestures {
  std::string Form;
  std::function<void(TForm*)> Gestures;
  bool Ran = false;
  // The gestures under way: the clicks they make report nothing yet.
  bool Running = false;
  std::string Failed;
  std::unique_ptr<TTimer> Timer;
  // The screen armed once these gestures ended (ThenWhenShown).
  std::string NextForm;
  std::function<void(TForm*)> NextGestures;
};
std::unique_ptr<TModalGestures> Modal;
// A refusal box (a warning or an error) that came with no answer left for
// it: the scenario did not expect it, and the step ends with its text.
std::string Refusal;
bool Playing = false, RefusalsAsBoxes = false;
void RefusalOutcome() {
  if (Refusal.empty() || !Playing) return;
  const std::string why = "refus inattendu : " + Refusal;
  Refusal.clear();
  throw TStepFailed{why};
}
// The screens whose gestures armed another one (a modal screen opened from
// a modal one), innermost last: each comes back once the one it armed ran.
std::vector<std::unique_ptr<TModalGestures>> Outer;
// After a gesture that may have opened the armed screen: what failed there.
void ModalOutcome() {
  if (!Modal || !Modal->Ran || Modal->Running) return;
  const std::string failed = Modal->Failed;
  Modal.reset();
  if (!Outer.empty()) {
    Modal = std::move(Outer.back());
    Outer.pop_back();
  }
  if (!failed.empty()) throw TStepFailed{failed};
}
}  // namespace

void Say(const std::string& Name, const std::string& Value) {
  std::printf("%s: %s\n", Name.c_str(), Value.c_str());
  std::fflush(stdout);
}

void Require(bool Condition, const std::string& Why) {
  if (!Condition) throw TStepFailed{Why};
}

void Pump() {
  for (int i = 0; i < 5; ++i) Application->ProcessMessages();
}

bool PumpUntil(const std::function<bool()>& Done) {
  for (int i = 0; i < 3000 && !Done(); ++i) {
    Application->ProcessMessages();
    RefusalOutcome();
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

void ClickRibbon(const std::string& Name) {
  Require(RibbonMenu, "pas de ruban");
  auto* button = dynamic_cast<TControl*>(RibbonMenu->FindComponent(Name));
  Require(button && button->Visible(), "bouton " + Name + " absent");
  for (TControl* c = button; c; c = c->Parent())
    if (auto* page = dynamic_cast<TRibbonPage*>(c)) RibbonMenu->bsRibmnu->SetActivePage(page);
  Pump();
  // A button that the ribbon puts past its window's edge takes no click:
  // said, rather than the click lost.
  TControl* window = button;
  while (window->Parent()) window = window->Parent();
  const TPoint centre = button->ClientToScreen({button->Width() / 2, button->Height() / 2});
  const TPoint origin = window->ClientToScreen({0, 0});
  Require(centre.X - origin.X < window->Width() && centre.Y - origin.Y < window->Height(),
          "bouton " + Name + " hors de la fenêtre");
  SimulateClick(button, button->Width() / 2, button->Height() / 2);
  Pump();
  ModalOutcome();
  RefusalOutcome();
}

TForm* OpenFromRibbon(const std::string& Button, const std::string& Form) {
  ClickRibbon(Button);
  Require(PumpUntil([&] { return FindScreen(Form) != nullptr; }), "l'écran " + Form + " ne s'ouvre pas");
  Pump();
  return FindScreen(Form);
}

// The pages that hold C, shown.
void ShowPageOf(TControl* C) {
  for (TControl* c = C; c; c = c->Parent())
    if (auto* page = dynamic_cast<TTabSheet*>(c); page && page->PageControl())
      page->PageControl()->SetActivePage(page);
    else if (auto* kw = dynamic_cast<TKwTabSheet*>(c); kw && kw->PageControl())
      kw->PageControl()->SetActivePage(kw);
  Pump();
}

TComponent* ControlOf(TForm* F, const std::string& Name) {
  return F ? F->FindComponent(Name) : nullptr;
}

void Click(TControl* C) {
  Require(C != nullptr, "rien à cliquer");
  ShowPageOf(C);
  Require(C->Visible() && C->Enabled(), C->Name() + " n'est pas cliquable");
  // The mouse comes over the control first, as a user's does.
  SimulateMouseMove(C, C->Width() / 2, C->Height() / 2);
  Pump();
  SimulateClick(C, C->Width() / 2, C->Height() / 2);
  Pump();
  ModalOutcome();
  RefusalOutcome();
}

void Click(TForm* F, const std::string& Name) { Click(Find<TControl>(F, Name)); }

// C and the controls that hold it shown, or shown once their page is.
bool Reachable(TControl* C) {
  for (TControl* c = C; c; c = c->Parent()) {
    if (!c->Visible()) return false;
    if (auto* page = dynamic_cast<TTabSheet*>(c); page && !page->TabVisible()) return false;
  }
  return true;
}

void ClickNav(TForm* F, const std::string& Nav, int Style) {
  auto* nav = Find<TControl>(F, Nav);
  ShowPageOf(nav);
  std::function<TKwNavBut*(TControl*)> search = [&](TControl* C) -> TKwNavBut* {
    if (auto* b = dynamic_cast<TKwNavBut*>(C); b && b->Style() == Style && Reachable(b)) return b;
    if (auto* w = dynamic_cast<TWinControl*>(C))
      for (int i = 0; i < w->ControlCount(); ++i)
        if (TKwNavBut* b = search(w->Controls(i))) return b;
    return nullptr;
  };
  TKwNavBut* button = search(nav);
  Require(button != nullptr, Nav + " n'a pas ce bouton");
  Click(button);
}

TKwDbEdit* EditOf(TForm* F, const std::string& Field) {
  TKwDbEdit* found = nullptr;
  for (int i = 0; F && i < F->ComponentCount(); ++i)
    if (auto* e = dynamic_cast<TKwDbEdit*>(F->Components(i)); e && e->DataField() == Field) {
      // A form may bind a field twice: the edit the user can reach.
      if (Reachable(e)) return e;
      if (!found) found = e;
    }
  return found;
}

void Type(TForm* F, const std::string& Field, const std::string& Text, bool Leave) {
  TKwDbEdit* e = EditOf(F, Field);
  Require(e, "champ " + Field);
  ShowPageOf(e);
  if (!e->CanFocus()) {
    std::string shown;
    for (TControl* c = e; c; c = c->Parent())
      if (!c->Visible() || !c->Enabled()) shown += " " + c->Name() + (c->Visible() ? "" : " caché") + (c->Enabled() ? "" : " inactif");
    Require(false, "champ " + Field + " inaccessible :" + shown);
  }
  e->SetFocus();
  Pump();
  e->SelectAll();
  SimulateText(Text);
  Pump();
  if (Leave) Key(VK_TAB);
}

void Key(unsigned short VirtualKey, const std::string& Modifier) {
  TShiftState shift;
  if (Modifier == "ctrl") shift = TShiftState{ssCtrl};
  if (Modifier == "shift") shift = TShiftState{ssShift};
  if (Modifier == "alt") shift = TShiftState{ssAlt};
  // Enter, Tab and Escape type their character too, as a keyboard does.
  const char32_t typed = VirtualKey == VK_RETURN ? 13 : VirtualKey == VK_TAB ? 9 : VirtualKey == VK_ESCAPE ? 27 : 0;
  SimulateKey(VirtualKey, shift, shift.Contains(ssAlt) || shift.Contains(ssCtrl) ? 0 : typed);
  Pump();
  ModalOutcome();
  RefusalOutcome();
}

void WhenShown(const std::string& Form, std::function<void(TForm*)> Gestures) {
  if (Modal && Modal->Running) Outer.push_back(std::move(Modal));
  Modal = std::make_unique<TModalGestures>();
  Modal->Form = Form;
  Modal->Gestures = std::move(Gestures);
  Modal->Timer = std::make_unique<TTimer>(nullptr);
  Modal->Timer->SetInterval(20);
  Modal->Timer->OnTimer = [](TObject*) {
    TForm* f = nullptr;
    for (int i = 0; Modal && !Modal->Ran && i < Screen->FormCount(); ++i)
      if (Screen->Forms(i)->Visible() && StartsText(Modal->Form, Screen->Forms(i)->Name())) f = Screen->Forms(i);
    if (!f) return;
    Modal->Ran = true;
    Modal->Running = true;
    Modal->Timer->SetEnabled(false);
    try {
      Modal->Gestures(f);
    } catch (const TStepFailed& e) {
      Modal->Failed = f->Name() + " : " + e.Why;
      f->SetModalResult(mrCancel);
    }
    Modal->Running = false;
    if (Modal->Failed.empty() && !Modal->NextForm.empty()) {
      Modal->Form = std::move(Modal->NextForm);
      Modal->NextForm.clear();
      Modal->Gestures = std::move(Modal->NextGestures);
      Modal->Ran = false;
      Modal->Timer->SetEnabled(true);
    }
  };
  Modal->Timer->SetEnabled(true);
}

void ThenWhenShown(const std::string& Form, std::function<void(TForm*)> Gestures) {
  Require(Modal && Modal->Running, "ThenWhenShown hors des gestes d'un écran");
  Modal->NextForm = Form;
  Modal->NextGestures = std::move(Gestures);
}

void WithinModal(const std::string& Form, std::function<void(TForm*)> Gestures, const std::function<void()>& Action) {
  bool ran = false;
  std::string failed;
  TTimer watch(nullptr);
  watch.SetInterval(20);
  watch.OnTimer = [&](TObject*) {
    for (int i = 0; i < Screen->FormCount(); ++i) {
      TForm* f = Screen->Forms(i);
      if (!f->Visible() || !StartsText(Form, f->Name())) continue;
      watch.SetEnabled(false);
      ran = true;
      try {
        Gestures(f);
      } catch (const TStepFailed& e) {
        failed = f->Name() + " : " + e.Why;
        f->SetModalResult(mrCancel);
      }
      return;
    }
  };
  watch.SetEnabled(true);
  Action();
  watch.SetEnabled(false);
  Require(failed.empty(), failed);
  Require(ran, Form + " ne s'ouvre pas");
}

void Choose(TForm* F, const std::string& Box, const std::string& Item) {
  auto* box = Find<TKwCustomComboBox>(F, Box);
  ShowPageOf(box);
  Require(box->CanFocus(), Box + " inaccessible");
  box->SetFocus();
  Pump();
  Key(VK_F4);
  Require(box->DroppedDown(), "la liste de " + Box + " ne s'ouvre pas");
  const int index = box->Items()->IndexOf(Item);
  Require(index >= 0, Box + " n'offre pas " + Item);
  box->List()->SetItemIndex(index);
  Pump();
  Key(VK_RETURN);
  Require(box->Text() == Item, Box + " affiche " + box->Text());
}

namespace {
// The middle of the cell of field Field in the row of the browse that
// shows Text there.
TPoint RowShowing(TKwDbBrowse* Browse, const std::string& Field, const std::string& Text) {
  ShowPageOf(Browse);
  const int column = Browse->ColIndex(Field);
  Require(column >= 0, Browse->Name() + " n'a pas de colonne " + Field);
  for (int row = 1; row < 40; ++row)
    if (Trim(Browse->ColValue(column, row)) == Text) {
      const TRect r = Browse->GetCellRect(column, row);
      return TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
    }
  std::string shown;
  for (int row = 0; row < 6; ++row) shown += " [" + Browse->ColValue(column, row) + "]";
  Require(false, Browse->Name() + " ne montre pas " + Text + " :" + shown);
  return {};
}

// The position of the item of that caption among the items a menu text
// ("1=Voir;+;6=Article;-;99=-;5=Solde OF") shows at its first level,
// separators counted; -1 when it has none.
int FirstLevelIndex(const std::string& Items, const std::string& Caption) {
  int depth = 0, index = 0;
  size_t start = 0;
  while (start <= Items.size()) {
    const size_t end = std::min(Items.find(';', start), Items.size());
    const std::string item = Trim(Items.substr(start, end - start));
    start = end + 1;
    if (item.empty()) continue;
    if (item == "+") {
      ++depth;
    } else if (item == "-" && depth > 0) {
      --depth;
    } else if (depth == 0) {
      const size_t eq = item.find('=');
      const std::string text = eq == std::string::npos ? item : item.substr(eq + 1);
      if (text.substr(0, text.find('|')) == Caption) return index;
      ++index;
    }
  }
  return -1;
}
}  // namespace

void PickInList(TForm* F, const std::string& Browse, const std::string& Field, const std::string& Text) {
  auto* browse = Find<TKwDbBrowse>(F, Browse);
  const TPoint p = RowShowing(browse, Field, Text);
  SimulateMouseMove(browse, p.X, p.Y);
  SimulateClick(browse, p.X, p.Y);
  Pump();
  SimulateDblClick(browse, p.X, p.Y);
  Pump();
}

void ChooseInRowMenu(TForm* F, const std::string& Browse, const std::string& Field, const std::string& Text,
                     const std::string& Caption) {
  auto* browse = Find<TKwDbBrowse>(F, Browse);
  const TPoint p = RowShowing(browse, Field, Text);
  SimulateMouseMove(browse, p.X, p.Y);
  SimulateClick(browse, p.X, p.Y);
  Pump();
  // The menu the right button opens on that row, as the browse builds it.
  std::string items = browse->MenuItems;
  if (browse->OnPopup) browse->OnPopup(browse, items);
  const int index = FirstLevelIndex(items, Caption);
  Require(index >= 0, "le menu de " + Browse + " n'offre pas " + Caption);
  bool chosen = false;
  WhenModal([&chosen, index] { chosen = PopupMenuShowing() && SimulatePopupClick(index); });
  SimulateMouseDown(browse, mbRight, p.X, p.Y);
  SimulateMouseUp(browse, mbRight, p.X, p.Y);
  Pump();
  Require(chosen, "le menu de " + Browse + " ne s'ouvre pas");
  ModalOutcome();
}

void Snapshot(const std::string& Name) {
  const char* folder = std::getenv("TAV_STORY_SHOTS");
  if (!folder || !*folder) return;
  Pump();
  // The name as a file's, within the shell's quotes.
  std::string file = Name;
  std::replace_if(file.begin(), file.end(), [](char c) { return c == '/' || c == '\'' || c == '\\'; }, '_');
  const std::string command = "import -window root '" + std::string(folder) + "/" + file + ".png'";
  if (std::system(command.c_str()) != 0) Say("capture", "échec " + Name);
}

void CloseButton(TForm* F) {
  const TRect r = F->ChildCloseButtonRect();
  Require(!r.IsEmpty(), "pas de bouton de fermeture");
  const TWinControl::TMargins m = F->NonClientMargins();
  const int x = (r.Left + r.Right) / 2 - m.Left, y = (r.Top + r.Bottom) / 2 - m.Top;
  SimulateMouseDown(F, mbLeft, x, y);
  SimulateMouseUp(F, mbLeft, x, y);
  Pump();
}

std::string Stored(const std::string& Sql) {
  std::unique_ptr<TKwQuery> q = QueryExec(TSqlText::Trusted(Sql));
  return q && q->RowCount > 0 ? q->GetValues(0, 0) : std::string("(aucune)");
}

void AnswerBoxes(const std::string& Text) {
  Answers.clear();
  for (char a : Text)
    if (a != '-') Answers.push_back(a);
  // The boxes answer from the list, and are told.
  TDialogHooks hooks = DialogHooks();
  hooks.MessageBox = [](const TMessageBoxRequest& R) {
    const std::string text = ReplaceStr(ReplaceStr(R.Text, "\r", " "), "\n", " ");
    Say("box", text);
    if (Answers.empty() && (R.Type == mtWarning || R.Type == mtError) && !RefusalsAsBoxes && Refusal.empty())
      Refusal = text;
    const char a = Answers.empty() ? 'A' : Answers.front();
    if (!Answers.empty()) Answers.pop_front();
    const int buttons = static_cast<int>(R.Buttons.size());
    const int index = a == 'O' ? 0 : a == 'N' ? 1 : buttons - 1;
    return std::min(index, buttons - 1);
  };
  SetDialogHooks(hooks);
}

void TakeRefusalsAsBoxes() { RefusalsAsBoxes = true; }

int PlayScenario(const std::string& Scenario, const TScenarios& Scenarios) {
  Playing = true;
  Refusal.clear();
  struct TPlayed {
    ~TPlayed() { Playing = false; }
  } played;
  try {
    bool found = false;
    for (const auto& [name, run] : Scenarios)
      if (Scenario == name) {
        found = true;
        run();
      }
    Require(found, "scénario inconnu " + Scenario);
  } catch (const TStepFailed& e) {
    Say("echec", e.Why);
    return 3;
  } catch (const std::exception& e) {
    Say("echec", e.what());
    return 3;
  }
  return 0;
}

int RunClient(int argc, char** argv, const TScenarios& Scenarios) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s <scenario> <answers> /I:<ini> /User:<login> /PasswordFile:<file>\n", argv[0]);
    return 1;
  }
  const std::string scenario = argv[1];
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
  AnswerBoxes(argv[2]);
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
  const int code = PlayScenario(scenario, Scenarios);
  if (code != 0) Application->Terminate();
  // What is left runs as the program's loop does, until the program ends.
  if (!PumpUntil([] { return Application->Terminated(); })) {
    Say("fin", "le programme ne s'arrête pas");
    return 3;
  }
  Say("fin", "programme arrêté");
  delete form;
  UnloadTavReports();
  CloseSession();
  return code;
}

}  // namespace drive
