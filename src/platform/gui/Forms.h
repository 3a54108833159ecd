// The application object: the Qt application and its event loop, the
// exception report at the dispatch boundary, and the main-thread wake-up of
// Synchronize.
#pragma once

#include <exception>
#include <functional>
#include <string>

#include "platform/gui/Controls.h"
#include "platform/gui/DialogHooks.h"
#include "platform/rtl/Classes.h"
#include <memory>
#include <vector>

class TMainMenu;
class IDesignerHook;
class TMenuItem;

using TExceptionEvent = std::function<void(TObject* Sender, const std::exception& E)>;
struct TMsg;
// Sees each input message before it is dispatched; Handled eats it.
using TMessageEvent = std::function<void(TMsg& Msg, bool& Handled)>;

class TApplication : public TObject {
 public:
  TApplication();
  ~TApplication() override;

  // Creates the Qt application when none exists and hooks the Synchronize
  // wake-up into its event loop. Every control creates it on first use.
  void Initialize();
  // Runs the pending events (and waiting Synchronize calls), then returns.
  void ProcessMessages();
  // Waits until an event comes (or a timer is due), then runs what is
  // pending: one turn of a modal loop of one's own.
  void HandleMessage();
  // Runs the event loop until Terminate.
  void Run();
  void Terminate();
  bool Terminated() const { return FTerminated; }
  // The first form shown with Show/ShowModal when none is set.
  TComponent* MainForm() const { return FMainForm; }
  void SetMainForm(TComponent* form) { FMainForm = form; }
  const std::string& Title() const { return FTitle; }
  void SetTitle(const std::string& value) { FTitle = value; }

  // Reports the exception being handled: EAbort is silent; others go to
  // OnException when assigned, else to ShowException.
  void HandleException(TObject* Sender);
  void ShowException(const std::exception& E);

  TExceptionEvent OnException;
  // See Messages.h.
  TMessageEvent OnMessage;
  // The application gained or lost the activation (one of its windows is,
  // or none is any more, the active window of the desktop).
  TNotifyEvent OnActivate;
  TNotifyEvent OnDeactivate;
  bool Active() const { return FActive; }
  // Layer use: records the activation and fires the events on a change.
  void SetActive(bool value);

 private:
  bool FTerminated = false;
  bool FActive = false;
  std::string FTitle;
  TComponent* FMainForm = nullptr;
};

// The process's application object.
extern TApplication* Application;

// ---- forms ------------------------------------------------------------------

enum TCloseAction { caNone, caHide, caFree, caMinimize };
using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;
using TModalResult = int;
enum : TModalResult { mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6, mrNo = 7 };
enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum TFormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
enum TPosition { poDesigned, poDefault, poScreenCenter, poMainFormCenter, poOwnerFormCenter };
enum TBorderIcon { biSystemMenu, biMinimize, biMaximize, biHelp };
using TBorderIcons = TSmallSet<TBorderIcon>;
inline constexpr TBorderIcons DefaultBorderIcons{biSystemMenu, biMinimize, biMaximize};

// The two scroll bars of a window.
enum TScrollBarKind { sbHorizontal, sbVertical };
class TForm;
// A form's scroll bar while AutoScroll is set: Range is the extent of the
// controls (those not aligned), and the bar shows while it passes the
// client size; Position scrolls the controls.
class TFormScrollBar {
public:
  TScrollBarKind Kind() const { return FKind; }
  int Range() const { return FRange; }
  int Position() const { return FPosition; }
  // Kept within 0 .. Range less the client size.
  void SetPosition(int value);
  bool IsScrollBarVisible() const { return FVisible; }
  int Increment() const { return 8; }

private:
  friend class TForm;
  TFormScrollBar(TForm* control, TScrollBarKind kind) : FControl(control), FKind(kind) {}
  TForm* FControl;
  TScrollBarKind FKind;
  int FRange = 0, FPosition = 0;
  bool FVisible = false;
};

// A top-level window. TForm(AOwner) reads the descriptions stored for its
// class and base classes (the resources named after them), base first: the
// description of each class is read as that class's part is built, before
// the members it declares after TAV_PERSISTENT and its constructor body;
// the published fields are then bound (so they are declared without an
// initializer). OnCreate, when a description was read, fires as the form
// first shows, once the whole object is built.
// Properties a class declares itself are set by a derived class's
// description. CreateNew reads nothing.
class TForm : public TCustomControl {
  TAV_PERSISTENT(TForm)
public:
  explicit TForm(TComponent* AOwner);
  struct TCreateNew {};
  TForm(TComponent* AOwner, TCreateNew);
  ~TForm() override;
  static TForm* CreateNew(TComponent* AOwner) { return new TForm(AOwner, TCreateNew{}); }

  TFormBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TFormBorderStyle value);
  TFormStyle FormStyle() const { return FFormStyle; }
  void SetFormStyle(TFormStyle value);
  TPosition Position() const { return FPosition; }
  void SetPosition(TPosition value) { FPosition = value; }
  TModalResult ModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult value);
  bool Modal() const { return FModal; }
  bool AutoScroll() const { return FAutoScroll; }
  void SetAutoScroll(bool value);
  // The form's key events see its controls' keys and characters first.
  bool KeyPreview() const { return FKeyPreview; }
  void SetKeyPreview(bool value) { FKeyPreview = value; }
  TFormScrollBar& HorzScrollBar() { return FHorzScrollBar; }
  TFormScrollBar& VertScrollBar() { return FVertScrollBar; }
  // Scrolls so that the control (a descendant) is fully visible as far as
  // it fits, its top-left corner first.
  void ScrollInView(TControl* AControl);
  // The wheel scrolls the vertical bar by three increments a notch.
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
  // The title bar's buttons; what the border style allows of them shows
  // (a dialog frame: close and help; a tool window: close).
  TBorderIcons BorderIcons() const { return FBorderIcons; }
  void SetBorderIcons(TBorderIcons value);
  // The window's icon (empty: the application's).
  TPicture& Icon() { return *FIcon; }
  // Opacity of the whole window, 0 (invisible) to 255, while AlphaBlend is
  // set (a layered window).
  bool AlphaBlend() const { return FAlphaBlend; }
  void SetAlphaBlend(bool value);
  int AlphaBlendValue() const { return FAlphaBlendValue; }
  void SetAlphaBlendValue(int value);
  // Fades the window in (Show: from transparent to its opacity) or out
  // (then hides it) in Steps steps of StepMs milliseconds.
  void FadeIn(int Steps = 10, int StepMs = 10);
  void FadeOut(int Steps = 10, int StepMs = 10);
  // The control with the focus inside the form; SetActiveControl focuses
  // it (a showing form) and answers false when the change is refused (the
  // control or the focused one raised).
  TWinControl* ActiveControl() const;
  bool SetActiveControl(TWinControl* control);
  // The published ActiveControl: before the form shows, the control that
  // takes the focus when it does; then the focused one.
  TWinControl* DesignedActiveControl() const;
  void SetDesignedActiveControl(TWinControl* control);
  void ClassConstructed(const TMetaClass& cls) override;

  // Shows the form (placed by Position the first time).
  void Show();
  // Shows the form and runs events until ModalResult is set or the form is
  // closed; answers ModalResult.
  TModalResult ShowModal();
  // CloseQuery then OnClose: caHide hides, caFree frees the form later;
  // the application's main form ends the application (any action but
  // caNone).
  void Close();
  // OnCloseQuery; a frame asks each of its children first, and refuses as
  // soon as one refuses.
  virtual bool CloseQuery();
  // The window system's close request: Close.
  void WMClose() override;
  // Frees the form once the current event is done.
  void Release();

  // The menu bar shown above the client area (nullptr: none).
  TMainMenu* Menu() const { return FMenu; }
  // The menu bar's rectangle on the screen; empty without a menu.
  TRect MenuBarScreenRect() const;
  void SetMenu(TMainMenu* value);
  TMargins NonClientMargins() const override;
  // A window of its own with a border style has the window system's frame:
  // the one the window system gave it, or until it shows, the one it gives
  // windows of the kind (nothing before the Qt application exists). When
  // the frame changes, a size last given as the client size keeps the
  // client size; otherwise the bounds stay and the client area changes.
  TMargins WindowFrame() const override;
  void WindowFrameChanged(const TMargins& Frame) override;
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  void SetClientSize(int w, int h) override;
  void WMNCPaint(TCanvas& Canvas) override;
  int WMNCHitTest(TPoint ScreenPos) override;
  void WMNCButtonDown(TMouseButton Button, int HitTest, TPoint ScreenPos) override;
  bool CMDialogChar(char32_t CharCode, TShiftState Shift) override;

  void CreateParams(TCreateParams& Params) const override;

  // ---- child windows ----
  // A frame (fsMDIForm) holds child forms (fsMDIChild, shown while the
  // application's main form, or else the first open form, is a frame) in
  // the client area its aligned controls leave. A child's Left and Top are
  // in that area; it draws its own frame and title bar, is moved by its
  // title and comes to the front when clicked.
  int MDIChildCount() const { return static_cast<int>(FMDIChildren.size()); }
  // The children, the one in front first.
  TForm* MDIChildren(int index) const { return FMDIChildren.at(index); }
  TForm* ActiveMDIChild() const;
  // The visible children from the top-left corner down and right, 24 pixels
  // apart, the active one in front; each keeps its size as far as it fits.
  void Cascade();
  // The area holding the children, in the frame's client co-ordinates.
  TRect MDIClientRect() const { return FMDIRect; }
  // Paints that area (canvas origin at its top-left corner) before the
  // children; false leaves it in the work-space colour.
  virtual bool PaintMDIClient(TCanvas& Canvas) { return false; }
  // For a child: the frame holding it (nullptr when it is a window of its own).
  TForm* MDIFrame() const { return FMDIFrame; }
  // Brings a child to the front as the active one.
  void MDIActivate();
  // The frame's window menu: an item of its menus to which the frame adds
  // one entry per visible child at the end (after a line when the item has
  // entries of its own), "&1 " and the child's caption, the active one
  // checked; choosing one brings that child to the front. The entries
  // follow the children as they open, close, come to the front or change
  // caption. nullptr: none.
  TMenuItem* WindowMenu() const { return FWindowMenu; }
  void SetWindowMenu(TMenuItem* value);
  // A child's title bar holds a close button, which closes it (Close) when
  // the button is released over it.
  TRect ChildCloseButtonRect() const;

  // ---- design ----
  // The form designer's hook (DesignHook.h): sees the messages of the form
  // and of its controls in the design state, and the components the form
  // gains and loses, each once it is built (DesignHook.h); nullptr (the
  // default) at run time. Not owned.
  IDesignerHook* Designer() const { return FDesigner; }
  void SetDesigner(IDesignerHook* Value) { FDesigner = Value; }
  void ValidateRename(TComponent* AComponent, const std::string& CurName, const std::string& NewName) override;
  void ComponentBuilt(TComponent* AComponent) override;
  // The background, then the designer's grid.
  bool WMEraseBkgnd(TCanvas& Canvas) override;
  // Shows the form inside Host, a windowed control of another window (the
  // design surface of a form editor): the form's window becomes a child of
  // Host's window at Host's client origin and shows without activation,
  // while the form stays a form of its own (no Parent: its controls'
  // parent chain ends at it). Its Left and Top stay as stored and move
  // nothing; its Width and Height count the fixed frame DesignFrame around
  // the client area, so that they read and write the same whether the
  // form is designed or shown as a window of its own. nullptr gives the
  // window back to the window system. A host that is freed lets go of it.
  void EmbedIn(TWinControl* Host);
  TWinControl* EmbeddingHost() const { return FHost; }
  // The frame an embedded form counts: borders of 4 pixels and a title bar
  // of 22 above the top border.
  static TMargins DesignFrame() { return {4, 26, 4, 4}; }

  TPoint ClientOrigin() const override;
  int WMMouseActivate(int HitTest) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

  void CMTextChanged() override;

  TNotifyEvent OnCreate;
  TNotifyEvent OnShow;
  TNotifyEvent OnHide;
  TNotifyEvent OnDestroy;
  TCloseEvent OnClose;
  TCloseQueryEvent OnCloseQuery;

protected:
  virtual void DoCreate();
  virtual void DoShow();
  void CMVisibleChanged() override;
  void CreateWnd() override;
  void DestroyWnd() override;
  void AlignControls(TControl* AControl, TRect& Rect) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void BoundsChanged(bool Resized) override;

private:
  void PlaceOnce();
  bool HasWindowFrame() const;
  // The window frame was Before: the size and window follow a change.
  void FrameChanged(const TMargins& Before);
  TRect MenuBarRect() const;  // window co-ordinates
  // The frame's margins: the window's, or a child window's own frame and title.
  TMargins FrameMargins() const;
  // A child window's frame and title: painted, hit, pressed.
  void PaintChildFrame(TCanvas& Canvas);
  int ChildHitTest(TPoint ScreenPos);
  void ChildButtonDown(TMouseButton Button, int HitTest, TPoint ScreenPos);
  TMainMenu* FMenu = nullptr;
  void ApplyOpacity(double factor);
  void IconChanged(TObject*);
  TForm* FindMDIFrame() const;
  void DetachMDIChildren();
  void PlaceMDIClient();
  // The window menu's entries made again from the children.
  void UpdateWindowMenu();
  TMenuItem* FWindowMenu = nullptr;
  std::vector<TMenuItem*> FWindowEntries;
  std::vector<TForm*> FOpenOrder;  // the children in the order they came
  bool FClosePressed = false;
  friend class TFormScrollBar;
  void UpdateScrollBars();
  void PlaceScrollBars();
  void ScrollTo(TFormScrollBar& bar, int position);
  TFormBorderStyle FBorderStyle = bsSizeable;
  TMargins FWindowFrame;
  bool FFrameMeasured = false;
  // The size was last given as a client size (of FClientWanted).
  bool FClientSized = false;
  bool FSettingClient = false;
  TPoint FClientWanted;
  TBorderIcons FBorderIcons = DefaultBorderIcons;
  std::unique_ptr<TPicture> FIcon;
  bool FAlphaBlend = false;
  int FAlphaBlendValue = 255;
  std::vector<TForm*> FMDIChildren;
  TForm* FMDIFrame = nullptr;
  TRect FMDIRect;
  void* FMDIClient = nullptr;  // the frame's area widget (owned by its window)
  bool FDragging = false;
  TPoint FDragStart, FDragOrigin;
  TFormScrollBar FHorzScrollBar{this, sbHorizontal};
  TFormScrollBar FVertScrollBar{this, sbVertical};
  bool FUpdatingScroll = false;
  void* FScrollWidgets[2] = {nullptr, nullptr};  // the bars' widgets (owned by the window)
  TFormStyle FFormStyle = fsNormal;
  TPosition FPosition = poDesigned;
  TModalResult FModalResult = mrNone;
  bool FModal = false;
  bool FAutoScroll = false;
  bool FKeyPreview = false;
  // The class whose description comes next is below this one (nullptr:
  // CreateNew, nothing is read).
  const TMetaClass* FReadFrom = nullptr;
  bool FCreatePending = false;
  TWinControl* FActiveWanted = nullptr;
  bool FPlaced = false;
  IDesignerHook* FDesigner = nullptr;
  TWinControl* FHost = nullptr;
  void PlaceInHost();
};
using TCustomForm = TForm;

// A message box as a form: the icon of its type and the text, no button.
// CreateMessageForm answers it unshown; the caller shows, places and frees it.
class TMessageForm : public TForm {
public:
  TMessageForm(const std::string& Text, TMsgDlgType Type);
  const std::string& Message() const { return FMessage; }
  TMsgDlgType DlgType() const { return FType; }

protected:
  void Paint() override;

private:
  std::string FMessage;
  TMsgDlgType FType;
};
TMessageForm* CreateMessageForm(const std::string& Text, TMsgDlgType Type);

// Brings a control into view (its parents show it: a page control turns to
// its page), focuses it when it can take the focus and selects all its text
// (EM_SETSEL 0, -1).
void FocusControlInView(TControl* control);

// The form a control sits on (nullptr when none).
TForm* GetParentForm(TControl* control);

// ---- screen -----------------------------------------------------------------

class TScreen : public TObject {
public:
  int Width() const;
  int Height() const;
  TRect WorkAreaRect() const;
  int PixelsPerInch() const { return ScreenLogicalDpi(); }
  int FormCount() const { return static_cast<int>(FForms.size()); }
  TForm* Forms(int index) const { return FForms.at(index); }
  TForm* ActiveForm() const;
  TWinControl* ActiveControl() const { return FocusedControl(); }
  // The cursor shown over every window (crDefault: each control's own).
  TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor value);
  // The installed font families.
  std::vector<std::string> Fonts() const;

  // Layer use.
  void AddForm(TForm* f) { FForms.push_back(f); }
  void RemoveForm(TForm* f);

private:
  std::vector<TForm*> FForms;
  TCursor FCursor = crDefault;
};
extern TScreen* Screen;

// ---- timers, clipboard, system ------------------------------------------------

struct TTimerImpl;
class TTimer : public TComponent {
  TAV_PERSISTENT(TTimer)
public:
  explicit TTimer(TComponent* AOwner);
  ~TTimer() override;
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool value);
  int Interval() const { return FInterval; }
  void SetInterval(int value);
  TNotifyEvent OnTimer;

private:
  void Update();
  bool FEnabled = true;
  int FInterval = 1000;
  std::unique_ptr<TTimerImpl> FImpl;
};

// The clipboard's text.
std::string GetClipboardText();
void SetClipboardText(const std::string& text);
void Beep();
int GetDoubleClickTime();
enum { SM_CXSCREEN = 0, SM_CYSCREEN = 1, SM_CXVSCROLL = 2, SM_CYHSCROLL = 3, SM_CYCAPTION = 4, SM_CXBORDER = 5,
       SM_CYBORDER = 6, SM_CXEDGE = 45, SM_CYEDGE = 46,
       SM_CXMENUCHECK = 71, SM_CYMENUCHECK = 72 };
int GetSystemMetrics(int index);

// ---- pop-ups ------------------------------------------------------------------

// Where a pop-up of size opens for an owner occupying anchor (screen
// co-ordinates): below it, above it when the bottom of area would be
// passed, shifted left when the right edge would be.
TPoint PopupPosition(const TRect& anchor, TPoint size, const TRect& area);

// A window that never takes the focus (combo lists, calendars, menus):
// shown at screen co-ordinates, closed by a click outside it.
class TFloatWindow : public TCustomControl {
  TAV_PERSISTENT(TFloatWindow)
public:
  explicit TFloatWindow(TComponent* AOwner);
  ~TFloatWindow() override;
  // Opens below anchor (screen co-ordinates), kept on the screen.
  void Popup(const TRect& anchor);
  void PopupAt(TPoint screenPos);
  void CloseUp();
  bool IsOpen() const { return Visible() && HandleAllocated(); }
  void CreateParams(TCreateParams& Params) const override;
  int WMMouseActivate(int) override { return MA_NOACTIVATE; }
  TNotifyEvent OnCloseUp;
};

// What the screen shows in Area (screen co-ordinates): the desktop's own
// picture where the window system gives it, else the layer's visible
// top-level windows composed bottom to top with their opacity on the
// desktop colour (clBackground).
void CaptureScreen(TBitmap& Bitmap, const TRect& Area);

// Renders a windowed control (its window and children) to a PNG file.
void RenderToPng(TWinControl* control, const std::string& fileName);
// Renders it into a bitmap of its window's size (a form's frame is the
// window system's, and left out).
void PaintTo(TWinControl* control, TBitmap& bitmap);

// Frees Component once the current event is done (a control is hidden at
// once), so that a handler may release the control that called it; nothing
// happens when the component is freed before.
void ReleaseComponent(TComponent* Component);
