// Two rules of the sources on SQL. Code asks the dialect of its engine
// (KwSqlDialect) instead of branching on the engine: the checker reads every
// source under src/ and names each comparison with deMySql or deSqlServer
// and each case label of them outside the few places listed below. The
// SQL units of the foundation are a leaf: they include no other unit of
// TavVcl than the exception base (KwException).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TestDb.h"

namespace {
namespace sql_rules_test {

namespace fs = std::filesystem;

// The places that may test the engine, each for what is not SQL text.
const std::vector<std::string> kEngineBranchPlaces = {
    "TavVcl/foundation/KwSqlDialect.cpp",  // the dialects themselves
    "TavVcl/server/KwDbBackend.cpp",       // the back-end class of each engine
    "TavRereviru/RereviruSettings.cpp",    // whether the host serves an SQL Server
    "TavRereviru/RereviruAdmin.cpp",       // the demonstration schema is made on MySQL only
    "TavRereviru/RereviruDatabase.cpp",    // the accounts' grants are read on MySQL only
    "TavVcl/server/KwPrivateServer.cpp",   // the host's private server holds MySQL databases only
    "TavVcl/server/KwSqlGuard.cpp",        // what a dotted name reaches on each engine (database or schema)
    "TavStudio/main/UMain.cpp",            // the studio's caption and client .ini name the engine
    "TavStudio/editors/UApp.cpp",          // the application editor sets the session's engine and the .ini's
    // Scripts for the engine the administrator names: GO batches and the
    // identity switch (SQL export); retype, drop and add statements of the
    // structure check.
    "TavStudio/editors/UExportSql.cpp",
    "TavStudio/editors/USchemaCheck.cpp",
};

// The line without its "//" comment, its string and character literals
// blanked (a line that continues a block comment or a raw string is taken
// as code: the sources have no engine names there).
std::string CodeOf(const std::string& Line) {
  std::string r;
  char quote = 0;
  for (size_t i = 0; i < Line.size(); ++i) {
    const char c = Line[i];
    if (quote) {
      if (c == '\\') ++i;
      else if (c == quote) quote = 0;
      r += ' ';
      continue;
    }
    const bool separator = c == '\'' && i > 0 && std::isxdigit(static_cast<unsigned char>(Line[i - 1]));  // 50'000
    if ((c == '"' || c == '\'') && !separator) {
      quote = c;
      r += ' ';
      continue;
    }
    if (c == '/' && i + 1 < Line.size() && Line[i + 1] == '/') break;
    r += c;
  }
  return r;
}

// The tokens of a line of code: identifiers, "==", "!=", and single other
// characters; blanks dropped.
std::vector<std::string> Tokens(const std::string& Code) {
  std::vector<std::string> t;
  for (size_t i = 0; i < Code.size();) {
    const auto c = static_cast<unsigned char>(Code[i]);
    if (std::isspace(c)) {
      ++i;
    } else if (std::isalnum(c) || c == '_') {
      size_t j = i;
      while (j < Code.size() && (std::isalnum(static_cast<unsigned char>(Code[j])) || Code[j] == '_')) ++j;
      t.push_back(Code.substr(i, j - i));
      i = j;
    } else if ((c == '=' || c == '!') && i + 1 < Code.size() && Code[i + 1] == '=') {
      t.push_back(Code.substr(i, 2));
      i += 2;
    } else {
      t.emplace_back(1, Code[i++]);
    }
  }
  return t;
}

bool IsEngineName(const std::string& T) { return T == "deMySql" || T == "deSqlServer"; }
bool IsComparison(const std::string& T) { return T == "==" || T == "!="; }

// "file:line: text" for each engine branch of the sources under Root
// outside Allowed (paths relative to Root), in file order.
std::vector<std::string> EngineBranches(const fs::path& Root, const std::vector<std::string>& Allowed) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(Root))
    if (entry.is_regular_file()) {
      const std::string ext = entry.path().extension().string();
      if (ext == ".h" || ext == ".cpp" || ext == ".inc") files.push_back(entry.path());
    }
  std::sort(files.begin(), files.end());
  std::vector<std::string> found;
  for (const fs::path& file : files) {
    const std::string relative = file.lexically_relative(Root).generic_string();
    if (std::find(Allowed.begin(), Allowed.end(), relative) != Allowed.end()) continue;
    std::ifstream in(file);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
      const std::vector<std::string> t = Tokens(CodeOf(line));
      for (size_t k = 0; k < t.size(); ++k) {
        if (!IsEngineName(t[k])) continue;
        const bool before = k > 0 && (IsComparison(t[k - 1]) || t[k - 1] == "case");
        const bool after = k + 1 < t.size() && IsComparison(t[k + 1]);
        if (before || after) {
          const size_t start = line.find_first_not_of(" \t");
          found.push_back(relative + ":" + std::to_string(number) + ": " + line.substr(start));
          break;
        }
      }
    }
  }
  return found;
}

// The name of an #include line ("" when the line is none).
std::string IncludedName(const std::string& Line) {
  size_t i = Line.find_first_not_of(" \t");
  if (i == std::string::npos || Line[i] != '#') return {};
  i = Line.find_first_not_of(" \t", i + 1);
  if (i == std::string::npos || Line.compare(i, 7, "include") != 0) return {};
  i = Line.find_first_not_of(" \t", i + 7);
  if (i == std::string::npos || Line[i] != '"') return {};
  const size_t end = Line.find('"', i + 1);
  return end == std::string::npos ? std::string() : Line.substr(i + 1, end - i - 1);
}

std::string Joined(const std::vector<std::string>& Lines) {
  std::string text;
  for (const std::string& l : Lines) text += l + "\n";
  return text;
}

void Plant(const fs::path& Root, const std::string& Path, const std::string& Text) {
  fs::create_directories((Root / Path).parent_path());
  std::ofstream(Root / Path) << Text;
}

TEST(SqlRules, NoSourceBranchesOnTheEngineOutsideTheDialects) {
  const fs::path src = fs::path(TAV_SOURCE_DIR) / "src";
  for (const std::string& place : kEngineBranchPlaces) EXPECT_TRUE(fs::is_regular_file(src / place)) << place;
  const std::vector<std::string> found = EngineBranches(src, kEngineBranchPlaces);
  EXPECT_TRUE(found.empty()) << "Ask the dialect (SqlDialect(Engine)) instead:\n" << Joined(found);
}

TEST(SqlRules, PlantedEngineBranchesAreNamedWithFileAndLine) {
  tavtest::TempDir dir;
  const fs::path root = fs::path(dir.Path()) / "src";
  Plant(root, "MVProd/shell/A.cpp",
        "TSqlText Top(TKwDbEngine Engine) {\n"
        "  if (Engine == deSqlServer) return \"TOP\";\n"
        "  return SqlDialect(deMySql).SelectFirst(n, c, b);\n"  // an argument: no branch
        "}\n");
  Plant(root, "MVProd/stock/B.h",
        "  // Engine == deSqlServer in a comment\n"
        "  const char* t = \"deMySql != Engine\";\n"
        "  bool ss = deMySql!=SessionEngine;\n"
        "  switch (e) { case deMySql: break; }\n"
        "  TKwDbEngine e = deSqlServer;\n");
  Plant(root, "TavVcl/foundation/KwSqlDialect.cpp", "  if (Engine == deMySql) {}\n");
  EXPECT_EQ(Joined(EngineBranches(root, {"TavVcl/foundation/KwSqlDialect.cpp"})),
            "MVProd/shell/A.cpp:2: if (Engine == deSqlServer) return \"TOP\";\n"
            "MVProd/stock/B.h:3: bool ss = deMySql!=SessionEngine;\n"
            "MVProd/stock/B.h:4: switch (e) { case deMySql: break; }\n");
}

TEST(SqlRules, TheSqlUnitsOfTheFoundationAreALeaf) {
  const fs::path foundation = fs::path(TAV_SOURCE_DIR) / "src/TavVcl/foundation";
  const std::vector<std::string> leaf = {"KwSqlText", "KwSqlDialect", "KwSqlSplit", "KwSqlTools", "KwException"};
  std::vector<std::string> found;
  for (const std::string& unit : leaf)
    for (const char* ext : {".h", ".cpp"}) {
      const fs::path file = foundation / (unit + ext);
      ASSERT_TRUE(fs::is_regular_file(file)) << file;
      std::ifstream in(file);
      std::string line;
      for (int number = 1; std::getline(in, line); ++number) {
        const std::string name = IncludedName(line);
        if (name.empty() || name.compare(0, 7, "TavVcl/") != 0) continue;
        const std::string stem = fs::path(name).stem().string();
        if (std::find(leaf.begin(), leaf.end(), stem) == leaf.end())
          found.push_back(unit + ext + ":" + std::to_string(number) + ": " + name);
      }
    }
  EXPECT_TRUE(found.empty()) << Joined(found);
}

}  // namespace sql_rules_test
}  // namespace
