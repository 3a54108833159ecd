// The real cost of a manufacturing order, per launch: the planned and the
// consumed material, the planned and the entered operation times and the
// planned and the real subcontracting of the OF, scaled to the quantity
// received on the launch, chosen by the company's switches (OF_PRXMAT,
// OF_PRXTPS, OF_PRXSST), and written on each receipt movement of the launch
// as its planned unit price (MVL_PRIX) and real unit cost (MVL_PXREVUNI),
// split by the co-product shares when the OF asks for it. The real cost is
// not stored elsewhere: it lives on the receipts.
#pragma once

#include <cstdint>
#include <string>

#include "TavVcl/foundation/KwSqlText.h"

// The real cost of the quantity received on launch line LctId of OF OfId
// (its "SOF_TET" line). Mode "RECALC" keeps the component and movement
// prices; any other text re-prices them first. 0 when the launch has no
// receipt (then nothing is written). One transaction of the data session.
double CalcOFRealCost(int64_t OfId, int64_t LctId, const std::string& Mode);
// The recalculation variant: only movements of positive quantity count,
// every receipt movement of the launch is priced again, and with "RECALC"
// a launch without positive receipt is still costed but its receipts keep
// their prices.
double RecalcOFRealCost(int64_t OfId, int64_t LctId, const std::string& Mode);
// The condition on CDL_CDL_IDOF of the OF range First..Last (ids; a bound
// of 0 is left out): " AND CDL_CDL_IDOF>=…", " AND CDL_CDL_IDOF<=…" or "".
TSqlText OFRangeCondition(int64_t First, int64_t Last);
// RecalcOFRealCost with "RECALC" for every launch line of the OFs of the
// range (both bounds 0: every launch); the number of launches.
int RecalcOFRangeRealCost(int64_t First, int64_t Last);
