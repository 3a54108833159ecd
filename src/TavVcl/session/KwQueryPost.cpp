// Editing a query's rows: edit, insert and cancel with their events, the
// default values of a new row, and the post: the client builds the INSERT
// or UPDATE text, the user stamp, company and site columns, key copies and
// blob references, and sends them in one request (212).
#include <algorithm>

#include "TavVcl/controls/KwTracer.h"
#include "TavVcl/foundation/HvLogger.h"
#include "TavVcl/foundation/KwDates.h"
#include "TavVcl/foundation/KwList.h"
#include "TavVcl/foundation/KwNumbers.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSqlDialect.h"
#include "TavVcl/foundation/KwSqlSplit.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/foundation/KwSqlTools.h"
#include "TavVcl/foundation/KwTranslate.h"
#include "TavVcl/server/KwMsgCodes.h"
#include "TavVcl/server/KwQueryRecords.h"
#include "TavVcl/server/KwSckt.h"
#include "TavVcl/session/KwDataLink.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwIdleQuery.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwRtTables.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTypedFields.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Graphics.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

namespace {

// SendPost's answer when a blob content could not be written first.
constexpr int kBlobNotStored = -1;

// A display copy that its table stores, a column of the table: its value
// comes from its link, and it is written as that value.
bool IsStoredCopy(const TKwField* F) { return F->Info->StoredCopy && !F->Virtual; }

// A session-context number (company, site) as an SQL number: anything but
// a whole number is refused rather than written into the statement.
TSqlText SessionNumber(const char* Name) {
  int64_t v = 0;
  const std::string text = Trim(PAR_S[Name]);
  if (!TryStrToInt64(text, v)) throw ETavrixException(Td("Paramètre %s incorrect : \"%s\""), {Name, text});
  return SqlNumber(v);
}

bool Mentions(const std::string& Text, const std::string& Name) {
  return !Text.empty() && Pos(UpperCase(Name), UpperCase(Text)) > 0;
}

// The current row's values and marks before a post's handlers ran.
struct TRowBefore {
  int Slot = 0;
  std::vector<Variant> Values;
  std::vector<bool> Modified;
};

TRowBefore KeepRow(const TKwCustomQuery& Q) {
  TRowBefore r;
  r.Slot = Q.ArrayPos();
  for (int i = 0; i < Q.Fields.Count(); ++i) {
    Variant v;
    Q.Fields.GetIt(i)->GetValue(v, r.Slot);
    r.Values.push_back(std::move(v));
    r.Modified.push_back(Q.Fields.GetIt(i)->Modified);
  }
  return r;
}

// A post in a transaction that failed: the transaction rolled back. When
// no row was written the row still being edited gets back what the
// handlers changed (what they took is gone with the transaction: a
// counter's number, a new owner row), the user's entries kept; when one
// was, the query's rows are read again (the row as it was, or gone for an
// insert), pending details cancelled.
void UndoPost(TKwCustomQuery& Q, std::unique_ptr<TKwTransaction>& Transaction, bool Sent,
              const TRowBefore& Before) {
  Transaction.reset();
  try {
    if (Sent) {
      Q.CancelDetails();
      Q.State = dsBrowse;
      Q.ResyncAfterPost();
    } else if (InEditModes(Q.State) && Q.ArrayPos() == Before.Slot &&
               Q.Fields.Count() == static_cast<int>(Before.Values.size())) {
      for (int i = 0; i < Q.Fields.Count(); ++i) {
        TKwField* f = Q.Fields.GetIt(i);
        if (f->FieldType == ftBlob) continue;  // its content is kept apart
        f->SetValue(Before.Slot, Before.Values[static_cast<size_t>(i)]);
        f->Modified = Before.Modified[static_cast<size_t>(i)];
      }
      Q.DataEvent(deRecordChange, nullptr);
    }
  } catch (const std::exception& e) {
    Logger()->LogException("TKwCustomQuery.InternalPost", e);
  }
}

}  // namespace

std::string DequoteInitValue(const std::string& Text) {
  if (Text.empty() || Text[0] != '\'') return Text;
  std::string r;
  for (size_t i = 1; i < Text.size(); ++i) {
    if (Text[i] == '\'') {
      if (i + 1 < Text.size() && Text[i + 1] == '\'') {
        r += '\'';
        ++i;
        continue;
      }
      break;
    }
    r += Text[i];
  }
  return r;
}

std::string ExpandInitValue(const std::string& Text) {
  if (!Text.empty() && Text[0] == '$') {
    if (SameText(Text, "$_DATE_$")) return DateTimeToText(LOC_DATE_FORMAT, Date());
    if (SameText(Text, "$_TIME_$")) return DateTimeToText(LOC_TIME_FORMAT, Now());
    return Text;
  }
  if (StartsText("PAR_", Text)) {
    size_t open = Text.find('['), close = Text.find(']');
    if (open == std::string::npos || close == std::string::npos || close < open + 4) return std::string();
    return PAR_S[Text.substr(open + 2, close - 1 - (open + 2))];
  }
  return Text;
}

// ---- small operations --------------------------------------------------------------------------

bool TKwCustomQuery::Edit() { return InternalEdit(nullptr); }

bool TKwCustomQuery::EditFrom(TKwDataLink* Link) {
  TKwFlagOn on(EditingFromLink);
  return InternalEdit(Link);
}

bool TKwCustomQuery::Insert() { return InEditModes(State) ? true : InternalInsert(); }

void TKwCustomQuery::Post() {
  if (InEditModes(State) && !BeforePostRunning) InternalPost();
}

void TKwCustomQuery::Cancel() {
  if (InEditModes(State)) InternalCancel();
}

void TKwCustomQuery::ExitAndPost() {
  if (!InEditModes(State)) return;
  // The active control commits its text into the field first.
  if (Screen && Screen->ActiveControl()) Screen->ActiveControl()->Perform(CM_EXIT, 12345678);
  Post();
}

bool TKwCustomQuery::IsInEvent() const {
  return !FRunningEvents.empty() || (MasterSource && !MasterSource->FRunningEvents.empty());
}

bool TKwCustomQuery::InBeforePost() const {
  for (const TKwCustomQuery* q = this; q; q = q->MasterSource)
    if (q->BeforePostRunning) return true;
  return false;
}

void TKwCustomQuery::DoAfterCancel() {
  TriggerOnEvent("AfterCancel", AfterCancel);
  DoOnStateChange();
}

void TKwCustomQuery::DoAfterEdit() {
  TriggerOnEvent("AfterEdit", AfterEdit);
  DoOnStateChange();
}

void TKwCustomQuery::DoAfterInsert() {
  TriggerOnEvent("AfterInsert", AfterInsert);
  DoOnStateChange();
}

void TKwCustomQuery::DoAfterPost() {
  TriggerOnEvent("AfterPost", AfterPost);
  DoOnStateChange();
}

void TKwCustomQuery::DoBeforePost() {
  TKwFlagOn on(BeforePostRunning);
  TriggerOnEvent("BeforePost", BeforePost);
}

void TKwCustomQuery::RestoreOldValues() {
  const int slot = ArrayPos();
  for (int i = 0; i < Fields.Count(); ++i) {
    TKwField* f = Fields.GetIt(i);
    if (!f->Modified) continue;
    if (f->FieldType == ftBlob)
      // The edited content is dropped; the stored one is read again.
      static_cast<TKwBlobField*>(f)->InternalClear(true);
    f->SetValue(slot, f->OldValue);
    f->Modified = false;
    f->Validated = true;
  }
}

std::string TKwCustomQuery::RangeScope() const {
  if (!MasterSource || MasterSql.empty() || MasterFormat.empty() || MasterFields.Count() == 0) return std::string();
  return FillMasterFormat(MasterFormat);
}

bool TKwCustomQuery::DependsOnMasterKey() const {
  if (!MasterSource) return false;
  for (int i = 0; i < MasterFields.Count(); ++i) {
    const std::string& n = MasterFields.GetIt(i)->FieldName;
    if (n.size() < 8 || n[7] != '_') return true;
  }
  return false;
}

// ---- edit ----------------------------------------------------------------------------------------------

bool TKwCustomQuery::InternalEdit(TKwDataLink* Link) {
  if (ReadOnly || State == dsInactive) return false;
  if (InEditModes(State)) return true;
  if (!IsInEvent() && MasterSource && !MasterSource->InternalEdit(nullptr)) return false;
  if (MasterSource && DependsOnMasterKey() && MasterSource->Inserting()) return false;
  if (IsEmpty()) {
    if (!Insert()) Abort();
    return InEditModes(State);
  }
  TTraceBracket trace(Name() + ".Edit");
  CheckAllReceived();
  TKwField* linked = Link ? Link->GetField() : nullptr;
  if (!(linked && linked->KeyPart) && !RecLock(true)) return false;
  if (!MasterSource && !InternalRefresh()) {
    RecUnlock();
    return false;
  }
  auto guarded = [this](void (TKwCustomQuery::*Event)()) {
    try {
      (this->*Event)();
    } catch (const std::exception& e) {
      Logger()->LogException("TKwCustomQuery.InternalEdit", e);
      RecUnlock();
      throw;
    }
  };
  guarded(&TKwCustomQuery::DoBeforeEdit);
  State = dsEdit;
  const int slot = ArrayPos();
  for (int i = 0; i < Fields.Count(); ++i) {
    TKwField* f = Fields.GetIt(i);
    Variant v;
    f->GetValue(v, slot);
    f->SetOldValue(v);
    f->Modified = false;
    f->Validated = true;
  }
  DataEvent(deEditingChange, nullptr);
  guarded(&TKwCustomQuery::DoAfterEdit);
  return true;
}

// ---- insert --------------------------------------------------------------------------------------------

void TKwCustomQuery::GrowForInsert() {
  if (static_cast<int>(FIds.size()) < RecCount + 2) FIds.resize(RecCount + 2, 0);
}

void TKwCustomQuery::AppendNewRow() {
  CancelRow = CurrentRow;
  if (ListMode) {
    PageSize = (RecCount + 1) / 3 + 1;
    Capacity = 3 * PageSize + 1;
    for (int i = 0; i < Fields.Count(); ++i) Fields.GetIt(i)->ResizeData(Capacity + 1);
  }
  GrowForInsert();
  FIds[RecCount + 1] = 0;
  ++RecCount;
  int row = RecCount;
  CheckPos(row);
  CurrentRow = row;
}

void TKwCustomQuery::NewRowEvents(bool UpdateDetails) {
  TKwFlagOn on(InsertMark);
  if (UpdateDetails) UpdateDetail(nullptr);
  DataEvent(deCountChange, nullptr);
  DataEvent(deEditingChange, nullptr);
  DoBeforeScroll();
  DataEvent(deRecordChange, nullptr);
  DoOnCalcFields();
  DoAfterScroll();
  DoAfterInsert();
}

bool TKwCustomQuery::InternalInsert() {
  // A closed query has no row buffer to append to.
  if (ReadOnly || State == dsInactive) return false;
  if (InEditModes(State)) return true;
  if (!IsInEvent() && MasterSource && !MasterSource->InternalEdit(nullptr)) return false;
  TTraceBracket trace(Name() + ".Insert");
  CheckAllReceived();
  CancelRow = -1;
  const TKwState previous = State;
  State = dsInsert;
  try {
    DoBeforeInsert();
  } catch (const std::exception& e) {
    Logger()->LogException("TKwCustomQuery.InternalInsert", e);
    State = previous;
    return false;
  }
  State = dsInsert;
  AppendNewRow();
  const int slot = ArrayPos();
  for (int i = 0; i < Fields.Count(); ++i) {
    TKwField* f = Fields.GetIt(i);
    if (f->FieldType == ftBlob) static_cast<TKwBlobField*>(f)->InternalClear(true);
    f->ClearValue(slot);
    f->Modified = false;
    if (f->FieldType == ftRange) f->SetOldValue(Variant(std::string("0")));
    else if (f->FieldType != ftBlob && f->Info->FieldType != ftUnknown) f->SetOldValue(Variant(std::string()));
    f->Validated = f->FieldType == ftBlob || f->FieldType == ftRange || f->Info->FieldType == ftUnknown;
  }
  DoInitValue(false);
  if (MasterSource) SetMasterValues();
  for (int i = 0; i < Details.Count(); ++i) Details.Get(i)->MasterChanged(true, false);
  NewRowEvents(false);
  return true;
}

void TKwCustomQuery::DoInitValue(bool DuplicMode) {
  const int slot = ArrayPos();
  for (int i = 0; i < Fields.Count(); ++i) {
    TKwField* f = Fields.GetIt(i);
    if (SocSitRules && (f == SocIdField || f == SitIdField || f == SitMsField)) {
      TKwFlagOn write(f->InternalWrite);
      if (f == SitMsField) f->SetAsInt64(GetSitMS());
      else f->SetAsID(static_cast<uint64_t>(PAR_I[f == SocIdField ? "GP_SOCID" : "GP_SITID"]));
      continue;
    }
    if (f->Virtual || IsStoredCopy(f)) continue;
    if (DuplicMode && !f->Info->InitOnDuplicMode) continue;
    TKwFlagOn write(f->InternalWrite);
    switch (f->FieldType) {
      case ftRange:
        f->Modified = true;
        f->Validated = false;
        break;
      case ftEnum:
        if (static_cast<TKwEnumField*>(f)->DefaultBit > 0) {
          f->SetValue(slot, Variant(Power2(static_cast<TKwEnumField*>(f)->DefaultBit - 1)));
          f->Modified = true;
          f->Validated = false;
          break;
        }
        [[fallthrough]];
      case ftInteger:
      case ftDouble:
      case ftChar:
      case ftBoolean:
      case ftDateTime:
      case ftBlob:
      case ftDate:
      case ftTime:
        if (!f->Info->InitValue.empty()) {
          f->SetAsString(ExpandInitValue(DequoteInitValue(f->Info->InitValue)));
          f->Modified = true;
          f->Validated = false;
        }
        if (f->Info->HasRelation) f->RecalcJoinFields();
        break;
      default:
        break;
    }
    Variant v;
    f->GetValue(v, slot);
    f->SetOldValue(v);
  }
}

// ---- cancel ---------------------------------------------------------------------------------------------

void TKwCustomQuery::CancelDetails() {
  for (int i = 0; i < Details.Count(); ++i) {
    TKwCustomQuery* d = Details.Get(i);
    if (!InEditModes(d->State)) continue;
    try {
      d->InternalCancel();
    } catch (const std::exception& e) {
      Logger()->LogException("TKwCustomQuery.InternalCancel.CancelDetails", e);
    }
  }
}

void TKwCustomQuery::InternalCancel() {
  if (!InEditModes(State)) return;
  // Closed after the clean-up below, also after an exception.
  TTraceBracket trace(Name() + ".Cancel");
  struct End {
    TKwCustomQuery* Q;
    ~End() {
      Q->PostState = dsBrowse;
      Q->CancelRow = -1;
      try {
        Q->KeyProcessorUnlockKey();
      } catch (const std::exception& e) {
        Logger()->LogException("TKwCustomQuery.InternalCancel", e);
      }
    }
  } end{this};
  PostState = State;
  DoBeforeCancel();
  if (Inserting()) {
    State = dsBrowse;
    if (CancelRow == -1) return;
    --RecCount;
    for (int i = 0; i < Fields.Count(); ++i) {
      TKwField* f = Fields.GetIt(i);
      if (f->FieldType == ftBlob && f->Modified) static_cast<TKwBlobField*>(f)->InternalClear(true);
      f->Modified = false;
      f->Validated = true;
    }
    int row = CancelRow;
    CheckPos(row);
    CurrentRow = row;
    if (!IsInEvent()) CancelDetails();
    DataEvent(deCountChange, nullptr);
    ScrollEvents();
    DoOnCalcFields();
    DataEvent(deEditingChange, nullptr);
  } else {
    RestoreOldValues();
    State = dsBrowse;
    int row = CurrentRow;
    CheckPos(row);
    CurrentRow = row;
    if (!IsInEvent()) CancelDetails();
    ScrollEvents();
    DoOnCalcFields();
    DataEvent(deEditingChange, nullptr);
    RecUnlock();
  }
  DoAfterCancel();
}

// ---- insert panel ----------------------------------------------------------------------------------------

void TKwCustomQuery::BtnAssistClick(TObject* Sender) {
  if (Sender && Sender == InsertPanel.BtnPost) {
    TKwFlagOn on(AssistPosting);
    Post();
  } else {
    Cancel();
  }
  // Sender is one of them: they go once its click is over.
  ReleaseComponent(InsertPanel.BtnPost);
  ReleaseComponent(InsertPanel.BtnCancel);
  InsertPanel.BtnPost = InsertPanel.BtnCancel = nullptr;
  if (InsertPanel.Panel) {
    InsertPanel.Panel->Hide();
    if (InsertPanel.SheetHolder) InsertPanel.Panel->SetParent(InsertPanel.SheetHolder);
  }
  if (InsertPanel.Navigator) InsertPanel.Navigator->Show();
  if (InsertPanel.PageControl) InsertPanel.PageControl->Show();
}

// ---- resync ------------------------------------------------------------------------------------------------

void TKwCustomQuery::ResyncAfterPost() {
  TTraceBracket trace;
  Post();
  const uint64_t noted = GetID();
  std::string sql = AddWhereOrderClause(MasterSource ? LastMasterSql : SqlText, true);
  // The identifiers only: the column list gives way to the key.
  const TSqlClauseSpan from = SqlSplitSelect(sql, Engine)[scFrom];
  sql = "SELECT " + TableName + "." + Prefix + "ID" + (from.Present() ? " " + sql.substr(from.Keyword) : std::string());
  QueryReleaseRef(this);
  const int before = RecCount;
  RecCount = 0;
  FirstRow = -1;
  if (!Session || !Session->Client) return;
  TKwClientSocket* c = Session->Client;
  c->PrepareMessage(CS_QUERYRESYNC);
  WriteQueryStatementRequest(c->Request(), {Handle, sql});
  if (c->SendMessage() != 0) return;
  std::vector<uint64_t> ids = ReadQueryIds(c->Answer());
  int n = static_cast<int>(ids.size());
  FIds.assign(static_cast<size_t>(n) + 1, 0);
  int found = 0;
  for (int i = 1; i <= n; ++i) {
    FIds[i] = ids[i - 1];
    if (found == 0 && FIds[i] == noted) found = i;
  }
  RecCount = n;
  AllReceived = true;
  if (RecCount != before) DataEvent(deCountChange, nullptr);
  CurrentRow = 0;
  if (RecCount == 0) DataEvent(deRecordChange, nullptr);
  else Go(found > 0 ? found : 1);
  RefreshAutoCalc();
  trace.End(Name() + ".Resync " + sql);
}

// ---- posting ------------------------------------------------------------------------------------------------

struct TKwCustomQuery::TPostPass {
  bool Inserting = false;
  bool Resync = false;
  std::vector<TKwField*> Posted;  // fields taken for the statement
  TKwField* AutoMax = nullptr;
  TKwField* Range = nullptr;
  std::vector<TKwField*> Blobs;
  std::vector<TSqlText> Extra;  // key-copy statements
  std::vector<TSqlText> Names, Values;
  std::string CalcText;         // upper-cased expressions of the virtual columns
  TSqlText Statement, BlobStatement;
  bool Sent = false;  // a pass of this post wrote its row (kept from pass to pass)
};

namespace {

// The post fills the company, site and site-mask columns of a table with
// this prefix; those of the companies, sites and user criteria keep what
// was typed (the company of a site).
bool SocSitByPost(const std::string& Prefix) { return Prefix != "SOC_" && Prefix != "SIT_" && Prefix != "PAR_"; }

// A system, company/site or join-display column: neither validated nor
// listed; a display copy its table stores is listed, not validated.
bool SkippedByPost(const TKwCustomQuery& Q, const TKwField* F, bool Listing) {
  if (F == Q.UserStampField || F == Q.SysDcField || F == Q.SysDmField || F == Q.SysUcField || F == Q.SysUmField)
    return true;
  if (Q.SocSitRules && SocSitByPost(Q.Prefix) && (F == Q.SocIdField || F == Q.SitIdField || F == Q.SitMsField))
    return true;
  if (Listing && IsStoredCopy(F)) return false;
  return !F->Info->LeftJoinStr.empty();
}

// The user code of the stamp: five characters or "?????".
std::string StampUser() {
  std::string s = PAR_S["USER_STAMP"];
  std::string code = !s.empty() ? s.substr(0, 5) : (PAR_S["USER_ID"].size() > 3 ? PAR_S["USER_ID"].substr(3) : "");
  return code.size() == 5 ? code : std::string("?????");
}

// The user code and the local time "YYMMDDHHNNSS": one half of the stamp.
std::string UserStampHalf() { return StampUser() + DateTimeToText("YYMMDDHHNNSS", Now()); }

}  // namespace

void TKwCustomQuery::AddKeyCopies(TPostPass& P, TKwField* F) {
  if (!TableItem || TableItem->FChildPrefix.empty()) return;
  const TSqlText oldText = SQLTextValue(VarToStr(F->OldValue), F->FieldType, Engine);
  const TSqlText newText = SQLTextValue(VarToStr(F->GetAsVariant()), F->FieldType, Engine);
  if (oldText == newText) return;
  const auto links = TableItem->ChildLinks();
  // Whether the child's column Link refers to this table's rows by id.
  auto linksHere = [&](const std::string& Link) {
    for (const auto& [column, own] : links)
      if (SameText(column, Link) && SameText(own, Prefix + "ID")) return true;
    return false;
  };
  for (const auto& [column, own] : links) {
    if (!SameText(own, F->FieldName)) continue;
    TKwRtTblItem* other = KwTblManager ? KwTblManager->TableByPrefix(column.substr(0, 4)) : nullptr;
    if (!other) continue;
    TKwRtFieldInfo info;
    KwRtGetFieldInfo(other, column, info);
    const TSqlText c = SqlIdent(column);
    // A display copy the child also stores follows this row through its link.
    if (info.StoredCopy && !info.Calculated && linksHere(info.LeftJoinStr)) {
      P.Extra.push_back("UPDATE " + SqlIdent(other->TableName) + " SET " + c + "=" + newText + " WHERE " +
                        SqlIdent(info.LeftJoinStr) + "=" + SqlNumber(static_cast<int64_t>(GetID())));
      continue;
    }
    if (info.Calculated || info.LeftJoinChk) continue;
    P.Extra.push_back("UPDATE " + SqlIdent(other->TableName) + " SET " + c + "=" + newText + " WHERE " + c + "=" +
                      oldText);
  }
}

void TKwCustomQuery::RefreshStoredCopies(const TPostPass& P) {
  // A display copy its table stores takes the linked row's value before it
  // is written, also when its link was set by code (which does not look
  // the row up): once per link that is new or changed.
  std::vector<TKwField*> links;
  for (int i = 0; i < Fields.Count(); ++i) {
    TKwField* f = Fields.GetIt(i);
    if (!IsStoredCopy(f)) continue;
    const std::string& path = f->Info->LeftJoinStr;
    TKwField* link = FieldByName(path.substr(0, path.find(';')));
    if (link && (link->Modified || P.Inserting) && std::find(links.begin(), links.end(), link) == links.end())
      links.push_back(link);
  }
  for (TKwField* link : links) link->RecalcJoinFields();
}

void TKwCustomQuery::CollectColumns(TPostPass& P) {
  auto noteKey = [&](TKwField* F) {
    if (!KeyChanged && (Mentions(FWhereClause, F->FieldName) || Mentions(FOrderClause, F->FieldName)))
      KeyChanged = true;
  };
  auto updateChecks = [&](TKwField* F) {
    if (P.Inserting || !TableItem) return;
    AddKeyCopies(P, F);
    if (F->Info->HasRelation && F->Info->LeftJoinRef) P.Resync = true;
  };
  auto list = [&](TKwField* F, TSqlText Value) {
    P.Names.push_back(SqlIdent(F->FieldName));
    P.Values.push_back(std::move(Value));
  };
  for (int i = 0; i < Fields.Count(); ++i) {
    TKwField* f = Fields.GetIt(i);
    if (SkippedByPost(*this, f, true)) continue;
    if (f->Info->AutoMax) {
      P.AutoMax = f;
      if (P.Inserting) {
        noteKey(f);
      } else if (TableItem) {
        list(f, SQLTextValue(f->GetAsString(), f->FieldType, Engine));
        updateChecks(f);
      }
      continue;
    }
    if (f->Virtual) {
      if (!P.Inserting) P.CalcText += UpperCase(f->Info->CalcExpr);
      continue;
    }
    if (!f->Modified && State != dsDuplic) continue;
    // Whatever its type: a copied rank numbers no row of this table.
    if (IsStoredCopy(f)) {
      list(f, f->FieldType == ftRange ? SqlNumberText(TrimRight(f->GetAsString())) : SQLFieldValue(f, false, Engine));
      continue;
    }
    switch (f->FieldType) {
      case ftInteger:
      case ftDouble:
      case ftEnum:
      case ftChar:
      case ftBoolean:
      case ftDate:
      case ftTime:
      case ftDateTime:
        list(f, SQLFieldValue(f, false, Engine));
        break;
      case ftBlob:
        P.Blobs.push_back(f);
        break;
      case ftRange:
        if (RangeAsValue) list(f, SqlNumberText(TrimRight(f->GetAsString())));
        else P.Range = f;
        break;
      default:
        continue;
    }
    P.Posted.push_back(f);
    noteKey(f);
    updateChecks(f);
  }
}

void AddSystemColumnValues(const TKwSystemColumns& C, bool Inserting, TKwDbEngine Engine,
                           std::vector<TSqlText>& Names, std::vector<TSqlText>& Values) {
  auto add = [&](const std::string& Column, TSqlText Value) {
    if (Column.empty()) return;
    Names.push_back(SqlIdent(Column));
    Values.push_back(std::move(Value));
  };
  if (!C.UserStamp.empty()) {
    const std::string half = UserStampHalf();
    const TSqlText today = SqlLiteral(DateTimeToText("YYYYMMDD", Date()), Engine);
    const TSqlText user = SqlLiteral(PAR_S["USER_CODE"], Engine);
    const TSqlText stamp = SqlIdent(C.UserStamp);
    if (Inserting) {
      add(C.UserStamp, SqlLiteral(half + half, Engine));
      add(C.SysDc, today);
      add(C.SysUc, user);
    } else {
      add(C.UserStamp, SqlDialect(Engine).Concat({"LEFT(" + stamp + ",17)", SqlLiteral(half, Engine)}));
      add(C.SysDm, today);
      add(C.SysUm, user);
    }
  }
  if (Inserting && SocSitByPost(C.Prefix)) {
    if (!C.SocId.empty()) add(C.SocId, SessionNumber("GP_SOCID"));
    if (!C.SitId.empty()) add(C.SitId, SessionNumber("GP_SITID"));
    if (!C.SitMs.empty()) add(C.SitMs, SqlNumber(SiteMaskOf(C.Prefix)));
  }
}

void TKwCustomQuery::AddSystemColumns(TPostPass& P) {
  auto name = [](const TKwField* F) { return F ? F->FieldName : std::string(); };
  TKwSystemColumns c;
  c.Prefix = Prefix;
  c.UserStamp = name(UserStampField);
  c.SysDc = name(SysDcField);
  c.SysDm = name(SysDmField);
  c.SysUc = name(SysUcField);
  c.SysUm = name(SysUmField);
  if (SocSitRules) {
    c.SocId = name(SocIdField);
    c.SitId = name(SitIdField);
    c.SitMs = name(SitMsField);
  }
  AddSystemColumnValues(c, P.Inserting, Engine, P.Names, P.Values);
}

int TKwCustomQuery::SendPost(TPostPass& P) {
  const TSqlText table = SqlIdent(TableName), id = SqlIdent(Prefix + "ID");
  if (!KnownSqlEngine(Engine)) throw ETavrixException("TKwCustomQuery.Post");
  if (P.Inserting) {
    // A row of nothing but defaults: the identifier given as 0.
    P.Statement = P.Names.empty() ? SqlDialect(Engine).Insert(table, {id}, {SqlNumber(0)})
                                  : SqlDialect(Engine).Insert(table, P.Names, P.Values);
    GrowForInsert();
  } else if (!P.Names.empty()) {
    std::vector<TSqlText> pairs;
    for (size_t i = 0; i < P.Names.size(); ++i) pairs.push_back(P.Names[i] + "=" + P.Values[i]);
    P.Statement = "UPDATE " + table + " SET " + SqlJoin(pairs, ", ") + " WHERE " + id + "=" +
                  SqlNumber(static_cast<int64_t>(GetID()));
  }
  if (!P.Blobs.empty()) {
    std::vector<TSqlText> blobs;
    for (TKwField* f : P.Blobs) {
      auto* b = static_cast<TKwBlobField*>(f);
      const int32_t id = b->InternalSave();
      // A content the server did not store must not empty the column.
      if (id == 0) {
        ReportSessionError(Format(Td("Enregistrement impossible du contenu du champ %s"), {f->Caption()}));
        return kBlobNotStored;
      }
      blobs.push_back(SqlIdent(f->FieldName) + "=" + SqlLiteral(b->SetFieldData(static_cast<uint64_t>(id)), Engine));
    }
    // The server puts the row's identifier in place of the final "%d".
    P.BlobStatement = "UPDATE " + table + " SET " + SqlJoin(blobs, ", ") + " WHERE " + id + "=%d";
  }
  QueryVerbose("TKwCustomQuery.InternalPost(): SQL=\"%0:s\", with BLOB=\"%1:s\"", {P.Statement.Str(), P.BlobStatement.Str()});
  if (!Session || !Session->Client) return KW_ERR_NOTCONNECTED;
  TKwClientSocket* c = Session->Client;
  TQueryPostRequest rq;
  rq.Handle = Handle;
  rq.Statement = P.Statement.Str();
  rq.Inserting = P.Inserting;
  rq.Row = P.Inserting ? 0 : GetID();
  rq.BlobStatement = P.BlobStatement.Str();
  rq.AutoMax = P.Inserting && P.AutoMax;
  if (rq.AutoMax) rq.AutoMaxColumn = P.AutoMax->FieldName;
  rq.Range = P.Range != nullptr;
  if (P.Range) {
    rq.RangeColumn = P.Range->FieldName;
    rq.RangeTable = TableName;
    rq.OldNumber = StrToIntDef(Trim(VarToStr(P.Range->OldValue)), 0);
    rq.NewNumber = P.Range->GetAsInteger();
    rq.RangeScope = RangeScope();
  }
  for (const TSqlText& s : P.Extra) rq.Extra.push_back(s.Str());
  c->PrepareMessage(CS_QUERYPOST);
  WriteQueryPostRequest(c->Request(), rq);
  return c->SendMessage();
}

void TKwCustomQuery::UpdateBackLink() {
  TKwCustomQuery* m = MasterSource;
  if (!m || NoBackLink) return;
  TKwField* link = m->FieldByName(m->Prefix + Prefix + "ID");
  if (!link || link->GetAsID() == LastPostID) return;
  m->QuietSet = true;
  try {
    link->SetAsID(LastPostID);
  } catch (...) {
    m->QuietSet = false;
    throw;
  }
  m->QuietSet = false;
  const TSqlText sql = "UPDATE " + SqlIdent(m->TableName) + " SET " + SqlIdent(link->FieldName) + "=" +
                       SqlNumber(static_cast<int64_t>(LastPostID)) + " WHERE " + SqlIdent(m->Prefix + "ID") + "=" +
                       SqlNumber(static_cast<int64_t>(m->GetID()));
  TKwClientSocket* c = Session->Client;
  c->PrepareMessage(CS_QUERYEXEC);
  c->WriteString(sql.Str());
  if (c->SendMessage() != 0) ReportSessionError(c->ReadString());
}

bool TKwCustomQuery::RestartDetailInsert() {
  for (int i = 0; i < Details.Count(); ++i) {
    TKwCustomQuery* d = Details.Get(i);
    if (d->ReinsertDetail && d->PostState == dsInsert) {
      d->ReinsertDetail = false;
      d->Insert();
      FocusTableControl(nullptr, d);
      return true;
    }
    if (d->RestartDetailInsert()) return true;
  }
  return false;
}

void TKwCustomQuery::AllPostsDoneCheck() {
  for (TKwCustomQuery* q = this; q; q = q->MasterSource)
    if (InEditModes(q->State)) return;
  DoAllPostDone();
}

// One pass of steps "validate, list, send, back to browse"; false when the
// post ends there (refused send).
bool TKwCustomQuery::PostPass(TPostPass& P, int Pass) {
  const bool wrote = P.Sent;
  P = TPostPass();
  P.Sent = wrote;
  KeyChanged = false;
  P.Inserting = Inserting();
  if (MasterSource) SetMasterValues();
  for (int i = 0; i < Fields.Count(); ++i) {
    TKwField* f = Fields.GetIt(i);
    if (SkippedByPost(*this, f, false) || f->Info->AutoMax) continue;
    if (f->Virtual || !(f->Modified || P.Inserting) || f->Validated || !f->DataLink) continue;
    std::string message;
    if (!f->DoValidate(true, message)) {
      ReportSessionError(message.empty() ? Format(Td("Impossible de valider le champ %s"), {f->Caption()}) : message);
      Abort();
    }
  }
  if (Pass == 1) DoDuringPost();
  RefreshStoredCopies(P);
  CollectColumns(P);
  P.Extra.insert(P.Extra.end(), PostStatements.begin(), PostStatements.end());
  PostStatements.clear();
  const bool nothing = P.Names.empty() && P.Extra.empty() && P.Blobs.empty() && !P.Range && !P.Inserting;
  if (!nothing) {
    AddSystemColumns(P);
    int r = SendPost(P);
    if (r == kBlobNotStored) return false;
    if (r != 0) {
      if (IsConnectionLost(r)) {
        ReportConnectionLost(r, P.Statement.Str());
        return false;
      }
      const std::string error = Session && Session->Client ? RefusalText(Session->Client) : std::string();
      if (!error.empty()) LogSqlError(error);
      ReportSessionError(Format(Td("Enregistrement impossible (SendMessage = #%d)"), {r}));
      ReportSessionError(P.Statement.Str());
      return false;
    }
    P.Sent = true;
    if (P.Inserting) {
      // The answer of an insert: its ID, and its number when AutoMax went.
      TQueryPostRequest sent;
      sent.Inserting = true;
      sent.AutoMax = P.AutoMax != nullptr;
      const TQueryPostAnswer a = ReadQueryPostAnswer(Session->Client->Answer(), sent);
      LastPostID = a.NewId;
      LastInsertID = LastPostID;
      FIds[RecCount] = LastPostID;
      if (IdColumn != -1) Fields.GetIt(IdColumn)->SetValue(ArrayPos(), Variant(static_cast<int64_t>(LastPostID)));
      if (P.AutoMax) P.AutoMax->SetValue(ArrayPos(), Variant(a.Number));
    }
    UpdateBackLink();
    int row = CurrentRow;
    CheckPos(row);
    CurrentRow = row;
  }
  State = dsBrowse;
  RecUnlock();
  if (!P.Posted.empty() && !P.Resync && !P.CalcText.empty()) {
    if (P.Inserting)
      P.Resync = true;
    else
      for (TKwField* f : P.Posted)
        if (Pos(UpperCase(f->FieldName), P.CalcText) > 0) P.Resync = true;
  }
  // A screen's new row numbered by the server (range 0: after the last) is
  // read again, so that it shows its number.
  if (VisualMode && P.Inserting && P.Range && P.Range->GetAsInteger() <= 0) P.Resync = true;
  if ((P.Inserting || KeyChangeMode) && P.AutoMax) DataEvent(deDataChange, P.AutoMax);
  DoAfterPost();
  // A handler that edited the row again keeps its changes for the next pass.
  if (!InEditModes(State))
    for (int i = 0; i < Fields.Count(); ++i) Fields.GetIt(i)->Modified = false;
  if (P.Resync) InternalReread();
  try {
    auto postDetails = [this] {
      for (int i = Details.Count() - 1; i >= 0; --i)
        if (InEditModes(Details.Get(i)->State)) Details.Get(i)->Post();
    };
    if (VisualMode && KeyChanged) {
      postDetails();
      ResyncAfterPost();
    } else {
      RefreshAutoCalc();
      postDetails();
      DataEvent(deRecordChange, nullptr);
      DoOnCalcFields();
      DoAfterScroll();
    }
  } catch (...) {
    State = dsEdit;
    throw;
  }
  return true;
}

void TKwCustomQuery::InternalPost() {
  if (KeyProcessorEnabled()) {
    if (ComponentState().Contains(csDestroying)) return;
    if (!KeyChangeMode) {
      KeyProcessorPostKeys();
      Abort();
    }
  }
  TKwSession* session = FDesignSession;
  if (session && !session->PostingQuery) session->PostingQuery = this;
  TPostPass p;
  bool cursor = false;
  std::unique_ptr<TTraceBracket> trace;
  struct End {
    TKwCustomQuery* Q;
    TKwSession* S;
    TPostPass& P;
    bool& Cursor;
    std::unique_ptr<TTraceBracket>& Trace;
    bool Started = false;
    ~End() {
      if (Started) {
        Q->PostState = dsBrowse;
        try {
          if (Q->State == dsBrowse) Q->RecUnlock();
          if (!Q->MasterSource) Q->RestartDetailInsert();
        } catch (const std::exception& e) {
          Logger()->LogException("TKwCustomQuery.InternalPost", e);
        }
        if (Cursor) PopCursor();
        Q->InPost = false;
        if (Trace) Trace->End(Q->Name() + ".Post DATA " + P.Statement.Str() + " " + P.BlobStatement.Str());
      }
      if (S && S->PostingQuery == Q) S->PostingQuery = nullptr;
    }
  } end{this, session, p, cursor, trace};
  if (MasterSource && InEditModes(MasterSource->State)) {
    if (!MasterSource->BeforePostRunning) MasterSource->Post();
    if (InEditModes(MasterSource->State)) return;
    if (!InEditModes(State)) return;
  }
  end.Started = true;
  trace = std::make_unique<TTraceBracket>();
  PostState = State;
  DataEvent(deUpdateData, nullptr);
  std::unique_ptr<TKwTransaction> transaction;
  TRowBefore before;
  if (PostInTransaction && Session && Session->Client) {
    transaction = std::make_unique<TKwTransaction>(*Session);
    before = KeepRow(*this);
  }
  bool refused = false;
  try {
    DoBeforePost();
    PushCursor(crHourGlass);
    cursor = true;
    InPost = true;
    for (int pass = 1; pass <= 2 && !refused; ++pass) {
      if (!PostPass(p, pass))
        refused = true;
      else if (!InEditModes(State))
        break;
    }
    if (!refused) {
      State = dsBrowse;
      DataEvent(deEditingChange, nullptr);
      KeyProcessorUnlockKey();
      if (session && session->PostingQuery == this) AllPostsDoneCheck();
      if (transaction) transaction->Commit();
    }
  } catch (...) {
    if (transaction) UndoPost(*this, transaction, p.Sent, before);
    throw;
  }
  if (transaction && refused) UndoPost(*this, transaction, p.Sent, before);
}
