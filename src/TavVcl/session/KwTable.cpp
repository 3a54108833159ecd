#include "TavVcl/session/KwTable.h"

#include "TavVcl/controls/KwTracer.h"
#include "TavVcl/foundation/KwSqlSplit.h"
#include "TavVcl/server/KwMsgCodes.h"
#include "TavVcl/server/KwQueryRecords.h"
#include "TavVcl/server/KwSckt.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwKeyProcessor.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTypedFields.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Streaming.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Threads.h"

namespace {

IKwAutoCalcControl* AutoCalcControl(const TKwDataLink* Link) {
  return Link ? dynamic_cast<IKwAutoCalcControl*>(Link->Control) : nullptr;
}

}  // namespace

TKwTable::TKwTable(TComponent* AOwner) : TKwCustomQuery(AOwner) {
  Throttled = true;
  LastAccess = GetTickCount() - 100;
  KeyProcessor = new TKwKeyProcessor(this);
  IdColumn = -1;
}

TKwFormQueries::~TKwFormQueries() {
  for (int i = Tables.Count() - 1; i >= 0; --i) {
    auto* t = static_cast<TKwTable*>(Tables.Get(i));
    t->AttachedForm = nullptr;
    delete t;
  }
  Tables.Clear();
}

TKwFormQueries* TKwFormQueries::Of(TComponent* Form, bool Create) {
  if (!Form) return nullptr;
  for (int i = 0; i < Form->ComponentCount(); ++i)
    if (auto* q = dynamic_cast<TKwFormQueries*>(Form->Components(i))) return q;
  return Create ? new TKwFormQueries(Form) : nullptr;
}

void TKwFormQueries::Attach(TComponent* Form, TKwTable* Table) {
  Of(Form, true)->Tables.Add(Table);
  Table->AttachedForm = Form;
}

TKwTable::~TKwTable() {
  Destroying();
  if (TKwFormQueries* q = TKwFormQueries::Of(AttachedForm, false)) q->Tables.Remove(this);
  for (int i = Links.Count() - 1; i >= 0; --i) {
    TKwDataLink* l = Links.Get(i);
    l->DataSource = nullptr;
    if (l->Field && l->Field->DataLink == l) l->Field->DataLink = nullptr;
    l->Field = nullptr;
    if (!l->Control || !l->Control->ComponentState().Contains(csDestroying)) LinkActiveChange(l);
  }
  Links.Clear();
  delete KeyProcessor;
  KeyProcessor = nullptr;
}

void TKwTable::SetActive(bool Value) {
  TTraceBracket trace(Name() + ".Open");
  if (ComponentState().Contains(csLoading)) {
    StreamedActive = Value;
    return;
  }
  if (!Value) {
    if (Active) Close();
    return;
  }
  if (Active) return;
  FireAfterOpen = true;
  bool autoDetail = AutoDetailUpdate;
  AutoDetailUpdate = true;
  struct Restore {
    TKwTable* T;
    bool V;
    ~Restore() { T->AutoDetailUpdate = V; }
  } restore{this, autoDetail};
  if (!MasterSource && MasterExpr.empty())
    OpenQuery(TSqlText::Received(SqlText));
  else
    BuildMasterSQL();
}

void TKwTable::SetReadOnly(bool Value) {
  if (ReadOnly == Value) return;
  ReadOnly = Value;
  DataEvent(deActiveChange, nullptr);
}

void TKwTable::ClearRecord() {
  for (int i = 0; i < Fields.Count(); ++i) Fields.GetIt(i)->Clear();
}

void TKwTable::UpdateRecord() {
  for (int i = Links.Count() - 1; i >= 0; --i) Links.Get(i)->UpdateRecord();
}

void TKwTable::Refresh() {
  TTraceBracket trace(Name() + ".Refresh");
  if (EventRunning(AfterPost) || EventRunning(BeforePost)) {
    KeyChanged = true;
    return;
  }
  if (Active && !MasterSource) {
    bool editing = InEditModes(State);
    if (!editing)
      OpenQuery(TSqlText::Received(SqlText), SqlIdent(Prefix + "ID") + "=" + SqlNumber(static_cast<int64_t>(GetID())));
    RefreshDetails();
    if (!editing) DoAfterScroll();
  } else {
    RefreshingFromMaster = true;
    MasterChanged(true, false);
    RefreshingFromMaster = false;
  }
}

std::string TKwTable::AddWhereOrderClause(const std::string& SQL, bool DesignMode) {
  if (!DesignMode || !ComponentState().Contains(csDesigning)) return TKwCustomQuery::AddWhereOrderClause(SQL, DesignMode);
  std::string r = SQL;
  if (!MasterSource && MasterExpr.empty()) {
    if (!DesignText1.empty())
      r += SqlSplitSelect(r, Engine)[scWhere].Present() ? " AND (" + DesignText1 + ")" : " WHERE " + DesignText1;
    if (!DesignText2.empty()) r += " ORDER BY " + DesignText2;
    r += " LIMIT " + IntToStr(PageSize);
  }
  return r;
}

void TKwTable::RefreshAutoCalc() {
  AutoCalc(TSqlText::Trusted(AddWhereOrderClause(SqlText, true)));
}

void TKwTable::AutoCalc(const TSqlText& SQL) {
  if (ComponentState().Contains(csDesigning) || InAutoCalc) return;
  TTraceBracket trace(Name() + ".AutoCalc");
  InAutoCalc = true;
  struct Restore {
    TKwTable* T;
    ~Restore() { T->InAutoCalc = false; }
  } restore{this};
  if (!AutoCalcBuilt) {
    std::string list;
    for (int i = Links.Count() - 1; i >= 0; --i)
      if (IKwAutoCalcControl* c = AutoCalcControl(Links.Get(i)))
        list += ", " + c->AutoCalcExpression() + " AS C" + IntToStr(i);
    AutoCalcList = Trim(list.size() > 2 ? list.substr(2) : std::string());
    AutoCalcBuilt = true;
  }
  if (AutoCalcList.empty()) return;
  // The expressions are the controls' own, from the dictionary.
  const TSqlText list = TSqlText::Received(AutoCalcList);
  // The expressions in place of the column list; over the rows as a derived
  // table when they are ordered.
  const TSqlSelectSplit split = SqlSplitSelect(SQL.Str(), Engine);
  TSqlText request;
  if (!split[scOrderBy].Present()) {
    const TSqlClauseSpan& from = split[scFrom];
    request = "SELECT " + list + " " + (from.Present() ? TSqlText::Trusted(SQL.Str().substr(from.Keyword)) : TSqlText());
  } else {
    request = "SELECT " + list + " FROM (" + SQL + ") AS tmp1";
  }
  CheckAllReceived();
  if (Session && Session->Client && Handle != 0) {
    TKwClientSocket* c = Session->Client;
    c->PrepareMessage(CS_QUERYAUTOCALC);
    WriteQueryStatementRequest(c->Request(), {Handle, request.Str()});
    if (c->SendMessage() == 0) {
      const TQueryAutoCalcAnswer a = ReadQueryAutoCalcAnswer(c->Answer());
      size_t next = 0;
      for (int i = Links.Count() - 1; i >= 0 && next < a.Values.size(); --i)
        if (IKwAutoCalcControl* ctl = AutoCalcControl(Links.Get(i))) ctl->SetResult(a.Values[next++]);
    }
  }
}

void TKwTable::InsertLink(TKwDataLink* Link) {
  if (Links.IndexOf(Link) < 0) Links.Add(Link);
  if (!ComponentState().Contains(csLoading)) CheckAutoDetailUpdate();
}

void TKwTable::RemoveLink(TKwDataLink* Link) {
  Links.Remove(Link);
  if (!ComponentState().Contains(csDestroying)) CheckAutoDetailUpdate();
}

void TKwTable::CheckAutoDetailUpdate() {
  if (ComponentState().Contains(csDesigning)) return;
  bool shown = false;
  for (int i = 0; i < Links.Count() && !shown; ++i) {
    auto* c = dynamic_cast<TControl*>(Links.Get(i)->Control);
    if (!c || !c->Visible()) continue;
    bool ok = true;
    // Up to the form, whose own visibility does not count (it is not shown yet while it loads).
    for (TControl* x = c; ok && x->Parent() && !dynamic_cast<TForm*>(x); x = x->Parent()) {
      TWinControl* p = x->Parent();
      ok = x->Top() < p->Height() && (p->Visible() || dynamic_cast<TForm*>(p));
    }
    shown = ok;
  }
  AutoDetailUpdate = shown;
}

void TKwTable::BindFields() {
  for (int i = 0; i < Links.Count(); ++i) {
    TKwDataLink* l = Links.Get(i);
    if (l->OnFieldsRebound) l->OnFieldsRebound();
    if (State != dsInactive) {
      l->BindField();
    } else {
      if (l->Field && l->Field->DataLink == l) l->Field->DataLink = nullptr;
      l->Field = nullptr;
    }
  }
}

// Every link first, then its owner's own copies (a browse's columns): a
// paint that one link's notice lets run finds no field of another that is
// about to go.
void TKwTable::UnbindFields() {
  for (int i = 0; i < Links.Count(); ++i) {
    TKwDataLink* l = Links.Get(i);
    if (l->Field && l->Field->DataLink == l) l->Field->DataLink = nullptr;
    l->Field = nullptr;
  }
  for (int i = 0; i < Links.Count(); ++i)
    if (TKwDataLink* l = Links.Get(i); l->OnFieldsRebound) l->OnFieldsRebound();
}

void TKwTable::LinkActiveChange(TKwDataLink* Link) {
  if (Link->OnActiveChange) Link->OnActiveChange(this);
  if (Link->OnCountChange) Link->OnCountChange(Link->Field);
  Link->RecordChange();
}

void TKwTable::DataEvent(TDataEvent Event, void* Info) {
  if (LinksDisabled >= 1 || Links.Count() == 0) return;
  const int n = Links.Count();
  switch (Event) {
    case deActiveChange:
      if (Info) {
        LinkActiveChange(static_cast<TKwDataLink*>(Info));
      } else {
        for (int i = n - 1; i >= 0; --i)
          if (Links.Get(i)->OnActiveChange) Links.Get(i)->OnActiveChange(this);
        DataEvent(deCountChange, nullptr);
        DataEvent(deRecordChange, nullptr);
      }
      break;
    case deCountChange:
      for (int i = n - 1; i >= 0; --i)
        if (Links.Get(i)->OnCountChange) Links.Get(i)->OnCountChange(Links.Get(i)->Field);
      break;
    case deDataChange: {
      bool first = true;
      for (int i = n - 1; i >= 0; --i) {
        TKwDataLink* l = Links.Get(i);
        if (Info && l->Field != Info) continue;
        if (first) {
          first = false;
          for (int d = 0; d < Details.Count(); ++d) {
            TKwCustomQuery* q = Details.Get(d);
            if (q->Active && l->Field && q->MasterFields.IndexOf(l->Field) >= 0) q->MasterChanged(false, false);
          }
        }
        if (l->OnDataChange) l->OnDataChange(l->Field);
      }
      break;
    }
    case deEditingChange:
      KeyProcessor->EditingChanging();
      for (int i = n - 1; i >= 0; --i)
        if (Links.Get(i)->OnEditingChange) Links.Get(i)->OnEditingChange(nullptr);
      break;
    case deLayoutChange:
      for (int i = n - 1; i >= 0; --i)
        if (Links.Get(i)->OnLayoutChange) Links.Get(i)->OnLayoutChange(nullptr);
      break;
    case deRecordChange:
      if (!RefreshMark)
        for (int d = Details.Count() - 1; d >= 0; --d)
          if (Details.Get(d)->Active) Details.Get(d)->MasterChanged(false, false);
      for (int i = n - 1; i >= 0; --i) Links.Get(i)->RecordChange();
      break;
    case deUpdateData:
      for (int i = n - 1; i >= 0; --i)
        if (Links.Get(i)->OnUpdateData) Links.Get(i)->OnUpdateData(nullptr);
      break;
    case deMasterChanged:
      for (int i = n - 1; i >= 0; --i)
        if (Links.Get(i)->OnMasterChanged) Links.Get(i)->OnMasterChanged(nullptr);
      break;
    case deClearMemo:
      for (int i = 0; i < Fields.Count(); ++i)
        if (Fields.GetIt(i)->FieldType == ftBlob) static_cast<TKwBlobField*>(Fields.GetIt(i))->InternalClear(true);
      break;
    default:
      break;
  }
}

bool TKwTable::KeyProcessorEnabled() const { return KeyProcessor && KeyProcessor->KeyEntry; }

void TKwTable::KeyProcessorPostKeys() {
  if (KeyProcessor) KeyProcessor->PostKeys();
}

void TKwTable::KeyProcessorUnlockKey() {
  if (KeyProcessor) KeyProcessor->UnlockKey();
}

void TKwTable::InvalidateGrids() {
  for (int i = Links.Count() - 1; i >= 0; --i)
    if (auto* c = dynamic_cast<TControl*>(Links.Get(i)->Control))
      if (c->ClassName() == "TKwDbBrowse") c->Invalidate();
}

void TKwTable::UpdateControls() {
  for (int i = Links.Count() - 1; i >= 0; --i)
    if (auto* c = dynamic_cast<TControl*>(Links.Get(i)->Control)) c->Repaint();
}

// ---- design information ---------------------------------------------------------------------

void TKwTable::ReadDesignInfo(TReader& Reader) {
  Reader.ReadListBegin();
  DesignVersion = Reader.ReadInteger();
  DesignFlag = Reader.ReadBoolean();
  DesignTableId = Reader.ReadString();
  DesignLink = DesignVersion >= 101 ? Reader.ReadString() : std::string();
  if (DesignVersion >= 102) {
    DesignText1 = Reader.ReadString();
    DesignText2 = Reader.ReadString();
  } else {
    DesignText1.clear();
    DesignText2.clear();
  }
  if (DesignVersion >= 103) {
    DesignFlag2 = Reader.ReadBoolean();
    DesignValue = Reader.ReadInteger();
  } else {
    DesignFlag2 = false;
    DesignValue = 1;
  }
  // A later version may carry more values: they are skipped.
  while (!Reader.EndOfList()) Reader.SkipValue();
  Reader.ReadListEnd();
  DesignVersion = 106;
}

void TKwTable::WriteDesignInfo(TWriter& Writer) {
  Writer.WriteListBegin();
  Writer.WriteInteger(106);
  Writer.WriteBoolean(DesignFlag);
  Writer.WriteString(DesignTableId);
  Writer.WriteString(DesignLink);
  Writer.WriteString(DesignText1);
  Writer.WriteString(DesignText2);
  Writer.WriteBoolean(DesignFlag2);
  Writer.WriteInteger(DesignValue);
  Writer.WriteListEnd();
}

void TKwTable::DefineProperties(TFiler& Filer) {
  TKwCustomQuery::DefineProperties(Filer);
  Filer.DefineProperty(
      "DesignInfo", [this](TReader& r) { ReadDesignInfo(r); }, [this](TWriter& w) { WriteDesignInfo(w); }, true);
}

void TKwTable::Loaded() {
  TKwCustomQuery::Loaded();
  VisualMode = true;
  CheckAutoDetailUpdate();
  SetActive(StreamedActive);
}

TAV_DEFINE_COMPONENT(TKwTable, TKwCustomQuery, m) {
  m.String("SqlText", &TKwTable::SqlText);
  m.Boolean("Active", [](const TKwTable* t) { return t->Active; }, &TKwTable::SetActive);
  m.String("MasterExpr", [](const TKwTable* t) { return t->MasterExpr; },
           [](TKwTable* t, const std::string& v) { t->SetMasterExpr(v); });
  m.Component("MasterSource", TKwCustomQuery::StaticClass(), [](const TKwTable* t) { return t->MasterSource; },
              [](TKwTable* t, TKwCustomQuery* v) { t->SetMasterSource(v); });
  m.Boolean("ReadOnly", [](const TKwTable* t) { return t->ReadOnly; }, &TKwTable::SetReadOnly);
}
