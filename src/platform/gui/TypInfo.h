// Class information of the component model: one TMetaClass per streamable
// class, with its published properties (inherited along the class chain),
// its method table (handlers bound by name) and, for components and
// collection items, a factory. The class registry finds classes by name.
//
// A class declares TAV_PERSISTENT(TFoo) in its body and defines its class
// information in its source with TAV_DEFINE_COMPONENT / TAV_DEFINE_ITEM /
// TAV_DEFINE_PERSISTENT (see the end of this header):
//
//   TAV_DEFINE_COMPONENT(TFoo, TComponent, m) {
//     m.Integer("Width", &TFoo::FWidth).Default(0);
//     m.Enum("Align", AlignNames, &TFoo::GetAlign, &TFoo::SetAlign);
//     m.Event("OnChange", &TFoo::OnChange);
//     m.Field("EDTcode", &TFoo::EDTcode);  // a published field
//   }
#pragma once

#include <any>
#include <deque>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/rtl/Classes.h"
#include "platform/rtl/Exceptions.h"

class TPersistent;
class TComponent;
class TCollection;
class TCollectionItem;

TAV_DECLARE_EXCEPTION(EPropertyError, Exception)
TAV_DECLARE_EXCEPTION(EClassNotFound, EStreamError)

// Kinds of published properties.
enum TPropKind {
  pkInteger,      // 32-bit integer (GetOrd/SetOrd)
  pkInt64,        // 64-bit integer (GetOrd/SetOrd)
  pkBoolean,      // GetOrd/SetOrd, 0 or 1
  pkChar,         // one character, its code point (GetOrd/SetOrd)
  pkFloat,        // GetFloat/SetFloat; TypeName tells TDateTime apart
  pkString,       // UTF-8 text (GetStr/SetStr)
  pkEnumeration,  // ordinal value, names in Enum (GetOrd/SetOrd)
  pkSet,          // bit mask of Enum's values (GetOrd/SetOrd)
  pkClass,        // owned sub-object (GetObject), streamed as Name.Sub = ...
  pkComponent,    // reference to a component (GetObject/SetObject), by name
  pkMethod,       // event handler bound by name (SetMethod/IsAssigned)
  pkStrings,      // list of lines (GetLines/SetLines)
  pkCollection,   // owned TCollection (GetObject)
  pkBinary,       // raw bytes (GetStr/SetStr)
  pkDynArray      // dynamic array of ElemKind: whole numbers (GetInts/SetInts),
                  // texts (GetLines/SetLines) or objects (GetObjects/SetObjects);
                  // not streamed
};

// Names of an enumeration's values, by value (0, 1, 2 ...).
struct TEnumInfo {
  std::string TypeName;
  std::vector<std::string> Names;
  // The value of a name (case ignored), -1 when unknown.
  int ValueOf(std::string_view name) const;
  // The name of a value, empty when out of range.
  std::string NameOf(int64_t value) const;
};

// Named values of an integer property (colours, cursors ...).
struct TIdentMapEntry {
  int64_t Value;
  std::string Name;
};
using TIdentMap = std::vector<TIdentMapEntry>;
// The names of the colours (clRed, clBtnFace ...) and of the cursors
// (crDefault, crHandPoint ...), as descriptions write them.
const TIdentMap& ColorIdents();
const TIdentMap& CursorIdents();

class TMetaClass;

struct TPropInfo {
  std::string Name;
  TPropKind Kind = pkInteger;
  std::string TypeName;
  const TEnumInfo* Enum = nullptr;           // pkEnumeration, pkSet (its elements)
  const TIdentMap* Idents = nullptr;         // pkInteger/pkInt64 names of values
  const TMetaClass* PropClass = nullptr;     // pkComponent, pkClass: class of the object
  const TMetaClass* OwnerClass = nullptr;    // class that declares the property
  bool HasDefault = false;                   // ordinal kinds and floats
  int64_t DefaultOrd = 0;
  double DefaultFloat = 0;
  std::function<bool(const TPersistent*)> Stored;  // empty: always stored

  std::function<int64_t(const TPersistent*)> GetOrd;
  std::function<void(TPersistent*, int64_t)> SetOrd;
  std::function<double(const TPersistent*)> GetFloat;
  std::function<void(TPersistent*, double)> SetFloat;
  std::function<std::string(const TPersistent*)> GetStr;
  std::function<void(TPersistent*, const std::string&)> SetStr;
  std::function<TPersistent*(const TPersistent*)> GetObject;
  std::function<void(TPersistent*, TPersistent*)> SetObject;
  std::function<std::vector<std::string>(const TPersistent*)> GetLines;
  std::function<void(TPersistent*, const std::vector<std::string>&)> SetLines;
  // Binds a handler (a std::any holding the event's std::function type, or an
  // empty any to clear); raises EPropertyError on a signature mismatch.
  std::function<void(TPersistent*, const std::any&)> SetMethod;
  std::function<bool(const TPersistent*)> IsAssigned;
  // pkDynArray: the elements' kind (pkInteger, pkInt64, pkString or pkClass,
  // whose class is PropClass) and their accessors.
  TPropKind ElemKind = pkInteger;
  std::function<std::vector<int64_t>(const TPersistent*)> GetInts;
  std::function<void(TPersistent*, const std::vector<int64_t>&)> SetInts;
  std::function<std::vector<TPersistent*>(const TPersistent*)> GetObjects;
  // Takes the new elements; the old ones are freed.
  std::function<void(TPersistent*, std::vector<std::unique_ptr<TPersistent>>)> SetObjects;

  TPropInfo& Default(int64_t value);
  TPropInfo& DefaultFloatValue(double value);
  TPropInfo& NoDefault();
  TPropInfo& StoredIf(std::function<bool(const TPersistent*)> stored);
  TPropInfo& NotStored();
  TPropInfo& WithIdents(const TIdentMap& idents);
  // An integer written as a text ("Ctrl+S"): ToText gives "" for a value
  // written as a number, FromText answers false for a text it refuses.
  TPropInfo& AsText(std::function<std::string(int64_t)> toText,
                    std::function<bool(const std::string&, int64_t&)> fromText);
  std::function<std::string(int64_t)> OrdToText;
  std::function<bool(const std::string&, int64_t&)> TextToOrd;

  bool IsStored(const TPersistent* instance) const { return !Stored || Stored(instance); }
  bool IsOrdinal() const;
  bool IsWritable() const;
};

// A method of a class that streaming can bind to an event by name: makes
// the event's std::function (in a std::any) calling the method on root.
using TMethodBinder = std::function<std::any(TPersistent* root)>;

struct TMethodEntry {
  std::string Name;
  TMethodBinder Bind;
};

// A published field: a pointer member of the root's class set to the owned
// component of its name once a description is read (nullptr when none).
struct TFieldEntry {
  std::string Name;
  std::function<void(TPersistent* root, TComponent* component)> Set;
};

class TMetaClass {
public:
  using TComponentFactory = TComponent* (*)(TComponent* owner);
  using TItemFactory = TCollectionItem* (*)(TCollection* collection);
  using TObjectFactory = TPersistent* (*)();
  using TDefineFunc = void (*)(TMetaClass& meta);

  TMetaClass(std::string name, const TMetaClass* parent, TComponentFactory componentFactory,
             TItemFactory itemFactory, TObjectFactory objectFactory, TDefineFunc define);
  TMetaClass(const TMetaClass&) = delete;
  TMetaClass& operator=(const TMetaClass&) = delete;

  const std::string& ClassName() const { return FName; }
  const TMetaClass* ClassParent() const { return FParent; }
  bool InheritsFrom(const TMetaClass& other) const;
  bool IsComponentClass() const { return FComponentFactory != nullptr; }

  // A new component of this class owned by owner; EClassNotFound-style
  // EComponentError when the class cannot be created by name.
  TComponent* CreateComponent(TComponent* owner) const;
  TCollectionItem* CreateItem(TCollection* collection) const;
  // A new object of a class defined with TAV_DEFINE_CLASS (sub-objects).
  std::unique_ptr<TPersistent> CreateObject() const;
  bool CanCreateObject() const { return FObjectFactory != nullptr; }

  // Published properties, inherited ones first, each class's in order.
  std::vector<const TPropInfo*> Props() const;
  // Case ignored; a class redefining an inherited name wins.
  const TPropInfo* FindProp(std::string_view name) const;
  // The method table, searched along the class chain, case ignored.
  const TMethodEntry* FindMethod(std::string_view name) const;

  // The published fields this class declares (not its ancestors').
  const std::vector<TFieldEntry>& Fields() const;

  // Used while the class information is defined.
  TPropInfo& AddProp(TPropInfo prop);
  void AddMethod(std::string name, TMethodBinder bind);
  void AddField(TFieldEntry field);

private:
  void EnsureDefined() const;

  std::string FName;
  const TMetaClass* FParent;
  TComponentFactory FComponentFactory;
  TItemFactory FItemFactory;
  TObjectFactory FObjectFactory;
  TDefineFunc FDefine;
  mutable std::once_flag FDefined;
  std::deque<TPropInfo> FProps;  // stable addresses: TPropInfo pointers are kept
  std::vector<TMethodEntry> FMethods;
  std::vector<TFieldEntry> FFields;
};

// ---- class registry ----------------------------------------------------
// Registers the class and its ancestors. A second, different class with a
// registered name raises EStreamError "A class named X already exists".
void RegisterClass(const TMetaClass& cls);
void RegisterClasses(std::initializer_list<const TMetaClass*> classes);
void UnRegisterClass(const TMetaClass& cls);
// The registered class of that name (case ignored), nullptr when none.
const TMetaClass* GetClass(std::string_view name);
// As GetClass; raises EClassNotFound "Class X not found".
const TMetaClass& FindClass(std::string_view name);

// ---- property paths -------------------------------------------------------
// A property and the object that holds it.
struct TPropRef {
  TPersistent* Instance = nullptr;
  const TPropInfo* Prop = nullptr;
  explicit operator bool() const { return Prop != nullptr; }
};
// The property a dotted path names ("Font.Color"): each part before the
// last names a published sub-object (a class property holding one); case
// ignored. Empty when a part is unknown or holds no object. Lookup, when
// given, finds a part's property of an object in place of its class's
// published ones (a caller that also stores unpublished properties).
using TPropLookup = std::function<const TPropInfo*(const TPersistent* object, std::string_view name)>;
TPropRef FindPropPath(const TPersistent* instance, std::string_view path, const TPropLookup& lookup = {});
// The same; EPropertyError "Unknown property: 'Font.Colr'" when the path
// names nothing.
TPropRef GetPropPath(const TPersistent* instance, std::string_view path);
// The published properties of a class with their kinds (TPropInfo::Kind):
// inherited first, each class's in declaration order; with kinds given,
// only properties of those kinds.
std::vector<const TPropInfo*> GetPropList(const TMetaClass& cls);
std::vector<const TPropInfo*> GetPropList(const TMetaClass& cls, std::initializer_list<TPropKind> kinds);

// ---- property access by name --------------------------------------------
// Names may be dotted paths ("Font.Color"). Each raises EPropertyError
// "Unknown property: 'X'" for a name the class does not publish, and
// EPropertyError "Invalid property type: X" when the property is not of a
// fitting kind.
const TPropInfo* GetPropInfo(const TPersistent* instance, std::string_view name);  // nullptr when unknown
bool IsPublishedProp(const TPersistent* instance, std::string_view name);
int64_t GetOrdProp(const TPersistent* instance, std::string_view name);
void SetOrdProp(TPersistent* instance, std::string_view name, int64_t value);
std::string GetStrProp(const TPersistent* instance, std::string_view name);
void SetStrProp(TPersistent* instance, std::string_view name, const std::string& value);
double GetFloatProp(const TPersistent* instance, std::string_view name);
void SetFloatProp(TPersistent* instance, std::string_view name, double value);
TPersistent* GetObjectProp(const TPersistent* instance, std::string_view name);
void SetObjectProp(TPersistent* instance, std::string_view name, TPersistent* value);
// Enumeration and set values as text: "alTop", "[fsBold,fsItalic]".
std::string GetEnumProp(const TPersistent* instance, std::string_view name);
void SetEnumProp(TPersistent* instance, std::string_view name, std::string_view value);
std::string GetSetProp(const TPersistent* instance, std::string_view name, bool brackets = false);
void SetSetProp(TPersistent* instance, std::string_view name, std::string_view value);
// Binds a method of root's class to an event property; an empty name clears
// it. Unknown method names raise EPropertyError "Method X not found".
void SetMethodProp(TPersistent* instance, std::string_view name, TPersistent* root, std::string_view methodName);

// ---- values as text -------------------------------------------------------
// The value of the property a path names, as text: whole numbers in
// decimal (a name of the property's name table or its short-cut text when
// it has one: "clRed", "Ctrl+S"); Booleans "True" or "False"; enumerations
// by name; sets "[fsBold,fsItalic]"; floating point in its shortest exact
// form with "."; texts and characters as they are; lines each ended by CR
// LF; bytes in hexadecimal; a component reference by its name as the
// description writes it, empty for none; a handler by its method's name.
// EPropertyError "Invalid property type: X" for a sub-object, a collection
// or an array.
std::string GetPropValue(const TPersistent* instance, std::string_view path);
// Sets the property from such a text. Whole numbers take a decimal or "$"
// hexadecimal number or a name of the table; Booleans "True"/"False" or
// 1/0; names are compared ignoring case; sets take their brackets or not.
// A reference or a handler name is looked up among root's components and
// in root's method table (root: the owner of the nearest component holding
// the property, else that component); the empty text clears it.
// EPropertyError "Invalid property value: X" for a text the property
// cannot take.
void SetPropValue(TPersistent* instance, std::string_view path, std::string_view text);

// ---- object references as handles -----------------------------------------
// A text standing for a component in place of its address: "$" and eight
// upper-case hexadecimal digits, "$00000000" for none. A handle is given
// to root and the components root owns, is never given twice in a process
// and names nothing once its component is freed. User-interface thread.
std::string ComponentHandle(const TComponent* root, const TComponent* component);
// The component a handle names among root and root's components; nullptr
// for "$00000000". EPropertyError "Invalid object handle: X" for a text
// that is no handle, for the handle of a freed component and for one of a
// component that is not root's.
TComponent* ComponentFromHandle(const TComponent* root, std::string_view handle);

// ---- name tables ----------------------------------------------------------
// The name of value in map; false when none has it.
bool IntToIdent(int64_t value, std::string& ident, const TIdentMap& map);
// The value of a name of map (case ignored); false when none has it.
bool IdentToInt(std::string_view ident, int64_t& value, const TIdentMap& map);

// ---- defining class information -----------------------------------------
namespace tav_detail {
template <class M>
struct MemberClass;
template <class C, class V>
struct MemberClass<V C::*> {
  using Type = C;
};

template <class T, class G>
auto Get(G get, const TPersistent* p) {
  return std::invoke(get, static_cast<const T*>(p));
}
template <class T, class S, class V>
void Set(S set, TPersistent* p, V&& v) {
  if constexpr (std::is_member_object_pointer_v<S>) {
    using Field = std::remove_cvref_t<decltype(std::invoke(set, static_cast<T*>(p)))>;
    std::invoke(set, static_cast<T*>(p)) = static_cast<Field>(std::forward<V>(v));
  } else {
    std::invoke(set, static_cast<T*>(p), std::forward<V>(v));
  }
}
inline TStrings* AsStrings(TStrings* s) { return s; }
inline TStrings* AsStrings(TStrings& s) { return &s; }
template <class P>
TStrings* AsStrings(const std::unique_ptr<P>& p) {
  return p.get();
}
// The TStrings that get (a field or a member function) gives on p.
template <class T, class G>
TStrings* StringsOf(G get, const TPersistent* p) {
  return AsStrings(std::invoke(get, static_cast<T*>(const_cast<TPersistent*>(p))));
}
}  // namespace tav_detail

// Typed front of TMetaClass used inside TAV_DEFINE_*: accessors are fields
// (&T::FWidth), member functions (&T::GetWidth, &T::SetWidth) or callables
// taking const T* / T*. Passing only a getter makes the property read-only.
template <class T>
class TPropBuilder {
public:
  explicit TPropBuilder(TMetaClass& meta) : FMeta(meta) {}
  TMetaClass& Meta() { return FMeta; }

  template <class G, class S = std::nullptr_t>
  TPropInfo& Integer(std::string name, G get, S set = nullptr) {
    return Ord(std::move(name), pkInteger, "Integer", get, set);
  }
  template <class G, class S = std::nullptr_t>
  TPropInfo& Int64(std::string name, G get, S set = nullptr) {
    return Ord(std::move(name), pkInt64, "Int64", get, set);
  }
  template <class G, class S = std::nullptr_t>
  TPropInfo& Boolean(std::string name, G get, S set = nullptr) {
    return Ord(std::move(name), pkBoolean, "Boolean", get, set);
  }
  template <class G, class S = std::nullptr_t>
  TPropInfo& Char(std::string name, G get, S set = nullptr) {
    return Ord(std::move(name), pkChar, "Char", get, set);
  }
  template <class G, class S = std::nullptr_t>
  TPropInfo& Enum(std::string name, const TEnumInfo& info, G get, S set = nullptr) {
    TPropInfo& p = Ord(std::move(name), pkEnumeration, info.TypeName, get, set);
    p.Enum = &info;
    return p;
  }
  // A set of info's values held as a bit mask (bit n = value n).
  template <class G, class S = std::nullptr_t>
  TPropInfo& Set(std::string name, const TEnumInfo& elements, G get, S set = nullptr) {
    TPropInfo& p = Ord(std::move(name), pkSet, "set of " + elements.TypeName, get, set);
    p.Enum = &elements;
    p.HasDefault = true;
    return p;
  }
  template <class G, class S = std::nullptr_t>
  TPropInfo& Float(std::string name, G get, S set = nullptr, std::string typeName = "Double") {
    TPropInfo p = Base(std::move(name), pkFloat, std::move(typeName));
    p.GetFloat = [get](const TPersistent* o) { return static_cast<double>(tav_detail::Get<T>(get, o)); };
    if constexpr (!std::is_null_pointer_v<decltype(Setter(get, set))>) {
      auto s = Setter(get, set);
      p.SetFloat = [s](TPersistent* o, double v) { tav_detail::Set<T>(s, o, v); };
    }
    p.HasDefault = true;
    return FMeta.AddProp(std::move(p));
  }
  template <class G, class S = std::nullptr_t>
  TPropInfo& String(std::string name, G get, S set = nullptr) {
    return Text(std::move(name), pkString, "String", get, set);
  }
  template <class G, class S = std::nullptr_t>
  TPropInfo& Binary(std::string name, G get, S set = nullptr) {
    return Text(std::move(name), pkBinary, "Binary", get, set);
  }
  // Lines: the getter gives and the setter takes std::vector<std::string>.
  template <class G, class S = std::nullptr_t>
  TPropInfo& Strings(std::string name, G get, S set = nullptr) {
    TPropInfo p = Base(std::move(name), pkStrings, "TStrings");
    p.GetLines = [get](const TPersistent* o) { return std::vector<std::string>(tav_detail::Get<T>(get, o)); };
    if constexpr (!std::is_null_pointer_v<decltype(Setter(get, set))>) {
      auto s = Setter(get, set);
      p.SetLines = [s](TPersistent* o, const std::vector<std::string>& v) { tav_detail::Set<T>(s, o, v); };
    }
    return FMeta.AddProp(std::move(p));
  }
  // Lines of a TStrings the object holds (a field, or a member function
  // giving a pointer to it); reading replaces its lines.
  template <class G>
  TPropInfo& StringList(std::string name, G get) {
    TPropInfo p = Base(std::move(name), pkStrings, "TStrings");
    p.GetLines = [get](const TPersistent* o) {
      std::vector<std::string> lines;
      if (TStrings* s = tav_detail::StringsOf<T>(get, o))
        for (int i = 0; i < s->Count(); ++i) lines.push_back(s->Get(i));
      return lines;
    };
    p.SetLines = [get](TPersistent* o, const std::vector<std::string>& lines) {
      TStrings* s = tav_detail::StringsOf<T>(get, o);
      if (!s) return;
      s->BeginUpdate();
      s->Clear();
      for (const std::string& line : lines) s->Add(line);
      s->EndUpdate();
    };
    return FMeta.AddProp(std::move(p));
  }
  // A sub-object of class cls (a font ...): the getter gives a pointer to
  // it; the optional setter takes a new one (a setter that copies with
  // Assign, or one that takes ownership, as the class documents).
  template <class G, class S = std::nullptr_t>
  TPropInfo& Object(std::string name, const TMetaClass& cls, G get, S set = nullptr) {
    using C = std::remove_pointer_t<std::remove_cvref_t<decltype(tav_detail::Get<T>(get, nullptr))>>;
    TPropInfo p = Base(std::move(name), pkClass, cls.ClassName());
    p.PropClass = &cls;
    p.GetObject = [get](const TPersistent* o) -> TPersistent* { return const_cast<std::remove_const_t<C>*>(tav_detail::Get<T>(get, o)); };
    if constexpr (!std::is_null_pointer_v<S>)
      p.SetObject = [set](TPersistent* o, TPersistent* v) { tav_detail::Set<T>(set, o, dynamic_cast<std::remove_const_t<C>*>(v)); };
    return FMeta.AddProp(std::move(p));
  }
  template <class G>
  TPropInfo& Collection(std::string name, G get) {
    TPropInfo p = Base(std::move(name), pkCollection, "TCollection");
    p.GetObject = [get](const TPersistent* o) -> TPersistent* { return tav_detail::Get<T>(get, o); };
    return FMeta.AddProp(std::move(p));
  }
  // A reference to a component of class cls (or a descendant).
  template <class G, class S = std::nullptr_t>
  TPropInfo& Component(std::string name, const TMetaClass& cls, G get, S set = nullptr) {
    using C = std::remove_pointer_t<std::remove_cvref_t<decltype(tav_detail::Get<T>(get, nullptr))>>;
    TPropInfo p = Base(std::move(name), pkComponent, cls.ClassName());
    p.PropClass = &cls;
    p.GetObject = [get](const TPersistent* o) -> TPersistent* { return tav_detail::Get<T>(get, o); };
    if constexpr (!std::is_null_pointer_v<decltype(Setter(get, set))>) {
      auto s = Setter(get, set);
      p.SetObject = [s](TPersistent* o, TPersistent* v) { tav_detail::Set<T>(s, o, dynamic_cast<C*>(v)); };
    }
    return FMeta.AddProp(std::move(p));
  }
  // A dynamic array of whole numbers: a std::vector of an integer type (a
  // field, or a getter giving it and a setter taking one). Int64Elements
  // tells 64-bit elements apart.
  template <class G, class S = std::nullptr_t>
  TPropInfo& IntArray(std::string name, G get, S set = nullptr, bool Int64Elements = false) {
    TPropInfo p = Base(std::move(name), pkDynArray, Int64Elements ? "array of Int64" : "array of Integer");
    p.ElemKind = Int64Elements ? pkInt64 : pkInteger;
    p.GetInts = [get](const TPersistent* o) {
      const auto& v = tav_detail::Get<T>(get, o);
      return std::vector<int64_t>(v.begin(), v.end());
    };
    if constexpr (!std::is_null_pointer_v<decltype(Setter(get, set))>) {
      auto s = Setter(get, set);
      p.SetInts = [s](TPersistent* o, const std::vector<int64_t>& v) {
        using V = std::remove_cvref_t<decltype(tav_detail::Get<T>(std::declval<G>(), o))>;
        tav_detail::Set<T>(s, o, V(v.begin(), v.end()));
      };
    }
    return DynArray(std::move(p));
  }
  // A dynamic array of texts (a std::vector<std::string>).
  template <class G, class S = std::nullptr_t>
  TPropInfo& StrArray(std::string name, G get, S set = nullptr) {
    TPropInfo p = Base(std::move(name), pkDynArray, "array of String");
    p.ElemKind = pkString;
    p.GetLines = [get](const TPersistent* o) { return std::vector<std::string>(tav_detail::Get<T>(get, o)); };
    if constexpr (!std::is_null_pointer_v<decltype(Setter(get, set))>) {
      auto s = Setter(get, set);
      p.SetLines = [s](TPersistent* o, const std::vector<std::string>& v) { tav_detail::Set<T>(s, o, v); };
    }
    return DynArray(std::move(p));
  }
  // A dynamic array of objects of class cls held by a field of owning
  // pointers.
  template <class C>
  TPropInfo& ObjArray(std::string name, const TMetaClass& cls, std::vector<std::unique_ptr<C>> T::*field) {
    TPropInfo p = Base(std::move(name), pkDynArray, "array of " + cls.ClassName());
    p.ElemKind = pkClass;
    p.PropClass = &cls;
    p.GetObjects = [field](const TPersistent* o) {
      std::vector<TPersistent*> items;
      for (const std::unique_ptr<C>& e : static_cast<const T*>(o)->*field) items.push_back(e.get());
      return items;
    };
    p.SetObjects = [field](TPersistent* o, std::vector<std::unique_ptr<TPersistent>> items) {
      std::vector<std::unique_ptr<C>>& v = static_cast<T*>(o)->*field;
      v.clear();
      for (std::unique_ptr<TPersistent>& item : items)
        if (C* c = dynamic_cast<C*>(item.get())) {
          item.release();
          v.emplace_back(c);
        }
    };
    return DynArray(std::move(p));
  }

  // An event held in a std::function field of T.
  template <class F>
  TPropInfo& Event(std::string name, F T::*field, std::string typeName = "TNotifyEvent") {
    TPropInfo p = Base(std::move(name), pkMethod, std::move(typeName));
    p.IsAssigned = [field](const TPersistent* o) { return static_cast<bool>(static_cast<const T*>(o)->*field); };
    std::string propName = p.Name;
    p.SetMethod = [field, propName](TPersistent* o, const std::any& handler) {
      if (!handler.has_value()) {
        static_cast<T*>(o)->*field = nullptr;
        return;
      }
      const F* f = std::any_cast<F>(&handler);
      if (!f) throw EPropertyError("Incompatible handler for " + propName);
      static_cast<T*>(o)->*field = *f;
    };
    return FMeta.AddProp(std::move(p));
  }
  // A method of T that descriptions may name as a handler of an event of
  // type std::function<R(Args...)>.
  template <class R, class... Args>
  void Method(std::string name, R (T::*method)(Args...)) {
    FMeta.AddMethod(std::move(name), [method](TPersistent* root) -> std::any {
      T* self = static_cast<T*>(root);
      return std::function<R(Args...)>([self, method](Args... a) { return (self->*method)(a...); });
    });
  }

  // A published field (a pointer to a component class): bound by name to
  // the owned component once the class's descriptions are read. Declared
  // without an initializer: the class binds it as it is built (nullptr
  // when no description names it), before its constructor body runs.
  template <class C>
  void Field(std::string name, C* T::*field) {
    FMeta.AddField(TFieldEntry{std::move(name), [field](TPersistent* root, TComponent* component) {
                                 static_cast<T*>(root)->*field = dynamic_cast<C*>(component);
                               }});
  }

private:
  TPropInfo& DynArray(TPropInfo p) {
    p.Stored = [](const TPersistent*) { return false; };
    return FMeta.AddProp(std::move(p));
  }
  TPropInfo Base(std::string name, TPropKind kind, std::string typeName) {
    TPropInfo p;
    p.Name = std::move(name);
    p.Kind = kind;
    p.TypeName = std::move(typeName);
    return p;
  }
  // A field accessor doubles as its own setter.
  template <class G, class S>
  static auto Setter(G get, S set) {
    if constexpr (std::is_null_pointer_v<S> && std::is_member_object_pointer_v<G>)
      return get;
    else
      return set;
  }
  template <class G, class S>
  TPropInfo& Ord(std::string name, TPropKind kind, std::string typeName, G get, S set) {
    TPropInfo p = Base(std::move(name), kind, std::move(typeName));
    p.GetOrd = [get](const TPersistent* o) { return static_cast<int64_t>(tav_detail::Get<T>(get, o)); };
    if constexpr (!std::is_null_pointer_v<decltype(Setter(get, set))>) {
      auto s = Setter(get, set);
      p.SetOrd = [s](TPersistent* o, int64_t v) {
        using V = std::remove_cvref_t<decltype(tav_detail::Get<T>(std::declval<G>(), o))>;
        tav_detail::Set<T>(s, o, static_cast<V>(v));
      };
    }
    if (kind == pkBoolean) p.HasDefault = true;
    return FMeta.AddProp(std::move(p));
  }
  template <class G, class S>
  TPropInfo& Text(std::string name, TPropKind kind, std::string typeName, G get, S set) {
    TPropInfo p = Base(std::move(name), kind, std::move(typeName));
    p.GetStr = [get](const TPersistent* o) { return std::string(tav_detail::Get<T>(get, o)); };
    if constexpr (!std::is_null_pointer_v<decltype(Setter(get, set))>) {
      auto s = Setter(get, set);
      p.SetStr = [s](TPersistent* o, const std::string& v) { tav_detail::Set<T>(s, o, v); };
    }
    return FMeta.AddProp(std::move(p));
  }

  TMetaClass& FMeta;
};

template <class T>
TComponent* TavCreateComponent(TComponent* owner) {
  return new T(owner);
}
template <class T>
TCollectionItem* TavCreateItem(TCollection* collection) {
  return new T(collection);
}
template <class T>
TPersistent* TavCreateObject() {
  return new T();
}

// In the class body: the class information accessors.
namespace tav_detail {
void NotifyClassBuilt(TComponent* component, const TMetaClass& cls);
// Runs when the part of a component of class C is built, before the members
// C declares after it and before C's constructor body: the component hears
// of it through ClassConstructed (a form reads its class's description).
template <class C>
struct TClassBuilt {
  explicit TClassBuilt(C* self) {
    if constexpr (std::is_base_of_v<TComponent, C>) NotifyClassBuilt(self, C::StaticClass());
  }
};
}  // namespace tav_detail

#define TAV_PERSISTENT(Class)                                                   \
public:                                                                         \
  static const TMetaClass& StaticClass();                                       \
  const TMetaClass& ClassType() const override { return Class::StaticClass(); } \
                                                                                \
private:                                                                        \
  [[no_unique_address]] tav_detail::TClassBuilt<Class> TavClassBuilt_{this};    \
                                                                                \
public:

#define TAV_DEFINE_CLASS_(Class, Parent, CompFactory, ItemFactory, ObjFactory, Var) \
  static void TavDefine_##Class(TPropBuilder<Class>& Var);                      \
  const TMetaClass& Class::StaticClass() {                                      \
    static const TMetaClass meta(#Class, &Parent::StaticClass(), CompFactory,    \
                                 ItemFactory, ObjFactory, [](TMetaClass& mc) {  \
                                   TPropBuilder<Class> b(mc);                   \
                                   TavDefine_##Class(b);                        \
                                 });                                            \
    return meta;                                                                \
  }                                                                             \
  static void TavDefine_##Class([[maybe_unused]] TPropBuilder<Class>& Var)

// In the source: class information of a component class created by name.
#define TAV_DEFINE_COMPONENT(Class, Parent, Var) \
  TAV_DEFINE_CLASS_(Class, Parent, &TavCreateComponent<Class>, nullptr, nullptr, Var)
// A component class that cannot be created by name (abstract).
#define TAV_DEFINE_ABSTRACT(Class, Parent, Var) TAV_DEFINE_CLASS_(Class, Parent, nullptr, nullptr, nullptr, Var)
// A collection item class (constructor taking the TCollection*).
#define TAV_DEFINE_ITEM(Class, Parent, Var) \
  TAV_DEFINE_CLASS_(Class, Parent, nullptr, &TavCreateItem<Class>, nullptr, Var)
// A persistent class created by name with its default constructor
// (sub-objects such as fonts).
#define TAV_DEFINE_CLASS(Class, Parent, Var) \
  TAV_DEFINE_CLASS_(Class, Parent, nullptr, nullptr, &TavCreateObject<Class>, Var)
// Any other persistent class.
#define TAV_DEFINE_PERSISTENT(Class, Parent, Var) TAV_DEFINE_CLASS_(Class, Parent, nullptr, nullptr, nullptr, Var)
