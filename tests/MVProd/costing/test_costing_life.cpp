// The life of a costing: variant codes, the copies a variant and a copy of
// data make (and where their links point), sub-costings, the states from
// the sub-costings, the group choice, the closing of the other variants,
// the sum lines and the deletion of what hangs on a costing.
#include <string>
#include <vector>

#include "CostingTest.h"
#include "MVProd/costing/MvCostingLife.h"
#include "MVProd/shell/MvSqlTools.h"

TKwRtEnuItem* ENUetatcde();

namespace mvtest {
namespace {

class CostingLife : public CostingTest {
 protected:
  void SetUp() override {
    CostingTest::SetUp();
    if (HasFatalFailure()) return;
    SavedChooser = CostingIdsChooser();
  }
  void TearDown() override {
    CostingIdsChooser() = SavedChooser;
    CostingTest::TearDown();
  }
  static int64_t St(const char* Code) { return ENUetatcde()->GetIntVal(Code); }
  int64_t Chf(const std::string& Code, const char* State = "Calculé", int64_t Group = 0) {
    const int64_t cdt = Costing(0, Code);
    Sql("UPDATE TBLtetcomde SET CDT_ETATCDE=%d, CDT_CHG_ID=%d WHERE CDT_ID=%d", {St(State), Group, cdt});
    return cdt;
  }
  // A line under head line Head of movement code Movement at rank Rank.
  int64_t Under(int64_t Cdt, int64_t Head, const std::string& Movement, int Rank, double Total = 0,
                bool Manual = false) {
    const int64_t id = OrderLine(Cdt, {.Movement = Movement, .Ordered = 1});
    Sql("UPDATE TBLligcomde SET CDL_CDL_IDPAR=%d, CDL_RANG=%d, CDL_TOTLIG=%g, CDL_CMPMANU=%s WHERE CDL_ID=%d",
        {Head, Rank, Total, Manual ? "X" : "", id});
    return id;
  }
  std::string Code(int64_t Cdt) { return Cells("SELECT CDT_CODE FROM TBLtetcomde WHERE CDT_ID=%d", {Cdt})[0]; }
  int64_t State(int64_t Cdt) {
    return std::stoll(Cells("SELECT CDT_ETATCDE FROM TBLtetcomde WHERE CDT_ID=%d", {Cdt})[0]);
  }
  int64_t Int(TSqlFragment Fmt, std::initializer_list<TSqlArg> Args) {
    const auto c = Cells(Fmt, Args);
    return c.empty() || c[0].empty() ? 0 : std::stoll(c[0]);
  }
  TCostingIdsChooser SavedChooser;
};

TEST_F(CostingLife, VariantsTakeTheNextNumberOfTheirBaseCode) {
  struct TCase {
    std::vector<std::string> Existing;  // the first one is varied
    std::vector<std::string> Next;      // codes of the variants made one after the other
  };
  const std::vector<TCase> cases = {
      {{"CHF0000123"}, {"CHF0000123-1", "CHF0000123-2"}},
      {{"CHF0000123", "CHF0000123-1", "CHF0000123-2"}, {"CHF0000123-3"}},
      {{"CHF0000123-1", "CHF0000123", "CHF0000123-2"}, {"CHF0000123-3"}},  // a variant of a variant
      {{"CHF0000123", "CHF0000123-9", "CHF00001234-5", "CHF0000123-x"}, {"CHF0000123-10", "CHF0000123-11"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Existing[0] + " among " + std::to_string(c.Existing.size()));
    Exec("DELETE FROM TBLtetcomde");
    std::vector<int64_t> ids;
    for (const std::string& code : c.Existing) ids.push_back(Chf(code));
    for (const std::string& expected : c.Next) EXPECT_EQ(Code(CreateCostingVariant(ids[0])), expected);
  }
}

TEST_F(CostingLife, AVariantCopiesItsHeadLineValuesAndManualComponentsOntoItself) {
  const int64_t cdt = Chf("CHF0000123", "Calculé");
  const int64_t head = HeadLine(cdt, 5);
  const int64_t sum = Under(cdt, head, "CHF_SUM", 3);
  const int64_t manual = Under(cdt, head, "CHF_RES", 1, 10, true);
  Under(cdt, head, "CHF_RES", 2, 20);  // calculated: not copied
  Sql("UPDATE TBLligcomde SET CDL_CDL_IDSUMCHF=%d, CDL_CDL_IDOF=%d WHERE CDL_ID=%d", {sum, head, manual});
  Stored({.Costing = cdt, .Value = "7"});
  Stored({.Costing = cdt, .Line = manual, .Value = "8"});

  const int64_t v = CreateCostingVariant(cdt);
  EXPECT_EQ(State(v), St("A chiffrer"));
  const int64_t newHead = Int("SELECT CDL_ID FROM TBLligcomde WHERE CDL_CDT_ID=%d AND CDL_SCM_ID=%d", {v, Scm("CHF_TET")});
  ASSERT_NE(newHead, 0);
  EXPECT_EQ(Cells("SELECT CDL_CODE, CDL_QTCOM FROM TBLligcomde WHERE CDL_ID=%d", {newHead}),
            (std::vector<std::string>{"CHF0000123-1", "5"}));
  // The manual component hangs under the new head line; its sum line was
  // not copied, so it points at none; its OF link follows the head.
  EXPECT_EQ(Sel(SqlFormat("SELECT CDL_CDL_IDPAR, CDL_CDL_IDOF, CDL_CDL_IDSUMCHF, CDL_TOTLIG FROM TBLligcomde WHERE "
                          "CDL_CDT_ID=%d AND CDL_SCM_ID=%d",
                          {v, Scm("CHF_RES")}, deMySql)
                    .Str()),
            (tavtest::Rows{{S(newHead), S(newHead), "0", "10"}}));
  const int64_t newManual = Int("SELECT CDL_ID FROM TBLligcomde WHERE CDL_CDT_ID=%d AND CDL_SCM_ID=%d",
                                {v, Scm("CHF_RES")});
  EXPECT_EQ(Sel(SqlFormat("SELECT RSD_CDL_ID, RSD_VALEUR FROM TBLrenseigdat WHERE RSD_CDT_ID=%d ORDER BY RSD_VALEUR",
                          {v}, deMySql)
                    .Str()),
            (tavtest::Rows{{"0", "7"}, {S(newManual), "8"}}));
  // The origin is untouched.
  EXPECT_EQ(Int("SELECT COUNT(*) FROM TBLligcomde WHERE CDL_CDT_ID=%d", {cdt}), 4);
}

TEST_F(CostingLife, ACopyOfDataPointsAtItsOwnLines) {
  const int64_t src = Chf("CHF0000001"), dst = Chf("CHF0000002");
  const int64_t head = HeadLine(src, 1);
  const int64_t sum = Under(src, head, "CHF_SUM", 2);
  const int64_t res = Under(src, head, "CHF_RES", 1, 4);
  Sql("UPDATE TBLligcomde SET CDL_CDL_IDSUMCHF=%d WHERE CDL_ID=%d", {sum, res});
  Stored({.Costing = src, .Line = res, .Value = "3"});
  CopyCostingData(src, dst);
  const auto id = [&](const std::string& Movement) {
    return Int("SELECT CDL_ID FROM TBLligcomde WHERE CDL_CDT_ID=%d AND CDL_SCM_ID=%d", {dst, Scm(Movement)});
  };
  EXPECT_EQ(Cells("SELECT CDL_CDL_IDPAR, CDL_CDL_IDSUMCHF FROM TBLligcomde WHERE CDL_ID=%d", {id("CHF_RES")}),
            (std::vector<std::string>{S(id("CHF_TET")), S(id("CHF_SUM"))}));
  EXPECT_EQ(Cells("SELECT RSD_CDL_ID FROM TBLrenseigdat WHERE RSD_CDT_ID=%d", {dst})[0], S(id("CHF_RES")));
  EXPECT_EQ(Int("SELECT COUNT(*) FROM TBLligcomde WHERE CDL_CDT_ID=%d", {src}), 3);
}

TEST_F(CostingLife, ASubCostingCopiesItsParentAndTakesTheModelsArticle) {
  const int64_t art = Article("BOX", {.Label = "Boîte"});
  const int64_t mdc = Model("M1");
  Sql("UPDATE TBLmodchif SET MDC_ART_ID=%d WHERE MDC_ID=%d", {art, mdc});
  const int64_t parent = Chf("CHF0000007", "Calculé", 3);
  EXPECT_EQ(CreateSubCosting(parent, 0, 2), 0);
  const int64_t sub = CreateSubCosting(parent, mdc, 2.5);
  EXPECT_EQ(Cells("SELECT CDT_TYPCDE, CDT_ETATCDE, CDT_CDT_IDORI, CDT_CODEORG, CDT_MDC_ID, CDT_CHG_ID, CDT_COEFCH FROM "
                  "TBLtetcomde WHERE CDT_ID=%d",
                  {sub}),
            (std::vector<std::string>{"8192", S(St("A chiffrer")), S(parent), "CHF0000007", S(mdc), "3", "1"}));
  EXPECT_EQ(Code(sub).substr(0, 3), "CHF");
  EXPECT_NE(Code(sub), "CHF0000007");
  EXPECT_EQ(Cells("SELECT CDL_SCM_ID, CDL_ART_ID, CDL_DESI, CDL_QTCOM FROM TBLligcomde WHERE CDL_CDT_ID=%d", {sub}),
            (std::vector<std::string>{S(Scm("CHF_TET")), S(art), "Boîte", "2.5"}));
}

TEST_F(CostingLife, TheStateFollowsTheSubCostings) {
  struct TCase {
    const char* Name;
    std::vector<const char*> Subs;
    const char* Expected;
  };
  int n = 0;
  for (const TCase& c : std::vector<TCase>{{"none", {}, "Calculé"},
                                           {"all calculated", {"Calculé", "Calculé"}, "Calculé"},
                                           {"one to calculate", {"Calculé", "A chiffrer"}, "Partiel"}}) {
    SCOPED_TRACE(c.Name);
    const std::string code = "CHF" + S(++n);
    const int64_t cdt = Chf(code);
    const int64_t head = HeadLine(cdt, 1);
    Under(cdt, head, "CHF_RES", 1);  // no sub-costing
    int rank = 1;
    for (const char* state : c.Subs) {
      const int64_t line = Under(cdt, head, "CHF_RES", ++rank);
      Sql("UPDATE TBLligcomde SET CDL_CDT_IDCHF=%d WHERE CDL_ID=%d", {Chf(code + "S" + S(rank), state), line});
    }
    EXPECT_EQ(GetSubCostingsState(cdt), St(c.Expected));
  }
}

TEST_F(CostingLife, OneCostingPerBaseCodeMayBeChosenInAGroup) {
  const int64_t a1 = Chf("CHF0000123-1", "Calculé", 4), a2 = Chf("CHF0000123-2", "Calculé", 4);
  const int64_t b = Chf("CHF0000124", "Calculé", 4);
  std::string filter, answer;
  CostingIdsChooser() = [&](const std::string& Message, const std::string& Browse, const std::string& Id,
                            const std::string& Filter) {
    EXPECT_EQ(Message + "|" + Browse + "|" + Id, "Sélection des chiffrage|Chiffrage~120~CDT_CODE|CDT_ID");
    filter = Filter;
    return answer;
  };
  std::string ids = "stale";
  answer = S(a1) + "," + S(a2);
  EXPECT_ANY_THROW(SelectGroupCostings(4, ids));
  EXPECT_EQ(ids, "");
  EXPECT_EQ(filter, "CDT_CHG_ID=4 AND CDT_TYPCDE=8192 AND CDT_ETATCDE IN (" + S(St("Calculé")) + ")");
  bool refused = false;
  for (const std::string& box : Boxes) refused = refused || box == "Problème des chiffrages appartiennent à la même déclinaison";
  EXPECT_TRUE(refused);

  answer = S(a1) + "," + S(b);
  SelectGroupCostings(4, ids);
  EXPECT_EQ(ids, S(a1) + "," + S(b));

  // Nothing chosen ("0" from the selector, or an id that is no number):
  // stopped before any statement.
  for (const char* none : {"", "0", "1) OR (1=1"}) {
    answer = none;
    EXPECT_ANY_THROW(SelectGroupCostings(4, ids)) << none;
    EXPECT_EQ(ids, "");
  }
}

TEST_F(CostingLife, ClosingTheOtherVariantsLeavesTheChosenOneAndOtherCostings) {
  const int64_t base = Chf("CHF0000123"), v1 = Chf("CHF0000123-1"), v2 = Chf("CHF0000123-2", "Proposé");
  const int64_t longer = Chf("CHF00001234");
  CloseOtherVariants(S(v2));
  EXPECT_EQ(State(base), St("Soldée"));
  EXPECT_EQ(State(v1), St("Soldée"));
  EXPECT_EQ(State(v2), St("Proposé"));
  EXPECT_EQ(State(longer), St("Calculé"));
  CloseOtherVariants("");  // nothing to do
}

TEST_F(CostingLife, SumLinesTotalTheResultLinesAboveThem) {
  const int64_t cdt = Chf("CHF0000001");
  const int64_t head = HeadLine(cdt, 1);
  const int64_t r1 = Under(cdt, head, "CHF_RES", 1, 10);
  const int64_t s1 = Under(cdt, head, "CHF_SUM", 2);
  const int64_t r2 = Under(cdt, head, "CHF_RES", 3, 5), r3 = Under(cdt, head, "CHF_RES", 4, 6);
  const int64_t s2 = Under(cdt, head, "CHF_SUM", 5);
  const int64_t s3 = Under(cdt, head, "CHF_SUM", 6);
  const int64_t r4 = Under(cdt, head, "CHF_RES", 7, 100);
  for (const int rank : {1, 3, 4, 7}) AttachLinesToSum(head, rank);
  const auto sumOf = [&](int64_t Line) {
    return Int("SELECT CDL_CDL_IDSUMCHF FROM TBLligcomde WHERE CDL_ID=%d", {Line});
  };
  EXPECT_EQ(sumOf(r1), s1);
  EXPECT_EQ(sumOf(r2), s2);
  EXPECT_EQ(sumOf(r3), s2);
  EXPECT_EQ(sumOf(r4), 0);
  const auto total = [&](int64_t Line) {
    UpdateSumLineTotal(Line);
    return Cells("SELECT CDL_TOTLIG FROM TBLligcomde WHERE CDL_ID=%d", {Line})[0];
  };
  EXPECT_EQ(total(s1), "10");
  EXPECT_EQ(total(s2), "11");
  Sql("UPDATE TBLligcomde SET CDL_TOTLIG=9 WHERE CDL_ID=%d", {s3});
  EXPECT_EQ(total(s3), "0");
}

TEST_F(CostingLife, DeletingACostingKeepsThePostValuesAndReleasesItsSubCostings) {
  const int64_t cdt = Chf("CHF0000001"), other = Chf("CHF0000002");
  const int64_t head = HeadLine(cdt, 1), keep = HeadLine(other, 1);
  const int64_t res = Under(cdt, head, "CHF_RES", 1);
  const int64_t sub = Chf("CHF0000003");
  Sql("UPDATE TBLtetcomde SET CDT_CDT_IDORI=%d WHERE CDT_ID=%d", {cdt, sub});
  const int64_t op = Row("INSERT INTO TBLligof (OFL_CDL_IDOF, OFL_SOC_ID, OFL_SIT_ID) VALUES (%d, 1, 1)", {head});
  Sql("INSERT INTO TBLligoftps (OFS_OFL_ID, OFS_SOC_ID, OFS_SIT_ID) VALUES (%d, 1, 1)", {op});
  const int64_t prt = Row("INSERT INTO TBLtetpr (PRT_CDL_IDOF, PRT_SOC_ID, PRT_SIT_ID) VALUES (%d, 1, 1)", {head});
  Sql("INSERT INTO TBLligpr (PRL_PRT_ID, PRL_SOC_ID, PRL_SIT_ID) VALUES (%d, 1, 1)", {prt});
  Stored({.Costing = cdt, .Line = res, .Value = "1"});
  Stored({.Costing = cdt, .Post = 77, .Value = "post"});
  Stored({.Costing = other, .Value = "other"});

  DeleteCostingData("CDT", head, cdt);
  EXPECT_EQ(Int("SELECT COUNT(*) FROM TBLligcomde WHERE CDL_CDT_ID=%d", {cdt}), 0);
  EXPECT_EQ(Int("SELECT COUNT(*) FROM TBLligof WHERE OFL_ID=%d", {op}), 0);
  EXPECT_EQ(Int("SELECT COUNT(*) FROM TBLligoftps WHERE OFS_OFL_ID=%d", {op}), 0);
  EXPECT_EQ(Int("SELECT COUNT(*) FROM TBLligpr WHERE PRL_PRT_ID=%d", {prt}), 0);
  EXPECT_EQ(Int("SELECT COUNT(*) FROM TBLtetpr WHERE PRT_ID=%d", {prt}), 0);
  EXPECT_EQ(Sel(SqlFormat("SELECT RSD_VALEUR FROM TBLrenseigdat WHERE RSD_CDT_ID IN (%d,%d) ORDER BY RSD_VALEUR",
                          {cdt, other}, deMySql)
                    .Str()),
            (tavtest::Rows{{"other"}, {"post"}}));
  EXPECT_EQ(Int("SELECT CDT_CDT_IDORI FROM TBLtetcomde WHERE CDT_ID=%d", {sub}), 0);
  EXPECT_EQ(Int("SELECT COUNT(*) FROM TBLligcomde WHERE CDL_ID=%d", {keep}), 1);
}

TEST_F(CostingLife, DeletingALineTakesItsChildrenOnly) {
  const int64_t cdt = Chf("CHF0000001");
  const int64_t head = HeadLine(cdt, 1);
  const int64_t line = Under(cdt, head, "CHF_RES", 1), sibling = Under(cdt, head, "CHF_RES", 2);
  const int64_t child = Under(cdt, line, "CHF_RES", 1);
  Stored({.Costing = cdt, .Line = child, .Value = "child"});
  Stored({.Costing = cdt, .Line = child, .Post = 5, .Value = "post"});
  // A top-level line of another order: a line without OF must not reach it.
  const int64_t stranger = OrderLine(Order({.Code = "CV1"}), {.Ordered = 1});
  DeleteCostingData("CDL", line, cdt);
  EXPECT_EQ(Int("SELECT COUNT(*) FROM TBLligcomde WHERE CDL_ID=%d", {child}), 0);
  EXPECT_EQ(Int("SELECT COUNT(*) FROM TBLligcomde WHERE CDL_ID IN (%d,%d,%d,%d)", {head, line, sibling, stranger}), 4);
  EXPECT_EQ(Sel("SELECT RSD_VALEUR FROM TBLrenseigdat"), (tavtest::Rows{{"post"}}));
}

}  // namespace
}  // namespace mvtest
