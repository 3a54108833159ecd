#include "platform/gui/Hints.h"

#include <QPoint>
#include <QString>
#include <QToolTip>

#include "platform/gui/ControlsQt.h"
#include "platform/gui/Forms.h"

namespace {
std::string& Shown() {
  static std::string text;
  return text;
}
bool& ShowHints() {
  static bool on = true;
  return on;
}
}  // namespace

bool ApplicationShowHint() { return ShowHints(); }

void SetApplicationShowHint(bool Value) {
  ShowHints() = Value;
  if (!Value) CancelHint();
}

void ActivateHint(TPoint ScreenPos, const std::string& Text) {
  if (!ShowHints()) return;
  EnsureQtApplication();
  Shown() = Text;
  QToolTip::showText(QPoint(ScreenPos.X, ScreenPos.Y), QString::fromStdString(Text));
}

void CancelHint() {
  Shown().clear();
  QToolTip::hideText();
}

const std::string& ActiveHintText() { return Shown(); }

// ---- THintWindow ------------------------------------------------------------------

TAV_DEFINE_COMPONENT(THintWindow, TCustomControl, m) {}

THintWindow::THintWindow(TComponent* AOwner) : TCustomControl(AOwner) {
  SetVisible(false);
  SetColor(clInfoBk);
  SetParentFont(false);
  Font().SetColor(clInfoText);
}

void THintWindow::CreateParams(TCreateParams& Params) const {
  TCustomControl::CreateParams(Params);
  Params.Style |= WS_POPUP | WS_BORDER;
  Params.ExStyle |= WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE;
}

TRect THintWindow::CalcHintRect(int MaxWidth, const std::string& Hint) {
  TCanvas canvas;
  canvas.SetFont(Font());
  TRect r = Rect(0, 0, MaxWidth, 0);
  canvas.DrawText(Hint, r, DT_CALCRECT | DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
  // The border and the text's margins.
  r.Right += 6;
  r.Bottom += 2;
  return r;
}

void THintWindow::ActivateHint(TRect R, const std::string& Hint) {
  SetCaption(Hint);
  R.Bottom += 4;
  const TRect desk = Screen->WorkAreaRect();
  auto shift = [](int& lo, int& hi, int min, int max) {
    if (hi > max) {
      lo -= hi - max;
      hi = max;
    }
    if (lo < min) {
      hi += min - lo;
      lo = min;
    }
  };
  shift(R.Left, R.Right, desk.Left, desk.Right);
  shift(R.Top, R.Bottom, desk.Top, desk.Bottom);
  SetBounds(R.Left, R.Top, R.Width(), R.Height());
  if (!Visible()) Show();
  Repaint();
}

void THintWindow::ReleaseHandle() {
  SetVisible(false);
  DestroyHandle();
}

void THintWindow::Paint() {
  TCanvas& c = Canvas();
  TRect r = ClientRect();
  c.SetBrushColor(Color());
  c.FillRect(r);
  r.Left += 2;
  r.Top += 1;
  c.Brush().Style = bsClear;
  c.DrawText(Caption(), r, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
}
