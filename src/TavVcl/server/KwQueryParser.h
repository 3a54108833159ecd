// Splitting of a SELECT statement into its clauses, and the rewrites the
// query server applies to the client's statements: row rules added to the
// WHERE clause, a trailing LIMIT in the form of the engine.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/foundation/KwSqlTools.h"

// The clauses of a SELECT, each without its keyword ("SELECT", "FROM",
// "WHERE", "GROUP BY", "HAVING", "ORDER BY", "LIMIT"), blanks trimmed.
struct TKwSelectParts {
  std::string Select;
  std::string From;
  std::string Where;
  std::string GroupBy;
  std::string Having;
  std::string OrderBy;
  std::string Limit;
  TKwDbEngine Engine = deMySql;  // whose lexical rules split it
};

// False when Sql is not one SELECT (a keyword inside quotes, brackets,
// comments or parentheses does not count; SqlSplitSelect of KwSqlSplit.h
// read with the lexical rules of Engine).
bool SplitSelect(const TSqlText& Sql, TKwSelectParts& Parts, TKwDbEngine Engine = deMySql);
// The statement again, the LIMIT written for Engine: "LIMIT n" becomes
// "SELECT TOP n ..." on SQL Server, "LIMIT o, n" / "LIMIT n OFFSET o"
// becomes "OFFSET o ROWS FETCH NEXT n ROWS ONLY" after the ORDER BY (one
// that keeps the order added when none). A LIMIT that is not numbers
// raises EConvertError. The parts are SQL: the pieces of a split statement
// and the conditions added to them.
TSqlText JoinSelect(const TKwSelectParts& Parts, TKwDbEngine Engine);
// Sql with its trailing LIMIT in the form of Engine; other statements as
// they are.
TSqlText AdaptLimit(const TSqlText& Sql, TKwDbEngine Engine);

// The first table after FROM and the name its columns are qualified with
// (its alias, else the table), read with the rules of Parts.Engine.
struct TKwMainTable {
  std::string Table;
  std::string Alias;
};
TKwMainTable MainTableOf(const TKwSelectParts& Parts);

// The items of a select list, split at the commas outside parentheses.
std::vector<std::string> SelectItems(const std::string& Select, TKwDbEngine Engine = deMySql);
// True when Item is "expression AS name" with an expression that is not a
// plain column.
bool IsExpressionAlias(const std::string& Item, TKwDbEngine Engine = deMySql);

// Adds Condition to the WHERE clause (AND with what is there).
void AddWhere(TKwSelectParts& Parts, const TSqlText& Condition);
// The row rules: with Mask <> 0 and a site-mask column, rows whose mask
// shares a bit with Mask; with the deleted-row rule and a DELETED column,
// rows not marked "X". Column names are qualified, e.g. "a.ART_SITMS".
TSqlText SiteMaskCondition(const std::string& Column, uint64_t Mask);
TSqlText NotDeletedCondition(const std::string& Column, TKwDbEngine Engine);
