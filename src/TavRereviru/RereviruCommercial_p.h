// What the commercial stand-in's automaton (RereviruCommercial.cpp) and its
// users' entries (RereviruCommercialEntries.cpp) share: SQL on its MariaDB
// tables, its identifiers, and the stock operation that both write.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "TavVcl/foundation/KwSqlText.h"

class TKwDbBackend;

namespace standin {

// "DD/MM/YYYY" as "YYYY-MM-DD"; false for a text that is not a real date.
bool DocDate(const std::string& Text, std::string& Iso);
TSqlText Sql(TSqlFragment Fmt, std::initializer_list<TSqlArg> Args);
// The first column of the first row, empty when there is none (or NULL).
std::string FirstValue(TKwDbBackend& Db, const TSqlText& Query);
// One more than the largest identifier of Table, read for update.
int64_t NextId(TKwDbBackend& Db, const char* Table, const char* Column);
TSqlText TextOrNull(const std::string& Text);
// One stock operation of Quantity (negative: an exit) of Article in the
// depot, on the lot and serial given (either empty), each made known to
// the stand-in when new; Date "YYYY-MM-DD" or empty.
void AddStockOperation(TKwDbBackend& Db, int64_t Article, int64_t Depot, const std::string& Lot,
                       const std::string& Serial, double Quantity, double Price, const std::string& Date);

}  // namespace standin
