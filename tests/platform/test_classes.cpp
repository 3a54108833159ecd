// String lists, pointer and object lists, streams.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

#include "PlatformFiles.h"
#include "TestDb.h"
#include "TestFiles.h"
#include "platform/rtl/Classes.h"

namespace {

using platformtest::Lines;
using tavtest::ReadAll;
using tavtest::WriteAll;

void Fill(TStrings& list, const std::vector<std::string>& lines) {
  for (const auto& line : lines) list.Add(line);
}

// ---- TStringList -----------------------------------------------------------

TEST(StringList, SortedFindAndIndexOf) {
  TStringList list;
  list.SetSorted(true);
  Fill(list, {"pomme", "Banane", "cerise", "abricot", "date"});
  EXPECT_EQ(Lines(list), (std::vector<std::string>{"abricot", "Banane", "cerise", "date", "pomme"}));
  struct Case {
    const char* s;
    bool found;
    int index;
  } cases[] = {
      {"abricot", true, 0}, {"BANANE", true, 1}, {"pomme", true, 4},  {"aaa", false, 0},
      {"coing", false, 3},  {"zeste", false, 5}, {"banane ", false, 2},
  };
  for (const auto& c : cases) {
    int index = -1;
    EXPECT_EQ(list.Find(c.s, index), c.found) << c.s;
    EXPECT_EQ(index, c.index) << c.s;
    EXPECT_EQ(list.IndexOf(c.s), c.found ? c.index : -1) << c.s;
  }
  // Case-sensitive: sorted again by code point, and lookups match exactly.
  list.SetCaseSensitive(true);
  EXPECT_EQ(Lines(list), (std::vector<std::string>{"Banane", "abricot", "cerise", "date", "pomme"}));
  EXPECT_EQ(list.IndexOf("BANANE"), -1);
  EXPECT_EQ(list.IndexOf("Banane"), 0);
}

TEST(StringList, DuplicatesOfSortedLists) {
  struct Case {
    TDuplicates dup;
    std::vector<std::string> result;
    bool raises;
  } cases[] = {
      {dupIgnore, {"a", "b"}, false},
      {dupAccept, {"a", "b", "B", "b"}, false},
      {dupError, {"a", "b"}, true},
  };
  for (const auto& c : cases) {
    TStringList list;
    list.SetSorted(true);
    list.SetDuplicates(c.dup);
    Fill(list, {"b", "a"});
    bool raised = false;
    try {
      list.Add("B");
      list.Add("b");
    } catch (const EStringListError& e) {
      raised = true;
      EXPECT_EQ(e.Message(), "String list does not allow duplicates");
    }
    EXPECT_EQ(raised, c.raises) << c.dup;
    EXPECT_EQ(Lines(list), c.result) << c.dup;
  }
  // dupIgnore answers the index of the line already there.
  TStringList list;
  list.SetSorted(true);
  Fill(list, {"x", "y"});
  EXPECT_EQ(list.Add("Y"), 1);
  EXPECT_EQ(list.Count(), 2);
  // dupAccept: Find lands on the first of equal lines.
  list.SetDuplicates(dupAccept);
  Fill(list, {"y", "y"});
  int index = -1;
  EXPECT_TRUE(list.Find("Y", index));
  EXPECT_EQ(index, 1);
  // Unsorted lists take every line whatever Duplicates says.
  TStringList plain;
  plain.SetDuplicates(dupError);
  Fill(plain, {"a", "a"});
  EXPECT_EQ(plain.Count(), 2);
}

TEST(StringList, ErrorsOfIndexesAndSortedLists) {
  TStringList list;
  Fill(list, {"a", "b"});
  auto message = [](auto&& f) {
    try {
      f();
    } catch (const EStringListError& e) {
      return e.Message();
    }
    return std::string("no error");
  };
  EXPECT_EQ(message([&] { list.Get(2); }), "List index out of bounds (2)");
  EXPECT_EQ(message([&] { list.Delete(-1); }), "List index out of bounds (-1)");
  EXPECT_EQ(message([&] { list.Insert(3, "x"); }), "List index out of bounds (3)");
  list.Insert(2, "c");  // at the end is allowed
  list.SetSorted(true);
  EXPECT_EQ(message([&] { list.Insert(0, "x"); }), "Operation not allowed on sorted list");
  EXPECT_EQ(message([&] { list.Put(0, "x"); }), "Operation not allowed on sorted list");
  EXPECT_EQ(Lines(list), (std::vector<std::string>{"a", "b", "c"}));
}

TEST(StringList, SortingKeepsObjectsWithTheirLines) {
  TObject one, two, three;
  TStringList list;
  list.AddObject("c", &three);
  list.AddObject("a", &one);
  list.AddObject("B", &two);
  list.Sort();
  EXPECT_EQ(Lines(list), (std::vector<std::string>{"a", "B", "c"}));
  EXPECT_EQ(list.Objects(0), &one);
  EXPECT_EQ(list.Objects(1), &two);
  EXPECT_EQ(list.Objects(2), &three);
  EXPECT_EQ(list.IndexOfObject(&three), 2);
  list.Exchange(0, 2);
  EXPECT_EQ(list[0], "c");
  EXPECT_EQ(list.Objects(0), &three);
  list.Move(0, 2);
  EXPECT_EQ(Lines(list), (std::vector<std::string>{"B", "a", "c"}));
  EXPECT_EQ(list.Objects(2), &three);
  // Accented capitals sort with their small letters.
  TStringList accents;
  accents.SetSorted(true);
  Fill(accents, {"Étage", "eau", "fer"});
  EXPECT_EQ(Lines(accents), (std::vector<std::string>{"eau", "Étage", "fer"}));
  EXPECT_EQ(accents.IndexOf("ÉTAGE"), 1);
}

TEST(StringList, NamesAndValues) {
  TStringList list;
  Fill(list, {"Site=Lyon", "user=bob", "SITE=Paris", "no separator", "Empty=", "Expr=a=b"});
  struct Case {
    const char* name;
    const char* value;
    int index;
  } cases[] = {
      {"site", "Lyon", 0},  // first match, any case
      {"USER", "bob", 1}, {"Empty", "", 4}, {"Expr", "a=b", 5}, {"no separator", "", -1}, {"missing", "", -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(list.Values(c.name), c.value) << c.name;
    EXPECT_EQ(list.IndexOfName(c.name), c.index) << c.name;
  }
  EXPECT_EQ(list.Names(0), "Site");
  EXPECT_EQ(list.Names(3), "");
  EXPECT_EQ(list.ValueFromIndex(3), "");
  EXPECT_EQ(list.ValueFromIndex(5), "a=b");

  list.SetValue("SITE", "Nice");   // rewrites the first line in place
  list.SetValue("User", "");       // deletes
  list.SetValue("Lang", "fr");     // appends
  list.SetValueFromIndex(3, "");   // deletes "Empty="
  list.SetValueFromIndex(0, "Metz");
  EXPECT_EQ(Lines(list),
            (std::vector<std::string>{"SITE=Metz", "SITE=Paris", "no separator", "Expr=a=b", "Lang=fr"}));

  list.SetNameValueSeparator(':');
  list.Add("k:v");
  EXPECT_EQ(list.Values("K"), "v");

  // A sorted list moves a rewritten line to its place instead of refusing.
  TStringList sorted;
  sorted.SetSorted(true);
  Fill(sorted, {"a=1", "m=2"});
  sorted.SetValue("A", "9");
  sorted.SetValue("z", "3");
  EXPECT_EQ(Lines(sorted), (std::vector<std::string>{"A=9", "m=2", "z=3"}));
  // ... and a rewrite or move it refuses loses no line.
  sorted.SetDuplicates(dupError);
  sorted.Add("m=3");
  EXPECT_THROW(sorted.SetValue("m", "3"), EStringListError);
  EXPECT_THROW(sorted.Move(0, 2), EStringListError);
  EXPECT_EQ(Lines(sorted), (std::vector<std::string>{"A=9", "m=2", "m=3", "z=3"}));
}

TEST(StringList, CommaTextWritesQuotesWhereNeeded) {
  struct Case {
    std::vector<std::string> lines;
    const char* text;
  } cases[] = {
      {{"a", "b"}, "a,b"},
      {{"a b", "c"}, "\"a b\",c"},
      {{"x,y"}, "\"x,y\""},
      {{"say \"hi\""}, "\"say \"\"hi\"\"\""},
      {{""}, "\"\""},
      {{"a", "", "b"}, "a,,b"},
      {{"tab\there"}, "\"tab\there\""},
      {{"été"}, "été"},
      {{}, ""},
  };
  for (const auto& c : cases) {
    TStringList list;
    Fill(list, c.lines);
    EXPECT_EQ(list.CommaText(), c.text) << c.text;
    TStringList back;
    back.SetCommaText(list.CommaText());
    EXPECT_EQ(Lines(back), c.lines) << c.text;
  }
}

TEST(StringList, CommaTextReading) {
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  } cases[] = {
      {"a,b,c", {"a", "b", "c"}},
      {" a , b ", {"a", "b"}},
      {"a b", {"a", "b"}},  // blanks separate too
      {"a,", {"a", ""}},
      {",a", {"", "a"}},
      {"a,,b", {"a", "", "b"}},
      {"\"a, b\",c", {"a, b", "c"}},
      {"\"x\"\"y\"", {"x\"y"}},
      {"\"ab\"cd", {"ab", "cd"}},
      {"\"open", {"open"}},
      {"\"\"", {""}},
      {"", {}},
      {std::string("a\0b", 3), {"a", "b"}},
      {std::string("\"a\0\"", 4), {std::string("a\0", 2)}},
  };
  for (const auto& c : cases) {
    TStringList list;
    list.Add("old");
    list.SetCommaText(c.text);
    EXPECT_EQ(Lines(list), c.lines) << c.text;
  }
}

TEST(StringList, DelimitedTextWithOwnDelimiterQuoteAndStrictness) {
  struct Case {
    char delimiter, quote;
    bool strict;
    const char* text;
    std::vector<std::string> lines;
    const char* written;
  } cases[] = {
      {';', '"', false, "a b;c", {"a", "b", "c"}, "a;b;c"},
      {';', '"', true, "a b; c ;", {"a b", " c ", ""}, "a b; c ;"},
      {';', '\'', true, "'x;y';'it''s'", {"x;y", "it's"}, "'x;y';'it''s'"},
      {'|', '"', true, "1|\"2|3\"|", {"1", "2|3", ""}, "1|\"2|3\"|"},
  };
  for (const auto& c : cases) {
    TStringList list;
    list.SetDelimiter(c.delimiter);
    list.SetQuoteChar(c.quote);
    list.SetStrictDelimiter(c.strict);
    list.SetDelimitedText(c.text);
    EXPECT_EQ(Lines(list), c.lines) << c.text;
    EXPECT_EQ(list.DelimitedText(), c.written) << c.text;
  }
  // CommaText keeps its own rules whatever the settings.
  TStringList list;
  list.SetDelimiter(';');
  list.SetQuoteChar('\'');
  list.SetStrictDelimiter(true);
  Fill(list, {"a b", "c;d", ""});
  EXPECT_EQ(list.CommaText(), "\"a b\",c;d,");
}

TEST(StringList, TextSplitsAtEveryLineBreakAndWritesCrLf) {
  struct Case {
    const char* text;
    std::vector<std::string> lines;
  } cases[] = {
      {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
      {"a\r\n", {"a"}},
      {"a\r\n\r\n", {"a", ""}},
      {"\n", {""}},
      {"\n\r", {"", ""}},
      {"", {}},
  };
  for (const auto& c : cases) {
    TStringList list;
    list.SetText(c.text);
    EXPECT_EQ(Lines(list), c.lines) << c.text;
  }
  TStringList list;
  Fill(list, {"x", "", "é"});
  EXPECT_EQ(list.Text(), "x\r\n\r\né\r\n");
}

TEST(StringList, FilesInUtf8OrWindows1252) {
  tavtest::TempDir dir;
  TStringList list;
  Fill(list, {"Qté=3", "", "fin"});
  list.SaveToFile(dir.File("out.txt"));
  EXPECT_EQ(ReadAll(dir.File("out.txt")), "Qt\xC3\xA9=3\r\n\r\nfin\r\n");

  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"Qt\xC3\xA9=3\r\n\r\nfin\r\n", {"Qté=3", "", "fin"}},
      {"\xEF\xBB\xBF" "caf\xC3\xA9\n", {"café"}},
      {"caf\xE9\r\n\x80 5\r\n", {"café", "€ 5"}},
      {"", {}},
  };
  for (const auto& c : cases) {
    WriteAll(dir.File("in.txt"), c.bytes);
    TStringList in;
    in.Add("old");
    in.LoadFromFile(dir.File("in.txt"));
    EXPECT_EQ(Lines(in), c.lines) << c.bytes;
  }
  TStringList missing;
  try {
    missing.LoadFromFile(dir.File("none.txt"));
    ADD_FAILURE() << "no error";
  } catch (const EFOpenError& e) {
    EXPECT_NE(e.Message().find("none.txt"), std::string::npos) << e.Message();
  }
  EXPECT_THROW(list.SaveToFile(dir.File("no/such/folder.txt")), EFCreateError);
}

TEST(StringList, ChangeEventsAroundChangesAndUpdateBrackets) {
  TStringList list;
  std::string log;
  list.OnChanging = [&](TObject* sender) {
    EXPECT_EQ(sender, &list);
    log += "<" + std::to_string(list.Count());
  };
  list.OnChange = [&](TObject*) { log += ">" + std::to_string(list.Count()); };
  list.Add("a");
  list.Insert(0, "b");
  list.Delete(1);
  EXPECT_EQ(log, "<0>1<1>2<2>1");
  log.clear();
  list.BeginUpdate();
  list.BeginUpdate();
  list.Add("c");
  list.SetCommaText("x,y,z");
  list.EndUpdate();
  EXPECT_EQ(log, "<1");
  list.EndUpdate();
  EXPECT_EQ(log, "<1>3");
  log.clear();
  list.Clear();
  list.Clear();  // nothing to clear: no events
  EXPECT_EQ(log, "<3>0");
}

TEST(StringList, AssignAndAddStrings) {
  TStringList source;
  source.SetDelimiter(';');
  TObject object;
  source.AddObject("k=v", &object);
  source.Add("z");
  TStringList target;
  target.Add("old");
  target.Assign(source);
  EXPECT_EQ(Lines(target), (std::vector<std::string>{"k=v", "z"}));
  EXPECT_EQ(target.Objects(0), &object);
  EXPECT_EQ(target.Delimiter(), ';');
  EXPECT_TRUE(target.Equals(source));
  target.AddStrings(source);
  EXPECT_EQ(target.Count(), 4);
  EXPECT_FALSE(target.Equals(source));
  target.AddStrings(target);
  EXPECT_EQ(target.Count(), 8);
}

// ---- TList, TObjectList ------------------------------------------------

struct Tracked : TObject {
  explicit Tracked(std::vector<int>& freed, int id) : Freed(freed), Id(id) {}
  ~Tracked() override { Freed.push_back(Id); }
  std::vector<int>& Freed;
  int Id;
};

TEST(ObjectList, OwnershipFreesWhatLeavesTheList) {
  std::vector<int> freed;
  {
    TObjectList list;
    for (int id = 1; id <= 6; ++id) list.Add(new Tracked(freed, id));
    list.Delete(0);                                    // frees 1
    EXPECT_EQ(list.Remove(list[0]), 0);                // frees 2
    std::unique_ptr<TObject> kept(list.Extract(list[0]));  // 3 handed back
    list.Put(0, new Tracked(freed, 7));                // frees 4
    EXPECT_EQ(freed, (std::vector<int>{1, 2, 4}));
    EXPECT_EQ(static_cast<Tracked*>(list.First())->Id, 7);
    EXPECT_EQ(static_cast<Tracked*>(list.Last())->Id, 6);
    list.SetCount(1);  // frees 6 and 5
    EXPECT_EQ(freed, (std::vector<int>{1, 2, 4, 6, 5}));
  }  // frees 3 (kept, declared last), then 7 with the list
  EXPECT_EQ(freed, (std::vector<int>{1, 2, 4, 6, 5, 3, 7}));

  freed.clear();
  Tracked a(freed, 1), b(freed, 2);
  {
    TObjectList borrowed(false);
    borrowed.Add(&a);
    borrowed.Add(&b);
    borrowed.Delete(0);
    borrowed.Clear();
  }
  EXPECT_TRUE(freed.empty());
}

TEST(List, PointersIndexesAndErrors) {
  int a = 1, b = 2, c = 3;
  TList list;
  list.Add(&c);
  list.Add(nullptr);
  list.Add(&a);
  list.Insert(0, &b);
  EXPECT_EQ(list.Count(), 4);
  EXPECT_EQ(list.IndexOf(&a), 3);
  EXPECT_EQ(list.IndexOf(&list), -1);
  list.Pack();
  EXPECT_EQ(list.Count(), 3);
  list.Sort([](void* x, void* y) { return *static_cast<int*>(x) - *static_cast<int*>(y); });
  EXPECT_EQ(list[0], &a);
  EXPECT_EQ(list[2], &c);
  list.Move(0, 2);
  EXPECT_EQ(list[2], &a);
  list.SetCount(5);
  EXPECT_EQ(list[4], nullptr);
  EXPECT_EQ(list.Extract(&b), &b);
  EXPECT_EQ(list.Extract(&b), nullptr);
  try {
    list.Get(4);
    ADD_FAILURE() << "no error";
  } catch (const EListError& e) {
    EXPECT_EQ(e.Message(), "List index out of bounds (4)");
  }
  EXPECT_THROW(list.Delete(-1), EListError);
  EXPECT_THROW(list.Insert(6, nullptr), EListError);
  list.Clear();
  EXPECT_THROW(list.First(), EListError);
}

// ---- streams -----------------------------------------------------------

TEST(Streams, MemoryStreamReadWriteSeek) {
  TMemoryStream s;
  s.WriteBuffer("abcdef", 6);
  EXPECT_EQ(s.Position(), 6);
  EXPECT_EQ(s.Seek(-2, soEnd), 4);
  char buf[8] = {};
  EXPECT_EQ(s.Read(buf, 8), 2);  // a short read answers what it got
  EXPECT_EQ(std::string(buf, 2), "ef");
  EXPECT_EQ(s.Read(buf, 8), 0);
  s.SetPosition(1);
  EXPECT_THROW(s.ReadBuffer(buf, 6), EReadError);
  s.SetPosition(8);  // past the end: a write fills the gap with zeros
  s.WriteBuffer("Z", 1);
  EXPECT_EQ(std::string(s.Memory(), s.Size()), std::string("abcdef\0\0Z", 9));
  s.SetSize(3);
  EXPECT_EQ(s.Position(), 3);
  EXPECT_EQ(std::string(s.Memory(), s.Size()), "abc");
  s.Seek(-10, soCurrent);
  EXPECT_EQ(s.Read(buf, 1), 0);
  EXPECT_THROW(s.WriteBuffer("x", 1), EWriteError);
}

TEST(Streams, CopyFromCounts) {
  struct Case {
    int64_t start, count;
    const char* copied;
    bool raises;
  } cases[] = {
      {3, 0, "0123456789", false},  // 0: the whole source from its start
      {3, 4, "3456", false},
      {8, 2, "89", false},
      {8, 3, "", true},
  };
  for (const auto& c : cases) {
    TStringStream source("0123456789");
    source.SetPosition(c.start);
    TStringStream target;
    if (c.raises) {
      EXPECT_THROW(target.CopyFrom(source, c.count), EReadError);
      continue;
    }
    EXPECT_EQ(target.CopyFrom(source, c.count), static_cast<int64_t>(std::strlen(c.copied)));
    EXPECT_EQ(target.DataString(), c.copied);
  }
}

TEST(Streams, FileStreamAndErrors) {
  tavtest::TempDir dir;
  const std::string path = dir.File("data.bin");
  {
    TFileStream f(path, fmCreate);
    f.WriteBuffer("hello world", 11);
    EXPECT_EQ(f.Size(), 11);
    f.SetSize(5);
    EXPECT_EQ(f.Position(), 5);
    f.WriteBuffer("!", 1);
  }
  EXPECT_EQ(ReadAll(path), "hello!");
  {
    TFileStream f(path, fmOpenReadWrite | fmShareDenyWrite);
    f.Seek(-1, soEnd);
    f.WriteBuffer("?", 1);
    f.SetPosition(0);
    TMemoryStream m;
    m.LoadFromStream(f);
    EXPECT_EQ(std::string(m.Memory(), m.Size()), "hello?");
  }
  {
    TFileStream f(path, fmOpenRead);
    char buf[4];
    EXPECT_THROW(f.WriteBuffer("x", 1), EWriteError);
    f.Seek(4, soBeginning);
    EXPECT_THROW(f.ReadBuffer(buf, 4), EReadError);
  }
  try {
    TFileStream f(dir.File("missing.bin"), fmOpenRead);
    ADD_FAILURE() << "no error";
  } catch (const EFOpenError& e) {
    EXPECT_EQ(e.Message(), "Cannot open file \"" + dir.File("missing.bin") + "\". No such file or directory");
  }
  EXPECT_THROW(TFileStream(dir.File("no/dir.bin"), fmCreate), EFCreateError);
  EXPECT_THROW(TFileStream(dir.Path(), fmOpenRead), EFOpenError);

  TMemoryStream m;
  m.WriteBuffer("abc", 3);
  m.SaveToFile(dir.File("m.bin"));
  TMemoryStream back;
  back.LoadFromFile(dir.File("m.bin"));
  EXPECT_EQ(std::string(back.Memory(), back.Size()), "abc");
  EXPECT_EQ(back.Position(), 0);
}

TEST(Streams, StringStreamAndStringsOverStreams) {
  TStringStream s("abcdef");
  EXPECT_EQ(s.ReadString(2), "ab");
  s.WriteString("XY");  // overwrites in place
  EXPECT_EQ(s.DataString(), "abXYef");
  EXPECT_EQ(s.ReadString(10), "ef");
  EXPECT_EQ(s.ReadString(1), "");

  TStringList list;
  Fill(list, {"un", "deux"});
  TStringStream out;
  out.WriteString("#");
  list.SaveToStream(out);
  EXPECT_EQ(out.DataString(), "#un\r\ndeux\r\n");
  out.SetPosition(1);  // reading starts at the position
  TStringList in;
  in.LoadFromStream(out);
  EXPECT_EQ(Lines(in), Lines(list));
}

}  // namespace
