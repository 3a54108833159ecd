#include <gtest/gtest.h>

#include "CubeFixture.h"

namespace {

using cubetest::Col;
using cubetest::ColOf;
using cubetest::Layout;
using cubetest::MakeCube;
using cubetest::RowOf;
using cubetest::ShownCols;
using cubetest::ShownRows;
using V = std::vector<std::string>;

// Region, product, year, quantity, amount: 2 regions x 3 products, only 4
// of the 6 pairs present.
std::unique_ptr<TKwCube> Sales() {
  return MakeCube({{"REG", dtString}, {"PRD", dtString}, {"AN", dtInteger}, {"QTE", dtInteger}, {"MT", dtDouble},
                   {"NOTE", dtString}},
                  {{"Nord", "p1", "2004", "1", "10", "x"},
                   {"Sud", "p2", "2005", "2", "20", ""},
                   {"Nord", "p2", "2004", "3", "30", "y"},
                   {"Sud", "p3", "2005", "4", "40", "z"},
                   {"Nord", "p1", "2005", "5", "50", ""}});
}

double Cell(const TKwCube& C, const std::string& ColName, const std::string& RowName, int Slot) {
  int c = ColOf(C, ColName), r = RowOf(C, RowName);
  EXPECT_GE(c, 0) << ColName;
  EXPECT_GE(r, 0) << RowName;
  return c < 0 || r < 0 ? -1 : C.Series.At(c, r, Slot);
}

TEST(CubeCompute, NodeCounts) {
  struct Case {
    V Vert, Horz;
    int Rows, Cols;
  } cases[] = {
      {{"REG"}, {}, 3, 1},                // a, b, total
      {{"REG", "PRD"}, {}, 2 * (3 + 1) + 1, 1},
      {{"REG"}, {"AN"}, 3, 3},
      {{"PRD", "REG"}, {"AN"}, 3 * (2 + 1) + 1, 3},
      {{}, {"PRD"}, 1, 4},
      {{}, {}, 1, 1},
  };
  for (const Case& c : cases) {
    auto cube = Sales();
    Layout(*cube, c.Vert, c.Horz, {{"QTE", opSum}});
    SCOPED_TRACE(cube->RowNodeCount);
    EXPECT_EQ(cube->RowNodeCount, c.Rows);
    EXPECT_EQ(cube->ColNodeCount, c.Cols);
    EXPECT_FALSE(cube->GroupingMismatch);
    EXPECT_FALSE(cube->OutOfMemory);
  }
  // Three and four values: 3 x (4 + 1) + 1.
  auto cube = MakeCube({{"A", dtInteger}, {"B", dtInteger}, {"Q", dtInteger}},
                       {{"1", "1", "1"}, {"2", "2", "1"}, {"3", "3", "1"}, {"1", "4", "1"}});
  Layout(*cube, {"A", "B"}, {}, {{"Q", opSum}});
  EXPECT_EQ(cube->RowNodeCount, 16);
}

TEST(CubeCompute, OneRowLevelCountsRows) {
  auto cube = Sales();
  Layout(*cube, {"REG"}, {}, {{"QTE", opSum}});
  EXPECT_EQ(ShownRows(*cube), (V{"Nord", "Sud", "TOTAL"}));
  ASSERT_EQ(cube->ColNodeCount, 1);
  EXPECT_TRUE(cube->ColNodes[0].ShowTotal);
  EXPECT_EQ(ShownCols(*cube), (V{"TOTAL"}));
  EXPECT_EQ(cube->Series.At(0, 0, 1), 3);  // Nord: three rows
  EXPECT_EQ(cube->Series.At(0, 1, 1), 2);
  EXPECT_EQ(cube->Series.At(0, 0, 0), 9);
  EXPECT_EQ(cube->Series.At(0, 2, 0), 15);
  EXPECT_EQ(cube->GetValue(0, 2, 0), "15");
}

TEST(CubeCompute, EmptyCombinationsHiddenUntilAsked) {
  auto cube = Sales();
  Layout(*cube, {"REG", "PRD"}, {}, {{"QTE", opSum}});
  EXPECT_EQ(ShownRows(*cube), (V{"Nord/p1", "Nord/p2", "T:Nord", "Sud/p2", "Sud/p3", "T:Sud", "TOTAL"}));
  EXPECT_FALSE(cube->RowNodes[size_t(RowOf(*cube, "Nord/p3"))].HasData);
  EXPECT_FALSE(cube->RowNodes[size_t(RowOf(*cube, "Sud/p1"))].HasData);
  // Banding flips after each shown data line; totals take the flag as it stands.
  std::vector<bool> banded;
  for (int i : cube->RowScroll) banded.push_back(cube->RowNodes[size_t(i)].Banded);
  EXPECT_EQ(banded, (std::vector<bool>{false, true, false, false, true, false, false}));
  cube->EmptyRowsVisible = true;
  cube->BuildScrollArrays();
  EXPECT_EQ(ShownRows(*cube), (V{"Nord/p1", "Nord/p2", "Nord/p3", "T:Nord", "Sud/p1", "Sud/p2", "Sud/p3", "T:Sud",
                                 "TOTAL"}));
  EXPECT_EQ(Cell(*cube, "TOTAL", "T:Nord", 0), 9);
  EXPECT_EQ(Cell(*cube, "TOTAL", "T:Sud", 0), 6);
  EXPECT_EQ(Cell(*cube, "TOTAL", "TOTAL", 0), 15);
  // Subtotals of the second level hidden: its totals leave the list.
  Col(*cube, "PRD")->SubTotalsVisible = false;
  cube->ComputeData(true);
  EXPECT_EQ(RowOf(*cube, "T:Nord") >= 0, true);
  EXPECT_EQ(ShownRows(*cube).size(), 7u);  // 6 combinations and the grand total
}

TEST(CubeCompute, CrossTableTotals) {
  auto cube = Sales();
  Layout(*cube, {"REG", "PRD"}, {"AN"}, {{"QTE", opSum}, {"MT", opSum}});
  EXPECT_EQ(ShownCols(*cube), (V{"2004", "2005", "TOTAL"}));
  EXPECT_EQ(Cell(*cube, "2004", "Nord/p1", 0), 1);
  EXPECT_EQ(Cell(*cube, "2005", "Nord/p1", 0), 5);
  EXPECT_EQ(Cell(*cube, "TOTAL", "Nord/p1", 0), 6);
  EXPECT_EQ(Cell(*cube, "2004", "T:Nord", 0), 4);
  EXPECT_EQ(Cell(*cube, "2005", "TOTAL", 1), 110);
  EXPECT_EQ(Cell(*cube, "TOTAL", "TOTAL", 0), 15);
  EXPECT_EQ(Cell(*cube, "TOTAL", "TOTAL", 1), 150);
  EXPECT_EQ(Cell(*cube, "TOTAL", "TOTAL", 2), 5);  // row count
  EXPECT_EQ(Cell(*cube, "2004", "Sud/p2", 0), 0);
  EXPECT_EQ(cube->GetValue(ColOf(*cube, "2004"), RowOf(*cube, "Sud/p2"), 0), "");
}

TEST(CubeCompute, Filters) {
  // Filtered to its second value: only that group, and the grand total is its total.
  auto cube = Sales();
  Col(*cube, "REG")->FilterIndex = 502;
  Layout(*cube, {"REG", "PRD"}, {}, {{"QTE", opSum}});
  EXPECT_EQ(ShownRows(*cube), (V{"Sud/p2", "Sud/p3", "T:Sud", "TOTAL"}));
  EXPECT_EQ(cube->RowNodeCount, 5);
  EXPECT_EQ(Cell(*cube, "TOTAL", "TOTAL", 0), 6);
  EXPECT_EQ(Cell(*cube, "TOTAL", "TOTAL", 1), 2);
  EXPECT_FALSE(cube->GroupingMismatch);
  EXPECT_EQ(cube->TitleHeight, 2 * cube->CellHeight);

  // All values together: one group per parent that matches every value.
  auto all = Sales();
  Col(*all, "PRD")->FilterIndex = 500;
  Layout(*all, {"REG", "PRD"}, {}, {{"QTE", opSum}});
  EXPECT_EQ(all->RowNodeCount, 2 * 2 + 1);
  EXPECT_EQ(all->GetFilterText(Col(*all, "PRD"), 0), "(Tout)");
  EXPECT_EQ(Cell(*all, "TOTAL", "T:Nord", 0), 9);
  EXPECT_EQ(Cell(*all, "TOTAL", "T:Sud", 0), 6);
  EXPECT_EQ(Cell(*all, "TOTAL", "TOTAL", 0), 15);
  EXPECT_FALSE(all->GroupingMismatch);

  // A filter on the column axis, sorted descending.
  auto cols = Sales();
  Col(*cols, "AN")->FilterIndex = 501;
  Col(*cols, "AN")->SortOrder = soDescending;
  Layout(*cols, {"REG"}, {"AN"}, {{"QTE", opSum}});
  EXPECT_EQ(ShownCols(*cols), (V{"2005", "TOTAL"}));
  EXPECT_EQ(Cell(*cols, "TOTAL", "TOTAL", 0), 11);
  EXPECT_FALSE(cols->GroupingMismatch);
}

TEST(CubeCompute, DescendingOrder) {
  auto cube = Sales();
  Col(*cube, "REG")->SortOrder = soDescending;
  Layout(*cube, {"REG", "PRD"}, {}, {{"QTE", opSum}});
  EXPECT_EQ(ShownRows(*cube), (V{"Sud/p2", "Sud/p3", "T:Sud", "Nord/p1", "Nord/p2", "T:Nord", "TOTAL"}));
}

TEST(CubeCompute, PercentsAndAverages) {
  auto cube = Sales();
  Layout(*cube, {"REG"}, {}, {{"QTE", opPercent}, {"MT", opAverage}});
  EXPECT_DOUBLE_EQ(Cell(*cube, "TOTAL", "Nord", 0), 60);
  EXPECT_DOUBLE_EQ(Cell(*cube, "TOTAL", "Sud", 0), 40);
  EXPECT_DOUBLE_EQ(Cell(*cube, "TOTAL", "TOTAL", 0), 100);
  EXPECT_EQ(cube->GetValue(0, 0, 0), "60.00%");
  EXPECT_DOUBLE_EQ(Cell(*cube, "TOTAL", "Nord", 1), 30);
  EXPECT_DOUBLE_EQ(Cell(*cube, "TOTAL", "TOTAL", 1), 30);

  // A grand total of 0: every cell 0 (shown empty).
  auto zero = MakeCube({{"K", dtString}, {"X", dtInteger}}, {{"a", "5"}, {"b", "-5"}});
  Layout(*zero, {"K"}, {}, {{"X", opPercent}});
  EXPECT_EQ(zero->Series.At(0, 0, 0), 0);
  EXPECT_EQ(zero->Series.At(0, 2, 0), 0);
  EXPECT_EQ(zero->GetValue(0, 0, 0), "");
}

TEST(CubeCompute, CountsOfTextsAndBooleans) {
  auto cube = Sales();
  Layout(*cube, {"REG"}, {}, {{"NOTE", opCount}, {"NOTE", opMax}, {"NOTE", opSum}});
  EXPECT_EQ(Cell(*cube, "TOTAL", "Nord", 0), 2);
  EXPECT_EQ(Cell(*cube, "TOTAL", "TOTAL", 0), 3);
  EXPECT_EQ(cube->GetValue(0, RowOf(*cube, "Nord"), 1), "y");
  EXPECT_EQ(cube->GetValue(0, RowOf(*cube, "TOTAL"), 1), "z");
  EXPECT_EQ(cube->GetValue(0, RowOf(*cube, "TOTAL"), 2), "");  // a text is not summed

  auto flags = MakeCube({{"K", dtString}, {"F", dtBoolean}}, {{"a", "1"}, {"a", "0"}, {"b", "1"}});
  Layout(*flags, {"K"}, {}, {{"F", opCount}, {"F", opTrue}, {"F", opFalse}});
  EXPECT_EQ(flags->GetValue(0, 0, 0), "2");
  EXPECT_EQ(flags->GetValue(0, 0, 1), "1");
  EXPECT_EQ(flags->GetValue(0, 2, 1), "2");
  EXPECT_EQ(flags->GetValue(0, 2, 2), "1");
}

TEST(CubeCompute, ZeroSumsAndData) {
  // a: 5 then -5 (an intermediate sum not 0); b: only zeros.
  auto cube = MakeCube({{"K", dtString}, {"X", dtInteger}}, {{"a", "5"}, {"a", "-5"}, {"b", "0"}, {"b", "0"}});
  Layout(*cube, {"K"}, {}, {{"X", opSum}});
  EXPECT_TRUE(cube->RowNodes[size_t(RowOf(*cube, "a"))].HasData);
  EXPECT_FALSE(cube->RowNodes[size_t(RowOf(*cube, "b"))].HasData);
  // A sum of 0 is an empty cell; the grand total, 0 as well, holds no data.
  EXPECT_EQ(ShownRows(*cube), (V{"a"}));
  EXPECT_EQ(cube->GetValue(0, RowOf(*cube, "a"), 0), "");
}

TEST(CubeCompute, NoRowsAndNoLevels) {
  auto empty = MakeCube({{"K", dtString}, {"X", dtInteger}}, {});
  Layout(*empty, {"K"}, {"K"}, {{"X", opSum}});
  EXPECT_EQ(Col(*empty, "K")->ValueCount, 0);
  EXPECT_EQ(empty->RowNodeCount, 1);
  EXPECT_EQ(empty->ColNodeCount, 1);
  EXPECT_EQ(empty->GetValue(0, 0, 0), "");
  EXPECT_EQ(empty->Series.At(0, 0, 1), 0);
  EXPECT_FALSE(empty->RowNodes[0].HasData);

  // No row level and no column dimension: the only column node is hidden.
  auto bare = Sales();
  Layout(*bare, {}, {}, {{"QTE", opSum}});
  EXPECT_EQ(bare->ColNodeCount, 1);
  EXPECT_FALSE(bare->ColNodes[0].ShowTotal);
  EXPECT_TRUE(bare->ColScroll.empty());
  EXPECT_EQ(bare->Series.At(0, 0, 0), 15);
}

TEST(CubeCompute, MemoryRefusal) {
  auto wide = MakeCube({{"K", dtInteger}, {"X", dtInteger}}, {});
  wide->SetRowCount(200);
  for (int r = 0; r < 200; ++r) {
    wide->SetAsInteger(0, r, r);
    wide->SetAsInteger(1, r, 1);
  }
  wide->FreeMemoryProbe = [] { return uint64_t(100 * 1024); };
  int computed = 0;
  wide->OnComputed = [&] { ++computed; };
  Layout(*wide, {"K"}, {"K"}, {{"X", opSum}});
  ASSERT_TRUE(wide->OutOfMemory);
  EXPECT_EQ(computed, 1);
  // 201 x 201 cells x (2 x 8 + 1) bytes = 686817 bytes.
  EXPECT_EQ(wide->MemoryMessage,
            "Pas assez de mémoire pour :\r   201 colonne(s) par 201 lignes(s)\r    Mémoire requise : 670 ko\r"
            "    Mémoire disponible : 100 ko");
  EXPECT_TRUE(wide->Series.Empty());
  EXPECT_EQ(wide->GetValue(0, 0, 0), "");
  EXPECT_EQ(wide->RowNodeCount, 201);  // the headers are still built
  EXPECT_EQ(wide->RowScroll.size(), 0u);  // but no node holds data
  // Enough memory again: computed.
  wide->FreeMemoryProbe = [] { return uint64_t(1) << 30; };
  wide->ComputeData(true);
  EXPECT_FALSE(wide->OutOfMemory);
  EXPECT_TRUE(wide->MemoryMessage.empty());
  EXPECT_EQ(wide->GetValue(200, 200, 0), "200");

  // Node counts beyond what can be held at all: refused before anything is built.
  auto huge = MakeCube({{"A", dtInteger}, {"B", dtInteger}, {"C", dtInteger}, {"X", dtInteger}}, {});
  huge->SetRowCount(3000);
  for (int r = 0; r < 3000; ++r)
    for (int c = 0; c < 3; ++c) huge->SetAsInteger(c, r, r);
  Layout(*huge, {"A", "B", "C"}, {}, {{"X", opSum}});
  EXPECT_TRUE(huge->OutOfMemory);
  EXPECT_EQ(huge->RowNodeCount, 0);
  EXPECT_EQ(huge->MemoryMessage.rfind("Pas assez de mémoire pour :\r   1 colonne(s) par 27009003001 lignes(s)", 0), 0u);
}

TEST(CubeCompute, FrameParts) {
  auto cube = Sales();
  cube->EmptyRowsVisible = true;
  Layout(*cube, {"REG", "PRD"}, {"AN"}, {{"QTE", opSum}});
  std::vector<TFramePart> level0;
  for (int i : cube->RowScroll) level0.push_back(cube->RowNodes[size_t(i)].FrameParts[0]);
  // Nord over its 3 lines, its total, Sud over 3, its total, the grand total.
  // (a total is no neighbour at its own level, but takes its group's shape)
  EXPECT_EQ(level0, (std::vector<TFramePart>{fpTop, fpLeftRight, fpBottom, fpBottom, fpTop, fpLeftRight, fpBottom,
                                             fpBottom, fpBound}));
  EXPECT_EQ(cube->RowNodes[size_t(cube->RowScroll[0])].FrameParts[1], fpBound);
  EXPECT_EQ(cube->ColNodes[size_t(cube->ColScroll[0])].FrameParts[0], fpBound);
  cube->CurCol = 50;
  cube->CurRow = 50;
  cube->BuildScrollArrays();
  EXPECT_EQ(cube->CurCol, 2);
  EXPECT_EQ(cube->CurRow, 8);
}

}  // namespace

namespace {

// Random layouts over random rows: every cell equals the sum and the count
// of the source rows that its row and column nodes stand for.
TEST(CubeCompute, CellsMatchADirectAggregation) {
  uint32_t seed = 7;
  auto next = [&](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % n;
  };
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    const int rows = int(next(60));
    std::vector<std::vector<std::string>> data;
    for (int r = 0; r < rows; ++r)
      data.push_back({std::string(1, char('a' + next(3))), std::to_string(next(4)), std::to_string(next(2) * 10),
                      std::to_string(1 + next(9))});
    auto cube = MakeCube({{"A", dtString}, {"B", dtInteger}, {"C", dtInteger}, {"Q", dtInteger}}, data);
    std::vector<std::string> names = {"A", "B", "C"};
    for (const std::string& n : names) {
      TColumn* c = Col(*cube, n);
      c->SortOrder = TSortOrder(next(3));  // soNone sorts ascending
      uint32_t f = next(4);
      c->FilterIndex = f == 0 ? kFilterAll : f == 1 ? kFilterFirst + int(next(2)) : 0;
    }
    const int split = int(next(4));  // row levels; the others on the column axis
    std::vector<std::string> vert(names.begin(), names.begin() + split), horz(names.begin() + split, names.end());
    Layout(*cube, vert, horz, {{"Q", opSum}});
    ASSERT_FALSE(cube->GroupingMismatch);
    // A row counts where every filter to one value lets it through.
    auto included = [&](int r) {
      for (const std::string& n : names) {
        TColumn* c = Col(*cube, n);
        if (c->FilterIndex > kFilterAll &&
            (c->FilterIndex - kFilterFirst >= c->ValueCount ||
             c->Codes[size_t(r)] != uint32_t(c->FilterIndex - kFilterFirst)))
          return false;
      }
      return true;
    };
    auto inNode = [&](int r, const THeaderNode& node, const TColumnList& levels) {
      for (int l = 0; l <= node.Level; ++l) {
        const TColumn* c = levels[size_t(l)];
        if (c->FilterIndex != kFilterAll && c->Codes[size_t(r)] != c->Codes[size_t(node.KeyRows[size_t(l)])])
          return false;
      }
      return true;
    };
    for (int cn = 0; cn < cube->ColNodeCount; ++cn)
      for (int rn = 0; rn < cube->RowNodeCount; ++rn) {
        double sum = 0, count = 0;
        for (int r = 0; r < rows; ++r)
          if (included(r) && inNode(r, cube->RowNodes[size_t(rn)], cube->VertOpenColumns) &&
              inNode(r, cube->ColNodes[size_t(cn)], cube->HorzOpenColumns)) {
            sum += cube->GetAsInteger(3, r);
            ++count;
          }
        ASSERT_EQ(cube->Series.At(cn, rn, 0), sum) << cn << "," << rn;
        ASSERT_EQ(cube->Series.At(cn, rn, 1), count) << cn << "," << rn;
      }
  }
}

}  // namespace
