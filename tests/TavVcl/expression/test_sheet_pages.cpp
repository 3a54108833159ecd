#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "TavVcl/expression/KwSheet.h"
#include "TestDb.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/Printers.h"

namespace {

using Spans = std::vector<std::vector<int>>;

Spans ItemsOf(const std::vector<TPageSpan>& pages) {
  Spans out;
  for (const TPageSpan& p : pages) out.push_back(p.Items);
  return out;
}

// Header column 30 wide, columns 80, rows 17; cells up to G3.
void FillWide(TKwSheet& s) {
  s.SetValue(1, 1, "1");
  s.SetValue(7, 3, "=A1*2");
}

}  // namespace

TEST(SheetPages, WideSheetGoesAcrossThenDown) {
  TKwSheet s;
  FillWide(s);
  TSheetPages p;
  ASSERT_TRUE(s.Paginate(200, 1000, 1.0, 1.0, false, false, p));
  EXPECT_EQ(ItemsOf(p.Cols), (Spans{{0, 1, 2}, {3, 4}, {5, 6}, {7}}));
  EXPECT_EQ(p.Cols[0].Size, 190);
  EXPECT_EQ(ItemsOf(p.Rows), (Spans{{0, 1, 2, 3}}));
  EXPECT_EQ(p.PageCount(), 4);

  ASSERT_TRUE(s.Paginate(200, 40, 1.0, 1.0, true, true, p));
  EXPECT_EQ(ItemsOf(p.Cols), (Spans{{0, 1, 2}, {0, 3, 4}, {0, 5, 6}, {0, 7}}));
  EXPECT_EQ(ItemsOf(p.Rows), (Spans{{0, 1}, {0, 2}, {0, 3}}));
  EXPECT_EQ(p.PageCount(), 12);
}

TEST(SheetPages, PrinterScaleRoundsHalvesToEven) {
  TKwSheet s;
  FillWide(s);
  TSheetPages p;
  ASSERT_TRUE(s.Paginate(400, 1000, 2.0, 1.5, false, false, p));
  EXPECT_EQ(p.ColWidths[0], 60);
  EXPECT_EQ(p.ColWidths[1], 160);
  EXPECT_EQ(p.RowHeights[1], 26);  // 25.5
  s.SetRowHeights(2, 11);
  ASSERT_TRUE(s.Paginate(400, 1000, 2.0, 1.5, false, false, p));
  EXPECT_EQ(p.RowHeights[2], 16);  // 16.5
  EXPECT_EQ(ItemsOf(p.Cols), (Spans{{0, 1, 2}, {3, 4}, {5, 6}, {7}}));
}

TEST(SheetPages, EmptyAreaHeaderTooWideAndEmptySheet) {
  TKwSheet s;
  FillWide(s);
  TSheetPages p;
  EXPECT_FALSE(s.Paginate(0, 100, 1.0, 1.0, false, false, p));
  EXPECT_FALSE(s.Paginate(100, 100, 1.0, 1.0, true, false, p));  // 30 + 80 > 100
  EXPECT_EQ(p.PageCount(), 0);
  // Without the repeated header, a column wider than the area has its own page.
  ASSERT_TRUE(s.Paginate(70, 1000, 1.0, 1.0, false, false, p));
  EXPECT_EQ(ItemsOf(p.Cols), (Spans{{0}, {1}, {2}, {3}, {4}, {5}, {6}, {7}}));

  TKwSheet empty;
  ASSERT_TRUE(empty.Paginate(200, 200, 1.0, 1.0, true, true, p));
  EXPECT_EQ(ItemsOf(p.Cols), (Spans{{0}}));
  EXPECT_EQ(ItemsOf(p.Rows), (Spans{{0}}));
}

namespace {

std::string ReadAll(const std::string& File) {
  std::ifstream in(File);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Pixels of a picture darker than the paper (text, grid lines, headers).
int InkedPixels(TBitmap& Png) {
  int n = 0;
  for (int y = 0; y < Png.Height(); ++y)
    for (int x = 0; x < Png.Width(); ++x)
      if ((Png.Canvas().Pixel(x, y) & 0xFF) < 0xF0) ++n;
  return n;
}

}  // namespace

TEST(SheetPrint, WideSheetPrintsEveryPageOfItsTableToPdf) {
  tavtest::TempDir dir;
  TKwSheet s;
  s.BeginUpdate();
  for (int c = 1; c <= 20; ++c) {
    s.SetValue(c, 1, "Col " + TKwSheet::ColumnLetters(c));
    s.SetValue(c, 2, std::to_string(c * 10));
    s.SetValue(c, 3, "=" + TKwSheet::ColumnLetters(c) + "2*2");
  }
  s.SetAutoCheck(1, 4, true);
  s.SetValue(1, 4, "X");
  s.EndUpdate();

  TPrinter& printer = *Printer();
  const std::string pdf = dir.File("sheet.pdf");
  printer.SetFileName(pdf);
  printer.SetOrientation(poPortrait);
  const double scale = static_cast<double>(printer.PixelsPerInch()) / ScreenLogicalDpi();
  TSheetPages pages;
  ASSERT_TRUE(s.Paginate(printer.PageWidth(), printer.PageHeight(), scale, scale, true, false, pages));
  ASSERT_GT(pages.Cols.size(), 1u);
  ASSERT_TRUE(s.Print(printer, 1.0, true, false));
  printer.SetFileName("");

  ASSERT_EQ(std::system(("pdfinfo '" + pdf + "' > '" + dir.File("info.txt") + "'").c_str()), 0);
  const std::string info = ReadAll(dir.File("info.txt"));
  EXPECT_NE(info.find("Pages:           " + std::to_string(pages.PageCount())), std::string::npos) << info;
  // Every page carries cells, the last one too.
  for (int page : {1, pages.PageCount()}) {
    SCOPED_TRACE(page);
    const std::string base = dir.File("page" + std::to_string(page));
    const std::string cmd = "pdftoppm -r 50 -png -singlefile -f " + std::to_string(page) + " -l " +
                            std::to_string(page) + " '" + pdf + "' '" + base + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    TPicture png;
    png.LoadFromFile(base + ".png");
    EXPECT_GT(InkedPixels(png.Bitmap()), 200);
    if (const char* out = std::getenv("TAV_SHEET_DIR"); out && *out && page == 1)
      png.Bitmap().SaveToFileAs(std::string(out) + "/sheet-printed-page.png");
  }
}
