// The common life of a booking page (TIWTransacPage): the page owns its
// transaction record, and its standard controls are made by the Add...
// helpers (a page makes those it needs). The opener prepares the page
// (kind, reset, movement code, title, close delay stopped) and presents it
// with the focus on its first field; the page then leads the operator
// through the badge, the OF "number.operation", the workstation and the
// quantities, offers the validation (buttons, or a scanned code when
// TYPE VALIDATION is "SCAN"), validates or abandons, and leaves two seconds
// later through its close delay, showing the page below it again.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "MVProd_QRT/kit/IWPage.h"
#include "MVProd_QRT/kit/IWSaisie.h"
#include "MVProd_QRT/kit/IWSession.h"

namespace qrt {

class TTransac;
extern const char* const QrtValeurIncorrecte;

// Light aquamarine: the running-booking information.
extern const TIWColor clInfoEnCours;

class TIWTransacPage : public TIWAppForm {
 public:
  TIWTransacPage(TIWSession& Session, std::string Name);
  ~TIWTransacPage() override;

  TTransac& Transac() const { return *FTransac; }

  // What the opener does first: writes the kind, resets the record (unless
  // Reset is false), writes the movement code (when not 0) and the title,
  // stops the close delay.
  void Prepare(const std::string& Kind, int IdCodeMvt, const std::string& Title, bool Reset = true);
  // Then, once it has set the fields of the kind: the focus on Focus
  // (edtMatr when null) and the page shown.
  void Present(TIWControl* Focus = nullptr);

  // Clears the page for the next booking: each page says what it clears.
  virtual void ResetPage() = 0;

  // "123.10" gives the OF "123" and the operation "10"; the operation is
  // at most three characters ("123.10050" gives "100"). False without a
  // point.
  static bool DecoupeOF(const std::string& Text, std::string& NumOF, std::string& Operation);
  // The same, a text without point being the OF with no operation.
  static void DecoupeOFSansPoint(const std::string& Text, std::string& NumOF, std::string& Operation);

  // The standard controls; null on a page that has not the control.
  TIWLabel* IWTitre = nullptr;
  TIWLabel* lbMatr = nullptr;
  TIWEdit* edtMatr = nullptr;
  TIWEdit* edtNom = nullptr;
  TIWLabel* lbOF = nullptr;
  TIWEdit* EdtNumOF = nullptr;
  TIWEdit* EdtDesOp = nullptr;
  TIWLabel* lbCart = nullptr;
  TIWEdit* EdtCart = nullptr;
  TIWLabel* lbOper = nullptr;
  TIWEdit* EdtPost = nullptr;
  TIWEdit* EdtDesPost = nullptr;
  TIWLabel* lbQPro = nullptr;
  TIWEdit* EdtQPro = nullptr;
  TIWLabel* lbQReb = nullptr;
  TIWEdit* EdtQReb = nullptr;
  TIWButton* btnValid = nullptr;
  TIWButton* BtnAbdn = nullptr;
  TIWButton* BtnSuivant = nullptr;
  TIWEdit* EdtValid = nullptr;
  TIWButton* btnRet = nullptr;
  TIWEdit* EdtMess = nullptr;
  TIWEdit* EdtMess1 = nullptr;
  TIWLabel* Horloge = nullptr;
  TIWTimer* TimeClose = nullptr;

 protected:
  // Controls at their place on the 1000 x 600 screen, with their design
  // state and their events bound to the handlers below.
  void AddTitre(int Left, int Top, int Width);
  // lbMatr (or the caption named LabelName), edtMatr, edtNom.
  void AddBadge(int Top, const std::string& LabelName = "lbMatr");
  void AddNumOF(int Top);                // lbOF, EdtNumOF (disabled), EdtDesOp
  // lbOper, EdtPost (disabled, select on focus; named Name), EdtDesPost.
  void AddPoste(int Top, const std::string& Name = "EdtPost");
  void AddQuantites(int Top);            // lbQPro, EdtQPro, lbQReb, EdtQReb, hidden
  void AddValidation(int Top, bool AvecSuivant);  // btnValid, BtnAbdn, (BtnSuivant), EdtValid, hidden
  void AddRetour(const std::string& Name = "btnRet");
  void AddMessages(int Top);             // EdtMess, EdtMess1, hidden and disabled
  void AddHorloge();                     // shown when HORLOGE is on
  void AddTimeClose();
  // A read-only information field.
  TIWEdit* AddInfo(const std::string& Name);
  // A caption and its entry field on one row of the chain (Left is the
  // caption's column), the field's submit bound to OnSubmit.
  TIWEdit* AddChamp(TIWLabel*& Label, const std::string& LabelName, const std::string& Caption,
                    const std::string& EditName, int Top, TIWEvent OnSubmit, int Left = 20);
  // lbCart "Article" and EdtCart at Top; answers the designation field.
  TIWEdit* AddArticle(int Top);
  static void Montre(std::initializer_list<TIWControl*> Controls, bool Visible);
  // Shown, enabled and focused.
  static void Active(std::initializer_list<TIWControl*> Controls, TIWControl* Focus);

  // A transaction message, in a frame over the page or as an alert.
  void Afficher(const std::string& Text);
  TIWMessageStyle StyleMessages = TIWMessageStyle::Frame;

  // The badge step: true when the operator is accepted (and present, unless
  // SAISIE PRESENCE is "NON"); a refusal shows the message, clears the
  // badge and focuses it.
  bool EtapeBadge();
  // The OF step's checks: the point, CtrlOF, CtrlOperation. True when the
  // record holds no message; the page then shows what it needs, or calls
  // RefusOF.
  bool EtapeOF();
  void RefusOF();
  // A refused entry: the message shown, the field cleared and focused.
  void Refus(TIWEdit* Field);
  // A message the record still holds after a step is shown and Field keeps
  // the focus; otherwise the Next fields are shown and Focus takes it.
  void Suite(TIWEdit* Field, std::initializer_list<TIWControl*> Next, TIWControl* Focus);
  // A quantity taken from the stock the record holds: above 0 ("Qte saisie
  // doit être >0" for another text, the field emptied) and not above the
  // stock ("Stock insuffisant ", the field set to the stock); a refusal
  // leaves Quantite at 0, withdraws the validation and keeps the focus.
  bool QteDansStock(TIWEdit* Field, double& Quantite);
  // The workstation check: true when accepted (code and label shown); a
  // refusal shows its message and keeps the focus on the field.
  bool EtapePoste();
  // The quantity checks: QtePro after CtrlQuantite (false with its
  // message), QteReb; each read by the kit's reader with kBornesQuantite,
  // the rejects no more than the quantity made, else "VALEUR INCORRECTE".
  // A refusal sets the value to 0, withdraws the validation and keeps the
  // focus on the field.
  bool EtapeQuantite();
  bool EtapeRebut();
  // The number keyed in Field within Bornes into Value. A refusal shows
  // Refus, sets Value to 0 (a value refused is never left for a later step
  // to book), withdraws the validation and keeps the focus on the field;
  // an accepted text is noted as read (Lu).
  bool LitValeur(TIWEdit* Field, const TIWBornes& Bornes, double& Value,
                 const std::string& Refus = QrtValeurIncorrecte);
  // Notes the text of Field as the one its step read and accepted; whether
  // the field holds the text its step last accepted.
  void Lu(TIWEdit* Field);
  bool EstLu(const TIWEdit* Field) const;
  // A refused value of Field: Message shown, the validation withdrawn, the
  // field noted as refused (a validation takes it through its step again)
  // and focused.
  void RefuseValeur(TIWEdit* Field, const std::string& Message);
  // Hides the validation, abandon and next buttons and the scan field:
  // a value of the act has to be read again first.
  void RetireValidation();
  // Run before a validation of the buttons or the scan field: each field
  // that a step read and to which the click brought a new text, and each
  // one whose step refused it, goes through its step again. True when there
  // was none, or when the steps took them without a message and offered
  // the validation again.
  bool SaisiesLues();
  // Valide of the record; a refusal of its own checks (another terminal
  // booked the same act) is shown like the page's messages, the
  // validation staying offered: false then.
  bool Valide();
  // Shows the validation and abandon buttons, the scan field under "SCAN"
  // (focused when FocusScan), else the focus on btnValid; BtnSuivant only
  // when Suivant and SEQUENCE OF is "OUI".
  void OffreValidation(bool Suivant, bool FocusScan = true);
  bool ValidationOfferte() const { return btnValid && btnValid->Visible(); }

  // Handlers of the pattern; a page overrides what differs.
  virtual void edtMatrSubmit() {}
  virtual void EdtNumOFSubmit() {}
  virtual void EdtPostSubmit() {}
  virtual void EdtQProSubmit() {}
  virtual void EdtQRebSubmit() {}
  virtual void btnValidClick();
  // Between Valide and the reset of the validation (the control report).
  virtual void ApresValide() {}
  virtual void BtnAbdnClick();
  virtual void BtnSuivantClick() {}
  virtual void EdtValidSubmit();
  virtual void btnRetClick();
  virtual void TimeCloseTimer();

 private:
  void Note(TIWEdit* Field, const std::string& Texte);

  std::unique_ptr<TTransac> FTransac;
  // The fields read since the page was prepared, with the text read.
  std::vector<std::pair<TIWEdit*, std::string>> FLus;
};

}  // namespace qrt
