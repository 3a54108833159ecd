// The one-value, one-column and small maintenance queries of the client's
// business routines, in the session's dialect: a trailing row limit
// rewritten for the engine, texts concatenated in its form, SELECT texts
// split into their parts, rows deleted or renumbered by condition, and the
// article lookups every domain needs. Values enter SQL through SqlFormat's
// literals and numbers, names through SqlIdent; no row gives an empty text
// or 0, never an error.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "TavVcl/foundation/KwSqlText.h"

// The first column of the first row of a statement run on the server;
// empty when no row. A trailing "LIMIT n" becomes the engine's form
// (SELECT TOP n on SQL Server); "limit" elsewhere in the text is left
// alone.
std::string QueryValue(const TSqlText& Sql);
std::string QueryValue(TSqlFragment Fmt, std::initializer_list<TSqlArg> Args);
// QueryValue read as a number; 0 when empty or not one.
double QueryFloat(TSqlFragment Fmt, std::initializer_list<TSqlArg> Args);
int32_t QueryInt(TSqlFragment Fmt, std::initializer_list<TSqlArg> Args);
int64_t QueryInt64(TSqlFragment Fmt, std::initializer_list<TSqlArg> Args);
// Read as a 64-bit number and returned as a 32-bit record id.
int32_t QueryId(TSqlFragment Fmt, std::initializer_list<TSqlArg> Args);
// The first column of every row joined with "," in row order (for an IN
// list); empty when no row.
std::string QueryList(TSqlFragment Fmt, std::initializer_list<TSqlArg> Args);
// Column of the rows of Table whose KeyColumn is one of the comma-separated
// Keys, joined with " - ". Blank keys send nothing. Each key is one number
// or one text literal; names are checked identifiers.
std::string QueryListText(std::string_view Keys, std::string_view KeyColumn, std::string_view Table,
                          std::string_view Column);
// Whether text A sorts after text B as the server compares texts (its
// collation: on MariaDB case and accents aside), the order in which a
// range of codes selects rows.
bool ServerTextAfter(const std::string& A, const std::string& B);
// Rows of Table meeting Condition.
int32_t QueryCount(std::string_view Table, const TSqlText& Condition);
// Column of Table's row whose IdColumn is Id; empty when none.
std::string GetFieldById(std::string_view Table, std::string_view Column, std::string_view IdColumn, int64_t Id);

// Body (the text after SELECT) limited to Count rows in Engine's form:
// "SELECT TOP n Body" or "SELECT Body LIMIT n"; Body unchanged when Count
// is 0 or less.
TSqlText SqlTop(const TSqlText& Body, int Count, TKwDbEngine Engine);
TSqlText SqlTop(const TSqlText& Body, int Count);
// A concatenation written with "+" (literals in double quotes, operands
// as CAST(x AS VARCHAR)) upper-cased, in Engine's form: SQL Server with
// single quotes, MySQL as CONCAT(a,b,...) without the casts.
TSqlText SqlConcatExpr(const TSqlText& Expr, TKwDbEngine Engine);
TSqlText SqlConcatExpr(const TSqlText& Expr);

// A SELECT split by the SELECT splitter (KwSqlSplit.h) under the session
// engine's rules: the column list, the FROM part, and the rest (the
// condition and what follows, or without a WHERE the clauses after FROM
// with their keywords). A text that is no SELECT is all columns.
struct TSqlSelectText {
  std::string Columns;
  std::string From;
  std::string Rest;
};
TSqlSelectText ParseSqlSelect(std::string_view Sql);

class TKwDictionary;
class TStrings;
// "SELECT columns FROM table and its joins" of the dictionary table named
// TableName (case ignored) for Columns (names without the prefix; nullptr:
// every column); empty when the dictionary has no such table.
std::string BuildTableSelect(TKwDictionary& Dico, std::string_view TableName, const TStrings* Columns);

// Deletes Table's rows that meet Condition one by one, each an ordinary
// client deletion with the table's own rules.
void DeleteWhere(std::string_view Table, const TSqlText& Condition);

// The statement that renumbers Column of Table's rows meeting Condition
// 1, 2, 3 ... in the order of their present values, in Engine's form (a
// numbered CTE on SQL Server, a join on the numbered rows by the table's id
// column, the column's prefix followed by "ID", on MySQL). A column without
// a prefix raises EConvertError.
TSqlText RenumberRowsSql(std::string_view Table, std::string_view Column, const TSqlText& Condition,
                         TKwDbEngine Engine);
void RenumberRows(std::string_view Table, std::string_view Column, const TSqlText& Condition);

class TKwCustomQuery;
// The whole number in field Name of Q's current record; 0 when blank or
// not a number.
int64_t FieldInt(TKwCustomQuery& Q, const char* Name);
// Posts Q's pending row; a refused post (the server's message already
// shown) raises the silent abort, so that the caller's transaction drops
// what it wrote before.
void PostOrAbort(TKwCustomQuery& Q);
// Keeps Column of Table's current record (company, site, rights-group ids)
// within 1..Limit: a record at 0 or above Limit takes the first number the
// table's rows leave free, in the database and in the record, and the table
// is re-read on it. A stored value that is no whole number raises
// EConvertError.
void RenumberField(TKwCustomQuery& Table, std::string_view Column, int64_t Limit);

// Weighted average price ART_PMP of the article; 0 when none.
double GetArticlePmp(int32_t ArtId);
// FIC_ART_IDRUB of the article's accounting family; 0 when none.
int32_t GetFamilyRubricArticle(int32_t ArtId);
// Default stock location of the article's management rule, of site SiteId
// (0: any); 0 when none.
int32_t GetArticleLocation(int32_t ArtId, int32_t SiteId);
