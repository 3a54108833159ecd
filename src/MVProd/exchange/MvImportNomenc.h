// The nomenclature imports of the import screen: a header file that
// creates nomenclature headers and makes their articles manufactured ones,
// and a line file that adds component lines to existing headers, the
// headers' earlier lines replaced when asked. Each checks every line first
// and writes only when no line failed, the writing in one transaction.
#pragma once

#include "MVProd/exchange/MvImportText.h"

// Columns: article code, index, label, lot quantity, routing article code
// and routing index (the last two optional together).
void ImportNomenclatureHeaders(TImportRun& Run);
// Fourteen columns: header article and index, component and its own
// index, quantity, label, memo, destocking method (S, N or F; empty is S),
// operation number, rank, scrap percentage, routing flag, scrap article
// and lot quantity. With Replace each header's existing lines are deleted
// before its first new line.
void ImportNomenclatureLines(TImportRun& Run, bool Replace);
