// The modal drag loop: scripted input for its rules (release, cancel by
// another button or Escape, clamped positions, everything put back after
// an exception), and the user's input through Qt inside a mouse-down
// handler, where the controls under the cursor get no mouse input.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/gui/DesignOverlay.h"
#include "platform/gui/DragLoop.h"
#include "platform/gui/ExtCtrls.h"
#include "PlatformGui.h"

namespace {

// Runs Action once, Ms milliseconds from now, from the event loop.
class TLater {
public:
  TLater(int Ms, std::function<void()> Action) : FAction(std::move(Action)) {
    FTimer.SetInterval(Ms);
    FTimer.OnTimer = [this](TObject*) {
      FTimer.SetEnabled(false);
      FAction();
    };
    FTimer.SetEnabled(true);
  }

private:
  std::function<void()> FAction;
  TTimer FTimer{nullptr};
};

class TScriptedInput : public TDragInput {
public:
  std::deque<TDragInputState> States;  // each read takes the next; the last stays
  std::vector<int> Timeouts;
  int Drops = 0;
  bool Begun = false, Ended = false;
  TControl* Capture = nullptr;
  void Begin(TControl* c) override {
    Begun = true;
    Capture = c;
  }
  void End() override { Ended = true; }
  TDragInputState Read() override {
    TDragInputState s = States.front();
    if (States.size() > 1) States.pop_front();
    return s;
  }
  bool WaitForMouse(int TimeoutMs) override {
    Timeouts.push_back(TimeoutMs);
    return true;
  }
  void DropPendingMouse() override { ++Drops; }
};

TDragInputState At(int x, int y, bool left = true) {
  TDragInputState s;
  s.Pos = {x, y};
  s.Left = left;
  return s;
}

std::vector<TPoint> Positions(TDragLoop& loop, const TDragLoop::TOptions& o, TDragLoop::TEnd& end) {
  std::vector<TPoint> seen;
  end = loop.Run(o, [&](const TDragInputState& s) { seen.push_back(s.Pos); });
  return seen;
}

TEST(GuiDragLoop, ADragEndsOnTheReleaseWithEveryTurnWaitingItsTime) {
  platformtest::Window w;
  auto* panel = w.Add<TPanel>(10, 10, 100, 100);
  w.Show();
  for (int timeout : {kWaitForever, 1, 30, 50}) {
    SCOPED_TRACE(timeout);
    TScriptedInput input;
    input.States = {At(10, 10), At(15, 12), At(20, 14), At(25, 16, false)};
    TDragLoop::TEnd end;
    std::vector<TPoint> seen;
    {
      TDragLoop loop(panel, &input);
      EXPECT_EQ(GetCaptureControl(), panel);
      EXPECT_TRUE(input.Begun);
      seen = Positions(loop, {mbLeft, timeout}, end);
    }
    EXPECT_EQ(end, TDragLoop::deReleased);
    EXPECT_EQ(seen, (std::vector<TPoint>{{10, 10}, {15, 12}, {20, 14}, {25, 16}}));  // the release seen too
    EXPECT_EQ(input.Timeouts, std::vector<int>(3, timeout));
    EXPECT_EQ(input.Drops, 3);
    EXPECT_TRUE(input.Ended);
    EXPECT_EQ(GetCaptureControl(), nullptr);
  }
}

TEST(GuiDragLoop, AnotherButtonOrEscapeCancels) {
  struct Case {
    TMouseButton held;
    bool escapeCancels;
    TDragInputState second;
    TDragLoop::TEnd end;
  };
  auto with = [](auto f) {
    TDragInputState s = At(12, 12);
    f(s);
    return s;
  };
  const Case cases[] = {
      {mbLeft, false, with([](TDragInputState& s) { s.Right = true; }), TDragLoop::deCancelled},
      // pressed and released again between two reads
      {mbLeft, false, with([](TDragInputState& s) { s.RightPressed = true; }), TDragLoop::deCancelled},
      {mbLeft, false, with([](TDragInputState& s) { s.MiddlePressed = true; }), TDragLoop::deCancelled},
      {mbRight, false, with([](TDragInputState& s) { s.Left = false, s.Right = true, s.LeftPressed = true; }),
       TDragLoop::deCancelled},
      {mbLeft, true, with([](TDragInputState& s) { s.EscapePressed = true; }), TDragLoop::deCancelled},
      {mbLeft, false, with([](TDragInputState& s) { s.EscapePressed = true; }), TDragLoop::deReleased},
  };
  for (const Case& c : cases) {
    TScriptedInput input;
    TDragInputState first = At(10, 10, c.held == mbLeft);
    first.Right = c.held == mbRight;
    input.States = {first, c.second, At(14, 14, false)};
    TDragLoop loop(nullptr, &input);
    TDragLoop::TEnd end;
    std::vector<TPoint> seen = Positions(loop, {c.held, kWaitForever, c.escapeCancels}, end);
    EXPECT_EQ(end, c.end);
    // A cancel is decided before the drag sees that state.
    EXPECT_EQ(seen.size(), c.end == TDragLoop::deCancelled ? 1u : 3u);
  }
}

TEST(GuiDragLoop, PositionsAreClampedIntoTheClip) {
  TScriptedInput input;
  input.States = {At(150, -20), At(-5, 70), At(50, 25), At(300, 300, false)};
  TDragLoop loop(nullptr, &input);
  loop.ClipCursor(Rect(0, 0, 100, 50));
  TDragLoop::TEnd end;
  std::vector<TPoint> seen = Positions(loop, {}, end);
  EXPECT_EQ(seen, (std::vector<TPoint>{{99, 0}, {0, 49}, {50, 25}, {99, 49}}));
  loop.ClearClip();
  EXPECT_EQ(loop.Read().Pos, (TPoint{300, 300}));
}

TEST(GuiDragLoop, AnErrorInTheMiddleLeavesNothingBehind) {
  platformtest::Window w;
  auto* panel = w.Add<TPanel>(10, 10, 100, 100);
  w.Show();
  TDesignOverlay overlay(&w.form);
  TScriptedInput input;
  input.States = {At(10, 10), At(20, 20), At(30, 30, false)};
  int steps = 0;
  try {
    TDragLoop loop(panel, &input);
    loop.ClipCursor(Rect(0, 0, 50, 50));
    loop.AddOverlay(&overlay);
    loop.Run({}, [&](const TDragInputState& s) {
      overlay.DrawOutline(Bounds(s.Pos.X, s.Pos.Y, 40, 20), osDrag);
      if (++steps == 2) throw std::runtime_error("in the middle");
    });
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(steps, 2);
  EXPECT_TRUE(overlay.Outlines().empty());
  EXPECT_EQ(GetCaptureControl(), nullptr);
  EXPECT_TRUE(input.Ended);
  // An overlay freed during the loop is left alone at the end.
  auto* gone = new TDesignOverlay(&w.form);
  {
    TScriptedInput more;
    more.States = {At(1, 1, false)};
    TDragLoop loop(nullptr, &more);
    loop.AddOverlay(gone);
    gone->DrawOutline(Rect(0, 0, 5, 5), osBand);
    delete gone;
  }
}

// The user's input, through Qt: the loop runs inside the mouse-down handler
// of a panel, the moves come later from timers, over another control.
TEST(GuiDragLoop, TheUsersInputReachesTheLoopAndNoControlUnderTheCursor) {
  platformtest::Window w;
  auto* handle = w.Add<TPanel>(10, 10, 20, 20);
  auto* below = w.Add<TPanel>(100, 100, 200, 150);
  w.Show();
  int belowMoves = 0, belowDowns = 0;
  below->OnMouseMove = [&](TObject*, TShiftState, int, int) { ++belowMoves; };
  below->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { ++belowDowns; };
  std::vector<TPoint> seen;
  TDragLoop::TEnd end = TDragLoop::deCancelled;
  handle->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) {
    TDragLoop loop(handle);
    end = loop.Run({mbLeft, 50}, [&](const TDragInputState& s) {
      if (seen.empty() || seen.back() != s.Pos) seen.push_back(s.Pos);
    });
  };
  TPoint p1 = below->ClientToScreen({10, 10}), p2 = below->ClientToScreen({40, 30});
  TLater m1(20, [&] { SimulateMouseMove(below, 10, 10, {ssLeft}); });
  TLater m2(60, [&] { SimulateMouseMove(below, 40, 30, {ssLeft}); });
  TLater up(100, [&] { SimulateMouseUp(below, mbLeft, 40, 30); });
  SimulateMouseDown(handle, mbLeft, 5, 5);
  EXPECT_EQ(end, TDragLoop::deReleased);
  // The start, then the moves as the loop woke for them (moves that came
  // together count as one), the release's position last.
  ASSERT_GE(seen.size(), 2u);
  EXPECT_EQ(seen.front(), handle->ClientToScreen({5, 5}));
  EXPECT_EQ(seen.back(), p2);
  for (const TPoint& p : seen) EXPECT_TRUE(p == seen.front() || p == p1 || p == p2);
  EXPECT_EQ(belowMoves, 0);
  EXPECT_EQ(GetCaptureControl(), nullptr);
  EXPECT_FALSE(GetKeyState(VK_LBUTTON) < 0);  // the release the loop took counts
  // The loop is gone: the mouse reaches the controls again.
  SimulateClick(below, 5, 5);
  EXPECT_EQ(belowDowns, 1);

  // A wait with a time-out ends without input.
  TDragLoop idle(nullptr);
  EXPECT_FALSE(idle.Wait(30));
  EXPECT_FALSE(idle.Wait(1));
}

}  // namespace
