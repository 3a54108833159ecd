// Settings of the server host: the .ini name from the command line, the
// keys read into the server globals, and the tray hint text.
#pragma once
#include <stdexcept>
#include <string>
#include <vector>

// A setting that cannot be used (unusable value, missing project folder).
class ERereviruSettings : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// The text after "/I:" (any case, anywhere) of the first argument holding it;
// Found false when no argument holds it.
std::string IniSwitch(const std::vector<std::string>& Args, bool& Found);
// The settings file: the "/I:" file when it exists, else that name in the
// folder where the runtime finds TavRereviru.ini; without "/I:",
// TavRereviru.ini there (REREVIRU_INIPATH is then that folder).
std::string RereviruIniName(const std::vector<std::string>& Args);

// Host settings that have no runtime global.
struct TRereviruSettings {
  // [TavRereviru] LibMySql: the MySQL C API library; empty: the host's
  // private MariaDB server on MySqlDataDir (PrivateServer), reached with the
  // client library; the embedded server library: the embedded server on
  // MySqlDataDir; the client library: the servers the projects' database
  // objects name.
  std::string LibMySql;
  bool PrivateServer = false;
  // [TavRereviru] MySqlPort: the private server's loopback TCP port (for
  // the programs that reach the database directly); 0: its socket only.
  int MySqlPort = 0;
  // [TavRereviru] ClientSqlCheck (default 1): the host's check of plain
  // users' statements (KwClientSqlCheck); 0, for the tests of the engine's
  // rights, only where the accounts' rights stand behind it (not on the
  // embedded server or SQL Server).
  bool ClientSqlCheck = true;
  std::string DataEngine;  // upper case as read; "SQLSERVER" or "MYSQL" select the engine
  bool SqlServer = false;
  // [TavRereviru] ExeAllowed: the programs (full paths, ";" between) that
  // scheduled EXE tasks may start; empty allows none.
  std::vector<std::string> ExeAllowed;
  // [TavRereviru] ListenAddress: the IPv4 address the socket listens on;
  // empty: every interface.
  std::string ListenAddress;
  // [TavRereviru] IdleTimeout (seconds, 0: none): a connection that sends no
  // request that long is closed. RequestTimeout (seconds, 0: none): a
  // request frame not received whole that long after its first byte closes
  // its connection. MaxConnections (0: no cap): one more is refused.
  // PasswordChecks (0: one per processor of the host): password checks at
  // once, each taking the hash's memory. TransactionIdleTimeout (seconds,
  // 0: none): a transaction a client holds while it sends no request to its
  // database that long is rolled back.
  int IdleTimeout = 3600;
  int RequestTimeout = 60;
  int MaxConnections = 1000;
  int PasswordChecks = 0;
  int TransactionIdleTimeout = 120;
  // [TavRereviru] FrameBudget (MiB, 0: none): the bodies of the frames read
  // at once over every connection. LoginTimeout (seconds, 0: none): a
  // connection that has not logged in that long after it came is closed.
  // LoginConnectionsPerAddress (0: no bound): connections of one address
  // that have not asked to log in. StringLocksPerConnection, StringLocks
  // (0: no bound): the string locks one connection, and all of them, hold.
  int FrameBudget = 512;
  int LoginTimeout = 10;
  int LoginConnectionsPerAddress = 4;
  int StringLocksPerConnection = 20000;
  int StringLocks = 100000;
};
extern TRereviruSettings RereviruSettings;

// Reads every key into its global. Raises ERereviruSettings for an integer
// key that does not read as one, a port outside 1..65535 or an empty
// ProjectPath, and for a negative limit (IdleTimeout, RequestTimeout,
// MaxConnections, PasswordChecks, TransactionIdleTimeout, FrameBudget,
// LoginTimeout, LoginConnectionsPerAddress, StringLocksPerConnection,
// StringLocks), a MySqlPort outside 0..65535 and a ClientSqlCheck of 0 where
// no account's rights stand behind the check. [TavRereviru] MySqlDataDir
// gives the data folder of the host's own server, private or embedded
// (MySqlDataDir). [TavFaxServer] SenderCommand names the fax sender program
// (FaxSenderCommand; empty: faxes fail). A LoginPassword found in the .ini is moved into the
// owner-only file <ini>.secret and removed from the .ini.
void LoadRereviruSettings(const std::string& IniName);

// "TavRereviru - version V P:port" CR "SqlServer"/"MySql".
std::string TrayText(const std::string& Version, int Port, bool SqlServer);
// The tray text followed by " - Cnx: " and the connection count, then
// " - " and Database when it is not empty (the database server's state).
std::string TrayHint(const std::string& TrayText, int Count, const std::string& Database = std::string());
// The hint on one line for the console and the log: each run of control
// characters (the CR between the lines) becomes " / ".
std::string StatusLine(const std::string& Hint);
