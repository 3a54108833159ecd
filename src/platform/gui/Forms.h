// The application object: the Qt application and its event loop, the
// exception report at the dispatch boundary, and the main-thread wake-up of
// Synchronize.
#pragma once

#include <exception>
#include <functional>
#include <string>

#include "platform/gui/Controls.h"
#include "platform/rtl/Classes.h"
#include <memory>
#include <vector>

class TMainMenu;

using TExceptionEvent = std::function<void(TObject* Sender, const std::exception& E)>;

class TApplication : public TObject {
 public:
  TApplication();
  ~TApplication() override;

  // Creates the Qt application when none exists and hooks the Synchronize
  // wake-up into its event loop. Every control creates it on first use.
  void Initialize();
  // Runs the pending events (and waiting Synchronize calls), then returns.
  void ProcessMessages();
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

 private:
  bool FTerminated = false;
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

// A top-level window. TForm(AOwner) reads the descriptions stored for its
// class (and base classes) then fires OnCreate; CreateNew reads nothing.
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
  void SetAutoScroll(bool value) { FAutoScroll = value; }
  // The control with the focus inside the form; SetActiveControl focuses
  // it (a showing form) and answers false when the change is refused (the
  // control or the focused one raised).
  TWinControl* ActiveControl() const;
  bool SetActiveControl(TWinControl* control);

  // Shows the form (placed by Position the first time).
  void Show();
  // Shows the form and runs events until ModalResult is set or the form is
  // closed; answers ModalResult.
  TModalResult ShowModal();
  // CloseQuery then OnClose: caHide hides, caFree frees the form later.
  void Close();
  virtual bool CloseQuery();
  // Frees the form once the current event is done.
  void Release();

  // The menu bar shown above the client area (nullptr: none).
  TMainMenu* Menu() const { return FMenu; }
  void SetMenu(TMainMenu* value);
  TMargins NonClientMargins() const override;
  void WMNCPaint(TCanvas& Canvas) override;
  int WMNCHitTest(TPoint ScreenPos) override;
  void WMNCButtonDown(TMouseButton Button, int HitTest, TPoint ScreenPos) override;
  bool CMDialogChar(char32_t CharCode, TShiftState Shift) override;

  void CreateParams(TCreateParams& Params) const override;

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
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  void PlaceOnce();
  TRect MenuBarRect() const;  // window co-ordinates
  TMainMenu* FMenu = nullptr;
  TFormBorderStyle FBorderStyle = bsSizeable;
  TFormStyle FFormStyle = fsNormal;
  TPosition FPosition = poDesigned;
  TModalResult FModalResult = mrNone;
  bool FModal = false;
  bool FAutoScroll = false;
  bool FPlaced = false;
};
using TCustomForm = TForm;

// The form a control sits on (nullptr when none).
TForm* GetParentForm(TControl* control);

// ---- screen -----------------------------------------------------------------

class TScreen : public TObject {
public:
  int Width() const;
  int Height() const;
  TRect WorkAreaRect() const;
  int PixelsPerInch() const { return ScreenPixelsPerInch; }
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
       SM_CYBORDER = 6, SM_CXEDGE = 45, SM_CYEDGE = 46 };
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

// Renders a windowed control (its window and children) to a PNG file.
void RenderToPng(TWinControl* control, const std::string& fileName);
// Renders it into a bitmap of its size.
void PaintTo(TWinControl* control, TBitmap& bitmap);
