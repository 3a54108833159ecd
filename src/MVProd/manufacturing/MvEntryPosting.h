// The progress-entry table's own rules (TBLsaisieof, prefix OFA_): what a
// post of an entry checks, counts and carries to its OF (the time read
// from its texts, the good quantity, scrap and time it adds from the old
// values, the refusals, the automatic launch on the first and receipt on
// the last operation, the number, the post's hourly rate and the
// operation's progress), and what a deletion takes back. The post with the
// launch, receipt and operation changes it causes is one transaction, so a
// refusal or a failure leaves none of them; so is a deletion. Bound to the
// table as its handlers, so that a test drives them through a plain table.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class TKwCustomQuery;

// What the entry screen carries over to its next new entry: the kind of
// time, operator and day of the last entry whose post was attempted.
struct TEntryCarryOver {
  int64_t TimeType = 0, Operator = 0;
  double Day = 0;
};

// The time text of the current row (OFA_TPEDIT) read into OFA_TPPASS and
// written back as it is shown; refuses with "Temps saisi incorrect".
void ApplyEntryTimeText(TKwCustomQuery& Entry);

class TProgressEntryRules {
 public:
  // Binds the before-post, before-delete and after-delete handlers of
  // Entry, whose post and deletion then run in one transaction with them.
  explicit TProgressEntryRules(TKwCustomQuery& Entry);
  ~TProgressEntryRules();
  TProgressEntryRules(const TProgressEntryRules&) = delete;
  TProgressEntryRules& operator=(const TProgressEntryRules&) = delete;

  TEntryCarryOver Last;
  // A note of the launch or receipt that goes through ("MESS" of an "OK"
  // answer); a box unless replaced.
  std::function<void(const std::string& Text)> Notice;

  void BeforePost();
  void BeforeDelete();
  void AfterDelete();

 private:
  TKwCustomQuery& FEntry;
  int64_t FDeleted = 0;
};
