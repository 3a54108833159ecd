// The OF operation page TIWOF: the start ("DEB_OF") and the end ("FIN_OF")
// of an operation of an OF at a workstation. A start may chain several OFs
// into one sequence ("Suivant"); in plate-mill mode (QVR40) it also takes
// the incident value and the plate's dimensions and weight. An end shows
// the time spent, asks the quantities (or the real weight, from which the
// quantity is derived), lists the operator's running bookings when there
// are several so that one may have its quantities updated ("MAJ_QTE"),
// and opens the control report page after the booking when the operation
// has a control routing.
#pragma once

#include "UTransacPage.h"

namespace qrt {

class TIWRc;

class TIWOF : public TIWTransacPage {
 public:
  explicit TIWOF(TIWSession& Session, const std::string& Name = "IWOF");

  TIWLabel* IWLabel1;
  TIWListBox* lbLstCde;
  TIWEdit *EdtDesArt1, *EdtDesArt2, *EdtDesArt3;
  TIWLabel *lbQDec, *LbQLan, *LbQRec, *LbQRes, *LbQraf;
  TIWEdit *EdtQDec, *EdtQLan, *EdtQRec, *EdtQRes, *EdtQRaf;
  TIWEdit* EdtUnit;
  TIWLabel *lbIncident, *lblongueur, *lblargeur, *lbepaisseur, *lbpoidreel, *lbpoidunit;
  TIWEdit *edtIncident, *EdtLONGUEUR, *EdtLARGEUR, *EdtEPAISSEUR, *EdtPOIDREEL, *EdtPOIDUNIT;

  // The control report page, made when a report is first due.
  TIWRc* Rc();
  void ResetPage() override;

 protected:
  void edtMatrSubmit() override;
  void EdtNumOFSubmit() override;
  void EdtPostSubmit() override;
  // The plate measure keyed in Field into Value (Signe: it may be
  // negative); false after "VALEUR INCORRECTE".
  bool Mesure(TIWEdit* Field, bool Signe, double& Value);
  void edtIncidentSubmit();
  void EdtLONGUEURSubmit();
  void EdtLARGEURSubmit();
  void EdtEPAISSEURSubmit();
  void EdtPOIDREELSubmit();
  void EdtQProSubmit() override;
  void EdtQRebSubmit() override;
  void lbLstCdeDblClick();
  void BtnSuivantClick() override;
  void btnValidClick() override;
  void ApresValide() override { LanceRapportDeControle(); }
  // The control report of an end or a reception, when one is due.
  void LanceRapportDeControle();

  // What the OF step shows of an accepted OF and operation.
  void AfficheOF();
  // The running-booking information lines of the badge step.
  void AfficheEnCours();
  // The end of the booking: the running bookings when Trouve is "O", else
  // the weights (SAISIE POIDS) or the quantities.
  void MontreFin(const std::string& Trouve);
  // The operator's running bookings in the list, the validation offered.
  void MontreListe();
  void MontreQuantites();
  void MontrePoids();
  void MontreIncident();
  const std::string& Mode() const;

 private:
  TIWRc* FRc = nullptr;
};

}  // namespace qrt
