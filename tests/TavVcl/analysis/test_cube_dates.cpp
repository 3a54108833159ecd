#include <gtest/gtest.h>

#include "CubeFixture.h"

namespace {

using cubetest::Col;
using cubetest::MakeCube;

TEST(CubeDates, GroupingTable) {
  struct Case {
    std::string Date;
    TDatePack Pack;
    std::string Text;
  } cases[] = {
      {"2005-08-17", dpNumWeek, "S 33/2005"},
      {"2005-08-17", dp3Month, "Tri 3/2005"},
      {"2005-08-17", dp6Month, "Sem 2/2005"},
      {"2005-08-17", dp1Month, "08/2005"},
      {"2005-08-17", dpYear, "2005"},
      {"2005-08-17", dpNone, "17/08/2005"},
      {"2005-01-01", dp3Month, "Tri 1/2005"},
      {"2005-06-30", dp6Month, "Sem 1/2005"},
      // The ISO week with the date's calendar year.
      {"2024-12-30", dpNumWeek, "S 1/2024"},
      {"2021-01-02", dpNumWeek, "S 53/2021"},
      {"2021-01-04", dpNumWeek, "S 1/2021"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Date);
    auto cube = MakeCube({{"DT", dtDateTime}}, {{c.Date}});
    TColumn* d = cube->BuildDateCol(cube->Column(0), c.Pack);
    EXPECT_EQ(d->Name(), "DT_9999");
    EXPECT_EQ(d->SourceColumn, cube->Column(0));
    EXPECT_EQ(cube->Column(0)->DatePack, c.Pack);
    EXPECT_EQ(cube->GetCellText(d, 0), c.Text);
  }
  auto cube = MakeCube({{"DT", dtDateTime}}, {{"2005-08-17"}, {"2024-12-30"}});
  TColumn* d = cube->BuildDateCol(cube->Column(0), dpNumWeek);
  EXPECT_EQ(d->Doubles, (std::vector<double>{200533, 202401}));
  auto late = MakeCube({{"DT", dtDateTime}}, {{"2021-01-02"}});
  EXPECT_EQ(late->BuildDateCol(late->Column(0), dpNumWeek)->Doubles, std::vector<double>{202153});
  d = cube->BuildDateCol(cube->Column(0), dp3Month);
  EXPECT_EQ(d->Doubles[0], EncodeDate(2005, 3, 1));
  d = cube->BuildDateCol(cube->Column(0), dp6Month);
  EXPECT_EQ(d->Doubles[0], EncodeDate(2005, 2, 1));
}

TEST(CubeDates, RegroupingReusesTheDerivedColumn) {
  auto cube = MakeCube({{"DT", dtDateTime}, {"Q", dtInteger}}, {{"2005-08-17", "1"}, {"2005-09-01", "2"}});
  TColumn* first = cube->BuildDateCol(cube->Column(0), dpNumWeek);
  first->Caption = "Semaine";
  first->Width = 120;
  first->FilterIndex = 502;
  TColumn* again = cube->BuildDateCol(cube->Column(0), dp1Month);
  EXPECT_EQ(again, first);
  EXPECT_EQ(cube->AllColumns.size(), 3u);
  EXPECT_EQ(again->Caption, "Semaine");
  EXPECT_EQ(again->Width, 120);
  EXPECT_EQ(again->FilterIndex, 502);
  // The week text does not stay on a month grouping, nor the month's
  // format on a year grouping.
  EXPECT_EQ(again->DisplayFormat, "mm/yyyy");
  cube->BuildDateCol(cube->Column(0), dpYear);
  EXPECT_EQ(again->DisplayFormat, "yyyy");
  EXPECT_EQ(cube->GetCellText(again, 0), "2005");
  cube->BuildDateCol(cube->Column(0), dp1Month);
  EXPECT_EQ(cube->GetCellText(again, 0), "08/2005");
  again->DisplayFormat = "mmmm yyyy";
  cube->BuildDateCol(cube->Column(0), dpYear);
  EXPECT_EQ(again->DisplayFormat, "mmmm yyyy");  // a chosen format stays
  EXPECT_EQ(cube->GetCellText(again, 1), "Janvier 2005");
  // Its filter to the second week now points past the one year: the
  // grouping builds no group for it, and the totals stay consistent.
  cube->VertColumns = cube->VertOpenColumns = {again};
  cube->ShownDataColumns = {cube->Column(1)};
  cube->Column(1)->CalcOps[0] = opSum;
  cube->ComputeData(true);
  EXPECT_FALSE(cube->GroupingMismatch);
  EXPECT_EQ(cube->RowNodeCount, 1);
  EXPECT_EQ(cube->RowNodes[0].Level, -1);
  again->FilterIndex = 501;
  cube->ComputeData(true);
  EXPECT_EQ(cube->GetValue(0, 1, 0), "3");

  // A new derived column copies the date column's attributes.
  auto other = MakeCube({{"DT", dtDateTime}}, {{"2005-08-17"}});
  other->Column(0)->Caption = "Date";
  other->Column(0)->SortOrder = soDescending;
  other->Column(0)->FilterText = "x";
  TColumn* d = other->BuildDateCol(other->Column(0), dpYear);
  EXPECT_EQ(d->Caption, "Date");
  EXPECT_EQ(d->SortOrder, soDescending);
  EXPECT_EQ(d->FilterText, "x");
}

TEST(CubeDates, ValuePassOncePerDistinctValue) {
  auto cube = MakeCube({{"CLI", dtString}, {"Q", dtInteger}},
                       {{"dupont", "1"}, {"martin", "2"}, {"dupont", "3"}, {"durand", "4"}, {"dupont", "5"}});
  std::vector<std::string> calls;
  cube->OnChangeValue = [&](TKwCube* Sender, const std::string& Field, const std::string& Format, Variant& Value,
                            bool& Handled) {
    EXPECT_EQ(Sender, cube.get());
    calls.push_back(Field + ":" + Value.AsString());
    if (Value.AsString() == "dupont") {
      Value = "DUPONT SA";
      Handled = true;
    }
  };
  cube->DoChangeValue();
  // Last column first, each distinct value once, in the column's order.
  EXPECT_EQ(calls, (std::vector<std::string>{"Q:1", "Q:2", "Q:3", "Q:4", "Q:5", "CLI:dupont", "CLI:durand",
                                             "CLI:martin"}));
  EXPECT_EQ(cube->GetAsString(0, 0), "DUPONT SA");
  EXPECT_EQ(cube->GetAsString(0, 2), "DUPONT SA");
  EXPECT_EQ(cube->GetAsString(0, 4), "DUPONT SA");
  EXPECT_EQ(cube->GetAsString(0, 1), "martin");
  EXPECT_TRUE(cube->ValuesChanged);
  cube->DoChangeValue();  // once per load
  EXPECT_EQ(calls.size(), 8u);

  // A handler that fails ends the pass quietly, keeping what it changed.
  auto failing = MakeCube({{"A", dtString}, {"B", dtInteger}}, {{"a", "1"}, {"b", "2"}});
  failing->OnChangeValue = [](TKwCube*, const std::string& Field, const std::string&, Variant& Value, bool& Handled) {
    if (Field == "B" && Value.AsInteger() == 1) {
      Value = 10;
      Handled = true;
    }
    if (Field == "B" && Value.AsInteger() == 2) throw Exception("refus");
  };
  EXPECT_NO_THROW(failing->DoChangeValue());
  EXPECT_EQ(failing->GetAsInteger(1, 0), 10);
  EXPECT_EQ(failing->GetAsString(0, 0), "a");

  // Without a handler, the "U" and "L" formats of texts.
  auto cased = MakeCube({{"U", dtString}, {"L", dtString}}, {{"été", "ÉTÉ"}});
  Col(*cased, "U")->DisplayFormat = "U";
  Col(*cased, "L")->DisplayFormat = "L";
  cased->DoChangeValue();
  EXPECT_EQ(cased->GetAsString(0, 0), "ÉTÉ");
  EXPECT_EQ(cased->GetAsString(1, 0), "été");
}

}  // namespace
