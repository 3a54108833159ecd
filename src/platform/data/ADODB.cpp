#include "platform/data/ADODB.h"

#include <sql.h>
#include <sqlext.h>
#include <odbcinst.h>

#include <map>
#include <mutex>

#include "platform/rtl/SysUtils.h"

namespace {

std::mutex gProvidersLock;

// Never destroyed: server threads may still open connections while the
// program ends.
std::map<std::string, std::string>& Providers() {
  static auto* p = new std::map<std::string, std::string>{
      {"SQLNCLI10.1", "FreeTDS"}, {"SQLNCLI11.1", "FreeTDS"}, {"SQLOLEDB", "FreeTDS"}, {"SQLOLEDB.1", "FreeTDS"}};
  return *p;
}

SQLHENV Environment() {
  static SQLHENV env = [] {
    SQLHENV h = SQL_NULL_HENV;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &h)))
      throw EADOError("Environnement ODBC indisponible", {});
    SQLSetEnvAttr(h, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    return h;
  }();
  return env;
}

std::vector<TADOError> Diagnostics(SQLSMALLINT Type, SQLHANDLE Handle) {
  std::vector<TADOError> errors;
  for (SQLSMALLINT i = 1;; ++i) {
    SQLCHAR state[6] = {0};
    SQLINTEGER native = 0;
    SQLCHAR text[1024] = {0};
    SQLSMALLINT length = 0;
    if (!SQL_SUCCEEDED(SQLGetDiagRec(Type, Handle, i, state, &native, text, sizeof text, &length))) break;
    TADOError e;
    e.SQLState = reinterpret_cast<char*>(state);
    e.NativeError = native;
    e.Description = reinterpret_cast<char*>(text);
    errors.push_back(std::move(e));
  }
  return errors;
}

[[noreturn]] void Raise(SQLSMALLINT Type, SQLHANDLE Handle, std::vector<TADOError>* Keep, const std::string& What) {
  std::vector<TADOError> errors = Diagnostics(Type, Handle);
  if (Keep) *Keep = errors;
  std::string text = errors.empty() ? What : errors.front().Description;
  throw EADOError(text, std::move(errors));
}

// The items of a "Key=value;..." text, keys trimmed; a value may be braced.
std::vector<std::pair<std::string, std::string>> Items(const std::string& Text) {
  std::vector<std::pair<std::string, std::string>> items;
  size_t i = 0;
  while (i < Text.size()) {
    size_t eq = Text.find('=', i);
    if (eq == std::string::npos) {
      if (!Trim(Text.substr(i)).empty()) items.emplace_back(Trim(Text.substr(i)), std::string());
      break;
    }
    std::string key = Trim(Text.substr(i, eq - i));
    size_t v = eq + 1;
    while (v < Text.size() && Text[v] == ' ') ++v;
    std::string value;
    if (v < Text.size() && (Text[v] == '{' || Text[v] == '"')) {
      char close = Text[v] == '{' ? '}' : '"';
      size_t p = v + 1;
      for (; p < Text.size(); ++p) {
        if (Text[p] == close) {
          if (p + 1 < Text.size() && Text[p + 1] == close) {
            value += close;
            ++p;
            continue;
          }
          break;
        }
        value += Text[p];
      }
      size_t semi = Text.find(';', p);
      i = semi == std::string::npos ? Text.size() : semi + 1;
    } else {
      size_t semi = Text.find(';', v);
      value = Trim(Text.substr(v, semi == std::string::npos ? std::string::npos : semi - v));
      i = semi == std::string::npos ? Text.size() : semi + 1;
    }
    if (!key.empty()) items.emplace_back(key, value);
  }
  return items;
}

}  // namespace

void RegisterADOProvider(const std::string& Provider, const std::string& Driver) {
  std::lock_guard<std::mutex> g(gProvidersLock);
  Providers()[UpperCase(Provider)] = Driver;
}

std::string ADOProviderDriver(const std::string& Provider) {
  std::lock_guard<std::mutex> g(gProvidersLock);
  auto it = Providers().find(UpperCase(Trim(Provider)));
  return it == Providers().end() ? std::string() : it->second;
}

std::string ODBCItem(const std::string& Key, const std::string& Value) {
  bool brace = Value.find_first_of(";{}=") != std::string::npos || (!Value.empty() && (Value.front() == ' ' || Value.back() == ' '));
  if (!brace) return Key + "=" + Value;
  std::string v;
  for (char c : Value) {
    v += c;
    if (c == '}') v += '}';
  }
  return Key + "={" + v + "}";
}

std::string ADOToODBCConnectionString(const std::string& ConnectionString) {
  std::string driver, out;
  bool hasProvider = false;
  for (const auto& [key, value] : Items(ConnectionString)) {
    std::string k = UpperCase(key);
    std::string item;
    if (k == "PROVIDER") {
      hasProvider = true;
      driver = ADOProviderDriver(value);
      if (driver.empty()) throw EADOError("Fournisseur inconnu : " + value, {});
      continue;
    } else if (k == "DATA SOURCE" || k == "SERVER") {
      size_t comma = value.find(',');
      item = ODBCItem("SERVER", Trim(value.substr(0, comma)));
      if (comma != std::string::npos) item += ";" + ODBCItem("PORT", Trim(value.substr(comma + 1)));
    } else if (k == "INITIAL CATALOG" || k == "DATABASE") {
      item = ODBCItem("DATABASE", value);
    } else if (k == "USER ID" || k == "UID") {
      item = ODBCItem("UID", value);
    } else if (k == "PASSWORD" || k == "PWD") {
      item = ODBCItem("PWD", value);
    } else if (k == "PERSIST SECURITY INFO") {
      continue;  // ADO only
    } else {
      item = ODBCItem(key, value);
    }
    out += ";" + item;
  }
  if (!hasProvider) throw EADOError("Fournisseur absent de la chaîne de connexion", {});
  return "DRIVER={" + driver + "}" + out;
}

// ---- connection -----------------------------------------------------------

struct TADOConnection::TImpl {
  SQLHDBC Dbc = SQL_NULL_HDBC;
  std::vector<TADOError> Errors;
  int CommandTimeout = 30;
};

TADOConnection::TADOConnection() : F(std::make_unique<TImpl>()) {}

TADOConnection::~TADOConnection() { Close(); }

void TADOConnection::Open() {
  Close();
  F->Errors.clear();
  std::string odbc = ADOToODBCConnectionString(ConnectionString);
  SQLHENV env = Environment();
  SQLHDBC dbc = SQL_NULL_HDBC;
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc))) Raise(SQL_HANDLE_ENV, env, &F->Errors, "SQLAllocHandle");
  SQLSetConnectAttr(dbc, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(static_cast<intptr_t>(ConnectionTimeout)), 0);
  SQLCHAR out[1024];
  SQLSMALLINT outLength = 0;
  SQLRETURN r = SQLDriverConnect(dbc, nullptr, reinterpret_cast<SQLCHAR*>(odbc.data()), static_cast<SQLSMALLINT>(odbc.size()),
                                 out, sizeof out, &outLength, SQL_DRIVER_NOPROMPT);
  if (!SQL_SUCCEEDED(r)) {
    try {
      Raise(SQL_HANDLE_DBC, dbc, &F->Errors, "SQLDriverConnect");
    } catch (...) {
      SQLFreeHandle(SQL_HANDLE_DBC, dbc);
      throw;
    }
  }
  F->Dbc = dbc;
  F->CommandTimeout = CommandTimeout;
}

void TADOConnection::Close() {
  if (F->Dbc != SQL_NULL_HDBC) {
    SQLDisconnect(F->Dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, F->Dbc);
    F->Dbc = SQL_NULL_HDBC;
  }
}

bool TADOConnection::Connected() const { return F->Dbc != SQL_NULL_HDBC; }

const std::vector<TADOError>& TADOConnection::Errors() const { return F->Errors; }

int64_t TADOConnection::Execute(const std::string& Sql) {
  TADORecordset rs(*this);
  rs.Open(Sql);
  while (rs.NextRecordset()) {
  }
  return rs.RecordsAffected;
}

// ---- record set -----------------------------------------------------------

TADORecordset::TADORecordset(TADOConnection& Connection) : FConnection(Connection) {}

TADORecordset::~TADORecordset() { Close(); }

bool TADORecordset::Active() const { return FStmt != nullptr; }

void TADORecordset::Close() {
  if (FStmt) SQLFreeHandle(SQL_HANDLE_STMT, FStmt);
  FStmt = nullptr;
  FEof = true;
  FFields.clear();
}

void TADORecordset::Open(const std::string& Sql) {
  Close();
  RecordsAffected = 0;
  auto& impl = *FConnection.F;
  impl.Errors.clear();
  if (impl.Dbc == SQL_NULL_HDBC) throw EADOError("La connexion n'est pas ouverte", {});
  SQLHSTMT stmt = SQL_NULL_HSTMT;
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, impl.Dbc, &stmt))) Raise(SQL_HANDLE_DBC, impl.Dbc, &impl.Errors, "SQLAllocHandle");
  FStmt = stmt;
  if (impl.CommandTimeout > 0)
    SQLSetStmtAttr(stmt, SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(static_cast<intptr_t>(impl.CommandTimeout)), 0);
  SQLRETURN r = SQLExecDirect(stmt, reinterpret_cast<SQLCHAR*>(const_cast<char*>(Sql.data())), static_cast<SQLINTEGER>(Sql.size()));
  if (r != SQL_NO_DATA && !SQL_SUCCEEDED(r)) {
    try {
      Raise(SQL_HANDLE_STMT, stmt, &impl.Errors, "SQLExecDirect");
    } catch (...) {
      Close();
      throw;
    }
  }
  if (SkipToColumns()) Fetch();
}

// Stays on the current result when it has columns; otherwise counts its
// rows and moves on. False when no result with columns is left.
bool TADORecordset::SkipToColumns() {
  auto& impl = *FConnection.F;
  for (;;) {
    SQLSMALLINT cols = 0;
    SQLNumResultCols(FStmt, &cols);
    if (cols > 0) {
      Describe();
      return true;
    }
    SQLLEN count = 0;
    if (SQL_SUCCEEDED(SQLRowCount(FStmt, &count)) && count > 0) RecordsAffected += count;
    SQLRETURN r = SQLMoreResults(FStmt);
    if (r == SQL_NO_DATA) break;
    if (!SQL_SUCCEEDED(r)) Raise(SQL_HANDLE_STMT, FStmt, &impl.Errors, "SQLMoreResults");
  }
  FFields.clear();
  FEof = true;
  return false;
}

void TADORecordset::Describe() {
  SQLSMALLINT cols = 0;
  SQLNumResultCols(FStmt, &cols);
  FFields.assign(cols, TADOField());
  for (SQLSMALLINT i = 0; i < cols; ++i) {
    SQLCHAR name[256] = {0};
    SQLSMALLINT nameLength = 0, type = 0, scale = 0, nullable = 0;
    SQLULEN size = 0;
    SQLDescribeCol(FStmt, i + 1, name, sizeof name, &nameLength, &type, &size, &scale, &nullable);
    TADOField& f = FFields[i];
    f.Name = reinterpret_cast<char*>(name);
    f.DataType = type;
    f.DefinedSize = static_cast<int>(size);
    f.NumericScale = scale;
    f.Nullable = nullable != SQL_NO_NULLS;
  }
}

void TADORecordset::Fetch() {
  auto& impl = *FConnection.F;
  SQLRETURN r = SQLFetch(FStmt);
  if (r == SQL_NO_DATA) {
    FEof = true;
    return;
  }
  if (!SQL_SUCCEEDED(r)) Raise(SQL_HANDLE_STMT, FStmt, &impl.Errors, "SQLFetch");
  FEof = false;
  for (size_t i = 0; i < FFields.size(); ++i) {
    TADOField& f = FFields[i];
    f.Value.clear();
    f.IsNull = false;
    char buffer[4096];
    for (;;) {
      SQLLEN length = 0;
      r = SQLGetData(FStmt, static_cast<SQLUSMALLINT>(i + 1), SQL_C_CHAR, buffer, sizeof buffer, &length);
      if (r == SQL_NO_DATA) break;
      if (!SQL_SUCCEEDED(r)) Raise(SQL_HANDLE_STMT, FStmt, &impl.Errors, "SQLGetData");
      if (length == SQL_NULL_DATA) {
        f.IsNull = true;
        break;
      }
      if (length == SQL_NO_TOTAL || length >= static_cast<SQLLEN>(sizeof buffer)) {
        f.Value.append(buffer, sizeof buffer - 1);  // one more chunk follows
        continue;
      }
      f.Value.append(buffer, static_cast<size_t>(length));
      break;
    }
  }
}

void TADORecordset::MoveNext() {
  if (FStmt && !FEof) Fetch();
}

bool TADORecordset::NextRecordset() {
  if (!FStmt) return false;
  auto& impl = *FConnection.F;
  SQLRETURN r = SQLMoreResults(FStmt);
  if (r == SQL_NO_DATA) {
    FFields.clear();
    FEof = true;
    return false;
  }
  if (!SQL_SUCCEEDED(r)) Raise(SQL_HANDLE_STMT, FStmt, &impl.Errors, "SQLMoreResults");
  if (!SkipToColumns()) return false;
  Fetch();
  return true;
}

const TADOField* TADORecordset::FindField(const std::string& Name) const {
  for (const TADOField& f : FFields)
    if (SameText(f.Name, Name)) return &f;
  return nullptr;
}

std::vector<TODBCDataSource> ODBCDataSources() {
  std::vector<TODBCDataSource> sources;
  SQLHENV env = SQL_NULL_HENV;
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env))) return sources;
  SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  SQLCHAR name[SQL_MAX_DSN_LENGTH + 1], driver[512];
  SQLSMALLINT nameLen = 0, driverLen = 0;
  SQLUSMALLINT direction = SQL_FETCH_FIRST;
  while (SQL_SUCCEEDED(SQLDataSources(env, direction, name, sizeof name, &nameLen, driver, sizeof driver, &driverLen))) {
    direction = SQL_FETCH_NEXT;
    TODBCDataSource s;
    s.Name = reinterpret_cast<const char*>(name);
    s.Driver = reinterpret_cast<const char*>(driver);
    for (const char* key : {"Server", "Servername"}) {
      char value[512] = {0};
      SQLGetPrivateProfileString(s.Name.c_str(), key, "", value, sizeof value, "odbc.ini");
      if (*value) {
        s.Server = value;
        break;
      }
    }
    sources.push_back(std::move(s));
  }
  SQLFreeHandle(SQL_HANDLE_ENV, env);
  return sources;
}
