// The article file opened by name offscreen on the project's schema: the
// kind, filter and caption of its parameters and the pages shown; the
// defaults of a new article and of a copy; the checks before post, each
// refused with its message and nothing written; the packaging lines of the
// nomenclatures kept in step with the management rule, in the post's
// transaction; the delete of its free-field rows and the delete refused
// for a used article; the multi-dimension menu's "Vider".
#include <gtest/gtest.h>

#include "ArticleFixture.h"
#include "MVProd/articles/UFRMarticle.h"
#include "MVProd/shell/MvContext.h"
#include "MVProd/shell/MvDialogs.h"
#include "MVProd/shell/MvShellServices.h"
#include "TavVcl/controls/KwComboBox.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwPageControl.h"
#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwRtNames.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/DateUtils.h"

#include <tuple>

TKwRtEnuItem* ENUmetdestk();
TKwRtEnuItem* ENUmetconso();
TKwRtEnuItem* ENUofregsui();
TKwRtEnuItem* ENUetatstk();

namespace {

class ArticleFile : public mvtest::ArticleTest {
protected:
  void SetUp() override {
    mvtest::ArticleTest::SetUp();
    // Rules: NG (1), CO (2, packaging article 9 by 50), NC (4, article 8 by
    // 20, consumed), another CO (article 8 by 10).
    Exec("INSERT INTO TBLreggest (RGE_ID, RGE_CODE, RGE_COND, RGE_ART_IDCOLI, RGE_QTCOLI, RGE_CONSOCOLI) VALUES "
         "(1, 'NG', 1, 0, 0, ''), (2, 'CO', 2, 9, 50, ''), (3, 'NC', 4, 8, 20, 'X'), (4, 'CO2', 2, 8, 10, '')");
    Exec("INSERT INTO TBLregfab (RFA_ID, RFA_CODE) VALUES (1, 'RF')");
    Exec("INSERT INTO TBLarticle (ART_ID, ART_CODE, ART_TYPE, ART_ACTIF, ART_UNI_IDV, ART_UNI_IDM, ART_STOCK, "
         "ART_RGE_ID, ART_RFA_ID, ART_TAX_IDTVA, ART_NIVCOLI) VALUES "
         "(1, 'ACH1', 1, 'O', 2, 2, '', 0, 0, 0, 0), (2, 'FAB1', 2, 'O', 2, 2, 'X', 1, 1, 7, 0), "
         "(3, 'COL1', 32, 'O', 2, 2, '', 0, 0, 0, 1), (4, 'OUT1', 4, 'O', 2, 2, '', 0, 0, 0, 0), "
         "(5, 'SAV1', 16, 'O', 2, 2, '', 0, 0, 0, 0), (6, 'MOD1', 2048, 'O', 2, 2, '', 0, 0, 0, 0), "
         "(8, 'CART1', 32, 'O', 2, 2, '', 0, 0, 0, 1), (9, 'CART2', 32, 'O', 2, 2, '', 0, 0, 0, 2)");
    PAR_I.PutItem("TAX_IDTVA", 3);
    PAR_I.PutItem("TAX_IDTPF", 4);
    PAR_I.PutItem("GP_SITIDUNI", 2);
  }
  void TearDown() override {
    if (HasFailure())
      for (const std::string& b : Boxes) ADD_FAILURE() << "box: " << b;
    mvtest::ArticleTest::TearDown();
  }
  TFRMarticle* Open(const std::string& Params) {
    auto* f = dynamic_cast<TFRMarticle*>(OpenForm("FRMarticle", Params));
    if (f) f->Show();
    return f;
  }
  static std::vector<std::string> Codes(TKwTable& T) {
    std::vector<std::string> codes;
    for (int i = 1; i <= T.GetReccount(); ++i) {
      T.Go(i);
      codes.push_back(T.Field("ART_CODE")->GetAsString());
    }
    return codes;
  }
  static std::string HiddenPages(TFRMarticle& F) {
    std::string hidden;
    for (int i = 0; i < F.PGC1->PageCount(); ++i)
      if (!F.PGC1->Pages(i)->TabVisible()) hidden += (hidden.empty() ? "" : ",") + F.PGC1->Pages(i)->Caption();
    return hidden;
  }
  // A new record posted as the navigator does: the key is checked first,
  // then the record written.
  static void PostNew(TKwTable& T) {
    try {
      T.Post();
    } catch (...) {
      // The key step ends with a silent abort.
    }
    if (InEditModes(T.State)) T.Post();
  }
  // Article Id edited in a new form, Edit applied, then posted.
  void PostEdited(TFRMarticle& F, int Id, const std::function<void(TKwTable&)>& Edit) {
    ASSERT_TRUE(F.TBLarticle->Seek("ART_ID=%d", {Id}));
    ASSERT_TRUE(F.TBLarticle->Edit());
    Edit(*F.TBLarticle);
    try {
      F.TBLarticle->Post();
    } catch (...) {
      // A refused check aborts; the record stays in edit.
    }
  }
};

TEST_F(ArticleFile, TheKindFilterAndCaptionOfItsParametersAsATable) {
  struct {
    const char* Params;
    std::vector<std::string> Codes;
    const char* Caption;
    const char* Hidden;
    int64_t Mask;
  } cases[] = {
      {"ClassName=FRMartall;Filter=(ART_TYPE & 35) <> 0;TypeArticle=ALL",
       {"ACH1", "CART1", "CART2", "COL1", "FAB1"}, "Articles", "Debug", 1},
      {"TypeArticle=ACH;ArtType=ACH|FAB", {"ACH1", "FAB1"}, "Articles achetés", "Fabrication,Debug", 1},
      {"TypeArticle=FAB;Filter=ART_TYPE=16;ArtType=ACH|FAB", {"SAV1"}, "Articles fabriqués", "Debug", 2},
      {"TypeArticle=DEC;ArtType=OUT", {"OUT1"}, "Fiche article : Article",
       "Règles de gestion,Qualité,Fournisseurs,Evolution Stock,Debug", 1},
      {"TypeArticle=MOD;Filter=(ART_TYPE & 2048) <> 0", {"MOD1"}, "Modèles", "Debug", 2048},
      {"TypeArticle=SAV;Filter=ART_TYPE=16", {"SAV1"}, "Articles SAV", "Debug", 16},
      {"ArtType=COL", {"CART1", "CART2", "COL1"}, "Articles ??????", "Debug", 0},
      {"TypeArticle=ALL;ArtType=FAB;Caption=Fiche article : %s;Code=ART_CODE;SeekArtID=2", {"FAB1"},
       "Fiche article : FAB1", "Debug", 1},
  };
  // The "Debug" page shows in the DEBUG mode only.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Params);
    TFRMarticle* f = Open(c.Params);
    ASSERT_TRUE(f) << (Boxes.empty() ? "" : Boxes.back());
    EXPECT_EQ(f->TypeMask(), c.Mask);
    EXPECT_EQ(Codes(*f->TBLarticle), c.Codes);
    if (std::string(c.Params).find("SeekArtID") != std::string::npos) f->TBLarticle->Go(1);
    EXPECT_EQ(f->Caption(), c.Caption);
    EXPECT_EQ(HiddenPages(*f), c.Hidden);
    delete f;
  }
  // Two kinds as the user sees them.
  for (const auto& [params, shot] : std::vector<std::pair<std::string, std::string>>{
           {"TypeArticle=FAB;ArtType=FAB;SeekArtID=2", "article-file-manufactured.png"},
           {"TypeArticle=ACH;ArtType=ACH;SeekArtID=1", "article-file-bought.png"}}) {
    TFRMarticle* f = Open(params);
    ASSERT_TRUE(f);
    RenderToPng(f, Shot(shot));
    delete f;
  }
  // An unknown code of ArtType: the form does not open.
  EXPECT_EQ(OpenForm("FRMarticle", "TypeArticle=ALL;ArtType=ACH|XYZ"), nullptr);
  // A missing kind is told with DEBUG on.
  PAR_B.PutItem("DEBUG", true);
  Boxes.clear();
  delete Open("Filter=ART_ID=1");
  PAR_B.PutItem("DEBUG", false);
  EXPECT_TRUE(BoxSays("ATTENTION: TypeArticle non transmis !"));
}

TEST_F(ArticleFile, ANewArticleAndACopyOfAManufacturedOneTakeTheirDefaults) {
  mvtest::MdimTest::Mdm(20, 0, "CAISSE", "RET;QTE");
  mvtest::MdimTest::Mdm(21, 20, "CAISSE", "RET;QTE");
  mvtest::MdimTest::Mdm(22, 20, "CAISSE", "RET;QTE");
  Exec("UPDATE TBLarticle SET ART_MDM_ID=21, ART_MDM_IDDT=22, ART_UNI_IDV=1, ART_UNI_IDM=1, ART_TAX_IDTPF=5, "
       "ART_DCRE='20200115' WHERE ART_ID=2");
  TFRMarticle* f = Open("TypeArticle=ALL");
  ASSERT_TRUE(f);
  f->TBLarticle->Insert();
  // Made today, as "Créé le" shows at once.
  auto* created = dynamic_cast<TKwDbEdit*>(f->FindComponent("DBEart_dcre"));
  ASSERT_TRUE(created);
  EXPECT_EQ(created->Text(), FormatDateTime("dd/mm/yyyy", Date()));
  EXPECT_EQ(f->TBLarticle->Field("ART_TYPE")->GetAsString(), "1");
  EXPECT_EQ(f->TBLarticle->Field("ART_TAX_IDTVA")->GetAsString(), "3");
  EXPECT_EQ(f->TBLarticle->Field("ART_TAX_IDTPF")->GetAsString(), "4");
  EXPECT_EQ(f->TBLarticle->Field("ART_UNI_IDV")->GetAsString(), "2");
  EXPECT_EQ(f->TBLarticle->Field("ART_UNI_IDM")->GetAsString(), "2");
  // The type list shows ACH; the activity list writes its code's value.
  EXPECT_EQ(f->CBXtype->ItemIndex(), 0);
  f->CBXacti->SetItemIndex(1);  // V
  EXPECT_EQ(f->TBLarticle->Field("ART_CODEACTI")->GetAsString(), "2");
  f->TBLarticle->Cancel();

  ASSERT_TRUE(f->TBLarticle->Seek("ART_ID=%d", {2}));
  f->TBLarticle->Duplicate();
  TKwTable& t = *f->TBLarticle;
  EXPECT_EQ(t.Field("ART_TYPE")->GetAsString(), "1");
  EXPECT_EQ(t.Field("ART_TAX_IDTVA")->GetAsString(), "7");
  EXPECT_EQ(t.Field("ART_TAX_IDTPF")->GetAsString(), "5");
  EXPECT_EQ(t.Field("ART_UNI_IDV")->GetAsString(), "1");
  const std::string mdm = t.Field("ART_MDM_ID")->GetAsString(), dt = t.Field("ART_MDM_IDDT")->GetAsString();
  EXPECT_NE(mdm, "21");
  EXPECT_NE(dt, "22");
  EXPECT_NE(mdm, dt);
  EXPECT_EQ(Column(std::stoll(mdm), "MDM_MDM_ID"), "20");
  EXPECT_EQ(Column(std::stoll(dt), "MDM_MDM_ID"), "20");
  t.Field("ART_CODE")->SetAsString("FAB1COPIE");
  t.Field("ART_STOCK")->SetAsString("");
  PostNew(t);
  ASSERT_EQ(t.State, dsBrowse) << (Boxes.empty() ? "" : Boxes.back());
  EXPECT_EQ(Sel("SELECT ART_TYPE, ART_MDM_ID, ART_MDM_IDDT, ART_RGE_ID, ART_DCRE FROM TBLarticle WHERE "
                "ART_CODE='FAB1COPIE'"),
            (tavtest::Rows{{"1", mdm, dt, "0", FormatDateTime("yyyymmdd", Date())}}));
  EXPECT_EQ(Sel("SELECT ART_MDM_ID, ART_MDM_IDDT FROM TBLarticle WHERE ART_ID=2"), (tavtest::Rows{{"21", "22"}}));
  delete f;
}

// A new article is active and takes its type's activity, which follows the
// type chosen on it until the user picks another; a saved article without
// activity takes its type's.
TEST_F(ArticleFile, ANewArticleIsActiveAndItsActivityFollowsItsType) {
  TFRMarticle* f = Open("TypeArticle=ALL");
  ASSERT_TRUE(f);
  TKwTable& t = *f->TBLarticle;
  auto shown = [&] { return t.Field("ART_ACTIF")->GetAsString() + "/" + t.Field("ART_CODEACTI")->GetAsString() + "/" +
                            std::to_string(f->CBXacti->ItemIndex()); };
  t.Insert();
  EXPECT_EQ(shown(), "O/1/0");
  f->CBXtype->SetItemIndex(1);  // FAB
  EXPECT_EQ(shown(), "O/16/2");
  f->CBXtype->SetItemIndex(2);  // OUT: no activity of its own
  EXPECT_EQ(shown(), "O/0/-1");
  f->CBXtype->SetItemIndex(1);
  EXPECT_EQ(shown(), "O/16/2");
  f->CBXacti->SetItemIndex(1);  // V, the user's own
  f->CBXtype->SetItemIndex(0);
  EXPECT_EQ(shown(), "O/2/1");
  f->CBXacti->SetItemIndex(2);  // E
  f->CBXtype->SetItemIndex(1);
  t.Field("ART_CODE")->SetAsString("NEUF");
  t.Field("ART_STOCK")->SetAsString("X");
  t.Field("ART_RGE_ID")->SetAsInt64(1);
  t.Field("ART_RFA_ID")->SetAsInt64(1);
  PostNew(t);
  ASSERT_EQ(t.State, dsBrowse) << (Boxes.empty() ? "" : Boxes.back());
  EXPECT_EQ(Sel("SELECT ART_TYPE, ART_ACTIF, ART_CODEACTI FROM TBLarticle WHERE ART_CODE='NEUF'"),
            (tavtest::Rows{{"2", "O", "16"}}));
  // Saved without activity: a made and a bought article take theirs, a
  // tool none; an activity already there stays.
  Exec("UPDATE TBLarticle SET ART_CODEACTI=4 WHERE ART_ID=5");
  for (int id : {1, 2, 4, 5}) PostEdited(*f, id, [](TKwTable& A) { A.Field("ART_DESI1")->SetAsString("vu"); });
  EXPECT_EQ(Sel("SELECT ART_ID, ART_CODEACTI FROM TBLarticle WHERE ART_ID IN (1, 2, 4, 5) ORDER BY ART_ID"),
            (tavtest::Rows{{"1", "1"}, {"2", "16"}, {"4", "0"}, {"5", "4"}}));
  delete f;
}

// On a saved article, a type or an activity chosen in its list puts the
// article in edit, keeps the choice shown and writes it at the post.
TEST_F(ArticleFile, ATypeChosenOnASavedArticleStaysShownAndIsSaved) {
  TFRMarticle* f = Open("TypeArticle=ALL");
  ASSERT_TRUE(f);
  TKwTable& t = *f->TBLarticle;
  ASSERT_TRUE(t.Seek("ART_ID=%d", {1}));
  ASSERT_EQ(t.State, dsBrowse);
  EXPECT_EQ(f->CBXtype->ItemIndex(), 0);
  f->CBXtype->SetItemIndex(1);  // FAB
  EXPECT_EQ(t.State, dsEdit);
  EXPECT_EQ(f->CBXtype->ItemIndex(), 1);
  f->CBXacti->SetItemIndex(2);  // E
  EXPECT_EQ(f->CBXacti->ItemIndex(), 2);
  t.Field("ART_STOCK")->SetAsString("X");
  t.Field("ART_RGE_ID")->SetAsInt64(1);
  t.Field("ART_RFA_ID")->SetAsInt64(1);
  t.Post();
  ASSERT_EQ(t.State, dsBrowse) << (Boxes.empty() ? "" : Boxes.back());
  EXPECT_EQ(Sel("SELECT ART_TYPE, ART_CODEACTI FROM TBLarticle WHERE ART_ID=1"), (tavtest::Rows{{"2", "16"}}));
  EXPECT_EQ(f->CBXtype->ItemIndex(), 1);
  delete f;
}

TEST_F(ArticleFile, EachCheckBeforePostIsRefusedWithItsMessageAndNothingWritten) {
  struct {
    const char* Name;
    int Article;
    std::function<void(TKwTable&)> Edit;
    const char* Message;  // nullptr: accepted
    const char* Stored;   // "ART_TYPE,ART_NIVCOLI,ART_RGE_ID,ART_RFA_ID,ART_UNI_IDM" after an accepted post
  } cases[] = {
      {"manufactured without stock", 2, [](TKwTable& t) { t.Field("ART_STOCK")->SetAsString(""); },
       "Article non géré en stock:\r  l'article ne peut être \"Fabriqué\"", nullptr},
      {"in stock without rule", 1,
       [](TKwTable& t) {
         t.Field("ART_STOCK")->SetAsString("X");
         t.Field("ART_RGE_ID")->SetAsInt64(0);
       },
       "Article géré en stock:\r  choisir une règle de gestion", nullptr},
      {"manufactured in stock without manufacturing rule", 2, [](TKwTable& t) { t.Field("ART_RFA_ID")->SetAsInt64(0); },
       "Article géré en stock:\r  choisir une règle de fabrication", nullptr},
      {"no valuation unit", 1, [](TKwTable& t) { t.Field("ART_UNI_IDV")->SetAsInt64(0); },
       "Unité de valorisation obligatoire", nullptr},
      {"packaging level 0", 3, [](TKwTable& t) { t.Field("ART_NIVCOLI")->SetAsInt64(0); },
       "Le niveau de colisage doit être compris entre 1 et 99", nullptr},
      {"packaging level 100", 3, [](TKwTable& t) { t.Field("ART_NIVCOLI")->SetAsInt64(100); },
       "Le niveau de colisage doit être compris entre 1 et 99", nullptr},
      {"packaging level 99", 3, [](TKwTable& t) { t.Field("ART_NIVCOLI")->SetAsInt64(99); }, nullptr,
       "32,99,0,0,2"},
      {"packaging level 1", 3, [](TKwTable& t) { t.Field("ART_NIVCOLI")->SetAsInt64(1); }, nullptr, "32,1,0,0,2"},
      {"another type saved at level 0", 1, [](TKwTable& t) { t.Field("ART_NIVCOLI")->SetAsInt64(5); }, nullptr,
       "1,0,0,0,2"},
      {"not in stock: the rules cleared, the handling unit follows", 1,
       [](TKwTable& t) {
         t.Field("ART_RGE_ID")->SetAsInt64(1);
         t.Field("ART_RFA_ID")->SetAsInt64(1);
         t.Field("ART_UNI_IDV")->SetAsInt64(1);
       },
       nullptr, "1,0,0,0,1"},
  };
  TFRMarticle* f = Open("TypeArticle=ALL");
  ASSERT_TRUE(f);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const auto before = Sel("SELECT * FROM TBLarticle ORDER BY ART_ID");
    Boxes.clear();
    PostEdited(*f, c.Article, c.Edit);
    if (c.Message) {
      EXPECT_TRUE(BoxSays(c.Message)) << (Boxes.empty() ? "(no box)" : Boxes.back());
      EXPECT_TRUE(InEditModes(f->TBLarticle->State));
      EXPECT_EQ(Sel("SELECT * FROM TBLarticle ORDER BY ART_ID"), before);
      f->TBLarticle->Cancel();
    } else {
      ASSERT_EQ(f->TBLarticle->State, dsBrowse) << (Boxes.empty() ? "" : Boxes.back());
      const auto row = Sel("SELECT ART_TYPE, ART_NIVCOLI, ART_RGE_ID, ART_RFA_ID, ART_UNI_IDM FROM TBLarticle WHERE "
                           "ART_ID=" + std::to_string(c.Article))[0];
      EXPECT_EQ(row[0] + "," + row[1] + "," + row[2] + "," + row[3] + "," + row[4], c.Stored);
    }
  }
  delete f;
}

// "Article suivi en" stores what the commercial product's import would
// give (Stock 2, Lot 2 + 4, Série 2 + 8) on an article managed in stock,
// 0 on one that is not; with the link on its choice is disabled and the
// import's value stands, an article still at 0 getting the stock value.
TEST_F(ArticleFile, TheTrackingChoiceStoresTheImportsValue) {
  struct TCase {
    const char* Name;
    bool Linked;
    int Article;
    int64_t Before;
    const char* Choice;  // "Stock", "Lot", "Série" or "" (none clicked)
    int64_t Stored;
  } cases[] = {
      {"lot", false, 2, 0, "Lot", 6},
      {"serial", false, 2, 6, "Série", 10},
      {"stock", false, 2, 10, "Stock", 2},
      {"left at 0, saved in stock", false, 2, 0, "", 2},
      {"bulk kept in stock stays bulk", false, 2, 1, "Stock", 1},
      {"not managed in stock", false, 1, 6, "", 0},
      {"linked: the import's value stands", true, 2, 6, "", 6},
      {"linked: still at 0", true, 2, 0, "", 2},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    PAR_B.PutItem("TAVVESK", c.Linked);
    Exec("UPDATE TBLarticle SET ART_TRACAB=" + std::to_string(c.Before) + " WHERE ART_ID=" + std::to_string(c.Article));
    TFRMarticle* f = Open("TypeArticle=ALL");
    ASSERT_TRUE(f);
    ASSERT_TRUE(f->TBLarticle->Seek("ART_ID=%d", {c.Article}));
    EXPECT_EQ(f->CHKsuivilot->Enabled(), !c.Linked);
    EXPECT_EQ(f->CHKsuivilot->Checked(), c.Before == 6);
    EXPECT_EQ(f->CHKsuiviserie->Checked(), c.Before == 10);
    TRadioButton* choice = std::string(c.Choice) == "Lot"     ? f->CHKsuivilot
                           : std::string(c.Choice) == "Série" ? f->CHKsuiviserie
                           : std::string(c.Choice) == "Stock" ? f->CHKsuivistock
                                                              : nullptr;
    if (choice) {
      // A new choice edits the article; the one already shown changes nothing.
      const bool shown = choice->Checked();
      choice->Click();
      EXPECT_EQ(InEditModes(f->TBLarticle->State), !shown);
      if (shown) ASSERT_TRUE(f->TBLarticle->Edit());
    } else {
      ASSERT_TRUE(f->TBLarticle->Edit());
      f->TBLarticle->Field("ART_DESI1")->SetAsString("vu");
    }
    f->TBLarticle->Post();
    ASSERT_EQ(f->TBLarticle->State, dsBrowse) << (Boxes.empty() ? "" : Boxes.back());
    EXPECT_EQ(Sel("SELECT ART_TRACAB FROM TBLarticle WHERE ART_ID=" + std::to_string(c.Article)),
              (tavtest::Rows{{std::to_string(c.Stored)}}));
    delete f;
  }
  PAR_B.PutItem("TAVVESK", false);
}

TEST_F(ArticleFile, ThePackagingLinesFollowTheRuleInThePostsTransaction) {
  // Article 1 in stock with rule NG and two nomenclature headers.
  Exec("UPDATE TBLarticle SET ART_STOCK='X', ART_RGE_ID=1 WHERE ART_ID=1");
  Exec("INSERT INTO TBLtetnomenc (NOT_ID, NOT_ART_ID, NOT_INDICE, NOT_NOL_IDCOLI) VALUES (30, 1, 1, 0), (31, 1, 2, 0), "
       "(32, 4, 1, 0)");
  auto lines = [&] {
    return Sel("SELECT NOT_ID, NOL_ART_ID, NOL_METDESTK, NOL_QTLOT FROM TBLtetnomenc JOIN TBLlignomenc ON "
               "NOL_ID=NOT_NOL_IDCOLI AND NOL_NOT_ID=NOT_ID ORDER BY NOT_ID");
  };
  TFRMarticle* f = Open("TypeArticle=ALL");
  ASSERT_TRUE(f);
  auto rule = [&](int Rule) {
    PostEdited(*f, 1, [Rule](TKwTable& t) { t.Field("ART_RGE_ID")->SetAsInt64(Rule); });
  };
  // NG -> CO: one line per header, linked.
  rule(2);
  ASSERT_EQ(f->TBLarticle->State, dsBrowse) << (Boxes.empty() ? "" : Boxes.back());
  EXPECT_EQ(lines(), (tavtest::Rows{{"30", "9", "2", "50"}, {"31", "9", "2", "50"}}));
  EXPECT_EQ(Count("TBLlignomenc"), "2");
  // CO -> NC: rewritten (component, destocking S, quantity).
  rule(3);
  EXPECT_EQ(lines(), (tavtest::Rows{{"30", "8", "1", "20"}, {"31", "8", "1", "20"}}));
  // NC -> CO2: rewritten again, nothing created.
  rule(4);
  EXPECT_EQ(lines(), (tavtest::Rows{{"30", "8", "2", "10"}, {"31", "8", "2", "10"}}));
  EXPECT_EQ(Count("TBLlignomenc"), "2");
  // CO -> NG: deleted and unlinked; the other article's header untouched.
  rule(1);
  EXPECT_EQ(Count("TBLlignomenc"), "0");
  EXPECT_EQ(Count("TBLtetnomenc", "NOT_NOL_IDCOLI<>0"), "0");

  // A nomenclature update that fails leaves the article as it was.
  Direct("CREATE TRIGGER nol_art_refused BEFORE INSERT ON TBLlignomenc FOR EACH ROW BEGIN IF NEW.NOL_NOT_ID=31 "
         "AND (SELECT COUNT(*) FROM TBLunite WHERE UNI_CODE='PANNE')>0 THEN SIGNAL SQLSTATE '45000' SET "
         "MESSAGE_TEXT='panne'; END IF; END");
  Exec("INSERT INTO TBLunite (UNI_ID, UNI_CODE) VALUES (3, 'PANNE')");
  rule(2);
  Direct("DROP TRIGGER IF EXISTS nol_art_refused");
  EXPECT_NE(f->TBLarticle->State, dsBrowse);
  EXPECT_EQ(Sel("SELECT ART_RGE_ID FROM TBLarticle WHERE ART_ID=1"), (tavtest::Rows{{"1"}}));
  EXPECT_EQ(Count("TBLlignomenc"), "0");
  EXPECT_EQ(Count("TBLtetnomenc", "NOT_NOL_IDCOLI<>0"), "0");
  f->TBLarticle->Cancel();

  // A new article (id 0) touches no nomenclature.
  Exec("UPDATE TBLtetnomenc SET NOT_ART_ID=0 WHERE NOT_ID=32");
  f->TBLarticle->Insert();
  f->TBLarticle->Field("ART_CODE")->SetAsString("NEUF");
  f->TBLarticle->Field("ART_CODEACTI")->SetAsInt64(1);
  f->TBLarticle->Field("ART_STOCK")->SetAsString("X");
  f->TBLarticle->Field("ART_RGE_ID")->SetAsInt64(2);
  PostNew(*f->TBLarticle);
  ASSERT_EQ(f->TBLarticle->State, dsBrowse) << (Boxes.empty() ? "" : Boxes.back());
  EXPECT_EQ(Count("TBLlignomenc"), "0");
  delete f;
}

TEST_F(ArticleFile, ADeleteRemovesItsOwnFreeFieldsAndIsRefusedWhileUsed) {
  Exec("INSERT INTO TBLarticle_p (ARZ_ID, ARZ_ART_ID, ARZ_CAR01) VALUES (1, 4, 'a'), (2, 4, 'b'), (3, 5, 'c')");
  Exec("INSERT INTO TBLlignomenc (NOL_ID, NOL_NOT_ID, NOL_ART_ID) VALUES (1, 40, 5)");
  TFRMarticle* f = Open("TypeArticle=ALL");
  ASSERT_TRUE(f);
  ASSERT_TRUE(f->TBLarticle->Seek("ART_ID=%d", {4}));
  f->TBLarticle->Delete();
  EXPECT_EQ(Count("TBLarticle", "ART_ID=4"), "0");
  EXPECT_EQ(Sel("SELECT ARZ_ID FROM TBLarticle_p ORDER BY ARZ_ID"), (tavtest::Rows{{"3"}}));
  // Article 5 is a nomenclature line's component: refused, nothing removed.
  ASSERT_TRUE(f->TBLarticle->Seek("ART_ID=%d", {5}));
  Boxes.clear();
  try {
    f->TBLarticle->Delete();
  } catch (...) {
    // The refusal aborts the delete.
  }
  EXPECT_TRUE(BoxSays("Suppression refusée: élément utilisé"));
  EXPECT_EQ(Count("TBLarticle", "ART_ID=5"), "1");
  EXPECT_EQ(Count("TBLarticle_p", "ARZ_ART_ID=5"), "1");
  delete f;
}

TEST_F(ArticleFile, ANewToolCodeReachesTheOperationsThatStoreIt) {
  // Operation 2 stores another tool that happens to carry the same code.
  Exec("INSERT INTO TBLligof (OFL_ID, OFL_ART_IDOT, OFL_ART_CODEOT) VALUES (1, 4, 'OUT1'), (2, 8, 'OUT1'), "
       "(3, 4, 'ANCIEN')");
  TFRMarticle* f = Open("TypeArticle=ALL");
  ASSERT_TRUE(f);
  ASSERT_TRUE(f->TBLarticle->Seek("ART_ID=%d", {4}));
  ASSERT_TRUE(f->TBLarticle->Edit());
  f->TBLarticle->Field("ART_CODE")->SetAsString("OUT9");
  f->TBLarticle->Post();
  ASSERT_EQ(f->TBLarticle->State, dsBrowse) << (Boxes.empty() ? "" : Boxes.back());
  EXPECT_EQ(Sel("SELECT OFL_ID, OFL_ART_CODEOT FROM TBLligof ORDER BY OFL_ID"),
            (tavtest::Rows{{"1", "OUT9"}, {"2", "OUT1"}, {"3", "OUT9"}}));
  delete f;
}

TEST_F(ArticleFile, ADeleteAndItsFreeFieldsGoTogetherOrNotAtAll) {
  Exec("INSERT INTO TBLarticle_p (ARZ_ID, ARZ_ART_ID, ARZ_CAR01) VALUES (1, 4, 'a'), (2, 1, 'b')");
  TFRMarticle* f = Open("TypeArticle=ALL");
  ASSERT_TRUE(f);
  // The free fields refuse to go, then the article itself: both stay.
  for (const auto& [table, article] : {std::pair<std::string, int>{"TBLarticle_p", 4}, {"TBLarticle", 1}}) {
    SCOPED_TRACE(table);
    Direct("CREATE TRIGGER refused BEFORE DELETE ON " + table +
           " FOR EACH ROW SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='panne'");
    ASSERT_TRUE(f->TBLarticle->Seek("ART_ID=%d", {article}));
    try {
      f->TBLarticle->Delete();
    } catch (...) {
      // The refused statement may abort the delete.
    }
    Direct("DROP TRIGGER IF EXISTS refused");
    EXPECT_EQ(Count("TBLarticle", "ART_ID=" + std::to_string(article)), "1");
    EXPECT_EQ(Count("TBLarticle_p", "ARZ_ART_ID=" + std::to_string(article)), "1");
  }
  delete f;
}

TEST_F(ArticleFile, StockLinesLockTheStockFieldsAndCalculShowsTheStartingStock) {
  Exec("INSERT INTO TBLstock (STK_ID, STK_ART_ID, STK_QTCOM) VALUES (1, 2, 5)");
  TFRMarticle* f = Open("TypeArticle=ALL");
  ASSERT_TRUE(f);
  Exec("UPDATE TBLarticle SET ART_TRACAB=6 WHERE ART_ID=2");
  f->TBLarticle->Refresh();
  ASSERT_TRUE(f->TBLarticle->Seek("ART_ID=%d", {2}));
  EXPECT_TRUE(f->HasStock());
  // Tracked by lot: one choice of three.
  EXPECT_FALSE(f->CHKsuivistock->Checked());
  EXPECT_TRUE(f->CHKsuivilot->Checked());
  EXPECT_FALSE(f->CHKsuiviserie->Checked());
  EXPECT_TRUE(f->PANdepots->Visible());
  EXPECT_FALSE(f->DCBart_stock->Enabled());
  EXPECT_EQ(f->DLKart_uni_idv->EditMode(), emLock);
  ASSERT_TRUE(f->TBLarticle->Seek("ART_ID=%d", {1}));
  EXPECT_FALSE(f->HasStock());
  EXPECT_TRUE(f->DCBart_stock->Enabled());
  EXPECT_NE(f->DLKart_uni_idv->EditMode(), emLock);
  EXPECT_FALSE(f->CHKsuivistock->Checked() || f->CHKsuivilot->Checked() || f->CHKsuiviserie->Checked());
  EXPECT_FALSE(f->PANdepots->Visible());
  EXPECT_EQ(f->EDTstkdep->Text(), "«non calculé»");
  // A supplier of another site than GP_SITID (1) in red in the supplier column.
  for (const auto& [site, col, colour] : std::vector<std::tuple<std::string, int, int>>{
           {"2", 2, 0x0000FF}, {"1", 2, 0}, {"2", 1, 0}}) {
    TCanvas canvas;
    canvas.Font().SetColor(clBlack);
    f->DBR4->OnBrowsePaint(f->DBR4, canvas, col, 1, TArrayString{site, "1", "FOUR"});
    EXPECT_EQ(static_cast<int>(canvas.Font().Color()), colour) << site << col;
  }
  // "Calcul" runs the installed stock evolution for the article.
  int64_t asked = 0;
  ArticleStockEvolution() = [&](int64_t Art) {
    asked = Art;
    return 12.5;
  };
  f->BTNevolstkClick(f->BTNevolstk);
  ArticleStockEvolution() = nullptr;
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(f->EDTstkdep->Text(), "12.5");

  // "Actualiser" imports the articles, purging them only under V_TEST once
  // the user answers "Oui".
  std::vector<std::string> imports;
  auto previous = ShellServices().MvImportArticles.Fill(
      [&](const std::string& Purge, const std::string& Selection) { imports.push_back(Purge + "|" + Selection); });
  f->BTNsyncClick(f->BTNsync);
  PAR_B.PutItem("V_TEST", true);
  Boxes.clear();
  f->BTNsyncClick(f->BTNsync);  // the boxes answer "Oui"
  PAR_B.PutItem("V_TEST", false);
  ShellServices().MvImportArticles.Fill(previous);
  EXPECT_TRUE(BoxSays("Purge de tous les articles ?"));
  EXPECT_EQ(imports, (std::vector<std::string>{"|D", "P|D"}));
  delete f;
}

TEST_F(ArticleFile, ThePartnersLocationIsNotAskedWhileTheLinkIsOff) {
  // An article known to the commercial-management product, whose tables
  // are absent while the link is off: the location stays empty, no error.
  Exec("UPDATE TBLarticle SET ART_MARTID=104 WHERE ART_ID=2");
  PAR_I.PutItem("MVDEPID", 3);
  MvLinkActive = false;
  Boxes.clear();
  TFRMarticle* f = Open("TypeArticle=ALL");
  ASSERT_TRUE(f);
  ASSERT_TRUE(f->TBLarticle->Seek("ART_ID=%d", {2}));
  ASSERT_TRUE(f->TBLarticle->Seek("ART_ID=%d", {1}));
  ASSERT_TRUE(f->TBLarticle->Seek("ART_ID=%d", {2}));
  EXPECT_EQ(f->EDTemplacement->Text(), "");
  EXPECT_FALSE(BoxSays("ARTDEPOT"));
  delete f;
}

TEST_F(ArticleFile, TheCallersTableIsRefreshedAfterAPostOnlyWhenHandedOver) {
  auto caller = std::make_unique<TKwTable>(nullptr);
  ASSERT_EQ(caller->OpenQuery("SELECT ART_ID, ART_CODE, ART_DESI1 FROM TBLarticle WHERE ART_ID=1"), 0);
  for (bool handed : {false, true}) {
    SCOPED_TRACE(handed);
    const std::string label = handed ? "Relue" : "Pas relue";
    TFRMarticle* f = Open("TypeArticle=ALL;TabRefresh=" + std::to_string(handed ? FormParamHandle(caller.get()) : 0));
    ASSERT_TRUE(f);
    PostEdited(*f, 1, [&](TKwTable& t) { t.Field("ART_DESI1")->SetAsString(label); });
    ASSERT_EQ(f->TBLarticle->State, dsBrowse);
    EXPECT_EQ(caller->Field("ART_DESI1")->GetAsString() == label, handed);
    delete f;
  }
}

TEST_F(ArticleFile, TheFreeFieldsNamedVisibleForArticlesAreShownWithTheirCaptions) {
  // Optable ART is 1; a row of another table, an unknown column and a row
  // not visible are left out.
  Exec("INSERT INTO TBLchamppar (CPP_ID, CPP_OPTABLE, CPP_CHAMP, CPP_DESI1, CPP_VISIBLE, CPP_LIGN, CPP_COLO) VALUES "
       "(1, 1, 'arz_num01', 'Poids', 'X', 2, 1), (2, 1, 'ARZ_CAR02', 'Couleur', 'X', 1, 1), "
       "(3, 2, 'ARZ_CAR01', 'Autre table', 'X', 1, 1), (4, 1, 'ART_CODE', 'Code', 'X', 1, 2), "
       "(5, 1, 'ARZ_DAT01', 'Cachée', '', 1, 3)");
  for (const char* params : {"TypeArticle=ALL", "TypeArticle=FAB"}) {
    SCOPED_TRACE(params);
    TFRMarticle* f = Open(params);
    ASSERT_TRUE(f);
    std::vector<std::string> shown;
    for (const char* name : {"ARZ_CAR01", "ARZ_CAR02", "ARZ_DAT01", "ARZ_NUM01", "ARZ_NUM04"})
      if (TKwDbEdit* e = f->FreeFieldEdit(name); e && e->Visible()) shown.push_back(name);
    // Only ALL and DEC lay the free fields out; the order is the rows'.
    if (std::string(params) == "TypeArticle=ALL") {
      EXPECT_EQ(shown, (std::vector<std::string>{"ARZ_CAR02", "ARZ_NUM01"}));
      EXPECT_LT(f->FreeFieldEdit("ARZ_CAR02")->Top(), f->FreeFieldEdit("ARZ_NUM01")->Top());
    } else {
      EXPECT_TRUE(shown.empty());
    }
    delete f;
  }
}

TEST_F(ArticleFile, EmptyingAMultiDimensionRecordAsksOnlyWhenThereIsOne) {
  mvtest::MdimTest::Mdm(21, 0, "CAISSE", "RET;QTE");
  Exec("UPDATE TBLarticle SET ART_MDM_ID=21 WHERE ART_ID=1");
  TFRMarticle* f = Open("TypeArticle=ALL");
  ASSERT_TRUE(f);
  ASSERT_TRUE(f->TBLarticle->Seek("ART_ID=%d", {4}));
  Boxes.clear();
  f->MdimMenu(false, 2);
  EXPECT_TRUE(Boxes.empty());
  ASSERT_TRUE(f->TBLarticle->Seek("ART_ID=%d", {1}));
  f->MdimMenu(false, 2);  // the boxes answer "Oui"
  EXPECT_TRUE(BoxSays("Suppression définitive des caractéristiques dimentionnelles"));
  EXPECT_EQ(Sel("SELECT ART_MDM_ID FROM TBLarticle WHERE ART_ID=1"), (tavtest::Rows{{"0"}}));
  EXPECT_EQ(Count("TBLmdimmod", "MDM_ID=21"), "0");
  delete f;
}

}  // namespace

TEST_F(ArticleFile, TheRuleListsOfferTheirCodesAndWriteTheSharedRule) {
  Exec("UPDATE TBLreggest SET RGE_DESTOCK=1, RGE_CONSO=1 WHERE RGE_ID=1");
  Exec("UPDATE TBLregfab SET RFA_MSUIV=4 WHERE RFA_ID=1");
  // The quality rule: what comes in is under control.
  Exec("INSERT INTO TBLregqualite (RQU_ID, RQU_CODE, RQU_DESI, RQU_ETATSTK) VALUES (1, 'RQ', 'Contrôle', 8)");
  Exec("UPDATE TBLarticle SET ART_RQU_ID=1 WHERE ART_ID=2");
  TFRMarticle* f = Open("TypeArticle=ALL;SeekArtID=2");
  ASSERT_TRUE(f);
  f->PGC1->SetActivePage(f->TABregles);
  f->PGC1->SetActivePage(f->TABfab);
  f->PGC1->SetActivePage(f->TABqualite);
  f->PGC1->SetActivePage(f->TABgeneral);
  TKwRtEnuItem *destk = ENUmetdestk(), *conso = ENUmetconso(), *suiv = ENUofregsui(), *state = ENUetatstk();
  std::vector<std::string> states;
  for (const char* code : {"DIS", "RES", "AFF", "CTR", "BLQ", "RET", "STA", "TIE", "STT", "DEL", "INV", "TRS", "QUA",
                           "RTR"})
    states.push_back(state->Value(code));
  EXPECT_EQ(Trim(f->DLKart_rqu_id->Text()), "RQ");
  EXPECT_EQ(Trim(f->TBLregqualite->Field("RQU_DESI")->GetAsString()), "Contrôle");
  struct {
    TKwComboBox* Box;
    std::vector<std::string> Items;
    int Shown, Chosen;
    const char* Stored;  // the rule's column after the choice
    std::string Expected;
  } cases[] = {
      {f->CBXdestock, {destk->Value("S"), destk->Value("N")}, 0, 1,
       "SELECT RGE_DESTOCK FROM TBLreggest WHERE RGE_ID=1", "2"},
      {f->CBXconso, {conso->Value("LCT"), conso->Value("ROF")}, 0, 1,
       "SELECT RGE_CONSO FROM TBLreggest WHERE RGE_ID=1", "4"},
      {f->CBXmsuiv, {suiv->Value("02"), suiv->Value("03")}, 1, 0, "SELECT RFA_MSUIV FROM TBLregfab WHERE RFA_ID=1",
       "2"},
      {f->CBXetatstk, states, 3, 0, "SELECT RQU_ETATSTK FROM TBLregqualite WHERE RQU_ID=1", "1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Stored);
    std::vector<std::string> items;
    for (int i = 0; i < c.Box->Items()->Count(); ++i) items.push_back(c.Box->Items()->Strings(i));
    EXPECT_EQ(items, c.Items);
    EXPECT_EQ(c.Box->ItemIndex(), c.Shown);
    c.Box->SetItemIndex(c.Chosen);
    EXPECT_EQ(Sel(c.Stored)[0][0], c.Expected);
  }
  // The article itself is left as it was; an article without rule offers nothing to change.
  EXPECT_EQ(f->TBLarticle->State, dsBrowse);
  ASSERT_TRUE(f->TBLarticle->Seek("ART_ID=%d", {1}));
  f->PGC1->SetActivePage(f->TABregles);
  EXPECT_EQ(f->CBXdestock->ItemIndex(), -1);
  f->CBXdestock->SetItemIndex(0);
  EXPECT_EQ(f->CBXdestock->ItemIndex(), -1);
  EXPECT_EQ(Sel("SELECT RGE_DESTOCK FROM TBLreggest WHERE RGE_ID=1")[0][0], "2");
  // The rule's lot formula is not offered here.
  EXPECT_FALSE(f->DLKrge_fml_id->Visible());
  EXPECT_TRUE(f->DLKart_ft1_id->Visible());
  delete f;

  // TAVVESK hides the technical family, the budget and the EAN codes.
  PAR_B.PutItem("TAVVESK", true);
  f = Open("TypeArticle=ALL;SeekArtID=2");
  PAR_B.PutItem("TAVVESK", false);
  ASSERT_TRUE(f);
  EXPECT_FALSE(f->DLKart_ft1_id->Visible() || f->DBEart_budget->Visible() || f->DBEart_ean->Visible());
  EXPECT_FALSE(f->CHKsuivistock->Enabled() || f->CHKsuiviserie->Enabled() || f->CHKsuivilot->Enabled());
  delete f;
}

TEST_F(ArticleFile, TheProjectedQuantityAndTheSupplierPriceInTheSitesTerms) {
  Exec("INSERT INTO TBLsyscodmov (SCM_ID, SCM_DESI, SCM_SENS) VALUES (1, 'Sortie', -1)");
  Exec("INSERT INTO TBLligcomde (CDL_ID, CDL_CODE, CDL_ART_ID, CDL_QTCOM, CDL_QTLIV, CDL_SCM_ID, CDL_GFLAG, CDL_ETAT, "
       "CDL_ETATOF, CDL_DATNEG) VALUES (10, 'C10', 2, 5, 1.5, 1, 1, 0, 0, '20260302'), "
       "(11, 'C11', 2, 9, 0, 1, 0, 0, 0, '20260301')");
  // 1 USD = 2 in the site's currency; 1 U = 10 of unit 5.
  Exec("INSERT INTO TBLmonnaie (MON_ID, MON_CODE, MON_TAUX, MON_ARRONMT, MON_ARRONPX) VALUES (1, 'USD', 2, 2, 4)");
  Exec("INSERT INTO TBLconvuni (CVU_ID, CVU_UNI_IDSRC, CVU_UNI_IDDES, CVU_CRES, CVU_ARRONDI) VALUES (1, 2, 5, 10, 2)");
  Exec("INSERT INTO TBLtiersart (TIA_ID, TIA_ART_ID, TIA_TIE_ID, TIA_RANG, TIA_MON_ID, TIA_PRIX, TIA_UNI_IDPX) VALUES "
       "(1, 2, 1, 1, 1, 1.5, 5), (2, 2, 2, 2, 9, 1, 5)");
  PAR_I.PutItem("GP_SITIDMON", 0);
  ASSERT_TRUE(KwNamManager);
  KwNamManager->Vars().SetValue("$QTE$", "0.000");
  KwNamManager->Vars().SetValue("$PRIX$", "0.00");
  TFRMarticle* f = Open("TypeArticle=ALL;SeekArtID=2");
  ASSERT_TRUE(f);
  f->PGC1->SetActivePage(f->TABevol);
  // Only the line the availability marked, its open quantity signed and in the quantity mask.
  ASSERT_EQ(f->TBLevol->GetReccount(), 1);
  const int qt = f->DBRevol->ColIndex("CDL_QT");
  ASSERT_GE(qt, 0);
  EXPECT_EQ(f->DBRevol->ColValue(qt, 1), "-3.500");
  f->PGC1->SetActivePage(f->TABdebug);
  EXPECT_FALSE(f->FindComponent("DBEcdl_datneg") == nullptr);
  EXPECT_NE(dynamic_cast<TKwDbEdit*>(f->FindComponent("DBEcdl_datneg"))->Text(), "");

  // A TIA_UNI_IDPX column shows the price in the site's currency per valuation unit.
  f->PGC1->SetActivePage(f->TABfourn);
  f->DBR4->SetColDef("0~Fournisseur~100~TIA_TIE_CODE~Prix~80~TIA_PRIX~Prix unité~120~TIA_UNI_IDPX");
  ASSERT_EQ(f->TBLtiersart->GetReccount(), 2);
  const int px = f->DBR4->ColIndex("TIA_UNI_IDPX");
  std::vector<std::string> shown;
  for (int row : {1, 2}) {
    std::string text = f->DBR4->ColValue(px, row);
    f->DBR4->OnGetData(f->DBR4, px, row, text);
    shown.push_back(text);
  }
  // An unknown currency shows nothing rather than failing the paint.
  EXPECT_EQ(shown, (std::vector<std::string>{"30.00 U", ""}));
  KwNamManager->Vars().SetValue("$QTE$", "");
  KwNamManager->Vars().SetValue("$PRIX$", "");
  delete f;
}
