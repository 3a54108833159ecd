// The dashboard and the transaction page pattern driven in process: the
// buttons an ini file shows, how a button opens its page, the badge, the
// OF "number.operation", the validation by button or scanned code, abandon,
// return and the close delay; then a start, a pause, its end and the end
// of the operation with the booking rows they leave.
#include <gtest/gtest.h>

#include "PagesDb.h"
#include "TestDb.h"

using namespace qrt;

namespace {

// The dashboard of a session on an ini file, without a database.
struct TDashboard {
  tavtest::TempDir Dir;
  TIWSession S{"dash"};
  TIWSuivProd* D;
  explicit TDashboard(const std::string& Options) {
    webtest::WriteFile(Dir.File("MVProd_QRT.INI"), "[OPTIONS]\n" + Options);
    TIWSessionScope Scope(&S);
    S.SetData(std::make_unique<TIWUserSession>(Dir.File("MVProd_QRT.INI")));
    S.SetMainPage(std::make_unique<TIWSuivProd>(S));
    D = static_cast<TIWSuivProd*>(S.MainPage());
  }
  std::string Shown() const {
    std::string R;
    for (TIWButton* B : D->Boutons())
      if (B->Visible()) R += (R.empty() ? "" : ",") + B->Text();
    return R;
  }
};

}  // namespace

TEST(WebDashboard, TheOptionsDecideWhichButtonsAreShownInTheirOrder) {
  struct {
    const char* Options;
    const char* Shown;
  } Cases[] = {
      {"", "Début OF,Fin OF,Début pause,Fin pause,Encours,Situation"},
      {"SAISIE PAUSE=non\n", "Début OF,Fin OF,Encours,Situation"},
      {"SAISIE PAUSE=Oui\nSAISIE DUREE=oui\nRECEPTION=OUI\nSAISIE AFFAIRE=OUI\n",
       "Début OF,Fin OF,Début pause,Fin pause,Encours,Situation,Durée,Reception OF,Fin Affaire,Début  Affaire"},
      {"SAISIE COPRODUITS=OUI\nSAISIE DIVERS=OUI\nSAISIE TRANSFERT=OUI\nSAISIE MONTAGE BOBINE=OUI\n",
       "Début OF,Fin OF,Début pause,Fin pause,Encours,Situation,Co-produits,Début Divers,Fin Divers,Transfert,"
       "Montage BoBine,Fin BM -Production BF,Fin Palette"},
      {"QVR40=oui\nSAISIE PAUSE=NON\n",
       "Début OF,Fin OF,Encours,Situation,Entrée Four,Import XML-Qualité,OxyCoupage Hors Ligne,Localisation QVR,"
       "Visu Localisation QVR,Verif Four,Programme,Synthèse"},
      {"SAISIE DUREE=1\nRECEPTION=O\n", "Début OF,Fin OF,Début pause,Fin pause,Encours,Situation"},
  };
  for (const auto& C : Cases) {
    TDashboard T(C.Options);
    EXPECT_EQ(T.Shown(), C.Shown) << C.Options;
    EXPECT_EQ(T.D->Boutons().size(), 25u);
    // The shown buttons follow each other on the screen, five to a row.
    int N = 0;
    for (TIWButton* B : T.D->Boutons()) {
      if (!B->Visible()) continue;
      EXPECT_EQ(B->State().Left, 20 + N % 5 * 195) << B->Text();
      EXPECT_EQ(B->State().Top, 100 + N / 5 * 97) << B->Text();
      ++N;
    }
  }
}

TEST(WebDashboard, AButtonPreparesItsPageWithAFreshRecord) {
  TDashboard T("");
  TIWOF* P = T.D->PageOF();
  T.S.Drive("btnDebOF", "click");
  ASSERT_EQ(T.S.TopPage(), P);
  EXPECT_EQ(P->Transac().TypeTransac, "DEB_OF");
  EXPECT_EQ(P->Transac().IdCodeMvt, 125);
  EXPECT_EQ(P->IWTitre->Text(), "Début");
  EXPECT_EQ(P->ActiveControl(), P->edtMatr);
  EXPECT_FALSE(P->TimeClose->Enabled());
  for (TIWControl* C : std::initializer_list<TIWControl*>{P->edtIncident, P->EdtLONGUEUR, P->EdtLARGEUR,
                                                          P->EdtEPAISSEUR, P->EdtPOIDREEL, P->lbpoidreel})
    EXPECT_FALSE(C->Visible()) << C->Name();
  // Left without validating: the end opens on a reset record.
  P->Transac().NumOF = "OF1";
  P->Transac().IdOperateur = 1;
  P->TimeClose->SetEnabled(true);
  P->Hide();
  T.S.Drive("btnFinOF", "click");
  EXPECT_EQ(P->Transac().TypeTransac, "FIN_OF");
  EXPECT_EQ(P->Transac().IdCodeMvt, 125);
  EXPECT_EQ(P->Transac().NumOF, "");
  EXPECT_EQ(P->Transac().IdOperateur, 0);
  EXPECT_EQ(P->IWTitre->Text(), "Fin");
  EXPECT_FALSE(P->TimeClose->Enabled());

  T.S.Drive("btnRet", "click");
  T.S.Drive("TimeClose", "timer");
  T.S.Drive("btnDebPause", "click");
  EXPECT_EQ(T.S.TopPage(), T.D->Pause());
  EXPECT_EQ(T.D->Pause()->Transac().TypeTransac, "DEB_PSE");
  EXPECT_FALSE(T.D->Pause()->EdtCDep->Enabled());
}

TEST(WebPattern, TheOFFieldIsTheNumberAPointAndAtMostThreeCharactersOfOperation) {
  struct {
    const char* Text;
    bool Ok;
    const char* NumOF;
    const char* Operation;
  } Cases[] = {{"123", false, "", ""},           {"123.10", true, "123", "10"}, {"123.10050", true, "123", "100"},
               {"2026/47.1", true, "2026/47", "1"}, {"OF1.", true, "OF1", ""},  {"1.2.3", true, "1", "2.3"},
               {"", false, "", ""}};
  for (const auto& C : Cases) {
    std::string NumOF, Operation;
    EXPECT_EQ(TIWTransacPage::DecoupeOF(C.Text, NumOF, Operation), C.Ok) << C.Text;
    if (!C.Ok) continue;
    EXPECT_EQ(NumOF, C.NumOF) << C.Text;
    EXPECT_EQ(Operation, C.Operation) << C.Text;
  }
}

namespace {

class WebPages : public webtest::PagesDbTest {};

}  // namespace

TEST_F(WebPages, TheBadgeAndTheOFAreCheckedAndARefusedEntryKeepsItsField) {
  Open();
  Click("BtnSuivProd");
  Click("btnDebOF");
  Submit("edtMatr", "B999");
  EXPECT_EQ(Messages(), "Code non trouvé");
  EXPECT_EQ(S->Messages().back().Style, TIWMessageStyle::Frame);
  EXPECT_EQ(Of->edtMatr->Text(), "");
  EXPECT_EQ(Focus(), "edtMatr");
  EXPECT_FALSE(Of->EdtNumOF->Enabled());
  // Without an attendance the badge is refused.
  Submit("edtMatr", "B100");
  EXPECT_EQ(Messages(), "Vous n'avez pas pointé votre présence");
  EXPECT_EQ(Of->edtMatr->Text(), "");

  Open("SAISIE PRESENCE=NON\n");
  Click("BtnSuivProd");
  Click("btnDebOF");
  Submit("edtMatr", "B100");
  EXPECT_EQ(Messages(), "");
  EXPECT_EQ(Of->edtNom->Text(), "Paul Martin");
  EXPECT_TRUE(Of->EdtNumOF->Enabled());
  EXPECT_EQ(Focus(), "EdtNumOF");
  for (const char* Bad : {"123", "OF1"}) {
    Submit("EdtNumOF", Bad);
    EXPECT_EQ(Messages(), "La valeur saisie ne correspond pas au format attendu") << Bad;
    EXPECT_EQ(Of->EdtNumOF->Text(), "");
    EXPECT_EQ(Focus(), "EdtNumOF");
  }
  Submit("EdtNumOF", "OF9.10");
  EXPECT_EQ(Messages(), "OF non trouvé");
  Submit("EdtNumOF", "OF1.30");
  EXPECT_EQ(Messages(), "Opération inconnue");
  // "OF1.10050" is the operation 100, which the OF has not.
  Submit("EdtNumOF", "OF1.10050");
  EXPECT_EQ(Messages(), "Opération inconnue");
  Submit("EdtNumOF", "OF1.10");
  EXPECT_EQ(Messages(), "");
  EXPECT_EQ(Of->EdtCart->Text(), "A1");
  EXPECT_EQ(Of->EdtDesArt1->Text(), "Tôle");
  EXPECT_EQ(Of->EdtDesOp->Text(), "Découpe");
  EXPECT_EQ(Of->EdtPost->Text(), "P07");
  EXPECT_EQ(Of->EdtDesPost->Text(), "Presse 7");
  EXPECT_EQ(Of->EdtUnit->Text(), "PCE");
  EXPECT_FALSE(Of->EdtQDec->Visible());  // VISU QTE off
  EXPECT_EQ(Of->EdtQDec->Text(), "50");
  EXPECT_TRUE(Of->btnValid->Visible());
  EXPECT_TRUE(Of->BtnAbdn->Visible());
  EXPECT_TRUE(Of->BtnSuivant->Visible());
  EXPECT_FALSE(Of->EdtValid->Visible());
  EXPECT_EQ(Focus(), "btnValid");
}

TEST_F(WebPages, ScannedCodesAbandonAndReturn) {
  Open("SAISIE PRESENCE=NON\nTYPE VALIDATION=SCAN\n");
  Click("BtnSuivProd");
  Click("btnDebOF");
  // Abandon before the validation is offered does nothing.
  Of->BtnAbdn->SetVisible(true);
  Click("BtnAbdn");
  EXPECT_FALSE(Of->TimeClose->Enabled());
  Of->BtnAbdn->SetVisible(false);

  Submit("edtMatr", "B100");
  Submit("EdtNumOF", "OF1.10");
  ASSERT_TRUE(Of->EdtValid->Visible());
  EXPECT_EQ(Focus(), "EdtValid");
  EXPECT_TRUE(Of->btnValid->Visible());
  for (const char* Bad : {"validation", "VALIDER", " VALIDATION", ""}) {
    Submit("EdtValid", Bad);
    EXPECT_EQ(Messages(), "VALEUR NON AUTORISEE") << Bad;
    EXPECT_EQ(S->Messages().back().Style, TIWMessageStyle::Frame);
    EXPECT_TRUE(Of->btnValid->Visible());
  }
  EXPECT_EQ(Rows("1 = 1"), "");
  Submit("EdtValid", "ABANDON");
  EXPECT_TRUE(Of->TimeClose->Enabled());
  EXPECT_FALSE(Of->btnValid->Visible());
  EXPECT_EQ(Of->edtMatr->Text(), "");
  EXPECT_EQ(Rows("1 = 1"), "");
  Do("TimeClose", "timer");
  EXPECT_EQ(S->TopPage(), Dash);

  // "<<" resets at once and leaves with the close delay.
  Click("btnDebOF");
  Submit("edtMatr", "B100");
  Submit("EdtNumOF", "OF1.10");
  Click("btnRet");
  EXPECT_EQ(S->TopPage(), Of);
  EXPECT_TRUE(Of->TimeClose->Enabled());
  EXPECT_EQ(Of->TimeClose->Interval(), 2000);
  EXPECT_EQ(Of->Transac().IdOperateur, 0);
  EXPECT_EQ(Of->EdtNumOF->Text(), "");
  EXPECT_FALSE(Of->EdtNumOF->Enabled());
  Do("TimeClose", "timer");
  EXPECT_EQ(S->TopPage(), Dash);

  // The buttons work beside the scan field.
  Click("btnDebOF");
  Submit("edtMatr", "B100");
  Submit("EdtNumOF", "OF1.10");
  Click("btnValid");
  EXPECT_EQ(Rows("1 = 1"), "125/1000/D/0/0");
}

TEST_F(WebPages, AStartIsRefusedTwiceUnlessTheOperatorEndsAutomatically) {
  Open("SAISIE PRESENCE=NON\n");
  Click("BtnSuivProd");
  for (const char* Badge : {"B100", "B200"}) {
    Click("btnDebOF");
    Submit("edtMatr", Badge);
    Submit("EdtNumOF", "OF1.10");
    Click("btnValid");
    Do("TimeClose", "timer");
  }
  Click("btnDebOF");
  Submit("edtMatr", "B100");
  Submit("EdtNumOF", "OF1.10");
  EXPECT_EQ(Messages(), "ERREUR\r\nVous avez déjà commencé cette opération");
  EXPECT_FALSE(Of->btnValid->Visible());
  Click("btnRet");
  Do("TimeClose", "timer");
  // An operator who ends automatically starts again, ending his running
  // booking with the quantity the operation proposes; "Suivant" is never
  // offered to him.
  Click("btnDebOF");
  Submit("edtMatr", "B200");
  Submit("EdtNumOF", "OF1.10");
  EXPECT_EQ(Messages(), "");
  EXPECT_FALSE(Of->BtnSuivant->Visible());
  Click("btnValid");
  EXPECT_EQ(Rows("ZAT_COL_ID = 2"), "125/1000/F/50/0 125/1000/D/0/0");
}

TEST_F(WebPages, ABadgedOperatorStartsPausesResumesAndEndsAnOperation) {
  Open();
  Arrive("B100");
  EXPECT_EQ(Rows("1 = 1"), "161/0/D/0/0");
  Click("BtnSuivProd");
  Click("btnDebOF");
  Submit("edtMatr", "B100");
  Submit("EdtNumOF", "OF1.10");
  Click("btnValid");
  EXPECT_TRUE(Of->TimeClose->Enabled());
  EXPECT_EQ(Of->edtMatr->Text(), "");
  Do("TimeClose", "timer");
  ASSERT_EQ(S->TopPage(), Dash);
  EXPECT_EQ(Rows("ZAT_SCM_ID = 125"), "125/1000/D/0/0");
  EXPECT_EQ(Value("SELECT ZAT_PST_ID FROM TBLresat WHERE ZAT_SCM_ID = 125"), "20");

  // The pause suspends the running rows; its end resumes them.
  Click("btnFinPause");
  Submit("edtMatr", "B100");
  EXPECT_EQ(Messages(), "Vous n'avez pas de pause en cours");
  EXPECT_TRUE(Dash->Pause()->TimeClose->Enabled());
  Do("TimeClose", "timer");
  Click("btnDebPause");
  Submit("edtMatr", "B100");
  EXPECT_EQ(Focus(), "btnValid");
  Click("btnValid");
  Do("TimeClose", "timer");
  EXPECT_EQ(Rows("1 = 1"), "161/0/F/0/0 125/1000/F/0/0 161/0/P/0/0 125/1000/P/0/0");
  Click("btnFinPause");
  Submit("edtMatr", "B100");
  Click("btnValid");
  Do("TimeClose", "timer");
  EXPECT_EQ(Rows("ZAT_ETAT = 'D'"), "161/0/D/0/0 125/1000/D/0/0");

  // The end: the time spent, the quantities, the booking closed.
  Click("btnFinOF");
  Submit("edtMatr", "B100");
  Submit("EdtNumOF", "OF1.10");
  EXPECT_EQ(Messages(), "");
  EXPECT_EQ(Of->EdtMess1->Text().rfind("Durée OF : ", 0), 0u) << Of->EdtMess1->Text();
  EXPECT_TRUE(Of->EdtMess1->Visible());
  EXPECT_EQ(Focus(), "EdtQPro");
  EXPECT_FALSE(Of->btnValid->Visible());
  Submit("EdtQPro", "12");
  EXPECT_EQ(Focus(), "EdtQReb");
  EXPECT_FALSE(Of->btnValid->Visible());  // not before the rejects are read
  Submit("EdtQReb", "2");
  EXPECT_EQ(Focus(), "btnValid");
  EXPECT_FALSE(Of->BtnSuivant->Visible());
  Click("btnValid");
  // No control routing on this operation: no report.
  EXPECT_EQ(S->TopPage(), Of);
  Do("TimeClose", "timer");
  EXPECT_EQ(S->TopPage(), Dash);
  EXPECT_EQ(Rows("ZAT_SCM_ID = 125"), "125/1000/F/0/0 125/1000/F/12/2");
  EXPECT_EQ(Rows("ZAT_SCM_ID = 161"), "161/0/F/0/0 161/0/D/0/0");

  // Nothing left to end.
  Click("btnFinOF");
  Submit("edtMatr", "B100");
  Submit("EdtNumOF", "OF1.10");
  EXPECT_EQ(Messages(), "Pas de début trouvé");
}

TEST_F(WebPages, APauseWithItsStopCodeAndTheScannedCodesOfThePausePage) {
  Open("SAISIE PRESENCE=NON\nSAISIE MOTIF PAUSE=OUI\nTYPE VALIDATION=SCAN\n");
  Exec(
      "INSERT INTO TBLsyscodmov (SCM_ID, SCM_CODE, SCM_DESI, SCM_SAISAT, SCM_DFMMOV, SCM_QTEOBLIG) VALUES "
      "(310, 'ATE_CAF', 'Pause café', 'X', '', '')");
  TIWPause* P = Dash->Pause();
  Click("BtnSuivProd");
  // Nothing running: the badge is refused and the page leaves.
  Click("btnDebPause");
  Submit("edtMatr", "B100");
  EXPECT_EQ(Messages(), "Vous n'avez pas de pointage en cours");
  EXPECT_EQ(S->Messages().back().Style, TIWMessageStyle::Alert);
  EXPECT_TRUE(P->TimeClose->Enabled());
  Do("TimeClose", "timer");
  EXPECT_EQ(S->TopPage(), Dash);
  EXPECT_EQ(P->Transac().TypeTransac, "DEB_PSE");  // the close keeps the record

  Click("btnDebOF");
  Submit("edtMatr", "B100");
  Submit("EdtNumOF", "OF1.10");
  Submit("EdtValid", "VALIDATION");
  Do("TimeClose", "timer");
  Click("btnDebPause");
  Submit("edtMatr", "B100");
  EXPECT_FALSE(P->btnValid->Visible());
  EXPECT_EQ(Focus(), "EdtCDep");
  Submit("EdtCDep", "THE");
  EXPECT_EQ(Messages(), "Code inconnu");
  EXPECT_EQ(P->EdtCDep->Text(), "");
  Submit("EdtCDep", "CAF");
  EXPECT_EQ(P->EdtDesCDep->Text(), "Pause café");
  EXPECT_TRUE(P->btnValid->Visible());
  EXPECT_EQ(Focus(), "EdtValid");
  Submit("EdtValid", "SUIVANT");
  EXPECT_EQ(Messages(), "VALEUR NON AUTORISEE");
  Submit("EdtValid", "ABANDON");
  EXPECT_EQ(Messages(), "Abandon");
  EXPECT_EQ(Rows("ZAT_ETAT = 'P'"), "");
  Do("TimeClose", "timer");
  Click("btnDebPause");
  Submit("edtMatr", "B100");
  Submit("EdtCDep", "CAF");
  Submit("EdtValid", "VALIDATION");
  EXPECT_EQ(Rows("1 = 1"), "125/1000/F/0/0 125/1000/P/0/0");
}

TEST_F(WebPages, ADatabaseFailureShowsAFixedMessageAndLeavesThePageAsItWas) {
  Open("SAISIE PRESENCE=NON\n");
  Click("BtnSuivProd");
  Click("btnDebOF");
  Submit("edtMatr", "B100");
  Submit("EdtNumOF", "OF1.10");
  AlterSchema("DROP TABLE TBLresat");
  EXPECT_EQ(S->Drive("btnValid", "click"), TIWPostResult::Failed);
  ASSERT_EQ(S->Messages().size(), 1u);
  EXPECT_EQ(S->Messages()[0].Text, IWErrorMessage);
  EXPECT_EQ(S->Messages()[0].Style, TIWMessageStyle::Alert);
  // The validation is still offered with what was keyed.
  EXPECT_TRUE(Of->btnValid->Visible());
  EXPECT_EQ(Of->EdtNumOF->Text(), "OF1.10");
  EXPECT_FALSE(Of->TimeClose->Enabled());
  EXPECT_EQ(S->TopPage(), Of);
}
