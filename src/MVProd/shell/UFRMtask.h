// The deferred-tasks screen "Tâches différées" (FRMtask): the rows of the
// task queue TBLtask in a list and a detail panel; a new row takes the
// current user, the moment and a validity of 60, and only administrators
// may write.
#pragma once

#include "TavVcl/session/KwBaseForm.h"

class TKwDbBrowse;
class TKwCustomQuery;
class TKwTable;

class TFRMtask : public TKwBaseForm {
  TAV_PERSISTENT(TFRMtask)
public:
  explicit TFRMtask(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwTable* TBLtask = nullptr;
  TKwDbBrowse* DBR1 = nullptr;

  void FRMtaskCreate(TObject* Sender);
  void TBLtaskAfterInsert(TKwCustomQuery* Sender);
  void TBLtaskBeforeWrite(TKwCustomQuery* Sender);
};
