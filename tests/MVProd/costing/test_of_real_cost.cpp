// The real cost of an OF per launch: an OF of 10 with a co-product line,
// one component, a consumption, a shop-floor entry and receipts on the
// launch and on the co-product; the cost under the switches, the unit
// prices the receipts get (shared 70/30, a share above 100, a receipt of 0),
// a launch without receipt, the recalculation's differences and its range.
#include <string>
#include <vector>

#include "CostingTest.h"
#include "MVProd/costing/MvOFRealCost.h"
#include "MVProd/costing/UFRMrecalculPrOF.h"
#include "MVProd/stock/MvStockServices.h"
#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Forms.h"

TKwRtEnuItem* ENUtypappro();

namespace mvtest {
namespace {

class OFRealCost : public CostingTest {
 protected:
  void SetUp() override {
    CostingTest::SetUp();
    if (HasFatalFailure()) return;
    for (const char* p : {"OF_PRXMAT", "OF_PRXTPS", "OF_PRXSST", "PRT_METDESTK"})
      Sql("DELETE FROM TBLparsoc WHERE PSO_CODE=%s", {p});
    PAR_S.PutItem("SCM_PXREVIENT", "(" + S(Scm("SOF_RES")) + "," + S(Scm("SOF_REC")) + ")");
    PAR_S.PutItem("SOF_RES", S(Scm("SOF_RES")));
    const int64_t cdt = Order({.Code = "OF1", .Kind = 16});
    Of = Line(cdt, "SOF_TET", 10, 0);
    Sql("UPDATE TBLligcomde SET CDL_RPXP='X' WHERE CDL_ID=%d", {Of});
    CoProduct = Line(cdt, "SOF_TET", 5, 0);
    Sql("UPDATE TBLligcomde SET CDL_PPX=30, CDL_TYPAPPRO=%d WHERE CDL_ID=%d",
        {ENUtypappro()->GetIntVal("CPR"), CoProduct});
    Launch = Line(cdt, "SOF_LCT", 10, 0);
    // Planned material 2 × 15; consumed 60 on the launch; 2 h at 15 entered.
    Component = Line(cdt, "SOF_RES", 2, 15);
    Move(Component, "SOF_RES", 2, -1, 30);
    Sql("INSERT INTO TBLsaisieof (OFA_CDL_IDOF, OFA_CDL_IDLCT, OFA_TPPASS, OFA_TAUX, OFA_SOC_ID, OFA_SIT_ID) "
        "VALUES "
        "(%d, %d, 2, 15, 1, 1)",
        {Of, Launch});
    // Received: 4 on the launch's own product, 2 and 0 on the co-product.
    Own = Move(Launch, "SOF_REC", 4, 1, 0);
    Co = Move(CoProduct, "SOF_REC", 2, 1, 0);
    Zero = Move(CoProduct, "SOF_REC", 0, 1, 0);
  }
  int64_t Line(int64_t Cdt, const std::string& Movement, double Qty, double Price) {
    const int64_t id = OrderLine(Cdt, {.Article = 0, .Movement = Movement, .Ordered = Qty});
    Sql("UPDATE TBLligcomde SET CDL_CDL_IDOF=%d, CDL_PRIX=%g, CDL_HPRIXREV='' WHERE CDL_ID=%d",
        {Of != 0 ? Of : id, Price, id});
    return id;
  }
  int64_t Move(int64_t CdlId, const std::string& Movement, double Qty, int Direction, double Price) {
    return Row(
        "INSERT INTO TBLligmove (MVL_CDL_IDOF, MVL_CDL_ID, MVL_CDL_IDLCT, MVL_SCM_ID, MVL_QTCOM, MVL_SENS, "
        "MVL_PRIX, MVL_HTEUR, MVL_PXREVUNI, MVL_TYPLIG, MVL_SOC_ID, MVL_SIT_ID) VALUES (%d, %d, %d, %d, %g, "
        "%d, %g, %g, 0, '', 1, 1)",
        {Of, CdlId, Launch, Scm(Movement), Qty, Direction, Price, Price * Qty});
  }
  void Param(const std::string& Code, const std::string& Value) {
    Sql("DELETE FROM TBLparsoc WHERE PSO_CODE=%s", {Code});
    Sql("INSERT INTO TBLparsoc (PSO_CODE, PSO_SOC_LINK, PSO_SOC_ID, PSO_VALACT, PSO_VALDEF) VALUES (%s, 1, "
        "1, %s, "
        "%s)",
        {Code, Value, Value});
  }
  // "planned/real" unit prices of a receipt, rounded to 4 places.
  std::string Priced(int64_t Mvl) {
    const auto c =
        Cells("SELECT ROUND(MVL_PRIX, 4), ROUND(MVL_PXREVUNI, 4) FROM TBLligmove WHERE MVL_ID=%d", {Mvl});
    auto trimmed = [](std::string T) {
      if (T.find('.') != std::string::npos) {
        while (T.back() == '0') T.pop_back();
        if (T.back() == '.') T.pop_back();
      }
      return T;
    };
    return trimmed(c[0]) + "/" + trimmed(c[1]);
  }
  int64_t Of = 0, CoProduct = 0, Launch = 0, Component = 0, Own = 0, Co = 0, Zero = 0;
};

TEST_F(OFRealCost, TheReceiptsShareTheCostOfTheLaunch) {
  // QL 10 + 2 received on the co-product = 12, QO 15, QR 6: consumed
  // 60 / 12 × 6 = 30, plus 30 entered; planned 30 × 6 / 15 = 12.
  EXPECT_DOUBLE_EQ(CalcOFRealCost(Of, Launch, "RECALC"), 60);
  EXPECT_EQ(Priced(Own), "2.1/10.5");  // 70 % over 4
  EXPECT_EQ(Priced(Co), "1.8/9");      // 30 % over 2
  EXPECT_EQ(Priced(Zero), "3.6/18");   // 30 % over 1
  // Planned material instead of the consumed one.
  Param("OF_PRXMAT", "T");
  EXPECT_DOUBLE_EQ(CalcOFRealCost(Of, Launch, "RECALC"), 42);
  Param("OF_PRXMAT", "R");
  // Co-products above 100: the launch's own product takes nothing.
  Sql("UPDATE TBLligcomde SET CDL_PPX=120 WHERE CDL_ID=%d", {CoProduct});
  CalcOFRealCost(Of, Launch, "RECALC");
  EXPECT_EQ(Priced(Own), "0/0");
  // Without the split every receipt takes the cost per received unit.
  Sql("UPDATE TBLligcomde SET CDL_RPXP='' WHERE CDL_ID=%d", {Of});
  CalcOFRealCost(Of, Launch, "RECALC");
  EXPECT_EQ(Priced(Own), "2/10");
  EXPECT_EQ(Priced(Zero), "2/10");
  // The stock validation reaches it through its service.
  ASSERT_TRUE(StockServices().CalcOFRealCost);
  EXPECT_DOUBLE_EQ(StockServices().CalcOFRealCost(Of, Launch, "RECALC"), 60);
}

TEST_F(OFRealCost, ALaunchWithoutReceiptAndTheRecalculation) {
  // No receipt: 0 and nothing written.
  Sql("UPDATE TBLligmove SET MVL_SCM_ID=0, MVL_PRIX=7 WHERE MVL_SCM_ID=%d", {Scm("SOF_REC")});
  EXPECT_DOUBLE_EQ(CalcOFRealCost(Of, Launch, "RECALC"), 0);
  EXPECT_EQ(Cells("SELECT COUNT(*) FROM TBLligmove WHERE MVL_PRIX=7", {})[0], "3");
  EXPECT_DOUBLE_EQ(RecalcOFRealCost(Of, Launch, ""), 0);
  // Inside a caller's transaction (a consumption list validated before any
  // receipt), the early answer keeps the caller's work.
  if (FDesignSession) {
    TKwTransaction outer(*FDesignSession);
    Sql("UPDATE TBLligmove SET MVL_PRIX=8 WHERE MVL_PRIX=7", {});
    EXPECT_DOUBLE_EQ(CalcOFRealCost(Of, Launch, ""), 0);
    EXPECT_NO_THROW(outer.Commit());
    EXPECT_EQ(Cells("SELECT COUNT(*) FROM TBLligmove WHERE MVL_PRIX=8", {})[0], "3");
    Sql("UPDATE TBLligmove SET MVL_PRIX=7 WHERE MVL_PRIX=8", {});
  } else {
    ADD_FAILURE() << "no data session";
  }
  Sql("UPDATE TBLligmove SET MVL_SCM_ID=%d, MVL_PRIX=0 WHERE MVL_PRIX=7", {Scm("SOF_REC")});
  // A returned piece (-1) lowers QR for the real cost; the recalculation
  // counts positive receipts only and prices the return by its size.
  const int64_t back = Move(Launch, "SOF_REC", -1, 1, 0);
  Sql("UPDATE TBLligcomde SET CDL_RPXP='' WHERE CDL_ID=%d", {Of});
  // QR 5: 60 / 12 × 5 = 25 consumed + 30 entered.
  EXPECT_DOUBLE_EQ(CalcOFRealCost(Of, Launch, "RECALC"), 55);
  EXPECT_EQ(Priced(Own), "2/11");
  EXPECT_DOUBLE_EQ(RecalcOFRealCost(Of, Launch, "RECALC"), 60);
  EXPECT_EQ(Priced(back), "2/10");
  // The range conditions of the recalculation screen.
  EXPECT_EQ(OFRangeCondition(0, 0).Str(), "");
  EXPECT_EQ(OFRangeCondition(5, 0).Str(), " AND CDL_CDL_IDOF>=5");
  EXPECT_EQ(OFRangeCondition(0, 9).Str(), " AND CDL_CDL_IDOF<=9");
  EXPECT_EQ(OFRangeCondition(5, 9).Str(), " AND CDL_CDL_IDOF>=5 AND CDL_CDL_IDOF<=9");
  Sql("UPDATE TBLligmove SET MVL_PXREVUNI=0", {});
  EXPECT_EQ(RecalcOFRangeRealCost(Of + 1, 0), 0);
  EXPECT_EQ(Priced(Own), "2/0");
  EXPECT_EQ(RecalcOFRangeRealCost(0, 0), 1);
  EXPECT_EQ(Priced(Own), "2/10");
}

TEST_F(OFRealCost, TheRecalculationScreenKeepsItsRangeAndRecalculates) {
  Sql("UPDATE TBLligcomde SET CDL_RPXP='' WHERE CDL_ID=%d", {Of});
  {
    std::unique_ptr<TFRMrecalculPrOF> f(dynamic_cast<TFRMrecalculPrOF*>(OpenForm("FRMrecalculPrOF", "")));
    ASSERT_NE(f, nullptr);
    f->Show();
    ASSERT_EQ(f->TBLparam->GetReccount(), 1);
    // From this OF on: its launch is recalculated.
    ASSERT_TRUE(f->TBLparam->Edit());
    f->TBLparam->Field("PAR_CDL_IDOF1")->SetAsInteger(static_cast<int32_t>(Of));
    f->TBLparam->Post();
    f->TBLparam->Refresh();
    Boxes.clear();
    ASSERT_TRUE(f->BTNrecalprof->OnClick);
    f->BTNrecalprof->OnClick(f->BTNrecalprof);
    EXPECT_EQ(Boxes, std::vector<std::string>{"Recalcul terminé"});
    EXPECT_EQ(Priced(Own), "2/10");
    RenderToPng(f.get(), Shot("of-real-cost-recalculation.png"));
  }
  // The range is offered again at the next opening, on the same row.
  std::unique_ptr<TFRMrecalculPrOF> again(dynamic_cast<TFRMrecalculPrOF*>(OpenForm("FRMrecalculPrOF", "")));
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(Cells("SELECT COUNT(*) FROM TBLparam WHERE PAR_ECRAN='FRMrecalculPrOF'", {})[0], "1");
  EXPECT_EQ(again->TBLparam->Field("PAR_CDL_IDOF1")->GetAsInteger(), Of);
}

// The screen is also opened by name from the OF screen: the recalculation
// keeps the menu action's right. A plain user whose group lacks it is
// refused, the action named by its caption, and nothing is recalculated.
TEST_F(OFRealCost, APlainUserWithoutTheMenuRightIsRefusedTheRecalculation) {
  Sql("UPDATE TBLligcomde SET CDL_RPXP='' WHERE CDL_ID=%d", {Of});
  TRegisteredAction action("ACTrecalculprof", "ActF1171");
  std::unique_ptr<TFRMrecalculPrOF> f(dynamic_cast<TFRMrecalculPrOF*>(OpenForm("FRMrecalculPrOF", "")));
  ASSERT_NE(f, nullptr);
  f->Show();
  {
    TPlainUser plain;
    Boxes.clear();
    EXPECT_ANY_THROW(f->BTNrecalprof->OnClick(f->BTNrecalprof));
    EXPECT_EQ(Boxes, std::vector<std::string>{"\"ACTrecalculprof\" : accès non autorisé. Votre groupe "
                                              "d'utilisateurs n'a pas ce droit ; demandez-le à l'administrateur "
                                              "du dossier."});
    EXPECT_EQ(Priced(Own), "0/0") << "nothing recalculated";
    // Once the group has the action's right, the same user recalculates.
    const int64_t row = Row("INSERT INTO TBLtavrix (TAV_TBLVER) VALUES (1)", {});
    SetBlobText(SqlFormat("SELECT TAV_ID, TAV_DRMENUS FROM TBLtavrix WHERE TAV_ID=%d", {row}, deMySql), "TAV_DRMENUS",
                "ActF1171=00000002");
    Boxes.clear();
    f->BTNrecalprof->OnClick(f->BTNrecalprof);
    EXPECT_EQ(Boxes, std::vector<std::string>{"Recalcul terminé"});
    EXPECT_EQ(Priced(Own), "2/10");
  }
}

}  // namespace
}  // namespace mvtest
