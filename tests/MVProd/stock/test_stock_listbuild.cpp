// The preparation-list builder (the document lines each kind of list
// takes, the quantities proposed, the temporary stock and the result) and
// the movement builders: headers and their numbers, movement lines,
// stock-detail rows and stock lines from temporary lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <thread>

#include "../business/BusinessTest.h"
#include "MVProd/shell/MvCounters.h"
#include "MVProd/stock/MvStockServices.h"
#include "MVProd/stock/UCODlistbuild.h"
#include "MVProd/stock/UCODlistpre.h"
#include "TavVcl/session/KwRtItems.h"
#include "platform/rtl/Exceptions.h"

TKwRtEnuItem* ENUtypappro();
TKwRtEnuItem* ENUmetconso();
TKwRtEnuItem* ENUetatstk();

namespace {

const int64_t kAutoDestock = 1, kManualDestock = 2;

class StockListBuild : public mvtest::BusinessTest {
 protected:
  void SetUp() override {
    mvtest::BusinessTest::SetUp();
    PAR_I.PutItem("MaskDestock", 1);
  }
  void Param(const std::string& Code, const std::string& Value) {
    Sql("DELETE FROM TBLparsoc WHERE PSO_CODE=%s", {Code});
    Sql("INSERT INTO TBLparsoc (PSO_CODE, PSO_SOC_LINK, PSO_SOC_ID, PSO_VALACT, PSO_VALDEF) VALUES (%s, 1, "
        "1, %s, %s)",
        {Code, Value, Value});
  }
  // A line with its tracking and destock method (automatic by default, so
  // that only the list's kind decides the result).
  int64_t Line(int64_t Cdt, const mvtest::TLine& L, int64_t Tracking = 0, int64_t Destock = kAutoDestock) {
    const int64_t id = OrderLine(Cdt, L);
    Sql("UPDATE TBLligcomde SET CDL_TRACAB=%d, CDL_DESTOCK=%d, CDL_NOTLIV='', CDL_MDM_ID=0 WHERE CDL_ID=%d",
        {Tracking, Destock, id});
    return id;
  }
  // The list lines as "document line:proposed/to move", by document line.
  std::vector<std::string> Listed(int64_t Lit) {
    std::vector<std::string> out;
    for (const auto& r : Sel(SqlFormat("SELECT LIL_CDL_ID, LIL_QTCOM, LIL_QTLIV FROM TBLliglistpre WHERE "
                                       "LIL_LIT_ID=%d ORDER BY LIL_CDL_ID",
                                       {Lit}, deMySql)
                                 .Str()))
      out.push_back(r[0] + ":" + Num(r[1]) + "/" + Num(r[2]));
    return out;
  }
  static std::string Num(const std::string& Cell) {
    std::ostringstream s;
    s << std::stod(Cell.empty() ? "0" : Cell);
    return s.str();
  }
  std::string Id(int64_t V) { return std::to_string(V); }
  int Count(const std::string& Table, const std::string& Where) {
    return std::stoi(Sel("SELECT COUNT(*) FROM " + Table + " WHERE " + Where).at(0).at(0));
  }
  // An OF header line (SOF_TET) of Ordered units and its list of Movement.
  int64_t OfLine(int64_t Cdt, int64_t Art, double Ordered) {
    return Line(Cdt, {.Article = Art, .Movement = "SOF_TET", .Ordered = Ordered});
  }
  int64_t OfList(const std::string& Movement, const std::string& Origin, int64_t Of, double Called,
                 double Rejected = 0) {
    const int64_t lit = PrepList(Movement, 0, Of);
    Sql("UPDATE TBLtetlistpre SET LIT_SCM_IDFROM=%d, LIT_CDL_ID1=%d, LIT_QTAPP=%g, LIT_QTREB=%g WHERE "
        "LIT_ID=%d",
        {Scm(Origin), Of, Called, Rejected, lit});
    return lit;
  }
};

TEST_F(StockListBuild, AnIdWithoutHeaderWritesNothing) {
  EXPECT_FALSE(BuildPrepListLines(987654));
  EXPECT_EQ(Count("TBLliglistpre", "1=1"), 0);
  EXPECT_TRUE(OrderServices().BuildPrepListLines);
}

TEST_F(StockListBuild, AnOrderListTakesWhatRemainsAndAReturnWhatCameBack) {
  const int64_t art = Article("A1", {.Tracking = 0});
  const int64_t pre = Article("P1", {.Type = 64, .Tracking = 0});
  const int64_t cdt = Order({.Code = "CC1"});
  const int64_t open = Line(cdt, {.Article = art, .Ordered = 10, .Delivered = 4});
  Line(cdt, {.Article = art, .State = 8, .Ordered = 10});  // closed
  const int64_t notDeliverable = Line(cdt, {.Article = art, .Ordered = 5});
  Sql("UPDATE TBLligcomde SET CDL_NOTLIV='X' WHERE CDL_ID=%d", {notDeliverable});
  Line(cdt, {.Article = art, .Ordered = 5, .Delivered = 5});  // fully delivered
  const int64_t service = Line(cdt, {.Article = pre, .Ordered = 2, .ArticleType = 64});
  Line(cdt, {.Article = pre, .Ordered = 2, .Delivered = 2, .ArticleType = 64});  // service delivered in full
  const int64_t lit = PrepList("VTE_EXP", cdt);
  EXPECT_FALSE(BuildPrepListLines(lit));
  EXPECT_EQ(Listed(lit), (std::vector<std::string>{Id(open) + ":6/6", Id(service) + ":2/2"}));
  EXPECT_EQ(Count("TBLtetlistpre", "LIT_ID=" + Id(lit) + " AND LIT_SCM_ID=" + Id(Scm("VTE_EXP"))), 1);

  // A return proposes what was delivered less what came back.
  const int64_t ret = Order({.Code = "CC2"});
  const int64_t back = Line(ret, {.Article = art, .Ordered = 10, .Delivered = 10, .Returned = 4});
  Line(ret, {.Article = art, .Ordered = 10, .Delivered = 3, .Returned = 5});
  Line(ret, {.Article = art, .Ordered = 10});
  const int64_t rlit = PrepList("VTE_RET", ret);
  EXPECT_FALSE(BuildPrepListLines(rlit));
  EXPECT_EQ(Listed(rlit), (std::vector<std::string>{Id(back) + ":6/0"}));
  // A line that is not automatically destocked needs the operator.
  const int64_t manual = Order({.Code = "CC3"});
  Line(manual, {.Article = art, .Ordered = 1}, 0, kManualDestock);
  EXPECT_TRUE(BuildPrepListLines(PrepList("VTE_EXP", manual)));
}

TEST_F(StockListBuild, ComponentsByTheCalledQuantityAndItsRejects) {
  const int64_t art = Article("C1", {.Tracking = 0});
  const int64_t cdt = Order({.Code = "OF1", .Kind = 1});
  const int64_t lct = ENUmetconso()->GetIntVal("LCT");
  const int64_t of = OfLine(cdt, art, 10);
  const int64_t comp = Line(cdt, {.Article = art, .Movement = "SOF_RES", .Ordered = 30});
  const int64_t byProduct = Line(cdt, {.Article = art, .Movement = "SOF_RES", .Ordered = -5});
  Sql("UPDATE TBLligcomde SET CDL_CDL_IDOF=%d, CDL_CONSO=%d WHERE CDL_ID IN (%d, %d)",
      {of, lct, comp, byProduct});
  struct TCase {
    std::string Qtreb;
    std::vector<std::string> Lines;
  } cases[] = {{"N", {Id(comp) + ":24/24"}}, {"O", {Id(comp) + ":30/30"}}};
  for (const auto& c : cases) {
    Param("OF_QTREB", c.Qtreb);
    const int64_t lit = OfList("SOF_CSTK", "SOF_LCT", of, 10, 2);
    EXPECT_FALSE(BuildPrepListLines(lit)) << c.Qtreb;
    EXPECT_EQ(Listed(lit), c.Lines) << c.Qtreb;
  }
  // Negative links: the by-product comes in as a positive receipt, the
  // header becomes SOF_REC and the result is still the consumption's.
  // (Consumed components are not kept in stock: the pick gives them all.)
  Param("OF_QTREB", "N");
  const int64_t neg = OfList("SOF_CSTK", "SOF_LCT", of, 10, 2);
  Sql("UPDATE TBLtetlistpre SET LIT_LIENNEG='X' WHERE LIT_ID=%d", {neg});
  EXPECT_FALSE(BuildPrepListLines(neg));
  EXPECT_EQ(Listed(neg), (std::vector<std::string>{Id(byProduct) + ":4/4"}));
  EXPECT_EQ(Cells("SELECT LIT_SCM_ID FROM TBLtetlistpre WHERE LIT_ID=%d", {neg}).at(0), Id(Scm("SOF_REC")));

  // A reference line ordered 0 gives every component 0: no line.
  const int64_t empty = OfLine(cdt, art, 0);
  const int64_t c2 = Line(cdt, {.Article = art, .Movement = "SOF_RES", .Ordered = 30});
  Sql("UPDATE TBLligcomde SET CDL_CDL_IDOF=%d, CDL_CONSO=%d WHERE CDL_ID=%d", {empty, lct, c2});
  const int64_t none = OfList("SOF_CSTK", "SOF_LCT", empty, 10);
  EXPECT_FALSE(BuildPrepListLines(none));
  EXPECT_TRUE(Listed(none).empty());
  // From an OF header a consumption list needs the operator, even empty.
  EXPECT_TRUE(BuildPrepListLines(OfList("SOF_CSTK", "SOF_TET", empty, 10)));
}

TEST_F(StockListBuild, AWorkshopSortingListsItsOneLineWithoutTheCodeFilter) {
  Sql("UPDATE TBLsyscodmov SET SCM_FILTRE='SOF_RES' WHERE SCM_CODE='SOF_CSTK'", {});
  const int64_t art = Article("C1", {.Tracking = 0});
  const int64_t cdt = Order({.Code = "OF1", .Kind = 1});
  const int64_t of = OfLine(cdt, art, 10);
  const int64_t res = Line(cdt, {.Article = art, .Movement = "SOF_RES", .Ordered = 30});
  const int64_t other = Line(cdt, {.Article = art, .Movement = "VTE_CDE", .Ordered = 30});
  Sql("UPDATE TBLligcomde SET CDL_CDL_IDOF=%d, CDL_CONSO=1 WHERE CDL_ID IN (%d, %d)", {of, res, other});
  // The filter keeps the SOF_RES line of an ordinary consumption.
  const int64_t lit = OfList("SOF_CSTK", "SOF_LCT", of, 10);
  BuildPrepListLines(lit);
  EXPECT_EQ(Listed(lit), (std::vector<std::string>{Id(res) + ":30/30"}));
  // ATE_TRI lists LIT_CDL_ID2 alone, with the called quantity.
  const int64_t tri = OfList("SOF_CSTK", "ATE_TRI", of, 7);
  Sql("UPDATE TBLtetlistpre SET LIT_CDL_ID2=%d WHERE LIT_ID=%d", {other, tri});
  BuildPrepListLines(tri);
  EXPECT_EQ(Listed(tri), (std::vector<std::string>{Id(other) + ":7/7"}));
}

TEST_F(StockListBuild, AnOfReceiptItsCoProductsInitialQuantitiesAndNewLots) {
  const int64_t cpr = ENUtypappro()->GetIntVal("CPR");
  const int64_t art = Article("F1", {.Tracking = 4});
  const int64_t ser = Article("S1", {.Tracking = 8});
  const int64_t cdt = Order({.Code = "OF1", .Kind = 1});
  const int64_t of = OfLine(cdt, art, 10);
  Sql("UPDATE TBLligcomde SET CDL_TRACAB=4 WHERE CDL_ID=%d", {of});
  const int64_t co = Line(cdt, {.Article = art, .Movement = "SOF_TET", .Ordered = 10}, 4);
  const int64_t coSerial = Line(cdt, {.Article = ser, .Movement = "SOF_TET", .Ordered = 10}, 8);
  Sql("UPDATE TBLligcomde SET CDL_CDL_IDOF=%d, CDL_TYPAPPRO=%d WHERE CDL_ID IN (%d, %d)",
      {of, cpr, co, coSerial});

  // Called 5: the quantity is given, so the list is validated at once.
  Param("OF_RECINIT", "N");
  const int64_t called = OfList("SOF_REC", "SOF_LCT", of, 5, 1);
  EXPECT_FALSE(BuildPrepListLines(called));
  EXPECT_EQ(Listed(called),
            (std::vector<std::string>{Id(of) + ":4/4", Id(co) + ":4/0", Id(coSerial) + ":4/0"}));
  // The document code, a co-product's marked "-C"; the launch line is the calling line.
  const auto codes =
      Sel(SqlFormat("SELECT LIL_CODE, LIL_CDL_IDLCT FROM TBLliglistpre WHERE LIL_LIT_ID=%d ORDER BY "
                    "LIL_CDL_ID",
                    {called}, deMySql)
              .Str());
  ASSERT_EQ(codes.size(), 3u);
  EXPECT_EQ(codes[0], (std::vector<std::string>{"OF1", Id(of)}));
  EXPECT_EQ(codes[1], (std::vector<std::string>{"OF1-C", Id(of)}));
  // Called 0: what remains, entered by the operator; "T" initialises the
  // OF and its co-products but not a serial-tracked one.
  for (const std::string init : {"N", "T"}) {
    Param("OF_RECINIT", init);
    const int64_t lit = OfList("SOF_REC", "SOF_LCT", of, 0);
    EXPECT_TRUE(BuildPrepListLines(lit)) << init;
    const std::string q = init == "T" ? "10" : "0";
    EXPECT_EQ(Listed(lit),
              (std::vector<std::string>{Id(of) + ":10/" + q, Id(co) + ":10/" + q, Id(coSerial) + ":10/0"}))
        << init;
    // Each entering tracked line has its temporary line.
    EXPECT_EQ(Count("TBLstotemp", "STT_LIT_ID=" + Id(lit)), 3) << init;
  }
  // From an OF receipt, a temporary line without a lot gets a new one,
  // copied to its list line.
  const int64_t rec = OfList("SOF_REC", "SOF_REC", of, 5);
  BuildPrepListLines(rec);
  const auto rows = Sel(SqlFormat("SELECT LIL_LOT_ID, STT_LOT_ID FROM TBLliglistpre JOIN TBLstotemp ON "
                                  "STT_LIL_ID=LIL_ID WHERE LIL_LIT_ID=%d AND LIL_CDL_ID=%d",
                                  {rec, of}, deMySql)
                            .Str());
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_NE(rows[0][0], "0");
  EXPECT_EQ(rows[0][0], rows[0][1]);
  EXPECT_EQ(Count("TBLlot", "LOT_ID=" + rows[0][0]), 1);
}

// An OF receipt takes a lot for a lot-tracked article only: a bulk one is
// received without a lot, as often as it comes; an OF line that asks for a
// lot its article's formula cannot number is refused with nothing written.
TEST_F(StockListBuild, AnOfReceiptTakesALotOnlyForALotTrackedArticle) {
  const int64_t bulk = Article("B1", {.Tracking = 1});
  const int64_t cdt = Order({.Code = "OF1", .Kind = 1});
  const int64_t of = OfLine(cdt, bulk, 10);
  Sql("UPDATE TBLligcomde SET CDL_TRACAB=1 WHERE CDL_ID=%d", {of});
  const std::string lots = "SELECT LIL_LOT_ID, STT_LOT_ID FROM TBLliglistpre JOIN TBLstotemp ON STT_LIL_ID=LIL_ID "
                           "WHERE LIL_LIT_ID=";
  for (int receipt = 1; receipt <= 2; ++receipt) {
    const int64_t rec = OfList("SOF_REC", "SOF_REC", of, 5);
    BuildPrepListLines(rec);
    EXPECT_EQ(Sel(lots + Id(rec)), (std::vector<std::vector<std::string>>{{"0", "0"}})) << receipt;
  }
  EXPECT_EQ(Count("TBLlot", "LOT_ART_ID=" + Id(bulk)), 0);

  Sql("UPDATE TBLligcomde SET CDL_TRACAB=4 WHERE CDL_ID=%d", {of});
  const int64_t refused = OfList("SOF_REC", "SOF_REC", of, 5);
  EXPECT_THROW(BuildPrepListLines(refused), EAbort);
  EXPECT_EQ(Warnings, (std::vector<std::string>{"Numéro de lot impossible : l'article B1 n'est pas suivi par lot"}));
  EXPECT_EQ(Count("TBLliglistpre", "LIL_LIT_ID=" + Id(refused)), 0);
  EXPECT_EQ(Count("TBLstotemp", "STT_LIT_ID=" + Id(refused)), 0);
  EXPECT_EQ(Count("TBLlot", "LOT_ART_ID=" + Id(bulk)), 0);
}

// An OF's lines made before their article was given a tracking take the
// article's, on the list line and on the OF's line; a stock-managed
// article still untracked refuses the list, nothing of it written.
TEST_F(StockListBuild, LinesOfAnUntrackedTimeTakeTheirArticlesTrackingOrAreRefused) {
  const int64_t mended = Article("T2", {.Tracking = 6});
  const int64_t untracked = Article("T0", {.Tracking = 0});
  Sql("UPDATE TBLarticle SET ART_STOCK='X' WHERE ART_ID IN (%d, %d)", {mended, untracked});
  const int64_t cdt = Order({.Code = "OF2", .Kind = 1});
  const int64_t of = OfLine(cdt, mended, 4);
  const int64_t rec = OfList("SOF_REC", "SOF_REC", of, 4);
  BuildPrepListLines(rec);
  EXPECT_EQ(Sel("SELECT LIL_TRACAB FROM TBLliglistpre WHERE LIL_LIT_ID=" + Id(rec)),
            (std::vector<std::vector<std::string>>{{"6"}}));
  EXPECT_EQ(Sel("SELECT CDL_TRACAB FROM TBLligcomde WHERE CDL_ID=" + Id(of)), (std::vector<std::vector<std::string>>{{"6"}}));

  const int64_t refusedOf = OfLine(Order({.Code = "OF3", .Kind = 1}), untracked, 4);
  const int64_t refused = OfList("SOF_REC", "SOF_REC", refusedOf, 4);
  Warnings.clear();
  EXPECT_THROW(BuildPrepListLines(refused), EAbort);
  ASSERT_EQ(Warnings.size(), 1u);
  EXPECT_EQ(Warnings[0].rfind("Article T0 géré en stock sans mode de suivi", 0), 0u) << Warnings[0];
  EXPECT_EQ(Count("TBLliglistpre", "LIL_LIT_ID=" + Id(refused)), 0);
}

TEST_F(StockListBuild, APickedLineGetsNoSecondTemporaryLine) {
  for (const int64_t method : {kAutoDestock, kManualDestock}) {
    const std::string code = method == kAutoDestock ? "B1" : "B2";
    const int64_t rule = Rule("R" + code);
    Sql("UPDATE TBLreggest SET RGE_DESTOCK=%d, RGE_LOC_IDSO=31 WHERE RGE_ID=%d", {method, rule});
    const int64_t art = Article(code, {.Tracking = 1, .Rule = rule});
    Sql("UPDATE TBLarticle SET ART_STOCK='O', ART_MDM_ID=0 WHERE ART_ID=%d", {art});
    const int64_t stk = StockLine(art, 10);
    Sql("UPDATE TBLstock SET STK_DATARR='20240101', STK_NOT_ID=0, STK_LOCK='' WHERE STK_ID=%d", {stk});
    const int64_t cdt = Order({.Code = "CC" + code});
    const int64_t cdl = Line(cdt, {.Article = art, .Ordered = 4}, 1, method);
    const int64_t lit = PrepList("VTE_EXP", cdt);
    EXPECT_EQ(BuildPrepListLines(lit), method != kAutoDestock);
    EXPECT_EQ(Count("TBLstotemp", "STT_LIT_ID=" + Id(lit)), 1) << code;
    EXPECT_EQ(Listed(lit), (std::vector<std::string>{Id(cdl) + ":4/4"})) << code;
  }
}

TEST_F(StockListBuild, StockStateOfAnEnteringArticle) {
  const int64_t dis = ENUetatstk()->GetIntVal("DIS");
  const int64_t plain = Article("Q0");
  const int64_t rule = Row("INSERT INTO TBLregqualite (RQU_CODE, RQU_ETATSTK) VALUES ('CTRL', 8)", {});
  const int64_t checked = Article("Q1");
  Sql("UPDATE TBLarticle SET ART_RQU_ID=%d WHERE ART_ID=%d", {rule, checked});
  EXPECT_EQ(GetArticleStockState(plain), dis);
  EXPECT_EQ(GetArticleStockState(checked), 8);
  EXPECT_EQ(GetArticleStockState(999999), dis);
}

// ---- movement builders

class StockMoveBuild : public StockListBuild {};

TEST_F(StockMoveBuild, HeadersNumberedByTheirCounterAndFilledFromTheOrderAndTheList) {
  const int64_t carrier = ThirdParty("TRA1"), other = ThirdParty("TRA2");
  const int64_t cdt =
      Order({.Code = "CC1", .Kind = 2, .Customer = ThirdParty("CLI"), .Invoiced = ThirdParty("FAC")});
  Sql("UPDATE TBLtetcomde SET CDT_TIE_IDTRA=%d WHERE CDT_ID=%d", {carrier, cdt});
  std::unique_ptr<TKwCustomQuery> moves;
  const int64_t exp = Scm("VTE_EXP");
  CreateMoveHeader(cdt, 0, nullptr, moves, nullptr, exp, 0, "BL", "");
  CreateMoveHeader(cdt, 0, nullptr, moves, nullptr, exp, 0, "BL", "");
  CreateMoveHeader(0, 0, nullptr, moves, nullptr, exp, 0, "BL", "MANUEL1");  // consumes nothing
  CreateMoveHeader(0, 0, nullptr, moves, nullptr, exp, 0, "BL", "");
  auto rows = Sel("SELECT MVT_CODE, MVT_CDT_ID, MVT_TIE_IDTRA, MVT_TYPCDE FROM TBLtetmove ORDER BY MVT_ID");
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"BL0000001", Id(cdt), Id(carrier), "2"}));
  EXPECT_EQ(rows[1][0], "BL0000002");
  EXPECT_EQ(rows[2][0], "MANUEL1");
  EXPECT_EQ(rows[3][0], "BL0000003");
  EXPECT_EQ(rows[3][1], "0");

  // A list: its date, today's negotiation date, its carrier when set, its
  // delivery note, an order kind that wins and a copy of its dimensions.
  const int64_t cdm = CaractDim(12.5);
  const int64_t lit = PrepList("VTE_EXP", cdt);
  Sql("UPDATE TBLtetlistpre SET LIT_DATCRE='20240305', LIT_BLFOUR='BLF9', LIT_TIE_IDTRA=%d, LIT_CDM_ID=%d "
      "WHERE "
      "LIT_ID=%d",
      {other, cdm, lit});
  auto list = Table("SELECT * FROM TBLtetlistpre WHERE LIT_ID=%d", {lit});
  TKwCustomQuery& m = CreateMoveHeader(cdt, 0, nullptr, moves, list.get(), exp, 128, "BL", "");
  const auto row = Cells(
      "SELECT MVT_DATCRE, MVT_BLFOUR, MVT_TIE_IDTRA, MVT_TYPCDE, MVT_CDM_ID FROM TBLtetmove "
      "WHERE MVT_ID=%d",
      {StrToInt64Def(m.Field("MVT_ID")->GetAsString(), 0)});
  EXPECT_EQ(row.at(0).substr(0, 8), "20240305");
  EXPECT_EQ(row.at(1), "BLF9");
  EXPECT_EQ(row.at(2), Id(other));
  EXPECT_EQ(row.at(3), "128");
  EXPECT_NE(row.at(4), Id(cdm));
  EXPECT_EQ(Cells("SELECT CDM_PDBRUT FROM TBLcaractdim WHERE CDM_ID=%s", {row.at(4)}).at(0).substr(0, 4),
            "12.5");
}

TEST_F(StockMoveBuild, MovementLinesFromTheOrderLine) {
  const int64_t eur = Currency("EUR", 1);
  const int64_t art = Article("M1", {.Tracking = 0});
  const int64_t comp = Article("M2", {.Label = "Composant M2", .Tracking = 0});
  const int64_t cdt = Order({.Code = "CC1", .Currency = eur});
  const int64_t cdl = Line(cdt, {.Article = art, .Ordered = 10});
  Sql("UPDATE TBLligcomde SET CDL_PXNET=2.5, CDL_MON_ID=%d, CDL_TAX_IDTVA=7, CDL_TAX_IDTPF=3, "
      "CDL_FACTURABLE='X', CDL_DESI='Vis' WHERE CDL_ID=%d",
      {eur, cdl});
  std::unique_ptr<TKwCustomQuery> headers, lines;
  TKwCustomQuery& mvt = CreateMoveHeader(cdt, 0, nullptr, headers, nullptr, Scm("VTE_EXP"), 0, "BL", "");
  CreateMoveLineFromOrderLine(cdl, nullptr, lines, mvt, nullptr, nullptr, 4, 0, Scm("VTE_EXP"), 0, 0, -1,
                              true, false);
  auto row = Cells(
      "SELECT MVL_ART_ID, MVL_CDL_ID, MVL_TAX_IDTVA, MVL_TAX_IDTPF, MVL_PXNET, MVL_HTDEV, MVL_SENS, "
      "MVL_CODE, MVL_DESI FROM TBLligmove WHERE MVL_CDL_ID=%d",
      {cdl});
  EXPECT_EQ(row,
            (std::vector<std::string>{Id(art), Id(cdl), "7", "3", "2.5", "10", "-1", "BL0000001", "Vis"}));

  // Not billable: no amounts. A "D" temporary line names its own article.
  Sql("UPDATE TBLligcomde SET CDL_FACTURABLE='' WHERE CDL_ID=%d", {cdl});
  const int64_t stt = TempStockLine(0, 0, 0, comp, 1);
  Sql("UPDATE TBLstotemp SET STT_TYPLIG='D', STT_LOC_ID=5 WHERE STT_ID=%d", {stt});
  auto temp = Table("SELECT * FROM TBLstotemp WHERE STT_ID=%d", {stt});
  TKwCustomQuery& m = CreateMoveLineFromOrderLine(cdl, nullptr, lines, mvt, nullptr, temp.get(), 4, 0,
                                                  Scm("VTE_EXP"), 0, 0, -1, true, false);
  row = Cells(
      "SELECT MVL_HTDEV, MVL_HTEUR, MVL_ART_ID, MVL_DESI, MVL_TYPLIG, MVL_LOC_ID FROM TBLligmove WHERE "
      "MVL_ID=%s",
      {m.Field("MVL_ID")->GetAsString()});
  EXPECT_EQ(row, (std::vector<std::string>{"0", "0", Id(comp), "Composant M2", "D", "5"}));

  // Valued at cost without a temporary line: the operation ends, nothing posted.
  const int n = Count("TBLligmove", "1=1");
  EXPECT_THROW(
      CreateMoveLineFromOrderLine(cdl, nullptr, lines, mvt, nullptr, nullptr, 1, 0, 0, 0, 0, -1, true, true),
      Exception);
  EXPECT_EQ(Count("TBLligmove", "1=1"), n);
  EXPECT_NE(
      std::find_if(Warnings.begin(), Warnings.end(),
                   [](const std::string& w) { return w.find("InsertMVL: TTstt=nil") != std::string::npos; }),
      Warnings.end());
}

TEST_F(StockMoveBuild, StockDetailRowsAndAStockLineInTheArticlesUnit) {
  const int64_t pce = Unit("PCE"), car = Unit("CAR");
  Conversion(car, pce, 12, 0);
  const int64_t art = Article("K1", {.StockUnit = pce, .SalesUnit = car, .Tracking = 4});
  const int64_t cdt = Order({.Code = "CC1"});
  const int64_t cdl = Line(cdt, {.Article = art, .Ordered = 2}, 4);
  Sql("UPDATE TBLligcomde SET CDL_UNI_IDCO=%d WHERE CDL_ID=%d", {car, cdl});
  const int64_t stt = TempStockLine(0, 0, 0, art, 2, 1, 1);
  Sql("UPDATE TBLstotemp SET STT_ETAT=8, STT_POIDS=0, STT_UNI_ID=%d, STT_PRIX=3, STT_LOC_ID=4 WHERE "
      "STT_ID=%d",
      {car, stt});
  auto temp = Table("SELECT * FROM TBLstotemp WHERE STT_ID=%d", {stt});
  std::unique_ptr<TKwCustomQuery> headers, lines, details;
  TKwCustomQuery& mvt = CreateMoveHeader(cdt, 0, nullptr, headers, nullptr, Scm("VTE_RET"), 0, "RV", "");
  TKwCustomQuery& mvl = CreateMoveLineFromOrderLine(cdl, nullptr, lines, mvt, nullptr, temp.get(), 2, 0,
                                                    Scm("VTE_RET"), 0, 0, 1, true, false);
  CreateStkMoveFromTemp(details, *temp, nullptr, mvl, true, 2, 0);
  TKwCustomQuery& mvs = CreateStkMoveFromTemp(details, *temp, nullptr, mvl, false, 1, 0);
  EXPECT_EQ(Cells("SELECT MVS_QTCOM, MVS_POIDS, MVS_PRIX, MVS_LOC_ID FROM TBLstkmove WHERE MVS_MVL_ID=%s",
                  {mvl.Field("MVL_ID")->GetAsString()}),
            (std::vector<std::string>{"3", "0", "3", "4"}));

  // 2 cartons enter as 24 pieces; lot tracking keeps the temporary state,
  // bulk is available.
  const int64_t lil = PrepLine(0, cdl, art, 2);
  for (const int64_t tracking : {int64_t{4}, int64_t{1}}) {
    Sql("UPDATE TBLliglistpre SET LIL_TRACAB=%d WHERE LIL_ID=%d", {tracking, lil});
    auto list = Table("SELECT * FROM TBLliglistpre WHERE LIL_ID=%d", {lil});
    auto order = Table("SELECT * FROM TBLligcomde WHERE CDL_ID=%d", {cdl});
    auto article = Table("SELECT * FROM TBLarticle WHERE ART_ID=%d", {art});
    CreateStockLineFromTemp(nullptr, *temp, *list, mvl, mvs, *order, *article, true);
    const auto row = Cells(
        "SELECT STK_QTCOM, STK_UNI_IDCO, STK_ETAT, STK_LOC_ID, STK_PRIX, STK_COEFSTOCK, "
        "STK_JETON FROM TBLstock WHERE STK_ART_ID=%d ORDER BY STK_ID DESC",
        {art});
    EXPECT_EQ(std::vector<std::string>(row.begin(), row.begin() + 6),
              (std::vector<std::string>{"24", Id(pce), tracking == 4 ? "8" : "1", "4", "3", Num(row.at(5))}));
    EXPECT_NE(row.at(6), "0");
  }
}

}  // namespace

namespace {

// The builder holds the pick locks of the articles it picks until its
// transaction has committed, a pick inside it leaving them held; the
// partner import is asked for each tracked line before its stock is picked.
TEST_F(StockListBuild, PickLocksAreHeldUntilTheListIsCommitted) {
  std::vector<int64_t> arts;
  const int64_t cdt = Order({.Code = "CCL"});
  for (const std::string code : {"L1", "L2"}) {
    const int64_t rule = Rule("R" + code);
    Sql("UPDATE TBLreggest SET RGE_DESTOCK=1, RGE_LOC_IDSO=31 WHERE RGE_ID=%d", {rule});
    const int64_t art = Article(code, {.Tracking = 1, .Rule = rule});
    Sql("UPDATE TBLarticle SET ART_STOCK='O', ART_MDM_ID=0 WHERE ART_ID=%d", {art});
    const int64_t stk = StockLine(art, 10);
    Sql("UPDATE TBLstock SET STK_DATARR='20240101', STK_NOT_ID=0, STK_LOCK='' WHERE STK_ID=%d", {stk});
    Line(cdt, {.Article = art, .Ordered = 3}, 1);
    arts.push_back(art);
  }
  auto socket = Connect();
  ASSERT_EQ(TransparentLoginProject(socket.get(), "jdupont", "pw", "Project", Project), 0);
  TKwSession other(nullptr, socket.get());
  std::vector<std::string> requests;
  std::vector<bool> otherGotFirst;
  TMvServiceDouble<std::string(const std::string&)> import(
      StockServices().MvImportStocks, [&](const std::string& Request) {
        requests.push_back(Request);
        std::string holder;
        const bool got = other.LockString(ArticlePickLockName(arts[0]), holder);
        if (got) other.UnlockString(ArticlePickLockName(arts[0]), holder);
        otherGotFirst.push_back(got);
        return std::string();
      });
  const int64_t lit = PrepList("VTE_EXP", cdt);
  EXPECT_FALSE(BuildPrepListLines(lit));
  ASSERT_EQ(requests.size(), 2u);
  std::set<std::string> expected{Id(arts[0]), Id(arts[1])};
  EXPECT_EQ(std::set<std::string>(requests.begin(), requests.end()), expected);
  // Neither before nor after the first line's pick could the other session
  // have the lock; once the list is committed it can.
  EXPECT_EQ(otherGotFirst, (std::vector<bool>{false, false}));
  std::string holder;
  EXPECT_TRUE(other.LockString(ArticlePickLockName(arts[0]), holder));
  other.UnlockString(ArticlePickLockName(arts[0]), holder);
  EXPECT_EQ(Count("TBLstotemp", "STT_LIT_ID=" + Id(lit)), 2);
}

}  // namespace

namespace {

// Another session draws its number inside its transaction: this session's
// header, asked meanwhile, waits for it to commit and takes the next one,
// so the numbers have neither a gap nor a double.
TEST_F(StockMoveBuild, TwoSessionsNumberingHeadersWithoutGapNorDouble) {
  auto socket = Connect();
  ASSERT_EQ(TransparentLoginProject(socket.get(), "jdupont", "pw", "Project", Project), 0);
  TKwSession other(nullptr, socket.get());
  Sql("INSERT INTO TBLjeton (JET_TYPE, JET_SOCID, JET_SOC_LINK, JET_JETON) VALUES ('MV', '1', '1', 1)", {});
  other.StartTransaction();
  other.Client->PrepareMessage(CS_QUERYEXEC);
  other.Client->WriteString(
      "UPDATE TBLjeton SET JET_JETON=LAST_INSERT_ID(JET_JETON+1) WHERE JET_TYPE='MV' AND JET_SOCID=1");
  ASSERT_EQ(other.Client->SendMessage(), 0);
  std::string mine;
  std::thread header([&] {
    std::unique_ptr<TKwCustomQuery> moves;
    mine = CreateMoveHeader(0, 0, nullptr, moves, nullptr, Scm("VTE_EXP"), 0, "MV", "")
               .Field("MVT_CODE")
               ->GetAsString();
  });
  Sleep(200);
  other.Commit();
  header.join();
  EXPECT_EQ(mine, "MV0000003");
  std::unique_ptr<TKwCustomQuery> moves;
  EXPECT_EQ(CreateMoveHeader(0, 0, nullptr, moves, nullptr, Scm("VTE_EXP"), 0, "MV", "")
                .Field("MVT_CODE")
                ->GetAsString(),
            "MV0000004");
}

}  // namespace

namespace {

// A list that re-does a consumption takes the movement's stock rows as its
// temporary lines (one per article, location and lot, quantities summed),
// tied to the stock line at that place or to a new empty one.
TEST_F(StockListBuild, ARedoneConsumptionCopiesTheMovementsStock) {
  const int64_t art = Article("R1", {.Tracking = 4});
  const int64_t cdt = Order({.Code = "OF1", .Kind = 1});
  const int64_t of = OfLine(cdt, art, 10);
  const int64_t comp = Line(cdt, {.Article = art, .Movement = "SOF_RES", .Ordered = 30}, 4);
  const int64_t mvl =
      Row("INSERT INTO TBLligmove (MVL_CDL_ID, MVL_ART_ID, MVL_QTCOM) VALUES (%d, %d, 5)", {comp, art});
  for (const auto& [lot, qty] : std::vector<std::pair<int64_t, double>>{{71, 1}, {71, 2}, {72, 2}})
    Sql("INSERT INTO TBLstkmove (MVS_MVL_ID, MVS_ART_ID, MVS_LOC_ID, MVS_LOT_ID, MVS_LOT_IDSER, MVS_QTCOM) "
        "VALUES "
        "(%d, %d, 9, %d, 0, %g)",
        {mvl, art, lot, qty});
  const int64_t kept = StockLine(art, 4, 1, 9, 71);
  Sql("UPDATE TBLstock SET STK_LOT_IDSER=0, STK_JETON=555 WHERE STK_ID=%d", {kept});
  const int64_t lit = OfList("SOF_CSTK", "SOF_CSTK", of, 5);
  Sql("UPDATE TBLtetlistpre SET LIT_CDL_ID=%d, LIT_MVL_ID=%d WHERE LIT_ID=%d", {comp, mvl, lit});
  EXPECT_TRUE(BuildPrepListLines(lit));
  EXPECT_EQ(Listed(lit), (std::vector<std::string>{Id(comp) + ":5/5"}));
  const auto rows =
      Sel(SqlFormat("SELECT STT_LOT_ID, STT_QTCOM, STT_QTOLD, STT_FLAG, STT_STK_ID, STT_STK_JETON "
                    "FROM TBLstotemp WHERE STT_LIT_ID=%d ORDER BY STT_LOT_ID",
                    {lit}, deMySql)
              .Str());
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ((std::vector<std::string>{rows[0][0], Num(rows[0][1]), Num(rows[0][2]), rows[0][3], rows[0][4],
                                      rows[0][5]}),
            (std::vector<std::string>{"71", "3", "3", "1", Id(kept), "555"}));
  EXPECT_EQ(rows[1][0], "72");
  EXPECT_NE(rows[1][4], Id(kept));
  EXPECT_EQ(Cells("SELECT STK_QTCOM, STK_LIT_ID, STK_LOT_ID FROM TBLstock WHERE STK_ID=%s", {rows[1][4]}),
            (std::vector<std::string>{"0", Id(lit), "72"}));
  EXPECT_NE(rows[1][5], "0");
}

// A return from the sub-contractor's depot: a stock line there for the list
// line, and a temporary line on it for every line of the operation; a
// negative line comes back as a "D" entry.
TEST_F(StockListBuild, ASubcontractReturnPutsItsStockAtTheDepot) {
  const int64_t rule = Rule("RS");
  Sql("UPDATE TBLreggest SET RGE_LOC_IDSO=31, RGE_LOC_IDEN=32 WHERE RGE_ID=%d", {rule});
  const int64_t art = Article("S1", {.Tracking = 1, .Rule = rule});
  const int64_t cdt = Order({.Code = "OF1", .Kind = 1});
  const int64_t of = OfLine(cdt, art, 10);
  const int64_t sent = Line(cdt, {.Article = art, .Movement = "SOF_ACS", .Ordered = 5, .Delivered = 5}, 1);
  const int64_t back = Line(cdt, {.Article = art, .Movement = "SOF_RES", .Ordered = -2}, 1);
  Sql("UPDATE TBLligcomde SET CDL_CDL_IDOF=%d, CDL_OFL_ID=7 WHERE CDL_ID IN (%d, %d)", {of, sent, back});
  const int64_t lit = OfList("SOF_ACE", "SOF_ACS", of, 0);
  Sql("UPDATE TBLtetlistpre SET LIT_OFL_ID=7, LIT_LOC_ID=50 WHERE LIT_ID=%d", {lit});
  EXPECT_TRUE(BuildPrepListLines(lit));
  EXPECT_EQ(Listed(lit), (std::vector<std::string>{Id(sent) + ":5/0"}));
  const auto stock = Cells("SELECT STK_ID, STK_LOC_ID, STK_QTCOM FROM TBLstock WHERE STK_LIT_ID=%d", {lit});
  EXPECT_EQ((std::vector<std::string>{stock.at(1), Num(stock.at(2))}), (std::vector<std::string>{"50", "5"}));
  const auto temps =
      Sel(SqlFormat("SELECT STT_CDL_ID, STT_LOC_ID, STT_SENS, STT_TYPLIG, STT_STK_ID FROM TBLstotemp "
                    "WHERE STT_LIT_ID=%d ORDER BY STT_CDL_ID",
                    {lit}, deMySql)
              .Str());
  ASSERT_EQ(temps.size(), 2u);
  EXPECT_EQ(temps[0], (std::vector<std::string>{Id(sent), "50", "-1", "", stock.at(0)}));
  EXPECT_EQ(temps[1], (std::vector<std::string>{Id(back), "31", "1", "D", stock.at(0)}));
}

}  // namespace
