// The inspector's rows: the path to a row's holder, the getter and setter
// of each kind of value, the report's own settings, measures in the
// designer's unit, and the owning list of rows.
#include "TavReport2/inspector/KwInspectorProps.h"

#include <algorithm>
#include <cmath>

#include "TavReport2/entry/KwFrDataSet.h"
#include "TavReport2/inspector/KwInspectorNames.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/TypInfo.h"
#include "platform/report/ReportModel.h"
#include "platform/report/ReportTypes.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

// ---- the inspector's side ---------------------------------------------------------

TComponent* TKwInspectorContext::FindControl(const std::string& Name) const {
  if (Name.empty()) return nullptr;
  for (TComponent* c : FControls)
    if (c && SameText(c->Name(), Name)) return c;
  KwBadValue();
}

TfrxDataSet* TKwInspectorContext::FindDataSet(const std::string& Name) const {
  if (Name.empty()) return nullptr;
  if (FReport) {
    TfrxReportDataSets* sets = FReport->DataSets();
    for (int i = 0; i < sets->Count(); ++i) {
      TfrxDataSetItem* item = sets->Items(i);
      std::string name = item->DataSet() ? item->DataSet()->Alias() : item->DataSetName;
      if (SameText(name, Name)) return item->DataSet();
    }
  }
  KwBadValue();
}

std::vector<std::string> TKwInspectorContext::ScriptLines() const {
  std::vector<std::string> lines;
  if (FReport)
    for (int i = 0; i < FReport->ScriptText()->Count(); ++i) lines.push_back(FReport->ScriptText()->Get(i));
  return lines;
}

int TKwInspectorContext::Units(const TPersistent* Holder) const { return KwPageUnits(Holder); }

int KwPageUnits(const TPersistent* Holder) {
  auto* c = dynamic_cast<const TfrxComponent*>(Holder);
  return c && dynamic_cast<const TfrxDMPPage*>(c->Page()) ? 3 : 0;
}

// ---- the row ---------------------------------------------------------------------------

TPersistent* TKwProperty::FindObject(TPersistent* AObject) {
  FParentObject = nullptr;
  TPersistent* current = AObject;
  std::string_view path = FPath;
  while (!path.empty()) {
    size_t dot = path.find('.');
    std::string name(path.substr(0, dot));
    path = dot == std::string_view::npos ? std::string_view() : path.substr(dot + 1);
    FParentObject = current;
    const TPropInfo* prop = current ? GetPropInfo(current, name) : nullptr;
    if (!prop) throw EPropertyError("Unknown property: '" + name + "'");
    // The last step of a set member's path names the set itself.
    current = prop->Kind == pkSet ? nullptr : GetObjectProp(current, name);
  }
  return current;
}

void TKwProperty::GetValue(TPersistent* AObject) {
  if (FGetProc) (this->*FGetProc)(AObject);
}

void TKwProperty::SetValue(TPersistent* AObject) {
  if (FSetProc) (this->*FSetProc)(AObject);
}

void TKwProperty::GetBoolProc(TPersistent* AObject) {
  FValue = GetOrdProp(FindObject(AObject), FPropName) ? "True" : "False";
}

void TKwProperty::SetBoolProc(TPersistent* AObject) {
  uint8_t value = StrToBoolean(Trim(FEditText));
  SetOrdProp(FindObject(AObject), FPropName, value);
}

// Whole pixels of a position or size held as a floating-point value are
// shown and typed as integers as well.
void TKwProperty::GetOrdProc(TPersistent* AObject) {
  TPersistent* holder = FindObject(AObject);
  const TPropInfo* prop = GetPropInfo(holder, FPropName);
  if (prop && prop->Kind == pkFloat)
    FValue = IntToStr(static_cast<int64_t>(std::llround(GetFloatProp(holder, FPropName))));
  else
    FValue = IntToStr(GetOrdProp(holder, FPropName));
}

void TKwProperty::SetOrdProc(TPersistent* AObject) {
  int value = StrToInt(FEditText);
  TPersistent* holder = FindObject(AObject);
  const TPropInfo* prop = GetPropInfo(holder, FPropName);
  if (prop && prop->Kind == pkFloat)
    SetFloatProp(holder, FPropName, value);
  else
    SetOrdProp(holder, FPropName, value);
}

void TKwProperty::GetFloatProc(TPersistent* AObject) {
  FValue = FloatToStrPoint(GetFloatProp(FindObject(AObject), FPropName));
}

void TKwProperty::SetFloatProc(TPersistent* AObject) {
  long double value = StrToFloatPoint(FEditText);
  SetFloatProp(FindObject(AObject), FPropName, static_cast<double>(value));
}

void TKwProperty::GetStrProc(TPersistent* AObject) { FValue = GetStrProp(FindObject(AObject), FPropName); }

void TKwProperty::SetStrProc(TPersistent* AObject) { SetStrProp(FindObject(AObject), FPropName, FEditText); }

void TKwProperty::SetNameProc(TPersistent* AObject) {
  TPersistent* holder = FindObject(AObject);
  SetStrProp(holder, FPropName, FEditText);
  if (auto* ds = dynamic_cast<TfrxTavDataSet*>(holder)) ds->SetUserName(GetStrProp(holder, FPropName));
}

void TKwProperty::GetColorProc(TPersistent* AObject) {
  FValue = ColorToString(static_cast<TColor>(GetOrdProp(FindObject(AObject), FPropName)));
}

void TKwProperty::SetColorProc(TPersistent* AObject) {
  TColor color = StringToColor(FEditText);
  SetOrdProp(FindObject(AObject), FPropName, color);
}

void TKwProperty::GetCursorProc(TPersistent* AObject) {
  FValue = CursorToString(static_cast<TCursor>(GetOrdProp(FindObject(AObject), FPropName)));
}

void TKwProperty::SetCursorProc(TPersistent* AObject) {
  TCursor cursor = StringToCursor(FEditText);
  SetOrdProp(FindObject(AObject), FPropName, cursor);
}

void TKwProperty::GetSetProc(TPersistent* AObject) { FValue = GetSetProp(FindObject(AObject), FPropName, true); }

void TKwProperty::SetSetProc(TPersistent* AObject) { SetSetProp(FindObject(AObject), FPropName, FEditText); }

namespace {
// The set property's name: the part of the row's path after its last ".".
std::string SetNameOf(const std::string& Path) { return Path.substr(LastPosText(Path, ".")); }
}  // namespace

void TKwProperty::GetSetItemProc(TPersistent* AObject) {
  FindObject(AObject);
  std::string members = GetSetProp(FParentObject, SetNameOf(FPath), false);
  FValue = ("," + members + ",").find("," + FPropName + ",") != std::string::npos ? "True" : "False";
}

void TKwProperty::SetSetItemProc(TPersistent* AObject) {
  FindObject(AObject);
  std::string setName = SetNameOf(FPath);
  std::string framed = "," + GetSetProp(FParentObject, setName, false) + ",";
  size_t p = framed.find("," + FPropName + ",");
  // A member's row reads a Boolean as the other Boolean rows do (an empty
  // text is False); any other text is refused rather than taken as False.
  const std::string typed = Trim(FEditText);
  if (!typed.empty() && StrToBoolean(typed)) {
    if (p == std::string::npos) framed += FPropName;
  } else if (p != std::string::npos) {
    framed.erase(p + 1, FPropName.size() + 1);
  }
  size_t first = framed.find_first_not_of(',');
  std::string members = first == std::string::npos ? std::string() : framed.substr(first);
  while (!members.empty() && members.back() == ',') members.pop_back();
  SetSetProp(FParentObject, setName, "[" + members + "]");
}

void TKwProperty::GetObjProc(TPersistent* AObject) {
  TPersistent* holder = FindObject(AObject);
  if (FPropName == "DataSet" || FPropName == "FlowTo" || FPropName == "Master") {
    auto* target = dynamic_cast<TComponent*>(GetObjectProp(holder, FPropName));
    FValue = target ? target->Name() : std::string();
  } else if (FPropName == "Sql") {
    FValue = "(Sql)";
  } else if (FPropName == "Picture") {
    FValue = "(Image)";
  } else {
    FValue = "(" + (holder ? holder->ClassName() : std::string("nil")) + ")";
  }
}

void TKwProperty::SetObjProc(TPersistent* AObject) {
  if (FPropName != "DataSet" && FPropName != "FlowTo" && FPropName != "Master") return;
  TPersistent* target = nullptr;
  if (!FEditText.empty()) {
    if (!FInspector) KwBadValue();
    target = FPropName == "DataSet" ? static_cast<TPersistent*>(FInspector->FindDataSet(FEditText))
                                    : static_cast<TPersistent*>(FInspector->FindControl(FEditText));
  }
  TPersistent* holder = FindObject(AObject);
  const TPropInfo* prop = GetPropInfo(holder, FPropName);
  // A found object of another class than the reference takes is refused
  // too: the property keeps its value.
  if (target && prop && prop->PropClass && !target->InheritsFrom(*prop->PropClass)) KwBadValue();
  SetObjectProp(holder, FPropName, target);
}

namespace {

bool IsIdent(std::string_view S) {
  if (S.empty()) return false;
  auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
  if (!letter(S.front())) return false;
  return std::all_of(S.begin(), S.end(), [&](char c) { return letter(c) || (c >= '0' && c <= '9'); });
}

[[noreturn]] void BadReportName() { throw Exception("Nom de rapport incorrect"); }

std::string NormalReportName(std::string T) {
  if (!SameText(T.substr(0, 3), "RPF")) T = "RPF" + T;
  return UpperCase(T.substr(0, 3)) + LowerCase(T.substr(3));
}

}  // namespace

void TKwProperty::GetReportProc(TPersistent* AObject) {
  auto* report = dynamic_cast<TfrxReport*>(AObject);
  if (!report) return;
  if (FPropName == "DoublePass")
    FValue = report->DoublePass ? "True" : "False";
  else if (FPropName == "Name")
    FValue = report->Name();
  else if (FPropName == "Description")
    FValue = report->Description;
  else if (FPropName == "PaperHeader")
    FValue = report->PaperHeader;
}

void TKwProperty::SetReportProc(TPersistent* AObject) {
  auto* report = dynamic_cast<TfrxReport*>(AObject);
  if (!report) return;
  std::string t = Trim(FEditText);
  if (FPropName == "DoublePass") {
    report->DoublePass = StrToBoolean(t) != 0;
  } else if (FPropName == "Name") {
    if (!IsIdent(t)) BadReportName();
    report->SetName(NormalReportName(t));
  } else if (FPropName == "Description") {
    report->Description = t;
  } else if (FPropName == "PaperHeader") {
    if (t.empty()) {
      report->PaperHeader.clear();
      return;
    }
    if (!IsIdent(t)) BadReportName();
    report->PaperHeader = NormalReportName(t);
  }
}

// Measures: pages in millimetres, objects in pixels at 96 per inch, shown
// in the designer's unit. A whole number is shown without decimals, any
// other with two and the user's decimal separator.
void TKwProperty::Measure(TPersistent* AObject, bool Page, bool X, bool Set) {
  TPersistent* holder = FindObject(AObject);
  int units = FInspector ? FInspector->Units(holder) : KwPageUnits(holder);
  long double c = X ? static_cast<long double>(fr1CharX) : static_cast<long double>(fr1CharY);
  if (Set) {
    long double w = StrToFloatPoint(FEditText), v;
    switch (units) {
      case 1: v = Page ? w * 25.4L : w * 96; break;
      case 2: v = Page ? w * 25.4L / 96 : w; break;
      case 3: v = Page ? w * 25.4L / 96 * c : w * c; break;
      default: v = Page ? w * 10 : w * 96 / 2.54L; break;
    }
    SetFloatProp(holder, FPropName, static_cast<double>(v));
    return;
  }
  long double v = GetFloatProp(holder, FPropName), w;
  switch (units) {
    case 1: w = Page ? v / 25.4L : v / 96; break;
    case 2: w = Page ? v * 96 / 25.4L : v; break;
    case 3: w = Page ? v * 96 / 25.4L / c : v / c; break;
    default: w = Page ? v / 10 : v / 96 * 2.54L; break;
  }
  // Whole at the 15 digits shown (a size of 12 characters read back from
  // pixels is 12, not 11.999999999999998).
  std::string whole = FloatToStrPoint(w);
  if (whole.find_first_of(".E") == std::string::npos)
    FValue = whole;
  else
    FValue = FloatToStrF(w, ffFixed, 15, 2, DefaultFormatSettings());
}

void TKwProperty::GetPaperX(TPersistent* AObject) { Measure(AObject, true, true, false); }
void TKwProperty::SetPaperX(TPersistent* AObject) { Measure(AObject, true, true, true); }
void TKwProperty::GetPaperY(TPersistent* AObject) { Measure(AObject, true, false, false); }
void TKwProperty::SetPaperY(TPersistent* AObject) { Measure(AObject, true, false, true); }
void TKwProperty::GetSizeXProc(TPersistent* AObject) { Measure(AObject, false, true, false); }
void TKwProperty::SetSizeXProc(TPersistent* AObject) { Measure(AObject, false, true, true); }
void TKwProperty::GetSizeYProc(TPersistent* AObject) { Measure(AObject, false, false, false); }
void TKwProperty::SetSizeYProc(TPersistent* AObject) { Measure(AObject, false, false, true); }

// A paper the current printer does not list is shown by its number.
void TKwProperty::GetPaperSizeProc(TPersistent* AObject) {
  int64_t number = GetOrdProp(FindObject(AObject), FPropName);
  std::string name = KwPaperName(static_cast<int>(number));
  FValue = name.empty() ? IntToStr(number) : name;
}

void TKwProperty::SetPaperSizeProc(TPersistent* AObject) {
  int number = StrToPaperSize(FEditText);
  SetOrdProp(FindObject(AObject), FPropName, number);
}

#define KW_ENUM_ROW(Get, Set, Table)                                                          \
  void TKwProperty::Get(TPersistent* AObject) {                                               \
    FValue = KwOrdToName(Table, GetOrdProp(FindObject(AObject), FPropName));                 \
  }                                                                                           \
  void TKwProperty::Set(TPersistent* AObject) {                                               \
    uint8_t ordinal = KwNameToOrd(Table, FEditText);                                          \
    SetOrdProp(FindObject(AObject), FPropName, ordinal);                                      \
  }

KW_ENUM_ROW(GetAlignFProc, SetAlignFProc, BandAlignNames)
KW_ENUM_ROW(GetBrushFProc, SetBrushFProc, BrushStyleNames)
KW_ENUM_ROW(GetKindFmtProc, SetKindFmtProc, FormatKindNames)
KW_ENUM_ROW(GetStyleFrmProc, SetStyleFrmProc, FrameStyleNames)
KW_ENUM_ROW(GetHAlignProc, SetHAlignProc, HAlignNames)
KW_ENUM_ROW(GetVAlignProc, SetVAlignProc, VAlignNames)
KW_ENUM_ROW(GetShiftModeProc, SetShiftModeProc, ShiftModeNames)
KW_ENUM_ROW(GetStretchModeProc, SetStretchModeProc, StretchModeNames)
KW_ENUM_ROW(GetBarTypeProc, SetBarTypeProc, BarTypeNames)
KW_ENUM_ROW(GetBarType2DProc, SetBarType2DProc, BarType2DNames)
KW_ENUM_ROW(GetShapeKindProc, SetShapeKindProc, ShapeKindNames)
KW_ENUM_ROW(GetOrientationProc, SetOrientationProc, OrientationNames)

#undef KW_ENUM_ROW

// ---- the list of rows -----------------------------------------------------------------

TKwProperty* TKwProperties::NewProperty() {
  auto* row = new TKwProperty;
  row->FIndex = Count();
  FItems.push_back(row);
  return row;
}

void TKwProperties::Remove(TKwProperty* Row) { FItems.erase(std::remove(FItems.begin(), FItems.end(), Row), FItems.end()); }

void TKwProperties::Clear() {
  for (TKwProperty* row : FItems) delete row;
  FItems.clear();
}
