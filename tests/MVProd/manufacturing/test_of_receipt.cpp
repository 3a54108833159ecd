// Receiving an OF against its launch lines, closing and reopening it, and
// closing one requirement line.
#include <gtest/gtest.h>

#include "MVProd/manufacturing/MvManufacturingServices.h"
#include "MVProd/manufacturing/MvOFReceipt.h"
#include "ManufacturingTest.h"

namespace {

using namespace mvtest::states;

class OFReceipt : public mvtest::ManufacturingTest {
 protected:
  // A launch of Ordered with Received already received and Held rejects held.
  int64_t Launch(int64_t Of, double Ordered, double Received = 0, double Held = 0) {
    const int64_t l = OfChild(Of, "SOF_LCT", Ordered, Received);
    Sql("UPDATE TBLligcomde SET CDL_QTTMP=%g WHERE CDL_ID=%d", {Held, l});
    return l;
  }
  std::string Receive(int64_t Of, int64_t LaunchLine, double Quantity, double Rejects) {
    std::string result;
    ReceiveOFFromEntry(Of, LaunchLine, result, Quantity, Rejects);
    return result;
  }
  mvtest::TListRecorder Recorder;
};

TEST_F(OFReceipt, AnEntryReceivesOnItsLaunchAfterTheConsumptionOfTheHeldRejects) {
  const int64_t art = Article("PF");
  const int64_t serial = Of(art, {.Ordered = 30, .State = L, .Tracking = 8});
  Launch(serial, 30);
  EXPECT_EQ(Receive(serial, 0, 5, 0),
            "RET=OK~MESS=Pas de réception automatique sur les articles gérés par N° de série");
  EXPECT_TRUE(Recorder.Lists.empty());

  const int64_t closed = Of(art, {.Ordered = 30, .State = S});
  Launch(closed, 30);
  EXPECT_EQ(Receive(closed, 0, 5, 0), "RET=NO~MESS=OF soldé");
  EXPECT_TRUE(Recorder.Lists.empty());

  const int64_t of = Of(art, {.Ordered = 30, .State = L});
  const int64_t held = Launch(of, 30, 10, 2);
  EXPECT_EQ(Receive(of, held, 8, 1), "RET=OK");
  EXPECT_EQ(Recorder.Lists, (std::vector<std::string>{"SOF_CSTK 9/2", "SOF_CSTK- 9/2", "SOF_REC 8/1"}));
  EXPECT_EQ(Recorder.Lines, (std::vector<int64_t>{held, held, held}));

  // Under T the entry's quantity gives way to what remains: 20 of 30.
  Recorder.Lists.clear();
  Param("OFA_RCPOF", "T");
  const int64_t of2 = Of(art, {.Ordered = 30, .State = L});
  const int64_t launch2 = Launch(of2, 30, 10);
  EXPECT_EQ(Receive(of2, launch2, 3, 0), "RET=OK");
  EXPECT_EQ(Recorder.Lists, (std::vector<std::string>{"SOF_CSTK 20/0", "SOF_CSTK- 20/0", "SOF_REC 20/0"}));
  // Nothing left to receive: nothing asked.
  Recorder.Lists.clear();
  const int64_t done = Of(art, {.Ordered = 30, .State = L});
  Launch(done, 30, 30);
  EXPECT_EQ(Receive(done, 0, 3, 0), "RET=OK");
  EXPECT_TRUE(Recorder.Lists.empty());
}

TEST_F(OFReceipt, WithoutALaunchTheOpenLaunchesAreFilledInOrderTheRejectsWithTheFirst) {
  const int64_t of = Of(Article("PF"), {.Ordered = 60, .State = L});
  const int64_t first = Launch(of, 10, 4);
  const int64_t cancelled = Launch(of, 20);
  Sql("UPDATE TBLligcomde SET CDL_ETAT=%d WHERE CDL_ID=%d", {SOL, cancelled});
  const int64_t second = Launch(of, 30);
  EXPECT_EQ(Receive(of, 0, 10, 1), "RET=OK");
  EXPECT_EQ(Recorder.Lists, (std::vector<std::string>{"SOF_CSTK 5/0", "SOF_CSTK- 5/0", "SOF_REC 6/1",
                                                      "SOF_CSTK 4/0", "SOF_CSTK- 4/0", "SOF_REC 4/0"}));
  EXPECT_EQ(Recorder.Lines, (std::vector<int64_t>{first, first, first, second, second, second}));
}

TEST_F(OFReceipt, ClosingSaysWhichSubcontractedOperationsNothingCameBackFrom) {
  const int64_t of = Of(Article("PF"), {.Ordered = 10, .State = T});
  auto op = [&](int Oper, const char* Label, int Type, double Received) {
    return Row("INSERT INTO TBLligof (OFL_CDL_IDOF, OFL_OPER, OFL_DESI, OFL_TYPE, OFL_QTCOM, OFL_QTREC) VALUES (%d, "
               "%d, %s, %d, 10, %g)",
               {of, Oper, Label, Type, Received});
  };
  op(10, "Tournage", 1, 0);
  op(20, "Nitruration", 2, 0);
  const int64_t shipped = op(30, "Zingage", 2, 0);
  op(40, "Peinture", 2, 10);
  Sql("INSERT INTO TBLligcomde (CDL_SCM_ID, CDL_OFL_ID, CDL_QTCOM) VALUES (%d, %d, 10)", {Scm("STE_CDE"), shipped});
  // The internal operation and the one returned say nothing; the others
  // are named, and the question waits for the answer.
  AnswerNo();
  SoldeOF(of, false);
  EXPECT_EQ(Questions, (std::vector<std::string>{
                           "L'opération de sous-traitance 20 «Nitruration» n'a été ni envoyée ni réceptionnée.\n"
                           "L'opération de sous-traitance 30 «Zingage» a été envoyée mais pas réceptionnée.\n"
                           "Confirmez-vous le solde de cet OF?"}));
  EXPECT_EQ(IntCell("SELECT CDL_ETATOF FROM TBLligcomde WHERE CDL_ID=%d", {of}), T);
  // A closing without a question (at the last receipt) leaves it to the user.
  SoldeOF(of, true);
  EXPECT_EQ(IntCell("SELECT CDL_ETATOF FROM TBLligcomde WHERE CDL_ID=%d", {of}), T);
  AnswerYes();
  SoldeOF(of, false);
  EXPECT_EQ(IntCell("SELECT CDL_ETATOF FROM TBLligcomde WHERE CDL_ID=%d", {of}), S);
}

TEST_F(OFReceipt, FromTheScreenTheLaunchIsTheOnlyOneOrTheOneChosen) {
  const int64_t art = Article("PF");
  const int64_t none = Of(art, {.State = L});
  EXPECT_EQ(Refusal([&] { ReceiveOFFromScreen(none, 0); }), "Lancement non trouvé");
  int selections = 0;
  int64_t chosen = 0;
  auto saved = OFLaunchSelection();
  OFLaunchSelection() = [&](int64_t) {
    ++selections;
    return chosen;
  };
  const int64_t one = Of(art, {.State = L});
  const int64_t only = Launch(one, 10);
  ReceiveOFFromScreen(one, 0);
  EXPECT_EQ(selections, 0);
  EXPECT_EQ(Recorder.Lists, (std::vector<std::string>{"SOF_REC 0/0"}));
  EXPECT_EQ(Recorder.Lines, (std::vector<int64_t>{only}));
  const int64_t two = Of(art, {.State = L});
  Launch(two, 4);
  const int64_t picked = Launch(two, 6);
  EXPECT_EQ(Refusal([&] { ReceiveOFFromScreen(two, 0); }),
            "Vous devez sélectionner une ligne de lancement, réception interdite");
  chosen = picked;
  ReceiveOFFromScreen(two, 0);
  EXPECT_EQ(selections, 2);
  EXPECT_EQ(Recorder.Lines.back(), picked);
  OFLaunchSelection() = saved;
}

TEST_F(OFReceipt, ClosingRefusesPendingBookingsAndKeepsLinesConsumedBeyondTheirNeed) {
  const int64_t art = Article("PF");
  const int64_t booked = Of(art, {.State = T});
  Sql("INSERT INTO TBLresat (ZAT_CDL_IDOF) VALUES (%d)", {booked});
  EXPECT_EQ(Refusal([&] { SoldeOF(booked, false); }),
            "Solde de l'OF impossible car il reste des pointages non transférés sur cet OF");
  SoldeOF(booked, true);
  EXPECT_EQ(IntCell("SELECT CDL_ETATOF FROM TBLligcomde WHERE CDL_ID=%d", {booked}), T);

  const int64_t of = Of(art, {.State = T});
  const int64_t beyond = OfChild(of, "SOF_RES", 10, 12), under = OfChild(of, "SOF_RES", 10, 4),
                tool = OfChild(of, "SOF_OUT", 1), co = OfChild(of, "SOF_TET", 5),
                launch = OfChild(of, "SOF_LCT", 10);
  Sql("UPDATE TBLligcomde SET CDL_TYPAPPRO=1024 WHERE CDL_ID=%d", {co});
  AnswerNo();
  SoldeOF(of, false);
  EXPECT_EQ(IntCell("SELECT CDL_ETATOF FROM TBLligcomde WHERE CDL_ID=%d", {of}), T) << "answered Non";
  AnswerYes();
  SoldeOF(of, false);
  // The OF, its requirements (12 of 10 consumed keeps its state), tool and
  // co-product are closed; a launch is not.
  EXPECT_EQ(IntCell("SELECT CDL_ETATOF FROM TBLligcomde WHERE CDL_ID=%d", {of}), S);
  EXPECT_EQ(Lines(SqlFormat("SELECT CDL_ETAT FROM TBLligcomde WHERE CDL_ID IN (%d, %d, %d, %d, %d, %d) ORDER BY "
                            "CDL_ID",
                            {of, beyond, under, tool, co, launch}, deMySql)
                      .Str()),
            (std::vector<std::string>{"8", "2", "8", "8", "8", "2"}));
  EXPECT_EQ(Refusal([&] { SoldeOF(of, true); }), "");
  AnswerYes();
  EXPECT_EQ(Refusal([&] { SoldeOF(of, false); }), "Cet OF est déjà soldé");

  // Reopening gives T and leaves every line closed.
  AnswerYes();
  UnsoldeOF(of, false);
  EXPECT_EQ(Lines(SqlFormat("SELECT CDL_ETAT, CDL_ETATOF FROM TBLligcomde WHERE CDL_ID=%d", {of}, deMySql).Str()),
            (std::vector<std::string>{"8|8"}));
  EXPECT_EQ(IntCell("SELECT CDL_ETAT FROM TBLligcomde WHERE CDL_ID=%d", {under}), SOL);
  AnswerYes();
  EXPECT_EQ(Refusal([&] { UnsoldeOF(of, false); }), "Cet OF n'est pas soldé");
}

TEST_F(OFReceipt, ARequirementLineClosedReleasesWhatRemainsOfItsReservation) {
  std::vector<std::string> exports;
  TMvServiceDouble<std::string(const std::string&, const std::string&, const std::string&, double, double)> reservation{
      ManufacturingServices().MvExportReservation,
      [&](const std::string& Ref, const std::string& Comp, const std::string&, double Qty, double) {
        exports.push_back(Ref + "|" + Comp + "|" + Short(std::to_string(Qty)));
        return std::string("RET=OK");
      }};
  const int64_t comp = Article("C1");
  const int64_t of = Of(Article("PF"));
  const int64_t full = OfChild(of, "SOF_RES", 10, 10, 0, comp), part = OfChild(of, "SOF_RES", 10, 4, 0, comp);
  SoldeRequirementLine(full, true);
  SoldeRequirementLine(part, true);
  SoldeRequirementLine(part, true);
  EXPECT_EQ(exports, (std::vector<std::string>{Cell("SELECT CDL_CODE FROM TBLligcomde WHERE CDL_ID=%d", {part}) +
                                               "|C1|-6"}));
  EXPECT_EQ(IntCell("SELECT COUNT(*) FROM TBLligcomde WHERE CDL_ID IN (%d, %d) AND CDL_ETAT=8", {full, part}), 2);
}

}  // namespace
