// Grids: the drawn grid of cells (fixed rows and columns, sizes, selection,
// scrolling, an in-place editor) and the string grid holding a text and an
// object per cell.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/gui/Controls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/ScrollBox.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/Exceptions.h"

TAV_DECLARE_EXCEPTION(EInvalidGridOperation, Exception)

enum TGridOption {
  goFixedVertLine,
  goFixedHorzLine,
  goVertLine,
  goHorzLine,
  goRangeSelect,
  goDrawFocusSelected,
  goRowSizing,
  goColSizing,
  goRowMoving,
  goColMoving,
  goEditing,
  goTabs,
  goRowSelect,
  goAlwaysShowEditor,
  goThumbTracking
};
using TGridOptions = TSmallSet<TGridOption>;
enum TGridDrawStateItem { gdSelected, gdFocused, gdFixed };
using TGridDrawState = TSmallSet<TGridDrawStateItem>;

struct TGridCoord {
  int X = 0, Y = 0;
  bool operator==(const TGridCoord&) const = default;
};
// Columns Left..Right and rows Top..Bottom, both ends included.
struct TGridRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  bool operator==(const TGridRect&) const = default;
};

using TDrawCellEvent =
    std::function<void(TObject* Sender, int ACol, int ARow, TRect Rect, TGridDrawState State)>;
using TSelectCellEvent = std::function<void(TObject* Sender, int ACol, int ARow, bool& CanSelect)>;
using TGetEditEvent = std::function<void(TObject* Sender, int ACol, int ARow, std::string& Value)>;
using TSetEditEvent = std::function<void(TObject* Sender, int ACol, int ARow, const std::string& Value)>;
using TMovedEvent = std::function<void(TObject* Sender, int FromIndex, int ToIndex)>;

// A grid drawn cell by cell (DrawCell). The current cell (Col, Row) is a
// non-fixed cell; the selection holds it. Keys move the current cell
// (arrows, pages, Home/End, Ctrl+Home/End, Tab with goTabs); with goEditing
// F2, Enter or a typed character opens the in-place editor, Enter stores
// its text (SetEditText), Escape drops it.
class TCustomGrid : public TCustomControl {
  TAV_PERSISTENT(TCustomGrid)
public:
  explicit TCustomGrid(TComponent* AOwner);
  ~TCustomGrid() override;

  int ColCount() const { return static_cast<int>(FColWidths.size()); }
  void SetColCount(int value);
  int RowCount() const { return static_cast<int>(FRowHeights.size()); }
  void SetRowCount(int value);
  int FixedCols() const { return FFixedCols; }
  void SetFixedCols(int value);
  int FixedRows() const { return FFixedRows; }
  void SetFixedRows(int value);
  int DefaultColWidth() const { return FDefaultColWidth; }
  // Sets every column to the width.
  void SetDefaultColWidth(int value);
  int DefaultRowHeight() const { return FDefaultRowHeight; }
  void SetDefaultRowHeight(int value);
  int ColWidths(int Index) const { return FColWidths.at(Index); }
  void SetColWidths(int Index, int value);
  int RowHeights(int Index) const { return FRowHeights.at(Index); }
  void SetRowHeights(int Index, int value);
  int GridLineWidth() const { return FGridLineWidth; }
  void SetGridLineWidth(int value);
  TGridOptions Options() const { return FOptions; }
  void SetOptions(TGridOptions value);
  // The bars show (in the frame) while the rows or columns do not all fit.
  TScrollStyle ScrollBars() const { return FScrollBars; }
  void SetScrollBars(TScrollStyle value);
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle value);
  bool DefaultDrawing() const { return FDefaultDrawing; }
  void SetDefaultDrawing(bool value);
  TColor FixedColor() const { return FFixedColor; }
  void SetFixedColor(TColor value);

  // The current cell; setting it asks SelectCell and scrolls it into view.
  int Col() const { return FCurrent.X; }
  void SetCol(int value) { FocusCell(value, FCurrent.Y, true); }
  int Row() const { return FCurrent.Y; }
  void SetRow(int value) { FocusCell(FCurrent.X, value, true); }
  // The first scrollable row and column shown.
  int TopRow() const { return FTopLeft.Y; }
  void SetTopRow(int value);
  int LeftCol() const { return FTopLeft.X; }
  void SetLeftCol(int value);
  TGridRect Selection() const;
  void SetSelection(const TGridRect& value);
  // Scrollable columns and rows wholly shown.
  int VisibleColCount() const;
  int VisibleRowCount() const;

  // The cell's rectangle in client co-ordinates; empty when it is not shown.
  TRect CellRect(int ACol, int ARow) const;
  // The cell at a client point; -1, -1 outside the cells.
  TGridCoord MouseCoord(int X, int Y) const;
  void MouseToCell(int X, int Y, int& ACol, int& ARow) const;
  void InvalidateCell(int ACol, int ARow);
  void InvalidateRow(int ARow);
  void InvalidateCol(int ACol);
  void InvalidateGrid() { Invalidate(); }
  void Invalidate() override;

  // Moves a row or column (with its contents) to another index.
  void MoveRow(int FromIndex, int ToIndex);
  void MoveColumn(int FromIndex, int ToIndex);
  void DeleteRow(int ARow);
  void DeleteColumn(int ACol);

  // Repainting waits until the last EndUpdate.
  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate();
  bool Updating() const { return FUpdateCount > 0; }

  // The in-place editor.
  bool EditorMode() const { return FEditing; }
  void SetEditorMode(bool value);
  void ShowEditor();
  // Closes the editor, storing its text.
  void HideEditor();
  // The text being edited.
  std::string EditText() const;

  TDrawCellEvent OnDrawCell;
  TSelectCellEvent OnSelectCell;
  TNotifyEvent OnTopLeftChanged;
  TGetEditEvent OnGetEditText;
  TSetEditEvent OnSetEditText;
  TMovedEvent OnRowMoved;
  TMovedEvent OnColumnMoved;

  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char32_t& Key) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
  int WMGetDlgCode() override;
  void WMKillFocus(TWinControl* Next) override;
  void CreateParams(TCreateParams& Params) const override;
  TMargins NonClientMargins() const override;
  void WMNCPaint(TCanvas& Canvas) override;
  int WMNCHitTest(TPoint ScreenPos) override;
  void WMNCButtonDown(TMouseButton Button, int HitTest, TPoint ScreenPos) override;

protected:
  void Paint() override;
  void Resize() override;
  // Draws one cell; the default calls OnDrawCell. For a merged range,
  // once, with its top-left cell and the rectangle of its shown part.
  virtual void DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState);
  // The cells merged with this one (both ends included); the default is
  // the cell alone.
  virtual TGridRect CellMerge(int ACol, int ARow) const { return TGridRect{ACol, ARow, ACol, ARow}; }
  // The area right of the last column (RightOfCells) or below the last row:
  // filled with the canvas brush.
  virtual void FillEmptyArea(const TRect& ARect, bool RightOfCells);
  // True when the cell may become the current one; asks OnSelectCell.
  virtual bool SelectCell(int ACol, int ARow);
  virtual void SelectionChanged() {}
  virtual void TopLeftChanged();
  virtual bool CanEditShow() const;
  virtual bool CanEditModify() { return true; }
  // An editor of a derived grid for the cell, opened in place of the
  // drawn one: true when it took the edit.
  virtual bool ShowCellEditor(int ACol, int ARow) { return false; }
  // Whether a typed character enters the drawn editor's text.
  virtual bool EditKeyAccepted(int ACol, int ARow, char32_t Key) { return true; }
  // The drawn editor closed, keeping its text; Changed when it differs from
  // the text it opened with.
  virtual void EditorClosed(int ACol, int ARow, bool Changed) {}
  virtual std::string GetEditText(int ACol, int ARow);
  virtual void SetEditText(int ACol, int ARow, const std::string& Value);
  // Contents follow row/column moves and size changes.
  virtual void RowMoved(int FromIndex, int ToIndex);
  virtual void ColumnMoved(int FromIndex, int ToIndex);
  virtual void SizeChanged(int OldColCount, int OldRowCount) {}

private:
  // The editor's text position under X in the current cell.
  size_t EditPositionAt(int X);
  // The press of the mouse in the open editor: the caret where it is, a
  // double click's word, a third click's whole text.
  void EditMouseDown(TShiftState Shift, int X, int Y);
  // Replaces the editor's selection with Text (the caret after it).
  void EditReplaceSelection(const std::u32string& Text);

  void FocusCell(int ACol, int ARow, bool MoveAnchor);
  void ClampTopLeft();
  bool ClampTopLeftQuiet();
  void ScrollIntoView(int ACol, int ARow);
  void MoveCurrent(int DCol, int DRow, TShiftState Shift);
  void EditChanged();
  void CancelEdit();
  int SizingEdge(int X, int Y, bool& IsColumn) const;
  void UpdateScrollBars();
  TFrameScrollBars Bars() const;
  int ColLeft(int ACol) const;
  int RowTop(int ARow) const;

  std::vector<int> FColWidths, FRowHeights;
  int FFixedCols = 1, FFixedRows = 1;
  int FDefaultColWidth = 64, FDefaultRowHeight = 24;
  int FGridLineWidth = 1;
  TGridOptions FOptions = {goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect};
  TScrollStyle FScrollBars = ssBoth;
  TBorderStyle FBorderStyle = bsSingle;
  bool FDefaultDrawing = true;
  TColor FFixedColor = clBtnFace;
  TGridCoord FCurrent{1, 1}, FAnchor{1, 1}, FTopLeft{1, 1};
  int FUpdateCount = 0;
  bool FPendingPaint = false;
  bool FEditing = false;
  std::u32string FEdit;
  size_t FEditCaret = 0;
  // The editor's selection runs from its anchor to the caret.
  size_t FEditAnchor = 0;
  TTripleClick FEditTripleClick;
  std::string FEditOriginal;
  bool FSelecting = false;
  int FSizingIndex = -1;
  bool FSizingColumn = false;
  int FSizingStart = 0, FSizingOrigin = 0;
  int FMoveFrom = -1;
  bool FMovingColumn = false;
  bool FHorzBar = false, FVertBar = false;
};

class TDrawGrid : public TCustomGrid {
  TAV_PERSISTENT(TDrawGrid)
public:
  explicit TDrawGrid(TComponent* AOwner) : TCustomGrid(AOwner) {}
};

// A grid with a text and an object pointer per cell (the objects are not
// owned). With DefaultDrawing the text is drawn 2 pixels inside the cell
// before OnDrawCell runs.
class TStringGrid : public TDrawGrid {
  TAV_PERSISTENT(TStringGrid)
public:
  explicit TStringGrid(TComponent* AOwner);
  std::string Cells(int ACol, int ARow) const;
  void SetCells(int ACol, int ARow, const std::string& value);
  TObject* Objects(int ACol, int ARow) const;
  void SetObjects(int ACol, int ARow, TObject* value);
  // The texts of a row or column.
  std::vector<std::string> Rows(int ARow) const;
  void SetRows(int ARow, const std::vector<std::string>& value);
  std::vector<std::string> Cols(int ACol) const;

protected:
  void DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState) override;
  std::string GetEditText(int ACol, int ARow) override;
  void SetEditText(int ACol, int ARow, const std::string& Value) override;
  void RowMoved(int FromIndex, int ToIndex) override;
  void ColumnMoved(int FromIndex, int ToIndex) override;
  void SizeChanged(int OldColCount, int OldRowCount) override;

private:
  struct TCell {
    std::string Text;
    TObject* Object = nullptr;
  };
  TCell* CellAt(int ACol, int ARow);
  const TCell* CellAt(int ACol, int ARow) const;
  std::vector<std::vector<TCell>> FCells;  // [row][col]
};
