// The query messages' records: each Write writes its fields in the order of
// docs/protocol.md and its Read reads them back in the same order.
#include "TavVcl/server/KwQueryRecords.h"

#include "TavVcl/foundation/KwTools.h"
#include "TavVcl/server/KwFrame.h"
#include "TavVcl/server/KwMsgCodes.h"
#include "platform/rtl/Classes.h"

// ---- row values --------------------------------------------------------------------------

TQueryValueKind QueryValueKind(TKwFieldType Type) {
  switch (Type) {
    case ftInteger:
    case ftAutoInc:
    case ftRange:
    case ftEnum: return qvInt64;
    case ftDouble:
    case ftDateTime:
    case ftDate:
    case ftTime: return qvDouble;
    case ftBoolean: return qvBoolean;
    default: return qvString;
  }
}

void WriteQueryValue(TKwMessage& Msg, const TQueryValue& Value) {
  switch (Value.index()) {
    case qvInt64: Msg.WriteInt64(std::get<int64_t>(Value)); break;
    case qvDouble: Msg.WriteDouble(std::get<double>(Value)); break;
    case qvBoolean: Msg.WriteBoolean(std::get<bool>(Value)); break;
    case qvString: Msg.WriteString(std::get<std::string>(Value)); break;
    default: Msg.WriteNull();
  }
}

void WriteQueryRows(TKwMessage& Msg, const std::vector<TQueryRow>& Rows) {
  Msg.WriteInteger(static_cast<int32_t>(Rows.size()));
  for (const TQueryRow& r : Rows) {
    Msg.WriteID(r.Id);
    for (const TQueryValue& v : r.Values) WriteQueryValue(Msg, v);
  }
}

void TQueryRowSink::Put(size_t Column, const TQueryValue& Value) {
  switch (Value.index()) {
    case qvInt64: return Int64(Column, std::get<int64_t>(Value));
    case qvDouble: return Double(Column, std::get<double>(Value));
    case qvBoolean: return Boolean(Column, std::get<bool>(Value));
    case qvString: return Text(Column, std::get<std::string>(Value));
    default: return Null(Column);
  }
}

int32_t ReadQueryRows(TKwMessage& Msg, const std::vector<TKwFieldType>& Types, TQueryRowSink& Sink) {
  std::vector<TQueryValueKind> kinds(Types.size());
  for (size_t c = 0; c < Types.size(); ++c) kinds[c] = QueryValueKind(Types[c]);
  int32_t n = Msg.ReadInteger();
  Sink.Begin(n);
  for (int32_t i = 0; i < n; ++i) {
    Sink.Row(i, Msg.ReadID());
    for (size_t c = 0; c < kinds.size(); ++c) {
      const char tag = Msg.PeekTag();
      if (tag == kwtNull) {
        Msg.ReadNull();
        Sink.Null(c);
        continue;
      }
      switch (kinds[c]) {
        case qvInt64: Sink.Int64(c, Msg.ReadInt64()); break;
        case qvDouble:
          if (tag == kwtString && Types[c] == ftDouble)
            Sink.Text(c, Msg.ReadStringView());  // an exact decimal
          else
            Sink.Double(c, Msg.ReadDouble());
          break;
        case qvBoolean: Sink.Boolean(c, Msg.ReadBoolean()); break;
        default: Sink.Text(c, Msg.ReadStringView());
      }
    }
  }
  return n;
}

namespace {
// Keeps the rows of a block.
class TRowCollector : public TQueryRowSink {
public:
  explicit TRowCollector(size_t Columns) : FColumns(Columns) {}
  void Row(int32_t, uint64_t Id) override {
    Rows.push_back({Id, {}});
    Rows.back().Values.reserve(FColumns);
  }
  void Int64(size_t, int64_t V) override { Rows.back().Values.emplace_back(V); }
  void Double(size_t, double V) override { Rows.back().Values.emplace_back(V); }
  void Boolean(size_t, bool V) override { Rows.back().Values.emplace_back(V); }
  void Text(size_t, std::string_view V) override { Rows.back().Values.emplace_back(std::string(V)); }
  void Null(size_t) override { Rows.back().Values.emplace_back(std::monostate()); }
  std::vector<TQueryRow> Rows;

private:
  size_t FColumns;
};
}  // namespace

std::vector<TQueryRow> ReadQueryRows(TKwMessage& Msg, const std::vector<TKwFieldType>& Types) {
  TRowCollector rows(Types.size());
  ReadQueryRows(Msg, Types, rows);
  return std::move(rows.Rows);
}

void WriteQueryIds(TKwMessage& Msg, const std::vector<uint64_t>& Ids) {
  Msg.WriteInteger(static_cast<int32_t>(Ids.size()));
  for (uint64_t id : Ids) Msg.WriteID(id);
}

std::vector<uint64_t> ReadQueryIds(TKwMessage& Msg) { return ReadQueryOpenIds(Msg, Msg.ReadInteger()); }

std::vector<uint64_t> ReadQueryOpenIds(TKwMessage& Msg, int32_t Total) {
  std::vector<uint64_t> ids;
  for (int32_t i = 0; i < Total; ++i) ids.push_back(Msg.ReadID());
  return ids;
}

// ---- CS_QUERYFIRST ------------------------------------------------------------------------

void WriteQueryOpenRequest(TKwMessage& Msg, const TQueryOpenRequest& R) {
  Msg.WriteInteger(R.Handle);
  Msg.WriteInteger(R.Wanted);
  Msg.WriteID(R.SiteMask);
  Msg.WriteBoolean(R.DeletedRules);
  Msg.WriteBoolean(R.ArchivedRules);
  Msg.WriteString(R.Sql);
}

TQueryOpenRequest ReadQueryOpenRequest(TKwMessage& Msg) {
  TQueryOpenRequest R;
  R.Handle = Msg.ReadInteger();
  R.Wanted = Msg.ReadInteger();
  R.SiteMask = Msg.ReadID();
  R.DeletedRules = Msg.ReadBoolean();
  R.ArchivedRules = Msg.ReadBoolean();
  R.Sql = Msg.ReadString();
  return R;
}

void WriteQueryOpenHead(TKwMessage& Msg, const TQueryOpenHead& H) {
  Msg.WriteInteger(H.Handle);
  Msg.WriteString(H.Table);
  Msg.WriteString(H.Prefix);
  Msg.WriteInteger(H.Engine);
  Msg.WriteBoolean(H.NoIdColumn);
  Msg.WriteBoolean(H.ListMode);
  Msg.WriteInteger(H.Total);
  Msg.WriteInteger(static_cast<int32_t>(H.Columns.size()));
  for (const TQueryColumn& c : H.Columns) {
    Msg.WriteInteger(c.Type);
    Msg.WriteString(c.Name);
    Msg.WriteBoolean(c.Virtual);
    Msg.WriteBoolean(c.Alias);
    Msg.WriteInteger(c.Size);
    Msg.WriteInteger(c.Decimals);
    if (QueryDateType(c.Type)) Msg.WriteBoolean(c.EngineDate);
    if (c.Type == ftBlob) Msg.WriteInteger(c.BlobInfo);
  }
}

TQueryOpenHead ReadQueryOpenHead(TKwMessage& Msg) {
  TQueryOpenHead H;
  H.Handle = Msg.ReadInteger();
  H.Table = Msg.ReadString();
  H.Prefix = Msg.ReadString();
  H.Engine = Msg.ReadInteger();
  H.NoIdColumn = Msg.ReadBoolean();
  H.ListMode = Msg.ReadBoolean();
  H.Total = Msg.ReadInteger();
  int32_t n = Msg.ReadInteger();
  for (int32_t i = 0; i < n; ++i) {
    TQueryColumn c;
    int32_t type = Msg.ReadInteger();
    c.Type = type <= 0 || type > ftRange ? ftChar : static_cast<TKwFieldType>(type);
    c.Name = Msg.ReadString();
    c.Virtual = Msg.ReadBoolean();
    c.Alias = Msg.ReadBoolean();
    c.Size = Msg.ReadInteger();
    c.Decimals = Msg.ReadInteger();
    if (QueryDateType(c.Type)) c.EngineDate = Msg.ReadBoolean();
    if (c.Type == ftBlob) c.BlobInfo = Msg.ReadInteger();
    H.Columns.push_back(std::move(c));
  }
  return H;
}

bool QueryDateType(TKwFieldType Type) { return Type == ftDate || Type == ftDateTime || Type == ftTime; }

std::vector<TKwFieldType> QueryColumnTypes(const std::vector<TQueryColumn>& Columns) {
  std::vector<TKwFieldType> types;
  types.reserve(Columns.size());
  for (const TQueryColumn& c : Columns) types.push_back(c.Type);
  return types;
}

void WriteQueryOpenAnswer(TKwMessage& Msg, const TQueryOpenAnswer& A) {
  WriteQueryOpenHead(Msg, A.Head);
  if (!A.Head.ListMode)
    for (uint64_t id : A.Ids) Msg.WriteID(id);
  Msg.WriteBoolean(A.AllSent);
  WriteQueryRows(Msg, A.Rows);
  Msg.WriteInteger(A.ServerMs);
}

void ReadQueryOpenRest(TKwMessage& Msg, const TQueryOpenHead& Head, TQueryOpenAnswer& A, TQueryRowSink& Sink) {
  if (!Head.ListMode) A.Ids = ReadQueryOpenIds(Msg, Head.Total);
  A.AllSent = Msg.ReadBoolean();
  ReadQueryRows(Msg, QueryColumnTypes(Head.Columns), Sink);
  A.ServerMs = Msg.ReadInteger();
}

TQueryOpenAnswer ReadQueryOpenAnswer(TKwMessage& Msg) {
  TQueryOpenAnswer A;
  A.Head = ReadQueryOpenHead(Msg);
  TRowCollector rows(A.Head.Columns.size());
  ReadQueryOpenRest(Msg, A.Head, A, rows);
  A.Rows = std::move(rows.Rows);
  return A;
}

// ---- requests of one handle -----------------------------------------------------------------

void WriteQueryHandle(TKwMessage& Msg, int32_t Handle) { Msg.WriteInteger(Handle); }

int32_t ReadQueryHandle(TKwMessage& Msg) { return Msg.ReadInteger(); }

// ---- CS_QUERYNEXT ---------------------------------------------------------------------------

void WriteQueryNextRequest(TKwMessage& Msg, const TQueryNextRequest& R) {
  Msg.WriteInteger(R.Handle);
  Msg.WriteInteger(R.Count);
}

TQueryNextRequest ReadQueryNextRequest(TKwMessage& Msg) {
  TQueryNextRequest R;
  R.Handle = Msg.ReadInteger();
  R.Count = Msg.ReadInteger();
  return R;
}

void WriteQueryNextAnswer(TKwMessage& Msg, const TQueryNextAnswer& A) {
  WriteQueryIds(Msg, A.Ids);
  Msg.WriteBoolean(A.AllSent);
}

TQueryNextAnswer ReadQueryNextAnswer(TKwMessage& Msg) {
  TQueryNextAnswer A;
  A.Ids = ReadQueryIds(Msg);
  A.AllSent = Msg.ReadBoolean();
  return A;
}

// ---- CS_QUERYDATA ---------------------------------------------------------------------------

void WriteQueryDataRequest(TKwMessage& Msg, const TQueryDataRequest& R) {
  Msg.WriteInteger(R.Handle);
  Msg.WriteInteger(static_cast<int32_t>(R.Ids.size()));
  Msg.WriteBoolean(R.Page);
  for (uint64_t id : R.Ids) Msg.WriteID(id);
  Msg.WriteInteger(R.Duplicates);
}

TQueryDataRequest ReadQueryDataRequest(TKwMessage& Msg) {
  TQueryDataRequest R;
  R.Handle = Msg.ReadInteger();
  int32_t n = Msg.ReadInteger();
  R.Page = Msg.ReadBoolean();
  R.Ids = ReadQueryOpenIds(Msg, n);
  R.Duplicates = Msg.ReadInteger();
  return R;
}

void WriteQueryDataAnswer(TKwMessage& Msg, const TQueryDataAnswer& A) {
  WriteQueryRows(Msg, A.Rows);
  Msg.WriteInteger(A.ServerMs);
}

TQueryDataAnswer ReadQueryDataAnswer(TKwMessage& Msg, const std::vector<TKwFieldType>& Types) {
  TQueryDataAnswer A;
  A.Rows = ReadQueryRows(Msg, Types);
  A.ServerMs = Msg.ReadInteger();
  return A;
}

int32_t ReadQueryDataAnswer(TKwMessage& Msg, const std::vector<TKwFieldType>& Types, TQueryRowSink& Sink) {
  ReadQueryRows(Msg, Types, Sink);
  return Msg.ReadInteger();
}

// ---- CS_QUERYDETAIL -------------------------------------------------------------------------

void WriteQueryDetailRequest(TKwMessage& Msg, const TQueryDetailRequest& R) {
  Msg.WriteInteger(R.Handle);
  Msg.WriteInteger(R.Wanted);
  Msg.WriteString(R.Sql);
}

TQueryDetailRequest ReadQueryDetailRequest(TKwMessage& Msg) {
  TQueryDetailRequest R;
  R.Handle = Msg.ReadInteger();
  R.Wanted = Msg.ReadInteger();
  R.Sql = Msg.ReadString();
  return R;
}

void WriteQueryDetailAnswer(TKwMessage& Msg, const TQueryDetailAnswer& A) {
  WriteQueryIds(Msg, A.Ids);
  Msg.WriteBoolean(A.AllSent);
  WriteQueryRows(Msg, A.Rows);
}

TQueryDetailAnswer ReadQueryDetailAnswer(TKwMessage& Msg, const std::vector<TKwFieldType>& Types) {
  TQueryDetailAnswer A;
  A.Ids = ReadQueryIds(Msg);
  A.AllSent = Msg.ReadBoolean();
  A.Rows = ReadQueryRows(Msg, Types);
  return A;
}

// ---- CS_QUERYENUMVALUES ---------------------------------------------------------------------------

void WriteQueryEnumAnswer(TKwMessage& Msg, const TQueryEnumAnswer& A) {
  Msg.WriteInteger(A.DefaultBit);
  Msg.WriteString(A.EnumName);
  Msg.WriteString(A.Values);
}

TQueryEnumAnswer ReadQueryEnumAnswer(TKwMessage& Msg) {
  TQueryEnumAnswer A;
  A.DefaultBit = Msg.ReadInteger();
  A.EnumName = Msg.ReadString();
  A.Values = Msg.ReadString();
  return A;
}

// ---- SQL on a handle ----------------------------------------------------------------------------

void WriteQueryStatementRequest(TKwMessage& Msg, const TQueryStatementRequest& R) {
  Msg.WriteInteger(R.Handle);
  Msg.WriteString(R.Sql);
}

TQueryStatementRequest ReadQueryStatementRequest(TKwMessage& Msg) {
  TQueryStatementRequest R;
  R.Handle = Msg.ReadInteger();
  R.Sql = Msg.ReadString();
  return R;
}

void WriteQueryAutoCalcAnswer(TKwMessage& Msg, const TQueryAutoCalcAnswer& A) {
  Msg.WriteInteger(A.Columns);
  Msg.WriteInteger(A.Rows);
  if (A.Columns && A.Rows)
    for (const std::string& v : A.Values) Msg.WriteString(v);
}

TQueryAutoCalcAnswer ReadQueryAutoCalcAnswer(TKwMessage& Msg) {
  TQueryAutoCalcAnswer A;
  A.Columns = Msg.ReadInteger();
  A.Rows = Msg.ReadInteger();
  if (A.Columns && A.Rows)
    for (int32_t i = 0; i < A.Columns; ++i) A.Values.push_back(Msg.ReadString());
  return A;
}

// ---- CS_QUERYDELETE -----------------------------------------------------------------------------

void WriteQueryDeleteRequest(TKwMessage& Msg, const TQueryDeleteRequest& R) {
  Msg.WriteInteger(R.Handle);
  Msg.WriteString(R.Statement);
  Msg.WriteInteger(static_cast<int32_t>(R.Ranges.size()));
  if (!R.Ranges.empty()) {
    Msg.WriteString(R.Table);
    Msg.WriteID(R.Row);
  }
  for (const auto& [column, number] : R.Ranges) {
    Msg.WriteString(column);
    Msg.WriteInteger(number);
  }
  Msg.WriteInteger(static_cast<int32_t>(R.Blobs.size()));
  for (const auto& [column, key] : R.Blobs) {
    Msg.WriteString(column);
    Msg.WriteString(key);
  }
}

TQueryDeleteRequest ReadQueryDeleteRequest(TKwMessage& Msg) {
  TQueryDeleteRequest R;
  R.Handle = Msg.ReadInteger();
  R.Statement = Msg.ReadString();
  int32_t ranges = Msg.ReadInteger();
  if (ranges > 0) {
    R.Table = Msg.ReadString();
    R.Row = Msg.ReadID();
  }
  for (int32_t i = 0; i < ranges; ++i) {
    std::string column = Msg.ReadString();
    R.Ranges.emplace_back(std::move(column), Msg.ReadInteger());
  }
  int32_t blobs = Msg.ReadInteger();
  for (int32_t i = 0; i < blobs; ++i) {
    std::string column = Msg.ReadString();
    R.Blobs.emplace_back(std::move(column), Msg.ReadString());
  }
  return R;
}

// ---- CS_QUERYPOST -------------------------------------------------------------------------------

void WriteQueryPostRequest(TKwMessage& Msg, const TQueryPostRequest& R) {
  Msg.WriteInteger(R.Handle);
  Msg.WriteString(R.Statement);
  Msg.WriteBoolean(R.Inserting);
  Msg.WriteID(R.Row);
  Msg.WriteString(R.BlobStatement);
  Msg.WriteBoolean(R.AutoMax);
  if (R.AutoMax) Msg.WriteString(R.AutoMaxColumn);
  Msg.WriteBoolean(R.Range);
  if (R.Range) {
    Msg.WriteString(R.RangeColumn);
    Msg.WriteString(R.RangeTable);
    Msg.WriteInteger(R.OldNumber);
    Msg.WriteInteger(R.NewNumber);
    Msg.WriteString(R.RangeScope);
  }
  Msg.WriteInteger(static_cast<int32_t>(R.Extra.size()));
  for (const std::string& s : R.Extra) Msg.WriteString(s);
}

TQueryPostRequest ReadQueryPostRequest(TKwMessage& Msg) {
  TQueryPostRequest R;
  R.Handle = Msg.ReadInteger();
  R.Statement = Msg.ReadString();
  R.Inserting = Msg.ReadBoolean();
  R.Row = Msg.ReadID();
  R.BlobStatement = Msg.ReadString();
  R.AutoMax = Msg.ReadBoolean();
  if (R.AutoMax) R.AutoMaxColumn = Msg.ReadString();
  R.Range = Msg.ReadBoolean();
  if (R.Range) {
    R.RangeColumn = Msg.ReadString();
    R.RangeTable = Msg.ReadString();
    R.OldNumber = Msg.ReadInteger();
    R.NewNumber = Msg.ReadInteger();
    R.RangeScope = Msg.ReadString();
  }
  int32_t n = Msg.ReadInteger();
  for (int32_t i = 0; i < n; ++i) R.Extra.push_back(Msg.ReadString());
  return R;
}

void WriteQueryPostAnswer(TKwMessage& Msg, const TQueryPostRequest& Request, const TQueryPostAnswer& A) {
  if (!Request.Inserting) return;
  Msg.WriteID(A.NewId);
  if (Request.AutoMax) Msg.WriteInteger(A.Number);
}

TQueryPostAnswer ReadQueryPostAnswer(TKwMessage& Msg, const TQueryPostRequest& Request) {
  TQueryPostAnswer A;
  if (!Request.Inserting) return A;
  A.NewId = Msg.ReadID();
  if (Request.AutoMax) A.Number = Msg.ReadInteger();
  return A;
}

// ---- CS_QUERYEXEC -------------------------------------------------------------------------------

void WriteQueryExecAnswer(TKwMessage& Msg, const TQueryExecAnswer& A) {
  Msg.WriteID(A.LastInsertId);
  Msg.WriteInteger(static_cast<int32_t>(A.Columns.size()));
  for (const std::string& c : A.Columns) Msg.WriteString(c);
  Msg.WriteInteger(static_cast<int32_t>(A.Rows.size()));
  for (const auto& row : A.Rows)
    for (const std::string& cell : row) Msg.WriteString(cell);
  Msg.WriteInteger(A.ServerMs);
}

TQueryExecAnswer ReadQueryExecAnswer(TKwMessage& Msg) {
  TQueryExecAnswer A;
  A.LastInsertId = Msg.ReadID();
  int32_t cols = Msg.ReadInteger();
  for (int32_t i = 0; i < cols; ++i) A.Columns.push_back(Msg.ReadString());
  int32_t rows = Msg.ReadInteger();
  // Rows without columns carry no field: none is made for them.
  for (int32_t r = 0; r < rows && !A.Columns.empty(); ++r) {
    std::vector<std::string> row;
    for (size_t c = 0; c < A.Columns.size(); ++c) row.push_back(Msg.ReadString());
    A.Rows.push_back(std::move(row));
  }
  A.ServerMs = Msg.ReadInteger();
  return A;
}

// ---- CS_STARTTRANSACTION, CS_COMMITTRANSACTION, CS_ROLLBACKTRANSACTION ----------------------------

void WriteTransactionAnswer(TKwMessage& Msg, int32_t Depth) {
  Msg.WriteInteger(Depth);
}

int32_t ReadTransactionAnswer(TKwMessage& Msg) {
  return Msg.ReadInteger();
}

// ---- CS_SETMSMASK -------------------------------------------------------------------------------

void WriteSiteMaskRequest(TKwMessage& Msg, const TSiteMaskRequest& R) {
  Msg.WriteInteger(R.Handle);
  Msg.WriteInt64(static_cast<int64_t>(R.Mask));
}

TSiteMaskRequest ReadSiteMaskRequest(TKwMessage& Msg) {
  TSiteMaskRequest R;
  R.Handle = Msg.ReadInteger();
  char tag = Msg.PeekTag();
  R.Mask = tag == kwtInt64     ? static_cast<uint64_t>(Msg.ReadInt64())
           : tag == kwtInteger ? static_cast<uint32_t>(Msg.ReadInteger())
                               : Msg.ReadID();
  return R;
}

// ---- record locks -------------------------------------------------------------------------------

void WriteRecordLocksRequest(TKwMessage& Msg, const TRecordLocksRequest& R) {
  Msg.WriteInteger(R.Handle);
  WriteQueryIds(Msg, R.Ids);
}

TRecordLocksRequest ReadRecordLocksRequest(TKwMessage& Msg) {
  TRecordLocksRequest R;
  R.Handle = Msg.ReadInteger();
  R.Ids = ReadQueryIds(Msg);
  return R;
}

void WriteLockRecordsAnswer(TKwMessage& Msg, const TLockRecordsAnswer& A) {
  Msg.WriteInteger(A.Result);
  if (A.Result != KW_LOCK_REFUSED) return;
  Msg.WriteString(A.Holder);
  Msg.WriteString(A.Table);
}

TLockRecordsAnswer ReadLockRecordsAnswer(TKwMessage& Msg) {
  TLockRecordsAnswer A;
  A.Result = Msg.ReadInteger();
  if (A.Result != KW_LOCK_REFUSED) return A;
  A.Holder = Msg.ReadString();
  A.Table = Msg.ReadString();
  return A;
}

// ---- blobs --------------------------------------------------------------------------------------

void WriteBlobContent(TKwMessage& Msg, const std::optional<std::string>& Content) {
  if (!Content) {
    Msg.WriteStream(nullptr);
    return;
  }
  TMemoryStream s;
  s.WriteBuffer(Content->data(), static_cast<int64_t>(Content->size()));
  Msg.WriteStream(&s);
}

std::optional<std::string> ReadBlobContent(TKwMessage& Msg) {
  std::unique_ptr<TMemoryStream> s = Msg.ReadStream();
  if (!s) return std::nullopt;
  return std::string(s->Memory(), static_cast<size_t>(s->Size()));
}

void WriteBlobRequest(TKwMessage& Msg, const TBlobRequest& R, bool WithContent) {
  Msg.WriteInteger(R.Handle);
  Msg.WriteString(R.Column);
  Msg.WriteString(R.Key);
  if (WithContent) WriteBlobContent(Msg, R.Content);
}

TBlobRequest ReadBlobRequest(TKwMessage& Msg, bool WithContent) {
  TBlobRequest R;
  R.Handle = Msg.ReadInteger();
  R.Column = Msg.ReadString();
  R.Key = Msg.ReadString();
  if (WithContent) R.Content = ReadBlobContent(Msg);
  return R;
}
