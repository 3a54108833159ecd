// The planner: positions (rows) named by small HTML captions down the left
// and a time axis across, in timeline mode (cells of DisplayUnit minutes,
// some hours of each day hidden) or day-period mode (one cell per day).
// Items are bars from a start to an end on one position, each with its
// colours, caption, hint, text lines, layer and locks; the layer mask
// chooses the layers shown. A bar is dragged to move it (the duration
// kept) or by its right edge to resize it, snapped to cells; a locked bar
// refuses both. Events report the move, the resize, a double click, the
// item popup about to show and a double click on the header.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/Controls.h"
#include "platform/gui/Graphics.h"
#include "platform/rtl/DateUtils.h"

class TPopupMenu;

enum TPlannerMode { plTimeLine, plDayPeriod };

struct TPlannerItem {
  int Id = 0;  // the caller's key
  int Position = 0;
  TDateTime Start = 0, End = 0;
  TColor Color = 0xF0F0F0, ColorTo = clWhite;
  std::string Caption;  // HTML
  std::string Hint;
  std::vector<std::string> Text;
  int Layer = 1;
  bool FixedPos = false;   // cannot be moved
  bool FixedSize = false;  // cannot be resized
  bool ReadOnly = false;   // cannot be edited in place
  bool Background = false;
  bool AllowOverlap = true;
  bool TrackVisible = true;
  TObject* Object = nullptr;  // not owned
};

// One run of an HTML caption: b, i, FONT (color, bgcolor, size, face) and
// line breaks (CR, CR LF, LF, <br>); other tags are dropped, &amp; &lt;
// &gt; &nbsp; read.
struct THtmlRun {
  std::string Text;
  bool Bold = false, Italic = false;
  TColor Color = clWindowText;
  TColor Background = clNone;
  int Size = 0;  // 0: the control's
  std::string Face;
};
std::vector<std::vector<THtmlRun>> PlannerHtmlLines(const std::string& Html);
// A colour of a FONT attribute: "clRed" style names (any case), "#RRGGBB";
// Default for another text ("cldefault").
TColor PlannerHtmlColor(const std::string& Text, TColor Default);

using TPlannerItemEvent = std::function<void(TObject* Sender, TPlannerItem* Item)>;
using TPlannerPopupEvent = std::function<void(TObject* Sender, TPopupMenu* Menu, TPlannerItem* Item)>;

class TPlanner : public TCustomControl {
  TAV_PERSISTENT(TPlanner)
public:
  explicit TPlanner(TComponent* AOwner);
  ~TPlanner() override;

  TPlannerMode Mode() const { return FMode; }
  void SetMode(TPlannerMode value);
  // Minutes per cell in timeline mode (at least 1).
  int DisplayUnit() const { return FDisplayUnit; }
  void SetDisplayUnit(int value);
  // Pixels per cell (at least 1).
  int DisplayScale() const { return FDisplayScale; }
  void SetDisplayScale(int value);
  // The first cell shown and the number of cells of the axis.
  int DisplayStart() const { return FDisplayStart; }
  void SetDisplayStart(int value);
  int DisplayEnd() const { return FDisplayEnd; }
  void SetDisplayEnd(int value);
  // Cells hidden at the start and at the end of each day (timeline mode).
  int HiddenStartCells() const { return FHiddenStart; }
  void SetHiddenStartCells(int value);
  int HiddenEndCells() const { return FHiddenEnd; }
  void SetHiddenEndCells(int value);
  // The day of cell 0.
  TDateTime TimeLineStart() const { return FTimeLineStart; }
  void SetTimeLineStart(TDateTime value);

  int PositionCount() const { return static_cast<int>(FPositions.size()); }
  void SetPositionCount(int value);
  // HTML caption of a position; empty beyond the count.
  std::string PositionName(int Index) const;
  void SetPositionName(int Index, const std::string& Html);
  // The height of a position's row; with PositionAutoSize each row is at
  // least as high as its caption's lines.
  int PositionWidth() const { return FPositionWidth; }
  void SetPositionWidth(int value);
  bool PositionAutoSize() const { return FAutoSize; }
  void SetPositionAutoSize(bool value);
  int PositionHeight(int Index) const;
  // Fits the rows to their captions once (auto-size on, then off).
  void FitPositions();

  // The title above the axis (HTML).
  std::string Title() const { return FTitle; }
  void SetTitle(const std::string& value);
  // The column of position captions.
  int SidebarWidth() const { return FSidebarWidth; }
  void SetSidebarWidth(int value);
  std::string SidebarFontName() const { return FSidebarFontName; }
  void SetSidebarFontName(const std::string& value);
  int SidebarFontSize() const { return FSidebarFontSize; }
  void SetSidebarFontSize(int value);
  // The axis drawn on top of the rows (else below them).
  bool SidebarRotateOnTop() const { return FRotateOnTop; }
  void SetSidebarRotateOnTop(bool value);
  // Format of the day headings ("" for dd/mm/yy); the day's name before it.
  std::string SidebarDateFormat() const { return FDateFormat; }
  void SetSidebarDateFormat(const std::string& value);
  bool SidebarShowDayName() const { return FShowDayName; }
  void SetSidebarShowDayName(bool value);
  TColor SidebarGradientEnd() const { return FGradientEnd; }
  void SetSidebarGradientEnd(TColor value);
  int HeaderHeight() const { return FHeaderHeight; }
  void SetHeaderHeight(int value);
  bool HeaderBold() const { return FHeaderBold; }
  void SetHeaderBold(bool value);
  // Text lines drawn in the bars.
  bool DisplayText() const { return FDisplayText; }
  void SetDisplayText(bool value);
  int LayerMask() const { return FLayerMask; }
  void SetLayerMask(int value);
  TPopupMenu* ItemPopup() const { return FItemPopup; }
  void SetItemPopup(TPopupMenu* value);

  // Items.
  TPlannerItem& AddItem();
  void ClearItems();
  const std::vector<std::unique_ptr<TPlannerItem>>& Items() const { return FItems; }
  TPlannerItem* ItemById(int Id) const;
  // Shown: its layer in the mask and its position in range.
  bool ItemVisible(const TPlannerItem& Item) const;
  void BeginUpdate() { ++FUpdating; }
  void EndUpdate();

  // Geometry.
  int CellsPerDay() const;
  int VisibleCellsPerDay() const;
  // Cell number (with its fraction) of a moment, hidden hours counted at
  // their day's edge; and back, the start of the cell.
  double CellOfTime(TDateTime T) const;
  TDateTime TimeOfCell(int Cell) const;
  int XOfTime(TDateTime T) const;
  TDateTime TimeOfX(int X) const;
  int AxisHeight() const;
  int PositionTop(int Index) const;
  // The position at a client y; -1 outside the rows.
  int PositionAt(int Y) const;
  TRect ItemRect(const TPlannerItem& Item) const;
  // The visible item at a client point, the last drawn first.
  TPlannerItem* ItemAt(int X, int Y) const;

  // Moves an item to NewStart, its duration kept, and reports it (false,
  // nothing changed, for a locked item). The item stays on its position.
  bool MoveItem(TPlannerItem& Item, TDateTime NewStart);
  // New start and end (false, nothing changed, for a locked item or an end
  // not after the start).
  bool SizeItem(TPlannerItem& Item, TDateTime NewStart, TDateTime NewEnd);

  TPlannerItemEvent OnItemMove;
  TPlannerItemEvent OnItemSize;
  TPlannerItemEvent OnItemDblClick;
  TPlannerPopupEvent OnItemPopupPrepare;
  TNotifyEvent OnHeaderDblClick;

  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void DblClick() override;

protected:
  void Paint() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  enum TDrag { drNone, drMove, drSize };
  void Changed();
  void PaintHtml(TCanvas& C, const std::string& Html, TRect R, int BaseSize, const std::string& Face);

  TPlannerMode FMode = plTimeLine;
  int FDisplayUnit = 60, FDisplayScale = 20, FDisplayStart = 0, FDisplayEnd = 24 * 31;
  int FHiddenStart = 0, FHiddenEnd = 0;
  TDateTime FTimeLineStart = 0;
  std::vector<std::string> FPositions;
  int FPositionWidth = 40;
  bool FAutoSize = false;
  std::vector<int> FFitted;  // row heights fitted by FitPositions
  std::string FTitle;
  int FSidebarWidth = 220;
  std::string FSidebarFontName = "Arial";
  int FSidebarFontSize = 8;
  bool FRotateOnTop = true;
  std::string FDateFormat;
  bool FShowDayName = true;
  TColor FGradientEnd = clWhite;
  int FHeaderHeight = 80;
  bool FHeaderBold = false;
  bool FDisplayText = true;
  int FLayerMask = 1;
  TPopupMenu* FItemPopup = nullptr;
  std::vector<std::unique_ptr<TPlannerItem>> FItems;
  int FUpdating = 0;

  TDrag FDrag = drNone;
  TPlannerItem* FDragItem = nullptr;
  int FDragX = 0, FDragDX = 0, FDownX = 0;
  TPlannerItem* FLastDown = nullptr;
  bool FLastDownHeader = false;
};
