// Grids of the control set: the suite's string grid, whose arrow keys pass
// over rows of height 0, and the calculation sheet's view, which draws the
// cells of a sheet, edits them in place and toggles its check-box cells.
#pragma once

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
