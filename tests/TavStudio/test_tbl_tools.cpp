// The table tools against the real host and database: structure listings,
// the CSV export and its import back, the import's operations on the table
// and on the tables holding copies, and values refused before SQL.
#include <cstdio>
#include <iterator>

#include "TableFixture.h"
#include "TavVcl/foundation/KwSystem.h"
#include "TavVcl/foundation/KwDates.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwTable.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"

using namespace studiotest;

namespace {

TEST(CsvText, ColumnLettersAndRecords) {
  struct Case {
    const char* Spec;
    int First, Last;
  } cases[] = {{"A", 0, 0}, {"z", 25, 25}, {"AA", 26, 26}, {"ab", 27, 27}, {"b-d", 1, 3}, {"ABC", 27, 27}};
  for (const Case& c : cases) {
    int first = -9, last = -9;
    EXPECT_TRUE(CsvColumnRange(c.Spec, first, last)) << c.Spec;
    EXPECT_EQ(first, c.First) << c.Spec;
    EXPECT_EQ(last, c.Last) << c.Spec;
  }
  int first = 0, last = 0;
  EXPECT_FALSE(CsvColumnRange("", first, last));
  EXPECT_FALSE(CsvColumnRange("1", first, last));

  const auto records = CsvRecords("x;\"a;b\";y z\r\n\"say \"\"hi\"\"\";\"two\r\nlines\";\n;\n");
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0], (std::vector<std::string>{"x", "a;b", "y z"}));
  EXPECT_EQ(records[1], (std::vector<std::string>{"say \"hi\"", "two\r\nlines", ""}));
  EXPECT_EQ(records[2], (std::vector<std::string>{"", ""}));

  EXPECT_EQ(CsvField("a;b"), "\"a;b\"");
  EXPECT_EQ(CsvField("'lead"), "\"'lead\"");
  EXPECT_EQ(CsvField("\"lead"), "\"\"\"lead\"");
  EXPECT_EQ(CsvField("a,b \"c"), "a,b \"c");
  EXPECT_EQ(CsvField("two\nlines"), "\"two\nlines\"");
}

class TblTools : public TableTest {
protected:
  void SetUp() override {
    TableTest::SetUp();
    if (IsSkipped()) return;
    Articles = AddTable("article", "ART", {{"CODE", ftChar, 20}, {"LIB", ftChar, 40}, {"QTE", ftInteger, 11}},
                        "Articles");
    Lines = AddTable("ligne", "LIG", {{"ART_CODE", ftChar, 20, "TBLarticle", "CODE"}, {"NUM", ftInteger, 11}},
                     "Lignes");
    CreatePhysical(*Articles);
    CreatePhysical(*Lines);
  }
  bool Import(const std::string& Text) {
    Log.clear();
    return ImportCsvText(*Dico, Text, Log);
  }
  std::vector<std::string> ArticleRows() { return Rows("SELECT ART_ID, ART_CODE, ART_LIB, ART_QTE FROM TBLarticle ORDER BY ART_ID"); }
  std::vector<std::string> LineRows() { return Rows("SELECT LIG_ID, LIG_ART_CODE, LIG_NUM FROM TBLligne ORDER BY LIG_ID"); }
  TKwTblObject* Articles = nullptr;
  TKwTblObject* Lines = nullptr;
  std::vector<std::string> Log;
};

TEST_F(TblTools, TheListingOfThreeTablesHasOneBlockEachByNameWithSingleEmptyLines) {
  auto e = std::make_unique<TKwEnuObject>(Dico.get());
  e->SetName("ENUetat");
  ASSERT_EQ(e->Write(), 0);
  TKwDicoObject* etat = Dico->AddObject(std::move(e));
  TKwTblObject* clients = AddTable("client", "CLI", {{"NOM", ftChar, 30}, {"ETAT", ftEnum, 0}, {"TOT", ftDouble, 12}},
                                   "Clients");
  clients->ColByName("NOM")->Hint = "Nom du client";
  clients->ColByName("NOM")->Options = "MASK=X";
  clients->ColByName("ETAT")->EnumId = etat->Key();
  clients->ColByName("TOT")->Expression = "1+1";
  clients->ColByName("TOT")->LeftJoinText = "CLI_ID";
  clients->ColByName("TOT")->Decimals = 2;
  ASSERT_EQ(clients->Write(), 0);

  std::vector<std::string> one;
  StructureReport(*clients, one);
  const std::string rule = std::string(84, '-');
  const std::vector<std::string> expected = {
      rule,
      "TBLclient - Clients",
      "N°  Nom               Type     Picture             Texte de conseil                   ",
      "--- ----------------- -------- ------------------- ----------------------------------",
      "001 CLI_ID             U       " + std::string(20, ' ') + std::string(35, ' '),
      "002 CLI_NOM            C30     MASK=X              Nom du client                      ",
      "003 CLI_ETAT           E       ENUetat             " + std::string(35, ' '),
      "004 CLI_TOT           =N12.2   " + std::string(20, ' ') + std::string(35, ' '),
  };
  EXPECT_EQ(one, expected);

  const std::vector<std::string> all = AllTablesStructure(*Dico);
  std::vector<std::string> titles;
  int empty = 0;
  for (size_t i = 0; i < all.size(); ++i) {
    if (all[i].empty()) {
      ++empty;
      EXPECT_EQ(all[i + 1], rule);
    }
    if (i > 0 && all[i - 1] == rule) titles.push_back(all[i]);
  }
  EXPECT_EQ(titles, (std::vector<std::string>{"TBLarticle - Articles", "TBLclient - Clients", "TBLligne - Lignes"}));
  EXPECT_EQ(empty, 2);
  EXPECT_EQ(std::vector<std::string>(all.begin() + 9, all.begin() + 17), expected);
}

TEST_F(TblTools, TheListingCommandsWriteTheirFilesAndOpenThem) {
  auto saved = StudioChooseObject;
  StudioChooseObject = [this](TKwDicoCategory, int, const std::string&) -> TKwDicoObject* { return Articles; };
  ShowTableStructure();
  StudioChooseObject = saved;
  ShowAllTablesStructure();
  ASSERT_EQ(Opened.size(), 2u);
  EXPECT_EQ(Opened[0], GetWindowsTemp(true) + Dico->Project + "_TBLarticle.txt");
  EXPECT_EQ(Opened[1], GetWindowsTemp(true) + Dico->Project + "_TBL(all).txt");
  std::ifstream in(Opened[1], std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("TBLarticle - Articles\r\n"), std::string::npos);
  EXPECT_NE(text.find("TBLligne - Lignes\r\n"), std::string::npos);
  std::remove(Opened[0].c_str());
  std::remove(Opened[1].c_str());
}

TEST_F(TblTools, AnExportThenAnImportGivesTheSameRows) {
  Exec("INSERT INTO TBLarticle (ART_CODE, ART_LIB, ART_QTE) VALUES ('A1', 'semi;colon', 1), "
       "('\"A2', 'two\\r\\nlines', 2), ('''A3', 'back\\\\slash \"q\"', 3)");
  const std::vector<std::string> before = ArticleRows();
  ASSERT_EQ(before.size(), 3u);
  const std::string text = TableCsvText(*Articles);
  EXPECT_EQ(text.substr(0, text.find("\r\n", text.find("\r\n") + 2)),
            "Table=TBLarticle\r\nART_ID;ART_CODE;ART_LIB;ART_QTE");
  EXPECT_NE(text.find("\"\"\"A2\";\"two\r\nlines\";2\r\n"), std::string::npos) << text;
  Boxes.Answers = {0};
  ASSERT_TRUE(Import("Table=TBLarticle;Zap;Append" + text.substr(text.find("\r\n")))) << Log.back();
  // Zap restarted the counter, and Append left the ID column to it.
  EXPECT_EQ(ArticleRows(), before);
  EXPECT_EQ(Boxes.Shown.back(), "Vider la table TBLarticle avant l'import ?");
}

TEST_F(TblTools, AppendIgnoresTheIdColumnAndZapRunsOnceWhereItStands) {
  Exec("INSERT INTO TBLarticle (ART_CODE) VALUES ('OLD1'), ('OLD2')");
  ASSERT_TRUE(Import("Table=TBLarticle;Append\r\nART_ID;ART_CODE;ART_LIB\r\n77;N1;un\r\n78;N2;deux\r\n")) << Log.back();
  EXPECT_EQ(ArticleRows(), (std::vector<std::string>{"1|OLD1||", "2|OLD2||", "3|N1|un|", "4|N2|deux|"}));
  // Zap after the first Append: the first line's row goes with the table.
  Boxes.Answers = {0};
  ASSERT_TRUE(Import("Table=TBLarticle;Append;Zap;Append\r\nART_CODE\r\nZ1\r\nZ2\r\n")) << Log.back();
  EXPECT_EQ(ArticleRows(), (std::vector<std::string>{"1|Z1||", "2|Z2||", "3|Z2||"}));
  // Zap refused: nothing runs.
  Boxes.Answers = {1};
  EXPECT_FALSE(Import("Table=TBLarticle;Zap;Append\r\nART_CODE\r\nZ3\r\n"));
  EXPECT_EQ(ArticleRows().size(), 3u);
}

TEST_F(TblTools, ReplaceUpdatesTheArticlesAndEveryCopyAndChildsOnlyTheCopies) {
  Exec("INSERT INTO TBLarticle (ART_CODE, ART_LIB) VALUES ('A1', 'un'), ('A2', 'deux')");
  Exec("INSERT INTO TBLligne (LIG_ART_CODE, LIG_NUM) VALUES ('A1', 1), ('A2', 2), ('A1', 3)");
  ASSERT_TRUE(Import("Table=TBLarticle;Seek=A;Replace=B\r\nART_CODE;ART_CODE\r\nA1;B1\r\n;B9\r\n")) << Log.back();
  EXPECT_EQ(ArticleRows(), (std::vector<std::string>{"1|B1|un|", "2|A2|deux|"}));
  EXPECT_EQ(LineRows(), (std::vector<std::string>{"1|B1|1", "2|A2|2", "3|B1|3"}));
  ASSERT_EQ(Log.size(), 2u);
  EXPECT_EQ(Log[0], "UPDATE TBLligne SET LIG_ART_CODE='B1' WHERE LIG_ART_CODE='A1'");
  EXPECT_EQ(Log[1], "");

  ASSERT_TRUE(Import("Table=TBLarticle;Seek=A;ReplaceChildsOnly=B\r\nART_CODE;ART_CODE\r\nA2;C2\r\n")) << Log.back();
  EXPECT_EQ(ArticleRows(), (std::vector<std::string>{"1|B1|un|", "2|A2|deux|"}));
  EXPECT_EQ(LineRows(), (std::vector<std::string>{"1|B1|1", "2|C2|2", "3|B1|3"}));
}

TEST_F(TblTools, DeleteMasterOnlyDeletesTheMatchingRowsAndAFailedCopyIsReported) {
  Exec("INSERT INTO TBLarticle (ART_CODE) VALUES ('A1'), ('A2'), ('A1')");
  ASSERT_TRUE(Import("Table=TBLarticle;Delete=A;DeleteMasterOnly=A\r\nART_CODE\r\nA1\r\n")) << Log.back();
  EXPECT_EQ(ArticleRows(), (std::vector<std::string>{"2|A2||"}));
  // A copy that the database refuses (too long for its column) is said.
  Exec("ALTER TABLE TBLligne MODIFY LIG_ART_CODE CHAR(4)");
  Exec("INSERT INTO TBLligne (LIG_ART_CODE) VALUES ('A2')");
  EXPECT_FALSE(Import("Table=TBLarticle;Seek=A;ReplaceChildsOnly=B\r\nART_CODE;ART_CODE\r\nA2;LONGER\r\n"));
  EXPECT_EQ(Log.back(), "Des copies n'ont pas pu être mises à jour.");
  EXPECT_EQ(LineRows(), (std::vector<std::string>{"1|A2|"}));
}

TEST_F(TblTools, RowsLockedByAnotherSessionAreSkipped) {
  Exec("INSERT INTO TBLarticle (ART_CODE) VALUES ('A1'), ('A2')");
  Exec("INSERT INTO TBLligne (LIG_ART_CODE) VALUES ('A1'), ('A2')");
  TKwSession other(nullptr, AdminClient.get());
  auto lockOf = [&](const char* Sql) {
    auto t = std::make_unique<TKwTable>(nullptr);
    t->Session = &other;
    TKwSession* saved = FDesignSession;
    FDesignSession = &other;
    t->QueryExec(TSqlText::Trusted(Sql));
    EXPECT_TRUE(t->QueryLock()) << Sql;
    FDesignSession = saved;
    return t;
  };
  {
    // A copy held elsewhere: that column is skipped for the line, said in the log.
    auto held = lockOf("SELECT LIG_ID, LIG_ART_CODE FROM TBLligne WHERE LIG_ART_CODE = 'A1'");
    EXPECT_TRUE(Import("Table=TBLarticle;Seek=A;Replace=B\r\nART_CODE;ART_CODE\r\nA1;B1\r\nA2;B2\r\n"));
    EXPECT_EQ(Log.front(), "LockDependencies error ART_CODE");
    EXPECT_EQ(ArticleRows(), (std::vector<std::string>{"1|A1||", "2|B2||"}));
    EXPECT_EQ(LineRows(), (std::vector<std::string>{"1|A1|", "2|B2|"}));
  }
  {
    // The article itself held elsewhere: skipped without a word.
    auto held = lockOf("SELECT ART_ID, ART_CODE FROM TBLarticle WHERE ART_CODE = 'A1'");
    EXPECT_TRUE(Import("Table=TBLarticle;Seek=A;Replace=B\r\nART_CODE;ART_CODE\r\nA1;C1\r\n"));
    EXPECT_TRUE(Log.empty());
    EXPECT_EQ(ArticleRows(), (std::vector<std::string>{"1|A1||", "2|B2||"}));
  }
  // Released: the line goes through.
  EXPECT_TRUE(Import("Table=TBLarticle;Seek=A;Replace=B\r\nART_CODE;ART_CODE\r\nA1;C1\r\n"));
  EXPECT_EQ(ArticleRows(), (std::vector<std::string>{"1|C1||", "2|B2||"}));
  EXPECT_EQ(LineRows(), (std::vector<std::string>{"1|C1|", "2|B2|"}));
}

// The rows an import writes carry the session's stamps, and an import is
// one transaction: a line the database refuses leaves nothing behind.
TEST_F(TblTools, AnImportStampsItsRowsAndIsOneTransaction) {
  TKwTblObject* stamped = AddTable("stamp", "STP",
                                   {{"CODE", ftChar, 20}, {"USERSTAMP", ftChar, 40}, {"SYSDC", ftChar, 8},
                                    {"SYSUC", ftChar, 5}, {"SYSDM", ftChar, 8}, {"SYSUM", ftChar, 5}},
                                   "Tampons");
  CreatePhysical(*stamped);
  PAR_S.PutItem("USER_CODE", "CSV01");
  const std::string today = DateTimeToText("YYYYMMDD", Date());
  // A stamp read from the file is replaced by the import's own.
  ASSERT_TRUE(Import("Table=TBLstamp;Append\r\nSTP_CODE;STP_USERSTAMP\r\nS1;vieux\r\n")) << Log.back();
  EXPECT_EQ(Rows("SELECT STP_CODE, LENGTH(STP_USERSTAMP)>17, STP_SYSDC, STP_SYSUC FROM TBLstamp"),
            (std::vector<std::string>{"S1|1|" + today + "|CSV01"}));
  ASSERT_TRUE(Import("Table=TBLstamp;Seek=A;Replace=B\r\nSTP_CODE;STP_CODE\r\nS1;S2\r\n")) << Log.back();
  EXPECT_EQ(Rows("SELECT STP_CODE, STP_SYSDM, STP_SYSUM FROM TBLstamp"),
            (std::vector<std::string>{"S2|" + today + "|CSV01"}));
  // The third line is too long for its column: the first two go too.
  Exec("ALTER TABLE TBLstamp MODIFY STP_CODE CHAR(4)");
  EXPECT_FALSE(Import("Table=TBLstamp;Append\r\nSTP_CODE\r\nS3\r\nS4\r\nTROPLONG\r\n"));
  EXPECT_EQ(Rows("SELECT STP_CODE FROM TBLstamp"), (std::vector<std::string>{"S2"}));
}

TEST_F(TblTools, ValuesThatAreNotNumbersAndUnknownNamesChangeNothing) {
  Exec("INSERT INTO TBLarticle (ART_CODE, ART_QTE) VALUES ('A1', 1), ('A2', 2)");
  const std::vector<std::string> before = ArticleRows();
  EXPECT_FALSE(Import("Table=TBLarticle;Seek=A;Replace=B\r\nART_QTE;ART_CODE\r\n1 OR 1=1;X\r\n"));
  EXPECT_EQ(Log.back(), "Valeur non numérique pour ART_QTE : 1 OR 1=1");
  EXPECT_FALSE(Import("Table=TBLarticle;Append\r\nART_CODE;ART_QTE\r\nA3;3); DELETE FROM TBLarticle; --\r\n"));
  EXPECT_FALSE(Import("Table=TBLarticle;Append\r\nART_CODE;ART_QTE=1\r\nA3;3\r\n"));
  EXPECT_EQ(Log.back(), "Champ inconnu : ART_QTE=1");
  EXPECT_FALSE(Import("Table=TBLinconnue;Append\r\nART_CODE\r\nA3\r\n"));
  EXPECT_FALSE(Import("Table=TBLarticle\r\nART_CODE\r\nA3\r\n"));
  EXPECT_EQ(Boxes.Shown.back(), "CSV sans ordre");
  EXPECT_FALSE(Import("Table=TBLarticle;Append\r\nART_CODE\r\n"));
  // A text value is a literal: its quotes stay in the row.
  ASSERT_TRUE(Import("Table=TBLarticle;Seek=A;Replace=B\r\nART_CODE;ART_LIB\r\nA1;x' OR '1'='1\r\n")) << Log.back();
  EXPECT_EQ(ArticleRows(), (std::vector<std::string>{"1|A1|x' OR '1'='1|1", "2|A2||2"}));
  (void)before;
}

}  // namespace
