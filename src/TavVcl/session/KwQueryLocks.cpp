// Record and table locks of a query, held by the server for the query's
// handle, and the pacing of throttled table steps.
#include "TavVcl/controls/KwTracer.h"
#include "TavVcl/foundation/KwTranslate.h"
#include "TavVcl/server/KwMsgCodes.h"
#include "TavVcl/server/KwQueryRecords.h"
#include "TavVcl/server/KwSckt.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwSession.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Threads.h"

namespace {

// The session's socket with a request of Code on Q's handle (and Ids for
// the record locks); nullptr without a connection.
TKwClientSocket* StartLockMessage(const TKwCustomQuery* Q, int32_t Code, std::vector<uint64_t> Ids = {}) {
  if (!Q->Session || !Q->Session->Client) return nullptr;
  TKwClientSocket* c = Q->Session->Client;
  c->PrepareMessage(Code);
  if (Code == CS_LOCKRECORDS || Code == CS_UNLOCKRECORDS)
    WriteRecordLocksRequest(c->Request(), {Q->Handle, std::move(Ids)});
  else
    WriteQueryHandle(c->Request(), Q->Handle);
  return c;
}

}  // namespace

bool TKwCustomQuery::RecLock(bool ShowMessage) {
  if (IsEmpty()) return false;
  TTraceBracket trace(Name() + ".RecLock");
  LockHolder.clear();
  const uint64_t id = GetID();
  TKwClientSocket* c = StartLockMessage(this, CS_LOCKRECORDS, {id});
  if (!c) return false;
  if (c->SendMessage() != 0) return false;
  const TLockRecordsAnswer a = ReadLockRecordsAnswer(c->Answer());
  const int r = a.Result;
  // The server answers 0 (granted) or 999 (refused); 1 also counts as
  // granted, and whatever was granted is released by RecUnlock.
  const bool granted = r == 0 || r == 1;
  RecordLocked = granted;
  if (!granted) {
    LockHolder = UpperCase(a.Holder);
    if (ShowMessage) {
      // The table line is added after the translation.
      std::string prefix = TableName.empty() ? std::string()
                                             : Format("%0:s (ID : %1:d)\r", {TableName, static_cast<int64_t>(id)});
      if (LockHolder.empty())
        ReportSessionError(prefix + Td("PROBLEME : modification en cours !"));
      else
        ReportSessionError(prefix + Format(Td("PROBLEME : modification en cours par %s !"), {LockHolder}));
    }
  }
  return granted;
}

bool TKwCustomQuery::QueryLock() {
  if (IsEmpty()) return false;
  TTraceBracket trace(Name() + ".QueryLock");
  CheckAllReceived();
  std::vector<uint64_t> ids;
  ids.reserve(static_cast<size_t>(RecCount));
  for (int r = 1; r <= RecCount; ++r) ids.push_back(RowId(r));
  TKwClientSocket* c = StartLockMessage(this, CS_LOCKRECORDS, std::move(ids));
  if (!c) return false;
  bool granted = false;
  if (c->SendMessage() == 0) {
    const int r = ReadLockRecordsAnswer(c->Answer()).Result;
    granted = r == 0 || r == 1;
    RecordLocked = granted;
  }
  return granted;
}

bool TKwCustomQuery::RecUnlock() {
  if (IsEmpty()) return false;
  if (!RecordLocked) return true;
  TTraceBracket trace(Name() + ".RecUnlock");
  RecordLocked = false;
  bool released = false;
  if (TKwClientSocket* c = StartLockMessage(this, CS_UNLOCKRECORDS, {GetID()})) {
    released = c->SendMessage() == 0 && c->ReadBoolean();
  }
  return released;
}

bool TKwCustomQuery::LockTable() {
  TTraceBracket trace(Name() + ".LockTable");
  bool granted = false;
  if (TKwClientSocket* c = StartLockMessage(this, CS_LOCKTABLE)) granted = c->SendMessage() == 0 && c->ReadBoolean();
  TableLocked = granted;
  return granted;
}

void TKwCustomQuery::UnlockTable() {
  if (!TableLocked) return;
  TTraceBracket trace(Name() + ".UnlockTable");
  if (TKwClientSocket* c = StartLockMessage(this, CS_UNLOCKTABLE)) c->SendMessage();
  TableLocked = false;
}

void TKwCustomQuery::UnlockAll() {
  TTraceBracket trace(Name() + ".UnlockAll");
  if (TKwClientSocket* c = StartLockMessage(this, CS_UNLOCKALL)) c->SendMessage();
  TableLocked = false;
}

bool TKwCustomQuery::LockString(const std::string& Name, std::string& Holder) {
  return Session && Session->LockString(Name, Holder);
}

bool TKwCustomQuery::UnlockString(const std::string& Name, std::string& Holder) {
  return Session && Session->UnlockString(Name, Holder);
}

void TKwCustomQuery::AccesWait() {
  if (!Throttled) return;
  const int wait = 50 - static_cast<int>(GetTickCount() - LastAccess);
  if (wait > 0) Sleep(wait);
  LastAccess = GetTickCount();
}
