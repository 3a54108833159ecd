// The open of a result larger than the rows it answers: the first rows come
// at once, the others are read after the answer in the same snapshot (a
// slice at a time between the connection's requests) and follow with 201
// and 202, each identifier once; a failure of that read is the next
// request's answer; nothing of the snapshot outlives it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <numeric>

#include "TavVcl/server/KwSrvQuery.h"
#include "test_query_fixture.h"

namespace {

using namespace querytest;

class QueryOpenTest : public LoopbackQueryTest {
protected:
  void SetUp() override {
    if (!Loopback)
      StartEmbedded();
    else if (!StartLoopback())
      GTEST_SKIP() << "no loopback MariaDB server";
    C = LoggedIn();
    CreateArticles(*C, 300);
  }
  void TearDown() override {
    C.reset();
    LoopbackQueryTest::TearDown();
  }
  void RunValues();
  void RunWhileTheRestIsFetched();
  bool Loopback = false;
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
  // The open's answer as it travels.
  TQueryOpenAnswer OpenRaw(const std::string& Sql, int Wanted) {
    C->PrepareMessage(CS_QUERYFIRST);
    WriteQueryOpenRequest(C->Request(), {0, Wanted, 0, false, false, Sql});
    EXPECT_EQ(C->SendMessage(), 0) << Sql;
    return ReadQueryOpenAnswer(C->Answer());
  }
  std::vector<TQueryRow> PageRaw(const TQueryOpenAnswer& O, const std::vector<uint64_t>& Ids) {
    C->PrepareMessage(CS_QUERYDATA);
    WriteQueryDataRequest(C->Request(), {O.Head.Handle, Ids, true, 0});
    EXPECT_EQ(C->SendMessage(), 0);
    return ReadQueryDataAnswer(C->Answer(), QueryColumnTypes(O.Head.Columns)).Rows;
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

class LoopbackQueryOpenTest : public QueryOpenTest {
protected:
  LoopbackQueryOpenTest() { Loopback = true; }
};

// The engine's values whichever way the rows are read (a double column
// may come binary once the columns are described, a date column keeps
// the whole result in text).
void QueryOpenTest::RunValues() {
  Exec(*C, "CREATE TABLE TBLvalue (VAL_ID INT AUTO_INCREMENT PRIMARY KEY, VAL_D DOUBLE, VAL_BIG BIGINT UNSIGNED,"
           " VAL_NEG INT, VAL_DEC DECIMAL(20,4), VAL_TXT TEXT, VAL_TINY TINYINT UNSIGNED, VAL_SMALL SMALLINT,"
           " VAL_MED MEDIUMINT, VAL_AT DATETIME)");
  for (int i = 0; i < 10; ++i) Exec(*C, "INSERT INTO TBLvalue (VAL_D) VALUES (1.5)");
  const std::string text(3000, 'x');
  Exec(*C, "INSERT INTO TBLvalue (VAL_D, VAL_BIG, VAL_NEG, VAL_DEC, VAL_TXT, VAL_TINY, VAL_SMALL, VAL_MED, VAL_AT)"
           " VALUES (0.1e0 + 0.2e0, 18446744073709551615, -2147483648, 12345678901234.5678, REPEAT('x', 3000), 255,"
           " -32768, -8388608, '2024-02-29 13:45:00')");
  Exec(*C, "INSERT INTO TBLvalue (VAL_ID) VALUES (12)");
  Exec(*C, "INSERT INTO TBLvalue (VAL_D, VAL_BIG, VAL_NEG, VAL_DEC, VAL_TXT, VAL_TINY, VAL_SMALL, VAL_MED)"
           " VALUES (-1e300, 0, 7, -0.0001, '', 0, 32767, 8388607)");
  const std::string numbers = "SELECT VAL_ID, VAL_D, VAL_BIG, VAL_NEG, VAL_DEC, VAL_TXT, VAL_TINY, VAL_SMALL, VAL_MED";
  // With a date column the rows are read as text whatever the reader.
  for (const std::string& cols : {numbers + " FROM TBLvalue", numbers + ", VAL_AT FROM TBLvalue"}) {
    SCOPED_TRACE(cols);
    // The rows as the first ones of an open (read as text), then read after it.
    TQueryOpenAnswer first = OpenRaw(cols + " WHERE VAL_ID > 10 ORDER BY VAL_ID", 5);
    ASSERT_EQ(first.Rows.size(), 3u);
    TQueryOpenAnswer o = OpenRaw(cols + " ORDER BY VAL_ID", 5);
    ASSERT_FALSE(o.AllSent);
    std::vector<TQueryRow> later = PageRaw(o, {11, 12, 13});
    EXPECT_EQ(later, first.Rows);
    TQueryOpenAnswer list = OpenRaw(cols + " ORDER BY VAL_ID", kListModeRows);
    ASSERT_TRUE(list.Head.ListMode);
    ASSERT_EQ(list.Rows.size(), 13u);
    EXPECT_EQ(std::vector<TQueryRow>(list.Rows.begin() + 10, list.Rows.end()), first.Rows);
    ASSERT_EQ(later.size(), 3u);
    const std::vector<TQueryValue>& v = later[0].Values;
    EXPECT_EQ(std::get<double>(v[1]), 0.1 + 0.2);
    EXPECT_EQ(static_cast<uint64_t>(std::get<int64_t>(v[2])), std::numeric_limits<uint64_t>::max());
    EXPECT_EQ(std::get<int64_t>(v[3]), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(std::get<std::string>(v[4]), "12345678901234.5678");
    EXPECT_EQ(std::get<std::string>(v[5]), text);
    EXPECT_EQ(std::get<int64_t>(v[6]), 255);
    EXPECT_EQ(std::get<int64_t>(v[7]), -32768);
    EXPECT_EQ(std::get<int64_t>(v[8]), -8388608);
    for (size_t c = 1; c < later[1].Values.size(); ++c) EXPECT_EQ(later[1].Values[c].index(), qvNull) << c;
    EXPECT_EQ(std::get<double>(later[2].Values[1]), -1e300);
    EXPECT_EQ(std::get<std::string>(later[2].Values[4]), "-0.0001");
    EXPECT_EQ(std::get<std::string>(later[2].Values[5]), "");
    EXPECT_EQ(std::get<int64_t>(later[2].Values[7]), 32767);
    EXPECT_EQ(std::get<int64_t>(later[2].Values[8]), 8388607);
  }
}

// Requests that come while the rest of the rows is fetched, one row at a
// time between them: each sees the rows of the whole result, whatever the
// order of the rows, and any other request ends the read first.
void QueryOpenTest::RunWhileTheRestIsFetched() {
  struct TSlice {
    size_t Kept = QueryRestSlice;
    ~TSlice() { QueryRestSlice = Kept; }
  } slice;
  QueryRestSlice = 1;
  Exec(*C, "DROP TABLE TBLarticle");
  const uint64_t total = 2400;
  CreateArticles(*C, static_cast<int>(total));
  const std::string cols = "SELECT ART_ID, ART_CODE, ART_NUM FROM TBLarticle ";
  // By identifier; backwards; the even identifiers, then the odd ones.
  const struct {
    const char* Order;
    uint64_t First;
  } orders[] = {{"ORDER BY ART_ID", 1}, {"ORDER BY ART_NUM DESC", total}, {"ORDER BY ART_SITMS, ART_ID", 2}};
  for (const auto& [order, first] : orders) {
    SCOPED_TRACE(order);
    TOpen o = Open(*C, cols + order, 10);
    ASSERT_FALSE(o.All);
    EXPECT_EQ(o.Ids.front(), first);
    // Pages asked for as soon as their identifiers come, with the open's
    // first rows among them.
    std::vector<uint64_t> ids = o.Ids;
    bool all = false;
    while (!all) {
      std::vector<uint64_t> more = Next(*C, o.Handle, 50, all);
      ASSERT_TRUE(!more.empty() || all);
      ids.insert(ids.end(), more.begin(), more.end());
      std::vector<uint64_t> asked = more;
      asked.push_back(o.Ids[ids.size() % o.Ids.size()]);
      auto rows = Data(*C, o, asked, true);
      ASSERT_EQ(rows.size(), asked.size());
      for (size_t i = 0; i < asked.size(); ++i) EXPECT_EQ(rows[i][1], std::to_string(asked[i]));
    }
    std::vector<uint64_t> sorted = ids;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, Range(1, total));
    EXPECT_TRUE(std::equal(o.Ids.begin(), o.Ids.end(), ids.begin()));
  }
  // A page of rows not fetched yet waits for them: they are the snapshot's,
  // not what another connection changed since, in either order.
  for (const char* order : {"ORDER BY ART_ID", "ORDER BY ART_NUM DESC"}) {
    SCOPED_TRACE(order);
    auto other = LoggedIn("mmartin");
    TOpen o = Open(*C, cols + order, 10);
    Exec(*other, "UPDATE TBLarticle SET ART_NUM = 0 WHERE ART_ID IN (3, 2300, 2400)");
    auto rows = Data(*C, o, {2300, 2400, 3}, true);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0][3], "2300");
    EXPECT_EQ(rows[1][3], "2400");
    EXPECT_EQ(rows[2][3], "3");
    Exec(*other, "UPDATE TBLarticle SET ART_NUM = ART_ID WHERE ART_ID IN (3, 2300, 2400)");
  }
  // Another request ends the read first: the connection runs its statement,
  // and the identifiers still all come, in order.
  TOpen o = Open(*C, cols + "ORDER BY ART_ID", 10);
  Exec(*C, "UPDATE TBLarticle SET ART_NUM = 0 WHERE ART_ID = 2000");
  EXPECT_EQ(AllIds(o), Range(1, total));
  auto snapshot = Data(*C, o, {2000}, true);
  ASSERT_EQ(snapshot.size(), 1u);
  EXPECT_EQ(snapshot[0][3], "2000");  // the row as the open's snapshot had it
  // A joined result, three rows for some identifiers: every occurrence
  // asked for comes, also those fetched after the page was asked for.
  Exec(*C, "CREATE TABLE TBLnote (NOT_ID INT AUTO_INCREMENT PRIMARY KEY, NOT_ART_ID INT, NOT_TXT CHAR(10))");
  Exec(*C, "INSERT INTO TBLnote (NOT_ART_ID, NOT_TXT) SELECT ART_ID, 'a' FROM TBLarticle WHERE ART_ID <= 600");
  Exec(*C, "INSERT INTO TBLnote (NOT_ART_ID, NOT_TXT) SELECT ART_ID, 'b' FROM TBLarticle WHERE ART_ID % 2 = 0"
           " AND ART_ID <= 600");
  TOpen j = Open(*C, "SELECT a.ART_ID, n.NOT_TXT FROM TBLarticle a JOIN TBLnote n ON n.NOT_ART_ID = a.ART_ID"
                     " ORDER BY a.ART_ID, n.NOT_ID", 5);
  std::vector<uint64_t> joined = AllIds(j);
  ASSERT_EQ(joined.size(), 900u);
  auto rows = Data(*C, j, std::vector<uint64_t>(joined.end() - 31, joined.end()), true);
  ASSERT_EQ(rows.size(), 31u);
  EXPECT_EQ(rows.back()[1], "600");
  EXPECT_EQ(rows.back()[2], "b");
  EXPECT_EQ(rows[rows.size() - 2][2], "a");
  // Out of identifier order, an identifier's second row coming next to its
  // first or 600 rows later: pages asked for right after the open (an
  // identifier asked twice in a page gives its first row, then its second).
  using TPage = std::vector<std::pair<uint64_t, std::string>>;
  const struct {
    const char* Order;
    std::vector<TPage> Pages;
  } joins[] = {{"n.NOT_ID", {{{2, "a"}, {2, "b"}}, {{600, "a"}, {600, "b"}}, {{1, "a"}}}},
               {"a.ART_ID DESC, n.NOT_ID", {{{1, "a"}}, {{2, "a"}, {2, "b"}}, {{599, "a"}}}}};
  for (const auto& k : joins) {
    SCOPED_TRACE(k.Order);
    TOpen o = Open(*C, "SELECT a.ART_ID, n.NOT_TXT FROM TBLarticle a JOIN TBLnote n ON n.NOT_ART_ID = a.ART_ID"
                       " ORDER BY " + std::string(k.Order), 5);
    for (const TPage& page : k.Pages) {
      std::vector<uint64_t> asked;
      for (const auto& row : page) asked.push_back(row.first);
      auto got = Data(*C, o, asked, true);
      ASSERT_EQ(got.size(), page.size());
      for (size_t i = 0; i < page.size(); ++i) {
        EXPECT_EQ(got[i][1], std::to_string(page[i].first));
        EXPECT_EQ(got[i][2], page[i].second);
      }
    }
    EXPECT_EQ(AllIds(o).size(), 900u);
  }
  // A connection that leaves while its rows are fetched: the server drops
  // the read, and the next connection reads the table.
  {
    auto gone = LoggedIn("mmartin");
    TOpen g = Open(*gone, cols + "ORDER BY ART_ID", 10);
    EXPECT_FALSE(g.All);
  }
  auto next = LoggedIn("mmartin");
  TOpen again = Open(*next, cols + "ORDER BY ART_ID", 10);
  std::vector<uint64_t> seen = again.Ids;
  for (bool all = false; !all;) {
    std::vector<uint64_t> more = Next(*next, again.Handle, 500, all);
    seen.insert(seen.end(), more.begin(), more.end());
  }
  EXPECT_EQ(seen, Range(1, total));
}

TEST_F(QueryOpenTest, RowsReadAfterTheFirstOnesCarryTheEnginesValues) { RunValues(); }
TEST_F(QueryOpenTest, RequestsWhileTheRestIsFetchedSeeTheWholeResult) { RunWhileTheRestIsFetched(); }
TEST_F(LoopbackQueryOpenTest, RequestsWhileTheRestIsFetchedSeeTheWholeResult) { RunWhileTheRestIsFetched(); }
TEST_F(LoopbackQueryOpenTest, RowsReadAfterTheFirstOnesCarryTheEnginesValues) { RunValues(); }

}  // namespace
