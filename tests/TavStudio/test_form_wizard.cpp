// The form and browse wizards on table objects of the real host: the name
// follows the chosen table until one is typed and the title takes the
// table's hint, the page checks (no name, a name in use) and "Précédent"
// without them, the sizes by button, the automatic layout's limit of eight
// columns and its main table, cancel leaving the settings, and a browse
// wizard run to its end.
#include <gtest/gtest.h>

#include "TableFixture.h"
#include "TavStudio/editors/UFrm.h"
#include "TavStudio/editors/UFrmWizard.h"
#include "TavStudio/editors/USelObj.h"
#include "TavVcl/controls/KwEdit.h"
#include "platform/gui/Buttons.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"

using namespace studiotest;

namespace {

class FormWizardTest : public TableTest {
protected:
  void SetUp() override {
    TableTest::SetUp();
    if (IsSkipped()) return;
    RegisterStudioClasses();
    FrmEditorDico = SelObjDico = Dico.get();
    SavedChooser = SelObjShowModal;
    SelObjShowModal = [this](TForm& F) {
      auto& d = static_cast<TFSelObj&>(F);
      for (int r = 0; r < d.RowCount(); ++r)
        if (d.RowText(r)[0] == Pick) d.SelectRow(r);
      return Pick.empty() ? mrCancel : mrOk;
    };
  }
  void TearDown() override {
    if (!IsSkipped()) {
      SelObjShowModal = SavedChooser;
      WizardShowModal = nullptr;
      FrmEditorDico = SelObjDico = nullptr;
    }
    TableTest::TearDown();
  }
  // A table of n columns besides its ID.
  TKwTblObject* TableOf(const std::string& Name, const std::string& Prefix, int N) {
    static const char* const names[] = {"C1", "C2", "C3", "C4", "C5", "C6", "C7", "C8", "C9"};
    std::vector<TColumnSpec> cols;
    for (int i = 0; i < N; ++i) cols.push_back({names[i], ftChar, 10});
    return AddTable(Name, Prefix, cols, "Table " + Name);
  }
  void Choose(TFAss& W, const std::string& Table) {
    Pick = Table;
    W.SpeedButton9Click(W.SpeedButton9);
  }
  std::string Pick;
  std::function<TModalResult(TForm&)> SavedChooser;
};

// The main table's edit takes no text of its own: a letter typed into it
// opens the table chooser, whose choice fills it.
TEST_F(FormWizardTest, TypingIntoTheMainTableOpensTheTableChooser) {
  AddTable("article", "ART", {{"CODE", ftChar, 20}}, "Articles du stock");
  TDfmAss w;
  w.SetBounds(0, 0, 500, 300);
  w.Show();
  w.BtNextClick(nullptr);
  Application->ProcessMessages();
  ASSERT_TRUE(w.EdTable->Focused());
  Pick = "TBLarticle";
  SimulateText("a");
  EXPECT_EQ(w.EdTable->FullText(), "TBLarticle");
  EXPECT_EQ(w.EdName->FullText(), "FRMarticle");
  // Cancelled, the chooser leaves the table as it was.
  Pick.clear();
  SimulateText("x");
  EXPECT_EQ(w.EdTable->FullText(), "TBLarticle");
  w.Hide();
}

TEST_F(FormWizardTest, TheNameFollowsTheTableUntilOneIsTypedAndTheTitleTakesItsHint) {
  AddTable("article", "ART", {{"CODE", ftChar, 20}}, "Articles du stock");
  AddTable("client", "CLI", {{"NOM", ftChar, 30}}, "Clients");
  TDfmAss w;
  EXPECT_EQ(w.PageIndex(), 0);
  EXPECT_FALSE(w.BtPrev->Enabled());
  EXPECT_TRUE(w.BtNext->Enabled());
  EXPECT_FALSE(w.BtCreate->Visible());
  w.BtNextClick(nullptr);  // page 0 needs no check
  ASSERT_EQ(w.PageIndex(), 1);
  EXPECT_TRUE(w.BtPrev->Enabled());
  EXPECT_FALSE(w.BtNext->Enabled());
  EXPECT_TRUE(w.BtCreate->Visible());
  EXPECT_EQ(w.EdName->Prefix(), "FRM");
  EXPECT_EQ(w.EdTable->Prefix(), "TBL");

  Choose(w, "TBLarticle");
  EXPECT_EQ(w.EdTable->Text(), "article");
  EXPECT_EQ(w.EdName->Text(), "article");
  EXPECT_EQ(w.EdName->FullText(), "FRMarticle");
  EXPECT_EQ(w.EdTitle->Text(), "Articles du stock");
  // Still following: another table renames it.
  Choose(w, "TBLclient");
  EXPECT_EQ(w.EdName->Text(), "client");
  EXPECT_EQ(w.EdTitle->Text(), "Clients");
  // Typed: the name stays; the title follows the table all the same.
  w.EdName->SetText("mesclients");
  Choose(w, "TBLarticle");
  EXPECT_EQ(w.EdName->Text(), "mesclients");
  EXPECT_EQ(w.EdTable->Text(), "article");
  EXPECT_EQ(w.EdTitle->Text(), "Articles du stock");
  // A cancelled choice changes nothing.
  Choose(w, "");
  EXPECT_EQ(w.EdTable->Text(), "article");

  w.SizeButton(1)->SetDown(true);
  TNewFormInfo s;
  ASSERT_TRUE(FormWizardSettings(w, s));
  EXPECT_EQ(s.Name, "FRMmesclients");
  EXPECT_EQ(s.Caption, "Articles du stock");
  ASSERT_TRUE(s.MainTable);
  EXPECT_EQ(s.MainTable->Name(), "TBLarticle");
  EXPECT_EQ(s.Width, 640);
  EXPECT_EQ(s.Height, 480);
  EXPECT_FALSE(s.AutoFields);
}

TEST_F(FormWizardTest, ThePageChecksStopOnThePageAndPrevChecksNothing) {
  auto taken = std::make_unique<TKwFrmObject>(Dico.get());
  taken->SetName("FRMpris");
  ASSERT_EQ(taken->Write(), 0);
  Dico->AddObject(std::move(taken));
  TDfmAss w;
  w.SetPageIndex(1);
  EXPECT_THROW(w.BtNextClick(nullptr), EAbort);
  EXPECT_THROW(w.BtCreateClick(nullptr), EAbort);
  EXPECT_EQ(w.ModalResult(), mrNone);
  w.EdName->SetText("pris");
  EXPECT_THROW(w.BtCreateClick(nullptr), EAbort);
  EXPECT_EQ(w.PageIndex(), 1);
  EXPECT_EQ(Boxes.Shown, (std::vector<std::string>{"Erreur #180", "Erreur #180", "Erreur #131"}));
  // "Précédent" with the name in use: back without a check.
  w.BtPrevClick(nullptr);
  EXPECT_EQ(w.PageIndex(), 0);
  EXPECT_EQ(Boxes.Shown.size(), 3u);
  w.SetPageIndex(1);
  w.EdName->SetText("libre");
  w.BtCreateClick(nullptr);
  EXPECT_EQ(w.ModalResult(), mrOk);
  // The browse wizard's name is "BRO" + the name: FRMpris does not stop it.
  TBroAss b;
  b.SetPageIndex(1);
  b.EdName->SetText("pris");
  b.BtCreateClick(nullptr);
  EXPECT_EQ(b.ModalResult(), mrOk);
  TNewFormInfo s;
  s.AutoFields = true;  // the caller's value stays
  ASSERT_TRUE(BrowseWizardSettings(b, s));
  EXPECT_EQ(s.Name, "BROpris");
  EXPECT_EQ(s.MainTable, nullptr);
  EXPECT_EQ(s.Width, 800);
  EXPECT_EQ(s.Height, 600);
  EXPECT_TRUE(s.AutoFields);
  EXPECT_FALSE(b.SizeButton(1)->Visible());
  EXPECT_EQ(b.SizeButton(0)->Caption(), "Browse standard");
  EXPECT_TRUE(b.SizeButton(0)->Down());
}

TEST_F(FormWizardTest, SizesByButtonAndTheAutomaticLayoutTakesAtMostEightColumns) {
  TableOf("huit", "HUI", 7);  // with its ID: 8 columns
  TableOf("neuf", "NEU", 8);  // 9
  struct {
    int Button;
    const char* Table;
    bool Ok;
    int Width, Height;
    bool Auto;
    const char* Box;
  } cases[] = {
      {0, "", true, 480, 360, false, ""},
      {1, "", true, 640, 480, false, ""},
      {2, "", true, 800, 600, false, ""},
      {4, "", true, 800, 600, false, ""},  // a button never shown
      {3, "TBLhuit", true, 480, 360, true, ""},
      {3, "TBLneuf", false, 480, 360, true, "Trop de champ dans la table,\rmaximum 8 !"},
      {3, "", false, 480, 360, true, "Pour les fiches automatique,\rla table principale est obligatoire !"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.Button) + c.Table);
    Boxes.Shown.clear();
    TDfmAss w;
    EXPECT_TRUE(w.SizeButton(0)->Down());
    w.SizeButton(c.Button)->SetDown(true);
    w.EdName->SetText("essai");
    if (*c.Table) w.EdTable->SetFullText(c.Table);
    TNewFormInfo s;
    EXPECT_EQ(FormWizardSettings(w, s), c.Ok);
    EXPECT_EQ(s.Width, c.Width);
    EXPECT_EQ(s.Height, c.Height);
    EXPECT_EQ(s.AutoFields, c.Auto);
    EXPECT_EQ(Boxes.Shown, *c.Box ? std::vector<std::string>{c.Box} : std::vector<std::string>{});
  }
}

TEST_F(FormWizardTest, CancelLeavesTheSettingsAndCreateEndsTheBrowseWizard) {
  AddTable("article", "ART", {{"CODE", ftChar, 20}}, "Articles du stock");
  TNewFormInfo s;
  s.Name = "avant";
  WizardShowModal = [](TFAss& W) {
    W.EdName->SetText("ignore");
    return mrCancel;
  };
  EXPECT_FALSE(RunFormWizard(s));
  EXPECT_FALSE(RunBrowseWizard(s));
  EXPECT_EQ(s.Name, "avant");

  // The browse wizard run to its end by "Créer".
  std::string title;
  WizardShowModal = [&](TFAss& W) {
    title = W.Caption();
    W.BtNextClick(nullptr);
    Pick = "TBLarticle";
    W.SpeedButton9Click(nullptr);
    W.BtCreateClick(nullptr);
    return W.ModalResult();
  };
  ASSERT_TRUE(RunBrowseWizard(s));
  EXPECT_EQ(title, "Nouveau browse");
  EXPECT_EQ(s.Name, "BROarticle");
  EXPECT_EQ(s.Caption, "Articles du stock");
  ASSERT_TRUE(s.MainTable);
  EXPECT_EQ(s.MainTable->Name(), "TBLarticle");
}

}  // namespace
