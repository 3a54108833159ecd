// The fields of the query messages, declared once: one record per request
// and per answer with its Write and Read functions, used alike by the
// server's handlers (KwSrvQuery, KwSrvBlobs, KwSrvDatabase), the client's
// queries and result sets, and the tests. The messages are CS_QUERYFIRST to
// CS_SETMSMASK, the record and table locks (CS_LOCKTABLE to CS_UNLOCKALL),
// the blob messages (CS_QUERYRDBLOB, CS_QUERYWRBLOB, CS_PACKBLOB) and the
// transaction messages (CS_STARTTRANSACTION to CS_ROLLBACKTRANSACTION);
// docs/protocol.md lists their fields in the same order.
//
// A Read function reads exactly what the Write function wrote and raises
// EKwProtocolError on a missing field or one of another type. Counts that a
// peer sends are not trusted for allocation: a record grows with the fields
// that actually arrive.
//
// Rows travel as a row block: an Integer count, then for each row its ID and
// one value per column, in the field kind of the column's type
// (QueryValueKind) or a NULL field. IDs are 64-bit everywhere. The server streams its rows straight from the engine's
// text and the client into its fields (ReadQueryRows); both follow the
// kind mapping here.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

class TKwMessage;
enum TKwFieldType : uint8_t;

// ---- row values --------------------------------------------------------------------------

// The field a column's values travel in. A NULL travels as a NULL field
// whatever the column's kind.
enum TQueryValueKind : uint8_t { qvInt64, qvDouble, qvBoolean, qvString, qvNull };
// Integer, auto-increment, range and enumeration columns (an enumeration's
// bit set): Int64; double, date, time and date-time: Double (dates as day
// numbers), except an exact decimal of a double column, which travels as
// its String (the engine's text: "1234567890123456.7891"); boolean:
// Boolean; every other type: String.
TQueryValueKind QueryValueKind(TKwFieldType Type);

// One value of a row; its alternative is its column's kind, a String for an
// exact decimal, or std::monostate for NULL.
using TQueryValue = std::variant<int64_t, double, bool, std::string, std::monostate>;
void WriteQueryValue(TKwMessage& Msg, const TQueryValue& Value);

struct TQueryRow {
  uint64_t Id = 0;
  std::vector<TQueryValue> Values;  // one per column
  bool operator==(const TQueryRow&) const = default;
};
void WriteQueryRows(TKwMessage& Msg, const std::vector<TQueryRow>& Rows);
// Takes a row block value by value as it is read (a client's buffer), each
// value in its column's kind (an exact decimal as a Text), without a
// TQueryValue in between.
class TQueryRowSink {
public:
  virtual ~TQueryRowSink() = default;
  // Once the count is read, before the first row.
  virtual void Begin(int32_t Count) {}
  // Before the values of row Index (from 0) of the block.
  virtual void Row(int32_t Index, uint64_t Id) = 0;
  virtual void Int64(size_t Column, int64_t Value) = 0;
  virtual void Double(size_t Column, double Value) = 0;
  virtual void Boolean(size_t Column, bool Value) = 0;
  // Value's bytes are valid during the call only.
  virtual void Text(size_t Column, std::string_view Value) = 0;
  virtual void Null(size_t Column) = 0;
  // Value as the call of its kind.
  void Put(size_t Column, const TQueryValue& Value);
};
// Reads the block into Sink, each value in the kind of Types[column]; the
// number of rows.
int32_t ReadQueryRows(TKwMessage& Msg, const std::vector<TKwFieldType>& Types, TQueryRowSink& Sink);
// The block's rows, each value read in the kind of Types[column].
std::vector<TQueryRow> ReadQueryRows(TKwMessage& Msg, const std::vector<TKwFieldType>& Types);

// An Integer count then that many IDs (the identifiers of 201, 205, 214,
// 202, 12 and 13).
void WriteQueryIds(TKwMessage& Msg, const std::vector<uint64_t>& Ids);
std::vector<uint64_t> ReadQueryIds(TKwMessage& Msg);

// ---- CS_QUERYFIRST ------------------------------------------------------------------------

struct TQueryOpenRequest {
  int32_t Handle = 0;        // 0: a new handle
  int32_t Wanted = 0;        // rows wanted with the answer; kListModeRows asks for list mode
  uint64_t SiteMask = 0;     // the site mask, all 64 bits (an ID field)
  bool DeletedRules = false;
  bool ArchivedRules = false;
  std::string Sql;
  bool operator==(const TQueryOpenRequest&) const = default;
};
void WriteQueryOpenRequest(TKwMessage& Msg, const TQueryOpenRequest& R);
TQueryOpenRequest ReadQueryOpenRequest(TKwMessage& Msg);

// One column of the result. EngineDate travels for date, date-time and
// time columns only, BlobInfo for blob columns only.
struct TQueryColumn {
  TKwFieldType Type{};
  std::string Name;
  bool Virtual = false;  // not stored in the main table (calculated, joined, an expression)
  bool Alias = false;    // an expression given a name ("... AS C1")
  int32_t Size = 0;
  int32_t Decimals = 0;
  int32_t BlobInfo = 0;
  // The engine's own DATE, DATETIME (TIMESTAMP) or TIME, not the
  // dictionary's stored text: written back in the engine's form
  // (DateTimeToEngine), not the stored one. On the wire after Decimals.
  bool EngineDate = false;
  bool operator==(const TQueryColumn&) const = default;
};

// The answer up to its columns; the client builds its fields from it before
// it reads the rest.
struct TQueryOpenHead {
  int32_t Handle = 0;
  std::string Table;    // the main table
  std::string Prefix;   // "ART_", empty without an identifier column
  int32_t Engine = 0;   // TKwDbEngine
  bool NoIdColumn = false;
  bool ListMode = false;
  int32_t Total = 0;    // identifiers sent with the answer (list mode: every row)
  std::vector<TQueryColumn> Columns;
  bool operator==(const TQueryOpenHead&) const = default;
};
void WriteQueryOpenHead(TKwMessage& Msg, const TQueryOpenHead& H);
// An unknown column type reads as ftChar.
TQueryOpenHead ReadQueryOpenHead(TKwMessage& Msg);

// The head, then (not in list mode) Total IDs without a count, the flag
// "all identifiers sent", the first rows and the server's time in ms.
struct TQueryOpenAnswer {
  TQueryOpenHead Head;
  std::vector<uint64_t> Ids;  // empty in list mode: the rows carry them
  bool AllSent = false;
  std::vector<TQueryRow> Rows;
  int32_t ServerMs = 0;
  bool operator==(const TQueryOpenAnswer&) const = default;
};
void WriteQueryOpenAnswer(TKwMessage& Msg, const TQueryOpenAnswer& A);
TQueryOpenAnswer ReadQueryOpenAnswer(TKwMessage& Msg);
// What follows a head read with ReadQueryOpenHead: A's identifiers, flag
// and server time, the rows into Sink (A.Head and A.Rows are left alone).
void ReadQueryOpenRest(TKwMessage& Msg, const TQueryOpenHead& Head, TQueryOpenAnswer& A, TQueryRowSink& Sink);
// Total IDs without a count (the open's identifiers).
std::vector<uint64_t> ReadQueryOpenIds(TKwMessage& Msg, int32_t Total);
// Date, date-time and time: the types whose columns carry EngineDate.
bool QueryDateType(TKwFieldType Type);
// The column types of a head, for ReadQueryRows.
std::vector<TKwFieldType> QueryColumnTypes(const std::vector<TQueryColumn>& Columns);

// ---- requests of one handle: CS_QUERYCLOSE, CS_LOCKTABLE, CS_UNLOCKTABLE, CS_UNLOCKALL -----

void WriteQueryHandle(TKwMessage& Msg, int32_t Handle);
int32_t ReadQueryHandle(TKwMessage& Msg);

// ---- CS_QUERYNEXT ---------------------------------------------------------------------------

struct TQueryNextRequest {
  int32_t Handle = 0;
  int32_t Count = 0;
  bool operator==(const TQueryNextRequest&) const = default;
};
void WriteQueryNextRequest(TKwMessage& Msg, const TQueryNextRequest& R);
TQueryNextRequest ReadQueryNextRequest(TKwMessage& Msg);

// The next identifiers (with their count) and the flag "all sent".
struct TQueryNextAnswer {
  std::vector<uint64_t> Ids;
  bool AllSent = false;
  bool operator==(const TQueryNextAnswer&) const = default;
};
void WriteQueryNextAnswer(TKwMessage& Msg, const TQueryNextAnswer& A);
TQueryNextAnswer ReadQueryNextAnswer(TKwMessage& Msg);

// ---- CS_QUERYDATA ---------------------------------------------------------------------------

// The rows of Ids: a page (rows read at open may serve) or a re-read (Page
// false). Duplicates: how many rows of Ids[0] come before the first asked.
// On the wire the count of Ids comes before Page, the IDs after it.
struct TQueryDataRequest {
  int32_t Handle = 0;
  std::vector<uint64_t> Ids;
  bool Page = true;
  int32_t Duplicates = 0;
  bool operator==(const TQueryDataRequest&) const = default;
};
void WriteQueryDataRequest(TKwMessage& Msg, const TQueryDataRequest& R);
TQueryDataRequest ReadQueryDataRequest(TKwMessage& Msg);

// A row block and the server's time in ms.
struct TQueryDataAnswer {
  std::vector<TQueryRow> Rows;
  int32_t ServerMs = 0;
  bool operator==(const TQueryDataAnswer&) const = default;
};
void WriteQueryDataAnswer(TKwMessage& Msg, const TQueryDataAnswer& A);
TQueryDataAnswer ReadQueryDataAnswer(TKwMessage& Msg, const std::vector<TKwFieldType>& Types);
// The rows into Sink; the server's time.
int32_t ReadQueryDataAnswer(TKwMessage& Msg, const std::vector<TKwFieldType>& Types, TQueryRowSink& Sink);

// ---- CS_QUERYDETAIL -------------------------------------------------------------------------

// The handle reopened on a new statement (a detail following its master).
struct TQueryDetailRequest {
  int32_t Handle = 0;
  int32_t Wanted = 0;
  std::string Sql;
  bool operator==(const TQueryDetailRequest&) const = default;
};
void WriteQueryDetailRequest(TKwMessage& Msg, const TQueryDetailRequest& R);
TQueryDetailRequest ReadQueryDetailRequest(TKwMessage& Msg);

// The identifiers (with their count), "all sent", the first rows.
struct TQueryDetailAnswer {
  std::vector<uint64_t> Ids;
  bool AllSent = false;
  std::vector<TQueryRow> Rows;
  bool operator==(const TQueryDetailAnswer&) const = default;
};
void WriteQueryDetailAnswer(TKwMessage& Msg, const TQueryDetailAnswer& A);
TQueryDetailAnswer ReadQueryDetailAnswer(TKwMessage& Msg, const std::vector<TKwFieldType>& Types);

// ---- CS_QUERYENUMVALUES (request: one String, the column "ART_ETAT") ------------------------

struct TQueryEnumAnswer {
  int32_t DefaultBit = 0;
  std::string EnumName;
  std::string Values;  // the enumeration object's value lines
  bool operator==(const TQueryEnumAnswer&) const = default;
};
void WriteQueryEnumAnswer(TKwMessage& Msg, const TQueryEnumAnswer& A);
TQueryEnumAnswer ReadQueryEnumAnswer(TKwMessage& Msg);

// ---- SQL on a handle: CS_QUERYLOCATE, CS_QUERYAUTOCALC, CS_QUERYZAP, CS_QUERYRESYNC ----------

// Sql: the condition of CS_QUERYLOCATE, which answers one ID (0 when no row
// matches); the statement of the others.
struct TQueryStatementRequest {
  int32_t Handle = 0;
  std::string Sql;
  bool operator==(const TQueryStatementRequest&) const = default;
};
void WriteQueryStatementRequest(TKwMessage& Msg, const TQueryStatementRequest& R);
TQueryStatementRequest ReadQueryStatementRequest(TKwMessage& Msg);

// CS_QUERYAUTOCALC: the column count, the row count (0 or 1) and, when both
// are not 0, the first row's values as text.
struct TQueryAutoCalcAnswer {
  int32_t Columns = 0;
  int32_t Rows = 0;
  std::vector<std::string> Values;
  bool operator==(const TQueryAutoCalcAnswer&) const = default;
};
void WriteQueryAutoCalcAnswer(TKwMessage& Msg, const TQueryAutoCalcAnswer& A);
TQueryAutoCalcAnswer ReadQueryAutoCalcAnswer(TKwMessage& Msg);
// CS_QUERYRESYNC answers the identifiers with their count (WriteQueryIds).

// ---- CS_QUERYDELETE (no answer field) --------------------------------------------------------

// Ranges: the range columns with the deleted row's numbers, whose gaps the
// server closes in Table; Table and Row travel only with ranges. Blobs: the
// blob columns with the row's references, freed by the server.
struct TQueryDeleteRequest {
  int32_t Handle = 0;
  std::string Statement;
  std::string Table;
  uint64_t Row = 0;
  std::vector<std::pair<std::string, int32_t>> Ranges;
  std::vector<std::pair<std::string, std::string>> Blobs;
  bool operator==(const TQueryDeleteRequest&) const = default;
};
void WriteQueryDeleteRequest(TKwMessage& Msg, const TQueryDeleteRequest& R);
TQueryDeleteRequest ReadQueryDeleteRequest(TKwMessage& Msg);

// ---- CS_QUERYPOST ----------------------------------------------------------------------------

// Row: the row updated (0 when inserting). BlobStatement: the blob columns'
// UPDATE, whose final "%d" the server replaces by the row's identifier.
// AutoMax: AutoMaxColumn gets the table's largest number + 1. Range: the
// row moves from OldNumber to NewNumber of RangeColumn within RangeScope.
struct TQueryPostRequest {
  int32_t Handle = 0;
  std::string Statement;
  bool Inserting = false;
  uint64_t Row = 0;
  std::string BlobStatement;
  bool AutoMax = false;
  std::string AutoMaxColumn;  // travels with AutoMax
  bool Range = false;
  std::string RangeColumn, RangeTable;  // these five travel with Range
  int32_t OldNumber = 0, NewNumber = 0;
  std::string RangeScope;
  std::vector<std::string> Extra;  // further statements
  bool operator==(const TQueryPostRequest&) const = default;
};
void WriteQueryPostRequest(TKwMessage& Msg, const TQueryPostRequest& R);
TQueryPostRequest ReadQueryPostRequest(TKwMessage& Msg);

// Fields only for an insert: the new row's ID, then its number when the
// request had AutoMax.
struct TQueryPostAnswer {
  uint64_t NewId = 0;
  int32_t Number = 0;
  bool operator==(const TQueryPostAnswer&) const = default;
};
void WriteQueryPostAnswer(TKwMessage& Msg, const TQueryPostRequest& Request, const TQueryPostAnswer& A);
TQueryPostAnswer ReadQueryPostAnswer(TKwMessage& Msg, const TQueryPostRequest& Request);

// ---- CS_QUERYEXEC ----------------------------------------------------------------------------

// Request: one String, the statements. Answer: the last inserted ID, the
// column names (with their count), the row count and every value as text,
// row by row, then the server's time in ms. A result without columns reads
// without rows.
struct TQueryExecAnswer {
  uint64_t LastInsertId = 0;
  std::vector<std::string> Columns;
  std::vector<std::vector<std::string>> Rows;
  int32_t ServerMs = 0;
  bool operator==(const TQueryExecAnswer&) const = default;
};
void WriteQueryExecAnswer(TKwMessage& Msg, const TQueryExecAnswer& A);
TQueryExecAnswer ReadQueryExecAnswer(TKwMessage& Msg);

// ---- CS_STARTTRANSACTION, CS_COMMITTRANSACTION, CS_ROLLBACKTRANSACTION ---------------------------

// No request field. Answer: the levels of the held transaction still open
// after the message (0 once it is committed or rolled back).
void WriteTransactionAnswer(TKwMessage& Msg, int32_t Depth);
int32_t ReadTransactionAnswer(TKwMessage& Msg);

// ---- CS_SETMSMASK (no answer field) -----------------------------------------------------------

struct TSiteMaskRequest {
  int32_t Handle = 0;
  uint64_t Mask = 0;  // all 64 bits
  bool operator==(const TSiteMaskRequest&) const = default;
};
void WriteSiteMaskRequest(TKwMessage& Msg, const TSiteMaskRequest& R);
// An Integer or an ID in place of the Int64 reads as a 32-bit mask.
TSiteMaskRequest ReadSiteMaskRequest(TKwMessage& Msg);

// ---- CS_LOCKRECORDS, CS_UNLOCKRECORDS -----------------------------------------------------------

// CS_LOCKTABLE answers one Boolean (granted), CS_UNLOCKRECORDS one Boolean
// (every lock released).
struct TRecordLocksRequest {
  int32_t Handle = 0;
  std::vector<uint64_t> Ids;
  bool operator==(const TRecordLocksRequest&) const = default;
};
void WriteRecordLocksRequest(TKwMessage& Msg, const TRecordLocksRequest& R);
TRecordLocksRequest ReadRecordLocksRequest(TKwMessage& Msg);

// Result 0 (granted) or KW_LOCK_REFUSED, which the holder's name (its
// display name, else its login name) and the table follow.
struct TLockRecordsAnswer {
  int32_t Result = 0;
  std::string Holder, Table;
  bool operator==(const TLockRecordsAnswer&) const = default;
};
void WriteLockRecordsAnswer(TKwMessage& Msg, const TLockRecordsAnswer& A);
TLockRecordsAnswer ReadLockRecordsAnswer(TKwMessage& Msg);

// ---- blobs: CS_QUERYRDBLOB, CS_QUERYWRBLOB, CS_PACKBLOB -------------------------------------------

// Key: the blob's reference (CS_QUERYRDBLOB), the old reference
// (CS_QUERYWRBLOB), slot 0's text of the kinds (CS_PACKBLOB). Content
// travels with CS_QUERYWRBLOB only, where no value is a nil stream.
// CS_QUERYRDBLOB answers the content (a stream), CS_QUERYWRBLOB the new
// reference (an Int64), CS_PACKBLOB nothing.
struct TBlobRequest {
  int32_t Handle = 0;
  std::string Column, Key;
  std::optional<std::string> Content;
  bool operator==(const TBlobRequest&) const = default;
};
// WithContent: the request of CS_QUERYWRBLOB.
void WriteBlobRequest(TKwMessage& Msg, const TBlobRequest& R, bool WithContent);
TBlobRequest ReadBlobRequest(TKwMessage& Msg, bool WithContent);
// A stream field from bytes, or a nil stream; and back.
void WriteBlobContent(TKwMessage& Msg, const std::optional<std::string>& Content);
std::optional<std::string> ReadBlobContent(TKwMessage& Msg);
