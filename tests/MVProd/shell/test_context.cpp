// The user and session context on the project's schema: the movement codes
// as parameters and lists, the collaborator found by a hostile login name,
// the partner-link switches, the stock masks, the site-3 masks, a database
// without COL_ISTASK and the main window's caption.
#include <gtest/gtest.h>

#include "../definitions/ProjectSession.h"
#include "MVProd/shell/MvContext.h"
#include "MVProd/shell/MvSqlTools.h"
#include "MVProd/shell/MvUtils.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwSession.h"
#include "platform/gui/Forms.h"

namespace {

class SessionContext : public mvtest::ProjectSessionBoxesTest {
protected:
  void SetUp() override {
    mvtest::ProjectSessionBoxesTest::SetUp();
    SessionEngine = deMySql;
    Exec("INSERT INTO TBLsyscodmov (SCM_ID, SCM_CODE, SCM_VUECBN, SCM_MVTMAN) VALUES (3, 'SOF_TET', '', ''), "
         "(5, 'VTE_LIV', 'X', 'X'), (9, 'ACH_REC', 'X', '')");
    Exec("INSERT INTO TBLgrpuser (DRG_ID, DRG_ALLSIT) VALUES (3, 'X')");
    Exec("INSERT INTO TBLsociete (SOC_ID, SOC_CODE, SOC_SETALLSIT, SOC_METVAL) VALUES (1, 'SOC1', 'X', 2)");
    Exec("INSERT INTO TBLsite (SIT_ID, SIT_CODE, SIT_DESI, SIT_SOC_ID, SIT_TAX_IDTVA, SIT_UNI_ID, SIT_RTV_ID, "
         "SIT_NOMOF, SIT_RPTHEADER, SIT_SMSLOGIN, SIT_SMSPSWD) VALUES (1, 'S1', '', 1, 0, 0, 0, '', '', '', ''), "
         "(3, 'LYON', 'Lyon', 1, 11, 12, 13, 'X', 'entete', 'sms1', 'secret'), "
         "(5, 'S5', '', 1, 0, 0, 0, '', '', '', ''), (6, 'S6', '', 2, 0, 0, 0, '', '', '', '')");
    Exec("INSERT INTO TBLcollaborat (COL_ID, COL_LOGNAME, COL_TIE_ID, COL_NOM, COL_DESI, COL_DRG_ID, COL_INDSEL, "
         "COL_SIT_IDL, COL_SOC_ID, COL_SIT_ID, COL_ISTASK, COL_IMPBLEXVT) VALUES "
         "(7, 'O\"BRI''EN', 0, 'OBrien', 'Jean O''Brien', 3, 12, 3, 1, 3, 'X', 'X'), "
         "(8, 'O\"BRI''EN', 4, 'Contact', '', 1, 1, 1, 1, 1, '', '')");
    PAR_S.PutItem("USERNAME", "O\"BRI'EN");
    for (const char* key : {"TAVVESK", "NONLIENMV", "DEBUG", "NOGERE_SITMS", "TAVRIX_UPDATE"}) PAR_B.PutItem(key, false);
    PAR_S.PutItem("MaskCalcStock", "DIS,RES");
    PAR_S.PutItem("MaskMaskDestock", "");
    SocSitRulesActive = DeletedRulesActive = false;
  }
  void TearDown() override {
    SocSitRulesActive = DeletedRulesActive = false;
    MvLinkActive = false;
    mvtest::ProjectSessionBoxesTest::TearDown();
  }
  static void Completed(TForm* Window) { CompletedWith = Window; }
  static inline TForm* CompletedWith = nullptr;
};

TEST_F(SessionContext, MovementCodesGiveOneParameterEachAndNineLists) {
  LoadSysMvtCodes();
  EXPECT_EQ(PAR_I["SOF_TET"], 3);
  EXPECT_EQ(PAR_I["VTE_LIV"], 5);
  EXPECT_EQ(PAR_I["ACH_REC"], 9);
  EXPECT_EQ(PAR_S["SCM_VUECBN"], "(5,9)");
  EXPECT_EQ(PAR_S["SCM_EVOSTK"], "(5,9)");
  EXPECT_EQ(PAR_S["SCM_MVTMAN"], "(5)");
  // A list without rows still makes a valid IN condition.
  for (const char* list : {"SCM_SAISAT", "SCM_ENGAGE", "SCM_PXREVIENT", "SCM_F4COMP", "SCM_FACTVTE", "SCM_AVOIRVTE"})
    EXPECT_EQ(PAR_S[list], "(0)") << list;
  Exec("UPDATE TBLsyscodmov SET SCM_COMPO='X' WHERE SCM_ID=9");
  LoadSysMvtCodes();
  EXPECT_EQ(PAR_S["SCM_F4COMP"], "(9)");
}

TEST_F(SessionContext, UserContextFindsTheStaffLoginAndSetsTheDerivedValues) {
  TForm window(nullptr);
  LoadUserContext(&window, Completed);
  EXPECT_EQ(CompletedWith, &window);
  EXPECT_EQ(PAR_I["USER_COLID"], 7);
  EXPECT_EQ(PAR_S["USER_DESI"], "Jean O'Brien");
  EXPECT_EQ(PAR_I["USER_GROUP"], 3);
  EXPECT_EQ(PAR_I["USER_MASK"], 4);
  EXPECT_FALSE(PAR_B["USER_ADMIN"]);
  EXPECT_EQ(PAR_S["USER_STAMP"], "00012");
  EXPECT_EQ(UserSelectionBit, int64_t{1} << 11);
  EXPECT_TRUE(SocSitRulesActive);
  EXPECT_TRUE(DeletedRulesActive);
  EXPECT_EQ(PAR_S["LIGMOVE_FILTER"], "MVL_SCM_ID in (5)");
  EXPECT_EQ(PAR_S["OF_DECLARER"].rfind("Filter=CDL_SCM_ID=3 AND CDL_ETATOF=", 0), 0u) << PAR_S["OF_DECLARER"];
  EXPECT_EQ(PAR_I["CalcStock"], 3);  // DIS 1 | RES 2
  EXPECT_EQ(PAR_I["MaskDestock"], 0);
  EXPECT_FALSE(MvLinkActive);
  EXPECT_TRUE(Boxes.empty());

  // No staff row: no identity, stamp "00000"; the rules stay off under an update.
  SocSitRulesActive = false;
  PAR_B.PutItem("TAVRIX_UPDATE", true);
  PAR_S.PutItem("USERNAME", "inconnu");
  PAR_I.PutItem("USER_COLID", 0);
  LoadUserContext(nullptr, nullptr);
  EXPECT_EQ(PAR_I["USER_COLID"], 0);
  EXPECT_EQ(PAR_S["USER_STAMP"], "00000");
  EXPECT_FALSE(SocSitRulesActive);
}

TEST_F(SessionContext, PartnerLinkSwitchesAndUnknownStockCodes) {
  PAR_B.PutItem("TAVVESK", true);
  PAR_B.PutItem("NONLIENMV", true);
  LoadUserContext(nullptr, nullptr);
  EXPECT_FALSE(MvLinkActive);
  ASSERT_EQ(Boxes.size(), 1u);
  EXPECT_EQ(Boxes[0], "Vos paramètres de connexion à la gestion ne sont pas défini :\r\n FONCTIONNEMENT LIMITE");
  PAR_B.PutItem("NONLIENMV", false);
  LoadUserContext(nullptr, nullptr);
  EXPECT_TRUE(MvLinkActive);
  PAR_S.PutItem("MaskCalcStock", "DIS,XYZ");
  EXPECT_ANY_THROW(LoadUserContext(nullptr, nullptr));
}

// The stock states come from the command line, else the user's
// parameters, else the project's: a client started without the switches
// sees the stock the project says.
TEST_F(SessionContext, StockStatesFromTheCommandLineTheUserOrTheProject) {
  struct TCase {
    const char *Given, *User, *Project;
    int64_t CalcStock;
  } cases[] = {
      {"DIS,RES", "RES", "DIS", 3}, {"", "RES", "DIS", 2}, {"", "", "DIS", 1}, {"", "", "", 0}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Given) + "|" + c.User + "|" + c.Project);
    PAR_S.PutItem("MaskCalcStock", c.Given);
    USERINFO->SetValue("MaskCalcStock", c.User);
    APPINFO->SetValue("MaskCalcStock", c.Project);
    LoadUserContext(nullptr, nullptr);
    EXPECT_EQ(PAR_I["CalcStock"], c.CalcStock);
  }
  USERINFO->SetValue("MaskCalcStock", "");
  APPINFO->SetValue("MaskCalcStock", "");
}

TEST_F(SessionContext, SiteThreeOfCompanyOneGivesItsMasks) {
  PAR_I.PutItem("USER_COLID", 7);
  InitSessionContext(nullptr);
  EXPECT_EQ(PAR_I["GP_SITMS"], 4);
  EXPECT_EQ(PAR_I["GP_MASKALL"], 4);
  EXPECT_EQ(PAR_I["GP_MASKSIT"], 4);
  EXPECT_EQ(PAR_I["GP_MASKSOC"], 4);
  EXPECT_EQ(PAR_I["GP_MASKTAV"], 4);
  EXPECT_EQ(PAR_I["GP_MASKMS"], 4);
  EXPECT_EQ(PAR_S["GP_IDSALL"], "3");
  EXPECT_EQ(PAR_I["GP_SITID"], 3);
  EXPECT_EQ(PAR_I["GP_SOCID"], 1);
  EXPECT_EQ(PAR_S["GP_SOCCODE"], "SOC1");
  EXPECT_EQ(PAR_S["GP_SITCODE"], "LYON");
  EXPECT_TRUE(PAR_B["GP_USERALLSIT"]);
  EXPECT_TRUE(PAR_B["GP_SETALLSIT"]);
  EXPECT_EQ(PAR_I["GP_SOCMETVAL"], 2);
  EXPECT_TRUE(PAR_B["GP_COLIMPBLEXPVTE"]);
  EXPECT_TRUE(PAR_B["SCHEDULER"]);
  EXPECT_EQ(PAR_I["TAX_IDTVA"], 11);
  EXPECT_EQ(PAR_I["GP_SITIDUNI"], 12);
  EXPECT_EQ(PAR_I["TVA_RTV_ID"], 13);
  EXPECT_TRUE(PAR_B["GP_SITNOMOF"]);
  EXPECT_EQ(PAR_S["GP_RPHEADER"], "entete");
  EXPECT_EQ(PAR_S["GP_SMSLOGIN"], "sms1");
  EXPECT_EQ(PAR_S["GP_SMSPSWD"], "");  // deciphered at use only
  EXPECT_EQ(PAR_S["REPFMV"], "C:\\");
  PAR_B.PutItem("NOGERE_SITMS", true);
  InitSessionContext(nullptr);
  EXPECT_EQ(PAR_I["GP_MASKMS"], 0);
  // Without the partner link, the stored company and sites stay.
  EXPECT_EQ(QueryValue("SELECT CONCAT(COL_SOC_ID, '/', COL_SIT_ID, '/', COL_SIT_IDL) FROM TBLcollaborat WHERE "
                       "COL_ID=7",
                       {}),
            "1/3/3");
}

TEST_F(SessionContext, WithoutTheTaskColumnTheContextLoadGoesOn) {
  Exec("ALTER TABLE TBLcollaborat DROP COLUMN COL_ISTASK");
  PAR_B.PutItem("SCHEDULER", true);
  PAR_I.PutItem("USER_COLID", 7);
  InitSessionContext(nullptr);
  EXPECT_FALSE(PAR_B["SCHEDULER"]);
  EXPECT_EQ(PAR_I["GP_SITID"], 3);
}

TEST_F(SessionContext, CaptionNamesUserCompanyVersionsAndTheDebugHost) {
  PAR_S.PutItem("LOGIN_CAPTION", "Production");
  PAR_S.PutItem("MVNOMETAB", "ETAB");
  PAR_S.PutItem("CONNECTEDHOST", "SRV1");
  PAR_I.PutItem("USER_COLID", 7);
  DbTblVersion = 22003400;
  LocalVersion = 22003500;
  TForm window(nullptr);
  InitSessionContext(&window);
  EXPECT_EQ(window.Caption(), "Production  ETAB - Jean O'Brien   Task - SOC1 - Base V 22.00.34/Local V 22.00.35");
  PAR_B.PutItem("DEBUG", true);
  Client->SetCompressed(true);
  InitSessionContext(&window);
  Client->SetCompressed(false);
  EXPECT_NE(window.Caption().find(" Task / Debug Host:SRV1:zip - SOC1 - "), std::string::npos) << window.Caption();
}

}  // namespace
