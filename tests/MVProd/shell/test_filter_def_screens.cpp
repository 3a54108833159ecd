// The filter definitions screens opened by name offscreen: a standard
// filter written in the designer and posted resets every user's version of
// it; the offered fields keep normalised form names and list the columns
// of a form's main table.
#include <gtest/gtest.h>

#include "MVProd/shell/MvListFilters.h"
#include "MVProd/shell/MvSqlTools.h"
#include "MVProd/shell/UFRMfiltredef.h"
#include "ShellScreenTest.h"
#include "TavVcl/analysis/KwFilterManager.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/ComCtrls.h"

namespace {

class ShellFilterDefScreens : public mvtest::ShellScreenTest {
protected:
  void SetUp() override {
    mvtest::ShellScreenTest::SetUp();
    PAR_S.PutItem("USER_ID", "7");
  }
};

TEST_F(ShellFilterDefScreens, APostedStandardFilterResetsUsersVersions) {
  Exec("INSERT INTO TBLfiltrefld (FTX_FORMNAME, FTX_FIELDNAME, FTX_DESI) VALUES ('FRMarticle', 'ART_CODE', 'Code')");
  const int64_t fts = Insert("SELECT * FROM TBLfiltrestd",
                             {{"FTS_FORMNAME", "FRMarticle"}, {"FTS_DESI", "Achetés"}, {"FTS_DEF", ""}});
  Insert("SELECT * FROM TBLfiltrestd", {{"FTS_FORMNAME", "FRMtiers"}, {"FTS_DESI", "Clients"}});
  Insert("SELECT * FROM TBLfiltreusr", {{"FTU_USER", "8"},
                                        {"FTU_FORMNAME", "FRMarticle"},
                                        {"FTU_FTS_ID", std::to_string(fts)},
                                        {"FTU_VALID", "X"}});
  auto* f = dynamic_cast<TFRMfiltredef*>(OpenForm("FRMfiltredef", "Modal=True;Visible=False;FormName=FRMarticle"));
  ASSERT_TRUE(f);
  ASSERT_EQ(f->TBLfiltrestd->GetReccount(), 1);  // the form's filters only
  TKwTable& t = *f->TBLfiltrestd;
  ASSERT_TRUE(t.Edit());
  f->Designer->SetDefinition("Ent=1~Lev0=0~Cnt0=3~Tdt0=S~Chk0=X~Typ0_0=1~Txt0_0=ART_CODE~Typ0_1=2~Ind0_1=9~Typ0_2=3~"
                             "Txt0_2=A~Idt0_2=0");
  t.Post();
  ASSERT_EQ(t.State, dsBrowse);
  EXPECT_EQ(QueryCount("TBLfiltreusr", "FTU_VALID='X'"), 0);
  EXPECT_NE(FilterKeyDefinition(StdFilterKey(fts)).find("Txt0_0=ART_CODE"), std::string::npos);
  dynamic_cast<TPageControl*>(f->FindComponent("PGC"))
      ->SetActivePage(dynamic_cast<TTabSheet*>(f->FindComponent("TABdetail")));
  RenderToPng(f, Shot("filter-definition-detail.png"));
}

TEST_F(ShellFilterDefScreens, OfferedFieldsKeepNormalisedFormNames) {
  auto* f = dynamic_cast<TFRMfiltrefld*>(OpenForm("FRMfiltrefld", ""));
  ASSERT_TRUE(f);
  TKwTable& t = *f->TBLfiltrefld;
  t.Insert();
  t.Field("FTX_FORMNAME")->SetAsString("frmarticle");
  t.Field("FTX_FIELDNAME")->SetAsString("ART_CODE");
  t.Post();
  EXPECT_EQ(QueryValue("SELECT FTX_FORMNAME FROM TBLfiltrefld"), "FRMarticle");
  // "..." on a form this program does not have shows nothing.
  EXPECT_EQ(f->FormColumnNames(), "");
  delete f;

  // With a FormName, a new row takes that form.
  f = dynamic_cast<TFRMfiltrefld*>(OpenForm("FRMfiltrefld", "Modal=True;Visible=False;FormName=FRMdoctype"));
  ASSERT_TRUE(f);
  EXPECT_EQ(f->TBLfiltrefld->GetReccount(), 0);
  f->TBLfiltrefld->Insert();
  f->TBLfiltrefld->Field("FTX_FIELDNAME")->SetAsString("DCY_CODE");
  f->TBLfiltrefld->Post();
  EXPECT_EQ(QueryCount("TBLfiltrefld", "FTX_FORMNAME='FRMdoctype'"), 1);
  // The columns of the document types screen's main table.
  EXPECT_EQ(f->FormColumnNames(), "DCY_ID\nDCY_CODE\nDCY_DESI\nDCY_EXTENSION\n");
}

}  // namespace
