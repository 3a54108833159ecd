// The post-login set-up on the project's schema, without a main window:
// the steps in their order, the reference rows made once, the database
// version, the default rule, the grid layouts and the collaborators' names;
// the site flags of a database without sites; the partner steps; the task
// client's scheduler;
// an unknown command-line action reported while the set-up goes on; the
// program's hooks.
#include <gtest/gtest.h>

#include "../definitions/ProjectSession.h"
#include "MVProd/shell/MvActions.h"
#include "MVProd/shell/MvCompanies.h"
#include "MVProd/shell/MvContext.h"
#include "MVProd/shell/MvMainWindow.h"
#include "MVProd/shell/MvPostLogin.h"
#include "MVProd/shell/MvShellServices.h"
#include "MVProd/shell/MvStructure.h"
#include "MVProd/shell/MvUserSettings.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwBaseForm.h"
#include "TavVcl/session/KwRtMenus.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwScheduler.h"
#include "TavVcl/session/KwSession.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"

namespace {

class PostLogin : public mvtest::ProjectSessionBoxesTest {
protected:
  void SetUp() override {
    mvtest::ProjectSessionBoxesTest::SetUp();
    SessionEngine = deMySql;
    Exec("INSERT INTO TBLsociete (SOC_ID, SOC_CODE) VALUES (1, 'SOC1')");
    Exec("INSERT INTO TBLsite (SIT_ID, SIT_CODE, SIT_DESI, SIT_SOC_ID, SIT_TAX_IDEXO) VALUES (3, 'LYON', 'Lyon', 1, 0)");
    Exec("INSERT INTO TBLcollaborat (COL_ID, COL_LOGNAME, COL_TIE_ID, COL_NOM, COL_PRENOM, COL_INDSEL, COL_SIT_IDL, "
         "COL_DRG_ID) VALUES (7, 'JD', 0, 'DUPONT', 'Jean', 7, 3, 1), (8, 'CT', 4, 'CONTACT', 'Paul', 8, 3, 1), "
         "(9, '', 0, 'SANSLOGIN', 'Luc', 9, 3, 1)");
    Exec("INSERT INTO TBLtavrix (TAV_ID, TAV_TBLVER) VALUES (2, 22003400), (5, 14020005)");
    Exec("INSERT INTO TBLreggest (RGE_ID, RGE_CODE, RGE_ISDEFAUT) VALUES (4, 'A', ''), (6, 'DEF', 'X')");
    Exec("INSERT INTO TBLcolparam (COP_USER, COP_TYPE, COP_KEY, COP_VAL1, COP_VAL2) VALUES "
         "('7', 'GRID', 'FRMart.BRO1', '#2~a', '~b'), ('7', 'SIZE', 'FRMart', 'x', ''), "
         "('8', 'GRID', 'FRMart.BRO2', 'y', '')");
    PAR_S.PutItem("USERNAME", "JD");
    PAR_I.PutItem("USER_COLID", 7);
    for (const char* key : {"AUTO_OPEN_CHANGE_SITE", "CAN_CHANGE_SITE", "SCHEDULER"}) PAR_B.PutItem(key, false);
    ParseCommandLine({});
  }
  void TearDown() override {
    ParseCommandLine({});
    SetSchedulerProc(nullptr);
    // The screens the set-up opened (the task list) go with the session
    // their tables read from.
    for (int i = Screen->FormCount() - 1; i >= 0; --i)
      if (dynamic_cast<TKwBaseForm*>(Screen->Forms(i))) delete Screen->Forms(i);
    mvtest::ProjectSessionBoxesTest::TearDown();
  }
};

TEST_F(PostLogin, StepsRunInOrderAndMakeTheReferenceRowsOnce) {
  const int64_t dayBefore = Trunc64(Now());
  InitMainWindow(nullptr);
  const int64_t dayAfter = Trunc64(Now());
  EXPECT_EQ(PostLoginTrace,
            std::vector<std::string>({"AutoRunFlag", "SitePresence", "SiteChoice", "DbVersion", "SessionContext",
                                      "ExemptTax", "Units", "VatRegime", "PartnerDepot", "PartnerCompanies",
                                      "DefaultRule", "ActionExecute", "GridLayouts", "Scheduler", "LitDatCre",
                                      "CollaboratorNames",
                                      "SessionContext2", "AutoRun", "Menus", "Terminate", "SessionContext3"}));
  EXPECT_FALSE(PAR_B["AUTO_OPEN_CHANGE_SITE"]);
  EXPECT_EQ(DbTblVersion, 22003400);
  EXPECT_EQ(PAR_I["GP_SITID"], 3);
  const std::string exo = One("SELECT TAX_ID FROM TBLtaxe WHERE TAX_CODE='EXO'");
  EXPECT_EQ(One("SELECT TAX_DESI FROM TBLtaxe WHERE TAX_CODE='EXO'"), "Exonération");
  EXPECT_EQ(One("SELECT SIT_TAX_IDEXO FROM TBLsite WHERE SIT_ID=3"), exo);
  // The reload after the set-up reads the tax back from the site.
  EXPECT_EQ(std::to_string(PAR_I["TAX_IDEXO"]), exo);
  EXPECT_EQ(std::to_string(PAR_I["HC_UNI_ID"]), One("SELECT UNI_ID FROM TBLunite WHERE UNI_CODE='HC'"));
  EXPECT_EQ(One("SELECT UNI_DESI FROM TBLunite WHERE UNI_CODE='HC'"), "Heure Centième");
  EXPECT_EQ(One("SELECT UNI_ARRO FROM TBLunite WHERE UNI_CODE='EUR'"), "4");
  EXPECT_NE(PAR_I["U_UNI_ID"], PAR_I["EUR_UNI_ID"]);
  EXPECT_EQ(PAR_I["RGE_ID_DEF"], 6);
  // Today, the day the set-up ran (midnight may pass meanwhile).
  EXPECT_TRUE(PAR_I["LIT_DATCRE"] == dayBefore || PAR_I["LIT_DATCRE"] == dayAfter) << PAR_I["LIT_DATCRE"];
  // Staff with a login only; a contact or a row without login is no user.
  EXPECT_EQ(PAR_S["COL00007"], "Jean DUPONT");
  EXPECT_EQ(PAR_S["COL00008"], "");
  EXPECT_EQ(PAR_S["COL00009"], "");
  EXPECT_EQ(GridLayouts().Count(), 1);
  EXPECT_EQ(GridLayouts().Values("FRMart.BRO1"),
            One("SELECT COP_ID FROM TBLcolparam WHERE COP_USER='7' AND COP_TYPE='GRID'") + "~#2~a~b");
  // A second start finds every row and changes nothing.
  const int64_t hc = PAR_I["HC_UNI_ID"], rtv = PAR_I["TVA_RTV_ID"];
  InitMainWindow(nullptr);
  EXPECT_EQ(One("SELECT COUNT(*) FROM TBLtaxe"), "1");
  EXPECT_EQ(One("SELECT COUNT(*) FROM TBLunite"), "3");
  EXPECT_EQ(One("SELECT COUNT(*) FROM TBLregtva"), "1");
  EXPECT_EQ(PAR_I["HC_UNI_ID"], hc);
  EXPECT_EQ(PAR_I["TVA_RTV_ID"], rtv);
  EXPECT_TRUE(Boxes.empty());
}

TEST_F(PostLogin, ADatabaseWithoutSitesAsksForTheSiteChoice) {
  Exec("DELETE FROM TBLsite");
  PostLoginStep("SitePresence")->Run(nullptr);
  EXPECT_TRUE(PAR_B["CAN_CHANGE_SITE"]);
  EXPECT_TRUE(PAR_B["AUTO_OPEN_CHANGE_SITE"]);
}

TEST_F(PostLogin, ThePartnerStepsImportTheDepotAndTheCompaniesWhileTheLinkIsOn) {
  std::vector<std::string> calls;
  TMvServiceDouble depots(ShellServices().MvImportDepots, [&] {
    calls.push_back("depots");
    return int64_t{12};
  });
  TMvServiceDouble call(ShellServices().MvCall, [&](const std::string& Function, const std::string& Params) {
    calls.push_back(Function + " " + Params);
    return std::string("RET=OK");
  });
  const bool link = MvLinkActive;
  PAR_I.PutItem("MVDEPID", 0);
  for (const bool on : {false, true}) {
    MvLinkActive = on;
    PostLoginStep("PartnerDepot")->Run(nullptr);
    PostLoginStep("PartnerCompanies")->Run(nullptr);
    EXPECT_EQ(PAR_I["MVDEPID"], on ? 12 : 0);
  }
  MvLinkActive = link;
  EXPECT_EQ(calls, (std::vector<std::string>{"depots", "MV_Import Table=SOC"}));
}

TEST_F(PostLogin, OnlyATaskClientGetsTheFiveSecondScheduler) {
  PAR_I.PutItem("SchedulerInterval", 0);
  PostLoginStep("Scheduler")->Run(nullptr);
  EXPECT_EQ(PAR_I["SchedulerInterval"], 0);
  // The task user in an automatic run: the scheduler, no task list.
  PAR_S.PutItem("USER_TASK", "DIFF");
  ParseCommandLine({"/LctAuto:CBN"});
  PostLoginStep("AutoRunFlag")->Run(nullptr);
  PostLoginStep("Scheduler")->Run(nullptr);
  EXPECT_EQ(PAR_I["SchedulerInterval"], 5);
  EXPECT_EQ(Screen->FormCount(), 0);
}

// Without any collaborator (no display names to load) every later step
// still runs.
TEST_F(PostLogin, AnUnknownCommandLineActionIsReportedAndTheSetUpGoesOn) {
  Exec("DELETE FROM TBLcollaborat");
  ParseCommandLine({"/ActionExecute:ACTnulpart"});
  InitMainWindow(nullptr);
  ASSERT_EQ(Boxes.size(), 1u);
  EXPECT_EQ(Boxes[0], "Action ACTnulpart inconnue");
  EXPECT_EQ(PostLoginTrace.back(), "SessionContext3");
}

// The program's hooks: the client dictionary launched on the session's
// connection with its table objects, and the context rebuilt after a post.
TEST_F(PostLogin, TheProgramsHooksLaunchTheDictionaryAndRebuildTheContext) {
  const auto savedRebuild = RebuildSessionContextHook;
  const auto savedMenu = KwChangeMenuProc;
  const auto savedRibbon = CloseRibbonMenuHook;
  InstallClientHooks();
  ASSERT_TRUE(LaunchDicoHook);
  std::unique_ptr<TKwClientDico> dico = LaunchDicoHook();
  ASSERT_TRUE(dico);
  EXPECT_NE(dico->ItemByName("TBLsite", dcTable), nullptr);
  EXPECT_TRUE(ShowMemoTextHook);
  ShowMemoTextHook = nullptr;
  ASSERT_TRUE(RebuildSessionContextHook);
  RebuildSessionContextHook();
  EXPECT_EQ(PAR_I["GP_SITID"], 3);
  EXPECT_EQ(PAR_S["GP_SOCCODE"], "SOC1");
  LaunchDicoHook = nullptr;
  RebuildSessionContextHook = savedRebuild;
  KwChangeMenuProc = savedMenu;
  CloseRibbonMenuHook = savedRibbon;
  PostLoginStep("StructureCheck")->Run = nullptr;
  PostLoginStep("Migration")->Run = nullptr;
}

}  // namespace
