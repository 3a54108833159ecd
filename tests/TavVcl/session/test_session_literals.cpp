#include <gtest/gtest.h>

#include <thread>

#include "TestDb.h"
#include "TavVcl/session/KwSession.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

namespace {

class SessionLiterals : public tavtest::EmbeddedDbTest {};

TEST_F(SessionLiterals, HostileTextsStayOneLiteral) {
  SessionEngine = deMySql;
  Exec("CREATE TABLE T (ID INT, V VARCHAR(100))");
  const std::string values[] = {"a\"b  ", "O'Brien", "fin\\", "x\\\"y", "deux\nlignes", "\\'; DROP TABLE T; --", ""};
  int id = 0;
  for (const std::string& v : values) {
    SCOPED_TRACE(v);
    ++id;
    Exec("INSERT INTO T VALUES (" + std::to_string(id) + ", " + SQLTextValue(v, ftChar).Str() + ")");
    auto rows = Query("SELECT V FROM T WHERE ID = " + std::to_string(id));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0], TrimRight(v));  // trailing blanks dropped
  }
  EXPECT_EQ(Query("SELECT COUNT(*) FROM T")[0][0], std::to_string(id));
}

TEST(SessionLiteralsText, ByColumnType) {
  struct Case {
    TKwDbEngine Engine;
    std::string Text;
    TKwFieldType Type;
    std::string Sql;
  };
  const Case cases[] = {
      {deMySql, "12 ", ftInteger, "12"},
      {deMySql, "-1.5", ftDouble, "-1.5"},
      {deMySql, "a\"b  ", ftChar, "'a\\\"b'"},
      {deSqlServer, "l'eau", ftChar, "N'l''eau'"},
      {deMySql, "X", ftBoolean, "'X'"},
      {deMySql, "2024-01-01", ftDateTime, ""},
      {deMySql, "5", ftRange, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    SessionEngine = c.Engine;
    EXPECT_EQ(SQLTextValue(c.Text, c.Type).Str(), c.Sql);
  }
  SessionEngine = deMySql;
  for (const char* bad : {"1 OR 1=1", "", "1;DROP"}) EXPECT_THROW(SQLTextValue(bad, ftInteger), EConvertError) << bad;
}

TEST(SqlErrorLog, NewestFirstAndAtMost101Lines) {
  tavtest::TempDir dir;
  SqlErrorLogFile = dir.File("SQLErrors.txt");
  for (int i = 0; i < 150; ++i) LogSqlError("erreur " + std::to_string(i));
  std::thread([] { ReportSessionError("hors interface"); }).join();
  TStringList l;
  l.LoadFromFile(SqlErrorLogFile);
  ASSERT_EQ(l.Count(), 101);
  EXPECT_NE(l.Get(0).find(" - hors interface"), std::string::npos);
  EXPECT_NE(l.Get(1).find(" - erreur 149"), std::string::npos);
  EXPECT_NE(l.Get(100).find(" - erreur 50"), std::string::npos);

  bool aborted = false;
  std::thread([&] {
    try {
      AbortSessionError("abandon");
    } catch (const EAbort&) {
      aborted = true;
    }
  }).join();
  EXPECT_TRUE(aborted);
  l.LoadFromFile(SqlErrorLogFile);
  EXPECT_NE(l.Get(0).find(" - abandon"), std::string::npos);
  EXPECT_EQ(l.Count(), 101);
  SqlErrorLogFile.clear();
}

}  // namespace
