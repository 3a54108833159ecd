// Grids of the control set: the suite's string grid, whose arrow keys pass
// over rows of height 0; the grid of merged cells and cell images; and the
// calculation sheet's view, which draws the cells of a sheet, edits them in
// place and toggles its check-box cells.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "TavVcl/expression/KwSheet.h"
#include "platform/gui/Grids.h"

class TKwStringGrid : public TStringGrid {
  TAV_PERSISTENT(TKwStringGrid)
public:
  explicit TKwStringGrid(TComponent* AOwner);

protected:
  void KeyDown(Word& Key, TShiftState Shift) override;
  // The area right of the last column (RightOfCells) or below the last
  // row; the default fills it with the canvas brush.
  virtual void FillArea(const TRect& ARect, bool RightOfCells);
  void FillEmptyArea(const TRect& ARect, bool RightOfCells) final { FillArea(ARect, RightOfCells); }
};

// A string grid whose cells can be merged into ranges (drawn once, with
// the text of the range's top-left cell) and carry images of the image
// manager, drawn from a left offset after the text.
class TKwMergeGrid : public TKwStringGrid {
  TAV_PERSISTENT(TKwMergeGrid)
public:
  explicit TKwMergeGrid(TComponent* AOwner);

  // Merges ColSpan columns and RowSpan rows from the cell (at least 1 each);
  // a range overlapping it is replaced.
  void MergeCells(int ACol, int ARow, int ColSpan, int RowSpan);
  void ClearMerges() { FMerges.clear(); }
  TGridRect CellMerge(int ACol, int ARow) const override;
  // The images drawn in the cell, side by side from Left pixels.
  void SetCellImages(int ACol, int ARow, const std::vector<std::string>& Images, int Left);
  std::vector<std::string> CellImages(int ACol, int ARow) const;
  void ClearCellImages() { FImages.clear(); }

protected:
  void DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState) override;

private:
  std::vector<TGridRect> FMerges;
  std::map<std::pair<int, int>, std::pair<int, std::vector<std::string>>> FImages;
};

// The view of a calculation sheet: layout, cell texts and results come from
// the sheet it owns; an edit or a check-box click recalculates it.
class TKwSheetGrid : public TKwStringGrid {
  TAV_PERSISTENT(TKwSheetGrid)
public:
  explicit TKwSheetGrid(TComponent* AOwner);
  TKwSheet& Sheet() { return *FSheet; }
  // Takes the sheet's column count, row count and sizes.
  void SyncLayout();
  // Hands the text being edited to the sheet, which recalculates (a wrong
  // formula raises its error and leaves the cell as it was).
  void CommitEdit();

protected:
  void DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState) override;
  bool CanEditShow() const override;
  std::string GetEditText(int ACol, int ARow) override;
  void SetEditText(int ACol, int ARow, const std::string& Value) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  bool SelectCell(int ACol, int ARow) override;

private:
  TKwSheet* FSheet;  // owned as a component
  bool FPending = false;  // the editor changed the current cell's text
};
