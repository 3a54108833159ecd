// The costing sheet's header rules: the refusals before a save or a
// deletion, a group's consistency, the records of a new costing by model
// generation, the private addresses of a header and the coefficient given
// to the lines.
#include <gtest/gtest.h>

#include "CostingTest.h"
#include "MVProd/costing/MvCostSheet.h"
#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/foundation/KwParams.h"

TKwRtEnuItem* ENUetatcde();

namespace {

using mvtest::S;

class CostSheet : public mvtest::CostingTest {
 protected:
  void SetUp() override {
    CostingTest::SetUp();
    if (HasFatalFailure()) return;
    Active = Model("ACT");
    Sql("UPDATE TBLmodchif SET MDC_ETAT=1 WHERE MDC_ID=%d", {Active});
    Idle = Model("IDLE");
    Customer = ThirdParty("CLI1");
    Other = ThirdParty("CLI2");
  }
  // The message a check refused with; empty when it passed.
  template <class F>
  std::string Refusal(F&& Check) {
    Boxes.clear();
    try {
      Check();
      return {};
    } catch (const std::exception&) {
      return Boxes.empty() ? "<no box>" : Boxes.back();
    }
  }
  int64_t InGroup(int64_t Group, int64_t Tie, const std::string& Code) {
    const int64_t cdt = Costing(Active, Code);
    Sql("UPDATE TBLtetcomde SET CDT_CHG_ID=%d, CDT_TIE_IDCDE=%d, CDT_CRG_ID=0, CDT_MTR_ID=0 WHERE CDT_ID=%d",
        {Group, Tie, cdt});
    return cdt;
  }
  int64_t Active = 0, Idle = 0, Customer = 0, Other = 0;
};

TEST_F(CostSheet, AHeaderIsRefusedWithTheSheetsMessages) {
  const int64_t same = InGroup(7, Customer, "CH0001");
  InGroup(8, Other, "CH0002");
  InGroup(8, Customer, "CH0003");
  const struct {
    TCostingHeaderCheck Header;
    std::string Message;
  } cases[] = {
      {{.CdtId = 0, .MdcId = 0, .TieId = Customer}, "Modèle obligatoire"},
      {{.CdtId = 0, .MdcId = Active, .TieId = 0}, "Vous devez sélectionner un tiers"},
      {{.CdtId = 0, .MdcId = Idle, .TieId = Customer, .NewOrDuplicate = true}, "Ce chiffrage n'est pas actif"},
      {{.CdtId = same, .MdcId = Idle, .TieId = Customer}, ""},  // saved again: the model's state is not asked
      {{.CdtId = 0, .MdcId = Active, .TieId = Customer, .NewOrDuplicate = true}, ""},
      {{.CdtId = 0, .MdcId = Active, .TieId = Customer, .ChgId = 7}, ""},
      {{.CdtId = same, .MdcId = Active, .TieId = Other, .ChgId = 7}, ""},  // alone in its group
      {{.CdtId = 0, .MdcId = Active, .TieId = Customer, .ChgId = 8},
       "Il existe des tiers, modes de réglement ou transporteurs différents sur au moins 2 chiffrages pour le code "
       "regroupement"},
      {{.CdtId = 0, .MdcId = Active, .TieId = Customer, .ChgId = 7, .CrgId = 3},
       "Il existe des tiers, modes de réglement ou transporteurs différents sur au moins 2 chiffrages pour le code "
       "regroupement"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Refusal([&] { CheckCostingHeader(c.Header); }), c.Message)
        << c.Header.MdcId << "/" << c.Header.TieId << "/" << c.Header.ChgId;
  EXPECT_EQ(Refusal([] { CheckHeadLineQuantity(0); }), "Vous devez saisir une quantité pour le chiffrage");
  EXPECT_EQ(Refusal([] { CheckHeadLineQuantity(2); }), "");
}

TEST_F(CostSheet, DeletingAndReloadingFollowTheState) {
  const struct {
    const char* State;
    bool Deletable, Reloadable;
  } cases[] = {{"A chiffrer", true, true},     {"Calculé", true, true},   {"Partiel", false, true},
               {"Proposé", false, false},      {"A transformer", false, false}, {"Transformé", false, false},
               {"Soldée", false, false},       {"Refusé", false, false}};
  for (const auto& c : cases) {
    const int64_t state = ENUetatcde()->GetIntVal(c.State);
    EXPECT_EQ(Refusal([&] { CheckCostingDeletable(state); }), c.Deletable ? "" : "Annulation interdite") << c.State;
    EXPECT_EQ(Refusal([&] { CheckCostingReloadable(state); }),
              c.Reloadable ? "" : "L'état de ce chiffrage ne permet pas son rechargement")
        << c.State;
  }
}

TEST_F(CostSheet, OnlyTheHeadersPrivateAddressCopiesAreDeleted) {
  const int64_t own = Address(Customer, {}), shared = Address(Customer, {});
  Sql("UPDATE TBLadresse SET ADR_MID=0 WHERE ADR_ID=%d", {own});
  Sql("UPDATE TBLadresse SET ADR_MID=12 WHERE ADR_ID=%d", {shared});
  DeletePrivateAddresses(own, shared);
  EXPECT_EQ(QueryInt64("SELECT COUNT(*) FROM TBLadresse WHERE ADR_ID=%d", {own}), 0);
  EXPECT_EQ(QueryInt64("SELECT COUNT(*) FROM TBLadresse WHERE ADR_ID=%d", {shared}), 1);
}

TEST_F(CostSheet, TheCoefficientReachesEveryResultLineTheSumsAndTheCostPrice) {
  PartnerArticles();
  const int64_t cdt = Costing(Active), head = HeadLine(cdt, 1);
  const int64_t sum = OrderLine(cdt, {.Movement = "CHF_SUM", .Ordered = 1});
  Sql("UPDATE TBLligcomde SET CDL_CDL_IDPAR=%d WHERE CDL_ID=%d", {head, sum});
  std::vector<int64_t> lines;
  for (double price : {10.0, 20.0}) {
    const int64_t l = OrderLine(cdt, {.Movement = "CHF_RES", .Ordered = 2});
    Sql("UPDATE TBLligcomde SET CDL_CDL_IDPAR=%d, CDL_CDL_IDSUMCHF=%d, CDL_QTPRIX=2, CDL_PRIX=%g, CDL_COEFCH=1, "
        "CDL_TOTLIG=%g WHERE CDL_ID=%d",
        {head, sum, price, 2 * price, l});
    lines.push_back(l);
  }
  PropagateCostingCoefficient(cdt, 1.5);
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(QueryFloat("SELECT CDL_COEFCH FROM TBLligcomde WHERE CDL_ID=%d", {lines[i]}), 1.5);
    EXPECT_EQ(QueryFloat("SELECT CDL_TOTLIG FROM TBLligcomde WHERE CDL_ID=%d", {lines[i]}), 2 * (i + 1) * 10 * 1.5);
  }
  EXPECT_EQ(QueryFloat("SELECT CDL_TOTLIG FROM TBLligcomde WHERE CDL_ID=%d", {sum}), 90.0);
  EXPECT_EQ(QueryFloat("SELECT CDL_COEFCH FROM TBLligcomde WHERE CDL_ID=%d", {head}), 0.0) << "the head line is no result";
  EXPECT_EQ(QueryInt64("SELECT COUNT(*) FROM TBLtetpr WHERE PRT_CDL_IDOF=%d", {head}), 1);
}

TEST_F(CostSheet, ANewCostingGetsTheRecordsOfItsModelsGeneration) {
  // Older generation: the model's item with its rubric.
  const int64_t item = Item("C1"), rub = Rubric("R1");
  Place(item, rub, 1);
  ModelItem(Active, item, 1);
  const int64_t old = Costing(Active, "CH0001");
  HeadLine(old, 1);
  CreateCostingRecords(old);
  EXPECT_EQ(QueryInt64("SELECT COUNT(*) FROM TBLrenseigdat WHERE RSD_CDT_ID=%d AND RSD_RUB_ID=%d", {old, rub}), 1);
  // Tabbed generation: the tab's item with its own rubric.
  PAR_B.PutItem("CHIFF_V22", true);
  const int64_t v22 = Model("V22");
  const int64_t tab = Tab(v22, 1), tabbed = Item("T1", {.Tab = tab, .Rank = 1});
  const int64_t own = Rubric("T1R", {.Item = tabbed, .Rank = 1});
  const int64_t cdt = Costing(v22, "CH0002");
  HeadLine(cdt, 1);
  CreateCostingRecords(cdt);
  EXPECT_EQ(QueryInt64("SELECT COUNT(*) FROM TBLrenseigdat WHERE RSD_CDT_ID=%d AND RSD_RUB_ID=%d", {cdt, own}), 1);
}

}  // namespace
