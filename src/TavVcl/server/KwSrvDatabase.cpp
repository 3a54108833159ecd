#include "TavVcl/server/KwSrvDatabase.h"

#include <chrono>

#include "TavVcl/foundation/KwSqlSplit.h"
#include "TavVcl/server/KwDico.h"
#include "TavVcl/server/KwMsgCodes.h"
#include "TavVcl/server/KwQueryRecords.h"
#include "TavVcl/server/KwSqlGuard.h"
#include "platform/rtl/Exceptions.h"

namespace {

const char* const kDatabaseDataName = "Database";

class TDatabaseData : public TServerConnectionData {
public:
  explicit TDatabaseData(std::unique_ptr<TKwDbBackend> Db) : Db(std::move(Db)) {}
  void ConnectionEnded(TServerThread&) override {
    if (Db) Db->Disconnect();
  }
  std::unique_ptr<TKwDbBackend> Db;
};

TKwDbBackend& RequireDatabase(TServerThread& T) {
  TKwDbBackend* db = ConnectionDatabase(T);
  if (!db) throw EKwRefused(KW_DB_NOCONNECTION, "Pas de connexion à la base de données");
  return *db;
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
  TKwDbBackend& db = RequireDatabase(T);
  // Each piece of the batch is one statement that the user may run; none
  // runs unless all are.
  for (const std::string& piece : SplitStatementBatch(sql))
    RequireClientSql(T, db, OneStatement(TSqlText::Received(piece), db.Engine()), CS_QUERYEXEC);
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

const bool kDatabaseRegistered = [] {
  // A connection test reaches any server with any account: the database
  // object's editor, an administrator's.
  RegisterServerMessage(CS_TESTDBA, TestDba, kaAdmin);
  RegisterServerMessage(CS_ENUMTABLES, EnumTables);
  RegisterServerMessage(CS_ENUMFIELDS, EnumFields);
  RegisterServerMessage(CS_ENUMINDEXES, EnumIndexes);
  RegisterServerMessage(CS_QUERYEXEC, QueryExec);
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

TKwDbBackend* ConnectionDatabase(TServerThread& Thread) {
  auto* data = dynamic_cast<TDatabaseData*>(Thread.Data(kDatabaseDataName));
  return data && data->Db && data->Db->Connected() ? data->Db.get() : nullptr;
}

void SetConnectionDatabase(TServerThread& Thread, std::unique_ptr<TKwDbBackend> Database) {
  Thread.SetData(kDatabaseDataName, std::make_unique<TDatabaseData>(std::move(Database)));
}
