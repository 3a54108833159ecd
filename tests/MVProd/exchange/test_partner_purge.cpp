// The purge of the articles and affairs the partner deleted: cost prices
// go first, an unused article goes with its extension row, and an article
// still in use stays.
#include <gtest/gtest.h>

#include "../shell/ShellDico.h"
#include "MVProd/exchange/MvPartnerPurge.h"
#include "MVProd/shell/MvActions.h"
#include "PartnerTest.h"

namespace {

class PartnerPurge : public mvtest::PartnerTest {
 protected:
  // The reference checks read the links from the project's dictionary.
  void SetUp() override {
    PartnerTest::SetUp();
    LaunchDicoHook = mvtest::ProjectDicoLaunch([this] { return Connect(); }, Project);
  }
  void TearDown() override {
    ReloadDico("RAZ");
    LaunchDicoHook = nullptr;
    PartnerTest::TearDown();
  }
  int64_t Marked(const std::string& Code, int64_t Type = 1, const char* State = "S") {
    const int64_t id = Article(Code, {.Type = Type});
    Sql("UPDATE TBLarticle SET ART_ACTIF=%s WHERE ART_ID=%d", {State, id});
    return id;
  }
  int64_t Count(TSqlFragment Fmt, std::initializer_list<TSqlArg> Args) {
    return std::stoll(Cells(Fmt, Args).at(0));
  }
};

TEST_F(PartnerPurge, CostPricesGoTheUnusedGoesAndWhatIsStillUsedStays) {
  const int64_t cdt = Order();
  // Used, no active article of its code: stays, without its cost prices.
  const int64_t used = Marked("VIS");
  const int64_t prt = Row("INSERT INTO TBLtetpr (PRT_ART_ID, PRT_VALEUR) VALUES (%d, 3)", {used});
  Row("INSERT INTO TBLligpr (PRL_PRT_ID) VALUES (%d)", {prt});
  OrderLine(cdt, {.Article = used});
  // Unused: deleted with its extension row. (An active article of the same
  // code cannot be built here: ART_CODE is a unique index.)
  const int64_t unused = Marked("ECROU");
  Row("INSERT INTO TBLarticle_p (ARZ_ART_ID) VALUES (%d)", {unused});
  // An affair marked deleted waits for "AFF".
  const int64_t affair = Marked("AF1", 8);

  std::string result;
  MvPurge("Projet=x~Table=ART", result);
  EXPECT_EQ(result, "RET=OK");
  EXPECT_EQ(Count("SELECT COUNT(*) FROM TBLarticle WHERE ART_ID=%d", {used}), 1);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM TBLtetpr WHERE PRT_ART_ID=%d", {used}), 0);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM TBLligpr WHERE PRL_PRT_ID=%d", {prt}), 0);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM TBLarticle WHERE ART_ID=%d", {unused}), 0);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM TBLarticle_p WHERE ARZ_ART_ID=%d", {unused}), 0);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM TBLarticle WHERE ART_ID=%d", {affair}), 1);

  MvPurge("Table=art|AFF", result);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM TBLarticle WHERE ART_ID=%d", {affair}), 0);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM TBLarticle WHERE ART_ID=%d", {used}), 1);
}

}  // namespace
