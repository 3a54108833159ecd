#include "TavVcl/session/KwQuery.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <map>
#include <mutex>

#include "TavVcl/controls/KwTracer.h"
#include "TavVcl/foundation/HvLogger.h"
#include "TavVcl/foundation/KwRounding.h"
#include "TavVcl/foundation/KwTranslate.h"
#include "TavVcl/server/KwMsgCodes.h"
#include "TavVcl/server/KwQueryParser.h"
#include "TavVcl/server/KwQueryRecords.h"
#include "TavVcl/server/KwSrvQuery.h"
#include "TavVcl/server/KwSckt.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwTypedFields.h"
#include "TavVcl/session/KwIdleQuery.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwRtNames.h"
#include "TavVcl/session/KwRtTables.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Threads.h"

namespace {

constexpr const char* kCat = "Query";

// Process-wide enumeration lists by name: (code chr2 caption, bit number).
struct TEnumEntry {
  std::string Text;
  int Bit;
};
std::mutex EnumLock;
std::map<std::string, std::vector<TEnumEntry>> EnumCache;

// Captions are translated in the context the name registry keeps for the
// enumeration's identifier (the generated enumerations use the same).
std::vector<TEnumEntry> ParseEnumValues(const std::string& Values, const std::string& Context) {
  std::vector<TEnumEntry> r;
  const std::string sep = Values.find('\x01') != std::string::npos ? std::string("\x01") : std::string("\r\n");
  size_t pos = 0;
  int row = 0;
  while (pos <= Values.size()) {
    size_t end = Values.find(sep, pos);
    std::string line = Values.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
    pos = end == std::string::npos ? Values.size() + 1 : end + sep.size();
    ++row;
    if (line.empty()) continue;
    size_t a = line.find('\x02');
    size_t b = a == std::string::npos ? std::string::npos : line.find('\x02', a + 1);
    // A line without its number takes its row's, as the generated
    // enumerations do (the dictionary writes none).
    int index = StrToIntDef(line.substr(0, a), 0);
    if (index <= 0) index = row;
    std::string code = a == std::string::npos ? std::string() : line.substr(a + 1, b == std::string::npos ? b : b - a - 1);
    std::string caption = b == std::string::npos ? std::string() : line.substr(b + 1);
    caption = Td(caption, Context);
    std::replace(caption.begin(), caption.end(), '|', '\x02');
    std::string text = code + '\x02' + caption;
    if (text == "\x02") continue;
    r.push_back({text, index - 1});
  }
  return r;
}

bool SameText(const std::string& A, const std::string& B) { return CompareText(A, B) == 0; }

}  // namespace

void QueryVerbose(std::string_view Fmt, std::initializer_list<TVarRec> Args) {
  auto log = Logger();
  if (log->VerboseEnabled()) log->VerboseFmt(kCat, Fmt, Args);
}

void QueryVerbose(const std::string& Text) {
  auto log = Logger();
  if (log->VerboseEnabled()) log->Verbose(kCat, Text);
}

// ---- lists ---------------------------------------------------------------------------

TKwFields::~TKwFields() { Clear(); }

TKwField* TKwFields::GetIt(int Index) const {
  if (Index < 0 || Index >= Count()) TList::Error("List index out of bounds (%d)", Index);
  return FItems[Index];
}

void TKwFields::PutIt(int Index, TKwField* Field) {
  if (Index < 0 || Index >= Count()) TList::Error("List index out of bounds (%d)", Index);
  FItems[Index] = Field;
}

int TKwFields::Add(TKwField* Field) {
  FItems.push_back(Field);
  return Count() - 1;
}

int TKwFields::Remove(TKwField* Field) {
  int i = IndexOf(Field);
  if (i >= 0) FItems.erase(FItems.begin() + i);
  return i;
}

int TKwFields::IndexOf(const TKwField* Field) const {
  auto it = std::find(FItems.begin(), FItems.end(), Field);
  return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

int TKwFields::IndexOfField(const std::string& Name) const {
  for (int i = 0; i < Count(); ++i)
    if (SameText(FItems[i]->FieldName, Name)) return i;
  return -1;
}

void TKwFields::Clear() {
  if (!NotOwning)
    while (!FItems.empty()) {
      TKwField* f = FItems.back();
      FItems.pop_back();
      delete f;  // a field also leaves its list by itself
    }
  FItems.clear();
}

std::string CutLines(const std::string& Text, int Width) {
  std::string r;
  int n = 0;
  for (size_t i = 0; i < Text.size(); ++i) {
    r += Text[i];
    bool last = i + 1 == Text.size() || (static_cast<unsigned char>(Text[i + 1]) & 0xC0) != 0x80;
    if (last && ++n == Width) {
      r += '\r';
      n = 0;
    }
  }
  if (n > 0) r += '\r';
  return r;
}

// ---- the query -------------------------------------------------------------------------

TKwCustomQuery::TKwCustomQuery(TComponent* AOwner) : TComponent(AOwner) {
  MasterFields.NotOwning = true;
  SocSitRules = SocSitRulesActive;
  DeletedRules = DeletedRulesActive;
  ArchivedRules = ArchivedRulesActive;
  FIds.assign(1, 0);
}

TKwCustomQuery::~TKwCustomQuery() {
  QueryReleaseRef(this);
  if (MasterSource) MasterSource->Details.Remove(this);
  MasterSource = nullptr;
  for (int i = 0; i < Details.Count(); ++i)
    if (Details.Get(i)->MasterSource == this) Details.Get(i)->MasterSource = nullptr;
  try {
    Close();
  } catch (const std::exception& e) {
    Logger()->LogException("TKwCustomQuery.Destroy", e);
  }
  Fields.Clear();
}

void TKwCustomQuery::SetWhereClause(const std::string& Value) { FWhereClause = Trim(Value); }
void TKwCustomQuery::SetOrderClause(const std::string& Value) { FOrderClause = Trim(Value); }


void TKwCustomQuery::TriggerOnEvent(const char* EventName, const TKwQueryEvent& Event) {
  if (!Event) return;
  auto log = Logger();
  const std::string cls = ClassName();
  if (log->VerboseEnabled())
    log->VerboseFmt("Event", ">>> %2:s.TriggerOnEvent(\"%0:s.%1:s\")", {Name(), EventName, cls});
  const void* key = &Event;
  if (std::find(FRunningEvents.begin(), FRunningEvents.end(), key) != FRunningEvents.end()) {
    log->WarningFmt("Event", "%2:s.TriggerOnEvent(\"%0:s.%1:s\") récursif", {Name(), EventName, cls});
    return;
  }
  FRunningEvents.push_back(key);
  struct Restore {
    std::vector<const void*>& L;
    bool Flag;
    ~Restore() {
      L.pop_back();
      InEventHandler = Flag;
    }
  } restore{FRunningEvents, InEventHandler};
  InEventHandler = true;
  Event(this);
  if (log->VerboseEnabled())
    log->VerboseFmt("Event", "<<< %2:s.TriggerOnEvent(\"%0:s.%1:s\")", {Name(), EventName, cls});
}

bool TKwCustomQuery::EventRunning(const TKwQueryEvent& Event) const {
  return std::find(FRunningEvents.begin(), FRunningEvents.end(), &Event) != FRunningEvents.end();
}

void TKwCustomQuery::ScrollEvents() {
  DoBeforeScroll();
  DataEvent(deClearMemo, nullptr);
  DataEvent(deRecordChange, nullptr);
  DoAfterScroll();
}

// ---- the buffer's rows --------------------------------------------------------------------

namespace {

// A double of a double column as its field stores it: rounded to the
// column's decimals unless it is larger than Roundable, which a column of
// free precision (more decimals than a value can be rounded to) makes it.
double RoundedDouble(const TKwField& F, long double Roundable, double D) {
  return std::fabs(D) <= Roundable ? static_cast<double>(RoundDblTo(D, -std::clamp(F.Decimals, 0, 27), drHalfEven, 0))
                                   : D;
}

}  // namespace

// Row i of a block goes to slot FirstSlot + i, or to the slot of its
// identifier among PageIds when it is another one (the spare slot 0 when
// it was not asked for); in list mode every row is kept and names its
// identifier, otherwise rows beyond PageIds are dropped.
class TKwCustomQuery::TRowStore : public TQueryRowSink {
public:
  TRowStore(TKwCustomQuery& Q, int FirstSlot) : FQ(Q), FFirst(FirstSlot) {}
  // Run once the rows' count is known, before any of them is stored.
  std::function<void()> BeforeRows;
  void Begin(int32_t) override {
    if (BeforeRows) BeforeRows();
    FLimit = FQ.ListMode ? INT32_MAX : FQ.PageIds.Count();
    FSlots = FQ.Capacity + 1;
    FFields.clear();
    FRoundable.clear();
    for (int k = 0; k < FQ.Fields.Count(); ++k) {
      TKwField* f = FQ.Fields.GetIt(k);
      FFields.push_back(f);
      FRoundable.push_back(MaxRoundableValue(std::clamp(f->Decimals, 0, 27)));
    }
  }
  void Row(int32_t I, uint64_t Id) override {
    if (I >= FLimit) {
      FSlot = -1;
      return;
    }
    FSlot = FFirst + I;
    if (FQ.ListMode) {
      if (FSlot >= static_cast<int>(FQ.FIds.size())) FQ.FIds.resize(FSlot + 1, 0);
      FQ.FIds[FSlot] = Id;
    } else if (Id != FQ.PageIds.Get(I)) {
      int p = FQ.PageIds.IndexOf(Id);
      FSlot = p < 0 ? 0 : FFirst + p;
    }
    if (FSlot > FSlots) FSlot = 0;
  }
  // Each value goes straight into its field's slot.
  void Int64(size_t Column, int64_t V) override {
    if (TKwField* f = Field(Column)) f->StoreInt64(FSlot, V);
  }
  void Double(size_t Column, double V) override {
    TKwField* f = Field(Column);
    if (!f) return;
    if (f->FieldType == ftDouble)
      f->StoreDouble(FSlot, RoundedDouble(*f, FRoundable[Column], V));
    else
      f->SetValue(FSlot, V);  // a day number
  }
  void Boolean(size_t Column, bool V) override {
    if (TKwField* f = Field(Column)) f->SetValue(FSlot, V);
  }
  void Text(size_t Column, std::string_view V) override {  // an exact decimal too
    if (TKwField* f = Field(Column)) f->StoreTextView(FSlot, V);
  }
  void Null(size_t Column) override {
    if (TKwField* f = Field(Column)) f->SetValue(FSlot, ::Null());
  }

private:
  TKwField* Field(size_t Column) const { return FSlot < 0 || Column >= FFields.size() ? nullptr : FFields[Column]; }

  TKwCustomQuery& FQ;
  int FFirst;
  int FLimit = 0, FSlots = 0, FSlot = -1;
  std::vector<TKwField*> FFields;
  std::vector<long double> FRoundable;  // per field, for RoundedDouble
};

// ---- opening -----------------------------------------------------------------------------

int TKwCustomQuery::OpenQuery(const TSqlText& SQL, const TSqlText& Condition) {
  TTraceBracket trace;
  if (SocSitRules && !SitMaskTaken) {
    SitMask = static_cast<uint64_t>(static_cast<int64_t>(PAR_I["GP_MASKMS"]));
    SitMaskTaken = true;
  }
  // The statement merged with the query's own clauses, all of them SQL already.
  TSqlText full;
  try {
    full = TSqlText::Trusted(AddWhereOrderClause(SQL.Str(), true));
  } catch (const EKwNotOneSelect& e) {
    // Refused as the server refuses it, before anything is sent.
    InternalClose(true);
    ShowOpenError(KW_QUERY_NOTSELECT, e.Message(), SQL.Str());
    Abort();
  }
  trace.SetText(Name() + ".Query " + full.Str());
  int r = QueryFirstID(full, Condition);
  SqlText = SQL.Str();
  return r;
}

int TKwCustomQuery::QueryExec(const TSqlText& SQL, const TSqlText& Condition) {
  FireAfterOpen = true;
  return OpenQuery(SQL, Condition);
}

std::string RefusalText(TKwClientSocket* Client) {
  try {
    return Client->ReadString();
  } catch (const std::exception&) {
    return std::string();
  }
}

void ShowSqlError(TComponent* Owner, int Result, const std::string& Error, const std::string& SQL) {
  TForm* form = dynamic_cast<TForm*>(Owner);
  std::string text = Format("SQL Error %d:\r\r%s\r\r", {Result, CutLines(Error)}) +
                     Format("%s\r\rFiche :%s", {CutLines(SQL), form ? form->Name() : std::string()});
  if (IsConnectionLost(Result)) {
    ReportConnectionLost(Result, text);
    return;
  }
  ReportSessionError(text);
}

void TKwCustomQuery::ShowOpenError(int Result, const std::string& Error, const std::string& FullSQL) {
  ShowSqlError(Owner(), Result, Error, FullSQL);
}

int TKwCustomQuery::QueryFirstID(const TSqlText& FullSQL, const TSqlText& Condition) {
  uint32_t start = GetTickCount();
  QueryVerbose(">>> TKwCustomQuery.QueryFirstID: %0:s", {FullSQL.Str()});
  QueryReleaseRef(this);
  if (!Session) {
    try {
      if (!FDesignSession) {
        auto s = std::make_unique<TKwSession>(nullptr);
        s->SetName("TAV_SESSION");
        s->Project = "QMRA";
        if (s->Connect() == 0) FDesignSession = s.release();
      }
      Session = FDesignSession;
    } catch (const std::exception& e) {
      Logger()->LogException("TKwCustomQuery.QueryFirstID", e);
    }
  }
  if (!Session || !Session->Client) {
    InternalClose(true);
    return kNoSessionError;
  }
  TKwClientSocket* c = Session->Client;
  c->PrepareMessage(CS_QUERYFIRST);
  WriteQueryOpenRequest(c->Request(), {Handle, ListMode ? kListModeRows : Capacity,
                                       static_cast<uint64_t>(SitMask), DeletedRules, ArchivedRules,
                                       FullSQL.Str()});
  uint32_t sent = GetTickCount();
  int r = c->SendMessage();
  if (r != 0) {
    // The error text is read before the close, whose answer replaces it.
    std::string error = RefusalText(c);
    // Without the server the rows read so far stay, so that the screen
    // keeps showing them.
    if (!IsConnectionLost(r)) InternalClose(true);
    ShowOpenError(r, error, FullSQL.Str());
    Abort();
  }
  InternalClose(false);
  // The fields are made from the head; the rows are read into them.
  TKwMessage& m = c->Answer();
  const TQueryOpenHead head = ReadQueryOpenHead(m);
  const int total = std::max(0, head.Total);
  ApplyOpenHead(head);
  TQueryOpenAnswer answer;
  TRowStore rows(*this, 1);
  rows.BeforeRows = [&] {
    // Identifiers, flag, first rows.
    FIds.assign(1, 0);
    PageIds.Clear();
    RecCount = 0;
    if (ListMode) {
      GrowIds(total + 1, false);
      FIds.resize(total + 1, 0);
      RecCount = total;
    } else {
      StoreIds(1, answer.Ids);
      for (uint64_t id : answer.Ids) PageIds.Add(id);
    }
    AllReceived = answer.AllSent;
    FirstRow = 1;
  };
  ReadQueryOpenRest(m, head, answer, rows);
  int serverMs = answer.ServerMs;
  int row = 1;
  CheckPos(row);
  CurrentRow = row;
  FillEnumLists();
  TSqlText seek = Condition;
  if (seek.Empty()) {
    seek = PendingSeek;
    PendingSeek = TSqlText();
  }
  // A bare identifier ("Seek=12" of a form's parameters) is the row of
  // that key, whose column the head has just named.
  if (int64_t id = 0; !seek.Empty() && !Prefix.empty() && TryStrToInt64(Trim(seek.Str()), id))
    seek = SqlIdent(Prefix + "ID") + "=" + SqlNumber(id);
  if (!seek.Empty()) {
    int found = InternalSeek(seek);
    if (found > 0) {
      FirstRow = -1;
      Seeking = true;
      CheckPos(found);
      CurrentRow = found;
    }
  }
  AutoCalc(FullSQL);
  DoBeforeOpen();
  State = dsBrowse;
  BindFields();
  Active = true;
  DoBeforeScroll();
  DataEvent(deActiveChange, nullptr);
  if (!SkipAfterScrollEvent) {
    DoAfterScroll();
    DoAfterOpen();
    DoOnStateChange();
  }
  FireAfterOpen = false;
  Seeking = false;
  if (!AllReceived && !c->ComponentState().Contains(csDesigning)) QueryAddRef(this);
  if (UserNameField && UserNameOpenHook) UserNameOpenHook(this);
  uint32_t all = GetTickCount() - start;
  QueryVerbose("<<< TKwCustomQuery.QueryFirstID(C=%0:d, S=%1:d, N=%2:d)",
          {static_cast<int>(all), serverMs, static_cast<int>(GetTickCount() - sent) - serverMs});
  return 0;
}

void TKwCustomQuery::ApplyOpenHead(const TQueryOpenHead& Head) {
  Handle = Head.Handle;
  TableName = Head.Table;
  Prefix = Head.Prefix;
  Engine = static_cast<TKwDbEngine>(Head.Engine & 0xFF);
  NoIdColumn = Head.NoIdColumn;
  ListMode = Head.ListMode;
  if (ListMode) {
    PageSize = std::max(0, Head.Total) / 3 + 1;
    Capacity = 3 * PageSize + 1;
  }
  TableItem = KwTblManager ? KwTblManager->TableByPrefix(Prefix) : nullptr;
  FillSystemColumnNames();
  CreateFields(Head.Columns);
}

void TKwCustomQuery::FillSystemColumnNames() {
  struct TSystemColumn {
    const char* Suffix;
    std::string TKwCustomQuery::*Name;
  };
  static const TSystemColumn kColumns[] = {
      {"DELETED", &TKwCustomQuery::DeletedName}, {"USERSTAMP", &TKwCustomQuery::UserStampName},
      {"SOC_ID", &TKwCustomQuery::SocIdName},    {"SIT_ID", &TKwCustomQuery::SitIdName},
      {"SITMS", &TKwCustomQuery::SitMsName},     {"SYSDC", &TKwCustomQuery::SysDcName},
      {"SYSDM", &TKwCustomQuery::SysDmName},     {"SYSUC", &TKwCustomQuery::SysUcName},
      {"SYSUM", &TKwCustomQuery::SysUmName}};
  TKwRtFieldInfo info;
  for (const TSystemColumn& c : kColumns) {
    std::string& name = this->*c.Name;
    name.clear();
    if (!TableItem) continue;
    const std::string suffix = c.Suffix;
    KwRtGetFieldInfo(TableItem, Prefix + suffix, info);
    bool exists = info.FieldType != ftUnknown;
    if (suffix == "DELETED") exists = exists && info.FieldType == ftBoolean && DeletedRules;
    if (suffix == "SOC_ID" || suffix == "SIT_ID" || suffix == "SITMS") exists = exists && SocSitRules;
    if (exists) name = Prefix + suffix;
  }
}

void TKwCustomQuery::CreateFields(const std::vector<TQueryColumn>& Columns) {
  UserStampField = SysDcField = SysDmField = SysUcField = SysUmField = nullptr;
  SocIdField = SitIdField = SitMsField = nullptr;
  UserNameField = nullptr;
  IdColumn = -1;
  FieldCount = static_cast<int>(Columns.size());
  for (size_t i = 0; i < Columns.size(); ++i) {
    const TQueryColumn& d = Columns[i];
    TKwField* f = KwCreateField(d.Type, this);
    Fields.Add(f);
    f->ResizeData(Capacity + 1);
    f->Index = static_cast<int>(i);
    f->SetFieldName(d.Name);
    f->IdentityFlag = d.Name.size() > 4 && d.Name.substr(4) == "ID";
    f->Virtual = d.Virtual;
    f->ColumnAlias = d.Alias;
    f->EngineDate = d.EngineDate;
    f->Size = d.Size;
    f->Decimals = d.Decimals;
    KwRtGetFieldInfo(TableItem, d.Name, *f->Info);
    if (TableItem && !TableItem->FKeys.empty()) {
      f->KeyPart = (";" + TableItem->FKeys + ";").find(";" + d.Name + ";") != std::string::npos;
      if (f->KeyPart && (f->Info->AutoMax || f->IdentityFlag)) TableItem->FUniqueKey = false;
    }
    if (!f->Info->Picture.empty() &&
        (d.Type == ftInteger || d.Type == ftDouble || d.Type == ftAutoInc || d.Type == ftRange))
      f->DisplayFormat = ResolvePicture(PictureOption(f->Info->Picture, "FMT"));
    if (SocSitRules) {
      if (!SocIdField && d.Name == Prefix + "SOC_ID") SocIdField = f;
      if (!SitIdField && d.Name == Prefix + "SIT_ID") SitIdField = f;
      if (!SitMsField && d.Name == Prefix + "SITMS") SitMsField = f;
    }
    switch (d.Type) {
      case ftBlob:
        static_cast<TKwBlobField*>(f)->SetBlobInfo(d.BlobInfo);
        break;
      case ftChar:
        if (!UserStampField && SameText(d.Name, Prefix + "USERSTAMP"))
          UserStampField = f;
        else if (!SysUcField && SameText(d.Name, Prefix + "SYSUC"))
          SysUcField = f;
        else if (!SysUmField && SameText(d.Name, Prefix + "SYSUM"))
          SysUmField = f;
        else if (!MasterSource && MasterExpr.empty() && !UserNameField && d.Name == Prefix + "USERNAME")
          UserNameField = f;
        break;
      case ftDate:
        if (!SysDcField && SameText(d.Name, Prefix + "SYSDC"))
          SysDcField = f;
        else if (!SysDmField && SameText(d.Name, Prefix + "SYSDM"))
          SysDmField = f;
        break;
      case ftDouble: {
        auto* df = static_cast<TKwDoubleField*>(f);
        int size = d.Size, dec = d.Decimals;
        if (d.Virtual) {
          size = 12;
          dec = 8;
          f->Size = size;
          f->Decimals = dec;
        }
        std::string max(std::max(size, 1), '9');
        if (dec > 0) max += "." + std::string(dec, '9');
        df->MaxValue = StrToFloat(max);
        df->Decimals = static_cast<uint8_t>(std::clamp(dec, 0, 255));
        break;
      }
      default:
        break;
    }
    if (!NoIdColumn && IdColumn < 0 && f->IdentityFlag) IdColumn = static_cast<int>(i);
  }
}

void TKwCustomQuery::FillEnumLists() {
  TKwClientSocket* c = Session->Client;
  for (int i = 0; i < Fields.Count(); ++i) {
    TKwField* f = Fields.GetIt(i);
    auto* e = f->FieldType == ftEnum ? static_cast<TKwEnumField*>(f) : nullptr;
    // A coded column's captions come with the same answer as an
    // enumeration column's values.
    const bool coded = !e && f->Info && f->Info->Coded;
    if (!e && !coded) continue;
    if (e) e->EnumList->Clear();
    f->CodeCaptions.clear();
    c->PrepareMessage(CS_QUERYENUMVALUES);
    c->WriteString(f->FieldName);
    if (c->SendMessage() != 0) continue;
    TQueryEnumAnswer a = ReadQueryEnumAnswer(c->Answer());
    const std::string& values = a.Values;
    std::vector<TEnumEntry> entries;
    {
      std::lock_guard<std::mutex> g(EnumLock);
      auto it = EnumCache.find(a.EnumName);
      if (it == EnumCache.end())
        it = EnumCache.emplace(a.EnumName, ParseEnumValues(values, KwRtFileNameToName(a.EnumName))).first;
      entries = it->second;
    }
    if (coded) {
      for (const TEnumEntry& x : entries) {
        const size_t sep = x.Text.find('\x02');
        const size_t end = x.Text.find('\x02', sep + 1);
        f->CodeCaptions.emplace_back(x.Text.substr(0, sep), x.Text.substr(sep + 1, end == std::string::npos ? end : end - sep - 1));
      }
      continue;
    }
    e->DefaultBit = a.DefaultBit;
    e->EnumName = a.EnumName;
    for (const TEnumEntry& x : entries)
      e->AddEnumItem(x.Text, x.Bit);
  }
}

void (*TKwCustomQuery::UserNameOpenHook)(TKwCustomQuery* Query) = nullptr;

void TKwCustomQuery::ClearEnumCache() {
  std::lock_guard<std::mutex> g(EnumLock);
  EnumCache.clear();
}

// ---- identifiers ---------------------------------------------------------------------------

uint64_t TKwCustomQuery::RowId(int Row) const {
  return Row >= 1 && Row <= RecCount && Row < static_cast<int>(FIds.size()) ? FIds[Row] : 0;
}

uint64_t TKwCustomQuery::GetID() const { return RowId(CurrentRow); }

void TKwCustomQuery::GrowIds(int Needed, bool QuarterOnly) {
  if (static_cast<int>(FIds.capacity()) >= Needed) return;
  int extra = QuarterOnly ? Needed / 4 : std::min(Needed / 4, 128);
  FIds.reserve(static_cast<size_t>(Needed) + extra);
}

void TKwCustomQuery::StoreIds(int First, const std::vector<uint64_t>& Ids) {
  int need = First + static_cast<int>(Ids.size());
  GrowIds(need, false);
  if (static_cast<int>(FIds.size()) < need) FIds.resize(need, 0);
  for (size_t i = 0; i < Ids.size(); ++i) FIds[First + i] = Ids[i];
  RecCount = std::max(RecCount, need - 1);
}

int TKwCustomQuery::SendNext(int Count, bool QuarterOnly) {
  TKwClientSocket* c = Session->Client;
  c->PrepareMessage(CS_QUERYNEXT);
  WriteQueryNextRequest(c->Request(), {Handle, Count});
  int r = c->SendMessage();
  if (r != 0) return r;
  TQueryNextAnswer a = ReadQueryNextAnswer(c->Answer());
  GrowIds(RecCount + 1 + static_cast<int>(a.Ids.size()), QuarterOnly);
  StoreIds(RecCount + 1, a.Ids);
  AllReceived = a.AllSent;
  return 0;
}

int TKwCustomQuery::QueryNextID(int Count) {
  if (!Session || !Session->Client || Handle == 0) return KW_ERR_NOTCONNECTED;
  do {
    int r = SendNext(Count == -1 ? 512 : Count, false);
    if (r != 0) return r;
  } while (Count == -1 && !AllReceived);
  DataEvent(deCountChange, nullptr);
  return 0;
}

void TKwCustomQuery::CheckAllReceived() {
  if (AllReceived) return;
  QueryReleaseRef(this);
  QueryNextID(-1);
}

int TKwCustomQuery::GetReccount() {
  if (State == dsBrowse) CheckAllReceived();
  return RecCount;
}

int TKwCustomQuery::DuplicateCount(int Row) const {
  int n = 0;
  uint64_t id = RowId(Row);
  for (int r = Row - 1; r >= 1 && RowId(r) == id; --r) ++n;
  return n;
}

bool TKwCustomQuery::ParentReadOnly() const {
  if (ReadOnly) return true;
  return MasterSource ? MasterSource->ParentReadOnly() : false;
}

bool TKwCustomQuery::GridCanMove() const { return InEditModes(State) ? InsertMark : true; }

// ---- buffer ------------------------------------------------------------------------------------

void TKwCustomQuery::CheckPos(int& Row) {
  if (Row < 1) {
    Row = RecCount > 0 ? 1 : 0;
    Bof = true;
    Eof = RecCount == 0;
  } else if (Row < RecCount) {
    Bof = Eof = false;
  } else if (AllReceived) {
    Bof = RecCount == 0;
    Eof = Row > RecCount;
    Row = RecCount;
  } else {
    QueryNextID(std::max(Capacity, Row - RecCount - 1 + Capacity));
    if (Row > RecCount) {
      Row = RecCount;
      Bof = RecCount == 0;
      Eof = true;
    } else {
      Bof = Eof = RecCount == 0;
    }
  }
  CheckData(Row);
}

void TKwCustomQuery::CheckData(int Row) {
  if (ListMode) {
    FirstRow = 1;
    return;
  }
  enum { None, Backwards, Forwards } load = None;
  if (VisualMode) {
    if (FirstRow == -1)
      load = Backwards;
    else if (Row > FirstRow + 2 * PageSize - 1) {
      if (!(RecCount - Capacity < FirstRow)) load = Backwards;
    } else if (Row < FirstRow) {
      if (FirstRow != 1) {
        Row -= PageSize;
        load = Backwards;
      }
    }
  } else {
    if (FirstRow == -1)
      load = Forwards;
    else if (Row > FirstRow + Capacity - 1) {
      if (!(RecCount - Capacity < FirstRow)) load = Forwards;
    } else if (Row < FirstRow) {
      if (FirstRow != 1) load = Forwards;
    }
  }
  if (load == None) return;
  TTraceBracket trace;
  if (load == Forwards && !AllReceived && std::max(1, Row) + Capacity - 1 > RecCount) {
    // A forward window is loaded whole: its identifiers, and those of the
    // next window, are asked for first. A window cut at the last known row
    // would pass for loaded once later identifiers came.
    QueryNextID(std::max(Capacity, std::max(1, Row) + 2 * Capacity - 1 - RecCount));
  }
  int n = std::min(RecCount, Capacity);
  int start;
  if (load == Backwards) {
    start = std::max(1, Row - PageSize);
    if (start + n - 1 > RecCount) start = RecCount - n + 1;
  } else {
    start = std::max(1, Row);
    if (start + n - 1 > RecCount) n = RecCount - start + 1;
  }
  FirstRow = start;
  if (n > 0) {
    TKwClientSocket* c = Session->Client;
    const TQueryDataRequest rq = PageRequest(start, n);
    PageIds.Clear();
    for (uint64_t id : rq.Ids) PageIds.Add(id);
    QueryVerbose(">>> TKwCustomQuery.CheckData(isList: %0:s, isVisual: %1:s, readCount: %2:d, readFrom: %3:d, "
            "lastReadIDCount: %4:d)",
            {BoolToStr(ListMode, true), BoolToStr(VisualMode, true), n, start, rq.Duplicates});
    uint32_t t0 = GetTickCount();
    // The page may have been asked for already, while the previous one was stored.
    int r = TKwClientSocket::kAheadGone;
    auto ahead = std::find_if(FAheadPages.begin(), FAheadPages.end(), [&](const TAheadPage& P) {
      return P.Start == start && P.Duplicates == rq.Duplicates && P.Ids == rq.Ids;
    });
    if (ahead != FAheadPages.end()) {
      r = c->CollectAhead(ahead->Ticket);
      FAheadPages.erase(FAheadPages.begin(), ahead + 1);
    }
    if (r == TKwClientSocket::kAheadGone) {
      FAheadPages.clear();
      c->PrepareMessage(CS_QUERYDATA);
      WriteQueryDataRequest(c->Request(), rq);
      r = c->SendMessage();
    }
    if (r == 0) {
      // Read in order: the next page is asked for now, and the server
      // prepares it while this one is stored.
      if (load == Forwards && !VisualMode) AskNextPages(start, n);
      TRowStore rows(*this, 1);
      int s = ReadQueryDataAnswer(c->Answer(), RowTypes(), rows);
      int all = static_cast<int>(GetTickCount() - t0);
      QueryVerbose("<<< TKwCustomQuery.CheckData(C=%0:d, S=%1:d, N=%2:d)", {all, s, all - s});
    } else {
      int all = static_cast<int>(GetTickCount() - t0);
      Logger()->ErrorFmt(kCat, "<<< TKwCustomQuery.CheckData(C=%0:d, S=%1:d, N=%2:d): ERROR %3:d", {all, 0, all, r});
    }
  }
  trace.End(Name() + ".ReadPage " + IntToStr(FirstRow));
}

TQueryDataRequest TKwCustomQuery::PageRequest(int Start, int N) const {
  TQueryDataRequest rq;
  rq.Handle = Handle;
  rq.Ids.reserve(static_cast<size_t>(std::max(N, 0)));
  for (int r = Start; r < Start + N; ++r) rq.Ids.push_back(RowId(r));
  rq.Duplicates = Start > 1 && RowId(Start) == RowId(Start - 1) ? DuplicateCount(Start) : 0;
  return rq;
}

void TKwCustomQuery::AskNextPages(int Start, int N) {
  if (N < Capacity) return;
  TKwClientSocket* c = Session->Client;
  for (size_t k = 1; k <= TKwClientSocket::kMaxAhead; ++k) {
    const int next = Start + static_cast<int>(k) * Capacity;
    const int n = std::min(Capacity, RecCount - next + 1);
    // A short page is the last one only once every identifier is known.
    if (n <= 0 || (n < Capacity && !AllReceived)) return;
    if (std::any_of(FAheadPages.begin(), FAheadPages.end(), [&](const TAheadPage& P) { return P.Start == next; }))
      continue;
    TQueryDataRequest rq = PageRequest(next, n);
    c->PrepareMessage(CS_QUERYDATA);
    WriteQueryDataRequest(c->Request(), rq);
    const uint64_t ticket = c->SendAhead();
    if (ticket == 0) return;
    FAheadPages.push_back({ticket, next, rq.Duplicates, std::move(rq.Ids)});
    if (n < Capacity) return;
  }
}

std::vector<TKwFieldType> TKwCustomQuery::RowTypes() const {
  std::vector<TKwFieldType> types;
  types.reserve(Fields.Count());
  for (int k = 0; k < Fields.Count(); ++k) types.push_back(Fields.GetIt(k)->FieldType);
  return types;
}

void TKwCustomQuery::StoreRows(int FirstSlot, std::vector<TQueryRow> Rows) {
  TRowStore store(*this, FirstSlot);
  store.Begin(static_cast<int32_t>(Rows.size()));
  for (size_t i = 0; i < Rows.size(); ++i) {
    store.Row(static_cast<int32_t>(i), Rows[i].Id);
    for (size_t k = 0; k < Rows[i].Values.size(); ++k) store.Put(k, Rows[i].Values[k]);
  }
}

// ---- navigation --------------------------------------------------------------------------------

int TKwCustomQuery::MoveTo(int Target, bool Events, bool Throttle) {
  CheckPos(Target);
  if (Target != CurrentRow) {
    if (Throttle) {
      AccesWait();
      Eof = Bof = false;
    }
    CurrentRow = Target;
    if (Events) ScrollEvents();
    return Target;
  }
  return -1;
}

void TKwCustomQuery::Go(int Row) {
  if (RecCount == 0) return;
  TTraceBracket trace;
  Post();
  int moved = MoveTo(Row, true, false);
  trace.End(Name() + ".Go " + (moved < 0 ? std::string("<->") : IntToStr(moved)));
}

void TKwCustomQuery::GoNoEvent(int Row) {
  if (RecCount == 0) return;
  Post();
  CheckPos(Row);
  CurrentRow = Row;
}

void TKwCustomQuery::Skip(int Count) {
  if (RecCount == 0) return;
  TTraceBracket trace;
  Post();
  int target = Count == -1 && Eof ? CurrentRow : CurrentRow + Count;
  MoveTo(target, true, false);
  trace.End(Name() + ".Skip " + IntToStr(Count));
}

void TKwCustomQuery::MoveBy(int Count) {
  if (RecCount == 0) return;
  TTraceBracket trace;
  Post();
  MoveTo(CurrentRow + Count, true, true);
  trace.End(Name() + ".Skip " + IntToStr(Count));
}

void TKwCustomQuery::GoTop() {
  if (RecCount == 0) return;
  TTraceBracket trace;
  Post();
  MoveTo(1, true, false);
  trace.End(Name() + ".GoTop");
}

void TKwCustomQuery::GoBottom() {
  if (RecCount == 0) return;
  TTraceBracket trace;
  Post();
  CheckAllReceived();
  MoveTo(RecCount, true, false);
  trace.End(Name() + ".GoBottom");
}

// ---- searching -----------------------------------------------------------------------------------

int TKwCustomQuery::InternalSeek(const TSqlText& Condition) {
  // TableName is the main table of the query's own statement.
  const TSqlText cond =
      Pos(".", Condition.Str()) == 0 ? TSqlText::Trusted(TableName) + "." + Condition : Condition;
  TTraceBracket trace(Name() + ".Seek " + cond.Str());
  if (!Session || !Session->Client || Handle == 0) return 0;
  TKwClientSocket* c = Session->Client;
  c->PrepareMessage(CS_QUERYLOCATE);
  WriteQueryStatementRequest(c->Request(), {Handle, cond.Str()});
  if (c->SendMessage() != 0) return 0;
  uint64_t id = c->ReadID();
  if (id == 0) return 0;
  int from = 1;
  for (;;) {
    for (int r = from; r <= RecCount; ++r)
      if (FIds[r] == id) return r;
    if (AllReceived) return 0;
    from = RecCount + 1;
    if (SendNext(1000, true) != 0) return 0;
  }
}

namespace {
// The open details of Q (and theirs) that do not follow it by themselves,
// brought to its current row.
void UpdateHiddenDetails(TKwCustomQuery* Q) {
  for (int i = Q->Details.Count() - 1; i >= 0; --i) {
    TKwCustomQuery* d = Q->Details.Get(i);
    if (!d->Active || InEditModes(d->State)) continue;
    if (!d->AutoDetailUpdate) Q->UpdateDetail(d);
    UpdateHiddenDetails(d);
  }
}
}  // namespace

bool TKwCustomQuery::Seek(const TSqlText& Condition) {
  if (InEditModes(State)) return false;
  int before = RecCount;
  int row = InternalSeek(Condition);
  Seeking = true;
  if (RecCount != before) DataEvent(deCountChange, nullptr);
  if (row > 0) Go(row);
  Seeking = false;
  // A seek positions the record that the code after it reads: its details,
  // shown or not, are that record's (a scroll leaves the hidden ones until
  // they are shown).
  if (row > 0) UpdateHiddenDetails(this);
  return row > 0;
}

bool TKwCustomQuery::Seek(TSqlFragment Fmt, std::initializer_list<TSqlArg> Args) {
  return Seek(SqlFormat(Fmt, Args, Engine));
}

bool TKwCustomQuery::Exists(const TSqlText& Condition) {
  if (!Session || !Session->Client || Handle == 0) return false;
  TKwClientSocket* c = Session->Client;
  c->PrepareMessage(CS_QUERYLOCATE);
  WriteQueryStatementRequest(c->Request(), {Handle, Condition.Str()});
  return c->SendMessage() == 0 && c->ReadID() != 0;
}

// ---- re-reading ------------------------------------------------------------------------------------

bool TKwCustomQuery::InternalReread() {
  if (!Session || !Session->Client || Handle == 0 || CurrentRow == 0) return false;
  QueryVerbose(">>> TKwCustomQuery.InternalReread", {});
  TKwClientSocket* c = Session->Client;
  PageIds.Clear();
  c->PrepareMessage(CS_QUERYDATA);
  WriteQueryDataRequest(c->Request(), {Handle, {GetID()}, false, DuplicateCount(CurrentRow)});
  if (!ListMode) PageIds.Add(GetID());
  uint32_t t0 = GetTickCount();
  if (c->SendMessage() != 0) return false;
  TRowStore rows(*this, ArrayPos());
  int s = ReadQueryDataAnswer(c->Answer(), RowTypes(), rows);
  int all = static_cast<int>(GetTickCount() - t0);
  QueryVerbose("<<< TKwCustomQuery.InternalReread(C=%0:d, S=%1:d, N=%2:d)", {all, s, all - s});
  return true;
}

namespace {
void ForDetails(TKwCustomQuery* Q, const std::function<void(TKwCustomQuery*)>& F) {
  for (int i = 0; i < Q->Details.Count(); ++i) {
    TKwCustomQuery* d = Q->Details.Get(i);
    F(d);
    ForDetails(d, F);
  }
}
}  // namespace

void TKwCustomQuery::RefreshDetails() {
  ForDetails(this, [](TKwCustomQuery* d) {
    if (!InEditModes(d->State)) d->ClearMasterSql();
    d->RefreshingFromMaster = d->RefreshMark = true;
  });
  ForDetails(this, [](TKwCustomQuery* d) { d->MasterChanged(true, false); });
  ForDetails(this, [](TKwCustomQuery* d) { d->RefreshingFromMaster = d->RefreshMark = false; });
}

bool TKwCustomQuery::InternalRefresh() {
  bool editing = InEditModes(State);
  bool done = editing ? true : InternalReread();
  if (done) {
    RefreshMark = true;
    DataEvent(deClearMemo, nullptr);
    DataEvent(deRecordChange, nullptr);
    RefreshMark = false;
    RefreshDetails();
  }
  if (!editing) DoAfterScroll();
  return done;
}

void TKwCustomQuery::SetPageSize(int N) {
  if (ListMode || N <= PageSize) return;
  PageSize = N;
  Capacity = 3 * N;
  if (!Active) return;
  for (int i = 0; i < Fields.Count(); ++i) Fields.GetIt(i)->ResizeData(Capacity + 1);
  GrowIds(Capacity + 1, false);
  if (RecCount > 0) {
    if (!AllReceived && RecCount <= Capacity) QueryNextID(Capacity);
    FirstRow = -1;
    CheckData(CurrentRow);
  }
}

// ---- closing -------------------------------------------------------------------------------------------

int TKwCustomQuery::Close() { return Active ? InternalClose(true) : 0; }

int TKwCustomQuery::InternalClose(bool Send) {
  if (Handle == 0) return 0;
  int result = 0;
  std::unique_ptr<TTraceBracket> trace;
  if (Send) {
    trace = std::make_unique<TTraceBracket>();
    QueryReleaseRef(this);
    // A row still being edited is abandoned, never posted unseen: a screen
    // asks before it closes, and code posts what it means to keep. A
    // handler that refuses the cancel does not keep the query open.
    if (InEditModes(State)) {
      try {
        Cancel();
      } catch (const std::exception& e) {
        Logger()->LogException("TKwCustomQuery.Close", e);
      }
    }
  }
  bool closed = false;
  if (Handle != 0) {
    closed = true;
    DoBeforeClose();
    if (Send) {
      if (FDesignSession && FDesignSession->QueryList) FDesignSession->QueryList->Remove(this);
      if (Session && Session->Client) {
        TKwClientSocket* c = Session->Client;
        c->PrepareMessage(CS_QUERYCLOSE);
        WriteQueryHandle(c->Request(), Handle);
        result = c->SendMessage();
      }
      Handle = 0;
      TableLocked = false;
    }
  }
  PageIds.Clear();
  FIds.assign(1, 0);
  IdColumn = -1;
  // No link may point at a freed field, not even for the rebinding below.
  UnbindFields();
  Fields.Clear();
  FieldCount = 0;
  UserStampField = SysDcField = SysDmField = SysUcField = SysUmField = nullptr;
  SocIdField = SitIdField = SitMsField = UserNameField = nullptr;
  RecCount = 0;
  CurrentRow = 0;
  ClearMasterSql();
  State = dsInactive;
  BindFields();
  for (int i = 0; i < Details.Count(); ++i) Details.Get(i)->MasterFields.Clear();
  Active = false;
  if (Send) DataEvent(deActiveChange, nullptr);
  if (closed) DoAfterClose();
  TableItem = nullptr;
  if (trace) trace->End(Name() + ".Close");
  return result;
}

// ---- fields ------------------------------------------------------------------------------------------------

TKwField* TKwCustomQuery::FieldByName(const std::string& Name) const {
  int i = Fields.IndexOfField(Trim(Name));
  return i < 0 ? nullptr : Fields.GetIt(i);
}

TKwField* TKwCustomQuery::Field(const std::string& Name) {
  TKwField* f = FieldByName(Name);
  if (!f && !FieldNotFoundAllowed) throw ETavrixException("Champ %s non trouvé!", {Name});
  return f;
}

TKwField* TKwCustomQuery::GetFields(int Index) const {
  return Index >= 0 && Index < FieldCount && Index < Fields.Count() ? Fields.GetIt(Index) : nullptr;
}

std::string TKwCustomQuery::FormatMask(const TKwField* F) const {
  switch (F ? F->FieldType : ftUnknown) {
    case ftInteger:
    case ftDouble:
    case ftAutoInc:
    case ftBlob: return "%s";
    default: return "\"%s\"";
  }
}

std::string TKwCustomQuery::FormatMask(const std::string& Name) { return FormatMask(Field(Name)); }

void TKwCustomQuery::GetFieldNames(TStrings& List) const {
  List.Clear();
  for (int i = 0; i < Fields.Count(); ++i) List.Add(Fields.GetIt(i)->FieldName);
}

// ---- class information -----------------------------------------------------------------------------------

TAV_DEFINE_ABSTRACT(TKwCustomQuery, TComponent, m) {
  m.Event("BeforeCancel", &TKwCustomQuery::BeforeCancel);
  m.Event("AfterCancel", &TKwCustomQuery::AfterCancel);
  m.Event("BeforeClose", &TKwCustomQuery::BeforeClose);
  m.Event("AfterClose", &TKwCustomQuery::AfterClose);
  m.Event("BeforeDelete", &TKwCustomQuery::BeforeDelete);
  m.Event("AfterDelete", &TKwCustomQuery::AfterDelete);
  m.Event("BeforeEdit", &TKwCustomQuery::BeforeEdit);
  m.Event("AfterEdit", &TKwCustomQuery::AfterEdit);
  m.Event("BeforeInsert", &TKwCustomQuery::BeforeInsert);
  m.Event("AfterInsert", &TKwCustomQuery::AfterInsert);
  m.Event("AfterOpen", &TKwCustomQuery::AfterOpen);
  m.Event("BeforeOpen", &TKwCustomQuery::BeforeOpen);
  m.Event("AfterPost", &TKwCustomQuery::AfterPost);
  m.Event("BeforePost", &TKwCustomQuery::BeforePost);
  m.Event("DuringPost", &TKwCustomQuery::DuringPost);
  m.Event("AllPostDone", &TKwCustomQuery::AllPostDone);
  m.Event("AfterScroll", &TKwCustomQuery::AfterScroll);
  m.Event("BeforeScroll", &TKwCustomQuery::BeforeScroll);
  m.Event("OnStateChange", &TKwCustomQuery::OnStateChange);
  m.Event("OnMasterChanged", &TKwCustomQuery::OnMasterChanged);
  m.String("OrderClause", &TKwCustomQuery::OrderClause, &TKwCustomQuery::SetOrderClause);
  m.String("WhereClause", &TKwCustomQuery::WhereClause, &TKwCustomQuery::SetWhereClause);
}

