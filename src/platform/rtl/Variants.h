// Variant: a tagged value with the OLE Automation rules of conversion,
// arithmetic and comparison. Text is UTF-8 (type code varString).
#pragma once

#include <cstdint>
#include <new>
#include <string>
#include <string_view>
#include <utility>

#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exceptions.h"

using TVarType = uint16_t;

inline constexpr TVarType varEmpty = 0;
inline constexpr TVarType varNull = 1;
inline constexpr TVarType varSmallint = 2;  // 16-bit signed
inline constexpr TVarType varInteger = 3;   // 32-bit signed
inline constexpr TVarType varSingle = 4;
inline constexpr TVarType varDouble = 5;
inline constexpr TVarType varCurrency = 6;  // fixed point, 4 decimals
inline constexpr TVarType varDate = 7;      // TDateTime
inline constexpr TVarType varBoolean = 11;
inline constexpr TVarType varShortInt = 16;  // 8-bit signed
inline constexpr TVarType varByte = 17;      // 8-bit unsigned
inline constexpr TVarType varWord = 18;      // 16-bit unsigned
inline constexpr TVarType varLongWord = 19;  // 32-bit unsigned
inline constexpr TVarType varInt64 = 20;
inline constexpr TVarType varUInt64 = 21;
inline constexpr TVarType varString = 256;

// A value that cannot be converted to the kind asked for (a text that is no
// number, a Null where a value is needed) or that does not fit in it.
TAV_DECLARE_EXCEPTION(EVariantTypeCastError, EVariantError)
TAV_DECLARE_EXCEPTION(EVariantOverflowError, EVariantError)
// An unknown type code.
TAV_DECLARE_EXCEPTION(EVariantBadVarTypeError, EVariantError)

class Variant {
public:
  Variant() noexcept : FType(varEmpty), FInt(0) {}
  Variant(bool v) noexcept : FType(varBoolean), FInt(v ? 1 : 0) {}
  Variant(signed char v) noexcept : FType(varShortInt), FInt(v) {}
  Variant(unsigned char v) noexcept : FType(varByte), FInt(v) {}
  Variant(short v) noexcept : FType(varSmallint), FInt(v) {}
  Variant(unsigned short v) noexcept : FType(varWord), FInt(v) {}
  Variant(int v) noexcept : FType(varInteger), FInt(v) {}
  Variant(unsigned v) noexcept : FType(varLongWord), FInt(v) {}
  Variant(long v) noexcept : FType(varInt64), FInt(v) {}
  Variant(long long v) noexcept : FType(varInt64), FInt(v) {}
  Variant(unsigned long v) noexcept : FType(varUInt64), FInt(static_cast<int64_t>(v)) {}
  Variant(unsigned long long v) noexcept : FType(varUInt64), FInt(static_cast<int64_t>(v)) {}
  Variant(float v) noexcept : FType(varSingle), FDouble(v) {}
  Variant(double v) noexcept : FType(varDouble), FDouble(v) {}
  Variant(long double v) noexcept : FType(varDouble), FDouble(static_cast<double>(v)) {}
  Variant(char v) : FType(varString) { new (&FStr) std::string(1, v); }
  Variant(const char* v) : FType(varString) { new (&FStr) std::string(v ? v : ""); }
  // Other pointers would silently become Booleans.
  Variant(const void*) = delete;
  Variant(std::string_view v) : FType(varString) { new (&FStr) std::string(v); }
  Variant(const std::string& v) : FType(varString) { new (&FStr) std::string(v); }
  Variant(std::string&& v) noexcept : FType(varString) { new (&FStr) std::string(std::move(v)); }
  Variant(const Variant& o) : FType(o.FType) { CopyPayload(o); }
  Variant(Variant&& o) noexcept : FType(o.FType) { MovePayload(o); }
  ~Variant() {
    if (FType == varString) FStr.~basic_string();
  }
  Variant& operator=(const Variant& o) {
    if (this == &o) return *this;
    if (FType == varString && o.FType == varString) {
      FStr = o.FStr;
    } else {
      Clear();
      CopyPayload(o);
      FType = o.FType;
    }
    return *this;
  }
  Variant& operator=(Variant&& o) noexcept {
    if (this == &o) return *this;
    if (FType == varString && o.FType == varString) {
      FStr.swap(o.FStr);
    } else {
      Clear();
      MovePayload(o);
      FType = o.FType;
    }
    return *this;
  }

  // Kinds without a C++ type of their own.
  static Variant FromDate(TDateTime value) noexcept;
  static Variant FromCurrency(long double value);  // rounded to 4 decimals
  static Variant FromCurrencyScaled(int64_t tenThousandths) noexcept;

  TVarType VarType() const noexcept { return FType; }
  bool IsNull() const noexcept { return FType == varNull; }
  bool IsEmpty() const noexcept { return FType == varEmpty; }
  bool IsString() const noexcept { return FType == varString; }
  // The text itself; only for a varString value.
  const std::string& StringRef() const noexcept { return FStr; }
  // The currency value in ten-thousandths; only for a varCurrency value.
  int64_t CurrencyScaled() const noexcept { return FInt; }
  // The stored number without conversion: IntRef for an integer kind,
  // DoubleRef for varDouble or varDate (fast paths of evaluators).
  int64_t IntRef() const noexcept { return FInt; }
  double DoubleRef() const noexcept { return FDouble; }

  // Conversions by the rules of VarAsType; they raise EVariantTypeCastError
  // (Null, a text that does not convert) or EVariantOverflowError.
  bool AsBoolean() const;
  int AsInteger() const;
  int64_t AsInt64() const;
  double AsDouble() const;
  TDateTime AsDateTime() const;
  std::string AsString() const;

  void Clear() noexcept {
    if (FType == varString) FStr.~basic_string();
    FType = varEmpty;
    FInt = 0;
  }

private:
  friend Variant Null() noexcept;
  friend struct TVariantAccess;
  void CopyPayload(const Variant& o) {
    if (o.FType == varString)
      new (&FStr) std::string(o.FStr);
    else
      FInt = o.FInt;
  }
  void MovePayload(Variant& o) noexcept {
    if (o.FType == varString)
      new (&FStr) std::string(std::move(o.FStr));
    else
      FInt = o.FInt;
  }

  TVarType FType;
  // Every kind fills all 8 bytes of FInt or FDouble: a copy moves them whole.
  union {
    int64_t FInt;    // Boolean (0/1), every integer kind, currency in ten-thousandths
    double FDouble;  // single (held exactly as a double), double, date
    std::string FStr;
  };
};

Variant Null() noexcept;
inline Variant Unassigned() noexcept { return Variant(); }
inline Variant VarFromDateTime(TDateTime value) noexcept { return Variant::FromDate(value); }

inline TVarType VarType(const Variant& v) noexcept { return v.VarType(); }
inline bool VarIsNull(const Variant& v) noexcept { return v.IsNull(); }
inline bool VarIsEmpty(const Variant& v) noexcept { return v.IsEmpty(); }
// The value as text; Null and Empty give empty text. Numbers use
// FloatToStr's form ("." as separator), Booleans "True"/"False", dates
// DateTimeToStr.
std::string VarToStr(const Variant& v);
// The value converted to the kind of type code varType (Empty and Null
// included); raises EVariantTypeCastError, EVariantOverflowError, or
// EVariantBadVarTypeError for an unknown code.
Variant VarAsType(const Variant& v, TVarType varType);
// "Empty", "Null", "Integer", "Double", "String" ... for messages.
std::string VarTypeAsText(TVarType varType);

// ---- operators ------------------------------------------------------------
// Null in an operand gives Null. "+" on two texts concatenates; a text met
// with a number is converted to a number (EVariantTypeCastError when it is
// none). Integer kinds stay integers (a 32-bit result that overflows widens
// to 64 bits, a 64-bit one to double); a double or a mixture of a Single
// with another kind gives a double; currency keeps 4 decimals; a date plus
// or minus a number is a date, a date minus a date a double. Booleans count
// as -1 and 0; Empty as 0 (or empty text beside a text).
Variant operator+(const Variant& a, const Variant& b);
Variant operator-(const Variant& a, const Variant& b);
Variant operator*(const Variant& a, const Variant& b);
// Real division: a double (currency by an integer stays currency). A zero
// divisor raises EZeroDivide.
Variant operator/(const Variant& a, const Variant& b);
// Integer division and remainder of the operands rounded to integers (the
// remainder has the dividend's sign). A zero divisor raises EDivByZero.
Variant VarIntDiv(const Variant& a, const Variant& b);
Variant operator%(const Variant& a, const Variant& b);
// and, or, xor: logical on two Booleans, bitwise on integers otherwise.
Variant operator&(const Variant& a, const Variant& b);
Variant operator|(const Variant& a, const Variant& b);
Variant operator^(const Variant& a, const Variant& b);
Variant operator<<(const Variant& a, const Variant& b);
Variant operator>>(const Variant& a, const Variant& b);  // logical shift
Variant operator-(const Variant& a);
// not: logical on a Boolean, bitwise on an integer.
Variant VarNot(const Variant& a);

// ---- comparison -----------------------------------------------------------
// Texts compare byte-wise; a text beside a number is converted to a number
// (beside a date, to a date). Null equals Null only and is less than any
// other value; Empty counts as 0 or as empty text.
enum TVariantRelationship { vrEqual, vrLessThan, vrGreaterThan, vrNotEqual };
TVariantRelationship VarCompareValue(const Variant& a, const Variant& b);
bool operator==(const Variant& a, const Variant& b);
bool operator!=(const Variant& a, const Variant& b);
bool operator<(const Variant& a, const Variant& b);
bool operator<=(const Variant& a, const Variant& b);
bool operator>(const Variant& a, const Variant& b);
bool operator>=(const Variant& a, const Variant& b);
