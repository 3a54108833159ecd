// Article cost price on a small three-level fixture: an assembly of 2 with
// its routing (one hour fixed on a machine post at 10), a bought component
// and a sub-assembly whose own component is bought; the TBLligpr lines per
// family (value in the level, cumulated value, quantity, rates found for
// the family) and the header's totals; the selling price from the lines.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "CostingTest.h"
#include "MVProd/costing/MvArticleCostPrice.h"
#include "MVProd/shell/MvShellServices.h"
#include "TavVcl/foundation/KwParams.h"
#include "platform/rtl/Exceptions.h"

TKwRtEnuItem* ENUcodeacti();
TKwRtEnuItem* ENUmetval();
TKwRtEnuItem* ENUtypeopgam();
TKwRtEnuItem* ENUtypliggam();
TKwRtEnuItem* ENUtypresgam();
TKwRtEnuItem* ENUtypsegprx();

namespace mvtest {
namespace {

class ArticleCostPrice : public CostingTest {
 protected:
  int64_t Art(const std::string& Code, const std::string& Acti, double FixedPrice,
              const std::string& Family) {
    const int64_t id = Article(Code);
    Sql("UPDATE TBLarticle SET ART_CODEACTI=%d, ART_PFIGE=%g, ART_FAMPR=%d WHERE ART_ID=%d",
        {ENUcodeacti()->GetIntVal(Acti), FixedPrice, ENUtypsegprx()->GetIntVal(Family), id});
    return id;
  }
  int64_t Nomenclature(int64_t ArtId) {
    const int64_t id =
        Row("INSERT INTO TBLtetnomenc (NOT_ART_ID, NOT_QTLOT, NOT_GERE, NOT_INDICE, NOT_DELETED, "
            "NOT_SOC_ID, NOT_SIT_ID) VALUES (%d, 1, 'X', 0, '', 1, 1)",
            {ArtId});
    Sql("UPDATE TBLarticle SET ART_NOT_ID=%d WHERE ART_ID=%d", {id, ArtId});
    return id;
  }
  // A line of Qty; a lump sum of LumpSum when it is not negative.
  void Line(int64_t Not, int Index, int64_t ArtId, double Qty, int64_t Own = 0, double LumpSum = -1) {
    Sql("INSERT INTO TBLlignomenc (NOL_NOT_ID, NOL_INDEX, NOL_ART_ID, NOL_QTCOM, NOL_QTLOT, NOL_UNI_ID, "
        "NOL_PCCHUTE, "
        "NOL_NOT_IDINDI, NOL_QTFIXE, NOL_TYPE, NOL_METDESTK, NOL_ART_IDCHUT, NOL_DESI, NOL_DELETED, "
        "NOL_FORFAIT, "
        "NOL_VAL, NOL_SOC_ID, NOL_SIT_ID) VALUES (%d, %d, %d, %g, 0, 0, 0, %d, 0, 1, 1, 0, '', '', %s, %g, "
        "1, 1)",
        {Not, Index, ArtId, Qty, Own, LumpSum >= 0 ? "X" : "", LumpSum >= 0 ? LumpSum : 0.0});
  }
};

TEST_F(ArticleCostPrice, ThreeLevelsGiveTheirFamilyLinesAndTheHeaderTotals) {
  const int64_t top = Art("TOP", "E", 0, "MAT"), sub = Art("SUB", "E", 0, "MAT");
  const int64_t bought = Art("TOLE", "A", 2, "MAT"), screw = Art("VIS", "A", 3, "MAT");
  const int64_t subNom = Nomenclature(sub);
  Line(subNom, 1, screw, 4);
  const int64_t topNom = Nomenclature(top);
  Line(topNom, 1, bought, 2);
  Line(topNom, 2, sub, 1, subNom);
  // The assembly's routing: one hour whatever the quantity, at 10.
  const int64_t fth =
      Row("INSERT INTO TBLfamtaux (FTH_CODE, FTH_SOC_ID, FTH_SIT_ID) VALUES ('F1', 1, 1)", {});
  Sql("INSERT INTO TBLtauxhor (THO_FTH_ID, THO_DATDEB, THO_TXPROD, THO_TXREGL, THO_SOC_ID, THO_SIT_ID) "
      "VALUES (%d, "
      "'20000101', 10, 20, 1, 1)",
      {fth});
  const int64_t post =
      Row("INSERT INTO TBLposte (PST_CODE, PST_DESI, PST_TYPRES, PST_FTH_ID, PST_SOC_ID, PST_SIT_ID) "
          "VALUES ('M1', 'M1', %d, %d, 1, 1)",
          {ENUtypresgam()->GetIntVal("MAC"), fth});
  const int64_t gat =
      Row("INSERT INTO TBLtetgamme (GAT_ART_ID, GAT_INDICE, GAT_QTECO, GAT_DELETED, GAT_SOC_ID, "
          "GAT_SIT_ID) VALUES (%d, 0, 2, '', 1, 1)",
          {top});
  const int64_t gal =
      Row("INSERT INTO TBLliggamme (GAL_GAT_ID, GAL_NUMOP, GAL_TYPE, GAL_PST_ID, GAL_COEF, GAL_QTECO, "
          "GAL_DELETED, GAL_SOC_ID, GAL_SIT_ID) VALUES (%d, 10, %d, %d, 1, 0, '', 1, 1)",
          {gat, ENUtypliggam()->GetIntVal("I"), post});
  Sql("INSERT INTO TBLtpsgamme (GAS_GAL_ID, GAS_PST_ID, GAS_TYPOP, GAS_TPPREVHC, GAS_QTLOT, GAS_QTCYCLE, "
      "GAS_NOMBRE, "
      "GAS_DELETED, GAS_SOC_ID, GAS_SIT_ID) VALUES (%d, %d, %d, 1, 0, 0, 1, '', 1, 1)",
      {gal, post, ENUtypeopgam()->GetIntVal("PRO")});
  // Rates: the material's for all articles.
  const int64_t rate =
      Row("INSERT INTO TBLfampr (FPR_SEGPRX, FPR_PCFGX, FPR_PCMRG, FPR_SOC_ID, FPR_SIT_ID) VALUES "
          "(%d, 10, 20, 1, 1)",
          {ENUtypsegprx()->GetIntVal("MAT")});
  const int64_t prt =
      Row("INSERT INTO TBLtetpr (PRT_ART_ID, PRT_NOT_IDIND, PRT_GAT_ID, PRT_METVAL, PRT_QTECO, "
          "PRT_TYPE, PRT_SOC_ID, PRT_SIT_ID) VALUES (%d, 0, %d, %d, 2, 2, 1, 1)",
          {top, gat, ENUmetval()->GetIntVal("PF")});

  // Material: 2 × 2 at 2 on the top level, 4 × 2 at 3 in the sub-assembly;
  // machine: 10 for the hour.
  EXPECT_DOUBLE_EQ(CalcArticleCostPrice(prt, top, true), 42);
  auto fam = [](const char* Code) { return S(ENUtypsegprx()->GetIntVal(Code)); };
  EXPECT_EQ(
      Sel(SqlFormat(
              "SELECT PRL_FAMPR, ROUND(PRL_VALNIV, 4), ROUND(PRL_VALCUM, 4), ROUND(PRL_QUANT, 4), "
              "ROUND(PRL_PCFGX, 2), ROUND(PRL_PCMRG, 2), PRL_FPR_ID FROM TBLligpr WHERE PRL_PRT_ID=%d ORDER "
              "BY PRL_FAMPR",
              {prt}, deMySql)
              .Str()),
      (tavtest::Rows{{fam("MAT"), "16.0000", "16.0000", "12.0000", "10.00", "20.00", S(rate)},
                     {fam("MAC"), "5.0000", "5.0000", "0.0000", "0.00", "0.00", "0"}}));
  EXPECT_EQ(
      Cells("SELECT ROUND(PRT_VALEUR, 4), ROUND(PRT_TPSFIXE, 4), ROUND(PRT_PVCALC, 4) FROM TBLtetpr WHERE "
            "PRT_ID=%d",
            {prt}),
      (std::vector<std::string>{"21.0000", "1.0000", "26.1200"}));
  // Print lines: the nodes, the routing, the components.
  EXPECT_NE(Cells("SELECT COUNT(*) FROM TBLimptmp WHERE YIM_PRT_ID=%d", {prt})[0], "0");
  // The selling price follows edited rates.
  Sql("UPDATE TBLligpr SET PRL_PCMRG=0 WHERE PRL_PRT_ID=%d", {prt});
  CalcCostPriceSalePrice(prt);
  EXPECT_EQ(Cells("SELECT ROUND(PRT_PVCALC, 4), ROUND(PRT_PVACC, 4) FROM TBLtetpr WHERE PRT_ID=%d", {prt}),
            (std::vector<std::string>{"22.6000", "22.6000"}));
  // A header of quantity 0 is refused.
  Sql("UPDATE TBLtetpr SET PRT_QTECO=0 WHERE PRT_ID=%d", {prt});
  EXPECT_THROW(CalcArticleCostPrice(prt, top, false), EConvertError);
  EXPECT_NE(Cells("SELECT COUNT(*) FROM TBLligpr WHERE PRL_PRT_ID=%d", {prt})[0], "0");
}

TEST_F(ArticleCostPrice, TheBatchLogsEachArticleAndGoesOnAfterAFailure) {
  PAR_I.PutItem("GP_MASKMS", int64_t{1});
  // An empty range: its start and end lines, into the log file.
  std::remove(CostPriceLogFile().c_str());
  ASSERT_TRUE(ShellServices().CalcCostPriceBatch);
  ShellServices().CalcCostPriceBatch("ZZZ1", "ZZZ2", 0, false, false, false, false);
  {
    std::ifstream in(CostPriceLogFile());
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str().rfind("Debut ", 0), 0u) << text.str();
    EXPECT_NE(text.str().find("\nTerminé - (0/0) \n"), std::string::npos) << text.str();
  }
  // A failing article is logged and the next one calculated.
  for (const char* code : {"AAA1", "AAA2"}) {
    const int64_t id = Article(code);
    Sql("UPDATE TBLarticle SET ART_SITMS=1, ART_ACTIF='O' WHERE ART_ID=%d", {id});
  }
  const int64_t bad = std::stoll(Cells("SELECT ART_ID FROM TBLarticle WHERE ART_CODE='AAA1'", {})[0]);
  Sql("INSERT INTO TBLtetpr (PRT_ART_ID, PRT_NOT_IDIND, PRT_QTECO, PRT_TYPE, PRT_SOC_ID, PRT_SIT_ID) VALUES "
      "(%d, 0, 0, "
      "2, 1, 1)",
      {bad});
  std::vector<std::string> lines;
  CalcCostPriceBatch([&](const std::string& Line) { lines.push_back(Line); }, "AAA1", "AAA2", 0, false, false,
                     false, false);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[1], "(1/2) - AAA1 AAA1 / ");
  EXPECT_EQ(lines[2], "ERREUR SUR CALCUL : ABANDON");
  EXPECT_EQ(lines[3], "(2/2) - AAA2 AAA2 / ");
  EXPECT_EQ(lines[4], "Terminé - (1/2) ");
  EXPECT_EQ(Cells("SELECT COUNT(*) FROM TBLtetpr WHERE PRT_TYPE=2 AND PRT_DATCAL<>''", {})[0], "1");
}

TEST_F(ArticleCostPrice, LumpSumsNotManagedComponentsAndTheRateLookupOrder) {
  const int64_t top = Art("TOP", "E", 0, "MAT");
  Sql("UPDATE TBLarticle SET ART_FT1_ID=5 WHERE ART_ID=%d", {top});
  const int64_t plain = Art("TOLE", "A", 2, "MAT"), lump = Art("PEINT", "A", 100, "MAT");
  const int64_t kit = Art("KIT", "A", 50, "MAT");
  const int64_t kitNom = Nomenclature(kit);
  Sql("UPDATE TBLtetnomenc SET NOT_GERE='' WHERE NOT_ID=%d", {kitNom});
  const int64_t topNom = Nomenclature(top);
  Line(topNom, 1, plain, 1);
  Line(topNom, 2, lump, 3, 0, 7);   // a lump sum of 7, once
  Line(topNom, 3, kit, 2, kitNom);  // not managed: no price, its quantity counts
  const int64_t mat = ENUtypsegprx()->GetIntVal("MAT");
  // The five lookups, from the most particular (overhead 5) to the family's
  // (1); a row for an article and one for its technical family cannot be
  // stored twice, with and without the calculated article.
  const struct {
    int64_t Calc, Art, Ft1;
    double Overhead;
  } rates[] = {{top, top, 0, 5}, {0, top, 0, 4}, {top, 0, 5, 3}, {0, 0, 5, 2}, {0, 0, 0, 1}};
  const int64_t prt =
      Row("INSERT INTO TBLtetpr (PRT_ART_ID, PRT_NOT_IDIND, PRT_GAT_ID, PRT_METVAL, PRT_QTECO, "
          "PRT_TYPE, PRT_SOC_ID, PRT_SIT_ID) VALUES (%d, 0, 0, %d, 1, 2, 1, 1)",
          {top, ENUmetval()->GetIntVal("PF")});
  const struct {
    std::vector<int> Rows;
    std::string Overhead;
  } cases[] = {{{0, 2, 4}, "5.00"}, {{1, 2, 4}, "4.00"}, {{2, 4}, "3.00"},
               {{3, 4}, "2.00"},    {{4}, "1.00"},       {{}, "0.00"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Overhead);
    Sql("DELETE FROM TBLfampr", {});
    int64_t expected = 0;
    for (const int r : c.Rows) {
      const int64_t id =
          Row("INSERT INTO TBLfampr (FPR_SEGPRX, FPR_ART_IDCALC, FPR_ART_ID, FPR_FT1_ID, FPR_PCFGX, "
              "FPR_PCMRG, FPR_SOC_ID, FPR_SIT_ID) VALUES (%d, %d, %d, %d, %g, 0, 1, 1)",
              {mat, rates[r].Calc, rates[r].Art, rates[r].Ft1, rates[r].Overhead});
      if (r == c.Rows.front()) expected = id;
    }
    // 2 + 7 once + 0 for the kit; quantities 1 + 1 + 2.
    EXPECT_DOUBLE_EQ(CalcArticleCostPrice(prt, top, false), 9);
    EXPECT_EQ(
        Cells(
            "SELECT ROUND(PRL_VALNIV, 4), ROUND(PRL_QUANT, 4), ROUND(PRL_PCFGX, 2), PRL_FPR_ID FROM TBLligpr "
            "WHERE PRL_PRT_ID=%d",
            {prt}),
        (std::vector<std::string>{"9.0000", "4.0000", c.Overhead, S(expected)}));
  }
}

TEST_F(ArticleCostPrice, ASubAssemblyGivesItsRatesAndAnArticleWithoutNomenclatureItsRouting) {
  const int64_t mat = ENUtypsegprx()->GetIntVal("MAT");
  const int64_t top = Art("TOP", "E", 0, "MAT"), sub = Art("SUB", "E", 0, "MAT"),
                screw = Art("VIS", "A", 3, "MAT");
  const int64_t subNom = Nomenclature(sub);
  Line(subNom, 1, screw, 1);
  Line(Nomenclature(top), 1, sub, 1, subNom);
  // The family is first written by the sub-assembly: its own rate wins.
  Row("INSERT INTO TBLfampr (FPR_SEGPRX, FPR_ART_IDCALC, FPR_ART_ID, FPR_FT1_ID, FPR_PCFGX, FPR_PCMRG, "
      "FPR_SOC_ID, "
      "FPR_SIT_ID) VALUES (%d, 0, 0, 0, 10, 0, 1, 1)",
      {mat});
  Row("INSERT INTO TBLfampr (FPR_SEGPRX, FPR_ART_IDCALC, FPR_ART_ID, FPR_FT1_ID, FPR_PCFGX, FPR_PCMRG, "
      "FPR_SOC_ID, "
      "FPR_SIT_ID) VALUES (%d, 0, %d, 0, 7, 0, 1, 1)",
      {mat, sub});
  const int64_t method = ENUmetval()->GetIntVal("PF");
  const int64_t prt =
      Row("INSERT INTO TBLtetpr (PRT_ART_ID, PRT_NOT_IDIND, PRT_GAT_ID, PRT_METVAL, PRT_QTECO, "
          "PRT_TYPE, PRT_SOC_ID, PRT_SIT_ID) VALUES (%d, 0, 0, %d, 1, 2, 1, 1)",
          {top, method});
  EXPECT_DOUBLE_EQ(CalcArticleCostPrice(prt, top, false), 3);
  EXPECT_EQ(
      Cells("SELECT ROUND(PRL_PCFGX, 2), ROUND(PRL_VALCUM, 4) FROM TBLligpr WHERE PRL_PRT_ID=%d", {prt}),
      (std::vector<std::string>{"7.00", "3.0000"}));

  // An article without nomenclature: only its routing, one fixed hour at 12.
  const int64_t plate = Art("PLAQUE", "E", 0, "MAT");
  const int64_t fth =
      Row("INSERT INTO TBLfamtaux (FTH_CODE, FTH_SOC_ID, FTH_SIT_ID) VALUES ('F2', 1, 1)", {});
  Sql("INSERT INTO TBLtauxhor (THO_FTH_ID, THO_DATDEB, THO_TXPROD, THO_TXREGL, THO_SOC_ID, THO_SIT_ID) "
      "VALUES (%d, "
      "'20000101', 12, 24, 1, 1)",
      {fth});
  const int64_t post =
      Row("INSERT INTO TBLposte (PST_CODE, PST_DESI, PST_TYPRES, PST_FTH_ID, PST_SOC_ID, PST_SIT_ID) "
          "VALUES ('L1', 'L1', %d, %d, 1, 1)",
          {ENUtypresgam()->GetIntVal("MOD"), fth});
  const int64_t gat =
      Row("INSERT INTO TBLtetgamme (GAT_ART_ID, GAT_INDICE, GAT_QTECO, GAT_DELETED, GAT_SOC_ID, "
          "GAT_SIT_ID) VALUES (%d, 0, 1, '', 1, 1)",
          {plate});
  const int64_t gal =
      Row("INSERT INTO TBLliggamme (GAL_GAT_ID, GAL_NUMOP, GAL_TYPE, GAL_PST_ID, GAL_COEF, GAL_QTECO, "
          "GAL_DELETED, GAL_SOC_ID, GAL_SIT_ID) VALUES (%d, 10, %d, %d, 1, 0, '', 1, 1)",
          {gat, ENUtypliggam()->GetIntVal("I"), post});
  Sql("INSERT INTO TBLtpsgamme (GAS_GAL_ID, GAS_PST_ID, GAS_TYPOP, GAS_TPPREVHC, GAS_QTLOT, GAS_QTCYCLE, "
      "GAS_NOMBRE, "
      "GAS_DELETED, GAS_SOC_ID, GAS_SIT_ID) VALUES (%d, %d, %d, 1, 0, 0, 1, '', 1, 1)",
      {gal, post, ENUtypeopgam()->GetIntVal("PRO")});
  const int64_t bare =
      Row("INSERT INTO TBLtetpr (PRT_ART_ID, PRT_NOT_IDIND, PRT_GAT_ID, PRT_METVAL, PRT_QTECO, "
          "PRT_TYPE, PRT_SOC_ID, PRT_SIT_ID) VALUES (%d, 0, %d, %d, 1, 2, 1, 1)",
          {plate, gat, method});
  EXPECT_DOUBLE_EQ(CalcArticleCostPrice(bare, plate, false), 12);
  EXPECT_EQ(Sel(SqlFormat("SELECT PRL_FAMPR, ROUND(PRL_VALCUM, 4) FROM TBLligpr WHERE PRL_PRT_ID=%d", {bare},
                          deMySql)
                    .Str()),
            (tavtest::Rows{{S(ENUtypsegprx()->GetIntVal("MOD")), "12.0000"}}));
}

}  // namespace
}  // namespace mvtest
