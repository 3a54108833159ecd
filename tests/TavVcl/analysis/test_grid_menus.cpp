// The pivot grid's popups per location (items, tags, checks, enabled
// states) and their commands, the open/close buttons, the double click and
// the property setters.
#include "GridFixture.h"
#include "platform/gui/Menus.h"
#include "platform/gui/ScreenCopy.h"
#include "platform/gui/StdCtrls.h"
#include <cstdlib>
#include "platform/gui/DialogHooks.h"
#include "platform/rtl/Threads.h"

using namespace cubetest;

namespace {

// The menu as "caption#tag" items, "*" when checked, "!" when disabled,
// submenus in brackets.
std::string Dump(const TMenuItem* M) {
  std::string s;
  for (int i = 0; i < M->Count(); ++i) {
    const TMenuItem* it = M->Items(i);
    if (i) s += ", ";
    s += it->Caption();
    if (it->Tag()) s += "#" + std::to_string(it->Tag());
    if (it->Checked()) s += "*";
    if (!it->Enabled()) s += "!";
    if (it->Count()) s += " [" + Dump(it) + "]";
  }
  return s;
}

TMenuItem* FindTag(TMenuItem* M, int Tag) {
  for (int i = 0; i < M->Count(); ++i) {
    if (M->Items(i)->Tag() == Tag) return M->Items(i);
    if (TMenuItem* f = FindTag(M->Items(i), Tag)) return f;
  }
  return nullptr;
}

// One row level of 20 values, C00 to C19.
std::unique_ptr<TKwCube> TwentyCodes() {
  std::vector<std::vector<std::string>> rows;
  for (int i = 0; i < 20; ++i) rows.push_back({"C" + std::string(i < 10 ? "0" : "") + std::to_string(i), "1"});
  auto cube = MakeCube({{"CODE", dtString}, {"V", dtDouble}}, rows);
  DrilledLayout(*cube, {"CODE"}, {}, {{"V", opSum}});
  return cube;
}

class GridMenus : public GridTest {
 protected:
  void SetUp() override {
    GridTest::SetUp();
    Form->Show();
    Application->ProcessMessages();
  }
  // The popup of what lies at (X, Y).
  TPopupMenu* PopupAt(int X, int Y) {
    Grid->FindCell(X, Y, Cube().HitInfo);
    return Grid->BuildPopup();
  }
  std::string MenuAt(int X, int Y) {
    TPopupMenu* m = PopupAt(X, Y);
    return m ? Dump(m->Items()) : "(none)";
  }
  // Builds the popup at (X, Y) and clicks its item of that tag.
  void Click(int X, int Y, int Tag) {
    TPopupMenu* m = PopupAt(X, Y);
    ASSERT_NE(m, nullptr);
    TMenuItem* it = FindTag(m->Items(), Tag);
    ASSERT_NE(it, nullptr) << Tag;
    it->Click();
  }
  std::vector<std::string> Names(const TColumnList& L) {
    std::vector<std::string> v;
    for (const TColumn* c : L) v.push_back(c->Name());
    return v;
  }
};

const std::string kAnneeFilters =
    "Toutes les valeurs#500, -, 2024#501, 2025#502, 2026#503";

TEST_F(GridMenus, TitleAndZonePopups) {
  Standard();
  EXPECT_EQ(MenuAt(150, 8),
            "Colonnes vides visibles#110, Sous-totaux visibles#100*, -, Ordre de tri [Croissant#80, Décroissant#81], "
            "-, Percer [" + kAnneeFilters + "]");
  EXPECT_EQ(MenuAt(30, 24).substr(0, 30), "Lignes vides visibles#111, Sou");
  EXPECT_EQ(MenuAt(50, 8),
            "Colonnes vides visibles#110, Lignes vides visibles#111, -, Voir les sous-totaux des colonnes#90*, "
            "Voir les sous-totaux des lignes#91*");
  Cube().HorzColumns.clear();
  Cube().HorzOpenColumns.clear();
  Cube().ComputeData(true);
  EXPECT_EQ(MenuAt(50, 24 - 8),  // the row title bar moved up to the top
            "Lignes vides visibles#111, Sous-totaux visibles#100*, -, Ordre de tri [Croissant#80, Décroissant#81], "
            "-, Percer [Toutes les valeurs#500, -, Est#501, Nord#502, Sud#503]");
  EXPECT_EQ(MenuAt(8, 8 + 16 - 16), "(none)");  // the corner: nothing
  Grid->FindCell(8, 20, Cube().HitInfo);
  Cube().HitInfo.Location = loEZZone;
  const std::string zone = Dump(Grid->BuildPopup()->Items());
  EXPECT_NE(zone.find("Voir les sous-totaux des colonnes#90*!, Voir les sous-totaux des lignes#91*"), std::string::npos)
      << zone;
}

TEST_F(GridMenus, FilteredColumnsAndDateGroupings) {
  Standard();
  Col(Cube(), "ANNEE")->FilterIndex = 502;
  Cube().ComputeData(true);
  EXPECT_EQ(MenuAt(150, 8),
            "Colonnes vides visibles#110, Sous-totaux visibles#100*, -, Ordre de tri [Croissant#80!, "
            "Décroissant#81!], -, Percer [Ne plus percer#400, -, Toutes les valeurs#500, -, 2024#501, 2025#502*, "
            "2026#503]");
  // A derived date column offers its groupings.
  auto cube = MakeCube({{"D", dtDateTime}, {"V", dtDouble}}, {{"2025-01-10", "1"}, {"2025-05-02", "2"}});
  Grid->SetCube(cube.get());
  TColumn* month = cube->BuildDateCol(Col(*cube, "D"), dp1Month);
  ASSERT_NE(month, nullptr);
  cube->HorzColumns = cube->HorzOpenColumns = {month};
  month->LastLevel = true;
  cube->DataColumns = cube->ShownDataColumns = {Col(*cube, "V")};
  Col(*cube, "V")->CalcOps[0] = opSum;
  cube->ComputeData(true);
  Grid->FindCell(Grid->ColTitleRect.Left + 5, 8, cube->HitInfo);
  const std::string m = Dump(Grid->BuildPopup()->Items());
  EXPECT_NE(m.find("Groupement des Dates [Aucun#106, Semaine#105, Mois#101*, Trimestre#102, Semestre#103, "
                   "Année#104]"),
            std::string::npos)
      << m;
  FindTag(Grid->CurrentPopup()->Items(), 104)->Click();
  EXPECT_EQ(cube->HorzColumns[0]->DatePack, dpYear);
  EXPECT_EQ(cube->ColScroll.size(), 2u);  // 2025 and the total
  Grid->SetCube(nullptr);
}

TEST_F(GridMenus, HeaderPopupDrillsToTheClickedValue) {
  Standard();
  // Second shown row: the line of Est's subtotal; first: Est / Metz.
  const std::string m = MenuAt(100, 40);
  EXPECT_EQ(m.substr(0, m.find(", Percer")), "Percer jusqu'à Metz#504, -") << m;
  Click(30, 40, 501);  // "Percer jusqu'à Est"
  TColumn* region = Col(Cube(), "REGION");
  EXPECT_EQ(region->FilterIndex, 501);
  EXPECT_EQ(Cube().TitleHeight, 32);  // two-line titles
  // Filtered: the filter items stand directly in the popup.
  EXPECT_EQ(MenuAt(30, 16 + 32 + 4), "Ne plus percer#400, -, Toutes les valeurs#500, -, Est#501*, Nord#502, Sud#503");
  Click(30, 16 + 32 + 4, 400);
  EXPECT_EQ(region->FilterIndex, 0);
  EXPECT_EQ(Cube().TitleHeight, 16);
}

TEST_F(GridMenus, AllValuesTwiceFiltersThenUnfilters) {
  Standard();
  TColumn* annee = Col(Cube(), "ANNEE");
  Click(150, 8, 500);
  EXPECT_EQ(annee->FilterIndex, 500);
  EXPECT_EQ(Cube().TitleHeight, 32);
  Click(150, 8, 500);
  EXPECT_EQ(annee->FilterIndex, 0);
  EXPECT_EQ(Cube().TitleHeight, 16);
}

TEST_F(GridMenus, FifteenValuesThenOthersAndTheDialog) {
  auto cube = TwentyCodes();
  Grid->SetCube(cube.get());
  Grid->FindCell(30, 16 + 4, cube->HitInfo);
  ASSERT_EQ(cube->HitInfo.Location, loRowTitle);
  TMenuItem* percer = Grid->BuildPopup()->Items()->Find("Percer");
  ASSERT_NE(percer, nullptr);
  EXPECT_EQ(percer->Count(), 2 + 15 + 1);
  EXPECT_EQ(percer->Items(16)->Caption(), "C14");
  EXPECT_EQ(percer->Items(17)->Caption(), "Autres ...");
  std::vector<std::string> offered;
  int preset = -2;
  Grid->ChooseFilterValue = [&](const std::vector<std::string>& Lines, int Selected) {
    offered = Lines;
    preset = Selected;
    return 17;
  };
  percer->Items(17)->Click();
  EXPECT_EQ(offered.size(), 20u);
  EXPECT_EQ(preset, 0);
  EXPECT_EQ(Col(*cube, "CODE")->FilterIndex, 518);
  EXPECT_EQ(ShownRows(*cube).front(), "C17");
  Grid->SetCube(nullptr);
}

TEST_F(GridMenus, TheOthersDialogSetsTheChosenValue) {
  auto cube = TwentyCodes();
  Grid->SetCube(cube.get());
  auto choose = [&](int Line, TModalResult Result) {
    std::string caption;
    int preset = -2, lines = 0;
    TTimer timer(nullptr);
    timer.SetInterval(20);
    timer.OnTimer = [&](TObject*) {
      TForm* f = nullptr;
      for (int i = 0; i < Screen->FormCount(); ++i)
        if (Screen->Forms(i)->Caption() == "Percer jusqu'à ...") f = Screen->Forms(i);
      if (!f) return;
      caption = f->Caption();
      for (int i = 0; i < f->ComponentCount(); ++i)
        if (auto* list = dynamic_cast<TListBox*>(f->Components(i))) {
          preset = list->ItemIndex();
          lines = list->Items().Count();
          list->SetItemIndex(Line);
        }
      timer.SetEnabled(false);
      if (const char* out = std::getenv("TAV_SHEET_DIR"); out && *out && Result == mrOk) {
        TBitmap shot(f->Width(), f->Height());
        PaintControlTo(f, shot);
        shot.SaveToFileAs(std::string(out) + "/pivot-filter-dialog.png");
      }
      f->SetModalResult(Result);
    };
    Grid->FindCell(30, 16 + 4, cube->HitInfo);
    FindTag(Grid->BuildPopup()->Items(), 499)->Click();
    EXPECT_EQ(caption, "Percer jusqu'à ...");
    EXPECT_EQ(lines, 20);
    return preset;
  };
  EXPECT_EQ(choose(17, mrOk), 0);
  EXPECT_EQ(Col(*cube, "CODE")->FilterIndex, 518);
  // Cancel changes nothing; the dialog opens on the current value.
  EXPECT_EQ(choose(3, mrCancel), 17);
  EXPECT_EQ(Col(*cube, "CODE")->FilterIndex, 518);
  Grid->SetCube(nullptr);
}

TEST_F(GridMenus, DataPopupOperationsAndSlots) {
  Standard({{"MONTANT", opSum}, {"MONTANT", opPercent}});
  EXPECT_EQ(MenuAt(150, 32 + 16 + 4),
            "2/ Champ Montant (Pourcentage relatif) [Somme#206, Pourcentage relatif#208*], -, Supprimer#300, "
            "Ajouter [Montant#301, Montant#302]");
  Click(150, 32 + 4, 208);
  EXPECT_EQ(Col(Cube(), "MONTANT")->CalcOps[0], opPercent);
  // Adding: a number is summed, a text counted.
  Cube().DataColumns = {Col(Cube(), "MONTANT"), Col(Cube(), "VILLE"), Col(Cube(), "QTE")};
  Click(150, 32 + 4, 302);
  Click(150, 32 + 4, 303);
  ASSERT_EQ(Names(Cube().ShownDataColumns), (std::vector<std::string>{"MONTANT", "MONTANT", "VILLE", "QTE"}));
  EXPECT_EQ(Col(Cube(), "VILLE")->CalcOps[2], opCount);
  EXPECT_EQ(Col(Cube(), "QTE")->CalcOps[3], opSum);
  while (Cube().ShownDataColumns.size() < 7) Click(150, 32 + 4, 303);
  EXPECT_NE(MenuAt(150, 36).find("Ajouter! ["), std::string::npos);
  FindTag(Grid->CurrentPopup()->Items(), 303)->Click();  // refused beyond 7 slots
  EXPECT_EQ(Cube().ShownDataColumns.size(), 7u);
  Standard();
  EXPECT_NE(MenuAt(150, 36).find("Supprimer#300!"), std::string::npos);
}

TEST_F(GridMenus, DeleteRemovesTheColumnsFirstSlot) {
  Standard({{"MONTANT", opSum}, {"QTE", opSum}, {"MONTANT", opCount}});
  Col(Cube(), "QTE")->CalcOps[1] = opPercent;
  Click(150, 32 + 2 * 16 + 4, 300);  // from the third slot
  ASSERT_EQ(Names(Cube().ShownDataColumns), (std::vector<std::string>{"QTE", "MONTANT"}));
  EXPECT_EQ(Col(Cube(), "QTE")->CalcOps[0], opPercent);
  EXPECT_EQ(Col(Cube(), "MONTANT")->CalcOps[1], opCount);
}

TEST_F(GridMenus, SingleDataKeepsTheFirstSlotAndShowsNoDataPopup) {
  Standard({{"MONTANT", opSum}, {"QTE", opSum}});
  Grid->SetSingleData(true);
  EXPECT_EQ(Names(Cube().ShownDataColumns), (std::vector<std::string>{"MONTANT"}));
  EXPECT_EQ(MenuAt(150, 36), "(none)");
  Grid->SetSingleData(false);
  EXPECT_EQ(Names(Cube().ShownDataColumns), (std::vector<std::string>{"MONTANT", "QTE"}));
  EXPECT_TRUE(Cube().SavedDataColumns.empty());
}

TEST_F(GridMenus, TotalsAndEmptyLines) {
  Standard();
  const size_t rows = Cube().RowScroll.size();
  Click(100, 24, 100);  // Ville's subtotals: the sums over the towns of each region
  EXPECT_EQ(Cube().RowScroll.size(), rows - 3);
  EXPECT_FALSE(Col(Cube(), "VILLE")->SubTotalsVisible);
  Click(30, 24, 100);   // Région's: the grand total
  EXPECT_EQ(Cube().RowScroll.size(), rows - 4);
  Click(30, 24, 100);
  EXPECT_EQ(ShownRows(Cube()).back(), "TOTAL");
  EXPECT_EQ(Cube().RowScroll.size(), rows - 3);
  Click(50, 8, 91);  // row totals off, then on: every level's
  EXPECT_EQ(Cube().RowScroll.size(), rows - 4);
  Click(50, 8, 91);
  EXPECT_EQ(Cube().RowScroll.size(), rows);
  Click(150, 8, 110);
  EXPECT_TRUE(Cube().EmptyColsVisible);
}

TEST_F(GridMenus, SortOrderCommand) {
  Standard();
  Click(30, 24, 81);
  EXPECT_EQ(Col(Cube(), "REGION")->SortOrder, soDescending);
  EXPECT_EQ(ShownRows(Cube()).front(), "Sud/Nice");
}

TEST_F(GridMenus, OpenCloseKeepsTheDrilledLevels) {
  DrilledLayout(Cube(), {"REGION", "VILLE", "ANNEE"}, {}, {{"MONTANT", opSum}});
  TColumn* region = Col(Cube(), "REGION");
  Grid->OpenClose(0, region);
  EXPECT_EQ(Names(Cube().VertOpenColumns), (std::vector<std::string>{"REGION"}));
  EXPECT_FALSE(region->Drilled);
  EXPECT_TRUE(Col(Cube(), "VILLE")->Drilled);
  Grid->OpenClose(0, region);
  EXPECT_EQ(Names(Cube().VertOpenColumns), (std::vector<std::string>{"REGION", "VILLE", "ANNEE"}));
  Col(Cube(), "VILLE")->Drilled = false;
  Grid->OpenClose(0, nullptr);
  EXPECT_TRUE(Cube().VertOpenColumns.empty());
  Grid->OpenClose(0, nullptr);
  EXPECT_EQ(Names(Cube().VertOpenColumns), (std::vector<std::string>{"REGION", "VILLE"}));
  // Through the mouse: the row axis button closes it again.
  SimulateClick(Grid, 8, 24);
  EXPECT_TRUE(Cube().VertOpenColumns.empty());
}

TEST_F(GridMenus, RightClickOnAnOpenLevelsButtonShowsItsTitlePopup) {
  Standard();
  std::string shown;
  WhenModal([&] {
    if (TPopupMenu* m = Grid->CurrentPopup()) shown = Dump(m->Items());
    SimulatePopupKey(VK_ESCAPE);
  });
  SimulateClick(Grid, 73, 23, mbRight);
  EXPECT_EQ(Cube().HitInfo.Location, loRowTitle);
  EXPECT_EQ(Cube().HitInfo.Column, Col(Cube(), "REGION"));
  EXPECT_EQ(shown.substr(0, 25), "Lignes vides visibles#111");
  EXPECT_EQ(Grid->CurrentPopup(), nullptr);
}

TEST_F(GridMenus, ACubeTooBigForTheMemoryIsReported) {
  std::string shown;
  const TDialogHooks saved = SetDialogHooks({});
  TDialogHooks hooks;
  hooks.MessageBox = [&](const TMessageBoxRequest& R) {
    shown = R.Text;
    return 0;
  };
  SetDialogHooks(hooks);
  Cube().FreeMemoryProbe = [] { return uint64_t(0); };
  Standard();
  SetDialogHooks(saved);
  EXPECT_TRUE(Cube().OutOfMemory);
  EXPECT_EQ(shown, Cube().MemoryMessage);
  EXPECT_FALSE(shown.empty());
}

TEST_F(GridMenus, DoubleClickHandsTheCellOver) {
  Standard();
  int calls = 0;
  std::string vert, horz, value;
  Grid->OnDblClick = [&](TObject*, const std::string& V, const std::string& H, const std::string& C) {
    ++calls;
    vert = V;
    horz = H;
    value = C;
  };
  // Nord / Lille, 2024: the fifth shown line.
  const int y = 32 + 4 * 16 + 4;
  SimulateMouseDown(Grid, mbLeft, 150, y);
  SimulateMouseUp(Grid, mbLeft, 150, y);
  SimulateMouseDown(Grid, mbLeft, 151, y);  // one pixel away: a new measure
  SimulateMouseUp(Grid, mbLeft, 151, y);
  EXPECT_EQ(calls, 0);
  SimulateMouseDown(Grid, mbLeft, 151, y);
  SimulateMouseUp(Grid, mbLeft, 151, y);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(vert, "D,REGION=\"Nord\",VILLE=\"Lille\"");
  EXPECT_EQ(horz, "D,ANNEE=\"2024\"");
  EXPECT_EQ(value, "\"120.50\"");
  // The grand total row and column, and a quote inside a value.
  TLocationInfo i;
  i.VertIndex = Cube().RowScroll.back();
  i.HorzIndex = Cube().ColScroll.back();
  EXPECT_EQ(Grid->DblClickVertFields(i), "T");
  EXPECT_EQ(Grid->DblClickHorzFields(i), "T");
  Cube().SetAsString(1, 0, "L\"ille");
  Cube().ComputeData(true);
  i.VertIndex = Cube().RowScroll[4];
  EXPECT_EQ(Grid->DblClickVertFields(i), "D,REGION=\"Nord\",VILLE=\"L\"\"ille\"");
}

}  // namespace
