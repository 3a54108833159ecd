// TavRereviru: the server host. Reads its .ini into the server settings,
// keeps one instance per port, starts its database server (its private
// MariaDB server, or the embedded one, when it has a data folder), checks
// the projects' accounts, starts the scheduler and the listening socket,
// and runs until SIGTERM, SIGINT or "Arrêter" in its tray menu. With a
// display it shows its splash and tray icon; without one its status line
// goes to standard output and the log, each time it changes.
#include <malloc.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <iostream>
#include <memory>

#include "RereviruCommercial.h"
#include "RereviruDatabase.h"
#include "RereviruDesktop.h"
#include "RereviruJobs.h"
#include "RereviruSettings.h"
#include "TavVcl/foundation/HvLogger.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/server/HvVersionInfos.h"
#include "TavVcl/server/KwDico.h"
#include "TavVcl/server/KwDbRights.h"
#include "TavVcl/server/KwMySql.h"
#include "TavVcl/server/KwPrivateServer.h"
#include "TavVcl/server/KwScheduler.h"
#include "TavVcl/server/KwStringLocks.h"
#include "TavVcl/server/KwSckt.h"
#include "TavVcl/server/KwSqlGuard.h"
#include "TavVcl/server/KwUsers.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Desktop.h"
#include "platform/os/Files.h"
#include "platform/os/NamedLocks.h"
#include "platform/os/SysInfo.h"

namespace fs = std::filesystem;

namespace {
std::atomic<bool> StopRequested{false};
void OnSignal(int) { StopRequested = true; }

std::unique_ptr<TRereviruDesktop> Desktop;

void Step(const std::string& Text) {
  if (Desktop) Desktop->Splash(Text);
}

// Logs the reason, prints it, shows it two seconds on the splash: exit 1.
int Fail(const std::string& Why) {
  Logger()->Error("Rereviru", Why);
  std::cerr << "TavRereviru : " << Why << std::endl;
  if (Desktop) {
    Desktop->Splash(Why);
    Desktop->Wait(2000);
    Desktop->CloseSplash();
  }
  return 1;
}
}  // namespace

int main(int argc, char** argv) {
  // Blocks of 256 KiB or more (large requests, answers, their rows) are
  // mapped for themselves and unmapped once freed, and free memory at the
  // top of an arena goes back past 1 MiB: the allocator's own thresholds
  // would rise with the first large frame and keep what later ones leave.
  mallopt(M_MMAP_THRESHOLD, 256 << 10);
  mallopt(M_TRIM_THRESHOLD, 1 << 20);
  BoundAllocatorArenas();
  std::vector<std::string> Args(argv + 1, argv + argc);
  std::string IniName = RereviruIniName(Args);
  // The engine's rights are the wall: an account with more is refused.
  KwRefuseExcessRights = true;
  SetLogConfigFile(IniName);
  if (DisplayAvailable()) {
    Desktop = std::make_unique<TRereviruDesktop>();
    Step("Intialisation de TavRereviru ...");
  }
  Step("Initialisation ...");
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
    if (!Instance->Acquire(0)) {
      if (Desktop) Beep();
      return Fail("ARRET: Autre instance détectée");
    }
  } catch (const std::exception& E) {
    return Fail(E.what());
  }
  if (!REREVIRU_SCHPATH.empty()) ForcePrivateDirectories(REREVIRU_SCHPATH);

  TKwServerSocket Socket;
  Socket.ProjectsPath = REREVIRU_PRJPATH;
  Socket.UpdateProjectList();

  // The database server starts here, so that a data folder it cannot use
  // stops the host at once instead of failing every login.
  std::unique_ptr<TKwPrivateServer> Database;
  std::vector<std::string> Problems;
  if (!RereviruSettings.SqlServer && !MySqlDataDir.empty()) {
    Step("Démarrage de la base de données ...");
    // The files the server's SQL may touch stay out of every project.
    const fs::path Files = fs::weakly_canonical(EmbeddedFilesDir());
    const fs::path Inside = Files.lexically_relative(fs::weakly_canonical(REREVIRU_PRJPATH));
    if (!Inside.empty() && *Inside.begin() != "..")
      return Fail("Base de données indisponible : le dossier de données " + MySqlDataDir +
                  " est dans le dossier des projets " + REREVIRU_PRJPATH);
    try {
      if (RereviruSettings.PrivateServer) Database = StartPrivateServer(REREVIRU_PRJPATH, Socket.ProjectList(), Problems);
      else MySqlLibrary();
    } catch (const std::exception& E) {
      return Fail("Base de données indisponible : " + std::string(E.what()));
    }
  }
  // A project whose account has more rights than its sessions need would
  // serve no plain user: the host does not start, and names the rights and
  // the statements that take them away.
  std::vector<std::string> Refused;
  if (!RereviruSettings.SqlServer)
    for (const std::string& P : CheckProjectDatabases(REREVIRU_PRJPATH, Socket.ProjectList(), &Refused))
      Problems.push_back(P);
  for (const std::string& P : Problems) {
    Logger()->Error("Rereviru", P);
    std::cerr << "TavRereviru : " << P << std::endl;
  }
  if (!Refused.empty())
    return Fail(std::to_string(Refused.size()) + " projet(s) dont les comptes de la base ont plus de droits qu'il "
                                                 "n'en faut : le serveur ne démarre pas (voir ci-dessus)");
  // From now on a server that ends is started again, or stops the host.
  if (Database) Database->Watch();
  if (!KwClientSqlCheck)
    Logger()->Warning("Rereviru", "Vérification du SQL des utilisateurs désactivée (ClientSqlCheck=0) : seuls les "
                                  "droits des comptes de la base les arrêtent");

  TRereviruJobServices Services = DefaultJobServices();
  Services.AllowedPrograms = RereviruSettings.ExeAllowed;
  std::unique_ptr<TKwScheduler> Scheduler;
  if (!REREVIRU_SCHPATH.empty()) {
    try {
      PrepareRereviruJobs(REREVIRU_SCHPATH, REREVIRU_FAXDAYS, REREVIRU_MELDAYS, Now());
    } catch (const std::exception& E) {
      return Fail("Préparation du scheduler impossible : " + std::string(E.what()));
    }
    Step("Activation du scheduler ...");
    Scheduler = std::make_unique<TKwScheduler>(
        REREVIRU_SCHPATH + "_Scheduler.txt",
        [&Services](TDateTime Due, const std::string& Name, const std::string& Param) { RereviruTask(Services, Due, Name, Param); });
    Services.AddTask = [&Scheduler](TDateTime Due, const std::string& Name, const std::string& Param) {
      Scheduler->AddTask(Due, Name, Param);
    };
    Scheduler->Start();
    FScheduler = Scheduler.get();
  }
  auto StopScheduler = [&] {
    FScheduler = nullptr;
    if (Scheduler) Scheduler->Stop();
  };

  std::string Text = TrayText(TVersionInfosHelper::ToString(ApplicationVersionInfos().Version(), vpRelease),
                              REREVIRU_CNXPORT, RereviruSettings.SqlServer);
  bool HasTray = Desktop && Desktop->ShowTray([&] { return Socket.Threads().Count(); }, [] { StopRequested = true; });
  if (Desktop && !HasTray) Logger()->Warning("Rereviru", "Pas de zone de notification : l'icône n'est pas affichée");
  if (Desktop) {
    Desktop->SetState(Text, 0);
    Desktop->Wait(200);
  }

  Step("Activation des connexions ...");
  Socket.ThreadClass = ServerThreadClass();
  Socket.Address = RereviruSettings.ListenAddress;
  auto Ms = [](int Seconds) { return std::min(Seconds, INT32_MAX / 1000) * 1000; };
  Socket.IdleTimeout = Ms(RereviruSettings.IdleTimeout);
  Socket.RequestTimeout = Ms(RereviruSettings.RequestTimeout);
  Socket.MaxConnections = RereviruSettings.MaxConnections;
  if (RereviruSettings.PasswordChecks > 0) KwMaxHashChecks = RereviruSettings.PasswordChecks;
  Socket.TransactionIdleTimeout = Ms(RereviruSettings.TransactionIdleTimeout);
  Socket.FrameBudget = int64_t{RereviruSettings.FrameBudget} << 20;
  Socket.LoginTimeout = Ms(RereviruSettings.LoginTimeout);
  Socket.LoginConnectionsPerAddress = RereviruSettings.LoginConnectionsPerAddress;
  KwMaxStringLocksPerConnection = RereviruSettings.StringLocksPerConnection;
  KwMaxStringLocks = RereviruSettings.StringLocks;
  Socket.OnConnect = [](TKwServerThread*, bool& Accept) {
    if (!AcceptCnx) Accept = false;
  };
  try {
    Socket.SetPort(REREVIRU_CNXPORT);
    Socket.SetActive(true);
  } catch (const std::exception& E) {
    StopScheduler();
    return Fail("Ouverture du port " + std::to_string(REREVIRU_CNXPORT) + " impossible : " + E.what());
  }
  if (Desktop) {
    Desktop->Wait(200);
    Desktop->CloseSplash();
  }
  TNamedMutex Ready("TavRereviruReady");
  std::string Address = RereviruSettings.ListenAddress.empty() ? "toutes les adresses" : RereviruSettings.ListenAddress;
  std::cout << "TavRereviru à l'écoute sur " << Address << ", port " << REREVIRU_CNXPORT << " (projets : "
            << REREVIRU_PRJPATH << ")" << std::endl;

  signal(SIGTERM, OnSignal);
  signal(SIGINT, OnSignal);
  // The status follows the connection count; its line is written only
  // when it changed.
  std::string Shown;
  // The demo's commercial stand-in takes what the clients export about
  // every half second.
  TCommercialStandIns StandIns(REREVIRU_PRJPATH, Socket.ProjectList());
  int StandInTicks = 0;
  std::string DatabaseFailure;
  auto Tick = [&] {
    if (!StandIns.Empty() && ++StandInTicks % 5 == 0) StandIns.Run();
    int Count = Socket.Threads().Count();
    const auto State = Database ? Database->State() : TKwPrivateServer::ssRunning;
    if (State == TKwPrivateServer::ssFailed && DatabaseFailure.empty()) {
      DatabaseFailure = Database->Failure();
      StopRequested = true;
    }
    std::string Hint = TrayHint(Text, Count,
                                State == TKwPrivateServer::ssRestarting ? "base de données arrêtée, redémarrage en cours"
                                : State == TKwPrivateServer::ssFailed   ? "base de données arrêtée"
                                                                        : "");
    if (Desktop) Desktop->SetState(Hint, Count);
    if (Hint != Shown) {
      Shown = Hint;
      std::string Line = StatusLine(Hint);
      Logger()->Information("Rereviru", "Etat : " + Line);
      std::cout << Line << std::endl;
    }
    if (StopRequested && Desktop) Desktop->Stop();
  };
  Tick();
  if (Desktop) {
    Desktop->Run(100, Tick);
  } else {
    while (!StopRequested) {
      usleep(100 * 1000);
      Tick();
    }
  }

  if (Logger()->VerboseEnabled()) Logger()->Verbose("Rereviru", "Finalisation du Rereviru");
  Logger()->Information("Rereviru", "Arrêt du serveur");
  Socket.SetActive(false);
  StopScheduler();
  EndMySqlLibraries();
  Database.reset();
  if (!DatabaseFailure.empty()) return Fail("Arrêt : " + DatabaseFailure);
  Desktop.reset();
  std::cout << "TavRereviru arrêté" << std::endl;
  return 0;
}
