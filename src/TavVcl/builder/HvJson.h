// JSON for the runtime's users: a small document model (parser, values,
// writer), number texts that do not depend on the decimal separator in
// force, the date-time text, and the mapping between an object's published
// properties (platform/gui/TypInfo.h) and a JSON object text.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/rtl/DateUtils.h"

class TPersistent;

enum TJsonKind { jkNone, jkNull, jkString, jkNumber, jkBoolean, jkObject, jkArray };

// One value of a document; objects keep their members in order.
class TJsonValue {
public:
  explicit TJsonValue(TJsonKind Kind = jkNone) : FKind(Kind) {}
  TJsonKind Kind() const { return FKind; }

  // As text, number, 32-bit and 64-bit integer: none and null give "" or
  // 0; a string its text or its number (FixedStrToFloat); a number its
  // FixedFloatToStr text, and as an integer truncated towards zero (the
  // low 32 bits for 32-bit); a boolean "false"/"true" or 0/1. An object or
  // array raises EConvertError.
  std::string AsText() const;
  long double AsNumber() const;
  int32_t AsInteger() const;
  int64_t AsInt64() const;

  // The member Name of an object; an absent one is added with no value.
  TJsonValue& Member(std::string_view Name);
  int Count() const { return static_cast<int>(FItems.size()); }
  // The items of an array (members' values of an object), by index.
  TJsonValue& Item(int Index) const { return *FItems.at(Index).second; }
  // The value as JSON text.
  std::string ToJson() const;

  static std::unique_ptr<TJsonValue> String(std::string Text);
  static std::unique_ptr<TJsonValue> Number(long double Value);
  TJsonValue& Add(std::unique_ptr<TJsonValue> Item, std::string Name = {});

private:
  friend class TJsonParser;
  TJsonKind FKind;
  std::string FText;  // string
  long double FNumber = 0;  // number, boolean
  std::vector<std::pair<std::string, std::unique_ptr<TJsonValue>>> FItems;
};

// The root of Text: an object or an array; nullptr for anything else,
// malformed text included.
std::unique_ptr<TJsonValue> ParseJson(std::string_view Text);
// Text as the inside of a JSON string: '"', '\' and '/' take a backslash,
// the control characters their short escapes or "\u00xx", and every
// character beyond ASCII is written "\u" and its code point (a pair of
// surrogates beyond U+FFFF); a byte that is no UTF-8 is taken as its own
// code point.
std::string JsonEscape(std::string_view Text);

// Up to 15 significant digits with "." as decimal separator, whatever the
// process's separator.
std::string FixedFloatToStr(long double Value);
bool FixedTryStrToFloat(std::string_view Text, long double& Value);
// EConvertError when Text is no number.
long double FixedStrToFloat(std::string_view Text);

// "yyyy-mm-ddThh:nn:ss.zzzZ" between double quotes (no time-zone change).
std::string JsonDateTimeText(TDateTime Value);
bool ValidJsonDateTime(std::string_view Text);
// EConvertError for a part out of range.
TDateTime JsonTextToDateTime(std::string_view Text);

// The published properties of Obj as a JSON object text; ETavrixException
// for a null object or a property kind the mapping does not handle.
std::string ObjectToJson(const TPersistent* Obj);
// Sets the published properties of Obj from the JSON object text Json;
// ETavrixException with the reason when it fails, EConvertError for a value
// that cannot be read as the property's number (properties set before keep
// their new values). Objects created for object properties and array
// elements are handed to the properties' setters; a sub-object without a
// setter is filled in place.
void JsonToObject(std::string_view Json, TPersistent* Obj);
