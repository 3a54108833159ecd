// The connection test of the partner interface: an empty or failing
// connection string answers "RET=NON", the loopback server "RET=OK", and
// the trace never holds the password.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "../../support/TestDb.h"
#include "MVProd/exchange/MvPartnerAdmin.h"
#include "PartnerTest.h"
#include "platform/os/Registry.h"
#include "platform/data/ADODB.h"

namespace {

class PartnerAdmin : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* old = std::getenv("XDG_DATA_HOME");
    if (old) Saved = old;
    setenv("XDG_DATA_HOME", Data.Path().c_str(), 1);
  }
  void TearDown() override {
    if (Saved.empty())
      unsetenv("XDG_DATA_HOME");
    else
      setenv("XDG_DATA_HOME", Saved.c_str(), 1);
  }
  static std::string Trace() {
    std::ifstream in(PartnerTraceFile(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string Answer(const std::string& Params) {
    std::string result = "unchanged";
    TestConnexion(Params, result);
    return result;
  }
  tavtest::TempDir Data, Odbc;
  std::string Saved;
};

TEST_F(PartnerAdmin, TestConnexionAnswersNonForWhatDoesNotOpenAndOkForTheServer) {
  EXPECT_EQ(Answer("ConnectString="), "RET=NON");
  EXPECT_EQ(Trace(), "TestConnexion ConnectString=\r\n");
  EXPECT_EQ(Answer("ConnectString=Provider=Inconnu|Password=pw1|Data Source=x"), "RET=NON");
  EXPECT_EQ(Trace(), "TestConnexion ConnectString=Provider=Inconnu|Password=****|Data Source=x\r\n");

  const tavtest::LoopbackSettings server = tavtest::LoopbackFromEnv();
  if (!server.Present()) GTEST_SKIP() << "pas de serveur de test";
  std::ofstream(Odbc.File("odbcinst.ini")) << "[MariaDB]\nDescription=MariaDB\n"
                                           << "Driver=/usr/lib/x86_64-linux-gnu/odbc/libmaodbc.so\n";
  std::ofstream(Odbc.File("odbc.ini")) << "";
  setenv("ODBCSYSINI", Odbc.Path().c_str(), 1);
  RegisterADOProvider("MariaDB", "MariaDB");
  auto connect = [&](const std::string& Password) {
    return "ConnectString=Provider=MariaDB|Data Source=" + server.Host + "," + std::to_string(server.Port) +
           "|User ID=" + server.User + "|Password=" + Password;
  };
  EXPECT_EQ(Answer(connect(server.Password)), "RET=OK");
  EXPECT_EQ(Answer(connect(server.Password + "-faux")), "RET=NON");
  EXPECT_EQ(Trace().find(server.Password + "-faux"), std::string::npos);
}

// A reference installation in a temporary tree: the server's service,
// its defaults file, its data directory with DBAmvprod.sym, and the
// installation folder MVPROD.
class ProjectDatabase : public mvtest::PartnerTest {
 protected:
  void SetUp() override {
    PartnerTest::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME"}) {
      const char* old = std::getenv(name);
      Saved[name] = old ? old : "";
      setenv(name, Home.Path().c_str(), 1);
    }
    Root = Tree.Path() + "/inst";
    Write("MVPROD/Data/Dba/DBAmvprod/tblarticle.myd", "x");
    Write("MVPROD/Data/Tav/System/Dba/_System.tav", "Base~DBAmvprod~production~fin\r\n");
    Write("MVPROD/lisezmoi.txt", "nouveau");
    Write("_MySqlData50006/DBAmvprod.sym", Root + "/MVPROD/Data/Dba/DBAmvprod\r\n");
    Write("my.ini", "[MySqld]\ndatadir=" + Root + "/_MySqlData50006\n");
  }
  void TearDown() override {
    for (const auto& [name, value] : Saved)
      if (value.empty())
        unsetenv(name.c_str());
      else
        setenv(name.c_str(), value.c_str(), 1);
    PartnerTest::TearDown();
  }
  void Service() {
    TRegistry r(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(r.OpenKey("\\SYSTEM\\CurrentControlSet\\Services\\MySQL50006", true));
    r.WriteString("ImagePath", "\"/usr/sbin/mysqld\" --defaults-file=\"" + Root + "/my.ini\" MySQL50006");
  }
  void Write(const std::string& Relative, const std::string& Text) {
    const std::filesystem::path p = Root + "/" + Relative;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << Text;
  }
  std::string Read(const std::string& Relative) {
    std::ifstream in(Root + "/" + Relative, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string Call(const std::string& Params) {
    std::string result;
    ExistBaseVesk(Params, result);
    return result;
  }
  tavtest::TempDir Tree, Home;
  std::string Root;
  std::map<std::string, std::string> Saved;
};

TEST_F(ProjectDatabase, WithoutTheServiceTheReferenceIsNotFound) {
  EXPECT_EQ(Call("PROJET=ABC"), "RET=NO;MSG=Dossier de référence non trouvé");
  std::ifstream in(PartnerTraceFile(), std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  EXPECT_EQ(s.str(), "ExisteBaseVesk PROJET=ABC\r\n");
  EXPECT_EQ(Call("PROJET=../x"), "RET=NO;MSG=Nom de projet invalide");
}

TEST_F(ProjectDatabase, ANewProjectIsCopiedRenamedAndLinkedThenFoundExisting) {
  Service();
  Write("MVPROD_ABC/lisezmoi.txt", "garde");
  EXPECT_EQ(Call("PROJET=ABC"), "RET=OK");
  EXPECT_EQ(Read("MVPROD_ABC/Data/Dba/DBAmvprod_ABC/tblarticle.myd"), "x");
  EXPECT_EQ(Read("MVPROD_ABC/lisezmoi.txt"), "garde");
  // DBAmvprod~ first, then production~.
  EXPECT_EQ(Read("MVPROD_ABC/Data/Tav/System/Dba/_System.tav"), "Base~DBAMVProd_ABC~MVProd_ABC~fin\r\n");
  EXPECT_EQ(Read("_MySqlData50006/DBAMVProd_ABC.sym"), Root + "/MVPROD_ABC/Data/Dba/DBAmvprod_ABC\r\n");
  EXPECT_EQ(Read("MVPROD/Data/Tav/System/Dba/_System.tav"), "Base~DBAmvprod~production~fin\r\n");

  // The database exists now: nothing is copied or linked again.
  std::filesystem::remove(Root + "/_MySqlData50006/DBAMVProd_ABC.sym");
  EXPECT_EQ(Call("PROJET=abc"), "RET=OK");
  EXPECT_FALSE(std::filesystem::exists(Root + "/_MySqlData50006/DBAMVProd_abc.sym"));
  EXPECT_FALSE(std::filesystem::exists(Root + "/_MySqlData50006/DBAMVProd_ABC.sym"));

  // Without the dictionary file the copy says which file is missing.
  std::filesystem::remove(Root + "/MVPROD/Data/Tav/System/Dba/_System.tav");
  EXPECT_EQ(Call("PROJET=XYZ"),
            "RET=NO;MSG=Fichier " + Root + "/MVPROD_XYZ/Data/Tav/System/Dba/_System.tav non trouvé");
}

}  // namespace
