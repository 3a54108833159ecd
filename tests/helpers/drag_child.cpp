// A scripted drag on a real X display (Xvfb): the program drives the pointer
// with xdotool from a timer while its own drag loops run, each step once the
// program has seen what the step before caused, so that the lines come in
// the same order however slowly the machine runs. A left press on
// the window starts a drag of two pictures that follow the pointer; the
// first drag ends by releasing the left button, the second by a right
// click. It prints one line a step:
//   "frame <x> <y> <red> <blue>"  during the first drag: where the pointer is
//                                 and whether the pictures show under it
//   "drop <result> <x> <y>"       the first drag's result, its first item
//   "cancel <result>"             the second drag's result
//   "restored <left> <right>"     after the drop: whether the screen shows
//                                 again what lay under each picture
//   "capture <name>"              who holds the mouse after each drag
//   "clicked"                     a button of the window heard a later click
// With a file name, the screen during the first drag is written there (PNG).
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TavVcl/foundation/KwEnhBmp.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/ScreenCopy.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/Threads.h"

namespace {

void Picture(TBitmap& b, TColor colour, const char* text) {
  b.SetSize(60, 40);
  TCanvas& c = b.Canvas();
  c.Brush().Color = colour;
  c.Pen().Color = clBlack;
  c.Rectangle(Rect(0, 0, 60, 40));
  c.Font().SetColor(clWhite);
  c.Font().SetStyle(1 << fsBold);
  c.Brush().Style = bsClear;
  c.TextOut(8, 12, text);
}

TColor ScreenPixel(int x, int y) {
  TBitmap one;
  return CopyFromScreen(one, Bounds(x, y, 1, 1)) ? one.Canvas().Pixel(0, 0) : clNone;
}

void Xdo(const std::string& args) {
  std::string command = "xdotool " + args;
  if (std::system(command.c_str()) != 0) std::printf("xdotool failed: %s\n", args.c_str());
}

const char* CaptureName(TControl* form) {
  TControl* c = GetCaptureControl();
  return !c ? "none" : c == form ? "form" : "other";
}

}  // namespace

int main(int argc, char** argv) {
  Application->Initialize();
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  const TColor back = RGB(200, 200, 200), panel = RGB(170, 200, 235);
  const TColor redPart = RGB(200, 30, 30), bluePart = RGB(30, 60, 200);
  std::unique_ptr<TForm> form(TForm::CreateNew(nullptr));
  form->SetBorderStyle(bsNone);
  form->SetBounds(40, 40, 420, 260);
  form->SetColor(back);
  auto* label = new TLabel(form.get());
  label->SetParent(form.get());
  label->SetBounds(20, 16, 380, 20);
  label->SetCaption(
      "Glisser les deux pi\xC3\xA8"
      "ces vers le poste de montage");
  auto* target = new TPanel(form.get());
  target->SetParent(form.get());
  target->SetBounds(230, 120, 170, 110);
  target->SetCaption("Poste de montage");
  target->SetColor(panel);
  auto* done = new TButton(form.get());
  done->SetParent(form.get());
  done->SetBounds(20, 215, 80, 25);
  done->SetCaption("Fin");

  TBitmap red, blue;
  Picture(red, redPart, "VIS M6");
  Picture(blue, bluePart, "ECROU");
  TKwDragBmp drag(nullptr);
  // What the program saw of the script: drags started and ended, one under
  // way, the pointer's last position in it, the left button's release on
  // the window.
  int started = 0, finished = 0;
  bool inDrag = false;
  TPoint at{};
  bool released = false;
  // Both pictures follow the pointer, side by side.
  drag.OnMove = [&](TObject*, TPoint& pos, TPoint old) {
    for (int i = 0; i < drag.Count(); ++i) {
      TRect r = drag.GetRect(i);
      drag.SetRect(i, Bounds(r.Left + pos.X - old.X, r.Top + pos.Y - old.Y, r.Width(), r.Height()));
    }
    inDrag = true;
    at = pos;
  };
  form->OnMouseDown = [&](TObject*, TMouseButton button, TShiftState, int x, int y) {
    if (button != mbLeft) return;
    ++started;
    TPoint where = form->ClientToScreen({x, y});
    drag.AddBitmap(&red, {where.X - 70, where.Y - 20});
    drag.AddBitmap(&blue, {where.X + 10, where.Y - 20});
    bool dropped = drag.Execute();
    inDrag = false;
    if (++finished == 1)
      std::printf("drop %d %d %d\n", dropped ? 1 : 0, drag.GetRect(0).Left, drag.GetRect(0).Top);
    else
      std::printf("cancel %d\n", dropped ? 1 : 0);
  };
  form->OnMouseUp = [&](TObject*, TMouseButton button, TShiftState, int, int) {
    if (button == mbLeft) released = true;
  };
  done->OnClick = [&](TObject*) {
    std::printf("clicked\n");
    Application->Terminate();
  };

  const auto reached = [&](int x, int y) { return [&at, x, y] { return at.X == x && at.Y == y; }; };
  const auto dragging = [&](int n) { return [&inDrag, &started, n] { return inDrag && started == n; }; };
  const auto ended = [&](int n) { return [&finished, n] { return finished == n; }; };
  const auto showing = [](TColor left, TColor right) {
    return [left, right] {
      return ScreenPixel(330 - 68, 230 + 15) == left && ScreenPixel(330 + 12, 230 + 15) == right;
    };
  };
  const auto always = [] { return true; };
  // A step whose outcome is a picture on the screen waits at most this long
  // for it; the next step then prints what it sees.
  constexpr uint32_t kScreenWait = 10000;

  // The script, in screen points: each step runs once the condition of the
  // step before holds (a screen condition, or kScreenWait, whichever first).
  struct TStep {
    std::function<void()> Run;
    std::function<bool()> Done;
    bool Screen = false;
  };
  std::vector<TStep> steps = {
      {[] { Xdo("mousemove 120 140 mousedown 1"); }, dragging(1)},
      {[] { Xdo("mousemove 160 170"); }, reached(160, 170)},
      {[] { Xdo("mousemove 220 200"); }, reached(220, 200)},
      {[] { Xdo("mousemove 330 230"); }, reached(330, 230)},
      {[] {}, showing(redPart, bluePart), true},
      {[&] {
         // Near the lower left corner of each picture, clear of its text.
         std::printf("frame 330 230 %d %d\n", ScreenPixel(330 - 68, 230 + 15) == redPart ? 1 : 0,
                     ScreenPixel(330 + 12, 230 + 15) == bluePart ? 1 : 0);
         if (argc > 1) {
           TBitmap shot;
           if (CopyFromScreen(shot, Bounds(40, 40, 420, 260))) shot.SaveToFileAs(argv[1]);
         }
       },
       always},
      {[] { Xdo("mouseup 1"); }, ended(1)},
      {[] {}, showing(back, panel), true},
      {[&] {
         std::printf("restored %d %d\n", ScreenPixel(330 - 68, 230 + 15) == back ? 1 : 0,
                     ScreenPixel(330 + 12, 230 + 15) == panel ? 1 : 0);
         std::printf("capture %s\n", CaptureName(form.get()));
       },
       always},
      {[] { Xdo("mousemove 120 140 mousedown 1"); }, dragging(2)},
      {[] { Xdo("mousemove 200 160"); }, reached(200, 160)},
      {[] { Xdo("click 3"); }, ended(2)},
      {[&] { std::printf("capture %s\n", CaptureName(form.get())); }, always},
      {[&] {
         released = false;
         Xdo("mouseup 1");
       },
       [&] { return released; }},
      {[&] { std::printf("capture %s\n", CaptureName(form.get())); }, always},
      {[] { Xdo("mousemove 100 270 click 1"); }, always},
  };
  size_t next = 0;
  bool busy = false;
  uint32_t since = 0;
  TTimer timer(nullptr);
  timer.SetInterval(20);
  timer.OnTimer = [&](TObject*) {
    // Reading the screen runs events: a tick that comes meanwhile waits.
    if (busy || next > steps.size()) return;
    busy = true;
    if (next > 0) {
      const TStep& last = steps[next - 1];
      const bool waited = last.Screen && GetTickCount() - since >= kScreenWait;
      if (!last.Done() && !waited) {
        busy = false;
        return;
      }
    }
    if (next < steps.size()) {
      since = GetTickCount();
      steps[next].Run();
    }
    ++next;
    busy = false;
  };
  // Gives up when a step went wrong.
  TTimer limit(nullptr);
  limit.SetInterval(90000);
  limit.OnTimer = [&](TObject*) {
    std::printf("timeout at step %zu\n", next);
    std::exit(1);
  };
  form->Show();
  Application->Run();
  return 0;
}
