// The plate location lookup page TIWVisuLocalisation
// ("VISU_LOCALISATION_QVR"): the serial number of an OF's plate (plate 1
// for 0), or one keyed, and its stored line, rank and level. It writes
// nothing; "Validation" starts the next lookup.
#pragma once

#include "ULocalisation.h"

namespace qrt {

class TIWVisuLocalisation : public TIWLocalisation {
 public:
  explicit TIWVisuLocalisation(TIWSession& Session);

  void ResetPage() override;

 private:
  void EdtNumOFSubmit() override;
  void EdtNumToleSubmit() override;
  void EdtNumSerieSubmit() override;
  void btnValidClick() override;
  void BtnAbdnClick() override;
};

}  // namespace qrt
