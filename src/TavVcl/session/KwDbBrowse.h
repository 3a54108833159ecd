// The browse of the generated forms: a grid bound to a TKwTable whose rows
// are the table's records, read straight from the table's row buffer. It
// keeps the table's current record and its own current row together,
// centres a sought record, asks the table for pages as it scrolls, sorts
// by double-clicked headers, searches or filters a column through a dialog
// opened by typing, edits its editable columns in place, closes a
// selection dialog by Enter, Escape or a double click, opens a form on the
// record of a double-clicked row and prints its rows. TKwDbPosition shows
// "current / count" of a table.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "TavVcl/session/KwDbNav.h"
#include "TavVcl/session/KwGrid.h"

class TKwDataLink;
class TKwField;
class TKwTable;
class TKwCustomEdit;

class TKwDbBrowse : public TKwGrid, public IKwColumnFields {
  TAV_PERSISTENT(TKwDbBrowse)
public:
  // The in-place editor of a column's field.
  enum TEditorKind { ekNone, ekEdit, ekLookup, ekEnum };

  explicit TKwDbBrowse(TComponent* AOwner);
  ~TKwDbBrowse() override;

  TKwDataLink* DataLink() const { return FDataLink.get(); }
  TKwTable* DataSource() const;
  void SetDataSource(TKwTable* Table);
  bool Editable() const { return FEditable; }
  void SetEditable(bool Value) { FEditable = Value; }
  // The form a double click on a row opens on its record (empty: none).
  std::string BrowseToForm;
  // A seek came before the window: the row is centred at the first resize.
  bool PendingCentring() const { return FPendingCentring; }

  // The grid's columns, then each found field takes the column's display format.
  void SetColDef(const std::string& Value) override;
  // The first column whose field has that name (case ignored); -1 when none.
  int ColIndex(const std::string& FieldName);
  // A cell's text as drawn before alignment and trimming.
  std::string ColValue(int ACol, int ARow);
  // A cell's text as the browse paints it: a coded value's caption, a
  // yes/no flag's word, after OnGetData.
  std::string ShownText(int ACol, int ARow);
  TRect GetCellRect(int ACol, int ARow) const;
  // "TBLother.FIELD" is a field of the table TBLother of the owner; any
  // other name a field of the browse's table. nullptr when none.
  TKwField* InternalFindField(const std::string& Name);
  // Enter, Escape or a double click may close the form: true when the
  // table is not empty and either it is marked so or the active form is modal.
  bool CanCloseModalDlg();
  // The form Enter, Escape or a double click closes: the modal dialog the
  // browse sits on, else the focused window's form.
  TForm* DialogToClose();
  // The ORDER BY text of the sort columns ("TBLx.A, TBLx.B DESC").
  std::string SortOrderText();
  // Prints the rows (at most 100) of the table's statement on the printer,
  // the header repeated on every page.
  void Print();

  // ---- in-place editing
  TEditorKind EditorClass(int ACol);
  void ShowEditor();
  void HideEditor();
  void MoveEditor();
  void UpdateText();
  bool EditorShown() const { return FEditorShown; }
  TKwCustomEdit* Editor() const { return FEditor; }
  int EditorCol() const { return FEditorCol; }
  int EditorRow() const { return FEditorRow; }

  // ---- the search-or-filter dialog of the search column, Initial typed
  void SearchOrFilter(const std::string& Initial);
  // The filter parameter of a column: "_GridColFilter_" and its index.
  static std::string ColFilterName(int ACol);

  // ---- the link's notifications
  void ActiveChange();
  // Each shown column at least as wide as its header's caption, one of
  // coded values (an enumeration, a coded column, a yes/no flag) as its
  // widest caption.
  void WidenColumns();
  void CountChange();
  void DataChange();
  void EditingChange();
  void RecordChange();

  std::vector<std::string> ColumnFieldNames() const override;
  bool IsBrowse() const override { return true; }
  void ResolveColumnFields() override;
  bool CanMove() override;
  void CurrentRowChanged() override;
  void HorzScrollChanged() override;
  void VisibleRowCountChanged() override;
  void DrawCell(TCanvas& ACanvas, int ACol, int ARow, const TRect& Rect) override;

  void Loaded() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char32_t& Key) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void DblClick() override;
  void Resize() override;
  void WMSetFocus(TWinControl* Previous) override;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // Double clicks reach the browse.
  void CreateParams(TCreateParams& Params) const override;

private:
  // Enabled with a table that is not editing (or while the editor edits).
  void UpdateEnabled();
  // The text of a data cell for the buffer slot of ARow; Aligned gives the
  // field type's alignment in CellAlign.
  std::string CellText(int ACol, int ARow, bool Aligned);
  void SortBy(int ACol, bool AddColumn);
  void NextEditorCol(int Step);
  void DoSearch(int ACol, const std::string& Value, const std::string& Mode);
  // The SQL name of a field: its select-list expression for an alias.
  std::string SqlNameOf(TKwField* Field);

  std::unique_ptr<TKwDataLink> FDataLink;
  // While printing: the table whose current record the cells show.
  TKwTable* FPrintTable = nullptr;
  bool FInRowChange = false;
  // The double click's handler already ran for the press: the release of
  // the same double click does not run it again.
  bool FDblClickAnswered = false;
  bool FEditable = false;
  bool FEditorShown = false;
  bool FPendingCentring = false;
  TKwCustomEdit* FEditor = nullptr;
  TEditorKind FEditorKind = ekNone;
  int FEditorCol = -1, FEditorRow = -1;
  int FLastVisibleRows = -1;
  int FMouseDownCol = -1;
  bool FHeaderPressHot = false;
};

class TKwDbPosition : public TKwCustomPanel {
  TAV_PERSISTENT(TKwDbPosition)
public:
  explicit TKwDbPosition(TComponent* AOwner);
  ~TKwDbPosition() override;
  TKwTable* DataSource() const;
  void SetDataSource(TKwTable* Table);
  std::string Format = "%d / %d";

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  void ShowPosition();
  std::unique_ptr<TKwDataLink> FDataLink;
};

// The browse's columns as the navigator's search expression (ExprFilterColumns).
TSqlText ExprFilterBrowse(TKwDbBrowse* Browse);
