#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "TavVcl/foundation/KwTools.h"

namespace {

using Items = std::vector<std::string>;

struct TextCase {
  std::string got, expected;
};

Items ItemsOf(const TStrings& l) {
  Items r;
  for (int i = 0; i < l.Count(); ++i) r.push_back(l.Get(i));
  return r;
}

TEST(LoadLig, SplitsTrimsAndFills) {
  struct {
    const char* text;
    const char* sep;
    int minCount;
    bool trim;
    Items expected;
  } cases[] = {
      {"a; b ;;c", ";", 0, true, {"a", "b", "", "c"}},
      {"a; b ;;c", ";", 6, true, {"a", "b", "", "c", "", ""}},
      {"a; b ;;c", ";", 0, false, {"a", " b ", "", "c"}},
      {"", ";", 0, true, {}},
      {"", ";", 0, false, {""}},
      {"", ";", 3, true, {"", "", ""}},
      {"", ";", 3, false, {"", "", ""}},
      {" \t\r\n", ";", 0, true, {}},
      {"a;b;", ";", 0, true, {"a", "b", ""}},
      {"a<>b<>", "<>", 0, false, {"a", "b", ""}},
      {"a;b", "", 0, false, {}},
      {"é ; ü", ";", 0, true, {"é", "ü"}},
  };
  for (const auto& c : cases) EXPECT_EQ(ItemsOf(*LoadLig(c.text, c.sep, c.minCount, c.trim)), c.expected) << c.text;
  EXPECT_EQ(LoadLig("a; b;c", ";")->Text(), "a;b;c");
  EXPECT_EQ(LoadLig("x", "~")->Text(), "x");
  EXPECT_EQ(LoadLig("", "~")->Text(), "");
}

TEST(LoadLig, ItemByPosition) {
  EXPECT_EQ(LoadLigPos("a;b;c", ";", 2), "b");
  EXPECT_EQ(LoadLigPos("a;b;c", ";", 3), "c");
  EXPECT_EQ(LoadLigPos("a;b;c", ";", 4), "");
  EXPECT_EQ(LoadLigPos("a;b;c", ";", 0), "");
  EXPECT_EQ(LoadLigPos("a; b ;c", ";", 2), " b ");
  EXPECT_EQ(LoadLigPos("", ";", 1), "");
  EXPECT_EQ(ItemOf("a; b ;c", ";", 1), "b");
  EXPECT_THROW(ItemOf("a;b", ";", 2), EStringListError);
  EXPECT_THROW(ItemOf("a;b", ";", -1), EStringListError);
}

TEST(LoadLig, NotTrimRingCutsComments) {
  EXPECT_EQ(ItemsOf(*LoadLigNotTrim("x;y // comment", ";")), (Items{"x", "y "}));
  EXPECT_EQ(ItemsOf(*LoadLigNotTrim("// only a comment", ";")), Items{});
  EXPECT_EQ(ItemsOf(*LoadLigNotTrim(" a ;", ";")), (Items{" a ", ""}));
  // Each list stays valid for six further calls, then its slot is reused.
  TStringList* first = LoadLigNotTrim("1", ";");
  std::vector<TStringList*> next;
  for (int i = 0; i < 5; ++i) next.push_back(LoadLigNotTrim(std::to_string(i + 2), ";"));
  EXPECT_EQ(ItemsOf(*first), Items{"1"});
  for (TStringList* l : next) EXPECT_NE(l, first);
  EXPECT_EQ(LoadLigNotTrim("7", ";"), first);
  EXPECT_EQ(ItemsOf(*first), Items{"7"});
}

TEST(LoadLig, CsvFields) {
  struct {
    const char* line;
    Items expected;
  } cases[] = {
      {R"(1;"a;b""c";x)", {"1", R"(a;b"c)", "x"}},
      {R"(a ;"q" ;)", {"a", "q", ""}},
      {R"( "q")", {R"("q")"}},
      {R"("";"""")", {"", R"(")"}},
      {"", {""}},
      {R"("open;x)", {"open;x"}},
  };
  for (const auto& c : cases) EXPECT_EQ(ItemsOf(*LoadLigCSV(c.line, ";")), c.expected) << c.line;
  EXPECT_EQ(LoadLigCSV("a;b", ";")->Text(), "a;b");
  // Without TrimQuoted the blanks inside quotes stay; outside they go.
  EXPECT_EQ(ItemsOf(*LoadLigCSV("\" a\t\" ; b ;\"\"", ";", false)), (Items{" a\t", "b", ""}));
}

TEST(TextHelpers, LookupInLists) {
  EXPECT_EQ(PosArray("B", "a ~ b~c"), 1);
  EXPECT_EQ(PosArray("c", "a ~ b~c"), 2);
  EXPECT_EQ(PosArray("d", "a ~ b~c"), -1);
  EXPECT_EQ(PosArray("x", ""), -1);
  EXPECT_EQ(CaseStr("b", {"a", "b", "b"}), 1);
  EXPECT_EQ(CaseStr("B", {"a", "b"}), -1);
  EXPECT_TRUE(EqualText("Abc", "aBC"));
  EXPECT_FALSE(EqualText("é", "É"));
}

TEST(TextHelpers, CutPadTrimReplace) {
  const TextCase cases[] = {
      {PadL("12345", 3), "345"},       {PadL("7", 3), "  7"},          {PadL("é", 2), " é"},
      {PadC("ab", 5), " ab  "},        {PadC("abcdef", 3), "abc"},     {PadC("ab", 3), "ab "},
      {Pad("été", 4), "été "},         {Pad("abcdef", 2), "ab"},       {Pad("x", 0), ""},
      {StrLeft("été", 2), "ét"},       {StrLeft("abc", 9), "abc"},     {StrRight("abcé", 2), "cé"},
      {StrRight("ab", 5), "ab"},       {StrRight("ab", 0), ""},        {SubStr("abcdef", 0, 2), "ab"},
      {SubStr("abc", 2, 10), "bc"},    {SubStr("abc", 5, 1), ""},      {RTrunc("abé", 1), "ab"},
      {RTrunc("ab", 0), "ab"},         {RTrunc("ab", 5), ""},          {LTrunc("éab", 1), "ab"},
      {LTrunc("ab", -1), "ab"},        {LTrunc("ab", 3), ""},          {StrRepl("ab", 3), "ababab"},
      {StrRepl("x", 0), ""},           {StrRepl("x", -2), ""},         {Space(3), "   "},
      {ProperCase("hELLO wORLD"), "Hello world"},                    {ProperCase("éCOLE"), "école"},
      {ProperCase(""), ""},            {LTrim("\t a "), "a "},         {RTrim(" a \n"), " a"},
      {AllTrim("\x01 a b \x1f"), "a b"}, {TrimIn(" a b\tc\n"), "abc"},
      {StrTran("aXbXc", "X", "--"), "a--b--c"},                      {StrTran("abc", "", "z"), "abc"},
      {StrTran("aXbxc", "X", ""), "abxc"},                           {StrITran("aXbxc", "x", "-"), "a-b-c"},
      {StrITran("ÉtÉ", "é", "e"), "ÉtÉ"},                            {StrITran("abAB", "ab", "ab!"), "ab!ab!"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.expected);
  EXPECT_EQ(StrPos("b", "abcb", 3), 4);
  EXPECT_EQ(StrPos("b", "abcb", 0), 2);
  EXPECT_EQ(StrPos("b", "ébcb", 3), 4);
  EXPECT_EQ(StrPos("z", "abc", 1), 0);
  EXPECT_EQ(StrPos("", "abc", 1), 0);
}

TEST(TextHelpers, ZeroFillAndIncrement) {
  const TextCase cases[] = {
      {ZG(-42, 5, '0'), "-00042"},
      {ZG(42, 5, '0'), "00042"},
      {ZG(123456, 3, '0'), "123456"},
      {ZG(7, 3, ' '), "  7"},
      {ZG(INT64_MIN, 0, ' '), "-9223372036854775808"},
      {ZG(3.5, "#0.00", '*'), "*3.50"},
      {ZG(3.5, "000.00", '*'), "003.50"},
      {ZG(-3.5, "0.0 ; 0.00", ' '), "-3.50"},
      {ZG(2.0, "0.0;0.00;#", '*'), "2.0"},
      {ZG(0.0, "0.0;0.00;#", '*'), "*"},
      {IncString("AB009"), "AB10"},
      {IncString("ABC"), "ABC1"},
      {IncString(""), "1"},
      {IncString("A99"), "A100"},
      {IncString("7"), "8"},
      {IncString("X000"), "X1"},
      {IncString("N18446744073709551616"), "N18446744073709551617"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.expected);
  EXPECT_THROW(ZG(1.0, "", '0'), EStringListError);
}

TEST(TextHelpers, ParameterMacros) {
  PAR_S.PutItem("GP_SITEID", "12");
  PAR_S.PutItem("N2", "two");
  const TextCase cases[] = {
      {ParTran("SITE=PAR_I['GP_SITEID'] AND x"), "SITE=12 AND x"},
      {ParTran("par_s[\"gp_siteid\"]/PAR_S['N2']"), "12/two"},
      {ParTran("PAR_S['MISSING']."), "."},
      {ParTran("no macro"), "no macro"},
      {ParTran("PAR_ without brackets"), "PAR_ without brackets"},
      {ParTran("PAR_S[]"), "PAR_S[]"},
      {ChangePAR("a PAR_S[GP_SITEID] b PAR_I[N2] c"), "a 12 b two c"},
      {ChangePAR("PAR_B[N2]PAR_D[N2]PAR_N[N2]"), "twotwotwo"},
      {ChangePAR("par_s[N2] par_i[N2]"), "two par_i[N2]"},
      {ChangePAR("x PAR_S[N2"), "x N2"},
      {ChangePAR("PAR_X[N2] PAR_S[N2]"), "PAR_X[N2] two"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.expected);
  PAR_S.PutItem("GP_SITEID", "");
  PAR_S.PutItem("N2", "");
}

TEST(TextHelpers, SqlMacrosEnterValuesAsLiterals) {
  PAR_S.PutItem("NAME", "O'Brien\\x");
  PAR_S.PutItem("NUM", " 12");
  PAR_S.PutItem("EVIL", "1 OR 1=1");
  auto parTran = [](const char* sql, TKwDbEngine e) { return ParTranSql(TSqlText::Trusted(sql), e).Str(); };
  auto changePar = [](const char* sql, TKwDbEngine e) { return ChangePARSql(TSqlText::Trusted(sql), e).Str(); };
  const TextCase cases[] = {
      {parTran("A = PAR_S['NUM']", deMySql), "A = 12"},
      {parTran("A = PAR_S['NAME']", deMySql), "A = 'O''Brien\\\\x'"},
      {parTran("A = PAR_S['NAME']", deSqlServer), "A = N'O''Brien\\x'"},
      {parTran("A = 'PAR_S['NAME']%'", deSqlServer), "A = 'O''Brien\\x%'"},
      {parTran("ID = PAR_I['EVIL']", deMySql), "ID = '1 OR 1=1'"},
      {parTran("ID = PAR_I['MISSING']", deMySql), "ID = ''"},
      {changePar("X IN ('a', PAR_S[NUM])", deMySql), "X IN ('a', 12)"},
      {changePar("A = 'it''s' AND B = PAR_S[EVIL]", deSqlServer), "A = 'it''s' AND B = N'1 OR 1=1'"},
      {changePar("A = 'x\\'' AND B = PAR_S[EVIL]", deMySql), "A = 'x\\'' AND B = '1 OR 1=1'"},
      {changePar("A = 'PAR_S[EVIL]'", deMySql), "A = '1 OR 1=1'"},
      {SqlEscape(std::string("a\0b", 3), deMySql), "a\\0b"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.expected);
  for (const char* n : {"NAME", "NUM", "EVIL"}) PAR_S.PutItem(n, "");
}

TEST(NumberHelpers, Recognisers) {
  struct {
    const char* text;
    bool integer, word, numeric;
  } cases[] = {
      {"- 12", true, false, true},   {"+", false, false, false},   {"1.0", false, false, true},
      {"12", true, true, true},      {" 1 2 ", true, true, true},  {"", false, false, false},
      {"1.", false, false, false},   {".5", false, false, false},  {"-1.5e+3", false, false, true},
      {"1E5", false, false, true},   {"1e", false, false, false},  {"1e+", false, false, false},
      {"+7", true, false, true},     {"1\t2", false, false, false}, {"0x1F", false, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsInteger(c.text), c.integer) << c.text;
    EXPECT_EQ(IsWord(c.text), c.word) << c.text;
    EXPECT_EQ(IsNumeric(c.text), c.numeric) << c.text;
  }
}

TEST(NumberHelpers, StrToFloatExIsLocaleFree) {
  struct {
    const char* text;
    double expected;
  } cases[] = {
      {"1 234.50", 1234.5}, {"1,5", 1.5},          {"1e3", 13},         {"1E3", 1000},
      {"abc", 0},           {"", 0},               {"-2.5", -2.5},      {"+3", 3},
      {"1,234.5", 1234.5},  {"1.234,5", 1234.5},   {"1,234,567", 1234567}, {"12abc", 12},
      {"12 kg", 12},        {"kg 12,5", 12.5},     {"1\xC2\xA0" "000,25", 1000.25},
      {"1E999", 0},         {"--1", 0},            {"1-2", 0},
      {".", 0},             {" -0.125 ", -0.125},  {"2.5E-1", 0.25},
  };
  for (const auto& c : cases) EXPECT_EQ(StrToFloatEx(c.text), c.expected) << c.text;
}

TEST(NumberHelpers, FloatTexts) {
  EXPECT_EQ(FloatToStrEx(2.5), "2.5");
  EXPECT_EQ(FloatToStrEx(-1e20L), "-1E20");
  EXPECT_EQ(FormatFloatEx("0.00", 3.14159L), "3.14");
  long double v = 7;
  EXPECT_TRUE(TextToFloatEx("2.5", v));
  EXPECT_EQ(v, 2.5L);
  EXPECT_FALSE(TextToFloatEx("2,5", v));
  EXPECT_FALSE(TextToFloatEx("x", v));
  EXPECT_EQ(v, 2.5L);
  EXPECT_TRUE(TextToFloatEx("1.23456", v, fvCurrency));
  EXPECT_EQ(v, std::round(1.2346L * 10000) / 10000);
}

}  // namespace
