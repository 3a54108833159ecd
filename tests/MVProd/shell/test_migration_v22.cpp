// The migration steps V16 to V22 on the project's schema: a database at
// V15 taken to V22 with the expected rows, parameters, movement codes,
// grid columns, menu rights and entry times, then a second run that
// changes nothing; the progress of each start version from V15 to V21 as
// the tail of the full run; the out-of-order thresholds; the sites and
// sales orders with the partner link on; and the seams of the OF repair.
#include <gtest/gtest.h>

#include <algorithm>

#include "../definitions/ProjectSession.h"
#include "MVProd/shell/MvContext.h"
#include "MVProd/shell/MvMigration.h"
#include "MVProd/shell/MvShellServices.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSqlTools.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "TestDb.h"

namespace {

using tavtest::Rows;

class ShellMigrationV22 : public mvtest::ProjectSessionBoxesTest {
protected:
  void SetUp() override {
    // Schema changes are an administrator's.
    AdminSession = true;
    mvtest::ProjectSessionBoxesTest::SetUp();
    SessionEngine = deMySql;
    MvLinkActive = false;
    LocalVersion = 22003400;
    MigrationNewVersion = 0;
    for (auto [code, id] : {std::pair{"SOF_TET", 29}, {"SOF_RES", 30}, {"SOF_LCT", 32}, {"STE_CDE", 40},
                            {"CBN_PDP", 162}, {"SITALL", 3}})
      PAR_I.PutItem(code, id);
  }
  void TearDown() override {
    MvLinkActive = false;
    mvtest::ProjectSessionBoxesTest::TearDown();
  }
  void AtVersion(int Version) {
    Exec("DELETE FROM TBLtavrix");
    Exec("INSERT INTO TBLtavrix (TAV_ID, TAV_TBLVER) VALUES (1, " + std::to_string(Version) + ")");
  }
  std::string Rights(int Group) {
    auto q = Open("TBLgrpuser", {"DRG_ID", "DRG_DRMENU"}, "DRG_ID");
    EXPECT_TRUE(q->Seek(TSqlText::Trusted("DRG_ID=" + std::to_string(Group))));
    return Text(*q, "DRG_DRMENU");
  }
  // A database as V15 left it.
  void V15Rows() {
    Exec("INSERT INTO TBLsociete (SOC_ID, SOC_CODE) VALUES (1, 'SIEGE'), (2, 'LYON')");
    Exec("INSERT INTO TBLsite (SIT_ID, SIT_CODE, SIT_SOC_ID) VALUES (1, 'S1', 1), (2, 'S2', 2)");
    Exec("INSERT INTO TBLunite (UNI_ID, UNI_CODE) VALUES (5, 'U')");
    Exec("INSERT INTO TBLarticle (ART_ID, ART_CODE, ART_UNI_IDV, ART_TYPE, ART_SITMS, ART_SOC_ID) VALUES "
         "(1, 'A1', 9, 1, 1, 1), (2, 'A2', 0, 1, 0, 2), (3, 'OUTIL', 0, 4, 1, 1), (4, 'RUB', 0, 256, 0, 2)");
    Exec("INSERT INTO TBLtetgamme (GAT_ID, GAT_ART_ID) VALUES (1, 1), (2, 99)");
    Exec("INSERT INTO TBLliggamme (GAL_ID, GAL_GAT_ID, GAL_COEF) VALUES (1, 1, 0), (2, 2, 0)");
    // Rights: the administrators' group and another without any, two with
    // their own lists, one holding "btnACTtpsrapide" inside a longer name.
    Insert("SELECT * FROM TBLgrpuser", {{"DRG_CODE", "ADMIN"}, {"DRG_DRMENU", ""}});
    Insert("SELECT * FROM TBLgrpuser", {{"DRG_CODE", "ATELIER"}, {"DRG_DRMENU", ""}});
    Insert("SELECT * FROM TBLgrpuser", {{"DRG_CODE", "BUREAU"}, {"DRG_DRMENU", "xbtnACTtpsrapidex,"}});
    Insert("SELECT * FROM TBLgrpuser", {{"DRG_CODE", "ACHATS"}, {"DRG_DRMENU", "btnACTof,"}});
    Exec("INSERT INTO TBLsyscodmov (SCM_ID, SCM_CODE, SCM_SAISAT) VALUES (29, 'SOF_TET', ''), (50, 'ATE_RGM', ''), "
         "(51, 'VTE_CDE', '')");
    // An OF 10 of site 2 without its self-link, launched (2) and with a
    // received launch 11; a co-product 12 of a settled (16) OF 13.
    Exec("INSERT INTO TBLtetcomde (CDT_ID, CDT_CODE, CDT_TYPCDE, CDT_SOC_ID) VALUES (1, 'OF0010', 1, 2), "
         "(2, 'CV0001', 2, 1), (3, 'OF0099', 1, 1)");
    Exec("INSERT INTO TBLligcomde (CDL_ID, CDL_CDT_ID, CDL_SCM_ID, CDL_SOC_ID, CDL_CDL_IDOF, CDL_CDL_IDPAR, "
         "CDL_TYPAPPRO, CDL_ETATOF, CDL_ETAT, CDL_QTCOM, CDL_QTLIV) VALUES "
         "(10, 1, 29, 2, 0, 10, 0, 2, 0, 5, 0), (11, 1, 32, 2, 0, 10, 0, 0, 1, 5, 2), "
         "(12, 1, 29, 2, 13, 13, 1024, 0, 1, 1, 0), (13, 1, 29, 2, 13, 13, 0, 16, 8, 1, 1), "
         "(20, 2, 51, 1, 0, 0, 0, 0, 1, 3, 0)");
    Exec("INSERT INTO TBLligof (OFL_ID, OFL_CDL_IDOF) VALUES (1, 10), (2, 0)");
    // Movements: header 1 with a line of OF 10, header 2 of order 1 with a
    // line of no OF.
    Exec("INSERT INTO TBLtetmove (MVT_ID, MVT_CDT_ID) VALUES (1, 0), (2, 1)");
    Exec("INSERT INTO TBLligmove (MVL_ID, MVL_MVT_ID, MVL_CDL_IDOF) VALUES (5, 1, 10), (6, 2, 0)");
    Exec("INSERT INTO TBLligoftps (OFS_ID, OFS_OFL_ID) VALUES (1, 1), (2, 2)");
    // Entries: two times, one time, one already set, a time that is not one,
    // a bad date, bad minutes.
    Exec("INSERT INTO TBLsaisieof (OFA_ID, OFA_SOC_ID, OFA_DATCRE, OFA_TPEDIT, OFA_TPPASS, OFA_DATHDEB, OFA_DATHFIN) "
         "VALUES (1, 2, '20231105', '08:00 10:30', 2.5, '', ''), (2, 1, '20231105', '07:15', 1.25, '', ''), "
         "(3, 1, '20231105', '07:15', 1, '01/01/2023 06:00:00', ''), (4, 1, '20231105', '7h15', 1, '', ''), (5, 1, '2023XX05', '07:15', 1, '', ''), (6, 1, '20231105', '07:75', 1, '', '')");
    Exec("INSERT INTO TBLcolparam (COP_KEY, COP_TYPE, COP_VAL1) VALUES "
         "('FRMresat~DBR1', 'GRID', '#3~0~Code~60~ZAT_CODE~Date~80~ZAT_DATE~'), "
         "('FRMtetcmdvte~DBR1', 'GRID', '#3~0~Code~60~CDL_CODE~Qté~50~CDL_QTCOM~'), "
         "('FRMoflist~DBR1', 'GRID', 'x')");
  }
  std::string Snapshot() {
    std::string s;
    for (const char* t : {"TBLsociete", "TBLsite", "TBLparsoc", "TBLparcli", "TBLsyscodmov", "TBLligcomde",
                          "TBLtetcomde", "TBLligof", "TBLligoftps", "TBLsaisieof", "TBLcolparam", "TBLarticle",
                          "TBLliggamme", "TBLtavrix"})
      for (const auto& row : Sel(std::string("SELECT * FROM ") + t + " ORDER BY 1")) {
        for (const std::string& v : row) s += v + "|";
        s += "\n";
      }
    for (int g = 1; g <= 4; ++g) s += Rights(g) + "\n";
    return s;
  }
};

TEST_F(ShellMigrationV22, V15DatabaseReachesV22ThenASecondRunChangesNothing) {
  AtVersion(15999999);
  V15Rows();
  RunVersionUpdate();
  EXPECT_EQ(Sel("SELECT TAV_TBLVER FROM TBLtavrix"), (Rows{{"22003400"}}));
  EXPECT_EQ(Boxes, (std::vector<std::string>{"Mise à jour terminée"}));

  // V16: the routing unit from the sales unit, else unit "U".
  EXPECT_EQ(Sel("SELECT GAL_UNI_IDTR, GAL_COEF FROM TBLliggamme ORDER BY GAL_ID"), (Rows{{"9", "1"}, {"5", "1"}}));
  // CHF_TYPPCE written three times keeps the last help text.
  TKwCustomQuery typpce(nullptr);
  ASSERT_EQ(typpce.OpenQuery("SELECT * FROM TBLparsoc WHERE PSO_CODE='CHF_TYPPCE'"), 0);
  ASSERT_EQ(typpce.GetReccount(), 1);
  EXPECT_EQ(Text(typpce, "PSO_DESI1"), "CHIFFRAGE : Type de pièce à générer");
  EXPECT_EQ(Text(typpce, "PSO_VALDEF"), "D");
  EXPECT_NE(Text(typpce, "PSO_NOTES").find("\r\nALL toutes les propositions"), std::string::npos);
  // The 38 parameters of company 1; CBN_DATCALC and CBN_SOUCHPRA for both
  // (the single blank of CBN_DATCALC reads back empty on MariaDB).
  EXPECT_EQ(Sel("SELECT COUNT(*) FROM TBLparsoc WHERE PSO_SOC_LINK=1"), (Rows{{"38"}}));
  EXPECT_EQ(Sel("SELECT PSO_CODE, PSO_VALDEF FROM TBLparsoc WHERE PSO_SOC_LINK=2 ORDER BY PSO_CODE"),
            (Rows{{"CBN_DATCALC", ""}, {"CBN_SOUCHPRA", ""}}));
  EXPECT_EQ(Sel("SELECT PSO_DESI1 FROM TBLparsoc WHERE PSO_CODE IN ('OF_DESOLDE', 'CHF_UNIQCMPOF') ORDER BY PSO_CODE"),
            (Rows{{"CHIFFRAGE : Transformation OF et composant non \"OF\""}, {"OF : Possibilité de dé-solder"}}));
  EXPECT_EQ(Sel("SELECT PSO_VALDEF FROM TBLparsoc WHERE PSO_CODE='PST_REPCAD'"),
            (Rows{{R"(C:\Program Files (x86)\Mervalto\PGI\Prod\Echange\Import)"}}));
  // Both companies without a client value for CBN_SOUCHPRA get "ACH".
  EXPECT_EQ(Sel("SELECT PCL_VALACT FROM TBLparcli LEFT JOIN TBLparsoc ON PSO_ID=PCL_PSO_ID WHERE "
                "PSO_CODE='CBN_SOUCHPRA'"),
            (Rows{{"ACH"}, {"ACH"}}));

  // Movement codes: shop-floor times bookable, the new codes, and the
  // filter of STA_TSTK as its last writer left it.
  EXPECT_EQ(Sel("SELECT SCM_CODE, SCM_SAISAT, SCM_DESI, SCM_VUECBN, SCM_MVTPFX, SCM_MAJSTOCK, SCM_SENS, SCM_FILTRE "
                "FROM TBLsyscodmov ORDER BY SCM_ID"),
            (Rows{{"SOF_TET", "", "", "", "", "", "0", ""},
                  {"ATE_RGM", "X", "", "", "", "", "0", ""},
                  {"VTE_CDE", "", "", "", "", "", "0", ""},
                  {"CHF_SUM", "", "Fiche de chiffrage somme", "", "", "", "0", ""},
                  {"VTE_BES", "", "Besoin sur Commande", "X", "", "", "0", ""},
                  {"STA_RTIE", "", "Retour composant sous-traitant", "", "TRS", "X", "1", ""},
                  {"STA_TEXT", "", "Transfert stocks externes", "", "TRS", "X", "1", ""},
                  {"STA_TTIE", "", "Transfert composant sous-traitant", "", "TRS", "X", "1", ""},
                  {"STA_TSTK", "", "Sortie de composant vers sous-traitant", "", "TRS", "X", "-1",
                   "STA_TTIE;STA_RTIE;STA_TEXT"}}));

  // Menu rights: the first list for every group without rights; each
  // entry added later for every group whose text holds it nowhere.
  for (int group : {1, 2}) {
    const std::string rights = Rights(group);
    EXPECT_EQ(rights.rfind("RPGChiffrage,RPGAdministration,", 0), 0u) << rights;
    EXPECT_NE(rights.find(",btnACTgrpuser,"), std::string::npos);
    EXPECT_TRUE(rights.ends_with(",btnACTcollaborat,btnACTtpsrapide,btnACTsuiviprod,btnACTtranstock2,")) << rights;
  }
  EXPECT_EQ(Rights(3), "xbtnACTtpsrapidex,btnACTsuiviprod,btnACTtranstock2,");
  EXPECT_EQ(Rights(4), "btnACTof,btnACTtpsrapide,btnACTsuiviprod,btnACTtranstock2,");

  // Sites kept with the link off, so sales orders stay; masks by site;
  // the OF header without lines is gone.
  EXPECT_EQ(Sel("SELECT COUNT(*) FROM TBLsite"), (Rows{{"2"}}));
  EXPECT_EQ(Sel("SELECT CDT_ID, CDT_SITMS FROM TBLtetcomde ORDER BY CDT_ID"), (Rows{{"1", "2"}, {"2", "1"}}));
  EXPECT_EQ(Sel("SELECT OFL_ID, OFL_SITMS FROM TBLligof"), (Rows{{"1", "2"}}));
  // Tools on every site; the rubric article by its site.
  EXPECT_EQ(Sel("SELECT ART_SITMS FROM TBLarticle ORDER BY ART_ID"), (Rows{{"1"}, {"0"}, {"3"}, {"2"}}));

  // OF repair: the OF points to itself, the launch to its OF, the orphan
  // operation and its detail are gone; the co-product of the settled OF
  // is settled.
  EXPECT_EQ(Sel("SELECT CDL_ID, CDL_CDL_IDOF, CDL_ETAT, CDL_SITMS, CDL_SIT_ID FROM TBLligcomde ORDER BY CDL_ID"),
            (Rows{{"10", "10", "0", "2", "2"},
                  {"11", "10", "1", "2", "2"},
                  {"12", "13", "8", "2", "2"},
                  {"13", "13", "8", "2", "2"},
                  {"20", "0", "1", "1", "1"}}));
  EXPECT_EQ(Sel("SELECT OFS_ID FROM TBLligoftps"), (Rows{{"1"}}));
  // A movement header takes the mask of its own lines, else its order's,
  // and passes it to its lines without one.
  EXPECT_EQ(Sel("SELECT MVT_ID, MVT_SITMS FROM TBLtetmove ORDER BY MVT_ID"), (Rows{{"1", "2"}, {"2", "2"}}));
  EXPECT_EQ(Sel("SELECT MVL_ID, MVL_SITMS FROM TBLligmove ORDER BY MVL_ID"), (Rows{{"5", "2"}, {"6", "2"}}));
  const std::vector<std::string>& progress = MigrationProgress();
  EXPECT_NE(std::find(progress.begin(), progress.end(), "Quantités à recalculer sur les OF 10"), progress.end());

  // Entries: the end from the time text, the start the time spent before.
  EXPECT_EQ(Sel("SELECT OFA_DATHDEB, OFA_DATHFIN, OFA_SITMS FROM TBLsaisieof ORDER BY OFA_ID"),
            (Rows{{"05/11/2023 08:00:00", "05/11/2023 10:30:00", "2"},
                  {"05/11/2023 06:00:00", "05/11/2023 07:15:00", "1"},
                  {"01/01/2023 06:00:00", "", "1"},
                  {"", "", "1"},
                  {"", "", "1"},
                  {"", "", "1"}}));

  // The saved layouts of the forms were reset on the way.
  EXPECT_EQ(Sel("SELECT COUNT(*) FROM TBLcolparam"), (Rows{{"0"}}));

  const std::string before = Snapshot();
  Boxes.clear();
  RunVersionUpdate();
  EXPECT_EQ(Snapshot(), before);
  EXPECT_TRUE(Boxes.empty());
}

TEST_F(ShellMigrationV22, EachStartVersionRunsTheTailOfTheFullRun) {
  AtVersion(15999999);
  V15Rows();
  RunVersionUpdate();
  const std::vector<std::string> full = MigrationProgress();
  std::vector<size_t> heads;
  for (int v = 16; v <= 22; ++v) {
    const auto at = std::find(full.begin(), full.end(), "--- Conversion V" + std::to_string(v) + ".00 ---");
    ASSERT_NE(at, full.end()) << v;
    heads.push_back(at - full.begin());
  }
  EXPECT_TRUE(std::is_sorted(heads.begin(), heads.end()));
  EXPECT_EQ(full.front(), "--- Conversion V16.00 ---");
  EXPECT_EQ(full.back(), "Mise à jour des établissements dans les mesures de relevé de contrôle");
  for (int v = 16; v <= 21; ++v) {
    // The codes that are made once log their line only then.
    Exec("DELETE FROM TBLsyscodmov WHERE SCM_CODE IN ('CHF_SUM', 'VTE_BES')");
    AtVersion(v * 1000000 + 999999);
    RunVersionUpdate();
    EXPECT_EQ(MigrationProgress(), std::vector<std::string>(full.begin() + heads[v - 15], full.end())) << v;
  }
}

// 17010801 comes before 17010800: a database at 17010800 gets SYS_FLTMOD
// but not OF_NSERMOD; OF_DESOLDE written once from 20002900.
TEST_F(ShellMigrationV22, OutOfOrderThresholds) {
  Exec("INSERT INTO TBLsociete (SOC_ID, SOC_CODE) VALUES (1, 'SIEGE')");
  AtVersion(17010800);
  LocalVersion = 20003000;
  RunVersionUpdate();
  EXPECT_EQ(Sel("SELECT PSO_CODE FROM TBLparsoc WHERE PSO_CODE IN ('SYS_FLTMOD', 'OF_NSERMOD', 'OF_DESOLDE')"),
            (Rows{{"SYS_FLTMOD"}, {"OF_DESOLDE"}}));
  EXPECT_EQ(Sel("SELECT TAV_TBLVER FROM TBLtavrix"), (Rows{{"20003000"}}));
  AtVersion(20002900);
  LocalVersion = 20003100;
  RunVersionUpdate();
  const std::vector<std::string>& progress = MigrationProgress();
  // The later steps follow: their sub-steps are gated by the database's version alone.
  ASSERT_GE(progress.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(progress.begin(), progress.begin() + 3),
            (std::vector<std::string>{"Rajout colonne Chiffrage", "Paramètre de dé-solde d'OF",
                                      "--- Conversion V21.00 ---"}));
  EXPECT_EQ(Sel("SELECT PSO_DESI1 FROM TBLparsoc WHERE PSO_CODE='OF_DESOLDE'"),
            (Rows{{"OF : Possibilité de dé-solder"}}));
}

// Inside V22: the OF repair and the lots through their seams, the grid
// columns on the users' layouts, the two writes of the STA_TSTK filter,
// the client value of CBN_SOUCHPRA kept where set.
TEST_F(ShellMigrationV22, InsideV22SeamsAndGridColumns) {
  V15Rows();
  Exec("DELETE FROM TBLcolparam");
  AtVersion(22000700);
  std::vector<int64_t> recalculated;
  int lots = 0;
  TMvServiceDouble recalc(ShellServices().RecalcOFQuantities,
                          [&](int64_t Id) { recalculated.push_back(Id); });
  TMvServiceDouble missingLots(ShellServices().CreateMissingOFLots, [&](const TSqlText& Condition) {
    EXPECT_TRUE(Condition.Empty());
    ++lots;
  });
  Exec("INSERT INTO TBLsyscodmov (SCM_ID, SCM_CODE, SCM_FILTRE) VALUES (70, 'STA_TSTK', 'X')");
  Exec("INSERT INTO TBLparsoc (PSO_ID, PSO_CODE, PSO_SOC_LINK) VALUES (1, 'CBN_SOUCHPRA', 1)");
  Exec("INSERT INTO TBLparcli (PCL_PSO_ID, PCL_VALACT) VALUES (1, 'VTE')");
  Exec("INSERT INTO TBLcolparam (COP_KEY, COP_TYPE, COP_VAL1) VALUES "
       "('FRMresat~DBR1', 'GRID', '#3~0~Code~60~ZAT_CODE~'), "
       "('FRMresat~DBR1', 'GRID', '#3~0~Code~60~ZAT_CODE~Sel~18~ZAT_SELUSR~'), "
       "('FRMtetcmdvte~DBR1', 'GRID', '#3~0~Qté~50~CDL_QTCOM~')");
  // The trace is on: the filter's first write is a statement run at once.
  tavtest::TempDir dir;
  PAR_S.PutItem("TAVRIX_UPDATE_TRACE", dir.File("trace.txt"));
  RunVersionUpdate();
  PAR_S.PutItem("TAVRIX_UPDATE_TRACE", "");
  EXPECT_EQ(recalculated, (std::vector<int64_t>{10}));
  EXPECT_EQ(lots, 1);
  EXPECT_EQ(Sel("SELECT SCM_FILTRE, SCM_DESI FROM TBLsyscodmov WHERE SCM_CODE='STA_TSTK'"),
            (Rows{{"STA_TTIE;STA_RTIE;STA_TEXT", "Sortie de composant vers sous-traitant"}}));
  EXPECT_EQ(Sel("SELECT PSO_SOC_LINK, PCL_VALACT FROM TBLparcli LEFT JOIN TBLparsoc ON PSO_ID=PCL_PSO_ID ORDER BY "
                "PSO_SOC_LINK"),
            (Rows{{"1", "VTE"}, {"2", "ACH"}}));
  // A layout without the selection column gets it first; one holding it
  // keeps it where it is; without the neighbour CDL_CODE, at the end.
  EXPECT_EQ(Sel("SELECT COP_VAL1 FROM TBLcolparam ORDER BY COP_ID"),
            (Rows{{"#3~0~~18~ZAT_SELUSR~Code~60~ZAT_CODE~N° Lot~100~ZAT_LOT_NUM~Poids Unit.~80~ZAT_POIDSUNI~Poids "
                   "Total~80~ZAT_POIDSTOT~"},
                  {"#3~0~Code~60~ZAT_CODE~Sel~18~ZAT_SELUSR~N° Lot~100~ZAT_LOT_NUM~Poids Unit.~80~ZAT_POIDSUNI~Poids "
                   "Total~80~ZAT_POIDSTOT~"},
                  {"#3~0~Qté~50~CDL_QTCOM~OF~20~CDL_ASSOF~"}}));
  const std::vector<std::string>& progress = MigrationProgress();
  EXPECT_EQ(std::find(progress.begin(), progress.end(), "Quantités à recalculer sur les OF 10"), progress.end());
}

// With the link on, the sites are rebuilt by the partner and the sales
// orders dropped; these statements are in the trace.
TEST_F(ShellMigrationV22, WithThePartnerLinkSitesAreRebuiltAndSalesOrdersDropped) {
  V15Rows();
  AtVersion(21001800);
  LocalVersion = 21001900;
  MvLinkActive = true;
  std::vector<std::string> calls;
  TMvServiceDouble call(ShellServices().MvCall, [&](const std::string& Function, const std::string& Params) {
    calls.push_back(Function + " " + Params + " sites:" + Sel("SELECT COUNT(*) FROM TBLsite")[0][0]);
    Exec("INSERT INTO TBLsite (SIT_CODE, SIT_SOC_ID) VALUES ('LYON', 2)");
    return std::string();
  });
  tavtest::TempDir dir;
  PAR_S.PutItem("TAVRIX_UPDATE_TRACE", dir.File("trace.txt"));
  RunVersionUpdate();
  PAR_S.PutItem("TAVRIX_UPDATE_TRACE", "");
  EXPECT_EQ(calls, (std::vector<std::string>{"MV_Import Table=SOC sites:0"}));
  EXPECT_EQ(Sel("SELECT SIT_ID, SIT_SOC_ID FROM TBLsite"), (Rows{{"1", "2"}}));
  EXPECT_EQ(Sel("SELECT CDT_ID, CDT_SITMS FROM TBLtetcomde ORDER BY CDT_ID"), (Rows{{"1", "1"}, {"3", "1"}}));
  EXPECT_EQ(Sel("SELECT CDL_ID, CDL_SITMS, CDL_SIT_ID FROM TBLligcomde WHERE CDL_ID IN (10, 20)"),
            (Rows{{"10", "1", "1"}}));
  EXPECT_EQ(MigrationTrace(),
            (std::vector<std::string>{
                "TRUNCATE TABLE TBLsite", "",
                " DELETE FROM TBLligcomde WHERE CDL_CDT_ID IN(SELECT CDT_ID from TBLtetcomde WHERE CDT_TYPCDE=2)",
                " DELETE FROM TBLtetcomde WHERE CDT_TYPCDE=2"}));
}

}  // namespace

namespace {

// The SQL Server form of the entries' start and end, as text.
TEST(ShellMigrationSqlServer, EntryTimes) {
  const TKwDbEngine saved = SessionEngine;
  SessionEngine = deSqlServer;
  const std::string two = EntryTimesSql(true).Str(), one = EntryTimesSql(false).Str();
  SessionEngine = saved;
  const std::string end = "SUBSTRING(OFA_DATCRE,7,2)+N'/'+SUBSTRING(OFA_DATCRE,5,2)+N'/'+SUBSTRING(OFA_DATCRE,1,4)+N' '+"
                          "SUBSTRING(OFA_TPEDIT,7,5)+N':00'";
  const std::string start = "DATEADD(second,-ROUND(OFA_TPPASS*3600,0),CONVERT(datetime," + end + ",103))";
  EXPECT_EQ(two.substr(0, two.find(" WHERE ")), "UPDATE TBLsaisieof SET OFA_DATHDEB=CONVERT(varchar(10)," + start +
                                                    ",103)+' '+CONVERT(varchar(8)," + start +
                                                    ",108), OFA_DATHFIN=" + end);
  for (const char* part :
       {" WHERE ISNULL(OFA_DATHDEB,N'')=N'' AND ISNULL(OFA_DATHFIN,N'')=N'' AND ISNULL(OFA_TPEDIT,N'')<>N'' AND ",
        " AND SUBSTRING(OFA_DATCRE,8,1) BETWEEN N'0' AND N'9' AND SUBSTRING(OFA_DATCRE,5,2) BETWEEN N'01' AND N'12' ",
        " AND SUBSTRING(SUBSTRING(OFA_TPEDIT,7,5),3,1)=N':' AND ",
        " AND SUBSTRING(OFA_TPEDIT,1,5)<=N'23:59' AND SUBSTRING(OFA_TPEDIT,7,5)<=N'23:59' AND "
        "OFA_TPEDIT<>SUBSTRING(OFA_TPEDIT,1,5)"})
    EXPECT_NE(two.find(part), std::string::npos) << part;
  // One time: the end at that time.
  EXPECT_NE(one.find(" OFA_DATHFIN=SUBSTRING(OFA_DATCRE,7,2)+N'/'+SUBSTRING(OFA_DATCRE,5,2)+N'/'+"
                     "SUBSTRING(OFA_DATCRE,1,4)+N' '+SUBSTRING(OFA_TPEDIT,1,5)+N':00' WHERE "),
            std::string::npos);
  EXPECT_TRUE(one.ends_with(" AND OFA_TPEDIT=SUBSTRING(OFA_TPEDIT,1,5) AND SUBSTRING(OFA_TPEDIT,1,5)<N'23:59'"));
}

}  // namespace
