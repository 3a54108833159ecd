#include "uOF.h"

#include <cmath>

#include "URc.h"
#include "MVProd_QRT/engine/UTools.h"
#include "MVProd_QRT/engine/uFunc.h"
#include "MVProd_QRT/server/QrtIni.h"
#include "MVProd_QRT/server/UserSessionUnit.h"

namespace qrt {

namespace {

// A caption and its field, made together.
struct TChamp {
  TIWLabel** Label;
  const char* LabelName;
  const char* Caption;
  TIWEdit** Edit;
  const char* EditName;
};

}  // namespace

TIWOF::TIWOF(TIWSession& Session, const std::string& Name) : TIWTransacPage(Session, Name) {
  IWLabel1 = AddEntete("IWLabel1", "OF", 80, 400);
  AddHorloge();
  AddRetour();

  AddBadge(84);
  AddNumOF(128);
  lbCart = AddLabel("lbCart", "Article");
  lbCart->Place(20, 172, 145, 40, 14);
  EdtCart = AddInfo("EdtCart");
  EdtCart->Place(170, 172, 200, 40, 14);
  EdtDesArt1 = AddInfo("EdtDesArt1");
  EdtDesArt2 = AddInfo("EdtDesArt2");
  EdtDesArt3 = AddInfo("EdtDesArt3");
  int Top = 172;
  for (TIWEdit* E : {EdtDesArt1, EdtDesArt2, EdtDesArt3}) {
    E->Place(380, Top, 390, 36, 12);
    Top += 38;
  }
  EdtDesArt2->SetVisible(false);
  EdtDesArt3->SetVisible(false);
  // The running bookings cover the operation and designation fields, which
  // the list hides.
  lbLstCde = AddListBox("lbLstCde");
  lbLstCde->NoSelectionText = "Pointages en cours";
  lbLstCde->RequireSelection = true;
  lbLstCde->Place(380, 128, 390, 150, 12);
  lbLstCde->SetVisible(false);
  lbLstCde->OnDblClick = [this] { lbLstCdeDblClick(); };

  AddPoste(290);
  AddQuantites(336);
  EdtQPro->FocusLock = EdtQReb->FocusLock = true;
  EdtUnit = AddInfo("EdtUnit");
  EdtUnit->Place(318, 336, 90, 40, 14);
  EdtUnit->SetVisible(false);

  // A caption and its field, hidden until the chain reveals them.
  auto Cree = [this](const TChamp& C, bool Lecture) {
    *C.Label = AddLabel(C.LabelName, C.Caption);
    (*C.Label)->SetVisible(false);
    *C.Edit = Lecture ? AddInfo(C.EditName) : AddEdit(C.EditName);
    (*C.Edit)->SetVisible(false);
  };

  // Plate-mill start: incident, dimensions, weights.
  const TChamp Plate[] = {{&lbIncident, "lbIncident", "Incident", &edtIncident, "edtIncident"},
                          {&lblongueur, "lblongueur", "Longueur", &EdtLONGUEUR, "EdtLONGUEUR"},
                          {&lblargeur, "lblargeur", "Largeur", &EdtLARGEUR, "EdtLARGEUR"},
                          {&lbepaisseur, "lbepaisseur", "Epaisseur", &EdtEPAISSEUR, "EdtEPAISSEUR"},
                          {&lbpoidreel, "lbpoidreel", "Poids Réel", &EdtPOIDREEL, "EdtPOIDREEL"},
                          {&lbpoidunit, "lbpoidunit", "Poids Unitaire", &EdtPOIDUNIT, "EdtPOIDUNIT"}};
  for (size_t I = 0; I < std::size(Plate); ++I) {
    int Left = 20 + static_cast<int>(I % 3) * 255, Y = 380 + static_cast<int>(I / 3) * 42;
    Cree(Plate[I], false);
    (*Plate[I].Label)->Place(Left, Y, 125, 38, 12);
    (*Plate[I].Edit)->Place(Left + 128, Y, 112, 38, 13);
    (*Plate[I].Edit)->NumericFilter = true;
  }
  EdtPOIDUNIT->SetEnabled(false);
  EdtPOIDUNIT->SetReadOnly(true);
  edtIncident->OnSubmit = [this] { edtIncidentSubmit(); };
  EdtLONGUEUR->OnSubmit = [this] { EdtLONGUEURSubmit(); };
  EdtLARGEUR->OnSubmit = [this] { EdtLARGEURSubmit(); };
  EdtEPAISSEUR->OnSubmit = [this] { EdtEPAISSEURSubmit(); };
  EdtPOIDREEL->OnSubmit = [this] { EdtPOIDREELSubmit(); };

  AddMessages(464);

  // The OF's quantities, read only, in the right-hand column.
  const TChamp Qte[] = {{&lbQDec, "lbQDec", "Déclarée", &EdtQDec, "EdtQDec"},
                        {&LbQLan, "LbQLan", "Lancée", &EdtQLan, "EdtQLan"},
                        {&LbQRec, "LbQRec", "Receptionnée", &EdtQRec, "EdtQRec"},
                        {&LbQRes, "LbQRes", "Reste", &EdtQRes, "EdtQRes"},
                        {&LbQraf, "LbQraf", "Reste à Fabriquer", &EdtQRaf, "EdtQRaf"}};
  for (size_t I = 0; I < std::size(Qte); ++I) {
    int Y = 84 + static_cast<int>(I) * 64;
    Cree(Qte[I], true);
    (*Qte[I].Label)->Place(790, Y, 190, 24, 11);
    (*Qte[I].Edit)->Place(790, Y + 24, 190, 36, 13);
  }

  AddValidation(546, true);
  AddTimeClose();
}

TIWRc* TIWOF::Rc() {
  return Lazily(FRc, [this] { return std::make_unique<TIWRc>(Session()); });
}

const std::string& TIWOF::Mode() const { return Transac().TypeTransac; }

void TIWOF::edtMatrSubmit() {
  TTransac& T = Transac();
  if (!EtapeBadge()) {
    EdtPost->SetEnabled(false);
    return;
  }
  if (Mode() != "DEB_OF" && Mode() != "FIN_OF") return;
  T.EtatEnCours = T.CtrlSequenceEnCours();
  if (T.EtatEnCours == "OK" && UserSession()->value("VISU INFO") == "OUI") {
    AfficheEnCours();
    if (Mode() == "FIN_OF" && T.FinAuto == "X") {
      // The running booking is proposed.
      EdtNumOF->SetText(T.NumOF + "." + T.NumOperation);
      EdtCart->SetText(T.CodeArticle);
      EdtDesOp->SetText(T.DesiOperation);
      EdtDesArt1->SetText(T.DesiArticle);
      EdtPost->SetText(T.CodePoste);
      EdtDesPost->SetText(T.DesiPoste);
    }
  }
  EdtNumOF->SetEnabled(true);
  EdtNumOF->SetFocus();
}

void TIWOF::AfficheEnCours() {
  const TTransac& T = Transac();
  EdtMess->SetColor(clInfoEnCours);
  EdtMess1->SetColor(clInfoEnCours);
  EdtMess1->SetText(T.EnCoursNumOF + "." + T.EnCoursNumOperation + " " + T.EnCoursCodePoste + "  " +
                    T.EnCoursDesiOperation);
  EdtMess1->SetVisible(true);
  if (!T.EnCoursCodeAffaire.empty()) {
    EdtMess->SetText(T.EnCoursCodeAffaire + " : " + T.EnCoursDesiAffaire);
    EdtMess->SetVisible(true);
  }
}

void TIWOF::AfficheOF() {
  TTransac& T = Transac();
  EdtCart->SetText(T.CodeArticle);
  const std::string& D = T.DesiArticle;
  if (NbCaracteres(D) <= 40) {
    EdtDesArt1->SetText(D);
  } else {
    int Coupe1 = TTransac::PositionCoupure(D, 40);
    std::string Ligne1 = Gauche(D, Coupe1), Reste = D.substr(Ligne1.size());
    int Coupe2 = TTransac::PositionCoupure(Reste, 40);
    std::string Ligne2 = Gauche(Reste, Coupe2);
    std::string Ligne3 = Gauche(Reste.substr(Ligne2.size()), NbCaracteres(Ligne2));
    EdtDesArt1->SetText(Ligne1);
    EdtDesArt2->SetText(Ligne2);
    EdtDesArt3->SetText(Ligne3);
    EdtDesArt2->SetVisible(true);
    EdtDesArt3->SetVisible(true);
  }
  EdtPost->SetText(T.CodePoste);
  EdtDesPost->SetText(T.DesiPoste);
  EdtDesOp->SetText(T.DesiOperation);
  EdtUnit->SetText(T.CodeUnite);
  EdtQDec->SetText(ReelEnTexte(T.QteOF));
  EdtQLan->SetText(ReelEnTexte(T.QteLancee));
  EdtQRec->SetText(ReelEnTexte(T.QteLivree));
  EdtQRes->SetText(ReelEnTexte(T.QteResteARecevoir));
  EdtQRaf->SetText(ReelEnTexte(T.QteDispoPrecedente));
  bool Visu = UserSession()->value("VISU QTE") == "OUI";
  for (TIWControl* C : std::initializer_list<TIWControl*>{lbQDec, EdtQDec, LbQLan, EdtQLan, LbQRec, EdtQRec, LbQRes,
                                                          EdtQRes, LbQraf, EdtQRaf})
    C->SetVisible(Visu);
}

void TIWOF::MontreFin(const std::string& Trouve) {
  if (Trouve == "O")
    MontreListe();
  else if (UserSession()->isOn("SAISIE POIDS"))
    MontrePoids();
  else
    MontreQuantites();
}

void TIWOF::MontreListe() {
  const TTransac& T = Transac();
  std::vector<TIWItem> Lignes;
  for (size_t I = 0; I < T.LignesInfo.size(); ++I)
    Lignes.push_back({T.LignesInfo[I], I < T.IdsInfo.size() ? T.IdsInfo[I] : ""});
  lbLstCde->SetItems(std::move(Lignes));
  lbLstCde->SetVisible(true);
  for (TIWControl* C : std::initializer_list<TIWControl*>{EdtDesArt1, EdtDesArt2, EdtDesArt3, EdtDesOp})
    C->SetVisible(false);
  OffreValidation(false);
}

void TIWOF::MontreQuantites() {
  for (TIWControl* C : std::initializer_list<TIWControl*>{lbQPro, EdtQPro, lbQReb, EdtQReb, EdtUnit})
    C->SetVisible(true);
  EdtQPro->SetFocus();
}

void TIWOF::MontrePoids() {
  EdtPOIDUNIT->SetText(ReelEnTexte(Transac().PoidsUnitaire));
  for (TIWControl* C : std::initializer_list<TIWControl*>{lbpoidunit, EdtPOIDUNIT, lbpoidreel, EdtPOIDREEL})
    C->SetVisible(true);
  EdtPOIDREEL->SetEnabled(true);
  EdtPOIDREEL->SetFocus();
}

void TIWOF::MontreIncident() {
  lbIncident->SetVisible(true);
  edtIncident->SetVisible(true);
  edtIncident->SetEnabled(true);
  edtIncident->SetFocus();
}

void TIWOF::EdtNumOFSubmit() {
  TTransac& T = Transac();
  std::string Trouve;
  if (EtapeOF()) {
    Trouve = T.RechercheDebut("MOP");
    if (Mode() == "DEB_OF" && Trouve != "N") {
      if (T.FinAuto != "X") {
        T.Message = "ERREUR\r\nVous avez déjà commencé cette opération";
      } else {
        // The running booking ends with this start.
        T.Message.clear();
        T.EtatEnCours = T.CtrlSequenceEnCours();
      }
    }
  }
  if (!T.Message.empty()) {
    RefusOF();
    return;
  }
  AfficheOF();
  if (Mode() == "FIN_OF") {
    EdtMess1->SetText("Durée OF : " + T.TempsPasseTexte + " Total encours : " + HeuresEnTexte(T.TempsPasseTotal));
    EdtMess1->SetVisible(true);
    TimeClose->SetInterval(2000);
    MontreFin(Trouve);
  } else if (Mode() == "DEB_OF") {
    if (UserSession()->isOn("MODIF POSTE")) {
      EdtPost->SetEnabled(true);
      EdtPost->SetFocus();
    } else if (UserSession()->isOn("QVR40")) {
      MontreIncident();
    } else if (T.CtrlPoste(EdtPost->Text()) && T.Message.empty()) {
      OffreValidation(T.FinAuto.empty());
    }
  }
  if (!T.Message.empty()) RefusOF();
}

void TIWOF::EdtPostSubmit() {
  TTransac& T = Transac();
  if (!EtapePoste()) return;
  if (UserSession()->isOn("QVR40"))
    MontreIncident();
  else if (UserSession()->isOn("SAISIE POIDS") && Mode() == "FIN_OF")
    MontrePoids();
  else if ((UserSession()->isOn("QUANTITE OBLIGE") || T.QteObligatoire == "X") && Mode() == "FIN_OF")
    MontreQuantites();
  else
    OffreValidation(false, false);
}

// The plate's incident, dimensions and weight: numbers of 6 whole digits
// at most, as the booking's weights; an incident may be negative.
bool TIWOF::Mesure(TIWEdit* Field, bool Signe, double& Value) {
  return LitValeur(Field, Signe ? kBornesIncident : kBornesMesure, Value);
}

void TIWOF::edtIncidentSubmit() {
  if (!Mesure(edtIncident, true, Transac().Incident)) return;
  lblongueur->SetVisible(true);
  EdtLONGUEUR->SetVisible(true);
  EdtLONGUEUR->SetFocus();
}

void TIWOF::EdtLONGUEURSubmit() {
  if (!Mesure(EdtLONGUEUR, false, Transac().Longueur)) return;
  lblargeur->SetVisible(true);
  EdtLARGEUR->SetVisible(true);
  EdtLARGEUR->SetFocus();
}

void TIWOF::EdtLARGEURSubmit() {
  if (!Mesure(EdtLARGEUR, false, Transac().Largeur)) return;
  lbepaisseur->SetVisible(true);
  EdtEPAISSEUR->SetVisible(true);
  EdtEPAISSEUR->SetFocus();
}

void TIWOF::EdtEPAISSEURSubmit() {
  TTransac& T = Transac();
  if (!Mesure(EdtEPAISSEUR, false, T.Hauteur)) return;
  T.Poids = T.Longueur * T.Largeur * T.Hauteur / 1000000000.0 * 7.85;
  EdtPOIDREEL->SetText(ReelEnTexte(T.Poids));
  lbpoidreel->SetVisible(true);
  EdtPOIDREEL->SetVisible(true);
  EdtPOIDREEL->SetEnabled(true);
  EdtPOIDREEL->SetFocus();
}

void TIWOF::EdtPOIDREELSubmit() {
  TTransac& T = Transac();
  // A negative weight, or one that is not a number, is refused.
  if (!Mesure(EdtPOIDREEL, false, T.Poids)) return;
  bool Message = false;
  if (T.Poids == 0) {
    EdtQPro->SetText("");
  } else if (T.PoidsUnitaire > 0) {
    EdtQPro->SetText(ReelEnTexte(Arrondi(T.Poids / T.PoidsUnitaire, T.ArrondiUnite, "N")));
  } else {
    Afficher("Poids Unitaire Article non trouvé , saisissez quantité");
    Message = true;
  }
  MontreQuantites();
  if (Message) EdtPOIDREEL->SetFocus();
}

// The validation waits for the rejects, read against this quantity.
void TIWOF::EdtQProSubmit() { QuantitePuisRebuts(); }

void TIWOF::EdtQRebSubmit() {
  TTransac& T = Transac();
  if (!EtapeRebut()) return;
  if (Mode() != "MAJ_QTE") {
    OffreValidation(Mode() == "DEB_OF" && T.FinAuto.empty(), false);
    return;
  }
  // The picked booking takes its quantities; the list shows again.
  T.Valide();
  for (TIWControl* C : std::initializer_list<TIWControl*>{lbQPro, EdtQPro, lbQReb, EdtQReb, EdtUnit})
    C->SetVisible(false);
  T.TypeTransac = "FIN_OF";
  EdtNumOFSubmit();
}

void TIWOF::lbLstCdeDblClick() {
  TTransac& T = Transac();
  if (lbLstCde->ItemIndex() < 0) {
    ShowMessage("Vous devez sélectionner une ligne");
    lbLstCde->SetFocus();
    return;
  }
  T.IdPointage = static_cast<int>(TexteEnEntier(lbLstCde->SelectedId()));
  // The mode first: an end's search would bring the whole sequence back.
  T.TypeTransac = "MAJ_QTE";
  T.RechercheDebut("L");
  btnValid->SetVisible(false);
  BtnAbdn->SetVisible(false);
  EdtValid->SetVisible(false);
  EdtValid->SetText("");
  EdtQPro->SetText("");
  EdtQReb->SetText("");
  for (TIWControl* C : std::initializer_list<TIWControl*>{lbQPro, EdtQPro, lbQReb, EdtUnit}) C->SetVisible(true);
  EdtQPro->SetFocus();
}

void TIWOF::BtnSuivantClick() {
  TTransac& T = Transac();
  T.NomOperateur = edtNom->Text();
  OuvreSequence();
  if (!Valide()) return;
  T.NumOF.clear();
  T.IdOF = 0;
  T.NumOperation.clear();
  T.DesiOperation.clear();
  T.IdOperation = 0;
  T.CodeArticle.clear();
  T.DesiArticle.clear();
  T.IdArticle = 0;
  Vide({EdtNumOF, EdtCart, EdtDesArt1, EdtDesArt2, EdtDesArt3, EdtDesOp, EdtPost, EdtDesPost, EdtMess,
        EdtMess1});
  for (TIWControl* C : std::initializer_list<TIWControl*>{btnValid, BtnAbdn, BtnSuivant, EdtValid, EdtMess, EdtMess1,
                                                          EdtDesArt2, EdtDesArt3})
    C->SetVisible(false);
  EdtNumOF->SetFocus();
}

void TIWOF::btnValidClick() {
  Transac().NomOperateur = edtNom->Text();
  TIWTransacPage::btnValidClick();
}

void TIWOF::LanceRapportDeControle() {
  if ((Mode() == "FIN_OF" || Mode() == "REC_OF") && TIWRc::Du(EdtQPro->Text(), Transac()))
    Rc()->Lance(EdtQPro->Text(), edtMatr->Text(), edtNom->Text(), Transac());
}

void TIWOF::ResetPage() {
  Vide({edtMatr,     edtNom,      EdtNumOF,   EdtDesOp,     EdtCart,     EdtDesArt1, EdtDesArt2,
        EdtDesArt3,  EdtPost,     EdtDesPost, EdtQPro,      EdtQReb,     EdtMess,    EdtMess1,
        EdtValid,    EdtUnit,     EdtQDec,    EdtQLan,      EdtQRec,     EdtQRes,    EdtQRaf,
        edtIncident, EdtLONGUEUR, EdtLARGEUR, EdtEPAISSEUR, EdtPOIDREEL, EdtPOIDUNIT});
  for (TIWControl* C : std::initializer_list<TIWControl*>{
           lbQPro, EdtQPro, lbQReb, EdtQReb, EdtUnit, EdtMess, EdtMess1, lbIncident, edtIncident, lblongueur,
           EdtLONGUEUR, lblargeur, EdtLARGEUR, lbepaisseur, EdtEPAISSEUR, lbpoidreel, EdtPOIDREEL, lbpoidunit,
           EdtPOIDUNIT, lbQDec, EdtQDec, LbQLan, EdtQLan, LbQRec, EdtQRec, LbQRes, EdtQRes, LbQraf, EdtQRaf, btnValid,
           BtnAbdn, BtnSuivant, EdtValid, lbLstCde, EdtDesArt2, EdtDesArt3})
    C->SetVisible(false);
  EdtMess->SetColor(clNone);
  EdtMess1->SetColor(clNone);
  lbLstCde->Clear();
  for (TIWControl* C : std::initializer_list<TIWControl*>{EdtDesArt1, EdtDesOp}) C->SetVisible(true);
  EdtNumOF->SetEnabled(false);
  EdtPost->SetEnabled(false);
  edtMatr->SetFocus();
}

}  // namespace qrt
