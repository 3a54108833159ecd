#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <sstream>

#include "TavVcl/foundation/KwForms.h"
#include "TavVcl/foundation/KwNumbers.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSystem.h"
#include "TavVcl/foundation/KwTranslate.h"
#include "TestDb.h"
#include "TestFiles.h"
#include "platform/gui/Components.h"
#include "platform/os/Files.h"
#include "platform/rtl/Classes.h"

namespace {

using tavtest::ReadAll;

TEST(Td, KeyedTextsHookAndOneShotSwitch) {
  struct Case {
    std::string text, expected;
  } cases[] = {{"@CLI:Client", "Client"}, {"@Client", "Client"}, {"   ", "   "}, {"", ""},
               {"Client", "Client"},      {"@A:b:c", "b:c"}};
  for (const Case& c : cases) EXPECT_EQ(Td(c.text), c.expected) << c.text;
  EXPECT_EQ(Td("Client", "CLI"), "Client");
  EXPECT_EQ(Td("", "CLI"), "");
  DO_NOT_LOCALIZE = true;
  EXPECT_EQ(Td("@CLI:Client"), "@CLI:Client");
  EXPECT_FALSE(DO_NOT_LOCALIZE);
  EXPECT_EQ(Td("@CLI:Client"), "Client");
  TdHook = [](const std::string& s) { return "<" + s + ">"; };
  EXPECT_EQ(Td("Client", "CLI"), "<@CLI:Client>");
  EXPECT_EQ(Td(" "), " ");
  TdHook = nullptr;
}

TEST(LogTxt, ReportVariables) {
  LogTxt("RPF", "N", "var=TITRE,Ventes");
  LogTxt(" rpfx ", "A", "var=VIDE,");
  LogTxt("RPF", "A", "VAR=SANSVIRGULE");
  LogTxt("RPF", "A", "");
  LogTxt("RPF", "A", "[X]=1");
  ASSERT_EQ(RpfParams->Count(), 3);
  EXPECT_EQ((*RpfParams)[0], "[TITRE]=Ventes");
  EXPECT_EQ((*RpfParams)[1], "[]=SANSVIRGULE");
  EXPECT_EQ((*RpfParams)[2], "[X]=1");
  LogTxt("RPF", "n", "var=A,1");
  ASSERT_EQ(RpfParams->Count(), 1);
  RpfParams->Clear();
}

TEST(LogTxt, FilesStayInTheTemporaryFolder) {
  const std::string temp = GetWindowsTemp(true);
  const std::string name = "tavtest_log_" + std::to_string(::getpid());
  struct Case {
    std::string given, file;
  } cases[] = {
      {"sub\\" + name, name + ".tmp"},
      {"C:\\trace\\" + name + ".log", name + ".log"},
      {"/etc/" + name + ".log", name + ".log"},
      {"../../" + name + ".x", name + ".x"},
      {temp + name + ".in", name + ".in"},
  };
  for (const Case& c : cases) {
    LogTxt(c.given, "N", "premier");
    LogTxt(c.given, "A", "second");
    EXPECT_EQ(ReadAll(temp + c.file), "premier\r\nsecond\r\n") << c.given;
    LogTxt(c.given, "n", "neuf");
    EXPECT_EQ(ReadAll(temp + c.file), "neuf\r\n") << c.given;
    DeleteFile(temp + c.file);
  }
  EXPECT_FALSE(FileExists("/etc/" + name + ".log"));
  // A link planted in the temporary folder is not followed.
  tavtest::TempDir dir;
  const std::string link = temp + name + ".lnk";
  ASSERT_EQ(::symlink(dir.File("target").c_str(), link.c_str()), 0);
  LogTxt(link, "A", "detourné");
  EXPECT_FALSE(FileExists(dir.File("target")));
  ::unlink(link.c_str());
  EXPECT_NO_THROW(LogTxt(temp + "no/such/dir/x.txt", "A", "ignored"));
  EXPECT_NO_THROW(TraceTxt_("trace"));
}

TEST(Rounding, TableOfCases) {
  struct Case {
    double (*fn)(double, int);
    double value;
    int decimals;
    double expected;
  } cases[] = {
      {RoundNum, 2.5, 0, 3},       {RoundNum, -2.5, 0, -3},     {RoundNum, 1234, -2, 1200},
      {RoundNum, 1250, -2, 1300},  {RoundNum, 1.2345, 9, 1.2345}, {RoundNum, 1.235, 2, 1.24},
      {NRound, 2.5, 0, 3},         {NRound, -2.5, 0, -2},       {NRound, -2.6, 0, -2},
      {LRound, -1.239, 2, -1.23},  {LRound, 1.239, 2, 1.23},    {HRound, 1.231, 2, 1.24},
      {HRound, 1.23, 2, 1.23},     {HRound, -1.239, 2, -1.23},  {HRound, 5, 0, 5},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(c.fn(c.value, c.decimals), c.expected) << c.value << " " << c.decimals;
  EXPECT_EQ(Power2(0), 1);
  EXPECT_EQ(Power2(10), 1024);
  EXPECT_EQ(Power2(63), INT64_MIN);
  EXPECT_THROW(Power2(64), EArgumentOutOfRangeException);
  EXPECT_THROW(Power2(-1), EArgumentOutOfRangeException);
}

TEST(IsEmpty, KindsOfValues) {
  struct Case {
    Variant v;
    bool empty;
  } cases[] = {{Variant(), true},      {Null(), true},          {Variant(false), true}, {Variant(true), false},
               {Variant(0), true},     {Variant(7), false},     {Variant(0.0), true},   {Variant(0.5), false},
               {Variant(""), true},    {Variant("0"), false},   {Variant::FromDate(0), true},
               {Variant::FromCurrency(0), true}, {Variant(int64_t{-1}), false}};
  for (const Case& c : cases) EXPECT_EQ(IsEmpty(c.v), c.empty) << VarToStr(c.v) << " type " << c.v.VarType();
}

TEST(Choice, IifAndNewNames) {
  EXPECT_EQ(iif(true, "a", "b"), "a");
  EXPECT_EQ(iif(false, std::string("a"), std::string("b")), "b");
  EXPECT_EQ(iif(false, 1, 2), 2);
  EXPECT_EQ(iif(true, 1.5, 2.5), 1.5);

  TComponent form(nullptr);
  auto* b1 = new TComponent(&form);
  b1->SetName("Button1");
  auto* b2 = new TComponent(&form);
  b2->SetName("Button2");
  auto* added = new TComponent(&form);
  GetNewName(added, &form, "Button");
  EXPECT_EQ(added->Name(), "Button3");
  auto* other = new TComponent(&form);
  EXPECT_THROW(GetNewName(other, &form, "1bad"), EComponentError);
}

TEST(LibraryHandOver, HandlesAndSnapshots) {
  PAR_S.PutItem("HO_A", "1");
  const int h1 = DLLinitialize("HO_A=2; HO_B = x ;sans egal");
  EXPECT_EQ(h1, 1);
  EXPECT_EQ(PAR_S["HO_A"], "2");
  EXPECT_EQ(PAR_S["HO_B"], " x ");
  const int h2 = DLLinitialize("HO_A=3");
  EXPECT_EQ(h2, 2);
  DLLfinalize(1);
  EXPECT_EQ(PAR_S["HO_A"], "1");
  EXPECT_EQ(PAR_S["HO_B"], "");
  EXPECT_EQ(DLLinitialize(""), 1);
  EXPECT_THROW(DLLfinalize(7), EArgumentException);
  DLLfinalize(1);
  DLLfinalize(2);
  EXPECT_THROW(DLLfinalize(2), EArgumentException);
  PAR_S.PutItem("HO_A", "");
}

}  // namespace
