// The deferred task "NQ CHANGE" that the quality follow-up queues for each
// OF it touched ("CdlIDOF=%d"): one batch recomputes the reject quantities
// of the OF, of its components that have quality records in it (and their
// states: closed when the delivered quantity net of rejects covers the
// ordered one) and of its operations from the quality records and their
// decisions. The task row itself is left as it is.
#pragma once

#include <cstdint>
#include <string>

#include "TavVcl/foundation/KwSqlText.h"

// The batch of the OF OfId, its statements joined by the statement
// separator; the states SOL/FER (lines) and T/R (OF state of the lines)
// given by value. Sums over no reject record give 0.
TSqlText QualityRejectsBatch(int64_t OfId, int64_t Sol, int64_t Fer, int64_t Done, int64_t Rest);
// The handler: the OF is the item CdlIDOF of Params (read from the task's
// own items, never made a process-wide parameter); an OF of 0 changes
// nothing. A refused batch raises.
void TaskQualityRejects(const std::string& Params);
