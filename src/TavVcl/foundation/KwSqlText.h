// SQL text built only from the program's own fragments and from values
// formatted for the target engine. A value that comes from outside (a user,
// a file, a task row, another program) enters SQL through SqlLiteral,
// SqlNumber or SqlIdent, never by concatenation: TSqlText cannot be made
// from a run-time std::string except through the named TSqlText::Trusted.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

enum TKwDbEngine : uint8_t;

// A fragment written in the program's source: only a string literal (a
// constant expression) converts to it.
struct TSqlFragment {
  consteval TSqlFragment(const char* Text) : Text(Text) {}
  std::string_view Text;
};

class TSqlText {
public:
  TSqlText() = default;
  TSqlText(TSqlFragment Fragment) : FText(Fragment.Text) {}
  // SQL produced by the system itself (the dictionary, a generated form,
  // a statement split by SqlScan), never outside text.
  static TSqlText Trusted(std::string_view Sql);

  const std::string& Str() const { return FText; }
  bool Empty() const { return FText.empty(); }

  TSqlText& operator+=(const TSqlText& Other);
  TSqlText& operator+=(TSqlFragment Other);
  friend TSqlText operator+(TSqlText A, const TSqlText& B) { return A += B; }
  friend TSqlText operator+(TSqlText A, TSqlFragment B) { return A += B; }
  friend TSqlText operator+(TSqlFragment A, const TSqlText& B) { return TSqlText(A) += B; }
  friend bool operator==(const TSqlText& A, const TSqlText& B) { return A.FText == B.FText; }

private:
  std::string FText;
};

// The items joined with Sep (", " for a column or value list).
TSqlText SqlJoin(std::initializer_list<TSqlText> Items, TSqlFragment Sep);

// Text literals in the forms of Engine's dialect (KwSqlDialect.h).
// The contents of a quoted text literal of Engine, without the quotes.
// MySQL: the apostrophe doubled; backslash, double quote, NUL, CR, LF and
// Ctrl-Z escaped with a backslash as the client library does. SQL Server:
// the apostrophe doubled. A NUL cannot enter an
// SQL Server literal: EConvertError.
std::string SqlEscapeText(std::string_view Value, TKwDbEngine Engine);
// Value as one quoted text literal: '...' for MySQL, N'...' for SQL Server
// (its text columns are NVARCHAR).
TSqlText SqlLiteral(std::string_view Value, TKwDbEngine Engine);
// A quoted LIKE pattern of Engine matching the texts that begin with
// Value: its "_" and "%" taken literally (MySQL: escaped with a backslash,
// the backslash itself too; SQL Server: [_], [%] and [[]), then "%".
TSqlText SqlLikePrefix(std::string_view Value, TKwDbEngine Engine);

// Numbers: "." as decimal separator, no thousands separator; a double as
// the shortest text that reads back as the same value. NaN and infinities
// raise EConvertError.
TSqlText SqlNumber(int64_t Value);
inline TSqlText SqlNumber(int Value) { return SqlNumber(int64_t{Value}); }
TSqlText SqlNumber(double Value);
// A number given as text: [+-]digits[.digits][E[+-]digits], blanks around
// allowed; anything else raises EConvertError.
TSqlText SqlNumberText(std::string_view Value);

// A plain identifier (letters, digits and "_", not starting with a digit,
// at most 64 characters), optionally qualified by dots ("T.COL"); anything
// else raises EConvertError. Callers check the name against the columns
// they know before they call this.
TSqlText SqlIdent(std::string_view Name);
