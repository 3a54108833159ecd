// Packing: what a pack may take, its contents and totals (one article and
// unit, else 0), "Mise en stock" of a single-article pack (a stock line
// holding its packed lines, one packaging unit consumed through a COL_SOR
// movement naming it) and the refusal of a multi-product pack, which
// writes nothing; and the packing screen opened by its action.
#include <gtest/gtest.h>

#include "../business/BusinessTest.h"
#include "MVProd/stock/UCODcolisage.h"
#include "MVProd/stock/UFRMcolisage.h"
#include "TavVcl/controls/KwActions.h"
#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/controls/KwRtActions.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Forms.h"

TKwRtEnuItem* ENUtyparticle();

namespace packing_tests {

class Packing : public mvtest::BusinessTest {
 protected:
  void SetUp() override {
    BusinessTest::SetUp();
    if (HasFatalFailure()) return;
    Saved = {PAR_I["CalcStock"], PAR_I["GP_MASKTAV"]};
    PAR_I.PutItem("CalcStock", 1);  // DIS
    PAR_I.PutItem("GP_MASKTAV", 1);
    PAR_I.PutItem("GP_MASKSOC", 1);
    Box = Article("CARTON", {.Type = ENUtyparticle()->GetIntVal("COL")});
    Sql("UPDATE TBLarticle SET ART_NIVCOLI=1 WHERE ART_ID=%d", {Box});
    BoxStock = Line(Box, 2);
    List = PrepList("COL_PAL");
  }
  void TearDown() override {
    if (HasFailure())
      for (const std::string& box : Boxes) ADD_FAILURE() << "box: " << box;
    PAR_I.PutItem("CalcStock", Saved[0]);
    PAR_I.PutItem("GP_MASKTAV", Saved[1]);
    BusinessTest::TearDown();
  }
  int64_t Line(int64_t Art, double Qty, int64_t Unit = 0) {
    const int64_t stk = StockLine(Art, Qty);
    Sql("UPDATE TBLstock SET STK_SITMS=1, STK_NIVCOLI=0, STK_STK_IDPAR=0, STK_LIT_ID=0, STK_UNI_IDCO=%d WHERE "
        "STK_ID=%d",
        {Unit, stk});
    return stk;
  }
  // A pack of the list in the box, consuming it or not.
  int64_t Pack(const std::string& Label, bool Consume = true) {
    const int64_t id = TempStockLine(List, 0, 0, 0, 0, 3, 1);
    Sql("UPDATE TBLstotemp SET STT_ART_IDCOLI=%d, STT_NIVCOLI=1, STT_ETIQUETTE=%s, STT_FLINV=%s WHERE STT_ID=%d",
        {Box, Label, Consume ? "X" : "", id});
    return id;
  }
  int Count(const std::string& Table, TSqlFragment Where, std::initializer_list<TSqlArg> Args) {
    return std::stoi(Sel("SELECT COUNT(*) FROM " + Table + " WHERE " + SqlFormat(Where, Args, deMySql).Str())
                         .at(0)
                         .at(0));
  }
  std::array<int64_t, 2> Saved{};
  int64_t Box = 0, BoxStock = 0, List = 0;
};

TEST_F(Packing, ContentsAndTotalsFollowTheArticlesAndUnits) {
  const int64_t art = Article("VIS"), other = Article("ECROU");
  const int64_t kg = Unit("KG"), pc = Unit("PC");
  const int64_t a = Line(art, 5, kg), b = Line(art, 3, kg), c = Line(other, 2, kg), d = Line(art, 1, pc);
  const int64_t pack = Pack("E1");
  // A pick already holds 1 of a.
  TempStockLine(0, 0, a, art, 1);
  EXPECT_DOUBLE_EQ(AddToPack(a, 0, pack), 4) << "what is still free";
  EXPECT_DOUBLE_EQ(AddToPack(a, 0, pack), 0) << "taken in full: nothing added";
  EXPECT_DOUBLE_EQ(AddToPack(b, 0, pack), 3);
  TPackTotals t = UpdatePackTotals(pack);
  EXPECT_EQ(t.Count, 2);
  EXPECT_DOUBLE_EQ(t.Qty, 7);
  EXPECT_EQ(t.ArtId, art);
  EXPECT_EQ(t.UniId, kg);
  EXPECT_EQ(Cells("SELECT STT_NBCOLI, STT_ART_ID FROM TBLstotemp WHERE STT_ID=%d", {pack}),
            (std::vector<std::string>{"2", std::to_string(art)}));
  // The content line's picture of its stock line.
  EXPECT_EQ(Cells("SELECT STT_SENS, STT_FLAG, STT_LIT_ID FROM TBLstotemp WHERE STT_STT_IDPAR=%d AND STT_STK_ID=%d",
                  {pack, b}),
            (std::vector<std::string>{"-1", "0", std::to_string(List)}));
  // Another unit of the same article, then another article: mixed.
  const int64_t mixedUnits = Pack("E2"), mixedArticles = Pack("E3");
  AddToPack(d, 0, mixedUnits);
  AddToPack(Line(art, 2, kg), 0, mixedUnits);
  t = UpdatePackTotals(mixedUnits);
  EXPECT_EQ(t.Count, 2);
  EXPECT_EQ(t.ArtId, 0);
  EXPECT_DOUBLE_EQ(t.Qty, 0);
  AddToPack(c, 0, mixedArticles);
  AddToPack(Line(art, 2, kg), 0, mixedArticles);
  EXPECT_EQ(UpdatePackTotals(mixedArticles).ArtId, 0);
  // What the pack may take: level below 1, in no pack, of no list.
  EXPECT_EQ(Count("TBLstock", "%s", {PackableStockWhere(art, 1)}), 5);
  EXPECT_EQ(Count("TBLstock", "%s", {PackableStockWhere(art, 0)}), 0);
}

TEST_F(Packing, APackOfOneArticleIsStockedWithItsLinesAndConsumesOneBox) {
  const int64_t art = Article("VIS");
  const int64_t a = Line(art, 5), b = Line(art, 3);
  const int64_t pack = Pack("E1");
  AddToPack(a, 0, pack);
  AddToPack(b, 0, pack);
  UpdatePackTotals(pack);
  const TMoveToStockResult r = MoveToStock(List, 0);
  EXPECT_EQ(r.Refused, 0);
  ASSERT_EQ(r.StockLines.size(), 1u);
  const int64_t stk = r.StockLines[0];
  EXPECT_EQ(Cells("SELECT STK_ART_ID, STK_QTCOM, STK_NBCOLI, STK_NIVCOLI, STK_ART_IDCOLI, STK_ETIQUETTE FROM "
                  "TBLstock WHERE STK_ID=%d",
                  {stk}),
            (std::vector<std::string>{std::to_string(art), "8", "2", "1", std::to_string(Box), "E1"}));
  EXPECT_EQ(Count("TBLstock", "STK_STK_IDPAR=%d", {stk}), 2) << "its two packed lines";
  EXPECT_EQ(Count("TBLstock", "%s", {PackableStockWhere(art, 1)}), 0) << "packed lines are no longer offered";
  EXPECT_EQ(std::stod(Cells("SELECT STK_QTCOM FROM TBLstock WHERE STK_ID=%d", {BoxStock}).at(0)), 1)
      << "one box consumed";
  EXPECT_EQ(Count("TBLstotemp", "STT_LIT_ID=%d", {List}), 0) << "the pack and its contents are gone";
  // The consumption's movement names the box and the line it came from.
  const std::string mvt = Cells("SELECT LIT_MVT_ID FROM TBLtetlistpre WHERE LIT_ID=%d", {List}).at(0);
  ASSERT_NE(mvt, "0");
  EXPECT_EQ(Cells("SELECT MVT_SCM_ID FROM TBLtetmove WHERE MVT_ID=%s", {mvt}).at(0), std::to_string(Scm("COL_SOR")));
  EXPECT_EQ(Cells("SELECT MVL_ART_ID, MVL_QTCOM, MVL_SCM_ID, MVL_SENS, LJ1.MVS_STK_ID FROM TBLligmove LEFT JOIN "
                  "TBLstkmove AS LJ1 ON LJ1.MVS_MVL_ID=MVL_ID WHERE MVL_MVT_ID=%s",
                  {mvt}),
            (std::vector<std::string>{std::to_string(Box), "1", std::to_string(Scm("COL_SOR")), "-1",
                                      std::to_string(BoxStock)}));
  // A second pack keeps the list's header; without a box left nothing is consumed.
  Sql("UPDATE TBLstock SET STK_QTCOM=0 WHERE STK_ID=%d", {BoxStock});
  const int64_t next = Pack("E2");
  AddToPack(Line(art, 1), 0, next);
  UpdatePackTotals(next);
  EXPECT_EQ(MoveToStock(List, next).StockLines.size(), 1u);
  EXPECT_EQ(Cells("SELECT LIT_MVT_ID FROM TBLtetlistpre WHERE LIT_ID=%d", {List}).at(0), mvt);
  EXPECT_EQ(Count("TBLligmove", "MVL_MVT_ID=%s", {mvt}), 1);
}

TEST_F(Packing, AMultiProductPackIsRefusedAndNothingIsWritten) {
  const int64_t art = Article("VIS"), other = Article("ECROU");
  const int64_t single = Pack("E1"), mixed = Pack("E2"), empty = Pack("E3");
  AddToPack(Line(art, 2), 0, single);
  UpdatePackTotals(single);
  const int64_t a = Line(art, 5), c = Line(other, 2);
  AddToPack(a, 0, mixed);
  AddToPack(c, 0, mixed);
  UpdatePackTotals(mixed);
  const int stockRows = Count("TBLstock", "1=1", {});
  const TMoveToStockResult r = MoveToStock(List, 0);
  EXPECT_EQ(r.Refused, 1);
  EXPECT_EQ(r.StockLines.size(), 1u) << "the single-article pack still goes";
  ASSERT_FALSE(Boxes.empty());
  EXPECT_EQ(Boxes.back(), "Opération interdite sur colisage multi-produit");
  EXPECT_EQ(Count("TBLstock", "1=1", {}), stockRows + 1);
  EXPECT_EQ(Count("TBLstotemp", "STT_ID=%d OR STT_STT_IDPAR=%d", {mixed, mixed}), 3) << "the pack stays whole";
  EXPECT_EQ(Count("TBLstock", "STK_ID IN (%d, %d) AND STK_STK_IDPAR=0", {a, c}), 2);
  EXPECT_EQ(Count("TBLstotemp", "STT_ID=%d", {empty}), 1) << "an empty pack is skipped silently";
  // Alone, by "De l'élément pointé": refused again, nothing written.
  Boxes.clear();
  EXPECT_EQ(MoveToStock(List, mixed).Refused, 1);
  EXPECT_EQ(Count("TBLstock", "1=1", {}), stockRows + 1);
}

TEST_F(Packing, AFailureInThePackLeavesNothingOfIt) {
  const int64_t art = Article("VIS");
  const int64_t a = Line(art, 5);
  const int64_t pack = Pack("E1");
  AddToPack(a, 0, pack);
  UpdatePackTotals(pack);
  const int stockRows = Count("TBLstock", "1=1", {});
  // The consumption's stock-detail row cannot be written.
  Exec("RENAME TABLE TBLstkmove TO TBLstkmove_off");
  EXPECT_ANY_THROW(MoveToStock(List, 0));
  Exec("RENAME TABLE TBLstkmove_off TO TBLstkmove");
  EXPECT_EQ(Count("TBLstock", "1=1", {}), stockRows) << "no pack stock line";
  EXPECT_EQ(Count("TBLstock", "STK_ID=%d AND STK_STK_IDPAR=0", {a}), 1);
  EXPECT_EQ(std::stod(Cells("SELECT STK_QTCOM FROM TBLstock WHERE STK_ID=%d", {BoxStock}).at(0)), 2);
  EXPECT_EQ(Count("TBLstotemp", "STT_ID=%d OR STT_STT_IDPAR=%d", {pack, pack}), 2) << "the pack stays whole";
  EXPECT_EQ(Count("TBLligmove", "MVL_SCM_ID=%d", {Scm("COL_SOR")}), 0);
  // A retry stocks it once.
  Boxes.clear();
  EXPECT_EQ(MoveToStock(List, 0).StockLines.size(), 1u);
  EXPECT_EQ(Count("TBLstock", "1=1", {}), stockRows + 1);
}

TEST_F(Packing, TheScreenOpensByItsActionOnThePackingLists) {
  const int64_t art = Article("VIS");
  const int64_t pack = Pack("E1");
  AddToPack(Line(art, 5), 0, pack);
  AddToPack(Line(art, 3), 0, pack);
  UpdatePackTotals(pack);
  PrepList("VTE_CDE");
  // As ACTcolisage opens it.
  auto* f = dynamic_cast<TFRMcolisage*>(OpenForm("FRMcolisage", "", ';'));
  ASSERT_TRUE(f);
  f->Show();
  EXPECT_EQ(f->Caption(), "Colisage");
  EXPECT_EQ(f->TBLtetlistpre->GetReccount(), 1) << "packing lists only";
  EXPECT_EQ(f->TBLstotemp->GetReccount(), 1) << "the packs, not their contents";
  EXPECT_EQ(f->TBLstotemp2->GetReccount(), 2);
  EXPECT_FALSE(f->BTNadd->Visible()) << "on the articles page";
  RenderToPng(f, Shot("stock-packing.png"));
  f->BTN3MenuItemClick(2);
  EXPECT_EQ(Count("TBLstock", "STK_NIVCOLI=1 AND STK_ART_ID=%d", {art}), 1);
  EXPECT_EQ(f->TBLstotemp->GetReccount(), 0);
  delete f;
}

}  // namespace packing_tests
