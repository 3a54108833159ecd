// The runtime's toolkit for console programs: output lines coloured by
// message level and handed to the logger, a text frame, the help-switch
// test, and the control handler with the process-wide stop signal that
// lets a console program's main loop end in order on Ctrl+C or a
// termination request.
//
// Colours are the console character attributes (1 blue, 2 green, 4 red,
// 8 bright for the text; 16, 32, 64, 128 the same for the background),
// shown on a terminal through ANSI escape sequences; a stream that is not a
// terminal gets the text alone. docs/builder.md gives the mapping.
#pragma once

#include <cstdint>
#include <cstdio>
#include <exception>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/Format.h"

class TEvent;

// What the helper knows of the terminal of the standard output (all zero,
// window edges included, when there is none).
struct TConsoleScreenBufferInfo {
  int BufferWidth = 0, BufferHeight = 0;
  int CursorX = 0, CursorY = 0;
  uint16_t Attributes = 7;
  int WindowLeft = 0, WindowTop = 0, WindowRight = 0, WindowBottom = 0;
  int MaxWindowWidth = 0, MaxWindowHeight = 0;
};

enum : uint16_t {
  CONSOLE_ERROR_COLOR = 12,        // bright red, on the standard error
  CONSOLE_SUCCESS_COLOR = 10,      // bright green
  CONSOLE_WARNING_COLOR = 14,      // yellow
  CONSOLE_INFORMATION_COLOR = 15,  // bright white
  CONSOLE_FRAME_BACKGROUND = 16    // blue background, added to the current attributes
};

class TConsoleHelper {
public:
  // The instance puts the attributes back on the terminal of Target.
  explicit TConsoleHelper(FILE* Target = stdout) : FTarget(Target) {}

  static void GetConsoleScreenBufferInfo(TConsoleScreenBufferInfo& Info);
  // Text and a line end to F in Color, the previous colour put back after
  // (also when the write fails: EInOutError then goes on to the caller).
  static void Write(FILE* F, std::string_view Text, uint16_t Color);
  static void Write(std::string_view Text, uint16_t Color);
  // The level writers; each also logs its text under "Console" when the
  // logger's flag of the level is on (success, verbose and framed texts at
  // the verbose level).
  static void WriteError(std::string_view Text);
  static void WriteError(std::string_view Fmt, std::initializer_list<TVarRec> Args);
  static void WriteSuccess(std::string_view Text);
  static void WriteSuccess(std::string_view Fmt, std::initializer_list<TVarRec> Args);
  static void WriteWarning(std::string_view Text);
  static void WriteWarning(std::string_view Fmt, std::initializer_list<TVarRec> Args);
  static void WriteInformation(std::string_view Text);
  static void WriteInformation(std::string_view Fmt, std::initializer_list<TVarRec> Args);
  // Without touching the colour.
  static void WriteVerbose(std::string_view Text);
  static void WriteVerbose(std::string_view Fmt, std::initializer_list<TVarRec> Args);
  static void WriteException(const std::exception& E);
  static void WriteEmptyLine();
  // Text in a frame of box characters as wide as FrameWidth, then an
  // empty line.
  static void WriteFramed(std::string_view Text);
  // The frame's width: the smallest of the buffer width, the largest
  // window width and the window's width less one, minus one; 79 when that
  // is below 1 (no terminal).
  static int FrameWidth(const TConsoleScreenBufferInfo& Info);
  // The frame's lines for a width: each line of Text cut to Width - 4
  // characters, between "│ " and "│" at Width characters.
  static std::vector<std::string> FrameLines(std::string_view Text, int Width);
  // True when an argument is "help" (any case) or "?" after "-" or "/", or
  // when Flag is false and there is no argument. The first form reads the
  // program's own arguments.
  static bool IsHelpMode(bool Flag);
  static bool IsHelpMode(bool Flag, const std::vector<std::string>& Arguments);

  // Keeps the terminal's state and sets Color as the attributes.
  void SetForegroundColor(uint16_t Color);
  // Puts the kept attributes back.
  void ResetForegroundColor();

private:
  FILE* FTarget;
  TConsoleScreenBufferInfo FInfo;
  int FSaved = -1;  // the attributes before, -1 for the terminal's own
};

// The process's stop event (manual reset, not signalled at first), made on
// first use.
TEvent& StopSignal();
// The control handler: names the event (0 CTRL_C_EVENT, 1 CTRL_BREAK_EVENT,
// 2 CTRL_CLOSE_EVENT, 5 CTRL_LOGOFF_EVENT, 6 CTRL_SHUTDOWN_EVENT, other
// UNKNOWN_EVENT), writes the warning "<name> detected" between empty lines;
// for a named event sets the stop signal (and for 2, 5 and 6 gives the main
// thread 1.5 seconds) and answers true; otherwise answers false.
bool ConsoleHandler(uint32_t CtrlType);
// How the handler gives the main thread its time: a sleep, unless a test
// put its own wait in place (nullptr restores the sleep).
using TConsoleGraceWait = void (*)(uint32_t Milliseconds);
void SetConsoleGraceWait(TConsoleGraceWait Wait);
// From now on SIGINT, SIGHUP and SIGTERM reach ConsoleHandler as the Ctrl+C,
// close and shut-down events, on a thread of its own. Once per process.
void InstallConsoleHandler();
