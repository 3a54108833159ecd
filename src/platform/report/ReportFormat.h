// Display formats of the report's text objects: how a value computed by a
// text object's expression (or read from its data field) becomes the text
// printed, by the format's kind and format string: numbers through the
// Format specifiers ("%g", "%2.2f", "%2.2n" with thousands, "%2.2m" as an
// amount) or a picture ("#,##0.00") with the object's decimal separator;
// dates and times with French day and month names ("dd mmmm yyyy",
// hh"h"nn); Booleans as a pair of texts ("Oui,Non", " ,X").
#pragma once

#include <string>

#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Variants.h"

class TfrxFormat;

// The date names of report texts: French, in lower case ("février",
// "mercredi"), the short month names without accent ("fev", "aou").
const TDateFormatSettings& frxDateFormatSettings();

// The value as the format shows it. Null and Empty give the empty text
// whatever the kind. Kind text: the value's text (numbers with "." as
// separator, dates by the date settings' short form, Booleans "True" or
// "False"). Kind number: a format string with "%" goes to Format with the
// value (rounded, halves to even, for %d %u %x, else a number), any other to FormatFloat; an
// empty string gives the number's shortest text; a value that is no
// number is shown as its text. Kind date: FormatDateTime of the format
// string (an empty one is "c"); the date 0, the suite's empty date, gives
// the empty text; a value that is no date is shown as its text. Kind
// Boolean: the format string's text before its first comma for a true
// value, after it for a false one ("Oui,Non": "Oui" and "Non"); without a
// comma the value's text. The decimal separator is the format's own
// (its first character; "." when it is empty).
std::string frxFormatValue(const Variant& Value, const TfrxFormat& Format);
// The value's text under kind text.
std::string frxValueText(const Variant& Value);
// True for a number equal to zero (a text that reads as zero included):
// what HideZeros hides.
bool frxIsZero(const Variant& Value);
