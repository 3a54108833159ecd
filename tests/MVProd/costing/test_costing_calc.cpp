// The calculation of a costing on one small model: variables (one on an
// item of three occurrences, one to the head line's article matching no
// article, one naming an unknown column, one to the designation), two
// posts for one operation number and an external alternative, single and
// repeated components and one with a model of its own, run in each mode;
// an empty model; a failure mid-run.
#include <string>
#include <vector>

#include "CostingTest.h"
#include "MVProd/costing/MvCostingCalc.h"

TKwRtEnuItem* ENUmdotypl();
TKwRtEnuItem* ENUmetval();
TKwRtEnuItem* ENUmvtables();
TKwRtEnuItem* ENUtypeopgam();
TKwRtEnuItem* ENUtypliggam();

namespace mvtest {
namespace {

class CostingCalc : public CostingTest {
 protected:
  int64_t Value(int64_t Cdt, int64_t Item, int64_t Rub, int64_t Var, int N, int Total, const std::string& V) {
    return Row("INSERT INTO TBLrenseigdat (RSD_CDT_ID, RSD_RSG_ID, RSD_RUB_ID, RSD_MDV_ID, RSD_VALEUR, RSD_NUMRSG, "
               "RSD_TOTRSG, RSD_SOC_ID, RSD_SIT_ID) VALUES (%d, %d, %d, %d, %s, %d, %d, 1, 1)",
               {Cdt, Item, Rub, Var, V, N, Total});
  }
  int64_t Var(int64_t Mdc, int64_t Item, const std::string& Label, int Rank, const std::string& Formula,
              const std::string& Column = "", bool Proposal = false) {
    const int64_t id = Variable(Mdc, Item, Label, {.Formula = Formula, .Rank = Rank});
    Sql("UPDATE TBLmdcvar SET MDV_TABMV=%d, MDV_CHPMV=%s, MDV_RECALPROP=%s WHERE MDV_ID=%d",
        {Column.empty() ? ENUmvtables()->GetIntVal("AUCUNE") : ENUmvtables()->GetIntVal("TBLligcomde"), Column,
         Proposal ? "X" : "", id});
    return id;
  }
  int64_t Post(const std::string& Code, double Rate) {
    const int64_t fth = Row("INSERT INTO TBLfamtaux (FTH_CODE, FTH_SOC_ID, FTH_SIT_ID) VALUES (%s, 1, 1)", {Code});
    Sql("INSERT INTO TBLtauxhor (THO_FTH_ID, THO_DATDEB, THO_TXPROD, THO_TXREGL) VALUES (%d, '20000101', %g, %g)",
        {fth, Rate, Rate});
    return Row("INSERT INTO TBLposte (PST_CODE, PST_DESI, PST_TYPRES, PST_FTH_ID, PST_SOC_ID, PST_SIT_ID) VALUES "
               "(%s, %s, 1, %d, 1, 1)",
               {Code, Code, fth});
  }
  void Operation(int64_t Mdc, int Oper, int64_t PostId, const std::string& Type, const std::string& Time) {
    const int64_t mdo = Row("INSERT INTO TBLmdcoper (MDO_MDC_ID, MDO_OPER, MDO_PST_ID, MDO_DESI1, MDO_TYPLIG, "
                            "MDO_TYPOP, MDO_SOC_ID, MDO_SIT_ID) VALUES (%d, %d, %d, %s, %d, %d, 1, 1)",
                            {Mdc, Oper, PostId, "Op" + S(Oper), ENUmdotypl()->GetIntVal("U"),
                             ENUtypliggam()->GetIntVal(Type)});
    const int64_t mtp = Row("INSERT INTO TBLmdcoptps (MTP_MDO_ID, MTP_RANG, MTP_DESI1, MTP_PST_ID, MTP_TYPOP, "
                            "MTP_SOC_ID, MTP_SIT_ID) VALUES (%d, 1, %s, %d, %d, 1, 1)",
                            {mdo, "Temps", PostId, ENUtypeopgam()->GetIntVal("PRO")});
    Blob("TBLmdcoptps", mtp, "MTP_FRMTPS", Time);
  }
  int64_t Component(int64_t Mdc, int64_t Art, const std::string& Qty, int64_t Item = 0, int64_t SubModel = 0) {
    const int64_t mda = Row("INSERT INTO TBLmdcart (MDA_MDC_ID, MDA_ART_ID, MDA_TYPLIG, MDA_RSG_ID, MDA_MDC_IDCHF, "
                            "MDA_SOC_ID, MDA_SIT_ID) VALUES (%d, %d, %d, %d, %d, 1, 1)",
                            {Mdc, Art, ENUmdotypl()->GetIntVal(Item ? "R" : "U"), Item, SubModel});
    Blob("TBLmdcart", mda, "MDA_FRMQTE", Qty);
    return mda;
  }
  // "article code quantity sub-costing?" per result line of the head line.
  std::vector<std::string> Results(int64_t Head) {
    std::vector<std::string> out;
    for (const auto& r : Sel(SqlFormat("SELECT ART_CODE, CDL_QTCOM, CDL_CDT_IDCHF FROM TBLligcomde LEFT JOIN "
                                       "TBLarticle ON ART_ID=CDL_ART_ID WHERE CDL_CDL_IDPAR=%d AND CDL_SCM_ID=%d ORDER "
                                       "BY ART_CODE",
                                       {Head, static_cast<int64_t>(PAR_I["CHF_RES"])}, deMySql)
                                 .Str()))
      out.push_back(r[0] + " " + r[1] + (r[2] != "0" ? " sub" : ""));
    return out;
  }
  // "oper post time amount selected" per operation.
  std::vector<std::string> Operations(int64_t Head) {
    std::vector<std::string> out;
    for (const auto& r : Sel(SqlFormat("SELECT OFL_OPER, PST_CODE, OFL_TPPREV, OFL_HTEUR, OFL_PRIX, OFL_SELOP FROM "
                                       "TBLligof LEFT JOIN TBLposte ON PST_ID=OFL_PST_ID WHERE OFL_CDL_IDOF=%d ORDER "
                                       "BY OFL_OPER, PST_CODE",
                                       {Head}, deMySql)
                                 .Str()))
      out.push_back(r[0] + " " + r[1] + " " + r[2] + " " + r[3] + " " + r[4] + (r[5] == "X" ? " X" : ""));
    return out;
  }
  std::string Count(const std::string& Sql) { return Sel(Sql).at(0).at(0); }
};

TEST_F(CostingCalc, AModelRunInEachModeGivesItsOperationsAndResultLines) {
  const int64_t mdc = Model("M1");
  Sql("UPDATE TBLmodchif SET MDC_ART_ID=%d WHERE MDC_ID=%d", {Article("PROD", {.Label = "Produit"}), mdc});
  const int64_t sub = Model("SUB");
  Sql("UPDATE TBLmodchif SET MDC_ART_ID=%d WHERE MDC_ID=%d", {Article("BOX"), sub});
  const int64_t pieces = Item("Pièce"), general = Item("Général");
  const int64_t length = Rubric("Long");
  const int64_t perPiece = Var(mdc, pieces, "Double", 1, "[RSG|" + S(pieces) + ".RUB|" + S(length) + "]*2");
  const int64_t noArticle = Var(mdc, general, "Article", 2, "'NOPE'", "CDL_ART_ID");
  const int64_t badColumn = Var(mdc, general, "Colonne", 3, "1", "CDL_NOPE;DROP");
  const int64_t desi = Var(mdc, general, "Désignation", 4, "'Fait main'", "CDL_DESI", true);
  const int64_t a = Post("A", 10), b = Post("B", 30), c = Post("C", 10);
  Operation(mdc, 10, b, "I", "1");
  Operation(mdc, 10, a, "I", "2");
  Operation(mdc, 20, c, "I", "1");
  Operation(mdc, 20, 0, "E", "5");
  Operation(mdc, 30, c, "I", "0");  // no time: no operation
  const int64_t screw = Article("SCREW"), nut = Article("NUT");
  Component(mdc, screw, "3");
  Component(mdc, screw, "2");
  Component(mdc, nut, "[RSG|" + S(pieces) + ".RUB|" + S(length) + "]", pieces);
  Component(mdc, 0, "1", 0, sub);

  const int64_t cdt = Costing(mdc, "CHF0000001");
  const int64_t head = HeadLine(cdt, 4);
  const std::vector<std::string> lengths = {"1", "0", "2"};
  for (int n = 1; n <= 3; ++n) {
    Value(cdt, pieces, length, 0, n, 3, lengths[n - 1]);
    Value(cdt, pieces, 0, perPiece, n, 3, "");
  }
  for (const int64_t v : {noArticle, badColumn, desi}) Value(cdt, general, 0, v, 1, 1, "");

  const std::string trace = TraceFile("calc.trace");
  CalcCosting("CDT", cdt, trace, "N");
  const std::string golden = std::string(__FILE__).substr(0, std::string(__FILE__).rfind('/')) + "/calc.trace";
  if (std::getenv("TAV_WRITE_GOLDEN")) std::ofstream(golden, std::ios::binary) << TraceText(trace);
  std::stringstream expected;
  expected << std::ifstream(golden, std::ios::binary).rdbuf();
  EXPECT_EQ(TraceText(trace), expected.str());
  EXPECT_EQ(Sel(SqlFormat("SELECT RSD_VALEUR FROM TBLrenseigdat WHERE RSD_MDV_ID=%d ORDER BY RSD_NUMRSG", {perPiece},
                          deMySql)
                    .Str()),
            (tavtest::Rows{{"2"}, {"0"}, {"4"}}));
  // The article variable matched nothing and the model's article does not
  // replace it; the designation comes from its variable.
  EXPECT_EQ(Cells("SELECT CDL_ART_ID, CDL_DESI FROM TBLligcomde WHERE CDL_ID=%d", {head}),
            (std::vector<std::string>{"0", "Fait main"}));
  ASSERT_EQ(Shown.size(), 1u);
  EXPECT_EQ(Shown[0].first, "Erreur dans enregistrement de variable");
  EXPECT_EQ(Count("SELECT COUNT(*) FROM TBLarticle WHERE ART_CODE='SCREW'"), "1");
  const std::vector<std::string> operations = {"10 A 2 20 0 X", "10 B 1 30 0", "20  0 0 5 X", "20 C 1 10 0"};
  EXPECT_EQ(Operations(head), operations);
  const std::vector<std::string> results = {"BOX 1 sub", "NUT 3", "SCREW 5"};
  EXPECT_EQ(Results(head), results);
  const std::string subs = "SELECT COUNT(*) FROM TBLtetcomde WHERE CDT_CDT_IDORI=" + S(cdt);
  EXPECT_EQ(Count(subs), "1");

  // Again: the same quantities, no second sub-costing in mode O.
  Exec("DELETE FROM TBLligoftps");
  Exec("DELETE FROM TBLligof");
  CalcCosting("CDT", cdt, "", "O");
  EXPECT_EQ(Results(head), results);
  EXPECT_EQ(Operations(head), operations);
  EXPECT_EQ(Count(subs), "1");
  Exec("DELETE FROM TBLligoftps");
  Exec("DELETE FROM TBLligof");
  CalcCosting("CDT", cdt, "", "N");
  EXPECT_EQ(Results(head), results);

  // Import: the result lines are only re-priced.
  Sql("UPDATE TBLligcomde SET CDL_QTCOM=7 WHERE CDL_CDL_IDPAR=%d AND CDL_ART_ID=%d", {head, screw});
  CalcCosting("CDT", cdt, "", "IMP");
  EXPECT_EQ(Results(head), (std::vector<std::string>{"BOX 1 sub", "NUT 3", "SCREW 7"}));

  // Proposal: only the variables recalculated before a proposal.
  Sql("UPDATE TBLrenseigdat SET RSD_VALEUR='x' WHERE RSD_MDV_ID IN (%d,%d)", {perPiece, desi});
  Blob("TBLmdcvar", desi, "MDV_FRMVAR", "'Proposé'");
  CalcCosting("CDT", cdt, "", "VAR");
  EXPECT_EQ(Count("SELECT MIN(RSD_VALEUR) FROM TBLrenseigdat WHERE RSD_MDV_ID=" + S(perPiece)), "x");
  EXPECT_EQ(Cells("SELECT CDL_DESI FROM TBLligcomde WHERE CDL_ID=%d", {head})[0], "Proposé");
}

TEST_F(CostingCalc, AnEmptyModelSetsNoArticle) {
  const int64_t cdt = Costing(Model("EMPTY"), "CHF0000002");
  const int64_t head = HeadLine(cdt, 1);
  Sql("UPDATE TBLligcomde SET CDL_ART_ID=%d, CDL_DESI='old' WHERE CDL_ID=%d", {Article("X"), head});
  CalcCosting("CDT", cdt, "", "N");
  EXPECT_EQ(Cells("SELECT CDL_ART_ID, CDL_DESI FROM TBLligcomde WHERE CDL_ID=%d", {head}),
            (std::vector<std::string>{"0", ""}));
  EXPECT_EQ(Count("SELECT COUNT(*) FROM TBLligof"), "0");
}

TEST_F(CostingCalc, AnArticleFormulaNamesAnArticleOrMakesItFromTheTemplate) {
  const int64_t mdc = Model("M1");
  const int64_t plate = Article("PLATE", {.Label = "Plaque"});
  Article("RING");
  for (const auto& [formula, tmpl] : std::vector<std::pair<std::string, int64_t>>{
           {"'RING'", plate}, {"'PLATE2'", plate}, {"'NONE'", 0}}) {
    const int64_t mda = Component(mdc, tmpl, "1");
    Blob("TBLmdcart", mda, "MDA_FRMCART", formula);
  }
  const int64_t cdt = Costing(mdc, "CHF0000004");
  const int64_t head = HeadLine(cdt, 1);
  CalcCosting("CDT", cdt, "", "N");
  // The made article is a copy of the template under the new code; a code
  // without article nor template gives a line without article.
  EXPECT_EQ(Results(head), (std::vector<std::string>{" 1", "PLATE2 1", "RING 1"}));
  EXPECT_EQ(Sel("SELECT ART_DESI1 FROM TBLarticle WHERE ART_CODE='PLATE2'"), (tavtest::Rows{{"Plaque"}}));
}

// A line run on its own: its values, its header's model, its own lines.
TEST_F(CostingCalc, ALineIsCalculatedWithItsOwnValues) {
  const int64_t mdc = Model("M1");
  const int64_t general = Item("Général");
  const int64_t v = Var(mdc, general, "V", 1, "6*7");
  Component(mdc, Article("SCREW"), "2");
  const int64_t cdt = Costing(mdc, "CHF0000005");
  const int64_t head = HeadLine(cdt, 1);
  const int64_t line = HeadLine(cdt, 3);
  Sql("INSERT INTO TBLrenseigdat (RSD_CDL_ID, RSD_RSG_ID, RSD_MDV_ID, RSD_VALEUR, RSD_NUMRSG, RSD_TOTRSG) VALUES "
      "(%d, %d, %d, 'old', 1, 1)",
      {line, general, v});
  CalcCosting("CDL", line, "", "N");
  EXPECT_EQ(Count("SELECT RSD_VALEUR FROM TBLrenseigdat WHERE RSD_CDL_ID=" + S(line)), "42");
  EXPECT_EQ(Results(line), (std::vector<std::string>{"SCREW 2"}));
  EXPECT_EQ(Results(head), (std::vector<std::string>{}));
}

TEST_F(CostingCalc, AFailureMidRunLeavesEveryRowAsBefore) {
  const int64_t mdc = Model("M1");
  const int64_t general = Item("Général");
  const int64_t v = Var(mdc, general, "V", 1, "6*7");
  Operation(mdc, 10, Post("A", 10), "I", "2");
  Component(mdc, Article("SCREW"), "3");
  const int64_t cdt = Costing(mdc, "CHF0000003");
  const int64_t head = HeadLine(cdt, 1);
  Value(cdt, general, 0, v, 1, 1, "old");
  Exec("ALTER TABLE TBLreggest RENAME TO TBLreggest_x");  // the component step reads it
  EXPECT_ANY_THROW(CalcCosting("CDT", cdt, "", "N"));
  Exec("ALTER TABLE TBLreggest_x RENAME TO TBLreggest");
  EXPECT_EQ(Count("SELECT RSD_VALEUR FROM TBLrenseigdat WHERE RSD_MDV_ID=" + S(v)), "old");
  EXPECT_EQ(Count("SELECT COUNT(*) FROM TBLligof WHERE OFL_CDL_IDOF=" + S(head)), "0");
  EXPECT_EQ(Count("SELECT COUNT(*) FROM TBLligcomde WHERE CDL_CDL_IDPAR=" + S(head)), "0");
  CalcCosting("CDT", cdt, "", "N");
  EXPECT_EQ(Count("SELECT RSD_VALEUR FROM TBLrenseigdat WHERE RSD_MDV_ID=" + S(v)), "42");
}

}  // namespace
}  // namespace mvtest
