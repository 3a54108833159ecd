// The advanced string grid: a string grid whose cells choose their editor
// (the drawn text editor, a decimal editor that takes only a number's
// characters, or a drop-down list of choices over the cell), that reports
// the end of an edit once, moves the editor down on Enter, and draws signed
// bar cells: a value over a range either side of the cell's middle, in the
// cell's colour. Cells may also be progress cells (a value drawn as a bar
// over its range with the value written on it, a value beyond the range
// filling the cell) or check-box cells (a box drawn in the middle of the
// cell, ticked or not, turned over by a press in the cell or the space bar
// on the current cell, which reports the new state); the grid clears its
// texts, objects, progress and check-box cells at once and reports double and
// right clicks with the cell clicked.
// Ranges of cells may be merged (drawn as one with the first cell's text),
// and a cell may have a background colour and a text alignment of its own.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/gui/Grids.h"
#include "platform/gui/StdCtrls.h"

class TComboBox;

enum TAdvEditorType { edNormal, edFloat, edComboList };

using TGetEditorTypeEvent = std::function<void(TObject* Sender, int ACol, int ARow, TAdvEditorType& Editor)>;
// The editor closed on a changed value (the cell holds it).
using TEditingDoneEvent = std::function<void(TObject* Sender, int ACol, int ARow, const std::string& Value)>;

// A check box turned over by the user: its cell and its new state.
using TCheckBoxClickEvent = std::function<void(TObject* Sender, int ACol, int ARow, bool State)>;

// A cell event: the row first, then the column.
using TClickCellEvent = std::function<void(TObject* Sender, int ARow, int ACol)>;

struct TProgressCell {
  int Value = 0, Min = 0, Max = 100;
};

class TAdvStringGrid : public TStringGrid {
  TAV_PERSISTENT(TAdvStringGrid)
public:
  explicit TAdvStringGrid(TComponent* AOwner);

  // Asked as the editor of a cell opens; the default is edNormal. For
  // edComboList the handler fills the choices (ClearComboString,
  // AddComboString).
  TGetEditorTypeEvent OnGetEditorType;
  TEditingDoneEvent OnEditingDone;
  void ClearComboString() { FComboItems.clear(); }
  void AddComboString(const std::string& Item) { FComboItems.push_back(Item); }
  const std::vector<std::string>& ComboStrings() const { return FComboItems; }
  // Enter closes the editor and opens it on the cell below.
  bool EnterMovesDown = true;

  // The open drop-down editor (nullptr while none is shown).
  TComboBox* ComboEditor() const;
  // Takes choice Index of the open drop-down into its cell and closes it.
  void ChooseComboItem(int Index);

  // A bar cell: Value drawn from the middle, to the right when positive,
  // as a share of Range (beyond it, the full half), in Color.
  void SetBarCell(int ACol, int ARow, double Value, double Range, TColor Color);
  void RemoveBarCell(int ACol, int ARow);
  bool HasBarCell(int ACol, int ARow) const;
  void ClearBarCells() { FBars.clear(); }

  // Makes the cell a progress cell (or changes its value); Max <= Min
  // draws an empty bar.
  void AddProgress(int ACol, int ARow, int Value, int Min = 0, int Max = 100);
  void RemoveProgress(int ACol, int ARow);
  bool IsProgress(int ACol, int ARow) const;
  // The progress cell's value; 0 for another cell.
  int Progress(int ACol, int ARow) const;
  // Makes the cell a check-box cell in State (or sets the state of one).
  void AddCheckBox(int ACol, int ARow, bool State = false);
  void RemoveCheckBox(int ACol, int ARow);
  bool HasCheckBox(int ACol, int ARow) const;
  // The box's state; false for another cell.
  bool CheckBoxState(int ACol, int ARow) const;
  // Set in code: no event.
  void SetCheckBoxState(int ACol, int ARow, bool State);
  // The user's turn of a box, as a press in its cell gives it; false when the
  // cell has no box.
  bool ToggleCheckBox(int ACol, int ARow);
  TCheckBoxClickEvent OnCheckBoxClick;

  // Every text, object, progress, bar and check-box cell, merge, colour and
  // alignment gone; the sizes stay.
  void Clear();
  // Merges ColSpan columns and RowSpan rows from (ACol, ARow) into one cell
  // showing the first one's text; a merge overlapping earlier ones replaces
  // them. A span below 2 in both directions merges nothing.
  void MergeCells(int ACol, int ARow, int ColSpan, int RowSpan);
  void ClearMerges();
  // The merged range holding the cell (the cell alone when none).
  TGridRect MergedRange(int ACol, int ARow) const { return CellMerge(ACol, ARow); }
  // A cell's own background (clNone: the grid's) and text alignment.
  void SetCellColor(int ACol, int ARow, TColor Color);
  TColor CellColor(int ACol, int ARow) const;
  void SetCellAlignment(int ACol, int ARow, TAlignment Alignment);
  TAlignment CellAlignment(int ACol, int ARow) const;
  // The filled share of a progress cell, 0 to 1.
  static double ProgressShare(const TProgressCell& Cell);

  TColor ProgressColor() const { return FProgressColor; }
  void SetProgressColor(TColor value) { FProgressColor = value; Invalidate(); }

  TClickCellEvent OnDblClickCell;
  TClickCellEvent OnRightClickCell;

  void KeyPress(char32_t& Key) override;
  void DblClick() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;

protected:
  void DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState) override;
  TGridRect CellMerge(int ACol, int ARow) const override;
  void SizeChanged(int OldColCount, int OldRowCount) override;
  bool ShowCellEditor(int ACol, int ARow) override;
  bool EditKeyAccepted(int ACol, int ARow, char32_t Key) override;
  void EditorClosed(int ACol, int ARow, bool Changed) override;

private:
  struct TBar {
    double Value = 0, Range = 100;
    TColor Color = clGreen;
  };
  TAdvEditorType EditorOf(int ACol, int ARow);
  void CloseCombo();
  std::vector<std::string> FComboItems;
  TComboBox* FCombo = nullptr;
  TGridCoord FComboCell{-1, -1};
  void DrawProgressCell(const TProgressCell& Cell, const TRect& ARect);
  std::map<std::pair<int, int>, TBar> FBars;
  std::map<std::pair<int, int>, TProgressCell> FProgress;  // (col, row)
  std::map<std::pair<int, int>, bool> FChecks;             // (col, row) -> ticked
  void DrawCheckBox(bool State, const TRect& ARect);
  TGridCoord FLastDown{-1, -1};
  TColor FProgressColor = 0x00D08040;
  std::vector<TGridRect> FMerges;
  std::map<std::pair<int, int>, TColor> FColors;        // (col, row)
  std::map<std::pair<int, int>, TAlignment> FAlignments;  // (col, row)
};
