#include "UTransacPage.h"

#include "MVProd_QRT/engine/UTools.h"
#include "MVProd_QRT/engine/uFunc.h"
#include "MVProd_QRT/server/QrtIni.h"
#include "MVProd_QRT/server/UserSessionUnit.h"

namespace qrt {

const TIWColor clInfoEnCours = IWRgb(127, 255, 212);

TIWTransacPage::TIWTransacPage(TIWSession& Session, std::string Name)
    : TIWPageSaisie(Session, std::move(Name)), FTransac(std::make_unique<TTransac>()) {
  // IWAppFormCreate: the record starts reset.
  FTransac->Init();
}

// IWAppFormDestroy frees the record with the page.
TIWTransacPage::~TIWTransacPage() = default;

void TIWTransacPage::Prepare(const std::string& Kind, int IdCodeMvt, const std::string& Title, bool Reset) {
  FTransac->TypeTransac = Kind;
  if (Reset) FTransac->Init();
  if (IdCodeMvt != 0) FTransac->IdCodeMvt = IdCodeMvt;
  if (IWTitre) IWTitre->SetText(Title);
  if (TimeClose) TimeClose->SetEnabled(false);
  OublieSaisies();
}

void TIWTransacPage::Present(TIWControl* Focus) {
  if (!Focus) Focus = edtMatr;
  if (Focus) Focus->SetFocus();
  Show();
}

bool TIWTransacPage::DecoupeOF(const std::string& Text, std::string& NumOF, std::string& Operation) {
  size_t Point = Text.find('.');
  if (Point == std::string::npos) return false;
  NumOF = Text.substr(0, Point);
  Operation = Text.substr(Point + 1, 3);
  return true;
}

void TIWTransacPage::DecoupeOFSansPoint(const std::string& Text, std::string& NumOF, std::string& Operation) {
  if (DecoupeOF(Text, NumOF, Operation)) return;
  NumOF = Text;
  Operation.clear();
}

void TIWTransacPage::AddBadge(int Top, const std::string& LabelName) {
  edtMatr = AddChamp(lbMatr, LabelName, "Opérateur", "edtMatr", Top, [this] { edtMatrSubmit(); });
  edtNom = AddEdit("edtNom");
  edtNom->SetEnabled(false);
  edtNom->Place(kColDesignation, Top, 390, kHauteurLigne, kPoliceLigne);
  SetActiveControl(edtMatr);
}

void TIWTransacPage::AddNumOF(int Top) {
  EdtNumOF = AddChamp(lbOF, "lbOF", "OF.Op N°", "EdtNumOF", Top, [this] { EdtNumOFSubmit(); });
  EdtNumOF->SetEnabled(false);
  EdtDesOp = AddEdit("EdtDesOp");
  EdtDesOp->SetEnabled(false);
  EdtDesOp->Place(kColDesignation, Top, 390, kHauteurLigne, kPoliceLigne);
}

void TIWTransacPage::AddPoste(int Top, const std::string& Name) {
  EdtPost = AddChamp(lbOper, "lbOper", "Poste", Name, Top, [this] { EdtPostSubmit(); });
  EdtPost->SetEnabled(false);
  EdtPost->SelectOnFocus = true;
  EdtDesPost = AddEdit("EdtDesPost");
  EdtDesPost->SetEnabled(false);
  EdtDesPost->Place(kColDesignation, Top, 390, kHauteurLigne, kPoliceLigne);
}

void TIWTransacPage::AddQuantites(int Top) {
  lbQPro = AddLabel("lbQPro", "Qté Pro.");
  lbQPro->Place(kColLibelle, Top, 145, kHauteurLigne, kPoliceLigne);
  EdtQPro = AddEdit("EdtQPro");
  EdtQPro->NumericFilter = true;
  EdtQPro->Place(kColCode, Top, 140, kHauteurLigne, kPoliceLigne);
  EdtQPro->OnSubmit = [this] { EdtQProSubmit(); };
  lbQReb = AddLabel("lbQReb", "Dont Rebuts");
  lbQReb->Place(kColDesignation + 40, Top, 150, kHauteurLigne, kPoliceLigne);
  EdtQReb = AddEdit("EdtQReb");
  EdtQReb->NumericFilter = true;
  EdtQReb->Place(kColDesignation + 195, Top, 140, kHauteurLigne, kPoliceLigne);
  EdtQReb->OnSubmit = [this] { EdtQRebSubmit(); };
  for (TIWControl* C : std::initializer_list<TIWControl*>{lbQPro, EdtQPro, lbQReb, EdtQReb}) C->SetVisible(false);
}

void TIWTransacPage::AddMessages(int Top) {
  EdtMess = AddInfo("EdtMess");
  EdtMess->Place(kColLibelle, Top, 750, 38, 13);
  EdtMess1 = AddInfo("EdtMess1");
  EdtMess1->Place(kColLibelle, Top + 40, 750, 38, 13);
  EdtMess->SetVisible(false);
  EdtMess1->SetVisible(false);
}

void TIWTransacPage::AddHorloge() {
  TIWPageSaisie::AddHorloge(UserSession()->isOn("HORLOGE"));
}

void TIWTransacPage::AddEntetePlaque() {
  AddTitre(20, 20, 500);
  AddRetour();
  AddHorloge();
  AddBadge(80);
  AddNumOF(125);
  AddArticle(170);
}

void TIWTransacPage::AddEnteteStock(const std::string& Caption) {
  AddEntete("z", Caption, 200, 400);
  AddRetour();
  AddBadge(90);
}

void TIWTransacPage::AddValidationLot() {
  AddValidation(546, false);
  btnValid->SetHint("Validation Lot");
  AddTimeClose();
  TimeClose->SetInterval(1000);
}

void TIWTransacPage::AddArticle(int Top) {
  lbCart = AddLabel("lbCart", "Article");
  lbCart->Place(kColLibelle, Top, 145, kHauteurLigne, kPoliceLigne);
  EdtCart = AddInfo("EdtCart");
  EdtCart->Place(kColCode, Top, 200, kHauteurLigne, kPoliceLigne);
  EdtDesArt = AddDesignation("EdtDesArt", Top);
}

void TIWTransacPage::AddEmplacement(int Top, int Left) {
  constexpr int Pas = 45;
  EdtLigne = AddChamp(
      lbLigne, "lbLigne", "Ligne", "EdtLigne", Top, [this] { EdtLigneSubmit(); }, Left);
  EdtRang = AddChamp(
      lbRang, "lbRang", "Rang", "EdtRang", Top + Pas, [this] { EdtRangSubmit(); }, Left);
  EdtNiveau = AddChamp(
      lbNiveau, "lbNiveau", "Niveau", "EdtNiveau", Top + 2 * Pas, [this] { EdtNiveauSubmit(); }, Left);
}

void TIWTransacPage::EdtLigneSubmit() {
  FTransac->Ligne = EdtLigne->Text();
  Suite(EdtLigne, {lbRang, EdtRang}, EdtRang);
}

void TIWTransacPage::EdtRangSubmit() {
  FTransac->Rang = EdtRang->Text();
  Suite(EdtRang, {lbNiveau, EdtNiveau}, EdtNiveau);
}

void TIWTransacPage::EdtNiveauSubmit() {
  FTransac->Niveau = EdtNiveau->Text();
  if (!FTransac->Message.empty()) return Suite(EdtNiveau, {}, nullptr);
  OffreValidation(false);
}

bool TIWTransacPage::EtapeBadge() {
  TTransac& T = *FTransac;
  bool Accepte = T.CtrlCollaborateur(edtMatr->Text());
  if (Accepte) {
    edtNom->SetText(T.NomOperateur);
    if (!UserSession()->isNon("SAISIE PRESENCE") && T.RechercheDebut("M") == "N") Accepte = false;
  }
  if (!Accepte) {
    Afficher(T.Message);
    edtMatr->SetText("");
    edtNom->SetText("");
    edtMatr->SetFocus();
  }
  return Accepte;
}

bool TIWTransacPage::EtapeOF() {
  TTransac& T = *FTransac;
  T.Message.clear();
  std::string NumOF, Operation;
  if (!DecoupeOF(EdtNumOF->Text(), NumOF, Operation)) {
    T.Message = "La valeur saisie ne correspond pas au format attendu";
    return false;
  }
  if (T.CtrlOF(NumOF, Operation)) T.CtrlOperation(Operation);
  return T.Message.empty();
}

bool TIWTransacPage::EtapeOFSansPoint() {
  FTransac->Message.clear();
  std::string NumOF, Operation;
  DecoupeOFSansPoint(EdtNumOF->Text(), NumOF, Operation);
  return FTransac->CtrlOF(NumOF, Operation);
}

void TIWTransacPage::MontreArticle() {
  EdtCart->SetText(FTransac->CodeArticle);
  EdtDesArt->SetText(FTransac->DesiArticle);
  Montre({lbCart, EdtCart, EdtDesArt}, true);
}

void TIWTransacPage::RefusOF() {
  Afficher(FTransac->Message);
  EdtDesOp->SetText("");
  EdtNumOF->SetText("");
  EdtNumOF->SetFocus();
}

void TIWTransacPage::Refus(TIWEdit* Field) {
  Afficher(FTransac->Message);
  Field->SetText("");
  Field->SetFocus();
}

void TIWTransacPage::edtMatrSubmit() {
  if (EtapeBadge() && EdtNumOF) Active({lbOF, EdtNumOF}, EdtNumOF);
}

void TIWTransacPage::Suite(TIWEdit* Field, std::initializer_list<TIWControl*> Next, TIWControl* Focus) {
  if (!FTransac->Message.empty()) {
    Afficher(FTransac->Message);
    Field->SetFocus();
    return;
  }
  Active(Next, Focus);
}

bool TIWTransacPage::EtapeLot(TIWEdit* Field) {
  TTransac& T = *FTransac;
  T.CodeArticle.clear();
  if (T.CtrlLot(Field->Text())) {
    Field->SetText(T.NumLot);
    EdtCart->SetText(T.CodeArticle);
    EdtDesArt->SetText(T.DesiArticle);
    if (T.StockLot(T.NumLot)) return true;
  }
  Refus(Field);
  return false;
}

bool TIWTransacPage::EtapeEmplacementOrigine(TIWEdit* Field) {
  TTransac& T = *FTransac;
  T.Message.clear();
  if (T.CtrlLocalisation(Field->Text(), "O")) {
    Field->SetText(T.CodeEmplOrigine);
    if (T.StockLotDepot(T.NumLot)) return true;
  }
  Refus(Field);
  return false;
}

bool TIWTransacPage::QteDansStock(TIWEdit* Field, double& Quantite) {
  return QteDansStock(Field, FTransac->QteStock, Quantite, nullptr);
}

bool TIWTransacPage::QteDansStock(TIWEdit* Field, double Stock, double& Quantite,
                                  const std::function<std::string(double Lue)>& AuDela) {
  Quantite = 0;
  auto Lue = IWLitNombre(Field->Text(), kBornesQuantitePositive);
  if (Lue && *Lue <= Stock) {
    Quantite = *Lue;
    Lu(Field);
    return true;
  }
  if (!Lue) {
    Field->SetText("");
    RefuseValeur(Field, "Qte saisie doit être >0");
  } else if (AuDela) {
    Field->SetText("");
    RefuseValeur(Field, AuDela(*Lue));
  } else {
    Field->SetText(ReelEnTexte(Stock));
    RefuseValeur(Field, "Stock insuffisant ");
  }
  return false;
}

bool TIWTransacPage::EtapePoste() {
  TTransac& T = *FTransac;
  T.Message.clear();
  if (!T.CtrlPoste(EdtPost->Text()) || !T.Message.empty()) {
    Afficher(T.Message);
    EdtPost->SetFocus();
    return false;
  }
  EdtPost->SetText(T.CodePoste);
  EdtDesPost->SetText(T.DesiPoste);
  return true;
}

bool TIWTransacPage::EtapeQuantite() {
  TTransac& T = *FTransac;
  T.CtrlQuantite(EdtQPro->Text());
  if (!T.Message.empty()) {
    T.QtePro = 0;
    RefuseValeur(EdtQPro, T.Message);
    return false;
  }
  return LitValeur(EdtQPro, kBornesQuantite, T.QtePro);
}

bool TIWTransacPage::EtapeRebut() {
  TTransac& T = *FTransac;
  // The rejects are part of a quantity read: without one they go back to it.
  if (EdtQPro->Visible() && !EstLu(EdtQPro)) {
    T.QteReb = 0;
    RefuseValeur(EdtQPro, "Saisissez d'abord la quantité produite");
    return false;
  }
  if (!LitValeur(EdtQReb, kBornesQuantite, T.QteReb)) return false;
  if (T.QteReb > T.QtePro) {
    T.QteReb = 0;
    RefuseValeur(EdtQReb, std::string(IWValeurIncorrecte) + " : les rebuts dépassent la quantité produite");
    return false;
  }
  return true;
}

void TIWTransacPage::QuantitePuisRebuts() {
  if (!EtapeQuantite()) return;
  RetireValidation();
  lbQReb->SetVisible(true);
  EdtQReb->SetVisible(true);
  EdtQReb->SetFocus();
}

void TIWTransacPage::OuvreSequence() {
  if (FTransac->Sequence != 0) return;
  FTransac->Sequence = static_cast<int>(JetonSuivant("ZAT"));
  FTransac->DateDebut = DateHeureEnTexte(Maintenant());
}

bool TIWTransacPage::Valide() {
  try {
    FTransac->Valide();
    return true;
  } catch (const EQrtRefus& E) {
    Afficher(E.what());
    return false;
  }
}

bool TIWTransacPage::ValideEtReste() {
  FTransac->NomOperateur = edtNom->Text();
  if (!Valide()) return false;
  FTransac->Init();
  OublieSaisies();
  ResetPage();
  return true;
}

void TIWTransacPage::OffreValidation(bool Suivant, bool FocusScan) {
  btnValid->SetVisible(true);
  BtnAbdn->SetVisible(true);
  if (BtnSuivant) BtnSuivant->SetVisible(Suivant && UserSession()->value("SEQUENCE OF") == "OUI");
  btnValid->SetFocus();
  if (UserSession()->value("TYPE VALIDATION") == "SCAN") {
    EdtValid->SetText("");
    EdtValid->SetVisible(true);
    if (FocusScan) EdtValid->SetFocus();
  }
}

void TIWTransacPage::btnValidClick() {
  if (!Valide()) return;
  ApresValide();
  Termine();
}

void TIWTransacPage::Termine() {
  FTransac->Init();
  OublieSaisies();
  TimeClose->SetEnabled(true);
  ResetPage();
}

void TIWTransacPage::btnRetClick() {
  FTransac->Init();
  TIWPageSaisie::btnRetClick();
}

void TIWTransacPage::TimeCloseTimer() {
  FTransac->Init();
  TIWPageSaisie::TimeCloseTimer();
}

}  // namespace qrt
