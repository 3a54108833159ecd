// MVProd_QRT: the shop-floor web application's server.
//   MVProd_QRT [--ini <file>]   serves the pages until SIGINT or SIGTERM; the
//                               ini file is the program's path with ".INI"
//                               unless given.
//   MVProd_QRT --hash-password  reads a password (one line) on standard input
//                               and prints the hash to keep in [CONFIG]
//                               MOT DE PASSE.
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "MVProd_QRT/kit/IWLog.h"
#include "MVProd_QRT/engine/QrtBase.h"
#include "MVProd_QRT/engine/UFichiers.h"
#include "MVProd_QRT/kit/IWServer.h"
#include "MVProd_QRT/server/ServerController.h"
#include "MVProd_QRT/server/TerminalLogin.h"
#include "MVProd_QRT/server/UserSessionUnit.h"

using namespace qrt;

namespace {

// The engines' names in the log, by TKwDbEngine.
const char* const kEngineNames[] = {"MariaDB", "SQL Server"};

int Usage() {
  std::cerr << "Usage :\n  MVProd_QRT [--ini <fichier.INI>]\n  MVProd_QRT --hash-password < mot_de_passe\n";
  return 2;
}

int HashPassword() {
  std::string Password;
  std::getline(std::cin, Password);
  if (!Password.empty() && Password.back() == '\r') Password.pop_back();
  if (Password.empty()) {
    std::cerr << "MVProd_QRT : mot de passe vide" << std::endl;
    return 1;
  }
  std::cout << HashTerminalPassword(Password) << std::endl;
  return 0;
}

// Says in the log whether the database of the configuration answers, which
// one it is and where the commercial product's objects are; the pages
// report their own failures.
void CheckDatabase(const std::string& Ini) {
  TIWUserSession Config(Ini);
  try {
    auto Db = QrtConnect(Config.Connexion, QrtReadPassword(QrtPasswordFile(Ini)));
    Db->SetCommercialDatabase(Config.MvDatabaseName);
    const TKwDbSettings C = ParseConnexion(Config.Connexion);
    std::string Where = "base " + C.Database + " sur " + C.Host + (C.Port ? ":" + std::to_string(C.Port) : "") +
                        ", compte " + C.User;
    Where += Config.MvDatabaseName.empty() ? " ; gestion commerciale dans la même base"
                                           : " ; gestion commerciale : base " + Config.MvDatabaseName;
    IWLogInfo(std::string("Base de données : connexion établie (") +
              kEngineNames[Db->Engine()] + ", " + Where + ")");
  } catch (const EDatabaseError& E) {
    IWLogError(E.what());
  }
}

// The exchange folder's sub-folders that the pages write and the imports
// read, made when missing; a folder that cannot be made is said in the log,
// and the pages report their own failures.
void PrepareExchangeFolder(const std::string& Ini) {
  TIWUserSession Config(Ini);
  try {
    std::vector<std::string> Made = CreeDossiersEchange(Config.RepEchange);
    if (!Made.empty())
      IWLogInfo("Dossier d'échange " + Config.RepEchange + " : " + std::to_string(Made.size()) +
                " dossier(s) créé(s)");
  } catch (const std::exception& E) {
    IWLogError(E.what());
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> Args(argv + 1, argv + argc);
  if (Args.size() == 1 && Args[0] == "--hash-password") return HashPassword();
  // The program's own full path, whatever folder it was started from.
  std::error_code Ec;
  std::string Self = std::filesystem::read_symlink("/proc/self/exe", Ec).string();
  std::string Ini = QrtIniPath(Self.empty() ? argv[0] : Self);
  if (Args.size() == 2 && Args[0] == "--ini") Ini = Args[1];
  else if (!Args.empty()) return Usage();

  // Signals are taken by this thread only, the request threads never see them.
  sigset_t Stop;
  sigemptyset(&Stop);
  sigaddset(&Stop, SIGINT);
  sigaddset(&Stop, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &Stop, nullptr);
  // Every terminal holds a few connections: the descriptors the system allows.
  rlimit Files{};
  if (getrlimit(RLIMIT_NOFILE, &Files) == 0 && Files.rlim_cur < Files.rlim_max) {
    Files.rlim_cur = Files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &Files);
  }
  try {
    QrtDatabaseLibraryInit();
    CheckDatabase(Ini);
    PrepareExchangeFolder(Ini);
    TIWServerController Controller(Ini);
    TIWServer Server(Controller.Settings(), [&](TIWSession& S) { Controller.IWServerControllerBaseNewSession(S); });
    int Port = Server.Bind();
    Server.Start();
    IWLogInfo(std::string(TIWServerController::Description) + " à l'écoute sur le port " + std::to_string(Port) +
              " (configuration : " + Ini + ")");
    int Signal = 0;
    sigwait(&Stop, &Signal);
    IWLogInfo("Arrêt du serveur");
    Server.Stop();
  } catch (const std::exception& E) {
    IWLogError(std::string("MVProd_QRT : ") + E.what());
    return 1;
  }
  return 0;
}
