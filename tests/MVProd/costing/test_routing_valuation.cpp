// Routing valuation: a table of parameter texts over small routings (a
// fixed and a lot time row on a machine post, a subcontracted line with a
// lot price, a cycle row on a labour post with a coefficient) gives the
// answer texts and the lines, header, exploded and print rows written;
// malformed identifiers and a zero quantity are refused before any write;
// and the economic quantity's order of sources.
#include <string>
#include <vector>

#include "CostingTest.h"
#include "MVProd/articles/MvRoutingLines.h"
#include "MVProd/costing/MvRoutingValuation.h"
#include "TavVcl/foundation/KwParams.h"
#include "platform/rtl/Exceptions.h"

TKwRtEnuItem* ENUcodeacti();
TKwRtEnuItem* ENUtypeopgam();
TKwRtEnuItem* ENUtypliggam();
TKwRtEnuItem* ENUtypresgam();

namespace mvtest {
namespace {

class RoutingValuations : public CostingTest {
 protected:
  void SetUp() override {
    CostingTest::SetUp();
    if (HasFatalFailure()) return;
    Sql("DELETE FROM TBLparsoc WHERE PSO_CODE=%s", {"PRT_VALOPST"});
    PAR_I.PutItem("HC_UNI_ID", int64_t{61});
    PAR_I.PutItem("U_UNI_ID", int64_t{62});
    Art = Article("PIECE");
    Machine = Post("M1", "MAC", 12);
    Labour = Post("L1", "MOD", 30);
  }
  // A post of resource kind Kind whose rate family gives Rate an hour in
  // production (twice that in setting), the rate not yet current.
  int64_t Post(const std::string& Code, const std::string& Kind, double Rate) {
    const int64_t fth =
        Row("INSERT INTO TBLfamtaux (FTH_CODE, FTH_SOC_ID, FTH_SIT_ID) VALUES (%s, 1, 1)", {Code});
    Sql("INSERT INTO TBLtauxhor (THO_FTH_ID, THO_DATDEB, THO_TXPROD, THO_TXREGL, THO_SOC_ID, THO_SIT_ID) "
        "VALUES "
        "(%d, '20000101', %g, %g, 1, 1)",
        {fth, Rate, 2 * Rate});
    return Row(
        "INSERT INTO TBLposte (PST_CODE, PST_DESI, PST_TYPRES, PST_FTH_ID, PST_THO_ID, PST_SOC_ID, "
        "PST_SIT_ID) VALUES (%s, %s, %d, %d, 0, 1, 1)",
        {Code, Code, ENUtypresgam()->GetIntVal(Kind), fth});
  }
  int64_t Routing(double QtEco = 0) {
    return Row(
        "INSERT INTO TBLtetgamme (GAT_ART_ID, GAT_INDICE, GAT_QTECO, GAT_DELETED, GAT_SOC_ID, GAT_SIT_ID) "
        "VALUES (%d, 0, %g, '', 1, 1)",
        {Art, QtEco});
  }
  int64_t Line(int64_t Gat, int Number, const std::string& Type, int64_t PostId, double Price = 0,
               double Coef = 1, int64_t Subcontracted = 0) {
    return Row(
        "INSERT INTO TBLliggamme (GAL_GAT_ID, GAL_NUMOP, GAL_TYPE, GAL_PST_ID, GAL_PRIX, GAL_COEF, "
        "GAL_ART_IDST, GAL_QTECO, GAL_DELETED, GAL_SOC_ID, GAL_SIT_ID) VALUES (%d, %d, %d, %d, %g, %g, %d, "
        "0, "
        "'', 1, 1)",
        {Gat, Number, ENUtypliggam()->GetIntVal(Type), PostId, Price, Coef, Subcontracted});
  }
  struct TTime {
    double Hours = 0, Lot = 0, Cycle = 0, LumpSum = 0, Count = 1;
  };
  void Time(int64_t Gal, int64_t PostId, const TTime& T) {
    Sql("INSERT INTO TBLtpsgamme (GAS_GAL_ID, GAS_PST_ID, GAS_TYPOP, GAS_TPPREVHC, GAS_QTLOT, GAS_QTCYCLE, "
        "GAS_PXROP, GAS_NOMBRE, GAS_DELETED, GAS_SOC_ID, GAS_SIT_ID) VALUES (%d, %d, %d, %g, %g, %g, %g, %g, "
        "'', 1, "
        "1)",
        {Gal, PostId, ENUtypeopgam()->GetIntVal("PRO"), T.Hours, T.Lot, T.Cycle, T.LumpSum, T.Count});
  }
  std::string Valued(int64_t Gal) {
    const auto c = Cells("SELECT GAL_TOTTPS, GAL_VALUNI FROM TBLliggamme WHERE GAL_ID=%d", {Gal});
    return c[0] + "/" + c[1];
  }
  std::string Header(int64_t Gat) {
    const auto c = Cells("SELECT GAT_TOTTPS, GAT_VALUNI FROM TBLtetgamme WHERE GAT_ID=%d", {Gat});
    return c[0] + "/" + c[1];
  }
  // A decimal text without its trailing zeros.
  static std::string Trimmed(std::string T) {
    if (T.find('.') != std::string::npos) {
      while (T.back() == '0') T.pop_back();
      if (T.back() == '.') T.pop_back();
    }
    return T;
  }
  int64_t Art = 0, Machine = 0, Labour = 0;
};

TEST_F(RoutingValuations, ParameterTextsGiveTheirAnswersAndRows) {
  const int64_t empty = Routing();
  // A fixed row of 2 h and a row of 0.5 h per lot of 100 on the machine
  // post (12 an hour), and a subcontracted line at 3 with 45 per started
  // lot of 100.
  const int64_t mixed = Routing();
  const int64_t timed = Line(mixed, 10, "I", Machine);
  Time(timed, Machine, {.Hours = 2});
  Time(timed, Machine, {.Hours = 0.5, .Lot = 100});
  const int64_t outside = Line(mixed, 20, "E", Machine, 3, 1, Art);
  Time(outside, Machine, {.Lot = 100, .LumpSum = 45});
  // One row of 0.5 h per lot of 100.
  const int64_t capped = Routing();
  const int64_t capLine = Line(capped, 10, "I", Machine);
  Time(capLine, Machine, {.Hours = 0.5, .Lot = 100});
  // 1 h per cycle of 10 on the labour post, coefficient 2.
  const int64_t cycled = Routing();
  const int64_t cycleLine = Line(cycled, 10, "I", Labour, 0, 2);
  Time(cycleLine, Labour, {.Hours = 1, .Cycle = 10});

  struct {
    std::string Params, Answer;
    int64_t Gal, Gat;
    std::string Line, Head;
  } cases[] = {
      // No live line: zeros, and the header gets them.
      {"Mode=VGAM;GatID=" + S(empty) + ";QtCom=5;QtEco=5;Level=0;IDParent=0",
       "Result=0;Ste=0;Mod=0;Mac=0;TpsFix=0;TpsVar=0;STE_DET=", 0, empty, "", "0/0"},
      // 150 pieces: one whole lot of time (Trunc), two started lots of
      // subcontracting (Ceiling): 24 + 6 + 450 + 90 = 570.
      {"Mode=VGAM;GatID=" + S(mixed) + ";QtCom=150;QtEco=150;Level=0;IDParent=0",
       "Result=3.8;Ste=3.6;Mod=0;Mac=0.2;TpsFix=2.5;TpsVar=0;STE_DET=", timed, mixed, "0.016667/0.2",
       "0.016667/3.8"},
      // A cap of 50 makes three lots of 150; a cap of 1 leaves the lot of 100.
      {"mode=CPRIX;GATID=" + S(capped) + ";QtCom=150;QtEco=50;Level=1;IDParent=7",
       "Result=0.12;Ste=0;Mod=0;Mac=0.12;TpsFix=1.5;TpsVar=0;STE_DET=", capLine, 0, "0.01/0.12", ""},
      {" Mode = CPRIX ; GatID=" + S(capped) + ";QtCom=150;QtEco=1;Level=1;IDParent=7;AddToYim=X;PrvArtId=" +
           S(Art) + ";PrvLevel=2;PrvPrtID=0;PrvPrtJet=5",
       "Result=0.04;Ste=0;Mod=0;Mac=0.04;TpsFix=0.5;TpsVar=0;STE_DET=", capLine, 0, "0.003333/0.04", ""},
      // A cycle row scales with the quantity and the coefficient.
      {"Mode=VGAM;GatID=" + S(cycled) + ";QtCom=20;QtEco=20;Level=0;IDParent=0",
       "Result=6;Ste=0;Mod=6;Mac=0;TpsFix=0;TpsVar=4;STE_DET=", cycleLine, cycled, "0.1/3", "0.2/6"},
      // VGAL: the type and price of the text; an internal line sent as "E".
      {"Mode=VGAL;GalID=" + S(timed) + ";GalType=" + S(ENUtypliggam()->GetIntVal("E")) +
           ";GalPrix=4;QtCom=10;QtEco=10",
       "Result=4", timed, 0, "0.016667/4", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Params);
    EXPECT_EQ(ValoRoutingLine(c.Params), c.Answer);
    if (c.Gal != 0) {
      const auto v = Cells(
          "SELECT ROUND(GAL_TOTTPS, 6), ROUND(GAL_VALUNI, 6) FROM TBLliggamme WHERE GAL_ID=%d", {c.Gal});
      EXPECT_EQ(Trimmed(v[0]) + "/" + Trimmed(v[1]), c.Line);
    }
    if (c.Gat != 0) {
      const auto h = Cells(
          "SELECT ROUND(GAT_TOTTPS, 6), ROUND(GAT_VALUNI, 6) FROM TBLtetgamme WHERE GAT_ID=%d", {c.Gat});
      EXPECT_EQ(Trimmed(h[0]) + "/" + Trimmed(h[1]), c.Head);
    }
  }
  // The posts' current rates were refreshed.
  EXPECT_NE(Cells("SELECT PST_THO_ID FROM TBLposte WHERE PST_ID=%d", {Machine})[0], "0");
  // The cost-price runs wrote one exploded row each, the second one its
  // print line; no other call wrote any.
  EXPECT_EQ(
      Sel(SqlFormat(
              "SELECT TP0_LEVEL, TP0_IDPARENT, TP0_ART_ID, TP0_GAL_ID, TP0_PST_ID, TP0_QTCOM, TP0_PXUNI, "
              "TP0_UNI_IDPX, TP0_TYPDEC FROM TBLtmpnol ORDER BY TP0_ID",
              {}, deMySql)
              .Str()),
      (tavtest::Rows{{"1", "7", S(Art), S(capLine), S(Machine), "1", "0.12", "61", "A"},
                     {"1", "7", S(Art), S(capLine), S(Machine), "1", "0.04", "61", "A"}}));
  EXPECT_EQ(Sel("SELECT YIM_TYPLIG, YIM_ART_ID, YIM_LEVEL, YIM_IMPRESS, YIM_PXRUN, YIM_QTCOM, YIM_GAL_ID, "
                "YIM_GAT_ID, YIM_PRTJETON FROM TBLimptmp"),
            (tavtest::Rows{{"GAL", S(Art), "2", "PRV", "6", "150", S(capLine), S(capped), "5"}}));
}

TEST_F(RoutingValuations, MalformedTextsAndAZeroQuantityWriteNothing) {
  const int64_t gat = Routing();
  const int64_t gal = Line(gat, 10, "I", Machine);
  Time(gal, Machine, {.Hours = 1});
  Sql("UPDATE TBLliggamme SET GAL_TOTTPS=9, GAL_VALUNI=9 WHERE GAL_ID=%d", {gal});
  const std::string galId = S(gal);
  for (const std::string& text : std::vector<std::string>{
           "Mode=VGAL;GalID=" + galId + ";DELETE FROM TBLposte;GalType=1;QtCom=1;QtEco=1",
           "Mode=VGAL;GalID=" + galId + " OR 1=1;GalType=1;QtCom=1;QtEco=1",
           "Mode=VGAL;GalType=1;QtCom=1;QtEco=1",
           "Mode=VGAM;GatID=" + S(gat) + ";QtCom=1;QtEco=1;Level=x;IDParent=0",
           "Mode=VGAM;GatID=" + S(gat) + ";QtCom=1;QtEco=1;Level=0;IDParent=0;PrvPrtID=1;DROP",
           "Mode=VGAM;GatID=" + S(gat) + ";QtCom=1;QtEco=1;Level=0;IDParent=0;PrvPrtID=2 OR 1=1"}) {
    SCOPED_TRACE(text);
    EXPECT_THROW(ValoRoutingLine(text), EConvertError);
  }
  // A zero quantity is refused with its own message.
  try {
    ValoRoutingLine("Mode=VGAM;GatID=" + S(gat) + ";QtCom=0;QtEco=1;Level=0;IDParent=0");
    ADD_FAILURE() << "QtCom=0 valued";
  } catch (const EConvertError& e) {
    EXPECT_NE(std::string(e.what()).find("QtCom"), std::string::npos) << e.what();
  }
  EXPECT_EQ(
      Cells("SELECT COUNT(*) FROM TBLposte WHERE PST_THO_ID=0 AND PST_ID IN (%d, %d)", {Machine, Labour})[0],
      "2");
  EXPECT_EQ(Valued(gal), "9/9");
  EXPECT_EQ(Header(gat), "0/0");
}

TEST_F(RoutingValuations, TheEconomicQuantityComesFromTheFirstSourceNotZero) {
  const int64_t rfa =
      Row("INSERT INTO TBLregfab (RFA_CODE, RFA_QTECO, RFA_SOC_ID, RFA_SIT_ID) VALUES ('RF1', 25, 1, 1)", {});
  const int64_t rge = Row(
      "INSERT INTO TBLreggest (RGE_CODE, RGE_QTECO, RGE_SOC_ID, RGE_SIT_ID) VALUES ('RG1', 40, 1, 1)", {});
  const int64_t made = ENUcodeacti()->GetIntVal("E");
  struct {
    double Routing, ArticleQty;
    bool Made;
    double Rule, Manage, Expected;
  } cases[] = {
      {12, 30, true, 25, 40, 12},  // the routing's own
      {0, 30, true, 25, 40, 30},   // the article's
      {0, 0, true, 25, 40, 25},    // made: the manufacturing rule, whatever the management rule
      {0, 0, false, 25, 40, 40},   // otherwise the management rule
      {0, 0, true, 0, 40, 7},      // all four 0 for a made article: the default
      {0, 0, false, 25, 0, 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.Routing) + " " + std::to_string(c.ArticleQty) + (c.Made ? " made" : ""));
    Sql("UPDATE TBLregfab SET RFA_QTECO=%g WHERE RFA_ID=%d", {c.Rule, rfa});
    Sql("UPDATE TBLreggest SET RGE_QTECO=%g WHERE RGE_ID=%d", {c.Manage, rge});
    Sql("UPDATE TBLarticle SET ART_QTECO=%g, ART_CODEACTI=%d, ART_RFA_ID=%d, ART_RGE_ID=%d WHERE ART_ID=%d",
        {c.ArticleQty, c.Made ? made : 0, rfa, rge, Art});
    const int64_t gat = Routing(c.Routing);
    EXPECT_DOUBLE_EQ(GetEconomicQty(static_cast<int32_t>(gat), static_cast<int32_t>(Art), 7), c.Expected);
  }
  // The routing screens reach both through the hooks.
  ASSERT_TRUE(RoutingValuation().GetEconomicQty);
  ASSERT_TRUE(RoutingValuation().ValoRoutingLine);
}

}  // namespace
}  // namespace mvtest
