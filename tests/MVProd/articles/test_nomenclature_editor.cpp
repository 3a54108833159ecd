// The nomenclature editor opened by name offscreen on the project's schema,
// with the deleted rule of a logged-in user: the index of new headers, the
// duplicate of a revision and its lines, the article updated for a new
// header and after a deleted one, the list's restriction; the lines added
// by the buttons, the cycle check, the order of lines, the first-level
// delete and the co-products; the tree's texts and levels and the
// percentage balance.
#include <gtest/gtest.h>

#include <functional>

#include "ArticleFixture.h"
#include "MVProd/articles/MvNomenclatures.h"
#include "MVProd/articles/UFRMtetnomenc.h"
#include "MVProd/shell/MvNomExplode.h"
#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/controls/KwLabel.h"
#include "TavVcl/controls/KwPageControl.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwDbNav.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/DialogHooks.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"

namespace {

// Types of TBLtetnomenc and articles as the enumerations give them.
constexpr int kPRO = 2, kDEV = 128, kAFF = 1, kCOL = 32;

class NomenclatureEditor : public mvtest::ArticleTest {
protected:
  void SetUp() override {
    mvtest::ArticleTest::SetUp();
    SavedDeletedRules = DeletedRulesActive;
    DeletedRulesActive = true;
    // Articles 1..9: 1 bought (A), 2 manufactured, 3 bought and
    // manufactured; the others plain components.
    Exec("INSERT INTO TBLarticle (ART_ID, ART_CODE, ART_DESI1, ART_TYPE, ART_CODEACTI, ART_ACTIF, ART_UNI_IDV, "
         "ART_UNI_IDM, ART_NOT_ID, ART_RFA_ID, ART_RGE_ID) VALUES "
         "(1, 'A1', 'Article 1', 1, 1, 'O', 2, 2, 0, 0, 0), (2, 'A2', 'Article 2', 2, 4, 'O', 2, 2, 0, 0, 0), "
         "(3, 'A3', 'Article 3', 3, 5, 'O', 2, 2, 0, 0, 0), (4, 'A4', 'Article 4', 1, 1, 'O', 2, 2, 0, 0, 0), "
         "(5, 'A5', 'Article 5', 1, 1, 'O', 2, 2, 0, 0, 0), (6, 'A6', 'Article 6', 1, 1, 'O', 2, 2, 0, 0, 0), "
         "(7, 'A7', 'Article 7', 1, 1, 'O', 2, 2, 0, 0, 0), (8, 'A8', 'Article 8', 1, 1, 'O', 2, 2, 0, 0, 0), "
         "(9, 'A9', 'Article 9', 1, 1, 'O', 2, 2, 0, 0, 0)");
    Exec("INSERT INTO TBLregfab (RFA_ID, RFA_CODE) VALUES (4, 'RF4'), (9, 'RF9')");
  }
  void TearDown() override {
    if (HasFailure())
      for (const std::string& b : Boxes) ADD_FAILURE() << "box: " << b;
    DeletedRulesActive = SavedDeletedRules;
    SetDialogHooks(Hooks());
    mvtest::ArticleTest::TearDown();
  }
  // Answers the questions with "Non" (true) or "Oui" (false).
  void AnswerNo(bool No) {
    TDialogHooks h = Hooks();
    h.MessageBox = [this, No](const TMessageBoxRequest& R) {
      Boxes.push_back(R.Text);
      return No ? 1 : 0;
    };
    SetDialogHooks(h);
  }
  TDialogHooks Hooks() {
    TDialogHooks h = DialogHooks();
    h.MessageBox = [this](const TMessageBoxRequest& R) {
      Boxes.push_back(R.Text);
      return 0;
    };
    return h;
  }
  void Header(int Id, int Art, int Index, int Type = kPRO, const std::string& Deleted = "", int Etat = 1, int Base = 1) {
    Exec(SqlFormat("INSERT INTO TBLtetnomenc (NOT_ID, NOT_ART_ID, NOT_INDICE, NOT_TYPE, NOT_DELETED, NOT_ETAT, NOT_QBASE, "
                   "NOT_QTLOT, NOT_DESI) VALUES (%d, %d, %d, %d, %s, %d, %d, 1, %s)",
                   {Id, Art, Index, Type, Deleted, Etat, Base, "N" + std::to_string(Id)}, deMySql)
             .Str());
  }
  void Line(int Id, int Not, int Art, int Index, int Sub = 0, double QtCom = 1, double QtLot = 1,
            const std::string& Deleted = "", int Type = 1, double PcQt = 0) {
    Exec(SqlFormat("INSERT INTO TBLlignomenc (NOL_ID, NOL_NOT_ID, NOL_ART_ID, NOL_INDEX, NOL_NOT_IDINDI, NOL_QTCOM, "
                   "NOL_QTLOT, NOL_DELETED, NOL_TYPE, NOL_UNI_ID, NOL_PCQT) VALUES (%d, %d, %d, %d, %d, %g, %g, %s, %d, 2, %g)",
                   {Id, Not, Art, Index, Sub, QtCom, QtLot, Deleted, Type, PcQt}, deMySql)
             .Str());
  }
  TFRMtetnomenc* Open(const std::string& Params) {
    auto* f = dynamic_cast<TFRMtetnomenc*>(OpenForm("FRMtetnomenc", Params));
    if (f) f->Show();
    return f;
  }
  // A new record posted as the navigator does: the key is checked first,
  // then the record written.
  static void PostNew(TKwTable& T) {
    try {
      T.Post();
    } catch (...) {
      // The key step ends with a silent abort.
    }
    if (InEditModes(T.State)) {
      try {
        T.Post();
      } catch (...) {
        // A refused key leaves the record in its edit state.
      }
    }
  }
  // The first-level and all node texts of the tree.
  static std::vector<std::string> Nodes(TFRMtetnomenc& F, bool VisibleOnly) {
    std::vector<std::string> texts;
    for (TTreeNode* n = F.Tree()->Items()->GetFirstNode(); n; n = n->GetNext())
      if (!VisibleOnly || n->IsVisible()) texts.push_back(n->Text());
    return texts;
  }
  void ShowNomenclature(TFRMtetnomenc& F, int NotId) {
    if (!F.TBLtetnomenc->Seek("NOT_ID=%d", {NotId})) F.TBLtetnomenc->Refresh();
    ASSERT_TRUE(F.TBLtetnomenc->Seek("NOT_ID=%d", {NotId}));
    F.PGC1->SetActivePage(F.TBSnomenc);
    F.PGC1Changed(nullptr);
  }
  std::string Col(const std::string& Sql) {
    auto rows = Sel(Sql);
    return rows.empty() ? "<none>" : rows[0][0];
  }
  bool SavedDeletedRules = false;
};

TEST_F(NomenclatureEditor, TheIndexAndTheArticleOfANewHeaderAsATable) {
  // Article 5: indexes 1 to 4 deleted, 5 valid. Article 6: 1..5 valid and
  // a deleted 7. Article 2 has a default nomenclature.
  for (int i = 1; i <= 5; ++i) Header(50 + i, 5, i, kPRO, i < 5 ? "X" : "");
  for (int i = 1; i <= 5; ++i) Header(60 + i, 6, i);
  Header(67, 6, 7, kPRO, "X");
  Header(20, 2, 1);
  Exec("UPDATE TBLarticle SET ART_NOT_ID=20 WHERE ART_ID=2");
  struct {
    int Art;
    int Typed;
    int Index;
    bool Asked;
  } cases[] = {
      {1, 0, 1, false},  // first header
      {5, 0, 6, false},  // after 5, with 1..4 deleted
      {4, 3, 3, false},  // typed index kept
      {6, 0, 8, false},  // a deleted highest index is not given again
      {2, 0, 2, true},   // the article has a default: asked, "Oui"
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Art);
    Boxes.clear();
    TFRMtetnomenc* f = Open("TECHNOMENC=X;ArtID=" + std::to_string(c.Art));
    ASSERT_TRUE(f);
    ASSERT_TRUE(f->TBLtetnomenc->Insert());
    if (c.Typed) f->TBLtetnomenc->Field("NOT_INDICE")->SetAsInt64(c.Typed);
    PostNew(*f->TBLtetnomenc);
    ASSERT_EQ(f->TBLtetnomenc->State, dsBrowse);
    const std::string where = "NOT_ART_ID=" + std::to_string(c.Art) + " AND NOT_DELETED=''";
    const std::string id = Col("SELECT MAX(NOT_ID) FROM TBLtetnomenc WHERE " + where);
    EXPECT_EQ(Col("SELECT NOT_INDICE FROM TBLtetnomenc WHERE NOT_ID=" + id), std::to_string(c.Index));
    EXPECT_EQ(Col("SELECT NOT_TYPE FROM TBLtetnomenc WHERE NOT_ID=" + id), std::to_string(kPRO));
    EXPECT_EQ(BoxSays("Mise à jour de l'indice dans l'article ?"), c.Asked);
    // The article: its default (set when empty, on "Oui" otherwise),
    // manufactured, activity E, the first manufacturing rule.
    EXPECT_EQ(Sel("SELECT ART_NOT_ID, ART_TYPE & 2, ART_CODEACTI, ART_RFA_ID FROM TBLarticle WHERE ART_ID=" +
                  std::to_string(c.Art)),
              (tavtest::Rows{{id, "2", "16", "4"}}));
    delete f;
  }
  EXPECT_EQ(NextNomenclatureIndex(9), 1);
}

// The navigator's button of that style on the page it shows.
TKwNavBut* NavButton(TForm* F, TKwNavBtnStyle Style) {
  auto* nav = dynamic_cast<TKwDbNav*>(F->FindComponent("DBN1"));
  if (!nav) return nullptr;
  TWinControl* page = nav->Page(nav->Mode());
  for (int i = 0; page && i < page->ControlCount(); ++i)
    if (auto* b = dynamic_cast<TKwNavBut*>(page->Controls(i)); b && b->Style() == Style && b->Visible()) return b;
  return nullptr;
}

// A new header as a user makes it with the mouse and the keyboard: "+",
// the product typed, the key's ✓; the caret then waits in the label, and
// the ✓ that takes the key's place under the mouse at rest saves it.
TEST_F(NomenclatureEditor, ANewHeaderByTheNavigatorsButtonsAndTheKeyboard) {
  TFRMtetnomenc* f = Open("ArtID=0");
  ASSERT_TRUE(f);
  TKwNavBut* add = NavButton(f, ibsAdd);
  ASSERT_NE(add, nullptr);
  SimulateMouseMove(add, 3, 3);
  SimulateClick(add, 3, 3);
  ASSERT_TRUE(f->TBLtetnomenc->Inserting());
  SimulateText("A4");  // into the product, which has the focus
  TKwNavBut* reserve = NavButton(f, ibsKeyOk);
  ASSERT_NE(reserve, nullptr);
  SimulateMouseMove(reserve, 3, 3);
  SimulateClick(reserve, 3, 3);
  ASSERT_TRUE(f->TBLtetnomenc->Inserting());
  EXPECT_EQ(Boxes, std::vector<std::string>{});
  SimulateText("Nomenclature de A4");
  TKwNavBut* post = NavButton(f, ibsPost);
  ASSERT_NE(post, nullptr);
  ASSERT_EQ(post->BoundsRect(), reserve->BoundsRect());
  SimulateClick(post, 3, 3);  // the mouse has not moved
  EXPECT_EQ(f->TBLtetnomenc->State, dsBrowse);
  EXPECT_EQ(Sel("SELECT NOT_INDICE, NOT_DESI FROM TBLtetnomenc WHERE NOT_ART_ID=4"),
            (tavtest::Rows{{"1", "Nomenclature de A4"}}));
  delete f;
}

TEST_F(NomenclatureEditor, ATechnicalOfficeHeaderLeavesTheArticleAloneAndTheBudgetIsReadOnly) {
  TFRMtetnomenc* f = Open("Mode=NomencBE;ArtID=1");
  ASSERT_TRUE(f);
  EXPECT_TRUE(f->BTNda->Visible());
  ASSERT_TRUE(f->TBLtetnomenc->Insert());
  PostNew(*f->TBLtetnomenc);
  ASSERT_EQ(f->TBLtetnomenc->State, dsBrowse);
  EXPECT_EQ(Col("SELECT NOT_TYPE FROM TBLtetnomenc WHERE NOT_ART_ID=1"), std::to_string(kPRO));
  EXPECT_EQ(Sel("SELECT ART_NOT_ID, ART_TYPE, ART_CODEACTI FROM TBLarticle WHERE ART_ID=1"), (tavtest::Rows{{"0", "1", "1"}}));
  EXPECT_NE(f->DBR1MenuText().find("9=Génération D.A.|HID=;"), std::string::npos);
  delete f;
  // The budget is read only: nothing to add or delete.
  f = Open("Mode=NomencBUD");
  ASSERT_TRUE(f);
  EXPECT_TRUE(f->TBLtetnomenc->ReadOnly);
  EXPECT_TRUE(f->TBLlignomenc->ReadOnly);
  for (TKwButton* b : {f->BTNaddart, f->BTNaddnomenc, f->BTNaddcolis, f->BTNdel, f->BTNmodtech}) EXPECT_FALSE(b->Visible());
  EXPECT_FALSE(f->BTNda->Visible());
  delete f;
}

TEST_F(NomenclatureEditor, ADuplicateKeepsItsIndexIsRefusedUnchangedAndCopiesTheUndeletedLines) {
  Header(3, 2, 3);
  Line(31, 3, 4, 1);
  Line(32, 3, 5, 2, 0, 2.5);
  Line(33, 3, 6, 3, 0, 1, 1, "X");
  Exec("UPDATE TBLarticle SET ART_NOT_ID=3 WHERE ART_ID=2");
  AnswerNo(true);
  TFRMtetnomenc* f = Open("TECHNOMENC=X");
  ASSERT_TRUE(f);
  ASSERT_TRUE(f->TBLtetnomenc->Seek("NOT_ID=%d", {3}));
  ASSERT_TRUE(f->TBLtetnomenc->Duplicate());
  EXPECT_EQ(f->TBLtetnomenc->Field("NOT_INDICE")->GetAsInt64(), 3);
  PostNew(*f->TBLtetnomenc);
  EXPECT_NE(f->TBLtetnomenc->State, dsBrowse);
  EXPECT_EQ(Count("TBLtetnomenc"), "1");
  f->TBLtetnomenc->Field("NOT_INDICE")->SetAsInt64(6);
  PostNew(*f->TBLtetnomenc);
  ASSERT_EQ(f->TBLtetnomenc->State, dsBrowse);
  const std::string copy = Col("SELECT NOT_ID FROM TBLtetnomenc WHERE NOT_INDICE=6");
  EXPECT_EQ(Sel("SELECT NOL_ART_ID, NOL_QTCOM, NOL_DELETED FROM TBLlignomenc WHERE NOL_NOT_ID=" + copy + " ORDER BY NOL_INDEX"),
            (tavtest::Rows{{"4", "1", ""}, {"5", "2.5", ""}}));
  EXPECT_EQ(Count("TBLlignomenc", "NOL_NOT_ID=3"), "3");
  // Asked, answered "Non": the article keeps its default.
  EXPECT_TRUE(BoxSays("Mise à jour de l'indice dans l'article ?"));
  EXPECT_EQ(Col("SELECT ART_NOT_ID FROM TBLarticle WHERE ART_ID=2"), "3");
  delete f;
}

TEST_F(NomenclatureEditor, DeletingAHeaderMarksItsLinesAndMovesTheArticlesDefault) {
  // Article 3 (bought and manufactured): indexes 1 and 2, default 2.
  Header(31, 3, 1);
  Header(32, 3, 2);
  Line(321, 32, 4, 1);
  Exec("UPDATE TBLarticle SET ART_NOT_ID=32 WHERE ART_ID=3");
  // Article 2: its only header 21 is used by header 41 of article 4.
  Header(21, 2, 1);
  Exec("UPDATE TBLarticle SET ART_NOT_ID=21, ART_TYPE=3 WHERE ART_ID=2");
  Header(41, 4, 1);
  Line(411, 41, 2, 1, 21);
  TFRMtetnomenc* f = Open("TECHNOMENC=X");
  ASSERT_TRUE(f);
  ASSERT_TRUE(f->TBLtetnomenc->Seek("NOT_ID=%d", {32}));
  f->TBLtetnomenc->Delete();
  EXPECT_EQ(Sel("SELECT NOT_DELETED FROM TBLtetnomenc WHERE NOT_ID=32"), (tavtest::Rows{{"X"}}));
  EXPECT_EQ(Sel("SELECT NOL_DELETED FROM TBLlignomenc WHERE NOL_ID=321"), (tavtest::Rows{{"X"}}));
  EXPECT_EQ(Sel("SELECT ART_NOT_ID, ART_TYPE FROM TBLarticle WHERE ART_ID=3"), (tavtest::Rows{{"31", "3"}}));

  // A used header: "Non" abandons the delete, "Oui" deletes; none valid
  // is left, so the article becomes bought.
  AnswerNo(true);
  ASSERT_TRUE(f->TBLtetnomenc->Seek("NOT_ID=%d", {21}));
  try {
    f->TBLtetnomenc->Delete();
  } catch (...) {
    // The abandoned delete aborts silently.
  }
  EXPECT_TRUE(BoxSays("Attention, cette nomenclature est utilisé dans :\n A4 Ind 1 \nConfirmez-vous"));
  EXPECT_EQ(Col("SELECT NOT_DELETED FROM TBLtetnomenc WHERE NOT_ID=21"), "");
  AnswerNo(false);
  ASSERT_TRUE(f->TBLtetnomenc->Seek("NOT_ID=%d", {21}));
  f->TBLtetnomenc->Delete();
  EXPECT_EQ(Col("SELECT NOT_DELETED FROM TBLtetnomenc WHERE NOT_ID=21"), "X");
  EXPECT_EQ(Sel("SELECT ART_NOT_ID, ART_TYPE FROM TBLarticle WHERE ART_ID=2"), (tavtest::Rows{{"0", "1"}}));
  delete f;
}

TEST_F(NomenclatureEditor, TheListShowsProductAndQuoteHeadersAndItsFilters) {
  Header(1, 1, 1, kPRO);
  Header(2, 2, 1, kDEV);
  Header(3, 3, 1, kAFF);
  Header(4, 4, 1, kCOL);
  Header(5, 5, 1, kPRO, "", 2);  // under study
  Header(6, 6, 0, kPRO);         // index 0
  auto ids = [](TKwTable& T) {
    std::vector<std::string> out;
    for (int i = 1; i <= T.GetReccount(); ++i) {
      T.Go(i);
      out.push_back(T.Field("NOT_ID")->GetAsString());
    }
    std::sort(out.begin(), out.end());
    return out;
  };
  TFRMtetnomenc* f = Open("COLNOMENC=X");
  ASSERT_TRUE(f);
  EXPECT_EQ(f->Caption(), "Conditionnement article");
  EXPECT_TRUE(f->BTNaddcolis->Visible());
  EXPECT_EQ(ids(*f->TBLtetnomenc), (std::vector<std::string>{"1", "2", "6"}));
  f->CHKnotinact->SetChecked(true);
  EXPECT_EQ(ids(*f->TBLtetnomenc), (std::vector<std::string>{"1", "2", "5", "6"}));
  f->CHKnotdevis->SetChecked(true);
  EXPECT_EQ(ids(*f->TBLtetnomenc), (std::vector<std::string>{"2"}));
  // Without the settings, item 98 and its button are absent.
  EXPECT_EQ(f->DBR1MenuText().find("98="), std::string::npos);
  EXPECT_FALSE(f->BTNcrgamcum->Visible());
  EXPECT_NE(f->DBR1MenuText().find("9=Génération D.A.|HID=X"), std::string::npos);
  delete f;
  // An opener's own Filter replaces the restriction.
  f = Open("Filter=NOT_ART_ID=3;TECHNOMENC=X;ArtID=3");
  ASSERT_TRUE(f);
  EXPECT_EQ(ids(*f->TBLtetnomenc), (std::vector<std::string>{"3"}));
  EXPECT_FALSE(f->BTNaddcolis->Visible());
  delete f;
  PAR_B.PutItem("CREATECUMGAM", true);
  f = Open("TECHNOMENC=X");
  EXPECT_NE(f->DBR1MenuText().find("98=Création de la gamme à partir du cumul de gamme"), std::string::npos);
  EXPECT_TRUE(f->BTNcrgamcum->Visible());
  delete f;
  PAR_B.PutItem("CREATECUMGAM", false);
}

TEST_F(NomenclatureEditor, AddingAComponentByTheHeadersOfItsArticleAsATable) {
  Header(10, 1, 1);  // the header edited (article 1)
  Header(40, 4, 1);  // article 4: one header, and a deleted one
  Header(41, 4, 2, kPRO, "X");
  Header(50, 5, 1);  // article 5: two headers
  Header(51, 5, 2);
  Header(70, 7, 1);  // article 7: one header, the question answered "Non"
  TFRMtetnomenc* f = Open("TECHNOMENC=X");
  ASSERT_TRUE(f);
  ShowNomenclature(*f, 10);
  struct {
    int Art;
    const char* Box;      // the message, or "" for none
    const char* IdIndi;   // the stored sub-nomenclature, or "<none>"
    bool No = false;      // the question answered "Non"
  } cases[] = {
      {6, "", "0"},
      {4, "L'ajouter en tant que composé ?", "40"},
      {7, "L'ajouter en tant que composé ?", "<none>", true},
      {5, "Il en existe plusieurs versions.\rCliquer sur le bouton \"+ composé\"", "<none>"},
      {1, "Insertion du composé dans lui même interdite !", "<none>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Art);
    AnswerNo(c.No);
    Boxes.clear();
    try {
      f->AddComponent(c.Art);
    } catch (...) {
      // A refusal aborts.
    }
    if (*c.Box) EXPECT_TRUE(BoxSays(c.Box));
    else EXPECT_TRUE(Boxes.empty());
    EXPECT_EQ(Col("SELECT NOL_NOT_IDINDI FROM TBLlignomenc WHERE NOL_NOT_ID=10 AND NOL_ART_ID=" + std::to_string(c.Art)),
              c.IdIndi);
  }
  // Base Q: 1, 1 and 0; the line is a stock component in its article's unit.
  EXPECT_EQ(Sel("SELECT NOL_QTCOM, NOL_QTLOT, NOL_QTFIXE, NOL_TYPE, NOL_METDESTK, NOL_UNI_ID, NOL_BESOIN, NOL_INDEX FROM "
                "TBLlignomenc WHERE NOL_NOT_ID=10 ORDER BY NOL_INDEX"),
            (tavtest::Rows{{"1", "1", "0", "1", "1", "2", "1", "1"}, {"1", "1", "0", "1", "1", "2", "1", "2"}}));
  // The new nodes: A6, then A4 with the line of its header under it.
  EXPECT_EQ(f->Tree()->Items()->GetFirstNode()->Text().substr(0, 2), "A6");
  EXPECT_EQ(f->LineList().empty(), false);
  // Base P keeps the data set's defaults.
  Header(11, 2, 1, kPRO, "", 1, 2);
  ShowNomenclature(*f, 11);
  f->AddComponent(6);
  EXPECT_EQ(Sel("SELECT NOL_QTCOM, NOL_QTLOT FROM TBLlignomenc WHERE NOL_NOT_ID=11"), (tavtest::Rows{{"0", "0"}}));
  // A header not yet saved: nothing; the picker of "+ Composé" is this
  // form in a window of its own (the open screen cannot be opened again).
  Opened.clear();
  ASSERT_TRUE(f->TBLtetnomenc->Insert());
  f->BTNaddnomencClick(nullptr);
  EXPECT_TRUE(Opened.empty());
  f->TBLtetnomenc->Cancel();
  ShowNomenclature(*f, 11);
  f->BTNaddnomencClick(nullptr);
  EXPECT_EQ(Opened, (std::vector<std::string>{"FRMtetnomenc|Modal=True;Visible=False;DblClickClose=True;ClassName=FRMnotpick;TECHNOMENC=X"}));
  delete f;
}

TEST_F(NomenclatureEditor, ASubNomenclatureThatUsesTheHeaderIsRefusedAtAnyDepth) {
  // 10 is edited; 20 uses 10; 30 uses 31 which uses 10; 40 shares a
  // component with 10; 50 and 51 use each other.
  Header(10, 1, 1);
  Line(101, 10, 9, 1);
  Header(20, 2, 1);
  Line(201, 20, 1, 1, 10);
  Header(30, 3, 1);
  Header(31, 4, 1);
  Line(301, 30, 4, 1, 31);
  Line(311, 31, 1, 1, 10);
  Header(40, 5, 1);
  Line(401, 40, 9, 1);
  Header(50, 6, 1);
  Header(51, 7, 1);
  Line(501, 50, 7, 1, 51);
  Line(511, 51, 6, 1, 50);
  EXPECT_TRUE(NomenclatureContains(10, 10));
  EXPECT_TRUE(NomenclatureContains(20, 10));
  EXPECT_TRUE(NomenclatureContains(30, 10));
  EXPECT_FALSE(NomenclatureContains(40, 10));
  EXPECT_FALSE(NomenclatureContains(50, 10));
  EXPECT_FALSE(NomenclatureContains(0, 10));
  TFRMtetnomenc* f = Open("TECHNOMENC=X");
  ASSERT_TRUE(f);
  ShowNomenclature(*f, 10);
  for (int sub : {20, 30}) {
    Boxes.clear();
    try {
      f->AddCompound(sub);
    } catch (...) {
      // Refused.
    }
    EXPECT_TRUE(BoxSays("Récursivité")) << sub;
  }
  Boxes.clear();
  f->AddCompound(10);
  EXPECT_TRUE(BoxSays("Insertion du composé dans lui même interdite !"));
  f->AddCompound(40);
  f->AddCompound(50);
  EXPECT_EQ(Sel("SELECT NOL_NOT_IDINDI FROM TBLlignomenc WHERE NOL_NOT_ID=10 ORDER BY NOL_INDEX"),
            (tavtest::Rows{{"0"}, {"40"}, {"50"}}));
  delete f;
}

TEST_F(NomenclatureEditor, OrderMovesALineWithinItsLevelAndDeleteActsOnTheFirstLevelOnly) {
  Header(10, 1, 1);
  Line(101, 10, 4, 1);
  Line(102, 10, 5, 2);
  Line(103, 10, 2, 3, 20);
  Header(20, 2, 1);
  Line(201, 20, 9, 1);
  TFRMtetnomenc* f = Open("TECHNOMENC=X");
  ASSERT_TRUE(f);
  ShowNomenclature(*f, 10);
  auto order = [&] { return Sel("SELECT NOL_ID FROM TBLlignomenc WHERE NOL_NOT_ID=10 ORDER BY NOL_INDEX"); };
  auto move = [&](int Id, int Position) {
    ASSERT_TRUE(f->TBLlignomenc->Seek("NOL_ID=%d", {Id}));
    for (TTreeNode* n = f->Tree()->Items()->GetFirstNode(); n; n = n->GetNext())
      if (static_cast<TData*>(n->Data())->NolId == Id) f->Tree()->SetSelected(n);
    ASSERT_TRUE(f->TBLlignomenc->Edit());
    f->TBLlignomenc->Field("NOL_INDEX")->SetAsInt64(Position);
    f->TBLlignomenc->Post();
  };
  move(103, 0);
  EXPECT_EQ(order(), (tavtest::Rows{{"103"}, {"101"}, {"102"}}));
  move(103, 9);
  EXPECT_EQ(order(), (tavtest::Rows{{"101"}, {"102"}, {"103"}}));
  EXPECT_EQ(Sel("SELECT NOL_INDEX FROM TBLlignomenc WHERE NOL_NOT_ID=10 ORDER BY NOL_INDEX"),
            (tavtest::Rows{{"1"}, {"2"}, {"3"}}));
  // The second-level line (201, under 103) cannot be deleted here.
  f->Tree()->FullExpand();
  TTreeNode* second = f->Tree()->Items()->GetFirstNode()->GetNextSibling()->GetNextSibling()->GetFirstChild();
  ASSERT_TRUE(second);
  f->Tree()->SetSelected(second);
  f->BTNdelClick(nullptr);
  EXPECT_EQ(Col("SELECT NOL_DELETED FROM TBLlignomenc WHERE NOL_ID=201"), "");
  f->Tree()->SetSelected(f->Tree()->Items()->GetFirstNode());
  f->BTNdelClick(nullptr);
  EXPECT_TRUE(BoxSays("Suppression définitive de l'élément de la nomenclature ?"));
  EXPECT_EQ(Col("SELECT NOL_DELETED FROM TBLlignomenc WHERE NOL_ID=101"), "X");
  EXPECT_EQ(f->LineList(), "102,103,201");
  delete f;
}

TEST_F(NomenclatureEditor, CoProductsNeedAnArticleAndAreRenumberedAfterAMove) {
  Header(10, 1, 1);
  Line(101, 10, 4, 1);
  TFRMtetnomenc* f = Open("TECHNOMENC=X");
  ASSERT_TRUE(f);
  ASSERT_TRUE(f->TBLtetnomenc->Seek("NOT_ID=%d", {10}));
  f->PGC1->SetActivePage(f->TBScpr);
  TKwTable& cpr = *f->TBLligcpr;
  ASSERT_TRUE(cpr.Insert());
  try {
    cpr.Post();
  } catch (...) {
    // Refused.
  }
  EXPECT_TRUE(BoxSays("L'article est obligatoire"));
  EXPECT_TRUE(InEditModes(cpr.State));
  for (int art : {5, 6}) {
    if (!InEditModes(cpr.State)) ASSERT_TRUE(cpr.Insert());
    cpr.Field("NOL_ART_ID")->SetAsInt64(art);
    cpr.Post();
    ASSERT_EQ(cpr.State, dsBrowse);
  }
  EXPECT_EQ(Sel("SELECT NOL_ART_ID, NOL_INDEX, NOL_TYPE FROM TBLlignomenc WHERE NOL_NOT_ID=10 AND NOL_TYPE=128 ORDER BY "
                "NOL_INDEX"),
            (tavtest::Rows{{"5", "1", "128"}, {"6", "2", "128"}}));
  ASSERT_TRUE(cpr.Seek("NOL_ART_ID=%d", {6}));
  ASSERT_TRUE(cpr.Edit());
  cpr.Field("NOL_INDEX")->SetAsInt64(1);
  cpr.Post();
  EXPECT_EQ(Sel("SELECT NOL_ART_ID, NOL_INDEX FROM TBLlignomenc WHERE NOL_NOT_ID=10 AND NOL_TYPE=128 ORDER BY NOL_INDEX"),
            (tavtest::Rows{{"6", "1"}, {"5", "2"}}));
  // The page lists the co-products alone, in their new order.
  ASSERT_EQ(cpr.GetReccount(), 2);
  cpr.Go(1);
  EXPECT_EQ(cpr.Field("NOL_ART_ID")->GetAsString(), "6");
  RenderToPng(f, Shot("nomenclature-editor-coproducts.png"));
  // Co-products never show in the tree.
  ShowNomenclature(*f, 10);
  EXPECT_EQ(f->LineList(), "101");
  delete f;
}

TEST_F(NomenclatureEditor, TheTreesTextsLevelsAndPercentageBalance) {
  // Three levels: 10 → A2 (header 20) → A3 (header 30) → A9.
  Header(10, 1, 1);
  Line(101, 10, 2, 1, 20, 3, 2);
  Line(102, 10, 4, 2, 0, 1, 1, "X");
  Line(103, 10, 5, 3, 0, 1, 1, "", 128);
  Header(20, 2, 1);
  Line(201, 20, 3, 1, 30);
  Header(30, 3, 1);
  Line(301, 30, 9, 1);
  Header(40, 4, 1);  // empty
  TFRMtetnomenc* f = Open("TECHNOMENC=X");
  ASSERT_TRUE(f);
  ShowNomenclature(*f, 10);
  // No deleted line, no co-product; 3 per 2 as 1.5 then as "3/2".
  EXPECT_EQ(f->LineList(), "101,201,301");
  const std::string first = f->Tree()->Items()->GetFirstNode()->Text();
  EXPECT_EQ(first, NomenclatureNodeText("A2", "1.5", "U", "", "Article 2"));
  EXPECT_EQ(first.substr(0, 26), "A2                        ");
  EXPECT_EQ(Nodes(*f, true).size(), 1u);
  f->BTNtvouvClick(nullptr);
  EXPECT_EQ(Nodes(*f, true).size(), 2u);
  f->BTNtvouvClick(nullptr);
  EXPECT_EQ(Nodes(*f, true).size(), 3u);
  RenderToPng(f, Shot("nomenclature-editor-three-levels.png"));
  f->BTNtvfermClick(nullptr);
  EXPECT_EQ(Nodes(*f, true).size(), 1u);
  f->BTNtvouvClick(nullptr);
  EXPECT_EQ(Nodes(*f, true).size(), 2u);
  Exec("INSERT INTO TBLparsoc (PSO_ID, PSO_CODE, PSO_SOC_ID, PSO_SOC_LINK, PSO_VALACT, PSO_VALDEF) VALUES "
       "(1, 'TV_QTNOL', 1, 1, 'F', 'R')");
  ShowNomenclature(*f, 40);
  ShowNomenclature(*f, 10);
  EXPECT_NE(f->Tree()->Items()->GetFirstNode()->Text().find("            3/2 U"), std::string::npos)
      << f->Tree()->Items()->GetFirstNode()->Text();
  Exec("DELETE FROM TBLparsoc");
  // An empty header: no node, the lines selected by NOL_ID=0.
  ShowNomenclature(*f, 40);
  EXPECT_EQ(f->Tree()->Items()->Count(), 0);
  EXPECT_EQ(f->Tree()->Selected(), nullptr);
  EXPECT_NE(f->LinesSql().find("WHERE NOL_ID=0"), std::string::npos);
  delete f;
}

// A line given another article shows that article's label, in its node
// and on the line, once posted; a label of the line's own (NOL_DESI) is
// the user's and stays.
TEST_F(NomenclatureEditor, ALineGivenAnotherArticleShowsItsLabel) {
  Header(10, 1, 1);
  Line(101, 10, 4, 1);
  TFRMtetnomenc* f = Open("TECHNOMENC=X");
  ASSERT_TRUE(f);
  ShowNomenclature(*f, 10);
  ASSERT_EQ(f->TBLlignomenc->Field("NOL_ART_DESI1")->GetAsString(), "Article 4");
  ASSERT_TRUE(f->TBLlignomenc->Edit());
  f->TBLlignomenc->Field("NOL_ART_ID")->SetAsInteger(6);
  f->TBLlignomenc->Post();
  EXPECT_EQ(Col("SELECT NOL_ART_ID FROM TBLlignomenc WHERE NOL_ID=101"), "6");
  EXPECT_EQ(f->TBLlignomenc->Field("NOL_ART_DESI1")->GetAsString(), "Article 6");
  EXPECT_EQ(f->Tree()->Items()->GetFirstNode()->Text(), NomenclatureNodeText("A6", "1", "U", "", "Article 6"));
  // Typed into the line's article field, as a user does.
  f->PGC1->SetActivePage(f->TBSnomenc);
  f->DLKnol_art_id->SetFocus();
  if (Application) Application->ProcessMessages();
  f->DLKnol_art_id->SelectAll();
  SimulateText("A7");
  SimulateKey(VK_TAB);
  if (Application) Application->ProcessMessages();
  EXPECT_EQ(f->TBLlignomenc->Field("NOL_ART_DESI1")->GetAsString(), "Article 7");
  f->TBLlignomenc->Post();
  EXPECT_EQ(f->Tree()->Items()->GetFirstNode()->Text(), NomenclatureNodeText("A7", "1", "U", "", "Article 7"));
  ASSERT_TRUE(f->TBLlignomenc->Edit());
  f->TBLlignomenc->Field("NOL_DESI")->SetAsString("Vis spéciale");
  f->TBLlignomenc->Field("NOL_ART_ID")->SetAsInteger(8);
  f->TBLlignomenc->Post();
  EXPECT_EQ(f->Tree()->Items()->GetFirstNode()->Text(), NomenclatureNodeText("A8", "1", "U", "Vis spéciale", "Article 8"));
  delete f;
}

TEST_F(NomenclatureEditor, ThePercentageBalanceOfTheFirstLevel) {
  struct {
    double A, B;
    const char* Text;
  } cases[] = {{60, 40, "Ok"}, {60, 30, "10.0000 %"}, {60, 45, "-5.0000 %"}};
  int id = 10;
  TFRMtetnomenc* f = Open("TECHNOMENC=X");
  ASSERT_TRUE(f);
  for (const auto& c : cases) {
    Header(id, 1 + id % 9, id, kPRO, "", 1, 2);
    Line(id * 10 + 1, id, 4, 1, 0, 0, 1, "", 1, c.A);
    Line(id * 10 + 2, id, 5, 2, 0, 0, 1, "", 1, c.B);
    f->TBLtetnomenc->Refresh();
    ShowNomenclature(*f, id);
    EXPECT_EQ(f->LABpcqt->Caption(), c.Text);
    EXPECT_TRUE(f->PANpcqt->Visible());
    ++id;
  }
  EXPECT_EQ(PercentBalanceText(99.99999), "Ok");
  delete f;
}

TEST_F(NomenclatureEditor, TheFormsOpenedFromTheMenuAndTheButtonsWithTheirParameters) {
  Header(10, 1, 2);
  Line(101, 10, 4, 1);
  Exec("UPDATE TBLtetnomenc SET NOT_DESI='X;Filter=1=1' WHERE NOT_ID=10");
  PAR_I.PutItem("MaskNomencSelArt", 3);
  PAR_I.PutItem("SOF_TET", 7);
  TFRMtetnomenc* f = Open("COLNOMENC=X");
  ASSERT_TRUE(f);
  ShowNomenclature(*f, 10);
  Opened.clear();
  f->DBR1MenuItemClick(11);
  f->DBR1MenuItemClick(1);
  f->DBR1DblClick(nullptr);
  f->BTNmodtechClick(nullptr);
  f->BTNcasemploiClick(nullptr);
  f->BTNaddartClick(nullptr);
  EXPECT_EQ(Opened, (std::vector<std::string>{
                        "FRMoflist|ClassName=FRMoflist_NOT10;Titre=Liste des OF sur la nomeclature A1 ind. 2;"
                        "Filter=CDL_SCM_ID=7 AND CDL_NOT_ID=10 AND CDL_ETAT<>8",
                        "FRMoptvar|Modal=True;LienID=10;PrefID=NOTOPT;WhereClause=(ART_TYPE & 3) <> 0;ArtDesi=X,Filter=1=1",
                        "FRMarticle|Modal=True;Filter=ART_ID=1;TypeArticle=ALL;SeekArtID=1",
                        "FRMoptvar|Modal=True;LienID=101;PrefID=NOLMDT;WhereClause=(ART_TYPE & 3) <> 0;ArtID=4;"
                        "ArtDesi=Article 4",
                        "FRMcasemploi|Modal=True;ArtID=4;Mode=COL",
                        "FRMartlist|Modal=True;Visible=False;AppelF4=X;ClassName=FRMartnot;Filter=(ART_TYPE & 3)<>0;"
                        "TypeArticle=NOT"}));
  // With OUVRIR_FIC the menu offers the article file, and Enter in the list opens it.
  PAR_B.PutItem("OUVRIR_FIC", true);
  EXPECT_EQ(f->DBR1MenuText().rfind("950=Ouvrir fiche;2=Impression;", 0), 0u);
  Opened.clear();
  char32_t enter = '\r';
  f->DBR1->OnKeyPress(nullptr, enter);
  EXPECT_EQ(Opened, (std::vector<std::string>{"FRMarticle|Modal=True;Filter=ART_ID=1;TypeArticle=ALL;SeekArtID=1"}));
  PAR_B.PutItem("OUVRIR_FIC", false);
  // An edited header is saved without the article question.
  Boxes.clear();
  ASSERT_TRUE(f->TBLtetnomenc->Edit());
  f->TBLtetnomenc->Field("NOT_DESI")->SetAsString("Révision 2");
  f->TBLtetnomenc->Post();
  EXPECT_TRUE(Boxes.empty());
  delete f;
}

TEST_F(NomenclatureEditor, ChangingTheRoutingAsksBeforeUnlinkingTheLinesOperations) {
  Exec("INSERT INTO TBLtetgamme (GAT_ID, GAT_ART_ID, GAT_INDICE, GAT_DESI) VALUES (5, 1, 1, 'G5'), (6, 1, 2, 'G6'), "
       "(8, 1, 3, 'G8')");
  Header(10, 1, 1);
  Exec("UPDATE TBLtetnomenc SET NOT_GAT_ID=5 WHERE NOT_ID=10");
  Line(101, 10, 4, 1);
  Exec("UPDATE TBLlignomenc SET NOL_GAL_ID=7 WHERE NOL_ID=101");
  TFRMtetnomenc* f = Open("TECHNOMENC=X");
  ASSERT_TRUE(f);
  auto post = [&](int Routing) {
    ASSERT_TRUE(f->TBLtetnomenc->Seek("NOT_ID=%d", {10}));
    ASSERT_TRUE(f->TBLtetnomenc->Edit());
    f->TBLtetnomenc->Field("NOT_GAT_ID")->SetAsInt64(Routing);
    f->TBLtetnomenc->Post();
  };
  // "Non": the former routing and the link stay, the rest is posted.
  AnswerNo(true);
  post(6);
  EXPECT_TRUE(BoxSays("ATTENTION vous avez 1 composants rattachés à une opération de cette gamme."));
  EXPECT_EQ(Sel("SELECT NOT_GAT_ID, NOL_GAL_ID FROM TBLtetnomenc, TBLlignomenc WHERE NOT_ID=10 AND NOL_ID=101"),
            (tavtest::Rows{{"5", "7"}}));
  // "Oui": the lines are unlinked and the new routing kept.
  AnswerNo(false);
  post(6);
  EXPECT_EQ(Sel("SELECT NOT_GAT_ID, NOL_GAL_ID FROM TBLtetnomenc, TBLlignomenc WHERE NOT_ID=10 AND NOL_ID=101"),
            (tavtest::Rows{{"6", "0"}}));
  // Without linked lines nothing is asked.
  Boxes.clear();
  post(8);
  EXPECT_TRUE(Boxes.empty());
  delete f;
}

TEST_F(NomenclatureEditor, ANewHeaderTakesThePackagingLineOfItsArticlesRule) {
  Exec("INSERT INTO TBLreggest (RGE_ID, RGE_CODE, RGE_COND, RGE_ART_IDCOLI, RGE_QTCOLI, RGE_CONSOCOLI) VALUES "
       "(2, 'CO', 2, 9, 50, '')");
  Exec("UPDATE TBLarticle SET ART_RGE_ID=2 WHERE ART_ID=2");
  TFRMtetnomenc* f = Open("TECHNOMENC=X;ArtID=2");
  ASSERT_TRUE(f);
  ASSERT_TRUE(f->TBLtetnomenc->Insert());
  PostNew(*f->TBLtetnomenc);
  ASSERT_EQ(f->TBLtetnomenc->State, dsBrowse);
  EXPECT_EQ(Sel("SELECT NOL_ART_ID, NOL_QTLOT, NOL_TYPE, NOL_AUTO FROM TBLlignomenc, TBLtetnomenc WHERE "
                "NOL_ID=NOT_NOL_IDCOLI AND NOL_NOT_ID=NOT_ID AND NOT_ART_ID=2"),
            (tavtest::Rows{{"9", "50", "8", "X"}}));
  delete f;
}

TEST_F(NomenclatureEditor, APercentageHeaderRecomputesItsLineQuantitiesWhenPosted) {
  Header(10, 1, 1, kPRO, "", 1, 2);
  Line(101, 10, 4, 1, 0, 0, 1, "", 1, 60);
  Line(102, 10, 5, 2, 0, 0, 1, "", 1, 40);
  TFRMtetnomenc* f = Open("TECHNOMENC=X");
  ASSERT_TRUE(f);
  ShowNomenclature(*f, 10);
  ASSERT_TRUE(f->TBLtetnomenc->Edit());
  f->TBLtetnomenc->Field("NOT_QTLOT")->SetAsDouble(200);
  f->TBLtetnomenc->Post();
  EXPECT_EQ(Sel("SELECT NOL_QTCOM FROM TBLlignomenc WHERE NOL_NOT_ID=10 ORDER BY NOL_INDEX"),
            (tavtest::Rows{{"120"}, {"80"}}));
  EXPECT_EQ(f->LABpcqt->Caption(), "Ok");
  // The list: an index 0 blank, the state by its caption.
  std::string index = "0", state = "1";
  f->DBR1->OnGetData(nullptr, 1, 1, index);
  f->DBR1->OnGetData(nullptr, 3, 1, state);
  EXPECT_EQ(index, "");
  EXPECT_EQ(state, "Actif");
  delete f;
}

TEST_F(NomenclatureEditor, AMultiDimensionLineTakesItsQuantityFromTheCalculator) {
  Mdm(1, 0, "TOLE", "RET;QTE\nVAR;L=2\nVAR;W=1.5");
  Mdt(11, 1, 1, mvtest::kART, "Article", "SAY;BASE=QTE\nGET;L\nGET;W\nCAL;QTE=L*W*BASE");
  Exec("UPDATE TBLarticle SET ART_MDM_ID=1 WHERE ART_ID=6");
  Header(10, 1, 1);
  TFRMtetnomenc* f = Open("TECHNOMENC=X");
  ASSERT_TRUE(f);
  ShowNomenclature(*f, 10);
  f->AddComponent(6);
  // The line has its own copy of the article's record.
  const std::string mdm = Col("SELECT NOL_MDM_ID FROM TBLlignomenc WHERE NOL_NOT_ID=10");
  EXPECT_NE(mdm, "0");
  EXPECT_NE(mdm, "1");
  EXPECT_TRUE(f->BTNmultidim->Visible());
  ASSERT_TRUE(f->TBLlignomenc->Edit());
  f->TBLlignomenc->Field("NOL_QTCOM")->SetAsDouble(3);
  f->DEDnol_qtuni->OnExit(nullptr);
  EXPECT_DOUBLE_EQ(f->TBLlignomenc->Field("NOL_QTCOM")->GetAsDouble(), 9);
  f->TBLlignomenc->Post();
  EXPECT_EQ(Col("SELECT NOL_QTCOM FROM TBLlignomenc WHERE NOL_NOT_ID=10"), "9");
  delete f;
}

TEST_F(NomenclatureEditor, ThePackagingModeShowsItsButton) {
  Header(10, 1, 1, kCOL);
  Line(101, 10, 8, 1);
  TFRMtetnomenc* f = Open("Filter=NOT_ART_ID=1;COLNOMENC=X;ArtID=1");
  ASSERT_TRUE(f);
  ShowNomenclature(*f, 10);
  EXPECT_TRUE(f->BTNaddcolis->Visible());
  RenderToPng(f, Shot("nomenclature-editor-packaging.png"));
  ASSERT_TRUE(f->TBLtetnomenc->Insert());
  EXPECT_EQ(f->TBLtetnomenc->Field("NOT_TYPE")->GetAsInt64(), kCOL);
  EXPECT_EQ(f->TBLtetnomenc->Field("NOT_INDICE")->GetAsInt64(), 2);
  f->TBLtetnomenc->Cancel();
  delete f;
}

}  // namespace
