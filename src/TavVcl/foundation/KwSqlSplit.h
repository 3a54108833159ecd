// The one reader of the structure of an SQL text, for the client and the
// server: what lies inside quoted texts and names, comments and
// parentheses under the lexical rules of the engine (its dialect), the
// tokens the engine reads, the top-level words and items, where the
// statements of a text end, and the top-level clauses of a SELECT.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

enum TKwDbEngine : uint8_t;
struct TKwSqlLexis;

// The end of the quoted text or name, or of the comment, that starts at I
// under the rules L; I when none starts there. A line comment ends before
// its newline; one left open runs to the end of the text.
size_t SqlSkipQuotedOrComment(std::string_view Sql, size_t I, const TKwSqlLexis& L);

// A word outside quotes, comments and parentheses: letters, digits, "_",
// "$", "." and the bytes of non-ASCII letters ("#" too where it starts no
// comment).
struct TSqlWord {
  size_t Pos = 0;
  size_t Len = 0;
  std::string Upper;  // ASCII upper case
};
std::vector<TSqlWord> SqlTopWords(std::string_view Sql, TKwDbEngine Engine);

// A token of the text as the engine reads it, at every depth; blanks and
// comments are dropped. A word here stops at "." (a qualified name is its
// parts with "." symbols between), a number is a word of digits.
enum TSqlTokenKind : uint8_t {
  stWord,        // letters, digits, "_", "$", non-ASCII bytes ("#" where it starts no comment)
  stName,        // a quoted name: `name`, [name], "name" (SQL Server)
  stText,        // a quoted text: 'text', "text" (MySQL)
  stSymbol,      // any other character, one at a time
  stExecComment  // a comment whose text the engine runs (/*! */, /*M! */, /*+ */)
};
struct TSqlToken {
  TSqlTokenKind Kind = stSymbol;
  size_t Pos = 0;
  size_t Len = 0;
  int Depth = 0;      // parentheses around it ("(" at the depth it opens from)
  std::string Value;  // a word in ASCII upper case; a name as it names (quotes
                      // removed, doubled closing quotes single); a symbol's character
};
// At most MaxTokens + 1 tokens are read: more tells a text longer than that.
std::vector<TSqlToken> SqlTokens(std::string_view Sql, TKwDbEngine Engine, size_t MaxTokens = SIZE_MAX);

// Position of the first ";" at or after From that ends a statement (outside
// quotes, comments and parentheses); Sql.size() when there is none.
size_t SqlStatementEnd(std::string_view Sql, size_t From, TKwDbEngine Engine);

// The pieces of Sql between its top-level commas, blanks trimmed.
std::vector<std::string> SqlTopItems(std::string_view Sql, TKwDbEngine Engine);

// The clauses of a SELECT, in their usual order.
enum TSqlClause : uint8_t { scSelect, scFrom, scWhere, scGroupBy, scHaving, scOrderBy, scLimit };
inline constexpr int SqlClauseCount = scLimit + 1;

struct TSqlClauseSpan {
  static constexpr size_t npos = std::string_view::npos;
  size_t Keyword = npos;  // its first keyword; npos when the clause is absent
  size_t Start = 0;       // after its keywords
  size_t End = 0;         // where the next clause begins, else the text's end
  bool Present() const { return Keyword != npos; }
};

// A join of the FROM clause at its top level.
struct TSqlJoin {
  size_t Pos = 0;    // its first word
  size_t After = 0;  // after "JOIN"
  std::string Kind;  // the words before JOIN, upper case: "LEFT", "LEFT OUTER", "" ...
};

struct TSqlSelectSplit {
  // The text begins with SELECT and holds no top-level UNION or INTO and
  // no clause twice.
  bool IsSelect = false;
  // Clause keywords are read up to the end of the first statement; the
  // last clause runs to the end of the text, whatever follows it.
  TSqlClauseSpan Clauses[SqlClauseCount];
  std::vector<TSqlJoin> Joins;
  size_t StatementEnd = 0;  // as SqlStatementEnd from 0

  const TSqlClauseSpan& operator[](TSqlClause C) const& { return Clauses[C]; }
  // Of a split about to end (SqlSplitSelect(...)[scFrom]), a copy.
  TSqlClauseSpan operator[](TSqlClause C) const&& { return Clauses[C]; }
  // The text of Sql from From to To, blanks and a trailing ";" removed.
  static std::string Text(std::string_view Sql, size_t From, size_t To);
  // A clause's text without its keywords; empty when absent.
  std::string Text(std::string_view Sql, TSqlClause C) const;
};

// Keywords count only at the top level: "FROM" starts the FROM clause when
// it is the first clause keyword after SELECT; "GROUP BY", "ORDER BY" with
// any blanks or comments between their words. The spans are filled for any
// text; IsSelect says whether it is one SELECT.
TSqlSelectSplit SqlSplitSelect(std::string_view Sql, TKwDbEngine Engine);

// Sql without the clauses Remove (each keyword with its text), the others
// as they stand; blanks closed up around what was taken out.
std::string SqlRemoveClauses(std::string_view Sql, std::initializer_list<TSqlClause> Remove, TKwDbEngine Engine);
