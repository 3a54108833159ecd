// The report package's splitter bar TKwSplitter: it resizes the one
// control named by Control (widths when aligned left or right, heights
// when aligned top or bottom) within MinSize and the parent's free room,
// collapses it when dragged to MinSize or less (AutoSnap), and carries a
// grip in its middle: a click on the grip or a double click on the bar
// collapses the control and a second one restores it (OpenClose). With
// the "update" style the control follows the mouse; with "line" and
// "pattern" a line marks the place and the control changes on release;
// with "none" only on release. Escape ends a drag where it is.
#pragma once

#include <functional>

#include "platform/gui/Controls.h"
#include "platform/gui/ExtCtrls.h"

class TKwSplitter : public TGraphicControl {
  TAV_PERSISTENT(TKwSplitter)
public:
  explicit TKwSplitter(TComponent* AOwner);
  ~TKwSplitter() override;

  TControl* Control() const { return FControl; }
  void SetControl(TControl* Value);
  bool AutoSnap = true;
  bool Beveled() const { return FBeveled; }
  void SetBeveled(bool Value);
  int MinSize = 30;
  TResizeStyle ResizeStyle = rsPattern;
  std::function<void(TObject* Sender, int& NewSize, bool& Accept)> OnCanResize;
  TNotifyEvent OnMoved;
  TNotifyEvent OnPaint;

  // True unless OnCanResize refuses; DoCanResize also snaps to 0 at MinSize
  // or less with AutoSnap.
  bool CanResize(int& NewSize);
  bool DoCanResize(int& NewSize);
  // Collapses the control, or restores the size it had (MinSize, or 30,
  // when none was kept).
  void OpenClose();
  // Ends a drag: the line erased, the focused control's keys given back, OnMoved.
  void StopSizing();
  // The size and split offset of a drag to (X, Y), within the limits.
  void CalcSplitSize(int X, int Y, int& NewSize, int& Split) const;
  // The area of the grip (a click there toggles), in client pixels.
  TRect GripRect() const;
  // Whether the drag's line is shown (line and pattern styles), and where.
  bool LineVisible() const { return FLineVisible; }
  int SplitOffset() const { return FSplit; }

protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  bool Vertical() const { return Align() == alLeft || Align() == alRight; }
  TRect Grip() const;
  bool OnGrip(int X, int Y) const;
  int ControlSize() const;
  void SetControlSize(int Value);
  void UpdateControlSize();
  void DrawLine();
  TControl* FControl = nullptr;
  bool FBeveled = false;
  TPoint FDownPos;
  int FMaxSize = 0, FNewSize = 0, FSplit = 0, FOldSize = -1, FSavedSize = 0;
  bool FDblClicked = false, FSizing = false, FLineVisible = false;
  TWinControl* FActiveControl = nullptr;
  TKeyEvent FOldKeyDown;
};
