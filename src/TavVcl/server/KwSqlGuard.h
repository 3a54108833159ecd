// The host's check of the SQL that clients send, before the engine reads
// it, and of the rights of the account the host reaches a database with.
//
// Clients send SQL by design; for a user who is not an administrator each
// statement of the query and batch messages must be of a kind that the
// suite's screens send (SELECT, INSERT, UPDATE, DELETE, or WITH before one
// of them), and, read token by token as the engine reads it (SqlTokens),
// hold no executable comment, no server or session variable ("@"), no file
// clause or function (INTO OUTFILE, INTO DUMPFILE, LOAD_FILE; INTO only as
// an INSERT's), no sequence, and no table or function of another database
// than the connection's: where a table stands (after FROM, JOIN, USING,
// INTO, UPDATE, DELETE and the commas of their lists, in parentheses
// there) a MySQL name may be qualified by the connection's database only;
// elsewhere x.y is a table's column, and db.function(), db.table.column
// and the server's own databases are refused (information_schema.COLUMNS
// may be read by a SELECT). SQL Server's schema.table stays in the
// database; its database.schema.table may name the connection's only.
// Everything else (schema changes, server settings, accounts, files,
// transactions, procedures) is an administrator's: the structure check and
// the migration run as administrators, whose statements pass unchecked.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "TavVcl/server/KwDbBackend.h"

class TServerThread;

struct TKwSqlVerdict {
  bool Allowed = true;
  // The statement's kind: its first keyword, with the second for the
  // statements that take one ("SELECT", "CREATE USER", "SET GLOBAL").
  std::string Kind;
  std::string Reason;  // why it is refused
};

// The most tokens (words, names, texts, signs) of a statement that such a
// user may send: what the screens send stays far below, and reading more
// would cost the host its memory.
inline constexpr size_t kMaxClientSqlTokens = 200000;

// The verdict on Sql, one statement of a user who is not an administrator
// on a connection that uses Database. Partner, when given, names a second
// database whose tables the statement may name as it names Database's: the
// commercial-management product's (the project parameter MVDATABASENAME).
TKwSqlVerdict ClassifyClientSql(std::string_view Sql, TKwDbEngine Engine, std::string_view Database,
                                std::string_view Partner = {});

// Refuses Statement with KW_ERR_NOTALLOWED, before anything runs, when the
// connection's user is not an administrator and may not run it; the log
// names the user, the message Code and the statement's kind, never the
// statement.
void RequireClientSql(TServerThread& Thread, TKwDbBackend& Db, const TSqlText& Statement, int32_t Code);

// The grants of SHOW GRANTS (one a line) that give more than rights on
// Database: privileges on every database (other than USAGE) or on another
// one, the grant option, proxies and roles; each as its privileges and
// what they are on, without the account or its password.
std::vector<std::string> ExcessGrants(const std::vector<std::string>& Grants, std::string_view Database);

// The statements, for an account that may grant them, that make User@Host
// (password Password) an account of MySQL or MariaDB with the rights the
// host needs on Database (reading and writing its rows, changing its
// tables and indexes for the administrators' structure check and the
// migration) and none elsewhere: no FILE, SUPER or grant option, nothing
// on another database. Rights it had before are taken back. Database must
// be a plain identifier (EConvertError).
std::vector<TSqlText> ProjectAccountStatements(const std::string& Database, const std::string& User,
                                               const std::string& Host, const std::string& Password);

// Warns in the log, once per account and database in the process, when the
// account that Db is connected with (Settings) has more rights than the
// project's database needs. Nothing for the embedded server, which has no
// accounts, or for SQL Server.
void WarnExcessRights(TKwDbBackend& Db, const TKwDbSettings& Settings);
