// The drag image of the enhanced bitmap's unit: the merging of the screen
// areas a frame redraws, the frame itself (areas read from the screen, the
// previous images taken away, the items drawn, each area laid on the screen
// once) and the modal loop with the mouse captured by a hidden window.
//
// On the screen each area is a window of its own that lets the mouse
// through and shows the area's finished buffer; reading the screen reads
// those windows too, which is why the saved backgrounds are put back before
// the new images are drawn, as on a screen drawn directly.
#include <algorithm>

#include "TavVcl/foundation/KwEnhBmp.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Messages.h"
#include "platform/gui/ScreenCopy.h"

namespace {

bool Intersects(const TRect& a, const TRect& b) {
  return std::max(a.Left, b.Left) < std::min(a.Right, b.Right) &&
         std::max(a.Top, b.Top) < std::min(a.Bottom, b.Bottom);
}

TRect Union(const TRect& a, const TRect& b) {
  if (a.IsEmpty()) return b;
  if (b.IsEmpty()) return a;
  return {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
          std::max(a.Bottom, b.Bottom)};
}

// Copies Source's Width x Height pixels at (SX, SY) into Dest at (DX, DY).
void Blit(TBitmap& Dest, int DX, int DY, TBitmap& Source, int SX, int SY, int Width, int Height) {
  Dest.Canvas().CopyRect(Bounds(DX, DY, Width, Height), Source.Canvas(), Bounds(SX, SY, Width, Height));
}

}  // namespace

// The hidden window that holds the mouse capture during a drag: every mouse
// message goes to it, in screen co-ordinates (it lies at the origin).
class TKwDragCapture : public TWinControl {
 public:
  explicit TKwDragCapture(TKwDragBmp* Drag) : TWinControl(nullptr), FDrag(Drag) {}

  void MouseMove(TShiftState, int X, int Y) override { FDrag->WndProc(WM_MOUSEMOVE, ClientToScreen({X, Y})); }
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override {
    uint32_t base = Button == mbRight ? WM_RBUTTONDOWN : Button == mbMiddle ? WM_MBUTTONDOWN : WM_LBUTTONDOWN;
    FDrag->WndProc(Shift.Contains(ssDouble) ? base + 2 : base, ClientToScreen({X, Y}));
  }
  void MouseUp(TMouseButton Button, TShiftState, int X, int Y) override {
    uint32_t msg = Button == mbRight ? WM_RBUTTONUP : Button == mbMiddle ? WM_MBUTTONUP : WM_LBUTTONUP;
    FDrag->WndProc(msg, ClientToScreen({X, Y}));
  }
  bool DoMouseWheel(TShiftState, int, TPoint MousePos) override {
    FDrag->WndProc(WM_MOUSEWHEEL, MousePos);
    return true;
  }

 private:
  TKwDragBmp* FDrag;
};

TAV_DEFINE_COMPONENT(TKwDragBmp, TComponent, m) {
  m.Event("OnMove", &TKwDragBmp::OnMove, "TOnMoveEvent");
  m.Event("OnPaint", &TKwDragBmp::OnPaint, "TOnPaintEvent");
}

TKwDragBmp::TKwDragBmp(TComponent* AOwner) : TComponent(AOwner) {}

TKwDragBmp::~TKwDragBmp() {
  if (FWnd) DragStop();
}

void TKwDragBmp::AddBitmap(TBitmap* Bitmap, TPoint ScreenPos) {
  if (!Bitmap || FCount + 1 > MaxItems) return;
  TKwDragItem& item = FItems[FCount++];
  item.Bitmap = Bitmap;
  item.Rect = Bounds(ScreenPos.X, ScreenPos.Y, Bitmap->Width(), Bitmap->Height());
  item.Area = 0;
}

void TKwDragBmp::SetSavedRects(const std::vector<TRect>& Rects) {
  FSaveCount = static_cast<int>(std::min<size_t>(Rects.size(), MaxItems));
  for (int i = 0; i < FSaveCount; ++i) FSaved[i].Rect = Rects[static_cast<size_t>(i)];
}

bool TKwDragBmp::Execute() {
  DragStart();
  return FDropped;
}

void TKwDragBmp::BuildRects() {
  const int n = FCount + FSaveCount;
  for (int i = 0; i < FCount; ++i) FAreas[i].Rect = FItems[i].Rect;
  for (int i = 0; i < FSaveCount; ++i) FAreas[FCount + i].Rect = FSaved[i].Rect;
  bool changed = true;
  while (changed) {
    changed = false;
    for (int i = 0; i < n; ++i) {
      TRect r = FAreas[i].Rect;
      for (int j = i + 1; j < n; ++j)
        if (!(r == FAreas[j].Rect) && Intersects(r, FAreas[j].Rect)) {
          r = Union(r, FAreas[j].Rect);
          FAreas[i].Rect = r;
          FAreas[j].Rect = r;
          changed = true;
        }
    }
  }
  int k = 0;
  for (int i = 0; i < n; ++i) {
    TRect r = FAreas[i].Rect;
    if (r.IsEmpty()) continue;
    FAreas[k++].Rect = r;
    for (int j = i + 1; j < n; ++j)
      if (FAreas[j].Rect == r) FAreas[j].Rect = TRect{};
  }
  FAreaCount = k;
  auto areaOf = [&](TKwDragItem& entry) {
    for (int a = 0; a < FAreaCount; ++a)
      if (Intersects(FAreas[a].Rect, entry.Rect)) {
        entry.Area = a;
        return;
      }
  };
  for (int i = 0; i < FCount; ++i) areaOf(FItems[i]);
  for (int i = 0; i < FSaveCount; ++i) areaOf(FSaved[i]);
}

void TKwDragBmp::DragStart() {
  if (FWnd || FCount == 0 || GetAsyncKeyState(VK_LBUTTON) >= 0) return;
  for (int i = 0; i < FCount; ++i) {
    FBitmaps[i].Source = FItems[i].Bitmap;
    FBitmaps[i].Work = new TKwEnhBitmap(FItems[i].Bitmap->Width(), FItems[i].Bitmap->Height());
    FSaved[i].Bitmap = new TBitmap();
  }
  FSaveCount = 0;
  FLastPos = GetCursorPos();
  FDropped = false;
  FWnd = new TKwDragCapture(this);
  FOldCapture = std::make_unique<TComponentWatch>(GetCaptureControl());
  SetCaptureControl(FWnd);
  // Under way from the first frame on: drawing it runs pending events, and
  // a button that ends the drag meanwhile is kept.
  FDragging = true;
  try {
    DragMove(FLastPos);
    DragProcess();
  } catch (...) {
    DragStop();
    throw;
  }
}

void TKwDragBmp::DragProcess() {
  while (FDragging) {
    Application->HandleMessage();
    if (GetAsyncKeyState(VK_LBUTTON) >= 0 && FDragging) {
      FDragging = false;
      FDropped = true;
    }
  }
  DragStop();
}

void TKwDragBmp::WndProc(uint32_t Msg, TPoint ScreenPos) {
  if (Msg < WM_MOUSEMOVE || Msg > WM_MOUSEWHEEL) return;
  if (Msg == WM_MOUSEMOVE) {
    try {
      DragMove(ScreenPos);
    } catch (...) {
      // A frame that fails is skipped; the drag goes on.
    }
  } else if (Msg == WM_LBUTTONUP) {
    FDragging = false;
    FDropped = true;
  } else {
    FDragging = false;
  }
}

void TKwDragBmp::ReadAreas() {
  for (int a = 0; a < FAreaCount; ++a) {
    const TRect& r = FAreas[a].Rect;
    FAreas[a].Bitmap = new TBitmap(r.Width(), r.Height());
    CopyFromScreen(*FAreas[a].Bitmap, r);
  }
  for (int i = 0; i < FSaveCount; ++i) {
    const TKwDragItem& s = FSaved[i];
    const TRect& area = FAreas[s.Area].Rect;
    Blit(*FAreas[s.Area].Bitmap, s.Rect.Left - area.Left, s.Rect.Top - area.Top, *s.Bitmap, 0, 0,
         s.Bitmap->Width(), s.Bitmap->Height());
  }
}

void TKwDragBmp::ShowAreas() {
  FScreen.resize(static_cast<size_t>(std::max<int>(FAreaCount, static_cast<int>(FScreen.size()))));
  for (int a = 0; a < FAreaCount; ++a) {
    auto& window = FScreen[static_cast<size_t>(a)];
    if (!window) window = std::make_unique<TScreenCanvas>();
    window->Draw({FAreas[a].Rect.Left, FAreas[a].Rect.Top}, *FAreas[a].Bitmap);
  }
  FScreen.resize(static_cast<size_t>(FAreaCount));
}

void TKwDragBmp::ClearSave() {
  FSaveCount = FCount;
  for (int i = 0; i < FCount; ++i) {
    FSaved[i].Rect = FItems[i].Rect;
    FSaved[i].Area = FItems[i].Area;
  }
}

void TKwDragBmp::DragMove(TPoint Point) {
  // Reading and showing the screen runs pending events: a move that comes
  // meanwhile is drawn once this frame is done.
  if (FInFrame) {
    FMovePending = true;
    FPendingPos = Point;
    return;
  }
  FInFrame = true;
  try {
    DrawFrame(Point);
    while (FMovePending) {
      FMovePending = false;
      try {
        DrawFrame(FPendingPos);
      } catch (...) {
        // A later move's frame that fails is skipped, as WndProc skips it.
        FreeAreaBuffers();
      }
    }
  } catch (...) {
    FreeAreaBuffers();
    FInFrame = FMovePending = false;
    throw;
  }
  FInFrame = false;
}

void TKwDragBmp::DrawFrame(TPoint Point) {
  TPoint pos = Point;
  if (OnMove) {
    OnMove(this, pos, FLastPos);
  } else if (FCount > 0) {
    TRect& r = FItems[0].Rect;
    r = Bounds(r.Left + Point.X - FLastPos.X, r.Top + Point.Y - FLastPos.Y, r.Width(), r.Height());
  }
  FLastPos = pos;
  BuildRects();
  ReadAreas();
  ClearSave();
  for (int i = 0; i < FSaveCount; ++i) {
    TKwDragItem& s = FSaved[i];
    const TRect& area = FAreas[s.Area].Rect;
    s.Bitmap->SetSize(s.Rect.Width(), s.Rect.Height());
    Blit(*s.Bitmap, 0, 0, *FAreas[s.Area].Bitmap, s.Rect.Left - area.Left, s.Rect.Top - area.Top,
         s.Rect.Width(), s.Rect.Height());
  }
  for (int i = FCount - 1; i >= 0; --i) {
    const TKwDragItem& item = FItems[i];
    TBitmap& buffer = *FAreas[item.Area].Bitmap;
    const TRect& area = FAreas[item.Area].Rect;
    const int x = item.Rect.Left - area.Left, y = item.Rect.Top - area.Top;
    const int w = item.Bitmap->Width(), h = item.Bitmap->Height();
    if (OnPaint) {
      TKwEnhBitmap& work = *FBitmaps[i].Work;
      Blit(work, 0, 0, buffer, x, y, work.Width(), work.Height());
      work.CalcBytesPerScanline();
      OnPaint(this, i, FBitmaps[i]);
      Blit(buffer, x, y, work, 0, 0, w, h);
    } else {
      Blit(buffer, x, y, *item.Bitmap, 0, 0, w, h);
    }
  }
  ShowAreas();
  FreeAreaBuffers();
}

void TKwDragBmp::FreeAreaBuffers() {
  for (TKwDragArea& area : FAreas) {
    delete area.Bitmap;
    area.Bitmap = nullptr;
  }
}

void TKwDragBmp::DragStop() {
  // The area windows go: the screen shows again what lies under them.
  FreeAreaBuffers();
  FScreen.clear();
  for (int i = 0; i < MaxItems; ++i) {
    delete FBitmaps[i].Work;
    FBitmaps[i] = TBitmapRec{};
    delete FSaved[i].Bitmap;
    FSaved[i].Bitmap = nullptr;
  }
  FSaveCount = 0;
  FCount = 0;
  FDragging = false;
  // The capture goes back to its former holder while the left button still
  // holds it there; after a drop nothing keeps the mouse.
  TControl* old = FOldCapture ? static_cast<TControl*>(FOldCapture->Target()) : nullptr;
  FOldCapture.reset();
  if (GetCaptureControl() == FWnd) {
    if (old && GetAsyncKeyState(VK_LBUTTON) < 0)
      SetCaptureControl(old);
    else
      ReleaseCapture();
  }
  delete FWnd;
  FWnd = nullptr;
  Application->ProcessMessages();
}
