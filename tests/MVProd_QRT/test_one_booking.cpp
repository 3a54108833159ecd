// Bookings over HTTP on the fixture database, terminals logged in as on
// the shop floor: one operator's "Début OF" prepared on two terminals and
// validated on both at the same moment gives one running booking and the
// page's message on the other, and so does one badge arriving on two
// terminals; a booking whose rows another connection holds fails after the
// lock wait of the ini file and tells the operator to try again; numbers
// that are not quantities, rejects or durations are refused with nothing
// stored, and "1,5" is 1.5.
#include <gtest/gtest.h>

#include <chrono>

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
    Exec("DELETE FROM TBLresat");
  }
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
