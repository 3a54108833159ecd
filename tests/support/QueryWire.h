// The query messages as a client speaks them (open, rows by identifier,
// record locks, post), for the server tests and their child programs,
// through the messages' records (KwQueryRecords.h). Each call answers the
// result of SendMessage and reads the answer only when it is 0; a refusal's
// text is left in the socket's answer.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "TavVcl/foundation/KwSqlTools.h"
#include "TavVcl/server/KwMsgCodes.h"
#include "TavVcl/server/KwQueryRecords.h"
#include "TavVcl/server/KwSckt.h"
#include "TavVcl/server/KwSrvQuery.h"
#include "platform/rtl/SysUtils.h"

namespace querywire {

using TColumnDesc = TQueryColumn;

// Data rows: identifier, then each value as text.
using TRows = std::vector<std::vector<std::string>>;

struct TOpen {
  int Handle = 0;
  std::string Table, Prefix;
  int Engine = 0;
  bool NoId = false, ListMode = false, All = false;
  int Total = 0;
  std::vector<TColumnDesc> Columns;
  std::vector<uint64_t> Ids;
  TRows Rows;
};

// The text of a NULL in TRows.
inline const std::string kNullText = "<NULL>";

// A value as text: numbers as written (an exact decimal as its text),
// booleans "X" or "", NULL as kNullText.
inline std::string ValueText(const TQueryValue& V) {
  switch (V.index()) {
    case qvInt64: return std::to_string(std::get<int64_t>(V));
    case qvDouble: return FloatToStr(std::get<double>(V));
    case qvBoolean: return std::get<bool>(V) ? "X" : "";
    case qvString: return std::get<std::string>(V);
    default: return kNullText;
  }
}

inline TRows RowsText(const std::vector<TQueryRow>& Rows) {
  TRows rows;
  for (const TQueryRow& r : Rows) {
    std::vector<std::string> row{std::to_string(r.Id)};
    for (const TQueryValue& v : r.Values) row.push_back(ValueText(v));
    rows.push_back(std::move(row));
  }
  return rows;
}

inline TRows ReadRows(TKwClientSocket& C, const std::vector<TColumnDesc>& Cols) {
  return RowsText(ReadQueryRows(C.Answer(), QueryColumnTypes(Cols)));
}

// CS_QUERYFIRST: opens Sql under Handle (0: a new handle).
inline int OpenQuery(TKwClientSocket& C, const std::string& Sql, int Wanted, uint32_t Mask, bool Deleted, int Handle,
                     TOpen& O) {
  O = TOpen();
  C.PrepareMessage(CS_QUERYFIRST);
  WriteQueryOpenRequest(C.Request(), {Handle, Wanted, Mask, Deleted, false, Sql});
  int r = C.SendMessage();
  if (r != 0) return r;
  TQueryOpenAnswer a = ReadQueryOpenAnswer(C.Answer());
  O.Handle = a.Head.Handle;
  O.Table = a.Head.Table;
  O.Prefix = a.Head.Prefix;
  O.Engine = a.Head.Engine;
  O.NoId = a.Head.NoIdColumn;
  O.ListMode = a.Head.ListMode;
  O.Total = a.Head.Total;
  O.Columns = a.Head.Columns;
  O.Ids = a.Ids;
  O.All = a.AllSent;
  O.Rows = RowsText(a.Rows);
  return 0;
}

// CS_QUERYDATA: the rows of Ids (a page, or a single re-read when Page is false).
inline int RowsById(TKwClientSocket& C, const TOpen& O, const std::vector<uint64_t>& Ids, bool Page, int Dup,
                    TRows& Rows) {
  Rows.clear();
  C.PrepareMessage(CS_QUERYDATA);
  WriteQueryDataRequest(C.Request(), {O.Handle, Ids, Page, Dup});
  int r = C.SendMessage();
  if (r != 0) return r;
  Rows = RowsText(ReadQueryDataAnswer(C.Answer(), QueryColumnTypes(O.Columns)).Rows);
  return 0;
}

// CS_LOCKRECORDS: the lock answer (0 granted, KW_LOCK_REFUSED with the
// holder), or minus the send's result when no answer came.
inline int LockRecords(TKwClientSocket& C, int Handle, const std::vector<uint64_t>& Ids, std::string* Holder = nullptr) {
  C.PrepareMessage(CS_LOCKRECORDS);
  WriteRecordLocksRequest(C.Request(), {Handle, Ids});
  int sent = C.SendMessage();
  if (sent != 0) return -sent;
  TLockRecordsAnswer a = ReadLockRecordsAnswer(C.Answer());
  if (a.Result == KW_LOCK_REFUSED && Holder) *Holder = a.Holder;
  return a.Result;
}

// CS_QUERYPOST: posts Statement; the range fields go when Range is not empty.
inline int Post(TKwClientSocket& C, int Handle, const std::string& Statement, bool Inserting, uint64_t Row,
                const std::string& Blob, const std::string& AutoMax, uint64_t* NewId, int* Number,
                const std::vector<std::string>& Extra = {}, const std::string& Range = std::string(), int Old = 0,
                int New = 0) {
  TQueryPostRequest rq;
  rq.Handle = Handle;
  rq.Statement = Statement;
  rq.Inserting = Inserting;
  rq.Row = Row;
  rq.BlobStatement = Blob;
  rq.AutoMax = !AutoMax.empty();
  rq.AutoMaxColumn = AutoMax;
  rq.Range = !Range.empty();
  if (rq.Range) {
    rq.RangeColumn = Range;
    rq.RangeTable = "TBLarticle";
    rq.OldNumber = Old;
    rq.NewNumber = New;
    rq.RangeScope = "ART_NUM = 7";
  }
  rq.Extra = Extra;
  C.PrepareMessage(CS_QUERYPOST);
  WriteQueryPostRequest(C.Request(), rq);
  int r = C.SendMessage();
  if (r == 0 && Inserting) {
    TQueryPostAnswer a = ReadQueryPostAnswer(C.Answer(), rq);
    *NewId = a.NewId;
    if (rq.AutoMax) *Number = a.Number;
  }
  return r;
}

}  // namespace querywire
