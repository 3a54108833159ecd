// The transaction a session holds, on the application server in this
// process over each MySQL back-end (the embedded server, and the client
// library against the loopback server when the test script started one):
// posts, deletes and batches inside it are seen by no other connection
// until the outermost commit, and nothing of them stays when it is rolled
// back, when a scope is left by an exception, when it idles past the
// server's limit or when its client is killed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "../server/ServerFixture.h"
#include "QueryWire.h"
#include "TavVcl/foundation/HvLogger.h"
#include "TavVcl/server/KwBlobStore.h"
#include "TavVcl/server/KwDicoObjects.h"
#include "TavVcl/server/KwLogin2.h"
#include "TavVcl/server/KwMySql.h"
#include "TavVcl/server/KwServerDico.h"
#include "TavVcl/server/KwSrvBlobs.h"
#include "TavVcl/server/KwSrvDatabase.h"
#include "TavVcl/server/KwSrvLogin.h"
#include "TavVcl/session/KwSession.h"
#include "TestDb.h"
#include "TestFiles.h"
#include "platform/os/Process.h"

namespace {
namespace txn_test {

enum TBackend { kEmbedded, kLoopback };

class Transactions : public srvtest::ServerTest, public ::testing::WithParamInterface<TBackend> {
 protected:
  // "pw" at libsodium's lowest costs (see SessionServer.h).
  static constexpr const char* kPasswordHash =
      "$argon2id$v=19$m=8,t=1,p=1$01XOfdQgHtgSy4JoV2dQXA$3orUMn/YCOYrLlYa22wly+Z8qp3r/sdWaKC1zwFWpDs";

  void SetUp() override {
    TKwDbSettings defaults;
    if (GetParam() == kLoopback) {
      const tavtest::LoopbackSettings env = tavtest::LoopbackFromEnv();
      if (!env.Present()) GTEST_SKIP() << "no loopback MariaDB server (scripts/test.sh starts one)";
      MySqlFileName = MYSQL_CLIENT_LIBRARY;
      defaults.Host = env.Host;
      defaults.Port = static_cast<int>(env.Port);
      defaults.User = env.User;
      defaults.Password = env.Password;
      Loopback = defaults;
    } else {
      tavtest::EmbeddedServer::Instance().Start();
      MySqlFileName = MYSQL_EMBEDDED_LIBRARY;
      MySqlDataDir = tavtest::EmbeddedServer::Instance().DataDir();
    }
    // The server's warnings go to a file of the test's own.
    tavtest::WriteAll(Files.File("log.ini"),
                      "[Logger]\r\nEnabled=X\r\nLevel=Warning\r\nFileName=" + LogFile() + "\r\n");
    SetLogConfigFile(Files.File("log.ini"));
    std::filesystem::create_directories(Files.File("projects/" + Project));
    srvtest::ServerTest::SetUp();
    Server->ProjectsPath = Files.File("projects");
    Server->UpdateProjectList();
    ServerDefaultDatabase = defaults;
    auto dico = TKwServerDico::Open(Server->ProjectsPath, Project);
    TKwDicoHeader user;
    user.Kind = dcUser;
    user.Name = "USRJDUPONT";
    user.Hint = "User jdupont";
    std::vector<std::string> infos(8);
    infos[2] = "jdupont";
    infos[3] = kPasswordHash;
    infos[4] = "X";  // an administrator: the fixture makes its tables
    dico->Write(user, infos);
    // TBLtxb as the dictionary describes it: TXB_DOC is a blob column.
    TKwDbColumn doc;
    doc.Name = "DOC";
    doc.FieldType = ftBlob;
    TKwDicoHeader table;
    table.Kind = dcTable;
    table.Name = "TBLtxb";
    table.Prefix = "TXB";
    dico->Write(table, {"", "", "", "", EncodeColumns({&doc})});
    Client = LoggedIn();
    Other = LoggedIn();
    Session = std::make_unique<TKwSession>(nullptr, Client.get());
    Exec(*Client,
         "CREATE TABLE TBLtxa (TXA_ID INT AUTO_INCREMENT PRIMARY KEY, TXA_CODE VARCHAR(20), TXA_NUM INT)");
    Exec(*Client,
         "CREATE TABLE TBLtxb (TXB_ID INT AUTO_INCREMENT PRIMARY KEY, TXB_CODE VARCHAR(20), TXB_QTY INT,"
         " TXB_DOC VARCHAR(20))");
    Exec(*Client, "INSERT INTO TBLtxa (TXA_CODE, TXA_NUM) VALUES ('a1', 1), ('a2', 2)");
    Exec(*Client, "INSERT INTO TBLtxb (TXB_CODE, TXB_QTY) VALUES ('b1', 10), ('b2', 20)");
    ASSERT_EQ(
        querywire::OpenQuery(*Client, "SELECT TXA_ID, TXA_CODE, TXA_NUM FROM TBLtxa", 30, 0, false, 0, A), 0);
    ASSERT_EQ(querywire::OpenQuery(*Client, "SELECT TXB_ID, TXB_QTY FROM TBLtxb", 30, 0, false, 0, B), 0);
    Before = Contents(*Other);
  }
  void TearDown() override {
    Session.reset();
    Client.reset();
    Other.reset();
    srvtest::ServerTest::TearDown();
    SetLogConfigFile("");
    Logger();
    if (Loopback.Port) {
      auto db = CreateDbBackend(deMySql);
      db->Connect(Loopback);
      db->Execute("DROP DATABASE IF EXISTS " + SqlIdent(Project));
    }
    MySqlFileName = MYSQL_EMBEDDED_LIBRARY;
  }

  std::unique_ptr<TKwClientSocket> LoggedIn() {
    auto c = Connect();
    EXPECT_EQ(TransparentLoginProject(c.get(), "jdupont", "pw", "Project", Project), 0);
    return c;
  }
  // CS_QUERYEXEC: its result; the first value of the last result in Value.
  static int Batch(TKwClientSocket& C, const std::string& Sql, std::string* Value = nullptr) {
    C.PrepareMessage(CS_QUERYEXEC);
    C.WriteString(Sql);
    const int r = C.SendMessage();
    if (r == 0 && Value) {
      const TQueryExecAnswer a = ReadQueryExecAnswer(C.Answer());
      *Value = a.Rows.empty() || a.Rows[0].empty() ? std::string() : a.Rows[0][0];
    }
    return r;
  }
  static void Exec(TKwClientSocket& C, const std::string& Sql) {
    ASSERT_EQ(Batch(C, Sql), 0) << Sql << ": " << C.ReadString();
  }
  // Both tables as one text, as the connection C sees them.
  static std::string Contents(TKwClientSocket& C) {
    std::string text;
    EXPECT_EQ(
        Batch(C,
              "SELECT CONCAT((SELECT GROUP_CONCAT(CONCAT_WS('|', TXA_ID, TXA_CODE, TXA_NUM) ORDER BY TXA_ID"
              " SEPARATOR ';') FROM TBLtxa), ' / ', (SELECT GROUP_CONCAT(CONCAT_WS('|', TXB_ID, TXB_CODE,"
              " TXB_QTY) ORDER BY TXB_ID SEPARATOR ';') FROM TBLtxb))",
              &text),
        0);
    return text;
  }
  // Whether Other can lock row 1 of TBLtxb at once (no transaction holds it).
  bool OtherLocksRowOne() {
    return Batch(*Other, "SELECT TXB_ID FROM TBLtxb WHERE TXB_ID=1 FOR UPDATE NOWAIT") == 0;
  }

  // A post that inserts (its number given by AutoMax), a post that
  // updates, a delete and a batch of two statements, in both tables.
  void WriteEverything(const std::string& Tag) {
    uint64_t id = 0;
    int number = 0;
    ASSERT_EQ(querywire::Post(*Client, A.Handle, "INSERT INTO TBLtxa SET TXA_CODE='" + Tag + "'", true, 0, "",
                              "TXA_NUM", &id, &number),
              0)
        << Client->ReadString();
    EXPECT_EQ(number, 3);
    ASSERT_EQ(querywire::Post(*Client, B.Handle, "UPDATE TBLtxb SET TXB_QTY=TXB_QTY+1 WHERE TXB_ID=1", false,
                              1, "", "", nullptr, nullptr),
              0);
    ASSERT_EQ(Delete("DELETE FROM TBLtxb WHERE TXB_ID=2", {}), 0);
    Exec(*Client, "INSERT INTO TBLtxb (TXB_CODE, TXB_QTY) VALUES ('" + Tag +
                      "', 5)\x01UPDATE TBLtxa SET"
                      " TXA_CODE=CONCAT(TXA_CODE, '+') WHERE TXA_CODE='" +
                      Tag + "'");
  }
  // The contents once WriteEverything(Tag) is committed.
  static std::string Written(const std::string& Tag) {
    return "1|a1|1;2|a2|2;3|" + Tag + "+|3 / 1|b1|11;3|" + Tag + "|5";
  }
  int Delete(const std::string& Statement, std::vector<std::pair<std::string, std::string>> Blobs) {
    TQueryDeleteRequest rq;
    rq.Handle = B.Handle;
    rq.Statement = Statement;
    rq.Blobs = std::move(Blobs);
    Client->PrepareMessage(CS_QUERYDELETE);
    WriteQueryDeleteRequest(Client->Request(), rq);
    return Client->SendMessage();
  }
  // The result of a transaction call of the session: 0, or its refusal's.
  template <class F>
  static int Refusal(F Call) {
    try {
      Call();
    } catch (const EKwTransactionError& e) {
      return e.Result;
    }
    return 0;
  }
  std::string LogFile() const { return Files.File("server.log"); }
  std::string LogText() const {
    return std::filesystem::exists(LogFile()) ? tavtest::ReadAll(LogFile()) : "";
  }

  tavtest::TempDir Files;
  std::string Project = tavtest::UniqueDatabaseName("mvtxn");
  TKwDbSettings Loopback;
  std::unique_ptr<TKwClientSocket> Client, Other;
  std::unique_ptr<TKwSession> Session;
  querywire::TOpen A, B;
  std::string Before;
};

TEST_P(Transactions, AScopeLeftByAnExceptionWritesNothingACommittedOneWritesAll) {
  try {
    TKwTransaction transaction(*Session);
    WriteEverything("lost");
    // Written for this connection only.
    EXPECT_EQ(Contents(*Client), Written("lost"));
    EXPECT_EQ(Contents(*Other), Before);
    // An open that reads its other rows after its answer reads them in the
    // transaction too, and ends nothing of it.
    querywire::TOpen first;
    ASSERT_EQ(
        querywire::OpenQuery(*Client, "SELECT TXA_ID FROM TBLtxa ORDER BY TXA_ID", 1, 0, false, 0, first), 0);
    EXPECT_FALSE(first.All);
    Client->PrepareMessage(CS_QUERYNEXT);
    WriteQueryNextRequest(Client->Request(), {first.Handle, 10});
    ASSERT_EQ(Client->SendMessage(), 0);
    EXPECT_EQ(ReadQueryNextAnswer(Client->Answer()).Ids, (std::vector<uint64_t>{2, 3}));
    EXPECT_EQ(Contents(*Other), Before);
    throw std::runtime_error("the command fails");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(Session->TransactionDepth(), 0);
  EXPECT_EQ(Contents(*Other), Before);
  EXPECT_EQ(Contents(*Client), Before);

  {
    TKwTransaction transaction(*Session);
    WriteEverything("kept");
    EXPECT_EQ(Contents(*Other), Before);
    transaction.Commit();
  }
  EXPECT_EQ(Session->TransactionDepth(), 0);
  // (The engine does not give the rolled-back inserts' identifiers again.)
  const std::string expected = "1|a1|1;2|a2|2;4|kept+|3 / 1|b1|11;4|kept|5";
  EXPECT_EQ(Contents(*Other), expected);
  // Outside a transaction each request commits by itself, as before.
  Exec(*Client, "UPDATE TBLtxa SET TXA_NUM=7 WHERE TXA_ID=1");
  EXPECT_EQ(Contents(*Other), "1|a1|7" + expected.substr(6));
}

TEST_P(Transactions, NestedScopesCommitOnlyAtTheOuterEndAndRollBackWhole) {
  {
    TKwTransaction outer(*Session);
    Exec(*Client, "UPDATE TBLtxa SET TXA_NUM=10 WHERE TXA_ID=1");
    {
      TKwTransaction inner(*Session);
      EXPECT_EQ(Session->TransactionDepth(), 2);
      Exec(*Client, "UPDATE TBLtxb SET TXB_QTY=30 WHERE TXB_ID=2");
      inner.Commit();
    }
    EXPECT_EQ(Session->TransactionDepth(), 1);
    EXPECT_EQ(Contents(*Other), Before);
    outer.Commit();
  }
  const std::string committed = "1|a1|10;2|a2|2 / 1|b1|10;2|b2|30";
  EXPECT_EQ(Contents(*Other), committed);

  // An inner scope left by an exception rolls back the outer one's writes
  // too: the outer commit then fails, nothing is written.
  {
    TKwTransaction outer(*Session);
    Exec(*Client, "UPDATE TBLtxa SET TXA_NUM=11 WHERE TXA_ID=1");
    try {
      TKwTransaction inner(*Session);
      Exec(*Client, "UPDATE TBLtxb SET TXB_QTY=31 WHERE TXB_ID=2");
      throw std::runtime_error("inner step fails");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(Session->TransactionDepth(), 0);
    EXPECT_EQ(Refusal([&] { outer.Commit(); }), KW_TXN_NONE);
  }
  EXPECT_EQ(Contents(*Other), committed);

  // A rollback at any depth ends the whole: the count starts again.
  Session->StartTransaction();
  Session->StartTransaction();
  Exec(*Client, "UPDATE TBLtxa SET TXA_NUM=12 WHERE TXA_ID=1");
  Session->Rollback();
  EXPECT_EQ(Session->TransactionDepth(), 0);
  EXPECT_EQ(Refusal([&] { Session->Commit(); }), KW_TXN_NONE);
  EXPECT_EQ(Contents(*Other), committed);
}

TEST_P(Transactions, CommitOrRollbackWithoutAStartIsRefused) {
  for (auto call : {&TKwSession::Commit, &TKwSession::Rollback}) {
    try {
      (Session.get()->*call)();
      ADD_FAILURE() << "no refusal";
    } catch (const EKwTransactionError& e) {
      EXPECT_EQ(e.Result, KW_TXN_NONE);
      EXPECT_NE(e.Message().find("aucune transaction"), std::string::npos) << e.Message();
    }
  }
  EXPECT_EQ(Session->TransactionDepth(), 0);
}

TEST_P(Transactions, StatementsThatWouldEndTheTransactionAreRefusedInsideIt) {
  TKwTransaction transaction(*Session);
  Exec(*Client, "UPDATE TBLtxa SET TXA_NUM=5 WHERE TXA_ID=1");
  for (const char* sql :
       {"CREATE TABLE TBLtxc (TXC_ID INT PRIMARY KEY)", "ALTER TABLE TBLtxa ADD TXA_X INT",
        "DROP TABLE TBLtxb", "TRUNCATE TABLE TBLtxb", "COMMIT", "start transaction", "/* c */ ROLLBACK",
        "SET autocommit=1", "LOCK TABLES TBLtxa WRITE", "RENAME TABLE TBLtxb TO TBLtxz"}) {
    // Alone, or after a statement of the batch that would run first.
    EXPECT_EQ(Batch(*Client, sql), KW_TXN_STATEMENT) << sql;
    EXPECT_EQ(Batch(*Client, std::string("UPDATE TBLtxb SET TXB_QTY=0\x01") + sql), KW_TXN_STATEMENT) << sql;
  }
  EXPECT_EQ(querywire::Post(*Client, A.Handle, "UPDATE TBLtxa SET TXA_NUM=6 WHERE TXA_ID=2", false, 2, "", "",
                            nullptr, nullptr, {"DROP TABLE TBLtxb"}),
            KW_TXN_STATEMENT);
  EXPECT_EQ(Contents(*Other), Before);
  transaction.Commit();
  EXPECT_EQ(Contents(*Other), "1|a1|5;2|a2|2 / 1|b1|10;2|b2|20");
}

TEST_P(Transactions, AnIdleTransactionIsRolledBackAndItsWritesRefusedUntilItEnds) {
  Server->TransactionIdleTimeout = 0;
  Session->StartTransaction();
  Exec(*Client, "UPDATE TBLtxb SET TXB_CODE='confidentiel' WHERE TXB_ID=1");
  EXPECT_FALSE(OtherLocksRowOne());
  Server->TransactionIdleTimeout = 300;
  // The task poll keeps a connection alive, not its transaction.
  EXPECT_TRUE(WaitUntil([&] {
    Client->PrepareMessage(CS_GETTASKS);
    EXPECT_EQ(Client->SendMessage(), 0);
    return OtherLocksRowOne();
  }));
  EXPECT_EQ(Contents(*Other), Before);
  ASSERT_EQ(Batch(*Client, "UPDATE TBLtxb SET TXB_QTY=78 WHERE TXB_ID=1"), KW_TXN_ABORTED);
  EXPECT_NE(Client->ReadString().find("aucune requête depuis plus de 1 s"), std::string::npos);
  EXPECT_EQ(Delete("DELETE FROM TBLtxb WHERE TXB_ID=2", {}), KW_TXN_ABORTED);
  EXPECT_EQ(Refusal([&] { Session->StartTransaction(); }), KW_TXN_ABORTED);
  EXPECT_EQ(Refusal([&] { Session->Commit(); }), KW_TXN_ABORTED);
  EXPECT_EQ(Session->TransactionDepth(), 0);
  EXPECT_EQ(Contents(*Other), Before);
  // The log names the connection and the user, never a value.
  const std::string log = LogText();
  EXPECT_NE(log.find("Connexion " + Client->ConnectionId() +
                     " (jdupont) : transaction annulée (inactive depuis 300 ms)"),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find("confidentiel"), std::string::npos) << log;
  // The connection goes on, and so do its transactions.
  Server->TransactionIdleTimeout = 0;
  {
    TKwTransaction transaction(*Session);
    Exec(*Client, "UPDATE TBLtxb SET TXB_QTY=79 WHERE TXB_ID=1");
    transaction.Commit();
  }
  EXPECT_EQ(Contents(*Other), "1|a1|1;2|a2|2 / 1|b1|79;2|b2|20");
}

TEST_P(Transactions, TheDeadlockVictimsTransactionIsOverAndItsLaterWritesRefused) {
  TKwSession other(nullptr, Other.get());
  Session->StartTransaction();
  other.StartTransaction();
  Exec(*Client, "UPDATE TBLtxa SET TXA_NUM=10 WHERE TXA_ID=1");
  Exec(*Other, "UPDATE TBLtxa SET TXA_NUM=20 WHERE TXA_ID=2");
  // The client's own session on the engine, which the watcher sees wait in
  // its update (the process list, not INNODB_TRX, whose cache can lag).
  std::string clientThread;
  ASSERT_EQ(Batch(*Client, "SELECT CONNECTION_ID()", &clientThread), 0);
  int clientResult = -1;
  std::thread waiting([&] { clientResult = Batch(*Client, "UPDATE TBLtxa SET TXA_NUM=11 WHERE TXA_ID=2"); });
  auto watcher = LoggedIn();
  EXPECT_TRUE(WaitUntil([&] {
    std::string n;
    return Batch(*watcher,
                 "SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID=" + clientThread +
                     " AND COMMAND='Query' AND STATE='Updating' AND INFO LIKE 'UPDATE TBLtxa%'",
                 &n) == 0 &&
           n == "1";
  }));
  // The cycle: the engine rolls one of them back whole.
  const int otherResult = Batch(*Other, "UPDATE TBLtxa SET TXA_NUM=21 WHERE TXA_ID=1");
  waiting.join();
  ASSERT_EQ(std::min(clientResult, otherResult), 0);
  ASSERT_EQ(std::max(clientResult, otherResult), KW_DB_ERROR);
  const bool clientLost = clientResult != 0;
  TKwClientSocket& victim = clientLost ? *Client : *Other;
  TKwSession& victimSession = clientLost ? *Session : other;
  TKwSession& survivor = clientLost ? other : *Session;
  // Its next write would commit by itself: refused, and so is its commit.
  EXPECT_EQ(Batch(victim, "UPDATE TBLtxb SET TXB_QTY=0 WHERE TXB_ID=2"), KW_TXN_ABORTED);
  EXPECT_EQ(Refusal([&] { victimSession.Commit(); }), KW_TXN_ABORTED);
  survivor.Commit();
  EXPECT_EQ(Contents(*watcher),
            clientLost ? "1|a1|21;2|a2|20 / 1|b1|10;2|b2|20" : "1|a1|10;2|a2|11 / 1|b1|10;2|b2|20");
}

TEST_P(Transactions, AKilledClientLeavesNothingAndItsLocksFree) {
  Server->TransactionIdleTimeout = 20000;
  TProcess child;
  child.Program = tavtest::TestBinDir() + "/txn_child";
  child.Arguments = {std::to_string(Server->BoundPort()), Project, "jdupont", "pw"};
  child.CaptureOutput = true;
  child.CaptureError = true;
  child.Start();
  auto ready = [&] { return child.StdOut().find("ready\n") != std::string::npos; };
  for (int i = 0; i < 3000 && !ready() && child.Running(); ++i) child.WaitFor(10);
  ASSERT_TRUE(ready()) << child.StdErr();
  EXPECT_FALSE(OtherLocksRowOne());
  EXPECT_EQ(Contents(*Other), Before);
  ASSERT_TRUE(child.Kill());
  EXPECT_TRUE(child.WaitFor(10000));
  // The server sees the connection end: rolled back, the row free at once
  // (well before the limit).
  EXPECT_TRUE(WaitUntil([&] { return OtherLocksRowOne(); }));
  EXPECT_EQ(Contents(*Other), Before);
  Exec(*Other, "UPDATE TBLtxb SET TXB_QTY=12 WHERE TXB_ID=1");
  EXPECT_TRUE(WaitUntil([&] {
    return LogText().find("(jdupont) : transaction annulée (connexion terminée)") != std::string::npos;
  }));
}

TEST_P(Transactions, ABlobOfARowDeletedInATransactionGoesOnlyWithItsCommit) {
  Client->PrepareMessage(CS_QUERYWRBLOB);
  WriteBlobRequest(Client->Request(), {B.Handle, "TXB_DOC", "", std::string("contenu")}, true);
  ASSERT_EQ(Client->SendMessage(), 0) << Client->ReadString();
  const std::string reference = BlobReference('B', false, static_cast<uint32_t>(Client->ReadInt64()));
  Exec(*Client, "UPDATE TBLtxb SET TXB_DOC='" + reference + "' WHERE TXB_ID=2");
  auto readBlob = [&] {
    Client->PrepareMessage(CS_QUERYRDBLOB);
    WriteBlobRequest(Client->Request(), {B.Handle, "TXB_DOC", reference, std::nullopt}, false);
    return Client->SendMessage();
  };
  {
    TKwTransaction transaction(*Session);
    ASSERT_EQ(Delete("DELETE FROM TBLtxb WHERE TXB_ID=2", {{"TXB_DOC", reference}}), 0);
  }
  // The row is back, and so is its content.
  EXPECT_EQ(Contents(*Other), Before);
  EXPECT_EQ(readBlob(), 0);
  {
    TKwTransaction transaction(*Session);
    ASSERT_EQ(Delete("DELETE FROM TBLtxb WHERE TXB_ID=2", {{"TXB_DOC", reference}}), 0);
    EXPECT_EQ(readBlob(), 0);
    transaction.Commit();
  }
  EXPECT_EQ(readBlob(), KW_BLOB_NOTFOUND);
  EXPECT_EQ(Contents(*Other), "1|a1|1;2|a2|2 / 1|b1|10");
}

INSTANTIATE_TEST_SUITE_P(Embedded, Transactions, ::testing::Values(kEmbedded));
INSTANTIATE_TEST_SUITE_P(Loopback, Transactions, ::testing::Values(kLoopback));

}  // namespace txn_test
}  // namespace
