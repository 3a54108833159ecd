// The MySQL back-end over the MySQL C API. The library is loaded at run
// time by the name in MySqlFileName: the client library of a MariaDB or
// MySQL server, or the embedded server library, which runs the server in
// this process on the data folder MySqlDataDir.
#pragma once

#include <cstdint>
#include <string>

#include "TavVcl/server/KwDbBackend.h"

class TMySqlApi;
struct st_mysql;

// Default: the embedded server library, as a fresh install runs.
inline constexpr const char* MYSQL_EMBEDDED_LIBRARY = "libmariadbd.so.19";
inline constexpr const char* MYSQL_CLIENT_LIBRARY = "libmariadb.so.3";

// The library the next connection loads; empty means MYSQL_EMBEDDED_LIBRARY.
// Changing it takes effect at the next connection.
extern std::string MySqlFileName;
// The embedded server's data folder (created when missing).
extern std::string MySqlDataDir;
// The folder the embedded server's file functions are confined to
// (secure_file_priv: INTO OUTFILE, LOAD DATA, LOAD_FILE): "<data
// folder>.files", beside the data folder. The server's start makes it for
// the host's user alone (mode 0700) and fails on one that is a link, not a
// folder or another user's.
std::string EmbeddedFilesDir();
// Makes Folder (a files folder as above, the host's own server's too) for
// the host's user alone, or checks the one there is; raises Exception.
void PrepareServerFilesDir(const std::string& Folder);

// The library of MySqlFileName, loaded once per name; the embedded server
// is started on first use. Raises Exception when it cannot be had.
TMySqlApi& MySqlLibrary();
// Stops the embedded servers MySqlLibrary started, so that their data
// folders are left clean; call it at the end of the program, once every
// connection is closed. The libraries stay loaded.
void EndMySqlLibraries();

// The time the database took to run the statements this process sent it
// (the engine's answer to each request, rows fetched later not counted),
// reads (SELECT, WITH, SHOW) apart from the other statements; the
// statements the server answered (each of a batch counted) and the rows
// the writes among them changed, as the server reports them.
struct TMySqlStatementTimes {
  uint64_t ReadNs = 0, WriteNs = 0;
  uint64_t Reads = 0, Writes = 0;
  uint64_t Statements = 0, RowsChanged = 0;
};
TMySqlStatementTimes MySqlStatementTimes();

class TKwMySqlBackend : public TKwDbBackend {
public:
  TKwMySqlBackend() = default;
  ~TKwMySqlBackend() override;
  TKwDbEngine Engine() const override { return deMySql; }
  void Connect(const TKwDbSettings& Settings) override;
  void Disconnect() override;
  bool Connected() const override { return FConn != nullptr; }
  bool Lost() const override { return FLost; }
  std::string CurrentDatabase() const override { return FDatabase; }
  TKwDbResult Execute(const TSqlText& Sql) override;
  // Reads the rows as the engine sends them (mysql_use_result), each value
  // copied once into Rows; with a double column taken as doubles, as a
  // prepared statement (the binary protocol) when every column of the
  // result reads the same that way: its doubles binary, its whole numbers
  // binary when taken as numbers and as their text otherwise, its texts
  // as their bytes.
  std::vector<TKwDbColumnInfo> Select(const TSqlText& Sql, TKwDbRows& Rows,
                                      const std::vector<TKwDbValueUse>& Uses = {}) override;
  // Select's rows fetched as the cursor is asked for them (the first result
  // of the statement, in either protocol).
  std::unique_ptr<TKwDbRowCursor> OpenRows(const TSqlText& Sql, TKwDbRows& Rows,
                                           const std::vector<TKwDbValueUse>& Uses,
                                           std::vector<TKwDbColumnInfo>& Columns) override;
  void BeginSnapshot() override;
  void BeginTransaction() override;
  void Commit() override;
  void Rollback() override;
  bool DatabaseExists(const std::string& Name) override;
  void CreateDatabase(const std::string& Name) override;
  void UseDatabase(const std::string& Name) override;
  std::vector<std::string> ListTables() override;
  std::vector<std::string> ListFields(const std::string& Table) override;
  std::vector<std::string> ListIndexes(const std::string& Table) override;
  // Whether the connection runs on the embedded server.
  bool Embedded() const;

private:
  [[noreturn]] void Fail(const std::string& Sql);
  // Raises the last error noted, with Sql: EKwDbConflict for a deadlock or
  // a lock wait that ran out, else EDatabaseError.
  [[noreturn]] void Raise(const std::string& Sql);
  // Notes an error of the engine: LastError its text, Lost set when it
  // says the connection broke (then the text says so first).
  void NoteError(const std::string& Text);
  // Takes ANSI_QUOTES and NO_BACKSLASH_ESCAPES out of the session's mode.
  void KeepLexicalRules();
  std::vector<std::string> Lines(const TSqlText& Sql);
  friend class TKwMySqlTextCursor;
  friend class TKwMySqlPreparedCursor;
  // Whether a result read with these uses is tried as a prepared
  // statement first: with a double column taken as doubles.
  bool ReadsPrepared(const std::vector<TKwDbValueUse>& Uses) const;
  // The prepared form of OpenRows; nullptr (nothing read) when the
  // statement does not read the same that way.
  std::unique_ptr<TKwDbRowCursor> OpenPrepared(const std::string& Sql, TKwDbRows& Rows,
                                               const std::vector<TKwDbValueUse>& Uses,
                                               std::vector<TKwDbColumnInfo>& Columns);
  // Sends Sql (one statement); raises EDatabaseError.
  void Query(const std::string& Sql);
  // After a result: the next one, false when none is left.
  bool NextResult(const std::string& Sql);
  // The statement's results after the current one, read and dropped.
  void DropNextResults(const std::string& Sql);
  TMySqlApi* FApi = nullptr;
  st_mysql* FConn = nullptr;
  std::string FDatabase;
  bool FLost = false;
  unsigned FLastCode = 0;
};
