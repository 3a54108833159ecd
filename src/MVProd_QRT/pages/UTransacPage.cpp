#include "UTransacPage.h"

#include "MVProd_QRT/engine/UTools.h"
#include "MVProd_QRT/engine/uFunc.h"
#include "MVProd_QRT/server/QrtIni.h"
#include "MVProd_QRT/server/UserSessionUnit.h"

namespace qrt {

const TIWColor clInfoEnCours = IWRgb(127, 255, 212);

namespace {

// Columns of a chain row: caption, code, label.
constexpr int kCaption = 20, kCode = 170, kLabel = 380;
constexpr int kRow = 40, kFont = 14;

}  // namespace

TIWTransacPage::TIWTransacPage(TIWSession& Session, std::string Name)
    : TIWAppForm(Session, std::move(Name)), FTransac(std::make_unique<TTransac>()) {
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
  FLus.clear();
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

void TIWTransacPage::AddTitre(int Left, int Top, int Width) {
  IWTitre = AddLabel("IWTitre", "IWTitre");
  IWTitre->Place(Left, Top, Width, 50, 20);
}

void TIWTransacPage::AddBadge(int Top, const std::string& LabelName) {
  lbMatr = AddLabel(LabelName, "Opérateur");
  lbMatr->Place(kCaption, Top, 145, kRow, kFont);
  edtMatr = AddEdit("edtMatr");
  edtMatr->Place(kCode, Top, 200, kRow, kFont);
  edtMatr->OnSubmit = [this] { edtMatrSubmit(); };
  edtNom = AddEdit("edtNom");
  edtNom->SetEnabled(false);
  edtNom->Place(kLabel, Top, 390, kRow, kFont);
  SetActiveControl(edtMatr);
}

void TIWTransacPage::AddNumOF(int Top) {
  lbOF = AddLabel("lbOF", "OF.Op N°");
  lbOF->Place(kCaption, Top, 145, kRow, kFont);
  EdtNumOF = AddEdit("EdtNumOF");
  EdtNumOF->SetEnabled(false);
  EdtNumOF->Place(kCode, Top, 200, kRow, kFont);
  EdtNumOF->OnSubmit = [this] { EdtNumOFSubmit(); };
  EdtDesOp = AddEdit("EdtDesOp");
  EdtDesOp->SetEnabled(false);
  EdtDesOp->Place(kLabel, Top, 390, kRow, kFont);
}

void TIWTransacPage::AddPoste(int Top, const std::string& Name) {
  lbOper = AddLabel("lbOper", "Poste");
  lbOper->Place(kCaption, Top, 145, kRow, kFont);
  EdtPost = AddEdit(Name);
  EdtPost->SetEnabled(false);
  EdtPost->SelectOnFocus = true;
  EdtPost->Place(kCode, Top, 200, kRow, kFont);
  EdtPost->OnSubmit = [this] { EdtPostSubmit(); };
  EdtDesPost = AddEdit("EdtDesPost");
  EdtDesPost->SetEnabled(false);
  EdtDesPost->Place(kLabel, Top, 390, kRow, kFont);
}

void TIWTransacPage::AddQuantites(int Top) {
  lbQPro = AddLabel("lbQPro", "Qté Pro.");
  lbQPro->Place(kCaption, Top, 145, kRow, kFont);
  EdtQPro = AddEdit("EdtQPro");
  EdtQPro->NumericFilter = true;
  EdtQPro->Place(kCode, Top, 140, kRow, kFont);
  EdtQPro->OnSubmit = [this] { EdtQProSubmit(); };
  lbQReb = AddLabel("lbQReb", "Dont Rebuts");
  lbQReb->Place(kLabel + 40, Top, 150, kRow, kFont);
  EdtQReb = AddEdit("EdtQReb");
  EdtQReb->NumericFilter = true;
  EdtQReb->Place(kLabel + 195, Top, 140, kRow, kFont);
  EdtQReb->OnSubmit = [this] { EdtQRebSubmit(); };
  for (TIWControl* C : std::initializer_list<TIWControl*>{lbQPro, EdtQPro, lbQReb, EdtQReb}) C->SetVisible(false);
}

void TIWTransacPage::AddValidation(int Top, bool AvecSuivant) {
  btnValid = AddButton("btnValid", "Validation");
  btnValid->SetHint("Validation de l'OF");
  btnValid->Place(20, Top, 180, 50, 16);
  btnValid->SetVisible(false);
  btnValid->OnClick = [this] {
    if (SaisiesLues()) btnValidClick();
  };
  BtnAbdn = AddButton("BtnAbdn", "Abandon");
  BtnAbdn->SetHint("Abandon");
  BtnAbdn->Place(210, Top, 180, 50, 16);
  BtnAbdn->SetVisible(false);
  BtnAbdn->OnClick = [this] { BtnAbdnClick(); };
  if (AvecSuivant) {
    BtnSuivant = AddButton("BtnSuivant", "Suivant");
    BtnSuivant->SetHint("Saisie OF suivant pour traitements simultanés");
    BtnSuivant->Place(400, Top, 180, 50, 16);
    BtnSuivant->SetVisible(false);
    BtnSuivant->OnClick = [this] {
      if (SaisiesLues()) BtnSuivantClick();
    };
  }
  EdtValid = AddEdit("EdtValid");
  EdtValid->Place(590, Top + 3, 180, 44, kFont);
  EdtValid->SetVisible(false);
  EdtValid->OnSubmit = [this] { EdtValidSubmit(); };
}

void TIWTransacPage::AddRetour(const std::string& Name) {
  btnRet = AddReturnButton(Name, "Précédent", [this] { btnRetClick(); });
}

void TIWTransacPage::AddMessages(int Top) {
  EdtMess = AddInfo("EdtMess");
  EdtMess->Place(kCaption, Top, 750, 38, 13);
  EdtMess1 = AddInfo("EdtMess1");
  EdtMess1->Place(kCaption, Top + 40, 750, 38, 13);
  EdtMess->SetVisible(false);
  EdtMess1->SetVisible(false);
}

void TIWTransacPage::AddHorloge() {
  Horloge = AddLabel("Horloge", "Horloge");
  Horloge->HtmlName = "HORLOGE";
  Horloge->Place(660, 30, 200, 40, 16);
  Horloge->SetVisible(UserSession()->isOn("HORLOGE"));
}

void TIWTransacPage::AddTimeClose() {
  TimeClose = AddTimer("TimeClose", 2000, false);
  TimeClose->OnTimer = [this] { TimeCloseTimer(); };
}

TIWEdit* TIWTransacPage::AddInfo(const std::string& Name) {
  TIWEdit* E = AddEdit(Name);
  E->SetEnabled(false);
  E->SetReadOnly(true);
  return E;
}

TIWEdit* TIWTransacPage::AddChamp(TIWLabel*& Label, const std::string& LabelName, const std::string& Caption,
                                  const std::string& EditName, int Top, TIWEvent OnSubmit, int Left) {
  Label = AddLabel(LabelName, Caption);
  Label->Place(Left, Top, 145, kRow, kFont);
  TIWEdit* E = AddEdit(EditName);
  E->Place(Left + kCode - kCaption, Top, 200, kRow, kFont);
  E->OnSubmit = std::move(OnSubmit);
  return E;
}

TIWEdit* TIWTransacPage::AddArticle(int Top) {
  lbCart = AddLabel("lbCart", "Article");
  lbCart->Place(kCaption, Top, 145, kRow, kFont);
  EdtCart = AddInfo("EdtCart");
  EdtCart->Place(kCode, Top, 200, kRow, kFont);
  TIWEdit* Designation = AddInfo("EdtDesArt");
  Designation->Place(kLabel, Top, 390, kRow, kFont);
  return Designation;
}

void TIWTransacPage::Montre(std::initializer_list<TIWControl*> Controls, bool Visible) {
  for (TIWControl* C : Controls) C->SetVisible(Visible);
}

void TIWTransacPage::Active(std::initializer_list<TIWControl*> Controls, TIWControl* Focus) {
  for (TIWControl* C : Controls) {
    C->SetVisible(true);
    C->SetEnabled(true);
  }
  if (Focus) Focus->SetFocus();
}

void TIWTransacPage::Afficher(const std::string& Text) {
  if (StyleMessages == TIWMessageStyle::Frame)
    ShowFrameMessage(Text);
  else
    ShowMessage(Text);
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

void TIWTransacPage::Suite(TIWEdit* Field, std::initializer_list<TIWControl*> Next, TIWControl* Focus) {
  if (!FTransac->Message.empty()) {
    Afficher(FTransac->Message);
    Field->SetFocus();
    return;
  }
  Active(Next, Focus);
}

bool TIWTransacPage::QteDansStock(TIWEdit* Field, double& Quantite) {
  Quantite = 0;
  auto Lue = IWLitNombre(Field->Text(), kBornesQuantitePositive);
  if (Lue && *Lue <= FTransac->QteStock) {
    Quantite = *Lue;
    Lu(Field);
    return true;
  }
  Field->SetText(Lue ? ReelEnTexte(FTransac->QteStock) : "");
  RefuseValeur(Field, Lue ? "Stock insuffisant " : "Qte saisie doit être >0");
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

bool TIWTransacPage::LitValeur(TIWEdit* Field, const TIWBornes& Bornes, double& Value, const std::string& Refus) {
  auto Lue = IWLitNombre(Field->Text(), Bornes);
  Value = Lue.value_or(0);
  if (Lue) {
    Lu(Field);
    return true;
  }
  RefuseValeur(Field, Refus);
  return false;
}

namespace {

// What a refused field is noted with: no text of a field is this one, so
// that a validation takes the field through its step again.
const std::string kRefuse(1, '\0');

}  // namespace

void TIWTransacPage::Lu(TIWEdit* Field) { Note(Field, Field->Text()); }

bool TIWTransacPage::EstLu(const TIWEdit* Field) const {
  for (const auto& [F, Texte] : FLus)
    if (F == Field) return Texte != kRefuse && Texte == Field->Text();
  return false;
}

void TIWTransacPage::Note(TIWEdit* Field, const std::string& Texte) {
  for (auto& [F, T] : FLus)
    if (F == Field) {
      T = Texte;
      return;
    }
  FLus.emplace_back(Field, Texte);
}

void TIWTransacPage::RefuseValeur(TIWEdit* Field, const std::string& Message) {
  Afficher(Message);
  RetireValidation();
  Note(Field, kRefuse);
  Field->SetFocus();
}

void TIWTransacPage::RetireValidation() {
  for (TIWControl* C : std::initializer_list<TIWControl*>{btnValid, BtnAbdn, BtnSuivant, EdtValid})
    if (C) C->SetVisible(false);
}

bool TIWTransacPage::SaisiesLues() {
  size_t Messages = Session().Messages().size();
  // A step may note its field again: the list is read from a copy.
  const auto Lus = FLus;
  for (const auto& [Field, Texte] : Lus)
    if (Field->Visible() && Field->Enabled() && (Field->ChangedByPost() || Texte == kRefuse) && Field->OnSubmit) {
      Field->OnSubmit();
      if (Session().Messages().size() != Messages) return false;
    }
  return ValidationOfferte();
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
    RefuseValeur(EdtQReb, std::string(QrtValeurIncorrecte) + " : les rebuts dépassent la quantité produite");
    return false;
  }
  return true;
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
  FTransac->Init();
  FLus.clear();
  TimeClose->SetEnabled(true);
  ResetPage();
}

void TIWTransacPage::BtnAbdnClick() {
  if (!ValidationOfferte()) return;
  FLus.clear();
  TimeClose->SetEnabled(true);
  ResetPage();
}

void TIWTransacPage::EdtValidSubmit() {
  const std::string Code = EdtValid->Text();
  if (Code == "VALIDATION") {
    if (ValidationOfferte() && SaisiesLues()) btnValidClick();
  } else if (Code == "SUIVANT" && BtnSuivant && BtnSuivant->Visible()) {
    if (SaisiesLues()) BtnSuivantClick();
  } else if (Code == "ABANDON") {
    BtnAbdnClick();
  } else {
    ShowFrameMessage("VALEUR NON AUTORISEE");
  }
}

void TIWTransacPage::btnRetClick() {
  TimeClose->SetEnabled(true);
  FTransac->Init();
  FLus.clear();
  ResetPage();
}

void TIWTransacPage::TimeCloseTimer() {
  FTransac->Init();
  FLus.clear();
  Hide();
}

}  // namespace qrt
