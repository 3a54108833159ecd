// The advanced string grid: a string grid whose cells may be progress
// cells (a value drawn as a bar over its range with the value written on
// it, a value beyond the range filling the cell), that clears its texts,
// objects and progress cells at once, and reports double and right clicks
// with the cell clicked.
#pragma once

#include <functional>
#include <map>
#include <utility>

#include "platform/gui/Grids.h"

// A cell event: the row first, then the column.
using TClickCellEvent = std::function<void(TObject* Sender, int ARow, int ACol)>;

struct TProgressCell {
  int Value = 0, Min = 0, Max = 100;
};

class TAdvStringGrid : public TStringGrid {
  TAV_PERSISTENT(TAdvStringGrid)
public:
  explicit TAdvStringGrid(TComponent* AOwner);

  // Makes the cell a progress cell (or changes its value); Max <= Min
  // draws an empty bar.
  void AddProgress(int ACol, int ARow, int Value, int Min = 0, int Max = 100);
  void RemoveProgress(int ACol, int ARow);
  bool IsProgress(int ACol, int ARow) const;
  // The progress cell's value; 0 for another cell.
  int Progress(int ACol, int ARow) const;
  // Every text, object and progress cell gone; the sizes stay.
  void Clear();
  // The filled share of a progress cell, 0 to 1.
  static double ProgressShare(const TProgressCell& Cell);

  TColor ProgressColor() const { return FProgressColor; }
  void SetProgressColor(TColor value) { FProgressColor = value; Invalidate(); }

  TClickCellEvent OnDblClickCell;
  TClickCellEvent OnRightClickCell;

  void DblClick() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;

protected:
  void DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState) override;
  void SizeChanged(int OldColCount, int OldRowCount) override;

private:
  std::map<std::pair<int, int>, TProgressCell> FProgress;  // (col, row)
  TGridCoord FLastDown{-1, -1};
  TColor FProgressColor = 0x00D08040;
};
