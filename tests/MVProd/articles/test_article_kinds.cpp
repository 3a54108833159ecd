// The screens of special article kinds opened by name offscreen on the
// project's schema: the defaults of a new record and of a copy by kind,
// the tools listed without a filter, a tool's imprints carried into the
// operations that use it, and the STE header of a sub-contracted
// operation made once for its component lines.
#include <gtest/gtest.h>

#include "ArticleFixture.h"
#include "MVProd/articles/MvArticleKinds.h"
#include "MVProd/articles/UFRMart_opst.h"
#include "MVProd/articles/UFRMartoutil.h"
#include "MVProd/shell/MvShellServices.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwBaseForm.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwTable.h"

namespace {

class ArticleKinds : public mvtest::ArticleTest {
protected:
  void SetUp() override {
    mvtest::ArticleTest::SetUp();
    PAR_I.PutItem("TAX_IDTVA", 3);
    PAR_I.PutItem("TAX_IDTPF", 4);
    PAR_I.PutItem("GP_SITIDUNI", 2);
    PAR_I.PutItem("U_UNI_ID", 1);
    // One article of each kind, with its own taxes and units, activity A.
    Exec("INSERT INTO TBLarticle (ART_ID, ART_CODE, ART_TYPE, ART_ACTIF, ART_TAX_IDTVA, ART_TAX_IDTPF, ART_UNI_IDV, "
         "ART_UNI_IDM, ART_CODEACTI, ART_STOCK) VALUES (4, 'OUT1', 4, 'O', 7, 5, 1, 1, 1, ''), "
         "(8, 'AFF1', 8, 'O', 7, 5, 1, 1, 1, ''), (64, 'PRE1', 64, 'O', 7, 5, 1, 1, 1, ''), "
         "(256, 'RUB1', 256, 'O', 7, 5, 1, 1, 1, ''), (128, 'OPS1', 128, 'O', 7, 5, 1, 1, 1, ''), "
         "(1, 'ACH1', 1, 'O', 7, 5, 1, 1, 1, '')");
  }
  void TearDown() override {
    if (HasFailure())
      for (const std::string& b : Boxes) ADD_FAILURE() << "box: " << b;
    mvtest::ArticleTest::TearDown();
  }
  TKwBaseForm* Open(const std::string& Name, const std::string& Params) {
    auto* f = dynamic_cast<TKwBaseForm*>(OpenForm(Name, Params));
    if (f) f->Show();
    return f;
  }
  static TKwTable& Articles(TKwBaseForm& F) { return *dynamic_cast<TKwTable*>(F.FindComponent("TBLarticle")); }
  static std::string Values(TKwTable& T) {
    std::string out;
    for (const char* c : {"ART_TYPE", "ART_TAX_IDTVA", "ART_TAX_IDTPF", "ART_UNI_IDV", "ART_UNI_IDM", "ART_CODEACTI",
                          "ART_METVAL"})
      out += (out.empty() ? "" : ",") + T.Field(c)->GetAsString();
    return out;
  }
};

TEST_F(ArticleKinds, ANewRecordAndACopyTakeTheDefaultsOfTheirKind) {
  struct {
    const char* Form;
    const char* Params;
    int Source;
    // type, taxes, units, activity, valuation
    const char* New;
    const char* Copy;
  } cases[] = {
      // Tools: a copy keeps the source's taxes and units.
      {"FRMartoutil", "Filter=ART_TYPE=4", 4, "4,3,4,2,2,0,0", "4,7,5,1,1,1,0"},
      // Affairs: the default taxes and the site's unit again.
      {"FRMartaffa", "Filter=ART_TYPE=8;TypeArticle=AFA", 8, "8,3,4,2,2,0,0", "8,3,4,2,2,1,0"},
      // Services: not managed, the unit U_UNI_ID.
      {"FRMartprest", "Filter=ART_TYPE=64;TypeArticle=PRE", 64, "64,0,0,1,0,32,0", "64,7,5,1,1,32,0"},
      // Cost headings: not managed, valued BA.
      {"FRMartrub", "Filter=ART_TYPE=256;TypeArticle=RUB", 256, "256,0,0,0,0,32,4", "256,7,5,1,1,32,4"},
      {"FRMart_opst", "Filter=TBLarticle.ART_TYPE=128", 128, "128,0,0,0,0,32,0", "128,7,5,1,1,32,0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Form);
    TKwBaseForm* f = Open(c.Form, c.Params);
    ASSERT_TRUE(f) << (Boxes.empty() ? "" : Boxes.back());
    TKwTable& t = Articles(*f);
    ASSERT_EQ(t.GetReccount(), 1);
    t.Insert();
    EXPECT_EQ(Values(t), c.New);
    t.Cancel();
    ASSERT_TRUE(t.Seek("ART_ID=%d", {c.Source}));
    t.Duplicate();
    EXPECT_EQ(Values(t), c.Copy);
    t.Cancel();
    delete f;
  }
}

TEST_F(ArticleKinds, AServiceIsSavedInItsValuationUnitAndToolsAreListedWithoutAFilter) {
  TKwBaseForm* f = Open("FRMartprest", "Filter=ART_TYPE=64;TypeArticle=PRE");
  ASSERT_TRUE(f);
  TKwTable& t = Articles(*f);
  ASSERT_TRUE(t.Edit());
  t.Field("ART_UNI_IDV")->SetAsInt64(2);
  t.Post();
  EXPECT_EQ(Sel("SELECT ART_UNI_IDV, ART_UNI_IDM FROM TBLarticle WHERE ART_ID=64"), (tavtest::Rows{{"2", "2"}}));
  delete f;
  // Without a filter the tools alone; the opener's filter otherwise.
  for (const auto& [params, count] : std::vector<std::pair<std::string, int>>{{"", 1}, {"Filter=ART_TYPE=1", 1}}) {
    f = Open("FRMartoutil", params);
    ASSERT_TRUE(f);
    ASSERT_EQ(Articles(*f).GetReccount(), count);
    EXPECT_EQ(Articles(*f).Field("ART_CODE")->GetAsString(), params.empty() ? "OUT1" : "ACH1");
    delete f;
  }
}

TEST_F(ArticleKinds, AToolsImprintsGoOnlyIntoTheOperationsWithoutOne) {
  Exec("INSERT INTO TBLligof (OFL_ID, OFL_ART_IDOT, OFL_NBEMP) VALUES (1, 4, 0), (2, 4, 5), (3, 1, 0)");
  Exec("INSERT INTO TBLcadence (CAD_ID, CAD_OFL_ID, CAD_NBEMP) VALUES (1, 1, 0), (2, 2, 0), (3, 3, 0), (4, 1, 7)");
  const auto before = Sel("SELECT OFL_ID, OFL_NBEMP FROM TBLligof ORDER BY OFL_ID");
  auto* f = dynamic_cast<TFRMartoutil*>(Open("FRMartoutil", "Filter=ART_TYPE=4"));
  ASSERT_TRUE(f);
  // No imprints: nothing changes.
  f->MenuItemClick(15);
  EXPECT_EQ(Sel("SELECT OFL_ID, OFL_NBEMP FROM TBLligof ORDER BY OFL_ID"), before);
  EXPECT_EQ(Count("TBLcadence", "CAD_NBEMP<>0"), "1");
  Exec("UPDATE TBLarticle SET ART_NBEMP=3 WHERE ART_ID=4");
  f->MenuItemClick(15);
  EXPECT_EQ(Sel("SELECT OFL_ID, OFL_NBEMP FROM TBLligof ORDER BY OFL_ID"),
            (tavtest::Rows{{"1", "3"}, {"2", "5"}, {"3", "0"}}));
  // The rate records of the tool's operations that had none.
  EXPECT_EQ(Sel("SELECT CAD_ID, CAD_NBEMP FROM TBLcadence ORDER BY CAD_ID"),
            (tavtest::Rows{{"1", "3"}, {"2", "5"}, {"3", "0"}, {"4", "7"}}));
  RenderToPng(f, Shot("article-tools.png"));
  delete f;
}

TEST_F(ArticleKinds, TheToolsMenuOpensEachScreenOnTheTool) {
  Exec("INSERT INTO TBLtetnomenc (NOT_ID, NOT_ART_ID, NOT_DELETED) VALUES (1, 4, '')");
  PAR_I.PutItem("ACH_CDE", 11);
  PAR_I.PutItem("ACH_RET", 12);
  auto* f = dynamic_cast<TFRMartoutil*>(Open("FRMartoutil", "Filter=ART_TYPE=4"));
  ASSERT_TRUE(f);
  struct {
    int Item;
    const char* Opened;
  } cases[] = {
      {1, "FRMprixrev|Modal=True;Mode=ART;Filter=PRT_ART_ID=4 AND PRT_TYPE=2  AND PRT_CDL_IDOF=0;ArtID=4;PrtType=2"},
      {3, "FRMtetgamme|Modal=True;Filter=GAT_ART_ID=4"},
      {4, "FRMtetnomenc|Modal=True;Filter=NOT_ART_ID=4;TECHNOMENC=X;ArtID=4"},
      {7, "FRMart_cde|Modal=True; Visible=True; Mode=ACH; Filter=(CDL_SCM_ID=11 or CDL_SCM_ID=12) AND CDL_ART_ID=4"},
      {10, "FRMartmove2|Modal=True; Filter=MVL_ART_ID=4"},
      {14, "FRMcasemploi|Modal=True; ArtID=4"},
  };
  for (const auto& c : cases) {
    Opened.clear();
    f->MenuItemClick(c.Item);
    EXPECT_EQ(Opened, std::vector<std::string>{c.Opened}) << c.Item;
  }
  delete f;
}

TEST_F(ArticleKinds, AToolShowsThePriceOfItsLineOfOriginInTheSitesCurrency) {
  Exec("INSERT INTO TBLmonnaie (MON_ID, MON_CODE, MON_TAUX, MON_ARRONMT, MON_ARRONPX) VALUES (1, 'USD', 2, 2, 4)");
  Exec("INSERT INTO TBLligcomde (CDL_ID, CDL_CODE, CDL_PXNET, CDL_MON_ID) VALUES (9, 'A9', 1.5, 1), (10, 'A10', 4, 7)");
  PAR_I.PutItem("GP_SITIDMON", 0);
  // Line 10's currency is unknown: no price rather than an error.
  for (const auto& [line, shown] : std::vector<std::pair<int, std::string>>{{9, "3"}, {10, ""}, {0, ""}}) {
    SCOPED_TRACE(line);
    Exec("UPDATE TBLarticle SET ART_CDL_IDA=" + std::to_string(line) + " WHERE ART_ID=4");
    auto* f = dynamic_cast<TFRMartoutil*>(Open("FRMartoutil", "Filter=ART_TYPE=4"));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->EDTprix->Text(), shown);
    delete f;
  }
}

// The sub-contracted operations come from the commercial product: the
// screen's opening imports them, and lists those it brought.
TEST_F(ArticleKinds, TheOperationsTheOpeningImportsAreListed) {
  std::vector<std::string> asked;
  TMvServiceDouble<void(const std::string&, const std::string&)> import(
      ShellServices().MvImportArticles, [&](const std::string& Purge, const std::string& Selection) {
        asked.push_back(Purge + "|" + Selection);
        Exec("INSERT INTO TBLarticle (ART_ID, ART_CODE, ART_TYPE, ART_ACTIF) VALUES (130, 'NITRU', 128, 'O')");
      });
  auto* f = dynamic_cast<TFRMart_opst*>(Open("FRMart_opst", "Filter=TBLarticle.ART_TYPE=128"));
  ASSERT_TRUE(f);
  EXPECT_EQ(asked, std::vector<std::string>{" |D"});
  EXPECT_TRUE(f->TBLarticle->Seek("ART_ID=%d", {130}));
  delete f;
}

TEST_F(ArticleKinds, TheFirstComponentOfAnOperationMakesItsSubcontractingHeaderOnce) {
  // An inactive operation is listed too: the action's filter comes first.
  Exec("INSERT INTO TBLarticle (ART_ID, ART_CODE, ART_TYPE, ART_ACTIF) VALUES (129, 'OPS2', 128, 'N')");
  auto* f = dynamic_cast<TFRMart_opst*>(Open("FRMart_opst", "Filter=TBLarticle.ART_TYPE=128"));
  ASSERT_TRUE(f);
  EXPECT_EQ(f->TBLarticle->GetReccount(), 2);
  ASSERT_TRUE(f->TBLarticle->Seek("ART_ID=%d", {128}));
  for (int component : {1, 4}) {
    SCOPED_TRACE(component);
    f->TBLlignomenc->Insert();
    if (component == 4) {
      // A tool is not a component.
      Boxes.clear();
      EXPECT_ANY_THROW(f->ComponentChosen(component));
      EXPECT_TRUE(BoxSays("Article interdit"));
      EXPECT_EQ(f->TBLlignomenc->Field("NOL_ART_ID")->GetAsString(), "0");
      f->ComponentChosen(1);
    } else {
      f->ComponentChosen(component);
    }
    f->TBLlignomenc->Post();
    EXPECT_EQ(f->TBLlignomenc->State, dsBrowse);
  }
  EXPECT_EQ(Sel("SELECT NOT_ID, NOT_TYPE, NOT_DESI FROM TBLtetnomenc WHERE NOT_ART_ID=128"),
            (tavtest::Rows{{Sel("SELECT ART_NOT_ID FROM TBLarticle WHERE ART_ID=128")[0][0], "64",
                            "Opération de sous-traitance"}}));
  EXPECT_EQ(Sel("SELECT COUNT(*), MIN(NOL_UNI_ID) FROM TBLlignomenc WHERE NOL_NOT_ID=(SELECT ART_NOT_ID FROM "
                "TBLarticle WHERE ART_ID=128)"),
            (tavtest::Rows{{"2", "1"}}));
  delete f;
}

}  // namespace
