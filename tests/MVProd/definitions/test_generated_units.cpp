// The builder's units of the client's dictionary, committed in
// src/MVProd/definitions: generated again from projects/MVProd they are the
// committed files byte for byte; a regeneration writes only what changed
// and deletes what the builder wrote for objects that are gone; an object
// file that cannot be read stops the generation, named, with every unit
// left as it was (also through the TavBuilder program); and the
// client's library, once loaded, has registered every table of the folder,
// found by prefix and by identifier, answering as the dictionary's
// descriptor column by column.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "../../TavVcl/builder/FieldInfoDump.h"
#include "MVProdProject.h"
#include "TavVcl/builder/HvProjectUnits.h"
#include "TavVcl/foundation/KwList.h"
#include "TavVcl/session/KwRtDescriptors.h"
#include "TavVcl/session/KwRtTables.h"
#include "platform/rtl/SysUtils.h"

namespace fs = std::filesystem;

namespace {

std::string Committed() { return std::string(TAV_SOURCE_DIR) + "/src/MVProd/definitions"; }

std::string ReadAll(const fs::path& File) {
  std::ifstream in(File, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

// The .h and .cpp files of Folder by name, with their texts.
std::map<std::string, std::string> UnitFiles(const std::string& Folder) {
  std::map<std::string, std::string> files;
  for (const fs::directory_entry& e : fs::directory_iterator(Folder)) {
    const std::string ext = e.path().extension().string();
    if (e.is_regular_file() && (ext == ".h" || ext == ".cpp")) files[e.path().filename().string()] = ReadAll(e.path());
  }
  return files;
}

std::string Names(const std::map<std::string, std::string>& Files) {
  std::string text;
  for (const auto& [name, body] : Files) text += name + "\n";
  return text;
}

// The first line where Got and Want part, numbered from 1.
std::string FirstDifference(const std::string& Got, const std::string& Want) {
  std::istringstream g(Got), w(Want);
  std::string a, b;
  for (int line = 1;; ++line) {
    const bool more = static_cast<bool>(std::getline(g, a)), wanted = static_cast<bool>(std::getline(w, b));
    if (!more && !wanted) return "same lines";
    if (!more || !wanted || a != b)
      return "line " + std::to_string(line) + ": generated \"" + (more ? a : "<end>") + "\", committed \"" +
             (wanted ? b : "<end>") + "\"";
  }
}

const char* const kRegenerate = "regenerate them: cmake --build build --target regenerate_definitions";

TEST(GeneratedDefinitions, RegeneratedFromTheProjectFolderTheyAreTheCommittedFiles) {
  tavtest::TempDir out;
  const TProjectUnitsChange change = GenerateProjectUnits(mvtest::ProjectSource(), out.Path());
  EXPECT_TRUE(change.Removed.empty());
  const auto got = UnitFiles(out.Path()), want = UnitFiles(Committed());
  // A header and a source per table, enumeration and image (every object
  // but the application and the database), the main unit's stand-in, the
  // enumerations' accessor unit and the name registrations; reports and
  // the main unit's code object have none.
  EXPECT_EQ(got.size(), 2u * (mvtest::ProjectObjectCount() - 2 - mvtest::ProjectReportCount() -
                              mvtest::ProjectOwnedCodeCount()) +
                            5);
  ASSERT_EQ(Names(got), Names(want)) << kRegenerate;
  for (const auto& [name, text] : got)
    EXPECT_TRUE(text == want.at(name)) << name << ", " << FirstDifference(text, want.at(name)) << "; " << kRegenerate;
}

TEST(GeneratedDefinitions, ARegenerationWritesOnlyWhatChanged) {
  tavtest::TempDir out;
  for (const auto& [name, text] : UnitFiles(Committed())) std::ofstream(out.File(name), std::ios::binary) << text;
  std::ofstream(out.File("UTBLunite.cpp"), std::ios::binary | std::ios::app) << "// edited\n";
  // A unit of a table that left the dictionary, and a hand-written file.
  std::ofstream(out.File("UTBLancien.h"), std::ios::binary) << ReadAll(out.File("UMain.h"));
  std::ofstream(out.File("Notes.cpp")) << "// not generated\n";
  const auto old = fs::file_time_type::clock::now() - std::chrono::hours(1);
  fs::last_write_time(out.File("UTBLsite.cpp"), old);
  const std::string index = ReadAll(mvtest::ProjectSource() + "/Dico/_System.hv");

  const TProjectUnitsChange change = GenerateProjectUnits(mvtest::ProjectSource() + "/", out.Path());
  EXPECT_EQ(change.Written, std::vector<std::string>{"UTBLunite.cpp"});
  EXPECT_EQ(change.Removed, std::vector<std::string>{"UTBLancien.h"});
  EXPECT_EQ(change.Unchanged,
            2 * (mvtest::ProjectObjectCount() - 2 - mvtest::ProjectReportCount() - mvtest::ProjectOwnedCodeCount()) + 4);
  EXPECT_EQ(UnitFiles(out.Path()).count("UTBLancien.h"), 0u);
  EXPECT_EQ(ReadAll(out.File("Notes.cpp")), "// not generated\n");
  EXPECT_EQ(fs::last_write_time(out.File("UTBLsite.cpp")), old);
  EXPECT_EQ(ReadAll(out.File("UTBLunite.cpp")), ReadAll(Committed() + "/UTBLunite.cpp"));
  // The project folder is read from a copy.
  EXPECT_EQ(ReadAll(mvtest::ProjectSource() + "/Dico/_System.hv"), index);

  tavtest::TempDir empty;
  EXPECT_THROW(GenerateProjectUnits(empty.Path(), out.File("other")), ETavrixException);
  EXPECT_FALSE(fs::exists(out.File("other")));
}

TEST(GeneratedDefinitions, AnActionAddedChangesOnlyItsUnitsAndTheNames) {
  tavtest::TempDir projects, out;
  mvtest::CopyProject(projects);
  {
    auto server = TKwServerDico::Open(projects.Path(), "MVProd");
    TKwDicoHeader h;
    h.Kind = dcAction;
    h.Key = "Act80000";  // among the others' identifiers
    h.Name = "ACTnouveau";
    server->Write(h, {"", "", "Nouveau", "{\r\n\tOpenForm(\"FRMnouveau\", \"\", ';');\r\n}", "", "X", "X"});
  }
  for (const auto& [name, text] : UnitFiles(Committed())) std::ofstream(out.File(name), std::ios::binary) << text;
  const TProjectUnitsChange change = GenerateProjectUnits(projects.File("MVProd"), out.Path());
  EXPECT_EQ(change.Written, (std::vector<std::string>{"UACTnouveau.cpp", "UACTnouveau.h", "UMain_NAM.cpp"}));
  EXPECT_TRUE(change.Removed.empty());
  EXPECT_TRUE(ContainsStr(ReadAll(out.File("UMain_NAM.cpp")), "KwNamManager->RegisterItem(\"Act80000\", \"ACTnouveau\");"));
}

// A code unit of the dictionary is written with the units that include
// it: every unit a generated file includes is in the output folder.
TEST(GeneratedDefinitions, ACodeUnitIsWrittenWithTheUnitsThatIncludeIt) {
  tavtest::TempDir projects, out;
  mvtest::CopyProject(projects);
  {
    auto server = TKwServerDico::Open(projects.Path(), "MVProd");
    TKwDicoHeader h;
    h.Kind = dcCode;
    h.Key = "Cod00001";
    h.Name = "CODsonde";
    h.Parent = "UNI00000";
    server->Write(h, {});
  }
  const TProjectUnitsChange change = GenerateProjectUnits(projects.File("MVProd"), out.Path());
  for (const char* unit : {"UCODsonde.h", "UCODsonde.cpp"})
    EXPECT_NE(std::find(change.Written.begin(), change.Written.end(), unit), change.Written.end()) << unit;
  const auto files = UnitFiles(out.Path());
  int includers = 0;
  for (const auto& [name, text] : files) {
    if (ContainsStr(text, "#include \"UCODsonde.h\"")) ++includers;
    for (size_t at = text.find("#include \"U"); at != std::string::npos; at = text.find("#include \"U", at + 1)) {
      const size_t begin = at + 10, end = text.find('"', begin);
      const std::string included = text.substr(begin, end - begin);
      EXPECT_TRUE(files.count(included)) << name << " includes " << included << ", which is not written";
    }
  }
  EXPECT_GT(includers, 1);
}

TEST(GeneratedDefinitions, ADamagedObjectFileStopsTheGenerationAndChangesNoUnit) {
  const std::string menu = "Dico/MNU/Mnu05B36.hv";
  const std::string text = ReadAll(mvtest::ProjectSource() + "/" + menu);
  // The count of infos the file announces, and one more.
  const size_t at = text.find("[HE]") + 4;
  const std::string count = text.substr(at, text.find_first_not_of("0123456789", at) - at);
  const std::string more = std::to_string(std::stoi(count) + 1);
  struct Case {
    const char* What;
    std::string Text;  // the file's new text; empty: a link to no file
    std::string Message;
  } cases[] = {
      {"count off by one", ReplaceStr(text, "[HE]" + count, "[HE]" + more),
       count + " lignes d'infos lues, " + more + " annoncées"},
      {"truncated", text.substr(0, text.size() / 2), "fichier tronqué"},
      {"unknown kind", ReplaceStr(text, "[HT]3\r\n", "[HT]99\r\n"), "type d'objet illisible : 99"},
      {"unreadable", "", "ce n'est pas un fichier lisible"},
  };
  tavtest::TempDir out;
  for (const auto& [name, body] : UnitFiles(Committed())) std::ofstream(out.File(name), std::ios::binary) << body;
  const auto before = UnitFiles(out.Path());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    tavtest::TempDir projects;
    mvtest::CopyProject(projects);
    const std::string file = projects.File("MVProd/" + menu);
    fs::remove(file);
    if (c.Text.empty()) fs::create_symlink(projects.File("nowhere.hv"), file);
    else std::ofstream(file, std::ios::binary) << c.Text;
    try {
      GenerateProjectUnits(projects.File("MVProd"), out.Path());
      ADD_FAILURE() << "the generation went on";
    } catch (const ETavrixException& e) {
      const std::string message = e.what();
      EXPECT_TRUE(ContainsStr(message, "aucune unité n'a été modifiée")) << message;
      EXPECT_TRUE(ContainsStr(message, "objet MNUadmin, fichier " + file + " : " + c.Message)) << message;
    }
    EXPECT_TRUE(UnitFiles(out.Path()) == before);
  }

  // The program ends with 1, names the object and logs beside its output.
  tavtest::TempDir projects;
  mvtest::CopyProject(projects);
  std::ofstream(projects.File("MVProd/" + menu), std::ios::binary | std::ios::trunc) << cases[0].Text;
  fs::create_directories(out.File("units"));
  const std::string command = tavtest::TestBinDir() + "/TavBuilder units " + projects.File("MVProd") + " " +
                              out.File("units") + " 2>" + out.File("stderr.txt");
  EXPECT_EQ(WEXITSTATUS(std::system(command.c_str())), 1);
  const std::string said = ReadAll(out.File("stderr.txt"));
  EXPECT_TRUE(ContainsStr(said, "objet MNUadmin, fichier " + projects.File("MVProd/" + menu))) << said;
  EXPECT_TRUE(ContainsStr(said, out.File("TavBuilder.log"))) << said;
  const std::string log = ReadAll(out.File("TavBuilder.log"));
  EXPECT_TRUE(ContainsStr(log, "Mnu05B36.hv ignoré : " + cases[0].Message)) << log;
  EXPECT_TRUE(fs::is_empty(out.File("units")));
}

TEST(GeneratedDefinitions, TheLoadedLibraryRegistersEveryTableOfTheFolder) {
  const std::string library = tavtest::TestBinDir() + "/../lib/libMVProdCore.so";
  ASSERT_NE(dlopen(library.c_str(), RTLD_NOW), nullptr) << dlerror();
  tavtest::TempDir projects;
  mvtest::CopyProject(projects);
  auto server = TKwServerDico::Open(projects.Path(), "MVProd");
  auto dico = mvtest::LoadObjects(*server);
  int tables = 0;
  for (int i = 0; i < dico->GetCount(); ++i) {
    auto* table = dynamic_cast<TKwTblObject*>(dico->Get(i));
    if (!table) continue;
    ++tables;
    SCOPED_TRACE(table->Name());
    const std::string prefix = table->GetString(2);
    TKwRtTblItem* item = KwTblManager->TableByPrefix(prefix);
    ASSERT_NE(item, nullptr) << kRegenerate;
    EXPECT_EQ(KwTblManager->TableByPrefix(LowerCase(prefix)), item);
    EXPECT_EQ(KwTblManager->TableByFileName(table->Key()), item);
    EXPECT_EQ(item->TableName, table->Name());
    const auto want = KwRtTableFromDico(*dico, *table);
    EXPECT_EQ(buildertest::DumpTable(item), buildertest::DumpTable(want.get()));
    for (int c = 0; c < table->GetColCount(); ++c) {
      const std::string column = prefix + table->GetColumns(c)->Name;
      EXPECT_EQ(buildertest::DumpFieldInfo(item, column), buildertest::DumpFieldInfo(want.get(), column));
    }
  }
  EXPECT_EQ(tables, mvtest::ProjectTableCount());
  EXPECT_EQ(KwTblManager->Count(), tables);
}

}  // namespace
