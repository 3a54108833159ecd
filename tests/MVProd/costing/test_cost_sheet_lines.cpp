// The costing sheet's components and operations: the controls a line
// enables, the painting and menu rules, the sub-costings a costing may
// take, and the choice and marking of operations on a costing's head line.
#include <gtest/gtest.h>

#include "CostingTest.h"
#include "MVProd/costing/MvCostSheetLines.h"
#include "MVProd/shell/MvSqlTools.h"

TKwRtEnuItem* ENUetatcde();

namespace {

using mvtest::S;

TEST(CostingSheetLines, ControlsPaintAndMenuFollowTheLine) {
  EXPECT_EQ(ComponentControls(false, false), (TComponentControls{true, false, true, true, true}));
  EXPECT_EQ(ComponentControls(true, false), (TComponentControls{false, true, false, true, true}));
  EXPECT_EQ(ComponentControls(false, true), (TComponentControls{true, false, false, false, false}));
  EXPECT_EQ(ComponentRowPaint("X", ""), (TRowPaint{true, false}));
  EXPECT_EQ(ComponentRowPaint("", "X"), (TRowPaint{false, true}));
  EXPECT_EQ(ComponentRowPaint("", ""), (TRowPaint{false, false}));
  EXPECT_EQ(OperationRowPaint("X"), (TRowPaint{false, false}));
  EXPECT_EQ(OperationRowPaint(""), (TRowPaint{true, true}));
  EXPECT_EQ(OperationMenu("", false), "1=Sélectionner;2=Modifier;3=Liste Composants");
  EXPECT_EQ(OperationMenu("X", false), "2=Modifier;3=Liste Composants");
  EXPECT_EQ(OperationMenu("X", true), "950=Ouvrir fiche;2=Modifier;3=Liste Composants");
}

class CostSheetLines : public mvtest::CostingTest {
 protected:
  void SetUp() override {
    CostingTest::SetUp();
    if (HasFatalFailure()) return;
    Mdc = Model("M1");
    PartnerArticles();  // the cost price reads the partner's article weights
  }
  int64_t Op(int64_t Head, int Oper, const char* Selected) {
    return Row("INSERT INTO TBLligof (OFL_CDL_IDOF, OFL_OPER, OFL_SELOP, OFL_SELECT, OFL_SOC_ID, OFL_SIT_ID) VALUES "
               "(%d, %d, %s, '', 1, 1)",
               {Head, Oper, Selected});
  }
  void SetState(int64_t Cdt, const char* State) {
    Sql("UPDATE TBLtetcomde SET CDT_ETATCDE=%d WHERE CDT_ID=%d", {ENUetatcde()->GetIntVal(State), Cdt});
  }
  std::string Selected(int64_t Head) {
    return QueryList("SELECT CONCAT(OFL_OPER, ':', COALESCE(OFL_SELOP,'')) FROM TBLligof WHERE OFL_CDL_IDOF=%d ORDER "
                     "BY OFL_ID",
                     {Head});
  }
  std::vector<int64_t> Offered(int64_t Cdt) {
    std::vector<int64_t> out;
    auto q = QueryExec(TSqlText::Trusted("SELECT CDT_ID FROM TBLtetcomde WHERE " + SubCostingFilter(Cdt) +
                                         " ORDER BY CDT_ID"));
    for (int r = 0; r < q->RowCount; ++r) out.push_back(StrToInt64Def(q->GetValues(0, r), 0));
    return out;
  }
  int64_t Mdc = 0;
};

TEST_F(CostSheetLines, SelectingAnAlternativeUnmarksTheOthersOfItsNumber) {
  const int64_t cdt = Costing(Mdc), head = HeadLine(cdt, 2);
  SetState(cdt, "Calculé");
  const int64_t a = Op(head, 10, "X"), b = Op(head, 10, "");
  Op(head, 20, "X");
  try {
    EXPECT_TRUE(SelectAlternativeOperation(cdt, b));
  } catch (const std::exception& e) {
    FAIL() << e.what() << " " << ::testing::PrintToString(Boxes) << " " << ::testing::PrintToString(Shown);
  }
  EXPECT_EQ(Selected(head), "10:,10:X,20:X");
  EXPECT_EQ(QueryInt64("SELECT COUNT(*) FROM TBLtetpr WHERE PRT_CDL_IDOF=%d", {head}), 1) << "cost price made";

  // A proposed costing asks first: No changes nothing.
  SetState(cdt, "Proposé");
  AnswerNo();
  EXPECT_FALSE(SelectAlternativeOperation(cdt, a));
  EXPECT_EQ(Selected(head), "10:,10:X,20:X");
  ASSERT_FALSE(Questions.empty());
  EXPECT_EQ(Questions.back(), "Attention, ce chiffrage a déjà été proposé :\rconfirmez-vous ce changement d'opération");
  AnswerYes();
  EXPECT_TRUE(SelectAlternativeOperation(cdt, a));
  EXPECT_EQ(Selected(head), "10:X,10:,20:X");

  // A transformed or refused costing refuses.
  for (const char* state : {"Transformé", "Refusé"}) {
    SetState(cdt, state);
    EXPECT_ANY_THROW(SelectAlternativeOperation(cdt, b)) << state;
    ASSERT_FALSE(Boxes.empty());
    EXPECT_EQ(Boxes.back(), "Opération interdite sur ce chiffrage");
    EXPECT_EQ(Selected(head), "10:X,10:,20:X");
  }
}

TEST_F(CostSheetLines, AChoiceWhoseCostPriceFailsIsNotKept) {
  const int64_t cdt = Costing(Mdc), head = HeadLine(cdt, 2);
  SetState(cdt, "Calculé");
  Op(head, 10, "X");
  const int64_t b = Op(head, 10, "");
  MvLinkActive = true;
  Exec("DROP TABLE ARTICLES");  // the cost price cannot be calculated
  EXPECT_ANY_THROW(SelectAlternativeOperation(cdt, b));
  MvLinkActive = false;
  EXPECT_EQ(Selected(head), "10:X,10:");
}

TEST_F(CostSheetLines, TheMarkToggledTwiceIsAsBefore) {
  const int64_t cdt = Costing(Mdc), head = HeadLine(cdt, 1), op = Op(head, 10, "X");
  auto mark = [&] { return QueryValue("SELECT OFL_SELECT FROM TBLligof WHERE OFL_ID=%d", {op}); };
  ToggleOperationMark(op);
  EXPECT_EQ(mark(), "X");
  ToggleOperationMark(op);
  EXPECT_EQ(mark(), "");
}

TEST_F(CostSheetLines, ACostingIsOfferedNeitherItselfNorACostingAboveIt) {
  const int64_t top = Costing(Mdc, "CH0001"), mid = Costing(Mdc, "CH0002"), free = Costing(Mdc, "CH0003");
  const int64_t other = Costing(Mdc, "CH0004");
  AttachSubCosting(top, mid);
  EXPECT_EQ(QueryInt64("SELECT CDT_CDT_IDORI FROM TBLtetcomde WHERE CDT_ID=%d", {mid}), top);
  EXPECT_EQ(CostingAndAncestors(mid), (std::vector<int64_t>{mid, top}));
  // mid may take free or other, never top (its parent) nor itself.
  EXPECT_EQ(Offered(mid), (std::vector<int64_t>{free, other}));
  EXPECT_ANY_THROW(AttachSubCosting(mid, top));
  EXPECT_ANY_THROW(AttachSubCosting(mid, mid));
  EXPECT_EQ(QueryInt64("SELECT CDT_CDT_IDORI FROM TBLtetcomde WHERE CDT_ID=%d", {top}), 0);
  // Taken by top, mid is offered to top only.
  EXPECT_EQ(Offered(top), (std::vector<int64_t>{mid, free, other}));
  EXPECT_EQ(Offered(other), (std::vector<int64_t>{top, free}));

  // A sub-costing's price: its head line's accepted selling price, 0 without one.
  EXPECT_EQ(SubCostingPrice(free), 0.0);
  const int64_t head = HeadLine(free, 1);
  Sql("INSERT INTO TBLtetpr (PRT_CDL_IDOF, PRT_PVACC, PRT_SOC_ID, PRT_SIT_ID) VALUES (%d, 150, 1, 1)", {head});
  EXPECT_EQ(SubCostingPrice(free), 150.0);
}

}  // namespace
