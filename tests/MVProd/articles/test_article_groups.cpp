// The equivalences and groupings of articles opened by name offscreen on
// the project's schema: an (article, brand) pair listed once, the header
// and flags of an article left without equivalences cleared on closing
// even where a group of another kind has its id as link, the group
// members listed once and a group renamed for every member.
#include <gtest/gtest.h>

#include "ArticleFixture.h"
#include "MVProd/articles/UFRMartequival.h"
#include "MVProd/articles/UFRMarticle.h"
#include "MVProd/articles/UFRMartgroup.h"
#include "MVProd/articles/UFRMartselgrp.h"
#include "MVProd/articles/UFRMselmarque.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwNav.h"
#include "TavVcl/session/KwDbNav.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Forms.h"

namespace {

class ArticleGroups : public mvtest::ArticleTest {
protected:
  void SetUp() override {
    mvtest::ArticleTest::SetUp();
    Exec("INSERT INTO TBLartmarque (ARM_ID, ARM_CODE) VALUES (1, 'ACME'), (2, 'ZEN')");
    Exec("INSERT INTO TBLarticle (ART_ID, ART_CODE, ART_TYPE, ART_EQUIV, ART_MARQ, ART_GROUP) VALUES "
         "(1, 'VIS', 1, '', '', ''), (2, 'VIS-B', 1, '', '', ''), (3, 'VIS-C', 1, '', '', '')");
  }
  void TearDown() override {
    if (HasFailure())
      for (const std::string& b : Boxes) ADD_FAILURE() << "box: " << b;
    mvtest::ArticleTest::TearDown();
  }
  template <class F>
  F* Open(const std::string& Name, const std::string& Params) {
    auto* f = dynamic_cast<F*>(OpenForm(Name, Params));
    if (f) f->Show();
    return f;
  }
  std::string Flags() {
    return Sel("SELECT GROUP_CONCAT(CONCAT(ART_CODE, ':', ART_EQUIV, ART_MARQ, ART_GROUP) ORDER BY ART_ID) FROM "
               "TBLarticle")[0][0];
  }
};

TEST_F(ArticleGroups, AnArticleIsListedOnceUnderABrandAndItsFlagsFollowOnClosing) {
  // A group of another kind whose link id is article 1's id.
  Exec("INSERT INTO TBLtetgroup (GPT_ID, GPT_DESI, GPT_LIENID, GPT_PREFID) VALUES (50, 'Option', 1, 'NOTOPT')");
  Exec("INSERT INTO TBLliggroup (GPL_ID, GPL_GPT_ID, GPL_PREFID, GPL_LIENID, GPL_ARM_ID) VALUES (50, 50, 'NOTOPT', 3, 1)");
  auto* f = Open<TFRMartequival>("FRMartequival", "LienID=1; PrefID=ARTMQA; WhereClause=ART_TYPE=1");
  ASSERT_TRUE(f);
  EXPECT_EQ(f->TBLcandidats->GetReccount(), 3);
  struct {
    int Candidate, Brand;
    bool Added;
  } cases[] = {{2, 1, true}, {2, 1, false}, {2, 2, true}, {3, 0, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.Candidate) + "/" + std::to_string(c.Brand));
    Boxes.clear();
    EXPECT_EQ(f->AddCandidate(c.Candidate, c.Brand), c.Added);
    EXPECT_EQ(BoxSays("Ce couple Produit/Marque existe déjà !"), !c.Added);
  }
  EXPECT_EQ(f->TBLliggroup->GetReccount(), 3);
  EXPECT_EQ(Count("TBLtetgroup", "GPT_PREFID='ARTMQA'"), "1");
  // A line given a brand it already has under that article is not posted.
  ASSERT_TRUE(f->TBLliggroup->Seek("GPL_LIENID=%d", {3}));
  ASSERT_TRUE(f->TBLliggroup->Edit());
  f->TBLliggroup->Field("GPL_ARM_ID")->SetAsInt64(3);
  f->TBLliggroup->Field("GPL_LIENID")->SetAsInt64(2);
  f->TBLliggroup->Field("GPL_ARM_ID")->SetAsInt64(2);
  Boxes.clear();
  try {
    f->TBLliggroup->Post();
  } catch (...) {
    // The refusal aborts the post.
  }
  EXPECT_TRUE(BoxSays("Ce couple Produit/Marque existe déjà !"));
  f->TBLliggroup->Cancel();
  f->Closing();
  EXPECT_EQ(Flags(), "VIS:XX,VIS-B:,VIS-C:");
  RenderToPng(f, Shot("article-equivalences.png"));

  // The brand picker lists the brands of article 2.
  auto* picker = Open<TFRMselmarque>("FRMselmarque", "PrefID=ARTMQA;LienID=2;");
  ASSERT_TRUE(picker);
  EXPECT_EQ(picker->TBLliggroup->GetReccount(), 2);
  delete picker;

  // The last lines removed: the header goes on closing, the flags are
  // cleared although the NOTOPT group still names article 1.
  for (int left = f->TBLliggroup->GetReccount(); left > 0; --left) {
    f->TBLliggroup->Go(1);
    f->RemoveLine();
  }
  EXPECT_EQ(f->TBLliggroup->GetReccount(), 0);
  f->Closing();
  EXPECT_EQ(Count("TBLtetgroup", "GPT_PREFID='ARTMQA'"), "0");
  EXPECT_EQ(Count("TBLtetgroup", "GPT_PREFID='NOTOPT'"), "1");
  EXPECT_EQ(Flags(), "VIS:,VIS-B:,VIS-C:");
  delete f;
}

TEST_F(ArticleGroups, AGroupIsMadeByItsFirstLineRenamedForAllAndListsAMemberOnce) {
  auto* f = Open<TFRMartgroup>("FRMartgroup", "LienID=1; PrefID=ARTGPM; WhereClause=1=1");
  ASSERT_TRUE(f);
  // No group yet.
  Boxes.clear();
  EXPECT_ANY_THROW(f->AddCandidate(2));
  EXPECT_TRUE(BoxSays("Il faut d'abord créer un nouveau groupe"));
  // A group without a name is refused; the name typed in "Groupe :"
  // starts the line that the navigator's "✓" writes, making the group.
  f->DBNgroupes->ExecuteStyle(ibsAdd);
  ASSERT_EQ(f->TBLgroupes->State, dsInsert);
  Boxes.clear();
  EXPECT_ANY_THROW(f->DBNgroupes->ExecuteStyle(ibsPost));
  EXPECT_TRUE(BoxSays("Tapez le nom du groupe dans « Groupe : »"));
  f->TBLgroupes->Cancel();
  EXPECT_EQ(Sel("SELECT COUNT(*) FROM TBLtetgroup"), (tavtest::Rows{{"0"}}));
  // Typed as a user types it, key by key: the line started by the first
  // key keeps the caret after what was typed.
  f->Show();
  f->EDTgroupe->SetFocus();
  SimulateText("Visserie");
  ASSERT_EQ(f->TBLgroupes->State, dsInsert);
  EXPECT_EQ(f->EDTgroupe->Text(), "Visserie");
  f->DBNgroupes->ExecuteStyle(ibsPost);
  ASSERT_EQ(f->TBLgroupes->State, dsBrowse);
  EXPECT_EQ(f->EDTgroupe->Text(), "Visserie");
  EXPECT_EQ(f->TBLgroupes->Field("GPL_GPT_DESI")->GetAsString(), "Visserie");
  const int64_t group = f->CurrentGroup();
  ASSERT_NE(group, 0);
  f->AddCandidate(2);
  f->AddCandidate(3);
  Boxes.clear();
  EXPECT_ANY_THROW(f->AddCandidate(2));
  EXPECT_TRUE(BoxSays("Cet article fait déjà parti du groupe !"));
  EXPECT_EQ(f->TBLmembres->GetReccount(), 3);  // the article's own line and two members
  // Renamed on the article's line: the one header, for every member.
  f->EDTgroupe->SetText("Vis et écrous");
  ASSERT_EQ(f->TBLgroupes->State, dsEdit);
  f->DBNgroupes->ExecuteStyle(ibsPost);
  EXPECT_EQ(Sel("SELECT GPT_ID, GPT_DESI FROM TBLtetgroup"), (tavtest::Rows{{std::to_string(group), "Vis et écrous"}}));
  f->Closing();
  EXPECT_EQ(Flags(), "VIS:X,VIS-B:X,VIS-C:X");
  // A member removed loses its flag on closing.
  ASSERT_TRUE(f->TBLmembres->Seek("GPL_LIENID=%d", {3}));
  f->RemoveMember();
  f->Closing();
  EXPECT_EQ(Flags(), "VIS:X,VIS-B:X,VIS-C:");
  delete f;
}

TEST_F(ArticleGroups, TheGroupPickerShowsTheMembersAndAnswersTheChosenOne) {
  Exec("INSERT INTO TBLtetgroup (GPT_ID, GPT_DESI, GPT_LIENID, GPT_PREFID) VALUES (7, 'Visserie', 1, 'ARTGPM')");
  Exec("INSERT INTO TBLliggroup (GPL_ID, GPL_GPT_ID, GPL_PREFID, GPL_LIENID) VALUES (1, 7, 'ARTGPM', 1), "
       "(2, 7, 'ARTGPM', 2), (3, 7, 'ARTGPM', 3)");
  Exec("INSERT INTO TBLstock (STK_ID, STK_ART_ID, STK_QTCOM) VALUES (1, 2, 5), (2, 2, 1), (3, 3, 4)");
  ArticleStockEvolution() = [](int64_t Art) { return Art * 1.5; };
  for (const auto& [result, chosen] : std::vector<std::pair<TModalResult, int64_t>>{{mrOk, 2}, {mrCancel, 0}}) {
    auto* f = Open<TFRMartselgrp>("FRMartselgrp", "LienID=1; PrefID=ARTGPM");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->TBLmembres->GetReccount(), 3);
    ASSERT_TRUE(f->TBLmembres->Seek("ART_ID=%d", {2}));
    EXPECT_EQ(f->TBLstock->GetReccount(), 2);
    EXPECT_EQ(f->EDTstkdep->Text(), "«non calculé»");
    f->BTNcalculClick(f->BTNcalcul);
    EXPECT_EQ(f->EDTstkdep->Text(), "3");
    PAR_I.PutItem("ArtID", -1);
    f->SetModalResult(result);
    f->Close();
    EXPECT_EQ(static_cast<int64_t>(PAR_I["ArtID"]), chosen);
    delete f;
  }
  ArticleStockEvolution() = nullptr;
}

}  // namespace
