// The site change form opened offscreen by name on the project's schema:
// the collaborator's login site with its company, the buttons by table
// state, a cancelled change, a refused site and a posted one that reloads
// the session context; rendered to PNG (into $TAV_SHOT_DIR when set).
#include <gtest/gtest.h>

#include "ShellScreenTest.h"
#include "MVProd/shell/MvContext.h"
#include "MVProd/shell/UFRMlogin2.h"
#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Forms.h"
#include "platform/os/Files.h"

namespace {

class SiteChange : public mvtest::ShellScreenTest {
protected:
  void SetUp() override {
    mvtest::ShellScreenTest::SetUp();
    Exec("INSERT INTO TBLsociete (SOC_ID, SOC_CODE, SOC_DESI) VALUES (1, 'SIEGE', 'Siège Lyon'), (2, 'NORD', "
         "'Usine Lille')");
    Exec("INSERT INTO TBLsite (SIT_ID, SIT_CODE, SIT_DESI, SIT_SOC_ID) VALUES (1, 'LYON', 'Lyon Gerland', 1), "
         "(3, 'LILLE', 'Lille Lomme', 2)");
    Exec("INSERT INTO TBLcollaborat (COL_ID, COL_LOGNAME, COL_TIE_ID, COL_NOM, COL_SIT_IDL, COL_DRG_ID) VALUES "
         "(7, 'JD', 0, 'DUPONT', 1, 1), (8, 'AM', 0, 'MARTIN', 3, 1)");
    PAR_I.PutItem("USER_COLID", 7);
    PAR_I.PutItem("GP_MASKTAV", 1);
  }
  static std::string Text(TKwTable* T, const char* Field) { return T->Field(Field)->GetAsString(); }
};

TEST_F(SiteChange, ShowsTheLoginSiteAndPostsAnAllowedSiteOnly) {
  auto* f = dynamic_cast<TFRMlogin2*>(OpenForm("FRMlogin2", ""));
  ASSERT_TRUE(f) << (Boxes.empty() ? std::string() : Boxes.back());
  // The logged-in collaborator only, on his site and its company.
  EXPECT_EQ(f->TBLcollaborat->GetReccount(), 1);
  EXPECT_EQ(Text(f->TBLcollaborat, "COL_SIT_CODEL"), "LYON");
  EXPECT_EQ(Text(f->TBLsite, "SIT_DESI"), "Lyon Gerland");
  EXPECT_EQ(Text(f->TBLsociete, "SOC_CODE"), "SIEGE");
  EXPECT_FALSE(f->BTN1->Visible());
  EXPECT_EQ(f->BTN2->GetCaption(), "Fermer");
  const std::string shot = Shot("site-change-form.png");
  RenderToPng(f, shot);
  EXPECT_TRUE(FileExists(shot));

  // A change shows "Appliquer"; "Annuler" puts the former site back.
  ASSERT_TRUE(f->TBLcollaborat->Edit());
  f->TBLcollaborat->Field("COL_SIT_IDL")->SetAsString("3");
  EXPECT_TRUE(f->BTN1->Visible());
  EXPECT_EQ(f->BTN2->GetCaption(), "Annuler");
  f->BTN2Click(nullptr);
  EXPECT_EQ(Text(f->TBLcollaborat, "COL_SIT_IDL"), "1");
  EXPECT_EQ(f->BTN2->GetCaption(), "Fermer");

  // A site that does not exist is refused and nothing is written.
  ASSERT_TRUE(f->TBLcollaborat->Edit());
  EXPECT_ANY_THROW(f->TBLcollaborat->Field("COL_SIT_IDL")->SetAsString("99"));
  f->TBLcollaborat->Cancel();
  EXPECT_EQ(One("SELECT COL_SIT_IDL FROM TBLcollaborat WHERE COL_ID=7"), "1");

  // An existing site is posted and the context follows it.
  ASSERT_TRUE(f->TBLcollaborat->Edit());
  f->TBLcollaborat->Field("COL_SIT_IDL")->SetAsString("3");
  f->BTN1Click(nullptr);
  EXPECT_EQ(f->TBLcollaborat->State, dsBrowse);
  EXPECT_EQ(One("SELECT COL_SIT_IDL FROM TBLcollaborat WHERE COL_ID=7"), "3");
  EXPECT_EQ(One("SELECT COL_SIT_IDL FROM TBLcollaborat WHERE COL_ID=8"), "3");
  EXPECT_EQ(PAR_I["GP_SITID"], 3);
  EXPECT_EQ(PAR_S["GP_SOCCODE"], "NORD");
  EXPECT_EQ(PAR_I["GP_MASKTAV"], 4);
  EXPECT_FALSE(f->BTN1->Visible());
}

TEST_F(SiteChange, RulesOfTheButtonsAndTheSites) {
  EXPECT_TRUE(Login2Buttons(true).ApplyVisible);
  EXPECT_EQ(Login2Buttons(true).SecondCaption, "Annuler");
  EXPECT_FALSE(Login2Buttons(false).ApplyVisible);
  EXPECT_EQ(Login2Buttons(false).SecondCaption, "Fermer");
  struct Case {
    int64_t Mask, Site;
    bool Allowed;
  };
  for (const Case& c : {Case{0, 1, true}, Case{0, 3, true}, Case{0, 2, false}, Case{0, 0, false}, Case{5, 3, true},
                        Case{1, 3, false}, Case{4, 1, false}})
    EXPECT_EQ(LoginSiteAllowed(c.Mask, c.Site), c.Allowed) << c.Mask << " " << c.Site;
}

}  // namespace
