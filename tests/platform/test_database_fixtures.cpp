// The two real-database fixtures: the embedded server in this process, and
// the loopback server seen from a second process.
#include <sys/wait.h>
#include <unistd.h>

#include "TestDb.h"

using namespace tavtest;

namespace {
void CreateInsertSelect(DbTestBase& t, TMySqlApi& api, MYSQL* conn) {
  MySqlExec(api, conn,
            "CREATE TABLE TBLsmoke (SMK_ID INT AUTO_INCREMENT PRIMARY KEY, SMK_CODE VARCHAR(20), "
            "SMK_QTE DOUBLE) ENGINE=InnoDB");
  MySqlExec(api, conn, "INSERT INTO TBLsmoke (SMK_CODE, SMK_QTE) VALUES ('ARTICLE-É', 2.5)");
  EXPECT_EQ(api.insert_id(conn), 1u);
  MySqlExec(api, conn, "INSERT INTO TBLsmoke (SMK_CODE, SMK_QTE) VALUES ('B', 3)");
  EXPECT_EQ(api.insert_id(conn), 2u);
  // lower_case_table_names=1: the table answers to any case.
  Rows rows = MySqlQueryAll(api, conn, "SELECT SMK_ID, SMK_CODE, SMK_QTE FROM tblsmoke ORDER BY SMK_ID");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0][0], "1");
  EXPECT_EQ(rows[0][1], "ARTICLE-É");
  EXPECT_EQ(rows[0][2], "2.5");
  EXPECT_EQ(rows[1][1], "B");
}
}  // namespace

class EmbeddedSmoke : public EmbeddedDbTest {};

TEST_F(EmbeddedSmoke, CreateInsertSelectLastInsertId) {
  CreateInsertSelect(*this, Api(), Conn());
  Rows v = Query("SELECT @@lower_case_table_names");
  EXPECT_EQ(v.at(0).at(0), "1");
}

TEST_F(EmbeddedSmoke, EachFixtureGetsAFreshDatabase) {
  Rows tables = Query("SHOW TABLES");
  EXPECT_TRUE(tables.empty());
  EXPECT_THROW(Exec("SELECT * FROM TBLsmoke"), EDatabaseError);
}

class LoopbackSmoke : public LoopbackDbTest {};

TEST_F(LoopbackSmoke, SecondProcessSeesTheRows) {
  CreateInsertSelect(*this, Api(), Conn());
  // A child process connects on its own and adds a row; this process sees it.
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    try {
      auto api = TMySqlApi::Load("libmariadb.so.3");
      MYSQL* c = api->init(nullptr);
      if (!api->real_connect(c, Settings.Host.c_str(), Settings.User.c_str(), Settings.Password.c_str(),
                             DatabaseName().c_str(), Settings.Port, nullptr, 0))
        _exit(2);
      MySqlExec(*api, c, "INSERT INTO TBLsmoke (SMK_CODE, SMK_QTE) VALUES ('CHILD', 1)");
      _exit(api->insert_id(c) == 3 ? 0 : 3);
    } catch (...) {
      _exit(4);
    }
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  Rows rows = Query("SELECT SMK_CODE FROM TBLsmoke WHERE SMK_ID = 3");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][0], "CHILD");
}
