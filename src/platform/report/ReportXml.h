// The XML document and items of the report engine: a tree of elements,
// each with a name, attributes in the order they were set, child elements
// and an optional text, loaded from and saved to files, strings and
// streams. The report stream, the single-object XML of the clipboard and
// the report package's own files are written through it. Element and
// attribute names are matched as written (case counts, as in XML);
// escaping, the encoding line and indentation are the document's.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/rtl/Classes.h"
#include "platform/rtl/Exceptions.h"

// A text that is no well-formed XML, or a tree that cannot be written as
// XML (a name that is no XML name); the message says where and why.
TAV_DECLARE_EXCEPTION(EfrxXMLError, EStreamError)

class TfrxXMLItem {
public:
  explicit TfrxXMLItem(std::string Name = {});
  ~TfrxXMLItem();
  TfrxXMLItem(const TfrxXMLItem&) = delete;
  TfrxXMLItem& operator=(const TfrxXMLItem&) = delete;

  const std::string& Name() const { return FName; }
  void SetName(std::string Value) { FName = std::move(Value); }
  // The enclosing element; nullptr at the root.
  TfrxXMLItem* Parent() const { return FParent; }

  // ---- child elements (in document order) ----
  int Count() const { return static_cast<int>(FItems.size()); }
  // EListError "List index out of bounds (N)" outside 0 .. Count - 1.
  TfrxXMLItem* Items(int Index) const;
  TfrxXMLItem* operator[](int Index) const { return Items(Index); }
  // A new empty child at the end.
  TfrxXMLItem* Add(std::string Name);
  // The index of the first child of that name, -1 when none.
  int Find(std::string_view Name) const;
  // The first child of that name, nullptr when none.
  TfrxXMLItem* FindChild(std::string_view Name) const;
  // The first child of that name, appended (empty) when there is none.
  TfrxXMLItem* FindItem(std::string_view Name);
  int IndexOf(const TfrxXMLItem* Item) const;
  void Delete(int Index);
  // Removes the children, the attributes and the text.
  void Clear();

  // ---- attributes ----
  int PropCount() const { return static_cast<int>(FProps.size()); }
  const std::string& PropName(int Index) const;
  const std::string& PropValue(int Index) const;
  bool HasProp(std::string_view Name) const { return FindProp(Name) != nullptr; }
  // The value, or nullptr when the attribute is absent.
  const std::string* FindProp(std::string_view Name) const;
  // The value; the empty text when the attribute is absent.
  std::string Prop(std::string_view Name) const;
  // Sets the attribute, replacing its value when it exists (it keeps its
  // place), appending it otherwise.
  void SetProp(std::string_view Name, std::string Value);
  // Removes the attribute; nothing happens when it is absent.
  void DeleteProp(std::string_view Name);

  // The element's text (character data between its tags).
  const std::string& Value() const { return FValue; }
  void SetValue(std::string Value) { FValue = std::move(Value); }

private:
  std::string FName;
  std::string FValue;
  TfrxXMLItem* FParent = nullptr;
  std::vector<std::pair<std::string, std::string>> FProps;
  std::vector<std::unique_ptr<TfrxXMLItem>> FItems;
};

// The bytes of a file: EFOpenError "Impossible d'ouvrir le fichier « X »
// : reason" when it cannot be read.
std::string frxReadTextFile(const std::string& FileName);
// The bytes of Stream from its position to its end.
std::string frxReadStream(TStream& Stream);
// Writes Text beside FileName and puts it in its place, so that a failed
// write leaves a former file whole (EFCreateError, EWriteError).
void frxWriteTextFile(const std::string& FileName, std::string_view Text);

// One XML document: a root element that always exists (named "" until the
// document is loaded or the root renamed).
class TfrxXMLDocument {
public:
  TfrxXMLDocument();
  ~TfrxXMLDocument();
  TfrxXMLDocument(const TfrxXMLDocument&) = delete;
  TfrxXMLDocument& operator=(const TfrxXMLDocument&) = delete;

  TfrxXMLItem* Root() const { return FRoot.get(); }
  // Indented output (two blanks per level) when set; one line otherwise.
  bool AutoIndent() const { return FAutoIndent; }
  void SetAutoIndent(bool Value) { FAutoIndent = Value; }
  // An empty root without name.
  void Clear();

  // Loading replaces the whole tree and keeps it unchanged on failure:
  // EFOpenError for a file that cannot be read, EfrxXMLError (with the
  // line and column) for text that is no well-formed XML document.
  void LoadFromFile(const std::string& FileName);
  void LoadFromString(std::string_view Text);
  void LoadFromStream(TStream& Stream);
  // UTF-8 with an XML declaration. A file is written beside its final
  // name and then put in its place, so that a failed write leaves the
  // former file whole (EFCreateError, EWriteError).
  void SaveToFile(const std::string& FileName) const;
  std::string SaveToString() const;
  void SaveToStream(TStream& Stream) const;

  // Reads a text of elements one after the other without a common root
  // (the clipboard's): they become the root's children, in order. On a
  // fault the elements that ended before it are kept and the fault's
  // description is returned; the empty text when the whole text was read.
  std::string LoadFragment(std::string_view Text);

  // Deepest nesting of elements that loading accepts.
  static constexpr int MaxDepth = 256;

private:
  std::unique_ptr<TfrxXMLItem> FRoot;
  bool FAutoIndent = false;
};
