// The price quantity and the amounts of order and movement lines on the
// record being edited: unit conversions both ways, the discount clamp, the
// currency coefficient, the base-currency amount and the states and
// prefixes left alone.
#include <gtest/gtest.h>

#include "../business/BusinessTest.h"
#include "MVProd/orders/UCODcdt.h"
#include "platform/rtl/Exceptions.h"

namespace {

class LineAmounts : public mvtest::BusinessTest {
 protected:
  void SetUp() override {
    BusinessTest::SetUp();
    Piece = Unit("PCE");
    Box = Unit("BTE");
    Kilo = Unit("KG");
    // A box holds 12 pieces; a kilogram is 1000 pieces, stored the other way.
    Conversion(Box, Piece, 12, 2);
    Conversion(Piece, Kilo, 0.001, 3);
  }
  // A new record of Table (CDL or MVL), being inserted.
  std::unique_ptr<TKwCustomQuery> NewLine(const std::string& Table) {
    auto q = Table == "CDL" ? this->Table("SELECT * FROM TBLligcomde WHERE CDL_ID=0", {})
                            : this->Table("SELECT * FROM TBLligmove WHERE MVL_ID=0", {});
    q->Insert();
    return q;
  }
  int64_t Piece = 0, Box = 0, Kilo = 0;
};

TEST_F(LineAmounts, PriceQuantityThroughTheUnitsConversion) {
  struct Case {
    const char* Kind;
    double Ordered;
    int64_t LineUnit, PriceUnit;
    double PriceQty;
  } cases[] = {
      {"CDL", 25, Piece, Box, 2.08},  // 25 / 12 rounded to 2 decimals
      {"CDL", 3, Box, Piece, 36},     // the row's own direction
      {"CDL", 1500, Piece, Kilo, 1.5},
      {"CDL", 0, Piece, Box, 0},
      {"CDL", 5.123456, Box, Box, 5.123456},  // same unit: unrounded
      {"CDL", 7.777, Piece, 0, 7.777},        // no price unit
      {"CDL", 7.777, Box, Kilo, 7.777},       // no row links them
      {"MVL", 25, Piece, Box, 2.08},
  };
  for (const Case& c : cases) {
    const std::string p = std::string(c.Kind) + "_";
    auto line = NewLine(c.Kind);
    line->Field(p + "QTCOM")->SetAsDouble(c.Ordered);
    line->Field(p + "UNI_IDCO")->SetAsInt64(c.LineUnit);
    line->Field(p + "UNI_IDPX")->SetAsInt64(c.PriceUnit);
    CalcLineQtPrix(c.Kind, *line);
    EXPECT_DOUBLE_EQ(line->Field(p + "QTPRIX")->GetAsDouble(), c.PriceQty) << c.Kind << " " << c.Ordered;
    if (std::string(c.Kind) == "MVL") {
      EXPECT_DOUBLE_EQ(line->Field("MVL_QTFAC")->GetAsDouble(), c.PriceQty);
    }
  }
}

TEST_F(LineAmounts, PreparationListLineAndWrongTableKinds) {
  // "LIL" touches nothing, not even on a table without CDL_ columns.
  const int64_t lit = PrepList("VTE_EXP");
  const int64_t lil = PrepLine(lit, 0, 0, 4);
  auto prep = Table("SELECT * FROM TBLliglistpre WHERE LIL_ID=%d", {lil});
  CalcLineQtPrix("LIL", *prep);
  EXPECT_EQ(prep->State, dsBrowse);
  // An order-line kind on another table names the missing column.
  try {
    CalcLineQtPrix("CDL", *prep);
    ADD_FAILURE() << "no error";
  } catch (const Exception& E) {
    EXPECT_NE(std::string(E.what()).find("CDL_"), std::string::npos) << E.what();
  }
}

TEST_F(LineAmounts, DiscountCoefficientAndTotals) {
  const int64_t usd = Currency("USD", 1.1, 2);
  struct Case {
    const char* Prefix;
    double Price, Discount, Coefficient, PriceQty;
    int64_t Currency;
    double Net, Total, BaseAmount;
  } cases[] = {
      {"CDL", 80, -5, 1, 2, 0, 80, 160, 0},  // a negative discount counts as none
      {"CDL", 80, 150, 1, 2, 0, 0, 0, 0},    // above 100: 100
      {"CDL", 80, 12.5, 1, 2, 0, 70, 140, 0},
      {"CDL", 80, 0, 0, 2, 0, 80, 160, 0},   // coefficient 0 counts as 1
      {"CDL", 80, 0, -1, 2, 0, 80, 160, 0},  // and so does a negative one
      {"CDL", 80, 0, 1.2, 2, 0, 80, 192, 0},
      {"MVL", 80, 12.5, 0, 2, 0, 70, 140, 140},         // base currency: the same amount
      {"MVL", 10, 0, 0, 1.111, usd, 10, 11.11, 12.22},  // the rate, rounded to 2 decimals
  };
  for (const Case& c : cases) {
    const std::string p = std::string(c.Prefix) + "_";
    auto line = NewLine(c.Prefix);
    line->Field(p + "PRIX")->SetAsDouble(c.Price);
    line->Field(p + "REMCUM")->SetAsDouble(c.Discount);
    line->Field(p + "QTPRIX")->SetAsDouble(c.PriceQty);
    if (p == "CDL_") line->Field("CDL_COEFCH")->SetAsDouble(c.Coefficient);
    if (p == "MVL_") line->Field("MVL_MON_ID")->SetAsInt64(c.Currency);
    CalcLineAmounts(c.Prefix, *line);
    const std::string what = std::string(c.Prefix) + " remise " + std::to_string(c.Discount) + " coef " +
                             std::to_string(c.Coefficient);
    EXPECT_DOUBLE_EQ(line->Field(p + "PXNET")->GetAsDouble(), c.Net) << what;
    EXPECT_NEAR(line->Field(p == "CDL_" ? "CDL_TOTLIG" : "MVL_HTDEV")->GetAsDouble(), c.Total, 1e-9) << what;
    if (p == "MVL_") {
      EXPECT_DOUBLE_EQ(line->Field("MVL_HTEUR")->GetAsDouble(), c.BaseAmount) << what;
    }
  }
}

TEST_F(LineAmounts, BrowsedRecordsAndOtherPrefixesAreLeftAlone) {
  // A posted line read back: browse state.
  const int64_t cdt = Order();
  const int64_t cdl = OrderLine(cdt, {.Ordered = 2});
  Sql("UPDATE TBLligcomde SET CDL_PRIX=80, CDL_QTPRIX=2, CDL_PXNET=1, CDL_TOTLIG=1 WHERE CDL_ID=%d", {cdl});
  auto browsed = Table("SELECT * FROM TBLligcomde WHERE CDL_ID=%d", {cdl});
  CalcLineAmounts("CDL", *browsed);
  EXPECT_EQ(browsed->State, dsBrowse);
  EXPECT_EQ(browsed->Field("CDL_PXNET")->GetAsDouble(), 1);

  for (const char* prefix : {"XXX", "CD", ""}) {
    auto line = NewLine("CDL");
    line->Field("CDL_PRIX")->SetAsDouble(80);
    line->Field("CDL_QTPRIX")->SetAsDouble(2);
    CalcLineAmounts(prefix, *line);
    EXPECT_EQ(line->Field("CDL_PXNET")->GetAsDouble(), 0) << prefix;
    EXPECT_EQ(line->Field("CDL_TOTLIG")->GetAsDouble(), 0) << prefix;
  }
}

TEST_F(LineAmounts, UnknownCurrencyAbortsThePost) {
  auto line = NewLine("MVL");
  line->Field("MVL_PRIX")->SetAsDouble(10);
  line->Field("MVL_QTPRIX")->SetAsDouble(1);
  line->Field("MVL_MON_ID")->SetAsInt64(99);
  // What a before-post handler does: the amounts, then the post.
  try {
    CalcLineAmounts("MVL", *line);
    line->Post();
    ADD_FAILURE() << "no abort";
  } catch (const EAbort&) {
    line->Cancel();
  }
  EXPECT_EQ(Warnings, std::vector<std::string>{"ConvMonnaie: SourceMonID non trouvé"});
  EXPECT_EQ(Sel("SELECT COUNT(*) FROM TBLligmove"), (tavtest::Rows{{"0"}}));
}

}  // namespace
