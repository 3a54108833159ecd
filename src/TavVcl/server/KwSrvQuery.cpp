#include "TavVcl/server/KwSrvQuery.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "TavVcl/foundation/KwDates.h"
#include "TavVcl/foundation/KwList.h"
#include "TavVcl/foundation/KwSqlDialect.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/foundation/KwSqlTools.h"
#include "TavVcl/foundation/KwSystem.h"
#include "TavVcl/server/KwDbBackend.h"
#include "TavVcl/server/KwDico.h"
#include "TavVcl/server/KwMsgCodes.h"
#include "TavVcl/server/KwQueryParser.h"
#include "TavVcl/server/KwQueryRecords.h"
#include "TavVcl/server/KwServerDico.h"
#include "TavVcl/server/KwSrvBlobs.h"
#include "TavVcl/server/KwSrvDatabase.h"
#include "TavVcl/server/KwStringLocks.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

int ListModeMaxRows = 100000;

namespace {

const char* const kDataName = "Queries";

// Where each identifier's rows are among the rows read at open: the
// (identifier, row) pairs in order, one allocation for the whole result.
class TRowIndex {
public:
  using TEntry = std::pair<uint64_t, uint32_t>;
  void Build(const std::vector<uint64_t>& Ids) {
    FEntries.clear();
    FEntries.reserve(Ids.size());
    for (size_t i = 0; i < Ids.size(); ++i) FEntries.emplace_back(Ids[i], static_cast<uint32_t>(i));
    if (!std::is_sorted(FEntries.begin(), FEntries.end())) std::sort(FEntries.begin(), FEntries.end());
  }
  // The rows of Id, in their order. Hint: where Id's rows may start (the
  // end of the previous identifier's, for a page of consecutive rows).
  std::pair<const TEntry*, const TEntry*> Of(uint64_t Id, const TEntry* Hint = nullptr) const {
    const TEntry* begin = FEntries.data();
    const TEntry* end = begin + FEntries.size();
    auto byId = [](const TEntry& A, const TEntry& B) { return A.first < B.first; };
    if (Hint && Hint >= begin && Hint < end && Hint->first == Id && (Hint == begin || Hint[-1].first < Id)) {
      const TEntry* last = Hint + 1;
      while (last < end && last->first == Id) ++last;
      return {Hint, last};
    }
    auto r = std::equal_range(begin, end, TEntry{Id, 0}, byId);
    return {r.first, r.second};
  }
  // Id's rows are read again from the database from now on.
  void Erase(uint64_t Id) {
    auto r = Of(Id);
    FEntries.erase(FEntries.begin() + (r.first - FEntries.data()), FEntries.begin() + (r.second - FEntries.data()));
  }
  void Clear() { FEntries.clear(); }

private:
  std::vector<TEntry> FEntries;
};

struct TQuery {
  int Handle = 0;
  std::string Sql;        // as the client sent it
  TKwSelectParts Parts;   // rules applied
  TKwMainTable Main;
  std::string Prefix;     // "ART_"
  bool NoIdColumn = true;
  int IdColumn = -1;
  bool ListMode = false;
  uint64_t Mask = 0;
  bool DeletedRules = false;
  std::vector<TQueryColumn> Columns;
  std::vector<bool> Exact;  // per column: an exact decimal of the engine, sent as its text
  std::vector<uint64_t> Ids;
  size_t Sent = 0;  // identifiers sent so far
  // Rows read at open, and where each identifier's occurrences are.
  std::vector<std::vector<std::string>> Rows;
  std::vector<std::vector<bool>> Nulls;  // TKwDbResult::Nulls of Rows
  TRowIndex RowsOfId;
  std::vector<std::string> Stored;  // the main table's columns, upper case
};

// ---- locks ------------------------------------------------------------------------

struct TLockOwner {
  const TKwServerThread* Thread = nullptr;
  int Handle = 0;
  std::string User;
};

struct TLocks {
  std::mutex Lock;
  std::map<std::pair<std::string, uint64_t>, TLockOwner> Records;  // (table upper case, ID)
  std::map<std::string, TLockOwner> Tables;
};

TLocks& Locks() {
  static TLocks l;
  return l;
}

bool SameOwner(const TLockOwner& A, const TKwServerThread* Thread, int Handle) { return A.Thread == Thread && A.Handle == Handle; }

// Frees the locks of a handle (Handle 0: of every handle of Thread).
void FreeLocks(const TKwServerThread* Thread, int Handle) {
  TLocks& l = Locks();
  std::lock_guard<std::mutex> g(l.Lock);
  auto owned = [&](const TLockOwner& o) { return o.Thread == Thread && (Handle == 0 || o.Handle == Handle); };
  for (auto it = l.Records.begin(); it != l.Records.end();) it = owned(it->second) ? l.Records.erase(it) : std::next(it);
  for (auto it = l.Tables.begin(); it != l.Tables.end();) it = owned(it->second) ? l.Tables.erase(it) : std::next(it);
}

void FreeRecordLock(const std::string& Table, uint64_t Id) {
  TLocks& l = Locks();
  std::lock_guard<std::mutex> g(l.Lock);
  l.Records.erase({UpperCase(Table), Id});
}

// ---- per connection ---------------------------------------------------------------

class TQueryData : public TServerConnectionData {
public:
  void ConnectionEnded(TServerThread& Thread) override {
    FreeLocks(&Thread, 0);
    std::lock_guard<std::mutex> g(Lock);
    Queries.clear();
  }
  void ListTables(std::vector<std::pair<std::string, std::string>>& Tables) const override {
    std::lock_guard<std::mutex> g(Lock);
    for (const auto& q : Queries) Tables.emplace_back(q.second->Main.Table, q.second->Sql);
  }
  mutable std::mutex Lock;
  std::map<int, std::unique_ptr<TQuery>> Queries;
  std::map<int, uint64_t> Masks;  // whole site masks given by 216, by handle
  int LastHandle = 0;
};

TQueryData& QueryData(TServerThread& T) {
  auto* d = dynamic_cast<TQueryData*>(T.Data(kDataName));
  if (!d) {
    T.SetData(kDataName, std::make_unique<TQueryData>());
    d = dynamic_cast<TQueryData*>(T.Data(kDataName));
  }
  return *d;
}

TQuery& RequireQuery(TServerThread& T, int Handle) {
  TQueryData& d = QueryData(T);
  std::lock_guard<std::mutex> g(d.Lock);
  auto it = d.Queries.find(Handle);
  if (it == d.Queries.end()) throw EKwRefused(KW_QUERY_NOHANDLE, Format("Requête %d inconnue", {Handle}));
  return *it->second;
}

TKwDbBackend& RequireDb(TServerThread& T) {
  TKwDbBackend* db = ConnectionDatabase(T);
  if (!db) throw EKwRefused(KW_DB_NOCONNECTION, "Pas de connexion à la base de données");
  return *db;
}

TKwDbResult Run(TKwDbBackend& Db, const TSqlText& Sql) {
  try {
    return Db.Execute(Sql);
  } catch (const EDatabaseError& e) {
    throw EKwRefused(KW_DB_ERROR, e.Message());
  }
}

int ElapsedMs(std::chrono::steady_clock::time_point Start) {
  return static_cast<int>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - Start).count());
}

uint64_t ToId(const std::string& S) { return std::strtoull(S.c_str(), nullptr, 10); }

// ---- dictionary --------------------------------------------------------------------

// The columns of the dictionary's table with that prefix ("ART"), none when
// the connection has no dictionary or no such table.
std::vector<std::unique_ptr<TKwDbColumn>> DicoColumns(TServerThread& T, const std::string& Prefix,
                                                      std::string* TableName = nullptr) {
  try {
    std::shared_ptr<TKwServerDico> dico = ConnectionDico(T);
    for (const TKwDicoHeader& h : dico->List()) {
      if (h.Kind != dcTable || !SameText(h.Prefix, Prefix)) continue;
      TKwDicoHeader header;
      std::vector<std::string> infos;
      dico->Read(h.Key, header, infos);
      if (TableName) *TableName = h.Name;
      if (static_cast<int>(infos.size()) > TKwTblObject::kColumnsInfo)
        return DecodeColumns(infos[TKwTblObject::kColumnsInfo]);
      return {};
    }
  } catch (const std::exception&) {
  }
  return {};
}

TKwFieldType TypeFromEngine(const std::string& TypeName) {
  std::string t = LowerCase(TypeName);
  if (t.find("int") != std::string::npos) return ftInteger;
  if (t.find("double") != std::string::npos || t.find("float") != std::string::npos ||
      t.find("decimal") != std::string::npos || t.find("numeric") != std::string::npos ||
      t.find("real") != std::string::npos)
    return ftDouble;
  return ftChar;
}

// DECIMAL and NUMERIC columns (MySQL's names, ODBC's SQL_NUMERIC and
// SQL_DECIMAL codes of SQL Server), whose values a double cannot hold.
bool ExactDecimal(const std::string& TypeName) {
  std::string t = LowerCase(TypeName);
  return t.find("decimal") != std::string::npos || t.find("numeric") != std::string::npos || t == "2" || t == "3";
}

// ---- opening ----------------------------------------------------------------------

std::vector<std::string> TableFields(TKwDbBackend& Db, const std::string& Table) {
  std::vector<std::string> names;
  try {
    for (const std::string& line : Db.ListFields(Table)) names.push_back(UpperCase(line.substr(0, line.find('~'))));
  } catch (const EDatabaseError&) {
  }
  return names;
}

bool Has(const std::vector<std::string>& Names, const std::string& Name) {
  for (const std::string& n : Names)
    if (n == UpperCase(Name)) return true;
  return false;
}

// Runs Q's statement and fills its columns, identifiers and rows.
void Execute(TServerThread& T, TKwDbBackend& Db, TQuery& Q) {
  TKwDbResult r = Run(Db, JoinSelect(Q.Parts, Db.Engine()));
  Q.IdColumn = -1;
  for (size_t i = 0; i < r.Columns.size(); ++i)
    if (!Q.Prefix.empty() && SameText(r.Columns[i].Name, Q.Prefix + "ID")) Q.IdColumn = static_cast<int>(i);
  Q.NoIdColumn = Q.IdColumn < 0;
  Q.Rows = std::move(r.Rows);
  Q.Nulls = std::move(r.Nulls);
  Q.Exact.clear();
  for (const TKwDbColumnInfo& ci : r.Columns) Q.Exact.push_back(ExactDecimal(ci.TypeName));
  Q.Ids.clear();
  Q.Ids.reserve(Q.Rows.size());
  Q.Sent = 0;
  for (size_t i = 0; i < Q.Rows.size(); ++i)
    Q.Ids.push_back(Q.NoIdColumn ? static_cast<uint64_t>(i + 1) : ToId(Q.Rows[i][Q.IdColumn]));
  Q.RowsOfId.Build(Q.Ids);
  if (!Q.Columns.empty() && Q.Columns.size() == r.Columns.size()) return;
  // Columns: the dictionary's description, else the engine's.
  std::string pfx = Q.Prefix.empty() ? std::string() : Q.Prefix.substr(0, Q.Prefix.size() - 1);
  auto dico = DicoColumns(T, pfx);
  std::vector<std::string> items = SelectItems(Q.Parts.Select, Q.Parts.Engine);
  bool itemsMatch = items.size() == r.Columns.size();
  const std::vector<std::string>& stored = Q.Stored;
  Q.Columns.clear();
  for (size_t i = 0; i < r.Columns.size(); ++i) {
    const TKwDbColumnInfo& ci = r.Columns[i];
    TQueryColumn c;
    c.Name = ci.Name;
    c.Alias = itemsMatch && IsExpressionAlias(items[i], Q.Parts.Engine);
    c.Size = ci.Size;
    c.Decimals = ci.Decimals;
    c.Type = TypeFromEngine(ci.TypeName);
    const TKwDbColumn* dc = nullptr;
    if (!Q.Prefix.empty() && StartsText(Q.Prefix, ci.Name))
      for (const auto& d : dico)
        if (SameText(d->Name, ci.Name.substr(Q.Prefix.size()))) dc = d.get();
    if (dc) {
      c.Type = dc->FieldType == ftUnknown ? ftChar : dc->FieldType;
      c.Size = dc->Size;
      c.Decimals = dc->Decimals;
      c.BlobInfo = dc->BlobKind;
    }
    c.Virtual = c.Alias || !Has(stored, ci.Name) || (dc && (dc->Calculated || dc->LeftJoin));
    Q.Columns.push_back(c);
  }
}

// The parts of the client's statement, refused unless it is one SELECT.
TKwSelectParts OneSelect(const TSqlText& Sql, TKwDbEngine Engine) {
  TKwSelectParts p;
  if (!SplitSelect(OneStatement(Sql, Engine, KW_QUERY_NOTSELECT), p, Engine))
    throw EKwRefused(KW_QUERY_NOTSELECT, "La requête n'est pas un SELECT : " + Sql.Str());
  return p;
}

// The rules and the main table of a new statement.
void Prepare(TKwDbBackend& Db, TQuery& Q, const TSqlText& Sql) {
  Q.Sql = Sql.Str();
  Q.Parts = OneSelect(Sql, Db.Engine());
  Q.Main = MainTableOf(Q.Parts);
  Q.Columns.clear();
  Q.Stored = TableFields(Db, Q.Main.Table);
  const std::vector<std::string>& fields = Q.Stored;
  Q.Prefix.clear();
  for (const std::string& f : fields)
    if (f.size() > 3 && EndsText("_ID", f) && f.find('_') == f.size() - 3) {
      Q.Prefix = f.substr(0, f.size() - 2);
      break;
    }
  if (!Q.Prefix.empty()) {
    if (Q.Mask != 0 && Has(fields, Q.Prefix + "SITMS"))
      AddWhere(Q.Parts, SiteMaskCondition(Q.Main.Alias + "." + Q.Prefix + "SITMS", Q.Mask));
    if (Q.DeletedRules && Has(fields, Q.Prefix + "DELETED"))
      AddWhere(Q.Parts, NotDeletedCondition(Q.Main.Alias + "." + Q.Prefix + "DELETED", Db.Engine()));
  }
}

// One row as read: its values and which of them are NULL (nullptr: none).
struct TRowRef {
  const std::vector<std::string>* Values;
  const std::vector<bool>* Nulls;
  bool IsNull(size_t C) const { return Nulls && C < Nulls->size() && (*Nulls)[C]; }
};

TRowRef RowOf(const std::vector<std::vector<std::string>>& Rows, const std::vector<std::vector<bool>>& Nulls, size_t I) {
  return {&Rows[I], I < Nulls.size() ? &Nulls[I] : nullptr};
}

// One value of a row from the engine's text, in its column's kind; an exact
// decimal of a double column goes as its text.
void WriteValue(TKwMessage& A, const TQueryColumn& C, bool Exact, const std::string& V, TKwDbEngine Engine) {
  switch (QueryValueKind(C.Type)) {
    case qvDouble: {
      double d = 0;
      if (C.Type == ftDouble) {
        if (Exact) {
          A.WriteString(V);
          break;
        }
        d = std::strtod(V.c_str(), nullptr);
      } else {
        try {
          d = SqlToDateTime(Engine, C.Type, V);
        } catch (const std::exception&) {
        }
      }
      WriteQueryValue(A, d);
      break;
    }
    case qvBoolean: WriteQueryValue(A, V == "X"); break;
    case qvInt64: {
      // BIGINT UNSIGNED above the signed range keeps its bits.
      const char* p = V.c_str();
      WriteQueryValue(A, *p == '-' ? static_cast<int64_t>(std::strtoll(p, nullptr, 10))
                                   : static_cast<int64_t>(std::strtoull(p, nullptr, 10)));
      break;
    }
    default: A.WriteString(V);
  }
}

// A row block (see KwQueryRecords.h) streamed from the rows as read.
void WriteRows(TKwMessage& A, const TQuery& Q, const std::vector<TRowRef>& Rows, const std::vector<uint64_t>& Ids,
               TKwDbEngine Engine) {
  A.WriteInteger(static_cast<int32_t>(Rows.size()));
  for (size_t i = 0; i < Rows.size(); ++i) {
    A.WriteID(Ids[i]);
    for (size_t c = 0; c < Q.Columns.size(); ++c) {
      if (Rows[i].IsNull(c))
        A.WriteNull();
      else
        WriteValue(A, Q.Columns[c], c < Q.Exact.size() && Q.Exact[c], (*Rows[i].Values)[c], Engine);
    }
  }
}

// The next Count identifiers, now counted as sent.
std::vector<uint64_t> NextIds(TQuery& Q, size_t Count) {
  size_t n = std::min(Count, Q.Ids.size() - Q.Sent);
  std::vector<uint64_t> ids(Q.Ids.begin() + static_cast<ptrdiff_t>(Q.Sent),
                            Q.Ids.begin() + static_cast<ptrdiff_t>(Q.Sent + n));
  Q.Sent += n;
  return ids;
}

// Rows Sent-n .. Sent of the open result.
void WriteFirstRows(TKwMessage& A, const TQuery& Q, size_t N, TKwDbEngine Engine) {
  std::vector<TRowRef> rows;
  std::vector<uint64_t> ids;
  for (size_t i = 0; i < N && i < Q.Rows.size(); ++i) {
    rows.push_back(RowOf(Q.Rows, Q.Nulls, i));
    ids.push_back(Q.Ids[i]);
  }
  WriteRows(A, Q, rows, ids, Engine);
}

void QueryFirst(TServerThread& T, TKwMessage& Rq, TKwMessage& A) {
  auto start = std::chrono::steady_clock::now();
  // The archived-row rule is ignored: no table has such rows.
  TQueryOpenRequest rq = ReadQueryOpenRequest(Rq);
  int handle = rq.Handle;
  int wanted = rq.Wanted;
  uint32_t mask = rq.SiteMask;
  bool deleted = rq.DeletedRules;
  std::string sql = std::move(rq.Sql);
  TKwDbBackend& db = RequireDb(T);
  auto q = std::make_unique<TQuery>();
  q->Mask = mask;
  {
    // The open carries the low 32 bits of the mask; 216 gave the whole of it.
    TQueryData& d = QueryData(T);
    std::lock_guard<std::mutex> g(d.Lock);
    auto m = d.Masks.find(handle);
    if (m != d.Masks.end() && static_cast<uint32_t>(m->second) == mask) q->Mask = m->second;
  }
  q->DeletedRules = deleted;
  Prepare(db, *q, TSqlText::Received(sql));
  Execute(T, db, *q);
  if (wanted == kListModeRows) {
    q->ListMode = q->Ids.size() <= static_cast<size_t>(ListModeMaxRows);
    if (!q->ListMode) wanted = kRefusedListRows;
  }
  size_t n = q->ListMode ? q->Ids.size() : std::min(q->Ids.size(), static_cast<size_t>(std::max(wanted, 0)));
  TQueryData& d = QueryData(T);
  {
    std::lock_guard<std::mutex> g(d.Lock);
    if (handle <= 0 || !d.Queries.count(handle)) handle = ++d.LastHandle;
    q->Handle = handle;
    d.Queries[handle] = std::move(q);
  }
  TQuery& Q = RequireQuery(T, handle);
  TQueryOpenHead head;
  head.Handle = handle;
  head.Table = Q.Main.Table;
  head.Prefix = Q.Prefix;
  head.Engine = db.Engine();
  head.NoIdColumn = Q.NoIdColumn;
  head.ListMode = Q.ListMode;
  head.Total = static_cast<int32_t>(n);
  head.Columns = Q.Columns;
  WriteQueryOpenHead(A, head);
  if (Q.ListMode)
    Q.Sent = n;
  else
    for (uint64_t id : NextIds(Q, n)) A.WriteID(id);
  A.WriteBoolean(Q.Sent >= Q.Ids.size());
  WriteFirstRows(A, Q, n, db.Engine());
  A.WriteInteger(ElapsedMs(start));
}

void QueryNext(TServerThread& T, TKwMessage& Rq, TKwMessage& A) {
  TQueryNextRequest rq = ReadQueryNextRequest(Rq);
  TQuery& q = RequireQuery(T, rq.Handle);
  TQueryNextAnswer a;
  a.Ids = NextIds(q, static_cast<size_t>(std::max(rq.Count, 0)));
  a.AllSent = q.Sent >= q.Ids.size();
  WriteQueryNextAnswer(A, a);
}

// The rows of Ids read again from the database, in the query's order.
TKwDbResult ReadRows(TKwDbBackend& Db, const TQuery& Q, const std::vector<uint64_t>& Ids) {
  TKwSelectParts p = Q.Parts;
  TSqlText list;
  for (size_t i = 0; i < Ids.size(); ++i) {
    if (i) list += ",";
    list += SqlNumber(static_cast<int64_t>(Ids[i]));
  }
  AddWhere(p, SqlIdent(Q.Main.Alias + "." + Q.Prefix + "ID") + " IN (" + list + ")");
  p.Limit.clear();
  return Run(Db, JoinSelect(p, Db.Engine()));
}

void QueryRows(TServerThread& T, TKwMessage& Rq, TKwMessage& A) {
  auto start = std::chrono::steady_clock::now();
  TQueryDataRequest rq = ReadQueryDataRequest(Rq);
  TQuery& q = RequireQuery(T, rq.Handle);
  bool page = rq.Page;
  const std::vector<uint64_t>& ids = rq.Ids;
  int dup = rq.Duplicates;
  TKwDbBackend& db = RequireDb(T);
  // Fresh rows for a re-read and for identifiers the open did not read.
  std::vector<std::pair<const TRowIndex::TEntry*, const TRowIndex::TEntry*>> kept(ids.size());
  const TRowIndex::TEntry* hint = nullptr;
  for (size_t i = 0; i < ids.size(); ++i) {
    kept[i] = q.RowsOfId.Of(ids[i], hint);
    hint = kept[i].second;
  }
  std::unordered_map<uint64_t, std::vector<size_t>> freshOf;
  TKwDbResult fresh;
  if (!q.NoIdColumn) {
    std::vector<uint64_t> missing;
    for (size_t i = 0; i < ids.size(); ++i)
      if (!page || kept[i].first == kept[i].second) missing.push_back(ids[i]);
    if (!missing.empty()) {
      fresh = ReadRows(db, q, missing);
      for (size_t i = 0; i < fresh.Rows.size(); ++i) freshOf[ToId(fresh.Rows[i][q.IdColumn])].push_back(i);
    }
  }
  // The occurrence of each requested identifier: the duplicate count for
  // the first requested row, then one more for each earlier request of the
  // same identifier.
  std::vector<size_t> occurrence(ids.size(), 0);
  {
    std::vector<std::pair<uint64_t, size_t>> order;
    order.reserve(ids.size());
    for (size_t i = 0; i < ids.size(); ++i) order.emplace_back(ids[i], i);
    std::sort(order.begin(), order.end());
    for (size_t k = 1; k < order.size(); ++k)
      if (order[k].first == order[k - 1].first) occurrence[order[k].second] = occurrence[order[k - 1].second] + 1;
    for (size_t i = 0; i < ids.size(); ++i)
      if (ids[i] == ids[0]) occurrence[i] += static_cast<size_t>(std::max(dup, 0));
  }
  std::vector<TRowRef> rows;
  std::vector<uint64_t> sentIds;
  rows.reserve(ids.size());
  sentIds.reserve(ids.size());
  for (size_t i = 0; i < ids.size(); ++i) {
    uint64_t id = ids[i];
    size_t occ = occurrence[i];
    auto f = freshOf.find(id);
    if (f != freshOf.end()) {
      if (occ < f->second.size()) rows.push_back(RowOf(fresh.Rows, fresh.Nulls, f->second[occ])), sentIds.push_back(id);
      continue;
    }
    const auto& c = kept[i];
    if (occ < static_cast<size_t>(c.second - c.first))
      rows.push_back(RowOf(q.Rows, q.Nulls, c.first[occ].second)), sentIds.push_back(id);
  }
  WriteRows(A, q, rows, sentIds, db.Engine());
  A.WriteInteger(ElapsedMs(start));
}

void QueryClose(TServerThread& T, TKwMessage& Rq, TKwMessage&) {
  int handle = ReadQueryHandle(Rq);
  FreeLocks(&T, handle);
  TQueryData& d = QueryData(T);
  std::lock_guard<std::mutex> g(d.Lock);
  d.Queries.erase(handle);
  d.Masks.erase(handle);
}

// The handle's whole site mask, for its next open (and its detail reopens).
void SetSiteMask(TServerThread& T, TKwMessage& Rq, TKwMessage&) {
  TSiteMaskRequest rq = ReadSiteMaskRequest(Rq);
  int handle = rq.Handle;
  uint64_t mask = rq.Mask;
  TQueryData& d = QueryData(T);
  std::lock_guard<std::mutex> g(d.Lock);
  d.Masks[handle] = mask;
  auto q = d.Queries.find(handle);
  if (q != d.Queries.end()) q->second->Mask = mask;
}

void QueryDetail(TServerThread& T, TKwMessage& Rq, TKwMessage& A) {
  TQueryDetailRequest rq = ReadQueryDetailRequest(Rq);
  TQuery& q = RequireQuery(T, rq.Handle);
  int wanted = rq.Wanted;
  std::string sql = std::move(rq.Sql);
  TKwDbBackend& db = RequireDb(T);
  Prepare(db, q, TSqlText::Received(sql));
  Execute(T, db, q);
  size_t n = std::min(q.Ids.size(), static_cast<size_t>(std::max(wanted, 0)));
  // The answer's identifiers and flag, then its rows streamed as read.
  WriteQueryIds(A, NextIds(q, n));
  A.WriteBoolean(q.Sent >= q.Ids.size());
  WriteFirstRows(A, q, n, db.Engine());
}

void QueryLocate(TServerThread& T, TKwMessage& Rq, TKwMessage& A) {
  TQueryStatementRequest rq = ReadQueryStatementRequest(Rq);
  TQuery& q = RequireQuery(T, rq.Handle);
  std::string condition = std::move(rq.Sql);
  TKwDbBackend& db = RequireDb(T);
  if (q.NoIdColumn) {
    A.WriteID(0);
    return;
  }
  TKwSelectParts p = q.Parts;
  p.Select = SqlIdent(q.Main.Alias + "." + q.Prefix + "ID").Str();
  // The client's condition is a piece of its own statement.
  RequireCondition(TSqlText::Received(condition), db.Engine());
  AddWhere(p, "(" + TSqlText::Received(condition) + ")");
  p.Limit = "1";
  TKwDbResult r = Run(db, JoinSelect(p, db.Engine()));
  A.WriteID(r.Rows.empty() ? 0 : ToId(r.Rows[0][0]));
}

void QueryEnumValues(TServerThread& T, TKwMessage& Rq, TKwMessage& A) {
  std::string column = UpperCase(Rq.ReadString());
  size_t us = column.find('_');
  TQueryEnumAnswer a;
  if (us != std::string::npos) {
    auto cols = DicoColumns(T, column.substr(0, us));
    for (const auto& c : cols) {
      if (!SameText(c->Name, column.substr(us + 1)) || c->EnumId.empty()) continue;
      try {
        std::shared_ptr<TKwServerDico> dico = ConnectionDico(T);
        TKwDicoHeader h;
        std::vector<std::string> infos;
        dico->Read(c->EnumId, h, infos);
        a.EnumName = h.Name;
        if (infos.size() > 1) a.Values = infos[1];
        if (infos.size() > 2) a.DefaultBit = StrToIntDef(Trim(infos[2]), 0);
      } catch (const EKwRefused&) {
      }
    }
  }
  WriteQueryEnumAnswer(A, a);
}

void QueryAutoCalc(TServerThread& T, TKwMessage& Rq, TKwMessage& A) {
  TQueryStatementRequest rq = ReadQueryStatementRequest(Rq);
  RequireQuery(T, rq.Handle);
  std::string sql = std::move(rq.Sql);
  TKwDbBackend& db = RequireDb(T);
  TKwSelectParts p = OneSelect(TSqlText::Received(sql), db.Engine());
  TKwDbResult r = Run(db, JoinSelect(p, db.Engine()));
  TQueryAutoCalcAnswer a;
  a.Columns = static_cast<int32_t>(r.Columns.size());
  a.Rows = r.Rows.empty() ? 0 : 1;
  if (a.Rows) a.Values = std::move(r.Rows[0]);
  WriteQueryAutoCalcAnswer(A, a);
}

void QueryResync(TServerThread& T, TKwMessage& Rq, TKwMessage& A) {
  TQueryStatementRequest rq = ReadQueryStatementRequest(Rq);
  TQuery& q = RequireQuery(T, rq.Handle);
  std::string sql = std::move(rq.Sql);
  TKwDbBackend& db = RequireDb(T);
  TKwSelectParts p = OneSelect(TSqlText::Received(sql), db.Engine());
  TKwDbResult r = Run(db, JoinSelect(p, db.Engine()));
  q.Ids.clear();
  for (const auto& row : r.Rows) q.Ids.push_back(row.empty() ? 0 : ToId(row[0]));
  q.Sent = q.Ids.size();
  // The rows read at open may be stale now: the next page reads them again.
  q.Rows.clear();
  q.Nulls.clear();
  q.RowsOfId.Clear();
  WriteQueryIds(A, q.Ids);
}

// ---- post, delete, zap --------------------------------------------------------------

std::mutex& TableMutex(const std::string& Table) {
  static std::mutex guard;
  static std::map<std::string, std::unique_ptr<std::mutex>> mutexes;
  std::lock_guard<std::mutex> g(guard);
  auto& m = mutexes[UpperCase(Table)];
  if (!m) m = std::make_unique<std::mutex>();
  return *m;
}

int64_t FirstNumber(TKwDbBackend& Db, const TSqlText& Sql) {
  TKwDbResult r = Run(Db, Sql);
  if (r.Rows.empty() || r.Rows[0].empty()) return 0;
  return std::strtoll(r.Rows[0][0].c_str(), nullptr, 10);
}

// "INSERT INTO t (PFX_ID) VALUES (0)" on SQL Server cannot fill an
// identity column: the table's default values do the same.
TSqlText EmptyInsert(const TSqlText& Sql, TKwDbEngine Engine) {
  const TKwSqlDialect& dialect = SqlDialect(Engine);
  if (dialect.ZeroFillsIdentity()) return Sql;
  std::string u = UpperCase(Trim(Sql.Str()));
  if (!StartsText("INSERT INTO ", u) || !EndsText("ID) VALUES (0)", u)) return Sql;
  std::string rest = Trim(Sql.Str()).substr(12);
  size_t open = rest.find('(');
  if (open == std::string::npos) return Sql;
  std::string cols = rest.substr(open + 1, rest.find(')') - open - 1);
  if (cols.find(',') != std::string::npos) return Sql;
  // The table as the statement names it.
  return dialect.InsertDefaults(TSqlText::Trusted(Trim(rest.substr(0, open))));
}

// Moves row Id of Table to number New of Column within Scope, shifting the
// others; New 0 is after the last. The number given.
int64_t Renumber(TKwDbBackend& Db, const std::string& Table, const std::string& IdColumn, uint64_t Id,
                 const std::string& Column, int64_t Old, int64_t New, const TSqlText& Scope) {
  TSqlText t = SqlIdent(Table), c = SqlIdent(Column), idc = SqlIdent(IdColumn);
  TSqlText scope = Trim(Scope.Str()).empty() ? TSqlText("1=1") : "(" + Scope + ")";
  TSqlText notRow = " AND " + idc + " <> " + SqlNumber(static_cast<int64_t>(Id));
  if (New <= 0) New = FirstNumber(Db, "SELECT COALESCE(MAX(" + c + "),0) FROM " + t + " WHERE " + scope + notRow) + 1;
  if (Old <= 0)
    Run(Db, "UPDATE " + t + " SET " + c + "=" + c + "+1 WHERE " + scope + notRow + " AND " + c + " >= " +
                SqlNumber(New));
  else if (New < Old)
    Run(Db, "UPDATE " + t + " SET " + c + "=" + c + "+1 WHERE " + scope + notRow + " AND " + c + " >= " +
                SqlNumber(New) + " AND " + c + " < " + SqlNumber(Old));
  else if (New > Old)
    Run(Db, "UPDATE " + t + " SET " + c + "=" + c + "-1 WHERE " + scope + notRow + " AND " + c + " > " +
                SqlNumber(Old) + " AND " + c + " <= " + SqlNumber(New));
  Run(Db, "UPDATE " + t + " SET " + c + "=" + SqlNumber(New) + " WHERE " + idc + " = " +
              SqlNumber(static_cast<int64_t>(Id)));
  return New;
}

// A table or column name of a request; refused before anything is written.
TSqlText RequestName(const std::string& Name) {
  try {
    return SqlIdent(Name);
  } catch (const EConvertError&) {
    throw EKwRefused(KW_DB_ERROR, "Nom de table ou de colonne invalide : \"" + Name + "\"");
  }
}

// Column of Table (whose stored columns are Fields, upper case).
void RequireColumn(const std::vector<std::string>& Fields, const std::string& Table, const std::string& Column) {
  RequestName(Column);
  if (!Has(Fields, Column)) throw EKwRefused(KW_DB_ERROR, "Colonne inconnue : " + Table + "." + Column);
}

// The table mutexes of Tables, taken in one order so that two posts never
// wait for each other; held until the post's transaction ends.
std::vector<std::unique_lock<std::mutex>> LockTables(std::vector<std::string> Tables) {
  for (std::string& t : Tables) t = UpperCase(t);
  std::sort(Tables.begin(), Tables.end());
  Tables.erase(std::unique(Tables.begin(), Tables.end()), Tables.end());
  std::vector<std::unique_lock<std::mutex>> held;
  for (const std::string& t : Tables) held.emplace_back(TableMutex(t));
  return held;
}

void QueryPost(TServerThread& T, TKwMessage& Rq, TKwMessage& A) {
  const TQueryPostRequest rq = ReadQueryPostRequest(Rq);
  TQuery& q = RequireQuery(T, rq.Handle);
  const std::string& statement = rq.Statement;
  bool inserting = rq.Inserting;
  uint64_t row = rq.Row;
  const std::string& blob = rq.BlobStatement;
  bool autoMax = rq.AutoMax;
  const std::string& autoColumn = rq.AutoMaxColumn;
  bool range = rq.Range;
  const std::string &rangeColumn = rq.RangeColumn, &rangeTable = rq.RangeTable, &rangeScope = rq.RangeScope;
  int64_t oldNumber = rq.OldNumber, newNumber = rq.NewNumber;
  const std::vector<std::string>& extra = rq.Extra;
  TKwDbBackend& db = RequireDb(T);
  if (q.Prefix.empty() && (autoMax || range || !blob.empty()))
    throw EKwRefused(KW_DB_ERROR, "La table " + q.Main.Table + " n'a pas d'identifiant");
  std::string idColumn = q.Prefix + "ID";
  // The whole request is checked before its first statement runs.
  const TKwDbEngine engine = db.Engine();
  const TSqlText written = OneStatement(TSqlText::Received(statement), engine);
  const TSqlText blobWritten = OneStatement(TSqlText::Received(blob), engine);
  std::vector<TSqlText> extras;
  for (const std::string& s : extra)
    if (!Trim(s).empty()) extras.push_back(OneStatement(TSqlText::Received(s), engine));
  if (range) RequireCondition(TSqlText::Received(rangeScope), engine);
  std::vector<std::string> serialized;
  if (inserting && autoMax) {
    RequireColumn(q.Stored, q.Main.Table, autoColumn);
    serialized.push_back(q.Main.Table);
  }
  if (range) {
    RequestName(rangeTable);
    RequireColumn(TableFields(db, rangeTable), rangeTable, rangeColumn);
    serialized.push_back(rangeTable);
  }
  int64_t given = 0;
  try {
    auto held = LockTables(serialized);
    TKwDbTransaction transaction(db);
    if (!written.Str().empty()) {
      TKwDbResult r = db.Execute(EmptyInsert(written, engine));
      if (inserting) row = r.LastInsertId;
    }
    if (inserting && autoMax) {
      TSqlText t = SqlIdent(q.Main.Table), c = SqlIdent(autoColumn);
      given = FirstNumber(db, "SELECT COALESCE(MAX(" + c + "),0) FROM " + t) + 1;
      Run(db, "UPDATE " + t + " SET " + c + "=" + SqlNumber(given) + " WHERE " + SqlIdent(idColumn) + " = " +
                  SqlNumber(static_cast<int64_t>(row)));
    }
    if (range) {
      // The scope is the client's own condition on the master's values.
      Renumber(db, rangeTable, idColumn, row, rangeColumn, oldNumber, newNumber, TSqlText::Received(rangeScope));
    }
    if (const std::string& b = blobWritten.Str(); !b.empty()) {
      // The blob statement takes the row's identifier at its last "%d".
      const size_t at = b.rfind("%d");
      if (at == std::string::npos)
        db.Execute(blobWritten);
      else
        db.Execute(TSqlText::Received(b.substr(0, at)) + SqlNumber(static_cast<int64_t>(row)) + TSqlText::Received(b.substr(at + 2)));
    }
    for (const TSqlText& s : extras) db.Execute(s);
    transaction.Commit();
  } catch (const EDatabaseError& e) {
    throw EKwRefused(KW_DB_ERROR, e.Message());
  }
  // The next page reads the row again.
  q.RowsOfId.Erase(row);
  WriteQueryPostAnswer(A, rq, {row, static_cast<int32_t>(given)});
}

void QueryDelete(TServerThread& T, TKwMessage& Rq, TKwMessage&) {
  TQueryDeleteRequest rq = ReadQueryDeleteRequest(Rq);
  TQuery& q = RequireQuery(T, rq.Handle);
  const std::string& statement = rq.Statement;
  const std::string& table = rq.Table;
  uint64_t row = rq.Row;
  const std::vector<std::pair<std::string, int32_t>>& numbers = rq.Ranges;
  const std::vector<std::pair<std::string, std::string>>& blobKeys = rq.Blobs;
  TKwDbBackend& db = RequireDb(T);
  if (row == 0) {
    // The row named by "... WHERE PFX_ID=n".
    size_t eq = statement.rfind('=');
    if (eq != std::string::npos) row = ToId(Trim(statement.substr(eq + 1)));
  }
  const TSqlText deleting = OneStatement(TSqlText::Received(statement), db.Engine());
  // Close the gaps among the other rows of the query.
  std::vector<TSqlText> closeGaps;
  if (!numbers.empty() && !q.NoIdColumn) {
    TSqlText t = RequestName(table);
    TSqlText list;
    bool first = true;
    for (uint64_t id : q.Ids)
      if (id != row) {
        if (!first) list += ",";
        list += SqlNumber(static_cast<int64_t>(id));
        first = false;
      }
    for (const auto& n : numbers) {
      TSqlText c = RequestName(n.first);
      if (!first)
        closeGaps.push_back("UPDATE " + t + " SET " + c + "=" + c + "-1 WHERE " + c + " > " + SqlNumber(n.second) +
                            " AND " + SqlIdent(q.Prefix + "ID") + " IN (" + list + ")");
    }
  }
  try {
    TKwDbTransaction transaction(db);
    db.Execute(deleting);
    for (const TSqlText& s : closeGaps) db.Execute(s);
    transaction.Commit();
  } catch (const EDatabaseError& e) {
    throw EKwRefused(KW_DB_ERROR, e.Message());
  }
  FreeBlobs(T, q.Main.Table, blobKeys);
  if (row != 0) {
    FreeRecordLock(q.Main.Table, row);
    std::vector<uint64_t> kept;
    for (uint64_t id : q.Ids)
      if (id != row) kept.push_back(id);
    q.Sent -= std::min(q.Sent, q.Ids.size() - kept.size());
    q.Ids.swap(kept);
    q.RowsOfId.Erase(row);
  }
}

void QueryZap(TServerThread& T, TKwMessage& Rq, TKwMessage&) {
  TQueryStatementRequest rq = ReadQueryStatementRequest(Rq);
  TQuery& q = RequireQuery(T, rq.Handle);
  const std::string& statement = rq.Sql;
  TKwDbBackend& db = RequireDb(T);
  // Only the handle's own table is emptied.
  TSqlText sql = "DELETE FROM " + SqlIdent(q.Main.Table);
  if (!SameText(Trim(statement), sql.Str()))
    throw EKwRefused(KW_DB_ERROR, "Suppression refusée : " + statement);
  Run(db, sql);
  {
    TLocks& l = Locks();
    std::lock_guard<std::mutex> g(l.Lock);
    std::string table = UpperCase(q.Main.Table);
    for (auto it = l.Records.begin(); it != l.Records.end();)
      it = it->first.first == table ? l.Records.erase(it) : std::next(it);
  }
  q.Ids.clear();
  q.Rows.clear();
  q.Nulls.clear();
  q.RowsOfId.Clear();
  q.Sent = 0;
}

// ---- record and table locks -----------------------------------------------------------

void LockTable(TServerThread& T, TKwMessage& Rq, TKwMessage& A) {
  int handle = ReadQueryHandle(Rq);
  TQuery& q = RequireQuery(T, handle);
  std::string table = UpperCase(q.Main.Table);
  TLocks& l = Locks();
  std::lock_guard<std::mutex> g(l.Lock);
  auto t = l.Tables.find(table);
  bool granted = t == l.Tables.end() || t->second.Thread == &T;
  for (const auto& r : l.Records)
    if (r.first.first == table && r.second.Thread != &T) granted = false;
  if (granted && t == l.Tables.end()) l.Tables[table] = {&T, handle, ServerLockHolderName(&T)};
  A.WriteBoolean(granted);
}

void UnlockTable(TServerThread& T, TKwMessage& Rq, TKwMessage&) {
  int handle = ReadQueryHandle(Rq);
  TQuery& q = RequireQuery(T, handle);
  TLocks& l = Locks();
  std::lock_guard<std::mutex> g(l.Lock);
  auto t = l.Tables.find(UpperCase(q.Main.Table));
  if (t != l.Tables.end() && SameOwner(t->second, &T, handle)) l.Tables.erase(t);
}

void LockRecords(TServerThread& T, TKwMessage& Rq, TKwMessage& A) {
  TRecordLocksRequest rq = ReadRecordLocksRequest(Rq);
  int handle = rq.Handle;
  const std::vector<uint64_t>& ids = rq.Ids;
  std::string table = UpperCase(RequireQuery(T, handle).Main.Table);
  TLocks& l = Locks();
  std::lock_guard<std::mutex> g(l.Lock);
  const TLockOwner* holder = nullptr;
  auto t = l.Tables.find(table);
  if (t != l.Tables.end() && t->second.Thread != &T) holder = &t->second;
  for (size_t i = 0; !holder && i < ids.size(); ++i) {
    auto r = l.Records.find({table, ids[i]});
    if (r != l.Records.end() && !SameOwner(r->second, &T, handle)) holder = &r->second;
  }
  if (holder) {
    WriteLockRecordsAnswer(A, {KW_LOCK_REFUSED, holder->User, table});
    return;
  }
  for (uint64_t id : ids) l.Records[{table, id}] = {&T, handle, ServerLockHolderName(&T)};
  WriteLockRecordsAnswer(A, {});
}

void UnlockRecords(TServerThread& T, TKwMessage& Rq, TKwMessage& A) {
  TRecordLocksRequest rq = ReadRecordLocksRequest(Rq);
  int handle = rq.Handle;
  const std::vector<uint64_t>& ids = rq.Ids;
  std::string table = UpperCase(RequireQuery(T, handle).Main.Table);
  TLocks& l = Locks();
  std::lock_guard<std::mutex> g(l.Lock);
  bool released = true;
  for (uint64_t id : ids) {
    auto r = l.Records.find({table, id});
    if (r != l.Records.end() && SameOwner(r->second, &T, handle))
      l.Records.erase(r);
    else
      released = false;
  }
  A.WriteBoolean(released);
}

void UnlockAll(TServerThread& T, TKwMessage& Rq, TKwMessage&) {
  int handle = ReadQueryHandle(Rq);
  if (handle > 0) FreeLocks(&T, handle);
}

const bool kRegistered = [] {
  RegisterServerMessage(CS_QUERYFIRST, QueryFirst);
  RegisterServerMessage(CS_QUERYNEXT, QueryNext);
  RegisterServerMessage(CS_QUERYDATA, QueryRows);
  RegisterServerMessage(CS_QUERYCLOSE, QueryClose);
  RegisterServerMessage(CS_QUERYDETAIL, QueryDetail);
  RegisterServerMessage(CS_QUERYLOCATE, QueryLocate);
  RegisterServerMessage(CS_QUERYENUMVALUES, QueryEnumValues);
  RegisterServerMessage(CS_QUERYAUTOCALC, QueryAutoCalc);
  RegisterServerMessage(CS_QUERYRESYNC, QueryResync);
  RegisterServerMessage(CS_QUERYPOST, QueryPost);
  RegisterServerMessage(CS_QUERYDELETE, QueryDelete);
  RegisterServerMessage(CS_QUERYZAP, QueryZap);
  RegisterServerMessage(CS_SETMSMASK, SetSiteMask);
  RegisterServerMessage(CS_LOCKTABLE, LockTable);
  RegisterServerMessage(CS_UNLOCKTABLE, UnlockTable);
  RegisterServerMessage(CS_LOCKRECORDS, LockRecords);
  RegisterServerMessage(CS_UNLOCKRECORDS, UnlockRecords);
  RegisterServerMessage(CS_UNLOCKALL, UnlockAll);
  return true;
}();

}  // namespace

std::vector<std::string> QueryLockTexts(const TKwServerThread* Thread) {
  std::vector<std::string> texts;
  TLocks& l = Locks();
  std::lock_guard<std::mutex> g(l.Lock);
  for (const auto& t : l.Tables)
    if (t.second.Thread == Thread) texts.push_back(t.first);
  for (const auto& r : l.Records)
    if (r.second.Thread == Thread) texts.push_back(r.first.first + " (ID : " + std::to_string(r.first.second) + ")");
  return texts;
}

std::string QueryMainTable(TServerThread& Thread, int Handle) { return RequireQuery(Thread, Handle).Main.Table; }

size_t QueryLockCount() {
  TLocks& l = Locks();
  std::lock_guard<std::mutex> g(l.Lock);
  return l.Records.size() + l.Tables.size();
}
