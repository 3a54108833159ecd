// The main-form hook on a form whose table reads the application server in
// this process: the calculator of a number edit, F5 and the table
// shortcuts that move or edit the table.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "SessionServer.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwHookMsg.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwMainHook.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/DialogHooks.h"
#include "platform/gui/Forms.h"

namespace {

// Sees the keys that the main hook left to the controls.
class TProbe : public TKwHookMsg {
public:
  TProbe() : TKwHookMsg(nullptr) {}
  bool ProcessMessage(TMsg& Msg) override {
    if (Msg.message == WM_KEYDOWN || Msg.message == WM_SYSKEYDOWN) Seen.push_back(static_cast<Word>(Msg.wParam));
    return false;
  }
  std::vector<Word> Seen;
};

TShiftState Ctrl() {
  TShiftState s;
  s.Include(ssCtrl);
  return s;
}

class MainHookOnServer : public sesstest::SessionServerTest {
protected:
  void SetUp() override {
    sesstest::SessionServerTest::SetUp();
    InitializeRtProcs();
    Exec("CREATE TABLE TBLart (ART_ID INT AUTO_INCREMENT PRIMARY KEY, ART_QTE INT, ART_NOTE CHAR(20))");
    Exec("INSERT INTO TBLart (ART_QTE, ART_NOTE) VALUES (5, 'a'), (6, 'b'), (7, 'c')");
    Application->OnMessage = nullptr;
    Probe.SetActive(true);
    RtInitialize({});  // the main hook asks first
    TDialogHooks hooks = DialogHooks();
    hooks.InputQuery = [this](const std::string& Caption, const std::string& Prompt, std::string& Value, bool) {
      Asked.push_back(Caption + "|" + Prompt + "|" + Value);
      Value = Typed;
      return Confirm;
    };
    hooks.MessageBox = [this](const TMessageBoxRequest& R) {
      Boxes.push_back(R.Text);
      return 0;
    };
    Saved = SetDialogHooks(hooks);
    Form.reset(TForm::CreateNew(nullptr));
    Form->SetName("FRMart");
    Form->SetBounds(40, 40, 320, 160);
    T = new TKwTable(Form.get());
    T->SetName("TBLart");
    ASSERT_EQ(T->OpenQuery("SELECT ART_ID, ART_QTE, ART_NOTE FROM TBLart ORDER BY ART_ID"), 0);
    Qte = Edit("EDTqte", "ART_QTE", 10);
    Note = Edit("EDTnote", "ART_NOTE", 40);
    Form->Show();
    Qte->Inner()->SetFocus();
    Focused = Screen->ActiveForm() == Form.get() && Form->ActiveControl() == Qte->Inner();
  }
  void TearDown() override {
    Form.reset();
    SetDialogHooks(Saved);
    MainHook->SetActive(false);
    Probe.SetActive(false);
    FinalizeRtProcs();
    sesstest::SessionServerTest::TearDown();
  }
  TKwDbEdit* Edit(const char* Name, const char* Column, int Top) {
    auto* e = new TKwDbEdit(Form.get());
    e->SetName(Name);
    e->SetParent(Form.get());
    e->SetBounds(100, Top, 120, 21);
    e->SetDataField(Column);
    e->SetDataSource(T);
    return e;
  }
  // A key down given to the focused control; true when the main hook consumed it.
  bool Press(Word Key, TShiftState Shift = {}) {
    const size_t before = Probe.Seen.size();
    SimulateKeyDown(Key, Shift);
    SimulateKeyUp(Key, Shift);
    return Probe.Seen.size() == before;
  }
  TProbe Probe;
  std::unique_ptr<TForm> Form;
  TKwTable* T = nullptr;
  TKwDbEdit *Qte = nullptr, *Note = nullptr;
  bool Focused = false;
  std::vector<std::string> Asked, Boxes;
  std::string Typed;
  bool Confirm = false;
  TDialogHooks Saved;
};

TEST_F(MainHookOnServer, EqualsOpensTheCalculatorInNumberEditsOnly) {
  if (!Focused) GTEST_SKIP() << "no focus on this display";
  const Word equals = 0xBB;
  // Cancelled: nothing changes and "=" is not typed.
  EXPECT_TRUE(Press(equals));
  ASSERT_EQ(Asked.size(), 1u);
  EXPECT_EQ(Asked[0], "Calcul|Expression :|5");
  EXPECT_EQ(Qte->Text(), "5");
  // Confirmed: the value of the expression.
  Typed = "6 * 7";
  Confirm = true;
  EXPECT_TRUE(Press(equals));
  EXPECT_EQ(Qte->Text(), "42");
  // In a text edit "=" is typed.
  Note->Inner()->SetFocus();
  EXPECT_FALSE(Press(equals));
  EXPECT_EQ(Asked.size(), 2u);
}

TEST_F(MainHookOnServer, ShortcutsAndRefreshMoveTheTable) {
  if (!Focused) GTEST_SKIP() << "no focus on this display";
  AddTblShortCut(Form.get(), VK_DOWN, Ctrl(), "TBLart", "Next");
  AddTblShortCut(Form.get(), 'N', Ctrl(), "TBLart", "Insert");
  AddTblShortCut(Form.get(), VK_END, Ctrl(), "TBLart", "Last");
  ASSERT_EQ(T->CurrentRow, 1);
  EXPECT_FALSE(Press(VK_DOWN, Ctrl()));  // moved, and the key still reaches the control
  EXPECT_EQ(T->CurrentRow, 2);
  EXPECT_FALSE(Press(VK_END, Ctrl()));
  EXPECT_EQ(T->CurrentRow, 3);
  // F5 reads the rows again.
  Exec("UPDATE TBLart SET ART_NOTE='changé' WHERE ART_QTE=7");
  EXPECT_TRUE(Press(VK_F5));
  EXPECT_EQ(Note->Text(), "changé");
  // Insert while the record is edited: consumed, nothing inserted.
  T->Edit();
  ASSERT_EQ(T->State, dsEdit);
  EXPECT_TRUE(Press('N', Ctrl()));
  EXPECT_EQ(T->State, dsEdit);
  EXPECT_FALSE(Press(VK_DOWN, Ctrl()));  // Next moves only a browsing table
  EXPECT_EQ(T->CurrentRow, 3);
  T->Cancel();
  EXPECT_TRUE(Press('N', Ctrl()));
  EXPECT_EQ(T->State, dsInsert);
  // F9 cancels the record being edited; F10 posts it.
  EXPECT_TRUE(Press(VK_F9));
  EXPECT_EQ(T->State, dsBrowse);
  T->Edit();
  Qte->SetText("99");
  EXPECT_TRUE(Press(VK_F10));
  EXPECT_EQ(T->State, dsBrowse);
  EXPECT_EQ(One("SELECT ART_QTE FROM TBLart WHERE ART_NOTE='changé'"), "99");
  // Shift+F10, the context menu's key, goes on to the control.
  T->Edit();
  TShiftState shift;
  shift.Include(ssShift);
  EXPECT_FALSE(Press(VK_F10, shift));
  EXPECT_EQ(T->State, dsEdit);
  T->Cancel();
  // Ctrl+Shift+F1 shows the main table's statement.
  TShiftState both = Ctrl();
  both.Include(ssShift);
  EXPECT_TRUE(Press(VK_F1, both));
  ASSERT_EQ(Boxes.size(), 1u);
  EXPECT_NE(T->SqlText.find("FROM TBLart"), std::string::npos);
  EXPECT_EQ(Boxes[0], T->SqlText);
}

}  // namespace
