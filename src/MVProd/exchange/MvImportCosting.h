// The costing lookup-table imports of the import screens: a text file laid
// out as a sheet builds a table (a value per row-rubric value and
// column-rubric value) or a list (a value per value of one rubric). The
// rubrics, their enumeration types and values and the table header are
// created when missing; one cell record per value is inserted, or updated
// when its key exists. The cell records are read once and searched in
// memory. Only an empty file is refused; the writing pass runs in one
// transaction.
#pragma once

#include "MVProd/exchange/MvImportText.h"

void ImportCostingTable(TImportRun& Run);
// Every data line writes the same cells: the list keeps the values of its
// last data line.
void ImportCostingList(TImportRun& Run);
