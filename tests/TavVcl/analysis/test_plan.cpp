// The timeline plan: its week-aligned range and scroll ranges, the sort and
// lanes, the bars' rectangles after a paint (bars running into the view
// included), the days-shown menu, the hint, and a picture.
#include "PlanFixture.h"
#include "TavVcl/analysis/KwPlan.h"
#include "TavVcl/controls/KwMenus.h"
#include "TavVcl/controls/KwScrollBox.h"
#include "platform/gui/Hints.h"
#include "platform/gui/Menus.h"

using namespace plantest;

namespace {

class Plan : public PlanForm {
 protected:
  void SetUp() override {
    PlanForm::SetUp();
    P = new TKwPlan(Form.get());
    P->SetParent(Form.get());
    P->SetBounds(0, 0, 450, 200);  // days of 50 pixels from x 100
    ShowForm(450, 200);
  }
  TKwScrollBarPanel* Horz() const { return P->ScrollBox()->HorzScrollBar(); }
  TKwScrollBarPanel* Vert() const { return P->ScrollBox()->VertScrollBar(); }
  std::unique_ptr<TBitmap> Paint() {
    auto b = std::make_unique<TBitmap>();
    PaintTo(P, *b);
    return b;
  }
  TKwPlan* P = nullptr;
};

TEST_F(Plan, OneBarGivesItsWholeWeekAndTheHorizontalRange) {
  P->AddItem("OF 1", 0, At(16, 10, 0), At(17, 12, 0), 1, 0, 0);
  EXPECT_DOUBLE_EQ(P->FirstDate(), At(14, 0, 0));
  EXPECT_NEAR(P->LastDate(), EncodeDateTime(2026, 12, 20, 23, 59, 59, 999), 1e-9);
  EXPECT_EQ(Horz()->Max(), 6);
  EXPECT_EQ(Horz()->Page(), 7);
  // Inside the range: nothing moves.
  P->AddItem("OF 2", 0, At(15, 8, 0), At(18, 9, 0), 2, 0, 0);
  EXPECT_DOUBLE_EQ(P->FirstDate(), At(14, 0, 0));
  EXPECT_EQ(Horz()->Max(), 6);
  // A finish in the next week widens the range by that week.
  P->AddItem("OF 3", 1, At(18, 8, 0), At(22, 9, 0), 3, 0, 0);
  EXPECT_EQ(Horz()->Max(), 13);
  P->ItemClick(nullptr, 1);
  EXPECT_EQ(P->DaysShown(), 1);
  EXPECT_EQ(Horz()->Page(), 1);
  EXPECT_EQ(Horz()->Max(), 13);
}

TEST_F(Plan, BarsSortByRowStartAndLaterFinishFirst) {
  P->BeginUpdate();
  P->AddItem("court", 1, At(16, 8, 0), At(16, 9, 0), 1, 0, 0);
  P->AddItem("long", 1, At(16, 8, 0), At(16, 15, 0), 1, 0, 0);
  P->AddItem("row 0 late", 0, At(17, 8, 0), At(17, 9, 0), 1, 0, 0);
  P->AddItem("row 0 early", 0, At(15, 8, 0), At(15, 9, 0), 1, 0, 0);
  EXPECT_EQ(P->Bars()[0]->Caption, "court");  // not sorted inside an update
  P->EndUpdate();
  std::vector<std::string> order;
  for (const auto& b : P->Bars()) order.push_back(b->Caption);
  EXPECT_EQ(order, (std::vector<std::string>{"row 0 early", "row 0 late", "long", "court"}));
}

TEST_F(Plan, LanesAreTheSameForEveryRowAndClearForgetsTheRows) {
  P->BeginUpdate();
  P->AddItem("a", 0, At(16, 8, 0), At(16, 9, 0), 1, 0, 0);
  P->AddItem("b", 1, At(16, 8, 0), At(16, 9, 0), 1, 3, 0);
  P->AddItem("c", 2, At(16, 8, 0), At(16, 9, 0), 1, 0, 0);
  EXPECT_EQ(P->LanesPerRow(), 1);  // lanes wait for the end of the update
  P->EndUpdate();
  EXPECT_EQ(P->LanesPerRow(), 4);
  EXPECT_EQ(P->TotalLanes(), 12);
  EXPECT_EQ(P->Bars()[1]->Lane, 3);
  // 200 - 17 pixels hold 16 lanes of 11: no vertical scrolling yet.
  EXPECT_LE(Vert()->Max(), 0);
  P->Clear();
  EXPECT_TRUE(P->Bars().empty());
  EXPECT_EQ(P->RowCount(), 0);
  EXPECT_EQ(P->TotalLanes(), 0);
  EXPECT_EQ(P->DaysShown(), 7);
  EXPECT_THROW(P->Caption(0), EStringListError);
  P->SetCaption(2, "OF 3");
  EXPECT_EQ(P->Caption(0), "");
  EXPECT_EQ(P->Caption(2), "OF 3");
}

TEST_F(Plan, BarRectanglesAfterAPaint) {
  P->BeginUpdate();
  // The range starts on Monday 30 November; the view is moved to 7 to 13
  // December.
  P->AddItem("avant", 0, At(7, 0, 0) - 1.0 / 1440, At(8, 0, 0), 1, 0, 0);  // runs into the view
  P->AddItem("lundi 12h", 0, At(7, 12, 0), At(8, 0, 0), 2, 1, 0);
  P->AddItem("instant", 1, At(9, 6, 0), At(9, 6, 0), 3, 0, 0);
  P->AddItem("plus tard", 1, At(16, 10, 0), At(17, 12, 0), 4, 0, 0);  // next week: out of view
  P->AddItem("fini avant", 2, At(6, 8, 0), At(6, 9, 0), 1, 0, 0);  // wholly before the view
  P->EndUpdate();
  int pos = 7;
  P->ScrollBox()->DoHorzScroll(nullptr, kwscTrack, pos);
  Paint();
  auto bar = [&](const std::string& Caption) -> TRect {
    for (const auto& b : P->Bars())
      if (b->Caption == Caption) return b->BarRect;
    return TRect{-1, -1, -1, -1};
  };
  const TKwPlanGeometry g = P->Geometry();
  EXPECT_EQ(g.DayWidth, 50);
  EXPECT_EQ(g.LeftEdge, 100);
  EXPECT_EQ(bar("avant"), (TRect{100, 18, 150, 27}));       // lane 0 of row 0, cut at the view's start
  EXPECT_EQ(bar("lundi 12h"), (TRect{125, 29, 150, 38}));  // lane 1
  EXPECT_EQ(bar("instant"), (TRect{212, 40, 213, 49}));    // one pixel wide
  EXPECT_EQ(bar("plus tard"), TRect{});
  EXPECT_EQ(bar("fini avant"), TRect{});
  // The bars' pictures are drawn; the row-2 lane holds no bar.
  auto b = Paint();
  EXPECT_NE(b->Canvas().Pixel(120, 22), b->Canvas().Pixel(120, 60));
}

TEST_F(Plan, AnEmptyPlanIsWhiteAndTodaysColumnIsMarked) {
  auto empty = Paint();
  for (TPoint p : {TPoint{5, 5}, TPoint{200, 8}, TPoint{300, 100}}) EXPECT_EQ(empty->Canvas().Pixel(p.X, p.Y), clWhite);
  P->AddItem("OF", 0, At(14, 8, 0), At(14, 9, 0), 1, 0, 0);
  auto b = Paint();
  // Wednesday is the third column: x 200 to 249, in every row.
  EXPECT_EQ(b->Canvas().Pixel(220, 40), TColor(0x00BCF4FF));
  EXPECT_EQ(b->Canvas().Pixel(220, 190), TColor(0x00BCF4FF));
  EXPECT_NE(b->Canvas().Pixel(270, 40), TColor(0x00BCF4FF));
  EXPECT_NE(b->Canvas().Pixel(170, 40), TColor(0x00BCF4FF));
  // Its header cell shows the PlanSelDay picture, the others clBtnFace.
  EXPECT_NE(b->Canvas().Pixel(246, 2), b->Canvas().Pixel(296, 2));
}

TEST_F(Plan, MenuValuesGiveTheDaysShown) {
  const std::pair<int, int> cases[] = {{1, 1}, {2, 5}, {3, 7}, {4, 14}, {5, 30}, {0, 90}, {6, 90}, {-3, 90}};
  for (auto [value, days] : cases) {
    P->ItemClick(nullptr, value);
    EXPECT_EQ(P->DaysShown(), days) << value;
  }
}

TEST_F(Plan, OnlyAPlainRightClickOpensTheMenuWithOneItemChecked) {
  P->AddItem("OF", 0, At(14, 8, 0), At(14, 9, 0), 1, 0, 0);
  TControl* page = P->ScrollBox()->Page();
  int opened = 0;
  std::string checked;
  auto probe = [&] {
    WhenModal([&] {
      ++opened;
      checked.clear();
      TMenuItem* items = P->PlanPopup()->Items();
      for (int i = 0; i < items->Count(); ++i)
        if (items->Items(i)->Checked()) checked += std::to_string(items->Items(i)->Tag());
      SimulatePopupKey(VK_ESCAPE);
    });
  };
  SimulateClick(page, 200, 50, mbLeft);
  SimulateClick(page, 200, 50, mbRight, {ssCtrl});
  EXPECT_EQ(opened, 0);
  probe();
  SimulateClick(page, 200, 50, mbRight);
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(checked, "3");
  P->ItemClick(nullptr, 4);
  probe();
  SimulateClick(page, 200, 50, mbRight);
  EXPECT_EQ(checked, "4");
  P->ItemClick(nullptr, 0);
  probe();
  SimulateClick(page, 200, 50, mbRight);
  EXPECT_EQ(checked, "6");
  // Choosing an entry sets the days shown.
  WhenModal([] { SimulatePopupClick(0); });
  SimulateClick(page, 200, 50, mbRight);
  EXPECT_EQ(P->DaysShown(), 1);
}

TEST_F(Plan, HoveringABarShowsItsCaption) {
  P->AddItem("OF 12 : découpe", 0, At(14, 0, 0), At(15, 0, 0), 1, 0, 0);
  Paint();
  TControl* page = P->ScrollBox()->Page();
  SimulateMouseMove(page, 120, 22);
  EXPECT_EQ(ActiveHintText(), "OF 12 : découpe");
  EXPECT_EQ(page->Cursor(), crHandPoint);
  SimulateMouseMove(page, 120, 60);
  EXPECT_EQ(ActiveHintText(), "");
  EXPECT_EQ(page->Cursor(), crDefault);
  // Scrolled out of view (one day shown, the view on Tuesday): no hint.
  P->ItemClick(nullptr, 1);
  int pos = 1;
  P->ScrollBox()->DoHorzScroll(nullptr, kwscTrack, pos);
  Paint();
  SimulateMouseMove(page, 120, 22);
  EXPECT_EQ(ActiveHintText(), "");
}

TEST_F(Plan, Picture) {
  P->BeginUpdate();
  const char* names[] = {"OF 101 Châssis", "OF 102 Portes", "OF 103 Tiroirs", "OF 104 Façades"};
  for (int r = 0; r < 4; ++r) P->SetCaption(r, names[r]);
  P->AddItem("Découpe", 0, At(14, 6, 0), At(15, 18, 0), 1, 0, 0);
  P->AddItem("Usinage", 0, At(15, 8, 0), At(17, 12, 0), 2, 1, 0);
  P->AddItem("Montage", 1, At(16, 0, 0), At(18, 12, 0), 3, 0, 0);
  P->AddItem("Peinture", 2, At(17, 8, 0), At(19, 20, 0), 4, 2, 0);
  P->AddItem("Contrôle", 3, At(18, 8, 0), At(18, 16, 0), 1, 0, 0);
  P->AddItem("Emballage", 3, At(19, 6, 0), At(20, 12, 0), 2, 1, 0);
  P->EndUpdate();
  auto b = Paint();
  Keep(*b, "timeline-plan-week.png");
  EXPECT_EQ(b->Width(), 450);
}

}  // namespace
