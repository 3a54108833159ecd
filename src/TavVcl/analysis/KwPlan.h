// The timeline plan (TKwPlan): a read-only load plan in which each row is
// divided into lanes and bars run from a start to a finish date-time over a
// grid of day columns. The covered range runs from the Monday of the first
// bar's week to the Sunday of the last one; a right click chooses how many
// days are shown (1, 5, 7, 14, 30 or 90), hovering a bar shows its caption.
// The plan paints the page of its scroll box itself and sets both ranges:
// the horizontal one counts days from FirstDate, the vertical one lanes
// from the top of row 0.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/controls/KwScrollBar.h"
#include "platform/rtl/DateUtils.h"

class TKwScrollBox;
class TKwPopupMenu;
class TStringList;

// One bar of the plan.
struct TKwBarItem {
  std::string Caption;  // the bar's hint
  TDateTime Start = 0;
  TDateTime Finish = 0;
  int Row = 0;
  int Lane = 0;  // lane in use: RequestedLane at every sort
  TRect BarRect{};  // as last painted; empty when the last paint did not draw it
  TBitmap* Picture = nullptr;  // theme picture of the bar's kind, not owned
  int Tag = 0;
  int RequestedLane = 0;
};

// The sort key of a span of time: its start, then the later finish first
// (both as "YYYYMMDDHHNN", the finish counted back from 31/12/9999).
std::string PlanTimeKey(TDateTime Start, TDateTime Finish);

// Where the plan paints, from the page's width and the scroll positions.
struct TKwPlanGeometry {
  int DayWidth = 0;
  int LeftEdge = 0;  // left edge of the day area; the captions take the rest
  double PixelsPerMinute = 0;
  int DayOffset = 0;
  int FirstLane = 0;
  TDateTime ViewStart = 0;
  TDateTime ViewEnd = 0;
  int RowHeight = 0;
  int FirstRow = 0;
  int FirstRowTop = 0;
};

class TKwPlan : public TKwPanel {
  TAV_PERSISTENT(TKwPlan)
public:
  explicit TKwPlan(TComponent* AOwner);
  ~TKwPlan() override;

  // Kind 1 to 3 picks BarPlan1 to BarPlan3, any other BarPlan4.
  void AddItem(const std::string& Caption, int Row, TDateTime Start, TDateTime Finish, int Kind, int Lane, int Tag);
  void BeginUpdate() { ++FUpdateCount; }
  // Back to 0: sorts and repaints.
  void EndUpdate();
  // Frees the bars and the captions; the row count starts again from 0.
  void Clear();
  // Orders the bars by row, start, later finish first; lanes and the
  // vertical range follow.
  void SortItems();

  // Raises the string list's index error for a row without an entry.
  std::string Caption(int Row) const;
  // Appends empty captions up to Row; does not repaint.
  void SetCaption(int Row, const std::string& Value);

  const std::vector<std::unique_ptr<TKwBarItem>>& Bars() const { return FBars; }
  int CaptionWidth() const { return FCaptionWidth; }
  int HeaderHeight() const { return FHeaderHeight; }
  int LaneHeight() const { return FLaneHeight; }
  int LanesPerRow() const { return FLanesPerRow; }
  int DaysShown() const { return FDaysShown; }
  TDateTime FirstDate() const { return FFirstDate; }
  TDateTime LastDate() const { return FLastDate; }
  int TotalLanes() const { return FTotalLanes; }
  int RowCount() const { return FRowCount; }
  TKwScrollBox* ScrollBox() const { return FScrollBox; }
  // The menu of the last right click; nullptr before the first.
  TKwPopupMenu* PlanPopup() const { return FPlanPopup.get(); }
  TKwPlanGeometry Geometry() const;

  // Handlers of the scroll box and its page.
  void ClientPaint(TObject* Sender);
  void ClientResize(TObject* Sender);
  void ClientMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  void ClientMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void HorzScroll(TObject* Sender, TKwScrollCode ScrollCode, int& ScrollPos);
  void VertScroll(TObject* Sender, TKwScrollCode ScrollCode, int& ScrollPos);
  // The days-shown menu: 1, 2, 3, 4, 5 give 1, 5, 7, 14, 30 days, others 90.
  void ItemClick(TObject* Sender, int Value);

private:
  void SetHorzRange();
  void SetVertRange();
  void PaintBars(TCanvas& C, const TKwPlanGeometry& G, int Height);

  int FCaptionWidth = 100;
  int FHeaderHeight = 17;
  int FLaneHeight = 11;
  int FLanesPerRow = 1;
  int FDaysShown = 7;
  TDateTime FFirstDate;
  TDateTime FLastDate = 0;
  std::vector<std::unique_ptr<TKwBarItem>> FBars;
  int FTotalLanes = 0;
  int FRowCount = 0;
  std::unique_ptr<TKwPopupMenu> FPlanPopup;
  std::unique_ptr<TStringList> FCaptions;
  TKwScrollBox* FScrollBox = nullptr;
  int FDayOffsetOverride = -1;
  int FLaneOffsetOverride = -1;
  int FUpdateCount = 0;
};
