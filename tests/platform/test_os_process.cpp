#include <gtest/gtest.h>

#include <signal.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "PlatformFiles.h"
#include "TestDb.h"
#include "TestFiles.h"
#include "platform/os/Process.h"

namespace {

using platformtest::Child;

using tavtest::ReadAll;

TEST(OsProcess, BigOutputAndErrorAreCollectedWhole) {
  // More than any pipe holds, on both streams: under an infinite wait and
  // under a short polling wait the child completes and nothing is lost.
  for (uint32_t slice : {INFINITE, 5u}) {
    TProcess p;
    p.Program = Child();
    p.Arguments = {"output", "1048576", "some error text\n", "3"};
    p.CaptureOutput = p.CaptureError = true;
    p.Start();
    if (slice == INFINITE) {
      ASSERT_TRUE(p.WaitFor());
    } else {
      std::string out, err, chunkOut, chunkErr;
      while (!p.WaitFor(slice)) {
        p.TakeNewOutput(chunkOut, chunkErr);
        out += chunkOut;
        err += chunkErr;
      }
      p.TakeNewOutput(chunkOut, chunkErr);
      out += chunkOut;
      err += chunkErr;
      EXPECT_EQ(out, p.StdOut());  // the chunks add up to the whole
      EXPECT_EQ(err, p.StdErr());
    }
    EXPECT_EQ(p.ExitCode(), 3);
    ASSERT_EQ(p.StdOut().size(), 1048576u);
    std::string line(63, 'x');
    line += '\n';
    EXPECT_EQ(p.StdOut().substr(0, 64), line);
    EXPECT_EQ(p.StdOut().substr(1048576 - 64), line);
    EXPECT_EQ(p.StdErr(), std::string(16, '.') + "some error text\n");
  }
}

TEST(OsProcess, TimeOutThenKillEndsAHangingChild) {
  TProcess p;
  p.Program = Child();
  p.Arguments = {"hang"};
  p.Start();
  EXPECT_TRUE(p.Running());
  EXPECT_FALSE(p.WaitFor(100));
  EXPECT_EQ(p.ExitCode(), -1);
  // Ended from another thread while this one waits without limit.
  std::thread killer([&] {
    Sleep(50);
    p.Kill();
  });
  EXPECT_TRUE(p.WaitFor());
  killer.join();
  EXPECT_FALSE(p.Running());
  EXPECT_EQ(p.TermSignal(), 9);
  EXPECT_EQ(p.ExitCode(), 128 + 9);
  EXPECT_FALSE(ProcessExists(p.ProcessId()));
}

TEST(OsProcess, AGrandchildHoldingThePipeDoesNotKeepTheWaitGoing) {
  TProcess p;
  p.Program = "/bin/sh";
  p.Arguments = {"-c", "echo started; sleep 60 & echo done"};
  p.CaptureOutput = true;
  p.Start();
  EXPECT_TRUE(p.WaitFor(20000));  // the shell ended; its sleep still holds stdout
  EXPECT_EQ(p.StdOut(), "started\ndone\n");
  EXPECT_EQ(p.ExitCode(), 0);
  ::kill(-p.ProcessId(), SIGKILL);  // the orphaned sleep, still in the child's group
}

TEST(OsProcess, ArgumentsFolderAndEnvironmentReachTheChild) {
  tavtest::TempDir dir;
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> env;
    std::string directory;
    std::string expected;
  };
  const std::vector<Case> cases = {
      // Arguments are passed as they are: no shell splits or expands them.
      {{"args", "a b", "$HOME", "x;rm -rf /", "'q'", ""}, {}, "", "[a b][$HOME][x;rm -rf /]['q'][]"},
      {{"pwd"}, {}, dir.Path(), dir.Path()},
      {{"env", "TAV_CHILD_VAR"}, {"TAV_CHILD_VAR=from parent"}, "", "from parent"},
      {{"env", "HOME"}, {"HOME"}, "", "<unset>"},
  };
  for (const auto& c : cases) {
    TProcess p;
    p.Program = Child();
    p.Arguments = c.args;
    p.Environment = c.env;
    p.Directory = c.directory;
    p.CaptureOutput = true;
    p.Start();
    ASSERT_TRUE(p.WaitFor(10000));
    EXPECT_EQ(p.StdOut(), c.expected) << c.args[0];
    EXPECT_EQ(p.ExitCode(), 0);
  }
  // Without the inherited environment only the given entries are there.
  TProcess bare;
  bare.Program = Child();
  bare.Arguments = {"env", "PATH"};
  bare.InheritEnvironment = false;
  bare.CaptureOutput = true;
  bare.Start();
  bare.WaitFor();
  EXPECT_EQ(bare.StdOut(), "<unset>");
}

TEST(OsProcess, OutputFileIsOverwrittenOrAppended) {
  tavtest::TempDir dir;
  std::string file = dir.File("out.txt");
  for (bool append : {false, true, false}) {
    TProcess p;
    p.Program = Child();
    p.Arguments = {"args", append ? "second" : "first"};
    p.OutputFile = file;
    p.AppendOutput = append;
    p.Start();
    p.WaitFor();
  }
  EXPECT_EQ(ReadAll(file), "[first]");  // the last run overwrote
  TProcess a;
  a.Program = Child();
  a.Arguments = {"args", "more"};
  a.OutputFile = file;
  a.AppendOutput = true;
  a.Start();
  a.WaitFor();
  EXPECT_EQ(ReadAll(file), "[first][more]");
}

TEST(OsProcess, StartFailuresAreClearErrors) {
  TProcess missing;
  missing.Program = "/nonexistent/tav-program";
  try {
    missing.Start();
    FAIL() << "no error";
  } catch (const EOSError& e) {
    EXPECT_NE(e.Message().find("/nonexistent/tav-program"), std::string::npos);
  }
  TProcess badDir;
  badDir.Program = Child();
  badDir.Arguments = {"pwd"};
  badDir.Directory = "/nonexistent-folder";
  EXPECT_THROW(badDir.Start(), EOSError);
  TProcess notStarted;
  EXPECT_THROW(notStarted.WaitFor(0), EInvalidOperation);
  EXPECT_FALSE(notStarted.Kill());

  // A program found in PATH; Terminate ends it with SIGTERM.
  TProcess sleeper;
  sleeper.Program = "sleep";
  sleeper.Arguments = {"30"};
  sleeper.Start();
  EXPECT_TRUE(sleeper.Terminate());
  EXPECT_TRUE(WaitForProcessExit(sleeper.ProcessId(), 5000));
  EXPECT_TRUE(sleeper.WaitFor(5000));
  EXPECT_EQ(sleeper.TermSignal(), 15);
}

TEST(OsProcess, SuspendAndResume) {
  TProcess p;
  p.Program = Child();
  p.Arguments = {"hang"};
  p.Start();
  EXPECT_TRUE(p.Suspend());
  EXPECT_TRUE(p.Resume());
  EXPECT_TRUE(TerminateProcessById(p.ProcessId(), true));
  EXPECT_TRUE(p.WaitFor(5000));
}

}  // namespace
