// The nomenclature explosion on a small plant: a top article whose
// nomenclature holds an offcut-scrap line, a sub-assembly that is not
// managed, a bought sub-assembly that is, a line supplied by the
// subcontractor, a co-product and a line with a negative scrap; the modes,
// the options of an OF, the fixed quantities, the rule's scrap and a
// nomenclature made cyclic.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../definitions/ProjectSession.h"
#include "MVProd/shell/MvNomExplode.h"
#include "MVProd/shell/MvUtils.h"
#include "TavVcl/foundation/KwText.h"
#include "TavVcl/server/KwSckt.h"
#include "TavVcl/session/KwSession.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Graphics.h"

namespace {

class NomExplode : public mvtest::ProjectSessionTest {
protected:
  void SetUp() override {
    mvtest::ProjectSessionTest::SetUp();
    SessionEngine = deMySql;
    Exec("INSERT INTO TBLunite (UNI_ID, UNI_CODE, UNI_ARRO) VALUES (1, 'U', 0), (2, 'KG', 3)");
    Exec("INSERT INTO TBLreggest (RGE_ID, RGE_CODE, RGE_PREBU) VALUES (1, 'R5', 5)");
    // Activity codes: A bought (1), E made (16).
    Exec("INSERT INTO TBLarticle (ART_ID, ART_CODE, ART_DESI1, ART_CODEACTI, ART_UNI_IDV, ART_UNI_IDM, ART_PACH, "
         "ART_RGE_ID, ART_FAMPR) VALUES (1, 'TOP', 'Ensemble', 16, 1, 1, 0, 1, 0), (2, 'C1', 'Tôle', 1, 1, 1, 2.5, 0, 8), "
         "(3, 'SUB', 'Sous-ensemble', 16, 1, 1, 0, 0, 0), (4, 'LEAF', 'Vis', 1, 1, 1, 0.1, 0, 0), "
         "(5, 'CHUTE', 'Chute de tôle', 1, 2, 2, 0.3, 0, 0), (6, 'COPROD', 'Co-produit', 16, 1, 1, 0, 0, 0), "
         "(7, 'OPT', 'Option', 1, 1, 2, 9, 0, 0), (8, 'BUYSUB', 'Acheté nomenclaturé', 1, 1, 1, 4, 0, 0)");
    // 2 is not managed (its components open in mode D), 3 is; lots 1, 0, 2.
    Exec("INSERT INTO TBLtetnomenc (NOT_ID, NOT_ART_ID, NOT_QTLOT, NOT_GERE) VALUES (1, 1, 1, ''), (2, 3, 0, ''), "
         "(3, 8, 2, 'X')");
    // Types: COM 1, CPR 128; destocking: S 1, F 4.
    Exec("INSERT INTO TBLlignomenc (NOL_ID, NOL_NOT_ID, NOL_INDEX, NOL_ART_ID, NOL_QTCOM, NOL_QTLOT, NOL_UNI_ID, "
         "NOL_PCCHUTE, NOL_NOT_IDINDI, NOL_QTFIXE, NOL_TYPE, NOL_METDESTK, NOL_ART_IDCHUT, NOL_DESI) VALUES "
         "(1, 1, 1, 2, 2, 4, 1, 10, 0, 0, 1, 1, 0, ''), (2, 1, 2, 3, 1, 0, 1, 0, 2, 7, 1, 1, 0, ''), "
         "(3, 1, 3, 8, 1, 0, 1, 0, 3, 0, 1, 1, 0, ''), (4, 1, 4, 4, 1, 0, 1, 0, 0, 0, 1, 4, 0, 'Vis fournie'), "
         "(5, 1, 5, 6, 1, 0, 1, 0, 0, 0, 128, 1, 0, ''), (6, 1, 6, 4, 2, 0, 1, -20, 0, 0, 1, 1, 5, ''), "
         "(7, 2, 1, 4, 3, 0, 1, 0, 0, 0, 1, 1, 0, ''), (8, 3, 1, 4, 5, 0, 1, 0, 0, 0, 1, 1, 0, '')");
    // The options of OF line 50: line 2 removed whole, line 1 reduced by
    // 0.5, article OPT added twice (the first addition counts); of OF line
    // 51: line 1 removed by its whole 0.55.
    Exec("INSERT INTO TBLtetgroup (GPT_ID, GPT_PREFID, GPT_LIENID) VALUES (1, 'OF_OPT', 50), (2, 'OF_OPT', 51)");
    Exec("INSERT INTO TBLliggroup (GPL_ID, GPL_GPT_ID, GPL_SENS, GPL_NOL_ID, GPL_LIENID, GPL_QTCOM, GPL_ARM_ID) VALUES "
         "(1, 1, -1, 2, 0, 1, 0), (2, 1, -1, 1, 0, 0.5, 0), (3, 1, 1, 0, 7, 4, 3), (4, 1, 1, 0, 7, 8, 9), "
         "(5, 2, -1, 1, 0, 0.55, 0)");
  }
  void TearDown() override {
    if (Tree) ClearTreeView(*Tree);
    mvtest::ProjectSessionTest::TearDown();
  }
  void RuleScrap(bool On) {
    Exec("DELETE FROM TBLparsoc");
    if (On)
      Exec("INSERT INTO TBLparsoc (PSO_ID, PSO_CODE, PSO_SOC_ID, PSO_SOC_LINK, PSO_VALACT, PSO_VALDEF) VALUES "
           "(1, 'NOT_RGEREBUT', 1, 1, 'O', 'N')");
  }
  static TData& Data(TTreeNode* N) { return *static_cast<TData*>(N->Data()); }
  std::unique_ptr<TTreeNodes> Tree;
  tavtest::TempDir Shots;
};

struct TExplodeNode {
  int Level;
  int ArtId;
  double QtUnit, QtTotal;
};

struct TExplodeCase {
  const char* Name;
  char Mode;
  int OF;
  bool IncludeFixed;
  bool RuleScrap;
  const char* Ids;
  std::vector<TExplodeNode> Nodes;  // depth first
};

TEST_F(NomExplode, QuantitiesModesOptionsAndScrapAsATable) {
  const TExplodeCase cases[] = {
      // 2/4 = 0.5, 10 % scrap: 0.55 per lot, 1.65 for 3; the header of lot 0
      // divides by 1, that of lot 2 by 2; the co-product never shows; the
      // negative scrap is not applied.
      {"T",
       'T', 0, false, false, "1,2,7,3,8,4,6",
       {{0, 2, 0.55, 1.65}, {0, 3, 1, 3}, {1, 4, 3, 9}, {0, 8, 1, 3}, {1, 4, 5, 7.5}, {0, 4, 1, 3}, {0, 4, 2, 6}}},
      // The fixed 7 of line 2 raises its total, and its children follow.
      {"T with the fixed quantities",
       'T', 0, true, false, "1,2,7,3,8,4,6",
       {{0, 2, 0.55, 1.65}, {0, 3, 1, 10}, {1, 4, 3, 30}, {0, 8, 1, 3}, {1, 4, 5, 7.5}, {0, 4, 1, 3}, {0, 4, 2, 6}}},
      // The rule's 5 % on the lines without scrap of their own (the negative
      // one included); the sub-nomenclature's article has no rule.
      {"T with the rule's scrap",
       'T', 0, false, true, "1,2,7,3,8,4,6",
       {{0, 2, 0.55, 1.65},
        {0, 3, 1.05, 3.15},
        {1, 4, 3, 9.45},
        {0, 8, 1.05, 3.15},
        {1, 4, 5, 7.875},
        {0, 4, 1.05, 3.15},
        {0, 4, 2.1, 6.3}}},
      // The bought sub-assembly is not opened, the subcontractor's line is absent.
      {"C", 'C', 0, false, false, "1,2,7,3,6", {{0, 2, 0.55, 1.65}, {0, 3, 1, 3}, {1, 4, 3, 9}, {0, 8, 1, 3}, {0, 4, 2, 6}}},
      // Only the sub-assembly that is not managed opens; the negative scrap
      // gives an offcut node of 20 % of 2 after its line.
      {"D",
       'D', 0, false, false, "1,2,7,3,4,6",
       {{0, 2, 0.55, 1.65}, {0, 3, 1, 3}, {1, 4, 3, 9}, {0, 8, 1, 3}, {0, 4, 1, 3}, {0, 4, 2, 6}, {0, 5, -0.4, -1.2}}},
      // Line 2 removed with its sub-tree, line 1 down to 0.05, the option
      // article first with the first addition's quantity.
      {"T with the options of OF 50",
       'T', 50, false, false, "1,3,8,4,6",
       {{0, 7, 4, 0}, {0, 2, 0.05, 0.15}, {0, 8, 1, 3}, {1, 4, 5, 7.5}, {0, 4, 1, 3}, {0, 4, 2, 6}}},
      {"T with the options of OF 51",
       'T', 51, false, false, "2,7,3,8,4,6",
       {{0, 3, 1, 3}, {1, 4, 3, 9}, {0, 8, 1, 3}, {1, 4, 5, 7.5}, {0, 4, 1, 3}, {0, 4, 2, 6}}},
  };
  for (const TExplodeCase& c : cases) {
    SCOPED_TRACE(c.Name);
    RuleScrap(c.RuleScrap);
    std::string ids = "stale";
    ExplodeNomenclatureTree(1, c.IncludeFixed, ids, 3, Tree, c.Mode, c.OF);
    ASSERT_TRUE(Tree);
    EXPECT_EQ(Tree->Owner(), nullptr);
    EXPECT_EQ(ids, c.Ids);
    ASSERT_EQ(Tree->Count(), static_cast<int>(c.Nodes.size()));
    for (int i = 0; i < Tree->Count(); ++i) {
      TTreeNode* n = Tree->Item(i);
      const TData& d = Data(n);
      EXPECT_EQ(n->Level(), c.Nodes[i].Level) << i;
      EXPECT_EQ(d.Level, c.Nodes[i].Level) << i;
      EXPECT_EQ(d.ArtId, c.Nodes[i].ArtId) << i;
      EXPECT_NEAR(d.QtUnit, c.Nodes[i].QtUnit, 1e-9) << i;
      EXPECT_NEAR(d.QtTotal, c.Nodes[i].QtTotal, 1e-9) << i;
      EXPECT_TRUE(n->Count() == 0 || n->Expanded()) << i;
    }
  }
}

TEST_F(NomExplode, TheRecordsOfALineAnOptionAndAnOffcut) {
  std::string ids;
  ExplodeNomenclatureTree(1, false, ids, 3, Tree, 'T', 0);
  const TData& l1 = Data(Tree->Item(0));
  EXPECT_NEAR(l1.QtUnitNet, 0.5, 1e-12);
  EXPECT_NEAR(l1.QtTotalNet, 1.5, 1e-12);
  EXPECT_EQ(l1.PcChute, 10);
  EXPECT_EQ(l1.Price, 2.5);
  EXPECT_EQ(l1.FamPrBit, 3);
  EXPECT_EQ(l1.Kind, "G");
  EXPECT_EQ(l1.QtLot, 4);
  EXPECT_EQ(Tree->Item(0)->Text(), Pad("C1", 25) + " " + PadL("0.55", 15) + " " + Pad("U", 15) + " Tôle");
  EXPECT_EQ(Data(Tree->Item(1)).Kind, "N");
  EXPECT_EQ(Data(Tree->Item(3)).Kind, "G");  // its header is managed
  EXPECT_EQ(Data(Tree->Item(3)).IndQtLot, 2);
  // A bought component with a nomenclature is marked in mode T only.
  EXPECT_EQ(Tree->Item(3)->Text().substr(Tree->Item(3)->Text().size() - 6), " [ACH]");
  EXPECT_EQ(Tree->Item(5)->Text().substr(Tree->Item(5)->Text().size() - 11), "Vis fournie");
  EXPECT_EQ(Data(Tree->Item(6)).PcChute, 0);  // the negative scrap is not applied

  ExplodeNomenclatureTree(1, false, ids, 3, Tree, 'D', 50);
  const TData& option = Data(Tree->Item(0));
  EXPECT_EQ(option.NolId, 0);
  EXPECT_EQ(option.ArmId, 3);
  EXPECT_EQ(option.UniId, 2);  // its handling unit
  EXPECT_EQ(option.UniIdVal, 1);
  EXPECT_EQ(option.Price, 9);
  EXPECT_EQ(option.LineType, 1);
  EXPECT_EQ(option.MetDestk, 1);
  EXPECT_EQ(Tree->Item(0)->Text().substr(0, 3), "OPT");
  EXPECT_EQ(Tree->Item(2)->Text().find("[ACH]"), std::string::npos);  // mode D
  TTreeNode* last = Tree->Item(Tree->Count() - 1);
  const TData& offcut = Data(last);
  EXPECT_EQ(last->Text(), "CHUTE");
  EXPECT_EQ(offcut.NolId, 6);
  EXPECT_EQ(offcut.UniId, 2);
  EXPECT_EQ(offcut.Price, 0.3);
  EXPECT_EQ(offcut.Desi, "Chute de tôle");
  EXPECT_EQ(offcut.QtFixe, 0);
  EXPECT_EQ(offcut.Kind, "G");
}

TEST_F(NomExplode, TheLinesUnitIsConvertedAndTheLabelCanShowTheRatio) {
  // Line 7 in grams of a component valued per kilogram, twice in the tree.
  Exec("INSERT INTO TBLunite (UNI_ID, UNI_CODE, UNI_ARRO) VALUES (3, 'G', 0)");
  Exec("INSERT INTO TBLconvuni (CVU_ID, CVU_UNI_IDSRC, CVU_UNI_IDDES, CVU_CRES, CVU_ARRONDI) VALUES (1, 2, 3, 1000, 3)");
  Exec("UPDATE TBLarticle SET ART_UNI_IDV=2 WHERE ART_ID=4");
  Exec("UPDATE TBLlignomenc SET NOL_UNI_ID=3, NOL_QTCOM=250 WHERE NOL_ID=7");
  Exec("UPDATE TBLlignomenc SET NOL_NOT_IDINDI=2 WHERE NOL_ID=8");
  Exec("INSERT INTO TBLparsoc (PSO_ID, PSO_CODE, PSO_SOC_ID, PSO_SOC_LINK, PSO_VALACT, PSO_VALDEF) VALUES "
       "(1, 'TV_QTNOL', 1, 1, 'F', 'R')");
  std::string ids;
  ExplodeNomenclatureTree(1, false, ids, 2, Tree, 'T', 0);
  EXPECT_EQ(ids, "1,2,7,3,8,7,4,6");
  for (int i : {2, 5}) {
    EXPECT_NEAR(Data(Tree->Item(i)).QtUnit, 0.25, 1e-12) << i;
    EXPECT_EQ(Data(Tree->Item(i)).UniId, 3) << i;
  }
  EXPECT_NEAR(Data(Tree->Item(2)).QtTotal, 0.5, 1e-12);
  EXPECT_NEAR(Data(Tree->Item(5)).QtTotal, 0.5 * 5 / 2, 1e-12);
  // "F": the link quantity and the lot as typed.
  EXPECT_EQ(Tree->Item(0)->Text(), Pad("C1", 25) + " " + PadL("2/4", 15) + " " + Pad("U", 15) + " Tôle");
  EXPECT_EQ(Tree->Item(2)->Text().substr(26, 15), PadL("250/0", 15));
}

TEST_F(NomExplode, HeaderZeroEmptiesTheListAndLeavesTheTree) {
  std::string ids;
  ExplodeNomenclatureTree(1, false, ids, 1, Tree, 'T', 0);
  const int count = Tree->Count();
  ExplodeNomenclatureTree(0, false, ids, 1, Tree, 'T', 0);
  EXPECT_EQ(ids, "");
  EXPECT_EQ(Tree->Count(), count);

  std::unique_ptr<TTreeNodes> fresh;
  ExplodeNomenclatureTree(0, false, ids, 1, fresh, 'T', 0);
  ASSERT_TRUE(fresh);  // made even for header 0
  EXPECT_EQ(fresh->Count(), 0);
}

TEST_F(NomExplode, ADeletedLineIsNotExplodedNorItsSubTree) {
  // A statement run outside a data set gets no deleted rule: the lines
  // marked deleted are left out by the explosion's own condition.
  Exec("UPDATE TBLlignomenc SET NOL_DELETED='X' WHERE NOL_ID IN (2, 4)");
  std::string ids;
  ExplodeNomenclatureTree(1, false, ids, 1, Tree, 'T', 0);
  EXPECT_EQ(ids, "1,3,8,6");
}

TEST_F(NomExplode, ANomenclatureMadeCyclicExplodesAndEnds) {
  // The bought sub-assembly's nomenclature now holds the top article's.
  Exec("UPDATE TBLlignomenc SET NOL_NOT_IDINDI=1 WHERE NOL_ID=8");
  std::string ids;
  ExplodeNomenclatureTree(1, false, ids, 1, Tree, 'T', 0);
  // The top nomenclature shows once more under the looping line, and its
  // line to the bought sub-assembly stops there.
  EXPECT_EQ(ids, "1,2,7,3,8,1,2,7,3,4,6,4,6");
  int deepest = 0;
  for (int i = 0; i < Tree->Count(); ++i) deepest = std::max(deepest, Tree->Item(i)->Level());
  EXPECT_EQ(deepest, 3);
}

TEST_F(NomExplode, TheHeadersItCanReachAreReadInOneRequestInEachMode) {
  // Header 4 sits under the not-managed sub-assembly and, a second time,
  // under the top; its own line points back to the top (a cycle).
  Exec("INSERT INTO TBLtetnomenc (NOT_ID, NOT_ART_ID, NOT_QTLOT, NOT_GERE) VALUES (4, 6, 1, '')");
  Exec("UPDATE TBLlignomenc SET NOL_NOT_IDINDI=4 WHERE NOL_ID IN (5, 7)");
  Exec("UPDATE TBLlignomenc SET NOL_TYPE=1, NOL_ART_ID=6 WHERE NOL_ID=5");
  Exec("INSERT INTO TBLlignomenc (NOL_ID, NOL_NOT_ID, NOL_INDEX, NOL_ART_ID, NOL_QTCOM, NOL_QTLOT, NOL_UNI_ID, "
       "NOL_PCCHUTE, NOL_NOT_IDINDI, NOL_QTFIXE, NOL_TYPE, NOL_METDESTK, NOL_ART_IDCHUT, NOL_DESI) VALUES "
       "(9, 4, 1, 1, 1, 0, 1, 0, 1, 0, 1, 1, 0, '')");
  // The walk is the same as with a read per header: the top shows again
  // under the looping line, the bought sub-assembly (header 3) opens in
  // mode T only, the sub-assembly that is not managed in each mode.
  const struct {
    char Mode;
    const char* Ids;
    int Offcuts;  // the offcut articles read by mode D
  } cases[] = {
      {'T', "1,2,7,9,1,2,3,8,4,5,6,3,8,4,5,9,1,2,7,3,8,4,5,6,6", 0},
      {'C', "1,2,7,3,5,9,1,2,7,3,5,6,6", 0},
      {'D', "1,2,7,9,1,2,3,4,5,6,3,4,5,9,1,2,7,3,4,5,6,6", 1},
  };
  const auto requests = [this](int32_t Header, char Mode, std::string& Ids) {
    const uint64_t before = ClientExchangeCount();
    ExplodeNomenclatureTree(Header, false, Ids, 1, Tree, Mode, 0);
    return ClientExchangeCount() - before;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Mode);
    std::string ids;
    // A header without sub-nomenclature: its read and the company
    // parameters; four headers cost no more.
    const uint64_t leaf = requests(3, c.Mode, ids);
    EXPECT_EQ(requests(1, c.Mode, ids), leaf + c.Offcuts);
    EXPECT_EQ(ids, c.Ids);
  }
}

TEST_F(NomExplode, ATreeViewShowsTheNodesExplodedIntoIt) {
  std::unique_ptr<TForm> form(TForm::CreateNew(nullptr));
  form->SetBounds(0, 0, 900, 260);
  auto* view = new TTreeView(form.get());
  view->SetParent(form.get());
  view->SetAlign(alClient);
  view->Font().SetName("Monospace");  // the labels are columns of padded text
  std::string ids;
  ExplodeNomenclatureTree(1, true, ids, 3, *view->Items(), 'T', 0);
  EXPECT_EQ(ids, "1,2,7,3,8,4,6");
  ASSERT_EQ(view->Items()->Count(), 7);
  EXPECT_TRUE(view->Items()->Item(4)->IsVisible());  // expanded down to the last level
  const char* dir = std::getenv("TAV_SHOT_DIR");
  const std::string shot = (dir && *dir ? std::string(dir) : Shots.Path()) + "/nomenclature-explosion-tree-view.png";
  RenderToPng(form.get(), shot);
  EXPECT_TRUE(std::filesystem::exists(shot));
  ClearTreeView(view);
  EXPECT_EQ(view->Items()->Count(), 0);
}

}  // namespace
