// The console helper: frame widths, the colour escapes and the texts
// captured from the standard output and error through a pipe and through a
// pseudo-terminal of 80 columns, the logger, the help switch, and the
// control handler with the stop signal, also reached by a real SIGINT.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

#include "BuilderTestUtil.h"
#include "TestDb.h"
#include "TavVcl/builder/HvConsoleHandler.h"
#include "TavVcl/foundation/HvLogger.h"
#include "platform/rtl/Threads.h"

namespace {

// Points a standard stream (1 or 2) at a pipe, or at a pseudo-terminal of
// Columns columns, until Text() gives what was written.
class Capture {
public:
  Capture(int Fd, int Columns = 0) : FFd(Fd) {
    std::fflush(Fd == 1 ? stdout : stderr);
    FSaved = dup(Fd);
    int target;
    if (Columns > 0) {
      FRead = posix_openpt(O_RDWR | O_NOCTTY);
      grantpt(FRead);
      unlockpt(FRead);
      target = open(ptsname(FRead), O_RDWR | O_NOCTTY);
      termios t{};
      tcgetattr(target, &t);
      cfmakeraw(&t);  // no CR added before LF
      tcsetattr(target, TCSANOW, &t);
      winsize ws{};
      ws.ws_col = static_cast<unsigned short>(Columns);
      ws.ws_row = 24;
      ioctl(target, TIOCSWINSZ, &ws);
    } else {
      int p[2];
      EXPECT_EQ(pipe(p), 0);
      FRead = p[0];
      target = p[1];
    }
    dup2(target, Fd);
    close(target);
  }
  ~Capture() { Restore(); }
  std::string Text() {
    std::fflush(FFd == 1 ? stdout : stderr);
    Restore();
    std::string out;
    char buf[4096];
    pollfd pf{FRead, POLLIN, 0};
    while (poll(&pf, 1, 100) > 0) {
      const ssize_t n = read(FRead, buf, sizeof buf);
      if (n <= 0) break;
      out.append(buf, static_cast<size_t>(n));
    }
    return out;
  }

private:
  void Restore() {
    if (FSaved < 0) return;
    dup2(FSaved, FFd);
    close(FSaved);
    FSaved = -1;
  }
  int FFd, FSaved = -1, FRead = -1;
};

TEST(ConsoleHelper, FrameWidth) {
  struct Case {
    int Buffer, MaxWindow, Left, Right, Width;
  };
  const Case cases[] = {
      {80, 80, 0, 79, 78}, {0, 0, 0, 0, 79}, {120, 100, 0, 119, 99}, {200, 200, 10, 90, 79}, {2, 2, 0, 1, 79},
  };
  for (const Case& c : cases) {
    TConsoleScreenBufferInfo info;
    info.BufferWidth = c.Buffer;
    info.MaxWindowWidth = c.MaxWindow;
    info.WindowLeft = c.Left;
    info.WindowRight = c.Right;
    EXPECT_EQ(TConsoleHelper::FrameWidth(info), c.Width) << c.Buffer << " " << c.MaxWindow << " " << c.Right;
  }
}

TEST(ConsoleHelper, FrameLines) {
  const std::vector<std::string> lines = TConsoleHelper::FrameLines(std::string(80, 'x') + "\r\nété\n", 78);
  ASSERT_EQ(lines.size(), 4u);
  std::string dashes;
  for (int i = 0; i < 76; ++i) dashes += "─";
  EXPECT_EQ(lines[0], "┌" + dashes + "┐");
  EXPECT_EQ(lines[1], "│ " + std::string(74, 'x') + " │");  // cut after 74, a blank before the edge
  EXPECT_EQ(lines[2], "│ été" + std::string(72, ' ') + "│");
  EXPECT_EQ(lines[3], "└" + dashes + "┘");
  EXPECT_EQ(TConsoleHelper::FrameLines("", 79).size(), 2u);  // an empty text: top and bottom only
}

TEST(ConsoleHelper, PipeGetsTheTextsWithoutEscapes) {
  Capture out(1);
  TConsoleHelper::WriteSuccess("done");
  TConsoleHelper::WriteWarning("%s of %d", {"two", 3});
  TConsoleHelper::WriteInformation("info");
  TConsoleHelper::WriteVerbose("verbose");
  TConsoleHelper::WriteFramed("hello");
  TConsoleHelper::WriteEmptyLine();
  const std::string text = out.Text();
  std::string dashes;
  for (int i = 0; i < 77; ++i) dashes += "─";
  EXPECT_EQ(text, "done\ntwo of 3\ninfo\nverbose\n┌" + dashes + "┐\n│ hello" + std::string(71, ' ') + "│\n└" + dashes +
                      "┘\n\n\n");
  Capture err(2);
  TConsoleHelper::WriteException(std::runtime_error("broken"));
  EXPECT_EQ(err.Text(), "broken\n");
}

TEST(ConsoleHelper, TerminalGetsColourEscapesAndAnEightyColumnFrame) {
  Capture out(1, 80);
  TConsoleHelper::WriteWarning("careful");
  TConsoleHelper::WriteSuccess("done");
  TConsoleHelper::WriteInformation("info");
  TConsoleHelper::WriteVerbose("plain");
  TConsoleHelper::WriteFramed("hi");
  const std::string text = out.Text();
  std::string dashes;
  for (int i = 0; i < 76; ++i) dashes += "─";
  const std::string frame = "\x1b[0;37;44m";  // the current attributes with a blue background
  EXPECT_EQ(text, "\x1b[0;93mcareful\n\x1b[0m\x1b[0;92mdone\n\x1b[0m\x1b[0;97minfo\n\x1b[0mplain\n" + frame + "┌" +
                      dashes + "┐\n\x1b[0m" + frame + "│ hi" + std::string(73, ' ') + "│\n\x1b[0m" + frame + "└" +
                      dashes + "┘\n\x1b[0m\n");

  Capture err(2, 80);
  TConsoleHelper::WriteError("failed");
  EXPECT_EQ(err.Text(), "\x1b[0;91mfailed\n\x1b[0m");
}

TEST(ConsoleHelper, LevelsReachTheLoggerWhenTheirFlagIsOn) {
  tavtest::TempDir dir;
  const std::string log = dir.File("console.log");
  auto run = [&](const std::string& Level) {
    buildertest::WriteFile(dir.File("log.ini"), "[Logger]\r\n" + Level + "FileName=" + log + "\r\n");
    SetLogConfigFile(dir.File("log.ini"));
    Logger();
    {
      Capture out(1), err(2);
      TConsoleHelper::WriteError("e-text");
      TConsoleHelper::WriteWarning("w-text");
      TConsoleHelper::WriteInformation("i-text");
      TConsoleHelper::WriteSuccess("s-text");
      TConsoleHelper::WriteVerbose("v-text");
      TConsoleHelper::WriteFramed("f-text");
      out.Text();
      err.Text();
    }
    SetLogConfigFile("");
    Logger();
    std::string lines;
    for (const std::string& l : {"e-text", "w-text", "i-text", "s-text", "v-text", "f-text"})
      if (buildertest::ReadFile(log).find("| Console         | ") != std::string::npos &&
          buildertest::ReadFile(log).find(l) != std::string::npos)
        lines += l[0];
    std::remove(log.c_str());
    return lines;
  };
  EXPECT_EQ(run(""), "");  // logger off: the error flag is off, nothing is logged
  EXPECT_EQ(run("Enabled=X\r\nLevel=Warning\r\n"), "ew");
  EXPECT_EQ(run("Enabled=X\r\nLevel=Verbose\r\n"), "ewisvf");
}

TEST(ConsoleHelper, IsHelpMode) {
  struct Case {
    std::vector<std::string> Args;
    bool Flag, Help;
  };
  const Case cases[] = {
      {{}, false, true},          {{}, true, false},           {{"/HELP"}, false, true}, {{"/HELP"}, true, true},
      {{"x", "-?"}, true, true},  {{"-?"}, false, true},       {{"help"}, false, false}, {{"-helpme"}, true, false},
      {{"--help"}, true, false},  {{"?"}, true, false},        {{"-Help"}, true, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TConsoleHelper::IsHelpMode(c.Flag, c.Args), c.Help)
        << (c.Args.empty() ? "(none)" : c.Args.back()) << " " << c.Flag;
  // The test program runs with --gtest arguments at least sometimes; with
  // Flag set and no help switch the answer is false either way.
  EXPECT_FALSE(TConsoleHelper::IsHelpMode(true));
}

// The waits the control handler asked for, in place of its sleep.
std::vector<uint32_t> GraceWaits;

TEST(ConsoleHelper, ControlEvents) {
  GraceWaits.clear();
  SetConsoleGraceWait([](uint32_t Milliseconds) { GraceWaits.push_back(Milliseconds); });
  StopSignal().ResetEvent();
  {
    Capture out(1);
    EXPECT_FALSE(ConsoleHandler(3));
    EXPECT_EQ(out.Text(), "\nUNKNOWN_EVENT detected\n\n");
  }
  EXPECT_EQ(StopSignal().WaitFor(0), wrTimeout);
  {
    Capture out(1, 80);
    EXPECT_TRUE(ConsoleHandler(0));
    EXPECT_EQ(out.Text(), "\n\x1b[0;93mCTRL_C_EVENT detected\n\x1b[0m\n");  // the warning in yellow
  }
  EXPECT_TRUE(GraceWaits.empty());  // Ctrl+C answers at once
  EXPECT_EQ(StopSignal().WaitFor(0), wrSignaled);
  StopSignal().ResetEvent();
  {
    Capture out(1);
    EXPECT_TRUE(ConsoleHandler(2));
    EXPECT_EQ(out.Text(), "\nCTRL_CLOSE_EVENT detected\n\n");
  }
  // A close gives the main thread 1.5 seconds.
  EXPECT_EQ(GraceWaits, std::vector<uint32_t>{1500});
  EXPECT_EQ(StopSignal().WaitFor(0), wrSignaled);
  SetConsoleGraceWait(nullptr);
}

TEST(ConsoleHelper, SigintSetsTheStopSignal) {
  StopSignal().ResetEvent();
  InstallConsoleHandler();
  Capture out(1);
  ASSERT_EQ(raise(SIGINT), 0);  // would end the test program without the handler
  EXPECT_EQ(StopSignal().WaitFor(5000), wrSignaled);  // set once the lines are written
  EXPECT_EQ(out.Text(), "\nCTRL_C_EVENT detected\n\n");
}

}  // namespace
