// The report package's XML document with a current element and its
// attribute node.
#include "TavReport2/dialogs/KwXml2.h"

#include <charconv>

#include "TavVcl/foundation/KwNumbers.h"
#include "platform/rtl/SysUtils.h"

namespace kwxml2 {

// A decimal integer of type T (blanks around allowed); 0 for anything else.
template <class T>
T DecimalOr0(const std::string& Text) {
  std::string t = Trim(Text);
  const char* first = t.data();
  const char* last = t.data() + t.size();
  if (first != last && *first == '+') ++first;
  T value = 0;
  auto result = std::from_chars(first, last, value, 10);
  if (t.empty() || result.ec != std::errc() || result.ptr != last) return 0;
  return value;
}

}  // namespace kwxml2

// ---- TKwXMLNode -------------------------------------------------------------

TfrxXMLItem& TKwXMLNode::Current() const {
  if (!FItem) throw EKwXMLError("Document XML sans élément courant");
  return *FItem;
}

std::string TKwXMLNode::GetAsString() const { return Current().Prop(FName); }

void TKwXMLNode::SetAsString(const std::string& Value) {
  if (Value.empty())
    Current().DeleteProp(FName);
  else
    Current().SetProp(FName, Value);
}

int32_t TKwXMLNode::GetAsInteger() const { return kwxml2::DecimalOr0<int32_t>(GetAsString()); }

void TKwXMLNode::SetAsInteger(int32_t Value) { SetAsString(Value == 0 ? std::string() : std::to_string(Value)); }

int64_t TKwXMLNode::GetAsInt64() const { return kwxml2::DecimalOr0<int64_t>(GetAsString()); }

void TKwXMLNode::SetAsInt64(int64_t Value) { SetAsString(Value == 0 ? std::string() : std::to_string(Value)); }

double TKwXMLNode::GetAsDouble() const { return StrToFloatEx(GetAsString()); }

void TKwXMLNode::SetAsDouble(double Value) { SetAsString(Value == 0 ? std::string() : FloatToStrEx(Value)); }

bool TKwXMLNode::GetAsBoolean() const { return !GetAsString().empty(); }

void TKwXMLNode::SetAsBoolean(bool Value) { SetAsString(Value ? "True" : std::string()); }

// ---- TKwXMLdocument -----------------------------------------------------------

TKwXMLdocument::TKwXMLdocument() : FNode(std::make_unique<TKwXMLNode>()), FDocument(std::make_unique<TfrxXMLDocument>()) {}

TKwXMLdocument::~TKwXMLdocument() = default;

void TKwXMLdocument::LoadFromFile(const std::string& FileName) {
  FDocument->LoadFromFile(FileName);
  FNode->FItem = FDocument->Root();
}

void TKwXMLdocument::SaveToFile(const std::string& FileName) {
  FDocument->SetAutoIndent(true);
  try {
    FDocument->SaveToFile(FileName);
  } catch (...) {
    FDocument->SetAutoIndent(false);
    throw;
  }
  FDocument->SetAutoIndent(false);
}

TKwXMLNode* TKwXMLdocument::GetNode(const std::string& Name) {
  FNode->FName = Name;
  return FNode.get();
}

std::string TKwXMLdocument::GetRoot() const {
  std::string path;
  for (const TfrxXMLItem* item = &Current(); item; item = item->Parent()) path = "." + item->Name() + path;
  return path.empty() ? path : path.substr(1);
}

void TKwXMLdocument::SetRoot(const std::string& Path) {
  FNode->FItem = nullptr;
  std::string s = Path;
  if (s.empty() || s.back() != '.') s += '.';
  for (size_t dot = s.find('.'); dot != std::string::npos; dot = s.find('.')) {
    std::string part = Trim(s.substr(0, dot));
    if (part.empty()) break;
    if (!FNode->FItem) {
      FDocument->Root()->SetName(part);
      FNode->FItem = FDocument->Root();
    } else {
      FNode->FItem = FNode->FItem->FindItem(part);
    }
    s.erase(0, dot + 1);
  }
}

std::string TKwXMLdocument::GetName() const { return Current().Name(); }

void TKwXMLdocument::SetName(const std::string& Value) { Current().SetName(Value); }

int TKwXMLdocument::GetCount() const { return Current().Count(); }

void TKwXMLdocument::SelectChild(int Index) { FNode->FItem = Current().Items(Index); }

void TKwXMLdocument::SelectChildByName(const std::string& Name) { FNode->FItem = Current().FindItem(Name); }

void TKwXMLdocument::SelectParent() {
  if (TfrxXMLItem* parent = Current().Parent()) FNode->FItem = parent;
}
