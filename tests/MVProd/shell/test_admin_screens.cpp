// The companies screen and the site picker opened offscreen by name on the
// project's schema: the company screen on the current company with the
// context rebuilt after a post and the 65th company refused, its counters,
// parameters and utilities with the tools refused to anyone but an
// administrator; the picker's filter and mask toggled by its double click;
// each rendered to PNG (into $TAV_SHOT_DIR when set).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "AdminScreens.h"
#include "MVProd/shell/MvCompanies.h"
#include "MVProd/shell/MvCompanyTools.h"
#include "MVProd/shell/MvShellServices.h"
#include "MVProd/shell/MvSqlTools.h"
#include "MVProd/shell/UFRMselsite.h"
#include "MVProd/shell/UFRMsociete.h"
#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwPageControl.h"
#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwSqlTools.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Forms.h"
#include "platform/os/Files.h"

namespace {

using ShellAdminScreens = mvtest::AdminScreensTest;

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

  // The quick search filters the list as the user types; quotes match only themselves.
  auto* search = dynamic_cast<TKwEdit*>(f->FindComponent("EDIfltdyn"));
  search->SetText("ly+si");
  EXPECT_EQ(f->TBLsociete->GetReccount(), 1);
  search->SetText("'");
  EXPECT_EQ(f->TBLsociete->GetReccount(), 0);
  search->SetText("");
  EXPECT_EQ(f->TBLsociete->GetReccount(), 3);
  for (int i = 1; i <= f->TBLsociete->GetReccount(); ++i)
    if (f->TBLsociete->Go(i), f->TBLsociete->Field("SOC_CODE")->GetAsString() == "NORD") break;

  ASSERT_TRUE(f->TBLsociete->Edit());
  f->TBLsociete->Field("SOC_DESI")->SetAsString("Usine de Lille");
  f->TBLsociete->Post();
  EXPECT_EQ(Rebuilt, 1);

  // The shell's own rebuild: the logged-in user's company code follows a
  // renaming at once.
  RebuildSessionContextHook = SavedHook;
  Exec("INSERT INTO TBLsite (SIT_ID, SIT_CODE, SIT_SOC_ID) VALUES (4, 'LILLE', 2)");
  Exec("INSERT INTO TBLcollaborat (COL_ID, COL_LOGNAME, COL_DRG_ID, COL_SIT_IDL, COL_SOC_ID, COL_SIT_ID) VALUES (7, "
       "'JDUPONT', 1, 4, 2, 4)");
  PAR_I.PutItem("USER_COLID", 7);
  ASSERT_TRUE(f->TBLsociete->Edit());
  f->TBLsociete->Field("SOC_CODE")->SetAsString("NORD2");
  f->TBLsociete->Post();
  EXPECT_EQ(PAR_S["GP_SOCCODE"], "NORD2");
  EXPECT_EQ(PAR_I["GP_SITID"], 4);
  RebuildSessionContextHook = [this] { ++Rebuilt; };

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
  // The browse's double click reaches the picker: site 2 is marked, then unmarked.
  f->DBR1->DblClick();
  EXPECT_EQ(PAR_I["SITES_SELECTED"], 7);
  f->DBR1->DblClick();
  EXPECT_EQ(PAR_I["SITES_SELECTED"], 5);
}

TEST_F(ShellAdminScreens, CompaniesTabsAndToolsForAdministratorsOnly) {
  Exec("INSERT INTO TBLsociete (SOC_ID, SOC_CODE, SOC_DESI, SOC_LINK, SOC_ADJ_ID) VALUES (1, 'SIEGE', 'Siège Lyon', 1, "
       "1), (2, 'NORD', 'Usine Lille', 2, 1)");
  Exec("INSERT INTO TBLjeton (JET_TYPE, JET_DESI, JET_SOCID, JET_SOC_LINK, JET_JETON) VALUES ('OF', 'Ordres', 1, 1, 120), "
       "('VTE', 'Ventes', 1, 1, 40), ('LOT', 'Lots', 2, 2, 7)");
  Exec("INSERT INTO TBLparsoc (PSO_CODE, PSO_DESI1, PSO_SOC_LINK) VALUES ('AUT_REPEXP', 'Export automate', 1), "
       "('SYS_FLTMOD', 'Filtrage des listes', 1)");
  Exec("INSERT INTO TBLarticle (ART_ID, ART_CODE, ART_NOT_ID) VALUES (5, 'A5', 0), (6, 'A6', 0)");
  Exec("INSERT INTO TBLtetnomenc (NOT_ID, NOT_ART_ID) VALUES (31, 5), (30, 5)");
  PAR_S.PutItem("GP_SOCID", "1");
  PAR_B.PutItem("AUTOMATE_FIC", false);
  PAR_B.PutItem("USER_ADMIN", false);
  // The tools of the areas above the shell, recorded; the affairs' purge
  // has no owner in this program.
  std::vector<std::string> ran;
  TMvShellServices& services = ShellServices();
  TMvServiceDouble purge(services.PurgeAllMovements, [&ran] { ran.push_back("purge"); });
  TMvServiceDouble triggers(services.SetTriggersEnabled,
                            [&ran](bool Enable) { ran.push_back(Enable ? "triggers on" : "triggers off"); });
  TMvServiceDouble verify(services.MvImportAllAndVerify, [&ran](bool Open) {
    ran.push_back(std::string("verify") + (Open ? " open" : "") +
                  (Screen->Cursor() == crHourGlass ? " hourglass" : ""));
  });
  TMvServiceDouble cbn(services.RunCbnCustomerVariant,
                       [&ran] { ran.push_back("cbn " + PAR_S["ART_TRACE_CBN"]); });
  TMvServiceDouble affairs(services.MvPurgeAffairs, nullptr);

  PAR_B.PutItem("DEBUG", false);
  auto* f = dynamic_cast<TFRMsociete*>(OpenForm("FRMsociete", ""));
  ASSERT_TRUE(f);
  EXPECT_EQ(f->TBLjeton->GetReccount(), 2);
  EXPECT_EQ(f->TBLjeton->Field("JET_TYPE")->GetAsString(), "OF");
  // The export folder of the automaton files is hidden without them; the
  // mail settings are listed, to be filled.
  std::vector<std::string> codes;
  for (int i = 1; i <= f->TBLparsoc->GetReccount(); ++i) {
    f->TBLparsoc->Go(i);
    codes.push_back(f->TBLparsoc->Field("PSO_CODE")->GetAsString());
  }
  EXPECT_EQ(std::count(codes.begin(), codes.end(), "AUT_REPEXP"), 0);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), "SYS_FLTMOD"), 1);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), "SOC_MAILSMTP"), 1);
  EXPECT_EQ(codes.size(), 9u);
  EXPECT_TRUE(f->PANtop->FindComponent("EDIjek"));
  EXPECT_FALSE(f->PANutil->Visible());
  EXPECT_FALSE(f->TABdebug->TabVisible());

  // Refused to anyone but an administrator, whatever the switches.
  auto click = [&f](const char* Name) { dynamic_cast<TKwButton*>(f->FindComponent(Name))->SendClick(); };
  for (const char* tool : {"BTN2", "BTNpurge", "BTNdesacttrigger", "BTNtst"}) {
    Boxes.clear();
    click(tool);
    EXPECT_EQ(Boxes, std::vector<std::string>{"Outil réservé aux administrateurs"}) << tool;
  }
  EXPECT_TRUE(ran.empty());
  EXPECT_EQ(QueryList("SELECT ART_NOT_ID FROM TBLarticle ORDER BY ART_ID", {}), "0,0");
  EXPECT_EQ(QueryCount("TBLimptmp", "1=1"), 0);
  // The customer MRP variant is anyone's, with the article to trace.
  dynamic_cast<TKwEdit*>(f->FindComponent("EDarttrace"))->SetText("A5");
  click("BTNcbnv");
  EXPECT_EQ(ran, std::vector<std::string>{"cbn A5"});
  delete f;

  PAR_B.PutItem("USER_ADMIN", true);
  PAR_B.PutItem("DEBUG", true);
  f = dynamic_cast<TFRMsociete*>(OpenForm("FRMsociete", ""));
  ASSERT_TRUE(f);
  EXPECT_TRUE(f->PANutil->Visible());
  EXPECT_TRUE(f->TABdebug->TabVisible());
  f->PGC1->SetActivePage(f->TAButil);
  const std::string shot = Shot("companies-utilities-tab.png");
  RenderToPng(f, shot);
  EXPECT_TRUE(FileExists(shot));
  f->PGC1->SetActivePage(f->TABparam);
  const std::string params = Shot("companies-parameters-tab.png");
  RenderToPng(f, params);
  EXPECT_TRUE(FileExists(params));
  Boxes.clear();
  click("BTN2");
  EXPECT_EQ(QueryList("SELECT ART_NOT_ID FROM TBLarticle ORDER BY ART_ID", {}), "30,0");
  EXPECT_EQ(Boxes.back(), "Maj OK");
  ran.clear();
  for (const char* tool : {"BTNpurge", "BTNdesacttrigger", "BTNactivattrigger", "BTN1"}) click(tool);
  EXPECT_EQ(ran, (std::vector<std::string>{"purge", "triggers off", "triggers on", "verify open hourglass"}));
  EXPECT_NE(Screen->Cursor(), crHourGlass);
  // A tool whose area is not in the program, one that has no tool yet.
  click("BTNpurgeaff");
  EXPECT_EQ(Boxes.back(), "Outil non disponible dans cette installation : Purge Aff. Orph");
  EXPECT_EQ(ran.size(), 4u);
  // The kit lots of the listed OF receipts, after the choice window's "V".
  QueryExec("INSERT INTO TBLligmove (MVL_ID, MVL_CODE, MVL_SCM_ID) VALUES (41, 'R41', %0:d), (42, 'R42', %0:d)",
            {PAR_I["SOF_REC"]});
  TMvServiceDouble kits(services.LinkKitLots, [&ran](int64_t Line) { ran.push_back("kit " + std::to_string(Line)); });
  f->AskKitLotLines = [](bool& All, std::string& List) {
    All = false;
    List = "42";
    return true;
  };
  click("BTNmajnomlot");
  EXPECT_EQ(ran.back(), "kit 42");
  EXPECT_EQ(Boxes.back(), "Maj nomenclature de lot terminée");
  dynamic_cast<TKwEdit*>(f->FindComponent("EDtest"))->SetText("essai 'test'");
  click("BTNtst");
  EXPECT_EQ(QueryValue("SELECT YIM_DESIFAMPR FROM TBLimptmp", {}), "essai 'test'");
  PAR_B.PutItem("DEBUG", false);
  PAR_B.PutItem("USER_ADMIN", false);
}

}  // namespace
