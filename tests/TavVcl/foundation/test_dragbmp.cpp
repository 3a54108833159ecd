// The drag image: the merging of the redrawn areas, and whole drags over a
// shown window (Qt offscreen), driven through the layer's input entry points
// from a timer while the drag's own loop runs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "TavVcl/foundation/KwEnhBmp.h"
#include "TestDb.h"
#include "platform/gui/Forms.h"
#include "platform/gui/ScreenCopy.h"

namespace {

TEST(DragBmpRects, MergesOverlappingAreas) {
  struct Case {
    const char* name;
    std::vector<TRect> items, saved;
    std::vector<TRect> areas;
    std::vector<int> itemAreas;
  };
  const std::vector<Case> cases = {
      {"overlapping items",
       {Bounds(10, 10, 40, 30), Bounds(30, 20, 40, 30)},
       {},
       {Rect(10, 10, 70, 50)},
       {0, 0}},
      {"far apart items",
       {Bounds(10, 10, 40, 30), Bounds(300, 200, 40, 30)},
       {},
       {Bounds(10, 10, 40, 30), Bounds(300, 200, 40, 30)},
       {0, 1}},
      {"touching edges stay apart",
       {Bounds(0, 0, 10, 10), Bounds(10, 0, 10, 10)},
       {},
       {Bounds(0, 0, 10, 10), Bounds(10, 0, 10, 10)},
       {0, 1}},
      {"a move over the previous position",
       {Bounds(15, 12, 40, 30)},
       {Bounds(10, 10, 40, 30)},
       {Rect(10, 10, 55, 42)},
       {0}},
      {"a move away from the previous position",
       {Bounds(100, 10, 40, 30)},
       {Bounds(10, 10, 40, 30)},
       {Bounds(100, 10, 40, 30), Bounds(10, 10, 40, 30)},
       {0}},
      {"no move", {Bounds(10, 10, 40, 30)}, {Bounds(10, 10, 40, 30)}, {Bounds(10, 10, 40, 30)}, {0}},
      // A and C meet only through the union of A and B: a second pass joins them.
      {"a chain",
       {Bounds(0, 0, 20, 20), Bounds(15, 15, 20, 20), Bounds(30, 0, 20, 18)},
       {},
       {Rect(0, 0, 50, 35)},
       {0, 0, 0}},
      {"an empty picture covers nothing",
       {Bounds(10, 10, 0, 0), Bounds(40, 40, 5, 5)},
       {},
       {Bounds(40, 40, 5, 5)},
       {0, 0}},
      {"two drags side by side, each over its old place",
       {Bounds(0, 0, 10, 10), Bounds(100, 0, 10, 10)},
       {Bounds(5, 5, 10, 10), Bounds(105, 5, 10, 10)},
       {Rect(0, 0, 15, 15), Rect(100, 0, 115, 15)},
       {0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TKwDragBmp drag(nullptr);
    std::vector<std::unique_ptr<TBitmap>> pictures;
    for (const TRect& r : c.items) {
      pictures.push_back(std::make_unique<TBitmap>(r.Width(), r.Height()));
      drag.AddBitmap(pictures.back().get(), {r.Left, r.Top});
    }
    drag.SetSavedRects(c.saved);
    drag.BuildRects();
    ASSERT_EQ(drag.AreaCount(), static_cast<int>(c.areas.size()));
    for (int i = 0; i < drag.AreaCount(); ++i)
      EXPECT_EQ(drag.AreaRect(i), c.areas[static_cast<size_t>(i)]) << i;
    for (int i = 0; i < drag.Count(); ++i)
      EXPECT_EQ(drag.ItemArea(i), c.itemAreas[static_cast<size_t>(i)]) << i;
  }
}

TEST(DragBmpRects, TakesTenItemsAtMost) {
  TKwDragBmp drag(nullptr);
  TBitmap picture(4, 4);
  for (int i = 0; i < 11; ++i) drag.AddBitmap(&picture, {i * 10, 0});
  EXPECT_EQ(drag.Count(), 10);
  EXPECT_EQ(drag.GetRect(9), Bounds(90, 0, 4, 4));
  drag.Clear();
  EXPECT_EQ(drag.Count(), 0);
}

void FillColour(TBitmap& b, TColor colour) {
  b.Canvas().Brush().Color = colour;
  b.Canvas().FillRect(Rect(0, 0, b.Width(), b.Height()));
}

TColor ScreenPixel(int x, int y) {
  TBitmap one;
  if (!CopyFromScreen(one, Bounds(x, y, 1, 1))) return clNone;
  return one.Canvas().Pixel(0, 0);
}

// A grey window at (20, 20) on the offscreen screen, two pictures on it and
// a script of steps, one a timer tick, run while the drag's loop turns. A
// step that looks at the screen calls Until, so that it is run again at the
// next ticks (up to a second) while the frame it waits for is not drawn.
struct DragScene : ::testing::Test {
  std::unique_ptr<TForm> form;
  TBitmap red{30, 20}, blue{20, 20};
  TKwDragBmp drag{nullptr};
  std::vector<std::function<void()>> steps;
  size_t next = 0;
  bool again = false;
  int tries = 0;
  std::unique_ptr<TTimer> timer;

  void Until(bool Shown) {
    again = !Shown && ++tries < 200;
    if (!again) tries = 0;
  }

  void SetUp() override {
    Application->Initialize();
    FillColour(red, clRed);
    FillColour(blue, clBlue);
    form.reset(TForm::CreateNew(nullptr));
    form->SetBorderStyle(bsNone);
    form->SetBounds(20, 20, 300, 200);
    form->SetColor(clGray);
    form->Show();
    Application->ProcessMessages();
    timer = std::make_unique<TTimer>(nullptr);
    timer->SetInterval(5);
    timer->OnTimer = [this](TObject*) {
      if (next >= steps.size()) return;
      again = false;
      steps[next]();
      if (!again) ++next;
    };
  }
  void TearDown() override {
    timer.reset();
    if (GetAsyncKeyState(VK_LBUTTON) < 0) SimulateMouseUp(form.get(), mbLeft, 0, 0);
    ReleaseCapture();
  }
  // Client point of the form to its screen point.
  static TPoint S(int x, int y) { return {20 + x, 20 + y}; }
  void Move(int x, int y) { SimulateMouseMove(form.get(), x, y, {ssLeft}); }
  // Starts with the left button down at (x, y) of the form.
  bool Run(int x, int y) {
    SimulateMouseMove(form.get(), x, y);
    SimulateMouseDown(form.get(), mbLeft, x, y);
    return drag.Execute();
  }
};

TEST_F(DragScene, ReleasingTheLeftButtonDropsAndRestoresTheScreen) {
  drag.AddBitmap(&red, S(10, 10));
  drag.AddBitmap(&blue, S(200, 100));
  bool firstFrameShown = false, moved = false, redGone = false;
  steps = {
      [&] { Until(firstFrameShown = ScreenPixel(S(15, 15).X, S(15, 15).Y) == clRed && drag.Dragging()); },
      [&] { Move(60, 50); },  // the pointer went down at (20, 20): item 0 follows by (40, 30)
      [&] {
        moved = ScreenPixel(S(55, 45).X, S(55, 45).Y) == clRed;
        redGone = ScreenPixel(S(15, 15).X, S(15, 15).Y) == clGray;
        Until(moved && redGone);
      },
      [&] { SimulateMouseUp(form.get(), mbLeft, 60, 50); },
  };
  EXPECT_TRUE(Run(20, 20));
  EXPECT_TRUE(firstFrameShown);
  EXPECT_TRUE(moved);
  EXPECT_TRUE(redGone);
  // Without OnMove only the first item follows the mouse.
  EXPECT_EQ(drag.GetRect(0), Bounds(S(50, 40).X, S(50, 40).Y, 30, 20));
  EXPECT_EQ(drag.GetRect(1), Bounds(S(200, 100).X, S(200, 100).Y, 20, 20));
  EXPECT_EQ(drag.Count(), 0);
  EXPECT_EQ(GetCaptureControl(), nullptr);
  Application->ProcessMessages();
  EXPECT_EQ(ScreenPixel(S(55, 45).X, S(55, 45).Y), clGray);
  EXPECT_EQ(ScreenPixel(S(205, 105).X, S(205, 105).Y), clGray);
}

TEST_F(DragScene, AnotherButtonCancels) {
  for (TMouseButton button : {mbRight, mbMiddle}) {
    SCOPED_TRACE(button);
    next = 0;
    drag.AddBitmap(&red, S(10, 10));
    steps = {
        [&] { Move(40, 40); },
        [&, button] { SimulateMouseDown(form.get(), button, 40, 40, {ssLeft}); },
    };
    EXPECT_FALSE(Run(20, 20));
    EXPECT_EQ(drag.Count(), 0);
    // The left button still down: the window it went down on has the mouse
    // again, and gives it up on the release.
    EXPECT_EQ(GetCaptureControl(), form.get());
    SimulateMouseUp(form.get(), button, 40, 40, {ssLeft});
    SimulateMouseUp(form.get(), mbLeft, 40, 40);
    EXPECT_EQ(GetCaptureControl(), nullptr);
    Application->ProcessMessages();
    EXPECT_EQ(ScreenPixel(S(35, 35).X, S(35, 35).Y), clGray);
  }
}

// Drawing the first frame runs pending events: a cancel that comes then
// ends the drag all the same.
TEST_F(DragScene, AButtonPressedWhileTheFirstFrameIsDrawnCancels) {
  drag.AddBitmap(&red, S(10, 10));
  int frames = 0;
  drag.OnMove = [&](TObject*, TPoint&, TPoint) {
    if (++frames == 1) SimulateMouseDown(form.get(), mbRight, 20, 20, {ssLeft});
  };
  // Were the cancel lost, the drag would go on: then the release drops.
  steps = {[&] {
    if (drag.Dragging())
      SimulateMouseUp(form.get(), mbLeft, 20, 20);
    else
      again = true;
  }};
  EXPECT_FALSE(Run(20, 20));
  EXPECT_EQ(frames, 1);
  EXPECT_EQ(drag.Count(), 0);
  SimulateMouseUp(form.get(), mbRight, 20, 20, {ssLeft});
  SimulateMouseUp(form.get(), mbLeft, 20, 20);
  EXPECT_EQ(GetCaptureControl(), nullptr);
}

TEST_F(DragScene, HandlersPlaceAndPaintTheItems) {
  drag.AddBitmap(&red, S(10, 10));
  drag.AddBitmap(&blue, S(100, 10));
  std::vector<TPoint> olds;
  drag.OnMove = [&](TObject*, TPoint& pos, TPoint old) {
    olds.push_back(old);
    pos.Y = old.Y;  // kept on its line
    drag.SetRect(0, Bounds(pos.X, S(0, 10).Y, 30, 20));
    drag.SetRect(1, Bounds(pos.X + 90, S(0, 10).Y, 20, 20));
  };
  int backgrounds = 0;
  drag.OnPaint = [&](TObject*, int index, TBitmapRec& rec) {
    // Work holds what lies under the item; the handler leaves a green
    // frame of it around its picture.
    if (rec.Work->Canvas().Pixel(0, 0) == clGray) ++backgrounds;
    rec.Work->Canvas().Brush().Color = clLime;
    rec.Work->Canvas().FillRect(Rect(0, 0, rec.Work->Width(), rec.Work->Height()));
    rec.Work->Canvas().Draw(2, 2, *rec.Source);
    EXPECT_EQ(rec.Source, index == 0 ? &red : &blue);
  };
  TColor atRed = clNone, atBlue = clNone, frame = clNone;
  steps = {
      [&] { Move(30, 90); },
      [&] {
        atRed = ScreenPixel(S(40, 20).X, S(40, 20).Y);
        atBlue = ScreenPixel(S(130, 20).X, S(130, 20).Y);
        frame = ScreenPixel(S(30, 10).X, S(30, 10).Y);
        Until(atRed == clRed && atBlue == clBlue && frame == clLime);
      },
      [&] { SimulateMouseUp(form.get(), mbLeft, 30, 90); },
  };
  EXPECT_TRUE(Run(20, 20));
  ASSERT_GE(olds.size(), 2u);
  EXPECT_EQ(olds[1], S(20, 20));
  EXPECT_EQ(atRed, clRed);
  EXPECT_EQ(atBlue, clBlue);
  EXPECT_EQ(frame, clLime);
  EXPECT_GE(backgrounds, 4);  // both items, both frames
}

TEST_F(DragScene, AFrameThatFailsIsSkipped) {
  drag.AddBitmap(&red, S(10, 10));
  int moves = 0;
  drag.OnMove = [&](TObject*, TPoint& pos, TPoint) {
    if (++moves == 2) throw std::runtime_error("frame");
    drag.SetRect(0, Bounds(pos.X - 10, pos.Y - 10, 30, 20));
  };
  TColor after = clNone;
  steps = {
      [&] { Move(100, 100); },  // this frame fails
      [&] { Move(150, 120); },
      [&] { Until((after = ScreenPixel(S(145, 115).X, S(145, 115).Y)) == clRed); },
      [&] { SimulateMouseUp(form.get(), mbLeft, 150, 120); },
  };
  EXPECT_TRUE(Run(20, 20));
  EXPECT_EQ(moves, 3);
  EXPECT_EQ(after, clRed);
  EXPECT_EQ(GetCaptureControl(), nullptr);
}

TEST_F(DragScene, NothingHappensWithoutTheLeftButton) {
  drag.AddBitmap(&red, S(10, 10));
  SimulateMouseMove(form.get(), 20, 20);
  EXPECT_FALSE(drag.Execute());
  EXPECT_EQ(drag.Count(), 1);
  EXPECT_EQ(GetCaptureControl(), nullptr);
  // No item: no drag either.
  TKwDragBmp empty(nullptr);
  SimulateMouseDown(form.get(), mbLeft, 20, 20);
  TControl* capture = GetCaptureControl();
  EXPECT_FALSE(empty.Execute());
  EXPECT_EQ(GetCaptureControl(), capture);
}

}  // namespace

namespace {

// The same drags on a real X server: a child program under Xvfb drives the
// pointer with xdotool (tests/helpers/drag_child.cpp).
TEST(DragBmpOnX, ScriptedDragDropsAndRightClickCancels) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1 && command -v xdotool >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "xvfb-run or xdotool missing";
  tavtest::TempDir temp;
  const std::string shot = temp.Path() + "/drag.png";
  const std::string command = "timeout 150 xvfb-run -a -s '-screen 0 640x480x24' env QT_QPA_PLATFORM=xcb " +
                              tavtest::TestBinDir() + "/drag_child " + shot + " 2>/dev/null";
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char line[256];
    while (std::fgets(line, sizeof line, p)) out += line;
    pclose(p);
  }
  EXPECT_EQ(out,
            "frame 330 230 1 1\n"  // both pictures under the pointer, 210 pixels from the press
            "drop 1 260 210\n"     // released: dropped where the pointer let go
            "restored 1 1\n"       // the window shows again under them
            "capture none\n"       // and nothing keeps the pointer
            "cancel 0\n"           // a right click cancels
            "capture form\n"       // the left button still down: back to the window it went down on
            "capture none\n"       // which lets go on the release
            "clicked\n");          // a later click reaches a button
  TBitmap picture;
  picture.LoadFromFile(shot);
  EXPECT_EQ(picture.Width(), 420);
}

}  // namespace
