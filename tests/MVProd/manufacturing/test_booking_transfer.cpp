// The transfer of shop-floor bookings into the OFs' progress on the
// project's schema: entries only with launch and receipt off, co-product
// declarations, launch from the first operation and receipt from the last
// (divided by its coefficient), a failure in the middle and its rerun, and
// the quick booking's variant.
#include <gtest/gtest.h>

#include "ManufacturingTest.h"
#include "MVProd/definitions/UMain_ENU.h"
#include "MVProd/manufacturing/MvBookings.h"
#include "MVProd/manufacturing/MvOFRecordRules.h"
#include "MVProd/shell/MvContext.h"
#include "TavVcl/foundation/KwParams.h"

using namespace mvtest;

namespace {

class BookingTransfer : public ManufacturingTest {
 protected:
  void SetUp() override {
    ManufacturingTest::SetUp();
    if (HasFatalFailure()) return;
    Post = Row("INSERT INTO TBLposte (PST_CODE) VALUES ('P1')", {});
    Operator = Row("INSERT INTO TBLcollaborat (COL_CODE, COL_NOM) VALUES ('1001', 'MARTIN')", {});
  }
  int64_t Op(int64_t Of, int64_t Oper, double Planned, double Coefficient = 1) {
    return Row("INSERT INTO TBLligof (OFL_CDL_IDOF, OFL_OPER, OFL_RANG, OFL_QTCOM, OFL_COEF, OFL_PST_ID) VALUES (%d, "
               "%d, %d, %g, %g, %d)",
               {Of, Oper, Oper / 10, Planned, Coefficient, Post});
  }
  int64_t Booking(int64_t Of, int64_t Op, const char* State, double Produced, double Scrapped = 0, int64_t Type = 0,
                  int64_t Art = 0) {
    return Row("INSERT INTO TBLresat (ZAT_ETAT, ZAT_CDL_IDOF, ZAT_OFL_ID, ZAT_PST_ID, ZAT_COL_ID, ZAT_SCM_ID, "
               "ZAT_ART_ID, ZAT_TPPASS, ZAT_QPRO, ZAT_QREB, ZAT_DATHDEB, ZAT_DATHFIN, ZAT_SITMS) VALUES (%s, %d, %d, %d, "
               "%d, %d, %d, 1, %g, %g, '04/03/2026 08:00:00', '04/03/2026 09:00:00', 1)",
               {State, Of, Op, Post, Operator, Type ? Type : Scm("ATE_FAB"), Art, Produced, Scrapped});
  }
  // The receipts among the lists validated (a launch consumes its components too).
  static std::vector<std::string> Receipts(const TListRecorder& R) {
    std::vector<std::string> out;
    for (const std::string& l : R.Lists)
      if (l.rfind("SOF_REC", 0) == 0) out.push_back(l);
    return out;
  }
  int64_t Post = 0, Operator = 0;
};

TEST_F(BookingTransfer, WithLaunchAndReceiptOffOnlyEntriesAreMadeAndCoProductsRaiseTheirLine) {
  const int64_t of = Of(Article("PF"), {.Ordered = 10, .State = states::T});
  OfChild(of, "SOF_LCT", 10);
  const int64_t op10 = Op(of, 10, 10), op20 = Op(of, 20, 10);
  Booking(of, op10, "F", 4);
  Booking(of, op20, "F", 3);
  const int64_t running = Row("INSERT INTO TBLresat (ZAT_ETAT, ZAT_OFL_ID, ZAT_SCM_ID, ZAT_DATHDEB) VALUES ('D', %d, %d, "
                              "'04/03/2026 10:00:00')",
                              {op10, Scm("ATE_FAB")});
  const int64_t noEnd = Row("INSERT INTO TBLresat (ZAT_ETAT, ZAT_OFL_ID, ZAT_SCM_ID, ZAT_DATHDEB) VALUES ('F', %d, %d, "
                            "'04/03/2026 10:00:00')",
                            {op10, Scm("ATE_FAB")});
  const int64_t cp = Article("CP");
  Booking(of, 0, "F", 2, 0, Scm("SOF_TET"), cp);
  std::vector<std::string> stages;
  TransferBookings("", [&](const std::string& S) { stages.push_back(S); });
  EXPECT_EQ(stages, (std::vector<std::string>{"Maj statut des lignes", "Répartition des séquences", "Transfert des lignes"}));
  EXPECT_EQ(Sel("SELECT OFA_OFL_ID, OFA_QTCOM+0 FROM TBLsaisieof ORDER BY OFA_ID"),
            (tavtest::Rows{{std::to_string(op10), "4"}, {std::to_string(op20), "3"}}));
  // Left: the running booking and the refused one.
  EXPECT_EQ(Sel("SELECT ZAT_ID, ZAT_ETAT FROM TBLresat ORDER BY ZAT_ID"),
            (tavtest::Rows{{std::to_string(running), "D"}, {std::to_string(noEnd), "A"}}));
  // The co-product line made, the terminated OF received; a second declaration raises the same line.
  auto cpLines = [&] { return Cells("SELECT CDL_QTCOM+0 FROM TBLligcomde WHERE CDL_CDL_IDOF=%d AND CDL_ART_ID=%d", {of, cp}); };
  EXPECT_EQ(cpLines(), std::vector<std::string>{"2"});
  EXPECT_EQ(Cells("SELECT CDL_ETATOF FROM TBLligcomde WHERE CDL_ID=%d", {of}), std::vector<std::string>{"4"});
  // While the link is on, the declaration is handed to the partner product.
  std::vector<std::string> exported;
  const TOFLineExports saved = OFLineExports();
  const bool link = MvLinkActive;
  MvLinkActive = true;
  OFLineExports().Production = [&](const std::string& Reference, const std::string& Article, const std::string&,
                                   double Quantity, double) {
    exported.push_back(Reference + " " + Article + " " + Short(std::to_string(Quantity)));
  };
  Booking(of, 0, "F", 3, 0, Scm("SOF_TET"), cp);
  TransferBookings("");
  MvLinkActive = link;
  OFLineExports() = saved;
  EXPECT_EQ(cpLines(), std::vector<std::string>{"5"});
  EXPECT_EQ(exported, std::vector<std::string>{Cell("SELECT CDL_CODE FROM TBLligcomde WHERE CDL_ID=%d", {of}) + " CP 3"});
  EXPECT_FALSE(DeclareCoProductQty(987654, cp, 1));
}

TEST_F(BookingTransfer, ASequenceGoesOnlyWithOneOfItsFinishedBookingsSelected) {
  const int64_t of = Of(Article("PF"), {.Ordered = 10, .State = states::L});
  OfChild(of, "SOF_LCT", 10);
  const int64_t op10 = Op(of, 10, 10);
  const int64_t finished = Booking(of, op10, "F", 1);
  const int64_t terminated = Booking(of, op10, "T", 0);
  const int64_t other = Booking(of, op10, "F", 1);
  Sql("UPDATE TBLresat SET ZAT_SEQU=9 WHERE ZAT_ID IN (%d, %d)", {finished, terminated});
  auto left = [&] { return Sel("SELECT ZAT_ID FROM TBLresat ORDER BY ZAT_ID"); };
  const std::string f = std::to_string(finished), t = std::to_string(terminated), o = std::to_string(other);
  // The terminated row alone: its sequence has no finished booking selected.
  TransferBookings(Format("ZAT_ID=%d", {terminated}));
  EXPECT_EQ(left(), (tavtest::Rows{{f}, {t}, {o}}));
  // Both of the sequence selected: both go, the other booking stays.
  TransferBookings(Format("ZAT_ID IN (%d, %d)", {finished, terminated}));
  EXPECT_EQ(left(), (tavtest::Rows{{o}}));
  EXPECT_EQ(Cells("SELECT COUNT(*) FROM TBLsaisieof", {}), std::vector<std::string>{"2"});
  // An empty filter covers all finished bookings.
  TransferBookings("");
  EXPECT_EQ(left(), tavtest::Rows{});
}

TEST_F(BookingTransfer, ARefusedLaunchKeepsTheFirstOperationsBookingsWithItsReason) {
  Param("OFA_LCTOF", "Q");
  const int64_t of = Of(Article("PF"), {.Ordered = 100, .State = states::L});
  OfChild(of, "SOF_LCT", 30);
  const int64_t op10 = Op(of, 10, 100), op20 = Op(of, 20, 100);
  // 80 asked on the first operation (the scrap is not launched) against 70 left to launch.
  const int64_t first = Booking(of, op10, "F", 80, 5);
  Booking(of, op20, "F", 2);
  TransferBookings("");
  EXPECT_EQ(Sel("SELECT ZAT_ID, ZAT_ETAT, ZAT_MERR FROM TBLresat ORDER BY ZAT_ID"),
            (tavtest::Rows{{std::to_string(first), "A", "La quantité est supérieure au reste à lancer (70)"}}));
  EXPECT_EQ(Sel("SELECT OFA_OFL_ID FROM TBLsaisieof"), (tavtest::Rows{{std::to_string(op20)}}));
}

TEST_F(BookingTransfer, ASingleOperationOFIsLaunchedThenReceivedAndTheLastOperationsCoefficientDivides) {
  Param("OFA_LCTOF", "Q");
  Param("OFA_RCPOF", "O");
  TListRecorder recorder;
  const int64_t single = Of(Article("PF"), {.Ordered = 10, .State = states::D});
  const int64_t only = Op(single, 10, 10);
  Booking(single, only, "F", 6, 1);
  TransferBookings("");
  // Launched for the good quantity (the scrap is not launched), then received.
  EXPECT_EQ(Lines(Format("SELECT CDL_QTCOM FROM TBLligcomde WHERE CDL_CDL_IDPAR=%d AND CDL_SCM_ID=%d",
                         {single, Scm("SOF_LCT")})),
            std::vector<std::string>{"6"});
  EXPECT_EQ(Receipts(recorder), std::vector<std::string>{"SOF_REC 6/1"});
  EXPECT_EQ(Sel("SELECT COUNT(*) FROM TBLresat"), (tavtest::Rows{{"0"}}));

  // Two operations, the last at 4 pieces per OF piece: 8 booked receive 2.
  Param("OFA_LCTOF", "N");
  recorder.Lists.clear();
  const int64_t two = Of(Article("PF2"), {.Ordered = 10, .State = states::L});
  OfChild(two, "SOF_LCT", 10);
  Op(two, 10, 10);
  const int64_t last = Op(two, 20, 40, 4);
  Booking(two, last, "F", 8);
  TransferBookings("");
  EXPECT_EQ(Receipts(recorder), std::vector<std::string>{"SOF_REC 2/0"});
}

TEST_F(BookingTransfer, AReceiptNotMadeIsToldWithItsOFAndTheEntriesStay) {
  Param("OFA_LCTOF", "N");
  Param("OFA_RCPOF", "O");
  const int64_t of = Of(Article("PF"), {.Ordered = 10, .State = states::L});
  OfChild(of, "SOF_LCT", 10);
  const int64_t only = Op(of, 10, 10);
  Booking(of, only, "F", 6);
  // A serial-tracked OF is never received automatically.
  Sql("UPDATE TBLligcomde SET CDL_TRACAB=%d WHERE CDL_ID=%d", {ENUmettracab()->GetIntVal("SERIE"), of});
  EXPECT_EQ(TransferBookings(""), Cell("SELECT CDL_CODE FROM TBLligcomde WHERE CDL_ID=%d", {of}) +
                                      " : Pas de réception automatique sur les articles gérés par N° de série");
  EXPECT_EQ(Sel("SELECT OFA_QTCOM FROM TBLsaisieof"), (tavtest::Rows{{"6"}}));
  EXPECT_EQ(TransferBookings(""), "");
}

TEST_F(BookingTransfer, AFailureInTheMiddleLeavesTheTransferredGoneAndTheRestForARerun) {
  const int64_t of = Of(Article("PF"), {.Ordered = 100, .State = states::L});
  OfChild(of, "SOF_LCT", 100);
  const int64_t op10 = Op(of, 10, 100);
  std::vector<int64_t> bookings;
  for (double q : {1, 2, 3, 50, 5}) bookings.push_back(Booking(of, op10, "F", q));
  // The fourth entry's insert fails (a subquery of two rows where one value is due).
  Sql("CREATE TRIGGER ofa_fail BEFORE INSERT ON TBLsaisieof FOR EACH ROW SET NEW.OFA_QTCOM=IF(NEW.OFA_QTCOM=50, "
      "(SELECT 1 UNION ALL SELECT 2), NEW.OFA_QTCOM)",
      {});
  EXPECT_ANY_THROW(TransferBookings(""));
  EXPECT_EQ(Lines("SELECT OFA_QTCOM FROM TBLsaisieof ORDER BY OFA_ID"), (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(Sel("SELECT ZAT_ID, ZAT_ETAT FROM TBLresat ORDER BY ZAT_ID"),
            (tavtest::Rows{{std::to_string(bookings[3]), "F"}, {std::to_string(bookings[4]), "F"}}));
  EXPECT_EQ(Lines(Format("SELECT OFL_QTREC FROM TBLligof WHERE OFL_ID=%d", {op10})), std::vector<std::string>{"6"});
  Sql("DROP TRIGGER ofa_fail", {});
  TransferBookings("");
  EXPECT_EQ(Lines("SELECT OFA_QTCOM FROM TBLsaisieof ORDER BY OFA_ID"),
            (std::vector<std::string>{"1", "2", "3", "50", "5"}));
  EXPECT_EQ(Sel("SELECT COUNT(*) FROM TBLresat"), (tavtest::Rows{{"0"}}));
}

TEST_F(BookingTransfer, QuickBookingsGoByOperationNumberAndOnlyWhenFinished) {
  Param("OFA_LCTOF", "Q");
  TListRecorder recorder;
  const int64_t of = Of(Article("PF"), {.Ordered = 20, .State = states::D});
  // Two lines of operation 10 (a split operation), then 20.
  const int64_t a = Op(of, 10, 20), b = Op(of, 10, 20), c = Op(of, 20, 20);
  auto quick = [&](int64_t Operation, const char* State, double Produced) {
    const int64_t id = Booking(of, Operation, State, Produced);
    Sql("UPDATE TBLresat SET ZAT_ORIG='RAP' WHERE ZAT_ID=%d", {id});
    return id;
  };
  quick(a, "F", 4);
  quick(b, "F", 3);
  const int64_t terminated = quick(c, "T", 0);
  const int64_t unsaved = Row("INSERT INTO TBLresat (ZAT_ORIG, ZAT_OFL_ID, ZAT_SCM_ID, ZAT_DATHDEB) VALUES ('RAP', %d, "
                              "%d, '04/03/2026 00:00:00')",
                              {c, Scm("ATE_FAB")});
  const int64_t shopFloor = Booking(of, c, "F", 1);
  TransferQuickBookings("ZAT_ORIG='RAP'");
  // One launch for the whole operation number 10.
  EXPECT_EQ(Lines(Format("SELECT CDL_QTCOM FROM TBLligcomde WHERE CDL_CDL_IDPAR=%d AND CDL_SCM_ID=%d",
                         {of, Scm("SOF_LCT")})),
            std::vector<std::string>{"7"});
  EXPECT_EQ(Lines("SELECT OFA_OFL_ID, OFA_QTCOM FROM TBLsaisieof ORDER BY OFA_ID"),
            (std::vector<std::string>{std::to_string(a) + "|4", std::to_string(b) + "|3"}));
  // Left: the terminated one (no line check, not transferred), the one never
  // saved from the screen (no state) and the shop-floor booking.
  EXPECT_EQ(Sel("SELECT ZAT_ID, COALESCE(ZAT_ETAT,'') FROM TBLresat ORDER BY ZAT_ID"),
            (tavtest::Rows{{std::to_string(terminated), "T"}, {std::to_string(unsaved), ""},
                           {std::to_string(shopFloor), "F"}}));
}

}  // namespace
