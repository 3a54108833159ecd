// Cursor-style access to an XML document for the report package: one
// document, one current element, and one node object, reused for every
// request, that reads and writes one named attribute of the current
// element as text, 32-bit or 64-bit integer, floating point or Boolean.
// Typed writes never store a zero number or a false Boolean: they remove
// the attribute, and typed reads give 0 or False for an absent one, so a
// reader of an older file gets the defaults. Elements are named from the
// root by dotted paths ("Report.Pages"). The XML itself is the report
// engine's document and items.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "TavVcl/foundation/KwException.h"
#include "platform/report/ReportXml.h"

// Navigation or attribute access without a current element, which a
// document has only once it is loaded or given a root.
TAV_DECLARE_EXCEPTION(EKwXMLError, ETavrixException)

class TKwXMLdocument;

// The view of one attribute (FName) of the document's current element.
class TKwXMLNode : public TObject {
public:
  // The attribute's text; the empty text when it is absent.
  std::string GetAsString() const;
  // Sets the attribute; the empty text removes it.
  void SetAsString(const std::string& Value);
  // A decimal integer; 0 when absent or not one.
  int32_t GetAsInteger() const;
  void SetAsInteger(int32_t Value);
  int64_t GetAsInt64() const;
  void SetAsInt64(int64_t Value);
  // Read with the runtime's locale-free lenient conversion; written with
  // "." as decimal separator whatever the locale.
  double GetAsDouble() const;
  void SetAsDouble(double Value);
  // True for any non-empty text; true is written "True".
  bool GetAsBoolean() const;
  void SetAsBoolean(bool Value);

  const std::string& Name() const { return FName; }
  TfrxXMLItem* Item() const { return FItem; }

private:
  friend class TKwXMLdocument;
  TfrxXMLItem& Current() const;

  TfrxXMLItem* FItem = nullptr;
  std::string FName;
};

class TKwXMLdocument : public TObject {
public:
  TKwXMLdocument();
  ~TKwXMLdocument() override;

  // The file's errors pass through; the root becomes the current element.
  void LoadFromFile(const std::string& FileName);
  // Written indented.
  void SaveToFile(const std::string& FileName);
  // The node, now viewing the attribute Name (the same object each time).
  TKwXMLNode* GetNode(const std::string& Name);
  // The dotted path of the current element from the root.
  std::string GetRoot() const;
  // The first part of Path names the root; each next part selects the
  // current element's child of that name, created when missing. An empty
  // part (the empty path, two dots in a row) ends the walk; with none
  // taken there is no current element.
  void SetRoot(const std::string& Path);
  std::string GetName() const;
  void SetName(const std::string& Value);
  int GetCount() const;
  // The child number Index (from 0) becomes current; EListError outside.
  void SelectChild(int Index);
  // The child of that name becomes current, appended when there is none.
  void SelectChildByName(const std::string& Name);
  // The parent becomes current; at the root nothing changes.
  void SelectParent();

  TfrxXMLDocument* Document() const { return FDocument.get(); }

private:
  TfrxXMLItem& Current() const { return FNode->Current(); }

  std::unique_ptr<TKwXMLNode> FNode;
  std::unique_ptr<TfrxXMLDocument> FDocument;
};
