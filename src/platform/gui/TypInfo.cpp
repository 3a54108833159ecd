#include "platform/gui/TypInfo.h"

#include <algorithm>
#include <map>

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
  return FComponentFactory(owner);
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

// ---- access by name -----------------------------------------------------
namespace {
const TPropInfo& Prop(const TPersistent* instance, std::string_view name) {
  const TPropInfo* p = instance ? instance->ClassType().FindProp(name) : nullptr;
  if (!p) throw EPropertyError("Unknown property: '" + std::string(name) + "'");
  return *p;
}

[[noreturn]] void BadType(const TPropInfo& p) { throw EPropertyError("Invalid property type: " + p.Name); }

void NeedWritable(const TPropInfo& p, bool writable) {
  if (!writable) throw EPropertyError("Property " + p.Name + " is read-only");
}
}  // namespace

const TPropInfo* GetPropInfo(const TPersistent* instance, std::string_view name) {
  return instance ? instance->ClassType().FindProp(name) : nullptr;
}

bool IsPublishedProp(const TPersistent* instance, std::string_view name) {
  return GetPropInfo(instance, name) != nullptr;
}

int64_t GetOrdProp(const TPersistent* instance, std::string_view name) {
  const TPropInfo& p = Prop(instance, name);
  if (!p.IsOrdinal()) BadType(p);
  return p.GetOrd(instance);
}

void SetOrdProp(TPersistent* instance, std::string_view name, int64_t value) {
  const TPropInfo& p = Prop(instance, name);
  if (!p.IsOrdinal()) BadType(p);
  NeedWritable(p, static_cast<bool>(p.SetOrd));
  p.SetOrd(instance, value);
}

std::string GetStrProp(const TPersistent* instance, std::string_view name) {
  const TPropInfo& p = Prop(instance, name);
  if (p.Kind != pkString && p.Kind != pkBinary) BadType(p);
  return p.GetStr(instance);
}

void SetStrProp(TPersistent* instance, std::string_view name, const std::string& value) {
  const TPropInfo& p = Prop(instance, name);
  if (p.Kind != pkString && p.Kind != pkBinary) BadType(p);
  NeedWritable(p, static_cast<bool>(p.SetStr));
  p.SetStr(instance, value);
}

double GetFloatProp(const TPersistent* instance, std::string_view name) {
  const TPropInfo& p = Prop(instance, name);
  if (p.Kind != pkFloat) BadType(p);
  return p.GetFloat(instance);
}

void SetFloatProp(TPersistent* instance, std::string_view name, double value) {
  const TPropInfo& p = Prop(instance, name);
  if (p.Kind != pkFloat) BadType(p);
  NeedWritable(p, static_cast<bool>(p.SetFloat));
  p.SetFloat(instance, value);
}

TPersistent* GetObjectProp(const TPersistent* instance, std::string_view name) {
  const TPropInfo& p = Prop(instance, name);
  if (p.Kind != pkClass && p.Kind != pkComponent && p.Kind != pkCollection) BadType(p);
  return p.GetObject(instance);
}

void SetObjectProp(TPersistent* instance, std::string_view name, TPersistent* value) {
  const TPropInfo& p = Prop(instance, name);
  if (p.Kind != pkComponent && p.Kind != pkClass) BadType(p);
  NeedWritable(p, static_cast<bool>(p.SetObject));
  if (value && p.PropClass && !value->InheritsFrom(*p.PropClass))
    throw EPropertyError("Invalid property value: " + p.Name + " needs a " + p.PropClass->ClassName());
  p.SetObject(instance, value);
}

std::string GetEnumProp(const TPersistent* instance, std::string_view name) {
  const TPropInfo& p = Prop(instance, name);
  if (p.Kind == pkBoolean) return p.GetOrd(instance) ? "True" : "False";
  if (p.Kind != pkEnumeration) BadType(p);
  return p.Enum->NameOf(p.GetOrd(instance));
}

void SetEnumProp(TPersistent* instance, std::string_view name, std::string_view value) {
  const TPropInfo& p = Prop(instance, name);
  int v = -1;
  if (p.Kind == pkBoolean)
    v = SameText(value, "True") ? 1 : SameText(value, "False") ? 0 : -1;
  else if (p.Kind == pkEnumeration)
    v = p.Enum->ValueOf(value);
  else
    BadType(p);
  if (v < 0) throw EPropertyError("Invalid property value: " + std::string(value));
  NeedWritable(p, static_cast<bool>(p.SetOrd));
  p.SetOrd(instance, v);
}

std::string GetSetProp(const TPersistent* instance, std::string_view name, bool brackets) {
  const TPropInfo& p = Prop(instance, name);
  if (p.Kind != pkSet) BadType(p);
  uint64_t bits = static_cast<uint64_t>(p.GetOrd(instance));
  std::string out;
  for (size_t i = 0; i < p.Enum->Names.size() && i < 64; ++i)
    if (bits & (uint64_t{1} << i)) {
      if (!out.empty()) out += ',';
      out += p.Enum->Names[i];
    }
  return brackets ? "[" + out + "]" : out;
}

void SetSetProp(TPersistent* instance, std::string_view name, std::string_view value) {
  const TPropInfo& p = Prop(instance, name);
  if (p.Kind != pkSet) BadType(p);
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
  NeedWritable(p, static_cast<bool>(p.SetOrd));
  p.SetOrd(instance, static_cast<int64_t>(bits));
}

void SetMethodProp(TPersistent* instance, std::string_view name, TPersistent* root, std::string_view methodName) {
  const TPropInfo& p = Prop(instance, name);
  if (p.Kind != pkMethod) BadType(p);
  if (methodName.empty()) {
    p.SetMethod(instance, std::any());
    instance->SetBoundMethodName(p.Name, "");
    return;
  }
  const TMethodEntry* m = root ? root->ClassType().FindMethod(methodName) : nullptr;
  if (!m) throw EPropertyError("Method " + std::string(methodName) + " not found");
  p.SetMethod(instance, m->Bind(root));
  instance->SetBoundMethodName(p.Name, m->Name);
}
