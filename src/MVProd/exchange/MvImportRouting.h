// The routing header import of the import screens: one routing header per
// line of a text file (article code, index, label, valuation quantity),
// every line checked first, the headers written in one transaction only
// when no line failed.
#pragma once

#include "MVProd/exchange/MvImportText.h"

void ImportRoutingHeaders(TImportRun& Run);
