// The control tree: TControl, TWinControl, TGraphicControl, TCustomControl.
// Each windowed control owns a Qt widget (created on demand, see
// HandleNeeded); non-windowed controls are painted by their parent. The
// notifications of the platform are virtual methods called from the Qt
// event handlers; an exception raised inside one is caught at the layer's
// dispatch boundary (Application->HandleException) and the input event that
// caused it is eaten.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/Components.h"
#include "platform/gui/Graphics.h"

class TWinControl;
class TControl;

// A small set of enumeration values held as bits.
template <class E>
class TSmallSet {
 public:
  constexpr TSmallSet() = default;
  constexpr TSmallSet(std::initializer_list<E> items) {
    for (E e : items) FBits |= 1u << static_cast<unsigned>(e);
  }
  constexpr bool Contains(E e) const { return (FBits >> static_cast<unsigned>(e)) & 1u; }
  constexpr void Include(E e) { FBits |= 1u << static_cast<unsigned>(e); }
  constexpr void Exclude(E e) { FBits &= ~(1u << static_cast<unsigned>(e)); }
  constexpr bool Empty() const { return FBits == 0; }
  constexpr uint32_t Bits() const { return FBits; }
  static constexpr TSmallSet FromBits(uint32_t bits) {
    TSmallSet s;
    s.FBits = bits;
    return s;
  }
  constexpr bool operator==(const TSmallSet&) const = default;

 private:
  uint32_t FBits = 0;
};

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };
enum TAnchorKind { akLeft, akTop, akRight, akBottom };
using TAnchors = TSmallSet<TAnchorKind>;

enum TControlStyleItem {
  csAcceptsControls,
  csCaptureMouse,
  csDesignInteractive,
  csClickEvents,
  csFramed,
  csSetCaption,
  csOpaque,
  csDoubleClicks,
  csFixedWidth,
  csFixedHeight,
  csNoDesignVisible,
  csReplicatable,
  csNoStdEvents,
  csDisplayDragImage,
  csReflector,
  csActionClient,
  csMenuEvents,
  csNeedsBorderPaint,
  csParentBackground,
  csPaintCopy
};
using TControlStyle = TSmallSet<TControlStyleItem>;

enum TControlStateItem {
  csLButtonDown,
  csClicked,
  csPalette,
  csReadingState,
  csAlignmentNeeded,
  csFocusing,
  csCreating,
  csCustomPaint,
  csDestroyingHandle
};
using TControlState = TSmallSet<TControlStateItem>;

enum TMouseButton { mbLeft, mbRight, mbMiddle };
enum TShiftStateItem { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
using TShiftState = TSmallSet<TShiftStateItem>;

// Virtual key codes.
using Word = uint16_t;
enum : Word {
  VK_LBUTTON = 0x01,
  VK_RBUTTON = 0x02,
  VK_CANCEL = 0x03,
  VK_MBUTTON = 0x04,
  VK_BACK = 0x08,
  VK_TAB = 0x09,
  VK_RETURN = 0x0D,
  VK_SHIFT = 0x10,
  VK_CONTROL = 0x11,
  VK_MENU = 0x12,
  VK_PAUSE = 0x13,
  VK_ESCAPE = 0x1B,
  VK_SPACE = 0x20,
  VK_PRIOR = 0x21,
  VK_NEXT = 0x22,
  VK_END = 0x23,
  VK_HOME = 0x24,
  VK_LEFT = 0x25,
  VK_UP = 0x26,
  VK_RIGHT = 0x27,
  VK_DOWN = 0x28,
  VK_EXECUTE = 0x2B,
  VK_INSERT = 0x2D,
  VK_DELETE = 0x2E,
  VK_APPS = 0x5D,
  VK_F1 = 0x70,
  VK_F2,
  VK_F3,
  VK_F4,
  VK_F5,
  VK_F6,
  VK_F7,
  VK_F8,
  VK_F9,
  VK_F10,
  VK_F11,
  VK_F12
};

// A message for Perform and WndProc.
struct TMessage {
  uint32_t Msg = 0;
  intptr_t WParam = 0;
  intptr_t LParam = 0;
  intptr_t Result = 0;
};

// Message numbers. WM_USER and above belong to the controls that define them.
enum : uint32_t {
  WM_NULL = 0,
  WM_SIZE = 0x0005,
  WM_SETFOCUS = 0x0007,
  WM_KILLFOCUS = 0x0008,
  WM_PAINT = 0x000F,
  WM_ERASEBKGND = 0x0014,
  WM_CANCELMODE = 0x001F,
  WM_MOUSEACTIVATE = 0x0021,
  WM_WINDOWPOSCHANGED = 0x0047,
  WM_NCHITTEST = 0x0084,
  WM_GETDLGCODE = 0x0087,
  WM_TIMER = 0x0113,
  WM_USER = 0x0400,
  CM_BASE = 0xB000,
  CM_CANCELMODE = CM_BASE + 4,
  CM_DIALOGKEY,
  CM_DIALOGCHAR,
  CM_FOCUSCHANGED,
  CM_PARENTFONTCHANGED,
  CM_PARENTCOLORCHANGED,
  CM_VISIBLECHANGED,
  CM_ENABLEDCHANGED,
  CM_COLORCHANGED,
  CM_FONTCHANGED,
  CM_CURSORCHANGED,
  CM_TEXTCHANGED,
  CM_MOUSEENTER,
  CM_MOUSELEAVE,
  CM_ENTER,
  CM_EXIT,
  CM_DESIGNHITTEST,
  CM_CONTROLCHANGE,
  CM_DRAG,
};

// Window styles of CreateParams; the layer maps them onto the Qt window.
enum : uint32_t {
  WS_POPUP = 0x80000000u,
  WS_CHILD = 0x40000000u,
  WS_VISIBLE = 0x10000000u,
  WS_CLIPSIBLINGS = 0x04000000u,
  WS_CLIPCHILDREN = 0x02000000u,
  WS_BORDER = 0x00800000u,
  WS_TABSTOP = 0x00010000u
};
enum : uint32_t {
  WS_EX_TOPMOST = 0x00000008u,
  WS_EX_TOOLWINDOW = 0x00000080u,
  WS_EX_CLIENTEDGE = 0x00000200u,
  WS_EX_LAYERED = 0x00080000u,
  WS_EX_CONTROLPARENT = 0x00010000u,
  WS_EX_NOACTIVATE = 0x08000000u
};
enum : uint32_t { CS_VREDRAW = 0x0001, CS_HREDRAW = 0x0002, CS_DBLCLKS = 0x0008, CS_SAVEBITS = 0x0800 };

struct TCreateParams {
  uint32_t Style = 0;
  uint32_t ExStyle = 0;
  int X = 0, Y = 0, Width = 0, Height = 0;
  TWinControl* WndParent = nullptr;
  struct {
    uint32_t style = 0;
  } WindowClass;
};

// Answers of MouseActivate.
enum : int { MA_ACTIVATE = 1, MA_ACTIVATEANDEAT = 2, MA_NOACTIVATE = 3, MA_NOACTIVATEANDEAT = 4 };
// Bits of the dialog code.
enum : int { DLGC_WANTARROWS = 0x01, DLGC_WANTTAB = 0x02, DLGC_WANTALLKEYS = 0x04, DLGC_WANTCHARS = 0x80 };
// Answers of the non-client hit test.
enum : int {
  HTTRANSPARENT = -1,
  HTNOWHERE = 0,
  HTCLIENT = 1,
  HTCAPTION = 2,
  HTSYSMENU = 3,
  HTLEFT = 10,
  HTRIGHT = 11,
  HTTOP = 12,
  HTTOPLEFT = 13,
  HTTOPRIGHT = 14,
  HTBOTTOM = 15,
  HTBOTTOMLEFT = 16,
  HTBOTTOMRIGHT = 17,
  HTBORDER = 18,
  HTCLOSE = 20
};

using TMouseEvent =
    std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
using TKeyEvent = std::function<void(TObject* Sender, Word& Key, TShiftState Shift)>;
using TKeyPressEvent = std::function<void(TObject* Sender, char32_t& Key)>;
using TMouseWheelEvent =
    std::function<void(TObject* Sender, TShiftState Shift, int WheelDelta, TPoint MousePos, bool& Handled)>;
using TDragOverEvent = std::function<void(TObject* Sender, TObject* Source, int X, int Y, bool& Accept)>;
using TDragDropEvent = std::function<void(TObject* Sender, TObject* Source, int X, int Y)>;
using TEndDragEvent = std::function<void(TObject* Sender, TObject* Target, int X, int Y)>;

// Size limits applied by SetBounds; 0 means no limit.
struct TSizeConstraints {
  int MinWidth = 0, MinHeight = 0, MaxWidth = 0, MaxHeight = 0;
};

class TControl : public TComponent {
  TAV_PERSISTENT(TControl)
 public:
  explicit TControl(TComponent* AOwner);
  ~TControl() override;

  TWinControl* Parent() const { return FParent; }
  virtual void SetParent(TWinControl* AParent);

  int Left() const { return FLeft; }
  int Top() const { return FTop; }
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  void SetLeft(int v) { SetBounds(v, FTop, FWidth, FHeight); }
  void SetTop(int v) { SetBounds(FLeft, v, FWidth, FHeight); }
  void SetWidth(int v) { SetBounds(FLeft, FTop, v, FHeight); }
  void SetHeight(int v) { SetBounds(FLeft, FTop, FWidth, v); }
  virtual void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
  TRect BoundsRect() const { return Bounds(FLeft, FTop, FWidth, FHeight); }
  void SetBoundsRect(const TRect& r) { SetBounds(r.Left, r.Top, r.Width(), r.Height()); }
  // The area children and painting use, in the control's own co-ordinates.
  virtual TRect ClientRect() const;
  int ClientWidth() const { return ClientRect().Width(); }
  int ClientHeight() const { return ClientRect().Height(); }
  virtual void SetClientSize(int w, int h);
  // Screen position of the client area's top-left corner.
  virtual TPoint ClientOrigin() const;
  TPoint ClientToScreen(TPoint p) const;
  TPoint ScreenToClient(TPoint p) const;
  TSizeConstraints& Constraints() { return FConstraints; }
  void SetConstraints(const TSizeConstraints& c);

  TAlign Align() const { return FAlign; }
  void SetAlign(TAlign value);
  TAnchors Anchors() const { return FAnchors; }
  void SetAnchors(TAnchors value);
  bool AutoSize() const { return FAutoSize; }
  virtual void SetAutoSize(bool value);

  bool Visible() const { return FVisible; }
  void SetVisible(bool value);
  // Makes the control visible; a top-level window is shown and brought to
  // the front.
  void Show();
  void Hide() { SetVisible(false); }
  // Visible with all its parents (a parentless windowed control counts as
  // showing when it is visible itself).
  bool Showing() const;
  bool Enabled() const { return FEnabled; }
  virtual void SetEnabled(bool value);
  TColor Color() const { return FColor; }
  void SetColor(TColor value);
  bool ParentColor() const { return FParentColor; }
  void SetParentColor(bool value);
  TFont& Font() { return *FFont; }
  const TFont& Font() const { return *FFont; }
  void SetFont(const TFont& value) { FFont->Assign(&value); }
  bool ParentFont() const { return FParentFont; }
  void SetParentFont(bool value);
  TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor value);
  const std::string& Hint() const { return FHint; }
  void SetHint(const std::string& value) { FHint = value; }
  bool ShowHint() const { return FShowHint; }
  void SetShowHint(bool value) { FShowHint = value; }
  // Caption and Text are the same text.
  std::string Text() const { return GetText(); }
  void SetText(const std::string& value);
  std::string Caption() const { return GetText(); }
  void SetCaption(const std::string& value) { SetText(value); }
  // The context menu (a TPopupMenu); cleared when it is freed. A right
  // click, the Menu key or Shift+F10 opens the menu of the control or of its
  // nearest parent that has one: at the pointer, or from the keyboard at
  // the control's top left corner.
  TComponent* PopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(TComponent* menu);

  TControlStyle& ControlStyle() { return FControlStyle; }
  TControlStyle ControlStyle() const { return FControlStyle; }
  void SetControlStyle(TControlStyle s) { FControlStyle = s; }
  TControlState ControlState() const { return FControlState; }

  // Delivers a message synchronously through WndProc; answers its Result.
  intptr_t Perform(uint32_t Msg, intptr_t WParam = 0, intptr_t LParam = 0);
  // The message entry of the control: dispatches the layer's message
  // numbers to the virtual notifications below; other messages go to
  // DefaultHandler. Override to handle own messages.
  virtual void WndProc(TMessage& Message);
  virtual void DefaultHandler(TMessage&) {}

  virtual void Invalidate();
  virtual void Update();
  virtual void Repaint();
  void Refresh() { Repaint(); }
  void BringToFront();
  void SendToBack();
  // Moves the control in its parent's z-order just above (or below)
  // Sibling, another child of the same parent; nothing otherwise.
  void PlaceAbove(TControl* Sibling);
  void PlaceBelow(TControl* Sibling);
  // A control kept above its siblings (the handles of a designer): it
  // stays on top when others are inserted or brought to the front.
  bool KeepAbove() const { return FKeepAbove; }
  void SetKeepAbove(bool Value);

  bool MouseCapture() const;
  void SetMouseCapture(bool value);

  bool HasParent() const override { return true; }
  TComponent* GetParentComponent() const override;
  void SetParentComponent(TComponent* value) override;
  void Loaded() override;

  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TNotifyEvent OnResize;
  TNotifyEvent OnMouseEnter;
  TNotifyEvent OnMouseLeave;
  TMouseEvent OnMouseDown;
  TMouseEvent OnMouseUp;
  TMouseMoveEvent OnMouseMove;
  TMouseWheelEvent OnMouseWheel;

  // ---- dragging ----
  // Starts a drag of this control at once, or once the mouse has moved
  // Threshold pixels (-1: 5) with a button held; releasing the button
  // before that gives it up. While it runs, the control under the mouse is
  // asked through OnDragOver; releasing drops on it when it accepted
  // (OnDragDrop); Escape gives up. OnEndDrag tells the source the target
  // (nullptr when not dropped).
  void BeginDrag(bool Immediate, int Threshold = -1);
  bool Dragging() const;
  // Ends a running drag: dropped on the accepting target, or given up.
  void EndDrag(bool Drop);
  TNotifyEvent OnStartDrag;
  TDragOverEvent OnDragOver;
  TDragDropEvent OnDragDrop;
  TEndDragEvent OnEndDrag;

  // ---- notifications (the layer calls these; overrides call the base) ----
  virtual void Click();
  virtual void DblClick();
  virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual void MouseMove(TShiftState Shift, int X, int Y);
  virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
  // Wheel turned by WheelDelta (120 a notch); true when handled. Unhandled
  // wheel input goes on to the parent.
  virtual bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos);
  virtual void Resize();
  virtual void CMMouseEnter();
  virtual void CMMouseLeave();
  virtual void CMEnabledChanged();
  virtual void CMVisibleChanged();
  virtual void CMTextChanged();
  virtual void CMFontChanged();
  virtual void CMColorChanged();
  virtual void CMCursorChanged();
  virtual void CMParentFontChanged();
  virtual void CMParentColorChanged();
  // Sent to the focused control before another control (Sender) takes the
  // mouse. Raising (EAbort) cancels the click: the focus stays.
  virtual void CMCancelMode(TControl* Sender);
  // A key the focused control does not want (Tab, arrows, Enter, Escape);
  // true when handled.
  virtual bool CMDialogKey(Word CharCode, TShiftState Shift);
  // A character for accelerators; true when handled.
  virtual bool CMDialogChar(char32_t CharCode, TShiftState Shift);
  virtual void CMFocusChanged(TWinControl* Focused);
  // Design-time hit test: true when the designer passes the mouse through.
  virtual bool CMDesignHitTest(TPoint) { return false; }

  // The text behind Caption/Text; windowed controls with an own editor
  // override both.
  virtual std::string GetText() const { return FText; }
  virtual void SetTextBuf(const std::string& value) { FText = value; }

  // Layer use: the graphic paint entry of a non-windowed control.
  virtual void PaintControl(TCanvas&) {}
  bool IsWindowed() const { return FWindowed; }

 protected:
  // Recomputes the anchor rules from the current bounds and the parent's
  // client size.
  void UpdateAnchorRules();
  // Asks the parent to align its controls again.
  void RequestAlign();
  virtual bool CanAutoSize(int& NewWidth, int& NewHeight);
  void AdjustSize();
  // Called after the bounds changed.
  virtual void BoundsChanged(bool Resized);
  virtual void VisibleChanging() {}
  void Notification(TComponent* AComponent, TOperation Operation) override;

  bool FWindowed = false;
  TControlStyle FControlStyle = {csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  TControlState FControlState;

 private:
  friend class TWinControl;
  friend struct TControlAccess;
  void FontChanged(TObject*);
  void ApplyConstraints(int& w, int& h) const;

  TWinControl* FParent = nullptr;
  int FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
  TAlign FAlign = alNone;
  TAnchors FAnchors = {akLeft, akTop};
  TPoint FAnchorRules;
  TPoint FOriginalParentSize;
  TSizeConstraints FConstraints;
  bool FAutoSize = false;
  bool FVisible = true;
  bool FEnabled = true;
  TColor FColor = clWindow;
  bool FParentColor = true;
  std::unique_ptr<TFont> FFont;
  bool FParentFont = true;
  TCursor FCursor = crDefault;
  std::string FHint;
  bool FShowHint = false;
  std::string FText;
  TComponent* FPopupMenu = nullptr;
  bool FInAlign = false;
  bool FKeepAbove = false;
};

struct TWinControlImpl;

class TWinControl : public TControl {
  TAV_PERSISTENT(TWinControl)
 public:
  explicit TWinControl(TComponent* AOwner);
  ~TWinControl() override;

  // Children, in z-order (bottom first).
  int ControlCount() const { return static_cast<int>(FControls.size()); }
  TControl* Controls(int index) const { return FControls.at(index); }
  void InsertControl(TControl* AControl);
  void RemoveControl(TControl* AControl);
  bool ContainsControl(const TControl* Control) const;
  // The visible child at a client point, the topmost first; nullptr when none.
  TControl* ControlAtPos(TPoint Pos, bool AllowDisabled, bool AllowWinControls = false) const;
  // Sends a message to every child.
  void Broadcast(TMessage& Message);

  bool TabStop() const { return FTabStop; }
  void SetTabStop(bool value) { FTabStop = value; }
  int TabOrder() const;
  void SetTabOrder(int value);
  // The windowed descendants in tab order (depth first).
  virtual void GetTabOrderList(std::vector<TWinControl*>& List);
  TWinControl* FindNextControl(TWinControl* CurControl, bool GoForward, bool CheckTabStop, bool CheckParent);
  void SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop);
  void SelectFirst();
  // Makes a child visible to the user: the default asks the parent to show
  // this control; a container of pages turns to the page holding it.
  virtual void ShowControl(TControl* AControl);
  virtual bool CanFocus() const;
  virtual bool Focused() const;
  // Gives the keyboard focus to the control; raises EInvalidOperation when it
  // cannot take it.
  virtual void SetFocus();
  // The control the layer gives the focus when this one is clicked.
  virtual bool TakesFocusOnClick() const { return FTabStop; }

  void DisableAlign();
  void EnableAlign();
  bool AlignDisabled() const { return FAlignLevel > 0; }
  void Realign();
  void ScrollBy(int DeltaX, int DeltaY);

  bool DoubleBuffered() const { return FDoubleBuffered; }
  void SetDoubleBuffered(bool value) { FDoubleBuffered = value; }
  int BorderWidth() const { return FBorderWidth; }
  void SetBorderWidth(int value);
  bool Ctl3D() const { return FCtl3D; }
  void SetCtl3D(bool value) { FCtl3D = value; }

  // The window: a Qt widget, created on demand.
  bool HandleAllocated() const;
  void HandleNeeded();
  uintptr_t Handle();
  void DestroyHandle();
  void RecreateWnd();

  // The window's styles; the layer reads them whenever it needs them
  // (frame, window kind, double clicks), so they are to depend only on the
  // control's properties. RecreateWnd applies a change to a shown window.
  virtual void CreateParams(TCreateParams& Params) const;
  // Margins around the client area (the non-client area): by default
  // BorderWidth plus 1 for WS_BORDER and 2 for WS_EX_CLIENTEDGE. A control
  // painting its own frame or title overrides it (and WMNCPaint).
  struct TMargins {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool operator==(const TMargins&) const = default;
  };
  virtual TMargins NonClientMargins() const;
  // The window system's frame around a top-level window: the title bar and
  // borders it draws outside the window the layer paints. Left, Top, Width
  // and Height take it in; ClientRect and ClientOrigin do not. None by
  // default.
  virtual TMargins WindowFrame() const { return {}; }
  // Layer use: the frame the window system gives the shown window (as it
  // shows, and whenever it changes).
  virtual void WindowFrameChanged(const TMargins&) {}
  TRect ClientRect() const override;
  TPoint ClientOrigin() const override;
  // The bounds the client size takes with the margins and frame around it.
  void SetClientSize(int w, int h) override;

  // Window timers by id: WMTimer(id) fires every ms milliseconds.
  void SetTimer(int id, int ms);
  void KillTimer(int id);

  TKeyEvent OnKeyDown;
  TKeyEvent OnKeyUp;
  TKeyPressEvent OnKeyPress;
  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;

  void GetChildren(const TGetChildProc& proc, TComponent* root) override;
  void Invalidate() override;
  void Update() override;
  void WndProc(TMessage& Message) override;
  void Loaded() override;

  // ---- notifications ----
  virtual void KeyDown(Word& Key, TShiftState Shift);
  virtual void KeyUp(Word& Key, TShiftState Shift);
  virtual void KeyPress(char32_t& Key);
  // CM_ENTER / CM_EXIT; WParam carries a marker (12345678: commit request).
  virtual void CMEnter(intptr_t WParam);
  virtual void CMExit(intptr_t WParam);
  virtual void DoEnter();
  virtual void DoExit();
  virtual void WMSetFocus(TWinControl* Previous);
  virtual void WMKillFocus(TWinControl* Next);
  bool CMDialogKey(Word CharCode, TShiftState Shift) override;
  bool CMDialogChar(char32_t CharCode, TShiftState Shift) override;
  void CMFocusChanged(TWinControl* Focused) override;
  void CMEnabledChanged() override;
  void CMVisibleChanged() override;
  void CMColorChanged() override;
  void CMFontChanged() override;
  void CMCursorChanged() override;
  void CMTextChanged() override;
  // A child was inserted (Inserting) or removed.
  virtual void CMControlChange(TControl* Control, bool Inserting);
  // Fills the background; true when done (the default fills with Color).
  virtual bool WMEraseBkgnd(TCanvas& Canvas);
  // Paints the client area (after the background, before the non-windowed
  // children).
  virtual void PaintWindow(TCanvas& Canvas);
  // Paints the non-client area (canvas origin at the window's corner): the
  // default fills it with Color and draws the WS_BORDER or client edge.
  virtual void WMNCPaint(TCanvas& Canvas);
  // Which part of the window a screen point is in.
  virtual int WMNCHitTest(TPoint ScreenPos);
  // A mouse button pressed in a non-client part (HitTest). The default lets
  // the window system move a top-level window by HTCAPTION and size it by
  // the HTLEFT ... HTBOTTOMRIGHT edges.
  virtual void WMNCButtonDown(TMouseButton Button, int HitTest, TPoint ScreenPos);
  // How a click activates: MA_ values; the default asks the parent.
  virtual int WMMouseActivate(int HitTest);
  // The keys the control handles itself (DLGC_ values).
  virtual int WMGetDlgCode() { return 0; }
  virtual void WMSize() { Resize(); }
  virtual void WMTimer(int) {}
  // The capture holder loses the mouse.
  virtual void WMCancelMode();
  // The window system asks a top-level window to close (its frame's close
  // button, the window manager's key): the default hides it.
  virtual void WMClose();

 protected:
  // Creates the widget (CreateWnd) and the handles of the showing children.
  virtual void CreateHandle();
  virtual void CreateWnd();
  virtual void DestroyWnd();
  // Positions the controls aligned in Rect (the client area less the
  // border); the default applies Align and Anchors.
  virtual void AlignControls(TControl* AControl, TRect& Rect);
  virtual void AdjustClientRect(TRect& Rect);
  virtual void CustomAlignPosition(TControl*, int&, int&, int&, int&) {}
  virtual bool CustomAlignInsertBefore(TControl*, TControl*) { return false; }
  bool CanAutoSize(int& NewWidth, int& NewHeight) override;
  void BoundsChanged(bool Resized) override;
  void UpdateShowing();

 private:
  friend class TControl;
  friend struct TControlAccess;
  void AlignControl(TControl* AControl);
  void NotifyControls(uint32_t Msg);

  std::vector<TControl*> FControls;
  std::vector<TWinControl*> FTabList;
  std::unique_ptr<TWinControlImpl> FImpl;
  bool FTabStop = false;
  int FTabOrderWanted = -1;
  int FAlignLevel = 0;
  bool FDoubleBuffered = false;
  int FBorderWidth = 0;
  bool FCtl3D = true;
};

// A non-windowed control painted on its parent's surface.
class TGraphicControl : public TControl {
  TAV_PERSISTENT(TGraphicControl)
 public:
  explicit TGraphicControl(TComponent* AOwner);
  ~TGraphicControl() override;
  // Valid while painting.
  TCanvas& Canvas() { return *FCanvas; }
  void PaintControl(TCanvas& canvas) override;

 protected:
  virtual void Paint() {}

 private:
  std::unique_ptr<TCanvas> FCanvas;
};

// A windowed control with its own canvas and Paint.
class TCustomControl : public TWinControl {
  TAV_PERSISTENT(TCustomControl)
 public:
  explicit TCustomControl(TComponent* AOwner);
  ~TCustomControl() override;
  TCanvas& Canvas() { return *FCanvas; }
  void PaintWindow(TCanvas& Canvas) override;

 protected:
  virtual void Paint() {}

 private:
  std::unique_ptr<TCanvas> FCanvas;
};

// The layer's focus, capture and the control under the mouse.
TWinControl* FocusedControl();
TControl* GetCaptureControl();
void SetCaptureControl(TControl* Control);
void ReleaseCapture();
TControl* MouseControl();
// The windowed control at a screen point, topmost first; nullptr when none.
TWinControl* FindVCLWindow(TPoint ScreenPos);
// The visible parentless windowed controls (the top-level windows).
std::vector<TWinControl*> TopLevelControls();
// Where the window system has the window of Wnd (a Handle()) on the screen,
// its frame included; false for a handle of no control.
bool GetWindowRect(uintptr_t Wnd, TRect& Rect);

// Keyboard and mouse state as the input seen so far leaves it.
// Like the platform: the high bit (negative result) means "down".
int16_t GetKeyState(int VirtualKey);
int16_t GetAsyncKeyState(int VirtualKey);
TShiftState KeyboardShiftState();
TPoint GetCursorPos();
void SetCursorPos(TPoint ScreenPos);
// The time of the input event being handled, in milliseconds: the one the
// window system stamped when the user acted, not the moment the application
// reads it, so that clicks a busy application reads late keep their rhythm;
// the steady clock's time for an event without a stamp or outside one.
int64_t GetMessageTime();

// Input as a user would give it: the events go through Qt to the window the
// layer finds at that screen point (or to the capture holder), as the
// platform would route them. Co-ordinates are in Control's client area.
void SimulateMouseMove(TControl* Control, int X, int Y, TShiftState Shift = {});
void SimulateMouseDown(TControl* Control, TMouseButton Button, int X, int Y, TShiftState Shift = {});
void SimulateMouseUp(TControl* Control, TMouseButton Button, int X, int Y, TShiftState Shift = {});
void SimulateClick(TControl* Control, int X, int Y, TMouseButton Button = mbLeft, TShiftState Shift = {});
void SimulateDblClick(TControl* Control, int X, int Y, TShiftState Shift = {});
void SimulateMouseWheel(TControl* Control, int WheelDelta, int X, int Y, TShiftState Shift = {});
// The window system's time (milliseconds) stamped on the input simulated
// from now on, as a server stamps what the user did; 0: no stamp.
void SimulateEventTime(uint64_t Ms);
// The mouse leaves every window.
void SimulateMouseLeave();
// Key input to the focused control: key down, its character (when Char is
// not 0), key up.
void SimulateKey(Word Key, TShiftState Shift = {}, char32_t Char = 0);
void SimulateKeyDown(Word Key, TShiftState Shift = {});
void SimulateKeyUp(Word Key, TShiftState Shift = {});
// Types text into the focused control, one character at a time.
void SimulateText(const std::string& Text);
// The window system's request to close a top-level window, as its frame's
// close button or the window manager's Alt+F4 sends it.
void SimulateWindowClose(TWinControl* Window);

// The accelerator of a caption: the character after a single "&" ("&&"
// stands for "&" itself), as UTF-8; empty when there is none.
std::string GetHotkey(const std::string& Text);
// True when Key (a character) is the accelerator of Text, case ignored.
bool IsAccel(char32_t Key, const std::string& Text);
