// The order pickers: FRMselcdt, the order headers of the kinds named by
// "Mode" ("CA~VTE" ...) with their lines, captioned after those kinds;
// FRMselligne, the order lines of the opener's Filter, the chosen line
// answered in the integer parameter CDL_ID_SEL (0 when none was chosen).
#pragma once

#include "TavVcl/session/KwBaseForm.h"

class TKwDbBrowse;
class TKwTable;

class TFRMselcdt : public TKwBaseForm {
  TAV_PERSISTENT(TFRMselcdt)
public:
  explicit TFRMselcdt(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwTable* TBLtetcomde = nullptr;
  TKwTable* TBLligcomde = nullptr;
  TKwDbBrowse* DBR1 = nullptr;
  TKwDbBrowse* DBR2 = nullptr;

  void FRMselcdtDataInit(TObject* Sender);
};

class TFRMselligne : public TKwBaseForm {
  TAV_PERSISTENT(TFRMselligne)
public:
  explicit TFRMselligne(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwTable* TBLligcomde = nullptr;
  TKwDbBrowse* DBR1 = nullptr;

  void FRMselligneCreate(TObject* Sender);
  void DBR1DblClick(TObject* Sender);
};
