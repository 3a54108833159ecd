// The control report page driven in process after the end of an operation
// with a control routing: the quantity to control by sampling method, the
// order of the values in both entry orders with their conformity, the
// abandon that gives back the uncontrolled pieces, and a routing that
// leaves nothing to control.
#include <gtest/gtest.h>

#include "PagesDb.h"

using namespace qrt;

TEST(WebRcQuantity, TheSamplingMethodsGiveThePiecesToControl) {
  struct {
    int Methode;
    double Q, N, F, Quantite;
    bool Trop;
  } Cases[] = {{2, 50, 2, 20, 5, false}, {2, 5, 1, 2, 2, false},  {2, 7, 1, 2, 4, false},
               {2, 9, 3, 0, 3, false},   {2, 4, 3, 1, 4, true},   {2, 10, 2.5, 0, 2, false},
               {1, 10, 3, 0, 3, false},  {1, 2, 3, 0, 2, true},   {4, 12, 3, 5, 12, false}};
  for (const auto& C : Cases) {
    double Quantite = -1;
    bool Trop = false;
    ASSERT_TRUE(QuantiteAControler(C.Methode, C.Q, C.N, C.F, Quantite, Trop)) << C.Methode;
    EXPECT_EQ(Quantite, C.Quantite) << C.Methode << " " << C.Q << "/" << C.N << "/" << C.F;
    EXPECT_EQ(Trop, C.Trop) << C.Methode << " " << C.Q << "/" << C.N << "/" << C.F;
  }
  double Quantite = 0;
  bool Trop = false;
  for (int Autre : {0, 3, 5}) EXPECT_FALSE(QuantiteAControler(Autre, 10, 1, 1, Quantite, Trop)) << Autre;
}

namespace {

class WebRc : public webtest::PagesDbTest {
 protected:
  // The end of operation 20 of OF1 with Quantite pieces, started before
  // (from the dashboard).
  void Fin(const std::string& Quantite) {
    Click("BtnSuivProd");
    Click("btnDebOF");
    Submit("edtMatr", "B100");
    Submit("EdtNumOF", "OF1.20");
    Click("btnValid");
    Do("TimeClose", "timer");
    Click("btnFinOF");
    Submit("edtMatr", "B100");
    Submit("EdtNumOF", "OF1.20");
    Submit("EdtQPro", Quantite);
    Submit("EdtQReb", "0");
    Click("btnValid");
  }
  // Keys the value asked now: a measure, or the attribute of that label.
  void Valeur(const std::string& Text) {
    if (Rc->IWComboAttribut->Visible()) {
      int Index = 0;
      while (Rc->IWComboAttribut->Items()[static_cast<size_t>(Index)].Text != Text) ++Index;
      Do("IWComboAttribut", "change", {{"IWComboAttribut", std::to_string(Index)}});
    } else {
      Submit("IWEditSaisieValeur", Text);
    }
    Click("btnValid");
  }
  // "piece:operation=value/result" of the measures in their order.
  std::string Mesures() {
    return Value(
        "SELECT GROUP_CONCAT(CONCAT(M.CRM_NUMPCE, ':', L.CRL_NUMOP, '=', M.CRM_MESURE, '/', M.CRM_RESULT) "
        "ORDER BY M.CRM_ID SEPARATOR ' ') FROM TBLctrelmes M JOIN TBLctrellig L ON L.CRL_ID = M.CRM_CRL_ID");
  }
  std::string Releve() {
    return Value("SELECT CONCAT_WS('/', CRT_NUMRC, CRT_QTREL, CRT_QTCTR, CRT_CDL_IDOF, CRT_OFL_ID, CRT_CGT_ID) "
                 "FROM TBLctreltet");
  }
};

}  // namespace

TEST_F(WebRc, TheValuesAreAskedOperationAfterOperationForEachPiece) {
  Open("SAISIE PRESENCE=NON\nACTIVE SAISIE RC=OUI\n");
  Fin("3");
  ASSERT_EQ(S->TopPage(), Rc);
  EXPECT_TRUE(Of->TimeClose->Enabled());
  EXPECT_EQ(Rc->IWTitre->Text(), "Saisie du relevé pour la référence OF1");
  EXPECT_EQ(Rc->edtNom->Text(), "Paul Martin");
  EXPECT_EQ(Rc->EdtRC->Text(), "RC0000001");
  EXPECT_EQ(Rc->EdtRCLibelle->Text(), "GC7 - Contrôle tôle - B");
  EXPECT_EQ(Rc->IWEditQteControlable->Text(), "3");
  EXPECT_EQ(Releve(), "RC0000001/3/3/100/1001/7");
  // The calling page's reset left the report's operations whole.
  EXPECT_EQ(Of->Transac().IdOF, 0);
  EXPECT_EQ(Rc->Transac().OpesGamme.size(), 2u);

  EXPECT_EQ(Rc->IWLabelNumPiece->Text(), "Pièce N°1/3");
  EXPECT_EQ(Rc->IWEditMoyenOpeControle->Text(), "PC1 - Pied à coulisse");
  EXPECT_EQ(Rc->IWLabelSaisieValeur->Text(), "Relevé de la mesure");
  EXPECT_TRUE(Rc->BtnAbdn->Visible());
  EXPECT_FALSE(Rc->btnValid->Visible());
  EXPECT_EQ(Focus(), "IWEditSaisieValeur");
  Submit("IWEditSaisieValeur", "");
  EXPECT_EQ(Messages(), "Saisissez la mesure");
  EXPECT_FALSE(Rc->btnValid->Visible());
  // A minimum and a maximum are conform.
  Valeur("99");
  EXPECT_EQ(Rc->IWLabelSaisieValeur->Text(), "Relevé de l'attibut");
  EXPECT_FALSE(Rc->BtnAbdn->Visible());
  ASSERT_EQ(Rc->IWComboAttribut->Items().size(), 2u);
  EXPECT_EQ(Rc->IWComboAttribut->Items()[0].Text, "Bon");
  Click("btnValid");  // hidden until a value is given
  EXPECT_EQ(Mesures(), "1:1=99/2");
  Rc->btnValid->SetVisible(true);
  Click("btnValid");
  EXPECT_EQ(Messages(), "Sélectionnez un attribut");
  Valeur("Rayé");
  EXPECT_EQ(Rc->IWLabelNumPiece->Text(), "Pièce N°2/3");
  // Leaving before the end is refused.
  Click("IWButton1");
  EXPECT_EQ(Messages(), "Le contrôle de toutes les pièces est obligatoire");
  EXPECT_EQ(S->TopPage(), Rc);
  Submit("IWEditNotes", std::string(251, 'x'));
  EXPECT_EQ(Messages(), "Observation trop longue (250 caractères maximum)");
  Submit("IWEditNotes", "bavure");
  Valeur("101");
  Valeur("Bon");
  Valeur("98,5");  // a comma as well as a point
  Valeur("Bon");
  EXPECT_EQ(Mesures(), "1:1=99/2 1:2=Rayé/4 2:1=101/2 2:2=Bon/2 3:1=98,5/4 3:2=Bon/2");
  EXPECT_EQ(Value("SELECT CRM_NOTES FROM TBLctrelmes WHERE CRM_NUMPCE = 2 AND CRM_MESURE = '101'"), "bavure");
  EXPECT_TRUE(Rc->Fini());
  EXPECT_TRUE(Rc->TimeClose->Enabled());
  Do("TimeClose", "timer");
  EXPECT_EQ(S->TopPage(), Of);
  Do("TimeClose", "timer");
  EXPECT_EQ(S->TopPage(), Dash);
}

TEST_F(WebRc, ThePieceOrderAsksOneOperationOnEveryPieceAndOffersNoAbandon) {
  Open("SAISIE PRESENCE=NON\nACTIVE SAISIE RC=OUI\nMODE SAISIE RC=PIECE\n");
  Fin("2");
  ASSERT_EQ(S->TopPage(), Rc);
  EXPECT_FALSE(Rc->BtnAbdn->Visible());
  Valeur("100");
  EXPECT_EQ(Rc->IWLabelNumPiece->Text(), "Pièce N°2/2");
  Valeur("102");
  Valeur("Bon");
  Valeur("Rayé");
  EXPECT_EQ(Mesures(), "1:1=100/2 2:1=102/4 1:2=Bon/2 2:2=Rayé/4");
  EXPECT_TRUE(Rc->Fini());
  // The report found again for a second end of the same work.
  Do("TimeClose", "timer");
  Do("TimeClose", "timer");
  Fin("1");
  EXPECT_EQ(Rc->EdtRC->Text(), "RC0000001");
  EXPECT_EQ(Releve(), "RC0000001/3/3/100/1001/7");
}

TEST_F(WebRc, AbandonGivesBackThePiecesNotControlled) {
  Open("SAISIE PRESENCE=NON\nACTIVE SAISIE RC=OUI\n");
  Fin("3");
  Valeur("100");
  Valeur("Bon");
  ASSERT_TRUE(Rc->BtnAbdn->Visible());
  Click("BtnAbdn");
  EXPECT_EQ(Messages(), "Abandon");
  EXPECT_EQ(Releve(), "RC0000001/3/1/100/1001/7");
  EXPECT_EQ(Mesures(), "1:1=100/2 1:2=Bon/2");
  EXPECT_TRUE(Rc->TimeClose->Enabled());
  Do("TimeClose", "timer");
  EXPECT_EQ(S->TopPage(), Of);
}

TEST_F(WebRc, AReportWithNothingToControlCanBeLeftAndIsAbandoned) {
  Open("SAISIE PRESENCE=NON\nACTIVE SAISIE RC=OUI\n");
  Exec("DELETE FROM TBLctgamlig");
  Fin("3");
  ASSERT_EQ(S->TopPage(), Rc);
  EXPECT_EQ(Messages(), "Pas d'opération pour cette gamme");
  Click("IWButton1");
  EXPECT_EQ(Messages(), "Abandon");
  EXPECT_EQ(Releve(), "RC0000001/3/0/100/1001/7");
  Do("TimeClose", "timer");
  EXPECT_EQ(S->TopPage(), Of);

  // An unknown sampling method.
  Exec("UPDATE TBLctgamtet SET CGT_ECHANT = 3");
  Exec("INSERT INTO TBLctgamlig (CGL_ID, CGL_CGT_ID, CGL_NUMOP, CGL_DESI1, CGL_CTO_ID) VALUES (70, 7, 1, 'L', 1)");
  Do("TimeClose", "timer");
  Fin("2");
  ASSERT_EQ(S->TopPage(), Rc);
  EXPECT_EQ(Messages(), "Méthode de controle inconnue");
  EXPECT_TRUE(Rc->BtnAbdn->Visible());
  Click("BtnAbdn");
  EXPECT_EQ(Messages(), "Abandon");
  Do("TimeClose", "timer");
  EXPECT_EQ(S->TopPage(), Of);
}

TEST_F(WebRc, NoReportForAQuantityThatIsNotAWholeNumberOrWithoutTheOption) {
  Open("SAISIE PRESENCE=NON\nACTIVE SAISIE RC=OUI\n");
  Fin("12.5");
  EXPECT_EQ(S->TopPage(), Of);
  Open("SAISIE PRESENCE=NON\nACTIVE SAISIE RC=oui\n");
  Fin("3");
  EXPECT_EQ(S->TopPage(), Of);
  EXPECT_EQ(Releve(), "");
}
