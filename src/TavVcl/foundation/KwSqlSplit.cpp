#include "TavVcl/foundation/KwSqlSplit.h"

#include <algorithm>
#include <cctype>

#include "TavVcl/foundation/KwSqlDialect.h"

namespace {

constexpr size_t npos = std::string_view::npos;

bool IsBlankChar(char C) { return static_cast<unsigned char>(C) <= ' '; }

bool IsWordChar(char C, const TKwSqlLexis& L) {
  const auto u = static_cast<unsigned char>(C);
  return std::isalnum(u) || C == '_' || C == '$' || C == '.' || u >= 0x80 || (C == '#' && !L.HashComments);
}

}  // namespace

size_t SqlSkipQuotedOrComment(std::string_view S, size_t I, const TKwSqlLexis& L) {
  const size_t n = S.size();
  const char c = S[I];
  if (L.Quotes.find(c) != npos) {
    const char close = c == '[' ? ']' : c;
    const bool backslash = L.BackslashEscapes && (c == '\'' || c == '"');
    size_t j = I + 1;
    while (j < n) {
      if (backslash && S[j] == '\\') {
        j += 2;
      } else if (S[j] == close) {
        if (j + 1 < n && S[j + 1] == close) j += 2;
        else return j + 1;
      } else {
        ++j;
      }
    }
    return n;
  }
  const bool dashes = c == '-' && I + 1 < n && S[I + 1] == '-' &&
                      (!L.DashCommentNeedsBlank || I + 2 >= n || IsBlankChar(S[I + 2]));
  if (dashes || (c == '#' && L.HashComments)) {
    const size_t e = S.find('\n', I);
    return e == npos ? n : e;
  }
  if (c == '/' && I + 1 < n && S[I + 1] == '*') {
    int depth = 0;
    size_t j = I;
    while (j + 1 < n) {
      if (S[j] == '/' && S[j + 1] == '*' && (depth == 0 || L.NestedComments)) {
        ++depth;
        j += 2;
      } else if (S[j] == '*' && S[j + 1] == '/') {
        j += 2;
        if (--depth == 0) return j;
      } else {
        ++j;
      }
    }
    return n;
  }
  return I;
}

namespace {

// The text read piece by piece: words and single characters outside quotes
// and comments, with the depth of the parentheses around them (a "(" is
// read at the depth it opens from, a ")" at the depth it returns to).
class TScanner {
public:
  TScanner(std::string_view Sql, TKwDbEngine Engine) : S(Sql), L(SqlDialect(Engine).Lexis()) {}

  struct TPiece {
    bool Word = false;
    size_t Pos = 0, Len = 0;
    int Depth = 0;
  };

  bool Next(TPiece& P) {
    while (I < S.size()) {
      const char c = S[I];
      if (IsBlankChar(c)) {
        ++I;
        continue;
      }
      const size_t skipped = SqlSkipQuotedOrComment(S, I, L);
      if (skipped != I) {
        I = skipped;
        continue;
      }
      P.Pos = I;
      if (IsWordChar(c, L)) {
        size_t j = I;
        while (j < S.size() && IsWordChar(S[j], L)) ++j;
        I = j;
        // N'...': the prefix of a national text literal.
        if (j - P.Pos == 1 && (c == 'N' || c == 'n') && j < S.size() && S[j] == '\'') continue;
        P.Word = true;
        P.Len = j - P.Pos;
        P.Depth = Depth;
        return true;
      }
      P.Word = false;
      P.Len = 1;
      if (c == ')' && Depth > 0) --Depth;
      P.Depth = Depth;
      if (c == '(') ++Depth;
      ++I;
      return true;
    }
    return false;
  }

private:
  std::string_view S;
  const TKwSqlLexis& L;
  size_t I = 0;
  int Depth = 0;
};

std::string Upper(std::string_view S) {
  std::string r(S);
  for (char& c : r) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return r;
}

std::string_view Trimmed(std::string_view S) {
  while (!S.empty() && IsBlankChar(S.front())) S.remove_prefix(1);
  while (!S.empty() && IsBlankChar(S.back())) S.remove_suffix(1);
  return S;
}

// A character of a token's word: a word character other than ".".
bool IsTokenWordChar(char C, const TKwSqlLexis& L) { return C != '.' && IsWordChar(C, L); }

// The name quoted between I and End (both quotes included), unquoted.
std::string UnquotedName(std::string_view S, size_t I, size_t End) {
  const char close = S[I] == '[' ? ']' : S[I];
  std::string name;
  for (size_t j = I + 1; j < End; ++j) {
    if (S[j] == close) {
      if (j + 1 >= End) break;  // the closing quote
      ++j;                      // a doubled one stands for itself
    }
    name += S[j];
  }
  return name;
}

bool IsJoinModifier(const std::string& W) {
  return W == "LEFT" || W == "RIGHT" || W == "INNER" || W == "OUTER" || W == "CROSS" || W == "FULL" ||
         W == "NATURAL";
}

}  // namespace

std::vector<TSqlWord> SqlTopWords(std::string_view Sql, TKwDbEngine Engine) {
  std::vector<TSqlWord> words;
  TScanner scanner(Sql, Engine);
  TScanner::TPiece p;
  while (scanner.Next(p))
    if (p.Word && p.Depth == 0) words.push_back({p.Pos, p.Len, Upper(Sql.substr(p.Pos, p.Len))});
  return words;
}

std::vector<TSqlToken> SqlTokens(std::string_view S, TKwDbEngine Engine, size_t MaxTokens) {
  const TKwSqlLexis& L = SqlDialect(Engine).Lexis();
  std::vector<TSqlToken> tokens;
  int depth = 0;
  size_t i = 0;
  const size_t n = S.size();
  while (i < n && tokens.size() <= MaxTokens) {
    const char c = S[i];
    if (IsBlankChar(c)) {
      ++i;
      continue;
    }
    TSqlToken t;
    t.Pos = i;
    t.Depth = depth;
    const size_t skipped = SqlSkipQuotedOrComment(S, i, L);
    if (skipped != i) {
      t.Len = skipped - i;
      if (L.Quotes.find(c) != npos) {
        t.Kind = L.NameQuotes.find(c) != npos ? stName : stText;
        if (t.Kind == stName) t.Value = UnquotedName(S, i, skipped);
      } else if (L.ExecutableComments && c == '/' && i + 2 < n &&
                 (S[i + 2] == '!' || S[i + 2] == '+' || (S[i + 2] == 'M' && i + 3 < n && S[i + 3] == '!'))) {
        t.Kind = stExecComment;
      } else {
        i = skipped;  // a comment
        continue;
      }
      tokens.push_back(std::move(t));
      i = skipped;
      continue;
    }
    if (IsTokenWordChar(c, L)) {
      size_t j = i;
      while (j < n && IsTokenWordChar(S[j], L)) ++j;
      t.Kind = stWord;
      t.Len = j - i;
      t.Value = Upper(S.substr(i, t.Len));
      tokens.push_back(std::move(t));
      i = j;
      continue;
    }
    t.Kind = stSymbol;
    t.Len = 1;
    t.Value = std::string(1, c);
    if (c == ')' && depth > 0) t.Depth = --depth;
    if (c == '(') ++depth;
    tokens.push_back(std::move(t));
    ++i;
  }
  return tokens;
}

size_t SqlStatementEnd(std::string_view Sql, size_t From, TKwDbEngine Engine) {
  TScanner scanner(Sql, Engine);
  TScanner::TPiece p;
  while (scanner.Next(p))
    if (!p.Word && p.Depth == 0 && p.Pos >= From && Sql[p.Pos] == ';') return p.Pos;
  return Sql.size();
}

std::vector<std::string> SqlTopItems(std::string_view Sql, TKwDbEngine Engine) {
  std::vector<std::string> items;
  TScanner scanner(Sql, Engine);
  TScanner::TPiece p;
  size_t start = 0;
  while (scanner.Next(p))
    if (!p.Word && p.Depth == 0 && Sql[p.Pos] == ',') {
      items.emplace_back(Trimmed(Sql.substr(start, p.Pos - start)));
      start = p.Pos + 1;
    }
  items.emplace_back(Trimmed(Sql.substr(start)));
  return items;
}

std::string TSqlSelectSplit::Text(std::string_view Sql, size_t From, size_t To) {
  std::string_view t = Trimmed(Sql.substr(From, To > From ? To - From : 0));
  while (!t.empty() && t.back() == ';') t = Trimmed(t.substr(0, t.size() - 1));
  return std::string(t);
}

std::string TSqlSelectSplit::Text(std::string_view Sql, TSqlClause C) const {
  const TSqlClauseSpan& s = Clauses[C];
  return s.Present() ? Text(Sql, s.Start, s.End) : std::string();
}

TSqlSelectSplit SqlSplitSelect(std::string_view Sql, TKwDbEngine Engine) {
  TSqlSelectSplit r;
  r.StatementEnd = SqlStatementEnd(Sql, 0, Engine);
  std::vector<TSqlWord> words = SqlTopWords(Sql.substr(0, r.StatementEnd), Engine);
  bool ok = !words.empty() && words[0].Upper == "SELECT";
  // The clause keywords in the order they stand.
  std::vector<TSqlClause> order;
  if (ok) {
    r.Clauses[scSelect].Keyword = words[0].Pos;
    r.Clauses[scSelect].Start = words[0].Pos + words[0].Len;
    order.push_back(scSelect);
  }
  for (size_t k = ok ? 1 : 0; k < words.size(); ++k) {
    const std::string& w = words[k].Upper;
    const bool by = k + 1 < words.size() && words[k + 1].Upper == "BY";
    int clause = -1;
    if (w == "FROM" && order.size() == 1) clause = scFrom;
    else if (w == "WHERE") clause = scWhere;
    else if (w == "GROUP" && by) clause = scGroupBy;
    else if (w == "HAVING") clause = scHaving;
    else if (w == "ORDER" && by) clause = scOrderBy;
    else if (w == "LIMIT") clause = scLimit;
    else if (w == "UNION" || w == "INTO") ok = false;
    if (clause < 0) continue;
    TSqlClauseSpan& span = r.Clauses[clause];
    if (span.Present()) {
      ok = false;  // a clause twice: the first one stands
      continue;
    }
    span.Keyword = words[k].Pos;
    const TSqlWord& last = by ? words[k + 1] : words[k];
    span.Start = last.Pos + last.Len;
    order.push_back(static_cast<TSqlClause>(clause));
  }
  for (size_t i = 0; i < order.size(); ++i)
    r.Clauses[order[i]].End = i + 1 < order.size() ? r.Clauses[order[i + 1]].Keyword : Sql.size();
  const TSqlClauseSpan& from = r.Clauses[scFrom];
  if (from.Present())
    for (size_t k = 0; k < words.size(); ++k) {
      if (words[k].Pos < from.Start || words[k].Pos >= from.End || words[k].Upper != "JOIN") continue;
      TSqlJoin join;
      size_t first = k;
      while (first > 0 && words[first - 1].Pos >= from.Start && IsJoinModifier(words[first - 1].Upper)) --first;
      for (size_t m = first; m < k; ++m) join.Kind += (join.Kind.empty() ? "" : " ") + words[m].Upper;
      join.Pos = words[first].Pos;
      join.After = words[k].Pos + words[k].Len;
      r.Joins.push_back(join);
    }
  r.IsSelect = ok && !r.Text(Sql, scSelect).empty();
  return r;
}

std::string SqlRemoveClauses(std::string_view Sql, std::initializer_list<TSqlClause> Remove, TKwDbEngine Engine) {
  const TSqlSelectSplit split = SqlSplitSelect(Sql, Engine);
  std::vector<std::pair<size_t, size_t>> cuts;
  for (TSqlClause c : Remove)
    if (split[c].Present()) cuts.emplace_back(split[c].Keyword, split[c].End);
  std::sort(cuts.begin(), cuts.end());
  // The pieces kept, one blank where a clause was taken out.
  std::string r;
  auto keep = [&r](std::string_view Piece) {
    while (!r.empty() && IsBlankChar(r.back())) r.pop_back();
    while (!Piece.empty() && IsBlankChar(Piece.front())) Piece.remove_prefix(1);
    if (!r.empty() && !Piece.empty()) r += ' ';
    r += Piece;
  };
  if (cuts.empty()) return std::string(Sql);
  size_t at = 0;
  for (const auto& [from, to] : cuts) {
    keep(Sql.substr(at, from - at));
    at = to;
  }
  keep(Sql.substr(at));
  while (!r.empty() && IsBlankChar(r.back())) r.pop_back();
  return r;
}
