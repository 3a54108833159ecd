// HvBuilder: the table units. BuildTbl writes, per table object, the
// descriptor class TKwRt<table> (U<table>.h) and its constants
// (U<table>.cpp): the constructor sets the table's members, the columns
// are one constant table in the dictionary's order (the constants
// KwRtTableFromDico derives from the table object, so a generated unit and
// the descriptor built from the dictionary at run time answer alike),
// GetFieldInfo fills the record from the first column of that exact name,
// and a registrar registers one descriptor with KwTblManager when the unit
// loads. A unit includes only the run-time headers its code uses.
#include "TavVcl/builder/HvBuilder.h"
#include "TavVcl/builder/HvBuilder_p.h"
#include "TavVcl/foundation/KwSqlTools.h"
#include "TavVcl/server/KwClientDico.h"
#include "TavVcl/session/KwRtDescriptors.h"
#include "TavVcl/session/KwSession.h"
#include "platform/rtl/SysUtils.h"

using hvbuilder::CppBool;
using hvbuilder::CppChar;
using hvbuilder::CppQuote;

namespace {

// Each time the entries gathered ("~" before each) pass 80 characters they
// are written and gathering starts again; the first line assigns, the
// later ones append.
void WriteChildPrefix(TKwBuildCode& Code, const std::string& ChildPrefix) {
  if (ChildPrefix.empty()) return;
  bool first = true;
  std::string gathered;
  auto flush = [&] {
    if (first)
      Code.WriteFmt("FChildPrefix = %s;", {CppQuote(gathered.substr(1))});
    else
      Code.WriteFmt("FChildPrefix += %s;", {CppQuote(gathered)});
    first = false;
    gathered.clear();
  };
  for (size_t b = 0; b <= ChildPrefix.size();) {
    const size_t e = std::min(ChildPrefix.find('~', b), ChildPrefix.size());
    gathered += "~" + ChildPrefix.substr(b, e - b);
    if (gathered.size() > 80) flush();
    b = e + 1;
  }
  if (!gathered.empty()) flush();
}

// One row of the unit's column table: the members that differ from the
// defaults of TKwRtColumnDef, in its order, as designated initializers.
std::string ColumnRow(const TKwRtColumn& C) {
  const TKwRtColumnDef d;
  std::string row = "{.Name = " + CppQuote(C.Name);
  auto text = [&](const char* Member, const std::string& Value) {
    if (!Value.empty()) row += std::string(", .") + Member + " = " + CppQuote(Value);
  };
  auto flag = [&](const char* Member, bool Value) {
    if (Value) row += std::string(", .") + Member + " = true";
  };
  if (C.FieldType != d.FieldType) row += std::string(", .FieldType = ") + FieldTypeStr[C.FieldType];
  text("ControlLabel", C.ControlLabel);
  text("GridLabel", C.GridLabel);
  text("Hint", C.Hint);
  text("Picture", C.Picture);
  if (C.DataSize != d.DataSize) row += ", .DataSize = " + std::to_string(C.DataSize);
  if (C.Decimals != d.Decimals) row += ", .Decimals = " + std::to_string(C.Decimals);
  flag("Coded", C.Coded);
  flag("Calculated", C.Calculated);
  if (C.Calculated) text("CalcExpr", C.CalcExpr);
  if (C.BlobType != d.BlobType) row += ", .BlobType = " + CppChar(C.BlobType);
  flag("HasRelation", C.HasRelation);
  if (C.HasRelation) {
    text("DetailForm", C.DetailForm);
    text("DetailBrowse", C.DetailBrowse);
    text("DetailField", C.DetailField);
    flag("LeftJoinChk", C.LeftJoinChk);
    if (C.LeftJoinChk) text("LeftJoinStr", C.LeftJoinStr);
    flag("LeftJoinRef", C.LeftJoinRef);
    if (C.LeftJoinChk) flag("StoredCopy", C.StoredCopy);
  }
  return row + "},";
}

}  // namespace

bool TBuilder::BuildTbl() {
  bool result = false;
  hvbuilder::TStepLog log("BuildTbl", result);
  for (TKwDicoObject* o = FirstObject(dcTable); o; o = NextObject()) {
    if (!ShouldBuild(*o)) continue;
    auto& table = static_cast<TKwTblObject&>(*o);
    const std::unique_ptr<TKwRtColumnTable> d = KwRtTableFromDico(*FDictionary, table);
    const std::string unit = "U" + o->Name();
    const std::string cls = "TKwRt" + o->Name();

    TKwBuildCode h(FContext, FDictionary, unit, "h");
    hvbuilder::OpenHeader(h, "KwRtItems");
    h.WriteObjectComment(*o);
    h.WriteFmt("class %s : public TKwRtTblItem {", {cls});
    h.WriteLine("public:");
    h.IncIndent();
    h.WriteFmt("explicit %s(TComponent* AOwner);", {cls});
    h.WriteLine("void GetFieldInfo(const std::string& FieldName,");
    h.IncIndent();
    h.WriteLine("TKwRtFieldInfo& Info) override;");
    h.DecIndent();
    h.DecIndent();
    h.WriteLine("};");
    h.SaveToFile();

    TKwBuildCode c(FContext, FDictionary, unit, "cpp");
    hvbuilder::OpenSource(c);
    c.WriteUses("KwRtDescriptors, KwRtProcs, KwRtTables");
    c.WriteEmptyLine();
    c.WriteObjectBanner(*o);
    const std::string columns = "k" + o->Name() + "Columns";
    if (!d->Columns.empty()) {
      c.WriteLine("namespace {");
      c.WriteEmptyLine();
      c.WriteFmt("constexpr TKwRtColumnDef %s[] = {", {columns});
      c.IncIndent();
      for (const TKwRtColumn& col : d->Columns) c.WriteLine(ColumnRow(col));
      c.DecIndent();
      c.WriteLine("};");
      c.WriteEmptyLine();
      c.WriteLine("}  // namespace");
      c.WriteEmptyLine();
    }
    c.WriteFmt("%s::%s(TComponent* AOwner) : TKwRtTblItem(AOwner) {", {cls, cls});
    c.IncIndent();
    WriteChildPrefix(c, d->FChildPrefix);
    c.WriteFmt("FLink = %s;", {CppQuote(d->FLink)});
    c.WriteFmt("FIsUser = %s;", {CppBool(d->FIsUser)});
    c.WriteFmt("FKeys = %s;", {CppQuote(d->FKeys)});
    c.WriteFmt("FUniqueKey = %s;", {CppBool(d->FUniqueKey)});
    c.DecIndent();
    c.WriteLine("}");
    c.WriteEmptyLine();
    c.WriteFmt("void %s::GetFieldInfo(const std::string& FieldName,", {cls});
    c.IncIndent();
    c.WriteLine("TKwRtFieldInfo& Info) {");
    if (!d->Columns.empty()) c.WriteFmt("KwRtColumnsFieldInfo(%s, FieldName, Info);", {columns});
    c.DecIndent();
    c.WriteLine("}");
    c.WriteEmptyLine();
    hvbuilder::WriteRegistration(
        c, {Format("KwTblManager->RegisterItem(%s, %s, %s, new %s(nullptr));",
                   {CppQuote(o->Key()), CppQuote(o->Name()), CppQuote(table.GetString(2)), cls})});
    c.SaveToFile();
    result = MustBuild = true;
  }
  CheckAbort(true);
  return result;
}
