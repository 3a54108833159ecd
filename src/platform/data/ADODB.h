// The ADO stand-in: connections and record sets over ODBC (unixODBC). A
// connection string in ADO's form names an OLE DB provider, which maps to
// an ODBC driver; the other keys map to the driver's.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/Exceptions.h"

// One error the driver reported.
struct TADOError {
  std::string Description;
  std::string SQLState;
  int NativeError = 0;
};

// Raised for a failed call; Errors holds what the driver reported.
class EADOError : public EDatabaseError {
public:
  EADOError(std::string Message, std::vector<TADOError> Errors)
      : EDatabaseError(std::move(Message)), Errors(std::move(Errors)) {}
  const char* ClassName() const override { return "EADOError"; }
  std::vector<TADOError> Errors;
};

// Maps Provider (case ignored) to the ODBC driver registered as Driver.
// SQLNCLI10.1, SQLNCLI11.1 and SQLOLEDB map to "FreeTDS" by default.
void RegisterADOProvider(const std::string& Provider, const std::string& Driver);
// The ODBC driver of Provider; empty when unknown.
std::string ADOProviderDriver(const std::string& Provider);
// The ODBC connection string of an ADO one: Provider → DRIVER, "Data
// Source" (host or "host,port") → SERVER and PORT, "Initial Catalog" →
// DATABASE, "User ID" → UID, "Password" → PWD; other keys pass through.
// Raises EADOError for a missing or unknown provider.
std::string ADOToODBCConnectionString(const std::string& ConnectionString);
// One "Key=value" item, the value braced when it needs it.
std::string ODBCItem(const std::string& Key, const std::string& Value);

// A data source of the ODBC driver manager's lists (the user's and the
// system's odbc.ini): its name, its driver's description and its server
// (the "Server" value, else "Servername", else empty).
struct TODBCDataSource {
  std::string Name, Driver, Server;
};
// Every data source the driver manager lists, user sources first; none
// when the manager cannot be asked.
std::vector<TODBCDataSource> ODBCDataSources();

class TADOConnection {
public:
  TADOConnection();
  ~TADOConnection();
  TADOConnection(const TADOConnection&) = delete;
  TADOConnection& operator=(const TADOConnection&) = delete;

  std::string ConnectionString;  // ADO form
  int ConnectionTimeout = 15;    // seconds
  int CommandTimeout = 30;       // seconds, 0 for none

  void Open();
  void Close();
  bool Connected() const;
  // Runs Sql, dropping any rows; the rows the last statement affected.
  int64_t Execute(const std::string& Sql);
  // What the driver reported for the last failed call.
  const std::vector<TADOError>& Errors() const;

private:
  friend class TADORecordset;
  struct TImpl;
  std::unique_ptr<TImpl> F;
};

struct TADOField {
  std::string Name;
  int DataType = 0;      // the ODBC SQL type
  int DefinedSize = 0;   // characters or digits
  int NumericScale = 0;
  bool Nullable = true;
  bool IsNull = true;    // of the current row
  std::string Value;     // of the current row, as text
};

// The rows of a statement, read forward only.
class TADORecordset {
public:
  explicit TADORecordset(TADOConnection& Connection);
  ~TADORecordset();
  TADORecordset(const TADORecordset&) = delete;
  TADORecordset& operator=(const TADORecordset&) = delete;

  // Runs Sql and stands on the first row of its first result with columns
  // (Eof when it has none or no rows).
  void Open(const std::string& Sql);
  void Close();
  bool Active() const;
  bool Eof() const { return FEof; }
  void MoveNext();
  // Moves to the next result with columns; false when there is none.
  bool NextRecordset();
  int FieldCount() const { return static_cast<int>(FFields.size()); }
  const TADOField& Fields(int Index) const { return FFields.at(Index); }
  // The field of Name (case ignored); nullptr when none.
  const TADOField* FindField(const std::string& Name) const;
  // Rows affected by the statements without columns met so far.
  int64_t RecordsAffected = 0;

private:
  bool SkipToColumns();
  void Describe();
  void Fetch();
  TADOConnection& FConnection;
  void* FStmt = nullptr;
  bool FEof = true;
  std::vector<TADOField> FFields;
};
