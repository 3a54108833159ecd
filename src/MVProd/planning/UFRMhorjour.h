// The day timetables "Horaires journaliers" (FRMhorjour) of one calendar
// year: a one-letter code, a label and six working time ranges typed as
// "8", "8h30" or "08:30", shown "08h 30" and stored "0830". On save the
// ranges are normalised: incomplete ones dropped, reversed ones swapped,
// sorted, overlaps clipped to the end of the range before.
#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "TavVcl/session/KwBaseForm.h"

class TKwEdit;
class TKwPageControl;
class TKwTable;

class TFRMhorjour : public TKwBaseForm {
  TAV_PERSISTENT(TFRMhorjour)
 public:
  explicit TFRMhorjour(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwTable* TBLhorjour = nullptr;
  TKwPageControl* PGC1 = nullptr;
  // Start and end of ranges 1 to 6: DBE1/DBE2 to DBE11/DBE12.
  TKwEdit* DBE1 = nullptr;
  TKwEdit* DBE2 = nullptr;
  TKwEdit* DBE3 = nullptr;
  TKwEdit* DBE4 = nullptr;
  TKwEdit* DBE5 = nullptr;
  TKwEdit* DBE6 = nullptr;
  TKwEdit* DBE7 = nullptr;
  TKwEdit* DBE8 = nullptr;
  TKwEdit* DBE9 = nullptr;
  TKwEdit* DBE10 = nullptr;
  TKwEdit* DBE11 = nullptr;
  TKwEdit* DBE12 = nullptr;

  void FRMhorjourCreate(TObject* Sender);
  void DBEExit(TObject* Sender);

  // A typed time: trimmed, up to two digits of hours, blanks, one ":", "h"
  // or "H", blanks, up to two digits of minutes (0 at the end of the text),
  // the rest ignored. Empty: Hours and Minutes -1, valid.
  static bool ParseTime(const std::string& Text, int& Hours, int& Minutes);
  // A time (-1 for none) as shown: "08h 30", or empty.
  static std::string ShownTime(int Hours, int Minutes);
  // The six (start, end) texts as typed, normalised as they are stored:
  // "HHMM" texts or empty. False with the index (0..11) of an edit whose
  // text cannot be read.
  using TRanges = std::array<std::pair<std::string, std::string>, 6>;
  static bool NormaliseRanges(const TRanges& Typed, TRanges& Stored, int& BadEdit);

  int64_t HanID = 0;

 private:
  std::array<TKwEdit*, 12> FEdits{};
  void ShowTimes();
  void CommitTimeEdit(int Index);
};
