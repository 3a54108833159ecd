// Persistence of the report model in the engine's own XML
// (docs/report-format.md): the serializer that writes an object's stored
// properties as attributes of an element (properties at a fresh object's
// values left out) and reads them back, whole components with their
// children, the report stream built on it (TfrxReport::SaveToString and
// LoadFromString), and the picture cache that lets undo snapshots and the
// clipboard carry a picture's number instead of the picture.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/gui/TypInfo.h"
#include "platform/report/ReportXml.h"

class TCollection;
class TfrxComponent;
class TfrxPictureView;
class TfrxReport;

// Pictures kept once each, numbered from 1.
class TfrxPictureCache {
public:
  // Stores the view's picture (an equal picture already kept is reused),
  // sets the view's ImageIndex to its number and answers it; an empty
  // picture is number 0.
  int AddPicture(TfrxPictureView* View);
  // Gives the view the picture of its ImageIndex (empty for 0 or an
  // unknown number).
  void GetPicture(TfrxPictureView* View) const;
  int Count() const { return static_cast<int>(FItems.size()); }
  // The bytes of picture Index (1 .. Count); EListError otherwise.
  const std::string& Picture(int Index) const;
  void Clear();

private:
  std::vector<std::string> FItems;
  std::unordered_multimap<size_t, int> FByHash;
};

class TfrxXMLSerializer {
public:
  // With a cache, pictures of picture views are stored in it and written
  // as their number (ImageIndex); reading takes them back from it.
  explicit TfrxXMLSerializer(TfrxPictureCache* Cache = nullptr);
  ~TfrxXMLSerializer();
  TfrxXMLSerializer(const TfrxXMLSerializer&) = delete;
  TfrxXMLSerializer& operator=(const TfrxXMLSerializer&) = delete;

  // Every stored property is written, defaults included (for comparisons).
  bool SaveDefaults = false;
  // Reading gives components the names of their elements; the clipboard
  // names what it pastes itself.
  bool ReadNames = true;
  // A reference to an object that is not there is an error; otherwise it
  // is left empty.
  bool StrictReferences = true;

  // The stored properties of Obj (not its name) as attribute text: for
  // each property whose value differs from a fresh object's, a blank,
  // Name="value" escaped for XML; sub-objects as "Font.Name" ...
  std::string ObjToXML(TPersistent* Obj);
  // The same properties as attributes of Item.
  void WriteProps(TfrxXMLItem& Item, TPersistent* Obj);
  // Sets Obj's properties from the attributes of Item, in the order of
  // Obj's class; EfrxXMLError for an attribute Obj has no property for, or
  // a value that is not one of the property's (references are set after
  // the whole object is read, by name).
  void XMLToObj(const TfrxXMLItem& Item, TPersistent* Obj);

  // Item becomes Component's element: its class as name, its name, its
  // properties, its collections and, with Children, its objects.
  void WriteComponent(TfrxXMLItem& Item, TfrxComponent* Component, bool Children = true);
  // The component an element describes, created with Owner (which becomes
  // its parent), with its children; its references are resolved among the
  // objects of Owner's report. EfrxXMLError for an element that does not
  // describe a report object; nothing is left created then.
  TfrxComponent* ReadComponent(const TfrxXMLItem& Item, TfrxComponent* Owner);
  // Reads Item's properties, collections and children into Component
  // (which must be of Item's class or a descendant of it).
  void ReadInto(const TfrxXMLItem& Item, TfrxComponent* Component);

  // Deepest nesting of components a stream may hold.
  static constexpr int MaxDepth = 64;

private:
  struct TFixup {
    TPersistent* Instance;
    const TPropInfo* Prop;
    std::string Name;
    std::string Where;
  };
  const TPersistent* Prototype(const TMetaClass& Class);
  void ResolveFixups(const TfrxComponent* Root);
  void Finish(TfrxComponent* Scope);
  void WritePropsOf(TfrxXMLItem& Item, TPersistent* Obj, const TPersistent* Proto, const std::string& Prefix);
  void ReadPropsOf(const TfrxXMLItem& Item, TPersistent* Obj, const std::string& Prefix, std::vector<bool>& Used,
                   const std::string& Where);
  void ReadChildren(const TfrxXMLItem& Item, TfrxComponent* Component, int Depth);
  void ReadCollection(const TfrxXMLItem& Item, TCollection* Collection, const std::string& Where);

  TfrxPictureCache* FCache;
  std::map<const TMetaClass*, const TPersistent*> FPrototypes;
  std::vector<std::unique_ptr<TPersistent>> FOwnedPrototypes;
  std::vector<std::unique_ptr<TCollection>> FItemCollections;
  std::vector<TFixup> FFixups;
  std::vector<TfrxComponent*> FRead;
  int FDepth = 0;
  bool FReading = false;
};
