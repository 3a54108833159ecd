#include "platform/gui/Components.h"

#include <algorithm>
#include <utility>

#include "platform/gui/Streaming.h"
#include "platform/gui/TextUtil.h"
#include "platform/rtl/SysUtils.h"

namespace {
template <class T>
int IndexIn(const std::vector<T*>& list, const void* item) {
  auto it = std::find(list.begin(), list.end(), item);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

// Moves the entry at from to index (clamped to the list).
template <class T>
void MoveTo(std::vector<T*>& list, int from, int index) {
  if (from < 0) return;
  index = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
  T* item = list[static_cast<size_t>(from)];
  list.erase(list.begin() + from);
  list.insert(list.begin() + index, item);
}
}  // namespace

// ---- TPersistent --------------------------------------------------------
const TMetaClass& TPersistent::StaticClass() {
  static const TMetaClass meta("TPersistent", nullptr, nullptr, nullptr, nullptr, nullptr);
  return meta;
}

TPersistent::~TPersistent() = default;

void TPersistent::Assign(const TPersistent* source) {
  if (source) {
    source->AssignTo(this);
    return;
  }
  throw EConvertError("Cannot assign a nil to a " + ClassName());
}

void TPersistent::AssignTo(TPersistent* dest) const {
  throw EConvertError("Cannot assign a " + ClassName() + " to a " + dest->ClassName());
}

std::string TPersistent::GetNamePath() const { return ClassName(); }

void TPersistent::DefineProperties(TFiler&) {}

std::string TPersistent::BoundMethodName(std::string_view propName) const {
  if (FMethodNames)
    for (const auto& [prop, method] : *FMethodNames)
      if (SameText(prop, propName)) return method;
  return {};
}

void TPersistent::SetBoundMethodName(std::string_view propName, std::string_view methodName) {
  if (!FMethodNames) {
    if (methodName.empty()) return;
    FMethodNames = std::make_unique<std::vector<std::pair<std::string, std::string>>>();
  }
  auto& names = *FMethodNames;
  auto it = std::find_if(names.begin(), names.end(), [&](const auto& e) { return SameText(e.first, propName); });
  if (methodName.empty()) {
    if (it != names.end()) names.erase(it);
  } else if (it != names.end()) {
    it->second = std::string(methodName);
  } else {
    names.emplace_back(std::string(propName), std::string(methodName));
  }
}

// ---- TComponent ---------------------------------------------------------
TAV_DEFINE_COMPONENT(TComponent, TPersistent, m) {
  m.String("Name", &TComponent::Name, [](TComponent* c, const std::string& v) { c->SetName(v); }).NotStored();
  m.Int64("Tag", &TComponent::Tag, &TComponent::SetTag).Default(0);
}

bool IsValidIdent(std::string_view name) {
  if (name.empty()) return false;
  for (size_t i = 0; i < name.size(); ++i) {
    char c = name[i];
    bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    if (!letter && !(i > 0 && c >= '0' && c <= '9')) return false;
  }
  return true;
}

std::recursive_mutex& GlobalNameSpace() {
  static std::recursive_mutex lock;
  return lock;
}

namespace {
thread_local const TComponent* gConstructing = nullptr;
}  // namespace

bool BeingConstructed(const TComponent* Component) { return Component && Component == gConstructing; }

TComponent::TComponent(TComponent* AOwner) {
  if (!AOwner) return;
  const TComponent* outer = std::exchange(gConstructing, this);
  try {
    AOwner->InsertComponent(this);
  } catch (...) {
    gConstructing = outer;
    throw;
  }
  gConstructing = outer;
}

TComponent::~TComponent() {
  Destroying();
  // Tell every component that asked; each forgets this one.
  while (!FFreeNotifies.empty()) {
    TComponent* other = FFreeNotifies.back();
    FFreeNotifies.pop_back();
    other->RemoveNotification(this);
    other->Notification(this, opRemove);
  }
  DestroyComponents();
  if (FOwner) FOwner->RemoveComponent(this);
}

TComponent* TComponent::Components(int index) const {
  if (index < 0 || index >= ComponentCount())
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  return FComponents[static_cast<size_t>(index)];
}

int TComponent::ComponentIndex() const { return FOwner ? IndexIn(FOwner->FComponents, this) : -1; }

void TComponent::SetComponentIndex(int index) {
  if (FOwner) MoveTo(FOwner->FComponents, ComponentIndex(), index);
}

void TComponent::InsertComponent(TComponent* component) {
  if (!component) return;
  ValidateRename(component, "", component->FName);
  if (component->FOwner) component->FOwner->RemoveComponent(component);
  FComponents.push_back(component);
  component->FOwner = this;
  if (FComponentState.Contains(csDesigning)) component->SetDesigning(true);
  Notification(component, opInsert);
}

void TComponent::RemoveComponent(TComponent* component) {
  if (!component || component->FOwner != this) return;
  Notification(component, opRemove);
  auto it = std::find(FComponents.begin(), FComponents.end(), component);
  if (it != FComponents.end()) FComponents.erase(it);
  component->FOwner = nullptr;
}

void TComponent::DestroyComponents() {
  while (!FComponents.empty()) {
    TComponent* last = FComponents.back();
    FComponents.pop_back();
    last->FOwner = nullptr;
    delete last;
  }
}

TComponent* TComponent::FindComponent(std::string_view name) const {
  if (name.empty()) return nullptr;
  for (TComponent* c : FComponents)
    if (SameText(c->FName, name)) return c;
  return nullptr;
}

void TComponent::SetName(const std::string& NewName) {
  if (FName == NewName) return;
  if (!NewName.empty() && !IsValidIdent(NewName))
    throw EComponentError("'" + NewName + "' is not a valid component name");
  if (FOwner)
    FOwner->ValidateRename(this, FName, NewName);
  else
    ValidateRename(nullptr, FName, NewName);
  ChangeName(NewName);
}

void TComponent::ValidateRename(TComponent* AComponent, const std::string& CurName, const std::string& NewName) {
  if (AComponent && !NewName.empty() && !SameText(CurName, NewName)) {
    TComponent* taken = FindComponent(NewName);
    if (taken && taken != AComponent) throw EComponentError("A component named " + NewName + " already exists");
  }
}

void TComponent::SetDesigning(bool value, bool setChildren) {
  if (value)
    FComponentState.Include(csDesigning);
  else
    FComponentState.Exclude(csDesigning);
  if (setChildren)
    for (TComponent* c : FComponents) c->SetDesigning(value, true);
}

void TComponent::SetInline(bool value) {
  if (value)
    FComponentState.Include(csInline);
  else
    FComponentState.Exclude(csInline);
}

void TComponent::Destroying() {
  if (FComponentState.Contains(csDestroying)) return;
  FComponentState.Include(csDestroying);
  for (TComponent* c : FComponents) c->Destroying();
}

void TComponent::FreeNotification(TComponent* AComponent) {
  if (!AComponent || AComponent == this) return;
  if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent) == FFreeNotifies.end()) {
    FFreeNotifies.push_back(AComponent);
    AComponent->FreeNotification(this);
  }
  FComponentState.Include(csFreeNotification);
}

void TComponent::RemoveNotification(TComponent* AComponent) {
  auto it = std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent);
  if (it != FFreeNotifies.end()) FFreeNotifies.erase(it);
}

void TComponent::RemoveFreeNotification(TComponent* AComponent) {
  if (!AComponent) return;
  RemoveNotification(AComponent);
  AComponent->RemoveNotification(this);
}

void TComponent::Notification(TComponent* AComponent, TOperation Operation) {
  if (Operation == opRemove && AComponent) RemoveFreeNotification(AComponent);
  // Owned components hear of it too (a notification may free some of them).
  for (int i = ComponentCount() - 1; i >= 0; --i) {
    if (i >= ComponentCount()) continue;
    TComponent* c = FComponents[static_cast<size_t>(i)];
    if (c != AComponent) c->Notification(AComponent, Operation);
  }
}

void TComponent::DefineProperties(TFiler& filer) {
  TPersistent::DefineProperties(filer);
  // A control's position is published; a component's lives in DesignInfo.
  const TMetaClass& cls = ClassType();
  auto word = [this](int shift) { return static_cast<int>((static_cast<uint32_t>(FDesignInfo) >> shift) & 0xFFFF); };
  auto setWord = [this](int shift, int32_t v) {
    uint32_t bits = static_cast<uint32_t>(FDesignInfo) & ~(0xFFFFu << shift);
    FDesignInfo = static_cast<int32_t>(bits | ((static_cast<uint32_t>(v) & 0xFFFFu) << shift));
  };
  auto* ancestor = dynamic_cast<TComponent*>(filer.Ancestor());
  auto differs = [&](int shift) {
    int inherited = ancestor ? static_cast<int>((static_cast<uint32_t>(ancestor->FDesignInfo) >> shift) & 0xFFFF) : 0;
    return word(shift) != inherited;
  };
  if (!cls.FindProp("Left"))
    filer.DefineProperty(
        "Left", [setWord](TReader& r) { setWord(0, r.ReadInteger()); },
        [word](TWriter& w) { w.WriteInteger(word(0)); }, differs(0));
  if (!cls.FindProp("Top"))
    filer.DefineProperty(
        "Top", [setWord](TReader& r) { setWord(16, r.ReadInteger()); },
        [word](TWriter& w) { w.WriteInteger(word(16)); }, differs(16));
}

void TComponent::GetChildren(const TGetChildProc&, TComponent*) {}

void TComponent::ReadState(TReader& reader) { reader.ReadData(this); }

void TComponent::WriteState(TWriter& writer) { writer.WriteData(this); }

void TComponent::Loaded() { FComponentState.Exclude(csLoading); }

// ---- collections --------------------------------------------------------
TComponentWatch::TComponentWatch(TComponent* Target) : TComponent(nullptr), FTarget(Target) {
  if (Target) Target->FreeNotification(this);
}

void TComponentWatch::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FTarget) FTarget = nullptr;
}

TAV_DEFINE_ITEM(TCollectionItem, TPersistent, m) {}

TCollectionItem::TCollectionItem(TCollection* collection) : FCollection(collection) {
  if (collection) collection->FItems.push_back(this);
}

TCollectionItem::~TCollectionItem() {
  if (FCollection) {
    auto& items = FCollection->FItems;
    auto it = std::find(items.begin(), items.end(), this);
    if (it != items.end()) items.erase(it);
  }
}

int TCollectionItem::Index() const { return FCollection ? IndexIn(FCollection->FItems, this) : -1; }

void TCollectionItem::SetIndex(int value) {
  if (FCollection) MoveTo(FCollection->FItems, Index(), value);
}

std::string TCollectionItem::GetNamePath() const {
  if (!FCollection) return ClassName();
  return FCollection->GetNamePath() + "[" + std::to_string(Index()) + "]";
}

TPersistent* TCollectionItem::GetOwner() const { return FCollection; }

TAV_DEFINE_PERSISTENT(TCollection, TPersistent, m) {}

TCollection::TCollection(const TMetaClass& itemClass, TPersistent* owner) : FItemClass(&itemClass), FOwner(owner) {}

TCollection::~TCollection() { Clear(); }

TCollectionItem* TCollection::Items(int index) const {
  if (index < 0 || index >= Count()) throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  return FItems[static_cast<size_t>(index)];
}

TCollectionItem* TCollection::Add() {
  TCollectionItem* item = FItemClass->CreateItem(this);
  if (item->FCollection != this) {  // a constructor that did not join
    item->FCollection = this;
    FItems.push_back(item);
  }
  return item;
}

TCollectionItem* TCollection::Insert(int index) {
  TCollectionItem* item = Add();
  item->SetIndex(index);
  return item;
}

void TCollection::Delete(int index) { delete Items(index); }

void TCollection::Clear() {
  while (!FItems.empty()) {
    TCollectionItem* last = FItems.back();
    FItems.pop_back();
    last->FCollection = nullptr;
    delete last;
  }
}

void TCollection::Assign(const TPersistent* source) {
  auto* other = dynamic_cast<const TCollection*>(source);
  if (!other) {
    TPersistent::Assign(source);
    return;
  }
  if (other == this) return;
  Clear();
  for (TCollectionItem* item : other->FItems) Add()->Assign(item);
}

std::string TCollection::GetNamePath() const {
  if (!FOwner || FPropName.empty()) return ClassName();
  std::string owner = FOwner->GetNamePath();
  return owner.empty() ? FPropName : owner + "." + FPropName;
}
