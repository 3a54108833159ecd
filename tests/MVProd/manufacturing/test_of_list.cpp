// The OF list: its menu text, the depot and state tree with the closed
// OFs' filter, the lookup mode, the list print's condition, the package
// count of the labels and the configurable-field columns added once; the
// search kept in sight on a narrower screen.
#include <gtest/gtest.h>

#include <memory>

#include "LayoutCheck.h"
#include "ManufacturingTest.h"
#include "MVProd/manufacturing/MvOFList.h"
#include "MVProd/manufacturing/MvOFPrint.h"
#include "MVProd/manufacturing/UFRMoflist.h"
#include "TavVcl/controls/KwCheckBox.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Graphics.h"

using namespace mvtest;

namespace {

class OFList : public ManufacturingTest {
 protected:
  void SetUp() override {
    ManufacturingTest::SetUp();
    if (HasFatalFailure()) return;
    FSaved = OFReportRunner();
    OFReportRunner() = [this](const std::string& Report, const std::string& Params) {
      Reports.push_back(Report + " " + Params);
      return std::string();
    };
  }
  void TearDown() override {
    OFReportRunner() = FSaved;
    ManufacturingTest::TearDown();
  }
  TFRMoflist* Open(const std::string& Params = "Modal=True;Visible=False") {
    auto* f = dynamic_cast<TFRMoflist*>(OpenForm("FRMoflist", Params));
    if (f) f->FRMoflistShow(f);
    return f;
  }
  std::vector<std::string> Reports;

 private:
  std::function<std::string(const std::string&, const std::string&)> FSaved;
};

TEST(OFListRules, TheMenuTextFollowsTheLine) {
  const std::string tail = "5=Solde OF;3=Prix de revient;51=Solde groupé d'OF;52=Réception groupé d'OF;";
  const std::string base = "1=Voir;+;6=Article;7=Nomenclature d'OF|DIS=;8=Cas d'emploi|DIS=;12=Gamme article;"
                           "10=Besoins couverts;11=Ressources dépendantes;-;99=-;20=Lancement OF|DIS=;21=Réception|DIS=;" +
                           tail + "99=-;4=Imprimer;+;40=OF;41=liste;9=Etiquettes|DIS=;99=-;";
  EXPECT_EQ(OFListMenuText({}), base);
  const std::string text = OFListMenuText({.OpenRecord = true, .Pcd = true, .NoNomenclature = true, .Unsolde = true,
                                           .NoLabelFormat = true});
  EXPECT_EQ(text.rfind("950=Ouvrir fiche;1=Voir;+;", 0), 0u);
  for (const char* item : {"7=Nomenclature d'OF|DIS=X;", "8=Cas d'emploi|DIS=X;", "20=Lancement OF|DIS=X;",
                           "21=Réception|DIS=X;", "52=Réception groupé d'OF;53=Dé-Solde OF;99=-;",
                           "9=Etiquettes|DIS=X;"})
    EXPECT_NE(text.find(item), std::string::npos) << item;
  EXPECT_EQ(base.find("53="), std::string::npos);
  // Packages: per package below 1 counts one per unit, rounded up.
  EXPECT_EQ(OFLabelPackages(7, 0), 7);
  EXPECT_EQ(OFLabelPackages(7.5, 0), 8);
  EXPECT_EQ(OFLabelPackages(7, 3), 3);
}

TEST_F(OFList, TheTreeFiltersByDepotAndStateAndClosedOFsStayHiddenUnlessAsked) {
  const int64_t loc = Row("INSERT INTO TBLlocalisat (LOC_CODE, LOC_ACTIF) VALUES ('MAG1', 'O')", {});
  Row("INSERT INTO TBLlocalisat (LOC_CODE, LOC_ACTIF) VALUES ('OLD', 'N')", {});
  const int64_t art = Article("PF");
  const int64_t closed = Of(art, {.State = states::S}), launched = Of(art, {.State = states::L});
  const int64_t elsewhere = Of(art, {.State = states::R});
  Of(art, {.State = states::T});
  Sql("UPDATE TBLligcomde SET CDL_LOC_ID=%d WHERE CDL_ID IN (%d, %d)", {loc, closed, launched});
  Sql("UPDATE TBLligcomde SET CDL_LOC_ID=0 WHERE CDL_ID=%d", {elsewhere});
  auto* f = Open();
  ASSERT_TRUE(f);
  EXPECT_EQ(f->Caption(), "Liste des OF");
  TKwTable& t = *f->TBLligcomde;
  // Nodes: 0 all, 1-8 its states, 9 "Dépot", 10 MAG1, 11-18 its states.
  const struct {
    int Node;
    bool WithClosed;
    int Rows;
  } cases[] = {{0, false, 3}, {7, false, 0}, {7, true, 1}, {0, true, 4}, {5, false, 2}, {15, false, 1}, {10, true, 2}};
  for (const auto& c : cases) {
    f->CHKofs->SetChecked(c.WithClosed);
    f->SelectNode(c.Node);
    EXPECT_EQ(t.GetReccount(), c.Rows) << c.Node << " " << c.WithClosed;
  }
  // The list print: all depots with the closed OFs is the bare condition.
  f->CHKofs->SetChecked(true);
  f->SelectNode(0);
  f->MenuItemClick(41);
  f->CHKofs->SetChecked(false);
  f->SelectNode(15);
  f->MenuItemClick(41);
  const std::string head = Format("RPFlistof1 WHERECLAUSE=CDL_SCM_ID=%d AND CDL_CDL_IDOF=CDL_ID", {Scm("SOF_TET")});
  EXPECT_EQ(Reports, (std::vector<std::string>{head, head + Format(" AND 1=1 AND CDL_ETATOF & %d =0 AND CDL_LOC_ID=%d AND "
                                                                   "CDL_ETATOF & %d >0",
                                                                   {states::S, loc, states::L + states::R})}));
  f->SelectNode(0);
  f->Show();
  RenderToPng(f, Shot("of-list-tree.png"));
  delete f;
}

TEST_F(OFList, ALookupClosesWithOkAndAConfigurableFieldIsAddedOnce) {
  Of(Article("PF"), {.State = states::L});
  Row("INSERT INTO TBLchamppar (CPP_CHAMP, CPP_DESI1, CPP_VISIBLE) VALUES ('CLZ_CAR01', 'Couleur', 'X')", {});
  auto* f = Open("Modal=True;Visible=False;AppelF4=X;Titre=Choix d'un OF");
  ASSERT_TRUE(f);
  EXPECT_EQ(f->Caption(), "Choix d'un OF");
  f->DBR1DblClick(f->DBR1);
  EXPECT_EQ(f->ModalResult(), mrOk);
  const std::string cols = f->DBR1->ColDef();
  EXPECT_NE(cols.find("~Couleur~100~CDL_CLZ_CAR01~"), std::string::npos) << cols;
  bool added = true;
  EXPECT_EQ(AddFreeFieldColumns(cols, added), cols);
  EXPECT_FALSE(added);
  delete f;
}

// The search and the closed-OF box follow the right edge: on a screen
// narrower than designed they stay whole in their panels.
TEST_F(OFList, TheSearchAndTheClosedBoxKeepToTheRightEdge) {
  std::unique_ptr<TFRMoflist> f(Open());
  ASSERT_TRUE(f);
  f->Show();
  auto* search = dynamic_cast<TWinControl*>(f->EDIfltdyn->Parent());
  auto* top = dynamic_cast<TWinControl*>(f->FindComponent("PAN1"));
  ASSERT_TRUE(search && top);
  const int margin = search->ClientWidth() - (f->EDIfltdyn->Left() + f->EDIfltdyn->Width());
  for (int width : {900, 1400}) {
    f->SetWidth(width);
    TBitmap laidOut;  // painting lays the screen out
    PaintTo(f.get(), laidOut);
    EXPECT_EQ(search->ClientWidth() - (f->EDIfltdyn->Left() + f->EDIfltdyn->Width()), margin) << width;
    EXPECT_EQ(tavtest::LayoutFaults(*search), std::vector<std::string>{}) << width;
    EXPECT_EQ(tavtest::LayoutFaults(*top), std::vector<std::string>{}) << width;
  }
  f->SetWidth(900);
  RenderToPng(f.get(), Shot("of-list-narrow-search-in-sight.png"));
}

}  // namespace
