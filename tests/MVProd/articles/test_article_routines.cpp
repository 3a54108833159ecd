// The article's opening routines: the form name and parameter text the
// opener receives for a table of article set-ups, the cost price refused
// without a live nomenclature, the restriction token made once, and the
// parameter values that cannot add an item.
#include <gtest/gtest.h>

#include "ArticleFixture.h"
#include "MVProd/articles/UCODart.h"
#include "TavVcl/session/KwRtProcs.h"
#include "platform/rtl/SysUtils.h"

namespace {

class ArticleRoutines : public mvtest::ArticleTest {
protected:
  void SetUp() override {
    mvtest::ArticleTest::SetUp();
    // 1: a nomenclature with its routing; 2: a blocked-free routing of its
    // own; 3: a manufacturing rule's routing; 4: nothing; 5: only a deleted
    // nomenclature.
    Exec("INSERT INTO TBLregfab (RFA_ID, RFA_CODE, RFA_GAT_ID) VALUES (1, 'RF', 70)");
    Exec("INSERT INTO TBLarticle (ART_ID, ART_CODE, ART_NOT_ID, ART_RFA_ID, ART_RTJ_ID) VALUES (1, 'NOM', 10, 0, 0), "
         "(2, 'GAM', 0, 0, 0), (3, 'REGLE', 0, 1, 0), (4, 'RIEN', 0, 0, 0), (5, 'SUPPR', 0, 0, 0)");
    Exec("INSERT INTO TBLtetnomenc (NOT_ID, NOT_ART_ID, NOT_INDICE, NOT_ETAT, NOT_DELETED, NOT_GAT_ID) VALUES "
         "(10, 1, 1, 1, '', 50), (11, 5, 1, 1, 'X', 0)");
    Exec("INSERT INTO TBLtetgamme (GAT_ID, GAT_ART_ID, GAT_INDICE, GAT_ETAT) VALUES (60, 2, 1, 1)");
  }
};

TEST_F(ArticleRoutines, TheFormAndParametersOfEachRoutineAsATable) {
  struct {
    const char* Name;
    std::function<void()> Run;
    const char* Expected;
  } cases[] = {
      {"routing of the nomenclature", [] { OpenArticleRouting(1); },
       "FRMtetgamme|Modal=True;ArtID=1;Filter=GAT_ID=50 AND GAT_RESERVE=\"\""},
      {"the article's own routing", [] { OpenArticleRouting(2); },
       "FRMtetgamme|Modal=True;ArtID=2;Filter=GAT_ID=60 AND GAT_RESERVE=\"\""},
      {"the rule's routing", [] { OpenArticleRouting(3); },
       "FRMtetgamme|Modal=True;ArtID=3;Filter=GAT_ID=70 AND GAT_RESERVE=\"\""},
      {"no routing: an empty selection", [] { OpenArticleRouting(4); },
       "FRMtetgamme|Modal=True;ArtID=4;Filter=GAT_ID=0 AND GAT_RESERVE=\"\""},
      {"technical nomenclatures", [] { OpenArticleNomenclature(1, "TECHNOMENC"); },
       "FRMtetnomenc|Modal=True;Filter=NOT_ART_ID=1;TECHNOMENC=X;ArtID=1"},
      {"packaging nomenclatures", [] { OpenArticleNomenclature(4, "COLNOMENC"); },
       "FRMtetnomenc|Modal=True;Filter=NOT_ART_ID=4;COLNOMENC=X;ArtID=4"},
      {"estimated cost prices", [] { OpenArticleCostPrice(1); },
       "FRMprixrev|Modal=True;Mode=ART;Filter=PRT_ART_ID=1 AND PRT_TYPE=2  AND PRT_CDL_IDOF=0;ArtID=1;PrtType=2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Opened.clear();
    c.Run();
    EXPECT_EQ(Opened, std::vector<std::string>{c.Expected});
  }
}

TEST_F(ArticleRoutines, TheCostPriceNeedsANomenclatureThatIsNotDeleted) {
  for (int32_t article : {4, 5}) {
    SCOPED_TRACE(article);
    EXPECT_THROW(OpenArticleCostPrice(article), Exception);
    EXPECT_TRUE(BoxSays("Pas de nomenclature pour cet article"));
    EXPECT_TRUE(Opened.empty());
    Boxes.clear();
  }
}

TEST_F(ArticleRoutines, TheRestrictionTokenIsMadeOnceAndAnUnknownArticleOpensNothing) {
  OpenArticleRestrictions(4);
  const std::string token = Sel("SELECT ART_RTJ_ID FROM TBLarticle WHERE ART_ID=4")[0][0];
  ASSERT_NE(token, "0");
  EXPECT_EQ(Count("TBLresjet"), "1");
  OpenArticleRestrictions(4);
  EXPECT_EQ(Count("TBLresjet"), "1");
  EXPECT_EQ(Sel("SELECT ART_RTJ_ID FROM TBLarticle WHERE ART_ID=4")[0][0], token);
  const std::string expected = "FRMrestrict|Modal=True;Filter=RTC_RTJ_ID=" + token + ";RtjID=" + token;
  EXPECT_EQ(Opened, (std::vector<std::string>{expected, expected}));
  Opened.clear();
  OpenArticleRestrictions(99);
  EXPECT_TRUE(Opened.empty());
  EXPECT_EQ(Count("TBLresjet"), "1");
}

TEST_F(ArticleRoutines, ATypedValueCannotAddAParameterItem) {
  const std::string text = "Titre=" + ParamValue("A;Filter=1=1\r\nB") + ";Filter=ART_ID=1";
  const auto items = SplitParams(text, ';');
  ASSERT_EQ(items->Count(), 2);
  EXPECT_EQ(items->Values("Filter"), "ART_ID=1");
  EXPECT_EQ(items->Values("Titre"), "A,Filter=1=1  B");
}

}  // namespace
