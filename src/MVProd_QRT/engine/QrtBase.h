// The production database of the web application, reached through the
// suite's data layer: the connection settings of [CONFIG] CONNEXION, the
// connections kept between requests (TKwDbPool), the engines' back-ends,
// dialects and SQL text. A statement is a fixed text whose "?" markers take
// the values given with it, each written as a literal of the engine
// (SqlBind), never pasted into the text. A connection string that names
// SQL Server (an OLE DB provider "SQLNCLI..." or an ODBC driver of SQL
// Server) is opened through the SQL Server back-end; any other one names
// the host, port, database and user of a MariaDB or MySQL server. The
// password is not part of the string: it is read from a file that only the
// service's account may read (QrtPasswordFile). Neither the string nor the
// password appear in any message.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "TavVcl/foundation/KwSqlDialect.h"
#include "TavVcl/server/KwDbPool.h"

namespace qrt {

// The arguments of a statement's markers, in order; TSqlText("NULL") for a
// NULL.
using TQrtArgs = std::vector<TSqlArg>;

// A connection of the production database for one piece of work: a lease
// of the program's pool, given back when it ends (outside a transaction),
// or the connection of the thread's open transaction, lent.
class TBaseProduction {
 public:
  explicit TBaseProduction(TKwDbLease Lease) : FOwn(std::move(Lease)), FLease(&*FOwn) {}
  // Owner's connection, its transaction included; Owner outlives this one.
  explicit TBaseProduction(TBaseProduction& Owner)
      : FLease(Owner.FLease), FCommercial(Owner.FCommercial) {}
  TBaseProduction(const TBaseProduction&) = delete;
  TBaseProduction& operator=(const TBaseProduction&) = delete;

  TKwDbEngine Engine() const { return FLease->Engine(); }
  const TKwSqlDialect& Dialect() const { return FLease->Dialect(); }
  // Runs one statement with Args written at its "?" markers in order.
  TKwDbResult Run(const TSqlText& Sql, const TQrtArgs& Args = {});
  // The first row of a query; none when it returns no row.
  std::optional<TKwDbRecord> First(const TSqlText& Sql, const TQrtArgs& Args = {});
  // The identifier that the last INSERT run through this object gave to an
  // auto-numbered column (0: none yet).
  long long LastInsertId() const { return FLastInsertId; }
  void Begin() { FLease->BeginTransaction(); }
  void Commit() { FLease->Commit(); }
  void Rollback() { FLease->Rollback(); }
  // The database of the commercial-management product's objects when they
  // are not in this connection's own ([CONFIG] MVDATABASENAME; empty: they
  // are): statements then name them in it (QrtInCommercialDatabase).
  // Raises EDatabaseError for a name that is no plain identifier.
  void SetCommercialDatabase(const std::string& Name);
  const std::string& CommercialDatabase() const { return FCommercial; }

 private:
  std::optional<TKwDbLease> FOwn;
  TKwDbLease* FLease;
  std::string FCommercial;
  long long FLastInsertId = 0;
};

// The string names SQL Server: "SQLNCLI" in its upper-case form, or an ODBC
// driver of SQL Server (its Driver names SQL SERVER or FREETDS).
bool QrtNamesSqlServer(const std::string& Connexion);

// The settings of a connection string. Keys in any case, separated by ";",
// under their ODBC and ADO names (Server, Host, Data Source; Port;
// Database, Initial Catalog; Uid, User, User ID). SQL Server: an ODBC
// driver named by Driver is the back-end's provider and the other keys go
// to it as written; an OLE DB provider is reached through FreeTDS. Raises
// EDatabaseError for an empty text, a part without "=", a bad port, and a
// password in the string.
TKwDbSettings ParseConnexion(const std::string& Text);

// The file of the database password beside the ini file: its path with the
// extension replaced by ".PWD".
std::string QrtPasswordFile(const std::string& IniPath);
// Its first line; empty when there is no file. Raises EDatabaseError when
// the file may be read by other accounts than its owner's.
std::string QrtReadPassword(const std::string& FileName);

// Loads and starts MariaDB's client library; once, before the request
// threads start.
void QrtDatabaseLibraryInit();

// A connection of the program's pool (one opens in 5 s at most) whose
// statements wait LockWait seconds at most for a lock (0: the server's
// setting); raises EDatabaseError with the server's reason.
std::unique_ptr<TBaseProduction> QrtConnect(const std::string& Connexion, const std::string& Password,
                                            int LockWait = 0);
// The pool's kept connections closed (the program's end).
void QrtCloseConnections();

// Adds 1 to Column of every row of Table and answers the new value of the
// (single) row, in one atomic step; none when the table has no row. Column
// must be a known column of Table (QrtKnownColumn).
std::optional<long long> QrtIncrement(TBaseProduction& Db, const std::string& Table, const std::string& Column);

// The first N rows of "SELECT <Columns> <Rest>" in Engine's form.
inline TSqlText QrtSelectFirst(TKwDbEngine Engine, int N, const TSqlText& Columns, const TSqlText& Rest) {
  return SqlDialect(Engine).SelectFirst(SqlNumber(N < 0 ? 0 : N), Columns, " " + Rest);
}

// The new value of a counter increased by the dialect's IncrementReturning;
// none when the statement changed no row.
std::optional<long long> QrtNewValue(const TKwDbResult& Result);

// Sql with every name of the commercial-management product's tables,
// views and import queue (ARTICLES ... MVAUTOMATE, as a whole word outside
// quotes and comments, as the engine reads them, and not next to a ".")
// qualified by Database: Database.NAME for MariaDB, Database.dbo.NAME for
// SQL Server (the dialect's name of another database's table). Sql as it
// is for an empty Database; EDatabaseError for one that is no plain
// identifier.
TSqlText QrtInCommercialDatabase(const TSqlText& Sql, TKwDbEngine Engine, const std::string& Database);

// The tables and columns that the program places into statement texts
// (names compare without regard to case).
bool QrtKnownIdentifier(const std::string& Name);
bool QrtKnownColumn(const std::string& Table, const std::string& Column);

}  // namespace qrt
