// A plain user's start on a database of an older version, on the
// application server in the process (the user's statements go through its
// check): the data-only steps run and the version is recorded; with the
// structure behind or a step that changes the schema, nothing of the
// schema is touched, the version stays, and the user is told that an
// administrator must log in first.
#include <gtest/gtest.h>

#include "../definitions/ProjectSession.h"
#include "MVProd/shell/MvActions.h"
#include "MVProd/shell/MvContext.h"
#include "MVProd/shell/MvMigration.h"
#include "MVProd/shell/MvShellServices.h"
#include "MVProd/shell/MvStructure.h"
#include "MVProd/shell/UFRMupdate.h"
#include "ShellDico.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSqlTools.h"
#include "TavVcl/server/KwLogin2.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "TestDb.h"

namespace {

using tavtest::Rows;

class PlainUserMigration : public mvtest::ProjectSessionBoxesTest {
protected:
  void SetUp() override {
    mvtest::ProjectSessionBoxesTest::SetUp();
    SessionEngine = deMySql;
    MvLinkActive = false;
    MigrationNewVersion = 0;
    InitializeRtProcs();
    LaunchDicoHook = mvtest::ProjectDicoLaunch([this] { return Connect(); }, Project);
    for (auto [code, id] : {std::pair{"SOF_TET", 29}, {"SOF_RES", 30}, {"SOF_LCT", 32}, {"CBN_PDP", 162}})
      PAR_I.PutItem(code, id);
  }
  void TearDown() override {
    MvLinkActive = false;
    CloseUpdateWindow();
    ReloadDico("RAZ");
    LaunchDicoHook = nullptr;
    mvtest::ProjectSessionBoxesTest::TearDown();
  }
  void AtVersion(int Version) {
    Exec("DELETE FROM TBLtavrix");
    Exec("INSERT INTO TBLtavrix (TAV_ID, TAV_TBLVER) VALUES (1, " + std::to_string(Version) + ")");
  }
  // The start's two steps: the structure check, then the migration.
  void Start(int Program) {
    LocalVersion = Program;
    DbTblVersion = ReadDatabaseVersion();
    CheckTableStructures();
    RunVersionUpdate();
  }
  std::string Version() { return Sel("SELECT TAV_TBLVER FROM TBLtavrix")[0][0]; }
};

TEST_F(PlainUserMigration, DataOnlyStepsRunAndTheVersionIsRecorded) {
  ASSERT_FALSE(LOGIN_ADMIN);
  AtVersion(15999999);
  Exec("INSERT INTO TBLsociete (SOC_ID, SOC_CODE) VALUES (1, 'SIEGE')");
  Exec("INSERT INTO TBLsyscodmov (SCM_ID, SCM_CODE, SCM_SAISAT) VALUES (29, 'SOF_TET', ''), (50, 'ATE_RGM', '')");
  Start(22003400);
  EXPECT_FALSE(StructureLeftForAdministrator);
  EXPECT_FALSE(MigrationLeftForAdministrator());
  EXPECT_EQ(Version(), "22003400");
  EXPECT_EQ(Boxes, (std::vector<std::string>{"Mise à jour terminée"}));
  EXPECT_EQ(Sel("SELECT SCM_SAISAT FROM TBLsyscodmov WHERE SCM_CODE='ATE_RGM'"), (Rows{{"X"}}));
  EXPECT_EQ(Sel("SELECT COUNT(*) FROM TBLparsoc WHERE PSO_SOC_LINK=1"), (Rows{{"38"}}));
}

TEST_F(PlainUserMigration, AStructureBehindIsLeftForAnAdministrator) {
  AtVersion(21000000);
  Exec("ALTER TABLE TBLsociete DROP COLUMN SOC_APE");
  Exec("INSERT INTO TBLsyscodmov (SCM_ID, SCM_CODE, SCM_SAISAT) VALUES (50, 'ATE_RGM', '')");
  Start(22003400);
  // The check reported the difference and ran nothing; no step ran.
  EXPECT_TRUE(StructureLeftForAdministrator);
  ASSERT_FALSE(LastStructureReportFile.empty());
  EXPECT_EQ(Sel("SELECT COUNT(*) FROM information_schema.COLUMNS WHERE TABLE_SCHEMA=DATABASE() AND "
                "TABLE_NAME='tblsociete' AND COLUMN_NAME='SOC_APE'"),
            (Rows{{"0"}}));
  EXPECT_TRUE(MigrationLeftForAdministrator());
  const std::vector<std::string>& progress = MigrationProgress();
  EXPECT_EQ(std::find(progress.begin(), progress.end(), "--- Conversion V22.00 ---"), progress.end());
  EXPECT_EQ(Version(), "21000000");
  EXPECT_EQ(Boxes, std::vector<std::string>{kAdministratorMustLogIn});
}

TEST_F(PlainUserMigration, AStepThatChangesTheSchemaIsLeftAndTheVersionStays) {
  // The sites are rebuilt from the partner after TBLsite was emptied with
  // its numbering: the sub-step waits for an administrator, the others run.
  AtVersion(21001800);
  Exec("INSERT INTO TBLsociete (SOC_ID, SOC_CODE) VALUES (1, 'SIEGE')");
  Exec("INSERT INTO TBLsite (SIT_ID, SIT_CODE, SIT_SOC_ID) VALUES (1, 'S1', 1), (2, 'S2', 1)");
  MvLinkActive = true;
  std::vector<std::string> calls;
  TMvServiceDouble call(ShellServices().MvCall, [&](const std::string& Function, const std::string& Params) {
    calls.push_back(Function + " " + Params);
    return std::string();
  });
  Start(22003400);
  EXPECT_FALSE(StructureLeftForAdministrator);
  EXPECT_TRUE(MigrationLeftForAdministrator());
  const std::vector<std::string>& progress = MigrationProgress();
  EXPECT_NE(std::find(progress.begin(), progress.end(),
                      "Étape 21001900 laissée à un administrateur (structure de la base)"),
            progress.end());
  EXPECT_NE(std::find(progress.begin(), progress.end(), "--- Conversion V22.00 ---"), progress.end());
  EXPECT_EQ(Sel("SELECT SIT_ID, SIT_CODE FROM TBLsite ORDER BY SIT_ID"), (Rows{{"1", "S1"}, {"2", "S2"}}));
  EXPECT_EQ(std::find(calls.begin(), calls.end(), "MV_Import Table=SOC"), calls.end());
  EXPECT_EQ(Sel("SELECT COUNT(*) FROM TBLparsoc WHERE PSO_CODE='OF_INITQTENOT'"), (Rows{{"1"}}));
  EXPECT_EQ(Version(), "21001800");
  EXPECT_EQ(Boxes, std::vector<std::string>{kAdministratorMustLogIn});
}

}  // namespace
