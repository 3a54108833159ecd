// The pivot model's columns and storage: column creation and naming, the
// typed accessors with their checks, the row count, the painting aspects
// and the joined string list.
#include "TavVcl/analysis/KwCube.h"

#include <filesystem>
#include <fstream>

#include "TavVcl/foundation/KwText.h"
#include "platform/os/Files.h"
#include "platform/os/SysInfo.h"

const char* const CalcOpNames[9] = {"Aucun",         "Minimum",       "Maximum", "Comptage",           "Comptage Vrai",
                                    "Comptage Faux", "Somme",         "Moyenne", "Pourcentage relatif"};
const char* const BooleanWords[2] = {"Faux", "Vrai"};
const char* const SCubeIndexError = "Index de grille hors limites";
const char* const SCubeTypeError = "Type de colonne invalide";

TCalcOps OfferedOps(TDataType Type) {
  TCalcOps ops;
  switch (Type) {
    case dtString:
    case dtBoolean:
    case dtDateTime: ops << opCount; break;
    case dtInteger:
    case dtDouble: ops << opSum << opPercent; break;
    case dtBitmap: break;
  }
  return ops;
}

TCalcOp DefaultOp(TDataType Type) { return Type == dtInteger || Type == dtDouble ? opSum : opCount; }

std::string BooleanText(bool Value, const std::string& Format) {
  size_t p = Format.find(';');
  if (p == std::string::npos) return BooleanWords[Value ? 1 : 0];
  return Value ? Format.substr(p + 1) : Format.substr(0, p);
}

// ---- columns ------------------------------------------------------------

TColumn::TColumn(TKwCube* ACube, TDataType AType) : TComponent(ACube), FCube(ACube), FDataType(AType) {
  Width = ACube->DefaultColWidth;
  AllocData();
}

void TColumn::AllocData() {
  Strings.clear();
  Booleans.clear();
  Integers.clear();
  Doubles.clear();
  RowCountChanged();
}

void TColumn::SetDataType(TDataType Value) {
  if (Value == FDataType) return;
  FDataType = Value;
  AllocData();
}

void TColumn::RowCountChanged() {
  size_t n = size_t(FCube->RowCount());
  switch (FDataType) {
    case dtString: Strings.resize(n); break;
    case dtBoolean: Booleans.resize(n, 0); break;
    case dtInteger: Integers.resize(n, 0); break;
    case dtDouble:
    case dtDateTime: Doubles.resize(n, 0.0); break;
    case dtBitmap: break;
  }
}

void TColumn::AssignLayout(const TColumn* From) {
  Caption = From->Caption;
  SortOrder = From->SortOrder;
  Drilled = From->Drilled;
  LastLevel = From->LastLevel;
  Width = From->Width;
  DisplayFormat = From->DisplayFormat;
  SubTotalsVisible = From->SubTotalsVisible;
  FilterIndex = From->FilterIndex;
  FilterText = From->FilterText;
  Alignment = From->Alignment;
  CalcOps = From->CalcOps;
}

// ---- series, aspects, lists ----------------------------------------------

void TSeries::Clear() {
  FCols = FRows = FSlots = 0;
  std::vector<double>().swap(FCells);
}

void TSeries::Allocate(int Cols, int Rows, int Slots) {
  Clear();
  FCells.assign(size_t(Cols) * size_t(Rows) * size_t(Slots), 0.0);
  FCols = Cols;
  FRows = Rows;
  FSlots = Slots;
}

void TZoneAspect::Init(TColor AColor, TColor FontColor, const TAspectFont& ControlFont) {
  *this = TZoneAspect();
  Color = AColor;
  Font = ControlFont;
  Font.Color = FontColor;
}

void TZoneAspect::Shade(TColor AShadeColor, int Percent) {
  Effect = beColoration;
  ShadeColor = AShadeColor;
  ShadePercent = Percent;
}

std::string TParamStrings::BuildLine(const std::string& Sep) const {
  std::string s;
  for (int i = 0; i < Count(); ++i) {
    if (i > 0) s += Sep;
    s += Get(i);
  }
  return s;
}

uint64_t SystemFreeMemory() {
  std::ifstream in("/proc/meminfo");
  std::string key;
  uint64_t value = 0, avail = 0, free = 0, swapFree = 0;
  std::string unit;
  while (in >> key >> value) {
    std::getline(in, unit);
    if (key == "MemAvailable:") avail = value;
    else if (key == "MemFree:") free = value;
    else if (key == "SwapFree:") swapFree = value;
  }
  return ((avail ? avail : free) + swapFree / 2) * 1024;
}

// ---- the cube -------------------------------------------------------------

TKwCube::TKwCube(TComponent* AOwner) : TComponent(AOwner), FreeMemoryProbe(SystemFreeMemory) { InitAspect(true); }

TKwCube::~TKwCube() {
  // The columns go with the component; the lists only refer to them.
  Destroying();
}

void TKwCube::InitAspect(bool Default) {
  std::string back;
  if (!Default) {
    back = (std::filesystem::path(GetExecutablePath()).parent_path() / "fond3.bmp").string();
    if (!FileExists(back)) throw EFOpenError("Cannot open file \"" + back + "\"");
  }
  BackBitmapFile = back;
  MarginAspect.Init(clBtnFace, clBlack, Font);
  TopAspect.Init(clBtnFace, clBlack, Font);
  HeaderAspect.Init(clBtnFace, clBlack, Font);
  LevelAspect.Init(clBtnFace, clBlack, Font);
  PrintAspect.Init(clWhite, clBlack, Font);
  PressedAspect.Init(clBlack, clWhite, Font);
  if (Default) {
    DataAspect.Init(clWhite, clBlack, Font);
    TitleAspect.Init(clBtnShadow, clWhite, Font);
    TotalAspect.Init(clBtnHighlight, clBlack, Font);
    CursorAspect.Init(clMaroon, clWhite, Font);
  } else {
    MarginAspect.Shade(clMaroon, 30);
    DataAspect.Init(clBtnFace, clBlack, Font);
    TopAspect.Shade(clBtnShadow, 50);
    TopAspect.FrameStyle = 1;
    TitleAspect.Init(clBtnFace, clBlack, Font);
    TitleAspect.Shade(clRed, 20);
    TotalAspect.Init(clBtnFace, clBlack, Font);
    TotalAspect.Shade(clYellow, 10);
    HeaderAspect.Shade(clRed, 10);
    LevelAspect.Shade(clTeal, 10);
    PressedAspect.Shade(clBlack, 100);
    PressedAspect.FrameStyle = 1;
    CursorAspect.Init(clMaroon, clNavy, Font);
    CursorAspect.Shade(clAqua, 20);
  }
  DataAspect.Shade(clBlack, 0);
  DataAspect.ScrollFollow = {true, true};
  if (OnInvalidate) OnInvalidate();
}

void TKwCube::SetRowCount(int Value) {
  if (Value < 0) Value = 0;
  if (Value == FRowCount) return;
  int old = FRowCount;
  FRowCount = Value;
  if (FOrderIsIdentity && Value > old) {
    FRowOrder.reserve(size_t(Value));
    for (int i = old; i < Value; ++i) FRowOrder.push_back(i);
  } else {
    FRowOrder.resize(size_t(Value));
    for (int i = 0; i < Value; ++i) FRowOrder[size_t(i)] = i;
  }
  FRowOrder.resize(size_t(Value));
  FOrderIsIdentity = true;
  for (TColumn* c : AllColumns) c->RowCountChanged();
}

int TKwCube::NewColumn(const std::string& Name, const std::string& Caption, TDataType Type) {
  std::string name = Name;
  if (name.empty() || !IsValidIdent(name) || FindComponent(name)) {
    name.clear();
    for (int n = 1; n <= 999999 && name.empty(); ++n) {
      std::string candidate = "Column" + std::to_string(n);
      if (!FindComponent(candidate)) name = candidate;
    }
  }
  auto* c = new TColumn(this, Type);
  c->SetName(name);
  c->Caption = Caption.empty() ? name : Caption;
  AllColumns.push_back(c);
  return int(AllColumns.size()) - 1;
}

TColumn* TKwCube::Column(int Index) const {
  if (Index < 0 || Index >= int(AllColumns.size())) throw EInvalidCubeOperation(SCubeIndexError);
  return AllColumns[size_t(Index)];
}

int TKwCube::ColIndex(const std::string& Name) const {
  for (size_t i = 0; i < AllColumns.size(); ++i)
    if (EqualText(AllColumns[i]->Name(), Name)) return int(i);
  return -1;
}

TDataType TKwCube::ColDataType(int Index) const { return Column(Index)->DataType(); }

TColumn* TKwCube::CheckedColumn(int Col, int Row, TDataType Type) const {
  if (Col < 0 || Col >= int(AllColumns.size()) || Row < 0 || Row >= FRowCount)
    throw EInvalidCubeOperation(SCubeIndexError);
  TColumn* c = AllColumns[size_t(Col)];
  if (c->DataType() != Type) throw EInvalidCubeOperation(SCubeTypeError);
  return c;
}

std::string TKwCube::GetAsString(int Col, int Row) const { return CheckedColumn(Col, Row, dtString)->Strings[size_t(Row)]; }
bool TKwCube::GetAsBoolean(int Col, int Row) const { return CheckedColumn(Col, Row, dtBoolean)->Booleans[size_t(Row)]; }
int32_t TKwCube::GetAsInteger(int Col, int Row) const {
  return CheckedColumn(Col, Row, dtInteger)->Integers[size_t(Row)];
}
double TKwCube::GetAsDouble(int Col, int Row) const { return CheckedColumn(Col, Row, dtDouble)->Doubles[size_t(Row)]; }
TDateTime TKwCube::GetAsDateTime(int Col, int Row) const {
  return CheckedColumn(Col, Row, dtDateTime)->Doubles[size_t(Row)];
}

void TKwCube::SetAsString(int Col, int Row, const std::string& Value) {
  CheckedColumn(Col, Row, dtString)->Strings[size_t(Row)] = Value;
  UpdateCell(Col, Row);
}
void TKwCube::SetAsBoolean(int Col, int Row, bool Value) {
  CheckedColumn(Col, Row, dtBoolean)->Booleans[size_t(Row)] = Value ? 1 : 0;
  UpdateCell(Col, Row);
}
void TKwCube::SetAsInteger(int Col, int Row, int32_t Value) {
  CheckedColumn(Col, Row, dtInteger)->Integers[size_t(Row)] = Value;
  UpdateCell(Col, Row);
}
void TKwCube::SetAsDouble(int Col, int Row, double Value) {
  CheckedColumn(Col, Row, dtDouble)->Doubles[size_t(Row)] = Value;
  UpdateCell(Col, Row);
}
void TKwCube::SetAsDateTime(int Col, int Row, TDateTime Value) {
  CheckedColumn(Col, Row, dtDateTime)->Doubles[size_t(Row)] = Value;
  UpdateCell(Col, Row);
}

void TKwCube::UpdateCell(int, int) {
  if (OnInvalidate) OnInvalidate();
}
