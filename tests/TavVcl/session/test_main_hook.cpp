// The main-form hook with synthetic key input offscreen: the debug words,
// the application keys, the table shortcuts and the calculator of number
// edits; the shared edit menus, the dictionary connection (on a scripted
// peer) and the run time's start.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FakeServer.h"
#include "TavVcl/controls/KwCtrls.h"
#include "TavVcl/controls/KwMenus.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/controls/KwTracer.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwTranslate.h"
#include "TavVcl/server/KwClientDico.h"
#include "TavVcl/server/KwLogin2.h"
#include "TavVcl/server/KwMsgCodes.h"
#include "TavVcl/session/KwMainHook.h"
#include "TavVcl/session/KwMainMenu.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Calculator.h"
#include "platform/gui/DialogHooks.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Menus.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/Classes.h"

namespace {

TShiftState Keys(std::initializer_list<TShiftStateItem> Items) {
  TShiftState s;
  for (TShiftStateItem i : Items) s.Include(i);
  return s;
}

class MainHookKeys : public ::testing::Test {
protected:
  void SetUp() override {
    KwCtrlsInitialize();
    InitializeRtProcs();
    Application->OnMessage = nullptr;
    RtInitialize({"/USER:jdupont", "/Project:MVPROD"});
    TDialogHooks hooks = DialogHooks();
    hooks.MessageBox = [this](const TMessageBoxRequest& R) {
      Boxes.push_back(R.Text);
      return 0;
    };
    hooks.InputQuery = [this](const std::string& Caption, const std::string& Prompt, std::string& Value, bool) {
      Queries.push_back(Caption + "|" + Prompt + "|" + Value);
      Value = Typed;
      return Confirm;
    };
    Saved = SetDialogHooks(hooks);
    Form.reset(TForm::CreateNew(nullptr));
    Form->SetName("FRMarticle");
    Form->SetBounds(40, 40, 300, 200);
    Edit = new TEdit(Form.get());
    Edit->SetParent(Form.get());
    Edit->SetBounds(10, 10, 120, 22);
    Edit->OnKeyDown = [this](TObject*, Word& Key, TShiftState) { Reached.push_back(Key); };
    Table = new TKwTable(Form.get());
    Table->SetName("TBLarticle");
    Form->Show();
    Edit->SetFocus();
    Focused = Screen->ActiveForm() == Form.get();
  }
  void TearDown() override {
    Form.reset();
    SetDialogHooks(Saved);
    KeyDownHook = nullptr;
    HelpHook = nullptr;
    PrintDialogHook = nullptr;
    MainHook->SetActive(false);
    if (TraceOn) TraceHide();
    VclVer = 1;
    FinalizeRtProcs();
  }
  // One key down as the user gives it; true when the hook consumed it.
  bool Press(Word Key, TShiftState Shift = {}) {
    const size_t before = Reached.size();
    SimulateKeyDown(Key, Shift);
    SimulateKeyUp(Key, Shift);
    return Reached.size() == before;
  }
  std::unique_ptr<TForm> Form;
  TEdit* Edit = nullptr;
  TKwTable* Table = nullptr;
  bool Focused = false;
  std::vector<Word> Reached;
  std::vector<std::string> Boxes, Queries;
  std::string Typed;
  bool Confirm = false;
  TDialogHooks Saved;
};

#define REQUIRE_FOCUS() \
  if (!Focused) GTEST_SKIP() << "no focus on this display"

TEST_F(MainHookKeys, RtInitializeInstallsTheHookAndReadsTheCommandLine) {
  ASSERT_TRUE(MainHook);
  EXPECT_TRUE(MainHook->Active());
  EXPECT_EQ(CommandLine->Values("USER"), "jdupont");
  EXPECT_EQ(CommandLine->Values("Project"), "MVPROD");
  TKwMainHookMsg* hook = MainHook;
  RtInitialize({});
  EXPECT_EQ(MainHook, hook);  // one hook for the process
  EXPECT_EQ(CommandLine->Count(), 0);
}

TEST_F(MainHookKeys, DebugWords) {
  REQUIRE_FOCUS();
  // Ctrl+Shift+I, then TRACEON: every key consumed, the tracer shows.
  EXPECT_TRUE(Press('I', Keys({ssCtrl, ssShift})));
  for (char c : std::string("TRACEON")) EXPECT_TRUE(Press(c)) << c;
  EXPECT_TRUE(TraceOn);
  EXPECT_TRUE(Press('I', Keys({ssCtrl, ssShift})));
  for (char c : std::string("TRACEOFF")) EXPECT_TRUE(Press(c));
  EXPECT_FALSE(TraceOn);
  // A letter that starts no word reaches the control and ends the word mode.
  EXPECT_TRUE(Press('I', Keys({ssCtrl, ssShift})));
  EXPECT_TRUE(Press('T'));
  EXPECT_FALSE(Press('X'));
  EXPECT_FALSE(Press('T'));  // the mode is off: T is typed
  // Any other key ends the mode and goes on as usual (F5 is consumed).
  EXPECT_TRUE(Press('I', Keys({ssCtrl, ssShift})));
  EXPECT_TRUE(Press(VK_F5));
  EXPECT_FALSE(Press('T'));
  // The client's log.
  EXPECT_TRUE(Press('I', Keys({ssCtrl, ssShift})));
  for (char c : std::string("DELLOGC")) Press(c);
  ASSERT_EQ(Boxes.size(), 1u);
  EXPECT_EQ(Boxes[0], "Le log du client a été supprimé !");
}

TEST_F(MainHookKeys, TheServerLogWordsAskTheServer) {
  REQUIRE_FOCUS();
  TFakeServer fake;
  TKwSession session(nullptr, fake.Client());
  FDesignSession = &session;
  auto type = [this](const std::string& Word) {
    Press('I', Keys({ssCtrl, ssShift}));
    for (char c : Word) Press(c);
  };
  fake.Answer(0);
  type("DELLOGG");
  fake.Answer(KW_ERR_NOTALLOWED, [](TKwMessage& A) { A.WriteString("refusé"); });
  type("DELLOGG");
  FDesignSession = nullptr;
  type("DELLOGG");  // no connection
  EXPECT_EQ(Boxes, (std::vector<std::string>{"Le log de TavRereviru a été supprimé !",
                                             "Le log de TavRereviru n'a pas pu être supprimé !",
                                             "Le log de TavRereviru n'a pas pu être supprimé !"}));
  auto requests = fake.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].Code(), CS_DELETELOGFILE);
}

TEST_F(MainHookKeys, ApplicationKeys) {
  REQUIRE_FOCUS();
  EXPECT_FALSE(Press(VK_F4));
  EXPECT_TRUE(Press(VK_F4, Keys({ssAlt})));  // closes nothing
  EXPECT_TRUE(Form->Visible());
  EXPECT_FALSE(Press(VK_F2, Keys({ssAlt})));
  EXPECT_FALSE(Press('A'));
  // F1 with Shift: the form's class and name.
  EXPECT_TRUE(Press(VK_F1, Keys({ssShift})));
  ASSERT_EQ(Boxes.size(), 1u);
  EXPECT_EQ(Boxes[0], "TForm\n(FRMarticle)");
  // F1 alone asks the application's help; no box.
  int asked = 0;
  HelpHook = [&](TForm* F, std::string& Topic) {
    ++asked;
    EXPECT_EQ(F, Form.get());
    EXPECT_EQ(Topic, "");
    return 0;
  };
  EXPECT_TRUE(Press(VK_F1));
  EXPECT_EQ(asked, 1);
  // The print key: F3, F6 in style 2.
  int printed = 0;
  PrintDialogHook = [&](TObject* Sender) {
    EXPECT_EQ(Sender, nullptr);
    ++printed;
  };
  if (Application->Active()) {
    EXPECT_TRUE(Press(VK_F3));
    EXPECT_EQ(printed, 1);
    VclVer = 2;
    EXPECT_FALSE(Press(VK_F3));
    EXPECT_TRUE(Press(VK_F6));
    EXPECT_EQ(printed, 2);
    EXPECT_TRUE(Press(VK_F2, Keys({ssAlt})));
    VclVer = 1;
  }
  // F12 on a form whose name does not begin with FRM: consumed, nothing printed.
  Form->SetName("Autre");
  EXPECT_TRUE(Press(VK_F12));
  // The application's key hook sees the key first and may change it.
  KeyDownHook = [](Word& Key, TShiftState) {
    if (Key == 'Q') Key = VK_F4;
  };
  EXPECT_FALSE(Press('Q'));
  EXPECT_TRUE(Press('Q', Keys({ssAlt})));
  EXPECT_EQ(Boxes.size(), 1u);
}

TEST_F(MainHookKeys, F9ClosesAModalFormWithCancel) {
  REQUIRE_FOCUS();
  std::unique_ptr<TForm> dialog(TForm::CreateNew(nullptr));
  dialog->SetName("FRMchoix");
  auto* edit = new TEdit(dialog.get());
  edit->SetParent(dialog.get());
  TTimer timer(nullptr);
  timer.SetInterval(20);
  bool sent = false;
  timer.OnTimer = [&](TObject*) {
    timer.SetEnabled(false);
    sent = true;
    edit->SetFocus();
    SimulateKeyDown(VK_F9);
    if (dialog->ModalResult() == mrNone) dialog->SetModalResult(mrAbort);
  };
  timer.SetEnabled(true);
  EXPECT_EQ(dialog->ShowModal(), mrCancel);
  EXPECT_TRUE(sent);
}

TEST_F(MainHookKeys, TableShortcuts) {
  REQUIRE_FOCUS();
  AddTblShortCut(Form.get(), 'N', Keys({ssCtrl}), "TBLarticle", "Insert");
  AddTblShortCut(Form.get(), 'N', Keys({ssCtrl}), "TBLarticle", "insert");  // replaces
  EXPECT_EQ(ShortCutList->Count(), 1);
  EXPECT_EQ(ShortCutList->Strings(0), "FRMarticle~Ctrl+N=TBLarticle~insert");
  AddTblShortCut(Form.get(), VK_DOWN, Keys({ssCtrl}), "TBLarticle", "Next");
  AddTblShortCut(Form.get(), 'K', Keys({ssCtrl}), "TBLabsent", "Insert");
  AddTblShortCut(Form.get(), 'L', Keys({ssCtrl}), "EDcode", "Insert");
  AddTblShortCut(Form.get(), 'M', Keys({ssCtrl}), "TBLarticle", "Ouvrir");
  Edit->SetName("EDcode");
  struct {
    Word Key;
    TKwState State;
    bool Consumed;
  } cases[] = {
      {'N', dsEdit, true},       // Insert while edited: consumed, nothing inserted
      {VK_DOWN, dsEdit, false},  // Next only moves a browsing table; the key goes on
      {'K', dsBrowse, false},    // no such component
      {'L', dsBrowse, false},    // a component that is no table
      {'M', dsBrowse, false},    // an unknown command
      {'J', dsBrowse, false},    // no shortcut
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Key);
    Table->State = c.State;
    EXPECT_EQ(Press(c.Key, Keys({ssCtrl})), c.Consumed);
    EXPECT_EQ(Table->State, c.State);
  }
  Table->State = dsInactive;
  // A form of another name has none of these shortcuts.
  Form->SetName("FRMclient");
  Table->State = dsEdit;
  EXPECT_FALSE(Press('N', Keys({ssCtrl})));
  Table->State = dsInactive;
}

TEST_F(MainHookKeys, EditMenus) {
  auto saved = TdHook;
  TdHook = [](const std::string& Text) { return "<" + Text + ">"; };
  CreateEditPopups();
  TdHook = saved;
  ASSERT_TRUE(EditPopup && EmptyPopup && TempPopupItems);
  EXPECT_EQ(EmptyPopup->Items()->Count(), 0);
  std::vector<std::string> captions;
  for (int i = 0; i < EditPopup->Items()->Count(); ++i) {
    auto* item = dynamic_cast<TKwMenuItemEx*>(EditPopup->Items()->Items(i));
    ASSERT_TRUE(item);
    EXPECT_EQ(item->Tag(), 9999);
    EXPECT_EQ(static_cast<bool>(item->OnClick), !item->IsLine());
    captions.push_back(item->Caption());
  }
  EXPECT_EQ(captions, (std::vector<std::string>{"<Annuler>", "-", "<Couper>", "<Copier>", "<Coller>", "<Supprimer>",
                                                 "-", "<Sélectionner tout>"}));
  EXPECT_EQ(imCut, EditPopup->Items()->Items(2));
  EXPECT_EQ(imSelectAll, EditPopup->Items()->Items(7));
  // The items act on the control the menu popped up for.
  TEdit edit(nullptr);
  edit.SetText("abc");
  EditPopup->SetPopupComponent(&edit);
  imSelectAll->Click();
  imDelete->Click();
  EXPECT_EQ(edit.Text(), "");
  EditPopup->SetPopupComponent(nullptr);
  // A new item: no click for a line or a tag below 1.
  TComponent owner(nullptr);
  TKwMenuItemEx* line = NewPopupItem(&edit, &owner, "-", 5);
  TKwMenuItemEx* none = NewPopupItem(&edit, &owner, "Voir", 0);
  TKwMenuItemEx* item = NewPopupItem(&edit, &owner, "Voir", 7);
  EXPECT_FALSE(line->OnClick);
  EXPECT_FALSE(none->OnClick);
  EXPECT_EQ(item->FObject, &edit);
  KwFrmManager->ItemResult = -1;
  item->Click();
  EXPECT_EQ(KwFrmManager->ItemResult, 7);
}

TEST_F(MainHookKeys, F8OpensTheCalculator) {
  REQUIRE_FOCUS();
  EXPECT_TRUE(Press(VK_F8));
  TForm* calc = CalculatorForm();
  ASSERT_TRUE(calc);
  EXPECT_TRUE(calc->Visible());
  EXPECT_TRUE(Press(VK_F8));
  EXPECT_EQ(CalculatorForm(), calc);  // one window
  delete calc;
  EXPECT_EQ(CalculatorForm(), nullptr);
}

// LaunchDico on a scripted peer: the dictionary of the design session's
// socket, loaded once.
TEST(LaunchDico, OnceOnTheSessionsSocketWithoutItsPassword) {
  TFakeServer fake;
  TKwSession session(nullptr, fake.Client());
  FDesignSession = &session;
  LOGIN_PROJECT = "MVPROD";
  LOGIN_USER = "jdupont";
  LOGIN_PASSWORD = "secret";
  fake.Answer(KW_ERR_SERVER, [](TKwMessage& A) { A.WriteString("refusé"); });
  LaunchDico();
  ASSERT_TRUE(FLauncherDico);
  EXPECT_EQ(FLauncherDico->Socket(), fake.Client());
  EXPECT_EQ(FLauncherDico->User, "jdupont");
  EXPECT_EQ(FLauncherDico->Project, "MVPROD");
  EXPECT_EQ(FLauncherDico->Password, "");
  EXPECT_EQ(Dico, nullptr);  // the load failed
  const size_t sent = fake.Requests().size();
  EXPECT_EQ(fake.Requests().back().Code(), CS_DICOLIST);
  LaunchDico();  // no second try
  EXPECT_EQ(fake.Requests().size(), sent);
  delete FLauncherDico;  // the socket stays the session's
  FLauncherDico = nullptr;
  EXPECT_EQ(session.Client, fake.Client());

  fake.Answer(0, [](TKwMessage& A) { A.WriteInteger(0); });
  LaunchDico();
  EXPECT_EQ(Dico, FLauncherDico);
  delete FLauncherDico;
  FLauncherDico = nullptr;
  Dico = nullptr;
  FDesignSession = nullptr;
  LOGIN_PASSWORD.clear();
}

}  // namespace
