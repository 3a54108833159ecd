// The calendars "Calendriers" (FRMhorgroup): calendar groups, their years
// with the 53 week codes (seven characters, Monday to Sunday, each "-" or
// a day-timetable code of the year) and the year's day timetables, opened
// on FRMhorjour by a double-click. A year is created through a prompt
// (1980 to 2999); a duplicated year or group brings its day timetables.
#pragma once

#include <set>
#include <string>

#include "TavVcl/session/KwBaseForm.h"

class TKwDbBrowse;
class TKwDbEdit;
class TKwEdit;
class TKwPageControl;
class TKwTable;

class TFRMhorgroup : public TKwBaseForm {
  TAV_PERSISTENT(TFRMhorgroup)
 public:
  explicit TFRMhorgroup(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwTable* TBLhorgroup = nullptr;
  TKwTable* TBLhoran = nullptr;
  TKwTable* TBLhorjour = nullptr;
  TKwDbBrowse* DBR1 = nullptr;
  TKwDbBrowse* DBR2 = nullptr;
  TKwDbBrowse* DBR3 = nullptr;
  TKwEdit* EDTsearch = nullptr;
  TKwPageControl* PGC1 = nullptr;

  void FRMhorgroupCreate(TObject* Sender);
  void FRMhorgroupDataInit(TObject* Sender);
  void DBR3DblClick(TObject* Sender);

  // Empty, or seven characters each "-" or one of DayCodes.
  static bool CheckWeekCode(const std::string& Week, const std::set<char>& DayCodes);
  // Asks for the year of the year row being inserted (or of a new one):
  // true when the row was posted; a cancel or a year outside 1980 to 2999
  // abandons the row.
  bool CreateYear();
  // The week field of week N (1 to 53).
  TKwDbEdit* WeekEdit(int N) const;

 private:
  std::set<char> YearDayCodes(int64_t HanId) const;
  bool FCreatingYear = false;
  int64_t FDuplicateYearOf = 0, FDuplicateGroupOf = 0;
  std::string FSearchExpr;
};
