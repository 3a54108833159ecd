// The routing editor opened by name offscreen and driven through its data
// sets: new operations numbered by ten, the time units stored as hours, a
// link to a later operation cancelled after its post, a variant's routing
// refusing new operations, a duplicated routing carrying its operations,
// an operation carrying its model over locked, a delete answered "Non",
// and the read-only picker mode.
#include <gtest/gtest.h>

#include "MVProd/articles/UFRMtetgamme.h"
#include "RoutingFixture.h"
#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/controls/KwPageControl.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/session/KwField.h"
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
    f->TBLtpsgamme->Field("GAS_TPPREV")->SetAsDouble(t.Time);
    f->TBLtpsgamme->Field("GAS_UNITE")->SetAsInt64(t.Unit);
    f->TBLtpsgamme->Post();
  }
  f->PGC1->SetTabIndex(1);
  RenderToPng(f.get(), Shot("routing-editor-operations-time-lines.png"));
  EXPECT_EQ(Sel("SELECT GAS_TPPREVHC, GAS_NOMBRE, GAS_DESI FROM TBLtpsgamme WHERE GAS_GAL_ID=11 AND GAS_ID<>101 "
                "ORDER BY GAS_ID"),
            (tavtest::Rows{{"1.5", "1", "Debit"}, {"1.5", "1", "Debit"}, {"1.5", "1", "Debit"}}));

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

}  // namespace
