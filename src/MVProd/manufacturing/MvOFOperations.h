// The operations of an OF (TBLligof) and their time lines (TBLligoftps)
// made from its routing: the time formula of a time line, the creation of
// the operations with the grouping of a variants OF, the main tool, the
// time lines and their amounts, the components of subcontracted
// operations and the links of component lines to operations; the helpers
// of operations and time lines entered by hand, the totals of an
// operation, the default operators of the posts and a post's hourly rate.
#pragma once

#include <cstdint>
#include <string>

#include "TavVcl/foundation/KwSqlText.h"

class TKwCustomQuery;

// The planned hours of a time line of UnitTime (unit time × resources),
// cycle quantity Cycle and lot quantity Lot for Quantity: whole lots
// UnitTime × ⌈Quantity / Lot⌉, else by cycle UnitTime / Cycle × Quantity,
// else the fixed UnitTime.
double OFTimeLineHours(double UnitTime, double Cycle, double Lot, double Quantity);

// The operations and time lines of OF OfId from its routing. Mode "C" (a
// new OF) and "M" (the routing changed: its operations rebuilt) number the
// operations as the routing; "CHIFFRAGE" (from a costing) and "MODELE"
// (the one routing line RoutingLineId) after the OF's last operation. A
// variants OF groups its routing lines into shared operations. Then the
// subcontracting components of each routing line's service article and
// the operation of every component line that names a routing line.
void CreateOFOperations(const std::string& Mode, int64_t OfId, int64_t RoutingLineId);
// A new operation (Operations in insert state) of OF OfId numbered Number,
// or when 0 after the OF's last one at the next multiple of 10; not posted.
void AddOFOperation(TKwCustomQuery& Operations, int64_t OfId, int32_t Number);
// A new time line (TimeLines in insert state) of operation OperationId;
// not posted.
void AddOFOperationTime(TKwCustomQuery& TimeLines, int64_t OperationId);
// OFS_TPPREV of TimeLine's record for the quantity of Operation's record;
// not posted.
void CalcOFTimeLine(TKwCustomQuery& Operation, TKwCustomQuery& TimeLine);
// OFL_TPPREV of the operation set to the sum of its time lines' times.
void UpdateOFOperationTime(int64_t OperationId);
// OFL_TPPREV and OFL_HTEUR of the operation set to the sums of its time
// lines' times and amounts at the posts' current rates; with RecalcLines
// each line's time is first recomputed and posted.
void RecalcOFOperationTimes(int64_t OperationId, bool RecalcLines);
// OFL_COL_ID of every operation of an OF not closed that Condition keeps
// (empty: all) set to the first operator of its post, 0 when none.
void AssignPostOperators(const TSqlText& Condition);
// The first operator of the post (lowest CPS_ORDRE); 0 when none.
int64_t FirstPostOperator(int64_t PostId);
// The post's hourly rate at Date (0: now), the setting rate with Setting,
// else the production rate: the rate of its rate family's newest row that
// has started by then; 0 when none.
double GetPostHourlyRate(int64_t PostId, bool Setting, double Date);
