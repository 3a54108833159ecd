// The engine passwords of a database object: encrypted in its file, sent
// to no client, used by the login.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "ServerFixture.h"
#include "TestDb.h"
#include "TavVcl/server/KwDbBackend.h"
#include "TavVcl/server/KwDbaSecret.h"
#include "TavVcl/server/KwLogin2.h"
#include "TavVcl/server/KwMsgCodes.h"
#include "TavVcl/server/KwMySql.h"
#include "TavVcl/server/KwServerDico.h"
#include "TavVcl/server/KwSrvLogin.h"
#include "TavVcl/server/KwUsers.h"
#include "platform/rtl/SysUtils.h"

namespace {


std::string FileText(const std::string& Name) {
  std::ifstream f(Name, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// A project with an administrator "admin" and a user "mmartin", and the
// loopback server's account in the database object written by the admin.
class DbaSecretTest : public srvtest::ServerTest {
protected:
  void SetUp() override {
    Env = tavtest::LoopbackFromEnv();
    if (!Env.Present()) GTEST_SKIP() << "no loopback MariaDB server";
    MySqlFileName = MYSQL_CLIENT_LIBRARY;
    // An account of its own with a password, so that a wrong one shows.
    Root = Env;
    Env.User = tavtest::UniqueDatabaseName("u").substr(0, 30);
    Env.Password = "Pw-" + Env.User + "!";
    RootExecute("CREATE USER " + User() + "@'%' IDENTIFIED BY " + SqlLiteral(Env.Password, deMySql));
    RootExecute("GRANT ALL PRIVILEGES ON *.* TO " + User() + "@'%'");
    ServerKeyFolder = Keys.Path() + "/conf";
    // Without the database object the login reaches no database.
    ServerDefaultDatabase = TKwDbSettings();
    ServerDefaultDatabase.Host = "127.0.0.1";
    ServerDefaultDatabase.Port = 1;
    std::filesystem::create_directories(Projects.File(Project));
    srvtest::ServerTest::SetUp();
    Server->ProjectsPath = Projects.Path();
    Server->UpdateProjectList();
    Dico = TKwServerDico::Open(Projects.Path(), Project);
    AddUser("USRADMIN", "admin", true);
    AddUser("USRMMART", "mmartin", false);
  }
  void TearDown() override {
    if (!Env.Present()) return;
    srvtest::ServerTest::TearDown();
    RootExecute("DROP DATABASE IF EXISTS " + SqlIdent(kDba));
    RootExecute("DROP USER IF EXISTS " + User() + "@'%'");
    MySqlFileName = MYSQL_EMBEDDED_LIBRARY;
    ServerKeyFolder.clear();
    ServerDefaultDatabase = TKwDbSettings();
  }
  void AddUser(const std::string& Name, const std::string& Login, bool Admin) {
    TKwDicoHeader h;
    h.Kind = dcUser;
    h.Name = Name;
    std::vector<std::string> infos(8);
    infos[2] = Login;
    infos[3] = KwHashPassword("pw-" + Login);
    infos[4] = Admin ? "X" : "";
    Dico->Write(h, infos);
  }
  TSqlText User() const { return SqlLiteral(Env.User, deMySql); }
  void RootExecute(const TSqlText& Sql) {
    TKwDbSettings s;
    s.Host = Root.Host;
    s.Port = static_cast<int>(Root.Port);
    s.User = Root.User;
    s.Password = Root.Password;
    auto db = CreateDbBackend(deMySql);
    db->Connect(s);
    db->Execute(Sql);
  }
  std::vector<std::string> DbaInfos(const std::string& Password) const {
    std::vector<std::string> infos(10);
    infos[1] = "MySql";
    infos[2] = Env.Host;
    infos[3] = Password;
    infos[4] = std::to_string(Env.Port);
    infos[5] = Env.User;
    return infos;
  }
  std::unique_ptr<TKwClientSocket> Login(const std::string& User) {
    auto c = Connect();
    EXPECT_EQ(TransparentLoginProject(c.get(), User, "pw-" + User, "Project", Project), 0);
    return c;
  }
  // 105; answers the result.
  int Save(TKwClientSocket& C, const std::vector<std::string>& Infos) {
    TKwDicoHeader h;
    Dico->FindByName(kDba, dcDataBase, h);
    h.Kind = dcDataBase;
    h.Name = kDba;
    C.PrepareMessage(CS_SETOBJECT);
    WriteDicoHeader(C.Request(), h);
    C.WriteInteger(static_cast<int32_t>(Infos.size()));
    for (const std::string& s : Infos) C.WriteString(s);
    return C.SendMessage();
  }
  // 102: the password info (or info Info) as the client receives it.
  std::string ReadPassword(TKwClientSocket& C, size_t Info = 3) {
    C.PrepareMessage(CS_GETOBJECTBYNAME);
    C.WriteString(kDba);
    C.WriteInteger(dcDataBase);
    EXPECT_EQ(C.SendMessage(), 0);
    ReadDicoHeader(C.Answer());
    int n = C.ReadInteger();
    std::vector<std::string> infos(n);
    for (auto& s : infos) s = C.ReadString();
    return n > static_cast<int>(Info) ? infos[Info] : std::string();
  }
  std::string ObjectFile() {
    TKwDicoHeader h;
    EXPECT_TRUE(Dico->FindByName(kDba, dcDataBase, h));
    return Dico->ObjectFile(h);
  }
  // After a fresh login, the connection's database is the object's.
  void ExpectLoginConnects(const std::string& User) {
    auto c = Login(User);
    c->PrepareMessage(CS_QUERYEXEC);
    c->WriteString("SELECT DATABASE()");
    ASSERT_EQ(c->SendMessage(), 0) << c->ReadString();
    c->ReadID();
    ASSERT_EQ(c->ReadInteger(), 1);
    c->ReadString();
    ASSERT_EQ(c->ReadInteger(), 1);
    EXPECT_TRUE(SameText(c->ReadString(), kDba));
  }

  tavtest::LoopbackSettings Env, Root;
  tavtest::TempDir Projects, Keys;
  std::string Project = "MVSECRET";
  std::string kDba = "DBA" + tavtest::UniqueDatabaseName("sec");
  std::shared_ptr<TKwServerDico> Dico;
};

TEST_F(DbaSecretTest, PasswordIsEncryptedAtRestAndShownToAdministratorsOnly) {
  // Written before the database object exists: the login has none yet.
  auto admin = Login("admin");
  ASSERT_EQ(Save(*admin, DbaInfos(Env.Password)), 0) << admin->ReadString();

  std::string text = FileText(ObjectFile());
  EXPECT_NE(text.find(KW_SECRET_PREFIX), std::string::npos);
  EXPECT_EQ(text.find(Env.Password), std::string::npos);
  struct stat st {};
  ASSERT_EQ(::stat(ServerKeyFileName().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  EXPECT_EQ(ReadPassword(*admin), "");  // write-only, administrators included
  auto user = Login("mmartin");
  EXPECT_EQ(ReadPassword(*user), "");
  // Another user may not save it (a new host would receive the password).
  std::vector<std::string> moved = DbaInfos("");
  moved[2] = "198.51.100.7";
  EXPECT_EQ(Save(*user, moved), KW_ERR_NOTALLOWED);

  // The studio saves what it read; an empty password keeps the stored one.
  ASSERT_EQ(Save(*admin, DbaInfos("")), 0);
  EXPECT_EQ(FileText(ObjectFile()).find(Env.Password), std::string::npos);
  ExpectLoginConnects("mmartin");
}

// The structure account of the administrators' sessions (infos 6 and 7):
// its password is kept as the users' account's is.
TEST_F(DbaSecretTest, TheStructureAccountsPasswordIsKeptTheSameWay) {
  auto admin = Login("admin");
  std::vector<std::string> infos = DbaInfos(Env.Password);
  infos[6] = Env.User + "_adm";
  infos[7] = "Structure-pw-7";
  ASSERT_EQ(Save(*admin, infos), 0) << admin->ReadString();
  EXPECT_EQ(FileText(ObjectFile()).find("Structure-pw-7"), std::string::npos);
  EXPECT_EQ(ReadPassword(*admin, 7), "");
  EXPECT_EQ(ReadPassword(*admin, 6), Env.User + "_adm");
  infos[3] = infos[7] = "";
  ASSERT_EQ(Save(*admin, infos), 0);
  Dico->ClearCache();
  const TKwDbSettings structure = ProjectDatabaseSettings(*Dico, akStructure);
  EXPECT_EQ(structure.User, Env.User + "_adm");
  EXPECT_EQ(structure.Password, "Structure-pw-7");
  EXPECT_EQ(ProjectDatabaseSettings(*Dico, akRows).Password, Env.Password);
}

TEST_F(DbaSecretTest, OldClearFileStillWorksAndIsEncryptedAtTheNextSave) {
  TKwDicoHeader h;
  h.Kind = dcDataBase;
  h.Name = kDba;
  Dico->Write(h, DbaInfos(Env.Password));
  ExpectLoginConnects("admin");

  auto admin = Login("admin");
  EXPECT_EQ(ReadPassword(*admin), "");
  ASSERT_EQ(Save(*admin, DbaInfos("")), 0);
  std::string text = FileText(ObjectFile());
  EXPECT_NE(text.find(KW_SECRET_PREFIX), std::string::npos);
  EXPECT_EQ(text.find(Env.Password), std::string::npos);
  ExpectLoginConnects("admin");
}

// A connection test without a typed password uses the stored one only
// towards the server the object names.
TEST_F(DbaSecretTest, AConnectionTestUsesTheStoredPasswordOnlyTowardsTheObjectsServer) {
  TKwDicoHeader h;
  h.Kind = dcDataBase;
  h.Name = kDba;
  std::vector<std::string> infos = DbaInfos(KwEncryptSecret("s3cret"));
  Dico->Write(h, infos);
  TKwDbSettings target;
  target.Engine = deMySql;
  target.Database = kDba;
  target.Host = Env.Host;
  target.Port = static_cast<int>(Env.Port);
  target.User = Env.User;
  EXPECT_EQ(StoredDbaPassword(*Dico, target), "s3cret");
  target.Database = kDba.substr(3);  // the name without its prefix
  EXPECT_EQ(StoredDbaPassword(*Dico, target), "s3cret");
  struct {
    const char* What;
    void (*Change)(TKwDbSettings&);
  } elsewhere[] = {
      {"host", [](TKwDbSettings& s) { s.Host = "198.51.100.7"; }},
      {"port", [](TKwDbSettings& s) { s.Port += 1; }},
      {"user", [](TKwDbSettings& s) { s.User += "x"; }},
      {"engine", [](TKwDbSettings& s) { s.Engine = deSqlServer; }},
      {"object", [](TKwDbSettings& s) { s.Database = "DBAnone"; }},
  };
  for (const auto& c : elsewhere) {
    TKwDbSettings other = target;
    c.Change(other);
    EXPECT_EQ(StoredDbaPassword(*Dico, other), "") << c.What;
  }
}

TEST(DbaSecret, ValuesRoundTripAndForeignOnesAreRefused) {
  tavtest::TempDir keys;
  ServerKeyFolder = keys.Path();
  struct {
    std::string Clear;
  } cases[] = {{"pass word"}, {"mot de passe é;\"'\\"}, {std::string(300, 'z')}};
  for (const auto& c : cases) {
    std::string stored = KwEncryptSecret(c.Clear);
    EXPECT_EQ(stored.rfind(KW_SECRET_PREFIX, 0), 0u);
    EXPECT_EQ(stored.find(c.Clear), std::string::npos);
    EXPECT_NE(stored, KwEncryptSecret(c.Clear));  // fresh nonce each time
    EXPECT_EQ(KwDecryptSecret(stored), c.Clear);
  }
  EXPECT_EQ(KwEncryptSecret(""), "");
  EXPECT_EQ(KwDecryptSecret("old clear"), "old clear");
  std::string stored = KwEncryptSecret("s3cret");
  // Another installation's key, or a damaged value, does not decrypt.
  tavtest::TempDir other;
  ServerKeyFolder = other.Path();
  EXPECT_THROW(KwDecryptSecret(stored), EKwDicoError);
  EXPECT_THROW(KwDecryptSecret(std::string(KW_SECRET_PREFIX) + "!!"), EKwDicoError);
  ServerKeyFolder.clear();
}

}  // namespace
