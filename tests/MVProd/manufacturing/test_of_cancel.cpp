// Cancelling launches and receipts: the counter-line, the reversal of the
// movements with their stock rows, the quantities and states given back,
// the serial numbers and emptied lots deleted, and a second cancellation
// refused.
#include <gtest/gtest.h>

#include "MVProd/manufacturing/MvOFCancel.h"
#include "MVProd/manufacturing/MvOFModel.h"
#include "ManufacturingTest.h"

namespace {

using namespace mvtest::states;

class OFCancel : public mvtest::ManufacturingTest {
 protected:
  // A movement line of code Movement booked on order line Line for launch
  // Launch of OF Of, under a header of its own.
  int64_t Move(const std::string& Movement, int64_t Line, int64_t Launch, int64_t Of, double Quantity,
               double Rejects = 0) {
    const int64_t mvt =
        Row("INSERT INTO TBLtetmove (MVT_CODE, MVT_SCM_ID, MVT_SOC_ID, MVT_SIT_ID) VALUES ('M', %d, 1, 1)",
            {Scm(Movement)});
    return Row("INSERT INTO TBLligmove (MVL_MVT_ID, MVL_CODE, MVL_SCM_ID, MVL_CDL_ID, MVL_CDL_IDLCT, MVL_CDL_IDOF, "
               "MVL_QTCOM, MVL_QTREB, MVL_HTEUR, MVL_TYPLIG, MVL_SOC_ID, MVL_SIT_ID) VALUES (%d, 'M', %d, %d, %d, "
               "%d, %g, %g, %g, '', 1, 1)",
               {mvt, Scm(Movement), Line, Launch, Of, Quantity, Rejects, Quantity * 2});
  }
  int64_t StockMove(int64_t Mvl, double Quantity, int64_t Lot = 0, int64_t Serial = 0) {
    return Row("INSERT INTO TBLstkmove (MVS_MVL_ID, MVS_QTCOM, MVS_LOT_ID, MVS_LOT_IDSER, MVS_SOC_ID, MVS_SIT_ID) "
               "VALUES (%d, %g, %d, %d, 1, 1)",
               {Mvl, Quantity, Lot, Serial});
  }
  int64_t Lot(int64_t Art, const std::string& Number, int64_t Type = 1) {
    return Row("INSERT INTO TBLlot (LOT_ART_ID, LOT_NUM, LOT_TYPE, LOT_DELETED) VALUES (%d, %s, %d, '')",
               {Art, Number, Type});
  }
  // The movement lines of a launch as "quantity/rejects/amount/typlig", oldest first.
  std::vector<std::string> Moves(const std::string& Where) {
    return Lines("SELECT MVL_QTCOM, MVL_QTREB, MVL_HTEUR, MVL_TYPLIG FROM TBLligmove WHERE " + Where +
                 " ORDER BY MVL_ID");
  }
};

TEST_F(OFCancel, ALaunchCancelledHasItsCounterLineAndItsMovementsReversed) {
  const int64_t comp = Article("C1");
  const int64_t of = Of(Article("PF"), {.Ordered = 100, .State = L});
  const int64_t need = OfChild(of, "SOF_RES", 5, 5, 0, comp);
  const int64_t launch = OfChild(of, "SOF_LCT", 30, 10);
  OfChild(of, "SOF_LCT", 20);
  const int64_t used = Move("SOF_CSTK", need, launch, of, 5);
  StockMove(used, -5);
  EXPECT_EQ(OFRemainingToLaunch(of), 50);
  CancelLaunch(launch);
  EXPECT_EQ(Lines(SqlFormat("SELECT CDL_QTCOM, CDL_QTLIV, CDL_ETAT FROM TBLligcomde WHERE CDL_CDL_IDPAR=%d AND "
                            "CDL_SCM_ID=%d ORDER BY CDL_ID",
                            {of, Scm("SOF_LCT")}, deMySql)
                      .Str()),
            (std::vector<std::string>{"30|10|8", "20|0|2", "-30|-10|2"}));
  EXPECT_EQ(OFRemainingToLaunch(of), 80);
  const int64_t counter =
      IntCell("SELECT MAX(CDL_ID) FROM TBLligcomde WHERE CDL_CDL_IDPAR=%d AND CDL_QTCOM<0", {of});
  // The consumption of 5 is reversed onto the counter-line; its line goes back to FER with 0.
  EXPECT_EQ(Moves(SqlFormat("MVL_CDL_ID=%d", {need}, deMySql).Str()),
            (std::vector<std::string>{"5|0|10|A", "-5|0|-10|A"}));
  EXPECT_EQ(IntCell("SELECT MVL_CDL_IDLCT FROM TBLligmove WHERE MVL_CDL_ID=%d AND MVL_QTCOM<0", {need}), counter);
  EXPECT_EQ(Lines(SqlFormat("SELECT CDL_QTLIV, CDL_ETAT FROM TBLligcomde WHERE CDL_ID=%d", {need}, deMySql).Str()),
            (std::vector<std::string>{"0|2"}));
  EXPECT_EQ(Cell("SELECT SUM(MVS_QTCOM) FROM TBLstkmove", {}), "0");
  EXPECT_EQ(IntCell("SELECT MVT_SCM_ID FROM TBLtetmove WHERE MVT_ID=(SELECT MVL_MVT_ID FROM TBLligmove WHERE "
                    "MVL_QTCOM<0)",
                    {}),
            Scm("SOF_LCT"));

  // Again, or the counter-line itself: refused, nothing written.
  const int rows = Count("TBLligcomde", "1=1"), moves = Count("TBLligmove", "1=1");
  EXPECT_EQ(Refusal([&] { CancelLaunch(launch); }), "Ce lancement a déjà été annulé");
  EXPECT_EQ(Refusal([&] { CancelLaunch(counter); }), "Ce lancement a déjà été annulé");
  EXPECT_EQ(Count("TBLligcomde", "1=1"), rows);
  EXPECT_EQ(Count("TBLligmove", "1=1"), moves);
}

TEST_F(OFCancel, AReceiptCancelledTakesBackItsPostConsumptionSerialsAndEmptiedLots) {
  const int64_t art = Article("PF", {.Tracking = 8}), comp = Article("C1");
  const int64_t of = Of(art, {.Ordered = 10, .Delivered = 10, .State = T, .Tracking = 8});
  const int64_t launch = OfChild(of, "SOF_LCT", 10, 10);
  const int64_t post = OfChild(of, "SOF_RES", 10, 10, 0, comp);
  Sql("UPDATE TBLligcomde SET CDL_CONSO=4 WHERE CDL_ID=%d", {post});  // ROF
  const int64_t consumed = Move("SOF_CSTK", post, launch, of, 10);
  StockMove(consumed, -10);
  const int64_t receipt = Move("SOF_REC", launch, launch, of, 10);
  const int64_t lot = Lot(art, "L1"), kept = Lot(art, "L2"), s1 = Lot(art, "S1", 2), s2 = Lot(art, "S2", 2);
  const int64_t part = Lot(comp, "C-L1");
  StockMove(receipt, 4, lot, s1);
  StockMove(receipt, 6, lot, s2);
  // Another receipt keeps lot L2 above 0.
  StockMove(Move("SOF_REC", launch, launch, of, 0), 3, kept);
  StockMove(receipt, 0, kept);
  for (int64_t parent : {s1, s2, lot, kept})
    Sql("INSERT INTO TBLnomlot (NLT_LOT_IDP, NLT_LOT_IDF) VALUES (%d, %d)", {parent, part});

  CancelReceipt(receipt);
  EXPECT_EQ(Moves(SqlFormat("MVL_ID>=%d AND MVL_SCM_ID=%d", {receipt, Scm("SOF_REC")}, deMySql).Str()),
            (std::vector<std::string>{"10|0|20|A", "0|0|0|", "-10|0|20|A"}))
      << "the amounts of a receipt are copied as they are";
  EXPECT_EQ(Moves(SqlFormat("MVL_CDL_ID=%d", {post}, deMySql).Str()),
            (std::vector<std::string>{"10|0|20|A", "-10|0|-20|A"}));
  EXPECT_EQ(Lines(SqlFormat("SELECT CDL_ID, CDL_QTLIV FROM TBLligcomde WHERE CDL_ID IN (%d, %d, %d) ORDER BY CDL_ID",
                            {of, launch, post}, deMySql)
                      .Str()),
            (std::vector<std::string>{std::to_string(of) + "|0", std::to_string(launch) + "|0",
                                      std::to_string(post) + "|0"}));
  EXPECT_EQ(Lines(SqlFormat("SELECT LOT_NUM, LOT_DELETED FROM TBLlot WHERE LOT_ART_ID=%d ORDER BY LOT_ID", {art},
                            deMySql)
                      .Str()),
            (std::vector<std::string>{"L1|X", "L2|", "S1|X", "S2|X"}));
  EXPECT_EQ(Lines("SELECT NLT_LOT_IDP FROM TBLnomlot ORDER BY NLT_LOT_IDP"),
            (std::vector<std::string>{std::to_string(kept)}));
  // Nothing received any more: launched.
  EXPECT_EQ(IntCell("SELECT CDL_ETATOF FROM TBLligcomde WHERE CDL_ID=%d", {of}), L);

  // A second cancellation, or the reversing line's: refused, nothing written.
  const int moves = Count("TBLligmove", "1=1"), stock = Count("TBLstkmove", "1=1");
  EXPECT_EQ(Refusal([&] { CancelReceipt(receipt); }), "Cette réception a déjà été annulée");
  const int64_t reversing = IntCell("SELECT MAX(MVL_ID) FROM TBLligmove WHERE MVL_SCM_ID=%d", {Scm("SOF_REC")});
  EXPECT_EQ(Refusal([&] { CancelReceipt(reversing); }), "Cette réception a déjà été annulée");
  EXPECT_EQ(Count("TBLligmove", "1=1"), moves);
  EXPECT_EQ(Count("TBLstkmove", "1=1"), stock);
  EXPECT_EQ(Lines(SqlFormat("SELECT CDL_QTLIV FROM TBLligcomde WHERE CDL_ID=%d", {of}, deMySql).Str()),
            (std::vector<std::string>{"0"}));
}

TEST_F(OFCancel, AReceiptOnAnotherLineGivesBackOnlyThatLineAndHeldRejectsFollow) {
  Param("OF_QTREB", "O");
  const int64_t art = Article("PF");
  const int64_t of = Of(art, {.Ordered = 10, .Delivered = 6, .State = R});
  const int64_t launch = OfChild(of, "SOF_LCT", 10, 6, 2);
  Sql("UPDATE TBLligcomde SET CDL_QTTMP=2, CDL_QTREB=2 WHERE CDL_ID IN (%d, %d)", {of, launch});
  const int64_t co = OfChild(of, "SOF_TET", 5, 3, 1);
  const int64_t receipt = Move("SOF_REC", co, launch, of, 3, 1);
  CancelReceipt(receipt);
  EXPECT_EQ(Lines(SqlFormat("SELECT CDL_QTLIV, CDL_QTREB, CDL_QTTMP FROM TBLligcomde WHERE CDL_ID IN (%d, %d, %d) "
                            "ORDER BY CDL_ID",
                            {of, launch, co}, deMySql)
                      .Str()),
            (std::vector<std::string>{"6|2|2", "6|2|2", "0|0|1"}));
  // A line without launch is left alone.
  const int64_t loose = Move("SOF_REC", of, 0, of, 2);
  CancelReceipt(loose);
  EXPECT_EQ(Moves(SqlFormat("MVL_ID=%d", {loose}, deMySql).Str()), (std::vector<std::string>{"2|0|4|"}));
}

}  // namespace
