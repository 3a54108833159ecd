// Scrolling windows: a window whose content is larger than its client area,
// with scroll bars drawn in its frame, and the scroll box built on it.
#pragma once

#include "platform/gui/Controls.h"
#include "platform/gui/Forms.h"

using TBorderStyle = TFormBorderStyle;  // bsNone or bsSingle for controls

class TScrollingWinControl;

// Hit-test answers of the scroll bars drawn in a window's frame.
inline constexpr int HTHSCROLL = 6;
inline constexpr int HTVSCROLL = 7;
// Parts of a scroll bar: the page before the thumb, the back arrow, the
// thumb, the forward arrow, the page after the thumb.
enum TScrollBarPart { spPageBack = -2, spLineBack = -1, spThumb = 0, spLineForward = 1, spPageForward = 2 };
// A scroll bar in R for a content of Max units of which Page show from
// Position: drawn (track, arrow buttons, thumb), and the part at a point.
void PaintScrollBar(TCanvas& Canvas, const TRect& R, bool Vertical, int Position, int Max, int Page);
TScrollBarPart ScrollBarPartAt(const TRect& R, bool Vertical, int Position, int Max, int Page, TPoint P);
// The bars of a window's frame inside its border (window co-ordinates);
// empty rectangles for bars not shown.
struct TFrameScrollBars {
  TRect Vert, Horz;
};
TFrameScrollBars FrameScrollBars(const TWinControl& Control, const TWinControl::TMargins& Border, bool Vert, bool Horz);
// Fills the corner between two shown bars.
void PaintScrollBarCorner(TCanvas& Canvas, const TFrameScrollBars& Bars);
// HTVSCROLL, HTHSCROLL or HTNOWHERE for a screen point.
int ScrollBarHitTest(const TWinControl& Control, const TFrameScrollBars& Bars, TPoint ScreenPos);
// A screen point in the control's window co-ordinates.
TPoint WindowPoint(const TWinControl& Control, TPoint ScreenPos);

// One scroll bar of a scrolling window. Position runs from 0 to Range less
// the client size; the bar shows while Visible and the range passes the
// client size.
class TControlScrollBar : public TObject {
public:
  TControlScrollBar(TScrollingWinControl* control, TScrollBarKind kind) : FControl(control), FKind(kind) {}
  TScrollBarKind Kind() const { return FKind; }
  int Position() const { return FPosition; }
  // Scrolls the content; kept within the range.
  void SetPosition(int value);
  int Range() const { return FRange; }
  // Set by the window itself while its AutoScroll is on.
  void SetRange(int value);
  int Increment() const { return FIncrement; }
  void SetIncrement(int value) { FIncrement = value > 0 ? value : 1; }
  bool Visible() const { return FVisible; }
  void SetVisible(bool value);
  // Thickness of the bar in pixels.
  int Size() const { return 16; }
  bool IsScrollBarVisible() const;
  // Position when the bar shows, else 0.
  int ScrollPos() const { return IsScrollBarVisible() ? FPosition : 0; }

private:
  friend class TScrollingWinControl;
  TScrollingWinControl* FControl;
  TScrollBarKind FKind;
  int FPosition = 0, FRange = 0, FIncrement = 8;
  bool FVisible = true;
  bool FShown = false;  // decided by the window's layout
};

// With AutoScroll the ranges follow the extent of the children that are not
// aligned; a child taking the focus is scrolled into view. The wheel scrolls
// vertically, a click on a bar's arrows by Increment, beside its thumb by a
// page.
class TScrollingWinControl : public TWinControl {
  TAV_PERSISTENT(TScrollingWinControl)
public:
  explicit TScrollingWinControl(TComponent* AOwner);
  ~TScrollingWinControl() override;
  TControlScrollBar* HorzScrollBar() const { return FHorz.get(); }
  TControlScrollBar* VertScrollBar() const { return FVert.get(); }
  bool AutoScroll() const { return FAutoScroll; }
  void SetAutoScroll(bool value);
  // Scrolls so that the child (or a control inside it) is wholly shown.
  void ScrollInView(TControl* AControl);
  // Computes the ranges again from the children (AutoScroll).
  void UpdateScrollRange();

  TMargins NonClientMargins() const override;
  void WMNCPaint(TCanvas& Canvas) override;
  int WMNCHitTest(TPoint ScreenPos) override;
  void WMNCButtonDown(TMouseButton Button, int HitTest, TPoint ScreenPos) override;
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
  void CMFocusChanged(TWinControl* Focused) override;
  void CMControlChange(TControl* Control, bool Inserting) override;

protected:
  void AlignControls(TControl* AControl, TRect& Rect) override;
  void BoundsChanged(bool Resized) override;

private:
  friend class TControlScrollBar;
  // The client size without any bar (inside the border).
  TPoint InnerSize() const;
  void UpdateBars();
  void ScrollTo(TControlScrollBar& bar, int value);
  TFrameScrollBars Bars() const;
  std::unique_ptr<TControlScrollBar> FHorz, FVert;
  bool FAutoScroll = true;
  bool FUpdating = false;
};

class TScrollBox : public TScrollingWinControl {
  TAV_PERSISTENT(TScrollBox)
public:
  explicit TScrollBox(TComponent* AOwner);
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle value);
  void CreateParams(TCreateParams& Params) const override;

private:
  TBorderStyle FBorderStyle = bsSingle;
};
