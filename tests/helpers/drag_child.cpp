// A scripted drag on a real X display (Xvfb): the program drives the pointer
// with xdotool from a timer while its own drag loops run. A left press on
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
  std::unique_ptr<TForm> form(TForm::CreateNew(nullptr));
  form->SetBorderStyle(bsNone);
  form->SetBounds(40, 40, 420, 260);
  form->SetColor(RGB(200, 200, 200));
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
  target->SetColor(RGB(170, 200, 235));
  auto* done = new TButton(form.get());
  done->SetParent(form.get());
  done->SetBounds(20, 215, 80, 25);
  done->SetCaption("Fin");

  TBitmap red, blue;
  Picture(red, RGB(200, 30, 30), "VIS M6");
  Picture(blue, RGB(30, 60, 200), "ECROU");
  TKwDragBmp drag(nullptr);
  // Both pictures follow the pointer, side by side.
  drag.OnMove = [&](TObject*, TPoint& pos, TPoint old) {
    for (int i = 0; i < drag.Count(); ++i) {
      TRect r = drag.GetRect(i);
      drag.SetRect(i, Bounds(r.Left + pos.X - old.X, r.Top + pos.Y - old.Y, r.Width(), r.Height()));
    }
  };
  int drags = 0;
  form->OnMouseDown = [&](TObject*, TMouseButton button, TShiftState, int x, int y) {
    if (button != mbLeft) return;
    TPoint at = form->ClientToScreen({x, y});
    drag.AddBitmap(&red, {at.X - 70, at.Y - 20});
    drag.AddBitmap(&blue, {at.X + 10, at.Y - 20});
    bool dropped = drag.Execute();
    if (++drags == 1)
      std::printf("drop %d %d %d\n", dropped ? 1 : 0, drag.GetRect(0).Left, drag.GetRect(0).Top);
    else
      std::printf("cancel %d\n", dropped ? 1 : 0);
  };
  done->OnClick = [&](TObject*) {
    std::printf("clicked\n");
    Application->Terminate();
  };

  // The script: one step a tick; screen points.
  std::vector<std::function<void()>> steps = {
      [] { Xdo("mousemove 120 140 mousedown 1"); },
      [] { Xdo("mousemove 160 170"); },
      [] { Xdo("mousemove 220 200"); },
      [] { Xdo("mousemove 330 230"); },
      [&] {
        // Near the lower left corner of each picture, clear of its text.
        std::printf("frame 330 230 %d %d\n", ScreenPixel(330 - 68, 230 + 15) == RGB(200, 30, 30) ? 1 : 0,
                    ScreenPixel(330 + 12, 230 + 15) == RGB(30, 60, 200) ? 1 : 0);
        if (argc > 1) {
          TBitmap shot;
          if (CopyFromScreen(shot, Bounds(40, 40, 420, 260))) shot.SaveToFileAs(argv[1]);
        }
      },
      [] { Xdo("mouseup 1"); },
      [&] {
        std::printf("restored %d %d\n", ScreenPixel(330 - 68, 230 + 15) == RGB(200, 200, 200) ? 1 : 0,
                    ScreenPixel(330 + 12, 230 + 15) == RGB(170, 200, 235) ? 1 : 0);
        std::printf("capture %s\n", CaptureName(form.get()));
      },
      [] { Xdo("mousemove 120 140 mousedown 1"); },
      [] { Xdo("mousemove 200 160"); },
      [] { Xdo("click 3"); },
      [&] { std::printf("capture %s\n", CaptureName(form.get())); },
      [] { Xdo("mouseup 1"); },
      [&] { std::printf("capture %s\n", CaptureName(form.get())); },
      [] { Xdo("mousemove 100 270 click 1"); },
  };
  size_t next = 0;
  TTimer timer(nullptr);
  timer.SetInterval(150);
  timer.OnTimer = [&](TObject*) {
    if (next < steps.size()) steps[next++]();
  };
  // Gives up when a step went wrong.
  TTimer limit(nullptr);
  limit.SetInterval(20000);
  limit.OnTimer = [&](TObject*) {
    std::printf("timeout\n");
    std::exit(1);
  };
  form->Show();
  Application->Run();
  return 0;
}
