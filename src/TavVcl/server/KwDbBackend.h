// The server's storage back-ends: one database connection per client
// connection, behind one interface for MySQL and SQL Server.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "TavVcl/foundation/KwSqlDialect.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/foundation/KwSqlTools.h"
#include "platform/rtl/Exceptions.h"

// Where a database lives and how to reach it (a database object's infos,
// or the settings of a connection test).
struct TKwDbSettings {
  TKwDbEngine Engine = deMySql;
  std::string Database;  // empty: the engine only
  std::string Host;
  std::string User;
  std::string Password;
  int Port = 0;          // 0: the engine's default
  std::string Provider;  // SQL Server: the OLE DB provider name
  // MySQL: the Unix socket of a server of this machine (Host and Port are
  // then not used); empty: Host and Port.
  std::string Socket;
  // SQL Server: further items of the connection string ("Key=value;"), as
  // written, for the driver.
  std::string Options;
  // The seconds a statement waits for a lock another connection holds
  // before it fails (EKwDbConflict); 0: the server's own setting.
  int LockWait = 0;
  // The seconds the connection may take to open.
  int ConnectTimeout = 10;

  bool operator==(const TKwDbSettings&) const = default;
};

// The engine gave a statement up for a deadlock, or for a lock wait that
// ran out: the transaction it was part of is rolled back (a deadlock), or
// may be, and may succeed when it is run again from its start.
class EKwDbConflict : public EDatabaseError {
public:
  EKwDbConflict(std::string Message, bool LockTimeout)
      : EDatabaseError(std::move(Message)), FLockTimeout(LockTimeout) {}
  const char* ClassName() const override { return "EKwDbConflict"; }
  // A lock wait that ran out (rows held elsewhere for the whole wait),
  // rather than a deadlock.
  bool LockTimeout() const { return FLockTimeout; }

private:
  bool FLockTimeout;
};

// "MySql" / "SqlServer" (any case) as stored in a database object; anything
// else is MySQL.
TKwDbEngine DbEngineFromText(const std::string& Text);
// The text of Engine as a database object stores it.
std::string DbEngineText(TKwDbEngine Engine);

struct TKwDbColumnInfo {
  std::string Name;
  std::string TypeName;  // the engine's type name
  int Size = 0;          // characters or display width
  int Decimals = 0;
  bool Nullable = true;
};

class TKwDbRecord;

// The result of a statement or batch: the last result with columns, all
// values as text (NULL as an empty text, told apart by IsNull).
struct TKwDbResult {
  std::vector<TKwDbColumnInfo> Columns;
  std::vector<std::vector<std::string>> Rows;
  // One entry per row: a flag per column, true where the value is NULL;
  // empty for a row without NULL.
  std::vector<std::vector<bool>> Nulls;
  bool IsNull(size_t Row, size_t Column) const {
    return Row < Nulls.size() && Column < Nulls[Row].size() && Nulls[Row][Column];
  }
  // A value as its text (empty for NULL), as a whole number (a decimal
  // cut to its whole part) and as a number; 0 for NULL or a text that is
  // no number. Row and Column must be in the result.
  const std::string& Text(size_t Row, size_t Column) const { return Rows[Row][Column]; }
  int64_t Int(size_t Row, size_t Column) const;
  double Float(size_t Row, size_t Column) const;
  uint64_t LastInsertId = 0;  // the last identifier an INSERT of it generated
  int64_t RowsAffected = 0;   // of the last statement without a result
  // Row as a record of its own, every row so.
  TKwDbRecord Record(size_t Row) const;
  std::vector<TKwDbRecord> Records() const;
};

// A value's text read as a whole number (a decimal cut to its whole part)
// and as a number, blanks around it allowed; 0 for a text that is no number.
int64_t DbTextInt(std::string_view Text);
double DbTextFloat(std::string_view Text);

// One value of a record: its text (empty for NULL), read as TKwDbResult
// reads it.
class TKwDbField {
public:
  TKwDbField(const std::string& Text, bool Null) : FText(&Text), FNull(Null) {}
  const std::string& AsText() const { return *FText; }
  int64_t AsInteger() const { return DbTextInt(*FText); }
  double AsFloat() const { return DbTextFloat(*FText); }
  bool IsNull() const { return FNull; }

private:
  const std::string* FText;
  bool FNull;
};

// One row of a result, its values kept apart from the result.
class TKwDbRecord {
public:
  TKwDbRecord() = default;
  TKwDbRecord(const TKwDbResult& Result, size_t Row);
  size_t size() const { return FValues.size(); }
  bool empty() const { return FValues.empty(); }
  TKwDbField operator[](size_t Column) const {
    return TKwDbField(FValues[Column], Column < FNulls.size() && FNulls[Column]);
  }
  // operator[] for a column that must be there (std::out_of_range).
  TKwDbField at(size_t Column) const;

private:
  std::vector<std::string> FValues;
  std::vector<bool> FNulls;
};

// The rows of a large result in one block: the bytes of every value one
// after the other, row by row, and where each ends; NULL told apart by a
// flag. What a SELECT reads for a query's pages (TKwDbBackend::Select).
// A value is the engine's text, except in a binary column (one the reader
// takes only as numbers, see TKwDbValueUse), where it is the 8 bytes of a
// double or of a 64-bit integer.
enum TKwDbValueUse : uint8_t { vuText, vuDouble, vuInt64 };

class TKwDbRows {
public:
  // Empties the block for rows of Columns values, none binary.
  void Reset(size_t Columns);
  size_t Columns() const { return FColumns; }
  // Column's values are binary, of that kind (vuDouble, vuInt64).
  void SetBinary(size_t Column, TKwDbValueUse Kind);
  // vuText for a column of texts.
  TKwDbValueUse Binary(size_t Column) const { return Column < FBinary.size() ? FBinary[Column] : vuText; }
  // The value of a binary column of its kind.
  double Double(size_t Row, size_t Column) const {
    double d = 0;
    CopyBinary(Row, Column, &d);
    return d;
  }
  int64_t Int64(size_t Row, size_t Column) const {
    int64_t i = 0;
    CopyBinary(Row, Column, &i);
    return i;
  }
  size_t Count() const { return FColumns ? FEnds.size() / FColumns : 0; }
  // The bytes of every value.
  size_t Bytes() const { return FBytes.size(); }
  // One row: Columns() values with their byte lengths, nullptr for NULL.
  void Add(const char* const* Values, const unsigned long* Lengths);
  // The value's bytes (empty for NULL), valid until the next Add or Reset.
  std::string_view Value(size_t Row, size_t Column) const {
    size_t i = Row * FColumns + Column;
    size_t start = i ? FEnds[i - 1] : 0;
    return std::string_view(FBytes.data() + start, FEnds[i] - start);
  }
  bool IsNull(size_t Row, size_t Column) const {
    size_t i = Row * FColumns + Column;
    return i < FNulls.size() && FNulls[i];
  }
  // Keeps the first N rows.
  void Truncate(size_t N);

private:
  // The 8 bytes of a binary value into To; To is kept for another size.
  void CopyBinary(size_t Row, size_t Column, void* To) const {
    std::string_view v = Value(Row, Column);
    if (v.size() == 8) std::memcpy(To, v.data(), 8);
  }

  size_t FColumns = 0;
  std::string FBytes;
  std::vector<size_t> FEnds;  // per value, row by row
  std::vector<bool> FNulls;   // per value; shorter when the last ones are not NULL
  std::vector<TKwDbValueUse> FBinary;  // per column
};

// The pieces of a statement batch: Text split at every character of code 1,
// the empty (blank) pieces dropped.
std::vector<std::string> SplitStatementBatch(const std::string& Text);
// The statements of a batch: its pieces without a closing ";" of their
// own, the empty ones dropped.
std::vector<std::string> BatchStatements(const std::string& Text);
// The batch as one text for the engine: its pieces, without a closing ";"
// of their own, joined by ";".
TSqlText JoinStatementBatch(const TSqlText& Text);

// The rows of a SELECT read a slice at a time (TKwDbBackend::OpenRows); the
// connection runs no other statement until the cursor is done or gone. This
// class is the cursor of a result read whole at its open.
class TKwDbRowCursor {
public:
  virtual ~TKwDbRowCursor() = default;
  // Up to MaxRows more rows appended to the block given at the open; false
  // once every row is there. Raises EDatabaseError.
  virtual bool Fetch(size_t) { return false; }
};

class TKwDbBackend {
public:
  virtual ~TKwDbBackend() = default;
  virtual TKwDbEngine Engine() const = 0;
  const TKwSqlDialect& Dialect() const { return SqlDialect(Engine()); }
  // Opens the connection (closing a previous one); raises EDatabaseError
  // with the engine's message. With an empty database name only the engine
  // is reached.
  virtual void Connect(const TKwDbSettings& Settings) = 0;
  virtual void Disconnect() = 0;
  virtual bool Connected() const = 0;
  // The connection broke under a statement (its server stopped or dropped
  // it): it serves nothing more, and a session opens another.
  virtual bool Lost() const { return false; }
  // The database the connection uses, empty when none.
  virtual std::string CurrentDatabase() const = 0;

  // Runs one statement as written (the connection takes no more than one);
  // raises EDatabaseError with the engine's message.
  virtual TKwDbResult Execute(const TSqlText& Sql) = 0;
  // Runs the statements of a batch (pieces separated by character 1) one
  // after the other: the last result with columns, the last identifier an
  // INSERT generated, the rows the last statement changed.
  TKwDbResult ExecuteBatch(const TSqlText& Text);
  // Runs one SELECT: its rows into Rows (emptied first), its columns
  // returned. The same result as Execute's, without a string per value.
  // Uses: per column, whether the reader takes its values only as doubles
  // or as 64-bit integers; the engine may then give them binary (their
  // text is its own work).
  virtual std::vector<TKwDbColumnInfo> Select(const TSqlText& Sql, TKwDbRows& Rows,
                                              const std::vector<TKwDbValueUse>& Uses = {});
  // Select, its rows fetched by the cursor returned: Rows emptied and its
  // columns given at once, the rows as the cursor fetches them. Rows must
  // outlive the cursor. Here every row is read at once.
  virtual std::unique_ptr<TKwDbRowCursor> OpenRows(const TSqlText& Sql, TKwDbRows& Rows,
                                                   const std::vector<TKwDbValueUse>& Uses,
                                                   std::vector<TKwDbColumnInfo>& Columns);
  // Begins a transaction whose reads all see the database as it was at
  // its start (where the engine has such reads; else a plain one).
  virtual void BeginSnapshot() { BeginTransaction(); }
  // The last error's text, empty when the last call succeeded.
  const std::string& LastError() const { return FLastError; }

  // A transaction of the connection (see TKwDbTransaction); raise
  // EDatabaseError with the engine's message.
  virtual void BeginTransaction() = 0;
  virtual void Commit() = 0;
  virtual void Rollback() = 0;

  // The transaction that the client holds across its requests, begun and
  // ended by the server's transaction messages. While it is open a
  // request's own transaction (TKwDbTransaction) is a savepoint inside it
  // and a read takes no snapshot of its own.
  bool Held() const { return FHeld; }
  void SetHeld(bool Value) {
    FHeld = Value;
    FHeldLost = false;
  }
  // The engine ended the held transaction by itself (a deadlock's victim,
  // a transaction SQL Server aborted): a request's savepoint could not be
  // rolled back to. Its writes since are its own; the server refuses them.
  bool HeldLost() const { return FHeldLost; }

  virtual bool DatabaseExists(const std::string& Name) = 0;
  // CREATE DATABASE; the name must be a plain identifier.
  virtual void CreateDatabase(const std::string& Name) = 0;
  virtual void UseDatabase(const std::string& Name) = 0;

  // The tables of the current database, in the engine's order.
  virtual std::vector<std::string> ListTables() = 0;
  // One line per column, fields joined by "~"; Table must be one of
  // ListTables (case ignored), else EDatabaseError.
  virtual std::vector<std::string> ListFields(const std::string& Table) = 0;
  // One line per index column, fields joined by "~".
  virtual std::vector<std::string> ListIndexes(const std::string& Table) = 0;

protected:
  // The table's name as the engine spells it; EDatabaseError when the
  // current database has no such table.
  std::string KnownTable(const std::string& Table);
  std::string FLastError;

private:
  friend class TKwDbTransaction;
  bool FHeld = false;
  bool FHeldLost = false;
  int FSavepoints = 0;  // TKwDbTransaction's open inside the held transaction
};

// Writes that succeed together or not at all: begun on construction,
// rolled back on destruction unless committed. Statements that the engine
// commits by themselves (MySQL's schema statements) end it early. Inside a
// held transaction it is a savepoint: its commit keeps the writes in the
// held transaction, its rollback undoes only its own.
class TKwDbTransaction {
public:
  explicit TKwDbTransaction(TKwDbBackend& Db);
  ~TKwDbTransaction();
  TKwDbTransaction(const TKwDbTransaction&) = delete;
  TKwDbTransaction& operator=(const TKwDbTransaction&) = delete;
  void Commit();

private:
  TKwDbBackend& FDb;
  std::string FSavepoint;  // empty: a transaction of its own
  bool FOpen = true;
};

// A new back-end of Engine, not connected.
std::unique_ptr<TKwDbBackend> CreateDbBackend(TKwDbEngine Engine);
