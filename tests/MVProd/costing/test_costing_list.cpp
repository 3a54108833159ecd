// The costing list and the costing groups opened offscreen: each node of
// the state tree lists its state and the root all of them (only once the
// list is shown), the search at once only with "DYN", the choice mode, the
// grid's menu, the partner's states asked for; a new group's code from the
// "CHG" counter.
#include <gtest/gtest.h>

#include "CostingTest.h"
#include "MVProd/costing/MvCostingServices.h"
#include "MVProd/costing/UFRMchflist.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Forms.h"

TKwRtEnuItem* ENUetatcde();

namespace {

using mvtest::S;

class CostingList : public mvtest::CostingTest {
 protected:
  void TearDown() override {
    delete List;
    delete Groups;
    PAR_B.PutItem("OUVRIR_FIC", false);
    Sql("DELETE FROM TBLparsoc WHERE PSO_CODE=%s", {"SYS_FLTMOD"});
    CostingTest::TearDown();
  }
  TFRMchflist* Open(const std::string& Params) {
    delete List;
    List = dynamic_cast<TFRMchflist*>(OpenForm("FRMchflist", Params, ';'));
    return List;
  }
  int64_t Chf(const std::string& Code, const char* State) {
    const int64_t cdt = Costing(0, Code);
    Sql("UPDATE TBLtetcomde SET CDT_ETATCDE=%d, CDT_TIE_IDCDE=%d WHERE CDT_ID=%d",
        {ENUetatcde()->GetIntVal(State), Tie, cdt});
    return cdt;
  }
  std::string Codes() {
    std::string out;
    TKwTable& t = *List->TBLtetcomde;
    for (int r = 1; r <= t.GetReccount(); ++r) {
      t.Go(r);
      out += (out.empty() ? "" : ",") + t.Field("CDT_CODE")->GetAsString();
    }
    return out;
  }
  TFRMchflist* List = nullptr;
  TFRMchifgrp* Groups = nullptr;
  int64_t Tie = 0;
};

TEST_F(CostingList, TheStateTreeFiltersOnceShown) {
  Tie = ThirdParty("DUPONT");
  const char* states[] = {"A chiffrer", "Calculé", "Proposé", "A transformer", "Transformé", "Refusé", "Partiel"};
  for (int i = 0; i < 7; ++i) Chf("CH000" + S(i + 1), states[i]);
  Order({.Code = "CC0001"});  // an order, not a costing
  ASSERT_NE(Open("Filter=CDT_TYPCDE=8192"), nullptr) << ::testing::PrintToString(Boxes);
  EXPECT_EQ(List->Caption(), "Liste des chiffrages");
  EXPECT_EQ(Codes(), "CH0007,CH0006,CH0005,CH0004,CH0003,CH0002,CH0001");
  // The selection made while the tree was built did not filter.
  EXPECT_EQ(List->TBLtetcomde->GetReccount(), 7);
  for (int node = 1; node <= 6; ++node) {
    List->SelectState(node);
    EXPECT_EQ(Codes(), "CH000" + S(node)) << node;
  }
  List->SelectState(0);
  EXPECT_EQ(List->TBLtetcomde->GetReccount(), 7) << "the root lists them all, \"Partiel\" included";
  // The filter and the search together.
  List->SelectState(2);
  List->EDIfltdyn->SetText("CH0003");
  EXPECT_EQ(List->TBLtetcomde->GetReccount(), 0);
  List->EDIfltdyn->SetText("DUPONT");
  EXPECT_EQ(Codes(), "CH0002");
  List->SelectState(0);
  RenderToPng(List, Shot("costing-list.png"));
}

TEST_F(CostingList, TheSearchTheChoiceAndTheMenu) {
  Tie = ThirdParty("DUPONT");
  Chf("CH0001", "Calculé");
  const int64_t second = Chf("CH0002", "Proposé");
  // Not "DYN": only Enter or leaving the edit filters.
  Sql("INSERT INTO TBLparsoc (PSO_CODE, PSO_SOC_LINK, PSO_SOC_ID, PSO_VALACT, PSO_VALDEF) VALUES ('SYS_FLTMOD', 1, "
      "1, 'EXIT', 'EXIT')",
      {});
  ASSERT_NE(Open("Modal=true;Visible=false;AppelF4=X;Filter=CDT_TYPCDE=8192"), nullptr);
  List->EDIfltdyn->SetText("CH0002");
  EXPECT_EQ(List->TBLtetcomde->GetReccount(), 2);
  ASSERT_TRUE(List->EDIfltdyn->OnExit);
  List->EDIfltdyn->OnExit(List->EDIfltdyn);
  ASSERT_EQ(List->TBLtetcomde->GetReccount(), 1);
  // Choice mode: the costing is returned.
  List->DBR1DblClick(nullptr);
  EXPECT_EQ(List->ModalResult(), mrOk);
  EXPECT_EQ(List->TBLtetcomde->Field("CDT_ID")->GetAsString(), S(second));
  std::string items = "x";
  List->DBR1->OnPopup(nullptr, items);
  EXPECT_EQ(items, "");
  PAR_B.PutItem("OUVRIR_FIC", true);
  List->DBR1->OnPopup(nullptr, items);
  EXPECT_EQ(items, "950=Ouvrir fiche;");
  // The partner's states are asked for.
  int asked = 0;
  TMvServiceDouble<void()> refresh{CostingServices().MvUpdateCostingPieceState, [&] { ++asked; }};
  List->BTNrechchifatrfClick(nullptr);
  EXPECT_EQ(asked, 1);
}

TEST_F(CostingList, ANewGroupTakesTheNextCounterCode) {
  Groups = dynamic_cast<TFRMchifgrp*>(OpenForm("FRMchifgrp", "", ';'));
  ASSERT_NE(Groups, nullptr) << ::testing::PrintToString(Boxes) << ::testing::PrintToString(Warnings);
  EXPECT_EQ(Groups->Caption(), "Regroupement de chiffrage");
  TKwTable& t = *Groups->TBLchifgrp;
  std::vector<std::string> codes;
  for (int i = 0; i < 2; ++i) {
    t.Insert();
    codes.push_back(t.Field("CHG_CODE")->GetAsString());
    // The code is the table's key: the first post reserves it (the silent
    // abort of key entry), then the group is entered and saved.
    EXPECT_ANY_THROW(t.Post());
    EXPECT_TRUE(Boxes.empty()) << ::testing::PrintToString(Boxes);
    t.Field("CHG_DESI1")->SetAsString("Lot " + S(i));
    t.Post();
  }
  ASSERT_EQ(codes[0].size(), 10u) << codes[0];
  EXPECT_EQ(codes[0].substr(0, 3), "CHG");
  EXPECT_EQ(std::stoll(codes[1].substr(3)), std::stoll(codes[0].substr(3)) + 1);
  EXPECT_EQ(QueryValue("SELECT CHG_CODE FROM TBLchifgrp WHERE CHG_DESI1='Lot 1'", {}), codes[1]);
  RenderToPng(Groups, Shot("costing-groups.png"));
}

}  // namespace
