#include "TavVcl/session/KwField.h"

#include "TavVcl/controls/KwCtrls.h"
#include "TavVcl/foundation/HvLogger.h"
#include "TavVcl/foundation/KwError.h"
#include "TavVcl/foundation/KwText.h"
#include "TavVcl/foundation/KwTranslate.h"
#include "TavVcl/session/KwDataLink.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwRtTables.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "TavVcl/session/KwTypedFields.h"
#include "platform/gui/Controls.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

bool InEventHandler = false;

TKwField::TKwField(TKwCustomQuery* Query) : OwnerQuery(Query), Info(std::make_unique<TKwRtFieldInfo>()) {}

TKwField::~TKwField() {
  if (OwnerQuery) OwnerQuery->Fields.Remove(this);
}

void TKwField::SetFieldName(const std::string& Name) { FieldName = Name; }

bool KwDateColumn(const TKwField& F) {
  return F.FieldType == ftDateTime || (F.EngineDate && (F.FieldType == ftDate || F.FieldType == ftTime));
}

EDatabaseError TKwField::AccessError(const std::string& TypeName) const {
  return EDatabaseError(Format(SFieldAccessError, {FieldName, TypeName}));
}

std::string TKwField::GetAsBlob() { throw AccessError("Blob"); }
void TKwField::SetAsBlob(const std::string&) { throw AccessError("Blob"); }
bool TKwField::GetAsBoolean() { throw AccessError("Boolean"); }
void TKwField::SetAsBoolean(bool) { throw AccessError("Boolean"); }
std::string TKwField::GetAsCode() { throw AccessError("Code"); }
void TKwField::SetAsCode(const std::string&) { throw AccessError("Code"); }
TDateTime TKwField::GetAsDate() { throw AccessError("Date"); }
void TKwField::SetAsDate(TDateTime) { throw AccessError("Date"); }
TDateTime TKwField::GetAsDateTime() { throw AccessError("DateTime"); }
void TKwField::SetAsDateTime(TDateTime) { throw AccessError("DateTime"); }
uint64_t TKwField::GetAsID() { throw AccessError("IDtype"); }
void TKwField::SetAsID(uint64_t) { throw AccessError("Integer"); }
int32_t TKwField::GetAsInteger() { throw AccessError("Integer"); }
void TKwField::SetAsInteger(int32_t) { throw AccessError("Integer"); }
int64_t TKwField::GetAsInt64() { throw AccessError("Int64"); }
void TKwField::SetAsInt64(int64_t) { throw AccessError("Int64"); }
double TKwField::GetAsDouble() { throw AccessError("Double"); }
void TKwField::SetAsDouble(double) { throw AccessError("Double"); }
std::string TKwField::GetAsString() { throw AccessError("String"); }
void TKwField::SetAsString(const std::string&) { throw AccessError("String"); }
TDateTime TKwField::GetAsTime() { throw AccessError("Time"); }
void TKwField::SetAsTime(TDateTime) { throw AccessError("Time"); }
Variant TKwField::GetAsVariant() { throw AccessError("Variant"); }
void TKwField::SetAsVariant(const Variant&) { throw AccessError("Variant"); }
std::string TKwField::Enum(int) { throw AccessError("Enum()"); }
void TKwField::LoadFromFile(const std::string&) { throw AccessError("LoadFromFile()"); }
void TKwField::SaveToFile(const std::string&) { throw AccessError("SaveToFile()"); }

TSqlText TKwField::GetAsSql() { return SQLTextValue(GetAsString(), FieldType); }

bool TKwField::IsEmpty() { return GetAsString().empty(); }

void TKwField::ResizeData(int N) {
  if (FData) FData->SetCount(N + 1);
}

void TKwField::Clear() {
  if (ReadOnly || !CheckEditMode()) return;
  ClearValue(CurrentSlot());
  DataModified();
}

bool TKwField::CheckEditMode() {
  if (!InEditModes(OwnerQuery->State)) OwnerQuery->EditFrom(DataLink);
  if (InEditModes(OwnerQuery->State)) return true;
  ReportSessionError(Format(Td("Modification du champ \"%s\" refusée"), {Caption()}));
  return false;
}

void TKwField::DataModified() {
  Modified = true;
  if (InternalWrite) return;
  TKwCustomQuery* q = OwnerQuery;
  try {
    if (!DataLink || !DataLink->Control) {
      // Written by code: the lookup only refreshes the display copies.
      Validated = true;
      if (Info->HasRelation && !q->NoValidate && !InEventHandler) {
        std::string ignored;
        DoValidate(false, ignored);
      }
    } else {
      Validated = false;
      if (!q->NoValidate && !InEventHandler) {
        std::string error;
        if (DoValidate(false, error)) {
          Validated = true;
        } else {
          q->NoValidate = true;
          struct Resume {
            TKwCustomQuery* Q;
            ~Resume() { Q->NoValidate = false; }
          } resume{q};
          auto* c = dynamic_cast<TWinControl*>(DataLink->Control);
          if (c && !c->Focused()) TryToSetFocus(c);
          if (!error.empty()) ReportSessionError(error);
          Abort();
        }
      } else if (Info->HasRelation) {
        if (InEventHandler) Validated = true;
        RecalcJoinFields();
      }
    }
  } catch (...) {
    q->DataEvent(deDataChange, this);
    throw;
  }
  q->DataEvent(deDataChange, this);
}

std::string TKwField::Caption() const { return Info && !Info->ControlLabel.empty() ? Info->ControlLabel : FieldName; }

std::string TKwField::RequiredText() const {
  // A user's message names the field by its caption, not its column.
  return Format(Td("Le champ «%s» est obligatoire"), {Caption()});
}

void TKwField::JoinFields(const std::string& Prefix, std::vector<TKwField*>& List) const {
  const std::string key = ";" + FieldName + ";";
  const TKwFields& fields = OwnerQuery->Fields;
  for (int i = 0; i < fields.Count(); ++i) {
    TKwField* f = fields.GetIt(i);
    if (f->Info->DetailField.starts_with(Prefix) && (";" + f->Info->LeftJoinStr + ";").starts_with(key))
      List.push_back(f);
  }
}

namespace {

// Frees the lookup table of a validation and forgets it, whatever happens.
struct TLookupScope {
  TKwRtFieldInfo* Info;
  std::unique_ptr<TKwTable> Table;
  ~TLookupScope() { Info->DetailTable = nullptr; }
};

// The value of F4Filter among the ";"-separated name=value pairs of Params
// (the first item of the name wins).
std::string F4FilterOf(const std::string& Params) {
  TStringList items;
  items.SetDelimiter(';');
  items.SetStrictDelimiter(true);
  items.SetDelimitedText(Params);
  for (int i = 0; i < items.Count(); ++i) {
    const std::string item = items.Strings(i);
    size_t eq = item.find('=');
    if (eq != std::string::npos && SameText(Trim(item.substr(0, eq)), "F4Filter")) return Trim(item.substr(eq + 1));
  }
  return std::string();
}

// Runs the lookup control's AfterF4 with the linked record as F4Table.
void RunAfterF4(IKwAfterF4Control* Control, const TSqlText& Sql) {
  std::unique_ptr<TKwTable> found(Query(Sql, false));
  TForm* savedForm = F4Form;
  TKwTable* savedTable = F4Table;
  const bool savedInHandler = InEventHandler;
  struct Restore {
    TForm* Form;
    TKwTable* Table;
    bool InHandler;
    ~Restore() {
      F4Form = Form;
      F4Table = Table;
      InEventHandler = InHandler;
    }
  } restore{savedForm, savedTable, savedInHandler};
  F4Form = nullptr;
  F4Table = found.get();
  InEventHandler = true;
  Control->AfterF4(dynamic_cast<TObject*>(Control));
}

}  // namespace

bool TKwField::DoValidate(bool Force, std::string& ErrorText) {
  ErrorText.clear();
  TKwCustomQuery* q = OwnerQuery;
  if (!q->VisualMode || q->AssistPosting) return true;
  if (!Info->HasRelation) {
    if (IsEmpty() && (Info->Required || (FieldType == ftEnum && !Info->MultiSelect))) {
      ErrorText = RequiredText();
      return false;
    }
    return true;
  }
  if (Force && Info->InDetail) return true;
  const std::string prefix = Info->DetailField.substr(0, 4);
  TKwRtTblItem* item = KwTblManager ? KwTblManager->TableByPrefix(prefix) : nullptr;
  if (!item) {
    // Nothing to look the value up in.
    Logger()->Warning("Query", Format("%s: aucune table de préfixe %s", {FieldName, prefix}));
    return true;
  }
  Info->SourceTable = q;
  TLookupScope scope{Info.get(), std::make_unique<TKwTable>(nullptr)};
  TKwTable* lookup = scope.Table.get();
  lookup->Session = q->Session;
  Info->DetailTable = lookup;
  if (IsEmpty()) {
    if (Info->Required) ErrorText = RequiredText();
    RecalcJoinFields();
    return !Info->Required;
  }
  const TSqlText value = SQLFieldValue(this, false);
  const TSqlText table = SqlIdent(item->TableName);
  const TSqlText detail = SqlIdent(Info->DetailField);
  std::vector<TKwField*> copies;
  JoinFields(prefix, copies);
  TSqlText extra;
  for (TKwField* f : copies) extra += ", " + SqlIdent(f->Info->DetailField);
  TSqlText sql;
  if (SameText(Info->DetailField, prefix + "ID")) {
    // A key link: the lookup control's F4 filter restricts the records.
    TSqlText filter;
    const std::string f4 = F4FilterOf(OpenParams);
    // The filter is the control's own, from the dictionary.
    if (!f4.empty()) filter = " AND " + ParTranSql(TSqlText::Received(f4), SessionEngine);
    sql = "SELECT " + SqlIdent(prefix + "ID") + " AS ID, " + detail + extra + " FROM " + table + " WHERE " + detail +
          "=" + value + filter;
  } else {
    sql = "SELECT " + SqlIdent(prefix + "ID") + ", " + detail + extra + " FROM " + table + " WHERE " + detail + "=" +
          value;
  }
  lookup->OpenQuery(sql);
  if (lookup->IsEmpty()) {
    ErrorText = Format(Td("%s n'est pas une valeur correcte\npour le champ «%s» !"), {value.Str(), Caption()});
    return false;
  }
  RecalcJoinFields();
  for (int i = 0; i < q->Details.Count(); ++i) {
    TKwCustomQuery* d = q->Details.Get(i);
    if (d->Active && d->MasterFields.IndexOfField(FieldName) >= 0) {
      d->MasterChanged(false, false);
      break;
    }
  }
  const Variant stored = lookup->GetFields(1)->GetAsVariant();
  const bool inDetail = Info->InDetail;
  InternalWrite = true;
  Info->InDetail = true;
  struct Restore {
    TKwField* F;
    bool InDetail;
    ~Restore() {
      F->InternalWrite = false;
      F->Info->InDetail = InDetail;
    }
  } restore{this, inDetail};
  SetAsVariant(stored);
  auto* control = DataLink ? dynamic_cast<IKwAfterF4Control*>(DataLink->Control) : nullptr;
  if (control && control->HasAfterF4())
    RunAfterF4(control, "SELECT * FROM " + table + " WHERE " + detail + "=" + value);
  return true;
}

void TKwField::RecalcJoinFields() {
  TKwCustomQuery* q = OwnerQuery;
  const bool suspended = q->NoValidate;
  q->NoValidate = true;
  struct Restore {
    TKwCustomQuery* Q;
    bool V;
    ~Restore() { Q->NoValidate = V; }
  } restore{q, suspended};
  const std::string prefix = Info->DetailField.substr(0, 4);
  std::vector<TKwField*> copies;
  JoinFields(prefix, copies);
  TKwTable* detail = Info->DetailTable;
  if (detail && detail->Active) {
    for (TKwField* f : copies)
      if (TKwField* source = detail->FieldByName(f->Info->DetailField)) f->SetAsString(source->GetAsString());
    return;
  }
  if (copies.empty()) return;
  TKwRtTblItem* item = KwTblManager ? KwTblManager->TableByPrefix(prefix) : nullptr;
  if (!item) return;
  TSqlText columns;
  for (size_t i = 0; i < copies.size(); ++i) {
    if (i > 0) columns += ", ";
    columns += SqlIdent(copies[i]->Info->DetailField);
  }
  const TSqlText sql = "SELECT " + columns + " FROM " + SqlIdent(item->TableName) + " WHERE " +
                       SqlIdent(Info->DetailField) + "=" + SQLTextValue(GetAsString(), FieldType);
  std::unique_ptr<TKwTable> found(Query(sql, false));
  const bool row = found && !found->IsEmpty();
  for (size_t i = 0; i < copies.size(); ++i) {
    TKwField* column = found && static_cast<int>(i) < found->Fields.Count() ? found->GetFields(static_cast<int>(i)) : nullptr;
    copies[i]->SetAsString(row && column ? column->GetAsString() : std::string());
  }
}

std::string TKwField::GetDisplayText() { return GetListIndex(CurrentSlot()); }

std::string TKwField::CaptionOfCode(const std::string& Code) const {
  const std::string code = Trim(Code);
  for (const auto& [c, caption] : CodeCaptions)
    if (c == code) return caption.empty() ? Code : caption;
  return Code;
}

std::string TKwField::GetShownText(int Slot) {
  const std::string text = GetListIndex(Slot);
  return CodeCaptions.empty() ? text : CaptionOfCode(text);
}

std::vector<std::string> TKwField::Captions() const {
  std::vector<std::string> captions;
  for (const auto& [code, caption] : CodeCaptions) captions.push_back(caption.empty() ? code : caption);
  return captions;
}

std::string TKwField::GetEditText() {
  const std::string text = GetAsString();
  return CodeCaptions.empty() ? text : CaptionOfCode(text);
}

void TKwField::SetEditText(const std::string& Value) {
  const std::string text = Trim(Value);
  if (CodeCaptions.empty() || text.empty()) return SetAsString(Value);
  for (int pass = 0; pass < 2; ++pass)
    for (const auto& [code, caption] : CodeCaptions)
      if (SameText(pass == 0 ? caption : code, text)) return SetAsString(code);
  DatabaseErrorFmt("'%s' n'est pas une valeur correcte pour le champ '%s'", {text, Caption()}, nullptr);
}

int TKwField::CurrentSlot() const { return OwnerQuery->ArrayPos(); }

bool TKwField::QuietSet() const { return OwnerQuery->QuietSet; }

bool TKwField::InEditMode() const { return InEditModes(OwnerQuery->State); }

bool TKwField::NoRow() const { return OwnerQuery->Eof; }

bool TKwField::BeginWrite(bool TestReadOnly) {
  if (QuietSet()) return true;
  if (TestReadOnly && ReadOnly) return false;
  return CheckEditMode();
}

void TKwField::EndWrite() {
  if (!QuietSet()) DataModified();
}

namespace {
template <class T>
TKwField* Make(TKwCustomQuery* Query) {
  return new T(Query);
}
}  // namespace

const TKwFieldClass TKwFieldClassType[ftRange + 1] = {
    Make<TKwStringField>,   // ftUnknown
    Make<TKwIntegerField>,  // ftInteger
    Make<TKwDoubleField>,   // ftDouble
    Make<TKwStringField>,   // ftChar
    Make<TKwBooleanField>,  // ftBoolean
    Make<TKwDateTimeField>, // ftDateTime
    Make<TKwAutoIncField>,  // ftAutoInc
    Make<TKwBlobField>,     // ftBlob
    Make<TKwEnumField>,     // ftEnum
    Make<TKwDateField>,     // ftDate
    Make<TKwTimeField>,     // ftTime
    Make<TKwRangeField>,    // ftRange
};

TKwField* KwCreateField(TKwFieldType Type, TKwCustomQuery* Query) {
  if (Type > ftRange) Type = ftChar;
  return TKwFieldClassType[Type](Query);
}
