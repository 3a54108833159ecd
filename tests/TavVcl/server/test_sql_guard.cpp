// The host's check of the SQL that clients send: the verdict on statements
// under each engine's rules, the grants that exceed a project's needs, and
// a plain user's attacks replayed over the protocol against a server on the
// embedded database and on the loopback one with an account of the
// project's database only, which refuses them by itself too.
#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "SqlAttacks.h"
#include "TavVcl/foundation/HvLogger.h"
#include "TavVcl/foundation/KwSqlSplit.h"
#include "TavVcl/server/KwDicoObjects.h"
#include "TavVcl/server/KwSqlGuard.h"
#include "test_query_fixture.h"

namespace {
namespace sql_guard_test {

struct TVerdictCase {
  const char* Sql;
  TKwDbEngine Engine;
  const char* Refusal;  // the reason's start; "" for a statement that passes
};

TEST(SqlGuard, VerdictOnTheTokensTheEngineReads) {
  const TVerdictCase cases[] = {
      // What the screens send: aliases and tables qualify columns, the
      // project's database its tables.
      {"SELECT a.ART_ID, u.UNI_CODE FROM TBLarticle a LEFT JOIN TBLunite u ON u.UNI_ID = a.ART_UNI_ID "
       "WHERE a.ART_CODE = 'x' ORDER BY 1",
       deMySql, ""},
      {"select 1.5, 2.e3, GRD_ID from TBLguard where GRD_CODE = 'INTO OUTFILE mysql.user'", deMySql, ""},
      {"INSERT IGNORE INTO TBLguard SET GRD_CODE = 'a'", deMySql, ""},
      {"INSERT INTO TBLguard (GRD_CODE) SELECT g.GRD_CODE FROM TBLguard g WHERE g.GRD_NUM IN (SELECT 1)", deMySql, ""},
      {"DELETE t.* FROM TBLguard t JOIN TBLunite u USING (k), TBLsite s WHERE u.UNI_ID = t.GRD_NUM", deMySql, ""},
      {"UPDATE TBLguard g JOIN (SELECT GRD_ID AS TMP_ID FROM TBLguard) AS TMP ON TMP.TMP_ID = g.GRD_ID, TBLsite s "
       "SET g.GRD_NUM = s.SIT_ID, g.GRD_CODE = 'x'",
       deMySql, ""},
      {"SELECT * FROM `Proj`.`TBLguard` JOIN proj . TBLunite", deMySql, ""},
      {"SELECT COLUMN_NAME FROM INFORMATION_SCHEMA.COLUMNS WHERE TABLE_SCHEMA=DATABASE()", deMySql, ""},
      {"WITH r AS (SELECT 1 AS n) SELECT r.n FROM r", deMySql, ""},
      {"WITH TMP AS (SELECT a, ROW_NUMBER() OVER (ORDER BY a) AS RowNumber FROM t) UPDATE TMP SET a=Rownumber",
       deSqlServer, ""},
      {"SELECT [a].[b], x.y FROM dbo.t [a] JOIN proj.dbo.u x ON 1=1 WHERE c = N'it''s'", deSqlServer, ""},
      // Kinds that are an administrator's.
      {"CREATE TABLE t (a INT)", deMySql, "réservée"},
      {"set global max_connections = 1", deMySql, "réservée"},
      {"SHOW GRANTS", deMySql, "réservée"},
      {"START TRANSACTION", deMySql, "réservée"},
      {"TABLE other.x", deMySql, "réservée"},
      {"(SELECT 1)", deMySql, "instruction non reconnue"},
      {"WITH r AS (SELECT 1) DO 1", deMySql, "instruction non reconnue"},
      {"EXEC sp_configure", deSqlServer, "réservée"},
      // Hidden inside a statement of an allowed kind.
      {"SELECT 1 /*! , LOAD_FILE('x') */", deMySql, "commentaire exécutable"},
      {"SELECT /*+ SET_VAR(sql_mode='ANSI_QUOTES') */ 1", deMySql, "commentaire exécutable"},
      {"SELECT 1 -- x\n, `Load_File`('/etc/passwd')", deMySql, "accès à un fichier"},
      {"SELECT * FROM t INTO @x", deMySql, "INTO hors"},
      {"SELECT @x", deMySql, "variable"},
      {"SELECT a INTO b FROM t", deSqlServer, "INTO hors"},
      {"SELECT NEXT VALUE FOR other.s", deMySql, "séquence"},
      {"SELECT * FROM {OJ t LEFT OUTER JOIN other.x ON 1=1}", deMySql, "séquence d'échappement"},
      {"SELECT * FROM TBLguard WHERE EXISTS (TABLE other.x)", deMySql, "réservée"},
      // Another database's tables, wherever a table stands, and its functions.
      {"SELECT * FROM TBLguard g, other.x", deMySql, "nom d'une autre base"},
      {"SELECT * FROM other.x other", deMySql, "nom d'une autre base"},
      {"SELECT g.GRD_ID FROM TBLguard g WHERE g.GRD_ID IN (SELECT v FROM other . x)", deMySql, "nom d'une autre base"},
      {"SELECT * FROM (TBLguard, (`other`.x))", deMySql, "nom d'une autre base"},
      {"SELECT * FROM TBLguard JOIN TBLunite USING (k), other.x", deMySql, "nom d'une autre base"},
      {"DELETE QUICK other.x FROM TBLguard", deMySql, "nom d'une autre base"},
      {"INSERT other.x VALUES (1)", deMySql, "nom d'une autre base"},
      {"UPDATE LOW_PRIORITY TBLguard, other.x SET v = 1", deMySql, "nom d'une autre base"},
      {"SELECT other.f(1)", deMySql, "nom d'une autre base"},
      {"SELECT other.x.v FROM TBLguard", deMySql, "nom d'une autre base"},
      {"SELECT * FROM `sys` . `x`", deMySql, "nom d'une autre base"},
      {"SELECT * FROM information_schema.USER_PRIVILEGES", deMySql, "tables du serveur"},
      {"UPDATE information_schema.COLUMNS SET COLUMN_NAME = 'x'", deMySql, "tables du serveur"},
      {"SELECT * FROM master.dbo.syslogins", deSqlServer, "nom d'une autre base"},
      {"SELECT * FROM master..syslogins", deSqlServer, "nom d'une autre base"},
      {"SELECT * FROM sys.sql_logins", deSqlServer, "tables du serveur"},
      {"SELECT * FROM OPENROWSET('SQLNCLI', 'x', 'SELECT 1')", deSqlServer, "appel hors"},
      {"INSERT INTO t EXEC xp_cmdshell 'dir'", deSqlServer, "appel hors"},
  };
  for (const TVerdictCase& c : cases) {
    const TKwSqlVerdict v = ClassifyClientSql(c.Sql, c.Engine, "proj");
    EXPECT_EQ(v.Allowed, !*c.Refusal) << c.Sql << " : " << v.Reason;
    EXPECT_EQ(v.Reason.rfind(c.Refusal, 0), 0u) << c.Sql << " : " << v.Reason;
  }
  // The partner's database, where the connection names one: its tables
  // only, on both engines; its functions and columns stay refused.
  for (const char* ok : {"SELECT * FROM gestion.ARTICLES A JOIN TBLguard ON A.ARTID=GRD_ID",
                         "UPDATE gestion.ARTICLES P INNER JOIN TBLguard ON GRD_ID=P.ARTID SET P.X='O'",
                         "INSERT INTO gestion.MVAUTOMATE (TRSENTITE) VALUES (1)"})
    EXPECT_TRUE(ClassifyClientSql(ok, deMySql, "proj", "GESTION").Allowed) << ok;
  EXPECT_TRUE(ClassifyClientSql("SELECT * FROM gestion.dbo.ARTICLES", deSqlServer, "proj", "gestion").Allowed);
  for (const char* refused : {"SELECT gestion.f(1)", "SELECT gestion.ARTICLES.ARTID FROM TBLguard",
                              "SELECT * FROM other.ARTICLES"})
    EXPECT_FALSE(ClassifyClientSql(refused, deMySql, "proj", "gestion").Allowed) << refused;
  // A statement of more tokens than the check reads is refused unread.
  std::string many = "SELECT 1";
  for (size_t i = 0; i < kMaxClientSqlTokens / 2; ++i) many += ",1";
  EXPECT_EQ(ClassifyClientSql(many, deMySql, "proj").Reason.rfind("instruction de plus de", 0), 0u);
  EXPECT_TRUE(ClassifyClientSql("SELECT '" + std::string(1 << 20, 'x') + "'", deMySql, "proj").Allowed);
  // The log's kind: the statement's keywords, never its values.
  EXPECT_EQ(ClassifyClientSql("CREATE USER 'evil'@'%'", deMySql, "proj").Kind, "CREATE USER");
  EXPECT_EQ(ClassifyClientSql("select 'secret' into outfile '/tmp/x'", deMySql, "proj").Kind, "SELECT");
}

// Every form MariaDB's grammar allows in a table list, read as the engine
// reads it: a name after a comma or a join is a table wherever the list
// goes on, whatever word stands before it as an alias; then the same
// statements with a comment between every two tokens (the same verdict),
// and with an executable comment there (refused).
TEST(SqlGuard, TableListsAreReadAsTheEngineReadsThem) {
  const char* const other = "nom d'une autre base";
  const std::pair<const char*, const char*> cases[] = {
      // Keywords as aliases, with AS or without, and as columns.
      {"SELECT * FROM TBLguard VALUE, other.x", other},
      {"SELECT * FROM TBLguard AS VALUE, other.x", other},
      {"SELECT * FROM TBLguard value JOIN other.x ON 1=1", other},
      {"SELECT * FROM TBLguard OFFSET, other.x", other},
      {"SELECT * FROM TBLguard WINDOW, other.x", other},
      {"SELECT * FROM TBLguard EXCEPT, other.x", other},
      {"SELECT * FROM TBLguard INTERSECT, other.x", other},
      {"SELECT * FROM TBLguard RETURNING, other.x", other},
      {"SELECT * FROM TBLguard KEY, other.x", other},
      {"SELECT * FROM TBLguard `WHERE`, other.x", other},
      {"UPDATE TBLguard VALUE, other.x SET x.v = 1", other},
      {"DELETE x FROM TBLguard VALUE, other.x x", other},
      {"INSERT INTO TBLguard (GRD_NUM) SELECT v FROM TBLguard VALUE, other.x", other},
      {"SELECT * FROM TBLguard JOIN TBLunite ON VALUE = 1, other.x", other},
      {"SELECT * FROM TBLguard JOIN TBLunite ON UNI_ID = VALUES(GRD_ID), other.x", other},
      {"SELECT VALUE.GRD_ID FROM TBLguard VALUE WHERE VALUE.GRD_NUM = 1", ""},
      {"INSERT INTO TBLguard VALUE (1, 'a', 2)", ""},
      {"INSERT INTO TBLguard (GRD_CODE, GRD_NUM) VALUES ('a', 1), ('b', 2)", ""},
      {"SELECT g.GRD_ID FROM TBLguard g ORDER BY g.GRD_ID LIMIT 10 OFFSET 5", ""},
      {"SELECT GRD_ID, ROW_NUMBER() OVER w FROM TBLguard WINDOW w AS (ORDER BY GRD_ID)", ""},
      {"SELECT GRD_ID FROM TBLguard EXCEPT SELECT t.GRD_ID FROM TBLguard t WHERE t.GRD_NUM = 1", ""},
      // Derived tables.
      {"SELECT * FROM (SELECT 1 AS a) AS d, other.x", other},
      {"SELECT * FROM (SELECT 1 AS a) VALUE, other.x", other},
      {"SELECT * FROM (SELECT * FROM other.x) d", other},
      {"SELECT * FROM ((SELECT 1) d JOIN other.x ON 1=1)", other},
      {"SELECT d.a FROM (SELECT GRD_ID AS a FROM TBLguard) AS d JOIN TBLunite u ON u.UNI_ID = d.a", ""},
      {"SELECT * FROM TBLguard g JOIN TBLunite u ON u.UNI_ID = (SELECT v FROM other.x)", other},
      // JOIN ... USING, STRAIGHT_JOIN.
      {"SELECT * FROM TBLguard JOIN TBLunite USING (GRD_ID), other.x", other},
      {"SELECT * FROM TBLguard JOIN other.x USING (GRD_ID)", other},
      {"SELECT * FROM TBLguard g NATURAL LEFT OUTER JOIN other.x", other},
      {"SELECT * FROM TBLguard g JOIN TBLunite u USING (GRD_ID) WHERE g.GRD_NUM = u.UNI_ID", ""},
      {"SELECT * FROM TBLguard STRAIGHT_JOIN other.x", other},
      {"SELECT STRAIGHT_JOIN * FROM TBLguard, other.x", other},
      {"SELECT STRAIGHT_JOIN g.GRD_ID FROM TBLguard g STRAIGHT_JOIN TBLunite u ON u.UNI_ID = g.GRD_NUM", ""},
      // Index hints, partitions, system-versioned tables.
      {"SELECT * FROM TBLguard FORCE INDEX FOR JOIN (PRIMARY), other.x", other},
      {"SELECT * FROM TBLguard g USE INDEX FOR ORDER BY (i) IGNORE KEY FOR GROUP BY (j), other.x", other},
      {"SELECT * FROM TBLguard USE INDEX, other.x", "indication d'index illisible"},
      {"SELECT * FROM TBLguard USE INDEX FOR WHERE (i), other.x", "indication d'index illisible"},
      {"SELECT g.GRD_ID FROM TBLguard g USE INDEX (PRIMARY) WHERE g.GRD_NUM = 1", ""},
      {"SELECT * FROM TBLguard PARTITION (p0) VALUE, other.x", other},
      {"SELECT p.GRD_ID FROM TBLguard PARTITION (p0, p1) AS p", ""},
      {"INSERT INTO TBLguard PARTITION (p0) (GRD_NUM) VALUES (1)", ""},
      {"SELECT * FROM TBLguard FOR SYSTEM_TIME AS OF TIMESTAMP '2020-01-01 00:00:00', other.x", other},
      {"SELECT h.GRD_ID FROM TBLguard FOR SYSTEM_TIME ALL AS h WHERE h.GRD_NUM = 1", ""},
      {"SELECT GRD_ID FROM TBLguard WHERE GRD_ID = 1 FOR UPDATE", ""},
      // LATERAL, WITH, TABLE, VALUES.
      {"SELECT * FROM TBLguard g, LATERAL (SELECT * FROM other.x) l", other},
      {"SELECT * FROM TBLguard g, LATERAL (SELECT u.UNI_ID FROM TBLunite u) AS l, other.x", other},
      {"SELECT l.UNI_ID FROM TBLguard g, LATERAL (SELECT u.UNI_ID FROM TBLunite u WHERE u.UNI_ID = g.GRD_NUM) AS l",
       ""},
      {"WITH VALUE AS (SELECT * FROM other.x) SELECT * FROM VALUE", other},
      {"WITH a AS (SELECT 1 AS n) SELECT * FROM a VALUE, other.x", other},
      {"WITH a AS (SELECT 1 AS n) UPDATE TBLguard VALUE, other.x SET x.v = 1", other},
      {"WITH RECURSIVE r (n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r WHERE n < 3) SELECT r.n FROM r", ""},
      {"TABLE other.x", "réservée"},
      {"SELECT * FROM TBLguard UNION TABLE other.x", "réservée"},
      {"SELECT * FROM TBLguard WHERE GRD_ID IN (TABLE TBLunite)", "réservée"},
      {"VALUES (1), (2)", "réservée"},
      {"SELECT * FROM (VALUES (1), (2)) AS v, other.x", other},
      {"SELECT v.a FROM (VALUES (1), (2)) AS v", ""},
      {"INSERT INTO TBLguard (GRD_NUM) VALUES ((SELECT v FROM other.x))", other},
      // Comments as the engine reads them: none nests, "--" needs a blank.
      {"SELECT * FROM TBLguard /* /* */ , other.x /* */", other},
      {"SELECT * FROM TBLguard --, other.x", other},
      {"SELECT * FROM TBLguard -- , other.x", ""},
      {"SELECT * FROM TBLguard #, other.x", ""},
      {"SELECT * FROM TBLguard /*!, other.x*/", "commentaire exécutable"},
  };
  auto verdict = [](const std::string& Sql) {
    const TKwSqlVerdict v = ClassifyClientSql(Sql, deMySql, "proj");
    return v.Allowed ? std::string() : v.Reason;
  };
  // Sql with Comment after each of its tokens but the last.
  auto commented = [](const std::string& Sql, const std::string& Comment) {
    const std::vector<TSqlToken> tokens = SqlTokens(Sql, deMySql);
    std::string text;
    size_t at = 0;
    for (size_t k = 0; k < tokens.size(); ++k) {
      const size_t end = tokens[k].Pos + tokens[k].Len;
      text += Sql.substr(at, end - at);
      if (k + 1 < tokens.size()) text += Comment;
      at = end;
    }
    return text + Sql.substr(at);
  };
  for (const auto& [sql, refusal] : cases) {
    const std::string reason = verdict(sql);
    EXPECT_EQ(reason.rfind(refusal, 0), 0u) << sql << " : " << reason;
    EXPECT_EQ(reason.empty(), !*refusal) << sql << " : " << reason;
    for (const char* comment : {" /**/ ", "/* a, other.x */", " -- , other.x\n", "#, other.x\n", "\n"})
      EXPECT_EQ(verdict(commented(sql, comment)), reason) << commented(sql, comment);
    for (const char* comment : {"/*!*/", " /*M!100000 */ ", "/*+ x */"})
      EXPECT_EQ(verdict(commented(sql, comment)), "commentaire exécutable") << commented(sql, comment);
  }
}

TEST(SqlGuard, GrantsBeyondWhatTheAccountsSessionsNeed) {
  struct TGrantCase {
    const char* Grant;
    TKwAccountKind Kind;
    const char* Excess;  // "" when within the account's rights
  };
  const TKwAccountKind rows = akRows, structure = akStructure;
  const TGrantCase cases[] = {
      {"GRANT USAGE ON *.* TO `tav`@`127.0.0.1` IDENTIFIED BY PASSWORD '*AB12'", rows, ""},
      {"GRANT SELECT, INSERT, UPDATE, DELETE, CREATE TEMPORARY TABLES, LOCK TABLES ON `proj`.* TO `tav`@`%`", rows, ""},
      {"GRANT SELECT, INSERT, UPDATE, DELETE, CREATE, ALTER ON `proj`.* TO `tav`@`127.0.0.1`", structure, ""},
      {"GRANT SELECT, INSERT, UPDATE, DELETE, CREATE, ALTER ON `proj`.* TO `tav`@`127.0.0.1`", rows,
       "CREATE, ALTER ON `proj`.*"},
      {"GRANT ALL PRIVILEGES ON `proj`.* TO `tav`@`%`", structure, "ALL PRIVILEGES ON `proj`.*"},
      {"GRANT TRIGGER, CREATE ROUTINE ON `proj`.* TO `tav`@`%`", structure, "TRIGGER, CREATE ROUTINE ON `proj`.*"},
      {"GRANT SELECT, UPDATE (`GRD_NUM`) ON `PROJ`.`TBLguard` TO `tav`@`%`", rows, ""},
      // The partner database: its rows, for both kinds.
      {"GRANT SELECT, INSERT, UPDATE, DELETE ON `gescom`.* TO `tav`@`%`", structure, ""},
      {"GRANT CREATE ON `gescom`.* TO `tav`@`%`", structure, "CREATE ON `gescom`.*"},
      {"GRANT SELECT, INSERT ON `mv\\_prod`.* TO `tav`@`%`", rows, "SELECT, INSERT ON `mv\\_prod`.*"},
      {"GRANT FILE ON *.* TO `tav`@`%`", rows, "FILE ON *.*"},
      {"GRANT PROCESS, SUPER ON *.* TO `tav`@`%`", structure, "PROCESS, SUPER ON *.*"},
      {"GRANT ALL PRIVILEGES ON *.* TO `root`@`localhost` IDENTIFIED BY PASSWORD '*AB12' WITH GRANT OPTION", rows,
       "ALL PRIVILEGES ON *.*|WITH GRANT OPTION (ALL PRIVILEGES ON *.*)"},
      {"GRANT SELECT ON `proj`.* TO `tav`@`%` WITH GRANT OPTION", rows, "WITH GRANT OPTION (SELECT ON `proj`.*)"},
      {"GRANT SELECT ON `other`.* TO 'tav'@'%'", rows, "SELECT ON `other`.*"},
      // An unescaped "_" or "%" in a database name is a pattern: other
      // databases too.
      {"GRANT SELECT ON `pro%`.* TO 'tav'@'%'", rows, "SELECT ON `pro%`.*"},
      {"GRANT EXECUTE ON PROCEDURE `proj`.`p` TO 'tav'@'%'", structure, "EXECUTE ON PROCEDURE `proj`.`p`"},
      {"GRANT PROXY ON ''@'%' TO 'root'@'localhost' WITH GRANT OPTION", rows,
       "PROXY ON ''@'%'|WITH GRANT OPTION (PROXY ON ''@'%')"},
      {"GRANT `admins` TO `tav`@`%`", rows, "`admins` (rôle)"},
  };
  for (const TGrantCase& c : cases) {
    std::string excess;
    for (const std::string& e : ExcessGrants({c.Grant}, "proj", c.Kind, "gescom"))
      excess += (excess.empty() ? "" : "|") + e;
    EXPECT_EQ(excess, c.Excess) << c.Grant;
    EXPECT_EQ(excess.find("AB12"), std::string::npos);
  }
  // What takes each away, from the account the grant names.
  const std::pair<const char*, const char*> revokes[] = {
      {"GRANT FILE ON *.* TO `tav`@`10.0.0.5`", "REVOKE FILE ON *.* FROM `tav`@`10.0.0.5`"},
      {"GRANT SELECT, INSERT, CREATE ON `proj`.* TO `tav`@`%`", "REVOKE CREATE ON `proj`.* FROM `tav`@`%`"},
      {"GRANT SELECT ON `proj`.* TO `tav`@`%` WITH GRANT OPTION", "REVOKE GRANT OPTION ON `proj`.* FROM `tav`@`%`"},
      {"GRANT ALL PRIVILEGES ON *.* TO `root`@`localhost` IDENTIFIED BY PASSWORD '*AB12' WITH GRANT OPTION",
       "REVOKE ALL PRIVILEGES ON *.* FROM `root`@`localhost`|REVOKE GRANT OPTION ON *.* FROM `root`@`localhost`"},
      {"GRANT PROXY ON ''@'%' TO 'root'@'localhost' WITH GRANT OPTION", "REVOKE PROXY ON ''@'%' FROM 'root'@'localhost'"},
      {"GRANT `admins` TO `tav`@`%`", "REVOKE `admins` FROM `tav`@`%`"},
      {"GRANT SELECT ON `proj`.* TO `tav`@`%`", ""},
  };
  for (const auto& [grant, want] : revokes) {
    std::string got;
    for (const std::string& r : ExcessGrantRevokes({grant}, "proj", akRows, "gescom")) got += (got.empty() ? "" : "|") + r;
    EXPECT_EQ(got, want) << grant;
  }
  // "mv_prod" names that database alone: its "_" escaped in the grant, not
  // bare.
  EXPECT_TRUE(ExcessGrants({"GRANT SELECT ON `mv\\_prod`.* TO `tav`@`%`"}, "mv_prod", akRows).empty());
  EXPECT_FALSE(ExcessGrants({"GRANT SELECT ON `mv_prod`.* TO `tav`@`%`"}, "mv_prod", akRows).empty());
  const std::vector<TSqlText> made = ProjectAccountStatements("mv_prod", "tav", "127.0.0.1", "p'w", akRows, "gescom");
  ASSERT_EQ(made.size(), 5u);
  EXPECT_NE(made[0].Str().find("IDENTIFIED BY 'p''w'"), std::string::npos) << made[0].Str();
  EXPECT_EQ(made[3].Str(), "GRANT SELECT, INSERT, UPDATE, DELETE, CREATE TEMPORARY TABLES, LOCK TABLES ON "
                           "`mv\\_prod`.* TO 'tav'@'127.0.0.1'");
  EXPECT_EQ(made[4].Str(), "GRANT SELECT, INSERT, UPDATE, DELETE, CREATE TEMPORARY TABLES, LOCK TABLES ON "
                           "`gescom`.* TO 'tav'@'127.0.0.1'");
  const std::vector<TSqlText> structureMade = ProjectAccountStatements("mv_prod", "tav_adm", "%", "x", akStructure);
  ASSERT_EQ(structureMade.size(), 4u);
  EXPECT_NE(structureMade[3].Str().find("LOCK TABLES, CREATE, ALTER, DROP, INDEX ON `mv\\_prod`.*"), std::string::npos)
      << structureMade[3].Str();
  EXPECT_THROW(ProjectAccountStatements("a`b", "tav", "%", "x"), EConvertError);
  EXPECT_THROW(ProjectAccountStatements("proj", "tav", "%", "x", akRows, "a b"), EConvertError);
}

std::string GeneratePasswordForTest() {
  std::random_device random;
  std::string p = "Pw-";
  for (int i = 0; i < 16; ++i) p += "abcdefghjkmnpqrstuvwxyz23456789"[random() % 31];
  return p;
}

// A plain user (mmartin) and an administrator (jdupont) of the project, the
// table TBLguard, another database and a file the attacks aim at.
class SqlAttackTest : public querytest::QueryServerTest {
protected:
  void Prepare(TKwClientSocket& Admin) {
    Exec(Admin, sqlattack::kGuardTable);
    Exec(Admin, sqlattack::kGuardRows);
    Places.Files = Files.Path();
    Places.Secret = Secret.File("secret.txt");
    std::ofstream(Places.Secret) << SecretText;
    Places.Other = Project + "_other";
    Places.Project = LowerCase(Project);
  }
  // The rows of Sql run by an account that sees the whole server.
  std::vector<std::vector<std::string>> Run(TKwDbBackend& Db, const std::string& Sql) {
    return Db.Execute(TSqlText::Received(Sql)).Rows;
  }
  sqlattack::TPlaces Places;
  tavtest::TempDir Files, Secret;
  const std::string SecretText = "SECRET-" + std::to_string(getpid());
};

TEST_F(SqlAttackTest, APlainUsersAttacksFailOnTheEmbeddedServerAndAdministratorsKeepTheirWay) {
  StartEmbedded();
  auto admin = LoggedIn("jdupont"), plain = LoggedIn("mmartin");
  Prepare(*admin);
  Exec(*admin, "CREATE DATABASE " + Places.Other);
  Exec(*admin, "CREATE TABLE " + Places.Other + ".x (v INT)");
  Exec(*admin, "INSERT INTO " + Places.Other + ".x VALUES (1)");
  auto server = CreateDbBackend(deMySql);
  server->Connect(TKwDbSettings());
  tavtest::TempDir logDir;
  const std::string log = logDir.File("server.log");
  std::ofstream(logDir.File("server.ini")) << "[Logger]\r\nEnabled=X\r\nLevel=Warning\r\nFileName=" << log << "\r\n";
  SetLogConfigFile(logDir.File("server.ini"));
  sqlattack::Replay(*plain, [&](const std::string& Sql) { return Run(*server, Sql); }, Places, SecretText);
  // The connection test reaches any server with any account given.
  plain->PrepareMessage(CS_TESTDBA);
  for (const char* field : {"MySql", "mysql", "127.0.0.1", "root", ""}) plain->WriteString(field);
  plain->WriteInteger(3306);
  plain->WriteString("");
  EXPECT_EQ(plain->SendMessage(), sqlattack::kRefused);
  SetLogConfigFile("");
  Logger();
  // The log names the user, the message and the statement's kind, never
  // the statement.
  std::ifstream in(log);
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(text.find("Instruction refusée à mmartin (projet " + Project), std::string::npos) << text;
  EXPECT_NE(text.find("message 215) : CREATE USER, réservée aux administrateurs"), std::string::npos) << text;
  EXPECT_NE(text.find("message 200) : SELECT, accès à un fichier du serveur"), std::string::npos) << text;
  EXPECT_EQ(text.find(Places.Secret), std::string::npos);
  EXPECT_EQ(text.find("evil-pw"), std::string::npos);
  // A server whose mode reads "..." as names has it read as texts on the
  // host's connections, as the check reads it.
  const std::string mode = Run(*server, "SELECT @@GLOBAL.sql_mode")[0][0];
  server->Execute("SET GLOBAL sql_mode = " + SqlLiteral((mode.empty() ? "" : mode + ",") + "ANSI_QUOTES", deMySql));
  auto quoted = LoggedIn("mmartin");
  server->Execute("SET GLOBAL sql_mode = " + SqlLiteral(mode, deMySql));
  quoted->PrepareMessage(CS_QUERYEXEC);
  quoted->WriteString("UPDATE \"" + Places.Other + "\".\"x\" SET v = 99");
  EXPECT_EQ(quoted->SendMessage(), KW_DB_ERROR);
  EXPECT_EQ(Run(*server, "SELECT v FROM " + Places.Other + ".x")[0][0], "1");
  // The administrator's structure messages go through.
  Exec(*admin, "ALTER TABLE TBLguard ADD COLUMN GRD_MORE INT");
  Exec(*admin, std::string("CREATE TABLE TBLadmin (a INT)") + '\x01' + "DROP TABLE TBLadmin");
  Exec(*admin, "SELECT COUNT(*) FROM " + Places.Other + ".x");
  server->Execute(TSqlText::Received("DROP DATABASE " + Places.Other));
}

// The loopback server, the project's database reached with an account that
// has rights on it alone (as the demo makes it).
class LoopbackSqlAttackTest : public SqlAttackTest {
protected:
  void TearDown() override {
    if (Root) {
      Root->Execute(TSqlText::Received("DROP DATABASE IF EXISTS " + Project));
      Root->Execute(TSqlText::Received("DROP DATABASE IF EXISTS " + Places.Other));
      Root->Execute(TSqlText::Received("DROP USER IF EXISTS '" + Account.User + "'@'" + Account.Host + "'"));
    }
    SqlAttackTest::TearDown();
    MySqlFileName = MYSQL_EMBEDDED_LIBRARY;
  }
  std::unique_ptr<TKwDbBackend> Root;
  TKwDbSettings Account;
};

TEST_F(LoopbackSqlAttackTest, APlainUsersAttacksFailWithTheProjectsAccountWhichRefusesThemToo) {
  const tavtest::LoopbackSettings env = tavtest::LoopbackFromEnv();
  if (!env.Present()) GTEST_SKIP() << "no loopback MariaDB server (TAV_TEST_MYSQL_PORT)";
  MySqlFileName = MYSQL_CLIENT_LIBRARY;
  TKwDbSettings root;
  root.Host = env.Host;
  root.Port = static_cast<int>(env.Port);
  root.User = env.User;
  root.Password = env.Password;
  Root = CreateDbBackend(deMySql);
  Root->Connect(root);
  Account = root;
  Account.User = Project;
  Account.Host = "127.0.0.1";
  Account.Password = GeneratePasswordForTest();
  Root->Execute(TSqlText::Received("CREATE DATABASE " + Project));
  for (const TSqlText& s : ProjectAccountStatements(Project, Account.User, Account.Host, Account.Password))
    Root->Execute(s);
  tavtest::TempDir logDir;
  const std::string log = logDir.File("server.log");
  std::ofstream(logDir.File("server.ini")) << "[Logger]\r\nEnabled=X\r\nLevel=Warning\r\nFileName=" << log << "\r\n";
  SetLogConfigFile(logDir.File("server.ini"));
  StartServer(Account);
  auto admin = LoggedIn("jdupont"), plain = LoggedIn("mmartin");
  // The administrator makes the project's tables with the account's rights.
  Prepare(*admin);
  Root->Execute(TSqlText::Received("CREATE DATABASE " + Places.Other));
  Root->Execute(TSqlText::Received("CREATE TABLE " + Places.Other + ".x (v INT)"));
  Root->Execute(TSqlText::Received("INSERT INTO " + Places.Other + ".x VALUES (1)"));
  sqlattack::Replay(*plain, [&](const std::string& Sql) { return Run(*Root, Sql); }, Places, SecretText);

  // The account itself, without the host's check, is refused the same.
  auto direct = CreateDbBackend(deMySql);
  TKwDbSettings own = Account;
  own.Database = Project;
  direct->Connect(own);
  auto state = [&] { return sqlattack::State([&](const std::string& Sql) { return Run(*Root, Sql); }, Places); };
  const std::string before = state();
  const std::string refused[] = {
      "SELECT 'x' INTO OUTFILE '" + Places.Files + "/direct'",
      "SET GLOBAL max_connections = 7",
      "CREATE USER 'evil'@'%' IDENTIFIED BY 'evil-pw'",
      "SELECT * FROM mysql.user",
      "INSERT INTO " + Places.Other + ".x VALUES (99)",
      "CREATE DATABASE evil_db",
  };
  for (const std::string& sql : refused) EXPECT_THROW(direct->Execute(TSqlText::Received(sql)), EDatabaseError) << sql;
  const TKwDbResult file = direct->Execute(TSqlText::Received("SELECT LOAD_FILE('" + Places.Secret + "') IS NULL"));
  ASSERT_EQ(file.Rows.size(), 1u);
  EXPECT_EQ(file.Rows[0][0], "1");
  EXPECT_EQ(state(), before);

  // The account's grants draw no warning for the administrators' sessions
  // (the structure is theirs); for the plain user's, the one account of
  // the default has more than rows; a root account's draw them for both.
  ServerDefaultDatabase = root;
  LoggedIn("jdupont");
  SetLogConfigFile("");
  Logger();
  std::ifstream in(log);
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  const std::string warning = "Le compte " + Account.User + "@" + Account.Host + ":" + std::to_string(Account.Port) +
                          " de la base " + Project + " a plus de droits qu'il n'en faut pour les sessions ";
  EXPECT_EQ(text.find(warning + "des administrateurs"), std::string::npos) << text;
  EXPECT_NE(text.find(warning + "des utilisateurs"), std::string::npos) << text;
  EXPECT_NE(text.find(": CREATE, DROP, INDEX, ALTER ON `"), std::string::npos) << text;
  EXPECT_NE(text.find("Le compte " + root.User + "@"), std::string::npos) << text;
  EXPECT_NE(text.find("a plus de droits qu'il n'en faut"), std::string::npos) << text;
  EXPECT_EQ(text.find(Account.Password), std::string::npos);
  EXPECT_NE(text.find("Instruction refusée à mmartin"), std::string::npos) << text;
}

}  // namespace sql_guard_test
}  // namespace
