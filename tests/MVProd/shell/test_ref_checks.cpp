// Referential checks on MariaDB: a record used through 60 links found with
// two queries, excluded tables, a table or definition that cannot be known
// refusing the deletion, the links moved to another record, each purge
// removing exactly its orphans, the orphan rows of a child table, and the
// copy of a calendar.
#include <gtest/gtest.h>

#include "../definitions/ProjectSession.h"
#include "MVProd/shell/MvActions.h"
#include "MVProd/shell/MvRefChecks.h"
#include "MVProd/shell/MvSqlTools.h"
#include "MVProd/shell/MvUtils.h"
#include "ShellDico.h"
#include "TavVcl/foundation/KwText.h"
#include "TavVcl/server/KwDicoObjects.h"
#include "TavVcl/session/KwSession.h"
#include "platform/rtl/SysUtils.h"

namespace {

// A dictionary kept in memory; the tables named in Unreadable cannot be
// read.
class TMemoryDico : public TKwDictionary {
 public:
  std::vector<std::string> Unreadable;
  int ReadObject(TKwDicoObject& Obj) override {
    for (const std::string& n : Unreadable)
      if (n == Obj.Name()) return 150;
    return TKwDictionary::ReadObject(Obj);
  }
  // Table Name of column prefix Prefix with the columns Columns (a
  // leading "=" marks a calculated column).
  void Table(const std::string& Name, const std::string& Prefix, const std::vector<std::string>& Columns,
             bool Loaded = true) {
    auto t = std::make_unique<TKwTblObject>(this);
    t->SetName(Name);
    std::vector<std::unique_ptr<TKwDbColumn>> columns;
    std::vector<const TKwDbColumn*> list;
    for (std::string c : Columns) {
      auto column = std::make_unique<TKwDbColumn>();
      column->Calculated = c[0] == '=';
      column->Name = column->Calculated ? c.substr(1) : c;
      column->FieldType = ftInteger;
      list.push_back(column.get());
      columns.push_back(std::move(column));
    }
    t->SetInfos({"", "", Prefix, "", EncodeColumns(list)});
    t->SetLoaded(Loaded);
    AddObject(std::move(t));
  }
};

class RefChecks : public mvtest::ProjectSessionBoxesTest {
 protected:
  void SetUp() override {
    mvtest::ProjectSessionBoxesTest::SetUp();
    SessionEngine = deMySql;
    PAR_B.PutItem("DEBUG", false);
  }
  void TearDown() override {
    ReloadDico("RAZ");
    LaunchDicoHook = nullptr;
    mvtest::ProjectSessionBoxesTest::TearDown();
  }
  void UseProjectDico() {
    LaunchDicoHook = mvtest::ProjectDicoLaunch([this] { return Connect(); }, Project);
  }
  static std::string Ids(TSqlFragment Sql) { return QueryList(Sql, {}); }
};

TEST_F(RefChecks, SixtyLinksAreSearchedWithTwoQueries) {
  TMemoryDico dico;
  dico.Table("TBLcible", "CIB_", {"ID", "CODE"});
  Exec("CREATE TABLE TBLcible (CIB_ID INT PRIMARY KEY, CIB_CODE CHAR(10))");
  Exec("INSERT INTO TBLcible VALUES (1, 'un'), (2, 'deux')");
  // 30 tables of two links each, a calculated column and a parameter table
  // that do not count.
  for (int i = 0; i < 30; ++i) {
    const std::string prefix = Format("L%.2d_", {i}), name = "TBLlien" + IntToStr(i);
    dico.Table(name, prefix, {"ID", "CIB_ID", "CIB_IDBIS", "=CIB_IDCALC"});
    Exec("CREATE TABLE " + name + " (" + prefix + "ID INT PRIMARY KEY, " + prefix + "CIB_ID INT, " + prefix +
         "CIB_IDBIS INT)");
  }
  dico.Table("TBLparcible", "PAR_", {"ID", "CIB_ID"});
  const std::vector<TRecordLink> links = RecordLinks(dico, "CIB_", "");
  ASSERT_EQ(links.size(), 60u);
  EXPECT_EQ(links[59].Column, "L29_CIB_IDBIS");
  const auto queries = RecordUseQueries("TBLcible", "CIB_", 2, links, deMySql);
  ASSERT_EQ(queries.size(), 2u);
  EXPECT_GT(Pos(" LEFT JOIN TBLlien25 AS L50 ON L50.L25_CIB_ID=CIB_ID WHERE", queries[0].Str()), 0);
  EXPECT_GT(Pos(" LEFT JOIN TBLlien25 AS L0 ON L0.L25_CIB_IDBIS=CIB_ID", queries[1].Str()), 0);
  EXPECT_GT(Pos("SELECT CIB_ID, L0.L00_ID, L1.L00_ID,", queries[0].Str()), 0);
  EXPECT_TRUE(EndsStr(" WHERE CIB_ID=2 LIMIT 1", queries[1].Str()));
  EXPECT_EQ(RecordUseQueries("TBLcible", "CIB_", 2, links, deSqlServer)[1].Str().substr(0, 20),
            "SELECT TOP 1 CIB_ID,");

  EXPECT_TRUE(CheckRecordUsed(dico, "CIB_", 2, ""));
  // Used only through the 60th link, in the second query.
  Exec("INSERT INTO TBLlien29 VALUES (7, 1, 2)");
  EXPECT_FALSE(CheckRecordUsed(dico, "CIB_", 2, ""));
  EXPECT_FALSE(CheckRecordUsed(dico, "CIB_", 1, ""));
  EXPECT_TRUE(CheckRecordUsed(dico, "CIB_", 2, "TBLlien3, tbllien29"));
  EXPECT_TRUE(CheckRecordUsed(dico, "RTC_ZZZ_", 2, ""));
  EXPECT_TRUE(Boxes.empty());

  // What cannot be known refuses the deletion.
  dico.Table("TBLcassee", "CAS_", {"ID", "CIB_ID"}, false);
  dico.Unreadable = {"TBLcassee"};
  EXPECT_FALSE(CheckRecordUsed(dico, "CIB_", 1, "TBLlien29"));
  EXPECT_TRUE(CheckRecordUsed(dico, "CIB_", 1, "TBLlien29 TBLcassee"));
  EXPECT_FALSE(CheckRecordUsed(dico, "INC_", 1, ""));
  ASSERT_EQ(Boxes.size(), 2u);
  EXPECT_GT(Pos("TBLcassee", Boxes[0]), 0);
  EXPECT_THROW(ReplaceIdStatements(RecordLinks(dico, "CIB_", ""), 1, 2), ERecordCheck);
}

TEST_F(RefChecks, ProjectRecordsAreFoundUsedAndTheirLinksMoved) {
  UseProjectDico();
  Exec("INSERT INTO TBLarticle (ART_ID, ART_CODE) VALUES (1, 'VIS'), (2, 'ECROU'), (3, 'RONDELLE')");
  Exec("INSERT INTO TBLfamcompta (FIC_ID, FIC_ART_IDRUB) VALUES (4, 1)");
  Exec("INSERT INTO TBLdocument (DOC_ID, DOC_NOM) VALUES (5, 'plan.pdf'), (6, 'notice.pdf')");
  Exec("INSERT INTO TBLdoclien (DCL_ID, DCL_DOC_ID, DCL_PREFID, DCL_LIENID) VALUES (8, 5, 'ART', 2)");
  TKwCustomQuery articles(nullptr), documents(nullptr);
  ASSERT_EQ(articles.OpenQuery("SELECT ART_ID, ART_CODE FROM TBLarticle ORDER BY ART_ID"), 0);
  ASSERT_EQ(documents.OpenQuery("SELECT DOC_ID, DOC_NOM FROM TBLdocument ORDER BY DOC_ID"), 0);
  EXPECT_FALSE(CheckRecordUsed(articles, ""));  // through the family's FIC_ART_IDRUB
  // With DEBUG on, the use found is shown with its query.
  std::vector<std::string> shown;
  auto saved = ShowCheckTextHook;
  ShowCheckTextHook = [&](const std::string& Caption, const std::string& Text) { shown = {Caption, Text}; };
  PAR_B.PutItem("DEBUG", true);
  EXPECT_FALSE(CheckRecordUsed(articles, ""));
  PAR_B.PutItem("DEBUG", false);
  ShowCheckTextHook = saved;
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0], "Donnée utilisée");
  EXPECT_GT(Pos(" Valeur: 4 ", shown[1]), 0);
  EXPECT_GT(Pos("Requête: SELECT ART_ID, ", shown[1]), 0);
  EXPECT_TRUE(CheckRecordUsed(articles, "TBLfamcompta"));
  articles.Go(2);
  EXPECT_TRUE(CheckRecordUsed(articles, ""));  // DCL_LIENID is no ART_ link
  EXPECT_FALSE(CheckRecordUsed(documents, ""));
  documents.Go(2);
  EXPECT_TRUE(CheckRecordUsed(documents, ""));

  // Article 1 merged into article 3.
  articles.Go(1);
  const std::string sent = ReplaceIdReferences(articles, 3);
  EXPECT_GT(Pos("UPDATE TBLfamcompta SET FIC_ART_IDRUB=3 WHERE FIC_ART_IDRUB=1", sent), 0);
  EXPECT_EQ(Pos("TBLarticle ", sent), 0);
  EXPECT_EQ(Ids("SELECT FIC_ART_IDRUB FROM TBLfamcompta"), "3");
  EXPECT_TRUE(CheckRecordUsed(articles, ""));
  EXPECT_TRUE(Boxes.empty());
}

TEST_F(RefChecks, EachPurgeRemovesExactlyItsOrphans) {
  Exec("CREATE TABLE TBLfacture (FCT_ID INT PRIMARY KEY, FCT_NUMFAC INT, FCT_CDT_ID INT)");
  struct Case {
    const char* Kind;
    std::vector<std::string> Rows;
    TSqlFragment Check;
    const char* Left;
  } cases[] = {
      {"CDT",
       {"INSERT INTO TBLtetcomde (CDT_ID) VALUES (1), (2), (3), (4)",
        "INSERT INTO TBLligcomde (CDL_ID, CDL_CDT_ID, CDL_CDT_IDLIV, CDL_CDT_IDFAC) VALUES (1, 1, 0, 0), (2, "
        "0, 2, 0), "
        "(3, 0, 0, 3)"},
       "SELECT CDT_ID FROM TBLtetcomde ORDER BY CDT_ID",
       "1,2,3"},
      {"CDL",
       {"INSERT INTO TBLligcomde (CDL_ID, CDL_CDT_ID, CDL_CDT_IDLIV, CDL_CDT_IDFAC) VALUES (4, 9, 0, 0), (5, "
        "8, 3, 7)"},
       "SELECT CDL_ID FROM TBLligcomde ORDER BY CDL_ID",
       "1,2,3,5"},
      {"GAL",
       {"INSERT INTO TBLtetgamme (GAT_ID, GAT_DELETED) VALUES (1, ''), (2, 'X')",
        "INSERT INTO TBLliggamme (GAL_ID, GAL_GAT_ID, GAL_DELETED) VALUES (1, 1, ''), (2, 2, ''), (3, 9, "
        "''), (4, 1, "
        "'')"},
       "SELECT GAL_ID FROM TBLliggamme WHERE GAL_DELETED='X' ORDER BY GAL_ID",
       "2,3"},
      {"GAS",
       {"INSERT INTO TBLtpsgamme (GAS_ID, GAS_GAL_ID, GAS_DELETED) VALUES (1, 1, ''), (2, 2, ''), (3, 7, "
        "'')"},
       "SELECT GAS_ID FROM TBLtpsgamme WHERE GAS_DELETED='X' ORDER BY GAS_ID",
       "2,3"},
      {"GAO",
       {"INSERT INTO TBLoutgamme (GAO_ID, GAO_GAL_ID, GAO_DELETED) VALUES (1, 4, ''), (2, 3, '')"},
       "SELECT GAO_ID FROM TBLoutgamme WHERE GAO_DELETED='X' ORDER BY GAO_ID",
       "2"},
      {"GPT",
       {"INSERT INTO TBLtetgroup (GPT_ID, GPT_PREFID) VALUES (1, 'OF_TMP'), (2, 'OF_OPT'), (3, 'NOLMDT')"},
       "SELECT GPT_ID FROM TBLtetgroup ORDER BY GPT_ID",
       "2,3"},
      {"NOT",
       {"INSERT INTO TBLtetnomenc (NOT_ID, NOT_DELETED) VALUES (1, ''), (2, ''), (3, '')",
        "INSERT INTO TBLlignomenc (NOL_ID, NOL_NOT_ID, NOL_DELETED) VALUES (1, 1, ''), (2, 2, 'X'), (3, 8, "
        "'')"},
       "SELECT NOT_ID FROM TBLtetnomenc WHERE NOT_DELETED='X' ORDER BY NOT_ID",
       "2,3"},
      {"NOL", {}, "SELECT NOL_ID FROM TBLlignomenc WHERE NOL_DELETED='X' ORDER BY NOL_ID", "2,3"},
      {"MDM",
       {"INSERT INTO TBLmdimmod (MDM_ID, MDM_CODE, MDM_MDM_ID) VALUES (1, 'A', 0), (2, 'B', 0), (3, 'C', 1), "
        "(4, 'D', "
        "1), (5, 'E', 1)",
        "INSERT INTO TBLmdimdat (MDT_ID, MDT_MDM_ID) VALUES (1, 1), (2, 3), (3, 4), (4, 5), (5, 9)",
        "INSERT INTO TBLstkmove (MVS_ID, MVS_MDM_ID) VALUES (1, 4)"},
       "SELECT MDM_ID FROM TBLmdimmod ORDER BY MDM_ID",
       "1,4"},
      {"MDT", {}, "SELECT MDT_ID FROM TBLmdimdat ORDER BY MDT_ID", "1,3"},
      {"FCT",
       {"INSERT INTO TBLfacture VALUES (1, 0, 1), (2, 0, NULL), (3, 0, 77), (4, 12, NULL)"},
       "SELECT FCT_ID FROM TBLfacture ORDER BY FCT_ID",
       "1,4"},
      {"ADR",
       {"INSERT INTO TBLadrjet (ADJ_ID) VALUES (1), (2), (3)",
        "INSERT INTO TBLtiers (TIE_ID, TIE_ADJ_ID) VALUES (1, 1)",
        "INSERT INTO TBLcollaborat (COL_ID, COL_ADJ_ID) VALUES (1, 2)",
        "INSERT INTO TBLadresse (ADR_ID, ADR_ADJ_ID) VALUES (1, 1), (2, 3), (3, 0), (4, 0)",
        "INSERT INTO TBLsite (SIT_ID, SIT_ADR_ID) VALUES (1, 4)"},
       "SELECT CONCAT(GROUP_CONCAT(DISTINCT ADJ_ID ORDER BY ADJ_ID), '/', (SELECT GROUP_CONCAT(ADR_ID ORDER "
       "BY ADR_ID) "
       "FROM TBLadresse)) FROM TBLadrjet",
       "1,2/1,4"},
  };
  for (const Case& c : cases) {
    for (const std::string& row : c.Rows) Exec(row);
    PurgeOrphans(LowerCase(c.Kind));
    EXPECT_EQ(QueryList(c.Check, {}), c.Left) << c.Kind;
  }
}

TEST_F(RefChecks, PurgeKindsAreChosenInAnyCaseAndRunInOrder) {
  const std::string some = PurgeOrphansBatch("gao;gas", deMySql);
  const auto parts = SplitItems(some, "\x01");
  ASSERT_EQ(parts->Count(), 2);
  EXPECT_EQ(
      parts->Strings(0),
      "UPDATE TBLtpsgamme LEFT JOIN TBLliggamme ON GAL_ID=GAS_GAL_ID AND GAL_DELETED='' SET GAS_DELETED='X' "
      "WHERE GAL_ID IS NULL");
  EXPECT_TRUE(StartsStr("UPDATE TBLoutgamme", parts->Strings(1)));
  EXPECT_EQ(PurgeOrphansBatch("GAS", deSqlServer),
            "UPDATE TBLtpsgamme SET GAS_DELETED=N'X' FROM TBLtpsgamme LEFT JOIN TBLliggamme ON "
            "GAL_ID=GAS_GAL_ID AND "
            "GAL_DELETED=N'' WHERE GAL_ID IS NULL");
  EXPECT_EQ(PurgeOrphansBatch("XYZ;GA", deMySql), "");
  const auto all = SplitItems(PurgeOrphansBatch("", deMySql), "\x01");
  ASSERT_EQ(all->Count(), 14);
  EXPECT_TRUE(StartsStr("DELETE TBLtetcomde ", all->Strings(0)));
  EXPECT_TRUE(StartsStr("DELETE TBLadresse ", all->Strings(13)));
}

TEST_F(RefChecks, OrphanRowsOfAChildTableAndCalendarCopy) {
  Exec("INSERT INTO TBLtetgamme (GAT_ID) VALUES (1)");
  Exec("INSERT INTO TBLliggamme (GAL_ID, GAL_GAT_ID, GAL_RANG) VALUES (1, 1, 10), (2, 5, 10), (3, 6, 20)");
  DeleteOrphanRows("GAL", "GAT", "GAT_ID=GAL_GAT_ID", "GAL_RANG=10");
  EXPECT_EQ(Ids("SELECT GAL_ID FROM TBLliggamme ORDER BY GAL_ID"), "1,3");
  DeleteOrphanRows("GAL", "ZZZ", "GAT_ID=GAL_GAT_ID", TSqlText());
  DeleteOrphanRows("GAL", "GAT", "GAT_ID=GAL_GAT_ID", TSqlText());
  EXPECT_EQ(Ids("SELECT GAL_ID FROM TBLliggamme ORDER BY GAL_ID"), "1");

  Exec("INSERT INTO TBLhorgroup (HGR_ID, HGR_CODE) VALUES (1, 'NORMAL'), (2, 'NUIT')");
  Exec(
      "INSERT INTO TBLhoran (HAN_ID, HAN_HGR_ID, HAN_ANNEE) VALUES (1, 1, 2025), (2, 1, 2026), (3, 2, 2024)");
  Exec(
      "INSERT INTO TBLhorjour (HJO_ID, HJO_HAN_ID, HJO_CODE, HJO_DESI) VALUES (1, 1, '1', 'A1'), (2, 2, '1', "
      "'B1'), (3, 2, "
      "'2', 'B2')");
  CopyCalendar(1, 9);  // no such group: nothing
  EXPECT_EQ(Ids("SELECT COUNT(*) FROM TBLhoran"), "3");
  CopyCalendar(1, 2);
  EXPECT_EQ(Ids("SELECT HAN_ANNEE FROM TBLhoran WHERE HAN_HGR_ID=2 ORDER BY HAN_ANNEE"), "2024,2025,2026");
  EXPECT_EQ(
      Ids("SELECT HJO_DESI FROM TBLhorjour JOIN TBLhoran ON HAN_ID=HJO_HAN_ID WHERE HAN_HGR_ID=2 ORDER BY "
          "HJO_DESI"),
      "A1,B1,B2");
  EXPECT_EQ(Ids("SELECT COUNT(*) FROM TBLhorjour"), "6");
}

}  // namespace
