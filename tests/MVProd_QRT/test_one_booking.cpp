// Bookings over HTTP on the fixture database, terminals logged in as on
// the shop floor: one operator's "Début OF" prepared on two terminals and
// validated on both at the same moment gives one running booking and the
// page's message on the other, and so does one badge arriving or leaving
// on two terminals, an end, a receipt, a transfer, a reel mounted or
// produced and a co-product, at once or one after the other, and a
// quantity correction of a booking that the other terminal ended; a booking whose rows another connection holds fails after the
// lock wait of the ini file and tells the operator to try again; numbers
// that are not quantities, rejects or durations are refused with nothing
// stored, and "1,5" is 1.5.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "MVProd_QRT/engine/uFunc.h"
#include "Terminals.h"

using namespace qrt;
using webtest::TBrowser;

namespace {

class WebOneBooking : public webtest::TerminalsTest {
 protected:
  // The terminal's "Début OF" of B100 on OF1.10, up to the offered validation.
  static void PrepareStart(TBrowser& B) {
    Do(B, "btnDebOF.click");
    Submit(B, "edtMatr", "B100");
    Submit(B, "EdtNumOF", "OF1.10");
    ASSERT_NE(B.Html().find("btnValid"), std::string::npos) << B.Html();
  }
};

}  // namespace

TEST_F(WebOneBooking, TwoTerminalsValidatingOneStartBookItOnce) {
  Serve("SAISIE PRESENCE=NON\n");
  constexpr int kRounds = 10;
  for (int Round = 1; Round <= kRounds; ++Round) {
    auto A = Terminal(0), B = Terminal(1);
    PrepareStart(*A);
    PrepareStart(*B);
    AtOnce(*A, *B, "btnValid.click");
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TBLresat WHERE ZAT_COL_ID = 1 AND ZAT_ETAT = 'D' AND ZAT_OFL_ID = 1000"),
              "1")
        << Round;
    // One page took the booking and clears itself, the other tells why it did not.
    const std::string Refus = "Vous avez déjà commencé cette opération";
    EXPECT_NE(Shows(*A, Refus), Shows(*B, Refus)) << Round;
    // The refused terminal still offers its validation, and may abandon.
    TBrowser& Refused = Shows(*A, Refus) ? *A : *B;
    EXPECT_TRUE(Shows(Refused, "BtnAbdn")) << Round;
    Exec("DELETE FROM TBLresat");
  }
}

TEST_F(WebOneBooking, OneBadgeArrivingOnTwoTerminalsArrivesOnce) {
  Serve("");
  constexpr int kRounds = 10;
  for (int Round = 1; Round <= kRounds; ++Round) {
    auto A = Terminal(0), B = Terminal(1);
    for (TBrowser* T : {A.get(), B.get()}) {
      Do(*T, "BtnPresence.click");
      Do(*T, "RbArriv.click");
    }
    AtOnce(*A, *B, "edtMatr.submit", {{"edtMatr", "B100"}});
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TBLresat WHERE ZAT_COL_ID = 1 AND ZAT_SCM_ID = 161"), "1") << Round;
    const std::string Since = "Vous êtes présent depuis " + Value("SELECT ZAT_DATHDEB FROM TBLresat");
    EXPECT_NE(Shows(*A, Since), Shows(*B, Since)) << Round;
    EXPECT_NE(Shows(*A, "ARRIVE  "), Shows(*B, "ARRIVE  ")) << Round;
    // The departure too: one terminal books it, the other reads why not.
    Do(*A, "TimeClose.timer");
    Do(*B, "TimeClose.timer");
    for (TBrowser* T : {A.get(), B.get()}) Do(*T, "RbDepart.click");
    AtOnce(*A, *B, "edtMatr.submit", {{"edtMatr", "B100"}});
    EXPECT_EQ(Value("SELECT GROUP_CONCAT(ZAT_ETAT) FROM TBLresat WHERE ZAT_COL_ID = 1 AND ZAT_SCM_ID = 161"), "F")
        << Round;
    EXPECT_NE(Shows(*A, "DEPART  "), Shows(*B, "DEPART  ")) << Round;
    Exec("DELETE FROM TBLresat");
  }
}

TEST_F(WebOneBooking, AnActPreparedOnTwoTerminalsBooksOnceAndTheSecondReadsWhy) {
  MakeStock();
  Exec("INSERT INTO TBLligcomde (CDL_ID, CDL_CODE, CDL_SCM_ID, CDL_ART_ID, CDL_ETAT, CDL_QTCOM, CDL_NUMLOT) "
       "VALUES (120, 'OF1', 30, 12, 2, 18, 'L9')");
  Exec("INSERT INTO TBLarticle (ART_ID, ART_CODE, ART_DESI1, ART_TYPE) VALUES (13, 'CP1', 'Chute', 0)");
  Serve("SAISIE PRESENCE=NON\nRECEPTION=OUI\nSAISIE TRANSFERT=OUI\nSAISIE MONTAGE BOBINE=OUI\n"
        "SAISIE COPRODUITS=OUI\n");
  struct TActe {
    const char* Name;
    bool Started;  // on B100's running start of OF1.10
    // The terminal's entries up to the offered validation; N is 1 or 2.
    std::function<void(TBrowser&, int N)> Prepare;
    const char* Booked;  // what the act books, as the database holds it once,
    std::string Once;    // "{N}" standing for 2 + N of the terminal that booked it
    const char* Refusal;
  } Acts[] = {
      {"fin d'OF", true,
       [](TBrowser& B, int N) {
         Do(B, "btnFinOF.click");
         Submit(B, "edtMatr", "B100");
         Submit(B, "EdtNumOF", "OF1.10");
         Submit(B, "EdtQPro", std::to_string(2 + N));
         Submit(B, "EdtQReb", "0");
       },
       "SELECT GROUP_CONCAT(CONCAT(ZAT_ETAT, ZAT_QPRO)) FROM TBLresat", "F{N}", "Pas de début trouvé"},
      {"réception", true,
       [](TBrowser& B, int) {
         Do(B, "btnRecOF.click");
         Submit(B, "edtMatr", "B100");
         Submit(B, "EdtNumOF", "OF1");
         Submit(B, "EdtQPro", "10");
         Submit(B, "EdtQReb", "0");
       },
       "SELECT COUNT(*) FROM TBLtask WHERE TSK_ACTION = 'OFR'", "1",
       "Une réception de l'OF OF1 vient d'être enregistrée sur un autre poste"},
      {"transfert", false,
       [](TBrowser& B, int) {
         Do(B, "BtnTransfert.click");
         Submit(B, "edtMatr", "B100");
         Submit(B, "EdtLot", "L1");
         Submit(B, "EdtLori", "A-01");
         Submit(B, "EdtLDest", "B-02");
       },
       "SELECT COUNT(*) FROM MVAUTOMATE", "2", "Ce lot vient d'être transféré depuis A-01 sur un autre poste"},
      {"montage bobine", false,
       [](TBrowser& B, int) {
         Do(B, "BtnMontageBobine.click");
         Submit(B, "edtMatr", "B100");
         Submit(B, "EdtNumOF", "OF1.10");
         Submit(B, "EdtlotMat", "L9");
         Submit(B, "EdtNumBob", "BM77");
         Submit(B, "EdtLori", "ATTRECEPTION");
         Submit(B, "EdtQte", "25");
       },
       "SELECT COUNT(*) FROM TBLtask WHERE TSK_ACTION = 'OFIB'", "1",
       "La bobine L9 vient d'être montée sur l'OF OF1 sur un autre poste"},
      {"production bobine", false,
       [](TBrowser& B, int) {
         Do(B, "btnReception.click");
         Submit(B, "edtMatr", "B100");
         Submit(B, "EdtNumOF", "OF1.10");
         Submit(B, "EdtQte", "10");
         Submit(B, "EdtQPro", "7");
       },
       "SELECT COUNT(*) FROM TBLtask", "2",
       "Une production de bobine de l'OF OF1 vient d'être enregistrée sur un autre poste"},
      {"co-produit", false,
       [](TBrowser& B, int) {
         Do(B, "btnCoProd.click");
         Submit(B, "edtMatr", "B100");
         Submit(B, "EdtNumOF", "OF1.10");
         Submit(B, "EdtCart", "CP1");
         Submit(B, "EdtQPro", "2");
       },
       "SELECT COUNT(*) FROM TBLresat WHERE ZAT_SCM_ID = 29", "1",
       "Le co-produit CP1 de l'OF OF1 vient d'être saisi sur un autre poste"},
  };
  for (const TActe& Act : Acts)
    for (bool Together : {true, false}) {
      const std::string Case = std::string(Act.Name) + (Together ? ", ensemble" : ", l'un après l'autre");
      Exec("DELETE FROM TBLresat");
      Exec("DELETE FROM TBLtask");
      Exec("DELETE FROM MVAUTOMATE");
      auto A = Terminal(0), B = Terminal(1);
      if (Act.Started) Start(*A);
      Act.Prepare(*A, 1);
      Act.Prepare(*B, 2);
      ASSERT_TRUE(Offers(*A) && Offers(*B)) << Case << "\n" << A->Html() << B->Html();
      if (Together) {
        AtOnce(*A, *B, "btnValid.click");
      } else {
        Do(*A, "btnValid.click");
        Do(*B, "btnValid.click");
      }
      EXPECT_NE(Shows(*A, Act.Refusal), Shows(*B, Act.Refusal)) << Case;
      std::string Once = Act.Once;
      if (size_t N = Once.find("{N}"); N != std::string::npos)
        Once.replace(N, 3, std::to_string(Shows(*A, Act.Refusal) ? 4 : 3));
      EXPECT_EQ(Value(Act.Booked), Once) << Case;
      if (!Together) {
        EXPECT_TRUE(Shows(*B, Act.Refusal)) << Case << "\n" << B->Html();
      }
    }
  // Once the other terminal's act is read, the same act is a new one: a
  // second receipt of OF1, keyed after the first, is queued.
  auto A = Terminal(0);
  Start(*A);
  for (int Round = 1; Round <= 2; ++Round) {
    Acts[1].Prepare(*A, Round);
    Do(*A, "btnValid.click");
    Do(*A, "TimeClose.timer");
  }
  EXPECT_EQ(Value("SELECT COUNT(*) FROM TBLtask WHERE TSK_ACTION = 'OFR'"), "2");
}

TEST_F(WebOneBooking, AQuantityCorrectionOfABookingThatAnotherTerminalEndedIsRefused) {
  Serve("SAISIE PRESENCE=NON\n");
  auto A = Terminal(0), B = Terminal(1);
  // OF1.10 and OF1.20 started together, one sequence.
  PrepareStart(*A);
  Do(*A, "BtnSuivant.click");
  Submit(*A, "EdtNumOF", "OF1.20");
  Do(*A, "btnValid.click");
  Do(*A, "TimeClose.timer");
  ASSERT_EQ(Rows("1 = 1"), "125/1000/D/0/0 125/1001/D/0/0");
  // Both terminals list the sequence's bookings; A corrects one while B ends them all.
  for (TBrowser* T : {A.get(), B.get()}) {
    Do(*T, "btnFinOF.click");
    Submit(*T, "edtMatr", "B100");
    Submit(*T, "EdtNumOF", "OF1.10");
    ASSERT_TRUE(Shows(*T, "id=\"lbLstCde\"")) << T->Html();
  }
  Do(*A, "lbLstCde.dblclick", {{"lbLstCde", "0"}});
  Submit(*A, "EdtQPro", "3");
  Do(*B, "btnValid.click");
  ASSERT_EQ(Rows("1 = 1"), "125/1000/F/0/0 125/1001/F/0/0");
  Submit(*A, "EdtQReb", "0");
  EXPECT_TRUE(Shows(*A, "alerts:[\"Pas de début trouvé\"]")) << A->Html();
  EXPECT_EQ(Rows("1 = 1"), "125/1000/F/0/0 125/1001/F/0/0");
}

TEST_F(WebOneBooking, ABookingWhoseRowsAreHeldElsewhereFailsAfterTheLockWait) {
  Serve("SAISIE PRESENCE=NON\n", "ATTENTE VERROU=1\n");
  auto A = Terminal(0);
  PrepareStart(*A);
  // The desktop client, say, holds the operator's row in a long transaction.
  auto Holder = Connect();
  Holder->Begin();
  Holder->Run("UPDATE TBLcollaborat SET COL_NOM = COL_NOM WHERE COL_ID = 1");
  auto Start = std::chrono::steady_clock::now();
  Do(*A, "btnValid.click");
  double Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
  Holder->Rollback();
  EXPECT_TRUE(Shows(*A, "Recommencez la validation")) << A->Html();
  // One wait of 1 s, not four of the server's 50 s.
  EXPECT_LT(Seconds, 30);
  EXPECT_EQ(Value("SELECT COUNT(*) FROM TBLresat"), "0");
  // Once the row is free the same validation goes through.
  Do(*A, "btnValid.click");
  EXPECT_EQ(Value("SELECT COUNT(*) FROM TBLresat WHERE ZAT_ETAT = 'D'"), "1");
}

TEST_F(WebOneBooking, NumbersThatAreNoQuantitiesAreRefusedWithNothingStored) {
  Serve("SAISIE PRESENCE=NON\n");
  auto A = Terminal(0);
  Start(*A);
  Do(*A, "btnFinOF.click");
  Submit(*A, "edtMatr", "B100");
  Submit(*A, "EdtNumOF", "OF1.10");
  ASSERT_NE(A->Html().find("EdtQPro"), std::string::npos);
  for (const char* Bad : {"-5", "1e308", "99999999999999999999", "5abc", "NaN", "1.5.5", "0x10", "inf", "1,5,5",
                          "10^12", "1e3", "1E5"}) {
    Submit(*A, "EdtQPro", Bad);
    EXPECT_TRUE(Shows(*A, "frame:\"VALEUR INCORRECTE\"")) << Bad << "\n" << A->Html();
    EXPECT_FALSE(Offers(*A)) << Bad;
    // The rejects cannot stand for the refused quantity (the OF's whole
    // quantity would be booked), nor can a click.
    Submit(*A, "EdtQReb", "0");
    EXPECT_FALSE(Offers(*A)) << Bad;
    Do(*A, "btnValid.click");
    EXPECT_EQ(Rows("ZAT_COL_ID = 1"), "125/1000/D/0/0") << Bad;
  }
  Submit(*A, "EdtQPro", "5");
  EXPECT_FALSE(Offers(*A));  // not before the rejects are read
  for (const char* Bad : {"-3", "7", "abc", "5abc"}) {
    Submit(*A, "EdtQReb", Bad);
    EXPECT_TRUE(Shows(*A, "frame:\"VALEUR INCORRECTE")) << Bad;
    EXPECT_FALSE(Offers(*A)) << Bad;
    Do(*A, "btnValid.click");
    EXPECT_EQ(Rows("ZAT_COL_ID = 1"), "125/1000/D/0/0") << Bad;
  }
  // A quantity changed after its rejects asks for the rejects again, which
  // no longer fit; so does one changed in the field and sent with the click.
  Submit(*A, "EdtQReb", "3");
  ASSERT_TRUE(Offers(*A));
  Submit(*A, "EdtQPro", "2");
  EXPECT_FALSE(Offers(*A));
  Submit(*A, "EdtQReb", "3");
  EXPECT_TRUE(Shows(*A, "les rebuts dépassent la quantité produite")) << A->Html();
  Submit(*A, "EdtQReb", "1");
  ASSERT_TRUE(Offers(*A));
  Do(*A, "btnValid.click", {{"EdtQPro", "0,5"}});
  EXPECT_FALSE(Offers(*A));
  EXPECT_EQ(Rows("ZAT_COL_ID = 1"), "125/1000/D/0/0");
  // A comma is the decimal separator as well as a point.
  Submit(*A, "EdtQPro", "1,5");
  Submit(*A, "EdtQReb", "0,5");
  Do(*A, "btnValid.click");
  EXPECT_EQ(Rows("ZAT_COL_ID = 1"), "125/1000/F/1.5/0.5");
}
