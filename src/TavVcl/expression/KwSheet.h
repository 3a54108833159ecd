// Calculation sheet: a grid of cells holding values or formulas of the
// expression engine, cell references ("B3"), cell names and SOMME, the
// recalculation and the sheet's stored form. This is the sheet's model;
// drawing and in-place editing belong to the grid control.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "TavVcl/expression/KwXPress.h"
#include "platform/gui/Components.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/Grids.h"
#include "platform/rtl/Classes.h"

// A cell or a block a formula reads, kept to order the recalculation.
struct TSheetRef {
  enum TKind { rkCell, rkName, rkRange, rkRangeToName };
  TKind Kind = rkCell;
  int Col = 0, Row = 0;    // the cell, or the first corner of a block
  int Col2 = 0, Row2 = 0;  // the other corner (rkRange)
  std::string Name;        // rkName, rkRangeToName
};

struct TCellInfo {
  char Alignment = ' ';  // 'L', 'C', 'R' or ' ' (numbers right, texts left)
  bool AutoCheck = false;
  TColor BkColor = clNone;
  bool DivError = true;  // a division by zero gives "#ERRDIV#" (the cell shows "ERROR")
  TFontStyles FontStyles = 0;
  std::string Formula;  // without its leading "="
  std::vector<uint8_t> Code;
  std::string Names;
  bool Locked = false;
  TColor FontColor = clBlack;
  std::string Value;
  bool Hidden = false;
  std::string Format;  // empty: "# ##0.00"
  bool Editing = false;
  std::vector<TSheetRef> Refs;  // what Code reads
};

class TKwSheet;
class TPrinter;

// The sheet's expression object: resolves cell references, names and SOMME.
class TKwGridXPress : public TKwXPress {
  TAV_PERSISTENT(TKwGridXPress)
public:
  explicit TKwGridXPress(TComponent* AOwner = nullptr, TKwSheet* Sheet = nullptr);
  PNode GetExternalSym() override;

  TKwSheet* Sheet = nullptr;
  bool RangeMode = false;
  std::vector<TSheetRef>* Refs = nullptr;  // filled while a formula compiles
};

// The columns (or rows) of one printed page and their total scaled size.
struct TPageSpan {
  std::vector<int> Items;
  int Size = 0;
};

// The page table of a printed sheet: pages go across, then down.
struct TSheetPages {
  std::vector<TPageSpan> Cols, Rows;
  std::vector<int> ColWidths, RowHeights;  // scaled sizes of every column and row
  int PageCount() const { return static_cast<int>(Cols.size() * Rows.size()); }
};

using TCellTextChanging = std::function<void(TObject* Sender, std::string& Value)>;

class TKwSheet : public TComponent {
  TAV_PERSISTENT(TKwSheet)
public:
  explicit TKwSheet(TComponent* AOwner = nullptr);
  ~TKwSheet() override;

  // ---- grid ----
  int ColCount() const { return FColCount; }
  void SetColCount(int Value);
  int RowCount() const { return FRowCount; }
  void SetRowCount(int Value);
  int DefaultColWidth() const { return FDefaultColWidth; }
  void SetDefaultColWidth(int Value);
  int DefaultRowHeight() const { return FDefaultRowHeight; }
  void SetDefaultRowHeight(int Value);
  int ColWidths(int ACol) const { return FColWidths.at(static_cast<size_t>(ACol)); }
  void SetColWidths(int ACol, int Value) { FColWidths.at(static_cast<size_t>(ACol)) = Value; }
  int RowHeights(int ARow) const { return FRowHeights.at(static_cast<size_t>(ARow)); }
  void SetRowHeights(int ARow, int Value) { FRowHeights.at(static_cast<size_t>(ARow)) = Value; }
  int Col = 1;
  int Row = 1;
  TGridRect Selection{1, 1, 1, 1};
  TColor Color = clWhite;

  // ---- cells ----
  char GetAlignment(int ACol, int ARow) const;
  void SetAlignment(int ACol, int ARow, char Value);
  bool GetAutoCheck(int ACol, int ARow) const;
  void SetAutoCheck(int ACol, int ARow, bool Value);
  TColor GetBkColor(int ACol, int ARow) const;
  void SetBkColor(int ACol, int ARow, TColor Value);
  bool GetDivError(int ACol, int ARow) const;
  void SetDivError(int ACol, int ARow, bool Value);
  TColor GetFontColor(int ACol, int ARow) const;
  void SetFontColor(int ACol, int ARow, TColor Value);
  TFontStyles GetFontStyles(int ACol, int ARow) const;
  void SetFontStyles(int ACol, int ARow, TFontStyles Value);
  std::string GetFormat(int ACol, int ARow) const;
  void SetFormat(int ACol, int ARow, const std::string& Value);
  std::string GetFormula(int ACol, int ARow) const;
  bool GetHidden(int ACol, int ARow) const;
  void SetHidden(int ACol, int ARow, bool Value);
  bool GetEditing(int ACol, int ARow) const;
  void SetEditing(int ACol, int ARow, bool Value);
  bool GetLocked(int ACol, int ARow) const;
  void SetLocked(int ACol, int ARow, bool Value);
  std::string GetNames(int ACol, int ARow) const;
  void SetNames(int ACol, int ARow, const std::string& Name);
  std::string GetValue(int ACol, int ARow) const;
  void SetValue(int ACol, int ARow, const std::string& Text);

  // The information of a cell, nullptr when it has none.
  const TCellInfo* FindInfo(int ACol, int ARow) const;
  TCellInfo& GetInfo(int ACol, int ARow);
  std::string GetCurrentCell() const;
  void ClearData();
  void BeginUpdate();
  void EndUpdate();
  void Recalc();
  int SelectionCount() const;

  // The text the editor shows for the current cell, and the text it hands
  // back when it closes: a number becomes the formula "=" + text.
  std::string GetEditText(int ACol, int ARow) const;
  void SetEditText(int ACol, int ARow, const std::string& Text);

  // Splits the used extent (up to the last column and row holding cell
  // information) into pages of an area of AreaWidth x AreaHeight device
  // pixels, sizes scaled by ScaleX, ScaleY. With FixedCol / FixedRow every
  // page repeats the header column / row. False when the area is empty or a
  // header and one column (row) do not fit together.
  bool Paginate(int AreaWidth, int AreaHeight, double ScaleX, double ScaleY, bool FixedCol,
                bool FixedRow, TSheetPages& Pages) const;

  // Draws one cell (headers included) in R: background, grid line, text by
  // its alignment, a check box for check-box cells; Gray prints in greys.
  void DrawCellEx(TCanvas& Canvas, int ACol, int ARow, const TRect& R, bool Gray) const;
  // Prints the sheet on Printer's document, one page of the page table per
  // printed page (across, then down), sizes scaled by the printer's
  // resolution and Scale. False, with nothing printed, when it does not
  // paginate.
  bool Print(TPrinter& Printer, double Scale, bool FixedCol, bool FixedRow) const;

  void ReadFromStream(TStream& Stream);
  void WriteToStream(TStream& Stream);
  void LoadFromFile(const std::string& FileName);
  void SaveToFile(const std::string& FileName);

  // Column letters ("A" .. "Z", "AA" ..) of a column clamped to 1..255.
  static std::string ColumnLetters(int ACol);
  // "B3" -> 2, 3; false when the text is no reference.
  static bool ParseCellRef(std::string_view Text, int& ACol, int& ARow);
  // The value a formula reads: empty, a number or a text.
  Variant CellValue(int ACol, int ARow) const;

  char CheckChar = 'X';
  bool DefaultLocked = false;
  TStringList Names;  // NAME=C12
  TNotifyEvent OnChecked;
  TNotifyEvent OnCellClick;
  TCellTextChanging OnTextChanging;
  TKwGridXPress& XPress() { return *FXPress; }

private:
  void SetFormula(TCellInfo& Info, const std::string& Text);
  void InternalRecalc();
  void EvaluateCell(TCellInfo& Info);
  void ExternalFunc(TKwVm& Vm, int32_t Identifier);
  bool NamedCell(const std::string& Name, int& ACol, int& ARow) const;

  int FColCount = 0;
  int FRowCount = 0;
  int FDefaultColWidth = 80;
  int FDefaultRowHeight = 17;
  std::vector<int> FColWidths;
  std::vector<int> FRowHeights;
  std::map<std::pair<int, int>, std::unique_ptr<TCellInfo>> FCells;  // (row, col), row-major
  TKwGridXPress* FXPress;  // owned as a component
  int FUpdateCount = 0;
};
