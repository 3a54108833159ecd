// The light result set: the 215 answer decoded into a column-major grid,
// access outside the result, the cell converters and the CSV export; then
// against the application server and MariaDB.
#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "FakeServer.h"
#include "SessionServer.h"
#include "TavVcl/foundation/KwSqlTools.h"
#include "TestDb.h"
#include "TavVcl/server/KwMsgCodes.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwSession.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exceptions.h"

namespace {

std::string ReadFile(const std::string& Name) {
  std::ifstream in(Name, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class ResultSet : public ::testing::Test {
protected:
  void SetUp() override {
    Session = std::make_unique<TKwSession>(nullptr, Fake.Client());
    FDesignSession = Session.get();
  }
  void TearDown() override {
    FDesignSession = nullptr;
    Session.reset();
  }
  // Answers one 215 with the grid given row by row.
  void AnswerGrid(uint64_t LastId, std::vector<std::string> Names, std::vector<std::vector<std::string>> Rows) {
    Fake.Answer(0, [=](TKwMessage& a) {
      a.WriteID(LastId);
      a.WriteInteger(static_cast<int32_t>(Names.size()));
      for (const auto& n : Names) a.WriteString(n);
      a.WriteInteger(static_cast<int32_t>(Rows.size()));
      for (const auto& r : Rows)
        for (const auto& cell : r) a.WriteString(cell);
      a.WriteInteger(3);
    });
  }
  TFakeServer Fake;
  std::unique_ptr<TKwSession> Session;
};

TEST_F(ResultSet, AnswerIsStoredColumnByColumnAndOutsideGivesEmpty) {
  AnswerGrid(0, {"ART_CODE", "ART_NUM"}, {{"A1", "10"}, {"B;2", "20"}, {"C3", "30"}});
  TKwQuery q;
  ASSERT_EQ(q.QueryExec("SELECT ART_CODE, ART_NUM FROM TBLarticle"), 0);
  auto reqs = Fake.Requests();
  ASSERT_EQ(reqs.size(), 1u);
  EXPECT_EQ(reqs[0].Code(), CS_QUERYEXEC);
  EXPECT_EQ(reqs[0].ReadString(), "SELECT ART_CODE, ART_NUM FROM TBLarticle");
  ASSERT_EQ(q.ColCount, 2);
  ASSERT_EQ(q.RowCount, 3);
  EXPECT_EQ(q.Values[0], (std::vector<std::string>{"A1", "B;2", "C3"}));
  EXPECT_EQ(q.Values[1], (std::vector<std::string>{"10", "20", "30"}));
  EXPECT_EQ(q.GetValues(1, 2), "30");
  EXPECT_EQ(q.GetColumn(1), "ART_NUM");
  // Outside the result: empty, nothing raised.
  EXPECT_EQ(q.GetValues(0, 3), "");
  EXPECT_EQ(q.GetValues(-1, 0), "");
  EXPECT_EQ(q.GetValues(2, 0), "");
  EXPECT_EQ(q.GetColumn(-1), "");
  EXPECT_EQ(q.GetColumn(2), "");
  int index = 7;
  EXPECT_TRUE(q.TryGetColumnIndex("art_num", index));
  EXPECT_EQ(index, 1);
  EXPECT_EQ(q.Column("art_num", 1)->AsInteger(), 20);
  EXPECT_FALSE(q.TryGetColumnIndex("ART_X", index));
  EXPECT_EQ(index, -1);
  try {
    q.Column("ART_X", 0);
    FAIL() << "unknown column accepted";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Colonne \"ART_X\" non trouvée");
  }

  // A statement without result replaces the grid; the insert id is kept.
  AnswerGrid(4321, {}, {});
  LastInsertID = 0;
  ASSERT_EQ(q.QueryExec("INSERT INTO TBLarticle (ART_CODE) VALUES (\"D4\")"), 0);
  EXPECT_EQ(q.ColCount, 0);
  EXPECT_EQ(q.RowCount, 0);
  EXPECT_TRUE(q.Values.empty());
  EXPECT_EQ(LastInsertID, 4321);
}

TEST_F(ResultSet, ConvertersReadTheCellText) {
  SessionEngine = deMySql;
  struct Case {
    std::string Text;
    uint64_t Id;
    int32_t Int;
    int64_t Int64;
    double Float;
    bool Bool;
  };
  const Case cases[] = {
      {"42", 42, 42, 42, 42.0, false},
      {"12abc", 0, 0, 0, 12.0, false},  // the lenient reader drops the letters
      {"4294967297", 4294967297ull, 0, 4294967297LL, 4294967297.0, false},
      {"-3", 18446744073709551613ull, -3, -3, -3.0, false},
      {"X", 0, 0, 0, 0.0, true},
      {"x", 0, 0, 0, 0.0, false},
      {"", 0, 0, 0, 0.0, false},
      {"2.5", 0, 0, 0, 2.5, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    TQueryColumnStringValueConverter v(c.Text);
    EXPECT_EQ(v.AsString(), c.Text);
    EXPECT_EQ(v.AsID(), c.Id);
    EXPECT_EQ(v.AsInteger(), c.Int);
    EXPECT_EQ(v.AsInt64(), c.Int64);
    EXPECT_DOUBLE_EQ(v.AsFloat(), c.Float);
    EXPECT_EQ(v.AsBoolean(), c.Bool);
  }
  // Dates and times in their stored forms.
  EXPECT_EQ(TQueryColumnStringValueConverter("20261216").AsDate(), EncodeDate(2026, 12, 16));
  EXPECT_DOUBLE_EQ(TQueryColumnStringValueConverter("2026-12-16 10-30-00").AsDateTime(),
                   EncodeDate(2026, 12, 16) + EncodeTime(10, 30, 0, 0));
  TDateTime t = TQueryColumnStringValueConverter("103000000").AsTime();
  EXPECT_NEAR(t - static_cast<int>(t), 0.4375, 1e-9);
  EXPECT_EQ(TQueryColumnStringValueConverter("").AsDate(), 0);
  // And in the engine's own forms (a DATE, DATETIME or TIME column).
  EXPECT_EQ(TQueryColumnStringValueConverter("2026-12-16").AsDate(), EncodeDate(2026, 12, 16));
  EXPECT_DOUBLE_EQ(TQueryColumnStringValueConverter("2026-12-16 10:30:00").AsDateTime(),
                   EncodeDate(2026, 12, 16) + EncodeTime(10, 30, 0, 0));
  t = TQueryColumnStringValueConverter("10:30:00").AsTime();
  EXPECT_NEAR(t - static_cast<int>(t), 0.4375, 1e-9);
}

TEST_F(ResultSet, CsvExportWritesHeaderAndQuotedCells) {
  AnswerGrid(0, {"A", "B"}, {{"1", "x;y"}, {"\"q\"", "plain"}});
  TKwQuery q;
  q.QueryExec("SELECT A, B FROM t");
  tavtest::TempDir dir;
  const std::string file = dir.File("out.csv");
  { std::ofstream(file) << "old content that must go away\n"; }
  q.ExportToCSV(file, "");
  EXPECT_EQ(ReadFile(file), "Colonne 0;Colonne 1\r\n1;\"x;y\"\r\n\"\"\"q\"\"\";plain\r\n");
  q.ExportToCSV(file, "Code;Texte");
  EXPECT_EQ(ReadFile(file), "Code;Texte\r\n1;\"x;y\"\r\n\"\"\"q\"\"\";plain\r\n");
}

TEST_F(ResultSet, RefusedStatementIsLoggedAndAbortsWithoutSessionNothingIsSent) {
  tavtest::TempDir dir;
  SqlErrorLogFile = dir.File("SQLErrors.txt");
  Fake.Answer(KW_ERR_SERVER, [](TKwMessage& a) { a.WriteString("Table inconnue"); });
  TKwQuery q;
  bool aborted = false;
  std::thread([&] {
    try {
      q.QueryExec("DELETE FROM TBLnone");
    } catch (const EAbort&) {
      aborted = true;
    }
  }).join();
  EXPECT_TRUE(aborted);
  EXPECT_NE(ReadFile(SqlErrorLogFile).find("Table inconnue"), std::string::npos);
  EXPECT_NE(ReadFile(SqlErrorLogFile).find("DELETE FROM TBLnone"), std::string::npos);
  SqlErrorLogFile.clear();

  FDesignSession = nullptr;
  EXPECT_EQ(q.QueryExec("SELECT 1"), 0);
  EXPECT_EQ(q.ColCount, 0);
  EXPECT_EQ(Fake.Requests().size(), 1u);
}

class ResultSetOnServer : public sesstest::SessionServerTest {};

TEST_F(ResultSetOnServer, InsertAndSelectThroughTheServer) {
  Exec("CREATE TABLE TBLarticle (ART_ID INT AUTO_INCREMENT PRIMARY KEY, ART_CODE CHAR(15), ART_NUM INT)");
  TKwQuery q;
  q.QueryExec("INSERT INTO TBLarticle (ART_CODE, ART_NUM) VALUES (\"A1\", 5)");
  q.QueryExec("INSERT INTO TBLarticle (ART_CODE, ART_NUM) VALUES (\"B2\", 7)");
  EXPECT_EQ(LastInsertID, 2);
  EXPECT_EQ(q.ColCount, 0);
  ASSERT_EQ(q.QueryExec("SELECT ART_CODE, ART_NUM FROM TBLarticle ORDER BY ART_ID"), 0);
  ASSERT_EQ(q.ColCount, 2);
  ASSERT_EQ(q.RowCount, 2);
  EXPECT_EQ(q.GetColumn(0), "ART_CODE");
  EXPECT_EQ(q.GetValues(0, 1), "B2");
  EXPECT_EQ(q.Column("ART_NUM", 1)->AsInteger(), 7);
}

}  // namespace
