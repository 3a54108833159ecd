// Pictures of the pivot grid compared with the reviewed copies in
// docs/screenshots: a two-level grid with a filtered title, subtotals and
// the grand total; the shaded style; an open popup; a title being dragged.
// With TAV_SHEET_DIR set the pictures are written there instead.
#include <cstdlib>
#include <filesystem>

#include "GridFixture.h"
#include "TestDb.h"
#include "platform/gui/Menus.h"

using namespace cubetest;

namespace {

class GridPaint : public GridTest {
 protected:
  void SetUp() override {
    GridTest::SetUp();
    Form->SetClientSize(470, 420);
    Grid->SetBounds(0, 0, 470, 420);
    Form->Show();
    Application->ProcessMessages();
  }
  // Written into TAV_SHEET_DIR, or compared with the reviewed picture: the
  // same size, and at most 1 % of the pixels off by more than 40 in a channel.
  void Check(TBitmap& Picture, const std::string& Name) {
    if (const char* out = std::getenv("TAV_SHEET_DIR"); out && *out) {
      Picture.SaveToFileAs(std::string(out) + "/" + Name);
      return;
    }
    const std::string golden = tavtest::TestDataDir() + "/../../docs/screenshots/" + Name;
    ASSERT_TRUE(std::filesystem::exists(golden)) << golden;
    TPicture ref;
    ref.LoadFromFile(golden);
    TBitmap& r = ref.Bitmap();
    ASSERT_EQ(r.Width(), Picture.Width());
    ASSERT_EQ(r.Height(), Picture.Height());
    int off = 0;
    for (int y = 0; y < r.Height(); ++y)
      for (int x = 0; x < r.Width(); ++x) {
        const TColor a = r.Canvas().Pixel(x, y), b = Picture.Canvas().Pixel(x, y);
        for (int sh = 0; sh < 24; sh += 8)
          if (std::abs(int((a >> sh) & 0xFF) - int((b >> sh) & 0xFF)) > 40) {
            ++off;
            break;
          }
      }
    EXPECT_LE(off, r.Width() * r.Height() / 100) << Name;
  }
  TColor Px(TBitmap& B, int X, int Y) { return B.Canvas().Pixel(X, Y); }
};

TEST_F(GridPaint, TwoLevelGridWithAFilterSubtotalsAndTotal) {
  Standard({{"MONTANT", opSum}, {"QTE", opSum}});
  Col(Cube(), "ANNEE")->FilterIndex = kFilterAll;
  Cube().ComputeData(true);
  TEnhBitmap b;
  Grid->PaintTo(b);
  // The title bar is two lines high; the current cell is maroon; the grand
  // total line is last.
  EXPECT_EQ(Cube().TitleHeight, 32);
  EXPECT_EQ(Px(b, Grid->DataRect.Left + 10, Grid->DataRect.Top + 5), clMaroon);
  EXPECT_EQ(ShownRows(Cube()).back(), "TOTAL");
  Check(b, "pivot-grid-totals.png");
}

TEST_F(GridPaint, OneValueFilterAndUnfilteredLayout) {
  Standard();
  Col(Cube(), "REGION")->FilterIndex = kFilterFirst + 1;  // Nord
  Cube().ComputeData(true);
  Cube().CurRow = 2;
  Cube().CurCol = 1;
  TEnhBitmap b;
  Grid->PaintTo(b);
  EXPECT_EQ(ShownRows(Cube()).front(), "Nord/Arras");
  Check(b, "pivot-grid-filter.png");
}

TEST_F(GridPaint, WeeksAcrossTheYearEndKeepTheCalendarYear) {
  TKwCube& c = Cube();
  c.Clear();
  c.NewColumn("DATE", "Date", dtDateTime);
  c.NewColumn("QTE", "Quantité", dtInteger);
  const std::pair<int, int> rows[][1] = {{{20241223, 4}}, {{20241230, 1}}, {{20241231, 2}},
                                         {{20250102, 3}}, {{20250106, 5}}};
  c.SetRowCount(int(std::size(rows)));
  for (int r = 0; r < c.RowCount(); ++r) {
    const int d = rows[r][0].first;
    c.SetAsDateTime(0, r, EncodeDate(d / 10000, d / 100 % 100, d % 100));
    c.SetAsInteger(1, r, rows[r][0].second);
  }
  c.BuildDateCol(Col(c, "DATE"), dpNumWeek);
  Layout(c, {"DATE_9999"}, {}, {{"QTE", opSum}});
  // Week 1 of 2025 by its days: the two of December 2024 stay in 2024
  // (202401, before week 52).
  EXPECT_EQ(ShownRows(c), (std::vector<std::string>{"S 1/2024", "S 52/2024", "S 1/2025", "S 2/2025", "TOTAL"}));
  TEnhBitmap b;
  Grid->PaintTo(b);
  Check(b, "pivot-grid-weeks-at-the-year-end.png");
}

TEST_F(GridPaint, ShadedStyleWithItsBackgroundPicture) {
  Standard({{"MONTANT", opSum}, {"QTE", opSum}});
  // The shaded style reads its picture beside the program.
  const std::string back = tavtest::TestBinDir() + "/fond3.bmp";
  const bool made = !std::filesystem::exists(back);
  if (made) {
    TBitmap tile(32, 32);
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) tile.Canvas().SetPixel(x, y, RGB(236 - (x + y) % 16, 236, 228 + (x * y) % 12));
    tile.SaveToFileAs(back);
  }
  Cube().InitAspect(false);
  TEnhBitmap b;
  Grid->PaintTo(b);
  if (made) std::filesystem::remove(back);
  EXPECT_EQ(Grid->BackBitmap.Width(), 32);
  Check(b, "pivot-grid-shaded.png");
}

TEST_F(GridPaint, OpenDataPopup) {
  Standard({{"MONTANT", opSum}, {"QTE", opSum}});
  TBitmap menu;
  bool painted = false;
  WhenModal([&] {
    painted = PaintOpenPopup(menu);
    SimulatePopupKey(VK_ESCAPE);
  });
  const int x = Grid->DataRect.Left + 70, y = Grid->DataRect.Top + 4 * 32 + 20;
  SimulateClick(Grid, x, y, mbRight);
  ASSERT_TRUE(painted);
  TEnhBitmap b;
  Grid->PaintTo(b);
  const TRect at = Cube().HitInfo.Rect;
  b.Canvas().Draw(at.Left, at.Bottom, menu);
  Check(b, "pivot-grid-menu.png");
}

TEST_F(GridPaint, DraggingATitleShowsItsShadedImageAndTheMark) {
  Standard();
  SimulateMouseDown(Grid, mbLeft, 30, 24);
  SimulateMouseMove(Grid, 120, 26, {ssLeft});
  TEnhBitmap b;
  Grid->PaintTo(b);
  SimulateMouseUp(Grid, mbRight, 120, 26);
  Check(b, "pivot-grid-drag.png");
}

}  // namespace
