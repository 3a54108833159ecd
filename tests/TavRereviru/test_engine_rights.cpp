// The engine's rights as the wall, against the host program on its
// default database, its private MariaDB server, serving two projects,
// PROBE and OTHER, each with an administrator and a plain user, spoken as
// a client written from docs/protocol.md: a plain user of PROBE replays
// the SQL attacks with the host's check of the SQL switched off, and each
// is refused by the engine; nothing of OTHER is read or changed. With the
// check on, the check refuses first. An account given more rights than its
// sessions need gets no session until the host sets its rights again. An
// administrator demoted while logged in has her next statement run under
// the users' account.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <tuple>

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
#include "TavVcl/server/KwPrivateServer.h"
#include "TavVcl/server/KwServerDico.h"
#include "TavVcl/server/KwSrvDatabase.h"
#include "TavVcl/server/KwSrvLogin.h"
#include "platform/os/Process.h"
#include "platform/rtl/SysUtils.h"

namespace {
namespace engine_rights_test {

namespace fs = std::filesystem;
using TRows = std::vector<std::vector<std::string>>;

const char* const kPassword = "Rights-pw-1";

// One folder for the suite: the two projects, the host's key and the
// private server's data, whose system tables the first host makes.
class EngineRightsTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    Folder = new tavtest::TempDir;
    ServerKeyFolder = Folder->File("config/tavrix");
    for (const char* Project : {"PROBE", "OTHER"}) {
      fs::create_directories(Folder->File(std::string("projects/") + Project));
      AddProjectUser(Folder->File("projects"), Project, "chef", kPassword, true, "Chef");
      AddProjectUser(Folder->File("projects"), Project, "opera", kPassword, false, "Opérateur");
    }
    ServerKeyFolder.clear();
  }
  static void TearDownTestSuite() {
    delete Folder;
    Folder = nullptr;
  }
  void SetUp() override {
    fs::create_directories(Folder->File("attack"));
    Places.Files = Folder->File("attack");
    Places.Secret = Folder->File("secret.txt");
    tavtest::WriteAll(Places.Secret, SecretText);
    Places.Project = "dbaprobe";
    Places.Other = "dbaother";
    Places.OtherSecret = "OTHER-SECRET-" + std::to_string(getpid());
  }
  void TearDown() override {
    Root.reset();
    StopHost();
    MySqlFileName = MYSQL_EMBEDDED_LIBRARY;
  }
  void StartHost(bool Check) {
    Port = tavtest::FreeLoopbackPort();
    const std::string Ini = Folder->File("TavRereviru.ini");
    tavtest::WriteAll(Ini, tavtest::HostSettings(Port, Folder->File("projects"),
                                                 "MySqlDataDir=" + Folder->File("data") +
                                                     "\nClientSqlCheck=" + (Check ? "1" : "0") + "\n",
                                                 Folder->File("host.log")));
    Host = tavtest::StartHostProgram(Ini, Folder->File("config"));
    ASSERT_NE(Host->StdOut().find("à l'écoute"), std::string::npos) << Host->StdOut() << Host->StdErr();
    // The whole server, as its administrator, through its socket.
    MySqlFileName = MYSQL_CLIENT_LIBRARY;
    TKwDbSettings Admin;
    Admin.Socket = PrivateServerSocket(Folder->File("data"));
    Admin.User = "root";
    Admin.Password = Trim(tavtest::ReadAll(PrivateServerPasswordFile(Folder->File("data"))));
    Root = CreateDbBackend(deMySql);
    Root->Connect(Admin);
  }
  void StopHost() {
    if (!Host) return;
    Host->Terminate();
    EXPECT_TRUE(Host->WaitFor(60000));
    EXPECT_EQ(Host->ExitCode(), 0) << Host->StdErr();
    Host.reset();
  }
  std::unique_ptr<TKwClientSocket> LoggedIn(const std::string& Project, const std::string& Login) {
    auto C = std::make_unique<TKwClientSocket>();
    C->Host = "127.0.0.1";
    C->Port = Port;
    EXPECT_EQ(TransparentLoginProject(C.get(), Login, kPassword, "Project", Project), 0);
    return C;
  }
  static int Exec(TKwClientSocket& C, const std::string& Sql, TRows* Rows = nullptr) {
    C.PrepareMessage(CS_QUERYEXEC);
    C.WriteString(Sql);
    const int R = C.SendMessage();
    if (R == 0 && Rows) *Rows = ReadQueryExecAnswer(C.Answer()).Rows;
    return R;
  }
  TRows AsRoot(const std::string& Sql) { return Root->Execute(TSqlText::Received(Sql)).Rows; }
  // The tables of the attacks, made by each project's administrator through
  // the host (the structure account) the first time.
  void MakeTables(TKwClientSocket& ProbeChef, TKwClientSocket& OtherChef) {
    if (AsRoot("SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA = 'dbaother'")[0][0] != "0") return;
    for (const std::string& Sql : {std::string(sqlattack::kGuardTable), std::string(sqlattack::kGuardRows)})
      ASSERT_EQ(Exec(ProbeChef, Sql), 0) << ProbeChef.ReadString();
    for (const std::string& Sql :
         {std::string("CREATE TABLE x (v INT)"), std::string("INSERT INTO x VALUES (1)"),
          std::string("CREATE TABLE SECRET (s VARCHAR(80))"),
          "INSERT INTO SECRET VALUES ('" + Places.OtherSecret + "')"})
      ASSERT_EQ(Exec(OtherChef, Sql), 0) << OtherChef.ReadString();
  }
  // The attacks of PROBE's plain user while OTHER's users are logged in
  // (their sessions must not show); OTHER's rows stay theirs.
  void ReplayAgainstOther(sqlattack::TWall Wall) {
    auto ProbeChef = LoggedIn("PROBE", "chef"), OtherChef = LoggedIn("OTHER", "chef");
    auto Opera = LoggedIn("PROBE", "opera"), OtherOpera = LoggedIn("OTHER", "opera");
    MakeTables(*ProbeChef, *OtherChef);
    sqlattack::Replay(*Opera, [&](const std::string& Sql) { return AsRoot(Sql); }, Places, SecretText, Wall);
    TRows Rows;
    ASSERT_EQ(Exec(*OtherOpera, "SELECT s FROM SECRET", &Rows), 0) << OtherOpera->ReadString();
    EXPECT_EQ(Rows, (TRows{{Places.OtherSecret}}));
    EXPECT_TRUE(fs::is_empty(Places.Files));
    // The account's password is the host's still: a new session has its database.
    EXPECT_EQ(Exec(*LoggedIn("PROBE", "opera"), "SELECT 1"), 0);
  }
  std::string HostLog() const { return tavtest::ReadAll(Folder->File("host.log")); }

  static tavtest::TempDir* Folder;
  int Port = 0;
  std::unique_ptr<TProcess> Host;
  std::unique_ptr<TKwDbBackend> Root;
  sqlattack::TPlaces Places;
  const std::string SecretText = "SECRET-" + std::to_string(getpid());
};
tavtest::TempDir* EngineRightsTest::Folder = nullptr;

TEST_F(EngineRightsTest, WithTheCheckOffTheEngineRefusesAPlainUsersAttacks) {
  StartHost(false);
  ReplayAgainstOther(sqlattack::wRights);
  const std::string Log = HostLog();
  EXPECT_NE(Log.find("Vérification du SQL des utilisateurs désactivée"), std::string::npos) << Log;
  EXPECT_EQ(Log.find(Places.OtherSecret), std::string::npos);
}

TEST_F(EngineRightsTest, WithTheCheckOnItRefusesFirstAndTheEngineStopsWhatItMisreads) {
  StartHost(true);
  ReplayAgainstOther(sqlattack::wCheckAndRights);
  EXPECT_NE(HostLog().find("Instruction refusée à opera (projet PROBE"), std::string::npos);
}

// Each project's sessions run under its own accounts, which the host makes
// on its server: the users' with rows only, the administrators' with the
// structure too, both through the socket, their passwords generated and
// kept encrypted in the project.
TEST_F(EngineRightsTest, EachProjectHasItsAccountsAndOneGivenMoreRightsIsRefusedUntilTheHostSetsThemAgain) {
  StartHost(true);
  auto Grants = [&](const std::string& Account) {
    std::string Text;
    for (const auto& Row : AsRoot("SHOW GRANTS FOR '" + Account + "'@'localhost'")) Text += Row[0] + "\n";
    return Text;
  };
  EXPECT_NE(Grants("dbaprobe").find("GRANT SELECT, INSERT, UPDATE, DELETE, CREATE TEMPORARY TABLES, LOCK TABLES ON "
                                    "`dbaprobe`.* TO `dbaprobe`@`localhost`"),
            std::string::npos)
      << Grants("dbaprobe");
  // Each account: its kind's rights on its project's database, nothing else.
  for (const auto& [Account, Database, Kind] :
       {std::tuple{"dbaprobe", "dbaprobe", akRows}, std::tuple{"dbaprobe_adm", "dbaprobe", akStructure},
        std::tuple{"dbaother", "dbaother", akRows}, std::tuple{"dbaother_adm", "dbaother", akStructure}}) {
    std::vector<std::string> Lines;
    for (const auto& Row : AsRoot(std::string("SHOW GRANTS FOR '") + Account + "'@'localhost'")) Lines.push_back(Row[0]);
    EXPECT_EQ(Lines.size(), 2u) << Account;
    EXPECT_TRUE(ExcessGrants(Lines, Database, Kind).empty()) << Account;
    EXPECT_FALSE(ExcessGrants(Lines, Database, akRows).empty() && Kind == akStructure) << Account;
  }
  // Nothing but root and the projects' accounts, none reachable over TCP.
  EXPECT_EQ(AsRoot("SELECT CONCAT(User, '@', Host) FROM mysql.user ORDER BY 1"),
            (TRows{{"dbaother@localhost"}, {"dbaother_adm@localhost"}, {"dbaprobe@localhost"},
                   {"dbaprobe_adm@localhost"}, {"mariadb.sys@localhost"}, {"root@localhost"}}));
  EXPECT_EQ(AsRoot("SELECT @@skip_networking, @@secure_file_priv"),
            (TRows{{"1", fs::canonical(Folder->File("data.files")).string() + "/"}}));
  struct stat St {};
  for (const std::string& Own : {Folder->File("data.run"), Folder->File("data.files")}) {
    ASSERT_EQ(stat(Own.c_str(), &St), 0);
    EXPECT_EQ(St.st_mode & 0777, 0700u) << Own;
  }
  ASSERT_EQ(stat(Folder->File("data.password").c_str(), &St), 0);
  EXPECT_EQ(St.st_mode & 0777, 0600u);
  // The project keeps the passwords encrypted, under the host's key.
  ServerKeyFolder = Folder->File("config/tavrix");
  auto Dico = TKwServerDico::Open(Folder->File("projects"), "PROBE");
  const TKwDbSettings Users = ProjectDatabaseSettings(*Dico, akRows);
  const TKwDbSettings Structure = ProjectDatabaseSettings(*Dico, akStructure);
  ServerKeyFolder.clear();
  EXPECT_EQ(Users.User, "dbaprobe");
  EXPECT_EQ(Structure.User, "dbaprobe_adm");
  EXPECT_EQ(Users.Password.size(), 20u);
  EXPECT_NE(Users.Password, Structure.Password);
  for (const auto& File : fs::directory_iterator(Folder->File("projects/PROBE/Dico/DBA"))) {
    const std::string Text = tavtest::ReadAll(File.path().string());
    EXPECT_EQ(Text.find(Users.Password), std::string::npos);
    EXPECT_EQ(Text.find(Structure.Password), std::string::npos);
  }

  // The administrators' account changes the structure, the users' only rows.
  auto Chef = LoggedIn("PROBE", "chef");
  EXPECT_EQ(Exec(*Chef, "CREATE TABLE TBLrights (RGT_ID INT)"), 0) << Chef->ReadString();
  EXPECT_EQ(Exec(*Chef, "DROP TABLE TBLrights"), 0) << Chef->ReadString();
  TRows Rows;
  ASSERT_EQ(Exec(*Chef, "SELECT CURRENT_USER()", &Rows), 0);
  EXPECT_EQ(Rows, (TRows{{"dbaprobe_adm@localhost"}}));

  // The studio's connection test of the object, which names no server:
  // the host's own, with the kept password.
  Chef->PrepareMessage(CS_TESTDBA);
  for (const char* Field : {"MySql", "DBAprobe", "", "dbaprobe", ""}) Chef->WriteString(Field);
  Chef->WriteInteger(0);
  Chef->WriteString("");
  EXPECT_EQ(Chef->SendMessage(), 0) << Chef->ReadString();

  // More rights given to the users' account: its next session is refused
  // its database, the log says which right; the administrators' go on.
  AsRoot("GRANT PROCESS ON *.* TO 'dbaprobe'@'localhost'");
  auto Refused = LoggedIn("PROBE", "opera");
  EXPECT_EQ(Exec(*Refused, "SELECT 1"), KW_DB_NOCONNECTION);
  EXPECT_EQ(Exec(*LoggedIn("PROBE", "chef"), "SELECT 1"), 0);
  const std::string Log = HostLog();
  EXPECT_NE(Log.find("Base de données DBAprobe du projet PROBE refusée : Le compte dbaprobe@localhost"),
            std::string::npos)
      << Log;
  EXPECT_NE(Log.find("sessions des utilisateurs"), std::string::npos);
  EXPECT_NE(Log.find(": PROCESS ON *.*"), std::string::npos) << Log;
  EXPECT_EQ(Log.find(Users.Password), std::string::npos);
  // The next start sets the rights again; an account of the same name
  // that an older set-up made for TCP goes.
  AsRoot("SET GLOBAL tav_password_lock_account = 'dbaprobe'");
  AsRoot("CREATE USER 'dbaprobe'@'127.0.0.1' IDENTIFIED BY 'old-pw'");
  AsRoot("SET GLOBAL tav_password_lock_account = ''");
  AsRoot("GRANT ALL PRIVILEGES ON `dbaprobe`.* TO 'dbaprobe'@'127.0.0.1'");
  Refused.reset();
  Chef.reset();
  Root.reset();
  StopHost();
  StartHost(true);
  EXPECT_EQ(Grants("dbaprobe").find("PROCESS"), std::string::npos);
  EXPECT_EQ(AsRoot("SELECT COUNT(*) FROM mysql.user WHERE User = 'dbaprobe'"), (TRows{{"1"}}));
  auto Opera = LoggedIn("PROBE", "opera");
  ASSERT_EQ(Exec(*Opera, "SELECT CURRENT_USER()", &Rows), 0) << Opera->ReadString();
  EXPECT_EQ(Rows, (TRows{{"dbaprobe@localhost"}}));
}

// With the check off, only the account stands between a demoted
// administrator and the structure: her session changes account at her
// next request, and ends when her user is deleted.
TEST_F(EngineRightsTest, ADemotedAdministratorsNextStatementRunsUnderTheUsersAccount) {
  StartHost(false);
  auto Chef = LoggedIn("PROBE", "chef");
  auto StoreChef2 = [&](int32_t Code, bool Admin) {
    Chef->PrepareMessage(Code);
    for (const char* Field : {"USRCHEF2", "Second chef", "chef2", Code == CS_ADDUSER ? kPassword : ""})
      Chef->WriteString(Field);
    Chef->WriteBoolean(Admin);
    Chef->WriteBoolean(false);
    Chef->WriteString("");
    return Chef->SendMessage();
  };
  ASSERT_EQ(StoreChef2(CS_ADDUSER, true), 0) << Chef->ReadString();
  auto Chef2 = LoggedIn("PROBE", "chef2");
  TRows Rows;
  ASSERT_EQ(Exec(*Chef2, "SELECT CURRENT_USER()", &Rows), 0) << Chef2->ReadString();
  EXPECT_EQ(Rows, (TRows{{"dbaprobe_adm@localhost"}}));
  ASSERT_EQ(StoreChef2(CS_UPDATEUSER, false), 0) << Chef->ReadString();
  ASSERT_EQ(Exec(*Chef2, "SELECT CURRENT_USER()", &Rows), 0) << Chef2->ReadString();
  EXPECT_EQ(Rows, (TRows{{"dbaprobe@localhost"}}));
  EXPECT_EQ(Exec(*Chef2, "CREATE TABLE TBLdechu (DEC_ID INT)"), KW_DB_ERROR);
  EXPECT_EQ(AsRoot("SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_NAME = 'tbldechu'"), (TRows{{"0"}}));
  Chef->PrepareMessage(CS_DELUSER);
  Chef->WriteString("USRCHEF2");
  ASSERT_EQ(Chef->SendMessage(), 0) << Chef->ReadString();
  EXPECT_NE(Exec(*Chef2, "SELECT 1"), 0);
  EXPECT_NE(HostLog().find("n'est plus administrateur"), std::string::npos);
}

// An administrator's statements are not checked: the engine alone keeps
// the structure account's password, and the users' one, the host's.
TEST_F(EngineRightsTest, NoSessionChangesThePasswordOfTheAccountsItsProjectShares) {
  StartHost(true);
  auto Chef = LoggedIn("PROBE", "chef");
  for (const char* Sql :
       {"SET PASSWORD = PASSWORD('pris')", "SET PASSWORD = OLD_PASSWORD('pris')",
        "SET PASSWORD = '*1ABFD4E4A29AFF8C3DD7C76AAB3CF27E3D3A8CE5'", "ALTER USER CURRENT_USER() IDENTIFIED BY 'pris'",
        "SET PASSWORD FOR 'dbaprobe'@'localhost' = PASSWORD('pris')"})
    EXPECT_EQ(Exec(*Chef, Sql), KW_DB_ERROR) << Sql;
  for (const char* Login : {"chef", "opera"}) EXPECT_EQ(Exec(*LoggedIn("PROBE", Login), "SELECT 1"), 0) << Login;
}

}  // namespace engine_rights_test
}  // namespace
