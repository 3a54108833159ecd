#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>

#include "TavVcl/foundation/HvProcess.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwProcesses.h"
#include "TestDb.h"
#include "TestFiles.h"
#include "platform/os/Files.h"
#include "platform/os/Process.h"
#include "platform/rtl/Threads.h"

namespace {

THvProcess Shell(const std::string& script, THvProcessFlags flags) {
  return THvProcess("/bin/sh", {"-c", script}, flags);
}

TEST(HvProcess, WindowModesAndCommandLine) {
  struct Case {
    THvProcessFlags flags;
    int mode;
  } cases[] = {{0, SW_SHOWNORMAL},
               {pfDispMaximized, SW_SHOWMAXIMIZED},
               {pfDispHide, SW_HIDE},
               {pfDispHide | pfDispMaximized, SW_HIDE}};
  for (const Case& c : cases) EXPECT_EQ(THvProcess("/bin/true", {}, c.flags).ShowWindow(), c.mode) << c.flags;
  EXPECT_EQ(THvProcess("/bin/echo", {"a b", "c"}, 0).CommandLine(), "/bin/echo \"a b\" c");
}

TEST(HvProcess, WholeMegabyteUnderEveryTimeout) {
  for (int32_t timeout : {-1, 0, 5}) {
    SCOPED_TRACE(timeout);
    THvProcess p = Shell("yes 0123456789abcde | head -n 65536", pfRedirectOutput);
    p.Timeout = timeout;
    std::string seen;
    p.OnOutput = [&](const std::string& out, const std::string&, bool&) { seen += out; };
    EXPECT_EQ(p.Execute(true), 0);
    ASSERT_EQ(p.StdOut.Count(), 65536);
    for (int i = 0; i < p.StdOut.Count(); ++i) ASSERT_EQ(p.StdOut[i], "0123456789abcde") << i;
    EXPECT_EQ(seen.size(), 1048576u);
  }
}

TEST(HvProcess, BlanksAtBlockBoundariesAreKept) {
  // 2047 characters, then blanks that straddle the 2048-byte boundary.
  THvProcess p = Shell("printf '%2047s' '' | tr ' ' x; printf '  y  z\\n\\n'", pfRedirectOutput);
  p.Timeout = 1;
  EXPECT_EQ(p.Execute(true), 0);
  ASSERT_EQ(p.StdOut.Count(), 1);
  EXPECT_EQ(p.StdOut[0], std::string(2047, 'x') + "  y  z");
}

TEST(HvProcess, ExitCodesAndErrorOutput) {
  // A failing child with captured error text: no exception, the code and the text.
  THvProcess captured = Shell("echo partial; echo oops >&2; exit 3", pfRedirectOutput | pfRedirectErrOutput);
  EXPECT_EQ(captured.Execute(true), 3);
  EXPECT_EQ(captured.StdErr.Text(), "oops\r\n");
  EXPECT_EQ(captured.StdOut.Text(), "partial\r\n");

  // Without error capture, or with nothing written to it, the code raises.
  for (THvProcessFlags flags : {THvProcessFlags(pfRedirectOutput), THvProcessFlags(pfRedirectOutput | pfRedirectErrOutput)}) {
    THvProcess p = Shell(flags & pfRedirectErrOutput ? "exit 3" : "echo oops >&2; exit 3", flags);
    try {
      (void)p.Execute(true);
      ADD_FAILURE() << "no exception";
    } catch (const EHVProcessException& e) {
      EXPECT_EQ(std::string(e.what()).rfind("Error with exit code: 3:\r\n", 0), 0u) << e.what();
    }
  }

  THvProcess missing("/nonexistent/program", {}, pfRedirectOutput);
  try {
    (void)missing.Execute(true);
    ADD_FAILURE() << "no exception";
  } catch (const EHVProcessException& e) {
    EXPECT_EQ(std::string(e.what()).rfind("Failed to create process \"/nonexistent/program\":\r\n", 0), 0u)
        << e.what();
  }
  EXPECT_FALSE(missing.Active());
}

// With no descriptor left for a pipe, the capture says which pipe failed.
TEST(HvProcess, PipeFailuresNameTheirStream) {
  struct rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
  struct rlimit low = saved;
  low.rlim_cur = 256;
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
  std::vector<int> held;
  for (int fd; (fd = open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) held.push_back(fd);
  std::string messages[2];
  for (int room : {0, 2}) {
    for (int i = 0; i < room && !held.empty(); ++i) {
      close(held.back());
      held.pop_back();
    }
    THvProcess p = Shell("true", pfRedirectOutput | pfRedirectErrOutput);
    try {
      (void)p.Execute(true);
    } catch (const EHVProcessException& e) {
      messages[room / 2] = e.what();
    }
    EXPECT_FALSE(p.Active());
  }
  for (int fd : held) close(fd);
  setrlimit(RLIMIT_NOFILE, &saved);
  EXPECT_EQ(messages[0].rfind("Failed to create pipe for standard output:\r\n", 0), 0u) << messages[0];
  EXPECT_EQ(messages[1].rfind("Failed to create pipe for standard error output:\r\n", 0), 0u) << messages[1];
}

TEST(HvProcess, ActiveObjectStartsNothing) {
  tavtest::TempDir dir;
  const std::string mark = dir.File("runs");
  THvProcess p = Shell("echo run >> '" + mark + "'", 0);
  EXPECT_EQ(p.Execute(true), 0);
  EXPECT_TRUE(p.Active());
  EXPECT_EQ(p.Execute(true), 0);
  EXPECT_EQ(FileSize(mark), 4);
  EXPECT_EQ(THvProcess("", {}, 0).Execute(true), 0);
}

TEST(HvProcess, AbortFromOnOutputAndTerminate) {
  THvProcess p = Shell("echo started; exec sleep 30", pfRedirectOutput);
  p.Timeout = 10;
  p.OnOutput = [](const std::string& out, const std::string&, bool& abort) {
    if (out.find("started") != std::string::npos) abort = true;
  };
  EXPECT_EQ(p.Execute(true), 0);

  THvProcess bg("/bin/sleep", {"30"}, 0);
  EXPECT_EQ(bg.Execute(false), 0);
  ASSERT_TRUE(bg.Active());
  bg.Suspend();
  EXPECT_TRUE(bg.GetSuspended());
  bg.Terminate();
  EXPECT_FALSE(bg.Active());
  EXPECT_FALSE(bg.GetSuspended());
}

TEST(HvProcess, DirectoryShellCommandAndRunProcess) {
  tavtest::TempDir dir;
  THvProcess p("pwd", pfRedirectOutput);  // shell text
  p.Directory = dir.Path();
  EXPECT_EQ(p.Execute(true), 0);
  EXPECT_EQ(p.StdOut.Text(), dir.Path() + "\r\n");

  EXPECT_EQ(RunProcess("/bin/sh", dir.Path(), {"-c", "test \"$(pwd)\" = '" + dir.Path() + "' && exit 7"}), 7);
  EXPECT_EQ(RunProcess("/nonexistent/program", "", {}), -1);
}

TEST(HvProcess, ShellExecuteStartsProgramsWithoutWaiting) {
  tavtest::TempDir dir;
  const std::string mark = dir.File("mark");
  EXPECT_GT(ShellExecute64(0, "open", "/bin/sh", {"-c", "echo x > '" + mark + "'"}, dir.Path(), 1), 32);
  uint64_t start = GetTickCount64();
  while (!FileExists(mark) && GetTickCount64() - start < 5000) Sleep(10);
  EXPECT_TRUE(FileExists(mark));
  EXPECT_EQ(ShellExecute64(0, "open", "/nonexistent/program", {"a"}, "", 1), 2);
}

using tavtest::ReadAll;

TEST(StartProcess, OutputFileAppendsOnlyWhenAsked) {
  tavtest::TempDir dir;
  const std::string out = dir.File("out.txt");
  const std::vector<std::string> echo = {"/bin/sh", "-c", "echo \"$0\"", "one"};
  int pid = StartProcess(echo, "", out, true, wfTerminated);
  EXPECT_GT(pid, 0);
  EXPECT_EQ(StartProcessID, pid);
  AppendToLogFile = true;
  EXPECT_GT(StartProcess(echo, "", out, true, wfTerminated), 0);
  EXPECT_FALSE(AppendToLogFile);
  EXPECT_EQ(ReadAll(out), "one\none\n");
  EXPECT_GT(StartProcess(echo, dir.Path(), out, true, wfTerminated), 0);  // overwrites again
  EXPECT_EQ(ReadAll(out), "one\n");
  EXPECT_EQ(StartProcess({"/nonexistent/program"}, "", "", false, wfNone), 0);
}

TEST(StartProcess, CloseProcessEndsARunningChild) {
  int pid = StartProcess({"/bin/sleep", "30"}, "", "", true, wfNone);
  ASSERT_GT(pid, 0);
  EXPECT_TRUE(CloseProcess(pid, 0, 0));
  EXPECT_FALSE(ProcessExists(pid));
  errno = 0;
  EXPECT_FALSE(CloseProcess(pid, 0, 0));
  EXPECT_EQ(errno, ESRCH);
}

}  // namespace
