// The pivot grid's zones, what lies under a point, scrolling, the wheel and
// the keys, on a shown offscreen window.
#include "GridFixture.h"
#include "platform/gui/ScreenCopy.h"
#include <cstdlib>

using namespace cubetest;

namespace {

class GridLayout : public GridTest {
 protected:
  void Show(int W, int H) {
    Form->SetBounds(120, 70, W + 40, H + 60);  // off the screen's corner
    Form->SetClientSize(W, H);
    Grid->SetBounds(0, 0, W, H);
    Form->Show();
    Grid->SetFocus();
    Application->ProcessMessages();
  }
  TLocationInfo At(int X, int Y) {
    TLocationInfo i;
    Grid->FindCell(X, Y, i);
    return i;
  }
};

TEST_F(GridLayout, ZonesFollowTheOpenLevels) {
  Standard();
  Show(520, 300);
  // W = 17 + 65 + 65, H = one column level, T = one line.
  EXPECT_EQ(Grid->CornerRect, (TRect{0, 0, 17, 16}));
  EXPECT_EQ(Grid->TitleButtonRect, (TRect{0, 16, 17, 32}));
  EXPECT_EQ(Grid->MarginRect, (TRect{0, 32, 17, 300}));
  EXPECT_EQ(Grid->EmptyZoneRect, (TRect{17, 0, 147, 16}));
  EXPECT_EQ(Grid->RowTitleRect, (TRect{17, 16, 147, 32}));
  EXPECT_EQ(Grid->RowHeaderRect, (TRect{17, 32, 147, 300}));
  EXPECT_EQ(Grid->ColTitleRect, (TRect{147, 0, 520, 16}));
  EXPECT_EQ(Grid->ColHeaderRect, (TRect{147, 16, 520, 32}));
  EXPECT_EQ(Grid->DataRect, (TRect{147, 32, 520, 300}));
  // No row level open: the empty zone has no width and the corner's button
  // opens the column axis.
  Cube().VertOpenColumns.clear();
  Cube().ComputeData(true);
  EXPECT_EQ(Grid->EmptyZoneRect.Right - Grid->EmptyZoneRect.Left, 0);
  const TLocationInfo corner = At(8, 8);
  EXPECT_EQ(corner.Location, loHorzBtn);
  EXPECT_EQ(corner.Column, nullptr);
}

TEST_F(GridLayout, FindCellTable) {
  Standard();
  Show(520, 300);
  TColumn* region = Col(Cube(), "REGION");
  TColumn* ville = Col(Cube(), "VILLE");
  TColumn* annee = Col(Cube(), "ANNEE");
  struct Case {
    int x, y;
    TLocation loc;
    TColumn* column;
  };
  const Case cases[] = {
      {150, 8, loColTitle, annee},  // the last level has no button
      {215, 8, loResize, annee},    // 3 px right of its right edge
      {300, 8, loCTZone, nullptr},  // the title bar beyond the titles
      {73, 23, loVertBtn, region},  // Région's button
      {30, 24, loRowTitle, region},
      {85, 24, loResize, region},   // not Ville's title
      {100, 24, loRowTitle, ville},
      {138, 8, loHorzBtn, nullptr}, // the empty zone's button
      {50, 8, loEZZone, nullptr},
      {8, 24, loVertBtn, nullptr},  // the row axis's button
      {8, 100, loNone, nullptr},    // margin
      {150, 40, loCellData, Col(Cube(), "MONTANT")},
      {100, 40, loRowLine, ville},
      {30, 40, loRowLine, region},
      {220, 20, loColLine, annee},
      {450, 40, loNone, nullptr},   // right of the last value column (TOTAL)
      {150, 299, loNone, nullptr},  // below the last line
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    const TLocationInfo i = At(c.x, c.y);
    EXPECT_EQ(i.Location, c.loc);
    EXPECT_EQ(i.Column, c.column);
  }
  const TLocationInfo cell = At(150 + 65, 40 + 16);  // 2025, second line
  EXPECT_EQ(cell.HorzIndex, Cube().ColScroll[1]);
  EXPECT_EQ(cell.VertIndex, Cube().RowScroll[1]);
  EXPECT_EQ(cell.Rect, (TRect{212, 48, 277, 64}));
  // Once a drag has moved, the border belongs to the next title.
  Grid->DragStarted = true;
  EXPECT_EQ(At(85, 24).Location, loRowTitle);
  EXPECT_EQ(At(85, 24).Column, ville);
  Grid->DragStarted = false;
  // Nothing at all without data slots.
  Cube().ShownDataColumns.clear();
  Cube().ComputeData(true);
  EXPECT_EQ(At(30, 24).Location, loNone);
}

TEST_F(GridLayout, PageDownMovesTwentyThreeLinesWithThreeSlots) {
  Standard({{"MONTANT", opSum}, {"QTE", opSum}, {"MONTANT", opCount}});
  Show(520, 32 + 400);
  ASSERT_EQ(Grid->DataRect.Bottom - Grid->DataRect.Top, 400);
  ASSERT_GE(Grid->MaxLine(), 23);
  SimulateKey(VK_NEXT);
  EXPECT_EQ(Cube().CurRow, 23);
  SimulateKey(VK_PRIOR);
  EXPECT_EQ(Cube().CurRow, 0);
  // Inside a block of three slots the current cell moves line by line.
  SimulateKey(VK_DOWN);
  EXPECT_EQ(Grid->DataCellRect(0, Cube().CurRow).Top, Grid->DataRect.Top + 16);
  SimulateKey(VK_DOWN);
  SimulateKey(VK_DOWN);
  EXPECT_EQ(Grid->DataCellRect(0, Cube().CurRow).Top, Grid->DataRect.Top + 48);
  // A heading line is three lines high.
  EXPECT_EQ(At(100, Grid->DataRect.Top + 2).VertIndex, At(100, Grid->DataRect.Top + 47).VertIndex);
  EXPECT_NE(At(100, Grid->DataRect.Top + 2).VertIndex, At(100, Grid->DataRect.Top + 48).VertIndex);
  SimulateKey(VK_UP, {ssCtrl});
  SimulateKey(VK_HOME, {ssCtrl});
  EXPECT_EQ(Cube().CurRow, 0);
  SimulateKey(VK_END);
  EXPECT_EQ(Cube().CurCol, Grid->MaxCol());
  SimulateKey(VK_HOME);
  EXPECT_EQ(Cube().CurCol, 0);
  SimulateKey(VK_DOWN);
  SimulateKey(VK_RIGHT);
  EXPECT_EQ(Cube().CurRow, 1);
  EXPECT_EQ(Cube().CurCol, 1);
}

TEST_F(GridLayout, AHeldKeyRepeatsByTimerUntilReleased) {
  Standard();
  Show(520, 300);
  // The test delivers the repeat timer's ticks itself: no event loop runs.
  TTimer* repeat = Grid->RepeatTimer();
  SimulateKeyDown(VK_DOWN);
  EXPECT_EQ(Cube().CurRow, 1);
  ASSERT_TRUE(repeat->Enabled());
  EXPECT_EQ(repeat->Interval(), 250);  // 250 ms, then every 50 ms
  Grid->DoRepeat();
  EXPECT_EQ(Cube().CurRow, 2);
  EXPECT_EQ(repeat->Interval(), 50);
  SimulateKeyDown(VK_DOWN);  // the keyboard's own repeat: the timer serves it
  EXPECT_EQ(Cube().CurRow, 2);
  Grid->DoRepeat();
  EXPECT_EQ(Cube().CurRow, 3);
  SimulateKeyUp(VK_DOWN);
  EXPECT_FALSE(repeat->Enabled());
  Grid->DoRepeat();  // a tick already on its way when the key went up
  EXPECT_EQ(Cube().CurRow, 3);
  EXPECT_FALSE(repeat->Enabled());
}

TEST_F(GridLayout, CtrlRightAtTheEndDoesNothing) {
  Standard();
  Show(250, 120);
  ASSERT_EQ(Grid->HorzBar.Limit(), 3);
  SimulateKey(VK_RIGHT, {ssCtrl});  // scrolls, the current cell stays
  EXPECT_EQ(Grid->HPos(), 1);
  EXPECT_EQ(Cube().CurCol, 0);
  Grid->HorzBar.SetPos(3);
  Application->ProcessMessages();
  const int paints = Grid->PaintCount;
  EXPECT_FALSE(Grid->NavigateStep(VK_RIGHT, true));
  Application->ProcessMessages();
  EXPECT_EQ(Grid->HPos(), 3);
  EXPECT_EQ(Grid->PaintCount, paints);
}

TEST_F(GridLayout, WheelOverColumnTitlesScrollsHorizontally) {
  Standard();
  Show(250, 120);
  ASSERT_GE(Grid->VertBar.Max, Grid->VertBar.Page);  // the rows could scroll too
  SimulateMouseWheel(Grid, -120, 160, 8);
  EXPECT_EQ(Grid->HPos(), 1);
  EXPECT_EQ(Grid->VPos(), 0);
  SimulateMouseWheel(Grid, -120, 160, 60);  // over the data: vertical
  EXPECT_EQ(Grid->VPos(), 1);
  EXPECT_EQ(Grid->HPos(), 1);
  SimulateMouseWheel(Grid, 120, 60, 60);  // over the row headings: up
  EXPECT_EQ(Grid->VPos(), 0);
}

TEST_F(GridLayout, OnlyThumbTrackingMovesWithTheThumb) {
  Standard();
  Show(250, 120);
  Grid->ScrollMessage(true, scThumbPosition, 3);
  EXPECT_EQ(Grid->VPos(), 0);
  Grid->ScrollMessage(true, scThumbTrack, 3);
  EXPECT_EQ(Grid->VPos(), 3);
  Grid->ScrollMessage(true, scThumbTrack, 99);
  EXPECT_EQ(Grid->VPos(), Grid->VertBar.Limit());
  Grid->ScrollMessage(true, scPageUp);
  EXPECT_EQ(Grid->VPos(), Grid->VertBar.Limit() - Grid->VertBar.Page);
  Grid->ScrollMessage(false, scLineDown);
  EXPECT_EQ(Grid->HPos(), 1);
}

TEST_F(GridLayout, ScrollBarsShowWhenTheGridPassesTheWindow) {
  Standard();
  Show(250, 120);
  // Both bars in the frame: the client area is 16 pixels narrower and lower.
  EXPECT_EQ(Grid->ClientRect(), (TRect{0, 0, 234, 104}));
  EXPECT_EQ(Grid->DataRect.Right, 234);
  // The vertical bar's lower arrow and the page below its thumb.
  SimulateClick(Grid, 241, 97);
  EXPECT_EQ(Grid->VPos(), 1);
  SimulateClick(Grid, 241, 80);
  EXPECT_EQ(Grid->VPos(), 1 + Grid->VertBar.Page);
  if (const char* out = std::getenv("TAV_SHEET_DIR"); out && *out) {
    TBitmap shot(Form->ClientRect().Right, Form->ClientRect().Bottom);
    PaintControlTo(Form.get(), shot);
    shot.SaveToFileAs(std::string(out) + "/pivot-grid-scrolled.png");
  }
  Show(520, 300);
  EXPECT_EQ(Grid->ClientRect(), (TRect{0, 0, 520, 300}));
}

TEST_F(GridLayout, ClickMovesTheCurrentCellFullyIntoView) {
  Standard();
  Show(250, 120);
  // The second value column is cut by the right edge.
  SimulateClick(Grid, 230, 40);
  EXPECT_EQ(Cube().CurCol, 1);
  EXPECT_EQ(Cube().CurRow, 0);
  EXPECT_EQ(Grid->HPos(), 1);
  const TRect r = Grid->DataCellRect(1, 0);
  EXPECT_LE(r.Right, Grid->DataRect.Right);
  EXPECT_EQ(Cube().TargetCol, -1);
}

}  // namespace
