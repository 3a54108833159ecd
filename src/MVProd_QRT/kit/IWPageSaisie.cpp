#include "IWPageSaisie.h"

namespace qrt {

namespace {

// What a refused field is noted with: no text of a field is this one, so
// that a validation takes the field through its step again.
const std::string kRefuse(1, '\0');

}  // namespace

TIWLabel* TIWPageSaisie::AddEntete(const std::string& Name, const std::string& Caption, int Width,
                                   int TitreWidth) {
  TIWLabel* L = AddLabel(Name, Caption);
  L->Place(20, 20, Width, 50, 20);
  AddTitre(20 + Width + 10, 20, TitreWidth);
  return L;
}

void TIWPageSaisie::AddTitre(int Left, int Top, int Width) {
  IWTitre = AddLabel("IWTitre", "IWTitre");
  IWTitre->Place(Left, Top, Width, 50, 20);
}

void TIWPageSaisie::AddRetour(const std::string& Name) {
  btnRet = AddReturnButton(Name, "Précédent", [this] { btnRetClick(); });
}

void TIWPageSaisie::AddHorloge(bool Visible) {
  Horloge = AddLabel("Horloge", "Horloge");
  Horloge->HtmlName = "HORLOGE";
  Horloge->Place(660, 30, 200, 40, 16);
  Horloge->SetVisible(Visible);
}

void TIWPageSaisie::AddTimeClose() {
  TimeClose = AddTimer("TimeClose", 2000, false);
  TimeClose->OnTimer = [this] { TimeCloseTimer(); };
}

void TIWPageSaisie::AddValidation(int Top, bool AvecSuivant) {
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
  EdtValid->Place(590, Top + 3, 180, 44, kPoliceLigne);
  EdtValid->SetVisible(false);
  EdtValid->OnSubmit = [this] { EdtValidSubmit(); };
}

TIWEdit* TIWPageSaisie::AddInfo(const std::string& Name) {
  TIWEdit* E = AddEdit(Name);
  E->SetEnabled(false);
  E->SetReadOnly(true);
  return E;
}

TIWEdit* TIWPageSaisie::AddChamp(TIWLabel*& Label, const std::string& LabelName, const std::string& Caption,
                                 const std::string& EditName, int Top, TIWEvent OnSubmit, int Left) {
  Label = AddLabel(LabelName, Caption);
  Label->Place(Left, Top, 145, kHauteurLigne, kPoliceLigne);
  TIWEdit* E = AddEdit(EditName);
  E->Place(Left + kColCode - kColLibelle, Top, 200, kHauteurLigne, kPoliceLigne);
  E->OnSubmit = std::move(OnSubmit);
  return E;
}

TIWEdit* TIWPageSaisie::AddDesignation(const std::string& Name, int Top) {
  TIWEdit* E = AddInfo(Name);
  E->Place(kColDesignation, Top, 390, kHauteurLigne, kPoliceLigne);
  return E;
}

void TIWPageSaisie::Montre(std::initializer_list<TIWControl*> Controls, bool Visible) {
  for (TIWControl* C : Controls) C->SetVisible(Visible);
}

void TIWPageSaisie::Active(std::initializer_list<TIWControl*> Controls, TIWControl* Focus) {
  for (TIWControl* C : Controls) {
    C->SetVisible(true);
    C->SetEnabled(true);
  }
  if (Focus) Focus->SetFocus();
}

void TIWPageSaisie::Vide(std::initializer_list<TIWEdit*> Fields) {
  for (TIWEdit* E : Fields) E->SetText("");
}

void TIWPageSaisie::Afficher(const std::string& Text) {
  if (StyleMessages == TIWMessageStyle::Frame)
    ShowFrameMessage(Text);
  else
    ShowMessage(Text);
}

bool TIWPageSaisie::LitValeur(TIWEdit* Field, const TIWBornes& Bornes, double& Value,
                              const std::string& Refus) {
  auto Lue = IWLitNombre(Field->Text(), Bornes);
  Value = Lue.value_or(0);
  if (Lue) {
    Lu(Field);
    return true;
  }
  RefuseValeur(Field, Refus);
  return false;
}

void TIWPageSaisie::Lu(TIWEdit* Field) {
  Note(Field, Field->Text());
}

bool TIWPageSaisie::EstLu(const TIWEdit* Field) const {
  for (const auto& [F, Texte] : FLus)
    if (F == Field) return Texte != kRefuse && Texte == Field->Text();
  return false;
}

void TIWPageSaisie::Note(TIWEdit* Field, const std::string& Texte) {
  for (auto& [F, T] : FLus)
    if (F == Field) {
      T = Texte;
      return;
    }
  FLus.emplace_back(Field, Texte);
}

void TIWPageSaisie::RefuseValeur(TIWEdit* Field, const std::string& Message) {
  Afficher(Message);
  RetireValidation();
  Note(Field, kRefuse);
  Field->SetFocus();
}

void TIWPageSaisie::RetireValidation() {
  for (TIWControl* C : std::initializer_list<TIWControl*>{btnValid, BtnAbdn, BtnSuivant, EdtValid})
    if (C) C->SetVisible(false);
}

bool TIWPageSaisie::SaisiesLues() {
  size_t Messages = Session().Messages().size();
  // A step may note its field again: the list is read from a copy.
  const auto Lus = FLus;
  for (const auto& [Field, Texte] : Lus)
    if (Field->Visible() && Field->Enabled() && (Field->ChangedByPost() || Texte == kRefuse) &&
        Field->OnSubmit) {
      Field->OnSubmit();
      if (Session().Messages().size() != Messages) return false;
    }
  return ValidationOfferte();
}

void TIWPageSaisie::BtnAbdnClick() {
  if (!ValidationOfferte()) return;
  FLus.clear();
  TimeClose->SetEnabled(true);
  ResetPage();
}

void TIWPageSaisie::EdtValidSubmit() {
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

void TIWPageSaisie::btnRetClick() {
  TimeClose->SetEnabled(true);
  FLus.clear();
  ResetPage();
}

void TIWPageSaisie::TimeCloseTimer() {
  FLus.clear();
  Hide();
}

}  // namespace qrt
