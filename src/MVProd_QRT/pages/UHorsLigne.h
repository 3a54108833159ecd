// The off-line oxy-cutting page TIWHorsLigne ("HORS_LIGNE"): after the
// badge, the OF operation, the plate number (which makes the plate's
// serial number), its length, width and thickness (the steel weight
// computed) and its storage line, rank and level. The validation writes the
// measures onto the serial (or into the exchange file), stores the location
// and books one piece on the operation; the page stays for the next plate.
#pragma once

#include "UTransacPage.h"

namespace qrt {

class TIWHorsLigne : public TIWTransacPage {
 public:
  explicit TIWHorsLigne(TIWSession& Session);

  // The serial number of plate Tole of the record's OF: "BF." + the OF's
  // serial lot + "." + OF (+ "/" + plate) for the family "TOLE", else the
  // year + "/" + OF (+ "-" + the plate's last two digits).
  static std::string SerieTole(TTransac& T, int Tole);
  // A plate number: a whole number of at most 5 digits.
  static constexpr TIWBornes kBornesTole{.Min = 0, .Max = 99999, .Entier = true};

  TIWLabel *lbNumTole, *lblongueurHL, *lblargeurHL, *lbepaisseurHL, *lbPoidsHL;
  TIWEdit *EdtNumTole, *EdtLONGUEURHL, *EdtLARGEURHL, *EdtEPAISSEURHL, *EdtPOIDSHL;

  void ResetPage() override;
  // The fields after the OF, hidden (the opener's step).
  void CacheSuite();

 private:
  void EdtNumOFSubmit() override;
  void EdtNumToleSubmit();
  void EdtLONGUEURHLSubmit();
  void EdtLARGEURHLSubmit();
  void EdtEPAISSEURHLSubmit();
  void btnValidClick() override;
};

}  // namespace qrt
