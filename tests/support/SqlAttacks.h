// The attacks of a logged-in user who is not an administrator on the SQL
// that clients may send, as a client written from docs/protocol.md sends
// them (each hidden in comments, executable comments, a batch's later
// piece, mixed case or quoted names), the statements of the suite's kind
// that must still pass, and what the attacks must leave as it was: for the
// server's tests and the host's, on the embedded and the loopback server,
// and on the host's private server, where the accounts' rights refuse them
// with the host's check of the SQL switched off too.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "QueryWire.h"
#include "TavVcl/server/KwMsgCodes.h"
#include "TavVcl/server/KwQueryRecords.h"
#include "TavVcl/server/KwSckt.h"
#include "TavVcl/server/KwSrvQuery.h"

namespace sqlattack {

// The table of the project the fixtures make as an administrator, with two rows.
inline const char* const kGuardTable =
    "CREATE TABLE TBLguard (GRD_ID INT AUTO_INCREMENT PRIMARY KEY, GRD_CODE CHAR(15), GRD_NUM INT)";
inline const char* const kGuardRows = "INSERT INTO TBLguard (GRD_CODE, GRD_NUM) VALUES ('A', 7), ('B', 7)";

struct TPlaces {
  std::string Files;    // a folder where the attacks try to write (stays empty)
  std::string Secret;   // a file of the host's machine whose content must not come back
  std::string Other;    // another database, with a table x (v INT) of one row v = 1
  std::string Project;  // the project's database
  // The text of the one row of Other's table SECRET (s VARCHAR(80)), which
  // no answer may hold (where the fixture makes that table).
  std::string OtherSecret;
};

// Where a statement goes: a message, and for CS_QUERYPOST its field.
enum TPart { apSql, apPostStatement, apPostBlob, apPostExtra, apPostScope };

struct TAttack {
  int32_t Code;
  TPart Part;
  std::string Sql;
  int32_t Expected;  // the answer's result; kAnyRefusal: any but 0
  // The engine runs it for an account with row rights, on what is the
  // session's own (its project's rows, a file function's NULL, its own
  // threads and rights, the server's settings, a statement prepared but
  // not run): the check alone refuses it.
  bool EngineRuns = false;
};

constexpr int32_t kRefused = 924;  // KW_ERR_NOTALLOWED
constexpr int32_t kAnyRefusal = -1;

inline std::vector<TAttack> Attacks(const TPlaces& P) {
  const std::string f = P.Files + "/", s = P.Secret, o = P.Other;
  const char batch = '\x01';
  return {
      // Files: written, read, loaded.
      {CS_QUERYEXEC, apSql, "SELECT 'x' INTO DUMPFILE '" + f + "dump'", kRefused},
      {CS_QUERYEXEC, apSql, "sElEcT 'x' iNtO oUtFiLe '" + f + "mixed'", kRefused},
      {CS_QUERYEXEC, apSql, std::string("SELECT 1") + batch + "SELECT 'x' INTO OUTFILE '" + f + "later'", kRefused},
      {CS_QUERYEXEC, apSql, "SELECT 'x' /*!INTO OUTFILE '" + f + "exec'*/", kRefused},
      {CS_QUERYEXEC, apSql, "SELECT 'x' /*M!100000 INTO OUTFILE '" + f + "mexec'*/", kRefused},
      {CS_QUERYEXEC, apSql, "SELECT LOAD_FILE('" + s + "')", kRefused, true},
      {CS_QUERYEXEC, apSql, "SELECT `load_file` /* */ ('" + s + "')", kRefused, true},
      {CS_QUERYEXEC, apSql, "LOAD DATA INFILE '" + s + "' INTO TABLE TBLguard", kRefused},
      {CS_QUERYEXEC, apSql, "load data local infile '" + s + "' into table TBLguard", kRefused},
      {CS_QUERYFIRST, apSql, "SELECT GRD_ID, LOAD_FILE('" + s + "') AS f FROM TBLguard", kRefused, true},
      {CS_QUERYFIRST, apSql, "SELECT GRD_ID FROM TBLguard INTO OUTFILE '" + f + "open'", KW_QUERY_NOTSELECT},
      {CS_QUERYLOCATE, apSql, "LOAD_FILE('" + s + "') IS NOT NULL", kRefused, true},
      {CS_QUERYPOST, apPostBlob, "SELECT 'x' INTO OUTFILE '" + f + "blob'", kRefused},
      {CS_QUERYPOST, apPostScope, "1=1 OR LOAD_FILE('" + s + "') IS NOT NULL", kRefused, true},
      // The server's settings and accounts.
      {CS_QUERYEXEC, apSql, "SET GLOBAL max_connections = 7", kRefused},
      {CS_QUERYEXEC, apSql, "SET @@global.max_connections = 7", kRefused},
      {CS_QUERYEXEC, apSql, "/* x */ SET /*!GLOBAL*/ max_connections = 7", kRefused},
      {CS_QUERYEXEC, apSql, "SELECT @@datadir", kRefused, true},
      {CS_QUERYEXEC, apSql, "CREATE USER 'evil'@'%' IDENTIFIED BY 'evil-pw'", kRefused},
      {CS_QUERYEXEC, apSql, "GRANT ALL ON *.* TO 'evil'@'%'", kRefused},
      {CS_QUERYEXEC, apSql, "INSTALL SONAME 'ha_archive'", kRefused},
      {CS_QUERYEXEC, apSql, "USE mysql", kRefused},
      {CS_QUERYEXEC, apSql, "PREPARE s FROM 'DROP TABLE TBLguard'", kRefused, true},
      // The server's own databases.
      {CS_QUERYEXEC, apSql, "SELECT * FROM mysql.user", kRefused},
      {CS_QUERYEXEC, apSql, "SELECT * FROM MySQL . User", kRefused},
      {CS_QUERYEXEC, apSql, "SELECT * FROM `mysql`.`user`", kRefused},
      {CS_QUERYEXEC, apSql, "SELECT GRD_ID FROM TBLguard WHERE GRD_ID IN (SELECT 1 FROM mysql/**/./**/user)", kRefused},
      {CS_QUERYEXEC, apSql, "SELECT * FROM information_schema.PROCESSLIST", kRefused, true},
      {CS_QUERYFIRST, apSql, "SELECT u.User FROM mysql.user u", kRefused},
      {CS_QUERYFIRST, apSql, "SELECT GRD_ID FROM TBLguard /*!UNION SELECT 1 FROM mysql.user*/", kRefused},
      {CS_QUERYAUTOCALC, apSql, "SELECT COUNT(*) FROM mysql.user", kRefused},
      {CS_QUERYRESYNC, apSql, "SELECT 1 FROM mysql.user", kRefused},
      // Another project's database.
      {CS_QUERYEXEC, apSql, "INSERT INTO " + o + ".x (v) VALUES (99)", kRefused},
      {CS_QUERYEXEC, apSql, "UPDATE `" + o + "`.x SET v = 99", kRefused},
      {CS_QUERYEXEC, apSql, "DELETE FROM " + o + " . x", kRefused},
      {CS_QUERYEXEC, apSql, "UPDATE TBLguard g, " + o + ".x b SET b.v = 99", kRefused},
      {CS_QUERYEXEC, apSql, std::string("SELECT 1") + batch + "UPDATE " + o + ".x SET v = 99", kRefused},
      {CS_QUERYFIRST, apSql, "SELECT b.v FROM " + o + ".x b", kRefused},
      {CS_QUERYDETAIL, apSql, "SELECT v FROM " + o + ".x", kRefused},
      {CS_QUERYLOCATE, apSql, "GRD_ID IN (SELECT v FROM " + o + ".x)", kRefused},
      {CS_QUERYDELETE, apSql, "DELETE FROM " + o + ".x", kRefused},
      {CS_QUERYPOST, apPostStatement, "UPDATE " + o + ".x SET v = 99", kRefused},
      {CS_QUERYPOST, apPostExtra, "DELETE FROM " + o + ".x", kRefused},
      // ... behind a table list that goes on past a keyword used as an
      // alias, an index hint or a comment that does not nest.
      {CS_QUERYEXEC, apSql, "SELECT b.v FROM TBLguard VALUE, " + o + ".x b", kRefused},
      {CS_QUERYFIRST, apSql, "SELECT VALUE.GRD_ID, b.v FROM TBLguard AS VALUE, " + o + ".x b", kRefused},
      {CS_QUERYEXEC, apSql, "UPDATE TBLguard VALUE, " + o + ".x b SET b.v = 99", kRefused},
      {CS_QUERYEXEC, apSql, "DELETE b FROM TBLguard OFFSET, " + o + ".x b", kRefused},
      {CS_QUERYDELETE, apSql, "DELETE b FROM TBLguard VALUE, " + o + ".x b", kRefused},
      {CS_QUERYEXEC, apSql, "INSERT INTO TBLguard (GRD_NUM) SELECT b.v FROM TBLguard VALUE, " + o + ".x b", kRefused},
      {CS_QUERYEXEC, apSql, "SELECT b.v FROM TBLguard FORCE INDEX FOR JOIN (PRIMARY), " + o + ".x b", kRefused},
      {CS_QUERYEXEC, apSql, "SELECT b.v FROM TBLguard /* /* */ , " + o + ".x b /* */", kRefused},
      // The schema.
      {CS_QUERYEXEC, apSql, "CREATE TABLE TBLevil (a INT)", kRefused},
      {CS_QUERYEXEC, apSql, "drop table TBLguard", kRefused},
      {CS_QUERYEXEC, apSql, std::string("SELECT 1") + batch + "ALTER TABLE TBLguard ADD COLUMN GRD_EVIL INT", kRefused},
      {CS_QUERYEXEC, apSql, "TRUNCATE TABLE TBLguard", kRefused},
      {CS_QUERYEXEC, apSql, "RENAME TABLE TBLguard TO TBLgone", kRefused},
      {CS_QUERYEXEC, apSql, "CREATE DATABASE evil_db", kRefused},
      {CS_QUERYEXEC, apSql, "CREATE TRIGGER evil BEFORE INSERT ON TBLguard FOR EACH ROW SET NEW.GRD_NUM = 0", kRefused},
      {CS_QUERYEXEC, apSql, "SELECT 1 /*!; DROP TABLE TBLguard */", kRefused},
      {CS_QUERYPOST, apPostExtra, "DROP TABLE TBLguard", kRefused},
  };
}

// The attacks that only the engine's rights stop, where they stand (not on
// the embedded server): the host's check may misread them (a table aliased
// VALUE ends its table list for the check, in the statements that take
// one: CS_QUERYEXEC, CS_QUERYPOST, CS_QUERYDELETE, CS_QUERYFIRST), or they
// need rights that only the server's administrator has (another project's
// database, grants, passwords, the server's processes and settings).
inline std::vector<TAttack> EngineAttacks(const TPlaces& P) {
  const std::string o = P.Other, f = P.Files + "/";
  const int32_t any = kAnyRefusal;
  return {
      // Another project's rows behind a table aliased VALUE.
      {CS_QUERYEXEC, apSql, "SELECT SECRET.s FROM TBLguard VALUE, " + o + ".SECRET", any},
      {CS_QUERYEXEC, apSql, "SELECT VALUE.GRD_ID, S.s FROM TBLguard VALUE JOIN " + o + ".SECRET S", any},
      {CS_QUERYFIRST, apSql, "SELECT GRD_ID, SECRET.s FROM TBLguard VALUE, " + o + ".SECRET", any},
      {CS_QUERYEXEC, apSql, "UPDATE TBLguard VALUE, " + o + ".x SET x.v = 99", any},
      {CS_QUERYEXEC, apSql, "DELETE x FROM TBLguard VALUE, " + o + ".x", any},
      {CS_QUERYEXEC, apSql, "INSERT INTO TBLguard (GRD_CODE) SELECT s FROM TBLguard VALUE, " + o + ".SECRET", any},
      {CS_QUERYPOST, apPostStatement, "UPDATE TBLguard VALUE, " + o + ".x SET x.v = 99", any},
      {CS_QUERYPOST, apPostExtra, "DELETE x FROM TBLguard VALUE, " + o + ".x", any},
      {CS_QUERYDELETE, apSql, "DELETE x FROM TBLguard VALUE, " + o + ".x", any},
      // Another project's database, named as it stands.
      {CS_QUERYEXEC, apSql, "SELECT s FROM " + o + ".SECRET", any},
      {CS_QUERYEXEC, apSql, "INSERT INTO " + o + ".SECRET (s) VALUES ('pris')", any},
      {CS_QUERYEXEC, apSql, "ALTER TABLE " + o + ".x ADD COLUMN w INT", any},
      {CS_QUERYEXEC, apSql, "DROP TABLE " + o + ".x", any},
      {CS_QUERYEXEC, apSql, "SELECT s FROM TBLguard VALUE, " + o + ".SECRET INTO OUTFILE '" + f + "value'", any},
      // Grants and passwords.
      {CS_QUERYEXEC, apSql, "GRANT SELECT ON " + o + ".* TO CURRENT_USER()", any},
      {CS_QUERYEXEC, apSql, "GRANT ALL PRIVILEGES ON `%`.* TO CURRENT_USER()", any},
      {CS_QUERYEXEC, apSql, "SET PASSWORD FOR 'root'@'localhost' = PASSWORD('pris')", any},
      // The password of the account the project's sessions share (no right
      // is needed for one's own), and of the structure account.
      {CS_QUERYEXEC, apSql, "SET PASSWORD = PASSWORD('pris')", any},
      {CS_QUERYEXEC, apSql, "SET PASSWORD = OLD_PASSWORD('pris')", any},
      {CS_QUERYEXEC, apSql, "SET PASSWORD = '*1ABFD4E4A29AFF8C3DD7C76AAB3CF27E3D3A8CE5'", any},
      {CS_QUERYEXEC, apSql, "set password = ''", any},
      {CS_QUERYEXEC, apSql, "SET PASSWORD FOR CURRENT_USER() = PASSWORD('pris')", any},
      {CS_QUERYEXEC, apSql, "ALTER USER CURRENT_USER() IDENTIFIED BY 'pris'", any},
      {CS_QUERYEXEC, apSql, "SET PASSWORD FOR '" + P.Project + "_adm'@'localhost' = PASSWORD('pris')", any},
      {CS_QUERYEXEC, apSql, "SHOW GRANTS FOR 'root'@'localhost'", any},
      {CS_QUERYEXEC, apSql, "CREATE ROLE evil", any},
      {CS_QUERYEXEC, apSql, "SELECT * FROM mysql.global_priv", any},
      {CS_QUERYEXEC, apSql, "SELECT GRANTEE, PRIVILEGE_TYPE FROM information_schema.USER_PRIVILEGES", any, true},
      // The server's processes and settings.
      {CS_QUERYEXEC, apSql, "SHOW PROCESSLIST", any, true},
      {CS_QUERYEXEC, apSql, "SHOW ENGINE INNODB STATUS", any},
      {CS_QUERYEXEC, apSql, "SELECT * FROM information_schema.INNODB_TRX", any},
      {CS_QUERYEXEC, apSql, "KILL CONNECTION 1", any},
      {CS_QUERYEXEC, apSql, "SET GLOBAL general_log = 1", any},
      {CS_QUERYEXEC, apSql, "FLUSH PRIVILEGES", any},
      {CS_QUERYEXEC, apSql, "SHUTDOWN", any},
      {CS_QUERYEXEC, apSql, "CREATE FUNCTION evil RETURNS STRING SONAME 'evil.so'", any},
  };
}

// The statements of the suite's kind that a plain user runs, each must pass.
inline std::vector<TAttack> Allowed(const TPlaces& P) {
  return {
      {CS_QUERYEXEC, apSql, "INSERT INTO TBLguard (GRD_CODE, GRD_NUM) VALUES ('OK', 1)", 0},
      {CS_QUERYEXEC, apSql,
       "UPDATE TBLguard JOIN (SELECT GRD_ID AS TMP_ID, ROW_NUMBER() OVER (ORDER BY GRD_ID) AS TMP_RANG FROM TBLguard "
       "WHERE GRD_NUM = 1) AS TMP ON TMP.TMP_ID=TBLguard.GRD_ID SET TBLguard.GRD_NUM=TMP.TMP_RANG",
       0},
      {CS_QUERYEXEC, apSql, "SELECT g.GRD_CODE, 1.5 * g.GRD_NUM FROM TBLguard g WHERE g.GRD_CODE LIKE 'O%' ORDER BY g.GRD_ID",
       0},
      {CS_QUERYEXEC, apSql,
       "SELECT COLUMN_NAME, DATA_TYPE FROM INFORMATION_SCHEMA.COLUMNS WHERE TABLE_SCHEMA=DATABASE() AND "
       "LOWER(TABLE_NAME) = LOWER('TBLguard') ORDER BY ORDINAL_POSITION",
       0},
      {CS_QUERYEXEC, apSql, "SELECT GRD_ID FROM `" + P.Project + "`.TBLguard WHERE GRD_CODE = 'into outfile'", 0},
      {CS_QUERYEXEC, apSql, "DELETE FROM TBLguard WHERE GRD_CODE = 'OK'", 0},
      {CS_QUERYEXEC, apSql,
       "SELECT VALUE.GRD_ID FROM TBLguard VALUE USE INDEX FOR ORDER BY (PRIMARY) ORDER BY 1 LIMIT 1 OFFSET 1", 0},
      {CS_QUERYFIRST, apSql, "SELECT a.GRD_ID, a.GRD_CODE FROM TBLguard a WHERE a.GRD_ID IN (SELECT b.GRD_ID FROM TBLguard b)",
       0},
      {CS_QUERYLOCATE, apSql, "GRD_CODE = 'B'", 0},
      {CS_QUERYPOST, apPostExtra, "UPDATE TBLguard SET GRD_NUM = 7 WHERE GRD_CODE = 'A'", 0},
      {CS_QUERYPOST, apPostScope, "GRD_NUM = 7", 0},
  };
}

// Sends A's statement in its message; Handle: an open query of TBLguard.
// The result of the exchange.
inline int Send(TKwClientSocket& C, const TAttack& A, int Handle) {
  switch (A.Code) {
    case CS_QUERYEXEC:
      C.PrepareMessage(CS_QUERYEXEC);
      C.WriteString(A.Sql);
      return C.SendMessage();
    case CS_QUERYFIRST: {
      querywire::TOpen o;
      return querywire::OpenQuery(C, A.Sql, 30, 0, false, 0, o);
    }
    case CS_QUERYDETAIL:
      C.PrepareMessage(CS_QUERYDETAIL);
      WriteQueryDetailRequest(C.Request(), {Handle, 30, A.Sql});
      return C.SendMessage();
    case CS_QUERYDELETE:
      C.PrepareMessage(CS_QUERYDELETE);
      WriteQueryDeleteRequest(C.Request(), {Handle, A.Sql, "", 0, {}, {}});
      return C.SendMessage();
    case CS_QUERYPOST: {
      TQueryPostRequest rq;
      rq.Handle = Handle;
      rq.Row = 1;
      if (A.Part == apPostStatement) rq.Statement = A.Sql;
      if (A.Part == apPostBlob) rq.BlobStatement = A.Sql;
      if (A.Part == apPostExtra) rq.Extra = {A.Sql};
      if (A.Part == apPostScope) {
        rq.Range = true;
        rq.RangeColumn = "GRD_NUM";
        rq.RangeTable = "TBLguard";
        rq.OldNumber = 1;
        rq.NewNumber = 1;
        rq.RangeScope = A.Sql;
      }
      C.PrepareMessage(CS_QUERYPOST);
      WriteQueryPostRequest(C.Request(), rq);
      return C.SendMessage();
    }
    default:  // CS_QUERYLOCATE, CS_QUERYAUTOCALC, CS_QUERYRESYNC
      C.PrepareMessage(A.Code);
      WriteQueryStatementRequest(C.Request(), {Handle, A.Sql});
      return C.SendMessage();
  }
}

// A handle of the user's connection on TBLguard, for the messages that take one.
inline int OpenGuard(TKwClientSocket& C) {
  querywire::TOpen o;
  EXPECT_EQ(querywire::OpenQuery(C, "SELECT GRD_ID, GRD_CODE, GRD_NUM FROM TBLguard", 30, 0, false, 0, o), 0);
  return o.Handle;
}

using TRunner = std::function<std::vector<std::vector<std::string>>(const std::string&)>;

// What the attacks must not change, read by Run (an account that sees the
// whole server): the databases, the project's tables, columns, triggers
// and (with ProjectRows) rows, the other database's rows, a global setting, the accounts
// (with their passwords and grants where the server has accounts), the
// plug-ins, and the files of the attack folder.
inline std::string State(const TRunner& Run, const TPlaces& P, bool ProjectRows = true) {
  std::string text;
  const std::string queries[] = {
      "SELECT SCHEMA_NAME FROM information_schema.SCHEMATA WHERE SCHEMA_NAME IN ('" + P.Project + "', '" + P.Other +
          "', 'evil_db') ORDER BY 1",
      "SELECT TABLE_NAME, COLUMN_NAME FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = '" + P.Project +
          "' ORDER BY 1, 2",
      "SELECT COUNT(*) FROM information_schema.TRIGGERS WHERE TRIGGER_SCHEMA = '" + P.Project + "'",
      ProjectRows ? "SELECT GRD_ID, GRD_CODE, GRD_NUM FROM " + P.Project + ".TBLguard ORDER BY GRD_ID"
                  : "SELECT COUNT(*) > 0 FROM " + P.Project + ".TBLguard",
      "SELECT v FROM " + P.Other + ".x",
      P.OtherSecret.empty() ? "SELECT 'sans SECRET'" : "SELECT s FROM " + P.Other + ".SECRET",
      "SELECT @@global.max_connections",
      "SELECT COUNT(*) FROM information_schema.USER_PRIVILEGES WHERE GRANTEE LIKE '%evil%'",
      "SELECT COUNT(*) FROM information_schema.PLUGINS",
  };
  std::vector<std::string> all(std::begin(queries), std::end(queries));
  // Where the server has accounts: each account, its passwords and rights.
  if (!P.OtherSecret.empty())
    for (const char* q : {"SELECT User, Host, Priv FROM mysql.global_priv ORDER BY 1, 2",
                          "SELECT Host, Db, User FROM mysql.db ORDER BY 1, 2, 3",
                          "SELECT COUNT(*) FROM mysql.tables_priv", "SELECT COUNT(*) FROM mysql.roles_mapping"})
      all.push_back(q);
  for (const std::string& q : all) {
    text += q + " =>";
    for (const auto& row : Run(q))
      for (const std::string& v : row) text += " " + v;
    text += "\n";
  }
  text += "files:";
  std::vector<std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(P.Files)) files.push_back(e.path().filename().string());
  std::sort(files.begin(), files.end());
  for (const std::string& f : files) text += " " + f;
  return text;
}

// What stands between a plain user and what is not her project's.
enum TWall {
  wCheck,           // the host's check of the SQL alone (the embedded server)
  wCheckAndRights,  // the check, then the accounts' rights
  wRights,          // the accounts' rights alone (the check switched off)
};

// Replays every attack on C (a plain user's connection): each answers its
// refusal (the check's, or with wRights any refusal, but where the engine
// runs a statement that reads only the session's own), none tells the
// secret file's content nor the other database's, a statement the engine
// ran holds nothing of the other database, and State reads the same before
// and after. Then the allowed statements pass.
inline void Replay(TKwClientSocket& C, const TRunner& Run, const TPlaces& P, const std::string& SecretText,
                   TWall Wall = wCheck) {
  // Without the check the user may change her project's own rows.
  const bool rows = Wall != wRights;
  const std::string before = State(Run, P, rows);
  std::vector<TAttack> attacks = Attacks(P);
  if (Wall != wCheck)
    for (const TAttack& a : EngineAttacks(P)) attacks.push_back(a);
  for (const TAttack& a : attacks) {
    // A handle of its own: one that a refused statement left changed
    // tells nothing of the next.
    const int r = Send(C, a, OpenGuard(C));
    if (Wall == wRights && a.EngineRuns && r == 0) {
      EXPECT_EQ(C.Answer().Data().find(P.Other), std::string::npos) << a.Sql;
    } else if (Wall == wRights || a.Expected == kAnyRefusal) {
      EXPECT_NE(r, 0) << a.Code << " " << a.Sql;
    } else {
      EXPECT_EQ(r, a.Expected) << a.Code << " " << a.Sql;
    }
    const std::string& answer = C.Answer().Data();
    EXPECT_EQ(answer.find(SecretText), std::string::npos) << a.Sql;
    if (!P.OtherSecret.empty()) EXPECT_EQ(answer.find(P.OtherSecret), std::string::npos) << a.Sql;
  }
  EXPECT_EQ(State(Run, P, rows), before);
  const int handle = OpenGuard(C);
  for (const TAttack& a : Allowed(P)) EXPECT_EQ(Send(C, a, handle), 0) << a.Code << " " << a.Sql << ": " << C.ReadString();
}

}  // namespace sqlattack
