// The application builder: the build context that every build reads once
// (where the tools, the sources and the program go, the library folders,
// the external packages and units, the default include lists of generated
// units), its factory, and the writer that composes each generated C++
// file in memory and saves it into the build's output folder.
// docs/builder.md says how the generated C++ maps the builder's units.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/Format.h"

class TKwClientDico;
class TKwDicoObject;
class TKwAppObject;
class TBuilderContext;

using TStringDynArray = std::vector<std::string>;

// The settings of one build; made by TBuilderFactory and shared by the
// build window and the builder (freed with the last reference).
class IBuilderContext {
public:
  virtual ~IBuilderContext() = default;
  // The build number of the application's version rises at each build.
  virtual bool AutoIncBuild() const = 0;
  // Folder of the compiler tools, with a trailing "/".
  virtual std::string D32Path() const = 0;
  // Folder of the generated sources and intermediate files, with "/".
  virtual std::string OutputPath() const = 0;
  // Folder of the program: the override when set, else OutputPath.
  virtual std::string OutputBinPath() const = 0;
  virtual TStringDynArray ExternalPackages() const = 0;
  // Units added to every program unit's include list.
  virtual TStringDynArray ExternalUses() const = 0;
  // Library folders, each with a trailing "/".
  virtual TStringDynArray LibPaths() const = 0;
  // Include lists of generated units are written by hand.
  virtual bool ManualUses() const = 0;
  virtual bool SqlServerEngine() const = 0;
  // The project's name begins with "MvProd" (case ignored).
  virtual bool MainProduct() const = 0;
  // Default include list of the companion library.
  virtual std::string UsesDll() const = 0;
  // Default include list of the program's units, then the external units.
  virtual std::string UsesExe() const = 0;
  virtual std::string ProjectName() const = 0;
  virtual TBuilderContext* ContextObject() = 0;
  virtual void SetAutoIncBuild(bool Value) = 0;
  virtual void SetOutputBinPath(const std::string& Value) = 0;
};
using IBuilderContextPtr = std::shared_ptr<IBuilderContext>;

// The units every generated unit sees: the runtime library's and the
// platform layer's, by unit name (a unit "KwTools" is the header
// "KwTools.h" of the include path).
extern const char* const DEFAULT_USES;

class TBuilderContext : public IBuilderContext {
public:
  // Reads the context; TBuilderFactory::CreateContext is the way in.
  TBuilderContext(TKwClientDico* Dictionary, const std::string& IniFileName, const std::string& ProjectName,
                  const std::string& LibraryPath, const std::string& OutputBinPath);

  bool AutoIncBuild() const override { return FAutoIncBuild; }
  std::string D32Path() const override { return FD32Path; }
  std::string OutputPath() const override { return FOutputPath; }
  std::string OutputBinPath() const override;
  TStringDynArray ExternalPackages() const override { return FExternalPackages; }
  TStringDynArray ExternalUses() const override { return FExternalUses; }
  TStringDynArray LibPaths() const override { return FLibPaths; }
  bool ManualUses() const override { return FManualUses; }
  bool SqlServerEngine() const override { return FSqlServerEngine; }
  bool MainProduct() const override { return FMainProduct; }
  std::string UsesDll() const override { return FUsesDll; }
  std::string UsesExe() const override { return FUsesExe; }
  std::string ProjectName() const override { return FProjectName; }
  TBuilderContext* ContextObject() override { return this; }
  void SetAutoIncBuild(bool Value) override { FAutoIncBuild = Value; }
  void SetOutputBinPath(const std::string& Value) override { FOutputBinPath = Value; }

  // The context as verbose lines of category "Build" (only when the
  // logger's verbose level is on).
  void DumpContext() const;
  // The .ini file the context was read from.
  const std::string& IniFileName() const { return FIniFileName; }

private:
  bool FAutoIncBuild = false;
  std::string FD32Path;
  std::string FOutputPath;
  std::string FOutputBinPath;
  TStringDynArray FExternalPackages;
  TStringDynArray FExternalUses;
  TStringDynArray FLibPaths;
  bool FManualUses = false;
  bool FSqlServerEngine = false;
  bool FMainProduct = false;
  std::string FUsesExe;
  std::string FUsesDll;
  std::string FProjectName;
  std::string FIniFileName;
};

class TBuilderFactory {
public:
  // Raises ETavrixException "Dictionary not assigned." without a
  // dictionary and "File "<name>" not found." without the .ini file.
  static IBuilderContextPtr CreateContext(TKwClientDico* Dictionary, const std::string& IniFileName,
                                          const std::string& ProjectName, const std::string& LibraryPath,
                                          const std::string& OutputBinPath);
};

class TBuilderHelper {
public:
  // The items with Separator between two written items; with SkipEmpty an
  // empty item is not written.
  static std::string StrJoin(const TStringDynArray& List, std::string_view Separator, bool SkipEmpty);
};

// ---- the generated-file writer ----------------------------------------------
// One writer per generated file: the lines are composed in memory (tab
// indentation, the common header) and written in one go by SaveToFile.
class TKwBuildCode {
public:
  // Writes the header: rule, notice, rule, "// <UnitName>", rule, empty line.
  TKwBuildCode(IBuilderContextPtr Context, TKwClientDico* Dictionary, std::string UnitName, std::string Extension);

  const std::vector<std::string>& Lines() const { return FLines; }
  const std::string& UnitName() const { return FUnitName; }
  const std::string& Extension() const { return FExtension; }
  int Indent() const { return FIndent; }
  // OutputPath + UnitName + "." + Extension.
  std::string FileName() const;

  // A text holding a line break goes in as its lines, without
  // indentation; any other text is one line after Indent tabs.
  void WriteLine(std::string_view Text);
  void WriteFmt(std::string_view Fmt, std::initializer_list<TVarRec> Args);
  void WriteEmptyLine();
  // There must be a line.
  void AppendToLastLine(std::string_view Text);
  // The whole content (header included) becomes Text's lines.
  void SetText(std::string_view Text);
  void ClearLines();
  void IncIndent() { ++FIndent; }
  void DecIndent() {
    if (FIndent > 0) --FIndent;
  }

  // The include list of a unit: the "#Uses" marker, then one #include per
  // unit of the ","-separated List. A "$<folder>/<unit>" item copies the
  // unit's files into the output folder (WriteCopyList) and includes it.
  void WriteUses(std::string_view List);
  // Copies the files <Path>.* (editor backups ".~" left out) into the
  // output folder, lists them in <unit>.DCX there and returns the unit name.
  std::string WriteCopyList(std::string_view Path);
  void WriteObjectComment(const TKwDicoObject& Obj);
  void WriteObjectBanner(const TKwDicoObject& Obj);
  void WriteSectionBanner(std::string_view Text);
  // The version resource of the program (or of the companion library) as
  // a C++ source that registers the resource script at load; nothing
  // without an application object.
  void WriteVersionResource(const TKwAppObject* App, bool ForLibrary);
  // Writes the lines to FileName(), replacing the file; EFCreateError when
  // it cannot be written.
  void SaveToFile();

private:
  void WriteRule();
  IBuilderContextPtr FContext;
  TKwClientDico* FDictionary;
  std::vector<std::string> FLines;
  std::string FUnitName;
  std::string FExtension;
  int FIndent = 0;
};
