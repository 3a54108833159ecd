#include <gtest/gtest.h>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <thread>

#include "TestDb.h"
#include "platform/os/DebugOutput.h"
#include "platform/os/Process.h"
#include "platform/os/SysInfo.h"

namespace {

TEST(OsSysInfo, EnvironmentNamesAndPaths) {
  EXPECT_TRUE(SetEnvironmentVariable("TAV_TEST_VAR", "value=with=equals"));
  EXPECT_EQ(GetEnvironmentVariable("TAV_TEST_VAR"), "value=with=equals");
  bool listed = false;
  for (const auto& line : GetEnvironmentStrings()) listed = listed || line == "TAV_TEST_VAR=value=with=equals";
  EXPECT_TRUE(listed);
  EXPECT_TRUE(UnsetEnvironmentVariable("TAV_TEST_VAR"));
  EXPECT_FALSE(EnvironmentVariableExists("TAV_TEST_VAR"));
  EXPECT_EQ(GetEnvironmentVariable("TAV_TEST_VAR"), "");
  EXPECT_FALSE(SetEnvironmentVariable("", "x"));
  EXPECT_FALSE(SetEnvironmentVariable("A=B", "x"));

  char host[256] = {0};
  gethostname(host, sizeof host - 1);
  EXPECT_EQ(GetComputerName(), host);
  EXPECT_FALSE(GetUserName().empty());
  EXPECT_EQ(GetCurrentProcessId(), getpid());
  EXPECT_EQ(GetExecutablePath(), tavtest::TestBinDir() + "/platform_tests");
  EXPECT_EQ(GetConfigHome(), GetEnvironmentVariable("XDG_CONFIG_HOME"));

  TFileVersion v = GetApplicationVersion();
  EXPECT_GE(v.Major, 1);
  SetApplicationVersion(TFileVersion{2, 5, 1, 300});
  EXPECT_EQ(FileVersionToStr(GetApplicationVersion()), "2.5.1.300");
  SetApplicationVersion(v);
}

TEST(OsSysInfo, UserFoldersFollowTheXdgSettings) {
  std::string home = GetHomeDir();
  std::string config = GetConfigHome();
  std::remove((config + "/user-dirs.dirs").c_str());
  EXPECT_EQ(GetUserFolder(ufDesktop), home + "/Desktop");
  EXPECT_EQ(GetUserFolder(ufDocuments), home + "/Documents");
  {
    std::ofstream out(config + "/user-dirs.dirs");
    out << "# written by xdg-user-dirs-update\n"
        << "XDG_DESKTOP_DIR=\"$HOME/Bureau\"\n"
        << "XDG_DOCUMENTS_DIR=\"/srv/docs/\"\n";
  }
  EXPECT_EQ(GetUserFolder(ufDesktop), home + "/Bureau");
  EXPECT_EQ(GetUserFolder(ufDocuments), "/srv/docs");
  std::remove((config + "/user-dirs.dirs").c_str());
  std::string data = GetEnvironmentVariable("XDG_DATA_HOME");
  EXPECT_EQ(GetUserFolder(ufStartMenu), (data.empty() ? home + "/.local/share" : data) + "/applications");
}

TEST(OsSysInfo, ClockReadsAndRefusesToBeSetWithoutTheRight) {
  // Between the seconds read before and after, however long the reads take,
  // on the clock the reads use (time() reads a coarser one, which can lag
  // behind it across a second).
  const auto seconds = [] {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return ts.tv_sec;
  };
  const std::time_t before = seconds();
  const TDateTime utc = ReadSystemClockUtc();
  const TDateTime local = ReadSystemClockLocal();
  const std::time_t after = seconds();
  const auto since1970 = [](std::time_t T) { return 25569.0 + static_cast<double>(T) / 86400.0; };
  EXPECT_GE(utc, since1970(before));
  EXPECT_LT(utc, since1970(after + 1));
  std::tm tm{};
  localtime_r(&after, &tm);
  EXPECT_GE(local - tm.tm_gmtoff / 86400.0, since1970(before));
  EXPECT_LT(local - tm.tm_gmtoff / 86400.0, since1970(after + 1));

  // Capabilities belong to a thread: this one gives up the right to set
  // the time, so the real clock is never touched.
  bool setResult = true;
  std::string error;
  std::thread restricted([&] {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    if (syscall(SYS_capget, &header, data) != 0) return;
    data[0].effective &= ~(1u << CAP_SYS_TIME);
    data[0].permitted &= ~(1u << CAP_SYS_TIME);
    if (syscall(SYS_capset, &header, data) != 0) return;
    setResult = SetSystemClockUtc(ReadSystemClockUtc() + 1, error);
  });
  restricted.join();
  EXPECT_FALSE(setResult);
  EXPECT_NE(error.find("not permitted"), std::string::npos) << error;
  EXPECT_NEAR(ReadSystemClockUtc(), utc, 60.0 / 86400);
}

TEST(OsSysInfo, DebugOutputGoesToStandardErrorOrTheHandler) {
  TProcess p;
  p.Program = tavtest::TestBinDir() + "/os_child";
  p.Arguments = {"debug", "TBaseLogger.LoadConfig: \"Level\" param out of bounds"};
  p.CaptureOutput = p.CaptureError = true;
  p.Start();
  p.WaitFor();
  EXPECT_EQ(p.StdErr(), "TBaseLogger.LoadConfig: \"Level\" param out of bounds\n");
  EXPECT_EQ(p.StdOut(), "");

  std::vector<std::string> seen;
  SetDebugOutputHandler([&](const std::string& text) { seen.push_back(text); });
  OutputDebugString("one");
  OutputDebugString("two");
  SetDebugOutputHandler(nullptr);
  EXPECT_EQ(seen, (std::vector<std::string>{"one", "two"}));
}

}  // namespace
