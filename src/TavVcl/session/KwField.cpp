#include "TavVcl/session/KwField.h"

#include "TavVcl/foundation/KwError.h"
#include "TavVcl/session/KwDataLink.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTypedFields.h"
#include "platform/rtl/Format.h"

bool InEventHandler = false;

TKwField::TKwField(TKwCustomQuery* Query) : OwnerQuery(Query), Info(std::make_unique<TKwRtFieldInfo>()) {}

TKwField::~TKwField() {
  if (OwnerQuery) OwnerQuery->Fields.Remove(this);
}

void TKwField::SetFieldName(const std::string& Name) { FieldName = Name; }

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
uint32_t TKwField::GetAsID() { throw AccessError("IDtype"); }
void TKwField::SetAsID(uint32_t) { throw AccessError("Integer"); }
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
  ReportSessionError(Format(Td("Modification du champ \"%s\" refusée"), {FieldName}));
  return false;
}

void TKwField::DataModified() {
  Modified = true;
  if (InternalWrite) return;
  if (!DataLink || !DataLink->Control) {
    // Written by code.
    Validated = true;
  } else {
    // Written through a control: validated again before the post.
    Validated = InEventHandler && Info->HasRelation;
  }
  OwnerQuery->DataEvent(deDataChange, this);
}

bool TKwField::DoValidate(bool, std::string&) { return true; }

std::string TKwField::GetDisplayText() { return GetListIndex(CurrentSlot()); }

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
