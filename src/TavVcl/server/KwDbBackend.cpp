#include "TavVcl/server/KwDbBackend.h"

#include "TavVcl/server/KwMsSql.h"
#include "TavVcl/server/KwMySql.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

TKwDbEngine DbEngineFromText(const std::string& Text) {
  return SameText(Trim(Text), "SqlServer") ? deSqlServer : deMySql;
}

std::vector<std::string> SplitStatementBatch(const std::string& Text) {
  std::vector<std::string> pieces;
  size_t start = 0;
  while (start <= Text.size()) {
    size_t end = Text.find('\x01', start);
    if (end == std::string::npos) end = Text.size();
    std::string piece = Text.substr(start, end - start);
    if (!Trim(piece).empty()) pieces.push_back(std::move(piece));
    start = end + 1;
  }
  return pieces;
}

TSqlText JoinStatementBatch(const TSqlText& Text) {
  std::string sql;
  for (std::string piece : SplitStatementBatch(Text.Str())) {
    // A piece's own closing ";" would leave an empty statement between two.
    size_t end = piece.find_last_not_of(" \t\r\n;");
    piece.erase(end == std::string::npos ? 0 : end + 1);
    if (piece.empty()) continue;
    if (!sql.empty()) sql += ";";
    sql += piece;
  }
  return TSqlText::Trusted(sql);
}

std::string TKwDbBackend::KnownTable(const std::string& Table) {
  for (const std::string& t : ListTables())
    if (SameText(t, Table)) return t;
  FLastError = "Table inconnue : " + Table;
  throw EDatabaseError(FLastError);
}

TKwDbTransaction::TKwDbTransaction(TKwDbBackend& Db) : FDb(Db) { FDb.BeginTransaction(); }

TKwDbTransaction::~TKwDbTransaction() {
  if (!FOpen) return;
  try {
    FDb.Rollback();
  } catch (const std::exception&) {
    // The connection is gone: the engine drops the transaction with it.
  }
}

void TKwDbTransaction::Commit() {
  FOpen = false;
  FDb.Commit();
}

std::unique_ptr<TKwDbBackend> CreateDbBackend(TKwDbEngine Engine) {
  if (Engine == deSqlServer) return std::make_unique<TKwMsSqlBackend>();
  return std::make_unique<TKwMySqlBackend>();
}
