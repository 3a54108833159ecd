// The database connection of each client connection, and the database
// messages: connection test (104), tables, fields and indexes (260-262) and
// statement batches (215).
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
#pragma once

#include <memory>

#include "TavVcl/server/KwDbBackend.h"

class TServerThread;

enum : int {
  KW_DB_NOCONNECTION = 1,  // the connection has no database
  KW_DB_ERROR = 2,         // the engine refused (its message follows)
  KW_DB_ONESTATEMENT = 3,  // the text holds more than one statement
};

// Sql as one statement, without its closing ";" and blanks; refused with
// Code when a ";" ends a statement that more text follows.
TSqlText OneStatement(const TSqlText& Sql, TKwDbEngine Engine, int32_t Code = KW_DB_ONESTATEMENT);
// Refuses with Code a condition of a WHERE clause that would end the
// statement it is put in, parenthesised.
void RequireCondition(const TSqlText& Condition, TKwDbEngine Engine, int32_t Code = KW_DB_ONESTATEMENT);

// The database of Thread's connection; nullptr when it has none.
TKwDbBackend* ConnectionDatabase(TServerThread& Thread);
// Gives Thread's connection its database (nullptr drops it).
void SetConnectionDatabase(TServerThread& Thread, std::unique_ptr<TKwDbBackend> Database);
