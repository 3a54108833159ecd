#include "platform/gui/ScrollBox.h"

#include <algorithm>

#include "platform/gui/TypInfo.h"

namespace {
const TEnumInfo ScrollBoxBorderInfo{"TBorderStyle", {"bsNone", "bsSingle"}};
// The arrow buttons at both ends of a bar.
constexpr int kArrow = 16;
}  // namespace

TAV_DEFINE_ABSTRACT(TScrollingWinControl, TWinControl, m) {
  m.Boolean("AutoScroll", &TScrollingWinControl::AutoScroll, &TScrollingWinControl::SetAutoScroll).Default(1);
}
TAV_DEFINE_COMPONENT(TScrollBox, TScrollingWinControl, m) {
  m.Enum("BorderStyle", ScrollBoxBorderInfo, &TScrollBox::BorderStyle, &TScrollBox::SetBorderStyle).Default(bsSingle);
}

// ---- TControlScrollBar ------------------------------------------------------------

void TControlScrollBar::SetPosition(int value) { FControl->ScrollTo(*this, value); }

void TControlScrollBar::SetRange(int value) {
  FRange = std::max(value, 0);
  FControl->UpdateBars();
}

void TControlScrollBar::SetVisible(bool value) {
  FVisible = value;
  FControl->UpdateBars();
}

bool TControlScrollBar::IsScrollBarVisible() const { return FShown; }

// ---- TScrollingWinControl ---------------------------------------------------------

TScrollingWinControl::TScrollingWinControl(TComponent* AOwner)
    : TWinControl(AOwner),
      FHorz(std::make_unique<TControlScrollBar>(this, sbHorizontal)),
      FVert(std::make_unique<TControlScrollBar>(this, sbVertical)) {
  ControlStyle().Include(csAcceptsControls);
}

TScrollingWinControl::~TScrollingWinControl() = default;

void TScrollingWinControl::SetAutoScroll(bool value) {
  FAutoScroll = value;
  UpdateScrollRange();
}

TPoint TScrollingWinControl::InnerSize() const {
  TMargins m = TWinControl::NonClientMargins();
  return {std::max(0, Width() - m.Left - m.Right), std::max(0, Height() - m.Top - m.Bottom)};
}

TWinControl::TMargins TScrollingWinControl::NonClientMargins() const {
  TMargins m = TWinControl::NonClientMargins();
  if (FVert->FShown) m.Right += FVert->Size();
  if (FHorz->FShown) m.Bottom += FHorz->Size();
  return m;
}

void TScrollingWinControl::UpdateBars() {
  TPoint inner = InnerSize();
  bool v = FVert->FVisible && FVert->FRange > inner.Y;
  bool h = FHorz->FVisible && FHorz->FRange > inner.X - (v ? FVert->Size() : 0);
  if (h && !v) v = FVert->FVisible && FVert->FRange > inner.Y - FHorz->Size();
  bool changed = v != FVert->FShown || h != FHorz->FShown;
  FVert->FShown = v;
  FHorz->FShown = h;
  // A bar that goes away, or a smaller range, takes the content back.
  for (TControlScrollBar* bar : {FHorz.get(), FVert.get()}) {
    int client = bar->FKind == sbHorizontal ? ClientWidth() : ClientHeight();
    int limit = bar->FShown ? std::max(0, bar->FRange - client) : 0;
    if (bar->FPosition > limit) ScrollTo(*bar, limit);
  }
  if (changed) {
    Invalidate();
    Realign();
  }
}

void TScrollingWinControl::ScrollTo(TControlScrollBar& bar, int value) {
  int client = bar.FKind == sbHorizontal ? ClientWidth() : ClientHeight();
  int limit = bar.FShown ? std::max(0, bar.FRange - client) : 0;
  value = std::clamp(value, 0, limit);
  int delta = bar.FPosition - value;
  if (delta == 0) return;
  bar.FPosition = value;
  if (bar.FKind == sbHorizontal)
    ScrollBy(delta, 0);
  else
    ScrollBy(0, delta);
  Invalidate();
}

void TScrollingWinControl::UpdateScrollRange() {
  if (!FAutoScroll || FUpdating) return;
  FUpdating = true;
  int right = 0, bottom = 0;
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    if (!c->Visible() || (c->Align() != alNone && c->Align() != alCustom)) continue;
    right = std::max(right, c->Left() + c->Width() + FHorz->FPosition);
    bottom = std::max(bottom, c->Top() + c->Height() + FVert->FPosition);
  }
  FHorz->FRange = right;
  FVert->FRange = bottom;
  FUpdating = false;
  UpdateBars();
}

void TScrollingWinControl::AlignControls(TControl* AControl, TRect& Rect) {
  TWinControl::AlignControls(AControl, Rect);
  UpdateScrollRange();
}

void TScrollingWinControl::BoundsChanged(bool Resized) {
  TWinControl::BoundsChanged(Resized);
  if (Resized) UpdateBars();
}

void TScrollingWinControl::CMControlChange(TControl* Control, bool Inserting) {
  TWinControl::CMControlChange(Control, Inserting);
  UpdateScrollRange();
}

void TScrollingWinControl::ScrollInView(TControl* AControl) {
  if (!AControl || !ContainsControl(AControl)) return;
  TPoint screen = AControl->Parent()->ClientToScreen({AControl->Left(), AControl->Top()});
  TPoint p = ScreenToClient(screen);
  TRect r = Bounds(p.X, p.Y, AControl->Width(), AControl->Height());
  auto bring = [this](TControlScrollBar& bar, int lo, int hi, int client) {
    if (lo < 0)
      ScrollTo(bar, bar.FPosition + lo);
    else if (hi > client)
      ScrollTo(bar, bar.FPosition + std::min(lo, hi - client));
  };
  bring(*FHorz, r.Left, r.Right, ClientWidth());
  bring(*FVert, r.Top, r.Bottom, ClientHeight());
}

void TScrollingWinControl::CMFocusChanged(TWinControl* Focused) {
  TWinControl::CMFocusChanged(Focused);
  if (FAutoScroll && Focused && Focused != this && ContainsControl(Focused)) ScrollInView(Focused);
}

bool TScrollingWinControl::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  if (TWinControl::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  if (!FVert->FShown) return false;
  ScrollTo(*FVert, FVert->FPosition - WheelDelta / 120 * FVert->FIncrement * 3);
  return true;
}

TFrameScrollBars FrameScrollBars(const TWinControl& Control, const TWinControl::TMargins& Border, bool Vert,
                                 bool Horz) {
  const int bar = 16, w = Control.Width(), h = Control.Height();
  TFrameScrollBars out;
  if (Vert) out.Vert = Rect(w - Border.Right - bar, Border.Top, w - Border.Right, h - Border.Bottom - (Horz ? bar : 0));
  if (Horz) out.Horz = Rect(Border.Left, h - Border.Bottom - bar, w - Border.Right - (Vert ? bar : 0), h - Border.Bottom);
  return out;
}

void PaintScrollBarCorner(TCanvas& Canvas, const TFrameScrollBars& Bars) {
  if (Bars.Vert.IsEmpty() || Bars.Horz.IsEmpty()) return;
  Canvas.SetBrushColor(clBtnFace);
  Canvas.FillRect(Rect(Bars.Vert.Left, Bars.Horz.Top, Bars.Vert.Right, Bars.Horz.Bottom));
}

TPoint WindowPoint(const TWinControl& Control, TPoint ScreenPos) {
  TWinControl::TMargins m = Control.NonClientMargins();
  TPoint c = Control.ScreenToClient(ScreenPos);
  return {c.X + m.Left, c.Y + m.Top};
}

int ScrollBarHitTest(const TWinControl& Control, const TFrameScrollBars& Bars, TPoint ScreenPos) {
  TPoint p = WindowPoint(Control, ScreenPos);
  if (Bars.Vert.Contains(p)) return HTVSCROLL;
  if (Bars.Horz.Contains(p)) return HTHSCROLL;
  return HTNOWHERE;
}

TFrameScrollBars TScrollingWinControl::Bars() const {
  return FrameScrollBars(*this, TWinControl::NonClientMargins(), FVert->FShown, FHorz->FShown);
}

// The thumb's start and length along a bar of length len.
static void ThumbOf(int len, int Position, int Max, int Page, int& start, int& size) {
  int track = std::max(0, len - 2 * kArrow);
  size = std::clamp(track * Page / std::max(1, Max), std::min(8, track), track);
  start = kArrow + (track - size) * Position / std::max(1, Max - Page);
}

void PaintScrollBar(TCanvas& Canvas, const TRect& R, bool Vertical, int Position, int Max, int Page) {
  Canvas.Brush().Style = bsSolid;
  Canvas.SetBrushColor(clScrollBar);
  Canvas.FillRect(R);
  int len = Vertical ? R.Height() : R.Width();
  auto part = [&](int from, int size) {
    return Vertical ? Rect(R.Left, R.Top + from, R.Right, R.Top + from + size)
                    : Rect(R.Left + from, R.Top, R.Left + from + size, R.Bottom);
  };
  int start = 0, size = 0;
  ThumbOf(len, Position, Max, Page, start, size);
  for (TRect box : {part(0, kArrow), part(len - kArrow, kArrow), part(start, size)}) {
    Canvas.SetBrushColor(clBtnFace);
    Canvas.FillRect(box);
    Canvas.DrawEdge(box, EDGE_RAISED, BF_RECT);
  }
}

TScrollBarPart ScrollBarPartAt(const TRect& R, bool Vertical, int Position, int Max, int Page, TPoint P) {
  int along = Vertical ? P.Y - R.Top : P.X - R.Left;
  int len = Vertical ? R.Height() : R.Width();
  int start = 0, size = 0;
  ThumbOf(len, Position, Max, Page, start, size);
  if (along < kArrow) return spLineBack;
  if (along >= len - kArrow) return spLineForward;
  if (along < start) return spPageBack;
  if (along >= start + size) return spPageForward;
  return spThumb;
}

void TScrollingWinControl::WMNCPaint(TCanvas& Canvas) {
  TWinControl::WMNCPaint(Canvas);
  TFrameScrollBars bars = Bars();
  if (FVert->FShown) PaintScrollBar(Canvas, bars.Vert, true, FVert->FPosition, FVert->FRange, ClientHeight());
  if (FHorz->FShown) PaintScrollBar(Canvas, bars.Horz, false, FHorz->FPosition, FHorz->FRange, ClientWidth());
  PaintScrollBarCorner(Canvas, bars);
}

int TScrollingWinControl::WMNCHitTest(TPoint ScreenPos) {
  if (int hit = ScrollBarHitTest(*this, Bars(), ScreenPos)) return hit;
  return TWinControl::WMNCHitTest(ScreenPos);
}

void TScrollingWinControl::WMNCButtonDown(TMouseButton Button, int HitTest, TPoint ScreenPos) {
  if (HitTest != HTVSCROLL && HitTest != HTHSCROLL) {
    TWinControl::WMNCButtonDown(Button, HitTest, ScreenPos);
    return;
  }
  if (Button != mbLeft) return;
  bool vert = HitTest == HTVSCROLL;
  TControlScrollBar& bar = vert ? *FVert : *FHorz;
  TFrameScrollBars bars = Bars();
  int client = vert ? ClientHeight() : ClientWidth();
  switch (ScrollBarPartAt(vert ? bars.Vert : bars.Horz, vert, bar.FPosition, bar.FRange, client,
                          WindowPoint(*this, ScreenPos))) {
    case spLineBack: ScrollTo(bar, bar.FPosition - bar.FIncrement); break;
    case spLineForward: ScrollTo(bar, bar.FPosition + bar.FIncrement); break;
    case spPageBack: ScrollTo(bar, bar.FPosition - client); break;
    case spPageForward: ScrollTo(bar, bar.FPosition + client); break;
    case spThumb: break;
  }
}

// ---- TScrollBox -------------------------------------------------------------------

TScrollBox::TScrollBox(TComponent* AOwner) : TScrollingWinControl(AOwner) { SetBounds(0, 0, 185, 41); }

void TScrollBox::SetBorderStyle(TBorderStyle value) {
  FBorderStyle = value == bsNone ? bsNone : bsSingle;
  RecreateWnd();
  UpdateScrollRange();
}

void TScrollBox::CreateParams(TCreateParams& Params) const {
  TScrollingWinControl::CreateParams(Params);
  if (FBorderStyle == bsSingle) Params.ExStyle |= WS_EX_CLIENTEDGE;
}
