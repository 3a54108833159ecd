// The validation of a preparation list into stock movements: one movement
// header, its movement lines and stock-detail rows, the stock lines taken
// from (one relative decrement per stock-line group) or entered into
// (merged by tracking, priced at the weighted average), the lot links, the
// quantities and states of the order and OF lines the list served, then the
// follow-up of the list's code (OF cost and state, kit lots, exports, the
// origin order's state, the list's removal). A list that changes a movement
// already made is validated by its differences only. Each validation runs
// in one transaction of the session: an error leaves nothing of it.
#pragma once

#include <cstdint>
#include <string>

class TKwCustomQuery;

// Validates list LitId. Nothing at all for a missing list or a first
// validation with no line to move; a list whose LIT_MVL_ID is set, or any
// list while PAR_B["M_CONSOOFTSK"] is on, goes by its differences.
void ValidatePrepList(int64_t LitId);
// Adds Qty to CDL_QTLIV of order line CdlId and sets its state: SOL once
// delivered less rejected reaches ordered, else FER.
void AddOrderLineDelivered(int64_t CdlId, double Qty);
// The price quantity and amounts of MoveLine's current row (in edit) from
// its quantity, net price and currency, whatever its billable flag; not
// posted.
void RecalcMoveLineAmounts(TKwCustomQuery& MoveLine);
// The reserved quantity MVL_QTRES of the consumption and reception lines
// of movement MvtId for the order line of list line LilId.
void SetMoveLinesReservedQty(int64_t MvtId, int64_t LilId);
