// SQL-related helpers: the linked column types, the column-type tables,
// the SELECT splitter SqlScan with its masking of quotes, comments and
// parentheses, and SqlCheck.
#include "TavVcl/foundation/KwSqlTools.h"

#include <cctype>
#include <cstring>
#include <initializer_list>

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
  if (FieldType >= KwFieldTypeCount) return std::string();
  return Engine == deSqlServer ? SqlServerStrFieldTypes[FieldType] : MySqlStrFieldTypes[FieldType];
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

namespace {

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

// The statement with everything SqlScan must not see (quoted texts and
// names, comments, parenthesised parts) masked, ASCII upper-cased and
// blanks turned into spaces; same length as Sql.
std::string MaskSql(const std::string& Sql) {
  std::string m(Sql.size(), ' ');
  int depth = 0;
  size_t i = 0;
  const size_t n = Sql.size();
  auto mask = [&](size_t from, size_t to) {
    for (size_t k = from; k < to && k < n; ++k) m[k] = '\x01';
  };
  while (i < n) {
    const char c = Sql[i];
    if (c == '\'' || c == '"' || c == '`' || c == '[') {
      const char close = c == '[' ? ']' : c;
      size_t j = i + 1;
      while (j < n) {
        if (Sql[j] == '\\' && c != '`' && c != '[') {
          j += 2;
        } else if (Sql[j] == close) {
          if (j + 1 < n && Sql[j + 1] == close && c != '[') j += 2;
          else break;
        } else {
          ++j;
        }
      }
      mask(i, j + 1);
      i = j + 1;
    } else if (c == '-' && i + 1 < n && Sql[i + 1] == '-') {
      const size_t e = Sql.find('\n', i);
      mask(i, e == std::string::npos ? n : e);
      i = e == std::string::npos ? n : e;
    } else if (c == '/' && i + 1 < n && Sql[i + 1] == '*') {
      const size_t e = Sql.find("*/", i + 2);
      const size_t end = e == std::string::npos ? n : e + 2;
      mask(i, end);
      i = end;
    } else if (c == '(' || c == ')') {
      depth += c == '(' ? 1 : (depth > 0 ? -1 : 0);
      m[i++] = '\x01';
    } else {
      m[i] = depth > 0 ? '\x01' : IsBlank(c) ? ' ' : static_cast<char>(toupper(static_cast<unsigned char>(c)));
      ++i;
    }
  }
  return m;
}

// First occurrence in M[0, Limit) of the words (blanks between them and
// after the last), preceded by a blank unless Lead is false. Start: the
// blanks before (or the first word); End: after the blanks that follow.
// False when absent.
bool FindWords(const std::string& M, size_t Limit, std::initializer_list<const char*> Words, bool Lead,
               size_t& Start, size_t& End) {
  for (size_t i = 0; i < Limit; ++i) {
    size_t k = i;
    if (Lead) {
      if (M[k] != ' ') continue;
      ++k;
    } else if (i > 0 && M[i - 1] != ' ') {
      continue;
    }
    bool ok = true, first = true;
    for (const char* w : Words) {
      if (!first) {
        if (k >= Limit || M[k] != ' ') { ok = false; break; }
        while (k < Limit && M[k] == ' ') ++k;
      }
      const size_t len = strlen(w);
      if (k + len > Limit || M.compare(k, len, w) != 0) { ok = false; break; }
      k += len;
      first = false;
    }
    if (!ok || k >= Limit || M[k] != ' ') continue;
    Start = i;
    while (Lead && Start > 0 && M[Start - 1] == ' ') --Start;
    End = k + 1;
    while (End < Limit && M[End] == ' ') ++End;
    return true;
  }
  return false;
}

}  // namespace

std::string ScanSelect, ScanFrom, ScanJoin, ScanWhere, ScanGroup, ScanOrder, ScanLimit;

void SqlScan(const std::string& Sql) {
  ScanSelect.clear(), ScanFrom.clear(), ScanJoin.clear(), ScanWhere.clear();
  ScanGroup.clear(), ScanOrder.clear(), ScanLimit.clear();
  const std::string m = MaskSql(Sql);
  size_t len = Sql.size(), start = 0, end = 0;
  auto cut = [&](std::initializer_list<const char*> words, std::string& part, bool lead = true) {
    if (!FindWords(m, len, words, lead, start, end)) return;
    part = Sql.substr(end, len - end);
    len = start;
  };
  cut({"LIMIT"}, ScanLimit);
  cut({"ORDER", "BY"}, ScanOrder);
  cut({"GROUP", "BY"}, ScanGroup);
  cut({"WHERE"}, ScanWhere);
  size_t best = std::string::npos;
  for (const char* side : {"LEFT", "RIGHT", "INNER"})
    if (FindWords(m, len, {side, "JOIN"}, true, start, end) && start < best) best = start;
  if (best != std::string::npos) {
    size_t from = best;
    while (from < len && m[from] == ' ') ++from;
    ScanJoin = Sql.substr(from, len - from);
    len = best;
  }
  cut({"FROM"}, ScanFrom);
  cut({"SELECT"}, ScanSelect, false);
}

std::string SqlCheck(const std::string& Text) {
  std::string r = TrimRight(Text);
  r = StringReplace(r, "\\", "\\\\", true);
  return StringReplace(TrimRight(r), "\"", "\"\"", true);
}
