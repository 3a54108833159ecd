// The SELECT splitter under the lexical rules of each engine: keywords
// hidden in quotes, brackets, comments and sub-selects, the joins of the
// FROM clause and the end of a statement.
#include <gtest/gtest.h>

#include <string>
#include <type_traits>

#include "TavVcl/foundation/KwSqlSplit.h"
#include "TavVcl/foundation/KwSqlTools.h"

namespace {

struct TSplitCase {
  const char* Sql;
  TKwDbEngine Engine;
  bool IsSelect;
  const char *Select, *From, *Where, *GroupBy, *Having, *OrderBy, *Limit;
};

TEST(SqlSplit, ClausesUnderEachEnginesRules) {
  const TSplitCase cases[] = {
      {"select a, b from t where c=1 group by a having count(*)>1 order by b desc limit 10, 5;", deMySql, true,
       "a, b", "t", "c=1", "a", "count(*)>1", "b desc", "10, 5"},
      // Keywords inside texts, names and sub-selects.
      {"SELECT 'it''s FROM' AS k, `order` FROM t WHERE x=\"ORDER BY \\\" y\" AND z IN (SELECT z FROM u WHERE w=1 "
       "ORDER BY z LIMIT 1)",
       deMySql, true, "'it''s FROM' AS k, `order`", "t",
       "x=\"ORDER BY \\\" y\" AND z IN (SELECT z FROM u WHERE w=1 ORDER BY z LIMIT 1)", "", "", "", ""},
      {"SELECT [order], \"group by\" FROM [from (t] WHERE [a]]where]=N'x' ORDER BY 1", deSqlServer, true,
       "[order], \"group by\"", "[from (t]", "[a]]where]=N'x'", "", "", "1", ""},
      // A backslash escapes on MySQL only: on SQL Server 'C:\' is closed.
      {"SELECT a FROM t WHERE p=N'C:\\' ORDER BY a", deSqlServer, true, "a", "t", "p=N'C:\\'", "", "", "a", ""},
      {"SELECT a FROM t WHERE p='C:\\' ORDER BY a'", deMySql, true, "a", "t", "p='C:\\' ORDER BY a'", "", "", "",
       ""},
      // Comments: "--", "/* */", MySQL's "#"; blanks and comments between GROUP and BY.
      {"SELECT a -- FROM x\nFROM t /* WHERE y */ WHERE b=1 # ORDER BY c\nGROUP\n/* x */ BY a", deMySql, true,
       "a -- FROM x", "t /* WHERE y */", "b=1 # ORDER BY c", "a", "", "", ""},
      // MySQL needs a blank after "--"; SQL Server's "#" is part of a name and its comments nest.
      {"SELECT 1--1 FROM t", deMySql, true, "1--1", "t", "", "", "", "", ""},
      {"SELECT 1--1 FROM t", deSqlServer, true, "1--1 FROM t", "", "", "", "", "", ""},
      {"SELECT a FROM #tmp WHERE b=1", deSqlServer, true, "a", "#tmp", "b=1", "", "", "", ""},
      {"SELECT a /* x /* y */ FROM u */ FROM t", deSqlServer, true, "a /* x /* y */ FROM u */", "t", "", "", "", "",
       ""},
      // FROM counts only as the first clause; a keyword glued to a parenthesis still counts.
      {"SELECT EXTRACT(YEAR FROM d) FROM t WHERE(a=1)ORDER BY(a)", deMySql, true, "EXTRACT(YEAR FROM d)", "t",
       "(a=1)", "", "", "(a)", ""},
      // Keywords of a second statement are not the first one's.
      {"SELECT a FROM t; DELETE FROM u WHERE 1=1", deMySql, true, "a", "t; DELETE FROM u WHERE 1=1", "", "", "", "",
       ""},
      {"SELECT a FROM t UNION SELECT a FROM u", deMySql, false, "a", "t UNION SELECT a FROM u", "", "", "", "", ""},
      {"SELECT a FROM t WHERE b=1 WHERE c=2", deMySql, false, "a", "t", "b=1 WHERE c=2", "", "", "", ""},
      {"SELECT a INTO OUTFILE '/tmp/x' FROM t", deMySql, false, "a INTO OUTFILE '/tmp/x'", "t", "", "", "", "", ""},
      {"UPDATE t SET a=1 WHERE b=2", deMySql, false, "", "", "b=2", "", "", "", ""},
      {"SELECT", deMySql, false, "", "", "", "", "", "", ""},
      {"", deSqlServer, false, "", "", "", "", "", "", ""},
  };
  for (const TSplitCase& c : cases) {
    const TSqlSelectSplit s = SqlSplitSelect(c.Sql, c.Engine);
    EXPECT_EQ(s.IsSelect, c.IsSelect) << c.Sql;
    const char* const expected[] = {c.Select, c.From, c.Where, c.GroupBy, c.Having, c.OrderBy, c.Limit};
    for (int k = 0; k < SqlClauseCount; ++k)
      EXPECT_EQ(s.Text(c.Sql, static_cast<TSqlClause>(k)), expected[k]) << c.Sql << " clause " << k;
  }
}

TEST(SqlSplit, JoinsOfTheFromClause) {
  const std::string sql =
      "SELECT a FROM t LEFT\n OUTER JOIN u ON u.id=t.u /* LEFT JOIN v */ INNER JOIN (SELECT id FROM w LEFT JOIN z ON 1=1) "
      "x ON x.id=t.x JOIN y ON 1=1 WHERE k='LEFT JOIN'";
  const TSqlSelectSplit s = SqlSplitSelect(sql, deMySql);
  ASSERT_EQ(s.Joins.size(), 3u);
  EXPECT_EQ(s.Joins[0].Kind, "LEFT OUTER");
  EXPECT_EQ(sql.substr(s.Joins[0].Pos, 4), "LEFT");
  EXPECT_EQ(TSqlSelectSplit::Text(sql, s.Joins[0].After, s.Joins[1].Pos), "u ON u.id=t.u /* LEFT JOIN v */");
  EXPECT_EQ(s.Joins[1].Kind, "INNER");
  EXPECT_EQ(s.Joins[2].Kind, "");
  EXPECT_EQ(TSqlSelectSplit::Text(sql, s.Joins[2].After, s[scFrom].End), "y ON 1=1");
}

// A clause of a split that ends with its statement is a copy: a reference
// to it would outlive the split.
TEST(SqlSplit, ClauseOfATemporarySplitOutlivesIt) {
  static_assert(std::is_same_v<decltype(SqlSplitSelect("", deMySql)[scFrom]), TSqlClauseSpan>);
  const std::string sql = "SELECT a, b FROM t WHERE c=1";
  const TSqlClauseSpan& from = SqlSplitSelect(sql, deMySql)[scFrom];
  const TSqlClauseSpan& where = SqlSplitSelect(sql, deMySql)[scWhere];
  ASSERT_TRUE(from.Present());
  EXPECT_EQ(sql.substr(from.Keyword, 4), "FROM");
  EXPECT_EQ(TSqlSelectSplit::Text(sql, from.Start, from.End), "t");
  EXPECT_EQ(TSqlSelectSplit::Text(sql, where.Start, where.End), "c=1");
  EXPECT_FALSE(SqlSplitSelect(sql, deMySql)[scOrderBy].Present());
}

TEST(SqlSplit, StatementEndsItemsAndWords) {
  struct {
    const char* Sql;
    TKwDbEngine Engine;
    size_t From, End;
  } ends[] = {
      {"SELECT ';' FROM t; DELETE FROM u", deMySql, 0, 17},
      {"SELECT ';' FROM t; DELETE FROM u;", deMySql, 18, 32},
      {"SELECT a FROM t -- ;\n", deMySql, 0, 21},
      {"SELECT 'a\\'; b' FROM t", deMySql, 0, 22},
      {"SELECT 'a\\'; b' FROM t", deSqlServer, 0, 11},
      {"SELECT (a;b) FROM [x;y]", deSqlServer, 0, 23},
  };
  for (const auto& c : ends) EXPECT_EQ(SqlStatementEnd(c.Sql, c.From, c.Engine), c.End) << c.Sql;

  EXPECT_EQ(SqlTopItems(" a.X , CONCAT(b, ',', c) AS d,'x,y' ", deMySql),
            (std::vector<std::string>{"a.X", "CONCAT(b, ',', c) AS d", "'x,y'"}));
  EXPECT_EQ(SqlTopItems("", deMySql), std::vector<std::string>{""});
  std::vector<std::string> words;
  for (const TSqlWord& w : SqlTopWords("Tbl.Col AS `x y` /* z */ (w) N'n' été", deMySql)) words.push_back(w.Upper);
  EXPECT_EQ(words, (std::vector<std::string>{"TBL.COL", "AS", "éTé"}));
}

TEST(SqlSplit, TokensAsTheEngineReadsThem) {
  struct TTokenCase {
    const char* Sql;
    TKwDbEngine Engine;
    const char* Tokens;  // words, N:name, T (a text), X (an executable comment), symbols; depth as ^n
  };
  const TTokenCase cases[] = {
      {"SELECT `a``b`.c FROM t -- x\n WHERE d='e''f\\'g' # h\n", deMySql, "SELECT N:a`b . C FROM T WHERE D = T"},
      {"sel/**/ect \"x\" 1.5 @@global .5", deMySql, "SEL ECT T 1 . 5 @ @ GLOBAL . 5"},
      {"/*!SELECT*/ 1 /*M!100000 x*/ /*+ y */ /* z */ 1--1", deMySql, "X 1 X X 1 - - 1"},
      {"[a]]b].\"c\" /*!x*/ #t 1--1", deSqlServer, "N:a]b . N:c #T 1"},
      {"f(g(1), 2) x", deMySql, "F ( G^1 (^1 1^2 )^1 ,^1 2^1 ) X"},
      {"SELECT 'never closed", deMySql, "SELECT T"},
  };
  for (const TTokenCase& c : cases) {
    std::string text;
    for (const TSqlToken& t : SqlTokens(c.Sql, c.Engine)) {
      if (!text.empty()) text += " ";
      switch (t.Kind) {
        case stName: text += "N:" + t.Value; break;
        case stText: text += "T"; break;
        case stExecComment: text += "X"; break;
        default: text += t.Value;
      }
      if (t.Depth) text += "^" + std::to_string(t.Depth);
    }
    EXPECT_EQ(text, c.Tokens) << c.Sql;
  }
}

}  // namespace

TEST(SqlSplit, ClausesRemovedAtTheTopLevelOnly) {
  struct {
    const char* Sql;
    std::initializer_list<TSqlClause> Remove;
    const char* Left;
  } cases[] = {
      {"SELECT A, (SELECT MAX(B) FROM T2 WHERE B>0 ORDER BY 1) AS M FROM T1 WHERE A>1 ORDER BY A LIMIT 5",
       {scWhere}, "SELECT A, (SELECT MAX(B) FROM T2 WHERE B>0 ORDER BY 1) AS M FROM T1 ORDER BY A LIMIT 5"},
      {"SELECT A, (SELECT MAX(B) FROM T2 WHERE B>0 ORDER BY 1) AS M FROM T1 WHERE A>1 ORDER BY A LIMIT 5",
       {scOrderBy, scWhere}, "SELECT A, (SELECT MAX(B) FROM T2 WHERE B>0 ORDER BY 1) AS M FROM T1 LIMIT 5"},
      {"SELECT A FROM T1 WHERE A='x  y' GROUP BY A", {scWhere}, "SELECT A FROM T1 GROUP BY A"},
      {"SELECT A FROM T1  WHERE A='x  y'", {scOrderBy}, "SELECT A FROM T1  WHERE A='x  y'"},
      {"SELECT A FROM T1 WHERE A IN (SELECT B FROM T2 WHERE B<>' ORDER BY ') ", {scWhere}, "SELECT A FROM T1"},
  };
  for (const auto& c : cases) EXPECT_EQ(SqlRemoveClauses(c.Sql, c.Remove, deMySql), c.Left) << c.Sql;
}
