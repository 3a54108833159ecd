// The skeleton of an entry page (TIWPageSaisie), which the shop floor's
// pages fill. On the 1000 x 600 screen: a heading (the page's name, its
// title, the clock, the "<<" button), the rows of the chain, each a
// caption, a code field and a label field in three columns, and at the
// bottom the validation bar (Validation, Abandon, Suivant, and the field
// that takes a scanned code instead of the buttons), with the close delay
// that leaves the page after a validation.
//
// A page adds the rows it needs and reveals them one after the other as
// its steps accept what the operator keys. Every number keyed is read by
// the kit's reader (IWSaisie.h) through LitValeur; a value refused is set
// to 0 and withdraws the validation, and a click on Validation or Suivant
// first takes each field that a step read and that the click brought a new
// text, or that its step refused, through its step again, so that what a
// validation books is always what the steps accepted.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "IWPage.h"
#include "IWSaisie.h"
#include "IWSession.h"

namespace qrt {

class TIWPageSaisie : public TIWAppForm {
 public:
  using TIWAppForm::TIWAppForm;

  // Clears the page for the next entry: each page says what it clears.
  virtual void ResetPage() = 0;

  // The heading, the validation bar and the close delay; null on a page
  // that has not the control.
  TIWLabel* IWTitre = nullptr;
  TIWButton* btnRet = nullptr;
  TIWLabel* Horloge = nullptr;
  TIWButton* btnValid = nullptr;
  TIWButton* BtnAbdn = nullptr;
  TIWButton* BtnSuivant = nullptr;
  TIWEdit* EdtValid = nullptr;
  TIWTimer* TimeClose = nullptr;

 protected:
  // The columns of a row of the chain (caption, code, label), its height
  // and font size.
  static constexpr int kColLibelle = 20, kColCode = 170, kColDesignation = 380;
  static constexpr int kHauteurLigne = 40, kPoliceLigne = 14;

  // The page's name Caption at the top left, Width wide, and the title
  // after it, TitreWidth wide; answers the name's label.
  TIWLabel* AddEntete(const std::string& Name, const std::string& Caption, int Width, int TitreWidth);
  void AddTitre(int Left, int Top, int Width);
  void AddRetour(const std::string& Name = "btnRet");
  void AddHorloge(bool Visible);
  // The two-second delay; its end runs TimeCloseTimer.
  void AddTimeClose();
  // btnValid, BtnAbdn, (BtnSuivant), EdtValid at Top, hidden.
  void AddValidation(int Top, bool AvecSuivant);
  // A read-only information field.
  TIWEdit* AddInfo(const std::string& Name);
  // A caption and its entry field on one row of the chain (Left is the
  // caption's column), the field's submit bound to OnSubmit (none when
  // null).
  TIWEdit* AddChamp(TIWLabel*& Label, const std::string& LabelName, const std::string& Caption,
                    const std::string& EditName, int Top, TIWEvent OnSubmit, int Left = kColLibelle);
  // A read-only field in the label column of the row at Top.
  TIWEdit* AddDesignation(const std::string& Name, int Top);
  static void Montre(std::initializer_list<TIWControl*> Controls, bool Visible);
  // Shown, enabled and focused.
  static void Active(std::initializer_list<TIWControl*> Controls, TIWControl* Focus);
  static void Vide(std::initializer_list<TIWEdit*> Fields);

  // A message of the page, in a frame over it or as an alert.
  void Afficher(const std::string& Text);
  TIWMessageStyle StyleMessages = TIWMessageStyle::Frame;

  // The number keyed in Field within Bornes into Value. A refusal shows
  // Refus, sets Value to 0 (a value refused is never left for a later step
  // to book), withdraws the validation and keeps the focus on the field;
  // an accepted text is noted as read (Lu).
  bool LitValeur(TIWEdit* Field, const TIWBornes& Bornes, double& Value,
                 const std::string& Refus = IWValeurIncorrecte);
  // Notes the text of Field as the one its step read and accepted; whether
  // the field holds the text its step last accepted.
  void Lu(TIWEdit* Field);
  bool EstLu(const TIWEdit* Field) const;
  // A refused value of Field: Message shown, the validation withdrawn, the
  // field noted as refused (a validation takes it through its step again)
  // and focused.
  void RefuseValeur(TIWEdit* Field, const std::string& Message);
  // The fields read are forgotten: the page starts a new entry.
  void OublieSaisies() { FLus.clear(); }
  // Hides the validation, abandon and next buttons and the scan field:
  // a value of the act has to be read again first.
  void RetireValidation();
  // Run before a validation of the buttons or the scan field: each field
  // that a step read and to which the click brought a new text, and each
  // one whose step refused it, goes through its step again. True when there
  // was none, or when the steps took them without a message and offered
  // the validation again.
  bool SaisiesLues();
  bool ValidationOfferte() const { return btnValid && btnValid->Visible(); }

  // The handlers of the bar; a page overrides what differs.
  virtual void btnValidClick() {}
  // The entry dropped: the page cleared, left after the close delay.
  virtual void BtnAbdnClick();
  virtual void BtnSuivantClick() {}
  // "VALIDATION", "SUIVANT" or "ABANDON" scanned, as the buttons.
  virtual void EdtValidSubmit();
  virtual void btnRetClick();
  virtual void TimeCloseTimer();

 private:
  void Note(TIWEdit* Field, const std::string& Texte);

  // The fields read since the entry started, with the text read.
  std::vector<std::pair<TIWEdit*, std::string>> FLus;
};

}  // namespace qrt
