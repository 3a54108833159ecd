// The query handlers' frames on the embedded server: each request goes out
// as golden bytes and each answer is compared byte for byte with its golden
// frame (the server's time in ms, which ends some answers, aside).
#include "FrameBytes.h"
#include "test_query_fixture.h"

namespace {

using framebytes::Hex;
using framebytes::TBytes;
using querytest::QueryServerTest;

class QueryFramesTest : public QueryServerTest {
protected:
  // Sends Request's bytes as they stand and answers the answer's bytes.
  std::string Send(TKwClientSocket& C, const TBytes& Request) {
    C.Request().Assign(Request.Str());
    C.SendMessage();
    return C.Answer().Data();
  }
  // An answer that ends with the server's time: that Integer's value aside.
  std::string WithoutTime(const std::string& Answer) {
    if (Answer.size() < 5 || Answer[Answer.size() - 5] != 'I') return Answer + " (no time field)";
    return Answer.substr(0, Answer.size() - 5);
  }
};

TEST_F(QueryFramesTest, EveryQueryHandlerAnswersItsGoldenFrame) {
  StartEmbedded();
  auto c = LoggedIn("jdupont");
  auto d = LoggedIn("mmartin");
  Exec(*c, "CREATE TABLE TBLfrm (FRM_ID INT AUTO_INCREMENT PRIMARY KEY, FRM_CODE CHAR(4), FRM_NUM INT, FRM_QTY DOUBLE)");
  Exec(*c, "INSERT INTO TBLfrm (FRM_CODE, FRM_NUM, FRM_QTY) VALUES ('a',1,1.5),('b',2,2.5),('c',3,3.5)");
  const std::string sql = "SELECT FRM_ID, FRM_CODE, FRM_QTY FROM TBLfrm ORDER BY FRM_ID";

  // CS_QUERYFIRST: two of three rows with their identifiers.
  TBytes open(0);
  open.I(1).S("TBLfrm").S("FRM_").I(deMySql).B(false).B(false).I(2);
  open.I(3);
  open.I(ftInteger).S("FRM_ID").B(false).B(false).I(11).I(0);
  open.I(ftChar).S("FRM_CODE").B(false).B(false).I(16).I(0);
  open.I(ftDouble).S("FRM_QTY").B(false).B(false).I(22).I(31);
  open.D(1).D(2).B(false);
  open.I(2).D(1).L(1).S("a").F(1.5).D(2).L(2).S("b").F(2.5);
  EXPECT_EQ(Hex(WithoutTime(Send(*c, TBytes(CS_QUERYFIRST).I(0).I(2).D(0).B(false).B(false).S(sql)))),
            Hex(open.Str()));

  EXPECT_EQ(Hex(Send(*c, TBytes(CS_QUERYNEXT).I(1).I(5))), Hex(TBytes(0).I(1).D(3).B(true).Str()));
  EXPECT_EQ(Hex(WithoutTime(Send(*c, TBytes(CS_QUERYDATA).I(1).I(2).B(true).D(3).D(1).I(0)))),
            Hex(TBytes(0).I(2).D(3).L(3).S("c").F(3.5).D(1).L(1).S("a").F(1.5).Str()));
  EXPECT_EQ(Hex(Send(*c, TBytes(CS_QUERYLOCATE).I(1).S("FRM_CODE = 'b'"))), Hex(TBytes(0).D(2).Str()));
  EXPECT_EQ(Hex(Send(*c, TBytes(CS_QUERYENUMVALUES).S("FRM_CODE"))), Hex(TBytes(0).I(0).S("").S("").Str()));
  EXPECT_EQ(Hex(Send(*c, TBytes(CS_QUERYAUTOCALC).I(1).S("SELECT COUNT(*) AS C1 FROM TBLfrm"))),
            Hex(TBytes(0).I(1).I(1).S("3").Str()));
  EXPECT_EQ(Hex(Send(*c, TBytes(CS_QUERYRESYNC).I(1).S("SELECT FRM_ID FROM TBLfrm ORDER BY FRM_ID DESC"))),
            Hex(TBytes(0).I(3).D(3).D(2).D(1).Str()));
  EXPECT_EQ(Hex(Send(*c, TBytes(CS_QUERYDETAIL).I(1).I(1).S("SELECT FRM_ID, FRM_CODE, FRM_QTY FROM TBLfrm"
                                                               " WHERE FRM_NUM >= 2 ORDER BY FRM_ID"))),
            Hex(TBytes(0).I(1).D(2).B(false).I(1).D(2).L(2).S("b").F(2.5).Str()));
  EXPECT_EQ(Hex(Send(*c, TBytes(CS_SETMSMASK).I(1).L(5))), Hex(TBytes(0).Str()));

  // Locks: granted, refused to another connection with the holder and the
  // table, released; the table lock.
  EXPECT_EQ(Hex(Send(*c, TBytes(CS_LOCKRECORDS).I(1).I(1).D(2))), Hex(TBytes(0).I(0).Str()));
  ASSERT_EQ(Hex(WithoutTime(Send(*d, TBytes(CS_QUERYFIRST).I(0).I(0).D(0).B(false).B(false).S(sql)))).substr(0, 26),
            Hex(TBytes(0).I(1).Str()));
  EXPECT_EQ(Hex(Send(*d, TBytes(CS_LOCKRECORDS).I(1).I(1).D(2))),
            Hex(TBytes(0).I(KW_LOCK_REFUSED).S("User jdupont").S("TBLFRM").Str()));
  EXPECT_EQ(Hex(Send(*c, TBytes(CS_UNLOCKRECORDS).I(1).I(1).D(2))), Hex(TBytes(0).B(true).Str()));
  EXPECT_EQ(Hex(Send(*c, TBytes(CS_LOCKTABLE).I(1))), Hex(TBytes(0).B(true).Str()));
  EXPECT_EQ(Hex(Send(*c, TBytes(CS_UNLOCKTABLE).I(1))), Hex(TBytes(0).Str()));
  EXPECT_EQ(Hex(Send(*c, TBytes(CS_UNLOCKALL).I(1))), Hex(TBytes(0).Str()));

  // Post: an update answers nothing, an insert with AutoMax its ID and number.
  EXPECT_EQ(Hex(Send(*c, TBytes(CS_QUERYPOST)
                             .I(1).S("UPDATE TBLfrm SET FRM_CODE='z' WHERE FRM_ID=1").B(false).D(1).S("")
                             .B(false).B(false).I(0))),
            Hex(TBytes(0).Str()));
  EXPECT_EQ(Hex(Send(*c, TBytes(CS_QUERYPOST)
                             .I(1).S("INSERT INTO TBLfrm (FRM_CODE) VALUES ('d')").B(true).D(0).S("")
                             .B(true).S("FRM_NUM").B(false).I(0))),
            Hex(TBytes(0).D(4).I(4).Str()));
  EXPECT_EQ(Hex(Send(*c, TBytes(CS_QUERYDELETE).I(1).S("DELETE FROM TBLfrm WHERE FRM_ID=4").I(0).I(0))),
            Hex(TBytes(0).Str()));
  EXPECT_EQ(Hex(WithoutTime(Send(*c, TBytes(CS_QUERYEXEC).S("SELECT FRM_ID, FRM_CODE FROM TBLfrm WHERE FRM_ID=1")))),
            Hex(TBytes(0).D(0).I(2).S("FRM_ID").S("FRM_CODE").I(1).S("1").S("z").Str()));
  EXPECT_EQ(Hex(Send(*c, TBytes(CS_QUERYZAP).I(1).S("DELETE FROM TBLfrm"))), Hex(TBytes(0).Str()));
  EXPECT_EQ(Hex(Send(*c, TBytes(CS_QUERYCLOSE).I(1))), Hex(TBytes(0).Str()));
}

}  // namespace
