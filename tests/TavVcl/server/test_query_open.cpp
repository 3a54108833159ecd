// The open of a result larger than the rows it answers: the first rows come
// at once, the others are read after the answer in the same snapshot and
// follow with 201 and 202, each identifier once; a failure of that read is
// the next request's answer; nothing of the snapshot outlives it.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "test_query_fixture.h"

namespace {

using namespace querytest;

class QueryOpenTest : public QueryServerTest {
protected:
  void SetUp() override {
    StartEmbedded();
    C = LoggedIn();
    CreateArticles(*C, 300);
  }
  // The open's identifiers, then every other one 201 gives.
  std::vector<uint64_t> AllIds(const TOpen& O) {
    std::vector<uint64_t> ids = O.Ids;
    bool all = O.All;
    while (!all) {
      auto more = Next(*C, O.Handle, 64, all);
      if (more.empty() && !all) break;
      ids.insert(ids.end(), more.begin(), more.end());
    }
    return ids;
  }
  static std::vector<uint64_t> Range(uint64_t First, uint64_t Last) {
    std::vector<uint64_t> ids(Last - First + 1);
    std::iota(ids.begin(), ids.end(), First);
    return ids;
  }
  std::unique_ptr<TKwClientSocket> C;
};

TEST_F(QueryOpenTest, TheFirstRowsComeAtOnceAndTheOthersFollowEachOnce) {
  const std::string cols = "SELECT ART_ID, ART_CODE, ART_NUM FROM TBLarticle ";
  struct {
    std::string Sql;
    int Wanted;
    bool AllAtOnce;
    std::vector<uint64_t> Ids;  // in order; empty: 1..300 in any order
  } cases[] = {
      {cols + "ORDER BY ART_ID", 90, false, Range(1, 300)},
      {cols + "WHERE ART_ID <= 5 ORDER BY ART_ID", 90, true, Range(1, 5)},
      // Exactly the rows wanted: the one more read tells that none follows.
      {cols + "WHERE ART_ID <= 90 ORDER BY ART_ID", 90, true, Range(1, 90)},
      {cols + "ORDER BY ART_ID LIMIT 200", 90, false, Range(1, 200)},
      {cols + "WHERE ART_ID > 1000", 90, true, {}},
      // Orders that another read of the statement does not repeat: the
      // identifiers sent keep their places, the others come once each.
      {cols + "ORDER BY RAND()", 10, false, {}},
      {cols + "ORDER BY ART_SITMS", 10, false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Sql);
    TOpen o = Open(*C, c.Sql, c.Wanted);
    EXPECT_EQ(o.All, c.AllAtOnce);
    EXPECT_EQ(o.Rows.size(), std::min<size_t>(c.Wanted, c.AllAtOnce ? c.Ids.size() : c.Wanted));
    std::vector<uint64_t> ids = AllIds(o);
    if (c.Ids.empty() && !c.AllAtOnce) {
      std::vector<uint64_t> sorted = ids;
      std::sort(sorted.begin(), sorted.end());
      EXPECT_EQ(sorted, Range(1, 300));
      EXPECT_TRUE(std::equal(o.Ids.begin(), o.Ids.end(), ids.begin()));
    } else {
      EXPECT_EQ(ids, c.Ids);
    }
    // The rows of the last identifiers and of the first come by 202.
    if (ids.size() > 2) {
      auto rows = Data(*C, o, {ids.back(), ids.front()}, true);
      ASSERT_EQ(rows.size(), 2u);
      EXPECT_EQ(rows[0][1], std::to_string(ids.back()));
      EXPECT_EQ(rows[0][2], Format("C%.4d", {static_cast<int>(ids.back())}));
      EXPECT_EQ(rows[1][3], std::to_string(ids.front()));
    }
  }
}

TEST_F(QueryOpenTest, ARestThatCannotBeReadIsTheAnswerOfTheNextRequests) {
  // The rows past the fiftieth raise the engine's error; the first ten do not.
  TOpen o = Open(*C, "SELECT ART_ID, IF(ART_ID > 50, (SELECT 1 UNION SELECT 2), 0) AS X FROM TBLarticle"
                 " ORDER BY ART_ID", 10);
  ASSERT_EQ(o.Rows.size(), 10u);
  EXPECT_FALSE(o.All);
  C->PrepareMessage(CS_QUERYNEXT);
  WriteQueryNextRequest(C->Request(), {o.Handle, 100});
  EXPECT_EQ(C->SendMessage(), KW_DB_ERROR);
  EXPECT_NE(C->ReadString().find("more than 1 row"), std::string::npos);
  C->PrepareMessage(CS_QUERYDATA);
  WriteQueryDataRequest(C->Request(), {o.Handle, {1}, true, 0});
  EXPECT_EQ(C->SendMessage(), KW_DB_ERROR);
  // The connection goes on: another open on the handle reads again.
  TOpen again = Open(*C, "SELECT ART_ID FROM TBLarticle ORDER BY ART_ID", 10, 0, false, o.Handle);
  EXPECT_EQ(AllIds(again), Range(1, 300));
}

TEST_F(QueryOpenTest, TheOpensSnapshotEndsWithItsRead) {
  const std::string sql = "SELECT ART_ID, ART_NUM FROM TBLarticle ORDER BY ART_ID";
  TOpen o = Open(*C, sql, 10);
  ASSERT_FALSE(o.All);
  // Another connection's change is seen by the next reads of this one.
  auto other = LoggedIn("mmartin");
  Exec(*other, "UPDATE TBLarticle SET ART_NUM = 7777 WHERE ART_ID = 3");
  auto reread = Data(*C, o, {3}, false);
  ASSERT_EQ(reread.size(), 1u);
  EXPECT_EQ(reread[0][2], "7777");
  TOpen again = Open(*C, sql, 10);
  EXPECT_EQ(again.Rows[2][2], "7777");
}

}  // namespace
