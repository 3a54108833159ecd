// The month calendar's cell looks: the selected day, today and the days of
// the neighbouring months in each theme, the selection moved by the mouse,
// and the today band.
#include <gtest/gtest.h>

#include "KwControlTest.h"
#include "TavVcl/controls/KwCalendar.h"
#include "platform/rtl/DateUtils.h"

namespace {

class KwCalendarTest : public KwControlTest {
protected:
  void SetUp() override {
    KwControlTest::SetUp();
    SetNowOverride(EncodeDate(2026, 12, 17) + 0.25);
  }
  void TearDown() override {
    ClearNowOverride();
    KwControlTest::TearDown();
  }
};

TEST_F(KwCalendarTest, CellLooksFollowTheirKindAndTheTheme) {
  struct Case {
    TKwWinTheme Theme;
    TColor Selected;
    int Width, Height;
  } cases[] = {{wtWin32, 0x00808000, 204, 157}, {wtWinXp, 0x00CDC4B5, 202, 155}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Theme == wtWinXp ? "XP" : "classic");
    KwThemeManager->SetCurrentTheme(c.Theme);
    auto* cal = new TKwCalendar(Form.get());
    cal->SetParent(Form.get());
    cal->SetBounds(10, 10, 50, 50);
    EXPECT_EQ(cal->Width(), c.Width);
    EXPECT_EQ(cal->Height(), c.Height);
    // December 2026 starts on a Tuesday: the grid starts on Monday 30
    // November; the 10th is chosen, the 17th is today.
    cal->SetCurrentDate(EncodeDate(2026, 12, 10));
    TLabel* first = cal->DayLabel(0);
    TLabel* chosen = cal->DayLabel(10);
    TLabel* today = cal->DayLabel(17);
    TLabel* plain = cal->DayLabel(11);
    EXPECT_EQ(first->Caption(), "30");
    EXPECT_EQ(first->Tag(), kwDayOtherMonth);
    EXPECT_EQ(first->Font().Color(), clBtnFace);
    EXPECT_EQ(first->Color(), cal->Color());
    EXPECT_EQ(chosen->Caption(), "10");
    EXPECT_EQ(cal->SelectedLabel(), chosen);
    EXPECT_EQ(chosen->Color(), c.Selected);
    EXPECT_EQ(chosen->Font().Color(), clWhite);
    EXPECT_EQ(today->Tag(), kwDayToday);
    EXPECT_EQ(today->Color(), cal->Header()->Color());
    EXPECT_EQ(today->Font().Color(), clWhite);
    EXPECT_EQ(plain->Tag(), kwDayOfMonth);
    EXPECT_EQ(plain->Font().Color(), clBlack);
    EXPECT_EQ(cal->WeekLabel(0)->Caption(), "49");
    // Pressing on another day takes the selected look from the chosen one,
    // which gets its own look back; today keeps its colours.
    Form->Show();
    SimulateMouseDown(today, mbLeft, 3, 3);
    EXPECT_EQ(today->Color(), c.Selected);
    EXPECT_EQ(chosen->Color(), cal->Color());
    EXPECT_EQ(chosen->Font().Color(), clBlack);
    SimulateMouseDown(plain, mbLeft, 3, 3);  // still tracking: nothing new
    SimulateMouseUp(today, mbLeft, 3, 3);
    EXPECT_EQ(DateOf(cal->CurrentDate()), EncodeDate(2026, 12, 17));
    delete cal;
  }
}

TEST_F(KwCalendarTest, TodayBandMovesToToday) {
  auto* cal = new TKwCalendar(Form.get());
  cal->SetParent(Form.get());
  cal->SetBounds(10, 10, 0, 0);
  Form->Show();
  cal->SetCurrentDate(EncodeDate(2020, 3, 3));
  // On the calendar's own surface, beside the label but in its band.
  SimulateClick(cal, 2, cal->TodayLabel()->Top() + 2);
  EXPECT_EQ(DateOf(cal->CurrentDate()), EncodeDate(2026, 12, 17));
  EXPECT_EQ(cal->TitleLabel()->Caption(), "Décembre 2026");
  cal->SetCurrentDate(EncodeDate(2020, 3, 3));
  SimulateClick(cal->TodayLabel(), 5, 5);
  EXPECT_EQ(DateOf(cal->CurrentDate()), EncodeDate(2026, 12, 17));
}

}  // namespace
