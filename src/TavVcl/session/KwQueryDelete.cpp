// Removing and copying rows: the delete of the current row (logical or
// physical), the emptying of a whole table, the search for rows of other
// tables that still refer to a row before it goes, a new row started as a
// copy of the current one, and the copy of a row into another query.
#include <memory>
#include <vector>

#include "TavVcl/controls/KwTracer.h"
#include "TavVcl/foundation/HvLogger.h"
#include "TavVcl/foundation/KwList.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSqlDialect.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/foundation/KwSqlTools.h"
#include "TavVcl/foundation/KwTranslate.h"
#include "TavVcl/server/KwMsgCodes.h"
#include "TavVcl/server/KwQueryRecords.h"
#include "TavVcl/server/KwSckt.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwFieldInfo.h"
#include "TavVcl/session/KwIdleQuery.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwRtTables.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "TavVcl/session/KwTypedFields.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

namespace {

// The statements are the same for both engines; any other is refused.
void CheckEngine(TKwDbEngine Engine, const char* Where) {
  if (!KnownSqlEngine(Engine)) throw ETavrixException(Where);
}

TSqlText IdCondition(const std::string& Prefix, uint64_t Id) {
  return SqlIdent(Prefix + "ID") + "=" + SqlNumber(static_cast<int64_t>(Id));
}

}  // namespace

// ---- delete ---------------------------------------------------------------------------------

void TKwCustomQuery::Delete() {
  if (IsEmpty()) return;
  if (!TableLocked && !RecLock(true)) return;
  InternalDelete();
}

void TKwCustomQuery::InternalDelete() {
  if (ParentReadOnly() || IsEmpty()) return;
  TTraceBracket trace(Name() + ".Delete");
  ExitAndPost();
  if (!InternalRefresh()) return;
  const uint64_t id = GetID();
  for (int i = 0; i < Fields.Count(); ++i) {
    TKwField* f = Fields.GetIt(i);
    if (f->FieldType != ftBlob) f->SetOldValue(f->GetAsVariant());  // a blob's content is not fetched for this
  }
  LastPostID = id;
  if (!PendingQuestion.empty()) {
    std::string question = PendingQuestion;
    PendingQuestion.clear();
    if (MsgYesNo(question)) return;  // false is the answer Yes
  }
  std::unique_ptr<TKwTransaction> transaction;
  if (DeleteInTransaction && Session && Session->Client) transaction = std::make_unique<TKwTransaction>(*Session);
  DoBeforeDelete();  // raising: the transaction's destructor undoes the handler's writes

  std::vector<TKwField*> ranges, blobs;
  for (int i = 0; i < Fields.Count(); ++i) {
    TKwField* f = Fields.GetIt(i);
    if (f->FieldType == ftRange) {
      const std::string& n = f->FieldName;
      size_t us = n.find('_');
      if (us != std::string::npos && us > 0 && us + 1 < n.size() && n.find('_', us + 1) == std::string::npos)
        ranges.push_back(f);
    } else if (f->FieldType == ftBlob) {
      blobs.push_back(f);
    }
  }
  TKwClientSocket* c = Session ? Session->Client : nullptr;
  if (!c) return;
  CheckEngine(Engine, "TKwCustomQuery.Delete");
  const bool logical = DeletedRules && (!DeletedName.empty() || FieldByName(Prefix + "DELETED"));
  if (logical) {
    TSqlText sql = "UPDATE " + SqlIdent(TableName) + " SET " + SqlIdent(Prefix + "DELETED") + "=" +
                   SqlLiteral("X", Engine) + " WHERE " + IdCondition(Prefix, id);
    c->PrepareMessage(CS_QUERYEXEC);
    c->WriteString(sql.Str());
    int r = c->SendMessage();
    if (r != 0) {
      // The row was not marked: it stays, and the server's reason is shown.
      ShowSqlError(Owner(), r, RefusalText(c), sql.Str());
      return;
    }
  } else {
    TSqlText sql = "DELETE FROM " + SqlIdent(TableName) + " WHERE " + IdCondition(Prefix, id);
    TQueryDeleteRequest rq;
    rq.Handle = Handle;
    rq.Statement = sql.Str();
    if (!ranges.empty()) {
      rq.Table = TableName;
      rq.Row = id;
    }
    for (TKwField* f : ranges) rq.Ranges.emplace_back(f->FieldName, f->GetAsInteger());
    for (TKwField* f : blobs) rq.Blobs.emplace_back(f->FieldName, static_cast<TKwBlobField*>(f)->GetFieldData(id));
    c->PrepareMessage(CS_QUERYDELETE);
    WriteQueryDeleteRequest(c->Request(), rq);
    if (c->SendMessage() != 0) return;  // the server reports its own error; the row stays
  }
  if (transaction) transaction->Commit();

  // The rows after the deleted one move up.
  const int row = CurrentRow;
  if (row < static_cast<int>(FIds.size())) FIds.erase(FIds.begin() + row);
  if (ListMode)
    for (int i = 0; i < Fields.Count(); ++i) {
      TKwField* f = Fields.GetIt(i);
      for (int s = row; s < RecCount && s + 1 < f->SlotCount(); ++s) {
        Variant v;
        f->GetValue(v, s + 1);
        f->SetValue(s, v);
      }
    }
  RecCount = RecCount - 1;
  FirstRow = -1;
  int target = row;
  CheckPos(target);
  CurrentRow = target;
  // A deleted last row leaves the new last one current, not the end of the data.
  if (RecCount > 0) Eof = false;

  RefreshAutoCalc();
  DataEvent(deCountChange, nullptr);
  ScrollEvents();
  DoAfterDelete();
}

// ---- duplicate and copy ----------------------------------------------------------------------

namespace {

// The values of a query's current row; blob contents as copies.
struct TSavedRow {
  std::vector<Variant> Values;
  std::vector<std::unique_ptr<TMemoryStream>> Blobs;

  TSavedRow(TKwCustomQuery& Q, bool WithBlobs) {
    for (int i = 0; i < Q.Fields.Count(); ++i) {
      TKwField* f = Q.Fields.GetIt(i);
      Values.emplace_back();
      Blobs.emplace_back();
      if (f->FieldType != ftBlob) {
        Values.back() = f->GetAsVariant();
      } else if (WithBlobs) {
        auto* b = static_cast<TKwBlobField*>(f);
        b->InternalLoad();
        if (b->Stream) Blobs.back().reset(b->WriteToStream(nullptr));
      }
    }
  }
};

bool IsAutoMax(const TKwField* F) { return F->Info && F->Info->AutoMax; }

}  // namespace

bool TKwCustomQuery::Duplicate() {
  if (IsEmpty() || InEditModes(State)) return false;
  if (HasDataLink() && MasterInserting()) return false;
  return InternalDuplicate();
}

bool TKwCustomQuery::InternalDuplicate() {
  if (ReadOnly || IsEmpty() || InEditModes(State)) return false;
  if (!IsInEvent() && MasterSource && !MasterSource->InternalEdit(nullptr)) return false;
  TTraceBracket trace(Name() + ".Duplicate");
  CheckAllReceived();
  if (!InternalRefresh()) return false;
  TSavedRow saved(*this, !PAR_B["NO_DUPLIQUE_BLOB"]);
  CancelRow = -1;
  const TKwState previous = State;
  State = dsDuplic;
  try {
    DoBeforeInsert();
  } catch (const std::exception& e) {
    Logger()->LogException("TKwCustomQuery.InternalDuplicate", e);
    State = previous;
    return false;
  }
  AppendNewRow();
  const int slot = ArrayPos();
  for (int i = 0; i < Fields.Count(); ++i) {
    TKwField* f = Fields.GetIt(i);
    f->InternalWrite = true;
    if (IsAutoMax(f)) {
      f->SetOldValue(saved.Values[i]);
      f->SetAsInteger(0);  // the server numbers it
    } else if (f->FieldType == ftAutoInc || i == IdColumn) {  // the new row gets its own identifier
      f->SetOldValue(saved.Values[i]);
      f->ClearValue(slot);
    } else if (f->FieldType == ftRange) {
      f->SetOldValue(Variant(std::string("0")));
      f->ClearValue(slot);
    } else if (f->FieldType == ftBlob) {
      auto* b = static_cast<TKwBlobField*>(f);
      b->SetOldValue(Variant(std::string()));
      b->InternalClear(true);
      b->ClearValue(slot);
      if (saved.Blobs[i]) b->ReadFromStream(saved.Blobs[i].release(), true);
    } else {
      f->SetOldValue(saved.Values[i]);
      f->SetAsVariant(saved.Values[i]);
    }
    f->InternalWrite = false;
    f->Modified = false;
    f->Validated = true;
  }
  DoInitValue(true);
  if (MasterSource) SetMasterValues();
  for (int i = 0; i < Details.Count(); ++i) Details.Get(i)->MasterChanged(true, false);
  NewRowEvents(true);
  return true;
}

void TKwCustomQuery::CopyRecord(TKwCustomQuery* Target, bool AsInsert, bool DoPost, bool GoBack) {
  if (!Target || IsEmpty()) return;
  TTraceBracket trace(Name() + ".CopyRecord");
  TSavedRow saved(*this, true);
  const int noted = Target->CurrentRow;
  if (!(AsInsert ? Target->Insert() : Target->Edit())) return;
  // The target's identifier and system columns keep their own values. SYSUM
  // is copied into the buffer: posting never writes a system column's value,
  // so the copy shows in the target's row until it is posted or read again.
  static const char* const kNotCopied[] = {"ID",    "USERSTAMP", "SOC_ID", "SIT_ID", "SITMS",
                                           "SYSDC", "SYSDM",     "SYSUC",  "SYSUD"};
  for (int i = 0; i < Fields.Count(); ++i) {
    TKwField* f = Fields.GetIt(i);
    const std::string suffix = f->FieldName.size() > 4 ? f->FieldName.substr(4) : std::string();
    bool excluded = suffix.empty();
    for (const char* n : kNotCopied) excluded = excluded || suffix == n;
    if (excluded) continue;
    TKwField* t = Target->FieldByName(Target->Prefix + suffix);
    if (!t) continue;
    t->Modified = true;
    if (IsAutoMax(t) || t->FieldType == ftRange) continue;
    if (t->FieldType == ftBlob) {
      if (saved.Blobs[i]) static_cast<TKwBlobField*>(t)->ReadFromStream(saved.Blobs[i].release(), true);
    } else if (f->FieldType != ftBlob) {
      t->SetAsVariant(saved.Values[i]);
    }
  }
  if (DoPost || GoBack) Target->Post();
  if (GoBack) Target->Go(noted);
}

// ---- zap -------------------------------------------------------------------------------------

bool TKwCustomQuery::Zap() {
  if (InEditModes(State) || IsEmpty()) return false;
  // Closed after the table lock is released, also after an exception.
  TTraceBracket trace(Name() + ".Zap");
  struct AtEnd {
    TKwCustomQuery* Q;
    ~AtEnd() {
      try {
        Q->UnlockTable();
      } catch (const std::exception& e) {
        Logger()->LogException("TKwCustomQuery.Zap", e);
      }
    }
  } atEnd{this};
  CheckAllReceived();
  QueryReleaseRef(this);
  CheckEngine(Engine, "TKwCustomQuery.Zap");
  TSqlText sql = "DELETE FROM " + SqlIdent(TableName);
  auto log = Logger();
  if (log->VerboseEnabled()) log->VerboseFmt("Query", "TKwCustomQuery.Zap(\"%0:s\")", {sql.Str()});
  if (!Session || !Session->Client) return false;
  TKwClientSocket* c = Session->Client;
  c->PrepareMessage(CS_QUERYZAP);
  WriteQueryStatementRequest(c->Request(), {Handle, sql.Str()});
  if (c->SendMessage() != 0) return false;
  RecCount = 0;
  FIds.assign(1, 0);
  FirstRow = -1;
  int row = 1;
  CheckPos(row);
  CurrentRow = row;
  ScrollEvents();
  return true;
}

// ---- references -------------------------------------------------------------------------------

namespace {

// One reference search: the messages of the tables whose rows stay, the
// failures, the queries opened (freed at the end) and the tables being searched.
struct TRefSearch {
  std::string Message;
  int Failures = 0;
  std::vector<std::unique_ptr<TKwTable>> Opened;
  std::vector<std::string> Stack;

  bool Search(TKwRtTblItem* T, const std::string& Allowed, const std::string& Key, const TSqlText& Value);
};

bool TRefSearch::Search(TKwRtTblItem* T, const std::string& Allowed, const std::string& Key,
                        const TSqlText& Value) {
  if (!T || T->FIsUser) return true;
  for (const std::string& p : Stack)
    if (p == T->Prefix) AbortSessionError(Td("Récursivité dans GetRefFields"));
  Stack.push_back(T->Prefix);
  struct Pop {
    std::vector<std::string>& S;
    ~Pop() { S.pop_back(); }
  } pop{Stack};

  const auto pairs = T->ChildLinks();
  std::vector<std::string> own;
  TSqlText columns = SqlIdent(T->Prefix + "ID");
  own.push_back(T->Prefix + "ID");
  for (const auto& [referring, column] : pairs) {
    bool seen = false;
    for (const std::string& o : own) seen = seen || CompareText(o, column) == 0;
    if (seen) continue;
    own.push_back(column);
    columns += ", " + SqlIdent(column);
  }
  TSqlText sql = "SELECT " + columns + " FROM " + SqlIdent(T->TableName) + " WHERE " + SqlIdent(Key) + "=" + Value;
  // The query is kept (after those of the tables below it) unless its rows stay.
  struct Keep {
    std::vector<std::unique_ptr<TKwTable>>& Opened;
    std::unique_ptr<TKwTable> Q;
    ~Keep() {
      if (Q) Opened.push_back(std::move(Q));
    }
  } keep{Opened, std::unique_ptr<TKwTable>(::Query(sql, false))};
  TKwTable* rows = keep.Q.get();
  if (!rows) return true;
  if (rows->IsEmpty()) {
    keep.Q.reset();
    return true;
  }
  if (Pos(";" + T->Prefix + ";", Allowed) == 0) {
    Message += Format("\r%s(%s=%s): %d enregistrement(s) trouvé(s)",
                      {T->TableName, Key, Value.Str(), static_cast<int64_t>(rows->GetReccount())});
    keep.Q.reset();
    return false;
  }
  if (pairs.empty()) return true;
  bool result = true;
  for (const auto& [referring, column] : pairs) {
    TKwRtTblItem* other = KwTblManager ? KwTblManager->TableByPrefix(referring.substr(0, 4)) : nullptr;
    TKwField* f = rows->FieldByName(column);
    if (!f) continue;
    TKwRtFieldInfo info;
    KwRtGetFieldInfo(T, column, info);
    TKwFieldType type = info.FieldType == ftUnknown ? f->FieldType : info.FieldType;
    for (int r = 1; r <= rows->GetReccount(); ++r) {
      rows->GoNoEvent(r);
      if (!Search(other, ";" + T->FLink + ";", referring, SQLTextValue(f->GetAsString(), type))) {
        result = false;
        ++Failures;
      }
      if (Failures >= 1) return result;
    }
  }
  return result;
}

}  // namespace

bool TKwCustomQuery::HasChild() {
  TRefSearch s;
  TKwRtTblItem* item = TableItem;
  if (!item && KwTblManager) item = KwTblManager->TableByPrefix(Prefix);
  bool result = s.Search(item, ";" + Prefix + ";", Prefix + "ID", SqlNumber(static_cast<int64_t>(GetID())));
  if (s.Failures > 0 || !result) {
    if (!s.Message.empty()) ReportSessionError(s.Message.substr(1));
    return false;
  }
  if (s.Opened.size() > 1) {
    struct Release {
      std::vector<std::unique_ptr<TKwTable>>& Q;
      ~Release() {
        for (auto& q : Q) q->UnlockAll();
      }
    } release{s.Opened};
    for (int i = static_cast<int>(s.Opened.size()) - 2; i >= 0; --i)
      if (!s.Opened[i]->QueryLock())
        AbortSessionError(Format(Td("Impossible de vérouillé la table %s"), {s.Opened[i]->TableName}));
  }
  return result;
}

void TKwCustomQuery::DeleteChilds(const std::string& Prefixes) {
  size_t pos = 0;
  while (pos <= Prefixes.size()) {
    size_t end = Prefixes.find(';', pos);
    std::string p = Prefixes.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
    pos = end == std::string::npos ? Prefixes.size() + 1 : end + 1;
    if (!p.empty() && KwTblManager) KwTblManager->TableByPrefix(p);
  }
}
