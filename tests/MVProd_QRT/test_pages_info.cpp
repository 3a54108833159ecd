// The information, co-product and miscellaneous time pages driven in
// process: the lines of the bookings in progress, of an OF's situation, of
// a miscellaneous code and of a programme; co-products recorded one after
// the other; the start and end of a miscellaneous time with its refusals.
#include <gtest/gtest.h>

#include "PagesDb.h"

using namespace qrt;

namespace {

class WebInfoPages : public webtest::PagesDbTest {
 protected:
  void SetUp() override {
    PagesDbTest::SetUp();
    if (IsSkipped()) return;
    Exec(
        "INSERT INTO TBLsyscodmov (SCM_ID, SCM_CODE, SCM_DESI, SCM_SAISAT, SCM_DFMMOV, SCM_QTEOBLIG) VALUES "
        "(300, 'ATE_NET', 'Nettoyage', 'X', '', ''), "
        "(301, 'ATE_REG', 'Réglage', 'X', '', 'X'), (302, 'MVT_STK', 'Stock', '', '', '')");
  }
  std::string Memo(TIWMemo* M) {
    std::string R;
    for (const std::string& L : M->Lines()) R += L + "\n";
    return R;
  }
};

}  // namespace

TEST_F(WebInfoPages, TheInformationPageListsBookingsSituationsCodesAndProgrammes) {
  Open("SAISIE PRESENCE=NON\nQVR40=OUI\n");
  TIWInfo* Info = Dash->Info();
  Click("BtnSuivProd");
  Click("btnEncours");
  ASSERT_EQ(S->TopPage(), Info);
  EXPECT_EQ(Info->IWTitre->Text(), "ENCOURS DE POINTAGE");
  EXPECT_FALSE(Info->EdtNumOF->Visible());
  EXPECT_FALSE(Info->edtProg->Visible());
  Submit("edtMatr", "B100");
  EXPECT_EQ(Messages(), "Pas de pointages en cours");
  EXPECT_EQ(Info->edtMatr->Text(), "");
  Exec("INSERT INTO TBLresat (ZAT_SCM_ID, ZAT_CDL_IDOF, ZAT_OFL_ID, ZAT_COL_ID, ZAT_DATHDEB, ZAT_ETAT) VALUES "
       "(125, 100, 1000, 1, '17/12/2026 07:00:00', 'D'), (300, 0, 0, 1, '17/12/2026 06:00:00', 'D')");
  Submit("edtMatr", "B100");
  EXPECT_EQ(Info->edtNom->Text(), "Paul Martin");
  EXPECT_EQ(Memo(Info->lbSituCde),
            " Divers ATE_NET : Nettoyage depuis le 17/12/2026 06:00:00\n  OF1.10 depuis le 17/12/2026 07:00:00\n");
  EXPECT_EQ(Focus(), "lbSituCde");
  // "<<" leaves at once; the next opening keeps the record.
  Click("btnRet");
  EXPECT_EQ(S->TopPage(), Dash);
  EXPECT_EQ(Info->Transac().IdOperateur, 1);

  Click("btnSitu");
  EXPECT_EQ(Info->Transac().TypeTransac, "SITUCDE");
  EXPECT_FALSE(Info->edtMatr->Visible());
  EXPECT_EQ(Focus(), "EdtNumOF");
  Submit("EdtNumOF", "OF1");
  EXPECT_EQ(Messages(), "");
  EXPECT_EQ(Info->lbSituCde->Lines().at(0).rfind("OF1  ", 0), 0u) << Memo(Info->lbSituCde);
  EXPECT_NE(Memo(Info->lbSituCde).find("   Op 10  Découpe"), std::string::npos);
  Submit("EdtNumOF", "NET");
  EXPECT_EQ(Memo(Info->lbSituCde), " Divers ATE_NET : Nettoyage \n");
  Submit("EdtNumOF", "XYZ");
  EXPECT_EQ(Messages(), "Code inconnu");
  EXPECT_EQ(Info->EdtNumOF->Text(), "");
  EXPECT_TRUE(Info->lbSituCde->Lines().empty());
  Click("btnRet");

  Exec("INSERT INTO TBLligcomde_p (CLZ_CDL_ID, CLZ_NUM02) VALUES (100, 1507)");
  Click("btnProgramme");
  EXPECT_EQ(Focus(), "edtProg");
  Submit("edtProg", "1508");
  EXPECT_EQ(Messages(), "CPas d'OFs encours pour ce programme");
  Submit("edtProg", "1507");
  EXPECT_EQ(Info->lbSituCde->Lines().at(0), "Programme  1507");
  EXPECT_EQ(Info->lbSituCde->Lines().at(2).rfind("OF1  ", 0), 0u);
}

TEST_F(WebInfoPages, CoProductsAreRecordedOneAfterTheOther) {
  Open("SAISIE PRESENCE=NON\nSAISIE COPRODUITS=OUI\n");
  TIWCoProd* P = Dash->CoProd();
  Click("BtnSuivProd");
  Click("btnCoProd");
  ASSERT_EQ(S->TopPage(), P);
  EXPECT_EQ(P->Transac().IdCodeMvt, 29);
  Submit("edtMatr", "B100");
  Submit("EdtNumOF", "OF1.10");
  EXPECT_EQ(P->EdtDesOp->Text(), "Découpe");
  EXPECT_EQ(Focus(), "EdtCart");
  Submit("EdtCart", "ZZ");
  EXPECT_EQ(Messages(), "Code non trouvé");
  for (const char* Article : {"A1", "PC1", "A1"}) {
    Submit("EdtCart", Article);
    EXPECT_EQ(Focus(), "EdtQPro");
    for (const char* Bad : {"0", "-2", "x"}) {
      Submit("EdtQPro", Bad);
      EXPECT_EQ(Messages(), "Saisir une quantité") << Bad;
      EXPECT_FALSE(P->btnValid->Visible());
    }
    Submit("EdtQPro", "4");
    EXPECT_TRUE(P->BtnSuivant->Visible());
    Click("BtnSuivant");
  }
  EXPECT_EQ(Focus(), "EdtCart");
  EXPECT_EQ(P->edtNom->Text(), "Paul Martin");
  // "Validation" with no article keyed lists what is missing.
  P->btnValid->SetVisible(true);
  Click("btnValid");
  EXPECT_EQ(Messages(), "\rArticle inconnu\rPas de quantité saisie");
  Submit("EdtCart", "PC1");
  Submit("EdtQPro", "2.5");
  Click("btnValid");
  EXPECT_TRUE(P->TimeClose->Enabled());
  EXPECT_EQ(Value("SELECT GROUP_CONCAT(CONCAT_WS('/', ZAT_SCM_ID, ZAT_CDL_IDOF, ZAT_OFL_ID, ZAT_ART_ID, ZAT_QPRO, "
                  "ZAT_ETAT) ORDER BY ZAT_ID SEPARATOR ' ') FROM TBLresat"),
            "29/100/1000/10/4/F 29/100/1000/11/4/F 29/100/1000/10/4/F 29/100/1000/11/2.5/F");

  Open("SAISIE PRESENCE=NON\nSAISIE COPRODUITS=OUI\nSEQUENCE OF=NON\n");
  Click("BtnSuivProd");
  Click("btnCoProd");
  Submit("edtMatr", "B100");
  Submit("EdtNumOF", "OF1.10");
  Submit("EdtCart", "A1");
  Submit("EdtQPro", "1");
  EXPECT_TRUE(Dash->CoProd()->btnValid->Visible());
  EXPECT_FALSE(Dash->CoProd()->BtnSuivant->Visible());
}

TEST_F(WebInfoPages, AMiscellaneousTimeStartsAndEnds) {
  Open("SAISIE PRESENCE=NON\nSAISIE DIVERS=OUI\n");
  TIWTpsDiv* P = Dash->TpsDiv();
  Click("BtnSuivProd");
  Click("btnDebDiv");
  ASSERT_EQ(S->TopPage(), P);
  EXPECT_FALSE(P->EdtPost->Visible());
  Submit("edtMatr", "B100");
  EXPECT_EQ(Focus(), "EdtNumDiv");
  for (const char* Bad : {"ATE_NET", "STK", "ZZ"}) {
    Submit("EdtNumDiv", Bad);
    EXPECT_EQ(Messages(), "Code inconnu") << Bad;
    EXPECT_EQ(Focus(), "EdtNumDiv");
  }
  Submit("EdtNumDiv", "NET");
  EXPECT_EQ(P->EdtDesDiv->Text(), "Nettoyage");
  EXPECT_FALSE(P->EdtPost->Visible());
  EXPECT_EQ(Focus(), "btnValid");
  Click("btnValid");
  Do("TimeClose", "timer");
  EXPECT_EQ(Rows("1 = 1"), "300/0/D/0/0");
  Click("btnDebDiv");
  Submit("edtMatr", "B100");
  Submit("EdtNumDiv", "NET");
  EXPECT_EQ(Messages(), "ERREUR\r\nVous avez déjà commencé cette opération diverse");
  Click("btnRet");
  Do("TimeClose", "timer");

  Click("btnFinDiv");
  Submit("edtMatr", "B100");
  Submit("EdtNumDiv", "REG");
  EXPECT_EQ(Messages(), "Pas de début trouvé");
  Submit("EdtNumDiv", "NET");
  EXPECT_EQ(Focus(), "btnValid");
  EXPECT_FALSE(P->EdtQPro->Visible());
  Click("btnValid");
  EXPECT_EQ(Rows("1 = 1"), "300/0/F/0/0");
  Do("TimeClose", "timer");

  // A code whose quantity is mandatory asks it at the end; POSTE DIVERS asks
  // the workstation at the start.
  Open("SAISIE PRESENCE=NON\nSAISIE DIVERS=OUI\nPOSTE DIVERS=OUI\n");
  P = Dash->TpsDiv();
  Click("BtnSuivProd");
  Click("btnDebDiv");
  Submit("edtMatr", "B100");
  Submit("EdtNumDiv", "REG");
  EXPECT_EQ(Focus(), "EdtPost");
  Submit("EdtPost", "P08");
  EXPECT_EQ(P->EdtDesPost->Text(), "Contrôle");
  Click("btnValid");
  Do("TimeClose", "timer");
  Click("btnFinDiv");
  Submit("edtMatr", "B100");
  Submit("EdtNumDiv", "REG");
  EXPECT_FALSE(P->EdtPost->Visible());
  EXPECT_EQ(Focus(), "EdtQPro");
  Submit("EdtQPro", "");
  EXPECT_EQ(Messages(), "Saisie de la Quantité obligatoire");
  Submit("EdtQPro", "3");
  Click("btnValid");
  EXPECT_EQ(Value("SELECT CONCAT_WS('/', ZAT_SCM_ID, ZAT_PST_ID, ZAT_ETAT, ZAT_QPRO) FROM TBLresat WHERE "
                  "ZAT_SCM_ID = 301"),
            "301/21/F/3");
}
