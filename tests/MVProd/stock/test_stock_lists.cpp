// The temporary stock lines of a list line, lots and their expiry, the
// deletion of list lines, lot links, the free component serials of an OF
// reception and the copy of a movement to another location.
#include <gtest/gtest.h>

#include "../business/BusinessTest.h"
#include "../shell/ShellDico.h"
#include "MVProd/shell/MvActions.h"
#include "MVProd/shell/MvLotFormulas.h"
#include "MVProd/stock/UCODlistpre.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exceptions.h"

namespace {

TEST(StockLots, DatePicturesReplaceEveryMarker) {
  const TDateTime date = EncodeDate(2024, 3, 5);
  struct {
    const char *Text, *Expected;
  } cases[] = {
      {"LOT DATEPER(yymmdd)-DATEPER(dd)", "LOT 240305-05"},
      {"DATEPER(yyyy)/L", "2024/L"},
      {"L0042", "L0042"},
      {"LOT DATEPER(yy", "LOT DATEPER(yy"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ReplaceDatePer(c.Text, date), c.Expected) << c.Text;
}

TEST(StockLots, ProvisionalNumbersByTheirMarkers) {
  EXPECT_TRUE(HasProvisionalLotNumber(""));
  EXPECT_TRUE(HasProvisionalLotNumber("OF12ENC_FILS"));
  EXPECT_TRUE(HasProvisionalLotNumber("OF000123X_RCT"));
  EXPECT_FALSE(HasProvisionalLotNumber("of12enc_fils"));  // the markers are case-sensitive
  EXPECT_FALSE(HasProvisionalLotNumber("L0042"));
}

class StockLists : public mvtest::BusinessTest {
 protected:
  void SetUp() override {
    mvtest::BusinessTest::SetUp();
    PAR_I.PutItem("MaskDestock", 1);
    // The deletion asks the project's dictionary what references a row.
    LaunchDicoHook = mvtest::ProjectDicoLaunch([this] { return Connect(); }, Project);
  }
  void TearDown() override {
    ReloadDico("RAZ");
    LaunchDicoHook = nullptr;
    mvtest::BusinessTest::TearDown();
  }
  int64_t Lot(const std::string& Number, int64_t Type = LOT_TYPE_LOT, const std::string& Expiry = "") {
    return Row(
        "INSERT INTO TBLlot (LOT_NUM, LOT_TYPE, LOT_DATPER, LOT_SOC_ID, LOT_SIT_ID) VALUES (%s, %d, %s, 1, "
        "1)",
        {Number, Type, Expiry});
  }
  int64_t Count(TSqlFragment Fmt, std::initializer_list<TSqlArg> Args) {
    return std::stoll(Cells(Fmt, Args).at(0));
  }
};

// One order line and its list line; the temporary line's columns by the
// line's tracking and the lot given, then a bulk exit taken from stock.
TEST_F(StockLists, TemporaryLineOfAListLineByTrackingLotAndStock) {
  const int64_t piece = Unit("PCE"), gram = Unit("GRAMME");
  const int64_t art = Article("A1");
  const int64_t customer = ThirdParty("C1");
  const int64_t cdt = Order();
  const int64_t cdl = OrderLine(cdt, {.Article = art, .Ordered = 9});
  Sql("UPDATE TBLligcomde SET CDL_UNI_IDCO=%d, CDL_TIE_ID=%d, CDL_NOT_ID=0, CDL_MDM_ID=0 WHERE CDL_ID=%d",
      {piece, customer, cdl});
  const int64_t lit = PrepList("VTE_EXP", cdt);
  const int64_t lil = PrepLine(lit, cdl, art, 9);
  Sql("UPDATE TBLliglistpre SET LIL_LOC_ID=77, LIL_QTLIV=0 WHERE LIL_ID=%d", {lil});
  const int64_t lot = Lot("L1"), serial = Lot("S1", LOT_TYPE_NSER);

  struct {
    int64_t Tracking, LotId;
    std::string Loc, Lot, Serial;
  } cases[] = {
      {4, lot, "77", std::to_string(lot), "0"},  // by lot: the line's location
      {1, serial, "0", "0", std::to_string(serial)},
      {0, 0, "0", "0", "0"},
  };
  for (const auto& c : cases) {
    Sql("UPDATE TBLligcomde SET CDL_TRACAB=%d WHERE CDL_ID=%d", {c.Tracking, cdl});
    auto order = Table("SELECT * FROM TBLligcomde WHERE CDL_ID=%d", {cdl});
    auto line = Table("SELECT * FROM TBLliglistpre WHERE LIL_ID=%d", {lil});
    std::unique_ptr<TKwCustomQuery> temp;
    TKwCustomQuery& row = CreatePrepListTempStock(temp, *order, *line, lit, c.LotId, 1, 4, true, false, true);
    ASSERT_EQ(&row, temp.get());
    EXPECT_EQ(
        Cells("SELECT STT_LIT_ID, STT_LIL_ID, STT_CDL_ID, STT_ART_ID, STT_ETAT, STT_SENS, STT_LOC_ID, "
              "STT_LOT_ID, STT_LOT_IDSER, STT_UNI_ID, STT_TIE_ID, STT_QTCOM, STT_STK_ID FROM TBLstotemp "
              "WHERE STT_ID=%d",
              {static_cast<int64_t>(row.LastPostID)}),
        (std::vector<std::string>{std::to_string(lit), std::to_string(lil), std::to_string(cdl),
                                  std::to_string(art), "256", "1", c.Loc, c.Lot, c.Serial,
                                  std::to_string(piece), std::to_string(customer), "4", "0"}))
        << c.Tracking;
  }
  Sql("DELETE FROM TBLstotemp", {});

  // A bulk exit: 10 in stock, 3 held by another list; capped by LIL_QTCOM.
  Sql("UPDATE TBLligcomde SET CDL_TRACAB=1, CDL_SIT_ID=0 WHERE CDL_ID=%d", {cdl});
  const int64_t stk = StockLine(art, 10);
  Sql("UPDATE TBLstock SET STK_NOT_ID=0, STK_UNI_IDCO=%d WHERE STK_ID=%d", {piece, stk});
  TempStockLine(PrepList("VTE_EXP"), 0, stk, art, 3);
  for (const auto& [asked, expected] : {std::pair{5.0, 5.0}, std::pair{9.0, 7.0}}) {
    Sql("UPDATE TBLliglistpre SET LIL_QTCOM=%g WHERE LIL_ID=%d", {asked, lil});
    auto order = Table("SELECT * FROM TBLligcomde WHERE CDL_ID=%d", {cdl});
    auto line = Table("SELECT * FROM TBLliglistpre WHERE LIL_ID=%d", {lil});
    std::unique_ptr<TKwCustomQuery> temp;
    CreatePrepListTempStock(temp, *order, *line, lit, 0, -1, asked, true, true, true);
    EXPECT_DOUBLE_EQ(temp->Field("STT_QTCOM")->GetAsDouble(), expected) << asked;
    EXPECT_EQ(temp->Field("STT_STK_ID")->GetAsInt64(), stk);
    EXPECT_DOUBLE_EQ(line->Field("LIL_QTLIV")->GetAsDouble(), expected);
    Sql("DELETE FROM TBLstotemp WHERE STT_LIT_ID=%d", {lit});
  }

  // Without insert nor stock only the quantity changes, and with the
  // weight switch a line in grams weighs its quantity.
  const int64_t stt = TempStockLine(lit, lil, 0, art, 2, 0, -1);
  Sql("UPDATE TBLstotemp SET STT_UNI_ID=%d, STT_POIDS=0, STT_LOC_ID=5 WHERE STT_ID=%d", {gram, stt});
  PAR_B.PutItem(kWeightInGramsSwitch, true);
  auto temp = std::unique_ptr<TKwCustomQuery>(Table("SELECT * FROM TBLstotemp WHERE STT_ID=%d", {stt}));
  auto order = Table("SELECT * FROM TBLligcomde WHERE CDL_ID=%d", {cdl});
  auto line = Table("SELECT * FROM TBLliglistpre WHERE LIL_ID=%d", {lil});
  CreatePrepListTempStock(temp, *order, *line, lit, 0, -1, 250, false, false, true);
  PAR_B.PutItem(kWeightInGramsSwitch, false);
  EXPECT_EQ(Cells("SELECT STT_QTCOM, STT_POIDS, STT_LOC_ID FROM TBLstotemp WHERE STT_ID=%d", {stt}),
            (std::vector<std::string>{"250", "250", "5"}));
  EXPECT_EQ(Count("SELECT COUNT(*) FROM TBLstotemp WHERE STT_LIT_ID=%d", {lit}), 1);
}

TEST_F(StockLists, LotsNumberedGivenOrByFormulaAndTheirExpiryFromTheList) {
  const int64_t rule = Rule("R30");
  Sql("UPDATE TBLreggest SET RGE_DELDLU=30 WHERE RGE_ID=%d", {rule});
  const int64_t art = Article("A1", {.Tracking = 4, .Rule = rule});
  const int64_t given = CreateLot("L DATEPER(yymmdd)", "REF9", "DOC1", LOT_TYPE_LOT, art, 12, 3);
  EXPECT_EQ(
      Cells("SELECT LOT_NUM, LOT_REFTIE, LOT_DOCU, LOT_TYPE, LOT_ART_ID, LOT_CDL_ID, LOT_NOT_ID FROM TBLlot "
            "WHERE LOT_ID=%d",
            {given}),
      (std::vector<std::string>{"L DATEPER(yymmdd)", "REF9", "DOC1", "1", std::to_string(art), "12", "3"}));
  // An empty number is made by the article's formula (here its counter).
  const std::string numbered =
      Cells("SELECT LOT_NUM FROM TBLlot WHERE LOT_ID=%d", {CreateLot("", "", "", LOT_TYPE_LOT, art, 0, 0)})
          .at(0);
  EXPECT_EQ(numbered.rfind("LOT", 0), 0u) << numbered;
  EXPECT_NE(Cells("SELECT LOT_NUM FROM TBLlot WHERE LOT_ID=%d",
                  {CreateLotWithNumber(art, 0, 0, "", "", LOT_TYPE_LOT, "")})
                .at(0),
            numbered);

  // A number the article already has is refused, and nothing is kept: no
  // id of another lot comes back.
  const int64_t before = Count("SELECT COUNT(*) FROM TBLlot", {});
  EXPECT_THROW(CreateLot("L DATEPER(yymmdd)", "", "", LOT_TYPE_LOT, art, 0, 0), EAbort);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM TBLlot", {}), before);

  // 30 days after the list's 5 February 2024 (a leap year): 6 March.
  const int64_t lit = PrepList("SOF_REC");
  Sql("UPDATE TBLtetlistpre SET LIT_DATCRE='20240205' WHERE LIT_ID=%d", {lit});
  const int64_t serial = Lot("S DATEPER(dd)", LOT_TYPE_NSER);
  SetLotExpiryFromList(lit, art, given, serial);
  EXPECT_EQ(Cells("SELECT LOT_DATPER, LOT_NUM FROM TBLlot WHERE LOT_ID=%d", {given}),
            (std::vector<std::string>{"20240306", "L 240306"}));
  EXPECT_EQ(Cells("SELECT LOT_DATPER, LOT_NUM FROM TBLlot WHERE LOT_ID=%d", {serial}),
            (std::vector<std::string>{"20240306", "S 06"}));

  // A lot's own date wins and passes to a serial without one.
  const int64_t dated = Lot("D", LOT_TYPE_LOT, "20250110"),
                serial2 = Lot("S2 DATEPER(yymmdd)", LOT_TYPE_NSER);
  SetLotExpiryFromList(lit, art, dated, serial2);
  EXPECT_EQ(Cells("SELECT LOT_DATPER, LOT_NUM FROM TBLlot WHERE LOT_ID=%d", {serial2}),
            (std::vector<std::string>{"20250110", "S2 250110"}));

  // Without a delay nothing changes, the markers included.
  Sql("UPDATE TBLreggest SET RGE_DELDLU=0 WHERE RGE_ID=%d", {rule});
  const int64_t untouched = Lot("U DATEPER(dd)");
  SetLotExpiryFromList(lit, art, untouched, 0);
  EXPECT_EQ(Cells("SELECT LOT_DATPER, LOT_NUM FROM TBLlot WHERE LOT_ID=%d", {untouched}),
            (std::vector<std::string>{"", "U DATEPER(dd)"}));
}

// List A: two lines with multi-dimension values, temporary lines on an
// empty stock line of its own, an OF line; list B keeps an empty stock
// line of its own in use.
TEST_F(StockLists, DeletingAListTakesWhatHangsOnItAndLeavesOtherLists) {
  const int64_t art = Article("A1");
  const int64_t cdt = Order();
  const int64_t of = OrderLine(cdt, {.Article = art, .Movement = "SOF_TET", .Ordered = 5});
  Sql("UPDATE TBLligcomde SET CDL_ETATOF=4 WHERE CDL_ID=%d", {of});
  const int64_t a = PrepList("SOF_RES", cdt), b = PrepList("VTE_EXP", cdt);
  const int64_t l1 = PrepLine(a, 0, art, 2), l2 = PrepLine(a, 0, art, 3), lb = PrepLine(b, 0, art, 1);
  const int64_t m1 = MultiDim("M1", "X=1"), m2 = MultiDim("M2", "X=2");
  Sql("UPDATE TBLliglistpre SET LIL_MDM_ID=%d, LIL_CDL_IDOF=%d WHERE LIL_ID=%d", {m1, of, l1});
  Sql("UPDATE TBLliglistpre SET LIL_MDM_ID=%d WHERE LIL_ID=%d", {m2, l2});
  const int64_t emptyA = StockLine(art, 0), emptyB = StockLine(art, 0), full = StockLine(art, 4);
  TempStockLine(a, l1, emptyA, art, 2);
  TempStockLine(a, l2, full, art, 3);
  TempStockLine(b, lb, emptyB, art, 1);

  // A launch line with its lot hangs on l1; l2's temporary line has a
  // multi-dimension value of its own.
  const int64_t launchLot = Row("INSERT INTO TBLlot (LOT_NUM) VALUES (%s)", {"LCT"});
  const int64_t launch = OrderLine(cdt, {.Article = art, .Movement = "SOF_LCT", .Ordered = 2});
  Sql("UPDATE TBLligcomde SET CDL_LOT_ID=%d WHERE CDL_ID=%d", {launchLot, launch});
  Sql("UPDATE TBLliglistpre SET LIL_CDL_IDLCT=%d WHERE LIL_ID=%d", {launch, l1});
  const int64_t tempDim = MultiDim("T2", "X=3");
  Sql("UPDATE TBLstotemp SET STT_MDM_ID=%d WHERE STT_LIL_ID=%d", {tempDim, l2});

  // One named line with the header kept: the other line stays.
  DeletePrepListLines(a, std::to_string(l2), false, true, true);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM TBLliglistpre WHERE LIL_LIT_ID=%d", {a}), 1);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM TBLtetlistpre WHERE LIT_ID=%d", {a}), 1);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM TBLmdimmod WHERE MDM_ID=%d", {m2}), 1);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM TBLmdimmod WHERE MDM_ID=%d", {tempDim}), 0);

  DeletePrepListLines(a, "", true, false, false);
  for (const char* table :
       {"TBLliglistpre WHERE LIL_LIT_ID", "TBLstotemp WHERE STT_LIT_ID", "TBLtetlistpre WHERE LIT_ID"})
    EXPECT_EQ(Count("SELECT COUNT(*) FROM %s=%d", {TSqlText::Trusted(table), a}), 0) << table;
  EXPECT_EQ(Count("SELECT COUNT(*) FROM TBLmdimmod WHERE MDM_ID=%d", {m1}), 0);
  EXPECT_EQ(Cells("SELECT CDL_ETATOF FROM TBLligcomde WHERE CDL_ID=%d", {of}).at(0), "1");  // "D"
  EXPECT_EQ(Count("SELECT COUNT(*) FROM TBLligcomde WHERE CDL_ID=%d", {launch}), 0);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM TBLlot WHERE LOT_ID=%d", {launchLot}), 0);
  // Its own empty stock line goes; list B's and a line with stock stay.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM TBLstock WHERE STK_ID=%d", {emptyA}), 0);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM TBLstock WHERE STK_ID IN (%d, %d)", {emptyB, full}), 2);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM TBLstotemp WHERE STT_LIT_ID=%d", {b}), 1);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM TBLtetlistpre WHERE LIT_ID=%d", {b}), 1);

  // A text that is no list of ids deletes nothing.
  EXPECT_ANY_THROW(DeletePrepListLines(b, "1) OR (1=1", false, false, false));
  EXPECT_EQ(Count("SELECT COUNT(*) FROM TBLliglistpre WHERE LIL_LIT_ID=%d", {b}), 1);
}

TEST_F(StockLists, AnOfReceptionsLotsGoUnlessStillReferenced) {
  const int64_t art = Article("A1", {.Tracking = 4});
  const int64_t lit = PrepList("SOF_REC");
  const int64_t lil = PrepLine(lit, 0, art, 2);
  const int64_t lone = Lot("L1"), kept = Lot("L2");
  Sql("UPDATE TBLstotemp SET STT_LOT_ID=%d WHERE STT_ID=%d",
      {lone, TempStockLine(lit, lil, 0, art, 1, 0, 1)});
  Sql("UPDATE TBLstotemp SET STT_LOT_ID=%d WHERE STT_ID=%d",
      {kept, TempStockLine(lit, lil, 0, art, 1, 0, 1)});
  StockLine(art, 3, 1, 0, kept);
  DeletePrepListLines(lit, "", false, false, false);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM TBLlot WHERE LOT_ID=%d", {lone}), 0);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM TBLlot WHERE LOT_ID=%d", {kept}), 1);
}

TEST_F(StockLists, LotLinksAddUpOnOneRowPerPair) {
  AddLotLink(1, 2, 2);
  AddLotLink(1, 2, 3);
  AddLotLink(0, 2, 4);
  AddLotLink(3, 3, 4);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM TBLnomlot", {}), 1);
  EXPECT_EQ(Cells("SELECT NLT_LOT_IDP, NLT_LOT_IDF, NLT_QTCOM, LENGTH(NLT_DATCRE) FROM TBLnomlot", {}),
            (std::vector<std::string>{"1", "2", "5", "8"}));
}

// An OF of article P whose serial formula takes a serial of its component
// family; the component serials the OF consumed, one already in a parent.
TEST_F(StockLists, FreeComponentSerialsOfAnOfReception) {
  const int64_t formula = Row("INSERT INTO TBLformlot (FML_EXPR) VALUES (%s)", {"\"OF\"+SERFILS(\"CMP\")"});
  const int64_t rule = Rule("RS");
  Sql("UPDATE TBLreggest SET RGE_FML_IDSER=%d WHERE RGE_ID=%d", {formula, rule});
  const int64_t product = Article("P", {.Tracking = 8, .Rule = rule});
  const int64_t family = Row("INSERT INTO TBLfamtarf1 (FT1_CODE) VALUES (%s)", {"CMP"});
  const int64_t comp = Article("C", {.Tracking = 8});
  Sql("UPDATE TBLarticle SET ART_FT1_ID=%d WHERE ART_ID=%d", {family, comp});
  const int64_t cdt = Order();
  const int64_t of = OrderLine(cdt, {.Article = product, .Movement = "SOF_TET", .Ordered = 3});
  auto answer = [&](int Needed) { return ListFreeComponentSerials(product, of, Needed); };

  EXPECT_EQ(ListFreeComponentSerials(comp, of, 1), "RET=OK~RESULT=PAS_DE_SERFILS");
  EXPECT_EQ(answer(1), "RET=NO~MSG=Pas de composant de la famille CMP|Remontée N° de série impossible");
  const int64_t need = OrderLine(cdt, {.Article = comp, .Movement = "SOF_RES", .Ordered = 3});
  Sql("UPDATE TBLligcomde SET CDL_CDL_IDOF=%d WHERE CDL_ID=%d", {of, need});
  EXPECT_EQ(answer(1),
            "RET=NO~MSG=Les composants de la famille CMP n'ont pas été consommés|ou ne sont pas gérés "
            "par N° de série.|Réception impossible");

  const int64_t mvl = Row("INSERT INTO TBLligmove (MVL_CDL_IDOF, MVL_SCM_ID, MVL_ART_ID) VALUES (%d, %d, %d)",
                          {of, Scm("SOF_CSTK"), comp});
  std::vector<int64_t> serials;
  for (const char* number : {"S1", "S2", "S3"}) {
    serials.push_back(Lot(number, LOT_TYPE_NSER));
    Sql("INSERT INTO TBLstkmove (MVS_MVL_ID, MVS_LOT_IDSER) VALUES (%d, %d)", {mvl, serials.back()});
  }
  // S1 already went into a parent serial.
  AddLotLink(Lot("P1", LOT_TYPE_NSER), serials[0], 1);
  const std::string free = "LOT_IDSER=" + std::to_string(serials[1]) +
                           ";LOT_NUMSERF=S2|LOT_IDSER=" + std::to_string(serials[2]) + ";LOT_NUMSERF=S3";
  EXPECT_EQ(answer(2), "RET=OK~RESULT=" + free);
  EXPECT_EQ(answer(3),
            "RET=NO~MSG=il reste 2 composants non affectés à un N° de série père|Vous ne pouvez pas "
            "réceptionner 3 articles");
  for (const int64_t s : {serials[1], serials[2]}) AddLotLink(Lot("P" + std::to_string(s), LOT_TYPE_NSER), s, 1);
  EXPECT_EQ(answer(1), "");

  // Two needs of the family refuse; a code with a quote is a text.
  Sql("UPDATE TBLligcomde SET CDL_CDL_IDOF=%d WHERE CDL_ID=%d",
      {of, OrderLine(cdt, {.Article = comp, .Movement = "SOF_RES", .Ordered = 1})});
  EXPECT_EQ(answer(1),
            "RET=NO~MSG=2 composants de la famille CMP trouvée|Remontée N° de série limitée à un seul "
            "composant");
  Sql("UPDATE TBLformlot SET FML_EXPR=%s WHERE FML_ID=%d", {"SERFILS(\"A' OR '1'='1\")", formula});
  EXPECT_EQ(answer(1),
            "RET=NO~MSG=Pas de composant de la famille A' OR '1'='1|Remontée N° de série impossible");
}

TEST_F(StockLists, AMovementCopiedToALocationWithOppositeQuantities) {
  EXPECT_EQ(DuplicateMovementToLocation(0, 5), 0);
  EXPECT_EQ(DuplicateMovementToLocation(999, 5), 0);
  const int64_t mvt =
      Row("INSERT INTO TBLtetmove (MVT_CODE, MVT_SOC_ID, MVT_SIT_ID) VALUES (%s, 1, 1)", {"MV1"});
  const int64_t l1 =
      Row("INSERT INTO TBLligmove (MVL_MVT_ID, MVL_QTCOM, MVL_LOC_ID) VALUES (%d, 4, 1)", {mvt});
  const int64_t l2 =
      Row("INSERT INTO TBLligmove (MVL_MVT_ID, MVL_QTCOM, MVL_LOC_ID) VALUES (%d, 6, 1)", {mvt});
  for (const auto& [line, qty] : {std::pair{l1, 1}, std::pair{l1, 3}, std::pair{l2, 6}})
    Sql("INSERT INTO TBLstkmove (MVS_MVL_ID, MVS_QTCOM, MVS_LOC_ID) VALUES (%d, %d, 1)", {line, qty});

  const int64_t copy = DuplicateMovementToLocation(mvt, 9);
  ASSERT_NE(copy, 0);
  EXPECT_NE(copy, mvt);
  EXPECT_EQ(Cells("SELECT MVT_CODE FROM TBLtetmove WHERE MVT_ID=%d", {copy}).at(0), "MV1");
  EXPECT_EQ(
      Cells("SELECT GROUP_CONCAT(CONCAT(MVL_QTCOM, '@', MVL_LOC_ID) ORDER BY MVL_ID) FROM TBLligmove WHERE "
            "MVL_MVT_ID=%d",
            {copy})
          .at(0),
      "-4@9,-6@9");
  EXPECT_EQ(
      Cells("SELECT GROUP_CONCAT(CONCAT(MVS_QTCOM, '@', MVS_LOC_ID) ORDER BY MVS_ID) FROM TBLstkmove JOIN "
            "TBLligmove ON MVL_ID=MVS_MVL_ID WHERE MVL_MVT_ID=%d",
            {copy})
          .at(0),
      "-1@9,-3@9,-6@9");
  // The source is left as it was.
  EXPECT_EQ(
      Cells("SELECT GROUP_CONCAT(CONCAT(MVL_QTCOM, '@', MVL_LOC_ID) ORDER BY MVL_ID) FROM TBLligmove WHERE "
            "MVL_MVT_ID=%d",
            {mvt})
          .at(0),
      "4@1,6@1");
  EXPECT_EQ(
      Cells("SELECT SUM(MVS_QTCOM) FROM TBLstkmove JOIN TBLligmove ON MVL_ID=MVS_MVL_ID WHERE MVL_MVT_ID=%d",
            {mvt})
          .at(0),
      "10");
}

}  // namespace
