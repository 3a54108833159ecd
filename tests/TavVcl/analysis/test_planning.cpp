// The weekly planning control: slots and lanes of a day (the layout as a
// function, and placed by the grid), the views and the calendar, the slot
// height for short and tall grids, a scale change, the drag selection, the
// cells' menu, appointments past midnight shown on each of their days, and
// a picture.
#include "PlanFixture.h"
#include "TavVcl/analysis/KwBarre.h"
#include "TavVcl/analysis/KwPlanning.h"
#include "TavVcl/controls/KwCalendar.h"
#include "TavVcl/controls/KwComboBox.h"
#include "TavVcl/controls/KwCtrls.h"
#include "TavVcl/controls/KwMenus.h"
#include "platform/gui/Menus.h"

using namespace plantest;

namespace {

TEST(PlanningLayout, SlotsOfAnAppointment) {
  struct Case {
    int Start, End, SlotMinutes, First, EndSlot;
  } cases[] = {
      {610, 620, 30, 20, 21},  // 10:10-10:20 inside one slot
      {600, 630, 30, 20, 21},  // 10:00-10:30
      {600, 600, 30, 20, 21},  // 10:00-10:00: at least one slot
      {600, 631, 30, 20, 22},
      {1380, 1440, 60, 23, 24},  // up to midnight
      {595, 605, 5, 119, 121},
  };
  for (const Case& c : cases) {
    const TKwPlanSpan s = PlanSlots(c.Start, c.End, c.SlotMinutes);
    EXPECT_EQ(s.FirstSlot, c.First) << c.Start;
    EXPECT_EQ(s.EndSlot, c.EndSlot) << c.Start;
  }
}

TEST(PlanningLayout, OverlapsShareTheColumnAndALoneOneTakesItAll) {
  // A 09:00-11:00, B 09:30-10:00, C 10:00-10:30 (30-minute slots), then D
  // alone in the afternoon.
  const std::vector<TKwPlanSpan> spans = {{18, 22}, {19, 20}, {20, 21}, {28, 30}};
  const TKwDayLayout l = LayoutPlanDay(spans, 48);
  EXPECT_EQ(l.Lanes, 2);
  const std::pair<int, int> expected[] = {{0, 1}, {1, 1}, {1, 1}, {0, 2}};
  for (size_t k = 0; k < spans.size(); ++k) {
    EXPECT_EQ(l.Places[k].Lane, expected[k].first) << k;
    EXPECT_EQ(l.Places[k].Span, expected[k].second) << k;
  }
  const TRect a = PlanItemRect(0, 100, l.Lanes, l.Places[0], spans[0], 19, 0);
  const TRect b = PlanItemRect(0, 100, l.Lanes, l.Places[1], spans[1], 19, 0);
  const TRect c = PlanItemRect(0, 100, l.Lanes, l.Places[2], spans[2], 19, 0);
  const TRect d = PlanItemRect(0, 100, l.Lanes, l.Places[3], spans[3], 19, 0);
  EXPECT_EQ(a, (TRect{56, 18 * 19 - 1, 101, 22 * 19 - 1}));
  EXPECT_EQ(b, (TRect{103, 19 * 19 - 1, 148, 20 * 19 - 1}));
  EXPECT_EQ(c.Left, 103);
  EXPECT_EQ(c.Right, 148);
  EXPECT_EQ(d.Right - d.Left, 2 * 47 - 2);
  // The second column, scrolled by 40 pixels.
  EXPECT_EQ(PlanItemRect(1, 100, l.Lanes, l.Places[0], spans[0], 19, 40).Left, 156);
  EXPECT_EQ(PlanItemRect(1, 100, l.Lanes, l.Places[0], spans[0], 19, 40).Top, 18 * 19 - 41);
  EXPECT_EQ(LayoutPlanDay({}, 48).Lanes, 0);
}

class Planning : public PlanForm {
 protected:
  void SetUp() override {
    PlanForm::SetUp();
    SavedVclVer = VclVer;
    VclVer = 1;
    P = new TKwPlanning(Form.get());
    P->SetParent(Form.get());
    P->SetAlign(alClient);
    ShowForm(900, 500);
    Form->SetFocus();
    Application->SetActive(true);
  }
  void TearDown() override {
    PlanForm::TearDown();
    VclVer = SavedVclVer;
    VclVerChanged();
  }
  TKwWeekPlan* Grid() const { return P->WeekPlan(); }
  TKwPlanItem* Item(const std::string& Caption) const {
    for (TKwPlanItem* i : P->Items())
      if (i->Caption == Caption) return i;
    return nullptr;
  }
  void ClickView(int Index) {
    TKwBarre* bar = P->ViewBar();
    const int x = (bar->Positions()[size_t(Index)] + bar->Positions()[size_t(Index) + 1]) / 2;
    SimulateMouseDown(bar, mbLeft, x, 10);
    SimulateMouseUp(bar, mbLeft, x, 10);
  }
  // The data panel's point of a slot of a column, with the strip scrolled.
  TPoint Cell(int Column, int Slot) const {
    return TPoint{TKwWeekPlan::HourGutter + Column * Grid()->ColumnWidth() + 20,
                  Slot * Grid()->SlotHeight() - Grid()->ScrollPos() + 5};
  }
  TKwPlanning* P = nullptr;
  int SavedVclVer = 1;
};

TEST_F(Planning, CreationSetsTheStyleLevelAndTheWeekView) {
  EXPECT_EQ(VclVer, 3);
  EXPECT_EQ(P->ViewBar()->Selected(), 2);
  EXPECT_EQ(P->DateInterval(), 7);
  EXPECT_DOUBLE_EQ(P->DateBegin(), At(14, 0, 0));
  EXPECT_DOUBLE_EQ(P->DateEnd(), At(20, 0, 0));
  EXPECT_EQ(Grid()->SlotMinutes(), 30);
  EXPECT_EQ(P->ScaleCombo()->ItemIndex(), 3);
  EXPECT_NEAR(P->SelEnd() - P->SelStart(), 29.0 / 1440, 1e-9);
}

TEST_F(Planning, ViewsAndTheCalendarChooseTheDays) {
  ClickView(0);
  EXPECT_EQ(P->DateInterval(), 1);
  EXPECT_EQ(P->ViewBar()->Selected(), 0);
  EXPECT_DOUBLE_EQ(P->DateBegin(), At(16, 0, 0));
  EXPECT_DOUBLE_EQ(P->DateEnd(), At(16, 0, 0));
  ClickView(1);
  EXPECT_EQ(P->DateInterval(), 5);
  EXPECT_DOUBLE_EQ(P->DateBegin(), At(14, 0, 0));
  EXPECT_DOUBLE_EQ(P->DateEnd(), At(18, 0, 0));
  int changes = 0;
  P->OnDayChange = [&](TObject* S) {
    EXPECT_EQ(S, P);
    ++changes;
  };
  P->Calendar()->SetCurrentDate(EncodeDate(2026, 12, 24));
  P->DayChanged(nullptr);  // only the calendar counts
  EXPECT_EQ(changes, 1);
  EXPECT_DOUBLE_EQ(P->DateBegin(), At(21, 0, 0));
  // A caption changed to another text stops its view.
  P->ViewBar()->SetItem(2, "Semaines");
  ClickView(2);
  EXPECT_EQ(P->DateInterval(), 5);
}

TEST_F(Planning, SlotsKeep19PixelsOnAShortGridAndGrowOnATallOne) {
  EXPECT_EQ(Grid()->SlotHeight(), 19);  // 48 slots of a 500-pixel form do not fit
  EXPECT_GE(Grid()->TopPanel()->Height(), 50);
  EXPECT_EQ((Grid()->ClientHeight() - Grid()->TopPanel()->Height()) % 19, 0);
  P->ScaleCombo()->SetItemIndex(4);  // 60 minutes: 24 slots
  Form->SetClientSize(900, 800);
  Application->ProcessMessages();
  EXPECT_EQ(Grid()->SlotMinutes(), 60);
  EXPECT_EQ(Grid()->SlotsPerDay(), 24);
  const int available = Grid()->ClientHeight() - 50;
  EXPECT_GT(available / 24, 19);
  EXPECT_EQ(Grid()->SlotHeight(), available / 24);
  EXPECT_EQ(Grid()->TopPanel()->Height(), Grid()->ClientHeight() - 24 * Grid()->SlotHeight());
  EXPECT_NEAR(P->SelEnd() - P->SelStart(), 59.0 / 1440, 1e-9);
}

TEST_F(Planning, AppointmentsArePlacedInLanesOverTheirSlots) {
  P->BeginUpdate();
  P->AddItem("C", At(14, 10, 0), At(14, 10, 30), 0x0000FF, 3);
  P->AddItem("A", At(14, 9, 0), At(14, 11, 0), 0x00FF00, 1);
  P->AddItem("B", At(14, 9, 30), At(14, 10, 0), 0xFF0000, 2);
  P->AddItem("court", At(15, 10, 10), At(15, 10, 20), 0x0000FF, 4);
  EXPECT_FALSE(Item("A")->Visible());  // laid out by EndUpdate
  P->EndUpdate();
  EXPECT_EQ(P->Items()[0]->Caption, "A");
  const int lane = (Grid()->ColumnWidth() - 6) / 2;
  TKwPlanItem *a = Item("A"), *b = Item("B"), *c = Item("C"), *s = Item("court");
  EXPECT_TRUE(a->Visible());
  EXPECT_EQ(a->Left(), 56);
  EXPECT_EQ(a->Width(), lane - 2);
  EXPECT_EQ(b->Left(), 56 + lane);
  EXPECT_EQ(c->Left(), 56 + lane);
  EXPECT_EQ(b->Top(), 19 * 19 - 1);
  EXPECT_EQ(a->Height(), 4 * 19);
  EXPECT_EQ(a->Tag(), 1);
  // Alone on Tuesday: the whole column; 10:10-10:20 covers slot 20 only.
  EXPECT_EQ(s->Left(), 56 + Grid()->ColumnWidth());
  EXPECT_EQ(s->Width(), 2 * lane - 2);
  EXPECT_EQ(s->FirstSlot, 20);
  EXPECT_EQ(s->EndSlot, 21);
  EXPECT_EQ(s->SlotStartMinute, 600);
  // Its gutter shows the middle third of the slot in its colour.
  TBitmap g;
  PaintTo(s->Gutter(), g);
  EXPECT_EQ(g.Canvas().Pixel(2, 19 / 3 + 2), TColor(0x0000FF));
  EXPECT_NE(g.Canvas().Pixel(2, 3), TColor(0x0000FF));
  EXPECT_NE(g.Canvas().Pixel(2, 15), TColor(0x0000FF));
  // Whole hours after a change of scale.
  P->ScaleCombo()->SetItemIndex(4);
  EXPECT_EQ(a->FirstSlot, 9);
  EXPECT_EQ(a->EndSlot, 11);
  EXPECT_EQ(b->FirstSlot, 9);
  EXPECT_EQ(b->EndSlot, 10);
  P->Clear();
  EXPECT_TRUE(P->Items().empty());
}

TEST_F(Planning, AnAppointmentPastMidnightShowsOnEachOfItsDays) {
  P->AddItem("nuit", At(15, 23, 0), At(16, 1, 0), 0x0000FF, 7);
  P->AddItem("fin à minuit", At(17, 22, 0), At(18, 0, 0), 0x0000FF, 8);
  TKwPlanItem* night = Item("nuit");
  ASSERT_TRUE(night->Visible());
  EXPECT_EQ(night->Left(), 56 + Grid()->ColumnWidth());  // Tuesday
  EXPECT_EQ(night->FirstSlot, 46);
  EXPECT_EQ(night->EndSlot, 48);
  ASSERT_EQ(P->Parts().size(), 1u);  // the end at midnight needs no part on Friday
  TKwPlanItem* part = P->Parts()[0];
  EXPECT_EQ(part->Source, night);
  EXPECT_TRUE(part->Visible());
  EXPECT_EQ(part->Left(), 56 + 2 * Grid()->ColumnWidth());  // Wednesday
  EXPECT_EQ(part->FirstSlot, 0);
  EXPECT_EQ(part->EndSlot, 2);
  EXPECT_EQ(part->Caption, "nuit");
  EXPECT_EQ(Item("fin à minuit")->EndSlot, 48);
  // A double click on either part names the appointment.
  TObject* clicked = nullptr;
  P->OnItemDblClick = [&](TObject* S) { clicked = S; };
  P->ItemDblClick(part);
  EXPECT_EQ(clicked, night);
  // The one-day view of Wednesday shows the part in the appointment's panel.
  ClickView(0);
  EXPECT_TRUE(P->Parts().empty());
  EXPECT_TRUE(night->Visible());
  EXPECT_EQ(night->FirstSlot, 0);
}

TEST_F(Planning, DraggingSelectsSlotsFromTheAnchor) {
  int pos = 20 * Grid()->SlotHeight();  // 10:00 at the top
  Grid()->EventScroll(nullptr, kwscTrack, pos);
  TControl* data = Grid()->DataPanel();
  const TPoint ten = Cell(0, 20), noon = Cell(0, 24), nine = Cell(0, 18);
  SimulateMouseDown(data, mbLeft, ten.X, ten.Y);
  EXPECT_TRUE(Grid()->Dragging());
  EXPECT_DOUBLE_EQ(P->SelStart(), At(14, 10, 0));
  SimulateMouseMove(data, noon.X, noon.Y, {ssLeft});
  EXPECT_NEAR(P->SelStart(), At(14, 10, 0), 1e-9);
  EXPECT_NEAR(P->SelEnd(), At(14, 12, 29), 1e-9);
  // The selection is painted.
  TBitmap b;
  PaintTo(Grid()->DataPanel(), b);
  EXPECT_EQ(b.Canvas().Pixel(noon.X + 20, noon.Y), TColor(0xFF0000));
  EXPECT_NE(b.Canvas().Pixel(noon.X + 20, noon.Y + Grid()->SlotHeight()), TColor(0xFF0000));
  // Above the anchor (drawn up to 09:00 from the top of the strip): the
  // start moves, the end stays.
  int back = 18 * Grid()->SlotHeight();
  Grid()->EventScroll(nullptr, kwscTrack, back);
  const TPoint up = Cell(0, 18);
  (void)nine;
  SimulateMouseMove(data, up.X, up.Y, {ssLeft});
  EXPECT_NEAR(P->SelStart(), At(14, 9, 0), 1e-9);
  EXPECT_NEAR(P->SelEnd(), At(14, 12, 29), 1e-9);
  SimulateMouseUp(data, mbLeft, up.X, up.Y);
  EXPECT_FALSE(Grid()->Dragging());
  // Moves without the button do nothing; the hour gutter selects nothing.
  SimulateMouseMove(data, Cell(1, 20).X, Cell(1, 20).Y);
  EXPECT_NEAR(P->SelStart(), At(14, 9, 0), 1e-9);
  SimulateMouseDown(data, mbLeft, 20, 30);
  EXPECT_NEAR(P->SelStart(), At(14, 9, 0), 1e-9);
  SimulateMouseUp(data, mbLeft, 20, 30);
}

TEST_F(Planning, TheCellMenuShowsOnlyWithItems) {
  TControl* data = Grid()->DataPanel();
  int shown = 0;
  WhenModal([&] {
    ++shown;
    SimulatePopupKey(VK_ESCAPE);
  });
  SimulateClick(data, 200, 100, mbRight);
  EXPECT_EQ(shown, 0);
  auto* item = new TMenuItem(P->CellPopupMenu());
  item->SetCaption("Nouveau rendez-vous");
  P->CellPopupMenu()->Items()->Add(item);
  SimulateClick(data, 200, 100, mbRight);
  EXPECT_EQ(shown, 1);
}

TEST_F(Planning, Picture) {
  int pos = 16 * Grid()->SlotHeight();
  Grid()->EventScroll(nullptr, kwscTrack, pos);
  P->BeginUpdate();
  P->AddItem("Réunion atelier", At(14, 9, 0), At(14, 11, 0), 0x00C08040, 1);
  P->AddItem("Appel fournisseur", At(14, 9, 30), At(14, 10, 0), 0x000080FF, 2);
  P->AddItem("Revue qualité", At(14, 10, 0), At(14, 10, 30), 0x0040A040, 3);
  P->AddItem("Inventaire", At(16, 8, 0), At(16, 12, 0), 0x00808080, 4);
  P->AddItem("Maintenance", At(17, 23, 0), At(18, 10, 0), 0x000000C0, 5);
  P->EndUpdate();
  P->SetSelection(At(15, 10, 0), At(15, 11, 29));
  Grid()->Invalidate();
  TBitmap b;
  PaintTo(P, b);
  Keep(b, "weekly-planning-week.png");
  EXPECT_EQ(b.Width(), 900);
}

}  // namespace
