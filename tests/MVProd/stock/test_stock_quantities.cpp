// Stock and available quantities of an article and of a stock line under
// the user's site masks, with pending picks and a list's own picks; the
// temporary-stock quantity and the reserved quantities of stock rows.
#include <gtest/gtest.h>

#include "../business/BusinessTest.h"
#include "MVProd/stock/UCODgp.h"

namespace {

class StockQuantities : public mvtest::BusinessTest {
 protected:
  void SetUp() override {
    mvtest::BusinessTest::SetUp();
    PAR_I.PutItem("CalcStock", 1 | 4);  // DIS and one more state count as stock
    PAR_I.PutItem("MaskDestock", 1);
    Sites(0b11, 0b11);
  }
  static void Sites(int64_t User, int64_t Company) {
    PAR_I.PutItem("GP_MASKTAV", User);
    PAR_I.PutItem("GP_MASKSOC", Company);
  }
  // A stock row of the article on site Site (its mask bit Site - 1).
  int64_t Stock(int64_t ArtId, double Quantity, int64_t Site, int64_t State = 1) {
    const int64_t id = StockLine(ArtId, Quantity, State);
    Sql("UPDATE TBLstock SET STK_SIT_ID=%d, STK_SITMS=%d, STK_NOT_ID=0, STK_NIVCOLI=0 WHERE STK_ID=%d",
        {Site, int64_t{1} << (Site - 1), id});
    return id;
  }
  int64_t Pick(int64_t LitId, int64_t StkId, int64_t ArtId, double Quantity, int Flag = 0, double Old = 0,
               int64_t SiteMask = 1) {
    const int64_t id = TempStockLine(LitId, 0, StkId, ArtId, Quantity, Flag);
    Sql("UPDATE TBLstotemp SET STT_QTOLD=%g, STT_SITMS=%d, STT_NOT_ID=0 WHERE STT_ID=%d", {Old, SiteMask, id});
    return id;
  }
};

TEST(StockArticleFilter, ShortFilterOrLinkedArticlesByTheMasks) {
  struct {
    int64_t User, Company;
    std::string Expected;
  } cases[] = {
      {3, 3, "(STK_SITMS & 3 <> 0 AND STK_ART_ID=12)"},
      {1, 3, "(STK_SITMS & 1 <> 0 AND STK_ART_ID=12)"},
      {7, 3,
       "(STK_SITMS & 7 <> 0 AND (STK_ART_ID=12 OR STK_ART_ID IN (SELECT ART_ID FROM TBLarticle WHERE ART_SITMS & 7 "
       "<> 0 AND ART_LIS=(SELECT ART_LIS FROM TBLarticle WHERE ART_ID=12 AND ART_LIS<>0))))"},
      // Bits above 31 are written as 64-bit decimal numbers.
      {int64_t{1} << 40 | 1, 1,
       "(STK_SITMS & 1099511627777 <> 0 AND (STK_ART_ID=12 OR STK_ART_ID IN (SELECT ART_ID FROM TBLarticle WHERE "
       "ART_SITMS & 1099511627777 <> 0 AND ART_LIS=(SELECT ART_LIS FROM TBLarticle WHERE ART_ID=12 AND "
       "ART_LIS<>0))))"},
  };
  for (const auto& c : cases) {
    PAR_I.PutItem("GP_MASKTAV", c.User);
    PAR_I.PutItem("GP_MASKSOC", c.Company);
    EXPECT_EQ(StockArticleFilter("STK", 12).Str(), c.Expected) << c.User << " / " << c.Company;
  }
  PAR_I.PutItem("GP_MASKTAV", 2);
  PAR_I.PutItem("GP_MASKSOC", 2);
  EXPECT_EQ(StockArticleFilter("STT", 5).Str(), "(STT_SITMS & 2 <> 0 AND STT_ART_ID=5)");
}

// Stock on two sites: 10 on site 1, 6 on site 2, a row in a state that is
// no stock and a parcel row; the linked article L2 shares ART_LIS with A1.
TEST_F(StockQuantities, SumsUnderEachSiteMaskWithPendingAndListPicks) {
  const int64_t art = Article("A1"), linked = Article("L2"), alone = Article("L3");
  Sql("UPDATE TBLarticle SET ART_LIS=9, ART_SITMS=7 WHERE ART_ID IN (%d, %d)", {art, linked});
  Sql("UPDATE TBLarticle SET ART_LIS=0, ART_SITMS=7 WHERE ART_ID=%d", {alone});
  const int64_t s1 = Stock(art, 10, 1);
  Stock(art, 6, 2);
  Stock(art, 100, 1, 2);  // a state outside CalcStock
  Sql("UPDATE TBLstock SET STK_NIVCOLI=1 WHERE STK_ID=%d", {Stock(art, 50, 1)});
  Stock(linked, 4, 3);
  Stock(alone, 8, 3);

  // The site masks: the company's own sites, one of them, one site beyond.
  Sites(0b11, 0b11);
  EXPECT_DOUBLE_EQ(SumStockQty(art, 0, 0, 0, false), 16);
  Sites(0b10, 0b11);
  EXPECT_DOUBLE_EQ(SumStockQty(art, 0, 0, 0, false), 6);
  Sites(0b111, 0b11);
  EXPECT_DOUBLE_EQ(SumStockQty(art, 0, 0, 0, false), 20);  // with L2 on site 3
  EXPECT_DOUBLE_EQ(SumStockQty(alone, 0, 0, 0, false), 8);  // ART_LIS 0: itself only
  Sites(0b11, 0b11);

  // Available: all sites or one; pending picks of any list hold stock back.
  EXPECT_DOUBLE_EQ(SumAvailableQty(art, 0, 0, 0, true), 16);
  EXPECT_DOUBLE_EQ(SumAvailableQty(art, 0, 1, 0, true), 10);
  const int64_t other = PrepList("VTE_CDE"), mine = PrepList("VTE_CDE");
  Pick(other, s1, art, 3);
  Pick(mine, s1, art, 2);
  EXPECT_DOUBLE_EQ(SumAvailableQty(art, 0, 0, 0, true), 11);
  EXPECT_DOUBLE_EQ(SumAvailableQty(art, 0, 2, 0, true), 1);  // the picks are not by site

  // The list's own earlier picks: flag 2 by its old quantity, flag 1 by
  // what it lost; other lists' rows of those flags never count, nor do they
  // without a list.
  Pick(mine, s1, art, 1, 2, 4);   // gives up 4
  Pick(mine, s1, art, 5, 1, 7);   // changed from 7 to 5: 2
  Pick(other, s1, art, 9, 2, 9);  // another list
  EXPECT_DOUBLE_EQ(SumAvailableQty(art, 0, 0, 0, true), 11);
  EXPECT_DOUBLE_EQ(SumAvailableQty(art, 0, 0, mine, true), 11 + 6);
  EXPECT_DOUBLE_EQ(SumAvailableQty(art, 0, 0, mine, false), 11 - 6);
  // SumStockQty takes flag 2 by its current quantity (1) and counts no
  // pending pick.
  EXPECT_DOUBLE_EQ(SumStockQty(art, 0, 0, mine, true), 16 + 1 + 2);
  EXPECT_DOUBLE_EQ(SumStockQty(art, 0, 0, mine, false), 16 - 3);

  // One stock line: its own picks only.
  auto line = Table("SELECT * FROM TBLstock WHERE STK_ID=%d", {s1});
  EXPECT_DOUBLE_EQ(StockLineAvailableQty(*line, 0, true), 10 - 5);
  EXPECT_DOUBLE_EQ(StockLineAvailableQty(*line, mine, true), 10 - 5 + 1 + 2);
  EXPECT_DOUBLE_EQ(StockLineAvailableQty(*line, mine, false), 10 - 5 - 3);
  auto none = Table("SELECT * FROM TBLstock WHERE STK_ID=0", {});
  EXPECT_DOUBLE_EQ(StockLineAvailableQty(*none, mine, true), 0);
}

TEST_F(StockQuantities, TemporaryStockQuantityByModeSiteAndNomenclature) {
  const int64_t art = Article("A1");
  const int64_t s1 = Stock(art, 20, 1);
  Stock(art, 7, 2);
  Stock(art, 30, 1, 4);  // a state that may not be taken from
  Sql("UPDATE TBLstock SET STK_NOT_ID=3 WHERE STK_ID=%d", {Stock(art, 5, 2)});
  const int64_t list = PrepList("VTE_CDE"), other = PrepList("VTE_CDE");
  Pick(other, s1, art, 4);
  Pick(list, s1, art, 99, 2, 5);  // held: 5
  Pick(list, s1, art, 6, 1, 8);   // changed from 8 to 6: 2
  Pick(list, s1, art, 3, 1, 3);   // unchanged: nothing
  struct {
    char Mode;
    int64_t Site, List, Nomenclature;
    double Expected;
  } cases[] = {
      {'S', 0, 0, 0, 32 - 4},      // every site's destockable stock
      {'S', 1, 0, 0, 20 - 4},      // one site
      {'S', 0, 0, 3, 5},           // one nomenclature (the picks have none)
      {'S', 0, list, 0, 28 + 7},   // the list gets its own back
      {'X', 0, list, 0, 28 - 7},   // any other mode takes them off
  };
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(GetStoTempQty(c.Mode, art, c.Site, c.List, c.Nomenclature), c.Expected)
        << c.Mode << " site " << c.Site << " list " << c.List << " nomenclature " << c.Nomenclature;
}

TEST_F(StockQuantities, ReservedAndFreeQuantitiesFollowReservationsAndRelease) {
  const int64_t art = Article("A1"), another = Article("B2");
  const int64_t s1 = Stock(art, 10, 1), s2 = Stock(art, 8, 2), s3 = Stock(art, 5, 1);
  const int64_t foreign = Stock(another, 9, 1);
  Sql("UPDATE TBLstock SET STK_QTRES=77, STK_QTTEMP=77 WHERE STK_ID IN (%d, %d)", {s3, foreign});
  const int64_t list = PrepList("VTE_CDE");
  // Two reservations, an incoming pick changed by a list, one released.
  const int64_t first = Pick(list, s1, art, 3);
  Pick(list, s2, art, 2);
  const int64_t changed = TempStockLine(list, 0, s2, art, 1, 1, +1);
  Sql("UPDATE TBLstotemp SET STT_QTOLD=4 WHERE STT_ID=%d", {changed});
  TempStockLine(list, 0, s1, art, 6, 0, +1);  // an incoming pending pick is not reserved
  UpdateStockReserved(art);
  auto rows = [&] {
    return Sel(SqlFormat("SELECT STK_ID, STK_QTRES, STK_QTTEMP FROM TBLstock WHERE STK_ART_ID IN (%d, %d) ORDER BY "
                         "STK_ID",
                         {art, another}, deMySql)
                   .Str());
  };
  EXPECT_EQ(rows(), (tavtest::Rows{{std::to_string(s1), "3", "7"},
                                   {std::to_string(s2), "5", "3"},
                                   {std::to_string(s3), "0", "5"},
                                   {std::to_string(foreign), "77", "77"}}));
  Sql("DELETE FROM TBLstotemp WHERE STT_ID=%d", {first});
  UpdateStockReserved(art);
  EXPECT_EQ(rows()[0], (std::vector<std::string>{std::to_string(s1), "0", "10"}));
  // A row the user's sites do not see is left as it is.
  Sites(0b1, 0b11);
  Pick(list, s2, art, 1);
  UpdateStockReserved(art);
  EXPECT_EQ(rows()[1], (std::vector<std::string>{std::to_string(s2), "5", "3"}));
}

}  // namespace
