// The ADO stand-in over ODBC, on MariaDB's ODBC driver registered for the
// test run only (ODBCSYSINI names a private odbcinst.ini).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "TestDb.h"
#include "platform/data/ADODB.h"

namespace {

TEST(ADOConnectionString, ProviderAndKeysMapToTheDriversKeys) {
  RegisterADOProvider("MariaDB", "MariaDB");
  struct {
    std::string Ado, Odbc;
  } cases[] = {
      {"Provider=SQLNCLI11.1;Data Source=db1,1433;Initial Catalog=MVProd;User ID=sa;Password=pw",
       "DRIVER={FreeTDS};SERVER=db1;PORT=1433;DATABASE=MVProd;UID=sa;PWD=pw"},
      {"provider = sqlncli10.1 ; Data Source = db1 ; Persist Security Info=False",
       "DRIVER={FreeTDS};SERVER=db1"},
      {"Provider=MariaDB;Data Source=127.0.0.1;Password={a;b}}c};Option=3",
       "DRIVER={MariaDB};SERVER=127.0.0.1;PWD={a;b}}c};Option=3"},
      {"Provider=MariaDB;Password=\"x=y\"", "DRIVER={MariaDB};PWD={x=y}"},
  };
  for (const auto& c : cases) EXPECT_EQ(ADOToODBCConnectionString(c.Ado), c.Odbc) << c.Ado;
  EXPECT_THROW(ADOToODBCConnectionString("Provider=Jet.OLEDB.4.0;Data Source=x.mdb"), EADOError);
  EXPECT_THROW(ADOToODBCConnectionString("Data Source=db1"), EADOError);
}

class ADOOnMariaDB : public tavtest::LoopbackDbTest {
protected:
  void SetUp() override {
    tavtest::LoopbackDbTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    std::ofstream(Odbc.File("odbcinst.ini")) << "[MariaDB]\nDescription=MariaDB\n"
                                             << "Driver=/usr/lib/x86_64-linux-gnu/odbc/libmaodbc.so\n";
    std::ofstream(Odbc.File("odbc.ini")) << "";
    setenv("ODBCSYSINI", Odbc.Path().c_str(), 1);
    RegisterADOProvider("MariaDB", "MariaDB");
    Conn.ConnectionString = ConnectionString(Settings.Password);
  }
  std::string ConnectionString(const std::string& Password) {
    return "Provider=MariaDB;Data Source=" + Settings.Host + "," + std::to_string(Settings.Port) +
           ";Initial Catalog=" + DatabaseName() + ";User ID=" + Settings.User + ";Password=" + Password;
  }
  tavtest::TempDir Odbc;
  TADOConnection Conn;
};

TEST_F(ADOOnMariaDB, StatementsRecordSetsAndErrors) {
  Conn.Open();
  ASSERT_TRUE(Conn.Connected());
  Conn.Execute("CREATE TABLE T (ID INT AUTO_INCREMENT PRIMARY KEY, NAME VARCHAR(20), NOTE TEXT, QTY DOUBLE)");
  EXPECT_EQ(Conn.Execute("INSERT INTO T (NAME, NOTE, QTY) VALUES ('vis', '', 2.5), (NULL, NULL, 3), ('long', '" + std::string(5000, 'x') + "', 0)"),
            3);

  TADORecordset rs(Conn);
  rs.Open("SELECT ID, NAME, QTY, NOTE FROM T ORDER BY ID");
  ASSERT_EQ(rs.FieldCount(), 4);
  EXPECT_EQ(rs.Fields(1).Name, "NAME");
  EXPECT_EQ(rs.Fields(1).DefinedSize, 20);
  ASSERT_NE(rs.FindField("qty"), nullptr);
  EXPECT_EQ(rs.FindField("nope"), nullptr);
  std::vector<std::string> names, notes;
  std::vector<bool> nulls;
  for (; !rs.Eof(); rs.MoveNext()) {
    names.push_back(rs.Fields(1).Value);
    nulls.push_back(rs.Fields(1).IsNull);
    notes.push_back(rs.Fields(3).Value);
  }
  ASSERT_EQ(names.size(), 3u);
  EXPECT_EQ(names[0], "vis");
  EXPECT_FALSE(nulls[0]);
  EXPECT_TRUE(nulls[1]);
  EXPECT_EQ(notes[2], std::string(5000, 'x'));
  rs.Close();

  rs.Open("SELECT ID FROM T WHERE ID < 0");
  EXPECT_TRUE(rs.Eof());
  EXPECT_EQ(rs.FieldCount(), 1);

  try {
    rs.Open("SELECT NOPE FROM T");
    FAIL() << "no error";
  } catch (const EADOError& e) {
    ASSERT_FALSE(e.Errors.empty());
    EXPECT_EQ(e.Errors[0].SQLState, "42S22");
    EXPECT_NE(e.Message().find("NOPE"), std::string::npos);
    EXPECT_EQ(Conn.Errors().size(), e.Errors.size());
  }
  // The connection goes on after an error.
  rs.Open("SELECT COUNT(*) FROM T");
  EXPECT_EQ(rs.Fields(0).Value, "3");
}

TEST_F(ADOOnMariaDB, ARefusedLoginRaisesWithTheDriversText) {
  Conn.ConnectionString = ConnectionString("not-the-password");
  try {
    Conn.Open();
    FAIL() << "connected";
  } catch (const EADOError& e) {
    EXPECT_FALSE(e.Errors.empty());
    EXPECT_NE(e.Message().find("denied"), std::string::npos) << e.Message();
  }
  EXPECT_FALSE(Conn.Connected());
}

}  // namespace

TEST(ADODataSources, TheDriverManagersListsGiveNameDriverAndServer) {
  tavtest::TempDir dir;
  std::ofstream(dir.File("odbcinst.ini")) << "[FreeTDS]\nDriver=/usr/lib/x86_64-linux-gnu/odbc/libtdsodbc.so\n";
  std::ofstream(dir.File("odbc.ini")) << "[Compta]\nDriver=FreeTDS\nServer=srvcompta\\MERVALTO\n\n"
                                      << "[Paie]\nDriver=FreeTDS\nServername=paie\n\n"
                                      << "[Local]\nDriver=MariaDB\n";
  std::ofstream(dir.File("user.ini")) << "[Perso]\nDriver=FreeTDS\n";
  setenv("ODBCSYSINI", dir.Path().c_str(), 1);
  setenv("ODBCINI", dir.File("user.ini").c_str(), 1);
  std::vector<std::string> seen;
  for (const TODBCDataSource& s : ODBCDataSources()) seen.push_back(s.Name + "/" + s.Driver + "/" + s.Server);
  unsetenv("ODBCINI");
  EXPECT_EQ(seen, (std::vector<std::string>{"Perso/FreeTDS/", "Compta/FreeTDS/srvcompta\\MERVALTO", "Paie/FreeTDS/paie",
                                            "Local/MariaDB/"}));
}
