// The grid: its column definition text read and written back, the window
// of visible rows and the scroll bars, the keys, the wheel, mouse tracking
// with the auto-scroll timer, header sizing, and the in-place editors' keys.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../controls/KwControlTest.h"
#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwScrollBar.h"
#include "TavVcl/session/KwFieldInfo.h"
#include "TavVcl/session/KwGrid.h"
#include "TavVcl/session/KwGridParam.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwRtTables.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Menus.h"

namespace {

const char* const kShort = "0~Code~98~ARM_CODE~Libellé~248~ARM_DESI";
const char* const kCounted =
    "#7~0~Code~158~ART_CODE~~~~~Libellé~250~ART_DESI1~~~~~Libellé~250~ART_DESI2~~~~~Famille tarif 1~98~ART_FT1_"
    "CODE~X~~~";

// ---- the column definition, without a window --------------------------------

class KwGridColDef : public ::testing::Test {
protected:
  TKwGrid Grid{nullptr};
};

TEST_F(KwGridColDef, ExamplesRoundTrip) {
  Grid.SetColDef(kShort);
  ASSERT_EQ(Grid.ColCount(), 2);
  EXPECT_EQ(Grid.FixedCols, 0);
  EXPECT_EQ(Grid.Cols[0].Width, 98);
  EXPECT_EQ(Grid.Cols[1].Width, 248);
  EXPECT_EQ(Grid.Cols[1].Caption, "Libellé");
  EXPECT_EQ(Grid.Cols[1].FieldName, "ARM_DESI");
  EXPECT_EQ(Grid.Cols[1].Field, nullptr);
  EXPECT_EQ(Grid.RowCount(), 1);
  Grid.UpdateColDef();
  EXPECT_EQ(Grid.ColDef(), "#7~0~Code~98~ARM_CODE~~~~~Libellé~248~ARM_DESI~~~~");

  Grid.SetColDef(kCounted);
  ASSERT_EQ(Grid.ColCount(), 4);
  EXPECT_FALSE(Grid.Cols[2].Editable);
  EXPECT_TRUE(Grid.Cols[3].Editable);
  EXPECT_EQ(Grid.Cols[3].FieldName, "ART_FT1_CODE");
  Grid.UpdateColDef();
  EXPECT_EQ(Grid.ColDef(), kCounted);

  Grid.SetColDef("#7~1~Qté~80~ART_QT~X~#0.00~~~Prix~60~ART_PX~~~~");
  EXPECT_EQ(Grid.FixedCols, 1);
  EXPECT_EQ(Grid.Cols[0].DisplayFormat, "#0.00");
  Grid.UpdateColDef();
  EXPECT_EQ(Grid.ColDef(), "#7~1~Qté~80~ART_QT~X~#0.00~~~Prix~60~ART_PX~~~~");
}

TEST_F(KwGridColDef, ReadingRules) {
  struct Case {
    const char* Def;
    int Cols;
    int Fixed;
    const char* Shape;  // caption:width:field per column
    int SearchCol;
  } cases[] = {
      {" Qté ~80~ ART_QTSTOCK", 0, 0, "", -1},  // fewer items than one column
      {"2~ Qté ~80~ ART_QTSTOCK ", 1, 2, "Qté:80:ART_QTSTOCK", 0},
      // Control characters around an item go as blanks do.
      {"\x01" "1\t~\x01Qté\x1f~\r80\n~ART_QT\x01", 1, 1, "Qté:80:ART_QT", 0},
      {"x~A~large~F1~B~0~F2", 2, 0, "A:100:F1 B:0:F2", 0},
      {"0~A~0~F1~B~0~F2~C~2~F3~D~50~F4", 4, 0, "A:0:F1 B:0:F2 C:2:F3 D:50:F4", 2},
      {"#5~0~A~10~F1~X~fmt~B~20~F2~~~", 2, 0, "A:10:F1 B:20:F2", 0},
      {"#7~0~A~10~F1~X~fmt~~~B~20", 1, 0, "A:10:F1", 0},  // the second column is not complete
      {"#1~3~A~B", 2, 3, "A:100: B:100:", 0},
      {"", 0, 0, "", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Def);
    Grid.SetColDef(c.Def);
    ASSERT_EQ(Grid.ColCount(), c.Cols);
    EXPECT_EQ(Grid.FixedCols, c.Fixed);
    std::string shape;
    for (const TColDef& col : Grid.Cols)
      shape += (shape.empty() ? "" : " ") + col.Caption + ":" + std::to_string(col.Width) + ":" + col.FieldName;
    EXPECT_EQ(shape, c.Shape);
    EXPECT_EQ(Grid.SearchCol, c.SearchCol);
    EXPECT_EQ(Grid.RowCount(), c.Cols ? 1 : 0);
  }
  // Only the counted form of 7 carries the editing flag and the format.
  Grid.SetColDef("#5~0~A~10~F1~X~fmt");
  EXPECT_FALSE(Grid.Cols[0].Editable);
  EXPECT_EQ(Grid.Cols[0].DisplayFormat, "");
}

TEST_F(KwGridColDef, BadCountsLeaveTheColumnsAsTheyWere) {
  Grid.SetColDef(kShort);
  EXPECT_THROW(Grid.SetColDef("#x~0~A~10~F1"), EConvertError);
  EXPECT_THROW(Grid.SetColDef("#~0~A~10~F1"), EConvertError);
  // A count of 0 (or below) cannot divide the items into columns.
  EXPECT_THROW(Grid.SetColDef("#0~0~A~10~F1"), EKwColDef);
  EXPECT_THROW(Grid.SetColDef("#-2~0~A~10~F1"), EKwColDef);
  ASSERT_EQ(Grid.ColCount(), 2);
  EXPECT_EQ(Grid.Cols[0].Caption, "Code");
  EXPECT_EQ(Grid.ColDef(), kShort);
}

TEST_F(KwGridColDef, MovesOnAGridWithoutData) {
  Grid.MoveCurrent(3);  // no columns: nothing can move
  EXPECT_EQ(Grid.CurrentRow(), -1);
  Grid.SetColDef(kShort);
  EXPECT_EQ(Grid.CurrentRow(), 0);  // the header row only
  Grid.MoveCurrent(5);
  EXPECT_EQ(Grid.CurrentRow(), 0);
  Grid.SetRowCount(0);
  EXPECT_EQ(Grid.CurrentRow(), -1);
}

// ---- on a shown form ------------------------------------------------------------

// A descriptor of a few typed columns for the default widths.
class TGrdItem : public TKwRtTblItem {
public:
  using TKwRtTblItem::TKwRtTblItem;
  void GetFieldInfo(const std::string& BareName, TKwRtFieldInfo& Info) override {
    if (BareName == "CODE") {
      Info.FieldType = ftChar;
      Info.DataSize = 6;
    } else if (BareName == "QTE") {
      Info.FieldType = ftDouble;
    } else if (BareName == "ETAT") {
      Info.FieldType = ftEnum;
    } else if (BareName == "DATE") {
      Info.FieldType = ftDate;
    }
  }
};

class KwGridTest : public KwControlTest {
protected:
  KwGridTest() : KwControlTest(Rect(40, 40, 440, 340)) {}
  void SetUp() override {
    KwControlTest::SetUp();
    Grid = new TKwGrid(Form.get());
    Grid->SetParent(Form.get());
    Grid->SetBounds(0, 0, 300, 200);
    Grid->SetColDef("0~Code~80~GRD_CODE~Libellé~120~GRD_DESI~Qté~60~GRD_QTE");
    Grid->OnGetData = [](TObject*, int ACol, int ARow, std::string& V) {
      V = std::to_string(ARow) + "." + std::to_string(ACol);
    };
    Form->Show();
    Application->ProcessMessages();
  }
  void TearDown() override {
    GridColDefProc = nullptr;
    KwControlTest::TearDown();
  }
  // Rows 1 .. Rows, current row 1.
  void Fill(int Rows) {
    Grid->SetRowCount(Rows + 1);
    Grid->MoveCurrent(1);
  }
  TKwGrid* Grid = nullptr;
};

TEST_F(KwGridTest, VisibleRowsAndScrollBars) {
  const int rh = Grid->RowHeight;
  const int bar = Grid->VertScrollBar()->Width();
  struct Case {
    int Width, Height, Rows;
    bool Horz, Vert;
  } cases[] = {
      {300, rh * 6, 5, false, false},           // 5 rows fit exactly below the header
      {300, rh * 6, 6, false, true},            // one more: the vertical bar
      {259, rh * 6, 3, true, false},            // 260 pixels of columns in 259
      {259, rh * 6, 5, true, true},             // the horizontal bar hides the last row
      {260 + bar - 1, rh * 6, 6, true, true},   // the vertical bar leaves too little width
      {260 + bar, rh * 6, 6, false, true},
      {300, rh * 6 + rh / 2, 5, false, false},  // half a row more: partly shown
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.Width) + "x" + std::to_string(c.Height) + " rows " + std::to_string(c.Rows));
    Grid->SetBounds(0, 0, c.Width, c.Height);
    Fill(c.Rows);
    EXPECT_EQ(Grid->HorzScrollBar()->Visible(), c.Horz);
    EXPECT_EQ(Grid->VertScrollBar()->Visible(), c.Vert);
    const int availH = c.Height - rh - (c.Horz ? Grid->HorzScrollBar()->Height() : 0);
    EXPECT_EQ(Grid->VisibleRowCount(), availH / rh);
    EXPECT_EQ(Grid->PartialRowCount(), (availH + rh - 1) / rh);
    EXPECT_EQ(Grid->VertBarWidth(), c.Vert ? bar : 0);
    if (c.Vert) {
      EXPECT_EQ(Grid->VertScrollBar()->Max(), (c.Rows * rh - 1) / rh);
      EXPECT_EQ(Grid->VertScrollBar()->Page(), availH / rh);
    }
    if (c.Horz) {
      EXPECT_EQ(Grid->HorzScrollBar()->Max(), 259);
      EXPECT_EQ(Grid->HorzScrollBar()->Page(), c.Width - (c.Vert ? bar : 0));
    }
  }
  // A hidden column counts for nothing, one of width 0 for nothing either.
  Grid->SetBounds(0, 0, 200, rh * 6);
  Fill(3);
  EXPECT_TRUE(Grid->HorzScrollBar()->Visible());
  Grid->SetColVisible(1, false);
  EXPECT_FALSE(Grid->HorzScrollBar()->Visible());
  EXPECT_FALSE(Grid->ColVisible(1));
  EXPECT_EQ(Grid->GetColWidthForDisplay(1), 0);
  Grid->SetColFieldWidth(2, 0);
  EXPECT_TRUE(Grid->ColVisible(2));
  EXPECT_EQ(Grid->GetColWidthForDisplay(2), 0);
}

TEST_F(KwGridTest, MovesAndKeys) {
  Grid->SetBounds(0, 0, 300, Grid->RowHeight * 11);  // 10 rows visible
  Fill(100);
  ASSERT_EQ(Grid->VisibleRowCount(), 10);
  struct Case {
    int From, Top;  // current and top row before
    Word Key;
    int Row, NewTop;
  } cases[] = {
      {1, 1, VK_DOWN, 2, 1},      {10, 1, VK_DOWN, 11, 2},    {11, 2, VK_UP, 10, 2},
      {2, 2, VK_UP, 1, 1},        {1, 1, VK_UP, 1, 1},        {5, 1, VK_NEXT, 10, 1},
      {10, 1, VK_NEXT, 20, 11},   {95, 91, VK_NEXT, 100, 91}, {15, 11, VK_PRIOR, 11, 11},
      {11, 11, VK_PRIOR, 1, 1},   {50, 41, VK_END, 100, 91},  {50, 41, VK_HOME, 1, 1},
      {50, 41, VK_LEFT, 50, 41},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.From) + " key " + std::to_string(c.Key));
    Grid->MoveCurrent(c.From);
    Grid->SetVertPosition(c.Top - 1);
    ASSERT_EQ(Grid->TopRow(), c.Top);
    ASSERT_EQ(Grid->CurrentRow(), c.From);
    Word key = c.Key;
    Grid->KeyDown(key, {});
    EXPECT_EQ(Grid->CurrentRow(), c.Row);
    EXPECT_EQ(Grid->TopRow(), c.NewTop);
    EXPECT_EQ(Grid->BottomRow(), c.NewTop + 9);
  }
  // Moves are clamped to the data rows.
  Grid->MoveCurrent(0);
  EXPECT_EQ(Grid->CurrentRow(), 1);
  Grid->MoveCurrent(Grid->RowCount());
  EXPECT_EQ(Grid->CurrentRow(), 100);
  // Real key input reaches the focused grid; one wheel notch up is one row up.
  Grid->SetFocus();
  Grid->MoveCurrent(30);
  SimulateKey(VK_DOWN);
  EXPECT_EQ(Grid->CurrentRow(), 31);
  SimulateMouseWheel(Grid, 120, 50, 50);
  EXPECT_EQ(Grid->CurrentRow(), 30);
  SimulateMouseWheel(Grid, -360, 50, 50);
  EXPECT_EQ(Grid->CurrentRow(), 33);
}

TEST_F(KwGridTest, ScrollBarMovesTheCurrentRowIntoTheWindow) {
  Grid->SetBounds(0, 0, 300, Grid->RowHeight * 11);
  Fill(100);
  Grid->MoveCurrent(5);
  Grid->VertScrollBar()->SetPosition(40);  // rows 41 .. 50: the current row follows to the top
  EXPECT_EQ(Grid->TopRow(), 41);
  EXPECT_EQ(Grid->CurrentRow(), 41);
  EXPECT_TRUE(Grid->Scrolled);
  Grid->MoveCurrent(45);
  Grid->VertScrollBar()->SetPosition(38);  // still in the window: stays
  EXPECT_EQ(Grid->CurrentRow(), 45);
  Grid->VertScrollBar()->SetPosition(20);  // above it now: to the bottom row
  EXPECT_EQ(Grid->CurrentRow(), 30);
}

TEST_F(KwGridTest, TrackingAndAutoScrollEvery15ms) {
  const int rh = Grid->RowHeight;
  Grid->SetBounds(0, 0, 300, rh * 11);
  Fill(14);
  // Press on the third data row, drag below the rows.
  SimulateMouseDown(Grid, mbLeft, 20, rh * 3 + 2);
  EXPECT_TRUE(Grid->Tracking());
  EXPECT_EQ(Grid->CurrentRow(), 3);
  SimulateMouseMove(Grid, 20, rh * 11 + 5, {ssLeft});
  EXPECT_EQ(Grid->CurrentRow(), 10);  // first to the bottom row
  EXPECT_FALSE(Grid->Timer()->Enabled());
  SimulateMouseMove(Grid, 20, rh * 11 + 8, {ssLeft});
  EXPECT_EQ(Grid->CurrentRow(), 11);  // then one row, and the timer runs
  EXPECT_TRUE(Grid->Timer()->Enabled());
  EXPECT_EQ(Grid->Timer()->Interval(), 15);
  for (int row = 12; row <= 14; ++row) {
    Grid->DoTimer();
    EXPECT_EQ(Grid->CurrentRow(), row);
    EXPECT_EQ(Grid->BottomRow(), row);
  }
  Grid->DoTimer();  // at the last row: the timer stops
  EXPECT_EQ(Grid->CurrentRow(), 14);
  EXPECT_FALSE(Grid->Timer()->Enabled());
  // Upwards, then back over the rows: the timer stops at once.
  SimulateMouseMove(Grid, 20, -4, {ssLeft});
  EXPECT_EQ(Grid->CurrentRow(), Grid->TopRow());
  SimulateMouseMove(Grid, 20, -8, {ssLeft});
  EXPECT_TRUE(Grid->Timer()->Enabled());
  const int row = Grid->CurrentRow();
  Grid->DoTimer();
  EXPECT_EQ(Grid->CurrentRow(), row - 1);
  SimulateMouseMove(Grid, 20, rh * 5 + 2, {ssLeft});
  EXPECT_FALSE(Grid->Timer()->Enabled());
  EXPECT_EQ(Grid->CurrentRow(), Grid->TopRow() + 4);
  SimulateMouseUp(Grid, mbLeft, 20, rh * 5 + 2);
  EXPECT_FALSE(Grid->Tracking());
}

TEST_F(KwGridTest, HeaderSizingNeedsTheColumnStore) {
  Fill(3);
  const int border = 80;  // right edge of "Code"
  SimulateMouseMove(Grid, border + 3, 5);
  EXPECT_EQ(Grid->SizingCol(), -1);
  SimulateMouseDown(Grid, mbLeft, border + 3, 5);
  EXPECT_FALSE(Grid->Sizing());
  SimulateMouseUp(Grid, mbLeft, border + 3, 5);

  std::string calls;
  GridColDefProc = [&](TKwGrid*, char Action) { calls += Action; };
  SimulateMouseMove(Grid, border + 3, 5);
  EXPECT_EQ(Grid->SizingCol(), 0);
  EXPECT_EQ(Grid->Cursor(), crHSplit);
  SimulateMouseDown(Grid, mbLeft, border + 3, 5);
  ASSERT_TRUE(Grid->Sizing());
  SimulateMouseMove(Grid, border + 23, 5, {ssLeft});
  EXPECT_EQ(Grid->Cols[0].Width, 100);
  SimulateMouseMove(Grid, 0, 5, {ssLeft});
  EXPECT_EQ(Grid->Cols[0].Width, 3);  // never narrower than 3 pixels
  SimulateMouseMove(Grid, 40, 5, {ssLeft});
  SimulateMouseUp(Grid, mbLeft, 40, 5);
  EXPECT_FALSE(Grid->Sizing());
  EXPECT_EQ(Grid->Cols[0].Width, 37);
  EXPECT_EQ(calls, "S");
  EXPECT_EQ(Grid->ColDef(), "#7~0~Code~37~GRD_CODE~~~~~Libellé~120~GRD_DESI~~~~~Qté~60~GRD_QTE~~~~");
  // Away from a border: no candidate, the default cursor.
  SimulateMouseMove(Grid, 100, 5);
  EXPECT_EQ(Grid->SizingCol(), -1);
  EXPECT_EQ(Grid->Cursor(), crDefault);
}

TEST_F(KwGridTest, ColumnsUnderTheMouseAndDefaultWidths) {
  Grid->SetBounds(0, 0, 200, 200);
  Grid->SetColDef("1~Code~80~GRD_CODE~Libellé~120~GRD_DESI~Qté~60~GRD_QTE~État~40~GRD_ETAT~Autre~30~ZZZ");
  Fill(3);
  Grid->SetHorzPosition(50);
  const int rh = Grid->RowHeight;
  EXPECT_EQ(Grid->FindColIndex(10, rh + 1), 0);
  EXPECT_EQ(Grid->FindColIndex(85, rh + 1), 1);   // 80 - 50 + 80: Libellé from 30 to 150 on screen
  EXPECT_EQ(Grid->FindColIndex(155, rh + 1), 2);
  EXPECT_EQ(Grid->FindColIndex(10, 2), -1);       // the header row
  EXPECT_EQ(Grid->FindColIndex(150, rh + 1), -1);  // on a border
  EXPECT_EQ(Grid->FindColIndex(10, 500), -1);

  auto* item = new TGrdItem(Form.get());
  KwRtCreateRegistries();  // an earlier suite of the program may have freed them
  KwTblManager->RegisterItem("Tbl0GRD0", "TBLgrd", "GRD_", item);
  TCanvas& c = *DefaultCanvas();
  EXPECT_EQ(Grid->GetDefaultColWidth(0), std::max(c.TextWidth("WWWWWW"), c.TextWidth("Code")) + 4);
  EXPECT_EQ(Grid->GetDefaultColWidth(2), std::max(c.TextWidth("000000000000"), c.TextWidth("Qté")) + 4);
  EXPECT_EQ(Grid->GetDefaultColWidth(3), std::max(75, c.TextWidth("État")) + 4);
  EXPECT_EQ(Grid->GetDefaultColWidth(1), 100);  // no such column
  EXPECT_EQ(Grid->GetDefaultColWidth(4), 100);  // no "_"
  Grid->SetColVisible(2, false);
  EXPECT_EQ(Grid->Cols[2].Width, 2);
  Grid->SetColVisible(2, true);
  EXPECT_EQ(Grid->Cols[2].Width, Grid->GetDefaultColWidth(2));
  KwTblManager->Delete(KwTblManager->IndexOf("GRD_"));
}

// A shown date column is widened to its whole text in its format; a wider,
// hidden or other column keeps its width.
TEST_F(KwGridTest, DateColumnsHoldTheirWholeText) {
  auto* item = new TGrdItem(Form.get());
  KwRtCreateRegistries();
  KwTblManager->RegisterItem("Tbl0GRD0", "TBLgrd", "GRD_", item);
  TCanvas& c = *DefaultCanvas();
  const int full = c.TextWidth("00/00/0000") + 8, shortYear = c.TextWidth("00/00/00") + 8;
  Grid->SetColDef("#7~0~Date~40~GRD_DATE~~~~~Court~20~GRD_DATE~~dd/mm/yy~~~Large~300~GRD_DATE~~~~~"
                  "Caché~0~GRD_DATE~~~~~Qté~20~GRD_QTE~~~~");
  EXPECT_EQ(Grid->Cols[0].Width, full);
  EXPECT_EQ(Grid->Cols[1].Width, shortYear);
  EXPECT_EQ(Grid->Cols[2].Width, 300);
  EXPECT_EQ(Grid->Cols[3].Width, 0);
  EXPECT_EQ(Grid->Cols[4].Width, 20);
  KwTblManager->Delete(KwTblManager->IndexOf("GRD_"));
}

// A grid that takes the column store's header call, as the browse does.
class TStoreGrid : public TKwGrid {
public:
  using TKwGrid::TKwGrid;
  bool IsBrowse() const override { return true; }
};

TEST_F(KwGridTest, RowAndHeaderMenus) {
  Fill(6);
  const int rh = Grid->RowHeight;
  // Without OnMenuItemClick a right click only moves the row.
  SimulateClick(Grid, 30, rh * 2 + 3, mbRight);
  EXPECT_EQ(Grid->CurrentRow(), 2);
  int chosen = 0;
  std::string offered;
  Grid->MenuItems = "1=Copier;2=Coller";
  Grid->OnPopup = [&](TObject*, std::string& Items) {
    offered = Items;
    Items += ";3=Imprimer";
  };
  Grid->OnMenuItemClick = [&](TObject*, int Id) { chosen = Id; };
  WhenModal([] { SimulatePopupClick(2); });
  SimulateClick(Grid, 30, rh * 4 + 3, mbRight);
  EXPECT_EQ(Grid->CurrentRow(), 4);
  EXPECT_EQ(offered, "1=Copier;2=Coller");
  EXPECT_EQ(chosen, 3);
  EXPECT_EQ(Grid->MenuItems, "1=Copier;2=Coller");

  // A right click on a header cell names its column; the column store
  // hears of it only for a browse.
  int header = -1;
  std::string calls;
  GridColDefProc = [&](TKwGrid*, char Action) { calls += Action; };
  Grid->OnColHeaderClick = [&](TObject*, int Col) { header = Col; };
  SimulateClick(Grid, 100, 5, mbRight);
  EXPECT_EQ(header, 1);
  EXPECT_EQ(calls, "");
  auto* browse = new TStoreGrid(Form.get());
  browse->SetParent(Form.get());
  browse->SetBounds(0, 210, 300, 60);
  browse->SetColDef("0~Code~80~GRD_CODE");
  SimulateClick(browse, 10, 5, mbRight);
  EXPECT_EQ(calls, "H");
  // Left clicks on the header do nothing; in the rows they focus and move.
  browse->SetFocus();
  SimulateClick(Grid, 10, 5);
  EXPECT_EQ(Grid->CurrentRow(), 4);
  SimulateClick(Grid, 10, rh * 6 + 3);
  EXPECT_TRUE(Grid->Focused());
  EXPECT_EQ(Grid->CurrentRow(), 6);
  EXPECT_FALSE(Grid->DblClickFlag);
  SimulateDblClick(Grid, 10, rh * 5 + 3);
  EXPECT_TRUE(Grid->DblClickFlag);
}

TEST_F(KwGridTest, HotHeaderFollowsTheMouse) {
  Fill(3);
  TBitmap shot;
  SimulateMouseMove(Grid, 100, 5);
  PaintTo(Grid, shot);
  EXPECT_TRUE(Grid->HeaderHot());
  EXPECT_EQ(Grid->HeaderHotCol(), 1);
  SimulateMouseMove(Grid, 100, Grid->RowHeight * 2);
  PaintTo(Grid, shot);
  EXPECT_FALSE(Grid->HeaderHot());
  SimulateMouseMove(Grid, 10, 5);
  PaintTo(Grid, shot);
  EXPECT_EQ(Grid->HeaderHotCol(), 0);
  SimulateMouseMove(Form.get(), 350, 250);  // off the grid
  PaintTo(Grid, shot);
  EXPECT_FALSE(Grid->HeaderHot());
}

TEST_F(KwGridTest, ColumnDialogAndStoreGoThroughTheHook) {
  Grid->EditConfig();  // no column store: no dialog
  std::string calls;
  GridColDefProc = [&](TKwGrid* G, char Action) {
    calls += Action;
    if (Action == 'L') G->SetColDef("0~Réf~50~GRD_CODE");
  };
  Grid->LoadColDef();
  EXPECT_EQ(calls, "L");
  ASSERT_EQ(Grid->ColCount(), 1);
  // The dialog on the columns; confirmed, the definition is written and saved.
  TTimer timer(nullptr);
  timer.SetInterval(10);
  timer.OnTimer = [&](TObject*) {
    for (int i = 0; i < Screen->FormCount(); ++i)
      if (auto* d = dynamic_cast<TFrmGridParam*>(Screen->Forms(i)); d && d->Visible()) {
        timer.SetEnabled(false);
        d->EdFixed->SetValue(1);
        d->BtnOk->SendClick();
      }
  };
  Grid->EditConfig();
  EXPECT_EQ(calls, "LS");
  EXPECT_EQ(Grid->FixedCols, 1);
  EXPECT_EQ(Grid->ColDef(), "#7~1~Réf~50~GRD_CODE~~~~");
}

// ---- the in-place editors ---------------------------------------------------------

// A grid that notes the keys handed to it.
class TKeyGrid : public TKwGrid {
public:
  using TKwGrid::TKwGrid;
  std::string Keys;
  void KeyDown(Word& Key, TShiftState Shift) override {
    Keys += std::to_string(Key) + (Shift.Contains(ssShift) ? "s" : "") + (Shift.Contains(ssCtrl) ? "c" : "") + " ";
  }
};

class KwGridEditors : public KwControlTest {};

template <class TEditor>
void EditorKeys(TForm* Form, bool CaretCases) {
  auto* grid = new TKeyGrid(Form);
  grid->SetParent(Form);
  grid->SetBounds(0, 0, 300, 200);
  std::string seen;  // keys the grid's OnKeyDown received
  grid->OnKeyDown = [&](TObject*, Word& Key, TShiftState) { seen += std::to_string(Key) + " "; };
  auto* editor = new TEditor(grid);
  editor->SetParent(grid);
  editor->SetBounds(10, 30, 120, 21);
  Form->Show();
  editor->SetFocus();
  const std::string right = std::to_string(VK_RIGHT) + " ", left = std::to_string(VK_LEFT);
  struct Case {
    Word Key;
    TShiftState Shift;
    std::string Grid;  // what the grid's key handler got
    bool Seen;         // the key went on to OnKeyDown
  } cases[] = {
      {VK_RETURN, {}, right, false},
      {VK_RETURN, {ssCtrl}, std::to_string(VK_RETURN) + "c ", false},
      {VK_RETURN, {ssShift}, "", false},
      {VK_TAB, {}, right, false},
      {VK_TAB, {ssShift}, left + "s ", false},
      {VK_TAB, {ssShift, ssCtrl}, "", false},  // swallowed
      {VK_UP, {}, std::to_string(VK_UP) + " ", false},
      {VK_DOWN, {}, std::to_string(VK_DOWN) + " ", false},
      {VK_F5, {}, "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.Key));
    grid->Keys.clear();
    seen.clear();
    SimulateKey(c.Key, c.Shift);
    EXPECT_EQ(grid->Keys, c.Grid);
    EXPECT_EQ(seen, c.Seen ? std::to_string(c.Key) + " " : "");
    EXPECT_TRUE(editor->Focused());
  }
  if (CaretCases) {
    editor->TKwCustomEdit::SetTextBuf("abcd");  // shown without a field to write
    ASSERT_EQ(editor->GetText(), "abcd");
    struct Caret {
      Word Key;
      TShiftState Shift;
      int Start, Length;
      bool Handed;
    } carets[] = {
        {VK_LEFT, {}, 0, 0, true},  {VK_LEFT, {}, 2, 0, false},  {VK_LEFT, {}, 0, 4, true},
        {VK_LEFT, {}, 0, 2, false}, {VK_LEFT, {ssCtrl}, 2, 0, true}, {VK_RIGHT, {}, 4, 0, true},
        {VK_RIGHT, {}, 3, 0, false}, {VK_RIGHT, {}, 0, 4, true}, {VK_RIGHT, {ssCtrl}, 1, 0, true},
    };
    for (const Caret& c : carets) {
      SCOPED_TRACE(std::to_string(c.Key) + " at " + std::to_string(c.Start) + "+" + std::to_string(c.Length));
      editor->SetSelStart(c.Start);
      editor->SetSelLength(c.Length);
      grid->Keys.clear();
      seen.clear();
      SimulateKey(c.Key, c.Shift);
      EXPECT_EQ(grid->Keys.empty(), !c.Handed) << grid->Keys;
      EXPECT_EQ(seen.empty(), c.Handed);
    }
  }
  // While the table edits, Up and Down stay in the editor.
  TKwTable table(nullptr);
  table.State = dsEdit;
  editor->SetDataSource(&table);
  grid->Keys.clear();
  SimulateKey(VK_DOWN);
  EXPECT_EQ(grid->Keys, "");
  editor->SetDataSource(nullptr);
}

TEST_F(KwGridEditors, KeysGoToTheGrid) {
  EditorKeys<TKwInplaceDbEdit>(Form.get(), true);
}

TEST_F(KwGridEditors, LookupAndEnumerationEditorsRouteTheSameWay) {
  EditorKeys<TKwInplaceDbLookup>(Form.get(), true);
  EditorKeys<TKwInplaceDbEnum>(Form.get(), false);
}

}  // namespace
