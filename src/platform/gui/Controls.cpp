#include "platform/gui/Controls.h"
#include "platform/gui/Actions.h"

#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QPixmap>
#include <QKeyEvent>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QCloseEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QTimer>
#include <QTimerEvent>
#include <QWheelEvent>
#include <QWindow>
#include <errno.h>

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <unordered_set>

#include "platform/gui/ControlsQt.h"
#include "platform/gui/Cursors.h"
#include "platform/gui/GraphicsQt.h"
#include "platform/gui/DesignHook.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Menus.h"
#include "platform/gui/Messages.h"

#include <chrono>

// ---- layer state ----------------------------------------------------------

namespace {
TWinControl* gFocused = nullptr;
TControl* gCapture = nullptr;
TControl* gMouseControl = nullptr;
std::vector<TWinControl*> gTopLevels;
std::array<bool, 256> gKeys{};
// Controls not yet freed: a handler may free the control its event is for.
std::unordered_set<const TControl*> gLive;
TPoint gCursorPos;
// The window system's stamp of the input event being handled (0: none), and
// the one simulated input carries.
uint64_t gMessageTime = 0;
uint64_t gSimulatedTime = 0;
struct TMessageTimeScope {
  uint64_t Saved = gMessageTime;
  explicit TMessageTimeScope(const QInputEvent* e) { gMessageTime = e->timestamp(); }
  ~TMessageTimeScope() { gMessageTime = Saved; }
};

// Runs an input or paint handler; nothing it raises goes on into Qt.
template <class F>
void Guarded(F&& f) {
  try {
    f();
  } catch (...) {
    try {
      Application->HandleException(nullptr);
    } catch (...) {
    }
  }
}

TWinControl* RootOf(TControl* c) {
  TWinControl* w = c->IsWindowed() ? static_cast<TWinControl*>(c) : c->Parent();
  while (w && w->Parent()) w = w->Parent();
  return w;
}

TWinControl* WindowOf(TControl* c) {
  return c->IsWindowed() ? static_cast<TWinControl*>(c) : c->Parent();
}

uint32_t ShiftBits(TShiftState s) {
  return s.Bits();
}

TShiftState ShiftFromQt(Qt::KeyboardModifiers mods, Qt::MouseButtons buttons) {
  TShiftState s;
  if (mods & Qt::ShiftModifier) s.Include(ssShift);
  if (mods & Qt::ControlModifier) s.Include(ssCtrl);
  if (mods & Qt::AltModifier) s.Include(ssAlt);
  if (buttons & Qt::LeftButton) s.Include(ssLeft);
  if (buttons & Qt::RightButton) s.Include(ssRight);
  if (buttons & Qt::MiddleButton) s.Include(ssMiddle);
  return s;
}

Qt::KeyboardModifiers ModsFromShift(TShiftState s) {
  Qt::KeyboardModifiers m;
  if (s.Contains(ssShift)) m |= Qt::ShiftModifier;
  if (s.Contains(ssCtrl)) m |= Qt::ControlModifier;
  if (s.Contains(ssAlt)) m |= Qt::AltModifier;
  return m;
}

Qt::MouseButtons ButtonsFromShift(TShiftState s) {
  Qt::MouseButtons b;
  if (s.Contains(ssLeft)) b |= Qt::LeftButton;
  if (s.Contains(ssRight)) b |= Qt::RightButton;
  if (s.Contains(ssMiddle)) b |= Qt::MiddleButton;
  return b;
}

Qt::MouseButton QtButton(TMouseButton b) {
  return b == mbLeft ? Qt::LeftButton : b == mbRight ? Qt::RightButton : Qt::MiddleButton;
}

void NoteModifiers(Qt::KeyboardModifiers mods, Qt::MouseButtons buttons) {
  gKeys[VK_SHIFT] = mods & Qt::ShiftModifier;
  gKeys[VK_CONTROL] = mods & Qt::ControlModifier;
  gKeys[VK_MENU] = mods & Qt::AltModifier;
  gKeys[VK_LBUTTON] = buttons & Qt::LeftButton;
  gKeys[VK_RBUTTON] = buttons & Qt::RightButton;
  gKeys[VK_MBUTTON] = buttons & Qt::MiddleButton;
}

}  // namespace

void NoteInputState(Qt::KeyboardModifiers Modifiers, Qt::MouseButtons Buttons, TPoint ScreenPos) {
  NoteModifiers(Modifiers, Buttons);
  gCursorPos = ScreenPos;
}

namespace {
struct TKeyPair {
  Word Vk;
  int Qt;
};
const TKeyPair KeyTable[] = {
    {VK_BACK, Qt::Key_Backspace}, {VK_TAB, Qt::Key_Tab},         {VK_RETURN, Qt::Key_Return},
    {VK_SHIFT, Qt::Key_Shift},    {VK_CONTROL, Qt::Key_Control}, {VK_MENU, Qt::Key_Alt},
    {VK_PAUSE, Qt::Key_Pause},    {VK_ESCAPE, Qt::Key_Escape},   {VK_SPACE, Qt::Key_Space},
    {VK_PRIOR, Qt::Key_PageUp},   {VK_NEXT, Qt::Key_PageDown},   {VK_END, Qt::Key_End},
    {VK_HOME, Qt::Key_Home},      {VK_LEFT, Qt::Key_Left},       {VK_UP, Qt::Key_Up},
    {VK_RIGHT, Qt::Key_Right},    {VK_DOWN, Qt::Key_Down},       {VK_INSERT, Qt::Key_Insert},
    {VK_DELETE, Qt::Key_Delete},  {VK_APPS, Qt::Key_Menu},
    // The "=" key (VK_OEM_PLUS), "+" being its shifted character.
    {0xBB, Qt::Key_Equal},        {0xBB, Qt::Key_Plus},
};

Word VkFromQt(int key) {
  if (key == Qt::Key_Backtab) return VK_TAB;
  if (key == Qt::Key_Enter) return VK_RETURN;
  if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
    return static_cast<Word>(key);
  if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return static_cast<Word>(VK_F1 + (key - Qt::Key_F1));
  for (const TKeyPair& p : KeyTable)
    if (p.Qt == key) return p.Vk;
  return 0;
}

int QtFromVk(Word vk) {
  if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) return vk;
  if (vk >= VK_F1 && vk <= VK_F12) return Qt::Key_F1 + (vk - VK_F1);
  for (const TKeyPair& p : KeyTable)
    if (p.Vk == vk) return p.Qt;
  return Qt::Key_unknown;
}

}  // namespace

namespace {
std::map<TCursor, QCursor>& OwnCursors() {
  static std::map<TCursor, QCursor> cursors;
  return cursors;
}

Qt::CursorShape SystemCursor(TCursor c) {
  switch (c) {
    case crIBeam:
      return Qt::IBeamCursor;
    case crCross:
      return Qt::CrossCursor;
    case crSizeWE:
    case crHSplit:
      return Qt::SplitHCursor;
    case crVSplit:
      return Qt::SplitVCursor;
    case crHourGlass:
      return Qt::WaitCursor;
    case crHandPoint:
      return Qt::PointingHandCursor;
    case crNone:
      return Qt::BlankCursor;
    case crSizeNESW:
      return Qt::SizeBDiagCursor;
    case crSizeNS:
      return Qt::SizeVerCursor;
    case crSizeNWSE:
      return Qt::SizeFDiagCursor;
    case crSizeAll:
      return Qt::SizeAllCursor;
    case crUpArrow:
      return Qt::UpArrowCursor;
    case crDrag:
    case crMultiDrag:
      return Qt::DragMoveCursor;
    case crNoDrop:
    case crNo:
      return Qt::ForbiddenCursor;
    case crSQLWait:
      return Qt::WaitCursor;
    case crAppStart:
      return Qt::BusyCursor;
    case crHelp:
      return Qt::WhatsThisCursor;
    default:
      return Qt::ArrowCursor;
  }
}
}  // namespace

void RegisterCursor(TCursor cursor, const TBitmap& image, TPoint hotSpot) {
  if (cursor <= 0) return;
  EnsureQtApplication();
  QImage picture = CanvasImage(const_cast<TBitmap&>(image).Canvas())->convertToFormat(QImage::Format_ARGB32);
  const QRgb transparent = ToQColor(clFuchsia).rgb();
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x)
      if ((picture.pixel(x, y) & 0xFFFFFF) == (transparent & 0xFFFFFF)) picture.setPixel(x, y, 0);
  OwnCursors()[cursor] = QCursor(QPixmap::fromImage(picture), hotSpot.X, hotSpot.Y);
}

bool CursorRegistered(TCursor cursor) { return OwnCursors().count(cursor) > 0; }

QCursor QtCursor(TCursor c) {
  if (c > 0) {
    auto it = OwnCursors().find(c);
    return it != OwnCursors().end() ? it->second : QCursor(Qt::ArrowCursor);
  }
  return QCursor(SystemCursor(c));
}

namespace {

// Screen position of a windowed control's window (its non-client area
// included, the window system's frame not).
TPoint WindowOrigin(const TWinControl* w) {
  TPoint o = w->ClientOrigin();
  TWinControl::TMargins m = w->NonClientMargins();
  return {o.X - m.Left, o.Y - m.Top};
}

// The size of that window: the bounds less the window system's frame.
TPoint WindowSize(const TWinControl* w) {
  TWinControl::TMargins f = w->WindowFrame();
  return {std::max(0, w->Width() - f.Left - f.Right), std::max(0, w->Height() - f.Top - f.Bottom)};
}

void SetMouseControl(TControl* c) {
  if (c == gMouseControl) return;
  TControl* old = gMouseControl;
  gMouseControl = c;
  if (old) old->Perform(CM_MOUSELEAVE);
  if (c && gMouseControl == c) {
    // A control painted on its window shows its own cursor over it.
    TWinControl* w = WindowOf(c);
    if (w && w->HandleAllocated())
      WidgetOf(w)->setCursor(QtCursor(c->Cursor() != crDefault ? c->Cursor() : w->Cursor()));
    c->Perform(CM_MOUSEENTER);
  }
}

// The control a user's mouse is over at a screen point.
TControl* HoverAt(TPoint screen) {
  TWinControl* w = FindVCLWindow(screen);
  if (!w) return nullptr;
  TControl* c = w->ControlAtPos(w->ScreenToClient(screen), false);
  return c ? c : w;
}

// Pixels the mouse moves before a drag that is not immediate starts.
constexpr int kDragThreshold = 5;

// The drag under way: its source, where the button went down, the
// threshold, and the control that accepted it last.
struct TDragState {
  TControl* Source = nullptr;
  TPoint Start{};
  int Threshold = kDragThreshold;
  bool Active = false;
  TControl* Target = nullptr;
  TPoint TargetPos{};
  TControl* DesignOver = nullptr;  // the design-state control the drag is over
  bool DesignTarget = false;       // Target accepted through its designer
};
TDragState gDrag;

// A drag notice to a design-state control's designer; true when consumed,
// Accept then its answer.
bool DesignDrag(TControl* c, TDragMessage kind, TPoint screen, TObject* source, bool* Accept = nullptr) {
  TDragRec rec{screen, source, c};
  TMessage m{CM_DRAG, kind, reinterpret_cast<intptr_t>(&rec), 0};
  bool consumed = DesignMessage(c, m);
  if (consumed && Accept) *Accept = m.Result != 0;
  return consumed;
}

// The source's window shows whether the control under the mouse takes it.
void DragCursor(TControl* Source, bool Running, bool Accepted) {
  TWinControl* w = WindowOf(Source);
  if (!w || !w->HandleAllocated()) return;
  if (Running)
    WidgetOf(w)->setCursor(Accepted ? Qt::DragMoveCursor : Qt::ForbiddenCursor);
  else
    WidgetOf(w)->setCursor(QtCursor(w->Cursor()));
}

void StartDrag() {
  gDrag.Active = true;
  if (gDrag.Source->OnStartDrag) gDrag.Source->OnStartDrag(gDrag.Source);
}

// The control under the screen point asked whether it takes the drag.
void DragOverAt(TPoint screen) {
  gDrag.Target = nullptr;
  gDrag.DesignTarget = false;
  TControl* c = HoverAt(screen);
  // A control being designed is asked through its form's designer.
  TControl* design = c && gLive.count(c) && DesignerOf(c) ? c : nullptr;
  if (gDrag.DesignOver && gDrag.DesignOver != design) {
    TControl* left = std::exchange(gDrag.DesignOver, nullptr);
    if (gLive.count(left)) DesignDrag(left, dmDragLeave, screen, gDrag.Source);
  }
  if (design) {
    if (gDrag.DesignOver != design) {
      gDrag.DesignOver = design;
      DesignDrag(design, dmDragEnter, screen, gDrag.Source);
    }
    bool accept = false;
    if (gLive.count(design) && DesignDrag(design, dmDragMove, screen, gDrag.Source, &accept)) {
      if (accept && gLive.count(design)) {
        gDrag.Target = design;
        gDrag.TargetPos = design->ScreenToClient(screen);
        gDrag.DesignTarget = true;
      }
      DragCursor(gDrag.Source, true, gDrag.Target != nullptr);
      return;
    }
  }
  if (c && gLive.count(c) && c->OnDragOver) {
    TPoint p = c->ScreenToClient(screen);
    bool accept = false;
    c->OnDragOver(c, gDrag.Source, p.X, p.Y, accept);
    if (accept && gLive.count(c)) {
      gDrag.Target = c;
      gDrag.TargetPos = p;
    }
  }
  DragCursor(gDrag.Source, true, gDrag.Target != nullptr);
}

// Moves the focus to c (nullptr: no control); kill and set focus first,
// then exit and enter along the parent chains, then the focus-changed
// broadcast, as the platform orders them.
void ChangeFocus(TWinControl* c) {
  TWinControl* old = gFocused;
  if (old == c) return;
  gFocused = c;
  if (old) old->Perform(WM_KILLFOCUS, reinterpret_cast<intptr_t>(c));
  if (c) {
    if (QWidget* w = c->HandleAllocated() ? WidgetOf(c) : nullptr) w->setFocus(Qt::OtherFocusReason);
    c->Perform(WM_SETFOCUS, reinterpret_cast<intptr_t>(old));
  }
  for (TWinControl* e = old; e && !(c && e->ContainsControl(c)); e = e->Parent()) e->Perform(CM_EXIT);
  std::vector<TWinControl*> enter;
  for (TWinControl* e = c; e && !(old && e->ContainsControl(old)); e = e->Parent()) enter.push_back(e);
  for (auto it = enter.rbegin(); it != enter.rend(); ++it) (*it)->Perform(CM_ENTER);
  if (c) {
    if (TWinControl* root = RootOf(c)) root->Perform(CM_FOCUSCHANGED, 0, reinterpret_cast<intptr_t>(c));
  }
}

// Clears the layer's pointers to a control that leaves the tree or ends.
void Forget(TControl* c, bool notify) {
  if (gCapture &&
      (gCapture == c || (c->IsWindowed() && static_cast<TWinControl*>(c)->ContainsControl(gCapture))))
    gCapture = nullptr;
  // A hidden control under the mouse hears of the leave at the next move.
  if (!notify && gMouseControl &&
      (gMouseControl == c ||
       (c->IsWindowed() && static_cast<TWinControl*>(c)->ContainsControl(gMouseControl))))
    gMouseControl = nullptr;
  if (gFocused && c->IsWindowed() && static_cast<TWinControl*>(c)->ContainsControl(gFocused)) {
    if (notify)
      ChangeFocus(nullptr);
    else
      gFocused = nullptr;
  }
}
}  // namespace

struct TControlAccess {
  static void DispatchMouse(TWinControl* w, QMouseEvent* e);
  static void DispatchWheel(TWinControl* w, QWheelEvent* e);
  // WithChar false: the key without the character it types.
  static void DispatchKey(TWinControl* w, QKeyEvent* e, bool WithChar);
  static void Paint(TWinControl* w, QPainter& p);
  static void Timer(TWinControl* w, int qtTimerId);
  static TControlWidget* Widget(TWinControl* w) { return w->FImpl->Widget; }
  // The window system showed, moved or sized a top-level window (Moved: of
  // its own accord).
  static void WindowPlaced(TWinControl* w, bool Moved);
  static void EndTracking(TControl* c) {
    c->FControlState.Exclude(csLButtonDown);
    c->FControlState.Exclude(csClicked);
  }
};

void EndMouseTracking(TControl* Control) {
  if (Control && gLive.count(Control)) TControlAccess::EndTracking(Control);
}

void TakeMouseForModal() {
  TControl* held = gCapture;
  if (!held) return;
  TWinControl* window = held->IsWindowed() ? static_cast<TWinControl*>(held) : held->Parent();
  if (window) window->Perform(WM_CANCELMODE);
  EndMouseTracking(held);
  ReleaseCapture();
}

int ExecDialog(QDialog& Dialog) {
  TakeMouseForModal();
  // Kept above the window it was opened from (or the main window), and
  // made the active window as it shows, so that its keys reach it at once
  // under any window manager. Only the window system is told of the owner:
  // the dialog lives on the caller's stack and no other window may own it.
  QWidget* owner = QApplication::activeWindow();
  if (!owner || owner == &Dialog)
    if (auto* main = Application ? dynamic_cast<TForm*>(Application->MainForm()) : nullptr;
        main && main->HandleAllocated())
      owner = WidgetOf(main)->window();
  if (owner && owner != &Dialog && !Dialog.parentWidget()) {
    Dialog.winId();
    if (QWindow* mine = Dialog.windowHandle(); mine && owner->windowHandle())
      mine->setTransientParent(owner->windowHandle());
  }
  QTimer::singleShot(0, &Dialog, [&Dialog] {
    if (!Dialog.isVisible()) return;
    Dialog.raise();
    Dialog.activateWindow();
  });
  return Dialog.exec();
}

// ---- enumerations for streaming ----------------------------------------------

static const TEnumInfo AlignInfo{
    "TAlign", {"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient", "alCustom"}};
static const TEnumInfo AnchorInfo{"TAnchorKind", {"akLeft", "akTop", "akRight", "akBottom"}};

// The anchors an alignment implies.
static TAnchors AnchorAlign(TAlign a) {
  switch (a) {
    case alTop:
      return {akLeft, akTop, akRight};
    case alBottom:
      return {akLeft, akRight, akBottom};
    case alLeft:
      return {akLeft, akTop, akBottom};
    case alRight:
      return {akRight, akTop, akBottom};
    case alClient:
      return {akLeft, akTop, akRight, akBottom};
    default:
      return {akLeft, akTop};
  }
}

TAV_DEFINE_ABSTRACT(TControl, TComponent, m) {
  m.Integer("Left", &TControl::Left, &TControl::SetLeft);
  m.Integer("Top", &TControl::Top, &TControl::SetTop);
  m.Integer("Width", &TControl::Width, &TControl::SetWidth);
  m.Integer("Height", &TControl::Height, &TControl::SetHeight);
  m.Enum("Align", AlignInfo, &TControl::Align, &TControl::SetAlign).Default(alNone);
  m.Set(
       "Anchors", AnchorInfo, [](const TControl* c) { return c->Anchors().Bits(); },
       [](TControl* c, uint32_t v) { c->SetAnchors(TAnchors::FromBits(v)); })
      .NoDefault()
      .StoredIf([](const TPersistent* p) {
        auto* c = static_cast<const TControl*>(p);
        return c->Anchors() != AnchorAlign(c->Align());
      });
  m.Boolean("Visible", &TControl::Visible, &TControl::SetVisible).Default(1);
  m.Boolean("Enabled", &TControl::Enabled, &TControl::SetEnabled).Default(1);
  m.Integer("Color", &TControl::Color, &TControl::SetColor)
      .NoDefault()
      .WithIdents(ColorIdents())
      .StoredIf([](const TPersistent* p) { return !static_cast<const TControl*>(p)->ParentColor(); });
  m.Boolean("ParentColor", &TControl::ParentColor, &TControl::SetParentColor).Default(1);
  m.Object(
       "Font", TFont::StaticClass(), [](const TControl* c) { return &c->Font(); },
       [](TControl* c, TFont* f) {
         if (f) c->SetFont(*f);
       })
      .StoredIf([](const TPersistent* p) { return !static_cast<const TControl*>(p)->ParentFont(); });
  m.Boolean("ParentFont", &TControl::ParentFont, &TControl::SetParentFont).Default(1);
  m.Integer("Cursor", &TControl::Cursor, &TControl::SetCursor).Default(crDefault).WithIdents(CursorIdents());
  m.String("Hint", &TControl::Hint, &TControl::SetHint);
  m.Boolean("ShowHint", &TControl::ShowHint, &TControl::SetShowHint).Default(0);
  m.Event("OnClick", &TControl::OnClick);
  m.Event("OnDblClick", &TControl::OnDblClick);
  m.Event("OnResize", &TControl::OnResize);
  m.Event("OnMouseDown", &TControl::OnMouseDown, "TMouseEvent");
  m.Event("OnMouseUp", &TControl::OnMouseUp, "TMouseEvent");
  m.Event("OnMouseMove", &TControl::OnMouseMove, "TMouseMoveEvent");
}

TAV_DEFINE_COMPONENT(TWinControl, TControl, m) {
  m.Boolean("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop).Default(0);
  m.Integer("TabOrder", &TWinControl::TabOrder, &TWinControl::SetTabOrder).Default(-1);
  m.Integer("BorderWidth", &TWinControl::BorderWidth, &TWinControl::SetBorderWidth).Default(0);
  m.Boolean("DoubleBuffered", &TWinControl::DoubleBuffered, &TWinControl::SetDoubleBuffered).Default(0);
  m.Boolean("Ctl3D", &TWinControl::Ctl3D, &TWinControl::SetCtl3D).Default(1);
  m.Event("OnEnter", &TWinControl::OnEnter);
  m.Event("OnExit", &TWinControl::OnExit);
  m.Event("OnKeyDown", &TWinControl::OnKeyDown, "TKeyEvent");
  m.Event("OnKeyUp", &TWinControl::OnKeyUp, "TKeyEvent");
  m.Event("OnKeyPress", &TWinControl::OnKeyPress, "TKeyPressEvent");
}

TAV_DEFINE_ABSTRACT(TGraphicControl, TControl, m) {}
TAV_DEFINE_COMPONENT(TCustomControl, TWinControl, m) {}

// ---- TControl -------------------------------------------------------------

TControl::TControl(TComponent* AOwner) : TComponent(AOwner), FFont(std::make_unique<TFont>()) {
  FFont->OnChange = [this](TObject*) { FontChanged(nullptr); };
  gLive.insert(this);
}

TControl::~TControl() {
  gLive.erase(this);
  if (gDrag.Source == this) gDrag = {};
  if (gDrag.Target == this) gDrag.Target = nullptr;
  Destroying();
  Forget(this, false);
  if (FParent) FParent->RemoveControl(this);
  if (FPopupMenu) FPopupMenu->RemoveFreeNotification(this);
}

void TControl::SetParent(TWinControl* AParent) {
  if (AParent == FParent) return;
  if (AParent == this) throw EInvalidOperation("A control cannot have itself as its parent");
  for (TWinControl* p = AParent; p; p = p->Parent())
    if (p == this) throw EInvalidOperation("A control cannot have itself as its parent");
  if (FParent) FParent->RemoveControl(this);
  if (AParent) AParent->InsertControl(this);
}

TComponent* TControl::GetParentComponent() const {
  return FParent;
}
void TControl::SetParentComponent(TComponent* value) {
  if (auto* w = dynamic_cast<TWinControl*>(value)) SetParent(w);
}

void TControl::Loaded() {
  TComponent::Loaded();
  if (FParent) {
    if (FParentColor) {
      FColor = FParent->Color();
    }
    if (FParentFont) {
      FFont->Assign(&FParent->Font());
      FParentFont = true;
    }
  }
  UpdateAnchorRules();
}

void TControl::ApplyConstraints(int& w, int& h) const {
  if (FConstraints.MinWidth > 0 && w < FConstraints.MinWidth) w = FConstraints.MinWidth;
  if (FConstraints.MaxWidth > 0 && w > FConstraints.MaxWidth) w = FConstraints.MaxWidth;
  if (FConstraints.MinHeight > 0 && h < FConstraints.MinHeight) h = FConstraints.MinHeight;
  if (FConstraints.MaxHeight > 0 && h > FConstraints.MaxHeight) h = FConstraints.MaxHeight;
}

void TControl::SetConstraints(const TSizeConstraints& c) {
  FConstraints = c;
  SetBounds(FLeft, FTop, FWidth, FHeight);
}

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  ApplyConstraints(AWidth, AHeight);
  if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
  bool resized = AWidth != FWidth || AHeight != FHeight;
  if (!FWindowed) Invalidate();
  FLeft = ALeft;
  FTop = ATop;
  FWidth = AWidth;
  FHeight = AHeight;
  if (!FInAlign) UpdateAnchorRules();
  BoundsChanged(resized);
  if (!FInAlign) RequestAlign();
  if (ComponentState().Contains(csDesigning)) {
    TMessage m{WM_WINDOWPOSCHANGED, 0, 0, 0};
    DesignMessage(this, m);
  }
}

void TControl::BoundsChanged(bool Resized) {
  Invalidate();
  if (Resized && !ComponentState().Contains(csLoading)) Resize();
}

void TControl::Resize() {
  if (OnResize) OnResize(this);
}

TRect TControl::ClientRect() const {
  return Rect(0, 0, FWidth, FHeight);
}

void TControl::SetClientSize(int w, int h) {
  TRect r = ClientRect();
  SetBounds(FLeft, FTop, FWidth - r.Width() + w, FHeight - r.Height() + h);
}

TPoint TControl::ClientOrigin() const {
  if (!FParent) return {FLeft, FTop};
  TPoint o = FParent->ClientOrigin();
  return {o.X + FLeft, o.Y + FTop};
}

TPoint TControl::ClientToScreen(TPoint p) const {
  TPoint o = ClientOrigin();
  return {p.X + o.X, p.Y + o.Y};
}

TPoint TControl::ScreenToClient(TPoint p) const {
  TPoint o = ClientOrigin();
  return {p.X - o.X, p.Y - o.Y};
}

void TControl::SetAlign(TAlign value) {
  if (value == FAlign) return;
  TAlign old = FAlign;
  FAlign = value;
  FAnchors = AnchorAlign(value);
  UpdateAnchorRules();
  if (!ComponentState().Contains(csLoading) && old != alCustom && value != alCustom) {
    // Turning between a horizontal and a vertical side swaps the extent.
    bool wasVertical = old == alTop || old == alBottom;
    bool isHorizontal = value == alLeft || value == alRight;
    if (wasVertical == isHorizontal && old != alNone && old != alClient && value != alNone &&
        value != alClient)
      SetBounds(FLeft, FTop, FHeight, FWidth);
    else
      AdjustSize();
  }
  RequestAlign();
}

void TControl::SetAnchors(TAnchors value) {
  if (value == FAnchors) return;
  FAnchors = value;
  UpdateAnchorRules();
}

void TControl::SetAutoSize(bool value) {
  if (value == FAutoSize) return;
  FAutoSize = value;
  if (value) AdjustSize();
}

bool TControl::CanAutoSize(int&, int&) {
  return false;
}

void TControl::AdjustSize() {
  if (!FAutoSize || ComponentState().Contains(csLoading)) return;
  int w = FWidth, h = FHeight;
  if (CanAutoSize(w, h)) SetBounds(FLeft, FTop, w, h);
}

void TControl::UpdateAnchorRules() {
  if (!FParent || ComponentState().Contains(csLoading)) return;
  if (FAnchors == TAnchors{akLeft, akTop}) {
    FOriginalParentSize = {0, 0};
    return;
  }
  if (FAnchors.Contains(akRight))
    FAnchorRules.X = FAnchors.Contains(akLeft) ? FWidth : FLeft;
  else
    FAnchorRules.X = FLeft + FWidth / 2;
  if (FAnchors.Contains(akBottom))
    FAnchorRules.Y = FAnchors.Contains(akTop) ? FHeight : FTop;
  else
    FAnchorRules.Y = FTop + FHeight / 2;
  TRect r = FParent->ClientRect();
  FParent->AdjustClientRect(r);
  FOriginalParentSize = {r.Right, r.Bottom};
}

void TControl::RequestAlign() {
  if (FParent) FParent->AlignControl(this);
}

bool TControl::Showing() const {
  if (!FVisible) return false;
  if (FParent) return FParent->Showing();
  return FWindowed;
}

void TControl::SetVisible(bool value) {
  if (value == FVisible) return;
  VisibleChanging();
  if (!value) Forget(this, true);
  FVisible = value;
  Perform(CM_VISIBLECHANGED, value);
  RequestAlign();
}

void TControl::Show() {
  SetVisible(true);
  if (FWindowed && !FParent) {
    static_cast<TWinControl*>(this)->UpdateShowing();
    BringToFront();
  }
}

void TControl::SetEnabled(bool value) {
  if (value == FEnabled) return;
  FEnabled = value;
  Perform(CM_ENABLEDCHANGED);
}

void TControl::SetColor(TColor value) {
  if (value == FColor) {
    FParentColor = false;
    return;
  }
  FColor = value;
  FParentColor = false;
  Perform(CM_COLORCHANGED);
}

void TControl::SetParentColor(bool value) {
  if (value == FParentColor) return;
  FParentColor = value;
  if (FParent && value) Perform(CM_PARENTCOLORCHANGED);
}

void TControl::FontChanged(TObject*) {
  FParentFont = false;
  Perform(CM_FONTCHANGED);
}

void TControl::SetParentFont(bool value) {
  if (value == FParentFont) return;
  FParentFont = value;
  if (FParent && value) Perform(CM_PARENTFONTCHANGED);
}

void TControl::SetCursor(TCursor value) {
  if (value == FCursor) return;
  FCursor = value;
  Perform(CM_CURSORCHANGED);
}

void TControl::SetText(const std::string& value) {
  if (GetText() == value) return;
  SetTextBuf(value);
  Perform(CM_TEXTCHANGED);
}

void TControl::SetPopupMenu(TComponent* menu) {
  if (menu == FPopupMenu) return;
  if (FPopupMenu) FPopupMenu->RemoveFreeNotification(this);
  FPopupMenu = menu;
  if (menu) menu->FreeNotification(this);
}

void TControl::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FPopupMenu) FPopupMenu = nullptr;
}

namespace {
// The context menu of Control or of its nearest parent that has one, shown
// at Screen (the pointer) or, when FromKeyboard, at that control's client
// origin; false when none opened (none set, or a control being designed).
bool ShowContextMenu(TControl* Control, TPoint Screen, bool FromKeyboard) {
  for (TControl* c = Control; c; c = c->Parent()) {
    if (IsDesigning(c) || DesignerOf(c)) return false;
    auto* menu = dynamic_cast<TPopupMenu*>(c->PopupMenu());
    if (!menu) continue;
    if (FromKeyboard) Screen = c->ClientToScreen(TPoint{0, 0});
    ReleaseCapture();
    menu->SetPopupComponent(c);
    menu->Popup(Screen.X, Screen.Y);
    return true;
  }
  return false;
}
}  // namespace

intptr_t TControl::Perform(uint32_t Msg, intptr_t WParam, intptr_t LParam) {
  TMessage m{Msg, WParam, LParam, 0};
  if (ComponentState().Contains(csDesigning) && DesignMessage(this, m)) return m.Result;
  WndProc(m);
  return m.Result;
}

void TControl::WndProc(TMessage& M) {
  switch (M.Msg) {
    case CM_MOUSEENTER:
      CMMouseEnter();
      break;
    case CM_MOUSELEAVE:
      CMMouseLeave();
      break;
    case CM_ENABLEDCHANGED:
      CMEnabledChanged();
      break;
    case CM_VISIBLECHANGED:
      CMVisibleChanged();
      break;
    case CM_TEXTCHANGED:
      CMTextChanged();
      break;
    case CM_FONTCHANGED:
      CMFontChanged();
      break;
    case CM_COLORCHANGED:
      CMColorChanged();
      break;
    case CM_CURSORCHANGED:
      CMCursorChanged();
      break;
    case CM_PARENTFONTCHANGED:
      CMParentFontChanged();
      break;
    case CM_PARENTCOLORCHANGED:
      CMParentColorChanged();
      break;
    case CM_CANCELMODE:
      CMCancelMode(reinterpret_cast<TControl*>(M.LParam));
      break;
    case CM_DIALOGKEY:
      M.Result =
          CMDialogKey(static_cast<Word>(M.WParam), TShiftState::FromBits(static_cast<uint32_t>(M.LParam)))
              ? 1
              : 0;
      break;
    case CM_DIALOGCHAR:
      M.Result = CMDialogChar(static_cast<char32_t>(M.WParam),
                              TShiftState::FromBits(static_cast<uint32_t>(M.LParam)))
                     ? 1
                     : 0;
      break;
    case CM_FOCUSCHANGED:
      CMFocusChanged(reinterpret_cast<TWinControl*>(M.LParam));
      break;
    case CM_DESIGNHITTEST:
      M.Result = CMDesignHitTest({static_cast<int>(M.WParam), static_cast<int>(M.LParam)}) ? 1 : 0;
      break;
    default:
      DefaultHandler(M);
  }
}

void TControl::Click() {
  if (ExecuteControlAction(this)) return;
  if (OnClick) OnClick(this);
}
void TControl::DblClick() {
  if (OnDblClick) OnDblClick(this);
}
void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
}
void TControl::MouseMove(TShiftState Shift, int X, int Y) {
  if (OnMouseMove) OnMouseMove(this, Shift, X, Y);
}
void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (OnMouseUp) OnMouseUp(this, Button, Shift, X, Y);
}

void TControl::BeginDrag(bool Immediate, int Threshold) {
  if (gDrag.Source && gDrag.Source != this) gDrag.Source->EndDrag(false);
  gDrag = {};
  gDrag.Source = this;
  gDrag.Start = gCursorPos;
  gDrag.Threshold = Threshold < 0 ? kDragThreshold : Threshold;
  if (Immediate) {
    StartDrag();
    DragOverAt(gCursorPos);
  }
}

bool TControl::Dragging() const { return gDrag.Source == this && gDrag.Active; }

void TControl::EndDrag(bool Drop) {
  if (gDrag.Source != this) return;
  const TDragState d = gDrag;
  gDrag = {};
  if (!d.Active) return;
  TControl* target = Drop && d.Target && gLive.count(d.Target) ? d.Target : nullptr;
  DragCursor(this, false, false);
  if (d.DesignOver && d.DesignOver != target && gLive.count(d.DesignOver))
    DesignDrag(d.DesignOver, dmDragLeave, gCursorPos, this);
  if (target && d.DesignTarget)
    DesignDrag(target, dmDragDrop, target->ClientToScreen(d.TargetPos), this);
  else if (target && target->OnDragDrop)
    target->OnDragDrop(target, this, d.TargetPos.X, d.TargetPos.Y);
  if (gLive.count(this) && OnEndDrag) {
    TPoint p = target ? d.TargetPos : TPoint{0, 0};
    OnEndDrag(this, target, p.X, p.Y);
  }
}
bool TControl::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  bool handled = false;
  if (OnMouseWheel) OnMouseWheel(this, Shift, WheelDelta, MousePos, handled);
  return handled;
}

void TControl::CMMouseEnter() {
  if (OnMouseEnter) OnMouseEnter(this);
}
void TControl::CMMouseLeave() {
  if (OnMouseLeave) OnMouseLeave(this);
}
void TControl::CMEnabledChanged() {
  Invalidate();
}
void TControl::CMVisibleChanged() {
  if (FParent) FParent->Invalidate();
}
void TControl::CMTextChanged() {
  Invalidate();
}
void TControl::CMFontChanged() {
  Invalidate();
}
void TControl::CMColorChanged() {
  Invalidate();
}
void TControl::CMCursorChanged() {}
void TControl::CMParentFontChanged() {
  if (FParentFont && FParent) {
    FFont->Assign(&FParent->Font());
    FParentFont = true;
  }
}
void TControl::CMParentColorChanged() {
  if (FParentColor && FParent) {
    SetColor(FParent->Color());
    FParentColor = true;
  }
}
void TControl::CMCancelMode(TControl*) {}
bool TControl::CMDialogKey(Word, TShiftState) {
  return false;
}
bool TControl::CMDialogChar(char32_t, TShiftState) {
  return false;
}
void TControl::CMFocusChanged(TWinControl*) {}

void TControl::Invalidate() {
  if (FWindowed || !FParent || !FParent->HandleAllocated()) return;
  TWinControl::TMargins m = FParent->NonClientMargins();
  WidgetOf(FParent)->update(QRect(FLeft + m.Left, FTop + m.Top, FWidth, FHeight));
}

void TControl::Update() {
  if (FParent) FParent->Update();
}

void TControl::Repaint() {
  Invalidate();
  Update();
}

namespace {
// Restacks the children kept above their siblings on top (list and windows).
void RaiseKeptAbove(TWinControl* parent, std::vector<TControl*>& list) {
  std::vector<TControl*> kept;
  for (TControl* c : list)
    if (c->KeepAbove()) kept.push_back(c);
  if (kept.empty()) return;
  std::erase_if(list, [](TControl* c) { return c->KeepAbove(); });
  list.insert(list.end(), kept.begin(), kept.end());
  for (TControl* c : kept)
    if (c->IsWindowed() && static_cast<TWinControl*>(c)->HandleAllocated()) WidgetOf(static_cast<TWinControl*>(c))->raise();
  (void)parent;
}

// The window order of parent's children follows the list.
void RestackWindows(std::vector<TControl*>& list) {
  for (TControl* c : list)
    if (c->IsWindowed() && static_cast<TWinControl*>(c)->HandleAllocated()) WidgetOf(static_cast<TWinControl*>(c))->raise();
}
}  // namespace

void TControl::BringToFront() {
  if (FParent) {
    auto& list = FParent->FControls;
    list.erase(std::find(list.begin(), list.end(), this));
    list.push_back(this);
    if (!FKeepAbove) {
      // Kept above the others: the control goes just below them.
      RaiseKeptAbove(FParent, list);
      if (FWindowed && static_cast<TWinControl*>(this)->HandleAllocated()) {
        WidgetOf(static_cast<TWinControl*>(this))->raise();
        RaiseKeptAbove(FParent, list);
      }
      Invalidate();
      return;
    }
  } else if (FWindowed) {
    auto it = std::find(gTopLevels.begin(), gTopLevels.end(), this);
    if (it != gTopLevels.end()) {
      gTopLevels.erase(it);
      gTopLevels.push_back(static_cast<TWinControl*>(this));
    }
  }
  if (FWindowed && static_cast<TWinControl*>(this)->HandleAllocated()) {
    QWidget* w = WidgetOf(static_cast<TWinControl*>(this));
    // The offscreen platform has no stacking of windows.
    if (!w->isWindow() || QGuiApplication::platformName() != "offscreen") w->raise();
  }
  Invalidate();
}

void TControl::SendToBack() {
  if (FParent) {
    auto& list = FParent->FControls;
    list.erase(std::find(list.begin(), list.end(), this));
    list.insert(list.begin(), this);
  }
  if (FWindowed && static_cast<TWinControl*>(this)->HandleAllocated()) {
    QWidget* w = WidgetOf(static_cast<TWinControl*>(this));
    if (!w->isWindow() || QGuiApplication::platformName() != "offscreen") w->lower();
  }
  Invalidate();
}


void TControl::SetKeepAbove(bool Value) {
  if (Value == FKeepAbove) return;
  FKeepAbove = Value;
  if (Value && FParent) BringToFront();
}

void TControl::PlaceAbove(TControl* Sibling) {
  if (!FParent || !Sibling || Sibling == this || Sibling->FParent != FParent) return;
  auto& list = FParent->FControls;
  list.erase(std::find(list.begin(), list.end(), this));
  list.insert(std::find(list.begin(), list.end(), Sibling) + 1, this);
  RaiseKeptAbove(FParent, list);
  RestackWindows(list);
  Invalidate();
  Sibling->Invalidate();
}

void TControl::PlaceBelow(TControl* Sibling) {
  if (!FParent || !Sibling || Sibling == this || Sibling->FParent != FParent) return;
  auto& list = FParent->FControls;
  list.erase(std::find(list.begin(), list.end(), this));
  list.insert(std::find(list.begin(), list.end(), Sibling), this);
  RaiseKeptAbove(FParent, list);
  RestackWindows(list);
  Invalidate();
  Sibling->Invalidate();
}

bool TControl::MouseCapture() const {
  return gCapture == this;
}
void TControl::SetMouseCapture(bool value) {
  if (value)
    SetCaptureControl(this);
  else if (gCapture == this)
    ReleaseCapture();
}

// ---- TWinControl ----------------------------------------------------------

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner), FImpl(std::make_unique<TWinControlImpl>()) {
  FWindowed = true;
  FParentColor = false;
  FColor = clBtnFace;
  gTopLevels.push_back(this);
}

TWinControl::~TWinControl() {
  Destroying();
  Forget(this, false);
  while (!FControls.empty()) {
    TControl* c = FControls.back();
    RemoveControl(c);
    delete c;
  }
  DestroyHandle();
  if (Parent()) Parent()->RemoveControl(this);
  std::erase(gTopLevels, this);
}

void TWinControl::InsertControl(TControl* AControl) {
  if (AControl->IsWindowed()) {
    // A top-level window becomes a child: its window is made again inside.
    std::erase(gTopLevels, static_cast<TWinControl*>(AControl));
    static_cast<TWinControl*>(AControl)->DestroyHandle();
  }
  FControls.push_back(AControl);
  if (!AControl->FKeepAbove) RaiseKeptAbove(this, FControls);
  if (AControl->IsWindowed()) FTabList.push_back(static_cast<TWinControl*>(AControl));
  AControl->FParent = this;
  if (AControl->FParentFont) AControl->Perform(CM_PARENTFONTCHANGED);
  if (AControl->FParentColor) AControl->Perform(CM_PARENTCOLORCHANGED);
  Perform(CM_CONTROLCHANGE, reinterpret_cast<intptr_t>(AControl), 1);
  if (AControl->FParent != this) return;
  AControl->UpdateAnchorRules();
  if (AControl->IsWindowed()) static_cast<TWinControl*>(AControl)->UpdateShowing();
  AlignControl(AControl);
  AControl->Invalidate();
}

void TWinControl::RemoveControl(TControl* AControl) {
  if (AControl->FParent != this) return;
  Forget(AControl, !AControl->ComponentState().Contains(csDestroying));
  if (AControl->IsWindowed()) static_cast<TWinControl*>(AControl)->DestroyHandle();
  AControl->Invalidate();
  Perform(CM_CONTROLCHANGE, reinterpret_cast<intptr_t>(AControl), 0);
  std::erase(FControls, AControl);
  if (AControl->IsWindowed()) {
    std::erase(FTabList, static_cast<TWinControl*>(AControl));
    if (!AControl->ComponentState().Contains(csDestroying))
      gTopLevels.push_back(static_cast<TWinControl*>(AControl));
  }
  AControl->FParent = nullptr;
  if (!ComponentState().Contains(csDestroying)) Realign();
}

bool TWinControl::ContainsControl(const TControl* Control) const {
  for (const TControl* c = Control; c; c = c->Parent())
    if (c == this) return true;
  return false;
}

TControl* TWinControl::ControlAtPos(TPoint Pos, bool AllowDisabled, bool AllowWinControls) const {
  for (auto it = FControls.rbegin(); it != FControls.rend(); ++it) {
    TControl* c = *it;
    if (!AllowWinControls && c->IsWindowed()) continue;
    if (!c->Visible() || (!AllowDisabled && !c->Enabled())) continue;
    if (c->BoundsRect().Contains(Pos)) return c;
  }
  return nullptr;
}

void TWinControl::Broadcast(TMessage& Message) {
  for (TControl* c : std::vector<TControl*>(FControls)) {
    c->WndProc(Message);
    if (Message.Result != 0) return;
  }
}

void TWinControl::NotifyControls(uint32_t Msg) {
  TMessage m{Msg, 0, 0, 0};
  Broadcast(m);
}

int TWinControl::TabOrder() const {
  if (!Parent()) return -1;
  const auto& list = Parent()->FTabList;
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void TWinControl::SetTabOrder(int value) {
  if (ComponentState().Contains(csLoading)) {
    // Placed once the parent is loaded, when all siblings are there.
    FTabOrderWanted = value;
    return;
  }
  if (!Parent()) return;
  auto& list = Parent()->FTabList;
  std::erase(list, this);
  if (value < 0 || value > static_cast<int>(list.size())) value = static_cast<int>(list.size());
  list.insert(list.begin() + value, this);
}

void TWinControl::GetTabOrderList(std::vector<TWinControl*>& List) {
  for (TWinControl* c : FTabList) {
    List.push_back(c);
    c->GetTabOrderList(List);
  }
}

TWinControl* TWinControl::FindNextControl(TWinControl* CurControl, bool GoForward, bool CheckTabStop,
                                          bool CheckParent) {
  std::vector<TWinControl*> list;
  GetTabOrderList(list);
  if (list.empty()) return nullptr;
  int n = static_cast<int>(list.size());
  auto found = std::find(list.begin(), list.end(), CurControl);
  int start = found == list.end() ? (GoForward ? n - 1 : 0) : static_cast<int>(found - list.begin());
  int i = start;
  do {
    i = GoForward ? (i + 1) % n : (i + n - 1) % n;
    TWinControl* c = list[i];
    if (c->CanFocus() && (!CheckTabStop || c->TabStop()) && (!CheckParent || c->Parent() == this)) return c;
  } while (i != start);
  return nullptr;
}

void TWinControl::SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop) {
  if (TWinControl* c = FindNextControl(CurControl, GoForward, CheckTabStop, !CheckTabStop)) c->SetFocus();
}

void TWinControl::ShowControl(TControl*) {
  if (Parent()) Parent()->ShowControl(this);
}

void TWinControl::SelectFirst() {
  TWinControl* c = FindNextControl(nullptr, true, true, false);
  if (!c) c = FindNextControl(nullptr, true, false, false);
  if (c) c->SetFocus();
}

bool TWinControl::CanFocus() const {
  for (const TControl* c = this; c; c = c->Parent())
    if (!c->Visible() || !c->Enabled()) return false;
  return true;
}

bool TWinControl::Focused() const {
  return gFocused == this;
}

void TWinControl::SetFocus() {
  if (gFocused == this) return;
  if (!CanFocus()) throw EInvalidOperation("Cannot focus a disabled or invisible window");
  ChangeFocus(this);
}

void TWinControl::DisableAlign() {
  ++FAlignLevel;
}

void TWinControl::EnableAlign() {
  if (FAlignLevel > 0 && --FAlignLevel == 0 && FControlState.Contains(csAlignmentNeeded)) Realign();
}

void TWinControl::Realign() {
  AlignControl(nullptr);
}

void TWinControl::AlignControl(TControl* AControl) {
  if (ComponentState().Contains(csDestroying)) return;
  if (FAlignLevel != 0 || ComponentState().Contains(csLoading)) {
    FControlState.Include(csAlignmentNeeded);
    return;
  }
  DisableAlign();
  TRect r = ClientRect();
  AdjustClientRect(r);
  AlignControls(AControl, r);
  FControlState.Exclude(csAlignmentNeeded);
  EnableAlign();
  AdjustSize();
}

void TWinControl::AdjustClientRect(TRect&) {}

void TWinControl::CreateParams(TCreateParams& Params) const {
  Params.Style = WS_CLIPCHILDREN | WS_CLIPSIBLINGS | (Parent() ? WS_CHILD : 0) | (FTabStop ? WS_TABSTOP : 0);
  Params.ExStyle = 0;
  Params.X = Left();
  Params.Y = Top();
  Params.Width = Width();
  Params.Height = Height();
  Params.WndParent = Parent();
  Params.WindowClass.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
}

TWinControl::TMargins TWinControl::NonClientMargins() const {
  TCreateParams params;
  CreateParams(params);
  int b = FBorderWidth + ((params.Style & WS_BORDER) ? 1 : 0) + ((params.ExStyle & WS_EX_CLIENTEDGE) ? 2 : 0);
  return {b, b, b, b};
}

void TWinControl::WMNCPaint(TCanvas& Canvas) {
  TMargins m = NonClientMargins();
  if (m.Left == 0 && m.Top == 0 && m.Right == 0 && m.Bottom == 0) return;
  TPoint size = WindowSize(this);
  int w = size.X, h = size.Y;
  auto frame = [&](int inset, TColor topLeft, TColor bottomRight) {
    int l = inset, t = inset, r = w - inset, b = h - inset;
    Canvas.SetBrushColor(topLeft);
    Canvas.FillRect(Rect(l, t, r, t + 1));
    Canvas.FillRect(Rect(l, t, l + 1, b));
    Canvas.SetBrushColor(bottomRight);
    Canvas.FillRect(Rect(l, b - 1, r, b));
    Canvas.FillRect(Rect(r - 1, t, r, b));
  };
  Canvas.SetBrushColor(Color());
  Canvas.FillRect(Rect(0, 0, w, h));
  TCreateParams params;
  CreateParams(params);
  if (params.ExStyle & WS_EX_CLIENTEDGE) {
    frame(0, clGray, clWhite);
    frame(1, clBlack, clSilver);
  } else if (params.Style & WS_BORDER) {
    frame(0, clBlack, clBlack);
  }
}

void TWinControl::AlignControls(TControl* AControl, TRect& Rect) {
  TPoint parentSize{Rect.Right, Rect.Bottom};
  auto insertBefore = [this](TControl* c1, TControl* c2, TAlign a) {
    switch (a) {
      case alTop:
        return c1->Top() < c2->Top();
      case alBottom:
        return c1->Top() + c1->Height() >= c2->Top() + c2->Height();
      case alLeft:
        return c1->Left() < c2->Left();
      case alRight:
        return c1->Left() + c1->Width() >= c2->Left() + c2->Width();
      case alCustom:
        return CustomAlignInsertBefore(c1, c2);
      default:
        return false;
    }
  };
  auto place = [&](TControl* c, TAlign a) {
    int l = c->Left(), t = c->Top(), w = c->Width(), h = c->Height();
    switch (a) {
      case alTop:
        l = Rect.Left;
        t = Rect.Top;
        w = Rect.Width();
        Rect.Top += h;
        break;
      case alBottom:
        l = Rect.Left;
        t = Rect.Bottom - h;
        w = Rect.Width();
        Rect.Bottom -= h;
        break;
      case alLeft:
        l = Rect.Left;
        t = Rect.Top;
        h = Rect.Height();
        Rect.Left += w;
        break;
      case alRight:
        l = Rect.Right - w;
        t = Rect.Top;
        h = Rect.Height();
        Rect.Right -= w;
        break;
      case alClient:
        l = Rect.Left;
        t = Rect.Top;
        w = Rect.Width();
        h = Rect.Height();
        break;
      case alCustom:
        CustomAlignPosition(c, l, t, w, h);
        break;
      case alNone: {
        TAnchors an = c->Anchors();
        if (an == TAnchors{akLeft, akTop} || c->FOriginalParentSize.X == 0 || c->FOriginalParentSize.Y == 0)
          return;
        if (an.Contains(akRight)) {
          if (an.Contains(akLeft))
            w = parentSize.X - (c->FOriginalParentSize.X - c->FAnchorRules.X);
          else
            l = parentSize.X - (c->FOriginalParentSize.X - c->FAnchorRules.X);
        } else if (!an.Contains(akLeft)) {
          l = c->FAnchorRules.X * parentSize.X / c->FOriginalParentSize.X - w / 2;
        }
        if (an.Contains(akBottom)) {
          if (an.Contains(akTop))
            h = parentSize.Y - (c->FOriginalParentSize.Y - c->FAnchorRules.Y);
          else
            t = parentSize.Y - (c->FOriginalParentSize.Y - c->FAnchorRules.Y);
        } else if (!an.Contains(akTop)) {
          t = c->FAnchorRules.Y * parentSize.Y / c->FOriginalParentSize.Y - h / 2;
        }
        break;
      }
    }
    c->FInAlign = true;
    try {
      c->SetBounds(l, t, w, h);
    } catch (...) {
      c->FInAlign = false;
      throw;
    }
    c->FInAlign = false;
    // A size limit may have changed the extent the rectangle assumed.
    if (a == alTop) Rect.Top += c->Height() - h;
    if (a == alBottom) Rect.Bottom -= c->Height() - h;
    if (a == alLeft) Rect.Left += c->Width() - w;
    if (a == alRight) Rect.Right -= c->Width() - w;
  };
  for (TAlign a : {alTop, alBottom, alLeft, alRight, alClient, alCustom, alNone}) {
    std::vector<TControl*> list;
    if (AControl && AControl->Align() == a && (a == alNone || AControl->Visible())) list.push_back(AControl);
    for (TControl* c : FControls) {
      if (c == AControl || c->Align() != a || (a != alNone && !c->Visible())) continue;
      size_t j = 0;
      while (j < list.size() && !insertBefore(c, list[j], a)) ++j;
      list.insert(list.begin() + j, c);
    }
    for (TControl* c : list) place(c, a);
  }
}

bool TWinControl::CanAutoSize(int& NewWidth, int& NewHeight) {
  int right = 0, bottom = 0;
  bool any = false;
  for (TControl* c : FControls) {
    if (!c->Visible() || c->Align() != alNone) continue;
    any = true;
    right = std::max(right, c->Left() + c->Width());
    bottom = std::max(bottom, c->Top() + c->Height());
  }
  if (!any) return false;
  TRect cr = ClientRect();
  NewWidth = right + (Width() - cr.Width());
  NewHeight = bottom + (Height() - cr.Height());
  return true;
}

void TWinControl::ScrollBy(int DeltaX, int DeltaY) {
  for (TControl* c : FControls) {
    c->FLeft += DeltaX;
    c->FTop += DeltaY;
    if (c->IsWindowed()) static_cast<TWinControl*>(c)->BoundsChanged(false);
  }
  Invalidate();
}

void TWinControl::SetBorderWidth(int value) {
  if (value == FBorderWidth) return;
  FBorderWidth = value;
  Realign();
  Invalidate();
}

TRect TWinControl::ClientRect() const {
  TMargins m = NonClientMargins();
  TPoint size = WindowSize(this);
  return Rect(0, 0, std::max(0, size.X - m.Left - m.Right), std::max(0, size.Y - m.Top - m.Bottom));
}

void TWinControl::SetClientSize(int w, int h) {
  TMargins m = NonClientMargins(), f = WindowFrame();
  SetBounds(Left(), Top(), w + m.Left + m.Right + f.Left + f.Right, h + m.Top + m.Bottom + f.Top + f.Bottom);
}

TPoint TWinControl::ClientOrigin() const {
  TMargins m = NonClientMargins();
  TMargins f = WindowFrame();
  TPoint o = Parent() ? Parent()->ClientOrigin() : TPoint{0, 0};
  return {o.X + Left() + f.Left + m.Left, o.Y + Top() + f.Top + m.Top};
}

void TWinControl::BoundsChanged(bool Resized) {
  if (HandleAllocated()) {
    QWidget* w = FImpl->Widget;
    if (Parent()) {
      TMargins pm = Parent()->NonClientMargins();
      w->setGeometry(Left() + pm.Left, Top() + pm.Top, Width(), Height());
    } else {
      // The window system draws its frame around the window.
      TMargins f = WindowFrame();
      TPoint size = WindowSize(this);
      w->setGeometry(Left() + f.Left, Top() + f.Top, size.X, size.Y);
    }
  }
  if (Resized) {
    Realign();
    if (!ComponentState().Contains(csLoading)) Perform(WM_SIZE);
  }
}

void TWinControl::GetChildren(const TGetChildProc& proc, TComponent* root) {
  // The root gives first the components it owns that lie on no parent
  // (menus, action lists, data sets), then its controls.
  if (this == root)
    for (int i = 0; i < ComponentCount(); ++i)
      if (!Components(i)->HasParent()) proc(Components(i));
  for (TControl* c : std::vector<TControl*>(FControls))
    if (c->Owner() == root) proc(c);
}

void TWinControl::Loaded() {
  TControl::Loaded();
  std::stable_sort(FTabList.begin(), FTabList.end(), [](TWinControl* a, TWinControl* b) {
    auto key = [](TWinControl* c) { return c->FTabOrderWanted < 0 ? INT32_MAX : c->FTabOrderWanted; };
    return key(a) < key(b);
  });
  for (TWinControl* c : FTabList) c->FTabOrderWanted = -1;
  Realign();
  if (Parent()) UpdateShowing();
}

// ---- handles ---------------------------------------------------------------

bool TWinControl::HandleAllocated() const {
  return FImpl->Widget != nullptr;
}

void TWinControl::HandleNeeded() {
  if (HandleAllocated()) return;
  if (Parent()) Parent()->HandleNeeded();
  if (!HandleAllocated()) CreateHandle();
}

uintptr_t TWinControl::Handle() {
  HandleNeeded();
  return reinterpret_cast<uintptr_t>(FImpl->Widget);
}

void TWinControl::CreateHandle() {
  if (HandleAllocated()) return;
  CreateWnd();
  BoundsChanged(false);
  // A new window lies on top: the siblings kept above go over it again.
  if (Parent() && !KeepAbove()) RaiseKeptAbove(Parent(), Parent()->FControls);
  bool made = false;
  for (TWinControl* c : FTabList)
    if (c->Visible() && !c->HandleAllocated()) c->CreateHandle(), made = true;
  // Made in the tab order, the windows lie in the order of the controls.
  if (made) RestackWindows(FControls), RaiseKeptAbove(this, FControls);
  FImpl->Widget->setVisible(FVisible);
}

void TWinControl::CreateWnd() {
  EnsureQtApplication();
  QWidget* parent = Parent() ? WidgetOf(Parent()) : nullptr;
  TCreateParams params;
  CreateParams(params);
  auto* w = new TControlWidget(this, parent);
  FImpl->Widget = w;
  if (!parent) {
    Qt::WindowFlags flags = Qt::Window;
    if (params.Style & WS_POPUP) flags |= Qt::FramelessWindowHint;
    if (params.ExStyle & WS_EX_TOOLWINDOW) flags |= Qt::Tool;
    if (params.ExStyle & WS_EX_TOPMOST) flags |= Qt::WindowStaysOnTopHint;
    if (params.ExStyle & WS_EX_NOACTIVATE) {
      flags |= Qt::WindowDoesNotAcceptFocus;
      w->setAttribute(Qt::WA_ShowWithoutActivating);
    }
    w->setWindowFlags(flags);
  }
  w->setMouseTracking(true);
  w->setFocusPolicy(Qt::NoFocus);
  w->setEnabled(Enabled());
  w->setCursor(QtCursor(Cursor()));
  if (!parent) w->setWindowTitle(QString::fromStdString(GetText()));
}

void TWinControl::DestroyWnd() {
  for (TWinControl* f : EmbeddedForms(this)) f->DestroyHandle();
  for (TWinControl* c : FTabList) c->DestroyHandle();
  TControlWidget* w = FImpl->Widget;
  FImpl->Widget = nullptr;
  FImpl->Timers.clear();
  w->Detach();
  w->hide();
  w->setParent(nullptr);
  // The windows it owns (a modal window shown above it) belong to their
  // own controls and outlive it.
  for (QWidget* child : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (child->isWindow()) {
      const bool shown = child->isVisible();
      child->setParent(nullptr, child->windowFlags());
      if (shown) child->show();
    }
  w->deleteLater();
}

void TWinControl::DestroyHandle() {
  if (HandleAllocated()) DestroyWnd();
}

void TWinControl::RecreateWnd() {
  // New styles may change the frame, hence the client area.
  Realign();
  if (!HandleAllocated()) return;
  DestroyHandle();
  UpdateShowing();
}

void TWinControl::UpdateShowing() {
  // A top-level window that shows comes to the front of the window order,
  // as the window system puts it (a pop-up above the form it opens from).
  if (!Parent() && Showing() && !(HandleAllocated() && FImpl->Widget->isVisible())) {
    auto it = std::find(gTopLevels.begin(), gTopLevels.end(), this);
    if (it != gTopLevels.end()) std::rotate(it, it + 1, gTopLevels.end());
  }
  if (!HandleAllocated()) {
    if (Showing()) {
      if (Parent() && !Parent()->HandleAllocated()) return;
      CreateHandle();
      for (TWinControl* f : EmbeddedForms(this)) f->UpdateShowing();
    }
    return;
  }
  FImpl->Widget->setVisible(FVisible);
  bool made = false;
  for (TWinControl* c : FTabList) {
    const bool had = c->HandleAllocated();
    c->UpdateShowing();
    made = made || (!had && c->HandleAllocated());
  }
  if (made) RestackWindows(FControls), RaiseKeptAbove(this, FControls);
  for (TWinControl* f : EmbeddedForms(this)) f->UpdateShowing();
}

void TWinControl::SetTimer(int id, int ms) {
  HandleNeeded();
  KillTimer(id);
  FImpl->Timers[id] = FImpl->Widget->startTimer(ms);
}

void TWinControl::KillTimer(int id) {
  auto it = FImpl->Timers.find(id);
  if (it == FImpl->Timers.end()) return;
  if (FImpl->Widget) FImpl->Widget->killTimer(it->second);
  FImpl->Timers.erase(it);
}

void TWinControl::Invalidate() {
  if (HandleAllocated()) FImpl->Widget->update();
}

void TWinControl::Update() {
  if (!HandleAllocated()) return;
  QCoreApplication::sendPostedEvents(FImpl->Widget->window(), QEvent::UpdateRequest);
}

// ---- TWinControl notifications ---------------------------------------------

void TWinControl::WndProc(TMessage& M) {
  switch (M.Msg) {
    case CM_ENTER:
      CMEnter(M.WParam);
      break;
    case CM_EXIT:
      CMExit(M.WParam);
      break;
    case WM_SETFOCUS:
      WMSetFocus(reinterpret_cast<TWinControl*>(M.WParam));
      break;
    case WM_KILLFOCUS:
      WMKillFocus(reinterpret_cast<TWinControl*>(M.WParam));
      break;
    case CM_CONTROLCHANGE:
      CMControlChange(reinterpret_cast<TControl*>(M.WParam), M.LParam != 0);
      break;
    case WM_SIZE:
      WMSize();
      break;
    case WM_TIMER:
      WMTimer(static_cast<int>(M.WParam));
      break;
    case WM_NCHITTEST:
      M.Result = WMNCHitTest({static_cast<int>(M.WParam), static_cast<int>(M.LParam)});
      break;
    case WM_MOUSEACTIVATE:
      M.Result = WMMouseActivate(static_cast<int>(M.LParam));
      break;
    case WM_GETDLGCODE:
      M.Result = WMGetDlgCode();
      break;
    case WM_CANCELMODE:
      WMCancelMode();
      break;
    case WM_ERASEBKGND:
      M.Result = WMEraseBkgnd(*reinterpret_cast<TCanvas*>(M.WParam)) ? 1 : 0;
      break;
    default:
      TControl::WndProc(M);
  }
}

void TWinControl::KeyDown(Word& Key, TShiftState Shift) {
  if (OnKeyDown) OnKeyDown(this, Key, Shift);
}
void TWinControl::KeyUp(Word& Key, TShiftState Shift) {
  if (OnKeyUp) OnKeyUp(this, Key, Shift);
}
void TWinControl::KeyPress(char32_t& Key) {
  if (OnKeyPress) OnKeyPress(this, Key);
}
void TWinControl::CMEnter(intptr_t) {
  DoEnter();
}
void TWinControl::CMExit(intptr_t) {
  DoExit();
}
void TWinControl::DoEnter() {
  if (OnEnter) OnEnter(this);
}
void TWinControl::DoExit() {
  if (OnExit) OnExit(this);
}
void TWinControl::WMSetFocus(TWinControl*) {}
void TWinControl::WMKillFocus(TWinControl*) {}

bool TWinControl::CMDialogKey(Word CharCode, TShiftState Shift) {
  if (!Parent() && !Shift.Contains(ssAlt)) {
    // A top-level window walks the tab order on Tab and the arrows.
    TWinControl* cur = gFocused && ContainsControl(gFocused) ? gFocused : nullptr;
    if (CharCode == VK_TAB && !Shift.Contains(ssCtrl)) {
      SelectNext(cur, !Shift.Contains(ssShift), true);
      return true;
    }
    if (cur && cur->Parent() &&
        (CharCode == VK_LEFT || CharCode == VK_RIGHT || CharCode == VK_UP || CharCode == VK_DOWN)) {
      cur->Parent()->SelectNext(cur, CharCode == VK_RIGHT || CharCode == VK_DOWN, false);
      return true;
    }
  }
  TMessage m{CM_DIALOGKEY, CharCode, static_cast<intptr_t>(ShiftBits(Shift)), 0};
  Broadcast(m);
  return m.Result != 0;
}

bool TWinControl::CMDialogChar(char32_t CharCode, TShiftState Shift) {
  TMessage m{CM_DIALOGCHAR, static_cast<intptr_t>(CharCode), static_cast<intptr_t>(ShiftBits(Shift)), 0};
  Broadcast(m);
  return m.Result != 0;
}

void TWinControl::CMFocusChanged(TWinControl* Focused) {
  TMessage m{CM_FOCUSCHANGED, 0, reinterpret_cast<intptr_t>(Focused), 0};
  Broadcast(m);
}

void TWinControl::CMEnabledChanged() {
  if (!Enabled()) Forget(this, true);
  if (HandleAllocated()) FImpl->Widget->setEnabled(Enabled());
  TControl::CMEnabledChanged();
}

void TWinControl::CMVisibleChanged() {
  UpdateShowing();
  TControl::CMVisibleChanged();
}

void TWinControl::CMColorChanged() {
  TControl::CMColorChanged();
  NotifyControls(CM_PARENTCOLORCHANGED);
}

void TWinControl::CMFontChanged() {
  TControl::CMFontChanged();
  NotifyControls(CM_PARENTFONTCHANGED);
}

void TWinControl::CMCursorChanged() {
  if (HandleAllocated()) FImpl->Widget->setCursor(QtCursor(Cursor()));
}

void TWinControl::CMControlChange(TControl*, bool) {}

void TWinControl::CMTextChanged() {
  TControl::CMTextChanged();
  if (!Parent() && HandleAllocated()) FImpl->Widget->setWindowTitle(QString::fromStdString(GetText()));
}

bool TWinControl::WMEraseBkgnd(TCanvas& Canvas) {
  Canvas.SetBrushColor(Color());
  Canvas.FillRect(ClientRect());
  return true;
}

void TWinControl::PaintWindow(TCanvas&) {}

int TWinControl::WMNCHitTest(TPoint ScreenPos) {
  TPoint p = ScreenToClient(ScreenPos);
  return ClientRect().Contains(p) ? HTCLIENT : HTBORDER;
}

int TWinControl::WMMouseActivate(int HitTest) {
  if (Parent()) return static_cast<int>(Parent()->Perform(WM_MOUSEACTIVATE, 0, HitTest));
  return MA_ACTIVATE;
}

void TWinControl::WMNCButtonDown(TMouseButton Button, int HitTest, TPoint) {
  if (Button != mbLeft || Parent() || !HandleAllocated()) return;
  QWindow* window = FImpl->Widget->windowHandle();
  if (!window) return;
  Qt::Edges edges;
  switch (HitTest) {
    case HTCAPTION:
      window->startSystemMove();
      return;
    case HTLEFT:
      edges = Qt::LeftEdge;
      break;
    case HTRIGHT:
      edges = Qt::RightEdge;
      break;
    case HTTOP:
      edges = Qt::TopEdge;
      break;
    case HTBOTTOM:
      edges = Qt::BottomEdge;
      break;
    case HTTOPLEFT:
      edges = Qt::TopEdge | Qt::LeftEdge;
      break;
    case HTTOPRIGHT:
      edges = Qt::TopEdge | Qt::RightEdge;
      break;
    case HTBOTTOMLEFT:
      edges = Qt::BottomEdge | Qt::LeftEdge;
      break;
    case HTBOTTOMRIGHT:
      edges = Qt::BottomEdge | Qt::RightEdge;
      break;
    default:
      return;
  }
  window->startSystemResize(edges);
}

void TWinControl::WMCancelMode() {
  if (gCapture && ContainsControl(gCapture)) ReleaseCapture();
}

void TWinControl::WMClose() { SetVisible(false); }

// ---- TGraphicControl, TCustomControl ----------------------------------------------

TGraphicControl::TGraphicControl(TComponent* AOwner)
    : TControl(AOwner), FCanvas(std::make_unique<TCanvas>()) {}
TGraphicControl::~TGraphicControl() = default;

namespace {
// Binds a control's own canvas to the paint under way for a scope.
struct TCanvasBinding {
  TCanvas& Own;
  TCanvasBinding(TCanvas& own, const TCanvas& shared, const TControl& c) : Own(own) {
    own.BindPainter(shared.Painter());
    own.Font().Assign(&c.Font());
    own.SetBrushColor(c.Color());
  }
  ~TCanvasBinding() { Own.BindPainter(nullptr); }
};
}  // namespace

void TGraphicControl::PaintControl(TCanvas& canvas) {
  TCanvasBinding bind(*FCanvas, canvas, *this);
  Paint();
}

TCustomControl::TCustomControl(TComponent* AOwner)
    : TWinControl(AOwner), FCanvas(std::make_unique<TCanvas>()) {}
TCustomControl::~TCustomControl() = default;

void TCustomControl::PaintWindow(TCanvas& canvas) {
  TCanvasBinding bind(*FCanvas, canvas, *this);
  Paint();
}

// ---- the Qt side -------------------------------------------------------------

void EnsureQtApplication() {
  if (QCoreApplication::instance()) return;
  // Qt takes the program's name from the first argument.
  static int argc = 1;
  static char* argv[] = {program_invocation_short_name, nullptr};
  new QApplication(argc, argv);
  // Qt's own texts (the file dialogs, the standard buttons) in French, as
  // the rest of the interface; English when the translations are missing.
  static QTranslator translator;
  if (translator.load(QLocale(QLocale::French, QLocale::France), "qtbase", "_",
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(&translator);
  Application->Initialize();
}

QWidget* WidgetOf(TWinControl* control) {
  control->HandleNeeded();
  return TControlAccess::Widget(control);
}

TControlWidget::TControlWidget(TWinControl* control, QWidget* parent)
    : QWidget(parent, parent ? Qt::Widget : Qt::Window), FControl(control) {}

namespace {
uint32_t MessageTime() {
  static const auto start = std::chrono::steady_clock::now();
  return static_cast<uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
}

intptr_t MouseKeyBits(Qt::KeyboardModifiers mods, Qt::MouseButtons buttons) {
  intptr_t k = 0;
  if (buttons & Qt::LeftButton) k |= MK_LBUTTON;
  if (buttons & Qt::RightButton) k |= MK_RBUTTON;
  if (buttons & Qt::MiddleButton) k |= MK_MBUTTON;
  if (mods & Qt::ShiftModifier) k |= MK_SHIFT;
  if (mods & Qt::ControlModifier) k |= MK_CONTROL;
  return k;
}

// The message of a mouse or wheel event received by the widget of w.
TMsg MouseMessage(TWinControl* w, QSinglePointEvent* e) {
  NoteModifiers(e->modifiers(), e->buttons());
  TMsg m;
  m.hwnd = w->Handle();
  m.time = MessageTime();
  QPoint local = e->position().toPoint();
  TPoint origin = WindowOrigin(w);
  m.pt = {origin.X + local.x(), origin.Y + local.y()};
  gCursorPos = m.pt;  // the cursor moves even when a hook eats the input
  TPoint client = w->ScreenToClient(m.pt);
  m.lParam = MakeLParam(client.X, client.Y);
  m.wParam = MouseKeyBits(e->modifiers(), e->buttons());
  int base = e->button() == Qt::RightButton ? WM_RBUTTONDOWN : e->button() == Qt::MiddleButton ? WM_MBUTTONDOWN : WM_LBUTTONDOWN;
  switch (e->type()) {
    case QEvent::MouseButtonPress: m.message = base; break;
    case QEvent::MouseButtonRelease: m.message = base + 1; break;
    case QEvent::MouseButtonDblClick: m.message = base + 2; break;
    case QEvent::Wheel:
      m.message = WM_MOUSEWHEEL;
      m.wParam |= static_cast<intptr_t>(static_cast<uint32_t>(static_cast<QWheelEvent*>(e)->angleDelta().y() & 0xFFFF) << 16);
      m.lParam = MakeLParam(m.pt.X, m.pt.Y);  // screen co-ordinates, as the platform gives them
      break;
    default: m.message = WM_MOUSEMOVE; break;
  }
  return m;
}

// The key message of a key event; with Alt held (or F10) a system key.
TMsg KeyMessage(TWinControl* w, QKeyEvent* e) {
  NoteModifiers(e->modifiers(), QGuiApplication::mouseButtons());
  TMsg m;
  TWinControl* target = gFocused ? gFocused : w;
  m.hwnd = target->Handle();
  m.time = MessageTime();
  m.pt = gCursorPos;
  Word vk = VkFromQt(e->key());
  bool alt = e->modifiers() & Qt::AltModifier;
  bool up = e->type() == QEvent::KeyRelease;
  bool sys = alt || vk == VK_F10 || vk == VK_MENU;
  m.message = up ? (sys ? WM_SYSKEYUP : WM_KEYUP) : (sys ? WM_SYSKEYDOWN : WM_KEYDOWN);
  m.wParam = vk;
  uint32_t data = 1;
  if (alt) data |= KF_ALTDOWN_BIT;
  if (up || e->isAutoRepeat()) data |= KF_REPEAT_BIT;
  if (up) data |= KF_UP_BIT;
  m.lParam = static_cast<intptr_t>(data);
  return m;
}
}  // namespace

TWinControl* FindControl(uintptr_t hwnd) {
  if (!hwnd) return nullptr;
  for (const TControl* c : gLive)
    if (c->IsWindowed()) {
      auto* w = const_cast<TWinControl*>(static_cast<const TWinControl*>(c));
      if (w->HandleAllocated() && w->Handle() == hwnd) return w;
    }
  return nullptr;
}

bool TControlWidget::event(QEvent* e) {
  if (!FControl) return QWidget::event(e);
  std::optional<TMessageTimeScope> stamp;
  if (e->isInputEvent()) stamp.emplace(static_cast<QInputEvent*>(e));
  switch (e->type()) {
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
      Guarded([&] {
        TMsg m = MouseMessage(FControl, static_cast<QMouseEvent*>(e));
        if (!PreDispatchMessage(m) && FControl)
          TControlAccess::DispatchMouse(FControl, static_cast<QMouseEvent*>(e));
      });
      e->accept();
      return true;
    case QEvent::Wheel:
      Guarded([&] {
        TMsg m = MouseMessage(FControl, static_cast<QWheelEvent*>(e));
        if (!PreDispatchMessage(m) && FControl)
          TControlAccess::DispatchWheel(FControl, static_cast<QWheelEvent*>(e));
      });
      e->accept();
      return true;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
      Guarded([&] {
        auto* k = static_cast<QKeyEvent*>(e);
        TMsg m = KeyMessage(FControl, k);
        if (PreDispatchMessage(m) || !FControl) return;
        bool withChar = false;
        if (e->type() == QEvent::KeyPress && !k->text().isEmpty()) {
          // The character the key types comes as a message of its own.
          TMsg c = m;
          c.message = m.message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
          c.wParam = static_cast<intptr_t>(k->text().toUcs4().value(0));
          withChar = !PreDispatchMessage(c);
        }
        if (FControl) TControlAccess::DispatchKey(FControl, k, withChar);
      });
      e->accept();
      return true;
    case QEvent::ShortcutOverride:
      e->accept();
      return true;
    case QEvent::Close:
      // The control decides: a form runs its close query first.
      e->ignore();
      if (isWindow()) Guarded([&] { FControl->WMClose(); });
      return true;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
      if (isWindow()) {
        if (QWindow* window = windowHandle(); window && window != FWatched) {
          FWatched = window;
          window->installEventFilter(this);
        }
        Guarded([&] { TControlAccess::WindowPlaced(FControl, e->type() != QEvent::Show && e->spontaneous()); });
      }
      return QWidget::event(e);
    case QEvent::Leave:
      Guarded([&] {
        if (gMouseControl && WindowOf(gMouseControl) == FControl) SetMouseControl(nullptr);
      });
      return true;
    default:
      return QWidget::event(e);
  }
}

bool DeliverChildKey(TWinControl* Control, QKeyEvent* Event) {
  bool taken = false;
  Guarded([&] {
    TMsg m = KeyMessage(Control, Event);
    if (PreDispatchMessage(m) || !gLive.count(Control)) {
      taken = true;
      return;
    }
    const Word vk = VkFromQt(Event->key());
    if (!vk) return;
    NoteModifiers(Event->modifiers(), QGuiApplication::mouseButtons());
    const TShiftState shift = ShiftFromQt(Event->modifiers(), {});
    Word key = vk;
    gKeys[vk] = Event->type() == QEvent::KeyPress;
    TForm* preview = GetParentForm(Control);
    if (preview && (preview == Control || !preview->KeyPreview())) preview = nullptr;
    if (Event->type() == QEvent::KeyRelease) {
      if (preview) preview->KeyUp(key, shift);
      if (key && gLive.count(Control)) Control->KeyUp(key, shift);
    } else {
      if (preview) preview->KeyDown(key, shift);
      if (key && gLive.count(Control)) Control->KeyDown(key, shift);
    }
    taken = key == 0 || !gLive.count(Control);
  });
  return taken;
}

bool TControlWidget::eventFilter(QObject* watched, QEvent* e) {
  if (watched == FWatched && e->type() == QEvent::Expose && FControl && isWindow())
    Guarded([&] { TControlAccess::WindowPlaced(FControl, false); });
  return QWidget::eventFilter(watched, e);
}

namespace {
std::optional<TWinControl::TMargins> gFrameSeen[2];  // of the others, of tool windows
}

TWinControl::TMargins WindowSystemFrame(bool Tool) {
  std::optional<TWinControl::TMargins>& seen = gFrameSeen[Tool];
  if (!seen) {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return {};
    QWindow probe;
    probe.setFlags(Tool ? Qt::Tool : Qt::Window);
    probe.create();
    QMargins m = probe.frameMargins();
    seen = TWinControl::TMargins{m.left(), m.top(), m.right(), m.bottom()};
  }
  return *seen;
}

void TControlAccess::WindowPlaced(TWinControl* w, bool Moved) {
  QWidget* widget = w->FImpl->Widget;
  if (QWindow* window = widget->windowHandle(); window && window->handle()) {
    // The frame is known once the window system framed the window (no
    // frame counts only once the window is on the screen); a new one
    // places the window anew inside the bounds.
    QMargins q = window->frameMargins();
    if (!q.isNull() || window->isExposed()) {
      const TWinControl::TMargins frame{q.left(), q.top(), q.right(), q.bottom()};
      if (!(window->flags() & Qt::FramelessWindowHint)) gFrameSeen[window->type() == Qt::Tool] = frame;
      TWinControl::TMargins was = w->WindowFrame();
      w->WindowFrameChanged(frame);
      if (!w->HandleAllocated() || w->WindowFrame() != was) return;
    }
  }
  if (!Moved) return;
  // The window system moved or sized the window (the user, or a system
  // move started from the title): the bounds follow, frame included.
  QRect g = widget->geometry();
  TWinControl::TMargins f = w->WindowFrame();
  TRect r = Bounds(g.x() - f.Left, g.y() - f.Top, g.width() + f.Left + f.Right, g.height() + f.Top + f.Bottom);
  if (w->BoundsRect() != r) w->SetBounds(r.Left, r.Top, r.Width(), r.Height());
}

void TControlWidget::paintEvent(QPaintEvent*) {
  if (!FControl) return;
  QPainter p(this);
  Guarded([&] { TControlAccess::Paint(FControl, p); });
}

void TControlWidget::timerEvent(QTimerEvent* e) {
  if (FControl) TControlAccess::Timer(FControl, e->timerId());
}

void TControlAccess::Timer(TWinControl* w, int qtTimerId) {
  for (const auto& [id, qt] : w->FImpl->Timers)
    if (qt == qtTimerId) {
      int tid = id;
      Guarded([&] { w->Perform(WM_TIMER, tid); });
      return;
    }
}

void TControlAccess::Paint(TWinControl* w, QPainter& p) {
  TCanvasPainter cp{&p};
  TCanvas canvas;
  canvas.BindPainter(&cp);
  canvas.Font().Assign(&w->Font());
  w->WMNCPaint(canvas);
  TWinControl::TMargins m = w->NonClientMargins();
  TRect cr = w->ClientRect();
  p.translate(m.Left, m.Top);
  p.setClipRect(0, 0, cr.Width(), cr.Height());
  w->Perform(WM_ERASEBKGND, reinterpret_cast<intptr_t>(&canvas));
  w->PaintWindow(canvas);
  // A designer draws on what a control painted, once it painted.
  auto designPaint = [&canvas](TControl* c) {
    if (!DesignerOf(c)) return;
    TMessage m{WM_PAINT, reinterpret_cast<intptr_t>(&canvas), 0, 0};
    DesignMessage(c, m);
  };
  for (TControl* c : std::vector<TControl*>(w->FControls)) {
    if (c->IsWindowed() || !c->Visible()) continue;
    p.save();
    p.translate(c->Left(), c->Top());
    p.setClipRect(0, 0, c->Width(), c->Height(), Qt::IntersectClip);
    c->PaintControl(canvas);
    if (gLive.count(c)) designPaint(c);
    p.restore();
  }
  if (gLive.count(w)) designPaint(w);
  canvas.BindPainter(nullptr);
}

void TControlAccess::DispatchMouse(TWinControl* w, QMouseEvent* e) {
  TPoint origin = WindowOrigin(w);
  QPoint local = e->position().toPoint();
  TPoint screen{origin.X + local.x(), origin.Y + local.y()};
  gCursorPos = screen;
  NoteModifiers(e->modifiers(), e->buttons());
  TShiftState shift = ShiftFromQt(e->modifiers(), e->buttons());
  TMouseButton button = e->button() == Qt::RightButton    ? mbRight
                        : e->button() == Qt::MiddleButton ? mbMiddle
                                                          : mbLeft;
  if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick) {
    // the button being pressed counts as down
    shift.Include(button == mbLeft ? ssLeft : button == mbRight ? ssRight : ssMiddle);
  }

  TControl* target = gCapture;
  int hit = HTCLIENT;
  if (!target) {
    hit = static_cast<int>(w->Perform(WM_NCHITTEST, screen.X, screen.Y));
    while (hit == HTTRANSPARENT && w->Parent()) {
      w = w->Parent();
      hit = static_cast<int>(w->Perform(WM_NCHITTEST, screen.X, screen.Y));
    }
    if (hit == HTTRANSPARENT) return;
    if (hit == HTCLIENT) {
      TControl* c = w->ControlAtPos(w->ScreenToClient(screen), false);
      target = c ? c : w;
    } else {
      target = w;
    }
  }
  TPoint p = target->ScreenToClient(screen);

  if (gDrag.Source) {
    if (e->type() == QEvent::MouseMove && (e->buttons() & (Qt::LeftButton | Qt::RightButton | Qt::MiddleButton))) {
      if (!gDrag.Active && std::max(std::abs(screen.X - gDrag.Start.X), std::abs(screen.Y - gDrag.Start.Y)) >=
                               gDrag.Threshold)
        StartDrag();
      if (gDrag.Active) {
        DragOverAt(screen);
        return;
      }
    } else if (e->type() == QEvent::MouseButtonRelease) {
      if (gDrag.Active) {
        if (gCapture) ReleaseCapture();
        target->FControlState.Exclude(csLButtonDown);
        target->FControlState.Exclude(csClicked);
        DragOverAt(screen);
        gDrag.Source->EndDrag(true);
        return;
      }
      gDrag = {};
    }
  }

  // A control being designed: its designer first; what the designer lets
  // through reaches the control only where it claims the mouse.
  if (DesignerOf(target)) {
    if (e->type() == QEvent::MouseMove) SetMouseControl(HoverAt(screen));
    uint32_t msg = WM_MOUSEMOVE;
    if (e->type() != QEvent::MouseMove) {
      const uint32_t base = button == mbRight ? WM_RBUTTONDOWN : button == mbMiddle ? WM_MBUTTONDOWN : WM_LBUTTONDOWN;
      msg = e->type() == QEvent::MouseButtonPress     ? base
            : e->type() == QEvent::MouseButtonRelease ? base + 1
                                                      : base + 2;
    }
    TMessage m{msg, MouseKeyBits(e->modifiers(), e->buttons()), MakeLParam(p.X, p.Y), 0};
    if (DesignMessage(target, m) || !gLive.count(target)) return;
    if (!ClaimsMouse(target, p)) {
      if (e->type() == QEvent::MouseButtonRelease && button == mbLeft) {
        target->FControlState.Exclude(csLButtonDown);
        target->FControlState.Exclude(csClicked);
      }
      return;
    }
    if (e->type() == QEvent::MouseMove) {
      if (hit == HTCLIENT) target->MouseMove(shift, p.X, p.Y);
      return;
    }
  }

  switch (e->type()) {
    case QEvent::MouseMove:
      SetMouseControl(HoverAt(screen));
      if (hit == HTMENU && TrackMenuBar(screen)) break;
      if (hit == HTCLIENT && gLive.count(target)) target->MouseMove(shift, p.X, p.Y);
      break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
      // The press is where the mouse is: a control shown, moved or uncovered
      // under a mouse at rest (a screen just opened, a navigator's page of
      // buttons turned) hears of it first, as a move over it would tell it.
      if (!gCapture) {
        SetMouseControl(HoverAt(screen));
        if (!gLive.count(target)) return;
      }
      TWinControl* window = WindowOf(target);
      int activate = MA_ACTIVATE;
      if (!gCapture) {
        activate = static_cast<int>(window->Perform(WM_MOUSEACTIVATE, 0, hit));
        if (activate == MA_NOACTIVATEANDEAT || activate == MA_ACTIVATEANDEAT) return;
      }
      // The focused control of the same window tree hears first that another
      // control takes the mouse; raising cancels the click.
      if (gFocused && RootOf(gFocused) == RootOf(target))
        gFocused->Perform(CM_CANCELMODE, 0, reinterpret_cast<intptr_t>(target));
      if (!gLive.count(window) || !gLive.count(target)) return;
      if (activate != MA_NOACTIVATE && window->TakesFocusOnClick() && window->CanFocus() &&
          !window->Focused())
        window->SetFocus();
      if (!gLive.count(window) || !gLive.count(target)) return;
      if (hit != HTCLIENT) {
        window->WMNCButtonDown(button, hit, screen);
        return;
      }
      TCreateParams params;
      window->CreateParams(params);
      bool dbl = e->type() == QEvent::MouseButtonDblClick && (params.WindowClass.style & CS_DBLCLKS) &&
                 target->ControlStyle().Contains(csDoubleClicks);
      if (button == mbLeft) {
        if (target->ControlStyle().Contains(csCaptureMouse)) SetCaptureControl(target);
        if (!dbl && target->ControlStyle().Contains(csClickEvents)) target->FControlState.Include(csClicked);
        target->FControlState.Include(csLButtonDown);
        if (dbl) target->DblClick();
        if (!gLive.count(target)) return;
      }
      if (dbl) shift.Include(ssDouble);
      target->MouseDown(button, shift, p.X, p.Y);
      break;
    }
    case QEvent::MouseButtonRelease:
      if (button == mbLeft) {
        if (target->ControlStyle().Contains(csCaptureMouse) && gCapture == target) ReleaseCapture();
        target->FControlState.Exclude(csLButtonDown);
        if (target->FControlState.Contains(csClicked)) {
          target->FControlState.Exclude(csClicked);
          if (target->ClientRect().Contains(p)) target->Click();
          if (!gLive.count(target)) return;
        }
      }
      if (hit == HTCLIENT) {
        target->MouseUp(button, shift, p.X, p.Y);
        if (button == mbRight && gLive.count(target)) ShowContextMenu(target, screen, false);
      }
      break;
    default:
      break;
  }
}

void TControlAccess::DispatchWheel(TWinControl* w, QWheelEvent* e) {
  TPoint origin = WindowOrigin(w);
  QPoint local = e->position().toPoint();
  TPoint screen{origin.X + local.x(), origin.Y + local.y()};
  gCursorPos = screen;
  NoteModifiers(e->modifiers(), e->buttons());
  TShiftState shift = ShiftFromQt(e->modifiers(), e->buttons());
  int delta = e->angleDelta().y();
  TControl* c = gCapture ? gCapture : w->ControlAtPos(w->ScreenToClient(screen), false);
  if (!c) c = w;
  for (; c; c = c->Parent())
    if (c->DoMouseWheel(shift, delta, screen) || !gLive.count(c)) return;
}

void TControlAccess::DispatchKey(TWinControl* w, QKeyEvent* e, bool WithChar) {
  TWinControl* target = gFocused ? gFocused : w;
  Word vk = VkFromQt(e->key());
  if (gDrag.Active && vk == VK_ESCAPE) {
    if (e->type() == QEvent::KeyPress) gDrag.Source->EndDrag(false);
    return;
  }
  NoteModifiers(e->modifiers(), QGuiApplication::mouseButtons());
  TShiftState shift = ShiftFromQt(e->modifiers(), {});
  // A control being designed: the keys and characters go to its designer;
  // it edits nothing itself. A system key the designer leaves goes on to
  // the window's accelerators.
  if (DesignerOf(target)) {
    const bool up = e->type() == QEvent::KeyRelease;
    const bool alt = e->modifiers() & Qt::AltModifier;
    const bool sys = alt || vk == VK_F10 || vk == VK_MENU;
    if (vk) gKeys[vk] = !up;
    uint32_t data = 1;
    if (alt) data |= KF_ALTDOWN_BIT;
    if (up || e->isAutoRepeat()) data |= KF_REPEAT_BIT;
    if (up) data |= KF_UP_BIT;
    bool consumed = false;
    if (vk) {
      TMessage m{up ? (sys ? WM_SYSKEYUP : WM_KEYUP) : (sys ? WM_SYSKEYDOWN : WM_KEYDOWN), vk,
                 static_cast<intptr_t>(data), 0};
      consumed = DesignMessage(target, m);
    }
    if (!up && WithChar && !e->text().isEmpty() && gLive.count(target)) {
      TMessage c{sys ? WM_SYSCHAR : WM_CHAR, static_cast<intptr_t>(e->text().toUcs4().value(0)),
                 static_cast<intptr_t>(data), 0};
      consumed = DesignMessage(target, c) || consumed;
    }
    if (consumed || !sys || up || !gLive.count(target)) return;
    TWinControl* root = RootOf(target);
    if (vk) root->Perform(CM_DIALOGKEY, vk, static_cast<intptr_t>(ShiftBits(shift)));
    if (WithChar && !e->text().isEmpty() && gLive.count(root))
      root->Perform(CM_DIALOGCHAR, static_cast<intptr_t>(e->text().toUcs4().value(0)),
                    static_cast<intptr_t>(ShiftBits(shift)));
    return;
  }
  // A form with KeyPreview sees the keys of its controls first; a key or
  // character it clears goes no further.
  TForm* preview = GetParentForm(target);
  if (preview && (preview == target || !preview->KeyPreview())) preview = nullptr;
  if (e->type() == QEvent::KeyRelease) {
    if (vk) {
      gKeys[vk] = false;
      if (preview) preview->KeyUp(vk, shift);
      if (vk && gLive.count(target)) target->KeyUp(vk, shift);
    }
    return;
  }
  TWinControl* root = RootOf(target);
  if (vk) {
    gKeys[vk] = true;
    int mask = 0;
    if (vk == VK_TAB) mask = DLGC_WANTTAB;
    if (vk >= VK_LEFT && vk <= VK_DOWN) mask = DLGC_WANTARROWS;
    if (vk == VK_RETURN || vk == VK_ESCAPE || vk == VK_EXECUTE || vk == VK_CANCEL) mask = DLGC_WANTALLKEYS;
    if (mask && !(target->Perform(WM_GETDLGCODE) & mask) &&
        root->Perform(CM_DIALOGKEY, vk, static_cast<intptr_t>(ShiftBits(shift))) != 0)
      return;
    Word key = vk;
    if (preview) {
      preview->KeyDown(key, shift);
      if (!key || !gLive.count(target)) return;
    }
    target->KeyDown(key, shift);
    if (!gLive.count(target)) return;
    if ((key == VK_APPS && !shift.Contains(ssAlt) && !shift.Contains(ssCtrl)) ||
        (key == VK_F10 && shift.Contains(ssShift) && !shift.Contains(ssAlt) && !shift.Contains(ssCtrl))) {
      if (ShowContextMenu(target, {-1, -1}, true)) return;
    }
  }
  // The character follows the key as the platform posts it, to the control
  // that had the key.
  QString text = e->text();
  if (text.isEmpty() || !WithChar) return;
  char32_t ch = text.toUcs4().value(0);
  if (!gLive.count(root)) root = RootOf(target);
  // Alt with a character (a system character) is an accelerator of the
  // window whatever has the focus, and is never typed; without Alt only a
  // control that takes no characters passes it on.
  const bool system = shift.Contains(ssAlt) && !shift.Contains(ssCtrl);
  if ((system || !(target->Perform(WM_GETDLGCODE) & DLGC_WANTCHARS)) &&
      root->Perform(CM_DIALOGCHAR, static_cast<intptr_t>(ch), static_cast<intptr_t>(ShiftBits(shift))) != 0)
    return;
  if (system) return;
  if (preview && gLive.count(preview)) {
    preview->KeyPress(ch);
    if (!ch) return;
  }
  if (gLive.count(target)) target->KeyPress(ch);
}

// ---- layer functions ------------------------------------------------------------

TWinControl* FocusedControl() {
  return gFocused;
}
TControl* GetCaptureControl() {
  return gCapture;
}
TControl* MouseControl() {
  return gMouseControl;
}

void SetCaptureControl(TControl* Control) {
  if (Control == gCapture) return;
  TControl* old = gCapture;
  gCapture = Control;
  if (old) {
    if (TWinControl* w = WindowOf(old)) w->Perform(WM_CANCELMODE);
  }
  gCapture = Control;
}

void ReleaseCapture() {
  gCapture = nullptr;
}

static TWinControl* FindWindowIn(TWinControl* w, TPoint screen) {
  if (!w->Visible() || !w->Enabled() || !w->HandleAllocated()) return nullptr;
  TPoint o = WindowOrigin(w), size = WindowSize(w);
  if (!Bounds(o.X, o.Y, size.X, size.Y).Contains(screen)) return nullptr;
  // A frame's child windows, and the forms shown inside a control, lie
  // above its own controls.
  if (auto* frame = dynamic_cast<TForm*>(w))
    for (int i = 0; i < frame->MDIChildCount(); ++i)
      if (TWinControl* found = FindWindowIn(frame->MDIChildren(i), screen)) return found;
  for (TWinControl* f : EmbeddedForms(w))
    if (TWinControl* found = FindWindowIn(f, screen)) return found;
  for (int i = w->ControlCount() - 1; i >= 0; --i) {
    TControl* c = w->Controls(i);
    if (!c->IsWindowed()) continue;
    if (TWinControl* found = FindWindowIn(static_cast<TWinControl*>(c), screen)) return found;
  }
  return w;
}

TWinControl* FindVCLWindow(TPoint ScreenPos) {
  for (auto it = gTopLevels.rbegin(); it != gTopLevels.rend(); ++it)
    if (IsEmbeddedForm(*it)) continue;  // found through its host
    else if (TWinControl* w = FindWindowIn(*it, ScreenPos)) return w;
  return nullptr;
}

std::vector<TWinControl*> TopLevelControls() {
  return gTopLevels;
}

bool GetWindowRect(uintptr_t Wnd, TRect& Rect) {
  TWinControl* c = FindControl(Wnd);
  if (!c) return false;
  QWidget* w = WidgetOf(c);
  if (w->isWindow()) {
    Rect = FromQRect(w->frameGeometry());
  } else {
    QPoint o = w->mapToGlobal(QPoint(0, 0));
    Rect = Bounds(o.x(), o.y(), w->width(), w->height());
  }
  return true;
}

int16_t GetKeyState(int VirtualKey) {
  if (VirtualKey < 0 || VirtualKey > 255) return 0;
  return gKeys[VirtualKey] ? static_cast<int16_t>(0x8000) : 0;
}
int16_t GetAsyncKeyState(int VirtualKey) {
  return GetKeyState(VirtualKey);
}

TShiftState KeyboardShiftState() {
  TShiftState s;
  if (gKeys[VK_SHIFT]) s.Include(ssShift);
  if (gKeys[VK_CONTROL]) s.Include(ssCtrl);
  if (gKeys[VK_MENU]) s.Include(ssAlt);
  if (gKeys[VK_LBUTTON]) s.Include(ssLeft);
  if (gKeys[VK_RBUTTON]) s.Include(ssRight);
  if (gKeys[VK_MBUTTON]) s.Include(ssMiddle);
  return s;
}

int64_t GetMessageTime() {
  if (gMessageTime) return static_cast<int64_t>(gMessageTime);
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

TPoint GetCursorPos() {
  return gCursorPos;
}
void SetCursorPos(TPoint ScreenPos) {
  gCursorPos = ScreenPos;
  if (QGuiApplication::instance()) QCursor::setPos(ScreenPos.X, ScreenPos.Y);
}

// ---- simulated input ---------------------------------------------------------

namespace {
// The window system holds back the mouse from a window that owns, directly or
// further up, the modal window shown (the modal window and the windows it
// owns take it).
bool BlockedByModal(QWidget* widget) {
  QWidget* modal = QApplication::activeModalWidget();
  if (!modal) return false;
  auto owner = [](QWidget* window) { return window->parentWidget() ? window->parentWidget()->window() : nullptr; };
  for (QWidget* t = widget->window(); t; t = owner(t))
    if (t == modal) return false;
  for (QWidget* t = widget->window(); t; t = owner(t))
    for (QWidget* o = owner(modal); o; o = owner(o))
      if (o == t) return true;
  return false;
}

void SendMouse(QEvent::Type type, TControl* control, int x, int y, Qt::MouseButton button,
               TShiftState shift) {
  TPoint screen = control->ClientToScreen({x, y});
  TWinControl* w = gCapture ? WindowOf(gCapture) : FindVCLWindow(screen);
  if (!w) return;
  QWidget* widget = WidgetOf(w);
  if (BlockedByModal(widget)) return;
  TPoint o = WindowOrigin(w);
  QPointF local(screen.X - o.X, screen.Y - o.Y);
  Qt::MouseButtons buttons = ButtonsFromShift(shift);
  if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) buttons |= button;
  if (type == QEvent::MouseButtonRelease) buttons &= ~Qt::MouseButtons(button);
  QMouseEvent ev(type, local, local, QPointF(screen.X, screen.Y), button, buttons, ModsFromShift(shift));
  ev.setTimestamp(gSimulatedTime);
  QApplication::sendEvent(widget, &ev);
}

void SendKey(QEvent::Type type, Word key, TShiftState shift, char32_t ch) {
  TWinControl* target = gFocused;
  if (!target) {
    for (auto it = gTopLevels.rbegin(); it != gTopLevels.rend() && !target; ++it)
      if ((*it)->Showing()) target = *it;
  }
  if (!target) return;
  QString text = ch ? QString::fromUcs4(&ch, 1) : QString();
  QKeyEvent ev(type, key ? QtFromVk(key) : Qt::Key_unknown, ModsFromShift(shift), text);
  ev.setTimestamp(gSimulatedTime);
  // A control whose own Qt child takes the keys (its focus proxy) gets them there.
  QWidget* w = WidgetOf(target);
  QApplication::sendEvent(w->focusProxy() ? w->focusProxy() : w, &ev);
}
}  // namespace

void SimulateEventTime(uint64_t Ms) {
  gSimulatedTime = Ms;
}
void SimulateMouseMove(TControl* Control, int X, int Y, TShiftState Shift) {
  SendMouse(QEvent::MouseMove, Control, X, Y, Qt::NoButton, Shift);
}
void SimulateMouseDown(TControl* Control, TMouseButton Button, int X, int Y, TShiftState Shift) {
  SendMouse(QEvent::MouseButtonPress, Control, X, Y, QtButton(Button), Shift);
}
void SimulateMouseUp(TControl* Control, TMouseButton Button, int X, int Y, TShiftState Shift) {
  SendMouse(QEvent::MouseButtonRelease, Control, X, Y, QtButton(Button), Shift);
}
void SimulateClick(TControl* Control, int X, int Y, TMouseButton Button, TShiftState Shift) {
  SimulateMouseDown(Control, Button, X, Y, Shift);
  SimulateMouseUp(Control, Button, X, Y, Shift);
}
void SimulateDblClick(TControl* Control, int X, int Y, TShiftState Shift) {
  SimulateClick(Control, X, Y, mbLeft, Shift);
  SendMouse(QEvent::MouseButtonDblClick, Control, X, Y, Qt::LeftButton, Shift);
  SimulateMouseUp(Control, mbLeft, X, Y, Shift);
}
void SimulateMouseWheel(TControl* Control, int WheelDelta, int X, int Y, TShiftState Shift) {
  TPoint screen = Control->ClientToScreen({X, Y});
  TWinControl* w = gCapture ? WindowOf(gCapture) : FindVCLWindow(screen);
  if (!w) return;
  TPoint o = WindowOrigin(w);
  QPointF local(screen.X - o.X, screen.Y - o.Y);
  QWheelEvent ev(local, QPointF(screen.X, screen.Y), QPoint(), QPoint(0, WheelDelta), ButtonsFromShift(Shift),
                 ModsFromShift(Shift), Qt::NoScrollPhase, false);
  QApplication::sendEvent(WidgetOf(w), &ev);
}
void SimulateMouseLeave() {
  Guarded([] { SetMouseControl(nullptr); });
}

void SimulateKeyDown(Word Key, TShiftState Shift) {
  SendKey(QEvent::KeyPress, Key, Shift, 0);
}
void SimulateKeyUp(Word Key, TShiftState Shift) {
  SendKey(QEvent::KeyRelease, Key, Shift, 0);
}
void SimulateKey(Word Key, TShiftState Shift, char32_t Char) {
  SendKey(QEvent::KeyPress, Key, Shift, Char);
  SendKey(QEvent::KeyRelease, Key, Shift, 0);
}
void SimulateWindowClose(TWinControl* Window) {
  if (!Window || !Window->HandleAllocated()) return;
  QCloseEvent e;
  QCoreApplication::sendEvent(WidgetOf(Window), &e);
}

void SimulateText(const std::string& Text) {
  QString s = QString::fromStdString(Text);
  for (char32_t ch : s.toUcs4()) {
    Word vk = 0;
    if (ch >= 'a' && ch <= 'z') vk = static_cast<Word>(ch - 'a' + 'A');
    if ((ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9')) vk = static_cast<Word>(ch);
    if (ch == ' ') vk = VK_SPACE;
    TShiftState shift;
    if (ch >= 'A' && ch <= 'Z') shift.Include(ssShift);
    SimulateKey(vk, shift, ch);
  }
}

// ---- accelerators -------------------------------------------------------------

std::string GetHotkey(const std::string& Text) {
  QList<uint> chars = QString::fromStdString(Text).toUcs4();
  for (qsizetype i = 0; i + 1 < chars.size(); ++i) {
    if (chars[i] != '&') continue;
    if (chars[i + 1] == '&') {
      ++i;
      continue;
    }
    char32_t c = chars[i + 1];
    return QString::fromUcs4(&c, 1).toStdString();
  }
  return {};
}

bool IsAccel(char32_t Key, const std::string& Text) {
  std::string hot = GetHotkey(Text);
  if (hot.empty() || Key == 0) return false;
  return QString::fromUcs4(&Key, 1).toUpper() == QString::fromStdString(hot).toUpper();
}
