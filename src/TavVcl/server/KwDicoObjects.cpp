#include "TavVcl/server/KwDicoObjects.h"

#include <algorithm>
#include <mutex>

#include "TavVcl/server/KwDicoFile.h"
#include "platform/os/Files.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

namespace {

const char* const kPrefixes[KwDicoCategoryCount] = {"APP", "FLD", "CLS", "MNU", "ACT", "RPT", "RPF", "USR", "GRP",
                                                    "FRM", "COD", "DBA", "TBL", "QRY", "IMG", "ENU", "BRO", "SCP"};

std::vector<std::string> SplitText(std::string_view S, char Sep) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t p = S.find(Sep, start);
    if (p == std::string_view::npos) {
      parts.emplace_back(S.substr(start));
      return parts;
    }
    parts.emplace_back(S.substr(start, p - start));
    start = p + 1;
  }
}

}  // namespace

std::string DicoKindPrefix(TKwDicoCategory Kind) {
  return ValidDicoCategory(Kind) ? kPrefixes[Kind] : std::string();
}

std::string DicoIdKind(TKwDicoCategory Kind) {
  std::string p = DicoKindPrefix(Kind);
  for (size_t i = 1; i < p.size(); ++i) p[i] = static_cast<char>(p[i] - 'A' + 'a');
  return p;
}

bool ValidDicoCategory(int Kind) { return Kind >= 0 && Kind < KwDicoCategoryCount; }

bool IsDicoIdentifier(std::string_view Id, TKwDicoCategory Kind) {
  if (Id.size() != 8 || Id.substr(0, 3) != DicoIdKind(Kind)) return false;
  return std::all_of(Id.begin() + 3, Id.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); });
}

// ---- object -----------------------------------------------------------------------

TKwDicoObject::TKwDicoObject(TKwDictionary* Dico, TKwDicoCategory Kind) : FDico(Dico) { FHeader.Kind = Kind; }

TKwDicoObject::~TKwDicoObject() = default;

void TKwDicoObject::SetHeader(const TKwDicoHeader& Header) {
  TKwDicoCategory kind = FHeader.Kind;
  FHeader = Header;
  FHeader.Kind = kind;
}

std::string TKwDicoObject::GetString(int Index) const {
  return Index >= 0 && Index < static_cast<int>(FInfos.size()) ? FInfos[Index] : std::string();
}

void TKwDicoObject::SetString(int Index, const std::string& Value) {
  if (Index < 0 || Index >= KW_DICO_MAXINFOS) throw EKwDicoError(Format("Info %d hors limites", {Index}));
  if (Index >= static_cast<int>(FInfos.size())) {
    if (Value.empty()) return;
    FInfos.resize(Index + 1);
  }
  FInfos[Index] = Value;
}

int TKwDicoObject::GetInteger(int Index) const { return StrToIntDef(Trim(GetString(Index)), 0); }

void TKwDicoObject::SetInteger(int Index, int Value) { SetString(Index, IntToStr(Value)); }

int TKwDicoObject::InfoCount() const {
  int n = static_cast<int>(FInfos.size());
  // Kinds that keep infos decoded (columns, procedures) may reach further.
  for (int i = n; i < KW_DICO_MAXINFOS; ++i)
    if (!GetString(i).empty()) n = i + 1;
  return n;
}

std::vector<std::string> TKwDicoObject::Infos() const {
  std::vector<std::string> infos(InfoCount());
  for (int i = 0; i < static_cast<int>(infos.size()); ++i) infos[i] = GetString(i);
  return infos;
}

void TKwDicoObject::SetInfos(std::vector<std::string> Infos) {
  if (Infos.size() > static_cast<size_t>(KW_DICO_MAXINFOS))
    throw EKwDicoError(Format("%d infos : au plus %d", {static_cast<int>(Infos.size()), KW_DICO_MAXINFOS}));
  FInfos = std::move(Infos);
  InfosReplaced();
}

int TKwDicoObject::Read() { return FDico ? FDico->ReadObject(*this) : KW_ERR_OBJECTNOTFOUND; }

int TKwDicoObject::Write() {
  int r = FDico ? FDico->WriteObject(*this) : KW_ERR_OBJECTNOTFOUND;
  if (r == 0) FHeader.TavFormat = false;
  return r;
}

bool TKwDicoObject::CheckLoaded() {
  if (!FLoaded && !FHeader.Key.empty()) Read();
  return FLoaded;
}

void TKwDicoObject::Assign(const TKwDicoObject& Source) {
  SetHeader(Source.Header());
  SetInfos(Source.Infos());
  FFileName = Source.FFileName;
  FLoaded = Source.FLoaded;
}

bool TKwDicoObject::ExportToFile(const std::string& FileName) const {
  try {
    WriteFileAtomic(FileName, DicoObjectToText(FHeader, Infos()));
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool TKwDicoObject::TryGetFileDate(const std::string& FileName, TDateTime& Date) { return FileAge(FileName, Date); }

// ---- kinds --------------------------------------------------------------------------

TVersionInfos TKwAppObject::GetVersionInfos(int Index) const {
  TVersionInfos v{};
  std::vector<std::string> parts = SplitText(Trim(GetString(Index)), '.');
  uint16_t n[4] = {0, 0, 0, 0};
  for (size_t i = 0; i < parts.size() && i < 4; ++i) n[i] = static_cast<uint16_t>(std::clamp(StrToIntDef(parts[i], 0), 0, 65535));
  v = TVersionInfosHelper::New(n[0], n[1], n[2], n[3]);
  return v;
}

void TKwAppObject::SetVersionInfos(int Index, const TVersionInfos& Version) {
  SetString(Index, TVersionInfosHelper::ToString(Version, vpBuild));
}

std::string TKwUsrObject::GetUserVar(std::string_view Name) const {
  for (const std::string& pair : SplitText(GetString(7), KW_USERVAR_SEP)) {
    size_t eq = pair.find('=');
    if (eq != std::string::npos && SameText(std::string_view(pair).substr(0, eq), Name)) return pair.substr(eq + 1);
  }
  return std::string();
}

void TKwUsrObject::SetUserVar(std::string_view Name, std::string_view Value) {
  if (Name.empty() || Name.find('=') != std::string_view::npos || Name.find(KW_USERVAR_SEP) != std::string_view::npos ||
      Value.find(KW_USERVAR_SEP) != std::string_view::npos)
    throw EKwDicoError("Nom ou valeur de variable utilisateur invalide : " + std::string(Name));
  std::string text;
  bool done = false;
  for (const std::string& pair : SplitText(GetString(7), KW_USERVAR_SEP)) {
    if (pair.empty()) continue;
    size_t eq = pair.find('=');
    std::string entry = pair;
    if (eq != std::string::npos && SameText(std::string_view(pair).substr(0, eq), Name)) {
      if (done) continue;
      entry = std::string(Name) + "=" + std::string(Value);
      done = true;
    }
    if (!text.empty()) text += KW_USERVAR_SEP;
    text += entry;
  }
  if (!done) {
    if (!text.empty()) text += KW_USERVAR_SEP;
    text += std::string(Name) + "=" + std::string(Value);
  }
  SetString(7, text);
}

bool TKwImgObject::SaveToFile(const std::string& FileName) const {
  try {
    WriteFileAtomic(FileName, GetString(1));
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// ---- procedure lists -----------------------------------------------------------------

TKwCodeItem* TKwCode::Get(int Index) const {
  return Index >= 0 && Index < Count() ? FItems[Index].get() : nullptr;
}

TKwCodeItem* TKwCode::NewProc() {
  FItems.push_back(std::make_unique<TKwCodeItem>());
  return FItems.back().get();
}

void TKwCode::Delete(int Index) {
  if (Index >= 0 && Index < Count()) FItems.erase(FItems.begin() + Index);
}

std::string TKwCode::Encode() const {
  std::vector<std::string> lines;
  for (const auto& it : FItems) {
    std::string body;
    for (size_t i = 0; i < it->Lines.size(); ++i) body += (i ? "\r\n" : "") + it->Lines[i];
    lines.push_back(JoinDicoFields({it->Component, it->Event, it->Head, it->Scope, it->KindText, it->Flags,
                                    IntToStr(static_cast<int64_t>(it->Lines.size())), body}));
  }
  std::string text;
  for (size_t i = 0; i < lines.size(); ++i) text += (i ? "\r\n" : "") + lines[i];
  return text;
}

void TKwCode::Decode(std::string_view Text) {
  FItems.clear();
  if (Text.empty()) return;
  for (const std::string& line : SplitDicoLines(Text)) {
    std::vector<std::string> f = SplitDicoFields(line);
    if (f.size() != 8) throw EKwDicoError("Procédure illisible : " + line.substr(0, 40));
    TKwCodeItem* it = NewProc();
    it->Component = f[0];
    it->Event = f[1];
    it->Head = f[2];
    it->Scope = f[3];
    it->KindText = f[4];
    it->Flags = f[5];
    if (StrToIntDef(f[6], 0) > 0) it->Lines = SplitDicoLines(f[7]);
  }
}

TKwCodObject::TKwCodObject(TKwDictionary* Dico, TKwDicoCategory Kind) : TKwDicoObject(Dico, Kind) {
  for (bool& d : FListsDecoded) d = true;  // a new object has empty lists
}

int TKwCodObject::ListOfInfo(int Index) const {
  for (int i = 0; i < 3; ++i)
    if (kListInfo[i] == Index) return i;
  return -1;
}

TKwCode& TKwCodObject::List(int Which) {
  if (!FListsDecoded[Which]) {
    FLists[Which].Decode(TKwDicoObject::GetString(kListInfo[Which]));
    FListsDecoded[Which] = true;
  }
  return FLists[Which];
}

std::string TKwCodObject::GetString(int Index) const {
  int l = ListOfInfo(Index);
  if (l >= 0 && FListsDecoded[l]) return FLists[l].Encode();
  return TKwDicoObject::GetString(Index);
}

void TKwCodObject::SetString(int Index, const std::string& Value) {
  TKwDicoObject::SetString(Index, Value);
  int l = ListOfInfo(Index);
  if (l >= 0) FListsDecoded[l] = false;
}

void TKwCodObject::InfosReplaced() {
  for (int i = 0; i < 3; ++i) {
    FLists[i].Clear();
    FListsDecoded[i] = false;
  }
}

void TKwCodObject::Assign(const TKwDicoObject& Source) { TKwDicoObject::Assign(Source); }

bool TKwCodObject::IsSimpleUnit() const { return SameText(Parent().substr(0, std::min<size_t>(3, Parent().size())), "UNI"); }

TKwCodObject* TKwFrmObject::GetCode() const {
  if (!Dico() || Key().empty()) return nullptr;
  for (int i = 0; i < Dico()->GetCount(); ++i) {
    TKwDicoObject* o = Dico()->Get(i);
    if (o->Kind() == dcCode && SameText(o->Parent(), Key())) return dynamic_cast<TKwCodObject*>(o);
  }
  return nullptr;
}

// ---- columns ----------------------------------------------------------------------

std::string EncodeColumns(const std::vector<const TKwDbColumn*>& Columns) {
  std::string text;
  for (size_t i = 0; i < Columns.size(); ++i) {
    const TKwDbColumn& c = *Columns[i];
    if (i) text += "\r\n";
    std::vector<std::string> fields = {c.Name, IntToStr(c.FieldType), IntToStr(c.Size), IntToStr(c.Decimals),
                                       IntToStr(c.Rank), c.Calculated ? "X" : "", c.Options, c.DetailForm,
                                       c.LinkTable, c.LinkField, c.DetailBrowse, c.EnumId, c.Caption, c.Title,
                                       c.Expression, IntToStr(c.BlobKind), c.Hint, c.LeftJoin ? "X" : "",
                                       c.LeftJoinText};
    // The 20th field only for a stored copy: the other records keep 19.
    if (c.StoredCopy) fields.push_back("X");
    text += JoinDicoFields(fields);
  }
  return text;
}

std::vector<std::unique_ptr<TKwDbColumn>> DecodeColumns(std::string_view Text) {
  std::vector<std::unique_ptr<TKwDbColumn>> cols;
  if (Text.empty()) return cols;
  int n = 0;
  for (const std::string& line : SplitDicoLines(Text)) {
    ++n;
    std::vector<std::string> f = SplitDicoFields(line);
    int type = 0, size = 0, dec = 0, rank = 0, blob = 0;
    if ((f.size() != 19 && f.size() != 20) || !TryStrToInt(f[1], type) || type < 0 || type >= KwFieldTypeCount || !TryStrToInt(f[2], size) ||
        !TryStrToInt(f[3], dec) || !TryStrToInt(f[4], rank) || !TryStrToInt(f[15], blob) || blob < 0 || blob > 0xFFFF)
      throw EKwDicoError(Format("Colonne %d illisible", {n}));
    auto c = std::make_unique<TKwDbColumn>();
    c->Name = f[0];
    c->FieldType = static_cast<TKwFieldType>(type);
    c->Size = size;
    c->Decimals = dec;
    c->Rank = rank;
    c->Calculated = f[5] == "X";
    c->Options = f[6];
    c->DetailForm = f[7];
    c->LinkTable = f[8];
    c->LinkField = f[9];
    c->DetailBrowse = f[10];
    c->EnumId = f[11];
    c->Caption = f[12];
    c->Title = f[13];
    c->Expression = f[14];
    c->BlobKind = static_cast<uint16_t>(blob);
    c->Hint = f[16];
    c->LeftJoin = f[17] == "X";
    c->LeftJoinText = f[18];
    c->StoredCopy = f.size() == 20 && f[19] == "X";
    cols.push_back(std::move(c));
  }
  return cols;
}

std::string GetColumnTypeAndSize(TKwFieldType Type, int Size, int Decimals) {
  if (Type == ftUnknown || Type >= KwFieldTypeCount) return std::string();
  std::string s = FieldTypeChar[Type];
  if (Type == ftChar) s += IntToStr(Size);
  else if (Type == ftDouble) s += IntToStr(Size) + "." + IntToStr(Decimals);
  return s;
}

std::string GetColumnTypeAndSize(const TKwDbColumn& Column) {
  return GetColumnTypeAndSize(Column.FieldType, Column.Size, Column.Decimals);
}

TKwTblObject::~TKwTblObject() = default;

void TKwTblObject::Decode() const {
  if (FDecoded) return;
  FColumns = DecodeColumns(TKwDicoObject::GetString(kColumnsInfo));
  for (auto& c : FColumns) c->Table = const_cast<TKwTblObject*>(this);
  FDecoded = true;
}

int TKwTblObject::GetColCount() const {
  Decode();
  return static_cast<int>(FColumns.size());
}

TKwDbColumn* TKwTblObject::GetColumns(int Index) const {
  Decode();
  return Index >= 0 && Index < static_cast<int>(FColumns.size()) ? FColumns[Index].get() : nullptr;
}

TKwDbColumn* TKwTblObject::ColByName(std::string_view Name) const {
  Decode();
  for (const auto& c : FColumns)
    if (SameText(c->Name, Name)) return c.get();
  return nullptr;
}

namespace {
// A linked field with its table's prefix ("SIT_ID"), whether or not it was stored with it.
std::string PrefixedField(const TKwTblObject& Table, const std::string& Field) {
  std::string prefix = Table.GetString(2);
  return StartsText(prefix, Field) ? Field : prefix + Field;
}
}  // namespace

void TKwTblObject::BuildSqlSelect(const TStrings* Fields, std::string& Columns, std::string& From) const {
  Decode();
  const std::string table = Name(), prefix = GetString(2);
  std::vector<const TKwDbColumn*> selected;
  if (Fields) {
    for (int i = 0; i < Fields->Count(); ++i)
      if (const TKwDbColumn* c = ColByName(Trim(Fields->Get(i)))) selected.push_back(c);
  } else {
    for (const auto& c : FColumns) selected.push_back(c.get());
  }
  // Joins by (qualifier of the link column, link column): alias.
  std::vector<std::pair<std::string, std::string>> joinKeys;
  std::vector<std::string> aliases;
  std::string joins, list;
  for (const TKwDbColumn* c : selected) {
    std::string item, as = prefix + c->Name;
    if (c->LeftJoin || !c->LeftJoinText.empty()) {
      const TKwTblObject* at = this;
      std::string qualifier = table;
      bool joined = false;  // a copy through a link of the table to itself ends at this table too
      const std::string& path = c->LeftJoinText;
      for (size_t b = 0; b <= path.size();) {
        size_t e = std::min(path.find(';', b), path.size());
        std::string element = Trim(path.substr(b, e - b));
        b = e + 1;
        if (element.empty()) continue;
        std::string atPrefix = at->GetString(2);
        const TKwDbColumn* link = StartsText(atPrefix, element) ? at->ColByName(element.substr(atPrefix.size())) : nullptr;
        TKwDicoObject* target = link && Dico() && !link->LinkTable.empty() ? Dico()->ItemByDicoName(link->LinkTable) : nullptr;
        auto* next = dynamic_cast<TKwTblObject*>(target);
        if (!next || !next->CheckLoaded())
          throw EKwDicoError(Format("%s.%s : le lien %s ne mène à aucune table", {table, c->Name, element}));
        std::pair<std::string, std::string> key{qualifier, element};
        auto found = std::find(joinKeys.begin(), joinKeys.end(), key);
        std::string alias;
        if (found == joinKeys.end()) {
          alias = "LJ" + IntToStr(static_cast<int64_t>(joinKeys.size()) + 1);
          joinKeys.push_back(key);
          aliases.push_back(alias);
          joins += " LEFT JOIN " + next->Name() + " AS " + alias + " ON " + alias + "." +
                   PrefixedField(*next, link->LinkField) + "=" + qualifier + "." + element;
        } else {
          alias = aliases[static_cast<size_t>(found - joinKeys.begin())];
        }
        at = next;
        qualifier = alias;
        joined = true;
      }
      if (!joined || c->LinkField.empty())
        throw EKwDicoError(Format("%s.%s : copie sans lien ni champ lié", {table, c->Name}));
      item = qualifier + "." + PrefixedField(*at, c->LinkField) + " AS " + as;
    } else if (c->Calculated) {
      if (c->Expression.empty()) continue;  // computed by the client
      item = c->Expression + " AS " + as;
    } else {
      item = table + "." + as;
    }
    list += (list.empty() ? "" : ", ") + item;
  }
  Columns = list;
  From = table + joins;
}

TKwDbColumn* TKwTblObject::NewColumn(std::string_view Name) {
  if (!Name.empty() && ColByName(Name)) return nullptr;
  Decode();
  auto c = std::make_unique<TKwDbColumn>();
  c->Table = this;
  c->Name = UpperCase(Name);
  FColumns.push_back(std::move(c));
  return FColumns.back().get();
}

bool TKwTblObject::FreeColumn(TKwDbColumn* Column) {
  Decode();
  auto it = std::find_if(FColumns.begin(), FColumns.end(), [&](const auto& c) { return c.get() == Column; });
  if (it == FColumns.end()) return false;
  FColumns.erase(it);
  return true;
}

std::string TKwTblObject::GetString(int Index) const {
  if (Index == kColumnsInfo && FDecoded) {
    std::vector<const TKwDbColumn*> cols;
    for (const auto& c : FColumns) cols.push_back(c.get());
    return EncodeColumns(cols);
  }
  return TKwDicoObject::GetString(Index);
}

void TKwTblObject::SetString(int Index, const std::string& Value) {
  TKwDicoObject::SetString(Index, Value);
  if (Index == kColumnsInfo) InfosReplaced();
}

void TKwTblObject::InfosReplaced() {
  FColumns.clear();
  FDecoded = false;
}

void TKwTblObject::Assign(const TKwDicoObject& Source) { TKwDicoObject::Assign(Source); }

std::unique_ptr<TKwDicoObject> NewDicoObject(TKwDictionary* Dico, TKwDicoCategory Kind) {
  switch (Kind) {
    case dcApplication: return std::make_unique<TKwAppObject>(Dico);
    case dcMenu: return std::make_unique<TKwMnuObject>(Dico);
    case dcAction: return std::make_unique<TKwActObject>(Dico);
    case dcReport: return std::make_unique<TKwRptObject>(Dico);
    case dcFastReport: return std::make_unique<TKwRpfObject>(Dico);
    case dcUser: return std::make_unique<TKwUsrObject>(Dico);
    case dcForm: return std::make_unique<TKwFrmObject>(Dico);
    case dcCode: return std::make_unique<TKwCodObject>(Dico);
    case dcDataBase: return std::make_unique<TKwDbaObject>(Dico);
    case dcTable: return std::make_unique<TKwTblObject>(Dico);
    case dcImage: return std::make_unique<TKwImgObject>(Dico);
    case dcEnum: return std::make_unique<TKwEnuObject>(Dico);
    case dcBrowse: return std::make_unique<TKwBroObject>(Dico);
    case dcScript: return std::make_unique<TKwScpObject>(Dico);
    default:
      if (!ValidDicoCategory(Kind)) throw EKwDicoError(Format("Type d'objet inconnu : %d", {static_cast<int>(Kind)}));
      return std::make_unique<TKwDicoObject>(Dico, Kind);
  }
}

// ---- notification --------------------------------------------------------------------

namespace {

struct TNotifyEntry {
  void* Owner;
  TKwTblNotifyProc Proc;
};

struct TNotifyProcs {
  std::mutex Lock;
  std::vector<TNotifyEntry> Items;
};

// Never destroyed: owners withdraw their procedures from their destructors,
// which may run while the program's static objects are destroyed.
TNotifyProcs& Notify() {
  static auto* procs = new TNotifyProcs;
  return *procs;
}

}  // namespace

void AddTblNotifyProc(void* Owner, TKwTblNotifyProc Proc) {
  std::lock_guard<std::mutex> g(Notify().Lock);
  Notify().Items.push_back({Owner, std::move(Proc)});
}

void RemoveTblNotifyProc(void* Owner) {
  std::lock_guard<std::mutex> g(Notify().Lock);
  auto& p = Notify().Items;
  p.erase(std::remove_if(p.begin(), p.end(), [&](const TNotifyEntry& e) { return e.Owner == Owner; }), p.end());
}

void NotifyObjectChanged(TKwDicoObject* Obj, TKwNotifyType Type) {
  auto* table = dynamic_cast<TKwTblObject*>(Obj);
  if (!table) return;
  std::vector<TNotifyEntry> procs;
  {
    std::lock_guard<std::mutex> g(Notify().Lock);
    procs = Notify().Items;
  }
  for (const TNotifyEntry& e : procs) e.Proc(table, Type);
}

// ---- dictionary ----------------------------------------------------------------------

TKwDictionary::~TKwDictionary() = default;

TKwDicoObject* TKwDictionary::Get(int Index) const {
  return Index >= 0 && Index < GetCount() ? FItems[Index].get() : nullptr;
}

TKwDicoObject* TKwDictionary::FindLocal(std::string_view Name, int Kind) const {
  for (const auto& o : FItems)
    if ((Kind < 0 || o->Kind() == Kind) && SameText(o->Name(), Name)) return o.get();
  return nullptr;
}

TKwDicoObject* TKwDictionary::FindLocalId(std::string_view Id) const {
  if (Id.empty()) return nullptr;
  for (const auto& o : FItems)
    if (SameText(o->Key(), Id)) return o.get();
  return nullptr;
}

TKwDicoObject* TKwDictionary::ItemByName(std::string_view Name) { return FindLocal(Name, -1); }

TKwDicoObject* TKwDictionary::ItemByName(std::string_view Name, TKwDicoCategory Kind) { return FindLocal(Name, Kind); }

TKwDicoObject* TKwDictionary::ItemByDicoName(std::string_view Id) { return FindLocalId(Id); }

std::string TKwDictionary::DicoNameToName(std::string_view Id, TKwDicoCategory Kind) {
  TKwDicoObject* o = ItemByDicoName(Id);
  return o ? o->Name() : DicoKindPrefix(Kind);
}

std::string TKwDictionary::NameToDicoName(std::string_view Name) {
  TKwDicoObject* o = ItemByName(Name);
  return o ? o->Key() : std::string();
}

std::string TKwDictionary::GetNewName(TKwDicoCategory Kind, std::string_view Base) {
  std::string prefix = DicoKindPrefix(Kind);
  std::string base(Base);
  if (base.size() >= 3 && SameText(std::string_view(base).substr(0, 3), prefix)) base.erase(0, 3);
  if (base.empty()) base = "nouveau";
  std::string name = prefix + LowerCase(base);
  std::string candidate = name;
  for (int i = 1; ItemByName(candidate, Kind); ++i) candidate = name + IntToStr(i);
  return candidate;
}

TKwDicoObject* TKwDictionary::AddObject(std::unique_ptr<TKwDicoObject> Obj) {
  FItems.push_back(std::move(Obj));
  return FItems.back().get();
}

std::unique_ptr<TKwDicoObject> TKwDictionary::RemoveObject(TKwDicoObject* Obj) {
  auto it = std::find_if(FItems.begin(), FItems.end(), [&](const auto& o) { return o.get() == Obj; });
  if (it == FItems.end()) return nullptr;
  std::unique_ptr<TKwDicoObject> o = std::move(*it);
  FItems.erase(it);
  return o;
}

int TKwDictionary::ReadObject(TKwDicoObject& Obj) {
  Obj.SetLoaded(true);
  return 0;
}

int TKwDictionary::DeleteObject(TKwDicoObject* Obj) {
  if (!Obj) return KW_ERR_OBJECTNOTFOUND;
  RemoveObject(Obj);
  return 0;
}

int TKwDictionary::WriteObject(TKwDicoObject& Obj) {
  for (const auto& o : FItems)
    if (o.get() != &Obj && o->Kind() == Obj.Kind() && SameText(o->Name(), Obj.Name())) return KW_ERR_OBJECTEXISTS;
  return 0;
}
