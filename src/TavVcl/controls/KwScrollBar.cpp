// The scroll bar (geometry, mouse, auto-repeat, the two looks), its corner
// square and the strip that holds it.
#include "TavVcl/controls/KwScrollBar.h"

#include <algorithm>
#include <cmath>

#include "TavVcl/controls/KwCtrls.h"

namespace {

int RoundHalfEven(double V) { return static_cast<int>(std::nearbyint(V)); }

const TBitmap* SystemBitmap(int Index) {
  return KwThemeManager ? KwThemeManager->SystemBitmaps[static_cast<size_t>(Index)].get() : nullptr;
}
int SystemBitmapWidth(int Index) { return SystemBitmap(Index) ? SystemBitmap(Index)->Width() : 16; }
int SystemBitmapHeight(int Index) { return SystemBitmap(Index) ? SystemBitmap(Index)->Height() : 16; }

// Copies whole cells of Source's Cell over Dest, row by row and column by
// column, clipped to Dest.
void Tile(TCanvas& C, const TRect& Dest, TBitmap& Source, const TRect& Cell) {
  const int cw = Cell.Width(), ch = Cell.Height();
  if (cw <= 0 || ch <= 0 || Dest.IsEmpty()) return;
  for (int y = Dest.Top; y < Dest.Bottom; y += ch)
    for (int x = Dest.Left; x < Dest.Right; x += cw) {
      const int w = std::min(cw, Dest.Right - x), h = std::min(ch, Dest.Bottom - y);
      C.CopyRect(Rect(x, y, x + w, y + h), Source.Canvas(), Rect(Cell.Left, Cell.Top, Cell.Left + w, Cell.Top + h));
    }
}
}  // namespace

// ---- TKwScrollBar -------------------------------------------------------------

TAV_DEFINE_COMPONENT(TKwScrollBar, TCustomPanel, m) {}

TKwScrollBar::TKwScrollBar(TComponent* AOwner) : TCustomPanel(AOwner) {
  KwCtrlsInitialize();
  FControlStyle = {csCaptureMouse, csNoDesignVisible};
  SetBevelOuter(bvNone);
  SetCaption("");
  SetCtl3D(false);
  SetTabStop(false);
  FArrowSize = SystemBitmapWidth(0);
  FTimer = new TTimer(this);
  FTimer->SetEnabled(false);
  FTimer->OnTimer = [this](TObject*) { DoTimer(); };
  SetBounds(0, 0, 121, SystemBitmapHeight(0));
}

TKwScrollBar::~TKwScrollBar() {
  if (FTimer) FTimer->SetEnabled(false);
}

void TKwScrollBar::SetScrollInfo(int AMin, int AMax, int APage, int ALineSize) {
  FMin = AMin;
  FMax = AMax;
  FPage = APage;
  FLineSize = ALineSize;
  CalcSize();
  Invalidate();
}

void TKwScrollBar::SetKind(TScrollBarKind Value) {
  FRectInfo.Valid = false;
  if (Value != FKind) {
    const int w = Width(), h = Height();
    FKind = Value;
    if (Value == sbHorizontal)
      SetBounds(Left(), Top(), h, SystemBitmapHeight(0));
    else
      SetBounds(Left(), Top(), SystemBitmapWidth(6), w);
  }
  FKind = Value;
}

void TKwScrollBar::SetPosition(int Value) {
  FPos = std::clamp(Value - FMin, 0, std::max(FMaxPos, 0));
  SetPositionEx(0, kwscTrack);
}

void TKwScrollBar::SetPositionEx(int Delta, TKwScrollCode Code) {
  const int top = std::max(FMaxPos, 0);
  const int newPos = std::clamp(FPos + Delta, 0, top);
  FRectInfo.Valid = false;
  if ((newPos != FPos || Delta == 0) && OnScroll) {
    FPos = newPos;
    int v = newPos + FMin;
    OnScroll(this, Code, v);
    FPos = std::clamp(v - FMin, 0, top);
  }
  Invalidate();
}

void TKwScrollBar::DoOnScroll(int Value) {
  FPos = Value;
  SetPositionEx(0, kwscTrack);
}

void TKwScrollBar::CalcSize() {
  if (FPage <= 0) FPage = 0;
  FMaxPos = FMax < FPage ? 0 : FMax - FMin - FPage + 1;
  SetVisible(FMaxPos > 0);
  if (FMaxPos > 0) {
    if (FPos > FMaxPos) DoOnScroll(FMaxPos);
    const int length = FKind == sbHorizontal ? ClientWidth() : ClientHeight();
    const int track = length - 2 * FArrowSize;
    FThumbSize = std::max(RoundHalfEven(static_cast<double>(track) / (FMax - FMin + 1) * FPage), 13);
  }
  FRectInfo.Valid = false;
  GetRectInfo();
}

const TKwScrollBar::TRectInfo& TKwScrollBar::GetRectInfo() {
  TRectInfo& ri = FRectInfo;
  if (!ri.Valid) {
    const bool h = FKind == sbHorizontal;
    const int a = FArrowSize, w = h ? ClientWidth() : ClientHeight();
    // Along the bar from A0 to A1, across it from 0 to the arrow size.
    auto along = [&](int a0, int a1) { return h ? Rect(a0, 0, a1, a) : Rect(0, a0, a, a1); };
    FFreeTrack = w - 2 * a - FThumbSize;
    ri.FirstArrow = along(0, a);
    ri.SecondArrow = along(w - a, w);
    const int offset = FPos <= 0         ? 0
                       : FPos >= FMaxPos ? FFreeTrack
                                         : RoundHalfEven(static_cast<double>(FFreeTrack) / FMaxPos * FPos);
    const int t0 = a + offset, t1 = a + offset + FThumbSize;
    ri.Thumb = along(t0, t1);
    ri.TrackBefore = t0 > a ? along(a, t0) : TRect{};
    ri.TrackAfter = w - a > t1 ? along(t1, w - a) : TRect{};
    if (t1 > w - a) ri.Thumb = TRect{};
    ri.Valid = true;
  }
  ri.FirstArrowState = !Enabled() ? 2 : FFirstArrowDown ? 1 : 0;
  ri.SecondArrowState = !Enabled() ? 2 : FSecondArrowDown ? 1 : 0;
  return ri;
}

const TRect& TKwScrollBar::PartRect(int Part) const {
  static const TRect none{};
  switch (Part) {
    case sbpFirstArrow: return FRectInfo.FirstArrow;
    case sbpSecondArrow: return FRectInfo.SecondArrow;
    case sbpTrackBefore: return FRectInfo.TrackBefore;
    case sbpTrackAfter: return FRectInfo.TrackAfter;
    case sbpThumb: return FRectInfo.Thumb;
    default: return none;
  }
}

int TKwScrollBar::PartAt(int X, int Y) {
  GetRectInfo();
  for (int part = sbpFirstArrow; part <= sbpThumb; ++part)
    if (PartRect(part).Contains({X, Y})) return part;
  return sbpNone;
}

void TKwScrollBar::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomPanel::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft || FTracking) return;
  FHotPart = sbpNone;
  FTimer->SetInterval(400);
  const int part = PartAt(X, Y);
  switch (part) {
    case sbpFirstArrow:
      FFirstArrowDown = true;
      SetPositionEx(-FLineSize, kwscLineUp);
      FTimer->SetEnabled(true);
      break;
    case sbpSecondArrow:
      FSecondArrowDown = true;
      SetPositionEx(FLineSize, kwscLineDown);
      FTimer->SetEnabled(true);
      break;
    case sbpTrackBefore:
      FPageDown = true;
      SetPositionEx(-FPage, kwscPageUp);
      FTimer->SetEnabled(true);
      break;
    case sbpTrackAfter:
      FPageDown = true;
      SetPositionEx(FPage, kwscPageDown);
      FTimer->SetEnabled(true);
      break;
    case sbpThumb: {
      FThumbDown = true;
      FRectInfo.DragStartPos = FPos;
      FRectInfo.DragOffset = FKind == sbHorizontal ? X - FRectInfo.Thumb.Left : Y - FRectInfo.Thumb.Top;
      int v = GetPosition();
      if (OnScroll) OnScroll(this, kwscTrack, v);
      break;
    }
    default: break;
  }
  FHotPart = part;
  FTracking = FHotPart != sbpNone;
  Invalidate();
}

void TKwScrollBar::DoTimer() {
  GetRectInfo();
  const TPoint p = ScreenToClient(GetCursorPos());
  if (!PartRect(FHotPart).Contains(p)) return;
  int step = 0;
  TKwScrollCode code = kwscLineUp;
  switch (FHotPart) {
    case sbpFirstArrow: step = -FLineSize; code = kwscLineUp; break;
    case sbpSecondArrow: step = FLineSize; code = kwscLineDown; break;
    case sbpTrackBefore: step = -FPage; code = kwscPageUp; break;
    case sbpTrackAfter: step = FPage; code = kwscPageDown; break;
    default: return;
  }
  bool moves = true;
  if (FPos + step <= 0)
    moves = FPos != 0;
  else if (FPos + step >= FMaxPos)
    moves = FPos != FMaxPos;
  if (!moves) {
    FTimer->SetEnabled(false);
    return;
  }
  SetPositionEx(step, code);
  FTimer->SetInterval(15);
}

void TKwScrollBar::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomPanel::MouseMove(Shift, X, Y);
  GetRectInfo();
  if (!FTracking) {
    if (!KwThemeIsXp()) return;
    int part = PartAt(X, Y);
    if (part == sbpFirstArrow || part == sbpSecondArrow || part == sbpThumb) {
      if (part != FHotPart) {
        FHotPart = part;
        FFirstArrowDown = FSecondArrowDown = FThumbDown = false;
        Invalidate();
      }
    } else if (FHotPart != sbpNone) {
      FHotPart = sbpNone;
      Invalidate();
    }
    return;
  }
  const TPoint p{X, Y};
  auto follow = [&](bool& Flag) {
    bool in = PartRect(FHotPart).Contains(p);
    if (in != Flag) {
      Flag = in;
      Invalidate();
    }
  };
  switch (FHotPart) {
    case sbpFirstArrow: follow(FFirstArrowDown); return;
    case sbpSecondArrow: follow(FSecondArrowDown); return;
    case sbpTrackBefore:
    case sbpTrackAfter: follow(FPageDown); return;
    case sbpThumb: break;
    default: return;
  }
  const bool h = FKind == sbHorizontal;
  TRect grown = ClientRect();
  const int alongMargin = 30, acrossMargin = 100;
  grown = h ? Rect(grown.Left - alongMargin, grown.Top - acrossMargin, grown.Right + alongMargin,
                   grown.Bottom + acrossMargin)
            : Rect(grown.Left - acrossMargin, grown.Top - alongMargin, grown.Right + acrossMargin,
                   grown.Bottom + alongMargin);
  if (!grown.Contains(p)) {
    if (FPos != FRectInfo.DragStartPos) SetPositionEx(FRectInfo.DragStartPos - FPos, kwscTrack);
    return;
  }
  if (FFreeTrack <= 0) return;
  const int coord = h ? X : Y;
  int newPos = RoundHalfEven(static_cast<double>(coord - FArrowSize - FRectInfo.DragOffset) / FFreeTrack * FMaxPos);
  newPos = std::clamp(newPos, 0, std::max(FMaxPos, 0));
  if (newPos != FPos) SetPositionEx(newPos - FPos, kwscTrack);
}

void TKwScrollBar::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomPanel::MouseUp(Button, Shift, X, Y);
  if (!FTracking) return;
  FTimer->SetEnabled(false);
  FFirstArrowDown = FSecondArrowDown = FPageDown = false;
  FThumbDown = false;
  if (FHotPart == sbpThumb && OnScroll) {
    int v = GetPosition();
    OnScroll(this, scTrackEnd, v);
  }
  FHotPart = sbpNone;
  FTracking = false;
  Invalidate();
}

void TKwScrollBar::CMMouseLeave() {
  TCustomPanel::CMMouseLeave();
  if (!FTracking && FHotPart != sbpNone) {
    FHotPart = sbpNone;
    Invalidate();
  }
}

void TKwScrollBar::CMVisibleChanged() {
  TCustomPanel::CMVisibleChanged();
  if (!Visible() && FPos > 0) DoOnScroll(0);
}

int TKwScrollBar::WMMouseActivate(int HitTest) {
  if (FNoActivate) return MA_NOACTIVATE;
  int answer = TCustomPanel::WMMouseActivate(HitTest);
  if (OnSetFocus) OnSetFocus(this);
  return answer;
}

void TKwScrollBar::WndProc(TMessage& Message) {
  if (Message.Msg == TM_THEMECHANGED) {
    FArrowSize = KwThemeIsXp() ? 17 : SystemBitmapWidth(0);
    RecreateWnd();
    CalcSize();
    return;
  }
  TCustomPanel::WndProc(Message);
}

void TKwScrollBar::BoundsChanged(bool Resized) {
  TCustomPanel::BoundsChanged(Resized);
  if (Resized) CalcSize();
}

void TKwScrollBar::Paint() {
  TBitmap off(std::max(ClientWidth(), 1), std::max(ClientHeight(), 1));
  GetRectInfo();
  if (KwThemeIsXp())
    PaintWXP(off.Canvas());
  else
    PaintW32(off.Canvas());
  Canvas().Draw(0, 0, off);
}

void TKwScrollBar::PaintW32(TCanvas& C) {
  const bool h = FKind == sbHorizontal;
  const TRectInfo& ri = FRectInfo;
  auto arrow = [&](const TRect& R, int Index) {
    if (const TBitmap* b = SystemBitmap(Index)) C.StretchDraw(R, *b);
  };
  arrow(ri.FirstArrow, (h ? 0 : 6) + ri.FirstArrowState);
  arrow(ri.SecondArrow, (h ? 3 : 9) + ri.SecondArrowState);
  auto track = [&](const TRect& R, int Part) {
    if (R.IsEmpty()) return;
    if (FPageDown && FHotPart == Part) {
      C.SetBrushColor(clBlack);
      C.FillRect(R);
    } else if (KwThemeManager && KwThemeManager->CheckerBitmap) {
      Tile(C, R, *KwThemeManager->CheckerBitmap,
           Rect(0, 0, KwThemeManager->CheckerBitmap->Width(), KwThemeManager->CheckerBitmap->Height()));
    } else {
      C.SetBrushColor(clBtnFace);
      C.FillRect(R);
    }
  };
  track(ri.TrackBefore, sbpTrackBefore);
  track(ri.TrackAfter, sbpTrackAfter);
  if (!ri.Thumb.IsEmpty()) {
    TRect t = ri.Thumb;
    C.DrawEdge(t, EDGE_RAISED, BF_RECT);
    C.SetBrushColor(clBtnFace);
    C.FillRect(Rect(ri.Thumb.Left + 2, ri.Thumb.Top + 2, ri.Thumb.Right - 2, ri.Thumb.Bottom - 2));
  }
}

void TKwScrollBar::PaintWXP(TCanvas& C) {
  const bool h = FKind == sbHorizontal;
  const TRectInfo& ri = FRectInfo;
  TBitmap* norm = h ? KwPictures.SbHorzNorm : KwPictures.SbVertNorm;
  TBitmap* light = h ? KwPictures.SbHorzLight : KwPictures.SbVertLight;
  TBitmap* clic = h ? KwPictures.SbHorzClic : KwPictures.SbVertClic;
  if (!norm || !light || !clic) {
    PaintW32(C);
    return;
  }
  const int a = FArrowSize;
  // A cell of the pictures at Pos along the bar, Len long.
  auto cell = [&](int Pos, int Len) { return h ? Rect(Pos, 0, Pos + Len, a) : Rect(0, Pos, a, Pos + Len); };
  auto face = [&](int Part, bool Pressed) -> TBitmap* {
    if (FHotPart != Part) return norm;
    return Pressed ? clic : light;
  };
  auto copy = [&](const TRect& Dest, TBitmap* Pic, const TRect& Src) {
    if (!Dest.IsEmpty()) C.CopyRect(Dest, Pic->Canvas(), Src);
  };
  copy(ri.FirstArrow, face(sbpFirstArrow, FFirstArrowDown), cell(0, a));
  copy(ri.SecondArrow, face(sbpSecondArrow, FSecondArrowDown), cell(45, a));
  Tile(C, ri.TrackBefore, *(FHotPart == sbpTrackBefore ? clic : norm), cell(18, 3));
  Tile(C, ri.TrackAfter, *(FHotPart == sbpTrackAfter ? clic : norm), cell(18, 3));
  if (ri.Thumb.IsEmpty()) return;
  TBitmap* pic = face(sbpThumb, FThumbDown || FTracking);
  const TRect& t = ri.Thumb;
  const int start = h ? t.Left : t.Top, end = h ? t.Right : t.Bottom;
  auto at = [&](int A0, int A1) { return h ? Rect(A0, t.Top, A1, t.Bottom) : Rect(t.Left, A0, t.Right, A1); };
  copy(at(start, start + 3), pic, cell(22, 3));
  copy(at(end - 3, end), pic, cell(41, 3));
  const int midTop = start + 3, midLen = end - 3 - midTop;
  Tile(C, at(midTop, midTop + midLen), *pic, cell(28, 3));
  if (midLen >= 8) {
    const int g = midTop - 4 + midLen / 2;
    copy(at(g, g + 8), pic, cell(32, 8));
  }
}

// ---- TKwEmptyPan --------------------------------------------------------------

TAV_DEFINE_COMPONENT(TKwEmptyPan, TPanel, m) {}

TKwEmptyPan::TKwEmptyPan(TComponent* AOwner) : TPanel(AOwner) {
  FControlStyle = {csOpaque, csNoDesignVisible, csReplicatable};
  SetAlign(alRight);
  SetBevelOuter(bvNone);
  SetCaption("");
  SetVisible(false);
}

// ---- TKwScrollBarPanel --------------------------------------------------------

TAV_DEFINE_COMPONENT(TKwScrollBarPanel, TCustomControl, m) {}

TKwScrollBarPanel::TKwScrollBarPanel(TComponent* AOwner) : TCustomControl(AOwner) {
  FBar = new TKwScrollBar(this);
  FBar->SetAlign(alClient);
  FBar->SetVisible(false);
  FBar->SetParent(this);
  FControlStyle = {csOpaque, csNoDesignVisible, csReplicatable};
  SetVisible(false);
}

void TKwScrollBarPanel::SetKind(TScrollBarKind Value) {
  FKind = Value;
  FBar->SetKind(Value);
  const int w = Width(), h = Height();
  if (Value == sbHorizontal) {
    if (!FEmptyPan) {
      FEmptyPan = new TKwEmptyPan(this);
      FEmptyPan->SetWidth(FBar->Height());
      FEmptyPan->SetParent(this);
    }
    SetBounds(Left(), Top(), h, FBar->Height());
  } else {
    delete FEmptyPan;
    FEmptyPan = nullptr;
    SetBounds(Left(), Top(), FBar->Width(), w);
  }
}

void TKwScrollBarPanel::SetScrollInfo(int AMin, int AMax, int APage, int ALineSize) {
  FBar->SetScrollInfo(AMin, AMax, APage, ALineSize);
  SetVisible(FBar->Visible());
}

int TKwScrollBarPanel::CalcAutoRange(TWinControl* Control, bool Apply) {
  int newRange = 0, margin = 0;
  const bool h = FKind == sbHorizontal;
  for (int i = 0; i < Control->ControlCount(); ++i) {
    TControl* c = Control->Controls(i);
    if (!c->Visible()) continue;
    const TAnchors an = c->Anchors();
    if (h) {
      const bool leftOnly = an.Contains(akLeft) && !an.Contains(akRight);
      if (c->Align() == alRight)
        margin += c->Width();
      else if (c->Align() == alLeft || (c->Align() == alNone && leftOnly))
        newRange = std::max(newRange, Position() + c->Left() + c->Width());
    } else {
      const bool topOnly = an.Contains(akTop) && !an.Contains(akBottom);
      if (c->Align() == alBottom)
        margin += c->Height();
      else if (c->Align() == alTop || (c->Align() == alNone && topOnly))
        newRange = std::max(newRange, Position() + c->Top() + c->Height());
    }
  }
  const int range = std::max(newRange + margin - 1, 0);
  if (Apply) SetScrollInfo(0, range, h ? Control->ClientWidth() : Control->ClientHeight(), 1);
  return range;
}

void TKwScrollBarPanel::CMVisibleChanged() {
  TCustomControl::CMVisibleChanged();
  FBar->SetVisible(Visible());
}
