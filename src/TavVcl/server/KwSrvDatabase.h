// The database connection of each client connection, the transaction a
// client holds on it, and the database messages: connection test (104),
// tables, fields and indexes (260-262), statement batches (215) and the
// transaction messages (217-219).
//
// 104  String engine ("MySql"/"SqlServer"), String database, String host,
//      String user, String password, Integer port, String provider → —
//      (KW_DB_ERROR with the engine's message when it was not reached)
// 260  — → String table names, one a line (KW_DB_NOCONNECTION without a database)
// 261  String table → String one line per column
// 262  String table → String one line per index column
// 215  String SQL (pieces separated by character 1) → ID last insert
//      identifier, Integer C, C × String column name, Integer R,
//      R × C × String cell (row by row), Integer server milliseconds
// 217  — → Integer levels open (CS_STARTTRANSACTION)
// 218  — → Integer levels still open, 0 once committed (CS_COMMITTRANSACTION)
// 219  — → Integer 0 (CS_ROLLBACKTRANSACTION: every level rolled back)
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "TavVcl/server/KwDbBackend.h"

class TServerThread;

enum : int {
  KW_DB_NOCONNECTION = 1,  // the connection has no database
  KW_DB_ERROR = 2,         // the engine refused (its message follows)
  KW_DB_ONESTATEMENT = 3,  // the text holds more than one statement
};
// Refusals of the transaction messages and of the writes inside one.
enum : int {
  KW_TXN_NONE = 340,       // commit or rollback without a transaction
  KW_TXN_ABORTED = 341,    // the server rolled the transaction back (idle, or ended by the engine)
  KW_TXN_STATEMENT = 342,  // the statement would end the transaction (schema, transaction control)
};

// Sql as one statement, without its closing ";" and blanks; refused with
// Code when a ";" ends a statement that more text follows.
TSqlText OneStatement(const TSqlText& Sql, TKwDbEngine Engine, int32_t Code = KW_DB_ONESTATEMENT);
// Refuses with Code a condition of a WHERE clause that would end the
// statement it is put in, parenthesised.
void RequireCondition(const TSqlText& Condition, TKwDbEngine Engine, int32_t Code = KW_DB_ONESTATEMENT);

// The restarts of the database server the host watches (its private
// server, KwPrivateServer.h): a connection's database opened before the
// last one is opened again at its next request.
extern std::atomic<uint64_t> DatabaseServerRestarts;

// The database of Thread's connection; nullptr when it has none. One whose
// connection broke (TKwDbBackend::Lost) or whose server restarted since it
// was opened is opened again first, when the connection was given a way
// to (SetConnectionDatabase's Reopen): nullptr while that fails. A
// transaction the client held on the broken one is rolled back with it,
// its writes then refused (KW_TXN_ABORTED) until the client ends it.
TKwDbBackend* ConnectionDatabase(TServerThread& Thread);
// ConnectionDatabase, refused without one (KW_DB_NOCONNECTION; the text
// says when its server is being restarted).
TKwDbBackend& RequireConnectionDatabase(TServerThread& Thread);
// Gives Thread's connection its database (nullptr drops it); a transaction
// held on the one before is rolled back, logged with Why. Reopen, when
// given, opens the database of the connection again (raising when it
// cannot): ConnectionDatabase calls it when the connection broke, and when
// there was none (the server was not reached).
void SetConnectionDatabase(TServerThread& Thread, std::unique_ptr<TKwDbBackend> Database,
                           const std::string& Why = "nouvelle identification",
                           std::function<std::unique_ptr<TKwDbBackend>()> Reopen = nullptr);
// Whether the client holds a transaction on its connection's database.
bool ConnectionHoldsTransaction(TServerThread& Thread);

// ---- the transaction the client holds
//
// Begun by CS_STARTTRANSACTION and ended by CS_COMMITTRANSACTION or
// CS_ROLLBACKTRANSACTION on the connection's own database session: every
// request in between writes in it. Starts nest (a count), only the
// outermost commit commits, a rollback at any depth rolls the whole back.
// A connection that ends with one open, or that sends no request to its
// database for the server socket's TransactionIdleTimeout, is rolled back
// and logged; after the idle rollback its writes are refused
// (KW_TXN_ABORTED) until the client ends the transaction.

// The database of a request that writes: refused without one
// (KW_DB_NOCONNECTION) and while the transaction the connection held was
// rolled back by the server (KW_TXN_ABORTED).
TKwDbBackend& WritableDatabase(TServerThread& Thread);
// Refuses (KW_TXN_STATEMENT) a statement that would end the transaction
// Db holds, or commit it by itself: schema changes, transaction control,
// table locks, server administration. Nothing without a held transaction.
void RequireTransactional(const TKwDbBackend& Db, const TSqlText& Statement);
// Runs Action once the connection's writes so far are committed: at once
// without a held transaction, else at its outermost commit; never when it
// is rolled back. Action must not raise.
void AfterCommit(TServerThread& Thread, std::function<void()> Action);
// Runs Action when the transaction the connection holds is rolled back (by
// the client, by the server, or at the connection's end); dropped at its
// commit; nothing without a held transaction. Action must not raise.
void AfterRollback(TServerThread& Thread, std::function<void()> Action);
