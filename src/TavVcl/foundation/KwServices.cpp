#include "TavVcl/foundation/KwServices.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>
#include <vector>

#include "TavVcl/foundation/KwParams.h"
#include "platform/os/Files.h"
#include "platform/os/Process.h"
#include "platform/rtl/Exceptions.h"

namespace {

constexpr uint32_t kWaitMs = 10000;      // start and stop wait
constexpr uint32_t kPollMs = 250;        // pause between two state queries
constexpr uint32_t kCommandMs = 30000;   // longest run of one systemctl call

std::string Setting(const char* Name, const char* Default) {
  KwToolsInitialize();
  std::string Value = PAR_S[Name];
  return Value.empty() ? Default : Value;
}

bool IsAlnum(char C) {
  return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9');
}

bool ValidName(const std::string& S, std::string_view Extra) {
  if (S.empty() || S.size() > 255 || S[0] == '-') return false;
  for (char C : S)
    if (!IsAlnum(C) && Extra.find(C) == std::string_view::npos) return false;
  return true;
}

bool ValidService(const std::string& S) { return ValidName(S, ":_.@\\-"); }
bool ValidMachine(const std::string& S) { return S.empty() || ValidName(S, "._-@:"); }

// Runs systemctl with Args (after the host option); the exit code, or -1
// when it could not be started or did not end in time.
int Systemctl(const std::string& Machine, const std::vector<std::string>& Args, std::string* Output = nullptr) {
  TProcess P;
  P.Program = Setting("SYSTEMCTL", "systemctl");
  if (!Machine.empty()) P.Arguments.push_back("--host=" + Machine);
  P.Arguments.insert(P.Arguments.end(), Args.begin(), Args.end());
  P.CaptureOutput = true;
  P.NullInput = true;
  try {
    P.Start();
  } catch (const Exception&) {
    return -1;
  }
  if (!P.WaitFor(kCommandMs)) {
    P.Kill();
    P.WaitFor(1000);
    return -1;
  }
  if (Output) *Output = P.StdOut();
  return P.TermSignal() ? -1 : P.ExitCode();
}

struct TUnitInfo {
  bool Answered = false;  // systemctl ran and answered
  bool Exists = false;
  int State = -1;
  std::string FragmentPath;
};

std::string PropertyOf(const std::string& Output, std::string_view Name) {
  size_t At = 0;
  while (At < Output.size()) {
    size_t End = Output.find('\n', At);
    if (End == std::string::npos) End = Output.size();
    std::string_view Line(Output.data() + At, End - At);
    if (!Line.empty() && Line.back() == '\r') Line.remove_suffix(1);
    if (Line.size() > Name.size() && Line.substr(0, Name.size()) == Name && Line[Name.size()] == '=')
      return std::string(Line.substr(Name.size() + 1));
    At = End + 1;
  }
  return {};
}

int StateOf(const std::string& Active, const std::string& Freezer) {
  if (Freezer == "frozen") return SERVICE_PAUSED;
  if (Freezer == "freezing") return SERVICE_PAUSE_PENDING;
  if (Freezer == "thawing") return SERVICE_CONTINUE_PENDING;
  if (Active == "active" || Active == "reloading" || Active == "refreshing") return SERVICE_RUNNING;
  if (Active == "activating") return SERVICE_START_PENDING;
  if (Active == "deactivating") return SERVICE_STOP_PENDING;
  if (Active == "inactive" || Active == "failed") return SERVICE_STOPPED;
  return 0;
}

TUnitInfo QueryUnit(const std::string& Machine, const std::string& Service) {
  TUnitInfo Info;
  std::string Out;
  if (Systemctl(Machine,
                {"show", "--property=LoadState,ActiveState,FreezerState,FragmentPath", "--", Service},
                &Out) != 0)
    return Info;
  std::string Load = PropertyOf(Out, "LoadState");
  if (Load.empty()) return Info;
  Info.Answered = true;
  Info.Exists = Load != "not-found";
  if (Info.Exists) Info.State = StateOf(PropertyOf(Out, "ActiveState"), PropertyOf(Out, "FreezerState"));
  Info.FragmentPath = PropertyOf(Out, "FragmentPath");
  return Info;
}

int GetStatus(const std::string& Machine, const std::string& Service) {
  if (!ValidMachine(Machine) || !ValidService(Service)) return -1;
  return QueryUnit(Machine, Service).State;
}

// Start or stop with waiting (the shared loop of ServiceStart and ServiceStop).
bool Control(const std::string& Machine, const std::string& Service, const char* Verb, int Target) {
  if (!ValidMachine(Machine) || !ValidService(Service)) return false;
  if (Systemctl(Machine, {Verb, "--no-block", "--", Service}) != 0) return false;
  int State = GetStatus(Machine, Service);
  if (State < 0) return false;
  auto Deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
  while (State != Target && std::chrono::steady_clock::now() < Deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
    int Next = GetStatus(Machine, Service);
    if (Next < 0) break;
    State = Next;
  }
  return State == Target;
}

// Characters that systemd would read as specifier, variable or quote
// inside ExecStart are escaped; control characters are refused.
bool ExecStartArg(const std::string& Path, std::string& Out) {
  Out = "\"";
  for (unsigned char C : Path) {
    if (C < 32 || C == 127) return false;
    if (C == '%') Out += "%%";
    else if (C == '$') Out += "$$";
    else if (C == '\\' || C == '"') Out += std::string("\\") + static_cast<char>(C);
    else Out += static_cast<char>(C);
  }
  Out += '"';
  return true;
}

std::string UnitFileName(const std::string& Service) {
  std::string Name = Service;
  if (Name.size() < 8 || Name.compare(Name.size() - 8, 8, ".service") != 0) Name += ".service";
  return Name;
}

bool Installed(const std::string& Machine, const std::string& Service, const std::string& ProgramPath) {
  if (!Machine.empty() || !ValidService(Service)) return false;
  if (ProgramPath.empty() || ProgramPath[0] != '/') return false;
  std::string Exec;
  if (!ExecStartArg(ProgramPath, Exec)) return false;
  TUnitInfo Info = QueryUnit(Machine, Service);
  if (!Info.Answered || Info.Exists) return false;
  std::string Dir = Setting("SYSTEMD_UNIT_DIR", "/etc/systemd/system");
  std::string File = Dir + "/" + UnitFileName(Service);
  if (FileExists(File)) return false;
  {
    std::ofstream Out(File, std::ios::binary | std::ios::trunc);
    Out << "[Unit]\nDescription=" << Service << "\n\n[Service]\nType=simple\nExecStart=" << Exec
        << "\n\n[Install]\nWantedBy=multi-user.target\n";
    Out.close();
    if (!Out) {
      DeleteFile(File);
      return false;
    }
  }
  if (Systemctl(Machine, {"daemon-reload"}) != 0 || Systemctl(Machine, {"enable", "--", Service}) != 0) {
    DeleteFile(File);
    Systemctl(Machine, {"daemon-reload"});
    return false;
  }
  return true;
}

bool Removed(const std::string& Machine, const std::string& Service) {
  if (!ValidMachine(Machine) || !ValidService(Service)) return false;
  TUnitInfo Info = QueryUnit(Machine, Service);
  if (!Info.Answered) return false;
  if (!Info.Exists) return true;
  if (!Machine.empty()) return false;
  std::string Dir = Setting("SYSTEMD_UNIT_DIR", "/etc/systemd/system");
  if (Info.FragmentPath != Dir + "/" + UnitFileName(Service)) return false;
  if (Systemctl(Machine, {"disable", "--", Service}) != 0) return false;
  if (!DeleteFile(Info.FragmentPath)) return false;
  Systemctl(Machine, {"daemon-reload"});
  return true;
}

// Every routine gives up the rest of its time slice before it returns.
template <typename T>
T Yielded(T Result) {
  std::this_thread::yield();
  return Result;
}

}  // namespace

std::string ServiceGetStrCode(int Code) {
  switch (Code) {
    case SERVICE_STOPPED: return "STOPPED";
    case SERVICE_START_PENDING: return "START PENDING";
    case SERVICE_STOP_PENDING: return "STOP PENDING";
    case SERVICE_RUNNING: return "RUNNING";
    case SERVICE_CONTINUE_PENDING: return "CONTINUE PENDING";
    case SERVICE_PAUSE_PENDING: return "PAUSE PENDING";
    case SERVICE_PAUSED: return "PAUSED";
    default: return "UNKNOWN";
  }
}

int ServiceGetStatus(const std::string& Machine, const std::string& Service) {
  return Yielded(GetStatus(Machine, Service));
}

bool ServiceRunning(const std::string& Machine, const std::string& Service) {
  return ServiceGetStatus(Machine, Service) == SERVICE_RUNNING;
}

bool ServiceStopped(const std::string& Machine, const std::string& Service) {
  return ServiceGetStatus(Machine, Service) == SERVICE_STOPPED;
}

bool ServiceStart(const std::string& Machine, const std::string& Service) {
  return Yielded(Control(Machine, Service, "start", SERVICE_RUNNING));
}

bool ServiceStop(const std::string& Machine, const std::string& Service) {
  return Yielded(Control(Machine, Service, "stop", SERVICE_STOPPED));
}

bool ServiceInstall(const std::string& Machine, const std::string& Service, const std::string& ProgramPath) {
  return Yielded(Installed(Machine, Service, ProgramPath));
}

bool ServiceRemove(const std::string& Machine, const std::string& Service) {
  return Yielded(Removed(Machine, Service));
}
