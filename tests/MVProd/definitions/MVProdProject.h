// The desktop client's project folder (projects/MVProd) as the tests read
// it: a copy in a temporary folder opened by the server's dictionary, and
// its objects in an in-memory dictionary for the descriptors.
#pragma once

#include <filesystem>
#include <memory>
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
  for (const TKwDicoHeader& h : Server.List()) {
    TKwDicoHeader header;
    std::vector<std::string> infos;
    Server.Read(h.Key, header, infos);
    std::unique_ptr<TKwDicoObject> o = NewDicoObject(dico.get(), header.Kind);
    o->SetHeader(header);
    o->SetInfos(std::move(infos));
    o->SetLoaded(true);
    dico->AddObject(std::move(o));
  }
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
  tavtest::TempDir Projects;
  std::shared_ptr<TKwServerDico> Server;
  std::unique_ptr<TKwDictionary> Dico;
};

}  // namespace mvtest
