// The desktop client's project folder (projects/MVProd) as the tests read
// it: a copy in a temporary folder opened by the server's dictionary, and
// its objects in an in-memory dictionary for the descriptors.
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <span>
#include <string>

#include "TestDb.h"
#include "TavVcl/server/KwDicoObjects.h"
#include "TavVcl/server/KwDicoSchema.h"
#include "TavVcl/server/KwServerDico.h"

namespace mvtest {

inline std::string ProjectSource() { return std::string(TAV_SOURCE_DIR) + "/projects/MVProd"; }

// The number of table objects in the project folder.
inline int ProjectTableCount() {
  int n = 0;
  for (const auto& e : std::filesystem::directory_iterator(ProjectSource() + "/Dico/TBL"))
    n += e.path().extension() == ".hv";
  return n;
}

// The number of report objects (kind 6) in the project folder: they have
// no generated unit and no name registration.
inline int ProjectReportCount() {
  int n = 0;
  if (std::filesystem::exists(ProjectSource() + "/Dico/RPF"))
    for (const auto& e : std::filesystem::directory_iterator(ProjectSource() + "/Dico/RPF"))
      n += e.path().extension() == ".hv";
  return n;
}

// The number of code objects (kind 10) of the project folder that are no
// unit of their own (owned by the application or a form, not "UNI..."):
// their code goes into their owner's unit.
inline int ProjectOwnedCodeCount() {
  int n = 0;
  if (std::filesystem::exists(ProjectSource() + "/Dico/COD"))
    for (const auto& e : std::filesystem::directory_iterator(ProjectSource() + "/Dico/COD")) {
      if (e.path().extension() != ".hv") continue;
      std::ifstream in(e.path());
      std::string line;
      while (std::getline(in, line))
        if (line.rfind("[HO]", 0) == 0) {
          n += line.rfind("[HO]UNI", 0) != 0;
          break;
        }
    }
  return n;
}

// The number of objects of every kind in the project folder.
inline int ProjectObjectCount() {
  int n = 0;
  for (const auto& e : std::filesystem::recursive_directory_iterator(ProjectSource() + "/Dico"))
    n += e.path().extension() == ".hv" && e.path().filename() != "_System.hv";
  return n;
}

// Copies the project folder into Projects under the name Project.
inline void CopyProject(const tavtest::TempDir& Projects, const std::string& Project = "MVProd") {
  std::filesystem::copy(ProjectSource(), Projects.File(Project), std::filesystem::copy_options::recursive);
}

// Every object of the server's dictionary, loaded, in the order of its list.
inline std::unique_ptr<TKwDictionary> LoadObjects(TKwServerDico& Server) {
  auto dico = std::make_unique<TKwDictionary>();
  LoadServerObjects(Server, *dico);
  return dico;
}

// The project's tables in a temporary copy.
class ProjectTest : public ::testing::Test {
protected:
  void SetUp() override {
    CopyProject(Projects);
    Server = TKwServerDico::Open(Projects.Path(), "MVProd");
    Dico = LoadObjects(*Server);
  }
  TKwTblObject* Table(const std::string& Name) {
    return dynamic_cast<TKwTblObject*>(Dico->ItemByName(Name, dcTable));
  }
  tavtest::TempDir Projects;
  std::shared_ptr<TKwServerDico> Server;
  std::unique_ptr<TKwDictionary> Dico;
};

// The project's table objects on a fresh database of the embedded server.
class SchemaTest : public tavtest::EmbeddedDbTest {
protected:
  void SetUp() override {
    tavtest::EmbeddedDbTest::SetUp();
    mvtest::CopyProject(Projects);
    Server = TKwServerDico::Open(Projects.Path(), "MVProd");
    Dico = mvtest::LoadObjects(*Server);
  }
  TKwTblObject& Table(const std::string& Name) { return *dynamic_cast<TKwTblObject*>(Dico->ItemByName(Name, dcTable)); }
  static std::vector<std::string> Texts(const std::vector<TSqlText>& Statements) {
    std::vector<std::string> r;
    for (const TSqlText& s : Statements) r.push_back(s.Str());
    return r;
  }
  void CreateAll() {
    for (int i = 0; i < Dico->GetCount(); ++i)
      if (auto* t = dynamic_cast<TKwTblObject*>(Dico->Get(i)))
        for (const TSqlText& s : TableSchemaStatements(*t, deMySql)) Exec(s.Str());
  }
  // A created table (lower-case name): InnoDB, its stored columns, its
  // indexes besides the primary key and how many of them are unique.
  struct TCreatedTable {
    const char* Table;
    int Stored, Indexes, Unique;
  };
  void CheckCreated(std::span<const TCreatedTable> Tables) {
    const std::string db = "'" + DatabaseName() + "'";
    for (const TCreatedTable& w : Tables) {
      SCOPED_TRACE(w.Table);
      const std::string t = "'" + std::string(w.Table) + "'";
      EXPECT_EQ(Query("SELECT COUNT(*), MAX(ENGINE) FROM information_schema.TABLES WHERE TABLE_SCHEMA = " + db +
                      " AND TABLE_NAME = " + t),
                (tavtest::Rows{{"1", "InnoDB"}}));
      EXPECT_EQ(Query("SELECT COUNT(*) FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = " + db +
                      " AND TABLE_NAME = " + t)[0][0],
                std::to_string(w.Stored));
      EXPECT_EQ(Query("SELECT COUNT(DISTINCT INDEX_NAME), COUNT(DISTINCT CASE WHEN NON_UNIQUE = 0 THEN INDEX_NAME "
                      "END) FROM information_schema.STATISTICS WHERE TABLE_SCHEMA = " + db + " AND TABLE_NAME = " + t +
                      " AND INDEX_NAME <> 'PRIMARY'"),
                (tavtest::Rows{{std::to_string(w.Indexes), std::to_string(w.Unique)}}));
    }
  }
  using TCreated = TCreatedTable;
  void ExpectCreated(const TCreated& w) { CheckCreated(std::span<const TCreated>(&w, 1)); }
  tavtest::TempDir Projects;
  std::shared_ptr<TKwServerDico> Server;
  std::unique_ptr<TKwDictionary> Dico;
};

}  // namespace mvtest
