#include "TavVcl/server/KwMsSql.h"

#include "TavVcl/foundation/KwSqlDialect.h"
#include "platform/data/ADODB.h"
#include "platform/rtl/SysUtils.h"

namespace {
// Appended to a batch so that the identity it generated comes back in the
// same scope.
constexpr char kIdentityQuery[] = "SELECT SCOPE_IDENTITY() AS LastInsertID";
}  // namespace

std::string MsSqlConnectionString(const TKwDbSettings& Settings) {
  std::string source = Settings.Host.empty() ? std::string("localhost") : Settings.Host;
  if (Settings.Port > 0) source += "," + std::to_string(Settings.Port);
  std::string s = ODBCItem("Provider", Settings.Provider.empty() ? std::string(MSSQL_DEFAULT_PROVIDER) : Settings.Provider);
  s += ";" + ODBCItem("Data Source", source);
  if (!Settings.Database.empty()) s += ";" + ODBCItem("Initial Catalog", Settings.Database);
  s += ";" + ODBCItem("User ID", Settings.User);
  s += ";" + ODBCItem("Password", Settings.Password);
  if (!Settings.Options.empty()) s += ";" + Settings.Options;
  return s;
}

std::string MsSqlFieldLine(const std::string& Name, const std::string& Type, int MaxLength) {
  std::string t = LowerCase(Type);
  std::string type = Type;
  bool wide = t == "nchar" || t == "nvarchar";
  if (wide || t == "char" || t == "varchar" || t == "binary" || t == "varbinary")
    type += "(" + (MaxLength < 0 ? std::string("max") : std::to_string(wide ? MaxLength / 2 : MaxLength)) + ")";
  return Name + "~" + type + "~";
}

std::string MsSqlIndexLine(const std::string& Table, bool Unique, const std::string& Index, int Position,
                           const std::string& Column) {
  return Table + "~" + (Unique ? "Vrai" : "Faux") + "~" + Index + "~" + std::to_string(Position) + "~" + Column;
}

TKwMsSqlBackend::TKwMsSqlBackend() = default;

TKwMsSqlBackend::~TKwMsSqlBackend() { Disconnect(); }

bool TKwMsSqlBackend::Connected() const { return FConn && FConn->Connected(); }

namespace {

// What the driver's first error says of the statement: a deadlock's victim
// (SQLSTATE 40001, SQL Server's 1205) or a lock request that timed out
// (1222), or a link that broke (SQLSTATE 08S01, 08003).
enum class TFailure { Other, Deadlock, LockTimeout, Lost };

TFailure FailureOf(const EDatabaseError& E) {
  const auto* ado = dynamic_cast<const EADOError*>(&E);
  if (!ado || ado->Errors.empty()) return TFailure::Other;
  const TADOError& first = ado->Errors.front();
  if (first.SQLState == "40001" || first.NativeError == 1205) return TFailure::Deadlock;
  if (first.NativeError == 1222) return TFailure::LockTimeout;
  if (first.SQLState == "08S01" || first.SQLState == "08003") return TFailure::Lost;
  return TFailure::Other;
}

}  // namespace

void TKwMsSqlBackend::Connect(const TKwDbSettings& Settings) {
  Disconnect();
  FLastError.clear();
  FLost = false;
  auto conn = std::make_unique<TADOConnection>();
  conn->ConnectionString = MsSqlConnectionString(Settings);
  if (Settings.ConnectTimeout > 0) conn->ConnectionTimeout = Settings.ConnectTimeout;
  try {
    conn->Open();
    conn->Execute("SET QUOTED_IDENTIFIER OFF");
    if (Settings.LockWait > 0) conn->Execute("SET LOCK_TIMEOUT " + std::to_string(Settings.LockWait * 1000));
  } catch (const EDatabaseError& e) {
    FLastError = e.Message();
    throw;
  }
  FConn = std::move(conn);
  FDatabase = Settings.Database;
}

void TKwMsSqlBackend::Disconnect() {
  FConn.reset();
  FDatabase.clear();
}

TKwDbResult TKwMsSqlBackend::Run(const TSqlText& Sql, bool WithIdentity) {
  if (!Connected()) {
    FLastError = "Pas de connexion à la base de données";
    throw EDatabaseError(FLastError);
  }
  FLastError.clear();
  TKwDbResult result;
  try {
    TADORecordset rs(*FConn);
    rs.Open((WithIdentity ? Sql + ";\n" + kIdentityQuery : Sql).Str());
    std::vector<TKwDbResult> sets;
    bool any = rs.FieldCount() > 0;
    while (any) {
      TKwDbResult r;
      for (int i = 0; i < rs.FieldCount(); ++i) {
        const TADOField& f = rs.Fields(i);
        r.Columns.push_back({f.Name, std::to_string(f.DataType), f.DefinedSize, f.NumericScale, f.Nullable});
      }
      for (; !rs.Eof(); rs.MoveNext()) {
        std::vector<std::string> row;
        std::vector<bool> nulls;
        for (int i = 0; i < rs.FieldCount(); ++i) {
          bool null = rs.Fields(i).IsNull;
          row.push_back(null ? std::string() : rs.Fields(i).Value);
          if (null) {
            nulls.resize(rs.FieldCount());
            nulls[i] = true;
          }
        }
        r.Rows.push_back(std::move(row));
        r.Nulls.push_back(std::move(nulls));
      }
      sets.push_back(std::move(r));
      any = rs.NextRecordset();
    }
    if (WithIdentity && !sets.empty()) {
      const TKwDbResult& id = sets.back();
      if (!id.Rows.empty() && !id.Rows[0].empty()) result.LastInsertId = std::strtoull(id.Rows[0][0].c_str(), nullptr, 10);
      sets.pop_back();
    }
    if (!sets.empty()) {
      result.Columns = std::move(sets.back().Columns);
      result.Rows = std::move(sets.back().Rows);
      result.Nulls = std::move(sets.back().Nulls);
    }
    result.RowsAffected = rs.RecordsAffected;
  } catch (const EDatabaseError& e) {
    FLastError = e.Message();
    std::string text = FLastError + " [" + Sql.Str() + "]";
    switch (FailureOf(e)) {
      case TFailure::Deadlock: throw EKwDbConflict(std::move(text), false);
      case TFailure::LockTimeout: throw EKwDbConflict(std::move(text), true);
      case TFailure::Lost: FLost = true; break;
      case TFailure::Other: break;
    }
    throw EDatabaseError(std::move(text));
  }
  return result;
}

TKwDbResult TKwMsSqlBackend::Execute(const TSqlText& Sql) { return Run(Sql, true); }

void TKwMsSqlBackend::BeginTransaction() { Run("BEGIN TRANSACTION", false); }
// Only when one is open: the engine ends it by itself on some errors.
void TKwMsSqlBackend::Commit() { Run("IF @@TRANCOUNT > 0 COMMIT TRANSACTION", false); }
void TKwMsSqlBackend::Rollback() { Run("IF @@TRANCOUNT > 0 ROLLBACK TRANSACTION", false); }

bool TKwMsSqlBackend::DatabaseExists(const std::string& Name) {
  return !Run(Dialect().DatabaseExists(Name), false).Rows.empty();
}

void TKwMsSqlBackend::CreateDatabase(const std::string& Name) {
  Run(Dialect().CreateDatabase(Name), false);
}

void TKwMsSqlBackend::UseDatabase(const std::string& Name) {
  Run(Dialect().UseDatabase(Name), false);
  FDatabase = Name;
}

std::vector<std::string> TKwMsSqlBackend::ListTables() {
  std::vector<std::string> names;
  for (const auto& row : Run(Dialect().ListTables(), false).Rows) names.push_back(row.at(0));
  return names;
}

std::vector<std::string> TKwMsSqlBackend::ListFields(const std::string& Table) {
  std::vector<std::string> lines;
  for (const auto& row : Run(Dialect().ListFields(KnownTable(Table)), false).Rows)
    lines.push_back(MsSqlFieldLine(row.at(0), row.at(1), std::atoi(row.at(2).c_str())));
  return lines;
}

std::vector<std::string> TKwMsSqlBackend::ListIndexes(const std::string& Table) {
  std::vector<std::string> lines;
  for (const auto& row : Run(Dialect().ListIndexes(KnownTable(Table)), false).Rows)
    lines.push_back(MsSqlIndexLine(row.at(0), row.at(1) == "1", row.at(2), std::atoi(row.at(3).c_str()), row.at(4)));
  return lines;
}
