// The grouped closing screen "Solde groupé d'OF" (FRMofsol): the user's
// own parameter row, emptied at each opening, holds a range of OF codes,
// of article codes and of due dates and a set of OF states; "Solder les
// OF" checks the range, asks, and closes every OF in it silently.
#pragma once

#include <cstdint>
#include <vector>

#include "MVProd/manufacturing/MvOFGroups.h"
#include "TavVcl/session/KwBaseForm.h"

class TKwCheckBox;
class TKwPanel;
class TKwTable;

class TFRMofsol : public TKwBaseForm {
  TAV_PERSISTENT(TFRMofsol)
public:
  explicit TFRMofsol(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwTable* TBLparam = nullptr;
  TKwPanel* PANetats = nullptr;

  void FRMofsolDataInit(TObject* Sender);
  void FRMofsolCreate(TObject* Sender);
  void BTNvalsolClick(TObject* Sender);
  // The state box of code Code ("D", "L", "R", "T", "A", "P").
  TKwCheckBox* StateBox(const std::string& Code) const;
  // The range the parameter row holds.
  TOFClosingRange Range() const;

private:
  std::vector<std::pair<std::string, TKwCheckBox*>> FStates;
};
