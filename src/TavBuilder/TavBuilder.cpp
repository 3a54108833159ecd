// TavBuilder: the application builder on the command line.
//   units <project folder> <units folder> [--log <file>]
//       the units of the tables, enumerations, actions, menus, images and code of
//       the project folder's dictionary, written into the units folder:
//       changed units are written, units of objects that are gone are
//       deleted, the others keep their files. A dictionary object that
//       cannot be read stops the run before any unit changes, and the run
//       ends with 1. The desktop client's definitions are made so (the
//       build's target regenerate_definitions).
// The run logs to <file>, by default TavBuilder.log beside the units
// folder: what the dictionary's reading found wrong is written there.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "TavVcl/builder/HvProjectUnits.h"
#include "TavVcl/foundation/HvLogger.h"
#include "platform/os/DebugOutput.h"
#include "platform/os/Files.h"

namespace fs = std::filesystem;

namespace {

int Usage() {
  std::cerr << "Usage :\n  TavBuilder units <dossier du projet> <dossier des unités> [--log <fichier>]\n";
  return 2;
}

// The log's configuration for the time of the run, in a folder of its own.
class TRunLog {
public:
  explicit TRunLog(const std::string& LogFile) : FLogFile(fs::absolute(LogFile).lexically_normal().string()) {
    std::error_code ec;
    fs::create_directories(fs::path(FLogFile).parent_path(), ec);
    FFolder = CreateTempDirectory("tavbuilder");
    const std::string ini = FFolder + "/TavBuilder.ini";
    std::ofstream(ini) << "[Logger]\r\nEnabled=X\r\nLevel=Information\r\nFileName=" << FLogFile << "\r\n";
    SetLogConfigFile(ini);
  }
  ~TRunLog() {
    // The logger watches its configuration's folder until the program
    // ends: its word on the folder going is of no use here.
    SetDebugOutputHandler([](const std::string&) {});
    std::error_code ec;
    fs::remove_all(FFolder, ec);
  }
  const std::string& File() const { return FLogFile; }

private:
  std::string FLogFile, FFolder;
};

int Units(const std::string& Project, const std::string& Folder, const TRunLog& Log) {
  Logger()->Information("Build", "TavBuilder units " + Project + " " + Folder);
  try {
    const TProjectUnitsChange c = GenerateProjectUnits(Project, Folder);
    for (const std::string& f : c.Written) std::cout << "  écrit     " << f << "\n";
    for (const std::string& f : c.Removed) std::cout << "  supprimé  " << f << "\n";
    const std::string summary = "Unités de " + Project + " dans " + Folder + " : " + std::to_string(c.Written.size()) +
                                " écrites, " + std::to_string(c.Removed.size()) + " supprimées, " +
                                std::to_string(c.Unchanged) + " inchangées.";
    Logger()->Information("Build", summary);
    std::cout << summary << std::endl;
    return 0;
  } catch (const std::exception& e) {
    Logger()->Error("Build", e.what());
    std::cerr << "TavBuilder : " << e.what() << "\n(journal : " << Log.File() << ")" << std::endl;
    return 1;
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string log;
  for (size_t i = 0; i + 1 < args.size(); ++i)
    if (args[i] == "--log") {
      log = args[i + 1];
      args.erase(args.begin() + static_cast<std::ptrdiff_t>(i), args.begin() + static_cast<std::ptrdiff_t>(i) + 2);
      break;
    }
  if (args.size() != 3 || args[0] != "units") return Usage();
  try {
    if (log.empty()) {
      fs::path folder = fs::absolute(args[2]).lexically_normal();
      if (!folder.has_filename()) folder = folder.parent_path();
      log = (folder.parent_path() / "TavBuilder.log").string();
    }
    TRunLog run(log);
    return Units(args[1], args[2], run);
  } catch (const std::exception& e) {
    std::cerr << "TavBuilder : " << e.what() << std::endl;
    return 1;
  }
}
