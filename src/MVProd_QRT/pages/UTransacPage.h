// The common life of a booking page (TIWTransacPage), on the kit's entry
// page skeleton (IWPageSaisie.h): the page owns its transaction record,
// and the rows of a booking are made by the Add... helpers (a page makes
// those it needs). The opener prepares the page
// (kind, reset, movement code, title, close delay stopped) and presents it
// with the focus on its first field; the page then leads the operator
// through the badge, the OF "number.operation", the workstation and the
// quantities, offers the validation (buttons, or a scanned code when
// TYPE VALIDATION is "SCAN"), validates or abandons, and leaves two seconds
// later through its close delay, showing the page below it again.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "MVProd_QRT/kit/IWPageSaisie.h"

namespace qrt {

class TTransac;

// Light aquamarine: the running-booking information.
extern const TIWColor clInfoEnCours;

class TIWTransacPage : public TIWPageSaisie {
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

  // "123.10" gives the OF "123" and the operation "10"; the operation is
  // at most three characters ("123.10050" gives "100"). False without a
  // point.
  static bool DecoupeOF(const std::string& Text, std::string& NumOF, std::string& Operation);
  // The same, a text without point being the OF with no operation.
  static void DecoupeOFSansPoint(const std::string& Text, std::string& NumOF, std::string& Operation);

  // The rows of a booking; null on a page that has not the row.
  TIWLabel* lbMatr = nullptr;
  TIWEdit* edtMatr = nullptr;
  TIWEdit* edtNom = nullptr;
  TIWLabel* lbOF = nullptr;
  TIWEdit* EdtNumOF = nullptr;
  TIWEdit* EdtDesOp = nullptr;
  TIWLabel* lbCart = nullptr;
  TIWEdit* EdtCart = nullptr;
  TIWEdit* EdtDesArt = nullptr;
  TIWLabel* lbOper = nullptr;
  TIWEdit* EdtPost = nullptr;
  TIWEdit* EdtDesPost = nullptr;
  TIWLabel* lbQPro = nullptr;
  TIWEdit* EdtQPro = nullptr;
  TIWLabel* lbQReb = nullptr;
  TIWEdit* EdtQReb = nullptr;
  TIWLabel *lbLigne = nullptr, *lbRang = nullptr, *lbNiveau = nullptr;
  TIWEdit *EdtLigne = nullptr, *EdtRang = nullptr, *EdtNiveau = nullptr;
  TIWEdit* EdtMess = nullptr;
  TIWEdit* EdtMess1 = nullptr;

 protected:
  // The rows at their place on the screen, with their design state and
  // their events bound to the handlers below.
  // lbMatr (or the caption named LabelName), edtMatr, edtNom.
  void AddBadge(int Top, const std::string& LabelName = "lbMatr");
  void AddNumOF(int Top);                // lbOF, EdtNumOF (disabled), EdtDesOp
  // lbOper, EdtPost (disabled, select on focus; named Name), EdtDesPost.
  void AddPoste(int Top, const std::string& Name = "EdtPost");
  void AddQuantites(int Top);            // lbQPro, EdtQPro, lbQReb, EdtQReb, hidden
  // lbCart "Article", EdtCart and EdtDesArt, read only.
  void AddArticle(int Top);
  // The storage place: Ligne, Rang and Niveau from Top, a row apart, in the
  // column Left; each keyed goes into the record and leads to the next,
  // and the level offers the validation.
  void AddEmplacement(int Top, int Left);
  void AddMessages(int Top);             // EdtMess, EdtMess1, hidden and disabled
  void AddHorloge();                     // shown when HORLOGE is on
  // The heading of the plate and furnace pages: the title across, "<<",
  // the clock, then the badge, the OF and its article rows.
  void AddEntetePlaque();
  // The heading of the stock pages: the page's name Caption, the title,
  // "<<" and the badge row.
  void AddEnteteStock(const std::string& Caption);
  // The validation of a lot's movement, whose page is left a second after.
  void AddValidationLot();

  // The badge step: true when the operator is accepted (and present, unless
  // SAISIE PRESENCE is "NON"); a refusal shows the message, clears the
  // badge and focuses it.
  bool EtapeBadge();
  // The OF step's checks: the point, CtrlOF, CtrlOperation. True when the
  // record holds no message; the page then shows what it needs, or calls
  // RefusOF.
  bool EtapeOF();
  // The OF of a text with or without its operation: CtrlOF, the record's
  // message cleared first. True when the OF is accepted.
  bool EtapeOFSansPoint();
  void RefusOF();
  // The record's article and its designation, shown.
  void MontreArticle();
  // A refused entry: the record's message shown, the field cleared and
  // focused.
  void Refus(TIWEdit* Field);
  // A message the record still holds after a step is shown and Field keeps
  // the focus; otherwise the Next fields are shown and Focus takes it.
  void Suite(TIWEdit* Field, std::initializer_list<TIWControl*> Next, TIWControl* Focus);
  // The lot keyed in Field (CtrlLot, then its stock): the lot, its article
  // and designation shown. A refusal is shown and Field cleared.
  bool EtapeLot(TIWEdit* Field);
  // The origin location keyed in Field (CtrlLocalisation "O", then the
  // lot's stock there): the location's code shown. A refusal is shown and
  // Field cleared.
  bool EtapeEmplacementOrigine(TIWEdit* Field);
  // A quantity taken from the stock the record holds: above 0 ("Qte saisie
  // doit être >0" for another text, the field emptied) and not above the
  // stock ("Stock insuffisant ", the field set to the stock); a refusal
  // leaves Quantite at 0, withdraws the validation and keeps the focus.
  bool QteDansStock(TIWEdit* Field, double& Quantite);
  // The same against Stock, a quantity above it refused with AuDela's
  // message for the quantity read, the field emptied.
  bool QteDansStock(TIWEdit* Field, double Stock, double& Quantite,
                    const std::function<std::string(double Lue)>& AuDela);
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
  // The quantity step; once it is accepted the rejects row is shown and
  // focused, the validation waiting for the rejects read against it.
  void QuantitePuisRebuts();
  // The record's sequence of bookings and its start, taken once.
  void OuvreSequence();
  // Valide of the record; a refusal of its own checks (another terminal
  // booked the same act) is shown like the page's messages, the
  // validation staying offered: false then.
  bool Valide();
  // The record validated for the operator shown, then the page cleared for
  // the next entry at once, without the close delay; false when refused.
  bool ValideEtReste();
  // After a validation: the record reset, the entry's reads forgotten, the
  // page cleared and left after its close delay.
  void Termine();
  // Shows the validation and abandon buttons, the scan field under "SCAN"
  // (focused when FocusScan), else the focus on btnValid; BtnSuivant only
  // when Suivant and SEQUENCE OF is "OUI".
  void OffreValidation(bool Suivant, bool FocusScan = true);

  // Handlers of the pattern; a page overrides what differs. The badge
  // accepted, the OF row takes the focus.
  virtual void edtMatrSubmit();
  virtual void EdtNumOFSubmit() {}
  virtual void EdtPostSubmit() {}
  virtual void EdtQProSubmit() {}
  virtual void EdtQRebSubmit() {}
  void btnValidClick() override;
  // Between Valide and the reset of the validation (the control report).
  virtual void ApresValide() {}
  void btnRetClick() override;
  void TimeCloseTimer() override;

 private:
  void EdtLigneSubmit();
  void EdtRangSubmit();
  void EdtNiveauSubmit();

  std::unique_ptr<TTransac> FTransac;
};

}  // namespace qrt
