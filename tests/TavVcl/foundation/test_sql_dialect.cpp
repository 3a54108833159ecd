// The engine dialects: the statement forms of each engine as text, the
// MySQL forms run on the embedded server.
#include <gtest/gtest.h>

#include "TavVcl/foundation/KwList.h"
#include "TavVcl/foundation/KwSqlDialect.h"
#include "TavVcl/foundation/KwSqlTools.h"
#include "platform/rtl/DateUtils.h"
#include "TestDb.h"

namespace {

const TKwSqlDialect& My = SqlDialect(deMySql);
const TKwSqlDialect& Ms = SqlDialect(deSqlServer);

TEST(SqlDialect, StatementFormsOfEachEngine) {
  const TSqlText t = SqlIdent("TBLx"), cols = TSqlText("A, B"), body = TSqlText(" FROM TBLx WHERE A>1");
  const TSqlText stamp = TSqlText("LEFT(S,17)"), half = SqlLiteral("ab", deMySql);
  struct {
    TSqlText Got;
    const char* Expected;
  } cases[] = {
      {My.SelectFirst(SqlNumber(1), cols, body), "SELECT A, B FROM TBLx WHERE A>1 LIMIT 1"},
      {Ms.SelectFirst(SqlNumber(1), cols, body), "SELECT TOP 1 A, B FROM TBLx WHERE A>1"},
      {My.SelectPage(SqlNumber(5), SqlNumber(10), cols, body, TSqlText("B")),
       "SELECT A, B FROM TBLx WHERE A>1 ORDER BY B LIMIT 10, 5"},
      {My.SelectPage(SqlNumber(5), SqlNumber(10), cols, body, TSqlText()),
       "SELECT A, B FROM TBLx WHERE A>1 LIMIT 10, 5"},
      {Ms.SelectPage(SqlNumber(5), SqlNumber(10), cols, body, TSqlText("B")),
       "SELECT A, B FROM TBLx WHERE A>1 ORDER BY B OFFSET 10 ROWS FETCH NEXT 5 ROWS ONLY"},
      {Ms.SelectPage(SqlNumber(5), SqlNumber(10), cols, body, TSqlText()),
       "SELECT A, B FROM TBLx WHERE A>1 ORDER BY (SELECT NULL) OFFSET 10 ROWS FETCH NEXT 5 ROWS ONLY"},
      {My.Concat({stamp, half}), "CONCAT(LEFT(S,17),'ab')"},
      {Ms.Concat({stamp, half}), "LEFT(S,17)+'ab'"},
      {My.TextOrEmpty(stamp), "IFNULL(LEFT(S,17),'')"},
      {Ms.TextOrEmpty(stamp), "COALESCE(CONVERT(NVARCHAR(MAX),LEFT(S,17)),N'')"},
      {My.LikeContains("a_b%c\\d'["), "'%a\\\\_b\\\\%c\\\\\\\\d''[%'"},
      {Ms.LikeContains("a_b%c\\d'["), "N'%a[_]b[%]c\\d''[[]%'"},
      {My.Insert(t, {SqlIdent("A"), SqlIdent("B")}, {SqlNumber(1), half}),
       "INSERT INTO TBLx SET A=1, B='ab'"},
      {Ms.Insert(t, {SqlIdent("A"), SqlIdent("B")}, {SqlNumber(1), half}),
       "INSERT INTO TBLx (A, B) VALUES (1, 'ab')"},
      {My.IfNull(TSqlText("U.B"), SqlNumber(1)), "IFNULL(U.B,1)"},
      {Ms.IfNull(TSqlText("U.B"), SqlNumber(1)), "ISNULL(U.B,1)"},
      {My.UpdateFrom(t, TSqlText("TBLx LEFT JOIN U ON U.ID=A"), TSqlText("A=U.B"), TSqlText("A=0")),
       "UPDATE TBLx LEFT JOIN U ON U.ID=A SET A=U.B WHERE A=0"},
      {Ms.UpdateFrom(t, TSqlText("TBLx LEFT JOIN U ON U.ID=A"), TSqlText("A=U.B"), TSqlText()),
       "UPDATE TBLx SET A=U.B FROM TBLx LEFT JOIN U ON U.ID=A"},
      {My.DayFirstToDateTime(TSqlText("D")), "STR_TO_DATE(D,'%d/%m/%Y %H:%i:%s')"},
      {Ms.DayFirstToDateTime(TSqlText("D")), "CONVERT(datetime,D,103)"},
      {My.DateTimeToDayFirst(TSqlText("T")), "DATE_FORMAT(T,'%d/%m/%Y %H:%i:%s')"},
      {Ms.DateTimeToDayFirst(TSqlText("T")), "CONVERT(varchar(10),T,103)+' '+CONVERT(varchar(8),T,108)"},
      {My.DateTimeToYmd(TSqlText("T")), "DATE_FORMAT(T,'%Y%m%d')"},
      {Ms.DateTimeToYmd(TSqlText("T")), "CONVERT(varchar(8),T,112)"},
      {My.AddSeconds(TSqlText("T"), TSqlText("-S")), "DATE_ADD(T, INTERVAL -S SECOND)"},
      {Ms.AddSeconds(TSqlText("T"), TSqlText("-S")), "DATEADD(second,-S,T)"},
      {My.SecondsBetween(TSqlText("A"), TSqlText("B")), "TIMESTAMPDIFF(SECOND,A,B)"},
      {Ms.SecondsBetween(TSqlText("A"), TSqlText("B")), "DATEDIFF(second,A,B)"},
      {My.OtherDatabaseTable("gestion", TSqlText("ARTICLES")), "gestion.ARTICLES"},
      {Ms.OtherDatabaseTable("gestion", TSqlText("ARTICLES")), "gestion.dbo.ARTICLES"},
      {My.SwitchAllTriggers(false), ""},
      {Ms.SwitchAllTriggers(false), "EXEC sp_MSforeachtable 'ALTER TABLE ? DISABLE TRIGGER ALL'"},
      {Ms.SwitchAllTriggers(true), "EXEC sp_MSforeachtable 'ALTER TABLE ? ENABLE TRIGGER ALL'"},
      {My.RecursiveWith(), "WITH RECURSIVE "},
      {Ms.RecursiveWith(), "WITH "},
      {My.InsertDefaults(t), "INSERT INTO TBLx () VALUES ()"},
      {Ms.InsertDefaults(t), "INSERT INTO TBLx DEFAULT VALUES"},
      {My.DateLiteral(ftDate, EncodeDate(2026, 3, 5)), "'20260305'"},
      {Ms.DateLiteral(ftDate, EncodeDate(2026, 3, 5)), "N'20260305'"},
      {Ms.DatabaseExists("it's"), "SELECT name FROM sys.databases WHERE name = N'it''s'"},
      {My.CreateDatabase("mvprod"), "CREATE DATABASE mvprod CHARACTER SET utf8mb4"},
      {Ms.CreateDatabase("mvprod"), "CREATE DATABASE mvprod"},
      {Ms.Savepoint("kw_request1"), "SAVE TRANSACTION kw_request1"},
      {Ms.RollbackToSavepoint("kw_request1"), "ROLLBACK TRANSACTION kw_request1"},
      {Ms.ReleaseSavepoint("kw_request1"), ""},
      {My.SelectForUpdate(TSqlText("COALESCE(MAX(A),0)"), t, TSqlText()),
       "SELECT COALESCE(MAX(A),0) FROM TBLx FOR UPDATE"},
      {Ms.SelectForUpdate(TSqlText("COALESCE(MAX(A),0)"), t, TSqlText("B=1")),
       "SELECT COALESCE(MAX(A),0) FROM TBLx WITH (UPDLOCK, HOLDLOCK) WHERE B=1"},
      {My.IncrementReturning(t, TSqlText("N"), TSqlText(), TSqlText("K=1")),
       "UPDATE TBLx SET N=LAST_INSERT_ID(N+1) WHERE K=1"},
      {Ms.IncrementReturning(t, TSqlText("N"), TSqlText("D=1"), TSqlText("K=1")),
       "UPDATE TBLx SET N=N+1, D=1 OUTPUT INSERTED.N WHERE K=1"},
      {My.IncrementReturning(t, TSqlText("N"), TSqlText(), TSqlText("K=1"), 25),
       "UPDATE TBLx SET N=LAST_INSERT_ID(N+25) WHERE K=1"},
      {Ms.IncrementReturning(t, TSqlText("N"), TSqlText(), TSqlText("K=1"), 25),
       "UPDATE TBLx SET N=N+25 OUTPUT INSERTED.N WHERE K=1"},
      {Ms.ListTables(), "SELECT name FROM sys.Tables ORDER BY name"},
      {Ms.ListFields("TBLarticle"),
       "SELECT c.name, t.name, c.max_length FROM sys.columns c JOIN sys.types t ON t.user_type_id = "
       "c.user_type_id"
       " WHERE c.object_id = OBJECT_ID(N'TBLarticle') ORDER BY c.name"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.Got.Str(), c.Expected);
  auto texts = [](const std::vector<TSqlText>& Statements) {
    std::vector<std::string> r;
    for (const TSqlText& s : Statements) r.push_back(s.Str());
    return r;
  };
  EXPECT_EQ(texts(Ms.InsertWithKey(t, {SqlIdent("X_ID")}, {SqlNumber(161)})),
            (std::vector<std::string>{"SET IDENTITY_INSERT TBLx ON", "INSERT INTO TBLx (X_ID) VALUES (161)",
                                      "SET IDENTITY_INSERT TBLx OFF"}));
  EXPECT_EQ(texts(My.InsertWithKey(t, {SqlIdent("X_ID")}, {SqlNumber(161)})),
            (std::vector<std::string>{"INSERT INTO TBLx SET X_ID=161"}));
  EXPECT_NE(Ms.ListIndexes("TBLarticle").Str().find("'PRIMARY'"), std::string::npos);
}

TEST(SqlDialect, TableChangesAndScriptsOfEachEngine) {
  const TSqlText t = SqlIdent("TBLx"), c = TSqlText("X_RANG"), key = TSqlText("X_ID"), w = TSqlText("X_K=1");
  struct {
    TSqlText Got;
    const char* Expected;
  } cases[] = {
      {My.RenumberRows(t, c, key, w),
       "UPDATE TBLx JOIN (SELECT X_ID AS TMP_ID, ROW_NUMBER() OVER (ORDER BY X_RANG) AS TMP_RANG FROM TBLx WHERE "
       "X_K=1) AS TMP ON TMP.TMP_ID=TBLx.X_ID SET TBLx.X_RANG=TMP.TMP_RANG"},
      {Ms.RenumberRows(t, c, key, w),
       ";WITH TMP AS ( SELECT X_RANG, ROW_NUMBER() OVER (ORDER BY X_RANG) AS RowNumber FROM TBLx WHERE X_K=1 ) "
       "UPDATE TMP SET X_RANG=Rownumber"},
      {My.RestartIdentity(t, 12), "ALTER TABLE TBLx AUTO_INCREMENT=12"},
      {Ms.RestartIdentity(t, 12), "DBCC CHECKIDENT (N'TBLx', RESEED, 11)"},
      {My.CastText(c, 0), "CAST(X_RANG AS CHAR)"},
      {Ms.CastText(c, 0), "CAST(X_RANG AS CHAR)"},
      {My.CastText(c, 255), "CAST(X_RANG AS CHAR(255))"},
      {Ms.CastText(c, 255), "CAST(X_RANG AS VARCHAR(255))"},
      {My.PlusConcat(TSqlText("A+\" - \"+CAST(B AS VARCHAR)")), "CONCAT(A,\" - \",B)"},
      {Ms.PlusConcat(TSqlText("A+\" - \"+CAST(B AS VARCHAR)")), "A+' - '+CAST(B AS VARCHAR)"},
      {My.KeyColumn(), "int(10) unsigned NOT NULL AUTO_INCREMENT"},
      {Ms.KeyColumn(), "bigint NOT NULL"},
      {My.ColumnChange(ftChar, 30), "char(30) NOT NULL DEFAULT ''"},
      {Ms.ColumnChange(ftChar, 30), "nvarchar(30) NOT NULL"},
      {My.ColumnChange(ftInteger, 0), "int(11) NOT NULL DEFAULT 0"},
      {Ms.ColumnChange(ftInteger, 0), "int NOT NULL"},
      // Stored columns are NOT NULL with their type's default.
      {My.ColumnDefinition(ftChar, 12, false), "char(12) NOT NULL DEFAULT ''"},
      {Ms.ColumnDefinition(ftChar, 12, false), "nvarchar(12) NOT NULL DEFAULT N''"},
      {My.ColumnDefinition(ftDouble, 0, false), "double NOT NULL DEFAULT 0"},
      {My.ColumnDefinition(ftEnum, 0, false), "bigint(20) NOT NULL DEFAULT 0"},
      {Ms.ColumnDefinition(ftBlob, 0, false), "nvarchar(15) NOT NULL DEFAULT N''"},
      {My.ColumnDefinition(ftDateTime, 0, false), "datetime NOT NULL DEFAULT '1899-12-30 00:00:00'"},
      {Ms.ColumnDefinition(ftDateTime, 0, false), "datetime NOT NULL DEFAULT N''"},
      {My.ColumnDefinition(ftAutoInc, 0, false), "int(10) unsigned NOT NULL DEFAULT 0"},
      {My.ColumnDefinition(ftAutoInc, 0, true), "int(10) unsigned NOT NULL AUTO_INCREMENT PRIMARY KEY"},
      {My.ColumnDefault(ftTime), "''"},
      {My.ColumnDefault(ftRange), "0"},
      {Ms.ColumnDefault(ftAutoInc), "0"},
      {My.CharLength(c), "CHAR_LENGTH(X_RANG)"},
      {Ms.CharLength(c), "LEN(X_RANG)"},
      {My.DoubleQuotedTexts(), ""},
      {Ms.DoubleQuotedTexts(), "SET QUOTED_IDENTIFIER OFF"},
      {My.DataTypeFilter(ftDouble), " AND DATA_TYPE IN ('double','int')"},
      {Ms.DataTypeFilter(ftDouble), " AND DATA_TYPE IN ('float','int')"},
      {My.DataTypeFilter(ftBlob), ""},
  };
  for (const auto& k : cases) EXPECT_EQ(k.Got.Str(), k.Expected);
  auto texts = [](const std::vector<TSqlText>& Statements) {
    std::vector<std::string> r;
    for (const TSqlText& s : Statements) r.push_back(s.Str());
    return r;
  };
  const std::vector<TSqlText> changes = {TSqlText("A int"), TSqlText("B char(2)")};
  EXPECT_EQ(texts(My.AlterColumns(t, changes)), (std::vector<std::string>{"ALTER TABLE TBLx MODIFY A int, MODIFY B char(2)"}));
  EXPECT_EQ(texts(Ms.AlterColumns(t, changes)),
            (std::vector<std::string>{"ALTER TABLE TBLx ALTER COLUMN A int", "ALTER TABLE TBLx ALTER COLUMN B char(2)"}));
  EXPECT_TRUE(My.AlterColumns(t, {}).empty());
  EXPECT_STREQ(My.ScriptComment(), "# ");
  EXPECT_STREQ(Ms.ScriptComment(), "--");
  // The uniqueness column of each engine's index list.
  EXPECT_TRUE(My.IndexIsUnique("0"));
  EXPECT_FALSE(My.IndexIsUnique("1"));
  for (const char* unique : {"1", "True", "vrai"}) EXPECT_TRUE(Ms.IndexIsUnique(unique)) << unique;
  EXPECT_FALSE(Ms.IndexIsUnique("0"));
  EXPECT_TRUE(My.UpdatesIdentity());
  EXPECT_FALSE(Ms.UpdatesIdentity());
  EXPECT_EQ(Ms.EscapeDoubleQuoted("a\"b'c\\"), "a\"\"b'c\\");
  EXPECT_THROW(Ms.EscapeDoubleQuoted(std::string("a\0b", 3)), EConvertError);
}

TEST(SqlDialect, NamesAndEnginesAreChecked) {
  for (const TKwSqlDialect* d : {&My, &Ms}) {
    EXPECT_THROW(d->ListFields("x') DROP TABLE y --"), EConvertError);
    EXPECT_THROW(d->ListIndexes("a b"), EConvertError);
    EXPECT_THROW(d->CreateDatabase("x; DROP"), EConvertError);
    EXPECT_STREQ(d->FieldType(static_cast<TKwFieldType>(200)), "");
  }
  EXPECT_EQ(My.Engine(), deMySql);
  EXPECT_EQ(Ms.Engine(), deSqlServer);
  EXPECT_STREQ(Ms.FieldType(ftAutoInc), "BIGINT");
  EXPECT_STREQ(My.FieldDef(ftChar), "char(%d)");
  EXPECT_EQ(Ms.DatabaseName("MVPRODDBA"), "MVPROD");
  EXPECT_EQ(My.DatabaseName("MVPRODDBA"), "MVPRODDBA");
  // An engine read from a frame may be anything.
  const auto bad = static_cast<TKwDbEngine>(7);
  EXPECT_FALSE(KnownSqlEngine(bad));
  EXPECT_THROW(SqlDialect(bad), ETavrixException);
  EXPECT_THROW(SqlLiteral("x", bad), ETavrixException);
}

class SqlDialectDb : public tavtest::EmbeddedDbTest {};

TEST_F(SqlDialectDb, MySqlFormsRun) {
  Exec("CREATE TABLE TBLx (X_ID INT AUTO_INCREMENT PRIMARY KEY, A INT DEFAULT 7, S CHAR(20) DEFAULT '')");
  Exec(My.Insert(SqlIdent("TBLx"), {SqlIdent("X_ID")}, {SqlNumber(0)}).Str());
  Exec(My.InsertDefaults(SqlIdent("TBLx")).Str());
  for (int a : {1, 2, 3})
    Exec(My.Insert(SqlIdent("TBLx"), {SqlIdent("A"), SqlIdent("S")}, {SqlNumber(a), My.Literal("v'")}).Str());
  EXPECT_EQ(Query("SELECT COUNT(*), MAX(X_ID) FROM TBLx")[0], (std::vector<std::string>{"5", "5"}));
  const auto first = Query(My.SelectFirst(SqlNumber(1), TSqlText("A"), TSqlText(" FROM TBLx ORDER BY A DESC")).Str());
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0][0], "7");
  const auto page =
      Query(My.SelectPage(SqlNumber(2), SqlNumber(1), TSqlText("A"), TSqlText(" FROM TBLx"), TSqlText("A")).Str());
  ASSERT_EQ(page.size(), 2u);
  EXPECT_EQ(page[0][0], "2");
  EXPECT_EQ(page[1][0], "3");
  EXPECT_EQ(Query(("SELECT " + My.Concat({TSqlText("LEFT(S,1)"), My.Literal("x")}) + " FROM TBLx WHERE A=1").Str())[0][0],
            "vx");
  EXPECT_EQ(Query(My.DatabaseExists(DatabaseName()).Str()).size(), 1u);
  EXPECT_TRUE(Query(My.DatabaseExists("no_such_db").Str()).empty());
  EXPECT_EQ(Query(My.ListTables().Str()).size(), 1u);
  EXPECT_EQ(Query(My.ListFields("TBLx").Str()).size(), 3u);
  Exec("CREATE TABLE U (ID INT, B INT)");
  Exec("INSERT INTO U VALUES (1, 40)");
  Exec(My.UpdateFrom(SqlIdent("TBLx"), TSqlText("TBLx LEFT JOIN U ON U.ID=TBLx.A"),
                     "S=" + My.IfNull(TSqlText("U.B"), SqlNumber(-1)), TSqlText("X_ID>2"))
           .Str());
  EXPECT_EQ(Query("SELECT S FROM TBLx ORDER BY X_ID"),
            (tavtest::Rows{{""}, {""}, {"40"}, {"-1"}, {"-1"}}));
}

// Rows updated by their key from a derived table of literals: each listed
// row takes its own values (integers, decimals, texts of any length), the
// others none.
TEST_F(SqlDialectDb, UpdateRowsGivesEachRowItsValues) {
  Exec("CREATE TABLE TBLr (R_ID INT AUTO_INCREMENT PRIMARY KEY, Q DOUBLE DEFAULT 0, S VARCHAR(20) DEFAULT '', F INT "
       "DEFAULT 0)");
  for (int i = 0; i < 4; ++i) Exec("INSERT INTO TBLr (F) VALUES (1)");
  Exec(My.UpdateRows("TBLr", "R_ID", {"Q", "S"},
                     {{SqlNumber(3), TSqlText("2"), My.Literal("")},
                      {SqlNumber(1), TSqlText("0.25"), My.Literal("long'er")},
                      {SqlNumber(4), TSqlText("1e+06"), My.Literal("x")}},
                     TSqlText("F=F | 4"))
           .Str());
  EXPECT_EQ(Query("SELECT R_ID, Q, S, F FROM TBLr ORDER BY R_ID"),
            (tavtest::Rows{{"1", "0.25", "long'er", "5"}, {"2", "0", "", "1"}, {"3", "2", "", "5"}, {"4", "1000000", "x", "5"}}));
  EXPECT_EQ(Ms.UpdateRows("T", "K", {"A"}, {{SqlNumber(1), SqlNumber(2)}, {SqlNumber(3), SqlNumber(4)}}).Str(),
            "UPDATE T SET A=KW_V.KW_V1 FROM T JOIN (SELECT 1 AS KW_K, 2 AS KW_V1 UNION ALL SELECT 3, 4) AS KW_V ON "
            "K=KW_V.KW_K");
}

TEST_F(SqlDialectDb, DoubleQuotedTextsHoldAnyText) {
  for (const std::string& t : std::vector<std::string>{"a'b", "a''b", "a\"b\\", "\\'", std::string("x\0y\n", 4)}) {
    SCOPED_TRACE(t);
    const auto got = Query("SELECT \"" + My.EscapeDoubleQuoted(t) + "\"");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0][0], t);
  }
}

TEST_F(SqlDialectDb, DayFirstDateTimesRoundTrip) {
  // Across a day's start, and a text that is no date giving NULL.
  EXPECT_EQ(Query("SELECT " +
                  My.DateTimeToDayFirst(My.AddSeconds(My.DayFirstToDateTime(My.Literal("01/03/2024 00:30:00")),
                                                      TSqlText("-3600")))
                      .Str() +
                  ", " + My.DayFirstToDateTime(My.Literal("20240301 10:00")).Str() + " IS NULL"),
            (tavtest::Rows{{"29/02/2024 23:30:00", "1"}}));
}

TEST_F(SqlDialectDb, StepStartsCutADateTimeIntoItsStep) {
  // A Sunday afternoon: its minute, five minutes, hour, day, week (the
  // Monday before) and month; any other step is the month.
  const TSqlText at = My.DayFirstToDateTime(My.Literal("15/03/2026 14:37:42"));
  std::string list;
  for (int step = 0; step <= 6; ++step) list += (step ? ", " : "") + My.StepStart(at, step).Str();
  EXPECT_EQ(Query("SELECT " + list),
            (tavtest::Rows{{"2026-03-15 14:37:00", "2026-03-15 14:35:00", "2026-03-15 14:00:00", "2026-03-15 00:00:00",
                            "2026-03-09 00:00:00", "2026-03-01 00:00:00", "2026-03-01 00:00:00"}}));
  EXPECT_EQ(Ms.StepStart(TSqlText("D"), 1).Str(), "CONVERT(varchar(19),DATEADD(minute,(DATEDIFF(minute,0,D)/5)*5,0),120)");
  EXPECT_EQ(Ms.StepStart(TSqlText("D"), 5).Str(), "CONVERT(varchar(19),DATEADD(month,DATEDIFF(month,0,D),0),120)");
}

TEST_F(SqlDialectDb, LikePatternsMatchOnlyTheirText) {
  // Wildcards, escapes and quotes in a pattern stand for themselves.
  Exec("CREATE TABLE TBLp (P_ID INT AUTO_INCREMENT PRIMARY KEY, T VARCHAR(20))");
  for (const char* t : std::initializer_list<const char*>{"x%_\\'\"y", "x%_\\'\"", "xab\\'\"y", "x%_'\"y", "other", nullptr})
    Exec(t ? "INSERT INTO TBLp (T) VALUES (" + My.Literal(t).Str() + ")" : "INSERT INTO TBLp (T) VALUES (NULL)");
  const auto holding = Query("SELECT P_ID FROM TBLp WHERE " +
                             My.Concat({My.Literal("|"), My.TextOrEmpty(TSqlText("T"))}).Str() + " LIKE " +
                             My.LikeContains("%_\\'\"y").Str());
  ASSERT_EQ(holding.size(), 1u);
  EXPECT_EQ(holding[0][0], "1");
  EXPECT_EQ(Query("SELECT P_ID FROM TBLp WHERE T LIKE " + My.LikePrefix("x%_\\'").Str()).size(), 2u);
  EXPECT_EQ(Query("SELECT COUNT(*) FROM TBLp WHERE " + My.TextOrEmpty(TSqlText("T")).Str() + " = ''")[0][0], "1");
}

}  // namespace

// Every stored type is created NOT NULL with its default: a row of
// defaults reads back as the empty values, and a NULL is refused.
TEST_F(SqlDialectDb, StoredColumnsAreNotNullWithTheirDefaults) {
  std::vector<TSqlText> columns{SqlIdent("T_ID") + " " + My.ColumnDefinition(ftAutoInc, 0, true)};
  const std::pair<const char*, TKwFieldType> types[] = {
      {"T_I", ftInteger}, {"T_F", ftDouble}, {"T_C", ftChar}, {"T_B", ftBoolean}, {"T_Z", ftDateTime},
      {"T_X", ftBlob},    {"T_E", ftEnum},   {"T_D", ftDate}, {"T_T", ftTime},    {"T_R", ftRange}};
  for (const auto& [name, type] : types) columns.push_back(SqlIdent(name) + " " + My.ColumnDefinition(type, 6, false));
  Exec(My.CreateTable("TBLt", columns).Str());
  Exec(My.InsertDefaults(SqlIdent("TBLt")).Str());
  EXPECT_EQ(Query("SELECT T_I, T_F, T_C, T_B, T_Z, T_X, T_E, T_D, T_T, T_R FROM TBLt")[0],
            (std::vector<std::string>{"0", "0", "", "", "1899-12-30 00:00:00", "", "0", "", "", "0"}));
  EXPECT_EQ(Query("SELECT COUNT(*) FROM information_schema.COLUMNS WHERE TABLE_SCHEMA=DATABASE() AND "
                  "TABLE_NAME='tblt' AND IS_NULLABLE='YES'")[0][0],
            "0");
  EXPECT_THROW(Exec("INSERT INTO TBLt (T_C) VALUES (NULL)"), Exception);
}
