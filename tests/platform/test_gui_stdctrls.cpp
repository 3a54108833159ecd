// Standard controls taking input as a user gives it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlatformGui.h"
#include "platform/gui/Buttons.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/Streaming.h"

namespace {

// A shown window holding the controls of one test.
using platformtest::Window;

void Ctrl(char letter) { SimulateKey(static_cast<Word>(letter), {ssCtrl}, static_cast<char32_t>(letter - 'A' + 1)); }
void Backspace() { SimulateKey(VK_BACK, {}, 8); }

TEST(StdCtrls, CheckBoxStepsOnClicksAndReports) {
  Application->Initialize();
  TWinControl form(nullptr);
  form.SetBounds(0, 0, 200, 100);
  auto* box = new TCheckBox(&form);
  box->SetParent(&form);
  box->SetBounds(10, 10, 100, 20);
  box->SetCaption("&Actif");
  int clicks = 0;
  box->OnClick = [&](TObject*) { ++clicks; };
  form.Show();
  SimulateClick(box, 3, 3);
  EXPECT_TRUE(box->Checked());
  SimulateKey(VK_SPACE, {}, U' ');
  EXPECT_FALSE(box->Checked());
  box->SetAllowGrayed(true);
  SimulateClick(box, 3, 3);
  EXPECT_EQ(box->State(), cbGrayed);
  box->SetChecked(true);
  EXPECT_EQ(clicks, 4);
  box->SetChecked(true);
  EXPECT_EQ(clicks, 4);
}


// The dotted focus mark around the caption shows with the focus only, and
// goes when the focus leaves.
TEST(StdCtrls, FocusedCheckBoxAndRadioButtonShowTheirFocusMark) {
  Window w;
  TWinControl* marks[] = {w.Add<TCheckBox>(10, 10, 120, 20), w.Add<TRadioButton>(10, 40, 120, 20)};
  auto* other = w.Add<TCheckBox>(10, 70, 120, 20);
  w.Show();
  // Dark pixels on the column just left of the caption (the mark's edge).
  auto inked = [&](TWinControl* c) {
    TBitmap shot;
    PaintTo(&w.form, shot);
    int n = 0;
    for (int y = c->Top(); y < c->Top() + c->Height(); ++y)
      if (ColorToRGB(shot.Canvas().Pixel(c->Left() + 16, y)) == 0) ++n;
    return n;
  };
  for (TWinControl* c : marks) {
    c->SetCaption("&Actif");
    SCOPED_TRACE(c->ClassName());
    EXPECT_EQ(inked(c), 0);
    c->SetFocus();
    EXPECT_GE(inked(c), 4);
    other->SetFocus();
    EXPECT_EQ(inked(c), 0);
  }
}
}  // namespace

namespace {

TEST(StdCtrls, EditTypingAndSelectionKeys) {
  Window w;
  auto* edit = w.Add<TEdit>(10, 10, 150, 21);
  std::vector<std::string> changes;
  edit->OnChange = [&](TObject*) { changes.push_back(edit->Text()); };
  w.Show();
  edit->SetFocus();
  SimulateText("abcd");
  EXPECT_EQ(edit->Text(), "abcd");
  EXPECT_EQ(changes.size(), 4u);
  EXPECT_TRUE(edit->Modified());
  SimulateKey(VK_LEFT, {ssShift});
  SimulateKey(VK_LEFT, {ssShift});
  EXPECT_EQ(edit->SelStart(), 2);
  EXPECT_EQ(edit->SelText(), "cd");
  SimulateText("X");  // replaces the selection
  EXPECT_EQ(edit->Text(), "abX");
  SimulateKey(VK_HOME);
  SimulateKey(VK_DELETE);
  EXPECT_EQ(edit->Text(), "bX");
  SimulateKey(VK_END);
  Backspace();
  EXPECT_EQ(edit->Text(), "b");
  SimulateText("é€");  // characters, not bytes
  EXPECT_EQ(edit->Text(), "bé€");
  EXPECT_EQ(edit->SelStart(), 3);
  SimulateKey(VK_LEFT, {ssCtrl});
  EXPECT_EQ(edit->SelStart(), 0);

  // Text set in code: OnChange, caret at the start, not modified.
  changes.clear();
  edit->SetText("neuf");
  EXPECT_EQ(changes, (std::vector<std::string>{"neuf"}));
  EXPECT_FALSE(edit->Modified());
  EXPECT_EQ(edit->SelStart(), 0);

  // The selection messages.
  edit->Perform(EM_SETSEL, 1, 3);
  uint32_t a = 0, b = 0;
  intptr_t r = edit->Perform(EM_GETSEL, reinterpret_cast<intptr_t>(&a), reinterpret_cast<intptr_t>(&b));
  EXPECT_EQ(a, 1u);
  EXPECT_EQ(b, 3u);
  EXPECT_EQ(r, 1 | (3 << 16));
  EXPECT_EQ(edit->SelText(), "eu");
  edit->Perform(EM_SETSEL, 0, -1);
  EXPECT_EQ(edit->SelText(), "neuf");
}

TEST(StdCtrls, EditRulesOnInput) {
  Window w;
  auto* edit = w.Add<TEdit>(10, 10, 150, 21);
  w.Show();
  edit->SetFocus();
  struct Case {
    const char* name;
    std::function<void()> setup;
    const char* typed;
    const char* expected;
  } cases[] = {
      {"upper case", [&] { edit->SetCharCase(ecUpperCase); }, "aBé", "ABÉ"},
      {"lower case", [&] { edit->SetCharCase(ecLowerCase); }, "AbÉ", "abé"},
      {"max length", [&] { edit->SetMaxLength(3); }, "abcdef", "abc"},
      {"read only", [&] { edit->SetReadOnly(true); }, "abc", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    edit->SetCharCase(ecNormal);
    edit->SetMaxLength(0);
    edit->SetReadOnly(false);
    edit->SetText("");
    c.setup();
    SimulateText(c.typed);
    EXPECT_EQ(edit->Text(), c.expected);
  }
  // Upper case converts the text there already; max length does not cut it.
  edit->SetReadOnly(false);
  edit->SetMaxLength(0);
  edit->SetCharCase(ecNormal);
  edit->SetText("mixte");
  edit->SetCharCase(ecUpperCase);
  EXPECT_EQ(edit->Text(), "MIXTE");
  edit->SetMaxLength(2);
  EXPECT_EQ(edit->Text(), "MIXTE");
  // A paste is cut to the room left.
  edit->SetCharCase(ecNormal);
  edit->SetMaxLength(7);
  SetClipboardText("1234");
  edit->SetSelStart(5);
  Ctrl('V');
  EXPECT_EQ(edit->Text(), "MIXTE12");
}

TEST(StdCtrls, EditClipboardAndPassword) {
  Window w;
  auto* edit = w.Add<TEdit>(10, 10, 150, 21);
  w.Show();
  edit->SetFocus();
  edit->SetText("bonjour monde");
  edit->Perform(EM_SETSEL, 0, 7);
  Ctrl('C');
  EXPECT_EQ(GetClipboardText(), "bonjour");
  Ctrl('X');
  EXPECT_EQ(edit->Text(), " monde");
  SimulateKey(VK_END);
  Ctrl('V');
  EXPECT_EQ(edit->Text(), " mondebonjour");
  // Only the first line of a pasted text goes into a single-line edit.
  SetClipboardText("ligne1\r\nligne2");
  Ctrl('A');
  Ctrl('V');
  EXPECT_EQ(edit->Text(), "ligne1");

  // A masked text is never copied out.
  edit->SetPasswordChar(U'*');
  edit->SetText("secret");
  SetClipboardText("avant");
  edit->SelectAll();
  Ctrl('C');
  Ctrl('X');
  EXPECT_EQ(GetClipboardText(), "avant");
  EXPECT_EQ(edit->Text(), "secret");
}

TEST(StdCtrls, EditMouseAndFocus) {
  Window w;
  auto* first = w.Add<TEdit>(10, 10, 150, 21);
  auto* edit = w.Add<TEdit>(10, 40, 150, 21);
  w.Show();
  edit->SetText("un deux trois");
  first->SetFocus();
  SimulateKey(VK_TAB);  // the keyboard selects the whole text
  ASSERT_TRUE(edit->Focused());
  EXPECT_EQ(edit->SelText(), "un deux trois");
  first->SetFocus();
  SimulateClick(edit, 2, 5);  // a click puts the caret where it is
  EXPECT_EQ(edit->SelLength(), 0);
  EXPECT_EQ(edit->SelStart(), 0);
  int x = edit->ClientWidth() - 3;
  SimulateClick(edit, x, 5);
  EXPECT_EQ(edit->SelStart(), 13);
  SimulateClick(edit, 2, 5, mbLeft, {ssShift});
  EXPECT_EQ(edit->SelLength(), 13);
  int mid = 0;
  while (mid < x && edit->PositionAt(mid, 5) < 4) ++mid;  // inside "deux"
  SimulateDblClick(edit, mid, 5);
  EXPECT_EQ(edit->SelText(), "deux");
  // A third press there selects the whole text; typing replaces it.
  SimulateClick(edit, mid, 5);
  EXPECT_EQ(edit->SelText(), "un deux trois");
  SimulateText("x");
  EXPECT_EQ(edit->Text(), "x");
  edit->SetText("un deux trois");
  // A third press elsewhere is a click.
  SimulateDblClick(edit, mid, 5);
  SimulateClick(edit, 2, 5);
  EXPECT_EQ(edit->SelLength(), 0);
  // Drag selection.
  SimulateMouseDown(edit, mbLeft, 2, 5);
  SimulateMouseMove(edit, x, 5, {ssLeft});
  SimulateMouseUp(edit, mbLeft, x, 5);
  EXPECT_EQ(edit->SelLength(), 13);
}

// Own painting over the edit's: the inherited painting, then a mark.
class TMarkedEdit : public TEdit {
public:
  using TEdit::TEdit;
  bool Mark = false;
  void PaintWindow(TCanvas& Canvas) override {
    TEdit::PaintWindow(Canvas);
    if (!Mark) return;
    Canvas.SetBrushColor(clRed);
    Canvas.FillRect(Rect(0, 0, 5, 5));
  }
};

TEST(StdCtrls, EditPaintsTextSelectionAndOwnPainting) {
  Window w;
  auto* edit = w.Add<TMarkedEdit>(10, 10, 150, 21);
  w.Show();
  edit->SetText("WWWW");
  auto countDark = [&](TBitmap& b) {
    int dark = 0;
    for (int y = 0; y < b.Height(); ++y)
      for (int x = 0; x < b.Width(); ++x) {
        TColor c = b.Canvas().Pixel(x, y);
        if (GetRValue(c) < 0x40 && GetGValue(c) < 0x40 && GetBValue(c) < 0x40) ++dark;
      }
    return dark;
  };
  TBitmap plain;
  PaintTo(edit, plain);
  EXPECT_GT(countDark(plain), 10);  // the text
  edit->SetPasswordChar(U'.');
  TBitmap masked;
  PaintTo(edit, masked);
  EXPECT_LT(countDark(masked), countDark(plain));
  edit->Mark = true;
  TBitmap marked;
  PaintTo(edit, marked);
  TWinControl::TMargins m = edit->NonClientMargins();
  EXPECT_EQ(marked.Canvas().Pixel(m.Left + 1, m.Top + 1), clRed);
}

TEST(StdCtrls, MemoLinesAndMultiLineKeys) {
  Window w;
  auto* memo = w.Add<TMemo>(10, 10, 200, 100);
  int changes = 0;
  memo->OnChange = [&](TObject*) { ++changes; };
  w.Show();
  memo->Lines().Add("un");
  memo->Lines().Add("deux");
  EXPECT_EQ(memo->Text(), "un\r\ndeux\r\n");
  EXPECT_EQ(memo->Lines().Count(), 2);
  EXPECT_EQ(changes, 2);
  memo->SetFocus();
  memo->SetSelStart(2);  // end of "un"
  SimulateKey(VK_RETURN, {}, 13);
  SimulateText("bis");
  EXPECT_EQ(memo->Lines().Count(), 3);
  EXPECT_EQ(memo->Lines()[1], "bis");
  SimulateKey(VK_DOWN);
  EXPECT_EQ(memo->CaretPosition().Y, 2);
  SimulateKey(VK_HOME);
  Backspace();  // joins "bis" and "deux": a CR LF goes as one character
  EXPECT_EQ(memo->Lines()[1], "bisdeux");
  memo->Lines().Delete(0);
  EXPECT_EQ(memo->Text(), "bisdeux\r\n");
  memo->Lines().SetText("a\nb\rc");
  EXPECT_EQ(memo->Text(), "a\r\nb\r\nc");
  EXPECT_THROW(memo->Lines().Get(5), EStringListError);
  // A triple click selects the line under it.
  memo->SetText("un deux\r\ntrois");
  SimulateDblClick(memo, 3, 5);
  SimulateClick(memo, 3, 5);
  EXPECT_EQ(memo->SelText(), "un deux");
  // Enter goes to the form when the memo does not want returns.
  memo->SetWantReturns(false);
  memo->SetText("x");
  memo->SetSelStart(1);
  SimulateKey(VK_RETURN, {}, 13);
  EXPECT_EQ(memo->Text(), "x");
}

TEST(StdCtrls, RadioButtonsOfAParentAreExclusive) {
  Window w;
  auto* a = w.Add<TRadioButton>(10, 10, 100, 17);
  auto* b = w.Add<TRadioButton>(10, 30, 100, 17);
  auto* panel = w.Add<TWinControl>(200, 10, 150, 100);
  auto* other = new TRadioButton(&w.form);
  other->SetParent(panel);
  other->SetBounds(5, 5, 100, 17);
  int clicksA = 0, clicksB = 0;
  a->OnClick = [&](TObject*) { ++clicksA; };
  b->OnClick = [&](TObject*) { ++clicksB; };
  w.Show();
  other->SetChecked(true);
  SimulateClick(a, 3, 3);
  EXPECT_TRUE(a->Checked());
  SimulateClick(b, 3, 3);
  EXPECT_TRUE(b->Checked());
  EXPECT_FALSE(a->Checked());
  EXPECT_TRUE(other->Checked());  // another parent, another group
  SimulateClick(b, 3, 3);         // a click never unchecks
  EXPECT_TRUE(b->Checked());
  EXPECT_EQ(clicksA, 1);
  EXPECT_EQ(clicksB, 1);
  EXPECT_TRUE(b->TabStop());
  EXPECT_FALSE(a->TabStop());
}

TEST(StdCtrls, ListBoxSelection) {
  Window w;
  auto* box = w.Add<TListBox>(10, 10, 150, 120);
  for (const char* s : {"Alpha", "Beta", "Gamma", "Bravo"}) box->Items().Add(s);
  int clicks = 0;
  box->OnClick = [&](TObject*) { ++clicks; };
  w.Show();
  int h = box->ItemHeight();
  SimulateClick(box, 5, h + 2);
  EXPECT_EQ(box->ItemIndex(), 1);
  EXPECT_EQ(clicks, 1);
  SimulateClick(box, 5, h + 2);  // same item: no change reported
  EXPECT_EQ(clicks, 1);
  SimulateKey(VK_DOWN);
  EXPECT_EQ(box->ItemIndex(), 2);
  SimulateKey('B', {}, U'b');  // next item starting with "b" after the current
  EXPECT_EQ(box->ItemIndex(), 3);
  SimulateKey(VK_HOME);
  EXPECT_EQ(box->ItemIndex(), 0);
  EXPECT_EQ(clicks, 4);
  EXPECT_EQ(box->ItemAtPos({5, 10 * h}, true), -1);
  box->SetItemIndex(3);  // in code: no click
  EXPECT_EQ(clicks, 4);
  box->Items().Delete(3);
  EXPECT_EQ(box->ItemIndex(), -1);
  box->Items().Clear();
  SimulateKey(VK_DOWN);
  EXPECT_EQ(box->ItemIndex(), -1);

  // Extended multiple selection.
  for (const char* s : {"a", "b", "c", "d", "e"}) box->Items().Add(s);
  box->SetMultiSelect(true);
  SimulateClick(box, 5, 1 * h + 2);
  SimulateClick(box, 5, 3 * h + 2, mbLeft, {ssShift});
  EXPECT_EQ(box->SelCount(), 3);
  SimulateClick(box, 5, 2 * h + 2, mbLeft, {ssCtrl});
  EXPECT_FALSE(box->Selected(2));
  EXPECT_TRUE(box->Selected(3));
  EXPECT_EQ(box->SelCount(), 2);
  EXPECT_THROW(box->Selected(9), EListError);
}

TEST(StdCtrls, DropDownListComboChoosesItems) {
  Window w;
  auto* combo = w.Add<TComboBox>(10, 10, 150, 21);
  combo->SetStyle(csDropDownList);
  for (const char* s : {"6", "9", "12", "15"}) combo->Items().Add(s);
  std::vector<std::string> changes;
  int selects = 0;
  combo->OnChange = [&](TObject*) { changes.push_back(combo->Text()); };
  combo->OnSelect = [&](TObject*) { ++selects; };
  w.Show();
  combo->SetItemIndex(1);  // in code: silent
  combo->SetText("15");
  EXPECT_EQ(combo->ItemIndex(), 3);
  combo->SetText("hors liste");  // not an item: no choice
  EXPECT_EQ(combo->ItemIndex(), -1);
  EXPECT_EQ(combo->Text(), "");
  EXPECT_TRUE(changes.empty());
  combo->SetItemIndex(1);
  combo->SetFocus();
  SimulateKey(VK_DOWN);
  EXPECT_EQ(combo->Text(), "12");
  SimulateText("1");  // typing picks the next item starting with it
  EXPECT_EQ(combo->Text(), "15");
  SimulateText("x");  // nothing starts with it
  EXPECT_EQ(combo->Text(), "15");
  EXPECT_EQ(changes, (std::vector<std::string>{"12", "15"}));
  EXPECT_EQ(selects, 2);

  // The list: F4 opens it on the current item, Up moves, Enter takes.
  SimulateKey(VK_F4);
  ASSERT_TRUE(combo->DroppedDown());
  EXPECT_EQ(combo->DropDownList()->ItemIndex(), 3);
  SimulateKey(VK_UP);
  EXPECT_EQ(combo->Text(), "15");  // not taken before Enter
  SimulateKey(VK_RETURN);
  EXPECT_FALSE(combo->DroppedDown());
  EXPECT_EQ(combo->Text(), "12");
  // Escape closes without taking.
  SimulateKey(VK_DOWN, {ssAlt});
  SimulateKey(VK_HOME);
  SimulateKey(VK_ESCAPE);
  EXPECT_FALSE(combo->DroppedDown());
  EXPECT_EQ(combo->Text(), "12");
  // A click on the box opens the list, a click on an item takes it.
  SimulateClick(combo, 5, 5);
  ASSERT_TRUE(combo->DroppedDown());
  TCustomListBox* list = combo->DropDownList();
  SimulateClick(list, 5, list->ItemHeight() / 2);
  EXPECT_FALSE(combo->DroppedDown());
  EXPECT_EQ(combo->Text(), "6");
  EXPECT_EQ(changes.back(), "6");
  EXPECT_EQ(selects, 4);
  // A click on the box while the list is open closes it.
  SimulateClick(combo, 5, 5);
  ASSERT_TRUE(combo->DroppedDown());
  SimulateClick(combo, 5, 5);
  EXPECT_FALSE(combo->DroppedDown());
  // Items removed under the choice.
  combo->Items().Clear();
  EXPECT_EQ(combo->ItemIndex(), -1);
  EXPECT_EQ(combo->Text(), "");
}

// An owner-drawn combo: a list-only box whose box and open list draw
// their lines through OnDrawItem, at ItemHeight.
TEST(StdCtrls, OwnerDrawnComboDrawsTheBoxAndTheListThroughItsHandler) {
  Window w;
  auto* combo = w.Add<TComboBox>(10, 10, 150, 24);
  combo->SetStyle(csOwnerDrawFixed);
  combo->SetItemHeight(18);
  for (const char* s : {"A", "B", "C"}) combo->Items().Add(s);
  std::vector<std::pair<int, bool>> drawn;  // index, selected
  combo->OnDrawItem = [&](TCanvas& Canvas, int Index, const TRect& Rect, TOwnerDrawState State) {
    drawn.emplace_back(Index, State.Contains(odSelected));
    Canvas.SetBrushColor(clRed);
    Canvas.FillRect(TRect{Rect.Left, Rect.Top, Rect.Left + 4, Rect.Bottom});
  };
  w.Show();
  combo->SetText("hors liste");  // list-only: not an item, no choice
  EXPECT_EQ(combo->ItemIndex(), -1);
  combo->SetItemIndex(1);
  TBitmap shot;
  PaintTo(&w.form, shot);
  ASSERT_FALSE(drawn.empty());
  EXPECT_EQ(drawn.back().first, 1);
  EXPECT_EQ(ColorToRGB(shot.Canvas().Pixel(combo->Left() + 4, combo->Top() + 12)), ColorToRGB(clRed));
  combo->SetFocus();
  SimulateKey(VK_DOWN);
  EXPECT_EQ(combo->Text(), "C");
  SimulateKey(VK_F4);
  ASSERT_TRUE(combo->DroppedDown());
  TCustomListBox* list = combo->DropDownList();
  EXPECT_EQ(list->Style(), lbOwnerDrawFixed);
  EXPECT_EQ(list->ItemHeight(), 18);
  drawn.clear();
  TBitmap lines;
  PaintTo(list, lines);
  EXPECT_EQ(drawn, (std::vector<std::pair<int, bool>>{{0, false}, {1, false}, {2, true}}));
  SimulateClick(list, 10, 18 + 9);
  EXPECT_FALSE(combo->DroppedDown());
  EXPECT_EQ(combo->ItemIndex(), 1);
  // Back to a plain style: the list draws its own lines again.
  combo->SetStyle(csDropDownList);
  SimulateKey(VK_F4);
  ASSERT_TRUE(combo->DroppedDown());
  EXPECT_EQ(combo->DropDownList()->Style(), lbStandard);
  SimulateKey(VK_ESCAPE);
}

TEST(StdCtrls, EditableComboTakesTypingAndItems) {
  Window w;
  auto* combo = w.Add<TComboBox>(10, 10, 150, 21);
  for (const char* s : {"Arial", "Tahoma"}) combo->Items().Add(s);
  int changes = 0;
  combo->OnChange = [&](TObject*) { ++changes; };
  w.Show();
  combo->SetFocus();
  SimulateText("Taho");
  EXPECT_EQ(combo->ItemIndex(), -1);
  SimulateText("ma");
  EXPECT_EQ(combo->ItemIndex(), 1);  // the text names an item
  EXPECT_EQ(changes, 6);
  SimulateKey(VK_UP);
  EXPECT_EQ(combo->Text(), "Arial");
  EXPECT_EQ(changes, 7);
  combo->SetText("Courier");  // in code: silent, no item
  EXPECT_EQ(changes, 7);
  EXPECT_EQ(combo->ItemIndex(), -1);
  combo->SetStyle(csSimple);
  SimulateKey(VK_F4);
  EXPECT_FALSE(combo->DroppedDown());
}

}  // namespace

namespace {

TEST(StdCtrls, EditUndoesTheLastChange) {
  Window w;
  auto* edit = w.Add<TEdit>(10, 10, 150, 21);
  w.Show();
  edit->SetFocus();
  edit->SetText("base");
  EXPECT_FALSE(edit->CanUndo());
  SimulateKey(VK_END);
  SimulateText(" plus");  // one run of typing
  Ctrl('Z');
  EXPECT_EQ(edit->Text(), "base");
  Ctrl('Z');  // undoing the undo
  EXPECT_EQ(edit->Text(), "base plus");
  edit->Perform(EM_SETSEL, 0, 4);
  SimulateKey(VK_DELETE);
  EXPECT_EQ(edit->Text(), " plus");
  Ctrl('Z');
  EXPECT_EQ(edit->Text(), "base plus");
  EXPECT_EQ(edit->SelText(), "base");
  edit->SetText("neuf");  // text set in code forgets the undo
  Ctrl('Z');
  EXPECT_EQ(edit->Text(), "neuf");
}

TEST(StdCtrls, MemoWrapsItsLinesAtItsWidth) {
  Window w;
  auto* memo = w.Add<TMemo>(10, 10, 200, 120);
  w.Show();
  memo->SetFocus();
  memo->SetText("un deux trois quatre cinq six sept huit neuf dix onze douze");
  memo->SetSelStart(0);
  SimulateKey(VK_END);
  int firstEnd = memo->SelStart();
  EXPECT_GT(firstEnd, 5);
  EXPECT_LT(firstEnd, 50);
  EXPECT_EQ(memo->Text()[static_cast<size_t>(firstEnd) - 1], ' ');  // cut after a blank
  SimulateKey(VK_DOWN);
  EXPECT_EQ(memo->CaretPosition().Y, 1);
  EXPECT_EQ(memo->Lines().Count(), 1);  // the text's own lines
  memo->SetWordWrap(false);
  memo->SetSelStart(0);
  SimulateKey(VK_END);
  EXPECT_EQ(memo->SelStart(), 59);
  // The wheel scrolls three lines a notch, within the text.
  std::string many;
  for (int i = 0; i < 40; ++i) many += "ligne " + std::to_string(i) + "\r\n";
  memo->SetText(many);
  SimulateMouseWheel(memo, -120, 10, 10);
  EXPECT_EQ(memo->TopLine(), 3);
  SimulateMouseWheel(memo, 240, 10, 10);
  EXPECT_EQ(memo->TopLine(), 0);
}

// A tab shows up to the next stop of eight characters, wider than a blank: an
// entry indented with a tab stands apart from one indented with a blank,
// and the caret and a click find the text after either.
struct TMeasuredMemo : TMemo {
  using TMemo::TMemo;
  using TCustomEdit::XOf;
};

TEST(StdCtrls, MemoShowsATabWiderThanABlank) {
  Window w;
  auto* memo = w.Add<TMeasuredMemo>(10, 10, 300, 120);
  memo->SetWordWrap(false);
  w.Show();
  memo->SetText("\tOuvrir\r\n Fermer\r\nab\tX");
  const int tab = memo->XOf(1), blank = memo->XOf(10);  // before "O", before "F"
  EXPECT_GT(tab, 5 * blank) << tab << " " << blank;
  EXPECT_GT(memo->XOf(21), memo->XOf(20) + 3 * blank) << "a tab after two characters";
  memo->SetFocus();
  SimulateClick(memo, 2 + tab + 1, 3);
  EXPECT_EQ(memo->SelStart(), 1);
}

}  // namespace

namespace {

// Descriptions give the index of a choice before the items it chooses.
TEST(StdCtrls, ControlsReadFromADescription) {
  Application->Initialize();
  RegisterClasses({&TEdit::StaticClass(), &TMemo::StaticClass(), &TListBox::StaticClass(),
                   &TComboBox::StaticClass(), &TPanel::StaticClass(), &TSpeedButton::StaticClass(),
                   &TRadioButton::StaticClass()});
  const char* text = R"(object Root: TPanel
  object E: TEdit
    Text = 'abc'
    CharCase = ecUpperCase
    MaxLength = 5
  end
  object M: TMemo
    Lines.Strings = (
      'un'
      'deux')
  end
  object L: TListBox
    ItemIndex = 1
    Items.Strings = (
      'a'
      'b')
  end
  object C: TComboBox
    Style = csDropDownList
    ItemIndex = 2
    Items.Strings = (
      '6'
      '9'
      '12')
  end
  object D: TComboBox
    Text = '9'
    Style = csDropDownList
    Items.Strings = (
      '6'
      '9')
  end
  object P: TPanel
    BevelOuter = bvLowered
    Caption = 'Titre'
  end
  object S: TSpeedButton
    GroupIndex = 1
    Down = True
  end
end
)";
  TPanel root(nullptr);
  ReadComponentFromText(&root, text);
  auto find = [&](const char* n) { return root.FindComponent(n); };
  EXPECT_EQ(static_cast<TEdit*>(find("E"))->Text(), "ABC");
  EXPECT_EQ(static_cast<TEdit*>(find("E"))->MaxLength(), 5);
  EXPECT_EQ(static_cast<TMemo*>(find("M"))->Text(), "un\r\ndeux\r\n");
  EXPECT_EQ(static_cast<TListBox*>(find("L"))->ItemIndex(), 1);
  EXPECT_EQ(static_cast<TComboBox*>(find("C"))->Text(), "12");
  EXPECT_EQ(static_cast<TComboBox*>(find("D"))->ItemIndex(), 1);
  EXPECT_EQ(static_cast<TPanel*>(find("P"))->BevelOuter(), bvLowered);
  EXPECT_EQ(static_cast<TPanel*>(find("P"))->Caption(), "Titre");
  EXPECT_TRUE(static_cast<TSpeedButton*>(find("S"))->Down());
  // Written back and read again: the same controls.
  std::string written = WriteComponentToText(&root);
  TPanel copy(nullptr);
  ReadComponentFromText(&copy, written);
  EXPECT_EQ(static_cast<TComboBox*>(copy.FindComponent("C"))->ItemIndex(), 2);
  EXPECT_EQ(static_cast<TMemo*>(copy.FindComponent("M"))->Lines().Count(), 2);
  EXPECT_EQ(WriteComponentToText(&copy), written);
}

}  // namespace
