// The label formats screen opened by name offscreen: the boxes follow the
// stored field numbers, a box puts the format in edit, the post rebuilds
// the numbers and normalises the report's name. Rendered to PNG.
#include <gtest/gtest.h>

#include "MVProd/shell/MvSqlTools.h"
#include "MVProd/shell/UFRMfmtetq.h"
#include "ShellScreenTest.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/StdCtrls.h"

namespace {

class ShellLabelScreens : public mvtest::ShellScreenTest {};

TEST_F(ShellLabelScreens, FormatBoxesFollowAndRebuildTheFields) {
  Exec("INSERT INTO TBLfmtetq (ETF_ID, ETF_CODE, ETF_DESI, ETF_FIELDS, ETF_REPORT) VALUES (1, 'COLIS', 'Colis', "
       "'1;9', 'RPTcolis'), (2, 'PALETTE', 'Palette', '', '')");
  auto* f = dynamic_cast<TFRMfmtetq*>(OpenForm("FRMfmtetq", ""));
  ASSERT_TRUE(f);
  TKwTable& t = *f->TBLfmtetq;
  ASSERT_EQ(t.Field("ETF_CODE")->GetAsString(), "COLIS");
  for (int i = 1; i <= 9; ++i) EXPECT_EQ(f->Box(i)->Checked(), i == 1 || i == 9) << i;
  EXPECT_EQ(t.State, dsBrowse);  // boxes set by the scroll do not edit

  // The user checks 5 and 7 and takes off 9.
  f->Box(5)->SetChecked(true);
  EXPECT_EQ(t.State, dsEdit);
  f->Box(7)->SetChecked(true);
  f->Box(9)->SetChecked(false);
  t.Field("ETF_REPORT")->SetAsString("rptLabel01");
  dynamic_cast<TPageControl*>(f->FindComponent("PGC"))
      ->SetActivePage(dynamic_cast<TTabSheet*>(f->FindComponent("TABdef")));
  RenderToPng(f, Shot("label-format-boxes.png"));
  t.Post();
  ASSERT_EQ(t.State, dsBrowse);
  EXPECT_EQ(QueryValue("SELECT ETF_FIELDS FROM TBLfmtetq WHERE ETF_ID=1"), "1;5;7");
  EXPECT_EQ(QueryValue("SELECT ETF_REPORT FROM TBLfmtetq WHERE ETF_ID=1"), "RPTlabel01");

  // No box: an empty list.
  t.Go(2);
  for (int i = 1; i <= 9; ++i) EXPECT_FALSE(f->Box(i)->Checked()) << i;
  ASSERT_TRUE(t.Edit());
  t.Field("ETF_DESI")->SetAsString("Palette Europe");
  t.Post();
  EXPECT_EQ(QueryValue("SELECT ETF_FIELDS FROM TBLfmtetq WHERE ETF_ID=2"), "");
}

}  // namespace
