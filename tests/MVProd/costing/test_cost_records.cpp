// The value records of costings and work posts: creation from the models
// of both generations with the occurrence dialog, the work post's pruning
// and renumbering, the entry controls written back and the cells of a
// rubric table.
#include <gtest/gtest.h>

#include <memory>

#include "CostingTest.h"
#include "MVProd/costing/MvCostRecords.h"
#include "TavVcl/controls/KwComboBox.h"
#include "TavVcl/controls/KwCtrls.h"
#include "TavVcl/controls/KwEdit.h"
#include "platform/gui/Grids.h"
#include "platform/rtl/Exceptions.h"

namespace {

using mvtest::Joined;
using mvtest::S;


class CostRecords : public mvtest::CostingTest {};

// Older model: the multiple item "Trou" (two placed rubrics, one variable),
// then "Tôle" (one rubric), a model row whose item is gone and the multiple
// item "Lumière" (one rubric).
TEST_F(CostRecords, TheCountsOfTheMultipleItemsMakeTheOccurrences) {
  const int64_t mdc = Model("M1");
  const int64_t hole = Item("Trou"), sheet = Item("Tôle");
  const int64_t slot = Item("Lumière"), width = Rubric("Largeur");
  Place(slot, width, 1);
  const int64_t r1 = Rubric("Diamètre"), r2 = Rubric("Profondeur"), r3 = Rubric("Épaisseur");
  Place(hole, r1, 1);
  Place(hole, r2, 2);
  Place(sheet, r3, 1);
  const int64_t var = Variable(mdc, hole, "Section");
  ModelItem(mdc, hole, 1, true);
  ModelItem(mdc, sheet, 2);
  ModelItem(mdc, 99999, 3);
  ModelItem(mdc, slot, 4, true);
  const int64_t cdt = Costing(mdc);
  const std::string h = S(hole), t = S(sheet), a = S(r1), b = S(r2), v = S(var);
  auto occurrence = [&](int K, const std::string& Total, const std::string& Value) {
    const std::string k = S(K);
    return std::vector<std::string>{h + "/" + a + "/0/" + k + "/" + Total + "/0=" + Value,
                                    h + "/" + b + "/0/" + k + "/" + Total + "/0=" + Value,
                                    h + "/0/" + v + "/" + k + "/" + Total + "/0=" + Value};
  };
  struct TCase {
    std::string Count;
    std::vector<std::string> Hole;
  };
  std::vector<std::string> three;
  for (int k = 1; k <= 3; ++k)
    for (const std::string& r : occurrence(k, "3", "")) three.push_back(r);
  const std::vector<TCase> cases = {
      {"3", three},
      {"0", occurrence(1, "0", "0")},
      {"-1", occurrence(1, "-1", "")},
      {"abc", occurrence(1, "1", "")},
      {"", occurrence(1, "1", "")},
  };
  for (const TCase& c : cases) {
    Captions.clear();
    Dialogs.push_back({.Edits = {{"Edit1", c.Count}, {"Edit2", "2"}},
                       .Shot = c.Count == "3" ? "costing-occurrence-counts-dialog.png" : ""});
    CreatRSDFromCDT(cdt);
    EXPECT_EQ(Captions, std::vector<std::string>{"Nombre d'occurences"}) << c.Count;
    std::vector<std::string> expected = c.Hole;
    expected.push_back(t + "/" + S(r3) + "/0/1/1/1=");
    // The second multiple item, asked twice, after the row without item.
    expected.push_back(S(slot) + "/" + S(width) + "/0/1/2/3=");
    expected.push_back(S(slot) + "/" + S(width) + "/0/2/2/3=");
    EXPECT_EQ(Records("RSD_CDT_ID", cdt), expected) << c.Count;
  }
  EXPECT_EQ(Sel("SELECT COUNT(*) FROM TBLrenseigdat WHERE RSD_RSG_ID=99999")[0][0], "0");

  // Cancelling the dialog leaves the former records.
  const std::string before = Sel("SELECT GROUP_CONCAT(RSD_ID ORDER BY RSD_ID) FROM TBLrenseigdat")[0][0];
  Dialogs.push_back({.Validate = false});
  CreatRSDFromCDT(cdt);
  EXPECT_EQ(Sel("SELECT GROUP_CONCAT(RSD_ID ORDER BY RSD_ID) FROM TBLrenseigdat")[0][0], before);

  // A costing id of 0 aborts before anything.
  EXPECT_THROW(CreatRSDFromCDT(0), EAbort);
  EXPECT_EQ(Warnings.back(), "Paramètre commande non transmis : ABANDON\r\n(CreatRSDFromCDT)");
  EXPECT_THROW(CreatRSDFromCDTV22(0), EAbort);
  EXPECT_EQ(Warnings.back(), "Paramètre commande non transmis : ABANDON\r\n(CreatRSDFromCDT)");
}

TEST_F(CostRecords, AModelWithoutMultipleItemsAsksNothing) {
  const int64_t mdc = Model("M1"), sheet = Item("Tôle"), r = Rubric("Épaisseur");
  Place(sheet, r, 1);
  ModelItem(mdc, sheet, 1);
  const int64_t cdt = Costing(mdc);
  CreatRSDFromCDT(cdt);
  EXPECT_TRUE(Captions.empty());
  EXPECT_EQ(Records("RSD_CDT_ID", cdt), std::vector<std::string>{S(sheet) + "/" + S(r) + "/0/1/1/0="});
}

// Tabbed model: tab 1 holds the multiple item "Trou" and its rubric, tab 2
// the item "Note" without rubrics, tab 3 nothing.
TEST_F(CostRecords, TabbedModelsTakeTheItemsOfTheirTabs) {
  PAR_B.PutItem("CHIFF_V22", true);
  const int64_t mdc = Model("M1");
  const int64_t t1 = Tab(mdc, 1), t2 = Tab(mdc, 2);
  Tab(mdc, 3);
  const int64_t hole = Item("Trou", {.Multiple = true, .Tab = t1, .Rank = 1});
  const int64_t note = Item("Note", {.Tab = t2, .Rank = 1});
  const int64_t r = Rubric("Diamètre", {.Item = hole, .Rank = 1});
  const int64_t cdt = Costing(mdc);
  Dialogs.push_back({.Edits = {{"Edit1", "2"}}});
  CreatRSDFromCDTV22(cdt);
  EXPECT_EQ(Captions, std::vector<std::string>{"Nombre d'occurences"});
  const std::string h = S(hole), n = S(note);
  EXPECT_EQ(Records("RSD_CDT_ID", cdt),
            (std::vector<std::string>{h + "/" + S(r) + "/0/1/2/0=", h + "/" + S(r) + "/0/2/2/0=", n + "/0/0/1/1/1="}));
  EXPECT_EQ(Sel("SELECT GROUP_CONCAT(RSD_MDG_ID ORDER BY RSD_ID) FROM TBLrenseigdat")[0][0],
            S(t1) + "," + S(t1) + "," + S(t2));
}

TEST_F(CostRecords, AWorkPostKeepsItsValuesAcrossRunsAndPoles) {
  const int64_t everywhere = Item("Général", {.Post = true});
  const int64_t first = Item("Pôle 1", {.Post = true, .Pole = 1});
  const int64_t second = Item("Pôle 2", {.Post = true, .Pole = 2});
  const int64_t bare = Item("Sans rubrique", {.Post = true});
  Item("Pas un poste");
  const int64_t g1 = Rubric("Cadence"), g2 = Rubric("Réglage"), a = Rubric("Outil"), b = Rubric("Moule");
  Place(everywhere, g1, 1);
  Place(everywhere, g2, 2);
  Place(first, a, 1);
  Place(second, b, 1);
  const int64_t pst = WorkPost("P1", 1);
  CreatRSDFromPST(pst);
  const std::string G = S(everywhere);
  EXPECT_EQ(Records("RSD_PST_ID", pst),
            (std::vector<std::string>{G + "/" + S(g1) + "/0/1/1/0=", G + "/" + S(g2) + "/0/1/1/0=",
                                      S(first) + "/" + S(a) + "/0/1/1/1=", S(bare) + "/0/0/1/1/2="}));
  Sql("UPDATE TBLrenseigdat SET RSD_VALEUR='5' WHERE RSD_RUB_ID=%d", {g1});
  Sql("UPDATE TBLrenseigdat SET RSD_VALEUR='7' WHERE RSD_RUB_ID=%d", {a});
  Sql("UPDATE TBLrenseigdat SET RSD_VALEUR='note' WHERE RSD_RSG_ID=%d", {bare});
  CreatRSDFromPST(pst);
  EXPECT_EQ(Records("RSD_PST_ID", pst),
            (std::vector<std::string>{G + "/" + S(g1) + "/0/1/1/0=5", G + "/" + S(g2) + "/0/1/1/0=",
                                      S(first) + "/" + S(a) + "/0/1/1/1=7", S(bare) + "/0/0/1/1/2="}));
  // Moved to pole 2: the first pole's item goes, the second's comes, the
  // items for all poles keep their values.
  Sql("UPDATE TBLposte SET PST_POP_ID=2 WHERE PST_ID=%d", {pst});
  CreatRSDFromPST(pst);
  EXPECT_EQ(Records("RSD_PST_ID", pst),
            (std::vector<std::string>{G + "/" + S(g1) + "/0/1/1/0=5", G + "/" + S(g2) + "/0/1/1/0=",
                                      S(second) + "/" + S(b) + "/0/1/1/1=", S(bare) + "/0/0/1/1/2="}));
  EXPECT_THROW(CreatRSDFromPST(0), EAbort);
  EXPECT_EQ(Warnings.back(), "Paramètre poste non transmis : ABANDON\r\n(CreatRSDFromPST)");
}

TEST_F(CostRecords, EntryControlsAreWrittenBackAsTheyStand) {
  const int64_t cdt = Costing(Model("M1"));
  std::vector<int64_t> ids;
  for (int i = 0; i < 5; ++i) ids.push_back(Stored({.Costing = cdt, .Item = 1, .Rubric = i + 1, .Value = "avant"}));
  TComponent screen(nullptr);
  auto edit = [&](int64_t Tag, const std::string& Text, bool Numeric) {
    auto* e = new TKwEdit(&screen);
    e->SetTag(Tag);
    if (Numeric) e->SetEditStyle(esNumeric);
    e->SetText(Text);
  };
  edit(ids[0], "premier, jamais lu", false);
  edit(ids[1], "abc", true);
  edit(ids[2], "12.5", true);
  edit(ids[3], "dit \"bonjour\" l'ami", false);
  edit(0, "sans enregistrement", false);
  auto* combo = new TKwComboBox(&screen);
  combo->SetTag(ids[4]);
  combo->SetText("Acier; DELETE FROM TBLrenseigdat");
  SaveRSDFromControls(screen);
  const auto rows = Sel("SELECT RSD_VALEUR FROM TBLrenseigdat ORDER BY RSD_ID");
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0][0], "avant");
  EXPECT_EQ(rows[1][0], "0");
  EXPECT_EQ(rows[2][0], "12.5");
  EXPECT_EQ(rows[3][0], "dit \"bonjour\" l'ami");
  EXPECT_EQ(rows[4][0], "Acier; DELETE FROM TBLrenseigdat");
}

TEST_F(CostRecords, ARubricTableGridWritesItsCells) {
  const int64_t rtt = RubricTable("Prix", Rubric("Longueur"), Rubric("Largeur"));
  const int64_t c1 = Key("10"), c2 = Key("20"), r1 = Key("1");
  const int64_t stored = Cell(rtt, r1, c1, "ancien");
  TStringGrid grid(nullptr);
  grid.SetColCount(3);
  grid.SetRowCount(2);
  std::vector<std::unique_ptr<TDataRTL>> cells;
  auto put = [&](int Col, int Row, int64_t Column, int64_t RowValue, const std::string& Text) {
    cells.push_back(std::make_unique<TDataRTL>());
    cells.back()->ColumnValue = Column;
    cells.back()->RowValue = RowValue;
    cells.back()->Text = Text;
    grid.SetObjects(Col, Row, cells.back().get());
  };
  put(0, 0, 0, 0, "en-tête");  // the first row and column are never written
  put(1, 1, c1, r1, "nouveau");
  put(2, 1, c2, r1, "");
  for (int run = 0; run < 2; ++run) {
    SaveRubricTableGrid(rtt, grid);
    const auto rows = Sel("SELECT RTL_ID, RTL_ENU_ID1, RTL_ENU_ID2, COALESCE(RTL_VALEUR,'') FROM TBLrubtablig "
                          "ORDER BY RTL_ID");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{S(stored), S(r1), S(c1), "nouveau"}));
    EXPECT_EQ(rows[1][1] + "/" + rows[1][2] + "=" + rows[1][3], S(r1) + "/" + S(c2) + "=");
  }
}

}  // namespace
