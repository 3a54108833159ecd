#include "TavVcl/foundation/HvProcess.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "TavVcl/foundation/HvLogger.h"
#include "TavVcl/foundation/KwEncoding.h"
#include "TavVcl/foundation/KwList.h"
#include "TavVcl/foundation/KwTranslate.h"
#include "platform/gui/Forms.h"
#include "platform/gui/ProcessWindows.h"
#include "platform/os/Process.h"
#include "platform/os/SysInfo.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Threads.h"

namespace {

std::string LoggedMessage(const std::string& Msg) {
  ILoggerPtr log = Logger();
  if (log->ErrorEnabled()) log->ErrorFmt("System", "EHVProcessException.Create(msg: %0:s)", {Msg});
  return Msg;
}

std::string QuotedArg(const std::string& A) {
  if (!A.empty() && A.find_first_of(" \t\"'") == std::string::npos) return A;
  return "\"" + StringReplace(A, "\"", "\\\"", rfReplaceAll) + "\"";
}

// Waits for a child, running the calls waiting for the main thread when
// called there.
void WaitPumping(TProcess& P) {
  while (!P.WaitFor(10))
    if (IsMainThread()) CheckSynchronize(0);
}

// The exit code a child still running answers.
constexpr int64_t kStillActive = 259;

// Waits for a child with the caller's forms disabled, handling their
// messages meanwhile; stops early when the application terminates. The
// forms disabled here are enabled again on every path.
int64_t WaitModal(TProcess& P) {
  if (!IsMainThread()) {
    WaitPumping(P);
    return P.ExitCode();
  }
  std::vector<TForm*> disabled;
  for (int i = 0; i < Screen->FormCount(); ++i) {
    TForm* form = Screen->Forms(i);
    if (!form->Enabled()) continue;
    form->SetEnabled(false);
    disabled.push_back(form);
  }
  struct TEnableAgain {
    std::vector<TForm*>& Forms;
    ~TEnableAgain() {
      for (TForm* form : Forms)  // only those still there
        for (int i = 0; i < Screen->FormCount(); ++i)
          if (Screen->Forms(i) == form) form->SetEnabled(true);
    }
  } enableAgain{disabled};
  // The application's events run only where forms made it a GUI program.
  const bool gui = !disabled.empty() || Screen->FormCount() > 0;
  bool ended = false;
  while (!(ended = P.WaitFor(10)) && !Application->Terminated()) {
    if (gui)
      Application->ProcessMessages();
    else
      CheckSynchronize(0);
  }
  return ended ? P.ExitCode() : kStillActive;
}

}  // namespace

EHVProcessException::EHVProcessException(const std::string& Msg) : ETavrixException(LoggedMessage(Msg)) {}

EHVProcessException::EHVProcessException(std::string_view Fmt, std::initializer_list<TVarRec> Args)
    : ETavrixException(LoggedMessage(Format(Fmt, Args))) {}

void RaiseLastError(const std::string& Message) {
  const int code = errno;
  throw EHVProcessException(Message + ":" + sLineBreak + std::strerror(code));
}

THvProcess::THvProcess(std::string Program, std::vector<std::string> Arguments, THvProcessFlags Flags)
    : FProgram(std::move(Program)), FArguments(std::move(Arguments)) {
  Init(Flags);
}

THvProcess::THvProcess(std::string_view Command, THvProcessFlags Flags) {
  FProgram = GetEnvironmentVariable("COMSPEC");
  if (FProgram.empty()) FProgram = "/bin/sh";
  FArguments = {"-c", std::string(Command)};
  Init(Flags);
}

void THvProcess::Init(THvProcessFlags Flags) {
  std::string line = FProgram.empty() ? std::string() : QuotedArg(FProgram);
  for (const std::string& a : FArguments) line += " " + QuotedArg(a);
  FCommandLine = Trim(line);
  FShowWindow = (Flags & pfDispHide) ? SW_HIDE : (Flags & pfDispMaximized) ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
  FShowModal = (Flags & pfDispShowModal) != 0;
  FTopMost = (Flags & pfDispTopMost) != 0;
  FCaptureOutput = (Flags & pfRedirectOutput) != 0;
  FCaptureError = (Flags & pfRedirectErrOutput) != 0;
}

THvProcess::~THvProcess() {
  while (FActive && GetSuspended()) Resume();
  Terminate();
  RemoveWindowListFolder(FWindowFolder);
}

int THvProcess::ProcessId() const { return FProcess ? FProcess->ProcessId() : 0; }

int64_t THvProcess::Execute(bool Wait, uint32_t IdleTimeout) {
  (void)IdleTimeout;
  if (FActive || FCommandLine.empty()) return 0;
  FAbort = false;
  FExitCode = -1;
  auto p = std::make_unique<TProcess>();
  p->Program = FProgram;
  p->Arguments = FArguments;
  p->Directory = Directory;
  p->CaptureOutput = Wait && FCaptureOutput;
  p->CaptureError = Wait && FCaptureError;
  // A child of ours lists its windows in this folder.
  if (FWindowFolder.empty()) {
    try {
      FWindowFolder = MakeWindowListFolder();
    } catch (const EOSError&) {
      // No folder: its windows stay unknown.
    }
  }
  if (!FWindowFolder.empty()) p->Environment.push_back(WindowListEnvironment(FWindowFolder));
  try {
    p->Start();
  } catch (const EProcessPipeError& e) {
    errno = e.ErrorCode;
    RaiseLastError(e.Stream == 1 ? "Failed to create pipe for standard output"
                                 : "Failed to create pipe for standard error output");
  } catch (const EOSError& e) {
    errno = e.ErrorCode;
    RaiseLastError(Format("Failed to create process \"%0:s\"", {FCommandLine}));
  }
  FProcess = std::move(p);
  FActive = true;
  TProcess& proc = *FProcess;

  if (!Wait) return FShowModal ? WaitModal(proc) : 0;

  // The raw bytes of both streams, converted and trimmed once at the end.
  std::string out, err;
  bool ended = false;
  while (!ended && !FAbort) {
    try {
      ended = proc.WaitFor(Timeout < 0 ? INFINITE : static_cast<uint32_t>(Timeout));
    } catch (const EOSError& e) {
      errno = e.ErrorCode;
      RaiseLastError(Format("\"%0:s\" execution failed", {FCommandLine}));
    }
    std::string o, e;
    proc.TakeNewOutput(o, e);
    out += o;
    err += e;
    if (OnOutput) OnOutput(OemToAnsi(o), OemToAnsi(e), FAbort);
  }
  int64_t code;
  if (!ended) {  // aborted: ends as if with code 0
    proc.Kill();
    proc.WaitFor(INFINITE);
    code = 0;
  } else {
    code = proc.ExitCode();
  }
  FExitCode = code;
  if (FCaptureOutput) StdOut.SetText(Trim(OemToAnsi(out)));
  if (FCaptureError) StdErr.SetText(Trim(OemToAnsi(err)));
  if (code > 0 && !(FCaptureError && StdErr.Count() > 0)) {
    errno = 0;
    RaiseLastError(Format("Error with exit code: %0:d", {code}));
  }
  return code;
}

void THvProcess::Terminate() {
  if (!FActive) return;
  while (GetSuspended()) Resume();
  if (!FProcess->Running() || FProcess->Kill()) {
    if (FProcess->Running()) FProcess->WaitFor(INFINITE);
    FActive = false;
  }
  RestoreProcessCaller();
}

void THvProcess::Suspend() {
  if (!FActive) return;
  if (FProcess->Suspend()) ++FSuspendCount;
  RestoreProcessCaller();
}

void THvProcess::Resume() {
  if (!FActive || FSuspendCount == 0) return;
  if (FProcess->Resume())
    --FSuspendCount;
  else
    FSuspendCount = 0;  // the child is gone
}

intptr_t THvProcess::GetCurrentWindow() {
  GetWindows();
  return FMainWindow;
}

const std::vector<intptr_t>& THvProcess::GetWindows() {
  FWindows.clear();
  FMainWindow = 0;
  if (!FActive || !FProcess) return FWindows;
  const std::string program = UpperCase(FProgram);
  for (const TProcessWindow& w : ReadProcessWindows(FWindowFolder, FProcess->ProcessId())) {
    FWindows.push_back(static_cast<intptr_t>(w.Handle));
    if (!FMainWindow && StartsStr(program, UpperCase(w.ModulePath))) FMainWindow = static_cast<intptr_t>(w.Handle);
  }
  return FWindows;
}

int RunProcess(const std::string& FileName, const std::string& Directory, const std::vector<std::string>& Parameters) {
  TProcess p;
  p.Program = FileName;
  p.Arguments = Parameters;
  p.Directory = Directory;
  if (p.Directory.empty()) {
    size_t slash = FileName.find_last_of('/');
    if (slash != std::string::npos) p.Directory = FileName.substr(0, slash == 0 ? 1 : slash);
  }
  try {
    p.Start();
  } catch (const std::exception&) {
    return -1;
  }
  WaitPumping(p);
  return p.ExitCode();
}

int ShellExecute64(intptr_t Window, std::string_view Operation, const std::string& FileName,
                   const std::vector<std::string>& Parameters, const std::string& Directory, int ShowCommand) {
  (void)Window;
  (void)Operation;
  (void)ShowCommand;
  TProcess p;
  struct stat st;
  const bool program = ::stat(FileName.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(FileName.c_str(), X_OK) == 0;
  if (Parameters.empty() && !program) {
    p.Program = "xdg-open";
    p.Arguments = {FileName};
  } else {
    p.Program = FileName;
    p.Arguments = Parameters;
  }
  p.Directory = Directory;
  p.NullInput = true;
  try {
    p.Start();
  } catch (const std::exception&) {
    return 2;
  }
  return 42;
}
