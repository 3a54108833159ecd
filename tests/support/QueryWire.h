// The query messages as a client speaks them (open, rows by identifier,
// record locks, post), for the server tests and their child programs. Each
// call answers the result of SendMessage and reads the answer only when it
// is 0; a refusal's text is left in the socket's answer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "TavVcl/foundation/KwSqlTools.h"
#include "TavVcl/server/KwMsgCodes.h"
#include "TavVcl/server/KwSckt.h"
#include "TavVcl/server/KwSrvQuery.h"
#include "platform/rtl/SysUtils.h"

namespace querywire {

struct TColumnDesc {
  int Type;
  std::string Name;
  bool Virtual, Alias;
};

struct TOpen {
  int Handle = 0;
  std::string Table, Prefix;
  int Engine = 0;
  bool NoId = false, ListMode = false, All = false;
  int Total = 0;
  std::vector<TColumnDesc> Columns;
  std::vector<uint32_t> Ids;
  // Data rows: identifier, then each value as text.
  std::vector<std::vector<std::string>> Rows;
};

using TRows = std::vector<std::vector<std::string>>;

inline TRows ReadRows(TKwClientSocket& C, const std::vector<TColumnDesc>& Cols) {
  TRows rows;
  int n = C.ReadInteger();
  for (int i = 0; i < n; ++i) {
    std::vector<std::string> r{std::to_string(C.ReadID())};
    for (const TColumnDesc& c : Cols) {
      switch (c.Type) {
        case ftInteger: case ftAutoInc: case ftRange: r.push_back(std::to_string(C.ReadInteger())); break;
        case ftDouble: case ftDate: case ftTime: case ftDateTime: r.push_back(FloatToStr(C.ReadDouble())); break;
        case ftBoolean: r.push_back(C.ReadBoolean() ? "X" : ""); break;
        case ftEnum: r.push_back(std::to_string(C.ReadInt64())); break;
        default: r.push_back(C.ReadString());
      }
    }
    rows.push_back(r);
  }
  return rows;
}

// 200: opens Sql under Handle (0: a new handle).
inline int OpenQuery(TKwClientSocket& C, const std::string& Sql, int Wanted, uint32_t Mask, bool Deleted, int Handle,
                     TOpen& O) {
  O = TOpen();
  C.PrepareMessage(CS_QUERYFIRST);
  C.WriteInteger(Handle);
  C.WriteInteger(Wanted);
  C.WriteID(Mask);
  C.WriteBoolean(Deleted);
  C.WriteBoolean(false);
  C.WriteString(Sql);
  int r = C.SendMessage();
  if (r != 0) return r;
  O.Handle = C.ReadInteger();
  O.Table = C.ReadString();
  O.Prefix = C.ReadString();
  O.Engine = C.ReadInteger();
  O.NoId = C.ReadBoolean();
  O.ListMode = C.ReadBoolean();
  O.Total = C.ReadInteger();
  int n = C.ReadInteger();
  for (int i = 0; i < n; ++i) {
    TColumnDesc d;
    d.Type = C.ReadInteger();
    d.Name = C.ReadString();
    d.Virtual = C.ReadBoolean();
    d.Alias = C.ReadBoolean();
    C.ReadInteger();
    C.ReadInteger();
    if (d.Type == ftBlob) C.ReadInteger();
    O.Columns.push_back(d);
  }
  if (!O.ListMode)
    for (int i = 0; i < O.Total; ++i) O.Ids.push_back(C.ReadID());
  O.All = C.ReadBoolean();
  O.Rows = ReadRows(C, O.Columns);
  C.ReadInteger();
  return 0;
}

// 202: the rows of Ids (a page, or a single re-read when Page is false).
inline int RowsById(TKwClientSocket& C, const TOpen& O, const std::vector<uint32_t>& Ids, bool Page, int Dup,
                    TRows& Rows) {
  Rows.clear();
  C.PrepareMessage(CS_QUERYDATA);
  C.WriteInteger(O.Handle);
  C.WriteInteger(static_cast<int>(Ids.size()));
  C.WriteBoolean(Page);
  for (uint32_t id : Ids) C.WriteID(id);
  C.WriteInteger(Dup);
  int r = C.SendMessage();
  if (r != 0) return r;
  Rows = ReadRows(C, O.Columns);
  C.ReadInteger();
  return 0;
}

// 12: the lock answer (0 granted, KW_LOCK_REFUSED with the holder), or
// minus the send's result when no answer came.
inline int LockRecords(TKwClientSocket& C, int Handle, const std::vector<uint32_t>& Ids, std::string* Holder = nullptr) {
  C.PrepareMessage(CS_LOCKRECORDS);
  C.WriteInteger(Handle);
  C.WriteInteger(static_cast<int>(Ids.size()));
  for (uint32_t id : Ids) C.WriteID(id);
  int sent = C.SendMessage();
  if (sent != 0) return -sent;
  int r = C.ReadInteger();
  if (r == KW_LOCK_REFUSED && Holder) *Holder = C.ReadString();
  return r;
}

// 212: posts Statement; the range fields go when Range is not empty.
inline int Post(TKwClientSocket& C, int Handle, const std::string& Statement, bool Inserting, uint32_t Row,
                const std::string& Blob, const std::string& AutoMax, uint32_t* NewId, int* Number,
                const std::vector<std::string>& Extra = {}, const std::string& Range = std::string(), int Old = 0,
                int New = 0) {
  C.PrepareMessage(CS_QUERYPOST);
  C.WriteInteger(Handle);
  C.WriteString(Statement);
  C.WriteBoolean(Inserting);
  C.WriteID(Row);
  C.WriteString(Blob);
  C.WriteBoolean(!AutoMax.empty());
  if (!AutoMax.empty()) C.WriteString(AutoMax);
  C.WriteBoolean(!Range.empty());
  if (!Range.empty()) {
    C.WriteString(Range);
    C.WriteString("TBLarticle");
    C.WriteInteger(Old);
    C.WriteInteger(New);
    C.WriteString("ART_NUM = 7");
  }
  C.WriteInteger(static_cast<int>(Extra.size()));
  for (const std::string& e : Extra) C.WriteString(e);
  int r = C.SendMessage();
  if (r == 0 && Inserting) {
    *NewId = C.ReadID();
    if (!AutoMax.empty()) *Number = C.ReadInteger();
  }
  return r;
}

}  // namespace querywire
