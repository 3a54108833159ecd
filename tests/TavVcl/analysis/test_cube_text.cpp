#include <gtest/gtest.h>

#include "CubeFixture.h"

namespace {

using cubetest::Col;
using cubetest::Layout;
using cubetest::MakeCube;

TEST(CubeText, CellTexts) {
  struct Case {
    TDataType Type;
    std::string Format;
    std::string Value;  // as MakeCube writes it
    std::string Text;
  } cases[] = {
      {dtDouble, "@0", "200533", "S 33/2005"},
      {dtDouble, "@0", "200501", "S 1/2005"},
      {dtDateTime, "@3", "2005-03-01", "Tri 3/2005"},
      {dtDateTime, "@6", "2005-02-01", "Sem 2/2005"},
      {dtDateTime, "", "2005-08-17", "17/08/2005"},
      {dtDateTime, "mm/yyyy", "2005-08-17", "08/2005"},
      {dtBoolean, "Non;Oui", "1", "Oui"},
      {dtBoolean, "Non;Oui", "0", "Non"},
      {dtBoolean, "Oui", "1", "Vrai"},
      {dtBoolean, "", "0", "Faux"},
      {dtInteger, "", "-42", "-42"},
      {dtInteger, "#,##0.00", "1234", "1 234.00"},  // the French thousands separator
      {dtDouble, "", "12.5", "12.5"},
      {dtDouble, "", "0.1", "0.1"},
      {dtDouble, "", "1234567.891", "1234567.891"},
      {dtDouble, "0.0", "2.25", "2.3"},
      {dtString, "U", "abc", "abc"},  // a format is not applied to texts
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Value + " " + c.Format);
    auto cube = MakeCube({{"C", c.Type}}, {{c.Value}});
    cube->Column(0)->DisplayFormat = c.Format;
    EXPECT_EQ(cube->GetCellText(cube->Column(0), 0), c.Text);
    EXPECT_EQ(cube->GetFilterText(cube->Column(0), 0), c.Text);
  }
}

TEST(CubeText, DataCellTexts) {
  auto cube = MakeCube({{"K", dtString}, {"N", dtDouble}, {"S", dtString}, {"D", dtDateTime}, {"B", dtBoolean}},
                       {{"a", "12.5", "x", "2005-08-17", "1"}, {"b", "-3", "y", "2005-08-18", "0"},
                        {"c", "0", "", "2005-08-19", "0"}});
  Layout(*cube, {"K"}, {}, {{"N", opSum}, {"S", opSum}, {"D", opCount}, {"D", opMax}, {"B", opCount}});
  // Rows a, b, c, total; one column node.
  EXPECT_EQ(cube->GetValue(0, 0, 0), "12.5");
  EXPECT_EQ(cube->GetValue(0, 2, 0), "");  // 0 shows empty
  EXPECT_EQ(cube->GetValue(0, 0, 1), "");  // a text with opSum
  EXPECT_EQ(cube->GetValue(0, 3, 2), "3");
  EXPECT_EQ(cube->GetValue(0, 3, 3), "19/08/2005");
  EXPECT_EQ(cube->GetValue(0, 3, 4), "3");
  Col(*cube, "N")->CalcOps[0] = opPercent;
  Col(*cube, "N")->SetDataType(dtDouble);  // no change of type: values kept
  cube->ComputeData(true);
  // 12.5 of a grand total of 9.5.
  EXPECT_EQ(cube->GetValue(0, 0, 0), "131.58%");
  EXPECT_EQ(cube->GetValue(0, 1, 0), "-31.58%");
  EXPECT_EQ(cube->GetValue(0, 3, 0), "100.00%");

  // Through the data column's format.
  Col(*cube, "N")->CalcOps[0] = opSum;
  Col(*cube, "N")->DisplayFormat = "#,##0.00";
  Col(*cube, "D")->DisplayFormat = "yyyy";
  Col(*cube, "B")->DisplayFormat = "Non;Oui";
  cube->ComputeData(true);
  EXPECT_EQ(cube->GetValue(0, 3, 0), "9.50");
  EXPECT_EQ(cube->GetValue(0, 2, 0), "");
  EXPECT_EQ(cube->GetValue(0, 3, 2), "3");  // a count of dates stays a number
  EXPECT_EQ(cube->GetValue(0, 3, 3), "2005");
  EXPECT_EQ(cube->GetValue(0, 3, 4), "Oui");
  EXPECT_EQ(cube->GetFmtValue(0, 3, 4), "Oui");
  EXPECT_EQ(cube->GetValue(9, 9, 0), "");  // outside the cube
  EXPECT_EQ(cube->GetValue(0, 0, 7), "");

  // Percents ignore the format.
  Col(*cube, "N")->CalcOps[0] = opPercent;
  cube->ComputeData(true);
  EXPECT_EQ(cube->GetValue(0, 0, 0), "131.58%");
}

TEST(CubeText, PercentTexts) {
  auto cube = MakeCube({{"K", dtString}, {"N", dtDouble}}, {{"a", "12.5"}, {"b", "-3"}, {"c", "90.5"}});
  Layout(*cube, {"K"}, {}, {{"N", opPercent}});
  EXPECT_EQ(cube->GetValue(0, 0, 0), "12.50%");
  EXPECT_EQ(cube->GetValue(0, 1, 0), "-3.00%");
  EXPECT_EQ(cube->GetValue(0, 3, 0), "100.00%");
}

}  // namespace
