// The host's private MariaDB server: its files beside the data folder, the
// system tables' set-up, the process and its end, root's password, and the
// projects' databases and accounts.
#include "TavVcl/server/KwPrivateServer.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>
#include <tuple>

#include "TavVcl/foundation/KwSqlDialect.h"
#include "TavVcl/server/KwDbRights.h"
#include "TavVcl/server/KwDbaSecret.h"
#include "TavVcl/server/KwDicoObjects.h"
#include "TavVcl/server/KwMySql.h"
#include "TavVcl/server/KwSckt.h"
#include "TavVcl/server/KwServerDico.h"
#include "TavVcl/server/KwSrvDatabase.h"
#include "TavVcl/server/KwSrvLogin.h"
#include "platform/os/Files.h"
#include "platform/os/Process.h"
#include "platform/os/SysInfo.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

namespace fs = std::filesystem;

namespace {

std::atomic<TKwPrivateServer*> RunningServer{nullptr};

std::string WithoutSlash(std::string Dir) {
  while (Dir.size() > 1 && Dir.back() == '/') Dir.pop_back();
  return Dir;
}

// A program of the machine's MariaDB packages: in PATH, else in the system
// folders of the server programs.
std::string FindProgram(const std::string& Name) {
  std::string path = GetEnvironmentVariable("PATH");
  path += ":/usr/sbin:/sbin:/usr/local/sbin:/usr/bin";
  for (size_t start = 0; start <= path.size();) {
    size_t end = path.find(':', start);
    if (end == std::string::npos) end = path.size();
    const std::string dir = path.substr(start, end - start);
    if (!dir.empty() && dir[0] == '/') {
      const std::string file = dir + "/" + Name;
      if (access(file.c_str(), X_OK) == 0) return file;
    }
    start = end + 1;
  }
  throw Exception("Programme " + Name + " introuvable : installez le paquet mariadb-server (scripts/setup.sh)");
}

std::string ReadText(const std::string& File) {
  std::ifstream in(File);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string LastLines(const std::string& Text, int Lines) {
  size_t at = Text.size();
  while (at > 0 && (Text[at - 1] == '\n' || Text[at - 1] == ' ')) --at;
  for (int n = 0; n < Lines && at > 0; ++n) {
    const size_t nl = Text.rfind('\n', at - 1);
    at = nl == std::string::npos ? 0 : nl;
  }
  return Trim(Text.substr(at));
}

// The process id of the pid file, when that process is a server of Data.
int ServingProcess(const std::string& PidFile, const std::string& Data) {
  const int pid = std::atoi(Trim(ReadText(PidFile)).c_str());
  if (pid <= 0 || kill(pid, 0) != 0) return 0;
  std::string cmdline = ReadText("/proc/" + std::to_string(pid) + "/cmdline");
  for (char& c : cmdline)
    if (c == '\0') c = ' ';
  return cmdline.find("--datadir=" + Data + " ") != std::string::npos ? pid : 0;
}

int ParentOf(int Pid) {
  // /proc/<pid>/stat: "pid (name) state ppid ..."; the name may hold blanks.
  const std::string stat = ReadText("/proc/" + std::to_string(Pid) + "/stat");
  const size_t close = stat.rfind(')');
  if (close == std::string::npos) return 0;
  int ppid = 0;
  char state = 0;
  if (std::sscanf(stat.c_str() + close + 1, " %c %d", &state, &ppid) != 2) return 0;
  return ppid;
}

bool WaitGone(int Pid, std::chrono::milliseconds For) {
  const auto end = std::chrono::steady_clock::now() + For;
  while (kill(Pid, 0) == 0) {
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

// The folder of the password-validation plugin the server loads
// (tav_password_lock): "mariadb" beside this library.
std::string PluginFolder() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&PrivateServerSocket), &info) == 0 || !info.dli_fname)
    throw Exception("Dossier de la bibliothèque TavVcl introuvable");
  const std::string folder = fs::path(info.dli_fname).parent_path().string() + "/mariadb";
  if (!fs::is_regular_file(folder + "/" + KW_PASSWORD_LOCK_PLUGIN + ".so"))
    throw Exception("Module " + std::string(KW_PASSWORD_LOCK_PLUGIN) + ".so introuvable dans " + folder +
                    " : sans lui une session changerait le mot de passe de son compte");
  return folder;
}

// Names the server's own accounts may not take.
bool ReservedAccount(const std::string& Name) {
  for (const char* n : {"root", "mysql", "mariadb.sys", "public"})
    if (SameText(Name, n)) return true;
  return false;
}

}  // namespace

std::string PrivateServerPasswordFile(const std::string& DataDir) { return WithoutSlash(DataDir) + ".password"; }
std::string PrivateServerRunDir(const std::string& DataDir) { return WithoutSlash(DataDir) + ".run"; }
std::string PrivateServerSocket(const std::string& DataDir) { return PrivateServerRunDir(DataDir) + "/mysqld.sock"; }

TKwPasswordWindow::TKwPasswordWindow(TKwDbBackend& Root, const std::string& Account) : FRoot(Root) {
  FRoot.Execute("SET GLOBAL tav_password_lock_account = " + SqlLiteral(Account, deMySql));
}

TKwPasswordWindow::~TKwPasswordWindow() {
  try {
    FRoot.Execute("SET GLOBAL tav_password_lock_account = ''");
  } catch (const std::exception& e) {
    KwServerLog('E', "Database", std::string("Mot de passe des comptes non refermé : ") + e.what());
  }
}

TKwPrivateServer::TKwPrivateServer(TKwPrivateServerOptions Options) : FOptions(std::move(Options)) {}

TKwPrivateServer::~TKwPrivateServer() {
  try {
    Stop();
  } catch (...) {
  }
}

TKwPrivateServer* TKwPrivateServer::Running() { return RunningServer.load(); }

TKwDbSettings TKwPrivateServer::AdminSettings() const {
  TKwDbSettings s;
  s.Engine = deMySql;
  s.Host = "localhost";
  s.Socket = FSocket;
  s.User = "root";
  s.Password = FPassword;
  return s;
}

std::string TKwPrivateServer::LogTail() const { return LastLines(ReadText(FRunDir + "/mariadbd.log"), 12); }

void TKwPrivateServer::CheckNotServed() {
  const std::string pidFile = FRunDir + "/mysqld.pid";
  const int pid = ServingProcess(pidFile, FDataDir);
  if (!pid) return;
  const int parent = ParentOf(pid);
  // A server whose program is gone (it ended without stopping it) is
  // stopped; another program's running server keeps its folder.
  if (parent > 1 && kill(parent, 0) == 0)
    throw Exception("Le dossier de données " + FDataDir + " est déjà servi par le serveur MariaDB n° " +
                    std::to_string(pid) + " du processus " + std::to_string(parent));
  KwServerLog('W', "Database", "Serveur MariaDB n° " + std::to_string(pid) + " laissé sur " + FDataDir + " : arrêté");
  kill(pid, SIGTERM);
  if (!WaitGone(pid, std::chrono::seconds(60))) {
    kill(pid, SIGKILL);
    WaitGone(pid, std::chrono::seconds(10));
  }
}

void TKwPrivateServer::Install() {
  TProcess p;
  p.Program = FindProgram("mariadb-install-db");
  p.Arguments = {"--no-defaults", "--datadir=" + FDataDir, "--auth-root-authentication-method=normal",
                 "--skip-test-db"};
  if (geteuid() == 0) p.Arguments.push_back("--user=root");
  p.OutputFile = FRunDir + "/install.log";
  p.NullInput = true;
  p.Start();
  if (!p.WaitFor(600000)) {
    p.Kill();
    throw Exception("Tables système du serveur MariaDB : pas de fin après dix minutes (" + FDataDir + ")");
  }
  if (p.ExitCode() != 0)
    throw Exception("Tables système du serveur MariaDB impossibles à créer dans " + FDataDir + " : " +
                    LastLines(ReadText(FRunDir + "/install.log"), 8));
  KwServerLog('I', "Database", "Tables système du serveur MariaDB créées dans " + FDataDir);
}

std::string TKwPrivateServer::RootPassword() {
  const std::string file = PrivateServerPasswordFile(FDataDir);
  struct stat st {};
  if (lstat(file.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode) || st.st_uid != geteuid())
      throw Exception("Fichier du mot de passe du serveur MariaDB inutilisable (lien, dossier ou autre propriétaire) : " +
                      file);
    if ((st.st_mode & 077) != 0 && chmod(file.c_str(), 0600) != 0)
      throw Exception("Droits du fichier " + file + " impossibles à restreindre");
    const std::string kept = Trim(ReadText(file));
    if (!kept.empty()) return kept;
  }
  // None kept (a new folder, or a lost file): the server takes a new one
  // at its start.
  const std::string password = KwGeneratePassword(20);
  if (int e = WritePrivateFile(file, password + "\n"))
    throw Exception("Mot de passe du serveur MariaDB impossible à écrire dans " + file + " : " + std::strerror(e));
  KwServerLog('I', "Database", "Mot de passe de l'administrateur du serveur MariaDB écrit dans " + file);
  return password;
}

void TKwPrivateServer::Spawn(const std::string& InitFile) {
  std::vector<std::string> args = {FindProgram("mariadbd"),
                                   "--no-defaults",
                                   "--datadir=" + FDataDir,
                                   "--socket=" + FSocket,
                                   "--pid-file=" + FRunDir + "/mysqld.pid",
                                   "--log-error=" + FRunDir + "/mariadbd.log",
                                   "--init-file=" + InitFile,
                                   "--skip-name-resolve",
                                   "--lower-case-table-names=1",
                                   "--character-set-server=utf8mb4",
                                   "--collation-server=utf8mb4_general_ci",
                                   "--skip-log-bin",
                                   "--secure-file-priv=" + WithoutSlash(FDataDir) + ".files",
                                   "--local-infile=0",
                                   // No session sets a password (its account's).
                                   "--plugin-dir=" + PluginFolder(),
                                   "--plugin-load-add=" + std::string(KW_PASSWORD_LOCK_PLUGIN) + ".so",
                                   "--strict-password-validation=ON",
                                   "--max-connections=" +
                                       std::to_string(FOptions.MaxConnections > 0 ? FOptions.MaxConnections : 2000)};
  if (FOptions.Port > 0) {
    args.push_back("--port=" + std::to_string(FOptions.Port));
    args.push_back("--bind-address=127.0.0.1");
  } else {
    args.push_back("--skip-networking");
  }
  if (geteuid() == 0) args.push_back("--user=root");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const int null = open("/dev/null", O_RDWR | O_CLOEXEC);
  if (null < 0) throw Exception("/dev/null : " + std::string(std::strerror(errno)));
  const pid_t parent = getpid();
  // Forked by hand: the server gets SIGTERM (a clean stop) when the thread
  // that started it ends, even when the host is killed.
  const pid_t pid = fork();
  if (pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) _exit(127);
    setpgid(0, 0);  // Ctrl+C reaches the host, which stops the server in turn
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    execv(argv[0], argv.data());
    _exit(127);
  }
  const int err = errno;
  close(null);
  if (pid < 0) throw Exception("Serveur MariaDB impossible à lancer : " + std::string(std::strerror(err)));
  FPid = pid;
}

namespace {

// How a process that ended did, as waitpid's Status tells.
std::string HowItEnded(int Status) {
  return WIFSIGNALED(Status) ? "signal " + std::to_string(WTERMSIG(Status)) : "code " + std::to_string(WEXITSTATUS(Status));
}

}  // namespace

void TKwPrivateServer::WaitReady() {
  const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(5);
  std::string last;
  for (;;) {
    int status = 0;
    const pid_t pid = FPid;
    const pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid || (r < 0 && errno == ECHILD)) {
      FPid = 0;
      const std::string how = r != pid ? std::string() : ", " + HowItEnded(status);
      throw Exception("Le serveur MariaDB s'est arrêté au démarrage (" + FDataDir + how + ") : " + LogTail());
    }
    if (FStopWatch) {
      EndProcess();
      throw Exception("Démarrage du serveur MariaDB abandonné : le serveur de l'application s'arrête");
    }
    if (fs::exists(FSocket)) {
      try {
        auto db = CreateDbBackend(deMySql);
        db->Connect(AdminSettings());
        return;
      } catch (const EDatabaseError& e) {
        last = e.Message();
      }
    }
    if (std::chrono::steady_clock::now() >= end) {
      EndProcess();
      throw Exception("Le serveur MariaDB ne répond pas (" + FDataDir + ") : " + last + " " + LogTail());
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

void TKwPrivateServer::Start() {
  if (Started()) return;
  FStopWatch = false;
  if (FOptions.DataDir.empty()) throw Exception("Le dossier de données du serveur MariaDB n'est pas défini");
  if (FOptions.Port < 0 || FOptions.Port > 65535)
    throw Exception("Port du serveur MariaDB hors de 0..65535 : " + std::to_string(FOptions.Port));
  // The data are the server's account's alone, whatever the umask.
  ForcePrivateDirectories(FOptions.DataDir);
  if (!fs::is_directory(FOptions.DataDir))
    throw Exception("Dossier de données du serveur MariaDB impossible à créer : " + FOptions.DataDir);
  FDataDir = WithoutSlash(fs::canonical(FOptions.DataDir).string());
  FRunDir = PrivateServerRunDir(FDataDir);
  FSocket = PrivateServerSocket(FDataDir);
  // sockaddr_un holds 108 bytes.
  if (FSocket.size() > 100)
    throw Exception("Chemin de la socket du serveur MariaDB trop long (100 caractères au plus) : " + FSocket);
  PrepareServerFilesDir(FRunDir);
  PrepareServerFilesDir(FDataDir + ".files");
  CheckNotServed();
  MySqlFileName = MYSQL_CLIENT_LIBRARY;
  if (!fs::is_directory(FDataDir + "/mysql")) Install();
  FPassword = RootPassword();
  // At every start, before the server takes connections: root takes the
  // password kept beside the folder and logs in through the socket only
  // (the accounts the system tables' set-up made for the network go).
  char host[256] = {0};
  gethostname(host, sizeof host - 1);
  const TSqlText root = TSqlText("'root'@'localhost'");
  std::string init;
  for (const std::string& h : {std::string("127.0.0.1"), std::string("::1"), std::string(host)})
    if (!h.empty() && h != "localhost") {
      init += ("DROP USER IF EXISTS 'root'@" + SqlLiteral(h, deMySql)).Str() + ";\n";
      init += ("DROP USER IF EXISTS ''@" + SqlLiteral(h, deMySql)).Str() + ";\n";
    }
  init += "DROP USER IF EXISTS ''@'localhost';\n";
  init += ("CREATE USER IF NOT EXISTS " + root + " IDENTIFIED BY " + SqlLiteral(FPassword, deMySql)).Str() + ";\n";
  init += ("ALTER USER " + root + " IDENTIFIED BY " + SqlLiteral(FPassword, deMySql)).Str() + ";\n";
  init += "GRANT ALL PRIVILEGES ON *.* TO 'root'@'localhost' WITH GRANT OPTION;\n";
  FInit = init;
  Launch();
  ServerDefaultDatabase.Socket = FSocket;
  RunningServer = this;
  KwServerLog('I', "Database",
              "Serveur MariaDB privé démarré (n° " + std::to_string(FPid) + ", données " + FDataDir + ", socket " +
                  FSocket + (FOptions.Port > 0 ? ", port 127.0.0.1:" + std::to_string(FOptions.Port) : "") + ")");
}

void TKwPrivateServer::Launch() {
  const std::string initFile = FRunDir + "/init.sql";
  if (int e = WritePrivateFile(initFile, FInit))
    throw Exception("Fichier " + initFile + " impossible à écrire : " + std::strerror(e));
  try {
    Spawn(initFile);
    WaitReady();
  } catch (...) {
    unlink(initFile.c_str());
    throw;
  }
  unlink(initFile.c_str());
}

void TKwPrivateServer::Stop() {
  FStopWatch = true;
  if (FWatch.joinable()) FWatch.join();
  if (FPid <= 0) return;
  TKwPrivateServer* self = this;
  if (RunningServer.compare_exchange_strong(self, nullptr)) ServerDefaultDatabase.Socket.clear();
  EndProcess();
  KwServerLog('I', "Database", "Serveur MariaDB privé arrêté (" + FDataDir + ")");
}

void TKwPrivateServer::EndProcess() {
  const pid_t pid = FPid;
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  int status = 0;
  const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  for (pid_t r; (r = waitpid(pid, &status, WNOHANG)) == 0 || (r < 0 && errno == EINTR);) {
    if (std::chrono::steady_clock::now() >= end) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      KwServerLog('E', "Database", "Serveur MariaDB privé tué après une minute sans arrêt (" + FDataDir + ")");
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  FPid = 0;
}

void TKwPrivateServer::Watch() {
  if (FWatch.joinable() || !Started()) return;
  FStopWatch = false;
  FState = ssRunning;
  FWatch = std::thread([this] { WatchLoop(); });
}

std::string TKwPrivateServer::Failure() const {
  std::lock_guard<std::mutex> g(FFailureLock);
  return FFailure;
}

void TKwPrivateServer::WatchLoop() {
  // The servers this thread starts again end with it (PR_SET_PDEATHSIG):
  // it lives until Stop.
  while (!FStopWatch) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const pid_t pid = FPid;
    if (pid <= 0) continue;
    int status = 0;
    const pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == 0 || (r < 0 && errno == EINTR)) continue;
    FPid = 0;
    Restart(r == pid ? HowItEnded(status) : std::string("fin inconnue"));
    if (FState == ssFailed) return;
  }
}

void TKwPrivateServer::Restart(const std::string& How) {
  FState = ssRestarting;
  const auto began = std::chrono::steady_clock::now();
  KwServerLog('E', "Database", "Serveur MariaDB privé arrêté de lui-même (" + How + ", " + FDataDir + ") : redémarrage");
  std::string why;
  for (int attempt = 1; attempt <= 3 && !FStopWatch; ++attempt) {
    try {
      CheckNotServed();
      Launch();
      const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began);
      KwServerLog('I', "Database", "Serveur MariaDB privé redémarré (n° " + std::to_string(FPid.load()) + ", " +
                                       std::to_string(ms.count()) + " ms après son arrêt)");
      ++DatabaseServerRestarts;
      FState = ssRunning;
      return;
    } catch (const std::exception& e) {
      why = e.what();
      KwServerLog('E', "Database", "Redémarrage " + std::to_string(attempt) + " du serveur MariaDB privé impossible : " + why);
      std::this_thread::sleep_for(std::chrono::seconds(1));
    }
  }
  {
    std::lock_guard<std::mutex> g(FFailureLock);
    FFailure = "le serveur MariaDB privé s'est arrêté (" + How + ") et ne redémarre pas : " + why;
  }
  FState = ssFailed;
}

std::string TKwPrivateServer::ProvideProject(TKwServerDico& Dico, bool WhenMissing) {
  std::lock_guard<std::mutex> g(FLock);
  auto guard = Dico.Guard();
  std::vector<std::string> infos;
  const TKwDicoHeader header = ProjectDatabaseObject(Dico, infos, deMySql);
  if (DbEngineFromText(DicoInfo(infos, 1)) != deMySql || !DicoInfo(infos, 2).empty()) return std::string();
  const std::string database = LowerCase(SqlDialect(deMySql).DatabaseName(header.Name));
  SqlIdent(database);  // a plain name, or EConvertError
  const std::string users = database, structure = database + "_adm";
  if (ReservedAccount(users) || ReservedAccount(structure))
    throw Exception("Base " + database + " : nom d'un compte du serveur");
  const std::string names = users + "@localhost, " + structure + "@localhost";
  auto kept = [&](size_t Info) {
    try {
      return KwDecryptSecret(DicoInfo(infos, Info));
    } catch (const EKwDicoError&) {
      return std::string();  // another key's: a new password
    }
  };
  std::string usersPassword = kept(3), structurePassword = kept(7);
  const bool named = DicoInfo(infos, 5) == users && DicoInfo(infos, 6) == structure;
  if (WhenMissing && named && !usersPassword.empty() && !structurePassword.empty()) return std::string();
  const std::vector<std::string> before = infos;
  if (usersPassword.empty()) usersPassword = KwGeneratePassword(20);
  if (structurePassword.empty()) structurePassword = KwGeneratePassword(20);
  std::string partner = ProjectPartnerDatabase(Dico);
  try {
    if (!partner.empty()) SqlIdent(partner);
  } catch (const EConvertError&) {
    KwServerLog('W', "Database", "Projet " + Dico.Project() + " : base partenaire \"" + partner + "\" ignorée (nom invalide)");
    partner.clear();
  }

  auto root = CreateDbBackend(deMySql);
  root->Connect(AdminSettings());
  if (!root->DatabaseExists(database)) {
    KwServerLog('I', "Database", "Création de la base de données " + database);
    root->CreateDatabase(database);
  }
  // The project's accounts are these two: the same names on other hosts
  // (an older set-up's, over TCP) go.
  for (const auto& row : root->Execute("SELECT User, Host FROM mysql.user WHERE User IN (" +
                                       SqlLiteral(users, deMySql) + ", " + SqlLiteral(structure, deMySql) +
                                       ") AND Host <> 'localhost'")
                             .Rows)
    root->Execute("DROP USER " + SqlLiteral(row[0], deMySql) + "@" + SqlLiteral(row[1], deMySql));
  for (const auto& [account, password, kind] :
       {std::tuple{users, usersPassword, akRows}, std::tuple{structure, structurePassword, akStructure}}) {
    const TKwPasswordWindow window(*root, account);
    for (const TSqlText& sql :
         ProjectAccountStatements(database, account, "localhost", password, kind, partner, KwGeneratePassword(40)))
      root->Execute(sql);
  }
  root->Disconnect();

  SetDicoInfo(infos, 5, users);
  SetDicoInfo(infos, 6, structure);
  if (kept(3) != usersPassword) SetDicoInfo(infos, 3, KwEncryptSecret(usersPassword));
  if (kept(7) != structurePassword) SetDicoInfo(infos, 7, KwEncryptSecret(structurePassword));
  if (infos != before) Dico.Write(header, infos);
  KwServerLog('I', "Database", "Projet " + Dico.Project() + " : base " + database + " et comptes " + names);
  return names;
}
