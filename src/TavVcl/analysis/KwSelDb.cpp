// The selector's model: reading and writing the selection text, the table
// list's order and names, the relation index, the lazily opened relation
// tree with its caches, and the rules for moving fields.
#include "TavVcl/analysis/KwSelDb.h"

#include <algorithm>
#include <functional>

#include "TavVcl/foundation/HvLogger.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/foundation/KwText.h"
#include "TavVcl/server/KwDicoObjects.h"
#include "platform/rtl/SysUtils.h"

namespace {

const std::string kIndent = "     ";

std::vector<std::string> Split(const std::string& Text, const char* Sep) {
  std::vector<std::string> parts;
  std::unique_ptr<TLoadLig> l = LoadLig(Text, Sep, 0, true);
  for (int i = 0; i < l->Count(); ++i) parts.push_back((*l)[i]);
  return parts;
}

bool LessNoCase(const std::string& A, const std::string& B) { return AnsiCompareText(A, B) < 0; }

std::string Unhashed(const std::string& Column) { return !Column.empty() && Column[0] == '#' ? Column.substr(1) : Column; }

bool Contains(const std::vector<std::string>& List, const std::string& S) {
  return std::any_of(List.begin(), List.end(), [&](const std::string& x) { return SameText(x, S); });
}

void Erase(std::vector<std::string>& List, const std::string& S) {
  List.erase(std::remove_if(List.begin(), List.end(), [&](const std::string& x) { return SameText(x, S); }),
             List.end());
}

}  // namespace

std::string TNodeInfo::JoinColumn() const {
  if (!Parent) return {};
  return Unhashed(Ref.substr(0, Ref.find('~')));
}

bool TKwTypeAhead::Key(char32_t Key, uint64_t Now) {
  if (Now > Deadline) Text.clear();
  if (Key == 8) {
    // The last character, not its last byte.
    while (!Text.empty() && (static_cast<unsigned char>(Text.back()) & 0xC0) == 0x80) Text.pop_back();
    if (!Text.empty()) Text.pop_back();
  } else if (Key < 32) {
    return false;
  } else {
    Text += UpperCase(Utf8Encode(Key));
  }
  Deadline = Now + 1000;
  return true;
}

bool TKwSelector::ValidName(const std::string& Name) {
  try {
    SqlIdent(Name);
    return Name.find('.') == std::string::npos;
  } catch (const Exception&) {
    return false;
  }
}

// ---- dictionary ------------------------------------------------------------------

TKwTblObject* TKwSelector::TableByPrefix(const std::string& Prefix) const {
  for (int i = 0; i < FDico->GetCount(); ++i)
    if (auto* t = dynamic_cast<TKwTblObject*>(FDico->Get(i)); t && t->CheckLoaded() && SameText(t->GetString(2), Prefix))
      return t;
  return nullptr;
}

TKwDbColumn* TKwSelector::Column(TKwTblObject* Table, const std::string& PrefixedName) const {
  return Table && PrefixedName.size() > 4 ? Table->ColByName(PrefixedName.substr(4)) : nullptr;
}

// ---- the table list --------------------------------------------------------------

void TKwSelector::SetSelection(const std::string& Text, const std::string& MainId) {
  Selection = Text;
  MainTableId = MainId;
  Tables.clear();
  std::vector<std::unique_ptr<TTableInfo>> orphans;
  const std::vector<std::string> items = Split(Text, ":1");
  for (size_t i = 0; i < items.size(); ++i) {
    const std::vector<std::string> parts = Split(items[i], ":2");
    const std::string name = parts.empty() ? std::string() : parts[0];
    const std::string ref = parts.size() > 1 ? parts[1] : std::string();
    TKwTblObject* table = nullptr;
    if (i == 0)
      table = dynamic_cast<TKwTblObject*>(FDico->ItemByDicoName(MainId));
    else
      table = TableByPrefix(Unhashed(ref).substr(0, 4));
    if (!table || !table->CheckLoaded()) break;
    if (!TKwSelector::ValidName(name)) continue;  // hosts name components after it
    auto info = std::make_unique<TTableInfo>();
    info->Ref = ref;
    info->TableId = table->Key();
    for (const std::string& f : Split(parts.size() > 2 ? parts[2] : std::string(), "~"))
      if (!f.empty() && table->ColByName(f)) info->Fields.push_back(table->GetString(2) + f);
    std::sort(info->Fields.begin(), info->Fields.end(), LessNoCase);
    for (const std::string& f : info->Fields) {
      const TKwDbColumn* c = Column(table, f);
      info->Infos.push_back(c->Caption + "~" + c->Hint + "~" + GetColumnTypeAndSize(*c));
    }
    if (i == 0) {
      info->Text = name;
      Tables.push_back(std::move(info));
      continue;
    }
    const std::vector<std::string> refs = Split(ref, ";");
    const std::vector<std::string> join = Split(refs.empty() ? std::string() : refs[0], "~");
    info->DetailField = join.empty() ? std::string() : Unhashed(join[0]);
    info->MasterField = join.size() > 1 ? join[1] : std::string();
    const std::string parentRef = ref.find(';') == std::string::npos ? std::string() : ref.substr(ref.find(';') + 1);
    int parent = -1;
    for (size_t k = 0; k < Tables.size() && parent < 0; ++k)
      if (Tables[k]->Ref == parentRef) parent = int(k);
    if (parent < 0 && parentRef == "~" && !Tables.empty()) parent = 0;
    if (parent < 0) {
      // Its parent was written without fields: kept after the list, so that
      // nothing of the selection is lost.
      info->Level = int(refs.size()) - 1;
      info->Text = StrRepl(kIndent, info->Level) + name;
      orphans.push_back(std::move(info));
      continue;
    }
    const TTableInfo& p = *Tables[size_t(parent)];
    info->Level = p.Level + 1;
    info->MasterCaption = Trim(p.Text);
    size_t at = size_t(parent) + 1;
    while (at < Tables.size() && Tables[at]->Level >= info->Level &&
           !(Tables[at]->Level == info->Level && Trim(Tables[at]->Text) > name))
      ++at;
    info->Text = StrRepl(kIndent, info->Level) + name;
    Tables.insert(Tables.begin() + long(at), std::move(info));
  }
  for (auto& o : orphans) Tables.push_back(std::move(o));
}

std::string TKwSelector::BuildSelection(bool FromTree) const {
  std::string s;
  auto add = [&](const std::string& Text, const std::string& Ref, const std::vector<std::string>& Fields) {
    if (Fields.empty()) return;
    s += ":1" + Text + ":2" + Ref + ":2";
    for (size_t i = 0; i < Fields.size(); ++i) s += (i ? "~" : "") + Fields[i].substr(std::min<size_t>(4, Fields[i].size()));
  };
  if (FromTree) {
    std::function<void(const TNodeInfo&)> walk = [&](const TNodeInfo& n) {
      add(n.Text, n.Ref, n.Fields);
      for (const auto& c : n.Children) walk(*c);
    };
    if (FRoot) walk(*FRoot);
  } else {
    for (const auto& t : Tables) add(t->Text, t->Ref, t->Fields);
  }
  return s.size() >= 2 ? s.substr(2) : s;
}

void TKwSelector::RenameItem(int Index, const std::string& Name) {
  const std::string full = "TBL" + Name;
  if (full == "TBL" || !TKwSelector::ValidName(full)) throw EKwSelectorError("Nom de table incorrect !");
  for (size_t i = 0; i < Tables.size(); ++i)
    if (int(i) != Index && SameText(Trim(Tables[i]->Text), full)) throw EKwSelectorError("Nom de table déjà existant !");
  TTableInfo& t = *Tables.at(size_t(Index));
  t.Text = StrRepl(kIndent, t.Level) + full;
  Selection = BuildSelection(false);
}

int TKwSelector::FindTable(const std::string& Search) const {
  for (size_t i = 0; i < Tables.size(); ++i) {
    const std::string name = Trim(Tables[i]->Text);
    if (name.size() > 3 && StartsText(Search, name.substr(3))) return int(i);
  }
  return -1;
}

// ---- relation index and tree -----------------------------------------------------

void TKwSelector::BuildRelations() {
  Relations.clear();
  for (int i = 0; i < FDico->GetCount(); ++i) {
    auto* t = dynamic_cast<TKwTblObject*>(FDico->Get(i));
    if (!t || !t->CheckLoaded()) continue;
    Relations[t];
    for (int c = 0; c < t->GetColCount(); ++c) {
      const TKwDbColumn* col = t->GetColumns(c);
      if (col->LinkTable.empty() || col->LinkField.empty()) continue;
      auto* m = dynamic_cast<TKwTblObject*>(FDico->ItemByDicoName(col->LinkTable));
      if (!m || !m->CheckLoaded()) continue;
      Relations[t] += m->GetString(2) + col->LinkField + "~" + t->GetString(2) + col->Name + "|";
      Relations[m] += "#" + t->GetString(2) + col->Name + "~" + m->GetString(2) + col->LinkField + "|";
    }
  }
  FRelationsBuilt = true;
}

const std::vector<std::string>& TKwSelector::GetFields(TKwTblObject* Table) {
  const std::string prefix = Table->GetString(2);
  auto it = FFieldCache.find(prefix);
  if (it != FFieldCache.end()) return it->second;
  std::vector<std::string> all;
  for (int c = 0; c < Table->GetColCount(); ++c) all.push_back(prefix + Table->GetColumns(c)->Name);
  std::sort(all.begin(), all.end(), LessNoCase);
  return FFieldCache[prefix] = std::move(all);
}

std::vector<std::string> TKwSelector::GetLinks(const TNodeInfo* Node, TKwTblObject* Table) {
  const std::string prefix = Table->GetString(2);
  auto it = FLinkCache.find(prefix);
  if (it == FLinkCache.end()) {
    std::vector<std::string> lines;
    for (const std::string& entry : Split(Relations[Table], "|")) {
      const std::vector<std::string> p = Split(entry, "~");
      if (p.size() < 2) continue;
      const std::string column = !p[0].empty() && p[0][0] == '#' ? p[0].substr(1) : p[1];
      TKwTblObject* other = TableByPrefix(column.substr(0, 4));
      const TKwDbColumn* c = Column(other, column);
      if (!other || !c) continue;
      lines.push_back(column + " (" + other->Name() + ")~" + c->Hint + " (" + GetColumnTypeAndSize(*c) + ")");
    }
    std::sort(lines.begin(), lines.end(), LessNoCase);
    it = FLinkCache.emplace(prefix, std::move(lines)).first;
  }
  // The ancestors' tables are left out per node: the cache is shared.
  std::vector<std::string> result;
  for (const std::string& line : it->second) {
    bool ancestor = false;
    for (const TNodeInfo* n = Node; n && !ancestor; n = n->Parent)
      ancestor = n->Table && SameText(n->Table->GetString(2), line.substr(0, 4));
    if (!ancestor) result.push_back(line);
  }
  return result;
}

namespace {
void LogNode(const char* Fmt, const TNodeInfo* Node, int Depth) {
  ILoggerPtr log = Logger();
  if (log && log->VerboseEnabled()) log->VerboseFmt("DbSelector", Fmt, {Node->Text, Depth});
}
}  // namespace

void TKwSelector::CreateChildren(TNodeInfo* Node) {
  if (Node->ChildrenDone || !Node->Table) return;
  LogNode(">>> TFSelDb.CreateChildsNode(parentNode: %0:s, depth: %1:d)", Node, FDepth);
  struct TLogEnd {
    const TNodeInfo* N;
    const int& D;
    ~TLogEnd() { LogNode("<<< TFSelDb.CreateChildsNode(parentNode: %0:s, depth: %1:d)", N, D); }
  } logEnd{Node, FDepth};
  Node->ChildrenDone = true;
  if (!FRelationsBuilt) BuildRelations();
  for (const std::string& entry : Split(Relations[Node->Table], "|")) {
    const std::vector<std::string> p = Split(entry, "~");
    if (p.size() < 2) continue;
    const TKwDbColumn* own = Column(Node->Table, p[1]);
    if (!own || !own->LeftJoinText.empty()) continue;
    TKwTblObject* child = TableByPrefix(Unhashed(p[0]).substr(0, 4));
    if (!child) continue;
    auto n = std::make_unique<TNodeInfo>();
    n->Text = child->Name();
    n->Ref = entry + ";" + Node->Ref;
    n->Parent = Node;
    n->Table = child;
    n->AllFields = &GetFields(child);
    n->HasLinks = !GetLinks(Node, child).empty();
    for (const auto& t : Tables)
      if (t->Ref == n->Ref) {
        n->Text = Trim(t->Text);
        n->Fields = t->Fields;
      }
    Node->Children.push_back(std::move(n));
  }
  std::stable_sort(Node->Children.begin(), Node->Children.end(),
                   [](const auto& a, const auto& b) { return LessNoCase(a->Text, b->Text); });
}

void TKwSelector::ClearTree() {
  FRoot.reset();
  FRelationsBuilt = false;
  FFieldCache.clear();
  FLinkCache.clear();
}

TNodeInfo* TKwSelector::BuildTree() {
  ClearTree();
  if (Tables.empty()) return nullptr;  // no main item to root the tree
  auto* table = dynamic_cast<TKwTblObject*>(FDico->ItemByDicoName(MainTableId));
  if (!table) return nullptr;
  FRoot = std::make_unique<TNodeInfo>();
  FRoot->Text = Trim(Tables[0]->Text);
  FRoot->Fields = Tables[0]->Fields;
  FRoot->Ref = Tables[0]->Ref;
  FRoot->Table = table;
  FRoot->AllFields = &GetFields(table);
  FDepth = 1;
  CreateChildren(FRoot.get());
  OpenSelected(FRoot.get());
  FRoot->HasLinks = !GetLinks(FRoot.get(), table).empty();
  return FRoot.get();
}

// ---- moving fields ---------------------------------------------------------------

std::vector<std::string> TKwSelector::Available(const TNodeInfo* Node) const {
  std::vector<std::string> result;
  if (Node->AllFields)
    for (const std::string& f : *Node->AllFields)
      if (!Contains(Node->Fields, f)) result.push_back(f);
  return result;
}

bool TKwSelector::CanEdit(const TNodeInfo* Node) const { return !Node->Parent || !Node->Parent->Fields.empty(); }

void TKwSelector::AddField(TNodeInfo* Node, const std::string& Field) {
  if (!CanEdit(Node) || Contains(Node->Fields, Field) || !Contains(Available(Node), Field)) return;
  Node->Fields.push_back(Field);
  const std::string join = Node->JoinColumn();
  if (!join.empty() && Contains(Available(Node), join)) Node->Fields.push_back(join);
  std::sort(Node->Fields.begin(), Node->Fields.end(), LessNoCase);
}

void TKwSelector::RemoveField(TNodeInfo* Node, const std::string& Field) {
  if (!CanEdit(Node)) return;
  if (Node->Fields.size() > 1 && SameText(Field, Node->JoinColumn()))
    throw EKwSelectorError("Impoosible d'enlever le champ de la relation");
  Erase(Node->Fields, Field);
  if (Node->Fields.empty()) ClearRecurs(Node);
}

void TKwSelector::AddAll(TNodeInfo* Node) {
  if (!CanEdit(Node)) return;
  for (const std::string& f : Available(Node)) Node->Fields.push_back(f);
  std::sort(Node->Fields.begin(), Node->Fields.end(), LessNoCase);
}

void TKwSelector::RemoveAll(TNodeInfo* Node) {
  if (CanEdit(Node)) ClearRecurs(Node);
}

void TKwSelector::ClearRecurs(TNodeInfo* Node) {
  for (const auto& c : Node->Children) ClearRecurs(c.get());
  Node->Fields.clear();
}

bool TKwSelector::NameTaken(const TNodeInfo* Node) const {
  bool taken = false;
  std::function<void(const TNodeInfo&)> walk = [&](const TNodeInfo& n) {
    if (&n != Node && !n.Fields.empty() && SameText(n.Text, Node->Text)) taken = true;
    for (const auto& c : n.Children) walk(*c);
  };
  if (FRoot) walk(*FRoot);
  return taken;
}

void TKwSelector::Validate() {
  if (!FRoot || FRoot->Fields.empty())
    throw EKwSelectorError("Il faut sélectionner au moins un champ de la table principale !");
  SetSelection(BuildSelection(true), MainTableId);
}

// Opens the branches that hold selected fields.
void TKwSelector::OpenSelected(TNodeInfo* Node) {
  ++FDepth;
  LogNode(">>> TFSelDb.InitSelector._CreateNodes(node: %0:s, depth: %1:d)", Node, FDepth);
  if (!Node->Fields.empty()) {
    CreateChildren(Node);
    for (const auto& c : Node->Children) OpenSelected(c.get());
  }
  LogNode("<<< TFSelDb.InitSelector._CreateNodes(node: %0:s, depth: %1:d)", Node, FDepth);
  --FDepth;
}

int TNodeInfo::ImageIndex() const {
  if (Fields.empty() || !AllFields) return 3;
  return Fields.size() < AllFields->size() ? 1 : 2;
}
