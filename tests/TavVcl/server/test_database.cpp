// Login, first creation of a database and the database messages, against
// the embedded server and the loopback server.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "CheapHash.h"
#include "ServerFixture.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSqlTools.h"
#include "TestDb.h"
#include "TavVcl/foundation/HvLogger.h"
#include "TavVcl/server/KwDbBackend.h"
#include "TavVcl/server/KwLogin2.h"
#include "TavVcl/server/KwMsgCodes.h"
#include "TavVcl/server/KwMsSql.h"
#include "TavVcl/server/KwMySql.h"
#include "TavVcl/server/KwSrvDatabase.h"
#include "TavVcl/server/KwServerDico.h"
#include "TavVcl/server/KwSrvLogin.h"
#include "TavVcl/server/KwUsers.h"
#include "platform/rtl/SysUtils.h"

namespace {

struct TAnswer {
  uint64_t LastId = 0;
  std::vector<std::string> Columns;
  std::vector<std::vector<std::string>> Rows;
};

// A server whose projects folder holds one project, a user "jdupont" with
// the password "s3cret!", and the back-end given by the derived fixture.
class DatabaseServerTest : public srvtest::ServerTest {
protected:
  void StartServer(const TKwDbSettings& Defaults) {
    std::filesystem::create_directories(Projects.File(Project));
    srvtest::ServerTest::SetUp();
    Server->ProjectsPath = Projects.Path();
    Server->UpdateProjectList();
    ServerDefaultDatabase = Defaults;
    auto dico = TKwServerDico::Open(Projects.Path(), Project);
    TKwDicoHeader user;
    user.Kind = dcUser;
    user.Name = "USRJDUPO";
    user.Hint = "Jean Dupont";
    std::vector<std::string> infos(8);
    infos[2] = "jdupont";
    infos[3] = srvtest::CheapPasswordHash("s3cret!");
    infos[4] = "X";
    infos[7] = std::string("COLLABORAT_ID=12") + '\x06' + "SITE=2";
    dico->Write(user, infos);
    dico->SetUserParams("JDUPO", {{"THEME", "2"}});
    dico->SetProjectParams({{"LANGUAGE", "FR"}, {"DEBUG", "X"}});
  }
  // A database object for the project: MySQL on the embedded server.
  void AddDatabaseObject(const std::string& Name) {
    auto dico = TKwServerDico::Open(Projects.Path(), Project);
    TKwDicoHeader dba;
    dba.Kind = dcDataBase;
    dba.Name = Name;
    std::vector<std::string> infos(10);
    infos[1] = "MySql";
    dico->Write(dba, infos);
    DatabaseName = LowerCase(Name);
  }
  void TearDown() override {
    srvtest::ServerTest::TearDown();
  }

  std::unique_ptr<TKwClientSocket> LoggedIn() {
    auto c = Connect();
    EXPECT_EQ(TransparentLoginProject(c.get(), "jdupont", "s3cret!", "Project", Project), 0);
    return c;
  }

  int Exec(TKwClientSocket& C, const std::string& Sql, TAnswer& A) {
    C.PrepareMessage(CS_QUERYEXEC);
    C.WriteString(Sql);
    int r = C.SendMessage();
    if (r != 0) return r;
    A.LastId = C.ReadID();
    int cols = C.ReadInteger();
    for (int i = 0; i < cols; ++i) A.Columns.push_back(C.ReadString());
    int rows = C.ReadInteger();
    for (int i = 0; i < rows; ++i) {
      std::vector<std::string> row;
      for (int j = 0; j < cols; ++j) row.push_back(C.ReadString());
      A.Rows.push_back(row);
    }
    C.ReadInteger();  // milliseconds
    return 0;
  }
  std::string Enum(TKwClientSocket& C, int32_t Code, const std::string& Table = std::string()) {
    C.PrepareMessage(Code);
    if (Code != CS_ENUMTABLES) C.WriteString(Table);
    EXPECT_EQ(C.SendMessage(), 0);
    return C.ReadString();
  }
  int TestDba(TKwClientSocket& C, const TKwDbSettings& S, const std::string& Engine = "MySql") {
    C.PrepareMessage(CS_TESTDBA);
    C.WriteString(Engine);
    C.WriteString(S.Database);
    C.WriteString(S.Host);
    C.WriteString(S.User);
    C.WriteString(S.Password);
    C.WriteInteger(S.Port);
    C.WriteString(S.Provider);
    return C.SendMessage();
  }

  // The whole run on one back-end: first login creates the database, then
  // each message.
  void RunScenario(TKwDbSettings Good, TKwDbSettings Bad) {
    auto c = LoggedIn();
    EXPECT_EQ(LOGIN_TAVUSER, "JDUPO");
    EXPECT_EQ(LOGIN_PROJECT, Project);
    EXPECT_TRUE(LOGIN_ADMIN);
    EXPECT_EQ(USERINFO->GetValue("COLLABORAT_ID"), "12");
    EXPECT_EQ(USERINFO->GetValue("SITE"), "2");
    EXPECT_EQ(USERINFO->GetValue("THEME"), "2");
    EXPECT_EQ(APPINFO->GetValue("DEBUG"), "X");

    TAnswer a;
    ASSERT_EQ(Exec(*c, "SELECT DATABASE()", a), 0);
    ASSERT_EQ(a.Rows.size(), 1u);
    EXPECT_EQ(a.Rows[0][0], DatabaseName);

    a = {};
    ASSERT_EQ(Exec(*c, std::string("SET @a=1;") + '\x01' + '\x01' + "SELECT @a", a), 0);
    ASSERT_EQ(a.Rows.size(), 1u);
    EXPECT_EQ(a.Rows[0][0], "1");

    a = {};
    ASSERT_EQ(Exec(*c, "CREATE TABLE TBLarticle (ART_ID INT AUTO_INCREMENT PRIMARY KEY, ART_CODE CHAR(15),"
                       " UNIQUE INDEX Index1 (ART_CODE))", a), 0);
    EXPECT_TRUE(a.Columns.empty());
    EXPECT_TRUE(a.Rows.empty());
    ASSERT_EQ(Exec(*c, "INSERT INTO TBLarticle (ART_CODE) VALUES (\"A1\")", a), 0);
    a = {};
    ASSERT_EQ(Exec(*c, "INSERT INTO TBLarticle (ART_CODE) VALUES (\"A2\")", a), 0);
    EXPECT_EQ(a.LastId, 2u);
    EXPECT_TRUE(a.Columns.empty());

    a = {};
    EXPECT_EQ(Exec(*c, "SELEC nonsense", a), KW_DB_ERROR);
    EXPECT_NE(c->ReadString().find("SQL syntax"), std::string::npos);

    EXPECT_EQ(Enum(*c, CS_ENUMTABLES), "tblarticle\r\n");
    std::string fields = Enum(*c, CS_ENUMFIELDS, "TBLARTICLE");
    EXPECT_EQ(fields.substr(0, fields.find("\r\n")), "ART_ID~int(11)~NO~PRI~~auto_increment");
    std::string indexes = Enum(*c, CS_ENUMINDEXES, "TBLarticle");
    EXPECT_NE(indexes.find("tblarticle~0~Index1~1~ART_CODE~"), std::string::npos);
    c->PrepareMessage(CS_ENUMFIELDS);
    c->WriteString("tblarticle`; DROP TABLE tblarticle");
    EXPECT_EQ(c->SendMessage(), KW_DB_ERROR);
    EXPECT_EQ(Enum(*c, CS_ENUMTABLES), "tblarticle\r\n");

    EXPECT_EQ(TestDba(*c, Good), 0);
    TKwDbSettings engineOnly = Good;
    engineOnly.Database.clear();
    EXPECT_EQ(TestDba(*c, engineOnly), 0);
    EXPECT_EQ(TestDba(*c, Bad), KW_DB_ERROR);
  }

  tavtest::TempDir Projects;
  std::string Project = tavtest::UniqueDatabaseName("mvprod");
  std::string DatabaseName = LowerCase(Project);
};

class EmbeddedDatabaseTest : public DatabaseServerTest {
protected:
  void SetUp() override {}
  void Start() {
    tavtest::EmbeddedServer::Instance().Start();
    MySqlFileName = MYSQL_EMBEDDED_LIBRARY;
    MySqlDataDir = tavtest::EmbeddedServer::Instance().DataDir();
    StartServer(TKwDbSettings());
  }
};

TEST_F(EmbeddedDatabaseTest, LoginCreatesTheDatabaseAndServesTheMessages) {
  Start();
  AddDatabaseObject("DBA" + Project);
  TKwDbSettings good;
  good.Database = DatabaseName;
  TKwDbSettings bad;
  bad.Database = "no_such_database";
  RunScenario(good, bad);
}

TEST_F(EmbeddedDatabaseTest, WrongPasswordIsRefusedAndLoggedWithoutIt) {
  Start();
  tavtest::TempDir logDir;
  std::string log = logDir.File("server.log");
  std::ofstream(logDir.File("server.ini")) << "[Logger]\r\nEnabled=X\r\nLevel=Warning\r\nFileName=" << log << "\r\n";
  SetLogConfigFile(logDir.File("server.ini"));
  auto c = Connect();
  EXPECT_EQ(TransparentLoginProject(c.get(), "jdupont", "wrongPass77", "Project", Project), KW_LOGIN_BADCREDENTIALS);
  EXPECT_EQ(TransparentLoginProject(c.get(), "jdupont", "s3cret!", "Project", "nope"), KW_LOGIN_UNKNOWNPROJECT);
  // Still not logged in: the database messages are refused.
  c->PrepareMessage(CS_ENUMTABLES);
  EXPECT_EQ(c->SendMessage(), KW_ERR_NOTLOGGED);
  std::ifstream in(log);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("jdupont"), std::string::npos);
  EXPECT_EQ(text.find("wrongPass77"), std::string::npos);
  SetLogConfigFile("");
  Logger();
}

TEST_F(EmbeddedDatabaseTest, UnreachableDatabaseStillLogsInWithoutOne) {
  // Settings of a client library server that is not there.
  std::filesystem::create_directories(Projects.File(Project));
  tavtest::EmbeddedServer::Instance().Start();
  MySqlFileName = MYSQL_CLIENT_LIBRARY;
  TKwDbSettings s;
  s.Host = "127.0.0.1";
  s.Port = 1;
  StartServer(s);
  auto c = LoggedIn();
  c->PrepareMessage(CS_ENUMTABLES);
  EXPECT_EQ(c->SendMessage(), KW_DB_NOCONNECTION);
  MySqlFileName = MYSQL_EMBEDDED_LIBRARY;
}

// Answers with the scripted passwords, then gives up.
class ScriptedDialog : public ILoginDialog {
public:
  std::vector<std::string> Passwords;
  std::vector<std::string> Errors;
  bool Execute(const std::string&, const std::string& Error, std::string& Project, std::string& User,
               std::string& Password) override {
    Errors.push_back(Error);
    if (Errors.size() > Passwords.size()) return false;
    User = "jdupont";
    Password = Passwords[Errors.size() - 1];
    return true;
  }
};

TEST_F(EmbeddedDatabaseTest, TheDialogIsAskedAgainAfterARefusalAndTheIniNamesTheServer) {
  Start();
  tavtest::TempDir dir;
  std::ofstream(dir.File("TavClient.ini")) << "[TavClient]\nHost=127.0.0.1\nPort=" << Server->BoundPort() << "\n";
  const std::string savedIni = TAVCLIENT_INI;
  TAVCLIENT_INI = dir.File("TavClient.ini");
  ScriptedDialog dialog;
  LoginDialog = &dialog;
  struct {
    std::vector<std::string> Passwords;
    int Result;
    size_t Asked;
  } cases[] = {
      {{"bad", "s3cret!"}, 0, 2},
      {{}, KW_LOGIN_CANCELLED, 1},
      {{"bad", "worse", "bad"}, KW_LOGIN_BADCREDENTIALS, 3},
  };
  for (const auto& c : cases) {
    dialog.Passwords = c.Passwords;
    dialog.Errors.clear();
    TKwClientSocket socket;  // not connected: the ini says where
    EXPECT_EQ(LoginProject(&socket, Project), c.Result);
    EXPECT_EQ(dialog.Errors.size(), c.Asked);
    if (c.Asked > 1) {
      EXPECT_EQ(dialog.Errors[1], "Utilisateur ou mot de passe incorrect");
    }
  }
  LoginDialog = nullptr;
  TAVCLIENT_INI = savedIni;
}

class LoopbackDatabaseTest : public DatabaseServerTest {
protected:
  void SetUp() override {}
};

TEST_F(LoopbackDatabaseTest, LoginCreatesTheDatabaseAndServesTheMessages) {
  tavtest::LoopbackSettings env = tavtest::LoopbackFromEnv();
  if (!env.Present()) GTEST_SKIP() << "no loopback MariaDB server";
  // The client library, switched to at run time.
  MySqlFileName = MYSQL_CLIENT_LIBRARY;
  TKwDbSettings s;
  s.Host = env.Host;
  s.Port = static_cast<int>(env.Port);
  s.User = env.User;
  s.Password = env.Password;
  StartServer(s);
  TKwDbSettings good = s;
  good.Database = Project;
  TKwDbSettings bad = s;
  bad.Password = "not-the-password";
  RunScenario(good, bad);
  auto db = CreateDbBackend(deMySql);
  db->Connect(s);
  db->Execute("DROP DATABASE IF EXISTS " + SqlIdent(Project));
  MySqlFileName = MYSQL_EMBEDDED_LIBRARY;
}

TEST(MySqlLibrary, TheLibrarySettingSwitchesAtRunTime) {
  tavtest::EmbeddedServer::Instance().Start();
  MySqlDataDir = tavtest::EmbeddedServer::Instance().DataDir();
  tavtest::LoopbackSettings env = tavtest::LoopbackFromEnv();
  struct {
    const char* Library;
    bool Embedded;
  } cases[] = {{MYSQL_EMBEDDED_LIBRARY, true}, {MYSQL_CLIENT_LIBRARY, false}, {MYSQL_EMBEDDED_LIBRARY, true}};
  for (const auto& c : cases) {
    if (!c.Embedded && !env.Present()) continue;
    MySqlFileName = c.Library;
    TKwMySqlBackend db;
    TKwDbSettings s;
    s.Host = env.Host;
    s.Port = static_cast<int>(env.Port);
    s.User = env.User;
    s.Password = env.Password;
    db.Connect(s);
    EXPECT_EQ(db.Embedded(), c.Embedded) << c.Library;
    EXPECT_EQ(db.Execute("SELECT 6*7").Rows.at(0).at(0), "42");
  }
  MySqlFileName = "libnosuchmysql.so";
  TKwMySqlBackend db;
  EXPECT_THROW(db.Connect(TKwDbSettings()), EDatabaseError);
  EXPECT_NE(db.LastError().find("libnosuchmysql.so"), std::string::npos);
  MySqlFileName = MYSQL_EMBEDDED_LIBRARY;
}

TEST(StatementBatch, SplitsAtCharacterOneAndDropsEmptyPieces) {
  struct {
    std::string Text, Joined;
  } cases[] = {
      {"", ""},
      {"SELECT 1", "SELECT 1"},
      {std::string("SET @a=1") + '\x01' + "SELECT @a", "SET @a=1;SELECT @a"},
      {std::string("\x01 \x01SELECT 1\x01\x01", 11), "SELECT 1"},
      {std::string("A\x01  \x01") + "B", "A;B"},
      {std::string("UPDATE T SET A=1;\r\n\x01") + "SELECT 2; " + '\x01' + ";", "UPDATE T SET A=1;SELECT 2"},
  };
  for (const auto& c : cases) EXPECT_EQ(JoinStatementBatch(TSqlText::Received(c.Text)).Str(), c.Joined) << c.Text;
}

}  // namespace

namespace {

// What counts as a second statement follows each engine's quotes: a
// backslash escapes a quote on MySQL only, brackets quote on SQL Server only.
TEST(OneStatement, AClosingSemicolonGoesASecondStatementIsRefused) {
  struct {
    TKwDbEngine Engine;
    std::string Sql;
    const char* Kept;  // nullptr: refused
  } cases[] = {
      {deMySql, "SELECT 1 ; \r\n", "SELECT 1"},
      {deMySql, "SELECT 1;;", "SELECT 1"},
      {deMySql, "SELECT 1; SELECT 2", nullptr},
      {deMySql, "SELECT 'a\\'; DROP TABLE t'", "SELECT 'a\\'; DROP TABLE t'"},
      {deSqlServer, "SELECT 'a\\'; DROP TABLE t'", nullptr},
      {deSqlServer, "SELECT [a;b] FROM t", "SELECT [a;b] FROM t"},
      {deMySql, "SELECT 1 /* ; */ -- ;\nFROM t", "SELECT 1 /* ; */ -- ;\nFROM t"},
  };
  for (const auto& c : cases) {
    if (c.Kept)
      EXPECT_EQ(OneStatement(TSqlText::Received(c.Sql), c.Engine).Str(), c.Kept) << c.Sql;
    else
      EXPECT_THROW(OneStatement(TSqlText::Received(c.Sql), c.Engine), EKwRefused) << c.Sql;
  }
  // A condition is put between parentheses: whatever closes them and goes
  // on ends the statement.
  for (const char* bad : {"1=1); DROP TABLE t; SELECT (1", "1=1))); SELECT 2 --"})
    EXPECT_THROW(RequireCondition(TSqlText::Received(bad), deMySql), EKwRefused) << bad;
  EXPECT_NO_THROW(RequireCondition(TSqlText::Received("A IN (SELECT B FROM u WHERE C = ';')"), deSqlServer));
}

TEST(SqlServerTexts, ConnectionString) {
  TKwDbSettings s;
  s.Engine = deSqlServer;
  s.Host = "srv";
  s.Port = 1433;
  s.Database = "mvprod";
  s.User = "sa";
  s.Password = "p;w";
  EXPECT_EQ(MsSqlConnectionString(s),
            "Provider=SQLNCLI11.1;Data Source=srv,1433;Initial Catalog=mvprod;User ID=sa;Password={p;w}");
  s.Provider = "SQLNCLI10.1";
  s.Port = 0;
  s.Database.clear();
  EXPECT_EQ(MsSqlConnectionString(s), "Provider=SQLNCLI10.1;Data Source=srv;User ID=sa;Password={p;w}");

}

TEST(SqlServerTexts, FieldAndIndexLines) {
  struct {
    std::string Name, Type;
    int MaxLength;
    std::string Line;
  } fields[] = {
      {"ART_CODE", "nvarchar", 30, "ART_CODE~nvarchar(15)~"},
      {"ART_NOTE", "nvarchar", -1, "ART_NOTE~nvarchar(max)~"},
      {"ART_ID", "int", 4, "ART_ID~int~"},
      {"ART_PRIX", "float", 8, "ART_PRIX~float~"},
      {"ART_REF", "char", 8, "ART_REF~char(8)~"},
  };
  for (const auto& f : fields) EXPECT_EQ(MsSqlFieldLine(f.Name, f.Type, f.MaxLength), f.Line);
  EXPECT_EQ(MsSqlIndexLine("TBLarticle", true, "PRIMARY", 1, "ART_ID"), "TBLarticle~Vrai~PRIMARY~1~ART_ID");
  EXPECT_EQ(MsSqlIndexLine("TBLarticle", false, "Index2", 2, "ART_LIB"), "TBLarticle~Faux~Index2~2~ART_LIB");
}

TEST(DbEngine, FromTheDatabaseObjectsText) {
  EXPECT_EQ(DbEngineFromText("SqlServer"), deSqlServer);
  EXPECT_EQ(DbEngineFromText(" SQLSERVER "), deSqlServer);
  EXPECT_EQ(DbEngineFromText("MySql"), deMySql);
  EXPECT_EQ(DbEngineFromText("Oracle"), deMySql);
}

}  // namespace
