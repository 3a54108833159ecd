// The project's tables through the data session: the table objects served
// by the application server, their descriptors registered from the client
// dictionary, the schema created on the project database, and rows of
// companies and sites posted, read back with their user stamp, and the
// stored copies of a company's link number rewritten by the post, and the
// criteria of each user in a row of their own.
#include <gtest/gtest.h>

#include "ProjectSession.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwRtTables.h"
#include "TavVcl/session/KwTable.h"

namespace {

using ProjectSession = mvtest::ProjectSessionTest;

TEST_F(ProjectSession, CompanyAndSiteReadBackWithTheirStamp) {
  const uint64_t soc = Insert("SELECT * FROM TBLsociete", {{"SOC_CODE", "MV"}, {"SOC_DESI", "Mécanique de l'Ouest"}});
  ASSERT_GT(soc, 0u);
  const uint64_t sit = Insert("SELECT * FROM TBLsite",
                              {{"SIT_CODE", "NANTES"}, {"SIT_DESI", "Usine"}, {"SIT_SOC_ID", std::to_string(soc)}});
  ASSERT_GT(sit, 0u);

  TKwCustomQuery c(nullptr), s(nullptr);
  ASSERT_EQ(c.OpenQuery("SELECT * FROM TBLsociete"), 0);
  ASSERT_EQ(c.RecCount, 1);
  EXPECT_EQ(c.TableItem, KwTblManager->TableByPrefix("SOC_"));
  EXPECT_EQ(c.Field("SOC_DESI")->GetAsString(), "Mécanique de l'Ouest");
  EXPECT_EQ(c.Field("SOC_SETALLSIT")->GetAsString(), "X");  // its initial value
  const std::string stamp = c.Field("SOC_USERSTAMP")->GetAsString();
  ASSERT_EQ(stamp.size(), 34u);
  EXPECT_EQ(stamp.substr(0, 5), "JDUPO");
  EXPECT_EQ(stamp.substr(0, 17), stamp.substr(17));

  ASSERT_EQ(s.OpenQuery("SELECT * FROM TBLsite"), 0);
  ASSERT_EQ(s.RecCount, 1);
  EXPECT_EQ(s.GetID(), sit);
  EXPECT_EQ(s.Field("SIT_CODE")->GetAsString(), "NANTES");
  EXPECT_EQ(s.Field("SIT_SOC_ID")->GetAsInteger(), static_cast<int>(soc));
  EXPECT_EQ(s.Field("SIT_USERSTAMP")->GetAsString().substr(0, 5), "JDUPO");
  // The password of the SMS account holds its sealed form, not 50 characters.
  EXPECT_EQ(s.Field("SIT_SMSPSWD")->Info->DataSize, 255);
}

TEST_F(ProjectSession, ChangingTheLinkNumberRewritesItsStoredCopies) {
  const uint64_t soc = Insert("SELECT * FROM TBLsociete", {{"SOC_CODE", "MV"}, {"SOC_LINK", "1"}});
  Insert("SELECT * FROM TBLsociete", {{"SOC_CODE", "AUTRE"}, {"SOC_LINK", "2"}});
  Insert("SELECT * FROM TBLparsoc", {{"PSO_CODE", "SYS_FLTMOD"}, {"PSO_SOC_LINK", "1"}});
  Insert("SELECT * FROM TBLparsoc", {{"PSO_CODE", "SYS_FLTMOD"}, {"PSO_SOC_LINK", "2"}});
  Insert("SELECT * FROM TBLjeton", {{"JET_TYPE", "CDE"}, {"JET_SOC_LINK", "1"}});
  Insert("SELECT * FROM TBLsite", {{"SIT_CODE", "S1"}, {"SIT_SOC_ID", std::to_string(soc)}});

  TKwCustomQuery c(nullptr);
  c.SocSitRules = true;
  ASSERT_EQ(c.OpenQuery("SELECT * FROM TBLsociete WHERE SOC_CODE = 'MV'"), 0);
  ASSERT_TRUE(c.Edit());
  c.Field("SOC_LINK")->SetAsInteger(7);
  c.Field("SOC_CODE")->SetAsString("MV2");  // its copies are join copies: no other table written
  c.Post();
  ASSERT_EQ(c.State, dsBrowse);
  EXPECT_EQ(One("SELECT GROUP_CONCAT(PSO_SOC_LINK ORDER BY PSO_ID) FROM TBLparsoc"), "7,2");
  EXPECT_EQ(One("SELECT GROUP_CONCAT(JET_SOC_LINK) FROM TBLjeton"), "7");
  EXPECT_EQ(One("SELECT SOC_CODE FROM TBLsociete WHERE SOC_ID = " + SqlNumber(int64_t(soc))), "MV2");
}

TEST_F(ProjectSession, EachUserKeepsTheCriteriaOfTheirOwnRow) {
  const std::string saved = LOGIN_TAVUSER;
  auto enter = [](const std::string& User, const std::string& Screen) {
    LOGIN_TAVUSER = User;
    TKwTable t(nullptr);
    ASSERT_EQ(t.OpenQuery("SELECT * FROM TBLparam"), 0);  // stands on the user's row
    EXPECT_EQ(t.Field("PAR_USERNAME")->GetAsString(), User);
    if (t.Field("PAR_ECRAN")->GetAsString() != Screen) {
      ASSERT_TRUE(t.Edit());
      t.Field("PAR_ECRAN")->SetAsString(Screen);
      t.Post();
    }
  };
  enter("JDUPONT", "FRMcbn");
  enter("MARTIN", "FRMplanning");
  enter("JDUPONT", "FRMcbn");
  LOGIN_TAVUSER = saved;
  EXPECT_EQ(One("SELECT GROUP_CONCAT(PAR_USERNAME, ':', PAR_ECRAN ORDER BY PAR_ID) FROM TBLparam"),
            "JDUPONT:FRMcbn,MARTIN:FRMplanning");
  EXPECT_TRUE(KwTblManager->TableByPrefix("PAR_")->FIsUser);
}

}  // namespace
