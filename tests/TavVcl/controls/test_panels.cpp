// The panel family offscreen: border kinds, the floating title and its
// placement by style level, the drop panel folding and moving what lies
// below it, the elastic strip on a fake clock, the status bar's layout,
// clock and size grip, bevel widths and lines.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "KwControlTest.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwLabel.h"
#include "TavVcl/controls/KwPanels.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Streaming.h"
#include "platform/gui/TypInfo.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Threads.h"

namespace {

using controltest::FakeTicks;
using controltest::gTicks;

class KwPanelsTest : public KwControlTest {
protected:
  KwPanelsTest() : KwControlTest(Rect(40, 40, 520, 360)) {}
  void TearDown() override {
    KwControlTest::TearDown();
    KwTickCount = GetTickCount;
    ClearNowOverride();
  }
  template <class T>
  T* Add(TWinControl* Parent, int L, int T0, int W, int H) {
    auto* c = new T(Form.get());
    c->SetParent(Parent);
    c->SetBounds(L, T0, W, H);
    return c;
  }
};

TEST_F(KwPanelsTest, BevelBorderMapsOntoTheBevels) {
  auto* p = Add<TKwPanel>(Form.get(), 10, 10, 100, 50);
  struct Case {
    TBevelBorder Border;
    TBevelCut Outer;
  } cases[] = {{bbNone, bvNone}, {bbLowered, bvLowered}, {bbRaised, bvRaised}, {bbSingle, bvNone}};
  for (const Case& c : cases) {
    p->SetBevelBorder(c.Border);
    EXPECT_EQ(p->BevelOuter(), c.Outer);
    EXPECT_EQ(p->BevelInner(), bvNone);
  }
  // The single frame is drawn in SingleColor; the caption stays empty.
  p->SetSingleColor(clRed);
  p->SetColor(clWhite);
  EXPECT_EQ(p->Caption(), "");
  Form->Show();
  TBitmap shot;
  PaintTo(Form.get(), shot);
  // The picture is the client area (the window system's frame is left out).
  ASSERT_EQ(shot.Width(), Form->ClientWidth());
  const TPoint o{0, 0};
  EXPECT_EQ(shot.Canvas().Pixel(o.X + 10, o.Y + 30), clRed);
  EXPECT_EQ(shot.Canvas().Pixel(o.X + 11, o.Y + 30), clWhite);
  // A caption drawn by one paint leaves the next one its frame.
  p->SetCaption("Adresse");
  p->SetBevelBorder(bbLowered);
  for (int i = 0; i < 2; ++i) {
    TBitmap again;
    PaintTo(Form.get(), again);
    EXPECT_EQ(again.Canvas().Pixel(o.X + 10, o.Y + 30), ColorToRGB(clBtnShadow));
    EXPECT_EQ(again.Canvas().Pixel(o.X + 109, o.Y + 30), ColorToRGB(clBtnHighlight));
  }
}

TEST_F(KwPanelsTest, TitleFloatsAboveThePanelByLevel) {
  VclVer = 1;
  auto* p = Add<TKwPanel>(Form.get(), 40, 60, 200, 100);
  p->SetTitle("Adresse");
  TKwCustomPanel* t = p->TitlePanel();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->Parent(), Form.get());
  EXPECT_TRUE(t->Visible());
  EXPECT_EQ(t->Left(), 40);
  EXPECT_EQ(t->Top(), 45);
  EXPECT_EQ(t->Height(), 16);
  EXPECT_EQ(t->Color(), ShadowColor(p->Color(), 90));
  // Blanks still make a title; only the empty text hides it.
  p->SetTitle("  ");
  EXPECT_TRUE(t->Visible());
  p->SetTitle("");
  EXPECT_FALSE(t->Visible());
  EXPECT_EQ(p->Title(), "");

  // From level 3 an aligned panel gives the title 8 pixels of room: every
  // SetBounds puts it 8 lower and 8 shorter, the title 8 above and 8 right,
  // in front of it.
  VclVer = 3;
  auto* holder = Add<TPanel>(Form.get(), 0, 0, 300, 200);
  auto* q = new TKwPanel(Form.get());
  q->SetTitle("Contact");
  q->SetParent(holder);
  q->SetAlign(alTop);
  q->SetBounds(0, 0, 300, 60);
  TKwCustomPanel* qt = q->TitlePanel();
  EXPECT_EQ(qt->Parent(), holder);
  q->SetBounds(10, 20, 280, 60);
  // The holder's bevel leaves 1 pixel: the top slot starts at 1.
  EXPECT_EQ(q->Top(), 1 + 8);
  EXPECT_EQ(q->Height(), 52);
  // Realigning keeps the height: the room is taken once.
  holder->Realign();
  holder->SetHeight(210);
  EXPECT_EQ(q->Top(), 1 + 8);
  EXPECT_EQ(q->Height(), 52);
  EXPECT_EQ(qt->Left(), q->Left() + 8);
  EXPECT_EQ(qt->Top(), q->Top() - 8);
  int qi = -1, ti = -1;
  for (int i = 0; i < holder->ControlCount(); ++i) {
    if (holder->Controls(i) == q) qi = i;
    if (holder->Controls(i) == qt) ti = i;
  }
  EXPECT_GT(ti, qi);
  // Freeing the panel frees its title.
  delete q;
  EXPECT_EQ(holder->ControlCount(), 0);
}

TEST_F(KwPanelsTest, DropPanelFoldsAndMovesWhatLiesBelow) {
  auto* d = Add<TKwDropPanel>(Form.get(), 20, 20, 200, 100);
  EXPECT_EQ(d->Height(), 22);  // closed: always the header
  auto* below = Add<TKwEdit>(Form.get(), 30, 60, 100, 21);
  auto* aside = Add<TKwEdit>(Form.get(), 300, 60, 100, 21);
  auto* above = Add<TKwEdit>(Form.get(), 30, 5, 100, 10);
  d->SetHeaderCaption("   ");
  EXPECT_FALSE(d->HeaderLabel()->Visible());
  d->SetHeaderCaption(" Détails ");
  EXPECT_TRUE(d->HeaderLabel()->Visible());
  EXPECT_EQ(d->HeaderCaption(), "Détails");
  EXPECT_EQ(d->Button()->Left(), 200 - 21);

  // The data session hears of each fold and unfold.
  std::vector<TControl*> told;
  DbVisibleChanging = [&](TControl* C, TControl* First, TControl* Second) {
    EXPECT_EQ(First, nullptr);
    EXPECT_EQ(Second, nullptr);
    told.push_back(C);
  };
  d->SetOpen(true);
  EXPECT_EQ(told, std::vector<TControl*>{d});
  DbVisibleChanging = nullptr;
  EXPECT_EQ(d->Height(), 73);
  EXPECT_TRUE(d->Button()->Down());
  EXPECT_EQ(below->Top(), 60 + 51);
  EXPECT_EQ(aside->Top(), 60);
  EXPECT_EQ(above->Top(), 5);
  d->SetOpen(false);
  EXPECT_EQ(d->Height(), 22);
  EXPECT_EQ(below->Top(), 60);
  // The user makes it taller: closing remembers the height.
  d->SetOpen(true);
  d->SetHeight(120);
  d->SetOpen(false);
  EXPECT_EQ(d->Height(), 22);
  EXPECT_EQ(d->OpenHeight(), 120);
  d->SetHeight(90);
  EXPECT_EQ(d->Height(), 22);

  // Without AutoMove an unaligned panel still moves its siblings.
  d->SetAutoMove(false);
  const int before = below->Top();
  d->SetOpen(true);
  EXPECT_EQ(below->Top(), before + 98);
  d->SetOpen(false);

  // Keys and the header button toggle it.
  Form->Show();
  d->SetFocus();
  SimulateKey(VK_SPACE, {}, U' ');
  EXPECT_TRUE(d->Opened());
  SimulateKey(VK_SPACE, {}, U' ');
  EXPECT_FALSE(d->Opened());
  SimulateKey(0, {}, U'+');
  EXPECT_TRUE(d->Opened());
  SimulateKey(0, {}, U'-');
  EXPECT_FALSE(d->Opened());
  SimulateClick(d->Button(), 5, 5);
  EXPECT_TRUE(d->Opened());
  SimulateClick(d->Button(), 5, 5);
  EXPECT_FALSE(d->Opened());
}

TEST_F(KwPanelsTest, ElasticFoldsHalfASecondAfterTheMouseLeft) {
  KwTickCount = FakeTicks;
  gTicks = 10000;
  auto* side = Add<TKwPanel>(Form.get(), 0, 0, 150, 300);
  side->SetBevelBorder(bbNone);
  auto* strip = new TKwElastic(Form.get());
  strip->SetParent(side);
  EXPECT_EQ(strip->Width(), 8);
  EXPECT_EQ(strip->Left(), 150 - 8);
  strip->SetElastic(true);
  Form->Show();
  // Open, the cursor far away: the first tick notes the time, the strip
  // folds once more than 500 ms passed.
  strip->Close(8);
  EXPECT_EQ(side->Width(), 8);
  EXPECT_EQ(strip->OpenWidth(), 150);
  SimulateMouseMove(strip, 3, 30);
  EXPECT_FALSE(strip->Closed());
  EXPECT_EQ(side->Width(), 150);
  SimulateMouseMove(Form.get(), 400, 200);
  strip->DoTimer();
  gTicks += 500;
  strip->DoTimer();
  EXPECT_FALSE(strip->Closed());
  gTicks += 1;
  strip->DoTimer();
  EXPECT_TRUE(strip->Closed());
  EXPECT_EQ(side->Width(), 8);
  // Coming back in the meantime starts the wait again.
  SimulateMouseMove(strip, 3, 30);
  strip->DoTimer();
  SimulateMouseMove(Form.get(), 400, 200);
  strip->DoTimer();
  gTicks += 400;
  SimulateMouseMove(side, 50, 50);
  strip->DoTimer();
  SimulateMouseMove(Form.get(), 400, 200);
  strip->DoTimer();
  gTicks += 400;
  strip->DoTimer();
  EXPECT_FALSE(strip->Closed());
}

TEST_F(KwPanelsTest, StatusBarLayoutClockAndGrip) {
  SetNowOverride(EncodeDate(2026, 12, 17) + EncodeTime(6, 5, 4, 0));
  Form->SetBorderStyle(bsSizeable);
  auto* bar = new TKwStatusBar(Form.get());
  bar->SetParent(Form.get());
  Form->Show();
  EXPECT_EQ(bar->Align(), alBottom);
  EXPECT_EQ(bar->Height(), 19);
  EXPECT_EQ(bar->Top(), Form->ClientHeight() - 19);
  const int grip = GetSystemMetrics(SM_CXVSCROLL);
  // The corner of a sizeable form leaves room for the grip.
  EXPECT_EQ(bar->BarParent()->Width(), Form->ClientWidth() - grip);
  EXPECT_EQ(bar->ClockPanel()->Width(), 110);
  EXPECT_EQ(bar->ClockPanel()->Left() + 110, bar->BarParent()->Width());
  EXPECT_EQ(bar->RightPanel()->Left() + 80, bar->ClockPanel()->Left());
  EXPECT_EQ(bar->LeftPanel()->Left(), 0);
  EXPECT_EQ(bar->ClientPanel()->Left(), 80);
  EXPECT_EQ(bar->ClientPanel()->Left() + bar->ClientPanel()->Width(), bar->RightPanel()->Left());
  EXPECT_EQ(bar->ClockPanel()->BevelInner(), bvLowered);
  EXPECT_TRUE(bar->Timer()->Enabled());
  EXPECT_EQ(bar->Timer()->Interval(), 1000);
  bar->DoTimer();
  EXPECT_EQ(bar->ClockPanel()->Caption(), "17/12/26 06:05:04");
  TPoint corner = bar->ClientToScreen({bar->Width() - 2, bar->Height() - 2});
  EXPECT_EQ(bar->WMNCHitTest(corner), HTBOTTOMRIGHT);
  EXPECT_EQ(bar->WMNCHitTest(bar->ClientToScreen({5, 5})), HTCLIENT);
  // A dialog border has no grip.
  Form->SetBorderStyle(bsDialog);
  Form->SetWidth(Form->Width() + 10);
  EXPECT_EQ(bar->BarParent()->Width(), Form->ClientWidth());
}

TEST_F(KwPanelsTest, BevelKeepsItsWidthAndDrawsItsLines) {
  auto* b = Add<TKwBevel>(Form.get(), 10, 10, 60, 40);
  b->SetLineWidth(0);
  EXPECT_EQ(b->LineWidth(), 1);
  b->SetLineWidth(25);
  EXPECT_EQ(b->LineWidth(), 20);
  Form->SetColor(clWhite);
  b->SetLineWidth(2);
  b->SetBevelStyle(ibsLowered);
  b->SetBevelShape(ibsBox);
  auto* line = Add<TKwBevel>(Form.get(), 100, 10, 60, 40);
  line->SetBevelShape(ibsBottomLine);
  line->SetBevelStyle(ibsRaised);
  auto* single = Add<TKwBevel>(Form.get(), 200, 10, 60, 40);
  single->SetBevelShape(ibsTopLine);
  single->SetSingleColor(clRed);
  Form->Show();
  TBitmap shot;
  PaintTo(Form.get(), shot);
  ASSERT_EQ(shot.Width(), Form->ClientWidth());
  const TPoint o{0, 0};
  auto px = [&](int X, int Y) { return shot.Canvas().Pixel(o.X + X, o.Y + Y); };
  const TColor shadow = ColorToRGB(clBtnShadow), light = ColorToRGB(clBtnHighlight);
  EXPECT_EQ(px(10, 30), shadow);   // left
  EXPECT_EQ(px(11, 30), shadow);
  EXPECT_EQ(px(12, 30), clWhite);  // inside
  EXPECT_EQ(px(69, 30), light);    // right
  EXPECT_EQ(px(40, 49), light);    // bottom
  EXPECT_EQ(px(130, 48), light);   // raised bottom line: highlight, then shadow
  EXPECT_EQ(px(130, 49), shadow);
  EXPECT_EQ(px(130, 47), clWhite);
  EXPECT_EQ(px(230, 10), clRed);   // single top line, one colour only
  EXPECT_EQ(px(230, 11), clWhite);
}

}  // namespace

namespace {

TEST_F(KwPanelsTest, PropertiesRoundTripThroughTheFormDescription) {
  RegisterClasses({&TKwPanel::StaticClass(), &TKwDropPanel::StaticClass(), &TKwBevel::StaticClass()});
  VclVer = 1;
  auto* p = Add<TKwPanel>(Form.get(), 10, 30, 200, 80);
  p->SetName("PanAdresse");
  p->SetBevelBorder(bbSingle);
  p->SetSingleColor(clRed);
  p->SetRichText("{B+}Adresse");
  p->SetTitle("Livraison");
  p->SetEraseBkgnd(false);
  auto* d = Add<TKwDropPanel>(Form.get(), 10, 150, 200, 22);
  d->SetName("DrpDetail");
  d->SetHeaderCaption("Détails");
  d->SetOpenHeight(120);
  d->SetOpen(true);
  auto* b = Add<TKwBevel>(Form.get(), 250, 30, 60, 60);
  b->SetName("BvlCadre");
  b->SetBevelShape(ibsFrame);
  b->SetBevelStyle(ibsRaised);
  b->SetLineWidth(3);
  const std::string text = WriteComponentToText(Form.get());
  std::unique_ptr<TForm> loaded(TForm::CreateNew(nullptr));
  ReadComponentFromText(loaded.get(), text);
  auto* lp = dynamic_cast<TKwPanel*>(loaded->FindComponent("PanAdresse"));
  auto* ld = dynamic_cast<TKwDropPanel*>(loaded->FindComponent("DrpDetail"));
  auto* lb = dynamic_cast<TKwBevel*>(loaded->FindComponent("BvlCadre"));
  ASSERT_TRUE(lp && ld && lb) << text;
  EXPECT_EQ(lp->BevelBorder(), bbSingle);
  EXPECT_EQ(lp->SingleColor(), clRed);
  EXPECT_EQ(lp->RichText(), "{B+}Adresse");
  EXPECT_EQ(lp->Title(), "Livraison");
  EXPECT_FALSE(lp->EraseBkgnd());
  EXPECT_TRUE(ld->Opened());
  EXPECT_EQ(ld->Height(), 120);
  EXPECT_EQ(ld->HeaderCaption(), "Détails");
  EXPECT_EQ(lb->BevelShape(), ibsFrame);
  EXPECT_EQ(lb->BevelStyle(), ibsRaised);
  EXPECT_EQ(lb->LineWidth(), 3);
  // Only the three controls (and the title beside its panel) are there: the
  // drop panel's header parts are its own.
  EXPECT_EQ(loaded->ControlCount(), 4) << text;
}

}  // namespace
