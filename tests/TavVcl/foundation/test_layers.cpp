// The folders of the libraries are layers: a source or header of a folder
// may include the headers of its own folder and of the folders below it,
// never of one above. The checker reads the #include lines of every file
// under src/<library>/<folder>/ and names each include that climbs.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TestDb.h"

namespace fs = std::filesystem;

namespace {

struct TLayer {
  std::string Library, Folder;
};

// Lowest first: a layer may include every layer before it in this list.
const std::vector<TLayer> kLayers = {
    {"TavVcl", "foundation"},    {"TavVcl", "expression"}, {"TavVcl", "controls"}, {"TavVcl", "server"},
    {"TavVcl", "session"},       {"TavVcl", "analysis"},   {"TavVcl", "builder"},  {"MVProd", "definitions"},
    {"MVProd", "shell"},         {"MVProd", "articles"},   {"MVProd", "orders"},   {"MVProd", "stock"},
    {"MVProd", "manufacturing"}, {"MVProd", "planning"},   {"MVProd", "costing"},  {"MVProd", "exchange"}};

// The rank of the layer holding Path (relative to the source root, "/"
// separated); -1 outside every layer.
int LayerOf(const std::string& Path) {
  for (size_t i = 0; i < kLayers.size(); ++i) {
    const std::string prefix = kLayers[i].Library + "/" + kLayers[i].Folder + "/";
    if (Path.compare(0, prefix.size(), prefix) == 0) return static_cast<int>(i);
  }
  return -1;
}

// The name of an #include line ("" when the line is none).
std::string IncludedName(const std::string& Line) {
  size_t i = Line.find_first_not_of(" \t");
  if (i == std::string::npos || Line[i] != '#') return {};
  i = Line.find_first_not_of(" \t", i + 1);
  if (i == std::string::npos || Line.compare(i, 7, "include") != 0) return {};
  i = Line.find_first_not_of(" \t", i + 7);
  if (i == std::string::npos || (Line[i] != '"' && Line[i] != '<')) return {};
  const size_t end = Line.find(Line[i] == '"' ? '"' : '>', i + 1);
  return end == std::string::npos ? std::string() : Line.substr(i + 1, end - i - 1);
}

// Where Name lands, relative to Root: beside the including file first, then
// from the include folders (the source root, then the library's folder).
// A header that is not found is placed by its name from the source root.
std::string Resolve(const fs::path& Root, const fs::path& File, const std::string& Library,
                    const std::string& Name) {
  for (const fs::path& base : {File.parent_path(), Root, Root / Library}) {
    const fs::path candidate = (base / Name).lexically_normal();
    if (fs::is_regular_file(candidate)) return candidate.lexically_relative(Root).generic_string();
  }
  return fs::path(Name).lexically_normal().generic_string();
}

// One line per include of a higher layer, "file:line: #include "name"
// (folder below folder)", in file order.
std::vector<std::string> UpwardIncludes(const fs::path& Root) {
  std::vector<std::string> found;
  for (const std::string& library : {std::string("TavVcl"), std::string("MVProd")}) {
    if (!fs::is_directory(Root / library)) continue;
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(Root / library))
      if (entry.is_regular_file()) {
        const std::string ext = entry.path().extension().string();
        if (ext == ".h" || ext == ".hpp" || ext == ".cpp" || ext == ".inc") files.push_back(entry.path());
      }
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
      const std::string relative = file.lexically_relative(Root).generic_string();
      const int own = LayerOf(relative);
      if (own < 0) continue;
      std::ifstream in(file);
      std::string line;
      for (int number = 1; std::getline(in, line); ++number) {
        const std::string name = IncludedName(line);
        if (name.empty()) continue;
        const int target = LayerOf(Resolve(Root, file, library, name));
        if (target > own)
          found.push_back(relative + ":" + std::to_string(number) + ": #include \"" + name + "\" (" +
                          kLayers[own].Folder + " below " + kLayers[target].Folder + ")");
      }
    }
  }
  return found;
}

std::string Joined(const std::vector<std::string>& Lines) {
  std::string text;
  for (const std::string& l : Lines) text += l + "\n";
  return text;
}

}  // namespace

TEST(Layers, NoFolderOfTheTreeIncludesAHigherOne) {
  const std::vector<std::string> found = UpwardIncludes(fs::path(TAV_SOURCE_DIR) / "src");
  EXPECT_TRUE(found.empty()) << Joined(found);
}

TEST(Layers, PlantedUpwardIncludesAreNamedWithFileAndLine) {
  tavtest::TempDir dir;
  const fs::path root = fs::path(dir.Path()) / "src";
  auto plant = [&root](const std::string& path, const std::string& text) {
    fs::create_directories((root / path).parent_path());
    std::ofstream(root / path) << text;
  };
  plant("TavVcl/controls/Ctl.h", "#include \"TavVcl/foundation/Low.h\"\n");  // downwards: allowed
  plant("TavVcl/session/Top.h", "#pragma once\n");
  plant("TavVcl/foundation/Low.h",
        "#pragma once\n"
        "#include <string>\n"
        "// #include \"TavVcl/session/Top.h\"\n"
        "#include \"TavVcl/foundation/Other.h\"\n"
        "  #  include \"TavVcl/controls/Ctl.h\"\n");
  plant("TavVcl/foundation/sub/Low.cpp",
        "#include \"../../session/Top.h\"\n"                          // beside the file
        "#include \"session/Top.h\"\n"                                // from the library's folder
        "#include <TavVcl/builder/Gen.h>\n");                         // not there (yet): placed by its name
  plant("TavVcl/TavVcl.cpp", "#include \"TavVcl/session/Top.h\"\n");  // outside the layers
  plant("MVProd/shell/Main.cpp", "#include \"TavVcl/session/Top.h\"\n#include \"MVProd/orders/Ord.h\"\n");
  plant("MVProd/orders/Ord.h", "#include \"MVProd/shell/Main.h\"\n");
  plant("TavVcl/server/Srv.cpp", "#include \"MVProd/definitions/Defs.h\"\n");

  EXPECT_EQ(Joined(UpwardIncludes(root)),
            "TavVcl/foundation/Low.h:5: #include \"TavVcl/controls/Ctl.h\" (foundation below controls)\n"
            "TavVcl/foundation/sub/Low.cpp:1: #include \"../../session/Top.h\" (foundation below session)\n"
            "TavVcl/foundation/sub/Low.cpp:2: #include \"session/Top.h\" (foundation below session)\n"
            "TavVcl/foundation/sub/Low.cpp:3: #include \"TavVcl/builder/Gen.h\" (foundation below builder)\n"
            "TavVcl/server/Srv.cpp:1: #include \"MVProd/definitions/Defs.h\" (server below definitions)\n"
            "MVProd/shell/Main.cpp:2: #include \"MVProd/orders/Ord.h\" (shell below orders)\n");
}
