#include <gtest/gtest.h>

#include "ExpressionTestUtil.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"

using exprtest::Eval;
using exprtest::Show;
using exprtest::TextCase;

namespace {

void Check(const TextCase* begin, const TextCase* end) {
  for (const TextCase* c = begin; c != end; ++c) EXPECT_EQ(Eval(c->Text), c->Expected) << c->Text;
}

TEST(BuiltIns, TextFunctions) {
  const TextCase cases[] = {
      {"SUBSTR('abcdef', 3)", "256:cdef"},
      {"SUBSTR('abcdef', 3, 2)", "256:cd"},
      {"substr('abcdef', 0, 2)", "256:ab"},
      {"STRTRAN('aXbX', 'X', '-')", "256:a-b-"},
      {"STRLEFT('abc', 2)", "256:ab"},
      {"STRRIGHT('abc', 5)", "256:abc"},
      {"REPL('ab', 3)", "256:ababab"},
      {"REPL('ab', 0)", "256:"},
      {"PAD('ab', 4) + '|'", "256:ab  |"},
      {"PADL('12345', 3)", "256:345"},
      {"PADL('7', 3)", "256:  7"},
      {"PADC('ab', 5) + '|'", "256: ab  |"},
      {"RTRUNC('abcd', 1)", "256:abc"},
      {"LTRUNC('abcd', 1)", "256:bcd"},
      {"LTRUNC('abcd', 0)", "256:abcd"},
      {"SAMETEXT('Abc', 'aBC')", "11:True"},
      {"SAMETEXT('Abc', 'aBD')", "11:False"},
      {"ZG(7, 3)", "256:007"},
      {"ZG(-42, 5)", "256:-00042"},
      {"CHR(321)", "256:A"},
      {"CHR(233)", "256:é"},
      {"INTTOSTR(-42)", "256:-42"},
      {"STRTOINT('12')", "3:12"},
      {"SPACE(3) + '|'", "256:   |"},
      {"LENGTH('été')", "3:3"},
      {"RTRIM(' a ') + '|'", "256: a|"},
      {"LTRIM(' a ') + '|'", "256:a |"},
      {"ALLTRIM(' a ') + '|'", "256:a|"},
      {"PROPERCASE('hELLO wORLD')", "256:Hello world"},
      {"UPPERCASE('abé')", "256:ABé"},
      {"LOWERCASE('ABC')", "256:abc"},
      {"POS('b', 'abc')", "3:2"},
      {"POS('z', 'abc')", "3:0"},
      {"FLOATTOSTR(2.5)", "256:2.5"},
      {"STRTOFLOAT('2.5')", "5:2.5"},
      {"STRTOFLOAT('x')", "5:0"},
      {"FORMATFLOAT('0.00', 2.5)", "256:2.50"},
  };
  Check(std::begin(cases), std::end(cases));
}

TEST(BuiltIns, NumberFunctions) {
  const TextCase cases[] = {
      {"ABS(-3)", "5:3"},
      {"ABS(2.5)", "5:2.5"},
      {"TRUNC(-2.7)", "20:-2"},
      {"TRUNC(2.7)", "20:2"},
      {"ROUND(2.5)", "20:2"},
      {"ROUND(3.5)", "20:4"},
      {"ROUND(-2.5)", "20:-2"},
      {"HTRUNC(2.0)", "20:2"},
      {"HTRUNC(2.3)", "20:3"},
      {"HTRUNC(2.00000000001)", "20:2"},
      {"HTRUNC(-2.5)", "20:-2"},
      {"NROUND(2.5, 0)", "5:3"},
      {"NROUND(-2.5, 0)", "5:-2"},
      {"NROUND(1.2345, 2)", "5:1.23"},
      {"LROUND(-1.239, 2)", "5:-1.23"},
      {"HROUND(1.231, 2)", "5:1.24"},
      {"HROUND(1.23, 2)", "5:1.23"},
      {"HROUND(-1.239, 2)", "5:-1.23"},
      {"SIN(0)", "5:0"},
      {"COS(0)", "5:1"},
      {"TAN(0)", "5:0"},
      {"SEC(0)", "5:1"},
      {"ARCTAN(1) * 4", "5:3.14159265358979"},
      {"ARCSIN(1) * 2", "5:3.14159265358979"},
      {"ARCCOS(1)", "5:0"},
      {"ARCCOT(1)", "5:0.785398163397448"},
      {"ARCSEC(1)", "5:0"},
      {"HYPOT(3, 4)", "5:5"},
      {"SQR(3)", "5:9"},
      {"SQRT(16)", "5:4"},
      {"EMPTY(0)", "11:True"},
      {"EMPTY('0')", "11:False"},
      {"EMPTY('')", "11:True"},
      {"EMPTY(NULL)", "11:True"},
      {"EMPTY(FALSE)", "11:True"},
      {"EMPTY(0.5)", "11:False"},
      {"IIF(TRUE, 1, 2.5)", "3:1"},
      {"IIF(1 > 2, 'a', 'b')", "256:b"},
  };
  Check(std::begin(cases), std::end(cases));
}

TEST(BuiltIns, RunErrors) {
  for (const char* text : {"STRTOINT('x')", "SQRT(-1)", "COT(0)", "ARCSIN(2)", "TRUNC(1e300)", "SQR(1e300)"}) {
    TKwXPress x;
    x.SetExpression(text);
    x.Compile();
    EXPECT_ANY_THROW(x.Execute()) << text;
  }
}

TEST(BuiltIns, ArgumentRules) {
  const TextCase cases[] = {
      {"STRLEFT('abc', GETTICKCOUNT())", "',' attendu(e) mais '(' trouvé(e)"},
      {"STRLEFT('a')", "',' attendu(e) mais ')' trouvé(e)"},
      {"STRLEFT('a', 1, 2)", "')' attendu(e) mais ',' trouvé(e)"},
      {"SUBSTR('a', 1, 2, 3)", "')' attendu(e) mais ',' trouvé(e)"},
      {"STRLEFT 'a'", "'(' attendu(e) mais 'a' trouvé(e)"},
      {"STRLEFT(", "fin de fichier rencontée"},
      {"SUBSTR(1, 2)", "CheckTypes"},
      {"STRLEFT('a', 1.5)", "CheckTypes"},
      {"SQRT('a')", "CheckTypes"},
      {"IIF(1, 2, 3)", "CheckTypes"},
      {"IIF(TRUE, 'a', 1)", "CheckTypes"},
      {"LENGTH('a') + 'b'", "CheckTypes"},
  };
  Check(std::begin(cases), std::end(cases));
}

TEST(BuiltIns, DeclaredTypes) {
  exprtest::ExpectResultTypes({
      {"IIF(TRUE, 1, 2.5)", &FExtendedType},
      {"IIF(TRUE, 1, $100000000)", &FInt64Type},
      {"IIF(TRUE, 'a', NULL)", &FVariantType},
      {"IIF(TRUE, 'a', 'b')", &FStringType},
      {"SUBSTR(NULL, 1)", &FVariantType},
      {"ABS(2)", &FIntegerType},
      {"LENGTH('a')", &FIntegerType},
      {"SAMETEXT('a', 'b')", &FBooleanType},
      {"NOW", &FExtendedType},
      {"STRTOFLOAT('1')", &FExtendedType},
      {"GETTICKCOUNT", &FIntegerType},
  });
}

TEST(BuiltIns, CallsWithoutParentheses) {
  TKwXPress x;
  // Extra parentheses after a whole expression are left unread.
  x.SetExpression("GETTICKCOUNT()");
  x.Compile();
  x.Execute();
  EXPECT_EQ(VarType(x.Value()), 19u);
  SetNowOverride(EncodeDateTime(2026, 3, 15, 10, 30, 0, 0));
  EXPECT_EQ(Eval(x, "NOW"), Show(Variant::FromDate(EncodeDateTime(2026, 3, 15, 10, 30, 0, 0))));
  EXPECT_EQ(Eval(x, "TRUNC(NOW)"), "20:46096");
  ClearNowOverride();
}

TEST(BuiltIns, Dates) {
  ASSERT_EQ(EncodeDate(2026, 1, 1), 46023);
  SetNowOverride(EncodeDateTime(2026, 3, 15, 10, 30, 0, 0));  // 46096.4375
  const TextCase cases[] = {
      {"WEEKOFYEAR(46023)", "18:1"},
      {"WEEKOFYEAR(46388)", "18:53"},
      {"FORMATDATETIME('yyyy-mm-dd hh:nn', 46023.75)", "256:2026-01-01 18:00"},
      {"DATETOTEXT('dd/mm/yyyy', 46023)", "256:01/01/2026"},
      {"DATETOTEXT('dd/mm/yyyy', 0)", "256:"},
      {"DATETOSTR(46023.6)", "256:01/01/2026"},
      {"DATETOSTR(0.4)", "256:"},
      {"FLOATTOSTR(TEXTTODATE('YYYYMMDD', '20260101'))", "256:46023.4375"},
      {"FLOATTOSTR(TEXTTODATE('HHNNSSZZZ', '180000000'))", "256:46096.75"},
      {"TEXTTODATE('DDMMMYY', '14DEC26') = 46370.4375", "11:True"},
      {"TEXTTODATE('DD MM YY', '14 12 26') = 46370.4375", "11:True"},
      {"FLOATTOSTR(TEXTTODATE('YYYY-MM-DD HH-NN-SS', '2026-01-01 06-00-00'))", "256:46023.25"},
      {"FLOATTOSTR(TEXTTODATE('YYYYMMDD', '20261301'))", "256:0"},  // no valid date: none
      {"FLOATTOSTR(TEXTTODATE('YYYYMMDD', 'abcdefgh'))", "256:0"},
      {"FLOATTOSTR(TEXTTODATE('YYYYMMDD', '0'))", "256:0"},
  };
  Check(std::begin(cases), std::end(cases));
  ClearNowOverride();
}

TEST(BuiltIns, Random) {
  TKwXPress x;
  x.SetExpression("RANDOM(10)");
  x.Compile();
  for (int i = 0; i < 50; i++) {
    x.Execute();
    ASSERT_EQ(VarType(x.Value()), 3u);
    const int v = StrToInt(VarToStr(x.Value()));
    EXPECT_TRUE(v >= 0 && v < 10) << v;
  }
}

}  // namespace
