#include "platform/gui/Forms.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QMetaObject>

#include "platform/gui/ControlsQt.h"
#include "platform/gui/Menus.h"
#include "platform/os/DebugOutput.h"
#include "platform/rtl/Threads.h"

TApplication* Application = new TApplication();

TApplication::TApplication() = default;
TApplication::~TApplication() = default;

void TApplication::Initialize() {
  EnsureQtApplication();
  static bool hooked = false;
  if (hooked) return;
  hooked = true;
  // Waiting Synchronize calls run from the Qt loop; the lambda is posted to
  // the application object, which lives on the main thread.
  WakeMainThread = [] {
    if (QCoreApplication* app = QCoreApplication::instance())
      QMetaObject::invokeMethod(
          app, [] { CheckSynchronize(0); }, Qt::QueuedConnection);
  };
}

void TApplication::ProcessMessages() {
  Initialize();
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  CheckSynchronize(0);
}

void TApplication::Run() {
  Initialize();
  while (!FTerminated) {
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

void TApplication::Terminate() {
  FTerminated = true;
  if (auto* d = QAbstractEventDispatcher::instance()) d->wakeUp();
}

void TApplication::HandleException(TObject* Sender) {
  std::exception_ptr e = std::current_exception();
  if (!e) return;
  try {
    std::rethrow_exception(e);
  } catch (const EAbort&) {
  } catch (const std::exception& ex) {
    if (OnException)
      OnException(Sender, ex);
    else
      ShowException(ex);
  } catch (...) {
    Exception ex("Exception inconnue");
    if (OnException)
      OnException(Sender, ex);
    else
      ShowException(ex);
  }
}

void TApplication::ShowException(const std::exception& E) {
  OutputDebugString(std::string("Exception: ") + E.what());
}

// ---- forms ------------------------------------------------------------------

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include "platform/gui/Streaming.h"

static TScreen gScreen;
TScreen* Screen = &gScreen;

static const TEnumInfo BorderStyleInfo{"TFormBorderStyle", {"bsNone", "bsSingle", "bsSizeable", "bsDialog", "bsToolWindow", "bsSizeToolWin"}};
static const TEnumInfo FormStyleInfo{"TFormStyle", {"fsNormal", "fsMDIChild", "fsMDIForm", "fsStayOnTop"}};
static const TEnumInfo PositionInfo{"TPosition", {"poDesigned", "poDefault", "poScreenCenter", "poMainFormCenter", "poOwnerFormCenter"}};

TAV_DEFINE_COMPONENT(TForm, TCustomControl, m) {
  m.Enum("BorderStyle", BorderStyleInfo, &TForm::BorderStyle, &TForm::SetBorderStyle).Default(bsSizeable);
  m.Enum("FormStyle", FormStyleInfo, &TForm::FormStyle, &TForm::SetFormStyle).Default(fsNormal);
  m.Enum("Position", PositionInfo, &TForm::Position, &TForm::SetPosition).Default(poDesigned);
  m.Boolean("AutoScroll", &TForm::AutoScroll, &TForm::SetAutoScroll).Default(false);
  m.Event("OnCreate", &TForm::OnCreate);
  m.Event("OnShow", &TForm::OnShow);
  m.Event("OnHide", &TForm::OnHide);
  m.Event("OnDestroy", &TForm::OnDestroy);
}

TForm::TForm(TComponent* AOwner, TCreateNew) : TCustomControl(AOwner) {
  SetVisible(false);
  SetColor(clBtnFace);
  SetParentColor(false);
  SetParentFont(false);
  Screen->AddForm(this);
}

TForm::TForm(TComponent* AOwner) : TForm(AOwner, TCreateNew{}) {
  InitInheritedComponent(this, TForm::StaticClass());
  DoCreate();
}

TForm::~TForm() {
  if (OnDestroy) OnDestroy(this);
  if (Application->MainForm() == this) Application->SetMainForm(nullptr);
  Screen->RemoveForm(this);
}

void TForm::DoCreate() {
  if (OnCreate) OnCreate(this);
}
void TForm::DoShow() {
  if (OnShow) OnShow(this);
}

void TForm::SetBorderStyle(TFormBorderStyle value) {
  if (value == FBorderStyle) return;
  FBorderStyle = value;
  if (HandleAllocated()) RecreateWnd();
}
void TForm::SetFormStyle(TFormStyle value) {
  if (value == FFormStyle) return;
  FFormStyle = value;
  if (HandleAllocated()) RecreateWnd();
}

void TForm::CreateParams(TCreateParams& Params) const {
  TCustomControl::CreateParams(Params);
  if (FBorderStyle == bsNone) Params.Style |= WS_POPUP;
  if (FBorderStyle == bsToolWindow || FBorderStyle == bsSizeToolWin) Params.ExStyle |= WS_EX_TOOLWINDOW;
  if (FFormStyle == fsStayOnTop) Params.ExStyle |= WS_EX_TOPMOST;
}

void TForm::SetModalResult(TModalResult value) {
  FModalResult = value;
  if (auto* d = QAbstractEventDispatcher::instance()) d->wakeUp();
}

TWinControl* TForm::ActiveControl() const {
  TWinControl* f = FocusedControl();
  return f && ContainsControl(f) ? f : nullptr;
}

bool TForm::SetActiveControl(TWinControl* control) {
  if (!control || !ContainsControl(control)) return false;
  try {
    control->SetFocus();
  } catch (...) {
    return false;
  }
  return FocusedControl() == control;
}

void TForm::PlaceOnce() {
  if (FPlaced) return;
  FPlaced = true;
  TRect area = Screen->WorkAreaRect();
  TRect around = area;
  if (FPosition == poOwnerFormCenter || FPosition == poMainFormCenter) {
    TForm* other = FPosition == poOwnerFormCenter ? dynamic_cast<TForm*>(Owner()) : dynamic_cast<TForm*>(Application->MainForm());
    if (other && other != this) around = other->BoundsRect();
  }
  if (FPosition != poDesigned && FPosition != poDefault)
    SetBounds(around.Left + (around.Width() - Width()) / 2, around.Top + (around.Height() - Height()) / 2, Width(), Height());
}

void TForm::Show() {
  PlaceOnce();
  TControl::Show();
}

void TForm::CMVisibleChanged() {
  TCustomControl::CMVisibleChanged();
  if (Visible()) DoShow();
  else if (OnHide) OnHide(this);
}

TModalResult TForm::ShowModal() {
  if (Visible() || FModal) throw EInvalidOperation("Impossible de rendre modale une fenêtre visible");
  FModalResult = mrNone;
  FModal = true;
  Show();
  while (FModalResult == mrNone && Visible()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    CheckSynchronize(0);
    if (FModalResult != mrNone) {
      // A close request decides whether the result stands.
      TModalResult r = FModalResult;
      if (!CloseQuery()) FModalResult = mrNone;
      else FModalResult = r;
    }
  }
  FModal = false;
  if (FModalResult == mrNone) FModalResult = mrCancel;
  Hide();
  return FModalResult;
}

bool TForm::CloseQuery() {
  bool can = true;
  if (OnCloseQuery) OnCloseQuery(this, can);
  return can;
}

void TForm::Close() {
  if (FModal) {
    if (FModalResult == mrNone) SetModalResult(mrCancel);
    return;
  }
  if (!CloseQuery()) return;
  TCloseAction action = caHide;
  if (OnClose) OnClose(this, action);
  if (action == caHide) Hide();
  else if (action == caFree) Release();
}

void TForm::Release() {
  Hide();
  EnsureQtApplication();
  TForm* self = this;
  QTimer::singleShot(0, QCoreApplication::instance(), [self] { delete self; });
}

// ---- the menu bar (drawn and clicked by the menu, see Menus.h) ----

void TForm::SetMenu(TMainMenu* value) {
  if (FMenu) FMenu->RemoveFreeNotification(this);
  FMenu = value;
  if (FMenu) FMenu->FreeNotification(this);
  Realign();
  Invalidate();
}

void TForm::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FMenu) {
    FMenu = nullptr;
    Realign();
    Invalidate();
  }
}

TWinControl::TMargins TForm::NonClientMargins() const {
  TMargins m = TCustomControl::NonClientMargins();
  if (FMenu) m.Top += FMenu->BarHeight();
  return m;
}

TRect TForm::MenuBarRect() const {
  TMargins m = TCustomControl::NonClientMargins();
  return Rect(m.Left, m.Top, Width() - m.Right, m.Top + (FMenu ? FMenu->BarHeight() : 0));
}

void TForm::WMNCPaint(TCanvas& Canvas) {
  TCustomControl::WMNCPaint(Canvas);
  if (FMenu) FMenu->PaintBar(Canvas, MenuBarRect());
}

int TForm::WMNCHitTest(TPoint ScreenPos) {
  TMargins m = NonClientMargins();
  TPoint c = ScreenToClient(ScreenPos);
  if (FMenu && MenuBarRect().Contains({c.X + m.Left, c.Y + m.Top})) return HTMENU;
  return TCustomControl::WMNCHitTest(ScreenPos);
}

void TForm::WMNCButtonDown(TMouseButton Button, int HitTest, TPoint ScreenPos) {
  if (HitTest != HTMENU || !FMenu) {
    TCustomControl::WMNCButtonDown(Button, HitTest, ScreenPos);
    return;
  }
  if (Button != mbLeft) return;
  TMargins m = NonClientMargins();
  TPoint c = ScreenToClient(ScreenPos);
  TRect bar = MenuBarRect();
  TPoint origin = ClientToScreen({bar.Left - m.Left, bar.Top - m.Top});
  FMenu->BarPress(bar, {c.X + m.Left, c.Y + m.Top}, origin);
}

bool TForm::CMDialogChar(char32_t CharCode, TShiftState Shift) {
  if (FMenu && Shift.Contains(ssAlt)) {
    TMargins m = NonClientMargins();
    TRect bar = MenuBarRect();
    if (FMenu->BarAccel(CharCode, bar, ClientToScreen({bar.Left - m.Left, bar.Top - m.Top}))) return true;
  }
  return TCustomControl::CMDialogChar(CharCode, Shift);
}

TForm* GetParentForm(TControl* control) {
  while (control && !dynamic_cast<TForm*>(control)) control = control->Parent();
  return static_cast<TForm*>(control);
}

// ---- screen -----------------------------------------------------------------

static QRect ScreenGeometry(bool available) {
  EnsureQtApplication();
  QScreen* s = QGuiApplication::primaryScreen();
  if (!s) return QRect(0, 0, 1024, 768);
  return available ? s->availableGeometry() : s->geometry();
}
int TScreen::Width() const { return ScreenGeometry(false).width(); }
int TScreen::Height() const { return ScreenGeometry(false).height(); }
TRect TScreen::WorkAreaRect() const { return FromQRect(ScreenGeometry(true)); }
TForm* TScreen::ActiveForm() const { return GetParentForm(FocusedControl()); }
void TScreen::RemoveForm(TForm* f) { FForms.erase(std::remove(FForms.begin(), FForms.end(), f), FForms.end()); }
void TScreen::SetCursor(TCursor value) {
  if (value == FCursor) return;
  EnsureQtApplication();
  if (FCursor != crDefault) QApplication::restoreOverrideCursor();
  FCursor = value;
  if (value != crDefault) QApplication::setOverrideCursor(QtCursor(value));
}
std::vector<std::string> TScreen::Fonts() const {
  EnsureQtApplication();
  std::vector<std::string> out;
  for (const QString& f : QFontDatabase::families()) out.push_back(f.toStdString());
  return out;
}

// ---- timers, clipboard, system ------------------------------------------------

struct TTimerImpl {
  std::unique_ptr<QTimer> Timer;
};

TAV_DEFINE_COMPONENT(TTimer, TComponent, m) {
  m.Boolean("Enabled", &TTimer::Enabled, &TTimer::SetEnabled).Default(true);
  m.Integer("Interval", &TTimer::Interval, &TTimer::SetInterval).Default(1000);
  m.Event("OnTimer", &TTimer::OnTimer);
}

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner), FImpl(std::make_unique<TTimerImpl>()) {
  EnsureQtApplication();
  FImpl->Timer = std::make_unique<QTimer>();
  QObject::connect(FImpl->Timer.get(), &QTimer::timeout, [this] {
    if (!OnTimer) return;
    try {
      OnTimer(this);
    } catch (...) {
      Application->HandleException(this);
    }
  });
  Update();
}
TTimer::~TTimer() = default;
void TTimer::SetEnabled(bool value) {
  FEnabled = value;
  Update();
}
void TTimer::SetInterval(int value) {
  FInterval = value;
  Update();
}
void TTimer::Update() {
  FImpl->Timer->stop();
  if (FEnabled && FInterval > 0) FImpl->Timer->start(FInterval);
}

std::string GetClipboardText() {
  EnsureQtApplication();
  return QGuiApplication::clipboard()->text().toStdString();
}
void SetClipboardText(const std::string& text) {
  EnsureQtApplication();
  QGuiApplication::clipboard()->setText(QString::fromStdString(text));
}
void Beep() {
  EnsureQtApplication();
  QApplication::beep();
}
int GetDoubleClickTime() {
  EnsureQtApplication();
  return QApplication::doubleClickInterval();
}
int GetSystemMetrics(int index) {
  switch (index) {
    case SM_CXSCREEN: return Screen->Width();
    case SM_CYSCREEN: return Screen->Height();
    case SM_CXVSCROLL:
    case SM_CYHSCROLL: return 17;
    case SM_CYCAPTION: return 23;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXEDGE:
    case SM_CYEDGE: return 2;
    default: return 0;
  }
}

// ---- pop-ups ------------------------------------------------------------------

TPoint PopupPosition(const TRect& anchor, TPoint size, const TRect& area) {
  TPoint p{anchor.Left, anchor.Bottom};
  if (p.Y + size.Y > area.Bottom) p.Y = anchor.Top - size.Y;
  if (p.X + size.X > area.Right) p.X = area.Right - size.X;
  if (p.X < area.Left) p.X = area.Left;
  if (p.Y < area.Top) p.Y = area.Top;
  return p;
}

namespace {
// Closes the open pop-ups on a mouse press outside them.
class TPopupCloser : public QObject {
public:
  std::vector<TFloatWindow*> Open;
  bool eventFilter(QObject* obj, QEvent* e) override {
    if (e->type() != QEvent::MouseButtonPress || Open.empty()) return false;
    auto* w = qobject_cast<QWidget*>(obj);
    if (!w) return false;
    QWidget* top = w->window();
    for (TFloatWindow* p : std::vector<TFloatWindow*>(Open))
      if (!p->HandleAllocated() || WidgetOf(p) != top) p->CloseUp();
    return false;
  }
};
TPopupCloser* Closer() {
  static TPopupCloser* closer = [] {
    EnsureQtApplication();
    auto* c = new TPopupCloser();
    QCoreApplication::instance()->installEventFilter(c);
    return c;
  }();
  return closer;
}
}  // namespace

TAV_DEFINE_COMPONENT(TFloatWindow, TCustomControl, m) {}

TFloatWindow::TFloatWindow(TComponent* AOwner) : TCustomControl(AOwner) { SetVisible(false); }
TFloatWindow::~TFloatWindow() {
  auto& open = Closer()->Open;
  open.erase(std::remove(open.begin(), open.end(), this), open.end());
}

void TFloatWindow::CreateParams(TCreateParams& Params) const {
  TCustomControl::CreateParams(Params);
  Params.Style |= WS_POPUP;
  Params.ExStyle |= WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE | WS_EX_TOPMOST;
  Params.WindowClass.style |= CS_SAVEBITS;
}

void TFloatWindow::Popup(const TRect& anchor) {
  PopupAt(PopupPosition(anchor, {Width(), Height()}, Screen->WorkAreaRect()));
}

void TFloatWindow::PopupAt(TPoint p) {
  SetBounds(p.X, p.Y, Width(), Height());
  auto& open = Closer()->Open;
  if (std::find(open.begin(), open.end(), this) == open.end()) open.push_back(this);
  SetVisible(true);
  UpdateShowing();
}

void TFloatWindow::CloseUp() {
  auto& open = Closer()->Open;
  open.erase(std::remove(open.begin(), open.end(), this), open.end());
  if (!Visible()) return;
  Hide();
  if (OnCloseUp) OnCloseUp(this);
}

void PaintTo(TWinControl* control, TBitmap& bitmap) {
  QWidget* w = WidgetOf(control);
  QImage img = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
  bitmap.SetSize(img.width(), img.height());
  bitmap.Impl().End();
  bitmap.Impl().Image = img.convertToFormat(bitmap.PixelFormat() == pf24bit ? QImage::Format_BGR888 : QImage::Format_RGB32);
}

void RenderToPng(TWinControl* control, const std::string& fileName) {
  TBitmap b;
  PaintTo(control, b);
  b.SaveToFileAs(fileName);
}
