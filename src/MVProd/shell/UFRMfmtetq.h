// The label formats "Format des étiquettes" (FRMfmtetq): code, label,
// report and default numbering formula of each format, and the nine boxes
// of the batch fields its labels show (ETF_FIELDS).
#pragma once

#include "TavVcl/session/KwBaseForm.h"

class TCheckBox;
class TKwGrid;
class TKwTable;

class TFRMfmtetq : public TKwBaseForm {
  TAV_PERSISTENT(TFRMfmtetq)
public:
  explicit TFRMfmtetq(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwTable* TBLfmtetq = nullptr;
  TKwGrid* DBR1 = nullptr;
  TCheckBox *CHK1 = nullptr, *CHK2 = nullptr, *CHK3 = nullptr, *CHK4 = nullptr, *CHK5 = nullptr, *CHK6 = nullptr,
            *CHK7 = nullptr, *CHK8 = nullptr, *CHK9 = nullptr;
  // Box No (1 to 9).
  TCheckBox* Box(int No) const;

  void FRMfmtetqCreate(TObject* Sender);
  // A box changed by the user puts the format in edit.
  void CHKClick(TObject* Sender);

private:
  void ShowBoxes();
  bool FSettingBoxes = false;
};
