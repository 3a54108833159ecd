#include "TavVcl/server/KwSrvQuery.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <unordered_map>

#include "TavVcl/foundation/KwDates.h"
#include "TavVcl/foundation/KwList.h"
#include "TavVcl/foundation/KwSqlDialect.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/foundation/KwSqlTools.h"
#include "TavVcl/foundation/KwSystem.h"
#include "TavVcl/server/KwDbBackend.h"
#include "TavVcl/server/KwBlobStore.h"
#include "TavVcl/server/KwDico.h"
#include "TavVcl/server/KwMsgCodes.h"
#include "TavVcl/server/KwQueryParser.h"
#include "TavVcl/server/KwQueryRecords.h"
#include "TavVcl/server/KwServerDico.h"
#include "TavVcl/server/KwSrvBlobs.h"
#include "TavVcl/server/KwSrvDatabase.h"
#include "TavVcl/server/KwSqlGuard.h"
#include "TavVcl/server/KwStringLocks.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

int ListModeMaxRows = 100000;
size_t QueryRestSlice = 256;

namespace {

const char* const kQueryDataName = "Queries";

// Where each identifier's rows are among the rows read at open. Rows that
// come by increasing identifier (or a whole result, sorted) are (identifier,
// row) pairs in order, one allocation for the whole result. Once a row
// comes out of that order while the rows are appended, the index hashes
// the identifiers instead: each identifier's pairs stay together in the
// same vector, in a run with room to grow (a run that outgrows its room
// moves to the end with twice the room), and a table of open addressing
// finds an identifier's run.
class TRowIndex {
public:
  using TEntry = std::pair<uint64_t, uint32_t>;
  void Build(const std::vector<uint64_t>& Ids) {
    Clear();
    FEntries.reserve(Ids.size());
    for (size_t i = 0; i < Ids.size(); ++i) FEntries.emplace_back(Ids[i], static_cast<uint32_t>(i));
    if (!std::is_sorted(FEntries.begin(), FEntries.end())) std::sort(FEntries.begin(), FEntries.end());
  }
  // The rows of Id, in their order. Hint: where Id's rows may start (the
  // end of the previous identifier's, for a page of consecutive rows).
  std::pair<const TEntry*, const TEntry*> Of(uint64_t Id, const TEntry* Hint = nullptr) const {
    const TEntry* begin = FEntries.data();
    if (FHashed) {
      const uint32_t slot = FSlots[Find(Id)];
      if (slot == 0) return {begin, begin};
      const TRun& run = FRuns[slot - 1];
      return {begin + run.Start, begin + run.Start + run.Count};
    }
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
  // The entry of the next row read (rows are appended in their order).
  void Append(uint64_t Id, uint32_t Row) {
    if (!FHashed) {
      if (FEntries.empty() || Id >= FEntries.back().first) {
        FEntries.emplace_back(Id, Row);
        return;
      }
      Hash();
    }
    Insert(Id, Row);
  }
  // Id's rows are read again from the database from now on.
  void Erase(uint64_t Id) {
    if (FHashed) {
      if (const uint32_t slot = FSlots[Find(Id)]) FRuns[slot - 1].Count = 0;
      return;
    }
    auto r = Of(Id);
    FEntries.erase(FEntries.begin() + (r.first - FEntries.data()), FEntries.begin() + (r.second - FEntries.data()));
  }
  void Clear() {
    FEntries.clear();
    FRuns.clear();
    FSlots.clear();
    FHashed = false;
  }

private:
  struct TRun {
    uint64_t Id;
    uint32_t Start, Count, Room;
  };
  // Id's slot in FSlots: its run's, or the free one where it would go.
  size_t Find(uint64_t Id) const {
    const size_t mask = FSlots.size() - 1;
    size_t at = static_cast<size_t>((Id * 0x9E3779B97F4A7C15ull) >> FShift) & mask;
    while (FSlots[at] != 0 && FRuns[FSlots[at] - 1].Id != Id) at = (at + 1) & mask;
    return at;
  }
  // A table of Size slots (a power of two) for the runs there are.
  void Rehash(size_t Size) {
    FSlots.assign(Size, 0);
    FShift = 64;
    for (size_t n = Size; n > 1; n >>= 1) --FShift;
    for (size_t r = 0; r < FRuns.size(); ++r) FSlots[Find(FRuns[r].Id)] = static_cast<uint32_t>(r + 1);
  }
  // From pairs in order to runs: each identifier's pairs are one run already.
  void Hash() {
    FHashed = true;
    for (size_t i = 0; i < FEntries.size();) {
      size_t j = i + 1;
      while (j < FEntries.size() && FEntries[j].first == FEntries[i].first) ++j;
      const auto count = static_cast<uint32_t>(j - i);
      FRuns.push_back({FEntries[i].first, static_cast<uint32_t>(i), count, count});
      i = j;
    }
    size_t size = 1024;
    while (size < 2 * FRuns.size() + 2) size *= 2;
    Rehash(size);
  }
  void Insert(uint64_t Id, uint32_t Row) {
    if (2 * (FRuns.size() + 1) > FSlots.size()) Rehash(2 * FSlots.size());
    const size_t at = Find(Id);
    if (FSlots[at] == 0) {
      FRuns.push_back({Id, static_cast<uint32_t>(FEntries.size()), 1, 1});
      FEntries.emplace_back(Id, Row);
      FSlots[at] = static_cast<uint32_t>(FRuns.size());
      return;
    }
    TRun& run = FRuns[FSlots[at] - 1];
    if (run.Count == run.Room) {
      if (run.Start + run.Room == FEntries.size()) {
        // The last run grows in place.
        FEntries.emplace_back(Id, Row);
        ++run.Count;
        ++run.Room;
        return;
      }
      const size_t start = FEntries.size();
      FEntries.resize(start + 2 * size_t(run.Room), TEntry{Id, 0});
      for (uint32_t k = 0; k < run.Count; ++k) FEntries[start + k] = FEntries[run.Start + k];
      run.Start = static_cast<uint32_t>(start);
      run.Room *= 2;
    }
    FEntries[run.Start + run.Count++] = TEntry{Id, Row};
  }

  std::vector<TEntry> FEntries;
  bool FHashed = false;
  std::vector<TRun> FRuns;
  std::vector<uint32_t> FSlots;  // 0: free, else a run's index + 1
  int FShift = 64;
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
  TKwDbRows Rows;
  TRowIndex RowsOfId;
  // The open answered the first rows of a snapshot whose other rows are
  // read once the answer is sent (StartRest, then FetchRest); the error of
  // that read, given to the next request of the handle that needs them.
  bool Pending = false;
  std::string ReadError;
  // The rest of the rows while they are fetched, a slice at a time between
  // the connection's requests or as its 201 and 202 need them.
  struct TRestRead {
    std::unique_ptr<TKwDbRowCursor> Cursor;
    std::vector<uint64_t> Sent;  // the identifiers the open sent, which keep their places
    size_t Matched = 0;          // of them, the first ones the rows matched in order
    bool Diverged = false;       // a row came out of that order: Owed counts the others
    std::unordered_map<uint64_t, size_t> Owed;
    size_t Absorbed = 0;         // rows entered in Ids and RowsOfId
  };
  std::unique_ptr<TRestRead> Rest;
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

// Never destroyed: each connection's end frees its locks, also while the
// program's static objects are destroyed.
TLocks& Locks() {
  static auto* l = new TLocks;
  return *l;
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
  auto* d = dynamic_cast<TQueryData*>(T.Data(kQueryDataName));
  if (!d) {
    T.SetData(kQueryDataName, std::make_unique<TQueryData>());
    d = dynamic_cast<TQueryData*>(T.Data(kQueryDataName));
  }
  return *d;
}

// Rows read inside the held transaction may show its writes: once it is
// rolled back, the pages of the connection's queries read them again (rows
// without an identifier cannot be, and stay).
void ForgetRowsOnRollback(TServerThread& T) {
  AfterRollback(T, [&T] {
    auto* d = dynamic_cast<TQueryData*>(T.Data(kQueryDataName));
    if (!d) return;
    std::lock_guard<std::mutex> g(d->Lock);
    for (auto& [handle, q] : d->Queries) {
      if (q->Rest || q->NoIdColumn) continue;
      q->Rows.Reset(0);
      q->RowsOfId.Clear();
    }
  });
}

TQuery& RequireQuery(TServerThread& T, int Handle) {
  TQueryData& d = QueryData(T);
  std::lock_guard<std::mutex> g(d.Lock);
  auto it = d.Queries.find(Handle);
  if (it == d.Queries.end()) throw EKwRefused(KW_QUERY_NOHANDLE, Format("Requête %d inconnue", {Handle}));
  return *it->second;
}

TKwDbBackend& RequireDb(TServerThread& T) { return RequireConnectionDatabase(T); }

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

// The engine's text of a whole number; what strtoll / strtoull make of it
// when it is not plain digits.
int64_t ToInt64(std::string_view S) {
  const char* end = S.data() + S.size();
  if (!S.empty() && S[0] == '-') {
    int64_t v = 0;
    if (std::from_chars(S.data(), end, v).ec == std::errc()) return v;
    return std::strtoll(std::string(S).c_str(), nullptr, 10);
  }
  // BIGINT UNSIGNED above the signed range keeps its bits.
  uint64_t v = 0;
  if (std::from_chars(S.data(), end, v).ec == std::errc()) return static_cast<int64_t>(v);
  return static_cast<int64_t>(std::strtoull(std::string(S).c_str(), nullptr, 10));
}

uint64_t ToId(std::string_view S) { return static_cast<uint64_t>(ToInt64(S)); }

// The identifier in column Column of a row read.
uint64_t IdOf(const TKwDbRows& Rows, size_t Row, size_t Column) {
  return Rows.Binary(Column) == vuInt64 ? static_cast<uint64_t>(Rows.Int64(Row, Column)) : ToId(Rows.Value(Row, Column));
}

// The engine's text of a number; what strtod makes of any other text.
double ToDouble(std::string_view S) {
  double d = 0;
  auto r = std::from_chars(S.data(), S.data() + S.size(), d);
  if (r.ec == std::errc()) return d;
  return std::strtod(std::string(S).c_str(), nullptr);
}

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

// The column type of an engine's type (MySQL's name, or the ODBC code of
// SQL Server) for a column the dictionary does not describe: its date
// types, whole numbers and decimals keep their kind, any other is text.
TKwFieldType TypeFromEngine(const std::string& TypeName) {
  std::string t = LowerCase(TypeName);
  // ODBC: SQL_TYPE_TIMESTAMP, SQL_TIMESTAMP; SQL_TYPE_DATE, SQL_DATE;
  // SQL_TYPE_TIME, SQL_TIME and SQL Server's time(n).
  if (t == "datetime" || t == "timestamp" || t == "93" || t == "11") return ftDateTime;
  if (t == "date" || t == "91" || t == "9") return ftDate;
  if (t == "time" || t == "92" || t == "10" || t == "-154") return ftTime;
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

// The identifier of row Row read: its ID column, else its number.
uint64_t RowId(const TQuery& Q, size_t Row) {
  return Q.NoIdColumn ? static_cast<uint64_t>(Row + 1) : IdOf(Q.Rows, Row, Q.IdColumn);
}

std::vector<uint64_t> RowIds(const TQuery& Q) {
  std::vector<uint64_t> ids;
  const size_t n = Q.Rows.Count();
  ids.reserve(n);
  for (size_t i = 0; i < n; ++i) ids.push_back(RowId(Q, i));
  return ids;
}

// Q's identifiers are those of its rows, none sent yet.
void IndexRows(TQuery& Q) {
  Q.Ids = RowIds(Q);
  Q.Sent = 0;
  Q.RowsOfId.Build(Q.Ids);
  Q.Pending = false;
  Q.ReadError.clear();
}

// Per column of Q, described already, how its values travel: doubles and
// whole numbers may be read binary.
std::vector<TKwDbValueUse> ValueUses(const TQuery& Q) {
  std::vector<TKwDbValueUse> uses;
  for (const TQueryColumn& c : Q.Columns)
    uses.push_back(c.Type == ftDouble ? vuDouble : QueryValueKind(c.Type) == qvInt64 ? vuInt64 : vuText);
  return uses;
}

void Describe(TServerThread& T, TQuery& Q, const std::vector<TKwDbColumnInfo>& columns);

// Runs Parts (Q's statement, or its first rows) into Q's rows and
// describes the columns, unless described already.
void Read(TServerThread& T, TKwDbBackend& Db, TQuery& Q, const TKwSelectParts& Parts) {
  std::vector<TKwDbColumnInfo> columns;
  try {
    columns = Db.Select(JoinSelect(Parts, Db.Engine()), Q.Rows, ValueUses(Q));
  } catch (const EDatabaseError& e) {
    throw EKwRefused(KW_DB_ERROR, e.Message());
  }
  Describe(T, Q, columns);
  if (Db.Held()) ForgetRowsOnRollback(T);
}

// The identifier column of the rows read, and their columns unless
// described already.
void Describe(TServerThread& T, TQuery& Q, const std::vector<TKwDbColumnInfo>& columns) {
  Q.IdColumn = -1;
  for (size_t i = 0; i < columns.size(); ++i)
    if (!Q.Prefix.empty() && SameText(columns[i].Name, Q.Prefix + "ID")) Q.IdColumn = static_cast<int>(i);
  Q.NoIdColumn = Q.IdColumn < 0;
  Q.Exact.clear();
  for (const TKwDbColumnInfo& ci : columns) Q.Exact.push_back(ExactDecimal(ci.TypeName));
  if (!Q.Columns.empty() && Q.Columns.size() == columns.size()) return;
  // Columns: the dictionary's description, else the engine's.
  std::string pfx = Q.Prefix.empty() ? std::string() : Q.Prefix.substr(0, Q.Prefix.size() - 1);
  auto dico = DicoColumns(T, pfx);
  std::vector<std::string> items = SelectItems(Q.Parts.Select, Q.Parts.Engine);
  bool itemsMatch = items.size() == columns.size();
  const std::vector<std::string>& stored = Q.Stored;
  Q.Columns.clear();
  for (size_t i = 0; i < columns.size(); ++i) {
    const TKwDbColumnInfo& ci = columns[i];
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
    c.EngineDate = QueryDateType(c.Type) && QueryDateType(TypeFromEngine(ci.TypeName));
    c.Virtual = c.Alias || !Has(stored, ci.Name) || (dc && (dc->Calculated || dc->LeftJoin));
    // A copy its table also stores is read through its join and posted.
    if (dc && dc->StoredCopy && dc->IsStored() && Has(stored, ci.Name)) c.Virtual = false;
    Q.Columns.push_back(c);
  }
}

enum TFirstRead { frWhole, frPending, frNone };

// Reads the first N rows of Q's statement, and one more to tell whether
// others follow, in a snapshot of the database: frPending when they do
// (the snapshot stays open for CompleteRead), frWhole when Q's rows are
// its whole result, frNone when the rows must be read whole (no ID column,
// or the statement does not take a LIMIT). Inside the transaction the
// client holds, the rows are read in it (its own writes included) and no
// snapshot is begun or ended.
TFirstRead ReadFirst(TServerThread& T, TKwDbBackend& Db, TQuery& Q, size_t N) {
  TKwSelectParts p = Q.Parts;
  p.Limit = std::to_string(N + 1);
  const bool own = !Db.Held();
  try {
    if (own) Db.BeginSnapshot();
  } catch (const EDatabaseError&) {
    return frNone;
  }
  try {
    Read(T, Db, Q, p);
  } catch (const EKwRefused&) {
    if (own) Db.Rollback();
    return frNone;
  }
  if (Q.Rows.Count() <= N || Q.NoIdColumn) {
    if (own) Db.Commit();
    return Q.Rows.Count() <= N ? frWhole : frNone;
  }
  Q.Rows.Truncate(N);
  return frPending;
}

TQuery* FindQuery(TServerThread& T, int Handle) {
  TQueryData& d = QueryData(T);
  std::lock_guard<std::mutex> g(d.Lock);
  auto it = d.Queries.find(Handle);
  return it == d.Queries.end() ? nullptr : it->second.get();
}

// ---- the rest of an open's rows ----------------------------------------------------
//
// Fetched in the open's snapshot. The identifiers sent keep their places:
// rows of equal sort keys may come in another order than with the LIMIT,
// and the others follow each once.

// Enters the rows fetched since the last call in Q's identifiers and index.
void AbsorbRows(TQuery& Q) {
  TQuery::TRestRead& r = *Q.Rest;
  const size_t n = Q.Rows.Count();
  for (size_t i = r.Absorbed; i < n; ++i) {
    const uint64_t id = RowId(Q, i);
    Q.RowsOfId.Append(id, static_cast<uint32_t>(i));
    if (!r.Diverged) {
      if (r.Matched == r.Sent.size()) {
        Q.Ids.push_back(id);
        continue;
      }
      if (r.Sent[r.Matched] == id) {
        ++r.Matched;
        continue;
      }
      r.Diverged = true;
      for (size_t k = r.Matched; k < r.Sent.size(); ++k) ++r.Owed[r.Sent[k]];
    }
    auto it = r.Owed.find(id);
    if (it != r.Owed.end() && it->second > 0)
      --it->second;
    else
      Q.Ids.push_back(id);
  }
  r.Absorbed = n;
}

// Ends Q's rest read: committed when every row came, else rolled back and
// its error kept for the handle's next request. A read inside the
// transaction the client holds leaves it open.
void EndRest(TServerThread& T, TQuery& Q, std::string Error) {
  std::unique_ptr<TQuery::TRestRead> rest = std::move(Q.Rest);
  Q.Pending = false;
  rest->Cursor.reset();
  TKwDbBackend* db = ConnectionDatabase(T);
  if (db && db->Held()) db = nullptr;
  if (Error.empty() && db) {
    try {
      db->Commit();
    } catch (const std::exception& e) {
      Error = e.what();
    }
  }
  if (!Error.empty()) {
    try {
      if (db) db->Rollback();
    } catch (const std::exception&) {
    }
    Q.ReadError = Error;
    return;
  }
}

// Up to N more rows of Q's rest; false once the read is over.
bool FetchRest(TServerThread& T, TQuery& Q, size_t N) {
  if (!Q.Rest) return false;
  bool more = false;
  try {
    more = Q.Rest->Cursor->Fetch(N);
  } catch (const EDatabaseError& e) {
    EndRest(T, Q, e.Message());
    return false;
  } catch (const std::exception& e) {
    EndRest(T, Q, e.what());
    return false;
  }
  AbsorbRows(Q);
  if (!more) EndRest(T, Q, std::string());
  return more;
}

// The rest read of a handle, stepped by its connection's thread between
// requests; its 201 and 202 may come meanwhile (they fetch what they need,
// and a 202 that needs the database finishes it first).
class TRestWork : public TKwPendingWork {
public:
  TRestWork(TServerThread& T, int Handle) : FT(T), FHandle(Handle) {}
  ~TRestWork() override {
    // Dropped unfinished (the connection ends): the read is abandoned.
    if (TQuery* q = Query()) EndRest(FT, *q, "Lecture interrompue");
  }
  bool Step() override {
    TQuery* q = Query();
    return q && FetchRest(FT, *q, std::max<size_t>(QueryRestSlice, 1));
  }
  bool MayWait(const TKwMessage& Request) const override {
    return Request.Code() == CS_QUERYNEXT || Request.Code() == CS_QUERYDATA;
  }
  void Finish() override {
    TQuery* q = Query();
    while (q && FetchRest(FT, *q, SIZE_MAX)) {
    }
  }

private:
  TQuery* Query() const {
    TQuery* q = FindQuery(FT, FHandle);
    return q && q->Rest ? q : nullptr;
  }
  TServerThread& FT;
  int FHandle;
};

// Opens the rest read of a query whose open answered its first rows.
void StartRest(TServerThread& T, int Handle) {
  TQuery* q = FindQuery(T, Handle);
  TKwDbBackend* db = ConnectionDatabase(T);
  if (!q || !q->Pending || !db) return;
  auto rest = std::make_unique<TQuery::TRestRead>();
  rest->Sent.assign(q->Ids.begin(), q->Ids.begin() + static_cast<ptrdiff_t>(q->Sent));
  std::vector<TKwDbColumnInfo> columns;
  std::string error;
  try {
    rest->Cursor = db->OpenRows(JoinSelect(q->Parts, db->Engine()), q->Rows, ValueUses(*q), columns);
    Describe(T, *q, columns);
  } catch (const EDatabaseError& e) {
    error = e.Message();
  } catch (const std::exception& e) {
    error = e.what();
  }
  q->Ids = rest->Sent;
  q->RowsOfId.Clear();
  q->Rest = std::move(rest);
  if (!error.empty()) return EndRest(T, *q, error);
  T.SetPendingWork(std::make_unique<TRestWork>(T, Handle));
}

// A later request of a handle whose rows could not be read whole.
void RequireRows(const TQuery& Q) {
  if (!Q.ReadError.empty()) throw EKwRefused(KW_DB_ERROR, Q.ReadError);
}

// The parts of the client's statement, refused unless it is one SELECT
// that the user may run.
TKwSelectParts OneSelect(TServerThread& T, TKwDbBackend& Db, const TSqlText& Sql, int32_t Code) {
  TKwSelectParts p;
  const TSqlText one = OneStatement(Sql, Db.Engine(), KW_QUERY_NOTSELECT);
  if (!SplitSelect(one, p, Db.Engine()))
    throw EKwRefused(KW_QUERY_NOTSELECT, "La requête n'est pas un SELECT : " + Sql.Str());
  RequireClientSql(T, Db, one, Code);
  return p;
}

// The rules and the main table of a new statement.
void Prepare(TServerThread& T, TKwDbBackend& Db, TQuery& Q, const TSqlText& Sql, int32_t Code) {
  Q.Parts = OneSelect(T, Db, Sql, Code);
  Q.Sql = Sql.Str();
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

// One row as read.
struct TRowRef {
  const TKwDbRows* Rows;
  size_t Row;
};

// One value of a row from the engine's text, in its column's kind; an exact
// decimal of a double column goes as its text.
void WriteValue(TKwMessage& A, const TQueryColumn& C, bool Exact, std::string_view V, TKwDbEngine Engine) {
  switch (QueryValueKind(C.Type)) {
    case qvDouble: {
      double d = 0;
      if (C.Type == ftDouble) {
        if (Exact) {
          A.WriteString(V);
          break;
        }
        d = ToDouble(V);
      } else {
        try {
          d = SqlToDateTime(Engine, C.Type, V);
        } catch (const std::exception&) {
        }
      }
      A.WriteDouble(d);
      break;
    }
    case qvBoolean: A.WriteBoolean(V == "X"); break;
    case qvInt64: A.WriteInt64(ToInt64(V)); break;
    default: A.WriteString(V);
  }
}

// A number the engine gave binary, in its column's kind.
void WriteBinaryValue(TKwMessage& A, const TQueryColumn& C, const TKwDbRows& Rows, size_t Row, size_t Column,
                      TKwDbEngine Engine) {
  const bool isDouble = Rows.Binary(Column) == vuDouble;
  if (isDouble && C.Type == ftDouble) return A.WriteDouble(Rows.Double(Row, Column));
  if (!isDouble && QueryValueKind(C.Type) == qvInt64) return A.WriteInt64(Rows.Int64(Row, Column));
  char text[32];
  auto end = isDouble ? std::to_chars(text, text + sizeof text, Rows.Double(Row, Column)).ptr
                      : std::to_chars(text, text + sizeof text, Rows.Int64(Row, Column)).ptr;
  WriteValue(A, C, false, std::string_view(text, static_cast<size_t>(end - text)), Engine);
}

// How a column of a row block goes into an answer: as it is kept (a text,
// a binary double or whole number of its field's kind), or converted.
enum TCellWrite : uint8_t { cwText, cwDouble, cwInt64, cwConverted };

std::vector<TCellWrite> CellWrites(const TQuery& Q, const TKwDbRows& Rows) {
  std::vector<TCellWrite> w;
  for (size_t c = 0; c < Q.Columns.size() && c < Rows.Columns(); ++c) {
    const TKwFieldType type = Q.Columns[c].Type;
    const TKwDbValueUse use = Rows.Binary(c);
    if (use == vuDouble)
      w.push_back(type == ftDouble ? cwDouble : cwConverted);
    else if (use == vuInt64)
      w.push_back(QueryValueKind(type) == qvInt64 ? cwInt64 : cwConverted);
    else
      w.push_back(QueryValueKind(type) == qvString ? cwText : cwConverted);
  }
  return w;
}

// A row block (see KwQueryRecords.h) streamed from the rows as read. A row
// whose values all go as they are kept is written in place.
void WriteRows(TKwMessage& A, const TQuery& Q, const std::vector<TRowRef>& Rows, const std::vector<uint64_t>& Ids,
               TKwDbEngine Engine) {
  // Room for the block at once: a tag and up to 8 bytes a value, the texts.
  size_t perRow = 9 + 9 * Q.Columns.size();
  if (Q.Rows.Count() > 0) perRow += Q.Rows.Bytes() / Q.Rows.Count();
  A.Reserve(A.Size() + 4 + Rows.size() * perRow);
  A.WriteInteger(static_cast<int32_t>(Rows.size()));
  const TKwDbRows* block = nullptr;
  std::vector<TCellWrite> writes;
  bool inPlace = false;
  for (size_t i = 0; i < Rows.size(); ++i) {
    const TKwDbRows& rows = *Rows[i].Rows;
    const size_t r = Rows[i].Row;
    if (&rows != block) {
      block = &rows;
      writes = CellWrites(Q, rows);
      inPlace = std::find(writes.begin(), writes.end(), cwConverted) == writes.end();
    }
    const size_t columns = writes.size();
    if (inPlace) {
      size_t size = TKwFieldCursor::kFixedSize;
      for (size_t c = 0; c < columns; ++c)
        size += writes[c] == cwText ? TKwFieldCursor::TextSize(rows.Value(r, c).size()) : TKwFieldCursor::kFixedSize;
      if (size < UINT32_MAX) {
        const size_t start = A.Size();
        TKwFieldCursor out(A.Grow(size));
        out.ID(Ids[i]);
        for (size_t c = 0; c < columns; ++c) {
          if (rows.IsNull(r, c))
            out.Null();
          else if (writes[c] == cwText)
            out.Text(rows.Value(r, c));
          else if (writes[c] == cwDouble)
            out.Double(rows.Double(r, c));
          else
            out.Int64(rows.Int64(r, c));
        }
        A.Shrink(start + static_cast<size_t>(out.End() - (A.Data().data() + start)));
        continue;
      }
    }
    A.WriteID(Ids[i]);
    for (size_t c = 0; c < columns; ++c) {
      if (rows.IsNull(r, c))
        A.WriteNull();
      else if (rows.Binary(c) != vuText)
        WriteBinaryValue(A, Q.Columns[c], rows, r, c, Engine);
      else
        WriteValue(A, Q.Columns[c], c < Q.Exact.size() && Q.Exact[c], rows.Value(r, c), Engine);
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
  rows.reserve(std::min(N, Q.Rows.Count()));
  ids.reserve(rows.capacity());
  for (size_t i = 0; i < N && i < Q.Rows.Count(); ++i) {
    rows.push_back({&Q.Rows, i});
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
  uint64_t mask = rq.SiteMask;
  bool deleted = rq.DeletedRules;
  std::string sql = std::move(rq.Sql);
  TKwDbBackend& db = RequireDb(T);
  auto q = std::make_unique<TQuery>();
  q->Mask = mask;
  {
    // A peer may send only the low 32 bits of the mask in the open, 216
    // having given the whole of it: the stored mask then stands.
    TQueryData& d = QueryData(T);
    std::lock_guard<std::mutex> g(d.Lock);
    auto m = d.Masks.find(handle);
    if (m != d.Masks.end() && (m->second & 0xFFFFFFFFu) == mask) q->Mask = m->second;
  }
  q->DeletedRules = deleted;
  Prepare(T, db, *q, TSqlText::Received(sql), CS_QUERYFIRST);
  // A result larger than the rows wanted is answered before its other rows
  // are read: they follow once the answer is sent.
  TFirstRead first = frNone;
  if (wanted != kListModeRows && q->Parts.Limit.empty())
    first = ReadFirst(T, db, *q, static_cast<size_t>(std::max(wanted, 0)));
  if (first == frNone && wanted == kListModeRows && q->Parts.Limit.empty()) {
    // The columns described first (no row), so that the read knows which
    // values it may take binary.
    TKwSelectParts none = q->Parts;
    none.Limit = "0";
    try {
      Read(T, db, *q, none);
    } catch (const EKwRefused&) {
      q->Columns.clear();
    }
  }
  if (first == frNone) Read(T, db, *q, q->Parts);
  IndexRows(*q);
  q->Pending = first == frPending;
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
  if (Q.Pending) T.AfterAnswer([&T, handle] { StartRest(T, handle); });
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
  A.WriteBoolean(!Q.Pending && Q.Sent >= Q.Ids.size());
  WriteFirstRows(A, Q, n, db.Engine());
  A.WriteInteger(ElapsedMs(start));
}

void QueryNext(TServerThread& T, TKwMessage& Rq, TKwMessage& A) {
  TQueryNextRequest rq = ReadQueryNextRequest(Rq);
  TQuery& q = RequireQuery(T, rq.Handle);
  const size_t count = static_cast<size_t>(std::max(rq.Count, 0));
  while (q.Rest && q.Ids.size() - q.Sent < count)
    FetchRest(T, q, std::max(QueryRestSlice, count - (q.Ids.size() - q.Sent)));
  RequireRows(q);
  TQueryNextAnswer a;
  a.Ids = NextIds(q, count);
  a.AllSent = !q.Pending && q.Sent >= q.Ids.size();
  WriteQueryNextAnswer(A, a);
}

// The rows of Ids read again from the database, in the query's order.
void ReadRows(TKwDbBackend& Db, const TQuery& Q, const std::vector<uint64_t>& Ids, TKwDbRows& Rows) {
  TKwSelectParts p = Q.Parts;
  TSqlText list;
  for (size_t i = 0; i < Ids.size(); ++i) {
    if (i) list += ",";
    list += SqlNumber(static_cast<int64_t>(Ids[i]));
  }
  AddWhere(p, SqlIdent(Q.Main.Alias + "." + Q.Prefix + "ID") + " IN (" + list + ")");
  p.Limit.clear();
  try {
    Db.Select(JoinSelect(p, Db.Engine()), Rows, ValueUses(Q));
  } catch (const EDatabaseError& e) {
    throw EKwRefused(KW_DB_ERROR, e.Message());
  }
}

void QueryRows(TServerThread& T, TKwMessage& Rq, TKwMessage& A) {
  auto start = std::chrono::steady_clock::now();
  TQueryDataRequest rq = ReadQueryDataRequest(Rq);
  TQuery& q = RequireQuery(T, rq.Handle);
  RequireRows(q);
  bool page = rq.Page;
  const std::vector<uint64_t>& ids = rq.Ids;
  int dup = rq.Duplicates;
  TKwDbBackend& db = RequireDb(T);
  // The occurrence of each requested identifier: the duplicate count for
  // the first requested row, then one more for each earlier request of the
  // same identifier.
  std::vector<size_t> occurrence(ids.size(), 0);
  if (!ids.empty() && std::adjacent_find(ids.begin(), ids.end(), std::greater_equal<uint64_t>()) == ids.end()) {
    // Increasing identifiers (a page of a result in their order): no repeat.
    occurrence[0] = static_cast<size_t>(std::max(dup, 0));
  } else {
    std::vector<std::pair<uint64_t, size_t>> order;
    order.reserve(ids.size());
    for (size_t i = 0; i < ids.size(); ++i) order.emplace_back(ids[i], i);
    std::sort(order.begin(), order.end());
    for (size_t k = 1; k < order.size(); ++k)
      if (order[k].first == order[k - 1].first) occurrence[order[k].second] = occurrence[order[k - 1].second] + 1;
    for (size_t i = 0; i < ids.size(); ++i)
      if (ids[i] == ids[0]) occurrence[i] += static_cast<size_t>(std::max(dup, 0));
  }
  // The rows of each identifier in the index.
  std::vector<std::pair<const TRowIndex::TEntry*, const TRowIndex::TEntry*>> kept(ids.size());
  auto lookUp = [&] {
    const TRowIndex::TEntry* hint = nullptr;
    for (size_t i = 0; i < ids.size(); ++i) {
      kept[i] = q.RowsOfId.Of(ids[i], hint);
      hint = kept[i].second;
    }
  };
  // A rest read under way fetches until every row asked for has come (a
  // re-read ends it first).
  if (q.Rest && !page) T.FinishPendingWork();
  lookUp();
  while (q.Rest) {
    size_t missing = 0;
    for (size_t i = 0; i < ids.size(); ++i)
      if (static_cast<size_t>(kept[i].second - kept[i].first) <= occurrence[i]) ++missing;
    if (missing == 0) break;
    FetchRest(T, q, std::max(QueryRestSlice, missing));
    lookUp();
  }
  RequireRows(q);
  // Fresh rows for a re-read and for identifiers the open did not read;
  // the database is then free of a rest read.
  std::unordered_map<uint64_t, std::vector<size_t>> freshOf;
  TKwDbRows fresh;
  if (!q.NoIdColumn) {
    std::vector<uint64_t> missing;
    for (size_t i = 0; i < ids.size(); ++i)
      if (!page || kept[i].first == kept[i].second) missing.push_back(ids[i]);
    if (!missing.empty()) {
      T.FinishPendingWork();
      ReadRows(db, q, missing, fresh);
      for (size_t i = 0; i < fresh.Count(); ++i) freshOf[IdOf(fresh, i, q.IdColumn)].push_back(i);
    }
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
      if (occ < f->second.size()) rows.push_back({&fresh, f->second[occ]}), sentIds.push_back(id);
      continue;
    }
    const auto& c = kept[i];
    if (occ < static_cast<size_t>(c.second - c.first))
      rows.push_back({&q.Rows, c.first[occ].second}), sentIds.push_back(id);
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
  Prepare(T, db, q, TSqlText::Received(sql), CS_QUERYDETAIL);
  Read(T, db, q, q.Parts);
  IndexRows(q);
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
  // The client's condition is a piece of its own statement, checked with it.
  RequireCondition(TSqlText::Received(condition), db.Engine());
  AddWhere(p, "(" + TSqlText::Received(condition) + ")");
  p.Limit = "1";
  const TSqlText locate = JoinSelect(p, db.Engine());
  RequireClientSql(T, db, locate, CS_QUERYLOCATE);
  TKwDbResult r = Run(db, locate);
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
  TKwSelectParts p = OneSelect(T, db, TSqlText::Received(sql), CS_QUERYAUTOCALC);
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
  TKwSelectParts p = OneSelect(T, db, TSqlText::Received(sql), CS_QUERYRESYNC);
  TKwDbResult r = Run(db, JoinSelect(p, db.Engine()));
  q.Ids.clear();
  for (const auto& row : r.Rows) q.Ids.push_back(row.empty() ? 0 : ToId(row[0]));
  q.Sent = q.Ids.size();
  // The rows read at open may be stale now: the next page reads them again.
  q.Rows.Reset(0);
  q.RowsOfId.Clear();
  WriteQueryIds(A, q.Ids);
}

// ---- post, delete, zap --------------------------------------------------------------

std::mutex& TableMutex(const std::string& Table) {
  struct TTableMutexes {
    std::mutex Guard;
    std::map<std::string, std::unique_ptr<std::mutex>> Items;
  };
  // Never destroyed: a post may still run while the program ends.
  static auto* mutexes = new TTableMutexes;
  std::lock_guard<std::mutex> g(mutexes->Guard);
  auto& m = mutexes->Items[UpperCase(Table)];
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

// The greatest number of Column in Table (where Where holds; it may be
// empty), 0 for none, read locked: a post of another connection, in a
// transaction not yet committed, is waited for and counted.
int64_t LockedMax(TKwDbBackend& Db, const TSqlText& Table, const TSqlText& Column, const TSqlText& Where) {
  return FirstNumber(Db, Db.Dialect().SelectForUpdate("COALESCE(MAX(" + Column + "),0)", Table, Where));
}

// Moves row Id of Table to number New of Column within Scope, shifting the
// others; New 0 is after the last. The number given.
int64_t Renumber(TKwDbBackend& Db, const std::string& Table, const std::string& IdColumn, uint64_t Id,
                 const std::string& Column, int64_t Old, int64_t New, const TSqlText& Scope) {
  TSqlText t = SqlIdent(Table), c = SqlIdent(Column), idc = SqlIdent(IdColumn);
  TSqlText scope = Trim(Scope.Str()).empty() ? TSqlText("1=1") : "(" + Scope + ")";
  TSqlText notRow = " AND " + idc + " <> " + SqlNumber(static_cast<int64_t>(Id));
  if (New <= 0) New = LockedMax(Db, t, c, scope + notRow) + 1;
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
// wait for each other; held until the post's transaction ends. A post
// inside the transaction the client holds takes none (that transaction
// ends later): its locked reads wait for the others' rows, and the
// engine tells a deadlock.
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
  TKwDbBackend& db = WritableDatabase(T);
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
  for (const TSqlText* s : {&written, &blobWritten}) RequireTransactional(db, *s);
  for (const TSqlText& s : extras) RequireTransactional(db, s);
  if (range) RequireCondition(TSqlText::Received(rangeScope), engine);
  // Each statement as the engine will read it: the blob statement with a
  // number for the row, the scope inside the renumbering's conditions.
  RequireClientSql(T, db, written, CS_QUERYPOST);
  if (std::string b = blobWritten.Str(); !b.empty()) {
    if (const size_t at = b.rfind("%d"); at != std::string::npos) b.replace(at, 2, "0");
    RequireClientSql(T, db, TSqlText::Received(b), CS_QUERYPOST);
  }
  for (const TSqlText& s : extras) RequireClientSql(T, db, s, CS_QUERYPOST);
  if (range)
    RequireClientSql(T, db, "UPDATE " + RequestName(rangeTable) + " SET " + RequestName(rangeColumn) + "=0 WHERE (" +
                                TSqlText::Received(rangeScope) + ")",
                     CS_QUERYPOST);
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
  if (db.Held()) serialized.clear();
  try {
    auto locked = LockTables(serialized);
    TKwDbTransaction transaction(db);
    if (!written.Str().empty()) {
      TKwDbResult r = db.Execute(EmptyInsert(written, engine));
      if (inserting) row = r.LastInsertId;
    }
    if (inserting && autoMax) {
      TSqlText t = SqlIdent(q.Main.Table), c = SqlIdent(autoColumn);
      given = LockedMax(db, t, c, TSqlText()) + 1;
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

// What a delete may free: the record locks and the blob contents of the
// rows of the handle's main table that it really deleted. The rows it may
// take away (the row it names, the rows locked, the rows holding a content
// of its blob list) are read with a locking read in its transaction
// before it runs and again after: those gone are the ones it deleted. The
// statement's text tells nothing of that.
class TDeleteWatch {
public:
  TDeleteWatch(TKwDbBackend& Db, const TQuery& Q, uint64_t Named,
               const std::vector<std::pair<std::string, std::string>>& Blobs) {
    if (Q.NoIdColumn || Q.Prefix.empty()) return;
    std::vector<uint64_t> rows;
    if (Named) rows.push_back(Named);
    {
      TLocks& l = Locks();
      std::lock_guard<std::mutex> g(l.Lock);
      const std::string table = UpperCase(Q.Main.Table);
      for (auto it = l.Records.lower_bound({table, 0}); it != l.Records.end() && it->first.first == table; ++it)
        rows.push_back(it->first.second);
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    // Per blob column of the main table, the references of the list.
    std::map<std::string, std::vector<std::string>> references;
    for (const auto& [column, reference] : Blobs) {
      uint32_t id = 0;
      const std::string ref = Trim(reference);
      if (BlobIdOfReference(ref, id) && Has(Q.Stored, column))
        references[UpperCase(column)].push_back(ref);
    }
    if (rows.empty() && references.empty()) return;
    const TKwDbEngine engine = Db.Engine();
    const TSqlText id = SqlIdent(Q.Prefix + "ID");
    TSqlText columns = id, where;
    if (!rows.empty()) {
      TSqlText list;
      for (size_t i = 0; i < rows.size(); ++i)
        list += (i ? TSqlText(",") : TSqlText()) + SqlNumber(static_cast<int64_t>(rows[i]));
      where = id + " IN (" + list + ")";
    }
    for (const auto& [column, refs] : references) {
      FColumns.push_back(column);
      columns += ", " + SqlIdent(column);
      TSqlText list;
      for (size_t i = 0; i < refs.size(); ++i) list += (i ? TSqlText(",") : TSqlText()) + SqlLiteral(refs[i], engine);
      where += (where.Empty() ? TSqlText() : TSqlText(" OR ")) + SqlIdent(column) + " IN (" + list + ")";
    }
    FRead = Db.Dialect().SelectForUpdate(columns, SqlIdent(Q.Main.Table), where);
  }
  // In the delete's transaction, before it and after it.
  void Before(TKwDbBackend& Db) {
    if (!FRead.Empty()) FBefore = Db.Execute(FRead).Rows;
  }
  void After(TKwDbBackend& Db) {
    if (FRead.Empty()) return;
    for (const auto& row : Db.Execute(FRead).Rows) {
      FRemaining.insert(ToId(row[0]));
      for (size_t c = 0; c < FColumns.size(); ++c) FStillHeld.insert({c, BlobId(row[c + 1])});
    }
  }
  // The rows the statement deleted.
  std::vector<uint64_t> Deleted() const {
    std::vector<uint64_t> gone;
    for (const auto& row : FBefore)
      if (!FRemaining.count(ToId(row[0]))) gone.push_back(ToId(row[0]));
    return gone;
  }
  // Of Blobs, the contents a deleted row held and no row left holds.
  std::vector<std::pair<std::string, std::string>> Freed(
      const std::vector<std::pair<std::string, std::string>>& Blobs) const {
    std::set<std::pair<size_t, uint32_t>> held;
    for (const auto& row : FBefore)
      if (!FRemaining.count(ToId(row[0])))
        for (size_t c = 0; c < FColumns.size(); ++c) held.insert({c, BlobId(row[c + 1])});
    std::vector<std::pair<std::string, std::string>> freed;
    for (const auto& [column, reference] : Blobs) {
      const auto c = std::find(FColumns.begin(), FColumns.end(), UpperCase(column));
      if (c == FColumns.end()) continue;
      const std::pair<size_t, uint32_t> key{static_cast<size_t>(c - FColumns.begin()), BlobId(reference)};
      if (key.second != 0 && held.count(key) && !FStillHeld.count(key)) freed.emplace_back(column, reference);
    }
    return freed;
  }

private:
  static uint32_t BlobId(const std::string& Reference) {
    uint32_t id = 0;
    return BlobIdOfReference(Trim(Reference), id) ? id : 0;
  }
  TSqlText FRead;
  std::vector<std::string> FColumns;  // the blob columns read after the identifier, upper case
  std::vector<std::vector<std::string>> FBefore;
  std::set<uint64_t> FRemaining;
  std::set<std::pair<size_t, uint32_t>> FStillHeld;
};

void QueryDelete(TServerThread& T, TKwMessage& Rq, TKwMessage&) {
  TQueryDeleteRequest rq = ReadQueryDeleteRequest(Rq);
  TQuery& q = RequireQuery(T, rq.Handle);
  const std::string& statement = rq.Statement;
  const std::string& table = rq.Table;
  uint64_t row = rq.Row;
  const std::vector<std::pair<std::string, int32_t>>& numbers = rq.Ranges;
  const std::vector<std::pair<std::string, std::string>>& blobKeys = rq.Blobs;
  TKwDbBackend& db = WritableDatabase(T);
  if (row == 0) {
    // The row "... WHERE PFX_ID=n" names, left out of the renumbering and
    // watched: only what the statement really deletes goes.
    size_t eq = statement.rfind('=');
    if (eq != std::string::npos) row = ToId(Trim(statement.substr(eq + 1)));
  }
  const TSqlText deleting = OneStatement(TSqlText::Received(statement), db.Engine());
  RequireClientSql(T, db, deleting, CS_QUERYDELETE);
  RequireTransactional(db, deleting);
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
  TDeleteWatch watch(db, q, row, blobKeys);
  try {
    TKwDbTransaction transaction(db);
    watch.Before(db);
    db.Execute(deleting);
    watch.After(db);
    for (const TSqlText& s : closeGaps) db.Execute(s);
    transaction.Commit();
  } catch (const EDatabaseError& e) {
    throw EKwRefused(KW_DB_ERROR, e.Message());
  }
  // The locks and contents go once the rows are gone for good.
  const std::vector<uint64_t> deleted = watch.Deleted();
  AfterCommit(T, BlobsFreer(T, rq.Handle, watch.Freed(blobKeys)));
  AfterCommit(T, [table = q.Main.Table, deleted] {
    for (uint64_t id : deleted) FreeRecordLock(table, id);
  });
  if (deleted.empty()) return;
  const std::set<uint64_t> gone(deleted.begin(), deleted.end());
  std::vector<uint64_t> kept;
  for (uint64_t id : q.Ids)
    if (!gone.count(id)) kept.push_back(id);
  q.Sent -= std::min(q.Sent, q.Ids.size() - kept.size());
  q.Ids.swap(kept);
  for (uint64_t id : deleted) q.RowsOfId.Erase(id);
}

void QueryZap(TServerThread& T, TKwMessage& Rq, TKwMessage&) {
  TQueryStatementRequest rq = ReadQueryStatementRequest(Rq);
  TQuery& q = RequireQuery(T, rq.Handle);
  const std::string& statement = rq.Sql;
  TKwDbBackend& db = WritableDatabase(T);
  // Only the handle's own table is emptied.
  TSqlText sql = "DELETE FROM " + SqlIdent(q.Main.Table);
  if (!SameText(Trim(statement), sql.Str()))
    throw EKwRefused(KW_DB_ERROR, "Suppression refusée : " + statement);
  try {
    TKwDbTransaction transaction(db);
    db.Execute(sql);
    transaction.Commit();
  } catch (const EDatabaseError& e) {
    throw EKwRefused(KW_DB_ERROR, e.Message());
  }
  {
    TLocks& l = Locks();
    std::lock_guard<std::mutex> g(l.Lock);
    std::string table = UpperCase(q.Main.Table);
    for (auto it = l.Records.begin(); it != l.Records.end();)
      it = it->first.first == table ? l.Records.erase(it) : std::next(it);
  }
  q.Ids.clear();
  q.Rows.Reset(0);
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

const bool kQueryRegistered = [] {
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

std::string QueryMainTable(TServerThread& Thread, int Handle, std::vector<std::string>* Columns) {
  const TQuery& q = RequireQuery(Thread, Handle);
  if (Columns) *Columns = q.Stored;
  return q.Main.Table;
}

size_t QueryLockCount() {
  TLocks& l = Locks();
  std::lock_guard<std::mutex> g(l.Lock);
  return l.Records.size() + l.Tables.size();
}
