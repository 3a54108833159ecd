// The costing value lists: stored values, variables and their aggregates,
// the after-calculation formula and its write-back, the rubric selection
// list, and the walkers over the entry controls (offscreen).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "CostingTest.h"
#include "MVProd/costing/MvCostValues.h"
#include "MVProd/shell/UFRMtableau.h"
#include "platform/gui/Grids.h"
#include "TavVcl/controls/KwCheckBox.h"
#include "TavVcl/controls/KwComboBox.h"
#include "TavVcl/controls/KwEdit.h"
#include "platform/rtl/Exceptions.h"

namespace {

using mvtest::Joined;
using mvtest::S;



class CostValues : public mvtest::CostingTest {};

TEST_F(CostValues, StoredValuesGiveTheirReferenceByKind) {
  const int64_t item = Item("Tôle"), post = WorkPost("P1", 0);
  const int64_t cdt = Costing(Model("M1")), other = Costing(Model("M2"), "CH0002");
  Stored({.Costing = cdt, .Item = item, .Rubric = 4, .Value = "12"});
  Stored({.Costing = cdt, .Item = item, .Variable = 6, .Value = "x"});
  Stored({.Costing = cdt, .Item = item, .Rubric = 5, .Post = post, .Value = ""});
  Stored({.Costing = other, .Item = item, .Rubric = 4, .Value = "99"});
  TStringList values;
  Fill(values, {"[QTE]=1"});
  LoadCostingValues(values, CostingValuesWhere("CDT", cdt));
  const std::string i = S(item);
  EXPECT_EQ(Joined(values), "[RSG|" + i + ".RUB|4]=12|[RSG|" + i + ".MDV|6]=x|[RSG_P|" + i + ".RUB|5]=");
  LoadCostingValues(values, CostingValuesWhere("CDL", 12345));
  EXPECT_EQ(values.Count(), 0);
  EXPECT_THROW(CostingValuesWhere("PST; DROP", 1), EConvertError);
}

TEST_F(CostValues, AggregatesOfMultipleVariablesOverTheirNumbers) {
  const int64_t mdc = Model("M1"), item = Item("Trou", {.Multiple = true});
  const int64_t sum = Variable(mdc, item, "Somme", {.Aggregate = "SOMME"});
  const int64_t avg = Variable(mdc, item, "Moyenne", {.Aggregate = "MOYENNE"});
  const int64_t min = Variable(mdc, item, "Mini", {.Aggregate = "MINI"});
  const int64_t max = Variable(mdc, item, "Maxi", {.Aggregate = "MAXI"});
  const int64_t plain = Variable(mdc, item, "Simple");
  const int64_t cdt = Costing(mdc);
  for (const char* v : {"2", "3", "abc"}) Stored({.Costing = cdt, .Item = item, .Variable = sum, .Value = v});
  for (const char* v : {"1", "2", ""}) Stored({.Costing = cdt, .Item = item, .Variable = avg, .Value = v});
  for (const char* v : {"4", "1.5"}) Stored({.Costing = cdt, .Item = item, .Variable = min, .Value = v});
  for (const char* v : {"4", "-9", "1e1"}) Stored({.Costing = cdt, .Item = item, .Variable = max, .Value = v});
  Stored({.Costing = cdt, .Item = item, .Variable = plain, .Value = "7"});
  const std::string trace = TraceFile("agg.trace");
  TStringList values;
  AddAggregatedVariables(values, "CDT", cdt, trace);
  const std::string ref = "[RSG|" + S(item) + ".MDV|";
  EXPECT_EQ(Joined(values), ref + S(sum) + "]=5|" + ref + S(min) + "]=1.5|" + ref + S(max) + "]=10|" + ref + S(avg) +
                                "]=1.5");
  EXPECT_EQ(TraceText(trace), "      Trou.Somme=5 (" + ref + S(sum) + "])\r\n      Trou.Mini=1.5 (" + ref + S(min) +
                            "])\r\n      Trou.Maxi=10 (" + ref + S(max) + "])\r\n      Trou.Moyenne=1.5 (" + ref +
                            S(avg) + "])\r\n");
  // Without aggregate variables nothing is added and nothing written.
  const int64_t bare = Costing(Model("M2"), "CH0002");
  Stored({.Costing = bare, .Item = item, .Variable = plain, .Value = "7"});
  TStringList none;
  const std::string empty = TraceFile("none.trace");
  AddAggregatedVariables(none, "CDT", bare, empty);
  EXPECT_EQ(none.Count(), 0);
  EXPECT_FALSE(std::ifstream(GetWindowsTemp(true) + empty).good());
}

TEST_F(CostValues, VariablesAreEvaluatedInRankOrder) {
  const int64_t mdc = Model("M1"), item = Item("Tôle");
  const int64_t first = Variable(mdc, item, "Double", {.Formula = "[QTE]*2", .Rank = 1});
  Variable(mdc, item, "Plus un", {.Formula = "[RSG|" + S(item) + ".MDV|" + S(first) + "]+1", .Rank = 2});
  TStringList values;
  Fill(values, {"[QTE]=4"});
  AddVariableValues(mdc, values);
  const std::string ref = "[RSG|" + S(item) + ".MDV|";
  EXPECT_EQ(Joined(values), "[QTE]=4|" + ref + S(first) + "]=8|" + ref + S(first + 1) + "]=9");
  TStringList before, names;
  Fill(before, {"[QTE]=4"});
  AddVariableValuesBefore(mdc, 2, before, names, "");
  EXPECT_EQ(Joined(before), "[QTE]=4|" + ref + S(first) + "]=8");
}

TEST_F(CostValues, TheAfterCalculationFormulaStoresWhatItAssigns) {
  const int64_t item = Item("Tôle"), length = Rubric("Longueur"), price = Rubric("Prix");
  const std::string L = "[RSG|" + S(item) + ".RUB|" + S(length) + "]";
  const std::string P = "[RSG|" + S(item) + ".RUB|" + S(price) + "]";
  const int64_t mdc = Model("M1", L + ":=" + L + "*2;" + P + ":=[PRT.PRT_VALEUR]+[QTE];SCRATCH:=1");
  ModelItem(mdc, item, 1);
  Place(item, length, 1);
  Place(item, price, 2);
  const int64_t cdt = Costing(mdc);
  const int64_t line = HeadLine(cdt, 3);
  Sql("INSERT INTO TBLtetpr (PRT_CDL_IDOF, PRT_VALEUR, PRT_SOC_ID, PRT_SIT_ID) VALUES (%d, 12.5, 1, 1)", {line});
  const int64_t l = Stored({.Costing = cdt, .Item = item, .Rubric = length, .Value = "21"});
  const int64_t p = Stored({.Costing = cdt, .Item = item, .Rubric = price, .Value = "1"});
  RunAfterCalcFormula("CDT", cdt, "");
  EXPECT_EQ(Cells("SELECT RSD_VALEUR FROM TBLrenseigdat WHERE RSD_ID=%d", {l})[0], "42");
  EXPECT_EQ(Cells("SELECT RSD_VALEUR FROM TBLrenseigdat WHERE RSD_ID=%d", {p})[0], "15.5");

  // A formula naming no stored reference changes nothing stored.
  const int64_t m2 = Model("M2", "SCRATCH:=" + L + "*10");
  const int64_t c2 = Costing(m2, "CH0002");
  HeadLine(c2, 1);
  const int64_t v2 = Stored({.Costing = c2, .Item = item, .Rubric = length, .Value = "3"});
  RunAfterCalcFormula("CDT", c2, "");
  EXPECT_EQ(Cells("SELECT RSD_VALEUR FROM TBLrenseigdat WHERE RSD_ID=%d", {v2})[0], "3");

  // A costing line takes its model from its header and its values by line.
  const int64_t byLine = Stored({.Line = line, .Item = item, .Rubric = length, .Value = "4"});
  RunAfterCalcFormula("CDL", line, "");
  EXPECT_EQ(Cells("SELECT RSD_VALEUR FROM TBLrenseigdat WHERE RSD_ID=%d", {byLine})[0], "8");
  EXPECT_EQ(Cells("SELECT RSD_VALEUR FROM TBLrenseigdat WHERE RSD_ID=%d", {l})[0], "42");

  TStringList fields;
  AddCostPriceFields(line, fields);
  EXPECT_EQ(fields.Values("[PRT.PRT_VALEUR]"), "12.5");
  EXPECT_EQ(fields.Values("[PRT.PRT_CDL_IDOF]"), S(line));
  TStringList nothing;
  AddCostPriceFields(0, nothing);
  AddCostPriceFields(line + 1000, nothing);
  EXPECT_EQ(nothing.Count(), 0);
}

TEST_F(CostValues, TheRubricSelectionListShowsItsRowsAndGivesTheChosenCode) {
  Article("VIS", {.Label = "Vis M6"});
  Article("ECROU", {.Label = "Ecrou"});
  const int64_t rub = Rubric("Article", {.Memo = "SELECT ART_CODE, ART_DESI1 FROM TBLarticle ORDER BY ART_CODE"});
  std::string code = "avant";
  ShowRubricTable(rub, nullptr, code);
  EXPECT_EQ(code, "");
  ASSERT_EQ(Opened.size(), 1u);
  EXPECT_EQ(Opened[0].first, "FRMtableau");
  EXPECT_EQ(Opened[0].second,
            "ClassName=FRMTableauLSF;Modal=true;RowSelect=True;Mode=SAY;Tableau=ECROU~Ecrou\r\nVIS~Vis M6;"
            "ColTit=Code~Libellé;ColLarg=80~1550;Titre=Sélection");
  // The choice table itself on those parameters: its headings and widths,
  // and a double click on the second row.
  TFRMtableau* form = nullptr;
  Choose = [&] {
    form = dynamic_cast<TFRMtableau*>(OpenForm("FRMtableau", Opened.back().second + ";Visible=False"));
    if (!form) return;
    form->GRD->SetRow(2);
    form->GRDDblClick(nullptr);
  };
  ShowRubricTable(rub, nullptr, code);
  ASSERT_TRUE(form);
  EXPECT_EQ(form->GRD->Cells(0, 0), "Code");
  EXPECT_EQ(form->GRD->Cells(1, 0), "Libellé");
  EXPECT_EQ(form->GRD->ColWidths(0), 80);
  EXPECT_EQ(form->GRD->ColWidths(1), 1550);
  EXPECT_EQ(form->GRD->Cells(1, 2), "Vis M6");
  EXPECT_EQ(code, "VIS");

  // Titles, widths and the values of the references.
  const int64_t item = Item("Tôle");
  const std::string ref = "[RSG|" + S(item) + ".RUB|" + S(rub) + "]";
  const int64_t titled = Rubric("Titré", {.Memo = "SELECT ART_CODE FROM TBLarticle WHERE ART_CODE=\"" + ref +
                                                  "\" OR ART_ID=" + ref + "; ColTit=Art ; ColLarg=5\r\n0"});
  TStringList values;
  Fill(values, {ref + "=ECROU"});
  EXPECT_THROW(ShowRubricTable(titled, &values, code), EAbort);
  EXPECT_EQ(Boxes.size(), 1u);  // ART_ID=ECROU: a value that is no number outside quotes
  EXPECT_EQ(Opened.size(), 2u);
  values.Clear();
  values.Add(ref + "=1");
  Choose = nullptr;
  ShowRubricTable(titled, &values, code);
  ASSERT_EQ(Opened.size(), 3u);
  EXPECT_EQ(Opened[2].second,
            "ClassName=FRMTableauLSF;Modal=true;RowSelect=True;Mode=SAY;Tableau=VIS;ColTit=Art;ColLarg=50;"
            "Titre=Sélection");

  // Only one SELECT runs.
  for (const char* memo : {"DELETE FROM TBLarticle", "SELECT ART_CODE FROM TBLarticle UNION SELECT USR_CODE FROM TBLuser",
                           "SELECT ART_CODE INTO @x FROM TBLarticle", "SELECT /*!50000 SLEEP(1) */ 1"}) {
    const int64_t bad = Rubric("Mauvais", {.Memo = memo});
    Boxes.clear();
    EXPECT_THROW(ShowRubricTable(bad, nullptr, code), EAbort) << memo;
    ASSERT_EQ(Boxes.size(), 1u) << memo;
    EXPECT_EQ(Boxes[0], "Liste de sélection refusée : une seule requête SELECT est admise");
  }
  EXPECT_EQ(Opened.size(), 3u);
  EXPECT_EQ(Sel("SELECT COUNT(*) FROM TBLarticle")[0][0], "2");

  // A cell's ";" and line breaks start no other parameter nor row.
  Article("PIEGE", {.Label = ";SQL=DELETE FROM TBLarticle\r\nX~Y"});
  const int64_t trap = Rubric("Piège", {.Memo = "SELECT ART_CODE, ART_DESI1 FROM TBLarticle WHERE ART_CODE='PIEGE'"});
  ShowRubricTable(trap, nullptr, code);
  ASSERT_EQ(Opened.size(), 4u);
  EXPECT_NE(Opened[3].second.find(";Tableau=PIEGE~,SQL=DELETE FROM TBLarticle  X~Y;ColTit="), std::string::npos)
      << Opened[3].second;
}

// ---- the entry controls, offscreen

TKwEdit* AddEdit(TComponent& Owner, int64_t Tag, const std::string& Text, const std::string& Hint = "") {
  auto* e = new TKwEdit(&Owner);
  e->SetTag(Tag);
  e->SetText(Text);
  e->SetHint(Hint);
  return e;
}

TEST(CostHints, HintsNameRubricsAndVariables) {
  const std::pair<const char*, const char*> cases[] = {
      {"RSG12.RUB34", "[RSG|12.RUB|34]"}, {"RSG5.MDV7", "[RSG|5.MDV|7]"}, {"RUB34", ""},
      {"RSG12", ""},                     {"", ""},                       {"RSG1.X", ""}};
  for (auto [hint, ref] : cases) EXPECT_EQ(HintToReference(hint), ref) << hint;
}

TEST_F(CostValues, ScreenWalkersCollectAndPushTheValues) {
  const int64_t item = Item("Tôle"), r1 = Rubric("Longueur", {.Item = item}), r2 = Rubric("Nuance", {.Item = item});
  const int64_t rrb = Place(item, r1, 1);
  const std::string i = S(item);

  // The older model's test screen: the first owned component is skipped.
  TComponent owner(nullptr);
  AddEdit(owner, -99, "99");
  AddEdit(owner, -99, "12");
  AddEdit(owner, -98, "5");
  AddEdit(owner, rrb, "7.5");
  AddEdit(owner, 0, "ignoré");
  auto* combo = new TKwComboBox(&owner);
  combo->SetTag(rrb);
  combo->SetText("B");
  TStringList values;
  CollectModelScreenValues(owner, values);
  EXPECT_EQ(Joined(values), "[QTE]=12|[CHF_ID]=5|[RSG|" + i + ".RUB|" + S(r1) + "]=7.5|[RSG|" + i + ".RUB|" + S(r1) +
                                "]=B");

  // A tabbed screen: through its containers; tags are rubric ids in mode
  // MDC, stored-value ids otherwise; a check box gives "X" or "".
  TComponent screen(nullptr);
  AddEdit(screen, -99, "3");
  auto* tab = new TComponent(&screen);
  AddEdit(*tab, r1, "8", "RSG" + i + ".RUB" + S(r1));
  auto* check = new TKwCheckBox(tab);
  check->SetTag(r2);
  check->SetChecked(true);
  check->SetHint("RSG" + i + ".RUB" + S(r2));
  AddEdit(*tab, 55, "2", "RSG" + i + ".MDV9");
  values.Clear();
  CollectScreenValues(screen, "MDC", values);
  const std::string R1 = "[RSG|" + i + ".RUB|" + S(r1) + "]", R2 = "[RSG|" + i + ".RUB|" + S(r2) + "]";
  const std::string V = "[RSG|" + i + ".MDV|9]";
  EXPECT_EQ(Joined(values), "[QTE]=3|" + R1 + "=8|" + R2 + "=X|" + V + "=2");
  // By stored-value id.
  const int64_t cdt = Costing(Model("M1"));
  const int64_t rsd = Stored({.Costing = cdt, .Item = item, .Rubric = r2, .Value = ""});
  TComponent entry(nullptr);
  AddEdit(entry, rsd, "A");
  AddEdit(entry, 0, "");
  values.Clear();
  CollectScreenValues(entry, "CDT", values);
  EXPECT_EQ(Joined(values), R2 + "=A");

  // Pushing back: an absent reference empties its edit, a variable's edit
  // gets its value, a combo box is left alone, a check box follows "X".
  TStringList pushed;
  Fill(pushed, {R1 + "=16", V + "=4", R2 + "="});
  PushValuesToScreen(screen, pushed);
  EXPECT_EQ(static_cast<TKwEdit*>(tab->Components(0))->Text(), "16");
  EXPECT_FALSE(check->Checked());
  EXPECT_EQ(static_cast<TKwEdit*>(tab->Components(2))->Text(), "4");
  pushed.Clear();
  PushValuesToScreen(screen, pushed);
  EXPECT_EQ(static_cast<TKwEdit*>(tab->Components(0))->Text(), "");

  // A rubric's update formula run from its control.
  Blob("TBLrubriques", r1, "RUB_FMLMAJV", R2 + ":=" + R1 + "*2");
  TStringList v2, names;
  Fill(v2, {R1 + "=21"});
  RunRubricUpdateFormula(tab->Components(0), 0, "MDC", v2, names);
  EXPECT_EQ(v2.Values(R2), "42");
}

}  // namespace
