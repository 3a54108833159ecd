#include "platform/gui/TypInfo.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <map>
#include <unordered_map>

#include "platform/gui/Components.h"
#include "platform/gui/TextUtil.h"
#include "platform/rtl/SysUtils.h"

// ---- TEnumInfo ----------------------------------------------------------
int TEnumInfo::ValueOf(std::string_view name) const {
  for (size_t i = 0; i < Names.size(); ++i)
    if (SameText(Names[i], name)) return static_cast<int>(i);
  return -1;
}

std::string TEnumInfo::NameOf(int64_t value) const {
  if (value < 0 || value >= static_cast<int64_t>(Names.size())) return {};
  return Names[static_cast<size_t>(value)];
}

// ---- TPropInfo ----------------------------------------------------------
TPropInfo& TPropInfo::Default(int64_t value) {
  HasDefault = true;
  DefaultOrd = value;
  return *this;
}

TPropInfo& TPropInfo::DefaultFloatValue(double value) {
  HasDefault = true;
  DefaultFloat = value;
  return *this;
}

TPropInfo& TPropInfo::NoDefault() {
  HasDefault = false;
  return *this;
}

TPropInfo& TPropInfo::StoredIf(std::function<bool(const TPersistent*)> stored) {
  Stored = std::move(stored);
  return *this;
}

TPropInfo& TPropInfo::NotStored() {
  Stored = [](const TPersistent*) { return false; };
  return *this;
}

TPropInfo& TPropInfo::WithIdents(const TIdentMap& idents) {
  Idents = &idents;
  return *this;
}

TPropInfo& TPropInfo::AsText(std::function<std::string(int64_t)> toText,
                             std::function<bool(const std::string&, int64_t&)> fromText) {
  OrdToText = std::move(toText);
  TextToOrd = std::move(fromText);
  return *this;
}

bool TPropInfo::IsOrdinal() const {
  switch (Kind) {
    case pkInteger: case pkInt64: case pkBoolean: case pkChar: case pkEnumeration: case pkSet:
      return true;
    default:
      return false;
  }
}

bool TPropInfo::IsWritable() const {
  switch (Kind) {
    case pkFloat: return static_cast<bool>(SetFloat);
    case pkString: case pkBinary: return static_cast<bool>(SetStr);
    case pkComponent: return static_cast<bool>(SetObject);
    case pkMethod: return static_cast<bool>(SetMethod);
    case pkStrings: return static_cast<bool>(SetLines);
    case pkClass: case pkCollection: return static_cast<bool>(GetObject);
    case pkDynArray: return static_cast<bool>(SetInts) || static_cast<bool>(SetLines) || static_cast<bool>(SetObjects);
    default: return static_cast<bool>(SetOrd);
  }
}

// ---- TMetaClass ---------------------------------------------------------
TMetaClass::TMetaClass(std::string name, const TMetaClass* parent, TComponentFactory componentFactory,
                       TItemFactory itemFactory, TObjectFactory objectFactory, TDefineFunc define)
    : FName(std::move(name)), FParent(parent), FComponentFactory(componentFactory),
      FItemFactory(itemFactory), FObjectFactory(objectFactory), FDefine(define) {}

void TMetaClass::EnsureDefined() const {
  std::call_once(FDefined, [this] {
    if (FDefine) FDefine(const_cast<TMetaClass&>(*this));
  });
}

bool TMetaClass::InheritsFrom(const TMetaClass& other) const {
  for (const TMetaClass* c = this; c; c = c->FParent)
    if (c == &other) return true;
  return false;
}

TComponent* TMetaClass::CreateComponent(TComponent* owner) const {
  if (!FComponentFactory) throw EComponentError("Cannot create an instance of " + FName);
  TComponent* c = FComponentFactory(owner);
  if (owner && c->Owner() == owner) owner->ComponentBuilt(c);
  return c;
}

TCollectionItem* TMetaClass::CreateItem(TCollection* collection) const {
  if (!FItemFactory) throw EComponentError("Cannot create an instance of " + FName);
  return FItemFactory(collection);
}

std::unique_ptr<TPersistent> TMetaClass::CreateObject() const {
  if (!FObjectFactory) throw EComponentError("Cannot create an instance of " + FName);
  return std::unique_ptr<TPersistent>(FObjectFactory());
}

std::vector<const TPropInfo*> TMetaClass::Props() const {
  std::vector<const TMetaClass*> chain;
  for (const TMetaClass* c = this; c; c = c->FParent) chain.push_back(c);
  std::vector<const TPropInfo*> result;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    (*it)->EnsureDefined();
    for (const TPropInfo& p : (*it)->FProps) {
      // A redefinition replaces the inherited property in place.
      auto same = std::find_if(result.begin(), result.end(),
                               [&](const TPropInfo* q) { return SameText(q->Name, p.Name); });
      if (same != result.end())
        *same = &p;
      else
        result.push_back(&p);
    }
  }
  return result;
}

const TPropInfo* TMetaClass::FindProp(std::string_view name) const {
  for (const TMetaClass* c = this; c; c = c->FParent) {
    c->EnsureDefined();
    for (const TPropInfo& p : c->FProps)
      if (SameText(p.Name, name)) return &p;
  }
  return nullptr;
}

const TMethodEntry* TMetaClass::FindMethod(std::string_view name) const {
  for (const TMetaClass* c = this; c; c = c->FParent) {
    c->EnsureDefined();
    for (const TMethodEntry& m : c->FMethods)
      if (SameText(m.Name, name)) return &m;
  }
  return nullptr;
}

TPropInfo& TMetaClass::AddProp(TPropInfo prop) {
  prop.OwnerClass = this;
  FProps.push_back(std::move(prop));
  return FProps.back();
}

void TMetaClass::AddMethod(std::string name, TMethodBinder bind) {
  FMethods.push_back(TMethodEntry{std::move(name), std::move(bind)});
}

void TMetaClass::AddField(TFieldEntry field) { FFields.push_back(std::move(field)); }

const std::vector<TFieldEntry>& TMetaClass::Fields() const {
  EnsureDefined();
  return FFields;
}

void tav_detail::NotifyClassBuilt(TComponent* component, const TMetaClass& cls) { component->ClassConstructed(cls); }

// ---- registry -----------------------------------------------------------
namespace {
struct Registry {
  std::mutex Lock;
  std::map<std::string, const TMetaClass*> Classes;  // key: upper-case name
};

Registry& TheRegistry() {
  static Registry r;
  return r;
}
}  // namespace

void RegisterClass(const TMetaClass& cls) {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> guard(r.Lock);
  for (const TMetaClass* c = &cls; c; c = c->ClassParent()) {
    auto [it, inserted] = r.Classes.emplace(UpperCase(c->ClassName()), c);
    if (!inserted && it->second != c) throw EStreamError("A class named " + c->ClassName() + " already exists");
  }
}

void RegisterClasses(std::initializer_list<const TMetaClass*> classes) {
  for (const TMetaClass* c : classes) RegisterClass(*c);
}

void UnRegisterClass(const TMetaClass& cls) {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> guard(r.Lock);
  auto it = r.Classes.find(UpperCase(cls.ClassName()));
  if (it != r.Classes.end() && it->second == &cls) r.Classes.erase(it);
}

const TMetaClass* GetClass(std::string_view name) {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> guard(r.Lock);
  auto it = r.Classes.find(UpperCase(name));
  return it == r.Classes.end() ? nullptr : it->second;
}

const TMetaClass& FindClass(std::string_view name) {
  const TMetaClass* c = GetClass(name);
  if (!c) throw EClassNotFound("Class " + std::string(name) + " not found");
  return *c;
}

// ---- paths ------------------------------------------------------------------
TPropRef FindPropPath(const TPersistent* instance, std::string_view path, const TPropLookup& lookup) {
  const TPersistent* object = instance;
  while (object) {
    size_t dot = path.find('.');
    const std::string_view part = path.substr(0, dot);
    const TPropInfo* p = lookup ? lookup(object, part) : object->ClassType().FindProp(part);
    if (!p) return {};
    if (dot == std::string_view::npos) return {const_cast<TPersistent*>(object), p};
    if (p->Kind != pkClass || !p->GetObject) return {};
    object = p->GetObject(object);
    path.remove_prefix(dot + 1);
  }
  return {};
}

TPropRef GetPropPath(const TPersistent* instance, std::string_view path) {
  TPropRef ref = FindPropPath(instance, path);
  if (!ref) throw EPropertyError("Unknown property: '" + std::string(path) + "'");
  return ref;
}

std::vector<const TPropInfo*> GetPropList(const TMetaClass& cls) { return cls.Props(); }

std::vector<const TPropInfo*> GetPropList(const TMetaClass& cls, std::initializer_list<TPropKind> kinds) {
  std::vector<const TPropInfo*> list;
  for (const TPropInfo* p : cls.Props())
    if (std::find(kinds.begin(), kinds.end(), p->Kind) != kinds.end()) list.push_back(p);
  return list;
}

// ---- access by name -----------------------------------------------------
namespace {
[[noreturn]] void BadType(const TPropInfo& p) { throw EPropertyError("Invalid property type: " + p.Name); }

void NeedWritable(const TPropInfo& p, bool writable) {
  if (!writable) throw EPropertyError("Property " + p.Name + " is read-only");
}
}  // namespace

const TPropInfo* GetPropInfo(const TPersistent* instance, std::string_view name) {
  return FindPropPath(instance, name).Prop;
}

bool IsPublishedProp(const TPersistent* instance, std::string_view name) {
  return GetPropInfo(instance, name) != nullptr;
}

int64_t GetOrdProp(const TPersistent* instance, std::string_view name) {
  auto [o, p] = GetPropPath(instance, name);
  if (!p->IsOrdinal()) BadType(*p);
  return p->GetOrd(o);
}

void SetOrdProp(TPersistent* instance, std::string_view name, int64_t value) {
  auto [o, p] = GetPropPath(instance, name);
  if (!p->IsOrdinal()) BadType(*p);
  NeedWritable(*p, static_cast<bool>(p->SetOrd));
  p->SetOrd(o, value);
}

std::string GetStrProp(const TPersistent* instance, std::string_view name) {
  auto [o, p] = GetPropPath(instance, name);
  if (p->Kind != pkString && p->Kind != pkBinary) BadType(*p);
  return p->GetStr(o);
}

void SetStrProp(TPersistent* instance, std::string_view name, const std::string& value) {
  auto [o, p] = GetPropPath(instance, name);
  if (p->Kind != pkString && p->Kind != pkBinary) BadType(*p);
  NeedWritable(*p, static_cast<bool>(p->SetStr));
  p->SetStr(o, value);
}

double GetFloatProp(const TPersistent* instance, std::string_view name) {
  auto [o, p] = GetPropPath(instance, name);
  if (p->Kind != pkFloat) BadType(*p);
  return p->GetFloat(o);
}

void SetFloatProp(TPersistent* instance, std::string_view name, double value) {
  auto [o, p] = GetPropPath(instance, name);
  if (p->Kind != pkFloat) BadType(*p);
  NeedWritable(*p, static_cast<bool>(p->SetFloat));
  p->SetFloat(o, value);
}

TPersistent* GetObjectProp(const TPersistent* instance, std::string_view name) {
  auto [o, p] = GetPropPath(instance, name);
  if (p->Kind != pkClass && p->Kind != pkComponent && p->Kind != pkCollection) BadType(*p);
  return p->GetObject(o);
}

void SetObjectProp(TPersistent* instance, std::string_view name, TPersistent* value) {
  auto [o, p] = GetPropPath(instance, name);
  if (p->Kind != pkComponent && p->Kind != pkClass) BadType(*p);
  NeedWritable(*p, static_cast<bool>(p->SetObject));
  if (value && p->PropClass && !value->InheritsFrom(*p->PropClass))
    throw EPropertyError("Invalid property value: " + p->Name + " needs a " + p->PropClass->ClassName());
  p->SetObject(o, value);
}

std::string GetEnumProp(const TPersistent* instance, std::string_view name) {
  auto [o, p] = GetPropPath(instance, name);
  if (p->Kind == pkBoolean) return p->GetOrd(o) ? "True" : "False";
  if (p->Kind != pkEnumeration) BadType(*p);
  return p->Enum->NameOf(p->GetOrd(o));
}

void SetEnumProp(TPersistent* instance, std::string_view name, std::string_view value) {
  auto [o, p] = GetPropPath(instance, name);
  int v = -1;
  if (p->Kind == pkBoolean)
    v = SameText(value, "True") ? 1 : SameText(value, "False") ? 0 : -1;
  else if (p->Kind == pkEnumeration)
    v = p->Enum->ValueOf(value);
  else
    BadType(*p);
  if (v < 0) throw EPropertyError("Invalid property value: " + std::string(value));
  NeedWritable(*p, static_cast<bool>(p->SetOrd));
  p->SetOrd(o, v);
}

namespace {
std::string SetText(const TPropInfo& p, uint64_t bits, bool brackets) {
  std::string out;
  for (size_t i = 0; i < p.Enum->Names.size() && i < 64; ++i)
    if (bits & (uint64_t{1} << i)) {
      if (!out.empty()) out += ',';
      out += p.Enum->Names[i];
    }
  return brackets ? "[" + out + "]" : out;
}

uint64_t SetBits(const TPropInfo& p, std::string_view value) {
  std::string trimmed = Trim(value);
  std::string_view v = trimmed;
  if (!v.empty() && v.front() == '[') v.remove_prefix(1);
  if (!v.empty() && v.back() == ']') v.remove_suffix(1);
  uint64_t bits = 0;
  for (std::string_view item : guitext::Split(v, ',')) {
    std::string name = Trim(item);
    if (name.empty()) continue;
    int e = p.Enum->ValueOf(name);
    if (e < 0 || e >= 64) throw EPropertyError("Invalid property value: " + name);
    bits |= uint64_t{1} << e;
  }
  return bits;
}
}  // namespace

std::string GetSetProp(const TPersistent* instance, std::string_view name, bool brackets) {
  auto [o, p] = GetPropPath(instance, name);
  if (p->Kind != pkSet) BadType(*p);
  return SetText(*p, static_cast<uint64_t>(p->GetOrd(o)), brackets);
}

void SetSetProp(TPersistent* instance, std::string_view name, std::string_view value) {
  auto [o, p] = GetPropPath(instance, name);
  if (p->Kind != pkSet) BadType(*p);
  uint64_t bits = SetBits(*p, value);
  NeedWritable(*p, static_cast<bool>(p->SetOrd));
  p->SetOrd(o, static_cast<int64_t>(bits));
}

void SetMethodProp(TPersistent* instance, std::string_view name, TPersistent* root, std::string_view methodName) {
  auto [o, p] = GetPropPath(instance, name);
  if (p->Kind != pkMethod) BadType(*p);
  if (methodName.empty()) {
    p->SetMethod(o, std::any());
    o->SetBoundMethodName(p->Name, "");
    return;
  }
  const TMethodEntry* m = root ? root->ClassType().FindMethod(methodName) : nullptr;
  if (!m) throw EPropertyError("Method " + std::string(methodName) + " not found");
  p->SetMethod(o, m->Bind(root));
  o->SetBoundMethodName(p->Name, m->Name);
}

// ---- values as text ---------------------------------------------------------
namespace {
[[noreturn]] void BadValue(const TPropInfo& p, std::string_view text) {
  throw EPropertyError("Invalid property value: " + p.Name + " = '" + std::string(text) + "'");
}

// The component whose components references name, and whose methods
// handlers name: the owner of the nearest component holding the property.
TComponent* ReferenceRoot(const TPersistent* instance) {
  for (const TPersistent* o = instance; o; o = o->GetOwner())
    if (auto* c = dynamic_cast<const TComponent*>(o)) return const_cast<TComponent*>(c->Owner() ? c->Owner() : c);
  return nullptr;
}

// A component's name as a reference from root ("TBL1", "Frame1.TBL1").
std::string ReferenceText(const TComponent* c, const TComponent* root) {
  if (!c) return {};
  if (c == root) return c->Name();
  std::string path = c->Name();
  for (const TComponent* o = c->Owner(); o && o != root; o = o->Owner()) path = o->Name() + "." + path;
  return path;
}

TComponent* ResolveReference(TComponent* root, std::string_view text) {
  if (!root) return nullptr;
  std::vector<std::string_view> parts = guitext::Split(text, '.');
  if (parts.size() == 1 && SameText(parts[0], root->Name())) return root;
  size_t i = parts.size() > 1 && SameText(parts[0], root->Name()) ? 1 : 0;
  TComponent* scope = root;
  for (; scope && i < parts.size(); ++i) scope = scope->FindComponent(parts[i]);
  return scope;
}

std::string ShortestFloat(double v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

std::string LinesText(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

std::vector<std::string> TextLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t p = 0;
  while (p < text.size()) {
    size_t end = text.find_first_of("\r\n", p);
    if (end == std::string_view::npos) end = text.size();
    lines.emplace_back(text.substr(p, end - p));
    p = end;
    if (p < text.size() && text[p] == '\r') ++p;
    if (p < text.size() && text[p] == '\n') ++p;
  }
  return lines;
}

std::string HexText(std::string_view bytes) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char b : bytes) {
    out += hex[b >> 4];
    out += hex[b & 15];
  }
  return out;
}

bool HexBytes(std::string_view text, std::string& bytes) {
  auto digit = [](char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  if (text.size() % 2) return false;
  bytes.clear();
  for (size_t i = 0; i < text.size(); i += 2) {
    int h = digit(text[i]), l = digit(text[i + 1]);
    if (h < 0 || l < 0) return false;
    bytes += static_cast<char>(h * 16 + l);
  }
  return true;
}
}  // namespace

std::string GetPropValue(const TPersistent* instance, std::string_view path) {
  auto [o, p] = GetPropPath(instance, path);
  switch (p->Kind) {
    case pkInteger:
    case pkInt64: {
      int64_t v = p->GetOrd(o);
      if (p->OrdToText)
        if (std::string text = p->OrdToText(v); !text.empty()) return text;
      std::string ident;
      if (p->Idents && IntToIdent(v, ident, *p->Idents)) return ident;
      return IntToStr(v);
    }
    case pkBoolean: return p->GetOrd(o) ? "True" : "False";
    case pkChar: return Utf8Encode(static_cast<char32_t>(p->GetOrd(o)));
    case pkEnumeration: {
      int64_t v = p->GetOrd(o);
      std::string name = p->Enum->NameOf(v);
      return name.empty() ? IntToStr(v) : name;
    }
    case pkSet: return SetText(*p, static_cast<uint64_t>(p->GetOrd(o)), true);
    case pkFloat: return ShortestFloat(p->GetFloat(o));
    case pkString: return p->GetStr(o);
    case pkBinary: return HexText(p->GetStr(o));
    case pkStrings: return LinesText(p->GetLines(o));
    case pkComponent: return ReferenceText(dynamic_cast<TComponent*>(p->GetObject(o)), ReferenceRoot(o));
    case pkMethod: return p->IsAssigned(o) ? o->BoundMethodName(p->Name) : std::string();
    default: BadType(*p);
  }
}

void SetPropValue(TPersistent* instance, std::string_view path, std::string_view text) {
  auto [o, p] = GetPropPath(instance, path);
  switch (p->Kind) {
    case pkInteger:
    case pkInt64: {
      NeedWritable(*p, static_cast<bool>(p->SetOrd));
      int64_t v = 0;
      std::string t = Trim(text);
      bool ok = TryStrToInt64(t, v) || (p->Idents && IdentToInt(t, v, *p->Idents)) ||
                (p->TextToOrd && p->TextToOrd(t, v));
      if (!ok || (p->Kind == pkInteger && (v < INT32_MIN || v > INT32_MAX))) BadValue(*p, text);
      p->SetOrd(o, v);
      return;
    }
    case pkBoolean: {
      NeedWritable(*p, static_cast<bool>(p->SetOrd));
      std::string t = Trim(text);
      if (SameText(t, "True") || t == "1")
        p->SetOrd(o, 1);
      else if (SameText(t, "False") || t == "0")
        p->SetOrd(o, 0);
      else
        BadValue(*p, text);
      return;
    }
    case pkChar: {
      NeedWritable(*p, static_cast<bool>(p->SetOrd));
      size_t i = 0;
      char32_t cp = 0;
      if (text.empty() || !guitext::NextUtf8(text, i, cp) || i != text.size()) BadValue(*p, text);
      p->SetOrd(o, cp);
      return;
    }
    case pkEnumeration: {
      NeedWritable(*p, static_cast<bool>(p->SetOrd));
      int v = p->Enum->ValueOf(Trim(text));
      if (v < 0) BadValue(*p, text);
      p->SetOrd(o, v);
      return;
    }
    case pkSet: {
      NeedWritable(*p, static_cast<bool>(p->SetOrd));
      uint64_t bits = 0;
      try {
        bits = SetBits(*p, text);
      } catch (const EPropertyError&) {
        BadValue(*p, text);
      }
      p->SetOrd(o, static_cast<int64_t>(bits));
      return;
    }
    case pkFloat: {
      NeedWritable(*p, static_cast<bool>(p->SetFloat));
      std::string t = Trim(text);
      double v = 0;
      auto r = std::from_chars(t.data(), t.data() + t.size(), v);
      if (t.empty() || r.ec != std::errc() || r.ptr != t.data() + t.size()) BadValue(*p, text);
      p->SetFloat(o, v);
      return;
    }
    case pkString:
      NeedWritable(*p, static_cast<bool>(p->SetStr));
      p->SetStr(o, std::string(text));
      return;
    case pkBinary: {
      NeedWritable(*p, static_cast<bool>(p->SetStr));
      std::string bytes;
      if (!HexBytes(Trim(text), bytes)) BadValue(*p, text);
      p->SetStr(o, bytes);
      return;
    }
    case pkStrings:
      NeedWritable(*p, static_cast<bool>(p->SetLines));
      p->SetLines(o, TextLines(text));
      return;
    case pkComponent: {
      NeedWritable(*p, static_cast<bool>(p->SetObject));
      std::string t = Trim(text);
      if (t.empty()) {
        p->SetObject(o, nullptr);
        return;
      }
      TComponent* c = ResolveReference(ReferenceRoot(o), t);
      if (!c || (p->PropClass && !c->InheritsFrom(*p->PropClass))) BadValue(*p, text);
      p->SetObject(o, c);
      return;
    }
    case pkMethod: {
      NeedWritable(*p, static_cast<bool>(p->SetMethod));
      std::string t = Trim(text);
      if (t.empty()) {
        p->SetMethod(o, std::any());
        o->SetBoundMethodName(p->Name, "");
        return;
      }
      TComponent* root = ReferenceRoot(o);
      const TMethodEntry* m = root ? root->ClassType().FindMethod(t) : nullptr;
      if (!m) BadValue(*p, text);
      p->SetMethod(o, m->Bind(root));
      o->SetBoundMethodName(p->Name, m->Name);
      return;
    }
    default:
      BadType(*p);
  }
}

// ---- handles --------------------------------------------------------------------
namespace {
// The handles given: each component's, forgotten as it is freed.
class THandleRegistry final : public TComponent {
public:
  THandleRegistry() : TComponent(nullptr) {}
  uint32_t HandleOf(const TComponent* c) {
    auto it = FIds.find(c);
    if (it != FIds.end()) return it->second;
    if (FNext == 0) throw EPropertyError("No object handle left");
    uint32_t id = FNext++;
    FIds.emplace(c, id);
    const_cast<TComponent*>(c)->FreeNotification(this);
    return id;
  }
  bool Has(const TComponent* c, uint32_t id) const {
    auto it = FIds.find(c);
    return it != FIds.end() && it->second == id;
  }
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove) FIds.erase(AComponent);
  }

private:
  std::unordered_map<const TComponent*, uint32_t> FIds;
  uint32_t FNext = 1;
};

// Lives as long as the process: components freed at exit still tell it.
THandleRegistry& Handles() {
  static auto* registry = new THandleRegistry();
  return *registry;
}

bool IsRootComponent(const TComponent* root, const TComponent* c) {
  return c && root && (c == root || c->Owner() == root);
}
}  // namespace

std::string ComponentHandle(const TComponent* root, const TComponent* component) {
  if (!component) return "$00000000";
  if (!IsRootComponent(root, component))
    throw EPropertyError("Invalid object handle: " + component->Name() + " is not a component of " +
                         (root ? root->Name() : std::string("nil")));
  return "$" + IntToHex(Handles().HandleOf(component), 8);
}

TComponent* ComponentFromHandle(const TComponent* root, std::string_view handle) {
  std::string t = Trim(handle);
  uint32_t id = 0;
  bool ok = t.size() == 9 && t[0] == '$';
  for (size_t i = 1; ok && i < t.size(); ++i) {
    char c = t[i];
    int d = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    if (d < 0) ok = false;
    id = id * 16 + static_cast<uint32_t>(d < 0 ? 0 : d);
  }
  if (!ok) throw EPropertyError("Invalid object handle: " + t);
  if (id == 0) return nullptr;
  if (root) {
    if (Handles().Has(root, id)) return const_cast<TComponent*>(root);
    for (int i = 0; i < root->ComponentCount(); ++i)
      if (Handles().Has(root->Components(i), id)) return root->Components(i);
  }
  throw EPropertyError("Invalid object handle: " + t);
}

// ---- name tables -------------------------------------------------------------------
bool IntToIdent(int64_t value, std::string& ident, const TIdentMap& map) {
  for (const TIdentMapEntry& e : map)
    if (e.Value == value) {
      ident = e.Name;
      return true;
    }
  return false;
}

bool IdentToInt(std::string_view ident, int64_t& value, const TIdentMap& map) {
  for (const TIdentMapEntry& e : map)
    if (SameText(e.Name, ident)) {
      value = e.Value;
      return true;
    }
  return false;
}
