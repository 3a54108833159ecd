#include "TavVcl/builder/HvJson.h"

#include <cmath>
#include <cstdio>

#include "TavVcl/foundation/KwList.h"
#include "platform/gui/Components.h"
#include "platform/gui/TypInfo.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

namespace {

const TFormatSettings& FixedSettings() {
  static const TFormatSettings fs = [] {
    TFormatSettings s;
    s.DecimalSeparator = '.';
    return s;
  }();
  return fs;
}

// A number as a 64-bit integer, truncated towards zero.
int64_t TruncToInt64(long double Value) {
  if (!(Value > -9223372036854775809.0L && Value < 9223372036854775808.0L))
    throw EConvertError(Format("%s is not a valid integer value", {FixedFloatToStr(Value)}));
  return static_cast<int64_t>(Value);
}

void AppendHex4(std::string& Out, unsigned Code) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "\\u%04x", Code);
  Out += buf;
}

// The code point of the UTF-8 sequence at S[I] and its length; a byte that
// starts no valid sequence is its own code point.
char32_t DecodeAt(std::string_view S, size_t I, size_t& Length) {
  const unsigned char b = static_cast<unsigned char>(S[I]);
  const int n = b >= 0xC2 && b < 0xE0 ? 1 : b >= 0xE0 && b < 0xF0 ? 2 : b >= 0xF0 && b < 0xF5 ? 3 : 0;
  if (n == 0 || I + n >= S.size()) {
    Length = 1;
    return b;
  }
  char32_t cp = b & (0x3F >> n);
  for (int k = 1; k <= n; ++k) {
    const unsigned char c = static_cast<unsigned char>(S[I + k]);
    if ((c & 0xC0) != 0x80) {
      Length = 1;
      return b;
    }
    cp = (cp << 6) | (c & 0x3F);
  }
  const char32_t least = n == 1 ? 0x80 : n == 2 ? 0x800 : 0x10000;
  if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    Length = 1;
    return b;
  }
  Length = n + 1;
  return cp;
}

}  // namespace

// ---- numbers and dates ----------------------------------------------------

std::string FixedFloatToStr(long double Value) { return FloatToStr(Value, FixedSettings()); }

bool FixedTryStrToFloat(std::string_view Text, long double& Value) {
  return TryStrToFloat(Text, Value, FixedSettings());
}

long double FixedStrToFloat(std::string_view Text) { return StrToFloat(Text, FixedSettings()); }

std::string JsonDateTimeText(TDateTime Value) {
  int y, mo, d, h, mi, s, ms;
  DecodeDateTime(Value, y, mo, d, h, mi, s, ms);
  char buf[40];
  std::snprintf(buf, sizeof buf, "\"%04d-%02d-%02dT%02d:%02d:%02d.%03dZ\"", y, mo, d, h, mi, s, ms);
  return buf;
}

namespace {
// The seven numeric parts of a date-time text: start (0-based) and length.
constexpr std::pair<int, int> DATE_PARTS[] = {{0, 4}, {5, 2}, {8, 2}, {11, 2}, {14, 2}, {17, 2}, {20, 3}};
}  // namespace

bool ValidJsonDateTime(std::string_view Text) {
  if (Text.size() != 24) return false;
  if (Text[4] != '-' || Text[7] != '-' || Text[10] != 'T' || Text[13] != ':' || Text[16] != ':' || Text[19] != '.' ||
      Text[23] != 'Z')
    return false;
  for (auto [start, length] : DATE_PARTS)
    for (int i = start; i < start + length; ++i)
      if (Text[i] < '0' || Text[i] > '9') return false;
  return true;
}

TDateTime JsonTextToDateTime(std::string_view Text) {
  int v[7] = {};
  for (int k = 0; k < 7; ++k) v[k] = static_cast<int>(StrToInt64(Text.substr(DATE_PARTS[k].first, DATE_PARTS[k].second)));
  return EncodeDateTime(v[0], v[1], v[2], v[3], v[4], v[5], v[6]);
}

// ---- the document model -------------------------------------------------------

std::string JsonEscape(std::string_view Text) {
  std::string out;
  for (size_t i = 0; i < Text.size();) {
    const char c = Text[i];
    switch (c) {
      case '"': out += "\\\""; ++i; continue;
      case '\\': out += "\\\\"; ++i; continue;
      case '/': out += "\\/"; ++i; continue;
      case '\b': out += "\\b"; ++i; continue;
      case '\t': out += "\\t"; ++i; continue;
      case '\n': out += "\\n"; ++i; continue;
      case '\f': out += "\\f"; ++i; continue;
      case '\r': out += "\\r"; ++i; continue;
      default: break;
    }
    const unsigned char b = static_cast<unsigned char>(c);
    if (b >= 32 && b < 128) {
      out += c;
      ++i;
      continue;
    }
    size_t length;
    const char32_t cp = DecodeAt(Text, i, length);
    i += length;
    if (cp > 0xFFFF) {
      AppendHex4(out, 0xD800 + ((cp - 0x10000) >> 10));
      AppendHex4(out, 0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      AppendHex4(out, cp);
    }
  }
  return out;
}

std::unique_ptr<TJsonValue> TJsonValue::String(std::string Text) {
  auto v = std::make_unique<TJsonValue>(jkString);
  v->FText = std::move(Text);
  return v;
}

std::unique_ptr<TJsonValue> TJsonValue::Number(long double Value) {
  auto v = std::make_unique<TJsonValue>(jkNumber);
  v->FNumber = Value;
  return v;
}

TJsonValue& TJsonValue::Add(std::unique_ptr<TJsonValue> Item, std::string Name) {
  FItems.emplace_back(std::move(Name), std::move(Item));
  return *FItems.back().second;
}

std::string TJsonValue::AsText() const {
  switch (FKind) {
    case jkNone: case jkNull: return std::string();
    case jkString: return FText;
    case jkNumber: return FixedFloatToStr(FNumber);
    case jkBoolean: return FNumber != 0 ? "true" : "false";
    default: throw EConvertError("A JSON object or array has no text value");
  }
}

long double TJsonValue::AsNumber() const {
  switch (FKind) {
    case jkNone: case jkNull: return 0;
    case jkString: return FixedStrToFloat(FText);
    case jkNumber: case jkBoolean: return FNumber;
    default: throw EConvertError("A JSON object or array has no number value");
  }
}

int64_t TJsonValue::AsInt64() const {
  switch (FKind) {
    case jkString: return StrToInt64(FText);
    case jkNumber: return TruncToInt64(FNumber);
    default: return static_cast<int64_t>(AsNumber());
  }
}

int32_t TJsonValue::AsInteger() const { return static_cast<int32_t>(static_cast<uint32_t>(AsInt64())); }

TJsonValue& TJsonValue::Member(std::string_view Name) {
  for (auto& [name, value] : FItems)
    if (name == Name) return *value;
  return Add(std::make_unique<TJsonValue>(jkNone), std::string(Name));
}

std::string TJsonValue::ToJson() const {
  switch (FKind) {
    case jkNone: case jkNull: return "null";
    case jkString: return "\"" + JsonEscape(FText) + "\"";
    case jkNumber: return FixedFloatToStr(FNumber);
    case jkBoolean: return FNumber != 0 ? "true" : "false";
    case jkArray: {
      std::string s = "[";
      for (size_t i = 0; i < FItems.size(); ++i) s += (i ? "," : "") + FItems[i].second->ToJson();
      return s + "]";
    }
    case jkObject: {
      std::string s = "{";
      bool first = true;
      for (const auto& [name, value] : FItems) {
        if (value->Kind() == jkNone) continue;  // members only asked for
        s += (first ? "\"" : ",\"") + JsonEscape(name) + "\":" + value->ToJson();
        first = false;
      }
      return s + "}";
    }
  }
  return std::string();
}

// ---- parser -------------------------------------------------------------------

class TJsonParser {
public:
  explicit TJsonParser(std::string_view Text) : S(Text) {}

  std::unique_ptr<TJsonValue> Root() {
    Blanks();
    if (P >= S.size() || (S[P] != '{' && S[P] != '[')) return nullptr;
    std::unique_ptr<TJsonValue> root = Value(0);
    Blanks();
    return root && P == S.size() ? std::move(root) : nullptr;
  }

private:
  // Deeper documents are refused rather than risking the stack.
  static constexpr int MAX_DEPTH = 256;

  void Blanks() {
    while (P < S.size() && (S[P] == ' ' || S[P] == '\t' || S[P] == '\n' || S[P] == '\r')) ++P;
  }
  bool Take(std::string_view Word) {
    if (S.compare(P, Word.size(), Word) != 0) return false;
    P += Word.size();
    return true;
  }

  std::unique_ptr<TJsonValue> Value(int Depth) {
    if (Depth > MAX_DEPTH) return nullptr;
    Blanks();
    if (P >= S.size()) return nullptr;
    const char c = S[P];
    if (c == '{') return Object(Depth);
    if (c == '[') return Array(Depth);
    if (c == '"') {
      std::string text;
      if (!String(text)) return nullptr;
      return TJsonValue::String(std::move(text));
    }
    if (Take("null")) return std::make_unique<TJsonValue>(jkNull);
    if (Take("true") || Take("false")) {
      auto v = std::make_unique<TJsonValue>(jkBoolean);
      v->FNumber = S[P - 1] == 'e' && S[P - 2] == 'u' ? 1 : 0;
      return v;
    }
    return Number();
  }

  std::unique_ptr<TJsonValue> Object(int Depth) {
    auto v = std::make_unique<TJsonValue>(jkObject);
    ++P;
    Blanks();
    if (Take("}")) return v;
    for (;;) {
      Blanks();
      std::string name;
      if (P >= S.size() || S[P] != '"' || !String(name)) return nullptr;
      Blanks();
      if (!Take(":")) return nullptr;
      std::unique_ptr<TJsonValue> item = Value(Depth + 1);
      if (!item) return nullptr;
      v->Add(std::move(item), std::move(name));
      Blanks();
      if (Take("}")) return v;
      if (!Take(",")) return nullptr;
    }
  }

  std::unique_ptr<TJsonValue> Array(int Depth) {
    auto v = std::make_unique<TJsonValue>(jkArray);
    ++P;
    Blanks();
    if (Take("]")) return v;
    for (;;) {
      std::unique_ptr<TJsonValue> item = Value(Depth + 1);
      if (!item) return nullptr;
      v->Add(std::move(item));
      Blanks();
      if (Take("]")) return v;
      if (!Take(",")) return nullptr;
    }
  }

  std::unique_ptr<TJsonValue> Number() {
    const size_t start = P;
    auto digits = [&] {
      const size_t from = P;
      while (P < S.size() && S[P] >= '0' && S[P] <= '9') ++P;
      return P > from;
    };
    Take("-");
    if (!Take("0") && !digits()) return nullptr;
    if (Take(".") && !digits()) return nullptr;
    if (P < S.size() && (S[P] == 'e' || S[P] == 'E')) {
      ++P;
      if (!Take("+")) Take("-");
      if (!digits()) return nullptr;
    }
    long double value;
    if (!FixedTryStrToFloat(S.substr(start, P - start), value)) return nullptr;
    return TJsonValue::Number(value);
  }

  bool Hex4(unsigned& Code) {
    if (P + 4 > S.size()) return false;
    Code = 0;
    for (int k = 0; k < 4; ++k) {
      const char c = S[P++];
      Code <<= 4;
      if (c >= '0' && c <= '9') Code |= c - '0';
      else if (c >= 'a' && c <= 'f') Code |= c - 'a' + 10;
      else if (c >= 'A' && c <= 'F') Code |= c - 'A' + 10;
      else return false;
    }
    return true;
  }

  // A string at P (its opening quote), escapes decoded into UTF-8.
  bool String(std::string& Out) {
    ++P;
    while (P < S.size()) {
      const char c = S[P++];
      if (c == '"') return true;
      if (static_cast<unsigned char>(c) < 32) return false;
      if (c != '\\') {
        Out += c;
        continue;
      }
      if (P >= S.size()) return false;
      switch (S[P++]) {
        case '"': Out += '"'; break;
        case '\\': Out += '\\'; break;
        case '/': Out += '/'; break;
        case 'b': Out += '\b'; break;
        case 'f': Out += '\f'; break;
        case 'n': Out += '\n'; break;
        case 'r': Out += '\r'; break;
        case 't': Out += '\t'; break;
        case 'u': {
          unsigned code;
          if (!Hex4(code)) return false;
          char32_t cp = code;
          if (code >= 0xD800 && code < 0xDC00) {
            unsigned low;
            const size_t back = P;
            if (Take("\\u") && Hex4(low) && low >= 0xDC00 && low < 0xE000) {
              cp = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
            } else {
              P = back;
              cp = 0xFFFD;
            }
          } else if (code >= 0xDC00 && code < 0xE000) {
            cp = 0xFFFD;
          }
          Out += Utf8Encode(cp);
          break;
        }
        default: return false;
      }
    }
    return false;
  }

  std::string_view S;
  size_t P = 0;
};

std::unique_ptr<TJsonValue> ParseJson(std::string_view Text) { return TJsonParser(Text).Root(); }

// ---- object mapping -------------------------------------------------------------

namespace {

std::string Quoted(const std::string& Text) { return "\"" + JsonEscape(Text) + "\""; }

bool IsDateType(const std::string& TypeName) {
  return TypeName == "TDateTime" || TypeName == "TDate" || TypeName == "TTime";
}

std::string InternalObjectToJson(const TPersistent* Obj);

std::string ArrayText(const TPersistent* Obj, const TPropInfo& P) {
  std::vector<std::string> items;
  if (P.Kind == pkStrings || P.ElemKind == pkString) {
    for (const std::string& s : P.GetLines(Obj)) items.push_back(Quoted(s));
  } else if (P.ElemKind == pkInteger || P.ElemKind == pkInt64) {
    for (int64_t v : P.GetInts(Obj)) items.push_back(std::to_string(v));
  } else if (P.ElemKind == pkClass) {
    for (const TPersistent* o : P.GetObjects(Obj)) items.push_back(InternalObjectToJson(o));
  }
  std::string text = "[ ";
  for (size_t i = 0; i < items.size(); ++i) text += (i ? "," : "") + items[i];
  return text + " ]";
}

std::string InternalObjectToJson(const TPersistent* Obj) {
  if (!Obj) throw ETavrixException("ObjectToJson : Input object is null");
  std::string text = "{";
  bool first = true;
  for (const TPropInfo* p : Obj->ClassType().Props()) {
    std::string value;
    switch (p->Kind) {
      case pkInteger: case pkInt64: value = std::to_string(p->GetOrd(Obj)); break;
      case pkFloat: {
        const double f = p->GetFloat(Obj);
        value = IsDateType(p->TypeName) ? JsonDateTimeText(f) : FixedFloatToStr(f);
        break;
      }
      case pkChar: value = Quoted(Utf8Encode(static_cast<char32_t>(p->GetOrd(Obj)))); break;
      case pkString: value = Quoted(p->GetStr(Obj)); break;
      case pkEnumeration: case pkBoolean: value = "\"" + std::to_string(p->GetOrd(Obj)) + "\""; break;
      case pkClass: case pkComponent: {
        const TPersistent* ref = p->GetObject(Obj);
        if (!ref) continue;  // left out, and no separator
        value = InternalObjectToJson(ref);
        break;
      }
      case pkDynArray: case pkStrings: value = ArrayText(Obj, *p); break;
      default: throw ETavrixException("ObjectToJson : Type must be implemented");
    }
    text += (first ? "" : " , ") + Quoted(p->Name) + " : " + value;
    first = false;
  }
  return text + "}";
}

// A new object of Class for a property of Owner: components are owned by
// Owner when it is a component.
std::unique_ptr<TPersistent> NewObject(const TMetaClass& Class, TPersistent* Owner) {
  if (Class.CanCreateObject()) return Class.CreateObject();
  return std::unique_ptr<TPersistent>(Class.CreateComponent(dynamic_cast<TComponent*>(Owner)));
}

void InternalJsonToObject(std::string_view Json, TPersistent* Obj);

std::string PropText(const TPropInfo& P) { return "\"" + P.Name + "\""; }

void ReadObjectProp(TPersistent* Obj, const TPropInfo& P, const TJsonValue& V) {
  if (V.Kind() == jkNone) return;
  if (V.Kind() != jkObject)
    throw ETavrixException("JsonToObject : Original JSON type not match with class type : Property " + PropText(P));
  try {
    TPersistent* target;
    if (P.SetObject) {
      std::unique_ptr<TPersistent> made = NewObject(*P.PropClass, Obj);
      target = made.get();
      // The setter takes the new object (a component made here is also
      // owned by Obj when Obj is a component).
      P.SetObject(Obj, target);
      made.release();
    } else {
      // A sub-object without a setter is filled in place.
      target = P.GetObject(Obj);
      if (!target) return;
    }
    InternalJsonToObject(V.ToJson(), target);
  } catch (const std::exception& e) {
    throw ETavrixException("JsonToObject : [InternalJsonToObject reentrance single object] (Property " + P.Name +
                           ") " + e.what());
  }
}

void ReadArrayProp(TPersistent* Obj, const TPropInfo& P, const TJsonValue& V) {
  if (V.Kind() != jkArray || V.Count() == 0) return;
  std::vector<std::string> texts;
  std::vector<int64_t> ints;
  std::vector<std::unique_ptr<TPersistent>> objects;
  const bool elemClass = P.Kind == pkDynArray && P.ElemKind == pkClass;
  for (int i = 0; i < V.Count(); ++i) {
    const TJsonValue& item = V.Item(i);
    switch (item.Kind()) {
      case jkString: texts.push_back(item.AsText()); break;
      case jkNumber: ints.push_back(P.ElemKind == pkInt64 ? item.AsInt64() : item.AsInteger()); break;
      case jkObject: {
        if (!elemClass)
          throw ETavrixException("JsonToObject : Property " + PropText(P) + " is not an array of objects");
        try {
          std::unique_ptr<TPersistent> o = NewObject(FindClass(P.PropClass->ClassName()), Obj);
          InternalJsonToObject(item.ToJson(), o.get());
          objects.push_back(std::move(o));
        } catch (const std::exception& e) {
          throw ETavrixException("JsonToObject : [InternalJsonToObject reentrance] : Property " + PropText(P) +
                                 " - " + e.what());
        }
        break;
      }
      default:
        throw ETavrixException("JsonToObject : type not implemented or supported : Property " + PropText(P));
    }
  }
  // The first item's kind chooses the list; it must fit the elements.
  const bool textElems = P.Kind == pkStrings || P.ElemKind == pkString;
  const bool intElems = P.Kind == pkDynArray && (P.ElemKind == pkInteger || P.ElemKind == pkInt64);
  const TJsonKind first = V.Item(0).Kind();
  if ((first == jkString && !textElems) || (first == jkNumber && !intElems))
    throw ETavrixException("JsonToObject : Original JSON type not match with class type : Property " + PropText(P));
  if (first == jkString && P.SetLines) P.SetLines(Obj, texts);
  if (first == jkNumber && P.SetInts) P.SetInts(Obj, ints);
  if (first == jkObject && P.SetObjects) P.SetObjects(Obj, std::move(objects));
}

void InternalJsonToObject(std::string_view Json, TPersistent* Obj) {
  std::unique_ptr<TJsonValue> root = ParseJson(Json);
  if (!root || root->Kind() != jkObject)
    throw ETavrixException("JsonToObject : JSON Parser fails : Json file is not an object representation.");
  for (const TPropInfo* p : Obj->ClassType().Props()) {
    const TJsonValue& v = root->Member(p->Name);
    if (v.Kind() == jkNull) continue;
    switch (p->Kind) {
      case pkFloat:
        if (v.Kind() == jkString) {
          if (!ValidJsonDateTime(v.AsText()))
            throw ETavrixException("JsonToObject : Incompatible type (Perhaps unknow date format) Property " +
                                   PropText(*p));
          if (p->SetFloat) p->SetFloat(Obj, JsonTextToDateTime(v.AsText()));
        } else if (p->SetFloat) {
          p->SetFloat(Obj, static_cast<double>(v.AsNumber()));
        }
        break;
      case pkInt64:
        if (p->SetOrd) p->SetOrd(Obj, v.AsInt64());
        break;
      case pkInteger: case pkEnumeration: case pkBoolean:
        if (p->SetOrd) p->SetOrd(Obj, v.AsInteger());
        break;
      case pkString:
        if (p->SetStr) p->SetStr(Obj, v.AsText());
        break;
      case pkChar: break;
      case pkClass: case pkComponent: ReadObjectProp(Obj, *p, v); break;
      case pkDynArray: case pkStrings: ReadArrayProp(Obj, *p, v); break;
      default: throw ETavrixException("JsonToObject : Type must be implemented");
    }
  }
}

}  // namespace

std::string ObjectToJson(const TPersistent* Obj) { return InternalObjectToJson(Obj); }

void JsonToObject(std::string_view Json, TPersistent* Obj) {
  if (!Obj) throw ETavrixException("JsonToObject : Output object is null");
  InternalJsonToObject(Json, Obj);
}
