// HvBuilder: the build driver. Build runs the tool check, the log file,
// the copy lists, the output folder's cleaning, the dictionary's re-read,
// the paths, the generator steps, the version raise and the program
// folder, then compiles; its failures are counted and notified as fatal
// errors. Also the objects' out-of-date test, the program-folder pattern
// and the toolchain settings. The compiler runs are in HvBuilderCompile.cpp.
#include "TavVcl/builder/HvBuilder.h"
#include "TavVcl/builder/HvBuilder_p.h"

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <system_error>
#include <typeinfo>

#include "TavVcl/foundation/HvLogger.h"
#include "TavVcl/foundation/KwError.h"
#include "TavVcl/foundation/KwSystem.h"
#include "TavVcl/foundation/KwText.h"
#include "TavVcl/server/KwClientDico.h"
#include "TavVcl/server/KwDicoFile.h"
#include "platform/os/Files.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/SysUtils.h"

namespace fs = std::filesystem;
using hvbuilder::LogVerbose;

namespace {

// A file's date, false when it is missing.
bool FileDate(const std::string& Name, TDateTime& Date) { return TKwDicoObject::TryGetFileDate(Name, Date); }

// U<Unit>.cpp and U<Unit>.h exist in Folder and the object is not newer
// than the source.
bool UnitMustBuild(const TKwDicoObject& Obj, const std::string& Folder, const std::string& Unit) {
  TDateTime source = 0, header = 0;
  if (!FileDate(Folder + "U" + Unit + ".cpp", source) || !FileDate(Folder + "U" + Unit + ".h", header)) return true;
  return Obj.Date() > source;
}

}  // namespace

// ---- toolchain ------------------------------------------------------------------

TBuilderTools TBuilderTools::FromIni(const std::string& IniFileName) {
  TBuilderTools t;
  TIniFile ini(IniFileName);
  auto read = [&](const char* Key, std::string& Value) { Value = ini.ReadString("TavCompiler", Key, Value); };
  read("CMake", t.CMake);
  read("Ninja", t.Ninja);
  read("CxxCompiler", t.Compiler);
  read("ConfigureCommand", t.ConfigureCommand);
  read("BuildCommand", t.BuildCommand);
  read("RebuildOption", t.RebuildOption);
  read("KeepGoingOption", t.KeepGoingOption);
  read("ResourceCompiler", t.ResourceCompiler);
  read("ResourceCommand", t.ResourceCommand);
  t.ResourceTimeout = ini.ReadInteger("TavCompiler", "ResourceTimeout", t.ResourceTimeout);
  return t;
}

// ---- out-of-date test -----------------------------------------------------------

bool DicoObjectMustBuild(const TKwDicoObject& Obj, const std::string& Folder) {
  switch (Obj.Kind()) {
    case dcCode: {
      if (Obj.Name() == "CODmain") return UnitMustBuild(Obj, Folder, "Main");
      auto& code = static_cast<const TKwCodObject&>(Obj);
      if (code.IsSimpleUnit()) return UnitMustBuild(Obj, Folder, Obj.Name());
      TKwDicoObject* parent = Obj.Dico() ? Obj.Dico()->ItemByDicoName(Obj.Parent()) : nullptr;
      return !parent || DicoObjectMustBuild(*parent, Folder);
    }
    case dcForm: case dcBrowse: {
      if (UnitMustBuild(Obj, Folder, Obj.Name())) return true;
      auto& form = static_cast<const TKwFrmObject&>(Obj);
      TKwCodObject* code = Obj.Kind() == dcForm ? form.GetCode() : nullptr;
      TDateTime source = 0;
      return code && FileDate(Folder + "U" + Obj.Name() + ".cpp", source) && code->Date() > source;
    }
    case dcTable: case dcAction: case dcEnum: case dcMenu: case dcImage:
      return UnitMustBuild(Obj, Folder, Obj.Name());
    default:
    {
      // The class name without its mangled length prefix.
      std::string name = typeid(Obj).name();
      name.erase(0, name.find_first_not_of("0123456789"));
      throw ETavrixException("Invalid context (%0:s.MustBuild) !", {name});
    }
  }
}

// ---- program-folder pattern -----------------------------------------------------

bool TryFormatOutput(const std::string& Pattern, const TVersionInfos& V, std::string& Result) {
  Result = Pattern;
  size_t start = Pattern.find("${");
  if (start == std::string::npos) return false;
  size_t end = Pattern.find('}', start + 2);
  if (end == std::string::npos) return false;
  std::string spec = Pattern.substr(start + 2, end - start - 2);
  size_t semi = spec.find(';');
  std::string formats = spec.substr(0, semi);
  std::string separator = semi == std::string::npos ? std::string() : spec.substr(semi + 1);
  int items = 1;
  for (char c : formats) items += c == '.';
  std::string text = TVersionInfosHelper::ToString(V, TVersionInfosHelper::IntToPrecision(items), formats, separator);
  Result = StringReplace(Pattern, "${" + spec + "}", text, rfReplaceAll | rfIgnoreCase);
  return true;
}

// ---- the builder ----------------------------------------------------------------

TBuilder::TBuilder(IBuilderContextPtr Context, TKwClientDico* Dictionary, TBuildRequestSet Requests,
                   TBuildNotifyEvent OnNotify)
    : FContext(std::move(Context)), FDictionary(Dictionary), FRequests(Requests), FOnNotify(std::move(OnNotify)) {
  if (FDictionary) FApp = FDictionary->GetCurrentApp();
  FLibName = FContext->ProjectName() + "_lib";
}

TBuilder::~TBuilder() = default;

IBuilderPtr CreateBuilder(IBuilderContextPtr Context, TKwClientDico* Dictionary, TBuildRequestSet Requests,
                          TBuildNotifyEvent OnNotify) {
  auto builder = std::make_shared<TBuilder>(Context, Dictionary, Requests, std::move(OnNotify));
  if (TBuilderContext* c = Context->ContextObject(); c && FileExists(c->IniFileName()))
    builder->Tools = TBuilderTools::FromIni(c->IniFileName());
  return builder;
}

void TBuilder::Notify(TBuildEvent Event, TBuildInfo Info, const std::string& S) {
  if (FOnNotify) FOnNotify(*this, Event, Info, S, FAborted);
}

void TBuilder::CheckAbort(bool DoNotify) {
  if (DoNotify) Notify(beCheckAbort, biNone, std::string());
  if (FAborted) throw EBuilderUserAbortException();
}

void TBuilder::Status(const std::string& Text) {
  Notify(beBeforeBuild, biNone, Text);
  CheckAbort(false);
}

void TBuilder::CountFatal(const std::string& Message) {
  ++FErrorCount;
  ++FRunErrors;
  Notify(beBuilding, biError, "|Fatale: " + Message);
}

TKwDicoObject* TBuilder::FirstObject(TKwDicoCategory Kind) {
  FFindKind = Kind;
  FFindIndex = -1;
  return NextObject();
}

TKwDicoObject* TBuilder::NextObject() {
  if (FFindIndex == -2 || !FDictionary) return nullptr;
  for (int i = FFindIndex + 1; i < FDictionary->GetCount(); ++i) {
    if (FDictionary->Get(i)->Kind() == FFindKind) {
      FFindIndex = i;
      return FDictionary->Get(i);
    }
  }
  FFindIndex = -2;
  return nullptr;
}

bool TBuilder::MainMustBuild() {
  for (int i = 0; i < FDictionary->GetCount(); ++i) {
    TKwDicoObject* o = FDictionary->Get(i);
    if (o->Name() == "CODmain") return DicoObjectMustBuild(*o, FContext->OutputPath());
  }
  return false;
}

bool TBuilder::ShouldBuild(TKwDicoObject& Obj) {
  const std::string out = FContext->OutputPath();
  bool result;
  if (Obj.Kind() == dcApplication) {
    result = MainMustBuild();
  } else if (Obj.Kind() == dcCode && EqualText(Obj.Name(), "CODlib")) {
    TDateTime project = 0;
    if (FileDate(out + FLibName + ".cpp", project) && Obj.Date() <= project)
      result = !FileExists(out + FLibName + ".so");
    else
      result = true;
  } else {
    result = DicoObjectMustBuild(Obj, out);
  }
  if (result && FOnNotify) Status("Génération de " + Obj.Name());
  return result;
}

void TBuilder::CheckTools() {
  FContext->ContextObject()->DumpContext();
  for (const std::string* tool : {&Tools.CMake, &Tools.Ninja, &Tools.Compiler}) {
    std::string name = ToolFileName(*tool);
    if (!FileExists(name)) throw ETavrixException("Fichier \"%0:s\" non trouvé", {name});
  }
  if (!Tools.ResourceCompiler.empty()) {
    std::string name = ToolFileName(Tools.ResourceCompiler);
    if (!FileExists(name)) throw ETavrixException("Fichier \"%0:s\" non trouvé", {name});
  }
  if (!FApp) throw ETavrixException("Application non définie pour le projet %0:s", {FContext->ProjectName()});
  // Everything the build deletes lies in the output folder: a relative
  // folder would be taken from wherever the caller runs.
  if (!fs::path(FContext->OutputPath()).is_absolute())
    throw ETavrixException("Le répertoire de destination \"%0:s\" n'est pas un chemin absolu.",
                           {FContext->OutputPath()});
}

void TBuilder::PrepareLogFile() {
  FLogFileName = PathCombine({FContext->OutputPath(), FDictionary->ProjectName + ".log"});
  if (FileExists(FLogFileName)) DeleteFile(FLogFileName);
  if (FileExists(FLogFileName)) throw ETavrixException("Le fichier de log \"%0:s\" est verrouillé.", {FLogFileName});
}

void TBuilder::CopyListedFiles() {
  const std::string out = FContext->OutputPath();
  std::error_code ec;
  if (!fs::is_directory(out, ec)) return;
  for (const fs::directory_entry& e : fs::directory_iterator(out, ec)) {
    if (!e.is_regular_file(ec) || !EqualText(e.path().extension().string(), ".DCX")) continue;
    TStringList list;
    if (!LoadHvFile(e.path().string(), list)) continue;
    for (int i = 0; i < list.Count(); ++i) {
      std::string source = list.Get(i);
      if (source.empty()) continue;
      std::string target = out + fs::path(source).filename().string();
      if (fs::equivalent(source, target, ec)) continue;
      CopyFileTo(source, target, false);
    }
  }
}

void TBuilder::CleanOutput() {
  const std::string out = FContext->OutputPath();
  if (!DirectoryExists(out)) CreateDirectories(out);
  if (!DirectoryExists(out))
    throw ETavrixException("Impossible de créer le répertoire de destination \"%0:s\".", {out});
  if (!(FRequests & BuildRequest(brGenerate))) return;
  LogVerbose("Suppression des fichiers...", {});
  Status("Suppression des fichiers...");
  const std::string project = FContext->ProjectName();
  // The program, the sources and form files, the logs, the companion
  // library, the compiled units (the CMake build folder), resources and
  // copy lists, in the order of the original masks.
  DeleteFile(out + project);
  for (const char* mask : {"*.dfm", "*.cpp", "*.h", "*.log"}) DeleteFiles(out + mask);
  DeleteFile(out + FLibName + ".so");
  DeleteFile(out + "CMakeLists.txt");
  if (DirectoryExists(out + "build")) KillDirectory(out + "build");
  for (const char* mask : {"*.res", "*.DCX", "*.version"}) DeleteFiles(out + mask);
}

void TBuilder::ReadDico() {
  LogVerbose("Relecture du dictionnaire...", {});
  Status("Relecture du dictionnaire...");
  FBuildID = CreateGUID();
  for (int i = 0; i < FDictionary->GetCount(); ++i) {
    TKwDicoObject* o = FDictionary->Get(i);
    LogVerbose("TBuilder.ReadDico(%0:s)", {o->Name()});
    // An object that cannot be read again stops the build, named with its
    // file: generating without it would take it for an object that is gone.
    if (const int r = o->Read(); r != 0) {
      std::string why = FDictionary->LastError();
      if (why.empty()) why = ErrorCodeText(r) + ". (E" + IntToStr(int64_t(r)) + ")";
      throw ETavrixException("L'objet %0:s (fichier %1:s/%2:s%3:s) ne peut être relu : %4:s",
                             {o->Name(), DicoKindPrefix(o->Kind()), o->Key(), std::string(KW_DICO_EXT), why});
    }
  }
}

void TBuilder::InitPaths() {
  FTavDir.clear();
  FFindDir.clear();
  FPackageDir = ";TavVcl";
  auto add = [](std::string& List, const std::string& Item) {
    if ((List + ";").find(";" + Item + ";") == std::string::npos) List += ";" + Item;
  };
  for (const std::string& item : FContext->LibPaths()) {
    if (AllTrim(item).empty()) continue;
    std::string folder = RemoveSlashDir(item);
    if (ContainsText(folder, "tavstudio")) FTavDir = folder;
    add(FFindDir, folder);
  }
  for (const std::string& item : FContext->ExternalPackages()) {
    if (AllTrim(item).empty()) continue;
    fs::path full = fs::absolute(item);
    add(FFindDir, RemoveSlashDir(full.parent_path().string()));
    add(FPackageDir, full.stem().string());
  }
  if (!FFindDir.empty()) FFindDir.erase(0, 1);
  FPackageDir.erase(0, 1);
  LogVerbose("Paths initialization: FindDir = \"%0:s\", PackageDir = \"%1:s\"", {FFindDir, FPackageDir});
}

void TBuilder::ReadMainUses() {
  FMainUses.clear();
  FMainCode = dynamic_cast<TKwCodObject*>(FDictionary->ItemByName("CODmain", dcCode));
  if (FMainCode) {
    std::string uses = AllTrim(FMainCode->GetString(4));
    if (!uses.empty()) uses.pop_back();
    while (!uses.empty() && static_cast<unsigned char>(uses.back()) <= ' ') uses.pop_back();
    FMainUses = uses;
  }
  LogVerbose("Main uses: %0:s", {FMainUses});
}

bool TBuilder::Build(const TVersionInfos& Pattern) {
  LogVerbose(">>> TBuilder.Build(incVersionPattern: %0:s)", {TVersionInfosHelper::ToString(Pattern, vpBuild)});
  FAborted = false;
  FErrorCount = FWarningCount = FTipCount = 0;
  std::exception_ptr other;
  try {
    CheckTools();
    PrepareLogFile();
    CopyListedFiles();
    // The dictionary is read before the output folder is cleaned: an
    // object that cannot be read stops the build with every unit in place.
    ReadDico();
    CleanOutput();
    InitPaths();
    ReadMainUses();
    MustBuild = false;
    BuildCod();
    BuildUnit();
    BuildImg();
    BuildTbl();
    BuildMain();
    BuildFrm();
    BuildBro();
    BuildAct();
    BuildEnu();
    BuildMnu();

    TVersionInfos v = FApp->GetVersionInfos(19);
    if (!TVersionInfosHelper::IsEmpty(Pattern))
      TVersionInfosHelper::Inc(v, Pattern, TVersionInfosHelper::New(1, 1, 1, 0),
                               TVersionInfosHelper::New(99, 99, 999, 999));
    else if (FContext->AutoIncBuild())
      ++v.Build;

    std::string folder;
    if (TryFormatOutput(FContext->OutputBinPath(), v, folder)) {
      FContext->SetOutputBinPath(folder);
      CreateDirectories(folder);
    }
    std::string program = PathCombine({FContext->OutputBinPath(), FContext->ProjectName()});
    if (!FileExists(program)) MustBuild = true;
    if (MustBuild) {
      if (!(FApp->GetVersionInfos(19) == v)) {
        FApp->SetVersionInfos(19, v);
        CheckError(FApp->Write());
      }
      BuildLib();
      BuildDpr();
    } else {
      FExeName = program;
    }
  } catch (const ETavrixException& e) {
    ++FErrorCount;
    Notify(beBuilding, biError, std::string("|Fatale: ") + e.what());
  } catch (...) {
    // The silent stop of a dictionary error and the other exceptions
    // leave Build after its last log line.
    other = std::current_exception();
  }
  bool result = FErrorCount == 0;
  LogVerbose("<<< TBuilder.Build(exeName: %1:s, mustBuild: %2:s): %0:s",
             {BoolToStr(result, true), FExeName, BoolToStr(MustBuild, true)});
  if (other) std::rethrow_exception(other);
  return result;
}

std::string TBuilder::ToolFileName(const std::string& Tool) const {
  if (Tool.find('/') != std::string::npos) return Tool;
  std::string folder = FContext->D32Path();
  if (folder == "/") {
    // No compiler folder: the tools of the PATH.
    const char* path = std::getenv("PATH");
    std::string list = path ? path : "";
    size_t start = 0;
    while (start <= list.size()) {
      size_t end = list.find(':', start);
      if (end == std::string::npos) end = list.size();
      std::string candidate = AddSlashDir(list.substr(start, end - start)) + Tool;
      if (end > start && FileExists(candidate)) return candidate;
      start = end + 1;
    }
  }
  return folder + Tool;
}
