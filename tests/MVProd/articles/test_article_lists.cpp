// The article list and the article lookup opened by name offscreen on the
// project's schema: the type and establishment conditions of their
// parameters, the family tree and the inactive articles, the picker's
// double click, the article file opened on a row, the context menu by type
// and a typed code that cannot change an opened list's condition; the
// lookup's conditions by calling screen, the supplier restriction that
// Shift reverses, the index chooser, and the search run on Enter only.
#include <gtest/gtest.h>

#include "ArticleFixture.h"
#include "MVProd/articles/MvArticleRules.h"
#include "MVProd/articles/UFRMarticle.h"
#include "MVProd/articles/UFRMartlist.h"
#include "MVProd/articles/UFRMartselect.h"
#include "MVProd/shell/MvContext.h"
#include "MVProd/shell/MvShellServices.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/StdCtrls.h"

namespace {

class ArticleLists : public mvtest::ArticleTest {
protected:
  void SetUp() override {
    mvtest::ArticleTest::SetUp();
    Exec("INSERT INTO TBLfamcompta (FIC_ID, FIC_CODE) VALUES (1, 'VIS'), (2, 'BOIS')");
    // Types: ACH 1, FAB 2, OUT 4, COL 32, DEC 4096; activities A 1, V 2, N 4.
    Exec("INSERT INTO TBLarticle (ART_ID, ART_CODE, ART_DESI1, ART_TYPE, ART_ACTIF, ART_FIC_ID, ART_SOC_ID, "
         "ART_CODEACTI, ART_STOCK) VALUES "
         "(1, 'ACH1', 'Vis', 1, 'O', 1, 0, 1, 'X'), (2, 'FAB1', 'Caisse', 2, 'O', 2, 0, 2, ''), "
         "(3, 'COL1', 'Carton', 32, 'O', 0, 0, 1, ''), (4, 'OUT1', 'Outil', 4, 'O', 0, 7, 1, ''), "
         "(5, 'INACT', 'Vieux', 1, 'N', 1, 0, 1, ''), (6, 'SUSP', 'Suspendu', 2, 'S', 2, 0, 1, ''), "
         "(7, 'AUTRE', 'Autre établissement', 1, 'O', 1, 7, 4, ''), (8, 'DEC1', 'Déclinaison', 4096, 'O', 0, 0, 2, '')");
    Exec("INSERT INTO TBLtetnomenc (NOT_ID, NOT_ART_ID, NOT_INDICE, NOT_DESI) VALUES (20, 2, 1, 'Ind 1'), "
         "(21, 2, 2, 'Ind 2'), (22, 1, 1, 'Autre')");
    Exec("INSERT INTO TBLtiersart (TIA_ID, TIA_ART_ID, TIA_TIE_ID) VALUES (1, 1, 3), (2, 7, 3), (3, 2, 3)");
  }
  void TearDown() override {
    PAR_I.PutItem("MV_ETAB_USR", 0);
    PAR_B.PutItem("CmdAchFilterArtIDByTieID", false);
    mvtest::ArticleTest::TearDown();
  }
  template <class F>
  F* Open(const std::string& Name, const std::string& Params) {
    auto* f = dynamic_cast<F*>(OpenForm(Name, Params));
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
};

TEST_F(ArticleLists, TheListsConditionOfItsParameters) {
  PAR_I.PutItem("MV_ETAB_USR", 5);
  struct {
    const char* Params;
    std::vector<std::string> Codes;
    const char* Caption;
  } cases[] = {
      // ACH, FAB and COL of the user's establishment or none; active ones.
      {"TypeArticle=ALL", {"ACH1", "COL1", "FAB1"}, "Liste des articles"},
      // ArtType alone: its mask, without the establishment.
      {"TypeArticle=ALL;ArtType=OUT", {"OUT1"}, "Liste des articles"},
      {"ClassName=FRMartlistdec;Filter=(ART_TYPE & 4096) <> 0;TypeArticle=DEC", {"DEC1"},
       "Liste des articles déclinaisons"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Params);
    auto* f = Open<TFRMartlist>("FRMartlist", c.Params);
    ASSERT_TRUE(f) << (Boxes.empty() ? "" : Boxes.back());
    EXPECT_EQ(Codes(*f->TBLarticle), c.Codes);
    EXPECT_EQ(f->Caption(), c.Caption);
    delete f;
  }
}

TEST_F(ArticleLists, TheFamilyTreeAndTheInactiveArticles) {
  auto* f = Open<TFRMartlist>("FRMartlist", "TypeArticle=ALL");
  ASSERT_TRUE(f);
  TTreeNodes& nodes = *f->TRVfamilles->Items();
  ASSERT_EQ(nodes.Count(), 3);
  TTreeNode* root = nodes.Item(0);
  EXPECT_EQ(root->Text(), "Articles");
  EXPECT_EQ(nodes.Item(1)->Text(), "BOIS");
  EXPECT_EQ(nodes.Item(2)->Text(), "VIS");
  f->TRVfamilles->SetSelected(nodes.Item(2));
  EXPECT_EQ(Codes(*f->TBLarticle), (std::vector<std::string>{"ACH1", "AUTRE"}));
  f->CHKinact->SetChecked(true);
  f->CHKinactChange(f->CHKinact);
  EXPECT_EQ(Codes(*f->TBLarticle), (std::vector<std::string>{"ACH1", "AUTRE", "INACT"}));
  f->TRVfamilles->SetSelected(root);
  EXPECT_EQ(Codes(*f->TBLarticle), (std::vector<std::string>{"ACH1", "AUTRE", "COL1", "FAB1", "INACT", "SUSP"}));
  // The inactive row grey, the suspended one red (both italic).
  const int actif = f->DBR1->ColIndex("ART_ACTIF");
  ASSERT_GE(actif, 0);
  TCanvas canvas;
  for (const auto& [state, colour] : std::vector<std::pair<std::string, int>>{{"N", 0x808080}, {"S", 0x0000FF}}) {
    TArrayString values(f->DBR1->ColCount(), "");
    values[actif] = state;
    canvas.Font().SetColor(clBlack);
    f->DBR1->OnBrowsePaint(f->DBR1, canvas, 0, 1, values);
    EXPECT_EQ(static_cast<int>(canvas.Font().Color()), colour) << state;
  }
  f->Show();
  RenderToPng(f, Shot("article-list-family-tree.png"));
  delete f;
}

TEST_F(ArticleLists, ADoubleClickPicksOrOpensTheArticleFile) {
  auto* picker = Open<TFRMartlist>("FRMartlist", "TypeArticle=NOT;AppelF4=X");
  ASSERT_TRUE(picker);
  EXPECT_TRUE(picker->Picker());
  picker->DBR1DblClick(picker->DBR1);
  EXPECT_EQ(picker->ModalResult(), mrOk);
  delete picker;

  auto* f = Open<TFRMartlist>("FRMartlist", "TypeArticle=ALL");
  ASSERT_TRUE(f);
  ASSERT_TRUE(f->TBLarticle->Seek("ART_ID=%d", {2}));
  f->DBR1DblClick(f->DBR1);
  TFRMarticle* file = nullptr;
  for (int i = 0; i < Screen->FormCount(); ++i)
    if (auto* a = dynamic_cast<TFRMarticle*>(Screen->Forms(i))) file = a;
  ASSERT_TRUE(file) << (Boxes.empty() ? "" : Boxes.back());
  EXPECT_EQ(file->TypeCode(), "ALL");
  EXPECT_EQ(file->TBLarticle->Field("ART_CODE")->GetAsString(), "FAB1");
  EXPECT_EQ(file->Caption(), "Fiche article : FAB1");
  delete file;
  delete f;
}

TEST_F(ArticleLists, TheMenuByTypeAndATypedCodeThatCannotAddAFilter) {
  Exec("INSERT INTO TBLarticle (ART_ID, ART_CODE, ART_DESI1, ART_TYPE, ART_ACTIF) VALUES "
       "(9, 'X;FILTER=1=1', 'A;Filter=1=1', 1, 'O')");
  PAR_I.PutItem("SOF_TET", 12);
  auto* f = Open<TFRMartlist>("FRMartlist", "TypeArticle=DEC");
  ASSERT_TRUE(f);
  ASSERT_TRUE(f->TBLarticle->Seek("ART_ID=%d", {8}));
  EXPECT_EQ(f->PopupText(), "3=Gamme|IMG=IMGrun;99=-;40=Nomenclature;5=Voir;+;8=OF;-;80=Actualiser");
  ASSERT_TRUE(f->TBLarticle->Seek("ART_ID=%d", {9}));
  EXPECT_EQ(f->PopupText().substr(0, 17), "16=Stocks;1=Prix ");
  for (int item : {8, 13, 40, 14}) f->MenuItemClick(item);
  ASSERT_EQ(Opened.size(), 4u);
  const std::string expected[] = {"CDL_SCM_ID=12 AND CDL_ART_ID=9 AND CDL_ETAT<>8", "", "NOT_ART_ID=9", ""};
  for (size_t i = 0; i < Opened.size(); ++i) {
    SCOPED_TRACE(Opened[i]);
    const auto params = SplitParams(Opened[i].substr(Opened[i].find('|') + 1), ';');
    int filters = 0;
    for (int j = 0; j < params->Count(); ++j) filters += params->Names(j) == "Filter";
    EXPECT_EQ(filters, expected[i].empty() ? 0 : 1);
    EXPECT_EQ(params->Values("Filter"), expected[i]);
  }
  EXPECT_NE(Opened[0].find("Titre=Liste des OF en cours sur l'article X,FILTER=1=1"), std::string::npos);
  EXPECT_NE(Opened[1].find("ArtDesi=A,Filter=1=1"), std::string::npos);
  delete f;
}

// The menu's equivalences and groupings of the current article, the list's
// selection handed over as the candidates.
TEST_F(ArticleLists, TheMenuOpensTheEquivalencesAndGroupingsOfTheArticle) {
  Exec("INSERT INTO TBLarticle (ART_ID, ART_CODE, ART_DESI1, ART_TYPE, ART_ACTIF) VALUES (9, 'EQ1', 'Vis', 1, 'O')");
  auto* f = Open<TFRMartlist>("FRMartlist", "TypeArticle=ALL");
  ASSERT_TRUE(f);
  ASSERT_TRUE(f->TBLarticle->Seek("ART_ID=%d", {9}));
  EXPECT_NE(f->PopupText().find(";2=Restrictions;11=Equivalences;12=Groupage;"), std::string::npos);
  Opened.clear();
  f->MenuItemClick(11);
  f->MenuItemClick(12);
  ASSERT_EQ(Opened.size(), 2u);
  const struct {
    const char* Form;
    const char* Prefix;
  } expected[] = {{"FRMartequival", "ARTMQA"}, {"FRMartgroup", "ARTGPM"}};
  for (size_t i = 0; i < Opened.size(); ++i) {
    SCOPED_TRACE(Opened[i]);
    EXPECT_EQ(Opened[i].substr(0, Opened[i].find('|')), expected[i].Form);
    const auto params = SplitParams(Opened[i].substr(Opened[i].find('|') + 1), ';');
    EXPECT_EQ(Trim(params->Values("LienID")), "9");
    EXPECT_EQ(Trim(params->Values("PrefID")), expected[i].Prefix);
    EXPECT_EQ(Trim(params->Values("Modal")), "True");
  }
  delete f;
}

// "Actualiser" says the refresh is done only while the commercial link is
// on; off, nothing was imported and it says so.
TEST_F(ArticleLists, TheRefreshSaysWhenTheLinkIsOffAndNothingWasImported) {
  auto* f = Open<TFRMartlist>("FRMartlist", "TypeArticle=ALL");
  ASSERT_TRUE(f);
  const bool saved = MvLinkActive;
  auto previous = ShellServices().MvImportArticles.Fill([](const std::string&, const std::string&) {});
  for (const bool link : {true, false}) {
    SCOPED_TRACE(link);
    MvLinkActive = link;
    Boxes.clear();
    f->MenuItemClick(80);
    EXPECT_EQ(Boxes, (std::vector<std::string>{link ? "Actualisation terminée"
                                                    : "Liaison avec la gestion commerciale inactive : rien n'a été "
                                                      "importé"}));
  }
  ShellServices().MvImportArticles.Fill(previous);
  MvLinkActive = saved;
  delete f;
}

TEST_F(ArticleLists, TheLookupsConditionByCallingScreenAsATable) {
  PAR_I.PutItem("MV_ETAB_USR", 0);
  struct {
    TArticleSelectParams P;
    const char* Filter;
    const char* Caption;
  } cases[] = {
      {{"AFF"}, "ART_ACTIF='O' AND ART_TYPE=8", "Liste d'aide des affaires"},
      {{"FRMof", 7}, "ART_ACTIF='O' AND ART_ID=7", "Sélection d'un indice"},
      {{"FRMof"}, "ART_ACTIF='O' AND ART_TYPE=2", ""},
      {{"FRMligmove"}, "ART_ACTIF='O' AND (ART_TYPE & 3) <> 0", ""},
      {{"FRMtiersart"}, "ART_ACTIF='O' AND (ART_CODEACTI & 13) <> 0", ""},
      {{"FRMtiersart_col"}, "ART_ACTIF='O' AND (ART_TYPE & 32) <> 0", ""},
      {{"FRMtestfaisa"}, "ART_ACTIF='O' AND ART_NOT_ID <> 0", ""},
      {{"FRMtetcmdach"}, "ART_ACTIF='O' AND (ART_CODEACTI & 5) <> 0", ""},
      {{"FRMtetaffa"}, "ART_ACTIF='O' AND (ART_CODEACTI & 15) <> 0", ""},
      {{"FRMtetcmdvte"}, "ART_ACTIF='O' AND (ART_CODEACTI & 14) <> 0", ""},
      {{"FRMtetcmdsta"}, "ART_ACTIF='O' AND (ART_CODEACTI & 8) <> 0", ""},
      {{"FRMcbn"}, "ART_ACTIF='O' AND (ART_CODEACTI & 31) <> 0", ""},
      {{"FRMtetcmdost"}, "ART_ACTIF='O' AND ART_TYPE=128", ""},
      {{"FRMctreltet", 0, 0, 0, true}, "ART_ACTIF='O' AND (ART_TYPE & 3) <> 0 AND ART_STOCK='X'", ""},
      {{"FRMautre"}, "ART_ACTIF='O'", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.P.From);
    const TArticleSelectFilter f = ArticleSelectFilter(c.P);
    EXPECT_EQ(f.Filter, c.Filter);
    EXPECT_EQ(f.Caption, c.Caption);
  }
  // The user's establishment and the shared articles.
  PAR_I.PutItem("MV_ETAB_USR", 5);
  EXPECT_EQ(ArticleSelectFilter({"FRMautre"}).Filter, "ART_ACTIF='O' AND ART_SOC_ID IN(5,0)");
}

TEST_F(ArticleLists, TheSupplierRestrictionAndShift) {
  // Shift held reverses the setting (read from the keyboard when the lookup
  // opens); FAB1, sold only, is not among the supplier's references.
  for (bool setting : {false, true})
    for (bool shift : {false, true}) {
      SCOPED_TRACE(std::to_string(setting) + std::to_string(shift));
      PAR_B.PutItem("CmdAchFilterArtIDByTieID", setting);
      TArticleSelectParams p{"FRMtetcmdach", 0, 3};
      p.Shift = shift;
      const std::string filter = ArticleSelectFilter(p).Filter;
      EXPECT_EQ(filter.find("ART_ID IN (1,7)") != std::string::npos, setting != shift) << filter;
    }
  auto codes = [&](const std::string& Params) {
    auto* f = Open<TFRMartselect>("FRMartselect", Params);
    EXPECT_TRUE(f);
    std::vector<std::string> c = f ? Codes(*f->TBLarticle) : std::vector<std::string>{};
    delete f;
    return c;
  };
  // Bought or traded active articles: ACH1 (A), COL1 (A), OUT1 (A), AUTRE (N);
  // the supplier's references among them: ACH1 and AUTRE (FAB1 is sold only).
  PAR_B.PutItem("CmdAchFilterArtIDByTieID", false);
  EXPECT_EQ(codes("From=FRMtetcmdach;TieID=3"), (std::vector<std::string>{"ACH1", "AUTRE", "COL1", "OUT1"}));
  PAR_B.PutItem("CmdAchFilterArtIDByTieID", true);
  EXPECT_EQ(codes("From=FRMtetcmdach;TieID=3"), (std::vector<std::string>{"ACH1", "AUTRE"}));
  // A supplier without references: an empty list.
  EXPECT_TRUE(codes("From=FRMtetcmdach;TieID=4").empty());
}

TEST_F(ArticleLists, TheIndexChooserAndTheSearchOnEnter) {
  auto* f = Open<TFRMartselect>("FRMartselect", "ArtID=2;NotID=20");
  ASSERT_TRUE(f);
  EXPECT_TRUE(f->IndexChooser());
  EXPECT_EQ(f->Caption(), "Sélection d'un indice");
  EXPECT_EQ(Codes(*f->TBLarticle), std::vector<std::string>{"FAB1"});
  EXPECT_FALSE(f->DBRarticle->Visible());
  EXPECT_EQ(f->TBLtetnomenc->GetReccount(), 2);
  EXPECT_EQ(f->TBLtetnomenc->Field("NOT_ID")->GetAsString(), "20");
  RenderToPng(f, Shot("article-lookup-index-chooser.png"));
  f->DBRarticleDblClick(f->DBRnomenc);
  EXPECT_EQ(f->ModalResult(), mrOk);
  delete f;
  // NotFilter restricts the indexes.
  f = Open<TFRMartselect>("FRMartselect", "ArtID=2;NotFilter=NOT_INDICE=2");
  ASSERT_TRUE(f);
  EXPECT_EQ(f->TBLtetnomenc->GetReccount(), 1);
  EXPECT_EQ(f->TBLtetnomenc->Field("NOT_ID")->GetAsString(), "21");
  delete f;

  Exec("INSERT INTO TBLparsoc (PSO_ID, PSO_CODE, PSO_SOC_ID, PSO_VALACT, PSO_VALDEF) VALUES "
       "(1, 'SYS_FLTMOD', 1, 'ENTREE', 'DYN')");
  f = Open<TFRMartselect>("FRMartselect", "SeekArtID=7");
  ASSERT_TRUE(f);
  EXPECT_EQ(f->TBLarticle->Field("ART_CODE")->GetAsString(), "AUTRE");
  RenderToPng(f, Shot("article-lookup.png"));
  const size_t all = Codes(*f->TBLarticle).size();
  f->EDTsearch->SetText("caisse");
  EXPECT_EQ(Codes(*f->TBLarticle).size(), all);
  ASSERT_TRUE(f->EDTsearch->OnKeyPress);
  char32_t enter = '\r';
  f->EDTsearch->OnKeyPress(f->EDTsearch, enter);
  EXPECT_EQ(Codes(*f->TBLarticle), std::vector<std::string>{"FAB1"});
  delete f;
}

}  // namespace
