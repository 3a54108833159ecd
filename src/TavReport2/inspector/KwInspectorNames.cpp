// The inspector's enumeration names, converters, number texts, path and
// script helpers.
#include "TavReport2/inspector/KwInspectorNames.h"

#include <array>
#include <charconv>
#include <cmath>

#include "platform/report/ReportPrint.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

namespace {

constexpr std::array<std::string_view, 7> kBandAlign{"baNone",  "baLeft",   "baRight", "baCenter",
                                                     "baWidth", "baBottom", "baClient"};
constexpr std::array<std::string_view, 8> kBrushStyle{"bsSolid",     "bsClear",     "bsHorizontal", "bsVertical",
                                                      "bsFDiagonal", "bsBDiagonal", "bsCross",      "bsDiagCross"};
constexpr std::array<std::string_view, 4> kFormatKind{"fkText", "fkNumeric", "fkDateTime", "fkBoolean"};
constexpr std::array<std::string_view, 8> kFrameStyle{"fsSolid",      "fsDash",   "fsDot",    "fsDashDot",
                                                      "fsDashDotDot", "fsDouble", "fsAltDot", "fsSquare"};
constexpr std::array<std::string_view, 4> kHAlign{"haLeft", "haRight", "haCenter", "haBlock"};
constexpr std::array<std::string_view, 3> kVAlign{"vaTop", "vaBottom", "vaCenter"};
constexpr std::array<std::string_view, 3> kStretchMode{"smDontStretch", "smActualHeight", "smMaxHeight"};
constexpr std::array<std::string_view, 3> kShiftMode{"smDontShift", "smAlways", "smWhenOverlapped"};
constexpr std::array<std::string_view, 27> kBarType{
    "bcCode_2_5_interleaved", "bcCode_2_5_industrial", "bcCode_2_5_matrix", "bcCode39",
    "bcCode39Extended",       "bcCode128",             "bcCode128A",        "bcCode128B",
    "bcCode128C",             "bcCode93",              "bcCode93Extended",  "bcCodeMSI",
    "bcCodePostNet",          "bcCodeCodabar",         "bcCodeEAN8",        "bcCodeEAN13",
    "bcCodeUPC_A",            "bcCodeUPC_E0",          "bcCodeUPC_E1",      "bcCodeUPC_Supp2",
    "bcCodeUPC_Supp5",        "bcCodeEAN128",          "bcCodeEAN128A",     "bcCodeEAN128B",
    "bcCodeEAN128C",          "bcCodeUSPSIntelligentMail", "bcGS1Code128"};
constexpr std::array<std::string_view, 5> kBarType2D{"bcPDF417", "bcDataMatrix", "bcQRCode", "bcAztec", "bcMaxiCode"};
constexpr std::array<std::string_view, 7> kShapeKind{"skRectangle", "skRoundRectangle", "skEllipse", "skTriangle",
                                                     "skDiamond",   "skDiagonal1",      "skDiagonal2"};
constexpr std::array<std::string_view, 2> kOrientation{"poPortrait", "poLandscape"};
constexpr std::array<std::string_view, 2> kBool{"False", "True"};

}  // namespace

const TKwNameTable BandAlignNames{kBandAlign};
const TKwNameTable BrushStyleNames{kBrushStyle};
const TKwNameTable FormatKindNames{kFormatKind};
const TKwNameTable FrameStyleNames{kFrameStyle};
const TKwNameTable HAlignNames{kHAlign};
const TKwNameTable VAlignNames{kVAlign};
const TKwNameTable StretchModeNames{kStretchMode};
const TKwNameTable ShiftModeNames{kShiftMode};
const TKwNameTable BarTypeNames{kBarType};
const TKwNameTable BarType2DNames{kBarType2D};
const TKwNameTable ShapeKindNames{kShapeKind};
const TKwNameTable OrientationNames{kOrientation};
const TKwNameTable BoolNames{kBool};

void KwBadValue() { throw Exception(std::string(kwBadPropertyValue)); }

uint8_t KwNameToOrd(TKwNameTable Table, std::string_view Text) {
  for (size_t i = 0; i < Table.size(); ++i)
    if (SameText(Table[i], Text)) return static_cast<uint8_t>(i);
  KwBadValue();
}

std::string KwOrdToName(TKwNameTable Table, int64_t Ordinal) {
  if (Ordinal >= 0 && static_cast<size_t>(Ordinal) < Table.size()) return std::string(Table[Ordinal]);
  return IntToStr(Ordinal);
}

uint8_t StrToOrientation(std::string_view S) { return KwNameToOrd(OrientationNames, S); }
uint8_t StrToShapeKind(std::string_view S) { return KwNameToOrd(ShapeKindNames, S); }
uint8_t StrToStretchMode(std::string_view S) { return KwNameToOrd(StretchModeNames, S); }
uint8_t StrToBarType(std::string_view S) { return KwNameToOrd(BarTypeNames, S); }
uint8_t StrToBarType2D(std::string_view S) { return KwNameToOrd(BarType2DNames, S); }
uint8_t StrToShiftMode(std::string_view S) { return KwNameToOrd(ShiftModeNames, S); }
uint8_t StrToHAlign(std::string_view S) { return KwNameToOrd(HAlignNames, S); }
uint8_t StrToVAlign(std::string_view S) { return KwNameToOrd(VAlignNames, S); }
uint8_t StrToFrameStyle(std::string_view S) { return KwNameToOrd(FrameStyleNames, S); }
uint8_t StrToBrushStyle(std::string_view S) { return KwNameToOrd(BrushStyleNames, S); }
uint8_t StrToFormatKind(std::string_view S) { return KwNameToOrd(FormatKindNames, S); }
uint8_t StrToBoolean(std::string_view S) { return KwNameToOrd(BoolNames, S); }

int StrToPaperSize(std::string_view S) {
  TfrxPrinter& printer = frxPrinters().Printer();
  const std::vector<std::string>& names = printer.Papers();
  for (size_t i = 0; i < names.size() && i < printer.PaperNumbers().size(); ++i)
    if (SameText(names[i], S)) return printer.PaperNumbers()[i];
  KwBadValue();
}

std::vector<std::string> KwPaperNames() { return frxPrinters().Printer().Papers(); }

std::string KwPaperName(int Number) {
  TfrxPrinter& printer = frxPrinters().Printer();
  int i = printer.PaperIndex(Number);
  return i >= 0 && i < static_cast<int>(printer.Papers().size()) ? printer.Papers()[i] : std::string();
}

long double StrToFloatPoint(std::string_view S) {
  std::string clean;
  for (char c : S) {
    if (c == '+' || c == '-' || c == 'E' || (c >= '0' && c <= '9'))
      clean += c;
    else if (c == ',' || c == '.')
      clean += '.';
  }
  if (clean.empty()) return 0;
  // from_chars reads "+" only as an exponent's sign: a leading one is taken
  // here so that "+3" reads as 3.
  std::string_view v = clean;
  bool plus = v.front() == '+';
  if (plus) v.remove_prefix(1);
  if (!v.empty() && (v.front() == '+' || (plus && v.front() == '-'))) return 0;
  double value = 0;
  auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), value, std::chars_format::general);
  if (ec != std::errc() || end != v.data() + v.size()) return 0;
  return value;
}

std::string FloatToStrPoint(long double Value) {
  TFormatSettings fs = DefaultFormatSettings();
  fs.DecimalSeparator = '.';
  return FloatToStr(Value, fs);
}

int LastPosText(std::string_view Text, std::string_view Word) {
  if (Word.empty()) return 0;
  int last = 0;
  for (size_t i = 0; i + Word.size() <= Text.size(); ++i)
    if (Text[i] == Word[0] && SameText(Text.substr(i, Word.size()), Word)) last = static_cast<int>(i) + 1;
  return last;
}

void ListEventProcedures(const std::vector<std::string>& Source, std::vector<std::string>& Dest) {
  Dest.clear();
  for (const std::string& line : Source) {
    if (UpperCase(line).rfind("PROCEDURE", 0) != 0) continue;
    std::string_view rest = std::string_view(line).substr(9);
    size_t paren = rest.find('(');
    if (paren == std::string_view::npos) continue;
    std::string name = Trim(rest.substr(0, paren));
    std::string params = Trim(rest.substr(paren, 255));
    if (SameText(params, "(Sender: TfrxComponent);")) Dest.push_back(name);
  }
}
