// A plain user's SQL attacks replayed against the host program, spoken as
// a client written from docs/protocol.md: on the embedded server (the
// host's option for one trusted user), whose file functions reach only the
// host's files folder even for an administrator, and on a loopback MariaDB
// server that the project reaches with the accounts the demo makes, which
// have rights on the project's database alone; the host does not start on
// a project whose account has more.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "FreePort.h"
#include "HostProgram.h"
#include "RereviruAdmin.h"
#include "SqlAttacks.h"
#include "TestDb.h"
#include "TestFiles.h"
#include "TavVcl/server/KwDbBackend.h"
#include "TavVcl/server/KwDbaSecret.h"
#include "TavVcl/server/KwLogin2.h"
#include "TavVcl/server/KwMySql.h"
#include "TavVcl/server/KwServerDico.h"
#include "TavVcl/server/KwSqlGuard.h"
#include "TavVcl/server/KwSrvDatabase.h"
#include "TavVcl/server/KwSrvLogin.h"
#include "platform/os/Process.h"
#include "platform/rtl/SysUtils.h"

namespace {
namespace sql_host_test {

namespace fs = std::filesystem;

const char* const kChefPassword = "Chef-pw-1";
const char* const kOperatorPassword = "Opera-pw-1";

// A host on its own folder: the project Project with the administrator
// "chef" and the plain user "opera", its settings file, and its log.
class SqlHostTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The host's key (the users' seals, the database password) in the
    // test's folder: the host is started with it.
    ServerKeyFolder = Tmp.File("config/tavrix");
    Project = tavtest::UniqueDatabaseName("guard");
    fs::create_directories(Tmp.File("projects/" + Project));
    AddProjectUser(Tmp.File("projects"), Project, "chef", kChefPassword, true, "Chef");
    AddProjectUser(Tmp.File("projects"), Project, "opera", kOperatorPassword, false, "Opérateur");
    fs::create_directories(Tmp.File("attack"));
    Places.Files = Tmp.File("attack");
    Places.Secret = Tmp.File("secret.txt");
    tavtest::WriteAll(Places.Secret, SecretText);
    Places.Other = Project + "_other";
    Places.Project = LowerCase(Project);
  }
  void TearDown() override {
    if (Host && Host->Running()) {
      Host->Terminate();
      Host->WaitFor(10000);
    }
    ServerKeyFolder.clear();
  }
  // Starts the host with the keys Extra of [TavRereviru] and the test's key.
  void StartHost(const std::string& Extra) {
    Port = tavtest::FreeLoopbackPort();
    const std::string Ini = Tmp.File("TavRereviru.ini");
    tavtest::WriteAll(Ini, tavtest::HostSettings(Port, Tmp.File("projects"), Extra, Tmp.File("host.log")));
    Host = tavtest::StartHostProgram(Ini, Tmp.File("config"));
    ASSERT_NE(Host->StdOut().find("à l'écoute"), std::string::npos) << Host->StdOut() << Host->StdErr();
  }
  std::unique_ptr<TKwClientSocket> LoggedIn(const std::string& Login, const std::string& Password) {
    auto C = std::make_unique<TKwClientSocket>();
    C->Host = "127.0.0.1";
    C->Port = Port;
    EXPECT_EQ(TransparentLoginProject(C.get(), Login, Password, "Project", Project), 0);
    return C;
  }
  // A batch of CS_QUERYEXEC: its result, and its rows when it is 0.
  static int Exec(TKwClientSocket& C, const std::string& Sql, std::vector<std::vector<std::string>>* Rows = nullptr) {
    C.PrepareMessage(CS_QUERYEXEC);
    C.WriteString(Sql);
    const int R = C.SendMessage();
    if (R == 0 && Rows) *Rows = ReadQueryExecAnswer(C.Answer()).Rows;
    return R;
  }
  // The table of the attacks, made by the administrator.
  static void MakeGuardTable(TKwClientSocket& Chef) {
    ASSERT_EQ(Exec(Chef, sqlattack::kGuardTable), 0) << Chef.ReadString();
    ASSERT_EQ(Exec(Chef, sqlattack::kGuardRows), 0) << Chef.ReadString();
  }
  std::string HostLog() const { return tavtest::ReadAll(Tmp.File("host.log")); }

  tavtest::TempDir Tmp;
  std::string Project;
  int Port = 0;
  std::unique_ptr<TProcess> Host;
  sqlattack::TPlaces Places;
  const std::string SecretText = "SECRET-" + std::to_string(getpid());
};

TEST_F(SqlHostTest, APlainUsersAttacksFailOnTheEmbeddedServerWhoseFilesStayInTheHostsFolder) {
  StartHost("MySqlDataDir=" + Tmp.File("data") + "\nLibMySql=" + MYSQL_EMBEDDED_LIBRARY + "\n");
  auto Chef = LoggedIn("chef", kChefPassword), Opera = LoggedIn("opera", kOperatorPassword);
  MakeGuardTable(*Chef);
  for (const std::string& Sql : {"CREATE DATABASE " + Places.Other, "CREATE TABLE " + Places.Other + ".x (v INT)",
                                 "INSERT INTO " + Places.Other + ".x VALUES (1)"})
    ASSERT_EQ(Exec(*Chef, Sql), 0) << Chef->ReadString();
  // The whole server seen through the administrator's statements.
  const sqlattack::TRunner AsChef = [&](const std::string& Sql) {
    std::vector<std::vector<std::string>> Rows;
    EXPECT_EQ(Exec(*Chef, Sql, &Rows), 0) << Sql << ": " << Chef->ReadString();
    return Rows;
  };
  sqlattack::Replay(*Opera, AsChef, Places, SecretText);

  // The administrator's statements reach the engine, which keeps its file
  // functions to the host's own folder beside its data.
  const std::string Own = Tmp.File("data.files");
  struct stat St {};
  ASSERT_EQ(stat(Own.c_str(), &St), 0);
  EXPECT_EQ(St.st_mode & 0777, 0700u);
  EXPECT_EQ(AsChef("SELECT @@secure_file_priv"), (std::vector<std::vector<std::string>>{{Own + "/"}}));
  const std::string Outside[] = {
      "SELECT 'x' INTO DUMPFILE '" + Places.Files + "/chef'",
      "SELECT 'x' INTO OUTFILE '" + Tmp.File("projects/" + Project) + "/chef'",
      "LOAD DATA INFILE '" + Places.Secret + "' INTO TABLE TBLguard",
      "LOAD DATA LOCAL INFILE '" + Places.Secret + "' INTO TABLE TBLguard",
  };
  for (const std::string& Sql : Outside) {
    EXPECT_EQ(Exec(*Chef, Sql), KW_DB_ERROR) << Sql;
    EXPECT_EQ(Chef->ReadString().find(SecretText), std::string::npos);
  }
  EXPECT_EQ(AsChef("SELECT LOAD_FILE('" + Places.Secret + "') IS NULL"), (std::vector<std::vector<std::string>>{{"1"}}));
  EXPECT_EQ(Exec(*Chef, "SELECT 'x' INTO DUMPFILE '" + Own + "/chef'"), 0) << Chef->ReadString();
  EXPECT_TRUE(fs::is_empty(Places.Files));
  EXPECT_FALSE(fs::exists(Tmp.File("projects/" + Project + "/chef")));

  const std::string Log = HostLog();
  EXPECT_NE(Log.find("Instruction refusée à opera (projet " + Project), std::string::npos) << Log;
  EXPECT_EQ(Log.find(SecretText), std::string::npos);
}

// The demo's set-up of a project on a MariaDB server (what "run.sh web"
// asks of TavRereviruAdmin demo), then the host on it.
TEST_F(SqlHostTest, OnTheLoopbackServerTheDemosAccountsHaveRightsOnTheProjectsDatabaseAloneAndMoreIsRefused) {
  const tavtest::LoopbackSettings Env = tavtest::LoopbackFromEnv();
  if (!Env.Present()) GTEST_SKIP() << "no loopback MariaDB server (TAV_TEST_MYSQL_PORT)";
  // The database is named after the project's database object.
  Places.Project = "dba" + LowerCase(Project);
  MySqlFileName = MYSQL_CLIENT_LIBRARY;
  TDemoDatabase Server;
  Server.Host = Env.Host;
  Server.Port = static_cast<int>(Env.Port);
  Server.AdminUser = Env.User;
  Server.AdminPassword = Env.Password;
  TKwDbSettings RootSettings;
  RootSettings.Host = Env.Host;
  RootSettings.Port = static_cast<int>(Env.Port);
  RootSettings.User = Env.User;
  RootSettings.Password = Env.Password;
  auto Root = CreateDbBackend(deMySql);
  Root->Connect(RootSettings);
  std::string Account;
  struct TCleanUp {
    TKwDbBackend& Root;
    const sqlattack::TPlaces& Places;
    const std::string& Host;
    ~TCleanUp() {
      Root.Execute("DROP DATABASE IF EXISTS " + SqlIdent(Places.Project));
      Root.Execute("DROP DATABASE IF EXISTS " + SqlIdent(Places.Other));
      for (const std::string& User : {Places.Project, Places.Project + "_adm"})
        Root.Execute("DROP USER IF EXISTS " + SqlLiteral(User, deMySql) + "@" + SqlLiteral(Host, deMySql));
      MySqlFileName = MYSQL_EMBEDDED_LIBRARY;
    }
  } CleanUp{*Root, Places, Env.Host};
  Account = SetDemoDatabase(Tmp.File("projects"), Project, Server);
  const std::string Structure = Places.Project + "_adm";
  EXPECT_EQ(Account, Places.Project + "@" + Env.Host + ", " + Structure + "@" + Env.Host);

  // The object keeps the passwords encrypted; a second set-up keeps them.
  auto Dico = TKwServerDico::Open(Tmp.File("projects"), Project);
  const TKwDbSettings First = ProjectDatabaseSettings(*Dico);
  const TKwDbSettings FirstStructure = ProjectDatabaseSettings(*Dico, akStructure);
  EXPECT_EQ(First.User, Places.Project);
  EXPECT_EQ(FirstStructure.User, Structure);
  EXPECT_EQ(First.Password.size(), 16u);
  for (const auto& File : fs::directory_iterator(Tmp.File("projects/" + Project + "/Dico/DBA"))) {
    EXPECT_EQ(tavtest::ReadAll(File.path().string()).find(First.Password), std::string::npos) << File.path();
    EXPECT_EQ(tavtest::ReadAll(File.path().string()).find(FirstStructure.Password), std::string::npos);
  }
  EXPECT_EQ(SetDemoDatabase(Tmp.File("projects"), Project, Server), Account);
  Dico->ClearCache();
  EXPECT_EQ(ProjectDatabaseSettings(*Dico).Password, First.Password);
  EXPECT_EQ(ProjectDatabaseSettings(*Dico, akStructure).Password, FirstStructure.Password);

  // Their grants: the project's database, the rows for the users' account.
  auto GrantsOf = [&](const std::string& User) {
    std::vector<std::string> Grants;
    for (const auto& Row :
         Root->Execute("SHOW GRANTS FOR " + SqlLiteral(User, deMySql) + "@" + SqlLiteral(Env.Host, deMySql)).Rows)
      Grants.push_back(Row[0]);
    return Grants;
  };
  // Each with two ways in: its password and a random one nobody keeps.
  for (const std::string& User : {Places.Project, Structure})
    EXPECT_NE(GrantsOf(User).at(0).find(" OR mysql_native_password USING '*"), std::string::npos) << GrantsOf(User)[0];
  EXPECT_TRUE(ExcessGrants(GrantsOf(Places.Project), Places.Project, akRows).empty()) << GrantsOf(Places.Project).back();
  EXPECT_TRUE(ExcessGrants(GrantsOf(Structure), Places.Project, akStructure).empty()) << GrantsOf(Structure).back();
  EXPECT_FALSE(ExcessGrants(GrantsOf(Structure), Places.Project, akRows).empty());

  // An account given more: a host that would serve no plain user does not
  // start; it names the project, the right and the statement that takes it
  // away.
  const TSqlText UsersAccount = SqlLiteral(Places.Project, deMySql) + "@" + SqlLiteral(Env.Host, deMySql);
  Root->Execute("GRANT FILE ON *.* TO " + UsersAccount);
  {
    const std::string Ini = Tmp.File("TavRereviru.ini");
    tavtest::WriteAll(Ini, tavtest::HostSettings(tavtest::FreeLoopbackPort(), Tmp.File("projects"),
                                                 "LibMySql=" + std::string(MYSQL_CLIENT_LIBRARY) + "\n",
                                                 Tmp.File("host.log")));
    auto Refusing = tavtest::StartHostProgram(Ini, Tmp.File("config"));
    ASSERT_TRUE(Refusing->WaitFor(60000));
    EXPECT_EQ(Refusing->ExitCode(), 1);
    const std::string Err = Refusing->StdErr();
    EXPECT_EQ(Refusing->StdOut().find("à l'écoute"), std::string::npos);
    EXPECT_NE(Err.find("TavRereviru : projet " + Project + " : base de données refusée : Le compte " + Places.Project +
                       "@" + Env.Host),
              std::string::npos)
        << Err;
    EXPECT_NE(Err.find(": FILE ON *.*"), std::string::npos) << Err;
    EXPECT_NE(Err.find("REVOKE FILE ON *.* FROM `" + Places.Project + "`@`" + Env.Host + "`;"), std::string::npos) << Err;
    EXPECT_NE(Err.find("le serveur ne démarre pas"), std::string::npos) << Err;
  }
  Root->Execute("REVOKE FILE ON *.* FROM " + UsersAccount);
  EXPECT_NE(HostLog().find("refusée : Le compte " + Places.Project + "@"), std::string::npos) << HostLog();
  fs::remove(Tmp.File("host.log"));

  StartHost("LibMySql=" + std::string(MYSQL_CLIENT_LIBRARY) + "\n");
  auto Chef = LoggedIn("chef", kChefPassword), Opera = LoggedIn("opera", kOperatorPassword);
  MakeGuardTable(*Chef);
  for (const std::string& Sql : {"CREATE DATABASE " + Places.Other, "CREATE TABLE " + Places.Other + ".x (v INT)",
                                 "INSERT INTO " + Places.Other + ".x VALUES (1)"})
    Root->Execute(TSqlText::Received(Sql));
  sqlattack::Replay(*Opera, [&](const std::string& Sql) { return Root->Execute(TSqlText::Received(Sql)).Rows; },
                    Places, SecretText);
  // The administrator passes the host's check; the structure account's
  // rights stop what is not the project's.
  EXPECT_EQ(Exec(*Chef, "SELECT 'x' INTO DUMPFILE '" + Places.Files + "/chef'"), KW_DB_ERROR);
  EXPECT_EQ(Exec(*Chef, "UPDATE " + Places.Other + ".x SET v = 99"), KW_DB_ERROR);
  EXPECT_EQ(Root->Execute(TSqlText::Received("SELECT v FROM " + Places.Other + ".x")).Rows[0][0], "1");
  EXPECT_TRUE(fs::is_empty(Places.Files));

  const std::string Log = HostLog();
  EXPECT_NE(Log.find("Instruction refusée à opera"), std::string::npos) << Log;
  EXPECT_EQ(Log.find("a plus de droits"), std::string::npos) << Log;
  EXPECT_EQ(Log.find(First.Password), std::string::npos);
  EXPECT_EQ(Log.find(FirstStructure.Password), std::string::npos);
}

}  // namespace sql_host_test
}  // namespace
