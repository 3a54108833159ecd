// The deferred stock consumption after a delivery, run through the task
// dispatcher on the business fixture: the components' temporary stock
// giving their share of the delivered quantity, the stock rows taken down,
// the consumption movement's lines and stock-detail rows, the lot links,
// and the used-up rows deleted.
#include <gtest/gtest.h>

#include <sstream>

#include "../business/BusinessTest.h"
#include "MVProd/shell/MvTaskRunner.h"
#include "MVProd/stock/MvStockTasks.h"
#include "TavVcl/foundation/KwParams.h"

namespace {

class StockConsumption : public mvtest::BusinessTest {
 protected:
  void SetUp() override {
    mvtest::BusinessTest::SetUp();
    if (HasFatalFailure()) return;
    PAR_I.PutItem("STA_CSTK", Scm("SOF_CSTK"));
    Cdt = Order();
  }
  // A delivered line of Ordered units.
  int64_t Parent(double Ordered) {
    return OrderLine(Cdt, {.Article = Article("P" + std::to_string(++Seq)), .Ordered = Ordered});
  }
  // A component line of Parent with Ordered units of a new article.
  int64_t Component(int64_t ParentLine, double Ordered) {
    const int64_t art = Article("C" + std::to_string(++Seq));
    const int64_t id = OrderLine(Cdt, {.Article = art, .Ordered = Ordered});
    Sql("UPDATE TBLligcomde SET CDL_CDL_IDPAR=%d WHERE CDL_ID=%d", {ParentLine, id});
    return id;
  }
  // A reservation of Quantity for component line Line on a new stock row of
  // StockQty units of lot Lot; the temporary row's id, its stock row in Stock.
  int64_t Reserve(int64_t Line, double Quantity, double StockQty, int64_t& Stock, int64_t Lot = 0) {
    const int64_t art = std::stoll(Sel("SELECT CDL_ART_ID FROM TBLligcomde WHERE CDL_ID=" + Id(Line)).at(0).at(0));
    Stock = StockLine(art, StockQty, 1, 0, Lot);
    const int64_t id = TempStockLine(0, 0, Stock, art, Quantity);
    Sql("UPDATE TBLstotemp SET STT_CDL_ID=%d, STT_LOT_ID=%d WHERE STT_ID=%d", {Line, Lot, id});
    return id;
  }
  static std::string Id(int64_t V) { return std::to_string(V); }
  static std::string Num(const std::string& Cell) {
    std::ostringstream s;
    s << std::stod(Cell.empty() ? "0" : Cell);
    return s.str();
  }
  // "quantity/flag" of a temporary row, "gone" once deleted.
  std::string Temp(int64_t Id) {
    auto r = Sel("SELECT STT_QTCOM, STT_FLAG FROM TBLstotemp WHERE STT_ID=" + std::to_string(Id));
    return r.empty() ? "gone" : Num(r[0][0]) + "/" + r[0][1];
  }
  // The quantity of a stock row, "gone" once deleted.
  std::string StockQty(int64_t Id) {
    auto r = Sel("SELECT STK_QTCOM FROM TBLstock WHERE STK_ID=" + std::to_string(Id));
    return r.empty() ? "gone" : Num(r[0][0]);
  }
  // The consumption movement's lines as "component:quantity", by component.
  std::vector<std::string> MoveLines() {
    std::vector<std::string> out;
    for (const auto& r : Sel("SELECT MVL_CDL_ID, MVL_QTCOM, MVL_QTPRIX FROM TBLligmove JOIN TBLtetmove ON "
                             "MVT_ID=MVL_MVT_ID WHERE MVT_SCM_ID=" +
                             Id(Scm("SOF_CSTK")) + " ORDER BY MVL_CDL_ID"))
      out.push_back(r[0] + ":" + Num(r[1]) + "/" + Num(r[2]));
    return out;
  }
  int64_t Cdt = 0;
  int Seq = 0;
};

// Shares of the delivered quantity: one row of 10 gives 6 and keeps 4; a
// row of 4 for a share of 6 gives 4 and goes; two rows together never give
// more than the share, the first emptied (its stock row at exactly 0 too)
// and deleted; a position delivered 0 or negative is skipped; the lots are
// linked to the delivered lot; an item naming a global changes no global.
TEST_F(StockConsumption, ComponentsGiveTheirShareOfTheDeliveredQuantity) {
  const int64_t first = Parent(10), second = Parent(5), skipped = Parent(4), negative = Parent(4);
  const int64_t c1 = Component(first, 20), c2 = Component(first, 10);  // shares 6 and 3 for 3 delivered
  const int64_t c3 = Component(second, 10);                            // share 6 for 3 delivered
  const int64_t c4 = Component(skipped, 4), c5 = Component(negative, 4);
  int64_t s1, s2, s3, s4, s5, s6;
  const int64_t t1 = Reserve(c1, 10, 12, s1, 70);
  const int64_t t2 = Reserve(c2, 2, 2, s2);
  const int64_t t3 = Reserve(c2, 5, 5, s3, 71);
  const int64_t t4 = Reserve(c3, 4, 10, s4);
  const int64_t t5 = Reserve(c4, 4, 4, s5);
  const int64_t t6 = Reserve(c5, 4, 4, s6);
  const int64_t mask = PAR_I["GP_MASKTAV"];

  RunTask("CONSO STA", "TSK_ID=0;LilQtLiv=3| 3 |0|-2;CdlIDStr=" + Id(first) + "|" + Id(second) + "|" + Id(skipped) +
                           "|" + Id(negative) + ";LilLotID=500|501||;GP_MASKTAV=-1");

  struct {
    int64_t Temp, Stock;
    const char *TempAfter, *StockAfter;
  } cases[] = {
      {t1, s1, "4/0", "6"},       // 6 of 10
      {t2, s2, "gone", "gone"},   // the share's first 2, stock exactly 0
      {t3, s3, "4/0", "4"},       // what remains of the share: 1
      {t4, s4, "gone", "6"},      // 4 for a share of 6
      {t5, s5, "4/0", "4"},       // delivered 0
      {t6, s6, "4/0", "4"},       // delivered -2
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Temp(c.Temp), c.TempAfter) << "temporary row " << c.Temp;
    EXPECT_EQ(StockQty(c.Stock), c.StockAfter) << "stock row " << c.Stock;
  }
  // A row taken down but not emptied keeps its state.
  EXPECT_EQ(Sel("SELECT STK_ETAT FROM TBLstock WHERE STK_ID=" + Id(s1)), (tavtest::Rows{{"1"}}));
  EXPECT_EQ(MoveLines(), (std::vector<std::string>{Id(c1) + ":6/6", Id(c2) + ":3/3", Id(c3) + ":4/4"}));
  // One stock-detail row per stock row taken.
  EXPECT_EQ(Sel("SELECT MVS_STK_ID, MVS_QTCOM FROM TBLstkmove ORDER BY MVS_ID"),
            (tavtest::Rows{{Id(s1), "6"}, {Id(s2), "2"}, {Id(s3), "1"}, {Id(s4), "4"}}));
  EXPECT_EQ(Sel("SELECT NLT_LOT_IDP, NLT_LOT_IDF, NLT_QTCOM FROM TBLnomlot ORDER BY NLT_LOT_IDF"),
            (tavtest::Rows{{"500", "70", "6"}, {"500", "71", "1"}}));
  EXPECT_EQ(PAR_I["GP_MASKTAV"], mask);
}

// A delivered quantity that is no number stops the task with an error.
TEST_F(StockConsumption, AQuantityThatIsNoNumberStopsTheTask) {
  const int64_t line = Parent(10);
  int64_t stock;
  const int64_t temp = Reserve(Component(line, 10), 10, 10, stock);
  EXPECT_ANY_THROW(RunTask("CONSO STA", "TSK_ID=0;LilQtLiv=x3;CdlIDStr=" + Id(line) + ";LilLotID="));
  EXPECT_EQ(Temp(temp), "10/0");
}

// Nothing delivered to consume: no consumption movement at all.
TEST_F(StockConsumption, ATaskWithNothingToConsumeWritesNoMovement) {
  const int64_t line = Parent(10);
  int64_t stock;
  const int64_t temp = Reserve(Component(line, 10), 10, 10, stock);
  RunTask("CONSO STA", "TSK_ID=0;LilQtLiv=0|-2;CdlIDStr=" + Id(line) + "|" + Id(line) + ";LilLotID=|");
  EXPECT_EQ(Sel("SELECT COUNT(*) FROM TBLtetmove"), (tavtest::Rows{{"0"}}));
  EXPECT_EQ(Temp(temp), "10/0");
}

}  // namespace
