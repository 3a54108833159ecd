// The costing model screen's formula tests offscreen on the model fixture:
// the test panel opened by ">>" and closed by "<<", each "T" button's
// formula evaluated on the sample answers typed into it, the variables
// and the post's stored values; a variable sees the lower ranks only; the
// operation's total; the traced test opening its trace with Ctrl; the
// preview of the tabbed generation running a rubric's update formula.
#include <gtest/gtest.h>

#include "CostingTest.h"
#include "MVProd/costing/MvCostScreen.h"
#include "MVProd/costing/UFRMmodchif.h"
#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwPageControl.h"
#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Forms.h"

TKwRtEnuItem* ENUcrittyp();

namespace {

using mvtest::S;

class ModelTrials : public mvtest::CostingTest {
 protected:
  void TearDown() override {
    delete Screen;
    CostingTest::TearDown();
  }
  TFRMmodchif* Open() {
    Screen = dynamic_cast<TFRMmodchif*>(OpenForm("FRMmodchif", "", ';'));
    if (Screen) {
      Screen->SetBounds(0, 0, 1000, 700);
      Screen->OpenTrace = [this](const std::string& File) { Traced.push_back(File); };
    }
    return Screen;
  }
  // The edit of the test panel with that tag.
  TKwEdit* Entry(int64_t Tag) {
    for (int i = 1; i < Screen->PANtest->ComponentCount(); ++i)
      if (auto* e = dynamic_cast<TKwEdit*>(Screen->PANtest->Components(i)); e && e->Tag() == Tag) return e;
    return nullptr;
  }
  // The text the last test showed.
  std::string Result() {
    for (auto it = Shown.rbegin(); it != Shown.rend(); ++it)
      if (it->first == "Test Formule") return it->second;
    return "<none>";
  }
  TFRMmodchif* Screen = nullptr;
  std::vector<std::string> Traced;
};

TEST_F(ModelTrials, EachTestButtonEvaluatesItsFormulaOnTheSampleAnswers) {
  const int64_t mdc = Model("M1"), item = Item("Tôle"), lg = Rubric("LG", {.Type = "F"});
  const int64_t rrb = Place(item, lg, 1);
  ModelItem(mdc, item, 1);
  const std::string LG = "[RSG|" + S(item) + ".RUB|" + S(lg) + "]";
  auto var = [&](int64_t v) { return "[RSG|" + S(item) + ".MDV|" + S(v) + "]"; };
  const int64_t v1 = Variable(mdc, item, "Surface", {.Formula = LG + "*2", .Rank = 1});
  const int64_t v2 = Variable(mdc, item, "Plus", {.Formula = var(v1) + "+1", .Rank = 2});
  const int64_t v3 = Variable(mdc, item, "Dix", {.Formula = var(v2) + "*10", .Rank = 3});
  Blob("TBLmodchif", mdc, "MDC_FRMART", LG + "+100");
  Blob("TBLmodchif", mdc, "MDC_FRMARTLIB", var(v1) + "*3");
  Blob("TBLmodchif", mdc, "MDC_FMLAPCALC", var(v3) + "-10");
  const int64_t mda = Row("INSERT INTO TBLmdcart (MDA_MDC_ID, MDA_SOC_ID, MDA_SIT_ID) VALUES (%d, 1, 1)", {mdc});
  Blob("TBLmdcart", mda, "MDA_FRMQTE", var(v1) + "+5");
  Blob("TBLmdcart", mda, "MDA_FRMCART", LG + "-1");
  Blob("TBLmdcart", mda, "MDA_FRMMEMO", "[QTE]*2");
  // A post's stored rate: the time line reads it.
  const int64_t pole = 0, machine = Item("Machine", {.Post = true}), rate = Rubric("Taux", {.Type = "F"});
  const int64_t post = WorkPost("LASER", pole);
  Stored({.Item = machine, .Rubric = rate, .Post = post, .Value = "60"});
  const int64_t mdo = Row("INSERT INTO TBLmdcoper (MDO_MDC_ID, MDO_OPER, MDO_DESI1, MDO_SOC_ID, MDO_SIT_ID) VALUES "
                          "(%d, 10, 'Découpe', 1, 1)",
                          {mdc});
  const int64_t t1 = Row("INSERT INTO TBLmdcoptps (MTP_MDO_ID, MTP_RANG, MTP_PST_ID, MTP_SOC_ID, MTP_SIT_ID) VALUES "
                         "(%d, 1, %d, 1, 1)",
                         {mdo, post});
  const int64_t t2 =
      Row("INSERT INTO TBLmdcoptps (MTP_MDO_ID, MTP_RANG, MTP_SOC_ID, MTP_SIT_ID) VALUES (%d, 2, 1, 1)", {mdo});
  Blob("TBLmdcoptps", t1, "MTP_FRMTPS", "[RSG_P|" + S(machine) + ".RUB|" + S(rate) + "]/40");
  Blob("TBLmdcoptps", t2, "MTP_FRMTPS", "2");

  ASSERT_NE(Open(), nullptr) << ::testing::PrintToString(Boxes);
  Screen->TBLmodchif->Go(1);
  EXPECT_TRUE(Screen->PANdev->Visible());
  EXPECT_EQ(Screen->BTNdev->Caption(), ">>");
  const int width = Screen->Width();
  Screen->BTNdevClick(Screen->BTNdev);
  EXPECT_EQ(Screen->BTNdev->Caption(), "<<");
  EXPECT_EQ(Screen->Width(), width + 450);
  ASSERT_NE(Entry(rrb), nullptr) << "the rubric's edit in the test panel";
  Entry(rrb)->SetText("5");
  ASSERT_NE(Entry(kQuantityTag), nullptr);
  Entry(kQuantityTag)->SetText("3");
  Screen->PGC2->SetActivePage(Screen->TBScalc);
  RenderToPng(Screen, Shot("costing-model-test-panel.png"));

  struct TCase {
    const char* Button;
    std::function<void()> Place;
    std::string Expected;
  };
  const std::vector<TCase> cases = {
      {"BTNtsttps", [&] { Screen->TBLmdcoper->Go(1); Screen->TBLmdcoptps->Go(1); }, "1.5000"},
      {"BTNtstvar", [&] { ASSERT_TRUE(Screen->TBLmdcvar->Seek("MDV_ID=%d", {v2})); }, "11"},
      {"BTNtstart", [&] { Screen->TBLmdcart->Go(1); }, "15"},
      {"BTNtstart2", [&] { Screen->TBLmdcart->Go(1); }, "4"},
      {"BTNtstart3", [&] { Screen->TBLmdcart->Go(1); }, "6"},
      {"BTNtstmod", [] {}, "105"},
      {"BTNtstmod2", [] {}, "30"},
      {"BTNtstapcalc", [] {}, "100"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Button);
    c.Place();
    auto* button = dynamic_cast<TKwButton*>(Screen->FindComponent(c.Button));
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->OnClick);
    Shown.clear();
    button->OnClick(button);
    EXPECT_EQ(Result(), c.Expected) << ::testing::PrintToString(Shown);
  }
  // A variable of rank 2 does not see rank 3.
  Blob("TBLmdcvar", v2, "MDV_FRMVAR", var(v3) + "+1");
  Screen->TBLmdcvar->Refresh();
  ASSERT_TRUE(Screen->TBLmdcvar->Seek("MDV_ID=%d", {v2}));
  Shown.clear();
  Screen->BTNtstvarClick(nullptr);
  EXPECT_NE(Result(), "111");
  EXPECT_NE(Result().find("Erreur"), std::string::npos) << Result();

  // The operation: 1.5 + 2 hours.
  Screen->TBLmdcoper->Go(1);
  Boxes.clear();
  Screen->BTNtopClick(nullptr);
  EXPECT_EQ(Boxes, (std::vector<std::string>{"Total Découpe : 3.5"}));

  // With Ctrl the trace opens instead of a result.
  Shown.clear();
  SimulateKeyDown(VK_CONTROL, {ssCtrl});
  Screen->BTNtstapcalcClick(nullptr);
  SimulateKeyUp(VK_CONTROL, {});
  EXPECT_EQ(Traced, (std::vector<std::string>{TFRMmodchif::TraceFileName()}));
  EXPECT_EQ(Result(), "<none>");
  Traces.push_back(TFRMmodchif::TraceFileName());

  // Nothing was written; closing gives the width back.
  EXPECT_EQ(QueryInt64("SELECT COUNT(*) FROM TBLrenseigdat", {}), 1);
  bool canClose = true;
  Screen->FRMmodchifCloseQuery(nullptr, canClose);
  EXPECT_TRUE(canClose);
  EXPECT_EQ(Screen->BTNdev->Caption(), ">>");
  EXPECT_EQ(Screen->Width(), width);
  EXPECT_EQ(Entry(rrb), nullptr);
}

TEST_F(ModelTrials, ThePreviewRunsARubricsUpdateFormulaAsTheAuthorTypes) {
  PAR_B.PutItem("CHIFF_V22", true);
  const int64_t mdc = Model("V1"), tab = Tab(mdc, 1);
  Sql("UPDATE TBLmodongl SET MDG_CODE='ONG1', MDG_DESI='Dimensions', MDG_NBCOL=1, MDG_NBLIG=1 WHERE MDG_ID=%d", {tab});
  const int64_t item = Item("DIM", {.Tab = tab, .Rank = 1});
  Sql("UPDATE TBLrenseig SET RSG_COLPOS=1, RSG_LIGPOS=1, RSG_NBCOL=1, RSG_NBLIG=1, RSG_DESI1='Dimensions' WHERE "
      "RSG_ID=%d",
      {item});
  auto rubric = [&](const char* Code, int Line) {
    const int64_t r = Rubric(Code, {.Type = "F", .Item = item, .Rank = Line});
    Sql("UPDATE TBLrubriques SET RUB_CAPTION=%s, RUB_TYP2=%d, RUB_LIGPOS=%d, RUB_COLPOS=1, RUB_MDC_ID=%d WHERE "
        "RUB_ID=%d",
        {std::string(Code), ENUcrittyp()->GetIntVal("F"), Line, mdc, r});
    return r;
  };
  const int64_t width = rubric("Largeur", 1), twice = rubric("Double", 2);
  const auto ref = [&](int64_t r) { return "[RSG|" + S(item) + ".RUB|" + S(r) + "]"; };
  Blob("TBLrubriques", width, "RUB_FMLMAJV", ref(twice) + ":=" + ref(width) + "*2");
  ASSERT_NE(Open(), nullptr) << ::testing::PrintToString(Boxes);
  Screen->TBLmodchif->Go(1);
  EXPECT_FALSE(Screen->PANdev->Visible()) << "no test panel in the tabbed generation";
  EXPECT_EQ(Screen->PANvisu->FindComponent("PGCcritere"), nullptr) << "built on its page only";
  Screen->PGC2->SetActivePage(Screen->TBSvisu);
  auto find = [&](const std::string& Hint) -> TKwEdit* {
    std::function<TKwEdit*(TComponent*)> walk = [&](TComponent* Owner) -> TKwEdit* {
      for (int i = 0; i < Owner->ComponentCount(); ++i) {
        auto* e = dynamic_cast<TKwEdit*>(Owner->Components(i));
        if (e && e->Hint() == Hint) return e;
        if (TKwEdit* in = walk(Owner->Components(i))) return in;
      }
      return nullptr;
    };
    return walk(Screen->PANvisu);
  };
  TKwEdit* w = find("RSG" + S(item) + ".RUB" + S(width));
  TKwEdit* d = find("RSG" + S(item) + ".RUB" + S(twice));
  ASSERT_NE(w, nullptr) << "the preview holds the model's entry screen";
  ASSERT_NE(d, nullptr);
  ASSERT_TRUE(w->OnExit);
  w->SetText("21");
  w->SetModified(true);
  w->OnExit(w);
  EXPECT_EQ(d->Text(), "42");
  RenderToPng(Screen, Shot("costing-model-preview.png"));
  // The traced test of the rubric's update formula: without Ctrl, a result.
  Screen->PGC2->SetActivePage(Screen->TBScaract);
  Screen->TBLrenseig->Go(1);
  ASSERT_TRUE(Screen->TBLrubriques->Seek("RUB_ID=%d", {width}));
  Shown.clear();
  Screen->BTNtstmajrubClick(nullptr);
  EXPECT_NE(Result(), "<none>");
  EXPECT_EQ(QueryValue("SELECT COUNT(*) FROM TBLrenseigdat", {}), "0") << "a test stores nothing";
}

}  // namespace
