// The version migration on the project's schema: a database at V13 taken
// through V14 and V15 with the expected rows, parameters and trace, then a
// second run that changes nothing; a start inside V14; a failing sub-step
// and an unreadable version table that leave the version where it was;
// the shared record operations; and the saved grid layouts as text.
#include <gtest/gtest.h>

#include <fstream>

#include "../definitions/ProjectSession.h"
#include "MVProd/shell/MvContext.h"
#include "MVProd/shell/MvMigration.h"
#include "MVProd/shell/MvShellServices.h"
#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/server/KwLogin2.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSqlTools.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwSession.h"
#include "platform/rtl/SysUtils.h"
#include "TestDb.h"

TKwRtEnuItem* ENUoptable();

namespace {

class ShellMigration : public mvtest::ProjectSessionBoxesTest {
protected:
  void SetUp() override {
    // Schema changes are an administrator's.
    AdminSession = true;
    mvtest::ProjectSessionBoxesTest::SetUp();
    SessionEngine = deMySql;
    MvLinkActive = false;
    LocalVersion = 15003400;
    MigrationNewVersion = 0;
    PAR_I.PutItem("SOF_TET", 29);
    PAR_I.PutItem("SOF_RES", 30);
    PAR_S.PutItem("MVNOMDOSSIER", "Dossier Lyon");
  }
  void TearDown() override {
    PAR_S.PutItem("TAVRIX_UPDATE_TRACE", "");
    mvtest::ProjectSessionBoxesTest::TearDown();
  }
  void AtVersion(int Version) {
    Exec("DELETE FROM TBLtavrix");
    Exec("INSERT INTO TBLtavrix (TAV_ID, TAV_TBLVER) VALUES (1, " + std::to_string(Version) + ")");
  }
  std::string Version() { return Sel("SELECT TAV_TBLVER FROM TBLtavrix")[0][0]; }
  // Rows an older database holds.
  void OldRows() {
    Exec("INSERT INTO TBLsociete (SOC_ID, SOC_CODE, SOC_METVAL) VALUES (1, 'SIEGE', 2), (2, '_MODELE', 4)");
    Exec("INSERT INTO TBLreggest (RGE_CODE, RGE_TYPARR) VALUES ('R1', 0), ('R2', 2)");
    Exec("INSERT INTO TBLregfab (RFA_CODE, RFA_DOCFAB) VALUES ('F1', ''), ('F2', 'RPFautre')");
    Exec("INSERT INTO TBLtetpr (PRT_ID, PRT_METVAL) VALUES (1, 2), (2, 4), (3, 128), (4, 8)");
    Exec("INSERT INTO TBLparsoc (PSO_ID, PSO_CODE, PSO_SOC_LINK, PSO_VALACT) VALUES (1, 'OF_SURREC', 1, 'O'), "
         "(2, 'ANCIEN', 1, '')");
    Exec("INSERT INTO TBLsyscodmov (SCM_ID, SCM_CODE, SCM_PXREVIENT) VALUES (29, 'SOF_TET', 'X'), "
         "(30, 'SOF_RES', 'X'), (31, 'VTE_CDE', 'X')");
    Exec("INSERT INTO TBLchamppar (CPP_CHAMP, CPP_DESI1, CPP_ONGLET) VALUES ('OAZ_CAR01', 'Mon texte', 'Perso')");
    Exec("INSERT INTO TBLlot (LOT_ID, LOT_TYPE, LOT_NUM, LOT_DOCU, LOT_REFTIE) VALUES (1, 0, 'L1', 'OF0001', 'C12'), "
         "(2, 0, 'L2', 'XX', '')");
    Exec("INSERT INTO TBLligcomde (CDL_ID, CDL_CODE, CDL_SCM_ID, CDL_ETATOF, CDL_QTCOM, CDL_QTLIV, CDL_ART_ID) "
         "VALUES (7, 'OF0001', 29, 4, 10, 0, 0)");
    Exec("INSERT INTO TBLligmove (MVL_SCM_ID, MVL_CDL_IDOF, MVL_QTCOM) VALUES (33, 7, 6), (33, 7, 4)");
    Exec("INSERT INTO TBLcolparam (COP_KEY, COP_TYPE, COP_VAL1) VALUES ('FRMmodchif~DBR1', 'GRID', 'x'), "
         "('FRMartlist~DBR1', 'GRID', 'y'), ('FRMautre~DBR1', 'GRID', 'z')");
  }
  // The tables a migration writes, as text, to compare two runs.
  std::string Snapshot() {
    std::string s;
    for (const char* sql :
         {"SELECT * FROM TBLsociete ORDER BY SOC_ID", "SELECT * FROM TBLparsoc ORDER BY PSO_ID",
          "SELECT * FROM TBLparcli ORDER BY PCL_ID", "SELECT * FROM TBLchamppar ORDER BY CPP_ID",
          "SELECT * FROM TBLsyscodmov ORDER BY SCM_ID", "SELECT * FROM TBLimpress ORDER BY IMP_ID",
          "SELECT * FROM TBLlot ORDER BY LOT_ID", "SELECT * FROM TBLligcomde ORDER BY CDL_ID",
          "SELECT * FROM TBLcolparam ORDER BY COP_ID", "SELECT * FROM TBLtetpr ORDER BY PRT_ID",
          "SELECT * FROM TBLtavrix"})
      for (const auto& row : Sel(sql)) {
        for (const std::string& v : row) s += v + "|";
        s += "\n";
      }
    return s;
  }
};

TEST_F(ShellMigration, V13DatabaseGoesThroughV14AndV15ThenASecondRunChangesNothing) {
  AtVersion(13000000);
  OldRows();
  tavtest::TempDir dir;
  const std::string trace = dir.File("trace.txt");
  PAR_S.PutItem("TAVRIX_UPDATE_TRACE", trace);
  // The self-update's entry, under the running program's full path.
  const std::string savedIni = TAVCLIENT_INI;
  TAVCLIENT_INI = dir.File("tavclient.ini");
  std::ofstream(TAVCLIENT_INI) << "[RunVersion]\n" << RunVersionKey() << "=15003400\n";

  RunVersionUpdate();
  TAVCLIENT_INI = savedIni;
  EXPECT_EQ(PAR_S["NUMVERSION"], "15003400");
  EXPECT_EQ(Version(), "15003400");
  EXPECT_EQ(DbTblVersion, 15003400);
  EXPECT_EQ(Boxes, (std::vector<std::string>{"Mise à jour terminée"}));

  // V14
  EXPECT_EQ(Sel("SELECT RGE_TYPARR FROM TBLreggest ORDER BY RGE_CODE"), (tavtest::Rows{{"1"}, {"2"}}));
  EXPECT_EQ(Sel("SELECT RFA_DOCFAB FROM TBLregfab ORDER BY RFA_CODE"), (tavtest::Rows{{"RPFof01"}, {"RPFautre"}}));
  // 2 becomes 64 and stays so; 4 and 128 become 1.
  EXPECT_EQ(Sel("SELECT PRT_METVAL FROM TBLtetpr ORDER BY PRT_ID"), (tavtest::Rows{{"64"}, {"1"}, {"1"}, {"8"}}));
  // (V22 then gives CBN_SOUCHPRA its client default.)
  EXPECT_EQ(Sel("SELECT PCL_PSO_ID, PCL_VALACT FROM TBLparcli WHERE PCL_VALACT<>'ACH'"), (tavtest::Rows{{"1", "O"}}));
  EXPECT_EQ(Sel("SELECT COUNT(*) FROM TBLchamppar"), (tavtest::Rows{{"12"}}));
  EXPECT_EQ(Sel("SELECT CPP_DESI1, CPP_ONGLET FROM TBLchamppar WHERE CPP_CHAMP='OAZ_CAR01'"),
            (tavtest::Rows{{"Mon texte", "Perso"}}));
  EXPECT_EQ(Sel("SELECT CPP_DESI1, CPP_ONGLET, CPP_OPTABLE FROM TBLchamppar WHERE CPP_CHAMP='OAZ_DAT04'"),
            (tavtest::Rows{{"Champ Date 4", "Divers", std::to_string(ENUoptable()->GetIntVal("OFA"))}}));
  EXPECT_EQ(Sel("SELECT LOT_TYPE, LOT_CDL_ID, LOT_REFTIEM FROM TBLlot ORDER BY LOT_ID"),
            (tavtest::Rows{{"1", "7", "C12"}, {"1", "0", ""}}));
  // V15: the OF's delivered quantity from its receipts, then its state.
  EXPECT_EQ(Sel("SELECT CDL_QTLIV, CDL_ETATOF FROM TBLligcomde WHERE CDL_ID=7"), (tavtest::Rows{{"10", "8"}}));
  EXPECT_EQ(Sel("SELECT SCM_ID, SCM_CODE, SCM_PRESENCE, SCM_SAISAT, SCM_VUECBN, SCM_PXREVIENT FROM TBLsyscodmov "
                  "WHERE SCM_ID<=162 ORDER BY SCM_ID"),
            (tavtest::Rows{{"29", "SOF_TET", "", "", "", ""},
                           {"30", "SOF_RES", "", "", "", ""},
                           {"31", "VTE_CDE", "", "", "", "X"},
                           {"161", "ATE_PRE", "X", "X", "", ""},
                           {"162", "CBN_PDP", "", "", "X", ""}}));
  // (V17 resets FRMartlist.)
  EXPECT_EQ(Sel("SELECT COP_KEY FROM TBLcolparam ORDER BY COP_KEY"), (tavtest::Rows{{"FRMautre~DBR1"}}));
  // The ranks are a range: the entry put at 17 last moves the others down.
  EXPECT_EQ(Sel("SELECT IMP_DESI, IMP_RPT, IMP_RANG FROM TBLimpress ORDER BY IMP_DESI"),
            (tavtest::Rows{{"OF Prix de revient", "RPFprxof02", "18"},
                           {"OF Prix engagé", "RPFofpeng1", "19"},
                           {"Plan de charge par opérateur (Détail)", "RPFplanchoper01", "17"}}));
  // Twenty parameters for company 1 (and 35 more from V16 to V22),
  // CBN_SOUCHPRA for every company; the current value is kept.
  EXPECT_EQ(Sel("SELECT COUNT(*) FROM TBLparsoc WHERE PSO_SOC_LINK=1 AND PSO_CODE<>'ANCIEN'"),
            (tavtest::Rows{{"55"}}));
  EXPECT_EQ(Sel("SELECT PSO_SOC_LINK FROM TBLparsoc WHERE PSO_CODE='CBN_SOUCHPRA' ORDER BY PSO_SOC_LINK"),
            (tavtest::Rows{{"1"}, {"2"}}));
  EXPECT_EQ(Sel("SELECT PSO_DESI1, PSO_VALDEF, PSO_VALACT FROM TBLparsoc WHERE PSO_CODE='OF_SURREC'"),
            (tavtest::Rows{{"OF : Sur-réception autorisée", "N", "O"}}));
  EXPECT_EQ(Sel("SELECT PSO_VALDEF FROM TBLparsoc WHERE PSO_CODE='CHG_REPMOD'"),
            (tavtest::Rows{{R"(C:\Mervalto\PGI\Prod\Excel\_Modeles\)"}}));
  EXPECT_EQ(Sel("SELECT SOC_CODE, SOC_DESI, SOC_METVAL FROM TBLsociete ORDER BY SOC_ID"),
            (tavtest::Rows{{"SIEGE", "", "64"}, {"Dossier Lyon", "Dossier Lyon", "1"}}));
  // The lots stay while the link is off.
  EXPECT_EQ(Sel("SELECT COUNT(*) FROM TBLlot"), (tavtest::Rows{{"2"}}));

  // The trace holds the batched statements, one a line, batches apart.
  std::ifstream in(trace);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l.empty() || l.back() != '\r' ? l : l.substr(0, l.size() - 1));
  ASSERT_GE(lines.size(), 9u);
  EXPECT_EQ(lines[0], " UPDATE TBLreggest SET RGE_TYPARR=1 WHERE RGE_TYPARR=0");
  EXPECT_EQ(lines[1], "");
  EXPECT_EQ(lines[2], " UPDATE TBLregfab SET RFA_DOCFAB='RPFof01' WHERE RFA_DOCFAB=''");
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "UPDATE TBLtetpr SET PRT_METVAL=64 WHERE PRT_METVAL=2"), 1);
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.find("TBLcolparam") != std::string::npos; }), 0);

  const std::string before = Snapshot();
  Boxes.clear();
  RunVersionUpdate();
  EXPECT_EQ(Snapshot(), before);
  EXPECT_TRUE(Boxes.empty());
}

TEST_F(ShellMigration, StartInsideV14RunsOnlyTheLaterSubSteps) {
  AtVersion(14020010);
  OldRows();
  Exec("DELETE FROM TBLchamppar");
  LocalVersion = 14030000;
  RunVersionUpdate();
  EXPECT_EQ(Version(), "14030000");
  EXPECT_EQ(Sel("SELECT COUNT(*) FROM TBLchamppar"), (tavtest::Rows{{"0"}}));
  EXPECT_EQ(Sel("SELECT COUNT(*) FROM TBLparcli WHERE PCL_VALACT<>'ACH'"), (tavtest::Rows{{"0"}}));
  EXPECT_EQ(Sel("SELECT RGE_TYPARR FROM TBLreggest ORDER BY RGE_CODE"), (tavtest::Rows{{"0"}, {"2"}}));
  EXPECT_EQ(Sel("SELECT PRT_METVAL FROM TBLtetpr ORDER BY PRT_ID"), (tavtest::Rows{{"64"}, {"1"}, {"1"}, {"8"}}));
  EXPECT_EQ(Sel("SELECT LOT_TYPE FROM TBLlot ORDER BY LOT_ID"), (tavtest::Rows{{"1"}, {"1"}}));
}

TEST_F(ShellMigration, WithThePartnerLinkLotsAndCompanyComeFromThePartner) {
  AtVersion(15000015);
  Exec("CREATE TABLE ARTLOT (ATLID INT, artid INT, ATLNUMLOT CHAR(50))");
  Exec("CREATE TABLE TIERS (TIRID INT, TIRCODE CHAR(20), TIRSOCIETE CHAR(40), TIRTYPE CHAR(1))");
  Exec("INSERT INTO ARTLOT VALUES (1, 500, 'L-KNOWN')");
  // The partner's articles and depots that V17 reads.
  Exec("CREATE TABLE ARTICLES (ARTID INT, ARTSOUSFAMILLE CHAR(20))");
  Exec("CREATE TABLE ARTDEPOT (ARTID INT, DEPID INT)");
  Exec("CREATE TABLE DEPOTS (DEPID INT, DEPISPRINCIPAL CHAR(1))");
  Exec("INSERT INTO TIERS VALUES (9, 'CLI', 'Client', 'C'), (77, 'MERV', 'Mervalto SA', 'S')");
  Exec("INSERT INTO TBLarticle (ART_ID, ART_CODE, ART_MARTID) VALUES (1, 'A1', 500)");
  Exec("INSERT INTO TBLlot (LOT_ID, LOT_ART_ID, LOT_NUM) VALUES (1, 1, 'L-KNOWN'), (2, 1, 'L-GONE')");
  Exec("INSERT INTO TBLsociete (SOC_ID, SOC_CODE, SOC_DESI) VALUES (1, 'SIEGE', 'Siège')");
  std::vector<std::string> calls;
  MvLinkActive = true;
  {
    TMvServiceDouble articles(ShellServices().MvImportArticles,
                              [&](const std::string& Purge, const std::string& List) {
                                calls.push_back("articles " + Purge + "/" + List);
                              });
    TMvServiceDouble call(ShellServices().MvCall,
                          [&](const std::string& Function, const std::string& Params) {
                            calls.push_back(Function + " " + Params);
                            return std::string();
                          });
    PAR_S.PutItem("MV_VERSION", "12.5");
    RunVersionUpdate();
  }
  MvLinkActive = false;
  EXPECT_EQ(Sel("SELECT LOT_NUM FROM TBLlot"), (tavtest::Rows{{"L-KNOWN"}}));
  EXPECT_EQ(Sel("SELECT SOC_MSOCID, SOC_CODE, SOC_DESI FROM TBLsociete"), (tavtest::Rows{{"77", "MERV", "Mervalto SA"}}));
  // V21 then rebuilds the sites from the partner.
  EXPECT_EQ(calls,
            (std::vector<std::string>{"MV_Import Table=SOC~MvVer=12.5", "articles /T", "MV_Import Table=SOC"}));
}

TEST_F(ShellMigration, AFailingSubStepKeepsTheVersion) {
  AtVersion(14999999);
  Exec("INSERT INTO TBLmodchif (MDC_CODE, MDC_ETAT) VALUES ('M1', 0)");
  Exec("INSERT INTO TBLligcomde (CDL_ID, CDL_CODE, CDL_SOC_ID) VALUES (7, 'OF0001', 0)");
  // 15000033 updates the lines, then the nomenclatures, which are gone.
  Exec("DROP TABLE TBLtetnomenc");
  try {
    RunVersionUpdate();
    ADD_FAILURE() << "no error";
  } catch (const EMvMigrationError& e) {
    EXPECT_EQ(e.Threshold, 15000033);
    EXPECT_NE(e.Message().find("15000033"), std::string::npos) << e.Message();
  }
  EXPECT_EQ(Version(), "14999999");
  // The sub-steps before it stay done (they run again harmlessly); its own
  // statements went back with it.
  EXPECT_EQ(Sel("SELECT MDC_ETAT FROM TBLmodchif"), (tavtest::Rows{{"1"}}));
  EXPECT_EQ(Sel("SELECT CDL_SOC_ID FROM TBLligcomde"), (tavtest::Rows{{"0"}}));
  EXPECT_EQ(Sel("SELECT COUNT(*) FROM TBLparsoc WHERE PSO_CODE='CBN_SOUCHPRA'"), (tavtest::Rows{{"0"}}));

}

TEST_F(ShellMigration, WithoutAVersionTableOrRowEveryStepRunsFromV14) {
  OldRows();
  Exec("DELETE FROM TBLtavrix");
  EXPECT_EQ(ReadDatabaseVersion(), 0);
  RunVersionUpdate();
  EXPECT_EQ(Version(), "15003400");
  EXPECT_EQ(MigrationProgress().front(), "--- Conversion V14.02 ---");
  EXPECT_EQ(Sel("SELECT RGE_TYPARR FROM TBLreggest ORDER BY RGE_CODE"), (tavtest::Rows{{"1"}, {"2"}}));
  // No table at all: version 0 too, and the steps run from V14 (the
  // structure check makes the table before the migration; without it the
  // version cannot be written, which says so).
  Exec("UPDATE TBLreggest SET RGE_TYPARR=0");
  Exec("DROP TABLE TBLtavrix");
  EXPECT_EQ(ReadDatabaseVersion(), 0);
  EXPECT_THROW(RunVersionUpdate(), ETavrixException);  // no table to write the version into
  EXPECT_EQ(MigrationProgress().front(), "--- Conversion V14.02 ---");
  EXPECT_EQ(Sel("SELECT RGE_TYPARR FROM TBLreggest ORDER BY RGE_CODE"), (tavtest::Rows{{"1"}, {"1"}}));
}

TEST_F(ShellMigration, RecordOperations) {
  // The rights are a blob: written and read through the session. A name
  // is held when it occurs anywhere in the text.
  Insert("SELECT * FROM TBLgrpuser", {{"DRG_CODE", "ADMIN"}, {"DRG_DRMENU", "btnACToflist,"}});
  Insert("SELECT * FROM TBLgrpuser", {{"DRG_CODE", "ATELIER"}, {"DRG_DRMENU", "btnACTlot,"}});
  Insert("SELECT * FROM TBLgrpuser", {{"DRG_CODE", "VIDE"}, {"DRG_DRMENU", ""}});
  AddMenuRight("btnACTof");
  AddMenuRight("btnACTof");
  AddMenuRight("btnACTlo");
  AddMenuRight("");
  auto rights = Open("TBLgrpuser", {"DRG_ID", "DRG_DRMENU"}, "DRG_ID");
  EXPECT_EQ(Text(*rights, "DRG_ID"), "1");
  EXPECT_EQ(Text(*rights, "DRG_DRMENU"), "btnACToflist,btnACTlo,");
  ASSERT_TRUE(rights->Seek("DRG_ID=2"));
  EXPECT_EQ(Text(*rights, "DRG_DRMENU"), "btnACTlot,btnACTof,");
  ASSERT_TRUE(rights->Seek("DRG_ID=3"));
  EXPECT_EQ(Text(*rights, "DRG_DRMENU"), "btnACTof,btnACTlo,");

  Exec("INSERT INTO TBLparsoc (PSO_ID, PSO_CODE, PSO_SOC_LINK) VALUES (1, 'CBN_SOUCHPRA', 1), "
       "(2, 'CBN_SOUCHPRA', 2)");
  Exec("INSERT INTO TBLparcli (PCL_PSO_ID, PCL_VALACT) VALUES (2, 'VTE')");
  SetParamClientDefault("CBN_SOUCHPRA", "ACH");
  EXPECT_EQ(Sel("SELECT PCL_PSO_ID, PCL_VALACT FROM TBLparcli ORDER BY PCL_PSO_ID"),
            (tavtest::Rows{{"1", "ACH"}, {"2", "VTE"}}));

  TMvSysMovementCode code{"STA_TSTK", "Sortie de composant vers sous-traitant", "TRS", "SOF_ACS"};
  code.UpdatesStock = true;
  code.Direction = -1;
  const int64_t id = UpsertSysMovementCode(code);
  code.Filter = "STA_TTIE;STA_RTIE;STA_TEXT";
  EXPECT_EQ(UpsertSysMovementCode(code), id);
  EXPECT_EQ(Sel("SELECT SCM_ID, SCM_FILTRE, SCM_MAJSTOCK, SCM_SENS, SCM_STAT FROM TBLsyscodmov"),
            (tavtest::Rows{{std::to_string(id), "STA_TTIE;STA_RTIE;STA_TEXT", "X", "-1", ""}}));

  // A caption with quotes, and a layout that would pass 1250 characters.
  std::string longLayout = "#3~0~Code~60~CDL_CODE~";
  for (int i = 0; Length(longLayout) < 1240; ++i) longLayout += "C~9~COL" + std::to_string(100 + i) + "~";
  longLayout = longLayout.substr(0, 1250);
  longLayout = longLayout.substr(0, longLayout.rfind("C~9~"));
  Exec("INSERT INTO TBLcolparam (COP_ID, COP_KEY, COP_TYPE, COP_VAL1) VALUES (1, 'FRMof~DBR1', 'GRID', "
       "'#3~0~Code~60~CDL_CODE~'), (3, 'FRMof~DBR2', 'GRID', '#3~0~A~1~B~')");
  Exec("INSERT INTO TBLcolparam (COP_ID, COP_KEY, COP_TYPE, COP_VAL1, COP_VAL2, COP_VAL3, COP_VAL4, COP_VAL5) "
       "VALUES (2, 'FRMof~DBR1', 'GRID', '" + longLayout.substr(0, 250) + "', '" + longLayout.substr(250, 250) +
       "', '" + longLayout.substr(500, 250) + "', '" + longLayout.substr(750, 250) + "', '" +
       longLayout.substr(1000) + "')");
  MigrationSubStep(99999999, {}, [] { AddGridColumnAfter("FRMof~DBR1", "CDL_LOT", "N° \"Lot\" l'an", 100, ""); });
  EXPECT_EQ(Sel("SELECT COP_VAL1 FROM TBLcolparam WHERE COP_ID=1"),
            (tavtest::Rows{{"#3~0~Code~60~CDL_CODE~N° \"Lot\" l'an~100~CDL_LOT~"}}));
  // A layout that would pass 1250 characters is cut at 1250: it has the
  // column's start, not its end.
  const std::string added = longLayout + "N° \"Lot\" l'an~100~CDL_LOT~";
  ASSERT_GT(Length(added), 1250);
  EXPECT_EQ(Sel("SELECT CONCAT(COP_VAL1, COP_VAL2, COP_VAL3, COP_VAL4, COP_VAL5) FROM TBLcolparam WHERE COP_ID=2"),
            (tavtest::Rows{{Copy(added, 1, 1250)}}));
  EXPECT_EQ(Sel("SELECT COP_VAL1 FROM TBLcolparam WHERE COP_ID=3"), (tavtest::Rows{{"#3~0~A~1~B~"}}));
  // Placed by a neighbour: before it, at the end when it is the last entry.
  Exec("INSERT INTO TBLcolparam (COP_ID, COP_KEY, COP_TYPE, COP_VAL1) VALUES "
       "(4, 'FRMtetcmdvte~DBR1', 'GRID', '#3~0~Code~60~CDL_CODE~Qté~50~CDL_QTCOM~'), "
       "(5, 'FRMtetcmdvte~DBR1', 'GRID', '#3~0~Qté~50~CDL_QTCOM~Code~60~CDL_CODE~')");
  MigrationSubStep(99999999, {}, [] { AddGridColumnAfter("FRMtetcmdvte~DBR1", "CDL_ASSOF", "OF", 20, "CDL_CODE"); });
  EXPECT_EQ(Sel("SELECT COP_VAL1 FROM TBLcolparam WHERE COP_ID IN (4, 5) ORDER BY COP_ID"),
            (tavtest::Rows{{"#3~0~OF~20~CDL_ASSOF~Code~60~CDL_CODE~Qté~50~CDL_QTCOM~"},
                           {"#3~0~Qté~50~CDL_QTCOM~Code~60~CDL_CODE~OF~20~CDL_ASSOF~"}}));
}

TEST(ShellGridLayouts, ColumnInsertedByPlace) {
  struct TCase {
    const char* Layout;
    int Place;
    const char* Expected;
  };
  const TCase cases[] = {
      // Position 0 of a one-column layout is its last entry's index: the
      // column is appended last.
      {"#3~5~A~10~COLA~", 0, "#3~5~A~10~COLA~Nouv~20~NEW~"},
      // Otherwise the column goes before the entry at the place...
      {"#3~5~A~10~COLA~B~10~COLB~", 0, "#3~5~Nouv~20~NEW~A~10~COLA~B~10~COLB~"},
      {"#3~5~A~10~COLA~B~10~COLB~C~10~COLC~", 1, "#3~5~A~10~COLA~Nouv~20~NEW~B~10~COLB~C~10~COLC~"},
      // ... unless that entry is the last one.
      {"#3~5~A~10~COLA~B~10~COLB~", 1, "#3~5~A~10~COLA~B~10~COLB~Nouv~20~NEW~"},
      {"#3~5~A~10~COLA~B~10~COLB~", -1, "#3~5~A~10~COLA~B~10~COLB~Nouv~20~NEW~"},
      {"#3~5~A~10~COLA~", 7, "#3~5~A~10~COLA~Nouv~20~NEW~"},
      // Without "#": groups of three.
      {"0~A~10~COLA~", -1, "#3~0~A~10~COLA~Nouv~20~NEW~"},
      {"#7~2~A~10~COLA~a~b~c~d~B~10~COLB~~~~~", 0, "#7~2~Nouv~20~NEW~~~~~A~10~COLA~a~b~c~d~B~10~COLB~~~~~"},
      {"", -1, "#3~~Nouv~20~NEW~"},
  };
  for (const TCase& c : cases) {
    TMvGridLayout layout = ParseGridLayout(c.Layout);
    EXPECT_TRUE(InsertGridColumn(layout, "NEW", "Nouv", 20, c.Place)) << c.Layout;
    EXPECT_EQ(GridLayoutText(layout), c.Expected) << c.Layout << " @" << c.Place;
  }
  // A layout that holds the column already is left as it is.
  TMvGridLayout held = ParseGridLayout("#3~5~A~10~NEW~B~10~COLB~");
  EXPECT_FALSE(InsertGridColumn(held, "NEW", "Nouv", 20, 0));
  EXPECT_EQ(GridLayoutText(held), "#3~5~A~10~NEW~B~10~COLB~");
  EXPECT_EQ(GridColumnIndex(held, "COLB"), 1);
  EXPECT_EQ(GridColumnIndex(held, "NONE"), -1);
}

}  // namespace
