// The furnace entry page TIWEntreFour ("ENTREE_FOUR"): after the badge,
// the OF operation of a slab without furnace-load file (one found stops
// the entry with its name), the furnace lane and the slab's measures
// (the cut slab's proposed); the validation writes the furnace-load file
// and books the operation. The page stays for the next slab.
#pragma once

#include "UTransacPage.h"

namespace qrt {

class TIWEntreFour : public TIWTransacPage {
 public:
  explicit TIWEntreFour(TIWSession& Session);

  TIWLabel *lbposition, *lblongueur, *lblargeur, *lbepaisseur, *lbpoidreel;
  TIWEdit *EdtPosition, *EdtLONGUEUR, *EdtLARGEUR, *EdtEPAISSEUR, *EdtPOIDREEL;

  void ResetPage() override;
  // The article, lane and measure fields hidden (the opener's step).
  void CacheSuite();

 private:
  void EdtNumOFSubmit() override;
  void EdtPositionSubmit();
  // A measure read with a comma or a point, 0 when it is no number.
  void Mesure(TIWEdit* Field, double& Value, std::initializer_list<TIWControl*> Next, TIWControl* Focus);
  void btnValidClick() override;
};

}  // namespace qrt
