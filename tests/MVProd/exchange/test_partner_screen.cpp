// The companies screen's exchange tools, clicked offscreen as a user
// would: the purges of the partner's orphans, the triggers, the full import
// with its verification file and the import report reach the exchange
// routines, and the tools that change data are an administrator's.
#include <gtest/gtest.h>

#include <fstream>

#include "MVProd/shell/MvDocuments.h"
#include "MVProd/shell/MvStructure.h"
#include "MVProd/shell/UFRMsociete.h"
#include "PartnerTest.h"
#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/controls/KwPageControl.h"
#include "platform/gui/Forms.h"
#include "platform/os/Files.h"

namespace {

class PartnerScreen : public mvtest::PartnerTest {
 protected:
  void SetUp() override {
    PartnerTest::SetUp();
    Exec("INSERT INTO TBLsociete (SOC_ID, SOC_CODE, SOC_LINK, SOC_ADJ_ID) VALUES (1, 'SIEGE', 1, 1)");
    Rule("STD");
    Sql("UPDATE TBLreggest SET RGE_ISDEFAUT='X'", {});
    SavedFile = CompanyImportFileHook;
    SavedOpen = OpenWithDesktopHook;
    SavedMemo = ShowMemoTextHook;
    CompanyImportFileHook = [this](const std::string&) { return Report; };
    OpenWithDesktopHook = [this](const std::string& File) { Opened.push_back(File); };
    ShowMemoTextHook = [this](const std::string&, const std::string& Caption) { Shown.push_back(Caption); };
    f = dynamic_cast<TFRMsociete*>(OpenForm("FRMsociete", ""));
    ASSERT_TRUE(f);
  }
  void TearDown() override {
    CompanyImportFileHook = SavedFile;
    OpenWithDesktopHook = SavedOpen;
    ShowMemoTextHook = SavedMemo;
    PartnerTest::TearDown();
  }
  void Click(const char* Name) { dynamic_cast<TKwButton*>(f->FindComponent(Name))->SendClick(); }

  TFRMsociete* f = nullptr;
  std::string Report;
  std::vector<std::string> Opened, Shown;
  std::function<std::string(const std::string&)> SavedFile;
  std::function<void(const std::string&)> SavedOpen;
  std::function<void(const std::string&, const std::string&)> SavedMemo;
};

TEST_F(PartnerScreen, TheToolButtonsReachTheExchangeRoutines) {
  MvLinkActive = true;
  f->PGC1->SetActivePage(f->TAButil);
  const std::string shot = Shot("companies-utilities-exchange-tools.png");
  RenderToPng(f, shot);
  EXPECT_TRUE(FileExists(shot));
  Report = Exchange.File("rapport.log");
  std::ofstream(Report, std::ios::binary) << "Traitement en Import du fichier CDE_00000001.txt\r\nErreur : tiers\r\n";
  for (const char* tool : {"BTNpurgeart", "BTNpurgeaff", "BTN1", "BTNlogtra"}) Click(tool);
  const std::vector<TCall> calls = Plain();
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[0], (TCall{"MV_Purge", "Table=ART"}));
  EXPECT_EQ(calls[1], (TCall{"MV_Purge", "Table=AFF"}));
  EXPECT_EQ(calls[2].Name, "MV_Import");
  EXPECT_EQ(calls[3], (TCall{"MV_Verif", "Func=RES~CodeMemo=V_STK"}));
  ASSERT_EQ(Opened.size(), 1u);
  EXPECT_NE(Opened[0].find("VerifRes.csv"), std::string::npos);
  EXPECT_EQ(Shown, std::vector<std::string>{"CDE_00000001.t"});
  EXPECT_TRUE(FileExists(Exchange.File("log_CDE_00000001.t")));
  Boxes.clear();
  Click("BTNdesacttrigger");
  ASSERT_EQ(Boxes.size(), 1u);
  EXPECT_NE(Boxes[0].find("rien n'a été modifié"), std::string::npos);
}

TEST_F(PartnerScreen, ANonAdministratorGetsTheRefusal) {
  PAR_B.PutItem("USER_ADMIN", false);
  MvLinkActive = true;
  for (const char* tool : {"BTNpurge", "BTNpurgeart", "BTNpurgeaff", "BTNdesacttrigger", "BTNactivattrigger", "BTN1"}) {
    Boxes.clear();
    Click(tool);
    EXPECT_EQ(Boxes, std::vector<std::string>{"Outil réservé aux administrateurs"}) << tool;
  }
  EXPECT_TRUE(Calls.empty());
  EXPECT_TRUE(Questions.empty());
}

}  // namespace
