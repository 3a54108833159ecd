// Posting, deleting and statement batches through the server on the
// embedded server: a request is checked whole before it writes, an error
// half-way leaves the database as it was, and a request carries one
// statement of its kind.
#include <gtest/gtest.h>

#include <functional>

#include "test_query_fixture.h"

namespace {

using querytest::QueryServerTest;

class AtomicQueryTest : public QueryServerTest {
protected:
  void SetUp() override {
    StartEmbedded();
    C = LoggedIn();
    Exec(*C, "DROP TABLE IF EXISTS TBLarticle");
    CreateArticles(*C, 3);
    // Rolling back needs a transactional table.
    ASSERT_EQ(Value("SELECT UPPER(ENGINE) FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE()"
                    " AND TABLE_NAME = 'tblarticle'"),
              "INNODB");
    O = Open(*C, "SELECT ART_ID, ART_CODE, ART_NUM FROM TBLarticle", 30);
  }
  // The first value of a statement's result, through CS_QUERYEXEC.
  std::string Value(const std::string& Sql) {
    C->PrepareMessage(CS_QUERYEXEC);
    C->WriteString(Sql);
    EXPECT_EQ(C->SendMessage(), 0) << Sql;
    TQueryExecAnswer a = ReadQueryExecAnswer(C->Answer());
    return a.Rows.empty() || a.Rows[0].empty() ? std::string() : a.Rows[0][0];
  }
  // Every row of the table as one text, to see that nothing changed.
  std::string Contents() {
    return Value("SELECT GROUP_CONCAT(CONCAT_WS('|', ART_ID, ART_CODE, ART_NUM, ART_QTY, ART_RANK)"
                 " ORDER BY ART_ID SEPARATOR ';') FROM TBLarticle");
  }
  int Delete(const TQueryDeleteRequest& Rq) {
    C->PrepareMessage(CS_QUERYDELETE);
    WriteQueryDeleteRequest(C->Request(), Rq);
    return C->SendMessage();
  }
  std::unique_ptr<TKwClientSocket> C;
  querywire::TOpen O;
};

TEST_F(AtomicQueryTest, APostWithABadNumberOrRangeColumnWritesNothing) {
  const std::string before = Contents();
  struct TCase {
    const char* AutoMax;
    const char* Range;
  } cases[] = {
      {"ART_NOPE", ""},                      // no such column
      {"ART_NUM) FROM TBLarticle; --", ""},  // not a name
      {"", "ART_NOPE"},
      {"", "ART_RANK=0; --"},
  };
  for (const TCase& k : cases) {
    uint64_t id = 0;
    int number = 0;
    EXPECT_EQ(querywire::Post(*C, O.Handle, "INSERT INTO TBLarticle SET ART_CODE='new'", true, 0, "", k.AutoMax, &id,
                              &number, {}, k.Range, 0, 0),
              KW_DB_ERROR)
        << k.AutoMax << k.Range;
    EXPECT_NE(C->ReadString(), "");
    EXPECT_EQ(Contents(), before) << k.AutoMax << k.Range;
  }
  // The same post with good names goes through once.
  uint64_t id = 0;
  int number = 0;
  ASSERT_EQ(querywire::Post(*C, O.Handle, "INSERT INTO TBLarticle SET ART_CODE='new'", true, 0, "", "ART_NUM", &id,
                            &number),
            0);
  EXPECT_EQ(Value("SELECT COUNT(*) FROM TBLarticle WHERE ART_CODE = 'new'"), "1");
}

TEST_F(AtomicQueryTest, APostThatFailsHalfWayLeavesNothing) {
  const std::string before = Contents();
  uint64_t id = 0;
  int number = 0;
  // The insert, its number, its blob columns and a first extra statement
  // run before the last extra statement fails.
  EXPECT_EQ(querywire::Post(*C, O.Handle, "INSERT INTO TBLarticle SET ART_CODE='new'", true, 0,
                            "UPDATE TBLarticle SET ART_QTY=9 WHERE ART_ID=%d", "ART_NUM", &id, &number,
                            {"UPDATE TBLarticle SET ART_QTY=0 WHERE ART_ID=1", "UPDATE nowhere SET X=1"}),
            KW_DB_ERROR);
  EXPECT_NE(C->ReadString().find("nowhere"), std::string::npos);
  EXPECT_EQ(Contents(), before);
  // A renumbering whose final statement fails undoes its shifts.
  Exec(*C, "UPDATE TBLarticle SET ART_NUM=7, ART_RANK=ART_ID");
  const std::string ranked = Contents();
  EXPECT_EQ(querywire::Post(*C, O.Handle, "", false, 3, "", "", &id, &number, {"UPDATE nowhere SET X=1"}, "ART_RANK",
                            3, 1),
            KW_DB_ERROR);
  EXPECT_EQ(Contents(), ranked);
}

TEST_F(AtomicQueryTest, ADeleteIsCheckedWholeAndUndoneOnError) {
  Exec(*C, "UPDATE TBLarticle SET ART_RANK=ART_ID");
  const std::string before = Contents();
  TQueryDeleteRequest rq;
  rq.Handle = O.Handle;
  rq.Statement = "DELETE FROM TBLarticle WHERE ART_ID=1";
  rq.Table = "TBLarticle";
  rq.Row = 1;
  // A bad name is refused before the row goes; an unknown one undoes it.
  for (const char* column : {"ART_RANK=0 --", "ART_NOPE"}) {
    rq.Ranges = {{column, 1}};
    EXPECT_EQ(Delete(rq), KW_DB_ERROR) << column;
    EXPECT_EQ(Contents(), before) << column;
  }
  rq.Ranges = {{"ART_RANK", 1}};
  ASSERT_EQ(Delete(rq), 0);
  EXPECT_EQ(Contents(), "2|C0002|2|2.5|1;3|C0003|3|3.5|2");
}

TEST_F(AtomicQueryTest, ABatchThatFailsHalfWayLeavesNothing) {
  const std::string before = Contents();
  C->PrepareMessage(CS_QUERYEXEC);
  C->WriteString("INSERT INTO TBLarticle SET ART_CODE='new'\x01UPDATE TBLarticle SET ART_QTY=0\x01UPDATE nowhere SET X=1");
  EXPECT_EQ(C->SendMessage(), KW_DB_ERROR);
  EXPECT_EQ(Contents(), before);
}

TEST_F(AtomicQueryTest, AStackedStatementIsRefusedOnEveryPathAndNothingRuns) {
  Exec(*C, "DROP TABLE IF EXISTS TBLvictim");
  Exec(*C, "CREATE TABLE TBLvictim (V INT)");
  const std::string before = Contents();
  const std::string drop = "; DROP TABLE TBLvictim";
  auto statement = [&](int32_t Code, const std::string& Sql) {
    C->PrepareMessage(Code);
    WriteQueryStatementRequest(C->Request(), {O.Handle, Sql});
    return C->SendMessage();
  };
  auto post = [&](const std::string& Statement, const std::string& Scope) {
    TQueryPostRequest rq;
    rq.Handle = O.Handle;
    rq.Statement = Statement;
    rq.Row = 1;
    rq.Range = !Scope.empty();
    rq.RangeColumn = "ART_RANK";
    rq.RangeTable = "TBLarticle";
    rq.OldNumber = 1;
    rq.NewNumber = 2;
    rq.RangeScope = Scope;
    C->PrepareMessage(CS_QUERYPOST);
    WriteQueryPostRequest(C->Request(), rq);
    return C->SendMessage();
  };
  struct TCase {
    const char* Path;
    std::function<int()> Send;
    int Refusal;
  } cases[] = {
      {"open",
       [&] {
         querywire::TOpen o;
         return querywire::OpenQuery(*C, "SELECT ART_ID FROM TBLarticle" + drop, 30, 0, false, 0, o);
       },
       KW_QUERY_NOTSELECT},
      {"auto-calculation", [&] { return statement(CS_QUERYAUTOCALC, "SELECT COUNT(*) FROM TBLarticle" + drop); },
       KW_QUERY_NOTSELECT},
      {"resync", [&] { return statement(CS_QUERYRESYNC, "SELECT ART_ID FROM TBLarticle" + drop); },
       KW_QUERY_NOTSELECT},
      {"locate", [&] { return statement(CS_QUERYLOCATE, "ART_ID=1)" + drop + "; SELECT (1"); }, KW_DB_ONESTATEMENT},
      {"range scope", [&] { return post("UPDATE TBLarticle SET ART_QTY=0 WHERE ART_ID=1", "1=1)" + drop + " -- "); },
       KW_DB_ONESTATEMENT},
      {"posted statement", [&] { return post("UPDATE TBLarticle SET ART_QTY=0 WHERE ART_ID=1" + drop, ""); },
       KW_DB_ONESTATEMENT},
      {"batch piece", [&] {
         C->PrepareMessage(CS_QUERYEXEC);
         C->WriteString("UPDATE TBLarticle SET ART_QTY=0\x01SELECT 1" + drop);
         return C->SendMessage();
       },
       KW_DB_ONESTATEMENT},
  };
  for (const TCase& k : cases) {
    EXPECT_EQ(k.Send(), k.Refusal) << k.Path;
    EXPECT_EQ(Contents(), before) << k.Path;
    EXPECT_EQ(Value("SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE()"
                    " AND TABLE_NAME = 'tblvictim'"),
              "1")
        << k.Path;
  }
  // A ";" inside a text, a closing ";" and a batch of pieces still go.
  EXPECT_EQ(Locate(*C, O.Handle, "ART_CODE <> 'a;b'"), 1u);
  querywire::TOpen o;
  EXPECT_EQ(querywire::OpenQuery(*C, "SELECT ART_ID FROM TBLarticle WHERE ART_CODE <> ';' ; ", 30, 0, false, 0, o), 0);
  EXPECT_EQ(o.Ids.size(), 3u);
  EXPECT_EQ(Value("INSERT INTO TBLvictim VALUES (1);\x01INSERT INTO TBLvictim VALUES (2)\x01SELECT SUM(V) FROM TBLvictim"),
            "3");
}

}  // namespace
