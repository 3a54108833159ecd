// The print definitions screens opened by name offscreen: ranks and
// document orders taken and checked through the screen, the documents'
// page shown only for a report, the designer's refusal of an old report,
// the usable parameters' window released with the screen, and the
// definitions read-only for anyone but an administrator. Rendered to PNG.
#include <gtest/gtest.h>

#include "MVProd/shell/MvSqlTools.h"
#include "MVProd/shell/UFRMimp_def.h"
#include "MVProd/shell/UFRMimp_f3.h"
#include "MVProd/shell/UFRMimp_f32.h"
#include "MVProd/shell/UFRMlistparam.h"
#include "ShellScreenTest.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwMainHook.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/Grids.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/Exceptions.h"

namespace {

class ShellPrintDefScreens : public mvtest::ShellScreenTest {
protected:
  void SetUp() override {
    mvtest::ShellScreenTest::SetUp();
    PAR_B.PutItem("USER_ADMIN", true);
    PAR_B.PutItem("FRMlistparamOpen", false);
  }
  void TearDown() override {
    ::Dico = nullptr;
    mvtest::ShellScreenTest::TearDown();
  }
};

TEST_F(ShellPrintDefScreens, DefinitionsAndTheirDocumentsTakeRanksAndOrders) {
  auto* f = dynamic_cast<TFRMimp_def*>(OpenForm("FRMimp_def", ""));
  ASSERT_TRUE(f);
  TKwTable& d = *f->TBLdef;
  d.Insert();
  EXPECT_EQ(d.Field("IMP_RANG")->GetAsInteger(), 1);
  d.Field("IMP_DESI")->SetAsString("Bons de livraison");
  d.Post();
  ASSERT_EQ(d.State, dsBrowse);
  EXPECT_FALSE(f->TABdocs->TabVisible());  // no report: no documents

  d.Insert();
  EXPECT_EQ(d.Field("IMP_RANG")->GetAsInteger(), 2);
  d.Field("IMP_DESI")->SetAsString("Bon de livraison");
  d.Field("IMP_RPT")->SetAsString("RPT000123");
  d.Field("IMP_RANG")->SetAsInteger(0);
  EXPECT_THROW(d.Post(), EAbort);
  EXPECT_EQ(Boxes.back(), "Veuillez renseigner un rang strictement supérieur à 0");
  EXPECT_EQ(d.State, dsInsert);
  d.Field("IMP_RANG")->SetAsInteger(2);
  // An open print menu is released by the post, to be built afresh.
  ASSERT_TRUE(OpenForm("FRMimp_f32", "Visible=False;FrmName=FRMarticle"));
  ASSERT_NE(FRMimp_f32, nullptr);
  d.Post();
  Application->ProcessMessages();
  EXPECT_EQ(FRMimp_f32, nullptr);
  ASSERT_EQ(d.State, dsBrowse);
  ASSERT_EQ(d.Field("IMP_RPT")->GetAsString(), "RPT000123");
  EXPECT_TRUE(f->TABdocs->TabVisible());

  TKwTable& doc = *f->TBLdoc;
  doc.Insert();
  EXPECT_EQ(doc.Field("DOJ_ORDRE")->GetAsInteger(), 1);
  doc.Field("DOJ_DESI")->SetAsString("Plan");
  doc.Post();
  doc.Insert();
  EXPECT_EQ(doc.Field("DOJ_ORDRE")->GetAsInteger(), 2);
  doc.Field("DOJ_ORDRE")->SetAsInteger(1);
  EXPECT_THROW(doc.Post(), EAbort);
  EXPECT_EQ(Boxes.back(), "Ce numéro d'ordre est déjà utilisé");
  doc.Field("DOJ_ORDRE")->SetAsInteger(2);
  doc.Post();
  EXPECT_EQ(QueryCount("TBLimpdoc", "DOJ_RPF='RPT000123'"), 2);
  RenderToPng(f, Shot("print-definitions-list.png"));

  // Only reports of the new kind open in the designer.
  Boxes.clear();
  f->BTNdesignClick(nullptr);
  EXPECT_EQ(Boxes.back(), "Ne fonctionne que pour les nouveaux rapports (RPF)");
  delete f;

  // The customer's definitions have ranks of their own.
  auto* c = dynamic_cast<TFRMimpcli_def*>(OpenForm("FRMimpcli_def", ""));
  ASSERT_TRUE(c);
  c->TBLdef->Insert();
  EXPECT_EQ(c->TBLdef->Field("IMC_RANG")->GetAsInteger(), 1);
  c->TBLdef->Cancel();
  delete c;
}

TEST_F(ShellPrintDefScreens, AnyoneButAnAdministratorOnlyReads) {
  Exec("INSERT INTO TBLimpress (IMP_ID, IMP_DESI, IMP_RANG) VALUES (1, 'Bons', 1)");
  PAR_B.PutItem("USER_ADMIN", false);
  auto* f = dynamic_cast<TFRMimp_def*>(OpenForm("FRMimp_def", ""));
  ASSERT_TRUE(f);
  EXPECT_TRUE(f->TBLdef->ReadOnly);
  try {
    f->TBLdef->Edit();
  } catch (const EAbort&) {
  }
  EXPECT_NE(f->TBLdef->State, dsEdit);
  // Even where a table would be edited, the post is refused.
  EXPECT_THROW(f->TBLdef->BeforePost(f->TBLdef), EAbort);
  delete f;
}

TEST_F(ShellPrintDefScreens, UsableParametersListTheColumnsAndCloseWithTheScreen) {
  ::Dico = &Dico;
  auto* f = dynamic_cast<TFRMimp_def*>(OpenForm("FRMimp_def", ""));
  ASSERT_TRUE(f);
  f->BTNlistparamClick(nullptr);
  auto* list = dynamic_cast<TFRMlistparam*>(f->ListParamWindow());
  ASSERT_TRUE(list);
  EXPECT_TRUE(PAR_B["FRMlistparamOpen"]);
  ASSERT_GT(list->GRD->RowCount(), 2);
  EXPECT_EQ(list->GRD->Cells(1, 0), "Champs");
  EXPECT_EQ(list->GRD->ColWidths(0), 0);
  for (int r = 1; r < list->GRD->RowCount(); ++r) EXPECT_NE(list->GRD->Cells(1, r), "PAR_ID");
  EXPECT_FALSE(list->GRD->Cells(2, 1).empty()) << list->GRD->Cells(1, 1);
  RenderToPng(list, Shot("usable-report-parameters.png"));
  delete f;
  EXPECT_FALSE(PAR_B["FRMlistparamOpen"]);

  // A window the user closed is not released again by the screen.
  f = dynamic_cast<TFRMimp_def*>(OpenForm("FRMimp_def", ""));
  ASSERT_TRUE(f);
  f->BTNlistparamClick(nullptr);
  delete f->ListParamWindow();
  EXPECT_FALSE(PAR_B["FRMlistparamOpen"]);
  delete f;
}

TEST_F(ShellPrintDefScreens, PrintChooserLaunchesAReportInTheChosenLanguage) {
  PAR_S.PutItem("USER_ID", "7");
  Exec("INSERT INTO TBLimpress (IMP_ID, IMP_DESI, IMP_RPT, IMP_RANG) VALUES (1, 'Livraisons', '', 1), (2, 'Bon', "
       "'RPFbon', 2)");
  Exec("INSERT INTO TBLtranslng (TRL_ID, TRL_CODE) VALUES (1, 'FR'), (2, 'EN')");
  auto* f = dynamic_cast<TFRMimp_f3*>(OpenForm("FRMimp_f3", "Modal=True;Visible=False"));
  ASSERT_TRUE(f);
  EXPECT_EQ(QueryCount("TBLparam", "1=1"), 1);  // the user's row, made
  EXPECT_FALSE(f->BTNlancer->Enabled());                       // a heading line
  f->TBLimpress->Go(2);
  EXPECT_TRUE(f->BTNlancer->Enabled());
  ASSERT_EQ(f->CMBlangue->Items().Count(), 2);
  f->CMBlangue->SetItemIndex(0);  // EN
  f->CMBlangueSelect(nullptr);
  RenderToPng(f, Shot("print-chooser.png"));
  f->BTNlancerClick(nullptr);
  EXPECT_EQ(f->ModalResult(), mrOk);
  EXPECT_EQ(PAR_I["PrintLanguageID"], 2);
  EXPECT_EQ(QueryValue("SELECT PAR_TRL_ID FROM TBLparam"), "2");
}

}  // namespace
