// The covered-needs and dependent-resources trees on a fixture pegging
// chain: a sales need covered by an OF whose components are covered by
// another OF, a purchase line and stock; a proposal and its pegged needs;
// a line covering itself through its links; a line covering nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "../business/BusinessTest.h"
#include "MVProd/planning/MvCoverTree.h"
#include "MVProd/planning/UFRMbescouv.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwRtNames.h"
#include "MVProd/planning/UFRMselligbes.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Graphics.h"

namespace {

// The tree as indented lines.
void Flatten(const std::vector<TCoverNode>& Nodes, const std::string& Indent, std::vector<std::string>& Out) {
  for (const TCoverNode& n : Nodes) {
    Out.push_back(Indent + n.Text);
    Flatten(n.Children, Indent + "  ", Out);
  }
}
std::vector<std::string> Flat(const std::vector<TCoverNode>& Nodes) {
  std::vector<std::string> out;
  Flatten(Nodes, "", out);
  return out;
}

class CoverTrees : public mvtest::BusinessTest {
 protected:
  void SetUp() override {
    BusinessTest::SetUp();
    if (HasFatalFailure()) return;
    PAR_I.PutItem("SOF_TET", 50);
    PAR_I.PutItem("SOF_RES", 55);
    PAR_I.PutItem("CBN_OF", 60);
    velo = Article("VELO", {.Label = "Vélo"});
    cadre = Article("CADRE", {.Label = "Cadre"});
    pneu = Article("PNEU", {.Label = "Pneu"});
    vis = Article("VIS", {.Label = "Vis"});
    Of1 = Line("OF1", velo, 10, 50);
    Of2 = Line("OF2", cadre, 10, 50);
    Purchase = Line("CA1", pneu, 20, 70);
    Sale = Line("CV1", velo, 10, 80, Of1);
    Line("C1", cadre, 10, 55, Of2, Of1);
    Line("C2", pneu, 20, 55, Purchase, Of1);
    Line("C3", vis, 40, 55, 0, Of1, "STK");
    Line("C4", vis, 8, 55, 0, Of2, "STK");
  }
  int64_t Line(const std::string& Code, int64_t Art, double Q, int64_t Scm, int64_t Group = 0, int64_t Of = 0,
               const std::string& Ress = "", int64_t CbnIdf = 0, int64_t CbnIdp = 0) {
    return Row("INSERT INTO TBLligcomde (CDL_CODE, CDL_ART_ID, CDL_QTCOM, CDL_SCM_ID, CDL_CDL_IDGRP, CDL_CDL_IDOF, "
               "CDL_CODERESS, CDL_CBNIDF, CDL_CBNIDP, CDL_DATNEG) VALUES (%s, %d, %g, %d, %d, %d, %s, %d, %d, %s)",
               {Code, Art, Q, Scm, Group, Of, Ress, CbnIdf, CbnIdp, "20270301"});
  }
  int64_t velo = 0, cadre = 0, pneu = 0, vis = 0, Of1 = 0, Of2 = 0, Purchase = 0, Sale = 0;
};

TEST_F(CoverTrees, ResourcesGoDownThroughOFsAndEndOnPurchasesAndStock) {
  EXPECT_EQ(CoverNodeText("OF1", 2.5, "VELO", "Vélo", "20270301"), "OF1 Qté 2.5 Article VELO Vélo délai 01/03/27");
  EXPECT_EQ(Flat(CoverTree(Of1, false)),
            std::vector<std::string>({"OF2 Qté 10 Article CADRE Cadre délai 01/03/27",
                                      "  STK Qté 8 Article VIS Vis délai 01/03/27",
                                      "CA1 Qté 20 Article PNEU Pneu délai 01/03/27",
                                      "STK Qté 40 Article VIS Vis délai 01/03/27"}));
  // A purchase line depends on nothing here.
  EXPECT_TRUE(CoverTree(Purchase, false).empty());
}

TEST_F(CoverTrees, CoveredNeedsGoUpThroughTheirOFsAndProposals) {
  EXPECT_EQ(Flat(CoverTree(Of2, true)), std::vector<std::string>({"OF1 Qté 10 Article VELO Vélo délai 01/03/27",
                                                                   "  CV1 Qté 10 Article VELO Vélo délai 01/03/27"}));
  EXPECT_TRUE(CoverTree(Sale, true).empty());
  // A proposal: its pegged needs below it, and the needs it covers.
  const int64_t proposal = Line("PR1", cadre, 5, 60, 0, 0, "", 900);
  Line("B1", vis, 15, 55, Purchase, 0, "", 0, 900);
  Line("B2", pneu, 3, 55, 0, 0, "STK", 0, 900);
  EXPECT_EQ(Flat(CoverTree(proposal, false)),
            std::vector<std::string>({"CA1 Qté 20 Article PNEU Pneu délai 01/03/27",
                                      "STK Qté 3 Article PNEU Pneu délai 01/03/27"}));
  const std::vector<std::string> up = Flat(CoverTree(Purchase, true));
  ASSERT_EQ(up.size(), 3u);
  EXPECT_NE(std::find(up.begin(), up.end(), "PR1 Qté 5 Article CADRE Cadre délai 01/03/27"), up.end());
}

TEST_F(CoverTrees, ALineCoveringItselfEndsItsBranch) {
  Line("C5", cadre, 1, 55, Of1, Of1);
  const std::vector<std::string> down = Flat(CoverTree(Of1, false));
  ASSERT_EQ(down.size(), 5u);
  EXPECT_EQ(down[4], "OF1 Qté 10 Article VELO Vélo délai 01/03/27");
  const std::vector<std::string> up = Flat(CoverTree(Of1, true));
  EXPECT_EQ(up.front(), "CV1 Qté 10 Article VELO Vélo délai 01/03/27");
  EXPECT_EQ(up.back(), "OF1 Qté 10 Article VELO Vélo délai 01/03/27");
}

TEST_F(CoverTrees, TheScreenShowsTheLineAndItsTreeOrHidesAnEmptyOne) {
  // The header's quantity in the quantity picture "$QTE$" of the dictionary.
  ASSERT_TRUE(KwNamManager);
  KwNamManager->RegisterVar("$QTE$", "0.000");
  struct TForget {
    ~TForget() { KwNamManager->Vars().SetValue("$QTE$", ""); }
  } forget;
  std::unique_ptr<TForm> form(OpenForm("FRMbescouv", "CdlID=" + std::to_string(Of1) + ";Sens=RESDEP;Caption=Ressources dépendantes", ';'));
  auto* f = dynamic_cast<TFRMbescouv*>(form.get());
  ASSERT_TRUE(f);
  if (Application) Application->ProcessMessages();
  EXPECT_EQ(f->Caption(), "Ressources dépendantes");
  EXPECT_EQ(f->TBLligcomde->Field("CDL_CODE")->GetAsString(), "OF1");
  auto* qty = dynamic_cast<TKwDbEdit*>(f->FindComponent("DEDqte"));
  ASSERT_TRUE(qty);
  EXPECT_EQ(qty->Format(), "0.000");  // drawn "10.000" while not focused
  std::vector<std::string> texts;
  for (TTreeNode* n = f->Tree()->Items()->GetFirstNode(); n; n = n->GetNext())
    texts.push_back(std::string(n->Level(), ' ') + n->Text());
  EXPECT_EQ(texts, std::vector<std::string>({"OF2 Qté 10 Article CADRE Cadre délai 01/03/27",
                                             " STK Qté 8 Article VIS Vis délai 01/03/27",
                                             "CA1 Qté 20 Article PNEU Pneu délai 01/03/27",
                                             "STK Qté 40 Article VIS Vis délai 01/03/27"}));
  EXPECT_TRUE(f->Tree()->Visible());
  f->SetBounds(40, 40, 640, 420);
  f->Show();
  if (Application) Application->ProcessMessages();
  TBitmap shot;
  PaintTo(f, shot);
  tavtest::TempDir tmp;
  const char* dir = std::getenv("TAV_SHEET_DIR");
  shot.SaveToFileAs((dir && *dir ? std::string(dir) : tmp.Path()) + "/mrp-dependent-resources-tree.png");
  form.reset();

  form.reset(OpenForm("FRMbescouv", "CdlID=" + std::to_string(Sale) + ";Sens=BESCOUV", ';'));
  f = dynamic_cast<TFRMbescouv*>(form.get());
  ASSERT_TRUE(f);
  EXPECT_EQ(f->Caption(), "Besoins couverts");
  EXPECT_EQ(f->Tree()->Items()->Count(), 0);
  EXPECT_FALSE(f->Tree()->Visible());
}

TEST_F(CoverTrees, TheArticleRequirementsKeepTheGroupsLinesAndFreeOnesDueByTheDate) {
  const int64_t free = Line("C6", pneu, 2, 55);
  Sql("UPDATE TBLligcomde SET CDL_DATNEG=%s WHERE CDL_ID=%d", {"20270215", free});
  Line("C7", pneu, 2, 55, Of2);  // another group's line
  std::unique_ptr<TForm> form(OpenForm(
      "FRMselligbes", "CDL_IDGRP=" + std::to_string(Purchase) + ";ART_ID=" + std::to_string(pneu) + ";DATE_NEG=01/03/2027", ';'));
  auto* f = dynamic_cast<TFRMselligbes*>(form.get());
  ASSERT_TRUE(f);
  if (Application) Application->ProcessMessages();
  EXPECT_EQ(f->Caption(), "Besoins sur article");
  EXPECT_EQ(f->TBLarticle->Field("ART_CODE")->GetAsString(), "PNEU");
  EXPECT_EQ(f->EDIdatneg->Text(), "01/03/2027");
  ASSERT_EQ(f->TBLligcomde->GetReccount(), 2);
  EXPECT_NE(f->TBLligcomde->WhereClause().find("CDL_DATNEG<='20270301'"), std::string::npos);
  f->SetBounds(40, 40, 640, 400);
  f->Show();
  if (Application) Application->ProcessMessages();
  TBitmap shot;
  PaintTo(f, shot);
  tavtest::TempDir tmp;
  const char* dir = std::getenv("TAV_SHEET_DIR");
  shot.SaveToFileAs((dir && *dir ? std::string(dir) : tmp.Path()) + "/mrp-article-requirements.png");
  f->EDIdatneg->SetText("28/02/2027");
  f->BTNapply->Click();
  ASSERT_EQ(f->TBLligcomde->GetReccount(), 1);
  EXPECT_EQ(f->TBLligcomde->Field("CDL_CODE")->GetAsString(), "C6");
}

}  // namespace
