// The costing model screen opened offscreen on the model fixture: the
// tabs of each generation, a new operation's number, a duplicated model
// with its operations and time lines, a deletion that asks first, a
// duplicated tab after the user's consent, a component's lookups and the
// sub-costing refusal; the screen drawn in both generations and on each
// page of "Calculs".
#include <gtest/gtest.h>

#include "CostingTest.h"
#include "MVProd/costing/UFRMassistfml.h"
#include "MVProd/costing/UFRMmodchif.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/session/KwQuery.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Forms.h"
#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/controls/KwPageControl.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwTable.h"

TKwRtEnuItem* ENUmetval();

namespace {

using mvtest::S;

class ModelScreen : public mvtest::CostingTest {
 protected:
  void TearDown() override {
    delete Screen;
    CostingTest::TearDown();
  }
  TFRMmodchif* Open() {
    Screen = dynamic_cast<TFRMmodchif*>(OpenForm("FRMmodchif", "", ';'));
    if (Screen) Screen->SetBounds(0, 0, 1000, 700);
    return Screen;
  }
  int64_t Operation(int64_t Mdc, int Oper) {
    return Row("INSERT INTO TBLmdcoper (MDO_MDC_ID, MDO_OPER, MDO_DESI1, MDO_SOC_ID, MDO_SIT_ID) VALUES (%d, %d, %s, 1, "
               "1)",
               {Mdc, Oper, "Op " + S(Oper)});
  }
  TKwTabSheet* Page(const char* Name) { return dynamic_cast<TKwTabSheet*>(Screen->FindComponent(Name)); }
  TFRMmodchif* Screen = nullptr;
};

TEST_F(ModelScreen, TheOlderGenerationsModelItsOperationsDuplicateAndDeletion) {
  const int64_t mdc = Model("M1");
  for (int oper : {10, 20, 25}) {
    const int64_t op = Operation(mdc, oper);
    Sql("INSERT INTO TBLmdcoptps (MTP_MDO_ID, MTP_RANG, MTP_DESI1, MTP_SOC_ID, MTP_SIT_ID) VALUES (%d, 4, 'Réglage', 1, "
        "1), (%d, 9, 'Usinage', 1, 1)",
        {op, op});
  }
  ASSERT_NE(Open(), nullptr) << ::testing::PrintToString(Boxes);
  EXPECT_TRUE(Screen->TBSrsg->TabVisible());
  EXPECT_FALSE(Screen->TBScaract->TabVisible() || Screen->TBSvisu->TabVisible() || Screen->TBSentete->TabVisible());
  TKwTable& m = *Screen->TBLmodchif;
  ASSERT_EQ(m.GetReccount(), 1);
  m.Go(1);
  EXPECT_EQ(Screen->TBLmdcoper->GetReccount(), 3);
  for (const char* page : {"TBSvar", "TBSope", "TBScmp"}) {
    Screen->PGC1->SetActivePage(Page(page));
    RenderToPng(Screen, Shot(std::string("costing-model-calc-") + page + ".png"));
  }
  // A new operation takes the next tens.
  Screen->TBLmdcoper->Insert();
  EXPECT_EQ(Screen->TBLmdcoper->Field("MDO_OPER")->GetAsString(), "30");
  // A chosen post gives its label (the lookup's rule runs when the field takes it).
  Screen->TBLmdcoper->Field("MDO_PST_ID")->SetAsString(S(WorkPost("SCIE", 0)));
  EXPECT_EQ(Screen->TBLmdcoper->Field("MDO_DESI1")->GetAsString(), "SCIE");
  Screen->TBLmdcoper->Cancel();
  if (m.State != dsBrowse) m.Cancel();  // the detail's insert put the model into editing

  // The duplicated model has its own operations and time lines.
  ASSERT_TRUE(m.Duplicate());
  m.Field("MDC_CODE")->SetAsString("M1BIS");
  m.Post();
  const int64_t copy = QueryInt64("SELECT MDC_ID FROM TBLmodchif WHERE MDC_CODE='M1BIS'", {});
  ASSERT_NE(copy, 0);
  EXPECT_EQ(Sel("SELECT MDO_OPER, MTP_RANG, MTP_DESI1 FROM TBLmdcoper JOIN TBLmdcoptps ON MTP_MDO_ID=MDO_ID WHERE "
                "MDO_MDC_ID=" + S(copy) + " ORDER BY MDO_OPER, MTP_RANG"),
            (tavtest::Rows{{"10", "1", "Réglage"}, {"10", "2", "Usinage"}, {"20", "1", "Réglage"},
                           {"20", "2", "Usinage"}, {"25", "1", "Réglage"}, {"25", "2", "Usinage"}}));
  EXPECT_EQ(QueryInt64("SELECT COUNT(*) FROM TBLmdcoper WHERE MDO_MDC_ID=%d", {mdc}), 3) << "the source untouched";

  // Deleting a model with formulas asks: No keeps it, Yes takes all of it.
  ASSERT_TRUE(m.Seek("MDC_ID=%d", {copy}));
  AnswerNo();
  EXPECT_ANY_THROW(m.Delete());
  EXPECT_EQ(Questions.back(), "ATTENTION vous avez des formules sous ce modèle\rConfirmez-vous son annulation?");
  EXPECT_EQ(QueryInt64("SELECT COUNT(*) FROM TBLmdcoper WHERE MDO_MDC_ID=%d", {copy}), 3);
  AnswerYes();
  m.Delete();
  EXPECT_EQ(QueryInt64("SELECT COUNT(*) FROM TBLmodchif WHERE MDC_ID=%d", {copy}), 0);
  EXPECT_EQ(QueryInt64("SELECT COUNT(*) FROM TBLmdcoper WHERE MDO_MDC_ID=%d", {copy}), 0);
  // A model a costing uses stays.
  Costing(mdc);
  ASSERT_TRUE(m.Seek("MDC_ID=%d", {mdc}));
  EXPECT_ANY_THROW(m.Delete());
  EXPECT_EQ(Boxes.back(), "Suppression refusée: élément utilisé");
  EXPECT_EQ(QueryInt64("SELECT COUNT(*) FROM TBLmodchif WHERE MDC_ID=%d", {mdc}), 1);
  // Import refused while the model is edited.
  m.Edit();
  Screen->BTNimptClick(nullptr);
  EXPECT_EQ(Boxes.back(), "Modif sur le modèle en cours\nImport impossible");
  m.Cancel();
  Screen->PGC2->SetActivePage(Screen->TBSrsg);
  RenderToPng(Screen, Shot("costing-model-older-generation.png"));
}

TEST_F(ModelScreen, TheTabbedGenerationDuplicatesATabAfterConsentAndGuardsItsComponents) {
  PAR_B.PutItem("CHIFF_V22", true);
  const int64_t mdc = Model("V1"), other = Model("V2");
  const int64_t tab = Tab(mdc, 1);
  Sql("UPDATE TBLmodongl SET MDG_CODE='ONG1', MDG_DESI='Dimensions' WHERE MDG_ID=%d", {tab});
  const int64_t item = Item("DIM", {.Tab = tab, .Rank = 1});
  Sql("UPDATE TBLrenseig SET RSG_DESI1='Dimensions' WHERE RSG_ID=%d", {item});
  Rubric("Largeur", {.Item = item, .Rank = 1});
  Sql("INSERT INTO TBLmdcart (MDA_MDC_ID, MDA_MDC_IDCHF, MDA_SOC_ID, MDA_SIT_ID) VALUES (%d, %d, 1, 1)", {other, mdc});
  ASSERT_NE(Open(), nullptr);
  EXPECT_FALSE(Screen->TBSrsg->TabVisible());
  EXPECT_TRUE(Screen->TBScaract->TabVisible() && Screen->TBSvisu->TabVisible() && Screen->TBSentete->TabVisible());
  Screen->TBLmodchif->Go(1);
  ASSERT_EQ(Screen->TBLmodchif->Field("MDC_ID")->GetAsString(), S(mdc));
  TKwTable& t = *Screen->TBLmodongl;
  ASSERT_EQ(t.GetReccount(), 1);
  Screen->PGC2->SetActivePage(Screen->TBScaract);
  RenderToPng(Screen, Shot("costing-model-tabbed-generation.png"));
  t.Go(1);
  ASSERT_TRUE(t.Duplicate());
  t.Field("MDG_CODE")->SetAsString("ONG2");
  AnswerYes();
  t.Post();
  EXPECT_EQ(Questions.back(), "Confirmez-vous la duplication de l'onglet ?");
  EXPECT_EQ(QueryInt64("SELECT COUNT(*) FROM TBLrenseig LEFT JOIN TBLmodongl ON MDG_ID=RSG_MDG_ID WHERE MDG_CODE='ONG2' "
                       "AND RSG_CODE LIKE 'DIM-%%' AND RSG_DESI1 LIKE 'Dimensions (%%)'",
                       {}),
            1);
  // A component: article or sub-costing; a model above this one is refused as its sub-costing.
  TKwTable& c = *Screen->TBLmdcart;
  c.Insert();
  EXPECT_TRUE(c.Field("MDA_NOTLIV")->GetAsBoolean());
  // The lookup's after-F4 rule runs when the field takes the chosen model.
  EXPECT_ANY_THROW(c.Field("MDA_MDC_IDCHF")->SetAsString(S(other)));
  EXPECT_EQ(Boxes.back(), "Utilisation du modèle actif en sous-chiffrage interdite");
  c.Field("MDA_MDC_IDCHF")->SetAsString("0");
  Screen->UpdateComponentLookups();
  EXPECT_TRUE(Screen->DLKmda_art_id->Enabled());
  EXPECT_FALSE(Screen->DLKmda_mdc_idchf->Enabled());
  c.Cancel();
}

TEST_F(ModelScreen, AVariablesFormulaIsChangedThroughTheAssistantOnly) {
  const int64_t mdc = Model("M1"), item = Item("C1"), rub = Rubric("LG");
  Sql("UPDATE TBLrenseig SET RSG_DESI1='Tôle' WHERE RSG_ID=%d", {item});
  Place(item, rub, 1);
  ModelItem(mdc, item, 1);
  const std::string stored = "[RSG|" + S(item) + ".RUB|" + S(rub) + "]";
  Variable(mdc, item, "Surface", {.Formula = stored + "*2", .Rank = 1});
  ASSERT_NE(Open(), nullptr);
  Screen->TBLmodchif->Go(1);
  Screen->TBLmdcvar->Go(1);
  EXPECT_EQ(Screen->MemoText("MemFmlV"), "[Tôle.LG]*2") << "shown readable";
  auto memo = [&] {
    TKwCustomQuery q(nullptr);
    q.OpenQuery(TSqlText::Trusted("SELECT * FROM TBLmdcvar WHERE MDV_MDC_ID=" + S(mdc)));
    q.Go(1);
    return q.Field("MDV_FRMVAR")->GetAsString();
  };
  // "Annuler" leaves it; "Valider" stores the assistant's text in reference form.
  std::string given;
  const auto saved = CostingUi().ShowModal;
  for (const bool validate : {false, true}) {
    CostingUi().ShowModal = [&given, validate](TForm& Dialog) {
      auto* assistant = dynamic_cast<TFRMassistfml*>(&Dialog);
      if (!assistant) return static_cast<int>(mrCancel);
      given = assistant->GetFormula();
      assistant->SetFormula("[Tôle.LG]*3");
      return static_cast<int>(validate ? mrOk : mrCancel);
    };
    Screen->BTNassvarClick(nullptr);
    EXPECT_EQ(given, "[Tôle.LG]*2") << "the assistant starts from the readable formula";
    EXPECT_EQ(Screen->MemoText("MemFmlV"), validate ? "[Tôle.LG]*3" : "[Tôle.LG]*2");
  }
  // Alt and Ctrl held by a user who is no administrator: the assistant all the same.
  const int64_t group = PAR_I["USER_GROUP"];
  PAR_I.PutItem("USER_GROUP", 2);
  given.clear();
  SimulateKeyDown(VK_MENU, {ssAlt});
  SimulateKeyDown(VK_CONTROL, {ssAlt, ssCtrl});
  Screen->BTNassvarClick(nullptr);
  SimulateKeyUp(VK_CONTROL, {ssAlt});
  SimulateKeyUp(VK_MENU, {});
  PAR_I.PutItem("USER_GROUP", group);
  EXPECT_EQ(given, "[Tôle.LG]*3");
  CostingUi().ShowModal = saved;
  Screen->TBLmdcvar->Post();
  EXPECT_EQ(memo(), stored + "*3");
}

TEST_F(ModelScreen, AnItemAndARubricAreTakenFromTheFreeOnes) {
  PAR_B.PutItem("CHIFF_V22", true);
  const int64_t mdc = Model("V1"), tab = Tab(mdc, 1);
  const int64_t item = Item("NEW", {.Tab = tab, .Rank = 1});
  const int64_t rub = Rubric("R1", {.Item = item, .Rank = 1});
  const int64_t frame = Item("CADRE");
  Sql("UPDATE TBLrenseig SET RSG_DESI1='Cadre' WHERE RSG_ID=%d", {frame});
  const int64_t free = Rubric("EPAIS", {.Type = "F"});
  Sql("UPDATE TBLrubriques SET RUB_DESI1='Epaisseur', RUB_CAPTION='Ep.', RUB_TYP2=3, RUB_LARGEUR=30 WHERE RUB_ID=%d",
      {free});
  ASSERT_NE(Open(), nullptr) << ::testing::PrintToString(Boxes);
  Screen->TBLmodchif->Go(1);
  Screen->TBLrenseig->Go(1);
  // Closed without a choice: nothing changes.
  Screen->BTNrsgClick(nullptr);
  EXPECT_EQ(Screen->TBLrenseig->State, dsBrowse);
  Dialogs.push_back({});
  Screen->BTNrsgClick(nullptr);
  EXPECT_EQ(Opened.size(), 0u);
  EXPECT_EQ(Screen->TBLrenseig->Field("RSG_CODE")->GetAsString(), "CADRE");
  EXPECT_EQ(Screen->TBLrenseig->Field("RSG_DESI1")->GetAsString(), "Cadre");
  EXPECT_EQ(Screen->TBLrenseig->Field("RSG_RSG_ID")->GetAsString(), S(frame));
  Screen->TBLrenseig->Post();
  ASSERT_TRUE(Screen->TBLrubriques->Seek("RUB_ID=%d", {rub}));
  Dialogs.push_back({});
  Screen->BTNchoixrubClick(nullptr);
  TKwTable& r = *Screen->TBLrubriques;
  EXPECT_EQ(r.Field("RUB_CODE")->GetAsString() + "/" + r.Field("RUB_DESI1")->GetAsString() + "/" +
                r.Field("RUB_CAPTION")->GetAsString() + "/" + r.Field("RUB_TYP2")->GetAsString() + "/" +
                r.Field("RUB_LARGEUR")->GetAsString() + "/" + r.Field("RUB_RUB_ID")->GetAsString(),
            "EPAIS/Epaisseur/Ep./3/30/" + S(free));
  r.Post();
  EXPECT_EQ(QueryValue("SELECT RUB_RSG_ID FROM TBLrubriques WHERE RUB_ID=%d", {rub}), S(item)) << "still the item's";
}

// What the calculation reads of an operation, a time line and a component
// is edited on the screen, each value reaching its row.
TEST_F(ModelScreen, OperationTypesSubcontractingTimeKindsAndRepeatedComponentsAreEdited) {
  const int64_t mdc = Model("M1"), item = Item("C1");
  const int64_t op = Operation(mdc, 10);
  Sql("INSERT INTO TBLmdcoptps (MTP_MDO_ID, MTP_RANG, MTP_DESI1, MTP_SOC_ID, MTP_SIT_ID) VALUES (%d, 1, 'Réglage', 1, 1)",
      {op});
  const int64_t mda = Row("INSERT INTO TBLmdcart (MDA_MDC_ID, MDA_SOC_ID, MDA_SIT_ID) VALUES (%d, 1, 1)", {mdc});
  const int64_t service = Row("INSERT INTO TBLarticle (ART_CODE, ART_TYPE, ART_SOC_ID, ART_SIT_ID) VALUES ('PEINT', %d, "
                              "1, 1)",
                              {ENUtyparticle()->GetIntVal("OPS")});
  ASSERT_NE(Open(), nullptr) << ::testing::PrintToString(Boxes);
  Screen->TBLmodchif->Go(1);
  struct {
    const char* Control;
    TKwTable* Table;
    const char* Field;
    int64_t Value;
    std::string Check;
  } cases[] = {
      {"DENmdo_typop", Screen->TBLmdcoper, "MDO_TYPOP", ENUtypliggam()->GetIntVal("E"),
       "SELECT MDO_TYPOP FROM TBLmdcoper WHERE MDO_ID=" + S(op)},
      {"DLKmdo_art_idst", Screen->TBLmdcoper, "MDO_ART_IDST", service,
       "SELECT MDO_ART_IDST FROM TBLmdcoper WHERE MDO_ID=" + S(op)},
      {"DENmtp_typop", Screen->TBLmdcoptps, "MTP_TYPOP", ENUtypeopgam()->GetIntVal("REG"),
       "SELECT MTP_TYPOP FROM TBLmdcoptps WHERE MTP_MDO_ID=" + S(op)},
      {"DENmda_typlig", Screen->TBLmdcart, "MDA_TYPLIG", ENUmdotypl()->GetIntVal("R"),
       "SELECT MDA_TYPLIG FROM TBLmdcart WHERE MDA_ID=" + S(mda)},
      {"DLKmda_rsg_id", Screen->TBLmdcart, "MDA_RSG_ID", item, "SELECT MDA_RSG_ID FROM TBLmdcart WHERE MDA_ID=" + S(mda)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Control);
    TComponent* control = Screen->FindComponent(c.Control);
    ASSERT_NE(control, nullptr);
    if (auto* e = dynamic_cast<TKwDbEnum*>(control)) {
      EXPECT_EQ(e->DataSource(), c.Table);
      EXPECT_EQ(e->DataField(), c.Field);
    } else {
      auto* l = dynamic_cast<TKwDbLookup*>(control);
      ASSERT_NE(l, nullptr);
      EXPECT_EQ(l->DataSource(), c.Table);
      EXPECT_EQ(l->DataField(), c.Field);
    }
    c.Table->Go(1);
    ASSERT_TRUE(c.Table->Edit());
    c.Table->Field(c.Field)->SetAsInt64(c.Value);
    c.Table->Post();
    EXPECT_EQ(Sel(c.Check).at(0).at(0), S(c.Value));
  }
}

TEST_F(ModelScreen, AComponentsMemoFormulaItsValuationColumnAndTheGridsExport) {
  const int64_t mdc = Model("M1"), item = Item("C1"), rub = Rubric("LG");
  Sql("UPDATE TBLrenseig SET RSG_DESI1='Tôle' WHERE RSG_ID=%d", {item});
  Place(item, rub, 1);
  ModelItem(mdc, item, 1);
  const std::string stored = "[RSG|" + S(item) + ".RUB|" + S(rub) + "]";
  const int64_t mda = Row("INSERT INTO TBLmdcart (MDA_MDC_ID, MDA_METVAL, MDA_SOC_ID, MDA_SIT_ID) VALUES (%d, %d, 1, 1)",
                          {mdc, ENUmetval()->GetIntVal("CHPAR")});
  Blob("TBLmdcart", mda, "MDA_FRMMEMO", stored + "*4");
  ASSERT_NE(Open(), nullptr) << ::testing::PrintToString(Boxes);
  Screen->TBLmodchif->Go(1);
  Screen->TBLmdcart->Go(1);
  EXPECT_EQ(Screen->MemoText("MemFmlMemo"), "[Tôle.LG]*4");
  auto* column = dynamic_cast<TControl*>(Screen->FindComponent("DEDmda_chpmv"));
  ASSERT_NE(column, nullptr);
  EXPECT_TRUE(column->Visible()) << "the method CHPAR names a column";
  Screen->TBLmdcart->Edit();
  Screen->TBLmdcart->Field("MDA_METVAL")->SetAsString(S(ENUmetval()->GetIntVal("PMP")));
  Screen->UpdateValuationField();
  EXPECT_FALSE(column->Visible());
  Screen->TBLmdcart->Cancel();
  // The memo formula through the assistant.
  const auto saved = CostingUi().ShowModal;
  CostingUi().ShowModal = [](TForm& Dialog) {
    auto* assistant = dynamic_cast<TFRMassistfml*>(&Dialog);
    if (!assistant) return static_cast<int>(mrCancel);
    assistant->SetFormula("[Tôle.LG]*5");
    return static_cast<int>(mrOk);
  };
  Screen->BTNassist3Click(nullptr);
  CostingUi().ShowModal = saved;
  EXPECT_EQ(Screen->MemoText("MemFmlMemo"), "[Tôle.LG]*5");
  Screen->TBLmdcart->Post();
  TKwCustomQuery q(nullptr);
  q.OpenQuery(TSqlText::Trusted("SELECT * FROM TBLmdcart WHERE MDA_ID=" + S(mda)));
  q.Go(1);
  EXPECT_EQ(q.Field("MDA_FRMMEMO")->GetAsString(), stored + "*5");
  // The article cell of a component without article: "<Formule>", not with a sub-costing.
  Row("INSERT INTO TBLmdcart (MDA_MDC_ID, MDA_MDC_IDCHF, MDA_SOC_ID, MDA_SIT_ID) VALUES (%d, %d, 1, 1)",
      {mdc, Model("SOUS")});
  Screen->TBLmdcart->Refresh();
  ASSERT_EQ(Screen->TBLmdcart->GetReccount(), 2);
  auto* components = dynamic_cast<TKwDbBrowse*>(Screen->FindComponent("DBRmda"));
  const int article = components->ColIndex("MDA_ART_CODE");
  std::vector<std::string> cells;
  for (int row = 1; row <= 2; ++row) {
    std::string value = components->ColValue(article, row);
    components->OnGetData(components, article, row, value);
    cells.push_back(value);
  }
  EXPECT_EQ(cells, (std::vector<std::string>{"<Formule>", ""}));
  Screen->TBLmdcart->Go(2);
  EXPECT_EQ(Screen->TBLmdcart->Field("MDA_MDC_DESI1CHF")->GetAsString(), "SOUS") << "the sub-costing model's label";
  // Each grid offers its part of the model for export.
  for (const char* grid : {"DBRmdr", "DBR1", "DBRmdo", "DBRmda"}) {
    auto* browse = dynamic_cast<TKwDbBrowse*>(Screen->FindComponent(grid));
    ASSERT_NE(browse, nullptr) << grid;
    std::string items;
    browse->OnPopup(nullptr, items);
    EXPECT_EQ(items, "1=Export;") << grid;
  }
}

}  // namespace
