// The multi-dimension models: the update of the copies reaching an
// instance of each owner (article, third party's reference, nomenclature
// line, order line, stock row) and no other row; the models screen opened
// offscreen: models only or a filter, the unit given, the data row tied to
// its model, the pick, "Tester" and the list menu's update.
#include <gtest/gtest.h>

#include "MdimFixture.h"
#include "MVProd/articles/MvMdimModels.h"
#include "MVProd/articles/UFRMgetmdim3.h"
#include "MVProd/articles/UFRMmdimmod.h"
#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/controls/KwComboBox.h"
#include "TavVcl/controls/KwPageControl.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwDbMemo.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Menus.h"

namespace {

using mvtest::kART;
using mvtest::kDT;


class MdimModels : public mvtest::MdimTest {
protected:
  // Model 1 with two data rows; its instances 2 to 6, one for each owner,
  // stale; instance 7 of model 9 and instance 8 of model 1 that no owner
  // uses.
  void Fixture() {
    Mdm(1, 0, "CAISSE", "RET;QTE\nVAR;L=2");
    Mdt(10, 1, 1, kDT, "Technique", "GET;EP=3");
    Mdt(11, 1, 2, kART, "Article", "GET;L\nCAL;QTE=L*2");
    Mdm(9, 0, "AUTRE", "RET;X");
    for (int64_t i = 2; i <= 8; ++i) {
      Mdm(i, i == 7 ? 9 : 1, "ANCIEN", "ancien");
      Mdt(100 + i, i, 1, kART, "Ancienne", "GET;Z=1");
      Exec("UPDATE TBLmdimmod SET MDM_VAL1='__MdtID__=11;L=" + std::to_string(i) + ";', MDM_IMPDESI='gardé' " +
           "WHERE MDM_ID=" + std::to_string(i));
    }
    Exec("INSERT INTO TBLarticle (ART_ID, ART_CODE, ART_MDM_ID) VALUES (1, 'A1', 2), (2, 'A2', 7)");
    Exec("INSERT INTO TBLtiersart (TIA_ID, TIA_MDM_ID) VALUES (1, 3)");
    Exec("INSERT INTO TBLlignomenc (NOL_ID, NOL_MDM_ID) VALUES (1, 4)");
    Exec("INSERT INTO TBLligcomde (CDL_ID, CDL_CODE, CDL_MDM_ID) VALUES (1, 'C1', 5)");
    Exec("INSERT INTO TBLstock (STK_ID, STK_MDM_ID) VALUES (1, 6)");
  }
  tavtest::Rows DataRows(int64_t MdmId) {
    return Sel("SELECT MDT_TYPE, MDT_DESI FROM TBLmdimdat WHERE MDT_MDM_ID=" + std::to_string(MdmId) +
               " ORDER BY MDT_RANG");
  }
  std::string Formulas(const std::string& Table, const std::string& Key, int64_t Id, const std::string& Column) {
    TKwCustomQuery q(nullptr);
    EXPECT_EQ(q.OpenQuery(TSqlText::Trusted("SELECT " + Key + ", " + Column + " FROM " + Table + " WHERE " + Key +
                                            "=" + std::to_string(Id))),
              0);
    return q.IsEmpty() ? "<none>" : q.Field(Column)->GetAsString();
  }
};

TEST_F(MdimModels, TheUpdateReachesTheCopyOfEveryOwnerAndKeepsItsValues) {
  Fixture();
  EXPECT_EQ(UpdateMdimInstances(1), 5);
  const tavtest::Rows model = DataRows(1);
  ASSERT_EQ(model.size(), 2u);
  for (int64_t i = 2; i <= 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Column(i, "MDM_CODE"), "CAISSE");
    EXPECT_EQ(Column(i, "MDM_DESI"), "Modèle CAISSE");
    EXPECT_EQ(Formulas("TBLmdimmod", "MDM_ID", i, "MDM_FORMULES"), Formulas("TBLmdimmod", "MDM_ID", 1, "MDM_FORMULES"));
    EXPECT_EQ(DataRows(i), model);
    EXPECT_EQ(Column(i, "MDM_VAL1"), "__MdtID__=11;L=" + std::to_string(i) + ";");
    EXPECT_EQ(Column(i, "MDM_IMPDESI"), "gardé");
    EXPECT_EQ(Column(i, "MDM_MDM_ID"), "1");
  }
  // The copied rows carry their formulas.
  const auto copied = Sel("SELECT MDT_ID FROM TBLmdimdat WHERE MDT_MDM_ID=4 AND MDT_TYPE=16");
  ASSERT_EQ(copied.size(), 1u);
  EXPECT_EQ(Formulas("TBLmdimdat", "MDT_ID", std::stoll(copied[0][0]), "MDT_FORMULES"),
            Formulas("TBLmdimdat", "MDT_ID", 11, "MDT_FORMULES"));
  EXPECT_NE(Formulas("TBLmdimdat", "MDT_ID", 11, "MDT_FORMULES").find("CAL;QTE=L*2"), std::string::npos);
  // Another model's copy and an unused copy stay as they were; so does the model.
  for (int64_t i : {7, 8}) {
    EXPECT_EQ(Column(i, "MDM_CODE"), "ANCIEN") << i;
    EXPECT_EQ(DataRows(i), (tavtest::Rows{{"16", "Ancienne"}})) << i;
  }
  EXPECT_EQ(DataRows(1), model);
  EXPECT_EQ(UpdateMdimInstances(99), 0);
}

TEST_F(MdimModels, TheScreenListsModelsPicksOneTestsARowAndUpdatesTheCopies) {
  Fixture();
  Mdm(20, 0, "PIECE", "RET;N", 2);
  auto codes = [](TKwTable& T) {
    std::vector<std::string> c;
    for (int r = 1; r <= T.GetReccount(); ++r) c.push_back((T.Go(r), T.Field("MDM_CODE")->GetAsString()));
    return c;
  };
  auto* f = dynamic_cast<TFRMmdimmod*>(OpenForm("FRMmdimmod", ""));
  ASSERT_TRUE(f) << (Boxes.empty() ? "" : Boxes.back());
  f->Show();
  EXPECT_EQ(f->Caption(), "Modèle d'une multidimension");
  EXPECT_EQ(codes(*f->TBLmdimmod), (std::vector<std::string>{"AUTRE", "CAISSE", "PIECE"}));
  f->TBLmdimmod->Go(2);
  RenderToPng(f, Shot("mdim-models-list.png"));
  // The data rows follow the model once their page is shown.
  f->PGC1->SetActivePage(f->TABdetail);
  EXPECT_EQ(f->TBLmdimdat->GetReccount(), 2);
  f->TBLmdimdat->Go(2);
  Application->ProcessMessages();
  ASSERT_TRUE(f->DBMligne->TextView());
  EXPECT_NE(f->DBMligne->TextView()->Text().find("CAL;QTE=L*2"), std::string::npos);
  RenderToPng(f, Shot("mdim-models-detail.png"));
  f->PGC1->SetActivePage(f->TABvariables);
  Application->ProcessMessages();
  RenderToPng(f, Shot("mdim-models-variables.png"));
  ASSERT_TRUE(f->DBMformules->TextView());
  EXPECT_NE(f->DBMformules->TextView()->Text().find("VAR;L=2"), std::string::npos);
  f->PGC1->SetActivePage(f->TABdetail);

  // "Tester" opens the calculator on the row in hand, quantity 1.
  std::vector<std::string> opened;
  DroitsFiche = [&](TForm* Form, const std::string& Name) {
    if (auto* c = dynamic_cast<TFRMgetmdim3*>(Form)) {
      opened.push_back(Name + ":" + c->Mode());
      Form->SetModalResult(mrCancel);
    }
  };
  f->TBLmdimdat->Go(2);
  SimulateClick(f->BTNtester, 5, 5);
  DroitsFiche = nullptr;
  ASSERT_EQ(opened.size(), 1u) << (Boxes.empty() ? "" : Boxes.back());
  EXPECT_EQ(opened[0].substr(opened[0].find(':')), ":TEST");

  // The list menu's first item pushes the model into its copies.
  ASSERT_EQ(f->DBR1->PopupMenu(), f->PMliste);
  f->MNImaj->Click();
  EXPECT_EQ(Column(4, "MDM_CODE"), "CAISSE");
  EXPECT_EQ(DataRows(6).size(), 2u);

  // A new data row takes the current model.
  f->TBLmdimdat->Insert();
  f->TBLmdimdat->Field("MDT_DESI")->SetAsString("Découpe");
  f->TBLmdimdat->Field("MDT_RANG")->SetAsString("3");
  f->CBXtype->SetItemIndex(2);  // "Découpe"
  f->TBLmdimdat->Post();
  EXPECT_EQ(Sel("SELECT MDT_MDM_ID, MDT_TYPE FROM TBLmdimdat WHERE MDT_DESI='Découpe'"), (tavtest::Rows{{"1", "4"}}));
  // The type list follows the row in hand.
  f->TBLmdimdat->Go(1);
  EXPECT_EQ(f->CBXtype->Text(), "Données techniques");
  // The unit typed in its lookup is the model's link.
  f->TBLmdimmod->Go(2);
  f->PGC1->SetActivePage(f->TABliste);
  f->DBLunite->SetFocus();
  f->DBLunite->SelectAll();
  SimulateText("U");
  SimulateKey(VK_TAB);
  f->TBLmdimmod->Post();
  EXPECT_EQ(Column(1, "MDM_UNI_ID"), "2");
  // A double click picks the model.
  f->DBR1->OnDblClick(f->DBR1);
  EXPECT_EQ(f->ModalResult(), mrOk);
  delete f;

  // A unit's picker: that unit's models, the new one taking the unit.
  f = dynamic_cast<TFRMmdimmod*>(OpenForm("FRMmdimmod", "UniID=2"));
  ASSERT_TRUE(f);
  EXPECT_EQ(codes(*f->TBLmdimmod), (std::vector<std::string>{"CAISSE", "PIECE"}));
  f->TBLmdimmod->Insert();
  EXPECT_EQ(f->TBLmdimmod->Field("MDM_UNI_ID")->GetAsString(), "2");
  f->TBLmdimmod->Cancel();
  delete f;
  // A filter of the caller shows what it names, copies included.
  f = dynamic_cast<TFRMmdimmod*>(OpenForm("FRMmdimmod", "Filter=MDM_MDM_ID=9"));
  ASSERT_TRUE(f);
  EXPECT_EQ(codes(*f->TBLmdimmod), std::vector<std::string>{"ANCIEN"});
  delete f;
}

}  // namespace
