// The validation of preparation lists into movements: exits grouped by
// stock line, transfers, entries merged by tracking at the average price,
// returns, the list's removal, an error that leaves nothing, and the
// validation by differences of a list that changes a movement.
#include <gtest/gtest.h>

#include <sstream>

#include "../business/BusinessTest.h"
#include "MVProd/shell/MvContext.h"
#include "MVProd/stock/MvStockServices.h"
#include "MVProd/stock/UCODlistpre.h"
#include "MVProd/stock/UCODlistvalid.h"
#include "TavVcl/session/KwRtItems.h"

TKwRtEnuItem* ENUetatligof();
TKwRtEnuItem* ENUtypappro();
TKwRtEnuItem* ENUmetval();

namespace {

const int64_t kBulk = 1, kByLocation = 2, kByLot = 4, kBySerial = 8;

class StockValidation : public mvtest::BusinessTest {
 protected:
  static std::string Num(const std::string& Cell) {
    std::ostringstream s;
    s << std::stod(Cell.empty() ? "0" : Cell);
    return s.str();
  }
  // Every row of a statement, its cells as numbers, joined "a/b" and ";".
  std::string Rows(TSqlFragment Fmt, std::initializer_list<TSqlArg> Args) {
    std::string out;
    for (const auto& row : Sel(SqlFormat(Fmt, Args, deMySql).Str())) {
      if (!out.empty()) out += ";";
      for (size_t c = 0; c < row.size(); ++c) out += (c ? "/" : "") + Num(row[c]);
    }
    return out;
  }
  static int64_t Scm_(const std::string& Code) { return PAR_I[Code]; }
  int Count(const std::string& Table, const std::string& Where) {
    return std::stoi(Sel("SELECT COUNT(*) FROM " + Table + " WHERE " + Where).at(0).at(0));
  }
  // A list line of Qty for order line Cdl (of header Cdt) and its tracking.
  int64_t ListLine(int64_t Lit, int64_t Cdt, int64_t Cdl, int64_t Art, double Qty, int64_t Tracking) {
    const int64_t lil = PrepLine(Lit, Cdl, Art, Qty);
    Sql("UPDATE TBLliglistpre SET LIL_CDT_ID=%d, LIL_TRACAB=%d, LIL_TYPEART=1 WHERE LIL_ID=%d",
        {Cdt, Tracking, lil});
    return lil;
  }
  // An entering temporary line at location Loc (lot Lot), priced by the order line.
  int64_t Entering(int64_t Lit, int64_t Lil, int64_t Art, double Qty, int64_t Loc = 0, int64_t Lot = 0) {
    const int64_t stt = TempStockLine(Lit, Lil, 0, Art, Qty, 0, 1);
    Sql("UPDATE TBLstotemp SET STT_LOC_ID=%d, STT_LOT_ID=%d, STT_ETAT=1 WHERE STT_ID=%d", {Loc, Lot, stt});
    return stt;
  }
  std::string Movements(int64_t Lit) {
    return Rows(
        "SELECT MVL_QTCOM, MVL_SENS FROM TBLligmove JOIN TBLtetmove ON MVT_ID=MVL_MVT_ID JOIN TBLtetlistpre ON "
        "LIT_MVT_ID=MVT_ID WHERE LIT_ID=%d ORDER BY MVL_ID",
        {Lit});
  }
  std::string Details(int64_t Lit) {
    return Rows(
        "SELECT MVS_QTCOM FROM TBLstkmove JOIN TBLligmove ON MVL_ID=MVS_MVL_ID JOIN TBLtetlistpre ON "
        "LIT_MVT_ID=MVL_MVT_ID WHERE LIT_ID=%d ORDER BY MVS_ID",
        {Lit});
  }
  std::string StockOf(int64_t Art) {
    return Rows("SELECT STK_LOC_ID, STK_QTCOM FROM TBLstock WHERE STK_ART_ID=%d ORDER BY STK_ID", {Art});
  }
};

TEST_F(StockValidation, AnExitByStockLineGroupsAndATransferOnOneLine) {
  struct TCase {
    std::string Movement;
    int64_t Tracking, Target, RuleEntry;
    std::string Lines, Details, Stock;
    double Missing = 0;  // a temporary line without a stock line, read first
  } cases[] = {
      // A, A, B: two movement lines, one detail row per group carrying its sum.
      {"VTE_EXP", kBulk, 0, 0, "3/-1;4/-1", "3;4", "1/7;1/6"},
      // What was missing moves with the first group but leaves no stock line.
      {"VTE_EXP", kBulk, 0, 0, "5/-1;4/-1", "2;3;4", "1/7;1/6", 2},
      // A transfer: one line with all three, the same two decrements, the
      // entry at the order's second location or the rule's entry location.
      {"STA_TSTK", kByLocation, 9, 0, "7/-1", "-3;-4;1;2;4", "1/7;1/6;9/7"},
      {"STA_TSTK", kByLocation, 0, 5, "7/-1", "-3;-4;1;2;4", "1/7;1/6;5/7"},
  };
  int n = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Movement + " " + std::to_string(c.Target));
    const std::string code = "A" + std::to_string(++n);
    const int64_t rule = Rule(code);
    Sql("UPDATE TBLreggest SET RGE_LOC_IDEN=%d WHERE RGE_ID=%d", {c.RuleEntry, rule});
    const int64_t art = Article(code, {.Tracking = c.Tracking, .Rule = rule});
    const int64_t cdt = Order({.Code = "CC"});
    Sql("UPDATE TBLtetcomde SET CDT_LOC_ID2=%d WHERE CDT_ID=%d", {c.Target, cdt});
    const int64_t cdl = OrderLine(cdt, {.Article = art, .Ordered = 7});
    const int64_t a = StockLine(art, 10, 1, 1), b = StockLine(art, 10, 1, 1);
    const int64_t lit = PrepList(c.Movement, cdt);
    const int64_t lil = ListLine(lit, cdt, cdl, art, 7 + c.Missing, c.Tracking);
    if (c.Missing != 0) TempStockLine(lit, lil, 0, art, c.Missing);
    for (const auto& [stk, qty] : {std::pair{a, 1.0}, {a, 2.0}, {b, 4.0}}) {
      const int64_t stt = TempStockLine(lit, lil, stk, art, qty);
      Sql("UPDATE TBLstotemp SET STT_LOC_ID=1 WHERE STT_ID=%d", {stt});
    }
    ValidatePrepList(lit);
    EXPECT_EQ(Movements(lit), c.Lines);
    EXPECT_EQ(Details(lit), c.Details);
    EXPECT_EQ(StockOf(art), c.Stock);
    EXPECT_EQ(Rows("SELECT CDL_QTLIV, CDL_ETAT FROM TBLligcomde WHERE CDL_ID=%d", {cdl}),
              c.Missing != 0 ? "9/8" : "7/8");
  }
}

TEST_F(StockValidation, EntriesMergeByTrackingAtTheAveragePrice) {
  const int64_t pmp = ENUmetval()->GetIntVal("PMP");
  struct TCase {
    std::string Name;
    int64_t Tracking, Method, Location;
    double OldQty, OldPrice;
    std::string Stock;  // location/quantity/price of the article's lines
  } cases[] = {
      {"bulk anywhere", kBulk, pmp, 2, 10, 2.0, "1/15/2.5"},
      {"by location, same", kByLocation, pmp, 1, 10, 2.0, "1/15/2.5"},
      {"by location, other", kByLocation, pmp, 2, 10, 2.0, "1/10/2;2/5/3.5"},
      {"lot", kByLot, pmp, 1, 10, 2.0, "1/10/2;1/5/3.5"},
      {"serial", kBySerial, pmp, 1, 10, 2.0, "1/10/2;1/5/3.5"},
      {"not averaged", kBulk, 0, 1, 10, 2.0, "1/15/2"},
      {"sum of 0 keeps the price", kBulk, pmp, 1, -5, 2.0, "1/0/2"},
  };
  int n = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const int64_t art = Article("E" + std::to_string(++n), {.Tracking = c.Tracking});
    Sql("UPDATE TBLarticle SET ART_METVAL=%d WHERE ART_ID=%d", {c.Method, art});
    const int64_t old = StockLine(art, c.OldQty, 1, 1);
    Sql("UPDATE TBLstock SET STK_PRIX=%g WHERE STK_ID=%d", {c.OldPrice, old});
    const int64_t cdt = Order({.Code = "CA", .Kind = 4});
    const int64_t cdl = OrderLine(cdt, {.Article = art, .Movement = "ACH_CDE", .Ordered = 5});
    Sql("UPDATE TBLligcomde SET CDL_PXNET=3.5 WHERE CDL_ID=%d", {cdl});
    const int64_t lit = PrepList("ACH_REC", cdt);
    const int64_t lil = ListLine(lit, cdt, cdl, art, 5, c.Tracking);
    Entering(lit, lil, art, 5, c.Location);
    ValidatePrepList(lit);
    EXPECT_EQ(Rows("SELECT STK_LOC_ID, STK_QTCOM, STK_PRIX FROM TBLstock WHERE STK_ART_ID=%d ORDER BY STK_ID", {art}),
              c.Stock);
    EXPECT_EQ(Movements(lit), "5/1");
    EXPECT_EQ(Details(lit), "5");
    EXPECT_EQ(Count("TBLstkmove", "MVS_STK_ID=0 AND MVS_ART_ID=" + std::to_string(art)), 0);
    EXPECT_EQ(Rows("SELECT CDL_QTLIV, CDL_ETAT FROM TBLligcomde WHERE CDL_ID=%d", {cdl}), "5/8");
  }
}

TEST_F(StockValidation, AReturnAddsToTheReturnedQuantityOnly) {
  const int64_t art = Article("R1", {.Tracking = 0});
  const int64_t cdt = Order({.Code = "CR"});
  const int64_t cdl = OrderLine(cdt, {.Article = art, .State = 8, .Ordered = 10, .Delivered = 10});
  const int64_t lit = PrepList("VTE_RET", cdt);
  ListLine(lit, cdt, cdl, art, 4, 0);
  ValidatePrepList(lit);
  EXPECT_EQ(Rows("SELECT CDL_QTLIV, CDL_QTRET, CDL_ETAT FROM TBLligcomde WHERE CDL_ID=%d", {cdl}), "10/4/2");
  EXPECT_EQ(Movements(lit), "4/1");
  EXPECT_EQ(Count("TBLstock", "1=1"), 0);
}

TEST_F(StockValidation, NothingForAMissingOrEmptyListAndARemovedListIsGone) {
  ValidatePrepList(987654);
  const int64_t art = Article("D1", {.Tracking = 0});
  const int64_t cdt = Order({.Code = "CD"});
  const int64_t cdl = OrderLine(cdt, {.Article = art, .Ordered = 3});
  const int64_t empty = PrepList("VTE_EXP", cdt);
  ListLine(empty, cdt, cdl, art, 0, 0);
  ValidatePrepList(empty);
  EXPECT_EQ(Count("TBLtetmove", "1=1"), 0);
  EXPECT_EQ(Rows("SELECT CDL_QTLIV FROM TBLligcomde WHERE CDL_ID=%d", {cdl}), "0");

  const int64_t lit = PrepList("VTE_EXP", cdt);
  Sql("UPDATE TBLtetlistpre SET LIT_ASUPPR=%s WHERE LIT_ID=%d", {"X", lit});
  const int64_t lil = ListLine(lit, cdt, cdl, art, 3, 0);
  TempStockLine(lit, lil, 0, art, 3);
  ValidatePrepList(lit);
  EXPECT_EQ(Count("TBLtetlistpre", "LIT_ID=" + std::to_string(lit)), 0);
  EXPECT_EQ(Count("TBLliglistpre", "LIL_LIT_ID=" + std::to_string(lit)), 0);
  EXPECT_EQ(Count("TBLstotemp", "STT_LIT_ID=" + std::to_string(lit)), 0);
  EXPECT_EQ(Rows("SELECT MVL_QTCOM FROM TBLligmove WHERE MVL_CDL_ID=%d", {cdl}), "3");
  EXPECT_EQ(Rows("SELECT CDL_QTLIV, CDL_ETAT FROM TBLligcomde WHERE CDL_ID=%d", {cdl}), "3/8");
}

TEST_F(StockValidation, AnErrorInTheMiddleLeavesNoRowOfTheValidation) {
  const int64_t art = Article("X1", {.Tracking = kBulk});
  const int64_t stk = StockLine(art, 10);
  const int64_t cdt = Order({.Code = "CX"});
  const int64_t good = OrderLine(cdt, {.Article = art, .Ordered = 2});
  const int64_t bad = OrderLine(cdt, {.Article = art, .Ordered = 3});
  Sql("UPDATE TBLligcomde SET CDL_MON_ID=999 WHERE CDL_ID=%d", {bad});  // an unknown currency
  const int64_t lit = PrepList("VTE_EXP", cdt);
  TempStockLine(lit, ListLine(lit, cdt, good, art, 2, kBulk), stk, art, 2);
  TempStockLine(lit, ListLine(lit, cdt, bad, art, 3, kBulk), stk, art, 3);
  EXPECT_ANY_THROW(ValidatePrepList(lit));
  EXPECT_EQ(Count("TBLtetmove", "1=1"), 0);
  EXPECT_EQ(Count("TBLligmove", "1=1"), 0);
  EXPECT_EQ(Count("TBLstkmove", "1=1"), 0);
  EXPECT_EQ(StockOf(art), "0/10");
  EXPECT_EQ(Rows("SELECT CDL_QTLIV FROM TBLligcomde WHERE CDL_CDT_ID=%d ORDER BY CDL_ID", {cdt}), "0;0");
  EXPECT_EQ(Rows("SELECT LIT_MVT_ID FROM TBLtetlistpre WHERE LIT_ID=%d", {lit}), "0");
}

TEST_F(StockValidation, APurchaseForAnOfOnAnEntryListGoesOut) {
  const int64_t art = Article("P1", {.Tracking = kBulk});
  const int64_t stk = StockLine(art, 10);
  const int64_t cdt = Order({.Code = "CP", .Kind = 4});
  const int64_t of = OrderLine(cdt, {.Article = art, .Movement = "SOF_TET", .Ordered = 1});
  const int64_t cdl = OrderLine(cdt, {.Article = art, .Movement = "ACH_CDE", .Ordered = 4});
  Sql("UPDATE TBLligcomde SET CDL_CDL_IDOF=%d WHERE CDL_ID=%d", {of, cdl});
  const int64_t lit = PrepList("ACH_REC", cdt);
  const int64_t lil = ListLine(lit, cdt, cdl, art, 4, kBulk);
  Sql("UPDATE TBLliglistpre SET LIL_CDL_IDOF=%d WHERE LIL_ID=%d", {of, lil});
  TempStockLine(lit, lil, stk, art, 4);
  ValidatePrepList(lit);
  EXPECT_EQ(Movements(lit), "4/-1");
  EXPECT_EQ(StockOf(art), "0/6");
  EXPECT_EQ(Count("TBLstock", "STK_ART_ID=" + std::to_string(art)), 1);
}

TEST_F(StockValidation, AnOfReceptionUpdatesItsLineAndRunsTheFollowUp) {
  std::vector<std::string> calls;
  auto record = [&](const std::string& Call) { calls.push_back(Call); };
  TMvStockServices& services = StockServices();
  TMvServiceDouble<double(int64_t, int64_t, const std::string&)> cost{
      services.CalcOFRealCost, [&](int64_t Of, int64_t Cdl, const std::string& Mode) {
        record("cost " + std::to_string(Of) + " " + std::to_string(Cdl) + " '" + Mode + "'");
        return 0.0;
      }};
  TMvServiceDouble<void(int64_t)> state{services.UpdateOFState,
                                        [&](int64_t Of) { record("state " + std::to_string(Of)); }};
  TMvServiceDouble<void(int64_t)> kits{services.LinkKitLots, [&](int64_t) { record("kit lots"); }};
  TMvServiceDouble<std::string(int64_t, int64_t)> send{services.MvExportMovement, [&](int64_t, int64_t Scm) {
                                                         record("export " + std::to_string(Scm == Scm_("SOF_REC")));
                                                         return std::string("RET=OK");
                                                       }};
  TMvServiceDouble<void(const std::string&, int64_t, const std::string&)> map{
      services.MvMapOFFields, [&](const std::string& Kind, int64_t, const std::string& Action) {
        record("map " + Kind + " " + Action);
      }};
  const int64_t art = Article("O1", {.Tracking = 0});
  const int64_t cdt = Order({.Code = "OF1", .Kind = 1});
  const int64_t of = OrderLine(cdt, {.Article = art, .Movement = "SOF_TET", .Ordered = 10});
  const std::string ofId = std::to_string(of);
  const int64_t t = ENUetatligof()->GetIntVal("T"), r = ENUetatligof()->GetIntVal("R");
  struct TCase {
    double Received;
    bool Link;
    std::string Line;
    std::vector<std::string> Calls;
  } cases[] = {
      {4, false, "4/" + std::to_string(r) + "/1", {"cost " + ofId + " " + ofId + " ''", "state " + ofId, "kit lots"}},
      {6, true, "10/" + std::to_string(t) + "/2",
       {"cost " + ofId + " " + ofId + " ''", "state " + ofId, "kit lots", "export 1", "map OFR CREAT"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Received);
    calls.clear();
    MvLinkActive = c.Link;
    const int64_t lit = PrepList("SOF_REC", cdt, of);
    Sql("UPDATE TBLtetlistpre SET LIT_CDL_ID1=%d, LIT_SCM_IDFROM=%d WHERE LIT_ID=%d", {of, Scm("SOF_REC"), lit});
    ListLine(lit, cdt, of, art, c.Received, 0);
    ValidatePrepList(lit);
    MvLinkActive = false;
    EXPECT_EQ(Rows("SELECT CDL_QTLIV, CDL_ETATOF, CDL_NBRCT FROM TBLligcomde WHERE CDL_ID=%d", {of}), c.Line);
    EXPECT_EQ(calls, c.Calls);
  }
}

TEST_F(StockValidation, AReceptionLineAlsoFeedsItsOfLineAndACoProductOnlyTheOfsState) {
  const int64_t cpr = ENUtypappro()->GetIntVal("CPR");
  const std::string r = std::to_string(ENUetatligof()->GetIntVal("R"));
  struct TCase {
    std::string Name;
    int64_t Supply;
    std::string Received, Of;  // quantity and OF state of each line
  } cases[] = {
      {"a reception line", 0, "4/" + r, "4/" + r},
      // Its quantity on its own line, the state computed on the OF's.
      {"a co-product", cpr, "4/0", "0/" + r},
  };
  int n = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const int64_t art = Article("Q" + std::to_string(++n), {.Tracking = 0});
    const int64_t cdt = Order({.Code = "OQ", .Kind = 1});
    const int64_t of = OrderLine(cdt, {.Article = art, .Movement = "SOF_TET", .Ordered = 10});
    const int64_t line = OrderLine(cdt, {.Article = art, .Movement = "SOF_TET", .Ordered = 10});
    Sql("UPDATE TBLligcomde SET CDL_CDL_IDOF=%d, CDL_TYPAPPRO=%d WHERE CDL_ID=%d", {of, c.Supply, line});
    const int64_t lit = PrepList("SOF_REC", cdt, of);
    Sql("UPDATE TBLtetlistpre SET LIT_CDL_ID1=%d WHERE LIT_ID=%d", {of, lit});
    ListLine(lit, cdt, line, art, 4, 0);
    ValidatePrepList(lit);
    EXPECT_EQ(Rows("SELECT CDL_QTLIV, CDL_ETATOF FROM TBLligcomde WHERE CDL_ID=%d", {line}), c.Received);
    EXPECT_EQ(Rows("SELECT CDL_QTLIV, CDL_ETATOF FROM TBLligcomde WHERE CDL_ID=%d", {of}), c.Of);
  }
}

// ---- by differences

TEST_F(StockValidation, ByDifferencesOnlyTheChangesMove) {
  struct TPick {
    double Old, Now;
    int Flag;
  };
  struct TCase {
    std::string Name;
    std::vector<TPick> Picks;
    std::string Headers;  // each header's movement lines, "|" between headers
    std::string Stock, Delivered;
    bool Task = false;  // the deferred consumption task: no LIT_MVL_ID
  } cases[] = {
      {"5 to 8", {{5, 8, 1}}, "3", "7", "8"},
      {"5 to 8 in the deferred task", {{5, 8, 1}}, "3", "7", "8", true},
      {"a removed pick", {{5, 5, 2}}, "-5", "15", "0"},
      {"two decreases and an increase", {{5, 3, 1}, {4, 1, 1}, {2, 6, 1}}, "-2;-3|4", "11", "10"},
      {"unchanged", {{5, 5, 1}}, "", "10", "5"},
  };
  int n = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const int64_t art = Article("V" + std::to_string(++n), {.Tracking = kBulk});
    const int64_t stk = StockLine(art, 10);
    const int64_t cdt = Order({.Code = "CV"});
    double old = 0;
    for (const TPick& p : c.Picks) old += p.Old;
    const int64_t cdl = OrderLine(cdt, {.Article = art, .Ordered = 20, .Delivered = old});
    const int64_t lit = PrepList("VTE_EXP", cdt);
    if (!c.Task) Sql("UPDATE TBLtetlistpre SET LIT_MVL_ID=1 WHERE LIT_ID=%d", {lit});
    const int64_t lil = ListLine(lit, cdt, cdl, art, old, kBulk);
    for (const TPick& p : c.Picks) {
      const int64_t stt = TempStockLine(lit, lil, stk, art, p.Now, p.Flag);
      Sql("UPDATE TBLstotemp SET STT_QTOLD=%g WHERE STT_ID=%d", {p.Old, stt});
    }
    const std::string before = Sel("SELECT COALESCE(MAX(MVT_ID), 0) FROM TBLtetmove").at(0).at(0);
    PAR_B.PutItem("M_CONSOOFTSK", c.Task);
    ValidatePrepList(lit);
    PAR_B.PutItem("M_CONSOOFTSK", false);
    // The lines of each new header, "|" between headers: one header even
    // when nothing moves, one more at the change of class.
    std::string headers;
    bool first = true;
    for (const auto& h : Sel("SELECT MVT_ID FROM TBLtetmove WHERE MVT_ID>" + before + " ORDER BY MVT_ID")) {
      headers += (first ? "" : "|") + Rows("SELECT MVL_QTCOM FROM TBLligmove WHERE MVL_MVT_ID=%d ORDER BY MVL_ID",
                                           {std::stoll(h[0])});
      first = false;
    }
    EXPECT_EQ(headers, c.Headers);
    EXPECT_EQ(Rows("SELECT STK_QTCOM FROM TBLstock WHERE STK_ID=%d", {stk}), c.Stock);
    EXPECT_EQ(Rows("SELECT CDL_QTLIV FROM TBLligcomde WHERE CDL_ID=%d", {cdl}), c.Delivered);
    EXPECT_EQ(Rows("SELECT SUM(MVS_QTCOM) FROM TBLstkmove JOIN TBLligmove ON MVL_ID=MVS_MVL_ID WHERE MVL_CDL_ID=%d",
                   {cdl}),
              Num(std::to_string(std::stod(c.Delivered) - old)));
    // Validated again with nothing changed since: nothing more moves.
    PAR_B.PutItem("M_CONSOOFTSK", c.Task);
    ValidatePrepList(lit);
    PAR_B.PutItem("M_CONSOOFTSK", false);
    EXPECT_EQ(Rows("SELECT STK_QTCOM FROM TBLstock WHERE STK_ID=%d", {stk}), c.Stock);
    EXPECT_EQ(Rows("SELECT CDL_QTLIV FROM TBLligcomde WHERE CDL_ID=%d", {cdl}), c.Delivered);
  }
}

// Once validated, a list's picks are in its movement: they hold their stock
// line no more, and the next list takes what is left without a shortage.
TEST_F(StockValidation, AValidatedListsPicksHoldNoStockAfterwards) {
  PAR_I.PutItem("MaskDestock", 1);
  const int64_t rule = Rule("RA");
  Sql("UPDATE TBLreggest SET RGE_DESTOCK=1 WHERE RGE_ID=%d", {rule});
  const int64_t art = Article("A", {.Tracking = kBulk, .Rule = rule});
  Sql("UPDATE TBLarticle SET ART_STOCK='O', ART_MDM_ID=0 WHERE ART_ID=%d", {art});
  const int64_t stk = StockLine(art, 10);
  Sql("UPDATE TBLstock SET STK_LOCK='', STK_NOT_ID=0 WHERE STK_ID=%d", {stk});
  const int64_t cdt = Order({.Code = "CV"});
  const int64_t cdl = OrderLine(cdt, {.Article = art, .Ordered = 7});
  Sql("UPDATE TBLligcomde SET CDL_DESTOCK=1, CDL_TRACAB=%d, CDL_MDM_ID=0 WHERE CDL_ID=%d", {kBulk, cdl});
  const int64_t lit = PrepList("VTE_EXP", cdt);
  TempStockLine(lit, ListLine(lit, cdt, cdl, art, 7, kBulk), stk, art, 7);
  ValidatePrepList(lit);
  EXPECT_EQ(StockOf(art), "0/3");
  EXPECT_EQ(Count("TBLstotemp", "STT_LIT_ID=" + std::to_string(lit)), 0);

  const int64_t next = PrepList("VTE_EXP", cdt);
  const int64_t lil = ListLine(next, cdt, cdl, art, 3, kBulk);
  auto line = Table("SELECT * FROM TBLliglistpre WHERE LIL_ID=%d", {lil});
  bool picked = false;
  EXPECT_EQ(AutoPickLineStock(0, -1, true, *line, *line, 0, 0, 3, kBulk, picked), 3);
  EXPECT_EQ(Rows("SELECT STT_STK_ID, STT_QTCOM FROM TBLstotemp WHERE STT_LIL_ID=%d ORDER BY STT_ID", {lil}),
            Num(std::to_string(stk)) + "/3");
}

TEST_F(StockValidation, AddOrderLineDeliveredClosesByDeliveredLessRejected) {
  const int64_t art = Article("L1", {.Tracking = 0});
  const int64_t cdt = Order({.Code = "CL"});
  const int64_t cdl = OrderLine(cdt, {.Article = art, .Ordered = 10, .Delivered = 6});
  AddOrderLineDelivered(cdl, 4);
  EXPECT_EQ(Rows("SELECT CDL_QTLIV, CDL_ETAT FROM TBLligcomde WHERE CDL_ID=%d", {cdl}), "10/8");
  Sql("UPDATE TBLligcomde SET CDL_QTREB=1 WHERE CDL_ID=%d", {cdl});
  AddOrderLineDelivered(cdl, 0);
  EXPECT_EQ(Rows("SELECT CDL_QTLIV, CDL_ETAT FROM TBLligcomde WHERE CDL_ID=%d", {cdl}), "10/2");
  AddOrderLineDelivered(cdl, -3);
  EXPECT_EQ(Rows("SELECT CDL_QTLIV, CDL_ETAT FROM TBLligcomde WHERE CDL_ID=%d", {cdl}), "7/2");
}

// A stock-managed article must say how its stock is kept: at 0 its lists
// are refused with nothing written; a line made before its article was
// given a tracking takes the article's, and moves stock once it is picked.
TEST_F(StockValidation, AnUntrackedStockArticleIsRefusedAndAMendedArticlesLineMoves) {
  struct TCase {
    const char* Name;
    int64_t ArticleTracking;
    bool Picked;
    const char* Warning;  // the start of the box's text; empty: validated
    const char* Stock;
  } cases[] = {
      {"stock-managed at 0", 0, true, "Article U1 géré en stock sans mode de suivi", ""},
      {"tracked since the line was made", kByLocation, true, "", "1/5"},
      {"tracked since, nothing picked", kByLocation, false, "Article U3 : aucune ligne de stock", ""},
  };
  int n = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string code = "U" + std::to_string(++n);
    const int64_t art = Article(code, {.Tracking = c.ArticleTracking});
    Sql("UPDATE TBLarticle SET ART_STOCK='X' WHERE ART_ID=%d", {art});
    const int64_t cdt = Order({.Code = "CU" + code, .Kind = 4});
    const int64_t cdl = OrderLine(cdt, {.Article = art, .Movement = "ACH_CDE", .Ordered = 5});
    const int64_t lit = PrepList("ACH_REC", cdt);
    const int64_t lil = ListLine(lit, cdt, cdl, art, 5, 0);
    if (c.Picked) Entering(lit, lil, art, 5, 1);
    Warnings.clear();
    if (*c.Warning) {
      EXPECT_THROW(ValidatePrepList(lit), EAbort);
      ASSERT_EQ(Warnings.size(), 1u);
      EXPECT_EQ(Warnings[0].rfind(c.Warning, 0), 0u) << Warnings[0];
      EXPECT_NE(Warnings[0].find("Rien n'a été enregistré."), std::string::npos);
    } else {
      ValidatePrepList(lit);
      EXPECT_TRUE(Warnings.empty());
    }
    EXPECT_EQ(StockOf(art), c.Stock);
    EXPECT_EQ(Count("TBLligmove", "MVL_ART_ID=" + std::to_string(art)), *c.Warning ? 0 : 1);
    EXPECT_EQ(Rows("SELECT CDL_QTLIV, CDL_TRACAB FROM TBLligcomde WHERE CDL_ID=%d", {cdl}),
              *c.Warning ? "0/" + std::to_string(c.ArticleTracking) : "5/2");
    EXPECT_EQ(Rows("SELECT LIL_TRACAB FROM TBLliglistpre WHERE LIL_ID=%d", {lil}), std::to_string(c.ArticleTracking));
  }
}

// A serial number received stays on its new stock line, one piece a line.
TEST_F(StockValidation, AReceivedSerialNumberStaysOnItsStockLine) {
  const int64_t art = Article("N1", {.Tracking = kBySerial + kByLocation});
  Sql("UPDATE TBLarticle SET ART_STOCK='X' WHERE ART_ID=%d", {art});
  const int64_t cdt = Order({.Code = "CN", .Kind = 4});
  const int64_t cdl = OrderLine(cdt, {.Article = art, .Movement = "ACH_CDE", .Ordered = 2});
  const int64_t lit = PrepList("ACH_REC", cdt);
  const int64_t lil = ListLine(lit, cdt, cdl, art, 2, kBySerial + kByLocation);
  for (const int64_t serial : {71, 72})
    Sql("UPDATE TBLstotemp SET STT_LOT_IDSER=%d WHERE STT_ID=%d", {serial, Entering(lit, lil, art, 1, 3)});
  ValidatePrepList(lit);
  EXPECT_EQ(Rows("SELECT STK_LOC_ID, STK_LOT_IDSER, STK_QTCOM FROM TBLstock WHERE STK_ART_ID=%d ORDER BY STK_ID", {art}),
            "3/71/1;3/72/1");
}

}  // namespace
