// The desktop client's project folder (projects/MVProd) as the tests read
// it: a copy in a temporary folder opened by the server's dictionary, and
// its objects in an in-memory dictionary for the descriptors.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "TestDb.h"
#include "TavVcl/server/KwDicoObjects.h"
#include "TavVcl/server/KwServerDico.h"

namespace mvtest {

inline std::string ProjectSource() { return std::string(TAV_SOURCE_DIR) + "/projects/MVProd"; }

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

}  // namespace mvtest
