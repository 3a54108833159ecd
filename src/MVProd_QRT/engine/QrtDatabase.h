// The production database of the web application. Every record operation
// opens its own connection from [CONFIG] CONNEXION, runs statements whose
// values are bound to "?" markers, never pasted into the text, and closes
// the connection on every exit. A connection string that names SQL Server
// (an OLE DB provider "SQLNCLI..." or an ODBC driver of SQL Server) is
// opened through ODBC; any other one names the host, port, database and
// user of a MariaDB or MySQL server, reached through the MySQL C API. The
// password is not part of the string: it is read from a file that only the
// service's account may read (QrtPasswordFile). Neither the string nor the
// password appear in any message.
#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace qrt {

class EQrtDatabase : public std::runtime_error {
 public:
  explicit EQrtDatabase(const std::string& What, bool Conflict = false, bool LockTimeout = false)
      : std::runtime_error(What), FConflict(Conflict || LockTimeout), FLockTimeout(LockTimeout) {}
  // The engine aborted the statement for a deadlock or a lock wait that ran
  // out: the transaction may succeed when it is run again from its start.
  bool Conflict() const { return FConflict; }
  // A lock wait that ran out: another connection holds the rows for longer
  // than the connection's lock wait ([CONFIG] ATTENTE VERROU).
  bool LockTimeout() const { return FLockTimeout; }

 private:
  bool FConflict, FLockTimeout;
};

enum class TQrtEngine { MariaDB, SqlServer };

// A value bound to a marker or read from a column.
class TQrtValue {
 public:
  enum class TKind { Null, Integer, Float, Text };
  TQrtValue() = default;
  TQrtValue(int V) : FKind(TKind::Integer), FInteger(V) {}
  TQrtValue(long long V) : FKind(TKind::Integer), FInteger(V) {}
  TQrtValue(double V) : FKind(TKind::Float), FFloat(V) {}
  TQrtValue(const char* V) : FKind(TKind::Text), FText(V) {}
  TQrtValue(std::string V) : FKind(TKind::Text), FText(std::move(V)) {}

  TKind Kind() const { return FKind; }
  bool IsNull() const { return FKind == TKind::Null; }
  // Numbers written with "." whatever the locale; "" for NULL.
  std::string AsText() const;
  // Texts read as numbers with "." (0 when not a number); 0 for NULL.
  long long AsInteger() const;
  double AsFloat() const;

 private:
  TKind FKind = TKind::Null;
  long long FInteger = 0;
  double FFloat = 0;
  std::string FText;
};

using TQrtParams = std::vector<TQrtValue>;
using TQrtRow = std::vector<TQrtValue>;

struct TQrtResult {
  std::vector<std::string> Columns;
  std::vector<TQrtRow> Rows;
  long long Affected = 0;  // rows changed by an INSERT, UPDATE or DELETE
};

// The fixed text of a statement, written in the program: only a string
// literal converts to it.
class TQrtSql {
 public:
  consteval TQrtSql(const char* Text) : FText(Text) {}
  std::string_view Text() const { return FText; }

 private:
  std::string_view FText;
};

// A statement assembled from fixed texts and checked identifiers
// (FormatSQL and the dialect helpers), never from values.
class TQrtSqlText {
 public:
  TQrtSqlText(TQrtSql Sql) : FText(Sql.Text()) {}
  const std::string& Text() const { return FText; }
  // Only the builders of this unit and of uFunc put text together.
  static TQrtSqlText Assembled(std::string Text) { return TQrtSqlText(std::move(Text), 0); }

 private:
  TQrtSqlText(std::string Text, int) : FText(std::move(Text)) {}
  std::string FText;
};

class TQrtConnection {
 public:
  virtual ~TQrtConnection() = default;
  virtual TQrtEngine Engine() const = 0;
  // Runs one statement with Params bound to its "?" markers in order.
  TQrtResult Run(const TQrtSqlText& Sql, const TQrtParams& Params = {}) { return Qualified(Sql, Params); }
  TQrtResult Run(TQrtSql Sql, const TQrtParams& Params = {}) { return Qualified(Sql, Params); }
  // The first row of a query; none when it returns no row.
  std::optional<TQrtRow> First(const TQrtSqlText& Sql, const TQrtParams& Params = {});
  std::optional<TQrtRow> First(TQrtSql Sql, const TQrtParams& Params = {}) {
    return First(TQrtSqlText(Sql), Params);
  }
  // A transaction of this connection: the engine's BEGIN, COMMIT and
  // ROLLBACK statements.
  void Begin();
  void Commit();
  void Rollback();
  // The database of the commercial-management product's objects when they
  // are not in this connection's own ([CONFIG] MVDATABASENAME; empty: they
  // are): statements then name them in it (QrtInCommercialDatabase).
  // Raises EQrtDatabase for a name that is no plain identifier.
  void SetCommercialDatabase(const std::string& Name);
  const std::string& CommercialDatabase() const { return FCommercial; }

 protected:
  virtual TQrtResult DoRun(const TQrtSqlText& Sql, const TQrtParams& Params) = 0;

 private:
  TQrtResult Qualified(const TQrtSqlText& Sql, const TQrtParams& Params);
  std::string FCommercial;
};

// The parts of [CONFIG] CONNEXION.
struct TQrtConnexion {
  TQrtEngine Engine = TQrtEngine::MariaDB;
  std::string Host = "localhost";
  unsigned Port = 0;  // 0: the engine's default port
  std::string Database;
  std::string User;
  // SQL Server: the ODBC connection string, without the password.
  std::string Odbc;
  // The seconds a statement waits for a lock another connection holds
  // before it fails (a lock wait time-out); 0: the server's setting.
  int LockWait = 0;
};

// The string names SQL Server: "SQLNCLI" in its upper-case form, or an ODBC
// driver of SQL Server (its Driver names SQL SERVER or FREETDS).
bool QrtNamesSqlServer(const std::string& Connexion);

// Keys in any case, separated by ";", under their ODBC and ADO names
// (Server, Host, Data Source; Port; Database, Initial Catalog; Uid, User,
// User ID); other keys are ignored for MariaDB and kept for ODBC. Raises
// EQrtDatabase for an empty text, a part without "=", a bad port, and a
// password in the string.
TQrtConnexion ParseConnexion(const std::string& Text);

// The file of the database password beside the ini file: its path with the
// extension replaced by ".PWD".
std::string QrtPasswordFile(const std::string& IniPath);
// Its first line; empty when there is no file. Raises EQrtDatabase when
// the file may be read by other accounts than its owner's.
std::string QrtReadPassword(const std::string& FileName);

// Starts the client libraries; once, before the request threads start.
void QrtDatabaseLibraryInit();

// Opens a connection (5 s at most) whose statements wait LockWait seconds
// at most for a lock (0: the server's setting); raises EQrtDatabase with
// the server's reason.
std::unique_ptr<TQrtConnection> QrtConnect(const std::string& Connexion, const std::string& Password,
                                           int LockWait = 0);
std::unique_ptr<TQrtConnection> QrtConnectMariaDB(const TQrtConnexion& C, const std::string& Password);
// An ODBC connection string as it stands (the password is added to it).
std::unique_ptr<TQrtConnection> QrtConnectOdbc(const std::string& Odbc, TQrtEngine Engine,
                                               const std::string& Password, int LockWait = 0);

// The dialect helpers: the first N rows of "SELECT <Columns> <Rest>" (TOP
// or LIMIT); the keyword that opens a recursive common table expression.
TQrtSqlText QrtSelectFirst(TQrtEngine Engine, int N, TQrtSql Columns, TQrtSql Rest);
const char* QrtWithRecursive(TQrtEngine Engine);
// Adds 1 to Column of every row of Table and answers the new value of the
// (single) row, in one atomic step; none when the table has no row. Column
// must be a known column of Table (QrtKnownColumn).
std::optional<long long> QrtIncrement(TQrtConnection& Db, const std::string& Table,
                                      const std::string& Column);

// Sql with every name of the commercial-management product's tables,
// views and import queue (ARTICLES ... MVAUTOMATE, as a whole word outside
// quotes and not next to a ".") qualified by Database: `Database`.NAME for
// MariaDB, [Database]..NAME for SQL Server. Sql as it is for an empty
// Database; EQrtDatabase for one that is no plain identifier.
TQrtSqlText QrtInCommercialDatabase(const TQrtSqlText& Sql, TQrtEngine Engine, const std::string& Database);

// The tables and columns that the program places into statement texts
// (names compare without regard to case).
bool QrtKnownIdentifier(const std::string& Name);
bool QrtKnownColumn(const std::string& Table, const std::string& Column);

}  // namespace qrt
