// The partner user at login: the collaborator created from the partner's
// user, refreshed at the next login with what an administrator set kept,
// the company by the structure version, and a login the partner does not
// hold left alone.
#include <gtest/gtest.h>

#include "MVProd/exchange/MvPartnerLogin.h"
#include "MVProd/shell/MvShellServices.h"
#include "MVProd/shell/MvSqlTools.h"
#include "PartnerTest.h"

namespace {

class PartnerLogin : public mvtest::PartnerTest {
 protected:
  void SetUp() override {
    PartnerTest::SetUp();
    Sql("INSERT INTO TBLsociete (SOC_ID, SOC_CODE, SOC_DESI, SOC_MSOCID) VALUES (1, 'S1', 'Siège', 0), "
        "(4, 'S4', 'Usine de Lyon', 12)",
        {});
    Sql("INSERT INTO TBLtavrix (TAV_TBLVER) VALUES (15000033)", {});
    // An operator of a third party and a user who already hold indexes.
    Sql("INSERT INTO TBLcollaborat (COL_LOGNAME, COL_TIE_ID, COL_INDSEL) VALUES ('autre', 0, 3), ('', 0, 9), "
        "('tiers', 5, 7)",
        {});
    Partner("INSERT INTO UTILISATEURS (USRID, USRLOGIN, USRNOM, USRPRENOM, USRTELEPHONE, USRMAIL, SOCID) VALUES "
            "(1, 'jmartin', 'MARTIN', 'Jeanne', '0102', 'j@x.fr', '12'), (2, 'solo', 'SEUL', '', '', '', 'abc')");
    PAR_S.PutItem("USERNAME", "jmartin");
  }
  std::vector<std::string> Collaborator(const std::string& Login) {
    return Cells("SELECT COL_LOGNAME, COL_NOM, COL_DESI, COL_PRENOM, COL_EMAIL, COL_TEL, COL_DRG_ID, COL_INDSEL, "
                 "COL_SOC_ID, COL_SIT_ID, COL_SIT_IDL FROM TBLcollaborat WHERE COL_LOGNAME=%s AND COL_TIE_ID=0",
                 {Login});
  }
};

TEST_F(PartnerLogin, FirstLoginCreatesTheSecondKeepsTheAdministratorsSettings) {
  std::string message = "x";
  EXPECT_TRUE(MvLoginUser(message));
  EXPECT_EQ(message, "");
  EXPECT_EQ(Collaborator("jmartin"), (std::vector<std::string>{"jmartin", "MARTIN", "MARTIN Jeanne", "Jeanne",
                                                                "j@x.fr", "0102", "1", "4", "4", "1", "1"}));
  EXPECT_EQ(PAR_I["MV_ETAB_USR"], 4);
  EXPECT_EQ(PAR_S["MVNOMETAB"], "Usine de Lyon");
  // An administrator's settings stay; the partner's identity is written again.
  Sql("UPDATE TBLcollaborat SET COL_DRG_ID=3, COL_INDSEL=6, COL_SIT_ID=2, COL_SIT_IDL=5, COL_NOM='x' WHERE "
      "COL_LOGNAME='jmartin'",
      {});
  Partner("UPDATE UTILISATEURS SET USRMAIL='jeanne@x.fr', USRTELEPHONE='0999' WHERE USRID=1");
  MvLoginUser(message);
  EXPECT_EQ(Collaborator("jmartin"), (std::vector<std::string>{"jmartin", "MARTIN", "MARTIN Jeanne", "Jeanne",
                                                                "jeanne@x.fr", "0999", "3", "6", "4", "2", "5"}));
  EXPECT_EQ(QueryInt("SELECT COUNT(*) FROM TBLcollaborat WHERE COL_LOGNAME='jmartin'", {}), 1);
}

TEST_F(PartnerLogin, TheCompanyFollowsTheStructureVersion) {
  struct Case {
    const char* Login;
    int64_t Version;
    std::string Company, Name;
  } cases[] = {
      {"jmartin", 15000033, "4", "Usine de Lyon"},
      {"jmartin", 15000032, "12", ""},  // the partner's number itself
      {"solo", 15000032, "1", "Siège"},  // not a number: 1
      {"solo", 15000040, "0", ""},       // no company of partner number 1
  };
  for (const Case& c : cases) {
    Sql("UPDATE TBLtavrix SET TAV_TBLVER=%d", {c.Version});
    PAR_S.PutItem("USERNAME", c.Login);
    std::string message;
    MvLoginUser(message);
    EXPECT_EQ(Collaborator(c.Login).at(8), c.Company) << c.Login << " " << c.Version;
    EXPECT_EQ(PAR_S["MVNOMETAB"], c.Name) << c.Login << " " << c.Version;
  }
  // An empty first name leaves the name and one blank, which the CHAR
  // column pads away.
  EXPECT_EQ(Collaborator("solo").at(2), "SEUL");
}

TEST_F(PartnerLogin, ALoginThePartnerDoesNotHoldChangesNothing) {
  PAR_S.PutItem("USERNAME", "inconnu' OR '1'='1");
  std::string message;
  EXPECT_TRUE(MvLoginUser(message));
  EXPECT_EQ(QueryInt("SELECT COUNT(*) FROM TBLcollaborat", {}), 3);
  // The shell's login step reads the partner only where it is configured.
  PAR_S.PutItem("USERNAME", "jmartin");
  PAR_B.PutItem("TAVVESK", false);
  ShellServices().MvLoginUser();
  EXPECT_EQ(QueryInt("SELECT COUNT(*) FROM TBLcollaborat", {}), 3);
  PAR_B.PutItem("TAVVESK", true);
  ShellServices().MvLoginUser();
  PAR_B.PutItem("TAVVESK", false);
  EXPECT_EQ(QueryInt("SELECT COUNT(*) FROM TBLcollaborat", {}), 4);
}

TEST_F(PartnerLogin, WithTheLinkTheSessionTakesTheEstablishmentFromThePartnersDatabase) {
  Sql("INSERT INTO TBLsite (SIT_ID, SIT_CODE, SIT_SOC_ID) VALUES (1, 'SIEGE', 1), (6, 'LYON', 4)", {});
  std::string message;
  MvLoginUser(message);
  Sql("UPDATE TBLcollaborat SET COL_SOC_ID=1, COL_SIT_ID=1, COL_SIT_IDL=1 WHERE COL_LOGNAME='jmartin'", {});
  PAR_I.PutItem("USER_COLID", QueryInt("SELECT COL_ID FROM TBLcollaborat WHERE COL_LOGNAME='jmartin'", {}));
  MvLinkActive = true;
  InitSessionContext(nullptr);
  EXPECT_EQ(Collaborator("jmartin").at(8), "4");
  EXPECT_EQ(Collaborator("jmartin").at(9), "6");
  EXPECT_EQ(PAR_I["GP_SITID"], 6);
}

}  // namespace
