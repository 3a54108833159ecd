// The automatic picking of stock lines for a preparation list line: open
// picks of other lists, FIFO and FEFO orders, shortages and missing lines,
// the checks of a chosen stock line, units, and two sessions at once.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "../business/BusinessTest.h"
#include "MVProd/stock/UCODlistpre.h"
#include "TavVcl/session/KwSession.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exceptions.h"

namespace {

const int64_t kAuto = 1, kManu = 2;

// How a pick is asked.
struct TPick {
  int64_t Method = 0;
  bool Silent = true;
  int64_t Tracking = 1, TempLine = 0, StockLine = 0;
};

class StockPicking : public mvtest::BusinessTest {
 protected:
  void SetUp() override {
    mvtest::BusinessTest::SetUp();
    PAR_I.PutItem("MaskDestock", 1);
    Exit = PrepList("VTE_EXP");
  }
  // A company parameter read by GetParamSoc.
  void Param(const std::string& Code, const std::string& Value) {
    Sql("DELETE FROM TBLparsoc WHERE PSO_CODE=%s", {Code});
    Sql("INSERT INTO TBLparsoc (PSO_CODE, PSO_SOC_LINK, PSO_SOC_ID, PSO_VALACT, PSO_VALDEF) VALUES (%s, 1, "
        "1, %s, %s)",
        {Code, Value, Value});
  }
  // A stock-kept article whose rule destocks by Method, exit location 31.
  int64_t Art(const std::string& Code, int64_t Tracking, int64_t Method = kAuto, int64_t Mode = 1) {
    const int64_t rule = Rule("R" + Code);
    Sql("UPDATE TBLreggest SET RGE_DESTOCK=%d, RGE_LOC_IDSO=31, RGE_LOC_IDEN=32 WHERE RGE_ID=%d",
        {Method, rule});
    const int64_t art = Article(Code, {.SalesUnit = 0, .Tracking = Tracking, .Rule = rule});
    Sql("UPDATE TBLarticle SET ART_STOCK=%s, ART_MODESTOCK=%d, ART_MDM_ID=0 WHERE ART_ID=%d",
        {"O", Mode, art});
    return art;
  }
  int64_t Lot(const std::string& Number, const std::string& Expiry) {
    return Row("INSERT INTO TBLlot (LOT_NUM, LOT_TYPE, LOT_DATPER) VALUES (%s, 1, %s)", {Number, Expiry});
  }
  int64_t Stk(int64_t ArtId, double Quantity, const std::string& Arrival = "20240101", int64_t LotId = 0,
              int64_t Id = 0) {
    const int64_t id = StockLine(ArtId, Quantity, 1, 0, LotId);
    Sql("UPDATE TBLstock SET STK_DATARR=%s, STK_NOT_ID=0, STK_LOCK='' WHERE STK_ID=%d", {Arrival, id});
    if (Id == 0) return id;
    Sql("UPDATE TBLstock SET STK_ID=%d WHERE STK_ID=%d", {Id, id});
    return Id;
  }
  int64_t Line(int64_t ArtId, double Quantity, int64_t LitId = 0) {
    const int64_t lil = PrepLine(LitId ? LitId : Exit, 0, ArtId, Quantity);
    Sql("UPDATE TBLliglistpre SET LIL_NOT_ID=0, LIL_LOC_ID=0 WHERE LIL_ID=%d", {lil});
    return lil;
  }
  double Pick(int64_t LilId, double Quantity, const TPick& P = {}) {
    auto line = Table("SELECT * FROM TBLliglistpre WHERE LIL_ID=%d", {LilId});
    Picked = false;
    return AutoPickLineStock(P.Method, -1, P.Silent, *line, *line, P.TempLine, P.StockLine, Quantity,
                             P.Tracking, Picked);
  }
  // "stock line:quantity" of the line's temporary lines, in order;
  // "MANQUANT@location:quantity" for a missing line.
  std::string Picks(int64_t LilId) {
    return Cells(
               "SELECT COALESCE(GROUP_CONCAT(CASE WHEN STT_DOCU='MANQUANT' THEN CONCAT('MANQUANT@', "
               "STT_LOC_ID) "
               "ELSE STT_STK_ID END, ':', STT_QTCOM + 0 ORDER BY STT_ID SEPARATOR ' '), '') FROM TBLstotemp "
               "WHERE STT_LIL_ID=%d",
               {LilId})
        .at(0);
  }
  std::string Today(int Days = 0) { return FormatDateTime("yyyymmdd", Date() + Days); }
  int64_t Exit = 0;
  bool Picked = false;
};

TEST_F(StockPicking, OpenPicksOfOtherListsAndSeveralStockLines) {
  const int64_t art = Art("A", 4);
  const int64_t s1 = Stk(art, 10, "20240101");
  TempStockLine(PrepList("VTE_EXP"), 0, s1, art, 4);  // another open list
  const int64_t lil = Line(art, 8);
  EXPECT_DOUBLE_EQ(Pick(lil, 8, {.Tracking = 4}), 6);
  EXPECT_EQ(Picks(lil), std::to_string(s1) + ":6");
  EXPECT_TRUE(Picked);

  const int64_t b = Art("B", 4);
  const int64_t b1 = Stk(b, 5, "20240101"), b2 = Stk(b, 5, "20240102"), b3 = Stk(b, 5, "20240103");
  const int64_t lb = Line(b, 12);
  EXPECT_DOUBLE_EQ(Pick(lb, 12, {.Tracking = 4}), 12);
  EXPECT_EQ(Picks(lb), std::to_string(b1) + ":5 " + std::to_string(b2) + ":5 " + std::to_string(b3) + ":2");
  EXPECT_EQ(Cells("SELECT COUNT(*), MIN(STT_ETAT), MIN(STT_SENS), MAX(STT_LIT_ID) FROM TBLstotemp WHERE "
                  "STT_LIL_ID=%d",
                  {lb}),
            (std::vector<std::string>{"3", "256", "-1", std::to_string(Exit)}));
}

// A shortage that is not the quantity's says what it is.
TEST_F(StockPicking, AShortageNamesItsCause) {
  struct TCase {
    const char* Name;
    int64_t States;  // MaskDestock
    double Stock;
    int64_t StockLocation, LineLocation;
    double OtherList;  // held by another open list
    const char* Box;
  } cases[] = {
      {"no state may be taken", 0, 5, 0, 0, 0,
       "Article S1 : aucun état de stock n'est prélevable (paramètre \"MaskMaskDestock\" du dossier ou de "
       "l'utilisateur vide) ; rien n'est pris en stock."},
      {"no stock", 1, 0, 0, 0, 0, "Article S2 : aucun stock disponible (4 demandé)."},
      {"stock in another depot", 1, 5, 31, 32, 0,
       "Article S3 : aucun stock disponible au dépôt MAG-B (5 disponible dans d'autres dépôts)."},
      {"held by another list", 1, 5, 0, 0, 5,
       "Article S4 : le stock disponible est déjà pris par d'autres listes de préparation en cours."},
  };
  Sql("INSERT INTO TBLlocalisat (LOC_ID, LOC_CODE) VALUES (31, 'MAG-A'), (32, 'MAG-B')", {});
  int n = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    PAR_I.PutItem("MaskDestock", c.States);
    const int64_t art = Art("S" + std::to_string(++n), 1);
    if (c.Stock > 0) {
      const int64_t stk = Stk(art, c.Stock);
      Sql("UPDATE TBLstock SET STK_LOC_ID=%d WHERE STK_ID=%d", {c.StockLocation, stk});
      if (c.OtherList > 0) TempStockLine(PrepList("VTE_EXP"), 0, stk, art, c.OtherList);
    }
    const int64_t lil = Line(art, 4);
    Sql("UPDATE TBLliglistpre SET LIL_LOC_ID=%d WHERE LIL_ID=%d", {c.LineLocation, lil});
    Boxes.clear();
    Pick(lil, 4, {.Silent = false});
    EXPECT_EQ(Boxes, std::vector<std::string>{c.Box});
  }
}

TEST_F(StockPicking, ShortageMessageAndMissingLineOfABulkArticle) {
  const int64_t bulk = Art("V", 1), lotted = Art("L", 4);
  const int64_t sv = Stk(bulk, 3), sl = Stk(lotted, 3);
  const int64_t lv = Line(bulk, 5), ll = Line(lotted, 5);
  EXPECT_DOUBLE_EQ(Pick(lv, 5, {.Silent = false}), 5);
  EXPECT_EQ(Picks(lv), std::to_string(sv) + ":3 MANQUANT@31:2");
  EXPECT_EQ(Boxes, std::vector<std::string>{"Quantité demandée supérieure au disponible (article V : 5 demandé, 3 pris)."});
  EXPECT_DOUBLE_EQ(Pick(ll, 5, {.Tracking = 4}), 3);
  EXPECT_EQ(Picks(ll), std::to_string(sl) + ":3");
  EXPECT_EQ(Boxes.size(), 1u);  // silent

  // A list taking negative links puts the missing line at the entry location.
  const int64_t neg = PrepList("VTE_EXP");
  Sql("UPDATE TBLtetlistpre SET LIT_LIENNEG='X' WHERE LIT_ID=%d", {neg});
  const int64_t ln = Line(bulk, 1, neg);
  EXPECT_DOUBLE_EQ(Pick(ln, 1), 1);
  EXPECT_EQ(Picks(ln), "MANQUANT@32:1");

  // With negative stock allowed nothing is recorded as missing.
  Param("OF_STKNEG", "O");
  const int64_t lo = Line(bulk, 4);
  EXPECT_DOUBLE_EQ(Pick(lo, 4), 0);
  EXPECT_EQ(Picks(lo), "");
}

TEST_F(StockPicking, LinesThatAreNotPickedAutomatically) {
  const int64_t unkept = Art("N", 4), manual = Art("M", 4, kManu), proposal = Art("P", 4, 4);
  Sql("UPDATE TBLarticle SET ART_STOCK='' WHERE ART_ID=%d", {unkept});
  for (const int64_t art : {unkept, manual, proposal}) Stk(art, 10);
  const int64_t ln = Line(unkept, 3), lm = Line(manual, 3), lp = Line(proposal, 3);
  EXPECT_DOUBLE_EQ(Pick(ln, 3, {.Tracking = 4}), 3);  // not kept in stock: all of it, nothing written
  EXPECT_DOUBLE_EQ(Pick(lm, 3, {.Tracking = 4}), 0);  // manual method
  EXPECT_DOUBLE_EQ(Pick(lp, 3, {.Tracking = 4}), 3);  // a proposal picks as automatic
  EXPECT_DOUBLE_EQ(Pick(lm, 3, {.Tracking = 0}), 3);  // untracked with OF_STKNEG "N"
  EXPECT_DOUBLE_EQ(Pick(lm, 0, {.Tracking = 4}), 0);
  EXPECT_EQ(Picks(ln) + Picks(lm), "");
  EXPECT_NE(Picks(lp), "");

  // An entry list takes nothing: the whole quantity is a shortage.
  const int64_t entry = PrepList("ACH_REC");
  const int64_t bulk = Art("V", 1);
  Stk(bulk, 10);
  const int64_t le = Line(bulk, 4, entry), lel = Line(proposal, 4, entry);
  EXPECT_DOUBLE_EQ(Pick(le, 4), 4);
  EXPECT_EQ(Picks(le), "MANQUANT@31:4");
  EXPECT_DOUBLE_EQ(Pick(lel, 4, {.Tracking = 4}), 0);
  EXPECT_EQ(Picks(lel), "");
}

TEST_F(StockPicking, FifoByArrivalLotAndIdAsTextFefoByExpiry) {
  const int64_t art = Art("F", 4);
  // One arrival day: lot "A" before "B"; one lot: id 10 before id 9.
  const int64_t a = Lot("A", ""), b = Lot("B", "");
  Stk(art, 1, "20240105", b, 9);
  Stk(art, 1, "20240105", b, 10);
  const int64_t sa = Stk(art, 1, "20240105", a);
  const int64_t first = Stk(art, 1, "20240101", b);
  const int64_t lil = Line(art, 4);
  EXPECT_DOUBLE_EQ(Pick(lil, 4, {.Tracking = 4}), 4);
  EXPECT_EQ(Picks(lil), std::to_string(first) + ":1 " + std::to_string(sa) + ":1 10:1 9:1");

  // FEFO: dated lots by expiry, the undated one last, today's left out
  // unless expired lots may be taken.
  Param("LOT_CONSO", "FEFO");
  const int64_t f = Art("G", 4);
  const int64_t undated = Stk(f, 1, "20240101", Lot("U", ""));
  const int64_t today = Stk(f, 1, "20240101", Lot("T", Today()));
  const int64_t later = Stk(f, 1, "20240101", Lot("Z", Today(30)));
  const int64_t sooner = Stk(f, 1, "20240301", Lot("Y", Today(2)));
  const int64_t lf = Line(f, 5);
  EXPECT_DOUBLE_EQ(Pick(lf, 5, {.Tracking = 4}), 3);
  EXPECT_EQ(Picks(lf),
            std::to_string(sooner) + ":1 " + std::to_string(later) + ":1 " + std::to_string(undated) + ":1");
  Param("OF_MLOTPER", "DIS");
  const int64_t lg = Line(f, 1);
  Sql("DELETE FROM TBLstotemp WHERE STT_LIL_ID=%d", {lf});
  EXPECT_DOUBLE_EQ(Pick(lg, 1, {.Tracking = 4}), 1);
  EXPECT_EQ(Picks(lg), std::to_string(today) + ":1");

  // "ART": FEFO only for an article in FEFO mode; FIFO takes today's lot
  // (first by lot number on the first arrival day).
  Param("LOT_CONSO", "ART");
  Param("OF_MLOTPER", "BLQ");
  Sql("DELETE FROM TBLstotemp", {});
  const int64_t lh = Line(f, 1);
  EXPECT_DOUBLE_EQ(Pick(lh, 1, {.Tracking = 4}), 1);
  EXPECT_EQ(Picks(lh), std::to_string(today) + ":1");
  Sql("DELETE FROM TBLstotemp", {});
  Sql("UPDATE TBLarticle SET ART_MODESTOCK=4 WHERE ART_ID=%d", {f});
  EXPECT_DOUBLE_EQ(Pick(lh, 1, {.Tracking = 4}), 1);
  EXPECT_EQ(Picks(lh), std::to_string(sooner) + ":1");
}

TEST_F(StockPicking, AChosenStockLineThatIsExpiredOrLockedAborts) {
  Param("LOT_CONSO", "FEFO");
  const int64_t art = Art("E", 4);
  const int64_t expired = Stk(art, 5, "20240101", Lot("X", Today(-1)));
  const int64_t controlled = Stk(art, 5);
  Sql("UPDATE TBLstock SET STK_ETAT=8 WHERE STK_ID=%d", {controlled});
  const int64_t locked = Stk(art, 5);
  Sql("UPDATE TBLstock SET STK_LOCK='O' WHERE STK_ID=%d", {locked});
  const int64_t fresh = Stk(art, 5, "20240101", Lot("T", Today()));
  const int64_t lil = Line(art, 2);
  struct {
    int64_t Stock;
    std::string Message;
  } cases[] = {{expired, "Lot périmé"}, {controlled, "Lot périmé"}, {locked, "Lot verouillé"}};
  for (const auto& c : cases) {
    Warnings.clear();
    EXPECT_THROW(Pick(lil, 2, {.Method = kManu, .Tracking = 4, .StockLine = c.Stock}), EAbort) << c.Message;
    EXPECT_EQ(Warnings, std::vector<std::string>{c.Message});
  }
  EXPECT_EQ(Picks(lil), "");
  // A lot expiring today passes the check.
  EXPECT_DOUBLE_EQ(Pick(lil, 2, {.Method = kManu, .Tracking = 4, .StockLine = fresh}), 2);
  EXPECT_EQ(Picks(lil), std::to_string(fresh) + ":2");
}

TEST_F(StockPicking, ReplacingAPickRewritesItsRowAndLeavesItOutOfTheOpenPicks) {
  const int64_t art = Art("R", 4);
  const int64_t stk = Stk(art, 5);
  const int64_t lil = Line(art, 5);
  ASSERT_DOUBLE_EQ(Pick(lil, 5, {.Tracking = 4}), 5);
  const int64_t stt = std::stoll(Cells("SELECT STT_ID FROM TBLstotemp WHERE STT_LIL_ID=%d", {lil}).at(0));
  EXPECT_DOUBLE_EQ(Pick(lil, 3, {.Method = kManu, .Tracking = 4, .TempLine = stt, .StockLine = stk}), 3);
  EXPECT_FALSE(Picked);
  EXPECT_EQ(Picks(lil), std::to_string(stk) + ":3");
}

// A list that re-does a validated movement gets back what it gives up on
// the stock line's lot; a transfer takes from its third party's places
// and records no missing line.
TEST_F(StockPicking, ARedoneListAndATransfer) {
  const int64_t art = Art("D", 4);
  const int64_t lot = Lot("L", "");
  const int64_t stk = Stk(art, 2, "20240101", lot);
  const int64_t redo = PrepList("VTE_EXP");
  Sql("UPDATE TBLtetlistpre SET LIT_MVL_ID=99 WHERE LIT_ID=%d", {redo});
  const int64_t given = TempStockLine(redo, 0, stk, art, 0, 2);
  Sql("UPDATE TBLstotemp SET STT_QTOLD=3, STT_LOT_ID=%d, STT_LOT_IDSER=0 WHERE STT_ID=%d", {lot, given});
  const int64_t lr = Line(art, 6, redo);
  EXPECT_DOUBLE_EQ(Pick(lr, 6, {.Tracking = 4}), 5);
  EXPECT_EQ(Picks(lr), std::to_string(stk) + ":5");

  const int64_t bulk = Art("T", 1);
  const int64_t theirs = Row("INSERT INTO TBLlocalisat (LOC_CODE, LOC_TIE_ID) VALUES (%s, 7)", {"ST7"});
  const int64_t others = Row("INSERT INTO TBLlocalisat (LOC_CODE, LOC_TIE_ID) VALUES (%s, 8)", {"ST8"});
  const int64_t at7 = Stk(bulk, 2), at8 = Stk(bulk, 2);
  Sql("UPDATE TBLstock SET STK_LOC_ID=%d WHERE STK_ID=%d", {theirs, at7});
  Sql("UPDATE TBLstock SET STK_LOC_ID=%d WHERE STK_ID=%d", {others, at8});
  const int64_t transfer = PrepList("STA_TSTK");
  Sql("UPDATE TBLtetlistpre SET LIT_TIE_IDTRA=7 WHERE LIT_ID=%d", {transfer});
  const int64_t lt = Line(bulk, 3, transfer);
  EXPECT_DOUBLE_EQ(Pick(lt, 3), 2);
  EXPECT_EQ(Picks(lt), std::to_string(at7) + ":2");
}

TEST_F(StockPicking, APickInCartonsFromStockInPiecesIsConverted) {
  const int64_t piece = Unit("PCE"), carton = Unit("CART");
  Conversion(carton, piece, 12, 0);
  const int64_t art = Art("C", 4);
  const int64_t stk = Stk(art, 30);
  Sql("UPDATE TBLstock SET STK_UNI_IDCO=%d WHERE STK_ID=%d", {piece, stk});
  const int64_t cdt = Order();
  const int64_t cdl = OrderLine(cdt, {.Article = art, .Ordered = 2});
  Sql("UPDATE TBLligcomde SET CDL_UNI_IDCO=%d, CDL_TRACAB=4, CDL_DESTOCK=1, CDL_MDM_ID=0 WHERE CDL_ID=%d",
      {carton, cdl});
  const int64_t lil = Line(art, 2);
  Sql("UPDATE TBLliglistpre SET LIL_CDL_ID=%d WHERE LIL_ID=%d", {cdl, lil});
  EXPECT_DOUBLE_EQ(Pick(lil, 2, {.Tracking = 4}), 2);
  EXPECT_EQ(Picks(lil), std::to_string(stk) + ":24");
  EXPECT_EQ(Cells("SELECT STT_UNI_ID FROM TBLstotemp WHERE STT_LIL_ID=%d", {lil}).at(0),
            std::to_string(piece));
}

}  // namespace

namespace {

// Another operator's session holds the article's pick lock, posts its pick
// of the last 5 and lets go: this session's pick, started meanwhile, waits
// for it and finds nothing left, so 5 are picked in all, not 10.
TEST_F(StockPicking, TwoSessionsPickingTheLastFiveEndWithFiveInAll) {
  const int64_t art = Art("S", 4);
  const int64_t stk = Stk(art, 5);
  const int64_t lil = Line(art, 5), theirs = PrepList("VTE_EXP");
  auto socket = Connect();
  ASSERT_EQ(TransparentLoginProject(socket.get(), "jdupont", "pw", "Project", Project), 0);
  TKwSession other(nullptr, socket.get());
  std::string holder;
  ASSERT_TRUE(other.LockString(ArticlePickLockName(art), holder));
  // The pick must be seen waiting for the lock before the other posts.
  std::atomic<bool> waiting = false, done = false;
  PickLockWaitHook = [&] { waiting = true; };
  double mine = -1;
  std::thread pick([&] {
    mine = Pick(lil, 5, {.Tracking = 4});
    done = true;
  });
  const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!waiting && !done && std::chrono::steady_clock::now() < bound)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  EXPECT_TRUE(waiting);
  Sql("INSERT INTO TBLstotemp (STT_LIT_ID, STT_STK_ID, STT_ART_ID, STT_QTCOM, STT_FLAG, STT_SENS) VALUES "
      "(%d, %d, "
      "%d, 5, 0, -1)",
      {theirs, stk, art});
  other.UnlockString(ArticlePickLockName(art), holder);
  pick.join();
  PickLockWaitHook = nullptr;
  EXPECT_DOUBLE_EQ(mine, 0);
  EXPECT_EQ(Cells("SELECT SUM(STT_QTCOM) FROM TBLstotemp WHERE STT_STK_ID=%d", {stk}).at(0), "5");
}

}  // namespace
