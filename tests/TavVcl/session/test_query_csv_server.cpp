// CSV export and import of a query against the application server in this
// process and the embedded MariaDB server: the lines written for hostile
// values, a round trip that changes nothing, updates by identifier,
// inserts, the deletion of the rows a file no longer lists, and the lines
// that stop an import.
#include <gtest/gtest.h>

#include "SessionServer.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwQuery.h"
#include "platform/gui/DialogHooks.h"
#include "platform/rtl/DateUtils.h"

namespace {

using Lines = std::vector<std::string>;

class CsvOnServer : public sesstest::SessionServerTest {
protected:
  void SetUp() override {
    sesstest::SessionServerTest::SetUp();
    TDialogHooks hooks = DialogHooks();
    hooks.MessageBox = [this](const TMessageBoxRequest& R) {
      Boxes.push_back(R.Text);
      return 0;
    };
    SavedHooks = SetDialogHooks(hooks);
    Exec("CREATE TABLE TBLarticle (ART_ID INT AUTO_INCREMENT PRIMARY KEY, ART_CODE VARCHAR(60), ART_NUM INT, "
         "ART_DATE CHAR(8))");
    TKwDbColumn date;
    date.Name = "DATE";
    date.FieldType = ftDate;
    TKwDicoHeader t;
    t.Kind = dcTable;
    t.Name = "TBLarticle";
    t.Prefix = "ART";
    TKwServerDico::Open(Projects.Path(), Project)->Write(t, {"", "", "", "", EncodeColumns({&date})});
  }
  void TearDown() override {
    SetDialogHooks(SavedHooks);
    sesstest::SessionServerTest::TearDown();
  }
  void Open(TKwCustomQuery& Q) { ASSERT_EQ(Q.OpenQuery("SELECT * FROM TBLarticle ORDER BY ART_ID"), 0); }
  // The table's rows as "id|code|num|date", in identifier order.
  Lines Rows() {
    std::unique_ptr<TKwQuery> q = QueryExec(
        "SELECT CONCAT(ART_ID,'|',IFNULL(ART_CODE,'(null)'),'|',IFNULL(ART_NUM,''),'|',IFNULL(ART_DATE,'')) "
        "FROM TBLarticle ORDER BY ART_ID");
    Lines r;
    for (int i = 0; q && i < q->RowCount; ++i) r.push_back(q->GetValues(0, i));
    return r;
  }
  static Lines ToLines(const TStrings& L) {
    Lines r;
    for (int i = 0; i < L.Count(); ++i) r.push_back(L.Get(i));
    return r;
  }
  static std::unique_ptr<TStringList> FromLines(const Lines& L) {
    auto r = std::make_unique<TStringList>();
    for (const std::string& s : L) r->Add(s);
    return r;
  }
  void Import(const Lines& L, bool DeleteMissing, bool EmptyOverwrites) {
    TKwCustomQuery q(nullptr);
    Open(q);
    q.ImportFromCSV(*FromLines(L), DeleteMissing, true, EmptyOverwrites);
  }

  std::vector<std::string> Boxes;
  TDialogHooks SavedHooks;
};

TEST_F(CsvOnServer, ExportWritesEscapedQuotedLinesAndARoundTripChangesNothing) {
  {
    TKwCustomQuery empty(nullptr);
    Open(empty);
    EXPECT_EQ(ToLines(*empty.ExportToCSV()), (Lines{"ART_ID;ART_CODE;ART_NUM;ART_DATE"}));
  }
  // Separators, quotes, line breaks, escapes, wildcards and blanks at the ends.
  Exec("INSERT INTO TBLarticle (ART_CODE, ART_NUM, ART_DATE) VALUES "
       "('a;b \"c\" & d', 5, '19500314'), ('l1\\r\\nl2', NULL, ''), ('\\'x\\\\%_&p', -3, '20261217'), "
       "('  blancs ', 0, ''), ('', 7, '')");
  const Lines before = Rows();
  TKwCustomQuery q(nullptr);
  Open(q);
  q.Go(2);
  const Lines exported = ToLines(*q.ExportToCSV());
  EXPECT_EQ(q.CurrentRow, 2);  // back on the row it was on
  EXPECT_EQ(exported, (Lines{"ART_ID;ART_CODE;ART_NUM;ART_DATE", "1;\"a&pb \"\"c\"\" && d\";5;14/03/1950",
                             "2;\"l1&d&al2\";0;", "3;\"'x\\%_&&p\";-3;17/12/2026", "4;\"  blancs \";0;", "5;;7;"}));

  // Back in with every option: nothing is inserted, deleted or changed.
  q.ImportFromCSV(*FromLines(exported), true, true, true);
  EXPECT_TRUE(Boxes.empty()) << Boxes.front();
  EXPECT_EQ(Rows(), before);
  EXPECT_EQ(q.RecCount, 5);
  EXPECT_EQ(q.CurrentRow, 1);
  EXPECT_EQ(ToLines(*q.ExportToCSV()), exported);
}

TEST_F(CsvOnServer, ImportUpdatesByIdInsertsIdZeroAndDeletesWhatIsMissing) {
  Exec("INSERT INTO TBLarticle (ART_CODE, ART_NUM) VALUES ('A', 1), ('B', 2), ('C', 3)");
  // Unknown columns are ignored; an empty value leaves the field alone.
  Import({"ART_ID;ART_NUM;ART_CODE;OTHER", "2;20;;x", "0;40;\"D;\"\"x\";y", "1;=\"11\";A2;z"}, false, false);
  EXPECT_EQ(Rows(), (Lines{"1|A2|11|", "2|B|20|", "3|C|3|", "4|D;\"x|40|"}));
  // EmptyOverwrites clears; DeleteMissing keeps what the lines name and what they insert.
  Import({"ART_CODE;ART_ID;ART_DATE", ";2;1/2/2027", "E;0;"}, true, true);
  EXPECT_EQ(Rows(), (Lines{"2||20|20270201", "5|E||"}));
  // A line of an identifier that is gone is reported and skipped.
  Import({"ART_ID;ART_CODE", "9;Z", "5;F"}, false, false);
  ASSERT_EQ(Boxes.size(), 1u);
  EXPECT_EQ(Boxes[0], "PROBLEME : L'enregistrement ID#9 n'existe plus !");
  EXPECT_EQ(Rows(), (Lines{"2||20|20270201", "5|F||"}));
}

TEST_F(CsvOnServer, FilesThatStopTheImportDeleteNothing) {
  Exec("INSERT INTO TBLarticle (ART_CODE, ART_NUM) VALUES ('A', 1), ('B', 2)");
  struct {
    Lines File;
    const char* Box;
  } cases[] = {
      {{"ART_ID;ART_CODE"}, nullptr},                    // a header alone
      {{"ART_CODE;ART_NUM", "X;9"}, nullptr},            // no identifier column
      {{"ART_ID;ART_CODE", "1;X;extra"}, "PROBLEME : Nombre de champs incorrect en ligne 1\rAbandon du traitement !"},
      {{"ART_ID;ART_CODE", "1;Y", "x1;Z"}, nullptr},     // an identifier that is not a number
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.File.back());
    Boxes.clear();
    Import(c.File, true, false);
    EXPECT_EQ(Boxes.size(), c.Box ? 1u : 0u);
    if (c.Box && !Boxes.empty()) EXPECT_EQ(Boxes[0], c.Box);
  }
  // Only the line before the bad identifier was applied.
  EXPECT_EQ(Rows(), (Lines{"1|Y|1|", "2|B|2|"}));
  // Two lines are a header and one row: the other row goes, that one stays.
  Import({"ART_ID;ART_CODE", "2;B"}, true, false);
  EXPECT_EQ(Rows(), (Lines{"2|B|2|"}));
}

}  // namespace
