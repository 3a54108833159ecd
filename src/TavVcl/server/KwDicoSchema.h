// The schema of a table object of the dictionary: the statements that
// create its table on an engine from its stored columns (neither
// calculated nor left-join copies), its key column (the prefix and "ID",
// numbered by the engine) and its index slots (info 6, "~"-separated
// column lists; info 5, their unique flags): slot i is the index named
// "Index" followed by i, the name the structure check compares.
#pragma once

#include <vector>

#include "TavVcl/foundation/KwSqlText.h"

class TKwTblObject;

// CREATE TABLE, then one CREATE INDEX per non-empty slot, in slot order.
// Raises EKwDicoError for a stored column of a type without storage, a
// slot naming a column that is not stored in the table, and a table or
// column name that is no plain identifier.
std::vector<TSqlText> TableSchemaStatements(const TKwTblObject& Table, TKwDbEngine Engine);
