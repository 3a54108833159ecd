// The production routines that read the partner's tables while the link is
// on, with the partner in a database of its own: each reads through that
// database (the session's holds no ARTICLES, DEPOTS or ARTDEPOT).
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "MVProd/costing/MvCostFormula.h"
#include "MVProd/planning/MvMrpArticle.h"
#include "MVProd/stock/UCODgp.h"
#include "PartnerTest.h"
#include "platform/rtl/SysUtils.h"

TKwRtEnuItem* ENUmetval();

namespace {

class PartnerReads : public mvtest::PartnerTest {
 protected:
  void SetUp() override {
    PartnerTest::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    for (const char* table : {"DEPOTS", "ARTDEPOT", "ARTICLES_P", "FRAIS"}) Partner(std::string("DELETE FROM ") + table);
    // A plate of the partner (ARTID 501) at its depot 5, the production's
    // location of that depot on the session's site.
    Partner("INSERT INTO ARTICLES (ARTID, ARTCODE, ARTPOIDS, ARTLASTPA) VALUES (501, 'PLT', 2.5, 14.8)");
    Partner("INSERT INTO DEPOTS (DEPID, DEPCODE, DEPISPRINCIPAL) VALUES (5, 'MAG', 'O')");
    Partner("INSERT INTO ARTDEPOT (ARTID, DEPID, ARDSEUILMIN) VALUES (501, 5, 12)");
    Plate = Article("PLT");
    Sql("UPDATE TBLarticle SET ART_MARTID=501 WHERE ART_ID=%d", {Plate});
    Sql("INSERT INTO TBLlocalisat (LOC_CODE, LOC_MID, LOC_SITMS) VALUES ('MAG', 5, 1)", {});
    SavedMask = PAR_I["GP_MASKMS"];
    PAR_I.PutItem("GP_MASKMS", 1);
    MvLinkActive = true;
  }
  void TearDown() override {
    PAR_I.PutItem("GP_MASKMS", SavedMask);
    PartnerTest::TearDown();
  }
  int64_t Plate = 0;
  int64_t SavedMask = 0;
};

TEST_F(PartnerReads, TheLinkedRoutinesReadThePartnersOwnDatabase) {
  const struct {
    const char* What;
    std::function<std::string()> Read;
    std::string Expected;
  } cases[] = {
      {"minimum stock of the net requirements", [&] { return FloatToStr(GetPartnerMinStock(Plate, 7)); }, "12"},
      {"article field of a costing formula", [] { return GetArticleField("PLT", "ARTPOIDS"); }, "2.5"},
      {"last purchase price of the valuation",
       [&] {
         int64_t unit = 0;
         return FloatToStr(GP_CherchePrix("", Plate, 0, 0, 0, 0, ENUmetval()->GetIntVal("DPA"), unit, 1, ""));
       },
       "14.8"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    std::string value;
    EXPECT_NO_THROW(value = c.Read());
    EXPECT_EQ(value, c.Expected);
  }
}

}  // namespace
