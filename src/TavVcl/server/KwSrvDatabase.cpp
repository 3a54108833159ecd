#include "TavVcl/server/KwSrvDatabase.h"

#include <chrono>

#include "TavVcl/foundation/KwSqlSplit.h"
#include "TavVcl/server/KwDbaSecret.h"
#include "TavVcl/server/KwDico.h"
#include "TavVcl/server/KwMsgCodes.h"
#include "TavVcl/server/KwQueryRecords.h"
#include "TavVcl/server/KwServerDico.h"
#include "TavVcl/server/KwSqlGuard.h"
#include "TavVcl/server/KwSrvLogin.h"
#include "platform/rtl/Exceptions.h"

namespace {

const char* const kDatabaseDataName = "Database";

// The transaction a client holds on its connection's database session.
struct THeldTransaction {
  int Depth = 0;  // starts not yet ended
  // Why the server rolled it back while the client still holds it; empty
  // while it is live.
  std::string Aborted;
  // The end of the last request that used the database, as the idle check
  // saw it.
  std::chrono::steady_clock::time_point LastUse;
  bool Used = false;  // the database was asked for since the idle check's last look
  std::vector<std::function<void()>> OnCommit;
  std::vector<std::function<void()>> OnRollback;
};

class TDatabaseData : public TServerConnectionData {
public:
  explicit TDatabaseData(std::unique_ptr<TKwDbBackend> Db) : Db(std::move(Db)) {}
  void ConnectionEnded(TServerThread& T) override {
    EndHeld(T, "connexion terminée");
    if (Db) Db->Disconnect();
  }
  // Rolls back a transaction the client still holds, and says so in the log.
  void EndHeld(TServerThread& T, const std::string& Why);
  // Whether Db must be opened again before it serves.
  bool Broken() const {
    return Reopen && (!Db || Db->Lost() || Restarts != DatabaseServerRestarts.load());
  }
  std::unique_ptr<TKwDbBackend> Db;
  THeldTransaction Held;
  std::function<std::unique_ptr<TKwDbBackend>()> Reopen;
  uint64_t Restarts = DatabaseServerRestarts.load();  // when Db was opened
  std::string Unavailable;  // why the last reopening failed
  std::chrono::steady_clock::time_point RetryAfter;  // no reopening before
  bool Reopening = false;
};

TDatabaseData* DataOf(TServerThread& T) {
  return dynamic_cast<TDatabaseData*>(T.Data(kDatabaseDataName));
}

TKwDbBackend& RequireDatabase(TServerThread& T) { return RequireConnectionDatabase(T); }

// The connection and its login, for the log (never a value of the database).
std::string LoggedConnection(TServerThread& T) {
  return "Connexion " + T.ConnectionId() + " (" + T.Login().LoginName + ")";
}

// The held transaction rolled back on the engine; its actions dropped.
void RollBackHeld(TDatabaseData& D) {
  if (D.Db) {
    try {
      D.Db->Rollback();
    } catch (const std::exception&) {
      // The connection is gone: the engine dropped the transaction with it.
    }
    D.Db->SetHeld(false);
  }
  D.Held.OnCommit.clear();
  std::vector<std::function<void()>> actions = std::move(D.Held.OnRollback);
  D.Held.OnRollback.clear();
  for (auto& action : actions) action();
}

// The client's transaction is over.
void ClearHeld(TServerThread& T, TDatabaseData& D) {
  D.Held = THeldTransaction();
  T.WhileWaiting(nullptr);
}

// Rolled back by the server while the client holds it: its writes are
// refused with Text until the client ends it.
void AbortHeld(TServerThread& T, TDatabaseData& D, const std::string& Why, const std::string& Text) {
  RollBackHeld(D);
  D.Held.Aborted = Text;
  KwServerLog('W', "Database", LoggedConnection(T) + " : transaction annulée (" + Why + ")");
}

// A held transaction that the engine ended by itself becomes an aborted one.
void NoteLostTransaction(TServerThread& T, TDatabaseData& D) {
  if (D.Held.Depth > 0 && D.Held.Aborted.empty() && D.Db && D.Db->HeldLost())
    AbortHeld(T, D, "par la base de données",
              "La base de données a annulé la transaction en cours : rien n'en a été enregistré");
}

// Between requests: a held transaction whose connection left its database
// alone longer than the server's limit is rolled back.
void CheckIdleTransaction(TServerThread& T) {
  TDatabaseData* d = DataOf(T);
  if (!d || d->Held.Depth == 0 || !d->Held.Aborted.empty()) return;
  const auto now = std::chrono::steady_clock::now();
  if (d->Held.Used) {
    d->Held.Used = false;
    d->Held.LastUse = now;
    return;
  }
  const int limit = T.Server()->TransactionIdleTimeout;
  if (limit <= 0 || now - d->Held.LastUse < std::chrono::milliseconds(limit)) return;
  const std::string seconds = std::to_string((limit + 999) / 1000);
  AbortHeld(T, *d, "inactive depuis " + std::to_string(limit) + " ms",
            "Transaction annulée par le serveur : aucune requête depuis plus de " + seconds +
                " s ; rien n'en a été enregistré");
}

void TDatabaseData::EndHeld(TServerThread& T, const std::string& Why) {
  if (Held.Depth == 0) return;
  if (Held.Aborted.empty()) {
    RollBackHeld(*this);
    KwServerLog('W', "Database", LoggedConnection(T) + " : transaction annulée (" + Why + ")");
  }
  ClearHeld(T, *this);
}

std::string JoinLines(const std::vector<std::string>& Lines) {
  std::string text;
  for (const std::string& l : Lines) text += l + "\r\n";
  return text;
}

// Runs Action, answering an engine's refusal as KW_DB_ERROR.
template <class F>
void Guarded(TServerThread& T, int32_t Code, F Action) {
  try {
    Action();
  } catch (const EDatabaseError& e) {
    KwServerLog('E', "Database", "Connexion " + T.ConnectionId() + ", message " + std::to_string(Code) + " : " + e.Message());
    throw EKwRefused(KW_DB_ERROR, e.Message());
  }
}

void TestDba(TServerThread& T, TKwMessage& Rq, TKwMessage&) {
  TKwDbSettings s;
  s.Engine = DbEngineFromText(Rq.ReadString());
  s.Database = Rq.ReadString();
  s.Host = Rq.ReadString();
  s.User = Rq.ReadString();
  s.Password = Rq.ReadString();
  s.Port = Rq.ReadInteger();
  s.Provider = Rq.ReadString();
  // No server named: the host's own (a MySQL socket), as for the
  // project's database.
  if (s.Host.empty()) s.Socket = ServerDefaultDatabase.Socket;
  // The studio never holds a stored password: without a typed one, the
  // test of a stored object uses the one the server keeps.
  if (s.Password.empty() && !s.Database.empty())
    if (auto dico = ConnectionDico(T)) s.Password = StoredDbaPassword(*dico, s);
  std::unique_ptr<TKwDbBackend> db = CreateDbBackend(s.Engine);
  // The password stays out of the log.
  std::string target = s.User + "@" + s.Host + ":" + std::to_string(s.Port) + "/" + s.Database;
  try {
    db->Connect(s);
    KwServerLog('I', "Database", "Test de connexion réussi : " + target);
  } catch (const EDatabaseError& e) {
    KwServerLog('W', "Database", "Test de connexion échoué : " + target + " : " + e.Message());
    throw EKwRefused(KW_DB_ERROR, e.Message());
  }
}

void EnumTables(TServerThread& T, TKwMessage&, TKwMessage& A) {
  TKwDbBackend& db = RequireDatabase(T);
  Guarded(T, CS_ENUMTABLES, [&] { A.WriteString(JoinLines(db.ListTables())); });
}

void EnumFields(TServerThread& T, TKwMessage& Rq, TKwMessage& A) {
  std::string table = Rq.ReadString();
  TKwDbBackend& db = RequireDatabase(T);
  Guarded(T, CS_ENUMFIELDS, [&] { A.WriteString(JoinLines(db.ListFields(table))); });
}

void EnumIndexes(TServerThread& T, TKwMessage& Rq, TKwMessage& A) {
  std::string table = Rq.ReadString();
  TKwDbBackend& db = RequireDatabase(T);
  Guarded(T, CS_ENUMINDEXES, [&] { A.WriteString(JoinLines(db.ListIndexes(table))); });
}

void QueryExec(TServerThread& T, TKwMessage& Rq, TKwMessage& A) {
  std::string sql = Rq.ReadString();
  TKwDbBackend& db = WritableDatabase(T);
  // Each piece of the batch is one statement that the user may run, and
  // one that keeps a held transaction; none runs unless all are.
  for (const std::string& piece : SplitStatementBatch(sql)) {
    const TSqlText statement = OneStatement(TSqlText::Received(piece), db.Engine());
    RequireClientSql(T, db, statement, CS_QUERYEXEC);
    RequireTransactional(db, statement);
  }
  auto start = std::chrono::steady_clock::now();
  TKwDbResult r;
  Guarded(T, CS_QUERYEXEC, [&] {
    TKwDbTransaction transaction(db);
    r = db.ExecuteBatch(TSqlText::Received(sql));
    transaction.Commit();
  });
  TQueryExecAnswer a;
  a.LastInsertId = r.LastInsertId;
  for (const TKwDbColumnInfo& c : r.Columns) a.Columns.push_back(c.Name);
  a.Rows = std::move(r.Rows);
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  a.ServerMs = static_cast<int32_t>(ms);
  WriteQueryExecAnswer(A, a);
}

void StartTransaction(TServerThread& T, TKwMessage&, TKwMessage& A) {
  TKwDbBackend& db = WritableDatabase(T);
  TDatabaseData& d = *DataOf(T);
  if (d.Held.Depth == 0) {
    Guarded(T, CS_STARTTRANSACTION, [&] { db.BeginTransaction(); });
    db.SetHeld(true);
    d.Held.LastUse = std::chrono::steady_clock::now();
    T.WhileWaiting([&T] { CheckIdleTransaction(T); });
  }
  WriteTransactionAnswer(A, ++d.Held.Depth);
}

void CommitTransaction(TServerThread& T, TKwMessage&, TKwMessage& A) {
  TKwDbBackend& db = RequireDatabase(T);
  TDatabaseData& d = *DataOf(T);
  NoteLostTransaction(T, d);
  if (d.Held.Depth == 0)
    throw EKwRefused(KW_TXN_NONE, "Validation refusée : aucune transaction n'est ouverte");
  if (!d.Held.Aborted.empty()) {
    const std::string why = d.Held.Aborted;
    ClearHeld(T, d);
    throw EKwRefused(KW_TXN_ABORTED, why);
  }
  if (d.Held.Depth > 1) {
    WriteTransactionAnswer(A, --d.Held.Depth);
    return;
  }
  try {
    db.Commit();
  } catch (const EDatabaseError& e) {
    RollBackHeld(d);
    ClearHeld(T, d);
    KwServerLog('W', "Database",
                LoggedConnection(T) + " : transaction annulée (validation refusée par la base de données)");
    throw EKwRefused(KW_DB_ERROR, "Validation refusée, la transaction est annulée : " + e.Message());
  }
  db.SetHeld(false);
  std::vector<std::function<void()>> actions = std::move(d.Held.OnCommit);
  ClearHeld(T, d);
  for (auto& action : actions) action();
  WriteTransactionAnswer(A, 0);
}

void RollbackTransaction(TServerThread& T, TKwMessage&, TKwMessage& A) {
  RequireDatabase(T);
  TDatabaseData& d = *DataOf(T);
  NoteLostTransaction(T, d);
  if (d.Held.Depth == 0)
    throw EKwRefused(KW_TXN_NONE, "Annulation refusée : aucune transaction n'est ouverte");
  if (d.Held.Aborted.empty()) RollBackHeld(d);
  ClearHeld(T, d);
  WriteTransactionAnswer(A, 0);
}

const bool kDatabaseRegistered = [] {
  // A connection test reaches any server with any account: the database
  // object's editor, an administrator's.
  RegisterServerMessage(CS_TESTDBA, TestDba, kaAdmin);
  RegisterServerMessage(CS_ENUMTABLES, EnumTables);
  RegisterServerMessage(CS_ENUMFIELDS, EnumFields);
  RegisterServerMessage(CS_ENUMINDEXES, EnumIndexes);
  RegisterServerMessage(CS_QUERYEXEC, QueryExec);
  RegisterServerMessage(CS_STARTTRANSACTION, StartTransaction);
  RegisterServerMessage(CS_COMMITTRANSACTION, CommitTransaction);
  RegisterServerMessage(CS_ROLLBACKTRANSACTION, RollbackTransaction);
  return true;
}();

}  // namespace

TSqlText OneStatement(const TSqlText& Sql, TKwDbEngine Engine, int32_t Code) {
  const std::string& s = Sql.Str();
  const size_t end = SqlStatementEnd(s, 0, Engine);
  if (end < s.size() && s.find_first_not_of("; \t\r\n", end) != std::string::npos)
    throw EKwRefused(Code, "Une seule instruction SQL est admise par requête : " + s);
  std::string one = s.substr(0, end);
  const size_t last = one.find_last_not_of(" \t\r\n");
  one.erase(last == std::string::npos ? 0 : last + 1);
  return TSqlText::Received(one);
}

void RequireCondition(const TSqlText& Condition, TKwDbEngine Engine, int32_t Code) {
  const std::string wrapped = "(" + Condition.Str() + ")";
  if (SqlStatementEnd(wrapped, 0, Engine) < wrapped.size())
    throw EKwRefused(Code, "La condition termine l'instruction : " + Condition.Str());
}

std::atomic<uint64_t> DatabaseServerRestarts{0};

namespace {

// The connection's database opened again (see ConnectionDatabase).
void Reconnect(TServerThread& T, TDatabaseData& D) {
  if (D.Reopening || !D.Broken()) return;
  // A server that does not answer costs one try every few seconds, not one
  // per request; the restart of the host's own is tried at once.
  const auto now = std::chrono::steady_clock::now();
  if (!D.Unavailable.empty() && now < D.RetryAfter && D.Restarts == DatabaseServerRestarts.load()) return;
  D.Reopening = true;
  struct TDone {
    bool& Flag;
    ~TDone() { Flag = false; }
  } done{D.Reopening};
  // A read left between requests ends on the connection it began on.
  T.FinishPendingWork();
  const uint64_t restarts = DatabaseServerRestarts.load();
  std::unique_ptr<TKwDbBackend> db;
  try {
    db = D.Reopen();
  } catch (const std::exception& e) {
    if (D.Unavailable.empty()) KwServerLog('W', "Database", LoggedConnection(T) + " : base de données indisponible : " + e.what());
    D.Unavailable = e.what();
    D.RetryAfter = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    D.Restarts = restarts;
    return;
  }
  if (D.Held.Depth > 0 && D.Held.Aborted.empty())
    AbortHeld(T, D, "connexion à la base de données perdue",
              "La connexion à la base de données a été perdue (son serveur s'est arrêté) : la transaction en cours "
              "est annulée, rien n'en a été enregistré");
  const bool had = D.Db != nullptr;
  if (D.Db) D.Db->Disconnect();
  D.Db = std::move(db);
  D.Restarts = restarts;
  D.Unavailable.clear();
  if (had) KwServerLog('I', "Database", LoggedConnection(T) + " : base de données rouverte");
}

}  // namespace

TKwDbBackend* ConnectionDatabase(TServerThread& Thread) {
  TDatabaseData* data = DataOf(Thread);
  if (!data) return nullptr;
  Reconnect(Thread, *data);
  if (!data->Db || !data->Db->Connected() || data->Broken()) return nullptr;
  data->Held.Used = true;
  return data->Db.get();
}

TKwDbBackend& RequireConnectionDatabase(TServerThread& Thread) {
  TKwDbBackend* db = ConnectionDatabase(Thread);
  if (db) return *db;
  TDatabaseData* data = DataOf(Thread);
  if (data && data->Reopen && !data->Unavailable.empty())
    throw EKwRefused(KW_DB_NOCONNECTION,
                     "Base de données indisponible : son serveur ne répond pas ; réessayez dans quelques secondes");
  throw EKwRefused(KW_DB_NOCONNECTION, "Pas de connexion à la base de données");
}

void SetConnectionDatabase(TServerThread& Thread, std::unique_ptr<TKwDbBackend> Database, const std::string& Why,
                           std::function<std::unique_ptr<TKwDbBackend>()> Reopen) {
  if (TDatabaseData* old = DataOf(Thread)) old->EndHeld(Thread, Why);
  auto data = std::make_unique<TDatabaseData>(std::move(Database));
  data->Reopen = std::move(Reopen);
  Thread.SetData(kDatabaseDataName, std::move(data));
}

bool ConnectionHoldsTransaction(TServerThread& Thread) {
  TDatabaseData* d = DataOf(Thread);
  return d && d->Held.Depth > 0;
}

TKwDbBackend& WritableDatabase(TServerThread& Thread) {
  TKwDbBackend& db = RequireDatabase(Thread);
  TDatabaseData& d = *DataOf(Thread);
  NoteLostTransaction(Thread, d);
  if (!d.Held.Aborted.empty()) throw EKwRefused(KW_TXN_ABORTED, d.Held.Aborted);
  return db;
}

void RequireTransactional(const TKwDbBackend& Db, const TSqlText& Statement) {
  if (!Db.Held()) return;
  const std::vector<TSqlWord> words = SqlTopWords(Statement.Str(), Db.Engine());
  if (words.empty()) return;
  // The statements that end a transaction, or commit it first, on either
  // engine (SQL Server's schema statements are transactional, refused all
  // the same so that a request means the same on both).
  static const char* const kEnding[] = {
      "ALTER",    "CREATE",   "DROP",      "RENAME",  "TRUNCATE", "GRANT", "REVOKE",  "START",     "BEGIN",
      "COMMIT",   "ROLLBACK", "SAVEPOINT", "RELEASE", "SAVE",     "LOCK",  "UNLOCK",  "FLUSH",     "ANALYZE",
      "OPTIMIZE", "REPAIR",   "LOAD",      "CACHE",   "RESET",    "PURGE", "INSTALL", "UNINSTALL", "XA"};
  bool ending = false;
  for (const char* k : kEnding) ending = ending || words[0].Upper == k;
  // SET AUTOCOMMIT=1 commits; SET TRANSACTION and SQL Server's implicit
  // transactions change what the held one is.
  if (words[0].Upper == "SET")
    for (const TSqlWord& w : words)
      ending =
          ending || w.Upper == "AUTOCOMMIT" || w.Upper == "TRANSACTION" || w.Upper == "IMPLICIT_TRANSACTIONS";
  if (ending)
    throw EKwRefused(KW_TXN_STATEMENT,
                     "Instruction refusée pendant une transaction, qu'elle terminerait : " + Statement.Str());
}

void AfterCommit(TServerThread& Thread, std::function<void()> Action) {
  TDatabaseData* d = DataOf(Thread);
  if (!d || d->Held.Depth == 0) return Action();
  // An aborted transaction's writes are gone: what follows them goes too.
  if (d->Held.Aborted.empty()) d->Held.OnCommit.push_back(std::move(Action));
}

void AfterRollback(TServerThread& Thread, std::function<void()> Action) {
  TDatabaseData* d = DataOf(Thread);
  if (d && d->Held.Depth > 0 && d->Held.Aborted.empty()) d->Held.OnRollback.push_back(std::move(Action));
}
