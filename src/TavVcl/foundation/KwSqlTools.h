// SQL-related helpers of the runtime: the column types and database
// engines, the column-type tables and SQL type names of both engines, the
// stored forms of dates, the SELECT splitter SqlScan and SqlCheck. With
// KwSqlText, KwSqlDialect and KwSqlSplit a leaf of the foundation: the
// text and date units use them, they use none of those.
#pragma once

#include <bitset>
#include <cstdint>
#include <string>

using TDateTime = double;  // as in DateUtils.h

// Column type of the dictionary, the data session and the SQL conversions.
enum TKwFieldType : uint8_t {
  ftUnknown, ftInteger, ftDouble, ftChar, ftBoolean, ftDateTime,
  ftAutoInc, ftBlob, ftEnum, ftDate, ftTime, ftRange
};
// Database engine of a conversion or schema text.
enum TKwDbEngine : uint8_t { deMySql, deSqlServer };

// Column types a linked column may have, indexed by TKwFieldType.
extern const std::bitset<12> MASTER_FIELD_TYPES;
extern const std::bitset<12> JOIN_FIELD_TYPES;

// Column-type tables, indexed by TKwFieldType. Definitions take the
// column's size for "%d".
inline constexpr int KwFieldTypeCount = ftRange + 1;
extern const char* const FieldTypeStr[KwFieldTypeCount];
extern const char* const MySqlStrFieldTypes[KwFieldTypeCount];
extern const char* const SqlServerStrFieldTypes[KwFieldTypeCount];
extern const char* const MySqlStrFieldDefs[KwFieldTypeCount];
extern const char* const MsSqlStrFieldDefs[KwFieldTypeCount];
extern const char* const FieldTypeDef[KwFieldTypeCount];
extern const char* const FieldTypeChar[KwFieldTypeCount];
extern const char* const FieldTypeName[KwFieldTypeCount];

// The SQL type text of a column type for the engine.
std::string GetStrFieldTypes(TKwDbEngine Engine, TKwFieldType FieldType);
// The stored form of a date-time value, the same on both engines: ftDateTime
// "YYYY-MM-DD HH-NN-SS", ftDate "YYYYMMDD", ftTime "HHNNSSZZZ"; 0 is empty
// text (SqlToDateTime of KwDates.h reads them back). Other field types, and
// an engine without a dialect, raise ETavrixException "KwSession:
// DateTimeToSql".
std::string DateTimeToSql(TKwDbEngine Engine, TKwFieldType FieldType, TDateTime Value);
// A value for a column of the engine's own date types, as both engines read
// it whatever their settings: ftDate "YYYY-MM-DD", ftDateTime
// "YYYY-MM-DDTHH:NN:SS", ftTime "HH:NN:SS" (the time of day), each time with
// ".ZZZ" when it has milliseconds; 0 is empty text. Other field types raise
// ETavrixException "KwSession: DateTimeToEngine".
std::string DateTimeToEngine(TKwFieldType FieldType, TDateTime Value);
// Kind letter of a blob: 1 "R", 2 "I", 3 "X", 4 "D", 5 "P", else "T" (low byte used).
std::string BlobTypeFromInfo(int Info);

// Parts of the last statement split by SqlScan.
extern std::string ScanSelect, ScanFrom, ScanJoin, ScanWhere, ScanGroup, ScanOrder, ScanLimit;
// Splits a SELECT statement at its top-level LIMIT, ORDER BY, GROUP BY
// (ScanGroup keeps its HAVING), WHERE, first LEFT/RIGHT/INNER JOIN (kept in
// ScanJoin), FROM and SELECT; keywords inside parentheses, quotes and
// comments are not seen (SqlSplitSelect of KwSqlSplit.h, with the lexical
// rules of Engine), any blank run counts as a space.
void SqlScan(const std::string& Sql, TKwDbEngine Engine = deMySql);
// Text for a MySQL double-quoted literal: trailing blanks go, "\" and '"'
// doubled. Not for SQL Server: values enter SQL through SqlLiteral
// (KwSqlText.h).
std::string SqlCheck(const std::string& Text);
