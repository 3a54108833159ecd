// String grid: contents, the current cell moved by keys and mouse, range
// selection, scrolling, column sizing, in-place editing, cell drawing and
// merged cells.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/gui/Forms.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/Grids.h"

namespace {

struct StringGridTest : ::testing::Test {
  std::unique_ptr<TWinControl> form;
  TStringGrid* grid = nullptr;
  void SetUp() override {
    Application->Initialize();
    form = std::make_unique<TWinControl>(nullptr);
    form->SetBounds(0, 0, 400, 300);
    grid = new TStringGrid(form.get());
    grid->SetParent(form.get());
    grid->SetBorderStyle(bsNone);
    grid->SetScrollBars(ssNone);
    // 5 columns of 50 (+1 line) and 10 rows of 20 (+1) in 255 x 105: rows 1..4 shown.
    grid->SetBounds(0, 0, 255, 105);
    grid->SetDefaultColWidth(50);
    grid->SetDefaultRowHeight(20);
    grid->SetRowCount(10);
    form->Show();
    grid->SetFocus();
  }
  TPoint Center(int c, int r) const {
    TRect rc = grid->CellRect(c, r);
    return {rc.Left + rc.Width() / 2, rc.Top + rc.Height() / 2};
  }
  void Click(int c, int r, TShiftState shift = {}) {
    TPoint p = Center(c, r);
    SimulateClick(grid, p.X, p.Y, mbLeft, shift);
  }
};

TEST_F(StringGridTest, ContentsFollowMovesDeletesAndResizes) {
  TObject tag;
  for (int r = 0; r < 10; ++r) grid->SetCells(1, r, "r" + std::to_string(r));
  grid->SetObjects(1, 3, &tag);
  grid->SetRowHeights(3, 0);
  grid->MoveRow(3, 1);
  EXPECT_EQ(grid->Cells(1, 1), "r3");
  EXPECT_EQ(grid->Objects(1, 1), &tag);
  EXPECT_EQ(grid->RowHeights(1), 0);
  EXPECT_EQ(grid->Cells(1, 2), "r1");
  grid->DeleteRow(1);
  EXPECT_EQ(grid->RowCount(), 9);
  EXPECT_EQ(grid->Cells(1, 1), "r1");
  EXPECT_EQ(grid->Objects(1, 1), nullptr);
  grid->MoveColumn(1, 4);
  EXPECT_EQ(grid->Cells(4, 1), "r1");
  grid->SetColCount(3);
  grid->SetColCount(5);
  EXPECT_EQ(grid->Cells(4, 1), "");
  grid->SetRows(2, {"a", "b"});
  EXPECT_EQ(grid->Rows(2), (std::vector<std::string>{"a", "b", "", "", ""}));
  EXPECT_THROW(grid->Cells(5, 0), EInvalidGridOperation);
  EXPECT_THROW(grid->MoveRow(0, 9), EInvalidGridOperation);
  EXPECT_THROW(grid->SetFixedRows(9), EInvalidGridOperation);
  // Fewer rows than the current one: the current cell stays inside.
  grid->SetRow(8);
  grid->SetRowCount(4);
  EXPECT_EQ(grid->Row(), 3);
}

TEST_F(StringGridTest, KeysMoveTheCurrentCellAndScroll) {
  std::vector<std::pair<int, int>> asked;
  int topLeft = 0;
  grid->OnSelectCell = [&](TObject*, int c, int r, bool& can) {
    asked.emplace_back(c, r);
    can = !(c == 3 && r == 2);
  };
  grid->OnTopLeftChanged = [&](TObject*) { ++topLeft; };
  EXPECT_EQ(grid->VisibleRowCount(), 4);
  SimulateKey(VK_RIGHT);
  SimulateKey(VK_DOWN);
  EXPECT_EQ((std::pair{grid->Col(), grid->Row()}), (std::pair{2, 2}));
  SimulateKey(VK_RIGHT);  // refused by OnSelectCell
  EXPECT_EQ(grid->Col(), 2);
  EXPECT_EQ(asked.back(), (std::pair{3, 2}));
  SimulateKey(VK_LEFT);
  SimulateKey(VK_LEFT);  // stops at the first scrollable column
  EXPECT_EQ(grid->Col(), 1);
  for (int i = 0; i < 4; ++i) SimulateKey(VK_DOWN);
  EXPECT_EQ(grid->Row(), 6);
  EXPECT_EQ(grid->TopRow(), 3);
  EXPECT_GT(topLeft, 0);
  EXPECT_FALSE(grid->CellRect(1, 2).Width() > 0);  // scrolled out
  EXPECT_EQ(grid->CellRect(1, 0).Top, 0);           // the fixed row stays
  SimulateKey(VK_END, {ssCtrl});
  EXPECT_EQ((std::pair{grid->Col(), grid->Row()}), (std::pair{4, 9}));
  EXPECT_EQ(grid->TopRow(), 6);
  SimulateKey(VK_HOME, {ssCtrl});
  EXPECT_EQ((std::pair{grid->Col(), grid->Row()}), (std::pair{1, 1}));
  EXPECT_EQ(grid->TopRow(), 1);
  // Shift extends the selection from the anchor.
  SimulateKey(VK_RIGHT, {ssShift});
  SimulateKey(VK_DOWN, {ssShift});
  EXPECT_EQ(grid->Selection(), (TGridRect{1, 1, 2, 2}));
  SimulateKey(VK_DOWN);
  EXPECT_EQ(grid->Selection(), (TGridRect{2, 3, 2, 3}));
  SimulateMouseWheel(grid, -120, 10, 10);
  EXPECT_EQ(grid->Row(), 4);
}

TEST_F(StringGridTest, MouseSelectsCellsRangesRowsAndSizesColumns) {
  Click(3, 2);
  EXPECT_EQ((std::pair{grid->Col(), grid->Row()}), (std::pair{3, 2}));
  int c = -1, r = -1;
  TPoint p = Center(2, 4);
  grid->MouseToCell(p.X, p.Y, c, r);
  EXPECT_EQ((std::pair{c, r}), (std::pair{2, 4}));
  Click(2, 4, {ssShift});
  EXPECT_EQ(grid->Selection(), (TGridRect{2, 2, 3, 4}));
  Click(0, 3);  // a fixed cell does not select
  EXPECT_EQ(grid->Row(), 4);
  // Dragging selects the cells passed over.
  TPoint a = Center(1, 1), b = Center(2, 3);
  SimulateMouseDown(grid, mbLeft, a.X, a.Y);
  SimulateMouseMove(grid, b.X, b.Y, {ssLeft});
  SimulateMouseUp(grid, mbLeft, b.X, b.Y);
  EXPECT_EQ(grid->Selection(), (TGridRect{1, 1, 2, 3}));
  TGridOptions o = grid->Options();
  o.Include(goRowSelect);
  grid->SetOptions(o);
  Click(2, 2);
  EXPECT_EQ(grid->Selection(), (TGridRect{1, 2, 4, 2}));
  // The edge of a column in the fixed row drags its width.
  o.Include(goColSizing);
  grid->SetOptions(o);
  int edge = grid->CellRect(1, 0).Right;
  SimulateMouseDown(grid, mbLeft, edge, 5);
  SimulateMouseMove(grid, edge + 30, 5, {ssLeft});
  SimulateMouseUp(grid, mbLeft, edge + 30, 5);
  EXPECT_EQ(grid->ColWidths(1), 80);
  EXPECT_EQ(grid->ColWidths(2), 50);
}

TEST_F(StringGridTest, FixedCellsDragRowsAndColumns) {
  for (int r = 0; r < 10; ++r) grid->SetCells(0, r, "r" + std::to_string(r));
  for (int c = 0; c < 5; ++c) grid->SetCells(c, 0, "c" + std::to_string(c));
  std::vector<std::pair<int, int>> moved;
  grid->OnRowMoved = [&](TObject*, int from, int to) { moved.emplace_back(from, to); };
  TGridOptions o = grid->Options();
  o.Include(goRowMoving);
  o.Include(goColMoving);
  grid->SetOptions(o);
  auto drag = [&](int c0, int r0, int c1, int r1) {
    TPoint a = Center(c0, r0), b = Center(c1, r1);
    SimulateMouseDown(grid, mbLeft, a.X, a.Y);
    SimulateMouseMove(grid, b.X, b.Y, {ssLeft});
    SimulateMouseUp(grid, mbLeft, b.X, b.Y);
  };
  drag(0, 1, 0, 3);
  EXPECT_EQ(grid->Cols(0)[1], "r2");
  EXPECT_EQ(grid->Cols(0)[3], "r1");
  EXPECT_EQ(moved, (std::vector<std::pair<int, int>>{{1, 3}}));
  drag(3, 0, 1, 0);
  EXPECT_EQ(grid->Rows(0), (std::vector<std::string>{"c0", "c3", "c1", "c2", "c4"}));
  drag(0, 2, 0, 0);  // onto the fixed row: nothing moves
  EXPECT_EQ(moved.size(), 1u);
}

TEST_F(StringGridTest, ScrollBarsShowWhenCellsDoNotFitAndScrollOnClicks) {
  grid->SetScrollBars(ssBoth);
  // The vertical bar takes 16 pixels: the columns no longer fit either.
  EXPECT_EQ(grid->ClientWidth(), 255 - 16);
  EXPECT_EQ(grid->ClientHeight(), 105 - 16);
  EXPECT_EQ(grid->VisibleRowCount(), 3);
  int w = grid->ClientWidth(), h = grid->ClientHeight();
  SimulateClick(grid, w + 8, h - 4);  // lower arrow
  EXPECT_EQ(grid->TopRow(), 2);
  EXPECT_EQ(grid->Row(), 1);  // the current cell stays
  SimulateClick(grid, w + 8, h - 24);  // below the thumb: a page
  EXPECT_EQ(grid->TopRow(), 5);
  SimulateClick(grid, w - 4, h + 8);  // right arrow of the horizontal bar
  EXPECT_EQ(grid->LeftCol(), 2);
  TBitmap shot;
  PaintTo(grid, shot);
  EXPECT_EQ(shot.Canvas().Pixel(w + 8, 8), ColorToRGB(clBtnFace));
  // Wider: the columns fit, the horizontal bar goes and LeftCol comes back;
  // taller: the rows fit too.
  grid->SetWidth(300);
  EXPECT_EQ(grid->ClientWidth(), 300 - 16);
  EXPECT_EQ(grid->ClientHeight(), 105);
  EXPECT_EQ(grid->LeftCol(), 1);
  grid->SetHeight(260);
  EXPECT_EQ(grid->ClientWidth(), 300);
  EXPECT_EQ(grid->ClientHeight(), 260);
  EXPECT_EQ(grid->TopRow(), 1);
}

TEST_F(StringGridTest, InPlaceEditorStoresTypedTextAndEscapeRestores) {
  grid->SetCells(1, 1, "ancien");
  std::vector<std::string> reported;
  grid->OnSetEditText = [&](TObject*, int, int, const std::string& v) { reported.push_back(v); };
  SimulateText("x");  // without goEditing: no editor
  EXPECT_FALSE(grid->EditorMode());
  EXPECT_EQ(grid->Cells(1, 1), "ancien");
  TGridOptions o = grid->Options();
  o.Include(goEditing);
  grid->SetOptions(o);
  SimulateText("né");  // the first character replaces the text
  EXPECT_TRUE(grid->EditorMode());
  EXPECT_EQ(grid->Cells(1, 1), "né");
  SimulateKey(VK_BACK, {}, U'\b');
  SimulateKey(VK_HOME);
  SimulateText("u");
  EXPECT_EQ(grid->EditText(), "un");
  SimulateKey(VK_RETURN, {}, U'\r');
  EXPECT_FALSE(grid->EditorMode());
  EXPECT_EQ(grid->Cells(1, 1), "un");
  EXPECT_EQ(reported, (std::vector<std::string>{"n", "né", "n", "un"}));
  // F2 opens with the text; Escape puts the old text back.
  SimulateKey(VK_F2);
  SimulateText("s");
  EXPECT_EQ(grid->Cells(1, 1), "uns");
  SimulateKey(VK_ESCAPE);
  EXPECT_FALSE(grid->EditorMode());
  EXPECT_EQ(grid->Cells(1, 1), "un");
  // Moving away closes the editor with its text.
  SimulateKey(VK_F2);
  SimulateText("!");
  SimulateKey(VK_DOWN);
  EXPECT_FALSE(grid->EditorMode());
  EXPECT_EQ(grid->Cells(1, 1), "un!");
  EXPECT_EQ(grid->Row(), 2);
}

// The editor takes the mouse and keys as the platform's edits do: the press
// that opens it on the current cell, or a press in it, puts the caret where
// it was aimed (it went to the end); a double click selects a word, a third
// click, timed by the events' stamps, or Ctrl+A the whole text; typing
// replaces the selection (a triple click then "7" gave "4.57").
TEST_F(StringGridTest, TheEditorSelectsAsThePlatformsEditsDo) {
  TGridOptions o = grid->Options();
  o.Include(goEditing);
  grid->SetOptions(o);
  grid->SetColWidths(1, 150);
  grid->SetCells(1, 1, "4.5 kg");
  const TRect cell = grid->CellRect(1, 1);
  const int y = cell.Top + cell.Height() / 2;
  TCanvas measure;
  measure.Font().Assign(&grid->Font());
  auto after = [&](const char* Prefix) { return cell.Left + 2 + measure.TextWidth(Prefix); };
  SimulateClick(grid, after("4"), y);
  ASSERT_TRUE(grid->EditorMode());
  SimulateText("2");
  EXPECT_EQ(grid->EditText(), "42.5 kg");
  SimulateEventTime(1'000'000);
  SimulateDblClick(grid, after("42.5 k"), y);
  SimulateText("t");
  EXPECT_EQ(grid->EditText(), "42.5 t");
  // Press, release, double click, release; the client busy; the third press.
  SimulateDblClick(grid, after("4"), y);
  std::this_thread::sleep_for(std::chrono::milliseconds(GetDoubleClickTime() + 100));
  SimulateEventTime(1'000'080);
  SimulateClick(grid, after("4"), y);
  SimulateEventTime(0);
  SimulateText("7");
  EXPECT_EQ(grid->EditText(), "7");
  SimulateText("5 u");
  SimulateKey('A', {ssCtrl}, 1);
  SimulateText("9");
  EXPECT_EQ(grid->EditText(), "9");
  SimulateKey(VK_RETURN, {}, U'\r');
  EXPECT_EQ(grid->Cells(1, 1), "9");
}

TEST_F(StringGridTest, CellsAreDrawnWithTheirStatesAndTheEmptyAreaFilled) {
  grid->SetColCount(3);  // leaves an area right of the cells
  grid->SetRowCount(3);  // and one below them
  grid->SetSelection({1, 1, 2, 1});
  grid->SetColor(clYellow);
  std::vector<std::string> seen;
  grid->OnDrawCell = [&](TObject* s, int c, int r, TRect rc, TGridDrawState st) {
    std::string flags = std::string(st.Contains(gdFixed) ? "x" : "") + (st.Contains(gdSelected) ? "s" : "") +
                        (st.Contains(gdFocused) ? "f" : "");
    seen.push_back(std::to_string(c) + std::to_string(r) + flags);
    if (c == 2 && r == 2) {
      TCanvas& canvas = static_cast<TStringGrid*>(s)->Canvas();
      canvas.SetBrushColor(clRed);
      canvas.FillRect(rc);
    }
  };
  TBitmap shot;
  PaintTo(grid, shot);
  EXPECT_EQ(seen, (std::vector<std::string>{"00x", "10x", "20x", "01x", "11s", "21f", "02x", "12", "22"}));
  TPoint red = Center(2, 2);
  EXPECT_EQ(shot.Canvas().Pixel(red.X, red.Y), clRed);
  TPoint sel = Center(1, 1);
  EXPECT_EQ(shot.Canvas().Pixel(sel.X, sel.Y), ColorToRGB(clHighlight));
  EXPECT_EQ(shot.Canvas().Pixel(250, 10), clYellow);
  EXPECT_EQ(shot.Canvas().Pixel(10, 100), clYellow);
}

// A grid with fixed column 0 rows 1-2 merged and cells (1,3)-(2,3) merged.
class MergedGrid : public TStringGrid {
public:
  using TStringGrid::TStringGrid;
  TGridRect CellMerge(int ACol, int ARow) const override {
    if (ACol == 0 && ARow >= 1 && ARow <= 2) return {0, 1, 0, 2};
    if (ARow == 3 && ACol >= 1 && ACol <= 2) return {1, 3, 2, 3};
    return TStringGrid::CellMerge(ACol, ARow);
  }
};

TEST(MergedCells, ARangeIsDrawnOnceOverItsShownCellsAlsoWhenItsTopIsScrolledAway) {
  Application->Initialize();
  TWinControl form(nullptr);
  form.SetBounds(0, 0, 400, 300);
  auto* grid = new MergedGrid(&form);
  grid->SetParent(&form);
  grid->SetBorderStyle(bsNone);
  grid->SetScrollBars(ssNone);
  grid->SetBounds(0, 0, 255, 105);  // columns of 50, rows of 20: rows 1..4 shown
  grid->SetDefaultColWidth(50);
  grid->SetDefaultRowHeight(20);
  grid->SetColCount(4);
  grid->SetRowCount(10);
  form.Show();
  std::vector<std::string> seen;
  grid->OnDrawCell = [&](TObject*, int c, int r, TRect rc, TGridDrawState) {
    if ((c == 0 && r >= 1 && r <= 2) || r == 3)
      seen.push_back(std::to_string(c) + std::to_string(r) + ":" + std::to_string(rc.Left) + "," +
                     std::to_string(rc.Top) + "," + std::to_string(rc.Width()) + "x" + std::to_string(rc.Height()));
  };
  TBitmap shot;
  PaintTo(grid, shot);
  // Rows 1 and 2 of column 0 as one cell of 20 + 1 + 20; (1,3) over two
  // columns, (2,3) not drawn, (3,3) in its place.
  EXPECT_EQ(seen,
            (std::vector<std::string>{"01:0,21,50x41", "03:0,63,50x20", "13:51,63,101x20", "33:153,63,50x20"}));
  // Row 1 scrolled away: the range is drawn from row 2, its first shown row.
  seen.clear();
  grid->SetTopRow(2);
  PaintTo(grid, shot);
  EXPECT_EQ(seen,
            (std::vector<std::string>{"01:0,21,50x20", "03:0,42,50x20", "13:51,42,101x20", "33:153,42,50x20"}));
}

}  // namespace
