// The MariaDB engine of the database access: a connection through the
// MySQL C API, every statement prepared and its values bound (integers,
// numbers and texts keep their types both ways).
#include <mysql.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "MVProd_QRT/kit/IWLog.h"
#include "QrtDatabase.h"

namespace qrt {

namespace {

// The code of the thread's last statement failure.
thread_local unsigned LastFailure = 0;

// Open connections kept between requests: a page's statements then cost
// their own round trips, not a connect and an authentication each. A
// connection goes back only outside a transaction and after no lost link;
// at most kMostIdle wait, the others close. Keyed by everything that opened
// it (server, account, password, database, lock wait).
class TMySqlPool {
 public:
  static constexpr size_t kMostIdle = 32;

  MYSQL* Take(const std::string& Key) {
    std::lock_guard<std::mutex> L(FLock);
    for (size_t I = FIdle.size(); I-- > 0;)
      if (FIdle[I].first == Key) {
        MYSQL* M = FIdle[I].second;
        FIdle.erase(FIdle.begin() + static_cast<std::ptrdiff_t>(I));
        return M;
      }
    return nullptr;
  }

  void Give(const std::string& Key, MYSQL* M) {
    {
      std::lock_guard<std::mutex> L(FLock);
      if (!FClosed && FIdle.size() < kMostIdle) {
        FIdle.emplace_back(Key, M);
        return;
      }
    }
    mysql_close(M);
  }

  // At the process's exit: the kept connections are closed (the server
  // sees them end, not break), and later ones close as they come back.
  void CloseAll() {
    std::vector<std::pair<std::string, MYSQL*>> Idle;
    {
      std::lock_guard<std::mutex> L(FLock);
      FClosed = true;
      Idle.swap(FIdle);
    }
    for (auto& [Key, M] : Idle) mysql_close(M);
  }

 private:
  std::mutex FLock;
  bool FClosed = false;
  std::vector<std::pair<std::string, MYSQL*>> FIdle;
};

// Never destroyed: request threads may give connections back at exit.
TMySqlPool& Pool() {
  static auto* P = [] {
    auto* Made = new TMySqlPool;
    std::atexit([] { Pool().CloseAll(); });
    return Made;
  }();
  return *P;
}

MYSQL* OpenMySql(const TQrtConnexion& C, const std::string& Password);

// CR_SERVER_GONE_ERROR, CR_SERVER_LOST: the link is gone.
bool LinkLost(unsigned Code) { return Code == 2006 || Code == 2013; }

class TMySqlConnection final : public TQrtConnection {
 public:
  TMySqlConnection(MYSQL* M, bool Reused, std::string Key, TQrtConnexion C, std::string Password)
      : FMySql(M), FReused(Reused), FKey(std::move(Key)), FParts(std::move(C)), FPassword(std::move(Password)) {}
  ~TMySqlConnection() override {
    unsigned Status = 0;
    const bool Idle = !FLost && mariadb_get_infov(FMySql, MARIADB_CONNECTION_SERVER_STATUS, &Status) == 0 &&
                      (Status & SERVER_STATUS_IN_TRANS) == 0;
    if (Idle) Pool().Give(FKey, FMySql);
    else mysql_close(FMySql);
  }
  TQrtEngine Engine() const override { return TQrtEngine::MariaDB; }

 protected:
  TQrtResult DoRun(const TQrtSqlText& Sql, const TQrtParams& Params) override {
    try {
      LastFailure = 0;
      TQrtResult R = RunOnce(Sql, Params);
      FReused = false;
      return R;
    } catch (const EQrtDatabase&) {
      if (!LinkLost(LastFailure)) throw;
      if (!FReused) {
        FLost = true;
        throw;
      }
      // A kept connection that the server closed meanwhile (its restart,
      // its idle time-out): a new one for the first statement.
      FReused = false;
      MYSQL* Fresh = OpenMySql(FParts, FPassword);
      mysql_close(FMySql);
      FMySql = Fresh;
      return RunOnce(Sql, Params);
    }
  }

 private:
  TQrtResult RunOnce(const TQrtSqlText& Sql, const TQrtParams& Params);

  MYSQL* FMySql;
  bool FReused;
  bool FLost = false;
  std::string FKey;
  TQrtConnexion FParts;
  std::string FPassword;
};

struct TStmt {
  MYSQL_STMT* S;
  ~TStmt() { mysql_stmt_close(S); }
};

// ER_LOCK_WAIT_TIMEOUT and ER_LOCK_DEADLOCK.
constexpr unsigned kLockWaitTimeout = 1205, kDeadlock = 1213;

[[noreturn]] void Fail(MYSQL_STMT* S) {
  unsigned Code = mysql_stmt_errno(S);
  LastFailure = Code;
  throw EQrtDatabase(std::string("Base de données : ") + mysql_stmt_error(S), Code == kDeadlock,
                     Code == kLockWaitTimeout);
}

TQrtResult TMySqlConnection::RunOnce(const TQrtSqlText& Sql, const TQrtParams& Params) {
  TStmt St{mysql_stmt_init(FMySql)};
  if (!St.S) throw EQrtDatabase("Base de données : mémoire insuffisante");
  if (mysql_stmt_prepare(St.S, Sql.Text().data(), Sql.Text().size()) != 0) Fail(St.S);
  if (mysql_stmt_param_count(St.S) != Params.size())
    throw EQrtDatabase("Base de données : " + std::to_string(mysql_stmt_param_count(St.S)) +
                       " paramètres attendus, " + std::to_string(Params.size()) + " donnés");

  std::vector<MYSQL_BIND> In(Params.size());
  std::vector<long long> Integers(Params.size());
  std::vector<double> Floats(Params.size());
  std::vector<std::string> Texts(Params.size());
  std::vector<unsigned long> Lengths(Params.size());
  for (size_t I = 0; I < Params.size(); ++I) {
    MYSQL_BIND& B = In[I];
    std::memset(&B, 0, sizeof B);
    switch (Params[I].Kind()) {
      case TQrtValue::TKind::Null:
        B.buffer_type = MYSQL_TYPE_NULL;
        break;
      case TQrtValue::TKind::Integer:
        Integers[I] = Params[I].AsInteger();
        B.buffer_type = MYSQL_TYPE_LONGLONG;
        B.buffer = &Integers[I];
        break;
      case TQrtValue::TKind::Float:
        Floats[I] = Params[I].AsFloat();
        B.buffer_type = MYSQL_TYPE_DOUBLE;
        B.buffer = &Floats[I];
        break;
      case TQrtValue::TKind::Text:
        Texts[I] = Params[I].AsText();
        Lengths[I] = Texts[I].size();
        B.buffer_type = MYSQL_TYPE_STRING;
        B.buffer = Texts[I].data();
        B.buffer_length = Lengths[I];
        B.length = &Lengths[I];
        break;
    }
  }
  if (!In.empty() && mysql_stmt_bind_param(St.S, In.data())) Fail(St.S);
  if (mysql_stmt_execute(St.S) != 0) Fail(St.S);

  TQrtResult R;
  MYSQL_RES* Meta = mysql_stmt_result_metadata(St.S);
  if (!Meta) {
    R.Affected = static_cast<long long>(mysql_stmt_affected_rows(St.S));
    return R;
  }
  struct TMetaGuard {
    MYSQL_RES* M;
    ~TMetaGuard() { mysql_free_result(M); }
  } MetaGuard{Meta};
  bool UpdateMax = true;
  mysql_stmt_attr_set(St.S, STMT_ATTR_UPDATE_MAX_LENGTH, &UpdateMax);
  if (mysql_stmt_store_result(St.S) != 0) Fail(St.S);

  unsigned N = mysql_num_fields(Meta);
  MYSQL_FIELD* Fields = mysql_fetch_fields(Meta);
  enum class TAs { Integer, Float, Text };
  std::vector<TAs> As(N);
  std::vector<MYSQL_BIND> Out(N);
  std::vector<long long> OutIntegers(N);
  std::vector<double> OutFloats(N);
  std::vector<std::string> OutTexts(N);
  std::vector<unsigned long> OutLengths(N);
  std::vector<my_bool> Nulls(N);
  for (unsigned I = 0; I < N; ++I) {
    R.Columns.emplace_back(Fields[I].name);
    MYSQL_BIND& B = Out[I];
    std::memset(&B, 0, sizeof B);
    B.is_null = &Nulls[I];
    B.length = &OutLengths[I];
    switch (Fields[I].type) {
      case MYSQL_TYPE_TINY:
      case MYSQL_TYPE_SHORT:
      case MYSQL_TYPE_INT24:
      case MYSQL_TYPE_LONG:
      case MYSQL_TYPE_LONGLONG:
      case MYSQL_TYPE_YEAR:
        As[I] = TAs::Integer;
        B.buffer_type = MYSQL_TYPE_LONGLONG;
        B.buffer = &OutIntegers[I];
        B.is_unsigned = (Fields[I].flags & UNSIGNED_FLAG) != 0;
        break;
      case MYSQL_TYPE_FLOAT:
      case MYSQL_TYPE_DOUBLE:
        As[I] = TAs::Float;
        B.buffer_type = MYSQL_TYPE_DOUBLE;
        B.buffer = &OutFloats[I];
        break;
      default:
        // Exact decimals, dates and texts come as text.
        As[I] = TAs::Text;
        OutTexts[I].resize(Fields[I].max_length + 1);
        B.buffer_type = MYSQL_TYPE_STRING;
        B.buffer = OutTexts[I].data();
        B.buffer_length = OutTexts[I].size();
        break;
    }
  }
  if (mysql_stmt_bind_result(St.S, Out.data())) Fail(St.S);
  for (;;) {
    int F = mysql_stmt_fetch(St.S);
    if (F == MYSQL_NO_DATA) break;
    if (F == 1) Fail(St.S);
    TQrtRow Row(N);
    for (unsigned I = 0; I < N; ++I) {
      if (Nulls[I]) continue;
      switch (As[I]) {
        case TAs::Integer:
          Row[I] = TQrtValue(OutIntegers[I]);
          break;
        case TAs::Float:
          Row[I] = TQrtValue(OutFloats[I]);
          break;
        case TAs::Text:
          Row[I] = TQrtValue(OutTexts[I].substr(0, OutLengths[I]));
          break;
      }
    }
    R.Rows.push_back(std::move(Row));
  }
  return R;
}

}  // namespace

void QrtDatabaseLibraryInit() {
  mysql_library_init(0, nullptr, nullptr);
}

std::unique_ptr<TQrtConnection> QrtConnectMariaDB(const TQrtConnexion& C, const std::string& Password) {
  IWLogSecret(Password);
  std::string Key;
  for (const std::string* Part : {&C.Host, &C.Database, &C.User, &Password}) {
    Key += std::to_string(Part->size());
    Key += ':';
    Key += *Part;
  }
  Key += std::to_string(C.Port) + ':' + std::to_string(C.LockWait);
  MYSQL* M = Pool().Take(Key);
  const bool Reused = M != nullptr;
  if (!M) M = OpenMySql(C, Password);
  return std::make_unique<TMySqlConnection>(M, Reused, std::move(Key), C, Password);
}

namespace {

MYSQL* OpenMySql(const TQrtConnexion& C, const std::string& Password) {
  MYSQL* M = mysql_init(nullptr);
  if (!M) throw EQrtDatabase("Base de données : mémoire insuffisante");
  unsigned Timeout = 5;
  mysql_options(M, MYSQL_OPT_CONNECT_TIMEOUT, &Timeout);
  mysql_options(M, MYSQL_SET_CHARSET_NAME, "utf8mb4");
  // The lock waits of the connection's statements (rows, and tables for
  // their definition), set as it opens: no statement of its own.
  std::string Init;
  if (C.LockWait > 0) {
    const std::string Seconds = std::to_string(C.LockWait);
    Init = "SET SESSION innodb_lock_wait_timeout = " + Seconds + ", lock_wait_timeout = " + Seconds;
    mysql_options(M, MYSQL_INIT_COMMAND, Init.c_str());
  }
  if (!mysql_real_connect(M, C.Host.c_str(), C.User.c_str(), Password.c_str(),
                          C.Database.empty() ? nullptr : C.Database.c_str(), C.Port, nullptr, 0)) {
    std::string Reason = mysql_error(M);
    mysql_close(M);
    throw EQrtDatabase("Base de données injoignable : " + Reason);
  }
  return M;
}

}  // namespace

}  // namespace qrt
