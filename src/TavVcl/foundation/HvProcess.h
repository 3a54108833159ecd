// Runs one child program: argument vector (no shell parses the arguments),
// captured standard output and error, waiting, exit code, suspend, resume
// and kill.
//
// A waited run returns the child's exit code. A code above 0 raises
// EHVProcessException, except when the error output is captured and not
// empty: the code is then only returned, with that text in StdErr, so the
// caller must check the returned code.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "TavVcl/foundation/KwList.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Format.h"

class TProcess;

// Flags of a run, as a bit mask.
enum : uint32_t {
  pfDispMaximized = 1,
  pfDispHide = 2,
  pfDispShowModal = 4,
  pfDispTopMost = 8,
  pfRedirectOutput = 16,
  pfRedirectErrOutput = 32,
};
using THvProcessFlags = uint32_t;

// Window modes of the child.
enum : int { SW_HIDE = 0, SW_SHOWNORMAL = 1, SW_SHOWMAXIMIZED = 3 };

// Writes "EHVProcessException.Create(msg: ...)" as an error line of category
// "System" through the logger when error logging is on.
class EHVProcessException : public ETavrixException {
public:
  explicit EHVProcessException(const std::string& Msg);
  EHVProcessException(std::string_view Fmt, std::initializer_list<TVarRec> Args);
  const char* ClassName() const override { return "EHVProcessException"; }
};

// New standard-output and error-output text of one round; setting Abort
// ends the run (the child is killed).
using THvProcessOutputEvent =
    std::function<void(const std::string& Output, const std::string& ErrOutput, bool& Abort)>;

class THvProcess {
public:
  THvProcess(std::string Program, std::vector<std::string> Arguments, THvProcessFlags Flags);
  // Command is shell text run by the command interpreter ($COMSPEC, else
  // /bin/sh, with "-c"): text the program writes itself, never outside
  // input; outside values go through the argument-vector form.
  THvProcess(std::string_view Command, THvProcessFlags Flags);
  // Resumes and kills a child still running.
  ~THvProcess();
  THvProcess(const THvProcess&) = delete;
  THvProcess& operator=(const THvProcess&) = delete;

  // Wait: runs the child to its end, draining the captured pipes while it
  // runs (every Timeout ms when Timeout >= 0, OnOutput then gets each
  // round), and returns its exit code (-1 when it cannot be read).
  // Without Wait: starts the child and returns 0, or, with
  // pfDispShowModal, waits for it with the caller's forms disabled while
  // their events run (enabled again after), and returns its code; 259
  // (still active) when the application terminated first. On another
  // thread than the main one no form is touched. IdleTimeout is kept for
  // callers;
  // a child has no input-idle state here. Does nothing and returns 0 when
  // a child is already active or the command is empty. Failures raise
  // EHVProcessException.
  [[nodiscard]] int64_t Execute(bool Wait, uint32_t IdleTimeout = 0);
  void Terminate();
  void Suspend();
  void Resume();
  bool GetSuspended() const { return FSuspendCount > 0; }
  // Windows of the child, as a program of the suite lists them for its
  // parent (platform/gui/ProcessWindows.h): its shown forms, in their
  // order; the main window is the first one of a program whose path
  // begins with the program name (case ignored). Other programs list
  // none (main window 0). The handles are the child's: minimising,
  // restoring or raising another process's window is not possible here,
  // so Suspend, Resume and pfDispTopMost leave the child's windows alone.
  intptr_t GetCurrentWindow();
  const std::vector<intptr_t>& GetWindows();
  void RestoreProcessCaller() {}

  bool Active() const { return FActive; }
  // The exit code of the last waited run that reached its end, also when
  // Execute raised for it; -1 before one.
  int64_t ExitCode() const { return FExitCode; }
  // Program and arguments, for messages (arguments with blanks quoted).
  const std::string& CommandLine() const { return FCommandLine; }
  int ShowWindow() const { return FShowWindow; }
  bool ShowModal() const { return FShowModal; }
  bool TopMost() const { return FTopMost; }
  int ProcessId() const;

  std::string Directory;  // working folder; empty: the caller's
  TStringList StdOut;     // captured texts after a waited run
  TStringList StdErr;
  int32_t Timeout = -1;   // ms between two drains of a waited run; -1: none
  THvProcessOutputEvent OnOutput;
  intptr_t CallerWindow = 0;

private:
  void Init(THvProcessFlags Flags);

  bool FActive = false;
  int64_t FExitCode = -1;
  std::string FProgram;
  std::vector<std::string> FArguments;
  std::string FCommandLine;
  int FShowWindow = SW_SHOWNORMAL;
  bool FShowModal = false, FTopMost = false;
  bool FCaptureOutput = false, FCaptureError = false;
  int FSuspendCount = 0;
  bool FAbort = false;
  std::vector<intptr_t> FWindows;
  intptr_t FMainWindow = 0;
  std::string FWindowFolder;  // where a child of ours lists its windows
  std::unique_ptr<TProcess> FProcess;
};

// Raises EHVProcessException with Message, ":", a line break and the text
// of the last operating-system error (errno).
[[noreturn]] void RaiseLastError(const std::string& Message);

// Starts FileName with Parameters in Directory (FileName's folder when
// empty) and waits for its end, running the calls waiting for the main
// thread meanwhile. The exit code, -1 when it could not be started.
int RunProcess(const std::string& FileName, const std::string& Directory, const std::vector<std::string>& Parameters);

// Opens FileName as the desktop does (xdg-open), or starts it with
// Parameters when it is a program or Parameters are given; does not wait.
// Above 32 on success, 2 when nothing could be started. Window,
// Operation and ShowCommand are kept for callers.
int ShellExecute64(intptr_t Window, std::string_view Operation, const std::string& FileName,
                   const std::vector<std::string>& Parameters, const std::string& Directory, int ShowCommand);
