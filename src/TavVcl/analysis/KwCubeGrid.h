// The pivot grid's window (TKwCubeGrid): it shows a TKwCube, lays its
// zones out, tells what lies under a point, scrolls and moves the current
// cell with the keys and the wheel, turns mouse presses and popup menus
// into layout commands on the cube, paints every zone into its off-screen
// bitmap, moves and resizes dimension titles by dragging, and prints the
// grid in pages. It hears of the cube's changes through OnInvalidate and
// OnComputed.
//
// Sources by topic: KwCubeGrid.cpp (zones, hit-testing, scrolling, keys,
// wheel), KwCubeGridMenus.cpp (mouse presses, open/close of axis levels,
// the popup menus and their commands, double click, property setters),
// KwCubeGridPaint.cpp (painting, the drag image, title moves and resizes)
// and KwCubeGridPrint.cpp (pages and printing).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TavVcl/analysis/KwCube.h"
#include "TavVcl/analysis/KwCubeBitmap.h"
#include "platform/gui/Controls.h"

class TMenuItem;
class TPopupMenu;
class TTimer;

// Width of the button strip at the left of the grid.
inline constexpr int kButtonStrip = 17;
// Titles are never resized below this width.
inline constexpr int kMinTitleWidth = 20;

// One scroll bar's range, page and position; the position stays within
// 0 .. Max - Page + 1 (0 when the range is shorter than the page).
struct TCubeScrollBar {
  int Max = 0;
  int Page = 1;
  int Pos = 0;
  // Sets the position kept in range; the change actually made.
  int SetPos(int Value);
  int Limit() const { return Max - Page + 1 > 0 ? Max - Page + 1 : 0; }
};

enum TCubeScrollCode { scLineUp, scLineDown, scPageUp, scPageDown, scThumbPosition, scThumbTrack, scTop, scBottom,
                       scEndScroll };

// A printed page (see PrepareForPrinter).
struct TCubePage {
  int HeadHeight = 0, HeadWidth = 0;
  int FirstRow = 0, EndRow = 0;
  int FirstCol = 0, EndCol = 0;
  TRect Area{};
};

struct TCubePageLayout {
  int HeadHeight = 0;   // titles and column headings
  int HeadWidth = 0;    // row titles and headings
  int Rows = 0, Cols = 0;
  int CellWidth = 1;
  int LineHeight = 1;   // CellHeight x shown data slots
};
// The pages of a grid of that layout on the two printable rectangles; empty
// when a rectangle cannot hold the headings, one value column and one line.
std::vector<TCubePage> PaginateCube(const TCubePageLayout& Layout, const TRect& First, const TRect& Next,
                                    bool DownFirst, bool Center, bool RepeatTop, bool RepeatLeft);

// Moves Dragged (now on the axis DragAxis, 0 rows, 1 columns) by a drop of
// that kind: 1 before, 2 swap with, 3 after Target (on TargetAxis), 4 first
// column level, 5 first row level; then sets Drilled and LastLevel of both
// axes. Does not recompute.
void ApplyCubeDrop(TKwCube& Cube, TColumn* Dragged, int DragAxis, int Kind, TColumn* Target, int TargetAxis);

// The drop kind of a title point: the title's thirds give 1, 2, 3; on the
// same axis, "before" the dragged title's right neighbour and "after" its
// left neighbour are swaps. S and T are the positions in the open lists.
int CubeDropKind(int X, const TRect& TitleRect, bool SameAxis, int S, int T);

class TKwCubeGrid : public TCustomControl {
  TAV_PERSISTENT(TKwCubeGrid)
 public:
  explicit TKwCubeGrid(TComponent* AOwner);
  ~TKwCubeGrid() override;

  // The cube shown: the grid's own one unless another was set (that one is
  // not owned and must outlive the grid or be replaced first).
  TKwCube* Cube() const { return FCube; }
  void SetCube(TKwCube* Value);

  // ---- layout and hit-testing -----------------------------------------------
  TRect TopRect{}, CornerRect{}, TitleButtonRect{}, MarginRect{}, EmptyZoneRect{}, RowTitleRect{}, RowHeaderRect{},
      ColTitleRect{}, ColHeaderRect{}, DataRect{};
  void CalcRect();
  // What lies at a client point; sets the cursor shape.
  void FindCell(int X, int Y, TLocationInfo& Info);
  // The open/close button of a zone or title with rectangle R.
  TRect ButtonRect(const TRect& R) const;
  bool OnButton(const TRect& R, int X, int Y) const;
  // The data cell of column position P and line Q at the current scroll.
  TRect DataCellRect(int P, int Q) const;
  int Slots() const;
  int MaxLine() const;
  int MaxCol() const;

  // ---- scrolling ------------------------------------------------------------
  TCubeScrollBar VertBar, HorzBar;
  int VPos() const { return VertBar.Pos; }
  int HPos() const { return HorzBar.Pos; }
  void UpdateSbVert(bool DoScroll, bool Update);
  void UpdateSbHorz(bool DoScroll, bool Update);
  void VertScroll(int Delta, bool Update);
  void HorzScroll(int Delta, bool Update);
  // A scroll-bar message of that bar.
  void ScrollMessage(bool Vertical, TCubeScrollCode Code, int TrackPos = 0);
  // The wheel at a screen point: Delta +1 a turn down, -1 up.
  void DoMouseWheelChange(int Delta, TPoint MousePos);

  // ---- current cell and keys ------------------------------------------------
  void CheckCellPos(int X, int Y);
  // One step of the navigation by Key (Ctrl read from the keyboard state
  // unless given); true when something changed.
  bool NavigateStep(Word Key, bool Ctrl);
  // A held navigation key repeats by this timer (250 ms, then faster);
  // DoRepeat is one of its ticks, which tests deliver themselves.
  TTimer* RepeatTimer() const { return FRepeat; }
  void DoRepeat();
  // Repaints counted, for the tests of what does not repaint.
  int PaintCount = 0;

  // ---- mouse, menus, commands -----------------------------------------------
  // The popup for HitInfo's location, not shown; nullptr when none applies.
  // Owned by the grid until the next one is built.
  TPopupMenu* BuildPopup();
  // The popup built last (shown or being shown); nullptr once freed.
  TPopupMenu* CurrentPopup() const { return FPopup; }
  void ItemClick(TObject* Sender);
  // Open/close on an axis (1 columns, 0 rows) by a title button (Column
  // set) or the zone button.
  void OpenClose(int Axis, TColumn* Column);
  void SetEmptyRowsVisible(bool Value);
  void SetEmptyColsVisible(bool Value);
  void SetSummaryRowsVisible(bool Value);
  void SetSummaryColsVisible(bool Value);
  void SetSingleData(bool Value);
  // The three texts a double click hands over.
  std::string DblClickVertFields(const TLocationInfo& Info) const;
  std::string DblClickHorzFields(const TLocationInfo& Info) const;
  std::string DblClickCellValue(const TLocationInfo& Info) const;
  std::function<void(TObject* Sender, const std::string& VertFields, const std::string& HorzFields,
                     const std::string& CellValue)>
      OnDblClick;
  // Chooses the filter value of HitInfo.Column in the "Autres ..." dialog;
  // replaced by tests. Answers the chosen line or -1.
  std::function<int(const std::vector<std::string>& Lines, int Selected)> ChooseFilterValue;

  // ---- painting and dragging --------------------------------------------------
  bool EllipsisText = true;
  // Background picture tiled by the shaded style: the cube's
  // BackBitmapFile, read when it changes (empty for none).
  TBitmap BackBitmap;
  // Paints every zone that meets the bitmap's clip box.
  void DoPaint(TEnhBitmap& Bitmap);
  // The whole client area painted into Bitmap (sized to it).
  void PaintTo(TEnhBitmap& Bitmap);

  int DragState = 0;  // 0 none, 1 title move, 2 resize
  TColumn* DraggedColumn = nullptr;
  int DragAxis = 0;
  TRect DragRect{};
  TPoint DragStart{};
  int DragWidth = 0, DragHeight = 0;
  bool DragStarted = false;
  int DragThreshold = 0;
  int DropKind = 0;
  TColumn* DropColumn = nullptr;
  int DropAxis = 0;
  // The drag image and mark, client co-ordinates (empty when none).
  TRect ShadeObjRect{}, ShadeMarkRect{};
  // The resize line, client co-ordinates.
  TRect ResizeLine{};
  // Drives a drag: Pos is the cursor in client co-ordinates.
  void DragObject(TMoveState State, TPoint Pos);

  // ---- printing -----------------------------------------------------------------
  std::vector<TCubePage> Pages;
  void PrepareForPrinter(const TRect& First, const TRect& Next, bool DownFirst, bool Center, bool RepeatTop,
                         bool RepeatLeft);
  // Page Index of Pages on Canvas; with Preview, drawn through the
  // off-screen bitmap and copied at the page's Area.
  void PagePrint(TCanvas& Canvas, int Index, bool Preview);
  void BeforePrint(int Width, int Height);
  void AfterPrint();

 protected:
  void Paint() override;
  void Resize() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
  int WMGetDlgCode() override;
  // The two scroll bars, drawn in the frame while their range passes the page.
  TMargins NonClientMargins() const override;
  void WMNCPaint(TCanvas& Canvas) override;
  int WMNCHitTest(TPoint ScreenPos) override;
  void WMNCButtonDown(TMouseButton Button, int HitTest, TPoint ScreenPos) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  struct TCellStyle;
  void Attach();
  void Computed();
  void Relayout();
  // Zones and bar ranges for the client area the shown bars leave.
  void LayOut(bool DoScroll);
  void SyncBackBitmap();
  void MakeColVisible();
  void MakeRowVisible();
  void StopRepeat();
  // Painting (KwCubeGridPaint.cpp).
  void PaintCell(TEnhBitmap* Bitmap, TCanvas& C, TRect R, const TZoneAspect& A, const std::string& Text, int Force,
                 int ScrollX, int ScrollY, bool Printing);
  void PaintButton(TCanvas& C, const TRect& R, bool Open);
  std::string TitleText(const TColumn* C) const;
  void PaintTitles(TEnhBitmap* B, TCanvas& C, const TColumnList& Open, TRect Zone, bool Printing);
  void PaintRowLine(TEnhBitmap* B, TCanvas& C, const THeaderNode& N, int Left, int Top, int Right, int Height,
                    bool Printing);
  void PaintColLine(TEnhBitmap* B, TCanvas& C, const THeaderNode& N, int Left, int Top, int Width, bool Printing);
  void PaintColTexts(TCanvas& C, const std::vector<int32_t>& Nodes, int Left, int Top);
  void PaintDataBlock(TEnhBitmap* B, TCanvas& C, int ColNode, int RowNode, int Left, int Top, bool Printing);
  // The aspect a cell of that kind is drawn with: Screen, or PrintAspect
  // set up for the kind while printing (0 margin, 1 title, 2 heading,
  // 3 grand total, 4 subtotal, 5 data).
  const TZoneAspect& Style(const TZoneAspect& Screen, int Kind);
  void DragColumn(TMoveState State, const TRect& ImageRect, TPoint Pos);
  void DragResize(TMoveState State, TPoint Pos);
  // Menus (KwCubeGridMenus.cpp).
  void AddFilterItems(TMenuItem* Parent, TColumn* C);
  void FilterDialog(TColumn* C);
  void DoubleClickTest(int X, int Y);

  TKwCube* FCube = nullptr;
  TKwCube* FOwnCube = nullptr;
  std::unique_ptr<TEnhBitmap> FBuffer;
  TPopupMenu* FPopup = nullptr;
  TTimer* FRepeat = nullptr;
  Word FRepeatKey = 0;
  int FRepeats = 0;
  TPoint FResizeStart{};
  bool FPrinting = false;
  bool FPreview = false;
  bool FPrintHatch = false;
  std::string FBackFile;
  bool FShowVert = false, FShowHorz = false;
};
