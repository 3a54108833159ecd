// The edit controls driven by simulated keys and mouse: numeric filter and
// sign rule, paste filter, range check, the date edit's calendar keys, the
// prefix text, sizing per theme, the commit request and the validation that
// keeps the focus.
#include <gtest/gtest.h>

#include <errno.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "KwControlTest.h"
#include "TavVcl/controls/KwCalendar.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/foundation/KwNumbers.h"
#include "platform/gui/DialogHooks.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Menus.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Streaming.h"
#include "platform/rtl/DateUtils.h"

namespace {

void Ctrl(char Letter) { SimulateKey(static_cast<Word>(Letter), {ssCtrl}, static_cast<char32_t>(Letter - 'A' + 1)); }

class KwEditTest : public KwControlTest {
protected:
  KwEditTest() : KwControlTest(Rect(40, 40, 460, 260)) {}
  void SetUp() override {
    KwControlTest::SetUp();
    TDialogHooks hooks;
    hooks.MessageBox = [this](const TMessageBoxRequest& r) {
      Messages.push_back(r.Text);
      return 0;
    };
    Saved = SetDialogHooks(hooks);
    SetNowOverride(EncodeDate(2026, 12, 17) + 0.5);
    Edit = Add<TKwEdit>(100, 20);
    Other = Add<TKwEdit>(100, 60);
    Form->Show();
  }
  void TearDown() override {
    KwControlTest::TearDown();
    ClearNowOverride();
    SetDialogHooks(Saved);
  }
  template <class T>
  T* Add(int X, int Y) {
    auto* e = new T(Form.get());
    e->SetParent(Form.get());
    e->SetBounds(X, Y, 150, 21);
    return e;
  }
  // Focus, text and selection as a user would leave them.
  void Prepare(TKwCustomEdit* E, const std::string& Text, int SelStart, int SelLength) {
    E->SetFocus();
    E->SetText(Text);
    E->SetSelStart(SelStart);
    E->SetSelLength(SelLength);
  }

  TKwEdit* Edit = nullptr;
  TKwEdit* Other = nullptr;
  std::vector<std::string> Messages;
  TDialogHooks Saved;
};

TEST_F(KwEditTest, NumericFilterAndSignRule) {
  Edit->SetEditStyle(esNumeric);
  struct Case {
    const char* Text;
    int SelStart, SelLength;
    const char* Typed;
    const char* Expected;
    int Caret;       // expected caret, -1: the whole text selected
  } cases[] = {
      {"12", 2, 0, "-", "-12", 3},   // "-" in front, caret one to the right
      {"-12", 3, 0, "+", "12", 2},   // "+" removes it
      {"-12", 1, 0, "-", "-12", 1},  // already negative: nothing
      {"+5", 2, 0, "-", "-5", 2},    // a plus becomes a minus
      {"-5", 0, 0, "+", "5", 0},     // caret at the start stays there
      {"123", 1, 1, "-", "-13", 2},  // the selection goes first
      {"12", 2, 0, ",", "12.", 3},   // a comma is a decimal point
      {"1.5", 3, 0, ".", "1.5", -1}, // a second point is refused
      {"1.5", 1, 2, ".", "1.", 2},   // unless the first is selected
      {"12", 2, 0, "a", "12", -1},   // letters are refused
      {"12", 2, 0, "3", "123", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Text) + " + " + c.Typed);
    Prepare(Edit, c.Text, c.SelStart, c.SelLength);
    SimulateText(c.Typed);
    EXPECT_EQ(Edit->Text(), c.Expected);
    if (c.Caret < 0) {
      EXPECT_EQ(Edit->SelLength(), static_cast<int>(std::string(c.Expected).size()));
    } else {
      EXPECT_EQ(Edit->SelStart(), c.Caret);
      EXPECT_EQ(Edit->SelLength(), 0);
    }
  }
  // A changed sign counts as a user's change.
  Prepare(Edit, "7", 1, 0);
  EXPECT_FALSE(Edit->Modified());
  SimulateText("-");
  EXPECT_TRUE(Edit->Modified());
}

TEST_F(KwEditTest, PasteKeepsOnlyNumberCharactersInANumericEdit) {
  Edit->SetEditStyle(esNumeric);
  Prepare(Edit, "9", 1, 0);
  SetClipboardText("ab1,2c3");
  Ctrl('V');
  EXPECT_EQ(Edit->Text(), "9123");
  EXPECT_EQ(Edit->SelStart(), 4);
  EXPECT_TRUE(Edit->Modified());
  Prepare(Edit, "9876", 1, 2);
  SetClipboardText("-4.5 €");
  Ctrl('V');
  EXPECT_EQ(Edit->Text(), "9-4.56");
  // The paste is cut to the room MaxLength leaves.
  Edit->SetMaxLength(5);
  Prepare(Edit, "12", 2, 0);
  SetClipboardText("3x4567");
  Ctrl('V');
  EXPECT_EQ(Edit->Text(), "12345");
  Edit->SetMaxLength(0);
  Prepare(Edit, "55", 1, 0);
  SetClipboardText("abc, ;");
  Ctrl('V');
  EXPECT_EQ(Edit->Text(), "55");
  EXPECT_FALSE(Edit->Modified());
  // Other styles paste the text as it is.
  Other->SetFocus();
  SetClipboardText("ab1,2");
  Ctrl('V');
  EXPECT_EQ(Other->Text(), "ab1,2");
}

TEST_F(KwEditTest, NumericEditShowsZeroOnlyWithoutFocus) {
  Edit->SetEditStyle(esNumeric);
  Edit->SetFocus();
  Other->SetFocus();
  EXPECT_EQ(Edit->Text(), "0");
  EXPECT_FALSE(Edit->Modified());
  Edit->SetFocus();
  EXPECT_EQ(Edit->Text(), "");
  EXPECT_FALSE(Edit->Modified());
  SimulateText("2,5");
  EXPECT_DOUBLE_EQ(Edit->Value(), 2.5);
  Edit->SetValue(1234.5);
  EXPECT_EQ(Edit->Text(), "1234.5");
  Edit->SetText("abc");
  EXPECT_EQ(Edit->Value(), 0);
}

TEST_F(KwEditTest, EditKeysReachTheControl) {
  std::vector<char32_t> typed;
  Edit->SetOnKeyPress([&](TObject* s, char32_t& Key) {
    EXPECT_EQ(s, Edit);
    typed.push_back(Key);
    if (Key == U'x') Key = 0;  // the handler may eat a key
  });
  Prepare(Edit, "", 0, 0);
  SimulateText("abxc");
  EXPECT_EQ(Edit->Text(), "abc");
  EXPECT_EQ(typed, (std::vector<char32_t>{U'a', U'b', U'x', U'c'}));
  // Ctrl+U / Ctrl+L change the case of the selection and keep it selected.
  Edit->SetSelStart(1);
  Edit->SetSelLength(2);
  Ctrl('U');
  EXPECT_EQ(Edit->Text(), "aBC");
  EXPECT_EQ(Edit->SelStart(), 1);
  EXPECT_EQ(Edit->SelLength(), 2);
  Ctrl('A');
  Ctrl('L');
  EXPECT_EQ(Edit->Text(), "abc");
  // Read-only: typing selects everything, Delete changes nothing.
  Edit->SetReadOnly(true);
  Edit->SetSelStart(0);
  SimulateText("z");
  EXPECT_EQ(Edit->Text(), "abc");
  EXPECT_EQ(Edit->SelLength(), 3);
  SimulateKey(VK_DELETE);
  EXPECT_EQ(Edit->Text(), "abc");
}

TEST_F(KwEditTest, ValidationChecksTheRangeAndAsksOnValidate) {
  Edit->SetEditStyle(esNumeric);
  int asked = 0;
  bool refuse = false;
  Edit->OnValidate = [&](TObject* s) {
    EXPECT_EQ(s, Edit);
    ++asked;
    if (refuse) throw std::runtime_error("refusé");
  };
  auto typed = [&](const char* text) {
    Edit->SetText(text);
    Edit->SetModified(true);
  };
  // Bounds given the wrong way round are swapped by the first check.
  Edit->SetMinValue(10);
  Edit->SetMaxValue(5);
  typed("7");
  EXPECT_TRUE(Edit->Validate());
  EXPECT_EQ(Edit->MinValue(), 5);
  EXPECT_EQ(Edit->MaxValue(), 10);
  typed("12");
  EXPECT_FALSE(Edit->Validate());
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Messages[0], "La valeur doit se situer dans la plage 5..10");
  EXPECT_EQ(asked, 1);  // not asked after a refused range
  // No range at 0..0, but OnValidate is still asked.
  Edit->SetMinValue(0);
  Edit->SetMaxValue(0);
  typed("-99");
  EXPECT_TRUE(Edit->Validate());
  EXPECT_EQ(asked, 2);
  refuse = true;
  EXPECT_FALSE(Edit->Validate());
  // An unmodified value is not checked.
  Edit->SetModified(false);
  EXPECT_TRUE(Edit->Validate());
  EXPECT_EQ(asked, 3);
}

TEST_F(KwEditTest, ARefusedValueKeepsTheFocus) {
  Edit->SetEditStyle(esNumeric);
  Edit->SetMinValue(5);
  Edit->SetMaxValue(10);
  Edit->SetFocus();
  SimulateText("12");
  SimulateClick(Other, 5, 5);
  EXPECT_TRUE(Edit->Focused());
  EXPECT_EQ(Messages.size(), 1u);
  SimulateKey(VK_TAB);
  EXPECT_TRUE(Edit->Focused());
  EXPECT_EQ(Messages.size(), 2u);
  // A date edit refuses an impossible date the same way.
  Edit->SetText("");
  SimulateText("8");
  SimulateClick(Other, 5, 5);
  EXPECT_TRUE(Other->Focused());
  Other->SetEditStyle(esDate);
  Other->SetText("");
  SimulateText("31/02/2026");
  SimulateClick(Edit, 5, 5);
  EXPECT_TRUE(Other->Focused());
  EXPECT_EQ(Messages.back(), "Date incorrecte");
  Other->SetText("");
  SimulateText("1/3/26");
  SimulateKey(VK_TAB);
  EXPECT_FALSE(Other->Focused());
  EXPECT_EQ(Other->Text(), "01/03/2026");
}

// The standard boxes are on once the application is initialized: the refused
// value shows its box, captioned with the program's name.
TEST_F(KwEditTest, ARefusedValueShowsTheStandardBox) {
  ASSERT_TRUE(Saved.MessageBox);
  SetDialogHooks(Saved);
  Edit->SetEditStyle(esNumeric);
  Edit->SetMinValue(5);
  Edit->SetMaxValue(10);
  Edit->SetFocus();
  SimulateText("12");
  TDialogView view;
  WhenModal([&] {
    GetDialogView(view);
    PressDialogButton("OK");
  });
  SimulateKey(VK_TAB);
  EXPECT_EQ(view.Text, "La valeur doit se situer dans la plage 5..10");
  EXPECT_EQ(view.Caption, program_invocation_short_name);
  EXPECT_TRUE(Edit->Focused());
}

TEST_F(KwEditTest, CommitRequestReachesTheEdit) {
  int exits = 0;
  Edit->OnExit = [&](TObject* s) {
    EXPECT_EQ(s, Edit);
    ++exits;
  };
  Edit->SetFocus();
  TWinControl* focused = FocusedControl();
  ASSERT_EQ(focused, Edit->Inner());
  focused->Perform(CM_EXIT, 0, 0);
  EXPECT_EQ(exits, 0);
  focused->Perform(CM_EXIT, KW_COMMIT_EXIT, 0);
  EXPECT_EQ(exits, 1);
  EXPECT_TRUE(Edit->Focused());
}

// A validated date is rewritten with four digits: a two-digit year takes
// the century rule, and the text shows the century it chose.
TEST_F(KwEditTest, DateEditShowsFourDigitYears) {
  Edit->SetEditStyle(esDate);
  const struct {
    const char* Typed;
    const char* Shown;
    bool Valid;
  } cases[] = {{"15/03/1950", "15/03/1950", true},
               {"15/03/50", "15/03/2050", true},
               {"150390", "15/03/1990", true},
               {"31/02/26", "31/02/26", false}};
  for (const auto& c : cases) {
    Edit->SetText(c.Typed);
    Edit->SetModified(true);
    EXPECT_EQ(Edit->Validate(), c.Valid) << c.Typed;
    EXPECT_EQ(Edit->Text(), c.Shown);
  }
}

TEST_F(KwEditTest, DateEditOpensItsCalendarFromTheKeyboard) {
  Edit->SetEditStyle(esDate);
  Edit->SetFormat(KW_NUMERIC_FORMAT);
  EXPECT_EQ(Edit->Format(), "DD/MM/YYYY");
  TKwCalendar* cal = Edit->Calendar();
  ASSERT_NE(cal, nullptr);
  Edit->SetFocus();
  SimulateKey(VK_F4);
  ASSERT_TRUE(cal->DroppedDown());
  EXPECT_EQ(DateOf(cal->CurrentDate()), EncodeDate(2026, 12, 17));  // empty text: today
  SimulateKey(VK_F4);
  EXPECT_FALSE(cal->DroppedDown());
  SimulateKey(VK_DOWN, {ssAlt});
  EXPECT_TRUE(cal->DroppedDown());
  SimulateKey(VK_UP, {ssAlt});
  EXPECT_FALSE(cal->DroppedDown());
  // Keys move the day while the calendar is open; Enter takes it.
  SimulateKey(VK_DOWN, {ssAlt});
  SimulateKey(VK_RIGHT);
  SimulateKey(VK_DOWN);
  SimulateKey(VK_NEXT, {ssCtrl});
  EXPECT_EQ(Edit->Text(), "");
  SimulateKey(VK_RETURN, {}, 13);
  EXPECT_FALSE(cal->DroppedDown());
  EXPECT_EQ(Edit->Text(), "25/12/2027");
  EXPECT_TRUE(Edit->Modified());
  // Opening again starts on the edit's date; Escape closes without a change.
  SimulateKey(VK_F4);
  EXPECT_EQ(DateOf(cal->CurrentDate()), EncodeDate(2027, 12, 25));
  SimulateKey(VK_LEFT);
  SimulateKey(VK_ESCAPE, {}, 27);
  EXPECT_FALSE(cal->DroppedDown());
  EXPECT_EQ(Edit->Text(), "25/12/2027");
  // Leaving the edit closes the calendar.
  SimulateKey(VK_F4);
  Other->SetFocus();
  EXPECT_FALSE(cal->DroppedDown());
  // Another style frees the calendar.
  Edit->SetEditStyle(esNormal);
  EXPECT_EQ(Edit->Calendar(), nullptr);
}

TEST_F(KwEditTest, CalendarKeysAndMonthGrid) {
  TKwCalendar cal(nullptr);
  struct Case {
    TDateTime From;
    Word Key;
    TShiftState Shift;
    TDateTime To;
  } cases[] = {
      {EncodeDate(2024, 2, 29), VK_NEXT, {ssCtrl}, EncodeDate(2025, 2, 28)},
      {EncodeDate(2024, 1, 31), VK_NEXT, {}, EncodeDate(2024, 2, 29)},
      {EncodeDate(2024, 3, 31), VK_PRIOR, {ssCtrl, ssShift}, EncodeDate(2024, 2, 29)},
      {EncodeDate(1800, 1, 1), VK_LEFT, {}, EncodeDate(1800, 1, 1)},
      {EncodeDate(2999, 12, 28), VK_DOWN, {}, EncodeDate(2999, 12, 31)},
      {EncodeDate(2024, 5, 15), VK_HOME, {}, EncodeDate(2024, 5, 1)},
      {EncodeDate(2024, 5, 15), VK_UP, {}, EncodeDate(2024, 5, 8)},
      {EncodeDate(2024, 5, 15), VK_F5, {}, EncodeDate(2024, 5, 15)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(FormatDateTime("dd/mm/yyyy", c.From) + " key " + std::to_string(c.Key));
    cal.SetCurrentDate(c.From);
    Word key = c.Key;
    cal.ProcessKey(key, c.Shift);
    EXPECT_EQ(key, 0);
    EXPECT_EQ(DateOf(cal.CurrentDate()), c.To);
  }
  cal.SetCurrentDate(EncodeDate(2024, 5, 15));
  Word end = VK_END;
  cal.ProcessKey(end, {});
  EXPECT_EQ(DateOf(cal.CurrentDate()), EncodeDate(2024, 5, 31));

  // January 2024 starts on a Monday: the grid starts with the 1st, and the
  // cells after the 31st belong to February.
  cal.SetCurrentDate(EncodeDate(2024, 1, 10));
  EXPECT_EQ(cal.TitleLabel()->Caption(), "Janvier 2024");
  EXPECT_EQ(cal.DayLabel(0)->Caption(), "1");
  EXPECT_EQ(cal.DayLabel(0)->Tag(), kwDayOfMonth);
  EXPECT_EQ(cal.DayLabel(31)->Caption(), "1");
  EXPECT_EQ(cal.DayLabel(31)->Tag(), kwDayOtherMonth);
  EXPECT_EQ(cal.DayLabel(31)->Font().Color(), clBtnFace);
  EXPECT_EQ(cal.SelectedLabel(), cal.DayLabel(9));
  EXPECT_EQ(cal.WeekLabel(0)->Caption(), "1");
  EXPECT_EQ(cal.WeekLabel(5)->Caption(), "6");
  // Embedded, the calendar reports every change of date or month.
  int changes = 0;
  cal.OnDateChange = [&](TObject* s) {
    EXPECT_EQ(s, &cal);
    ++changes;
  };
  Word next = VK_NEXT;
  cal.ProcessKey(next, {});
  EXPECT_EQ(changes, 1);
  // Today (17/12/2026) carries its own tag.
  cal.MoveToNow();
  EXPECT_EQ(cal.SelectedLabel()->Tag(), kwDayToday);
  EXPECT_EQ(cal.TodayLabel()->Caption(), "Aujourd'hui : 17/12/2026");
}

TEST_F(KwEditTest, CalendarButtonsRepeatFasterWhileHeld) {
  TKwCalendar cal(nullptr);
  cal.SetBounds(50, 50, 0, 0);
  cal.Show();
  cal.SetCurrentDate(EncodeDate(2024, 1, 31));
  TSpeedButton* next = cal.NextMonthButton();
  SimulateMouseDown(next, mbLeft, 3, 3);
  EXPECT_EQ(DateOf(cal.CurrentDate()), EncodeDate(2024, 2, 29));
  EXPECT_EQ(cal.Timer()->Interval(), 500);
  std::vector<int> intervals;
  for (int i = 0; i < 40; ++i) {
    cal.DoTimer();
    intervals.push_back(cal.Timer()->Interval());
  }
  EXPECT_EQ(intervals[0], 250);
  EXPECT_EQ(intervals[10], 250);
  EXPECT_EQ(intervals[11], 150);
  EXPECT_EQ(intervals[23], 100);
  EXPECT_EQ(intervals[35], 50);
  EXPECT_EQ(DateOf(cal.CurrentDate()), EncodeDate(2027, 6, 28));  // one month a tick
  // Off the button the repeat pauses and starts slow again.
  SimulateMouseMove(next, 60, 60);
  cal.DoTimer();
  EXPECT_EQ(DateOf(cal.CurrentDate()), EncodeDate(2027, 6, 28));
  EXPECT_EQ(cal.RepeatCount(), 0);
  EXPECT_EQ(cal.Timer()->Interval(), 250);
  SimulateMouseUp(next, mbLeft, 60, 60);
  EXPECT_EQ(cal.Timer()->Interval(), 1000);
}

// The drop-down calendar lies in front of its form: a click on a day sets
// the date, and a repeat button held for 3 s steps once a tick of its timer.
TEST_F(KwEditTest, DropDownCalendarTakesTheMouseInFrontOfItsForm) {
  // A window made after the calendar covers the place where it opens.
  Edit->SetEditStyle(esDate);
  ASSERT_TRUE(Edit->Calendar());
  std::unique_ptr<TForm> later(TForm::CreateNew(nullptr));
  later->SetBounds(0, 0, 700, 600);
  later->Show();
  Edit->SetFocus();
  SimulateKey(VK_F4);
  TKwCalendar* cal = Edit->Calendar();
  ASSERT_TRUE(cal->DroppedDown());
  SimulateClick(cal->DayLabel(8), 3, 3);  // Tuesday 8 December 2026
  EXPECT_FALSE(cal->DroppedDown());
  EXPECT_EQ(Edit->Text(), "08/12/2026");

  SimulateKey(VK_F4);
  ASSERT_TRUE(cal->DroppedDown());
  TSpeedButton* next = cal->NextMonthButton();
  SimulateMouseDown(next, mbLeft, 3, 3);  // one month at the press
  int months = 1;
  for (int elapsed = cal->Timer()->Interval(); elapsed <= 3000; elapsed += cal->Timer()->Interval(), ++months)
    cal->DoTimer();
  SimulateMouseUp(next, mbLeft, 3, 3);
  EXPECT_EQ(months, 12);  // 500 ms, then 250 ms a tick
  EXPECT_EQ(DateOf(cal->CurrentDate()), EncodeDate(2027, 12, 8));
}

TEST_F(KwEditTest, CalendarMouseDragCommitsTheLastDayHovered) {
  Edit->SetEditStyle(esDate);
  Edit->SetFocus();
  SimulateKey(VK_F4);
  TKwCalendar* cal = Edit->Calendar();
  ASSERT_TRUE(cal->DroppedDown());
  // The calendar opens below the edit, without taking the focus.
  TPoint below = Form->ClientToScreen({Edit->Left(), Edit->Top() + Edit->Height()});
  EXPECT_EQ(cal->Left(), below.X);
  EXPECT_EQ(cal->Top(), below.Y);
  TLabel* first = cal->DayLabel(7);   // Monday 7 December 2026
  TLabel* second = cal->DayLabel(8);
  // The right button restores the selection it started from.
  TLabel* today = cal->SelectedLabel();
  SimulateMouseDown(first, mbLeft, 3, 3);
  EXPECT_EQ(cal->SelectedLabel(), first);
  SimulateMouseUp(first, mbRight, 3, 3);
  EXPECT_EQ(cal->SelectedLabel(), today);
  SimulateMouseUp(first, mbLeft, 3, 3);
  EXPECT_TRUE(cal->DroppedDown());
  EXPECT_EQ(Edit->Text(), "");
  // Dragging commits the last day hovered, released where it may be.
  SimulateMouseDown(first, mbLeft, 3, 3);
  EXPECT_TRUE(Edit->Focused());
  SimulateMouseMove(first, second->Left() - first->Left() + 3, 3, {ssLeft});
  EXPECT_EQ(cal->SelectedLabel(), second);
  SimulateMouseMove(first, 3, 200, {ssLeft});
  SimulateMouseUp(first, mbLeft, 3, 200);
  EXPECT_FALSE(cal->DroppedDown());
  EXPECT_EQ(Edit->Text(), "08/12/2026");
  // The date picked is selected: a date typed then replaces it.
  EXPECT_EQ(Edit->SelText(), "08/12/2026");
  SimulateText("09/12/2026");
  EXPECT_EQ(Edit->Text(), "09/12/2026");
}

TEST_F(KwEditTest, PropertiesRoundTripThroughTheFormDescription) {
  RegisterClass(TKwEdit::StaticClass());
  RegisterClass(TKwPrefixEdit::StaticClass());
  Edit->SetName("EdtQte");
  Edit->SetEditStyle(esNumeric);
  Edit->SetMinValue(-2.5);
  Edit->SetMaxValue(100);
  Edit->SetFormat("0.000");
  Edit->SetMaxLength(8);
  Edit->SetCharCase(ecUpperCase);
  Edit->SetText("12");
  auto* p = Add<TKwPrefixEdit>(100, 100);
  p->SetName("EdtRef");
  p->SetPrefix("ART-");
  p->SetReadOnly(true);
  Other->SetName("EdtDate");
  Other->SetEditStyle(esDate);
  Other->SetPasswordChar(U'#');
  std::string text = WriteComponentToText(Form.get());
  std::unique_ptr<TForm> loaded(TForm::CreateNew(nullptr));
  ReadComponentFromText(loaded.get(), text);
  auto* e = dynamic_cast<TKwEdit*>(loaded->FindComponent("EdtQte"));
  auto* d = dynamic_cast<TKwEdit*>(loaded->FindComponent("EdtDate"));
  auto* r = dynamic_cast<TKwPrefixEdit*>(loaded->FindComponent("EdtRef"));
  ASSERT_TRUE(e && d && r) << text;
  EXPECT_EQ(e->EditStyle(), esNumeric);
  EXPECT_EQ(e->MinValue(), -2.5);
  EXPECT_EQ(e->MaxValue(), 100);
  EXPECT_EQ(e->Format(), "0.000");
  EXPECT_EQ(e->MaxLength(), 8);
  EXPECT_EQ(e->CharCase(), ecUpperCase);
  EXPECT_EQ(e->Text(), "12");
  EXPECT_EQ(d->EditStyle(), esDate);
  EXPECT_NE(d->Calendar(), nullptr);
  EXPECT_EQ(d->Format(), "DD/MM/YYYY");
  EXPECT_EQ(d->PasswordChar(), U'#');
  EXPECT_EQ(r->Prefix(), "ART-");
  EXPECT_TRUE(r->ReadOnly());
  // Only the edits are described, not their inner parts.
  EXPECT_EQ(loaded->ControlCount(), Form->ControlCount()) << text;
}

TEST_F(KwEditTest, PrefixEditFullText) {
  auto* p = Add<TKwPrefixEdit>(100, 100);
  p->SetPrefix("FR");
  p->SetText("123");
  EXPECT_EQ(p->FullText(), "FR123");
  struct Case {
    const char* Written;
    const char* Text;
  } cases[] = {{"FR456", "456"}, {"FRX", "X"}, {"BE789", "BE789"}, {"F", "F"}, {"FR", ""}};
  for (const Case& c : cases) {
    p->SetFullText(c.Written);
    EXPECT_EQ(p->Text(), c.Text) << c.Written;
  }
  EXPECT_EQ(p->PrefixColor(), clRed);
  EXPECT_EQ(p->PrefixLabel()->Font().Color(), clRed);
  // The text starts after the prefix.
  EXPECT_GE(p->Inner()->Left(), p->PrefixLabel()->Left() + p->PrefixLabel()->Width());
}

TEST_F(KwEditTest, SizingFollowsTheTheme) {
  auto* combo = Add<TKwEdit>(100, 100);
  combo->SetEditStyle(esCombo);
  auto* btn = Add<TKwBtnEdit>(100, 140);
  struct Case {
    TKwWinTheme Theme;
    int Height;
  } cases[] = {{wtWin32, 19}, {wtWinXp, DefaultCanvas()->TextHeight("W") + 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Theme);
    KwThemeManager->SetCurrentTheme(c.Theme);
    for (int i = 0; i < 3; ++i) btn->SetBounds(100, 140, 150, 40);
    EXPECT_EQ(Edit->Height(), c.Height);
    EXPECT_EQ(btn->Height(), c.Height);
    EXPECT_EQ(combo->Height(), ComboButtonHeight() + 4);
    EXPECT_EQ(btn->Button()->Width(), 15);  // repeated layouts keep it
    int w = btn->Width(), h = btn->Height();
    if (c.Theme == wtWin32) {
      EXPECT_EQ(btn->Button()->Left(), w - 4 - 18);
      EXPECT_EQ(btn->Inner()->BoundsRect(), Bounds(1, 1, w - 7 - 18, h - 6));
    } else {
      EXPECT_EQ(btn->Button()->Left(), w - 1 - 18);
      EXPECT_EQ(btn->Inner()->BoundsRect(), Bounds(0, 0, w - 3 - 18, h - 4));
    }
    EXPECT_GT(Edit->Inner()->Width(), btn->Inner()->Width());
  }
}

// Every kind of edit takes the mouse and the keys as the platform's edits
// do: a click puts the caret where it is, a double click selects a word, a
// third click or Ctrl+A the whole text, the Tab key selects it all, and
// typing replaces the selection.
TEST_F(KwEditTest, EveryEditKindSelectsAsThePlatformsEditsDo) {
  auto* button = Add<TKwBtnEdit>(100, 100);
  const struct {
    TKwCustomEdit* E;
    TKwEditStyle Style;
    const char* Text;
    int WordAt;  // a character inside the first word
    const char* Word;
    const char* Typed;
  } kinds[] = {{Edit, esNormal, "un deux trois", 4, "deux", "zz"},
               {Edit, esNumeric, "1234.5", 1, "1234", "77"},
               {Edit, esDate, "17/12/2026", 4, "12", "01/01/2027"},
               {button, esNormal, "PLT-200", 1, "PLT", "MP-ALU20"}};
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.Text);
    k.E->SetEditStyle(k.Style);
    k.E->SetText(k.Text);
    TKwEditWrapper* in = k.E->Inner();
    auto xOf = [&](int Pos) {  // between characters Pos and Pos + 1
      int x = 0;
      while (x < in->ClientWidth() && in->PositionAt(x, 5) <= Pos) ++x;
      return x - 2;
    };
    Other->SetFocus();
    // (The click that focuses a numeric edit meets its formatted value: below.)
    if (k.Style == esNumeric) k.E->SetFocus();
    SimulateClick(in, xOf(k.WordAt), 5);
    ASSERT_TRUE(k.E->Focused());
    EXPECT_EQ(k.E->SelLength(), 0);
    EXPECT_EQ(k.E->SelStart(), k.WordAt);
    SimulateDblClick(in, xOf(k.WordAt), 5);
    EXPECT_EQ(k.E->SelText(), k.Word);
    SimulateClick(in, xOf(k.WordAt), 5);
    EXPECT_EQ(k.E->SelText(), k.Text);
    SimulateClick(in, xOf(0), 5);
    EXPECT_EQ(k.E->SelLength(), 0);
    Ctrl('A');
    EXPECT_EQ(k.E->SelText(), k.Text);
    SimulateText(k.Typed);
    EXPECT_EQ(k.E->Text(), k.Typed);
    k.E->SetModified(false);
  }
  // Reached by Tab, an edit selects its whole text.
  Edit->SetEditStyle(esNormal);
  Edit->SetText("un deux");
  Other->SetFocus();
  SimulateKey(VK_TAB, {ssShift});
  ASSERT_TRUE(Edit->Focused());
  EXPECT_EQ(Edit->SelText(), "un deux");
  SimulateText("trois");
  EXPECT_EQ(Edit->Text(), "trois");
}

// A numeric edit shows its formatted value, right-aligned, until it takes
// the focus: the click that focuses it puts the caret among the raw digits
// where it was aimed, not at the end of the shorter raw text.
TEST_F(KwEditTest, AClickIntoAFormattedNumberPlacesTheCaretAmongItsDigits) {
  Edit->SetEditStyle(esNumeric);
  TKwEditWrapper* in = Edit->Inner();
  TCanvas measure;
  measure.SetFont(in->Font());
  const struct {
    const char* Raw;
    int Before;  // digits and point of the shown value left of the click
    const char* After;  // "9" typed there
  } cases[] = {{"1234.5", 2, "12934.5"}, {"1234.5", 0, "91234.5"}, {"7", 2, "79"}, {"1234.5", 7, "1234.59"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Raw) + " after " + std::to_string(c.Before));
    Other->SetFocus();
    Edit->SetText(c.Raw);
    const std::string shown = FormatFloatEx(Edit->Format(), StrToFloatEx(c.Raw));  // "  1 234.50", "   7.00"
    size_t cut = shown.find_first_not_of(' ');
    for (int seen = 0; seen < c.Before; ++cut)
      if (shown[cut] != ' ') ++seen;
    const int left = in->ClientRect().Right - measure.TextWidth(shown) - 2;
    SimulateClick(in, left + measure.TextWidth(shown.substr(0, cut)), 5);
    ASSERT_TRUE(Edit->Focused());
    EXPECT_EQ(Edit->SelLength(), 0);
    SimulateText("9");
    EXPECT_EQ(Edit->Text(), c.After);
  }
  // Once focused, the raw text is what the clicks meet.
  SimulateClick(in, 2, 5);
  EXPECT_EQ(Edit->SelStart(), 0);
}

// A triple click as an X server delivers it: the first press brings the
// focus, the second comes as a double click, the third as a press, each
// stamped with the server's time. A client busy after the double click
// reads the third press later than the double-click time; its stamp, not
// the moment it is read, makes it the third click: "30" typed then replaces
// "42.5" (it was appended, "42.530"). A third press stamped too late is a
// click, however soon it is read.
TEST_F(KwEditTest, AThirdPressIsTimedByItsStampNotWhenItIsRead) {
  Edit->SetEditStyle(esNumeric);
  TKwEditWrapper* in = Edit->Inner();
  const int late = GetDoubleClickTime() + 100;
  const struct {
    int ThirdStamp;  // ms after the double click
    int ReadAfter;   // ms the client is busy before it reads the third press
    const char* After;
  } cases[] = {{80, late, "30"}, {late, 0, "42.530"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.After);
    Edit->SetText("42.5");
    Edit->SetModified(false);
    Other->SetFocus();
    const int x = in->ClientWidth() - 6;  // on the shown value's last digit
    // Press (it focuses the edit), release, double click, release.
    const uint64_t t0 = 5'000'000;
    SimulateEventTime(t0);
    SimulateDblClick(in, x, 5);
    ASSERT_TRUE(Edit->Focused());
    std::this_thread::sleep_for(std::chrono::milliseconds(c.ReadAfter));
    SimulateEventTime(t0 + static_cast<uint64_t>(c.ThirdStamp));
    SimulateClick(in, x, 5);
    SimulateEventTime(0);
    SimulateText("30");
    EXPECT_EQ(Edit->Text(), c.After);
  }
}

// A refused date keeps the focus; a click back into its text places the
// caret there to mend it, without the refusal coming back; only a click
// elsewhere checks it again.
TEST_F(KwEditTest, ARefusedDateIsMendedByClickingIntoIt) {
  VclVer = 4;
  Edit->SetEditStyle(esDate);
  Edit->SetFocus();
  SimulateText("32/12/2026");
  SimulateClick(Other, 5, 5);
  ASSERT_TRUE(Edit->Focused());
  ASSERT_EQ(Messages, std::vector<std::string>{"Date incorrecte"});
  TKwEditWrapper* in = Edit->Inner();
  int x = 0;
  while (in->PositionAt(x, 5) < 2) ++x;
  SimulateClick(in, x, 5);
  EXPECT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Edit->SelStart(), 2);
  SimulateKey(VK_BACK, {}, 8);
  SimulateKey('0', {}, U'0');  // 30/12/2026
  // The calendar's button and its days are the field's own too.
  SimulateClick(Edit->Button(), 3, 3);
  EXPECT_EQ(Messages.size(), 1u);
  ASSERT_TRUE(Edit->Calendar()->DroppedDown());
  SimulateClick(Edit->Button(), 3, 3);
  EXPECT_EQ(Edit->Text(), "30/12/2026");
  SimulateClick(Other, 5, 5);
  EXPECT_TRUE(Other->Focused());
  EXPECT_EQ(Messages.size(), 1u);
  // Clicked away from, a refused date is checked again.
  Edit->SetFocus();
  Ctrl('A');
  SimulateText("31/02/2026");
  SimulateClick(Other, 5, 5);
  EXPECT_TRUE(Edit->Focused());
  EXPECT_EQ(Messages.size(), 2u);
}

TEST_F(KwEditTest, ButtonEditClicksOnF4) {
  auto* btn = Add<TKwBtnEdit>(100, 140);
  int clicks = 0;
  btn->SetOnButtonClick([&](TObject* s) {
    EXPECT_EQ(s, btn);
    ++clicks;
  });
  SimulateClick(btn->Button(), 3, 3);  // the button focuses the edit first
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(btn->Focused());
  SimulateKey(VK_F4);
  SimulateKey(VK_F4, {ssShift});
  EXPECT_EQ(clicks, 2);
  VclVer = 2;
  SimulateKey(VK_F2);
  EXPECT_EQ(clicks, 3);
  btn->SetEditMode(emLock);
  SimulateKey(VK_F4);
  SimulateClick(btn->Button(), 3, 3);
  EXPECT_EQ(clicks, 3);
  // In the standard state the button is enabled exactly with a handler.
  btn->SetEditMode(emStandard);
  btn->SetEditState({emStandard});
  btn->SetOnButtonClick(nullptr);
  EXPECT_FALSE(btn->Button()->Enabled());
  btn->SetOnButtonClick([](TObject*) {});
  EXPECT_TRUE(btn->Button()->Enabled());
}

TEST_F(KwEditTest, DateButtonOpensAndClosesTheCalendar) {
  VclVer = 4;
  Edit->SetEditStyle(esDate);
  ASSERT_TRUE(Edit->ButtonVisible());
  Edit->SetText("03/02/2025");
  TKwCalendar* cal = Edit->Calendar();
  SimulateClick(Edit->Button(), 3, 3);
  ASSERT_TRUE(cal->DroppedDown());
  EXPECT_TRUE(Edit->Focused());
  EXPECT_EQ(DateOf(cal->CurrentDate()), EncodeDate(2025, 2, 3));
  SimulateClick(Edit->Button(), 3, 3);
  EXPECT_FALSE(cal->DroppedDown());
  // A click on another control closes it without a date.
  SimulateClick(Edit->Button(), 3, 3);
  ASSERT_TRUE(cal->DroppedDown());
  auto* aside = Add<TKwEdit>(320, 100);  // clear of the calendar below the edit
  aside->SetWidth(80);
  SimulateClick(aside, 5, 5);
  EXPECT_FALSE(cal->DroppedDown());
  EXPECT_EQ(Edit->Text(), "03/02/2025");
  EXPECT_TRUE(aside->Focused());
  // Near the bottom of the screen it opens above the edit; near the right
  // edge it is moved left to fit, in the theme's size.
  KwThemeManager->SetCurrentTheme(wtWinXp);
  EXPECT_EQ(cal->Width(), 202);
  Form->SetBounds(Screen->Width() - 200, Screen->Height() - 120, 420, 220);
  SimulateClick(Edit->Button(), 3, 3);
  ASSERT_TRUE(cal->DroppedDown());
  TPoint top = Form->ClientToScreen({Edit->Left(), Edit->Top()});
  EXPECT_EQ(cal->Top(), top.Y - 1 - cal->Height() + 2);
  EXPECT_EQ(cal->Left(), Screen->Width() - cal->Width());
}

TEST_F(KwEditTest, PasswordTextNeverReachesTheClipboard) {
  Edit->SetText("secret");
  Other->SetText("visible");
  for (TKwEdit* e : {Edit, Other}) e->SetEditMode(emLock);
  Edit->SetPasswordChar(U'*');
  SetClipboardText("avant");
  SimulateMouseDown(Edit->Inner(), mbRight, 3, 3, {ssShift});
  SimulateMouseUp(Edit->Inner(), mbRight, 3, 3, {ssShift});
  EXPECT_EQ(GetClipboardText(), "avant");
  SimulateMouseDown(Other->Inner(), mbRight, 3, 3, {ssShift});
  SimulateMouseUp(Other->Inner(), mbRight, 3, 3, {ssShift});
  EXPECT_EQ(GetClipboardText(), "visible");
  // Nor through the keyboard, in either theme.
  KwThemeManager->SetCurrentTheme(wtWinXp);
  Edit->SetEditMode(emStandard);
  Edit->SetFocus();
  Edit->SelectAll();
  Ctrl('C');
  EXPECT_EQ(GetClipboardText(), "visible");
  EXPECT_EQ(Edit->PasswordChar(), U'*');
}

TEST_F(KwEditTest, PasswordMaskFollowsTheTheme) {
  KwThemeManager->SetCurrentTheme(wtWinXp);
  Edit->SetPasswordChar(U'*');
  EXPECT_EQ(Edit->Inner()->Font().Name(), "Wingdings");
  EXPECT_EQ(Edit->Inner()->PasswordChar(), U'\u009F');
  // Back in the classic theme the mask is the asterisk in the control's face.
  KwThemeManager->SetCurrentTheme(wtWin32);
  EXPECT_EQ(Edit->Inner()->Font().Name(), Edit->Font().Name());
  EXPECT_EQ(Edit->Inner()->PasswordChar(), U'*');
}

}  // namespace

// A shown form focused in an edit names the edit as its active control, not
// the edit's unnamed inner part (which no reader could find again).
TEST_F(KwEditTest, AFocusedEditIsTheActiveControlOfTheDescription) {
  RegisterClass(TKwEdit::StaticClass());
  Edit->SetName("EdtQte");
  Other->SetName("EdtDate");
  Other->SetFocus();
  ASSERT_NE(Form->ActiveControl(), nullptr);
  std::string text = WriteComponentToText(Form.get());
  EXPECT_NE(text.find("ActiveControl = EdtDate\n"), std::string::npos) << text;
  std::unique_ptr<TForm> loaded(TForm::CreateNew(nullptr));
  ReadComponentFromText(loaded.get(), text);
  EXPECT_EQ(loaded->DesignedActiveControl(), loaded->FindComponent("EdtDate"));
}
