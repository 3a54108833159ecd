// The tracking and drag objects and the drag of a menu entry.
#include "TavVcl/session/KwDrag.h"

#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/controls/KwRtActions.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/Messages.h"

bool DragMenuItem = false;
bool DragMenuBar = false;
TKwDragObject* DragObject = nullptr;
TKwPanel* DragBox = nullptr;
TControl* DragLabel = nullptr;
TControl* DragPage = nullptr;
bool MxLockPaintIn = false;

namespace {
// The hidden window that holds the capture and hands its mouse input on.
class TKwTrackWindow : public TCustomControl {
public:
  TKwTrackWindow(TKwTrackObject* Owner) : TCustomControl(nullptr), FOwner(Owner) { SetVisible(false); }
  void MouseMove(TShiftState, int, int) override { Send(WM_MOUSEMOVE, 0); }
  void MouseUp(TMouseButton Button, TShiftState, int, int) override {
    Send(Button == mbLeft ? WM_LBUTTONUP : Button == mbRight ? WM_RBUTTONUP : WM_MBUTTONUP, 0);
  }
  void WMCancelMode() override { Send(WM_CANCELMODE, 0); }
  void Send(uint32_t Msg, intptr_t WParam) {
    TMessage m{};
    m.Msg = Msg;
    m.WParam = WParam;
    FOwner->MainWndProc(m);
  }

private:
  TKwTrackObject* FOwner;
};
}  // namespace

TKwTrackObject::TKwTrackObject(TControl* AControl) : FControl(AControl) {}

TKwTrackObject::~TKwTrackObject() { ReleaseCapture(); }

void TKwTrackObject::Capture() {
  FDone = false;
  ReleaseCapture();
  auto* w = new TKwTrackWindow(this);
  w->HandleNeeded();
  FWindow = w;
  SetCaptureControl(w);
  // Escape reaches the focused control, not the capture: watched here.
  FKeyHook = SetGetMessageHook([this](TMsg& Msg) {
    if (Msg.message == WM_KEYDOWN && Msg.wParam == 27 && FWindow) {
      Msg.message = 0;  // eaten
      static_cast<TKwTrackWindow*>(FWindow)->Send(CN_KEYDOWN, 27);
    }
  });
  DoTrackTo(GetCursorPos());
}

void TKwTrackObject::ReleaseCapture() {
  if (FKeyHook) UnhookGetMessageHook(std::exchange(FKeyHook, 0));
  if (!FWindow) return;
  TWinControl* w = std::exchange(FWindow, nullptr);
  if (GetCaptureControl() == w) ::ReleaseCapture();
  ReleaseComponent(w);  // its own mouse handler may be running
}

void TKwTrackObject::DoTrackTo(TPoint P) {
  FLastPoint = P;
  TrackTo();
}

void TKwTrackObject::DoTrackDone(bool Drop) {
  if (FDone) return;
  FDone = true;
  ReleaseCapture();
  TrackDone(Drop);
}

void TKwTrackObject::TrackTo() {
  if (OnTrackTo) OnTrackTo(this);
}

void TKwTrackObject::TrackDone(bool Drop) {
  if (OnTrackDone) OnTrackDone(this, Drop);
}

void TKwTrackObject::MainWndProc(TMessage& Message) {
  try {
    WndProc(Message);
  } catch (...) {
    if (Application) Application->HandleException(nullptr);
  }
}

void TKwTrackObject::WndProc(TMessage& Message) {
  try {
    switch (Message.Msg) {
      case WM_MOUSEMOVE:
        DoTrackTo(GetCursorPos());
        break;
      case WM_LBUTTONUP:
        DoTrackDone(true);
        break;
      case WM_RBUTTONUP:
      case WM_CANCELMODE:
        DoTrackDone(false);
        break;
      case CN_KEYDOWN:
        if (Message.WParam == 27) {
          Message.Result = 1;
          DoTrackDone(false);
        }
        break;
      default:
        Message.Result = 0;
    }
  } catch (...) {
    DoTrackDone(false);
    throw;
  }
}

// ---- TKwDragObject -------------------------------------------------------------

TKwDragObject::~TKwDragObject() = default;

void TKwDragObject::CreateImageList() {
  auto* w = dynamic_cast<TWinControl*>(Control());
  if (!w) return;
  FHotSpot = w->ScreenToClient(GetCursorPos());
  TBitmap picture(w->Width(), w->Height());
  picture.SetPixelFormat(pf24bit);
  PaintTo(w, picture);
  FImage.reset(TForm::CreateNew(nullptr));
  FImage->SetBorderStyle(bsNone);
  FImage->SetFormStyle(fsStayOnTop);
  FImage->SetAlphaBlend(true);
  FImage->SetAlphaBlendValue(160);
  FImage->SetClientSize(w->Width(), w->Height());
  auto* panel = new TKwPanel(FImage.get());
  panel->SetParent(FImage.get());
  panel->SetBevelBorder(bbNone);
  panel->SetAlign(alClient);
  panel->SetBkgnd(&picture);
}

void TKwDragObject::TrackTo() {
  if (!FImage) {
    CreateImageList();
    if (FImage) FImage->Show();
  }
  if (FImage) {
    const TPoint p = LastPoint();
    FImage->SetBounds(p.X - FHotSpot.X, p.Y - FHotSpot.Y, FImage->Width(), FImage->Height());
  }
  TKwTrackObject::TrackTo();
}

void TKwDragObject::TrackDone(bool Drop) {
  FImage.reset();
  TKwTrackObject::TrackDone(Drop);
}

void TKwDragObject::ShowImage() {
  if (FImage) FImage->Show();
}

void TKwDragObject::HideImage() {
  if (FImage) FImage->Hide();
}

// ---- the drag of a menu entry ------------------------------------------------------

void StartMenuDrag(TControl* Sender, bool Page) {
  if (!DragMenuItem || !Sender || !Sender->Parent()) return;
  (Page ? DragPage : DragLabel) = Sender;
  const int w = Sender->Width(), h = Sender->Height();
  TBitmap picture(w, h);
  picture.SetPixelFormat(pf24bit);
  if (auto* win = dynamic_cast<TWinControl*>(Sender)) {
    PaintTo(win, picture);
  } else {
    picture.Canvas().SetBrushColor(Sender->Parent()->Color());
    picture.Canvas().FillRect(Rect(0, 0, w, h));
    picture.Canvas().TextOut(2, 2, Sender->Caption());
  }
  delete DragBox;
  DragBox = new TKwPanel(nullptr);
  DragBox->SetBevelBorder(bbNone);
  DragBox->SetEraseBkgnd(false);
  DragBox->SetBounds(Sender->Left(), Sender->Top(), w, h);
  DragBox->SetParent(Sender->Parent());
  DragBox->SetBkgnd(&picture);
  delete DragObject;
  DragObject = new TKwDragObject(DragBox);
  MxLockPaintIn = true;
  Sender->Invalidate();
  DragObject->Capture();
  DragObject->OnTrackDone = [](TObject*, bool Drop) { EndMenuDrag(Drop); };
  DragObject->OnTrackTo = [](TObject*) {
    if (DragMenuHook) DragMenuHook('O', false);
  };
}

void EndMenuDrag(bool Drop) {
  MxLockPaintIn = false;
  delete DragBox;
  DragBox = nullptr;
  if (DragLabel && DragLabel->Parent()) DragLabel->Parent()->Invalidate();
  if (DragMenuHook) DragMenuHook('E', Drop);
  DragLabel = nullptr;
  DragPage = nullptr;
}

void FreeDragObject() {
  delete DragObject;
  DragObject = nullptr;
}
