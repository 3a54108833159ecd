#include <gtest/gtest.h>

#include "CubeFixture.h"
#include "platform/rtl/Exceptions.h"

namespace {

using cubetest::MakeCube;

template <class F>
std::string ErrorOf(F&& f) {
  try {
    f();
  } catch (const EInvalidCubeOperation& e) {
    return e.what();
  }
  return "(none)";
}

TEST(CubeModel, RowCountKeepsValuesAndResetsOrder) {
  auto cube = MakeCube({{"S", dtString}, {"B", dtBoolean}, {"I", dtInteger}, {"D", dtDouble}, {"T", dtDateTime}},
                       {{"c", "1", "3", "3.5", "2005-01-03"}, {"a", "0", "1", "1.5", "2005-01-01"},
                        {"b", "1", "2", "2.5", "2005-01-02"}});
  TKwCube& c = *cube;
  cubetest::Layout(c, {"S"}, {}, {{"I", opSum}});
  ASSERT_EQ(c.RowOrder(), (std::vector<int32_t>{1, 2, 0}));  // sorted by S
  c.SetRowCount(5);
  EXPECT_EQ(c.RowOrder(), (std::vector<int32_t>{0, 1, 2, 3, 4}));
  EXPECT_EQ(c.GetAsString(0, 0), "c");
  EXPECT_EQ(c.GetAsInteger(2, 2), 2);
  EXPECT_EQ(c.GetAsDouble(3, 1), 1.5);
  EXPECT_EQ(c.GetAsString(0, 4), "");
  EXPECT_FALSE(c.GetAsBoolean(1, 3));
  EXPECT_EQ(c.GetAsInteger(2, 4), 0);
  EXPECT_EQ(c.GetAsDateTime(4, 3), 0);

  cubetest::Layout(c, {"S"}, {}, {{"I", opSum}});
  const std::vector<int32_t> sorted = c.RowOrder();
  c.SetRowCount(5);  // the same count: nothing touched
  EXPECT_EQ(c.RowOrder(), sorted);
  c.SetRowCount(-5);
  EXPECT_EQ(c.RowCount(), 0);
  EXPECT_TRUE(c.RowOrder().empty());
  EXPECT_EQ(c.Column(0)->Strings.size(), 0u);
}

TEST(CubeModel, AccessorErrors) {
  auto cube = MakeCube({{"S", dtString}, {"D", dtDouble}}, {{"a", "1"}});
  TKwCube& c = *cube;
  EXPECT_EQ(ErrorOf([&] { c.GetAsInteger(1, 0); }), "Type de colonne invalide");
  EXPECT_EQ(ErrorOf([&] { c.SetAsString(1, 0, "x"); }), "Type de colonne invalide");
  EXPECT_EQ(ErrorOf([&] { c.GetAsString(0, 1); }), "Index de grille hors limites");
  EXPECT_EQ(ErrorOf([&] { c.GetAsString(0, -1); }), "Index de grille hors limites");
  EXPECT_EQ(ErrorOf([&] { c.GetAsDouble(2, 0); }), "Index de grille hors limites");
  EXPECT_EQ(ErrorOf([&] { c.ColDataType(-1); }), "Index de grille hors limites");
  EXPECT_EQ(ErrorOf([&] { c.SetAsDouble(1, 0, 7); }), "(none)");
  EXPECT_EQ(c.GetAsDouble(1, 0), 7);
  EXPECT_EQ(c.ColDataType(1), dtDouble);
}

TEST(CubeModel, ColumnNaming) {
  TKwCube cube(nullptr);
  TComponent other(&cube);
  other.SetName("Column2");
  cube.NewColumn("Column1", "", dtString);
  int third = cube.NewColumn("", "", dtString);
  EXPECT_EQ(cube.Column(third)->Name(), "Column3");
  EXPECT_EQ(cube.Column(third)->Caption, "Column3");
  int blank = cube.NewColumn("NOM CLIENT", "NOM CLIENT", dtString);
  EXPECT_EQ(cube.Column(blank)->Name(), "Column4");
  EXPECT_EQ(cube.Column(blank)->Caption, "NOM CLIENT");
  int taken = cube.NewColumn("column1", "", dtInteger);  // names compare without case
  EXPECT_EQ(cube.Column(taken)->Name(), "Column5");
  int plain = cube.NewColumn("QTE", "", dtInteger);
  EXPECT_EQ(cube.Column(plain)->Name(), "QTE");
  EXPECT_EQ(cube.ColIndex("qte"), plain);
  EXPECT_EQ(cube.ColIndex("nope"), -1);
  EXPECT_EQ(cube.Column(plain)->Width, cube.DefaultColWidth);
  EXPECT_TRUE(cube.Column(plain)->SubTotalsVisible);
}

TEST(CubeModel, ChangingTypeDiscardsValues) {
  auto cube = MakeCube({{"I", dtInteger}}, {{"4"}, {"5"}});
  TColumn* c = cube->Column(0);
  c->SetDataType(dtString);
  EXPECT_TRUE(c->Integers.empty());
  EXPECT_EQ(cube->GetAsString(0, 1), "");
}

TEST(CubeModel, BooleanWordsAndJoinedLines) {
  EXPECT_EQ(BooleanText(true, "Non;Oui"), "Oui");
  EXPECT_EQ(BooleanText(false, "Non;Oui"), "Non");
  EXPECT_EQ(BooleanText(true, "Oui"), "Vrai");
  EXPECT_EQ(BooleanText(false, ""), "Faux");
  TParamStrings s;
  EXPECT_EQ(s.BuildLine("|"), "");
  s.Add("a");
  EXPECT_EQ(s.BuildLine("|"), "a");
  s.Add("");
  s.Add("c");
  EXPECT_EQ(s.BuildLine(", "), "a, , c");
  EXPECT_EQ(std::string(CalcOpNames[opPercent]), "Pourcentage relatif");
  EXPECT_TRUE(OfferedOps(dtDouble).Contains(opPercent));
  EXPECT_FALSE(OfferedOps(dtString).Contains(opSum));
  EXPECT_EQ(OfferedOps(dtBitmap), TCalcOps());
}

TEST(CubeModel, AspectsOfBothStyles) {
  TKwCube cube(nullptr);
  EXPECT_EQ(cube.DataAspect.Color, clWhite);
  EXPECT_EQ(cube.DataAspect.Effect, beColoration);
  EXPECT_TRUE(cube.DataAspect.ScrollFollow.Vert && cube.DataAspect.ScrollFollow.Horz);
  EXPECT_EQ(cube.TitleAspect.Color, clBtnShadow);
  EXPECT_EQ(cube.TitleAspect.Font.Color, clWhite);
  EXPECT_EQ(cube.CursorAspect.Color, clMaroon);
  EXPECT_EQ(cube.MarginAspect.Effect, beNone);
  EXPECT_EQ(cube.TitleAspect.FrameStyle, 2);
  EXPECT_EQ(cube.PressedAspect.Font.Name, "Arial");
  EXPECT_TRUE(cube.BackBitmapFile.empty());
  // No fond3.bmp beside the test program: the shaded style fails and
  // leaves the aspects as they were.
  EXPECT_THROW(cube.InitAspect(false), EFOpenError);
  EXPECT_EQ(cube.TitleAspect.Color, clBtnShadow);
  EXPECT_EQ(cube.MarginAspect.Effect, beNone);
}

}  // namespace
