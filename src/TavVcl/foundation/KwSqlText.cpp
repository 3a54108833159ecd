#include "TavVcl/foundation/KwSqlText.h"

#include <charconv>
#include <cmath>

#include "TavVcl/foundation/KwSqlDialect.h"
#include "TavVcl/foundation/KwSqlTools.h"
#include "platform/rtl/Exceptions.h"

TSqlText TSqlText::Trusted(std::string_view Sql) {
  TSqlText r;
  r.FText = Sql;
  return r;
}

TSqlText& TSqlText::operator+=(const TSqlText& Other) {
  FText += Other.FText;
  return *this;
}

TSqlText& TSqlText::operator+=(TSqlFragment Other) {
  FText += Other.Text;
  return *this;
}

TSqlText SqlJoin(std::initializer_list<TSqlText> Items, TSqlFragment Sep) {
  TSqlText r;
  bool first = true;
  for (const TSqlText& item : Items) {
    if (!first) r += Sep;
    r += item;
    first = false;
  }
  return r;
}

std::string SqlEscapeText(std::string_view Value, TKwDbEngine Engine) {
  return SqlDialect(Engine).EscapeText(Value);
}

TSqlText SqlLiteral(std::string_view Value, TKwDbEngine Engine) { return SqlDialect(Engine).Literal(Value); }

TSqlText SqlLikePrefix(std::string_view Value, TKwDbEngine Engine) { return SqlDialect(Engine).LikePrefix(Value); }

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
