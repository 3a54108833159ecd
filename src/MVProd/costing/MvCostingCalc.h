// The calculation of a costing: the model's variables evaluated with the
// values entered for the costing, the head line's article, the model's
// operations with their times (the cheapest post of each operation number
// selected) and its components as result lines with quantities and prices,
// sub-costings for components that have a model of their own; the whole
// run in one transaction of the data session.
#pragma once

#include <cstdint>
#include <string>

// Kind "CDT": Id is a costing; "CDL": an order line carrying a model.
// Mode "N" (whole run), "O" (components with a model of their own left as
// they are), "VAR" (only the variables recalculated before a proposal),
// "IMP" (the result lines only re-priced). TraceFile empty: no trace.
void CalcCosting(const std::string& Kind, int64_t Id, const std::string& TraceFile, const std::string& Mode);
