// The combo box on a form shown offscreen, driven by simulated keys and
// mouse: MoveBy, the drop-down's size and place, what closes it, the text
// that follows the selection and how often OnChange fires.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "KwControlTest.h"
#include "TavVcl/controls/KwComboBox.h"
#include "TavVcl/controls/KwScrollBar.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Streaming.h"

namespace {

class KwComboBoxTest : public KwControlTest {
protected:
  void SetUp() override {
    KwControlTest::SetUp();
    Combo = new TKwComboBox(Form.get());
    Combo->SetParent(Form.get());
    Combo->SetBounds(100, 20, 150, 21);
    Combo->OnChange = [this](TObject*) { ++Changes; };
    Other = new TKwEdit(Form.get());
    Other->SetParent(Form.get());
    Other->SetBounds(100, 200, 150, 21);
    for (const char* s : {"A", "B", "C"}) Combo->Items()->Add(s);
    Form->Show();
    Combo->SetFocus();
    Changes = 0;
  }
  TKwComboBox* Combo = nullptr;
  TKwEdit* Other = nullptr;
  int Changes = 0;
};

TEST_F(KwComboBoxTest, ArrowsMoveFromTheItemOfTheText) {
  struct Step {
    std::string Text;  // set first unless empty
    Word Key;
    int Index;
    std::string After;
    int Changes;
  } steps[] = {
      {"B", VK_DOWN, 2, "C", 1},
      {"", VK_DOWN, 2, "C", 0},  // at the end: no change, no OnChange
      {"", VK_UP, 1, "B", 1},
      {"", VK_UP, 0, "A", 1},
      {"", VK_UP, 0, "A", 0},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE("text " + s.Text + " key " + std::to_string(s.Key));
    if (!s.Text.empty()) Combo->SetText(s.Text);
    Changes = 0;
    SimulateKey(s.Key);
    EXPECT_EQ(Combo->ItemIndex(), s.Index);
    EXPECT_EQ(Combo->Text(), s.After);
    EXPECT_EQ(Changes, s.Changes);
    EXPECT_FALSE(Combo->DroppedDown());
  }
  // A text that is no item starts from the selection.
  Combo->SetItemIndex(-1);
  Combo->SetText("X");
  Changes = 0;
  SimulateKey(VK_DOWN);
  EXPECT_EQ(Combo->ItemIndex(), 0);
  EXPECT_EQ(Combo->Text(), "A");
  EXPECT_EQ(Changes, 1);
  // Typing changes nothing in a pick list; an empty one ignores the arrows.
  SimulateText("zz");
  EXPECT_EQ(Combo->Text(), "A");
  Combo->Items()->Clear();
  Changes = 0;
  SimulateKey(VK_DOWN);
  EXPECT_EQ(Combo->ItemIndex(), -1);
  EXPECT_EQ(Changes, 0);
}

TEST_F(KwComboBoxTest, DropDownSizeAndPlace) {
  TKwListBox* list = Combo->List();
  const int ih = list->GetItemHeight();
  struct Case {
    int Items, Count, Rows, StoredCount;
  } cases[] = {{3, 8, 3, 8}, {3, 2, 2, 2}, {3, 0, 1, 1}, {0, 5, 5, 5}, {12, 8, 8, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE("items " + std::to_string(c.Items) + " count " + std::to_string(c.Count));
    Combo->Items()->Clear();
    for (int i = 0; i < c.Items; ++i) Combo->Items()->Add("Ligne " + std::to_string(i));
    Combo->SetDropDownCount(c.Count);
    Combo->DropDown();
    ASSERT_TRUE(Combo->DroppedDown());
    EXPECT_TRUE(list->Visible());
    EXPECT_TRUE(list->DroppedDown());
    EXPECT_EQ(list->Height(), ih * c.Rows + 4);
    EXPECT_EQ(Combo->DropDownCount(), c.StoredCount);
    Combo->CloseUp(false);
    EXPECT_FALSE(list->Visible());
  }
  // Below the combo box, as wide as it + 1, or ListWidth (never negative).
  Combo->DropDown();
  const TPoint corner = Form->ClientToScreen({Combo->Left(), Combo->Top() + Combo->Height()});
  EXPECT_EQ(list->Left(), corner.X);
  EXPECT_EQ(list->Top(), corner.Y);
  EXPECT_EQ(list->Width(), 151);
  Combo->CloseUp(false);
  Combo->SetListWidth(-5);
  EXPECT_EQ(Combo->ListWidth(), 0);
  Combo->SetListWidth(220);
  Combo->DropDown();
  EXPECT_EQ(list->Width(), 220);
  Combo->CloseUp(false);
  Combo->SetListWidth(0);
  // Near the bottom of the screen the list opens above the combo box.
  Form->SetTop(Screen->Height() - 80);
  Combo->DropDown();
  const TPoint top = Form->ClientToScreen({Combo->Left(), Combo->Top()});
  EXPECT_EQ(list->Top() + list->Height(), top.Y);
  Combo->CloseUp(false);
  // The focus never leaves the combo box.
  EXPECT_TRUE(Combo->Focused());
  // The floating list is flat, also after a change of theme.
  EXPECT_FALSE(list->Ctl3D());
  KwThemeManager->SetCurrentTheme(wtWinXp);
  KwThemeManager->SetCurrentTheme(wtWin32);
  EXPECT_TRUE(list->Ctl3D());
  Combo->DropDown();
  EXPECT_FALSE(list->Ctl3D());
  EXPECT_EQ(list->BorderWidth(), 1);
  Combo->CloseUp(false);
}

TEST_F(KwComboBoxTest, ClosingAcceptsOnlyAMovedSelection) {
  Combo->SetText("B");
  // Alt+Down opens on the item of the text; Enter without a move: no change.
  SimulateKey(VK_DOWN, {ssAlt});
  ASSERT_TRUE(Combo->DroppedDown());
  EXPECT_EQ(Combo->List()->ItemIndex(), 1);
  EXPECT_EQ(Combo->DropIndex(), 1);
  SimulateKey(VK_RETURN, {}, 13);
  EXPECT_FALSE(Combo->DroppedDown());
  EXPECT_EQ(Changes, 0);
  // The keys go to the open list; Escape drops the move.
  SimulateKey(VK_F4);
  ASSERT_TRUE(Combo->DroppedDown());
  SimulateKey(VK_DOWN);
  EXPECT_EQ(Combo->List()->ItemIndex(), 2);
  EXPECT_EQ(Combo->Text(), "B");
  SimulateKey(VK_ESCAPE, {}, 27);
  EXPECT_FALSE(Combo->DroppedDown());
  EXPECT_EQ(Changes, 0);
  EXPECT_EQ(Combo->Text(), "B");
  // Moved, then Enter: the text follows, one OnChange.
  SimulateKey(VK_F4);
  SimulateKey(VK_DOWN);
  SimulateKey(VK_RETURN, {}, 13);
  EXPECT_EQ(Combo->Text(), "C");
  EXPECT_EQ(Changes, 1);
  // F4 and Alt+Up close without accepting; type-ahead runs in the list.
  SimulateKey(VK_F4);
  SimulateKey(0, {}, U'a');
  EXPECT_EQ(Combo->List()->ItemIndex(), 0);
  SimulateKey(VK_UP, {ssAlt});
  EXPECT_FALSE(Combo->DroppedDown());
  EXPECT_EQ(Combo->Text(), "C");
  EXPECT_EQ(Changes, 1);
}

TEST_F(KwComboBoxTest, TheMouseOpensPicksAndClosesElsewhere) {
  TKwListBox* list = Combo->List();
  // A click on the text part or the button opens; a second click closes.
  SimulateClick(Combo->Inner(), 10, 5);
  ASSERT_TRUE(Combo->DroppedDown());
  SimulateClick(Combo->Button(), 5, 5);
  EXPECT_FALSE(Combo->DroppedDown());
  SimulateClick(Combo->Button(), 5, 5);
  ASSERT_TRUE(Combo->DroppedDown());
  // A click in the list picks the item and closes; the focus stays.
  const int ih = list->GetItemHeight();
  SimulateClick(list, 20, 2 * ih + ih / 2);
  EXPECT_FALSE(Combo->DroppedDown());
  EXPECT_EQ(Combo->Text(), "C");
  EXPECT_EQ(Changes, 1);
  EXPECT_TRUE(Combo->Focused());
  // A click anywhere else in the form closes it without a change.
  SimulateKey(VK_F4);
  ASSERT_TRUE(Combo->DroppedDown());
  SimulateClick(Form.get(), 20, 150);
  EXPECT_FALSE(Combo->DroppedDown());
  SimulateKey(VK_F4);
  SimulateClick(Other->Inner(), 5, 5);
  EXPECT_FALSE(Combo->DroppedDown());
  EXPECT_EQ(Changes, 1);
  EXPECT_EQ(Combo->Text(), "C");
  // The list's own bar scrolls it and leaves it open, the focus where it was.
  for (int i = 0; i < 12; ++i) Combo->Items()->Add("Ligne " + std::to_string(i));
  EXPECT_TRUE(Other->Focused());
  Combo->DropDown();
  EXPECT_TRUE(Combo->Focused());
  ASSERT_TRUE(list->VertScrollBar()->Visible());
  TKwScrollBar* bar = list->VertScrollBar()->Bar();
  SimulateClick(bar, 5, bar->Height() - 5);
  EXPECT_TRUE(Combo->DroppedDown());
  EXPECT_EQ(list->TopIndex(), 1);
  EXPECT_TRUE(Combo->Focused());
  // Leaving the combo box by Tab closes it.
  SimulateKey(VK_TAB);
  EXPECT_FALSE(Combo->DroppedDown());
  EXPECT_FALSE(list->Visible());
  EXPECT_EQ(Changes, 1);
}

TEST_F(KwComboBoxTest, ItemChangesReapplyTheTextSilently) {
  Combo->SetItemIndex(1);
  EXPECT_EQ(Combo->Text(), "B");
  EXPECT_EQ(Changes, 1);
  Combo->Items()->Put(1, "Bis");
  EXPECT_EQ(Combo->Text(), "Bis");
  Combo->Items()->Add("D");
  EXPECT_EQ(Combo->Text(), "Bis");
  EXPECT_EQ(Changes, 1);
  // MultiSelect: the marks are the choice, the text stays.
  Combo->SetMultiSelect(true);
  EXPECT_TRUE(Combo->List()->CheckedList());
  Combo->SetChecked(0, true);
  EXPECT_TRUE(Combo->Checked(0));
  EXPECT_EQ(Changes, 2);
  EXPECT_EQ(Combo->Text(), "Bis");
}

TEST_F(KwComboBoxTest, OwnerDrawnItemsInTheListAndTheEdit) {
  std::vector<std::pair<int, TKwDrawState>> calls;
  Combo->SetOnDrawItem([&](TWinControl* C, TCanvas& Canvas, int Index, const TRect& R, TKwDrawState State) {
    EXPECT_EQ(C == Combo, State.Contains(idsEditPart));
    calls.emplace_back(Index, State);
    Canvas.FillRect(R);
  });
  TBitmap shot;
  PaintTo(Combo, shot);
  EXPECT_TRUE(calls.empty()) << "nothing selected: the edit paints its text";
  Combo->SetItemIndex(2);
  PaintTo(Combo, shot);
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back().first, 2);
  EXPECT_EQ(calls.back().second, (TKwDrawState{idsFocused, idsSelected, idsEditPart}));
  calls.clear();
  Combo->DropDown();
  PaintTo(Combo->List(), shot);
  EXPECT_EQ(calls.size(), 3u);
  Combo->CloseUp(false);
}

TEST_F(KwComboBoxTest, FormDescriptionKeepsItemsAndSettings) {
  RegisterClasses({&TKwComboBox::StaticClass()});
  std::unique_ptr<TForm> form(TForm::CreateNew(nullptr));
  auto* c = new TKwComboBox(form.get());
  c->SetParent(form.get());
  c->SetName("CbxUnite");
  for (const char* s : {"Pièce", "Mètre", "Kilogramme"}) c->Items()->Add(s);
  c->SetDropDownCount(4);
  c->SetListWidth(200);
  c->SetMultiSelect(true);
  c->SetItemIndex(1);
  const std::string text = WriteComponentToText(form.get());
  std::unique_ptr<TForm> loaded(TForm::CreateNew(nullptr));
  ReadComponentFromText(loaded.get(), text);
  auto* combo = dynamic_cast<TKwComboBox*>(loaded->FindComponent("CbxUnite"));
  ASSERT_NE(combo, nullptr) << text;
  ASSERT_EQ(combo->Items()->Count(), 3) << text;
  EXPECT_EQ(combo->Items()->Get(0), "Pièce");
  EXPECT_EQ(combo->ItemIndex(), 1) << text;
  EXPECT_EQ(combo->DropDownCount(), 4);
  EXPECT_EQ(combo->ListWidth(), 200);
  EXPECT_TRUE(combo->MultiSelect());
}

}  // namespace
