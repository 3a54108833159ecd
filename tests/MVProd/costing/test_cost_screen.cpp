// The single-column costing entry list: the controls built for a model's
// test screen, a costing's records and a work centre, what the list frees
// before it builds again, and the values written back in one batch.
#include <gtest/gtest.h>

#include "CostingTest.h"
#include "MVProd/articles/MvWorkCentres.h"
#include "MVProd/costing/MvCostScreen.h"
#include "MVProd/shell/MvMainSetup.h"
#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/controls/KwComboBox.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwLabel.h"
#include "TavVcl/controls/KwListBox.h"
#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/controls/KwCheckBox.h"
#include "TavVcl/controls/KwPageControl.h"
#include "TavVcl/foundation/KwParams.h"
#include "platform/gui/Forms.h"

TKwRtEnuItem* ENUcrittyp();

namespace {

using mvtest::S;

class CostScreen : public mvtest::CostingTest {
 protected:
  // Model M1: item "Tôle" (C1) with the numeric rubric "Longueur" (width
  // 30, a list) and the enumerated rubric "Nuance" (S235, S355); item
  // "Vis" (C2) with the whole rubric "Nb".
  void SetUp() override {
    CostingTest::SetUp();
    if (HasFatalFailure()) return;
    Window = std::make_unique<TForm>(nullptr);
    Window->SetBounds(0, 0, 640, 600);
    Box = new TKwPanel(Window.get());
    Box->SetParent(Window.get());
    Box->SetBounds(0, 0, 600, 100);
    SqlStatementSeparator = std::string(1, '\x01');  // as the session's set-up makes it
    if (Box->ComponentCount() == 0) new TKwLabel(Box);
    First = Box->Components(0);  // the container's own first component stays
    Sheet = Item("C1");
    Sql("UPDATE TBLrenseig SET RSG_DESI1='Tôle' WHERE RSG_ID=%d", {Sheet});
    Screw = Item("C2");
    Sql("UPDATE TBLrenseig SET RSG_DESI1='Vis' WHERE RSG_ID=%d", {Screw});
    Length = Rubric("LG", {.Type = "F"});
    Grade = Rubric("NU");
    Count = Rubric("NB", {.Type = "E"});
    const int64_t type = Row("INSERT INTO TBLenumtype (ENT_DESI1, ENT_CLASSE, ENT_SOC_ID, ENT_SIT_ID) VALUES "
                             "('Nuances', 'Z', 1, 1)", {});
    for (const char* v : {"S355", "S235"}) {
      const int64_t e = Key(v);
      Sql("UPDATE TBLenumeres SET ENU_ENT_ID=%d, ENU_RANG=%d WHERE ENU_ID=%d", {type, v[1] == '2' ? 1 : 2, e});
    }
    Sql("UPDATE TBLrubriques SET RUB_CAPTION='Longueur', RUB_LARGEUR=30, RUB_LISTESQL='X' WHERE RUB_ID=%d", {Length});
    Sql("UPDATE TBLrubriques SET RUB_CAPTION='Nuance', RUB_ENT_ID=%d WHERE RUB_ID=%d", {type, Grade});
    Sql("UPDATE TBLrubriques SET RUB_CAPTION='Nb' WHERE RUB_ID=%d", {Count});
    PlaceLength = Place(Sheet, Length, 1);
    Place(Sheet, Grade, 2);
    Place(Screw, Count, 1);
    Mdc = Model("M1");
    ModelItem(Mdc, Sheet, 1);
    ModelItem(Mdc, Screw, 2);
  }
  // "class name tag hint left,top,width" of each control, in creation order,
  // the first component left out.
  std::vector<std::string> Controls() {
    std::vector<std::string> out;
    for (int i = 1; i < Box->ComponentCount(); ++i) {
      auto* c = dynamic_cast<TControl*>(Box->Components(i));
      if (!c) continue;
      std::string line = c->ClassName() + " " + c->Name() + " " + S(c->Tag()) + " " + c->Hint() + " " +
                         S(c->Left()) + "," + S(c->Top()) + "," + S(c->Width());
      if (auto* e = dynamic_cast<TKwCustomComboBox*>(c)) {
        line += " [" + e->Text() + "]";
      } else if (auto* e = dynamic_cast<TKwCustomEdit*>(c)) {
        line += " [" + e->Text() + "]" + (e->EditMode() == emLock ? " lock" : "") + " " + e->Format();
      } else if (auto* l = dynamic_cast<TKwLabel*>(c)) {
        line += " '" + l->Caption() + "'" + (l->Enabled() ? "" : " off");
      }
      out.push_back(line);
    }
    return out;
  }
  template <class T>
  T* Find(const std::string& Name) {
    return dynamic_cast<T*>(Box->FindComponent(Name));
  }

  std::unique_ptr<TForm> Window;
  TKwPanel* Box = nullptr;
  TComponent* First = nullptr;
  int64_t Sheet = 0, Screw = 0, Length = 0, Grade = 0, Count = 0, PlaceLength = 0, Mdc = 0;
};

TEST_F(CostScreen, AModelsTestScreenHasItsCriteriaAboveItsGroups) {
  BuildCostingScreenSql(Box, "MDC", Mdc);
  const std::vector<std::string> got = Controls();
  ASSERT_GE(got.size(), 4u);
  const int h = Find<TKwEdit>("Edit16")->Height();
  const int y2 = 16 + h + 1, g1 = y2 + h + 1 + 6, y3 = g1 + 10, y4 = y3 + h + 1;
  auto* combo = Find<TKwComboBox>("Combo" + S(y4));
  ASSERT_NE(combo, nullptr) << ::testing::PrintToString(got);
  const int ch = combo->Height(), g2 = y4 + ch + 1 + 6, y5 = g2 + 10;
  const std::string r = "RSG" + S(Sheet) + ".RUB", v = "RSG" + S(Screw) + ".RUB";
  const std::vector<std::string> expected = {
      "TKwEdit Edit16 -99  200,16,80 [] #####0.0000",
      "TKwLabel Caption16 0  8,16," + S(Find<TKwLabel>("Caption16")->Width()) + " 'Quantité'",
      "TKwEdit Edit" + S(y2) + " -98  200," + S(y2) + ",40 [] #####0",
      "TKwLabel Caption" + S(y2) + " 0  8," + S(y2) + "," + S(Find<TKwLabel>("Caption" + S(y2))->Width()) +
          " 'ID chiffrage'",
      "TKwBevel Bevel" + S(g1) + " 0  8," + S(g1) + ",584",
      "TKwLabel CaptionBevel" + S(g1) + " 0  16," + S(g1 - 7) + "," +
          S(Find<TKwLabel>("CaptionBevel" + S(g1))->Width()) + " ' Tôle ' off",
      "TKwEdit Edit" + S(y3) + " " + S(PlaceLength) + " " + r + S(Length) + " 200," + S(y3) + ",60 [] #####0.0000",
      "TKwButton BTNListe" + S(y3) + " " + S(Length) + "  265," + S(y3) + "," + S(h),
      "TKwLabel Caption" + S(y3) + " 0  8," + S(y3) + "," + S(Find<TKwLabel>("Caption" + S(y3))->Width()) +
          " 'Longueur'",
      "TKwComboBox Combo" + S(y4) + " " + S(PlaceLength + 1) + " " + r + S(Grade) + " 200," + S(y4) + ",120 []",
      "TKwLabel Caption" + S(y4) + " 0  8," + S(y4) + "," + S(Find<TKwLabel>("Caption" + S(y4))->Width()) +
          " 'Nuance'",
      "TKwBevel Bevel" + S(g2) + " 0  8," + S(g2) + ",584",
      "TKwLabel CaptionBevel" + S(g2) + " 0  16," + S(g2 - 7) + "," +
          S(Find<TKwLabel>("CaptionBevel" + S(g2))->Width()) + " ' Vis ' off",
      "TKwEdit Edit" + S(y5) + " " + S(PlaceLength + 2) + " " + v + S(Count) + " 200," + S(y5) + ",84 [] #####0",
      "TKwLabel Caption" + S(y5) + " 0  8," + S(y5) + "," + S(Find<TKwLabel>("Caption" + S(y5))->Width()) + " 'Nb'",
  };
  EXPECT_EQ(got, expected);
  ASSERT_EQ(combo->Items()->Count(), 2);
  EXPECT_EQ(combo->Items()->Strings(0), "S235");
  EXPECT_EQ(Box->Height(), y5 + h + 1 + 30);
  EXPECT_EQ(Box->Components(0), First);
  RenderToPng(Box, Shot("costing-entry-list-model-test.png"));

  // Built again: the same controls, nothing left of the first build.
  BuildCostingScreenSql(Box, "MDC", Mdc);
  EXPECT_EQ(Controls(), expected);
  // No model, or a model without rubrics: the list is emptied, the height kept.
  BuildCostingScreenSql(Box, "MDC", 0);
  EXPECT_EQ(Box->ComponentCount(), 1);
  // A model without rubrics: its criteria alone; a costing without
  // records: nothing, the height kept.
  BuildCostingScreenSql(Box, "MDC", Model("M2"));
  EXPECT_EQ(Box->ComponentCount(), 5);
  EXPECT_EQ(Box->Height(), y2 + h + 1 + 30);
  Box->SetHeight(77);
  BuildCostingScreenSql(Box, "CDT", Costing(Mdc));
  EXPECT_EQ(Box->ComponentCount(), 1);
  EXPECT_EQ(Box->Height(), 77);
}

TEST(CostScreenSql, EachEngineGetsItsOwnConcatenations) {
  for (const char* mode : {"MDC", "CDT", "CDL", "PST"}) {
    const std::string my = CostingScreenSql(mode, 5, deMySql).Str(), ms = CostingScreenSql(mode, 5, deSqlServer).Str();
    EXPECT_NE(my.find("CONCAT('RSG"), std::string::npos) << mode << ": " << my;
    EXPECT_EQ(ms.find("CONCAT("), std::string::npos) << mode << ": " << ms;
    EXPECT_NE(ms.find(" AS VARCHAR(20))+N'.RUB'+"), std::string::npos) << mode << ": " << ms;
    const std::string tabbed = ScreenRubricSql(mode, 5, 7, deSqlServer).Str();
    EXPECT_EQ(tabbed.find("CONCAT("), std::string::npos) << mode << ": " << tabbed;
  }
  EXPECT_NE(CostingScreenSql("CDL", 5, deMySql).Str().find("WHERE RSD_CDL_ID=5 "), std::string::npos);
  EXPECT_NE(CostingScreenSql("PST", 5, deMySql).Str().find("'RSG_P'"), std::string::npos);
  EXPECT_NE(ScreenRubricSql("CDT", 5, 7, deMySql).Str().find("RSD_CDT_ID=5 AND RSD_RSG_ID=7"), std::string::npos);
}

TEST_F(CostScreen, ACostingsRecordsShowTheirValuesPerOccurrence) {
  const int64_t cdt = Costing(Mdc), cdl = HeadLine(cdt, 1);
  const int64_t var = Variable(Mdc, Sheet, "Surface", {.Rank = 1});
  Sql("UPDATE TBLmdcvar SET MDV_VISIBLE='X', MDV_LARGEUR=25 WHERE MDV_ID=%d", {var});
  std::vector<int64_t> rsd;
  for (int occurrence = 1; occurrence <= 2; ++occurrence) {
    rsd.push_back(Stored({.Costing = cdt, .Line = cdl, .Item = Sheet, .Rubric = Length, .Value = "1200"}));
    rsd.push_back(Stored({.Costing = cdt, .Line = cdl, .Item = Sheet, .Rubric = Grade, .Value = "S355"}));
    for (size_t i = rsd.size() - 2; i < rsd.size(); ++i)
      Sql("UPDATE TBLrenseigdat SET RSD_NUMRSG=%d, RSD_TOTRSG=2, RSD_ORDRE=%d WHERE RSD_ID=%d",
          {occurrence, static_cast<int64_t>(i), rsd[i]});
  }
  rsd.push_back(Stored({.Costing = cdt, .Line = cdl, .Item = Sheet, .Variable = var}));
  Sql("UPDATE TBLrenseigdat SET RSD_ORDRE=9 WHERE RSD_ID=%d", {rsd.back()});
  BuildCostingScreenSql(Box, "CDT", cdt);

  std::vector<std::string> groups, edits;
  for (int i = 1; i < Box->ComponentCount(); ++i) {
    TComponent* c = Box->Components(i);
    if (c->Name().rfind("CaptionBevel", 0) == 0) groups.push_back(dynamic_cast<TKwLabel*>(c)->Caption());
    if (auto* e = dynamic_cast<TKwCustomComboBox*>(c)) edits.push_back(S(e->Tag()) + "=" + e->Text());
    else if (auto* e = dynamic_cast<TKwCustomEdit*>(c))
      edits.push_back(S(e->Tag()) + "=" + e->Text() + (e->EditMode() == emLock ? " lock" : "") + " " + S(e->Width()));
  }
  // One separator per occurrence; the variable after them, in the last one's group.
  EXPECT_EQ(groups, (std::vector<std::string>{" Tôle 1 ", " Tôle 2 ", " Tôle "}));
  EXPECT_EQ(edits, (std::vector<std::string>{S(rsd[0]) + "=1200 60", S(rsd[1]) + "=S355", S(rsd[2]) + "=1200 60",
                                             S(rsd[3]) + "=S355", S(rsd[4]) + "=<Calc> lock 50"}));
}

TEST_F(CostScreen, TheWorkCentreListComesThroughItsHook) {
  const int64_t pole = Row("INSERT INTO TBLpoleprod (POP_CODE, POP_DESI1, POP_SOC_ID, POP_SIT_ID) VALUES ('P', 'P', 1, 1)", {});
  const int64_t post = WorkPost("P10", pole);
  const int64_t rsd = Stored({.Item = Sheet, .Rubric = Length, .Post = post, .Value = "3"});
  ASSERT_TRUE(WorkCentreHooks().BuildCostingScreenSql);
  WorkCentreHooks().BuildCostingScreenSql(Box, "PST", static_cast<int32_t>(post));
  bool found = false;
  for (int i = 1; i < Box->ComponentCount(); ++i)
    if (auto* e = dynamic_cast<TKwEdit*>(Box->Components(i)); e && e->Tag() == rsd) {
      found = true;
      EXPECT_EQ(e->Text(), "3");
      EXPECT_EQ(e->Hint(), "RSG_P" + S(Sheet) + ".RUB" + S(Length));
    }
  EXPECT_TRUE(found);
}

TEST_F(CostScreen, FreeingKeepsTheFirstComponent) {
  FreeDynamicControls(Box);
  EXPECT_EQ(Box->ComponentCount(), 1) << "one component: nothing freed";
  new TKwLabel(Box);
  new TKwLabel(Box);
  FreeDynamicControls(Box);
  ASSERT_EQ(Box->ComponentCount(), 1);
  EXPECT_EQ(Box->Components(0), First);
  FreeDynamicControls(nullptr);
}

TEST_F(CostScreen, EnteredValuesAreWrittenInOneBatch) {
  const int64_t cdt = Costing(Mdc), cdl = HeadLine(cdt, 1);
  const int64_t a = Stored({.Costing = cdt, .Line = cdl, .Item = Sheet, .Rubric = Length, .Value = "0"});
  const int64_t b = Stored({.Costing = cdt, .Line = cdl, .Item = Screw, .Rubric = Count, .Value = ""});
  const int64_t c = Stored({.Costing = cdt, .Line = cdl, .Item = Sheet, .Rubric = Grade, .Value = ""});
  auto* number = new TKwEdit(Box);
  number->SetParent(Box);
  number->SetEditStyle(esNumeric);
  number->SetTag(a);
  number->SetText("12.5");
  auto* inner = new TKwPanel(Box);  // owned deeper: its edits are written too
  auto* text = new TKwEdit(inner);
  text->SetTag(b);
  text->SetText("l'abc \"x\"");
  auto* combo = new TKwComboBox(Box);
  combo->SetParent(Box);
  combo->Items()->Add("S235");
  combo->SetItemIndex(0);
  combo->SetTag(c);
  auto* untagged = new TKwEdit(Box);
  untagged->SetText("ignored");

  const std::string sep = SqlStatementSeparator;
  EXPECT_EQ(ScreenValuesSql(Box, deMySql).Str(),
            "UPDATE TBLrenseigdat SET RSD_VALEUR='12.5' WHERE RSD_ID=" + S(a) + sep +
                "UPDATE TBLrenseigdat SET RSD_VALEUR='l''abc \\\"x\\\"' WHERE RSD_ID=" + S(b) + sep +
                "UPDATE TBLrenseigdat SET RSD_VALEUR='S235' WHERE RSD_ID=" + S(c));
  SaveScreenValues(Box);
  EXPECT_EQ(QueryValue("SELECT RSD_VALEUR FROM TBLrenseigdat WHERE RSD_ID=%d", {a}), "12.5");
  EXPECT_EQ(QueryValue("SELECT RSD_VALEUR FROM TBLrenseigdat WHERE RSD_ID=%d", {b}), "l'abc \"x\"");
  EXPECT_EQ(QueryValue("SELECT RSD_VALEUR FROM TBLrenseigdat WHERE RSD_ID=%d", {c}), "S235");
  // Not a number in a numeric edit: 0.
  number->SetText("abc");
  SaveScreenValues(Box);
  EXPECT_EQ(QueryValue("SELECT RSD_VALEUR FROM TBLrenseigdat WHERE RSD_ID=%d", {a}), "0");
  EXPECT_TRUE(ScreenValuesSql(First, deMySql).Empty());
}

}  // namespace

namespace {

// A tabbed model: tab ONG1 of two columns holding item C1 at column 1
// (rubrics: LG numeric on line 1, OK a Booléen on line 2, NU enumerated on
// line 3, TX stretched on line 4; variable Surface on line 5) and item C9
// at column 0, which is not shown.
class CostTabbedScreen : public CostScreen {
 protected:
  void SetUp() override {
    CostScreen::SetUp();
    if (HasFatalFailure()) return;
    PAR_B.PutItem("CHIFF_V22", true);
    Box->SetBounds(0, 0, 800, 500);
    V22 = Model("V22");
    TabId = Tab(V22, 1);
    Sql("UPDATE TBLmodongl SET MDG_CODE='ONG1', MDG_DESI='Dimensions', MDG_NBCOL=2, MDG_NBLIG=1 WHERE MDG_ID=%d", {TabId});
    Placed = Item("C1", {.Tab = TabId, .Rank = 1});
    Sql("UPDATE TBLrenseig SET RSG_COLPOS=1, RSG_LIGPOS=1, RSG_NBCOL=1, RSG_NBLIG=1, RSG_DESI1='Tôle' WHERE RSG_ID=%d",
        {Placed});
    Hidden = Item("C9", {.Tab = TabId, .Rank = 2});
    auto rubric = [&](const char* Code, const char* Caption, const char* Type2, int Line, int Width, int Rank) {
      const int64_t r = Rubric(Code, {.Item = Placed, .Rank = Rank});
      Sql("UPDATE TBLrubriques SET RUB_CAPTION=%s, RUB_TYP2=%d, RUB_LIGPOS=%d, RUB_COLPOS=1, RUB_LARGEUR=%d, "
          "RUB_MDC_ID=%d WHERE RUB_ID=%d",
          {Caption, ENUcrittyp()->GetIntVal(Type2), Line, Width, V22, r});
      return r;
    };
    Lg = rubric("LG", "Longueur", "F", 1, 0, 1);
    Ok = rubric("OK", "Conforme", "B", 2, 0, 2);
    Nu = rubric("NU", "Nuance", "T", 3, 0, 3);
    Sql("UPDATE TBLrubriques SET RUB_ENT_ID=(SELECT RUB_ENT_ID FROM (SELECT RUB_ENT_ID FROM TBLrubriques WHERE "
        "RUB_ID=%d) t) WHERE RUB_ID=%d",
        {Grade, Nu});
    Tx = rubric("TX", "Texte", "T", 4, -1, 4);
    Sql("UPDATE TBLrubriques SET RUB_FMT='0.00' WHERE RUB_ID=%d", {Lg});
    Surface = Variable(V22, Placed, "Surface", {.Rank = 1});
    Sql("UPDATE TBLmdcvar SET MDV_VISIBLE='X', MDV_LIGPOS=5, MDV_COLPOS=1, MDV_DESI2='Surface m2', MDV_TYP2=1 WHERE "
        "MDV_ID=%d",
        {Surface});
  }
  TControl* Named(const std::string& Name) {
    std::function<TControl*(TComponent*)> find = [&](TComponent* Owner) -> TControl* {
      for (int i = 0; i < Owner->ComponentCount(); ++i) {
        TComponent* c = Owner->Components(i);
        if (c->Name() == Name) return dynamic_cast<TControl*>(c);
        if (TControl* in = find(c)) return in;
      }
      return nullptr;
    };
    return find(Box);
  }
  // The value controls of the item panel, as "name tag top".
  std::vector<std::string> Values() {
    std::vector<std::string> out;
    TControl* panel = Named("PANMDR" + S(Placed));
    if (!panel) return out;
    for (int i = 0; i < panel->ComponentCount(); ++i)
      for (int j = 0; j < panel->Components(i)->ComponentCount(); ++j) {
        auto* c = dynamic_cast<TControl*>(panel->Components(i)->Components(j));
        if (c && !c->Name().empty() && c->Name().rfind("Label", 0) != 0)
          out.push_back(c->Name() + " " + S(c->Tag()) + " " + S(c->Top()));
      }
    return out;
  }
  int64_t V22 = 0, TabId = 0, Placed = 0, Hidden = 0, Lg = 0, Ok = 0, Nu = 0, Tx = 0, Surface = 0;
};

TEST_F(CostTabbedScreen, TheModelsTabsHoldItsItemsOnTheirGrid) {
  BuildCostingScreen(V22, Box, "MDC", V22);
  EXPECT_TRUE(Box->Visible());
  EXPECT_EQ(Box->Tag(), 1);
  auto* pages = dynamic_cast<TKwPageControl*>(Box->FindComponent("PGCcritere"));
  ASSERT_NE(pages, nullptr);
  ASSERT_NE(Box->FindComponent("SBquantite"), nullptr);
  EXPECT_EQ(Named("Edit1")->Tag(), kQuantityTag);
  EXPECT_EQ(Named("Edit2")->Tag(), kCostingIdTag);
  EXPECT_EQ(Named("Edit2")->Top(), 10 + 17 + 6);
  ASSERT_EQ(pages->PageCount(), 1);
  EXPECT_EQ(pages->Pages(0)->Name(), "ONGLET" + S(TabId) + "ONG1");
  EXPECT_EQ(pages->Pages(0)->Caption(), "Dimensions");
  EXPECT_EQ(pages->Pages(0)->Tag(), 1);
  TControl* area = Named("PANCHO" + S(TabId));
  ASSERT_NE(area, nullptr);
  const int cw = (area->Width() - 20 - 10) / 2, chh = (area->Height() - 60) / 1;
  TControl* panel = Named("PANMDR" + S(Placed));
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->Left(), 10);
  EXPECT_EQ(panel->Top(), 30);
  EXPECT_EQ(panel->Width(), cw);
  EXPECT_EQ(panel->Height(), chh);
  EXPECT_EQ(Named("PANMDR" + S(Hidden)), nullptr) << "column 0: not shown";

  // Rubrics on the grid: an edit on line 4 at 75 whatever is above it, the
  // combo box of line 3 six below the check box of line 2; the variable
  // last, locked.
  auto* check = dynamic_cast<TKwCheckBox*>(Named("CheckBox4"));
  ASSERT_NE(check, nullptr) << ::testing::PrintToString(Values());
  EXPECT_EQ(Values(), (std::vector<std::string>{"Edit3 " + S(Lg) + " 6", "CheckBox4 " + S(Ok) + " 29",
                                                "Combo5 " + S(Nu) + " " + S(check->Top() + check->Height() + 6),
                                                "Edit6 " + S(Tx) + " 75", "Edit7 " + S(Surface) + " 98"}));
  auto* lg = dynamic_cast<TKwEdit*>(Named("Edit3"));
  EXPECT_EQ(lg->Left(), 10 + 75);
  EXPECT_EQ(lg->Format(), "0.00");
  EXPECT_EQ(lg->Hint(), "RSG" + S(Placed) + ".RUB" + S(Lg));
  TControl* stretched = Named("Edit6");
  EXPECT_EQ(stretched->Left() + stretched->Width(), dynamic_cast<TControl*>(stretched->Owner())->Width() - 10)
      << "10 pixels from the right edge of the item's scroll box";
  auto* variable = dynamic_cast<TKwEdit*>(Named("Edit7"));
  EXPECT_EQ(variable->EditMode(), emLock);
  EXPECT_EQ(variable->Hint(), "RSG" + S(Placed) + ".MDV" + S(Surface));
  RenderToPng(Box, Shot("costing-entry-tabs-model-test.png"));

  // Built again: one screen; a model without tabs leaves nothing.
  BuildCostingScreen(V22, Box, "MDC", V22);
  EXPECT_EQ(Box->ComponentCount(), 3);
  BuildCostingScreen(Model("EMPTY"), Box, "MDC", 0);
  EXPECT_EQ(Box->ComponentCount(), 1);
  EXPECT_TRUE(Box->Visible());
  // No column count: one column.
  Sql("UPDATE TBLmodongl SET MDG_NBCOL=0 WHERE MDG_ID=%d", {TabId});
  BuildCostingScreen(V22, Box, "MDC", V22);
  EXPECT_EQ(Named("PANMDR" + S(Placed))->Width(), Named("PANCHO" + S(TabId))->Width() - 20);
}

TEST_F(CostTabbedScreen, ACostingsBooleanIsTickedAndSavedBack) {
  const int64_t cdt = Costing(V22), cdl = HeadLine(cdt, 1);
  const int64_t ok = Stored({.Costing = cdt, .Line = cdl, .Item = Placed, .Rubric = Ok, .Value = "X"});
  const int64_t lg = Stored({.Costing = cdt, .Line = cdl, .Item = Placed, .Rubric = Lg, .Value = "12"});
  BuildCostingScreen(V22, Box, "CDT", cdt);
  EXPECT_EQ(Box->FindComponent("SBquantite"), nullptr);
  auto* check = dynamic_cast<TKwCheckBox*>(Named("CheckBox1"));
  ASSERT_NE(check, nullptr) << ::testing::PrintToString(Values());
  EXPECT_TRUE(check->Checked());
  EXPECT_EQ(check->Tag(), Ok);
  auto* edit = dynamic_cast<TKwEdit*>(Named("Edit2"));
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->Tag(), lg);
  EXPECT_EQ(edit->Text(), "12");
  check->SetChecked(false);
  SaveScreenValues(Box);
  EXPECT_EQ(QueryValue("SELECT RSD_VALEUR FROM TBLrenseigdat WHERE RSD_ID=%d", {ok}), "");
  BuildCostingScreen(V22, Box, "CDT", cdt);
  EXPECT_FALSE(dynamic_cast<TKwCheckBox*>(Named("CheckBox1"))->Checked());
  dynamic_cast<TKwCheckBox*>(Named("CheckBox1"))->SetChecked(true);
  SaveScreenValues(Box);
  EXPECT_EQ(QueryValue("SELECT RSD_VALEUR FROM TBLrenseigdat WHERE RSD_ID=%d", {ok}), "X");
  EXPECT_EQ(QueryValue("SELECT RSD_VALEUR FROM TBLrenseigdat WHERE RSD_ID=%d", {lg}), "12");
}

}  // namespace
