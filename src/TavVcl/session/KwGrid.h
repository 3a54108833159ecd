// The owner-drawn grid of the run time: it stores no cells, only its
// columns (read from and written back to the column definition text
// ColDef), the row count, the current row and the window of visible rows;
// it asks for the text of each visible cell as it paints. It draws its
// header, fixed columns, alternating rows and the current row in the
// colours of the interface style, scrolls with its own bars, the keys, the
// wheel and a timer while the left button is held past the rows, sizes
// columns by their header border and offers row and header menus. The
// in-place editors that the browse puts over a cell route their keys to it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TavVcl/controls/KwMenus.h"
#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/foundation/KwList.h"
#include "TavVcl/session/KwColDef.h"
#include "TavVcl/session/KwDbCtrls.h"

class TKwCustomQuery;
class TKwField;
class TKwPopupMenu;
class TKwScrollBarPanel;
class TTimer;

using TArrayString = std::vector<std::string>;
// Asked for the text of each data cell before it is drawn; may set CellAlign.
using TKwBrowseGetDataEvent = std::function<void(TObject* Sender, int ACol, int ARow, std::string& Value)>;
// Before a data cell's text is drawn (PaintRect set); setting CellPainted
// suppresses the default text. Value: the texts of the row (the browse's).
using TKwBrowsePaintEvent =
    std::function<void(TObject* Sender, TCanvas& ACanvas, int ACol, int ARow, const TArrayString& Value)>;

// A column definition whose count after "#" is below 1.
TAV_DECLARE_EXCEPTION(EKwColDef, ETavrixException)

class TKwGrid : public TKwPanel {
  TAV_PERSISTENT(TKwGrid)
public:
  explicit TKwGrid(TComponent* AOwner);
  ~TKwGrid() override;

  // ---- columns -----------------------------------------------------------
  const std::string& ColDef() const { return FColDef; }
  // Reads a definition: "fixed~caption~width~field~..." or the counted form
  // "#N~fixed~" with N items per column. A count that is no integer raises
  // EConvertError and a count below 1 EKwColDef; the columns stay as they were.
  virtual void SetColDef(const std::string& Value);
  // SetColDef of a layout the user saved: its columns count as sized.
  void SetUserColDef(const std::string& Value);
  // Writes the columns back as "#7~..." into ColDef.
  virtual void UpdateColDef();
  // The column store's saved definition (GridColDefProc "L").
  void LoadColDef();
  // The column settings dialog (only with the column store).
  void EditConfig();
  // UpdateScrollBars, Invalidate, UpdateColDef.
  void Refresh();
  // The browse: its columns' fields are resolved before the column dialog,
  // and a right click on its header goes to the column store.
  virtual bool IsBrowse() const { return false; }
  virtual void ResolveColumnFields() {}

  std::string DefaultColDef;
  TColDefArray Cols;
  int ColCount() const { return static_cast<int>(Cols.size()); }
  int FixedCols = 0;
  int SearchCol = -1;
  TIntList SortCols;
  TIntList SortDirs;  // 1 ascending, -1 descending, 0 none
  int CurrentCol = -1;  // the browse's current column

  std::string Captions(int I) const { return Cols.at(I).Caption; }
  void SetCaptions(int I, const std::string& Value) { Cols.at(I).Caption = Value; }
  std::string ColFieldName(int I) const { return Cols.at(I).FieldName; }
  void SetColFieldName(int I, const std::string& Value) { Cols.at(I).FieldName = Value; }
  int ColFieldWidth(int I) const { return Cols.at(I).Width; }
  void SetColFieldWidth(int I, int Value) { Cols.at(I).Width = Value; }
  // Width 2 is the hidden marker; showing gives the default width.
  bool ColVisible(int I) const { return Cols.at(I).Width != 2; }
  void SetColVisible(int I, bool Value);
  int GetColWidthForDisplay(int I) const { return ColVisible(I) ? Cols.at(I).Width : 0; }
  // From the field's information and type (100 when unknown), at least the
  // caption's width, plus 4.
  int GetDefaultColWidth(int I);
  // The width of a date column's widest text in its format (0 for any other
  // column); SetColDef widens a shown date column to it.
  int MinDateColWidth(int I);

  // ---- rows --------------------------------------------------------------
  int RowCount() const { return FRowCount; }
  void SetRowCount(int Value);
  int CurrentRow() const { return FCurrentRow; }
  int RowHeight = 0;
  int VisibleRowCount() const { return FVisibleRowCount; }
  // Counting a partly shown last row.
  int PartialRowCount() const { return FPartialRowCount; }
  int TopRow() const;
  int BottomRow() const { return TopRow() + FVisibleRowCount - 1; }
  // Clamps Row to 1 .. RowCount - 1 and brings it into view.
  void MoveCurrent(int Row);
  virtual bool CanMove() { return FRowCount > 0; }
  virtual void CurrentRowChanged();
  virtual void HorzScrollChanged() {}
  virtual void VisibleRowCountChanged() {}
  // The column whose cell in the data rows contains X; -1 in the header
  // row, below the client area or between columns.
  int FindColIndex(int X, int Y) const;

  // ---- scrolling ---------------------------------------------------------
  void UpdateScrollBars();
  TKwScrollBarPanel* HorzScrollBar() const { return FHorzBar; }
  TKwScrollBarPanel* VertScrollBar() const { return FVertBar; }
  int HorzPosition() const;
  void SetHorzPosition(int Value);
  int VertPosition() const;
  // The vertical position (TopRow - 1) without moving the current row.
  void SetVertPosition(int Value);
  int VertBarWidth() const { return FVertBarWidth; }
  // The auto-scroll timer and its tick (tests tick it themselves).
  TTimer* Timer() const { return FTimer; }
  void DoTimer();
  bool Tracking() const { return FTracking; }
  bool Sizing() const { return FSizing; }
  int SizingCol() const { return FSizingCol; }

  // ---- painting ----------------------------------------------------------
  uint8_t CellAlign = 0;  // 0 left, 1 right, 2 centred
  TRect PaintRect;
  bool CellPainted = false;
  bool Loading = false;
  bool Printing = false;
  bool Scrolled = false;
  // The last mouse-down in the data rows was a double click.
  bool DblClickFlag = false;
  bool HeaderHot() const { return FHeaderHot; }
  int HeaderHotCol() const { return FHeaderHotCol; }
  bool GridFocused() const { return FFocused; }
  // One cell's text.
  virtual void DrawCell(TCanvas& ACanvas, int ACol, int ARow, const TRect& Rect);
  // Background, frame and header decoration, then DrawCell.
  void InternalDrawCell(TCanvas& ACanvas, int ACol, int ARow, const TRect& CellRect, const TRect& TextRect);

  // ---- menus and events --------------------------------------------------
  std::string MenuItems;
  TKwBrowseGetDataEvent OnGetData;
  TKwBrowsePaintEvent OnBrowsePaint;
  TKwMenuItemClick OnMenuItemClick;
  TKwOnPopup OnPopup;
  TKwColHeaderClick OnColHeaderClick;
  // The row menu at the cursor, or at the screen point At (only with
  // OnMenuItemClick).
  void PopupCall();
  void PopupCallAt(TPoint At);
  // Right button on header column Col.
  void PopupColHeaderCall(int Col);

  // ---- platform notifications --------------------------------------------
  void Loaded() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  // The grid fires no OnClick or OnDblClick itself (the browse does).
  void DblClick() override {}
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
  void Resize() override;
  void CMMouseLeave() override;
  int WMGetDlgCode() override;
  void WMSetFocus(TWinControl* Previous) override;
  void WMKillFocus(TWinControl* Next) override;
  bool WMEraseBkgnd(TCanvas&) override { return true; }

protected:
  void Paint() override;
  void CreateWnd() override;

private:
  void VertScroll(int Pos);
  void HorzScroll(int Pos);
  void CancelMouseMode();
  void TrackTo(int Y);
  void StopTimer();
  bool InHeader(int Y) const;
  // The column whose right border lies within min(6, width) pixels left of X.
  int SizingCandidate(int X) const;
  int HeaderColAt(int X) const;
  int ColLeft(int I) const;
  // The raw widths of the fixed columns.
  int FixedWidth() const;
  void PaintHeaderCell(TCanvas& C, int ACol, const TRect& CellRect, TRect& TextRect);
  void PaintDataCell(TCanvas& C, int ACol, int ARow, const TRect& CellRect, TRect& TextRect);

  std::string FColDef;
  bool FUserColDef = false;
  int FRowCount = 0;
  int FCurrentRow = -1;
  int FVisibleRowCount = 0;
  int FPartialRowCount = 0;
  bool FMoving = false;
  TKwScrollBarPanel* FHorzBar = nullptr;
  TKwScrollBarPanel* FVertBar = nullptr;
  int FVertBarWidth = 0;
  int FLastTopRow = 1;
  bool FFocused = false;
  bool FHeaderHot = false;
  int FHeaderHotCol = -1;
  bool FSizing = false;
  int FSizingCol = -1;
  int FSizeStartWidth = 0;
  int FSizeStartX = 0;
  int FMouseHeaderCol = -1;
  bool FTracking = false;
  TRect FUpdateRect;
  TTimer* FTimer = nullptr;
  std::unique_ptr<TKwPopupMenu> FPopup;
};

// The grid's column store (the application shell's): "L" loads the user's
// definition, "S" saves ColDef, "H" a right click on a browse's header.
// Without it the grid has no column dialog, no sizing and no header menu.
extern std::function<void(TKwGrid* Grid, char Action)> GridColDefProc;

// The row buffer of a query, read in place: the slot of record Row (1 ..
// RecCount) in the query's buffer, -1 when the record lies outside it; the
// display text of Field for that record, empty outside the buffer (nothing
// is fetched).
int GridBufferSlot(const TKwCustomQuery& Query, int Row);
std::string GridBufferText(const TKwCustomQuery& Query, TKwField* Field, int Row);

// The in-place editors the browse places over a cell: they keep Tab and
// hand Enter, Tab, the vertical arrows and the horizontal arrows at the
// ends of the text to their owner grid.
class TKwInplaceDbEdit : public TKwDbEdit {
  TAV_PERSISTENT(TKwInplaceDbEdit)
public:
  explicit TKwInplaceDbEdit(TComponent* AOwner);
  void KeyDown(Word& Key, TShiftState Shift) override;
};

class TKwInplaceDbLookup : public TKwDbLookup {
  TAV_PERSISTENT(TKwInplaceDbLookup)
public:
  explicit TKwInplaceDbLookup(TComponent* AOwner);
  void KeyDown(Word& Key, TShiftState Shift) override;
};

class TKwInplaceDbEnum : public TKwDbEnum {
  TAV_PERSISTENT(TKwInplaceDbEnum)
public:
  explicit TKwInplaceDbEnum(TComponent* AOwner);
  void KeyDown(Word& Key, TShiftState Shift) override;
};

// What an in-place editor does with a key before its own handling: hands it
// to the owner grid (Key then cleared), swallows it, or leaves it set.
// Table: the bound table (Up and Down stay while it edits).
void InplaceEditorKey(TKwCustomEdit* Editor, TKwCustomQuery* Table, Word& Key, TShiftState Shift);
