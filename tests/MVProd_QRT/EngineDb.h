// Fixture of the engine's database tests, on the MariaDB server on loopback
// (TAV_TEST_MYSQL_*, started by scripts/test.sh; the tests are skipped
// without it): the production database, whose tables the engine reads are
// created as the host creates them from the client's dictionary (the
// statements dico_schema writes from projects/MVProd at build time) with
// the application's own tables beside them; the commercial-management
// stand-in in a database of its own on the same server; an ini file whose
// CONNEXION names the first and MVDATABASENAME the second; and a session
// whose record the engine reaches through UserSession().
//
// The two databases are made once per test process; every test starts on
// empty tables whose numbering starts again at 1. A test that changes the
// schema does it through AlterSchema: they are made again for the next.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "MVProd_QRT/engine/QrtBase.h"
#include "MVProd_QRT/kit/IWSession.h"
#include "MVProd_QRT/server/QrtIni.h"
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

// The statements of a script whose statements end with ";" at the end of a
// line; the comment lines "-- <word>" name the section of the statements
// below them (Sections, when given, keeps those of the sections named).
inline std::vector<std::string> ScriptStatements(const std::string& FileName,
                                                 const std::set<std::string>* Sections = nullptr) {
  std::istringstream Lines(ReadText(FileName));
  std::vector<std::string> Statements;
  std::string Line, Statement, Section;
  while (std::getline(Lines, Line)) {
    if (Line.rfind("--", 0) == 0) {
      if (Line.size() > 3 && Line.find(' ', 3) == std::string::npos) Section = qrt::QrtUpper(Line.substr(3));
      continue;
    }
    if (Sections && !Sections->count(Section)) continue;
    Statement += Line + "\n";
    if (!Line.empty() && Line.back() == ';') {
      Statement.erase(Statement.size() - 2);
      Statements.push_back(Statement);
      Statement.clear();
    }
  }
  return Statements;
}

inline void RunScript(qrt::TBaseProduction& Db, const std::string& FileName) {
  for (const std::string& S : ScriptStatements(FileName)) Db.Run(TSqlText::Trusted(S));
}

// The client's tables that the web application reads and writes, in upper
// case.
inline const std::set<std::string>& ProductionTables() {
  static const std::set<std::string> Tables = {
      "TBLSOCIETE",   "TBLPARSOC",    "TBLPARCLI",    "TBLCOLLABORAT", "TBLPOSTE",      "TBLCOLPST",
      "TBLARTICLE",   "TBLSYSCODMOV", "TBLLOCALISAT", "TBLLIGCOMDE",   "TBLLIGCOMDE_P", "TBLLIGMOVE",
      "TBLSTKMOVE",   "TBLLOT",       "TBLNOMLOT",    "TBLCTGAMTET",   "TBLCTTYPOP",    "TBLCTGAMLIG",
      "TBLCTRELTET",  "TBLCTRELLIG",  "TBLCTRELMES",  "TBLENUMERES",   "TBLTIERS",      "TBLUNITE",
      "TBLTETNOMENC", "TBLFAMCOMPTA", "TBLLIGOF",     "TBLSAISIEOF",   "TBLRESAT",      "TBLJETON",
      "TBLTASK"};
  return Tables;
}

// The fixture's databases, made once for the process.
class TFixtureDatabases {
 public:
  static TFixtureDatabases& Get(const tavtest::LoopbackSettings& Settings) {
    static TFixtureDatabases Databases(Settings);
    return Databases;
  }
  ~TFixtureDatabases() {
    try {
      Drop();
    } catch (const std::exception&) {
      // The server went first: its databases went with it.
    }
  }
  const std::string& Production() const { return FProduction; }
  const std::string& Commercial() const { return FCommercial; }

  // Empty tables, numbered from 1 again; made anew after a change of schema.
  void Ready() {
    if (FChanged) {
      Drop();
      Make();
    }
    auto Db = Admin();
    for (const auto& [Name, Numbered] : FTables) {
      Db->Run(TSqlText::Trusted("DELETE FROM " + Name));
      if (Numbered) Db->Run(TSqlText::Trusted("ALTER TABLE " + Name + " AUTO_INCREMENT = 1"));
    }
  }
  void Changed() { FChanged = true; }

 private:
  explicit TFixtureDatabases(const tavtest::LoopbackSettings& Settings) : FSettings(Settings) {
    FProduction = tavtest::UniqueDatabaseName("qrtengine");
    FCommercial = FProduction + "_gc";
    Make();
  }
  std::unique_ptr<qrt::TBaseProduction> Admin(const std::string& Database = "") {
    return qrt::QrtConnect("Server=" + FSettings.Host + ";Port=" + std::to_string(FSettings.Port) +
                               (Database.empty() ? "" : ";Database=" + Database) + ";Uid=" + FSettings.User,
                           FSettings.Password);
  }
  void Make() {
    auto Db = Admin();
    Db->Run(TSqlText::Trusted("CREATE DATABASE " + FProduction));
    Db->Run(TSqlText::Trusted("CREATE DATABASE " + FCommercial));
    auto Production = Admin(FProduction);
    for (const std::string& S : ScriptStatements(TAV_WEB_DICTIONARY_SCHEMA, &ProductionTables()))
      Production->Run(TSqlText::Trusted(S));
    const std::string Schema = std::string(TAV_SOURCE_DIR) + "/src/MVProd_QRT/schema/";
    RunScript(*Production, Schema + "own_tables.mariadb.sql");
    RunScript(*Admin(FCommercial), Schema + "commercial.mariadb.sql");
    FTables.clear();
    TKwDbResult Tables = Db->Run(
        "SELECT CONCAT(TABLE_SCHEMA, '.', TABLE_NAME), AUTO_INCREMENT IS NOT NULL FROM "
        "information_schema.TABLES "
        "WHERE TABLE_SCHEMA IN (?, ?) AND TABLE_TYPE = 'BASE TABLE'",
        {FProduction, FCommercial});
    for (const TKwDbRecord& R : Tables.Records()) FTables.emplace_back(R[0].AsText(), R[1].AsInteger() != 0);
    FChanged = false;
  }
  void Drop() {
    auto Db = Admin();
    Db->Run(TSqlText::Trusted("DROP DATABASE IF EXISTS " + FProduction));
    Db->Run(TSqlText::Trusted("DROP DATABASE IF EXISTS " + FCommercial));
  }
  tavtest::LoopbackSettings FSettings;
  std::string FProduction, FCommercial;
  std::vector<std::pair<std::string, bool>> FTables;  // "database.table", numbered
  bool FChanged = false;
};

class EngineDbTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Settings = tavtest::LoopbackFromEnv();
    if (!Settings.Present())
      GTEST_SKIP() << "pas de serveur MariaDB sur loopback (scripts/test.sh en démarre un)";
    qrt::QrtDatabaseLibraryInit();
    TFixtureDatabases& Databases = TFixtureDatabases::Get(Settings);
    Databases.Ready();
    Database = Databases.Production();
    CommercialDatabase = Databases.Commercial();
    WriteIni("");
  }
  void TearDown() override {
    Scope.reset();
    Session.reset();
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
    WriteFile(IniPath, "[CONFIG]\nCONNEXION=" + Connexion() + "\nMVDATABASENAME=" + CommercialDatabase +
                           "\n[OPTIONS]\n" + Options);
    std::string Pwd = qrt::QrtPasswordFile(IniPath);
    WriteFile(Pwd, Settings.Password + "\n");
    chmod(Pwd.c_str(), 0600);
    Session = std::make_unique<qrt::TIWSession>("engine");
    Session->SetData(std::make_unique<qrt::TIWUserSession>(IniPath));
    Scope = std::make_unique<qrt::TIWSessionScope>(Session.get());
  }
  // A connection as the engine's: the commercial product's objects are
  // named in their database.
  std::unique_ptr<qrt::TBaseProduction> Connect() {
    auto Db = qrt::QrtConnect(Connexion(), Settings.Password);
    Db->SetCommercialDatabase(CommercialDatabase);
    return Db;
  }
  void Exec(const std::string& Sql) { Connect()->Run(TSqlText::Trusted(Sql)); }
  // A statement that changes the schema: the databases are made again for
  // the next test.
  void AlterSchema(const std::string& Sql) {
    TFixtureDatabases::Get(Settings).Changed();
    Exec(Sql);
  }
  // Column of Table as a database made before its columns were NOT NULL
  // still has it: same type and default, NULL allowed.
  void MakeNullable(const std::string& Table, const std::string& Column) {
    auto Row = Connect()->First(
        "SELECT COLUMN_TYPE, COLUMN_DEFAULT FROM information_schema.COLUMNS "
        "WHERE TABLE_SCHEMA = ? AND TABLE_NAME = ? AND COLUMN_NAME = ?",
        {Database, Table, Column});
    ASSERT_TRUE(Row) << Table << "." << Column;
    AlterSchema("ALTER TABLE " + Table + " MODIFY " + Column + " " + (*Row)[0].AsText() + " NULL DEFAULT " +
                (*Row)[1].AsText());
  }
  // The first column of the first row, as text ("" when none or NULL).
  std::string Value(const std::string& Sql) {
    auto Row = Connect()->First(TSqlText::Trusted(Sql));
    return Row ? (*Row)[0].AsText() : "";
  }

  tavtest::LoopbackSettings Settings;
  tavtest::TempDir Dir;
  std::string Database, CommercialDatabase, IniPath;

 private:
  std::unique_ptr<qrt::TIWSession> Session;
  std::unique_ptr<qrt::TIWSessionScope> Scope;
};

}  // namespace webtest
