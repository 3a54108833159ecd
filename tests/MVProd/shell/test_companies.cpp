// Companies and sites on the project's schema: the 64-row limits, a
// renumbered company kept current with its link and address owner, the
// context rebuilt after a post, the counter question, the hidden
// parameter, the site masks of the picker and the site address fix-up.
#include <gtest/gtest.h>

#include <climits>

#include "../definitions/ProjectSession.h"
#include "MVProd/shell/MvCompanies.h"
#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/foundation/KwSqlTools.h"
#include "TavVcl/session/KwSession.h"
#include "platform/rtl/Exceptions.h"

namespace {

class ShellCompanies : public mvtest::ProjectSessionBoxesTest {
protected:
  void SetUp() override {
    mvtest::ProjectSessionBoxesTest::SetUp();
    SessionEngine = deMySql;
    SavedHook = RebuildSessionContextHook;
    RebuildSessionContextHook = [this] { ++Rebuilt; };
  }
  void TearDown() override {
    RebuildSessionContextHook = SavedHook;
    mvtest::ProjectSessionBoxesTest::TearDown();
  }
  void Companies(std::initializer_list<int> Ids) {
    for (int id : Ids)
      Exec("INSERT INTO TBLsociete (SOC_ID, SOC_CODE, SOC_LINK, SOC_ADJ_ID) VALUES (" + std::to_string(id) + ", 'S" +
           std::to_string(id) + "', " + std::to_string(id) + ", 1)");
  }
  int Rebuilt = 0;
  std::function<void()> SavedHook;
};

TEST_F(ShellCompanies, SixtyFifthCompanyAndSiteAreRefused) {
  for (int id = 1; id <= 63; ++id) {
    Companies({id});
    Exec("INSERT INTO TBLsite (SIT_ID, SIT_CODE) VALUES (" + std::to_string(id) + ", 'T" + std::to_string(id) + "')");
  }
  EXPECT_NO_THROW(CheckCompanyInsert());
  EXPECT_NO_THROW(CheckSiteInsert());
  EXPECT_TRUE(Boxes.empty());
  Companies({64});
  Exec("INSERT INTO TBLsite (SIT_ID, SIT_CODE) VALUES (64, 'T64')");
  EXPECT_ANY_THROW(CheckCompanyInsert());
  EXPECT_ANY_THROW(CheckSiteInsert());
  EXPECT_EQ(Boxes, (std::vector<std::string>{"Nombre maximum d'établissements atteints", "Nombre maximum de site atteint"}));
  EXPECT_EQ(QueryCount("TBLsociete", "1=1"), 64);
}

TEST_F(ShellCompanies, NewCompanyIsRenumberedLinkedAndStaysCurrent) {
  for (int id = 1; id <= 62; ++id) Companies({id});
  Companies({64});
  Exec("ALTER TABLE TBLsociete AUTO_INCREMENT=70");
  TKwCustomQuery q(nullptr);
  BindCompanyPost(q);
  ASSERT_EQ(q.OpenQuery("SELECT * FROM TBLsociete ORDER BY SOC_ID"), 0);
  ASSERT_TRUE(q.Insert());
  q.Field("SOC_CODE")->SetAsString("NEUF");
  q.Post();
  EXPECT_EQ(q.State, dsBrowse);
  // The post and its follow-up are committed together.
  EXPECT_EQ(Session->TransactionDepth(), 0);
  EXPECT_EQ(Text(q, "SOC_ID"), "63");
  EXPECT_EQ(Text(q, "SOC_CODE"), "NEUF");
  EXPECT_EQ(Text(q, "SOC_LINK"), "63");
  EXPECT_EQ(QueryValue("SELECT SOC_LINK FROM TBLsociete WHERE SOC_CODE=%s", {"NEUF"}), "63");
  EXPECT_EQ(QueryInt("SELECT COUNT(*) FROM TBLsociete WHERE SOC_ID>64 OR SOC_LINK<>SOC_ID", {}), 0);
  const int64_t owner = QueryInt64("SELECT SOC_ADJ_ID FROM TBLsociete WHERE SOC_ID=63", {});
  EXPECT_GT(owner, 0);
  EXPECT_EQ(QueryCount("TBLadrjet", SqlFormat("ADJ_ID=%d", {owner}, deMySql)), 1);
  EXPECT_EQ(Rebuilt, 1);

  // An edit of a company that has an owner and a stale link keeps the owner.
  Exec("UPDATE TBLsociete SET SOC_LINK=5, SOC_ADJ_ID=777 WHERE SOC_ID=2");
  ASSERT_EQ(q.OpenQuery("SELECT * FROM TBLsociete ORDER BY SOC_ID"), 0);
  ASSERT_TRUE(q.Seek("SOC_ID=%d", {2}));
  ASSERT_TRUE(q.Edit());
  q.Field("SOC_DESI")->SetAsString("Deux");
  q.Post();
  EXPECT_EQ(q.State, dsBrowse);
  EXPECT_EQ(Text(q, "SOC_LINK"), "2");
  EXPECT_EQ(QueryValue("SELECT CONCAT(SOC_LINK, '/', SOC_ADJ_ID) FROM TBLsociete WHERE SOC_ID=2", {}), "2/777");
  EXPECT_EQ(Rebuilt, 2);
}

TEST_F(ShellCompanies, AFailedFollowUpUndoesThePostAndItsOwner) {
  for (int id = 1; id <= 62; ++id) Companies({id});
  Companies({64});
  const int owners = QueryCount("TBLadrjet", "1=1");
  // The follow-up fails after its own writes (the renumbering, the link).
  RebuildSessionContextHook = [] { throw EDatabaseError("contexte illisible"); };
  TKwCustomQuery q(nullptr);
  BindCompanyPost(q);
  ASSERT_EQ(q.OpenQuery("SELECT * FROM TBLsociete ORDER BY SOC_ID"), 0);
  ASSERT_TRUE(q.Insert());
  q.Field("SOC_CODE")->SetAsString("NEUF");
  EXPECT_THROW(q.Post(), EDatabaseError);
  EXPECT_EQ(Session->TransactionDepth(), 0);
  EXPECT_EQ(QueryCount("TBLsociete", SqlFormat("SOC_CODE=%s", {"NEUF"}, deMySql)), 0);
  EXPECT_EQ(QueryInt("SELECT COUNT(*) FROM TBLsociete WHERE SOC_ID>64 OR SOC_LINK<>SOC_ID", {}), 0);
  EXPECT_EQ(QueryCount("TBLsociete", "1=1"), 63);
  // The address owner the post took before is given back too.
  EXPECT_EQ(QueryCount("TBLadrjet", "1=1"), owners);
  // The query shows what the database holds.
  EXPECT_EQ(q.State, dsBrowse);
  EXPECT_EQ(q.GetReccount(), 63);
  EXPECT_NE(Text(q, "SOC_CODE"), "NEUF");
}

TEST_F(ShellCompanies, ARefusedPostKeepsTheEntryAndGivesBackWhatItsHandlerTook) {
  Companies({1});
  const int owners = QueryCount("TBLadrjet", "1=1");
  TKwCustomQuery q(nullptr);
  BindCompanyPost(q);
  ASSERT_EQ(q.OpenQuery("SELECT * FROM TBLsociete ORDER BY SOC_ID"), 0);
  ASSERT_TRUE(q.Insert());
  const std::string tooLong(40, 'X');
  q.Field("SOC_CODE")->SetAsString(tooLong);
  q.Post();
  EXPECT_FALSE(Boxes.empty());
  EXPECT_EQ(Session->TransactionDepth(), 0);
  EXPECT_EQ(q.State, dsInsert);
  EXPECT_EQ(Text(q, "SOC_CODE"), tooLong);
  // The owner row the handler took went with the transaction: so does its number.
  EXPECT_EQ(FieldInt(q, "SOC_ADJ_ID"), 0);
  EXPECT_EQ(QueryCount("TBLadrjet", "1=1"), owners);
  q.Field("SOC_CODE")->SetAsString("NEUF");
  q.Post();
  EXPECT_EQ(q.State, dsBrowse);
  EXPECT_EQ(QueryCount("TBLadrjet", "1=1"), owners + 1);
  EXPECT_EQ(QueryInt64("SELECT SOC_ADJ_ID FROM TBLsociete WHERE SOC_CODE=%s", {"NEUF"}),
            FieldInt(q, "SOC_ADJ_ID"));
}

TEST_F(ShellCompanies, LoweringACounterAsksRaisingDoesNot) {
  Exec("INSERT INTO TBLjeton (JET_TYPE, JET_SOCID, JET_SOC_LINK, JET_JETON) VALUES ('OF', 1, 1, 120)");
  TKwCustomQuery q(nullptr);
  ASSERT_EQ(q.OpenQuery("SELECT * FROM TBLjeton"), 0);
  ASSERT_TRUE(q.Edit());
  q.Field("JET_JETON")->SetAsInt64(130);
  EXPECT_TRUE(CounterPostAllowed(q));
  EXPECT_TRUE(Boxes.empty());
  q.Field("JET_JETON")->SetAsInt64(100);
  // The fixture's boxes answer "Oui": the post goes on.
  EXPECT_TRUE(CounterPostAllowed(q));
  EXPECT_EQ(Boxes, std::vector<std::string>{"Numéro inférieur à sa valeur précédente.\nContinuer ?"});
}

TEST_F(ShellCompanies, ExportFolderParameterOnlyWithAutomatonFiles) {
  Exec("INSERT INTO TBLparsoc (PSO_CODE, PSO_SOC_LINK) VALUES ('AUT_REPEXP', 1), ('SYS_FLTMOD', 1)");
  EXPECT_EQ(QueryList("SELECT PSO_CODE FROM TBLparsoc WHERE %s ORDER BY PSO_CODE", {CompanyParamsFilter(false)}),
            "SYS_FLTMOD");
  EXPECT_TRUE(CompanyParamsFilter(true).Empty());
}

TEST_F(ShellCompanies, SiteMasks) {
  EXPECT_EQ(SiteBit(1), 1);
  EXPECT_EQ(SiteBit(3), 4);
  EXPECT_EQ(SiteBit(64), INT64_MIN);
  EXPECT_EQ(SiteBit(0), 0);
  EXPECT_EQ(SiteBit(65), 0);
  const int64_t withLast = ToggleSite(5, 64);
  EXPECT_LT(withLast, 0);
  EXPECT_TRUE(MaskHasSite(withLast, 64));
  EXPECT_EQ(ToggleSite(withLast, 64), 5);
  EXPECT_EQ(ToggleSite(ToggleSite(5, 2), 2), 5);
  EXPECT_TRUE(MaskHasSite(5, 3));
  EXPECT_FALSE(MaskHasSite(5, 2));
  EXPECT_EQ(ParseSiteMask("-9223372036854775808"), INT64_MIN);
  EXPECT_EQ(ParseSiteMask(""), 0);
  EXPECT_EQ(ParseSiteMask("5x"), 0);
}

TEST_F(ShellCompanies, SitePickerFilter) {
  for (int id = 1; id <= 4; ++id)
    Exec("INSERT INTO TBLsite (SIT_ID, SIT_CODE) VALUES (" + std::to_string(id) + ", 'T" + std::to_string(id) + "')");
  PAR_S.PutItem("GP_IDSALL", "1,2");
  const struct {
    const char* Params;
    const char* Filter;
  } cases[] = {
      {"CollaboratSelect=X;ColSitMS=5", "SIT_ID IN (1,3)"},
      {"CollaboratSelect=X;ColSitMS=0", ""},
      {"CollaboratSelect=X;ColSitMS=-9223372036854775808", ""},
      {"SelSiteIds=2,4", "SIT_ID IN (2,4)"},
      {"", "SIT_ID IN (1,2)"},
      {"MultiSelect=X;SITES_SELECTED=3", "SIT_ID IN (1,2)"},
  };
  for (const auto& c : cases) EXPECT_EQ(SitePickerFilter(c.Params), c.Filter) << c.Params;
  EXPECT_THROW(SitePickerFilter("SelSiteIds=1) OR (1=1"), EConvertError);
}

TEST_F(ShellCompanies, NewSiteIsRenumberedBeforeItsAddressIsFixed) {
  Companies({1, 2});
  for (int id : {1, 2, 4})
    Exec("INSERT INTO TBLsite (SIT_ID, SIT_CODE, SIT_SOC_ID) VALUES (" + std::to_string(id) + ", 'T" +
         std::to_string(id) + "', 1)");
  Exec("ALTER TABLE TBLsite AUTO_INCREMENT=70");
  Exec("INSERT INTO TBLadresse (ADR_ID, ADR_NOM, ADR_SIT_ID, ADR_SOC_ID) VALUES (10, 'neuve', 0, 0), (11, 'prise', 4, 1)");
  TKwCustomQuery q(nullptr);
  q.AfterPost = [](TKwCustomQuery* Q) { SiteAfterPost(*Q); };
  ASSERT_EQ(q.OpenQuery("SELECT * FROM TBLsite ORDER BY SIT_ID"), 0);
  ASSERT_TRUE(q.Insert());
  q.Field("SIT_CODE")->SetAsString("NEUF");
  q.Field("SIT_SOC_ID")->SetAsString("2");
  q.Field("SIT_ADR_ID")->SetAsString("10");
  q.Post();
  EXPECT_EQ(Text(q, "SIT_ID"), "3");
  EXPECT_EQ(QueryValue("SELECT CONCAT(ADR_SIT_ID, '/', ADR_SOC_ID) FROM TBLadresse WHERE ADR_ID=10", {}), "3/2");
  EXPECT_EQ(Rebuilt, 1);
  // An address that already names a site is left alone.
  EXPECT_FALSE(FixSiteAddress(11, 3, 2));
  EXPECT_FALSE(FixSiteAddress(0, 3, 2));
  EXPECT_EQ(QueryValue("SELECT CONCAT(ADR_SIT_ID, '/', ADR_SOC_ID) FROM TBLadresse WHERE ADR_ID=11", {}), "4/1");
}

}  // namespace
