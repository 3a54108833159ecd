#include "TavVcl/session/KwTypedFields.h"

#include <cmath>
#include <cstdint>

#include "TavVcl/foundation/HvLogger.h"
#include "TavVcl/foundation/KwDates.h"
#include "TavVcl/foundation/KwEncoding.h"
#include "TavVcl/foundation/KwError.h"
#include "TavVcl/foundation/KwList.h"
#include "TavVcl/foundation/KwNumbers.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwRounding.h"
#include "TavVcl/foundation/KwSqlTools.h"
#include "TavVcl/foundation/KwTranslate.h"
#include "TavVcl/session/KwKeyProcessor.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwSession.h"
#include "platform/os/Files.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

namespace {

bool IsNullVar(const Variant& V) { return V.IsEmpty() || V.IsNull(); }

[[noreturn]] void IntegerError(const std::string& Text, const std::string& Name) {
  DatabaseErrorFmt(SInvalidIntegerValue, {Text, Name}, nullptr);
}

[[noreturn]] void FloatError(const std::string& Text, const std::string& Name) {
  DatabaseErrorFmt(SInvalidDoubleValue, {Text, Name}, nullptr);
}

// A text typed for a date, time or date-time column: its value, or the
// error when it names no valid moment (the readers answer -1 or 0 then).
TDateTime ReadLocal(TKwFieldType Type, const std::string& Text, const std::string& Name) {
  TDateTime d = LocalToDateTime(Type, Text);
  bool bad = (Type == ftDate && d < 0) || (Type == ftDateTime && !Text.empty() && DateError());
  if (bad) DatabaseErrorFmt("'%s' n'est pas une date correcte pour le champ '%s'", {Text, Name}, nullptr);
  return d;
}

int64_t TextToInt64(const std::string& Text, const std::string& Name) {
  int64_t v = 0;
  if (!TryStrToInt64(Text, v)) IntegerError(Text, Name);
  return v;
}

// Halves to the even neighbour, as the platform's Round.
int64_t RoundEven(double D, const std::string& Name) {
  if (!std::isfinite(D) || std::fabs(D) >= 9.2e18) IntegerError(FloatToStrEx(D), Name);
  return static_cast<int64_t>(std::nearbyint(D));
}

double WholePart(double D) { return std::trunc(D); }
double FractionPart(double D) { return D - std::trunc(D); }

const std::string& FormatOf(const TKwField& F) { return F.ColumnFormat.empty() ? F.DisplayFormat : F.ColumnFormat; }

std::string ItemColumn(const std::string& Item, int Col) {
  if (Col < 1) return std::string();
  size_t start = 0;
  for (int i = 1; i < Col; ++i) {
    size_t p = Item.find('\x02', start);
    if (p == std::string::npos) return std::string();
    start = p + 1;
  }
  size_t end = Item.find('\x02', start);
  return Item.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

int ColumnCount(const std::string& Item) {
  int n = 1;
  for (char c : Item)
    if (c == '\x02') ++n;
  return n;
}

// Lines of a text (CR LF, LF or CR), no empty line after a final break.
std::vector<std::string> SplitLines(const std::string& Text) {
  std::vector<std::string> lines;
  size_t i = 0, n = Text.size();
  while (i < n) {
    size_t j = i;
    while (j < n && Text[j] != '\r' && Text[j] != '\n') ++j;
    lines.push_back(Text.substr(i, j - i));
    if (j < n && Text[j] == '\r' && j + 1 < n && Text[j + 1] == '\n') ++j;
    i = j + 1;
  }
  return lines;
}

std::string StreamText(TMemoryStream& S) { return std::string(S.Memory(), static_cast<size_t>(S.Size())); }

void SetStreamText(TMemoryStream& S, const std::string& Text) {
  S.Clear();
  if (!Text.empty()) S.WriteBuffer(Text.data(), static_cast<int64_t>(Text.size()));
  S.SetPosition(0);
}

}  // namespace

// ---- Boolean ---------------------------------------------------------------

TKwBooleanField::TKwBooleanField(TKwCustomQuery* Query) : TKwField(Query) {
  FieldType = ftBoolean;
  FData = std::make_unique<TBooleanArray>();
}

void TKwBooleanField::SetOldValue(const Variant& Value) {
  try {
    OldValue = Value.IsString() ? Value.StringRef() == "X" : Value.AsBoolean();
  } catch (const std::exception&) {
    OldValue = false;
  }
}

bool TKwBooleanField::GetValue(Variant& Buffer, int Slot) const {
  if (Slot < 0 || Slot >= SlotCount() || NoRow()) {
    Buffer = false;
    return false;
  }
  Buffer = FData->GetAsBoolean(Slot);
  return true;
}

void TKwBooleanField::SetValue(int Slot, const Variant& Buffer) {
  FData->SetAsBoolean(Slot, IsNullVar(Buffer) ? false : Buffer.AsBoolean());
}

void TKwBooleanField::ClearValue(int Slot) { FData->SetAsBoolean(Slot, false); }

bool TKwBooleanField::GetAsBoolean() {
  Variant v;
  GetValue(v, CurrentSlot());
  return v.AsBoolean();
}

void TKwBooleanField::SetAsBoolean(bool Value) {
  if (Value == GetAsBoolean() || !BeginWrite()) return;
  FData->SetAsBoolean(CurrentSlot(), Value);
  EndWrite();
}

std::string TKwBooleanField::GetAsString() { return GetListIndex(CurrentSlot()); }
void TKwBooleanField::SetAsString(const std::string& Value) { SetAsBoolean(Value == "X"); }
Variant TKwBooleanField::GetAsVariant() { return GetAsBoolean(); }
void TKwBooleanField::SetAsVariant(const Variant& Value) { SetAsBoolean(IsNullVar(Value) ? false : Value.AsBoolean()); }

std::string TKwBooleanField::GetListIndex(int Slot) {
  Variant v;
  return GetValue(v, Slot) && v.AsBoolean() ? BOOLVAL[1] : BOOLVAL[0];
}

std::string TKwBooleanField::GetShownText(int Slot) {
  Variant v;
  if (!GetValue(v, Slot)) return std::string();
  return v.AsBoolean() ? Td("Oui") : Td("Non");
}

std::vector<std::string> TKwBooleanField::Captions() const { return {Td("Oui"), Td("Non")}; }

bool TKwBooleanField::IsEmpty() { return !GetAsBoolean(); }

// ---- integer and range ------------------------------------------------------

TKwIntegerField::TKwIntegerField(TKwCustomQuery* Query) : TKwField(Query) {
  FieldType = ftInteger;
  FData = std::make_unique<TInt64Array>();
}

TKwRangeField::TKwRangeField(TKwCustomQuery* Query) : TKwIntegerField(Query) { FieldType = ftRange; }

namespace {

// A 64-bit value as an Integer variant when it fits, as an Int64 one beyond.
Variant IntegerVariant(int64_t V) {
  if (V >= INT32_MIN && V <= INT32_MAX) return static_cast<int32_t>(V);
  return static_cast<long long>(V);
}

}  // namespace

void TKwIntegerField::SetOldValue(const Variant& Value) {
  try {
    OldValue = IntegerVariant(Value.IsString() ? StrToInt64Def(Value.StringRef(), 0) : Value.AsInt64());
  } catch (const std::exception&) {
    OldValue = 0;
  }
}

bool TKwIntegerField::GetValue(Variant& Buffer, int Slot) const {
  if (Slot < 0 || Slot >= SlotCount() || NoRow()) {
    Buffer = 0;
    return false;
  }
  Buffer = IntegerVariant(FData->GetAsInt64(Slot));
  return true;
}

void TKwIntegerField::SetValue(int Slot, const Variant& Buffer) {
  FData->SetAsInt64(Slot, IsNullVar(Buffer) ? 0 : Buffer.AsInt64());
}

void TKwIntegerField::StoreInt64(int Slot, int64_t Value) { FData->SetAsInt64(Slot, Value); }

void TKwIntegerField::ClearValue(int Slot) { FData->SetAsInt64(Slot, 0); }

int32_t TKwIntegerField::GetAsInteger() { return static_cast<int32_t>(GetAsInt64()); }
void TKwIntegerField::SetAsInteger(int32_t Value) { SetAsInt64(Value); }
uint64_t TKwIntegerField::GetAsID() { return static_cast<uint64_t>(GetAsInt64()); }
void TKwIntegerField::SetAsID(uint64_t Value) { SetAsInt64(static_cast<int64_t>(Value)); }

int64_t TKwIntegerField::GetAsInt64() {
  Variant v;
  GetValue(v, CurrentSlot());
  return v.AsInt64();
}

void TKwIntegerField::SetAsInt64(int64_t Value) {
  if (Value == GetAsInt64() || !BeginWrite()) return;
  FData->SetAsInt64(CurrentSlot(), Value);
  EndWrite();
}

double TKwIntegerField::GetAsDouble() { return static_cast<double>(GetAsInt64()); }
void TKwIntegerField::SetAsDouble(double Value) { SetAsInt64(RoundEven(Value, Caption())); }

std::string TKwIntegerField::GetAsString() {
  Variant v;
  return GetValue(v, CurrentSlot()) ? std::to_string(v.AsInt64()) : std::string();
}

void TKwIntegerField::SetAsString(const std::string& Value) {
  if (Value.empty()) return SetAsInt64(0);
  SetAsInt64(TextToInt64(Value, Caption()));
}

Variant TKwIntegerField::GetAsVariant() { return IntegerVariant(GetAsInt64()); }
void TKwIntegerField::SetAsVariant(const Variant& Value) { SetAsInt64(IsNullVar(Value) ? 0 : Value.AsInt64()); }

std::string TKwIntegerField::GetListIndex(int Slot) {
  Variant v;
  if (!GetValue(v, Slot)) return std::string();
  const std::string& fmt = FormatOf(*this);
  return fmt.empty() ? std::to_string(v.AsInt64()) : FormatFloatEx(fmt, static_cast<double>(v.AsInt64()));
}

bool TKwIntegerField::IsEmpty() { return GetAsInt64() == 0; }

// ---- auto-increment ----------------------------------------------------------

TKwAutoIncField::TKwAutoIncField(TKwCustomQuery* Query) : TKwField(Query) {
  FieldType = ftAutoInc;
  FData = std::make_unique<TIDArray>();
}

int TKwAutoIncField::CurrentSlot() const { return RecordIdMode ? OwnerQuery->CurrentRow : TKwField::CurrentSlot(); }

void TKwAutoIncField::SetOldValue(const Variant& Value) {
  try {
    OldValue = Value.IsString() ? StrToIntDef(Value.StringRef(), 0) : Value.AsInteger();
  } catch (const std::exception&) {
    OldValue = 0;
  }
}

bool TKwAutoIncField::GetValue(Variant& Buffer, int Slot) const {
  if (Slot < 0 || Slot >= SlotCount() || (!RecordIdMode && NoRow())) {
    Buffer = 0u;
    return false;
  }
  Buffer = FData->GetAsID(Slot);
  return true;
}

void TKwAutoIncField::SetValue(int Slot, const Variant& Buffer) {
  FData->SetAsID(Slot, IsNullVar(Buffer) ? 0u : static_cast<uint64_t>(Buffer.AsInt64()));
}

void TKwAutoIncField::StoreInt64(int Slot, int64_t Value) { FData->SetAsID(Slot, static_cast<uint64_t>(Value)); }

void TKwAutoIncField::ClearValue(int Slot) { FData->SetAsID(Slot, 0); }

uint64_t TKwAutoIncField::GetAsID() {
  Variant v;
  GetValue(v, CurrentSlot());
  return static_cast<uint64_t>(v.AsInt64());
}

void TKwAutoIncField::SetAsID(uint64_t Value) {
  if (Value == GetAsID() || !BeginWrite(false)) return;
  FData->SetAsID(CurrentSlot(), Value);
  EndWrite();
}

int32_t TKwAutoIncField::GetAsInteger() { return static_cast<int32_t>(GetAsID()); }
void TKwAutoIncField::SetAsInteger(int32_t Value) { SetAsID(static_cast<uint64_t>(Value)); }

std::string TKwAutoIncField::GetAsString() {
  Variant v;
  return GetValue(v, CurrentSlot()) ? std::to_string(static_cast<uint64_t>(v.AsInt64())) : std::string();
}

// Identifiers are written by the key entry of the key processor only, which
// this build of the data session does not have yet.
void TKwAutoIncField::SetAsString(const std::string& Value) {
  // Only a key typed during key entry of an edited record is stored (as it
  // is, without checks or notice): the record that has it is then sought.
  if (OwnerQuery->State != dsEdit || !OwnerQuery->KeyProcessor || !OwnerQuery->KeyProcessor->KeyEntry) return;
  FData->SetAsID(CurrentSlot(), static_cast<uint64_t>(TextToInt64(Value, Caption())));
}

Variant TKwAutoIncField::GetAsVariant() { return GetAsID(); }

std::string TKwAutoIncField::GetListIndex(int Slot) {
  Variant v;
  if (!GetValue(v, Slot)) return std::string();
  const uint64_t id = static_cast<uint64_t>(v.AsInt64());
  const std::string& fmt = FormatOf(*this);
  return fmt.empty() ? std::to_string(id) : FormatFloatEx(fmt, id);
}

bool TKwAutoIncField::IsEmpty() { return GetAsID() == 0; }

void TKwAutoIncField::SetIDValue(int Slot, uint64_t ID) { FData->SetAsID(Slot, ID); }
uint64_t TKwAutoIncField::IDValue(int Slot) const { return FData->GetAsID(Slot); }

// ---- double ---------------------------------------------------------------------

TKwDoubleField::TKwDoubleField(TKwCustomQuery* Query) : TKwField(Query) {
  FieldType = ftDouble;
  FData = std::make_unique<TDoubleArray>();
}

void TKwDoubleField::SetOldValue(const Variant& Value) {
  try {
    OldValue = Value.IsString() ? StrToFloatEx(Value.StringRef()) : Value.AsDouble();
  } catch (const std::exception&) {
    OldValue = 0.0;
  }
}

bool TKwDoubleField::GetValue(Variant& Buffer, int Slot) const {
  if (Slot < 0 || Slot >= SlotCount() || NoRow()) {
    Buffer = 0.0;
    return false;
  }
  Buffer = FData->GetAsDouble(Slot);
  return true;
}

namespace {

// A number written as digits with at most one point and a sign: the form of
// an exact decimal, kept as text.
bool PlainDecimal(const std::string& T) {
  size_t i = T.size() > 1 && (T[0] == '-' || T[0] == '+') ? 1 : 0;
  bool digit = false, point = false;
  for (; i < T.size(); ++i) {
    if (T[i] >= '0' && T[i] <= '9')
      digit = true;
    else if (T[i] == '.' && !point)
      point = true;
    else
      return false;
  }
  return digit;
}

// A plain decimal of more significant digits than a double keeps (15): its
// text is the value.
bool BeyondDouble(const std::string& T) {
  if (!PlainDecimal(T)) return false;
  std::string digits;
  for (char c : T)
    if (c >= '0' && c <= '9') digits += c;
  const size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) return false;
  size_t last = digits.size();
  if (T.find('.') != std::string::npos)
    while (last > first && digits[last - 1] == '0') --last;
  return last - first > 15;
}

}  // namespace

const std::string* TKwDoubleField::ExactText(int Slot) const {
  return Slot >= 0 && Slot < static_cast<int>(FExact.size()) && !FExact[Slot].empty() ? &FExact[Slot] : nullptr;
}

void TKwDoubleField::SetExact(int Slot, std::string Text) {
  if (Slot < 0) return;
  if (Text.empty() && Slot >= static_cast<int>(FExact.size())) return;
  if (Slot >= static_cast<int>(FExact.size())) FExact.resize(Slot + 1);
  FExact[Slot] = std::move(Text);
}

void TKwDoubleField::ResizeData(int N) {
  TKwField::ResizeData(N);
  if (static_cast<int>(FExact.size()) > N + 1) FExact.resize(N + 1);
}

void TKwDoubleField::SetValue(int Slot, const Variant& Buffer) {
  // An exact decimal arrives as its text: the double is what it rounds to,
  // the text is kept when the double does not hold it.
  if (Buffer.IsString() && PlainDecimal(Buffer.StringRef())) {
    FData->SetAsDouble(Slot, std::strtod(Buffer.StringRef().c_str(), nullptr));
    SetExact(Slot, BeyondDouble(Buffer.StringRef()) ? Buffer.StringRef() : std::string());
    return;
  }
  FData->SetAsDouble(Slot, IsNullVar(Buffer) ? 0.0 : Buffer.AsDouble());
  SetExact(Slot, std::string());
}

void TKwDoubleField::StoreDouble(int Slot, double Value) {
  FData->SetAsDouble(Slot, Value);
  SetExact(Slot, std::string());
}

void TKwDoubleField::ClearValue(int Slot) {
  FData->SetAsDouble(Slot, 0);
  SetExact(Slot, std::string());
}

double TKwDoubleField::GetAsDouble() {
  Variant v;
  GetValue(v, CurrentSlot());
  return v.AsDouble();
}

void TKwDoubleField::SetAsDouble(double Value) {
  if ((Value == GetAsDouble() && !ExactText(CurrentSlot())) || !BeginWrite()) return;
  double d = Value;
  // Beyond what the decimal rounding takes, a double has no such decimals.
  if (std::isfinite(d) && std::fabs(d) < MaxRoundableValue(Decimals))
    d = static_cast<double>(RoundDblTo(d, -Decimals, drHalfEven, 0));
  if (!(d <= MaxValue && d >= -MaxValue))
    DatabaseErrorFmt(SFieldRangeError,
                     {FloatToStrEx(d), Caption(), FloatToStrEx(-MaxValue), "+" + FloatToStrEx(MaxValue)}, nullptr);
  FData->SetAsDouble(CurrentSlot(), d);
  SetExact(CurrentSlot(), std::string());
  EndWrite();
}

int32_t TKwDoubleField::GetAsInteger() { return static_cast<int32_t>(RoundEven(GetAsDouble(), Caption())); }
void TKwDoubleField::SetAsInteger(int32_t Value) { SetAsDouble(Value); }

std::string TKwDoubleField::GetAsString() {
  Variant v;
  if (!GetValue(v, CurrentSlot())) return std::string();
  const std::string* exact = ExactText(CurrentSlot());
  return exact ? *exact : FloatToStrEx(v.AsDouble());
}

void TKwDoubleField::SetAsString(const std::string& Value) {
  if (Value.empty()) return SetAsDouble(0);
  long double d = 0;
  if (!TextToFloatEx(Value, d)) FloatError(Value, Caption());
  // A decimal of more digits than a double holds, within the field's
  // decimals, is kept as typed.
  const size_t point = Value.find('.');
  const bool exact = BeyondDouble(Value) && (point == std::string::npos || Value.size() - point - 1 <=
                                                                                static_cast<size_t>(std::max<int>(Decimals, 0)));
  if (!exact) return SetAsDouble(static_cast<double>(d));
  const std::string* current = ExactText(CurrentSlot());
  if ((current && *current == Value) || !BeginWrite()) return;
  const double v = static_cast<double>(d);
  if (!(v <= MaxValue && v >= -MaxValue))
    DatabaseErrorFmt(SFieldRangeError,
                     {FloatToStrEx(v), Caption(), FloatToStrEx(-MaxValue), "+" + FloatToStrEx(MaxValue)}, nullptr);
  FData->SetAsDouble(CurrentSlot(), v);
  SetExact(CurrentSlot(), Value);
  EndWrite();
}

Variant TKwDoubleField::GetAsVariant() { return GetAsDouble(); }
void TKwDoubleField::SetAsVariant(const Variant& Value) { SetAsDouble(IsNullVar(Value) ? 0.0 : Value.AsDouble()); }

std::string TKwDoubleField::GetListIndex(int Slot) {
  Variant v;
  if (!GetValue(v, Slot)) return std::string();
  const std::string& fmt = FormatOf(*this);
  return FormatFloatEx(fmt.empty() ? std::string("### ### ### ### ##0.00") : fmt, v.AsDouble());
}

bool TKwDoubleField::IsEmpty() { return GetAsDouble() == 0; }

// ---- text -------------------------------------------------------------------------

TKwStringField::TKwStringField(TKwCustomQuery* Query) : TKwField(Query) {
  FieldType = ftChar;
  FData = std::make_unique<TStringArray>();
}

void TKwStringField::SetOldValue(const Variant& Value) {
  try {
    OldValue = VarToStr(Value);
  } catch (const std::exception&) {
    OldValue = std::string();
  }
}

bool TKwStringField::GetValue(Variant& Buffer, int Slot) const {
  const TKwState s = OwnerQuery->State;
  if (Slot < 0 || Slot >= SlotCount() || (NoRow() && s != dsInsert && s != dsDuplic)) {
    Buffer = std::string();
    return false;
  }
  Buffer = FData->GetAsString(Slot);
  return true;
}

void TKwStringField::SetValue(int Slot, const Variant& Buffer) { FData->SetAsString(Slot, VarToStr(Buffer)); }

void TKwStringField::StoreText(int Slot, std::string&& Value) { FData->SetAsString(Slot, std::move(Value)); }

void TKwStringField::StoreTextView(int Slot, std::string_view Value) { FData->AssignString(Slot, Value); }

void TKwStringField::ClearValue(int Slot) { FData->SetAsString(Slot, std::string()); }

std::string TKwStringField::SlotText() {
  Variant v;
  GetValue(v, CurrentSlot());
  return v.StringRef();
}

std::string TKwStringField::GetAsString() { return SlotText(); }

void TKwStringField::SetAsString(const std::string& Value) {
  if (Value == SlotText() || !BeginWrite()) return;
  FData->SetAsString(CurrentSlot(), Value);
  EndWrite();
}

bool TKwStringField::GetAsBoolean() { return SlotText() == "X"; }
void TKwStringField::SetAsBoolean(bool Value) { SetAsString(Value ? "X" : ""); }
uint64_t TKwStringField::GetAsID() { return static_cast<uint64_t>(StrToInt64Def(SlotText(), 0)); }
void TKwStringField::SetAsID(uint64_t Value) { SetAsString(std::to_string(Value)); }
int32_t TKwStringField::GetAsInteger() { return StrToIntDef(SlotText(), 0); }
void TKwStringField::SetAsInteger(int32_t Value) { SetAsString(std::to_string(Value)); }
int64_t TKwStringField::GetAsInt64() { return StrToInt64Def(SlotText(), 0); }
void TKwStringField::SetAsInt64(int64_t Value) { SetAsString(std::to_string(Value)); }
double TKwStringField::GetAsDouble() { return StrToFloatEx(SlotText()); }
void TKwStringField::SetAsDouble(double Value) { SetAsString(FloatToStrEx(Value)); }
Variant TKwStringField::GetAsVariant() { return SlotText(); }
void TKwStringField::SetAsVariant(const Variant& Value) {
  SetAsString(IsNullVar(Value) ? std::string() : Value.AsString());
}

std::string TKwStringField::GetListIndex(int Slot) {
  Variant v;
  GetValue(v, Slot);
  return v.StringRef();
}

bool TKwStringField::IsEmpty() { return SlotText().empty(); }

// ---- date ---------------------------------------------------------------------------

TKwDateField::TKwDateField(TKwCustomQuery* Query) : TKwField(Query) {
  FieldType = ftDate;
  FData = std::make_unique<TIntegerArray>();
}

void TKwDateField::SetOldValue(const Variant& Value) {
  try {
    double d = Value.IsString() ? StrToFloatEx(Value.StringRef()) : Value.AsDouble();
    OldValue = static_cast<int64_t>(WholePart(d));
  } catch (const std::exception&) {
    OldValue = static_cast<int64_t>(0);
  }
}

bool TKwDateField::GetValue(Variant& Buffer, int Slot) const {
  if (Slot < 0 || Slot >= SlotCount() || NoRow()) {
    Buffer = 0;
    return false;
  }
  const int32_t day = FData->GetAsInteger(Slot);
  Buffer = day;
  return day != 0;
}

void TKwDateField::SetValue(int Slot, const Variant& Buffer) {
  FData->SetAsInteger(Slot, IsNullVar(Buffer) ? 0 : static_cast<int32_t>(WholePart(Buffer.AsDouble())));
}

void TKwDateField::ClearValue(int Slot) { FData->SetAsInteger(Slot, 0); }

TDateTime TKwDateField::GetAsDateTime() {
  Variant v;
  return GetValue(v, CurrentSlot()) ? v.AsInteger() : 0;
}

void TKwDateField::SetAsDateTime(TDateTime Value) {
  const int32_t day = static_cast<int32_t>(WholePart(Value));
  if (day == static_cast<int32_t>(GetAsDateTime())) {
    // Same day: bound controls still redisplay the date as typed.
    OwnerQuery->DataEvent(deDataChange, this);
    return;
  }
  if (!BeginWrite()) return;
  FData->SetAsInteger(CurrentSlot(), day);
  EndWrite();
}

int32_t TKwDateField::GetAsInteger() { return static_cast<int32_t>(WholePart(GetAsDateTime())); }

std::string TKwDateField::GetAsString() {
  Variant v;
  if (GetValue(v, CurrentSlot())) return DateTimeToLocal(ftDate, DisplayFormat, v.AsInteger());
  return OwnerQuery->ComponentState().Contains(csDesigning) ? "      /  /  " : "";
}

void TKwDateField::SetAsString(const std::string& Value) { SetAsDateTime(ReadLocal(ftDate, Value, Caption())); }

Variant TKwDateField::GetAsVariant() {
  const TDateTime d = GetAsDateTime();
  return d == 0 ? Variant::FromCurrency(0) : VarFromDateTime(d);
}

void TKwDateField::SetAsVariant(const Variant& Value) {
  if (IsNullVar(Value)) return SetAsDateTime(0);
  if (Value.IsString()) return SetAsDateTime(Value.StringRef().empty() ? 0 : StrToDate(Value.StringRef()));
  SetAsDateTime(Value.AsDouble());
}

std::string TKwDateField::GetListIndex(int Slot) {
  Variant v;
  return GetValue(v, Slot) ? DateTimeToLocal(ftDate, FormatOf(*this), v.AsInteger()) : std::string();
}

bool TKwDateField::IsEmpty() { return GetAsDateTime() == 0; }

// ---- time -----------------------------------------------------------------------------

TKwTimeField::TKwTimeField(TKwCustomQuery* Query) : TKwField(Query) {
  FieldType = ftTime;
  FData = std::make_unique<TDoubleArray>();
}

void TKwTimeField::SetOldValue(const Variant& Value) {
  try {
    OldValue = FractionPart(Value.IsString() ? StrToFloatEx(Value.StringRef()) : Value.AsDouble());
  } catch (const std::exception&) {
    OldValue = 0.0;
  }
}

bool TKwTimeField::GetValue(Variant& Buffer, int Slot) const {
  if (Slot < 0 || Slot >= SlotCount() || NoRow()) {
    Buffer = 0.0;
    return false;
  }
  Buffer = FData->GetAsDouble(Slot);
  return true;
}

void TKwTimeField::SetValue(int Slot, const Variant& Buffer) {
  FData->SetAsDouble(Slot, IsNullVar(Buffer) ? 0.0 : FractionPart(Buffer.AsDouble()));
}

void TKwTimeField::ClearValue(int Slot) { FData->SetAsDouble(Slot, 0); }

TDateTime TKwTimeField::GetAsDateTime() {
  Variant v;
  GetValue(v, CurrentSlot());
  return v.AsDouble();
}

void TKwTimeField::SetAsDateTime(TDateTime Value) {
  const double t = FractionPart(Value);
  if (t == GetAsDateTime()) {
    OwnerQuery->DataEvent(deDataChange, this);
    return;
  }
  if (!BeginWrite()) return;
  FData->SetAsDouble(CurrentSlot(), t);
  EndWrite();
}

std::string TKwTimeField::GetAsString() {
  Variant v;
  return GetValue(v, CurrentSlot()) ? DateTimeToLocal(ftTime, DisplayFormat, v.AsDouble()) : std::string();
}

void TKwTimeField::SetAsString(const std::string& Value) { SetAsDateTime(ReadLocal(ftTime, Value, Caption())); }
Variant TKwTimeField::GetAsVariant() { return VarFromDateTime(GetAsDateTime()); }
void TKwTimeField::SetAsVariant(const Variant& Value) { SetAsDateTime(IsNullVar(Value) ? 0.0 : Value.AsDouble()); }

std::string TKwTimeField::GetListIndex(int Slot) {
  Variant v;
  return GetValue(v, Slot) ? DateTimeToLocal(ftTime, FormatOf(*this), v.AsDouble()) : std::string();
}

bool TKwTimeField::IsEmpty() { return GetAsDateTime() == 0; }

// ---- date-time ------------------------------------------------------------------------

TKwDateTimeField::TKwDateTimeField(TKwCustomQuery* Query) : TKwField(Query) {
  FieldType = ftDateTime;
  FData = std::make_unique<TDoubleArray>();
}

void TKwDateTimeField::SetOldValue(const Variant& Value) {
  try {
    OldValue = Value.IsString() ? StrToFloatEx(Value.StringRef()) : Value.AsDouble();
  } catch (const std::exception&) {
    OldValue = 0.0;
  }
}

bool TKwDateTimeField::GetValue(Variant& Buffer, int Slot) const {
  if (Slot < 0 || Slot >= SlotCount() || NoRow()) {
    Buffer = 0.0;
    return false;
  }
  Buffer = FData->GetAsDouble(Slot);
  return true;
}

void TKwDateTimeField::SetValue(int Slot, const Variant& Buffer) {
  FData->SetAsDouble(Slot, IsNullVar(Buffer) ? 0.0 : Buffer.AsDouble());
}

void TKwDateTimeField::ClearValue(int Slot) { FData->SetAsDouble(Slot, 0); }

TDateTime TKwDateTimeField::GetAsDateTime() {
  Variant v;
  GetValue(v, CurrentSlot());
  return v.AsDouble();
}

void TKwDateTimeField::SetAsDateTime(TDateTime Value) {
  if (Value == GetAsDateTime() || !BeginWrite()) return;
  FData->SetAsDouble(CurrentSlot(), Value);
  EndWrite();
}

std::string TKwDateTimeField::GetAsString() {
  Variant v;
  return GetValue(v, CurrentSlot()) ? DateTimeToLocal(ftDateTime, DisplayFormat, v.AsDouble()) : std::string();
}

void TKwDateTimeField::SetAsString(const std::string& Value) {
  SetAsDateTime(ReadLocal(ftDateTime, Value, Caption()));
}

Variant TKwDateTimeField::GetAsVariant() { return VarFromDateTime(GetAsDateTime()); }
void TKwDateTimeField::SetAsVariant(const Variant& Value) {
  SetAsDateTime(IsNullVar(Value) ? 0.0 : Value.AsDouble());
}

std::string TKwDateTimeField::GetListIndex(int Slot) {
  Variant v;
  return GetValue(v, Slot) ? DateTimeToLocal(ftDateTime, FormatOf(*this), v.AsDouble()) : std::string();
}

// ---- enumeration --------------------------------------------------------------------

TKwEnumField::TKwEnumField(TKwCustomQuery* Query) : TKwField(Query), EnumList(std::make_unique<TStringList>()) {
  FieldType = ftEnum;
  FData = std::make_unique<TInt64Array>();
}

void TKwEnumField::SetOldValue(const Variant& Value) {
  try {
    OldValue = Value.IsString() ? StrToInt64Def(Value.StringRef(), 0) : Value.AsInt64();
  } catch (const std::exception&) {
    OldValue = static_cast<int64_t>(0);
  }
}

bool TKwEnumField::GetValue(Variant& Buffer, int Slot) const {
  if (Slot < 0 || Slot >= SlotCount() || NoRow()) {
    Buffer = static_cast<int64_t>(0);
    return false;
  }
  Buffer = FData->GetAsInt64(Slot);
  return true;
}

void TKwEnumField::SetValue(int Slot, const Variant& Buffer) {
  FData->SetAsInt64(Slot, IsNullVar(Buffer) ? 0 : Buffer.AsInt64());
}

void TKwEnumField::ClearValue(int Slot) { FData->SetAsInt64(Slot, 0); }

int64_t TKwEnumField::GetAsInt64() {
  Variant v;
  GetValue(v, CurrentSlot());
  return v.AsInt64();
}

void TKwEnumField::SetAsInt64(int64_t Value) {
  if (Value == GetAsInt64() || !BeginWrite()) return;
  FData->SetAsInt64(CurrentSlot(), Value);
  EndWrite();
}

uint64_t TKwEnumField::GetAsID() { return static_cast<uint64_t>(GetAsInt64()); }
void TKwEnumField::SetAsID(uint64_t Value) { SetAsInt64(Value); }

std::string TKwEnumField::GetAsString() {
  Variant v;
  return GetValue(v, CurrentSlot()) ? std::to_string(v.AsInt64()) : std::string();
}

void TKwEnumField::SetAsString(const std::string& Value) {
  SetAsInt64(Value.empty() ? 0 : TextToInt64(Value, Caption()));
}

Variant TKwEnumField::GetAsVariant() { return GetAsInt64(); }
void TKwEnumField::SetAsVariant(const Variant& Value) { SetAsInt64(IsNullVar(Value) ? 0 : Value.AsInt64()); }

std::string TKwEnumField::GetAsCode() {
  const int i = GetMonoValue(CurrentSlot());
  return i < 0 ? std::string() : ItemColumn(EnumList->Get(i), 1);
}

void TKwEnumField::SetAsCode(const std::string& Value) {
  for (int i = 0; i < EnumList->Count(); ++i)
    if (SameText(ItemColumn(EnumList->Get(i), 1), Value)) return SetAsInt64(Power2(ItemBit(i)));
}

bool TKwEnumField::IsEmpty() { return GetAsInt64() == 0; }

void TKwEnumField::AddEnumItem(const std::string& Text, int Bit) {
  EnumList->AddObject(Text, reinterpret_cast<TObject*>(static_cast<intptr_t>(Bit)));
}

std::string TKwEnumField::ItemText(int I) const {
  // A column without its own choice shows the caption, the code when the
  // item has none.
  const std::string& item = EnumList->Get(I);
  if (Trim(ColumnFormat).empty()) {
    const std::string caption = ItemColumn(item, 2);
    return caption.empty() ? ItemColumn(item, 1) : caption;
  }
  return ItemColumn(item, StrToIntDef(ColumnFormat, 0) + 1);
}

int TKwEnumField::ItemBit(int I) const { return static_cast<int>(reinterpret_cast<intptr_t>(EnumList->Objects(I))); }

int TKwEnumField::GetMonoValue(int Slot) const {
  Variant v;
  if (EnumList->Count() == 0 || !GetValue(v, Slot)) return -1;
  const uint64_t set = static_cast<uint64_t>(v.AsInt64());
  if (set == 0 || (set & (set - 1)) != 0) return -1;
  int bit = 0;
  while (!((set >> bit) & 1u)) ++bit;
  for (int i = 0; i < EnumList->Count(); ++i)
    if (ItemBit(i) == bit) return i;
  return -1;
}

std::string TKwEnumField::GetListIndex(int Slot) {
  const int i = GetMonoValue(Slot);
  if (i >= 0) return ItemText(i);
  Variant v;
  if (!GetValue(v, Slot)) return std::string();
  const std::string& fmt = FormatOf(*this);
  // No value of the enumeration: nothing to show, unless a format asks
  // for the number.
  if (v.AsInt64() == 0 && fmt.empty()) return std::string();
  return fmt.empty() ? std::to_string(v.AsInt64()) : FormatFloatEx(fmt, static_cast<long double>(v.AsInt64()));
}

std::string TKwEnumField::GetShownText(int Slot) {
  Variant v;
  if (GetMonoValue(Slot) >= 0 || !Trim(ColumnFormat).empty() || !GetValue(v, Slot)) return GetListIndex(Slot);
  // Several values: each one's caption, when each has an item.
  uint64_t left = static_cast<uint64_t>(v.AsInt64());
  std::string shown;
  for (int i = 0; i < EnumList->Count() && left != 0; ++i) {
    const uint64_t bit = uint64_t{1} << ItemBit(i);
    if ((left & bit) == 0) continue;
    left &= ~bit;
    shown += (shown.empty() ? "" : ", ") + ItemText(i);
  }
  return left == 0 ? shown : GetListIndex(Slot);
}

std::vector<std::string> TKwEnumField::Captions() const {
  std::vector<std::string> captions;
  for (int i = 0; i < EnumList->Count(); ++i) captions.push_back(ItemText(i));
  return captions;
}

std::string TKwEnumField::GetEditText() { return GetDisplayText(); }

void TKwEnumField::SetEditText(const std::string& Value) {
  const std::string text = Trim(Value);
  if (text.empty()) return SetAsInt64(0);
  for (int pass = 0; pass < 3; ++pass)
    for (int i = 0; i < EnumList->Count(); ++i) {
      const std::string& item = EnumList->Get(i);
      const std::string column = pass == 0 ? ItemText(i) : ItemColumn(item, pass == 1 ? 2 : 1);
      if (!column.empty() && SameText(column, text)) return SetAsInt64(Power2(ItemBit(i)));
    }
  int64_t n = 0;
  if (TryStrToInt64(text, n)) return SetAsInt64(n);
  if (const int64_t v = EnumSeek(text, 2)) return SetAsInt64(v);
  DatabaseErrorFmt("'%s' n'est pas une valeur correcte pour le champ '%s'", {text, Caption()}, nullptr);
}

std::string TKwEnumField::Enum(int Col) {
  uint64_t left = static_cast<uint64_t>(GetAsInt64());
  std::string r;
  for (int i = 0; i < EnumList->Count() && left != 0; ++i) {
    const int bit = ItemBit(i);
    if (bit < 0 || bit > 63 || !((left >> bit) & 1u)) continue;
    left &= ~(uint64_t(1) << bit);
    r += "~" + ItemColumn(EnumList->Get(i), Col);
  }
  return r.empty() ? r : r.substr(1);
}

bool TKwEnumField::EnumSet(int N) {
  if (N < 1 || N > 64) return false;
  return (static_cast<uint64_t>(GetAsInt64()) >> (N - 1)) & 1u;
}

int64_t TKwEnumField::EnumSeek(const std::string& Text, int Col) {
  if (Text.empty() || Col < 1) return 0;
  const std::string u = AnsiUpperCase(Text);
  for (int i = 0; i < EnumList->Count(); ++i) {
    const std::string item = AnsiUpperCase(EnumList->Get(i));
    if (("\x02" + item).find("\x02" + u) == std::string::npos) continue;
    if (ColumnCount(item) < Col) return 0;
    if (ItemColumn(item, Col).starts_with(u)) return Power2(ItemBit(i));
  }
  return 0;
}

int32_t TKwEnumField::EnumVal(const std::string& Text, int Col) {
  if (Text.empty() || Col < 1) return 0;
  const std::string u = AnsiUpperCase(Text);
  for (int i = 0; i < EnumList->Count(); ++i) {
    const std::string item = AnsiUpperCase(EnumList->Get(i));
    if (("\x02" + item + "\x02").find("\x02" + u + "\x02") == std::string::npos) continue;
    if (ColumnCount(item) < Col) return 0;
    if (ItemColumn(item, Col) == u) return ItemBit(i) + 1;
  }
  return 0;
}

std::string TKwEnumField::EnumStr(int N, int Col) {
  for (int i = 0; i < EnumList->Count(); ++i)
    if (ItemBit(i) == N - 1) return ItemColumn(EnumList->Get(i), Col);
  return std::string();
}

// ---- blob -------------------------------------------------------------------------------

TKwBlobField::TKwBlobField(TKwCustomQuery* Query) : TKwStringField(Query) { FieldType = ftBlob; }

TKwBlobField::~TKwBlobField() { InternalClear(true); }

void TKwBlobField::SetOldValue(const Variant& Value) { OldValue = Value; }

void TKwBlobField::ClearValue(int Slot) {
  InternalClear(true);
  TKwStringField::ClearValue(Slot);
}

std::string TKwBlobField::GetAsBlob() { return SlotText(); }

std::string BlobContentText(TMemoryStream& Content) {
  std::string r;
  for (const std::string& line : SplitLines(StreamText(Content))) r += line + "\r\n";
  if (r.size() >= 2) r.resize(r.size() - 2);
  return r;
}

std::string TKwBlobField::GetAsString() {
  if (!TextWrite && !InEditMode()) InternalLoad();
  if (!Stream || Stream->Size() == 0 || BlobType != 'T') return std::string();
  return BlobContentText(*Stream);
}

void TKwBlobField::SetAsString(const std::string& Value) {
  if (!CheckEditMode()) return;
  if (!Stream) Stream = std::make_unique<TMemoryStream>();
  std::string content;
  for (const std::string& line : SplitLines(Value)) content += line + "\r\n";
  SetStreamText(*Stream, content);
  TextWrite = true;
  try {
    DataModified();
  } catch (...) {
    TextWrite = false;
    throw;
  }
  TextWrite = false;
}

Variant TKwBlobField::GetAsVariant() { return GetAsString(); }

bool TKwBlobField::IsEmpty() {
  // While editing, the content as edited; a content never loaded is the
  // slot's reference.
  if (InEditMode() && (Stream || Modified)) return !Stream || Stream->Size() == 0;
  return SlotText().empty();
}

void TKwBlobField::SetBlobInfo(int32_t Info) {
  LetterU = (Info & 0xFF00) == 0x5500;
  const std::string t = BlobTypeFromInfo(Info & 0xFF);
  BlobType = t.empty() ? 'T' : t[0];
}

void TKwBlobField::InternalClear(bool ClearReference) {
  Stream.reset();
  if (ClearReference) BlobKey.clear();
}

void TKwBlobField::InternalLoad() {
  const TKwState s = OwnerQuery->State;
  if (s == dsInsert || s == dsDuplic) return;
  const std::string key = SlotText();
  if (Stream && !Modified && key == BlobKey) return;
  // An edited content stays until it is posted or cancelled.
  if (Stream && Modified && InEditMode()) return;
  BlobKey = key;
  if (key.size() == 10 && key[0] == BlobType) {
    InternalClear(false);
    Stream = OwnerQuery->GetBlobFile(FieldName, key);
  } else if (Stream) {
    Stream->Clear();
  } else {
    Stream = std::make_unique<TMemoryStream>();
  }
}

int32_t TKwBlobField::InternalSave() {
  CheckStream();
  if (BlobKey.empty()) BlobKey = GetFieldData(0);
  return OwnerQuery->SetBlobFile(Stream.get(), FieldName, BlobKey);
}

std::string TKwBlobField::BlobReference(uint64_t ID) const {
  return std::string(1, BlobType) + (LetterU ? "U" : "X") + Hex(ID, 8);
}

std::string TKwBlobField::GetFieldData(uint64_t ID) {
  const std::string key = SlotText();
  return key.empty() ? BlobReference(ID) : key;
}

std::string TKwBlobField::SetFieldData(uint64_t ID) {
  if (ID != 0) BlobKey = BlobReference(ID);
  else InternalClear(true);
  FData->SetAsString(CurrentSlot(), BlobKey);
  return BlobKey;
}

TMemoryStream* TKwBlobField::CheckStream() {
  if (!Stream) Stream = std::make_unique<TMemoryStream>();
  Stream->SetPosition(0);
  return Stream.get();
}

TMemoryStream* TKwBlobField::WriteToStream(TMemoryStream* Dest) {
  InternalLoad();
  if (!Stream) {
    if (Dest) Dest->Clear();
    return Dest;
  }
  Stream->SetPosition(0);
  if (!Dest) Dest = new TMemoryStream();
  Dest->LoadFromStream(*Stream);
  Dest->SetPosition(0);
  return Dest;
}

void TKwBlobField::ReadFromStream(TMemoryStream* Source, bool FreeSource) {
  std::unique_ptr<TMemoryStream> owned(FreeSource ? Source : nullptr);
  if (!Source || Source->Size() == 0) {
    InternalClear(false);
    return;
  }
  BlobKey = SlotText();
  Source->SetPosition(0);
  CheckStream()->LoadFromStream(*Source);
  Stream->SetPosition(0);
  DataModified();
}

void TKwBlobField::LoadFromFile(const std::string& FileName) {
  if (!CheckEditMode()) return;
  InternalClear(false);
  try {
    if (!FileExists(FileName)) return;
    if (BlobType == 'I')
      throw EDatabaseError("TKwBlobField: picture blobs are loaded through the image viewer");
    auto s = std::make_unique<TMemoryStream>();
    s->LoadFromFile(FileName);
    Stream = std::move(s);
    TextWrite = true;
    DataModified();
    TextWrite = false;
  } catch (const std::exception& E) {
    TextWrite = false;
    Logger()->LogException("TKwBlobField.LoadFromFile", E);
    InternalClear(false);
  }
}

void TKwBlobField::SaveToFile(const std::string& FileName) {
  if (IsEmpty()) {
    DeleteFile(FileName);
    return;
  }
  InternalLoad();
  TMemoryStream empty;
  (Stream ? *Stream : empty).SaveToFile(FileName);
}
