// TKwCubeGrid: the zones, hit-testing, the scroll bars' model, scrolling,
// the wheel, the current cell and its movement with the keys (repeated by
// a timer while a key is held: 250 ms, then 49 times 50 ms, 100 times
// 15 ms, then at each tick).
#include "TavVcl/analysis/KwCubeGrid.h"

#include <algorithm>

#include "platform/gui/DialogHooks.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Menus.h"
#include "platform/gui/ScrollBox.h"

TAV_DEFINE_COMPONENT(TKwCubeGrid, TCustomControl, m) {}

namespace {

// One navigation at a time in the whole program.
bool NavigationRunning = false;

bool InRect(const TRect& R, int X, int Y) { return X >= R.Left && X < R.Right && Y >= R.Top && Y < R.Bottom; }

bool IsNavigationKey(Word Key) {
  switch (Key) {
    case VK_PRIOR: case VK_NEXT: case VK_END: case VK_HOME: case VK_LEFT: case VK_UP: case VK_RIGHT: case VK_DOWN:
    case 0x6B: case 0x6D:  // the numeric pad's + and -
      return true;
    default: return false;
  }
}

constexpr Word kSelectKey = 0x29;

}  // namespace

int TCubeScrollBar::SetPos(int Value) {
  const int old = Pos;
  Pos = std::clamp(Value, 0, Limit());
  return Pos - old;
}

TKwCubeGrid::TKwCubeGrid(TComponent* AOwner) : TCustomControl(AOwner), FBuffer(std::make_unique<TEnhBitmap>()) {
  SetTabStop(true);
  FOwnCube = new TKwCube(this);
  FCube = FOwnCube;
  Attach();
  FRepeat = new TTimer(this);
  FRepeat->SetEnabled(false);
  FRepeat->OnTimer = [this](TObject*) { DoRepeat(); };
}

TKwCubeGrid::~TKwCubeGrid() {
  if (NavigationRunning && FRepeatKey) NavigationRunning = false;
  if (FCube && FCube != FOwnCube) {
    FCube->OnInvalidate = nullptr;
    FCube->OnComputed = nullptr;
    FCube->RemoveFreeNotification(this);
  }
}

void TKwCubeGrid::SetCube(TKwCube* Value) {
  if (!Value) Value = FOwnCube;
  if (Value == FCube) return;
  if (FCube != FOwnCube) {
    FCube->OnInvalidate = nullptr;
    FCube->OnComputed = nullptr;
    FCube->RemoveFreeNotification(this);
  }
  FCube = Value;
  if (FCube != FOwnCube) FCube->FreeNotification(this);
  Attach();
  Relayout();
}

void TKwCubeGrid::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FCube && FCube != FOwnCube) {
    FCube = FOwnCube;
    DraggedColumn = DropColumn = nullptr;
    FCube->HitInfo = {};
  }
}

void TKwCubeGrid::Attach() {
  FCube->OnInvalidate = [this] { Invalidate(); };
  FCube->OnComputed = [this] { Computed(); };
}

// After a computation: lay out again, repaint, and report what the
// computation could not do.
void TKwCubeGrid::Computed() {
  Relayout();
  if (FCube->GroupingMismatch) Beep();
  if (FCube->OutOfMemory && !FCube->MemoryMessage.empty()) {
    TMessageBoxRequest box;
    box.Text = FCube->MemoryMessage;
    box.Type = mtError;
    box.Buttons = {"OK"};
    RequestMessageBox(box, 0);
  }
}

void TKwCubeGrid::Relayout() {
  LayOut(false);
  Invalidate();
}

// A bar that shows narrows the client area, which may change the other's
// page: a few rounds settle it.
void TKwCubeGrid::LayOut(bool DoScroll) {
  for (int round = 0; round < 3; ++round) {
    CalcRect();
    UpdateSbVert(DoScroll, false);
    UpdateSbHorz(DoScroll, false);
    const bool v = Slots() > 0 && VertBar.Max + 1 > VertBar.Page;
    const bool h = Slots() > 0 && HorzBar.Max + 1 > HorzBar.Page;
    if (v == FShowVert && h == FShowHorz) return;
    FShowVert = v;
    FShowHorz = h;
  }
  CalcRect();
}

TWinControl::TMargins TKwCubeGrid::NonClientMargins() const {
  TMargins m = TCustomControl::NonClientMargins();
  if (FShowVert) m.Right += 16;
  if (FShowHorz) m.Bottom += 16;
  return m;
}

void TKwCubeGrid::WMNCPaint(TCanvas& Canvas) {
  TCustomControl::WMNCPaint(Canvas);
  const TFrameScrollBars bars = FrameScrollBars(*this, TCustomControl::NonClientMargins(), FShowVert, FShowHorz);
  if (FShowVert) PaintScrollBar(Canvas, bars.Vert, true, VertBar.Pos, VertBar.Max + 1, VertBar.Page);
  if (FShowHorz) PaintScrollBar(Canvas, bars.Horz, false, HorzBar.Pos, HorzBar.Max + 1, HorzBar.Page);
  PaintScrollBarCorner(Canvas, bars);
}

int TKwCubeGrid::WMNCHitTest(TPoint ScreenPos) {
  const TFrameScrollBars bars = FrameScrollBars(*this, TCustomControl::NonClientMargins(), FShowVert, FShowHorz);
  if (int hit = ScrollBarHitTest(*this, bars, ScreenPos)) return hit;
  return TCustomControl::WMNCHitTest(ScreenPos);
}

void TKwCubeGrid::WMNCButtonDown(TMouseButton Button, int HitTest, TPoint ScreenPos) {
  if (HitTest != HTVSCROLL && HitTest != HTHSCROLL) {
    TCustomControl::WMNCButtonDown(Button, HitTest, ScreenPos);
    return;
  }
  if (Button != mbLeft) return;
  const bool vert = HitTest == HTVSCROLL;
  const TCubeScrollBar& bar = vert ? VertBar : HorzBar;
  const TFrameScrollBars bars = FrameScrollBars(*this, TCustomControl::NonClientMargins(), FShowVert, FShowHorz);
  switch (ScrollBarPartAt(vert ? bars.Vert : bars.Horz, vert, bar.Pos, bar.Max + 1, bar.Page,
                          WindowPoint(*this, ScreenPos))) {
    case spLineBack: ScrollMessage(vert, scLineUp); break;
    case spLineForward: ScrollMessage(vert, scLineDown); break;
    case spPageBack: ScrollMessage(vert, scPageUp); break;
    case spPageForward: ScrollMessage(vert, scPageDown); break;
    case spThumb: break;
  }
}

// ---- zones -------------------------------------------------------------------

void TKwCubeGrid::CalcRect() {
  const TRect client = ClientRect();
  const int cw = client.Right - client.Left, ch = client.Bottom - client.Top;
  int w = kButtonStrip;
  for (const TColumn* c : FCube->VertOpenColumns) w += c->Width;
  const int h = FCube->CellHeight * std::max<int>(1, int(FCube->HorzOpenColumns.size()));
  const int t = FCube->TitleHeight;
  auto rect = [](int l, int tp, int wd, int ht) { return TRect{l, tp, l + wd, tp + ht}; };
  TopRect = rect(0, 0, cw, 0);
  CornerRect = rect(0, 0, kButtonStrip, h);
  TitleButtonRect = rect(0, h, kButtonStrip, t);
  MarginRect = rect(0, h + t, kButtonStrip, ch - (h + t));
  EmptyZoneRect = rect(kButtonStrip, 0, w - kButtonStrip, h);
  RowTitleRect = rect(kButtonStrip, h, w - kButtonStrip, t);
  RowHeaderRect = rect(kButtonStrip, h + t, w - kButtonStrip, ch - (h + t));
  ColTitleRect = rect(w, 0, cw - w, t);
  ColHeaderRect = rect(w, t, cw - w, h);
  DataRect = rect(w, t + h, cw - w, ch - (t + h));
}

TRect TKwCubeGrid::ButtonRect(const TRect& R) const {
  const int top = R.Top + (FCube->CellHeight - 9) / 2;
  return TRect{R.Right - 13, top, R.Right - 4, top + 9};
}

bool TKwCubeGrid::OnButton(const TRect& R, int X, int Y) const {
  const TRect b = ButtonRect(R);
  // The circle enlarged by 4 pixels: radius 4.5 + 4 around its centre.
  const double cx = (b.Left + b.Right) / 2.0, cy = (b.Top + b.Bottom) / 2.0, rad = 4.5 + 4;
  const double dx = X + 0.5 - cx, dy = Y + 0.5 - cy;
  return dx * dx + dy * dy <= rad * rad;
}

int TKwCubeGrid::Slots() const { return int(FCube->ShownDataColumns.size()); }
int TKwCubeGrid::MaxLine() const { return (FCube->LastRowNode + 1) * Slots() - 1; }
int TKwCubeGrid::MaxCol() const { return FCube->LastColNode; }

TRect TKwCubeGrid::DataCellRect(int P, int Q) const {
  const int s = std::max(1, Slots()), ch = FCube->CellHeight;
  const int left = DataRect.Left + (P - HPos()) * FCube->CellWidth;
  const int top = DataRect.Top + (Q / s - VPos()) * ch * s + (Q % s) * ch;
  return TRect{left, top, left + FCube->CellWidth, top + ch};
}

void TKwCubeGrid::FindCell(int X, int Y, TLocationInfo& Info) {
  TCursor cursor = crDefault;
  Info.Location = loNone;
  Info.Column = nullptr;
  TKwCube& k = *FCube;
  const int s = Slots();
  auto done = [&] { SetCursor(cursor); };
  if (s == 0) return done();
  auto titles = [&](const TColumnList& Open, const TRect& Zone, int Axis, TLocation Title, TLocation Btn) {
    TRect r{Zone.Left, Zone.Top, Zone.Left, Zone.Bottom};
    for (TColumn* c : Open) {
      r.Right = r.Left + c->Width;
      if (!DragStarted && X > r.Right - 4 && X < r.Right + 4) {
        Info = {loResize, c, Axis, r, Info.HorzIndex, Info.VertIndex, Info.DataIndex};
        cursor = crHSplit;
        return true;
      }
      if (InRect(r, X, Y)) {
        Info.Column = c;
        Info.Axis = Axis;
        Info.Rect = r;
        if (c->LastLevel || !OnButton(r, X, Y)) Info.Location = Title;
        else {
          Info.Location = Btn;
          cursor = crHandPoint;
        }
        return true;
      }
      r.Left = r.Right;
    }
    return false;
  };
  if (InRect(ColTitleRect, X, Y)) {
    if (!titles(k.HorzOpenColumns, ColTitleRect, 1, loColTitle, loHorzBtn)) Info.Location = loCTZone;
    return done();
  }
  if (InRect(RowTitleRect, X, Y)) {
    titles(k.VertOpenColumns, RowTitleRect, 0, loRowTitle, loVertBtn);
    return done();
  }
  if (InRect(EmptyZoneRect, X, Y)) {
    if (DragState != 0) return done();
    Info.Rect = EmptyZoneRect;
    if (OnButton(EmptyZoneRect, X, Y)) {
      Info.Location = loHorzBtn;
      cursor = crHandPoint;
    } else {
      Info.Location = loEZZone;
    }
    return done();
  }
  if (InRect(CornerRect, X, Y)) {
    if (DragState != 0) return done();
    Info.Rect = CornerRect;
    if (k.VertOpenColumns.empty() && OnButton(CornerRect, X, Y)) {
      Info.Location = loHorzBtn;
      cursor = crHandPoint;
    }
    return done();
  }
  if (InRect(TitleButtonRect, X, Y)) {
    Info.Rect = TitleButtonRect;
    if (OnButton(TitleButtonRect, X, Y)) {
      Info.Location = loVertBtn;
      cursor = crHandPoint;
    } else {
      Info.Location = loITZone;
    }
    return done();
  }
  const int ch = k.CellHeight, cw = k.CellWidth;
  if (InRect(DataRect, X, Y)) {
    if (DragState != 0) return done();
    const int slot = ((Y - DataRect.Top) / ch) % s;
    const int p = HPos() + (X - DataRect.Left) / cw;
    const int q = VPos() + (Y - DataRect.Top) / (ch * s);
    if (p > k.LastColNode || q > k.LastRowNode) return done();
    const int l = DataRect.Left + ((X - DataRect.Left) / cw) * cw, t = DataRect.Top + ((Y - DataRect.Top) / ch) * ch;
    Info.Rect = {l, t, l + cw, t + ch};
    Info.HorzIndex = k.ColScroll[size_t(p)];
    Info.VertIndex = k.RowScroll[size_t(q)];
    Info.DataIndex = slot;
    Info.Column = k.ShownDataColumns[size_t(slot)];
    Info.Location = loCellData;
    return done();
  }
  if (InRect(RowHeaderRect, X, Y)) {
    if (DragState != 0) return done();
    const int q = VPos() + (Y - RowHeaderRect.Top) / (ch * s);
    if (q > k.LastRowNode) return done();
    int left = RowHeaderRect.Left;
    for (size_t lv = 0; lv < k.VertOpenColumns.size(); ++lv) {
      const int right = left + k.VertOpenColumns[lv]->Width;
      if (X >= left && X < right) {
        Info.Rect = {left, Y - 1, right, Y};
        Info.VertIndex = k.RowScroll[size_t(q)];
        Info.HorzIndex = std::min(int(lv), k.RowNodes[size_t(Info.VertIndex)].Level);
        Info.Column = k.VertOpenColumns[lv];
        Info.Location = loRowLine;
        return done();
      }
      left = right;
    }
    return done();
  }
  if (InRect(ColHeaderRect, X, Y)) {
    if (DragState != 0) return done();
    const int p = HPos() + (X - ColHeaderRect.Left) / cw;
    if (p > k.LastColNode) return done();
    for (size_t lv = 0; lv < k.HorzOpenColumns.size(); ++lv) {
      const int top = ColHeaderRect.Top + int(lv) * ch;
      if (Y >= top && Y < top + ch) {
        const int left = ColHeaderRect.Left + (p - HPos()) * cw;
        Info.Rect = {left, top, left + cw, top + ch};
        Info.HorzIndex = k.ColScroll[size_t(p)];
        Info.VertIndex = std::min(int(lv), k.ColNodes[size_t(Info.HorzIndex)].Level);
        Info.Column = k.HorzOpenColumns[lv];
        Info.Location = loColLine;
        return done();
      }
    }
  }
  done();
}

// ---- scrolling -----------------------------------------------------------------

void TKwCubeGrid::UpdateSbVert(bool DoScroll, bool Update) {
  const int s = Slots();
  const int page = s == 0 ? 0 : (DataRect.Bottom - DataRect.Top + 1) / (s * FCube->CellHeight);
  const int old = VertBar.Pos;
  VertBar.Max = std::max(0, FCube->LastRowNode);
  VertBar.Page = std::max(1, page);
  VertBar.SetPos(VertBar.Pos);
  if (DoScroll && VertBar.Pos != old) VertScroll(VertBar.Pos - old, Update);
}

void TKwCubeGrid::UpdateSbHorz(bool DoScroll, bool Update) {
  const int page = (DataRect.Right - DataRect.Left + 1) / std::max(1, FCube->CellWidth);
  const int old = HorzBar.Pos;
  HorzBar.Max = std::max(0, FCube->LastColNode);
  HorzBar.Page = std::max(1, page);
  HorzBar.SetPos(HorzBar.Pos);
  if (DoScroll && HorzBar.Pos != old) HorzScroll(HorzBar.Pos - old, Update);
}

// The picture is painted whole from the model, so a scroll repaints; the
// position itself was moved by the caller.
void TKwCubeGrid::VertScroll(int Delta, bool Update) {
  if (Delta == 0) return;
  Invalidate();
  if (Update) this->Update();
}

void TKwCubeGrid::HorzScroll(int Delta, bool Update) {
  if (Delta == 0) return;
  Invalidate();
  if (Update) this->Update();
}

void TKwCubeGrid::ScrollMessage(bool Vertical, TCubeScrollCode Code, int TrackPos) {
  TCubeScrollBar& bar = Vertical ? VertBar : HorzBar;
  int target = bar.Pos;
  switch (Code) {
    case scLineUp: target -= Vertical ? 1 : bar.Page / 16 + 1; break;
    case scLineDown: target += Vertical ? 1 : bar.Page / 16 + 1; break;
    case scPageUp: target -= bar.Page; break;
    case scPageDown: target += bar.Page; break;
    case scThumbTrack: target = TrackPos; break;
    default: return;
  }
  const int change = bar.SetPos(target);
  if (change == 0) return;
  if (Vertical) VertScroll(change, true);
  else HorzScroll(change, true);
}

bool TKwCubeGrid::DoMouseWheel(TShiftState, int WheelDelta, TPoint MousePos) {
  // MousePos is on the screen.
  if (WheelDelta != 0) DoMouseWheelChange(WheelDelta < 0 ? 1 : -1, MousePos);
  return true;
}

void TKwCubeGrid::DoMouseWheelChange(int Delta, TPoint MousePos) {
  const TPoint p = ScreenToClient(MousePos);
  if (!InRect(ClientRect(), p.X, p.Y)) return;
  bool vertical;
  if (InRect(RowTitleRect, p.X, p.Y) || InRect(RowHeaderRect, p.X, p.Y)) vertical = true;
  else if (InRect(ColTitleRect, p.X, p.Y) || InRect(ColHeaderRect, p.X, p.Y)) vertical = false;
  else if (VertBar.Max >= VertBar.Page) vertical = true;
  else if (HorzBar.Max >= HorzBar.Page) vertical = false;
  else return;
  TCubeScrollBar& bar = vertical ? VertBar : HorzBar;
  const int change = bar.SetPos(bar.Pos + Delta);
  if (vertical) VertScroll(change, true);
  else HorzScroll(change, true);
}

void TKwCubeGrid::Resize() {
  TCustomControl::Resize();
  LayOut(true);
  Invalidate();
}

int TKwCubeGrid::WMGetDlgCode() { return 0x0001 | 0x0004; }  // DLGC_WANTARROWS | DLGC_WANTALLKEYS

// ---- current cell ------------------------------------------------------------------

void TKwCubeGrid::CheckCellPos(int X, int Y) {
  if (!InRect(DataRect, X, Y)) return;
  const int col = HPos() + (X - DataRect.Left) / std::max(1, FCube->CellWidth);
  const int line = VPos() * Slots() + (Y - DataRect.Top) / std::max(1, FCube->CellHeight);
  if (col == FCube->CurCol && line == FCube->CurRow) return;
  FCube->TargetCol = col;
  FCube->TargetRow = line;
  Word key = kSelectKey;
  KeyDown(key, {});
  FCube->TargetCol = FCube->TargetRow = -1;
}

void TKwCubeGrid::MakeColVisible() {
  const int cw = std::max(1, FCube->CellWidth);
  int h = HorzBar.Pos;
  auto left = [&] { return DataRect.Left + (FCube->CurCol - h) * cw; };
  while (left() < DataRect.Left && h > 0) --h;
  if (DataRect.Right - DataRect.Left + 1 <= cw)
    while (left() > DataRect.Right && h < HorzBar.Limit()) ++h;
  else
    while (left() + cw > DataRect.Right && h < HorzBar.Limit()) ++h;
  HorzBar.SetPos(h);
}

void TKwCubeGrid::MakeRowVisible() {
  const int s = std::max(1, Slots()), ch = std::max(1, FCube->CellHeight);
  int v = VertBar.Pos;
  auto top = [&] { return DataRect.Top + (FCube->CurRow / s - v) * ch * s + (FCube->CurRow % s) * ch; };
  while (top() < DataRect.Top && v > 0) --v;
  if (DataRect.Bottom - DataRect.Top + 1 <= ch)
    while (top() > DataRect.Bottom && v < VertBar.Limit()) ++v;
  else
    while (top() + ch > DataRect.Bottom && v < VertBar.Limit()) ++v;
  VertBar.SetPos(v);
}

bool TKwCubeGrid::NavigateStep(Word Key, bool Ctrl) {
  TKwCube& k = *FCube;
  const int s = Slots();
  if (s == 0) return false;
  const int maxLine = MaxLine(), maxCol = MaxCol();
  if (maxLine < 0 || maxCol < 0) return false;
  bool changed = false;
  auto moveRow = [&](int To) {
    To = std::clamp(To, 0, maxLine);
    if (To == k.CurRow) return;
    k.CurRow = To;
    MakeRowVisible();
    changed = true;
  };
  auto moveCol = [&](int To) {
    To = std::clamp(To, 0, maxCol);
    if (To == k.CurCol) return;
    k.CurCol = To;
    MakeColVisible();
    changed = true;
  };
  switch (Key) {
    case VK_PRIOR:
    case VK_NEXT: {
      const int step = ((DataRect.Bottom - DataRect.Top) / s * s) / std::max(1, k.CellHeight) - 1;
      if (step <= 0) break;
      moveRow(k.CurRow + (Key == VK_NEXT ? step : -step));
      break;
    }
    case VK_HOME:
      if (Ctrl) moveRow(0);
      moveCol(0);
      break;
    case VK_END:
      if (Ctrl) moveRow(maxLine);
      moveCol(maxCol);
      break;
    case VK_LEFT:
    case VK_RIGHT:
      if (Ctrl) changed = HorzBar.SetPos(HorzBar.Pos + (Key == VK_RIGHT ? 1 : -1)) != 0;
      else moveCol(k.CurCol + (Key == VK_RIGHT ? 1 : -1));
      break;
    case VK_UP:
    case VK_DOWN:
      if (Ctrl) changed = VertBar.SetPos(VertBar.Pos + (Key == VK_DOWN ? 1 : -1)) != 0;
      else moveRow(k.CurRow + (Key == VK_DOWN ? 1 : -1));
      break;
    case kSelectKey: {
      if (k.TargetCol == -1) break;
      const int tc = std::clamp(k.TargetCol, 0, maxCol), tr = std::clamp(k.TargetRow, 0, maxLine);
      if (tc == k.CurCol && tr == k.CurRow) break;
      k.CurCol = tc;
      k.CurRow = tr;
      k.TargetCol = k.TargetRow = -1;
      MakeColVisible();
      MakeRowVisible();
      changed = true;
      break;
    }
    default: break;
  }
  if (changed) {
    Invalidate();
    Update();
  }
  return changed;
}

void TKwCubeGrid::KeyDown(Word& Key, TShiftState Shift) {
  if (Key == kSelectKey) {
    NavigateStep(Key, false);
    return;
  }
  if (!IsNavigationKey(Key) || (NavigationRunning && FRepeatKey != Key)) {
    TCustomControl::KeyDown(Key, Shift);
    return;
  }
  if (FRepeatKey == Key) {  // the keyboard's own repeat: the timer serves it
    Key = 0;
    return;
  }
  NavigationRunning = true;
  FRepeatKey = Key;
  FRepeats = 0;
  if (Key != 0x6B && Key != 0x6D) NavigateStep(Key, Shift.Contains(ssCtrl) || GetKeyState(VK_CONTROL) < 0);
  FRepeat->SetInterval(250);
  FRepeat->SetEnabled(true);
  Key = 0;
}

void TKwCubeGrid::KeyUp(Word& Key, TShiftState Shift) {
  if (FRepeatKey && Key == FRepeatKey) StopRepeat();
  TCustomControl::KeyUp(Key, Shift);
}

void TKwCubeGrid::StopRepeat() {
  FRepeat->SetEnabled(false);
  FRepeatKey = 0;
  NavigationRunning = false;
}

void TKwCubeGrid::DoRepeat() {
  if (!FRepeatKey || GetAsyncKeyState(FRepeatKey) >= 0) return StopRepeat();
  if (FRepeatKey != 0x6B && FRepeatKey != 0x6D) NavigateStep(FRepeatKey, GetKeyState(VK_CONTROL) < 0);
  ++FRepeats;
  FRepeat->SetInterval(FRepeats < 50 ? 50 : FRepeats < 150 ? 15 : 1);
}
