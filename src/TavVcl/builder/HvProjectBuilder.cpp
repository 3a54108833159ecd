// HvProjectBuilder: the build context, read once from the client .ini file
// and the dictionary's application object, its factory and StrJoin. The
// generated-file writer is in HvBuildCode.cpp.
#include "TavVcl/builder/HvProjectBuilder.h"

#include "TavVcl/foundation/HvLogger.h"
#include "TavVcl/foundation/KwList.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSystem.h"
#include "TavVcl/foundation/KwText.h"
#include "TavVcl/server/KwClientDico.h"
#include "platform/os/Files.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/SysUtils.h"

const char* const DEFAULT_USES =
    "SysUtils, DateUtils, Variants, Classes, Graphics, StdCtrls, Controls, Dialogs, Forms, Menus, IniFiles, "
    "ComCtrls, ExtCtrls, TypInfo, Grids, KwMemoryDataSet, KwMenus, ADODB, ClientDataSet, KwLogin2, KwMemTable, "
    "KwDocEngine, KwRounding, KwTools, KwXPress, KwForms, KwSheet, KwCtrls, KwSession, KwRtProcs, KwRtImages, "
    "KwRtActions, KwRtForms, KwRtStart, KwMsg, KwExcel, KwSckt, KwDico, KwFic, HvLogger";

namespace {

// Items of Text between ";", each trimmed of codes 0 to 32, empty ones dropped.
TStringDynArray SplitList(std::string_view Text) {
  TStringDynArray items;
  size_t start = 0;
  while (start <= Text.size()) {
    size_t end = Text.find(';', start);
    if (end == std::string_view::npos) end = Text.size();
    std::string item = AllTrim(Text.substr(start, end - start));
    if (!item.empty()) items.push_back(std::move(item));
    start = end + 1;
  }
  return items;
}

std::string WithSlash(const std::string& Path) {
  if (!Path.empty() && Path.back() == '/') return Path;
  return Path + "/";
}

}  // namespace

TBuilderContext::TBuilderContext(TKwClientDico* Dictionary, const std::string& IniFileName,
                                 const std::string& ProjectName, const std::string& LibraryPath,
                                 const std::string& OutputBinPath) {
  if (!Dictionary) throw ETavrixException("Dictionary not assigned.");
  if (!FileExists(IniFileName)) throw ETavrixException("File \"%0:s\" not found.", {IniFileName});
  FProjectName = ProjectName;
  FIniFileName = IniFileName;
  FMainProduct = ProjectName.size() >= 6 && EqualText(std::string_view(ProjectName).substr(0, 6), "MvProd");

  TIniFile ini(IniFileName);
  FD32Path = WithSlash(ini.ReadString("TavCompiler", "CompilerPath", ""));
  std::string libs = !LibraryPath.empty() && DirectoryExists(LibraryPath)
                         ? LibraryPath
                         : ini.ReadString("TavCompiler", "LibraryPath", "");
  libs += ";" + ini.ReadString(ProjectName, "LibraryPath", "");
  for (const std::string& item : SplitList(libs)) FLibPaths.push_back(WithSlash(item));
  FOutputPath = WithSlash(PathCombine({ini.ReadString("TavCompiler", "OutputPath", ""), ProjectName}));
  FOutputBinPath = OutputBinPath;
  FExternalPackages = SplitList(ini.ReadString("TavCompiler", "ExternalPackages", ""));
  FExternalUses = SplitList(ini.ReadString("TavCompiler", "ExternalUses", ""));
  TKwAppObject* app = Dictionary->GetCurrentApp();
  FManualUses = (app && app->GetBoolean(18)) || EqualText(ini.ReadString(ProjectName, "ManualUses", ""), "X");
  FAutoIncBuild = EqualText(ini.ReadString(ProjectName, "AutoIncBuildNumber", PAR_B.GetItem("ModeClient") ? "X" : ""), "X");
  FSqlServerEngine = UpperCase(ini.ReadString(ProjectName, "DataEngine", "")) == "SQLSERVER";

  std::string external;
  for (const std::string& unit : FExternalUses) external += ", " + unit;
  FUsesExe = std::string(DEFAULT_USES) + ", " + (external.empty() ? external : external.substr(2));
  FUsesDll = DEFAULT_USES;
}

std::string TBuilderContext::OutputBinPath() const {
  return FOutputBinPath.empty() ? FOutputPath : FOutputBinPath;
}

void TBuilderContext::DumpContext() const {
  ILoggerPtr log = Logger();
  if (!log->VerboseEnabled()) return;
  auto line = [&](std::string_view Fmt, const std::string& Value) { log->VerboseFmt("Build", Fmt, {Value}); };
  log->Verbose("Build", "TBuilderContext {");
  line("    D32Path:          %0:s", FD32Path);
  line("    LibPaths:         %0:s", TBuilderHelper::StrJoin(FLibPaths, ";", false));
  line("    OutputPath:       %0:s", FOutputPath);
  line("    OutputBinPath:    %0:s", OutputBinPath());
  line("    ExternalPackages: %0:s", TBuilderHelper::StrJoin(FExternalPackages, ";", false));
  line("    ExternalUses:     %0:s", TBuilderHelper::StrJoin(FExternalUses, ";", false));
  line("    ManualUses:       %0:s", BoolToStr(FManualUses, true));
  line("    AutoIncBuild:     %0:s", BoolToStr(FAutoIncBuild, true));
  line("    UsesExe:          %0:s", FUsesExe);
  line("    UsesDll:          %0:s", FUsesDll);
  line("    ProjectName:      %0:s", FProjectName);
  log->Verbose("Build", "}");
}

IBuilderContextPtr TBuilderFactory::CreateContext(TKwClientDico* Dictionary, const std::string& IniFileName,
                                                  const std::string& ProjectName, const std::string& LibraryPath,
                                                  const std::string& OutputBinPath) {
  return std::make_shared<TBuilderContext>(Dictionary, IniFileName, ProjectName, LibraryPath, OutputBinPath);
}

std::string TBuilderHelper::StrJoin(const TStringDynArray& List, std::string_view Separator, bool SkipEmpty) {
  std::string text;
  bool first = true;
  for (const std::string& item : List) {
    if (SkipEmpty && item.empty()) continue;
    if (!first) text += Separator;
    text += item;
    first = false;
  }
  return text;
}
