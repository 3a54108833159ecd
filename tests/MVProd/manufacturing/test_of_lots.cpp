// The lot links of OF receipts (a received lot or serial number parent of
// what its launch consumed, a kit's serial marked on its components) and
// the lot of an OF taken from its launches.
#include <gtest/gtest.h>

#include "MVProd/manufacturing/MvOFLots.h"
#include "MVProd/stock/MvStockServices.h"
#include "ManufacturingTest.h"

namespace {

class OFLots : public mvtest::ManufacturingTest {
 protected:
  // A lot of article Art (a number is an article's once).
  int64_t Lot(const std::string& Number, int64_t Type = 1 /* LOT, NSER 2 */, int64_t Art = 0) {
    const int64_t id =
        Row("INSERT INTO TBLlot (LOT_NUM, LOT_TYPE, LOT_ART_ID, LOT_SOC_ID, LOT_SIT_ID) VALUES (%s, %d, %d, 1, 1)",
            {Number, Type, Art});
    Names[id] = Number;
    return id;
  }
  // A movement line of article Art and code Movement for launch Launch,
  // with one stock-detail row per (lot, serial) pair.
  int64_t Move(int64_t Art, const std::string& Movement, int64_t Launch,
               std::initializer_list<std::pair<int64_t, int64_t>> Rows) {
    const int64_t mvl =
        Row("INSERT INTO TBLligmove (MVL_ART_ID, MVL_SCM_ID, MVL_CDL_IDLCT, MVL_SOC_ID, MVL_SIT_ID) "
            "VALUES (%d, %d, %d, 1, 1)",
            {Art, Scm(Movement), Launch});
    for (const auto& [lot, serial] : Rows)
      Sql("INSERT INTO TBLstkmove (MVS_MVL_ID, MVS_LOT_ID, MVS_LOT_IDSER, MVS_QTCOM, MVS_SOC_ID, MVS_SIT_ID) "
          "VALUES "
          "(%d, %d, %d, 1, 1, 1)",
          {mvl, lot, serial});
    return mvl;
  }
  // The links as "parent>child:quantity" by lot numbers, in order.
  std::vector<std::string> Links() {
    std::vector<std::string> out;
    for (const auto& r : Sel("SELECT NLT_LOT_IDP, NLT_LOT_IDF, NLT_QTCOM FROM TBLnomlot ORDER BY NLT_ID"))
      out.push_back(Names[std::stoll(r[0])] + ">" + Names[std::stoll(r[1])] + ":" + Short(r[2]));
    return out;
  }
  std::string KitOf(int64_t Lot) {
    const int64_t kit = IntCell("SELECT LOT_LOT_IDKIT FROM TBLlot WHERE LOT_ID=%d", {Lot});
    return kit == 0 ? "-" : Names[kit];
  }
  std::map<int64_t, std::string> Names;
};

TEST_F(OFLots, AReceiptLinksWhatItMadeToWhatItsLaunchConsumed) {
  const int64_t comp = Article("VIS"), art = Article("PF");
  const int64_t of = Of(art);
  const int64_t launch = OfChild(of, "SOF_LCT", 2);

  // Untraced: nothing.
  LinkKitLots(Move(art, "SOF_REC", launch, {{0, 0}}));
  EXPECT_TRUE(Links().empty());

  // Serials S1 and S2 of lot L made from component serial S1 and lot C.
  const int64_t l = Lot("L"), s1 = Lot("S1", 2), s2 = Lot("S2", 2);
  const int64_t cs1 = Lot("S1", 2, comp), c = Lot("C", 1, comp);
  Names[cs1] = "cS1";
  Move(comp, "SOF_CSTK", launch, {{0, cs1}, {c, 0}});
  const int64_t receipt = Move(art, "SOF_REC", launch, {{l, s1}, {l, s2}});
  StockServices().LinkKitLots(receipt);
  const std::vector<std::string> once{"S1>cS1:1", "S2>L:1", "S1>C:1", "S2>cS1:1", "S2>C:1"};
  EXPECT_EQ(Links(), once);
  // Again on the same line: the links stay as they were.
  LinkKitLots(receipt);
  EXPECT_EQ(Links(), once);
  EXPECT_EQ(KitOf(cs1), "-");
}

TEST_F(OFLots, AKitMarksItsComponentsAndNothingConsumedLinksNothing) {
  const int64_t kitRule = Rule("KIT");
  Sql("UPDATE TBLreggest SET RGE_KIT='X' WHERE RGE_ID=%d", {kitRule});
  const int64_t kit = Article("KIT", {.Rule = kitRule}), comp = Article("VIS");
  const int64_t of = Of(kit), idle = Of(kit);
  const int64_t launch = OfChild(of, "SOF_LCT", 1), idleLaunch = OfChild(idle, "SOF_LCT", 1);
  const int64_t k = Lot("K", 2), a = Lot("A"), b = Lot("B");
  Move(comp, "SOF_CSTK", launch, {{a, 0}, {b, 0}});
  LinkKitLots(Move(kit, "SOF_REC", launch, {{0, k}}));
  EXPECT_EQ(Links(), (std::vector<std::string>{"K>A:1", "K>B:1"}));
  EXPECT_EQ(KitOf(a) + KitOf(b), "KK");

  // A launch that consumed nothing: no link at all.
  LinkKitLots(Move(kit, "SOF_REC", idleLaunch, {{0, Lot("K2", 2)}}));
  EXPECT_EQ(Links().size(), 2u);
}

TEST_F(OFLots, AnOfTakesTheLotOfItsLatestOpenLaunch) {
  enum : int64_t { VRAC = 1, LOT = 4 };
  const int64_t art = Article("PF");
  struct TCase {
    const char* Name;
    int64_t Tracking;
    std::vector<std::tuple<double, int64_t, int64_t>> Launches;  // quantity, state, lot
    int64_t Expected;                                            // -1: untouched
  };
  const std::vector<TCase> cases = {
      {"latest open launch", LOT, {{2, 2, 31}, {3, 2, 32}, {1, 8, 33}}, 32},
      {"only launch closed", LOT, {{2, 8, 31}}, 0},
      {"only launch of quantity 0", LOT, {{0, 2, 31}}, 0},
      {"not traced by lot", VRAC, {{2, 2, 31}}, -1},
  };
  for (const TCase& c : cases) {
    const int64_t of = Of(art, {.Tracking = c.Tracking});
    Sql("UPDATE TBLligcomde SET CDL_LOT_ID=99 WHERE CDL_ID=%d", {of});
    for (const auto& [qty, state, lot] : c.Launches) {
      const int64_t l = OfChild(of, "SOF_LCT", qty);
      Sql("UPDATE TBLligcomde SET CDL_ETAT=%d, CDL_LOT_ID=%d WHERE CDL_ID=%d", {state, lot, l});
    }
    UpdateOFLotFromLaunch(of);
    EXPECT_EQ(IntCell("SELECT CDL_LOT_ID FROM TBLligcomde WHERE CDL_ID=%d", {of}),
              c.Expected < 0 ? 99 : c.Expected)
        << c.Name;
  }
  UpdateOFLotFromLaunch(0);
}

TEST_F(OFLots, EveryTracedOfButTheCoProductsTakesItsLot) {
  const int64_t art = Article("PF");
  const int64_t a = Of(art, {.Tracking = 4}), b = Of(art, {.Tracking = 4});
  const int64_t co = Of(art, {.Supply = 1024, .Tracking = 4});
  for (int64_t of : {a, b, co}) {
    const int64_t l = OfChild(of, "SOF_LCT", 1);
    Sql("UPDATE TBLligcomde SET CDL_LOT_ID=%d WHERE CDL_ID=%d", {100 + of, l});
  }
  UpdateOFLotsFromLaunches(SqlFormat("CDL_ID<>%d", {b}, deMySql));
  EXPECT_EQ(Lines(SqlFormat("SELECT CDL_LOT_ID FROM TBLligcomde WHERE CDL_ID IN (%d, %d, %d) ORDER BY CDL_ID",
                            {a, b, co}, deMySql)
                      .Str()),
            (std::vector<std::string>{std::to_string(100 + a), "0", "0"}));
  UpdateOFLotsFromLaunches(TSqlText());
  EXPECT_EQ(IntCell("SELECT CDL_LOT_ID FROM TBLligcomde WHERE CDL_ID=%d", {b}), 100 + b);
}

}  // namespace
