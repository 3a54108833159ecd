// The structure check on the project's dictionary: the SQL Server report
// and statements as text from a recorded server, and on MariaDB a database
// of an older dictionary (a table, a column and an index missing, a
// column narrower and one wider than the dictionary's) repaired with its
// report file, then found in line; the join copies the tables store
// checked as columns, the others not; the progress window rendered to PNG
// (into $TAV_SHOT_DIR when set).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>

#include "../definitions/ProjectSession.h"
#include "ShellDico.h"
#include "MVProd/shell/MvActions.h"
#include "MVProd/shell/MvContext.h"
#include "MVProd/shell/MvSqlTools.h"
#include "MVProd/shell/MvStructure.h"
#include "MVProd/shell/UFRMupdate.h"
#include "TavVcl/foundation/KwSqlTools.h"
#include "TavVcl/server/KwMsgCodes.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "platform/rtl/SysUtils.h"
#include "TestDb.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"
#include "platform/os/Files.h"

namespace {

// A server whose answers are given: the table list, and per table its
// column and index lines, and what its stored values hold
// ("TABLE.COLUMN"); a table without answers is refused, a column without
// values cannot tell.
class TRecordedServer : public TMvSchemaSource {
public:
  std::vector<std::string> TableList;
  std::map<std::string, std::vector<std::string>> FieldLines, IndexLines;
  std::map<std::string, int64_t> Longest, Outside;
  bool Tables(std::vector<std::string>& Names) override {
    Names = TableList;
    return true;
  }
  bool Fields(const std::string& Table, std::vector<std::string>& Lines) override {
    auto i = FieldLines.find(Table);
    if (i == FieldLines.end()) return false;
    Lines = i->second;
    return true;
  }
  bool Indexes(const std::string& Table, std::vector<std::string>& Lines) override {
    Lines = IndexLines[Table];
    return true;
  }
  int64_t LongestText(const std::string& Table, const std::string& Column) override {
    auto i = Longest.find(Table + "." + Column);
    return i == Longest.end() ? -1 : i->second;
  }
  int64_t ValuesOutside(const std::string& Table, const std::string& Column, int64_t, int64_t, bool) override {
    auto i = Outside.find(Table + "." + Column);
    return i == Outside.end() ? -1 : i->second;
  }
};

bool Has(const std::vector<std::string>& Lines, const std::string& Line) {
  return std::find(Lines.begin(), Lines.end(), Line) != Lines.end();
}

std::vector<std::string> Texts(const std::vector<TSqlText>& Statements, const std::string& Table) {
  std::vector<std::string> r;
  for (const TSqlText& s : Statements) {
    const std::string text = s.Str() + " ";
    if (text.find(" " + Table + " ") != std::string::npos) r.push_back(s.Str());
  }
  return r;
}

class ShellStructure : public mvtest::ProjectSessionBoxesTest {
protected:
  void SetUp() override {
    // Schema changes are an administrator's.
    AdminSession = true;
    mvtest::ProjectSessionBoxesTest::SetUp();
    SessionEngine = deMySql;
    InitializeRtProcs();
    LaunchDicoHook = mvtest::ProjectDicoLaunch([this] { return Connect(); }, Project);
  }
  void TearDown() override {
    CloseUpdateWindow();
    ReloadDico("RAZ");
    LaunchDicoHook = nullptr;
    mvtest::ProjectSessionBoxesTest::TearDown();
  }
  TMvStructureReport Compare() {
    auto server = ServerSchemaSource(Dico.Socket());
    return CompareTableStructures(Dico, *server, deMySql);
  }
  std::string Shot(const std::string& Name) {
    const char* dir = std::getenv("TAV_SHOT_DIR");
    return (dir && *dir ? std::string(dir) : Shots.Path()) + "/" + Name;
  }
  tavtest::TempDir Shots;
};

TEST_F(ShellStructure, SqlServerReportAndStatementsAsText) {
  TRecordedServer server;
  for (int i = 0; i < Dico.GetCount(); ++i)
    if (auto* t = dynamic_cast<TKwTblObject*>(Dico.Get(i)); t && t->Name() != "TBLimpress")
      server.TableList.push_back(t->Name());
  server.TableList.push_back("TBLvieux");
  server.TableList.push_back("autre");
  server.FieldLines["TBLtavrix"] = {"TAV_ID~bigint", "TAV_TBLVER~bigint", "TAV_DICOGUID~nvarchar(20)",
                                    "TAV_OLD~int"};
  server.IndexLines["TBLtavrix"] = {"TBLtavrix~1~PRIMARY~1~TAV_ID"};
  // The versions fit an int: the narrowing is applied.
  server.Outside["TBLtavrix.TAV_TBLVER"] = 0;
  server.FieldLines["TBLsyscodmov"] = {"SCM_ID~bigint", "SCM_CODE~nvarchar(40)", "SCM_DESI~nvarchar(90)"};
  server.IndexLines["TBLsyscodmov"] = {"TBLsyscodmov~1~PRIMARY~1~SCM_ID", "TBLsyscodmov~0~Index0~1~SCM_CODE"};
  // A code as long as the column, a caption that the server cannot read.
  server.Longest["TBLsyscodmov.SCM_CODE"] = 40;

  const TMvStructureReport r = CompareTableStructures(Dico, server, deSqlServer);
  ASSERT_TRUE(r.Checked);
  for (const char* line :
       {"SET QUOTED_IDENTIFIER OFF;", "--Tables physiques n'existant pas dans le dictionnaire : ", "--TBLvieux",
        "--Tables du dictionnaire n'existant pas sur le disque", "--TBLimpress", "--Analyse de la table TBLtavrix",
        "--TAV_TBLVER: (ftInteger) erreur de type bigint : réduction appliquée, aucune valeur perdue",
        "--TAV_DICOGUID: (ftChar) erreur de type nvarchar(20)",
        "--TAV_OLD: champ physique non trouvé dans le dictionnaire",
        "--TAV_DRMENUS: champ du dictionnaire non trouvé dans la table physique",
        "--SCM_CODE: (ftChar) erreur de type nvarchar(40) : modification non appliquée (perte de données : "
        "valeur de 40 caractères pour 15)",
        "--SCM_DESI: (ftChar) erreur de type nvarchar(90) : modification non appliquée (perte de données : "
        "valeurs stockées illisibles)",
        "--SQL - CREATION DES TABLES MANQUANTES", "--Index à reconstruire"})
    EXPECT_TRUE(Has(r.Lines, line)) << line;
  EXPECT_FALSE(Has(r.Lines, "--autre"));

  // NULLs an older structure let in take the default first.
  EXPECT_EQ(Texts(r.Statements, "TBLtavrix"),
            (std::vector<std::string>{"UPDATE TBLtavrix SET TAV_TBLVER=0 WHERE TAV_TBLVER IS NULL",
                                      "UPDATE TBLtavrix SET TAV_DICOGUID=N'' WHERE TAV_DICOGUID IS NULL",
                                      "ALTER TABLE TBLtavrix ALTER COLUMN TAV_TBLVER int NOT NULL",
                                      "ALTER TABLE TBLtavrix ALTER COLUMN TAV_DICOGUID nvarchar(38) NOT NULL",
                                      "ALTER TABLE TBLtavrix ADD TAV_DRMENUS nvarchar(15) NOT NULL DEFAULT N''"}));
  const std::vector<std::string> scm = Texts(r.Statements, "TBLsyscodmov");
  ASSERT_GE(scm.size(), 2u);
  EXPECT_EQ(scm[scm.size() - 2], "DROP INDEX Index0 ON TBLsyscodmov");
  EXPECT_EQ(scm.back(), "CREATE UNIQUE INDEX Index0 ON TBLsyscodmov (SCM_CODE)");
  const std::vector<std::string> created = Texts(r.Statements, "TBLimpress");
  ASSERT_FALSE(created.empty());
  EXPECT_EQ(created[0].rfind("CREATE TABLE TBLimpress (IMP_ID bigint IDENTITY(1,1)", 0), 0u) << created[0];
  EXPECT_NE(created[0].find("IMP_DESI nvarchar(80) NOT NULL DEFAULT N''"), std::string::npos) << created[0];
  // Tables whose columns the server refused are skipped.
  EXPECT_TRUE(Texts(r.Statements, "TBLarticle").empty());
  EXPECT_FALSE(Has(r.Lines, "--Analyse de la table TBLarticle"));
}

TEST_F(ShellStructure, OlderDatabaseIsRepairedAndReported) {
  // A fresh schema of the dictionary is in line with it.
  const TMvStructureReport fresh = Compare();
  ASSERT_TRUE(fresh.Checked);
  EXPECT_TRUE(fresh.Statements.empty()) << fresh.Statements.front().Str();

  // An older structure: a table and columns missing, columns narrower and
  // wider than the dictionary's, nullable, with a NULL stored.
  Exec("DROP TABLE TBLchamppar");
  Exec("ALTER TABLE TBLsociete DROP COLUMN SOC_HTTP, DROP COLUMN SOC_APE");
  Exec("ALTER TABLE TBLsociete MODIFY SOC_DESI char(20) NULL, MODIFY SOC_CODE char(40) NULL, "
       "MODIFY SOC_SIRET char(30), MODIFY SOC_RIBDEF bigint, MODIFY SOC_METVAL double");
  Exec("INSERT INTO TBLsociete (SOC_ID, SOC_CODE, SOC_DESI, SOC_SIRET, SOC_RIBDEF, SOC_METVAL) VALUES "
       "(1, 'SIEGE', 'Siège de Lyon', '123', 7, 2), (2, 'LYON', NULL, '12345678901234567890', 8, 2.5)");
  Exec("DROP INDEX Index1 ON TBLsociete");
  Exec("CREATE TABLE TBLvieux (X int)");

  LocalVersion = 22003400;
  DbTblVersion = 21000000;
  CheckTableStructures();
  EXPECT_FALSE(StructureLeftForAdministrator);
  TFRMupdate* window = UpdateWindow();
  ASSERT_TRUE(window);
  EXPECT_TRUE(window->Visible());
  EXPECT_EQ(window->AList->Lines().Count(), 2);
  const std::string shot = Shot("structure-check-progress.png");
  RenderToPng(window, shot);
  EXPECT_TRUE(FileExists(shot));

  ASSERT_TRUE(FileExists(LastStructureReportFile));
  std::vector<std::string> report;
  std::ifstream in(LastStructureReportFile);
  for (std::string l; std::getline(in, l);) report.push_back(l.empty() || l.back() != '\r' ? l : l.substr(0, l.size() - 1));
  // The narrowings that lose nothing are applied, the others said.
  const char* const refusedSiret =
      "# SOC_SIRET: (ftChar) erreur de type char(30) : modification non appliquée (perte de données : valeur de 20 "
      "caractères pour 14)";
  const char* const refusedMetval =
      "# SOC_METVAL: (ftEnum) erreur de type double : modification non appliquée (perte de données : 1 valeur(s) "
      "hors du type)";
  for (const char* line :
       {"# TBLvieux", "# TBLchamppar", "# Analyse de la table TBLsociete",
        "# SOC_DESI: (ftChar) erreur de type char(20)",
        "# SOC_CODE: (ftChar) erreur de type char(40) : réduction appliquée, aucune valeur perdue",
        "# SOC_RIBDEF: (ftInteger) erreur de type bigint(20) : réduction appliquée, aucune valeur perdue",
        refusedSiret, refusedMetval,
        "# SOC_HTTP: champ du dictionnaire non trouvé dans la table physique",
        "# SOC_APE: champ du dictionnaire non trouvé dans la table physique", "# Index à reconstruire",
        "UPDATE TBLsociete SET SOC_DESI='' WHERE SOC_DESI IS NULL;",
        "ALTER TABLE TBLsociete ADD SOC_APE char(4) NOT NULL DEFAULT '';"})
    EXPECT_TRUE(Has(report, line)) << line;
  const auto alter = std::find_if(report.begin(), report.end(),
                                  [](const std::string& l) { return l.rfind("ALTER TABLE TBLsociete MODIFY", 0) == 0; });
  ASSERT_NE(alter, report.end());
  for (const char* item : {"MODIFY SOC_CODE char(17) NOT NULL DEFAULT ''", "MODIFY SOC_DESI char(40) NOT NULL DEFAULT ''",
                           "MODIFY SOC_RIBDEF int(11) NOT NULL DEFAULT 0"})
    EXPECT_NE(alter->find(item), std::string::npos) << *alter;
  EXPECT_EQ(alter->find("SOC_SIRET"), std::string::npos) << *alter;
  std::remove(LastStructureReportFile.c_str());

  // Repaired: the table and columns exist, NOT NULL, the data stayed; only
  // the refused narrowings are still reported.
  EXPECT_EQ(QueryValue("SELECT CONCAT(SOC_CODE, '|', SOC_DESI, '|', SOC_APE, '|', SOC_RIBDEF) FROM TBLsociete "
                       "ORDER BY SOC_ID DESC",
                       {}),
            "LYON|||8");
  EXPECT_EQ(QueryValue("SELECT COUNT(*) FROM TBLchamppar", {}), "0");
  EXPECT_EQ(QueryValue("SELECT COUNT(*) FROM information_schema.COLUMNS WHERE TABLE_SCHEMA=DATABASE() AND "
                       "TABLE_NAME IN ('tblchamppar', 'tblsociete') AND IS_NULLABLE='YES' AND COLUMN_NAME NOT IN "
                       "('SOC_SIRET', 'SOC_METVAL')",
                       {}),
            "0");
  EXPECT_EQ(QueryValue("SELECT COUNT(*) FROM information_schema.STATISTICS WHERE TABLE_SCHEMA=DATABASE() AND "
                       "TABLE_NAME='tblsociete' AND INDEX_NAME LIKE 'Index%%'",
                       {}),
            "4");
  const TMvStructureReport again = Compare();
  EXPECT_TRUE(again.Statements.empty()) << again.Statements.front().Str();
  EXPECT_TRUE(Has(again.Lines, refusedSiret));
  EXPECT_TRUE(Has(again.Lines, refusedMetval));
}

TEST_F(ShellStructure, StoredJoinCopiesAreColumnsTheOtherCopiesAreNot) {
  // The copies the tables store are in the fresh schema; a missing one is
  // reported and added, and a physical column for a copy that is read
  // through its join is no column of the dictionary.
  Exec("ALTER TABLE TBLligof DROP COLUMN OFL_ART_CODEOT");
  Exec("ALTER TABLE TBLplancharge DROP COLUMN PCG_OFL_RANG, ADD PCG_CDL_CODEOF char(15) DEFAULT ''");
  const TMvStructureReport r = Compare();
  ASSERT_TRUE(r.Checked);
  for (const char* line : {"# OFL_ART_CODEOT: champ du dictionnaire non trouvé dans la table physique",
                           "# PCG_OFL_RANG: champ du dictionnaire non trouvé dans la table physique",
                           "# PCG_CDL_CODEOF: champ physique non trouvé dans le dictionnaire"})
    EXPECT_TRUE(Has(r.Lines, line)) << line;
  EXPECT_FALSE(Has(r.Lines, "# PCG_CDL_DATNEG: champ du dictionnaire non trouvé dans la table physique"));
  const std::vector<std::string> ligof = Texts(r.Statements, "TBLligof");
  ASSERT_EQ(ligof.size(), 1u);
  EXPECT_EQ(ligof[0].rfind("ALTER TABLE TBLligof ADD OFL_ART_CODEOT char(25)", 0), 0u) << ligof[0];
  const std::vector<std::string> plan = Texts(r.Statements, "TBLplancharge");
  ASSERT_EQ(plan.size(), 1u);
  EXPECT_EQ(plan[0].rfind("ALTER TABLE TBLplancharge ADD PCG_OFL_RANG int(11)", 0), 0u) << plan[0];
}

// A database from before the lots' key: a number stored twice for an
// article keeps the index plain, said in the report, until the doubles go;
// then the key is made and the engine refuses a second number.
TEST_F(ShellStructure, TheLotsKeyIsMadeOnceNoArticleHoldsANumberTwice) {
  Exec("DROP INDEX Index0 ON TBLlot");
  Exec("CREATE INDEX Index0 ON TBLlot (LOT_ART_ID)");
  Exec("INSERT INTO TBLlot (LOT_ID, LOT_ART_ID, LOT_NUM) VALUES (1, 5, 'L1'), (2, 5, 'L1'), (3, 6, 'L1')");
  LocalVersion = 22003400;
  DbTblVersion = 21000000;
  const auto unique = [this] {
    return QueryValue("SELECT MIN(NON_UNIQUE) FROM information_schema.STATISTICS WHERE TABLE_SCHEMA=DATABASE() AND "
                      "TABLE_NAME='tbllot' AND INDEX_NAME='Index0'",
                      {});
  };
  CheckTableStructures();
  std::vector<std::string> report;
  std::ifstream in(LastStructureReportFile);
  for (std::string l; std::getline(in, l);) report.push_back(l.empty() || l.back() != '\r' ? l : l.substr(0, l.size() - 1));
  EXPECT_TRUE(Has(report, "# Index0 (LOT_ART_ID,LOT_NUM) : 1 valeur(s) en double, index créé non unique"));
  EXPECT_EQ(unique(), "1");
  EXPECT_EQ(QueryValue("SELECT COUNT(*) FROM TBLlot", {}), "3");
  std::remove(LastStructureReportFile.c_str());

  Exec("UPDATE TBLlot SET LOT_NUM='L2' WHERE LOT_ID=2");
  CheckTableStructures();
  EXPECT_EQ(unique(), "0");
  std::remove(LastStructureReportFile.c_str());
  EXPECT_TRUE(Compare().Statements.empty());
  AdminClient->PrepareMessage(CS_QUERYEXEC);
  AdminClient->WriteString("INSERT INTO TBLlot (LOT_ART_ID, LOT_NUM) VALUES (5, 'L2')");
  EXPECT_NE(AdminClient->SendMessage(), 0) << "a second L2 of article 5";
}

TEST_F(ShellStructure, SameVersionChecksNothingAndKeepsTheWindowHidden) {
  Exec("DROP TABLE TBLchamppar");
  LocalVersion = 22003400;
  DbTblVersion = 22003400;
  LastStructureReportFile.clear();
  CheckTableStructures();
  ASSERT_TRUE(UpdateWindow());
  EXPECT_FALSE(UpdateWindow()->Visible());
  EXPECT_TRUE(LastStructureReportFile.empty());
  EXPECT_FALSE(LoadedDico());
}

// A stock-managed article left at 0 ("not stock-managed" to the postings)
// is made bulk once, with its open lines and the lines of lists not yet
// validated; closed lines, validated lists and articles out of stock keep
// their 0. The user is told how many changed, once.
TEST_F(ShellStructure, StockArticlesLeftUntrackedAreMadeBulkOnceAndTold) {
  LocalVersion = 22003400;
  DbTblVersion = 22003400;
  Exec("INSERT INTO TBLarticle (ART_ID, ART_CODE, ART_STOCK, ART_TRACAB) VALUES (1, 'S0', 'X', 0), (2, 'S4', 'X', 4), "
       "(3, 'N0', '', 0)");
  Exec("INSERT INTO TBLligcomde (CDL_ID, CDL_ART_ID, CDL_TRACAB, CDL_ETAT, CDL_ETATOF) VALUES (1, 1, 0, 2, 0), "
       "(2, 1, 0, 8, 0), (3, 3, 0, 2, 0), (4, 1, 0, 2, 16), (5, 2, 0, 2, 0)");
  Exec("INSERT INTO TBLtetlistpre (LIT_ID, LIT_MVT_ID) VALUES (1, 0), (2, 5)");
  Exec("INSERT INTO TBLliglistpre (LIL_ID, LIL_LIT_ID, LIL_ART_ID, LIL_TRACAB) VALUES (1, 1, 1, 0), (2, 2, 1, 0), "
       "(3, 1, 3, 0)");
  CheckTableStructures();
  EXPECT_EQ(Boxes, (std::vector<std::string>{
                       "Suivi du stock : 1 article(s) géré(s) en stock sans mode de suivi passé(s) en suivi \"Stock\" "
                       "(vrac), avec 1 ligne(s) de commande ou d'OF ouverte(s) et 1 ligne(s) de liste de préparation."}));
  EXPECT_EQ(Sel("SELECT ART_ID, ART_TRACAB FROM TBLarticle ORDER BY ART_ID"),
            (tavtest::Rows{{"1", "1"}, {"2", "4"}, {"3", "0"}}));
  EXPECT_EQ(Sel("SELECT CDL_ID, CDL_TRACAB FROM TBLligcomde ORDER BY CDL_ID"),
            (tavtest::Rows{{"1", "1"}, {"2", "0"}, {"3", "0"}, {"4", "0"}, {"5", "0"}}));
  EXPECT_EQ(Sel("SELECT LIL_ID, LIL_TRACAB FROM TBLliglistpre ORDER BY LIL_ID"),
            (tavtest::Rows{{"1", "1"}, {"2", "0"}, {"3", "0"}}));
  Boxes.clear();
  CheckTableStructures();
  EXPECT_TRUE(Boxes.empty());
  // The task user has no one to answer a box: the repair is only logged.
  Exec("UPDATE TBLarticle SET ART_TRACAB=0 WHERE ART_ID=1");
  PAR_S.PutItem("USER_TASK", "DIFF");
  CheckTableStructures();
  PAR_S.PutItem("USER_TASK", "");
  EXPECT_TRUE(Boxes.empty());
  EXPECT_EQ(Sel("SELECT ART_TRACAB FROM TBLarticle WHERE ART_ID=1"), (tavtest::Rows{{"1"}}));
}

}  // namespace
