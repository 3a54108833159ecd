// The stock consultation of one article: its figures over two sites, a
// site filter kept to its own screen and within the user's sites, the
// quality block of a line that another session holds or whose unblocking
// fails; the movement and stock-detail screens; and the movement codes'
// screen (read only outside debug mode, a new code in PAR_I at once, the
// quick search, a used code kept).
#include <gtest/gtest.h>

#include <stdexcept>

#include "../business/BusinessTest.h"
#include "../shell/ShellDico.h"
#include "MVProd/shell/MvActions.h"
#include "MVProd/shell/MvRefChecks.h"
#include "MVProd/stock/UCODstocks.h"
#include "MVProd/stock/UFRMartmove.h"
#include "MVProd/stock/UFRMstkmove.h"
#include "MVProd/stock/UFRMstocks.h"
#include "MVProd/stock/UFRMsyscodmov.h"
#include "TavVcl/controls/KwActions.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwRtActions.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Forms.h"

TKwRtEnuItem* ENUetatstk();
TKwRtEnuItem* ENUmetval();

namespace consultation_tests {

class StockConsultation : public mvtest::BusinessTest {
 protected:
  void SetUp() override {
    BusinessTest::SetUp();
    if (HasFatalFailure()) return;
    Saved = {PAR_I["CalcStock"], PAR_I["GP_MASKTAV"], PAR_I["SITES_SELECTED"]};
    PAR_I.PutItem("CalcStock", 1);   // DIS
    PAR_I.PutItem("GP_MASKTAV", 3);  // the user sees sites 1 and 2
    PAR_I.PutItem("SITES_SELECTED", 0);
  }
  void TearDown() override {
    if (HasFailure())
      for (const std::string& box : Boxes) ADD_FAILURE() << "box: " << box;
    PAR_I.PutItem("CalcStock", Saved[0]);
    PAR_I.PutItem("GP_MASKTAV", Saved[1]);
    PAR_I.PutItem("SITES_SELECTED", Saved[2]);
    BusinessTest::TearDown();
  }
  // A stock line on site Site (its mask bit too).
  int64_t SiteLine(int64_t Art, double Qty, int64_t Site) {
    const int64_t stk = StockLine(Art, Qty);
    Sql("UPDATE TBLstock SET STK_SIT_ID=%d, STK_SITMS=%d, STK_NIVCOLI=0, STK_LOCK='' WHERE STK_ID=%d",
        {Site, Site == 1 ? 1 : 2, stk});
    return stk;
  }
  // The article of the consultation: 10 on site 1, 4 on site 2, 3 pending
  // at a sub-contractor, valued at PMP 2.5.
  int64_t Fixture() {
    const int64_t art = Article("CONS");
    Sql("UPDATE TBLarticle SET ART_METVAL=%d, ART_PMP=2.5 WHERE ART_ID=%d", {ENUmetval()->GetIntVal("PMP"), art});
    First = SiteLine(art, 10, 1);
    Second = SiteLine(art, 4, 2);
    const int64_t stt = TempStockLine(0, 0, 0, art, 3, 0, 1);
    Sql("UPDATE TBLstotemp SET STT_ETAT=%d WHERE STT_ID=%d", {ENUetatstk()->GetIntVal("STA"), stt});
    return art;
  }
  TFRMstocks* OpenStocks(int64_t Art, bool Another = false) {
    auto* f = dynamic_cast<TFRMstocks*>(
        OpenForm("FRMstocks", "ArtID=" + std::to_string(Art) + (Another ? ";MonoInstance=False" : "")));
    if (f) f->Show();
    return f;
  }
  std::string Lock(int64_t Stk) { return Cells("SELECT STK_LOCK FROM TBLstock WHERE STK_ID=%d", {Stk}).at(0); }
  std::string Refusal(const std::function<void()>& Call) {
    try {
      Call();
      return "";
    } catch (const std::exception& e) {
      return Warnings.empty() ? e.what() : Warnings.back();
    }
  }
  std::array<int64_t, 3> Saved{};
  int64_t First = 0, Second = 0;
};

TEST_F(StockConsultation, TheFiguresOfAnArticleOnTwoSites) {
  const int64_t art = Fixture();
  const TStockFigures f = ArticleStockFigures(art, 3);
  EXPECT_DOUBLE_EQ(f.Total, 14);
  EXPECT_DOUBLE_EQ(f.SubContracting, 3);
  EXPECT_TRUE(f.PmpShown);
  EXPECT_DOUBLE_EQ(f.Pmp, 2.5);
  EXPECT_DOUBLE_EQ(ArticleStockFigures(art, 2).Total, 4);
  Sql("UPDATE TBLarticle SET ART_METVAL=%d WHERE ART_ID=%d", {ENUmetval()->GetIntVal("PMP") == 1 ? 2 : 1, art});
  EXPECT_FALSE(ArticleStockFigures(art, 3).PmpShown) << "another valuation shows no PMP";
  // The filter's mask: only the sites the user sees.
  EXPECT_EQ(StockFilterSiteMask(2, 3), 2);
  EXPECT_EQ(StockFilterSiteMask(4, 3), 0);
  EXPECT_EQ(StockFilterSiteMask(6, 3), 2);
}

TEST_F(StockConsultation, TheScreenFiltersItsOwnSitesAndAnotherStillSeesAll) {
  const int64_t art = Fixture();
  TFRMstocks* f = OpenStocks(art);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->Caption(), "Stocks");
  EXPECT_EQ(f->TBLarticle->GetReccount(), 1);
  EXPECT_EQ(f->TBLstock->GetReccount(), 2);
  EXPECT_EQ(f->TBLstotemp->GetReccount(), 1) << "the line at the sub-contractor";
  EXPECT_EQ(f->EDItotal->Text(), "14.00");
  EXPECT_EQ(f->EDIsst->Text(), "3.00");
  EXPECT_EQ(f->EDIpmp->Text(), "2.50");
  EXPECT_GE(f->DBR1->ColIndex("STK_PDBRUT"), 0) << "\"Poid brut\" is the gross weight";
  EXPECT_LT(f->DBR1->ColIndex("STK_VOLUME"), 0);
  RenderToPng(f, Shot("stock-consultation.png"));
  f->FilterOnSites(2);
  EXPECT_EQ(f->TBLstock->GetReccount(), 1);
  EXPECT_EQ(f->TBLstock->Field("STK_ID")->GetAsString(), std::to_string(Second));
  EXPECT_EQ(f->EDItotal->Text(), "4.00");
  EXPECT_EQ(PAR_I["GP_MASKTAV"], 3) << "the process-wide mask is left alone";
  f->FilterOnSites(4);
  EXPECT_EQ(f->SiteMask(), 2) << "a site the user does not see changes nothing";
  TFRMstocks* other = OpenStocks(art, true);
  ASSERT_TRUE(other);
  EXPECT_EQ(other->TBLstock->GetReccount(), 2);
  EXPECT_EQ(other->EDItotal->Text(), "14.00");
  delete other;
  delete f;
}

TEST_F(StockConsultation, ALockedLineIsRefusedAndAFailingUnblockingStillFreesIt) {
  const int64_t art = Fixture();
  // The quality screens' action, opened by name; here a stand-in.
  std::unique_ptr<TKwAction> action(new TKwAction(nullptr));
  action->SetName("ACTdeblocstk");
  KwActManager->RegisterItem(action.get());
  int runs = 0;
  std::string seen;
  bool fail = false;
  action->OnExecute = [&](TObject*) {
    ++runs;
    seen = Lock(First);
    if (fail) throw std::runtime_error("déblocage en échec");
  };
  TFRMstocks* f = OpenStocks(art);
  ASSERT_TRUE(f);
  ASSERT_EQ(f->TBLstock->Field("STK_ID")->GetAsString(), std::to_string(First));
  // Another session locks the line after the screen read it.
  Sql("UPDATE TBLstock SET STK_LOCK='X' WHERE STK_ID=%d", {First});
  EXPECT_EQ(Refusal([&] { f->DBR1MenuItemClick(1); }), "Lot vérouillé");
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(Lock(First), "X") << "the other session's lock stays";
  // The screen now shows the lock itself.
  EXPECT_EQ(Refusal([&] { f->DBR1MenuItemClick(1); }), "Lot vérouillé");
  Sql("UPDATE TBLstock SET STK_LOCK='' WHERE STK_ID=%d", {First});
  f->TBLstock->Refresh();
  f->DBR1MenuItemClick(1);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(seen.substr(0, 1), "X") << "locked while the unblocking runs";
  EXPECT_EQ(PAR_I["DeblocStkID"], First);
  EXPECT_EQ(Lock(First), "");
  fail = true;
  EXPECT_THROW(RunWithStockLineLocked(First, [&] { action->Execute(); }), std::runtime_error);
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(Lock(First), "") << "cleared although the unblocking failed";
  delete f;
}

TEST_F(StockConsultation, TheMovementsOfAnArticleWithTheirStockDetail) {
  const int64_t art = Fixture();
  const int64_t mvl = Row("INSERT INTO TBLligmove (MVL_SCM_ID, MVL_ART_ID, MVL_QTCOM, MVL_QTRES, MVL_CODE, MVL_DESI, "
                          "MVL_SOC_ID, MVL_SIT_ID) VALUES (%d, %d, 6, 2, 'BL0001', 'Livraison', 1, 1)",
                          {Scm("VTE_EXP"), art});
  Sql("INSERT INTO TBLstkmove (MVS_MVL_ID, MVS_STK_ID, MVS_ART_ID, MVS_QTCOM, MVS_DOCU, MVS_SOC_ID, MVS_SIT_ID) "
      "VALUES (%d, %d, %d, 6, 'BL0001', 1, 1)",
      {mvl, First, art});
  auto* moves = dynamic_cast<TFRMartmove*>(OpenForm("FRMartmove", "Filter=MVL_ART_ID=" + std::to_string(art)));
  ASSERT_TRUE(moves);
  moves->Show();
  EXPECT_EQ(moves->Caption(), "Mouvements d'un article");
  EXPECT_EQ(moves->TBLligmove->GetReccount(), 1);
  EXPECT_EQ(moves->TBLstkmove->GetReccount(), 1);
  EXPECT_GE(moves->DBR1->ColIndex("MVL_QTRES"), 0) << "RES/FAB";
  RenderToPng(moves, Shot("stock-article-movements-history.png"));
  delete moves;
  moves = dynamic_cast<TFRMartmove*>(
      OpenForm("FRMartmove", "Filter=MVL_CDL_ID=0;Caption=Détail des services"));
  ASSERT_TRUE(moves);
  EXPECT_EQ(moves->Caption(), "Détail des services");
  delete moves;
  auto* detail = dynamic_cast<TFRMstkmove*>(OpenForm("FRMstkmove", "Filter=MVS_MVL_ID=" + std::to_string(mvl)));
  ASSERT_TRUE(detail);
  detail->Show();
  EXPECT_EQ(detail->Caption(), "Détail des mouvement de stock");
  EXPECT_EQ(detail->TBLstkmove->GetReccount(), 1);
  RenderToPng(detail, Shot("stock-movement-detail.png"));
  delete detail;
}

class MovementCodes : public mvtest::BusinessTest {
 protected:
  void UseProjectDico() { LaunchDicoHook = mvtest::ProjectDicoLaunch([this] { return Connect(); }, Project); }
  void TearDown() override {
    ReloadDico("RAZ");
    LaunchDicoHook = nullptr;
    PAR_B.PutItem("DEBUG", false);
    if (HasFailure())
      for (const std::string& box : Boxes) ADD_FAILURE() << "box: " << box;
    BusinessTest::TearDown();
  }
  // As ACTsyscodmov opens it.
  TFRMsyscodmov* OpenByAction() {
    auto* f = dynamic_cast<TFRMsyscodmov*>(OpenForm("FRMsyscodmov", "Filter=SCM_CODE not like \"ATE%%\"", ';'));
    if (f) f->Show();
    return f;
  }
};

TEST_F(MovementCodes, ReadOnlyOutsideDebugWithoutTheShopFloorCodes) {
  Sql("INSERT INTO TBLsyscodmov (SCM_CODE, SCM_DESI) VALUES ('ATE_TST', 'Atelier')", {});
  TFRMsyscodmov* f = OpenByAction();
  ASSERT_TRUE(f);
  EXPECT_EQ(f->Caption(), "Codes des mouvements");
  EXPECT_TRUE(f->TBLsyscodmov->ReadOnly);
  EXPECT_EQ(f->TBLsyscodmov->GetReccount(),
            std::stoi(Cells("SELECT COUNT(*) FROM TBLsyscodmov WHERE SCM_CODE NOT LIKE 'ATE%%'", {}).at(0)));
  EXPECT_GT(f->TBLsyscodmov->GetReccount(), 10);
  RenderToPng(f, Shot("stock-movement-codes.png"));
  delete f;
}

TEST_F(MovementCodes, ANewCodeIsInParIAtOnceFoundByItsLabelAndAUsedOneStays) {
  UseProjectDico();
  PAR_B.PutItem("DEBUG", true);
  TFRMsyscodmov* f = OpenByAction();
  ASSERT_TRUE(f);
  EXPECT_FALSE(f->TBLsyscodmov->ReadOnly);
  // The code is the table's key: the first post reserves it, the second saves the row.
  f->TBLsyscodmov->Insert();
  f->TBLsyscodmov->Field("SCM_CODE")->SetAsString("TST_NEW");
  try {
    f->TBLsyscodmov->Post();
  } catch (const std::exception&) {
  }
  f->TBLsyscodmov->Field("SCM_DESI")->SetAsString("Essai de colisage rapide");
  f->TBLsyscodmov->Field("SCM_SENS")->SetAsInt64(1);
  f->TBLsyscodmov->Post();
  const int64_t id = PAR_I["TST_NEW"];
  EXPECT_NE(id, 0) << "loaded again after the post";
  f->EDIfltdyn->SetText("colisage rap");
  ASSERT_EQ(f->TBLsyscodmov->GetReccount(), 1);
  EXPECT_EQ(f->TBLsyscodmov->Field("SCM_CODE")->GetAsString(), "TST_NEW");
  f->EDIfltdyn->SetText("");
  // Used by a movement line: kept.
  const int64_t used = Scm("VTE_EXP");
  Sql("INSERT INTO TBLligmove (MVL_SCM_ID, MVL_CODE, MVL_SOC_ID, MVL_SIT_ID) VALUES (%d, 'BL1', 1, 1)", {used});
  auto saved = ShowCheckTextHook;
  std::string shown;
  ShowCheckTextHook = [&](const std::string& Caption, const std::string&) { shown = Caption; };
  ASSERT_TRUE(f->TBLsyscodmov->Seek("SCM_ID=%d", {used}));
  std::string refusal;
  try {
    f->TBLsyscodmov->Delete();
  } catch (const std::exception& e) {
    refusal = Warnings.empty() ? e.what() : Warnings.back();
  }
  ShowCheckTextHook = saved;
  EXPECT_EQ(refusal, "Suppression refusée: élément utilisé");
  EXPECT_FALSE(shown.empty()) << "the \"Donnée utilisée\" window";
  EXPECT_EQ(Cells("SELECT COUNT(*) FROM TBLsyscodmov WHERE SCM_ID=%d", {used}).at(0), "1");
  delete f;
}

}  // namespace consultation_tests
