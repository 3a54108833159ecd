// The lot screen's list condition and entry token, the number of a new lot
// and its uniqueness per article, the genealogy trees (a cycle stops), the
// FEFO captions and the launch dialog's lot picker.
#include <gtest/gtest.h>

#include "MVProd/manufacturing/MvLotScreen.h"
#include "ManufacturingTest.h"

namespace {

class LotScreen : public mvtest::ManufacturingTest {
 protected:
  int64_t Lot(int64_t Art, const std::string& Number) {
    return Row("INSERT INTO TBLlot (LOT_ART_ID, LOT_NUM, LOT_TYPE, LOT_JETON) VALUES (%d, %s, 1, 0)", {Art, Number});
  }
  void Link(int64_t Parent, int64_t Child, double Quantity) {
    Sql("INSERT INTO TBLnomlot (NLT_LOT_IDP, NLT_LOT_IDF, NLT_QTCOM) VALUES (%d, %d, %g)", {Parent, Child, Quantity});
  }
  // A tree as indented lines.
  static void Flatten(const TLotTreeNode& Node, int Depth, std::vector<std::string>& Out) {
    Out.push_back(std::string(Depth * 2, ' ') + Node.Text);
    for (const TLotTreeNode& c : Node.Children) Flatten(c, Depth + 1, Out);
  }
  static std::vector<std::string> Tree(const TLotTreeNode& Root) {
    std::vector<std::string> out;
    Flatten(Root, 0, out);
    return out;
  }
};

TEST_F(LotScreen, TheListKeepsDefinitiveLotsTheEntrysOwnAndTheArticles) {
  PAR_I.PutItem("FRMligmove_jet", 0);
  const std::string withToken = LotListFilter({.LotJetName = "FRMligmove_jet", .Filter = "LOT_TYPE=1", .ArtId = 7});
  const int64_t token = PAR_I["FRMligmove_jet"];
  EXPECT_GT(token, 0);
  EXPECT_EQ(withToken, "LOT_TYPE=1 AND (LOT_JETON=0 OR LOT_JETON=" + std::to_string(token) + ") AND LOT_ART_ID=7");
  // The token is drawn once for the run; another entry draws the next one.
  LotListFilter({.LotJetName = "FRMligmove_jet"});
  EXPECT_EQ(PAR_I["FRMligmove_jet"], token);
  PAR_I.PutItem("OTHER_jet", 0);
  EXPECT_EQ(LotEntryToken("OTHER_jet"), token + 1);
  EXPECT_EQ(LotListFilter({}), "(LOT_JETON=0) AND LOT_ART_ID<>0");
  EXPECT_EQ(LotScreenCaption("NSER"), "Table des N° de série");
  EXPECT_EQ(LotScreenCaption("LOT"), "Table des lots");
  PAR_I.PutItem("FRMligmove_jet", 0);
  PAR_I.PutItem("OTHER_jet", 0);
}

TEST_F(LotScreen, ANewLotIsNumberedByItsFormulaAndUniquePerArticle) {
  const int64_t art = Article("PF", {.Tracking = 4}), other = Article("PF2", {.Tracking = 4});
  const int64_t taken = Lot(art, "L'1");
  Lot(other, "L2");
  EXPECT_EQ(LotNumberToPost("TYPED", {.ArtId = art}), "TYPED");
  const std::string generated = LotNumberToPost(kLotNumberInProgress, {.ArtId = art});
  EXPECT_FALSE(generated.empty());
  EXPECT_NE(generated, kLotNumberInProgress);
  EXPECT_TRUE(LotNumberTaken(art, "L'1", 0)) << "the number is a value";
  EXPECT_FALSE(LotNumberTaken(art, "L'1", taken)) << "the lot itself";
  EXPECT_FALSE(LotNumberTaken(art, "L2", 0)) << "another article's";
}

TEST_F(LotScreen, TheTreesGoDownAndUpAndACycleIsShownOnceAndNotFollowed) {
  const int64_t pf = Article("PF", {.Label = "Produit"}), sf = Article("SF", {.Label = "Semi"}),
                mp = Article("MP", {.Label = "Matiere"});
  const int64_t top = Lot(pf, "P1"), mid = Lot(sf, "S1"), raw = Lot(mp, "M1"), raw2 = Lot(mp, "M2");
  Link(top, mid, 2);
  Link(mid, raw, 1.5);
  Link(mid, raw2, 3);
  EXPECT_EQ(Tree(BuildLotTree(top, true)),
            (std::vector<std::string>{"P1 | PF | Produit", "  S1 | SF | Semi 2", "    M1 | MP | Matiere 1.5",
                                      "    M2 | MP | Matiere 3"}));
  EXPECT_EQ(Tree(BuildLotTree(raw, false)),
            (std::vector<std::string>{"M1 | MP | Matiere", "  S1 | SF | Semi 1.5", "    P1 | PF | Produit 2"}));
  EXPECT_EQ(Tree(BuildLotTree(raw2, true)), (std::vector<std::string>{"M2 | MP | Matiere"})) << "no links";
  // A cycle: M1 made from P1.
  Link(raw, top, 1);
  EXPECT_EQ(Tree(BuildLotTree(top, true)),
            (std::vector<std::string>{"P1 | PF | Produit", "  S1 | SF | Semi 2", "    M1 | MP | Matiere 1.5",
                                      "      P1 | PF | Produit 1", "    M2 | MP | Matiere 3"}));
}

TEST_F(LotScreen, FefoCaptionsComeFromThePartnersPreferencesOrStayTheDefaults) {
  EXPECT_EQ(LotFefoCaptions(),
            (std::array<std::string, 4>{"Divers FEFO", "Divers FEFO 1", "Divers FEFO 2", "Divers FEFO 3"}));
  Exec("CREATE TABLE PREFERENCESGESTION (PRGLIBFEFODIVERS VARCHAR(40), PRGLIBFEFODIVERS1 VARCHAR(40), "
       "PRGLIBFEFODIVERS2 VARCHAR(40), PRGLIBFEFODIVERS3 VARCHAR(40))");
  EXPECT_EQ(LotFefoCaptions()[0], "Divers FEFO") << "no row";
  Exec("INSERT INTO PREFERENCESGESTION VALUES ('Couleur', 'Calibre', 'Origine', 'Lot client')");
  EXPECT_EQ(LotFefoCaptions(), (std::array<std::string, 4>{"Couleur", "Calibre", "Origine", "Lot client"}));
  Exec("DROP TABLE PREFERENCESGESTION");
}

TEST_F(LotScreen, TheLaunchDialogPicksAmongTheArticlesLotsFromAnEscapedNumber) {
  EXPECT_EQ(LaunchLotPickerParams(3, 9, "L'7"),
            "Visible=False;Modal=True;ArtID=3;CdlID=9;Seek=LOT_NUM LIKE 'L''7%';Filter=LOT_TYPE=1;LotType=LOT");
  EXPECT_TRUE(ArticleTracedByLot(Article("PF", {.Tracking = 4})));
  EXPECT_FALSE(ArticleTracedByLot(Article("VR", {.Tracking = 1})));
}

}  // namespace

#include "MVProd/manufacturing/UFRMlanceof.h"
#include "MVProd/manufacturing/UFRMlot.h"
#include "TavVcl/session/KwTable.h"
#include "TavVcl/controls/KwEdit.h"
#include "platform/gui/Forms.h"

namespace {

class LaunchDialog : public mvtest::ManufacturingTest {};

TEST_F(LaunchDialog, TheLotFieldShowsOnlyForALotTracedArticle) {
  struct TCase {
    const char* Name;
    int64_t Tracking;
    bool LotShown;
    const char* Shot;
  };
  const TCase cases[] = {{"lot-traced", 4, true, "launch-dialog-with-lot.png"},
                         {"bulk", 1, false, "launch-dialog-without-lot.png"}};
  for (const TCase& c : cases) {
    const int64_t art = Article(std::string("A") + c.Name, {.Tracking = c.Tracking});
    const int64_t of = Of(art, {.Ordered = 100, .Tracking = c.Tracking});
    auto* f = dynamic_cast<TFRMlanceof*>(
        OpenForm("FRMlanceof", "Visible=False;Modal=True;ArtID=" + std::to_string(art) + ";CdlID=" + std::to_string(of)));
    ASSERT_TRUE(f) << c.Name;
    EXPECT_EQ(f->Caption(), "Lancement d'OF");
    f->SetQuantity(20);
    EXPECT_EQ(f->Quantity(), 20) << c.Name;
    EXPECT_EQ(f->LotShown(), c.LotShown) << c.Name;
    EXPECT_EQ(f->EDIlot->Text(), "<En cours>");
    EXPECT_TRUE(f->EDIlot->ReadOnly());
    EXPECT_EQ(f->ChosenLaunchLotID, 0);
    f->Show();
    RenderToPng(f, Shot(c.Shot));
    delete f;
  }
}

// "..." opens the article's lots on the number shown; the lot chosen with
// OK comes back in the field and in ChosenLaunchLotID, a cancelled choice
// leaves the lot to make.
TEST_F(LaunchDialog, TheLotPickedInTheLotScreenComesBackToTheDialog) {
  const int64_t art = Article("PL", {.Tracking = 4}), other = Article("PX", {.Tracking = 4});
  const int64_t of = Of(art, {.Ordered = 100, .Tracking = 4});
  Row("INSERT INTO TBLlot (LOT_ART_ID, LOT_NUM, LOT_TYPE, LOT_JETON) VALUES (%d, 'A1', 1, 0)", {art});
  const int64_t wanted =
      Row("INSERT INTO TBLlot (LOT_ART_ID, LOT_NUM, LOT_TYPE, LOT_JETON) VALUES (%d, 'L''7', 1, 0)", {art});
  Row("INSERT INTO TBLlot (LOT_ART_ID, LOT_NUM, LOT_TYPE, LOT_JETON) VALUES (%d, 'L''7', 1, 0)", {other});
  std::unique_ptr<TFRMlanceof> f(dynamic_cast<TFRMlanceof*>(
      OpenForm("FRMlanceof", "Visible=False;Modal=True;ArtID=" + std::to_string(art) + ";CdlID=" + std::to_string(of))));
  ASSERT_TRUE(f);
  f->Show();
  struct TSeen {
    int Lots = -1;
    std::string Number;
  };
  auto pick = [&](TModalResult Answer, TSeen& Seen) {
    TTimer t(nullptr);
    t.SetInterval(20);
    t.OnTimer = [&](TObject*) {
      for (int i = 0; Screen && i < Screen->FormCount(); ++i)
        if (auto* lots = dynamic_cast<TFRMlot*>(Screen->Forms(i)); lots && lots->Visible()) {
          Seen.Lots = lots->TBLlot->GetReccount();
          Seen.Number = lots->TBLlot->Field("LOT_NUM")->GetAsString();
          lots->SetModalResult(Answer);
        }
    };
    f->BTNlotClick(f.get());
    t.SetEnabled(false);
  };
  f->EDIlot->SetText("L'7");
  TSeen cancelled;
  pick(mrCancel, cancelled);
  EXPECT_EQ(cancelled.Lots, 2) << "the article's lots";
  EXPECT_EQ(cancelled.Number, "L'7") << "on the number shown";
  EXPECT_EQ(f->EDIlot->Text(), "L'7");
  EXPECT_EQ(f->ChosenLaunchLotID, 0);
  TSeen chosen;
  pick(mrOk, chosen);
  EXPECT_EQ(chosen.Number, "L'7");
  EXPECT_EQ(f->EDIlot->Text(), "L'7");
  EXPECT_EQ(f->ChosenLaunchLotID, wanted);
}

}  // namespace

#include "MVProd/manufacturing/UFRMlot.h"
#include "TavVcl/controls/KwPageControl.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "platform/rtl/SysUtils.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/ComCtrls.h"

namespace {

class LotForm : public LotScreen {
 protected:
  TFRMlot* Open(const std::string& Params) {
    auto* f = dynamic_cast<TFRMlot*>(OpenForm("FRMlot", Params));
    if (f) f->Show();
    return f;
  }
  static std::vector<std::string> Nodes(TTreeView& Tree) {
    std::vector<std::string> out;
    std::function<void(TTreeNode*, int)> walk = [&](TTreeNode* N, int Depth) {
      out.push_back(std::string(Depth * 2, ' ') + N->Text());
      for (int i = 0; i < N->Count(); ++i) walk(N->Item(i), Depth + 1);
    };
    for (int i = 0; i < Tree.Items()->Count(); ++i)
      if (Tree.Items()->Item(i)->Parent() == nullptr) walk(Tree.Items()->Item(i), 0);
    return out;
  }
};

TEST_F(LotForm, TheScreenListsItsArticlesLotsShowsBothTreesAndRefusesADuplicateNumber) {
  const int64_t pf = Article("PF", {.Label = "Produit", .Tracking = 4}), sf = Article("SF", {.Label = "Semi"}),
                mp = Article("MP", {.Label = "Matiere"});
  const int64_t top = Lot(pf, "P1"), mid = Lot(sf, "S1"), raw = Lot(mp, "M1");
  Lot(pf, "P2");
  Link(top, mid, 2);
  Link(mid, raw, 1.5);
  Sql("UPDATE TBLlot SET LOT_DATCRE='20260305' WHERE LOT_ID=%d", {top});
  TFRMlot* f = Open("ArtID=" + std::to_string(pf));
  ASSERT_TRUE(f);
  EXPECT_EQ(f->Caption(), "Table des lots");
  EXPECT_EQ(f->TBLlot->GetReccount(), 2);
  // The creation date as DD/MM/YY; the article and the OF as lookups on their codes.
  ASSERT_TRUE(f->TBLlot->Seek("LOT_ID=%d", {top}));
  auto* date = dynamic_cast<TKwDbEdit*>(f->FindComponent("DEDlot_datcre"));
  ASSERT_TRUE(date);
  EXPECT_EQ(date->Text(), "05/03/26");
  auto* article = dynamic_cast<TKwDbLookup*>(f->FindComponent("DLKlot_art_code"));
  ASSERT_TRUE(article);
  EXPECT_EQ(Trim(article->Text()), "PF");
  EXPECT_TRUE(dynamic_cast<TKwDbLookup*>(f->FindComponent("DLKlot_cdl_code")));
  f->PGC1->SetActivePage(f->TABnomenclature);
  f->RefreshTrees();
  EXPECT_EQ(Nodes(*f->TRVnomenclature), (std::vector<std::string>{"P1 | PF | Produit", "  S1 | SF | Semi 2",
                                                                   "    M1 | MP | Matiere 1.5"}));
  EXPECT_EQ(f->TRVnomenclature->Font().Name(), "Lucida Console");
  EXPECT_GT(f->TABdocuments->ControlCount(), 0) << "the lot's document links";
  RenderToPng(f, Shot("lot-screen-nomenclature-tree.png"));
  // The quick search keeps the lots whose columns contain the words typed.
  f->EDIfltdyn->SetText("P2");
  EXPECT_EQ(f->TBLlot->GetReccount(), 1);
  f->EDIfltdyn->SetText("");
  EXPECT_EQ(f->TBLlot->GetReccount(), 2);
  // A new lot with the number of another lot of the article: refused, the entry stays open.
  f->TBLlot->Insert();
  EXPECT_EQ(f->TBLlot->Field("LOT_NUM")->GetAsString(), kLotNumberInProgress);
  f->TBLlot->Field("LOT_NUM")->SetAsString("P2");
  EXPECT_EQ(Refusal([&] { f->TBLlot->Post(); }), "Ce lot existe déjà pour cet article");
  f->TBLlot->Cancel();
  EXPECT_EQ(Count("TBLlot", "LOT_NUM='P2'"), 1);
  delete f;

  // Where used, from the raw material's screen (serial numbers' caption).
  f = Open("ArtID=" + std::to_string(mp) + ";LotType=NSER");
  ASSERT_TRUE(f);
  EXPECT_EQ(f->Caption(), "Table des N° de série");
  f->PGC1->SetActivePage(f->TABcasemploi);
  f->RefreshTrees();
  EXPECT_EQ(Nodes(*f->TRVcasemploi), (std::vector<std::string>{"M1 | MP | Matiere", "  S1 | SF | Semi 1.5",
                                                               "    P1 | PF | Produit 2"}));
  RenderToPng(f, Shot("lot-screen-where-used-tree.png"));
  delete f;

  // A cycle in the links opens and stops.
  Link(raw, top, 1);
  f = Open("ArtID=" + std::to_string(pf));
  ASSERT_TRUE(f);
  f->PGC1->SetActivePage(f->TABnomenclature);
  f->RefreshTrees();
  EXPECT_EQ(Nodes(*f->TRVnomenclature).size(), 4u);
  delete f;

  // Opened without an article: a new lot is numbered for the article it is given.
  f = Open("");
  ASSERT_TRUE(f);
  f->TBLlot->Insert();
  f->TBLlot->Field("LOT_ART_ID")->SetAsInt64(pf);
  f->TBLlot->Post();
  EXPECT_EQ(Count("TBLlot", "LOT_ART_ID=" + std::to_string(pf) + " AND LOT_NUM<>'' AND LOT_NUM NOT LIKE '%En cours%'"),
            3);
  delete f;

  // Opened for a receipt's line of an OF: the new lot comes from that OF.
  const int64_t of = Row("INSERT INTO TBLligcomde (CDL_CODE) VALUES ('OF9')", {});
  f = Open("ArtID=" + std::to_string(pf) + ";CdlID=" + std::to_string(of));
  ASSERT_TRUE(f);
  f->TBLlot->Insert();
  f->TBLlot->Post();
  EXPECT_EQ(Count("TBLlot", "LOT_ART_ID=" + std::to_string(pf) + " AND LOT_CDL_ID=" + std::to_string(of)), 1);
  delete f;
}

}  // namespace

namespace {

// The number is an article's once, whoever stores it: the engine refuses a
// second (article, number) even when the screen's check saw it free, the
// screen's refused post gives its number back to the formula, and the
// next post draws it again.
TEST_F(LotForm, ANumberTakenBetweenTheCheckAndThePostIsRefusedAndGivenBack) {
  const int64_t formula =
      Row("INSERT INTO TBLformlot (FML_CODE, FML_EXPR, FML_INCR, FML_ELRAZ) VALUES ('F', 'L+####', 7, 0)", {});
  const int64_t rule = Rule("RL");
  Sql("UPDATE TBLreggest SET RGE_FML_ID=%d WHERE RGE_ID=%d", {formula, rule});
  const int64_t art = Article("PF", {.Tracking = 4, .Rule = rule});
  const int64_t other = Article("PF2", {.Tracking = 4});
  Lot(art, "TAKEN");
  EXPECT_NE(Refusal([&] { QueryExec("INSERT INTO TBLlot (LOT_ART_ID, LOT_NUM) VALUES (%d, 'TAKEN')", {art}); }), "");
  Lot(other, "TAKEN");  // another article's number
  EXPECT_EQ(Count("TBLlot", "LOT_NUM='TAKEN'"), 2);

  TFRMlot* f = Open("ArtID=" + std::to_string(art));
  ASSERT_TRUE(f);
  // Another workstation stores the number this post draws, after the check.
  const TKwQueryEvent check = f->TBLlot->BeforePost;
  f->TBLlot->BeforePost = [&](TKwCustomQuery* Q) {
    check(Q);
    Exec("INSERT INTO TBLlot (LOT_ART_ID, LOT_NUM) VALUES (" + std::to_string(art) + ", '" +
         Q->Field("LOT_NUM")->GetAsString() + "')");
  };
  f->TBLlot->Insert();
  Refusal([&] { f->TBLlot->Post(); });
  EXPECT_NE(Warnings.size() + Boxes.size(), 0u) << "the refusal is shown";
  EXPECT_TRUE(f->TBLlot->Inserting());
  EXPECT_EQ(Count("TBLlot", "LOT_NUM='L0007'"), 1);
  EXPECT_EQ(Cell("SELECT FML_INCR FROM TBLformlot WHERE FML_ID=%d", {formula}), "7") << "the number given back";
  EXPECT_EQ(f->TBLlot->Field("LOT_NUM")->GetAsString(), kLotNumberInProgress);
  f->TBLlot->BeforePost = check;
  f->TBLlot->Cancel();
  // Drawn again, the number is taken: the screen says so.
  f->TBLlot->Insert();
  EXPECT_EQ(Refusal([&] { f->TBLlot->Post(); }), "Ce lot existe déjà pour cet article");
  f->TBLlot->Cancel();
  delete f;
}

}  // namespace
