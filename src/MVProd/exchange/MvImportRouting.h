// The routing imports of the import screens. The header import creates one
// routing header per line of a text file (article code, index, label,
// valuation quantity). The line import reads a 21-column file: operations
// with their setting and production time lines added to existing routings,
// model operations kept in the model holder routing, model operations
// copied into routings, optionally each routing's operations replaced, and
// every routing touched valued at the end. Every line is checked first;
// the writing pass runs in one transaction only when no line failed.
#pragma once

#include <string>

#include "MVProd/exchange/MvImportText.h"

void ImportRoutingHeaders(TImportRun& Run);
// Each log line reads "Lig <n> : <text>", n the file line (from 1, title
// line included) the import is at. With Replace, the operations of each
// routing named by the file are deleted before its first new one, and the
// orphan time lines and tools are purged at the end.
void ImportRoutingLines(TImportRun& Run, bool Replace);
// Column 21's reading: blanks aside, an optional sign, digits, optionally
// "." and digits, optionally an exponent.
bool ImportIsNumeric(const std::string& Field);
