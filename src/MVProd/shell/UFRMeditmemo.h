// "Saisie des notes" (FRMeditmemo): one memo column of one record of any
// registered table, edited and posted; and "Table temporaire pour F4"
// (FRMtmptab), the lookup list over the user's work rows of TBLtmptab.
#pragma once

#include "TavVcl/session/KwBaseForm.h"

class TKwDbMemo;
class TKwGrid;
class TKwTable;

class TFRMeditmemo : public TKwBaseForm {
  TAV_PERSISTENT(TFRMeditmemo)
public:
  explicit TFRMeditmemo(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwTable* TBLmemo = nullptr;
  TKwDbMemo* DBMmemo = nullptr;

  void FRMeditmemoCreate(TObject* Sender);
  // Posts the note and closes with the OK result.
  void BTNokClick(TObject* Sender);
  void BTNcancelClick(TObject* Sender);
};

class TFRMtmptab : public TKwBaseForm {
  TAV_PERSISTENT(TFRMtmptab)
public:
  explicit TFRMtmptab(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwTable* TBLtmptab = nullptr;
  TKwGrid* DBR1 = nullptr;

  void FRMtmptabCreate(TObject* Sender);
};
