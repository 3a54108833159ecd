// Text helpers: 1-based character positions over UTF-8, case and accents,
// integer conversions, Windows-1252.
#include <gtest/gtest.h>

#include "platform/rtl/SysUtils.h"

namespace {

TEST(SysUtilsText, CountsAndCutsCharactersNotBytes) {
  const std::string s = "Qté œuvrée";  // 10 characters, 13 bytes
  EXPECT_EQ(Length(s), 10);
  EXPECT_EQ(Length(""), 0);
  EXPECT_EQ(Copy(s, 2, 2), "té");
  EXPECT_EQ(Copy(s, 5, 100), "œuvrée");
  EXPECT_EQ(Copy(s, 0, 3), "Qté");  // index below 1 reads from the start
  EXPECT_EQ(Copy(s, 11, 1), "");
  EXPECT_EQ(Copy(s, 3, -1), "");
  EXPECT_EQ(Pos("é", s), 3);
  EXPECT_EQ(Pos("vr", s), 7);
  EXPECT_EQ(Pos("", s), 0);
  EXPECT_EQ(Pos("x", s), 0);
  EXPECT_EQ(PosEx("é", s, 4), 9);
  EXPECT_EQ(PosEx("é", s, 11), 0);
  EXPECT_EQ(PosEx("é", s, 0), 0);
  EXPECT_EQ(LeftStr(s, 3), "Qté");
  EXPECT_EQ(RightStr(s, 2), "ée");
  EXPECT_EQ(RightStr(s, 50), s);
  EXPECT_EQ(MidStr(s, 4, 1), " ");
  EXPECT_EQ(Utf8CharAt(s, 3), U'é');
  EXPECT_EQ(Utf8CharAt(s, 11), 0u);
  EXPECT_EQ(ReverseString("aéœb"), "bœéa");
  // A stray Windows-1252 byte counts as one character and is never split.
  const std::string bad = "a\xE9z";
  EXPECT_EQ(Length(bad), 3);
  EXPECT_FALSE(IsValidUtf8(bad));
  EXPECT_TRUE(IsValidUtf8(s));
  EXPECT_EQ(Copy(bad, 2, 1), "\xE9");
}

TEST(SysUtilsText, DeleteAndInsertByCharacter) {
  struct Case {
    const char* s;
    int index, count;
    const char* expected;
  };
  const Case deletes[] = {
      {"éléphant", 2, 3, "éhant"}, {"éléphant", 1, 1, "léphant"}, {"abc", 3, 10, "ab"},
      {"abc", 0, 1, "abc"},        {"abc", 4, 1, "abc"},          {"abc", 2, 0, "abc"},
  };
  for (const Case& c : deletes) {
    std::string s = c.s;
    Delete(s, c.index, c.count);
    EXPECT_EQ(s, c.expected) << c.s << " " << c.index << "," << c.count;
  }
  struct InsertCase {
    const char* source;
    const char* s;
    int index;
    const char* expected;
  };
  const InsertCase inserts[] = {
      {"ç", "façade", 3, "faççade"}, {"X", "été", 1, "Xété"}, {"X", "été", 4, "étéX"},
      {"X", "été", 99, "étéX"},      {"X", "été", 0, "Xété"},
  };
  for (const InsertCase& c : inserts) {
    std::string s = c.s;
    Insert(c.source, s, c.index);
    EXPECT_EQ(s, c.expected) << c.source << " into " << c.s << " at " << c.index;
  }
  EXPECT_EQ(PadRight("né", 4, '.'), "né..");
  EXPECT_EQ(PadLeft("né", 4), "  né");
  EXPECT_EQ(PadRight("éléphant", 3), "élé");
}

TEST(SysUtilsText, TrimRemovesControlCodesAndBlanksOnly) {
  EXPECT_EQ(Trim(" \t\r\n\x01 à b \x1F"), "à b");
  EXPECT_EQ(TrimLeft("  a "), "a ");
  EXPECT_EQ(TrimRight("  a \0"), "  a");
  EXPECT_EQ(Trim("\xC2\xA0x"), "\xC2\xA0x");  // a non-breaking space is above code 32
  EXPECT_EQ(Trim("   "), "");
}

TEST(SysUtilsText, CaseMappingAndAccentFolding) {
  EXPECT_EQ(UpperCase("élève Zoé"), "éLèVE ZOé");  // ASCII only
  EXPECT_EQ(LowerCase("ÉLÈVE"), "ÉlÈve");
  EXPECT_EQ(AnsiUpperCase("élève œuf ÿ ç à ß"), "ÉLÈVE ŒUF Ÿ Ç À ß");
  EXPECT_EQ(AnsiLowerCase("ÉLÈVE ŒUF Ÿ Ç À"), "élève œuf ÿ ç à");
  EXPECT_EQ(RemoveAccents("Tâche à côté d'un œil, Noël, ÇA, Ægée, naïf, où"),
            "Tache a cote d'un oeil, Noel, CA, AEgee, naif, ou");
  EXPECT_EQ(UpCase(U'é'), U'É');
  EXPECT_EQ(LowCase(U'Œ'), U'œ');
  EXPECT_TRUE(IsLetter(U'ç'));
  EXPECT_FALSE(IsLetter(U'÷'));
  EXPECT_TRUE(IsUpper(U'À'));
  EXPECT_TRUE(IsDigit(U'7'));
}

int SignOf(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

TEST(SysUtilsText, Comparisons) {
  struct Case {
    const char *a, *b;
    int str, text, ansiText;
  };
  const Case cases[] = {
      {"abc", "abc", 0, 0, 0},       {"abc", "ABC", 1, 0, 0},       {"abc", "abd", -1, -1, -1},
      {"ab", "abc", -1, -1, -1},     {"élan", "ÉLAN", 1, 1, 0},     {"école", "Ecole", 1, 1, 1},
      {"école", "fable", 1, 1, -1},  // accented letters sort with their base letter
      {"Zoé", "zoe", -1, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    EXPECT_EQ(SignOf(CompareStr(c.a, c.b)), c.str);
    EXPECT_EQ(SignOf(CompareText(c.a, c.b)), c.text);
    EXPECT_EQ(SignOf(AnsiCompareText(c.a, c.b)), c.ansiText);
    EXPECT_EQ(SignOf(AnsiCompareText(c.b, c.a)), -c.ansiText);
  }
  EXPECT_TRUE(SameText("Article", "ARTICLE"));
  EXPECT_FALSE(SameText("é", "É"));
  EXPECT_TRUE(AnsiSameText("é", "É"));
  EXPECT_FALSE(AnsiSameText("e", "é"));
  EXPECT_TRUE(StartsText("sel", "SELECT"));
  EXPECT_FALSE(StartsStr("sel", "SELECT"));
  EXPECT_TRUE(EndsText("FROM", "select from"));
  EXPECT_FALSE(EndsText("long text", "text"));
  EXPECT_TRUE(ContainsText("Quantité livrée", "LIVRÉE"));
}

TEST(SysUtilsText, StringReplaceFlags) {
  struct Case {
    const char *s, *from, *to;
    TReplaceFlags flags;
    const char* expected;
  };
  const Case cases[] = {
      {"a-b-c", "-", "+", 0, "a+b-c"},
      {"a-b-c", "-", "+", rfReplaceAll, "a+b+c"},
      {"Abc abc ABC", "abc", "x", rfReplaceAll, "Abc x ABC"},
      {"Abc abc ABC", "abc", "x", rfReplaceAll | rfIgnoreCase, "x x x"},
      {"Abc abc ABC", "abc", "x", rfIgnoreCase, "x abc ABC"},
      {"Été été", "ÉTÉ", "hiver", rfReplaceAll | rfIgnoreCase, "hiver hiver"},
      {"aaa", "aa", "a", rfReplaceAll, "aa"},  // no overlap, no re-scan of the result
      {"abc", "", "x", rfReplaceAll, "abc"},
      {"\"x\"", "\"", "\\\"", rfReplaceAll, "\\\"x\\\""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(StringReplace(c.s, c.from, c.to, c.flags), c.expected) << c.s << " " << c.from << " " << c.flags;
  EXPECT_EQ(ReplaceText("ÀB àb", "àb", "-"), "- -");
}

TEST(SysUtilsText, QuotingAndRepetition) {
  EXPECT_EQ(QuotedStr("l'article"), "'l''article'");
  EXPECT_EQ(QuotedStr(""), "''");
  EXPECT_EQ(QuotedStr("a\"b", '"'), "\"a\"\"b\"");
  EXPECT_EQ(AnsiDequotedStr("'l''article'"), "l'article");
  EXPECT_EQ(AnsiDequotedStr("plain"), "plain");
  EXPECT_EQ(AnsiDequotedStr("'open"), "'open");
  EXPECT_EQ(StringOfChar('-', 3), "---");
  EXPECT_EQ(StringOfChar(U'é', 2), "éé");
  EXPECT_EQ(StringOfChar('x', -1), "");
  EXPECT_EQ(DupeString("ab", 3), "ababab");
}

TEST(SysUtilsInt, ParsesDecimalAndHexTexts) {
  struct Case {
    const char* s;
    bool ok;
    int value;
  };
  const Case cases[] = {
      {"42", true, 42},           {" -17 ", true, -17},        {"+5", true, 5},
      {"$1F", true, 31},          {"0x1f", true, 31},          {"$FFFFFFFF", true, -1},
      {"2147483647", true, INT32_MAX}, {"-2147483648", true, INT32_MIN}, {"2147483648", false, 0},
      {"", false, 0},             {"  ", false, 0},            {"12a", false, 0},
      {"1.5", false, 0},          {"1 000", false, 0},         {"-", false, 0},
      {"$", false, 0},            {"$100000000", false, 0},
  };
  for (const Case& c : cases) {
    int v = -999;
    EXPECT_EQ(TryStrToInt(c.s, v), c.ok) << '"' << c.s << '"';
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.s;
    }
    EXPECT_EQ(StrToIntDef(c.s, -7), c.ok ? c.value : -7) << c.s;
  }
  int64_t big = 0;
  EXPECT_TRUE(TryStrToInt64("9223372036854775807", big));
  EXPECT_EQ(big, INT64_MAX);
  EXPECT_FALSE(TryStrToInt64("9223372036854775808", big));
  EXPECT_EQ(StrToInt64("-5000000000"), -5000000000LL);
  try {
    StrToInt("abc");
    FAIL() << "no exception";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "'abc' is not a valid integer value");
  }
}

TEST(SysUtilsInt, IntegerAndBooleanTexts) {
  EXPECT_EQ(IntToStr(-1234567890123LL), "-1234567890123");
  EXPECT_EQ(UIntToStr(18446744073709551615ULL), "18446744073709551615");
  EXPECT_EQ(IntToHex(255, 4), "00FF");
  EXPECT_EQ(IntToHex(0xABCDEF, 2), "ABCDEF");
  EXPECT_EQ(IntToHex(0, 0), "0");
  EXPECT_EQ(BoolToStr(true), "-1");
  EXPECT_EQ(BoolToStr(false, true), "False");
  struct Case {
    const char* s;
    bool ok, value;
  };
  const Case cases[] = {{"True", true, true}, {"false", true, false}, {"-1", true, true}, {"0", true, false},
                        {"2.5", true, true},  {"oui", false, false},  {"", false, false}};
  for (const Case& c : cases) {
    bool b = !c.value;
    EXPECT_EQ(TryStrToBool(c.s, b), c.ok) << c.s;
    if (c.ok) {
      EXPECT_EQ(b, c.value) << c.s;
    }
  }
  EXPECT_THROW(StrToBool("oui"), EConvertError);
}

TEST(SysUtilsText, Windows1252RoundTrip) {
  struct Case {
    const char* win;
    const char* utf8;
  };
  const Case cases[] = {
      {"caf\xE9", "café"},
      {"\x80 \x9C\x8C \x92 \x85 \x96", "€ œŒ ’ … –"},
      {"\xC7\xE0 \xFF\x9F", "Çà ÿŸ"},
      {"\x81", "\xC2\x81"},  // unassigned byte keeps its C1 code
      {"plain ASCII", "plain ASCII"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Win1252ToUtf8(c.win), c.utf8) << c.utf8;
    EXPECT_EQ(Utf8ToWin1252(c.utf8), c.win) << c.utf8;
  }
  EXPECT_EQ(Utf8ToWin1252("日本 ok"), "?? ok");
  EXPECT_EQ(Utf8ToWin1252("a\xE9z"), "a?z");  // ill-formed input
  EXPECT_EQ(U32ToUtf8(Utf8ToU32("àœ€𝄞")), "àœ€𝄞");
}

}  // namespace
