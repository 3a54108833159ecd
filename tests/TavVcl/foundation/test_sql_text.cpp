#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/foundation/KwSqlTools.h"
#include "TestDb.h"
#include "platform/rtl/DateUtils.h"

namespace {

const std::string Hostile = "O'Brien \\' OR 1=1; -- \"x\"\r\n\\\x1a" + std::string(1, '\0') + "end";

TEST(SqlText, LiteralsEscapeForTheirEngine) {
  EXPECT_EQ(SqlLiteral("O'Brien", deMySql).Str(), "'O''Brien'");
  EXPECT_EQ(SqlLiteral("O'Brien", deSqlServer).Str(), "N'O''Brien'");
  EXPECT_EQ(SqlLiteral("a\\b\"c\nd", deMySql).Str(), "'a\\\\b\\\"c\\nd'");
  EXPECT_EQ(SqlLiteral("a\\b\"c\nd", deSqlServer).Str(), "N'a\\b\"c\nd'");
  EXPECT_EQ(SqlLiteral("", deSqlServer).Str(), "N''");
  EXPECT_EQ(SqlLiteral("été", deMySql).Str(), "'été'");
  EXPECT_THROW(SqlLiteral(std::string("a\0b", 3), deSqlServer), EConvertError);
  // Whatever the value, an SQL Server literal holds no lone apostrophe.
  const std::string body = SqlEscapeText("'';'--", deSqlServer);
  EXPECT_EQ(body, "'''';''--");
}

TEST(SqlText, LikePrefixTakesWildcardsLiterally) {
  EXPECT_EQ(SqlLikePrefix("AB", deMySql).Str(), "'AB%'");
  EXPECT_EQ(SqlLikePrefix("a_b%c\\d'[", deMySql).Str(), "'a\\\\_b\\\\%c\\\\\\\\d''[%'");
  EXPECT_EQ(SqlLikePrefix("a_b%c\\d'[", deSqlServer).Str(), "N'a[_]b[%]c\\d''[[]%'");
  EXPECT_EQ(SqlLikePrefix("", deSqlServer).Str(), "N'%'");
}

TEST(SqlText, NumbersAndNames) {
  EXPECT_EQ(SqlNumber(int64_t{-42}).Str(), "-42");
  EXPECT_EQ(SqlNumber(7).Str(), "7");
  EXPECT_EQ(SqlNumber(0.1).Str(), "0.1");
  EXPECT_EQ(SqlNumber(1234.5).Str(), "1234.5");
  EXPECT_THROW(SqlNumber(std::numeric_limits<double>::quiet_NaN()), EConvertError);
  EXPECT_THROW(SqlNumber(std::numeric_limits<double>::infinity()), EConvertError);
  for (const char* ok : {"12", " -3.5 ", "+1e10", "0.25E-3"}) EXPECT_NO_THROW(SqlNumberText(ok)) << ok;
  for (const char* bad : {"", "1,5", "1 OR 1=1", "0x10", "1.", ".5", "1e", "--1", "1;"})
    EXPECT_THROW(SqlNumberText(bad), EConvertError) << bad;
  EXPECT_EQ(SqlNumberText(" -3.5 ").Str(), "-3.5");
  for (const char* ok : {"ART_ID", "T.ART_ID", "_x1"}) EXPECT_EQ(SqlIdent(ok).Str(), ok);
  for (const char* bad : {"", "1A", "A B", "A;DROP", "A.", ".A", "A..B", "`A`", "A-B"})
    EXPECT_THROW(SqlIdent(bad), EConvertError) << bad;
  EXPECT_THROW(SqlIdent(std::string(65, 'A')), EConvertError);
  const TDateTime day = EncodeDateTime(2026, 3, 5, 7, 8, 9, 0);
  EXPECT_EQ(SqlDate(day, ftDate, deMySql).Str(), "'20260305'");
  EXPECT_EQ(SqlDate(day, ftDateTime, deSqlServer).Str(), "N'2026-03-05 07-08-09'");
  EXPECT_EQ(SqlDate(0, ftTime, deMySql).Str(), "''");
}

TEST(SqlText, TextIsBuiltFromFragmentsAndFormattedValues) {
  TSqlText sql("SELECT ART_ID FROM TBLarticle WHERE ART_CODE=");
  sql += SqlLiteral("A'1", deMySql);
  sql = sql + " AND ART_QTE>" + SqlNumber(int64_t{5});
  EXPECT_EQ(sql.Str(), "SELECT ART_ID FROM TBLarticle WHERE ART_CODE='A''1' AND ART_QTE>5");
  EXPECT_EQ(SqlJoin({SqlIdent("A"), SqlIdent("B")}, ", ").Str(), "A, B");
}

TEST(SqlFormat, WritesFragmentsAsTheyAreAndValuesForTheEngine) {
  const std::string quoted = std::string("O'B \\ \"q\"") + '\0' + "z";
  struct Case {
    TSqlText Got;
    std::string Expected;
  } cases[] = {
      {SqlFormat("A=%s", {quoted}, deMySql), "A='O''B \\\\ \\\"q\\\"\\0z'"},
      {SqlFormat("A=%s", {"O'B \\ \"q\""}, deSqlServer), "A=N'O''B \\ \"q\"'"},
      {SqlFormat("SELECT %s FROM %s WHERE %s", {SqlIdent("A"), SqlIdent("T"), TSqlText("B=1")}, deMySql),
       "SELECT A FROM T WHERE B=1"},
      {SqlFormat("%s %s %d %u %.2f %g", {int64_t{-7}, 0.5, 42, 3u, 1.005, 1e20}, deMySql), "-7 0.5 42 3 1.01 1E020"},
      {SqlFormat("%1:s=%0:d AND %1:s<>%0:d", {5, SqlIdent("N")}, deMySql), "N=5 AND N<>5"},
      {SqlFormat("%s %u %d", {UINT64_MAX, UINT64_MAX, INT64_MIN}, deMySql),
       "18446744073709551615 18446744073709551615 -9223372036854775808"},
      {SqlFormat("%s LIKE %s", {SqlIdent("C"), "50%"}, deMySql), "C LIKE '50%'"},
      {SqlFormat("%-4s|%.2s", {"ab", "abcd"}, deMySql), "'ab  '|'ab'"},
      {SqlFormat("100%% ", {}, deSqlServer), "100% "},
  };
  for (const Case& c : cases) EXPECT_EQ(c.Got.Str(), c.Expected);
}

TEST(SqlFormat, RefusesWhatWouldNotBeSql) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::function<TSqlText()> bad[] = {
      [] { return SqlFormat("A=%s", {std::string("a\0b", 3)}, deSqlServer); },  // NUL in an SQL Server literal
      [] { return SqlFormat("A=%x", {255}, deMySql); },                         // not a directive for SQL
      [] { return SqlFormat("A=%n", {1.5}, deMySql); },                         // thousands separator
      [] { return SqlFormat("A=%d", {"1 OR 1=1"}, deMySql); },                   // text for a number
      [] { return SqlFormat("A=%d", {SqlIdent("B")}, deMySql); },
      [] { return SqlFormat("A=%f", {1}, deMySql); },
      [=] { return SqlFormat("A=%g", {nan}, deMySql); },
      [] { return SqlFormat("A=%5s", {SqlIdent("B")}, deMySql); },  // a fragment is not padded
      [] { return SqlFormat("A=%s AND B=%s", {1}, deMySql); },      // missing argument
      [] { return SqlFormat("A=%", {1}, deMySql); },
      [] { return SqlFormat("A=%3:s", {1}, deMySql); },
  };
  for (size_t i = 0; i < std::size(bad); ++i) EXPECT_THROW(bad[i](), EConvertError) << i;
}

// "?" markers take their values as literals; those inside quoted texts,
// quoted names and comments stay.
TEST(SqlBind, WritesEachMarkersValueOutsideQuotesAndComments) {
  const struct {
    TSqlText Got;
    const char* Expected;
  } cases[] = {
      {SqlBind("A = ? AND B = ? AND C = ? AND D = ?", {"O'B ?", 12, 2.5, TSqlText("NULL")}, deMySql),
       "A = 'O''B ?' AND B = 12 AND C = 2.5 AND D = NULL"},
      {SqlBind("SELECT '?', `a?`, \"?\", 'x\\'?' , ? -- ?\n, ? /* ? */", {1, 2}, deMySql),
       "SELECT '?', `a?`, \"?\", 'x\\'?' , 1 -- ?\n, 2 /* ? */"},
      {SqlBind("SELECT [a?], '?''?', ? # x", {"é"}, deSqlServer), "SELECT [a?], '?''?', N'é' # x"},
      {SqlBind("A = ?", {18446744073709551615ull}, deMySql), "A = 18446744073709551615"},
      {SqlBind("SELECT 1", {}, deMySql), "SELECT 1"},
      // the engine's own reading: MySQL's "--" needs a blank after it, SQL
      // Server's comments nest
      {SqlBind("SELECT 1--?", {2}, deMySql), "SELECT 1--2"},
      {SqlBind("SELECT /* /* ? */ ? */ ?", {3}, deSqlServer), "SELECT /* /* ? */ ? */ 3"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.Got.Str(), c.Expected);
  EXPECT_THROW(SqlBind("A = ? AND B = ?", {1}, deMySql), EConvertError);
  EXPECT_THROW(SqlBind("A = '?'", {1}, deMySql), EConvertError);
  EXPECT_THROW(SqlBind("A = ?", {std::numeric_limits<double>::infinity()}, deMySql), EConvertError);
}

class SqlTextDb : public tavtest::EmbeddedDbTest {};

TEST_F(SqlTextDb, LikePrefixFindsOnlyTheTypedText) {
  Exec("CREATE TABLE T (V VARCHAR(20))");
  Exec("INSERT INTO T VALUES ('AB1'), ('A_1'), ('A%1'), ('A\\\\1'), ('A[1'), ('A''1')");
  struct Case {
    std::string Typed, Found;
  } cases[] = {{"A_", "A_1"}, {"A%", "A%1"}, {"A\\", "A\\1"}, {"A[", "A[1"}, {"A'", "A'1"}, {"AB", "AB1"}};
  for (const Case& c : cases) {
    const auto rows = Query(("SELECT V FROM T WHERE V LIKE " + SqlLikePrefix(c.Typed, deMySql)).Str());
    ASSERT_EQ(rows.size(), 1u) << c.Typed;
    EXPECT_EQ(rows[0][0], c.Found);
  }
  EXPECT_EQ(Query(("SELECT V FROM T WHERE V LIKE " + SqlLikePrefix("", deMySql)).Str()).size(), 6u);
}

TEST_F(SqlTextDb, HostileValueComesBackAsOneLiteral) {
  Exec("CREATE TABLE T (ID INT, V TEXT)");
  for (const std::string& v : {Hostile, std::string("\\"), std::string("'"), std::string("é\"\n")}) {
    Exec("DELETE FROM T");
    Exec(("INSERT INTO T VALUES (1, " + SqlLiteral(v, deMySql) + ")").Str());
    const auto rows = Query(("SELECT COUNT(*) FROM T WHERE V=" + SqlLiteral(v, deMySql)).Str());
    EXPECT_EQ(rows[0][0], "1");
    const auto back = Query("SELECT V, LENGTH(V) FROM T");
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0][1], std::to_string(v.size()));
  }
}

TEST(SqlCheck, EscapesForADoubleQuotedLiteral) {
  EXPECT_EQ(SqlCheck("a\\b \"c\"   "), "a\\\\b \"\"c\"\"");
  EXPECT_EQ(SqlCheck("   "), "");
  EXPECT_EQ(SqlCheck("it's"), "it's");
}

struct ScanCase {
  const char* sql;
  const char* select;
  const char* from;
  const char* join;
  const char* where;
  const char* group;
  const char* order;
  const char* limit;
};

TEST(SqlScan, SplitsTopLevelClauses) {
  const ScanCase cases[] = {
      {"SELECT A, B FROM T1 INNER JOIN T2 ON T2.ID=T1.ID WHERE A=1 ORDER BY B LIMIT 10", "A, B", "T1",
       "INNER JOIN T2 ON T2.ID=T1.ID", "A=1", "", "B", "10"},
      {"SELECT * FROM T1 RIGHT JOIN T2 ON X=Y LEFT JOIN T3 ON Z=W", "*", "T1",
       "RIGHT JOIN T2 ON X=Y LEFT JOIN T3 ON Z=W", "", "", "", ""},
      {"select a from t group by a order by a", "a", "t", "", "", "a", "a", ""},
      // Subqueries and literals hide their keywords.
      {"SELECT A FROM T WHERE A IN (SELECT B FROM U WHERE C=1 ORDER BY B) AND D=' WHERE x ' ORDER BY A", "A", "T", "",
       "A IN (SELECT B FROM U WHERE C=1 ORDER BY B) AND D=' WHERE x '", "", "A", ""},
      {"SELECT (SELECT MAX(X) FROM U) AS M FROM T", "(SELECT MAX(X) FROM U) AS M", "T", "", "", "", "", ""},
      {"SELECT A\nFROM T\r\nWHERE B=\"it's ( FROM\"", "A", "T", "", "B=\"it's ( FROM\"", "", "", ""},
      // MySQL's "#" comments; a keyword glued to a parenthesis; the group keeps its HAVING.
      {"SELECT A FROM T # WHERE x\nWHERE(B=1) GROUP BY A HAVING COUNT(*)>1 ORDER BY A;", "A", "T # WHERE x", "", "(B=1)",
       "A HAVING COUNT(*)>1", "A", ""},
  };
  for (const ScanCase& c : cases) {
    SqlScan(c.sql);
    EXPECT_EQ(ScanSelect, c.select) << c.sql;
    EXPECT_EQ(ScanFrom, c.from) << c.sql;
    EXPECT_EQ(ScanJoin, c.join) << c.sql;
    EXPECT_EQ(ScanWhere, c.where) << c.sql;
    EXPECT_EQ(ScanGroup, c.group) << c.sql;
    EXPECT_EQ(ScanOrder, c.order) << c.sql;
    EXPECT_EQ(ScanLimit, c.limit) << c.sql;
  }
  SqlScan("SELECT A FROM T WHERE B=1");
  SqlScan("SELECT A FROM T");
  EXPECT_EQ(ScanWhere, "");  // cleared by the next call
}

}  // namespace
