// Loading of the report packages. A package is a shared library beside the
// run-time library, loaded once by absolute path; it exports the factory
// "TavCreatePlugin", which answers a new object implementing the interface
// of a GUID, or nullptr when it implements none of that GUID.
#pragma once

#include <memory>
#include <string>

inline constexpr const char* GUID_TavReport2 = "{C4EBBBA5-C830-4C10-AE5B-7954E1F0A488}";
inline constexpr const char* GUID_TavReport1 = "{D39E3E5A-FE61-4627-8E06-632625AB5D2B}";
inline constexpr const char* TAV_PLUGIN_FACTORY = "TavCreatePlugin";
using TTavCreatePlugin = void* (*)(const char* Guid);

// The report package: opens (runs or designs) a report.
class ITavReport2 {
public:
  virtual ~ITavReport2() = default;
  virtual std::string __OpenReport(const std::string& ReportName, const std::string& Params) = 0;
};

// The older report package.
class ITavReport1 {
public:
  virtual ~ITavReport1() = default;
  virtual std::string __OpenReport(const std::string& ReportName, const std::string& Params) = 0;
  virtual std::string __ReportGetPrinter(const std::string& ReportName) = 0;
  virtual bool __ReportPrintDialog(const std::string& ReportName) = 0;
};

// A loaded package. The constructor raises "Module non trouvé <name>" when
// the library cannot be loaded.
class TPlugin {
public:
  explicit TPlugin(const std::string& FileName);
  ~TPlugin();
  TPlugin(const TPlugin&) = delete;
  TPlugin& operator=(const TPlugin&) = delete;

  void* Handle = nullptr;
  TTavCreatePlugin ClassRef = nullptr;
  std::string Path;  // the absolute path loaded
};

// File names of the packages, looked for in the run-time library's folder.
extern std::string TavReport2Package;
extern std::string TavReport1Package;
extern std::unique_ptr<ITavReport2> TavReport2;
extern std::unique_ptr<ITavReport1> TavReport1;

// Load the package once and set TavReport2 / TavReport1. A failed load
// raises and is tried again by the next call; a package without the
// interface raises "Classe non trouvée dans <name>" once, later calls do
// nothing.
void LoadTavReport2();
void LoadTavReport1();
// Releases the interfaces, then unloads the packages.
void UnloadTavReports();
// The folder of the run-time library, with a trailing "/"; empty when unknown.
std::string RuntimeModuleFolder();
