// Transfer documents of components to and from suppliers: the refusals of
// a header, a side's supplier and depot, and a line, the line kind by its
// places, and a transfer that moves the outstanding lines to the
// supplier's depot through its list and closes them. Also the locations'
// deletion guard and their merge into another one.
#include <gtest/gtest.h>

#include "../business/BusinessTest.h"
#include "../shell/ShellDico.h"
#include "MVProd/shell/MvActions.h"
#include "MVProd/shell/MvMainSetup.h"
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
  // The project's dictionary, which knows every column linking to a location.
  void UseProjectDico() { LaunchDicoHook = mvtest::ProjectDicoLaunch([this] { return Connect(); }, Project); }
  void TearDown() override {
    ReloadDico("RAZ");
    LaunchDicoHook = nullptr;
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
    // Kept in stock, destocked automatically from the origin depot.
    const int64_t rule = Rule("R" + std::to_string(i));
    Sql("UPDATE TBLreggest SET RGE_DESTOCK=1 WHERE RGE_ID=%d", {rule});
    arts[i] = Article("C" + std::to_string(i), {.Tracking = kByLocation, .Rule = rule});
    Sql("UPDATE TBLarticle SET ART_STOCK='O', ART_MODESTOCK=1, ART_MDM_ID=0 WHERE ART_ID=%d", {arts[i]});
    Sql("UPDATE TBLstock SET STK_DATARR='20240101', STK_NOT_ID=0, STK_LOCK='' WHERE STK_ID=%d", {StockLine(arts[i], 10, 1, own)});
    lines[i] = OrderLine(cdt, {.Article = arts[i], .Movement = "STA_TTIE", .Ordered = 3.0 + i});
  }
  // As the line screen fills them from the article.
  Sql("UPDATE TBLligcomde SET CDL_NOTLIV='', CDL_TRACAB=%d WHERE CDL_CDT_ID=%d", {kByLocation, cdt});
  // A new database's STA_TSTK lists take the transfer's three kinds of lines.
  PAR_I.PutItem("MaskDestock", 1);
  std::vector<int64_t> lists;
  TransferEntryHook = [&](int64_t Lit) {
    lists.push_back(Lit);
    // The operator picks each line's quantity from the origin depot.
    for (const auto& row : Sel("SELECT LIL_ID, LIL_ART_ID, LIL_QTCOM FROM TBLliglistpre WHERE LIL_LIT_ID=" +
                               std::to_string(Lit))) {
      const int64_t lil = std::stoll(row[0]), art = std::stoll(row[1]);
      const double qty = std::stod(row[2]);
      const int64_t stk = std::stoll(Cells("SELECT STK_ID FROM TBLstock WHERE STK_ART_ID=%d", {art}).at(0));
      Sql("UPDATE TBLstotemp SET STT_LOC_ID=%d WHERE STT_ID=%d", {own, TempStockLine(Lit, lil, stk, art, qty)});
      Sql("UPDATE TBLliglistpre SET LIL_QTLIV=%g WHERE LIL_ID=%d", {qty, lil});
    }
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
  UseProjectDico();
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
  // Only an administrator merges.
  PAR_I.PutItem("USER_GROUP", 2);
  EXPECT_EQ(MergeLocationInto(*locations, to, merged), "Regroupement réservé à l'administrateur");
  EXPECT_FALSE(merged);
  PAR_I.PutItem("USER_GROUP", 1);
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
