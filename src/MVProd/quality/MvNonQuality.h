// Non-quality entries (TBLqualite): what a new entry takes from the
// document it was declared on (activity entry, time booking, preparation
// line, movement line, launch), what its post adds, the launch's check
// that its entries total its scrap quantity, the follow-up's range
// criteria, and the deferred recalculation ("NQ CHANGE") of every OF whose
// entries changed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "TavVcl/foundation/KwSqlText.h"
#include "platform/rtl/Types.h"

class TKwCustomQuery;

// The opening parameters of the entry screen (0 or empty when absent).
struct TNonQualityOrigin {
  int64_t OfaID = 0, ZatID = 0, LilID = 0, MvlID = 0, ScmID = 0, MdmID = 0;
  int64_t CdlIDOF = 0, CdlIDLct = 0, EtatOF = 0;
  std::string From;  // "OF", "LCT" or empty
};
// Reads the parameters of a parameter text ("OfaID=3;CdlIDOF=7;From=LCT").
TNonQualityOrigin NonQualityOriginOf(const std::string& Params);

// Fills the new entry Entry (inserting) from the first origin that applies.
void PresetNonQualityEntry(TKwCustomQuery& Entry, const TNonQualityOrigin& Origin);
// Completes Entry before its post: its OF (the opener's, else the
// preparation line's own), and for an activity entry whether it concerns a
// component. Answers whether the post changes quantity or decision.
bool PrepareNonQualityPost(TKwCustomQuery& Entry, const TNonQualityOrigin& Origin);
// The refusal to close the entries of launch CdlIDLct while their total
// differs from the launch's scrap quantity; empty when they agree.
std::string LaunchNonQualityRefusal(int64_t CdlIDLct);

// The follow-up's criteria: OF, supplier and article codes and dates, each
// a range (both bounds, swapped when reversed), one value (one bound) or
// nothing (none). Dates 0 are absent.
struct TNonQualityCriteria {
  std::string Of1, Of2, Supplier1, Supplier2, Article1, Article2;
  TDateTime Date1 = 0, Date2 = 0;
};
// The columns the criteria compare: the statement's lookup names, or the
// expressions of its joins where those names cannot be used in a WHERE
// clause. Constant texts.
struct TNonQualityColumns {
  const char* Of = "QUA_CDL_CODEOF";
  const char* Supplier = "QUA_TIE_CODE";
  const char* Article = "QUA_ART_CODE";
  const char* Date = "QUA_DATCRE";
};
// The conditions joined by AND, the bounds as literals; empty without any
// criterion (every entry is shown).
TSqlText NonQualityCondition(const TNonQualityCriteria& Criteria, const TNonQualityColumns& Columns = {});
// Whether the post of Entry (TBLqualite) changes its quantity or decision.
bool NonQualityPostChanges(TKwCustomQuery& Entry);

// The OF whose entries changed in the follow-up, each once, in order.
class TChangedOFs {
 public:
  void Add(int64_t OfId);
  const std::vector<int64_t>& Items() const { return FItems; }

 private:
  std::vector<int64_t> FItems;
};
// Queues one "NQ CHANGE" task "CdlIDOF=%d" per OF, due three seconds from
// now, in order (through the database when no scheduler runs here).
void QueueNonQualityTasks(const std::vector<int64_t>& OfIds);
