// The article list "Groupage" of the groupings (FRMartcond, keys LienID,
// PrefID, WhereClause): code, label and handling unit; its "<" and ">"
// buttons, whose transfer is not given, are not shown. A used article
// cannot be deleted.
#pragma once

#include <cstdint>
#include <string>

#include "TavVcl/session/KwBaseForm.h"

class TKwButton;
class TKwDbBrowse;
class TKwEdit;
class TKwTable;

class TFRMartcond : public TKwBaseForm {
  TAV_PERSISTENT(TFRMartcond)
public:
  explicit TFRMartcond(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwTable* TBLarticle = nullptr;
  TKwDbBrowse* DBR1 = nullptr;

  void FRMartcondCreate(TObject* Sender);

private:
  int64_t FLienId = 0;
  std::string FPrefix, FWhere;
};
