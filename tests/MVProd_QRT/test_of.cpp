// The OF operation page driven in process: the designation on up to three
// lines, the quantity derived from the real weight, a sequence of OFs
// started together ("Suivant") and its end, where one booking of the list
// has its quantities updated before the whole sequence ends.
#include <gtest/gtest.h>

#include "PagesDb.h"

using namespace qrt;

namespace {

class WebOF : public webtest::PagesDbTest {
 protected:
  void Ouvre(const char* Button) {
    Click(Button);
    Submit("edtMatr", "B100");
  }
  // A start of operation 10 of OF1, then its end up to the OF.
  void DebutEtFin() {
    Ouvre("btnDebOF");
    Submit("EdtNumOF", "OF1.10");
    Click("btnValid");
    Do("TimeClose", "timer");
    Ouvre("btnFinOF");
    Submit("EdtNumOF", "OF1.10");
  }
  void Quitte() {
    Click("btnRet");
    Do("TimeClose", "timer");
  }
};

}  // namespace

TEST_F(WebOF, ALongDesignationGoesOnThreeLinesCutOnWords) {
  Open("SAISIE PRESENCE=NON\n");
  Click("BtnSuivProd");
  const std::string Forty = "Tôle pliée " + std::string(29, 'x');  // 40 characters
  struct {
    std::string Designation, L1, L2, L3;
  } Cases[] = {
      {Forty, Forty, "", ""},
      {Forty + "s", "Tôle pliée ", std::string(29, 'x') + "s", ""},
      {std::string(41, 'X'), std::string(40, 'X'), "X", ""},
      {"Tôle pliée acier galvanisé 2 mm, formats standard, bords ébavurés des deux côtés et chants",
       "Tôle pliée acier galvanisé 2 mm, ", "formats standard, bords ébavurés des ", "deux côtés et chants"},
  };
  for (const auto& C : Cases) {
    Exec("UPDATE TBLligcomde SET CDL_DESI = '" + C.Designation + "'");
    Ouvre("btnDebOF");
    Submit("EdtNumOF", "OF1.10");
    EXPECT_EQ(Of->EdtDesArt1->Text(), C.L1) << C.Designation;
    EXPECT_EQ(Of->EdtDesArt2->Text(), C.L2) << C.Designation;
    EXPECT_EQ(Of->EdtDesArt3->Text(), C.L3) << C.Designation;
    EXPECT_EQ(Of->EdtDesArt2->Visible(), !C.L2.empty()) << C.Designation;
    Quitte();
    EXPECT_FALSE(Of->EdtDesArt2->Visible());
  }
}

TEST_F(WebOF, TheRealWeightGivesTheQuantity) {
  Open("SAISIE PRESENCE=NON\nSAISIE POIDS=OUI\n");
  Exec("INSERT INTO ARTICLES (ARTID, ARTCODE, ARTPOIDS) VALUES (5, 'A1', 3)");
  Exec("UPDATE TBLarticle SET ART_MARTID = 5 WHERE ART_ID = 10");
  Click("BtnSuivProd");
  DebutEtFin();
  EXPECT_EQ(Focus(), "EdtPOIDREEL");
  EXPECT_EQ(Of->EdtPOIDUNIT->Text(), "3");
  EXPECT_FALSE(Of->EdtQPro->Visible());
  Submit("EdtPOIDREEL", "-5");
  EXPECT_EQ(Messages(), "VALEUR INCORRECTE");
  EXPECT_EQ(Focus(), "EdtPOIDREEL");
  EXPECT_FALSE(Of->EdtQPro->Visible());
  Submit("EdtPOIDREEL", "0");
  EXPECT_TRUE(Of->EdtQPro->Visible());
  EXPECT_EQ(Of->EdtQPro->Text(), "");
  Submit("EdtPOIDREEL", "1000");
  EXPECT_EQ(Of->EdtQPro->Text(), "333");
  EXPECT_EQ(Focus(), "EdtQPro");
  Submit("EdtQPro", Of->EdtQPro->Text());
  Submit("EdtQReb", "0");
  Click("btnValid");
  EXPECT_EQ(Value("SELECT CONCAT_WS('/', ZAT_QPRO, ZAT_POIDSUNI, ZAT_POIDSTOT) FROM TBLresat WHERE ZAT_ETAT = 'F'"),
            "333/3/1000");
  Do("TimeClose", "timer");

  Exec("UPDATE ARTICLES SET ARTPOIDS = 0");
  DebutEtFin();
  Submit("EdtPOIDREEL", "1000");
  EXPECT_EQ(Messages(), "Poids Unitaire Article non trouvé , saisissez quantité");
  EXPECT_TRUE(Of->EdtQPro->Visible());
  EXPECT_EQ(Focus(), "EdtPOIDREEL");
}

TEST_F(WebOF, ASequenceStartedTogetherEndsTogetherAfterOneBookingIsUpdated) {
  Open("SAISIE PRESENCE=NON\n");
  Click("BtnSuivProd");
  Ouvre("btnDebOF");
  Submit("EdtNumOF", "OF1.10");
  ASSERT_TRUE(Of->BtnSuivant->Visible());
  Click("BtnSuivant");
  EXPECT_EQ(Focus(), "EdtNumOF");
  EXPECT_EQ(Of->EdtNumOF->Text(), "");
  EXPECT_FALSE(Of->btnValid->Visible());
  EXPECT_EQ(Of->edtNom->Text(), "Paul Martin");
  Submit("EdtNumOF", "OF1.20");
  Click("btnValid");
  Do("TimeClose", "timer");
  EXPECT_EQ(Rows("1 = 1"), "125/1000/D/0/0 125/1001/D/0/0");
  EXPECT_EQ(Value("SELECT COUNT(DISTINCT ZAT_SEQU) FROM TBLresat WHERE ZAT_SEQU > 0"), "1");
  EXPECT_EQ(Value("SELECT COUNT(DISTINCT ZAT_DATHDEB) FROM TBLresat"), "1");

  Ouvre("btnFinOF");
  Submit("EdtNumOF", "OF1.10");
  ASSERT_TRUE(Of->lbLstCde->Visible());
  ASSERT_EQ(Of->lbLstCde->Items().size(), 2u);
  EXPECT_EQ(Of->lbLstCde->Items()[1].Text.rfind(" OF1.20 commencé le ", 0), 0u) << Of->lbLstCde->Items()[1].Text;
  EXPECT_FALSE(Of->EdtDesOp->Visible());
  EXPECT_TRUE(Of->btnValid->Visible());
  Do("lbLstCde", "dblclick", {{"lbLstCde", "-1"}});
  EXPECT_EQ(Messages(), "Vous devez sélectionner une ligne");
  Do("lbLstCde", "dblclick", {{"lbLstCde", "1"}});
  EXPECT_EQ(Of->Transac().TypeTransac, "MAJ_QTE");
  EXPECT_FALSE(Of->btnValid->Visible());
  EXPECT_EQ(Focus(), "EdtQPro");
  Submit("EdtQPro", "7");
  Submit("EdtQReb", "1");
  EXPECT_EQ(Rows("1 = 1"), "125/1000/D/0/0 125/1001/D/7/1");
  EXPECT_EQ(Of->Transac().TypeTransac, "FIN_OF");
  EXPECT_TRUE(Of->lbLstCde->Visible());
  EXPECT_FALSE(Of->EdtQPro->Visible());
  Click("btnValid");
  EXPECT_EQ(Rows("1 = 1"), "125/1000/F/0/0 125/1001/F/7/1");
}

TEST_F(WebOF, AReceptionOfAnOFWithARunningBookingLeavesItsTask) {
  Open("SAISIE PRESENCE=NON\nRECEPTION=OUI\n");
  Click("BtnSuivProd");
  Click("btnRecOF");
  TIWROF* R = Dash->ROF();
  ASSERT_EQ(S->TopPage(), R);
  EXPECT_EQ(R->Transac().TypeTransac, "REC_OF");
  EXPECT_EQ(R->IWTitre->Text(), "Réception");
  Submit("edtMatr", "B100");
  // Without a point the whole text is the OF.
  Submit("EdtNumOF", "OF1");
  EXPECT_EQ(Messages(), "Pas de début trouvé");
  EXPECT_EQ(Focus(), "EdtNumOF");
  Click("btnRet");
  Do("TimeClose", "timer");
  Ouvre("btnDebOF");
  Submit("EdtNumOF", "OF1.10");
  Click("btnValid");
  Do("TimeClose", "timer");

  Ouvre("btnRecOF");
  Submit("EdtNumOF", "OF1");
  EXPECT_EQ(Messages(), "");
  EXPECT_EQ(R->EdtCart->Text(), "A1");
  EXPECT_FALSE(R->EdtPost->Visible());
  EXPECT_EQ(Focus(), "EdtQPro");
  Submit("EdtQPro", "8");
  Submit("EdtQReb", "1");
  EXPECT_EQ(Focus(), "btnValid");
  EXPECT_FALSE(R->BtnSuivant->Visible());
  Click("btnValid");
  EXPECT_EQ(Value("SELECT CONCAT_WS('/', TSK_USERID, TSK_ACTION) FROM TBLtask"), "DIFF/OFR");
  EXPECT_NE(Value("SELECT TSK_PARAM FROM TBLtask").find("8"), std::string::npos);
  // The booking itself stays running.
  EXPECT_EQ(Rows("1 = 1"), "125/1000/D/0/0");
  Do("TimeClose", "timer");
  EXPECT_EQ(S->TopPage(), Dash);
}

TEST_F(WebOF, APlateMillStartTakesTheIncidentAndThePlatesMeasures) {
  Open("SAISIE PRESENCE=NON\nQVR40=OUI\n");
  Exec("INSERT INTO TBLligcomde_p (CLZ_CDL_ID) VALUES (100)");
  Click("BtnSuivProd");
  Ouvre("btnDebOF");
  Submit("EdtNumOF", "OF1.10");
  EXPECT_EQ(Focus(), "edtIncident");
  EXPECT_FALSE(Of->btnValid->Visible());
  Submit("edtIncident", "3");
  EXPECT_EQ(Focus(), "EdtLONGUEUR");
  Submit("EdtLONGUEUR", "2000");
  Submit("EdtLARGEUR", "1500");
  Submit("EdtEPAISSEUR", "25");
  // 2000 x 1500 x 25 mm of steel, in tonnes.
  EXPECT_EQ(Of->EdtPOIDREEL->Text(), "0.58875");
  EXPECT_EQ(Focus(), "EdtPOIDREEL");
  Submit("EdtPOIDREEL", "0.59");
  Submit("EdtQPro", "1");
  Submit("EdtQReb", "0");
  Click("btnValid");
  EXPECT_EQ(Value("SELECT CONCAT_WS('/', ZAT_ETAT, ZAT_MEMO) FROM TBLresat"), "D/3");
  EXPECT_EQ(Value("SELECT CONCAT_WS('/', OFL_COM1, OFL_COM2) FROM TBLligof WHERE OFL_ID = 1001"), "2000x1500x25/0.59");
  EXPECT_EQ(Value("SELECT CLZ_CAR01 FROM TBLligcomde_p"), "3");
}

TEST_F(WebOF, TheEndProposesTheRunningBookingOfAnOperatorWhoEndsAutomatically) {
  Open("SAISIE PRESENCE=NON\nVISU INFO=OUI\n");
  Click("BtnSuivProd");
  Click("btnDebOF");
  Submit("edtMatr", "B200");
  Submit("EdtNumOF", "OF1.20");
  Click("btnValid");
  Do("TimeClose", "timer");
  Click("btnFinOF");
  Submit("edtMatr", "B200");
  EXPECT_EQ(Of->EdtMess1->Text(), "OF1.20 P08  Contrôle");
  EXPECT_EQ(Of->EdtMess1->Color(), IWRgb(127, 255, 212));
  EXPECT_EQ(Of->EdtNumOF->Text(), "OF1.20");
  EXPECT_EQ(Of->EdtPost->Text(), "P08");
  EXPECT_EQ(Of->EdtDesOp->Text(), "Contrôle");
  Submit("EdtNumOF", Of->EdtNumOF->Text());
  Submit("EdtQPro", "4");
  Submit("EdtQReb", "0");
  Click("btnValid");
  EXPECT_EQ(Rows("1 = 1"), "125/1001/F/4/0");
  Do("TimeClose", "timer");
  EXPECT_EQ(Of->EdtMess1->Color(), clNone);
}
