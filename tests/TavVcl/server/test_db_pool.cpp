// The data layer's kept connections and what the back-ends tell of a
// failed statement, on the loopback server: a connection given back
// outside a transaction is taken again, one given back inside a
// transaction or lost is closed, one that the server closed meanwhile is
// opened again at its first statement; a lock wait that ran out and a
// deadlock are told apart from other failures (EKwDbConflict); the
// settings' lock wait holds on every connection. The values of a result
// read as numbers.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "TavVcl/server/KwDbPool.h"
#include "TavVcl/server/KwMsSql.h"
#include "TavVcl/server/KwMySql.h"
#include "TestDb.h"

namespace {

class DbPool : public tavtest::LoopbackDbTest {
protected:
  void SetUp() override {
    tavtest::LoopbackDbTest::SetUp();
    if (IsSkipped()) return;
    MySqlFileName = MYSQL_CLIENT_LIBRARY;
    S.Host = Settings.Host;
    S.Port = static_cast<int>(Settings.Port);
    S.User = Settings.User;
    S.Password = Settings.Password;
    S.Database = DatabaseName();
    Exec("CREATE TABLE T (ID INT PRIMARY KEY, V INT) ENGINE=InnoDB");
    Exec("INSERT INTO T VALUES (1, 0), (2, 0)");
  }
  void TearDown() override {
    MySqlFileName = MYSQL_EMBEDDED_LIBRARY;
    tavtest::LoopbackDbTest::TearDown();
  }
  static int64_t Id(TKwDbLease& Db) { return Db.Execute("SELECT CONNECTION_ID()").Int(0, 0); }
  TKwDbSettings S;
};

TEST_F(DbPool, KeptConnectionsAreReusedOutsideTransactionsAndOpenedAgainWhenTheServerClosedThem) {
  TKwDbPool Pool;
  int64_t Kept = 0;
  {
    TKwDbLease First = Pool.Take(S);
    Kept = Id(First);
  }
  EXPECT_EQ(Pool.Idle(), 1u);
  {
    TKwDbLease Again = Pool.Take(S);
    EXPECT_EQ(Id(Again), Kept);
    // Given back inside a transaction: closed, its write rolled back.
    Again.BeginTransaction();
    Again.Execute("UPDATE T SET V = 5 WHERE ID = 1");
  }
  EXPECT_EQ(Pool.Idle(), 0u);
  TKwDbLease Killer = Pool.Take(S);
  int64_t Doomed = 0;
  {
    TKwDbLease Fresh = Pool.Take(S);
    Doomed = Id(Fresh);
    EXPECT_NE(Doomed, Kept);
    EXPECT_EQ(Fresh.Execute("SELECT V FROM T WHERE ID = 1").Int(0, 0), 0);
  }
  // Another settings' connection is not taken for these.
  TKwDbSettings Other = S;
  Other.LockWait = 3;
  {
    TKwDbLease Own = Pool.Take(Other);
    EXPECT_NE(Id(Own), Doomed);
  }
  // The kept one killed: the next lease opens anew at its first statement.
  Killer.Execute(SqlFormat("KILL %d", {Doomed}, deMySql));
  for (int I = 0; I < 500 && !Killer.Execute(SqlFormat("SELECT ID FROM information_schema.PROCESSLIST WHERE ID = %d",
                                                        {Doomed}, deMySql))
                                  .Rows.empty();
       ++I)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  TKwDbLease Revived = Pool.Take(S);
  EXPECT_EQ(Revived.Execute("SELECT 1 + 1").Int(0, 0), 2);
  EXPECT_NE(Id(Revived), Doomed);
  // A statement refused on a new connection is not run again.
  TKwDbLease New = Pool.Take(S);
  EXPECT_THROW(New.Execute("SELECT NOPE FROM T"), EDatabaseError);
}

TEST_F(DbPool, ALockWaitThatRanOutAndADeadlockAreConflicts) {
  S.LockWait = 1;
  TKwDbPool Pool;
  TKwDbLease A = Pool.Take(S), B = Pool.Take(S);
  EXPECT_EQ(B.Execute("SELECT @@SESSION.innodb_lock_wait_timeout").Text(0, 0), "1");
  A.BeginTransaction();
  A.Execute("UPDATE T SET V = 1 WHERE ID = 1");
  B.BeginTransaction();
  try {
    B.Execute("UPDATE T SET V = 2 WHERE ID = 1");
    ADD_FAILURE() << "the row held elsewhere was written";
  } catch (const EKwDbConflict& E) {
    EXPECT_TRUE(E.LockTimeout()) << E.Message();
  }
  B.Rollback();
  // A deadlock: each holds the row the other asks for; one of the two is
  // its victim, told as a conflict that is no lock wait.
  B.BeginTransaction();
  B.Execute("UPDATE T SET V = 2 WHERE ID = 2");
  struct TOutcome {
    int Conflicts = 0, Timeouts = 0;
    void Run(TKwDbLease& Db, const TSqlText& Sql) {
      try {
        Db.Execute(Sql);
      } catch (const EKwDbConflict& E) {
        ++Conflicts;
        if (E.LockTimeout()) ++Timeouts;
      }
    }
  } InThread, Here;
  std::thread Waiting([&] { InThread.Run(A, "UPDATE T SET V = 1 WHERE ID = 2"); });
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  Here.Run(B, "UPDATE T SET V = 2 WHERE ID = 1");
  Waiting.join();
  A.Rollback();
  B.Rollback();
  EXPECT_EQ(InThread.Conflicts + Here.Conflicts, 1);
  EXPECT_EQ(InThread.Timeouts + Here.Timeouts, 0);
  EXPECT_THROW(A.Execute("SELECT NOPE FROM T"), EDatabaseError);
  try {
    A.Execute("SELECT NOPE FROM T");
  } catch (const EKwDbConflict&) {
    ADD_FAILURE() << "an unknown column is no conflict";
  } catch (const EDatabaseError&) {
  }
}

TEST(DbResult, ValuesReadAsNumbers) {
  TKwDbResult R;
  R.Rows = {{"42", "-7", " 12.75 ", "+3", "1e3", "abc", "", "9.5E20"}};
  R.Nulls = {{false, false, false, false, false, false, true, false}};
  const int64_t Ints[] = {42, -7, 12, 3, 1000, 0, 0, 0};
  const double Floats[] = {42, -7, 12.75, 3, 1000, 0, 0, 9.5e20};
  for (size_t C = 0; C < 8; ++C) {
    EXPECT_EQ(R.Int(0, C), Ints[C]) << R.Rows[0][C];
    EXPECT_DOUBLE_EQ(R.Float(0, C), Floats[C]) << R.Rows[0][C];
  }
  EXPECT_TRUE(R.IsNull(0, 6));
}

TEST(SqlServerTexts, TheDriversOwnOptionsFollowTheConnectionString) {
  TKwDbSettings S;
  S.Engine = deSqlServer;
  S.Host = "srv";
  S.User = "qrt";
  S.Options = "Encrypt=no;TrustServerCertificate=yes";
  EXPECT_EQ(MsSqlConnectionString(S),
            "Provider=SQLNCLI11.1;Data Source=srv;User ID=qrt;Password=;Encrypt=no;TrustServerCertificate=yes");
}

}  // namespace
