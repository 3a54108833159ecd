// Transfer documents of components to and from suppliers: the refusals of
// a header, a side's supplier and depot, and a line, the line kind by its
// places, and a transfer that moves the outstanding lines to the
// supplier's depot through its list and closes them. Also the locations'
// deletion guard and their merge into another one.
#include <gtest/gtest.h>

#include "../business/BusinessTest.h"
#include "MVProd/orders/UCODcdt.h"
#include "MVProd/stock/UCODlistvalid.h"
#include "MVProd/stock/UCODlocalisat.h"
#include "MVProd/stock/UCODtranstock.h"

TKwRtEnuItem* ENUtypcde();

namespace transfer_tests {

const int64_t kClient = 1, kSupplier = 2, kByLocation = 2;

class StockTransfer : public mvtest::BusinessTest {
 protected:
  int64_t Depot(const std::string& Code, int64_t TieId, const std::string& Label = "") {
    return Row("INSERT INTO TBLlocalisat (LOC_CODE, LOC_DESI, LOC_TIE_ID, LOC_ACTIF, LOC_SOC_ID, LOC_SIT_ID) VALUES "
               "(%s, %s, %d, 'O', 1, 1)",
               {Code, Label, TieId});
  }
  void TearDown() override {
    TransferEntryHook = nullptr;
    BusinessTest::TearDown();
  }
};

TEST_F(StockTransfer, HeadersAndLinesAreRefusedWithTheirMessage) {
  struct TCase {
    int64_t Origin, Destination, DestinationDepot;
    const char* Refusal;
  } cases[] = {
      {0, 0, 0, "Vous devez renseigner une origine et une destination différente"},
      {5, 5, 9, "Vous devez renseigner une origine et une destination différente"},
      {0, 5, 0, "Vous devez renseigner le dépôt de destination"},
      {0, 5, 9, ""},
      {5, 0, 0, ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.Origin) + " -> " + std::to_string(c.Destination));
    EXPECT_EQ(TransferHeaderRefusal(c.Origin, c.Destination, c.DestinationDepot), c.Refusal);
  }
  EXPECT_EQ(TransferLineRefusal(0), "Veuillez saisir une quantité strictement supérieure à 0");
  EXPECT_EQ(TransferLineRefusal(0.5), "");
  EXPECT_EQ(TransferLineMovement(0, 5), Scm("STA_TTIE"));
  EXPECT_EQ(TransferLineMovement(5, 0), Scm("STA_RTIE"));
  EXPECT_EQ(TransferLineMovement(5, 6), Scm("STA_TEXT"));
}

TEST_F(StockTransfer, ASideIsASupplierWithADepot) {
  const int64_t customer = ThirdParty("CLI1", {.Type = kClient});
  const int64_t bare = ThirdParty("FOU0", {.Type = kSupplier});
  const int64_t one = ThirdParty("FOU1", {.Type = kSupplier});
  const int64_t two = ThirdParty("FOU2", {.Type = kSupplier | kClient});
  const int64_t only = Depot("D1", one, "Atelier Dupont");
  const int64_t first = Depot("D2A", two), second = Depot("D2B", two);
  int picks = 0;
  struct TCase {
    int64_t Tie;
    int64_t Picked;  // what the picker answers among several
    const char* Refusal;
    int64_t Depot;
    int Picks;
  } cases[] = {
      {customer, 0, "Ce tiers n'est pas un fournisseur", 0, 0},
      {bare, 0, "Ce fournisseur n'a pas de localisation : Transfert impossible", 0, 0},
      {one, 0, "", only, 0},
      {two, second, "", second, 1},
      {two, 0, "Ce fournisseur n'a pas de localisation : Transfert impossible", 0, 1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Tie);
    picks = 0;
    int64_t depot = -1;
    EXPECT_EQ(TransferPartyDepot(c.Tie, [&] { ++picks; return c.Picked; }, depot), c.Refusal);
    EXPECT_EQ(depot, c.Depot);
    EXPECT_EQ(picks, c.Picks);
  }
  (void)first;
  PAR_S.PutItem("GP_SITDESI", "Usine");
  EXPECT_EQ(TransferPlaceLabel(0, one), "Usine -> Atelier Dupont");
  EXPECT_EQ(TransferPlaceLabel(two, 0), "D2A -> Usine");
}

TEST_F(StockTransfer, TwoLinesGoToTheSuppliersDepotAndAreClosed) {
  const int64_t supplier = ThirdParty("SST", {.Type = kSupplier});
  const int64_t own = Depot("MAG", 0), theirs = Depot("SST1", supplier);
  const int64_t cdt = Order({.Code = "TST000001", .Kind = ENUtypcde()->GetIntVal("TST"), .Customer = supplier});
  Sql("UPDATE TBLtetcomde SET CDT_LOC_ID=%d, CDT_LOC_ID2=%d WHERE CDT_ID=%d", {own, theirs, cdt});
  // Nothing outstanding yet: refused, and no list is written.
  EXPECT_EQ(RunTransfer(cdt).Refusal, "Pas de ligne à traiter");
  EXPECT_EQ(Cells("SELECT COUNT(*) FROM TBLtetlistpre WHERE LIT_CDT_ID=%d", {cdt}).at(0), "0");
  int64_t arts[2], lines[2];
  for (int i = 0; i < 2; ++i) {
    arts[i] = Article("C" + std::to_string(i), {.Tracking = kByLocation});
    Sql("UPDATE TBLarticle SET ART_STOCK='X' WHERE ART_ID=%d", {arts[i]});
    StockLine(arts[i], 10, 1, own);
    lines[i] = OrderLine(cdt, {.Article = arts[i], .Movement = "STA_TTIE", .Ordered = 3.0 + i});
  }
  std::vector<int64_t> lists;
  TransferEntryHook = [&](int64_t Lit) {
    lists.push_back(Lit);
    ValidatePrepList(Lit);
  };
  const TTransferResult r = RunTransfer(cdt);
  ASSERT_TRUE(r.Done) << r.Refusal;
  ASSERT_EQ(lists.size(), 1u);
  EXPECT_EQ(lists[0], r.ListId);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const std::string qty = std::to_string(3 + i);
    EXPECT_EQ(Cells("SELECT SUM(STK_QTCOM) FROM TBLstock WHERE STK_ART_ID=%d AND STK_LOC_ID=%d", {arts[i], theirs})
                  .at(0),
              qty);
    EXPECT_EQ(std::stod(Cells("SELECT STK_QTCOM FROM TBLstock WHERE STK_ART_ID=%d AND STK_LOC_ID=%d",
                              {arts[i], own}).at(0)),
              7 - i);
    EXPECT_EQ(std::stod(Cells("SELECT CDL_QTLIV FROM TBLligcomde WHERE CDL_ID=%d", {lines[i]}).at(0)), 3 + i);
  }
  EXPECT_EQ(Cells("SELECT CDT_ETATCDE FROM TBLtetcomde WHERE CDT_ID=%d", {cdt}).at(0),
            std::to_string(ord::HeaderSoldee));
  // Done: the next transfer has nothing left.
  EXPECT_EQ(RunTransfer(cdt).Refusal, "Pas de ligne à traiter");
}

TEST_F(StockTransfer, AMergedLocationLeavesItsReferencesToTheOtherAndAUsedOneStays) {
  const int64_t from = Depot("OLD", 0), to = Depot("NEW", 0);
  const int64_t art = Article("L1", {.Tracking = kByLocation});
  const int64_t stk = StockLine(art, 4, 1, from);
  auto locations = Table("SELECT * FROM TBLlocalisat WHERE LOC_ID=%d", {from});
  EXPECT_EQ(LocationDeleteRefusal(*locations), "Suppression refusée: élément utilisé");
  bool merged = true;
  // 0 and the location itself do nothing; a missing target is refused.
  EXPECT_EQ(MergeLocationInto(*locations, 0, merged), "");
  EXPECT_FALSE(merged);
  EXPECT_NE(MergeLocationInto(*locations, 999999, merged), "");
  EXPECT_FALSE(merged);
  AnswerNo();
  EXPECT_EQ(MergeLocationInto(*locations, to, merged), "");
  EXPECT_FALSE(merged);
  ASSERT_EQ(Questions.size(), 1u);
  EXPECT_NE(Questions[0].find("OLD"), std::string::npos);
  EXPECT_NE(Questions[0].find("NEW"), std::string::npos);
  AnswerYes();
  EXPECT_EQ(MergeLocationInto(*locations, to, merged), "");
  EXPECT_TRUE(merged);
  EXPECT_EQ(Cells("SELECT STK_LOC_ID FROM TBLstock WHERE STK_ID=%d", {stk}).at(0), std::to_string(to));
  EXPECT_EQ(Cells("SELECT COUNT(*) FROM TBLlocalisat WHERE LOC_ID=%d", {from}).at(0), "0");
  auto unused = Table("SELECT * FROM TBLlocalisat WHERE LOC_ID=%d", {Depot("FREE", 0)});
  EXPECT_EQ(LocationDeleteRefusal(*unused), "");
}

}  // namespace transfer_tests
