// Advanced string grid: the editor each cell chooses (decimal, drop-down
// list), the end of an edit reported once, Enter moving down, and signed
// bar cells; merged ranges and a cell's own colour and alignment.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/gui/AdvGrids.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"

namespace {

struct AdvGridTest : ::testing::Test {
  std::unique_ptr<TWinControl> form;
  TAdvStringGrid* grid = nullptr;
  std::vector<std::string> done;
  void SetUp() override {
    Application->Initialize();
    form = std::make_unique<TWinControl>(nullptr);
    form->SetBounds(0, 0, 400, 300);
    grid = new TAdvStringGrid(form.get());
    grid->SetParent(form.get());
    grid->SetBorderStyle(bsNone);
    grid->SetScrollBars(ssNone);
    grid->SetBounds(0, 0, 361, 150);
    grid->SetColCount(3);
    grid->SetRowCount(4);
    grid->SetDefaultColWidth(120);
    grid->SetDefaultRowHeight(24);
    TGridOptions o = grid->Options();
    o.Include(goEditing);
    grid->SetOptions(o);
    // Column 1 decimal, column 2 a choice.
    grid->OnGetEditorType = [this](TObject*, int c, int, TAdvEditorType& e) {
      if (c == 1) e = edFloat;
      if (c == 2) {
        e = edComboList;
        grid->AddComboString("Bon");
        grid->AddComboString("Rayé");
      }
    };
    grid->OnEditingDone = [this](TObject*, int c, int r, const std::string& v) {
      done.push_back(std::to_string(c) + std::to_string(r) + "=" + v);
    };
    form->Show();
    grid->SetFocus();
  }
};

TEST_F(AdvGridTest, ADecimalCellTakesOnlyNumbersAndEnterReportsOnceAndMovesDown) {
  grid->SetCol(1);
  grid->SetRow(1);
  SimulateText("1a2,b5");
  EXPECT_EQ(grid->EditText(), "12,5");
  SimulateKey(VK_RETURN, {}, U'\r');
  EXPECT_EQ(grid->Cells(1, 1), "12,5");
  EXPECT_EQ(done, std::vector<std::string>{"11=12,5"});
  // The editor went on to the cell below; closing it unchanged reports nothing.
  EXPECT_EQ(grid->Row(), 2);
  EXPECT_TRUE(grid->EditorMode());
  SimulateKey(VK_RETURN, {}, U'\r');
  EXPECT_EQ(done.size(), 1u);
  // Escape drops a typed value without a report.
  grid->SetRow(1);
  SimulateKey(VK_F2);
  SimulateText("9");
  SimulateKey(VK_ESCAPE);
  EXPECT_EQ(grid->Cells(1, 1), "12,5");
  EXPECT_EQ(done.size(), 1u);
}

TEST_F(AdvGridTest, AChoiceCellOpensItsListOverTheCellAndTakesTheChosenItem) {
  grid->SetCol(2);
  grid->SetRow(1);
  grid->SetCells(2, 1, "Bon");
  SimulateKey(VK_F2);
  EXPECT_FALSE(grid->EditorMode());  // not the drawn editor
  TComboBox* combo = grid->ComboEditor();
  ASSERT_TRUE(combo);
  EXPECT_EQ(combo->Items().Count(), 2);
  EXPECT_EQ(combo->ItemIndex(), 0);
  const TRect cell = grid->CellRect(2, 1);
  EXPECT_EQ(combo->Left(), cell.Left);
  EXPECT_EQ(combo->Top(), cell.Top);
  grid->ChooseComboItem(1);
  EXPECT_FALSE(grid->ComboEditor());
  EXPECT_EQ(grid->Cells(2, 1), "Rayé");
  EXPECT_EQ(done, std::vector<std::string>{"21=Rayé"});
  // The same choice again changes nothing.
  SimulateKey(VK_F2);
  ASSERT_TRUE(grid->ComboEditor());
  grid->ChooseComboItem(1);
  EXPECT_EQ(done.size(), 1u);
}

TEST_F(AdvGridTest, BarCellsGrowFromTheMiddleByTheirSignInTheirColour) {
  const struct {
    double Value;
    TColor Color;
    bool Right;
  } bars[] = {{50, clGreen, true}, {-150, clRed, false}, {0, clGreen, true}};
  for (int r = 1; r <= 3; ++r) {
    grid->SetBarCell(1, r, bars[r - 1].Value, 100, bars[r - 1].Color);
  }
  EXPECT_TRUE(grid->HasBarCell(1, 1));
  TBitmap shot;
  PaintTo(grid, shot);
  for (int r = 1; r <= 3; ++r) {
    const TRect rc = grid->CellRect(1, r);
    const int middle = (rc.Left + rc.Right) / 2, y = (rc.Top + rc.Bottom) / 2;
    const TColor right = shot.Canvas().Pixel(middle + 10, y), left = shot.Canvas().Pixel(middle - 10, y);
    if (bars[r - 1].Value == 0) {
      EXPECT_EQ(right, clWhite);
      EXPECT_EQ(left, clWhite);
    } else {
      EXPECT_EQ(bars[r - 1].Right ? right : left, bars[r - 1].Color) << r;
      EXPECT_EQ(bars[r - 1].Right ? left : right, clWhite) << r;
    }
  }
  // 50 of 100 reaches half the way to the right edge; -150 the whole left half.
  const TRect rc = grid->CellRect(1, 1);
  const int y = (rc.Top + rc.Bottom) / 2;
  EXPECT_EQ(shot.Canvas().Pixel(rc.Right - 10, y), clWhite);
  const TRect rc2 = grid->CellRect(1, 2);
  EXPECT_EQ(shot.Canvas().Pixel(rc2.Left + 4, (rc2.Top + rc2.Bottom) / 2), clRed);
  grid->RemoveBarCell(1, 1);
  EXPECT_FALSE(grid->HasBarCell(1, 1));
}

TEST_F(AdvGridTest, CheckBoxCellsTurnOverOnAClickOrTheSpaceBarAndReportTheirState) {
  std::vector<std::string> clicks;
  grid->OnCheckBoxClick = [&](TObject*, int c, int r, bool state) {
    clicks.push_back(std::to_string(c) + std::to_string(r) + (state ? "+" : "-"));
  };
  grid->AddCheckBox(1, 1);
  grid->AddCheckBox(1, 2, true);
  EXPECT_TRUE(grid->HasCheckBox(1, 1));
  EXPECT_FALSE(grid->HasCheckBox(2, 1));
  EXPECT_FALSE(grid->CheckBoxState(1, 1));
  EXPECT_TRUE(grid->CheckBoxState(1, 2));
  auto centre = [&](int c, int r) {
    const TRect rc = grid->CellRect(c, r);
    return TPoint{(rc.Left + rc.Right) / 2, (rc.Top + rc.Bottom) / 2};
  };
  // A click anywhere in the cell turns the box over; twice, back.
  TPoint p = centre(1, 1);
  SimulateClick(grid, p.X + 30, p.Y);
  EXPECT_TRUE(grid->CheckBoxState(1, 1));
  SimulateClick(grid, p.X, p.Y);
  EXPECT_FALSE(grid->CheckBoxState(1, 1));
  // The press turns it over, once: released over another box, nothing more;
  // a double click turns it over once.
  const TPoint q = centre(1, 2);
  SimulateMouseDown(grid, mbLeft, p.X, p.Y);
  EXPECT_TRUE(grid->CheckBoxState(1, 1));
  SimulateMouseUp(grid, mbLeft, q.X, q.Y);
  EXPECT_TRUE(grid->CheckBoxState(1, 1));
  EXPECT_TRUE(grid->CheckBoxState(1, 2));
  SimulateDblClick(grid, p.X, p.Y);
  EXPECT_FALSE(grid->CheckBoxState(1, 1));
  // A click on a cell without a box reports nothing.
  const TPoint plain = centre(1, 3);
  SimulateClick(grid, plain.X, plain.Y);
  if (grid->EditorMode()) grid->SetEditorMode(false);
  // The space bar on the current cell; set in code, no event.
  grid->SetCol(1);
  grid->SetRow(2);
  SimulateKey(VK_SPACE, {}, U' ');
  EXPECT_FALSE(grid->CheckBoxState(1, 2));
  EXPECT_FALSE(grid->EditorMode());
  grid->SetCheckBoxState(1, 2, true);
  grid->SetCheckBoxState(2, 1, true);  // no box there: nothing
  EXPECT_FALSE(grid->HasCheckBox(2, 1));
  EXPECT_EQ(clicks, std::vector<std::string>({"11+", "11-", "11+", "11-", "12-"}));
  EXPECT_FALSE(grid->ToggleCheckBox(2, 1));

  // The tick is drawn: dark pixels inside the ticked box only.
  TBitmap shot;
  PaintTo(grid, shot);
  auto dark = [&](TPoint c) {
    int n = 0;
    for (int y = c.Y - 4; y <= c.Y + 4; ++y)
      for (int x = c.X - 4; x <= c.X + 4; ++x) n += shot.Canvas().Pixel(x, y) == clBlack;
    return n;
  };
  EXPECT_GT(dark(q), 3);
  EXPECT_EQ(dark(p), 0);
  // Shrinking the grid drops the boxes outside; Clear drops all.
  grid->SetRowCount(2);
  EXPECT_FALSE(grid->HasCheckBox(1, 2));
  EXPECT_TRUE(grid->HasCheckBox(1, 1));
  grid->Clear();
  EXPECT_FALSE(grid->HasCheckBox(1, 1));
}

TEST_F(AdvGridTest, MergedCellsShowTheFirstTextOverTheRangeInTheCellsColour) {
  grid->SetCells(1, 1, "A");
  grid->SetCells(1, 2, "hidden");
  grid->MergeCells(1, 1, 1, 2);
  EXPECT_EQ(grid->MergedRange(1, 2).Top, 1);
  EXPECT_EQ(grid->MergedRange(1, 2).Bottom, 2);
  EXPECT_EQ(grid->MergedRange(2, 2).Top, 2) << "a cell outside is alone";
  // An overlapping merge replaces the earlier one.
  grid->MergeCells(1, 2, 1, 2);
  EXPECT_EQ(grid->MergedRange(1, 1).Bottom, 1);
  EXPECT_EQ(grid->MergedRange(1, 3).Top, 2);
  grid->ClearMerges();
  grid->MergeCells(1, 1, 1, 2);
  const TColor orange = 0x00079FED;
  grid->SetCellColor(1, 1, orange);
  grid->SetCellColor(2, 1, clNone);
  EXPECT_EQ(grid->CellColor(1, 1), orange);
  EXPECT_EQ(grid->CellColor(2, 1), clNone);
  grid->SetCells(2, 3, "12.5");
  grid->SetCellAlignment(2, 3, taRightJustify);
  EXPECT_EQ(grid->CellAlignment(2, 3), taRightJustify);
  grid->SetRow(3);
  grid->SetCol(1);
  TBitmap shot;
  PaintTo(grid, shot);
  // The merged range is painted in its first cell's colour down to its second row.
  const TRect second = grid->CellRect(1, 2);
  EXPECT_EQ(shot.Canvas().Pixel(second.Right - 5, (second.Top + second.Bottom) / 2), orange);
  // The right-aligned text ends near the right edge, the left half stays blank.
  const TRect right = grid->CellRect(2, 3);
  bool inkRight = false, inkLeft = false;
  for (int x = right.Left; x < right.Right; ++x)
    for (int y = right.Top + 2; y < right.Bottom - 2; ++y) {
      const TColor c = shot.Canvas().Pixel(x, y);
      if (c == clWhite || c == clSilver) continue;
      (x > (right.Left + right.Right) / 2 ? inkRight : inkLeft) = true;
    }
  EXPECT_TRUE(inkRight);
  EXPECT_FALSE(inkLeft);
  grid->Clear();
  EXPECT_EQ(grid->CellColor(1, 1), clNone);
  EXPECT_EQ(grid->MergedRange(1, 2).Top, 2);
}

}  // namespace
