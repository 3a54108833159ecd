// The header picker, the where-used tree and the option selection opened
// by name offscreen on the project's schema and driven through their
// controls: indexes highest first and the inactive ones on request, the
// shell's nomenclature selection storing the row chosen; the tree's nodes;
// ticks of one option, a refused OK, the token after OK and "Annuler".
#include <gtest/gtest.h>

#include <functional>

#include "ArticleFixture.h"
#include "MVProd/articles/MvNomOptions.h"
#include "MVProd/articles/UFRMcasemploi.h"
#include "MVProd/articles/UFRMmodiftech.h"
#include "MVProd/articles/UFRMnotselect.h"
#include "MVProd/articles/UFRMoptvar.h"
#include "MVProd/articles/UFRMselopt.h"
#include "MVProd/shell/MvNomLookups.h"
#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/DialogHooks.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"

TKwRtEnuItem* ENUetattetnom();

namespace nomenclature_option_screens_test {

class NomenclatureOptionScreens : public mvtest::ArticleTest {
protected:
  void SetUp() override {
    mvtest::ArticleTest::SetUp();
    TDialogHooks h = DialogHooks();
    h.MessageBox = [this](const TMessageBoxRequest& R) {
      Boxes.push_back(R.Text);
      return 0;
    };
    SetDialogHooks(h);
    Exec("INSERT INTO TBLarticle (ART_ID, ART_CODE, ART_DESI1, ART_TYPE, ART_ACTIF, ART_UNI_IDV, ART_UNI_IDM) VALUES "
         "(1, 'CADRE', 'Cadre soudé', 2, 'O', 2, 2), (2, 'ROUE', 'Roue avant', 2, 'O', 2, 2), "
         "(3, 'VELO', 'Vélo de ville', 2, 'O', 2, 2), (5, 'MOTEUR', 'Moteur 250 W', 2, 'O', 2, 2), "
         "(9, 'RAYON', 'Rayon inox', 1, 'O', 2, 2)");
  }
  void TearDown() override {
    SetDialogHooks(Saved);
    mvtest::ArticleTest::TearDown();
  }
  void Header(int Id, int Art, int Index, int Etat) {
    Exec(SqlFormat("INSERT INTO TBLtetnomenc (NOT_ID, NOT_ART_ID, NOT_INDICE, NOT_TYPE, NOT_ETAT, NOT_QBASE, NOT_QTLOT, "
                   "NOT_DESI) VALUES (%d, %d, %d, 2, %d, 1, 1, %s)",
                   {Id, Art, Index, Etat, "Indice " + std::to_string(Index)}, deMySql)
             .Str());
  }
  void Line(int Id, int Not, int Art, double QtCom, int Sub = 0) {
    Exec(SqlFormat("INSERT INTO TBLlignomenc (NOL_ID, NOL_NOT_ID, NOL_ART_ID, NOL_INDEX, NOL_NOT_IDINDI, NOL_QTCOM, "
                   "NOL_QTLOT, NOL_TYPE, NOL_UNI_ID) VALUES (%d, %d, %d, 1, %d, %g, 1, 1, 2)",
                   {Id, Not, Art, Sub, QtCom}, deMySql)
             .Str());
  }
  void Group(int Id, int Lien, int Option, const std::string& Oblig, const std::string& Desi) {
    Exec(SqlFormat("INSERT INTO TBLtetgroup (GPT_ID, GPT_PREFID, GPT_LIENID, GPT_OPTION, GPT_OBLIG, GPT_DATE, GPT_DESI) "
                   "VALUES (%d, 'NOTOPT', %d, %d, %s, '20260101', %s)",
                   {Id, Lien, Option, Oblig, Desi}, deMySql)
             .Str());
  }
  template <class F>
  F* Open(const char* Name, const std::string& Params) {
    auto* f = dynamic_cast<F*>(OpenForm(Name, Params, ';'));
    return f;
  }
  static std::vector<std::string> Indexes(TKwTable& T) {
    std::vector<std::string> out;
    for (int r = 1; r <= T.GetReccount(); ++r) {
      T.Go(r);
      out.push_back(T.Field("NOT_INDICE")->GetAsString());
    }
    return out;
  }
  // Runs F modally; Step is called on a timer until it returns true, a
  // modal result still unset after many ticks ends the loop with mrAbort.
  static TModalResult RunModal(TForm& F, const std::function<bool()>& Step) {
    TTimer t(nullptr);
    t.SetInterval(20);
    int ticks = 0;
    bool done = false;
    t.OnTimer = [&](TObject*) {
      if (!done) done = Step();
      else if (++ticks > 200) F.SetModalResult(mrAbort);
    };
    return F.ShowModal();
  }
  std::vector<std::string> Boxes;
  TDialogHooks Saved = DialogHooks();
};

using Strings = std::vector<std::string>;

TEST_F(NomenclatureOptionScreens, ThePickerListsIndexesHighestFirstAndTheShellStoresTheChosenRow) {
  const int active = static_cast<int>(ENUetattetnom()->GetIntVal("A"));
  const int blocked = static_cast<int>(ENUetattetnom()->GetIntVal("B"));
  Header(51, 5, 1, active);
  Header(52, 5, 2, blocked);
  Header(53, 5, 3, active);
  Header(11, 1, 1, active);
  std::unique_ptr<TFRMnotselect> f(Open<TFRMnotselect>("FRMnotselect", "Filter=NOT_ART_ID=5"));
  ASSERT_TRUE(f);
  EXPECT_EQ(f->Caption(), "Choix d'indice");
  EXPECT_EQ(Indexes(*f->TBLtetnomenc), (Strings{"3", "1"}));
  f->CHKnotinact->SetChecked(true);
  f->CHKnotinact->OnClick(f->CHKnotinact);
  EXPECT_EQ(Indexes(*f->TBLtetnomenc), (Strings{"3", "2", "1"}));
  f.reset();

  // Two valid headers: the shell's selection opens the picker and stores
  // the row chosen in it.
  TKwCustomQuery art(nullptr);
  art.OpenQuery("SELECT ART_ID, ART_NOT_ID FROM TBLarticle WHERE ART_ID=5");
  ASSERT_TRUE(art.Edit());
  TTimer t(nullptr);
  t.SetInterval(20);
  int ticks = 0;
  t.OnTimer = [&](TObject*) {
    TFRMnotselect* picker = nullptr;
    for (int i = 0; i < Screen->FormCount() && !picker; ++i) picker = dynamic_cast<TFRMnotselect*>(Screen->Forms(i));
    if (!picker || ticks >= 1000) {
      if (++ticks > 200 && ticks < 1000)
        for (int i = 0; i < Screen->FormCount(); ++i) Screen->Forms(i)->SetModalResult(mrAbort);
      return;
    }
    EXPECT_EQ(Indexes(*picker->TBLtetnomenc), (Strings{"3", "1"}));
    picker->TBLtetnomenc->Seek("NOT_INDICE=%d", {1});
    picker->BTNok->Click();
    ticks = 1000;
  };
  EXPECT_TRUE(SelectNomenclature(5, *art.Field("ART_NOT_ID")));
  EXPECT_EQ(FieldInt(art, "ART_NOT_ID"), 51);
}

TEST_F(NomenclatureOptionScreens, TheWhereUsedTreeShowsTheUsersAndTheirUsers) {
  // RAYON in CADRE (36) and ROUE (32); ROUE three times in VELO.
  Header(10, 1, 1, 1);
  Header(20, 2, 1, 1);
  Header(30, 3, 2, 1);
  Line(101, 10, 9, 36);
  Line(201, 20, 9, 32);
  Line(301, 30, 2, 3, 20);
  std::unique_ptr<TFRMcasemploi> f(Open<TFRMcasemploi>("FRMcasemploi", "ArtID=9;Mode=ASS;Caption=Cas d'emploi RAYON"));
  ASSERT_TRUE(f);
  f->Show();
  Strings texts;
  for (TTreeNode* n = f->Tree()->Items()->GetFirstNode(); n; n = n->GetNext())
    texts.push_back(std::string(n->Level(), ' ') + n->Text() + (n->IsVisible() ? "" : " (hidden)"));
  EXPECT_EQ(texts, (Strings{"36 CADRE (1) Cadre soudé", "32 ROUE (1) Roue avant", " 96 VELO (2) Vélo de ville"}));
  EXPECT_EQ(f->Caption(), "Cas d'emploi RAYON");
  EXPECT_EQ(f->TBLarticle->Field("ART_CODE")->GetAsString(), "RAYON");
  RenderToPng(f.get(), Shot("nomenclature-where-used-tree.png"));
  f.reset();
  // Packaging mode: no packaging header uses it, nor has it one.
  f.reset(Open<TFRMcasemploi>("FRMcasemploi", "ArtID=9;Mode=COL"));
  ASSERT_TRUE(f);
  EXPECT_EQ(f->Tree()->Items()->Count(), 0);
  EXPECT_FALSE(f->Tree()->Visible());
}

TEST_F(NomenclatureOptionScreens, TheSelectionTicksOneGroupPerOptionAndLeavesItsToken) {
  Group(1, 30, 1, "X", "Moteur 250 W");
  Group(2, 30, 1, "X", "Moteur 500 W");
  Group(3, 30, 2, "", "Panier avant");
  Group(4, 30, 2, "", "Porte-bagages");
  Group(9, 31, 1, "", "Autre nomenclature");
  auto tick = [](TFRMselopt& F, int GptId) {
    ASSERT_TRUE(F.TBLtetgroup->Seek("GPT_ID=%d", {GptId}));
    F.TickCurrent();
  };
  {
    // A token left by an earlier choice is cleared when the form opens.
    PAR_I.PutItem("OF_GPT_JETON", 7);
    std::unique_ptr<TFRMselopt> f(Open<TFRMselopt>("FRMselopt", "Modal=True;Visible=False;LienID=30;PrefID=NOTOPT"));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->TBLtetgroup->GetReccount(), 4);
    // Ticking 4 after 3 unticks 3; OK without option 1 is refused and the
    // form stays; then 1 ticked and OK stores.
    int step = 0, waits = 0;
    EXPECT_EQ(RunModal(*f,
                       [&] {
                         switch (step++) {
                           case 0:
                             tick(*f, 3);
                             tick(*f, 4);
                             EXPECT_EQ(f->Selection().Ids(), (std::vector<int32_t>{4}));
                             f->BTNok->Click();
                             return false;
                           case 1:
                             // The refusal comes with the close query, which the modal loop runs
                             // after the click: wait for it (with a bound) under a busy machine.
                             if (Boxes.empty() && ++waits < 250) {
                               --step;
                               return false;
                             }
                             EXPECT_EQ(Boxes, (Strings{"Au moins un élément de l'option n° 1 doit être sélectionné"}));
                             EXPECT_EQ(PAR_I["OF_GPT_JETON"], 0);
                             tick(*f, 2);
                             RenderToPng(f.get(), Shot("nomenclature-option-selection.png"));
                             f->BTNok->Click();
                             return true;
                           default: return true;
                         }
                       }),
              mrOk);
    EXPECT_GT(PAR_I["OF_GPT_JETON"], 0);
    EXPECT_EQ(Sel("SELECT GPT_GPT_ID, GPT_LIENID FROM TBLtetgroup WHERE GPT_PREFID='OF_TMP' ORDER BY GPT_GPT_ID"),
              (std::vector<Strings>{{"2", std::to_string(PAR_I["OF_GPT_JETON"])},
                                    {"4", std::to_string(PAR_I["OF_GPT_JETON"])}}));
  }
  {
    // "Annuler" after a refused OK leaves 0 and copies nothing.
    Boxes.clear();
    Exec("DELETE FROM TBLtetgroup WHERE GPT_PREFID='OF_TMP'");
    std::unique_ptr<TFRMselopt> f(Open<TFRMselopt>("FRMselopt", "Modal=True;Visible=False;LienID=30;PrefID=NOTOPT"));
    ASSERT_TRUE(f);
    int step = 0, waits = 0;
    EXPECT_EQ(RunModal(*f,
                       [&] {
                         if (step++ == 0) {
                           f->BTNok->Click();
                           return false;
                         }
                         // Cancel once the refused OK's close query has run.
                         if (Boxes.empty() && ++waits < 250) return false;
                         f->BTNcancel->Click();
                         return true;
                       }),
              mrCancel);
    EXPECT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(PAR_I["OF_GPT_JETON"], 0);
    EXPECT_EQ(Count("TBLtetgroup", "GPT_PREFID='OF_TMP'"), "0");
  }
  {
    // No mandatory option and nothing ticked: OK closes with 0.
    std::unique_ptr<TFRMselopt> f(Open<TFRMselopt>("FRMselopt", "Modal=True;Visible=False;LienID=31;PrefID=NOTOPT"));
    ASSERT_TRUE(f);
    EXPECT_EQ(RunModal(*f,
                       [&] {
                         f->BTNok->Click();
                         return true;
                       }),
              mrOk);
    EXPECT_EQ(PAR_I["OF_GPT_JETON"], 0);
  }
}

TEST_F(NomenclatureOptionScreens, AppliquerAppliesTodaysChangeAndLeavesTomorrows) {
  Header(50, 5, 1, 1);
  Line(501, 50, 9, 2);
  Line(502, 50, 2, 3);
  Exec("INSERT INTO TBLtetgroup (GPT_ID, GPT_PREFID, GPT_LIENID, GPT_ART_ID, GPT_DATE, GPT_DESI) VALUES "
       "(7, 'NOLMDT', 501, 9, DATE_FORMAT(CURDATE(), '%Y%m%d'), 'Aujourd''hui'), "
       "(8, 'NOLMDT', 502, 2, DATE_FORMAT(CURDATE() + INTERVAL 1 DAY, '%Y%m%d'), 'Demain'), "
       "(9, 'NOTOPT', 50, 0, '20200101', 'Une option')");
  AddTechChangeFirstLine(7, "NOLMDT", 9);
  AddGroupLine(7, "NOLMDT", 1, 0, 0, 1);
  AddTechChangeFirstLine(8, "NOLMDT", 2);
  std::unique_ptr<TFRMmodiftech> f(Open<TFRMmodiftech>("FRMmodiftech", ""));
  ASSERT_TRUE(f);
  EXPECT_EQ(f->TBLtetgroup->GetReccount(), 2);
  ASSERT_TRUE(f->TBLtetgroup->Seek("GPT_ID=%d", {7}));
  std::string link = f->DBR2->ColValue(2, 1);
  f->DBR2->OnGetData(f->DBR2, 2, 1, link);
  EXPECT_EQ(link, "Article RAYON");
  f->BTNapply->Click();
  EXPECT_EQ(Sel("SELECT NOL_ART_ID, COALESCE(NOL_DELETED, '') FROM TBLlignomenc WHERE NOL_NOT_ID=50 ORDER BY NOL_ID"),
            (std::vector<Strings>{{"9", "X"}, {"2", ""}, {"1", ""}}));
  EXPECT_EQ(f->TBLtetgroup->GetReccount(), 1);
  EXPECT_EQ(f->TBLtetgroup->Field("GPT_DESI")->GetAsString(), "Demain");
}

// A press of a speed button as the mouse makes it.
void Press(TKwSpeedButton& B) {
  B.MouseDown(mbLeft, TShiftState{}, 2, 2);
  B.Click();
  B.MouseUp(mbLeft, TShiftState{}, 2, 2);
}

// A new record posted as the navigator does: the key is checked first,
// then the record written; a refusal leaves it in its edit state.
void PostNew(TKwTable& T) {
  for (int i = 0; i < 2 && InEditModes(T.State); ++i) {
    try {
      T.Post();
    } catch (...) {
      // The key step ends with a silent abort.
    }
  }
}

TEST_F(NomenclatureOptionScreens, TheOptionsOfANomenclatureAndATechnicalModificationOfALine) {
  Header(30, 3, 1, 1);
  Line(301, 30, 1, 1);
  Line(302, 30, 2, 2);
  Group(1, 30, 1, "", "Moteur 250 W");
  Group(2, 30, 2, "", "Panier avant");
  {
    std::unique_ptr<TFRMoptvar> f(
        Open<TFRMoptvar>("FRMoptvar", "LienID=30;PrefID=NOTOPT;WhereClause=ART_TYPE & 1 <> 0;ArtDesi=Option VELO"));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->Caption(), "Définition des options");
    EXPECT_EQ(f->TBLtetgroup->GetReccount(), 2);
    EXPECT_EQ(f->Available()->GetReccount(), 1);  // RAYON, the only bought article
    // A third option gets 3; a number below 1 is refused.
    ASSERT_TRUE(f->TBLtetgroup->Insert());
    EXPECT_EQ(f->TBLtetgroup->Field("GPT_OPTION")->GetAsString(), "3");
    EXPECT_EQ(f->TBLtetgroup->Field("GPT_DESI")->GetAsString(), "Option VELO");
    f->TBLtetgroup->Field("GPT_OPTION")->SetAsInt64(0);
    PostNew(*f->TBLtetgroup);
    ASSERT_FALSE(Boxes.empty());
    EXPECT_EQ(Boxes[0], "Le n° d'option est incorrect !");
    EXPECT_EQ(Count("TBLtetgroup", "GPT_LIENID=30"), "2");
    f->TBLtetgroup->Field("GPT_OPTION")->SetAsInt64(3);
    PostNew(*f->TBLtetgroup);
    EXPECT_EQ(Count("TBLtetgroup", "GPT_OPTION=3 AND GPT_LIENID=30"), "1");
    // "Enlever" pressed: the toggles swap and the nomenclature's lines are
    // offered; the second line is taken away, once only.
    EXPECT_TRUE(f->PANedtopt->Visible());
    EXPECT_FALSE(f->PANedtmdt->Visible());
    EXPECT_FALSE(f->DLKgpt_art_iddeb->Visible());
    EXPECT_TRUE(f->BTNadd->Down());
    Press(*f->BTNremove);
    EXPECT_TRUE(f->BTNremove->Down());
    EXPECT_FALSE(f->BTNadd->Down());
    EXPECT_EQ(f->DBRright->DataSource(), f->NomenclatureLines());
    ASSERT_TRUE(f->NomenclatureLines()->Seek("NOL_ID=%d", {302}));
    f->DBRright->OnDblClick(f->DBRright);
    Boxes.clear();
    EXPECT_ANY_THROW(f->DBRright->OnDblClick(f->DBRright));
    EXPECT_EQ(Sel("SELECT GPL_LIENID, GPL_NOL_ID, GPL_SENS FROM TBLliggroup WHERE GPL_PREFID='NOTOPT'"),
              (std::vector<Strings>{{"2", "302", "-1"}}));
    // The selection starts with the direction: a removal shows its minus.
    ASSERT_FALSE(f->DBR2->ColumnFieldNames().empty());
    EXPECT_EQ(f->DBR2->ColumnFieldNames()[0], "GPL_SENS");
    ASSERT_TRUE(f->DBR2->OnGetData);
    std::string removal = "-1";
    f->DBR2->OnGetData(f->DBR2, 0, 1, removal);
    EXPECT_EQ(removal, "-");
    ASSERT_TRUE(f->DBR2->OnBrowsePaint);
    // "Option obligatoire" on one group reaches every group of the owner.
    ASSERT_TRUE(f->TBLtetgroup->Seek("GPT_ID=%d", {1}));
    ASSERT_TRUE(f->TBLtetgroup->Edit());
    f->TBLtetgroup->Field("GPT_OBLIG")->SetAsString("X");
    f->TBLtetgroup->Post();
    EXPECT_EQ(Count("TBLtetgroup", "GPT_LIENID=30 AND GPT_OBLIG='X'"), "3");
    Press(*f->BTNadd);
    EXPECT_EQ(f->DBRright->DataSource(), f->Available());
    f->Show();
    RenderToPng(f.get(), Shot("nomenclature-options-definition.png"));
  }
  {
    std::unique_ptr<TFRMoptvar> f(Open<TFRMoptvar>(
        "FRMoptvar", "LienID=301;PrefID=NOLMDT;WhereClause=ART_TYPE & 3 <> 0;ArtID=1;ArtDesi=Remplacement cadre"));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->Caption(), "Modifications techniques");
    // Before the group is saved nothing can be added.
    ASSERT_TRUE(f->Available()->Seek("ART_ID=%d", {5}));
    Boxes.clear();
    EXPECT_ANY_THROW(f->DBRright->OnDblClick(f->DBRright));
    EXPECT_EQ(Boxes, (Strings{"Il faut d'abord créer un nouvel ensemble"}));
    ASSERT_TRUE(f->TBLtetgroup->Insert());
    PostNew(*f->TBLtetgroup);
    ASSERT_EQ(f->TBLtetgroup->State, dsBrowse);
    ASSERT_TRUE(f->Available()->Seek("ART_ID=%d", {5}));
    f->DBRright->OnDblClick(f->DBRright);
    EXPECT_EQ(Sel("SELECT GPL_LIENID, GPL_SENS, GPL_CHGCOM, GPL_CHGFIXE FROM TBLliggroup WHERE GPL_PREFID='NOLMDT' "
                  "ORDER BY GPL_ID"),
              (std::vector<Strings>{{"1", "-1", "2", "2"}, {"5", "1", "2", "2"}}));
    EXPECT_EQ(f->TBLliggroup->GetReccount(), 2);
    Strings signs;
    for (const char* v : {"-1", "1", ""}) {
      std::string cell = v;
      f->DBR2->OnGetData(f->DBR2, 0, 1, cell);
      signs.push_back(cell);
    }
    EXPECT_EQ(signs, (Strings{"-", "+", "+"}));
  }
}

TEST_F(NomenclatureOptionScreens, AnArticlesModificationTakesItsRangeAndTheIndexOfAnAddedLine) {
  Header(51, 5, 1, 1);
  Header(52, 5, 2, 1);
  std::unique_ptr<TFRMoptvar> f(Open<TFRMoptvar>(
      "FRMoptvar", "LienID=9;PrefID=ARTMDT;ArtID=9;WhereClause=ART_TYPE & 3 <> 0;ArtDesi=Rayon renforcé"));
  ASSERT_TRUE(f);
  EXPECT_TRUE(f->DLKgpt_art_iddeb->Visible());
  EXPECT_TRUE(f->PANedtmdt->Visible());
  EXPECT_FALSE(f->PANedtopt->Visible());
  EXPECT_FALSE(f->BTNadd);
  // An end sorting before the start is refused and nothing written; the
  // lookups show the codes of the range's articles.
  ASSERT_TRUE(f->TBLtetgroup->Insert());
  f->TBLtetgroup->Field("GPT_ART_IDDEB")->SetAsInt64(3);
  f->TBLtetgroup->Field("GPT_ART_IDFIN")->SetAsInt64(1);
  EXPECT_EQ(f->TBLtetgroup->Field("GPT_ART_CODEDEB")->GetAsString(), "VELO");
  EXPECT_EQ(f->DLKgpt_art_idfin->Text(), "CADRE");
  PostNew(*f->TBLtetgroup);
  ASSERT_FALSE(Boxes.empty());
  EXPECT_EQ(Boxes.front(), "Plage d'article incohérente");
  EXPECT_EQ(Count("TBLtetgroup", "GPT_PREFID='ARTMDT'"), "0");
  // "De l'article" alone: a range of that one article.
  f->TBLtetgroup->Field("GPT_ART_IDDEB")->SetAsInt64(1);
  f->TBLtetgroup->Field("GPT_ART_IDFIN")->SetAsInt64(0);
  PostNew(*f->TBLtetgroup);
  ASSERT_EQ(f->TBLtetgroup->State, dsBrowse);
  EXPECT_EQ(Sel("SELECT GPT_ART_IDDEB, GPT_ART_IDFIN, GPT_ART_ID FROM TBLtetgroup WHERE GPT_PREFID='ARTMDT'"),
            (std::vector<Strings>{{"1", "1", "9"}}));
  // The first line (RAYON taken away) has no index: no index lookup. The
  // added MOTEUR takes its latest index, shown and offered among its own.
  ASSERT_EQ(f->TBLliggroup->GetReccount(), 1);
  EXPECT_FALSE(f->DLKgpl_not_idindi->Visible());
  ASSERT_TRUE(f->Available()->Seek("ART_ID=%d", {5}));
  f->DBRright->OnDblClick(f->DBRright);
  ASSERT_EQ(FieldInt(*f->TBLliggroup, "GPL_LIENID"), 5);
  EXPECT_EQ(FieldInt(*f->TBLliggroup, "GPL_NOT_IDINDI"), 52);
  EXPECT_TRUE(f->DLKgpl_not_idindi->Visible());
  EXPECT_EQ(f->DLKgpl_not_idindi->OpenParams, "Filter=NOT_ART_ID=5;F4Filter=NOT_ART_ID=5");
  // The line editor: the index typed among MOTEUR's, the quantity as a
  // replacement.
  ASSERT_TRUE(f->TBLliggroup->Edit());
  f->TBLliggroup->Field("GPL_NOT_IDINDI")->SetAsInt64(51);
  f->TBLliggroup->Field("GPL_QTCOM")->SetAsDouble(4);
  f->TBLliggroup->Field("GPL_CHGCOM")->SetAsInt64(1);
  f->TBLliggroup->Post();
  EXPECT_EQ(Sel("SELECT GPL_NOT_IDINDI, GPL_QTCOM, GPL_CHGCOM FROM TBLliggroup WHERE GPL_LIENID=5"),
            (std::vector<Strings>{{"51", "4", "1"}}));
  ASSERT_TRUE(f->TBLliggroup->Seek("GPL_LIENID=%d", {9}));
  EXPECT_FALSE(f->DLKgpl_not_idindi->Visible());
}

}  // namespace nomenclature_option_screens_test
