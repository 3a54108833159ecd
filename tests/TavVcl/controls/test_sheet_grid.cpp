#include <gtest/gtest.h>

#include <string>

#include "KwSheetTest.h"
#include "TavVcl/controls/KwGrids.h"

namespace {

class SheetGridTest : public KwSheetTest {
protected:
  void SetUp() override {
    KwSheetTest::SetUp();
    Grid = new TKwSheetGrid(Form.get());
    Grid->SetParent(Form.get());
    Grid->SetBounds(8, 8, 460, 200);
    TKwSheet& s = Grid->Sheet();
    s.BeginUpdate();
    s.SetValue(1, 1, "2");
    s.SetValue(2, 1, "3");
    s.SetValue(3, 1, "=A1*B1");
    s.SetAutoCheck(1, 2, true);
    s.SetValue(2, 2, "=C1+1");
    s.EndUpdate();
    Form->Show();
    Grid->SetFocus();
  }
  std::string V(int Col, int Row) { return Grid->Sheet().GetValue(Col, Row); }
  TKwSheetGrid* Grid = nullptr;
};

}  // namespace

TEST_F(SheetGridTest, EditRecalculatesTheFormulasThatReadTheCell) {
  EXPECT_EQ(V(3, 1), "6.00");
  Grid->SetCol(1);
  Grid->SetRow(1);
  SimulateKey(VK_F2);
  ASSERT_TRUE(Grid->EditorMode());
  EXPECT_EQ(Grid->EditText(), "2");
  SimulateKey(VK_BACK, {}, 8);
  SimulateKey(0, {}, U'5');
  TBitmap shot;
  PaintTo(Form.get(), shot);
  Save(shot, "sheet-editing.png");
  EXPECT_EQ(V(3, 1), "6.00");  // nothing recalculates while typing
  SimulateKey(VK_RETURN);
  EXPECT_FALSE(Grid->EditorMode());
  EXPECT_EQ(V(3, 1), "15.00");
  EXPECT_EQ(V(2, 2), "16.00");
}

TEST_F(SheetGridTest, CheckBoxClickTogglesAndReports) {
  int checked = 0;
  Grid->Sheet().OnChecked = [&](TObject*) { ++checked; };
  TRect r = Grid->CellRect(1, 2);
  SimulateClick(Grid, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  EXPECT_EQ(V(1, 2), "X");
  EXPECT_EQ(checked, 1);
  SimulateClick(Grid, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  EXPECT_EQ(V(1, 2), "");
  EXPECT_EQ(checked, 2);
  // A check-box cell opens no editor.
  Grid->SetCol(1);
  Grid->SetRow(2);
  SimulateKey(VK_F2);
  EXPECT_FALSE(Grid->EditorMode());
}

TEST_F(SheetGridTest, ArrowKeysPassOverRowsOfHeightZero) {
  Grid->SetRowHeights(2, 0);
  Grid->SetRowHeights(3, 0);
  Grid->SetCol(1);
  Grid->SetRow(1);
  SimulateKey(VK_DOWN);
  EXPECT_EQ(Grid->Row(), 4);
  SimulateKey(VK_UP);
  EXPECT_EQ(Grid->Row(), 1);
  SimulateKey(VK_UP);  // the fixed row is not entered
  EXPECT_EQ(Grid->Row(), 1);
}
