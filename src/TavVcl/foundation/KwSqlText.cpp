#include "TavVcl/foundation/KwSqlText.h"

#include <charconv>
#include <cmath>

#include "TavVcl/foundation/KwSqlDialect.h"
#include "TavVcl/foundation/KwSqlSplit.h"
#include "TavVcl/foundation/KwSqlTools.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"

TSqlText TSqlText::Trusted(std::string_view Sql) {
  TSqlText r;
  r.FText = Sql;
  return r;
}

TSqlText TSqlText::Received(std::string_view Sql) { return Trusted(Sql); }

TSqlText& TSqlText::operator+=(const TSqlText& Other) {
  FText += Other.FText;
  return *this;
}

namespace {
template <class Range>
TSqlText Join(const Range& Items, TSqlFragment Sep) {
  TSqlText r;
  bool first = true;
  for (const TSqlText& item : Items) {
    if (!first) r += TSqlText(Sep);
    r += item;
    first = false;
  }
  return r;
}
}  // namespace

TSqlText SqlJoin(std::initializer_list<TSqlText> Items, TSqlFragment Sep) { return Join(Items, Sep); }
TSqlText SqlJoin(const std::vector<TSqlText>& Items, TSqlFragment Sep) { return Join(Items, Sep); }

std::string SqlEscapeText(std::string_view Value, TKwDbEngine Engine) {
  return SqlDialect(Engine).EscapeText(Value);
}

TSqlText SqlLiteral(std::string_view Value, TKwDbEngine Engine) { return SqlDialect(Engine).Literal(Value); }

TSqlText SqlLikePrefix(std::string_view Value, TKwDbEngine Engine) { return SqlDialect(Engine).LikePrefix(Value); }

TSqlText SqlDate(double Value, TKwFieldType FieldType, TKwDbEngine Engine) {
  return SqlDialect(Engine).DateLiteral(FieldType, Value);
}

TSqlText SqlNumber(int64_t Value) {
  char buf[24];
  auto res = std::to_chars(buf, buf + sizeof buf, Value);
  return TSqlText::Trusted(std::string_view(buf, res.ptr - buf));
}

TSqlText SqlNumber(double Value) {
  if (!std::isfinite(Value)) throw EConvertError("A number that is not finite cannot enter SQL");
  char buf[40];
  auto res = std::to_chars(buf, buf + sizeof buf, Value);
  return TSqlText::Trusted(std::string_view(buf, res.ptr - buf));
}

namespace {

bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
bool IsIdentStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }

}  // namespace

TSqlText SqlNumberText(std::string_view Value) {
  size_t b = 0, e = Value.size();
  while (b < e && (Value[b] == ' ' || Value[b] == '\t')) ++b;
  while (e > b && (Value[e - 1] == ' ' || Value[e - 1] == '\t')) --e;
  const std::string_view t = Value.substr(b, e - b);
  size_t i = 0;
  auto digits = [&] {
    const size_t start = i;
    while (i < t.size() && IsAsciiDigit(t[i])) ++i;
    return i > start;
  };
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  bool ok = digits();
  if (ok && i < t.size() && t[i] == '.') {
    ++i;
    ok = digits();
  }
  if (ok && i < t.size() && (t[i] == 'E' || t[i] == 'e')) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    ok = digits();
  }
  if (!ok || i != t.size()) throw EConvertError("'" + std::string(Value) + "' is not a number");
  return TSqlText::Trusted(t);
}

TSqlText SqlIdent(std::string_view Name) {
  size_t i = 0;
  bool ok = !Name.empty();
  while (ok && i <= Name.size()) {
    const size_t start = i;
    if (i >= Name.size() || !IsIdentStart(Name[i])) {
      ok = false;
      break;
    }
    while (i < Name.size() && (IsIdentStart(Name[i]) || IsAsciiDigit(Name[i]))) ++i;
    if (i - start > 64) ok = false;
    if (i == Name.size()) break;
    if (Name[i] != '.') ok = false;
    ++i;
  }
  if (!ok) throw EConvertError("'" + std::string(Name) + "' is not a valid SQL name");
  return TSqlText::Trusted(Name);
}

namespace {

[[noreturn]] void RaiseSqlFormat(std::string_view Fmt) {
  throw EConvertError("SQL format '" + std::string(Fmt) + "' invalid or incompatible with argument");
}

TVarRec FormatValue(const TSqlArg& Arg) {
  switch (Arg.Kind) {
    case TSqlArg::akInteger: return TVarRec(static_cast<long long>(Arg.Integer));
    case TSqlArg::akFloat: return TVarRec(Arg.Float);
    default: return TVarRec(Arg.Text);
  }
}

// Arg as an unsized "%s" writes it: a text as one literal, a number through
// SqlNumber, a fragment as it is.
std::string BoundValue(const TSqlArg& Arg, TKwDbEngine Engine) {
  switch (Arg.Kind) {
    case TSqlArg::akSql: return Arg.Text;
    case TSqlArg::akText: return SqlLiteral(Arg.Text, Engine).Str();
    case TSqlArg::akInteger: return SqlNumber(Arg.Integer).Str();
    case TSqlArg::akUnsigned: return std::to_string(static_cast<uint64_t>(Arg.Integer));
    case TSqlArg::akFloat: return SqlNumber(Arg.Float).Str();
  }
  return {};
}

}  // namespace

TSqlText SqlFormat(TSqlFragment Fmt, std::initializer_list<TSqlArg> Args, TKwDbEngine Engine) {
  const std::string_view fmt = Fmt.Text;
  const TSqlArg* argv = Args.begin();
  size_t next = 0;
  std::string out;
  out.reserve(fmt.size() + 16);
  const size_t n = fmt.size();
  for (size_t i = 0; i < n;) {
    const char c = fmt[i++];
    if (c != '%') {
      out += c;
      continue;
    }
    if (i < n && fmt[i] == '%') {
      out += '%';
      ++i;
      continue;
    }
    // "%" [index ":"] ["-"] [width] ["." prec] type, rewritten without the
    // index for the platform's Format.
    auto digits = [&] {
      const size_t start = i;
      while (i < n && IsAsciiDigit(fmt[i]) && i - start < 6) ++i;
      return fmt.substr(start, i - start);
    };
    std::string_view lead = digits();
    if (!lead.empty() && i < n && fmt[i] == ':') {
      next = std::stoul(std::string(lead));
      ++i;
      lead = {};
    }
    std::string directive = "%";
    bool sized = !lead.empty();
    directive += lead;
    if (lead.empty()) {
      if (i < n && fmt[i] == '-') directive += fmt[i++];
      const std::string_view width = digits();
      sized = sized || !width.empty();
      directive += width;
    }
    if (i < n && fmt[i] == '.') {
      directive += fmt[i++];
      directive += digits();
      sized = true;
    }
    if (i >= n) RaiseSqlFormat(fmt);
    const char type = static_cast<char>(fmt[i] >= 'a' && fmt[i] <= 'z' ? fmt[i] - 32 : fmt[i]);
    directive += fmt[i++];
    if (next >= Args.size()) throw EConvertError("No argument for SQL format '" + std::string(fmt) + "'");
    const TSqlArg& arg = argv[next++];
    const bool unsignedNumber = arg.Kind == TSqlArg::akUnsigned && (type == 'S' || type == 'D' || type == 'U');
    if (!sized && (type == 'S' || unsignedNumber)) {
      out += BoundValue(arg, Engine);
      continue;
    }
    if (unsignedNumber) RaiseSqlFormat(fmt);
    switch (type) {
      case 'S':
        if (arg.Kind != TSqlArg::akText) RaiseSqlFormat(fmt);
        out += SqlLiteral(Format(directive, {TVarRec(arg.Text)}), Engine).Str();
        break;
      case 'D':
      case 'U':
        if (arg.Kind != TSqlArg::akInteger) RaiseSqlFormat(fmt);
        out += Format(directive, {FormatValue(arg)});
        break;
      case 'F':
      case 'G':
      case 'E':
        if (arg.Kind != TSqlArg::akFloat) RaiseSqlFormat(fmt);
        SqlNumber(arg.Float);  // raises for a value that is not finite
        out += Format(directive, {FormatValue(arg)});
        break;
      default: RaiseSqlFormat(fmt);
    }
  }
  return TSqlText::Trusted(out);
}

TSqlText SqlBind(const TSqlText& Sql, const std::vector<TSqlArg>& Args, TKwDbEngine Engine) {
  const TKwSqlLexis& lexis = SqlDialect(Engine).Lexis();
  const std::string& t = Sql.Str();
  const size_t n = t.size();
  std::string out;
  out.reserve(n + 16 * Args.size());
  size_t next = 0;
  for (size_t i = 0; i < n;) {
    const size_t skipped = SqlSkipQuotedOrComment(t, i, lexis);
    if (skipped != i) {
      out.append(t, i, skipped - i);
      i = skipped;
    } else if (t[i] == '?') {
      if (next >= Args.size()) throw EConvertError("No argument for a marker of the SQL statement");
      out += BoundValue(Args[next++], Engine);
      ++i;
    } else {
      out += t[i++];
    }
  }
  if (next != Args.size()) throw EConvertError("More arguments than markers in the SQL statement");
  return TSqlText::Trusted(out);
}
