// Order headers and lines through the data session from the application
// server: a line with its links posted and read back with its display
// copies (one link away, two, or through its configurable fields), the
// initial values of a new header and line, a duplicated line that starts
// its quantities again, and the site mask that decides which rows a
// session sees.
#include <gtest/gtest.h>

#include "FixedClock.h"
#include "ProjectSession.h"
#include "TavVcl/foundation/KwDates.h"
#include "platform/rtl/DateUtils.h"

namespace {

using OrderSession = mvtest::ProjectSessionTest;

TEST_F(OrderSession, ALineWithItsLinksPostsAndReadsBackWithItsDisplayCopies) {
  Exec("INSERT INTO TBLunite (UNI_CODE) VALUES ('PCE')");
  Exec("INSERT INTO TBLsousfam (SFM_CODE) VALUES ('VISSERIE')");
  Exec("INSERT INTO TBLarticle (ART_CODE, ART_DESI1, ART_SFM_ID) VALUES ('VIS-M6', 'Vis M6', 1)");
  Exec("INSERT INTO TBLtetgamme (GAT_ART_ID, GAT_INDICE) VALUES (1, 1)");
  Exec("INSERT INTO TBLtaxe (TAX_CODE, TAX_ART_ID) VALUES ('TVA20', 1)");
  Exec("INSERT INTO TBLtiers (TIE_CODE, TIE_DESI) VALUES ('CLI001', 'Mécanique du Centre')");
  Exec("INSERT INTO TBLligcomde_p (CLZ_CAR01, CLZ_DAT01) VALUES ('Peint', '20270115')");
  // The header's creation date is today's, the year's last day here.
  tavtest::FixedClock clock(EncodeDateTime(2026, 12, 31, 23, 59, 59, 500));
  const uint64_t header =
      Insert("SELECT * FROM TBLtetcomde", {{"CDT_CODE", "CV0001"}, {"CDT_TIE_IDCDE", "1"}, {"CDT_TYPCDE", "2"}});
  ASSERT_GT(header, 0u);
  const uint64_t line = Insert("SELECT * FROM TBLligcomde",
                               {{"CDL_CDT_ID", std::to_string(header)}, {"CDL_ART_ID", "1"}, {"CDL_UNI_IDCO", "1"},
                                {"CDL_TAX_IDTVA", "1"}, {"CDL_TIE_ID", "1"}, {"CDL_GAT_ID", "1"}, {"CDL_CLZ_ID", "1"},
                                {"CDL_DESI", "Vis pour carter"}, {"CDL_QTCOM", "12.5"}});
  ASSERT_GT(line, 0u);
  Exec("INSERT INTO TBLligcomde (CDL_DESI) VALUES ('Ligne libre')");

  // The header's initial values: the quotes of 'X' removed, the site of the session, today.
  auto h = Open("TBLtetcomde", {"CDT_ID", "CDT_LFAC", "CDT_SIT_ID", "CDT_TIE_CODECDE", "CDT_TIE_DESICDE"},
                "CDT_ID");
  ASSERT_EQ(h->RecCount, 1);
  EXPECT_EQ(Text(*h, "CDT_LFAC"), "X");
  EXPECT_EQ(h->Field("CDT_SIT_ID")->GetAsInteger(), 1);
  EXPECT_EQ(One("SELECT CDT_DATCRE FROM TBLtetcomde"), "20261231");
  EXPECT_EQ(Text(*h, "CDT_TIE_CODECDE"), "CLI001");
  EXPECT_EQ(Text(*h, "CDT_TIE_DESICDE"), "Mécanique du Centre");

  auto l = Open("TBLligcomde",
                {"CDL_ID", "CDL_DESI", "CDL_QTCOM", "CDL_FACTURABLE", "CDL_PCFACT", "CDL_QTLIV", "CDL_USERSTAMP",
                 "CDL_CDT_CODE", "CDL_ART_CODE", "CDL_ART_DESI1", "CDL_UNI_CODECO", "CDL_UNI_CODEPX",
                 "CDL_TAX_CODETVA", "CDL_TIE_CODE", "CDL_TIE_DESI", "CDL_ART_CODEGA", "CDL_SFM_CODE", "CDL_CLZ_CAR01",
                 "CDL_CLZ_DAT01"},
                "CDL_ID");
  ASSERT_EQ(l->RecCount, 2);
  EXPECT_EQ(l->GetID(), line);
  EXPECT_EQ(Text(*l, "CDL_DESI"), "Vis pour carter");
  EXPECT_DOUBLE_EQ(l->Field("CDL_QTCOM")->GetAsDouble(), 12.5);
  EXPECT_EQ(Text(*l, "CDL_FACTURABLE"), "X");
  EXPECT_DOUBLE_EQ(l->Field("CDL_PCFACT")->GetAsDouble(), 100);
  EXPECT_EQ(Text(*l, "CDL_USERSTAMP").substr(0, 5), "JDUPO");
  EXPECT_EQ(Text(*l, "CDL_CDT_CODE"), "CV0001");
  EXPECT_EQ(Text(*l, "CDL_ART_CODE"), "VIS-M6");
  EXPECT_EQ(Text(*l, "CDL_ART_DESI1"), "Vis M6");
  EXPECT_EQ(Text(*l, "CDL_UNI_CODECO"), "PCE");
  EXPECT_EQ(Text(*l, "CDL_UNI_CODEPX"), "");  // no price unit
  EXPECT_EQ(Text(*l, "CDL_TAX_CODETVA"), "TVA20");
  EXPECT_EQ(Text(*l, "CDL_TIE_CODE"), "CLI001");
  EXPECT_EQ(Text(*l, "CDL_TIE_DESI"), "Mécanique du Centre");
  // Two links away: the article of the routing, the sub-family of the article.
  EXPECT_EQ(Text(*l, "CDL_ART_CODEGA"), "VIS-M6");
  EXPECT_EQ(Text(*l, "CDL_SFM_CODE"), "VISSERIE");
  // The configurable fields, the date a copy not marked calculated, shown as a date.
  EXPECT_EQ(Text(*l, "CDL_CLZ_CAR01"), "Peint");
  EXPECT_EQ(Text(*l, "CDL_CLZ_DAT01"), "15/01/2027");
  // A line without links is listed, every copy empty, the chains too.
  l->MoveBy(1);
  EXPECT_EQ(Text(*l, "CDL_DESI"), "Ligne libre");
  for (const char* copy : {"CDL_CDT_CODE", "CDL_ART_CODE", "CDL_ART_CODEGA", "CDL_SFM_CODE", "CDL_CLZ_CAR01"})
    EXPECT_EQ(Text(*l, copy), "") << copy;
}

TEST_F(OrderSession, ADuplicatedLineStartsItsQuantitiesAgain) {
  Insert("SELECT * FROM TBLligcomde",
         {{"CDL_DESI", "Ecrou"}, {"CDL_QTCOM", "10"}, {"CDL_QTLIV", "4"}, {"CDL_QTSOL", "1"}, {"CDL_QTFAIS", "6"}});
  {
    TKwCustomQuery q(nullptr);
    q.SocSitRules = true;
    ASSERT_EQ(q.OpenQuery("SELECT * FROM TBLligcomde"), 0);
    ASSERT_TRUE(q.Duplicate());
    q.Post();
    ASSERT_EQ(q.State, dsBrowse);
  }
  EXPECT_EQ(One("SELECT GROUP_CONCAT(CONCAT_WS(':', CDL_DESI, CDL_QTCOM, CDL_QTLIV, CDL_QTSOL, CDL_QTFAIS) "
                "ORDER BY CDL_ID) FROM TBLligcomde"),
            "Ecrou:10:4:1:6,Ecrou:10:0:0:0");
}

// A table with a site mask shows a session the rows whose mask shares a bit
// with the session's; a table without one shows them all.
TEST_F(OrderSession, RowsWithASiteMaskAreSeenBySessionsSharingABit) {
  PAR_I.PutItem("GP_SITMS", 1);
  Insert("SELECT * FROM TBLtetcomde", {{"CDT_CODE", "NANTES"}});
  Insert("SELECT * FROM TBLtiers", {{"TIE_CODE", "T-NANTES"}});
  PAR_I.PutItem("GP_SITMS", 2);
  Insert("SELECT * FROM TBLtetcomde", {{"CDT_CODE", "LYON"}});
  Insert("SELECT * FROM TBLtiers", {{"TIE_CODE", "T-LYON"}});
  PAR_S.PutItem("GP_SITMS", "");
  Exec("INSERT INTO TBLtetcomde (CDT_CODE, CDT_SITMS) VALUES ('COMMUN', 3)");
  EXPECT_EQ(One("SELECT GROUP_CONCAT(CDT_SITMS ORDER BY CDT_ID) FROM TBLtetcomde"), "1,2,3");

  auto seen = [](const char* Sql, int64_t Mask) {
    PAR_I.PutItem("GP_MASKMS", Mask);
    TKwCustomQuery q(nullptr);
    q.SocSitRules = true;
    EXPECT_EQ(q.OpenQuery(TSqlText::Trusted(Sql)), 0);
    std::string codes;
    for (int i = 0; i < q.RecCount; ++i, q.MoveBy(1))
      codes += (codes.empty() ? "" : ",") + q.Field(q.Prefix + "CODE")->GetAsString();
    return codes;
  };
  const char* headers = "SELECT * FROM TBLtetcomde ORDER BY CDT_ID";
  EXPECT_EQ(seen(headers, 1), "NANTES,COMMUN");
  EXPECT_EQ(seen(headers, 2), "LYON,COMMUN");
  EXPECT_EQ(seen(headers, 6), "LYON,COMMUN");
  EXPECT_EQ(seen(headers, 3), "NANTES,LYON,COMMUN");
  EXPECT_EQ(seen(headers, 4), "");
  EXPECT_EQ(seen("SELECT * FROM TBLtiers ORDER BY TIE_ID", 4), "T-NANTES,T-LYON");
  // Sites past the 32nd: the open carries the whole mask.
  const int64_t high = int64_t(1) << 40;
  Exec("INSERT INTO TBLtetcomde (CDT_CODE, CDT_SITMS) VALUES ('BREST', " + std::to_string(high) + ")");
  EXPECT_EQ(seen(headers, high), "BREST");
  EXPECT_EQ(seen(headers, high | 1), "NANTES,COMMUN,BREST");
  PAR_S.PutItem("GP_MASKMS", "");
}

}  // namespace
