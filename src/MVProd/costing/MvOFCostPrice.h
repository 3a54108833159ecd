// The cost price of a manufacturing order or a costing: one TBLtetpr
// header rebuilt with one TBLligpr line per cost family from the order
// line's material, operations and subcontracting (planned, real or the
// costing's result lines by the header's kind), each line given its
// family's overhead and margin rates; and the companion routines that
// reprice an OF's component lines and unpriced movements and value its
// operations, which the real cost of an OF shares.
#pragma once

#include <cstdint>
#include <string>

#include "TavVcl/foundation/KwSqlText.h"

class TKwCustomQuery;

// Rebuilds the lines and results of cost-price header PrtId in one
// transaction of the data session; no header: nothing is done.
void CalcOFCostPrice(int64_t PrtId);
// PRL_FPR_ID, PRL_PCFGX and PRL_PCMRG of the current TBLligpr row from the
// TBLfampr row of its family, its own technical family winning over the
// row for all; no row: the line is left as it is.
void ApplyCostFamilyRates(TKwCustomQuery& Line);
// CDL_PRIX of OF OfId's component lines from the article prices by
// valuation method MetVal; 0 for lines not destocked (by the company's
// PRT_METDESTK) or kept out of cost prices (CDL_HPRIXREV).
void PriceOFComponents(int64_t OfId, int64_t MetVal);
// OFL_TPPREV and OFL_HTEUR of every operation of OfId (an OF or a costing
// head line) from its time lines at the posts' current rates, plus price
// times quantity for a subcontracted one; one batch of updates.
void ValueOFOperations(int64_t OfId);
// Price, quantities and amounts of OF OfId's movements that have no price
// or no amount, by valuation method MetVal.
void PriceOFMovements(int64_t OfId, int64_t MetVal);
// The cost price of a costing (Kind "CDT": Id its header, valued on its
// head line) or of a costing line (Kind "CDL"): the line's CHF header of
// TBLtetpr created or updated (quantity, article, the company's valuation
// method) and calculated.
void CalcCostingCostPrice(const std::string& Kind, int64_t Id);

// The ids of a movement-code parameter ("12", "(3,4,5)") as an IN list;
// "0" when it holds none, so that the list matches nothing.
TSqlText MovementCodeIds(const std::string& Text);
