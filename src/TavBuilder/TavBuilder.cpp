// TavBuilder: the application builder on the command line.
//   units <project folder> <units folder>
//       the units of the tables, enumerations, actions, menus and images of
//       the project folder's dictionary, written into the units folder:
//       changed units are written, units of objects that are gone are
//       deleted, the others keep their files. The desktop client's
//       definitions are made so (the build's target regenerate_definitions).
#include <iostream>
#include <string>
#include <vector>

#include "TavVcl/builder/HvProjectUnits.h"

namespace {

int Usage() {
  std::cerr << "Usage :\n  TavBuilder units <dossier du projet> <dossier des unités>\n";
  return 2;
}

int Units(const std::string& Project, const std::string& Folder) {
  const TProjectUnitsChange c = GenerateProjectUnits(Project, Folder);
  for (const std::string& f : c.Written) std::cout << "  écrit     " << f << "\n";
  for (const std::string& f : c.Removed) std::cout << "  supprimé  " << f << "\n";
  std::cout << "Unités de " << Project << " dans " << Folder << " : " << c.Written.size() << " écrites, "
            << c.Removed.size() << " supprimées, " << c.Unchanged << " inchangées." << std::endl;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  try {
    if (args.size() == 3 && args[0] == "units") return Units(args[1], args[2]);
  } catch (const std::exception& e) {
    std::cerr << "TavBuilder : " << e.what() << std::endl;
    return 1;
  }
  return Usage();
}
