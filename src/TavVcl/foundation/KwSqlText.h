// SQL text built only from the program's own fragments and from values
// formatted for the target engine. A value that comes from outside (a user,
// a file, a task row, another program) enters SQL through SqlLiteral,
// SqlNumber or SqlIdent, or through SqlFormat, never by concatenation:
// TSqlText cannot be made from a run-time std::string except through the
// named TSqlText::Trusted (the system's own SQL) and TSqlText::Received (a
// client's statement on the server, the dictionary's SQL).
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

enum TKwDbEngine : uint8_t;
enum TKwFieldType : uint8_t;

// A fragment written in the program's source: only a string literal (a
// constant expression) converts to it.
struct TSqlFragment {
  template <size_t N>
  consteval TSqlFragment(const char (&Literal)[N]) : Text(Literal) {}
  template <size_t N>
  TSqlFragment(char (&Text)[N]) = delete;
  std::string_view Text;
};

class TSqlText {
public:
  TSqlText() = default;
  TSqlText(TSqlFragment Fragment) : FText(Fragment.Text) {}
  // A string literal of the program's source; a char array filled at run
  // time does not convert.
  template <size_t N>
  TSqlText(const char (&Text)[N]) : FText(Text) {}
  template <size_t N>
  TSqlText(char (&Text)[N]) = delete;
  // SQL produced by the system itself (a generated form, a statement split
  // by SqlScan), never outside text.
  static TSqlText Trusted(std::string_view Sql);
  // SQL as the server receives it in a client's statement, or as the
  // dictionary holds it: taken as it stands, at that boundary only.
  static TSqlText Received(std::string_view Sql);

  const std::string& Str() const { return FText; }
  bool Empty() const { return FText.empty(); }

  TSqlText& operator+=(const TSqlText& Other);
  friend TSqlText operator+(TSqlText A, const TSqlText& B) { return A += B; }
  friend bool operator==(const TSqlText& A, const TSqlText& B) { return A.FText == B.FText; }

private:
  std::string FText;
};

// The items joined with Sep (", " for a column or value list).
TSqlText SqlJoin(std::initializer_list<TSqlText> Items, TSqlFragment Sep);
TSqlText SqlJoin(const std::vector<TSqlText>& Items, TSqlFragment Sep);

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

// A date, a time or a date and time (FieldType ftDate, ftTime, ftDateTime)
// as the text literal of its stored form (DateTimeToSql); 0 is the empty
// literal. A TDateTime passed to SqlFormat is a number, not a date.
TSqlText SqlDate(double Value, TKwFieldType FieldType, TKwDbEngine Engine);

// A plain identifier (letters, digits and "_", not starting with a digit,
// at most 64 characters), optionally qualified by dots ("T.COL"); anything
// else raises EConvertError. Callers check the name against the columns
// they know before they call this.
TSqlText SqlIdent(std::string_view Name);

// One argument of SqlFormat: an SQL fragment taken as it is, or a value
// that SqlFormat writes for the engine (a text as a quoted literal, a number
// through SqlNumber). Pointers and characters are not arguments.
class TSqlArg {
public:
  // akUnsigned: an unsigned value past the 64-bit signed range, kept in
  // Integer's bits.
  enum TKind : uint8_t { akSql, akText, akInteger, akUnsigned, akFloat };
  TSqlArg(const TSqlText& Sql) : Kind(akSql), Text(Sql.Str()) {}
  TSqlArg(const char* Value) : Kind(akText), Text(Value ? Value : "") {}
  TSqlArg(std::string Value) : Kind(akText), Text(std::move(Value)) {}
  TSqlArg(std::string_view Value) : Kind(akText), Text(Value) {}
  TSqlArg(int Value) : Kind(akInteger), Integer(Value) {}
  TSqlArg(unsigned Value) : Kind(akInteger), Integer(Value) {}
  TSqlArg(long Value) : Kind(akInteger), Integer(Value) {}
  TSqlArg(unsigned long Value) : TSqlArg(static_cast<unsigned long long>(Value)) {}
  TSqlArg(long long Value) : Kind(akInteger), Integer(Value) {}
  TSqlArg(unsigned long long Value)
      : Kind(Value > static_cast<unsigned long long>(INT64_MAX) ? akUnsigned : akInteger),
        Integer(static_cast<int64_t>(Value)) {}
  TSqlArg(double Value) : Kind(akFloat), Float(Value) {}
  TSqlArg(bool) = delete;
  TSqlArg(char) = delete;
  template <class T>
  TSqlArg(T*) = delete;

  TKind Kind;
  std::string Text;  // the fragment or the text value
  int64_t Integer = 0;
  double Float = 0;
};

// Fmt with its directives replaced by Args, the platform's Format directives
// that make SQL: "%s", "%d", "%u", "%f", "%g", "%e", with an index
// ("%0:s"), width and precision, and "%%". "%s" writes a text as one
// literal of Engine (width and precision apply to the value first), a
// fragment as it is and a number through SqlNumber (neither with a width or
// precision); the number directives take numbers only. Any other directive,
// a missing argument or one of the wrong kind raises EConvertError.
TSqlText SqlFormat(TSqlFragment Fmt, std::initializer_list<TSqlArg> Args, TKwDbEngine Engine);

// Sql with each "?" outside its quoted texts, quoted names and comments
// replaced by the next of Args, written as SqlFormat's "%s" writes it (a
// text as one literal of Engine, a number through SqlNumber, a fragment as
// it is). A "?" without its argument, or an argument left over, raises
// EConvertError.
TSqlText SqlBind(const TSqlText& Sql, const std::vector<TSqlArg>& Args, TKwDbEngine Engine);
