// The OF state from its quantities, the launch and lot of a line, the
// preparation lists an OF asks for and the consumption of its components.
#include <gtest/gtest.h>

#include "MVProd/manufacturing/MvOFModel.h"
#include "MVProd/manufacturing/MvOFMovements.h"
#include "MVProd/stock/MvStockServices.h"
#include "MVProd/stock/UCODlistbuild.h"
#include "ManufacturingTest.h"

namespace {

using namespace mvtest::states;

class OFState : public mvtest::ManufacturingTest {};

TEST_F(OFState, TheStateFollowsTheQuantitiesOfTheOfAndItsCoProducts) {
  struct TCase {
    const char* Name;
    double Ordered, Received, Rejected;
    int64_t Before;
    double CoOrdered, CoReceived;  // a co-product line when CoOrdered > 0
    int64_t After;
  };
  const TCase cases[] = {
      {"partly received", 10, 4, 0, L, 0, 0, R},
      {"received and rejected", 10, 8, 2, R, 0, 0, T},
      {"all rejected once launched", 10, 0, 10, L, 0, 0, L},
      {"all rejected once received", 10, 0, 10, R, 0, 0, L},
      {"all rejected once terminated", 10, 0, 10, T, 0, 0, L},
      {"all rejected, never launched", 10, 0, 10, D, 0, 0, D},
      {"co-product incomplete", 10, 10, 0, R, 5, 2, R},
      {"co-product complete", 10, 10, 0, R, 5, 5, T},
      {"closed", 10, 10, 0, S, 0, 0, S},
      {"prepared, nothing launched", 10, 0, 0, P, 0, 0, D},
      {"received to the line's decimals", 10, 9.9999999, 0, R, 0, 0, T},
  };
  const int64_t art = Article("PF");
  for (const TCase& c : cases) {
    const int64_t of =
        Of(art, {.Ordered = c.Ordered, .Delivered = c.Received, .Rejected = c.Rejected, .State = c.Before});
    if (c.CoOrdered > 0) {
      const int64_t co = OfChild(of, "SOF_TET", c.CoOrdered, c.CoReceived);
      Sql("UPDATE TBLligcomde SET CDL_TYPAPPRO=1024 WHERE CDL_ID=%d", {co});
    }
    UpdateOFState(of);
    EXPECT_EQ(IntCell("SELECT CDL_ETATOF FROM TBLligcomde WHERE CDL_ID=%d", {of}), c.After) << c.Name;
  }
}

TEST_F(OFState, TheFirstLaunchIsTheLowestAndALotNeedsBothIds) {
  const int64_t art = Article("PF");
  const int64_t of = Of(art), bare = Of(art);
  const int64_t first = OfChild(of, "SOF_LCT", 3);
  OfChild(of, "SOF_LCT", 4);
  EXPECT_EQ(GetFirstLaunchLine(of), first);
  EXPECT_EQ(GetFirstLaunchLine(bare), 0);
  Sql("UPDATE TBLligcomde SET CDL_LOT_ID=7 WHERE CDL_ID=%d", {of});
  SetLineLot(of, 0);
  EXPECT_EQ(IntCell("SELECT CDL_LOT_ID FROM TBLligcomde WHERE CDL_ID=%d", {of}), 7);
  SetLineLot(of, 9);
  EXPECT_EQ(IntCell("SELECT CDL_LOT_ID FROM TBLligcomde WHERE CDL_ID=%d", {of}), 9);
}

TEST_F(OFState, LaunchedAndRemainingQuantitiesAndTheirRecalculation) {
  const int64_t art = Article("PF");
  const int64_t of = Of(art, {.Ordered = 30, .Delivered = 9, .Rejected = 9, .State = L});
  const int64_t closed = Of(art, {.Ordered = 30, .Delivered = 9, .State = S});
  for (int64_t id : {of, closed}) {
    OfChild(id, "SOF_LCT", 10, 4, 1);
    OfChild(id, "SOF_LCT", 20);
    // A cancelled launch and its counter-line, both closed.
    for (double q : {5.0, -5.0}) {
      const int64_t l = OfChild(id, "SOF_LCT", q, q);
      Sql("UPDATE TBLligcomde SET CDL_ETAT=8 WHERE CDL_ID=%d", {l});
    }
  }
  EXPECT_EQ(OFLaunchedQty(of), 30);
  EXPECT_EQ(OFRemainingToLaunch(of), 0);
  EXPECT_EQ(OFRemainingToReceive(of), 25);
  EXPECT_EQ(OFComponentShare(20, 10), 2);
  EXPECT_EQ(OFComponentShare(20, 0), 0);
  RecalcOFQuantities(of);
  RecalcOFQuantities(closed);
  EXPECT_EQ(
      Lines(
          SqlFormat("SELECT CDL_QTLIV, CDL_QTREB, CDL_ETATOF FROM TBLligcomde WHERE CDL_ID IN (%d, %d) ORDER "
                    "BY CDL_ID",
                    {of, closed}, deMySql)
              .Str()),
      (std::vector<std::string>{"4|1|4", "9|0|16"}));
}

TEST_F(OFState, TheSwitchesHaveTheirDefaultsUntilTheCompanySetsThem) {
  EXPECT_EQ(OFSwitch(TOFSwitch::EntryWithoutLaunch), "O");
  EXPECT_EQ(OFSwitch(TOFSwitch::CoproductsApart), "O");
  EXPECT_EQ(OFSwitch(TOFSwitch::RejectsHeld), "N");
  EXPECT_STREQ(OFSwitchKey(TOFSwitch::LaunchNeedsStock), "OF_LCTBLQCMP");
  Param("OF_QTREB", "O");
  EXPECT_TRUE(OFSwitchOn(TOFSwitch::RejectsHeld));
}

// The list steps replaced by doubles that record each list as it is
// built, validated or shown.
class OFMovements : public mvtest::ManufacturingTest {
 protected:
  void SetUp() override {
    mvtest::ManufacturingTest::SetUp();
    FSaved = OFListSteps();
    OFListSteps() = {
        [this](int64_t Lit) {
          Steps.push_back("build " + Header(Lit));
          return NeedsOperator;
        },
        [this](int64_t Lit) { Steps.push_back("validate " + Header(Lit)); },
        [this](int64_t Lit) { Steps.push_back("show " + Header(Lit)); },
    };
  }
  void TearDown() override {
    OFListSteps() = FSaved;
    mvtest::ManufacturingTest::TearDown();
  }
  // The list's code, origin, line, OF, quantities and negative flag, and
  // how many list headers exist at that moment.
  std::string Header(int64_t Lit) {
    auto c = Cells(
        "SELECT LIT_SCM_ID, LIT_SCM_IDFROM, LIT_CDL_ID, LIT_CDL_ID1, LIT_CDT_ID, LIT_QTAPP, LIT_QTREB, "
        "LIT_LIENNEG, LIT_ASUPPR, LIT_TYPE FROM TBLtetlistpre WHERE LIT_ID=%d",
        {Lit});
    auto code = [](const std::string& Id) {
      for (const char* k : {"SOF_CSTK", "SOF_LCT", "SOF_REC", "SOF_TET"})
        if (std::to_string(PAR_I[k]) == Id) return std::string(k);
      return Id;
    };
    return code(c[0]) + "<" + code(c[1]) + " line=" + (c[2] == Launch ? "launch" : c[2]) +
           " of=" + (c[3] == OfId ? "of" : c[3]) + " cdt=" + (c[4] == Cdt ? "ok" : c[4]) +
           " qty=" + Short(c[5]) + "/" + Short(c[6]) + " neg=" + Short(c[7]) + " del=" + Short(c[8]) +
           " type=" + c[9] + " lists=" + std::to_string(Count("TBLtetlistpre", "1=1"));
  }
  std::vector<std::string> Steps;
  bool NeedsOperator = false;
  std::string Launch, OfId, Cdt;

 private:
  TOFListSteps FSaved;
};

TEST_F(OFMovements, ALaunchConsumesThenReceivesTheByProductsInASecondList) {
  const int64_t of = Of(Article("PF"));
  const int64_t launch = OfChild(of, "SOF_LCT", 10);
  OfId = std::to_string(of), Launch = std::to_string(launch), Cdt = std::to_string(HeaderOf(of));
  PostOFLineMovement(of, launch, Scm("SOF_CSTK"), Scm("SOF_LCT"), 10, 0);
  EXPECT_EQ(Steps,
            (std::vector<std::string>{
                "build SOF_CSTK<SOF_LCT line=launch of=of cdt=ok qty=10/0 neg= del=X type=1 lists=1",
                "validate SOF_CSTK<SOF_LCT line=launch of=of cdt=ok qty=10/0 neg= del=X type=1 lists=1",
                "build SOF_CSTK<SOF_LCT line=launch of=of cdt=ok qty=10/0 neg=X del=X type=1 lists=2",
                "validate SOF_CSTK<SOF_LCT line=launch of=of cdt=ok qty=10/0 neg=X del=X type=1 lists=2",
            }));

  // From the OF screen: one list, shown to the operator when it needs him.
  Steps.clear();
  NeedsOperator = true;
  ConsumeOFComponents(of, launch);
  EXPECT_EQ(Steps, (std::vector<std::string>{
                       "build SOF_CSTK<SOF_TET line=launch of=of cdt=ok qty=0/0 neg= del=X type=1 lists=3",
                       "show SOF_CSTK<SOF_TET line=launch of=of cdt=ok qty=0/0 neg= del=X type=1 lists=3",
                   }));

  // A receipt asks for one list; an operation's movements for none.
  Steps.clear();
  NeedsOperator = false;
  PostOFLineMovement(of, launch, Scm("SOF_REC"), Scm("SOF_REC"), 4, 1);
  PostOperationMovements(1, launch, Scm("ATE_FAB"), 0, 0, 5);
  EXPECT_EQ(Steps, (std::vector<std::string>{
                       "build SOF_REC<SOF_REC line=launch of=of cdt=ok qty=4/1 neg= del=X type=1 lists=4",
                       "validate SOF_REC<SOF_REC line=launch of=of cdt=ok qty=4/1 neg= del=X type=1 lists=4",
                   }));
}

TEST_F(OFMovements, TheStockBuilderTakesTheComponentsThenTheByProductOfALaunch) {
  PAR_I.PutItem("MaskDestock", 1);
  const int64_t comp = Article("C1", {.Tracking = 0});
  const int64_t of = Of(Article("PF"));
  const int64_t used = OfChild(of, "SOF_RES", 30, 0, 0, comp),
                byProduct = OfChild(of, "SOF_RES", -5, 0, 0, comp);
  Sql("UPDATE TBLligcomde SET CDL_CONSO=1, CDL_DESTOCK=1, CDL_TRACAB=0, CDL_NOTLIV='', CDL_MDM_ID=0 WHERE "
      "CDL_ID IN "
      "(%d, %d)",
      {used, byProduct});
  const int64_t launch = OfChild(of, "SOF_LCT", 10);
  // The list's lines as "document line:quantity" and its code as the
  // builder leaves it.
  auto listed = [this](int64_t Lit) {
    std::string out =
        Cell("SELECT LIT_SCM_ID FROM TBLtetlistpre WHERE LIT_ID=%d", {Lit}) == std::to_string(Scm("SOF_REC"))
            ? "SOF_REC"
            : "SOF_CSTK";
    for (const std::string& l : Lines(
             SqlFormat("SELECT LIL_CDL_ID, LIL_QTLIV FROM TBLliglistpre WHERE LIL_LIT_ID=%d ORDER BY LIL_ID",
                       {Lit}, deMySql)
                 .Str()))
      out += " " + l;
    return out;
  };
  OFListSteps().Build = [&](int64_t Lit) {
    const bool operatorNeeded = BuildPrepListLines(Lit);
    Steps.push_back("built " + listed(Lit));
    return operatorNeeded;
  };
  PostOFLineMovement(of, launch, Scm("SOF_CSTK"), Scm("SOF_LCT"), 10, 0);
  const std::string u = std::to_string(used), b = std::to_string(byProduct);
  EXPECT_EQ(Steps.size(), 4u);
  EXPECT_EQ(Steps[0], "built SOF_CSTK " + u + "|30");
  EXPECT_EQ(Steps[2], "built SOF_REC " + b + "|5");
}

TEST_F(OFMovements, ComponentsAreConsumedByTheirMethodAtTheirDecimals) {
  enum : int64_t { LCT = 1, LAS = 2, ROF = 4, OPE = 8 };
  struct TCase {
    const char* Name;
    int64_t Method;
    double OfQty, Required;
    const char* Rejects;  // OF_QTREB
    int64_t Arro;         // CDL_ARRO
    int64_t LineState;
    double Expected;
  };
  const TCase cases[] = {
      {"launched 3 + 4, share 2", LCT, 10, 20, "N", 0, 2, 14},
      {"produced 5, rejects apart", ROF, 10, 20, "N", 0, 2, 10},
      {"produced 5 and 1 rejected", ROF, 10, 20, "O", 0, 2, 12},
      {"entries 2 + 3, share 0.5", OPE, 10, 5, "N", 0, 2, 2.5},
      {"entries, a third at 1 decimal", OPE, 3, 1, "N", 1, 2, 1.7},
      {"entries, a third without decimals of its own", OPE, 3, 1, "N", 0, 2, 1.6667},
      {"entries, a third at 2 decimals", OPE, 3, 1, "N", 2, 2, 1.67},
      {"serving list", LAS, 10, 20, "N", 0, 2, 0},
      {"closed line", LCT, 10, 20, "N", 0, 8, 0},
      {"OF of quantity 0", LCT, 0, 20, "N", 0, 2, 0},
  };
  const int64_t art = Article("PF"), comp = Article("VIS");
  for (const TCase& c : cases) {
    Param("OF_QTREB", c.Rejects);
    const int64_t of = Of(art, {.Ordered = c.OfQty, .Delivered = 5, .Rejected = 1});
    OfChild(of, "SOF_LCT", 3);
    OfChild(of, "SOF_LCT", 4);
    const int64_t op = Row("INSERT INTO TBLligof (OFL_CDL_IDOF, OFL_OPER) VALUES (%d, 10)", {of});
    for (double q : {2.0, 3.0})
      Sql("INSERT INTO TBLsaisieof (OFA_CDL_IDOF, OFA_OFL_ID, OFA_QTCOM) VALUES (%d, %d, %g)", {of, op, q});
    const int64_t line = OfChild(of, "SOF_RES", c.Required, 0, 0, comp);
    Exec(SqlFormat(
             "UPDATE TBLligcomde SET CDL_CONSO=%d, CDL_OFL_ID=%d, CDL_ETAT=%d, CDL_ARRO=%d WHERE CDL_ID=%d",
             {c.Method, op, c.LineState, c.Arro, line}, deMySql)
             .Str());
    EXPECT_DOUBLE_EQ(StockServices().CalcComponentConsumption(line), c.Expected) << c.Name;
  }
  EXPECT_EQ(CalcComponentConsumption(999999), 0);
}

TEST_F(OFMovements, TheProducedQuantityCountsCoProductsAndRejectsOnRequest) {
  const int64_t of = Of(Article("PF"), {.Ordered = 10, .Delivered = 5, .Rejected = 1});
  const int64_t co = OfChild(of, "SOF_TET", 4, 2, 1);
  Sql("UPDATE TBLligcomde SET CDL_TYPAPPRO=1024 WHERE CDL_ID=%d", {co});
  EXPECT_EQ(GetOFProducedQty(of), 5);
  Param("OF_QTCOP", "N");
  EXPECT_EQ(GetOFProducedQty(of), 7);
  Param("OF_QTREB", "O");
  EXPECT_EQ(GetOFProducedQty(of), 9);
  EXPECT_EQ(GetOFProducedQty(0), 0);
}

}  // namespace
