// The planner, the advanced string grid's progress cells and the radio
// group, driven through the mouse as a user would.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlatformGui.h"
#include "platform/gui/AdvGrids.h"
#include "platform/gui/Planner.h"
#include "platform/gui/RadioGroup.h"
#include "platform/rtl/DateUtils.h"

namespace {

std::string Runs(const std::vector<std::vector<THtmlRun>>& Lines) {
  std::string out;
  for (const auto& line : Lines) {
    out += "[";
    for (const THtmlRun& r : line)
      out += std::string(r.Bold ? "B" : "") + (r.Italic ? "I" : "") + (r.Background == clRed ? "R" : "") +
             (r.Size ? std::to_string(r.Size) : "") + "'" + r.Text + "'";
    out += "]";
  }
  return out;
}

TEST(PlannerHtml, CaptionsAreReadAsLinesOfStyledRuns) {
  struct Case {
    const char* Html;
    const char* Runs;
  } cases[] = {
      {"plain", "['plain']"},
      {" OF 12 <b>ART Roue</b>\r  Qté 5", "[' OF 12 'B'ART Roue']['  Qté 5']"},
      {"a\r\nb\nc<br>d", "['a']['b']['c']['d']"},
      {"<i><FONT face=\"Arial\" size=\"9\"> cause</FONT></i>", "[I9' cause']"},
      {"<FONT color=\"cldefault\" size=11 bgcolor=\"clRED\"> 3 J DE RETARD </FONT>x", "[R11' 3 J DE RETARD ''x']"},
      {"<FONT size=\"1O\">no size</FONT>", "['no size']"},
      {"&lt;b&gt; &amp; <u>u</u>", "['<b> & u']"},
  };
  for (const Case& c : cases) EXPECT_EQ(Runs(PlannerHtmlLines(c.Html)), c.Runs) << c.Html;
  EXPECT_EQ(PlannerHtmlColor("#FF0000", clBlack), clRed);
  EXPECT_EQ(PlannerHtmlColor("cldefault", clBlack), clBlack);
}

struct PlannerTest : ::testing::Test {
  platformtest::Window w;
  TPlanner* p = nullptr;
  const TDateTime day = EncodeDate(2026, 12, 21);  // a Monday
  std::vector<std::string> events;
  void SetUp() override {
    w.form.SetBounds(0, 0, 900, 300);
    p = w.Add<TPlanner>(0, 0, 900, 300);
    p->SetSidebarWidth(100);
    p->SetTimeLineStart(day);
    p->SetDisplayUnit(60);
    p->SetDisplayScale(20);
    p->SetPositionCount(2);
    p->SetPositionWidth(40);
    p->OnItemMove = [this](TObject*, TPlannerItem* I) { events.push_back("move " + FormatDateTime("dd hh:nn", I->Start)); };
    p->OnItemSize = [this](TObject*, TPlannerItem* I) {
      events.push_back("size " + FormatDateTime("dd hh:nn", I->Start) + "-" + FormatDateTime("dd hh:nn", I->End));
    };
    p->OnItemDblClick = [this](TObject*, TPlannerItem* I) { events.push_back("dbl " + std::to_string(I->Id)); };
    p->OnHeaderDblClick = [this](TObject*) { events.push_back("header"); };
    w.Show();
  }
  TPlannerItem& Bar(int Id, int Position, int FromHour, int ToHour) {
    TPlannerItem& i = p->AddItem();
    i.Id = Id;
    i.Position = Position;
    i.Start = day + FromHour / 24.0;
    i.End = day + ToHour / 24.0;
    return i;
  }
  TPoint Mid(const TPlannerItem& I) const {
    const TRect r = p->ItemRect(I);
    return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  }
};

TEST_F(PlannerTest, HiddenHoursAndTheDayPeriodModeMapTimesToCells) {
  // 7 to 19 with a 60-minute unit: 7 cells hidden at the start, 5 at the end.
  p->SetHiddenStartCells(7);
  p->SetHiddenEndCells(5);
  EXPECT_EQ(p->CellsPerDay(), 24);
  EXPECT_EQ(p->VisibleCellsPerDay(), 12);
  EXPECT_NEAR(p->CellOfTime(day + 1 + 8 / 24.0), 13, 1e-6);  // Tuesday 08:00
  EXPECT_NEAR(p->CellOfTime(day + 3 / 24.0), 0, 1e-6);       // a hidden hour at its day's edge
  EXPECT_NEAR(p->CellOfTime(day + 22 / 24.0), 12, 1e-6);
  EXPECT_NEAR(p->TimeOfCell(13), day + 1 + 8 / 24.0, 1e-9);
  EXPECT_NEAR(p->TimeOfX(100 + 13 * 20 + 5), day + 1 + 8 / 24.0, 1e-9);
  p->SetDisplayUnit(120);
  EXPECT_EQ(p->CellsPerDay(), 12);
  p->SetMode(plDayPeriod);
  EXPECT_EQ(p->VisibleCellsPerDay(), 1);
  EXPECT_NEAR(p->CellOfTime(day + 2.5), 2.5, 1e-6);
  EXPECT_EQ(p->TimeOfCell(3), day + 3);
}

TEST_F(PlannerTest, BarsAreMovedAndResizedByTheMouseUnlessLocked) {
  TPlannerItem& a = Bar(1, 0, 8, 10);
  TPlannerItem& locked = Bar(2, 1, 8, 10);
  locked.FixedPos = locked.FixedSize = true;
  // Dragged two cells right: 10:00-12:00.
  TPoint m = Mid(a);
  SimulateMouseDown(p, mbLeft, m.X, m.Y);
  SimulateMouseMove(p, m.X + 40, m.Y);
  SimulateMouseUp(p, mbLeft, m.X + 40, m.Y);
  EXPECT_NEAR(a.Start, day + 10 / 24.0, 1e-9);
  EXPECT_NEAR(a.End, day + 12 / 24.0, 1e-9);
  // Its right edge dragged three cells right: 10:00-15:00.
  const TRect r = p->ItemRect(a);
  SimulateMouseDown(p, mbLeft, r.Right - 2, m.Y);
  SimulateMouseMove(p, r.Right - 2 + 60, m.Y);
  SimulateMouseUp(p, mbLeft, r.Right - 2 + 60, m.Y);
  EXPECT_NEAR(a.End, day + 15 / 24.0, 1e-9);
  EXPECT_EQ(events, (std::vector<std::string>{"move 21 10:00", "size 21 10:00-21 15:00"}));
  // The locked bar stays, by the mouse and by call.
  events.clear();
  m = Mid(locked);
  SimulateMouseDown(p, mbLeft, m.X, m.Y);
  SimulateMouseUp(p, mbLeft, m.X + 40, m.Y);
  const TRect lr = p->ItemRect(locked);
  SimulateMouseDown(p, mbLeft, lr.Right - 2, m.Y);
  SimulateMouseUp(p, mbLeft, lr.Right + 60, m.Y);
  EXPECT_FALSE(p->MoveItem(locked, day + 1));
  EXPECT_FALSE(p->SizeItem(locked, day, day + 1));
  EXPECT_NEAR(locked.Start, day + 8 / 24.0, 1e-9);
  EXPECT_NEAR(locked.End, day + 10 / 24.0, 1e-9);
  EXPECT_TRUE(events.empty());
  // A read-only bar is locked too.
  a.ReadOnly = true;
  EXPECT_FALSE(p->MoveItem(a, day));
}

TEST_F(PlannerTest, DoubleClicksLayersAndFittedRows) {
  TPlannerItem& a = Bar(7, 0, 8, 10);
  const TPoint m = Mid(a);
  SimulateDblClick(p, m.X, m.Y);
  SimulateDblClick(p, 150, 10);  // the axis
  EXPECT_EQ(events, (std::vector<std::string>{"dbl 7", "header"}));
  a.Layer = 2;
  EXPECT_FALSE(p->ItemVisible(a));
  EXPECT_EQ(p->ItemAt(m.X, m.Y), nullptr);
  p->SetLayerMask(1 | 2);
  EXPECT_EQ(p->ItemAt(m.X, m.Y), &a);
  a.Position = 5;  // no such row
  EXPECT_FALSE(p->ItemVisible(a));
  p->SetPositionName(0, "a\rb\rc\rd");
  EXPECT_EQ(p->PositionHeight(0), 40);
  p->FitPositions();
  EXPECT_GT(p->PositionHeight(0), 40);
  EXPECT_EQ(p->PositionHeight(1), 40);
  EXPECT_FALSE(p->PositionAutoSize());
}

TEST(AdvGrid, ProgressCellsAreDrawnClearedAndClicksGiveTheCell) {
  platformtest::Window w;
  auto* g = w.Add<TAdvStringGrid>(0, 0, 300, 200);
  g->SetColCount(3);
  g->SetRowCount(3);
  g->SetDefaultColWidth(90);
  g->SetCells(1, 0, "26/52");
  g->AddProgress(1, 1, 50);
  g->AddProgress(2, 1, 999);
  EXPECT_TRUE(g->IsProgress(1, 1));
  EXPECT_EQ(g->Progress(2, 1), 999);
  EXPECT_DOUBLE_EQ(TAdvStringGrid::ProgressShare({50, 0, 100}), 0.5);
  EXPECT_DOUBLE_EQ(TAdvStringGrid::ProgressShare({999, 0, 100}), 1);
  EXPECT_DOUBLE_EQ(TAdvStringGrid::ProgressShare({-5, 0, 100}), 0);
  std::vector<std::string> clicks;
  g->OnDblClickCell = [&](TObject*, int R, int C) { clicks.push_back(std::to_string(R) + "," + std::to_string(C)); };
  w.Show();
  // The bar fills half of the 50 % cell: its colour on the left, white on the right.
  TBitmap shot(300, 200);
  PaintTo(g, shot);
  const TRect cell = g->CellRect(1, 1);
  EXPECT_EQ(shot.Canvas().Pixel(cell.Left + 6, cell.Top + 6), g->ProgressColor());
  EXPECT_EQ(shot.Canvas().Pixel(cell.Right - 8, cell.Top + 6), clWhite);
  SimulateDblClick(g, cell.Left + 5, cell.Top + 5);
  const TRect head = g->CellRect(2, 0);
  SimulateDblClick(g, head.Left + 5, head.Top + 5);
  EXPECT_EQ(clicks, (std::vector<std::string>{"1,1", "0,2"}));
  g->Clear();
  EXPECT_FALSE(g->IsProgress(1, 1));
  EXPECT_EQ(g->Cells(1, 0), "");
  EXPECT_EQ(g->ColCount(), 3);
}

TEST(RadioGroup, AClickSelectsAnItemAndRunsOnClick) {
  platformtest::Window w;
  auto* rg = w.Add<TRadioGroup>(0, 0, 180, 150);
  rg->SetCaption("Filtre sur :");
  for (const char* s : {"Rien", "Article", "OF"}) rg->Items().Add(s);
  int clicks = 0;
  rg->OnClick = [&](TObject*) { ++clicks; };
  w.Show();
  const TRect r = rg->ItemRect(2);
  SimulateClick(rg, r.Left + 20, (r.Top + r.Bottom) / 2);
  EXPECT_EQ(rg->ItemIndex(), 2);
  EXPECT_EQ(clicks, 1);
  rg->SetItemIndex(2);
  EXPECT_EQ(clicks, 1);
  rg->SetItemIndex(7);
  EXPECT_EQ(rg->ItemIndex(), -1);
  rg->Items().Clear();
  rg->SetItemIndex(0);
  EXPECT_EQ(rg->ItemIndex(), -1);
}

}  // namespace
