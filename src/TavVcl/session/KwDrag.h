// Mouse tracking for dragging a menu entry of the navigation bar:
// TKwTrackObject captures the mouse and reports the moves and the end of a
// drag (dropped with the left button; given up with the right button,
// Escape or a lost capture); TKwDragObject adds a picture of the dragged
// control that follows the cursor. The drag state the application reads
// (DragLabel, DragBox ...) and its handler DragMenuHook (KwRtActions.h).
#pragma once

#include <functional>
#include <memory>

#include "platform/gui/Controls.h"

class TBitmap;
class TForm;
class TKwPanel;
class TKwTrackObject;

using TTrackDoneEvent = std::function<void(TObject* Sender, bool Drop)>;

// The key-down notification a tracking object receives.
inline constexpr uint32_t CN_KEYDOWN = 0xBD00;

class TKwTrackObject : public TObject {
public:
  explicit TKwTrackObject(TControl* AControl);
  ~TKwTrackObject() override;

  // Clears Done, captures the mouse for a hidden window of its own and
  // reports the cursor's position as the first move.
  void Capture();
  void ReleaseCapture();
  // The first end only: Done, the capture released, then TrackDone.
  void DoTrackDone(bool Drop);
  void DoTrackTo(TPoint P);
  // The tracking window's messages: WM_MOUSEMOVE moves, WM_LBUTTONUP drops,
  // WM_RBUTTONUP, WM_CANCELMODE (capture lost) and CN_KEYDOWN with Escape
  // (Result 1) give up; others are left unanswered. An exception ends the
  // drag as not dropped and goes to the application's exception handler.
  void MainWndProc(TMessage& Message);

  TControl* Control() const { return FControl; }
  TPoint LastPoint() const { return FLastPoint; }
  bool Done() const { return FDone; }
  bool Capturing() const { return FWindow != nullptr; }
  TTrackDoneEvent OnTrackDone;
  TNotifyEvent OnTrackTo;

protected:
  virtual void WndProc(TMessage& Message);
  virtual void TrackDone(bool Drop);
  virtual void TrackTo();

private:
  TControl* FControl;
  TWinControl* FWindow = nullptr;  // owned: the capture window
  int FKeyHook = 0;                // the Escape watch while capturing
  TPoint FLastPoint;
  bool FDone = false;
};

class TKwDragObject : public TKwTrackObject {
public:
  using TKwTrackObject::TKwTrackObject;
  ~TKwDragObject() override;
  // Show or hide the picture while the application repaints its controls.
  void ShowImage();
  void HideImage();
  // The picture's window; nullptr until the first move and after the end.
  TForm* ImageWindow() const { return FImage.get(); }

protected:
  void TrackDone(bool Drop) override;
  void TrackTo() override;
  // The control painted into the picture, grabbed where the cursor is.
  void CreateImageList();

private:
  std::unique_ptr<TForm> FImage;
  TPoint FHotSpot;
};

// Menu labels (navigation-bar pages) can be dragged.
extern bool DragMenuItem;
extern bool DragMenuBar;
extern TKwDragObject* DragObject;  // owned; kept until the next drag
extern TKwPanel* DragBox;          // owned; the picture over the dragged entry
extern TControl* DragLabel;        // the menu label being dragged
extern TControl* DragPage;         // the navigation-bar page being dragged
// True while a drag runs: labels paint without their hot look, clicks are ignored.
extern bool MxLockPaintIn;

// Starts dragging Sender (a menu label, or a page when Page): a picture of
// it in DragBox, tracked until the drop; nothing unless DragMenuItem.
void StartMenuDrag(TControl* Sender, bool Page);
// The end of a drag: DragBox freed, DragMenuHook told ('E', Drop).
void EndMenuDrag(bool Drop);
// Frees DragObject (the run time's end).
void FreeDragObject();
