// The shell's SQL helpers: the trailing row limit, SqlTop, concatenation and
// the SELECT split as text for both engines; the one-value, list, count and
// lookup helpers and DeleteWhere on the project's tables through the
// session, with a hostile value staying one literal.
#include <gtest/gtest.h>

#include "../definitions/ProjectSession.h"
#include "MVProd/shell/MvConvert.h"
#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/foundation/KwSqlTools.h"
#include "TavVcl/server/KwQueryParser.h"
#include "TavVcl/session/KwSession.h"

namespace {

TEST(SqlText, OnlyATrailingLimitBecomesTop) {
  struct Case {
    const char* Sql;
    const char* SqlServer;
  } cases[] = {
      {"SELECT TAV_TBLVER FROM TBLtavrix ORDER BY TAV_ID LIMIT 1",
       "SELECT TOP 1 TAV_TBLVER FROM TBLtavrix ORDER BY TAV_ID"},
      {"SELECT X FROM T LIMIT 1", "SELECT TOP 1 X FROM T"},
      {"select x from t limit 5", "SELECT TOP 5 x FROM t"},
      // "limit" in a column name or a literal is no clause.
      {"SELECT ART_LIMITE FROM TBLarticle WHERE ART_CODE='limit 3'",
       "SELECT ART_LIMITE FROM TBLarticle WHERE ART_CODE='limit 3'"},
      {"SELECT ART_LIMITE FROM TBLarticle WHERE ART_DESI='a LIMIT 2' LIMIT 1",
       "SELECT TOP 1 ART_LIMITE FROM TBLarticle WHERE ART_DESI='a LIMIT 2'"},
  };
  for (const Case& c : cases) {
    const TSqlText sql = TSqlText::Trusted(c.Sql);
    EXPECT_EQ(AdaptLimit(sql, deSqlServer).Str(), c.SqlServer);
    EXPECT_EQ(AdaptLimit(sql, deMySql).Str(), c.Sql);
  }
}

TEST(SqlText, TopByEngine) {
  EXPECT_EQ(SqlTop("ART_ID FROM TBLarticle", 3, deSqlServer).Str(), "SELECT TOP 3 ART_ID FROM TBLarticle");
  EXPECT_EQ(SqlTop("ART_ID FROM TBLarticle", 3, deMySql).Str(), "SELECT ART_ID FROM TBLarticle LIMIT 3");
  for (TKwDbEngine e : {deMySql, deSqlServer}) {
    EXPECT_EQ(SqlTop("ART_ID FROM TBLarticle", 0, e).Str(), "ART_ID FROM TBLarticle");
    EXPECT_EQ(SqlTop("ART_ID FROM TBLarticle", -1, e).Str(), "ART_ID FROM TBLarticle");
  }
}

TEST(SqlText, ConcatenationByEngine) {
  const TSqlText e = "art_code+\" - \"+CAST(art_id AS VARCHAR)";
  EXPECT_EQ(SqlConcatExpr(e, deSqlServer).Str(), "ART_CODE+' - '+CAST(ART_ID AS VARCHAR)");
  EXPECT_EQ(SqlConcatExpr(e, deMySql).Str(), "CONCAT(ART_CODE,\" - \",ART_ID)");
}

TEST(SqlText, SelectSplitAtTopLevelClauses) {
  struct Case {
    const char* Sql;
    const char* Columns;
    const char* From;
    const char* Rest;
  } cases[] = {
      {"SELECT A, B FROM T LEFT JOIN U ON U.ID=T.UID WHERE A=1 ORDER BY B", "A, B", "T LEFT JOIN U ON U.ID=T.UID",
       "A=1 ORDER BY B"},
      {"SELECT A FROM T ORDER BY A DESC", "A", "T", "ORDER BY A DESC"},
      {"SELECT * FROM T", "*", "T", ""},
      {"select A from T where A=1", "A", "T", "A=1"},
      {"SELECT 1", "1", "", ""},
      // A sub-select's own FROM and WHERE stay in its column.
      {"SELECT A,(SELECT MAX(B) FROM T2 WHERE T2.K=T1.K) AS M FROM T1 GROUP BY A ORDER BY A",
       "A,(SELECT MAX(B) FROM T2 WHERE T2.K=T1.K) AS M", "T1", "GROUP BY A ORDER BY A"},
      {"SELECT A FROM (SELECT A FROM T2 WHERE B=1) AS D WHERE A>0", "A", "(SELECT A FROM T2 WHERE B=1) AS D", "A>0"},
      {"SELECT A, ' FROM x' AS F FROM T", "A, ' FROM x' AS F", "T", ""},
  };
  for (const Case& c : cases) {
    const TSqlSelectText p = ParseSqlSelect(c.Sql);
    EXPECT_EQ(p.Columns, c.Columns) << c.Sql;
    EXPECT_EQ(p.From, c.From) << c.Sql;
    EXPECT_EQ(p.Rest, c.Rest) << c.Sql;
  }
}

class ShellSql : public mvtest::ProjectSessionTest {
protected:
  void SetUp() override {
    mvtest::ProjectSessionTest::SetUp();
    SessionEngine = deMySql;
  }
};

TEST_F(ShellSql, OneValueListAndCountHelpers) {
  Exec("INSERT INTO TBLarticle (ART_ID, ART_CODE, ART_PMP) VALUES (1, 'A''1\\\\', 12.5), (2, 'B2', 0), (3, 'C3', 7)");
  const std::string hostile = "A'1\\";
  EXPECT_EQ(QueryValue("SELECT ART_ID FROM TBLarticle WHERE ART_CODE=%s", {hostile}), "1");
  EXPECT_EQ(QueryId("SELECT ART_ID FROM TBLarticle WHERE ART_CODE=%s LIMIT 1", {hostile}), 1);
  EXPECT_EQ(QueryValue("SELECT ART_ID FROM TBLarticle WHERE ART_CODE=%s", {"x' OR '1'='1"}), "");
  EXPECT_EQ(QueryInt("SELECT ART_ID FROM TBLarticle WHERE ART_CODE=%s", {"nothing"}), 0);
  EXPECT_EQ(QueryId("SELECT ART_CODE FROM TBLarticle WHERE ART_ID=%d", {2}), 0);  // "B2" is no number
  EXPECT_EQ(QueryInt64("SELECT MAX(ART_ID) FROM TBLarticle", {}), 3);
  EXPECT_DOUBLE_EQ(QueryFloat("SELECT ART_PMP FROM TBLarticle WHERE ART_ID=%d", {1}), 12.5);
  EXPECT_EQ(QueryList("SELECT ART_ID FROM TBLarticle ORDER BY ART_ID", {}), "1,2,3");
  EXPECT_EQ(QueryList("SELECT ART_ID FROM TBLarticle WHERE ART_ID>%d", {9}), "");
  EXPECT_EQ(QueryCount("TBLarticle", SqlFormat("ART_PMP>%d", {0}, deMySql)), 2);
  EXPECT_DOUBLE_EQ(GetArticlePmp(3), 7);
  EXPECT_EQ(GetArticlePmp(99), 0);
  EXPECT_EQ(GetFamilyRubricArticle(1), 0);
}

TEST_F(ShellSql, ArticleLookupsThroughTheirJoins) {
  Exec("INSERT INTO TBLfamcompta (FIC_ID, FIC_CODE, FIC_ART_IDRUB) VALUES (4, 'F', 77)");
  Exec("INSERT INTO TBLreggest (RGE_ID, RGE_CODE, RGE_LOC_IDEN, RGE_SIT_ID) VALUES (6, 'R', 55, 2)");
  Exec("INSERT INTO TBLarticle (ART_ID, ART_CODE, ART_FIC_ID, ART_RGE_ID) VALUES (1, 'A1', 4, 6), (2, 'B2', 0, 0)");
  EXPECT_EQ(GetFamilyRubricArticle(1), 77);
  EXPECT_EQ(GetFamilyRubricArticle(2), 0);
  EXPECT_EQ(GetArticleLocation(1, 0), 55);
  EXPECT_EQ(GetArticleLocation(1, 2), 55);
  EXPECT_EQ(GetArticleLocation(1, 3), 0);
  EXPECT_EQ(GetArticleLocation(2, 0), 0);
  EXPECT_EQ(GetArticleLocation(9, 0), 0);
}

TEST_F(ShellSql, ListTextAndFieldById) {
  Exec("INSERT INTO TBLarticle (ART_ID, ART_CODE, ART_DESI1) VALUES (1, 'A1', 'Vis'), (2, 'B2', 'Écrou'), (3, 'C3', 'x')");
  EXPECT_EQ(QueryListText("1, 2", "ART_ID", "TBLarticle", "ART_DESI1"), "Vis - Écrou");
  EXPECT_EQ(QueryListText("  ", "ART_ID", "TBLarticle", "ART_DESI1"), "");
  // Keys that are no numbers are literals, not SQL.
  EXPECT_EQ(QueryListText("0) OR (1=1", "ART_ID", "TBLarticle", "ART_DESI1"), "");
  EXPECT_EQ(QueryListText("A1,'C3", "ART_CODE", "TBLarticle", "ART_DESI1"), "Vis");
  EXPECT_THROW(QueryListText("1", "ART_ID", "TBLarticle; DROP TABLE TBLarticle", "ART_DESI1"), EConvertError);
  EXPECT_EQ(GetFieldById("TBLarticle", "ART_DESI1", "ART_ID", 2), "Écrou");
  EXPECT_EQ(GetFieldById("TBLarticle", "ART_DESI1", "ART_ID", 9), "");
}

TEST_F(ShellSql, TableSelectWithItsJoinsRunsOnTheServer) {
  Exec("INSERT INTO TBLsociete (SOC_ID, SOC_CODE) VALUES (1, 'MV')");
  Exec("INSERT INTO TBLsite (SIT_ID, SIT_CODE, SIT_SOC_ID) VALUES (1, 'NANTES', 1)");
  TStringList columns;
  columns.Add("CODE");
  const std::string all = BuildTableSelect(Dico, "tblSITE", nullptr);
  EXPECT_EQ(all.rfind("SELECT ", 0), 0u) << all;
  EXPECT_NE(all.find(" FROM TBLsite"), std::string::npos) << all;
  EXPECT_EQ(QueryValue(TSqlText::Trusted(all + " WHERE SIT_ID=1")).empty(), false);
  EXPECT_EQ(QueryValue(TSqlText::Trusted(BuildTableSelect(Dico, "TBLsite", &columns))), "NANTES");
  EXPECT_EQ(BuildTableSelect(Dico, "TBLabsente", nullptr), "");
}

TEST_F(ShellSql, DeleteWhereRemovesTheRowsThatMeetTheCondition) {
  Exec("INSERT INTO TBLarticle (ART_ID, ART_CODE, ART_PMP) VALUES (1, 'A1', 1), (2, 'B2', 5), (3, 'C3', 6)");
  DeleteWhere("TBLarticle", SqlFormat("ART_PMP>%d", {4}, deMySql));
  EXPECT_EQ(QueryList("SELECT ART_ID FROM TBLarticle ORDER BY ART_ID", {}), "1");
  DeleteWhere("TBLarticle", SqlFormat("ART_CODE=%s", {"zz"}, deMySql));
  EXPECT_EQ(QueryCount("TBLarticle", "1=1"), 1);
}

}  // namespace

namespace {

TEST(SqlText, RenumberRowsOnSqlServerIsANumberedCte) {
  EXPECT_EQ(RenumberRowsSql("TBLenumeres", "ENU_RANG", "ENU_ENT_ID=1", deSqlServer).Str(),
            ";WITH TMP AS ( SELECT ENU_RANG, ROW_NUMBER() OVER (ORDER BY ENU_RANG) AS RowNumber FROM TBLenumeres "
            "WHERE ENU_ENT_ID=1 ) UPDATE TMP SET ENU_RANG=Rownumber");
  EXPECT_THROW(RenumberRowsSql("TBLenumeres", "RANG", "1=1", deMySql), EConvertError);
  EXPECT_THROW(RenumberRowsSql("TBLenumeres", "ENU_RANG;x", "1=1", deMySql), EConvertError);
}

TEST_F(ShellSql, RenumberRowsInTheirPresentOrder) {
  Exec("INSERT INTO TBLenumeres (ENU_ID, ENU_ENT_ID, ENU_RANG) VALUES (1, 1, 10), (2, 1, 5), (3, 1, 20), (4, 2, 7)");
  RenumberRows("TBLenumeres", "ENU_RANG", SqlFormat("ENU_ENT_ID=%d", {1}, deMySql));
  EXPECT_EQ(QueryList("SELECT ENU_RANG FROM TBLenumeres ORDER BY ENU_ID", {}), "2,1,3,7");
}

TEST_F(ShellSql, RenumberFieldGivesTheFirstFreeNumber) {
  struct Case {
    std::vector<int> Ids;
    int Current;
    const char* After;
    int CurrentAfter;
  } cases[] = {
      {{1, 2, 3, 65}, 65, "1,2,3,4", 4},
      {{1, 2, 4, 65}, 65, "1,2,3,4", 3},
      {{1, 2, 3}, 2, "1,2,3", 2},
  };
  for (const Case& c : cases) {
    Exec("DELETE FROM TBLsociete");
    for (int id : c.Ids)
      Exec("INSERT INTO TBLsociete (SOC_ID, SOC_CODE) VALUES (" + std::to_string(id) + ", 'S" + std::to_string(id) + "')");
    TKwCustomQuery q(nullptr);
    ASSERT_EQ(q.OpenQuery("SELECT * FROM TBLsociete"), 0);
    ASSERT_TRUE(q.Seek("SOC_ID=%d", {c.Current}));
    RenumberField(q, "SOC_ID", 64);
    EXPECT_EQ(QueryList("SELECT SOC_ID FROM TBLsociete ORDER BY SOC_ID", {}), c.After);
    EXPECT_EQ(q.Field("SOC_ID")->GetAsString(), std::to_string(c.CurrentAfter));
    EXPECT_EQ(q.Field("SOC_CODE")->GetAsString(), "S" + std::to_string(c.Current));
  }
  // No number is free within 1..64: nothing changes.
  Exec("DELETE FROM TBLsociete");
  for (int id = 1; id <= 65; ++id)
    Exec("INSERT INTO TBLsociete (SOC_ID, SOC_CODE) VALUES (" + std::to_string(id) + ", 'S" + std::to_string(id) + "')");
  TKwCustomQuery q(nullptr);
  ASSERT_EQ(q.OpenQuery("SELECT * FROM TBLsociete"), 0);
  ASSERT_TRUE(q.Seek("SOC_ID=%d", {65}));
  RenumberField(q, "SOC_ID", 64);
  EXPECT_EQ(QueryInt("SELECT MAX(SOC_ID) FROM TBLsociete", {}), 65);
  EXPECT_EQ(q.Field("SOC_ID")->GetAsString(), "65");
}

}  // namespace
