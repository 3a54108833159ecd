// The spreadsheet component on the process's workbook application.
#include "TavVcl/analysis/KwExcel.h"

#include <filesystem>

#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

namespace {
// Set while CreateInstance builds the component.
bool GCreating = false;

TBorderWeight WeightOf(int code) {
  switch (code) {
    case xlHairline: return TBorderWeight::Hairline;
    case xlThin: return TBorderWeight::Thin;
    case xlThick: return TBorderWeight::Thick;
    default: return TBorderWeight::Medium;
  }
}

// The operations whose errors the component swallows.
template <class F>
void Ignoring(F f) {
  try {
    f();
  } catch (const Exception&) {
  }
}
}  // namespace

TKwExcel::TKwExcel(TComponent* AOwner) : TComponent(AOwner) {
  if (!GCreating) throw Exception("Utiliser le constructeur CreateInstance");
}

TKwExcel* TKwExcel::CreateInstance(TComponent* AOwner, bool NewInstance) {
  GCreating = true;
  TKwExcel* excel = nullptr;
  try {
    excel = new TKwExcel(AOwner);
  } catch (...) {
    GCreating = false;
    throw;
  }
  GCreating = false;
  excel->Start(NewInstance);
  return excel;
}

void TKwExcel::Start(bool NewInstance) {
  Application = nullptr;
  Created = false;
  if (!NewInstance) {
    if (TWorkbookApp* running = TWorkbookApp::Running()) {
      Application = running;
      Application->ScreenUpdating = true;
      return;
    }
  }
  Application = TWorkbookApp::Start();
  Application->ScreenUpdating = true;
  Created = Application != nullptr;
}

void TKwExcel::Quit() {
  if (Application && !Application->Ended) Ignoring([&] { Application->Quit(); });
  Worksheet = nullptr;
  Workbook = nullptr;
  Application = nullptr;
  FHasRange = false;
}

TWorksheet& TKwExcel::Sheet() {
  if (Application && Application->Ended) throw EOfficeError("Le tableur a été fermé");
  if (!Worksheet) throw EOfficeError("Aucune feuille de calcul active");
  return *Worksheet;
}

void TKwExcel::Select(const std::string& Address) {
  TWorksheet& sheet = Sheet();
  (void)sheet;
  TCellRect r;
  if (!ParseCellRange(Address, r)) throw EOfficeError("Référence de cellule non valide : " + Address);
  FRange = r;
  FHasRange = true;
}

template <class F>
void TKwExcel::ForRange(F f) {
  TWorksheet& sheet = Sheet();
  if (!FHasRange) throw EOfficeError("Aucune plage sélectionnée");
  for (int r = FRange.Row1; r <= FRange.Row2; ++r)
    for (int c = FRange.Col1; c <= FRange.Col2; ++c) f(sheet.At(r, c));
}

TCell& TKwExcel::First() {
  TWorksheet& sheet = Sheet();
  if (!FHasRange) throw EOfficeError("Aucune plage sélectionnée");
  return sheet.At(FRange.Row1, FRange.Col1);
}

namespace {
void SetValue(TCell& cell, const Variant& v) {
  cell.Formula.clear();
  cell.Value = v;
}
}  // namespace

void TKwExcel::SetAsString(const std::string& Value) {
  Ignoring([&] { ForRange([&](TCell& c) { SetValue(c, Variant(Value)); }); });
}
std::string TKwExcel::GetAsString() { return VarToStr(First().Value); }

void TKwExcel::SetAsDouble(double Value) {
  Ignoring([&] { ForRange([&](TCell& c) { SetValue(c, Variant(Value)); }); });
}
double TKwExcel::GetAsDouble() {
  const Variant& v = First().Value;
  return v.IsEmpty() ? 0.0 : v.AsDouble();
}

void TKwExcel::SetAsInteger(int64_t Value) {
  Ignoring([&] { ForRange([&](TCell& c) { SetValue(c, Variant(static_cast<long long>(Value))); }); });
}
int64_t TKwExcel::GetAsInteger() {
  const Variant& v = First().Value;
  return v.IsEmpty() ? 0 : v.AsInt64();
}

void TKwExcel::SetAsDateTime(TDateTime Value) {
  Ignoring([&] { ForRange([&](TCell& c) { SetValue(c, Variant::FromDate(Value)); }); });
}
TDateTime TKwExcel::GetAsDateTime() {
  const Variant& v = First().Value;
  return v.IsEmpty() ? 0.0 : v.AsDouble();
}

void TKwExcel::SetFormula(const std::string& Value) {
  Ignoring([&] {
    std::string formula = StartsStr("=", Value) ? Value.substr(1) : Value;
    ForRange([&](TCell& c) {
      if (formula.empty()) {
        c.Formula.clear();
        c.Value = Variant(Value);
      } else {
        c.Formula = formula;
        c.Value.Clear();
      }
    });
  });
}
std::string TKwExcel::GetFormula() {
  const TCell& c = First();
  return c.Formula.empty() ? VarToStr(c.Value) : "=" + c.Formula;
}

void TKwExcel::SetNumericFmt(const std::string& Value) {
  std::string local = ChangeDecSep(Value, '.', ',');
  std::string code = NumberFormatFromLocal(local);
  ForRange([&](TCell& c) { c.Style.NumberFormat = code; });
}
std::string TKwExcel::GetNumericFmt() {
  return ChangeDecSep(NumberFormatToLocal(First().Style.NumberFormat), ',', '.');
}

void TKwExcel::SetBkColor(TColor Value) {
  Ignoring([&] {
    TColor rgb = ColorToRGB(Value);
    ForRange([&](TCell& c) { c.Style.Fill = rgb; });
  });
}
TColor TKwExcel::GetBkColor() {
  TColor fill = First().Style.Fill;
  return fill < 0 ? clWhite : fill;
}

void TKwExcel::SetColumnWidth(double Value) {
  Ignoring([&] {
    TWorksheet& sheet = Sheet();
    if (!FHasRange) return;
    for (int c = FRange.Col1; c <= FRange.Col2; ++c) sheet.ColumnWidths[c] = Value;
  });
}
double TKwExcel::GetColumnWidth() {
  TWorksheet& sheet = Sheet();
  if (!FHasRange) throw EOfficeError("Aucune plage sélectionnée");
  auto it = sheet.ColumnWidths.find(FRange.Col1);
  return it == sheet.ColumnWidths.end() ? 8.43 : it->second;
}

void TKwExcel::SetTextAlignment(TKwExcelAlign Value) {
  Ignoring([&] {
    TCellAlign a = Value == eaLeft ? TCellAlign::Left : Value == eaRight ? TCellAlign::Right : TCellAlign::Center;
    ForRange([&](TCell& c) { c.Style.Align = a; });
  });
}
TKwExcelAlign TKwExcel::GetTextAlignment() {
  TCellAlign a = First().Style.Align;
  return a == TCellAlign::Left ? eaLeft : a == TCellAlign::Right ? eaRight : eaCenter;
}

int TKwExcel::BorderWeight(const std::string& Name) {
  if (Name == "HAIRLINE") return xlHairline;
  if (Name == "MEDIUM") return xlMedium;
  if (Name == "THICK") return xlThick;
  if (Name == "THIN") return xlThin;
  return xlMedium;
}

void TKwExcel::SetBorders(const std::string& Spec) {
  size_t colon = Spec.find(':');
  if (colon == std::string::npos) return;
  std::string sides = Spec.substr(0, colon);
  TBorderWeight weight = WeightOf(BorderWeight(Spec.substr(colon + 1)));
  const std::pair<char, TCellSide> order[] = {{'L', csLeft}, {'T', csTop}, {'R', csRight}, {'B', csBottom}};
  for (auto [letter, side] : order)
    if (sides.find(letter) != std::string::npos) ForRange([&](TCell& c) { c.Style.Borders[side] = weight; });
}

void TKwExcel::ChangeFont(const std::string& Name, int Size, TFontStyles Style, TColor Color) {
  TColor rgb = Color == clNone ? clNone : ColorToRGB(Color);
  ForRange([&](TCell& c) {
    TCellFont& f = c.Style.Font;
    if (!Name.empty()) f.Name = Name;
    if (Size != 0) f.Size = Size;
    f.Bold = Style & (1 << fsBold);
    f.Italic = Style & (1 << fsItalic);
    f.Underline = Style & (1 << fsUnderline);
    if (rgb != clNone) f.Color = rgb;
  });
}

void TKwExcel::Fusion(bool Merge) {
  TWorksheet& sheet = Sheet();
  if (!FHasRange) throw EOfficeError("Aucune plage sélectionnée");
  if (Merge)
    sheet.Merge(FRange);
  else
    sheet.UnMerge(FRange);
}

namespace {
TWorkbookApp& App(TWorkbookApp* app) {
  if (!app) throw EOfficeError("Le tableur n'est pas démarré");
  if (app->Ended) throw EOfficeError("Le tableur a été fermé");
  return *app;
}
}  // namespace

void TKwExcel::SetVisible(bool Value) {
  Ignoring([&] { App(Application).Visible = Value; });
}
bool TKwExcel::GetVisible() { return App(Application).Visible; }

void TKwExcel::Open(const std::string& FileName) {
  Workbook = App(Application).Open(FileName);
  Worksheet = Workbook->Sheet(Workbook->ActiveSheet);
  FHasRange = false;
}

void TKwExcel::SetWorkbook(const std::string& Name) {
  Workbook = nullptr;
  TWorkbookApp& app = App(Application);
  if (Name.empty()) {
    Workbook = app.ActiveWorkbook;
    return;
  }
  for (const auto& wb : app.Workbooks)
    if (AnsiSameText(wb->Name, Name)) {
      Workbook = app.ActiveWorkbook = wb.get();
      return;
    }
  Workbook = app.Add();
}

void TKwExcel::SetWorksheet(const std::string& Name) {
  Worksheet = nullptr;
  FHasRange = false;
  if (!Workbook) return;
  if (Name.empty()) {
    Worksheet = Workbook->Sheet(Workbook->ActiveSheet);
    return;
  }
  for (size_t i = 0; i < Workbook->Sheets.size(); ++i)
    if (AnsiSameText(Workbook->Sheets[i]->Name, Name)) {
      Workbook->ActiveSheet = static_cast<int>(i);
      Worksheet = Workbook->Sheets[i].get();
      return;
    }
  Worksheet = Workbook->AddSheet(Name);
  Workbook->ActiveSheet = static_cast<int>(Workbook->Sheets.size()) - 1;
}

void TKwExcel::DeleteWorksheet(const std::string& Name) {
  if (!Workbook) throw EOfficeError("Aucun classeur actif");
  for (size_t i = 0; i < Workbook->Sheets.size(); ++i)
    if (AnsiSameText(Workbook->Sheets[i]->Name, Name)) {
      if (Workbook->Sheets[i].get() == Worksheet) {
        Worksheet = nullptr;
        FHasRange = false;
      }
      Workbook->DeleteSheet(static_cast<int>(i));
      return;
    }
}

int TKwExcel::GetWorkSheetCount() {
  if (!Workbook) throw EOfficeError("Aucun classeur actif");
  return static_cast<int>(Workbook->Sheets.size());
}

TWorksheet* TKwExcel::GetWorkSheets(int Index) {
  if (!Workbook) throw EOfficeError("Aucun classeur actif");
  if (Index < 1 || Index > static_cast<int>(Workbook->Sheets.size()))
    throw EOfficeError("Feuille " + std::to_string(Index) + " inexistante");
  return Workbook->Sheet(Index - 1);
}

void TKwExcel::Save() {
  if (!Workbook) throw EOfficeError("Aucun classeur actif");
  Workbook->Save();
}

int TKwExcel::SaveFormat(const std::string& FileName, const std::string& Version) {
  double version = 0;
  TryStrToFloat(Version, version);
  if (version < 12) return 0;
  return SameText(std::filesystem::path(FileName).extension().string(), ".xlsx") ? xlOpenXMLWorkbook : xlExcel8;
}

void TKwExcel::SaveAs(const std::string& FileName) {
  TWorkbookApp& app = App(Application);
  if (!Workbook) throw EOfficeError("Aucun classeur actif");
  // Alerts are off while the file is overwritten, and back as they were
  // afterwards.
  bool alerts = app.DisplayAlerts;
  app.DisplayAlerts = false;
  try {
    if (SaveFormat(FileName, app.Version) == xlExcel8)
      throw EOfficeError("Format de classeur non pris en charge : " + FileName + " (enregistrer en .xlsx)");
    Workbook->SaveAs(FileName);
  } catch (...) {
    app.DisplayAlerts = alerts;
    throw;
  }
  app.DisplayAlerts = alerts;
}

void TKwExcel::Close(bool SaveChanges) {
  Ignoring([&] {
    if (Workbook && SaveChanges) Workbook->Save();
  });
  Ignoring([&] {
    if (Workbook) App(Application).Close(Workbook);
  });
  Worksheet = nullptr;
  Workbook = nullptr;
  FHasRange = false;
}

std::string TKwExcel::C2X(int Col, int Row) { return CellReference(Col, Row); }

std::string TKwExcel::ChangeDecSep(const std::string& Text, char Old, char New) {
  std::string out = Text;
  for (char& ch : out)
    if (ch == Old) ch = New;
  return out;
}
