// The project's tables through the data session: the table objects served
// by the application server, their descriptors registered from the client
// dictionary, the schema created on the project database, and rows of
// companies and sites posted, read back with their user stamp, and the
// stored copies of a company's link number rewritten by the post, and the
// criteria of each user in a row of their own.
#include <gtest/gtest.h>

#include "../../TavVcl/session/SessionServer.h"
#include "MVProdProject.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/server/KwClientDico.h"
#include "TavVcl/server/KwDicoSchema.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwRtDescriptors.h"
#include "TavVcl/session/KwRtTables.h"
#include "TavVcl/session/KwTable.h"

namespace {

class ProjectSession : public sesstest::SessionServerTest {
protected:
  void SetUp() override {
    sesstest::SessionServerTest::SetUp();
    // The project's table objects served by the server for this project.
    tavtest::TempDir source;
    mvtest::CopyProject(source);
    auto from = TKwServerDico::Open(source.Path(), "MVProd");
    auto to = TKwServerDico::Open(Projects.Path(), Project);
    for (const TKwDicoHeader& h : from->List()) {
      if (h.Kind != dcTable) continue;
      TKwDicoHeader header;
      std::vector<std::string> infos;
      from->Read(h.Key, header, infos);
      to->Write(header, infos);
    }
    // The client dictionary on a connection of its own.
    Dico.SetSocket(Connect());
    ASSERT_EQ(TransparentLoginProject(Dico.Socket(), "jdupont", "pw", "Project", Project), 0);
    ASSERT_EQ(Dico.Load(), 0);
    ASSERT_EQ(KwRtRegisterDicoTables(Dico, &App), 14);
    for (int i = 0; i < Dico.GetCount(); ++i)
      if (auto* t = dynamic_cast<TKwTblObject*>(Dico.Get(i)))
        for (const TSqlText& s : TableSchemaStatements(*t, deMySql)) Exec(s.Str());
    PAR_S.PutItem("USER_STAMP", "JDUPO");
    PAR_S.PutItem("USER_CODE", "JD");
    PAR_S.PutItem("GP_SOCID", "1");
    PAR_S.PutItem("GP_SITID", "1");
  }
  void TearDown() override {
    KwRtFreeRegistries();
    sesstest::SessionServerTest::TearDown();
  }
  // A new row of Sql's table posted with the values Name=Value; its key.
  uint64_t Insert(const TSqlText& Sql, const std::vector<std::pair<std::string, std::string>>& Values) {
    TKwCustomQuery q(nullptr);
    q.SocSitRules = true;
    EXPECT_EQ(q.OpenQuery(Sql), 0);
    q.Insert();
    for (const auto& [name, value] : Values) q.Field(name)->SetAsString(value);
    q.Post();
    EXPECT_EQ(q.State, dsBrowse);
    return q.LastPostID;
  }
  TComponent App{nullptr};
  TKwClientDico Dico;
};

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
