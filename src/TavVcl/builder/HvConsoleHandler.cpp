#include "TavVcl/builder/HvConsoleHandler.h"

#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <atomic>
#include <fstream>
#include <mutex>
#include <thread>

#include "TavVcl/foundation/HvLogger.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Threads.h"

namespace {

// The attributes set last; -1 while the terminal keeps its own.
std::atomic<int> CurrentAttributes{-1};

uint16_t Current() {
  const int a = CurrentAttributes.load();
  return a < 0 ? 7 : static_cast<uint16_t>(a);
}

// The ANSI sequence of an attribute: the text colour, and the background
// unless it is black (the terminal's own background then stays).
std::string Sgr(int Attributes) {
  if (Attributes < 0) return "\x1b[0m";
  auto ansi = [](int bits) { return (bits & 4 ? 1 : 0) | (bits & 2 ? 2 : 0) | (bits & 1 ? 4 : 0); };
  const int fg = Attributes & 15, bg = (Attributes >> 4) & 15;
  std::string s = "\x1b[0;" + std::to_string((fg & 8 ? 90 : 30) + ansi(fg));
  if (bg) s += ";" + std::to_string((bg & 8 ? 100 : 40) + ansi(bg));
  return s + "m";
}

bool IsTerminal(FILE* F) { return F && isatty(fileno(F)); }

void Emit(FILE* F, const std::string& Text) {
  if (std::fputs(Text.c_str(), F) < 0 || std::fflush(F) != 0) throw EInOutError("Console write failed");
}

// Characters, not bytes.
size_t CharCount(std::string_view S) {
  return static_cast<size_t>(std::count_if(S.begin(), S.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

std::string CharPrefix(std::string_view S, size_t N) {
  size_t i = 0, n = 0;
  while (i < S.size()) {
    if ((S[i] & 0xC0) != 0x80 && n++ == N) break;
    ++i;
  }
  return std::string(S.substr(0, i));
}

std::string Repeat(std::string_view S, int N) {
  std::string out;
  for (int i = 0; i < N; ++i) out += S;
  return out;
}

// The box characters (those of the console's code page 437: 218, 196, 191,
// 179, 192, 217).
constexpr std::string_view TOP_LEFT = "┌", HORIZONTAL = "─", TOP_RIGHT = "┐", VERTICAL = "│",
                           BOTTOM_LEFT = "└", BOTTOM_RIGHT = "┘";

}  // namespace

void TConsoleHelper::GetConsoleScreenBufferInfo(TConsoleScreenBufferInfo& Info) {
  Info = TConsoleScreenBufferInfo();
  Info.Attributes = Current();
  winsize ws{};
  if (!isatty(STDOUT_FILENO) || ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0) return;
  Info.BufferWidth = Info.MaxWindowWidth = ws.ws_col;
  Info.BufferHeight = Info.MaxWindowHeight = ws.ws_row;
  Info.WindowRight = ws.ws_col - 1;
  Info.WindowBottom = ws.ws_row > 0 ? ws.ws_row - 1 : 0;
}

void TConsoleHelper::SetForegroundColor(uint16_t Color) {
  GetConsoleScreenBufferInfo(FInfo);
  FSaved = CurrentAttributes.exchange(Color);
  if (IsTerminal(FTarget)) Emit(FTarget, Sgr(Color));
}

void TConsoleHelper::ResetForegroundColor() {
  CurrentAttributes = FSaved;
  if (IsTerminal(FTarget)) Emit(FTarget, Sgr(FSaved));
}

void TConsoleHelper::Write(FILE* F, std::string_view Text, uint16_t Color) {
  TConsoleHelper helper(F);
  helper.SetForegroundColor(Color);
  try {
    Emit(F, std::string(Text) + "\n");
  } catch (...) {
    helper.ResetForegroundColor();
    throw;
  }
  helper.ResetForegroundColor();
}

void TConsoleHelper::Write(std::string_view Text, uint16_t Color) { Write(stdout, Text, Color); }

void TConsoleHelper::WriteError(std::string_view Text) {
  Write(stderr, Text, CONSOLE_ERROR_COLOR);
  ILoggerPtr log = Logger();
  if (log->ErrorEnabled()) log->Error("Console", Text);
}

void TConsoleHelper::WriteSuccess(std::string_view Text) {
  Write(stdout, Text, CONSOLE_SUCCESS_COLOR);
  ILoggerPtr log = Logger();
  if (log->VerboseEnabled()) log->Verbose("Console", Text);
}

void TConsoleHelper::WriteWarning(std::string_view Text) {
  Write(stdout, Text, CONSOLE_WARNING_COLOR);
  ILoggerPtr log = Logger();
  if (log->WarningEnabled()) log->Warning("Console", Text);
}

void TConsoleHelper::WriteInformation(std::string_view Text) {
  Write(stdout, Text, CONSOLE_INFORMATION_COLOR);
  ILoggerPtr log = Logger();
  if (log->InformationEnabled()) log->Information("Console", Text);
}

void TConsoleHelper::WriteVerbose(std::string_view Text) {
  Emit(stdout, std::string(Text) + "\n");
  ILoggerPtr log = Logger();
  if (log->VerboseEnabled()) log->Verbose("Console", Text);
}

void TConsoleHelper::WriteError(std::string_view Fmt, std::initializer_list<TVarRec> Args) {
  WriteError(Format(Fmt, Args));
}
void TConsoleHelper::WriteSuccess(std::string_view Fmt, std::initializer_list<TVarRec> Args) {
  WriteSuccess(Format(Fmt, Args));
}
void TConsoleHelper::WriteWarning(std::string_view Fmt, std::initializer_list<TVarRec> Args) {
  WriteWarning(Format(Fmt, Args));
}
void TConsoleHelper::WriteInformation(std::string_view Fmt, std::initializer_list<TVarRec> Args) {
  WriteInformation(Format(Fmt, Args));
}
void TConsoleHelper::WriteVerbose(std::string_view Fmt, std::initializer_list<TVarRec> Args) {
  WriteVerbose(Format(Fmt, Args));
}

void TConsoleHelper::WriteException(const std::exception& E) { WriteError(std::string_view(E.what())); }

void TConsoleHelper::WriteEmptyLine() { Emit(stdout, "\n"); }

int TConsoleHelper::FrameWidth(const TConsoleScreenBufferInfo& Info) {
  const int w = std::min({Info.BufferWidth, Info.MaxWindowWidth, Info.WindowRight - Info.WindowLeft}) - 1;
  return w < 1 ? 79 : w;
}

std::vector<std::string> TConsoleHelper::FrameLines(std::string_view Text, int Width) {
  std::vector<std::string> lines;
  const int inner = std::max(Width - 2, 0);
  lines.push_back(std::string(TOP_LEFT) + Repeat(HORIZONTAL, inner) + std::string(TOP_RIGHT));
  TStringList text;
  text.SetText(Text);
  for (int i = 0; i < text.Count(); ++i) {
    const std::string& line = text.Get(i);
    std::string cut = CharPrefix(line, static_cast<size_t>(std::max(Width - 4, 0)));
    const int pad = std::max(Width - 1 - 2 - static_cast<int>(CharCount(cut)), 0);
    lines.push_back(std::string(VERTICAL) + " " + cut + std::string(pad, ' ') + std::string(VERTICAL));
  }
  lines.push_back(std::string(BOTTOM_LEFT) + Repeat(HORIZONTAL, inner) + std::string(BOTTOM_RIGHT));
  return lines;
}

void TConsoleHelper::WriteFramed(std::string_view Text) {
  TConsoleScreenBufferInfo info;
  GetConsoleScreenBufferInfo(info);
  const uint16_t attributes = static_cast<uint16_t>(info.Attributes | CONSOLE_FRAME_BACKGROUND);
  for (const std::string& line : FrameLines(Text, FrameWidth(info))) Write(stdout, line, attributes);
  WriteEmptyLine();
  ILoggerPtr log = Logger();
  if (log->VerboseEnabled()) log->Verbose("Console", Text);
}

bool TConsoleHelper::IsHelpMode(bool Flag, const std::vector<std::string>& Arguments) {
  for (const std::string& a : Arguments)
    if (a.size() > 1 && (a[0] == '-' || a[0] == '/') && (SameText(a.substr(1), "help") || a.substr(1) == "?"))
      return true;
  return !Flag && Arguments.empty();
}

bool TConsoleHelper::IsHelpMode(bool Flag) {
  std::vector<std::string> args;
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  std::string arg;
  bool program = true;
  while (std::getline(in, arg, '\0')) {
    if (!program) args.push_back(arg);
    program = false;
  }
  return IsHelpMode(Flag, args);
}

// ---- control events ------------------------------------------------------------

TEvent& StopSignal() {
  static TEvent signal(true, false);
  return signal;
}

namespace {
std::atomic<TConsoleGraceWait> GraceWait{nullptr};
}  // namespace

void SetConsoleGraceWait(TConsoleGraceWait Wait) { GraceWait.store(Wait); }

bool ConsoleHandler(uint32_t CtrlType) {
  const char* name;
  switch (CtrlType) {
    case 0: name = "CTRL_C_EVENT"; break;
    case 1: name = "CTRL_BREAK_EVENT"; break;
    case 2: name = "CTRL_CLOSE_EVENT"; break;
    case 5: name = "CTRL_LOGOFF_EVENT"; break;
    case 6: name = "CTRL_SHUTDOWN_EVENT"; break;
    default: name = nullptr;
  }
  TConsoleHelper::WriteEmptyLine();
  TConsoleHelper::WriteWarning("%0:s detected", {name ? name : "UNKNOWN_EVENT"});
  TConsoleHelper::WriteEmptyLine();
  if (!name) return false;
  StopSignal().SetEvent();
  if (CtrlType == 2 || CtrlType == 5 || CtrlType == 6) {
    if (TConsoleGraceWait wait = GraceWait.load())
      wait(1500);
    else
      Sleep(1500);
  }
  return true;
}

namespace {
int SignalPipe[2] = {-1, -1};

extern "C" void OnSignal(int Signal) {
  const int saved = errno;
  const char ctrl = Signal == SIGINT ? 0 : Signal == SIGHUP ? 2 : 6;
  [[maybe_unused]] ssize_t n = write(SignalPipe[1], &ctrl, 1);
  errno = saved;
}
}  // namespace

void InstallConsoleHandler() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (pipe(SignalPipe) != 0) throw EOSError("InstallConsoleHandler: no pipe", errno);
    // The handler only writes to the pipe; the events are handled here.
    std::thread([] {
      char ctrl;
      while (read(SignalPipe[0], &ctrl, 1) == 1) ConsoleHandler(static_cast<uint32_t>(ctrl));
    }).detach();
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int s : {SIGINT, SIGHUP, SIGTERM}) sigaction(s, &sa, nullptr);
  });
}
