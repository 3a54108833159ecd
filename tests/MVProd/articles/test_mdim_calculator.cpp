// The calculator against the project's database: the shell's
// OpenMdimCalc in CALC returning the RET value and storing the values, the
// saved values coming back, a failing formula storing nothing, the modes
// without a data row, the technical-data code and designation; and the
// calculator in EDIT driven through its controls offscreen.
#include <gtest/gtest.h>

#include "MdimFixture.h"
#include "MVProd/articles/UFRMgetmdim3.h"
#include "MVProd/shell/MvDialogs.h"
#include "TavVcl/controls/KwComboBox.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwLabel.h"
#include "TavVcl/controls/KwPanels.h"
#include "platform/gui/Controls.h"
#include "platform/gui/StdCtrls.h"

namespace {

using mvtest::kART;
using mvtest::kDEC;
using mvtest::kDT;


class MdimCalculator : public mvtest::MdimTest {
protected:
  TFRMgetmdim3* Open(const std::string& Params) {
    return dynamic_cast<TFRMgetmdim3*>(OpenForm("FRMgetmdim3", "Modal=True;Visible=False;" + Params));
  }
  static TKwEdit* Edit(TMdimPage& Page, size_t Index) { return dynamic_cast<TKwEdit*>(Page.Items.at(Index).Control); }
};

TEST_F(MdimCalculator, CalcReturnsTheRetValueAndStoresTheValuesAtOnce) {
  Mdm(1, 0, "TOLE", "RET;QTE\nVAR;L=2\nVAR;W=1.5\nIMP;%L|0.00%x%W|0.00%");
  Mdt(10, 1, 1, kDT, "Technique", "GET;EP=3");
  Mdt(11, 1, 2, kART, "Article", "SAY;BASE=QTE\nGET;L\nGET;W\nCAL;QTE=L*W*BASE");
  Mdm(2, 1, "TOLE", "");

  EXPECT_DOUBLE_EQ(OpenMdimCalc(2, 3), 9);
  EXPECT_DOUBLE_EQ(MdimResults.RetValue, 9);
  EXPECT_EQ(Column(2, "MDM_VAL1"), "__MdtID__=11;QTE=9;W=1.5;L=2;BASE=3;");
  EXPECT_EQ(Column(2, "MDM_VAL2"), "");
  EXPECT_EQ(Column(2, "MDM_IMPDESI"), "2.00x1.50");
  EXPECT_EQ(Column(1, "MDM_VAL1"), "");  // the model is only read
  EXPECT_TRUE(Screen->FormCount() == 0 || !dynamic_cast<TFRMgetmdim3*>(Screen->Forms(Screen->FormCount() - 1)));

  // The values saved come back: L and W have no formula of their own.
  Exec("UPDATE TBLmdimmod SET MDM_VAL1='__MdtID__=11;L=4;W=2.5;' WHERE MDM_ID=2");
  EXPECT_DOUBLE_EQ(OpenMdimCalc(2, 1), 10);
  EXPECT_EQ(Column(2, "MDM_VAL1"), "__MdtID__=11;QTE=10;W=2.5;L=4;BASE=1;");
  EXPECT_EQ(Column(2, "MDM_IMPDESI"), "4.00x2.50");
  EXPECT_TRUE(Boxes.empty()) << Boxes.front();
}

TEST_F(MdimCalculator, LongSavedValuesFillBothColumnsAndEndOnAWholePair) {
  std::string page;
  for (int i = 0; i < 40; ++i) page += "CAL;DIMENSION" + std::to_string(i) + "=" + std::to_string(i) + "+0.125\n";
  Mdm(1, 0, "LONG", "RET;QTE");
  Mdt(11, 1, 1, kART, "Article", page + "CAL;QTE=DIMENSION39");
  Mdm(2, 1, "LONG", "");
  EXPECT_DOUBLE_EQ(OpenMdimCalc(2, 1), 39.125);
  const std::string v1 = Column(2, "MDM_VAL1"), v2 = Column(2, "MDM_VAL2");
  EXPECT_EQ(v1.size(), 250u);
  EXPECT_FALSE(v2.empty());
  const std::string joined = v1 + v2;
  EXPECT_LE(joined.size(), 500u);
  EXPECT_EQ(joined.rfind("__MdtID__=11;QTE=39.125;DIMENSION39=39.125;", 0), 0u) << joined;
  EXPECT_EQ(joined.back(), ';');
  // What the shell reads back from the two columns.
  EXPECT_EQ(GetMdimVariable(2, "DIMENSION30"), "30.125");
}

TEST_F(MdimCalculator, AFormulaNamingAnUnknownVariableIsRefusedAndNothingIsStored) {
  Mdm(1, 0, "BAD", "RET;QTE");
  Mdt(11, 1, 1, kART, "Article", "GET;L=2\nCAL;QTE=L*NOPE");
  Mdm(2, 1, "BAD", "");
  EXPECT_DOUBLE_EQ(OpenMdimCalc(2, 5), 0);
  EXPECT_TRUE(BoxSays("Var QTE")) << (Boxes.empty() ? "" : Boxes.back());
  EXPECT_EQ(Column(2, "MDM_VAL1"), "");
  EXPECT_EQ(Column(2, "MDM_IMPDESI"), "");
  // Nor with SaveVars, as a cut opens it.
  Boxes.clear();
  EXPECT_EQ(Open("MdmID=2;Mode=DECOUPE;SaveVars=X"), nullptr);
  EXPECT_TRUE(BoxSays("Var QTE"));
  EXPECT_EQ(Column(2, "MDM_VAL1"), "");
}

TEST_F(MdimCalculator, AModelWithoutARowOfTheModeSetsMultiDimError) {
  Mdm(1, 0, "VIDE", "RET;QTE");
  Mdt(10, 1, 1, kDEC, "Découpe", "GET;NB=1");
  const struct {
    const char* Mode;
    const char* Message;
  } cases[] = {{"CALC", "Calcul de la multidim impossible"}, {"TECH", "Pas de données techniques"}};
  for (const auto& c : cases) {
    Boxes.clear();
    TFRMgetmdim3* f = Open(std::string("MdmID=1;Mode=") + c.Mode);
    ASSERT_TRUE(f) << c.Mode;
    EXPECT_TRUE(PAR_B["MultiDimError"]) << c.Mode;
    EXPECT_EQ(Boxes, std::vector<std::string>{c.Message}) << c.Mode;
    f->SetModalResult(mrOk);
    delete f;
    EXPECT_EQ(Column(1, "MDM_VAL1"), "") << c.Mode;
  }
  Boxes.clear();
  delete Open("MdmID=1;Mode=autre");
  EXPECT_EQ(Boxes, std::vector<std::string>{"Calcul de la multidim impossible: MODE non transmis"});
  // The mode is compared upper-cased.
  delete Open("MdmID=1;Mode=decoupe");
  EXPECT_FALSE(PAR_B["MultiDimError"]);
}

TEST_F(MdimCalculator, TechBuildsTheArticleCodeAndDesignationOnOk) {
  Mdm(1, 0, "TOLE", "RET;QTE\nCOD;T%EP%-%LG%\nDES;Tôle %EP|0.0% mm %FINI:2%");
  Mdt(10, 1, 1, kDT, "Technique", "GET;LG=1200\nGET;EP\nENU;FINI=Brut:B|Peint:P;;Finition");
  Mdt(11, 1, 2, kART, "Article", "CAL;QTE=1");
  Mdm(2, 1, "TOLE", "");
  PAR_S.PutItem("MDM_ART_CODE", "ancien");
  TFRMgetmdim3* f = Open("MdmID=2;Mode=tech");
  ASSERT_TRUE(f);
  EXPECT_EQ(f->Caption(), "Saisie des données techniques");
  EXPECT_EQ(PAR_S["MDM_ART_CODE"], "");
  TMdimPage& page = *f->CurrentPage();
  ASSERT_EQ(page.Items.size(), 3u);
  // EP is not known yet: registered with 0.
  EXPECT_EQ(Edit(page, 1)->Text(), "0");
  page.Items[1].Expr = "2";
  f->Calc()->Evaluate(page);
  dynamic_cast<TKwComboBox*>(page.Items[2].Control)->SetItemIndex(1);
  f->SetModalResult(mrOk);
  delete f;
  EXPECT_TRUE(PAR_B["MDM_MROK"]);
  EXPECT_EQ(PAR_S["MDM_ART_CODE"], "T2-1200");
  EXPECT_EQ(PAR_S["MDM_ART_DESI"], "Tôle 2.0 mm P");
  EXPECT_EQ(Column(2, "MDM_VAL1"), "__MdtID__=10;FINI=1;EP=2;LG=1200;");

  // Cancelled without SaveVars: nothing stored.
  Exec("UPDATE TBLmdimmod SET MDM_VAL1='' WHERE MDM_ID=2");
  f = Open("MdmID=2;Mode=TECH");
  ASSERT_TRUE(f);
  f->SetModalResult(mrCancel);
  delete f;
  EXPECT_FALSE(PAR_B["MDM_MROK"]);
  EXPECT_EQ(Column(2, "MDM_VAL1"), "");
  // With SaveVars, stored all the same.
  delete Open("MdmID=2;Mode=TECH;SaveVars=X");
  EXPECT_EQ(Column(2, "MDM_VAL1"), "__MdtID__=10;FINI=0;EP=0;LG=1200;");
}

TEST_F(MdimCalculator, EditShowsTwoPagesAndKeepsWhatIsTypedAndChosen) {
  Mdm(1, 0, "CAISSE", "RET;QTE;u;Quantité;0.00\nVAR;L=2;m;Longueur;0.00\nVAR;W=1.5;m;Largeur;0.00\n"
                      "IMP;%L|0.00%x%W|0.00% %COLOR%");
  Mdt(10, 1, 1, kDT, "Technique", "GET;EP=3");
  Mdt(11, 1, 2, kART, "Dimensions", "LAB;Panneau\nENU;COLOR=Rouge:R|Vert:V;;Couleur\nGET;L\nGET;W\n"
                                     "LAB;Résultat\nSAY;QTE=L*W*(COLOR+1)\nCAL;VOLUME=QTE*2");
  Mdt(12, 1, 3, kDEC, "Découpe", "GET;NB=4;;Nombre de coupes");
  Mdm(2, 1, "CAISSE", "");

  TFRMgetmdim3* f = Open("MdmID=2;Mode=EDIT;QtCom=1");
  ASSERT_TRUE(f);
  f->Show();
  ASSERT_EQ(f->CBXpages->Items()->Count(), 2);  // not the technical row
  EXPECT_EQ(f->CBXpages->Text(), "Dimensions");
  TMdimPage& page = *f->CurrentPage();
  ASSERT_EQ(page.Items.size(), 5u);
  auto* color = dynamic_cast<TKwComboBox*>(page.Items[0].Control);
  TKwEdit* l = Edit(page, 1);
  TKwEdit* w = Edit(page, 2);
  TKwEdit* qte = Edit(page, 3);
  ASSERT_TRUE(color && l && w && qte);
  EXPECT_EQ(qte->Text(), "3");
  EXPECT_TRUE(qte->ReadOnly());
  EXPECT_FALSE(Edit(page, 4)->Visible());
  EXPECT_EQ(l->Caption(), "Longueur :");
  EXPECT_EQ(l->Format(), "0.00");

  // The choice waits for a field to be left.
  color->SetItemIndex(1);
  EXPECT_EQ(qte->Text(), "3");
  l->SetFocus();
  SimulateKey(VK_END);
  SimulateText("5");  // "25"
  SimulateKey(VK_TAB);
  EXPECT_TRUE(w->Focused());
  EXPECT_EQ(qte->Text(), "75");
  EXPECT_DOUBLE_EQ(MdimResults.RetValue, 75);
  EXPECT_DOUBLE_EQ(MdimResults.Volume, 150);
  RenderToPng(f, Shot("mdim-calculator-edit-dimensions.png"));

  // The other page, then back: the typed length stays.
  f->CBXpages->SetItemIndex(1);
  EXPECT_FALSE(f->PagePanel(0)->Visible());
  EXPECT_TRUE(f->PagePanel(1)->Visible());
  RenderToPng(f, Shot("mdim-calculator-edit-cut-page.png"));
  f->CBXpages->SetItemIndex(0);
  EXPECT_EQ(l->Text(), "25");
  EXPECT_EQ(qte->Text(), "75");
  f->SetModalResult(mrOk);
  delete f;
  EXPECT_EQ(Column(2, "MDM_VAL1"), "__MdtID__=11;VOLUME=150;QTE=75;W=1.5;L=25;COLOR=1;");
  EXPECT_EQ(Column(2, "MDM_IMPDESI"), "25.00x1.50 Vert");

  // Opened again: the saved values, the choice among them; stored on the
  // cutting page, the instance then opens on it.
  f = Open("MdmID=2;Mode=EDIT");
  ASSERT_TRUE(f);
  TMdimPage& again = *f->CurrentPage();
  EXPECT_EQ(Edit(again, 1)->Text(), "25");
  EXPECT_EQ(dynamic_cast<TKwComboBox*>(again.Items[0].Control)->ItemIndex(), 1);
  f->CBXpages->SetItemIndex(1);
  f->SetModalResult(mrOk);
  delete f;
  EXPECT_EQ(Column(2, "MDM_VAL1"), "__MdtID__=12;NB=4;");
  f = Open("MdmID=2;Mode=EDIT");
  ASSERT_TRUE(f);
  EXPECT_EQ(f->PageIndex(), 1);
  delete f;
  // SHOW and TEST hide OK and store nothing.
  for (const char* mode : {"SHOW", "TEST"}) {
    f = Open(std::string("MdmID=2;SaveVars=X;Mode=") + mode);
    ASSERT_TRUE(f) << mode;
    EXPECT_FALSE(f->BTNok->Visible()) << mode;
    f->SetModalResult(mrOk);
    delete f;
    EXPECT_EQ(Column(2, "MDM_VAL1"), "__MdtID__=12;NB=4;") << mode;
  }
}

}  // namespace
