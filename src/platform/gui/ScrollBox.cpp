#include "platform/gui/ScrollBox.h"

#include <algorithm>

#include "platform/gui/TypInfo.h"

namespace {
const TEnumInfo ScrollBoxBorderInfo{"TBorderStyle", {"bsNone", "bsSingle"}};
// Non-client parts of the scroll bars.
constexpr int HTHSCROLL = 6;
constexpr int HTVSCROLL = 7;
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

TRect TScrollingWinControl::BarRect(TScrollBarKind kind) const {
  TMargins m = TWinControl::NonClientMargins();
  int w = Width(), h = Height();
  if (kind == sbVertical) {
    if (!FVert->FShown) return {};
    return Rect(w - m.Right - FVert->Size(), m.Top, w - m.Right, h - m.Bottom - (FHorz->FShown ? FHorz->Size() : 0));
  }
  if (!FHorz->FShown) return {};
  return Rect(m.Left, h - m.Bottom - FHorz->Size(), w - m.Right - (FVert->FShown ? FVert->Size() : 0), h - m.Bottom);
}

// The thumb's start and length along a bar of length len.
static void ThumbOf(const TControlScrollBar& bar, int len, int client, int& start, int& size) {
  int track = std::max(0, len - 2 * kArrow);
  int range = std::max(1, bar.Range());
  size = std::clamp(track * client / range, std::min(8, track), track);
  int span = std::max(1, bar.Range() - client);
  start = kArrow + (track - size) * bar.Position() / span;
}

void TScrollingWinControl::WMNCPaint(TCanvas& Canvas) {
  TWinControl::WMNCPaint(Canvas);
  for (TScrollBarKind kind : {sbHorizontal, sbVertical}) {
    TRect r = BarRect(kind);
    if (r.IsEmpty()) continue;
    const TControlScrollBar& bar = kind == sbHorizontal ? *FHorz : *FVert;
    bool vert = kind == sbVertical;
    Canvas.Brush().Style = bsSolid;
    Canvas.SetBrushColor(clScrollBar);
    Canvas.FillRect(r);
    int len = vert ? r.Height() : r.Width();
    auto part = [&](int from, int size) {
      return vert ? Rect(r.Left, r.Top + from, r.Right, r.Top + from + size)
                  : Rect(r.Left + from, r.Top, r.Left + from + size, r.Bottom);
    };
    int start = 0, size = 0;
    ThumbOf(bar, len, vert ? ClientHeight() : ClientWidth(), start, size);
    for (TRect box : {part(0, kArrow), part(len - kArrow, kArrow), part(start, size)}) {
      Canvas.SetBrushColor(clBtnFace);
      Canvas.FillRect(box);
      Canvas.DrawEdge(box, EDGE_RAISED, BF_RECT);
    }
  }
  if (FHorz->FShown && FVert->FShown) {
    TRect v = BarRect(sbVertical), h = BarRect(sbHorizontal);
    Canvas.SetBrushColor(clBtnFace);
    Canvas.FillRect(Rect(v.Left, h.Top, v.Right, h.Bottom));
  }
}

int TScrollingWinControl::WMNCHitTest(TPoint ScreenPos) {
  TMargins m = NonClientMargins();
  TPoint c = ScreenToClient(ScreenPos);
  TPoint p{c.X + m.Left, c.Y + m.Top};
  if (BarRect(sbVertical).Contains(p)) return HTVSCROLL;
  if (BarRect(sbHorizontal).Contains(p)) return HTHSCROLL;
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
  TRect r = BarRect(vert ? sbVertical : sbHorizontal);
  TMargins m = NonClientMargins();
  TPoint c = ScreenToClient(ScreenPos);
  int along = vert ? c.Y + m.Top - r.Top : c.X + m.Left - r.Left;
  int len = vert ? r.Height() : r.Width();
  int client = vert ? ClientHeight() : ClientWidth();
  int start = 0, size = 0;
  ThumbOf(bar, len, client, start, size);
  if (along < kArrow)
    ScrollTo(bar, bar.FPosition - bar.FIncrement);
  else if (along >= len - kArrow)
    ScrollTo(bar, bar.FPosition + bar.FIncrement);
  else if (along < start)
    ScrollTo(bar, bar.FPosition - client);
  else if (along >= start + size)
    ScrollTo(bar, bar.FPosition + client);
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
