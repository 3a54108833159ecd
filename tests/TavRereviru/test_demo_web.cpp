// The shop floor's side of the demo on the loopback MariaDB server: the
// commercial-management stand-in and the web application's own tables are
// made once, and the web application's account may read and write the rows
// of its two databases and nothing else; its settings and password file
// are written for their owner alone and kept from one run to the next.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "RereviruAdmin.h"
#include "RereviruDemoPlant.h"
#include "RereviruSettings.h"
#include "TavVcl/server/KwDbBackend.h"
#include "TavVcl/server/KwMySql.h"
#include "TavVcl/server/KwServerDico.h"
#include "TavVcl/server/KwSqlGuard.h"
#include "TestDb.h"
#include "TestFiles.h"
#include "platform/rtl/SysUtils.h"

namespace {
namespace demo_web_test {

namespace fs = std::filesystem;

int Mode(const std::string& File) {
  struct stat St {};
  return stat(File.c_str(), &St) == 0 ? static_cast<int>(St.st_mode & 0777) : -1;
}

TEST(DemoWeb, TheWebApplicationsAccountReadsAndWritesTheRowsOfItsTwoDatabasesAlone) {
  const tavtest::LoopbackSettings Env = tavtest::LoopbackFromEnv();
  if (!Env.Present()) GTEST_SKIP() << "no loopback MariaDB server (TAV_TEST_MYSQL_PORT)";
  tavtest::TempDir Tmp;
  const std::string Projects = Tmp.File("projects"), Project = tavtest::UniqueDatabaseName("demoweb");
  fs::create_directories(Projects + "/" + Project);
  MySqlFileName = MYSQL_CLIENT_LIBRARY;
  TDemoDatabase Server;
  Server.Host = Env.Host;
  Server.Port = static_cast<int>(Env.Port);
  Server.AdminUser = Env.User;
  Server.AdminPassword = Env.Password;
  TKwDbSettings RootSettings;
  RootSettings.Host = Env.Host;
  RootSettings.Port = Server.Port;
  RootSettings.User = Env.User;
  RootSettings.Password = Env.Password;
  auto Root = CreateDbBackend(deMySql);
  Root->Connect(RootSettings);
  const std::string Production = "dba" + LowerCase(Project);
  struct TCleanUp {
    TKwDbBackend& Root;
    const std::string& Production;
    ~TCleanUp() {
      Root.Execute("DROP DATABASE IF EXISTS " + SqlIdent(Production));
      Root.Execute("DROP DATABASE IF EXISTS mvgescom");
      Root.Execute("DROP USER IF EXISTS " + SqlLiteral(Production, deMySql) + "@" +
                   SqlLiteral("127.0.0.1", deMySql));
      Root.Execute("DROP USER IF EXISTS 'mvprod_qrt'@'127.0.0.1'");
      MySqlFileName = MYSQL_EMBEDDED_LIBRARY;
    }
  } CleanUp{*Root, Production};
  SetDemoDatabase(Projects, Project, Server);

  // Its settings: the keys already there stay.
  TDemoWeb Web;
  Web.SchemaFolder = std::string(TAV_SOURCE_DIR) + "/src/MVProd_QRT/schema";
  Web.IniFile = Tmp.File("web/MVProd_QRT.INI");
  fs::create_directories(Tmp.File("web"));
  tavtest::WriteAll(Web.IniFile, "[CONFIG]\nREP ECHANGE=/srv/echange/\n[OPTIONS]\nRECEPTION=OUI\n");
  const std::string Line = SetDemoWeb(Projects, Project, Server, Web);
  EXPECT_NE(Line.find("base " + Production + " sur " + Env.Host + ":"), std::string::npos) << Line;
  EXPECT_NE(Line.find("compte mvprod_qrt@" + Env.Host), std::string::npos) << Line;
  EXPECT_NE(Line.find("gestion commerciale : base mvgescom"), std::string::npos) << Line;
  const std::string Ini = tavtest::ReadAll(Web.IniFile);
  EXPECT_NE(Ini.find("CONNEXION=Server=" + Env.Host + ";Port=" + std::to_string(Env.Port) +
                     ";Database=" + Production + ";Uid=mvprod_qrt\r\n"),
            std::string::npos)
      << Ini;
  for (const char* Kept : {"REP ECHANGE=/srv/echange/\r\n", "MVDATABASENAME=mvgescom\r\n", "RECEPTION=OUI"})
    EXPECT_NE(Ini.find(Kept), std::string::npos) << Kept << Ini;
  const std::string PwdFile = Tmp.File("web/MVProd_QRT.PWD");
  EXPECT_EQ(Mode(Web.IniFile), 0600);
  EXPECT_EQ(Mode(PwdFile), 0600);
  std::string Password = tavtest::ReadAll(PwdFile);
  ASSERT_EQ(Password.size(), 17u);
  Password.pop_back();
  EXPECT_EQ(Ini.find(Password), std::string::npos);

  // The stand-in with its rows, the own tables beside the dictionary's.
  auto Count = [&](const std::string& Sql) {
    return Root->Execute(TSqlText::Received(Sql)).Rows.at(0).at(0);
  };
  EXPECT_EQ(Count("SELECT COUNT(*) FROM mvgescom.ARTICLES"), "8");
  EXPECT_EQ(
      Count("SELECT SUM(QUANTITE) FROM mvgescom.V_STOCK_ARTICLES_LOTSERIE WHERE OPENUMLOT = 'L26-0412'"),
      "37");
  EXPECT_EQ(Count("SELECT COUNT(*) FROM " + Production + ".TBLzzcompteur"), "1");
  EXPECT_EQ(Count("SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA = '" + Production + "'"),
            "4");

  // The account: the rows of the two databases, nothing more.
  std::vector<std::string> Grants;
  for (const auto& Row : Root->Execute("SHOW GRANTS FOR 'mvprod_qrt'@" + SqlLiteral(Env.Host, deMySql)).Rows)
    Grants.push_back(Row[0]);
  ASSERT_EQ(Grants.size(), 3u);
  EXPECT_NE(Grants[0].find("GRANT USAGE ON *.*"), std::string::npos) << Grants[0];
  // Two ways in, as the host's accounts: its password and a random one.
  EXPECT_NE(Grants[0].find("IDENTIFIED VIA mysql_native_password USING '*"), std::string::npos) << Grants[0];
  EXPECT_NE(Grants[0].find(" OR mysql_native_password USING '*"), std::string::npos) << Grants[0];
  // "_" escaped: that database alone.
  EXPECT_NE(Grants[1].find("GRANT SELECT, INSERT, UPDATE, DELETE ON `" + ReplaceStr(Production, "_", "\\_") +
                           "`.*"),
            std::string::npos)
      << Grants[1];
  EXPECT_NE(Grants[2].find("GRANT SELECT, INSERT, UPDATE, DELETE ON `mvgescom`.*"), std::string::npos)
      << Grants[2];
  TKwDbSettings WebSettings = RootSettings;
  WebSettings.User = "mvprod_qrt";
  WebSettings.Password = Password;
  WebSettings.Database = Production;
  auto Qrt = CreateDbBackend(deMySql);
  Qrt->Connect(WebSettings);
  Qrt->Execute("UPDATE TBLzzcompteur SET COMPTEUR1 = COMPTEUR1 + 1");
  Qrt->Execute(
      "INSERT INTO mvgescom.MVAUTOMATE (TRSENTITE, TRSSEPARATEUR, TRSETAT, TRSDELETE, TRSFILE) "
      "VALUES (299, 'V', 'I', 'N', 'x')");
  for (const char* Refused :
       {"CREATE TABLE x (v INT)", "DROP TABLE TBLzzcompteur", "SELECT COUNT(*) FROM mysql.user",
        "CREATE DATABASE autre", "ALTER TABLE mvgescom.ARTICLES ADD x INT"})
    EXPECT_THROW(Qrt->Execute(TSqlText::Received(Refused)), EDatabaseError) << Refused;
  Qrt->Disconnect();

  // A second run keeps the password and makes nothing twice.
  EXPECT_EQ(SetDemoWeb(Projects, Project, Server, Web), Line);
  EXPECT_EQ(tavtest::ReadAll(PwdFile), Password + "\n");
  EXPECT_EQ(Count("SELECT COUNT(*) FROM mvgescom.ARTICLES"), "8");
  EXPECT_EQ(Count("SELECT COMPTEUR1 FROM " + Production + ".TBLzzcompteur"), "1");
  // The desktop client finds the stand-in under the parameters' name.
  const TKwParams Params = TKwServerDico::Open(Projects, Project)->ProjectParams();
  EXPECT_NE(std::find(Params.begin(), Params.end(),
                      std::pair<std::string, std::string>("MVDATABASENAME", "mvgescom")),
            Params.end());

  // A password file others may read is refused, as the web application
  // refuses it; without a database server there is no shop floor's side.
  chmod(PwdFile.c_str(), 0644);
  EXPECT_THROW(SetDemoWeb(Projects, Project, Server, Web), ERereviruSettings);
  EXPECT_THROW(SetDemoWeb(Projects, Project, TDemoDatabase{}, Web), ERereviruSettings);
}

}  // namespace demo_web_test
}  // namespace
