// The enumeration names, number texts and paper table of the report engine.
#include "platform/report/ReportTypes.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

const TEnumInfo& frxAlignInfo() {
  static const TEnumInfo info{"TfrxAlign", {"baNone", "baLeft", "baRight", "baCenter", "baWidth", "baBottom", "baClient"}};
  return info;
}
const TEnumInfo& frxBrushStyleInfo() {
  static const TEnumInfo info{"TBrushStyle", {"bsSolid", "bsClear", "bsHorizontal", "bsVertical", "bsFDiagonal",
                                              "bsBDiagonal", "bsCross", "bsDiagCross"}};
  return info;
}
const TEnumInfo& frxFormatKindInfo() {
  static const TEnumInfo info{"TfrxFormatKind", {"fkText", "fkNumeric", "fkDateTime", "fkBoolean"}};
  return info;
}
const TEnumInfo& frxFrameStyleInfo() {
  static const TEnumInfo info{"TfrxFrameStyle", {"fsSolid", "fsDash", "fsDot", "fsDashDot", "fsDashDotDot", "fsDouble",
                                                 "fsAltDot", "fsSquare"}};
  return info;
}
const TEnumInfo& frxHAlignInfo() {
  static const TEnumInfo info{"TfrxHAlign", {"haLeft", "haRight", "haCenter", "haBlock"}};
  return info;
}
const TEnumInfo& frxVAlignInfo() {
  static const TEnumInfo info{"TfrxVAlign", {"vaTop", "vaBottom", "vaCenter"}};
  return info;
}
const TEnumInfo& frxStretchModeInfo() {
  static const TEnumInfo info{"TfrxStretchMode", {"smDontStretch", "smActualHeight", "smMaxHeight"}};
  return info;
}
const TEnumInfo& frxShiftModeInfo() {
  static const TEnumInfo info{"TfrxShiftMode", {"smDontShift", "smAlways", "smWhenOverlapped"}};
  return info;
}
const TEnumInfo& frxBarTypeInfo() {
  static const TEnumInfo info{
      "TfrxBarType",
      {"bcCode_2_5_interleaved", "bcCode_2_5_industrial", "bcCode_2_5_matrix", "bcCode39", "bcCode39Extended",
       "bcCode128", "bcCode128A", "bcCode128B", "bcCode128C", "bcCode93", "bcCode93Extended", "bcCodeMSI",
       "bcCodePostNet", "bcCodeCodabar", "bcCodeEAN8", "bcCodeEAN13", "bcCodeUPC_A", "bcCodeUPC_E0", "bcCodeUPC_E1",
       "bcCodeUPC_Supp2", "bcCodeUPC_Supp5", "bcCodeEAN128", "bcCodeEAN128A", "bcCodeEAN128B", "bcCodeEAN128C",
       "bcCodeUSPSIntelligentMail", "bcGS1Code128"}};
  return info;
}
const TEnumInfo& frxBarcode2DTypeInfo() {
  static const TEnumInfo info{"TfrxBarcode2DType", {"bcPDF417", "bcDataMatrix", "bcQRCode", "bcAztec", "bcMaxiCode"}};
  return info;
}
const TEnumInfo& frxShapeKindInfo() {
  static const TEnumInfo info{"TfrxShapeKind", {"skRectangle", "skRoundRectangle", "skEllipse", "skTriangle",
                                                "skDiamond", "skDiagonal1", "skDiagonal2"}};
  return info;
}
const TEnumInfo& frxOrientationInfo() {
  static const TEnumInfo info{"TPrinterOrientation", {"poPortrait", "poLandscape"}};
  return info;
}
const TEnumInfo& frxDuplexInfo() {
  static const TEnumInfo info{"TfrxDuplexMode", {"dmNone", "dmVertical", "dmHorizontal", "dmSimplex"}};
  return info;
}
const TEnumInfo& frxFrameTypeInfo() {
  static const TEnumInfo info{"TfrxFrameType", {"ftLeft", "ftRight", "ftTop", "ftBottom"}};
  return info;
}
const TEnumInfo& frxFontStyleInfo() {
  static const TEnumInfo info{"TFontStyle", {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"}};
  return info;
}
const TEnumInfo& frxRestrictionInfo() {
  static const TEnumInfo info{"TfrxRestriction", {"rfDontModify", "rfDontSize", "rfDontMove", "rfDontDelete", "rfDontEdit"}};
  return info;
}
const TEnumInfo& frxRangeBeginInfo() {
  static const TEnumInfo info{"TfrxRangeBegin", {"rbFirst", "rbCurrent"}};
  return info;
}
const TEnumInfo& frxRangeEndInfo() {
  static const TEnumInfo info{"TfrxRangeEnd", {"reLast", "reCurrent", "reCount"}};
  return info;
}
const TEnumInfo& frxDMPFontStyleInfo() {
  static const TEnumInfo info{"TfrxDMPFontStyle", {"fsxBold", "fsxItalic", "fsxUnderline", "fsxSuperScript",
                                                   "fsxSubScript", "fsxCondensed", "fsxWide", "fsx12cpi", "fsx15cpi"}};
  return info;
}

// ---- numbers ---------------------------------------------------------------

double frxStrToFloat(std::string_view S) {
  std::string t = Trim(S);
  if (t.empty()) return 0;
  for (char& c : t)
    if (c == ',') c = '.';
  double v = 0;
  if (!frxTextToFloat(t, v)) throw EConvertError("'" + std::string(S) + "' n'est pas un nombre correct");
  return v;
}

std::string frxFloatToStr(double Value) { return FloatToStr(Value); }

std::string frxFloatToText(double Value) {
  if (Value == 0) return "0";  // no "-0"
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, Value);
  return std::string(buffer, result.ptr);
}

bool frxTextToFloat(std::string_view Text, double& Value) {
  if (Text.empty()) return false;
  const char* first = Text.data();
  const char* last = Text.data() + Text.size();
  if (*first == '+') {
    ++first;
    if (first == last || *first == '-') return false;
  }
  double v = 0;
  auto result = std::from_chars(first, last, v, std::chars_format::general);
  if (result.ec != std::errc() || result.ptr != last || !std::isfinite(v)) return false;
  Value = v;
  return true;
}

int frxRound(double Value) { return static_cast<int>(std::nearbyint(Value)); }

// ---- paper -------------------------------------------------------------------

const std::vector<TfrxPaperInfo>& frxPapers() {
  static const std::vector<TfrxPaperInfo> papers{
      {9, "A4", 210, 297},           {8, "A3", 297, 420},           {11, "A5", 148, 210},
      {13, "B5", 182, 257},          {1, "Letter", 215.9, 279.4},   {5, "Legal", 215.9, 355.6},
      {7, "Executive", 184.15, 266.7}, {frxCustomPaper, "Taille personnalisée", 0, 0}};
  return papers;
}

bool frxGetPaperDimensions(int Paper, double& Width, double& Height) {
  if (Paper == frxCustomPaper) return false;
  for (const TfrxPaperInfo& p : frxPapers())
    if (p.Number == Paper) {
      Width = p.Width;
      Height = p.Height;
      return true;
    }
  return false;
}
