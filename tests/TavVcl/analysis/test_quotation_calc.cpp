// The quotation's calculations over an article table in memory.
#include <gtest/gtest.h>

#include "QuotationFixture.h"

using quotest::Fill;

namespace {

class QuotationCalc : public ::testing::Test {
protected:
  QuotationCalc() : Q(&Store) {
    Store.Table = {{"ART1", "Vis", "10", "X", "U", "F1"},
                   {"PLQ", "Plaque", "4", "", "M2", "F1", "M3", "", 0.5, 0},
                   {"*", "", "", "", "", ""}};
    Q.Kmar = "1.5";
  }
  std::string Values(int Row) const {
    const TData& d = Q.Line(Row);
    return d.QtArt + " " + d.PxFac + " " + d.TtFac + " " + d.QtDev + " " + d.PxDev + " " + d.TtDev;
  }
  quotest::TFakeStore Store;
  TKwQuotation Q;
};

}  // namespace

TEST_F(QuotationCalc, ArticleWithMargin) {
  TData& d = Q.Line(0);
  d.Formule = "2*3";
  ASSERT_TRUE(Q.GetValuesFromArt(d, "art1", ""));
  EXPECT_EQ(d.Article, "ART1");
  EXPECT_EQ(d.CfMge, "1.5");
  EXPECT_EQ(d.UnDev, "U");
  EXPECT_EQ(TKwQuotation::PlainText(d.Text), "Vis");
  EXPECT_EQ(Values(0), "6.00 15.00 90.00 6.00 15.00 90.00");
  EXPECT_FALSE(Q.GetValuesFromArt(d, "NONE", "ART1"));
  EXPECT_EQ(d.Article, "ART1");
  // A heading without article, a line without article values.
  ASSERT_TRUE(Q.GetValuesFromArt(d, "", "ART1"));
  EXPECT_EQ(d.LineType, 1);
  ASSERT_TRUE(Q.GetValuesFromArt(d, "*st", ""));
  EXPECT_EQ(d.LineType, 0);
  EXPECT_EQ(d.UnArt + d.PxArt, "");
}

TEST_F(QuotationCalc, UserSetPriceFollowsAgainWhenEqual) {
  Fill(Q, {{0, "ART1", "2", "", "U", "10", "1.5"}});
  TData& d = Q.Line(0);
  d.PxDev = "12.00";
  d.Formule = "3";
  Q.RecalcAll();
  EXPECT_EQ(Values(0), "3.00 15.00 45.00 3.00 12.00 36.00");
  d.PxDev = "15.00";
  Q.RecalcAll();
  d.PxArt = "20";
  Q.RecalcAll();
  EXPECT_EQ(d.PxDev, "30.00");
  // A quoted quantity set by the user stays while it differs.
  d.QtDev = "5";
  Q.RecalcAll();
  EXPECT_EQ(d.TtDev, "150.00");
}

TEST_F(QuotationCalc, GroupLetters) {
  struct TCase {
    const char* name;
    std::initializer_list<quotest::TLineDef> lines;
    const char* qt;  // quantity of the last line
  };
  const TCase cases[] = {
      {"same unit", {{0, "X", "2", "A", "M2"}, {0, "X", "3", "A", "M2"}, {0, "X", "A", "", "M2"}}, "5.00"},
      {"lower case letter, other group", {{0, "X", "2", "A", "M2"}, {0, "X", "3", "B", "M2"}, {0, "X", "a*10", "", "M2"}},
       "20.00"},
      {"TOTAL times the heading's quantity",
       {{0, "X", "2", "A", "M2"}, {0, "", "4"}, {1, "X", "3", "A", "M2"}, {0, "X", "TOTAL(A)", "", "M2"}},
       "14.00"},
      {"converted through the article", {{0, "PLQ", "4", "A", "M2"}, {0, "X", "A", "", "M3"}}, "2.00"},
      {"unknown name", {{0, "X", "2", "A", "M2"}, {0, "X", "AB", "", "M2"}}, "Error"},
      {"bad formula", {{0, "X", "2*", "", "M2"}}, "Error"},
  };
  for (const TCase& c : cases) {
    Fill(Q, c.lines);
    EXPECT_EQ(Q.Line(Q.Count() - 1).QtArt, c.qt) << c.name;
    EXPECT_TRUE(Q.Messages.empty()) << c.name;
  }
  // A unit that cannot be converted counts 0, with a message.
  Fill(Q, {{0, "PLQ", "4", "A", "M2"}, {0, "X", "A+1", "", "KG"}});
  EXPECT_EQ(Q.Line(1).QtArt, "1.00");
  ASSERT_FALSE(Q.Messages.empty());
  EXPECT_EQ(Q.Messages[0], "Ligne 1, Code A\r   Impossible de passer de M2 à KG");
}

TEST_F(QuotationCalc, HeadingsAndDiscounts) {
  // Heading of quantity 1 over lines totalling 200.
  Fill(Q, {{0, "", "1"}, {1, "X", "2", "", "U", "100"}, {1, "REMISE5", "1"}});
  EXPECT_EQ(Q.Line(0).PxDev, "190.00");
  EXPECT_EQ(Q.Line(2).PxDev, "-10.00");
  EXPECT_EQ(Q.Line(2).TtDev, "-10.00");
  EXPECT_EQ(Q.TotalHT, "190");
  Fill(Q, {{0, "", "1"}, {1, "X", "2", "", "U", "100"}, {1, "REMISE5", "1"}, {1, "remise10", "1"}});
  EXPECT_EQ(Q.Line(0).PxDev, "170.00");
  Q.RecalcAll();  // stable when recalculated
  EXPECT_EQ(Q.Line(0).PxDev, "170.00");
  // Discount on the whole quotation: only as its last line.
  Fill(Q, {{0, "X", "1", "", "U", "1000"}, {0, "REMISE10", "1"}});
  EXPECT_EQ(Q.Line(1).PxDev, "-100.00");
  EXPECT_EQ(Q.TotalHT, "900");
  Fill(Q, {{0, "REMISE10", "1"}, {0, "X", "1", "", "U", "1000"}});
  EXPECT_EQ(Q.Line(0).TtDev, "0.00");
  EXPECT_EQ(Q.TotalHT, "1000");
  // A heading directly followed by a line two levels deeper keeps its price.
  Fill(Q, {{0, "", "1"}, {2, "X", "1", "", "U", "50"}});
  Q.Line(0).PxDev = "33";
  Q.RecalcAll();
  EXPECT_EQ(Q.Line(0).PxDev, "33");
  EXPECT_EQ(Q.Line(0).TtDev, "33.00");
  // A heading without formula shows no price.
  Fill(Q, {{0, ""}, {1, "X", "2", "", "U", "100"}});
  EXPECT_EQ(Q.Line(0).PxDev + Q.Line(0).TtDev, "");
  EXPECT_EQ(Q.TotalHT, "0");
}

TEST_F(QuotationCalc, EmptyFormulaClearsTheLine) {
  Fill(Q, {{0, "ART1", "2", "", "U", "10", "1.5"}});
  Q.Line(0).Formule.clear();
  Q.RecalcAll();
  const TData& d = Q.Line(0);
  EXPECT_EQ(d.UnArt + d.PxArt + d.CfMge + d.QtArt + d.TtDev, "");
}

TEST_F(QuotationCalc, ArticleAndUnitChecks) {
  Q.Family = "F1";
  std::string fam;
  bool replaced = false;
  EXPECT_EQ(Q.GetValidCart("ART1", fam, replaced).value_or("?"), "ART1");
  EXPECT_EQ(fam, "F1");
  EXPECT_FALSE(replaced);
  // Only the free article exists.
  EXPECT_EQ(Q.GetValidCart("ZZ", fam, replaced).value_or("?"), "*");
  EXPECT_TRUE(replaced);
  EXPECT_EQ(Q.GetValidCart("  ", fam, replaced).value_or("?"), "");
  Q.Family = "F2";
  EXPECT_EQ(Q.GetValidCart("ART1", fam, replaced).value_or("?"), "ART1");
  EXPECT_EQ(fam, "");
  Store.Table.pop_back();
  EXPECT_FALSE(Q.GetValidCart("ZZ", fam, replaced).has_value());
  EXPECT_EQ(Q.GetValidUnite("m2").value_or("?"), "M2");
  EXPECT_FALSE(Q.GetValidUnite("KG").has_value());
}

TEST_F(QuotationCalc, LineFormValues) {
  // 12 quoted over an article price of 8.
  TData t;
  t.Formule = "2";
  t.PxArt = "8";
  t.CfMge = "1";
  t.PxDev = "12";
  EXPECT_DOUBLE_EQ(Q.UpdateForm(t), 1.5);
  EXPECT_EQ(t.TtDev, "24.00");
  t.PxArt = "0";
  EXPECT_EQ(Q.UpdateForm(t), 0);
  // A group letter converts into the unit of the line the form shows.
  Fill(Q, {{0, "PLQ", "4", "A", "M2"}});
  TData g;
  g.Formule = "A";
  g.UnArt = "M3";
  Q.UpdateForm(g);
  EXPECT_EQ(g.QtArt, "2.00");
}
