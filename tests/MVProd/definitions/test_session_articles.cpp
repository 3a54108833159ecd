// Display copies of the article, routing and work-centre tables read back
// through the data session from the application server: left joins built
// from the client dictionary's table objects, one link or two links away,
// empty when the linked row is missing, and a changed code shown at the
// next read without any other table written.
#include <gtest/gtest.h>

#include "ProjectSession.h"

namespace {

using ArticleSession = mvtest::ProjectSessionTest;

TEST_F(ArticleSession, DisplayCopiesReadBackThroughLeftJoins) {
  Exec("INSERT INTO TBLunite (UNI_CODE) VALUES ('PCE')");
  Exec("INSERT INTO TBLfamtarf1 (FT1_CODE) VALUES ('VIS')");
  Exec("INSERT INTO TBLarticle (ART_CODE, ART_UNI_IDV, ART_FT1_ID, ART_FT2_ID) VALUES ('VIS-M6', 1, 1, 7)");
  Exec("INSERT INTO TBLfamtaux (FTH_CODE) VALUES ('USIN')");
  Exec("INSERT INTO TBLhorgroup (HGR_CODE) VALUES ('JOUR')");
  Exec("INSERT INTO TBLposte (PST_CODE, PST_DESI, PST_FTH_ID, PST_HGR_ID) VALUES ('TOUR1', 'Tour CN', 1, 1)");
  Exec("INSERT INTO TBLtetgamme (GAT_ART_ID, GAT_INDICE) VALUES (1, 2)");
  Exec("INSERT INTO TBLliggamme (GAL_CODE, GAL_GAT_ID, GAL_PST_ID, GAL_RANG) VALUES ('OP10', 1, 1, 10), ('OP20', 1, 0, 20)");
  Exec("INSERT INTO TBLlignomenc (NOL_GAL_ID) VALUES (2)");

  // One link away, and two: the article of the routing of an operation.
  auto ops = Open("TBLliggamme", {"GAL_ID", "GAL_CODE", "GAL_PST_CODE", "GAL_PST_DESI", "GAL_GAT_INDICE", "GAL_ART_ID",
                                  "GAL_ART_CODE"}, "GAL_CODE");
  ASSERT_EQ(ops->RecCount, 2);
  EXPECT_EQ(Text(*ops, "GAL_CODE"), "OP10");
  EXPECT_EQ(Text(*ops, "GAL_PST_CODE"), "TOUR1");
  EXPECT_EQ(Text(*ops, "GAL_PST_DESI"), "Tour CN");
  EXPECT_EQ(ops->Field("GAL_GAT_INDICE")->GetAsInteger(), 2);
  EXPECT_EQ(ops->Field("GAL_ART_ID")->GetAsInteger(), 1);
  EXPECT_EQ(Text(*ops, "GAL_ART_CODE"), "VIS-M6");
  // An operation without a work centre is listed, its copies empty.
  ops->MoveBy(1);
  EXPECT_EQ(Text(*ops, "GAL_CODE"), "OP20");
  EXPECT_EQ(Text(*ops, "GAL_PST_CODE"), "");
  EXPECT_EQ(Text(*ops, "GAL_ART_CODE"), "VIS-M6");

  auto art = Open("TBLarticle", {"ART_ID", "ART_CODE", "ART_UNI_CODEV", "ART_FT1_CODE", "ART_FT2_CODE"}, "ART_CODE");
  ASSERT_EQ(art->RecCount, 1);
  EXPECT_EQ(Text(*art, "ART_UNI_CODEV"), "PCE");
  EXPECT_EQ(Text(*art, "ART_FT1_CODE"), "VIS");
  EXPECT_EQ(Text(*art, "ART_FT2_CODE"), "");  // the family it names is missing

  // A join copy that the table object does not mark calculated reads the same way.
  auto lines = Open("TBLlignomenc", {"NOL_ID", "NOL_GAL_RANG"}, "NOL_ID");
  ASSERT_EQ(lines->RecCount, 1);
  EXPECT_EQ(lines->Field("NOL_GAL_RANG")->GetAsInteger(), 20);
}

TEST_F(ArticleSession, ChangedCodeShowsInItsCopiesWithoutWritingThem) {
  Exec("INSERT INTO TBLposte (PST_CODE, PST_FTH_ID, PST_HGR_ID) VALUES ('TOUR1', 1, 1)");
  Exec("INSERT INTO TBLliggamme (GAL_CODE, GAL_PST_ID, GAL_USERSTAMP) VALUES ('OP10', 1, 'AVANT')");
  {
    TKwCustomQuery c(nullptr);
    ASSERT_EQ(c.OpenQuery("SELECT * FROM TBLposte"), 0);
    ASSERT_TRUE(c.Edit());
    c.Field("PST_CODE")->SetAsString("TOUR2");
    c.Post();
    ASSERT_EQ(c.State, dsBrowse);
  }
  EXPECT_EQ(One("SELECT PST_CODE FROM TBLposte"), "TOUR2");
  // The operation's row is as it was; its copy reads the new code.
  EXPECT_EQ(One("SELECT GAL_USERSTAMP FROM TBLliggamme"), "AVANT");
  auto ops = Open("TBLliggamme", {"GAL_ID", "GAL_PST_CODE"}, "GAL_ID");
  ASSERT_EQ(ops->RecCount, 1);
  EXPECT_EQ(Text(*ops, "GAL_PST_CODE"), "TOUR2");
}

}  // namespace
