// The list box on a form shown offscreen, driven by simulated keys and
// mouse and a fake tick count: item flags, the index and top-row rules,
// keys, type-ahead, check boxes, auto-scroll and what paints where.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "KwControlTest.h"
#include "TavVcl/controls/KwListBox.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Streaming.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Threads.h"

namespace {

using controltest::FakeTicks;
using controltest::gTicks;

class KwListBoxTest : public KwControlTest {
protected:
  void SetUp() override {
    KwControlTest::SetUp();
    KwTickCount = FakeTicks;
    gTicks = 100000;
    List = new TKwListBox(Form.get());
    List->SetParent(Form.get());
    List->SetBounds(20, 20, 160, 97);
    List->OnChange = [this](TObject*) { ++Changes; };
    List->OnCheckChange = [this](TObject*) { ++CheckChanges; };
  }
  void TearDown() override {
    KwTickCount = GetTickCount;
    KwControlTest::TearDown();
  }
  void Fill(int Count) {
    List->Items()->BeginUpdate();
    for (int i = 0; i < Count; ++i) List->Items()->Add("Article " + std::to_string(i));
    List->Items()->EndUpdate();
  }
  void ShowFocused() {
    Form->Show();
    List->SetFocus();
    Changes = 0;
  }
  void Type(char32_t C) { SimulateKey(0, {}, C); }
  TKwListBox* List = nullptr;
  int Changes = 0;
  int CheckChanges = 0;
};

TEST_F(KwListBoxTest, ItemFlagsStayWithTheirLine) {
  TKwListBoxStrings* items = List->Items();
  TObject tag;
  items->Add("Charlie");
  items->AddObject("Alpha", &tag);
  items->Add("Bravo");
  items->SetChecked(1, true);
  items->SetSelected(2, true);
  items->SetStates(0, 7);  // two bits only
  EXPECT_EQ(items->GetStates(0), 3);
  items->SetStates(0, 2);
  EXPECT_EQ(items->GetStates(0), 2);
  EXPECT_EQ(items->Objects(1), &tag);
  EXPECT_FALSE(items->GetChecked(0));
  EXPECT_FALSE(items->GetSelected(1));

  items->Sort();  // Alpha, Bravo, Charlie
  EXPECT_EQ(items->Get(0), "Alpha");
  EXPECT_TRUE(items->GetChecked(0));
  EXPECT_EQ(items->Objects(0), &tag);
  EXPECT_TRUE(items->GetSelected(1));
  EXPECT_EQ(items->GetStates(2), 2);
  items->Exchange(0, 2);  // Charlie, Bravo, Alpha
  EXPECT_TRUE(items->GetChecked(2));
  EXPECT_EQ(items->GetStates(0), 2);
  items->Move(2, 0);  // Alpha, Charlie, Bravo
  EXPECT_EQ(items->Get(0), "Alpha");
  EXPECT_TRUE(items->GetChecked(0));
  EXPECT_TRUE(items->GetSelected(2));
  items->PutObject(1, &tag);
  EXPECT_EQ(items->Objects(1), &tag);
  EXPECT_FALSE(items->GetChecked(1));
  // A new line starts with no flags.
  items->Insert(1, "Delta");
  EXPECT_FALSE(items->GetChecked(1));
  EXPECT_EQ(items->Objects(1), nullptr);
  items->Delete(0);
  EXPECT_EQ(items->Get(0), "Delta");
  EXPECT_THROW(items->GetChecked(4), EStringListError);
  EXPECT_THROW(items->SetSelected(-1, true), EStringListError);

  // Assigned lines keep their objects, not their flags; a sorted list that
  // ignores a duplicate adds nothing.
  TKwListBoxStrings copy;
  copy.Assign(*items);
  EXPECT_EQ(copy.Objects(1), &tag);
  EXPECT_FALSE(copy.GetSelected(2));
  copy.SetSorted(true);
  copy.SetChecked(0, true);
  copy.Add("Bravo");
  EXPECT_EQ(copy.Count(), 3);
  copy.Clear();
  EXPECT_EQ(copy.Count(), 0);
  // A sorted line rewritten goes to its place with its flags.
  copy.Add("c=3");
  copy.Add("b=2");
  copy.SetChecked(0, true);
  copy.SetValue("b", "9");
  EXPECT_EQ(copy.Get(0), "b=9");
  EXPECT_TRUE(copy.GetChecked(0));
  EXPECT_FALSE(copy.GetChecked(1));
}

TEST_F(KwListBoxTest, ItemIndexIsClampedAndScrolledIntoView) {
  struct Case {
    int Count, Value, Index;
  } cases[] = {{3, -5, 0}, {3, 10, 2}, {3, -1, -1}, {3, 1, 1}, {0, 2, -1}, {0, -3, -1}};
  Form->Show();
  for (const Case& c : cases) {
    SCOPED_TRACE("count " + std::to_string(c.Count) + " value " + std::to_string(c.Value));
    List->Items()->Clear();
    List->SetItemIndex(-1);
    Fill(c.Count);
    List->SetItemIndex(c.Value);
    EXPECT_EQ(List->ItemIndex(), c.Index);
  }

  List->Items()->Clear();
  List->SetItemIndex(-1);
  Fill(20);
  const int rows = List->ClientHeight() / List->GetItemHeight();
  ASSERT_GT(rows, 2);
  ASSERT_LT(rows, 20);
  EXPECT_TRUE(List->VertScrollBar()->Visible());
  EXPECT_EQ(List->VertScrollBar()->Max(), 19);
  EXPECT_EQ(List->VertScrollBar()->Page(), rows);
  struct Top {
    int Index, TopIndex;
  } tops[] = {
      {rows - 1, 0},         // the last whole row
      {rows, 1},             // one further scrolls by one
      {15, 15 - rows + 1},   // shown on the last row
      {2, 2},                // above the view: on the first row
      {19, 20 - rows},       // the end
      {0, 0},
  };
  for (const Top& t : tops) {
    SCOPED_TRACE("index " + std::to_string(t.Index));
    Changes = 0;
    List->SetItemIndex(t.Index);
    EXPECT_EQ(List->TopIndex(), t.TopIndex);
    EXPECT_EQ(List->VertScrollBar()->Position(), t.TopIndex);
    EXPECT_EQ(Changes, 1);
  }
  List->SetItemIndex(0);
  EXPECT_EQ(Changes, 1) << "the same index again changes nothing";
  // The top row never leaves rows empty below the last item.
  List->SetTopIndex(30);
  EXPECT_EQ(List->TopIndex(), 20 - rows);
  List->SetTopIndex(-4);
  EXPECT_EQ(List->TopIndex(), 0);
  // The wheel scrolls three lines a notch; the bar moves the rows.
  SimulateMouseWheel(List, -120, 30, 30);
  EXPECT_EQ(List->TopIndex(), 3);
  List->VertScrollBar()->SetPosition(5);
  EXPECT_EQ(List->TopIndex(), 5);
  EXPECT_EQ(List->ItemIndex(), 0);
}

TEST_F(KwListBoxTest, KeysMoveTheSelection) {
  Fill(20);
  ShowFocused();
  const int rows = List->ClientHeight() / List->GetItemHeight();
  struct Case {
    int From;
    Word Key;
    int To;
  } cases[] = {
      {5, VK_DOWN, 6},  {5, VK_RIGHT, 6}, {5, VK_UP, 4},   {5, VK_LEFT, 4},   {0, VK_UP, 0},
      {19, VK_DOWN, 19}, {5, VK_HOME, 0}, {5, VK_END, 19}, {2, VK_PRIOR, 0},
      {15, VK_PRIOR, 15 - (rows - 1)},     {5, VK_NEXT, 5 + rows - 1},         {18, VK_NEXT, 19},
      {-1, VK_DOWN, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("from " + std::to_string(c.From) + " key " + std::to_string(c.Key));
    List->SetItemIndex(c.From);
    SimulateKey(c.Key);
    EXPECT_EQ(List->ItemIndex(), c.To);
  }
}

TEST_F(KwListBoxTest, TypeAheadWithinHalfASecond) {
  for (const char* s : {"Alpha", "Bravo", "Brown", "Charlie"}) List->Items()->Add(s);
  List->SetItemIndex(0);
  ShowFocused();
  Type(U'b');
  EXPECT_EQ(List->ItemIndex(), 1);
  gTicks += 200;
  Type(U'r');
  EXPECT_EQ(List->ItemIndex(), 1) << "Bravo starts with br";
  gTicks += 200;
  Type(U'o');
  EXPECT_EQ(List->ItemIndex(), 2);
  EXPECT_EQ(List->SearchText(), "BRO");
  // A repeated letter steps on; a pause over 500 ms starts a new search.
  gTicks += 600;
  Type(U'b');
  EXPECT_EQ(List->ItemIndex(), 1) << "from Brown on, round to Bravo";
  gTicks += 100;
  Type(U'b');
  EXPECT_EQ(List->ItemIndex(), 2);
  gTicks += 501;
  Type(U'c');
  EXPECT_EQ(List->ItemIndex(), 3);
  EXPECT_EQ(List->SearchText(), "C");
  // No match: the text is forgotten, the selection stays.
  gTicks += 100;
  Type(U'z');
  EXPECT_EQ(List->ItemIndex(), 3);
  EXPECT_EQ(List->SearchText(), "");
  // Backspace shortens the text; emptied, it selects the first item.
  Type(U'c');
  Type(8);
  EXPECT_EQ(List->ItemIndex(), 0);

  // An OnKeyPress handler takes the characters instead.
  std::vector<char32_t> seen;
  List->OnKeyPress = [&](TObject*, char32_t& Key) { seen.push_back(Key); };
  gTicks += 1000;
  Type(U'c');
  EXPECT_EQ(List->ItemIndex(), 0);
  EXPECT_EQ(seen, std::vector<char32_t>{U'c'});
}

TEST_F(KwListBoxTest, CheckMarksByKeysAndByTheMouse) {
  List->SetCheckedList(true);
  Fill(5);
  List->SetItemIndex(1);
  ShowFocused();
  EXPECT_GE(List->GetItemHeight(), CheckGlyphWidth() + 2);
  Type(U' ');
  EXPECT_TRUE(List->Checked(1));
  EXPECT_EQ(CheckChanges, 1);
  SimulateKey(VK_RETURN, {}, 13);
  EXPECT_FALSE(List->Checked(1));
  EXPECT_EQ(CheckChanges, 2);
  SimulateKey('A', {ssCtrl}, 1);
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(List->Checked(i)) << i;
  EXPECT_EQ(CheckChanges, 3) << "one change for the whole list";
  SimulateKey('Z', {ssCtrl}, 26);
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(List->Checked(i)) << i;
  EXPECT_EQ(CheckChanges, 4);

  // A box pressed and released over another one changes nothing; pressed
  // and released on itself, it toggles.
  const int h = List->GetItemHeight();
  CheckChanges = 0;
  SimulateMouseDown(List, mbLeft, 5, 3 * h + 4);
  EXPECT_TRUE(List->CheckPressed());
  EXPECT_EQ(List->CheckIndex(), 3);
  EXPECT_EQ(List->ItemIndex(), 3);
  SimulateMouseMove(List, 5, 4 * h + 4, {ssLeft});
  SimulateMouseUp(List, mbLeft, 5, 4 * h + 4);
  EXPECT_FALSE(List->Checked(3));
  EXPECT_FALSE(List->Checked(4));
  EXPECT_EQ(List->CheckIndex(), -1);
  SimulateClick(List, 5, 2 * h + 4);
  EXPECT_TRUE(List->Checked(2));
  EXPECT_EQ(CheckChanges, 1);
  // The selected item removed, nothing is selected: Space reaches no item.
  List->Items()->Add("Dernier");
  List->SetItemIndex(5);
  List->Items()->Delete(5);
  EXPECT_EQ(List->ItemIndex(), -1);
  Type(U' ');
  EXPECT_EQ(CheckChanges, 1);
  // The text beside the box selects without checking.
  SimulateClick(List, 80, 4 * h + 4);
  EXPECT_EQ(List->ItemIndex(), 4);
  EXPECT_FALSE(List->Checked(4));
}

TEST_F(KwListBoxTest, DraggingBelowTheListScrollsFasterTheFurtherOut) {
  Fill(30);
  ShowFocused();
  const int h = List->GetItemHeight(), ch = List->ClientHeight();
  SimulateMouseDown(List, mbLeft, 30, h + 2);
  EXPECT_TRUE(List->MouseSelecting());
  EXPECT_EQ(List->ItemIndex(), 1);
  EXPECT_EQ(List->Timer()->Interval(), 200);
  struct Case {
    int Y, Interval;
  } cases[] = {{ch + 10, 35}, {ch + 1, 170}, {ch + 20, 1}, {-5, 125}, {-20, 1}, {ch / 2, 200}};
  for (const Case& c : cases) {
    SCOPED_TRACE("y " + std::to_string(c.Y));
    SimulateMouseMove(List, 30, c.Y, {ssLeft});
    EXPECT_EQ(List->Timer()->Interval(), c.Interval);
    EXPECT_TRUE(List->Timer()->Enabled());
  }
  // Each tick with the cursor below moves one item and scrolls.
  SimulateMouseMove(List, 30, ch + 10, {ssLeft});
  const int before = List->ItemIndex();
  const int rows = ch / h;
  List->SetItemIndex(rows - 1);
  EXPECT_EQ(List->TopIndex(), 0);
  List->DoOnTimer();
  EXPECT_EQ(List->ItemIndex(), rows);
  EXPECT_EQ(List->TopIndex(), 1);
  List->DoOnTimer();
  EXPECT_EQ(List->TopIndex(), 2);
  EXPECT_NE(before, -1);
  SimulateMouseUp(List, mbLeft, 30, ch + 10);
  EXPECT_FALSE(List->MouseSelecting());
  EXPECT_FALSE(List->Timer()->Enabled());
}

TEST_F(KwListBoxTest, PaintsWholeRowsOnly) {
  const int h = List->GetItemHeight();
  // Room for three rows and a half; no bar.
  List->SetClientSize(160, 3 * h + h / 2);
  Form->Show();
  Application->ProcessMessages();
  TBitmap empty;
  PaintTo(List, empty);
  // The picture holds the frame: pixels of the client area at (X, Y) + O.
  const int o = List->NonClientMargins().Left;
  auto at = [&](TBitmap& B, int X, int Y) { return ColorToRGB(B.Canvas().Pixel(X + o, Y + o)); };
  EXPECT_EQ(at(empty, 100, h / 2), ColorToRGB(clHighlight)) << "an empty list: first row";
  EXPECT_EQ(at(empty, 100, h + 2), ColorToRGB(clWhite));

  Fill(6);
  List->SetItemIndex(1);
  Application->ProcessMessages();
  TBitmap shot;
  PaintTo(List, shot);
  // Beside the text, left of the bar that now shows.
  EXPECT_EQ(at(shot, 110, h + h / 2), ColorToRGB(clHighlight));
  EXPECT_EQ(at(shot, 110, h / 2), ColorToRGB(clWhite));
  // The partial last row stays blank: no text pixel in it.
  bool ink = false;
  for (int y = 3 * h; y < 3 * h + h / 2; ++y)
    for (int x = 0; x < 100; ++x) ink |= at(shot, x, y) != ColorToRGB(clWhite);
  EXPECT_FALSE(ink);
  bool text = false;
  for (int y = 2 * h; y < 3 * h; ++y)
    for (int x = 0; x < 100; ++x) text |= at(shot, x, y) != ColorToRGB(clWhite);
  EXPECT_TRUE(text);

  // An owner-drawn list hands each row with its state.
  std::vector<std::pair<int, TKwDrawState>> rows;
  List->SetCheckedList(true);
  List->SetChecked(2, true);
  List->OnDrawItem = [&](TWinControl*, TCanvas& C, int Index, const TRect& R, TKwDrawState State) {
    rows.emplace_back(Index, State);
    C.FillRect(R);
  };
  PaintTo(List, shot);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1].second, (TKwDrawState{idsFocused, idsUnchecked}));
  EXPECT_EQ(rows[2].second, (TKwDrawState{idsChecked}));
}

TEST_F(KwListBoxTest, FormDescriptionKeepsItemsAndChoice) {
  RegisterClasses({&TKwListBox::StaticClass()});
  List->SetName("LstDepots");
  List->SetCheckedList(true);
  for (const char* s : {"Lyon", "Nantes", "Évry"}) List->Items()->Add(s);
  List->SetItemIndex(2);
  const std::string text = WriteComponentToText(Form.get());
  std::unique_ptr<TForm> loaded(TForm::CreateNew(nullptr));
  ReadComponentFromText(loaded.get(), text);
  auto* list = dynamic_cast<TKwListBox*>(loaded->FindComponent("LstDepots"));
  ASSERT_NE(list, nullptr) << text;
  EXPECT_TRUE(list->CheckedList());
  ASSERT_EQ(list->Items()->Count(), 3) << text;
  EXPECT_EQ(list->Items()->Get(2), "Évry");
  EXPECT_EQ(list->ItemIndex(), 2);
  EXPECT_EQ(list->ControlCount(), 2) << "the bar strips are not described";
}

}  // namespace
