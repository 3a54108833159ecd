// The connection string of the web application and its connection to the
// MariaDB server on loopback (skipped without one).
#include <gtest/gtest.h>

#include <cstdlib>

#include "MVProd_QRT/server/QrtDatabase.h"

using namespace qrt;

TEST(WebConnexion, PartsAreReadUnderTheirOdbcAndAdoNames) {
  TQrtConnexion C = ParseConnexion(" Server = db1 ; PORT=3307;Database=prod;Uid=qrt;Pwd=a=b c;Provider=x; ");
  EXPECT_EQ(C.Host, "db1");
  EXPECT_EQ(C.Port, 3307u);
  EXPECT_EQ(C.Database, "prod");
  EXPECT_EQ(C.User, "qrt");
  EXPECT_EQ(C.Password, "a=b c");
  C = ParseConnexion("Data Source=db2,1433;Initial Catalog=gpao;User ID=sa;Password=x");
  EXPECT_EQ(C.Host, "db2");
  EXPECT_EQ(C.Port, 1433u);
  EXPECT_EQ(C.Database, "gpao");
  EXPECT_EQ(C.User, "sa");
  EXPECT_EQ(ParseConnexion("Database=p").Host, "localhost");
}

TEST(WebConnexion, BadStringsAreRefusedWithoutQuotingThem) {
  for (const char* Bad : {"", "  ", "Server=db;Pwd=Secret42;oops", "Server=db;Port=99999;Pwd=Secret42",
                          "Server=db:x;Pwd=Secret42"}) {
    try {
      ParseConnexion(Bad);
      ADD_FAILURE() << Bad;
    } catch (const EQrtDatabase& E) {
      EXPECT_EQ(std::string(E.what()).find("Secret42"), std::string::npos) << E.what();
      EXPECT_NE(std::string(E.what()).find("CONNEXION"), std::string::npos) << E.what();
    }
  }
}

TEST(WebConnexion, ConnectsToTheLoopbackServer) {
  const char* Host = getenv("TAV_TEST_MYSQL_HOST");
  const char* Port = getenv("TAV_TEST_MYSQL_PORT");
  if (!Host || !Port) GTEST_SKIP() << "pas de serveur MariaDB sur loopback (scripts/test.sh en démarre un)";
  const char* User = getenv("TAV_TEST_MYSQL_USER");
  const char* Pwd = getenv("TAV_TEST_MYSQL_PASSWORD");
  std::string Base = std::string("Server=") + Host + ";Port=" + Port + ";Uid=" + (User ? User : "root");
  TQrtDatabase::LibraryInit();
  TQrtDatabase Db(Base + ";Pwd=" + (Pwd ? Pwd : ""));
  EXPECT_FALSE(Db.ServerVersion().empty());
  try {
    TQrtDatabase Wrong(Base + "x;Pwd=Secret42");
    ADD_FAILURE() << "connexion acceptée";
  } catch (const EQrtDatabase& E) {
    EXPECT_NE(std::string(E.what()).find("Base de données injoignable"), std::string::npos) << E.what();
    EXPECT_EQ(std::string(E.what()).find("Secret42"), std::string::npos) << E.what();
  }
}
