// Progress entries: the entry row from raw booking values, what it adds to
// its operation, OF and launch, the checks around an entry and the
// "QRT OFS" task.
#include <gtest/gtest.h>

#include <cmath>

#include "MVProd/manufacturing/MvOFEntries.h"
#include "MVProd/shell/MvContext.h"
#include "MVProd/shell/MvTaskRunner.h"
#include "MVProd/stock/MvStockServices.h"
#include "TavVcl/session/KwQuery.h"
#include "ManufacturingTest.h"
#include "platform/rtl/DateUtils.h"

namespace {

using namespace mvtest;

class OFEntries : public ManufacturingTest {
 protected:
  void SetUp() override {
    ManufacturingTest::SetUp();
    Post = Row("INSERT INTO TBLposte (PST_CODE, PST_FTH_ID) VALUES ('P1', 7)", {});
    Sql("INSERT INTO TBLtauxhor (THO_FTH_ID, THO_DATDEB, THO_TXREGL, THO_TXPROD) VALUES (7, '20200101', 30, 40)",
        {});
  }
  // Operation Oper of OF Of at rank Rank, planned Planned.
  int64_t Op(int64_t Of, int64_t Oper, int64_t Rank, double Planned, double AtPost = 0) {
    return Row("INSERT INTO TBLligof (OFL_CDL_IDOF, OFL_OPER, OFL_RANG, OFL_QTCOM, OFL_QTPOSTE, OFL_COEF, "
               "OFL_PST_ID) VALUES (%d, %d, %d, %g, %g, 1, %d)",
               {Of, Oper, Rank, Planned, AtPost, Post});
  }
  std::string OpRow(int64_t Op) {
    return Lines(Format("SELECT OFL_QTREC, OFL_QTREB, OFL_TPPASS, OFL_HTREL, OFL_FINI, OFL_QTPOSTE, OFL_QTCOM FROM "
                        "TBLligof WHERE OFL_ID=%d",
                        {Op}))
        .at(0);
  }
  int64_t Post = 0;
};

TEST_F(OFEntries, AnEntryRowHasItsTimesCodeRateWeightAndNote) {
  const int64_t of = Of(Article("PF"), {.Ordered = 10, .State = states::L});
  const int64_t launch = OfChild(of, "SOF_LCT", 10);
  const int64_t op = Op(of, 10, 1, 10);
  const TDateTime day = EncodeDate(2026, 12, 14);
  const int64_t id = SaveShopFloorEntry({.TimeType = 3,
                                         .Operator = 4,
                                         .Operation = op,
                                         .Post = Post,
                                         .Start = day + EncodeTime(8, 0, 0, 0),
                                         .End = day + EncodeTime(10, 30, 0, 0),
                                         .Quantity = 10,
                                         .Note = "a|b",
                                         .UnitWeight = 0.2});
  EXPECT_EQ(Lines(Format("SELECT OFA_TPPASS, OFA_TPEDIT, OFA_DATHDEB, OFA_DATHFIN, OFA_CDL_IDOF=%d, "
                         "OFA_CDL_IDLCT=%d, OFA_TAUX, OFA_POIDSTOT, OFA_SCM_ID, OFA_COL_ID FROM TBLsaisieof WHERE "
                         "OFA_ID=%d",
                         {of, launch, id})),
            (std::vector<std::string>{"2.5|08:00 10:30|14/12/2026 08:00:00|14/12/2026 10:30:00|1|1|40|2|3|4"}));
  TKwCustomQuery stored(nullptr);
  stored.OpenQuery(SqlFormat("SELECT * FROM TBLsaisieof WHERE OFA_ID=%d", {id}, SessionEngine));
  EXPECT_EQ(stored.Field("OFA_MEMO")->GetAsString(), "a\r\nb");
  EXPECT_EQ(Cell("SELECT OFA_CODE FROM TBLsaisieof WHERE OFA_ID=%d", {id}).size(), 7u);
  // The operation took the quantity, the hours and their cost.
  EXPECT_EQ(OpRow(op), "10|0|2.5|100||0|10");
  // The duration alone is shown as hours and minutes; a setting time at the setting rate.
  const int64_t id2 = SaveShopFloorEntry({.Operation = op, .Post = Post, .Hours = 1.75, .Setting = true});
  EXPECT_EQ(Lines(Format("SELECT OFA_TPEDIT, OFA_TAUX, OFA_DATHDEB FROM TBLsaisieof WHERE OFA_ID=%d", {id2})),
            (std::vector<std::string>{"01:45|30|"}));
}

TEST_F(OFEntries, AnEntryChangesItsOperationTheLaterOnesAndTheRejectsOfTheLaunch) {
  const int64_t of = Of(Article("PF"), {.Ordered = 100, .State = states::L});
  const int64_t launch = OfChild(of, "SOF_LCT", 100);
  const int64_t op10 = Op(of, 10, 1, 100), op20 = Op(of, 20, 2, 100, 3), op30 = Op(of, 30, 3, 100),
                op40 = Op(of, 40, 4, 100);
  struct TCase {
    const char* Name;
    double Quantity, Rejects;
    std::string Finished;
    std::string Op20;
  } cases[] = {
      {"5 with 3 at the post leaves 0", 5, 0, "", "5|0|0|0||0|100"},
      {"-5 gives 5 back", -5, 0, "", "0|0|0|0||5|100"},
      {"rejects 2, finished", 0, 2, "X", "0|2|0|0|X|5|100"},
  };
  for (const TCase& c : cases) {
    ApplyEntryToOFOperation(op20, launch, c.Finished, 0, c.Quantity, c.Rejects, 40);
    EXPECT_EQ(OpRow(op20), c.Op20) << c.Name;
  }
  EXPECT_EQ(OpRow(op10), "0|0|0|0||0|100") << "earlier operations keep their plan";
  EXPECT_EQ(OpRow(op30), "0|0|0|0||0|98");
  EXPECT_EQ(OpRow(op40), "0|0|0|0||0|98");
  EXPECT_EQ(Lines(Format("SELECT CDL_QTREB, CDL_QTTMP FROM TBLligcomde WHERE CDL_ID IN (%d, %d) ORDER BY CDL_ID",
                         {of, launch})),
            (std::vector<std::string>{"2|0", "2|0"}));
  // Held rejects wait for the receipt.
  Param("OF_QTREB", "O");
  ApplyEntryToOFOperation(op30, 0, "", 0, 0, 1, 0);
  EXPECT_EQ(Lines(Format("SELECT CDL_QTREB, CDL_QTTMP FROM TBLligcomde WHERE CDL_ID IN (%d, %d) ORDER BY CDL_ID",
                         {of, launch})),
            (std::vector<std::string>{"2|1", "2|1"}))
      << "the OF's first launch when none is given";
  // A finished operation counts its whole plan under OFLFINI.
  Param("OFLFINI", "O");
  ApplyEntryToOFOperation(op40, launch, "X", 0, 3, 0, 0);
  EXPECT_EQ(OpRow(op40), "97|0|0|0|X|0|97");
  ApplyEntryToOFOperation(999999, launch, "", 1, 1, 1, 1);  // no operation: nothing
}

TEST_F(OFEntries, OnlyTheFirstOperationRedimensionsTheOf) {
  TDecomposeRecorder decompose;
  const int64_t of = Of(Article("PF"), {.Ordered = 100, .State = states::L});
  const int64_t op10 = Op(of, 10, 1, 100), op20 = Op(of, 20, 2, 100);
  ApplyEntryToOFOperation(op10, 0, "", 0, 95, 0, 0);
  EXPECT_TRUE(decompose.Calls.empty()) << "off by default";
  Param("OFL_AJUOF", "O");
  SaveShopFloorEntry({.Operation = op10, .Quantity = 95});
  SaveShopFloorEntry({.Operation = op20, .Quantity = 95});
  SaveShopFloorEntry({.Operation = op10, .Quantity = 2});
  EXPECT_EQ(decompose.Calls, (std::vector<std::string>{"M " + std::to_string(of) + " 100>95 0>0",
                                                       "M " + std::to_string(of) + " 100>97 0>0"}));
}

TEST_F(OFEntries, AnEntryThatFailsOnItsWayLeavesTheOperationUnchanged) {
  const int64_t of = Of(Article("PF"), {.Ordered = 10, .State = states::L});
  const int64_t op = Op(of, 10, 1, 10, 4);
  OfChild(of, "SOF_LCT", 10);
  // The partner mapping after the post fails.
  TMvServiceDouble mapping(StockServices().MvMapOFFields, [](const std::string&, int64_t, const std::string&) {
    throw ETavrixException("liaison en échec");
  });
  const bool link = MvLinkActive;
  MvLinkActive = true;
  EXPECT_ANY_THROW(SaveShopFloorEntry({.Operation = op, .Hours = 1, .Quantity = 4, .Rejects = 1}));
  MvLinkActive = link;
  EXPECT_EQ(OpRow(op), "0|0|0|0||4|10");
  EXPECT_EQ(Short(Cell("SELECT CDL_QTREB FROM TBLligcomde WHERE CDL_ID=%d", {of})), "0");
  EXPECT_EQ(Count("TBLsaisieof", "1=1"), 0);
}

TEST_F(OFEntries, ChecksAndDefaultsAroundAnEntry) {
  const int64_t of = Of(Article("PF"), {.Ordered = 100, .State = states::L});
  const int64_t launch = OfChild(of, "SOF_LCT", 50);
  const int64_t op10 = Op(of, 10, 1, 100), op20 = Op(of, 20, 2, 100);
  Sql("INSERT INTO TBLsaisieof (OFA_OFL_ID, OFA_CDL_IDLCT, OFA_QTCOM) VALUES (%d, %d, 45)", {op10, launch});
  Sql("UPDATE TBLligof SET OFL_QTREC=45 WHERE OFL_ID=%d", {op10});
  EXPECT_EQ(CheckEntryQty(op10, launch, 0, 10, 10), "Qté saisie supérieure au lancement (50)");
  EXPECT_EQ(CheckEntryQty(op10, launch, 0, 5, 5), "");
  Param("OFA_SURQTE", "O");
  EXPECT_EQ(CheckEntryQty(op10, launch, 0, 10, 10), "");
  Param("OFA_SURQTE", "N");
  Sql("UPDATE TBLligof SET OFL_QTCOM=48 WHERE OFL_ID=%d", {op10});
  EXPECT_EQ(CheckEntryQty(op10, launch, 0, 5, 5), "Qté saisie supérieure au reste à produire (3)");
  EXPECT_EQ(FirstOperationFlag(op10), "O");
  EXPECT_EQ(FirstOperationFlag(op20), "");

  // Open for entries.
  EXPECT_EQ(CheckOFOpenForEntry(of), "");
  Sql("UPDATE TBLligcomde SET CDL_ETATOF=%d WHERE CDL_ID=%d", {states::D, of});
  EXPECT_EQ(CheckOFOpenForEntry(of), "") << "entries without launch allowed by default";
  Param("OFA_NOLCT", "N");
  EXPECT_EQ(CheckOFOpenForEntry(of), "OF non lancé");
  Sql("UPDATE TBLligcomde SET CDL_ETATOF=%d WHERE CDL_ID=%d", {states::S, of});
  EXPECT_EQ(CheckOFOpenForEntry(of), "OF soldé");

  // The proposed quantity.
  Sql("UPDATE TBLligof SET OFL_QTREC=30, OFL_QTREB=2 WHERE OFL_ID=%d", {op10});
  Sql("UPDATE TBLligof SET OFL_QTREC=5 WHERE OFL_ID=%d", {op20});
  EXPECT_EQ(DefaultEntryQty(of, 2), 0) << "none by default";
  Param("OFA_INITQTE", "OP");
  EXPECT_EQ(DefaultEntryQty(of, 2), 23);
  EXPECT_EQ(DefaultEntryQty(of, 1), 70);
  Param("OFA_INITQTE", "OF");
  EXPECT_EQ(DefaultEntryQty(of, 2), 95);

  // Time type and quantity.
  const int64_t scm = Row("INSERT INTO TBLsyscodmov (SCM_CODE, SCM_QTEOBLIG) VALUES ('ATE_Q', 'X')", {});
  TKwCustomQuery entry(nullptr);
  entry.OpenQuery(SqlFormat("SELECT * FROM TBLsaisieof WHERE OFA_ID=0", {}, SessionEngine));
  entry.Insert();
  EXPECT_EQ(CheckTimeTypeQty("OFA", entry), "Type de temps obligatoire");
  entry.Field("OFA_SCM_ID")->SetAsInt64(scm);
  EXPECT_EQ(CheckTimeTypeQty("OFA", entry), "Quantité obligatoire pour ce type de temps");
  entry.Field("OFA_QTCOM")->SetAsDouble(1);
  EXPECT_EQ(CheckTimeTypeQty("OFA", entry), "");
  entry.Cancel();
}

TEST_F(OFEntries, TheTaskRecordsAnEntryOnlyWhereTheScreensWould) {
  const int64_t of = Of(Article("PF"), {.Ordered = 10, .State = states::L});
  const int64_t launch = OfChild(of, "SOF_LCT", 10);
  const int64_t op = Op(of, 10, 1, 10);
  const std::string params = Format("ScmID=3;ColID=4;OflID=%d;CdlIDLct=%d;PstID=%d;DtDeb=14/12/2026 08:00:00;"
                                    "DtFin=14/12/2026 09:30:00;QPro=4;QReb=1;Notes=x|y;PdsUni=0.5",
                                    {op, launch, Post});
  auto task = [&] {
    const int64_t id = Row("INSERT INTO TBLtask (TSK_ACTION, TSK_PARAM) VALUES ('QRT OFS', %s)", {params});
    RunTask("QRT OFS", Format("TSK_ID=%d;", {id}) + params);
    return id;
  };
  task();
  EXPECT_EQ(Lines("SELECT OFA_TPPASS, OFA_TPEDIT, OFA_QTCOM, OFA_QTREB, OFA_POIDSTOT, OFA_COL_ID FROM TBLsaisieof"),
            (std::vector<std::string>{"1.5|08:00 09:30|4|1|2|4"}));
  EXPECT_EQ(OpRow(op), "4|1|1.5|60||0|10");
  // A closed OF: the task row is in error and no entry is written.
  Sql("UPDATE TBLligcomde SET CDL_ETATOF=%d WHERE CDL_ID=%d", {states::S, of});
  const int64_t refused = task();
  EXPECT_EQ(Lines(Format("SELECT TSK_RESULT1, TSK_MESSERR, TSK_SUSPENDED FROM TBLtask WHERE TSK_ID=%d", {refused})),
            (std::vector<std::string>{"ERREUR|OF soldé|X"}));
  EXPECT_EQ(Count("TBLsaisieof", "1=1"), 1);
  // Beyond the launch: refused as the screen refuses it.
  Sql("UPDATE TBLligcomde SET CDL_ETATOF=%d WHERE CDL_ID=%d", {states::L, of});
  Sql("UPDATE TBLligcomde SET CDL_QTCOM=5 WHERE CDL_ID=%d", {launch});
  const int64_t over = task();
  EXPECT_EQ(Cell("SELECT TSK_MESSERR FROM TBLtask WHERE TSK_ID=%d", {over}), "Qté saisie supérieure au lancement (4)")
      << "the launch less the rejects of the first entry";
  EXPECT_EQ(Count("TBLsaisieof", "1=1"), 1);
  // An OF not launched takes entries up to what remains to produce.
  const int64_t other = Of(Article("PG"), {.Ordered = 10, .State = states::D});
  const int64_t op2 = Op(other, 10, 1, 10);
  const std::string without = Format("ScmID=3;OflID=%d;PstID=%d;QPro=%s", {op2, Post, "4"});
  RunTask("QRT OFS", without);
  EXPECT_EQ(Count("TBLsaisieof", "OFA_OFL_ID=" + std::to_string(op2)), 1);
  EXPECT_THROW(RunTask("QRT OFS", Format("ScmID=3;OflID=%d;PstID=%d;QPro=%s", {op2, Post, "7"})), std::exception)
      << "a row-less call raises its refusal";
  EXPECT_EQ(Count("TBLsaisieof", "OFA_OFL_ID=" + std::to_string(op2)), 1);
}

}  // namespace
