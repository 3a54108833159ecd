#include "TavVcl/server/KwDbBackend.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "TavVcl/server/KwMsSql.h"
#include "TavVcl/server/KwMySql.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

TKwDbEngine DbEngineFromText(const std::string& Text) {
  return SameText(Trim(Text), "SqlServer") ? deSqlServer : deMySql;
}

std::string DbEngineText(TKwDbEngine Engine) { return Engine == deSqlServer ? "SqlServer" : "MySql"; }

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

std::vector<std::string> BatchStatements(const std::string& Text) {
  std::vector<std::string> statements;
  for (std::string piece : SplitStatementBatch(Text)) {
    // A piece's own closing ";" would leave an empty statement between two.
    size_t end = piece.find_last_not_of(" \t\r\n;");
    piece.erase(end == std::string::npos ? 0 : end + 1);
    if (!piece.empty()) statements.push_back(std::move(piece));
  }
  return statements;
}

TSqlText JoinStatementBatch(const TSqlText& Text) {
  std::string sql;
  for (const std::string& s : BatchStatements(Text.Str())) {
    if (!sql.empty()) sql += ";";
    sql += s;
  }
  return TSqlText::Trusted(sql);
}

namespace {

std::string_view Unblanked(std::string_view V) {
  while (!V.empty() && (V.front() == ' ' || V.front() == '\t')) V.remove_prefix(1);
  while (!V.empty() && (V.back() == ' ' || V.back() == '\t')) V.remove_suffix(1);
  if (!V.empty() && V.front() == '+') V.remove_prefix(1);
  return V;
}

}  // namespace

double DbTextFloat(std::string_view Text) {
  const std::string_view v = Unblanked(Text);
  double d = 0;
  const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), d);
  return ec == std::errc() && end == v.data() + v.size() && std::isfinite(d) ? d : 0;
}

int64_t DbTextInt(std::string_view Text) {
  const std::string_view v = Unblanked(Text);
  int64_t i = 0;
  const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), i);
  if (ec == std::errc() && end == v.data() + v.size()) return i;
  const double d = DbTextFloat(v);
  return std::fabs(d) < 9.2e18 ? static_cast<int64_t>(d) : 0;
}

double TKwDbResult::Float(size_t Row, size_t Column) const { return DbTextFloat(Rows[Row][Column]); }

int64_t TKwDbResult::Int(size_t Row, size_t Column) const { return DbTextInt(Rows[Row][Column]); }

TKwDbRecord TKwDbResult::Record(size_t Row) const { return TKwDbRecord(*this, Row); }

std::vector<TKwDbRecord> TKwDbResult::Records() const {
  std::vector<TKwDbRecord> all;
  all.reserve(Rows.size());
  for (size_t r = 0; r < Rows.size(); ++r) all.emplace_back(*this, r);
  return all;
}

TKwDbRecord::TKwDbRecord(const TKwDbResult& Result, size_t Row)
    : FValues(Result.Rows[Row]), FNulls(Row < Result.Nulls.size() ? Result.Nulls[Row] : std::vector<bool>{}) {}

TKwDbField TKwDbRecord::at(size_t Column) const {
  if (Column >= FValues.size()) throw std::out_of_range("TKwDbRecord: no such column");
  return (*this)[Column];
}

TKwDbResult TKwDbBackend::ExecuteBatch(const TSqlText& Text) {
  TKwDbResult result;
  for (const std::string& s : BatchStatements(Text.Str())) {
    TKwDbResult r = Execute(TSqlText::Received(s));
    if (!r.Columns.empty()) {
      result.Columns = std::move(r.Columns);
      result.Rows = std::move(r.Rows);
    }
    if (r.LastInsertId) result.LastInsertId = r.LastInsertId;
    result.RowsAffected = r.RowsAffected;
  }
  return result;
}

void TKwDbRows::Reset(size_t Columns) {
  FColumns = Columns;
  FBytes.clear();
  FEnds.clear();
  FNulls.clear();
  FBinary.clear();
}

void TKwDbRows::SetBinary(size_t Column, TKwDbValueUse Kind) {
  if (FBinary.size() <= Column) FBinary.resize(Column + 1, vuText);
  FBinary[Column] = Kind;
}

void TKwDbRows::Add(const char* const* Values, const unsigned long* Lengths) {
  for (size_t c = 0; c < FColumns; ++c) {
    if (Values[c]) {
      FBytes.append(Values[c], Lengths[c]);
    } else {
      FNulls.resize(FEnds.size() + 1);
      FNulls.back() = true;
    }
    FEnds.push_back(FBytes.size());
  }
}

void TKwDbRows::Truncate(size_t N) {
  if (N >= Count()) return;
  FEnds.resize(N * FColumns);
  FBytes.resize(FEnds.empty() ? 0 : FEnds.back());
  if (FNulls.size() > FEnds.size()) FNulls.resize(FEnds.size());
}

std::vector<TKwDbColumnInfo> TKwDbBackend::Select(const TSqlText& Sql, TKwDbRows& Rows,
                                                  const std::vector<TKwDbValueUse>&) {
  TKwDbResult r = Execute(Sql);
  Rows.Reset(r.Columns.size());
  std::vector<const char*> values(r.Columns.size());
  std::vector<unsigned long> lengths(r.Columns.size());
  for (size_t i = 0; i < r.Rows.size(); ++i) {
    for (size_t c = 0; c < values.size(); ++c) {
      const std::string& v = r.Rows[i][c];
      values[c] = r.IsNull(i, c) ? nullptr : v.data();
      lengths[c] = v.size();
    }
    Rows.Add(values.data(), lengths.data());
  }
  return std::move(r.Columns);
}

std::unique_ptr<TKwDbRowCursor> TKwDbBackend::OpenRows(const TSqlText& Sql, TKwDbRows& Rows,
                                                       const std::vector<TKwDbValueUse>& Uses,
                                                       std::vector<TKwDbColumnInfo>& Columns) {
  Columns = Select(Sql, Rows, Uses);
  return std::make_unique<TKwDbRowCursor>();
}

std::string TKwDbBackend::KnownTable(const std::string& Table) {
  for (const std::string& t : ListTables())
    if (SameText(t, Table)) return t;
  FLastError = "Table inconnue : " + Table;
  throw EDatabaseError(FLastError);
}

TKwDbTransaction::TKwDbTransaction(TKwDbBackend& Db) : FDb(Db) {
  if (!FDb.Held()) {
    FDb.BeginTransaction();
    return;
  }
  const std::string name = "kw_request" + std::to_string(FDb.FSavepoints + 1);
  FDb.Execute(FDb.Dialect().Savepoint(name));
  ++FDb.FSavepoints;
  FSavepoint = name;
}

TKwDbTransaction::~TKwDbTransaction() {
  if (!FSavepoint.empty()) --FDb.FSavepoints;
  if (!FOpen) return;
  try {
    if (FSavepoint.empty())
      FDb.Rollback();
    else
      FDb.Execute(FDb.Dialect().RollbackToSavepoint(FSavepoint));
  } catch (const std::exception&) {
    // The connection is gone, or the engine ended the held transaction
    // (the savepoint went with it): nothing of it is left to undo.
    if (!FSavepoint.empty()) FDb.FHeldLost = true;
  }
}

void TKwDbTransaction::Commit() {
  if (FSavepoint.empty()) {
    FOpen = false;
    FDb.Commit();
    return;
  }
  const TSqlText release = FDb.Dialect().ReleaseSavepoint(FSavepoint);
  if (!release.Empty()) FDb.Execute(release);
  FOpen = false;
}

std::unique_ptr<TKwDbBackend> CreateDbBackend(TKwDbEngine Engine) {
  if (Engine == deSqlServer) return std::make_unique<TKwMsSqlBackend>();
  return std::make_unique<TKwMySqlBackend>();
}
