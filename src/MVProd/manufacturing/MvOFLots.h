// The genealogy of the lots an OF receives and the lot of an OF: each lot
// or serial number received is recorded as the parent of every lot and
// serial number its launch consumed (a kit's consumed lots also carry the
// kit's serial number), and the OF line takes the lot of its latest open
// launch.
#pragma once

#include <cstdint>
#include <string>

#include "TavVcl/foundation/KwSqlText.h"

// The lot links of receipt movement line MovementLineId. A link is one row
// per pair with quantity 1: running it again on the same line adds nothing.
void LinkKitLots(int64_t MovementLineId);
// CDL_LOT_ID of lot-traced OF line OfLineId set to the lot of its open
// launch of highest id (0 when none); nothing for 0 or an untraced OF.
void UpdateOFLotFromLaunch(int64_t OfLineId);
// UpdateOFLotFromLaunch of every lot-traced OF line that is not a
// co-product, among those ExtraCondition keeps (empty: all).
void UpdateOFLotsFromLaunches(const TSqlText& ExtraCondition);
