// Import from another company on a two-company fixture: what is offered,
// the copy into the current company with its link number, the record no
// longer offered, the link number reused by a second company, the target
// mask and the rules opened to it, all in one transaction.
#include <gtest/gtest.h>

#include "../definitions/ProjectSession.h"
#include "MVProd/shell/MvSocImport.h"
#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/foundation/KwSqlTools.h"
#include "TavVcl/session/KwSession.h"

namespace {

class ShellSocImport : public mvtest::ProjectSessionTest {
protected:
  void SetUp() override {
    mvtest::ProjectSessionTest::SetUp();
    SessionEngine = deMySql;
    // The schema's article code index is unique over all companies, which
    // leaves no room for a copy: the fixture keeps codes unique per company
    // only, as the copies need.
    Exec("DROP INDEX Index0 ON TBLarticle");
    Exec("CREATE INDEX Index0 ON TBLarticle (ART_CODE)");
    // Company 1 holds sites 1 and 2, company 2 site 3, company 3 site 4.
    // Article 10 (bought) belongs to company 1, 11 is a tool (not offered),
    // 12 (made) already to company 2.
    Exec("INSERT INTO TBLarticle (ART_ID, ART_CODE, ART_DESI1, ART_TYPE, ART_SITMS, ART_SOC_ID, ART_SIT_ID, ART_LIS, "
         "ART_RGE_ID) VALUES (10, 'A10', 'Vis', 1, 3, 1, 1, 0, 0), (11, 'A11', 'Outil', 4, 3, 1, 1, 0, 0), "
         "(12, 'A12', 'Carter', 2, 4, 2, 3, 0, 0)");
  }
  void AsCompany(int Soc, int Site) {
    PAR_S.PutItem("GP_SOCID", std::to_string(Soc));
    PAR_S.PutItem("GP_SITID", std::to_string(Site));
  }
  std::string Offered(int64_t Mask) {
    TSocImportKind kind;
    EXPECT_TRUE(SocImportKind("FRMartall", kind));
    auto q = QueryExec(SocImportOfferSql(kind, Mask));
    std::string codes;
    for (int r = 0; r < q->RowCount; ++r) codes += (codes.empty() ? "" : ",") + q->GetValues(1, r);
    return codes;
  }
};

TEST_F(ShellSocImport, OfferedImportedThenNoLongerOffered) {
  EXPECT_EQ(Offered(4), "A10");
  EXPECT_EQ(Offered(3), "A12");

  TSocImportKind kind;
  ASSERT_TRUE(SocImportKind("FRMartall", kind));
  AsCompany(2, 3);
  const int64_t copy = ImportFromCompany(kind, 10, SocImportTargetMask(false, 4, 4));
  ASSERT_GT(copy, 0);
  EXPECT_NE(copy, 10);
  const int64_t link = QueryInt64("SELECT ART_LIS FROM TBLarticle WHERE ART_ID=10", {});
  EXPECT_GT(link, 0);
  EXPECT_EQ(QueryValue("SELECT CONCAT(ART_CODE, '/', ART_DESI1, '/', ART_SOC_ID, '/', ART_SIT_ID, '/', ART_SITMS, '/', "
                       "ART_LIS) FROM TBLarticle WHERE ART_ID=%d",
                       {copy}),
            "A10/Vis/2/3/4/" + std::to_string(link));
  EXPECT_EQ(Offered(4), "");

  // Company 3 is offered both rows of the link; the source keeps its number.
  AsCompany(3, 4);
  EXPECT_EQ(Offered(8), "A10,A10,A12");
  const int64_t drawn = QueryInt64("SELECT JET_JETON FROM TBLjeton WHERE JET_TYPE='LIS'", {});
  const int64_t second = ImportFromCompany(kind, 10, 8);
  EXPECT_EQ(QueryInt64("SELECT ART_LIS FROM TBLarticle WHERE ART_ID=%d", {second}), link);
  EXPECT_EQ(QueryInt64("SELECT JET_JETON FROM TBLjeton WHERE JET_TYPE='LIS'", {}), drawn);
  EXPECT_EQ(Offered(8), "A12");
  EXPECT_EQ(QueryCount("TBLarticle", "ART_LIS<>0"), 3);
}

TEST_F(ShellSocImport, RulesAreOpenedToTheTargetSites) {
  // The client dictionary does not declare the rules' site masks yet.
  Exec("ALTER TABLE TBLreggest ADD RGE_SITMS BIGINT NOT NULL DEFAULT 0");
  Exec("INSERT INTO TBLreggest (RGE_ID, RGE_CODE, RGE_SITMS) VALUES (5, 'R5', 3), (6, 'R6', 3)");
  Exec("UPDATE TBLarticle SET ART_RGE_ID=5 WHERE ART_ID=10");
  TSocImportKind kind;
  ASSERT_TRUE(SocImportKind("FRMartall", kind));
  AsCompany(2, 3);
  ImportFromCompany(kind, 10, SocImportTargetMask(true, 12, 4));
  EXPECT_EQ(QueryList("SELECT RGE_SITMS FROM TBLreggest ORDER BY RGE_ID", {}), "15,3");
  EXPECT_EQ(QueryInt64("SELECT ART_SITMS FROM TBLarticle WHERE ART_SOC_ID=2 AND ART_CODE='A10'", {}), 12);

  // A rule that cannot be opened (its table has no site mask here) fails
  // the import after the copy's row is written: nothing of it is kept.
  Exec("INSERT INTO TBLarticle (ART_ID, ART_CODE, ART_TYPE, ART_SITMS, ART_SOC_ID, ART_SIT_ID, ART_LIS, ART_RGE_ID, "
       "ART_RFA_ID) VALUES (90, 'A90', 1, 3, 1, 1, 0, 6, 7)");
  const int64_t articles = QueryCount("TBLarticle", "1=1");
  EXPECT_ANY_THROW(ImportFromCompany(kind, 90, 12));
  EXPECT_EQ(QueryCount("TBLarticle", "1=1"), articles);
  EXPECT_EQ(QueryInt64("SELECT ART_LIS FROM TBLarticle WHERE ART_ID=90", {}), 0);
  EXPECT_EQ(QueryList("SELECT RGE_SITMS FROM TBLreggest ORDER BY RGE_ID", {}), "15,3");
}

TEST_F(ShellSocImport, KindsByList) {
  const struct {
    const char* From;
    const char* Table;
    const char* Condition;
  } cases[] = {
      {"FRMartall", "TBLarticle", "(ART_TYPE & 35) <> 0"},
      {"FRMtiers_cl", "TBLtiers", "(TIE_TYPE & 1) <> 0"},
      {"FRMtiers_fo", "TBLtiers", "(TIE_TYPE & 2) <> 0"},
      {"FRMtiers_bq", "TBLtiers", "(TIE_TYPE & 64) <> 0"},
  };
  for (const auto& c : cases) {
    TSocImportKind kind;
    ASSERT_TRUE(SocImportKind(c.From, kind)) << c.From;
    EXPECT_EQ(kind.Table, c.Table);
    EXPECT_EQ(kind.KindCondition.Str(), c.Condition);
  }
  TSocImportKind kind;
  EXPECT_FALSE(SocImportKind("FRMtiers", kind));
  ASSERT_TRUE(SocImportKind("FRMtiers_cl", kind));
  EXPECT_EQ(SocImportBrowseColumns(kind), "#7~0~Code~120~TIE_CODE~~~~~Libellé~280~TIE_DESI~~~~");
  EXPECT_THROW(ImportFromCompany(kind, 999, 1), std::exception);
}

}  // namespace
