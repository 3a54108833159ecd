// Version records: texts, increments with carry, comparisons and the
// version of a file.
#include <gtest/gtest.h>

#include <fstream>

#include "TavVcl/server/HvVersionInfos.h"
#include "TestDb.h"
#include "platform/rtl/Classes.h"

namespace {

using H = TVersionInfosHelper;

TEST(VersionInfos, ToStringToAPrecisionAndWithPartFormats) {
  const TVersionInfos v = H::New(2, 5, 17, 1234);
  struct Case {
    TVersionPrecision P;
    const char* Formats;
    const char* Sep;
    const char* Expected;
  };
  const Case cases[] = {
      {vpNone, "", ".", ""},
      {vpMajor, "", ".", "2"},
      {vpRelease, "", ".", "2.5.17"},
      {vpBuild, "", ".", "2.5.17.1234"},
      {vpBuild, "X.00.000.X", "-", "2-05-017-1234"},
      {vpBuild, "0.0", "", "25171234"},         // shorter than the number: unchanged
      {vpRelease, "00000", "_", "00002_5_17"},  // parts without an item: plain
  };
  for (const Case& c : cases) EXPECT_EQ(H::ToString(v, c.P, c.Formats, c.Sep), c.Expected) << c.Formats;
  EXPECT_EQ(H::ToString(v, vpRelease), "2.5.17");
}

TEST(VersionInfos, IncAddsThePatternClearsThePartBelowAndCarries) {
  const TVersionInfos carry = H::New(1, 1, 1, 0), max = H::New(99, 99, 999, 999);
  struct Case {
    TVersionInfos From, Pattern, Expected;
  };
  const Case cases[] = {
      {H::New(1, 2, 3, 4), H::New(0, 0, 0, 1), H::New(1, 2, 3, 5)},
      {H::New(1, 2, 3, 4), H::New(0, 0, 1, 0), H::New(1, 2, 4, 0)},
      {H::New(1, 2, 3, 4), H::New(0, 1, 0, 0), H::New(1, 3, 0, 4)},
      {H::New(1, 2, 3, 999), H::New(0, 0, 0, 1), H::New(1, 2, 4, 0)},    // build restarts, release + 1
      {H::New(1, 99, 999, 999), H::New(0, 0, 0, 1), H::New(2, 0, 0, 0)}, // carries up to the top
      {H::New(99, 99, 999, 5), H::New(0, 1, 0, 0), H::New(0, 0, 0, 5)},  // nothing above the major
      {H::New(1, 2, 3, 4), H::New(0, 0, 0, 0), H::New(1, 2, 3, 4)},
  };
  for (const Case& c : cases) {
    TVersionInfos v = c.From;
    H::Inc(v, c.Pattern, carry, max);
    EXPECT_EQ(H::ToString(v, vpBuild), H::ToString(c.Expected, vpBuild)) << H::ToString(c.From, vpBuild);
  }
  TVersionInfos v = H::New(0, 0, 0, 65535);
  H::Inc(v, H::New(0, 0, 0, 1));
  EXPECT_EQ(H::ToString(v, vpBuild), "0.0.0.0");  // a 16-bit part wraps
}

TEST(VersionInfos, SameVersionEmptinessAndPrecisions) {
  const TVersionInfos a = H::New(1, 2, 3, 4), b = H::New(1, 2, 9, 4);
  EXPECT_TRUE(H::SameVersion(a, b, vpNone));
  EXPECT_TRUE(H::SameVersion(a, b, vpMinor));
  EXPECT_FALSE(H::SameVersion(a, b, vpRelease));
  EXPECT_FALSE(H::SameVersion(a, b, vpBuild));
  EXPECT_TRUE(H::IsEmpty(H::New(0, 0, 0, 0)));
  EXPECT_FALSE(H::IsEmpty(H::New(0, 0, 0, 1)));
  const std::pair<int, TVersionPrecision> precisions[] = {{0, vpNone}, {1, vpMajor}, {2, vpMinor},
                                                          {3, vpRelease}, {4, vpBuild}, {5, vpNone}, {-1, vpNone}};
  for (auto [n, p] : precisions) EXPECT_EQ(H::IntToPrecision(n), p) << n;
}

TEST(VersionInfos, TryGetReadsTheFilesVersionWhenItHasOne) {
  tavtest::TempDir dir;
  const std::string exe = dir.Path() + "/Prog";
  std::ofstream(exe) << "binary";
  TVersionInfos v;
  EXPECT_FALSE(H::TryGet(exe, v));
  struct Case {
    const char* Text;
    bool Ok;
    const char* Expected;
  };
  const Case cases[] = {{"3.1.4.1592\n", true, "3.1.4.1592"}, {"7.2", true, "7.2.0.0"},
                        {"1.2.3.4.5", false, ""},           {"1.x.3.4", false, ""},
                        {"70000.0.0.0", false, ""},         {"", false, ""}};
  for (const Case& c : cases) {
    std::ofstream(exe + ".version") << c.Text;
    EXPECT_EQ(H::TryGet(exe, v), c.Ok) << c.Text;
    if (c.Ok) {
      EXPECT_EQ(H::ToString(v, vpBuild), c.Expected);
    }
  }
  // The running program's record exists once, with its file's date.
  EXPECT_EQ(&ApplicationVersionInfos(), &ApplicationVersionInfos());
  EXPECT_GT(ApplicationVersionInfos().FileDate(), 40000.0);
}

TEST(VersionInfos, CreateRCWritesTheVersionAndTheNames) {
  auto rc = H::CreateRC(H::New(1, 2, 3, 4), "Zendova", "MVProd", "MVProd.exe", false, "Built from \"studio\"");
  const std::string text = rc->Text();
  EXPECT_NE(text.find("FILEVERSION 1,2,3,4"), std::string::npos);
  EXPECT_NE(text.find("VALUE \"OriginalFilename\", \"MVProd.exe\\0\""), std::string::npos);
  EXPECT_NE(text.find("VALUE \"CompanyName\", \"Zendova\\0\""), std::string::npos);
  EXPECT_NE(text.find("\"Built from \"\"studio\"\"\\0\""), std::string::npos);
}

}  // namespace
