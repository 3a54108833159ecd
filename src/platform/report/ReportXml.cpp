// The XML document and items over pugixml: pugixml parses and writes (with
// its escaping); the tree the engine works on is the engine's own, copied
// from and to pugixml's without recursion.
#include "platform/report/ReportXml.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace reportxml {

// Attribute values keep their blanks and line breaks as written (escaped
// ones included), so that what is written reads back the same.
constexpr unsigned ParseOptions = pugi::parse_default & ~pugi::parse_wconv_attribute;

std::string IndexError(int Index) { return "List index out of bounds (" + std::to_string(Index) + ")"; }

bool IsNameStart(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || c >= 0x80; }
bool IsNameChar(unsigned char c) { return IsNameStart(c) || (c >= '0' && c <= '9') || c == '.' || c == '-'; }

bool IsXmlName(std::string_view Name) {
  if (Name.empty() || !IsNameStart(static_cast<unsigned char>(Name[0]))) return false;
  return std::all_of(Name.begin(), Name.end(), [](char c) { return IsNameChar(static_cast<unsigned char>(c)); });
}

// Line and column (from 1) of a byte offset of Text.
std::string Where(std::string_view Text, ptrdiff_t Offset) {
  size_t end = std::min<size_t>(Offset < 0 ? 0 : static_cast<size_t>(Offset), Text.size());
  int line = 1;
  size_t lineStart = 0;
  for (size_t i = 0; i < end; ++i)
    if (Text[i] == '\n') {
      ++line;
      lineStart = i + 1;
    }
  return "ligne " + std::to_string(line) + ", colonne " + std::to_string(end - lineStart + 1);
}

const char* Describe(pugi::xml_parse_status status) {
  switch (status) {
    case pugi::status_unrecognized_tag: return "balise incorrecte";
    case pugi::status_bad_pi: return "instruction de traitement incorrecte";
    case pugi::status_bad_comment: return "commentaire incorrect";
    case pugi::status_bad_cdata: return "section CDATA incorrecte";
    case pugi::status_bad_doctype: return "déclaration de type incorrecte";
    case pugi::status_bad_pcdata: return "texte incorrect";
    case pugi::status_bad_start_element: return "balise ouvrante incorrecte";
    case pugi::status_bad_attribute: return "attribut incorrect";
    case pugi::status_bad_end_element: return "balise fermante incorrecte";
    case pugi::status_end_element_mismatch: return "balise fermante sans sa balise ouvrante";
    case pugi::status_append_invalid_root: return "élément racine incorrect";
    case pugi::status_no_document_element: return "aucun élément";
    default: return "texte XML incorrect";
  }
}

// Copies the element Node (its attributes, text and child elements) into
// Item, depth first with an explicit stack.
void CopyFromPugi(const pugi::xml_node& Node, TfrxXMLItem& Item) {
  struct Step {
    pugi::xml_node Node;
    TfrxXMLItem* Item;
    int Depth;
  };
  std::vector<Step> stack{{Node, &Item, 1}};
  while (!stack.empty()) {
    Step s = stack.back();
    stack.pop_back();
    if (s.Depth > TfrxXMLDocument::MaxDepth)
      throw EfrxXMLError("Document XML trop imbriqué (plus de " + std::to_string(TfrxXMLDocument::MaxDepth) +
                         " niveaux)");
    s.Item->SetName(s.Node.name());
    for (pugi::xml_attribute a : s.Node.attributes()) s.Item->SetProp(a.name(), a.value());
    std::string text;
    std::vector<pugi::xml_node> children;
    for (pugi::xml_node c : s.Node.children()) {
      if (c.type() == pugi::node_element)
        children.push_back(c);
      else if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata)
        text += c.value();
    }
    s.Item->SetValue(std::move(text));
    // Children are added in order now; their content is filled when popped.
    std::vector<Step> next;
    for (const pugi::xml_node& c : children) next.push_back({c, s.Item->Add(""), s.Depth + 1});
    for (auto it = next.rbegin(); it != next.rend(); ++it) stack.push_back(*it);
  }
}

void CheckName(const std::string& Name, const char* What) {
  if (!IsXmlName(Name)) throw EfrxXMLError(std::string(What) + " XML incorrect : « " + Name + " »");
}

void CopyToPugi(const TfrxXMLItem& Item, pugi::xml_node Node) {
  std::vector<std::pair<const TfrxXMLItem*, pugi::xml_node>> stack{{&Item, Node}};
  while (!stack.empty()) {
    auto [item, node] = stack.back();
    stack.pop_back();
    CheckName(item->Name(), "Nom d'élément");
    node.set_name(item->Name().c_str());
    for (int i = 0; i < item->PropCount(); ++i) {
      CheckName(item->PropName(i), "Nom d'attribut");
      node.append_attribute(item->PropName(i).c_str()).set_value(item->PropValue(i).c_str());
    }
    if (!item->Value().empty()) node.append_child(pugi::node_pcdata).set_value(item->Value().c_str());
    std::vector<std::pair<const TfrxXMLItem*, pugi::xml_node>> next;
    for (int i = 0; i < item->Count(); ++i) next.emplace_back(item->Items(i), node.append_child(pugi::node_element));
    for (auto it = next.rbegin(); it != next.rend(); ++it) stack.push_back(*it);
  }
}

// The document as text.
std::string Write(const TfrxXMLItem& Root, bool Indent) {
  pugi::xml_document doc;
  pugi::xml_node decl = doc.append_child(pugi::node_declaration);
  decl.append_attribute("version") = "1.0";
  decl.append_attribute("encoding") = "utf-8";
  CopyToPugi(Root, doc.append_child(pugi::node_element));
  std::ostringstream out;
  unsigned flags = Indent ? pugi::format_indent : pugi::format_raw;
  doc.save(out, "  ", flags, pugi::encoding_utf8);
  return out.str();
}

}  // namespace reportxml

using namespace reportxml;

std::string frxReadTextFile(const std::string& FileName) {
  std::ifstream in(FileName, std::ios::binary);
  if (!in) throw EFOpenError("Impossible d'ouvrir le fichier « " + FileName + " » : " + std::strerror(errno));
  std::ostringstream data;
  data << in.rdbuf();
  if (in.bad()) throw EReadError("Impossible de lire le fichier « " + FileName + " »");
  return data.str();
}

std::string frxReadStream(TStream& Stream) {
  std::string text;
  char buffer[65536];
  for (;;) {
    int64_t n = Stream.Read(buffer, sizeof buffer);
    if (n <= 0) break;
    text.append(buffer, static_cast<size_t>(n));
  }
  return text;
}

void frxWriteTextFile(const std::string& FileName, std::string_view Text) {
  std::string temp = FileName + ".tmp~";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) throw EFCreateError("Impossible de créer le fichier « " + FileName + " » : " + std::strerror(errno));
    out.write(Text.data(), static_cast<std::streamsize>(Text.size()));
    out.flush();
    if (!out) {
      out.close();
      std::remove(temp.c_str());
      throw EWriteError("Impossible d'écrire le fichier « " + FileName + " »");
    }
  }
  if (std::rename(temp.c_str(), FileName.c_str()) != 0) {
    int err = errno;
    std::remove(temp.c_str());
    throw EFCreateError("Impossible de créer le fichier « " + FileName + " » : " + std::strerror(err));
  }
}

// ---- TfrxXMLItem ---------------------------------------------------------------

TfrxXMLItem::TfrxXMLItem(std::string Name) : FName(std::move(Name)) {}

TfrxXMLItem::~TfrxXMLItem() {
  // Children are freed level by level, so that a deep tree does not recurse.
  std::vector<std::unique_ptr<TfrxXMLItem>> pending = std::move(FItems);
  while (!pending.empty()) {
    std::unique_ptr<TfrxXMLItem> item = std::move(pending.back());
    pending.pop_back();
    for (auto& c : item->FItems) pending.push_back(std::move(c));
    item->FItems.clear();
  }
}

TfrxXMLItem* TfrxXMLItem::Items(int Index) const {
  if (Index < 0 || Index >= Count()) throw EListError(IndexError(Index));
  return FItems[static_cast<size_t>(Index)].get();
}

TfrxXMLItem* TfrxXMLItem::Add(std::string Name) {
  FItems.push_back(std::make_unique<TfrxXMLItem>(std::move(Name)));
  FItems.back()->FParent = this;
  return FItems.back().get();
}

int TfrxXMLItem::Find(std::string_view Name) const {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i]->FName == Name) return static_cast<int>(i);
  return -1;
}

TfrxXMLItem* TfrxXMLItem::FindChild(std::string_view Name) const {
  int i = Find(Name);
  return i < 0 ? nullptr : FItems[static_cast<size_t>(i)].get();
}

TfrxXMLItem* TfrxXMLItem::FindItem(std::string_view Name) {
  if (TfrxXMLItem* item = FindChild(Name)) return item;
  return Add(std::string(Name));
}

int TfrxXMLItem::IndexOf(const TfrxXMLItem* Item) const {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i].get() == Item) return static_cast<int>(i);
  return -1;
}

void TfrxXMLItem::Delete(int Index) {
  if (Index < 0 || Index >= Count()) throw EListError(IndexError(Index));
  FItems.erase(FItems.begin() + Index);
}

void TfrxXMLItem::Clear() {
  FItems.clear();
  FProps.clear();
  FValue.clear();
}

const std::string& TfrxXMLItem::PropName(int Index) const {
  if (Index < 0 || Index >= PropCount()) throw EListError(IndexError(Index));
  return FProps[static_cast<size_t>(Index)].first;
}

const std::string& TfrxXMLItem::PropValue(int Index) const {
  if (Index < 0 || Index >= PropCount()) throw EListError(IndexError(Index));
  return FProps[static_cast<size_t>(Index)].second;
}

const std::string* TfrxXMLItem::FindProp(std::string_view Name) const {
  for (const auto& p : FProps)
    if (p.first == Name) return &p.second;
  return nullptr;
}

std::string TfrxXMLItem::Prop(std::string_view Name) const {
  const std::string* v = FindProp(Name);
  return v ? *v : std::string();
}

void TfrxXMLItem::SetProp(std::string_view Name, std::string Value) {
  for (auto& p : FProps)
    if (p.first == Name) {
      p.second = std::move(Value);
      return;
    }
  FProps.emplace_back(std::string(Name), std::move(Value));
}

void TfrxXMLItem::DeleteProp(std::string_view Name) {
  auto it = std::find_if(FProps.begin(), FProps.end(), [&](const auto& p) { return p.first == Name; });
  if (it != FProps.end()) FProps.erase(it);
}

// ---- TfrxXMLDocument ---------------------------------------------------------

TfrxXMLDocument::TfrxXMLDocument() : FRoot(std::make_unique<TfrxXMLItem>()) {}

TfrxXMLDocument::~TfrxXMLDocument() = default;

void TfrxXMLDocument::Clear() { FRoot = std::make_unique<TfrxXMLItem>(); }

void TfrxXMLDocument::LoadFromString(std::string_view Text) {
  pugi::xml_document doc;
  pugi::xml_parse_result result =
      doc.load_buffer(Text.data(), Text.size(), ParseOptions | pugi::parse_ws_pcdata_single, pugi::encoding_auto);
  if (!result)
    throw EfrxXMLError("XML incorrect (" + Where(Text, result.offset) + ") : " + Describe(result.status));
  pugi::xml_node element = doc.document_element();
  if (!element) throw EfrxXMLError("XML incorrect : aucun élément");
  auto root = std::make_unique<TfrxXMLItem>();
  CopyFromPugi(element, *root);
  FRoot = std::move(root);
}

void TfrxXMLDocument::LoadFromFile(const std::string& FileName) {
  std::string text = frxReadTextFile(FileName);
  try {
    LoadFromString(text);
  } catch (EfrxXMLError& e) {
    throw EfrxXMLError("Fichier « " + FileName + " » : " + e.Message());
  }
}

void TfrxXMLDocument::LoadFromStream(TStream& Stream) { LoadFromString(frxReadStream(Stream)); }

std::string TfrxXMLDocument::SaveToString() const { return Write(*FRoot, FAutoIndent); }

void TfrxXMLDocument::SaveToStream(TStream& Stream) const {
  std::string text = SaveToString();
  Stream.WriteBuffer(text.data(), static_cast<int64_t>(text.size()));
}

void TfrxXMLDocument::SaveToFile(const std::string& FileName) const {
  // A tree that cannot be written fails before the file is touched.
  frxWriteTextFile(FileName, SaveToString());
}

std::string TfrxXMLDocument::LoadFragment(std::string_view Text) {
  Clear();
  const unsigned options = ParseOptions | pugi::parse_fragment;
  pugi::xml_document doc;
  pugi::xml_parse_result result = doc.load_buffer(Text.data(), Text.size(), options, pugi::encoding_utf8);
  std::string fault;
  if (!result) {
    fault = "XML incorrect (" + Where(Text, result.offset) + ") : " + Describe(result.status);
    // Keep the elements that ended before the fault: the longest text that
    // stops before the fault, or before the start of an element, and reads
    // without error.
    std::vector<ptrdiff_t> starts;
    for (pugi::xml_node c : doc.children())
      if (c.type() == pugi::node_element && c.offset_debug() > 0) starts.push_back(c.offset_debug() - 1);  // its "<"
    starts.push_back(result.offset);
    doc.reset();
    for (auto it = starts.rbegin(); it != starts.rend(); ++it) {
      size_t end = std::min<size_t>(*it < 0 ? 0 : static_cast<size_t>(*it), Text.size());
      pugi::xml_document prefix;
      if (prefix.load_buffer(Text.data(), end, options, pugi::encoding_utf8)) {
        doc.reset(prefix);
        break;
      }
    }
  }
  try {
    for (pugi::xml_node c : doc.children())
      if (c.type() == pugi::node_element) CopyFromPugi(c, *FRoot->Add(""));
  } catch (EfrxXMLError& e) {
    FRoot->Delete(FRoot->Count() - 1);
    if (fault.empty()) fault = e.Message();
  }
  return fault;
}
