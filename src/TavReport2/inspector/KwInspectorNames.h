// The value names and small converters of the report designer's property
// inspector: the identifier tables of the report library's enumerations
// in ordinal order (a name's index is the ordinal the property stores),
// their name-to-ordinal converters, the paper names of the current
// printer, numbers read and written with "." whatever the locale, the last
// position of a word in a row's path, and the event procedures of a
// report script. Every value of the inspector is edited as text; these
// are the pieces the rows, the value lists and the catalogue share.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The message of every value the inspector refuses.
inline constexpr std::string_view kwBadPropertyValue = "Valeur de propriété incorrecte";

// Raises Exception "Valeur de propriété incorrecte".
[[noreturn]] void KwBadValue();

using TKwNameTable = std::span<const std::string_view>;

extern const TKwNameTable BandAlignNames;    // 7
extern const TKwNameTable BrushStyleNames;   // 8
extern const TKwNameTable FormatKindNames;   // 4
extern const TKwNameTable FrameStyleNames;   // 8
extern const TKwNameTable HAlignNames;       // 4
extern const TKwNameTable VAlignNames;       // 3
extern const TKwNameTable StretchModeNames;  // 3
extern const TKwNameTable ShiftModeNames;    // 3
extern const TKwNameTable BarTypeNames;      // 27
extern const TKwNameTable BarType2DNames;    // 5
extern const TKwNameTable ShapeKindNames;    // 7
extern const TKwNameTable OrientationNames;  // 2
extern const TKwNameTable BoolNames;         // "False", "True"

// The index of the first name of Table equal to Text, ASCII case ignored;
// "Valeur de propriété incorrecte" when none is.
uint8_t KwNameToOrd(TKwNameTable Table, std::string_view Text);
// The name at Ordinal, or the ordinal in decimal when the table has none.
std::string KwOrdToName(TKwNameTable Table, int64_t Ordinal);

uint8_t StrToOrientation(std::string_view S);
uint8_t StrToShapeKind(std::string_view S);
uint8_t StrToStretchMode(std::string_view S);
uint8_t StrToBarType(std::string_view S);
uint8_t StrToBarType2D(std::string_view S);
uint8_t StrToShiftMode(std::string_view S);
uint8_t StrToHAlign(std::string_view S);
uint8_t StrToVAlign(std::string_view S);
uint8_t StrToFrameStyle(std::string_view S);
uint8_t StrToBrushStyle(std::string_view S);
uint8_t StrToFormatKind(std::string_view S);
// 0 for "False", 1 for "True" (case ignored); else the refusal.
uint8_t StrToBoolean(std::string_view S);

// The paper number of the current printer's paper named S (case ignored);
// the refusal for a name the printer does not list.
int StrToPaperSize(std::string_view S);
// The paper names of the current printer, in its order, and the name of a
// paper number (empty when the printer does not list it).
std::vector<std::string> KwPaperNames();
std::string KwPaperName(int Number);

// A number as typed: "+", "-", digits and "E" are kept, "," and "." both
// read as the decimal point, everything else is dropped; what remains is
// read with "." (0 when empty or not a number). Never raises; the
// program's decimal separator is left as it is.
long double StrToFloatPoint(std::string_view S);
// The shortest text of up to 15 significant digits with ".".
std::string FloatToStrPoint(long double Value);

// The 1-based position of the last occurrence of Word in Text, 0 when
// none: the first character must match exactly, the rest ignoring ASCII
// case. Word is not empty.
int LastPosText(std::string_view Text, std::string_view Word);

// The names of the procedures of a script's lines that have the signature
// of an event handler, "(Sender: TfrxComponent);", in the script's order.
void ListEventProcedures(const std::vector<std::string>& Source, std::vector<std::string>& Dest);
