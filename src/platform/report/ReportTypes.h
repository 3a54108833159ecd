// Units, enumerations and number texts of the banded report engine: the
// pixel constants of the report (96 pixels per inch), the enumerations of
// its objects in their ordinal order with the names that reflection, the
// report stream and the inspector use, the paper table, and the number
// conversions of the report texts (always "." written, "," or "." read).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/Graphics.h"  // TColor, clNone, TBrushStyle, TFontStyle
#include "platform/gui/Printers.h"  // TPrinterOrientation
#include "platform/gui/TypInfo.h"

// ---- units ----------------------------------------------------------------
// Report coordinates are pixels at 96 per inch, kept as floating point.
inline constexpr double fr01cm = 96.0 / 25.4;  // one millimetre
inline constexpr double fr1cm = fr01cm * 10;
inline constexpr double fr01in = 9.6;  // a tenth of an inch
inline constexpr double fr1in = 96;
// One character cell of a dot-matrix page: ten characters and six lines
// per inch.
inline constexpr double fr1CharX = fr1in / 10;
inline constexpr int fr1CharY = 16;

// Paper number of a page of custom size, tray number of the automatic tray.
inline constexpr int frxCustomPaper = 256;
inline constexpr int frxAutoBin = 7;

struct TfrxPoint {
  double X = 0;
  double Y = 0;
};

struct TfrxRect {
  double Left = 0;
  double Top = 0;
  double Right = 0;
  double Bottom = 0;
};

// ---- enumerations ------------------------------------------------------------
// Placement of a view inside its band.
enum TfrxAlign { baNone, baLeft, baRight, baCenter, baWidth, baBottom, baClient };
enum TfrxHAlign { haLeft, haRight, haCenter, haBlock };
enum TfrxVAlign { vaTop, vaBottom, vaCenter };
enum TfrxFrameStyle { fsSolid, fsDash, fsDot, fsDashDot, fsDashDotDot, fsDouble, fsAltDot, fsSquare };
// The sides of a frame that are drawn (bit 1 << TfrxFrameType).
enum TfrxFrameType { ftLeft, ftRight, ftTop, ftBottom };
using TfrxFrameTypes = uint8_t;
inline constexpr TfrxFrameTypes frxAllFrameTypes = 0x0F;
enum TfrxFormatKind { fkText, fkNumeric, fkDateTime, fkBoolean };
enum TfrxStretchMode { smDontStretch, smActualHeight, smMaxHeight };
enum TfrxShiftMode { smDontShift, smAlways, smWhenOverlapped };
enum TfrxShapeKind { skRectangle, skRoundRectangle, skEllipse, skTriangle, skDiamond, skDiagonal1, skDiagonal2 };
enum TfrxBarType {
  bcCode_2_5_interleaved, bcCode_2_5_industrial, bcCode_2_5_matrix, bcCode39, bcCode39Extended,
  bcCode128, bcCode128A, bcCode128B, bcCode128C, bcCode93, bcCode93Extended, bcCodeMSI,
  bcCodePostNet, bcCodeCodabar, bcCodeEAN8, bcCodeEAN13, bcCodeUPC_A, bcCodeUPC_E0, bcCodeUPC_E1,
  bcCodeUPC_Supp2, bcCodeUPC_Supp5, bcCodeEAN128, bcCodeEAN128A, bcCodeEAN128B, bcCodeEAN128C,
  bcCodeUSPSIntelligentMail, bcGS1Code128
};
enum TfrxBarcode2DType { bcPDF417, bcDataMatrix, bcQRCode, bcAztec, bcMaxiCode };
enum TfrxDuplexMode { dmNone, dmVertical, dmHorizontal, dmSimplex };
// What the designer may not do with an object (bit 1 << TfrxRestriction).
enum TfrxRestriction { rfDontModify, rfDontSize, rfDontMove, rfDontDelete, rfDontEdit };
using TfrxRestrictions = uint8_t;
// Component style: a container holds objects of its own that the designer
// reaches through it; a preview-visible object shows in the preview too.
enum TfrxComponentStyle { csContainer, csPreviewVisible, csDefaultDiff };
using TfrxComponentStyles = uint8_t;
// Where a data set's rows start and end for a band.
enum TfrxRangeBegin { rbFirst, rbCurrent };
enum TfrxRangeEnd { reLast, reCurrent, reCount };
// Text styles of a dot-matrix printer.
enum TfrxDMPFontStyle {
  fsxBold, fsxItalic, fsxUnderline, fsxSuperScript, fsxSubScript, fsxCondensed, fsxWide, fsx12cpi, fsx15cpi
};
using TfrxDMPFontStyles = uint16_t;

// The names of the values of each enumeration, by ordinal.
const TEnumInfo& frxAlignInfo();
const TEnumInfo& frxBrushStyleInfo();
const TEnumInfo& frxFormatKindInfo();
const TEnumInfo& frxFrameStyleInfo();
const TEnumInfo& frxHAlignInfo();
const TEnumInfo& frxVAlignInfo();
const TEnumInfo& frxStretchModeInfo();
const TEnumInfo& frxShiftModeInfo();
const TEnumInfo& frxBarTypeInfo();
const TEnumInfo& frxBarcode2DTypeInfo();
const TEnumInfo& frxShapeKindInfo();
const TEnumInfo& frxOrientationInfo();
const TEnumInfo& frxDuplexInfo();
const TEnumInfo& frxFrameTypeInfo();
const TEnumInfo& frxFontStyleInfo();
const TEnumInfo& frxRestrictionInfo();
const TEnumInfo& frxRangeBeginInfo();
const TEnumInfo& frxRangeEndInfo();
const TEnumInfo& frxDMPFontStyleInfo();

// ---- showing and printing -----------------------------------------------------
// The buttons of the preview window (bit 1 << TfrxPreviewButton): print,
// load and save a prepared report (not offered here), export, zoom, find,
// outline, page setup, tools (the outline and thumbnail switches), edit
// (not offered here), the page navigator and quick export.
enum TfrxPreviewButton {
  pbPrint, pbLoad, pbSave, pbExport, pbZoom, pbFind, pbOutline, pbPageSetup, pbTools, pbEdit, pbNavigator,
  pbExportQuick
};
using TfrxPreviewButtons = uint32_t;
// Print, export, zoom, find, page setup, tools, navigator and quick export.
inline constexpr TfrxPreviewButtons frxDefaultPreviewButtons = 0x0DB9;
enum TfrxZoomMode { zmDefault, zmWholePage, zmPageWidth };

// How the preview window shows a report.
struct TfrxPreviewOptions {
  bool Maximized = true;
  bool MDIChild = false;  // kept for the callers; the window is always a window of its own
  bool Modal = true;
  bool OutlineExpand = true;
  bool OutlineVisible = false;
  bool ThumbnailVisible = false;
  TfrxPreviewButtons Buttons = frxDefaultPreviewButtons;
  double Zoom = 1;  // with zmDefault
  TfrxZoomMode ZoomMode = zmDefault;
};

enum TfrxPrintPages { ppAll, ppOdd, ppEven };

// What printing the prepared pages does.
struct TfrxPrintOptions {
  std::string Printer;     // a printer's name; empty: the default printer
  int Copies = 1;
  bool Collate = true;     // copies one after the other, else each page repeated
  std::string PageNumbers; // "1,3-5"; empty: every page
  TfrxPrintPages PrintPages = ppAll;  // of those, all, the odd or the even pages
  bool ShowDialog = true;  // the printer dialog first (an interactive print)
  int BinFirst = 0;        // tray of the first page; 0: the page's own
  int BinNext = 0;         // tray of the other pages; 0: the page's own
};

// ---- numbers ---------------------------------------------------------------
// A number typed in the designer: blanks around are ignored, "," and "."
// both stand for the decimal separator; the empty text is 0. Any other
// text raises EConvertError "'abc' n'est pas un nombre correct".
double frxStrToFloat(std::string_view S);
// A number shown in the designer: general format, up to 15 significant
// digits, "." as decimal separator.
std::string frxFloatToStr(double Value);
// The exact text of a number in the report stream: the shortest text that
// reads back as the same double, "." as decimal separator.
std::string frxFloatToText(double Value);
// Reads frxFloatToText's form (an optional sign, digits, ".", an exponent);
// false for any other text.
bool frxTextToFloat(std::string_view Text, double& Value);
// Round to the nearest whole number, halves to even.
int frxRound(double Value);

// ---- paper -------------------------------------------------------------------
struct TfrxPaperInfo {
  int Number;         // the paper number printers use (256: custom)
  std::string Name;
  double Width;       // millimetres, portrait
  double Height;
};
// The standard papers, custom size last.
const std::vector<TfrxPaperInfo>& frxPapers();
// Portrait dimensions of a standard paper; false for 256 and unknown numbers.
bool frxGetPaperDimensions(int Paper, double& Width, double& Height);
