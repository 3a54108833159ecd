// What terminals key over HTTP, read whole and within its bounds (the end
// of an OF is tried in test_one_booking.cpp): a quantity refused at a
// receipt leaves nothing that the rejects or the validation could book, a
// refused reject count withdraws the validation, and the transfer, reel,
// co-product and duration entries take no number from a part of a text.
#include <gtest/gtest.h>

#include "Terminals.h"

using webtest::TBrowser;

namespace {

class WebEntries : public webtest::TerminalsTest {
 protected:
  // The page's message frame begins with Message (as the page's script writes it).
  static bool Refused(const TBrowser& B, std::string Message = "VALEUR INCORRECTE") {
    for (size_t P = Message.find('>'); P != std::string::npos; P = Message.find('>', P)) Message.replace(P, 1, "\\u003e");
    return Shows(B, "frame:\"" + Message);
  }
};

}  // namespace

TEST_F(WebEntries, ARefusedQuantityAtAReceiptLeavesNoTask) {
  Serve("SAISIE PRESENCE=NON\nRECEPTION=OUI\n");
  auto A = Terminal(0);
  Start(*A);
  Do(*A, "btnRecOF.click");
  Submit(*A, "edtMatr", "B100");
  Submit(*A, "EdtNumOF", "OF1");
  ASSERT_TRUE(Shows(*A, "id=\"EdtQPro\"")) << A->Html();
  for (const char* Bad : {"-5", "1e1", "5abc"}) {
    Submit(*A, "EdtQPro", Bad);
    EXPECT_TRUE(Refused(*A)) << Bad;
    Submit(*A, "EdtQReb", "0");
    EXPECT_FALSE(Offers(*A)) << Bad;
  }
  Submit(*A, "EdtQPro", "10");
  Submit(*A, "EdtQReb", "-3");
  EXPECT_FALSE(Offers(*A));
  Do(*A, "btnValid.click");
  EXPECT_EQ(Tasks(), "");
  Submit(*A, "EdtQReb", "1");
  Do(*A, "btnValid.click");
  EXPECT_EQ(Tasks(), "OFR/CDL_CODE=OF1|CDL_QTCOM=10|CDL_QTREB=1");
}

TEST_F(WebEntries, TransferAndReelQuantitiesAreReadWhole) {
  MakeStock();
  Exec("INSERT INTO TBLligcomde (CDL_ID, CDL_CODE, CDL_SCM_ID, CDL_ART_ID, CDL_ETAT, CDL_QTCOM, CDL_NUMLOT) "
       "VALUES (120, 'OF1', 30, 12, 2, 18, 'L9')");
  Serve("SAISIE PRESENCE=NON\nSAISIE TRANSFERT=OUI\nSAISIE QUANTITE TRANSFERT=OUI\nSAISIE MONTAGE BOBINE=OUI\n");
  auto A = Terminal(0);
  Do(*A, "BtnTransfert.click");
  Submit(*A, "edtMatr", "B100");
  Submit(*A, "EdtLot", "L1");
  Submit(*A, "EdtLori", "A-01");
  for (const char* Bad : {"5abc", "1x5", "0x10", "1e1", "-5"}) {
    Submit(*A, "EdtQte", Bad);
    EXPECT_TRUE(Refused(*A, "Qte saisie doit être >0")) << Bad;
    EXPECT_FALSE(Shows(*A, "id=\"EdtLDest\"")) << Bad;
  }
  Submit(*A, "EdtQte", "5");
  Submit(*A, "EdtLDest", "B-02");
  ASSERT_TRUE(Offers(*A));
  // The over-stock message names the stock of the origin, whatever was keyed before.
  Submit(*A, "EdtQte", "13");
  EXPECT_TRUE(Refused(*A, "Qte saisie : 13 > au stock : 12.5")) << A->Html();
  EXPECT_FALSE(Offers(*A));
  Submit(*A, "EdtQte", "4,5");
  Submit(*A, "EdtLDest", "B-02");
  Do(*A, "btnValid.click");
  EXPECT_EQ(Value("SELECT COUNT(*) FROM MVAUTOMATE WHERE TRSFILE LIKE '%LA;BOB1;4,5;%'"), "2");
  EXPECT_EQ(Value("SELECT COUNT(*) FROM MVAUTOMATE"), "2");
  Do(*A, "TimeClose.timer");

  // The reel mounted: its quantity, taken from the stock.
  Do(*A, "BtnMontageBobine.click");
  Submit(*A, "edtMatr", "B100");
  Submit(*A, "EdtNumOF", "OF1.10");
  Submit(*A, "EdtlotMat", "L9");
  Submit(*A, "EdtNumBob", "BM77");
  Submit(*A, "EdtLori", "ATTRECEPTION");
  for (const char* Bad : {"1e1", "5abc", "0x10"}) {
    Submit(*A, "EdtQte", Bad);
    EXPECT_TRUE(Refused(*A, "Qte saisie doit être >0")) << Bad;
    EXPECT_FALSE(Offers(*A)) << Bad;
  }
  Do(*A, "btnRet.click");
  Do(*A, "TimeClose.timer");

  // The reel produced: the quantity taken and the quantity made.
  Do(*A, "btnReception.click");
  Submit(*A, "edtMatr", "B100");
  Submit(*A, "EdtNumOF", "OF1.10");
  Submit(*A, "EdtQte", "1e1");
  EXPECT_TRUE(Refused(*A, "Qte saisie doit être >0"));
  Submit(*A, "EdtQte", "10");
  for (const char* Bad : {"5abc", "-2", "1E1", ""}) {
    Submit(*A, "EdtQPro", Bad);
    EXPECT_TRUE(Refused(*A)) << Bad;
    EXPECT_FALSE(Offers(*A)) << Bad;
  }
  Do(*A, "btnValid.click");
  EXPECT_EQ(Tasks(), "");
}

TEST_F(WebEntries, ACoProductOrADurationRefusedBooksNothing) {
  webtest::TFixedNow Now("15/12/2026 10:00:00");
  Exec("INSERT INTO TBLarticle (ART_ID, ART_CODE, ART_DESI1, ART_TYPE) VALUES (13, 'CP1', 'Chute', 0)");
  Serve("SAISIE PRESENCE=NON\nSAISIE COPRODUITS=OUI\nSAISIE DUREE=OUI\n");
  auto A = Terminal(0);
  Do(*A, "btnCoProd.click");
  Submit(*A, "edtMatr", "B100");
  Submit(*A, "EdtNumOF", "OF1.10");
  Submit(*A, "EdtCart", "CP1");
  Submit(*A, "EdtQPro", "5");
  ASSERT_TRUE(Offers(*A));
  // A quantity keyed again and refused takes the validation away.
  for (const char* Bad : {"abc", "5abc", "1e1", "0"}) {
    Submit(*A, "EdtQPro", Bad);
    EXPECT_TRUE(Refused(*A, "Saisir une quantité")) << Bad;
    EXPECT_FALSE(Offers(*A)) << Bad;
  }
  Do(*A, "btnValid.click");
  EXPECT_EQ(Value("SELECT COUNT(*) FROM TBLresat"), "0");
  Do(*A, "btnRet.click");
  Do(*A, "TimeClose.timer");

  Do(*A, "btnDuree.click");
  Submit(*A, "edtDate", "");
  Submit(*A, "edtDate", "31/02/2026");
  EXPECT_TRUE(Refused(*A, "FORMAT INCORRECT"));
  Submit(*A, "edtDate", "01/12/2026");
  Submit(*A, "edtMatr", "B100");
  Submit(*A, "EdtNumOF", "OF1.10");
  for (const char* Bad : {"1H3000", "2H-30", "1H60", "1E5", "1e3", "5abc"}) {
    Submit(*A, "EdtDuree", Bad);
    EXPECT_TRUE(Refused(*A)) << Bad;
    EXPECT_FALSE(Offers(*A)) << Bad;
  }
  Submit(*A, "EdtDuree", "1H30");
  ASSERT_TRUE(Offers(*A));
  Submit(*A, "EdtDuree", "2H-30");
  EXPECT_FALSE(Offers(*A));
  Do(*A, "btnValid.click");
  EXPECT_EQ(Value("SELECT COUNT(*) FROM TBLresat"), "0");
  Submit(*A, "EdtDuree", "2H15");
  Do(*A, "btnValid.click");
  EXPECT_EQ(Value("SELECT CONCAT_WS('/', ZAT_DATHFIN, ZAT_TPPASS) FROM TBLresat"), "01/12/2026/2.25");
}
