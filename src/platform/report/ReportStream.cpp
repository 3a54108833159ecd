// The serializer of the report model, the report stream and the picture
// cache.
#include "platform/report/ReportStream.h"

#include <functional>
#include <unordered_set>

#include "platform/report/ReportModel.h"
#include "platform/report/ReportReflection.h"
#include "platform/rtl/SysUtils.h"

namespace frxstream {

// The report stream's format number; a stream of a later one is refused.
constexpr int FormatVersion = 1;

bool IsNameProp(const TPersistent* Obj, const TPropInfo& Prop) {
  return Prop.Kind == pkString && SameText(Prop.Name, "Name") && dynamic_cast<const TComponent*>(Obj);
}

bool Skipped(const TPropInfo& Prop) {
  return Prop.Kind == pkMethod || Prop.Kind == pkDynArray || Prop.Kind == pkCollection;
}

// The text of a property's declared default (no object to compare with).
std::string DefaultText(const TPropInfo& Prop) {
  switch (Prop.Kind) {
    case pkBoolean:
      return Prop.DefaultOrd ? "True" : "False";
    case pkEnumeration: {
      std::string name = Prop.Enum ? Prop.Enum->NameOf(Prop.DefaultOrd) : std::string();
      return name.empty() ? IntToStr(Prop.DefaultOrd) : name;
    }
    case pkSet:
      return "[]";
    case pkFloat:
      return frxFloatToText(Prop.DefaultFloat);
    case pkInteger:
    case pkInt64:
    case pkChar:
      return IntToStr(Prop.DefaultOrd);
    default:
      return {};
  }
}

std::string EscapeAttribute(std::string_view Text) {
  std::string out;
  out.reserve(Text.size());
  for (char c : Text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default:
        if (static_cast<unsigned char>(c) < 32)
          out += "&#" + std::to_string(static_cast<unsigned char>(c)) + ";";
        else
          out += c;
    }
  }
  return out;
}

std::string Describe(const TfrxXMLItem& Item) {
  std::string name = Item.Prop("Name");
  return name.empty() ? Item.Name() : Item.Name() + " " + name;
}

// While a picture view is written with a cache: its picture goes into the
// cache and the stream holds its number.
class TPictureSwitch {
public:
  TPictureSwitch(TPersistent* Obj, TfrxPictureCache* Cache) : FView(Cache ? dynamic_cast<TfrxPictureView*>(Obj) : nullptr) {
    if (!FView) return;
    Cache->AddPicture(FView);
    FPicture = FView->IsPictureStored;
    FIndex = FView->IsImageIndexStored;
    FView->IsPictureStored = false;
    FView->IsImageIndexStored = true;
  }
  ~TPictureSwitch() {
    if (!FView) return;
    FView->IsPictureStored = FPicture;
    FView->IsImageIndexStored = FIndex;
  }
  TPictureSwitch(const TPictureSwitch&) = delete;
  TPictureSwitch& operator=(const TPictureSwitch&) = delete;

private:
  TfrxPictureView* FView;
  bool FPicture = true, FIndex = false;
};

// The report is marked as being read for the life of the object.
class TLoadingScope {
public:
  explicit TLoadingScope(TfrxReport* Report) : FReport(Report) { FReport->SetLoading(true); }
  ~TLoadingScope() { FReport->SetLoading(false); }
  TLoadingScope(const TLoadingScope&) = delete;
  TLoadingScope& operator=(const TLoadingScope&) = delete;

private:
  TfrxReport* FReport;
};

// Marks a serializer as inside a component being read.
class TReadingScope {
public:
  explicit TReadingScope(bool& Flag) : FFlag(Flag), FSet(!Flag) { FFlag = true; }
  ~TReadingScope() { End(); }
  void End() {
    if (FSet) FFlag = false;
    FSet = false;
  }
  TReadingScope(const TReadingScope&) = delete;
  TReadingScope& operator=(const TReadingScope&) = delete;

private:
  bool& FFlag;
  bool FSet;
};

void ReadReport(const TfrxXMLItem& Root, TfrxReport* Report, TfrxPictureCache* Cache) {
  TfrxXMLSerializer serializer(Cache);
  serializer.ReadInto(Root, Report);
}

}  // namespace frxstream

using namespace frxstream;

// ---- TfrxPictureCache -----------------------------------------------------------

int TfrxPictureCache::AddPicture(TfrxPictureView* View) {
  const std::string& data = View->Picture()->Data;
  if (data.empty()) {
    View->ImageIndex = 0;
    return 0;
  }
  size_t hash = std::hash<std::string>{}(data);
  auto [first, last] = FByHash.equal_range(hash);
  for (auto it = first; it != last; ++it)
    if (FItems[static_cast<size_t>(it->second - 1)] == data) return View->ImageIndex = it->second;
  FItems.push_back(data);
  int index = Count();
  FByHash.emplace(hash, index);
  return View->ImageIndex = index;
}

void TfrxPictureCache::GetPicture(TfrxPictureView* View) const {
  int index = View->ImageIndex;
  if (index >= 1 && index <= Count())
    View->Picture()->Data = FItems[static_cast<size_t>(index - 1)];
  else
    View->Picture()->Clear();
}

const std::string& TfrxPictureCache::Picture(int Index) const {
  if (Index < 1 || Index > Count()) throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  return FItems[static_cast<size_t>(Index - 1)];
}

void TfrxPictureCache::Clear() {
  FItems.clear();
  FByHash.clear();
}

// ---- TfrxXMLSerializer: writing ------------------------------------------------------

TfrxXMLSerializer::TfrxXMLSerializer(TfrxPictureCache* Cache) : FCache(Cache) {}

TfrxXMLSerializer::~TfrxXMLSerializer() {
  // Components first: a prototype may watch another one.
  FPrototypes.clear();
  FOwnedPrototypes.clear();
  FItemCollections.clear();
}

const TPersistent* TfrxXMLSerializer::Prototype(const TMetaClass& Class) {
  auto it = FPrototypes.find(&Class);
  if (it != FPrototypes.end()) return it->second;
  const TPersistent* proto = nullptr;
  if (Class.IsComponentClass()) {
    FOwnedPrototypes.emplace_back(Class.CreateComponent(nullptr));
    proto = FOwnedPrototypes.back().get();
  } else if (Class.CanCreateObject()) {
    FOwnedPrototypes.push_back(Class.CreateObject());
    proto = FOwnedPrototypes.back().get();
  } else if (Class.InheritsFrom(TCollectionItem::StaticClass())) {
    FItemCollections.push_back(std::make_unique<TCollection>(Class));
    proto = FItemCollections.back()->Add();
  }
  FPrototypes[&Class] = proto;
  return proto;
}

void TfrxXMLSerializer::WritePropsOf(TfrxXMLItem& Item, TPersistent* Obj, const TPersistent* Proto,
                                     const std::string& Prefix) {
  for (const TPropInfo* p : frxStoredProps(Obj)) {
    if (Skipped(*p) || IsNameProp(Obj, *p) || !p->IsStored(Obj)) continue;
    if (p->Kind == pkClass) {
      TPersistent* sub = p->GetObject(Obj);
      if (!sub) continue;
      const TPersistent* subProto = Proto ? p->GetObject(Proto) : nullptr;
      if (subProto && &subProto->ClassType() != &sub->ClassType()) subProto = nullptr;
      WritePropsOf(Item, sub, subProto, Prefix + p->Name + ".");
      continue;
    }
    std::string value = frxPropText(Obj, *p);
    if (!SaveDefaults && value == (Proto ? frxPropText(Proto, *p) : DefaultText(*p))) continue;
    Item.SetProp(Prefix + p->Name, std::move(value));
  }
}

void TfrxXMLSerializer::WriteProps(TfrxXMLItem& Item, TPersistent* Obj) {
  TPictureSwitch pictures(Obj, FCache);
  WritePropsOf(Item, Obj, Prototype(Obj->ClassType()), "");
}

std::string TfrxXMLSerializer::ObjToXML(TPersistent* Obj) {
  TfrxXMLItem item;
  WriteProps(item, Obj);
  std::string text;
  for (int i = 0; i < item.PropCount(); ++i)
    text += " " + item.PropName(i) + "=\"" + EscapeAttribute(item.PropValue(i)) + "\"";
  return text;
}

void TfrxXMLSerializer::WriteComponent(TfrxXMLItem& Item, TfrxComponent* Component, bool Children) {
  Item.SetName(Component->ClassName());
  if (!Component->Name().empty()) Item.SetProp("Name", Component->Name());
  WriteProps(Item, Component);
  for (const TPropInfo* p : frxStoredProps(Component)) {
    if (p->Kind != pkCollection) continue;
    auto* collection = dynamic_cast<TCollection*>(p->GetObject(Component));
    if (!collection || (collection->Count() == 0 && !SaveDefaults)) continue;
    TfrxXMLItem* list = Item.Add(p->Name);
    const TPersistent* proto = Prototype(collection->ItemClass());
    for (int i = 0; i < collection->Count(); ++i)
      WritePropsOf(*list->Add("item"), collection->Items(i), proto, "");
  }
  if (!Children) return;
  for (TfrxComponent* c : Component->Objects()) WriteComponent(*Item.Add(""), c, true);
}

// ---- TfrxXMLSerializer: reading ---------------------------------------------------------

void TfrxXMLSerializer::ReadPropsOf(const TfrxXMLItem& Item, TPersistent* Obj, const std::string& Prefix,
                                    std::vector<bool>& Used, const std::string& Where) {
  for (const TPropInfo* p : frxStoredProps(Obj)) {
    if (Skipped(*p) || IsNameProp(Obj, *p)) continue;
    std::string key = Prefix + p->Name;
    if (p->Kind == pkClass) {
      if (TPersistent* sub = p->GetObject(Obj)) ReadPropsOf(Item, sub, key + ".", Used, Where);
      continue;
    }
    int index = -1;
    for (int i = 0; i < Item.PropCount(); ++i)
      if (!Used[static_cast<size_t>(i)] && SameText(Item.PropName(i), key)) {
        index = i;
        break;
      }
    if (index < 0) continue;
    Used[static_cast<size_t>(index)] = true;
    const std::string& value = Item.PropValue(index);
    if (p->Kind == pkComponent) {
      if (!p->SetObject) throw EfrxXMLError(Where + " : la propriété " + key + " est en lecture seule");
      if (value.empty())
        p->SetObject(Obj, nullptr);
      else
        FFixups.push_back({Obj, p, value, Where});
      continue;
    }
    try {
      frxSetPropText(Obj, *p, value);
    } catch (Exception& e) {
      throw EfrxXMLError(Where + " : " + key + " = « " + value + " » : " + e.Message());
    }
  }
}

void TfrxXMLSerializer::XMLToObj(const TfrxXMLItem& Item, TPersistent* Obj) {
  std::vector<bool> used(static_cast<size_t>(Item.PropCount()), false);
  std::string where = Describe(Item);
  for (int i = 0; i < Item.PropCount(); ++i)
    if (Item.PropName(i) == "Name" && dynamic_cast<TComponent*>(Obj)) used[static_cast<size_t>(i)] = true;
  ReadPropsOf(Item, Obj, "", used, where);
  for (int i = 0; i < Item.PropCount(); ++i)
    if (!used[static_cast<size_t>(i)])
      throw EfrxXMLError(where + " : propriété inconnue « " + Item.PropName(i) + " »");
  if (FCache)
    if (auto* view = dynamic_cast<TfrxPictureView*>(Obj); view && view->ImageIndex > 0) FCache->GetPicture(view);
  // Alone, the object's references are looked up among the objects of its
  // report; inside a component they wait for the whole stream.
  if (!FReading) ResolveFixups(frxReferenceScope(Obj));
}

void TfrxXMLSerializer::ReadCollection(const TfrxXMLItem& Item, TCollection* Collection, const std::string& Where) {
  Collection->Clear();
  for (int i = 0; i < Item.Count(); ++i) {
    TCollectionItem* entry = Collection->Add();
    XMLToObj(*Item.Items(i), entry);
  }
}

void TfrxXMLSerializer::ReadInto(const TfrxXMLItem& Item, TfrxComponent* Component) {
  bool outermost = !FReading;
  if (outermost) {
    FFixups.clear();
    FRead.clear();
  }
  TReadingScope reading(FReading);
  std::string where = Describe(Item);
  const TMetaClass* cls = GetClass(Item.Name());
  if (!cls || !Component->ClassType().InheritsFrom(*cls))
    throw EfrxXMLError(where + " : l'élément ne décrit pas un objet " + Component->ClassName());
  FRead.push_back(Component);
  if (ReadNames)
    if (const std::string* name = Item.FindProp("Name")) {
      try {
        Component->SetName(*name);
      } catch (Exception& e) {
        throw EfrxXMLError(where + " : " + e.Message());
      }
    }
  std::vector<bool> used(static_cast<size_t>(Item.PropCount()), false);
  for (int i = 0; i < Item.PropCount(); ++i) {
    const std::string& n = Item.PropName(i);
    if (n == "Name" || (outermost && n == "FormatVersion" && dynamic_cast<TfrxReport*>(Component)))
      used[static_cast<size_t>(i)] = true;
  }
  ReadPropsOf(Item, Component, "", used, where);
  for (int i = 0; i < Item.PropCount(); ++i)
    if (!used[static_cast<size_t>(i)])
      throw EfrxXMLError(where + " : propriété inconnue « " + Item.PropName(i) + " »");
  if (FCache)
    if (auto* view = dynamic_cast<TfrxPictureView*>(Component); view && view->ImageIndex > 0) FCache->GetPicture(view);
  ReadChildren(Item, Component, FDepth + 1);
  if (outermost) {
    reading.End();
    Finish(Component);
  }
}

void TfrxXMLSerializer::ReadChildren(const TfrxXMLItem& Item, TfrxComponent* Component, int Depth) {
  if (Depth > MaxDepth)
    throw EfrxXMLError(Describe(Item) + " : objets trop imbriqués (plus de " + std::to_string(MaxDepth) + " niveaux)");
  for (int i = 0; i < Item.Count(); ++i) {
    const TfrxXMLItem& child = *Item.Items(i);
    const TPropInfo* p = Component->ClassType().FindProp(child.Name());
    if (p && p->Kind == pkCollection) {
      if (auto* collection = dynamic_cast<TCollection*>(p->GetObject(Component))) {
        ReadCollection(child, collection, Describe(Item));
        continue;
      }
    }
    ++FDepth;
    try {
      ReadComponent(child, Component);
    } catch (...) {
      --FDepth;
      throw;
    }
    --FDepth;
  }
}

TfrxComponent* TfrxXMLSerializer::ReadComponent(const TfrxXMLItem& Item, TfrxComponent* Owner) {
  std::string where = Describe(Item);
  const TMetaClass* cls = GetClass(Item.Name());
  if (!cls || !cls->InheritsFrom(TfrxComponent::StaticClass()) || !cls->IsComponentClass())
    throw EfrxXMLError(where + " : classe d'objet inconnue « " + Item.Name() + " »");
  if (cls->InheritsFrom(TfrxReport::StaticClass()))
    throw EfrxXMLError(where + " : un rapport ne peut être placé dans un autre objet");
  if (cls->InheritsFrom(TfrxPage::StaticClass()) && !dynamic_cast<TfrxReport*>(Owner))
    throw EfrxXMLError(where + " : une page n'est placée que dans un rapport");
  bool outermost = !FReading;
  if (outermost) {
    FFixups.clear();
    FRead.clear();
  }
  std::unique_ptr<TfrxComponent> component(static_cast<TfrxComponent*>(cls->CreateComponent(Owner)));
  if (component->Parent() != Owner) component->SetParent(Owner);
  {
    TReadingScope reading(FReading);  // ReadInto does not finish: this call does
    ReadInto(Item, component.get());
  }
  if (outermost) Finish(component.get());
  return component.release();
}

void TfrxXMLSerializer::ResolveFixups(const TfrxComponent* Root) {
  std::vector<TFixup> fixups = std::move(FFixups);
  FFixups.clear();
  for (const TFixup& f : fixups) {
    TfrxComponent* target = Root ? Root->FindObject(f.Name) : nullptr;
    if (target && f.Prop->PropClass && !target->InheritsFrom(*f.Prop->PropClass)) target = nullptr;
    if (!target && StrictReferences)
      throw EfrxXMLError(f.Where + " : " + f.Prop->Name + " désigne un objet absent « " + f.Name + " »");
    f.Prop->SetObject(f.Instance, target);
  }
}

void TfrxXMLSerializer::Finish(TfrxComponent* Scope) {
  TfrxComponent* root = Scope->Report();
  if (!root)
    for (root = Scope; root->Parent(); root = root->Parent()) {
    }
  // Names once, for the whole stream: two objects of one name are a fault.
  if (ReadNames) {
    std::unordered_set<std::string> names;
    std::vector<TfrxComponent*> all = root->AllObjects();
    all.insert(all.begin(), root);
    for (TfrxComponent* c : all)
      if (!c->Name().empty() && !names.insert(UpperCase(c->Name())).second)
        throw EfrxXMLError("Le nom " + c->Name() + " est donné à deux objets");
  }
  ResolveFixups(root);
  if (TfrxReport* report = Scope->Report(); report && report->IsLoading()) report->SetLoading(false);
  std::vector<TfrxComponent*> read = std::move(FRead);
  FRead.clear();
  for (TfrxComponent* c : read) c->Loaded();
}

// ---- the report stream ------------------------------------------------------------------

std::string TfrxReport::SaveToString(TfrxPictureCache* Cache) const {
  // A data set renamed since it was added is stored under its alias now.
  for (int i = 0; i < FDataSets->Count(); ++i)
    if (TfrxDataSetItem* item = FDataSets->Items(i); item->DataSet()) item->DataSetName = item->DataSet()->Alias();
  TfrxXMLDocument doc;
  doc.SetAutoIndent(true);
  doc.Root()->SetProp("FormatVersion", std::to_string(FormatVersion));
  TfrxXMLSerializer serializer(Cache);
  serializer.WriteComponent(*doc.Root(), const_cast<TfrxReport*>(this));
  return doc.SaveToString();
}

void TfrxReport::SaveToStream(TStream& Stream, TfrxPictureCache* Cache) const {
  std::string text = SaveToString(Cache);
  Stream.WriteBuffer(text.data(), static_cast<int64_t>(text.size()));
}

void TfrxReport::SaveToFile(const std::string& FileName) const { frxWriteTextFile(FileName, SaveToString()); }

void TfrxReport::LoadFromString(std::string_view Text, TfrxPictureCache* Cache) {
  TfrxXMLDocument doc;
  doc.LoadFromString(Text);
  const TfrxXMLItem& root = *doc.Root();
  const TMetaClass* cls = GetClass(root.Name());
  if (!cls || !cls->InheritsFrom(TfrxReport::StaticClass()))
    throw EfrxXMLError("Ce texte n'est pas un rapport (élément « " + root.Name() + " »)");
  std::string version = root.Prop("FormatVersion");
  int number = 0;
  if (!version.empty() && (!TryStrToInt(version, number) || number < 1 || number > FormatVersion))
    throw EfrxXMLError("Rapport d'un format inconnu (version « " + version + " »)");
  // The stream is read once into a report of its own: a fault leaves this
  // report as it was.
  {
    std::unique_ptr<TfrxReport> trial(static_cast<TfrxReport*>(ClassType().CreateComponent(nullptr)));
    TLoadingScope loading(trial.get());
    ReadReport(root, trial.get(), Cache);
  }
  Clear();
  TLoadingScope loading(this);
  ReadReport(root, this, Cache);
}

void TfrxReport::LoadFromStream(TStream& Stream, TfrxPictureCache* Cache) { LoadFromString(frxReadStream(Stream), Cache); }

void TfrxReport::LoadFromFile(const std::string& FileName) {
  std::string text = frxReadTextFile(FileName);
  try {
    LoadFromString(text);
  } catch (EfrxXMLError& e) {
    throw EfrxXMLError("Fichier « " + FileName + " » : " + e.Message());
  }
}
