// HvBuilder: the table units. BuildTbl writes, per table object, the
// descriptor class TKwRt<table> (U<table>.h) and its constants
// (U<table>.cpp): the constructor sets the table's members, GetFieldInfo is
// one exact comparison per column in the dictionary's order that fills the
// record with that column's constants, and a registrar registers one
// descriptor with KwTblManager when the unit loads. The constants are those
// KwRtTableFromDico derives from the table object, so a generated unit and
// the descriptor built from the dictionary at run time answer alike.
#include "TavVcl/builder/HvBuilder.h"
#include "TavVcl/builder/HvBuilder_p.h"
#include "TavVcl/foundation/KwSqlTools.h"
#include "TavVcl/server/KwClientDico.h"
#include "TavVcl/session/KwRtDescriptors.h"
#include "TavVcl/session/KwSession.h"
#include "platform/rtl/SysUtils.h"

using hvbuilder::CppBool;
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

void WriteColumnBlock(TKwBuildCode& Code, const TKwRtColumn& C, bool First) {
  Code.WriteFmt("%sif (FieldName == %s) {", {First ? "" : "else ", CppQuote(C.Name)});
  Code.IncIndent();
  Code.WriteFmt("Info.FieldType = %s;", {FieldTypeStr[C.FieldType]});
  Code.WriteFmt("Info.ControlLabel = %s;", {CppQuote(C.ControlLabel)});
  Code.WriteFmt("Info.GridLabel = %s;", {CppQuote(C.GridLabel)});
  Code.WriteFmt("Info.Hint = %s;", {CppQuote(C.Hint)});
  Code.WriteFmt("Info.DataSize = %d;", {C.DataSize});
  Code.WriteFmt("Info.Decimals = %d;", {C.Decimals});
  Code.WriteFmt("Info.BlobType = '%s';", {std::string(1, C.BlobType)});
  if (C.Calculated) {
    Code.WriteLine("Info.Calculated = true;");
    Code.WriteFmt("Info.CalcExpr = %s;", {CppQuote(C.CalcExpr)});
  } else {
    Code.WriteLine("Info.Calculated = false;");
  }
  const std::string& p = C.Picture;
  if (C.FieldType == ftInteger) Code.WriteFmt("Info.AutoMax = %s;", {CppBool(KwRtOptionSet(p, "AUTOMAX"))});
  if (KwRtOptionSet(p, "IV"))
    Code.WriteFmt("Info.InitValue = %s;", {CppQuote(KwRtInitValue(PictureOption(p, "IV")))});
  if (KwRtOptionSet(p, "IVD")) Code.WriteLine("Info.InitOnDuplicMode = true;");
  if (KwRtOptionSet(p, "PIV"))
    Code.WriteFmt("Info.ParentInitValue = %s;", {CppQuote(KwRtInitValue(PictureOption(p, "PIV")))});
  if (KwRtOptionSet(p, "OBLIG")) Code.WriteLine("Info.Required = true;");
  if (KwRtOptionSet(p, "MULTI")) Code.WriteLine("Info.MultiSelect = true;");
  Code.WriteFmt("Info.Picture = %s;", {CppQuote(p)});
  Code.WriteFmt("Info.HasRelation = %s;", {CppBool(C.HasRelation)});
  if (C.HasRelation) {
    if (!C.DetailForm.empty()) Code.WriteFmt("Info.DetailForm = %s;", {CppQuote(C.DetailForm)});
    if (!C.DetailBrowse.empty()) Code.WriteFmt("Info.DetailBrowse = %s;", {CppQuote(C.DetailBrowse)});
    Code.WriteFmt("Info.DetailField = %s;", {CppQuote(C.DetailField)});
    Code.WriteFmt("Info.LeftJoinChk = %s;", {CppBool(C.LeftJoinChk)});
    if (C.LeftJoinChk && !C.LeftJoinStr.empty())
      Code.WriteFmt("Info.LeftJoinStr = %s;", {CppQuote(C.LeftJoinStr)});
    if (C.LeftJoinRef) Code.WriteLine("Info.LeftJoinRef = true;");
  }
  Code.DecIndent();
  Code.WriteLine("}");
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
    hvbuilder::OpenHeader(h, FContext->UsesExe() + ", KwRtTables, KwFieldInfo");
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
    c.WriteObjectBanner(*o);
    c.WriteLine("#include \"UMain.h\"");
    c.WriteEmptyLine();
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
    for (size_t i = 0; i < d->Columns.size(); ++i) WriteColumnBlock(c, d->Columns[i], i == 0);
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
