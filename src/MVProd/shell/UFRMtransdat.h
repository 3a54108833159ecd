// The data-translation screen "Traduction - données" (FRMtransdat): the
// translations of one field of one record, opened with "FieldName" and
// "RecordID"; a new row is stamped with them and a second translation in
// the same language is refused when it is created.
#pragma once

#include <cstdint>
#include <string>

#include "TavVcl/session/KwBaseForm.h"

class TKwDbBrowse;
class TKwDbNav;
class TKwTable;

class TFRMtransdat : public TKwBaseForm {
  TAV_PERSISTENT(TFRMtransdat)
public:
  explicit TFRMtransdat(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwTable* TBLtransdat = nullptr;
  TKwDbNav* NAV1 = nullptr;
  TKwDbBrowse* DBR1 = nullptr;
  std::string FieldName;
  int64_t RecordId = 0;

  void FRMtransdatCreate(TObject* Sender);
  void FRMtransdatDataInit(TObject* Sender);
};
