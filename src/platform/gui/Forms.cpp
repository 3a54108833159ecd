#include "platform/gui/Forms.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QIcon>
#include <QMetaObject>
#include <QPalette>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QPixmap>

#include <errno.h>

#include <algorithm>
#include <utility>
#include <chrono>
#include <thread>

#include "platform/gui/ControlsQt.h"
#include "platform/gui/DesignHook.h"
#include "platform/gui/DialogHooks.h"
#include "platform/gui/ProcessWindows.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Menus.h"
#include "platform/gui/Messages.h"
#include "platform/gui/StdCtrls.h"
#include "platform/os/DebugOutput.h"
#include "platform/rtl/Threads.h"

TApplication* Application = new TApplication();

// The title defaults to the program's name, as the window system shows it.
TApplication::TApplication() : FTitle(program_invocation_short_name) {}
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
  if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    FActive = gui->applicationState() == Qt::ApplicationActive;
    QObject::connect(gui, &QGuiApplication::applicationStateChanged, gui, [](Qt::ApplicationState state) {
      try {
        NotifyApplicationActivation(state == Qt::ApplicationActive);
      } catch (...) {
        Application->HandleException(Application);
      }
    });
  }
  // The requests of the run time that the application object answers, and
  // the standard boxes wherever the table has none.
  TDialogHooks hooks = DialogHooks();
  bool changed = FillStandardDialogs(hooks);
  if (!hooks.TerminateApplication) {
    hooks.TerminateApplication = [] { Application->Terminate(); };
    changed = true;
  }
  if (!hooks.FocusControl) {
    hooks.FocusControl = FocusControlInView;
    changed = true;
  }
  if (changed) SetDialogHooks(std::move(hooks));
}

void TApplication::SetActive(bool value) {
  if (value == FActive) return;
  FActive = value;
  if (value && OnActivate) OnActivate(this);
  if (!value && OnDeactivate) OnDeactivate(this);
}

void TApplication::ProcessMessages() {
  Initialize();
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  CheckSynchronize(0);
}

void TApplication::HandleMessage() {
  Initialize();
  QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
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

static const TEnumInfo FormBorderStyleInfo{"TFormBorderStyle", {"bsNone", "bsSingle", "bsSizeable", "bsDialog", "bsToolWindow", "bsSizeToolWin"}};
static const TEnumInfo FormStyleInfo{"TFormStyle", {"fsNormal", "fsMDIChild", "fsMDIForm", "fsStayOnTop"}};
static const TEnumInfo PositionInfo{"TPosition", {"poDesigned", "poDefault", "poScreenCenter", "poMainFormCenter", "poOwnerFormCenter"}};
static const TEnumInfo BorderIconInfo{"TBorderIcon", {"biSystemMenu", "biMinimize", "biMaximize", "biHelp"}};

TAV_DEFINE_COMPONENT(TForm, TCustomControl, m) {
  m.String("Caption", &TControl::Caption, &TControl::SetCaption);
  m.Enum("BorderStyle", FormBorderStyleInfo, &TForm::BorderStyle, &TForm::SetBorderStyle).Default(bsSizeable);
  m.Set(
       "BorderIcons", BorderIconInfo, [](const TForm* f) { return f->BorderIcons().Bits(); },
       [](TForm* f, uint32_t v) { f->SetBorderIcons(TBorderIcons::FromBits(v)); })
      .Default(DefaultBorderIcons.Bits());
  m.Enum("FormStyle", FormStyleInfo, &TForm::FormStyle, &TForm::SetFormStyle).Default(fsNormal);
  m.Enum("Position", PositionInfo, &TForm::Position, &TForm::SetPosition).Default(poDesigned);
  m.Boolean("AutoScroll", &TForm::AutoScroll, &TForm::SetAutoScroll).Default(false);
  m.Boolean("KeyPreview", &TForm::KeyPreview, &TForm::SetKeyPreview).Default(false);
  // The client size is read (a description may give it instead of the
  // outer size) and never written: Width and Height are.
  m.Integer("ClientWidth", &TControl::ClientWidth, [](TForm* f, int w) { f->SetClientSize(w, f->ClientHeight()); })
      .NotStored();
  m.Integer("ClientHeight", &TControl::ClientHeight, [](TForm* f, int h) { f->SetClientSize(f->ClientWidth(), h); })
      .NotStored();
  m.Component("Menu", TMainMenu::StaticClass(), &TForm::Menu, &TForm::SetMenu);
  m.Component(
      "ActiveControl", TWinControl::StaticClass(), [](const TForm* f) { return f->DesignedActiveControl(); },
      [](TForm* f, TWinControl* c) { f->SetDesignedActiveControl(c); });
  m.Event("OnCreate", &TForm::OnCreate);
  m.Event("OnShow", &TForm::OnShow);
  m.Event("OnHide", &TForm::OnHide);
  m.Event("OnDestroy", &TForm::OnDestroy);
  m.Event("OnClose", &TForm::OnClose, "TCloseEvent");
  m.Event("OnCloseQuery", &TForm::OnCloseQuery, "TCloseQueryEvent");
}

namespace {
bool IsToolFrame(TFormBorderStyle Style) { return Style == bsToolWindow || Style == bsSizeToolWin; }
}  // namespace

TForm::TForm(TComponent* AOwner, TCreateNew)
    : TCustomControl(AOwner), FWindowFrame(WindowSystemFrame(false)), FIcon(std::make_unique<TPicture>()) {
  FIcon->OnChange = [this](TObject* s) { IconChanged(s); };
  SetVisible(false);
  SetColor(clBtnFace);
  SetParentColor(false);
  SetParentFont(false);
  Screen->AddForm(this);
}

TForm::TForm(TComponent* AOwner) : TForm(AOwner, TCreateNew{}) { FReadFrom = &TForm::StaticClass(); }

void TForm::ClassConstructed(const TMetaClass& cls) {
  // TForm's own members are not built yet at its own level.
  if (&cls == &TForm::StaticClass()) return;
  TCustomControl::ClassConstructed(cls);
  if (FReadFrom) {
    const TMetaClass* from = std::exchange(FReadFrom, &cls);
    if (InitInheritedComponent(this, *from)) FCreatePending = true;
  }
  BindPublishedFields(this);
}

TWinControl* TForm::DesignedActiveControl() const { return FActiveWanted ? FActiveWanted : ActiveControl(); }

void TForm::SetDesignedActiveControl(TWinControl* control) {
  if (FActiveWanted) FActiveWanted->RemoveFreeNotification(this);
  FActiveWanted = nullptr;
  if (Showing() && !ComponentState().Contains(csLoading)) {
    SetActiveControl(control);
    return;
  }
  FActiveWanted = control;
  if (control) control->FreeNotification(this);
}

TForm::~TForm() {
  if (OnDestroy) OnDestroy(this);
  ForgetDesignInserts(this);
  if (FHost) {
    Destroying();  // nothing shows the window again on its way out
    EmbedIn(nullptr);
  }
  DetachMDIChildren();
  SetWindowMenu(nullptr);
  if (FMDIFrame) {
    auto& list = FMDIFrame->FMDIChildren;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    auto& order = FMDIFrame->FOpenOrder;
    order.erase(std::remove(order.begin(), order.end(), this), order.end());
    FMDIFrame->Invalidate();
    FMDIFrame->UpdateWindowMenu();
    FMDIFrame = nullptr;
  }
  if (Application->MainForm() == this) Application->SetMainForm(nullptr);
  const bool listed = Visible() && HandleAllocated();
  Screen->RemoveForm(this);
  if (listed) PublishProcessWindows();
}

void TForm::DoCreate() {
  if (OnCreate) OnCreate(this);
}
void TForm::DoShow() {
  if (OnShow) OnShow(this);
}

void TForm::SetBorderStyle(TFormBorderStyle value) {
  if (value == FBorderStyle) return;
  const TMargins before = WindowFrame();
  if (IsToolFrame(value) != IsToolFrame(FBorderStyle)) {
    FWindowFrame = WindowSystemFrame(IsToolFrame(value));
    FFrameMeasured = false;
  }
  FBorderStyle = value;
  FrameChanged(before);
  if (HandleAllocated()) RecreateWnd();
}
void TForm::SetFormStyle(TFormStyle value) {
  if (value == FFormStyle) return;
  const TMargins before = WindowFrame();
  FFormStyle = value;
  FrameChanged(before);
  if (HandleAllocated()) RecreateWnd();
}

// ---- the window system's frame ------------------------------------------------

bool TForm::HasWindowFrame() const {
  if (Parent() || FHost || FMDIFrame || FBorderStyle == bsNone) return false;
  return !(FFormStyle == fsMDIChild && FindMDIFrame());
}

TWinControl::TMargins TForm::WindowFrame() const {
  if (FHost) return DesignFrame();
  return HasWindowFrame() ? FWindowFrame : TMargins{};
}

void TForm::WindowFrameChanged(const TMargins& Frame) {
  if (!HasWindowFrame()) return;
  FFrameMeasured = true;
  const TMargins before = WindowFrame();
  FWindowFrame = Frame;
  FrameChanged(before);
}

void TForm::FrameChanged(const TMargins& Before) {
  if (WindowFrame() == Before) return;
  if (FClientSized) SetClientSize(FClientWanted.X, FClientWanted.Y);
  // The window moves inside the frame and the client area changes.
  BoundsChanged(true);
}

void TForm::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  if (!FSettingClient && (AWidth != Width() || AHeight != Height())) FClientSized = false;
  TCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
}

void TForm::SetClientSize(int w, int h) {
  FSettingClient = true;
  try {
    TCustomControl::SetClientSize(w, h);
  } catch (...) {
    FSettingClient = false;
    throw;
  }
  FSettingClient = false;
  FClientSized = true;
  FClientWanted = {w, h};
}

void TForm::CreateParams(TCreateParams& Params) const {
  TCustomControl::CreateParams(Params);
  if (FBorderStyle == bsNone) Params.Style |= WS_POPUP;
  if (FBorderStyle == bsToolWindow || FBorderStyle == bsSizeToolWin) Params.ExStyle |= WS_EX_TOOLWINDOW;
  if (FFormStyle == fsStayOnTop) Params.ExStyle |= WS_EX_TOPMOST;
  if (FAlphaBlend) Params.ExStyle |= WS_EX_LAYERED;
}

void TForm::SetBorderIcons(TBorderIcons value) {
  if (value == FBorderIcons) return;
  FBorderIcons = value;
  if (HandleAllocated()) RecreateWnd();
}

namespace {

// The area of a frame that holds its children: filled with the work-space
// colour, then painted by the frame when it paints it.
class TMDIClientWidget : public QWidget {
 public:
  TMDIClientWidget(TForm* Frame, QWidget* Parent) : QWidget(Parent), FFrame(Frame) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    TCanvasPainter cp{&p};
    TCanvas canvas;
    canvas.BindPainter(&cp);
    try {
      FFrame->PaintMDIClient(canvas);
    } catch (...) {
      // No exception crosses the event loop; the area keeps its colour.
    }
  }

 private:
  TForm* FFrame;
};

}  // namespace

void TForm::CreateWnd() {
  if (FHost) FHost->HandleNeeded();
  // A form made before the Qt application had no frame to take in.
  if (!FFrameMeasured && HasWindowFrame() && FWindowFrame != WindowSystemFrame(IsToolFrame(FBorderStyle))) {
    const TMargins before = WindowFrame();
    FWindowFrame = WindowSystemFrame(IsToolFrame(FBorderStyle));
    FrameChanged(before);
  }
  TCustomControl::CreateWnd();
  QWidget* w = WidgetOf(this);
  if (FHost) {
    w->setParent(WidgetOf(FHost));
    w->setAttribute(Qt::WA_ShowWithoutActivating);
  }
  if (FFormStyle == fsMDIForm) {
    auto* area = new TMDIClientWidget(this, w);
    area->setObjectName("mdiclient");
    area->setAutoFillBackground(true);
    QPalette pal = area->palette();
    pal.setColor(QPalette::Window, ToQColor(clAppWorkSpace));
    area->setPalette(pal);
    FMDIClient = area;
    PlaceMDIClient();
    area->show();
    for (TForm* c : std::vector<TForm*>(FMDIChildren)) c->UpdateShowing();
  }
  if (FFormStyle == fsMDIChild && !Parent()) {
    if (TForm* frame = FindMDIFrame()) {
      frame->HandleNeeded();
      if (frame->FMDIClient) {
        if (FMDIFrame != frame) {
          FMDIFrame = frame;
          frame->FMDIChildren.insert(frame->FMDIChildren.begin(), this);
          frame->FOpenOrder.push_back(this);
          frame->UpdateWindowMenu();
        }
        w->setParent(static_cast<QWidget*>(frame->FMDIClient));
        Realign();
      }
    }
  }
  if (!w->isWindow()) return;
  if (FBorderStyle != bsNone) {
    // The title bar's buttons: those of BorderIcons that the frame allows.
    Qt::WindowFlags flags = w->windowFlags() & ~(Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                                                  Qt::WindowMinMaxButtonsHint | Qt::WindowContextHelpButtonHint);
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    bool sys = FBorderIcons.Contains(biSystemMenu);
    bool frame = FBorderStyle == bsSingle || FBorderStyle == bsSizeable;
    if (sys) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (sys && frame && FBorderIcons.Contains(biMinimize)) flags |= Qt::WindowMinimizeButtonHint;
    if (sys && frame && FBorderIcons.Contains(biMaximize)) flags |= Qt::WindowMaximizeButtonHint;
    bool minMax = frame && (FBorderIcons.Contains(biMinimize) || FBorderIcons.Contains(biMaximize));
    if (sys && FBorderIcons.Contains(biHelp) && !minMax && FBorderStyle != bsToolWindow && FBorderStyle != bsSizeToolWin)
      flags |= Qt::WindowContextHelpButtonHint;
    w->setWindowFlags(flags);
  }
  IconChanged(nullptr);
  ApplyOpacity(1.0);
}

void TForm::DestroyWnd() {
  // The children's windows live inside this one's area.
  for (TForm* c : FMDIChildren) c->DestroyHandle();
  FMDIClient = nullptr;
  FScrollWidgets[0] = FScrollWidgets[1] = nullptr;
  TCustomControl::DestroyWnd();
}

void TForm::DetachMDIChildren() {
  for (TForm* c : std::vector<TForm*>(FMDIChildren)) {
    c->DestroyHandle();
    c->FMDIFrame = nullptr;
  }
  FMDIChildren.clear();
  FOpenOrder.clear();
  UpdateWindowMenu();
}

TForm* TForm::FindMDIFrame() const {
  auto* main = dynamic_cast<TForm*>(Application->MainForm());
  if (main && main != this) return main->FFormStyle == fsMDIForm ? main : nullptr;
  for (int i = 0; i < Screen->FormCount(); ++i)
    if (Screen->Forms(i) != this) return Screen->Forms(i)->FFormStyle == fsMDIForm ? Screen->Forms(i) : nullptr;
  return nullptr;
}

void TForm::AlignControls(TControl* AControl, TRect& Rect) {
  TCustomControl::AlignControls(AControl, Rect);
  FMDIRect = Rect;
  PlaceMDIClient();
  UpdateScrollBars();
}

void TForm::PlaceMDIClient() {
  if (!FMDIClient) return;
  TMargins m = NonClientMargins();
  static_cast<QWidget*>(FMDIClient)->setGeometry(FMDIRect.Left + m.Left, FMDIRect.Top + m.Top, FMDIRect.Width(),
                                                  FMDIRect.Height());
}

TForm* TForm::ActiveMDIChild() const {
  for (TForm* c : FMDIChildren)
    if (c->Visible()) return c;
  return nullptr;
}

void TForm::MDIActivate() {
  if (!FMDIFrame) return;
  auto& list = FMDIFrame->FMDIChildren;
  TForm* old = FMDIFrame->ActiveMDIChild();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  list.insert(list.begin(), this);
  BringToFront();
  if (old && old != this) old->Invalidate();
  Invalidate();
  FMDIFrame->UpdateWindowMenu();
}

void TForm::SetWindowMenu(TMenuItem* value) {
  if (value == FWindowMenu) return;
  for (TMenuItem* e : std::exchange(FWindowEntries, {})) delete e;
  if (FWindowMenu) FWindowMenu->RemoveFreeNotification(this);
  FWindowMenu = value;
  if (FWindowMenu) FWindowMenu->FreeNotification(this);
  UpdateWindowMenu();
}

void TForm::UpdateWindowMenu() {
  if (!FWindowMenu) return;
  for (TMenuItem* e : std::exchange(FWindowEntries, {})) delete e;
  std::vector<TForm*> shown;
  for (TForm* c : FMDIChildren)
    if (c->Visible()) shown.push_back(c);
  if (shown.empty()) return;
  TForm* active = ActiveMDIChild();
  // In the order the children were opened, the first opened first.
  std::sort(shown.begin(), shown.end(), [this](TForm* a, TForm* b) {
    return std::find(FOpenOrder.begin(), FOpenOrder.end(), a) < std::find(FOpenOrder.begin(), FOpenOrder.end(), b);
  });
  if (FWindowMenu->Count() > 0) {
    auto* line = new TMenuItem(this);
    line->SetCaption("-");
    FWindowMenu->Add(line);
    FWindowEntries.push_back(line);
  }
  int n = 0;
  for (TForm* c : shown) {
    auto* e = new TMenuItem(this);
    ++n;
    std::string caption = c->Caption();
    std::string escaped;
    for (char ch : caption) escaped += ch == '&' ? std::string("&&") : std::string(1, ch);
    e->SetCaption(n < 10 ? "&" + std::to_string(n) + " " + escaped : escaped);
    e->SetChecked(c == active);
    e->OnClick = [c](TObject*) {
      c->MDIActivate();
      if (c->CanFocus()) c->SetFocus();
    };
    FWindowMenu->Add(e);
    FWindowEntries.push_back(e);
  }
}

void TForm::Cascade() {
  std::vector<TForm*> shown;
  for (TForm* c : FMDIChildren)
    if (c->Visible()) shown.insert(shown.begin(), c);  // back first
  const int step = 24;
  for (size_t i = 0; i < shown.size(); ++i) {
    TForm* c = shown[i];
    int x = static_cast<int>(i) * step, y = x;
    int w = std::max(100, std::min(c->Width(), FMDIRect.Width() - x));
    int h = std::max(60, std::min(c->Height(), FMDIRect.Height() - y));
    c->SetBounds(x, y, w, h);
    c->BringToFront();
  }
}

namespace {
constexpr int kChildBorder = 4, kChildTitle = 18;
}

TWinControl::TMargins TForm::FrameMargins() const {
  if (!FMDIFrame || FBorderStyle == bsNone) return TCustomControl::NonClientMargins();
  return {kChildBorder, kChildBorder + kChildTitle, kChildBorder, kChildBorder};
}

TWinControl::TMargins TForm::NonClientMargins() const {
  TMargins m = FrameMargins();
  if (FMenu) m.Top += FMenu->BarHeight();
  if (FVertScrollBar.FVisible) m.Right += GetSystemMetrics(SM_CXVSCROLL);
  if (FHorzScrollBar.FVisible) m.Bottom += GetSystemMetrics(SM_CYHSCROLL);
  return m;
}

// ---- automatic scrolling --------------------------------------------------------

void TFormScrollBar::SetPosition(int value) { FControl->ScrollTo(*this, value); }

void TForm::SetAutoScroll(bool value) {
  if (value == FAutoScroll) return;
  FAutoScroll = value;
  Realign();
}

void TForm::ScrollTo(TFormScrollBar& bar, int position) {
  int client = bar.FKind == sbHorizontal ? ClientWidth() : ClientHeight();
  position = std::clamp(position, 0, std::max(0, bar.FRange - client));
  if (!bar.FVisible) position = 0;
  int delta = bar.FPosition - position;
  if (delta == 0) return;
  bar.FPosition = position;
  bool was = FUpdatingScroll;
  FUpdatingScroll = true;
  if (bar.FKind == sbHorizontal) ScrollBy(delta, 0);
  else ScrollBy(0, delta);
  FUpdatingScroll = was;
  if (FScrollWidgets[bar.FKind]) {
    auto* sb = static_cast<QScrollBar*>(FScrollWidgets[bar.FKind]);
    QSignalBlocker block(sb);
    sb->setValue(position);
  }
}

void TForm::UpdateScrollBars() {
  if (FUpdatingScroll) return;
  FUpdatingScroll = true;
  TFormScrollBar* bars[2] = {&FHorzScrollBar, &FVertScrollBar};
  int extent[2] = {0, 0};
  if (FAutoScroll)
    for (int i = 0; i < ControlCount(); ++i) {
      TControl* c = Controls(i);
      if (!c->Visible() || c->Align() != alNone) continue;
      extent[0] = std::max(extent[0], c->Left() + c->Width() + FHorzScrollBar.FPosition);
      extent[1] = std::max(extent[1], c->Top() + c->Height() + FVertScrollBar.FPosition);
    }
  // The client size without the bars; a bar shown narrows the other way.
  int w = ClientWidth() + (FVertScrollBar.FVisible ? GetSystemMetrics(SM_CXVSCROLL) : 0);
  int h = ClientHeight() + (FHorzScrollBar.FVisible ? GetSystemMetrics(SM_CYHSCROLL) : 0);
  bool hv = false, vv = false;
  for (int pass = 0; pass < 2; ++pass) {
    hv = extent[0] > w - (vv ? GetSystemMetrics(SM_CXVSCROLL) : 0);
    vv = extent[1] > h - (hv ? GetSystemMetrics(SM_CYHSCROLL) : 0);
  }
  bool changed = hv != FHorzScrollBar.FVisible || vv != FVertScrollBar.FVisible;
  FHorzScrollBar.FVisible = hv;
  FVertScrollBar.FVisible = vv;
  for (int k = 0; k < 2; ++k) bars[k]->FRange = extent[k];
  FUpdatingScroll = false;
  if (changed) Realign();  // the client area changed
  for (TFormScrollBar* b : bars) ScrollTo(*b, b->FPosition);
  PlaceScrollBars();
}

void TForm::PlaceScrollBars() {
  if (!HandleAllocated()) return;
  QWidget* w = WidgetOf(this);
  TMargins m = NonClientMargins();
  TRect cr = ClientRect();
  TFormScrollBar* bars[2] = {&FHorzScrollBar, &FVertScrollBar};
  for (int k = 0; k < 2; ++k) {
    TFormScrollBar& b = *bars[k];
    auto* sb = static_cast<QScrollBar*>(FScrollWidgets[k]);
    if (!b.FVisible) {
      if (sb) sb->hide();
      continue;
    }
    if (!sb) {
      sb = new QScrollBar(k == sbHorizontal ? Qt::Horizontal : Qt::Vertical, w);
      sb->setFocusPolicy(Qt::NoFocus);
      FScrollWidgets[k] = sb;
      QObject::connect(sb, &QScrollBar::valueChanged, sb, [this, k](int v) {
        try {
          ScrollTo(k == sbHorizontal ? FHorzScrollBar : FVertScrollBar, v);
        } catch (...) {
          Application->HandleException(this);
        }
      });
    }
    int client = k == sbHorizontal ? cr.Width() : cr.Height();
    QSignalBlocker block(sb);
    sb->setRange(0, std::max(0, b.FRange - client));
    sb->setPageStep(std::max(1, client));
    sb->setSingleStep(b.Increment());
    sb->setValue(b.FPosition);
    if (k == sbHorizontal)
      sb->setGeometry(m.Left, m.Top + cr.Height(), cr.Width(), GetSystemMetrics(SM_CYHSCROLL));
    else
      sb->setGeometry(m.Left + cr.Width(), m.Top, GetSystemMetrics(SM_CXVSCROLL), cr.Height());
    sb->show();
  }
}

void TForm::ScrollInView(TControl* AControl) {
  if (!AControl || !FAutoScroll) return;
  TPoint o = AControl->ClientToScreen({0, 0});
  TPoint c = ClientToScreen({0, 0});
  TRect r = Bounds(o.X - c.X, o.Y - c.Y, AControl->Width(), AControl->Height());  // in the client area
  auto fit = [](TFormScrollBar& bar, int lo, int hi, int size) {
    int pos = bar.Position();
    if (hi > size) pos += hi - size;
    if (lo - (hi > size ? hi - size : 0) < 0) pos = bar.Position() + lo;
    bar.SetPosition(pos);
  };
  fit(FHorzScrollBar, r.Left, r.Right, ClientWidth());
  fit(FVertScrollBar, r.Top, r.Bottom, ClientHeight());
}

bool TForm::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  if (TCustomControl::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  if (!FVertScrollBar.FVisible) return false;
  FVertScrollBar.SetPosition(FVertScrollBar.Position() - WheelDelta / 120 * 3 * FVertScrollBar.Increment());
  return true;
}

TPoint TForm::ClientOrigin() const {
  if (FHost) {
    TPoint o = FHost->ClientOrigin();
    TMargins m = NonClientMargins();
    return {o.X + m.Left, o.Y + m.Top};
  }
  if (!FMDIFrame) return TCustomControl::ClientOrigin();
  TPoint o = FMDIFrame->ClientOrigin();
  TMargins m = NonClientMargins();
  return {o.X + FMDIFrame->FMDIRect.Left + Left() + m.Left, o.Y + FMDIFrame->FMDIRect.Top + Top() + m.Top};
}

void TForm::PaintChildFrame(TCanvas& Canvas) {
  if (!FMDIFrame || FBorderStyle == bsNone) {
    TCustomControl::WMNCPaint(Canvas);
    return;
  }
  bool active = FMDIFrame->ActiveMDIChild() == this;
  TRect r = Rect(0, 0, Width(), Height());
  Canvas.Brush() = {clBtnFace, bsSolid};
  Canvas.FillRect(r);
  Canvas.DrawEdge(r, EDGE_RAISED, BF_RECT);
  TRect title = Rect(kChildBorder, kChildBorder, Width() - kChildBorder, kChildBorder + kChildTitle);
  Canvas.Brush().Color = active ? clActiveCaption : clInactiveCaption;
  Canvas.FillRect(title);
  Canvas.Font().Assign(&Font());
  Canvas.Font().SetStyle(1 << fsBold);
  Canvas.Font().SetColor(active ? clCaptionText : clInactiveCaptionText);
  Canvas.Brush().Style = bsClear;
  TRect button = ChildCloseButtonRect();
  TRect text = Rect(title.Left + 4, title.Top, (button.IsEmpty() ? title.Right : button.Left) - 4, title.Bottom);
  Canvas.DrawText(Caption(), text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
  Canvas.Brush().Style = bsSolid;
  if (button.IsEmpty()) return;
  Canvas.Brush().Color = clBtnFace;
  Canvas.FillRect(button);
  TRect edge = button;
  Canvas.DrawEdge(edge, FClosePressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
  // The cross, a pixel lower and right while pressed.
  const int d = FClosePressed ? 1 : 0, in = 4;
  Canvas.Pen().Color = clBtnText;
  Canvas.Pen().Width = 1;
  for (int k = 0; k < 2; ++k) {
    Canvas.MoveTo(button.Left + in + d + k, button.Top + in + d);
    Canvas.LineTo(button.Right - in + d + k, button.Bottom - in + d);
    Canvas.MoveTo(button.Right - in - 1 + d - k, button.Top + in + d);
    Canvas.LineTo(button.Left + in - 1 + d - k, button.Bottom - in + d);
  }
}

TRect TForm::ChildCloseButtonRect() const {
  if (!FMDIFrame || FBorderStyle == bsNone || !FBorderIcons.Contains(biSystemMenu)) return {};
  const int size = kChildTitle - 2;
  const int right = Width() - kChildBorder - 2;
  return Rect(right - size, kChildBorder + 1, right, kChildBorder + 1 + size);
}

int TForm::ChildHitTest(TPoint ScreenPos) {
  if (FMDIFrame && FBorderStyle != bsNone) {
    TPoint p = ScreenToClient(ScreenPos);
    TMargins m = NonClientMargins();
    const TPoint w{p.X + m.Left, p.Y + m.Top};
    if (ChildCloseButtonRect().Contains(w)) return HTCLOSE;
    TRect title = Rect(kChildBorder, kChildBorder, Width() - kChildBorder, kChildBorder + kChildTitle);
    if (title.Contains(w)) return HTCAPTION;
  }
  return TCustomControl::WMNCHitTest(ScreenPos);
}

void TForm::ChildButtonDown(TMouseButton Button, int HitTest, TPoint ScreenPos) {
  if (!FMDIFrame) {
    TCustomControl::WMNCButtonDown(Button, HitTest, ScreenPos);
    return;
  }
  if (Button != mbLeft) return;
  if (HitTest == HTCLOSE) {
    FClosePressed = true;
    SetCaptureControl(this);
    Invalidate();
    return;
  }
  if (HitTest != HTCAPTION) return;
  FDragging = true;
  FDragStart = ScreenPos;
  FDragOrigin = {Left(), Top()};
  SetCaptureControl(this);
}

int TForm::WMMouseActivate(int HitTest) {
  if (FMDIFrame) {
    if (FMDIFrame->ActiveMDIChild() != this) MDIActivate();
    return MA_ACTIVATE;
  }
  return TCustomControl::WMMouseActivate(HitTest);
}

void TForm::MouseMove(TShiftState Shift, int X, int Y) {
  if (FDragging) {
    TPoint p = GetCursorPos();
    SetBounds(FDragOrigin.X + p.X - FDragStart.X, FDragOrigin.Y + p.Y - FDragStart.Y, Width(), Height());
    return;
  }
  TCustomControl::MouseMove(Shift, X, Y);
}

void TForm::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (FDragging && Button == mbLeft) {
    FDragging = false;
    if (GetCaptureControl() == this) ReleaseCapture();
    return;
  }
  if (FClosePressed && Button == mbLeft) {
    FClosePressed = false;
    if (GetCaptureControl() == this) ReleaseCapture();
    Invalidate();
    // Released over the button: the form closes as its close query allows.
    TMargins m = NonClientMargins();
    if (ChildCloseButtonRect().Contains({X + m.Left, Y + m.Top})) Close();
    return;
  }
  TCustomControl::MouseUp(Button, Shift, X, Y);
}

void TForm::IconChanged(TObject*) {
  if (!HandleAllocated()) return;
  QWidget* w = WidgetOf(this);
  if (!w->isWindow()) return;
  if (!FIcon->Graphic() || FIcon->Graphic()->Empty()) {
    w->setWindowIcon(QIcon());
    return;
  }
  w->setWindowIcon(QIcon(QPixmap::fromImage(FIcon->Bitmap().Impl().Image)));
}

void TForm::SetAlphaBlend(bool value) {
  if (value == FAlphaBlend) return;
  FAlphaBlend = value;
  ApplyOpacity(1.0);
}

void TForm::SetAlphaBlendValue(int value) {
  FAlphaBlendValue = std::clamp(value, 0, 255);
  ApplyOpacity(1.0);
}

void TForm::ApplyOpacity(double factor) {
  if (!HandleAllocated()) return;
  QWidget* w = WidgetOf(this);
  if (!w->isWindow()) return;
  double alpha = FAlphaBlend ? FAlphaBlendValue / 255.0 : 1.0;
  w->setWindowOpacity(alpha * factor);
}

void TForm::FadeIn(int Steps, int StepMs) {
  Steps = std::max(Steps, 1);
  HandleNeeded();
  ApplyOpacity(0.0);
  Show();
  for (int i = 1; i <= Steps; ++i) {
    Application->ProcessMessages();
    if (!HandleAllocated()) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(StepMs));
    ApplyOpacity(static_cast<double>(i) / Steps);
  }
}

void TForm::FadeOut(int Steps, int StepMs) {
  Steps = std::max(Steps, 1);
  if (!Visible()) return;
  for (int i = Steps - 1; i >= 0 && HandleAllocated(); --i) {
    ApplyOpacity(static_cast<double>(i) / Steps);
    Application->ProcessMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(StepMs));
  }
  Hide();
  ApplyOpacity(1.0);
}

// ---- message form ---------------------------------------------------------------

namespace {
constexpr int kMessageIcon = 32, kMessageMargin = 12, kMessageMaxText = 420;

// The icon of a message type, drawn in a 32 x 32 square at (x, y).
void DrawMessageIcon(TCanvas& c, TMsgDlgType type, int x, int y) {
  if (type == mtCustom) return;
  c.Pen().Color = clBlack;
  c.Pen().Width = 1;
  TColor fill = type == mtWarning ? RGB(255, 204, 0) : type == mtError ? RGB(210, 30, 30) : RGB(30, 90, 200);
  c.SetBrushColor(fill);
  std::string mark = type == mtWarning ? "!" : type == mtError ? "X" : type == mtConfirmation ? "?" : "i";
  if (type == mtWarning) {
    c.Polygon({{x + 16, y + 1}, {x + 31, y + 30}, {x + 1, y + 30}});
  } else {
    c.Ellipse(Rect(x + 1, y + 1, x + 31, y + 31));
  }
  c.Brush().Style = bsClear;
  c.Font().SetStyle(1 << fsBold);
  c.Font().SetSize(14);
  c.Font().SetColor(type == mtWarning ? clBlack : clWhite);
  TRect r = Rect(x, y + (type == mtWarning ? 6 : 1), x + 32, y + 31);
  c.DrawText(mark, r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  c.Brush().Style = bsSolid;
}
}  // namespace

TMessageForm::TMessageForm(const std::string& Text, TMsgDlgType Type)
    : TForm(nullptr, TCreateNew{}), FMessage(Text), FType(Type) {
  SetBorderStyle(bsDialog);
  SetBorderIcons({});
  SetPosition(poScreenCenter);
  SetCaption(Application->Title());
  // Sized to the text, wrapped at a readable width.
  TBitmap measure(8, 8);
  measure.Canvas().Font().Assign(&Font());
  TRect r = Rect(0, 0, kMessageMaxText, 0);
  measure.Canvas().DrawText(Text, r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
  int iconSpace = Type == mtCustom ? 0 : kMessageIcon + kMessageMargin;
  SetClientSize(kMessageMargin * 2 + iconSpace + r.Width(), kMessageMargin * 2 + std::max(r.Height(), kMessageIcon));
}

void TMessageForm::Paint() {
  TCanvas& c = Canvas();
  DrawMessageIcon(c, FType, kMessageMargin, kMessageMargin);
  int left = kMessageMargin + (FType == mtCustom ? 0 : kMessageIcon + kMessageMargin);
  TRect r = Rect(left, kMessageMargin, ClientWidth() - kMessageMargin, ClientHeight() - kMessageMargin);
  c.Font().Assign(&Font());
  c.Brush().Style = bsClear;
  c.DrawText(FMessage, r, DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
  c.Brush().Style = bsSolid;
}

TMessageForm* CreateMessageForm(const std::string& Text, TMsgDlgType Type) { return new TMessageForm(Text, Type); }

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
  bool inFrame = false;
  if (FFormStyle == fsMDIChild)
    if (TForm* frame = FindMDIFrame()) {
      inFrame = true;
      area = Rect(0, 0, frame->FMDIRect.Width(), frame->FMDIRect.Height());
      if (FPosition == poDefault) {
        int i = frame->MDIChildCount() % 8;
        SetBounds(i * 24, i * 24, Width(), Height());
      }
    }
  TRect around = area;
  if (FPosition == poOwnerFormCenter || FPosition == poMainFormCenter) {
    TForm* other = FPosition == poOwnerFormCenter ? dynamic_cast<TForm*>(Owner()) : dynamic_cast<TForm*>(Application->MainForm());
    if (other && other != this) around = other->BoundsRect();
  }
  if (FPosition != poDesigned && FPosition != poDefault)
    SetBounds(around.Left + (around.Width() - Width()) / 2, around.Top + (around.Height() - Height()) / 2, Width(), Height());
  // A child window placed beyond the frame's area comes back inside it, as
  // far as its size allows, so that its bottom and right edge are not cut
  // by the frame; its size stays what its screen was designed for, except
  // that one taller than the area whose client-aligned part can give up the
  // difference (a list or page filling the rest) takes the area's height.
  if (inFrame) {
    bool fills = false;
    for (int i = 0; i < ControlCount() && !fills; ++i)
      fills = Controls(i)->Visible() && Controls(i)->Align() == alClient;
    const int h = fills && area.Height() > 0 ? std::min(Height(), area.Height()) : Height();
    const int x = std::max(0, std::min(Left(), area.Width() - Width()));
    const int y = std::max(0, std::min(Top(), area.Height() - h));
    if (x != Left() || y != Top() || h != Height()) SetBounds(x, y, Width(), h);
  }
}

void TForm::Show() {
  PlaceOnce();
  TControl::Show();
  if (FMDIFrame) MDIActivate();
  // The control the description names takes the focus as the form shows.
  if (TWinControl* wanted = std::exchange(FActiveWanted, nullptr)) {
    wanted->RemoveFreeNotification(this);
    SetActiveControl(wanted);
  }
  PublishProcessWindows();  // the window exists now
}

void TForm::CMVisibleChanged() {
  TCustomControl::CMVisibleChanged();
  // OnCreate, bound by a description, waits for the whole object to be
  // built: it runs as the form first shows.
  if (Visible() && std::exchange(FCreatePending, false)) DoCreate();
  if (Visible()) DoShow();
  else if (OnHide) OnHide(this);
  PublishProcessWindows();
}

namespace {
// The forms whose modal loop runs, the innermost last.
std::vector<TForm*> gModalForms;
}  // namespace

TModalResult TForm::ShowModal() {
  if (Visible() || FModal) throw EInvalidOperation("Impossible de rendre modale une fenêtre visible");
  FModalResult = mrNone;
  FModal = true;
  gModalForms.push_back(this);
  struct TPop {
    TForm* F;
    ~TPop() { std::erase(gModalForms, F); }
  } pop{this};
  TakeMouseForModal();
  // The window stays above the one it was opened from, which takes no input
  // until it closes.
  HandleNeeded();
  QWidget* self = WidgetOf(this);
  QWidget* owner = QApplication::activeWindow();
  if ((!owner || owner == self) && Application->MainForm() != this)
    if (auto* main = dynamic_cast<TForm*>(Application->MainForm()); main && main->HandleAllocated())
      owner = WidgetOf(main)->window();
  if (owner == self) owner = nullptr;
  const Qt::WindowFlags flags = self->windowFlags();
  if (owner) {
    // A dialog window owned by the other one: the window manager keeps it
    // above its owner.
    self->setParent(owner, (flags & ~Qt::WindowType_Mask) | Qt::Dialog);
    self->setWindowModality(Qt::WindowModal);
  }
  Show();
  // The keys go to this window at once: it becomes the active window and
  // its first control takes the focus unless the form gave it already;
  // the control that had it takes it back as the window closes.
  TComponentWatch before(FocusedControl() && !ContainsControl(FocusedControl()) ? FocusedControl() : nullptr);
  if (Visible() && HandleAllocated()) {
    self->raise();
    self->activateWindow();
    TWinControl* focused = FocusedControl();
    if (!focused || !ContainsControl(focused)) {
      try {
        SelectFirst();
        if ((!FocusedControl() || !ContainsControl(FocusedControl())) && CanFocus()) SetFocus();
      } catch (const EInvalidOperation&) {
      }
    }
  }
  while (FModalResult == mrNone && Visible() && !Application->Terminated()) {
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
  if (auto* back = static_cast<TWinControl*>(before.Target());
      back && (!FocusedControl() || ContainsControl(FocusedControl()) || FocusedControl() == this) && back->CanFocus()) {
    try {
      back->SetFocus();
    } catch (const EInvalidOperation&) {
    }
  }
  if (owner && HandleAllocated() && WidgetOf(this) == self) {
    self->setWindowModality(Qt::NonModal);
    self->setParent(nullptr, flags);
  }
  return FModalResult;
}

bool TForm::CloseQuery() {
  if (FFormStyle == fsMDIForm)
    for (TForm* c : std::vector<TForm*>(FMDIChildren))
      if (std::find(FMDIChildren.begin(), FMDIChildren.end(), c) != FMDIChildren.end() && !c->CloseQuery())
        return false;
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
  if (action == caNone) return;
  if (Application->MainForm() == this) Application->Terminate();
  else if (action == caHide) Hide();
  else if (action == caFree) Release();
}

void TForm::WMClose() {
  // While a modal window runs, the windows it holds still take no input:
  // a close request for one of them (Alt+F4 on the frame) cancels the
  // modal window instead, which the code that opened it outlives.
  if (!gModalForms.empty()) {
    TForm* top = gModalForms.back();
    bool held = top != this;
    for (TComponent* o = Owner(); held && o; o = o->Owner())
      if (o == top) held = false;
    if (held) {
      top->Close();
      return;
    }
  }
  Close();
}

void TForm::CMTextChanged() {
  TCustomControl::CMTextChanged();
  if (FMDIFrame) {
    FMDIFrame->UpdateWindowMenu();
    Invalidate();
  }
}

void TForm::Release() { ReleaseComponent(this); }

void FocusControlInView(TControl* control) {
  if (!control) return;
  if (TWinControl* parent = control->Parent()) parent->ShowControl(control);
  auto* w = dynamic_cast<TWinControl*>(control);
  if (!w || !w->CanFocus()) return;
  try {
    w->SetFocus();
  } catch (const EInvalidOperation&) {
    return;
  }
  w->Perform(EM_SETSEL, 0, -1);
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
  if (FDesigner) NotifyDesigner(this, AComponent, Operation);
  if (Operation == opRemove && AComponent == FHost) EmbedIn(nullptr);
  if (Operation == opRemove && AComponent == FActiveWanted) FActiveWanted = nullptr;
  if (Operation == opRemove && AComponent == FMenu) {
    FMenu = nullptr;
    Realign();
    Invalidate();
  }
  if (Operation == opRemove) {
    // An entry of the window menu freed with its item, or the item itself.
    auto& e = FWindowEntries;
    e.erase(std::remove(e.begin(), e.end(), AComponent), e.end());
    if (AComponent == FWindowMenu) FWindowMenu = nullptr;
  }
}

TRect TForm::MenuBarRect() const {
  TMargins m = FrameMargins(), f = WindowFrame();
  return Rect(m.Left, m.Top, Width() - f.Left - f.Right - m.Right, m.Top + (FMenu ? FMenu->BarHeight() : 0));
}

TRect TForm::MenuBarScreenRect() const {
  if (!FMenu) return {};
  TMargins m = NonClientMargins();
  TRect bar = MenuBarRect();
  TPoint origin = ClientToScreen({bar.Left - m.Left, bar.Top - m.Top});
  return Rect(origin.X, origin.Y, origin.X + bar.Width(), origin.Y + bar.Height());
}

void TForm::WMNCPaint(TCanvas& Canvas) {
  PaintChildFrame(Canvas);
  if (FMenu) FMenu->PaintBar(Canvas, MenuBarRect());
}

int TForm::WMNCHitTest(TPoint ScreenPos) {
  TMargins m = NonClientMargins();
  TPoint c = ScreenToClient(ScreenPos);
  if (FMenu && MenuBarRect().Contains({c.X + m.Left, c.Y + m.Top})) return HTMENU;
  return ChildHitTest(ScreenPos);
}

void TForm::WMNCButtonDown(TMouseButton Button, int HitTest, TPoint ScreenPos) {
  if (HitTest != HTMENU || !FMenu) {
    ChildButtonDown(Button, HitTest, ScreenPos);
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
    case SM_CXMENUCHECK:
    case SM_CYMENUCHECK: return 13;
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

void CaptureScreen(TBitmap& Bitmap, const TRect& Area) {
  EnsureQtApplication();
  Bitmap.SetSize(std::max(Area.Width(), 0), std::max(Area.Height(), 0));
  if (Bitmap.Width() == 0 || Bitmap.Height() == 0) return;
  QImage shot;
  if (QScreen* s = QGuiApplication::primaryScreen(); s && QGuiApplication::platformName() != "offscreen")
    shot = s->grabWindow(0, Area.Left, Area.Top, Area.Width(), Area.Height()).toImage();
  if (shot.isNull()) {
    shot = QImage(Area.Width(), Area.Height(), QImage::Format_RGB32);
    shot.fill(ToQColor(clBackground));
    QPainter p(&shot);
    for (TWinControl* top : TopLevelControls()) {
      if (!top->HandleAllocated() || !top->Visible()) continue;
      QWidget* w = WidgetOf(top);
      if (!w->isVisible() || !w->isWindow()) continue;  // a frame's child comes with its frame
      p.setOpacity(w->windowOpacity());
      TWinControl::TMargins f = top->WindowFrame();
      p.drawImage(QPoint(top->Left() + f.Left - Area.Left, top->Top() + f.Top - Area.Top), w->grab().toImage());
    }
  }
  Bitmap.Impl().End();
  Bitmap.Impl().Image = shot.convertToFormat(Bitmap.PixelFormat() == pf24bit ? QImage::Format_BGR888 : QImage::Format_RGB32);
}

void RenderToPng(TWinControl* control, const std::string& fileName) {
  TBitmap b;
  PaintTo(control, b);
  b.SaveToFileAs(fileName);
}

void ReleaseComponent(TComponent* Component) {
  if (!Component) return;
  if (auto* c = dynamic_cast<TControl*>(Component)) c->Hide();
  EnsureQtApplication();
  auto* guard = new TComponentWatch(Component);
  QTimer::singleShot(0, QCoreApplication::instance(), [guard] {
    TComponent* target = guard->Target();
    delete guard;
    delete target;
  });
}
