// Dotted property paths, property values as text and the property copy of
// the report classes.
#include "platform/report/ReportReflection.h"

#include <cstring>
#include <limits>
#include <mutex>
#include <unordered_map>

#include "platform/report/ReportModel.h"
#include "platform/rtl/SysUtils.h"

namespace frxreflect {

// A published property of Instance, else one it stores unpublished.
const TPropInfo* FindOwnProp(const TPersistent* Instance, std::string_view Name) {
  if (const TPropInfo* p = Instance->ClassType().FindProp(Name)) return p;
  if (auto* c = dynamic_cast<const TfrxComponent*>(Instance))
    for (const TPropInfo* p : c->StoredExtras())
      if (SameText(p->Name, Name)) return p;
  return nullptr;
}

// The published properties of a class, listed once per class (classes do
// not change once defined).
struct TClassPropLists {
  std::mutex Lock;
  std::unordered_map<const TMetaClass*, std::vector<const TPropInfo*>> Lists;
};
TClassPropLists& PropLists() {
  static TClassPropLists lists;
  return lists;
}

const std::vector<const TPropInfo*>& ClassProps(const TMetaClass& Class) {
  TClassPropLists& p = PropLists();
  std::lock_guard<std::mutex> guard(p.Lock);
  auto it = p.Lists.find(&Class);
  if (it == p.Lists.end()) it = p.Lists.emplace(&Class, Class.Props()).first;
  return it->second;
}

}  // namespace frxreflect

void frxForgetClassProps(const TMetaClass& Class) {
  frxreflect::TClassPropLists& p = frxreflect::PropLists();
  std::lock_guard<std::mutex> guard(p.Lock);
  p.Lists.erase(&Class);
}

namespace frxreflect {

[[noreturn]] void BadValue(const TPropInfo& Prop, std::string_view Text) {
  throw EPropertyError("Invalid property value: " + Prop.Name + " = '" + std::string(Text) + "'");
}

[[noreturn]] void BadType(const TPropInfo& Prop) { throw EPropertyError("Invalid property type: " + Prop.Name); }

void NeedSetter(const TPropInfo& Prop, bool Has) {
  if (!Has) throw EPropertyError("Property " + Prop.Name + " is read-only");
}

std::string LinesText(const std::vector<std::string>& Lines) {
  std::string text;
  for (const std::string& line : Lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

std::vector<std::string> TextLines(std::string_view Text) {
  std::vector<std::string> lines;
  size_t p = 0;
  while (p < Text.size()) {
    size_t end = Text.find_first_of("\r\n", p);
    if (end == std::string_view::npos) end = Text.size();
    lines.emplace_back(Text.substr(p, end - p));
    p = end;
    if (p < Text.size() && Text[p] == '\r') ++p;
    if (p < Text.size() && Text[p] == '\n') ++p;
  }
  return lines;
}

bool ParseSet(const TEnumInfo& Info, std::string_view Text, int64_t& Bits) {
  std::string t = Trim(Text);
  std::string_view v = t;
  if (v.empty() || v.front() != '[' || v.back() != ']') return false;
  v = v.substr(1, v.size() - 2);
  Bits = 0;
  while (!v.empty()) {
    size_t comma = v.find(',');
    std::string name = Trim(v.substr(0, comma));
    v = comma == std::string_view::npos ? std::string_view() : v.substr(comma + 1);
    if (name.empty()) {
      if (comma == std::string_view::npos) break;
      return false;
    }
    int e = Info.ValueOf(name);
    if (e < 0 || e >= 63) return false;
    Bits |= int64_t{1} << e;
  }
  return true;
}

const char* const Base64Chars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

}  // namespace frxreflect

using namespace frxreflect;

TfrxPropRef frxFindProp(const TPersistent* Instance, std::string_view Path) {
  return FindPropPath(Instance, Path, FindOwnProp);
}

TfrxPropRef frxGetProp(const TPersistent* Instance, std::string_view Path) {
  TfrxPropRef ref = frxFindProp(Instance, Path);
  if (!ref) throw EPropertyError("Unknown property: '" + std::string(Path) + "'");
  return ref;
}

std::vector<const TPropInfo*> frxPublishedProps(const TMetaClass& Class) { return GetPropList(Class); }

std::vector<const TPropInfo*> frxStoredProps(const TPersistent* Instance) {
  std::vector<const TPropInfo*> props = frxreflect::ClassProps(Instance->ClassType());
  if (auto* c = dynamic_cast<const TfrxComponent*>(Instance))
    for (const TPropInfo* p : c->StoredExtras()) props.push_back(p);
  return props;
}

bool frxIsEventProp(const TPropInfo& Prop) { return Prop.Kind == pkString && Prop.Name.rfind("On", 0) == 0; }

std::string frxPropText(const TPersistent* Instance, const TPropInfo& Prop) {
  switch (Prop.Kind) {
    case pkInteger:
    case pkInt64:
      return IntToStr(Prop.GetOrd(Instance));
    case pkBoolean:
      return Prop.GetOrd(Instance) ? "True" : "False";
    case pkChar:
      return Utf8Encode(static_cast<char32_t>(Prop.GetOrd(Instance)));
    case pkEnumeration: {
      int64_t v = Prop.GetOrd(Instance);
      std::string name = Prop.Enum ? Prop.Enum->NameOf(v) : std::string();
      return name.empty() ? IntToStr(v) : name;
    }
    case pkSet: {
      uint64_t bits = static_cast<uint64_t>(Prop.GetOrd(Instance));
      std::string out = "[";
      for (size_t i = 0; Prop.Enum && i < Prop.Enum->Names.size() && i < 63; ++i)
        if (bits & (uint64_t{1} << i)) {
          if (out.size() > 1) out += ',';
          out += Prop.Enum->Names[i];
        }
      return out + "]";
    }
    case pkFloat:
      return frxFloatToText(Prop.GetFloat(Instance));
    case pkString:
      return Prop.GetStr(Instance);
    case pkBinary:
      return frxBase64Encode(Prop.GetStr(Instance));
    case pkStrings:
      return LinesText(Prop.GetLines(Instance));
    case pkComponent: {
      auto* c = dynamic_cast<TComponent*>(Prop.GetObject(Instance));
      return c ? c->Name() : std::string();
    }
    default:
      BadType(Prop);
  }
}

std::string frxGetPropText(const TPersistent* Instance, std::string_view Path) {
  TfrxPropRef ref = frxGetProp(Instance, Path);
  return frxPropText(ref.Instance, *ref.Prop);
}

void frxSetPropText(TPersistent* Instance, const TPropInfo& Prop, std::string_view Text) {
  switch (Prop.Kind) {
    case pkInteger:
    case pkInt64: {
      NeedSetter(Prop, static_cast<bool>(Prop.SetOrd));
      int64_t v = 0;
      bool ok = TryStrToInt64(Text, v);
      if (!ok && Prop.Idents)
        for (const TIdentMapEntry& e : *Prop.Idents)
          if (SameText(e.Name, Text)) {
            v = e.Value;
            ok = true;
            break;
          }
      if (!ok || (Prop.Kind == pkInteger && (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())))
        BadValue(Prop, Text);
      Prop.SetOrd(Instance, v);
      return;
    }
    case pkBoolean: {
      NeedSetter(Prop, static_cast<bool>(Prop.SetOrd));
      if (SameText(Text, "True") || Text == "1")
        Prop.SetOrd(Instance, 1);
      else if (SameText(Text, "False") || Text == "0")
        Prop.SetOrd(Instance, 0);
      else
        BadValue(Prop, Text);
      return;
    }
    case pkChar: {
      NeedSetter(Prop, static_cast<bool>(Prop.SetOrd));
      std::u32string cps = Utf8ToU32(Text);
      if (cps.size() != 1) BadValue(Prop, Text);
      Prop.SetOrd(Instance, static_cast<int64_t>(cps[0]));
      return;
    }
    case pkEnumeration: {
      NeedSetter(Prop, static_cast<bool>(Prop.SetOrd));
      int v = Prop.Enum ? Prop.Enum->ValueOf(Trim(Text)) : -1;
      if (v < 0) BadValue(Prop, Text);
      Prop.SetOrd(Instance, v);
      return;
    }
    case pkSet: {
      NeedSetter(Prop, static_cast<bool>(Prop.SetOrd));
      int64_t bits = 0;
      if (!Prop.Enum || !ParseSet(*Prop.Enum, Text, bits)) BadValue(Prop, Text);
      Prop.SetOrd(Instance, bits);
      return;
    }
    case pkFloat: {
      NeedSetter(Prop, static_cast<bool>(Prop.SetFloat));
      double v = 0;
      if (!frxTextToFloat(Trim(Text), v)) BadValue(Prop, Text);
      Prop.SetFloat(Instance, v);
      return;
    }
    case pkString:
      NeedSetter(Prop, static_cast<bool>(Prop.SetStr));
      Prop.SetStr(Instance, std::string(Text));
      return;
    case pkBinary: {
      NeedSetter(Prop, static_cast<bool>(Prop.SetStr));
      std::string bytes;
      if (!frxBase64Decode(Text, bytes)) BadValue(Prop, Text);
      Prop.SetStr(Instance, bytes);
      return;
    }
    case pkStrings:
      NeedSetter(Prop, static_cast<bool>(Prop.SetLines));
      Prop.SetLines(Instance, TextLines(Text));
      return;
    case pkComponent: {
      NeedSetter(Prop, static_cast<bool>(Prop.SetObject));
      if (Text.empty()) {
        Prop.SetObject(Instance, nullptr);
        return;
      }
      const TfrxComponent* scope = frxReferenceScope(Instance);
      TfrxComponent* target = scope ? scope->FindObject(Text) : nullptr;
      if (!target || (Prop.PropClass && !target->InheritsFrom(*Prop.PropClass))) BadValue(Prop, Text);
      Prop.SetObject(Instance, target);
      return;
    }
    default:
      BadType(Prop);
  }
}

void frxSetPropText(TPersistent* Instance, std::string_view Path, std::string_view Text) {
  TfrxPropRef ref = frxGetProp(Instance, Path);
  frxSetPropText(ref.Instance, *ref.Prop, Text);
}

const TfrxComponent* frxReferenceScope(const TPersistent* Instance) {
  for (const TPersistent* p = Instance; p; p = p->GetOwner())
    if (auto* c = dynamic_cast<const TfrxComponent*>(p)) return c;
  return nullptr;
}

void frxAssignProps(TPersistent* Dest, const TPersistent* Source) {
  if (!Dest || !Source || Dest == Source) return;
  // Two objects of one class share their properties: no lookup by name.
  const bool sameClass = &Dest->ClassType() == &Source->ClassType();
  for (const TPropInfo* sp : frxStoredProps(Source)) {
    if (sp->Kind == pkString && sp->Name.size() == 4 && SameText(sp->Name, "Name") &&
        dynamic_cast<const TComponent*>(Source))
      continue;
    const TPropInfo* dp = sameClass ? sp : FindOwnProp(Dest, sp->Name);
    if (!dp || dp->Kind != sp->Kind) continue;
    switch (sp->Kind) {
      case pkClass:
        frxAssignProps(dp->GetObject(Dest), sp->GetObject(Source));
        break;
      case pkCollection: {
        auto* d = dynamic_cast<TCollection*>(dp->GetObject(Dest));
        if (d) d->Assign(sp->GetObject(Source));
        break;
      }
      case pkFloat:
        if (dp->SetFloat) dp->SetFloat(Dest, sp->GetFloat(Source));
        break;
      case pkString:
      case pkBinary:
        if (dp->SetStr) dp->SetStr(Dest, sp->GetStr(Source));
        break;
      case pkStrings:
        if (dp->SetLines) dp->SetLines(Dest, sp->GetLines(Source));
        break;
      case pkComponent:
        if (dp->SetObject) dp->SetObject(Dest, sp->GetObject(Source));
        break;
      case pkMethod:
      case pkDynArray:
        break;
      default:
        if (dp->SetOrd) dp->SetOrd(Dest, sp->GetOrd(Source));
        break;
    }
  }
}

std::string frxBase64Encode(std::string_view Bytes) {
  std::string out;
  out.reserve((Bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 2 < Bytes.size(); i += 3) {
    uint32_t n = (uint8_t(Bytes[i]) << 16) | (uint8_t(Bytes[i + 1]) << 8) | uint8_t(Bytes[i + 2]);
    out += Base64Chars[(n >> 18) & 63];
    out += Base64Chars[(n >> 12) & 63];
    out += Base64Chars[(n >> 6) & 63];
    out += Base64Chars[n & 63];
  }
  if (i < Bytes.size()) {
    uint32_t n = uint8_t(Bytes[i]) << 16;
    if (i + 1 < Bytes.size()) n |= uint8_t(Bytes[i + 1]) << 8;
    out += Base64Chars[(n >> 18) & 63];
    out += Base64Chars[(n >> 12) & 63];
    out += i + 1 < Bytes.size() ? Base64Chars[(n >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

bool frxBase64Decode(std::string_view Text, std::string& Bytes) {
  std::string out;
  uint32_t acc = 0;
  int bits = 0, padding = 0;
  for (char c : Text) {
    if (c == ' ' || c == '\r' || c == '\n' || c == '\t') continue;
    if (c == '=') {
      ++padding;
      continue;
    }
    if (padding) return false;  // data after the padding
    const char* p = std::strchr(Base64Chars, c);
    if (!p || !c) return false;
    acc = (acc << 6) | static_cast<uint32_t>(p - Base64Chars);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((acc >> bits) & 0xFF);
    }
  }
  if (padding > 2 || bits >= 6) return false;
  Bytes = std::move(out);
  return true;
}
