// The costing model's routines on the model fixture: a model duplicated
// with its operations and time lines (and, in the tabbed generation, its
// tabs, items and rubrics with the copies' links and formulas re-pointed),
// a tab duplicated into "DIM-12" / "Dimensions (12)" whose update formula
// names the copied rubric, deletions and their refusals, the next
// operation number, a variable's aggregate and item checks, and the
// sub-costing models a model may take.
#include <gtest/gtest.h>

#include "CostingTest.h"
#include "MVProd/costing/MvCostModel.h"
#include "MVProd/shell/MvCounters.h"
#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwRtItems.h"

TKwRtEnuItem* ENUmdvtcal();

namespace {

using mvtest::S;

class CostModel : public mvtest::CostingTest {
 protected:
  int64_t Operation(int64_t Mdc, int Oper) {
    return Row("INSERT INTO TBLmdcoper (MDO_MDC_ID, MDO_OPER, MDO_DESI1, MDO_SOC_ID, MDO_SIT_ID) VALUES (%d, %d, %s, 1, "
               "1)",
               {Mdc, Oper, "Op " + S(Oper)});
  }
  int64_t TimeLine(int64_t Mdo, int Rank) {
    return Row("INSERT INTO TBLmdcoptps (MTP_MDO_ID, MTP_RANG, MTP_DESI1, MTP_SOC_ID, MTP_SIT_ID) VALUES (%d, %d, %s, "
               "1, 1)",
               {Mdo, Rank, "Temps " + S(Rank)});
  }
  // "oper:rank,rank" per operation of model Mdc.
  std::string Shape(int64_t Mdc) {
    std::string out;
    for (const auto& r : Sel("SELECT MDO_OPER, GROUP_CONCAT(MTP_RANG ORDER BY MTP_RANG) FROM TBLmdcoper LEFT JOIN "
                             "TBLmdcoptps ON MTP_MDO_ID=MDO_ID WHERE MDO_MDC_ID=" +
                             S(Mdc) + " GROUP BY MDO_ID, MDO_OPER ORDER BY MDO_OPER"))
      out += (out.empty() ? "" : " ") + r[0] + ":" + r[1];
    return out;
  }
  // A formula column (kept in the blob store) as text.
  std::string Memo(const std::string& Table, const std::string& Column, const std::string& Id) {
    TKwCustomQuery q(nullptr);
    q.OpenQuery(TSqlText::Trusted("SELECT * FROM " + Table + " WHERE " + Column.substr(0, 4) + "ID=" + Id));
    if (q.GetReccount() == 0) return "<none>";
    q.Go(1);
    return q.Field(Column)->GetAsString();
  }
  std::string Count(const std::string& Table, const std::string& Where) {
    return Sel("SELECT COUNT(*) FROM " + Table + " WHERE " + Where).at(0).at(0);
  }
};

TEST_F(CostModel, ADuplicatedModelHasItsOwnOperationsAndTimeLinesTheSourceUntouched) {
  const int64_t m1 = Model("M1"), m2 = Model("M2");
  for (int oper : {10, 20, 30}) {
    const int64_t op = Operation(m1, oper);
    TimeLine(op, 5);
    TimeLine(op, 7);
  }
  const int64_t item = Item("C1");
  ModelItem(m1, item, 3);
  Sql("INSERT INTO TBLmdcvar (MDV_MDC_ID, MDV_RSG_ID, MDV_DESI1, MDV_RANG, MDV_SOC_ID, MDV_SIT_ID) VALUES (%d, %d, "
      "'Surface', 4, 1, 1)",
      {m1, item});
  Sql("INSERT INTO TBLmdcart (MDA_MDC_ID, MDA_DESI1, MDA_SOC_ID, MDA_SIT_ID) VALUES (%d, 'Tôle', 1, 1)", {m1});
  const std::string source = Shape(m1);
  DuplicateCostingModel(m1, m2);
  EXPECT_EQ(Shape(m2), "10:1,2 20:1,2 30:1,2");
  EXPECT_EQ(Shape(m1), source);
  EXPECT_EQ(Sel("SELECT MDR_RSG_ID, MDR_RANG FROM TBLmodrens WHERE MDR_MDC_ID=" + S(m2)),
            (tavtest::Rows{{S(item), "1"}}));
  EXPECT_EQ(Sel("SELECT MDV_DESI1, MDV_RSG_ID, MDV_RANG FROM TBLmdcvar WHERE MDV_MDC_ID=" + S(m2)),
            (tavtest::Rows{{"Surface", S(item), "1"}}));
  EXPECT_EQ(Count("TBLmdcart", "MDA_MDC_ID=" + S(m2)), "1");
  EXPECT_EQ(Count("TBLmdcoper", "MDO_MDC_ID=" + S(m1)), "3");
}

TEST_F(CostModel, ATabbedModelsDuplicateTakesItsTabsAndPointsItsFormulasAtTheCopies) {
  PAR_B.PutItem("CHIFF_V22", true);
  const int64_t m1 = Model("V1"), m2 = Model("V2"), tab = Tab(m1, 1);
  const int64_t item = Item("DIM", {.Tab = tab, .Rank = 1});
  Sql("UPDATE TBLrenseig SET RSG_DESI1='Dimensions' WHERE RSG_ID=%d", {item});
  const int64_t larg = Rubric("Largeur", {.Item = item, .Rank = 1});
  Sql("UPDATE TBLrubriques SET RUB_MDC_ID=%d WHERE RUB_ID=%d", {m1, larg});
  const int64_t var = Variable(m1, item, "Surface", {.Formula = "[RSG|" + S(item) + ".RUB|" + S(larg) + "]*2"});
  DuplicateCostingModel(m1, m2);
  const auto copy = Sel("SELECT RSG_ID, RUB_ID FROM TBLmodongl LEFT JOIN TBLrenseig ON RSG_MDG_ID=MDG_ID LEFT JOIN "
                        "TBLrubriques ON RUB_RSG_ID=RSG_ID WHERE MDG_MDC_ID=" + S(m2));
  ASSERT_EQ(copy.size(), 1u);
  EXPECT_NE(copy[0][0], S(item));
  const auto vars = Sel("SELECT MDV_ID, MDV_RSG_ID FROM TBLmdcvar WHERE MDV_MDC_ID=" + S(m2));
  ASSERT_EQ(vars.size(), 1u);
  EXPECT_EQ(vars[0][1], copy[0][0]);
  EXPECT_EQ(Memo("TBLmdcvar", "MDV_FRMVAR", vars[0][0]), "[RSG|" + copy[0][0] + ".RUB|" + copy[0][1] + "]*2");
  EXPECT_EQ(Memo("TBLmdcvar", "MDV_FRMVAR", S(var)), "[RSG|" + S(item) + ".RUB|" + S(larg) + "]*2");
  // The source keeps its own.
  EXPECT_EQ(Sel("SELECT MDV_RSG_ID FROM TBLmdcvar WHERE MDV_ID=" + S(var)), (tavtest::Rows{{S(item)}}));
  EXPECT_EQ(Count("TBLmodongl", "MDG_MDC_ID=" + S(m1)), "1");
}

TEST_F(CostModel, ADuplicatedTabNumbersItsItemsAndItsUpdateFormulasNameTheCopies) {
  PAR_B.PutItem("CHIFF_V22", true);
  const int64_t mdc = Model("V1"), tab = Tab(mdc, 1), copyTab = Tab(mdc, 2);
  const int64_t item = Item("DIM", {.Tab = tab, .Rank = 1});
  Sql("UPDATE TBLrenseig SET RSG_DESI1='Dimensions' WHERE RSG_ID=%d", {item});
  const int64_t larg = Rubric("Largeur", {.Item = item, .Rank = 1});
  const int64_t surf = Rubric("Surface", {.Item = item, .Rank = 2,
                                          .Update = "[RSG|" + std::to_string(item) + ".RUB|" +
                                                    std::to_string(larg) + "]*3"});
  Sql("UPDATE TBLrubriques SET RUB_CODE=RUB_DESI1 WHERE RUB_ID IN (%d, %d)", {larg, surf});
  NextJetonRange("RSG", 11);  // the counter stands at 11: the copy takes 12
  DuplicateModelTab(tab, copyTab);
  const auto items = Sel("SELECT RSG_ID, RSG_CODE, RSG_DESI1, RSG_RANG FROM TBLrenseig WHERE RSG_MDG_ID=" + S(copyTab));
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0][1], "DIM-12");
  EXPECT_EQ(items[0][2], "Dimensions (12)");
  EXPECT_EQ(items[0][3], "1");
  const auto rubrics = Sel("SELECT RUB_ID, RUB_CODE, RUB_RANG FROM TBLrubriques WHERE RUB_RSG_ID=" + items[0][0] +
                           " ORDER BY RUB_RANG");
  ASSERT_EQ(rubrics.size(), 2u);
  EXPECT_EQ(rubrics[0][1], "Largeur");
  EXPECT_EQ(rubrics[1][2], "2");
  EXPECT_EQ(Memo("TBLrubriques", "RUB_FMLMAJV", rubrics[1][0]), "[RSG|" + items[0][0] + ".RUB|" + rubrics[0][0] + "]*3")
      << "names the copied rubric";
  EXPECT_EQ(Memo("TBLrubriques", "RUB_FMLMAJV", S(surf)), "[RSG|" + S(item) + ".RUB|" + S(larg) + "]*3");
  // The source item and its formula stay.
  EXPECT_EQ(Sel("SELECT RSG_CODE FROM TBLrenseig WHERE RSG_ID=" + S(item)), (tavtest::Rows{{"DIM"}}));
}

TEST_F(CostModel, DeletionsAndTheirRefusals) {
  PAR_B.PutItem("CHIFF_V22", true);
  const int64_t bare = Model("NU"), full = Model("PLEIN"), used = Model("UTIL");
  EXPECT_FALSE(ModelHasFormulas(bare)) << "nothing to ask";
  const int64_t op = Operation(full, 10);
  TimeLine(op, 1);
  Sql("INSERT INTO TBLmdcart (MDA_MDC_ID, MDA_SOC_ID, MDA_SIT_ID) VALUES (%d, 1, 1)", {full});
  const int64_t tab = Tab(full, 1), item = Item("DIM", {.Tab = tab, .Rank = 1});
  Rubric("Largeur", {.Item = item, .Rank = 1});
  Variable(full, item, "Surface");
  EXPECT_TRUE(ModelHasFormulas(full));
  // A tab or an item a variable uses is refused.
  EXPECT_ANY_THROW(CheckModelTabDeletable(tab));
  EXPECT_EQ(Boxes.back(), "Suppression annulée\nDes chapitres sont utilisés dans une variable");  // "|" shown as a line break
  EXPECT_ANY_THROW(CheckModelItemDeletable(item));
  EXPECT_EQ(Boxes.back(), "Suppression annulée\nCe chapitre est utilisé dans une variable");
  // A model a costing uses is refused with nothing deleted.
  Operation(used, 10);
  Costing(used);
  EXPECT_ANY_THROW(DeleteModelParts(used));
  EXPECT_EQ(Boxes.back(), "Suppression refusée: élément utilisé");
  EXPECT_EQ(Count("TBLmdcoper", "MDO_MDC_ID=" + S(used)), "1");
  // Any other leaves no row of its own.
  DeleteModelParts(full);
  for (const auto& [table, where] : std::initializer_list<std::pair<const char*, std::string>>{
           {"TBLmdcoper", "MDO_MDC_ID=" + S(full)}, {"TBLmdcoptps", "MTP_MDO_ID=" + S(op)},
           {"TBLmdcart", "MDA_MDC_ID=" + S(full)}, {"TBLmdcvar", "MDV_MDC_ID=" + S(full)},
           {"TBLmodongl", "MDG_MDC_ID=" + S(full)}, {"TBLrenseig", "RSG_ID=" + S(item)},
           {"TBLrubriques", "RUB_RSG_ID=" + S(item)}})
    EXPECT_EQ(Count(table, where), "0") << table;
}

TEST_F(CostModel, TheCalculationsRules) {
  const int64_t mdc = Model("M1");
  EXPECT_EQ(NextModelOperationNumber(mdc), 10);
  for (int oper : {10, 20, 25}) Operation(mdc, oper);
  EXPECT_EQ(NextModelOperationNumber(mdc), 30);
  Operation(mdc, 30);
  EXPECT_EQ(NextModelOperationNumber(mdc), 40);
  // A multiple item sums, a single one does not.
  const int64_t single = Item("S1"), multiple = Item("M1");
  ModelItem(mdc, single, 1);
  ModelItem(mdc, multiple, 2, true);
  EXPECT_EQ(VariableAggregate(mdc, multiple), ENUmdvtcal()->GetIntVal("SOMME"));
  EXPECT_EQ(VariableAggregate(mdc, single), ENUmdvtcal()->GetIntVal("."));
  // The item of a variable.
  EXPECT_NO_THROW(CheckVariableItem(mdc, single));
  EXPECT_ANY_THROW(CheckVariableItem(mdc, Item("AUTRE")));
  EXPECT_EQ(Boxes.back(), "Renseignement inconnu dans ce modèle");
  EXPECT_EQ(VariableItemLookupParams(mdc), "AppelF4=X");
  PAR_B.PutItem("CHIFF_V22", true);
  EXPECT_ANY_THROW(CheckVariableItem(mdc, 0));
  EXPECT_EQ(Boxes.back(), "Chapitre non renseigné");
  EXPECT_ANY_THROW(VariableItemLookupParams(mdc));
  EXPECT_EQ(Boxes.back(), "Pas de renseignement dans ce modèle de chiffrage");
  const int64_t tab = Tab(mdc, 1), onTab = Item("T1", {.Tab = tab});
  EXPECT_EQ(VariableItemLookupParams(mdc), "Filter=RSG_ID IN(" + S(onTab) + ");From=MDV;AppelF4=X");

  // Sub-costing models: never itself nor a model that reaches it.
  const int64_t top = Model("HAUT"), below = Model("BAS"), free = Model("LIBRE");
  Sql("INSERT INTO TBLmdcart (MDA_MDC_ID, MDA_MDC_IDCHF, MDA_SOC_ID, MDA_SIT_ID) VALUES (%d, %d, 1, 1)", {top, below});
  EXPECT_ANY_THROW(CheckSubCostingModel(below, below));
  EXPECT_EQ(Boxes.back(), "Utilisation du modèle actif en sous-chiffrage interdite");
  EXPECT_ANY_THROW(CheckSubCostingModel(below, top)) << "top reaches below";
  EXPECT_NO_THROW(CheckSubCostingModel(top, free));
  EXPECT_NO_THROW(CheckSubCostingModel(free, top));
}

TEST(CostModelAssistant, EachFormulaOpensTheAssistantWithItsParameters) {
  struct Case {
    const char* From;
    int64_t Rsg, Pst, Pop, Rank;
    const char* Params;
  };
  for (const Case& c : {
           Case{"MTP", 7, 3, 0, 0, "Modal=true;Visible=false;MdcID=5;RsgID=7;sFrom=MTP;PstID=3"},
           Case{"MDA", 7, 0, 0, 0, "Modal=true;Visible=false;MdcID=5;RsgID=7;sFrom=MDA"},
           Case{"MDV", 7, 0, 2, 4, "Modal=true;Visible=false;MdcID=5;RsgID=7;sFrom=MDV;PstID=0;sPopID=2;RgMdv=4"},
           Case{"RUB", 7, 0, 0, 0, "Modal=true;Visible=false;MdcID=5;RsgID=7;sFrom=RUB;PstID=0;sPopID=0"},
           Case{"MDC", 7, 0, 0, 0, "Modal=true;Visible=false;MdcID=5;RsgID=0;sFrom=MDC"},
           Case{"APCALC", 7, 0, 0, 0, "Modal=true;Visible=false;MdcID=5;RsgID=0;sFrom=APCALC;PstID=0;sPopID=0"}})
    EXPECT_EQ(FormulaAssistantParams(c.From, 5, c.Rsg, c.Pst, c.Pop, c.Rank), c.Params) << c.From;
}

}  // namespace
