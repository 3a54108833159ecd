// The variants of an article on the project's schema with the commercial
// product's tables made in the test database: the chooser's grid for two
// and three axes (label columns, merged axis-3 labels, the missing-variant
// mark), its clicks, the OF head lines and the origin's total written after
// "OK" only, the same rows on an unchanged reopening, the variant routings
// copied over again without doubling an operation, and a failure part-way
// leaving nothing.
#include <gtest/gtest.h>

#include <functional>

#include "MVProd/articles/MvArticleVariants.h"
#include "MVProd/articles/UFRMarttab.h"
#include "RoutingFixture.h"
#include "TavVcl/controls/KwGrids.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwRtProcs.h"
#include "platform/gui/DialogHooks.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/Format.h"

TKwRtEnuItem* ENUtypappro();

namespace article_variants_test {

using Strings = std::vector<std::string>;
using Rows = std::vector<Strings>;

class ArticleVariants : public mvtest::RoutingTest {
protected:
  void SetUp() override {
    mvtest::RoutingTest::SetUp();
    TDialogHooks h = DialogHooks();
    h.MessageBox = [this](const TMessageBoxRequest& R) {
      Boxes.push_back(R.Text);
      return 0;
    };
    SetDialogHooks(h);
    PAR_I.PutItem("SOF_TET", 29);
    Exec("CREATE TABLE ARTICLES (ARTID INT PRIMARY KEY, ARTID_DECLINAISON INT, ARGID_1 INT, ARGID_2 INT, ARGID_3 INT, "
         "ARGVID_1 INT, ARGVID_2 INT, ARGVID_3 INT)");
    Exec("CREATE TABLE ARTDECLINAISONS (ARGID INT PRIMARY KEY, ARGINTITULE VARCHAR(40))");
    Exec("CREATE TABLE ARTDECLINAISONVALUES (ARGVID INT PRIMARY KEY, ARGID INT, ARGVINTITULE VARCHAR(40), "
         "ARGVORDRE INT)");
    // Axes: colour (Rouge, Bleu), size (S, M), finish (Mat, Brillant).
    Exec("INSERT INTO ARTDECLINAISONS VALUES (1, 'Couleur'), (2, 'Taille'), (3, 'Finition')");
    Exec("INSERT INTO ARTDECLINAISONVALUES VALUES (11, 1, 'Rouge', 1), (12, 1, 'Bleu', 2), (21, 2, 'S', 1), "
         "(22, 2, 'M', 2), (31, 3, 'Mat', 1), (32, 3, 'Brillant', 2)");
    // Parent 900 on two axes, parent 950 on three; 960 has axis 1 only.
    Exec("INSERT INTO ARTICLES VALUES (900, 0, 1, 2, 0, 0, 0, 0), (950, 0, 1, 2, 3, 0, 0, 0), "
         "(960, 0, 1, 0, 0, 0, 0, 0)");
    Exec("INSERT INTO TBLarticle (ART_ID, ART_CODE, ART_DESI1, ART_TYPE, ART_ACTIF, ART_UNI_IDV, ART_UNI_IDM, "
         "ART_MARTID) VALUES (100, 'TSHIRT', 'Tee-shirt', 2, 'O', 2, 2, 900), (200, 'VESTE', 'Veste', 2, 'O', 2, 2, 950), "
         "(300, 'BONNET', 'Bonnet', 2, 'O', 2, 2, 960)");
    // The variants of 900: every pair but (Bleu, M).
    Variant(101, 901, 900, 11, 21, 0, "TSHIRT-RS", "Tee-shirt rouge S");
    Variant(102, 902, 900, 11, 22, 0, "TSHIRT-RM", "Tee-shirt rouge M");
    Variant(103, 903, 900, 12, 21, 0, "TSHIRT-BS", "Tee-shirt bleu S");
    // Two of 950.
    Variant(201, 951, 950, 11, 21, 31, "VESTE-RSM", "Veste rouge S mat");
    Variant(202, 952, 950, 12, 22, 32, "VESTE-BMB", "Veste bleue M brillante");
  }
  void TearDown() override {
    SetDialogHooks(Saved);
    for (const char* t : {"ARTICLES", "ARTDECLINAISONS", "ARTDECLINAISONVALUES"}) Exec(std::string("DROP TABLE ") + t);
    mvtest::RoutingTest::TearDown();
  }
  void Variant(int ArtId, int PartnerId, int Parent, int V1, int V2, int V3, const std::string& Code,
               const std::string& Desi) {
    Exec(SqlFormat("INSERT INTO ARTICLES VALUES (%d, %d, 0, 0, 0, %d, %d, %d)", {PartnerId, Parent, V1, V2, V3}, deMySql)
             .Str());
    Exec(SqlFormat("INSERT INTO TBLarticle (ART_ID, ART_CODE, ART_DESI1, ART_TYPE, ART_ACTIF, ART_UNI_IDV, "
                   "ART_UNI_IDM, ART_MARTID) VALUES (%d, %s, %s, 2, 'O', 2, 2, %d)",
                   {ArtId, Code, Desi, PartnerId}, deMySql)
             .Str());
  }
  // The variant-type OF line of the parent.
  void OriginLine(int Id, int Art) {
    Exec(SqlFormat("INSERT INTO TBLligcomde (CDL_ID, CDL_CODE, CDL_ART_ID, CDL_QTCOM, CDL_SCM_ID, CDL_TYPAPPRO, "
                   "CDL_DESI) VALUES (%d, 'OF000042', %d, 1, 29, %d, 'Tee-shirts')",
                   {Id, Art, ENUtypappro()->GetIntVal("DEC")}, deMySql)
             .Str());
  }
  TFRMarttab* Chooser(int Art, const std::string& From, int Origin) {
    return dynamic_cast<TFRMarttab*>(
        OpenForm("FRMarttab", Format("Modal=True;Visible=False;Filter=ART_ID=%d;From=%s;ArtIdOri=%d;CdlIdOri=%d",
                                     {Art, From, Art, Origin})));
  }
  // Runs the opener; Step acts on the chooser once it shows, then presses
  // OK or "Fermer".
  bool RunOpener(int Art, int Origin, const std::string& From, const std::function<void(TFRMarttab&)>& Step,
                 bool Ok) {
    TTimer t(nullptr);
    t.SetInterval(20);
    int ticks = 0;
    bool done = false;
    t.OnTimer = [&](TObject*) {
      TFRMarttab* f = nullptr;
      for (int i = 0; i < Screen->FormCount() && !f; ++i) f = dynamic_cast<TFRMarttab*>(Screen->Forms(i));
      if (done || !f) {
        if (++ticks > 500)
          for (int i = 0; i < Screen->FormCount(); ++i) Screen->Forms(i)->SetModalResult(mrAbort);
        return;
      }
      done = true;
      Step(*f);
      (Ok ? f->BTNok : f->BTNclose)->Click();
    };
    return OpenArticleVariants(Art, Origin, From);
  }
  Rows Lines(int Origin) {
    return Sel("SELECT CDL_ART_ID, CDL_QTCOM, CDL_CODE, CDL_SCM_ID, CDL_DESI FROM TBLligcomde WHERE CDL_CDL_IDOF=" +
               std::to_string(Origin) + " ORDER BY CDL_ART_ID");
  }
  std::string OriginQty(int Origin) {
    return Sel("SELECT CDL_QTCOM FROM TBLligcomde WHERE CDL_ID=" + std::to_string(Origin))[0][0];
  }
  std::vector<std::string> Boxes;
  TDialogHooks Saved = DialogHooks();
};

TEST_F(ArticleVariants, TwoAxesGiveOneLabelColumnThreeAxesTwoWithTheirLabelsMerged) {
  {
    std::unique_ptr<TFRMarttab> f(Chooser(100, "OFC", -1));
    ASSERT_TRUE(f);
    ASSERT_FALSE(f->Failed());
    EXPECT_EQ(f->Caption(), "Déclinaisons OF");
    TKwMergeGrid& g = *f->SGdec;
    EXPECT_EQ(g.FixedCols(), 1);
    EXPECT_EQ(g.Rows(0), (Strings{"Taille", "Rouge", "Bleu"}));
    EXPECT_EQ(g.Cols(0), (Strings{"Taille", "S", "M"}));
    // (Bleu, M) has no variant: the mark, and a click gives no quantity.
    EXPECT_EQ(g.CellImages(2, 2), (Strings{"IMGRestricRou"}));
    EXPECT_TRUE(g.CellImages(1, 1).empty());
    f->CellClick(2, 2);
    EXPECT_EQ(Boxes, (Strings{"Cet article n'existe pas"}));
    EXPECT_EQ(g.Cells(2, 2), "");
    EXPECT_EQ(f->Grid()->Data(2, 2)->Qty, 0);
    f->CellClick(1, 2);
    f->CellClick(1, 2);
    EXPECT_EQ(g.Cells(1, 2), "2");
    EXPECT_EQ(f->Grid()->Data(1, 2)->ArtId, 102);
    EXPECT_EQ(f->Grid()->Data(1, 0)->Caption, "#Col#Rouge");
    // A quantity typed in the cell of Bleu S.
    g.SetCol(2);
    g.SetRow(1);
    char32_t key = U'3';
    g.KeyPress(key);
    Word enter = VK_RETURN;
    static_cast<TCustomGrid&>(g).KeyDown(enter, TShiftState{});
    EXPECT_EQ(g.Cells(2, 1), "3");
    EXPECT_EQ(f->Grid()->Data(2, 1)->Qty, 3);
  }
  {
    // From an article: an existing variant is refused, a missing one chosen.
    Boxes.clear();
    auto grid = BuildVariantGrid(100, -1, "ART");
    EXPECT_FALSE(ClickVariantCell(*grid, 1, 1, "ART"));
    EXPECT_EQ(Boxes, (Strings{"Cet article existe déjà"}));
    EXPECT_TRUE(ClickVariantCell(*grid, 2, 2, "ART"));
    EXPECT_TRUE(grid->Data(2, 2)->Selected);
    EXPECT_FALSE(VariantCellsEditable("ART"));
    EXPECT_TRUE(VariantCellsEditable("OFC"));
  }
  {
    std::unique_ptr<TFRMarttab> f(Chooser(200, "GATC", -1));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->Caption(), "Déclinaisons Gammes");
    TKwMergeGrid& g = *f->SGdec;
    EXPECT_EQ(g.FixedCols(), 2);
    EXPECT_EQ(g.Rows(0), (Strings{"Finition", "Taille", "Rouge", "Bleu"}));
    EXPECT_EQ(g.Cols(0), (Strings{"Finition", "Mat", "Mat", "Brillant", "Brillant"}));
    EXPECT_EQ(g.Cols(1), (Strings{"Taille", "S", "M", "S", "M"}));
    EXPECT_EQ(g.ColWidths(0), 80);
    EXPECT_EQ(g.ColWidths(1), 80);
    // "Mat" over rows 1 and 2, "Brillant" over 3 and 4.
    EXPECT_EQ(g.CellMerge(0, 2), (TGridRect{0, 1, 0, 2}));
    EXPECT_EQ(g.CellMerge(0, 3), (TGridRect{0, 3, 0, 4}));
    EXPECT_EQ(g.CellMerge(1, 2), (TGridRect{1, 2, 1, 2}));
    // Routing origin: the existing variants marked, a click chooses.
    EXPECT_EQ(g.CellImages(2, 1), (Strings{"IMGRestricBle"}));
    EXPECT_TRUE(g.CellImages(3, 1).empty());
    f->CellClick(2, 1);
    EXPECT_EQ(g.CellImages(2, 1), (Strings{"IMGRestricBle", "IMGcheck0"}));
    f->Show();
    RenderToPng(f.get(), Shot("article-variants-three-axes.png"));
  }
}

TEST_F(ArticleVariants, WithoutAxesTheChooserSaysSoAndCloses) {
  const struct {
    int Art;
    const char* Message;
  } cases[] = {{-1, "Pas de déclinaison 1 définie"}, {300, "Pas de déclinaisons 2 ou 3 définies"}};
  for (const auto& c : cases) {
    Boxes.clear();
    std::unique_ptr<TFRMarttab> f(Chooser(c.Art, "OFC", -1));
    ASSERT_TRUE(f) << c.Art;
    EXPECT_TRUE(f->Failed()) << c.Art;
    EXPECT_EQ(Boxes, (Strings{c.Message})) << c.Art;
    EXPECT_FALSE(OpenArticleVariants(c.Art, -1, "OFC"));
  }
}

TEST_F(ArticleVariants, OkWritesTheOFLinesAndTheirTotalFermerNothing) {
  OriginLine(500, 100);
  // "Fermer" after clicks writes nothing.
  EXPECT_FALSE(RunOpener(100, 500, "OFC", [](TFRMarttab& F) { F.CellClick(1, 1); }, false));
  EXPECT_TRUE(Lines(500).empty());
  EXPECT_EQ(OriginQty(500), "1");
  // Rouge S 2, Rouge M typed 3, Bleu S left at 0: two lines, total 5.
  EXPECT_TRUE(RunOpener(
      100, 500, "OFC",
      [](TFRMarttab& F) {
        F.CellClick(1, 1);
        F.CellClick(1, 1);
        SetVariantCellText(*F.Grid(), 1, 2, "3");
      },
      true));
  const Rows first{{"101", "2", "OF000042", "29", "Tee-shirt rouge S"}, {"102", "3", "OF000042", "29", "Tee-shirt rouge M"}};
  EXPECT_EQ(Lines(500), first);
  EXPECT_EQ(OriginQty(500), "5");
  EXPECT_EQ(Count("TBLligcomde", "CDL_CDL_IDOF=500 AND CDL_TYPAPPRO=" +
                                     std::to_string(ENUtypappro()->GetIntVal("CPR"))),
            "2");
  // Reopened: the quantities of the lines made before; confirmed unchanged,
  // the same rows and total.
  EXPECT_TRUE(RunOpener(
      100, 500, "OFC",
      [](TFRMarttab& F) {
        EXPECT_EQ(F.SGdec->Cells(1, 1), "2");
        EXPECT_EQ(F.SGdec->Cells(1, 2), "3");
        EXPECT_EQ(F.SGdec->Cells(2, 1), "0");
      },
      true));
  EXPECT_EQ(Lines(500), first);
  EXPECT_EQ(OriginQty(500), "5");
  // A cell set back to 0 leaves its line; an added one updates its line.
  EXPECT_TRUE(RunOpener(
      100, 500, "OFC",
      [](TFRMarttab& F) {
        SetVariantCellText(*F.Grid(), 1, 1, "0");
        F.CellClick(1, 2);
      },
      true));
  EXPECT_EQ(Lines(500), (Rows{{"101", "2", "OF000042", "29", "Tee-shirt rouge S"},
                              {"102", "4", "OF000042", "29", "Tee-shirt rouge M"}}));
  EXPECT_EQ(OriginQty(500), "4");
}

TEST_F(ArticleVariants, AFailureAfterTheFirstOFLineLeavesNone) {
  OriginLine(500, 100);
  Direct("CREATE TRIGGER refuse_second BEFORE INSERT ON TBLligcomde FOR EACH ROW BEGIN IF NEW.CDL_ART_ID=103 THEN "
         "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='refused'; END IF; END");
  auto grid = BuildVariantGrid(100, 500, "OFC");
  SetVariantCellText(*grid, 1, 1, "2");
  SetVariantCellText(*grid, 2, 1, "1");
  EXPECT_ANY_THROW(CreateVariantOFLines(500, *grid));
  Direct("DROP TRIGGER refuse_second");
  EXPECT_TRUE(Lines(500).empty());
  EXPECT_EQ(OriginQty(500), "1");
}

TEST_F(ArticleVariants, AChosenVariantGetsTheParentRoutingAgainWithoutADoubledOperation) {
  Gat(10, 100, 1);
  Gal(1001, 10, 10, "Coupe", 2, 1.5);
  Gal(1002, 10, 20, "Broderie", 1, 0.5);
  Gas(1, 1001, 1, 1.5);
  // Rouge M already has a routing derived from the parent's: it starts chosen.
  Exec("INSERT INTO TBLtetgamme (GAT_ID, GAT_ART_ID, GAT_GAT_ID, GAT_INDICE, GAT_DESI, GAT_DELETED) VALUES "
       "(20, 102, 10, 1, 'Ancienne', '')");
  for (int run = 0; run < 2; ++run) {
    auto grid = BuildVariantGrid(100, 10, "GATC");
    EXPECT_TRUE(grid->Data(1, 2)->Selected);
    EXPECT_FALSE(grid->Data(1, 1)->Selected);
    CreateVariantRoutings(10, *grid);
  }
  EXPECT_EQ(Sel("SELECT GAT_ID, GAT_ART_ID, GAT_GAT_ID, GAT_DESI FROM TBLtetgamme WHERE GAT_GAT_ID=10"),
            (Rows{{"20", "102", "10", "Tee-shirt rouge M"}}));
  // Only the operation declined for all variants, once, with its time line.
  EXPECT_EQ(Operations(20), (Strings{"10 1 Coupe 1.5 0"}));
}

}  // namespace article_variants_test
