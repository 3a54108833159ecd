// HvBuilder: the code steps. BuildCod gathers the units of their own that
// every later unit includes (UsersUnits) and has a form recompiled when only
// its code changed; BuildUnit writes each code unit of its own as a header
// (its public procedures and declarations) and a source (its includes,
// private types, declarations and procedures, then the public procedures,
// each with its markers). Also the procedures of the companion library's
// code object, its table of callable functions, and the version caption.
#include <filesystem>
#include <system_error>

#include "TavVcl/builder/HvBuilder.h"
#include "TavVcl/builder/HvBuilder_p.h"
#include "TavVcl/builder/HvProcWriter.h"
#include "TavVcl/foundation/KwText.h"
#include "TavVcl/server/KwClientDico.h"
#include "TavVcl/server/KwSrvExtend.h"
#include "platform/rtl/SysUtils.h"

namespace fs = std::filesystem;

namespace {

std::string ProcHeader(const TKwCodeItem& Item, bool DropComment) {
  return hvbuilder::ProcHeader(Item.Head, DropComment);
}

// Deletes the object files of unit U<Name> in the CMake build folder, so
// that the unit is compiled again.
void DeleteCompiledUnit(const std::string& Out, const std::string& Name) {
  std::error_code ec;
  const fs::path build = fs::path(Out) / "build";
  if (!fs::is_directory(build, ec)) return;
  const std::string object = "U" + Name + ".cpp.o";
  for (fs::recursive_directory_iterator it(build, ec), end; !ec && it != end; it.increment(ec))
    if (it->path().filename() == object) fs::remove(it->path(), ec);
}

void WriteSection(TKwBuildCode& Code, const std::string& Marker, const std::string& Text) {
  if (AllTrim(Text).empty()) return;
  Code.WriteFmt("// {.SRCPOS, %s, 0}", {Marker});
  Code.WriteLine(Text);
  Code.WriteEmptyLine();
}

}  // namespace

bool TBuilder::BuildCod() {
  bool result = false;
  UsersUnits.clear();
  hvbuilder::TStepLog log("BuildCod", result, "<<< TBuilder.BuildCod(UsersUnits: %1:s): %0:s", &UsersUnits);
  const std::string out = FContext->OutputPath();
  for (int i = 0; i < FDictionary->GetCount(); ++i) {
    auto* code = dynamic_cast<TKwCodObject*>(FDictionary->Get(i));
    if (!code || code->Kind() != dcCode) continue;
    if (DicoObjectMustBuild(*code, out)) {
      result = MustBuild = true;
      if (TKwDicoObject* parent = FDictionary->ItemByDicoName(code->Parent()))
        DeleteCompiledUnit(out, parent->Name());
    }
    if (!FContext->ManualUses() && code->IsSimpleUnit()) UsersUnits += ", U" + code->Name();
  }
  if (FContext->ManualUses()) UsersUnits = ", UCODtools";
  CheckAbort(true);
  return result;
}

bool TBuilder::BuildUnit() {
  bool result = false;
  hvbuilder::TStepLog log("BuildUnit", result);
  for (TKwDicoObject* o = FirstObject(dcCode); o; o = NextObject()) {
    auto& code = static_cast<TKwCodObject&>(*o);
    if (!code.IsSimpleUnit() || !ShouldBuild(*o)) continue;
    const std::string unit = "U" + o->Name();

    TKwBuildCode h(FContext, FDictionary, unit, "h");
    hvbuilder::OpenHeader(h, FContext->UsesExe() + ", UMain, UMain_ENU");
    h.WriteObjectComment(*o);
    for (int i = 0; i < code.Publics().Count(); ++i)
      h.WriteLine(ProcHeader(*code.Publics().Get(i), true) + ";");
    h.WriteEmptyLine();
    WriteSection(h, "#VarPublic", code.GetString(2));
    h.SaveToFile();

    TKwBuildCode c(FContext, FDictionary, unit, "cpp");
    hvbuilder::OpenSource(c);
    // The include list: the code object's own, then the units of their
    // own, never this one.
    std::string uses = AllTrim(code.GetString(4));
    if (!uses.empty() && uses.back() == ';') uses = AllTrim(uses.substr(0, uses.size() - 1));
    std::string list;
    if (FContext->ManualUses() && o->Name() == "CODtools")
      list = ", " + uses;
    else
      list = (uses.empty() ? std::string() : ", " + uses) + UsersUnits;
    // Item by item, so that the unit never lists itself, however often
    // its name stands in the list.
    std::string kept;
    for (size_t b = 0; b < list.size();) {
      const size_t e = std::min(list.find(',', b), list.size());
      const std::string item = AllTrim(list.substr(b, e - b));
      if (!item.empty() && !SameText(item, unit)) kept += (kept.empty() ? "" : ", ") + item;
      b = e + 1;
    }
    if (!kept.empty()) {
      c.WriteUses(kept);
      c.WriteEmptyLine();
    }
    WriteSection(c, "#TypePrivate", code.GetString(7));
    WriteSection(c, "#VarPrivate", code.GetString(3));
    c.WriteObjectBanner(*o);
    c.WriteSectionBanner("Procédures privées");
    // A private procedure is declared static: the definition below keeps
    // that linkage, as a Pascal unit kept it to itself.
    if (code.Privates().Count() > 0) {
      for (int i = 0; i < code.Privates().Count(); ++i)
        c.WriteLine("static " + ProcHeader(*code.Privates().Get(i), true) + ";");
      c.WriteEmptyLine();
    }
    for (int i = 0; i < code.Privates().Count(); ++i) {
      const TKwCodeItem& item = *code.Privates().Get(i);
      const std::string head = ProcHeader(item, true);
      WriteProcBody(c, head, nullptr, item, ProcName(head), "COD");
    }
    c.WriteSectionBanner("Procédures publiques");
    for (int i = 0; i < code.Publics().Count(); ++i) {
      const TKwCodeItem& item = *code.Publics().Get(i);
      const std::string head = ProcHeader(item, true);
      WriteProcBody(c, head, nullptr, item, ProcName(head), "COD");
    }
    c.SaveToFile();
    result = MustBuild = true;
  }
  CheckAbort(true);
  return result;
}

TKwCodObject* TBuilder::FindLibraryCode() const {
  return FDictionary ? dynamic_cast<TKwCodObject*>(FDictionary->ItemByName("CODlib", dcCode)) : nullptr;
}

void TBuilder::WriteLibraryProcs(TKwBuildCode& Writer, int Part, bool Private) const {
  TKwCodObject* lib = FindLibraryCode();
  if (!lib) return;
  if (Part == 4) {
    // Only what this table names is ever called by name: the server does
    // not look names up among the symbols the library's handle resolves.
    Writer.WriteFmt("extern \"C\" const TKwLibraryFunction %s[] = {", {KW_LIBRARY_FUNCTIONS});
    for (int i = 0; i < lib->Publics().Count(); ++i) {
      const std::string name = ProcName(ProcHeader(*lib->Publics().Get(i), true));
      if (!name.empty()) Writer.WriteFmt("\t{%s, KwLibraryCallable(%s)},", {hvbuilder::CppQuote(name), name});
    }
    Writer.WriteLine("\t{nullptr, nullptr}};");
    return;
  }
  TKwCode& procs = Private ? lib->Privates() : lib->Publics();
  for (int i = 0; i < procs.Count(); ++i) {
    const TKwCodeItem& item = *procs.Get(i);
    // A declaration ends with ";", which a comment would swallow.
    switch (Part) {
      case 1:
        Writer.WriteLine("extern \"C\" " + ProcHeader(item, true) + ";");
        break;
      case 2:
        Writer.WriteLine(ProcHeader(item, true) + ";");
        break;
      case 3: {
        const std::string head = ProcHeader(item, false);
        WriteProcBody(Writer, head, nullptr, item, ProcName(head), "");
        break;
      }
      default:
        break;
    }
  }
}

std::string TBuilder::VersionCaption(const std::string& Text) const {
  const TVersionInfos v = FApp ? FApp->GetVersionInfos(19) : TVersionInfos{};
  return Text + " v" + TVersionInfosHelper::ToString(v, vpBuild);
}
