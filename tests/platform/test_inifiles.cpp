// Ini files: lookups without regard to case, first match, typed values,
// rewrites that keep the other lines.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <thread>

#include "PlatformFiles.h"
#include "TestDb.h"
#include "TestFiles.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/SysUtils.h"

namespace {

using platformtest::Lines;
using tavtest::ReadAll;
using tavtest::WriteAll;

const std::string kSample =
    "; settings of the program\r\n"
    "[General]\r\n"
    "Name = Atelier Nord\r\n"
    "Count=12\r\n"
    "name=second\r\n"
    "\r\n"
    "[Paths]\r\n"
    "; where the data lives\r\n"
    "Data=/srv/data\r\n"
    "Quoted=\" padded \"\r\n"
    "\r\n"
    "[general]\r\n"
    "Count=99\r\n";

enum Kind { kIniFile, kMemIniFile };

std::unique_ptr<TCustomIniFile> Open(Kind kind, const std::string& path) {
  if (kind == kIniFile) return std::make_unique<TIniFile>(path);
  return std::make_unique<TMemIniFile>(path);
}

class IniFiles : public ::testing::TestWithParam<Kind> {
protected:
  void SetUp() override {
    Path = Dir.File("app.ini");
    WriteAll(Path, kSample);
    Ini = Open(GetParam(), Path);
  }
  tavtest::TempDir Dir;
  std::string Path;
  std::unique_ptr<TCustomIniFile> Ini;
};

INSTANTIATE_TEST_SUITE_P(Both, IniFiles, ::testing::Values(kIniFile, kMemIniFile),
                         [](const auto& info) { return info.param == kIniFile ? "TIniFile" : "TMemIniFile"; });

TEST_P(IniFiles, ReadsWithoutRegardToCaseFirstMatchWins) {
  struct Case {
    const char *section, *ident, *value;
  } cases[] = {
      {"General", "NAME", "Atelier Nord"},  // blanks around dropped, first of two lines
      {"GENERAL", "count", "12"},           // the first [General] wins over [general]
      {"paths", "Data", "/srv/data"},
      {"Paths", "where the data lives", "default"},
      {"Paths", "Missing", "default"},
      {"Nowhere", "Name", "default"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Ini->ReadString(c.section, c.ident, "default"), c.value) << c.section << "/" << c.ident;
  // Only the profile-style file drops the quotes around a value.
  EXPECT_EQ(Ini->ReadString("Paths", "Quoted", ""), GetParam() == kIniFile ? " padded " : "\" padded \"");
  EXPECT_TRUE(Ini->SectionExists("PATHS"));
  EXPECT_FALSE(Ini->SectionExists("Data"));
  EXPECT_TRUE(Ini->ValueExists("general", "COUNT"));
  EXPECT_FALSE(Ini->ValueExists("general", "Data"));
}

TEST_P(IniFiles, ListsSectionsKeysAndValues) {
  TStringList list;
  list.Add("old");
  Ini->ReadSections(list);
  EXPECT_EQ(Lines(list), (std::vector<std::string>{"General", "Paths"}));
  Ini->ReadSection("general", list);
  EXPECT_EQ(Lines(list), (std::vector<std::string>{"Name", "Count"}));
  Ini->ReadSectionValues("GENERAL", list);
  EXPECT_EQ(Lines(list), (std::vector<std::string>{"Name=Atelier Nord", "Count=12"}));
  EXPECT_EQ(list.Values("name"), "Atelier Nord");
  Ini->ReadSection("Nowhere", list);
  EXPECT_EQ(list.Count(), 0);
}

TEST_P(IniFiles, WritesKeepTheOtherLinesCommentsAndOrder) {
  Ini->WriteString("general", "count", "13");  // rewrites the first match in place
  Ini->WriteString("Paths", "New", "v");       // after the section's last line
  Ini->WriteString("Extra", "k", "1");         // new section at the end
  if (GetParam() == kMemIniFile) {
    EXPECT_EQ(ReadAll(Path), kSample);  // nothing written before UpdateFile
    EXPECT_EQ(Ini->ReadString("Extra", "K", ""), "1");
  }
  Ini->UpdateFile();
  EXPECT_EQ(ReadAll(Path),
            "; settings of the program\r\n"
            "[General]\r\n"
            "Name = Atelier Nord\r\n"
            "count=13\r\n"
            "name=second\r\n"
            "\r\n"
            "[Paths]\r\n"
            "; where the data lives\r\n"
            "Data=/srv/data\r\n"
            "Quoted=\" padded \"\r\n"
            "New=v\r\n"
            "\r\n"
            "[general]\r\n"
            "Count=99\r\n"
            "\r\n"
            "[Extra]\r\n"
            "k=1\r\n");
}

TEST_P(IniFiles, EraseSectionAndDeleteKey) {
  Ini->EraseSection("PATHS");
  Ini->DeleteKey("General", "NAME");  // both lines of the key
  Ini->DeleteKey("General", "absent");
  Ini->UpdateFile();
  EXPECT_EQ(ReadAll(Path),
            "; settings of the program\r\n"
            "[General]\r\n"
            "Count=12\r\n"
            "\r\n"
            "[general]\r\n"
            "Count=99\r\n");
  EXPECT_EQ(Ini->ReadString("Paths", "Data", "gone"), "gone");
  // Every section of the name goes, so none shows up again.
  Ini->EraseSection("General");
  Ini->UpdateFile();
  EXPECT_EQ(ReadAll(Path), "; settings of the program\r\n");
  EXPECT_FALSE(Ini->SectionExists("general"));
}

TEST_P(IniFiles, TypedReads) {
  WriteAll(Path,
             "[T]\r\ni1=42\r\ni2=0x1F\r\ni3=$10\r\ni4=abc\r\ni5= -7 \r\ni6=12abc\r\n"
             "f1=1.5\r\nf2=-2.5e3\r\nf3=1,5\r\n"
             "b1=1\r\nb2=0\r\nb3=-1\r\nb4=True\r\n"
             "d1=16/12/2026\r\nd2=31/02/2026\r\nt1=16/12/2026 14:30:00\r\n");
  Ini = Open(GetParam(), Path);
  struct IntCase {
    const char* ident;
    int value;
  } ints[] = {{"i1", 42}, {"i2", 31}, {"i3", 16}, {"i4", -1}, {"i5", -7}, {"i6", -1}, {"none", -1}};
  for (const auto& c : ints) EXPECT_EQ(Ini->ReadInteger("t", c.ident, -1), c.value) << c.ident;
  struct FloatCase {
    const char* ident;
    double value;
  } floats[] = {{"f1", 1.5}, {"f2", -2500}, {"f3", -1}, {"i1", 42}, {"none", -1}};
  for (const auto& c : floats) EXPECT_DOUBLE_EQ(Ini->ReadFloat("T", c.ident, -1), c.value) << c.ident;
  struct BoolCase {
    const char* ident;
    bool def, value;
  } bools[] = {{"b1", false, true}, {"b2", true, false}, {"b3", false, true},
               {"b4", false, false}, {"b4", true, true}, {"none", true, true}};
  for (const auto& c : bools) EXPECT_EQ(Ini->ReadBool("T", c.ident, c.def), c.value) << c.ident;
  EXPECT_DOUBLE_EQ(Ini->ReadDate("T", "d1", 0), EncodeDate(2026, 12, 16));
  EXPECT_DOUBLE_EQ(Ini->ReadDate("T", "d2", -1), -1);
  EXPECT_DOUBLE_EQ(Ini->ReadDateTime("T", "t1", 0), EncodeDate(2026, 12, 16) + 14.5 / 24);
  EXPECT_DOUBLE_EQ(Ini->ReadDate("T", "i4", 7), 7);
}

TEST_P(IniFiles, TypedWritesReadBack) {
  const TDateTime day = EncodeDate(2026, 12, 16);
  Ini->WriteInteger("W", "int", -5);
  Ini->WriteBool("W", "yes", true);
  Ini->WriteBool("W", "no", false);
  Ini->WriteFloat("W", "f", 0.1);
  Ini->WriteFloat("W", "big", 1234567.25);
  Ini->WriteDate("W", "d", day);
  Ini->WriteDateTime("W", "dt", day + 14.5 / 24);
  Ini->WriteDateTime("W", "midnight", day);
  TStringList values;
  Ini->ReadSectionValues("W", values);
  EXPECT_EQ(Lines(values), (std::vector<std::string>{"int=-5", "yes=1", "no=0", "f=0.1", "big=1234567.25",
                                                     "d=16/12/2026", "dt=16/12/2026 14:30:00",
                                                     "midnight=16/12/2026"}));
  EXPECT_EQ(Ini->ReadInteger("W", "int", 0), -5);
  EXPECT_TRUE(Ini->ReadBool("W", "yes", false));
  EXPECT_FALSE(Ini->ReadBool("W", "no", true));
  EXPECT_DOUBLE_EQ(Ini->ReadFloat("W", "f", 0), 0.1);
  EXPECT_DOUBLE_EQ(Ini->ReadDate("W", "d", 0), day);
  EXPECT_NEAR(Ini->ReadDateTime("W", "dt", 0), day + 14.5 / 24, 1e-9);
}

TEST_P(IniFiles, EntriesThatWouldBreakTheFileAreRefused) {
  struct Case {
    const char *section, *ident, *value;
  } cases[] = {
      {"S", "k", "a\r\n[Admin]\r\npwd=x"},
      {"S", "k", "line\nbreak"},
      {"S", "a=b", "v"},
      {"S", "", "v"},
      {"x]y", "k", "v"},
      {"S\n", "k", "v"},
  };
  for (const auto& c : cases)
    EXPECT_THROW(Ini->WriteString(c.section, c.ident, c.value), EIniFileException) << c.ident << c.value;
  Ini->UpdateFile();
  EXPECT_EQ(ReadAll(Path), kSample);
}

TEST(IniFile, SeesOtherWritersAtOnceWhereTheMemoryFileKeepsItsCopy) {
  tavtest::TempDir dir;
  const std::string path = dir.File("shared.ini");
  WriteAll(path, "[S]\r\nk=1\r\n");
  TIniFile ini(path);
  TMemIniFile mem(path);
  WriteAll(path, "[S]\r\nk=2\r\n");
  EXPECT_EQ(ini.ReadString("S", "k", ""), "2");
  EXPECT_EQ(mem.ReadString("S", "k", ""), "1");
  // The memory file writes its own copy back whole.
  mem.WriteString("S", "j", "3");
  mem.UpdateFile();
  EXPECT_EQ(ReadAll(path), "[S]\r\nk=1\r\nj=3\r\n");
}

TEST(IniFile, ConcurrentWritersLoseNothingAndReadersSeeWholeFiles) {
  tavtest::TempDir dir;
  const std::string path = dir.File("busy.ini");
  WriteAll(path, "[Fixed]\r\nkey=present\r\n");
  const int writes = 150;
  auto writer = [&](const std::string& section) {
    TIniFile ini(path);
    for (int i = 0; i < writes; ++i) ini.WriteInteger(section, "k" + std::to_string(i), i);
  };
  int torn = 0;
  std::thread a(writer, "A"), b(writer, "B");
  std::thread reader([&] {
    TIniFile ini(path);
    for (int i = 0; i < 2 * writes; ++i) torn += ini.ReadString("Fixed", "key", "") != "present";
  });
  a.join();
  b.join();
  reader.join();
  EXPECT_EQ(torn, 0);
  TIniFile ini(path);
  TStringList keys;
  for (const char* section : {"A", "B"}) {
    ini.ReadSection(section, keys);
    EXPECT_EQ(keys.Count(), writes) << section;
  }
}

TEST(IniFile, MissingUnreadableAndWindows1252Files) {
  tavtest::TempDir dir;
  TIniFile missing(dir.File("new.ini"));
  EXPECT_EQ(missing.ReadString("S", "k", "def"), "def");
  missing.DeleteKey("S", "k");  // nothing to change: no file appears
  missing.EraseSection("S");
  EXPECT_FALSE(std::ifstream(dir.File("new.ini")).good());
  missing.WriteString("S", "k", "v");
  EXPECT_EQ(ReadAll(dir.File("new.ini")), "[S]\r\nk=v\r\n");

  TMemIniFile mem(dir.File("mem.ini"));
  mem.WriteString("S", "k", "v");
  mem.UpdateFile();
  EXPECT_EQ(ReadAll(dir.File("mem.ini")), "[S]\r\nk=v\r\n");

  TIniFile nowhere(dir.File("no/folder/x.ini"));
  EXPECT_THROW(nowhere.WriteString("S", "k", "v"), EIniFileException);
  TMemIniFile memNowhere(dir.File("no/folder/x.ini"));
  memNowhere.WriteString("S", "k", "v");
  EXPECT_THROW(memNowhere.UpdateFile(), EFCreateError);

  // A folder in place of the file: reads give defaults, writes refuse.
  TIniFile folder(dir.Path());
  EXPECT_EQ(folder.ReadString("S", "k", "def"), "def");
  EXPECT_THROW(folder.WriteString("S", "k", "v"), EIniFileException);
  EXPECT_THROW(TMemIniFile{dir.Path()}, EFOpenError);

  WriteAll(dir.File("old.ini"), "[Site]\r\nville=Orl\xE9" "ans\r\n");
  TIniFile old(dir.File("old.ini"));
  EXPECT_EQ(old.ReadString("site", "VILLE", ""), "Orléans");
  old.WriteString("Site", "pays", "France");
  EXPECT_EQ(ReadAll(dir.File("old.ini")), "[Site]\r\nville=Orl\xC3\xA9" "ans\r\npays=France\r\n");
}

}  // namespace

namespace {

// One stray byte must not turn the file's valid UTF-8 into mojibake, and
// what is written back is valid UTF-8 whatever it was given.
TEST_P(IniFiles, AStrayByteLeavesTheValidUtf8LinesAsTheyAre) {
  WriteAll(Path, "[Site]\r\nville=Orl\xC3\xA9" "ans\r\nrue=All\xE9" "e\r\npays=C\xC3\xB4te d'Ivoire\r\n");
  Ini = Open(GetParam(), Path);
  EXPECT_EQ(Ini->ReadString("Site", "ville", ""), "Orléans");
  EXPECT_EQ(Ini->ReadString("Site", "rue", ""), "Allée");
  EXPECT_EQ(Ini->ReadString("Site", "pays", ""), "Côte d'Ivoire");
  Ini->WriteString("Site", "bad", "x\xFFy");
  Ini->UpdateFile();
  const std::string bytes = ReadAll(Path);
  EXPECT_TRUE(IsValidUtf8(bytes)) << bytes;
  EXPECT_EQ(bytes, "[Site]\r\nville=Orl\xC3\xA9" "ans\r\nrue=All\xC3\xA9" "e\r\npays=C\xC3\xB4te d'Ivoire\r\nbad=x\xC3\xBFy\r\n");
  EXPECT_EQ(Open(GetParam(), Path)->ReadString("Site", "ville", ""), "Orléans");
}

TEST(TextFiles, Utf8RepairKeepsValidSequencesAndReadsOtherBytesAsWindows1252) {
  struct Case {
    const char *in, *out;
  } cases[] = {
      {"plain", "plain"},
      {"Orl\xC3\xA9" "ans", "Orléans"},
      {"Orl\xE9" "ans", "Orléans"},
      {"\xC3\xA9t\xE9", "été"},          // mixed on one line
      {"\x80 \x9C", "€ œ"},              // the 0x80..0x9F block
      {"\xC3", "Ã"},                     // a sequence cut short
      {"\xED\xA0\x80", "í\xC2\xA0€"},    // a surrogate is not valid UTF-8
  };
  for (const auto& c : cases) EXPECT_EQ(Utf8Repair(c.in), c.out) << c.in;

  TStringList list;
  list.Add("ok é");
  list.Add("bad \xE9");
  TStringStream out;
  list.SaveToStream(out);
  EXPECT_EQ(out.DataString(), "ok \xC3\xA9\r\nbad \xC3\xA9\r\n");
}

}  // namespace
