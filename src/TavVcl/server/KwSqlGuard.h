// The host's check of the SQL that clients send, before the engine reads
// it: the first line, for clear messages; the engine's rights of the
// session's account are the wall (KwDbRights.h).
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
#include "TavVcl/server/KwDbRights.h"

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

// The check is on (true) unless a test of the engine's rights turns it off
// (the host's ClientSqlCheck=0): plain users' statements then go to the
// engine as they are.
extern bool KwClientSqlCheck;

// Refuses Statement with KW_ERR_NOTALLOWED, before anything runs, when the
// connection's user is not an administrator and may not run it; the log
// names the user, the message Code and the statement's kind, never the
// statement.
void RequireClientSql(TServerThread& Thread, TKwDbBackend& Db, const TSqlText& Statement, int32_t Code);
