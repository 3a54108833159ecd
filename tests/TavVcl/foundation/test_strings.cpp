#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TavVcl/foundation/KwStrings.h"

namespace {

int Pos(std::string_view s, std::string_view f, int start = 1) {
  return FastPos(s, f, int(s.size()), int(f.size()), start);
}
int PosNC(std::string_view s, std::string_view f, int start = 1) {
  return FastPosNoCase(s, f, int(s.size()), int(f.size()), start);
}
int Back(std::string_view s, std::string_view f, int start = 0) {
  return FastPosBack(s, f, int(s.size()), int(f.size()), start);
}
int BackNC(std::string_view s, std::string_view f, int start = 0) {
  return FastPosBackNoCase(s, f, int(s.size()), int(f.size()), start);
}

}  // namespace

TEST(KwStrings, SkipTable) {
  TBMJumpTable t;
  MakeBMTable("abca", 4, t);
  EXPECT_EQ(t['a'], 3);  // last but one occurrence before the end wins
  EXPECT_EQ(t['b'], 2);
  EXPECT_EQ(t['c'], 1);
  EXPECT_EQ(t['z'], 4);
  MakeBMTableNoCase("ab", 2, t);
  EXPECT_EQ(t['A'], 1);
  EXPECT_EQ(t['a'], 2);
  try {
    MakeBMTable("", 0, t);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "BufferLen is 0");
  }
  const char* text = "xxabcabd";
  MakeBMTable("abd", 3, t);
  EXPECT_EQ(BMPos(text, "abd", 8, t, 3), text + 5);
  MakeBMTableNoCase("ABD", 3, t);
  EXPECT_EQ(BMPosNoCase(text, "ABD", 8, t, 3), text + 5);
  EXPECT_EQ(BMPos(text, "abd", 7, t, 3), nullptr);
}

TEST(KwStrings, ForwardSearch) {
  struct Case {
    const char* s;
    const char* f;
    int start, pos, posNoCase;
  };
  const Case cases[] = {
      {"xABCx", "abc", 1, 0, 2},
      {"abc", "abcd", 1, 0, 0},  // pattern longer than the text
      {"abc", "", 1, 0, 0},
      {"", "a", 1, 0, 0},
      {"abcabc", "abc", 1, 1, 1},
      {"abcabc", "abc", 2, 4, 4},
      {"abcabc", "abc", 5, 0, 0},
      {"abcabc", "c", 7, 0, 0},  // start past the end
      {"aaab", "aab", 1, 2, 2},
      {"a\xC3\xA9z", "\xC3\xA9z", 1, 2, 2},  // bytes of UTF-8 text
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.s) + " / " + c.f);
    EXPECT_EQ(Pos(c.s, c.f, c.start), c.pos);
    EXPECT_EQ(PosNC(c.s, c.f, c.start), c.posNoCase);
    EXPECT_EQ(SmartPos(c.f, c.s, true, c.start, true), c.pos);
    EXPECT_EQ(SmartPos(c.f, c.s, false, c.start, true), c.posNoCase);
  }
  // A stated length shorter than the text limits the search.
  EXPECT_EQ(FastPos("abcabc", "abc", 5, 3, 2), 0);
  EXPECT_EQ(FastCharPos("abcabc", 'c', 4), 6);
  EXPECT_EQ(FastCharPos("abc", 'z', 1), 0);
  EXPECT_EQ(FastCharPosNoCase("abC", 'c', 1), 3);
  EXPECT_THROW(FastPos("abc", "b", 3, 1, 0), EAssertionFailed);
  EXPECT_THROW(FastPosNoCase("abc", "b", 3, 1, 0), EAssertionFailed);
  EXPECT_THROW(FastCharPos("abc", 'b', 0), EAssertionFailed);
}

TEST(KwStrings, BackwardSearch) {
  struct Case {
    const char* s;
    const char* f;
    int start, pos, posNoCase;
  };
  const Case cases[] = {
      {"abcABCabc", "abc", 0, 7, 7},
      {"abcABCabc", "ABC", 0, 4, 7},
      {"abcABCabc", "abc", 6, 1, 4},
      {"abcABCabc", "abc", 8, 7, 7},  // too close to the end: from the end
      {"abcABCabc", "abc", 1, 1, 1},
      {"abc", "abcd", 0, 0, 0},
      {"abc", "x", 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.s) + " / " + c.f + " @" + std::to_string(c.start));
    EXPECT_EQ(Back(c.s, c.f, c.start), c.pos);
    EXPECT_EQ(BackNC(c.s, c.f, c.start), c.posNoCase);
    EXPECT_EQ(SmartPos(c.f, c.s, true, c.start, false), c.pos);
  }
}

TEST(KwStrings, Replace) {
  struct Case {
    const char *s, *from, *to;
    bool caseSensitive;
    const char* result;
  };
  const Case cases[] = {
      {"aaaa", "aa", "b", true, "bb"},
      {"aaa", "aa", "b", true, "ba"},
      {"xAbx ab", "ab", "[ab]", false, "x[ab]x [ab]"},
      {"xAbx ab", "ab", "[ab]", true, "xAbx [ab]"},
      {"abc", "", "z", true, "abc"},
      {"abc", "abcd", "z", true, "abc"},
      {"abc", "b", "", true, "ac"},
      {"", "b", "x", true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.s);
    EXPECT_EQ(FastReplace(c.s, c.from, c.to, c.caseSensitive), c.result);
  }
  // Much longer replacements than patterns.
  EXPECT_EQ(FastReplace(std::string(1000, 'a'), "a", "bcd", true).size(), 3000u);
}

TEST(KwStrings, AnsiReplace) {
  struct Case {
    const char *s, *from, *to;
    TReplaceFlags flags;
    const char* result;
  };
  const Case cases[] = {
      {"abab", "ab", "x", 0, "xab"},
      {"abab", "ab", "x", rfReplaceAll, "xx"},
      {"ABab", "ab", "x", rfIgnoreCase, "xab"},
      {"ABab", "ab", "x", rfReplaceAll | rfIgnoreCase, "xx"},
      {"Été été", "été", "hiver", rfReplaceAll | rfIgnoreCase, "hiver hiver"},
      {"cœur CŒUR", "cœur", "c", rfReplaceAll | rfIgnoreCase, "c c"},
      {"Été", "été", "x", rfReplaceAll, "Été"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.s);
    EXPECT_EQ(FastAnsiReplace(c.s, c.from, c.to, c.flags), c.result);
  }
}

TEST(KwStrings, TagReplace) {
  std::vector<std::string> seen;
  TFastTagReplaceProc upper = [&](std::string& tag, intptr_t user) {
    seen.push_back(tag);
    tag = "<" + std::to_string(user) + ":" + tag + ">";
  };
  EXPECT_EQ(FastTagReplace("a{x}b{yy}c{z", "{", "}", upper, 7), "a<7:x>b<7:yy>c{z");
  EXPECT_EQ(seen, (std::vector<std::string>{"x", "yy"}));
  EXPECT_EQ(FastTagReplace("[[]] none", "[[", "]]", upper, 1), "<1:> none");
  EXPECT_EQ(FastTagReplace("no tags", "{", "}", upper, 1), "no tags");
  EXPECT_THROW(FastTagReplace("x", "{", "}", TFastTagReplaceProc(), 0), EAssertionFailed);
}

TEST(KwStrings, CharMoveCopiesForward) {
  char buf[] = "abcdef";
  FastCharMove(buf, buf + 1, 4);  // overlapping: the first byte spreads
  EXPECT_STREQ(buf, "aaaaaf");
}
