#include "platform/gui/DragLoop.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <algorithm>

#include "platform/gui/ControlsQt.h"
#include "platform/gui/DesignOverlay.h"
#include "platform/rtl/Threads.h"

namespace {

TShiftState ModifierState(Qt::KeyboardModifiers mods) {
  TShiftState s;
  if (mods & Qt::ShiftModifier) s.Include(ssShift);
  if (mods & Qt::ControlModifier) s.Include(ssCtrl);
  if (mods & Qt::AltModifier) s.Include(ssAlt);
  return s;
}

class TSystemDragInput : public TDragInput, public QObject {
public:
  void Begin(TControl* Capture) override {
    EnsureQtApplication();
    FState = {};
    FState.Pos = GetCursorPos();
    FState.Left = GetKeyState(VK_LBUTTON) < 0;
    FState.Right = GetKeyState(VK_RBUTTON) < 0;
    FState.Middle = GetKeyState(VK_MBUTTON) < 0;
    TShiftState keys = KeyboardShiftState();
    for (TShiftStateItem i : {ssShift, ssCtrl, ssAlt})
      if (keys.Contains(i)) FState.Modifiers.Include(i);
    QCoreApplication::instance()->installEventFilter(this);
    TWinControl* window = Capture ? (Capture->IsWindowed() ? static_cast<TWinControl*>(Capture) : Capture->Parent()) : nullptr;
    if (window && window->HandleAllocated()) {
      QWidget* w = WidgetOf(window);
      if (w->isVisible()) {
        w->grabMouse();
        FGrab = w;
      }
    }
  }

  void End() override {
    QCoreApplication::instance()->removeEventFilter(this);
    if (FGrab) FGrab->releaseMouse();
    FGrab = nullptr;
    if (FLoop) FLoop->quit();
  }

  TDragInputState Read() override {
    TDragInputState s = FState;
    FState.LeftPressed = FState.RightPressed = FState.MiddlePressed = false;
    FState.EscapePressed = false;
    return s;
  }

  bool WaitForMouse(int TimeoutMs) override {
    if (!std::exchange(FGotMouse, false)) {
      QEventLoop loop;
      FLoop = &loop;
      QTimer timer;
      if (TimeoutMs >= 0) {
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        timer.start(TimeoutMs);
      }
      // Synchronize calls waiting run as in any turn of the event loop.
      QTimer sync;
      QObject::connect(&sync, &QTimer::timeout, [] { CheckSynchronize(0); });
      sync.start(20);
      if (!FGotMouse) loop.exec();
      FLoop = nullptr;
    }
    return std::exchange(FGotMouse, false);
  }

  void DropPendingMouse() override {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  }

protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    switch (e->type()) {
      case QEvent::MouseMove:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick: {
        if (!watched->isWidgetType()) return false;  // the widget's copy of the event comes next
        auto* m = static_cast<QMouseEvent*>(e);
        QPoint g = m->globalPosition().toPoint();
        FState.Pos = {g.x(), g.y()};
        FState.Left = m->buttons() & Qt::LeftButton;
        FState.Right = m->buttons() & Qt::RightButton;
        FState.Middle = m->buttons() & Qt::MiddleButton;
        if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick) {
          if (m->button() == Qt::LeftButton) FState.LeftPressed = true;
          if (m->button() == Qt::RightButton) FState.RightPressed = true;
          if (m->button() == Qt::MiddleButton) FState.MiddlePressed = true;
        }
        FState.Modifiers = ModifierState(m->modifiers());
        NoteInputState(m->modifiers(), m->buttons(), FState.Pos);
        FGotMouse = true;
        if (FLoop) FLoop->quit();
        return true;
      }
      case QEvent::Wheel:
        return watched->isWidgetType();
      case QEvent::KeyPress:
      case QEvent::KeyRelease: {
        if (!watched->isWidgetType()) return false;
        auto* k = static_cast<QKeyEvent*>(e);
        Qt::KeyboardModifiers mods = k->modifiers();
        const bool down = e->type() == QEvent::KeyPress;
        auto key = [&](int qtKey, Qt::KeyboardModifier mod) {
          if (k->key() == qtKey) mods = down ? (mods | mod) : (mods & ~Qt::KeyboardModifiers(mod));
        };
        key(Qt::Key_Shift, Qt::ShiftModifier);
        key(Qt::Key_Control, Qt::ControlModifier);
        key(Qt::Key_Alt, Qt::AltModifier);
        FState.Modifiers = ModifierState(mods);
        if (down && k->key() == Qt::Key_Escape) FState.EscapePressed = true;
        return false;
      }
      default:
        return false;
    }
  }

private:
  TDragInputState FState;
  bool FGotMouse = false;
  QEventLoop* FLoop = nullptr;
  QPointer<QWidget> FGrab;
};

// Forgets the overlays freed while a loop runs.
class TOverlayWatch : public TComponent {
public:
  explicit TOverlayWatch(std::vector<TDesignOverlay*>& overlays) : TComponent(nullptr), FOverlays(overlays) {}
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove) std::erase(FOverlays, AComponent);
  }

private:
  std::vector<TDesignOverlay*>& FOverlays;
};

}  // namespace

std::unique_ptr<TDragInput> CreateSystemDragInput() { return std::make_unique<TSystemDragInput>(); }

TDragLoop::TDragLoop(TControl* Capture, TDragInput* Input)
    : FCapture(Capture), FPreviousCapture(GetCaptureControl()), FInput(Input) {
  if (!FInput) {
    FOwnInput = CreateSystemDragInput();
    FInput = FOwnInput.get();
  }
  FWatch = std::make_unique<TOverlayWatch>(FOverlays);
  if (FCapture) SetCaptureControl(FCapture);
  FInput->Begin(FCapture);
}

TDragLoop::~TDragLoop() {
  FInput->End();
  for (TDesignOverlay* o : std::vector<TDesignOverlay*>(FOverlays)) o->Clear();
  for (TDesignOverlay* o : FOverlays) o->RemoveFreeNotification(FWatch.get());
  FClip.reset();
  // The release the loop took never reaches the controls that had the
  // press: they forget it, and nothing holds the mouse any more.
  if (FPreviousCapture) EndMouseTracking(FPreviousCapture);
  if (FCapture) EndMouseTracking(FCapture);
  ReleaseCapture();
}

void TDragLoop::ClipCursor(const TRect& ScreenRect) { FClip = ScreenRect; }
void TDragLoop::ClearClip() { FClip.reset(); }

void TDragLoop::AddOverlay(TDesignOverlay* Overlay) {
  if (!Overlay || std::find(FOverlays.begin(), FOverlays.end(), Overlay) != FOverlays.end()) return;
  FOverlays.push_back(Overlay);
  Overlay->FreeNotification(FWatch.get());
}

TDragInputState TDragLoop::Read() {
  TDragInputState s = FInput->Read();
  if (FClip) {
    s.Pos.X = std::clamp(s.Pos.X, FClip->Left, std::max(FClip->Left, FClip->Right - 1));
    s.Pos.Y = std::clamp(s.Pos.Y, FClip->Top, std::max(FClip->Top, FClip->Bottom - 1));
  }
  return s;
}

TDragLoop::TEnd TDragLoop::Run(const TOptions& Options, const std::function<void(const TDragInputState&)>& Step) {
  auto cancels = [&Options](const TDragInputState& s) {
    for (TMouseButton b : {mbLeft, mbRight, mbMiddle})
      if (b != Options.Button && (s.Held(b) || s.Pressed(b))) return true;
    return Options.EscapeCancels && s.EscapePressed;
  };
  TDragInputState s = Read();
  for (;;) {
    if (cancels(s)) return deCancelled;
    Step(s);
    if (!s.Held(Options.Button)) return deReleased;
    Wait(Options.TimeoutMs);
    DropPendingMouse();
    s = Read();
  }
}
