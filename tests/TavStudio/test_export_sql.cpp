// The SQL export of a fixture database: the MySQL script run back into the
// emptied tables gives the same rows (quotes, backslashes and line breaks
// included); the SQL Server script checked as text; the output folder rule.
#include <filesystem>
#include <sstream>

#include "TableFixture.h"
#include "TavStudio/editors/UExportSql.h"

using namespace studiotest;

namespace {

TEST(SqlExportText, QuotingAndTheOutputFolder) {
  EXPECT_EQ(QuoteSqlText("say \"hi\"  ", deSqlServer), "say \"\"hi\"\"");
  EXPECT_EQ(QuoteSqlText("say \"hi\"  ", deMySql), "say \\\"hi\\\"");
  EXPECT_EQ(QuoteSqlText("a\\b\r\nc", deMySql), "a\\\\b\\r\\nc");
  EXPECT_EQ(QuoteSqlText("a\\b", deSqlServer), "a\\b");
  EXPECT_EQ(QuoteSqlText("it's", deMySql), "it\\'s");
  EXPECT_EQ(ExportSqlFolder("/opt/App/_SYSTEM/"), "/opt/App/ExportSQL");
  EXPECT_EQ(ExportSqlFolder("/opt/App/Bin/"), "/opt/App/Bin/ExportSQL");
  EXPECT_EQ(ExportSqlFolder("/opt/App/_system"), "/opt/App/ExportSQL");
}

class SqlExport : public TableTest {
protected:
  void SetUp() override {
    TableTest::SetUp();
    if (IsSkipped()) return;
    Articles = AddTable("article", "ART", {{"CODE", ftChar, 20}, {"LIB", ftChar, 40}, {"DTE", ftDate, 8}});
    TKwTblObject* tmp = AddTable("imptmp", "IMP", {{"CODE", ftChar, 20}});
    TKwTblObject* empty = AddTable("vide", "VID", {{"CODE", ftChar, 20}});
    CreatePhysical(*Articles);
    CreatePhysical(*tmp);
    CreatePhysical(*empty);
    Exec("INSERT INTO TBLarticle (ART_CODE, ART_LIB, ART_DTE) VALUES ('say \"hi\"', 'back\\\\slash', '20240131'), "
         "('it''s', 'two\\r\\nlines', ''), ('plain', 'x', '00000000')");
    Exec("INSERT INTO TBLimptmp (IMP_CODE) VALUES ('never')");
  }
  static std::vector<std::string> FileLines(const std::string& File) {
    std::ifstream in(File, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    std::vector<std::string> lines;
    std::string text = all.str();
    for (size_t start = 0, p; start < text.size(); start = p + 2) {
      p = text.find("\r\n", start);
      if (p == std::string::npos) p = text.size();
      lines.push_back(text.substr(start, p - start));
    }
    return lines;
  }
  TKwTblObject* Articles = nullptr;
};

TEST_F(SqlExport, TheMySqlScriptRunsBackIntoTheEmptiedTablesWithTheSameRows) {
  const std::string rows = "SELECT ART_ID, ART_CODE, ART_LIB, ART_DTE FROM TBLarticle ORDER BY ART_ID";
  const std::vector<std::string> before = Rows(rows);
  const std::vector<std::string> files = ExportDataToFolder(*Dico, Tmp.File("out"), deMySql, true);
  ASSERT_EQ(files.size(), 1u);
  const std::vector<std::string> lines = FileLines(files[0]);
  EXPECT_EQ(lines.front(), "# TBLarticle");
  EXPECT_EQ(lines[1], "DELETE FROM TBLarticle;");
  for (const std::string& l : lines) {
    EXPECT_EQ(l.find("TBLimptmp"), std::string::npos) << l;
    EXPECT_EQ(l.find("TBLvide"), std::string::npos) << l;
    EXPECT_NE(l, "GO");
  }
  Exec("DELETE FROM TBLarticle");
  for (const std::string& l : lines)
    if (!l.empty() && l[0] != '#') Exec(l.substr(0, l.size() - 1));
  EXPECT_EQ(Rows(rows), (std::vector<std::string>{"1|say \"hi\"|back\\slash|20240131", "2|it's|two\r\nlines|",
                                                  "3|plain|x|"}));
  EXPECT_EQ(before[0], "1|say \"hi\"|back\\slash|20240131");
}

TEST_F(SqlExport, TheSqlServerScriptSwitchesIdentityInsertAndDoublesQuotes) {
  Articles->ColByName("LIB")->Calculated = true;
  ASSERT_EQ(Articles->Write(), 0);
  const std::vector<std::string> files = ExportDataToFolder(*Dico, Tmp.File("out"), deSqlServer, false);
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(FileLines(files[0]),
            (std::vector<std::string>{
                "-- TBLarticle",
                "SET QUOTED_IDENTIFIER OFF",
                "SET ANSI_WARNINGS OFF",
                "SET IDENTITY_INSERT TBLarticle ON",
                "INSERT INTO TBLarticle (ART_ID,ART_CODE,ART_DTE) VALUES (\"1\",\"say \"\"hi\"\"\",\"20240131\")",
                "INSERT INTO TBLarticle (ART_ID,ART_CODE,ART_DTE) VALUES (\"2\",\"it's\",\"\")",
                "INSERT INTO TBLarticle (ART_ID,ART_CODE,ART_DTE) VALUES (\"3\",\"plain\",\"\")",
                "SET IDENTITY_INSERT TBLarticle OFF",
                "GO",
                "",
            }));
}

TEST_F(SqlExport, ScriptsArePiecesOfWholeTablesPastTenThousandLinesWithGoEveryThousand) {
  std::string digits = "(SELECT 0 AS n";
  for (int d = 1; d < 10; ++d) digits += " UNION ALL SELECT " + std::to_string(d);
  digits += ")";
  for (const char* name : {"big1", "big2", "big3"}) {
    TKwTblObject* t = AddTable(name, std::string("B") + name[3] + "X", {{"CODE", ftChar, 10}});
    CreatePhysical(*t);
    // 5,000 rows.
    Exec("INSERT INTO " + t->Name() + " (" + t->GetString(2) + "CODE) SELECT a.n * 1000 + b.n * 100 + c.n * 10 + d.n FROM " +
         digits + " a, " + digits + " b, " + digits + " c, " + digits + " d WHERE a.n < 5");
  }
  const std::vector<std::string> files = ExportDataToFolder(*Dico, Tmp.File("big"), deSqlServer, false);
  // TBLarticle (3 rows) and big1 stay under 10,000 lines; big2 takes the
  // script past them: the first piece; big3 is the last one.
  ASSERT_EQ(files.size(), 2u);
  const std::vector<std::string> first = FileLines(files[0]), last = FileLines(files[1]);
  EXPECT_GE(first.size(), 8000u);
  EXPECT_EQ(std::count(first.begin(), first.end(), "-- TBLbig2"), 1);
  EXPECT_EQ(std::count(last.begin(), last.end(), "-- TBLbig3"), 1);
  EXPECT_EQ(std::count(first.begin(), first.end(), "-- TBLbig3"), 0);
  // A GO before the statement at every multiple of 1000 lines.
  for (size_t i = 1; i + 1 < first.size(); ++i)
    if (i % 1000 == 0 && StartsText("INSERT", first[i + 1])) EXPECT_EQ(first[i], "GO") << i;
  EXPECT_GE(std::count(first.begin(), first.end(), "GO"), 8);
}

}  // namespace
