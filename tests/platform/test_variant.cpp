// Variant: type codes, conversions, operators and comparisons, including
// the coercions the expression machine relies on.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "platform/rtl/Variants.h"

namespace {

const TDateTime kDate = 46086;  // 05/03/2026

Variant Cur(int64_t tenThousandths) { return Variant::FromCurrencyScaled(tenThousandths); }

enum TRaise { rNone, rCast, rOverflow, rZeroDivide, rDivByZero };

// Runs f and checks its result's type code and text, or the exception raised.
void Check(const std::string& what, const std::function<Variant()>& f, TVarType type, const char* text,
           TRaise raise) {
  SCOPED_TRACE(what);
  switch (raise) {
    case rCast:
      EXPECT_THROW(f(), EVariantTypeCastError);
      return;
    case rOverflow:
      EXPECT_THROW(f(), EVariantOverflowError);
      return;
    case rZeroDivide:
      EXPECT_THROW(f(), EZeroDivide);
      return;
    case rDivByZero:
      EXPECT_THROW(f(), EDivByZero);
      return;
    case rNone:
      break;
  }
  Variant r = f();
  EXPECT_EQ(VarType(r), type) << VarTypeAsText(VarType(r));
  EXPECT_EQ(VarToStr(r), text);
}

}  // namespace

TEST(Variant, TypeCodesOfEveryKind) {
  struct Case {
    Variant Value;
    TVarType Type;
  } cases[] = {
      {Variant(), 0},
      {Null(), 1},
      {Variant(short(-2)), 2},
      {Variant(3), 3},
      {Variant(4.5f), 4},
      {Variant(5.5), 5},
      {Cur(60000), 6},
      {VarFromDateTime(kDate), 7},
      {Variant(true), 11},
      {Variant(static_cast<signed char>(-16)), 16},
      {Variant(static_cast<unsigned char>(17)), 17},
      {Variant(static_cast<unsigned short>(18)), 18},
      {Variant(19u), 19},
      {Variant(int64_t{20}), 20},
      {Variant(uint64_t{21}), 21},
      {Variant("text"), 256},
      {Variant(std::string("text")), 256},
  };
  for (const Case& c : cases) EXPECT_EQ(VarType(c.Value), c.Type) << VarTypeAsText(c.Type);
  EXPECT_TRUE(VarIsEmpty(Unassigned()));
  EXPECT_FALSE(VarIsEmpty(Null()));
  EXPECT_TRUE(VarIsNull(Null()));
  EXPECT_FALSE(VarIsNull(Variant(0)));
}

TEST(Variant, CopiesAndMovesAcrossKinds) {
  static_assert(sizeof(Variant) <= 40, "a variant stays one tag and one payload");
  const std::string longText(100, 'x');
  Variant s(longText), n(5), d(2.5);
  Variant copy = s;
  n = s;  // number <- text
  s = 3;  // text <- number
  EXPECT_EQ(VarToStr(n), longText);
  EXPECT_EQ(VarToStr(copy), longText);
  EXPECT_EQ(VarType(s), varInteger);
  Variant moved = std::move(n);
  EXPECT_EQ(VarToStr(moved), longText);
  moved = d;
  EXPECT_EQ(VarType(moved), varDouble);
  copy = Variant("short");  // text <- text
  EXPECT_EQ(VarToStr(copy), "short");
  Variant& self = copy;
  copy = self;
  EXPECT_EQ(VarToStr(copy), "short");
  std::vector<Variant> stack;
  for (int i = 0; i < 200; ++i) stack.push_back(i % 2 ? Variant(longText + std::to_string(i)) : Variant(i));
  EXPECT_EQ(VarToStr(stack[199]), longText + "199");
  EXPECT_EQ(VarToStr(stack[198]), "198");
  stack[3].Clear();
  EXPECT_TRUE(VarIsEmpty(stack[3]));
}

TEST(Variant, VarAsTypeConversions) {
  struct Case {
    const char* What;
    Variant From;
    TVarType To;
    const char* Text;
    TRaise Raise;
  } cases[] = {
      // Floats to integers round halves to the even neighbour.
      {"2.5 -> Integer", 2.5, varInteger, "2", rNone},
      {"3.5 -> Integer", 3.5, varInteger, "4", rNone},
      {"-2.5 -> Integer", -2.5, varInteger, "-2", rNone},
      {"2.51 -> Integer", 2.51, varInteger, "3", rNone},
      {"'12' -> Integer", "12", varInteger, "12", rNone},
      {"' 12.7 ' -> Integer", " 12.7 ", varInteger, "13", rNone},
      {"'1.5e3' -> Integer", "1.5e3", varInteger, "1500", rNone},
      {"'x' -> Integer", "x", varInteger, "", rCast},
      {"'' -> Integer", "", varInteger, "", rCast},
      {"'1,5' -> Double", "1,5", varDouble, "", rCast},
      {"3e10 -> Integer", 3e10, varInteger, "", rOverflow},
      {"3e10 -> Int64", 3e10, varInt64, "30000000000", rNone},
      {"1e19 -> Int64", 1e19, varInt64, "", rOverflow},
      {"1e19 -> UInt64", 1e19, varUInt64, "10000000000000000000", rNone},
      {"UInt64 max -> Int64", Variant(UINT64_MAX), varInt64, "", rOverflow},
      {"Int64 -> Integer", Variant(int64_t{1} << 40), varInteger, "", rOverflow},
      {"300 -> Byte", 300, varByte, "", rOverflow},
      {"-1 -> Byte", -1, varByte, "", rOverflow},
      {"255 -> Byte", 255, varByte, "255", rNone},
      {"-129 -> ShortInt", -129, varShortInt, "", rOverflow},
      {"-32768 -> Smallint", -32768, varSmallint, "-32768", rNone},
      {"65536 -> Word", 65536, varWord, "", rOverflow},
      {"4294967295 -> LongWord", int64_t{4294967295}, varLongWord, "4294967295", rNone},
      {"1e300 -> Single", 1e300, varSingle, "", rOverflow},
      // Booleans are -1 and 0; texts read "True"/"False" or a number.
      {"True -> Integer", true, varInteger, "-1", rNone},
      {"True -> Double", true, varDouble, "-1", rNone},
      {"False -> Byte", false, varByte, "0", rNone},
      {"'True' -> Boolean", "true", varBoolean, "True", rNone},
      {"'0' -> Boolean", "0", varBoolean, "False", rNone},
      {"'2' -> Boolean", "2", varBoolean, "True", rNone},
      {"'oui' -> Boolean", "oui", varBoolean, "", rCast},
      {"0.5 -> Boolean", 0.5, varBoolean, "True", rNone},
      // The kinds the machine turns into doubles.
      {"Int64 -> Double", Variant(int64_t{1} << 40), varDouble, "1099511627776", rNone},
      {"Byte -> Double", Variant(static_cast<unsigned char>(7)), varDouble, "7", rNone},
      {"Currency -> Double", Cur(12500), varDouble, "1.25", rNone},
      {"Date -> Double", VarFromDateTime(kDate + 0.5), varDouble, "46086.5", rNone},
      // Currency keeps four decimals, halves to even.
      {"1.23456 -> Currency", 1.23456, varCurrency, "1.2346", rNone},
      {"'1.5' -> Currency", "1.5", varCurrency, "1.5", rNone},
      {"-7 -> Currency", -7, varCurrency, "-7", rNone},
      {"Currency 2.5 -> Integer", Cur(25000), varInteger, "2", rNone},
      {"Currency 3.5 -> Integer", Cur(35000), varInteger, "4", rNone},
      {"Currency -2.5 -> Integer", Cur(-25000), varInteger, "-2", rNone},
      {"1e20 -> Currency", 1e20, varCurrency, "", rOverflow},
      // Dates from texts and numbers.
      {"'05/03/2026' -> Date", "05/03/2026", varDate, "05/03/2026", rNone},
      {"'05/03/2026 14:07' -> Date", "05/03/2026 14:07", varDate, "05/03/2026 14:07:00", rNone},
      {"'46086.5' -> Date", "46086.5", varDate, "05/03/2026 12:00:00", rNone},
      {"'31/02/2026' -> Date", "31/02/2026", varDate, "", rCast},
      {"46086 -> Date", 46086, varDate, "05/03/2026", rNone},
      // Texts of every kind.
      {"Integer -> String", -42, varString, "-42", rNone},
      {"Double -> String", 2.5, varString, "2.5", rNone},
      {"Boolean -> String", false, varString, "False", rNone},
      {"Date -> String", VarFromDateTime(kDate), varString, "05/03/2026", rNone},
      // Empty and Null.
      {"Empty -> Integer", Variant(), varInteger, "0", rNone},
      {"Empty -> String", Variant(), varString, "", rNone},
      {"Empty -> Boolean", Variant(), varBoolean, "False", rNone},
      {"Null -> Double", Null(), varDouble, "", rCast},
      {"Null -> String", Null(), varString, "", rCast},
      {"Null -> Boolean", Null(), varBoolean, "", rCast},
      {"Null -> Null", Null(), varNull, "", rNone},
      {"5 -> Empty", 5, varEmpty, "", rNone},
      {"5 -> Null", 5, varNull, "", rNone},
  };
  for (const Case& c : cases) Check(c.What, [&] { return VarAsType(c.From, c.To); }, c.To, c.Text, c.Raise);
  EXPECT_THROW(VarAsType(5, 99), EVariantBadVarTypeError);
  EXPECT_EQ(Variant(2.5).AsInteger(), 2);
  EXPECT_EQ(Variant("17").AsInt64(), 17);
  EXPECT_EQ(Variant(true).AsDouble(), -1.0);
  EXPECT_EQ(Variant("05/03/2026").AsDateTime(), kDate);
  EXPECT_THROW(Null().AsInteger(), EVariantTypeCastError);
  // A failed conversion names both kinds.
  try {
    VarAsType("abc", varDouble);
    FAIL();
  } catch (const EVariantError& e) {
    EXPECT_EQ(e.Message(), "Could not convert variant of type (String) into type (Double)");
  }
}

TEST(Variant, VarToStr) {
  struct Case {
    Variant Value;
    const char* Text;
  } cases[] = {
      {Null(), ""},
      {Variant(), ""},
      {true, "True"},
      {Variant(0.1f), "0.1"},
      {-2.5, "-2.5"},
      {Cur(15000), "1.5"},
      {Cur(-1), "-0.0001"},
      {Cur(120000), "12"},
      {Cur(INT64_MIN), "-922337203685477.5808"},
      {VarFromDateTime(kDate), "05/03/2026"},
      {VarFromDateTime(kDate + 0.75), "05/03/2026 18:00:00"},
      {Variant(UINT64_MAX), "18446744073709551615"},
      {Variant(INT64_MIN), "-9223372036854775808"},
      {Variant(static_cast<unsigned char>(200)), "200"},
      {"é", "é"},
  };
  for (const Case& c : cases) EXPECT_EQ(VarToStr(c.Value), c.Text) << VarTypeAsText(VarType(c.Value));
}

TEST(Variant, ArithmeticKindsAndCoercions) {
  const Variant maxInt(INT32_MAX), maxInt64(INT64_MAX);
  const Variant byteOne(static_cast<unsigned char>(1));
  struct Case {
    const char* What;
    std::function<Variant()> Op;
    TVarType Type;
    const char* Text;
    TRaise Raise;
  } cases[] = {
      // Integers stay integers; a double makes the result a double.
      {"1 + 2", [] { return Variant(1) + Variant(2); }, varInteger, "3", rNone},
      {"1 + 2.5", [] { return Variant(1) + Variant(2.5); }, varDouble, "3.5", rNone},
      {"Integer + Int64", [] { return Variant(1) + Variant(int64_t{2}); }, varInt64, "3", rNone},
      {"Byte + Byte", [] { return Variant(uint8_t{200}) + Variant(uint8_t{100}); }, varInteger, "300", rNone},
      {"Integer + Byte 1", [&] { return Variant(5) + byteOne; }, varInteger, "6", rNone},
      {"Double - Byte 1", [&] { return Variant(1.5) - byteOne; }, varDouble, "0.5", rNone},
      {"Single * Single", [] { return Variant(1.5f) * Variant(2.0f); }, varSingle, "3", rNone},
      {"Single * Integer", [] { return Variant(1.5f) * Variant(2); }, varDouble, "3", rNone},
      // Overflow widens instead of wrapping.
      {"MaxInt + 1", [&] { return maxInt + Variant(1); }, varInt64, "2147483648", rNone},
      {"MaxInt * MaxInt", [&] { return maxInt * maxInt; }, varInt64, "4611686014132420609", rNone},
      // Texts: "+" concatenates two texts; a text beside a number reads as a number.
      {"'a' + 'b'", [] { return Variant("a") + Variant("b"); }, varString, "ab", rNone},
      {"'3' + 4", [] { return Variant("3") + Variant(4); }, varDouble, "7", rNone},
      {"'3' - '1'", [] { return Variant("3") - Variant("1"); }, varDouble, "2", rNone},
      {"'2.5' * 2", [] { return Variant("2.5") * Variant(2); }, varDouble, "5", rNone},
      {"'abc' * 2", [] { return Variant("abc") * Variant(2); }, 0, "", rCast},
      {"'' + 5", [] { return Variant("") + Variant(5); }, 0, "", rCast},
      {"Empty + 5", [] { return Variant() + Variant(5); }, varInteger, "5", rNone},
      {"Empty + 'a'", [] { return Variant() + Variant("a"); }, varString, "a", rNone},
      {"Empty + Empty", [] { return Variant() + Variant(); }, varInteger, "0", rNone},
      // Null propagates.
      {"Null + 1", [] { return Null() + Variant(1); }, varNull, "", rNone},
      {"'a' + Null", [] { return Variant("a") + Null(); }, varNull, "", rNone},
      {"Null * Null", [] { return Null() * Null(); }, varNull, "", rNone},
      {"Null / 0", [] { return Null() / Variant(0); }, varNull, "", rNone},
      // Booleans count as -1 and 0.
      {"True + True", [] { return Variant(true) + Variant(true); }, varInteger, "-2", rNone},
      {"True * 2.5", [] { return Variant(true) * Variant(2.5); }, varDouble, "-2.5", rNone},
      // Dates.
      {"Date + 1", [] { return VarFromDateTime(kDate) + Variant(1); }, varDate, "06/03/2026", rNone},
      {"Date - 0.5", [] { return VarFromDateTime(kDate) - Variant(0.5); }, varDate, "04/03/2026 12:00:00", rNone},
      {"Date - Date", [] { return VarFromDateTime(kDate) - VarFromDateTime(kDate - 3); }, varDouble, "3", rNone},
      // Currency keeps four decimals.
      {"Currency + 1", [] { return Cur(12500) + Variant(1); }, varCurrency, "2.25", rNone},
      {"Currency * Currency", [] { return Cur(15000) * Cur(15000); }, varCurrency, "2.25", rNone},
      {"Currency * 3", [] { return Cur(1) * Variant(3); }, varCurrency, "0.0003", rNone},
      {"Currency / 3", [] { return Cur(10000) / Variant(3); }, varCurrency, "0.3333", rNone},
      {"Currency + 0.5", [] { return Cur(10000) + Variant(0.5); }, varDouble, "1.5", rNone},
      {"Currency overflow", [] { return Cur(INT64_MAX) + Cur(1); }, 0, "", rOverflow},
      // Real division is a double; a zero divisor raises.
      {"7 / 2", [] { return Variant(7) / Variant(2); }, varDouble, "3.5", rNone},
      {"'7' / '2'", [] { return Variant("7") / Variant("2"); }, varDouble, "3.5", rNone},
      {"1 / 0", [] { return Variant(1) / Variant(0); }, 0, "", rZeroDivide},
      {"0 / 0.0", [] { return Variant(0) / Variant(0.0); }, 0, "", rZeroDivide},
      {"'abc' / 2", [] { return Variant("abc") / Variant(2); }, 0, "", rCast},
      // Integer division and remainder.
      {"7 div 2", [] { return VarIntDiv(7, 2); }, varInteger, "3", rNone},
      {"-7 div 2", [] { return VarIntDiv(-7, 2); }, varInteger, "-3", rNone},
      {"7.5 div 2", [] { return VarIntDiv(7.5, 2); }, varInteger, "4", rNone},
      {"Int64 div 2", [] { return VarIntDiv(int64_t{10}, 2); }, varInt64, "5", rNone},
      {"7 div 0", [] { return VarIntDiv(7, 0); }, 0, "", rDivByZero},
      {"-7 mod 2", [] { return Variant(-7) % Variant(2); }, varInteger, "-1", rNone},
      {"7 mod -2", [] { return Variant(7) % Variant(-2); }, varInteger, "1", rNone},
      {"7 mod 0", [] { return Variant(7) % Variant(0); }, 0, "", rDivByZero},
      {"Int64 min mod -1", [] { return Variant(INT64_MIN) % Variant(-1); }, varInt64, "0", rNone},
      {"Int64 min div -1", [] { return VarIntDiv(INT64_MIN, -1); }, 0, "", rOverflow},
      // Logic: on two Booleans logical, otherwise bitwise.
      {"True and False", [] { return Variant(true) & Variant(false); }, varBoolean, "False", rNone},
      {"True or False", [] { return Variant(true) | Variant(false); }, varBoolean, "True", rNone},
      {"True xor True", [] { return Variant(true) ^ Variant(true); }, varBoolean, "False", rNone},
      {"True and 3", [] { return Variant(true) & Variant(3); }, varInteger, "3", rNone},
      {"12 and 10", [] { return Variant(12) & Variant(10); }, varInteger, "8", rNone},
      {"12 or 3", [] { return Variant(12) | Variant(3); }, varInteger, "15", rNone},
      {"12 xor 10", [] { return Variant(12) ^ Variant(10); }, varInteger, "6", rNone},
      {"Null and True", [] { return Null() & Variant(true); }, varNull, "", rNone},
      {"'x' and 1", [] { return Variant("x") & Variant(1); }, 0, "", rCast},
      // Shifts: 32-bit for the small kinds (logical), 64-bit for the wide ones.
      {"1 shl 4", [] { return Variant(1) << Variant(4); }, varInteger, "16", rNone},
      {"-1 shr 28", [] { return Variant(-1) >> Variant(28); }, varInteger, "15", rNone},
      {"1 shl 31", [] { return Variant(1) << Variant(31); }, varInteger, "-2147483648", rNone},
      {"Int64 1 shl 40", [] { return Variant(int64_t{1}) << Variant(40); }, varInt64, "1099511627776", rNone},
      // Unary minus and not.
      {"-MinInt", [] { return -Variant(INT32_MIN); }, varInt64, "2147483648", rNone},
      {"-True", [] { return -Variant(true); }, varInteger, "1", rNone},
      {"-'2.5'", [] { return -Variant("2.5"); }, varDouble, "-2.5", rNone},
      {"-Currency", [] { return -Cur(15000); }, varCurrency, "-1.5", rNone},
      {"-Null", [] { return -Null(); }, varNull, "", rNone},
      {"-Empty", [] { return -Variant(); }, varInteger, "0", rNone},
      {"not True", [] { return VarNot(true); }, varBoolean, "False", rNone},
      {"not 'False'", [] { return VarNot("False"); }, varBoolean, "True", rNone},
      {"not 1", [] { return VarNot(1); }, varInteger, "-2", rNone},
      {"not 0", [] { return VarNot(0); }, varInteger, "-1", rNone},
      {"not Int64", [] { return VarNot(int64_t{0}); }, varInt64, "-1", rNone},
      {"not Null", [] { return VarNot(Null()); }, varNull, "", rNone},
      {"not Empty", [] { return VarNot(Variant()); }, varInteger, "-1", rNone},
  };
  for (const Case& c : cases) Check(c.What, c.Op, c.Type, c.Text, c.Raise);
  Variant wide = maxInt64 + Variant(1);
  EXPECT_EQ(VarType(wide), varDouble);
  EXPECT_EQ(wide.AsDouble(), 9223372036854775808.0);
}

TEST(Variant, Comparisons) {
  enum TRel { Lt = -1, Eq = 0, Gt = 1, Raises = 2 };
  struct Case {
    const char* What;
    Variant A, B;
    TRel Rel;
  } cases[] = {
      {"1 ? 2.5", 1, 2.5, Lt},
      {"2.0 ? 2", 2.0, 2, Eq},
      {"Int64 max ? max - 1", INT64_MAX, INT64_MAX - 1, Gt},
      {"UInt64 max ? Int64 max", Variant(UINT64_MAX), INT64_MAX, Gt},
      {"'10' ? 9", "10", 9, Gt},  // a text beside a number compares as a number
      {"'abc' ? 'abd'", "abc", "abd", Lt},
      {"'B' ? 'a'", "B", "a", Lt},  // texts compare byte-wise
      {"'a' ? 'a'", "a", "a", Eq},
      {"'abc' ? 1", "abc", 1, Raises},
      // Empty equals the empty text and 0.
      {"Empty ? ''", Variant(), "", Eq},
      {"Empty ? 0", Variant(), 0, Eq},
      {"Empty ? 'a'", Variant(), "a", Lt},
      {"Empty ? Empty", Variant(), Variant(), Eq},
      // Null equals only Null and is below everything else.
      {"Null ? Null", Null(), Null(), Eq},
      {"Null ? 0", Null(), 0, Lt},
      {"Null ? ''", Null(), "", Lt},
      {"'' ? Null", "", Null(), Gt},
      {"Null ? Empty", Null(), Variant(), Lt},
      // Booleans are -1 and 0.
      {"True ? -1", true, -1, Eq},
      {"True ? False", true, false, Lt},
      {"'True' ? True", "True", true, Eq},
      // Dates, currency.
      {"Date ? its text", VarFromDateTime(kDate), "05/03/2026", Eq},
      {"Date ? number", VarFromDateTime(kDate), 46086.5, Lt},
      {"Currency 0.1 ? 0.1", Cur(1000), 0.1, Eq},
      {"Currency 1.5 ? 1", Cur(15000), 1, Gt},
      {"Currency ? Currency", Cur(1), Cur(2), Lt},
      // The checks the machine's divisions make: B = 0.
      {"0.0 ? 0", 0.0, 0, Eq},
      {"False ? 0", false, 0, Eq},
      {"Byte 0 ? 0", Variant(static_cast<unsigned char>(0)), 0, Eq},
      {"'0' ? 0", "0", 0, Eq},
      {"'' ? 0", "", 0, Raises},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    if (c.Rel == Raises) {
      EXPECT_THROW(VarCompareValue(c.A, c.B), EVariantTypeCastError);
      EXPECT_THROW((void)(c.A == c.B), EVariantTypeCastError);
      continue;
    }
    EXPECT_EQ(c.A == c.B, c.Rel == Eq);
    EXPECT_EQ(c.A != c.B, c.Rel != Eq);
    EXPECT_EQ(c.A < c.B, c.Rel == Lt);
    EXPECT_EQ(c.A <= c.B, c.Rel != Gt);
    EXPECT_EQ(c.A > c.B, c.Rel == Gt);
    EXPECT_EQ(c.A >= c.B, c.Rel != Lt);
    // The same pair the other way round.
    EXPECT_EQ(c.B < c.A, c.Rel == Gt);
    EXPECT_EQ(c.B == c.A, c.Rel == Eq);
  }
  // Not a number is neither equal, nor less, nor greater.
  Variant nan(std::nan(""));
  EXPECT_EQ(VarCompareValue(nan, nan), vrNotEqual);
  EXPECT_FALSE(nan == nan);
  EXPECT_FALSE(nan < Variant(1) || nan >= Variant(1));
}

// A well-formed number too large for the target overflows; only text that
// is no number is a type-cast error.
TEST(Variant, HugeNumbersInTextOverflow) {
  struct Case {
    const char* Text;
    TVarType To;
    TRaise Raise;
    const char* Value;
  } cases[] = {
      {"1e400", varDouble, rOverflow, ""},
      {"-1e400", varDouble, rOverflow, ""},
      {"1e5000", varDouble, rOverflow, ""},
      {"1e400", varInteger, rOverflow, ""},
      {"1e400", varInt64, rOverflow, ""},
      {"1e400", varCurrency, rOverflow, ""},
      {"1e300", varInteger, rOverflow, ""},
      {"1e300", varDouble, rNone, "1E300"},
      {"1e-400", varDouble, rNone, "0"},
      {"12abc", varDouble, rCast, ""},
      {"1e", varDouble, rCast, ""},
  };
  for (const Case& c : cases)
    Check(std::string(c.Text) + " as " + VarTypeAsText(c.To), [&] { return VarAsType(Variant(c.Text), c.To); },
          c.To, c.Value, c.Raise);
}
