#include <gtest/gtest.h>

#include <vector>

#include "TavVcl/expression/KwSheet.h"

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
