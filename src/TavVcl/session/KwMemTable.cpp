#include "TavVcl/session/KwMemTable.h"

#include <cmath>

#include "TavVcl/foundation/KwDates.h"
#include "TavVcl/foundation/KwNumbers.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwTable.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

namespace {
const char* const kAccessRefused = "Accés au champ interdit";

int64_t TextToInt64(const std::string& Text) {
  int64_t v = 0;
  return TryStrToInt64(Trim(Text), v) ? v : 0;
}
}  // namespace

// ---- TKwMemField ------------------------------------------------------------------

TKwMemField::TKwMemField(TKwMemTable* ATable, const std::string& AName, TKwFieldType AType, int32_t ASize)
    : Table(ATable), Name(AName), Size(ASize), FieldType(AType) {}

bool TKwMemField::IsDouble() const { return FieldType == ftDouble || FieldType == ftDate || FieldType == ftTime; }
bool TKwMemField::IsText() const { return FieldType == ftChar || FieldType == ftBoolean; }
int TKwMemField::GetPos() const { return Table->Recno; }

void TKwMemField::CheckType(TKwFieldType Type) const {
  if (FieldType != Type) throw Exception(kAccessRefused);
}

void TKwMemField::CheckEditMode() {
  if (!InEditModes(Table->State)) Table->Edit();
  if (!InEditModes(Table->State)) throw Exception(Format("Modification du champ \"%s\" refusée", {Name}));
}

void TKwMemField::FieldChanged() {
  if (FieldType == ftAutoInc && IntValues[GetPos()] > Table->MaxID) Table->MaxID = IntValues[GetPos()];
}

std::string TKwMemField::GetAsString() const {
  int p = GetPos();
  if (FieldType == ftDate) return DateTimeToText("YYYYMMDD", DoubleValues[p]);
  if (IsDouble()) return FloatToStrEx(DoubleValues[p]);
  if (IsText()) return TextValues[p];
  return std::to_string(IntValues[p]);
}

void TKwMemField::SetAsString(const std::string& Value) {
  CheckEditMode();
  int p = GetPos();
  if (FieldType == ftDate) {
    DoubleValues[p] = TextToDateTime("YYYYMMDD", Value);
  } else if (IsDouble()) {
    long double v = 0;
    if (!Value.empty() && !TextToFloatEx(Value, v)) throw Exception("Format Double incorrecte");
    DoubleValues[p] = static_cast<double>(v);
  } else if (FieldType == ftBoolean) {
    TextValues[p] = Value == "X" ? "X" : "";
  } else if (FieldType == ftChar) {
    TextValues[p] = Value;
  } else {
    IntValues[p] = TextToInt64(Value);
  }
  FieldChanged();
}

int64_t TKwMemField::GetAsInt64() const {
  int p = GetPos();
  if (IsDouble()) return static_cast<int64_t>(std::trunc(DoubleValues[p]));
  if (FieldType == ftBoolean) return TextValues[p] == "X" ? 1 : 0;
  if (FieldType == ftChar) return TextToInt64(TextValues[p]);
  return IntValues[p];
}

int32_t TKwMemField::GetAsInteger() const {
  int p = GetPos();
  if (FieldType == ftChar) {
    int v = 0;
    return TryStrToInt(Trim(TextValues[p]), v) ? v : 0;
  }
  return static_cast<int32_t>(GetAsInt64());
}

void TKwMemField::SetAsInt64(int64_t Value) {
  CheckEditMode();
  int p = GetPos();
  if (IsDouble())
    DoubleValues[p] = static_cast<double>(Value);
  else if (FieldType == ftBoolean)
    TextValues[p] = Value != 0 ? "X" : "";
  else if (FieldType == ftChar)
    TextValues[p] = std::to_string(Value);
  else
    IntValues[p] = Value;
  FieldChanged();
}

void TKwMemField::SetAsInteger(int32_t Value) { SetAsInt64(Value); }

bool TKwMemField::GetAsBoolean() const {
  CheckType(ftBoolean);
  return TextValues[GetPos()] == "X";
}

void TKwMemField::SetAsBoolean(bool Value) {
  CheckType(ftBoolean);
  CheckEditMode();
  TextValues[GetPos()] = Value ? "X" : "";
}

TDateTime TKwMemField::GetAsDate() const {
  CheckType(ftDate);
  return std::trunc(DoubleValues[GetPos()]);
}

void TKwMemField::SetAsDate(TDateTime Value) {
  CheckType(ftDate);
  CheckEditMode();
  DoubleValues[GetPos()] = std::trunc(Value);
}

TDateTime TKwMemField::GetAsTime() const {
  CheckType(ftTime);
  double v = DoubleValues[GetPos()];
  return v - std::trunc(v);
}

void TKwMemField::SetAsTime(TDateTime Value) {
  CheckType(ftTime);
  CheckEditMode();
  DoubleValues[GetPos()] = Value - std::trunc(Value);
}

Variant TKwMemField::GetAsVariant() const {
  int p = GetPos();
  if (IsDouble()) return Variant(DoubleValues[p]);
  if (FieldType == ftBoolean) return Variant(TextValues[p] == "X");
  if (FieldType == ftChar) return Variant(TextValues[p]);
  return Variant(static_cast<long long>(IntValues[p]));
}

void TKwMemField::StoreVariant(const Variant& Value) {
  int p = GetPos();
  if (IsDouble())
    DoubleValues[p] = Value.AsDouble();
  else if (FieldType == ftBoolean)
    TextValues[p] = Value.AsBoolean() ? "X" : "";
  else if (FieldType == ftChar)
    TextValues[p] = Value.AsString();
  else
    IntValues[p] = Value.AsInt64();
}

void TKwMemField::SetAsVariant(const Variant& Value) {
  CheckEditMode();
  StoreVariant(Value);
  FieldChanged();
}

void TKwMemField::ResizeData(int N) {
  if (IsDouble())
    DoubleValues.resize(N);
  else if (IsText())
    TextValues.resize(N);
  else
    IntValues.resize(N);
}

void TKwMemField::DeleteItem(int Index) {
  if (IsDouble())
    DoubleValues.erase(DoubleValues.begin() + Index);
  else if (IsText())
    TextValues.erase(TextValues.begin() + Index);
  else
    IntValues.erase(IntValues.begin() + Index);
}

void TKwMemField::SaveValue() { SavedValue = GetAsVariant(); }
void TKwMemField::RestoreValue() { StoreVariant(SavedValue); }

// ---- lists --------------------------------------------------------------------------

int TKwMemFields::IndexOfField(const std::string& Name) const {
  for (int i = 0; i < TList::Count(); ++i)
    if (SameText(GetIt(i)->Name, Name)) return i;
  return -1;
}

void TKwMemFields::Clear() {
  for (int i = TList::Count() - 1; i >= 0; --i) delete GetIt(i);
  TList::Clear();
}

void TKwMemChilds::Add(int Recno, TKwMemTable* Child) {
  Child->ParentRecno = Recno;
  TList::Add(Child);
}

int TKwMemChilds::Count(int Recno) const {
  int n = 0;
  for (int i = 0; i < Count(); ++i) n += GetIt(i)->ParentRecno == Recno;
  return n;
}

int TKwMemChilds::IndexOfChild(int Recno, const std::string& Name) const {
  for (int i = 0; i < Count(); ++i)
    if (GetIt(i)->ParentRecno == Recno && SameText(GetIt(i)->Name(), Name)) return i;
  return -1;
}

void TKwMemChilds::ClearByRecno(int Recno) {
  for (int i = Count() - 1; i >= 0; --i) {
    TKwMemTable* child = GetIt(i);
    if (child->ParentRecno != Recno) continue;
    Delete(i);
    delete child;
  }
}

// ---- TKwMemTable ---------------------------------------------------------------------

TKwMemTable::TKwMemTable(const std::string& AName, TComponent* AOwner) : TComponent(AOwner) {
  SetName(AName);
  Clear();
}

TKwMemTable::~TKwMemTable() { Clear(); }

void TKwMemTable::Clear() {
  MaxID = 0;
  RecCount = 0;
  Recno = 0;
  SavedRecno = 0;
  Bof = Eof = true;
  Fields.Clear();
  Childs.TList::Clear();
  State = dsBrowse;
}

int TKwMemTable::CreateField(const std::string& Name, TKwFieldType FieldType, int32_t Size) {
  if (FieldType == ftUnknown || FieldType == ftDateTime || FieldType == ftBlob)
    throw Exception("Type de champ non supporté");
  auto* field = new TKwMemField(this, Name, FieldType, Size);
  field->ResizeData(RecCount);
  Fields.Add(field);
  return Fields.TList::Count() - 1;
}

void TKwMemTable::CreateFieldsFrom(TKwTable* Table) {
  Clear();
  for (int i = 0; i < Table->Fields.Count(); ++i) {
    TKwField* f = Table->Fields.GetIt(i);
    if (f->FieldType == ftUnknown || f->FieldType == ftDateTime || f->FieldType == ftBlob) continue;
    CreateField(f->FieldName, f->FieldType, f->Size);
  }
}

TKwMemField* TKwMemTable::Field(const std::string& Name) const {
  int i = Fields.IndexOfField(Name);
  return i < 0 ? nullptr : Fields.GetIt(i);
}

void TKwMemTable::SetRecno(int32_t N) {
  if (N < 0) {
    Recno = 0;
    Bof = true;
    Eof = RecCount == 0;
  } else if (N >= RecCount) {
    Recno = RecCount > 0 ? RecCount - 1 : 0;
    Eof = true;
    Bof = RecCount == 0;
  } else {
    Recno = N;
    Bof = Eof = false;
  }
}

void TKwMemTable::ReccountChanged() {
  for (int i = 0; i < Fields.TList::Count(); ++i) Fields.GetIt(i)->ResizeData(RecCount);
}

void TKwMemTable::Insert() {
  if (InEditModes(State)) return;
  SavedRecno = Recno;
  State = dsInsert;
  ++RecCount;
  ReccountChanged();
  SetRecno(RecCount - 1);
  for (int i = 0; i < Fields.TList::Count(); ++i) {
    TKwMemField* f = Fields.GetIt(i);
    bool zero = f->FieldType == ftInteger || f->FieldType == ftDouble || f->FieldType == ftAutoInc ||
                f->FieldType == ftDate || f->FieldType == ftTime || f->FieldType == ftRange;
    f->SetAsString(zero ? "0" : "");
  }
}

void TKwMemTable::Edit() {
  if (RecCount == 0) {
    Insert();
    return;
  }
  for (int i = 0; i < Fields.TList::Count(); ++i) Fields.GetIt(i)->SaveValue();
  State = dsEdit;
}

void TKwMemTable::Post() {
  if (!InEditModes(State)) return;
  if (State == dsInsert) {
    bool counted = false;
    for (int i = 0; i < Fields.TList::Count(); ++i) {
      TKwMemField* f = Fields.GetIt(i);
      if (f->FieldType != ftAutoInc || f->IntValues[Recno] != 0) continue;
      if (!counted) ++MaxID;
      counted = true;
      f->IntValues[Recno] = MaxID;
    }
  }
  State = dsBrowse;
}

void TKwMemTable::Cancel() {
  if (!InEditModes(State)) return;
  if (State == dsInsert) {
    Childs.ClearByRecno(RecCount - 1);  // children attached to the dropped record go with it
    --RecCount;
    ReccountChanged();
    SetRecno(SavedRecno);
  } else {
    for (int i = 0; i < Fields.TList::Count(); ++i) Fields.GetIt(i)->RestoreValue();
  }
  State = dsBrowse;
}

void TKwMemTable::Delete() {
  if (InEditModes(State) || RecCount == 0) return;
  int gone = Recno;
  for (int i = 0; i < Fields.TList::Count(); ++i) Fields.GetIt(i)->DeleteItem(gone);
  Childs.ClearByRecno(gone);
  // The children of the following records move up with their records.
  for (int i = 0; i < Childs.Count(); ++i)
    if (Childs.GetIt(i)->ParentRecno > gone) --Childs.GetIt(i)->ParentRecno;
  --RecCount;
  SetRecno(gone);
}

std::string TKwMemTable::Text() {
  std::string text;
  int32_t savedRecno = Recno;
  bool savedBof = Bof, savedEof = Eof;
  for (int r = 0; r < RecCount; ++r) {
    Recno = r;
    for (int i = 0; i < Fields.TList::Count(); ++i) text += Fields.GetIt(i)->GetAsString() + ";";
    text += "\r\n";
    for (int c = 0; c < Childs.Count(); ++c)
      if (Childs.GetIt(c)->ParentRecno == r) text += Childs.GetIt(c)->Text();
  }
  Recno = savedRecno;
  Bof = savedBof;
  Eof = savedEof;
  return text;
}

TKwMemTable* TKwMemTable::CreateChild(const std::string& Name) {
  auto* child = new TKwMemTable(Name, this);
  AddChild(child);
  return child;
}

void TKwMemTable::AddChild(TKwMemTable* Child) { Childs.Add(Recno, Child); }

TKwMemTable* TKwMemTable::Child(const std::string& Name) const {
  int i = Childs.IndexOfChild(Recno, Name);
  return i < 0 ? nullptr : Childs.GetIt(i);
}

void TKwMemTable::DeleteChild(const std::string& Name) {
  int i = Childs.IndexOfChild(Recno, Name);
  if (i >= 0) Childs.TList::Delete(i);
}

int TKwMemTable::GetChildCount() const { return Childs.Count(Recno); }
