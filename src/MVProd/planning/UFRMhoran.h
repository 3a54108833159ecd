// The editor of calendar year rows "Horaires annuels" (FRMhoran): the
// year rows by calendar and year, and each one's year, calendar and the
// day timetables of its 53 weeks (a week's seven day codes, "-" for a day
// off).
#pragma once

#include "TavVcl/session/KwBaseForm.h"

class TKwDbBrowse;
class TKwLabel;
class TKwTable;

class TFRMhoran : public TKwBaseForm {
  TAV_PERSISTENT(TFRMhoran)
 public:
  explicit TFRMhoran(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwTable* TBLhoran = nullptr;
  TKwDbBrowse* DBR1 = nullptr;
  TKwLabel* LABcalendrierval = nullptr;

  void FRMhoranCreate(TObject* Sender);
};
