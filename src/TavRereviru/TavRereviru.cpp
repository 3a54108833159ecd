// TavRereviru: the server host. Reads its .ini into the server settings,
// keeps one instance per port, starts the scheduler and the listening socket
// and runs until SIGTERM or SIGINT. With no notification area the tray's
// hint is written to the log.
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <iostream>
#include <memory>

#include "RereviruJobs.h"
#include "RereviruSettings.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/server/KwScheduler.h"
#include "TavVcl/foundation/HvLogger.h"
#include "TavVcl/server/HvVersionInfos.h"
#include "TavVcl/server/KwDico.h"
#include "TavVcl/server/KwSckt.h"
#include "platform/os/NamedLocks.h"

namespace {
std::atomic<bool> StopRequested{false};
void OnSignal(int) { StopRequested = true; }

int Fail(const std::string& Why) {
  Logger()->Error("Rereviru", Why);
  std::cerr << "TavRereviru : " << Why << std::endl;
  return 1;
}

std::string Hint;
std::mutex HintLock;
void ShowHint(const std::string& Text) {
  std::lock_guard G(HintLock);
  Hint = Text;
  Logger()->Information("Rereviru", "Tray : " + Text);
  std::cout << Text << std::endl;
}
}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> Args(argv + 1, argv + argc);
  std::string IniName = RereviruIniName(Args);
  SetLogConfigFile(IniName);
  if (Logger()->VerboseEnabled()) Logger()->Verbose("Rereviru", "Initialisation du Rereviru");
  if (!std::filesystem::exists(IniName)) return Fail(Format("Fichier %s non trouvé", {IniName}));
  try {
    LoadRereviruSettings(IniName);
  } catch (const std::exception& E) {
    return Fail(E.what());
  }
  std::unique_ptr<TNamedMutex> Instance;
  try {
    Instance = std::make_unique<TNamedMutex>("TavRereviru" + std::to_string(REREVIRU_CNXPORT));
    if (!Instance->Acquire(0)) return Fail("ARRET: Autre instance détectée");
  } catch (const std::exception& E) {
    return Fail(E.what());
  }
  if (!REREVIRU_SCHPATH.empty()) std::filesystem::create_directories(REREVIRU_SCHPATH);

  TKwServerSocket Socket;
  Socket.ProjectsPath = REREVIRU_PRJPATH;
  Socket.UpdateProjectList();

  TRereviruJobServices Services = DefaultJobServices();
  Services.AllowedPrograms = RereviruSettings.ExeAllowed;
  std::unique_ptr<TKwScheduler> Scheduler;
  if (!REREVIRU_SCHPATH.empty()) {
    try {
      PrepareRereviruJobs(REREVIRU_SCHPATH, REREVIRU_FAXDAYS, REREVIRU_MELDAYS, Now());
    } catch (const std::exception& E) {
      return Fail("Préparation du scheduler impossible : " + std::string(E.what()));
    }
    Scheduler = std::make_unique<TKwScheduler>(
        REREVIRU_SCHPATH + "_Scheduler.txt",
        [&Services](TDateTime Due, const std::string& Name, const std::string& Param) { RereviruTask(Services, Due, Name, Param); });
    Services.AddTask = [&Scheduler](TDateTime Due, const std::string& Name, const std::string& Param) {
      Scheduler->AddTask(Due, Name, Param);
    };
    Scheduler->Start();
    FScheduler = Scheduler.get();
  }

  std::string Text = TrayText(TVersionInfosHelper::ToString(ApplicationVersionInfos().Version(), vpRelease),
                              REREVIRU_CNXPORT, RereviruSettings.SqlServer);
  Socket.ThreadClass = ServerThreadClass();
  Socket.OnConnect = [&](TKwServerThread*, bool& Accept) {
    if (!AcceptCnx) {
      Accept = false;
      return;
    }
    ShowHint(TrayHint(Text, Socket.Threads().Count()));
  };
  Socket.OnDisconnect = [&](TKwServerThread*) { ShowHint(TrayHint(Text, Socket.Threads().Count())); };
  try {
    Socket.SetPort(REREVIRU_CNXPORT);
    Socket.SetActive(true);
  } catch (const std::exception& E) {
    FScheduler = nullptr;
    if (Scheduler) Scheduler->Stop();
    return Fail("Ouverture du port " + std::to_string(REREVIRU_CNXPORT) + " impossible : " + E.what());
  }
  TNamedMutex Ready("TavRereviruReady");
  ShowHint(TrayHint(Text, 0));
  std::cout << "TavRereviru à l'écoute sur le port " << REREVIRU_CNXPORT << " (projets : " << REREVIRU_PRJPATH << ")"
            << std::endl;

  signal(SIGTERM, OnSignal);
  signal(SIGINT, OnSignal);
  while (!StopRequested) usleep(100 * 1000);

  if (Logger()->VerboseEnabled()) Logger()->Verbose("Rereviru", "Finalisation du Rereviru");
  Socket.OnDisconnect = nullptr;
  Socket.SetActive(false);
  FScheduler = nullptr;
  if (Scheduler) Scheduler->Stop();
  return 0;
}
