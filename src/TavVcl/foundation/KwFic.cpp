#include "TavVcl/foundation/KwFic.h"

#include <fstream>
#include <sstream>

#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwText.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

namespace {

[[noreturn]] void UnknownField(const std::string& Name) { MsgAbort("Champ " + Name + " non trouvé"); }

// The true and false words of a logical layout, trimmed.
void LogicalWords(const std::string& Format, std::string& True, std::string& False) {
  auto Items = LoadLig(Format, ";", 2, true);
  True = Items->Get(0);
  False = Items->Get(1);
}

bool HasLogicalFormat(const TKwDescField& D) { return D.Kind == "L" && !D.Format.empty(); }

std::string TwoDigits(int N) {
  std::string S = std::to_string(N % 100);
  return S.size() < 2 ? "0" + S : S;
}

std::string FourDigits(int N) {
  std::string S = std::to_string(N);
  return S.size() < 4 ? std::string(4 - S.size(), '0') + S : S;
}

// A date of the file's layout as dd/mm/yyyy, or the text of date 0 when
// the result is no valid date.
std::string ReadDate(const std::string& Format, const std::string& S) {
  auto Part = [&S](int Start, int Count) { return SubStr(S, Start, Count); };
  int Year, Month, Day;
  DecodeDate(Now(), Year, Month, Day);
  std::string Century = TwoDigits(Year / 100);
  std::string R;
  if (Format == "AAMMJJ") R = Part(5, 2) + "/" + Part(3, 2) + "/" + Century + Part(1, 2);
  else if (Format == "AAAAMMJJ") R = Part(7, 2) + "/" + Part(5, 2) + "/" + Part(1, 4);
  else if (Format == "JJMMAAAA") R = Part(1, 2) + "/" + Part(3, 2) + "/" + Part(5, 4);
  else if (Format == "JJ/MM/AA") R = Part(1, 2) + "/" + Part(4, 2) + "/" + Century + Part(7, 2);
  else R = S;
  TDateTime D;
  return TryStrToDate(R, D) ? R : DateToStr(0);
}

// The value as read from the (padded) field text.
std::string ReadForm(const TKwDescField& D, const std::string& S) {
  const std::string& F = D.Format;
  if (D.Kind == "C") {
    if (F.empty()) return S;
    return Pad(F[0] == '!' ? UpperCase(S) : S, Utf8Length(F));
  }
  if (D.Kind == "N") return S.find(',') != std::string::npos ? StrTran(S, ",", ".") : AllTrim(S);
  if (D.Kind == "D") return F.empty() ? S : ReadDate(F, S);
  if (D.Kind == "H")
    return F == "HHMNSS" ? SubStr(S, 1, 2) + ":" + SubStr(S, 3, 2) + ":" + SubStr(S, 5, 2) : S;
  if (D.Kind == "L") {
    if (F.empty()) return std::string();
    std::string True, False;
    LogicalWords(F, True, False);
    // Compared trimmed: a word shorter than the field comes back padded.
    return AllTrim(S) == True ? "T" : "F";
  }
  MsgAbort("Type de champ " + D.Kind + " inconnu. Valeurs autorisées: N,C,D,H ou L");
}

}  // namespace

TKwFic::TKwFic() { Set_Index(-1); }

TKwFic::~TKwFic() { FreeObject(); }

void TKwFic::FreeObject() {
  for (int I = 0; I < FFields.Count(); ++I) delete FFields.Objects(I);
  FFields.Clear();
  FLines.Clear();
}

// ---- fields -------------------------------------------------------------------

int TKwFic::AddField(const std::string& Name, int Pos, int Len, const std::string& Kind,
                     const std::string& Format) {
  if (FFields.IndexOf(Name) >= 0) return -1;
  auto* D = new TKwDescField;
  D->Name = Name;
  D->Pos = Pos;
  D->Len = Len;
  D->Kind = Kind;
  D->Format = Format;
  return FFields.AddObject(Name, D);
}

bool TKwFic::DeleteField(const std::string& Name) {
  int I = FFields.IndexOf(Name);
  if (I < 0) return false;
  delete FFields.Objects(I);
  FFields.Delete(I);
  return true;
}

int TKwFic::FieldCount() const { return FFields.Count(); }

int TKwFic::FieldIndex(const std::string& Name) const { return FFields.IndexOf(Name); }

std::string TKwFic::FieldName(int Index) const {
  return Index >= 0 && Index < FFields.Count() ? FFields.Get(Index) : std::string();
}

namespace {
const TKwDescField* DescAt(const TStringList& Fields, int Index) {
  return Index >= 0 && Index < Fields.Count() ? static_cast<const TKwDescField*>(Fields.Objects(Index)) : nullptr;
}
}  // namespace

int TKwFic::FieldPos(int Index) const {
  const auto* D = DescAt(FFields, Index);
  return D ? D->Pos : -1;
}

int TKwFic::FieldLen(int Index) const {
  const auto* D = DescAt(FFields, Index);
  return D ? D->Len : -1;
}

std::string TKwFic::FieldType(int Index) const {
  const auto* D = DescAt(FFields, Index);
  return D ? D->Kind : std::string();
}

std::string TKwFic::FieldFormat(int Index) const {
  const auto* D = DescAt(FFields, Index);
  return D ? D->Format : std::string();
}

std::string TKwFic::FieldDesc(int Index) const {
  const auto* D = DescAt(FFields, Index);
  if (!D) return std::string();
  return std::to_string(D->Pos) + "~" + std::to_string(D->Len) + "~" + D->Kind + "~" + D->Format;
}

TKwDescField& TKwFic::Described(const std::string& Name, int& Index) const {
  Index = FFields.IndexOf(Name);
  if (Index < 0) UnknownField(Name);
  return *static_cast<TKwDescField*>(FFields.Objects(Index));
}

// ---- records ------------------------------------------------------------------

bool TKwFic::LoadFromFile(const std::string& FileName) {
  Clear();
  try {
    std::ifstream In(FileName, std::ios::binary);
    if (!In) return false;
    std::stringstream Bytes;
    Bytes << In.rdbuf();
    if (In.bad()) return false;
    FLines.SetText(Win1252ToUtf8(Bytes.str()));
  } catch (const std::exception&) {
    FLines.Clear();
    return false;
  }
  if (Count() > 0) Set_Index(0);
  return true;
}

bool TKwFic::SaveToFile(const std::string& FileName) const {
  try {
    std::ofstream Out(FileName, std::ios::binary | std::ios::trunc);
    Out << Utf8ToWin1252(FLines.Text());
    Out.close();
    return static_cast<bool>(Out);
  } catch (const std::exception&) {
    return false;
  }
}

int TKwFic::AddLine() {
  std::string Line;
  if (!FSeparator.empty()) {
    for (int I = 1; I < FieldCount(); ++I) Line += FSeparator;
  } else if (const auto* Last = DescAt(FFields, FieldCount() - 1)) {
    Line = Space(Last->Pos + Last->Len - 1);
  }
  Set_Index(FLines.Add(Line));
  return FIndex;
}

void TKwFic::InsertLine(int Index) {
  FLines.Insert(Index, std::string());
  Set_Index(Index);
}

bool TKwFic::DeleteLine(int Index) {
  if (Index < 0 || Index >= Count()) return false;
  FLines.Delete(Index);
  if (FIndex >= Count() && Count() > 0) FIndex = Count() - 1;
  Set_Index(FIndex);
  return true;
}

int TKwFic::Count() const { return FLines.Count(); }

void TKwFic::Clear() {
  FLines.Clear();
  Set_Index(-1);
}

void TKwFic::Sort() { FLines.Sort(); }

void TKwFic::Set_Index(int Index) {
  FBof = Index < 0 || NoRec();
  FEof = Index >= Count() || NoRec();
  if (Index >= 0 && Index < Count()) FIndex = Index;
}

std::string TKwFic::Get_Line() const { return FLines.Get(FIndex); }

void TKwFic::Set_Line(const std::string& Line) { FLines.Put(FIndex, Line); }

bool TKwFic::Seek(const std::string& Text) {
  if (!Text.empty()) {
    for (int I = 0; I < Count(); ++I) {
      if (FLines.Get(I).rfind(Text, 0) == 0) {
        Set_Index(I);
        return true;
      }
    }
  }
  Set_Index(FIndex);
  return false;
}

// ---- values -------------------------------------------------------------------

std::string TKwFic::GetS(const std::string& Name) {
  int Index;
  const TKwDescField& D = Described(Name, Index);
  std::string Line = Get_Line();
  std::string S = FSeparator.empty() ? SubStr(Line, D.Pos, D.Len) : LoadLigPos(Line, FSeparator, Index + 1);
  if (D.Len > 0) S = Pad(S, D.Len);
  return ReadForm(D, S);
}

std::string TKwFic::GetSTrim(const std::string& Name) { return AllTrim(GetS(Name)); }

int TKwFic::GetI(const std::string& Name) {
  try {
    return StrToInt(GetSTrim(Name));
  } catch (...) {
    return 0;
  }
}

double TKwFic::GetN(const std::string& Name) {
  try {
    return static_cast<double>(StrToFloat(GetSTrim(Name)));
  } catch (...) {
    return 0;
  }
}

TDateTime TKwFic::GetD(const std::string& Name) {
  try {
    return StrToDateTime(GetSTrim(Name));
  } catch (...) {
    return 0;
  }
}

bool TKwFic::GetL(const std::string& Name) {
  std::string S = GetSTrim(Name);
  int Index;
  return S == "X" || (S == "T" && HasLogicalFormat(Described(Name, Index)));
}

int TKwFic::GetIndexI(int Index) {
  try {
    return GetI(FieldAt(Index));
  } catch (...) {
    return 0;
  }
}

double TKwFic::GetIndexN(int Index) {
  try {
    return GetN(FieldAt(Index));
  } catch (...) {
    return 0;
  }
}

TDateTime TKwFic::GetIndexD(int Index) {
  try {
    return GetD(FieldAt(Index));
  } catch (...) {
    return 0;
  }
}

std::string TKwFic::FormatField(const TKwDescField& D, const std::string& Value) {
  std::string R = Value;
  const std::string& F = D.Format;
  if (!F.empty()) {
    if (D.Kind == "C") {
      R = Pad(F[0] == '!' ? UpperCase(R) : R, Utf8Length(F));
    } else if (D.Kind == "N") {
      R = AllTrim(R);
    } else if (D.Kind == "D") {
      // No date is an empty field.
      if (!AllTrim(R).empty() && (F == "AAAAMMJJ" || F == "JJMMAAAA" || F == "AAMMJJ" || F == "JJ/MM/AA")) {
        int Y, M, Dd;
        DecodeDate(StrToDateTime(R), Y, M, Dd);
        if (F == "AAAAMMJJ") R = FourDigits(Y) + TwoDigits(M) + TwoDigits(Dd);
        else if (F == "JJMMAAAA") R = TwoDigits(Dd) + TwoDigits(M) + FourDigits(Y);
        else if (F == "AAMMJJ") R = TwoDigits(Y) + TwoDigits(M) + TwoDigits(Dd);
        else R = TwoDigits(Dd) + "/" + TwoDigits(M) + "/" + TwoDigits(Y);
      }
    } else if (D.Kind == "H") {
      if (F == "HHMNSS") R = SubStr(R, 1, 2) + SubStr(R, 4, 2) + SubStr(R, 7, 2);
    } else if (D.Kind == "L") {
      std::string True, False;
      LogicalWords(F, True, False);
      R = R == "T" ? True : False;
    }
  }
  return D.Len > 0 ? Pad(R, D.Len) : R;
}

bool TKwFic::SetS(const std::string& Name, const std::string& Value) {
  int Index;
  const TKwDescField& D = Described(Name, Index);
  std::string V = FormatField(D, Value);
  std::string Line = Get_Line();
  if (!FSeparator.empty()) {
    // Split as it stands: nothing of the record is trimmed or cut.
    auto Items = LoadLig(Line, FSeparator, FieldCount() + 1, false);
    Items->Put(Index, V);
    Line.clear();
    for (int I = 0; I < FieldCount(); ++I) Line += Items->Get(I) + FSeparator;
  } else {
    int Length = Utf8Length(Line);
    if (Length < D.Pos + D.Len) Line += Space(D.Pos + D.Len - 1 - Length);
    Line = SubStr(Line, 1, D.Pos - 1) + V + Utf8Copy(Line, D.Pos + D.Len, Utf8Length(Line));
  }
  Set_Line(Line);
  return true;
}

bool TKwFic::SetI(const std::string& Name, int Value) { return SetS(Name, std::to_string(Value)); }

std::string TKwFic::LogicalText(const std::string& Name, bool Value) const {
  int Index;
  if (HasLogicalFormat(Described(Name, Index))) return Value ? "T" : "F";
  return Value ? "X" : "";
}

bool TKwFic::SetL(const std::string& Name, bool Value) { return SetS(Name, LogicalText(Name, Value)); }

bool TKwFic::SetN(const std::string& Name, double Value) { return SetS(Name, FloatToStr(Value)); }

bool TKwFic::SetD(const std::string& Name, TDateTime Value) {
  std::string S = DateToStr(Value);
  if (TimeOf(Value) != 0) S += " " + TimeToStr(Value);
  return SetS(Name, S);
}

bool TKwFic::REch(const std::string& Name, const std::string& Value) {
  int Index;
  const TKwDescField& D = Described(Name, Index);
  // Both sides in the form a read gives.
  std::string V = ReadForm(D, FormatField(D, Value));
  int Kept = FIndex;
  GoTop();
  while (!Eof() && !Bof()) {
    if (GetS(Name).rfind(V, 0) == 0) return true;
    Next(1);
  }
  Set_Index(Kept);
  return false;
}

bool TKwFic::RechI(const std::string& Name, int Value) { return REch(Name, std::to_string(Value)); }

bool TKwFic::RechL(const std::string& Name, bool Value) { return REch(Name, LogicalText(Name, Value)); }

bool TKwFic::RechN(const std::string& Name, double Value) { return REch(Name, FloatToStr(Value)); }

bool TKwFic::RechD(const std::string& Name, TDateTime Value) { return REch(Name, DateTimeToStr(Value)); }
