// The plate location entry page TIWLocalisation ("LOCALISATION_QVR"):
// after the badge, an OF with a plate number (whose serial number the
// operator may correct), or a serial number keyed directly, then the
// storage line, rank and level. A serial keyed directly must be known: the
// validation writes onto it alone. The page stays for the next plate.
#pragma once

#include "UTransacPage.h"

namespace qrt {

class TIWLocalisation : public TIWTransacPage {
 public:
  explicit TIWLocalisation(TIWSession& Session) : TIWLocalisation(Session, "IWLocalisation") {}

  TIWLabel *lbNumTole, *LbNumSerie;
  TIWEdit *EdtNumTole, *EdtNumSerie;

  void ResetPage() override;
  // The fields after the badge, hidden (the opener's step).
  void CacheSuite();

 protected:
  TIWLocalisation(TIWSession& Session, std::string Name);
  void edtMatrSubmit() override;
  void EdtNumOFSubmit() override;
  // The plate number's check: false after its refusal.
  bool EtapeTole(int& Tole);
  void ViderChamps();
  virtual void EdtNumToleSubmit();
  virtual void EdtNumSerieSubmit();
  void btnValidClick() override;
};

}  // namespace qrt
