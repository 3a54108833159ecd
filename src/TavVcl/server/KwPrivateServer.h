// The host's private MariaDB server: a mariadbd process of the machine's
// packages that the host starts on its data folder and stops with itself,
// reached through a Unix socket of a folder only the host's user enters,
// with a loopback TCP port only when one is asked for (the programs that
// reach the production database directly: the shop floor). The server's
// administrator root logs in through the socket alone, with a generated
// password; each project gets its own database and accounts there
// (ProvideProject, KwDbRights.h), so that the engine's rights stand between
// the projects and between a plain user and the structure.
//
// Beside the data folder D:
//   D.password  root's password (mode 0600), generated when missing; the
//               server takes it at every start
//   D.run/      (0700) the socket mysqld.sock, the process id mysqld.pid,
//               the server's log mariadbd.log, the system tables' set-up log
//   D.files/    (0700) the only folder the server's file functions reach
//
// The server loads the password-validation plugin tav_password_lock (from
// lib/mariadb beside the library): no statement gives an account but root
// a password, except the one account the global variable
// tav_password_lock_account names (only root sets it), so that a session
// cannot change the password of the account its project's sessions share.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "TavVcl/server/KwDbBackend.h"

class TKwServerDico;

inline constexpr const char* KW_PASSWORD_LOCK_PLUGIN = "tav_password_lock";

std::string PrivateServerPasswordFile(const std::string& DataDir);
std::string PrivateServerRunDir(const std::string& DataDir);
std::string PrivateServerSocket(const std::string& DataDir);

// While it lives, a statement may give Account a password on the private
// server that Root (its administrator's connection) reaches: the
// plugin's variable tav_password_lock_account names it, and is emptied
// again at the end (the connection must outlive the window).
class TKwPasswordWindow {
public:
  TKwPasswordWindow(TKwDbBackend& Root, const std::string& Account);
  ~TKwPasswordWindow();
  TKwPasswordWindow(const TKwPasswordWindow&) = delete;
  TKwPasswordWindow& operator=(const TKwPasswordWindow&) = delete;

private:
  TKwDbBackend& FRoot;
};

struct TKwPrivateServerOptions {
  std::string DataDir;      // made when missing
  int Port = 0;             // loopback TCP port (127.0.0.1); 0: the socket only
  int MaxConnections = 0;   // connections the server takes; 0: 2000
};

class TKwPrivateServer {
public:
  explicit TKwPrivateServer(TKwPrivateServerOptions Options);
  // Stops the server when it runs.
  ~TKwPrivateServer();
  TKwPrivateServer(const TKwPrivateServer&) = delete;
  TKwPrivateServer& operator=(const TKwPrivateServer&) = delete;

  // Starts the server: the system tables made first in a data folder that
  // has none, the process started (it ends with the thread that started
  // it, which must be the program's main one) and waited for until root
  // logs in. The connections of the process then use the client library
  // (MySqlFileName), and the database objects that name no host this
  // server (ServerDefaultDatabase.Socket). Raises Exception with the reason
  // (the server's last log lines): another process serving the folder, a
  // port taken, a folder it cannot use.
  void Start();
  // Stops it (SIGTERM, then SIGKILL after a minute), and its watch; every
  // connection of the process to it should be closed first.
  void Stop();
  bool Started() const { return FPid > 0; }

  // Watches the started server from a thread of its own until Stop: when
  // its process ends (killed, crashed), the watch logs it and starts it
  // again on the same folder (the engine's recovery keeps what was
  // committed), three tries at most, then counts the restart in
  // DatabaseServerRestarts so that every connection opens its database
  // again at its next request. State tells the host where it stands;
  // Failure why the server could not be started again.
  enum TState { ssRunning, ssRestarting, ssFailed };
  void Watch();
  TState State() const { return FState.load(); }
  std::string Failure() const;
  const std::string& DataDir() const { return FDataDir; }
  const std::string& SocketFile() const { return FSocket; }
  int Port() const { return FOptions.Port; }
  // root, through the socket.
  TKwDbSettings AdminSettings() const;

  // The project's database on this server and its two accounts, the
  // users' one (named after the database, rows only) and the structure
  // account (the same name with "_adm"), both on "localhost" (the socket):
  // the project's first database object (made "DBA" + the project in lower
  // case when it has none) names them, their passwords generated when it
  // has none that decrypt, kept encrypted in infos 3 and 7, and no host;
  // accounts of those names on other hosts are dropped.
  // The database is made when missing and the accounts' rights set again
  // (the partner database's rows too, ProjectPartnerDatabase). With
  // WhenMissing, nothing is done for an object that already names both
  // accounts. Nothing for a project whose database object names another
  // server or engine. Answers the accounts' names, "" when nothing was done.
  std::string ProvideProject(TKwServerDico& Dico, bool WhenMissing);

  // The server started in this process and not stopped; nullptr when none.
  static TKwPrivateServer* Running();

private:
  void Install();
  void CheckNotServed();
  std::string RootPassword();
  // Starts the process with the statements of the init file (root's
  // password) and waits until root logs in.
  void Launch();
  void Spawn(const std::string& InitFile);
  void WaitReady();
  // Ends the process (SIGTERM, then SIGKILL after a minute).
  void EndProcess();
  void WatchLoop();
  // Starts the server again after its process ended as How.
  void Restart(const std::string& How);
  std::string LogTail() const;

  TKwPrivateServerOptions FOptions;
  std::string FDataDir, FRunDir, FSocket, FPassword;
  std::string FInit;  // the init file's statements
  std::atomic<int> FPid{0};
  std::mutex FLock;  // ProvideProject
  std::thread FWatch;
  std::atomic<bool> FStopWatch{false};
  std::atomic<TState> FState{ssRunning};
  mutable std::mutex FFailureLock;
  std::string FFailure;
};
