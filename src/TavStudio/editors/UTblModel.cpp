// The table editor's model: loading and saving the working copy, the field
// editor's rules, the grid's keys and the table commands that need no window.
#include "TavStudio/editors/UTblModel.h"

#include <algorithm>

#include "TavStudio/editors/UTblTools.h"

#include "TavVcl/foundation/KwError.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwText.h"
#include "TavVcl/server/KwClientDico.h"
#include "platform/gui/Components.h"
#include "platform/rtl/SysUtils.h"

const std::array<TKwFieldType, 10> TblEditorTypes = {ftInteger, ftDouble, ftChar, ftBoolean, ftDate,
                                                     ftTime,    ftAutoInc, ftBlob, ftEnum,   ftRange};
const std::array<const char*, 6> TblDocKinds = {"Texte brut (*.txt)",      "Texte formaté (*.rtf)",
                                                "Fichiers image (*.bmp)",  "Documents Excel (*.xls)",
                                                "Documents Word (*.doc)",  "Fichiers Adobe (*.pdf)"};

std::string TblEditorTypeCaption(TKwFieldType Type) {
  const char* word = "";
  switch (Type) {
    case ftInteger: word = "Entier"; break;
    case ftDouble: word = "Numérique"; break;
    case ftChar: word = "Caractère"; break;
    case ftBoolean: word = "Logique"; break;
    case ftDate: word = "Date"; break;
    case ftTime: word = "Time"; break;
    case ftAutoInc: word = "ID"; break;
    case ftBlob: word = "Blob"; break;
    case ftEnum: word = "Enuméré"; break;
    case ftRange: word = "Rang"; break;
    default: break;
  }
  return std::string(word) + " (" + FieldTypeChar[Type] + ")";
}

bool TblRelationTypeAllowed(TKwFieldType Type, bool LeftJoin) {
  return MASTER_FIELD_TYPES.test(Type) || (LeftJoin && JOIN_FIELD_TYPES.test(Type));
}

namespace {

bool CalculableType(TKwFieldType Type) { return Type == ftInteger || Type == ftDouble || Type == ftChar; }

std::vector<std::string> SplitAt(const std::string& Text, char Sep, size_t AtLeast = 0) {
  std::vector<std::string> items = SplitText(Text, std::string(1, Sep));
  while (items.size() < AtLeast) items.emplace_back();
  return items;
}

// Three characters then "_", a valid identifier whose only "_" is the fourth.
bool ValidColumnPrefix(const std::string& Prefix) {
  return Prefix.size() == 4 && IsValidIdent(Prefix) && Prefix.find('_') == 3;
}

std::string After(const std::string& Text, size_t Count) { return Text.size() > Count ? Text.substr(Count) : std::string(); }

std::string NameAfterKind(TKwDicoObject* Obj) { return Obj ? After(Obj->Name(), 3) : std::string(); }

std::string WidthText(const TKwDbColumn& C) {
  if (C.FieldType == ftDouble) return IntToStr(C.Size) + "." + IntToStr(C.Decimals);
  return IntToStr(C.Size);
}

}  // namespace

TTblModel::TTblModel(TKwClientDico* Dico) : FDico(Dico) {}
TTblModel::~TTblModel() = default;

std::string TTblModel::ColumnPrefix() const { return FCopy ? FCopy->GetString(2) : std::string(); }

void TTblModel::Load(TKwTblObject* Table, const std::string& FieldName) {
  FEdited = Table;
  FFieldModified = FModified = false;
  FCurrent = nullptr;
  FCopy = std::make_unique<TKwTblObject>(FDico);
  FNew = Table == nullptr;
  if (Table) {
    FCopy->Assign(*Table);
    CheckError(FCopy->Read());
    for (int i = 0; i < FCopy->GetColCount(); ++i) {
      TKwDbColumn* c = FCopy->GetColumns(i);
      c->OldName = c->Name;
      if (c->Name == FieldName) FCurrent = c;
    }
    FCopy->SetColumnsChanged(false);
  } else {
    FCopy->SetName(FDico->GetNewName(dcTable, "nouveau"));
    for (int i = 0; i < FDico->GetCount(); ++i)
      if (FDico->Get(i)->Kind() == dcDataBase) {
        FCopy->SetString(1, FDico->Get(i)->Key());
        break;
      }
    FCopy->SetString(2, "XXX_");
    struct TSys {
      const char* Name;
      TKwFieldType Type;
      int Size;
      const char* Caption;
    };
    std::vector<TSys> columns = {{"ID", ftAutoInc, 0, "ID"},           {"USERSTAMP", ftChar, 34, "UserStamp"},
                                 {"SYSUC", ftChar, 20, "Créé par"},    {"SYSUM", ftChar, 20, "Modifié par"},
                                 {"SYSDC", ftDate, 8, "Créé le"},      {"SYSDM", ftDate, 8, "Modifié le"}};
    TKwAppObject* app = FDico->GetCurrentApp();
    if (app && app->GetBoolean(17)) {
      columns.push_back({"SOC_ID", ftInteger, 11, "Société"});
      columns.push_back({"SIT_ID", ftInteger, 11, "Site"});
      columns.push_back({"SITMS", ftEnum, 0, "Sites"});
    }
    int rank = 0;
    for (const TSys& s : columns) {
      TKwDbColumn* c = FCopy->NewColumn(s.Name);
      c->FieldType = s.Type;
      c->Size = s.Size;
      c->Rank = ++rank;
      c->Caption = s.Caption;
    }
  }
  // The header's edits.
  Header = TTblHeaderEdit();
  Header.Name = After(FCopy->Name(), 3);
  const std::string database = FCopy->GetString(1);
  if (TKwDicoObject* d = database.empty() ? nullptr : FDico->ItemByDicoName(database); d && d->Kind() == dcDataBase)
    Header.DatabaseId = d->Key();
  Header.Prefix = FCopy->GetString(2).substr(0, 3);
  Header.Hint = FCopy->Hint();
  const std::vector<std::string> indexes = SplitAt(FCopy->GetString(6), '~', 20);
  const std::vector<std::string> unique = SplitAt(FCopy->GetString(5), '~', 20);
  for (int i = 0; i < 20; ++i) {
    Header.Index[i] = indexes[i];
    Header.Unique[i] = unique[i] == "X";
  }
  const std::vector<std::string> key = SplitAt(FCopy->GetString(7), '~', 2);
  Header.Keys = key[0];
  Header.UniqueKey = key[1] == "X";
  Header.Link = IdsToPrefixes(FCopy->GetString(8));
  Header.Extend = IdsToPrefixes(FCopy->GetString(9));
  if (!FCurrent) {
    SortMode = 0;
    const std::vector<TTblGridRow> rows = FieldGrid(0);
    if (!rows.empty()) FCurrent = rows[0].Column;
  }
  if (FCurrent) FillField(*FCurrent);
  if (FNew) FFieldModified = FModified = true;
}

std::string TTblModel::ColumnFlag(const TKwDbColumn& Column) {
  if (Column.OldName.empty()) return "+";
  return Column.OldName != Column.Name ? "M" : "";
}

std::vector<TTblGridRow> TTblModel::FieldGrid(int Mode) const {
  std::vector<std::pair<std::string, TKwDbColumn*>> keys;
  for (int i = 0; i < FCopy->GetColCount(); ++i) {
    TKwDbColumn* c = FCopy->GetColumns(i);
    const std::string n = IntToStr(i);
    std::string key;
    switch (Mode) {
      case 1: key = GetColumnTypeAndSize(*c) + "~" + n; break;
      case 2: key = PadL(IntToStr(c->Rank), 6) + "~" + n; break;
      case 3: key = PadL(n, 6) + "~" + n; break;
      case 4: key = ColumnFlag(*c) + "~" + c->Name; break;
      default: key = c->Name + "~" + n; break;
    }
    keys.emplace_back(std::move(key), c);
  }
  std::stable_sort(keys.begin(), keys.end(), [](const auto& A, const auto& B) { return A.first < B.first; });
  std::vector<TTblGridRow> rows;
  const std::string prefix = ColumnPrefix();
  for (const auto& [key, c] : keys) {
    TTblGridRow r;
    r.Column = c;
    r.Cells[0] = prefix + c->Name;
    r.Cells[1] = GetColumnTypeAndSize(*c);
    r.Cells[2] = IntToStr(c->Rank);
    r.Cells[3] = key.substr(key.find('~') + 1);
    r.Cells[4] = ColumnFlag(*c);
    rows.push_back(std::move(r));
  }
  return rows;
}

int TTblModel::CurrentRow(const std::vector<TTblGridRow>& Rows) const {
  for (size_t i = 0; i < Rows.size(); ++i)
    if (Rows[i].Column == FCurrent) return static_cast<int>(i);
  return 0;
}

void TTblModel::SelectColumn(TKwDbColumn* Column) {
  if (Column == FCurrent) return;
  CommitField();
  FCurrent = Column;
  if (Column) FillField(*Column);
}

void TTblModel::FillField(const TKwDbColumn& C) {
  Field = TTblFieldEdit();
  Field.Name = C.Name;
  Field.Type = C.FieldType;
  Field.Calculated = C.Calculated;
  if (Field.Calculated && !CalculableType(C.FieldType)) Field.Calculated = false;
  if (C.FieldType == ftChar || C.FieldType == ftDouble) Field.Width = WidthText(C);
  Field.Rank = IntToStr(C.Rank);
  Field.Options = C.Options;
  Field.Caption = C.Caption;
  Field.Title = C.Title;
  Field.Hint = C.Hint;
  TKwDicoObject* e = C.EnumId.empty() ? nullptr : FDico->ItemByDicoName(C.EnumId);
  Field.EnumName = NameAfterKind(e);
  Field.Expression = C.Expression;
  Field.Private = (C.BlobKind >> 8) == 'U';
  Field.DocKind = std::min<int>(C.BlobKind & 0xFF, static_cast<int>(TblDocKinds.size()) - 1);
  // While loading, the relation panel shows without deriving the type, and
  // only for a type a relation may have.
  if (IsRelationName(C.Name) && (MASTER_FIELD_TYPES.test(C.FieldType) || JOIN_FIELD_TYPES.test(C.FieldType)))
    ShowRelation(C.Name, false);
}

bool TTblModel::PrefixChanged(const std::string& Text) {
  FModified = true;
  const std::string candidate = UpperCase(Text) + "_";
  const std::string prefix = ValidColumnPrefix(candidate) ? candidate : std::string("###_");
  if (prefix == ColumnPrefix()) return false;
  FCopy->SetString(2, prefix);
  return true;
}

void TTblModel::FieldNameChanged(const std::string& Text) {
  FCopy->SetColumnsChanged(true);
  Field.Name = UpperCase(Text);
  if (IsRelationName(Field.Name)) {
    ShowRelation(Field.Name, true);
  } else {
    Field.RelationShown = false;
  }
  if (SortMode == 0 && FCurrent) FCurrent->Name = Field.Name;
  SetFieldModified();
}

void TTblModel::ShowRelation(const std::string& Name, bool Derive) {
  const std::string p = Name.substr(0, 4);
  TKwTblObject* table = FDico->TableByPrefix(p);
  Field.RelationShown = true;
  auto empty = [&] {
    Field.RelTable.clear();
    Field.RelField.clear();
    Field.RelForm.clear();
    Field.RelBrowse.clear();
    Field.LeftJoin = false;
  };
  if (Derive) {
    const std::string rest = After(Name, 4);
    TKwDbColumn* linked = nullptr;
    if (table) {
      CheckError(table->CheckLoaded() ? 0 : table->Read());
      for (size_t n = rest.size(); n >= 1 && !linked; --n) linked = table->ColByName(rest.substr(0, n));
      Field.RelTable = NameAfterKind(table);
    }
    if (linked && (MASTER_FIELD_TYPES.test(linked->FieldType) || JOIN_FIELD_TYPES.test(linked->FieldType))) {
      Field.RelField = linked->Name;
      if (FCurrent) {
        FCurrent->FieldType = linked->FieldType == ftAutoInc ? ftInteger : linked->FieldType;
        FCurrent->Size = linked->Size;
        FCurrent->Decimals = linked->Decimals;
        Field.Type = FCurrent->FieldType;
        Field.Width = FCurrent->FieldType == ftChar || FCurrent->FieldType == ftDouble ? WidthText(*FCurrent)
                                                                                       : std::string();
      }
    } else if (table) {
      Field.RelField = "???";
      if (FCurrent) {
        FCurrent->FieldType = ftChar;
        FCurrent->Size = 15;
        FCurrent->Decimals = 0;
      }
      Field.Type = ftChar;
      Field.Width = "15";
    } else {
      empty();
    }
    return;
  }
  if (!table || !FCurrent) {
    empty();
    return;
  }
  Field.RelTable = NameAfterKind(table);
  Field.RelField = FCurrent->LinkField;
  Field.RelForm = FCurrent->DetailForm.empty() ? std::string() : NameAfterKind(FDico->ItemByDicoName(FCurrent->DetailForm));
  Field.RelBrowse =
      FCurrent->DetailBrowse.empty() ? std::string() : NameAfterKind(FDico->ItemByDicoName(FCurrent->DetailBrowse));
  Field.LeftJoin = FCurrent->LeftJoin;
  Field.LeftJoinText = FCurrent->LeftJoinText;
}

bool TTblModel::FieldTypeChanged(TKwFieldType Type) {
  bool accepted = true;
  if (Type == ftAutoInc) {
    MsgOk("Type de champ réservé !");
    Type = ftChar;
    accepted = false;
  }
  Field.Type = Type;
  if (!CalculableType(Type)) Field.Calculated = false;
  if (FCurrent) {
    FCurrent->FieldType = Type;
    if (Type == ftChar || Type == ftDouble) {
      Field.Width = WidthText(*FCurrent);
      WidthChanged(Field.Width, true);
    }
    FieldNameChanged(Field.Name);
  }
  SetFieldModified();
  return accepted;
}

void TTblModel::WidthChanged(const std::string& Text, bool Normalize) {
  if (!FCurrent) return;
  std::string t = Trim(Text);
  if (FCurrent->FieldType == ftDouble) {
    if (t.find('.') == std::string::npos) t += ".0";
    const size_t dot = t.find('.');
    FCurrent->Size = std::clamp(StrToIntDef(t.substr(0, dot), 1), 1, 14);
    FCurrent->Decimals = std::clamp(StrToIntDef(t.substr(dot + 1), 0), 0, 9);
  } else if (FCurrent->FieldType == ftChar) {
    FCurrent->Size = std::clamp(StrToIntDef(t, 1), 1, 255);
  }
  if (Normalize && (FCurrent->FieldType == ftDouble || FCurrent->FieldType == ftChar)) Field.Width = WidthText(*FCurrent);
  else Field.Width = Text;
  SetFieldModified();
}

void TTblModel::RankChanged(const std::string& Text) {
  if (!FCurrent) return;
  Field.Rank = Text;
  const int count = FCopy->GetColCount();
  const int rank = std::clamp(StrToIntDef(Trim(Text), 1), 1, std::max(count, 1));
  FCurrent->Rank = FCurrent->Name == "ID" ? 0 : rank;
  std::vector<std::pair<std::string, TKwDbColumn*>> others;
  for (int i = 0; i < count; ++i)
    if (TKwDbColumn* c = FCopy->GetColumns(i); c != FCurrent) others.emplace_back(PadL(IntToStr(c->Rank), 5), c);
  std::stable_sort(others.begin(), others.end(), [](const auto& A, const auto& B) { return A.first < B.first; });
  int n = 0;
  for (auto& [key, c] : others) c->Rank = n++;
  for (auto& [key, c] : others)
    if (c->Rank >= FCurrent->Rank) ++c->Rank;
  SetFieldModified();
}

bool TTblModel::CalculatedChanged(bool Checked) {
  if (Checked && !CalculableType(Field.Type)) {
    MsgError("Le type de ce champ ne convient pas pour un champ calculé !");
    Field.Calculated = false;
    return false;
  }
  Field.Calculated = Checked;
  if (FCurrent && FCurrent->Calculated != Checked) SetFieldModified();
  return true;
}

void TTblModel::LeftJoinChanged(bool Checked) {
  Field.LeftJoin = Checked;
  Field.Calculated = Checked;
  if (FCurrent) FCurrent->Calculated = Checked;
  SetFieldModified();
}

void TTblModel::CommitField() {
  if (!FFieldModified || !FCurrent) return;
  const std::string name = UpperCase(Trim(Field.Name));
  if (!IsValidIdent(name)) Error(182);
  const size_t underscore = name.find('_');
  if (underscore != std::string::npos && (underscore != 3 || name.find('_', 4) != std::string::npos)) Error(231);
  if (name.size() > (underscore == 3 ? 14u : 10u)) Error(231);
  for (int i = 0; i < FCopy->GetColCount(); ++i)
    if (TKwDbColumn* c = FCopy->GetColumns(i); c != FCurrent && SameText(c->Name, name)) Error(232);
  TKwDbColumn& c = *FCurrent;
  // A stored column whose name reads as a relation but that links nothing
  // (the token columns such as ART_ACJ_ID) keeps linking nothing while its
  // relation edits stay empty.
  const bool storedUnlinked = !c.OldName.empty() && SameText(c.OldName, name) && c.LinkTable.empty() && c.DetailForm.empty() &&
                              c.DetailBrowse.empty() && Trim(Field.RelTable).empty() && Trim(Field.RelField).empty() &&
                              Trim(Field.RelForm).empty() && Trim(Field.RelBrowse).empty() && !Field.LeftJoin;
  c.Name = name;
  c.Hint = Field.Hint;
  c.Caption = Field.Caption;
  c.Options = Field.Options;
  c.Title = Field.Title;
  c.FieldType = Field.Type;
  TKwDicoObject* e = Field.EnumName.empty() ? nullptr : FDico->ItemByName("ENU" + Trim(Field.EnumName), dcEnum);
  c.EnumId = e ? e->Key() : std::string();
  c.BlobKind = static_cast<uint16_t>((Field.Private ? 'U' : 'A') * 256 + Field.DocKind);
  if (c.Hint.empty()) c.Hint = c.Caption;
  c.Calculated = Field.Calculated;
  c.Expression = Trim(Field.Expression);
  if (!storedUnlinked) {
    c.DetailForm.clear();
    c.LinkTable.clear();
    c.LinkField.clear();
    c.DetailBrowse.clear();
    c.LeftJoin = false;
    c.LeftJoinText.clear();
  }
  if (IsRelationName(name) && !storedUnlinked) {
    if (!TblRelationTypeAllowed(c.FieldType, Field.LeftJoin)) Error(187);
    if (!Trim(Field.RelForm).empty()) {
      TKwDicoObject* f = FDico->ItemByName("FRM" + Trim(Field.RelForm), dcForm);
      if (!f) Error(188);
      c.DetailForm = f->Key();
    }
    if (!Trim(Field.RelBrowse).empty()) {
      TKwDicoObject* b = FDico->ItemByName("BRO" + Trim(Field.RelBrowse), dcBrowse);
      if (!b) Error(188);
      c.DetailBrowse = b->Key();
    }
    auto* t = dynamic_cast<TKwTblObject*>(FDico->ItemByName("TBL" + Trim(Field.RelTable), dcTable));
    if (!t) Error(188);
    CheckError(t->CheckLoaded() ? 0 : t->Read());
    c.LinkTable = t->Key();
    const std::string field = UpperCase(Trim(Field.RelField));
    if (field.empty() || !t->ColByName(field)) Error(188);
    c.LinkField = field;
    if (Field.LeftJoin && Trim(Field.LeftJoinText).empty()) Error(187);
    c.LeftJoin = Field.LeftJoin;
    c.LeftJoinText = Trim(Field.LeftJoinText);
  }
  FFieldModified = false;
}

void TTblModel::CommitHeader() {
  const std::string name = "TBL" + Trim(Header.Name);
  if (!IsValidIdent(name)) Error(182);
  FCopy->SetName(UpperCase(name.substr(0, 3)) + LowerCase(name.substr(3)));
  if (Header.DatabaseId.empty()) Error(185);
  FCopy->SetString(1, Header.DatabaseId);
  FCopy->SetHint(Trim(Header.Hint));
  const std::string prefix = UpperCase(Header.Prefix) + "_";
  if (!ValidColumnPrefix(prefix)) Error(184);
  FCopy->SetString(2, prefix);
  std::string indexes, unique;
  for (int i = 0; i < 20; ++i) {
    if (i) {
      indexes += "~";
      unique += "~";
    }
    indexes += Trim(Header.Index[i]);
    unique += Header.Unique[i] ? "X" : "";
  }
  // Slots past the twenty the window edits (tables of the dictionary have
  // up to 24) are kept as stored.
  const std::vector<std::string> storedIndexes = SplitAt(FCopy->GetString(6), '~');
  const std::vector<std::string> storedUnique = SplitAt(FCopy->GetString(5), '~');
  for (size_t i = 20; i < std::max(storedIndexes.size(), storedUnique.size()); ++i) {
    indexes += "~" + (i < storedIndexes.size() ? storedIndexes[i] : std::string());
    unique += "~" + (i < storedUnique.size() ? storedUnique[i] : std::string());
  }
  FCopy->SetString(6, indexes);
  FCopy->SetString(5, unique);
  Header.Keys = Trim(Header.Keys);
  if (Header.Keys.empty()) Header.UniqueKey = false;
  FCopy->SetString(7, Header.Keys + "~" + (Header.UniqueKey ? "X" : ""));
  FCopy->SetString(8, Trim(PrefixesToIds(Header.Link)));
  FCopy->SetString(9, Trim(PrefixesToIds(Header.Extend)));
}

void TTblModel::Save() {
  const std::string three = ColumnPrefix().substr(0, 3);
  FCopy->SetPrefix(three);
  const std::string ownKey = FEdited ? FEdited->Key() : FCopy->Key();
  for (int i = 0; i < FDico->GetCount(); ++i) {
    TKwDicoObject* o = FDico->Get(i);
    if (o->Kind() == dcTable && o != FEdited && o->Key() != ownKey && SameText(o->Prefix(), three)) Error(227);
  }
  for (int i = 0; i < FCopy->GetColCount(); ++i)
    if (TKwDbColumn* c = FCopy->GetColumns(i); c->Hint.empty()) c->Hint = c->Caption;
  CommitHeader();
  CommitField();
  FCopy->SetPrefix(FCopy->GetString(2).substr(0, 3));
  CheckError(FCopy->Write());
  const std::string current = FCurrent ? FCurrent->Name : std::string();
  FCurrent = nullptr;
  if (FNew) {
    FEdited = static_cast<TKwTblObject*>(FDico->AddObject(std::move(FCopy)));
    NotifyObjectChanged(FEdited, ntAdd);
  } else {
    const bool changed = FCopy->ColumnsChanged();
    FEdited->Assign(*FCopy);
    FEdited->SetColumnsChanged(changed);
    NotifyObjectChanged(FEdited, ntChange);
    FCopy.reset();
  }
  for (int i = 0; i < FEdited->GetColCount(); ++i) FEdited->GetColumns(i)->OldName = FEdited->GetColumns(i)->Name;
  Load(FEdited, current);
}

std::string TTblModel::NextFreeColumnName(const std::string& Base) const {
  size_t digits = Base.size();
  while (digits > 0 && Base[digits - 1] >= '0' && Base[digits - 1] <= '9') --digits;
  const std::string lead = Base.substr(0, digits);
  int64_t n = digits < Base.size() ? StrToInt64Def(Base.substr(digits), 0) + 1 : 1;
  while (FCopy->ColByName(lead + IntToStr(n))) ++n;
  const std::string name = lead + IntToStr(n);
  return name.size() > 14 ? std::string() : name;
}

TKwDbColumn* TTblModel::AddField() {
  CommitField();
  FCopy->SetColumnsChanged(true);
  TKwDbColumn* from = FCurrent;
  TKwDbColumn* c = nullptr;
  if (!from || from->Name == "ID") {
    c = FCopy->NewColumn(NextFreeColumnName("NOUVEAU"));
    c->FieldType = ftChar;
    c->Size = 15;
  } else {
    c = FCopy->NewColumn(NextFreeColumnName(from->Name));
    c->FieldType = from->FieldType;
    c->Size = from->Size;
    c->Decimals = from->Decimals;
    c->Options = from->Options;
    c->LinkTable = from->LinkTable;
    c->LinkField = from->LinkField;
    c->EnumId = from->EnumId;
    c->Caption = from->Caption;
    c->Title = from->Title;
  }
  c->OldName.clear();
  c->Rank = FCopy->GetColCount();
  FCurrent = c;
  FillField(*c);
  SetFieldModified();
  return c;
}

void TTblModel::DeleteField() {
  if (!FCurrent) return;
  if (FCurrent->Name == "ID") MsgAbort("Suppression de ce champ interdite !");
  if (MsgYesNo("Suppression du champ " + ColumnPrefix() + FCurrent->Name + ".\rConfirmez-vous ?")) return;
  const std::vector<TTblGridRow> rows = FieldGrid(SortMode);
  const int row = CurrentRow(rows);
  TKwDbColumn* next = nullptr;
  if (row + 1 < static_cast<int>(rows.size())) next = rows[row + 1].Column;
  else if (row > 0) next = rows[row - 1].Column;
  if (!FCopy->FreeColumn(FCurrent)) return;
  FCopy->SetColumnsChanged(true);
  FCurrent = next;
  FFieldModified = false;
  FModified = true;
  if (FCurrent) FillField(*FCurrent);
}

TKwDbColumn* TTblModel::NewJoin() {
  if (!FCurrent || !IsRelationName(FCurrent->Name) || UpperCase(Field.RelField) != "ID") return nullptr;
  TKwTblObject* linked = FDico->TableByPrefix(FCurrent->Name.substr(0, 4));
  if (!linked) return nullptr;
  const std::string full = ColumnPrefix() + FCurrent->Name;
  TKwDbColumn* c = AddField();
  FieldNameChanged(linked->GetString(2) + "CODE");
  LeftJoinChanged(true);
  Field.LeftJoinText = full;
  return c;
}

bool TTblModel::AddIndex() {
  if (!FCurrent) return false;
  const std::string full = ColumnPrefix() + FCurrent->Name;
  if (MsgYesNo("Ajouter %s à la liste d'index ?", {full})) return false;
  for (std::string& index : Header.Index)
    if (Trim(index).empty()) {
      index = full;
      SetModified();
      return true;
    }
  return false;
}

std::vector<std::string> TTblModel::CheckIndexes(std::string& Full) {
  std::vector<std::string> created;
  Full.clear();
  if (MsgYesNo("Vérification de tous les index ?")) return created;
  for (const TTblGridRow& row : FieldGrid(SortMode)) {
    SelectColumn(row.Column);
    const TKwDbColumn& c = *row.Column;
    if (!IsRelationName(c.Name) || c.LinkField != "ID" || c.LeftJoin) continue;
    const std::string full = ColumnPrefix() + c.Name;
    if (std::any_of(Header.Index.begin(), Header.Index.end(), [&](const std::string& I) { return SameText(Trim(I), full); }))
      continue;
    auto free = std::find_if(Header.Index.begin(), Header.Index.end(), [](const std::string& I) { return Trim(I).empty(); });
    if (free == Header.Index.end()) {
      Full = full;
      MsgOk("Plus de place disponible pour l'index %s", {full});
      break;
    }
    *free = full;
    created.push_back(full);
    SetModified();
  }
  std::string text = "Les index suivants on été créés :";
  for (const std::string& n : created) text += "\n" + n;
  MsgOk(text);
  return created;
}

std::vector<std::string> TTblModel::ReferringTables() {
  std::vector<std::string> lines;
  const std::string prefix = UpperCase(Header.Prefix) + "_";
  const std::string ownKey = FEdited ? FEdited->Key() : std::string();
  for (int i = 0; i < FDico->GetCount(); ++i) {
    auto* t = dynamic_cast<TKwTblObject*>(FDico->Get(i));
    if (!t || t == FEdited || (!ownKey.empty() && t->Key() == ownKey)) continue;
    CheckError(t->CheckLoaded() ? 0 : t->Read());
    if (t->GetString(2) == prefix) continue;
    bool user = false;
    for (int k = 0; k < t->GetColCount(); ++k) user = user || t->GetColumns(k)->Name == "USERNAME";
    if (user) continue;
    for (int k = 0; k < t->GetColCount(); ++k) {
      const TKwDbColumn* c = t->GetColumns(k);
      if (c->Name.compare(0, prefix.size(), prefix) == 0)
        lines.push_back(t->Name() + " (" + t->GetString(2) + c->Name + ")");
    }
  }
  return lines;
}

std::string TTblModel::CopyExpression() const {
  if (!FCurrent) return std::string();
  const char* accessor = "AsString";
  switch (FCurrent->FieldType) {
    case ftInteger:
    case ftRange: accessor = "AsInteger"; break;
    case ftDouble: accessor = "AsDouble"; break;
    case ftBoolean: accessor = "AsBoolean"; break;
    case ftDateTime:
    case ftTime: accessor = "AsDateTime"; break;
    case ftAutoInc: accessor = "AsID"; break;
    case ftEnum: accessor = "AsInt64"; break;
    case ftDate: accessor = "AsDate"; break;
    default: break;
  }
  return FCopy->Name() + ".Field('" + ColumnPrefix() + FCurrent->Name + "')." + accessor;
}

int TTblModel::SearchKey(const std::vector<TTblGridRow>& Rows, char Key, uint32_t Tick) {
  if (Tick > FSearchDeadline) FSearch.clear();
  FSearchDeadline = Tick + 1000;
  const auto code = static_cast<unsigned char>(Key);
  if (code == 8) {
    if (!FSearch.empty()) FSearch.pop_back();
  } else if (code < 32) {
    return -2;
  } else {
    FSearch += UpperCase(std::string(1, Key));
  }
  for (size_t i = 0; i < Rows.size(); ++i)
    if (UpperCase(After(Rows[i].Cells[0], 4)).compare(0, FSearch.size(), FSearch) == 0) return static_cast<int>(i);
  return -1;
}

std::string TTblModel::IdsToPrefixes(const std::string& Ids) {
  std::string r;
  for (const std::string& id : SplitAt(Ids, ';')) {
    TKwDicoObject* o = id.empty() ? nullptr : FDico->ItemByDicoName(id);
    if (!o) continue;
    CheckError(o->CheckLoaded() ? 0 : o->Read());
    r += ";" + o->GetString(2).substr(0, 3);
  }
  return r.empty() ? r : r.substr(1);
}

std::string TTblModel::PrefixesToIds(const std::string& Prefixes) {
  std::string r;
  for (const std::string& item : SplitAt(Prefixes, ';')) {
    const std::string p = Trim(item);
    if (p.empty()) continue;
    TKwTblObject* t = FDico->TableByPrefix(p + "_");
    if (!t) continue;
    CheckError(t->CheckLoaded() ? 0 : t->Read());
    r += ";" + t->Key();
  }
  return r.empty() ? r : r.substr(1);
}
