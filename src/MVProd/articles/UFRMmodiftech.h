// The list of technical modifications "Modifications techniques"
// (FRMmodiftech): the NOLMDT and ARTMDT groups by date with their lines,
// "Appliquer" carrying out those due today or earlier.
#pragma once

#include "TavVcl/session/KwBaseForm.h"

class TButton;
class TKwDbBrowse;
class TKwEdit;
class TKwTable;

class TFRMmodiftech : public TKwBaseForm {
  TAV_PERSISTENT(TFRMmodiftech)
public:
  explicit TFRMmodiftech(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwTable *TBLtetgroup = nullptr, *TBLliggroup = nullptr;
  TKwDbBrowse *DBR1 = nullptr, *DBR2 = nullptr;
  TKwEdit* EDIfltdyn = nullptr;
  TButton* BTNapply = nullptr;

  void FRMmodiftechCreate(TObject* Sender);
  void FRMmodiftechDataInit(TObject* Sender);
  void BTNapplyClick(TObject* Sender);
};
