// The utilities of the companies screen that write files: the report of
// component consumption of received manufacturing orders ("Conso OF").
#pragma once

#include <cstdint>
#include <string>

// A new private folder of the user's (mode 0700) holding "ConsoOF.csv":
// no other user can put a file or a link in its place.
std::string ConsoOfReportPath();

// Writes the report into File: the heading line, then one line per
// component of a received order line whose need (its quantity in
// proportion to the quantity received) differs from what was served, both
// rounded to 4 decimals. ReceiptCode is the movement code of OF receipts
// (SOF_REC); orders of quantity 0 are skipped. Returns the lines written
// after the heading.
int WriteConsoOfReport(const std::string& File, int64_t ReceiptCode);
