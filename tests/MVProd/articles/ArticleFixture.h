// The fixture of the article screens and routines on the project's schema:
// the forms opened by name recorded as "name|parameters" (the forms of
// later screens are not in the program), rules, units and articles written
// as the screens write them, and SQL run outside the session for triggers.
#pragma once

#include <string>
#include <vector>

#include "../shell/ShellDico.h"
#include "MdimFixture.h"
#include "MVProd/articles/UCODart.h"
#include "MVProd/shell/MvActions.h"
#include "MVProd/shell/MvMainSetup.h"
#include "TavVcl/foundation/KwMsg.h"
#include "platform/gui/Forms.h"

namespace mvtest {

class ArticleTest : public MdimTest {
protected:
  void SetUp() override {
    MdimTest::SetUp();
    Opened.clear();
    // The statements of one exchange are separated as the client sets up.
    SqlStatementSeparator = std::string(1, '\x01');
    // The dictionary that the reference checks read.
    LaunchDicoHook = mvtest::ProjectDicoLaunch([this] { return Connect(); }, Project);
    ArticleFormOpener = [this](const std::string& Name, const std::string& Params) -> TForm* {
      Opened.push_back(Name + "|" + Params);
      return nullptr;
    };
  }
  void TearDown() override {
    ArticleFormOpener = nullptr;
    ReloadDico("RAZ");
    LaunchDicoHook = nullptr;
    MdimTest::TearDown();
  }
  // Sql on the project's database outside the session.
  void Direct(const std::string& Sql) {
    auto& server = tavtest::EmbeddedServer::Instance();
    MYSQL* conn = server.Connect();
    MySqlExec(server.Api(), conn, "USE " + SqlIdent(Project).Str());
    MySqlExec(server.Api(), conn, Sql);
    server.Api().close(conn);
  }
  std::string Count(const std::string& Table, const std::string& Where = "1=1") {
    return Sel("SELECT COUNT(*) FROM " + Table + " WHERE " + Where)[0][0];
  }
  std::vector<std::string> Opened;
};

}  // namespace mvtest
