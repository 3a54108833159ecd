// The exchange field mapping of the OF events: the rows of TBLparechmv
// whose action is an OF event (OF, OFA, OFL, OFR) copy a value of the
// production row, or a fixed text, into a column of the partner's table
// on the sales line the OF came from.
#pragma once

#include <cstdint>
#include <string>

// Value, or for "GETDATE()" (without regard to case) the current date and
// time as "DD/MM/YY HH:NN:SS".
std::string SqlValueText(const std::string& Value);

// For Kind "OF", "OFR" or "OFL" the OF line Id (TBLligcomde), for "OFA" the
// OF entry Id (TBLsaisieof with its OF line): when the line has an origin
// sales line (CDL_MIDORI), each mapping row of that action writes into its
// partner table (PMV_TABMV) and column (PMV_CHPMV), on PLVID =
// CDL_MIDORI, the fixed text (type F, through SqlValueText) or the source
// column named by PMV_CHPOP; with Action "DELETE" an empty text. Every
// partner column must be one the partner's table has, and every source
// column one the source row has: otherwise nothing is written and an
// Exception says which. Other kinds do nothing.
void MvMapOFFields(const std::string& Kind, int64_t Id, const std::string& Action);
