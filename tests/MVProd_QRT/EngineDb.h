// Fixture of the engine's database tests: a fresh database on the MariaDB
// server on loopback (TAV_TEST_MYSQL_*, started by scripts/test.sh; the
// tests are skipped without it) holding the commercial-management schema
// and the production tables' fixture, an ini file whose CONNEXION names it,
// and a session whose record the engine reaches through UserSession().
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "MVProd_QRT/engine/QrtDatabase.h"
#include "MVProd_QRT/kit/IWSession.h"
#include "MVProd_QRT/server/UserSessionUnit.h"
#include "TestDb.h"
#include "WebTest.h"

namespace webtest {

inline std::string ReadText(const std::string& FileName) {
  std::ifstream In(FileName, std::ios::binary);
  std::stringstream S;
  S << In.rdbuf();
  return S.str();
}

// Runs a script whose statements end with ";" at the end of a line.
inline void RunScript(qrt::TQrtConnection& Db, const std::string& FileName) {
  std::istringstream Lines(ReadText(FileName));
  std::string Line, Statement;
  while (std::getline(Lines, Line)) {
    if (Line.rfind("--", 0) == 0) continue;
    Statement += Line + "\n";
    if (!Line.empty() && Line.back() == ';') {
      Statement.erase(Statement.size() - 2);
      Db.Run(qrt::TQrtSqlText::Assembled(Statement));
      Statement.clear();
    }
  }
}

class EngineDbTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Settings = tavtest::LoopbackFromEnv();
    if (!Settings.Present())
      GTEST_SKIP() << "pas de serveur MariaDB sur loopback (scripts/test.sh en démarre un)";
    qrt::QrtDatabaseLibraryInit();
    Database = tavtest::UniqueDatabaseName("qrtengine");
    Admin()->Run(qrt::TQrtSqlText::Assembled("CREATE DATABASE " + Database));
    Created = true;
    WriteIni("");
    auto Db = Connect();
    RunScript(*Db, std::string(TAV_SOURCE_DIR) + "/src/MVProd_QRT/schema/commercial.mariadb.sql");
    RunScript(*Db, tavtest::TestDataDir() + "/web/production_tables.mariadb.sql");
  }
  void TearDown() override {
    Scope.reset();
    Session.reset();
    if (Created) Admin()->Run(qrt::TQrtSqlText::Assembled("DROP DATABASE " + Database));
  }

  std::string Connexion() const {
    return "Server=" + Settings.Host + ";Port=" + std::to_string(Settings.Port) + ";Database=" + Database +
           ";Uid=" + Settings.User;
  }
  // The ini file with these [OPTIONS] lines, its password file, and a new
  // session reading them, current on this thread.
  void WriteIni(const std::string& Options) {
    Scope.reset();
    Session.reset();
    IniPath = Dir.File("MVProd_QRT.INI");
    WriteFile(IniPath, "[CONFIG]\nCONNEXION=" + Connexion() + "\n[OPTIONS]\n" + Options);
    std::string Pwd = qrt::QrtPasswordFile(IniPath);
    WriteFile(Pwd, Settings.Password + "\n");
    chmod(Pwd.c_str(), 0600);
    Session = std::make_unique<qrt::TIWSession>("engine");
    Session->SetData(std::make_unique<qrt::TIWUserSession>(IniPath));
    Scope = std::make_unique<qrt::TIWSessionScope>(Session.get());
  }
  std::unique_ptr<qrt::TQrtConnection> Connect() { return qrt::QrtConnect(Connexion(), Settings.Password); }
  void Exec(const std::string& Sql) { Connect()->Run(qrt::TQrtSqlText::Assembled(Sql)); }
  // The first column of the first row, as text ("" when none or NULL).
  std::string Value(const std::string& Sql) {
    auto Row = Connect()->First(qrt::TQrtSqlText::Assembled(Sql));
    return Row ? (*Row)[0].AsText() : "";
  }

  tavtest::LoopbackSettings Settings;
  tavtest::TempDir Dir;
  std::string Database, IniPath;

 private:
  std::unique_ptr<qrt::TQrtConnection> Admin() {
    qrt::TQrtConnexion C;
    C.Host = Settings.Host;
    C.Port = Settings.Port;
    C.User = Settings.User;
    return qrt::QrtConnectMariaDB(C, Settings.Password);
  }
  bool Created = false;
  std::unique_ptr<qrt::TIWSession> Session;
  std::unique_ptr<qrt::TIWSessionScope> Scope;
};

}  // namespace webtest
