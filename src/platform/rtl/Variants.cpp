#include "platform/rtl/Variants.h"

#include <cfloat>
#include <cmath>

#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

// The raw payload, for the conversions below.
struct TVariantAccess {
  static int64_t Int(const Variant& v) { return v.FInt; }
  static double Float(const Variant& v) { return v.FDouble; }
};

namespace {

[[noreturn]] void CastError(TVarType from, TVarType to) {
  throw EVariantTypeCastError("Could not convert variant of type (" + VarTypeAsText(from) + ") into type (" +
                              VarTypeAsText(to) + ")");
}

[[noreturn]] void OverflowError(TVarType from, TVarType to) {
  throw EVariantOverflowError("Overflow while converting variant of type (" + VarTypeAsText(from) +
                              ") into type (" + VarTypeAsText(to) + ")");
}

constexpr int64_t CurrencyScale = 10000;
constexpr long double Int64Limit = 9223372036854775808.0L;  // 2^63

// Nearest integer, halves to the even neighbour.
long double RoundHalfEven(long double x) {
  long double r = std::floor(x);
  long double diff = x - r;
  if (diff > 0.5L || (diff == 0.5L && std::fmod(r, 2.0L) != 0)) r += 1;
  return r;
}

// num / den to the nearest integer, halves to the even neighbour.
__int128 RoundDiv(__int128 num, __int128 den) {
  __int128 q = num / den, r = num % den;
  __int128 twice = (r < 0 ? -r : r) * 2, ad = den < 0 ? -den : den;
  if (twice > ad || (twice == ad && q % 2 != 0)) q += (num < 0) != (den < 0) ? -1 : 1;
  return q;
}

bool FitsInt32(int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; }

// ---- numeric view of an operand -------------------------------------------

// The arithmetic class of a value: the kinds below 32 bits, Booleans and
// Empty compute as 32-bit integers; the other integer kinds as 64-bit.
enum class TCls { Int32, Int64, Single, Double, Currency, Date };

struct TNum {
  TCls Cls;
  int64_t I;      // Int32, Int64; Currency in ten-thousandths
  long double F;  // Single, Double, Date
  long double Value() const {
    switch (Cls) {
      case TCls::Int32:
      case TCls::Int64:
        return static_cast<long double>(I);
      case TCls::Currency:  // as the nearest double, as a double would hold it
        return static_cast<double>(static_cast<long double>(I) / CurrencyScale);
      default:
        return F;
    }
  }
};

double TextToDouble(const std::string& s, TVarType to) {
  double d;
  if (TryStrToFloat(s, d)) return d;
  if (IsTooLargeForDouble(s)) OverflowError(varString, to);
  CastError(varString, to);
}

TDateTime TextToDate(const std::string& s) {
  TDateTime d;
  if (TryStrToDateTime(s, d)) return d;
  if (TryStrToFloat(s, d)) return d;
  CastError(varString, varDate);
}

bool TextToBool(const std::string& s) {
  bool b;
  if (!TryStrToBool(s, b)) CastError(varString, varBoolean);
  return b;
}

// The numeric view of a value that is not Null; a text reads as a double.
TNum ToNum(const Variant& v, TVarType target = varDouble) {
  switch (v.VarType()) {
    case varEmpty:
      return {TCls::Int32, 0, 0};
    case varBoolean:
      return {TCls::Int32, TVariantAccess::Int(v) ? -1 : 0, 0};
    case varShortInt:
    case varByte:
    case varSmallint:
    case varWord:
    case varInteger:
      return {TCls::Int32, TVariantAccess::Int(v), 0};
    case varLongWord:
    case varInt64:
      return {TCls::Int64, TVariantAccess::Int(v), 0};
    case varUInt64: {
      int64_t raw = TVariantAccess::Int(v);
      if (raw >= 0) return {TCls::Int64, raw, 0};
      return {TCls::Double, 0, static_cast<long double>(static_cast<uint64_t>(raw))};
    }
    case varSingle:
      return {TCls::Single, 0, TVariantAccess::Float(v)};
    case varDouble:
      return {TCls::Double, 0, TVariantAccess::Float(v)};
    case varCurrency:
      return {TCls::Currency, TVariantAccess::Int(v), 0};
    case varDate:
      return {TCls::Date, 0, TVariantAccess::Float(v)};
    case varString:
      return {TCls::Double, 0, TextToDouble(v.StringRef(), target)};
    default:
      CastError(v.VarType(), target);
  }
}

Variant MakeInt(int64_t v, bool wide) { return wide || !FitsInt32(v) ? Variant(v) : Variant(static_cast<int>(v)); }

Variant MakeFloat(TCls cls, long double v) {
  if (cls == TCls::Date) return Variant::FromDate(static_cast<double>(v));
  if (cls == TCls::Single) return Variant(static_cast<float>(v));
  return Variant(static_cast<double>(v));
}

Variant MakeCurrency(__int128 scaled) {
  if (scaled > INT64_MAX || scaled < INT64_MIN) OverflowError(varCurrency, varCurrency);
  return Variant::FromCurrencyScaled(static_cast<int64_t>(scaled));
}

// ---- conversions -------------------------------------------------------------

int64_t FloatToInt64(long double f, TVarType from, TVarType to) {
  long double r = RoundHalfEven(f);
  if (!(r >= -Int64Limit && r < Int64Limit)) OverflowError(from, to);
  return static_cast<int64_t>(r);
}

// A value as a 64-bit integer (floats rounded, halves to even).
int64_t ToInt64(const Variant& v, TVarType to) {
  switch (v.VarType()) {
    case varNull:
      CastError(varNull, to);
    case varUInt64:
      if (TVariantAccess::Int(v) < 0) OverflowError(varUInt64, to);
      return TVariantAccess::Int(v);
    case varCurrency:
      return static_cast<int64_t>(RoundDiv(v.CurrencyScaled(), CurrencyScale));
    case varString: {
      int64_t i;
      if (TryStrToInt64(v.StringRef(), i)) return i;
      return FloatToInt64(TextToDouble(v.StringRef(), to), varString, to);
    }
    default: {
      TNum n = ToNum(v, to);
      if (n.Cls == TCls::Int32 || n.Cls == TCls::Int64) return n.I;
      return FloatToInt64(n.F, v.VarType(), to);
    }
  }
}

uint64_t ToUInt64(const Variant& v) {
  if (v.VarType() == varUInt64) return static_cast<uint64_t>(TVariantAccess::Int(v));
  if (v.VarType() == varDouble || v.VarType() == varSingle) {
    long double r = RoundHalfEven(v.AsDouble());
    if (!(r >= 0 && r < 2 * Int64Limit)) OverflowError(v.VarType(), varUInt64);
    return static_cast<uint64_t>(r);
  }
  int64_t i = ToInt64(v, varUInt64);
  if (i < 0) OverflowError(v.VarType(), varUInt64);
  return static_cast<uint64_t>(i);
}

int64_t ToRange(const Variant& v, TVarType to, int64_t lo, int64_t hi) {
  int64_t i = ToInt64(v, to);
  if (i < lo || i > hi) OverflowError(v.VarType(), to);
  return i;
}

long double ToLongDouble(const Variant& v, TVarType to) {
  if (v.IsNull()) CastError(varNull, to);
  return ToNum(v, to).Value();
}

std::string CurrencyText(int64_t scaled) {
  bool neg = scaled < 0;
  uint64_t a = neg ? 0 - static_cast<uint64_t>(scaled) : static_cast<uint64_t>(scaled);
  std::string s = std::to_string(a / CurrencyScale);
  if (uint64_t frac = a % CurrencyScale) {
    std::string f = std::to_string(frac + CurrencyScale).substr(1);
    f.erase(f.find_last_not_of('0') + 1);
    s += "." + f;
  }
  return neg ? "-" + s : s;
}

}  // namespace

// ---- Variant -------------------------------------------------------------------

Variant Null() noexcept {
  Variant v;
  v.FType = varNull;
  return v;
}

Variant Variant::FromDate(TDateTime value) noexcept {
  Variant v(value);
  v.FType = varDate;
  return v;
}

Variant Variant::FromCurrency(long double value) {
  long double scaled = RoundHalfEven(value * CurrencyScale);
  if (!(scaled >= -Int64Limit && scaled < Int64Limit)) OverflowError(varDouble, varCurrency);
  return FromCurrencyScaled(static_cast<int64_t>(scaled));
}

Variant Variant::FromCurrencyScaled(int64_t tenThousandths) noexcept {
  Variant v(tenThousandths);
  v.FType = varCurrency;
  return v;
}

bool Variant::AsBoolean() const {
  switch (FType) {
    case varBoolean:
      return FInt != 0;
    case varString:
      return TextToBool(FStr);
    case varNull:
      CastError(varNull, varBoolean);
    default:
      return ToNum(*this, varBoolean).Value() != 0;
  }
}

int Variant::AsInteger() const {
  if (FType == varInteger) return static_cast<int>(FInt);
  return static_cast<int>(ToRange(*this, varInteger, INT32_MIN, INT32_MAX));
}

int64_t Variant::AsInt64() const {
  switch (FType) {
    case varShortInt:
    case varByte:
    case varSmallint:
    case varWord:
    case varInteger:
    case varLongWord:
    case varInt64:
      return FInt;
    default:
      return ToInt64(*this, varInt64);
  }
}

double Variant::AsDouble() const {
  if (FType == varDouble || FType == varSingle || FType == varDate) return FDouble;
  return static_cast<double>(ToLongDouble(*this, varDouble));
}

TDateTime Variant::AsDateTime() const {
  if (FType == varDate || FType == varDouble || FType == varSingle) return FDouble;
  if (FType == varString) return TextToDate(FStr);
  return static_cast<double>(ToLongDouble(*this, varDate));
}

std::string Variant::AsString() const {
  switch (FType) {
    case varEmpty:
      return std::string();
    case varNull:
      CastError(varNull, varString);
    case varBoolean:
      return FInt ? "True" : "False";
    case varSingle:
      return FloatToStrF(FDouble, ffGeneral, 7, 0);
    case varDouble:
      return FloatToStr(FDouble);
    case varCurrency:
      return CurrencyText(FInt);
    case varDate:
      return DateTimeToStr(FDouble);
    case varUInt64:
      return std::to_string(static_cast<uint64_t>(FInt));
    case varString:
      return FStr;
    default:
      return std::to_string(FInt);
  }
}

std::string VarToStr(const Variant& v) { return v.IsNull() ? std::string() : v.AsString(); }

std::string VarTypeAsText(TVarType varType) {
  switch (varType) {
    case varEmpty: return "Empty";
    case varNull: return "Null";
    case varSmallint: return "Smallint";
    case varInteger: return "Integer";
    case varSingle: return "Single";
    case varDouble: return "Double";
    case varCurrency: return "Currency";
    case varDate: return "Date";
    case varBoolean: return "Boolean";
    case varShortInt: return "ShortInt";
    case varByte: return "Byte";
    case varWord: return "Word";
    case varLongWord: return "LongWord";
    case varInt64: return "Int64";
    case varUInt64: return "UInt64";
    case varString: return "String";
    default: return "Unknown";
  }
}

Variant VarAsType(const Variant& v, TVarType varType) {
  if (v.VarType() == varType) return v;
  switch (varType) {
    case varEmpty:
      return Variant();
    case varNull:
      return Null();
    case varBoolean:
      return Variant(v.AsBoolean());
    case varShortInt:
      return Variant(static_cast<signed char>(ToRange(v, varType, INT8_MIN, INT8_MAX)));
    case varByte:
      return Variant(static_cast<unsigned char>(ToRange(v, varType, 0, UINT8_MAX)));
    case varSmallint:
      return Variant(static_cast<short>(ToRange(v, varType, INT16_MIN, INT16_MAX)));
    case varWord:
      return Variant(static_cast<unsigned short>(ToRange(v, varType, 0, UINT16_MAX)));
    case varInteger:
      return Variant(v.AsInteger());
    case varLongWord:
      return Variant(static_cast<unsigned>(ToRange(v, varType, 0, UINT32_MAX)));
    case varInt64:
      return Variant(v.AsInt64());
    case varUInt64:
      return Variant(static_cast<unsigned long long>(ToUInt64(v)));
    case varSingle: {
      long double d = ToLongDouble(v, varType);
      if (std::isfinite(d) && std::fabs(d) > FLT_MAX) OverflowError(v.VarType(), varType);
      return Variant(static_cast<float>(d));
    }
    case varDouble:
      return Variant(v.AsDouble());
    case varCurrency:
      if (v.VarType() == varString) return Variant::FromCurrency(TextToDouble(v.StringRef(), varCurrency));
      return Variant::FromCurrency(ToLongDouble(v, varType));
    case varDate:
      return Variant::FromDate(v.AsDateTime());
    case varString:
      return Variant(v.AsString());
    default:
      throw EVariantBadVarTypeError("Invalid variant type");
  }
}

// ---- operators ------------------------------------------------------------------

namespace {

enum class TArith { Add, Sub, Mul };

long double Apply(TArith op, long double x, long double y) {
  return op == TArith::Add ? x + y : op == TArith::Sub ? x - y : x * y;
}

bool IsIntCls(TCls c) { return c == TCls::Int32 || c == TCls::Int64; }
bool IsFloatCls(TCls c) { return c == TCls::Single || c == TCls::Double; }
bool Is64BitKind(const Variant& v) {
  TVarType t = v.VarType();
  return t == varLongWord || t == varInt64 || t == varUInt64;
}

Variant Arith(TArith op, const Variant& a, const Variant& b) {
  if (a.IsNull() || b.IsNull()) return Null();
  if (op == TArith::Add) {
    if (a.IsString() && b.IsString()) return Variant(a.StringRef() + b.StringRef());
    if (a.IsString() && b.IsEmpty()) return a;
    if (a.IsEmpty() && b.IsString()) return b;
  }
  TNum x = ToNum(a), y = ToNum(b);
  if (x.Cls == TCls::Date || y.Cls == TCls::Date) {
    // A date moved by a number stays a date; the span between two dates and
    // a product are plain numbers.
    bool date = op == TArith::Add || (op == TArith::Sub && !(x.Cls == TCls::Date && y.Cls == TCls::Date));
    return MakeFloat(date ? TCls::Date : TCls::Double, Apply(op, x.Value(), y.Value()));
  }
  if (IsFloatCls(x.Cls) || IsFloatCls(y.Cls)) {
    TCls cls = x.Cls == TCls::Single && y.Cls == TCls::Single ? TCls::Single : TCls::Double;
    return MakeFloat(cls, Apply(op, x.Value(), y.Value()));
  }
  if (x.Cls == TCls::Currency || y.Cls == TCls::Currency) {
    if (op == TArith::Mul) {
      __int128 p = static_cast<__int128>(x.I) * y.I;
      return MakeCurrency(x.Cls == y.Cls ? RoundDiv(p, CurrencyScale) : p);
    }
    __int128 xs = x.Cls == TCls::Currency ? x.I : static_cast<__int128>(x.I) * CurrencyScale;
    __int128 ys = y.Cls == TCls::Currency ? y.I : static_cast<__int128>(y.I) * CurrencyScale;
    return MakeCurrency(op == TArith::Add ? xs + ys : xs - ys);
  }
  int64_t r;
  bool overflow = op == TArith::Add   ? __builtin_add_overflow(x.I, y.I, &r)
                  : op == TArith::Sub ? __builtin_sub_overflow(x.I, y.I, &r)
                                      : __builtin_mul_overflow(x.I, y.I, &r);
  if (overflow) return Variant(static_cast<double>(Apply(op, x.Value(), y.Value())));
  return MakeInt(r, x.Cls == TCls::Int64 || y.Cls == TCls::Int64);
}

// Both operands as 64-bit integers; wide when either is of a 64-bit kind.
struct TIntPair {
  int64_t X, Y;
  bool Wide;
};

TIntPair IntOperands(const Variant& a, const Variant& b) {
  return {ToInt64(a, varInt64), ToInt64(b, varInt64), Is64BitKind(a) || Is64BitKind(b)};
}

enum class TLogic { And, Or, Xor };

Variant Logical(TLogic op, const Variant& a, const Variant& b) {
  if (a.IsNull() || b.IsNull()) return Null();
  if (a.VarType() == varBoolean && b.VarType() == varBoolean) {
    bool x = a.AsBoolean(), y = b.AsBoolean();
    return Variant(op == TLogic::And ? x && y : op == TLogic::Or ? x || y : x != y);
  }
  TIntPair p = IntOperands(a, b);
  int64_t r = op == TLogic::And ? p.X & p.Y : op == TLogic::Or ? p.X | p.Y : p.X ^ p.Y;
  return MakeInt(r, p.Wide);
}

Variant Shift(bool left, const Variant& a, const Variant& b) {
  if (a.IsNull() || b.IsNull()) return Null();
  int64_t x = ToInt64(a, varInt64), n = ToInt64(b, varInt64);
  if (!Is64BitKind(a) && FitsInt32(x)) {
    uint32_t u = static_cast<uint32_t>(x), k = static_cast<uint32_t>(n & 31);
    return Variant(static_cast<int>(left ? u << k : u >> k));
  }
  uint64_t u = static_cast<uint64_t>(x), k = static_cast<uint64_t>(n & 63);
  return Variant(static_cast<int64_t>(left ? u << k : u >> k));
}

// A text that reads as a Boolean word; true when it is one.
bool BooleanWord(const Variant& v, bool& value) {
  if (!v.IsString()) return false;
  std::string t = Trim(v.StringRef());
  if (SameText(t, "True")) value = true;
  else if (SameText(t, "False")) value = false;
  else return false;
  return true;
}

int Sign(long double d) { return d < 0 ? -1 : d > 0 ? 1 : 0; }

// The numeric view of a text compared with other: read as a date beside a
// date, as a Boolean beside a Boolean, else as a number.
TNum TextBeside(const Variant& text, const Variant& other) {
  if (other.VarType() == varDate) return {TCls::Date, 0, TextToDate(text.StringRef())};
  if (other.VarType() == varBoolean) return {TCls::Int32, TextToBool(text.StringRef()) ? -1 : 0, 0};
  return ToNum(text);
}

}  // namespace

Variant operator+(const Variant& a, const Variant& b) { return Arith(TArith::Add, a, b); }
Variant operator-(const Variant& a, const Variant& b) { return Arith(TArith::Sub, a, b); }
Variant operator*(const Variant& a, const Variant& b) { return Arith(TArith::Mul, a, b); }

Variant operator/(const Variant& a, const Variant& b) {
  if (a.IsNull() || b.IsNull()) return Null();
  TNum x = ToNum(a), y = ToNum(b);
  if (x.Cls == TCls::Currency && IsIntCls(y.Cls)) {
    if (y.I == 0) throw EZeroDivide("Floating point division by zero");
    return MakeCurrency(RoundDiv(x.I, y.I));
  }
  long double d = y.Value();
  if (d == 0) throw EZeroDivide("Floating point division by zero");
  return Variant(static_cast<double>(x.Value() / d));
}

Variant VarIntDiv(const Variant& a, const Variant& b) {
  if (a.IsNull() || b.IsNull()) return Null();
  TIntPair p = IntOperands(a, b);
  if (p.Y == 0) throw EDivByZero("Division by zero");
  if (p.X == INT64_MIN && p.Y == -1) OverflowError(varInt64, varInt64);
  return MakeInt(p.X / p.Y, p.Wide);
}

Variant operator%(const Variant& a, const Variant& b) {
  if (a.IsNull() || b.IsNull()) return Null();
  TIntPair p = IntOperands(a, b);
  if (p.Y == 0) throw EDivByZero("Division by zero");
  return MakeInt(p.Y == -1 ? 0 : p.X % p.Y, p.Wide);
}

Variant operator&(const Variant& a, const Variant& b) { return Logical(TLogic::And, a, b); }
Variant operator|(const Variant& a, const Variant& b) { return Logical(TLogic::Or, a, b); }
Variant operator^(const Variant& a, const Variant& b) { return Logical(TLogic::Xor, a, b); }
Variant operator<<(const Variant& a, const Variant& b) { return Shift(true, a, b); }
Variant operator>>(const Variant& a, const Variant& b) { return Shift(false, a, b); }

Variant operator-(const Variant& a) {
  if (a.IsNull()) return Null();
  TNum x = ToNum(a);
  switch (x.Cls) {
    case TCls::Int32:
      return MakeInt(-x.I, false);
    case TCls::Int64:
      if (x.I == INT64_MIN) return Variant(-static_cast<double>(x.I));
      return Variant(-x.I);
    case TCls::Currency:
      return MakeCurrency(-static_cast<__int128>(x.I));
    default:
      return MakeFloat(x.Cls, -x.F);
  }
}

Variant VarNot(const Variant& a) {
  if (a.IsNull()) return Null();
  bool b;
  if (a.VarType() == varBoolean) return Variant(!a.AsBoolean());
  if (BooleanWord(a, b)) return Variant(!b);
  int64_t x = ToInt64(a, varInt64);
  return MakeInt(~x, Is64BitKind(a));
}

TVariantRelationship VarCompareValue(const Variant& a, const Variant& b) {
  if (a.IsNull() || b.IsNull()) {
    if (a.IsNull() && b.IsNull()) return vrEqual;
    return a.IsNull() ? vrLessThan : vrGreaterThan;
  }
  int c;
  if ((a.IsString() || a.IsEmpty()) && (b.IsString() || b.IsEmpty())) {
    static const std::string empty;
    c = CompareStr(a.IsString() ? a.StringRef() : empty, b.IsString() ? b.StringRef() : empty);
  } else {
    TNum x = a.IsString() ? TextBeside(a, b) : ToNum(a);
    TNum y = b.IsString() ? TextBeside(b, a) : ToNum(b);
    if ((IsIntCls(x.Cls) && IsIntCls(y.Cls)) || (x.Cls == TCls::Currency && y.Cls == TCls::Currency)) {
      c = x.I < y.I ? -1 : x.I > y.I ? 1 : 0;
    } else {
      long double vx = x.Value(), vy = y.Value();
      if (std::isnan(vx) || std::isnan(vy)) return vrNotEqual;
      c = Sign(vx - vy);
    }
  }
  return c < 0 ? vrLessThan : c > 0 ? vrGreaterThan : vrEqual;
}

bool operator==(const Variant& a, const Variant& b) { return VarCompareValue(a, b) == vrEqual; }
bool operator!=(const Variant& a, const Variant& b) { return VarCompareValue(a, b) != vrEqual; }
bool operator<(const Variant& a, const Variant& b) { return VarCompareValue(a, b) == vrLessThan; }
bool operator>(const Variant& a, const Variant& b) { return VarCompareValue(a, b) == vrGreaterThan; }

bool operator<=(const Variant& a, const Variant& b) {
  TVariantRelationship r = VarCompareValue(a, b);
  return r == vrLessThan || r == vrEqual;
}

bool operator>=(const Variant& a, const Variant& b) {
  TVariantRelationship r = VarCompareValue(a, b);
  return r == vrGreaterThan || r == vrEqual;
}
