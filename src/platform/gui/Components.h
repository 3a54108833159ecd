// The component model: persistent objects, components with ownership,
// names and free notification, and collections of persistent items.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/gui/TypInfo.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Exceptions.h"

class TFiler;
class TReader;
class TWriter;

// An object with class information that can be assigned and streamed.
class TPersistent : public TObject {
public:
  TPersistent() = default;
  ~TPersistent() override;

  static const TMetaClass& StaticClass();
  virtual const TMetaClass& ClassType() const { return StaticClass(); }
  const std::string& ClassName() const { return ClassType().ClassName(); }
  bool InheritsFrom(const TMetaClass& cls) const { return ClassType().InheritsFrom(cls); }

  // Copies source into this object. The base asks source's AssignTo, which
  // raises EConvertError "Cannot assign a TX to a TY" (or "a nil").
  virtual void Assign(const TPersistent* source);
  // Dotted name of the object for messages ("Form1.Table1").
  virtual std::string GetNamePath() const;
  virtual TPersistent* GetOwner() const { return nullptr; }
  // Declares stored properties that are not published (DesignInfo ...).
  virtual void DefineProperties(TFiler& filer);

  // The handler name bound to a method property, for writing back.
  std::string BoundMethodName(std::string_view propName) const;
  void SetBoundMethodName(std::string_view propName, std::string_view methodName);

protected:
  virtual void AssignTo(TPersistent* dest) const;

private:
  std::unique_ptr<std::vector<std::pair<std::string, std::string>>> FMethodNames;
};

enum TComponentStateItem {
  csLoading,
  csReading,
  csWriting,
  csDestroying,
  csDesigning,
  csAncestor,
  csUpdating,
  csFixups,
  csFreeNotification,
  csInline,
  csDesignInstance
};

class TComponentState {
public:
  TComponentState() = default;
  TComponentState(std::initializer_list<TComponentStateItem> items) {
    for (auto i : items) Include(i);
  }
  bool Contains(TComponentStateItem item) const { return (FBits >> item) & 1u; }
  void Include(TComponentStateItem item) { FBits |= 1u << item; }
  void Exclude(TComponentStateItem item) { FBits &= ~(1u << item); }
  bool Empty() const { return FBits == 0; }
  bool operator==(const TComponentState&) const = default;

private:
  uint32_t FBits = 0;
};

enum TOperation { opInsert, opRemove };

using TGetChildProc = std::function<void(TComponent* child)>;

// A component is owned by its owner, which frees it (owned components are
// freed in reverse order of insertion). Pointers between components are
// non-owning; FreeNotification makes a component hear of another's end.
class TComponent : public TPersistent {
  TAV_PERSISTENT(TComponent)
public:
  explicit TComponent(TComponent* AOwner);
  ~TComponent() override;

  TComponent* Owner() const { return FOwner; }
  int ComponentCount() const { return static_cast<int>(FComponents.size()); }
  TComponent* Components(int index) const;
  int ComponentIndex() const;
  void SetComponentIndex(int index);
  // Takes component over (from its previous owner); it joins the design
  // state of this owner.
  void InsertComponent(TComponent* component);
  void RemoveComponent(TComponent* component);
  // Frees the owned components, last first.
  void DestroyComponents();
  // Owned component of that name, case ignored; nullptr when none.
  TComponent* FindComponent(std::string_view name) const;

  const std::string& Name() const { return FName; }
  // Renames the component. An invalid identifier raises EComponentError
  // "'X' is not a valid component name"; a name taken in the owner raises
  // EComponentError "A component named X already exists".
  virtual void SetName(const std::string& NewName);
  int64_t Tag() const { return FTag; }
  void SetTag(int64_t value) { FTag = value; }
  // Where a designer shows a component that is no control: the left in the
  // low word, the top in the high word. Stored as "Left" and "Top" by a
  // class that publishes neither.
  int32_t DesignInfo() const { return FDesignInfo; }
  void SetDesignInfo(int32_t value) { FDesignInfo = value; }
  void DefineProperties(TFiler& filer) override;

  TComponentState ComponentState() const { return FComponentState; }
  void SetDesigning(bool value, bool setChildren = true);
  void SetInline(bool value);
  // Marks the component as being freed (csDestroying). A derived destructor
  // that must be seen as such by others calls it first.
  void Destroying();

  void FreeNotification(TComponent* AComponent);
  void RemoveFreeNotification(TComponent* AComponent);

  // Streaming hooks.
  virtual void GetChildren(const TGetChildProc& proc, TComponent* root);
  virtual TComponent* GetChildOwner() { return nullptr; }
  virtual TComponent* GetChildParent() { return this; }
  virtual bool HasParent() const { return false; }
  virtual TComponent* GetParentComponent() const { return nullptr; }
  virtual void SetParentComponent(TComponent*) {}
  virtual void SetChildOrder(TComponent*, int) {}
  virtual void ReadState(TReader& reader);
  virtual void WriteState(TWriter& writer);
  // Called once a description is read and its references are fixed up.
  virtual void Loaded();
  // The part of the component that class cls declares is being built: its
  // bases are complete, its own members and constructor body come next
  // (TAV_PERSISTENT calls it at each level of the class chain).
  virtual void ClassConstructed(const TMetaClass& cls) {}

  std::string GetNamePath() const override { return FName; }
  TPersistent* GetOwner() const override { return FOwner; }

  virtual void Notification(TComponent* AComponent, TOperation Operation);
  virtual void ValidateRename(TComponent* AComponent, const std::string& CurName, const std::string& NewName);
  // A component this one owns, made by its class (TMetaClass::
  // CreateComponent), is fully built: its insertion was announced while
  // only its TComponent part existed.
  virtual void ComponentBuilt(TComponent*) {}

protected:
  virtual void ChangeName(const std::string& NewName) { FName = NewName; }

private:
  friend class TReader;
  friend class TWriter;
  void RemoveNotification(TComponent* AComponent);

  TComponent* FOwner = nullptr;
  std::string FName;
  int64_t FTag = 0;
  int32_t FDesignInfo = 0;
  std::vector<TComponent*> FComponents;
  std::vector<TComponent*> FFreeNotifies;
  TComponentState FComponentState;
};

// The component is being designed, loaded or destroyed.
inline bool IsDesigning(const TComponent* C) { return C->ComponentState().Contains(csDesigning); }
inline bool IsLoading(const TComponent* C) { return C->ComponentState().Contains(csLoading); }
inline bool IsDestroying(const TComponent* C) { return C->ComponentState().Contains(csDestroying); }

// Hears of a component's end: Target() turns nullptr once it is freed, for
// code that runs handlers or messages which may free the component.
class TComponentWatch : public TComponent {
public:
  explicit TComponentWatch(TComponent* Target);
  TComponent* Target() const { return FTarget; }
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  TComponent* FTarget;
};

// True while Component's constructor inserts it into its owner: the opInsert
// notification the owner gets then is of an object whose derived parts are
// not built yet (its class, its members).
bool BeingConstructed(const TComponent* Component);

// True for ASCII identifiers: a letter or '_', then letters, digits, '_'.
bool IsValidIdent(std::string_view name);

// Writer lock of the component name space, held while descriptions are read
// (recursive: the reader takes it again inside a caller's lock).
std::recursive_mutex& GlobalNameSpace();

// ---- collections --------------------------------------------------------
class TCollectionItem : public TPersistent {
  TAV_PERSISTENT(TCollectionItem)
public:
  explicit TCollectionItem(TCollection* collection);
  ~TCollectionItem() override;
  TCollection* Collection() const { return FCollection; }
  int Index() const;
  void SetIndex(int value);
  virtual std::string DisplayName() const { return ClassName(); }
  std::string GetNamePath() const override;
  TPersistent* GetOwner() const override;

private:
  friend class TCollection;
  TCollection* FCollection = nullptr;
};

// Items are created by the item class's factory and owned by the collection.
class TCollection : public TPersistent {
  TAV_PERSISTENT(TCollection)
public:
  TCollection(const TMetaClass& itemClass, TPersistent* owner = nullptr);
  ~TCollection() override;
  const TMetaClass& ItemClass() const { return *FItemClass; }
  int Count() const { return static_cast<int>(FItems.size()); }
  TCollectionItem* Items(int index) const;
  TCollectionItem* Add();
  TCollectionItem* Insert(int index);
  void Delete(int index);
  void Clear();
  // Clears, then adds one item per source item and assigns it.
  void Assign(const TPersistent* source) override;
  TPersistent* GetOwner() const override { return FOwner; }
  std::string GetNamePath() const override;
  // Name of the property that holds the collection (for name paths).
  void SetPropName(std::string name) { FPropName = std::move(name); }

private:
  friend class TCollectionItem;
  const TMetaClass* FItemClass;
  TPersistent* FOwner;
  std::string FPropName;
  std::vector<TCollectionItem*> FItems;
};
