// The designer window's selection measures and hit tests: the object
// under a click (diagonal lines by their distance), the objects caught by
// a selection rectangle and the rectangle's drag, the editable memo under
// the mouse, the bounds of the selection and its right-bottom object.
#include <cmath>

#include "TavReport2/designer/KwFrDesigner.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/DragLoop.h"
#include "platform/report/ReportModel.h"
#include "platform/rtl/Classes.h"

namespace {

bool IsDiagonal(const TfrxComponent* O) {
  auto* l = dynamic_cast<const TfrxLineView*>(O);
  return l && l->Diagonal && l->Width() != 0 && l->Height() != 0;
}

// The side of (X, Y) against O's diagonal: true on one side, false on the other.
bool SideOf(const TfrxComponent* O, double X, double Y) {
  const double k = O->Height() / O->Width();
  return ((X - O->AbsLeft()) * k - (Y - O->AbsTop())) * std::cos(std::atan(k)) >= 0;
}

}  // namespace

bool TFastReportDsgn::HitTest(const TfrxComponent* O, int X, int Y) const {
  const double px = X / FScale, py = Y / FScale;
  double tx = 0, ty = 0;
  if (O->Width() == 0)
    tx = 4;
  else if (O->Height() == 0)
    ty = 4;
  double l = O->AbsLeft(), r = l + O->Width(), t = O->AbsTop(), b = t + O->Height();
  if (r < l) std::swap(l, r);
  if (b < t) std::swap(t, b);
  if (IsDiagonal(O)) {
    const double k = O->Height() / O->Width();
    const double d = (py - O->AbsTop()) - (px - O->AbsLeft()) * k;
    return std::fabs(std::cos(std::atan(k)) * d) < 5 && px >= l - 5 && px <= r + 5 && py >= t - 5 && py <= b + 5;
  }
  return l - tx <= px && px <= r + tx && t - ty <= py && py <= b + ty;
}

bool TFastReportDsgn::CaughtByRect(const TfrxComponent* O, const TfrxRect& R) {
  double x1 = O->AbsLeft(), x2 = x1 + O->Width(), y1 = O->AbsTop(), y2 = y1 + O->Height();
  if (x2 < x1) std::swap(x1, x2);
  if (y2 < y1) std::swap(y1, y2);
  if (IsDiagonal(O)) {
    const bool s = SideOf(O, R.Left, R.Top);
    if (SideOf(O, R.Right, R.Top) == s && SideOf(O, R.Left, R.Bottom) == s && SideOf(O, R.Right, R.Bottom) == s)
      return false;
  }
  return x1 <= R.Right && x2 >= R.Left && y1 <= R.Bottom && y2 >= R.Top;
}

void TFastReportDsgn::NormalizeRect(TfrxRect& R) {
  if (R.Right < R.Left) std::swap(R.Left, R.Right);
  if (R.Bottom < R.Top) std::swap(R.Top, R.Bottom);
}

void TFastReportDsgn::SelectObject() {
  FMouseBusy = true;
  const TfrxPoint p0 = MousePoint();
  FTrackRect = TfrxRect{p0.X, p0.Y, p0.X, p0.Y};
  FSelectedObjects->Clear();
  FTrackKind = 2;
  Pb->Repaint();
  FPositionTexts[0].clear();
  FPositionTexts[1].clear();
  FPositionTexts[2].clear();
  StatusBar->Repaint();
  int result;
  {
    TDragLoop loop(Pb, FDragInput);
    TfrxPoint last = p0;
    while ((result = PollMouseDrag(loop)) == 0) {
      const TfrxPoint p = MousePoint();
      if (p.X != last.X || p.Y != last.Y) {
        FTrackRect.Right = p.X;
        FTrackRect.Bottom = p.Y;
        last = p;
        Pb->Repaint();
      }
    }
    FTrackKind = 0;
  }
  if (result != -1) {
    NormalizeRect(FTrackRect);
    for (int i = 0; i < FObjects->Count(); ++i) {
      auto* c = dynamic_cast<TfrxReportComponent*>(static_cast<TObject*>(FObjects->Get(i)));
      if (c && !dynamic_cast<TfrxBand*>(c) && !c->IsContainer() && CaughtByRect(c, FTrackRect))
        FSelectedObjects->Add(c);
    }
  }
  if (FSelectedObjects->Count() == 0) SelectBand(MaxInt, MaxInt);
  FMouseBusy = false;
  Pb->Repaint();
  FMouseMode = 0;
  SelectionChanged();
}

TfrxMemoView* TFastReportDsgn::MemoViewFromMouse() const {
  const TfrxPoint p = MousePoint();
  for (int i = FObjects->Count() - 1; i >= 0; --i) {
    auto* m = dynamic_cast<TfrxMemoView*>(static_cast<TObject*>(FObjects->Get(i)));
    if (!m || (m->Restrictions & 1)) continue;
    if (m->Left() <= p.X + 1 && m->Left() + m->Width() >= p.X && m->AbsTop() <= p.Y + 1 &&
        m->AbsTop() + m->Height() >= p.Y)
      return m;
  }
  return nullptr;
}

TfrxRect TFastReportDsgn::GetSelectionBounds() const {
  if (FSelectedObjects->Count() == 1) {
    auto* c = static_cast<TfrxComponent*>(FSelectedObjects->Get(0));
    return TfrxRect{c->Left(), c->Top(), c->Width(), c->Height()};
  }
  double l = 1e10, t = 1e10, r = -1e10, b = -1e10;
  for (int i = 0; i < FSelectedObjects->Count(); ++i) {
    auto* c = static_cast<TfrxComponent*>(FSelectedObjects->Get(i));
    l = std::min(l, c->Left());
    t = std::min(t, c->Top());
    r = std::max(r, c->Left() + c->Width());
    b = std::max(b, c->Top() + c->Height());
  }
  return TfrxRect{l, t, r - l, b - t};
}

TfrxComponent* TFastReportDsgn::GetRightBottomObject() const {
  double right = 0, bottom = 0;
  TfrxComponent* result = nullptr;
  for (int i = 0; i < FSelectedObjects->Count(); ++i) {
    auto* c = dynamic_cast<TfrxComponent*>(static_cast<TObject*>(FSelectedObjects->Get(i)));
    if (!c) continue;
    const double r = c->AbsLeft() + c->Width(), b = c->AbsTop() + c->Height();
    if (r > right || (r == right && b > bottom)) {
      result = c;
      right = r;
      bottom = b;
    }
  }
  return result;
}
