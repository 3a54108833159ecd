// HvBuilder: the enumeration units and the accessor unit. BuildEnu writes,
// per enumeration object, the class TKwRt<enum> whose GetIntVal gives a
// code's bit (2 to the power of its row), Value(Code, Index) its caption
// translated in the enumeration's context and Value(Int64) the code of a
// bit; each raises for what it does not know. The unit of an enumeration
// without a code holds no class. Then UMain_ENU: one accessor per
// enumeration that has a class, which creates the object at its first use,
// owned by the application's stand-in owner.
#include <cstdint>
#include <vector>

#include "TavVcl/builder/HvBuilder.h"
#include "TavVcl/builder/HvBuilder_p.h"
#include "TavVcl/foundation/KwText.h"
#include "platform/os/Files.h"
#include "platform/rtl/SysUtils.h"

using hvbuilder::CppQuote;

namespace {

constexpr int kMaxRows = 64;

struct TEnumRow {
  std::string Code;      // trimmed
  std::string Captions;  // as stored
  int64_t Bit = 0;
  bool IsCode() const { return !Code.empty(); }
  bool Complete() const { return IsCode() && !AllTrim(Captions).empty(); }
};

std::vector<std::string> Split(const std::string& Text, const std::string& Separator) {
  std::vector<std::string> items;
  for (size_t b = 0;;) {
    const size_t e = Text.find(Separator, b);
    items.push_back(Text.substr(b, e == std::string::npos ? std::string::npos : e - b));
    if (e == std::string::npos) break;
    b = e + Separator.size();
  }
  return items;
}

// The first 64 rows of the value table (info 1): rows separated by code 1
// when the text holds one, else by CR LF; fields by code 2, field 1 the
// code and field 2 the captions. A row's bit is 2 to the power of its index.
std::vector<TEnumRow> EnumRows(const std::string& Table) {
  std::vector<std::string> lines =
      Table.empty() ? std::vector<std::string>()
                    : Split(Table, Table.find('\x01') != std::string::npos ? "\x01" : "\r\n");
  std::vector<TEnumRow> rows;
  for (int i = 0; i < kMaxRows && i < static_cast<int>(lines.size()); ++i) {
    const std::vector<std::string> fields = Split(lines[i], "\x02");
    TEnumRow r;
    r.Code = fields.size() > 1 ? AllTrim(fields[1]) : std::string();
    r.Captions = fields.size() > 2 ? fields[2] : std::string();
    r.Bit = static_cast<int64_t>(uint64_t(1) << i);
    rows.push_back(std::move(r));
  }
  return rows;
}

// A bit as a C++ constant (the 64th row's bit is the lowest 64-bit value).
std::string BitText(int64_t Bit) {
  return Bit == INT64_MIN ? "INT64_MIN" : std::to_string(Bit) + "LL";
}

// The "else " before every test but the first, then the raise after them.
void WriteRaise(TKwBuildCode& Code, bool AnyWritten, const std::string& Raise) {
  Code.WriteLine(AnyWritten ? "else" : "");
  Code.IncIndent();
  Code.WriteLine(Raise);
  Code.DecIndent();
}

// Whether the enumeration's value table holds a code: else it has no class
// and no accessor.
bool HasCodes(const TKwDicoObject& Obj) {
  for (const TEnumRow& r : EnumRows(Obj.GetString(1)))
    if (r.IsCode()) return true;
  return false;
}

// The unit of an enumeration without a code: its files, holding nothing.
void WriteEmptyEnumUnit(const IBuilderContextPtr& Context, TKwClientDico* Dico, TKwDicoObject& Obj) {
  const std::string unit = "U" + Obj.Name();
  TKwBuildCode h(Context, Dico, unit, "h");
  h.WriteLine("#pragma once");
  h.WriteEmptyLine();
  h.WriteObjectComment(Obj);
  h.WriteLine("// No code: the enumeration has no class and no accessor.");
  h.SaveToFile();
  TKwBuildCode c(Context, Dico, unit, "cpp");
  hvbuilder::OpenSource(c);
  c.WriteObjectBanner(Obj);
  c.SaveToFile();
}

void WriteEnumUnit(const IBuilderContextPtr& Context, TKwClientDico* Dico, TKwDicoObject& Obj) {
  const std::string name = Obj.Name();
  const std::string unit = "U" + name;
  const std::string cls = "TKwRt" + name;
  const std::vector<TEnumRow> rows = EnumRows(Obj.GetString(1));
  if (!HasCodes(Obj)) {
    WriteEmptyEnumUnit(Context, Dico, Obj);
    return;
  }

  TKwBuildCode h(Context, Dico, unit, "h");
  hvbuilder::OpenHeader(h, "KwRtItems");
  h.WriteObjectComment(Obj);
  h.WriteFmt("class %s : public TKwRtEnuItem {", {cls});
  h.WriteLine("public:");
  h.IncIndent();
  h.WriteLine("using TKwRtEnuItem::TKwRtEnuItem;");
  h.DecIndent();
  h.WriteLine("protected:");
  h.IncIndent();
  h.WriteLine("int64_t GetIntVal(const std::string& Index) override;");
  h.DecIndent();
  h.WriteLine("public:");
  h.IncIndent();
  h.WriteLine("std::string Value(const std::string& Code, int Index = 0) override;");
  h.WriteLine("std::string Value(int64_t Value) override;");
  h.DecIndent();
  h.WriteLine("};");
  h.SaveToFile();

  TKwBuildCode c(Context, Dico, unit, "cpp");
  hvbuilder::OpenSource(c);
  c.WriteUses("KwTranslate, SysUtils");
  c.WriteEmptyLine();
  c.WriteObjectBanner(Obj);
  const std::string quotedName = hvbuilder::CppEscape(name);

  c.WriteFmt("int64_t %s::GetIntVal(const std::string& Index) {", {cls});
  c.IncIndent();
  bool any = false;
  for (const TEnumRow& r : rows) {
    if (!r.IsCode()) continue;
    c.WriteFmt("%sif (SameText(Index, %s))", {any ? "else " : "", CppQuote(r.Code)});
    c.IncIndent();
    c.WriteFmt("return %s;", {BitText(r.Bit)});
    c.DecIndent();
    any = true;
  }
  WriteRaise(c, any, "throw Exception(\"" + quotedName + ": code \\\"\" + Index + \"\\\" non défini\");");
  c.DecIndent();
  c.WriteLine("}");
  c.WriteEmptyLine();

  c.WriteFmt("std::string %s::Value(const std::string& Code, int Index) {", {cls});
  c.IncIndent();
  any = false;
  for (const TEnumRow& r : rows) {
    if (!r.Complete()) continue;
    c.WriteFmt("%sif (SameText(Code, %s))", {any ? "else " : "", CppQuote(r.Code)});
    c.IncIndent();
    c.WriteLine("switch (Index) {");
    c.IncIndent();
    const std::vector<std::string> captions = Split(r.Captions, "|");
    for (size_t j = 0; j < captions.size(); ++j)
      c.WriteFmt("case %d: return Td(%s, %s);", {static_cast<int>(j), CppQuote(captions[j]), CppQuote(name)});
    c.WriteLine("default: return std::string();");
    c.DecIndent();
    c.WriteLine("}");
    c.DecIndent();
    any = true;
  }
  WriteRaise(c, any, "throw Exception(\"" + quotedName + ": code \\\"\" + Code + \"\\\" non défini\");");
  c.DecIndent();
  c.WriteLine("}");
  c.WriteEmptyLine();

  // Every code comes back from its value, with or without captions.
  c.WriteFmt("std::string %s::Value(int64_t Value) {", {cls});
  c.IncIndent();
  any = false;
  for (const TEnumRow& r : rows) {
    if (!r.IsCode()) continue;
    c.WriteFmt("%sif (Value == %s)", {any ? "else " : "", BitText(r.Bit)});
    c.IncIndent();
    c.WriteFmt("return %s;", {CppQuote(r.Code)});
    c.DecIndent();
    any = true;
  }
  WriteRaise(c, any,
             "throw Exception(\"" + quotedName + ": index \\\"\" + IntToStr(Value) + \"\\\" non défini\");");
  c.DecIndent();
  c.WriteLine("}");
  c.SaveToFile();
}

}  // namespace

bool TBuilder::BuildEnu() {
  bool result = false;
  hvbuilder::TStepLog log("BuildEnu", result);
  // Every enumeration's unit is included; those with codes have accessors.
  std::vector<std::string> names, accessors;
  for (TKwDicoObject* o = FirstObject(dcEnum); o; o = NextObject()) {
    names.push_back(o->Name());
    if (HasCodes(*o)) accessors.push_back(o->Name());
    if (!ShouldBuild(*o)) continue;
    WriteEnumUnit(FContext, FDictionary, *o);
    result = MustBuild = true;
  }
  const std::string out = FContext->OutputPath();
  if (result || !FileExists(out + "UMain_ENU.cpp") || !FileExists(out + "UMain_ENU.h")) {
    std::string units;
    for (const std::string& n : names) units += ", U" + n;
    TKwBuildCode h(FContext, FDictionary, "UMain_ENU", "h");
    hvbuilder::OpenHeader(h, "KwRtItems" + units);
    for (const std::string& n : accessors) h.WriteFmt("TKwRtEnuItem* %s();", {n});
    h.WriteEmptyLine();
    for (const std::string& n : accessors)
      h.WriteFmt("void TKwRt%0:sIntValR(TKwRt%0:s* Self, int64_t& Value, const std::string& Item);", {n});
    h.SaveToFile();

    TKwBuildCode c(FContext, FDictionary, "UMain_ENU", "cpp");
    hvbuilder::OpenSource(c);
    for (const std::string& n : accessors) {
      c.WriteFmt("static TKwRt%0:s* F%0:s = nullptr;", {n});
      c.WriteFmt("TKwRtEnuItem* %s() {", {n});
      c.IncIndent();
      c.WriteFmt("if (!F%0:s) F%0:s = new TKwRt%0:s(KwRtApplicationOwner());", {n});
      c.WriteFmt("return F%s;", {n});
      c.DecIndent();
      c.WriteLine("}");
      c.WriteEmptyLine();
    }
    c.WriteEmptyLine();
    for (const std::string& n : accessors) {
      c.WriteFmt("void TKwRt%0:sIntValR(TKwRt%0:s* Self, int64_t& Value, const std::string& Item) {", {n});
      c.IncIndent();
      c.WriteLine("Value = (*Self)[Item];");
      c.DecIndent();
      c.WriteLine("}");
      c.WriteEmptyLine();
    }
    c.SaveToFile();
  }
  CheckAbort(true);
  return result;
}
