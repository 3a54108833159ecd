// The lists of the costing building blocks opened offscreen on the model
// fixture: the items of no model tab (all of them for a variable), the
// rubric tables or lists by TypTab, active models alone in choice mode, the
// search edit, the choice closing with OK and the "Ouvrir fiche" item.
#include <gtest/gtest.h>

#include "CostingTest.h"
#include "MVProd/costing/UFRMcostlists.h"
#include "MVProd/costing/UFRMrubriques.h"
#include "TavVcl/controls/KwCheckBox.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Forms.h"

TKwRtEnuItem* ENUetattetnom();

namespace {

using mvtest::S;

class CostLists : public mvtest::CostingTest {
 protected:
  void TearDown() override {
    delete List;
    PAR_B.PutItem("OUVRIR_FIC", false);
    CostingTest::TearDown();
  }
  TFRMcostlist* Open(const std::string& Name, const std::string& Params) {
    delete List;
    List = dynamic_cast<TFRMcostlist*>(OpenForm(Name, Params, ';'));
    return List;
  }
  TFRMcostlist* List = nullptr;
};

TEST_F(CostLists, EachListFiltersItsRowsAndChoosesOrOpens) {
  const int64_t mdc = Model("M1"), tab = Tab(mdc, 1);
  Item("LIBRE");
  Item("ONGLET", {.Tab = tab});
  ASSERT_NE(Open("FRMrsglist", ""), nullptr) << ::testing::PrintToString(Boxes);
  EXPECT_EQ(List->TBLlist->GetReccount(), 1) << "the items of no model tab";
  ASSERT_NE(Open("FRMrsglist", "From=MDV"), nullptr);
  EXPECT_EQ(List->TBLlist->GetReccount(), 2);
  // The search edit filters on every change.
  List->EDIfltdyn->SetText("ONG");
  EXPECT_EQ(List->TBLlist->GetReccount(), 1);
  EXPECT_EQ(List->TBLlist->Field("RSG_CODE")->GetAsString(), "ONGLET");

  // Models: active ones alone in choice mode, where a double-click chooses.
  Sql("UPDATE TBLmodchif SET MDC_ETAT=%d WHERE MDC_ID=%d", {ENUetattetnom()->GetIntVal("A"), mdc});
  Model("ETUDE");
  ASSERT_NE(Open("FRMmdclist", ""), nullptr);
  EXPECT_EQ(List->TBLlist->GetReccount(), 2);
  EXPECT_FALSE(List->ChoiceMode());
  ASSERT_NE(Open("FRMmdclist", "Modal=true;Visible=false;AppelF4=X"), nullptr);
  EXPECT_TRUE(List->ChoiceMode());
  ASSERT_EQ(List->TBLlist->GetReccount(), 1);
  EXPECT_EQ(List->TBLlist->Field("MDC_ID")->GetAsString(), S(mdc));
  List->DBR1DblClick(nullptr);
  EXPECT_EQ(List->ModalResult(), mrOk);

  // Rubric tables or lists; the menu's "Ouvrir fiche" with OUVRIR_FIC.
  const int64_t a = Rubric("A"), b = Rubric("B");
  Sql("INSERT INTO TBLrubtabtet (RTT_DESI1, RTT_RUB_ID1, RTT_RUB_ID2, RTT_SOC_ID, RTT_SIT_ID) VALUES ('Tableau', %d, "
      "%d, 1, 1), ('Liste', %d, 0, 1, 1)",
      {a, b, a});
  ASSERT_NE(Open("FRMrttlist", "TypTab=LST"), nullptr);
  ASSERT_EQ(List->TBLlist->GetReccount(), 1);
  EXPECT_EQ(List->TBLlist->Field("RTT_DESI1")->GetAsString(), "Liste");
  EXPECT_EQ(List->Caption(), "liste des listes de rubriques");
  ASSERT_NE(Open("FRMrttlist", "TypTab=TAB"), nullptr);
  ASSERT_EQ(List->TBLlist->GetReccount(), 1);
  EXPECT_EQ(List->TBLlist->Field("RTT_DESI1")->GetAsString(), "Tableau");
  std::string items;
  List->DBR1->OnPopup(nullptr, items);
  EXPECT_EQ(items, "");
  PAR_B.PutItem("OUVRIR_FIC", true);
  List->DBR1->OnPopup(nullptr, items);
  EXPECT_EQ(items, "950=Ouvrir fiche;");
  ASSERT_NE(Open("FRMrublist", "Filter=RUB_RSG_ID=0"), nullptr);
  EXPECT_EQ(List->TBLlist->GetReccount(), 2);
  RenderToPng(List, Shot("costing-rubric-list.png"));
}

TEST_F(CostLists, TheRubricsTypeBoxesFollowItsTypeAndNoneTickedKeepsIt) {
  const int64_t rub = Rubric("LG", {.Type = "F"});
  auto* r = dynamic_cast<TFRMrubriques*>(OpenForm("FRMrubriques", "Seek=" + S(rub), ';'));
  ASSERT_NE(r, nullptr) << ::testing::PrintToString(Boxes);
  std::unique_ptr<TFRMrubriques> owner(r);
  ASSERT_EQ(r->TBLrubriques->Field("RUB_ID")->GetAsString(), S(rub));
  EXPECT_TRUE(r->CHKdecimal->Checked());
  EXPECT_FALSE(r->CHKtexte->Checked() || r->CHKdate->Checked() || r->CHKentier->Checked() || r->CHKbooleen->Checked());
  auto type = [&] { return QueryValue("SELECT RUB_TYPE FROM TBLrubriques WHERE RUB_ID=%d", {rub}); };
  // None ticked keeps it; the first ticked gives it.
  r->CHKdecimal->SetChecked(false);
  EXPECT_EQ(r->TBLrubriques->State, dsEdit) << "a box edits the rubric";
  r->TBLrubriques->Field("RUB_DESI1")->SetAsString("Longueur");
  r->TBLrubriques->Post();
  EXPECT_EQ(type(), "F");
  // One group: ticking a box unticks the others.
  r->CHKbooleen->SetChecked(true);
  r->CHKentier->SetChecked(true);
  EXPECT_FALSE(r->CHKdecimal->Checked() || r->CHKbooleen->Checked());
  r->TBLrubriques->Post();
  EXPECT_EQ(type(), "E");
  r->TBLrubriques->Refresh();
  EXPECT_TRUE(r->CHKentier->Checked());
}

}  // namespace
