// Counters: the first number, the captions, the document code, a number
// drawn in another client's transaction held until it ends; the empty record of a prefix and the copy of a multi-dimension
// record.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "../definitions/ProjectSession.h"
#include "MVProd/shell/MvCounters.h"
#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/foundation/KwSqlTools.h"
#include "TavVcl/session/KwSession.h"
#include "platform/rtl/Threads.h"

namespace {

class ShellCounters : public mvtest::ProjectSessionTest {
protected:
  void SetUp() override {
    mvtest::ProjectSessionTest::SetUp();
    SessionEngine = deMySql;
  }
};

TEST_F(ShellCounters, FirstNumberCaptionsAndCodes) {
  EXPECT_EQ(NextJeton("VTE"), 1);
  EXPECT_EQ(NextJeton("VTE"), 2);
  EXPECT_EQ(QueryValue("SELECT JET_DESI FROM TBLjeton WHERE JET_TYPE=%s", {"VTE"}), "N° commande de vente");
  EXPECT_EQ(QueryValue("SELECT JET_SOC_LINK FROM TBLjeton WHERE JET_TYPE=%s", {"VTE"}), "1");
  EXPECT_EQ(NextJeton("ZZ"), 1);
  EXPECT_EQ(QueryValue("SELECT JET_DESI FROM TBLjeton WHERE JET_TYPE=%s", {"ZZ"}), "");
  // A hostile type is one value of JET_TYPE, not SQL.
  EXPECT_EQ(NextJeton("Q'\\"), 1);
  EXPECT_EQ(QueryCount("TBLjeton", "1=1"), 3);

  Exec("UPDATE TBLjeton SET JET_JETON=41 WHERE JET_TYPE='VTE'");
  Exec("INSERT INTO TBLjeton (JET_TYPE, JET_SOCID, JET_SOC_LINK, JET_JETON) VALUES ('OF', 1, 1, 41)");
  EXPECT_EQ(NextJetonCode("OF", -1), "OF0000042");
  EXPECT_EQ(NextJetonCode("OF", 1), "OF43");
  EXPECT_EQ(NextJetonCode("VTE", 4), "VTE0042");
  EXPECT_EQ(QueryValue("SELECT JET_DESI FROM TBLjeton WHERE JET_TYPE=%s", {"OF"}), "N° d'of");

  // A range: its first number, the counter left at its last; a new type
  // starts at 1; a count below 1 draws one.
  EXPECT_EQ(NextJetonRange("OF", 5), 44);
  EXPECT_EQ(NextJeton("OF"), 49);
  EXPECT_EQ(NextJetonRange("RNG", 3), 1);
  EXPECT_EQ(NextJeton("RNG"), 4);
  EXPECT_EQ(NextJetonRange("RNG", 0), 5);
  EXPECT_EQ(NextJeton("RNG"), 6);
}

TEST_F(ShellCounters, CaptionTable) {
  EXPECT_EQ(CounterCaption("RC"), "N° de relevé de contrôle");
  EXPECT_EQ(CounterCaption("BL"), "N° borderau de livraison");
  EXPECT_EQ(CounterCaption("FAC"), "Factures ACHAT");
  EXPECT_EQ(CounterCaption("vte"), "");
}

// Another client draws inside its transaction: this one waits for it to end
// and never gets the same number; a rollback gives the number back.
TEST_F(ShellCounters, ANumberDrawnInAnotherClientsTransactionIsHeldUntilItEnds) {
  auto other = Connect();
  ASSERT_EQ(TransparentLoginProject(other.get(), "jdupont", "pw", "Project", Project), 0);
  TKwSession second(nullptr, other.get());
  const struct {
    bool Commit;
    int64_t Expected;
  } cases[] = {{true, 3}, {false, 4}};
  EXPECT_EQ(NextJeton("LOT"), 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Commit ? "commit" : "rollback");
    second.StartTransaction();
    second.Client->PrepareMessage(CS_QUERYEXEC);
    second.Client->WriteString(
        "UPDATE TBLjeton SET JET_JETON=LAST_INSERT_ID(JET_JETON+1) WHERE JET_TYPE='LOT' AND JET_SOCID=1");
    ASSERT_EQ(second.Client->SendMessage(), 0);
    std::atomic<bool> ended{false};
    std::thread t([&] {
      Sleep(300);
      ended = true;
      if (c.Commit)
        second.Commit();
      else
        second.Rollback();
    });
    const int64_t n = NextJeton("LOT");
    const bool waited = ended;
    t.join();
    EXPECT_TRUE(waited);
    EXPECT_EQ(n, c.Expected);
  }
  // Drawn inside this client's own transaction and rolled back: not consumed.
  Session->StartTransaction();
  EXPECT_EQ(NextJeton("LOT"), 5);
  Session->Rollback();
  EXPECT_EQ(NextJeton("LOT"), 5);
}

TEST_F(ShellCounters, PrefixRecordAndMultiDimensionCopy) {
  const int64_t id = JetonSys("TRC");
  EXPECT_GT(id, 0);
  EXPECT_EQ(QueryInt64("SELECT COUNT(*) FROM TBLtrace WHERE TRC_ID=%d", {id}), 1);
  EXPECT_THROW(JetonSys("XYZ"), Exception);

  // The copy keeps its model's code, beside the model, in the project's schema.
  Exec("INSERT INTO TBLmdimmod (MDM_ID, MDM_CODE, MDM_MDM_ID, MDM_VAL1) VALUES (100, 'MOD', 0, 'a'), "
       "(101, 'COP', 100, 'b')");
  const int64_t copy = InsertMdimMod(100);
  EXPECT_GT(copy, 101);
  EXPECT_EQ(QueryValue("SELECT MDM_MDM_ID FROM TBLmdimmod WHERE MDM_ID=%d", {copy}), "100");
  EXPECT_EQ(QueryValue("SELECT MDM_CODE FROM TBLmdimmod WHERE MDM_ID=%d", {copy}), "MOD");
  const int64_t copy2 = InsertMdimMod(101);
  EXPECT_EQ(QueryValue("SELECT MDM_MDM_ID FROM TBLmdimmod WHERE MDM_ID=%d", {copy2}), "100");
  EXPECT_EQ(QueryValue("SELECT MDM_VAL1 FROM TBLmdimmod WHERE MDM_ID=%d", {copy2}), "b");
  EXPECT_EQ(InsertMdimMod(0), 0);
  EXPECT_EQ(InsertMdimMod(999), 0);
}

}  // namespace
