// Format, the float-to-text conversions, pictures and text-to-float, with
// '.' as decimal separator and a blank between thousands.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/rtl/Format.h"

namespace {

TEST(Format, IntegersTextsAndLayout) {
  struct Case {
    std::string got;
    const char* expected;
  };
  const Case cases[] = {
      {Format("x=%d", {12}), "x=12"},
      {Format("x=%3d|%-3d|", {12, 12}), "x= 12|12 |"},
      {Format("%.5d %.3d %.1d", {12, -5, 123}), "00012 -005 123"},
      {Format("%d", {-9000000000LL}), "-9000000000"},
      {Format("%u %u", {-1, 7u}), "4294967295 7"},
      {Format("%x %.5x %X", {255, 12, -1}), "FF 0000C FFFFFFFF"},
      {Format("%x", {int64_t{-1}}), "FFFFFFFFFFFFFFFF"},
      {Format("(%4s)(%-4s)(%.2s)", {"aa", "bb", "abcdef"}), "(  aa)(bb  )(ab)"},
      {Format("[%5s][%.2s]", {"été", "été"}), "[  été][ét]"},  // widths count characters
      {Format("%s%s", {'A', std::string("bc")}), "Abc"},
      {Format("100%% %s", {"sûr"}), "100% sûr"},
      {Format("%2:s %1:s %0:s", {"1st", "2nd", "3rd"}), "3rd 2nd 1st"},
      {Format("%1:s-%s-%0:s-%s", {"a", "b", "c"}), "b-c-a-b"},  // an index moves the next argument
      {Format("%*d|%-*d|%.*f", {5, 42, 4, 7, 3, 2.5}), "   42|7   |2.500"},
      {Format("%0:s | %1:s | %2:9.9s | ", {"10:00", "INFO", "thread-1234567"}), "10:00 | INFO | thread-12 | "},
      {Format("%0:s%0:s", {"ab"}), "abab"},
      {Format("%p", {nullptr}), "0000000000000000"},
      {Format("SELECT * FROM TBLart WHERE ART_ID=%d AND ART_CODE=%s", {7, "'A1'"}),
       "SELECT * FROM TBLart WHERE ART_ID=7 AND ART_CODE='A1'"},
      {Format("no specifier", {}), "no specifier"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.expected);
}

TEST(Format, FloatSpecifiers) {
  struct Case {
    const char* fmt;
    double value;
    const char* expected;
  };
  const Case cases[] = {
      // %g: up to 15 significant digits by default, shortest form
      {"%g", 0.1 + 0.2, "0.3"},
      {"%g", 1.0 / 3, "0.333333333333333"},
      {"%g", 2.0, "2"},
      {"%g", 12.5, "12.5"},
      {"%g", 46000.5625, "46000.5625"},  // a date-time in a SQL text
      {"%g", 123456789012345.0, "123456789012345"},
      {"%g", 1234567.891, "1234567.891"},
      {"%g", -0.0001, "-0.0001"},
      {"%g", 0.0, "0"},
      {"%g", 1e15, "1E015"},
      {"%g", 0.00001, "1E-005"},
      {"%.2g", 123456789.123456789, "1.2E008"},
      {"%.6g", 123456789.123456789, "1.23457E008"},
      {"%.3g", 0.5, "0.5"},
      // %f: two decimals by default, rounding half away from zero
      {"%f", 12.0, "12.00"},
      {"%.3f", 12.0, "12.000"},
      {"%.2f", 1234567.891, "1234567.89"},
      {"%.0f", 2.5, "3"},
      {"%.0f", -2.5, "-3"},
      {"%.2f", 2.675, "2.68"},
      {"%.2f", 1.005, "1.01"},
      {"%.2f", -0.001, "0.00"},  // no sign on a value that rounds to zero
      {"%8.2f", -3.14159, "   -3.14"},
      {"%-8.1f|", 3.14159, "3.1     |"},
      // %e: 15 digits by default, a sign and three digits in the exponent
      {"%e", 1234.5, "1.23450000000000E+003"},
      {"%.3e", 1234.5, "1.23E+003"},
      {"%1.1e", 12.0, "1.2E+001"},
      {"%.2e", -0.000123, "-1.2E-004"},
      {"%e", 0.0, "0.00000000000000E+000"},
      // %n: thousands; %m: currency with its placement
      {"%n", 1234567.891, "1 234 567.89"},
      {"%.0n", 999.5, "1 000"},
      {"%.1n", -1234.56, "-1 234.6"},
      {"%n", 12.0, "12.00"},
      {"%m", 1234.5, "1 234.50 €"},
      {"%m", -1234.5, "-1 234.50 €"},
      {"%.0m", 3.0, "3 €"},
  };
  for (const Case& c : cases) EXPECT_EQ(Format(c.fmt, {c.value}), c.expected) << c.fmt << " " << c.value;
}

TEST(Format, NumberSamplesOfOneValue) {
  EXPECT_EQ(Format("%0:g;%0:2.2f;%0:2.2n;%0:2.2m", {1234.5}), "1234.5;1234.50;1 234.50;1 234.50 €");
  TFormatSettings fs;
  fs.DecimalSeparator = ',';
  fs.ThousandSeparator = '.';
  fs.CurrencyString = "$";
  fs.CurrencyFormat = 0;
  fs.NegCurrFormat = 1;
  EXPECT_EQ(Format("%0:g;%0:2.2f;%0:2.2n;%0:2.2m;%1:m", {1234.5, -2.0}, fs), "1234,5;1234,50;1.234,50;$1.234,50;-$2,00");
  EXPECT_EQ(DefaultFormatSettings().DecimalSeparator, '.');
}

TEST(Format, BadFormatsAndArgumentsRaise) {
  struct Case {
    const char* fmt;
    std::initializer_list<TVarRec> args;
  };
  const Case invalid[] = {
      {"%d", {1.5}}, {"%f", {1}},   {"%s", {1}},  {"%d", {"1"}}, {"%d", {true}},
      {"%z", {1}},   {"50%", {}},   {"%*d", {1.5, 2}}, {"%x", {2.0}},
  };
  for (const Case& c : invalid) {
    try {
      Format(c.fmt, c.args);
      ADD_FAILURE() << c.fmt << " did not raise";
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), std::string("Format '") + c.fmt + "' invalid or incompatible with argument");
    }
  }
  try {
    Format("%d %d", {1});
    ADD_FAILURE() << "missing argument did not raise";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "No argument for format '%d %d'");
  }
  EXPECT_THROW(Format("%3:s", {"a"}), EConvertError);
}

TEST(FloatToStr, GeneralForm) {
  struct Case {
    long double value;
    const char* expected;
  };
  const Case cases[] = {
      {0.1L, "0.1"},
      {static_cast<double>(0.1) + static_cast<double>(0.2), "0.3"},
      {100, "100"},
      {-2.5L, "-2.5"},
      {0, "0"},
      {-0.0L, "0"},
      {1.0L / 3, "0.333333333333333"},
      {2.0L / 3, "0.666666666666667"},
      {123456789012345.0L, "123456789012345"},
      {1234567890123456.0L, "1.23456789012346E15"},
      {1e20L, "1E20"},
      {0.0001L, "0.0001"},
      {0.00001L, "1E-5"},
      {-1.5e-7L, "-1.5E-7"},
      {999999999999999.9L, "1E15"},
      {NAN, "NAN"},
      {INFINITY, "INF"},
      {-INFINITY, "-INF"},
  };
  for (const Case& c : cases) EXPECT_EQ(FloatToStr(c.value), c.expected) << static_cast<double>(c.value);
}

TEST(FloatToStr, FloatToStrFFormats) {
  struct Case {
    long double value;
    TFloatFormat format;
    int precision, digits;
    const char* expected;
  };
  const Case cases[] = {
      {1234.5, ffGeneral, 13, 4, "1234.5"},
      {1e20, ffGeneral, 13, 4, "1E0020"},
      {0.000012345, ffGeneral, 13, 2, "1.2345E-05"},
      {3.14159265, ffGeneral, 4, 0, "3.142"},
      {123456, ffGeneral, 4, 0, "1.235E5"},
      {1234.5, ffExponent, 4, 2, "1.235E+03"},
      {-0.05, ffExponent, 3, 0, "-5.00E-2"},
      {1234.5, ffFixed, 15, 2, "1234.50"},
      {1234.5, ffFixed, 15, 0, "1235"},
      {0.125, ffFixed, 15, 2, "0.13"},
      {-0.5, ffFixed, 15, 0, "-1"},
      {1234567.891, ffNumber, 15, 2, "1 234 567.89"},
      {123, ffNumber, 15, 0, "123"},
      {-1234.5, ffCurrency, 15, 2, "-1 234.50 €"},
      {1234.5, ffCurrency, 15, 0, "1 235 €"},
      {123456, ffFixed, 4, 2, "1.235E5"},  // more integer digits than the precision
  };
  for (const Case& c : cases)
    EXPECT_EQ(FloatToStrF(c.value, c.format, c.precision, c.digits), c.expected)
        << static_cast<double>(c.value) << " format " << c.format << " " << c.precision << "," << c.digits;
  EXPECT_EQ(CurrToStr(1.23456L), "1.2346");
  EXPECT_EQ(CurrToStr(10), "10");
}

TEST(FormatFloat, Pictures) {
  struct Case {
    const char* picture;
    double value;
    const char* expected;
  };
  const Case cases[] = {
      {"0", 12345.6789, "12346"},
      {"0.00", 12345.6789, "12345.68"},
      {"0.00", 3, "3.00"},
      {"0.00", -0.004, "0.00"},
      {"#.###", 12345.6789, "12345.679"},
      {"#.##", 0.5, ".5"},
      {"#.##", 0, ""},
      {"0.##", 2, "2"},
      {"0.0##", 1.5, "1.5"},
      {"0.0##", 1.23456, "1.235"},
      {"000", 7, "007"},
      {"0#.###", 1.234, "01.234"},
      {"#,##0", 12345.6789, "12 346"},
      {"#,##0.00", 1234567.891, "1 234 567.89"},
      {"#,##0.00", -999.999, "-1 000.00"},
      {"#,##0.00", 0.5, "0.50"},
      // literal blanks stay where they are written
      {"# ##0.00", 1234.5, "1 234.50"},
      {"# ##0.00", 34.5, " 34.50"},
      {"# ##0.00", 1234567.5, "1234 567.50"},
      {"### ### ##0.0", 1234567.25, "1 234 567.3"},
      {"### ### ##0.0", 34.5, "  34.5"},
      {"### ### ### ##0.00", 1234.5, "  1 234.50"},
      {"###0.0000 %", 12.5, "12.5000 %"},
      {"######0.########", 2.5, "2.5"},
      {"######0.########", 0.123456789, "0.12345679"},
      {"#########0", 1234.5, "1235"},
      {"'Total: '0.00", 42.5, "Total: 42.50"},
      {"\"x\"0", 3, "x3"},
      {"0.00E+00", 12345.6789, "1.23E+04"},
      {"0.00E+00", 0.00123, "1.23E-03"},
      {"0.0E-0", 12345.6789, "1.2E4"},
      {"0.0e-00", 0.00123, "1.2e-03"},
      {"00.0E+0", 1234, "12.3E+2"},
      // sections: positive; negative; zero
      {"0;(0)", -5, "(5)"},
      {"0;(0)", 5, "5"},
      {"0.0;-0.0;zéro", 0, "zéro"},
      {"0.0;-0.0;zéro", 0.01, "zéro"},  // rounds to zero
      {"0.0;;zéro", -2, "-2.0"},         // empty negative section: the first, with its sign
      {"0.0;(0.0);", 0, "0.0"},
      {"'a;b' 0", 1, "a;b 1"},
      {"", 1.5, "1.5"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatFloat(c.picture, c.value), c.expected) << c.picture << " " << c.value;
}

TEST(StrToFloat, ReadsPointDecimalTexts) {
  struct Case {
    const char* s;
    bool ok;
    double value;
  };
  const Case cases[] = {
      {"1.5", true, 1.5},     {" -12.25 ", true, -12.25}, {"+3", true, 3},          {".5", true, 0.5},
      {"5.", true, 5},        {"1e3", true, 1000},        {"-2.5E-2", true, -0.025}, {"1E+2", true, 100},
      {"0", true, 0},         {"1e-5000", true, 0},       {"", false, 0},           {" ", false, 0},
      {"1,5", false, 0},      {"1 234.5", false, 0},      {"abc", false, 0},        {"1.2.3", false, 0},
      {"1e", false, 0},       {"e5", false, 0},           {".", false, 0},          {"-", false, 0},
      {"$10", false, 0},      {"1e5000", false, 0},       {"nan", false, 0},        {"inf", false, 0},
      {"0x10", false, 0},
  };
  for (const Case& c : cases) {
    long double v = -99;
    EXPECT_EQ(TryStrToFloat(c.s, v), c.ok) << '"' << c.s << '"';
    if (c.ok) {
      EXPECT_DOUBLE_EQ(static_cast<double>(v), c.value) << c.s;
    }
    EXPECT_DOUBLE_EQ(static_cast<double>(StrToFloatDef(c.s, -7)), c.ok ? c.value : -7) << c.s;
  }
  double d = 0;
  EXPECT_TRUE(TryStrToFloat("0.1", d));
  EXPECT_EQ(d, 0.1);
  EXPECT_FALSE(TryStrToFloat("1e400", d));  // beyond double
  TFormatSettings comma;
  comma.DecimalSeparator = ',';
  EXPECT_EQ(StrToFloat("-1,25", comma), -1.25L);
  EXPECT_FALSE(TryStrToFloat("1.25", d, comma));
  try {
    StrToFloat("1,5");
    FAIL() << "no exception";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "'1,5' is not a valid floating point value");
  }
}

TEST(StrToFloat, TextsRoundTripThroughFloatToStr) {
  const double values[] = {0.1, 1234.5678, -0.000123, 46000.5625, 1e-7, 123456789.25, 1e300};
  for (double v : values) {
    long double back = StrToFloat(FloatToStr(v));
    EXPECT_EQ(FloatToStr(back), FloatToStr(v));
    EXPECT_NEAR(static_cast<double>(back), v, std::fabs(v) * 1e-14);
  }
}

}  // namespace
