// Closing and receiving OFs in groups: the OFs of a range of OF codes,
// article codes, due dates and states closed one by one in silence, and
// the launch lines a user ticked (with the quantity to receive on each)
// received deepest articles first, the refusals collected.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The range of the grouped closing, as the parameter row holds it.
struct TOFClosingRange {
  int64_t OfFrom = 0, OfTo = 0;
  std::string OfCodeFrom, OfCodeTo;
  int64_t ArtFrom = 0, ArtTo = 0;
  std::string ArtCodeFrom, ArtCodeTo;
  double DateFrom = 0, DateTo = 0;  // 0: no date
  int64_t States = 0;               // mask of ENUetatligof values
};
// The refusal of Range ("Plage d'OF non valide", "Plage d'article non
// valide", "Plage de date non valide", "La sélection d'état d'OF est
// obligatoire"), or empty; a first article alone becomes the last too.
std::string CheckOFClosingRange(TOFClosingRange& Range);
// The OFs (OGN or ORP, not co-products) of the range in the order read.
std::vector<int64_t> OFsInClosingRange(const TOFClosingRange& Range);
// Closes each OF of the range silently (an OF that cannot be closed is
// passed over).
void CloseOFRange(const TOFClosingRange& Range);

// The launched or partly received OFs on the user's sites (SiteMask),
// co-products excluded: their ids joined by ",", "0" when none.
std::string ReceiptEligibleOFs(int64_t SiteMask);
// The list condition of the grouped receipt: the open launch lines of the
// OFs Ofs (ids joined by ",").
std::string LaunchReceiptFilter(const std::string& Ofs);
// Ticks launch line Line for user bit Bit with its remainder to receive,
// or unticks it (quantity 0) when it was ticked.
void ToggleLaunchTick(int64_t Line, int64_t Bit);
// Receives every launch line ticked with Bit, highest article level first,
// each for its quantity to receive; one line "<code>/<quantity>:<message>"
// per launch not received (a refusal, or any message of a launch left
// unreceived), joined by line breaks.
std::string ReceiveSelectedLaunches(int64_t Bit);
// Clears Bit on every launch line (the quantities to receive stay).
void ClearLaunchTicks(int64_t Bit);
