#include "TavVcl/session/KwRtDescriptors.h"

#include <algorithm>

#include "TavVcl/server/KwDicoObjects.h"
#include "TavVcl/session/KwFieldInfo.h"
#include "TavVcl/session/KwRtTables.h"
#include "TavVcl/session/KwSession.h"
#include "platform/rtl/SysUtils.h"

bool KwRtOptionSet(const std::string& Options, const std::string& Key) {
  return !PictureOption(Options, Key).empty();
}

std::string KwRtDefaultFormat(TKwFieldType Type, int Size, int Decimals) {
  if (Type == ftInteger || Type == ftAutoInc) return "#########0";
  if (Type != ftDouble) return std::string();
  std::string f = StringOfChar('#', std::max(Size - 1, 0)) + "0";
  if (Decimals > 0) f += "." + StringOfChar('0', Decimals);
  return f;
}

std::string KwRtCompletePicture(TKwFieldType Type, int Size, int Decimals, const std::string& Options) {
  const std::string format = KwRtDefaultFormat(Type, Size, Decimals);
  if (format.empty() || KwRtOptionSet(Options, "FMT")) return Options;
  // An FMT item without a value takes the default in its place.
  for (size_t b = 0; b <= Options.size();) {
    const size_t e = std::min(Options.find('~', b), Options.size());
    const std::string item = Options.substr(b, e - b);
    if (item.size() >= 4 && SameText(item.substr(0, 4), "FMT="))
      return Options.substr(0, b) + "FMT=" + format + Options.substr(e);
    b = e + 1;
  }
  return Options + (Options.empty() ? "" : "~") + "FMT=" + format;
}

std::string KwRtInitValue(const std::string& Iv) {
  for (const char* word : {"_DATE", "_TIME", "_USERTRIG"})
    if (SameText(Iv, word)) return "$" + std::string(word) + "_$";
  return Iv;
}

namespace {

// One filling for both forms of a column (owned texts or literals).
template <class TColumn>
void FillFieldInfo(const TColumn& C, TKwRtFieldInfo& Info) {
  Info.FieldType = C.FieldType;
  Info.ControlLabel = C.ControlLabel;
  Info.GridLabel = C.GridLabel;
  Info.Hint = C.Hint;
  Info.DataSize = C.DataSize;
  Info.Decimals = C.Decimals;
  Info.Coded = C.Coded;
  Info.BlobType = C.BlobType;
  Info.Calculated = C.Calculated;
  if (C.Calculated) Info.CalcExpr = C.CalcExpr;
  const std::string p(C.Picture);
  if (C.FieldType == ftInteger) Info.AutoMax = KwRtOptionSet(p, "AUTOMAX");
  if (KwRtOptionSet(p, "IV")) Info.InitValue = KwRtInitValue(PictureOption(p, "IV"));
  if (KwRtOptionSet(p, "IVD")) Info.InitOnDuplicMode = true;
  if (KwRtOptionSet(p, "PIV")) Info.ParentInitValue = KwRtInitValue(PictureOption(p, "PIV"));
  if (KwRtOptionSet(p, "OBLIG")) Info.Required = true;
  if (KwRtOptionSet(p, "MULTI")) Info.MultiSelect = true;
  Info.Picture = p;
  Info.HasRelation = C.HasRelation;
  if (!C.HasRelation) return;
  Info.DetailForm = C.DetailForm;
  Info.DetailBrowse = C.DetailBrowse;
  Info.DetailField = C.DetailField;
  Info.LeftJoinChk = C.LeftJoinChk;
  if (C.LeftJoinChk && !C.LeftJoinStr.empty()) Info.LeftJoinStr = C.LeftJoinStr;
  if (C.LeftJoinRef) Info.LeftJoinRef = true;
  if (C.LeftJoinChk && C.StoredCopy) Info.StoredCopy = true;
}

}  // namespace

void KwRtFillFieldInfo(const TKwRtColumn& C, TKwRtFieldInfo& Info) { FillFieldInfo(C, Info); }
void KwRtFillFieldInfo(const TKwRtColumnDef& C, TKwRtFieldInfo& Info) { FillFieldInfo(C, Info); }

void KwRtColumnsFieldInfo(const TKwRtColumnDef* Columns, size_t Count, const std::string& BareName,
                          TKwRtFieldInfo& Info) {
  for (size_t i = 0; i < Count; ++i)
    if (Columns[i].Name == BareName) return FillFieldInfo(Columns[i], Info);
}

void TKwRtColumnTable::GetFieldInfo(const std::string& BareName, TKwRtFieldInfo& Info) {
  for (const TKwRtColumn& c : Columns)
    if (c.Name == BareName) return KwRtFillFieldInfo(c, Info);
}

namespace {

// The name of the object Text names: an identifier of Kind gives that
// object's name (empty when Dico lacks it), any other text is a name.
std::string ObjectName(TKwDictionary& Dico, const std::string& Text, TKwDicoCategory Kind) {
  if (!IsDicoIdentifier(Text, Kind)) return Text;
  TKwDicoObject* o = Dico.ItemByDicoName(Text);
  return o && o->Kind() == Kind ? o->Name() : std::string();
}

bool IsRelation(const TKwDbColumn& C) {
  return C.Name.size() > 3 && C.Name[3] == '_' && !C.LinkField.empty();
}

}  // namespace

std::unique_ptr<TKwRtColumnTable> KwRtTableFromDico(TKwDictionary& Dico, TKwTblObject& Table,
                                                    TComponent* Owner) {
  Table.CheckLoaded();
  auto t = std::make_unique<TKwRtColumnTable>(Owner);
  t->FileName = Table.Key();
  t->TableName = Table.Name();
  t->Prefix = Table.GetString(2);
  const std::string& prefix = t->Prefix;

  // Copies in the other tables: their link columns whose name begins with this prefix.
  std::string children;
  for (int i = 0; i < Dico.GetCount(); ++i) {
    auto* other = dynamic_cast<TKwTblObject*>(Dico.Get(i));
    if (!other || other == &Table || !other->CheckLoaded()) continue;
    for (int j = 0; j < other->GetColCount(); ++j) {
      const TKwDbColumn& c = *other->GetColumns(j);
      if (prefix.size() != 4 || c.Name.compare(0, 4, prefix) != 0 || !IsRelation(c)) continue;
      children += (children.empty() ? "" : "~") + other->GetString(2) + c.Name + "=" + prefix + c.LinkField;
    }
  }
  t->FChildPrefix = children;
  std::string links;
  const std::string linked = Table.GetString(8);
  for (size_t b = 0; b < linked.size();) {
    const size_t e = std::min(linked.find(';', b), linked.size());
    auto* other = dynamic_cast<TKwTblObject*>(Dico.ItemByDicoName(Trim(linked.substr(b, e - b))));
    if (other && other->CheckLoaded()) links += (links.empty() ? "" : ";") + other->GetString(2);
    b = e + 1;
  }
  t->FLink = links;
  const std::string key = Table.GetString(7);
  const size_t tilde = key.find('~');
  t->FKeys = key.substr(0, tilde);
  t->FUniqueKey =
      tilde != std::string::npos && key.substr(tilde + 1, key.find('~', tilde + 1) - tilde - 1) == "X";

  for (int i = 0; i < Table.GetColCount(); ++i) {
    const TKwDbColumn& d = *Table.GetColumns(i);
    if (d.Name == "USERNAME") t->FIsUser = true;
    TKwRtColumn c;
    c.Name = d.Name;
    c.FieldType = d.FieldType;
    c.ControlLabel = d.Caption;
    c.GridLabel = d.Title;
    c.Hint = d.Hint;
    c.Picture = KwRtCompletePicture(d.FieldType, d.Size, d.Decimals, d.Options);
    c.DataSize = d.Size;
    c.Decimals = d.Decimals;
    c.Coded = d.FieldType != ftEnum && !d.EnumId.empty();
    c.Calculated = d.Calculated;
    c.CalcExpr = d.Expression;
    c.BlobType = BlobTypeFromInfo(d.BlobKind)[0];
    c.HasRelation = IsRelation(d);
    if (c.HasRelation) {
      c.DetailForm = ObjectName(Dico, d.DetailForm, dcForm);
      c.DetailBrowse = ObjectName(Dico, d.DetailBrowse, dcBrowse);
      c.DetailField = d.Name.substr(0, 4) + d.LinkField;
      c.LeftJoinChk = d.LeftJoin;
      c.LeftJoinStr = d.LeftJoinText;
      c.StoredCopy = d.LeftJoin && d.IsStored();
      // A link column whose join copies read through it.
      const std::string mark = prefix + d.Name + "~";
      for (int j = 0; j < Table.GetColCount() && !c.LeftJoinRef; ++j) {
        const TKwDbColumn& o = *Table.GetColumns(j);
        c.LeftJoinRef = j != i && IsRelation(o) && o.LeftJoin && !o.LeftJoinText.empty() &&
                        (o.LeftJoinText + "~").find(mark) != std::string::npos;
      }
    }
    t->Columns.push_back(std::move(c));
  }
  return t;
}

int KwRtRegisterDicoTables(TKwDictionary& Dico, TComponent* Owner) {
  KwRtCreateRegistries();
  int n = 0;
  for (int i = 0; i < Dico.GetCount(); ++i) {
    auto* table = dynamic_cast<TKwTblObject*>(Dico.Get(i));
    if (!table) continue;
    TKwRtColumnTable* item = KwRtTableFromDico(Dico, *table, Owner).release();
    KwTblManager->RegisterItem(item->FileName, item->TableName, item->Prefix, item);
    ++n;
  }
  return n;
}
