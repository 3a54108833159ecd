// The lists of the costing building blocks opened offscreen on the model
// fixture: the items of no model tab (all of them for a variable), the
// rubric tables or lists by TypTab, active models alone in choice mode, the
// search edit, the choice closing with OK and the "Ouvrir fiche" item; the
// state tree of the model list; the records of an item (its rubric links
// copied with it, its deletion refused while used) and of a rubric table,
// and the grid of a table's or a list's cells.
#include <gtest/gtest.h>

#include "CostingTest.h"
#include "MVProd/costing/MvCostRecords.h"
#include "MVProd/costing/UFRMcostlists.h"
#include "MVProd/costing/UFRMrenseig.h"
#include "MVProd/costing/UFRMrubtables.h"
#include "TavVcl/controls/KwGrids.h"
#include "TavVcl/controls/KwPageControl.h"
#include "TavVcl/controls/KwPanels.h"
#include "MVProd/costing/UFRMrubriques.h"
#include "TavVcl/controls/KwCheckBox.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Forms.h"

TKwRtEnuItem* ENUetattetnom();

namespace {

using mvtest::S;

class CostLists : public mvtest::CostingTest {
 protected:
  void TearDown() override {
    delete List;
    PAR_B.PutItem("OUVRIR_FIC", false);
    CostingTest::TearDown();
  }
  TFRMcostlist* Open(const std::string& Name, const std::string& Params) {
    delete List;
    List = dynamic_cast<TFRMcostlist*>(OpenForm(Name, Params, ';'));
    return List;
  }
  TFRMcostlist* List = nullptr;

  // An enumerated rubric with its values in rank order.
  int64_t Enumerated(const std::string& Code, std::initializer_list<const char*> Values,
                     std::vector<int64_t>* Ids = nullptr) {
    const int64_t ent =
        Row("INSERT INTO TBLenumtype (ENT_DESI1, ENT_CLASSE, ENT_SOC_ID, ENT_SIT_ID) VALUES (%s, 'Z', 1, 1)", {Code});
    int rank = 0;
    for (const char* v : Values) {
      const int64_t enu = Row("INSERT INTO TBLenumeres (ENU_ENT_ID, ENU_DESI1, ENU_RANG, ENU_SOC_ID, ENU_SIT_ID) "
                              "VALUES (%d, %s, %d, 1, 1)",
                              {ent, std::string(v), ++rank});
      if (Ids) Ids->push_back(enu);
    }
    const int64_t rub = Rubric(Code);
    Sql("UPDATE TBLrubriques SET RUB_ENT_ID=%d WHERE RUB_ID=%d", {ent, rub});
    return rub;
  }
  template <class F>
  std::unique_ptr<F> OpenRecord(const std::string& Name, const std::string& Params) {
    return std::unique_ptr<F>(dynamic_cast<F*>(OpenForm(Name, Params, ';')));
  }
  int64_t Count(const std::string& Sql) { return std::stoll(Sel(Sql).at(0).at(0)); }
};

TEST_F(CostLists, EachListFiltersItsRowsAndChoosesOrOpens) {
  const int64_t mdc = Model("M1"), tab = Tab(mdc, 1);
  Item("LIBRE");
  Item("ONGLET", {.Tab = tab});
  ASSERT_NE(Open("FRMrsglist", ""), nullptr) << ::testing::PrintToString(Boxes);
  EXPECT_EQ(List->TBLlist->GetReccount(), 1) << "the items of no model tab";
  ASSERT_NE(Open("FRMrsglist", "From=MDV"), nullptr);
  EXPECT_EQ(List->TBLlist->GetReccount(), 2);
  // The search edit filters on every change.
  List->EDIfltdyn->SetText("ONG");
  EXPECT_EQ(List->TBLlist->GetReccount(), 1);
  EXPECT_EQ(List->TBLlist->Field("RSG_CODE")->GetAsString(), "ONGLET");

  // Models: active ones alone in choice mode, where a double-click chooses.
  Sql("UPDATE TBLmodchif SET MDC_ETAT=%d WHERE MDC_ID=%d", {ENUetattetnom()->GetIntVal("A"), mdc});
  Model("ETUDE");
  ASSERT_NE(Open("FRMmdclist", ""), nullptr);
  EXPECT_EQ(List->TBLlist->GetReccount(), 2);
  EXPECT_FALSE(List->ChoiceMode());
  // The state tree: each child keeps the models of its state.
  auto* models = dynamic_cast<TFRMmdclist*>(List);
  ASSERT_NE(models->TRVetat, nullptr);
  models->SelectState(1);
  EXPECT_EQ(List->TBLlist->GetReccount(), 1) << "active";
  models->SelectState(3);
  EXPECT_EQ(List->TBLlist->GetReccount(), 0) << "blocked";
  models->SelectState(0);
  EXPECT_EQ(List->TBLlist->GetReccount(), 2) << "the root shows all";
  models->SelectState(1);
  RenderToPng(List, Shot("costing-model-list-state-tree.png"));
  ASSERT_NE(Open("FRMmdclist", "Modal=true;Visible=false;AppelF4=X"), nullptr);
  EXPECT_TRUE(List->ChoiceMode());
  models = dynamic_cast<TFRMmdclist*>(List);
  models->SelectState(0);
  ASSERT_EQ(List->TBLlist->GetReccount(), 1) << "whatever node, active models alone";
  EXPECT_EQ(List->TBLlist->Field("MDC_ID")->GetAsString(), S(mdc));
  List->DBR1DblClick(nullptr);
  EXPECT_EQ(List->ModalResult(), mrOk);

  // Rubric tables or lists; the menu's "Ouvrir fiche" with OUVRIR_FIC.
  const int64_t a = Rubric("A"), b = Rubric("B");
  Sql("INSERT INTO TBLrubtabtet (RTT_DESI1, RTT_RUB_ID1, RTT_RUB_ID2, RTT_SOC_ID, RTT_SIT_ID) VALUES ('Tableau', %d, "
      "%d, 1, 1), ('Liste', %d, 0, 1, 1)",
      {a, b, a});
  ASSERT_NE(Open("FRMrttlist", "TypTab=LST"), nullptr);
  ASSERT_EQ(List->TBLlist->GetReccount(), 1);
  EXPECT_EQ(List->TBLlist->Field("RTT_DESI1")->GetAsString(), "Liste");
  EXPECT_EQ(List->Caption(), "liste des listes de rubriques");
  EXPECT_GE(List->DBR1->ColIndex("RTT_RESNOM"), 0) << "a list shows its result name";
  EXPECT_LT(List->DBR1->ColIndex("RTT_RUB_DESI12"), 0);
  ASSERT_NE(Open("FRMrttlist", "TypTab=TAB"), nullptr);
  ASSERT_EQ(List->TBLlist->GetReccount(), 1);
  EXPECT_EQ(List->TBLlist->Field("RTT_DESI1")->GetAsString(), "Tableau");
  std::string items;
  List->DBR1->OnPopup(nullptr, items);
  EXPECT_EQ(items, "");
  PAR_B.PutItem("OUVRIR_FIC", true);
  List->DBR1->OnPopup(nullptr, items);
  EXPECT_EQ(items, "950=Ouvrir fiche;");
  ASSERT_NE(Open("FRMrublist", "Filter=RUB_RSG_ID=0"), nullptr);
  EXPECT_EQ(List->TBLlist->GetReccount(), 2);
  RenderToPng(List, Shot("costing-rubric-list.png"));
}

TEST_F(CostLists, TheRubricsTypeBoxesFollowItsTypeAndNoneTickedKeepsIt) {
  const int64_t rub = Rubric("LG", {.Type = "F"});
  auto* r = dynamic_cast<TFRMrubriques*>(OpenForm("FRMrubriques", "Seek=" + S(rub), ';'));
  ASSERT_NE(r, nullptr) << ::testing::PrintToString(Boxes);
  std::unique_ptr<TFRMrubriques> owner(r);
  ASSERT_EQ(r->TBLrubriques->Field("RUB_ID")->GetAsString(), S(rub));
  EXPECT_TRUE(r->CHKdecimal->Checked());
  EXPECT_FALSE(r->CHKtexte->Checked() || r->CHKdate->Checked() || r->CHKentier->Checked() || r->CHKbooleen->Checked());
  auto type = [&] { return QueryValue("SELECT RUB_TYPE FROM TBLrubriques WHERE RUB_ID=%d", {rub}); };
  // None ticked keeps it; the first ticked gives it.
  r->CHKdecimal->SetChecked(false);
  EXPECT_EQ(r->TBLrubriques->State, dsEdit) << "a box edits the rubric";
  r->TBLrubriques->Field("RUB_DESI1")->SetAsString("Longueur");
  r->TBLrubriques->Post();
  EXPECT_EQ(type(), "F");
  // One group: ticking a box unticks the others.
  r->CHKbooleen->SetChecked(true);
  r->CHKentier->SetChecked(true);
  EXPECT_FALSE(r->CHKdecimal->Checked() || r->CHKbooleen->Checked());
  r->TBLrubriques->Post();
  EXPECT_EQ(type(), "E");
  r->TBLrubriques->Refresh();
  EXPECT_TRUE(r->CHKentier->Checked());
}

TEST_F(CostLists, AnItemsRecordCopiesItsRubricsAndIsNotDeletedWhileUsed) {
  const int64_t mdc = Model("M1"), free = Item("DIM"), other = Item("AUTRE");
  Item("ONGLET", {.Tab = Tab(mdc, 1)});
  Place(free, Rubric("LG"), 1);
  Place(free, Rubric("LA"), 2);
  auto r = OpenRecord<TFRMrenseig>("FRMrenseig", "Seek=" + S(free) + ";Caption=Fiche renseignement : %s;Code=RSG_CODE");
  ASSERT_NE(r, nullptr) << ::testing::PrintToString(Boxes);
  EXPECT_EQ(r->TBLrenseig->GetReccount(), 2) << "the items of no model tab";
  ASSERT_EQ(r->TBLrenseig->Field("RSG_ID")->GetAsString(), S(free));
  EXPECT_EQ(r->Caption(), "Fiche renseignement : DIM");
  // The links follow the item while their page shows.
  auto* pages = dynamic_cast<TKwPageControl*>(r->FindComponent("PGC1"));
  ASSERT_NE(pages, nullptr);
  pages->SetActivePage(dynamic_cast<TKwTabSheet*>(r->FindComponent("TBSrubriques")));
  EXPECT_EQ(r->TBLrenseigrub->GetReccount(), 2);
  RenderToPng(r.get(), Shot("costing-item-record.png"));

  // A saved copy takes the rubric links.
  ASSERT_TRUE(r->TBLrenseig->Duplicate());
  r->TBLrenseig->Field("RSG_CODE")->SetAsString("DIM2");
  r->TBLrenseig->Post();
  const int64_t copy = Count("SELECT COALESCE(MAX(RSG_ID), 0) FROM TBLrenseig WHERE RSG_CODE='DIM2'");
  ASSERT_NE(copy, 0);
  EXPECT_EQ(Sel("SELECT RRB_RANG, RUB_CODE FROM TBLrenseigrub JOIN TBLrubriques ON RUB_ID=RRB_RUB_ID WHERE "
                "RRB_RSG_ID=" + S(copy) + " ORDER BY RRB_RANG"),
            (tavtest::Rows{{"1", "LG"}, {"2", "LA"}}));

  // Used by a model or an operation: refused, nothing deleted.
  ModelItem(mdc, free, 1);
  Row("INSERT INTO TBLmdcoper (MDO_MDC_ID, MDO_OPER, MDO_RSG_ID, MDO_SOC_ID, MDO_SIT_ID) VALUES (%d, 10, %d, 1, 1)",
      {mdc, other});
  for (int64_t used : {free, other}) {
    ASSERT_TRUE(r->TBLrenseig->Seek("RSG_ID=%d", {used}));
    Boxes.clear();
    EXPECT_ANY_THROW(r->TBLrenseig->Delete());
    EXPECT_EQ(Boxes, (std::vector<std::string>{"Suppression refusée: élément utilisé dans les modèles de chiffrage"}));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM TBLrenseig WHERE RSG_ID=" + S(used)), 1);
  }
  EXPECT_EQ(Count("SELECT COUNT(*) FROM TBLrenseigrub WHERE RRB_RSG_ID=" + S(free)), 2);
  // The unused copy goes with its links.
  ASSERT_TRUE(r->TBLrenseig->Seek("RSG_ID=%d", {copy}));
  r->TBLrenseig->Delete();
  EXPECT_EQ(Count("SELECT COUNT(*) FROM TBLrenseig WHERE RSG_ID=" + S(copy)), 0);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM TBLrenseigrub WHERE RRB_RSG_ID=" + S(copy)), 0);
}

TEST_F(CostLists, ARubricTablesGridShowsItsCellsAndSavesWhatIsTyped) {
  std::vector<int64_t> sizes, metals;
  const int64_t size = Enumerated("TAILLE", {"Petit", "Moyen", "Grand"}, &sizes);
  const int64_t metal = Enumerated("METAL", {"Acier", "Alu"}, &metals);
  const int64_t rtt = RubricTable("Prix", size, metal);
  Cell(rtt, sizes[0], metals[0], "10");
  Cell(rtt, sizes[2], metals[1], "32");

  auto g = OpenRecord<TFRMrubtablig>("FRMrubtablig", "RttID=" + S(rtt) + ";sFrom=RTT;TypTab=TAB");
  ASSERT_NE(g, nullptr) << ::testing::PrintToString(Boxes);
  TKwStringGrid& grid = *g->Grid;
  ASSERT_EQ(grid.ColCount(), 3);
  ASSERT_EQ(grid.RowCount(), 4);
  EXPECT_EQ(grid.Cols(0), (std::vector<std::string>{"", "Petit", "Moyen", "Grand"}));
  EXPECT_EQ(grid.Rows(0), (std::vector<std::string>{"", "Acier", "Alu"}));
  EXPECT_EQ(grid.Cols(1), (std::vector<std::string>{"Acier", "10", "", ""}));
  EXPECT_EQ(grid.Cols(2), (std::vector<std::string>{"Alu", "", "", "32"}));
  EXPECT_TRUE(g->Cell(1, 1)->Stored);
  EXPECT_EQ(g->Cell(2, 2)->RowValue, sizes[1]);
  EXPECT_EQ(g->Cell(2, 2)->ColumnValue, metals[1]);
  EXPECT_EQ(grid.ColWidths(0), 200);
  EXPECT_EQ(grid.ColWidths(1), 80);
  EXPECT_EQ(g->ClientWidth(), 200 + 2 * 80 + 40);
  EXPECT_EQ(g->ClientHeight(), 140 + 3 * 16);
  EXPECT_FALSE(g->PANval->Visible());

  // One typed cell: the validation panel; "V" inserts exactly one row.
  g->CellTyped(2, 2, "21");
  EXPECT_TRUE(g->PANval->Visible());
  RenderToPng(g.get(), Shot("costing-rubric-table-grid.png"));
  g->BTNokClick(nullptr);
  EXPECT_FALSE(g->PANval->Visible());
  EXPECT_EQ(Sel("SELECT RTL_ENU_ID1, RTL_ENU_ID2, RTL_VALEUR FROM TBLrubtablig WHERE RTL_RTT_ID=" + S(rtt) +
                " ORDER BY RTL_ID"),
            (tavtest::Rows{
                {S(sizes[0]), S(metals[0]), "10"}, {S(sizes[2]), S(metals[1]), "32"}, {S(sizes[1]), S(metals[1]), "21"}}));
  // A stored cell typed again is updated in place.
  g->CellTyped(1, 1, "11");
  g->BTNokClick(nullptr);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM TBLrubtablig WHERE RTL_RTT_ID=" + S(rtt)), 3);
  EXPECT_EQ(QueryValue("SELECT RTL_VALEUR FROM TBLrubtablig WHERE RTL_ENU_ID1=%d AND RTL_ENU_ID2=%d",
                       {sizes[0], metals[0]}),
            "11");
  // Unsaved changes: "X" and closing ask; No keeps the form.
  g->CellTyped(1, 2, "15");
  AnswerNo();
  EXPECT_ANY_THROW(g->BTNcancelClick(nullptr));
  EXPECT_EQ(g->ModalResult(), mrNone);
  bool canClose = true;
  AnswerNo();
  g->FRMrubtabligCloseQuery(nullptr, canClose);
  EXPECT_FALSE(canClose);
  EXPECT_EQ(Boxes.back(), "Confirmez-vous l'abandon des modifications");
  AnswerYes();
  g->BTNcancelClick(nullptr);
  EXPECT_EQ(g->ModalResult(), mrCancel);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM TBLrubtablig WHERE RTL_RTT_ID=" + S(rtt)), 3);

  // A list: one column headed by its result name, cells stored with 0.
  const int64_t list = RubricTable("Coef", size);
  Sql("UPDATE TBLrubtabtet SET RTT_RESNOM='Coefficient' WHERE RTT_ID=%d", {list});
  g.reset();
  g = OpenRecord<TFRMrubtablig>("FRMrubtablig", "RttID=" + S(list) + ";TypTab=LST");
  ASSERT_NE(g, nullptr) << ::testing::PrintToString(Boxes);
  EXPECT_EQ(g->Grid->Rows(0), (std::vector<std::string>{"", "Coefficient"}));
  g->CellTyped(1, 3, "1.5");
  g->BTNokClick(nullptr);
  EXPECT_EQ(Sel("SELECT RTL_ENU_ID1, RTL_ENU_ID2, RTL_VALEUR FROM TBLrubtablig WHERE RTL_RTT_ID=" + S(list)),
            (tavtest::Rows{{S(sizes[2]), "0", "1.5"}}));
  RenderToPng(g.get(), Shot("costing-rubric-list-grid.png"));

  // A row rubric without values: the grid does not open.
  const int64_t bare = RubricTable("Vide", Rubric("SANS"), metal);
  Boxes.clear();
  g.reset();
  g = OpenRecord<TFRMrubtablig>("FRMrubtablig", "RttID=" + S(bare) + ";TypTab=TAB");
  EXPECT_EQ(g, nullptr);
  EXPECT_EQ(Boxes, (std::vector<std::string>{"Pas de lignes définies dans la rubriques des lignes"}));
}

TEST_F(CostLists, ARubricTablesRecordOpensItsGridAndAsksBeforeDeletingItsCells) {
  std::vector<int64_t> sizes, metals;
  const int64_t size = Enumerated("TAILLE", {"Petit"}, &sizes), metal = Enumerated("METAL", {"Acier"}, &metals);
  const int64_t rtt = RubricTable("Prix", size, metal);
  RubricTable("Coef", size);
  Cell(rtt, sizes[0], metals[0], "10");
  auto t = OpenRecord<TFRMrubtabtet>("FRMrubtabtet", "Seek=" + S(rtt) + ";TypTab=TAB");
  ASSERT_NE(t, nullptr) << ::testing::PrintToString(Boxes);
  EXPECT_EQ(t->TBLrubtabtet->GetReccount(), 1) << "tables only";
  EXPECT_TRUE(t->DLKrtt_rub_id2->Visible());
  EXPECT_EQ(t->DLKrtt_rub_id1->OpenParams, "AppelF4=X;Filter=RUB_ENT_ID>0");
  RenderToPng(t.get(), Shot("costing-rubric-table-record.png"));
  t->BTNsaisClick(nullptr);
  ASSERT_EQ(Opened.size(), 1u);
  EXPECT_EQ(Opened[0].first, "FRMrubtablig");
  EXPECT_EQ(Opened[0].second,
            "Modal=true;Visible=true;RttID=" + S(rtt) + ";sFrom=RTT;Filter=RTL_RTT_ID=" + S(rtt) + ";TypTab=TAB");
  // No keeps the table and its cells; Yes removes both.
  AnswerNo();
  EXPECT_ANY_THROW(t->TBLrubtabtet->Delete());
  EXPECT_EQ(Boxes.back(), "Confirmez-vous la suppression des données \rdu tableau associées");
  EXPECT_EQ(Count("SELECT COUNT(*) FROM TBLrubtablig WHERE RTL_RTT_ID=" + S(rtt)), 1);
  AnswerYes();
  t->TBLrubtabtet->Delete();
  EXPECT_EQ(Count("SELECT COUNT(*) FROM TBLrubtabtet WHERE RTT_ID=" + S(rtt)), 0);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM TBLrubtablig WHERE RTL_RTT_ID=" + S(rtt)), 0);

  t.reset();
  auto l = OpenRecord<TFRMrubtabtet>("FRMrubtabtet", "TypTab=LST");
  ASSERT_NE(l, nullptr);
  ASSERT_EQ(l->TBLrubtabtet->GetReccount(), 1) << "lists only";
  EXPECT_EQ(l->TBLrubtabtet->Field("RTT_DESI1")->GetAsString(), "Coef");
  EXPECT_FALSE(l->DLKrtt_rub_id2->Visible());
  RenderToPng(l.get(), Shot("costing-rubric-list-record.png"));
}

}  // namespace
