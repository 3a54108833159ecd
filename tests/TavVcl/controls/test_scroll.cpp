// The own scroll bars and the scroll box, driven by simulated mouse input
// on a form shown offscreen: bar geometry, the auto-repeat of arrows and
// track, the thumb drag and its snap-back, the range from children of a
// bar strip and of a scroll box, scrolling a focused child into view.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "KwControlTest.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwScrollBar.h"
#include "TavVcl/controls/KwScrollBox.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Streaming.h"
#include "platform/gui/TypInfo.h"

namespace {

class KwScrollTest : public KwControlTest {
protected:
  KwScrollTest() : KwControlTest(Rect(40, 40, 440, 340)) {}
  // A horizontal bar of Width pixels on the form, with a handler that
  // records every request and takes it.
  TKwScrollBar* Bar(int Width) {
    auto* b = new TKwScrollBar(Form.get());
    b->SetParent(Form.get());
    b->SetBounds(10, 10, Width, b->Height());
    b->OnScroll = [this](TObject*, TKwScrollCode Code, int& Pos) { Requests.push_back({Code, Pos}); };
    return b;
  }
  struct Request {
    TKwScrollCode Code;
    int Pos;
    bool operator==(const Request&) const = default;
  };
  std::vector<Request> Requests;
};

TEST_F(KwScrollTest, BarGeometryFollowsRangeAndLength) {
  struct Case {
    int Width, Min, Max, Page, Pos;
    int MaxPos, Thumb;
    bool Visible;
    TRect ThumbRect;
  } cases[] = {
      // 121 pixels: arrows of 16, a track of 89.
      {121, 0, 99, 10, 0, 90, 13, true, Rect(16, 0, 29, 16)},
      // 89 / 100 x 50 = 44.5 rounds to the even 44.
      {121, 0, 99, 50, 0, 50, 44, true, Rect(16, 0, 60, 16)},
      {121, 0, 99, 50, 50, 50, 44, true, Rect(61, 0, 105, 16)},
      {121, 0, 99, 50, 25, 50, 44, true, Rect(38, 0, 82, 16)},
      {121, 0, 5, 10, 0, 0, 13, false, Rect(16, 0, 29, 16)},
      {121, 0, 100000, 10, 0, 99991, 13, true, Rect(16, 0, 29, 16)},
      // Too short for the thumb: arrows and track only.
      {40, 0, 99, 10, 0, 90, 13, true, TRect{}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("width " + std::to_string(c.Width) + " max " + std::to_string(c.Max) + " page " +
                 std::to_string(c.Page) + " pos " + std::to_string(c.Pos));
    TKwScrollBar* b = Bar(c.Width);
    b->SetScrollInfo(c.Min, c.Max, c.Page, 1);
    b->SetPosition(c.Pos);
    EXPECT_EQ(b->MaxPos(), c.MaxPos);
    EXPECT_EQ(b->Visible(), c.Visible);
    if (!c.Visible) continue;
    EXPECT_EQ(b->ThumbSize(), c.Thumb);
    const TKwScrollBar::TRectInfo& ri = b->GetRectInfo();
    EXPECT_EQ(ri.FirstArrow, Rect(0, 0, 16, 16));
    EXPECT_EQ(ri.SecondArrow, Rect(c.Width - 16, 0, c.Width, 16));
    EXPECT_EQ(ri.Thumb, c.ThumbRect);
    if (!c.ThumbRect.IsEmpty()) {
      EXPECT_EQ(ri.TrackBefore.IsEmpty(), c.Pos == 0);
      EXPECT_EQ(ri.TrackAfter.IsEmpty(), c.Pos == c.MaxPos);
    }
  }
  // A vertical bar exchanges the axes.
  TKwScrollBar* v = Bar(121);
  v->SetKind(sbVertical);
  EXPECT_EQ(v->Width(), 16);
  EXPECT_EQ(v->Height(), 121);
  v->SetScrollInfo(0, 99, 50, 1);
  EXPECT_EQ(v->GetRectInfo().Thumb, Rect(0, 16, 16, 60));
  EXPECT_EQ(v->GetRectInfo().SecondArrow, Rect(0, 105, 16, 121));
}

TEST_F(KwScrollTest, HeldArrowRepeatsAfter400msEvery15msAndStopsAtMin) {
  TKwScrollBar* b = Bar(121);
  b->SetScrollInfo(0, 99, 10, 2);
  b->SetPosition(7);
  Form->Show();
  Requests.clear();
  SimulateMouseMove(b, 5, 5);
  SimulateMouseDown(b, mbLeft, 5, 5);
  EXPECT_EQ(b->GetPosition(), 5);  // at once
  EXPECT_TRUE(b->Timer()->Enabled());
  EXPECT_EQ(b->Timer()->Interval(), 400);
  b->DoTimer();
  EXPECT_EQ(b->GetPosition(), 3);
  EXPECT_EQ(b->Timer()->Interval(), 15);
  b->DoTimer();
  b->DoTimer();  // 1 - 2 reaches the end: moves to Min
  EXPECT_EQ(b->GetPosition(), 0);
  EXPECT_TRUE(b->Timer()->Enabled());
  b->DoTimer();  // nothing left: the repeat stops
  EXPECT_FALSE(b->Timer()->Enabled());
  EXPECT_EQ(Requests, (std::vector<Request>{{kwscLineUp, 5}, {kwscLineUp, 3}, {kwscLineUp, 1}, {kwscLineUp, 0}}));
  SimulateMouseUp(b, mbLeft, 5, 5);
  EXPECT_FALSE(b->Tracking());

  // A held track area pages until the thumb reaches the cursor; a cursor
  // off the part waits.
  Requests.clear();
  SimulateMouseMove(b, 100, 5);
  SimulateMouseDown(b, mbLeft, 100, 5);
  EXPECT_EQ(b->GetPosition(), 10);
  for (int i = 0; i < 20 && b->Timer()->Enabled(); ++i) b->DoTimer();
  EXPECT_GE(b->GetRectInfo().Thumb.Right, 100);
  EXPECT_LE(b->GetRectInfo().Thumb.Left, 100);
  const int reached = b->GetPosition();
  SimulateMouseMove(b, 100, 60, {ssLeft});
  b->DoTimer();
  EXPECT_EQ(b->GetPosition(), reached);
  SimulateMouseUp(b, mbLeft, 100, 60);
  for (const Request& r : Requests) EXPECT_EQ(r.Code, kwscPageDown);
}

TEST_F(KwScrollTest, ThumbDragSnapsBackFarAcrossAndEndsWithTrackEnd) {
  TKwScrollBar* b = Bar(121);
  b->SetScrollInfo(0, 99, 50, 1);
  b->SetPosition(10);
  Form->Show();
  // Thumb of 44 at 25 (pos 10 of 50), 45 pixels of free track.
  ASSERT_EQ(b->GetRectInfo().Thumb, Rect(25, 0, 69, 16));
  Requests.clear();
  SimulateMouseDown(b, mbLeft, 30, 5);
  ASSERT_EQ(b->HotPart(), sbpThumb);
  EXPECT_EQ(Requests, (std::vector<Request>{{kwscTrack, 10}}));
  SimulateMouseMove(b, 39, 5, {ssLeft});
  EXPECT_EQ(b->GetPosition(), 20);
  // Up to 100 pixels across the bar the drag goes on; beyond, the thumb
  // goes back to where it started; coming back resumes.
  SimulateMouseMove(b, 39, 115, {ssLeft});
  EXPECT_EQ(b->GetPosition(), 20);
  SimulateMouseMove(b, 39, 120, {ssLeft});
  EXPECT_EQ(b->GetPosition(), 10);
  SimulateMouseMove(b, 66, 5, {ssLeft});
  EXPECT_EQ(b->GetPosition(), 50);
  Requests.clear();
  SimulateMouseUp(b, mbLeft, 66, 5);
  EXPECT_EQ(Requests, (std::vector<Request>{{scTrackEnd, 50}}));
  EXPECT_FALSE(b->Tracking());
}

TEST_F(KwScrollTest, ScrollHandlerDecidesThePosition) {
  TKwScrollBar* b = Bar(121);
  b->SetScrollInfo(10, 109, 10, 1);
  b->OnScroll = [](TObject*, TKwScrollCode, int& Pos) { Pos = 500; };
  b->SetPosition(20);
  EXPECT_EQ(b->GetPosition(), 100);  // clamped to Min + MaxPos
  EXPECT_EQ(b->Pos(), 90);
  b->OnScroll = nullptr;
  b->SetPositionEx(-5, kwscLineUp);  // no handler: only SetPosition moves
  EXPECT_EQ(b->Pos(), 90);
  b->SetPosition(15);
  EXPECT_EQ(b->GetPosition(), 15);
  // Hiding a scrolled bar brings it back to Min and tells the owner.
  std::vector<int> told;
  b->OnScroll = [&](TObject*, TKwScrollCode, int& Pos) { told.push_back(Pos); };
  b->SetScrollInfo(10, 12, 10, 1);
  EXPECT_FALSE(b->Visible());
  EXPECT_EQ(b->GetPosition(), 10);
  EXPECT_EQ(told.back(), 10);
}

TEST_F(KwScrollTest, ClickOnANoActivateBarKeepsTheFocus) {
  auto* edit = new TKwEdit(Form.get());
  edit->SetParent(Form.get());
  edit->SetBounds(10, 60, 120, 21);
  TKwScrollBar* b = Bar(121);
  b->SetScrollInfo(0, 99, 10, 1);
  int focusRequests = 0;
  b->OnSetFocus = [&](TObject*) { ++focusRequests; };
  b->SetNoActivate(true);
  Form->Show();
  edit->SetFocus();
  SimulateClick(b, 110, 5);
  EXPECT_TRUE(edit->Focused());
  EXPECT_EQ(focusRequests, 0);
  EXPECT_EQ(b->WMMouseActivate(HTCLIENT), MA_NOACTIVATE);
  b->SetNoActivate(false);
  SimulateClick(b, 110, 5);
  EXPECT_EQ(focusRequests, 1);
}

TEST_F(KwScrollTest, StripRangeCountsChildrenByAlignAndAnchors) {
  auto* holder = new TPanel(Form.get());
  holder->SetParent(Form.get());
  holder->SetBounds(0, 0, 200, 150);
  auto child = [&](TAlign Align, TAnchors Anchors, int L, int T, int W, int H) {
    auto* c = new TPanel(Form.get());
    c->SetParent(holder);
    c->SetAnchors(Anchors);
    c->SetBounds(L, T, W, H);
    c->SetAlign(Align);
    return c;
  };
  TKwScrollBarPanel horz(nullptr);
  horz.SetKind(sbHorizontal);
  TKwScrollBarPanel vert(nullptr);
  vert.SetKind(sbVertical);
  EXPECT_EQ(horz.CalcAutoRange(holder, false), 0);
  child(alNone, {akLeft, akTop}, 20, 30, 300, 40);
  EXPECT_EQ(horz.CalcAutoRange(holder, false), 319);
  EXPECT_EQ(vert.CalcAutoRange(holder, false), 69);
  // Anchored on both sides: not counted; aligned to the far side: its
  // width adds.
  child(alNone, {akLeft, akRight, akTop, akBottom}, 10, 10, 500, 500);
  EXPECT_EQ(horz.CalcAutoRange(holder, false), 319);
  EXPECT_EQ(vert.CalcAutoRange(holder, false), 69);
  child(alRight, {akLeft, akTop}, 0, 0, 25, 10);
  EXPECT_EQ(horz.CalcAutoRange(holder, false), 344);
  child(alBottom, {akLeft, akTop}, 0, 0, 10, 15);
  EXPECT_EQ(vert.CalcAutoRange(holder, false), 84);
  child(alNone, {akLeft, akTop}, 0, 0, 50, 50)->SetVisible(false);
  EXPECT_EQ(horz.CalcAutoRange(holder, false), 344);
  // Applied: the holder's client size is the page; the strip shows with its bar.
  EXPECT_EQ(horz.CalcAutoRange(holder, true), 344);
  EXPECT_TRUE(horz.Visible());
  EXPECT_EQ(horz.Page(), 200);
  EXPECT_EQ(horz.Max(), 344);
  horz.SetScrollInfo(0, 100, 200, 1);
  EXPECT_FALSE(horz.Visible());
  EXPECT_FALSE(horz.Bar()->Visible());
}

class KwScrollBoxTest : public KwScrollTest {
protected:
  void SetUp() override {
    KwScrollTest::SetUp();
    Box = new TKwScrollBox(Form.get());
    Box->SetParent(Form.get());
    Box->SetBounds(10, 10, 204, 154);  // 200 x 150 inside the border
    Form->Show();
  }
  TKwEdit* Edit(int L, int T, int W = 100) {
    auto* e = new TKwEdit(Form.get());
    e->SetParent(Box);
    e->SetBounds(L, T, W, 21);
    return e;
  }
  TKwScrollBox* Box = nullptr;
};

TEST_F(KwScrollBoxTest, ChildrenGoOnThePageAndTheBarsFollowTheirExtent) {
  ASSERT_EQ(Box->OriginalClientWidth(), 200);
  ASSERT_EQ(Box->OriginalClientHeight(), 150);
  TKwEdit* wide = Edit(0, 0, 500);
  EXPECT_EQ(wide->Parent(), Box->Page());
  Box->Page()->Realign();
  // 300 pixels beyond the right edge, fitting vertically: one bar.
  EXPECT_TRUE(Box->HorzScrollBar()->Visible());
  EXPECT_FALSE(Box->VertScrollBar()->Visible());
  EXPECT_EQ(Box->HorzScrollBar()->Max(), 499);
  EXPECT_EQ(Box->HorzScrollBar()->Page(), 200);
  EXPECT_EQ(Box->ClientHeight(), 150 - 16);
  // A child whose bottom the horizontal bar covers brings the vertical bar
  // and the corner square.
  TKwEdit* low = Edit(0, 120);
  Box->Page()->Realign();
  EXPECT_TRUE(Box->HorzScrollBar()->Visible());
  EXPECT_TRUE(Box->VertScrollBar()->Visible());
  EXPECT_TRUE(Box->HorzScrollBar()->EmptyPan()->Visible());
  EXPECT_EQ(Box->HorzScrollBar()->Page(), 200 - 16);
  EXPECT_EQ(Box->VertScrollBar()->Page(), 150 - 16);
  EXPECT_EQ(Box->VertScrollBar()->Max(), 120 + low->Height() - 1);
  EXPECT_EQ(Box->ClientWidth(), 200 - 16);
  // Scrolling moves the page's children; the box records the position.
  Box->HorzScrollBar()->SetPosition(40);
  EXPECT_EQ(wide->Left(), -40);
  EXPECT_EQ(Box->HorzPos(), 40);
}

TEST_F(KwScrollBoxTest, TabbingToAHiddenChildScrollsJustEnough) {
  TKwEdit* top = Edit(10, 5);
  TKwEdit* low = Edit(10, 300);
  Box->Page()->Realign();
  ASSERT_TRUE(Box->VertScrollBar()->Visible());
  top->SetFocus();
  SimulateKey(VK_TAB, {}, 9);
  ASSERT_TRUE(low->Focused());
  EXPECT_EQ(Box->VertScrollBar()->Position(), 300 + low->Height() - 150);
  EXPECT_EQ(low->Top() + low->Height(), Box->Page()->ClientHeight());
  // Back up: the first child shows at the top.
  SimulateKey(VK_TAB, {ssShift}, 9);
  ASSERT_TRUE(top->Focused());
  EXPECT_EQ(Box->VertScrollBar()->Position(), 5);
  EXPECT_EQ(top->Top(), 0);
}

TEST_F(KwScrollBoxTest, ScrollHandlerReplacesThePageMovement) {
  TKwEdit* low = Edit(10, 400);
  Box->Page()->Realign();
  std::vector<int> positions;
  Box->OnVertScroll = [&](TObject* Sender, TKwScrollCode, int& Pos) {
    EXPECT_EQ(Sender, Box);
    positions.push_back(Pos);
  };
  Box->VertScrollBar()->SetPosition(100);
  EXPECT_EQ(positions, std::vector<int>{100});
  EXPECT_EQ(low->Top(), 400);
  EXPECT_EQ(Box->VertPos(), 100);
}

}  // namespace

namespace {

TEST_F(KwScrollBoxTest, FormStoresThePageWithTheBoxControlsInside) {
  RegisterClasses({&TKwScrollBox::StaticClass(), &TKwEdit::StaticClass()});
  Box->SetName("BoxAdresse");
  TKwEdit* e = Edit(10, 200);
  e->SetName("EdtVille");
  e->SetText("Lyon");
  const std::string text = WriteComponentToText(Form.get());
  std::unique_ptr<TForm> loaded(TForm::CreateNew(nullptr));
  ReadComponentFromText(loaded.get(), text);
  auto* box = dynamic_cast<TKwScrollBox*>(loaded->FindComponent("BoxAdresse"));
  auto* edit = dynamic_cast<TKwEdit*>(loaded->FindComponent("EdtVille"));
  ASSERT_TRUE(box && edit) << text;
  ASSERT_NE(box->Page(), nullptr);
  EXPECT_EQ(edit->Parent(), box->Page()) << text;
  EXPECT_EQ(edit->Text(), "Lyon");
  EXPECT_EQ(edit->Top(), 200);
  // One page only, and neither bar strip is described.
  int pages = 0;
  for (int i = 0; i < box->ControlCount(); ++i) pages += dynamic_cast<TKwScrollPage*>(box->Controls(i)) != nullptr;
  EXPECT_EQ(pages, 1) << text;
  EXPECT_EQ(box->ControlCount(), 3) << text;
  loaded->Show();
  box->Page()->Realign();
  EXPECT_TRUE(box->VertScrollBar()->Visible());
}

}  // namespace
