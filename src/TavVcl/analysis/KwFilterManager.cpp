// The filter without its control: the operator and link lists, the entries
// and their value slots, the definition text and the SQL condition.
#include "TavVcl/analysis/KwFilterManager.h"

#include <algorithm>

#include "TavVcl/foundation/KwDates.h"
#include "TavVcl/foundation/KwSqlDialect.h"
#include "TavVcl/foundation/KwText.h"
#include "TavVcl/server/KwDicoObjects.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

const std::vector<TKwFmOperator>& FilterOperators() {
  static const std::vector<TKwFmOperator> ops = {
      {1, "est égal à", "=", "", ""},
      {2, "est différent de", "<>", "", ""},
      {3, "est inférieur à", "<", "", ""},
      {4, "est inférieur ou égal à", "<=", "", ""},
      {5, "est supérieur à", ">", "", ""},
      {6, "est supérieur ou égal à", ">=", "", ""},
      {7, "contient", "LIKE", "%", "%"},
      {8, "ne contient pas", "NOT LIKE", "%", "%"},
      {9, "commence par", "LIKE", "", "%"},
      {10, "ne commence pas par", "NOT LIKE", "", "%"},
      {11, "se termine par", "LIKE", "%", ""},
      {12, "ne se termine pas par", "NOT LIKE", "%", ""},
      {13, "est nul", "IS NULL", "", ""},
      {14, "n'est pas nul", "IS NOT NULL", "", ""},
      {15, "est compris entre", "BETWEEN", "", ""},
      {16, "n'est pas compris entre", "NOT BETWEEN", "", ""},
      {17, "est dans la liste", "IN", "", ""},
      {18, "n'est pas dans la liste", "NOT IN", "", ""},
  };
  return ops;
}

const std::vector<std::pair<int32_t, const char*>>& FilterLinkWords() {
  static const std::vector<std::pair<int32_t, const char*>> words = {
      {1, "ET .."}, {2, "ET PAS .."}, {3, "OU .."}, {4, "OU PAS .."}};
  return words;
}

namespace {

const TKwFmOperator* OperatorByCode(int32_t Code) {
  return Code >= 1 && Code <= 18 ? &FilterOperators()[size_t(Code - 1)] : nullptr;
}

const char* LinkCaption(int32_t Code) {
  for (const auto& w : FilterLinkWords())
    if (w.first == Code) return w.second;
  return nullptr;
}

bool IsList(int32_t Code) { return Code == 17 || Code == 18; }

// "DD/MM/YY" to "YYYYMMDD"; false when the text is not a date.
bool ShownDateToStored(const std::string& Text, std::string& Stored) {
  const TDateTime d = StrToDateTimeEx(Text, "DD/MM/YY");
  if (DateError() || d == 0) return false;
  Stored = DateTimeToText("yyyymmdd", d);
  return true;
}

}  // namespace

// ---- entries ---------------------------------------------------------------------

TKwFmNode* TKwFmEntry::Find(TKwFmNodeType Type) const {
  for (const auto& n : Nodes)
    if (n->NodeType == Type) return n.get();
  return nullptr;
}

int TKwFmEntry::IndexOf(const TKwFmNode* Node) const {
  for (size_t i = 0; i < Nodes.size(); ++i)
    if (Nodes[i].get() == Node) return int(i);
  return -1;
}

TKwFmNode* TKwFmEntry::Add(TKwFmNodeType Type, std::string Text, int Index) {
  auto node = std::make_unique<TKwFmNode>();
  node->NodeType = Type;
  node->Text = std::move(Text);
  node->Entry = this;
  TKwFmNode* result = node.get();
  if (Index < 0 || Index >= int(Nodes.size()))
    Nodes.push_back(std::move(node));
  else
    Nodes.insert(Nodes.begin() + Index, std::move(node));
  return result;
}

// ---- field list ------------------------------------------------------------------

void TKwFilter::AddField(const std::string& FieldName, const std::string& Caption, int32_t Id) {
  Fields.push_back({FieldName, Caption, Id});
}

std::string TKwFilter::FieldHint(int Index) const {
  return Index >= 0 && Index < int(Fields.size()) ? Fields[size_t(Index)].Caption : std::string();
}

const TKwFmField* TKwFilter::FieldById(int32_t Id) const {
  for (const TKwFmField& f : Fields)
    if (f.Id == Id) return &f;
  return nullptr;
}

std::string TKwFilter::FieldNameByIndex(int32_t Id) const {
  const TKwFmField* f = FieldById(Id);
  return f ? f->FieldName : std::string();
}

std::string TKwFilter::DataTypeOf(const std::string& FieldName) const {
  TKwField* f = DataSet ? DataSet->FieldByName(FieldName) : nullptr;
  if (f && f->FieldType == ftDate) return "D";
  if (f && f->FieldType == ftEnum) return "I";
  return "S";
}

TKwFmEntry* TKwFilter::NewEntry(int32_t Level) {
  auto e = std::make_unique<TKwFmEntry>();
  e->Level = Level;
  Entries.push_back(std::move(e));
  return Entries.back().get();
}

// ---- value slots -----------------------------------------------------------------

void TKwFilter::OperatorChanged(TKwFmNode* Node) {
  TKwFmEntry* e = Node->Entry;
  std::vector<std::unique_ptr<TKwFmNode>> old;
  for (int i = int(e->Nodes.size()) - 1; i >= 0; --i) {
    TKwFmNode* n = e->Nodes[size_t(i)].get();
    if (n->NodeType != ntValue && n->NodeType != ntHint) continue;
    NodeFreed(n);
    if (n->NodeType == ntValue) old.insert(old.begin(), std::move(e->Nodes[size_t(i)]));
    e->Nodes.erase(e->Nodes.begin() + i);
  }
  const int32_t code = Node->Id;
  std::vector<TKwFmNode*> slots;
  if (code >= 1 && code <= 12) {
    slots.push_back(e->Add(ntValue, "", 2));
  } else if (code == 15 || code == 16) {
    slots.push_back(e->Add(ntValue, "", 2));
    e->Add(ntHint, "et", 3);
    slots.push_back(e->Add(ntValue, "", 4));
  } else if (IsList(code)) {
    e->Add(ntHint, "(", 2);
    const size_t count = std::max<size_t>(old.size(), 1);
    for (size_t i = 0; i < count; ++i) slots.push_back(e->Add(ntValue, "", int(3 + i)));
    e->Add(ntHint, ")", int(3 + count));
  }
  for (size_t i = 0; i < slots.size() && i < old.size(); ++i) {
    slots[i]->Text = old[i]->Text;
    slots[i]->ValueId = old[i]->ValueId;
  }
  if (IsList(code)) CheckValuesForList(e);
  EntryChanged(e);
}

void TKwFilter::CheckValuesForList(TKwFmEntry* Entry) {
  if (!Entry) return;
  int last = -1;
  for (size_t i = 0; i < Entry->Nodes.size(); ++i)
    if (Entry->Nodes[i]->NodeType == ntValue) last = int(i);
  if (last < 0 || Entry->Nodes[size_t(last)]->Text.empty()) return;
  Entry->Add(ntValue, "", last + 1);
  EntryChanged(Entry);
}

// ---- definition text -------------------------------------------------------------

std::string TKwFilter::GetDefinition() const {
  std::string s = "Ent=" + std::to_string(Entries.size());
  for (size_t i = 0; i < Entries.size(); ++i) {
    const TKwFmEntry& e = *Entries[i];
    const std::string n = std::to_string(i);
    s += "~Lev" + n + "=" + std::to_string(e.Level) + "~Cnt" + n + "=" + std::to_string(e.Nodes.size()) + "~Tdt" +
         n + "=" + e.DataType + "~Chk" + n + "=" + (e.Checked ? "X" : "");
    for (size_t j = 0; j < e.Nodes.size(); ++j) {
      const TKwFmNode& node = *e.Nodes[j];
      const std::string k = n + "_" + std::to_string(j);
      s += "~Typ" + k + "=" + std::to_string(int(node.NodeType));
      switch (node.NodeType) {
        case ntField: s += "~Txt" + k + "=" + FieldNameByIndex(node.Id); break;
        case ntOp:
        case ntBool: s += "~Ind" + k + "=" + std::to_string(node.Id); break;
        case ntValue: {
          std::string v = node.Text;
          // An unreadable date is kept as typed rather than replaced.
          if (e.DataType == "D" && !v.empty()) ShownDateToStored(node.Text, v);
          s += "~Txt" + k + "=" + v + "~Idt" + k + "=" + std::to_string(node.ValueId);
          break;
        }
        case ntHint: s += "~Txt" + k + "=" + node.Text; break;
        case ntUnknown: break;
      }
    }
  }
  return s;
}

void TKwFilter::SetDefinition(const std::string& Text) {
  ClearEntries();
  std::unique_ptr<TLoadLig> items = LoadLig(Text, "~", 0, true);
  auto value = [&](const std::string& Key) {
    const int i = items->IndexOfName(Key);
    if (i < 0) return std::string();
    const std::string& item = (*items)[i];
    return item.substr(item.find('=') + 1);
  };
  const int count = StrToIntDef(value("Ent"), 0);
  for (int i = 0; i < count; ++i) {
    const std::string n = std::to_string(i);
    TKwFmEntry* e = NewEntry(StrToIntDef(value("Lev" + n), 0));
    e->Checked = !value("Chk" + n).empty();
    CheckSet(e);
    e->DataType = value("Tdt" + n);
    const int nodes = StrToIntDef(value("Cnt" + n), 0);
    for (int j = 0; j < nodes; ++j) {
      const std::string k = n + "_" + std::to_string(j);
      switch (uint8_t(StrToIntDef(value("Typ" + k), 0))) {
        case ntField: {
          const std::string name = value("Txt" + k);
          for (const TKwFmField& f : Fields)
            if (f.FieldName == name) {
              e->Add(ntField, f.Caption)->Id = f.Id;
              break;
            }
          break;
        }
        case ntOp:
          if (const TKwFmOperator* op = OperatorByCode(StrToIntDef(value("Ind" + k), -1)))
            e->Add(ntOp, op->Caption)->Id = op->Code;
          break;
        case ntValue: {
          std::string v = value("Txt" + k);
          if (e->DataType == "D" && !v.empty()) {
            const TDateTime d = StrToDateTimeEx(v, "YYYYMMDD");
            if (!DateError()) v = DateTimeToText("dd/mm/yy", d);
          }
          e->Add(ntValue, v)->ValueId = StrToInt64Def(value("Idt" + k), 0);
          break;
        }
        case ntHint: e->Add(ntHint, value("Txt" + k)); break;
        case ntBool: {
          const int32_t code = StrToIntDef(value("Ind" + k), -1);
          if (const char* caption = LinkCaption(code)) e->Add(ntBool, caption)->Id = code;
          break;
        }
        default: break;
      }
    }
    EntryChanged(e);
  }
}

// ---- SQL condition ---------------------------------------------------------------

bool TKwFilter::KnownColumn(const std::string& FieldName) const {
  if (!DataSet && !Dico) return true;  // the identifier check alone
  if (DataSet && DataSet->FieldByName(FieldName)) return true;
  if (!Dico) return false;
  const size_t dot = FieldName.rfind('.');
  const std::string name = dot == std::string::npos ? FieldName : FieldName.substr(dot + 1);
  if (name.size() <= 4) return false;
  for (int i = 0; i < Dico->GetCount(); ++i) {
    auto* t = dynamic_cast<TKwTblObject*>(Dico->Get(i));
    if (t && t->CheckLoaded() && SameText(t->GetString(2), name.substr(0, 4)) && t->ColByName(name.substr(4)))
      return true;
  }
  return false;
}

TSqlText TKwFilter::QualifiedFieldName(const std::string& FieldName) const {
  TKwField* f = DataSet && FieldName.find('.') == std::string::npos ? DataSet->FieldByName(FieldName) : nullptr;
  if (f && !(f->Info && f->Info->HasRelation)) {
    std::string table = DataSet->TableName;
    if (table.empty() && Dico && !DataSet->DesignTableId.empty()) {
      table = Dico->DicoNameToName(DataSet->DesignTableId, dcTable);
      if (SameText(table, "TBL")) table.clear();  // the kind's letters: no such table
    }
    if (!table.empty()) return SqlIdent(table + "." + FieldName);
  }
  return SqlIdent(FieldName);
}

TSqlText TKwFilter::GetSqlText() const { return GetSqlText(SessionEngine); }

TSqlText TKwFilter::GetSqlText(TKwDbEngine Engine) const {
  const TKwSqlDialect& dialect = SqlDialect(Engine);
  TSqlText result;
  int depth = 0;
  TSqlText link;
  for (const auto& entry : Entries) {
    TKwFmEntry& e = *entry;
    if (!e.Checked) continue;
    const TKwFmNode* fieldNode = e.Find(ntField);
    const TKwFmNode* opNode = e.Find(ntOp);
    const TKwFmOperator* op = opNode ? OperatorByCode(opNode->Id) : nullptr;
    if (!fieldNode || !op) continue;  // cannot be written: left out
    const std::string fieldName = FieldNameByIndex(fieldNode->Id);
    if (fieldName.empty()) continue;
    if (e.DataType.empty()) e.DataType = DataTypeOf(fieldName);
    std::vector<TSqlText> values;
    for (const auto& n : e.Nodes) {
      if (n->NodeType != ntValue) continue;
      std::string v;
      if (e.DataType == "I") {
        if (n->ValueId == 0 && n->Text.empty()) continue;  // the list's empty slot
        v = std::to_string(n->ValueId);
      } else {
        if (n->Text.empty()) continue;
        v = n->Text;
        if (e.DataType == "D" && !ShownDateToStored(n->Text, v))
          throw EKwFilterError(Format("Date invalide dans le filtre : %s", {n->Text}));
      }
      values.push_back(dialect.Literal(std::string(op->Before) + v + op->After));
    }
    const int32_t code = op->Code;
    const size_t count = values.size();
    const bool complete = code <= 12 ? count == 1 : code <= 14 ? count == 0 : code <= 16 ? count == 2 : count >= 1;
    if (!complete) continue;
    if (!KnownColumn(fieldName))
      throw EKwFilterError(Format("Champ inconnu dans le filtre : %s", {fieldName}));
    const TSqlText field = QualifiedFieldName(fieldName);

    TSqlText t;
    if (depth > e.Level) {
      t += " ";
      for (; depth > e.Level; --depth) t += ")";
    }
    if (!link.Empty()) t += " " + link;
    if (depth < e.Level) {
      t += " ";
      for (; depth < e.Level; ++depth) t += "(";
    }
    t += " ";
    if (code == 2) t += "(";
    t += field + " " + TSqlText(op->Sql) + " ";
    if (IsList(code)) t += "(";
    if (code == 15 || code == 16)
      t += values[0] + " AND " + values[1];
    else
      t += SqlJoin(values, ",");
    if (code == 2) t += " OR " + field + " IS NULL)";
    if (IsList(code)) t += ")";
    if (const TKwFmNode* b = e.Find(ntBool)) {
      switch (b->Id) {
        case 1: link = "AND"; break;
        case 2: link = "AND NOT"; break;
        case 3: link = "OR"; break;
        case 4: link = "OR NOT"; break;
        default: break;
      }
    }
    result += t;
  }
  if (!result.Empty())
    for (; depth > 0; --depth) result += ")";
  return result;
}
