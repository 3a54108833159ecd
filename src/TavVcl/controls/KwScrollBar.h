// The control set's own scroll bars, which follow the visual theme: the bar
// (arrows, track and thumb, hit testing, auto-repeat, thumb dragging with
// snap-back, classic and XP painting), the strip that a scrolling control
// docks at its bottom or right edge to hold one bar and that computes a
// range from a control's children, and the corner square between two bars.
#pragma once

#include <functional>

#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"

class TTimer;

enum TKwScrollCode { kwscLineUp, kwscLineDown, kwscPageUp, kwscPageDown, kwscTrack, scTrackEnd };
// A position change request; the handler may change ScrollPos.
using TKwScrollEvent = std::function<void(TObject* Sender, TKwScrollCode ScrollCode, int& ScrollPos)>;

// Parts of a bar, as HotPart names them.
enum : int { sbpNone = 0, sbpFirstArrow = 1, sbpSecondArrow = 2, sbpTrackBefore = 3, sbpTrackAfter = 4, sbpThumb = 5 };

class TKwScrollBar : public TCustomPanel {
  TAV_PERSISTENT(TKwScrollBar)
public:
  // The geometry cache, in client co-ordinates.
  struct TRectInfo {
    int FirstArrowState = 0;   // 0 normal, 1 pressed, 2 disabled
    int SecondArrowState = 0;
    TRect FirstArrow, SecondArrow, TrackBefore, TrackAfter, Thumb;
    int DragOffset = 0;
    int DragStartPos = 0;
    bool Valid = false;
  };

  explicit TKwScrollBar(TComponent* AOwner);
  ~TKwScrollBar() override;

  void SetScrollInfo(int AMin, int AMax, int APage, int ALineSize);
  TScrollBarKind Kind() const { return FKind; }
  void SetKind(TScrollBarKind Value);
  // Pos + Min.
  int GetPosition() const { return FPos + FMin; }
  void SetPosition(int Value);
  // Moves by Delta (clamped) and asks OnScroll, which may change the result.
  void SetPositionEx(int Delta, TKwScrollCode Code);
  void DoOnScroll(int Value);
  // Range, thumb size and visibility from the range and the client length.
  void CalcSize();
  // The rectangles (recomputed when not valid) and the arrow states.
  const TRectInfo& GetRectInfo();
  // Auto-repeat tick of a held arrow or track area.
  void DoTimer();

  int Min() const { return FMin; }
  int Max() const { return FMax; }
  int Page() const { return FPage; }
  int LineSize() const { return FLineSize; }
  int Pos() const { return FPos; }
  int MaxPos() const { return FMaxPos; }
  int ThumbSize() const { return FThumbSize; }
  int FreeTrack() const { return FFreeTrack; }
  int ArrowSize() const { return FArrowSize; }
  int HotPart() const { return FHotPart; }
  bool Tracking() const { return FTracking; }
  bool NoActivate() const { return FNoActivate; }
  void SetNoActivate(bool Value) { FNoActivate = Value; }
  TTimer* Timer() const { return FTimer; }

  TKwScrollEvent OnScroll;
  TNotifyEvent OnSetFocus;

  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void CMMouseLeave() override;
  void CMVisibleChanged() override;
  int WMMouseActivate(int HitTest) override;
  bool TakesFocusOnClick() const override { return false; }
  bool WMEraseBkgnd(TCanvas&) override { return true; }
  void WndProc(TMessage& Message) override;

protected:
  void Paint() override;
  void BoundsChanged(bool Resized) override;

private:
  int PartAt(int X, int Y);
  const TRect& PartRect(int Part) const;
  void PaintW32(TCanvas& C);
  void PaintWXP(TCanvas& C);

  int FArrowSize = 16;
  bool FSecondArrowDown = false;
  bool FThumbDown = false;
  int FHotPart = sbpNone;
  TRectInfo FRectInfo;
  TScrollBarKind FKind = sbHorizontal;
  int FMax = 0;
  int FMaxPos = 0;
  int FFreeTrack = 0;
  int FMin = 0;
  bool FNoActivate = false;
  int FPage = 5;
  bool FPageDown = false;
  int FThumbSize = 13;
  int FPos = 0;
  int FLineSize = 1;
  TTimer* FTimer = nullptr;
  bool FFirstArrowDown = false;
  bool FTracking = false;
};

// The corner square where a horizontal and a vertical bar meet.
class TKwEmptyPan : public TPanel {
  TAV_PERSISTENT(TKwEmptyPan)
public:
  explicit TKwEmptyPan(TComponent* AOwner);
};

// The strip that holds one bar; it shows exactly while its bar is needed.
class TKwScrollBarPanel : public TCustomControl {
  TAV_PERSISTENT(TKwScrollBarPanel)
public:
  explicit TKwScrollBarPanel(TComponent* AOwner);

  TScrollBarKind Kind() const { return FKind; }
  void SetKind(TScrollBarKind Value);
  int Position() const { return FBar->GetPosition(); }
  void SetPosition(int Value) { FBar->SetPosition(Value); }
  int Max() const { return FBar->Max(); }
  int Page() const { return FBar->Page(); }
  TKwScrollBar* Bar() const { return FBar; }
  TKwEmptyPan* EmptyPan() const { return FEmptyPan; }
  void SetOnScroll(TKwScrollEvent Value) { FBar->OnScroll = std::move(Value); }
  void SetOnSetFocus(TNotifyEvent Value) { FBar->OnSetFocus = std::move(Value); }
  void SetScrollInfo(int AMin, int AMax, int APage, int ALineSize);
  // The range that shows every child of Control: the farthest right (or
  // bottom) edge of the children held by the left (top) side, plus the
  // width (height) of those aligned to the far side, less 1. With Apply the
  // bar takes it with Control's client size as page.
  int CalcAutoRange(TWinControl* Control, bool Apply);

  void CMVisibleChanged() override;
  bool WMEraseBkgnd(TCanvas&) override { return true; }

private:
  TScrollBarKind FKind = sbHorizontal;
  TKwScrollBar* FBar = nullptr;
  TKwEmptyPan* FEmptyPan = nullptr;
};
