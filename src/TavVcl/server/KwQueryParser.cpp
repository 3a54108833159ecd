#include "TavVcl/server/KwQueryParser.h"

#include <cctype>

#include "TavVcl/foundation/KwSqlDialect.h"
#include "TavVcl/foundation/KwSqlSplit.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

namespace {

bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' || c == '#'; }

std::string Trimmed(const std::string& S) { return Trim(S); }

bool AllDigits(const std::string& S) {
  if (S.empty()) return false;
  for (char c : S)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// "n", "o, n" or "n OFFSET o" as (offset, count).
void ParseLimit(const std::string& Limit, std::string& Offset, std::string& Count) {
  std::string l = Trimmed(Limit);
  size_t comma = l.find(',');
  std::string upper = UpperCase(l);
  size_t off = upper.find(" OFFSET ");
  if (comma != std::string::npos) {
    Offset = Trimmed(l.substr(0, comma));
    Count = Trimmed(l.substr(comma + 1));
  } else if (off != std::string::npos) {
    Count = Trimmed(l.substr(0, off));
    Offset = Trimmed(l.substr(off + 8));
  } else {
    Count = l;
  }
  if (!AllDigits(Count) || (!Offset.empty() && !AllDigits(Offset)))
    throw EConvertError("LIMIT invalide : " + Limit);
}

}  // namespace

bool SplitSelect(const TSqlText& Statement, TKwSelectParts& Parts, TKwDbEngine Engine) {
  const std::string& Sql = Statement.Str();
  Parts = TKwSelectParts();
  Parts.Engine = Engine;
  const TSqlSelectSplit split = SqlSplitSelect(Sql, Engine);
  if (!split.IsSelect) return false;
  Parts.Select = split.Text(Sql, scSelect);
  Parts.From = split.Text(Sql, scFrom);
  Parts.Where = split.Text(Sql, scWhere);
  Parts.GroupBy = split.Text(Sql, scGroupBy);
  Parts.Having = split.Text(Sql, scHaving);
  Parts.OrderBy = split.Text(Sql, scOrderBy);
  Parts.Limit = split.Text(Sql, scLimit);
  return true;
}

TSqlText JoinSelect(const TKwSelectParts& P, TKwDbEngine Engine) {
  std::string offset, count;
  if (!P.Limit.empty()) ParseLimit(P.Limit, offset, count);
  std::string body;
  if (!P.From.empty()) body += " FROM " + P.From;
  if (!P.Where.empty()) body += " WHERE " + P.Where;
  if (!P.GroupBy.empty()) body += " GROUP BY " + P.GroupBy;
  if (!P.Having.empty()) body += " HAVING " + P.Having;
  // The parts are the client's statement, split: already SQL.
  const TSqlText columns = TSqlText::Trusted(P.Select);
  if (count.empty())
    return TSqlText::Trusted("SELECT " + P.Select + body + (P.OrderBy.empty() ? "" : " ORDER BY " + P.OrderBy));
  const TKwSqlDialect& dialect = SqlDialect(Engine);
  const TSqlText n = SqlNumberText(count);
  if (offset.empty()) {
    if (!P.OrderBy.empty()) body += " ORDER BY " + P.OrderBy;
    return dialect.SelectFirst(n, columns, TSqlText::Trusted(body));
  }
  return dialect.SelectPage(n, SqlNumberText(offset), columns, TSqlText::Trusted(body), TSqlText::Trusted(P.OrderBy));
}

TSqlText AdaptLimit(const TSqlText& Sql, TKwDbEngine Engine) {
  TKwSelectParts p;
  if (SqlDialect(Engine).KeepsLimit() || !SplitSelect(Sql, p, Engine) || p.Limit.empty()) return Sql;
  return JoinSelect(p, Engine);
}

TKwMainTable MainTableOf(const TKwSelectParts& Parts) {
  TKwMainTable t;
  const std::vector<TSqlWord> words = SqlTopWords(Parts.From, Parts.Engine);
  if (words.empty()) return t;
  t.Table = Parts.From.substr(words[0].Pos, words[0].Len);
  t.Alias = t.Table;
  static const char* const kNotAlias[] = {"LEFT", "RIGHT", "INNER", "OUTER", "JOIN", "CROSS", "FULL",
                                          "ON",   "WHERE", "NATURAL", "STRAIGHT_JOIN", "USE", "FORCE"};
  size_t k = 1;
  if (k < words.size() && words[k].Upper == "AS") ++k;
  // The alias follows the table directly, not after a comma.
  if (k < words.size()) {
    std::string between = Parts.From.substr(words[0].Pos + words[0].Len, words[k].Pos - words[0].Pos - words[0].Len);
    bool keyword = false;
    for (const char* n : kNotAlias)
      if (words[k].Upper == n) keyword = true;
    if (!keyword && between.find(',') == std::string::npos)
      t.Alias = Parts.From.substr(words[k].Pos, words[k].Len);
  }
  return t;
}

std::vector<std::string> SelectItems(const std::string& Select, TKwDbEngine Engine) {
  return SqlTopItems(Select, Engine);
}

bool IsExpressionAlias(const std::string& Item, TKwDbEngine Engine) {
  const std::vector<TSqlWord> words = SqlTopWords(Item, Engine);
  size_t as = std::string::npos;
  for (size_t k = 0; k < words.size(); ++k)
    if (words[k].Upper == "AS") as = k;
  if (as == std::string::npos) return false;
  std::string expr = Trimmed(Item.substr(0, words[as].Pos));
  for (char c : expr)
    if (!IsNameChar(c) && c != '.') return true;
  return false;
}

void AddWhere(TKwSelectParts& Parts, const TSqlText& Condition) {
  if (Condition.Empty()) return;
  if (Parts.Where.empty())
    Parts.Where = Condition.Str();
  else
    Parts.Where = "(" + Parts.Where + ") AND " + Condition.Str();
}

TSqlText SiteMaskCondition(const std::string& Column, uint64_t Mask) {
  if (Mask == 0) return TSqlText();
  return "(" + SqlIdent(Column) + " & " + SqlNumber(static_cast<int64_t>(Mask)) + ") <> 0";
}

TSqlText NotDeletedCondition(const std::string& Column, TKwDbEngine Engine) {
  TSqlText c = SqlIdent(Column);
  return "(" + c + " IS NULL OR " + c + " <> " + SqlLiteral("X", Engine) + ")";
}
