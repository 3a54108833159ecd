// The connection test of the partner interface: an empty or failing
// connection string answers "RET=NON", the loopback server "RET=OK", and
// the trace never holds the password.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "../../support/TestDb.h"
#include "MVProd/exchange/MvPartnerAdmin.h"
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

}  // namespace
