// The SQL Server back-end through the ADO stand-in. Each connection runs
// with quoted identifiers off: the client writes text literals between
// double quotes.
#pragma once

#include <memory>
#include <string>

#include "TavVcl/server/KwDbBackend.h"

class TADOConnection;

// The provider used when the settings name none.
inline constexpr const char* MSSQL_DEFAULT_PROVIDER = "SQLNCLI11.1";

// The ADO connection string of Settings ("Data Source" host or "host,port").
std::string MsSqlConnectionString(const TKwDbSettings& Settings);
// A field line: the name, "~", the type with the maximum length of a
// character type ("nvarchar(15)", max_length in bytes from the catalogue),
// and "~".
std::string MsSqlFieldLine(const std::string& Name, const std::string& Type, int MaxLength);
// An index line: table, "Vrai"/"Faux" for unique, index name, position, column.
std::string MsSqlIndexLine(const std::string& Table, bool Unique, const std::string& Index, int Position,
                           const std::string& Column);

class TKwMsSqlBackend : public TKwDbBackend {
public:
  TKwMsSqlBackend();
  ~TKwMsSqlBackend() override;
  TKwDbEngine Engine() const override { return deSqlServer; }
  void Connect(const TKwDbSettings& Settings) override;
  void Disconnect() override;
  bool Connected() const override;
  bool Lost() const override { return FLost; }
  std::string CurrentDatabase() const override { return FDatabase; }
  TKwDbResult Execute(const TSqlText& Sql) override;
  void BeginTransaction() override;
  void Commit() override;
  void Rollback() override;
  bool DatabaseExists(const std::string& Name) override;
  void CreateDatabase(const std::string& Name) override;
  void UseDatabase(const std::string& Name) override;
  std::vector<std::string> ListTables() override;
  std::vector<std::string> ListFields(const std::string& Table) override;
  std::vector<std::string> ListIndexes(const std::string& Table) override;

private:
  TKwDbResult Run(const TSqlText& Sql, bool WithIdentity);
  std::unique_ptr<TADOConnection> FConn;
  std::string FDatabase;
  bool FLost = false;
};
