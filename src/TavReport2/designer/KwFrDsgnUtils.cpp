// The designer unit's routines: one step of a mouse tracking loop, the
// floating position hint of a drag (one window per thread, the
// application's hints off while it shows), the rounding of report
// co-ordinates to 5 and 8 decimals with halves to even, the trim of an
// editor text's trailing control characters and the opaque fill of a
// rectangle.
#include <algorithm>
#include <cfenv>
#include <charconv>
#include <cmath>

#include "TavReport2/designer/KwFrDesigner.h"
#include "platform/gui/DragLoop.h"
#include "platform/gui/Hints.h"

int PollMouseDrag(TDragLoop& Loop) {
  const TDragInputState first = Loop.Read();
  TMouseButton button;
  if (first.Left)
    button = mbLeft;
  else if (first.Right)
    button = mbRight;
  else if (first.Middle)
    button = mbMiddle;
  else
    return -1;
  Loop.Wait(1);
  Loop.DropPendingMouse();
  const TDragInputState now = Loop.Read();
  int result;
  if (now.LeftPressed || now.RightPressed || now.MiddlePressed)
    result = -1;
  else
    result = now.Held(button) ? 0 : 1;
  if (Application) Application->ProcessMessages();
  return result;
}

namespace {
struct THintState {
  THintWindow* Window = nullptr;
  bool ShowHint = true;
};
thread_local THintState HintState;
}  // namespace

THintWindow* PositionHintWindow() { return HintState.Window; }

void ShowPositionHint(const std::string& Text, TColor Color) {
  std::string text;
  for (char c : Text)
    if (c == '^')
      text += "\r\n";
    else
      text += c;
  if (!HintState.Window) {
    HintState.Window = new THintWindow(nullptr);
    HintState.ShowHint = ApplicationShowHint();
    SetApplicationShowHint(false);
  }
  HintState.Window->SetColor(Color);
  TRect r = HintState.Window->CalcHintRect(800, text);
  const TPoint p = GetCursorPos();
  r = TRect{r.Left + p.X + 8, r.Top + p.Y + 8, r.Right + p.X + 8, r.Bottom + p.Y + 8};
  HintState.Window->ActivateHint(r, text);
}

void HidePositionHint() {
  if (!HintState.Window) return;
  delete HintState.Window;
  HintState.Window = nullptr;
  SetApplicationShowHint(HintState.ShowHint);
}

namespace {
long double RoundHalfEven(long double Value) {
  // The platform's rounding: to the nearest, halves to the even neighbour.
  const int mode = std::fegetround();
  std::fesetround(FE_TONEAREST);
  const long double r = std::nearbyintl(Value);
  std::fesetround(mode);
  return r;
}
}  // namespace

long double RoundTo5(long double Value) { return RoundHalfEven(Value * 100000.0L) / 100000.0L; }

long double RoundTo8(long double Value) { return RoundHalfEven(Value * 100000000.0L) / 100000000.0L; }

std::string TrimTrailingControls(const std::string& Text) {
  size_t n = Text.size();
  while (n > 0 && static_cast<unsigned char>(Text[n - 1]) < 31) --n;
  return Text.substr(0, n);
}

void FillSolidRect(TCanvas& Canvas, const TRect& Rect, TColor Color) {
  const TColor previous = Canvas.SetBkColor(ColorToRGB(Color));
  Canvas.ExtTextOutOpaque(Rect.Left, Rect.Top, Rect, "");
  Canvas.SetBkColor(previous);
}

std::string FormatDecimalComma(double Value, int Decimals, int Width) {
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, Value, std::chars_format::fixed, Decimals);
  std::string s = ec == std::errc() ? std::string(buf, end) : std::string("0");
  std::replace(s.begin(), s.end(), '.', ',');
  if (static_cast<int>(s.size()) < Width) s.insert(0, static_cast<size_t>(Width) - s.size(), ' ');
  return s;
}
