#include <gtest/gtest.h>

#include "CubeFixture.h"

namespace {

using cubetest::Col;
using cubetest::E;
using cubetest::MakeCube;
using cubetest::Text;

std::unique_ptr<TKwCube> Loaded() {
  return MakeCube({{"REG", dtString}, {"PRD", dtString}, {"DT", dtDateTime}, {"QTE", dtInteger}, {"MT", dtDouble},
                   {"NOTE", dtString}},
                  {{"Nord", "p1", "2005-08-17", "1", "10", "x"},
                   {"Sud", "p2", "2005-02-11", "2", "20", ""},
                   {"Nord", "p2", "2005-11-30", "3", "30", "y"},
                   {"Sud", "p3", "2004-08-17", "4", "40", "z"}});
}

// The whole layout as one text, to compare layouts.
std::string Describe(const TKwCube& C) {
  std::string s = "w" + std::to_string(C.DefaultColWidth) + (C.EmptyRowsVisible ? " er" : "") +
                  (C.EmptyColsVisible ? " ec" : "");
  auto list = [&](const char* title, const TColumnList& l) {
    s += std::string(" ") + title + "[";
    for (const TColumn* c : l)
      s += c->Name() + "(" + c->Caption + "," + std::to_string(c->SortOrder) + "," + std::to_string(c->DatePack) +
           "," + std::to_string(c->SubTotalsVisible) + "," + std::to_string(c->FilterIndex) + "," +
           std::to_string(c->Drilled) + "," + std::to_string(c->Width) + ")";
    s += "]";
  };
  list("V", C.VertColumns);
  list("VO", C.VertOpenColumns);
  list("H", C.HorzColumns);
  list("HO", C.HorzOpenColumns);
  list("D", C.DataColumns);
  s += " S[";
  for (size_t i = 0; i < C.ShownDataColumns.size(); ++i)
    s += C.ShownDataColumns[i]->Name() + ":" + CalcOpNames[C.ShownDataColumns[i]->CalcOps[i]] + ";";
  return s + "]";
}

const std::string kEntryV = E("V", "REG", {"Région"});
const std::string kEntryD = E("D", "QTE", {"Quantité", "", "D", "", "", "", "", "", " "});

TEST(CubeDims, MalformedTextsLeaveTheLayout) {
  struct Case {
    std::string Text;
    int Width;
  } cases[] = {
      {"", 70},
      {"   ", 70},
      {"3|80||||" + kEntryV + "|" + kEntryD, 70},                // unknown version
      {"x|80||||" + kEntryV + "|" + kEntryD, 70},
      {"2|90||||" + kEntryV, 90},                                  // one entry
      {"2|10||||" + kEntryV + "|" + kEntryD + "|a|b", 20},         // two spare fields
      {Text("2|80||||", {kEntryV, E("X", "QTE")}), 80},              // unknown kind
      {Text("2|80||||", {E("V", "NONE"), kEntryD}), 80},             // no known axis entry
      {Text("2|80||||", {kEntryV, E("D", "NONE")}), 80},             // no known data entry
      {"1|80", 80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    auto cube = Loaded();
    cube->SetDimensions(Text("2|65||||", {E("V", "PRD"), E("D", "MT")}));
    std::string before = Describe(*cube);
    cube->SetDimensions(c.Text);
    EXPECT_EQ(cube->DefaultColWidth, c.Width);
    cube->DefaultColWidth = 65;
    EXPECT_EQ(Describe(*cube), before);
  }
}

TEST(CubeDims, HeaderSwitches) {
  auto cube = Loaded();
  cube->SetDimensions("2|80|N||N||" + kEntryV + "|" + kEntryD);
  EXPECT_FALSE(cube->EmptyRowsVisible);
  EXPECT_TRUE(cube->EmptyColsVisible);
  EXPECT_TRUE(cube->VertOpenColumns.empty());
  EXPECT_EQ(cube->VertColumns.size(), 1u);
  EXPECT_EQ(cube->DefaultColWidth, 80);
  EXPECT_EQ(Col(*cube, "REG")->Caption, "Région");
  EXPECT_EQ(Col(*cube, "QTE")->Alignment, caRight);
  EXPECT_TRUE(Col(*cube, "REG")->LastLevel);
  // Version 1: four header fields, both axes open; a trailing "|" is accepted.
  auto v1 = Loaded();
  v1->SetDimensions("1|80|N|N|" + kEntryV + "|" + kEntryD + "|");
  EXPECT_EQ(v1->VertOpenColumns.size(), 1u);
  EXPECT_FALSE(v1->EmptyColsVisible);
  EXPECT_EQ(v1->RowNodeCount, 3);  // computed: Nord, Sud, total
}

TEST(CubeDims, EntriesTakenAndSkipped) {
  auto cube = Loaded();
  std::vector<std::string> entries = {E("V", "REG"), E("H", "reg"), E("V", "PRD")};
  for (int i = 0; i < 8; ++i) entries.push_back(E("D", i < 3 ? "QTE" : i < 7 ? "MT" : "NOTE"));
  cube->SetDimensions(Text("2|65||||", entries));
  // REG stays on the row axis only; the 8th data entry is ignored.
  ASSERT_EQ(cube->VertColumns.size(), 2u);
  EXPECT_TRUE(cube->HorzColumns.empty());
  ASSERT_EQ(cube->ShownDataColumns.size(), 7u);
  EXPECT_EQ(cube->ShownDataColumns[2]->Name(), "QTE");
  EXPECT_EQ(cube->ShownDataColumns[3]->Name(), "MT");
  for (int s = 0; s < 7; ++s) EXPECT_EQ(cube->ShownDataColumns[size_t(s)]->CalcOps[size_t(s)], opSum);
  // Each data column offered once.
  EXPECT_EQ(cube->DataColumns.size(), 2u);
  EXPECT_EQ(cube->GetValue(cube->ColNodeCount - 1, cube->RowNodeCount - 1, 0), "10");
  EXPECT_EQ(cube->GetValue(cube->ColNodeCount - 1, cube->RowNodeCount - 1, 6), "100");
}

TEST(CubeDims, AtMostEightLevelsAnAxis) {
  std::vector<cubetest::TColumnDef> columns;
  std::vector<std::string> row;
  std::vector<std::string> entries;
  for (int i = 0; i < 10; ++i) {
    columns.push_back({"L" + std::to_string(i), dtInteger});
    row.push_back(std::to_string(i));
    entries.push_back(E("V", "L" + std::to_string(i)));
  }
  auto cube = MakeCube(columns, {row, row});
  entries.push_back(E("D", "L9"));
  cube->SetDimensions(Text("2|70||||", entries));
  EXPECT_EQ(cube->VertColumns.size(), 8u);
  EXPECT_EQ(cube->VertOpenColumns.size(), 8u);
  EXPECT_EQ(cube->RowNodeCount, 9);  // one value on each level: 8 nodes and the grand total
  EXPECT_EQ(cube->GetValue(0, cube->RowNodeCount - 1, 0), "18");
  // Levels put on by hand beyond eight are not grouped.
  for (int i = 8; i < 10; ++i) cube->VertOpenColumns.push_back(cube->Column(i));
  cube->ComputeData(true);
  EXPECT_EQ(cube->VertOpenColumns.size(), 8u);
  EXPECT_FALSE(cube->GroupingMismatch);
  for (int i = 0; i < 9; ++i) cube->ShownDataColumns.push_back(cube->Column(0));
  cube->ComputeData(true);
  EXPECT_EQ(cube->ShownDataColumns.size(), 7u);
}

TEST(CubeDims, FieldValues) {
  struct Case {
    std::string Align, Width;
    TCubeAlignment Alignment;
    int Result;
  } cases[] = {
      {"D", "90", caRight, 90}, {"G", "5", caLeft, 80}, {"", "abc", caLeft, 80}, {"C", "", caCenter, 80},
      {"Z", "20", caLeft, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Align + "/" + c.Width);
    auto cube = Loaded();
    cube->SetDimensions(Text("2|80||||", {E("V", "REG", {"", "", "", "", "", c.Width}),
                                          E("D", "MT", {"", "", c.Align, "#0.0"})}));
    EXPECT_EQ(Col(*cube, "MT")->Alignment, c.Alignment);
    EXPECT_EQ(Col(*cube, "REG")->Width, c.Result);
    EXPECT_EQ(Col(*cube, "MT")->DisplayFormat, "#0.0");
  }
  auto cube = Loaded();
  cube->SetDimensions(Text("2|80||||", {E("V", "REG"), E("D", "MT", {"", "", "D"})}));
  EXPECT_NE(cube->GetDimensions().find("|D|MT|MT||D||"), std::string::npos);
}

TEST(CubeDims, TextDataIsCountedNotSummed) {
  auto cube = Loaded();
  cube->SetDimensions(Text("2|80||||", {E("V", "REG"), E("D", "NOTE"), E("D", "QTE")}));
  EXPECT_EQ(Col(*cube, "NOTE")->CalcOps[0], opCount);
  EXPECT_EQ(Col(*cube, "QTE")->CalcOps[1], opSum);
  EXPECT_EQ(cube->GetValue(0, 0, 0), "2");  // Nord: two notes
  EXPECT_EQ(cube->GetValue(0, 2, 0), "3");
}

TEST(CubeDims, DateDimensionAndFilters) {
  auto cube = Loaded();
  cube->SetDimensions(Text("2|80||||", {E("V", "DT", {"Trimestre", "", "", "", "T", "", "", "", "tri 3/2005"}),
                                        E("H", "REG", {"", "", "", "", "", "", "", "", "*"}), E("D", "QTE")}));
  ASSERT_EQ(cube->VertColumns.size(), 1u);
  TColumn* d = cube->VertColumns[0];
  EXPECT_EQ(d->Name(), "DT_9999");
  EXPECT_EQ(d->DatePack, dp3Month);
  EXPECT_EQ(d->Caption, "Trimestre");
  EXPECT_EQ(cube->GetFilterText(d, d->Values[size_t(d->FilterIndex - kFilterFirst)]), "Tri 3/2005");
  EXPECT_EQ(Col(*cube, "REG")->FilterIndex, kFilterAll);
  // Only the third quarter of 2005 (row 0), all regions together.
  EXPECT_EQ(cube->GetValue(cube->ColNodeCount - 1, cube->RowNodeCount - 1, 0), "1");
  const std::string text = cube->GetDimensions();
  EXPECT_NE(text.find("|V|DT|Trimestre||||T||||Tri 3/2005|"), std::string::npos) << text;
  EXPECT_NE(text.find("|H|REG|REG||||||||*|"), std::string::npos) << text;

  // A filter value that matches nothing leaves the filter as it was.
  cube->SetDimensions(
      Text("2|80||||", {E("V", "DT", {"", "", "", "", "T", "", "", "", "Tri 9/1999"}), E("D", "QTE")}));
  EXPECT_EQ(cube->VertColumns[0], d);
  EXPECT_EQ(d->FilterIndex, kFilterFirst + 2);
  EXPECT_EQ(d->Caption, "Trimestre");  // an empty caption keeps the one given before
}

TEST(CubeDims, RoundTripOnLoadedData) {
  auto cube = Loaded();
  cube->SetDimensions(Text("2|75|N|||", {E("V", "REG", {"Région", "", "", "", "", "", "D", "N"}),
                                         E("H", "DT", {"Année", "N"}), E("H", "PRD"), E("D", "QTE", {"Qté", "", "", "#0"}),
                                         E("D", "MT", {"", "N"}), E("D", "NOTE")}));
  Col(*cube, "PRD")->FilterIndex = kFilterFirst + 1;
  cube->ComputeData(true);
  const std::string layout = Describe(*cube);
  const std::string text = cube->GetDimensions();
  auto again = Loaded();
  again->SetDimensions(text);
  EXPECT_EQ(Describe(*again), layout) << text;
  EXPECT_EQ(again->GetDimensions(), text);
  EXPECT_EQ(again->RowNodeCount, cube->RowNodeCount);
  EXPECT_EQ(again->ColNodeCount, cube->ColNodeCount);
  for (int c = 0; c < cube->ColNodeCount; ++c)
    for (int r = 0; r < cube->RowNodeCount; ++r)
      for (int s = 0; s < 2; ++s) EXPECT_EQ(again->GetValue(c, r, s), cube->GetValue(c, r, s));
  // And again on the same cube: the derived column is reused.
  size_t columns = cube->AllColumns.size();
  cube->SetDimensions(text);
  EXPECT_EQ(Describe(*cube), layout);
  EXPECT_EQ(cube->AllColumns.size(), columns);
}

}  // namespace
