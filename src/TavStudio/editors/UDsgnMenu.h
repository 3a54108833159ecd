// The code fragment that the design surface's context menu copies for a
// data-aware control: the table's data set, its field, and the reader of
// the column's type.
#pragma once

#include <string>

// The reader of a column type code ("GetAsString()"; empty for 0 and the
// codes without one).
std::string ColumnAccessor(int TypeCode);
// Table->Field("Field")-> followed by the reader of TypeCode.
std::string ColumnCodeFragment(const std::string& Table, const std::string& Field, int TypeCode);
