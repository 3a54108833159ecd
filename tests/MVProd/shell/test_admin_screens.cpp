// The companies screen and the site picker opened offscreen by name on the
// project's schema: the company screen on the current company with the
// context rebuilt after a post and the 65th company refused, the picker's
// filter and mask toggled by its double click; each rendered to PNG (into
// $TAV_SHOT_DIR when set).
#include <gtest/gtest.h>

#include <cstdlib>

#include "../definitions/ProjectSession.h"
#include "MVProd/shell/MvCompanies.h"
#include "MVProd/shell/MvSqlTools.h"
#include "MVProd/shell/UFRMselsite.h"
#include "MVProd/shell/UFRMsociete.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwSqlTools.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Forms.h"
#include "platform/os/Files.h"

namespace {

class ShellAdminScreens : public mvtest::ProjectSessionBoxesTest {
protected:
  void SetUp() override {
    mvtest::ProjectSessionBoxesTest::SetUp();
    SessionEngine = deMySql;
    InitializeRtProcs();
    RebuildSessionContextHook = [this] { ++Rebuilt; };
  }
  void TearDown() override {
    RebuildSessionContextHook = nullptr;
    for (int i = Screen->FormCount() - 1; i >= 0; --i)
      if (dynamic_cast<TKwBaseForm*>(Screen->Forms(i))) delete Screen->Forms(i);
    mvtest::ProjectSessionBoxesTest::TearDown();
  }
  std::string Shot(const std::string& Name) {
    const char* dir = std::getenv("TAV_SHOT_DIR");
    return (dir && *dir ? std::string(dir) : Shots.Path()) + "/" + Name;
  }
  tavtest::TempDir Shots;
  int Rebuilt = 0;
};

TEST_F(ShellAdminScreens, CompaniesScreenOpensOnTheCurrentCompanyAndRebuildsTheContext) {
  Exec("INSERT INTO TBLsociete (SOC_ID, SOC_CODE, SOC_DESI, SOC_LINK, SOC_ADJ_ID) VALUES (1, 'SIEGE', 'Siège Lyon', 1, "
       "1), (2, 'NORD', 'Usine Lille', 2, 1), (3, 'SUD', 'Atelier Nîmes', 3, 1)");
  PAR_S.PutItem("GP_SOCID", "2");
  auto* f = dynamic_cast<TFRMsociete*>(OpenForm("FRMsociete", ""));
  ASSERT_TRUE(f);
  EXPECT_EQ(f->TBLsociete->Field("SOC_CODE")->GetAsString(), "NORD");
  const std::string shot = Shot("companies-list-company1-bold.png");
  RenderToPng(f, shot);
  EXPECT_TRUE(FileExists(shot));

  ASSERT_TRUE(f->TBLsociete->Edit());
  f->TBLsociete->Field("SOC_DESI")->SetAsString("Usine de Lille");
  f->TBLsociete->Post();
  EXPECT_EQ(Rebuilt, 1);

  for (int id = 4; id <= 64; ++id)
    Exec("INSERT INTO TBLsociete (SOC_ID, SOC_CODE, SOC_LINK) VALUES (" + std::to_string(id) + ", 'S" +
         std::to_string(id) + "', " + std::to_string(id) + ")");
  f->TBLsociete->Insert();
  EXPECT_EQ(f->TBLsociete->State, dsBrowse);
  EXPECT_EQ(Boxes.back(), "Nombre maximum d'établissements atteints");
  EXPECT_EQ(QueryCount("TBLsociete", "1=1"), 64);
}

TEST_F(ShellAdminScreens, SitePickerListsTheMaskAndToggles) {
  Exec("INSERT INTO TBLsociete (SOC_ID, SOC_CODE, SOC_LINK) VALUES (1, 'SIEGE', 1)");
  Exec("INSERT INTO TBLsite (SIT_ID, SIT_CODE, SIT_DESI, SIT_SOC_ID) VALUES (1, 'LYON', 'Lyon', 1), (2, 'VIENNE', "
       "'Vienne', 1), (3, 'GIVORS', 'Givors', 1), (4, 'ANNECY', 'Annecy', 1)");
  auto* f = dynamic_cast<TFRMselsite*>(
      OpenForm("FRMselsite", "MultiSelect=X;SITES_SELECTED=5;CollaboratSelect=X;ColSitMS=7"));
  ASSERT_TRUE(f);
  EXPECT_TRUE(f->MultiSelect);
  EXPECT_EQ(f->TBLsite->GetReccount(), 3);
  EXPECT_EQ(PAR_I["SITES_SELECTED"], 5);
  const std::string shot = Shot("site-picker-multiple-choice.png");
  RenderToPng(f, shot);
  EXPECT_TRUE(FileExists(shot));
  for (int i = 1; i <= f->TBLsite->GetReccount(); ++i)
    if (f->TBLsite->Go(i), f->TBLsite->Field("SIT_ID")->GetAsString() == "2") break;
  ASSERT_EQ(f->TBLsite->Field("SIT_ID")->GetAsString(), "2");
  f->DBR1DblClick();
  EXPECT_EQ(PAR_I["SITES_SELECTED"], 7);
  f->DBR1DblClick();
  EXPECT_EQ(PAR_I["SITES_SELECTED"], 5);
}

}  // namespace
