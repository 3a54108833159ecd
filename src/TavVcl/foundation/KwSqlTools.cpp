// SQL-related helpers: the linked column types, the column-type tables,
// the stored date forms, SqlScan over the SELECT splitter of KwSqlSplit, and
// SqlCheck.
#include "TavVcl/foundation/KwSqlTools.h"

#include <cstdio>

#include "TavVcl/foundation/KwException.h"
#include "TavVcl/foundation/KwSqlDialect.h"
#include "TavVcl/foundation/KwSqlSplit.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

constinit const std::bitset<12> MASTER_FIELD_TYPES{(1u << ftInteger) | (1u << ftChar) | (1u << ftAutoInc)};
constinit const std::bitset<12> JOIN_FIELD_TYPES{(1u << ftInteger) | (1u << ftDouble) | (1u << ftChar) |
                                                 (1u << ftBoolean) | (1u << ftAutoInc) | (1u << ftDate) |
                                                 (1u << ftTime) | (1u << ftRange)};

const char* const FieldTypeStr[KwFieldTypeCount] = {"ftUnknown",  "ftInteger", "ftDouble", "ftChar",
                                                    "ftBoolean",  "ftDateTime", "ftAutoInc", "ftBlob",
                                                    "ftEnum",     "ftDate",     "ftTime",    "ftRange"};
const char* const MySqlStrFieldTypes[KwFieldTypeCount] = {
    "", "INTEGER", "DOUBLE", "CHAR", "CHAR(1)", "DATETIME", "INTEGER UNSIGNED", "CHAR(15)", "BIGINT", "CHAR(8)",
    "CHAR(9)", "INTEGER"};
const char* const SqlServerStrFieldTypes[KwFieldTypeCount] = {
    "", "INTEGER", "FLOAT", "NVARCHAR", "NVARCHAR(1)", "DATETIME", "BIGINT", "NVARCHAR(15)", "BIGINT",
    "NVARCHAR(8)", "NVARCHAR(9)", "INTEGER"};
const char* const MySqlStrFieldDefs[KwFieldTypeCount] = {
    "", "int(11)", "double", "char(%d)", "char(1)", "datetime", "int(10) unsigned", "char(15)", "bigint(20)",
    "char(8)", "char(9)", "int(11)"};
const char* const MsSqlStrFieldDefs[KwFieldTypeCount] = {
    "", "int", "float", "nvarchar(%d)", "nvarchar(1)", "datetime", "bigint", "nvarchar(15)", "bigint",
    "nvarchar(8)", "nvarchar(9)", "int"};
const char* const FieldTypeDef[KwFieldTypeCount] = {"",     "0",    "0",    "\"\"", "\"\"", "\"\"",
                                                    "",     "\"\"", "0",    "\"\"", "\"\"", "0"};
const char* const FieldTypeChar[KwFieldTypeCount] = {"", "I", "N", "C", "L", "Z", "U", "B", "E", "D", "T", "R"};
const char* const FieldTypeName[KwFieldTypeCount] = {
    "TKwField",     "TKwIntegerField", "TKwDoubleField", "TKwStringField", "TKwBooleanField", "TKwField",
    "TKwAutoIncField", "TKwBlobField", "TKwEnumField",  "TKwDateField",   "TKwTimeField",    "TKwRangeField"};

std::string GetStrFieldTypes(TKwDbEngine Engine, TKwFieldType FieldType) {
  return SqlDialect(Engine).FieldType(FieldType);
}

std::string DateTimeToSql(TKwDbEngine Engine, TKwFieldType FieldType, TDateTime Value) {
  const bool known = FieldType == ftDateTime || FieldType == ftDate || FieldType == ftTime;
  if (!known || !KnownSqlEngine(Engine)) throw ETavrixException("KwSession: DateTimeToSql");
  if (Value == 0) return std::string();
  int y, mo, d, h, mi, s, ms;
  DecodeDateTime(Value, y, mo, d, h, mi, s, ms);
  char buf[40];
  if (FieldType == ftDateTime)
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d-%02d-%02d", y, mo, d, h, mi, s);
  else if (FieldType == ftDate)
    std::snprintf(buf, sizeof buf, "%04d%02d%02d", y, mo, d);
  else
    std::snprintf(buf, sizeof buf, "%02d%02d%02d%03d", h, mi, s, ms);
  return buf;
}

std::string DateTimeToEngine(TKwFieldType FieldType, TDateTime Value) {
  if (FieldType != ftDateTime && FieldType != ftDate && FieldType != ftTime)
    throw ETavrixException("KwSession: DateTimeToEngine");
  if (Value == 0) return std::string();
  int y, mo, d, h, mi, s, ms;
  DecodeDateTime(Value, y, mo, d, h, mi, s, ms);
  char day[16], time[24];
  std::snprintf(day, sizeof day, "%04d-%02d-%02d", y, mo, d);
  if (ms) std::snprintf(time, sizeof time, "%02d:%02d:%02d.%03d", h, mi, s, ms);
  else std::snprintf(time, sizeof time, "%02d:%02d:%02d", h, mi, s);
  if (FieldType == ftDate) return day;
  if (FieldType == ftTime) return time;
  return std::string(day) + "T" + time;
}

std::string BlobTypeFromInfo(int Info) {
  switch (Info & 0xFF) {
    case 1: return "R";
    case 2: return "I";
    case 3: return "X";
    case 4: return "D";
    case 5: return "P";
    default: return "T";
  }
}

std::string ScanSelect, ScanFrom, ScanJoin, ScanWhere, ScanGroup, ScanOrder, ScanLimit;

void SqlScan(const std::string& Sql, TKwDbEngine Engine) {
  ScanSelect.clear(), ScanFrom.clear(), ScanJoin.clear(), ScanWhere.clear();
  ScanGroup.clear(), ScanOrder.clear(), ScanLimit.clear();
  const TSqlSelectSplit split = SqlSplitSelect(Sql, Engine);
  const TSqlClauseSpan &from = split[scFrom], &group = split[scGroupBy], &having = split[scHaving];
  ScanSelect = split.Text(Sql, scSelect);
  ScanFrom = split.Text(Sql, scFrom);
  for (const TSqlJoin& j : split.Joins)
    if (j.Kind == "LEFT" || j.Kind == "RIGHT" || j.Kind == "INNER") {
      ScanFrom = TSqlSelectSplit::Text(Sql, from.Start, j.Pos);
      ScanJoin = TSqlSelectSplit::Text(Sql, j.Pos, from.End);
      break;
    }
  ScanWhere = split.Text(Sql, scWhere);
  // The group with its HAVING.
  if (group.Present())
    ScanGroup = TSqlSelectSplit::Text(Sql, group.Start, having.Present() && having.Keyword > group.Start ? having.End
                                                                                                      : group.End);
  ScanOrder = split.Text(Sql, scOrderBy);
  ScanLimit = split.Text(Sql, scLimit);
}

std::string SqlCheck(const std::string& Text) {
  std::string r = TrimRight(Text);
  r = StringReplace(r, "\\", "\\\\", true);
  return StringReplace(TrimRight(r), "\"", "\"\"", true);
}
