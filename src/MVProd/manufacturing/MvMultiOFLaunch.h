// The multi-OF launch: a group of OFs (a preparation-list header of type
// GRP and movement SOF_CSTK) chosen by a range of OF codes and a need date,
// or, once order lines are tied to the group (by its preparation lines),
// exactly the OFs of those lines; the OFs whose tools carry a refusing restriction for the
// launch left out with their messages; the rest handed to the draft
// movement entry in its grouped OF mode.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "TavVcl/foundation/KwSqlText.h"

// A range of OF codes as typed, trimmed; Swapped when both were given and
// the first sorted after the last (they are then exchanged).
struct TOFCodeRange {
  std::string First, Last;
  bool Swapped = false;
};
TOFCodeRange OrderOFCodeRange(const std::string& First, const std::string& Last);
// Field>=First AND Field<=Last, one bound, or empty; the codes are values
// of the statement, never part of its text.
TSqlText OFCodeRangeClause(const std::string& Field, const TOFCodeRange& Range);

// The restriction check of the tools (SOF_OUT lines) of OF OfId of code
// OfCode for the launch, in silent mode: each message as "code : message"
// (carriage returns as blanks) added to Messages unless already there;
// false at the first tool whose restriction refuses.
bool CheckOFToolRestrictions(int64_t OfId, const std::string& OfCode, std::vector<std::string>& Messages);

// What a launch of group LitId takes: the OFs already tied to it, else the
// declared (D) OF headers due by Date within Range; each checked.
struct TMultiOFSelection {
  std::vector<int64_t> Kept;
  std::vector<std::string> Messages;
};
// Raises "Aucune commande trouvée" when no OF is selected.
TMultiOFSelection SelectMultiOFLaunch(int64_t LitId, double Date, const TOFCodeRange& Range);
// The draft movement entry's parameters for the kept OFs of group LitId.
std::string MultiOFDraftParams(int64_t LitId, const std::vector<int64_t>& Kept);
