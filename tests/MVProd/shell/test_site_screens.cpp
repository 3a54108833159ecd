// The sites screen and the import picker opened offscreen by name on the
// project's schema: the sites screen on the current site with every
// company's sites, the SMS password typed in stored sealed and an untouched
// one kept, the address fix-up, a used site kept and the 65th site refused;
// the picker's offer of a two-company fixture, the import when it closes
// with OK and the record no longer offered; each rendered to PNG (into
// $TAV_SHOT_DIR when set).
#include <gtest/gtest.h>

#include <cstdlib>

#include "AdminScreens.h"
#include "MVProd/shell/MvCompanies.h"
#include "MVProd/shell/MvSqlTools.h"
#include "MVProd/shell/UFRMselsocitem.h"
#include "MVProd/shell/UFRMsite.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/foundation/KwSqlTools.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Forms.h"
#include "platform/os/Files.h"
#include "platform/rtl/Exceptions.h"

namespace {

class ShellSiteScreens : public mvtest::AdminScreensTest {
protected:
  void SetUp() override {
    mvtest::AdminScreensTest::SetUp();
    Exec("INSERT INTO TBLsociete (SOC_ID, SOC_CODE, SOC_DESI, SOC_LINK, SOC_ADJ_ID) VALUES (1, 'SIEGE', 'Siège Lyon', "
         "1, 41), (2, 'NORD', 'Usine Lille', 2, 42)");
  }
  void TearDown() override {
    PAR_S.PutItem("SMS_KEY", "");
    mvtest::AdminScreensTest::TearDown();
  }
};

TEST_F(ShellSiteScreens, SitesScreenKeepsTheSmsAccountSealedAndFixesTheAddress) {
  PAR_S.PutItem("SMS_KEY", "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff");
  Exec("INSERT INTO TBLadresse (ADR_ID, ADR_NOM, ADR_SIT_ID, ADR_SOC_ID) VALUES (500, 'Usine', 0, 0), (501, 'Autre', "
       "9, 1)");
  Exec("INSERT INTO TBLsite (SIT_ID, SIT_CODE, SIT_DESI, SIT_SOC_ID, SIT_ADR_ID) VALUES (1, 'LYON', 'Lyon', 1, 0), "
       "(2, 'LILLE', 'Lille', 2, 500), (3, 'VIENNE', 'Vienne', 1, 501)");
  PAR_I.PutItem("GP_SITID", 2);
  auto* f = dynamic_cast<TFRMsite*>(OpenForm("FRMsite", ""));
  ASSERT_TRUE(f);
  EXPECT_EQ(f->TBLsite->GetReccount(), 3);
  EXPECT_EQ(f->TBLsite->Field("SIT_CODE")->GetAsString(), "LILLE");
  EXPECT_EQ(f->TBLsite->Field("SIT_SOC_CODE")->GetAsString(), "NORD");
  const std::string shot = Shot("sites-list.png");
  RenderToPng(f, shot);
  EXPECT_TRUE(FileExists(shot));

  // The password typed in is stored sealed; the address takes the site.
  ASSERT_TRUE(f->TBLsite->Edit());
  f->DBEsmspswd->SetText("s3cret'");
  f->DBEsmspswd->SetModified(true);
  f->TBLsite->Post();
  ASSERT_EQ(f->TBLsite->State, dsBrowse);
  const std::string sealed = QueryValue("SELECT SIT_SMSPSWD FROM TBLsite WHERE SIT_ID=2", {});
  EXPECT_EQ(sealed.rfind("$sms1$", 0), 0u) << sealed;
  EXPECT_EQ(sealed.find("s3cret"), std::string::npos);
  EXPECT_EQ(f->DBEsmspswd->Text(), "s3cret'");
  EXPECT_EQ(QueryValue("SELECT CONCAT(ADR_SIT_ID, '/', ADR_SOC_ID) FROM TBLadresse WHERE ADR_ID=500", {}), "2/2");
  EXPECT_EQ(Rebuilt, 1);

  // A post that leaves the SMS edits alone keeps the stored account; an
  // address that names a site is left alone.
  for (int i = 1; i <= f->TBLsite->GetReccount(); ++i)
    if (f->TBLsite->Go(i), f->TBLsite->Field("SIT_CODE")->GetAsString() == "LILLE") break;
  ASSERT_TRUE(f->TBLsite->Edit());
  f->TBLsite->Field("SIT_DESI")->SetAsString("Lille Nord");
  f->TBLsite->Post();
  EXPECT_EQ(QueryValue("SELECT SIT_SMSPSWD FROM TBLsite WHERE SIT_ID=2", {}), sealed);
  for (int i = 1; i <= f->TBLsite->GetReccount(); ++i)
    if (f->TBLsite->Go(i), f->TBLsite->Field("SIT_CODE")->GetAsString() == "VIENNE") break;
  ASSERT_TRUE(f->TBLsite->Edit());
  f->TBLsite->Field("SIT_DESI")->SetAsString("Vienne Sud");
  f->TBLsite->Post();
  EXPECT_EQ(QueryValue("SELECT CONCAT(ADR_SIT_ID, '/', ADR_SOC_ID) FROM TBLadresse WHERE ADR_ID=501", {}), "9/1");

  // Without the key nothing is stored and the user is told.
  PAR_S.PutItem("SMS_KEY", "");
  ASSERT_TRUE(f->TBLsite->Edit());
  f->DBEsmspswd->SetText("autre");
  f->DBEsmspswd->SetModified(true);
  EXPECT_THROW(f->TBLsite->Post(), Exception);
  f->TBLsite->Cancel();
  EXPECT_EQ(QueryValue("SELECT SIT_SMSPSWD FROM TBLsite WHERE SIT_ID=3", {}), "");

  // A site that other rows refer to is not deleted.
  Exec("INSERT INTO TBLadresse (ADR_ID, ADR_NOM, ADR_SIT_ID) VALUES (502, 'Quai', 3)");
  EXPECT_THROW(f->TBLsite->Delete(), EAbort);
  EXPECT_EQ(Boxes.back(), "Suppression refusée: élément utilisé");
  EXPECT_EQ(QueryCount("TBLsite", "SIT_ID=3"), 1);

  for (int id = 4; id <= 64; ++id)
    Exec("INSERT INTO TBLsite (SIT_ID, SIT_CODE, SIT_SOC_ID) VALUES (" + std::to_string(id) + ", 'S" +
         std::to_string(id) + "', 1)");
  EXPECT_FALSE(f->TBLsite->Insert());
  EXPECT_EQ(f->TBLsite->State, dsBrowse);
  EXPECT_EQ(Boxes.back(), "Nombre maximum de site atteint");
  EXPECT_EQ(QueryCount("TBLsite", "1=1"), 64);
}

TEST_F(ShellSiteScreens, TheCompanyLanguageAndColourLookupsEditTheLinksAndOpenTheirSelections) {
  Exec("INSERT INTO TBLtranslng (TRL_ID, TRL_CODE, TRL_DESI) VALUES (3, 'FR', 'Français')");
  Exec("INSERT INTO TBLsite (SIT_ID, SIT_CODE, SIT_DESI, SIT_SOC_ID, SIT_TRL_ID) VALUES (2, 'LILLE', 'Lille', 2, 3)");
  PAR_I.PutItem("GP_SITID", 2);
  auto* f = dynamic_cast<TFRMsite*>(OpenForm("FRMsite", ""));
  ASSERT_TRUE(f);
  struct Case {
    const char* Lookup;
    const char* Link;
    const char* Shown;
    const char* Selection;
  } cases[] = {{"DBLsoc", "SIT_SOC_ID", "NORD", "FRMsociete"},
               {"DBLtrl", "SIT_TRL_ID", "FR", "FRMtranslng"},
               {"DBLclr", "SIT_CLR_ID", "", "FRMcouleur"}};
  for (const Case& c : cases) {
    auto* lookup = dynamic_cast<TKwDbLookup*>(f->FindComponent(c.Lookup));
    ASSERT_TRUE(lookup && lookup->Field() && lookup->Lookup()) << c.Lookup;
    EXPECT_EQ(lookup->Field()->FieldName, c.Link);
    EXPECT_EQ(lookup->GetTheText(), c.Shown) << c.Lookup;
    EXPECT_EQ(mvtest::ModalOpenedBy([lookup] { lookup->CallDetail(); }), c.Selection) << c.Lookup;
    EXPECT_EQ(lookup->GetTheText(), c.Shown) << c.Lookup << " after a cancelled selection";
  }
}

TEST_F(ShellSiteScreens, ImportPickerOffersImportsAndNoLongerOffers) {
  // As in the import's own fixture, article codes unique per company only.
  Exec("DROP INDEX Index0 ON TBLarticle");
  Exec("CREATE INDEX Index0 ON TBLarticle (ART_CODE)");
  Exec("INSERT INTO TBLsite (SIT_ID, SIT_CODE, SIT_SOC_ID) VALUES (1, 'LYON', 1), (2, 'VIENNE', 1), (3, 'LILLE', 2)");
  Exec("INSERT INTO TBLarticle (ART_ID, ART_CODE, ART_DESI1, ART_TYPE, ART_SITMS, ART_SOC_ID, ART_SIT_ID, ART_LIS) "
       "VALUES (10, 'A10', 'Vis', 1, 3, 1, 1, 0), (11, 'A11', 'Outil', 4, 3, 1, 1, 0), (12, 'A12', 'Carter', 2, 4, 2, "
       "3, 0), (13, 'A13', 'Ecrou', 1, 1, 1, 1, 0)");
  PAR_I.PutItem("GP_SOCID", 2);
  PAR_I.PutItem("GP_SITID", 3);
  PAR_I.PutItem("GP_MASKSOC", 4);
  PAR_I.PutItem("GP_MASKSIT", 4);
  PAR_B.PutItem("GP_SETALLSIT", false);

  auto* f = dynamic_cast<TFRMselsocitem*>(OpenForm("FRMselsocitem", "From=FRMartall"));
  ASSERT_TRUE(f);
  ASSERT_TRUE(f->TBLitem);
  EXPECT_EQ(f->TBLitem->GetReccount(), 2);
  EXPECT_EQ(f->TBLitem->Field("ART_CODE")->GetAsString(), "A10");
  const std::string shot = Shot("import-from-company-picker.png");
  RenderToPng(f, shot);
  EXPECT_TRUE(FileExists(shot));
  f->SetModalResult(mrOk);
  delete f;
  EXPECT_EQ(QueryValue("SELECT CONCAT(ART_SOC_ID, '/', ART_SIT_ID, '/', ART_SITMS) FROM TBLarticle WHERE ART_CODE='A10' "
                       "AND ART_ID<>10",
                       {}),
            "2/3/4");

  // Offered again: only what company 2 does not hold yet. A picker closed
  // otherwise imports nothing.
  f = dynamic_cast<TFRMselsocitem*>(OpenForm("FRMselsocitem", "From=FRMartall"));
  ASSERT_TRUE(f);
  EXPECT_EQ(f->TBLitem->GetReccount(), 1);
  EXPECT_EQ(f->TBLitem->Field("ART_CODE")->GetAsString(), "A13");
  delete f;
  EXPECT_EQ(QueryCount("TBLarticle", "ART_CODE='A13'"), 1);

  f = dynamic_cast<TFRMselsocitem*>(OpenForm("FRMselsocitem", "From=FRMinconnu"));
  ASSERT_TRUE(f);
  EXPECT_FALSE(f->TBLitem);
  EXPECT_EQ(Boxes.back(), "FRMselsocitem, Mode non tranmis !");
}

}  // namespace
