// The object inspector of the form designer (TFPalInsp): a palette window
// of the studio showing the properties the selected components share as a
// grid of two columns (names, values) over a fixed pool of 100 rows of 19
// pixels, with the divider kept 20 pixels from the left and 30 from the
// right, a scroll bar by whole rows, and a value box laid over the current
// row. Values are written back with the designer's rules and rolled back
// when a component refuses one; the "..." button opens a drop-down of
// names (plain, colours, cursors), the font dialog, the table picker or
// the field picker; the browse's column editor edits "ColDef". What is
// listed and how values are read and written is UDsgnInspProps.h.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "TavStudio/editors/UDsgn.h"
#include "TavStudio/editors/UDsgnInspProps.h"
#include "TavStudio/main/UStd.h"
#include "platform/gui/StdCtrls.h"

class TDragInput;
class TEdit;
class TFont;
class TKwScrollBar;
class TLabel;
class TListBox;
class TMenuItem;
class TPanel;
class TPopupMenu;
class TSpeedButton;
class TFPalInsp;

// One cell of the grid: paints DisplayText at (4, 2) over a clear brush
// and a line in the button-shadow colour along its bottom edge.
class TLabelBox : public TGraphicControl {
public:
  explicit TLabelBox(TComponent* AOwner);
  std::string PropName, PropType, OldValue, Value;
  bool LiveApply = false, HasButton = false, TextReadOnly = false, SortValues = false;
  std::string DisplayText;
  TKwDbColumn* Column = nullptr;
  bool NameRow = false;

protected:
  void Paint() override;
};

// The drop-down list of names, a top-level window while open.
class TCustomPropList : public TListBox {
public:
  explicit TCustomPropList(TComponent* AOwner, TFPalInsp* Inspector);
  // The widest text of the items.
  int MaxItemWidth();
  TFPalInsp* Inspector;
};

// The focus holder while the drop-down is open: Tab and Escape close it,
// Enter takes the current item, other keys move in the list.
class TKeyHandler : public TListBox {
public:
  TKeyHandler(TComponent* AOwner, TFPalInsp* Inspector);
  TFPalInsp* Inspector;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void DoExit() override;
};

// The column editor's lists: the columns of "ColDef" (seven fields each)
// and the fields of the browse's table.
struct TColumnEditor {
  struct TField {
    std::string Name, Heading;
    TKwDbColumn* Column = nullptr;
  };
  std::vector<std::vector<std::string>> Columns;
  std::vector<TField> Fields;
  int Current = -1, CurrentField = -1;
  // The heading of a field: its title, else its caption, else its hint.
  static std::string Heading(const TKwDbColumn& C);
  // Removes the current column; the one at its place, or the last, follows.
  void Remove();
  // Adds the current field as a column (AskDuplicate answers the question
  // when it is one already) and moves to the next field; false when
  // nothing was added.
  bool Add(const std::function<bool(const std::string&)>& AskDuplicate,
           const std::function<int(const TKwDbColumn&)>& Width);
  void Move(bool Up);
};

class TFPalInsp : public TFStd, public TDesignInspector {
  TAV_PERSISTENT(TFPalInsp)
public:
  static constexpr int kRows = 100;
  static constexpr int kRowHeight = 19;

  TPanel* PanSubTitle;
  TPanel* PanMain;
  TPanel* PanScroll;
  TPanel* PanLabel;
  TPanel* PanSizer;
  TPanel* PanValue;
  TPanel* PanEdit;
  TPanel* PanPropName;
  TPanel* ScrollBox1;
  TPanel* PanPropValue;
  TLabel* LbPropPrefix;
  TEdit* EdPropValue;
  TPanel* PanBtn;
  TSpeedButton* BtProp;
  TKwScrollBar* ScrollBar;

  explicit TFPalInsp(TComponent* AOwner = nullptr);
  ~TFPalInsp() override;

  // ---- state -------------------------------------------------------------------
  UDsgnInsp::TIncrementalSearch Search;
  std::vector<TComponent*> Selection;
  bool RowMouseDown = false;
  bool Sizing = false;
  int TopRow = 0;
  int RowCount = 0;
  int CurRow = -1;
  TLabelBox* CurLabel = nullptr;
  bool LayoutDirty = false;
  std::vector<std::string> ValueList;
  int DropKind = 0;  // 0 text, 1 colour, 2 cursor
  TCustomPropList* DropList = nullptr;
  bool Dropped = false;
  TKeyHandler* KeyHandler = nullptr;
  std::vector<std::string> Props;
  TKwDesigner* Designer = nullptr;
  // The font chosen in the font dialog, written by ApplyValue.
  std::unique_ptr<TFont> PendingFont;
  // The design form's new size (the form editor's SetDesignSize).
  std::function<void(int Width, int Height)> SetDesignSize;
  // The code unit's rename of a component's entries (Old, New).
  std::function<void(const std::string& Old, const std::string& New)> RenameInCode;
  // The font dialog on a copy of the font; true when confirmed (empty:
  // the platform's dialog).
  std::function<bool(TFont& Font)> ExecuteFontDialog;
  // Modal dialogs (pickers, column editor); tests answer them.
  std::function<int(TForm* Dialog)> RunModal;

  TLabelBox* NameCell(int I) const { return FNames[size_t(I)]; }
  TLabelBox* ValueCell(int I) const { return FValues[size_t(I)]; }

  // ---- TDesignInspector ----------------------------------------------------------
  void SetSelection(const TKwControlList& Components) override;
  void RefreshValues() override;
  void PickField() override { SelectField(); }
  void EditColumns(TControl* C) override;

  // ---- the design surface's context menu (UDsgnInspMenu.cpp) -------------------------
  // Made at the first rebuild with its fixed items; the items of the last
  // rebuild (component, event and separator items) are in AddedItems.
  TPopupMenu* PopupMenu1 = nullptr;
  TMenuItem* SelectFieldItem = nullptr;
  std::vector<TMenuItem*> AddedItems;
  bool BuildContextMenu(TControl* C, bool WithItems) override;
  void PopupContextMenu(TControl* C, bool WithItems, TPoint ScreenPos) override;
  // A command item: the designer runs its tag.
  void ItemClick(TObject* Sender);
  // An event item: the form's code at the event.
  void EventItemClick(TObject* Sender);

  // ---- window --------------------------------------------------------------------
  void SetComponents(const std::vector<TComponent*>& Components, bool Force);
  void ShowRows(int N);
  void SelectRow(int Index);
  void Relayout();
  void LayoutEditor();
  void SetUpdating(bool On);
  void ScrollTo(int Position);
  // The divider dragged to X of PanScroll (limited to 20 .. width - 30).
  void MoveDivider(int X);
  void DockTo(TFStd* Target, TWinControl* Container) override;
  void Undock() override;

  // ---- editing ---------------------------------------------------------------------
  void ApplyValue(bool Refresh);
  void ApplyToSelection(const std::string& Text);
  void BtPropClick(TObject* Sender);
  void FillValues();
  void DropDown(int Kind);
  void CloseUp(bool Accept);
  // A left press on the open list: the item under the mouse follows it
  // (one item a step above or below the list, faster farther away) until
  // the release takes it; a right press cancels.
  void TrackDropList();
  // The input of that tracking (nullptr: the user's); tests script it.
  TDragInput* DropInput = nullptr;
  // Where the drop-down is on the screen.
  TRect DropDownRect() const;
  void EdPropValueDblClick(TObject* Sender);
  void EdPropValueKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void EdPropValueKeyPress(TObject* Sender, char32_t& Key);
  void EdPropValueExit(TObject* Sender);
  void PanMainResize(TObject* Sender);
  void PanSizerMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void PanSizerMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  void PanSizerMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);

  // ---- pickers ---------------------------------------------------------------------
  void SelectTable(TComponent* Current);
  void SelectField();
  // The design form's tables, in the designer's order.
  std::vector<TKwTable*> FormTables() const;
  // The incremental search of a picker's list (Tables: ListBox1).
  void SearchKey(TListBox* List, char32_t& Key, bool Tables);
  // The column editor while it runs.
  TColumnEditor* ColumnEditor = nullptr;

private:
  std::vector<TLabelBox*> FNames, FValues;
  TComponent* Root() const;
  void CellMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void CellMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  void LoadRowAgain();
  int Modal(TForm* Dialog);
};
