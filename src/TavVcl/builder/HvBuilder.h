// The build driver: one TBuilder runs one build of one application. It
// checks the tools, prepares the output folder and the build log, re-reads
// the dictionary, lets the generators write the units that are out of date,
// raises the application's version and compiles the companion library and
// the program with CMake, Ninja and the C++ compiler. Everything it does
// is reported to one callback, through which the caller shows progress and
// stops the build. The compiler's lines are classified into the builder's
// message kinds, and a message is led back through the source-position
// markers of the generated unit to the dictionary's code object.
// docs/builder.md says how the toolchain and the markers map.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "TavVcl/builder/HvProjectBuilder.h"
#include "TavVcl/foundation/KwList.h"
#include "TavVcl/server/HvVersionInfos.h"
#include "TavVcl/server/KwDicoObjects.h"

enum TBuildRequest { brGenerate, brConstruct };
// Bit 0 brGenerate, bit 1 brConstruct.
using TBuildRequestSet = uint8_t;
inline constexpr TBuildRequestSet BuildRequest(TBuildRequest R) { return static_cast<TBuildRequestSet>(1u << R); }

enum TBuildEvent { beBeforeBuild, beBuilding, beAfterBuild, beCheckAbort };
enum TBuildInfo { biError, biWarning, biTip, biNone };

class IBuilder;
using IBuilderPtr = std::shared_ptr<IBuilder>;

// Builder, event, category, text, and the builder's Aborted flag: setting
// it stops the build at the next check.
using TBuildNotifyEvent =
    std::function<void(IBuilder& Builder, TBuildEvent Event, TBuildInfo Info, const std::string& S, bool& Aborted)>;

class EBuilderUserAbortException : public ETavrixException {
public:
  EBuilderUserAbortException() : ETavrixException("Compilation interrompue par l'utilisateur") {}
  const char* ClassName() const override { return "EBuilderUserAbortException"; }
};

class IBuilder {
public:
  virtual ~IBuilder() = default;
  virtual IBuilderContextPtr GetContext() const = 0;
  virtual TBuildRequestSet GetRequests() const = 0;
  virtual TKwClientDico* GetDictionary() const = 0;
  // Full name of the program (see TBuilder::Build).
  virtual std::string ExeName() const = 0;
  // The working folder of the compiler runs.
  virtual std::string TavDir() const = 0;
  virtual int ErrorCount() const = 0;
  virtual int TipCount() const = 0;
  virtual int WarningCount() const = 0;
  virtual std::string LogFileName() const = 0;
  virtual void CheckTools() = 0;
  // Runs the build; true when no error was counted.
  virtual bool Build(const TVersionInfos& Pattern) = 0;
};

// The toolchain of the compiler runs, read from [TavCompiler] of the
// builder's .ini file. A tool named without a "/" stands in the compiler
// folder (D32Path); with an empty CompilerPath it is looked up on PATH.
// A command is a template of arguments split at blanks; {cmake}, {ninja},
// {cxx}, {source}, {build}, {target}, {rc}, {out} and {name} are filled
// in after the split, so a value never becomes two arguments.
struct TBuilderTools {
  std::string CMake = "cmake";
  std::string Ninja = "ninja";
  std::string Compiler = "g++";
  std::string ConfigureCommand =
      "{cmake} -S {source} -B {build} -G Ninja -DCMAKE_MAKE_PROGRAM={ninja} -DCMAKE_CXX_COMPILER={cxx}";
  std::string BuildCommand = "{cmake} --build {build} --target {target}";
  // Added to the build command by a full rebuild (brConstruct).
  std::string RebuildOption = "--clean-first";
  // Added to the build command last: the build tool goes on past a unit
  // that fails, so that one run reports the errors of every unit.
  std::string KeepGoingOption = "-- -k 0";
  // Empty: the toolchain has none (resources are C++ sources).
  std::string ResourceCompiler;
  std::string ResourceCommand = "{rc} -o {out}{name}.res {out}{name}.rc";
  // Seconds BuildResource waits for the ".res" file.
  int ResourceTimeout = 60;

  // The keys CMake, Ninja, CxxCompiler, ConfigureCommand, BuildCommand,
  // RebuildOption, KeepGoingOption, ResourceCompiler, ResourceCommand,
  // ResourceTimeout; a missing key keeps its default.
  static TBuilderTools FromIni(const std::string& IniFileName);
};

// A compiler line classified: the category, the counted kind (empty when
// none) and what the caller is told ("<file>|" or "<file>|<Kind>: ...").
struct TCompilerMessage {
  TBuildInfo Info = biNone;
  std::string Kind;      // "Conseil", "Avertissement", "Erreur", "Fatale"
  std::string FileName;  // the file's name without its folder
  int Line = 0;
  std::string Text;      // "<Kind>: <file>(<line>) - <text>", or empty
  bool Progress = false; // a line naming the file being compiled
};

// Classifies one line of the compiler's or the build tool's output:
// "path:line:col: error|warning|note|fatal error: text" (the column may be
// missing), or a build tool's progress line "[n/m] ... path/U<x>.cpp.o".
// Anything else gives biNone without a file.
TCompilerMessage ClassifyCompilerLine(std::string_view Line);

// Where a line of a generated unit comes from in the dictionary.
struct TSourcePosition {
  std::string CodeObject;  // the object holding the text: "CODmain", "CODlib", "COD<x>", an action
  std::string Section;     // a procedure's name, or "Uses", "var (Public)" ...
  int Line = 0;            // 1-based, in that section or procedure
};

// Reads the markers of FileName upward from line L (1-based): the nearest
// line at or above L whose text, without a leading "//" and blanks, begins
// with "{.SRCPOS" gives the section and n; the line is n + (L - M). The
// object is the unit's (UnitToDicoObject). False when the file cannot be
// read, no marker stands above L, or no object of the dictionary holds the
// unit's text (an action's unit holds it under its body's marker only).
bool FindSourcePosition(const std::string& FileName, int L, const std::string& ProjectName, TSourcePosition& Pos,
                        TKwDictionary* Dico = nullptr);
// The code object of a generated unit's name: UMain CODmain, <project>_lib
// CODlib, UCOD<x> COD<x>; empty for any other unit.
std::string UnitToCodeObject(const std::string& UnitName, const std::string& ProjectName);
// The object whose text a generated unit holds: its code object, else, in
// Dico, for a form's or a browse's unit U<name> the code object of that
// form, for an action's unit the action itself; empty when none.
std::string UnitToDicoObject(const std::string& UnitName, const std::string& ProjectName, TKwDictionary* Dico);

// Whether the program registers Obj's name: users, report forms and
// reports are not registered.
bool IsNameRegistered(const TKwDicoObject& Obj);

// Whether Obj's generated unit must be written again (in Folder): its
// source or header is missing, or the object is newer than the source.
// Code objects: CODmain is UMain, a unit of its own U<name>, another the
// answer of its parent. Raises "Invalid context (<class>.MustBuild) !" for
// kinds that have no unit.
bool DicoObjectMustBuild(const TKwDicoObject& Obj, const std::string& Folder);

class TBuilder : public IBuilder {
public:
  TBuilder(IBuilderContextPtr Context, TKwClientDico* Dictionary, TBuildRequestSet Requests,
           TBuildNotifyEvent OnNotify);
  ~TBuilder() override;

  IBuilderContextPtr GetContext() const override { return FContext; }
  TBuildRequestSet GetRequests() const override { return FRequests; }
  TKwClientDico* GetDictionary() const override { return FDictionary; }
  std::string ExeName() const override { return FExeName; }
  std::string TavDir() const override { return FTavDir; }
  int ErrorCount() const override { return FErrorCount; }
  int TipCount() const override { return FTipCount; }
  int WarningCount() const override { return FWarningCount; }
  std::string LogFileName() const override { return FLogFileName; }
  void CheckTools() override;
  bool Build(const TVersionInfos& Pattern) override;

  // The toolchain; CreateBuilder reads it from the context's .ini file.
  TBuilderTools Tools;

  const std::string& FindDir() const { return FFindDir; }
  const std::string& PackageDir() const { return FPackageDir; }
  const std::string& MainUses() const { return FMainUses; }
  const std::string& BuildID() const { return FBuildID; }
  TKwAppObject* App() const { return FApp; }
  bool Aborted() const { return FAborted; }
  void SetAborted(bool Value) { FAborted = Value; }

  // ---- for the generators ----
  TKwDicoObject* FirstObject(TKwDicoCategory Kind);
  TKwDicoObject* NextObject();
  // Whether a generator writes Obj; announces an accepted object.
  bool ShouldBuild(TKwDicoObject& Obj);
  bool MainMustBuild();
  // Notifies beCheckAbort when Notify; raises EBuilderUserAbortException
  // when Aborted is set.
  void CheckAbort(bool Notify);
  // Notifies a status (beBeforeBuild), then CheckAbort(false).
  void Status(const std::string& Text);
  void Notify(TBuildEvent Event, TBuildInfo Info, const std::string& S);
  bool MustBuild = false;
  // ", U<unit>" for every code unit of its own (", UCODtools" alone with
  // manual include lists); made by BuildCod.
  std::string UsersUnits;

  // The companion library's code object CODlib; nullptr when none.
  TKwCodObject* FindLibraryCode() const;
  // Writes CODlib's public (or private) procedures: Part 1 their exported
  // declarations (extern "C"), Part 2 their declarations, Part 3 their
  // bodies with markers and no hooks; Part 4 the library's table of
  // callable functions (KW_LIBRARY_FUNCTIONS), its public procedures by
  // name (Private ignored). Nothing without CODlib.
  void WriteLibraryProcs(TKwBuildCode& Writer, int Part, bool Private) const;
  // The program's name registrations: RegisterNames_1 ... of 1000
  // dictionary objects each, users and reports left out; the count.
  int WriteNameRegistrations(TKwBuildCode& Writer);
  // Text, " v" and the application's version in four parts.
  std::string VersionCaption(const std::string& Text) const;

  // Compiles OutputPath + Name + ".cpp" with the output folder's units
  // ("exe": the program OutputBinPath + Name; "dll": the companion
  // library OutputBinPath + Name + ".so"); Name becomes the compiled file.
  void BuildProject(std::string& Name, const std::string& Extension);
  // Runs the resource compiler on OutputPath + FileName + ".rc" and waits
  // for the ".res" (at most Tools.ResourceTimeout seconds).
  void BuildResource(const std::string& FileName);
  // The dictionary's position of a compiler message as this build notified
  // it ("<file>|<Kind>: <file>(<line>) - <text>"), read from the markers of
  // the output folder's unit; false when it has none.
  bool LocateCompilerMessage(const std::string& Text, TSourcePosition& Pos) const;
  // One piece of the build tool's output and error output (the process
  // runner's handler): their complete lines are classified and counted.
  void OnCompilerOutput(const std::string& Output, const std::string& Errors, bool& Stop);
  // The CMake project of the output folder: the companion library's
  // target and the program's, each when its project file exists, with
  // FindDir's header folders and PackageDir's libraries.
  std::string CMakeListsText() const;

protected:
  // The generator steps, in the driver's order. Each writes the units of
  // the objects ShouldBuild accepts, sets MustBuild when it wrote one,
  // ends with CheckAbort(true) and tells whether it wrote.
  virtual bool BuildCod();
  virtual bool BuildUnit();
  virtual bool BuildImg();
  virtual bool BuildTbl();
  virtual bool BuildMain();
  virtual bool BuildFrm();
  virtual bool BuildBro();
  virtual bool BuildAct();
  virtual bool BuildEnu();
  virtual bool BuildMnu();
  // The companion library and the program (BuildDpr sets ExeName).
  virtual void BuildLib();
  virtual void BuildDpr();
  // The program's or the library's resource: its version information
  // (and the program's icon), written again only when the compiled file's
  // version is not the application's.
  virtual void BuildRes(const std::string& Name, bool ForLibrary);

  // Compiles the library (or the program) Name with its resource and
  // tells it; Name becomes the compiled file.
  void CompileTarget(std::string& Name, bool Library);
  // The units of every form (dcForm) or browse (dcBrowse) object.
  bool WriteFormUnits(TKwDicoCategory Kind);
  // The main form's description: a bare design form, maximized.
  std::string MainFormText() const;

  std::string FExeName;
  std::string FLibName;

private:
  void PrepareLogFile();
  void CopyListedFiles();
  void CleanOutput();
  void ReadDico();
  void InitPaths();
  void ReadMainUses();
  void CountFatal(const std::string& Message);
  // Runs one command of a compiler run with its log header; its exit code.
  int RunTool(const std::vector<std::string>& Command, const std::string& Directory);
  void ClassifyLine(const std::string& Line, bool& Stop);
  std::string ToolFileName(const std::string& Tool) const;
  std::vector<std::string> ExpandCommand(const std::string& Template, const std::string& Target,
                                         const std::string& BuildFolder, const std::string& Name) const;

  IBuilderContextPtr FContext;
  TKwClientDico* FDictionary;
  TBuildRequestSet FRequests;
  TBuildNotifyEvent FOnNotify;
  TKwAppObject* FApp = nullptr;
  TKwCodObject* FMainCode = nullptr;
  std::string FLogFileName;
  std::vector<std::string> FCompilerOutput;
  std::string FPendingLine, FPendingErrors;  // the unfinished last lines of the two streams
  std::string FBuildID;
  bool FAborted = false;
  std::string FTavDir, FFindDir, FPackageDir, FMainUses;
  TKwDicoCategory FFindKind = dcApplication;
  int FFindIndex = -1;
  int FErrorCount = 0, FWarningCount = 0, FTipCount = 0;
  int FRunErrors = 0;  // errors counted by the current compiler run
};

// The builder of a context; the toolchain comes from the context's .ini.
IBuilderPtr CreateBuilder(IBuilderContextPtr Context, TKwClientDico* Dictionary, TBuildRequestSet Requests,
                          TBuildNotifyEvent OnNotify);
// Replaces "${<formats>;<separator>}" in Pattern by V formatted so (case
// ignored); false, Result = Pattern, when Pattern holds no such placeholder.
bool TryFormatOutput(const std::string& Pattern, const TVersionInfos& V, std::string& Result);
