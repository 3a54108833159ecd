// The control report page TIWRc: after a booking on an operation with a
// control routing, the operator's open report of the OF and operation is
// found or created, the number of pieces to control is worked out from the
// routing's sampling method, and one value per control operation and per
// piece is asked, operation after operation for each piece ("OPERATION",
// the default of MODE SAISIE RC) or piece after piece for each operation
// ("PIECE"); each value is written at once as a measure of the report
// with its conformity. The page covers the booking page until the report
// is complete or abandoned; the operator cannot leave it before, unless
// the routing leaves nothing to control (no control operation, an unknown
// sampling method, no piece), when leaving abandons the report.
#pragma once

#include <memory>
#include <vector>

#include "UTransacPage.h"

namespace qrt {

struct TTypeControle;
struct TOpeGamme;

// The conformity written with a measure.
enum TConformite { ccNonJuge = 1, ccConforme = 2, ccNonConforme = 4 };

// The number of pieces to control by the sampling method (1, 2 or 4) of
// the booked quantity Q, the quantity per lot N and the frequency F; false
// for another method. Trop tells that the booked quantity replaced a
// larger result.
bool QuantiteAControler(int Methode, double Q, double N, double F, double& Quantite, bool& Trop);

class TIWRc : public TIWTransacPage {
 public:
  explicit TIWRc(TIWSession& Session);
  ~TIWRc() override;

  TIWLabel *IWLabel1, *IWLabel2, *lbCDep, *IWLabelQteControlable, *IWLabelNumPiece, *IWLabelNumOperation,
      *IWLabelSaisieValeur, *IWLabelNotes;
  TIWEdit *EdtRC, *EdtRCLibelle, *IWEditQteControlable, *IWEditNumOperation, *IWEditLibelleOperation,
      *IWEditMoyenOpeControle, *IWEditSaisieValeur, *IWEditNotes;
  TIWComboBox* IWComboAttribut;
  TIWButton *IWButton1, *IWButtonPlus;

  // What a booking page does after its validation: when ACTIVE SAISIE RC
  // is "OUI", the quantity keyed is a whole number above 0 and the
  // operation has a control routing, shows this page for the operator and
  // the booking's record.
  // A report is due after the booking of Quantite on Source's operation:
  // ACTIVE SAISIE RC is "OUI", Quantite reads as a whole number above 0 and
  // the operation has a control routing.
  static bool Du(const std::string& Quantite, const TTransac& Source);
  void Lance(const std::string& Quantite, const std::string& Code, const std::string& Nom, const TTransac& Source);
  // Called by the booking page, in this order, once it has shown this page.
  void InitialiseOperateur(const std::string& Code, const std::string& Nom);
  void InitialiseTransac(const TTransac& Source);
  void InitialiseRC();

  int IndexOperation() const { return FOpe; }
  int IndexPiece() const { return FPiece; }
  bool Fini() const { return FFini; }
  void ResetPage() override;

 private:
  void edtMatrSubmit() override { InitialiseRC(); }
  void VerifieSaisieMesure();
  // The value of a measure is a number, another non-attribute value is not
  // empty; else it is refused.
  bool MesureSaisie();
  void Bloque();
  void VerifieObservation();
  void btnValidClick() override;
  void BtnAbdnClick() override;
  void IWButton1Click();

  void InitialiseOpeGamme();
  void InitialiseComboAttribut(const TOpeGamme& Ope);
  void ResetOperation();
  void ValidCrm(const TOpeGamme& Ope);
  static int ControleConformite(int Entier) { return Entier < 0 ? ccNonConforme : ccConforme; }
  void NextOperation();
  void NextPiece();
  void InitialiseModeSaisie();
  void EcritPiece();
  void Termine();
  // The uncontrolled pieces taken off the report; the page leaves.
  void Abandonne();
  const TOpeGamme& Courante() const;

  int FOpe = 0, FPiece = 0;
  bool FFini = false, FPremiereInit = false;
  // Nothing can be controlled: no operation, an unknown method, no piece.
  bool FBloque = false;
  double FQuantite = 0;
  std::string FModeSaisie;
  std::unique_ptr<std::vector<TTypeControle>> FAttributs;
};

}  // namespace qrt
