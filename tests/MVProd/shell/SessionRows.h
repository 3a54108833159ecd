// The rows of a statement read through the data session, for checks of
// what the screens wrote.
#pragma once

#include <string>

#include "TestDb.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtProcs.h"

namespace mvtest {

inline tavtest::Rows SessionRows(const std::string& Sql) {
  auto q = QueryExec(TSqlText::Trusted(Sql));
  tavtest::Rows rows(q->RowCount, std::vector<std::string>(q->ColCount));
  for (int r = 0; r < q->RowCount; ++r)
    for (int c = 0; c < q->ColCount; ++c) rows[r][c] = q->GetValues(c, r);
  return rows;
}

}  // namespace mvtest
