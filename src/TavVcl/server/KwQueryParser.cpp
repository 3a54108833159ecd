#include "TavVcl/server/KwQueryParser.h"

#include <cctype>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

namespace {

bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' || c == '#'; }

// Position of the character after the quoted text or bracket starting at I.
size_t SkipQuoted(const std::string& S, size_t I) {
  char open = S[I];
  char close = open == '[' ? ']' : open;
  size_t j = I + 1;
  while (j < S.size()) {
    if (S[j] == '\\' && open != '[' && open != '`' && j + 1 < S.size()) {
      j += 2;
      continue;
    }
    if (S[j] == close) {
      if (close != ']' && j + 1 < S.size() && S[j + 1] == close) {
        j += 2;
        continue;
      }
      return j + 1;
    }
    ++j;
  }
  return j;
}

// Top-level words of S with their positions (quotes, brackets and
// parentheses skipped).
struct TWord {
  size_t Pos;
  std::string Upper;
};

std::vector<TWord> TopWords(const std::string& S) {
  std::vector<TWord> words;
  int depth = 0;
  size_t i = 0;
  while (i < S.size()) {
    char c = S[i];
    if (c == '\'' || c == '"' || c == '`' || c == '[') {
      i = SkipQuoted(S, i);
    } else if (c == '(') {
      ++depth;
      ++i;
    } else if (c == ')') {
      --depth;
      ++i;
    } else if (IsWordChar(c)) {
      size_t j = i;
      while (j < S.size() && (IsWordChar(S[j]) || S[j] == '.')) ++j;
      if (depth == 0) words.push_back({i, UpperCase(S.substr(i, j - i))});
      i = j;
    } else {
      ++i;
    }
  }
  return words;
}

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

bool SplitSelect(const TSqlText& Statement, TKwSelectParts& Parts) {
  const std::string& Sql = Statement.Str();
  Parts = TKwSelectParts();
  std::vector<TWord> words = TopWords(Sql);
  if (words.empty() || words[0].Upper != "SELECT") return false;
  // Clause starts: keyword position, text start, target.
  struct TMark {
    size_t Pos, Start;
    std::string* Target;
  };
  std::vector<TMark> marks;
  marks.push_back({words[0].Pos, words[0].Pos + 6, &Parts.Select});
  for (size_t k = 1; k < words.size(); ++k) {
    const std::string& w = words[k].Upper;
    bool pair = k + 1 < words.size() && words[k + 1].Upper == "BY";
    std::string* target = nullptr;
    size_t start = words[k].Pos + w.size();
    if (w == "FROM" && Parts.From.empty() && marks.size() == 1) target = &Parts.From;
    else if (w == "WHERE") target = &Parts.Where;
    else if (w == "GROUP" && pair) target = &Parts.GroupBy;
    else if (w == "HAVING") target = &Parts.Having;
    else if (w == "ORDER" && pair) target = &Parts.OrderBy;
    else if (w == "LIMIT") target = &Parts.Limit;
    else if (w == "UNION" || w == "INTO") return false;
    if (!target) continue;
    if (pair) start = words[k + 1].Pos + 2;
    for (const TMark& m : marks)
      if (m.Target == target) return false;  // a clause twice
    marks.push_back({words[k].Pos, start, target});
  }
  for (size_t m = 0; m < marks.size(); ++m) {
    size_t end = m + 1 < marks.size() ? marks[m + 1].Pos : Sql.size();
    *marks[m].Target = Trimmed(Sql.substr(marks[m].Start, end - marks[m].Start));
  }
  // A trailing ";" is not part of the last clause.
  for (std::string* s : {&Parts.Select, &Parts.From, &Parts.Where, &Parts.GroupBy, &Parts.Having, &Parts.OrderBy,
                         &Parts.Limit})
    while (!s->empty() && s->back() == ';') s->pop_back();
  return !Parts.Select.empty();
}

TSqlText JoinSelect(const TKwSelectParts& P, TKwDbEngine Engine) {
  std::string offset, count;
  if (!P.Limit.empty()) ParseLimit(P.Limit, offset, count);
  bool top = Engine == deSqlServer && !count.empty() && offset.empty();
  std::string s = "SELECT ";
  if (top) s += "TOP " + count + " ";
  s += P.Select;
  if (!P.From.empty()) s += " FROM " + P.From;
  if (!P.Where.empty()) s += " WHERE " + P.Where;
  if (!P.GroupBy.empty()) s += " GROUP BY " + P.GroupBy;
  if (!P.Having.empty()) s += " HAVING " + P.Having;
  std::string order = P.OrderBy;
  if (Engine == deSqlServer && !offset.empty() && order.empty()) order = "(SELECT NULL)";
  if (!order.empty()) s += " ORDER BY " + order;
  if (!count.empty() && !top) {
    if (Engine == deSqlServer)
      s += " OFFSET " + offset + " ROWS FETCH NEXT " + count + " ROWS ONLY";
    else
      s += " LIMIT " + (offset.empty() ? count : offset + ", " + count);
  }
  return TSqlText::Trusted(s);
}

TSqlText AdaptLimit(const TSqlText& Sql, TKwDbEngine Engine) {
  TKwSelectParts p;
  if (Engine != deSqlServer || !SplitSelect(Sql, p) || p.Limit.empty()) return Sql;
  return JoinSelect(p, Engine);
}

TKwMainTable MainTableOf(const TKwSelectParts& Parts) {
  TKwMainTable t;
  std::vector<TWord> words = TopWords(Parts.From);
  if (words.empty()) return t;
  t.Table = Parts.From.substr(words[0].Pos, words[0].Upper.size());
  t.Alias = t.Table;
  static const char* const kNotAlias[] = {"LEFT", "RIGHT", "INNER", "OUTER", "JOIN", "CROSS", "FULL",
                                          "ON",   "WHERE", "NATURAL", "STRAIGHT_JOIN", "USE", "FORCE"};
  size_t k = 1;
  if (k < words.size() && words[k].Upper == "AS") ++k;
  // The alias follows the table directly, not after a comma.
  if (k < words.size()) {
    std::string between = Parts.From.substr(words[0].Pos + words[0].Upper.size(),
                                            words[k].Pos - words[0].Pos - words[0].Upper.size());
    bool keyword = false;
    for (const char* n : kNotAlias)
      if (words[k].Upper == n) keyword = true;
    if (!keyword && between.find(',') == std::string::npos)
      t.Alias = Parts.From.substr(words[k].Pos, words[k].Upper.size());
  }
  return t;
}

std::vector<std::string> SelectItems(const std::string& Select) {
  std::vector<std::string> items;
  int depth = 0;
  size_t start = 0, i = 0;
  while (i < Select.size()) {
    char c = Select[i];
    if (c == '\'' || c == '"' || c == '`' || c == '[') {
      i = SkipQuoted(Select, i);
      continue;
    }
    if (c == '(') ++depth;
    if (c == ')') --depth;
    if (c == ',' && depth == 0) {
      items.push_back(Trimmed(Select.substr(start, i - start)));
      start = i + 1;
    }
    ++i;
  }
  items.push_back(Trimmed(Select.substr(start)));
  return items;
}

bool IsExpressionAlias(const std::string& Item) {
  std::vector<TWord> words = TopWords(Item);
  size_t as = std::string::npos;
  for (size_t k = 0; k < words.size(); ++k)
    if (words[k].Upper == "AS") as = k;
  if (as == std::string::npos) return false;
  std::string expr = Trimmed(Item.substr(0, words[as].Pos));
  for (char c : expr)
    if (!IsWordChar(c) && c != '.') return true;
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
