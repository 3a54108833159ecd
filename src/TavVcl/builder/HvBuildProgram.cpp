// HvBuilder: the program, the companion library and their resources.
// BuildLib writes <P>_lib.cpp (CODlib's procedures, exported with C
// linkage, the table of the public ones that callers may call, and the
// table units beside it in the library's target) and compiles the
// library; BuildDpr writes <P>.cpp, the program's main: the name
// registrations in procedures of at most 1000 dictionary objects, the
// session's opening from the command line, and the main block that starts
// the run time and shows the main form; BuildRes writes the version
// resource (and the program's icon) as a C++ source, again only when the
// compiled file's version is not the application's.
#include <filesystem>
#include <fstream>
#include <system_error>

#include "TavVcl/builder/HvBuilder.h"
#include "TavVcl/builder/HvBuilder_p.h"
#include "TavVcl/controls/KwCtrls.h"
#include "TavVcl/foundation/KwGraphics.h"
#include "TavVcl/foundation/KwText.h"
#include "TavVcl/server/KwClientDico.h"
#include "platform/gui/Graphics.h"
#include "platform/os/Files.h"
#include "platform/rtl/SysUtils.h"

namespace fs = std::filesystem;
using hvbuilder::CppQuote;
using hvbuilder::LogVerbose;

namespace {

// The run time's start and the dictionary's launch, as the main block
// calls them.
const char* const kRtInitialize = "RtInitialize(std::vector<std::string>(argv + 1, argv + argc));";
const char* const kLaunchDico = "LaunchDico();";

// The units the program's main names beyond its fixed list.
const char* const kProgramUses =
    "Forms, SysUtils, Dialogs, UMain_ENU, KwLogin2, KwSplash, KwExcel, KwTools, KwSckt, KwXPress, KwRtProcs, "
    "KwCtrls, KwSession, HvLogger, KwRtNames, KwRtMenus, KwRtProgram, KwMainHook, KwSystem, KwParams, Desktop, "
    "<filesystem>";

}  // namespace

bool IsNameRegistered(const TKwDicoObject& Obj) {
  const std::string id = UpperCase(Obj.Key());
  return !StartsStr("USR", id) && !StartsStr("RPF", id) && !StartsStr("RPT", id);
}

int TBuilder::WriteNameRegistrations(TKwBuildCode& W) {
  const int count = FDictionary->GetCount();
  const int chunks = (count + 999) / 1000;
  for (int k = 1; k <= chunks; ++k) {
    W.WriteFmt("void RegisterNames_%d() {", {k});
    for (int i = (k - 1) * 1000; i < std::min(k * 1000, count); ++i) {
      const TKwDicoObject& o = *FDictionary->Get(i);
      if (IsNameRegistered(o))
        W.WriteFmt("\tKwNamManager->RegisterItem(%s, %s);", {CppQuote(o.Key()), CppQuote(o.Name())});
    }
    W.WriteLine("}");
  }
  W.WriteEmptyLine();
  return chunks;
}

void TBuilder::CompileTarget(std::string& Name, bool Library) {
  BuildRes(Name, Library);
  Status("Compilation de " + VersionCaption(Name));
  BuildProject(Name, Library ? "dll" : "exe");
  Notify(beAfterBuild, biNone, "Compilation de " + VersionCaption(fs::path(Name).filename().string()) + " terminée");
  CheckAbort(false);
}

void TBuilder::BuildLib() {
  bool done = false;
  hvbuilder::TStepLog log("BuildLib", done, "<<< TBuilder.BuildLib()");
  FLibName = FContext->ProjectName() + "_lib";
  TKwCodObject* lib = FindLibraryCode();
  if (!lib) return;
  TKwBuildCode w(FContext, FDictionary, FLibName, "cpp");
  std::string uses = AllTrim(lib->GetString(4));
  if (!uses.empty() && uses.back() == ';') uses = AllTrim(uses.substr(0, uses.size() - 1));
  if (!uses.empty()) uses = ", " + uses;
  // The table units are compiled into the library's target.
  for (TKwDicoObject* t = FirstObject(dcTable); t; t = NextObject()) uses += ", U" + t->Name();
  w.WriteUses(FContext->UsesDll() + ", KwRtProcs, KwSrvExtend" + uses);
  for (const auto& [marker, info] : {std::pair<const char*, int>{"#VarPublic", 2}, {"#VarPrivate", 3}}) {
    if (AllTrim(lib->GetString(info)).empty()) continue;
    w.WriteEmptyLine();
    w.WriteFmt("// {.SRCPOS, %s, 0}", {marker});
    w.WriteLine(lib->GetString(info));
  }
  w.WriteEmptyLine();
  // The exports first: the later declarations and the bodies keep their
  // C linkage.
  if (lib->Publics().Count() > 0) {
    WriteLibraryProcs(w, 1, false);
    w.WriteEmptyLine();
  }
  WriteLibraryProcs(w, 2, false);
  WriteLibraryProcs(w, 2, true);
  WriteLibraryProcs(w, 3, false);
  WriteLibraryProcs(w, 3, true);
  w.WriteEmptyLine();
  WriteLibraryProcs(w, 4, false);
  w.WriteEmptyLine();
  w.WriteLine("namespace {");
  w.WriteLine("struct TLibraryStart {");
  w.WriteLine("\tTLibraryStart() { SetLogConfigFile(TAVCLIENT_INI); }");
  w.WriteLine("} LibraryStart;");
  w.WriteLine("}  // namespace");
  w.SaveToFile();
  CompileTarget(FLibName, true);
  done = true;
}

void TBuilder::BuildDpr() {
  bool done = false;
  hvbuilder::TStepLog log("BuildDpr", done, "<<< TBuilder.BuildDpr()");
  const std::string project = FContext->ProjectName();
  FExeName = project;
  Status("Génération du DPR de " + VersionCaption(project));
  TKwBuildCode w(FContext, FDictionary, project, "cpp");
  w.WriteUses(kProgramUses);
  for (TKwDicoCategory kind : {dcForm, dcCode, dcBrowse, dcTable, dcImage, dcAction, dcMenu}) {
    for (TKwDicoObject* o = FirstObject(kind); o; o = NextObject()) {
      if (kind == dcCode && !static_cast<TKwCodObject*>(o)->IsSimpleUnit()) continue;
      w.WriteFmt("// (%s)", {o->GetFileName()});
      w.WriteFmt("#include \"U%s.h\"", {o->Name()});
    }
  }
  if (TKwDicoObject* app = FirstObject(dcApplication)) {
    w.WriteFmt("// (%s)", {app->GetFileName()});
    w.WriteLine("#include \"UMain.h\"");
  }
  w.WriteEmptyLine();
  w.WriteLine("namespace {");
  w.WriteEmptyLine();
  const int chunks = WriteNameRegistrations(w);

  // The session: the client .ini file, the options, then the transparent
  // login when a user and the password (from its file) are given.
  bool init0 = false;
  TKwCodObject* main = nullptr;
  for (int i = 0; i < FDictionary->GetCount(); ++i)
    if (FDictionary->Get(i)->Kind() == dcCode && FDictionary->Get(i)->Name() == "CODmain")
      main = static_cast<TKwCodObject*>(FDictionary->Get(i));
  if (main) {
    TKwCode& list = main->Publics().Count() > 0 ? main->Publics() : main->Privates();
    for (int j = 0; j < list.Count() && !init0; ++j)
      init0 = ContainsStr(UpperCase(list.Get(j)->Head), "INITAPPLICATION0");
  }
  w.WriteLine("int OpenSession(const std::vector<std::string>& Arguments) {");
  w.IncIndent();
  w.WriteFmt("ReadProgramArguments(Arguments, %s);", {CppQuote(project)});
  w.WriteLine("SetLogConfigFile(TAVCLIENT_INI);");
  if (init0) w.WriteLine("InitApplication0();");
  w.WriteLine("if (FDesignSession) return 0;");
  w.WriteLine("std::string password;");
  w.WriteLine("try {");
  w.WriteLine("\tpassword = ProgramPassword();");
  w.WriteLine("} catch (const std::exception& E) {");
  w.WriteLine("\tLogger()->Error(\"Session\", E.what());");
  w.WriteLine("\treturn KW_LOGIN_CANCELLED;");
  w.WriteLine("}");
  w.WriteLine("const int result = ::OpenSession(PAR_S[\"Project\"], PAR_S[\"User\"], password);");
  if (*kLaunchDico) {
    w.WriteLine("try {");
    w.WriteFmt("\t%s", {kLaunchDico});
    w.WriteLine("} catch (...) {");
    w.WriteLine("}");
  }
  w.WriteLine("return result;");
  w.DecIndent();
  w.WriteLine("}");
  w.WriteEmptyLine();
  w.WriteLine("}  // namespace");
  w.WriteEmptyLine();

  w.WriteLine("int main(int argc, char** argv) {");
  w.IncIndent();
  w.WriteLine("RUNTIME_MODE = true;");
  w.WriteFmt("DicoGUID = %s;", {CppQuote(FBuildID)});
  w.WriteLine("Application->Initialize();");
  w.WriteLine("RuntimeSplash = true;");
  const bool mvprod = SameText(project, "MVProd");
  if (!mvprod) {
    w.WriteLine("Splash(\"Initialisation...\", 20);");
    if (!SameText(project, "HORNVEL")) {
      w.WriteLine("if (!CtrlDown() || !AltDown())");
      w.WriteLine("\tif (!MonoInstance(UpperCase(std::filesystem::path(argv[0]).stem().string()), false)) return 1;");
    }
  }
  w.WriteLine(kRtInitialize);
  for (int k = 1; k <= chunks; ++k) w.WriteFmt("RegisterNames_%d();", {k});
  if (FApp && !FApp->GetString(8).empty())
    w.WriteFmt("KwMnuManager->SelectMenu(KwRtFileNameToName(%s));", {CppQuote(FApp->GetString(8))});
  w.WriteLine("if (OpenSession(std::vector<std::string>(argv + 1, argv + argc)) != 0) {");
  if (!mvprod) w.WriteLine("\tSplash(\"\", 10);");
  w.WriteLine("\treturn 1;");
  w.WriteLine("}");
  w.WriteLine("TKwBaseForm* form = CreateForm(\"TMain\", nullptr);");
  w.WriteLine("if (!form) return 1;");
  w.WriteLine("Application->SetMainForm(form);");
  w.WriteLine("form->Show();");
  w.WriteLine("Application->Run();");
  w.WriteLine("return 0;");
  w.DecIndent();
  w.WriteLine("}");
  w.SaveToFile();

  CompileTarget(FExeName, false);
  done = true;
}

void TBuilder::BuildRes(const std::string& Name, bool ForLibrary) {
  const std::string status = "Génération de la ressource de " + VersionCaption(Name);
  LogVerbose(">>> TBuilder.BuildRes(projectName: %0:s, dll: %1:s)", {Name, BoolToStr(ForLibrary, true)});
  LogVerbose("%0:s", {status});
  Status(status);
  const std::string out = FContext->OutputPath();
  // The resource is the C++ source <Name>_res.cpp, compiled with its target.
  const std::string res = out + Name + "_res.cpp";
  const TVersionInfos want = FApp ? FApp->GetVersionInfos(19) : TVersionInfos{};
  TVersionInfos got{};
  const bool same = TVersionInfosHelper::TryGet(out + Name + (ForLibrary ? ".so" : ""), got) && got == want;
  if (!FileExists(res) || !same) {
    try {
      LogVerbose("Rebuilding %2:s from v%0:s to v%1:s",
                 {TVersionInfosHelper::ToString(want, vpBuild), TVersionInfosHelper::ToString(got, vpBuild), res});
      if (FileExists(res)) DeleteFile(res);
      TKwBuildCode w(FContext, FDictionary, Name + "_res", "cpp");
      w.WriteVersionResource(FDictionary->GetCurrentApp(), ForLibrary);
      if (!ForLibrary) {
        // The program's icon, as picture text.
        TBitmap* icon = KwThemeManager && KwThemeManager->Form
                            ? KwThemeManager->Form->Picture(FContext->MainProduct() ? "ImgMV1" : "ImgHV")
                            : nullptr;
        if (icon) {
          w.WriteEmptyLine();
          w.WriteLine("namespace {");
          w.WriteLine("const char MainIcon[] =");
          const std::string text = ImgToText(*icon);
          for (size_t i = 0; i < text.size(); i += 100) w.WriteLine("\t" + CppQuote(text.substr(i, 100)));
          w.WriteLine("\t;");
          w.WriteLine("struct TIconResource {");
          w.WriteLine("\tTIconResource() { RegisterResource(\"MAINICON\", MainIcon, sizeof(MainIcon) - 1); }");
          w.WriteLine("} IconResource;");
          w.WriteLine("}  // namespace");
        }
      }
      w.SaveToFile();
      // The version the compiled file will carry.
      std::ofstream(out + Name + (ForLibrary ? ".so" : "") + ".version")
          << TVersionInfosHelper::ToString(want, vpBuild) << "\n";
    } catch (const ETavrixException&) {
      throw;
    } catch (const std::exception& e) {
      throw ETavrixException(e.what());
    }
  }
  CheckAbort(true);
  LogVerbose("<<< TBuilder.BuildRes()", {});
}
