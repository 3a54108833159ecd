// The routing editor opened by name offscreen and driven through its data
// sets: new operations numbered by ten, the time units stored as hours, a
// link to a later operation cancelled after its post, a variant's routing
// refusing new operations, a duplicated routing carrying its operations,
// an operation carrying its model over locked, a delete answered "Non",
// the read-only picker mode, models and routings inserted through their
// pickers, the print, the list keeping a new routing, the controls shown
// by operation type and the linked operation's number, the time-line
// panel laid out without overlaps from the first showing on.
#include <gtest/gtest.h>

#include <algorithm>

#include "MVProd/articles/UCODart.h"
#include "MVProd/articles/UFRMliggamme.h"
#include "MVProd/articles/UFRMtetgamme.h"
#include "LayoutCheck.h"
#include "RoutingFixture.h"
#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/controls/KwCtrls.h"
#include "TavVcl/controls/KwLabel.h"
#include "TavVcl/controls/KwPageControl.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwDbNav.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwRtReports.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/DialogHooks.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/Exceptions.h"

namespace {

class RoutingEditorScreen : public mvtest::RoutingTest {
 protected:
  void SetUp() override {
    mvtest::RoutingTest::SetUp();
    Answer(true);
    Exec("INSERT INTO TBLarticle (ART_ID, ART_CODE, ART_DESI1, ART_TYPE) VALUES (901, 'VIS', 'Vis', 2)");
    Gat(1, 901, 0);
    Pst(1, "P1");
    Exec("UPDATE TBLtetgamme SET GAT_DESI='Gamme vis', GAT_ETAT=1 WHERE GAT_ID=1");
    Gal(11, 1, 10, "Debit", 0, 0, 0, 4, 1);
    Gal(12, 1, 20, "Usinage", 0, 0, 0, 4, 1);
    Gal(13, 1, 25, "Montage", 0, 0, 0, 4, 1);
    Gas(101, 11, 1, 2);
    Gao(201, 11, 900);
  }
  void TearDown() override {
    SetDialogHooks(FSaved);
    mvtest::RoutingTest::TearDown();
  }
  // Every box is recorded; questions get "Oui" when Yes.
  void Answer(bool Yes) {
    TDialogHooks h = FSaved;
    h.MessageBox = [this, Yes](const TMessageBoxRequest& R) {
      Boxes.push_back(R.Text);
      return Yes ? 0 : 1;
    };
    SetDialogHooks(h);
  }
  TFRMtetgamme* Open(const std::string& Params) {
    auto* f = dynamic_cast<TFRMtetgamme*>(OpenForm("FRMtetgamme", Params));
    if (f) f->Show();
    return f;
  }
  std::vector<std::string> Boxes;
  TDialogHooks FSaved = DialogHooks();
};

TEST_F(RoutingEditorScreen, OperationsTimeLinesAndLinksThroughTheDataSets) {
  std::unique_ptr<TFRMtetgamme> f(Open("Filter=GAT_ID=1"));
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(f->TBLtetgamme->GetReccount(), 1);
  EXPECT_EQ(f->VariantMode(), "");

  // 25 is the highest: a new operation gets 30.
  ASSERT_TRUE(f->TBLliggamme->Insert());
  EXPECT_EQ(f->TBLliggamme->Field("GAL_NUMOP")->GetAsInteger(), 30);
  f->TBLliggamme->Field("GAL_DESI")->SetAsString("Controle");
  // The required centre, type and constraint.
  f->TBLliggamme->Field("GAL_PST_ID")->SetAsInteger(1);
  f->TBLliggamme->Field("GAL_TYPE")->SetAsInt64(1);
  f->TBLliggamme->Field("GAL_CONTRAINTE")->SetAsInt64(4);
  f->TBLliggamme->Post();
  EXPECT_EQ(Sel("SELECT GAL_NUMOP FROM TBLliggamme WHERE GAL_GAT_ID=1 ORDER BY GAL_NUMOP"),
            (tavtest::Rows{{"10"}, {"20"}, {"25"}, {"30"}}));

  // 1.30 HM, 90 MIN and 5400 SEC are all stored as 1.5 hours.
  ASSERT_TRUE(f->TBLliggamme->Seek("GAL_ID=%d", {11}));
  struct {
    double Time;
    int Unit;
  } times[] = {{1.30, 2}, {90, 4}, {5400, 8}};
  for (const auto& t : times) {
    ASSERT_TRUE(f->TBLtpsgamme->Insert());
    f->TBLtpsgamme->Field("GAS_TYPOP")->SetAsInt64(2);
    f->TBLtpsgamme->Field("GAS_TPPREV")->SetAsDouble(t.Time);
    f->TBLtpsgamme->Field("GAS_UNITE")->SetAsInt64(t.Unit);
    f->TBLtpsgamme->Post();
  }
  f->PGC1->SetTabIndex(1);
  RenderToPng(f.get(), Shot("routing-editor-operations-time-lines.png"));
  // Each new line ranks after the operation's last one.
  EXPECT_EQ(Sel("SELECT GAS_TPPREVHC, GAS_NOMBRE, GAS_DESI, GAS_RANG FROM TBLtpsgamme WHERE GAS_GAL_ID=11 AND "
                "GAS_ID<>101 ORDER BY GAS_ID"),
            (tavtest::Rows{{"1.5", "1", "Debit", "2"}, {"1.5", "1", "Debit", "3"}, {"1.5", "1", "Debit", "4"}}));

  // Operation 20 linked to 25 (later): posted, then its link cancelled.
  ASSERT_TRUE(f->TBLliggamme->Seek("GAL_ID=%d", {12}));
  ASSERT_TRUE(f->TBLliggamme->Edit());
  f->TBLliggamme->Field("GAL_GAL_ID")->SetAsInteger(13);
  Boxes.clear();
  f->TBLliggamme->Post();
  EXPECT_EQ(f->TBLliggamme->State, dsBrowse);
  ASSERT_EQ(Boxes.size(), 1u);
  EXPECT_NE(Boxes[0].find("Annulation de la contrainte sur Op n° 20"), std::string::npos) << Boxes[0];
  EXPECT_EQ(Sel("SELECT GAL_GAL_ID FROM TBLliggamme WHERE GAL_ID=12"), (tavtest::Rows{{"0"}}));

  // A number taken is refused and the edit stays.
  ASSERT_TRUE(f->TBLliggamme->Edit());
  f->TBLliggamme->Field("GAL_NUMOP")->SetAsInteger(10);
  Boxes.clear();
  EXPECT_ANY_THROW(f->TBLliggamme->Post());
  EXPECT_NE(f->TBLliggamme->State, dsBrowse);
  EXPECT_EQ(Boxes, std::vector<std::string>{"Cette Opération existe déjà dans cette gamme"});
  f->TBLliggamme->Cancel();

  // An operation in use, answered "Non", stays.
  Exec("INSERT INTO TBLligcomde (CDL_ID, CDL_CODE, CDL_ETATOF) VALUES (300, 'OF300', 0)");
  Exec("INSERT INTO TBLligof (OFL_ID, OFL_CDL_IDOF, OFL_GAL_ID, OFL_CODE) VALUES (1, 300, 12, 'OF300')");
  Answer(false);
  Boxes.clear();
  ASSERT_TRUE(f->TBLliggamme->Seek("GAL_ID=%d", {12}));
  EXPECT_ANY_THROW(f->TBLliggamme->Delete());  // abandoned silently
  EXPECT_EQ(Boxes, std::vector<std::string>{"Attention, ligne de gamme en cours d'utilisation\nConfirmez-vous sa suppression?"});
  EXPECT_EQ(Count("TBLliggamme", "GAL_ID=12 AND GAL_DELETED=''"), "1");
  EXPECT_EQ(f->TBLliggamme->State, dsBrowse);

  // The where-used screen gets the code and label as single values.
  Exec("UPDATE TBLtetgamme SET GAT_DESI='Vis;Filter=1=1' WHERE GAT_ID=1");
  f->TBLtetgamme->Refresh();
  Opened.clear();
  f->MNIcasemploiClick(nullptr);
  ASSERT_EQ(Opened.size(), 1u);
  EXPECT_EQ(Opened[0].rfind("FRMcasemploigam|Modal=True;RechID=1;Mode=GAT;CODE=VIS Ind:0;Libelle=", 0), 0u)
      << Opened[0];
  EXPECT_EQ(Opened[0].find(";Filter=1=1"), std::string::npos) << Opened[0];
}

TEST_F(RoutingEditorScreen, AnOperationShowsItsControlRoutingAndAFirstTimeLineRanksFirst) {
  Exec("INSERT INTO TBLctgamtet (CGT_ID, CGT_CODE, CGT_REVIS, CGT_DESI1) VALUES (7, 'CTRL-VIS', 'B', 'Controle vis')");
  Exec("UPDATE TBLliggamme SET GAL_CGT_ID=7 WHERE GAL_ID=12");
  std::unique_ptr<TFRMtetgamme> f(Open("Filter=GAT_ID=1"));
  ASSERT_NE(f, nullptr);
  ASSERT_TRUE(f->TBLliggamme->Seek("GAL_ID=%d", {12}));
  EXPECT_EQ(f->TBLliggamme->Field("GAL_CGT_CODE")->GetAsString(), "CTRL-VIS");
  EXPECT_EQ(f->TBLliggamme->Field("GAL_CGT_REVIS")->GetAsString(), "B");
  EXPECT_EQ(f->TBLliggamme->Field("GAL_CGT_DESI1")->GetAsString(), "Controle vis");
  const std::vector<std::string> columns = f->DBR2->ColumnFieldNames();
  for (const char* c : {"GAL_CGT_CODE", "GAL_CGT_DESI1", "GAL_CGT_REVIS"})
    EXPECT_NE(std::find(columns.begin(), columns.end(), c), columns.end()) << c;
  // Operation 20 has no time line yet.
  ASSERT_TRUE(f->TBLtpsgamme->Insert());
  f->TBLtpsgamme->Field("GAS_TYPOP")->SetAsInt64(2);
  f->TBLtpsgamme->Post();
  EXPECT_EQ(Sel("SELECT GAS_RANG FROM TBLtpsgamme WHERE GAS_GAL_ID=12"), (tavtest::Rows{{"1"}}));
}

TEST_F(RoutingEditorScreen, DuplicateVariantCarryOverAndPickerModes) {
  // A model carried over by operation 13: its model's fields are locked.
  Gal(50, 1, 0, "Modele");
  Exec("UPDATE TBLliggamme SET GAL_GAL_IDMOD=50, GAL_REPORT='X' WHERE GAL_ID=13");
  {
    std::unique_ptr<TFRMtetgamme> f(Open("Filter=GAT_ID=1"));
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->TBLliggamme->Seek("GAL_ID=%d", {13}));
    for (const char* column : {"GAL_PST_ID", "GAL_TYPE", "GAL_DESI", "GAL_ART_IDST"})
      EXPECT_TRUE(f->TBLliggamme->Field(column)->ReadOnly) << column;
    ASSERT_TRUE(f->TBLliggamme->Seek("GAL_ID=%d", {12}));
    EXPECT_FALSE(f->TBLliggamme->Field("GAL_DESI")->ReadOnly);

    // The navigator's duplicate copies operations, time lines and tools.
    ASSERT_TRUE(f->TBLtetgamme->Duplicate());
    EXPECT_EQ(f->TBLtetgamme->Field("GAT_INDICE")->GetAsInteger(), 1);
    // Posted as the navigator does: the unique key is checked first, with a
    // silent abort, then the record written.
    try {
      f->TBLtetgamme->Post();
    } catch (const EAbort&) {
    }
    if (f->TBLtetgamme->State != dsBrowse) f->TBLtetgamme->Post();
    ASSERT_EQ(f->TBLtetgamme->State, dsBrowse);
    const std::string copy = Sel("SELECT MAX(GAT_ID) FROM TBLtetgamme")[0][0];
    EXPECT_NE(copy, "1");
    EXPECT_EQ(Sel("SELECT GAT_INDICE FROM TBLtetgamme WHERE GAT_ID=" + copy), (tavtest::Rows{{"1"}}));
    EXPECT_EQ(Sel("SELECT GAL_NUMOP, GAL_DESI, (SELECT COUNT(*) FROM TBLtpsgamme WHERE GAS_GAL_ID=GAL_ID), (SELECT "
                  "COUNT(*) FROM TBLoutgamme WHERE GAO_GAL_ID=GAL_ID) FROM TBLliggamme WHERE GAL_GAT_ID=" +
                  copy + " ORDER BY GAL_NUMOP"),
              (tavtest::Rows{{"0", "Modele", "0", "0"},
                             {"10", "Debit", "1", "1"},
                             {"20", "Usinage", "0", "0"},
                             {"25", "Montage", "0", "0"}}));
  }
  // A variant's routing refuses new operations.
  Gat(3, 901, 5);
  Exec("UPDATE TBLtetgamme SET GAT_GAT_ID=1 WHERE GAT_ID=3");
  {
    std::unique_ptr<TFRMtetgamme> f(Open("Filter=GAT_ID=3"));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->VariantMode(), "F");
    EXPECT_NE(f->Caption().find("article décliné"), std::string::npos);
    Boxes.clear();
    EXPECT_ANY_THROW(f->TBLliggamme->Insert());
    EXPECT_NE(f->TBLliggamme->State, dsInsert);
    EXPECT_EQ(Boxes,
              std::vector<std::string>{"Création interdite depuis gamme déclinée, passez par la gamme déclinaison"});
    EXPECT_EQ(Count("TBLliggamme", "GAL_GAT_ID=3"), "0");
  }
  // The picker edits nothing and hands its routing back.
  {
    std::unique_ptr<TFRMtetgamme> f(Open("InsertGam=X;Filter=GAT_ID=1"));
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->BTNmodele->Enabled());
    EXPECT_FALSE(f->TBLtetgamme->Edit() && f->TBLtetgamme->State == dsEdit);
    EXPECT_EQ(f->RoutingId(), 1);
  }
}

TEST_F(RoutingEditorScreen, InsertionsThroughThePickersAndThePrint) {
  // The models' reserved header with one model of two time lines.
  Gat(2, 0, 0, "OP");
  Gal(50, 2, 10, "Modele");
  Exec("UPDATE TBLliggamme SET GAL_MODELE='X', GAL_COEF=2 WHERE GAL_ID=50");
  Gas(150, 50, 1, 0.5);
  Gas(151, 50, 2, 0.25);
  // Another routing to insert whole.
  Gat(4, 901, 7);
  Gal(60, 4, 10, "Peinture");
  Gas(160, 60, 1, 3);
  // The pickers are the real screens, confirmed on their current row.
  ArticleFormOpener = [this](const std::string& Name, const std::string& Params) -> TForm* {
    Opened.push_back(Name + "|" + Params);
    std::string own = Params;
    for (const char* drop : {"Modal=True;", "Visible=False;"})
      if (const size_t at = own.find(drop); at != std::string::npos) own.erase(at, std::string(drop).size());
    // A second instance of the editor, not the one on screen.
    if (Name == "FRMtetgamme") own += "MonoInstance=False;Filter=GAT_ID=4";
    TForm* picker = OpenForm(Name, own);
    if (picker) picker->SetModalResult(mrOk);
    return picker;
  };
  std::unique_ptr<TFRMtetgamme> f(Open("Filter=GAT_ID=1"));
  ASSERT_NE(f, nullptr);
  // The model inserted twice: two operations ten apart, both made from it.
  f->BTNmodeleClick(nullptr);
  f->BTNmodeleClick(nullptr);
  ASSERT_EQ(Opened.size(), 2u);
  EXPECT_EQ(Opened[0], "FRMliggamme|Modal=True;Visible=False;Filter=GAL_MODELE=\"X\";GATModeF4=X");
  EXPECT_EQ(
      Sel("SELECT GAL_NUMOP, GAL_DESI, GAL_GAL_IDMOD, GAL_COEF, (SELECT COUNT(*) FROM TBLtpsgamme WHERE "
          "GAS_GAL_ID=GAL_ID) FROM TBLliggamme WHERE GAL_GAT_ID=1 AND GAL_NUMOP>25 ORDER BY GAL_NUMOP"),
      (tavtest::Rows{{"35", "Modele", "50", "2", "2"}, {"45", "Modele", "50", "2", "2"}}));
  // The list stands on the operation inserted last.
  EXPECT_EQ(f->TBLliggamme->Field("GAL_NUMOP")->GetAsInteger(), 45);
  EXPECT_EQ(Sel("SELECT GAL_RANG FROM TBLliggamme WHERE GAL_GAT_ID=1 ORDER BY GAL_NUMOP"),
            (tavtest::Rows{{"1"}, {"2"}, {"3"}, {"4"}, {"5"}}));

  // "Gamme existante": routing 4's operations numbered on after 45.
  Opened.clear();
  f->MNIgamexistClick(nullptr);
  ASSERT_EQ(Opened.size(), 1u);
  EXPECT_EQ(Opened[0].rfind("FRMtetgamme|Modal=True;Visible=False;InsertGam=X;", 0), 0u) << Opened[0];
  EXPECT_EQ(Sel("SELECT GAL_NUMOP, GAL_DESI, (SELECT COUNT(*) FROM TBLtpsgamme WHERE GAS_GAL_ID=GAL_ID) FROM "
                "TBLliggamme WHERE GAL_GAT_ID=1 AND GAL_NUMOP>45"),
            (tavtest::Rows{{"55", "Peinture", "1"}}));
  EXPECT_EQ(Count("TBLliggamme", "GAL_GAT_ID=4"), "1");

  // The print: the routing's work rows for this user, then the report with
  // the routing and the user as parameters (no variables file).
  std::vector<std::string> printed;
  const auto savedHook = BeforePrintHook;
  BeforePrintHook = [&](const std::string& Report, std::string& Params) {
    printed.push_back(Report + "|" + Params);
  };
  f->MNIimpressionClick(nullptr);
  BeforePrintHook = savedHook;
  ASSERT_FALSE(printed.empty());
  EXPECT_EQ(printed[0].rfind("RPTgamme|<GatID>=1;<vUSER>=", 0), 0u) << printed[0];
  EXPECT_EQ(Count("TBLimptmp", "YIM_TYPLIG='GAT' AND YIM_GAT_ID=1"), "1");
}

TEST_F(RoutingEditorScreen, ControlsByTypeLinkedNumberAndTheListKeepingANewRouting) {
  Exec(
      "INSERT INTO TBLarticle (ART_ID, ART_CODE, ART_DESI1, ART_TYPE, ART_PACH, ART_UNI_IDV) VALUES (902, "
      "'ST1', "
      "'Traitement', 128, 12.5, 0)");
  Exec("UPDATE TBLliggamme SET GAL_GAL_ID=11 WHERE GAL_ID=12");
  std::unique_ptr<TFRMtetgamme> f(Open("Filter=GAT_ID=1"));
  ASSERT_NE(f, nullptr);
  f->PGC1->SetTabIndex(1);

  // An internal operation: totals and unit lookup, no subcontracting.
  ASSERT_TRUE(f->TBLliggamme->Seek("GAL_ID=%d", {11}));
  struct {
    int64_t Type;
    bool Subcontract, Totals, Unit, PartnerUnit, CycleAndFrequency, LumpSum;
  } cases[] = {{1, false, true, true, false, true, false},
               {2, true, false, false, true, false, true},
               {4, true, true, false, true, true, false}};
  for (const auto& c : cases) {
    ASSERT_TRUE(f->TBLliggamme->Edit());
    f->TBLliggamme->Field("GAL_TYPE")->SetAsInt64(c.Type);
    f->TBLliggamme->Post();
    f->UpdateOperationControls();
    EXPECT_EQ(f->DLKgal_art_idst->Visible(), c.Subcontract) << c.Type;
    EXPECT_EQ(f->DBEgal_prix->Visible(), c.Subcontract) << c.Type;
    EXPECT_EQ(f->PANtot->Visible(), c.Totals) << c.Type;
    EXPECT_EQ(f->DLKgal_uni_idtr1->Visible(), c.Unit) << c.Type;
    EXPECT_EQ(f->EDIgal_uni_codetr->Visible(), c.PartnerUnit) << c.Type;
    EXPECT_EQ(f->DEDgas_qtcycle->Visible(), c.CycleAndFrequency) << c.Type;
    EXPECT_EQ(f->DEDgas_qlot->Visible(), c.CycleAndFrequency) << c.Type;
    EXPECT_EQ(f->DBEgas_pxrop->Visible(), c.LumpSum) << c.Type;
    EXPECT_EQ(f->DEDgas_qtlot->Visible(), c.LumpSum) << c.Type;
    // An external operation's time lines are transfers only.
    EXPECT_EQ(f->CBXgas_typop->Items()->Count(), c.Type == 2 ? 1 : 4) << c.Type;
    EXPECT_EQ(f->CBXgal_type->ItemIndex(), c.Type == 1 ? 0 : c.Type == 2 ? 1 : 2) << c.Type;
    if (c.Type == 2) RenderToPng(f.get(), Shot("routing-editor-external-operation.png"));
  }

  // Choosing the sub-contract article takes its purchase price and unit.
  ASSERT_TRUE(f->TBLliggamme->Edit());
  f->TBLliggamme->Field("GAL_ART_IDST")->SetAsInteger(902);
  f->DLKgal_art_idst->AfterF4(nullptr);
  EXPECT_DOUBLE_EQ(f->TBLliggamme->Field("GAL_PRIX")->GetAsDouble(), 12.5);
  f->TBLliggamme->Cancel();

  // "Op liée" is drawn as the linked operation's number, and the number
  // shows on the page "Détail"; "X" removes the link once confirmed.
  ASSERT_TRUE(f->TBLliggamme->Seek("GAL_ID=%d", {12}));
  std::string cell = "11";
  f->DBR2->OnGetData(f->DBR2, f->DBR2->ColIndex("GAL_GAL_ID"), 1, cell);
  EXPECT_EQ(cell, "10");
  f->PGC2->SetActivePage(f->TABdetail);
  f->ShowLinkedNumber();
  EXPECT_EQ(f->EDIgal_gal_numop->Text(), "10");
  Boxes.clear();
  f->BTNsupoplieClick(nullptr);
  EXPECT_EQ(Boxes, std::vector<std::string>{"Confirmez-vous la suppression du lien avec l'opération lié"});
  f->TBLliggamme->Post();
  EXPECT_EQ(Sel("SELECT GAL_GAL_ID FROM TBLliggamme WHERE GAL_ID=12"), (tavtest::Rows{{"0"}}));
  EXPECT_EQ(f->EDIgal_gal_numop->Text(), "");

  // A new routing stays listed under the opener's condition.
  ASSERT_TRUE(f->TBLtetgamme->Insert());
  f->TBLtetgamme->Field("GAT_ART_ID")->SetAsInteger(901);
  try {
    f->TBLtetgamme->Post();
  } catch (const EAbort&) {
  }
  if (f->TBLtetgamme->State != dsBrowse) f->TBLtetgamme->Post();
  f->TBLtetgamme->Refresh();
  EXPECT_EQ(f->TBLtetgamme->GetReccount(), 2);
  // The article chosen gave its label; the index follows the first one's.
  // It is active (ENUetattetgam "A").
  EXPECT_EQ(Sel("SELECT GAT_INDICE, GAT_DESI, GAT_ETAT FROM TBLtetgamme WHERE GAT_ID<>1"),
            (tavtest::Rows{{"1", "Vis", "1"}}));
}

// The index the screen proposes when the article is chosen (0 for its
// first routing, else the next) is the one stored unless the user types
// another over it.
TEST_F(RoutingEditorScreen, ANewRoutingKeepsTheIndexTypedOverTheProposedOne) {
  Exec("INSERT INTO TBLarticle (ART_ID, ART_CODE, ART_DESI1, ART_TYPE) VALUES (902, 'ECROU', 'Ecrou', 2)");
  std::unique_ptr<TFRMtetgamme> f(Open("Filter=GAT_ID=1"));
  ASSERT_NE(f, nullptr);
  const struct {
    int Article;
    const char* Typed;  // nullptr: the proposed index left as it is
    int Proposed, Stored;
  } cases[] = {{902, "1", 0, 1}, {901, "4", 1, 4}, {902, nullptr, 2, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Article);
    ASSERT_TRUE(f->TBLtetgamme->Insert());
    // The field's check runs the article lookup's handler, as a typed code
    // does; the post's key check runs it again.
    f->TBLtetgamme->Field("GAT_ART_ID")->SetAsInteger(c.Article);
    EXPECT_EQ(f->TBLtetgamme->Field("GAT_INDICE")->GetAsInteger(), c.Proposed);
    if (c.Typed) f->TBLtetgamme->Field("GAT_INDICE")->SetAsString(c.Typed);
    try {
      f->TBLtetgamme->Post();
    } catch (const EAbort&) {
    }
    if (f->TBLtetgamme->State != dsBrowse) f->TBLtetgamme->Post();
    ASSERT_EQ(f->TBLtetgamme->State, dsBrowse);
    EXPECT_EQ(Sel("SELECT GAT_INDICE FROM TBLtetgamme WHERE GAT_ID=(SELECT MAX(GAT_ID) FROM TBLtetgamme)"),
              (tavtest::Rows{{std::to_string(c.Stored)}}));
  }
}

// The time-line panel shows one set of the type's controls where the
// others would stand: at the first showing, for each type (on the whole
// page too) and for a routing without operations, no control covers
// another.
TEST_F(RoutingEditorScreen, TheTimeLinePanelShowsOneSetOfControlsAtATime) {
  Exec("INSERT INTO TBLarticle (ART_ID, ART_CODE, ART_DESI1, ART_TYPE) VALUES (903, 'NUE', 'Sans operation', 2)");
  Gat(2, 903, 0);
  std::unique_ptr<TFRMtetgamme> f(Open("Filter=GAT_ID IN (1,2)"));
  ASSERT_NE(f, nullptr);
  f->PGC1->SetTabIndex(1);
  EXPECT_EQ(tavtest::LayoutFaults(*f->PAN10), std::vector<std::string>{}) << "first showing";
  ASSERT_TRUE(f->TBLtetgamme->Seek("GAT_ID=%d", {1}));
  ASSERT_TRUE(f->TBLliggamme->Seek("GAL_ID=%d", {11}));
  EXPECT_TRUE(f->DEDgas_qtcycle->Visible());
  for (int64_t type : {2, 4, 1}) {
    ASSERT_TRUE(f->TBLliggamme->Edit());
    f->TBLliggamme->Field("GAL_TYPE")->SetAsInt64(type);
    f->TBLliggamme->Post();
    f->UpdateOperationControls();
    EXPECT_EQ(tavtest::LayoutFaults(*f->PAN10), std::vector<std::string>{}) << type;
    EXPECT_EQ(tavtest::LayoutFaults(*f), std::vector<std::string>{}) << "screen, type " << type;
  }
  ASSERT_TRUE(f->TBLtetgamme->Seek("GAT_ID=%d", {2}));
  ASSERT_TRUE(f->TBLliggamme->IsEmpty());
  EXPECT_EQ(tavtest::LayoutFaults(*f->PAN10), std::vector<std::string>{}) << "no operation";
  RenderToPng(f.get(), Shot("routing-editor-time-panel-without-operation.png"));
}

// The "+" of a navigator's button of that name.
TKwNavBut* AddButton(TForm* F, const char* Nav) {
  auto* nav = dynamic_cast<TKwDbNav*>(F->FindComponent(Nav));
  if (!nav) return nullptr;
  for (TKwControlMode m : {cmBrowse, cmEdit})
    for (int i = 0; i < nav->Page(m)->ControlCount(); ++i)
      if (auto* b = dynamic_cast<TKwNavBut*>(nav->Page(m)->Controls(i)); b && b->Style() == ibsAdd && b->Visible())
        return b;
  return nullptr;
}

// A click as a user gives it: the mouse over the button, then pressed.
void Press(TControl* Button) {
  ASSERT_NE(Button, nullptr);
  SimulateMouseMove(Button, 3, 3);
  SimulateClick(Button, 3, 3);
}

// A new operation has no type, so no time field shows: the panel says why.
// Its times' "+" while it is being created says the operation comes first
// instead of doing nothing; once posted and typed, its times are typed.
TEST_F(RoutingEditorScreen, ANewOperationSaysWhatItsTimesWaitFor) {
  std::unique_ptr<TFRMtetgamme> f(Open("Filter=GAT_ID=1"));
  ASSERT_NE(f, nullptr);
  f->PGC1->SetTabIndex(1);
  ASSERT_TRUE(f->TBLliggamme->Seek("GAL_ID=%d", {11}));
  EXPECT_FALSE(f->LABnotype->Visible());
  TKwNavBut* addOperation = AddButton(f.get(), "DBN2");
  TKwNavBut* addTime = AddButton(f.get(), "DBN3");
  ASSERT_TRUE(addOperation && addTime);
  Press(addOperation);
  ASSERT_EQ(f->TBLliggamme->State, dsInsert);
  EXPECT_TRUE(f->LABnotype->Visible());
  EXPECT_FALSE(f->CBXgas_typop->Visible());
  EXPECT_FALSE(f->DBEgas_tpprev->Visible());
  Boxes.clear();
  Press(AddButton(f.get(), "DBN3"));
  EXPECT_EQ(Boxes,
            std::vector<std::string>{"Enregistrez d'abord la fiche en cours de création avant d'y ajouter une ligne."});
  EXPECT_EQ(f->TBLtpsgamme->State, dsBrowse);
  // Typed and posted, the operation takes its times.
  f->TBLliggamme->Field("GAL_DESI")->SetAsString("Ebavurage");
  f->TBLliggamme->Field("GAL_PST_ID")->SetAsInteger(1);
  f->TBLliggamme->Field("GAL_CONTRAINTE")->SetAsInt64(4);
  f->CBXgal_type->SetItemIndex(0);
  Application->ProcessMessages();
  EXPECT_FALSE(f->LABnotype->Visible());
  EXPECT_TRUE(f->DBEgas_tpprev->Visible());
  f->TBLliggamme->Post();
  Press(AddButton(f.get(), "DBN3"));
  EXPECT_EQ(f->TBLtpsgamme->State, dsInsert);
  f->TBLtpsgamme->Cancel();
}

// The operations' type and the time lines' kind hold their widest caption.
TEST_F(RoutingEditorScreen, CodedColumnsHoldTheirCaptions) {
  std::unique_ptr<TFRMtetgamme> f(Open("Filter=GAT_ID=1"));
  ASSERT_NE(f, nullptr);
  f->PGC1->SetTabIndex(1);
  for (auto [grid, column, caption] : {std::tuple{f->DBR2, "GAL_TYPE", "Interne"},
                                       std::tuple{f->DBR3, "GAS_TYPOP", "Production"}}) {
    SCOPED_TRACE(column);
    const int i = grid->ColIndex(column);
    ASSERT_GE(i, 0);
    EXPECT_GE(grid->Cols[i].Width, DefaultCanvas()->TextWidth(caption) + 8);
  }
  RenderToPng(f.get(), Shot("routing-editor-coded-columns.png"));
}

// A type chosen in the operation's box stays shown, through the edit it
// starts and after the post.
TEST_F(RoutingEditorScreen, AChosenOperationTypeStaysShown) {
  std::unique_ptr<TFRMtetgamme> f(Open("Filter=GAT_ID=1"));
  ASSERT_NE(f, nullptr);
  f->PGC1->SetTabIndex(1);
  ASSERT_TRUE(f->TBLliggamme->Seek("GAL_ID=%d", {12}));
  TKwComboBox* box = f->CBXgal_type;
  box->SetFocus();
  box->DropDown();
  box->MoveBy(1);
  box->CloseUp(true);
  Application->ProcessMessages();
  EXPECT_EQ(f->TBLliggamme->Field("GAL_TYPE")->GetAsInt64(), 2);
  EXPECT_EQ(box->ItemIndex(), 1);
  EXPECT_EQ(box->Text(), "Externe");
  f->TBLliggamme->Post();
  EXPECT_EQ(box->Text(), "Externe");
  EXPECT_EQ(Sel("SELECT GAL_TYPE FROM TBLliggamme WHERE GAL_ID=12"), (tavtest::Rows{{"2"}}));
}

}  // namespace

namespace {

// A routing sought on the list page has the operations of the routing
// found, though their page is not shown.
TEST_F(RoutingEditorScreen, ARoutingSoughtHasItsOwnOperations) {
  Exec("INSERT INTO TBLarticle (ART_ID, ART_CODE, ART_DESI1, ART_TYPE) VALUES (902, 'ECROU', 'Ecrou', 2)");
  Gat(2, 902, 0);
  Gal(21, 2, 50, "Taraudage", 0, 0, 0, 4, 1);
  std::unique_ptr<TFRMtetgamme> f(Open(""));
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(f->PGC1->TabIndex(), 0);
  for (int id : {1, 2, 1}) {
    ASSERT_TRUE(f->TBLtetgamme->Seek("GAT_ID=%d", {id}));
    EXPECT_EQ(f->TBLliggamme->GetReccount(), id == 1 ? 3 : 1) << id;
    EXPECT_EQ(f->TBLliggamme->Field("GAL_GAT_ID")->GetAsInteger(), id);
  }
}

}  // namespace
