// The operation models screen and the routing pickers opened by name
// offscreen: the reserved header made once and found again after
// reopening, a model's change reaching only the operations that carry it
// over, the picker mode, and the where-used list's caption and menu.
#include <gtest/gtest.h>

#include "MVProd/articles/MvRoutingLines.h"
#include "MVProd/articles/UFRMliggamme.h"
#include "MVProd/articles/UFRMliggampar.h"
#include "MVProd/articles/UFRMselliggam.h"
#include "MVProd/articles/UFRMtypavance.h"
#include "RoutingFixture.h"
#include "TavVcl/controls/KwComboBox.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwPageControl.h"
#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwDbNav.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Menus.h"

namespace {

const char* const kModels = "Filter=GAL_MODELE=\"X\"";

class OperationModels : public mvtest::RoutingTest {
 protected:
  TFRMliggamme* Open(const std::string& Params = kModels) {
    auto* f = dynamic_cast<TFRMliggamme*>(OpenForm("FRMliggamme", Params));
    if (f) f->Show();
    return f;
  }
  // A new model posted through the screen's table.
  void NewModel(TFRMliggamme& F, const std::string& Code, int Centre) {
    F.TBLliggamme->Insert();
    F.TBLliggamme->Field("GAL_CODE")->SetAsString(Code);
    F.TBLliggamme->Field("GAL_DESI")->SetAsString("Modèle " + Code);
    F.TBLliggamme->Field("GAL_PST_ID")->SetAsInteger(Centre);
    F.CBXtype->SetItemIndex(0);        // Interne
    F.CBXcontrainte->SetItemIndex(0);  // Début début
    // The code is a unique key: its check ends the first post, as the
    // navigator's two steps do.
    try {
      F.TBLliggamme->Post();
    } catch (const EAbort&) {
    }
    try {
      F.TBLliggamme->Post();
    } catch (const EAbort&) {
    }
    ASSERT_EQ(F.TBLliggamme->State, dsBrowse) << (Boxes.empty() ? "" : Boxes.back());
  }
};

TEST_F(OperationModels, TheFirstModelMakesTheReservedHeaderWhichLaterOnesReuse) {
  Pst(1, "SCIE");
  TFRMliggamme* f = Open();
  ASSERT_TRUE(f) << (Boxes.empty() ? "" : Boxes.back());
  EXPECT_EQ(f->Caption(), "Modèles opérations");
  EXPECT_EQ(Count("TBLtetgamme"), "0");
  NewModel(*f, "DEB", 1);
  NewModel(*f, "PERC", 1);
  EXPECT_EQ(Sel("SELECT GAT_RESERVE, GAT_ART_ID FROM TBLtetgamme"), (tavtest::Rows{{"OP", "0"}}));
  const std::string header = Sel("SELECT GAT_ID FROM TBLtetgamme")[0][0];
  delete f;
  f = Open();
  ASSERT_TRUE(f);
  NewModel(*f, "TAR", 1);
  RenderToPng(f, Shot("operation-models.png"));
  delete f;
  EXPECT_EQ(Count("TBLtetgamme"), "1");
  EXPECT_EQ(Sel("SELECT GAL_CODE, GAL_GAT_ID, GAL_MODELE FROM TBLliggamme ORDER BY GAL_CODE"),
            (tavtest::Rows{{"DEB", header, "X"}, {"PERC", header, "X"}, {"TAR", header, "X"}}));
}

TEST_F(OperationModels, AModelsNewCentreReachesOnlyTheOperationsThatCarryItOver) {
  Pst(1, "SCIE");
  Pst(2, "LASER");
  Gat(5, 0, 0, "OP");
  Gal(50, 5, 0, "Decoupe", 0, 0, 0, 0, 1);
  Exec("UPDATE TBLliggamme SET GAL_MODELE='X', GAL_CODE='DEC' WHERE GAL_ID=50");
  Gas(150, 50, 1, 2, 1);
  Gao(250, 50, 900);
  // Routing 4: 10 carries the model over, 20 was made from it without,
  // 30 from nothing.
  Gat(4, 0, 1);
  Gal(41, 4, 10, "Decoupe", 0, 0, 0, 0, 1);
  Gal(42, 4, 20, "Decoupe", 0, 0, 0, 0, 1);
  Gal(43, 4, 30, "Autre", 0, 0, 0, 0, 1);
  Exec("UPDATE TBLliggamme SET GAL_GAL_IDMOD=50 WHERE GAL_ID IN (41, 42)");
  Exec("UPDATE TBLliggamme SET GAL_REPORT='X' WHERE GAL_ID IN (41, 43)");
  Gas(141, 41, 1, 9, 1);
  Gas(142, 42, 1, 9, 1);
  std::vector<std::string> valued;
  RoutingValuation().ValoRoutingLine = [&](const std::string& P) {
    valued.push_back(P.substr(0, P.find(';')));
  };
  TFRMliggamme* f = Open();
  ASSERT_TRUE(f);
  ASSERT_EQ(f->TBLliggamme->GetReccount(), 1);
  // The model's centre changes; then a time line is added on "Temps".
  ASSERT_TRUE(f->TBLliggamme->Edit());
  f->TBLliggamme->Field("GAL_PST_ID")->SetAsInteger(2);
  f->TBLliggamme->Post();
  EXPECT_EQ(Sel("SELECT GAL_ID, GAL_PST_ID FROM TBLliggamme WHERE GAL_GAT_ID=4 ORDER BY GAL_ID"),
            (tavtest::Rows{{"41", "2"}, {"42", "1"}, {"43", "1"}}));
  EXPECT_EQ(Operations(4),
            (std::vector<std::string>{"10 10 Decoupe 2 1", "20 20 Decoupe 9 0", "30 30 Autre  0"}));
  f->PGCdetail->SetActivePage(f->PGCdetail->Pages(0));
  Application->ProcessMessages();
  ASSERT_EQ(f->TBLtpsgamme->GetReccount(), 1);
  f->TBLtpsgamme->Insert();
  EXPECT_EQ(f->TBLtpsgamme->Field("GAS_PST_ID")->GetAsInteger(), 2);
  f->TBLtpsgamme->Field("GAS_TPPREV")->SetAsDouble(30);
  f->TBLtpsgamme->Field("GAS_UNITE")->SetAsInt64(4);  // minutes
  f->TBLtpsgamme->Post();
  ASSERT_EQ(f->TBLtpsgamme->State, dsBrowse) << (Boxes.empty() ? "" : Boxes.back());
  EXPECT_EQ(Sel("SELECT GAS_TPPREVHC FROM TBLtpsgamme WHERE GAS_GAL_ID=50 AND GAS_TPPREV=30"),
            (tavtest::Rows{{"0.5"}}));
  EXPECT_EQ(Operations(4)[0], "10 10 Decoupe 2,30 1");
  EXPECT_EQ(Operations(4)[1], "20 20 Decoupe 9 0");
  RoutingValuation().ValoRoutingLine = nullptr;
  // Each write values the model, then the routing it reached.
  ASSERT_GE(valued.size(), 4u);
  for (size_t i = 0; i < valued.size(); ++i) EXPECT_EQ(valued[i], i % 2 ? "Mode=VGAM" : "Mode=VGAL");
  delete f;
}

TEST_F(OperationModels, ThePickerShowsOnlyModelsAndHidesTheEditing) {
  Gat(5, 0, 0, "OP");
  Gal(50, 5, 0, "Modele");
  Exec("UPDATE TBLliggamme SET GAL_MODELE='X', GAL_CODE='M1' WHERE GAL_ID=50");
  Gat(4, 0, 1);
  Gal(41, 4, 10, "Operation");
  TFRMliggamme* f = Open("Visible=False;Filter=GAL_MODELE=\"X\";GATModeF4=X");
  ASSERT_TRUE(f);
  EXPECT_TRUE(f->PickerMode());
  EXPECT_EQ(f->DBN1->NavOptions(), "<>~=");
  EXPECT_FALSE(f->DBEcode->Visible());
  EXPECT_FALSE(f->DBEdesi->Visible());
  EXPECT_FALSE(f->PGCdetail->Visible());
  EXPECT_EQ(f->PANtop->Height(), f->DBN1->Height() + 2 * f->DBN1->Top());
  ASSERT_EQ(f->TBLliggamme->GetReccount(), 1);
  EXPECT_EQ(f->TBLliggamme->Field("GAL_CODE")->GetAsString(), "M1");
  f->DBR1DblClick(nullptr);
  EXPECT_EQ(f->ModalResult(), 1);
  delete f;
  // The nomenclature picker shows the article code instead.
  f = Open("Filter=GAL_MODELE=\"X\";NOTModeF4=X");
  ASSERT_TRUE(f);
  EXPECT_FALSE(f->DBEcode->Visible());
  EXPECT_TRUE(f->EDTartcode->Visible());
  EXPECT_TRUE(f->PGCdetail->Visible());
  EXPECT_EQ(f->DBN1->NavOptions(), "<>~=");
  delete f;
  // The list screen itself: full navigator; "Cas d'emploi" passes the code.
  Exec("UPDATE TBLliggamme SET GAL_CODE='M;FILTER=1=1' WHERE GAL_ID=50");
  f = Open();
  ASSERT_TRUE(f);
  EXPECT_EQ(f->DBN1->NavOptions(), "<>~+~++~-~=");
  f->MNIcasemploiClick(nullptr);
  EXPECT_EQ(Opened,
            (std::vector<std::string>{"FRMcasemploigam|Modal=True; RechID=50;Caption=Cas d'emploi modèle "
                                      "d'opération;Mode=GAM;Code=M,FILTER=1=1;Libelle=Modele"}));
  delete f;
}

TEST_F(OperationModels, TheWhereUsedListTheOperationLookupAndTheProgressTypes) {
  Exec("INSERT INTO TBLarticle (ART_ID, ART_CODE) VALUES (3, 'CADRE')");
  Pst(1, "SCIE");
  Gat(4, 3, 2);
  Gal(41, 4, 10, "Coupe", 0, 1.5, 0, 0, 1);
  Gal(42, 4, 20, "Soudure");
  auto* l = dynamic_cast<TFRMliggampar*>(
      OpenForm("FRMliggampar", "Filter=GAL_PST_ID=1;Titre=Cas d'emplois du poste SCIE"));
  ASSERT_TRUE(l) << (Boxes.empty() ? "" : Boxes.back());
  EXPECT_EQ(l->Caption(), "Cas d'emplois du poste SCIE");
  ASSERT_EQ(l->TBLliggamme->GetReccount(), 1);
  EXPECT_EQ(l->TBLliggamme->Field("GAL_ART_CODE")->GetAsString(), "CADRE");
  EXPECT_EQ(l->TBLliggamme->Field("GAL_GAT_INDICE")->GetAsInteger(), 2);
  l->MNIgammeClick(nullptr);
  EXPECT_EQ(Opened, (std::vector<std::string>{"FRMtetgamme|Modal=True;ArtID=3;Filter=GAT_ID=4"}));
  delete l;
  auto* s = dynamic_cast<TFRMselliggam*>(OpenForm("FRMselliggam", "Filter=GAL_GAT_ID=4 AND GAL_ID<>42"));
  ASSERT_TRUE(s);
  ASSERT_EQ(s->TBLliggamme->GetReccount(), 1);
  EXPECT_EQ(s->TBLliggamme->Field("GAL_PST_CODE")->GetAsString(), "SCIE");
  s->DBR1DblClick(nullptr);
  EXPECT_EQ(s->ModalResult(), mrOk);
  delete s;
  // A progress type named by an operation is kept.
  Exec(
      "INSERT INTO TBLtypavance (TPA_ID, TPA_CODE, TPA_DESI) VALUES (1, 'QTE', 'Quantité'), (2, 'LIB', "
      "'Libre')");
  Exec("UPDATE TBLliggamme SET GAL_TPA_ID=1 WHERE GAL_ID=41");
  auto* t = dynamic_cast<TFRMtypavance*>(OpenForm("FRMtypavance", ""));
  ASSERT_TRUE(t);
  ASSERT_TRUE(t->TBLtypavance->Seek("TPA_ID=%d", {1}));
  try {
    t->TBLtypavance->Delete();
  } catch (...) {
    // The refusal aborts the delete.
  }
  EXPECT_TRUE(BoxSays("Suppression refusée: élément utilisé"));
  ASSERT_TRUE(t->TBLtypavance->Seek("TPA_ID=%d", {2}));
  t->TBLtypavance->Delete();
  EXPECT_EQ(Sel("SELECT TPA_CODE FROM TBLtypavance"), (tavtest::Rows{{"QTE"}}));
  delete t;
}

}  // namespace
