// The depots and locations (TBLlocalisat): the refusal of deleting one
// that another record uses, and the merge of one location into another,
// which moves every reference to it and removes it.
#pragma once

#include <cstdint>
#include <string>

class TKwCustomQuery;

// "Suppression refusée: élément utilisé" when another record refers to
// Locations' current row, else empty.
std::string LocationDeleteRefusal(TKwCustomQuery& Locations);

// Merges Locations' current row into location TargetId: nothing for 0 or
// the row itself; refused for a target that does not exist or a user who
// is not an administrator; asked with both codes. On Yes every column
// that refers to locations moves to TargetId and the row is deleted. The
// refusal (empty when merged or declined); Merged tells which.
std::string MergeLocationInto(TKwCustomQuery& Locations, int64_t TargetId, bool& Merged);
