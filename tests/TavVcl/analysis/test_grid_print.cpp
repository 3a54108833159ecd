// Printing the pivot grid: pages cut to the printable rectangles (order,
// repeated headings, centring, too small a rectangle), and a page printed
// to PDF with its empty cells hatched.
#include <cstdlib>

#include "GridFixture.h"
#include "TavVcl/foundation/KwWindows.h"
#include "TestDb.h"
#include "platform/gui/Printers.h"

using namespace cubetest;

namespace {

// Headings 32 high and 147 wide, cells 65 x 16: a rectangle 472 x 192
// (both edges counted) holds 5 columns and 10 lines under the headings.
TCubePageLayout Grid30x12() {
  TCubePageLayout l;
  l.HeadHeight = 32;
  l.HeadWidth = 147;
  l.Rows = 30;
  l.Cols = 12;
  l.CellWidth = 65;
  l.LineHeight = 16;
  return l;
}
const TRect kPage{0, 0, 471, 191};

// "rows/cols/head" per page: "0-10/0-5/HW".
std::string DumpPages(const std::vector<TCubePage>& Pages) {
  std::string s;
  for (const TCubePage& p : Pages) {
    if (!s.empty()) s += " ";
    s += std::to_string(p.FirstRow) + "-" + std::to_string(p.EndRow) + "/" + std::to_string(p.FirstCol) + "-" +
         std::to_string(p.EndCol) + "/" + (p.HeadHeight ? "H" : "") + (p.HeadWidth ? "W" : "");
  }
  return s;
}

TEST(GridPages, BothRepeatsDownFirst) {
  const auto pages = PaginateCube(Grid30x12(), kPage, kPage, true, false, true, true);
  EXPECT_EQ(DumpPages(pages),
            "0-10/0-5/HW 10-20/0-5/HW 20-30/0-5/HW 0-10/5-10/HW 10-20/5-10/HW 20-30/5-10/HW 0-10/10-12/HW "
            "10-20/10-12/HW 20-30/10-12/HW");
  EXPECT_EQ(pages[0].Area, (TRect{0, 0, 147 + 5 * 65, 32 + 10 * 16}));
  EXPECT_EQ(pages[8].Area, (TRect{0, 0, 147 + 2 * 65, 32 + 10 * 16}));
}

TEST(GridPages, AcrossFirstAndTheRepeatOptions) {
  struct Case {
    const char* name;
    bool downFirst, repeatTop, repeatLeft;
    const char* pages;
  };
  const Case cases[] = {
      {"across, both repeats", false, true, true,
       "0-10/0-5/HW 0-10/5-10/HW 0-10/10-12/HW 10-20/0-5/HW 10-20/5-10/HW 10-20/10-12/HW 20-30/0-5/HW "
       "20-30/5-10/HW 20-30/10-12/HW"},
      // The pages after the first of a band use their full height: 12 lines.
      {"down, no repeated top", true, false, true,
       "0-10/0-5/HW 10-22/0-5/W 22-30/0-5/W 0-10/5-10/HW 10-22/5-10/W 22-30/5-10/W 0-10/10-12/HW 10-22/10-12/W "
       "22-30/10-12/W"},
      // Only the first column band has the row headings; the others hold 7.
      {"down, no repeated left", true, true, false,
       "0-10/0-5/HW 10-20/0-5/HW 20-30/0-5/HW 0-10/5-12/H 10-20/5-12/H 20-30/5-12/H"},
      {"across, no repeats", false, false, false,
       "0-10/0-5/HW 0-10/5-12/H 10-22/0-5/W 10-22/5-12/ 22-30/0-5/W 22-30/5-12/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(
        DumpPages(PaginateCube(Grid30x12(), kPage, kPage, c.downFirst, false, c.repeatTop, c.repeatLeft)),
        c.pages);
  }
}

TEST(GridPages, CentringFirstRectangleAndTooSmallRectangles) {
  const auto centred = PaginateCube(Grid30x12(), kPage, kPage, true, true, true, true);
  // A full band fills the width but for a pixel; the band of 2 columns is
  // moved by half of what is left.
  EXPECT_EQ(centred[0].Area.Left, 0);
  EXPECT_EQ(centred[8].Area.Left, (471 - (147 + 130)) / 2);
  EXPECT_EQ(centred[8].Area.Right - centred[8].Area.Left, 147 + 130);
  // The first rectangle serves the pages of the first line band only.
  const TRect first{0, 0, 471, 191 + 80}, next{50, 10, 471 + 50, 191 + 10};
  const auto pages = PaginateCube(Grid30x12(), first, next, true, false, true, true);
  EXPECT_EQ(DumpPages(pages).substr(0, 35), "0-15/0-5/HW 15-25/0-5/HW 25-30/0-5/");
  EXPECT_EQ(pages[1].Area.Left, 50);
  EXPECT_EQ(pages[1].Area.Top, 10);
  // One pixel short of the headings plus one column or one line: no page.
  EXPECT_TRUE(PaginateCube(Grid30x12(), {0, 0, 147 + 65 - 2, 500}, kPage, true, false, true, true).empty());
  EXPECT_TRUE(PaginateCube(Grid30x12(), kPage, {0, 0, 500, 32 + 16 - 2}, true, false, true, true).empty());
  const auto tight = PaginateCube(Grid30x12(), {0, 0, 147 + 65 - 1, 32 + 16 - 1}, kPage, true, false, true, true);
  ASSERT_FALSE(tight.empty());
  EXPECT_EQ(DumpPages({tight[0]}), "0-1/0-1/HW");
}

class GridPrint : public GridTest {};

TEST_F(GridPrint, ThePivotsPagesFromItsLayout) {
  Standard({{"MONTANT", opSum}, {"QTE", opSum}});
  Grid->PrepareForPrinter({0, 0, 147 + 2 * 65 - 1, 32 + 4 * 32 - 1}, {0, 0, 147 + 2 * 65 - 1, 32 + 4 * 32 - 1},
                          true, false, true, true);
  // 10 shown lines of 2 slots, 4 value columns: 3 line bands by 2 column bands.
  EXPECT_EQ(DumpPages(Grid->Pages), "0-4/0-2/HW 4-8/0-2/HW 8-10/0-2/HW 0-4/2-4/HW 4-8/2-4/HW 8-10/2-4/HW");
  Grid->PrepareForPrinter({0, 0, 100, 100}, {0, 0, 100, 100}, true, false, true, true);
  EXPECT_TRUE(Grid->Pages.empty());
}

// A preview page takes the screen's colours, the printer the print style.
TEST_F(GridPrint, PreviewLooksLikeTheScreen) {
  Standard();
  Cube().TitleAspect.Color = clNavy;
  Grid->PrepareForPrinter({0, 0, 599, 599}, {0, 0, 599, 599}, true, false, true, true);
  ASSERT_EQ(Grid->Pages.size(), 1u);
  const TRect area = Grid->Pages[0].Area;
  TBitmap preview(700, 700), printed(700, 700);
  Grid->BeforePrint(area.Right, area.Bottom);
  Grid->PagePrint(preview.Canvas(), 0, true);
  Grid->AfterPrint();
  Grid->PagePrint(printed.Canvas(), 0, false);
  EXPECT_EQ(preview.Canvas().Pixel(30, 20), clNavy);  // Région's title
  EXPECT_EQ(ColorToRGB(printed.Canvas().Pixel(30, 20)), ColorToRGB(clBtnShadow));
  EXPECT_EQ(preview.Canvas().Pixel(area.Right + 5, 5), clWhite);  // nothing beyond the area
}

// The page drawn on a bitmap of its size, printed through the platform
// printer to PDF and read back as a picture.
TEST_F(GridPrint, APrintedPageShowsItsEmptyCellsHatched) {
  Standard({{"MONTANT", opSum}, {"QTE", opSum}});
  tavtest::TempDir dir;
  Grid->PrepareForPrinter({0, 0, 699, 999}, {0, 0, 699, 999}, true, false, true, true);
  ASSERT_EQ(Grid->Pages.size(), 1u);
  const TRect area = Grid->Pages[0].Area;
  TBitmap page(area.Right, area.Bottom);
  Grid->PagePrint(page.Canvas(), 0, false);
  const std::string pdf = dir.File("pivot.pdf");
  Printer()->SetFileName(pdf);
  PrintBitmap(page, 96);
  Printer()->SetFileName("");
  ASSERT_EQ(std::system(("pdftoppm -r 96 -png -singlefile '" + pdf + "' '" + dir.File("page") + "'").c_str()), 0);
  TPicture back;
  back.LoadFromFile(dir.File("page.png"));
  TBitmap& png = back.Bitmap();
  TCanvas& c = png.Canvas();
  auto white = [](TColor p) { return (p & 0xFF) > 245 && ((p >> 8) & 0xFF) > 245 && ((p >> 16) & 0xFF) > 245; };
  // Where the grid landed on the paper.
  TRect box{png.Width(), png.Height(), 0, 0};
  for (int y = 0; y < png.Height(); y += 1)
    for (int x = 0; x < png.Width(); x += 1)
      if (!white(c.Pixel(x, y))) {
        box.Left = std::min(box.Left, x);
        box.Top = std::min(box.Top, y);
        box.Right = std::max(box.Right, x + 1);
        box.Bottom = std::max(box.Bottom, y + 1);
      }
  ASSERT_GT(box.Right - box.Left, 100);
  const double sx = double(box.Right - box.Left) / area.Right, sy = double(box.Bottom - box.Top) / area.Bottom;
  auto count = [&](int X, int Y, int W, int H, auto&& Pred) {
    int n = 0;
    for (int y = int(box.Top + Y * sy); y < int(box.Top + (Y + H) * sy); ++y)
      for (int x = int(box.Left + X * sx); x < int(box.Left + (X + W) * sx); ++x) n += Pred(c.Pixel(x, y)) ? 1 : 0;
    return n;
  };
  auto grey = [](TColor p) {
    const int r = p & 0xFF, g = (p >> 8) & 0xFF, b = (p >> 16) & 0xFF;
    return r > 90 && r < 230 && std::abs(r - g) < 16 && std::abs(g - b) < 16;
  };
  // Est / Metz in 2024 is empty: diagonal lines with white between them;
  // Nord / Lille in 2024 holds a value on white.
  const int x0 = 147, y0 = 32;
  EXPECT_GT(count(x0 + 4, y0 + 3, 57, 10, grey), 40);
  EXPECT_GT(count(x0 + 4, y0 + 3, 57, 10, white), 150);
  EXPECT_LT(count(x0 + 4, y0 + 4 * 32 + 3, 20, 10, grey), 5);
  if (const char* out = std::getenv("TAV_SHEET_DIR"); out && *out) {
    TBitmap crop(box.Right - box.Left + 20, box.Bottom - box.Top + 20);
    crop.Canvas().CopyRect({0, 0, crop.Width(), crop.Height()}, c,
                           {box.Left - 10, box.Top - 10, box.Right + 10, box.Bottom + 10});
    crop.SaveToFileAs(std::string(out) + "/pivot-print-page.png");
  }
}

}  // namespace
