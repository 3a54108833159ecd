// The reference screens of the articles opened by name offscreen on the
// project's schema: the unit conversions (factor from the two quantities,
// the conversions they give, a zero and a reverse pair refused), the
// management rules (a new rule's defaults, one default rule, the packaging
// lines of the nomenclatures of the rule's articles, a used rule kept) and
// the third-party references (the article's choice, the unit conversion
// needed on post, the page shown for one reference).
#include <gtest/gtest.h>

#include "ArticleFixture.h"
#include "MVProd/articles/UFRMcaractdim.h"
#include "MVProd/articles/UFRMconvuni.h"
#include "MVProd/articles/UFRMfamcompta.h"
#include "MVProd/articles/UFRMfamtarf2.h"
#include "MVProd/articles/UFRMregfab.h"
#include "MVProd/articles/UFRMunite.h"
#include "MVProd/articles/UFRMreggest.h"
#include "MVProd/articles/UFRMtiersart.h"
#include "MVProd/shell/MvConvert.h"
#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/controls/KwComboBox.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwPageControl.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Controls.h"
#include "platform/gui/DialogHooks.h"

namespace {

class ArticleReferences : public mvtest::ArticleTest {
protected:
  void SetUp() override {
    mvtest::ArticleTest::SetUp();
    Exec("INSERT INTO TBLunite (UNI_ID, UNI_CODE) VALUES (3, 'CARTON'), (4, 'PIECE')");
  }
  void TearDown() override {
    if (HasFailure())
      for (const std::string& b : Boxes) ADD_FAILURE() << "box: " << b;
    mvtest::ArticleTest::TearDown();
  }
  template <class F>
  F* Open(const std::string& Name, const std::string& Params = "") {
    auto* f = dynamic_cast<F*>(OpenForm(Name, Params));
    if (f) f->Show();
    return f;
  }
  // Posted as the navigator does (a key check first for keyed tables); a
  // refusal leaves the record in edit.
  static void PostNew(TKwTable& T) {
    for (int pass = 0; pass < 2 && InEditModes(T.State); ++pass) {
      try {
        T.Post();
      } catch (...) {
        // A key step or a refused check aborts.
      }
    }
  }
  static void Type(TKwEdit* Edit, const std::string& Text) {
    Edit->SetText(Text);
    Edit->OnExit(Edit);
  }
};

TEST_F(ArticleReferences, AConversionStoresItsFactorAndConvertsBothWays) {
  auto* f = Open<TFRMconvuni>("FRMconvuni");
  ASSERT_TRUE(f);
  TKwTable& t = *f->TBLconvuni;
  t.Insert();
  t.Field("CVU_UNI_IDSRC")->SetAsInt64(3);
  t.Field("CVU_UNI_IDDES")->SetAsInt64(4);
  t.Field("CVU_ARRONDI")->SetAsInt64(0);
  Type(f->EDTqtsrc, "1");
  Type(f->EDTqtdes, "12");
  EXPECT_DOUBLE_EQ(t.Field("CVU_CRES")->GetAsDouble(), 12);
  PostNew(t);
  ASSERT_EQ(t.State, dsBrowse);
  EXPECT_EQ(Sel("SELECT CVU_QTSRC, CVU_QTDES, CVU_CRES FROM TBLconvuni"), (tavtest::Rows{{"1", "12", "12"}}));
  // 5 cartons are 60 pieces; 30 pieces 2.5 cartons, 3 with no decimals.
  EXPECT_DOUBLE_EQ(RoundQtyUnit(3, 4, 5), 60);
  EXPECT_DOUBLE_EQ(RoundQtyUnit(4, 3, 30), 3);
  Exec("UPDATE TBLconvuni SET CVU_ARRONDI=9");
  EXPECT_DOUBLE_EQ(RoundQtyUnit(4, 3, 30), 2.5);

  // Refused with the record left in edit: a zero quantity on either side,
  // the reverse pair.
  struct {
    bool New;
    const char* Source;
    const char* Destination;
    int Src, Des;
    const char* Message;
  } refused[] = {
      {false, "1", "0", 3, 4, "Convertion incorrecte"},
      {false, "0", "12", 3, 4, "Convertion incorrecte"},
      {true, "12", "1", 4, 3, "Couple déjà existant"},
      {true, "1", "12", 3, 4, "Couple déjà existant"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.Message);
    Boxes.clear();
    ASSERT_TRUE(c.New ? t.Insert() : t.Edit());
    t.Field("CVU_UNI_IDSRC")->SetAsInt64(c.Src);
    t.Field("CVU_UNI_IDDES")->SetAsInt64(c.Des);
    Type(f->EDTqtsrc, c.Source);
    Type(f->EDTqtdes, c.Destination);
    PostNew(t);
    EXPECT_TRUE(InEditModes(t.State));
    EXPECT_TRUE(BoxSays(c.Message));
    t.Cancel();
  }
  EXPECT_EQ(Sel("SELECT CVU_UNI_IDSRC, CVU_UNI_IDDES, CVU_CRES FROM TBLconvuni"), (tavtest::Rows{{"3", "4", "12"}}));
  // Leaving a quantity unchanged does not edit the record.
  Type(f->EDTqtsrc, "1");
  EXPECT_EQ(t.State, dsBrowse);
  RenderToPng(f, Shot("article-unit-conversions.png"));
  delete f;
}

class ManagementRules : public ArticleReferences {
protected:
  void SetUp() override {
    ArticleReferences::SetUp();
    // Rule 1 not managed (packaging article 9 by 50), rule 2 the default;
    // articles 2 and 3 under rule 1 with three nomenclatures, article 4
    // under rule 2 with one.
    Exec("INSERT INTO TBLreggest (RGE_ID, RGE_CODE, RGE_COND, RGE_ART_IDCOLI, RGE_QTCOLI, RGE_CONSOCOLI, RGE_ISDEFAUT) "
         "VALUES (1, 'R1', 1, 9, 50, '', ''), (2, 'R2', 1, 0, 0, '', 'X')");
    Exec("INSERT INTO TBLarticle (ART_ID, ART_CODE, ART_TYPE, ART_RGE_ID) VALUES (2, 'A2', 2, 1), (3, 'A3', 2, 1), "
         "(4, 'A4', 2, 2), (9, 'CART', 32, 0)");
    Exec("INSERT INTO TBLtetnomenc (NOT_ID, NOT_ART_ID, NOT_NOL_IDCOLI) VALUES (1, 2, 0), (2, 2, 0), (3, 3, 0), "
         "(4, 4, 0)");
  }
  std::string Links() { return Sel("SELECT GROUP_CONCAT(NOT_NOL_IDCOLI<>0 ORDER BY NOT_ID) FROM TBLtetnomenc")[0][0]; }
  // Rule 1 edited: the packaging mode chosen in its list, then posted.
  void Mode(TFRMreggest& F, int Index) {
    ASSERT_TRUE(F.TBLreggest->Seek("RGE_ID=%d", {1}));
    ASSERT_TRUE(F.TBLreggest->Edit());
    F.CBXcond->SetItemIndex(Index);
    PostNew(*F.TBLreggest);
    ASSERT_EQ(F.TBLreggest->State, dsBrowse) << (Boxes.empty() ? "" : Boxes.back());
  }
};

TEST_F(ManagementRules, ThePackagingModeKeepsTheNomenclaturesOfTheRulesArticlesInStep) {
  auto* f = Open<TFRMreggest>("FRMreggest");
  ASSERT_TRUE(f);
  ASSERT_TRUE(f->TBLreggest->Seek("RGE_ID=%d", {1}));
  EXPECT_EQ(f->DBErge_qtcoli->EditMode(), emLock);
  // NG → CO: one packaging line per nomenclature of articles 2 and 3, linked.
  Mode(*f, 1);
  EXPECT_EQ(Count("TBLlignomenc"), "3");
  EXPECT_EQ(Links(), "1,1,1,0");
  EXPECT_EQ(Count("TBLlignomenc", "NOL_ART_ID=9 AND NOL_NOT_ID IN (1,2,3)"), "3");
  EXPECT_NE(f->DBErge_qtcoli->EditMode(), emLock);
  const auto lines = Sel("SELECT NOL_ID, NOL_ART_ID, NOL_QTLOT FROM TBLlignomenc ORDER BY NOL_ID");
  // CO → NC touches none.
  Mode(*f, 2);
  EXPECT_EQ(Sel("SELECT NOL_ID, NOL_ART_ID, NOL_QTLOT FROM TBLlignomenc ORDER BY NOL_ID"), lines);
  // The packaging quantity changed in the same mode rewrites the lines.
  ASSERT_TRUE(f->TBLreggest->Edit());
  f->TBLreggest->Field("RGE_QTCOLI")->SetAsDouble(20);
  PostNew(*f->TBLreggest);
  EXPECT_EQ(Count("TBLlignomenc", "NOL_QTLOT=20"), "3");
  // NC → NG removes them and their links; rule 2's nomenclature was never touched.
  Mode(*f, 0);
  EXPECT_EQ(Count("TBLlignomenc"), "0");
  EXPECT_EQ(Links(), "0,0,0,0");
  RenderToPng(f, Shot("article-management-rules.png"));
  delete f;
}

TEST_F(ManagementRules, ANewRulesDefaultsOneDefaultRuleAndAUsedRuleKept) {
  PAR_I.PutItem("LOC_ID_DEF", 5);
  auto* f = Open<TFRMreggest>("FRMreggest", "ArtCode=NEUF");
  ASSERT_TRUE(f);
  TKwTable& t = *f->TBLreggest;
  t.Insert();
  EXPECT_EQ(t.Field("RGE_CODE")->GetAsString(), "NEUF");
  EXPECT_EQ(t.Field("RGE_LOC_IDSO")->GetAsString(), "5");
  EXPECT_EQ(t.Field("RGE_LOC_IDEN")->GetAsString(), "5");
  EXPECT_EQ(f->CBXconso->ItemIndex(), 1);  // ROF
  EXPECT_FALSE(f->DLKrge_fml_id->Visible());
  // A negative DLU delay is refused; the new rule made the default takes
  // the mark from rule 2.
  t.Field("RGE_DELDLU")->SetAsInt64(-1);
  PostNew(t);
  EXPECT_TRUE(InEditModes(t.State));
  EXPECT_TRUE(BoxSays("Veuillez saisir un délai DLU(J) positif"));
  t.Field("RGE_DELDLU")->SetAsInt64(3);
  t.Field("RGE_ISDEFAUT")->SetAsBoolean(true);
  PostNew(t);
  ASSERT_EQ(t.State, dsBrowse) << (Boxes.empty() ? "" : Boxes.back());
  EXPECT_EQ(Sel("SELECT RGE_CODE, RGE_CONSO, RGE_TYPARR FROM TBLreggest WHERE RGE_ISDEFAUT='X'"),
            (tavtest::Rows{{"NEUF", "4", "1"}}));
  EXPECT_EQ(static_cast<int64_t>(PAR_I["RGE_ID_DEF"]), std::stoll(Sel("SELECT RGE_ID FROM TBLreggest WHERE RGE_CODE='NEUF'")[0][0]));
  // Rule 1 is the rule of articles 2 and 3.
  ASSERT_TRUE(t.Seek("RGE_ID=%d", {1}));
  Boxes.clear();
  try {
    t.Delete();
  } catch (...) {
    // The refusal aborts the delete.
  }
  EXPECT_TRUE(BoxSays("Suppression refusée: élément utilisé"));
  EXPECT_EQ(Count("TBLreggest", "RGE_ID=1"), "1");
  delete f;
}

class ThirdPartyReferences : public ArticleReferences {
protected:
  void SetUp() override {
    ArticleReferences::SetUp();
    Mdm(20, 0, "CAISSE", "RET;QTE", 4);
    Exec("INSERT INTO TBLtiers (TIE_ID, TIE_CODE, TIE_DESI) VALUES (1, 'FOUR1', 'Fournisseur 1'), (2, 'FOUR2', 'F2')");
    Exec("INSERT INTO TBLarticle (ART_ID, ART_CODE, ART_TYPE, ART_NOT_ID, ART_MDM_ID, ART_UNI_IDM, ART_UNI_IDV) VALUES "
         "(2, 'VIS', 1, 7, 0, 3, 2), (3, 'CAISSE', 1, 0, 20, 2, 2)");
    // Reference 1: purchase in U, price per U, no conversion stored.
    Exec("INSERT INTO TBLtiersart (TIA_ID, TIA_ART_ID, TIA_TIE_ID, TIA_DESI, TIA_UNI_IDCO, TIA_UNI_IDPX, TIA_MDM_ID, "
         "TIA_MON_ID) VALUES (1, 2, 1, 'Vis', 2, 2, 0, 0)");
    PAR_I.PutItem("GP_SITIDMON", 6);
  }
};

TEST_F(ThirdPartyReferences, PurchaseAndPriceUnitsNeedAConversionOnlyWhenTheyDiffer) {
  auto* f = Open<TFRMtiersart>("FRMtiersart", "Filter=TIA_ID=1");
  ASSERT_TRUE(f);
  EXPECT_EQ(f->PGC1->ActivePage(), f->TABgeneral);
  TKwTable& t = *f->TBLtiersart;
  struct {
    const char* Column;
    const char* Value;
    bool Accepted;
  } cases[] = {
      {"TIA_DESI", "Vis tête fraisée", true},  // equal units
      {"TIA_UNI_IDPX", "1", false},            // U / M2, no conversion
      {"TIA_UNI_IDCO", "3", false},            // CARTON / U
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Column);
    Boxes.clear();
    ASSERT_TRUE(t.Edit());
    t.Field(c.Column)->SetAsString(c.Value);
    PostNew(t);
    EXPECT_EQ(t.State == dsBrowse, c.Accepted);
    EXPECT_EQ(BoxSays("Convertion d'unité non prévue"), !c.Accepted);
    if (!c.Accepted) t.Cancel();
  }
  // With a conversion between CARTON and U the purchase unit is accepted,
  // and a label change afterwards needs nothing more.
  Exec("INSERT INTO TBLconvuni (CVU_ID, CVU_UNI_IDSRC, CVU_UNI_IDDES, CVU_CRES, CVU_ARRONDI) VALUES (1, 2, 3, 0.1, 2)");
  ASSERT_TRUE(t.Edit());
  t.Field("TIA_UNI_IDCO")->SetAsInt64(3);
  PostNew(t);
  ASSERT_EQ(t.State, dsBrowse);
  EXPECT_EQ(Sel("SELECT TIA_DESI, TIA_UNI_IDCO, TIA_UNI_IDPX FROM TBLtiersart"),
            (tavtest::Rows{{"Vis tête fraisée", "3", "2"}}));
  RenderToPng(f, Shot("article-third-party-reference.png"));
  delete f;
}

TEST_F(ThirdPartyReferences, ChoosingTheArticleFillsAReferenceWithoutMultiDimensionRecord) {
  auto* f = Open<TFRMtiersart>("FRMtiersart");
  ASSERT_TRUE(f);
  EXPECT_EQ(f->PGC1->ActivePage(), f->TABliste);
  TKwTable& t = *f->TBLtiersart;
  // A new reference for the article with a multi-dimension record: its own
  // copy, the record's unit as purchase unit (locked), the site's currency.
  t.Insert();
  t.Field("TIA_TIE_ID")->SetAsInt64(2);
  t.Field("TIA_ART_ID")->SetAsInt64(3);
  f->ArticleChosen();
  const int64_t copy = t.Field("TIA_MDM_ID")->GetAsInt64();
  EXPECT_NE(copy, 0);
  EXPECT_NE(copy, 20);
  EXPECT_EQ(Column(copy, "MDM_MDM_ID"), "20");
  EXPECT_EQ(t.Field("TIA_UNI_IDCO")->GetAsString(), "4");
  EXPECT_EQ(t.Field("TIA_UNI_IDPX")->GetAsString(), "2");
  EXPECT_EQ(t.Field("TIA_MON_ID")->GetAsString(), "6");
  EXPECT_EQ(f->DLKtia_uni_idco->EditMode(), emLock);
  // Another article chosen for it changes only the currency.
  t.Field("TIA_MON_ID")->SetAsInt64(0);
  t.Field("TIA_ART_ID")->SetAsInt64(2);
  f->ArticleChosen();
  EXPECT_EQ(t.Field("TIA_MDM_ID")->GetAsInt64(), copy);
  EXPECT_EQ(t.Field("TIA_UNI_IDCO")->GetAsString(), "4");
  EXPECT_EQ(t.Field("TIA_NOT_ID")->GetAsString(), "0");
  EXPECT_EQ(t.Field("TIA_MON_ID")->GetAsString(), "6");
  t.Cancel();
  // The article without record: its index, handling and valuation units.
  t.Go(1);
  ASSERT_EQ(t.Field("TIA_ID")->GetAsString(), "1");
  ASSERT_TRUE(t.Edit());
  f->ArticleChosen();
  EXPECT_EQ(t.Field("TIA_NOT_ID")->GetAsString(), "7");
  EXPECT_EQ(t.Field("TIA_UNI_IDCO")->GetAsString(), "3");
  EXPECT_EQ(t.Field("TIA_UNI_IDPX")->GetAsString(), "2");
  EXPECT_EQ(t.Field("TIA_MDM_ID")->GetAsString(), "0");
  t.Cancel();
  delete f;
}

class FamiliesAndUnits : public ArticleReferences {
protected:
  void SetUp() override {
    ArticleReferences::SetUp();
    Exec("INSERT INTO TBLreggest (RGE_ID, RGE_CODE) VALUES (2, 'RG2'), (4, 'RG4')");
    Exec("INSERT INTO TBLregfab (RFA_ID, RFA_CODE) VALUES (3, 'RF3'), (5, 'RF5')");
    Exec("INSERT INTO TBLfamcompta (FIC_ID, FIC_CODE, FIC_RGE_ID, FIC_RFA_ID) VALUES (1, 'F1', 2, 3), (2, 'F2', 0, 0)");
    Exec("INSERT INTO TBLsousfam (SFM_ID, SFM_FIC_ID, SFM_CODE, SFM_RGE_ID, SFM_RFA_ID) VALUES (5, 1, 'S5', 4, 5)");
    // Bought, made and a tool in F1 (the made one in S5), one bought in F2.
    Exec("INSERT INTO TBLarticle (ART_ID, ART_CODE, ART_TYPE, ART_FIC_ID, ART_SFM_ID) VALUES (1, 'ACH', 1, 1, 0), "
         "(2, 'FAB', 2, 1, 5), (3, 'OUT', 4, 1, 0), (4, 'AUTRE', 1, 2, 0)");
  }
  // The boxes answer with Button: 0 "Oui", 1 "Non".
  void Answer(int Button) {
    TDialogHooks hooks = DialogHooks();
    hooks.MessageBox = [this, Button](const TMessageBoxRequest& R) {
      Boxes.push_back(R.Text);
      return Button;
    };
    SetDialogHooks(hooks);
  }
  std::string Rules() {
    return Sel("SELECT GROUP_CONCAT(CONCAT(ART_RGE_ID, '/', ART_RFA_ID) ORDER BY ART_ID) FROM TBLarticle")[0][0];
  }
};

TEST_F(FamiliesAndUnits, AFamilysRulesGoToItsArticlesOnlyAfterOui) {
  auto* f = Open<TFRMfamcompta>("FRMfamcompta");
  ASSERT_TRUE(f);
  ASSERT_TRUE(f->TBLfamcompta->Seek("FIC_ID=%d", {1}));
  // "Non": nothing written.
  Answer(1);
  for (TKwButton* b : {f->BTNrgefam, f->BTNrfafam, f->BTNrgesfm, f->BTNrfasfm}) b->OnClick(b);
  EXPECT_EQ(Rules(), "0/0,0/0,0/0,0/0");
  EXPECT_TRUE(BoxSays("Confirmez le remplacement de la règle de gestion de tous les articles de la famille ?"));
  Answer(0);
  struct {
    TKwButton* Button;
    const char* Rules;  // by article: management/manufacturing rule
  } cases[] = {
      {f->BTNrgefam, "2/0,2/0,0/0,0/0"},  // bought and made articles of F1
      {f->BTNrfafam, "2/0,2/3,0/0,0/0"},  // made articles of F1
      {f->BTNrgesfm, "2/0,4/3,0/0,0/0"},  // the articles of S5
      {f->BTNrfasfm, "2/0,4/5,0/0,0/0"},
  };
  f->PGC1->SetActivePage(f->TABsousfam);
  for (const auto& c : cases) {
    c.Button->OnClick(c.Button);
    EXPECT_EQ(Rules(), c.Rules);
  }
  // A family used by articles is kept.
  Boxes.clear();
  try {
    f->TBLfamcompta->Delete();
  } catch (...) {
    // The refusal aborts the delete.
  }
  EXPECT_TRUE(BoxSays("Suppression refusée: élément utilisé"));
  EXPECT_EQ(Count("TBLfamcompta"), "2");
  f->PGC1->SetActivePage(f->TABsousfam);
  RenderToPng(f, Shot("article-families-sub-families.png"));
  delete f;
}

TEST_F(FamiliesAndUnits, TheUnitsTypeTheTechnicalFamiliesOfTheArticleAndTheRuleDefaults) {
  Exec("UPDATE TBLunite SET UNI_MACHVTE='A' WHERE UNI_ID=1");
  Exec("UPDATE TBLunite SET UNI_MACHVTE='V' WHERE UNI_ID>1");
  struct {
    const char* Params;
    int Rows;
    bool ReadOnly;
  } units[] = {{"", 4, false}, {"Type=A", 1, true}, {"Type=V", 3, true}, {"Type=AS", 0, false}};
  for (const auto& c : units) {
    SCOPED_TRACE(c.Params);
    auto* f = Open<TFRMunite>("FRMunite", c.Params);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->TBLunite->GetReccount(), c.Rows);
    EXPECT_EQ(f->TBLunite->ReadOnly, c.ReadOnly);
    EXPECT_EQ(f->DBEuni_machvte->Visible(), std::string(c.Params).empty());
    delete f;
  }
  // With SYS_FLTMOD other than DYN the search runs on Enter or on leaving the box.
  Exec("INSERT INTO TBLparsoc (PSO_ID, PSO_CODE, PSO_SOC_ID, PSO_VALACT, PSO_VALDEF) VALUES "
       "(1, 'SYS_FLTMOD', 1, 'ENTREE', 'DYN')");
  auto* s = Open<TFRMunite>("FRMunite", "");
  ASSERT_TRUE(s);
  s->EDTsearch->SetText("carton");
  EXPECT_EQ(s->TBLunite->GetReccount(), 4);
  ASSERT_TRUE(s->EDTsearch->OnExit);
  s->EDTsearch->OnExit(s->EDTsearch);
  EXPECT_EQ(s->TBLunite->GetReccount(), 1);
  delete s;
  auto* u = Open<TFRMunite>("FRMunite", "Type=AS");
  ASSERT_TRUE(u);
  u->TBLunite->Insert();
  EXPECT_EQ(u->TBLunite->Field("UNI_MACHVTE")->GetAsString(), "AS");
  u->TBLunite->Cancel();
  delete u;

  // Level 2 opened from the article file: the families of the article's type.
  Exec("INSERT INTO TBLfamtarf2 (FT2_ID, FT2_CODE, FT2_TYPE) VALUES (1, 'T-ACH', 1), (2, 'T-FAB', 2), (3, 'T-FAB2', 2)");
  TForm* article = OpenForm("FRMarticle", "TypeArticle=FAB;Filter=ART_ID=2");
  ASSERT_TRUE(article);
  article->Show();
  auto* fam = Open<TFRMfamtarf2>("FRMfamtarf2", "FromArticle=X");
  ASSERT_TRUE(fam);
  EXPECT_EQ(fam->TBLfamtarf2->GetReccount(), 2);
  EXPECT_FALSE(fam->DBEtype->Visible());
  fam->TBLfamtarf2->Insert();
  EXPECT_EQ(fam->TBLfamtarf2->Field("FT2_TYPE")->GetAsString(), "2");
  fam->TBLfamtarf2->Cancel();
  delete fam;
  delete article;

  // A manufacturing rule's code and depot; the characteristics closed with OK.
  PAR_I.PutItem("LOC_ID_DEF", 8);
  auto* rfa = Open<TFRMregfab>("FRMregfab", "ArtCode=VIS-M6");
  ASSERT_TRUE(rfa);
  rfa->TBLregfab->Insert();
  EXPECT_EQ(rfa->TBLregfab->Field("RFA_CODE")->GetAsString(), "VIS-M6");
  EXPECT_EQ(rfa->TBLregfab->Field("RFA_LOC_ID")->GetAsString(), "8");
  // Its closing, launch and lead-time methods chosen in their lists.
  rfa->CBXmsold->SetItemIndex(1);
  rfa->CBXmlct->SetItemIndex(1);
  rfa->CBXregdela->SetItemIndex(0);
  PostNew(*rfa->TBLregfab);
  EXPECT_EQ(Sel("SELECT RFA_MSOLD, RFA_MLCT, RFA_REGDELA FROM TBLregfab WHERE RFA_CODE='VIS-M6'"),
            (tavtest::Rows{{"2", "2", "1"}}));
  delete rfa;
  rfa = Open<TFRMregfab>("FRMregfab", "Filter=RFA_CODE='VIS-M6'");
  ASSERT_TRUE(rfa);
  EXPECT_EQ(rfa->CBXmlct->Text(), "Individuel");
  EXPECT_EQ(rfa->CBXmsold->Text(), "Soldé");
  rfa->PGC1->SetActivePage(rfa->TABdetail);
  RenderToPng(rfa, Shot("article-manufacturing-rule.png"));
  // The site, routing and nomenclature lookups open their lists on F4.
  rfa->Show();
  for (auto [name, form] : {std::pair{"DLKrfa_sit_id", "FRMsite"}, std::pair{"DLKrfa_gat_id", "FRMtetgamme"},
                            std::pair{"DLKrfa_not_id", "FRMtetnomenc"}}) {
    auto* lookup = dynamic_cast<TKwDbLookup*>(rfa->FindComponent(name));
    ASSERT_TRUE(lookup) << name;
    lookup->SetFocus();
    if (Application) Application->ProcessMessages();
    EXPECT_EQ(mvtest::ModalOpenedBy([] { SimulateKey(VK_F4); }), form) << name;
  }
  delete rfa;
  Exec("INSERT INTO TBLcaractdim (CDM_ID, CDM_PDNET) VALUES (1, 0)");
  auto* cdm = Open<TFRMcaractdim>("FRMcaractdim", "Filter=CDM_ID=1");
  ASSERT_TRUE(cdm);
  ASSERT_TRUE(cdm->TBLcaractdim->Edit());
  cdm->TBLcaractdim->Field("CDM_PDNET")->SetAsDouble(2.5);
  cdm->BTNfermer->OnClick(cdm->BTNfermer);
  EXPECT_EQ(cdm->ModalResult(), mrOk);
  EXPECT_EQ(Sel("SELECT CDM_PDNET FROM TBLcaractdim"), (tavtest::Rows{{"2.5"}}));
  delete cdm;
}

}  // namespace
