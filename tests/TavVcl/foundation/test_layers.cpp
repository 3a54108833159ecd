// The folders of the libraries are layers: a source or header of a folder
// may include the headers of its own folder and of the folders below it,
// never of one above, and its objects may use the symbols of the same
// folders only. The include checker reads the #include lines of every file
// under src/<library>/<folder>/ and names each include that climbs; the
// symbol checker reads the ELF symbol tables of each layer's objects (the
// list CMake writes, batches of sources under a unity build) and names each
// symbol that a layer uses and only a higher layer defines.
#include <gtest/gtest.h>

#include <cxxabi.h>
#include <elf.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "TestDb.h"
#include "TestFiles.h"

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
    {"MVProd", "manufacturing"}, {"MVProd", "planning"},   {"MVProd", "costing"},  {"MVProd", "quality"},
    {"MVProd", "exchange"}};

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

// The global symbols of an ELF object, those it defines and those it uses
// without defining; false when the file is not a readable 64-bit object.
bool ReadSymbols(const std::string& Path, std::set<std::string>& Defined, std::set<std::string>& Used) {
  const std::string bytes = tavtest::ReadAll(Path);
  if (bytes.size() < sizeof(Elf64_Ehdr) || bytes.compare(0, SELFMAG, ELFMAG) != 0 ||
      bytes[EI_CLASS] != ELFCLASS64)
    return false;
  auto at = [&bytes](uint64_t Offset, uint64_t Size) {
    return Offset <= bytes.size() && Size <= bytes.size() - Offset ? bytes.data() + Offset : nullptr;
  };
  Elf64_Ehdr header;
  std::memcpy(&header, bytes.data(), sizeof header);
  if (header.e_shentsize != sizeof(Elf64_Shdr)) return false;
  const char* table = at(header.e_shoff, uint64_t{header.e_shnum} * sizeof(Elf64_Shdr));
  if (!table) return false;
  std::vector<Elf64_Shdr> sections(header.e_shnum);
  if (header.e_shnum) std::memcpy(sections.data(), table, sections.size() * sizeof(Elf64_Shdr));
  for (const Elf64_Shdr& section : sections) {
    if (section.sh_type != SHT_SYMTAB || section.sh_link >= sections.size()) continue;
    const Elf64_Shdr& strings = sections[section.sh_link];
    const char* names = at(strings.sh_offset, strings.sh_size);
    const char* symbols = at(section.sh_offset, section.sh_size);
    if (!names || !symbols) return false;
    for (uint64_t i = 1; i < section.sh_size / sizeof(Elf64_Sym); ++i) {
      Elf64_Sym symbol;
      std::memcpy(&symbol, symbols + i * sizeof(Elf64_Sym), sizeof symbol);
      const int binding = ELF64_ST_BIND(symbol.st_info);
      if ((binding != STB_GLOBAL && binding != STB_WEAK && binding != STB_GNU_UNIQUE) ||
          symbol.st_name >= strings.sh_size)
        continue;
      const char* name = names + symbol.st_name;
      const std::string text(name, strnlen(name, strings.sh_size - symbol.st_name));
      if (text.empty()) continue;
      (symbol.st_shndx == SHN_UNDEF ? Used : Defined).insert(text);
    }
  }
  return true;
}

std::string Demangled(const std::string& Symbol) {
  int status = 0;
  char* text = abi::__cxa_demangle(Symbol.c_str(), nullptr, nullptr, &status);
  const std::string result = status == 0 && text ? text : Symbol;
  std::free(text);
  return result;
}

// One line per symbol that a layer uses, that neither it nor a layer below
// it defines and that a higher layer defines: "layer: symbol (folder below
// folder)", layers in Order (lowest first), symbols by name. Objects lists
// the objects per layer, a line each: "<library>/<folder>", a tab, the
// object files separated by ";". An unknown layer or an unreadable object
// is named too.
std::vector<std::string> UpwardSymbols(const std::vector<std::string>& Order, const std::string& Objects) {
  std::vector<std::string> found;
  std::vector<std::set<std::string>> defined(Order.size()), used(Order.size());
  std::istringstream lines(Objects);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.empty()) continue;
    const size_t tab = line.find('\t');
    const std::string layer = line.substr(0, tab);
    const auto rank = std::find(Order.begin(), Order.end(), layer);
    if (tab == std::string::npos || rank == Order.end()) {
      found.push_back(layer + ": not a layer of the check");
      continue;
    }
    std::istringstream files(line.substr(tab + 1));
    std::string file;
    while (std::getline(files, file, ';'))
      if (!file.empty() && !ReadSymbols(file, defined[rank - Order.begin()], used[rank - Order.begin()]))
        found.push_back(layer + ": cannot read the object " + file);
  }
  auto folder = [&Order](size_t k) { return Order[k].substr(Order[k].find('/') + 1); };
  std::set<std::string> below;
  for (size_t i = 0; i < Order.size(); ++i) {
    below.insert(defined[i].begin(), defined[i].end());
    std::set<std::string> upward;
    for (const std::string& symbol : used[i]) {
      if (below.count(symbol)) continue;
      for (size_t j = i + 1; j < Order.size(); ++j)
        if (defined[j].count(symbol)) {
          upward.insert(Order[i] + ": " + Demangled(symbol) + " (" + folder(i) + " below " + folder(j) + ")");
          break;
        }
    }
    found.insert(found.end(), upward.begin(), upward.end());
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

TEST(Layers, NoFolderOfTheTreeUsesASymbolOfAHigherOne) {
  std::vector<std::string> order;
  for (const TLayer& layer : kLayers) order.push_back(layer.Library + "/" + layer.Folder);
  const std::string objects = tavtest::ReadAll(TAV_LAYER_OBJECTS);
  // The foundation and the client's shell are always there.
  ASSERT_NE(objects.find("TavVcl/foundation\t"), std::string::npos) << TAV_LAYER_OBJECTS;
  ASSERT_NE(objects.find("MVProd/shell\t"), std::string::npos) << TAV_LAYER_OBJECTS;
  const std::vector<std::string> found = UpwardSymbols(order, objects);
  EXPECT_TRUE(found.empty()) << Joined(found);
}

// A pair of test-only layers built as the tree's are: the lower one uses a
// routine and a variable that only the higher one defines; the higher one's
// use of the lower one and of the standard library passes.
TEST(Layers, ALowerLayerUsingAHigherLayersSymbolIsNamed) {
  const std::string objects = tavtest::ReadAll(TAV_LAYER_FIXTURE_OBJECTS);
  EXPECT_EQ(Joined(UpwardSymbols({"Fixture/lower", "Fixture/higher"}, objects)),
            "Fixture/lower: LayerFixtureHigherCount (lower below higher)\n"
            "Fixture/lower: LayerFixtureHigherRoutine(int) (lower below higher)\n");
  // The other way round, the higher one's use is named instead.
  const std::vector<std::string> reversed = UpwardSymbols({"Fixture/higher", "Fixture/lower"}, objects);
  EXPECT_EQ(reversed, (std::vector<std::string>{"Fixture/higher: LayerFixtureLowerRoutine() (higher below lower)",
                                                "Fixture/higher: LayerFixtureLowerValue (higher below lower)"}));
  EXPECT_EQ(Joined(UpwardSymbols({"Fixture/lower"}, objects + "Fixture/lower\t/nowhere/x.o\n")),
            "Fixture/higher: not a layer of the check\nFixture/lower: cannot read the object /nowhere/x.o\n");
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
