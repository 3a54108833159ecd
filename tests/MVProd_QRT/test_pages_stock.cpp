// The stock, reel, pallet and job pages driven in process: a transfer that
// needs a badge and logs who moved what, reel mounting and production with
// their stock checks and task rows, pallet ends that wait for the badge,
// and a job started on its OFs and ended through its bookings.
#include <gtest/gtest.h>

#include "MVProd_QRT/kit/IWLog.h"
#include "MVProd_QRT/pages/UDAFF.h"
#include "MVProd_QRT/pages/UFAFF.h"
#include "MVProd_QRT/pages/UFinPalette.h"
#include "MVProd_QRT/pages/UMontageBobine.h"
#include "MVProd_QRT/pages/UReceptionBobine.h"
#include "MVProd_QRT/pages/UTrf.h"
#include "PagesDb.h"

using namespace qrt;

namespace {

class WebStockPages : public webtest::PagesDbTest {
 protected:
  void SetUp() override {
    PagesDbTest::SetUp();
    if (IsSkipped()) return;
    MakeStock();
    Exec("INSERT INTO TBLarticle (ART_ID, ART_CODE, ART_DESI1, ART_TYPE, ART_SOC_ID, ART_MARTID) VALUES "
         "(30, 'AFF1', 'Chantier', 8, 1, 0)");
  }
};

}  // namespace

TEST_F(WebStockPages, ATransferTakesABadgeThenALotItsOriginQuantityAndDestination) {
  tavtest::TempDir Logs;
  IWLogToFile(Logs.File("web.log"));
  Open("SAISIE PRESENCE=NON\nSAISIE TRANSFERT=OUI\n");
  TIWTrf* P = Dash->Trf();
  Click("BtnSuivProd");
  Click("BtnTransfert");
  ASSERT_EQ(S->TopPage(), P);
  // No lot before the badge: the post of the lot field is not taken.
  Submit("EdtLot", "L1");
  EXPECT_EQ(P->EdtLot->Text(), "");
  EXPECT_EQ(Focus(), "edtMatr");
  Submit("edtMatr", "B999");
  EXPECT_EQ(Messages(), "Code non trouvé");
  Submit("edtMatr", "B100");
  EXPECT_EQ(Focus(), "EdtLot");

  Submit("EdtLot", "LX");
  EXPECT_EQ(Messages(), "Code Lot transfert inconnu");
  EXPECT_EQ(Focus(), "EdtLot");
  // An empty lot asks for the article; one kept by lot is refused.
  Submit("EdtLot", "");
  EXPECT_EQ(Focus(), "EdtCart");
  Submit("EdtCart", "BOB1");
  EXPECT_EQ(Messages(), "Veuillez saisir le lot");
  EXPECT_EQ(Focus(), "EdtLot");
  Submit("EdtLot", "L1");
  EXPECT_EQ(P->EdtCart->Text(), "BOB1");
  EXPECT_EQ(P->EdtDesArt->Text(), "Bobine acier");
  EXPECT_EQ(P->IWTitre->Text(), "LOT(S)");
  EXPECT_EQ(Focus(), "EdtLori");
  Submit("EdtLori", "ZZ");
  EXPECT_EQ(Messages(), "Code Depot inconnu");
  EXPECT_EQ(P->EdtLori->Text(), "");
  Submit("EdtLori", "B-02");
  EXPECT_EQ(Messages(), "Pas de ligne de stock");
  // The whole stock of the origin is proposed; the destination comes next.
  Submit("EdtLori", "A-01");
  EXPECT_EQ(P->EdtQte->Text(), "12.5");
  EXPECT_EQ(Focus(), "EdtLDest");
  for (const char* Bad : {"0", "-3", "abc"}) {
    Submit("EdtQte", Bad);
    EXPECT_EQ(Messages(), "Qte saisie doit être >0") << Bad;
    EXPECT_EQ(P->EdtQte->Text(), "");
  }
  Submit("EdtQte", "13,5");
  EXPECT_EQ(Messages(), "Qte saisie : 13.5 > au stock : 12.5");
  Submit("EdtQte", "4,5");
  EXPECT_EQ(Messages(), "");
  EXPECT_EQ(Focus(), "EdtLDest");
  EXPECT_FALSE(P->btnValid->Visible());
  Submit("EdtLDest", "B-02");
  EXPECT_EQ(Focus(), "btnValid");
  EXPECT_FALSE(P->EdtValid->Visible());
  Click("btnValid");
  EXPECT_EQ(Value("SELECT GROUP_CONCAT(SUBSTRING_INDEX(TRSFILE, ';', 2) ORDER BY TRSID) FROM MVAUTOMATE"),
            "E;STKOUTREEL,E;STKINREEL");
  EXPECT_EQ(Value("SELECT COUNT(*) FROM MVAUTOMATE WHERE TRSFILE LIKE '%LA;BOB1;4,5;%;L1;%'"), "2");
  EXPECT_EQ(P->TimeClose->Interval(), 1000);
  EXPECT_TRUE(P->TimeClose->Enabled());
  EXPECT_EQ(P->EdtLot->Text(), "");
  EXPECT_FALSE(P->EdtLot->Enabled());
  EXPECT_NE(webtest::ReadText(Logs.File("web.log"))
                .find("Transfert par B100 (Paul Martin) : article BOB1, lot L1, quantité 4.5, de A-01 vers B-02"),
            std::string::npos);
  Do("TimeClose", "timer");
  EXPECT_EQ(S->TopPage(), Dash);
}

TEST_F(WebStockPages, AMountedReelLeavesItsTaskWithItsLot) {
  Open("SAISIE PRESENCE=NON\nSAISIE MONTAGE BOBINE=OUI\n");
  TIWMontageBobine* P = Dash->MontageBobine();
  Click("BtnSuivProd");
  Click("BtnMontageBobine");
  ASSERT_EQ(S->TopPage(), P);
  EXPECT_FALSE(P->EdtNumOF->Visible());
  Submit("edtMatr", "B100");
  EXPECT_EQ(Focus(), "EdtNumOF");
  Submit("EdtNumOF", "OF9");
  EXPECT_EQ(Messages(), "OF non trouvé");
  EXPECT_EQ(P->EdtNumOF->Text(), "");
  Submit("EdtNumOF", "OF1.10");
  EXPECT_EQ(P->EdtCart->Text(), "A1");
  EXPECT_EQ(Focus(), "EdtlotMat");
  Submit("EdtlotMat", "L0");
  EXPECT_EQ(Messages(), "Code Lot inconnu");
  // The mother reel's number and length are proposed, with the reception place.
  Submit("EdtlotMat", "L9");
  EXPECT_EQ(P->EdtCart->Text(), "BOB1");
  EXPECT_EQ(P->EdtQte->Text(), "30");
  EXPECT_EQ(P->EdtNumBob->Text(), "BM77");
  EXPECT_EQ(P->EdtLori->Text(), "ATTRECEPTION");
  EXPECT_EQ(Focus(), "EdtNumBob");
  Submit("EdtNumBob", "BM77");
  EXPECT_EQ(Focus(), "EdtLori");
  Submit("EdtLori", "A-01");
  EXPECT_EQ(Messages(), "Pas de ligne de stock");
  Submit("EdtLori", "ATTRECEPTION");
  EXPECT_EQ(Focus(), "EdtQte");
  Submit("EdtQte", "30");
  EXPECT_EQ(Messages(), "Stock insuffisant ");
  EXPECT_EQ(P->EdtQte->Text(), "25");
  Submit("EdtQte", "0");
  EXPECT_EQ(Messages(), "Qte saisie doit être >0");
  EXPECT_EQ(P->EdtQte->Text(), "");
  EXPECT_FALSE(P->btnValid->Visible());
  Submit("EdtQte", "25");
  EXPECT_EQ(Focus(), "btnValid");
  Click("btnValid");
  EXPECT_EQ(Tasks(), "OFIB/CDL_CODE=OF1|ART_CODE=BOB1|CDL_QTCOM=25|LOT_ID=9|CDL_NUMLOT=L9");
  // The next mounting of the operator starts at the OF.
  EXPECT_EQ(P->edtNom->Text(), "Paul Martin");
  EXPECT_EQ(Focus(), "EdtNumOF");
  EXPECT_TRUE(P->TimeClose->Enabled());
}

TEST_F(WebStockPages, AReelProductionLeavesTheReceiptAndTheReelTasks) {
  Open("SAISIE PRESENCE=NON\nSAISIE MONTAGE BOBINE=OUI\n");
  TIWReceptionBobine* P = Dash->ReceptionBobine();
  Click("BtnSuivProd");
  Click("btnReception");
  ASSERT_EQ(S->TopPage(), P);
  Submit("edtMatr", "B100");
  Submit("EdtNumOF", "OF1");
  EXPECT_EQ(Messages(), "Bobine mére non trouvée dans besoin OF - contactez votre chef d'équipe");
  EXPECT_EQ(P->EdtNumOF->Text(), "");
  Exec("INSERT INTO TBLligcomde (CDL_ID, CDL_CODE, CDL_SCM_ID, CDL_ART_ID, CDL_ETAT, CDL_QTCOM, CDL_NUMLOT) "
       "VALUES (120, 'OF1', 30, 12, 2, 18, 'L9')");
  Exec("UPDATE TBLligcomde SET CDL_NUMPAL = 3 WHERE CDL_ID = 100");
  Submit("EdtNumOF", "OF1.10");
  EXPECT_EQ(Messages(), "");
  EXPECT_EQ(P->EdtlotMat->Text(), "L9");
  EXPECT_EQ(P->EdtNumPal->Text(), "3");
  EXPECT_EQ(P->EdtQte->Text(), "18");
  EXPECT_EQ(P->EdtLori->Text(), "ATTRECEPTION");
  EXPECT_EQ(P->EdtCart->Text(), "BOB1");
  EXPECT_EQ(Focus(), "EdtQte");
  Submit("EdtQte", "26");
  EXPECT_EQ(Messages(), "Stock insuffisant ");
  EXPECT_EQ(P->EdtQte->Text(), "25");
  Submit("EdtQte", "10");
  EXPECT_EQ(Focus(), "EdtQPro");
  // Another location gives the lot's stock there, or its refusal.
  Submit("EdtLori", "A-01");
  EXPECT_EQ(Messages(), "Pas de ligne de stock");
  EXPECT_EQ(P->EdtLori->Text(), "");
  Submit("EdtLori", "ATTRECEPTION");
  EXPECT_EQ(P->EdtQte->Text(), "25");
  EXPECT_EQ(Focus(), "EdtQPro");
  Submit("EdtQPro", "7.5");
  EXPECT_EQ(Focus(), "btnValid");
  Click("btnValid");
  EXPECT_EQ(Tasks(), "OFR/CDL_CODE=OF1|CDL_QTCOM=7.5|CDL_QTREB=0 OFSB/CDL_CODE=OF1|ART_CODE=BOB1");
}

TEST_F(WebStockPages, APalletEndsOnlyAfterAnAcceptedBadge) {
  Open("SAISIE PRESENCE=NON\nSAISIE MONTAGE BOBINE=OUI\n");
  TIWFinPalette* P = Dash->FinPalette();
  Click("BtnSuivProd");
  Click("btnFinPalette");
  ASSERT_EQ(S->TopPage(), P);
  EXPECT_FALSE(P->EdtNumOF->Enabled());
  // The OF keyed before a badge is not taken.
  Submit("EdtNumOF", "OF1");
  EXPECT_EQ(P->EdtOldPalette->Text(), "");
  EXPECT_FALSE(P->btnValid->Visible());
  Submit("edtMatr", "B999");
  EXPECT_FALSE(P->EdtNumOF->Enabled());
  for (int Round = 1; Round <= 2; ++Round) {
    Submit("edtMatr", "B100");
    EXPECT_TRUE(P->EdtNumOF->Enabled());
    Submit("EdtNumOF", "OF1.10");
    EXPECT_EQ(P->EdtOldPalette->Text(), std::to_string(Round - 1));
    EXPECT_EQ(P->EdtNumPalette->Text(), std::to_string(Round));
    EXPECT_EQ(Focus(), "btnValid");
    Click("btnValid");
    EXPECT_EQ(Value("SELECT GROUP_CONCAT(DISTINCT CDL_NUMPAL) FROM TBLligcomde WHERE CDL_CODE = 'OF1'"),
              std::to_string(Round));
    EXPECT_FALSE(P->EdtNumOF->Enabled());
  }
}

TEST_F(WebStockPages, AJobStartsOnItsOFsAndEndsThroughItsBookings) {
  Open("SAISIE PRESENCE=NON\nSAISIE AFFAIRE=OUI\n");
  Exec("INSERT INTO TBLligcomde (CDL_ID, CDL_CODE, CDL_SCM_ID, CDL_ART_ID, CDL_QTCOM) VALUES (200, 'OF2', 29, 10, 5)");
  Exec("INSERT INTO TBLligof (OFL_ID, OFL_CDL_IDOF, OFL_OPER, OFL_DESI, OFL_PST_ID, OFL_UNI_IDTR, OFL_QTCOM) "
       "VALUES (2000, 200, 10, 'Pliage', 20, 1, 5)");
  TIWdebutAffaire* D = Dash->DebutAffaire();
  TIWFinAffaire* F = Dash->FinAffaire();
  Click("BtnSuivProd");
  Click("BtnDebutAffaire");
  ASSERT_EQ(S->TopPage(), D);
  EXPECT_EQ(D->IWTitre->Text(), "Début Affaire");
  EXPECT_FALSE(D->EdtCodeAFF->Visible());
  Submit("edtMatr", "B100");
  EXPECT_EQ(Focus(), "EdtCodeAFF");
  Submit("EdtCodeAFF", "A1");
  EXPECT_EQ(Messages(), "Code Affaire inconnu");
  EXPECT_EQ(D->EdtCodeAFF->Text(), "");
  // A job without OF is told so and books nothing.
  Submit("EdtCodeAFF", "AFF1");
  EXPECT_EQ(D->EdtDesAFF->Text(), "Chantier");
  Click("btnValid");
  EXPECT_EQ(Messages(), "Pas d'OF lié à cette affaire");
  EXPECT_EQ(Value("SELECT COUNT(*) FROM TBLresat"), "0");

  Exec("INSERT INTO TBLligcomde (CDL_ID, CDL_CODE, CDL_SCM_ID, CDL_ART_IDAFF, CDL_ETAT, CDL_CDL_IDPAR) VALUES "
       "(130, 'OF1', 32, 30, 1, 100), (210, 'OF2', 32, 30, 2, 200), (211, 'OF2', 32, 30, 3, 200)");
  for (int Start = 0; Start < 2; ++Start) {
    Submit("edtMatr", "B100");
    Submit("EdtCodeAFF", "AFF1");
    Click("btnValid");
    EXPECT_EQ(Messages(), "");
  }
  EXPECT_EQ(Value("SELECT GROUP_CONCAT(CONCAT_WS('/', ZAT_SCM_ID, ZAT_OFL_ID, ZAT_ETAT, ZAT_ART_IDAFF) "
                  "ORDER BY ZAT_ID SEPARATOR ' ') FROM TBLresat"),
            "125/1000/D/30 125/2000/D/30 125/1000/D/30 125/2000/D/30");
  // Each start has one new sequence for its two bookings.
  EXPECT_EQ(Value("SELECT COUNT(DISTINCT ZAT_SEQU) FROM TBLresat WHERE ZAT_SEQU > 0"), "2");
  EXPECT_EQ(Value("SELECT MAX(N) FROM (SELECT COUNT(*) N FROM TBLresat GROUP BY ZAT_SEQU) X"), "2");
  Do("TimeClose", "timer");

  Click("BtnFinAffaire");
  ASSERT_EQ(S->TopPage(), F);
  Submit("edtMatr", "B200");
  Submit("EdtCodeAFF", "AFF1");
  EXPECT_EQ(Messages(), "Pas de début trouvé");
  EXPECT_FALSE(F->btnValid->Visible());
  // The validation ends the sequence found, then the other one.
  for (const char* Left : {"2", "0"}) {
    Submit("edtMatr", "B100");
    Submit("EdtCodeAFF", "AFF1");
    ASSERT_TRUE(F->btnValid->Visible());
    Click("btnValid");
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TBLresat WHERE ZAT_ETAT = 'D'"), Left);
  }
  EXPECT_EQ(Value("SELECT COUNT(*) FROM TBLresat WHERE ZAT_ETAT = 'F' AND ZAT_DATHFIN IS NOT NULL"), "4");
  // One running booking of the job ("L") ends the same way.
  Exec("INSERT INTO TBLresat (ZAT_SCM_ID, ZAT_CDL_IDOF, ZAT_OFL_ID, ZAT_COL_ID, ZAT_DATHDEB, ZAT_ETAT, ZAT_ART_IDAFF) "
       "VALUES (125, 100, 1000, 1, '17/12/2026 07:00:00', 'D', 30)");
  Submit("edtMatr", "B100");
  Submit("EdtCodeAFF", "AFF1");
  ASSERT_TRUE(F->btnValid->Visible());
  Click("btnValid");
  EXPECT_EQ(Value("SELECT COUNT(*) FROM TBLresat WHERE ZAT_ETAT = 'D'"), "0");
}
