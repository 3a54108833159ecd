// The form designer's core: the design form (a live form of the run time
// whose controls are put into the design state), the designer that the
// form calls back for every message of its surface (IDesignerHook), the
// designable controls, the selection with its eight sizing handles and
// its corner marks, the snap grid, the drags (move, size, rubber band,
// insertion of a palette kind), the keys, the context commands, the names
// of the components entering the form, the component clipboard shared by
// every designer, the loading of a form's definition text and the drop of
// a dictionary column from the field selector.
//
// What the designer needs of the form editor, the controls palette and
// the object inspector goes through the small interfaces below
// (TDesignEditor, TDesignPalette, TDesignInspector) and the hooks of
// DesignerServices(); a missing one does nothing. The units are UDsgn.cpp
// (surface, selection, grid, marks), UDsgnOps.cpp (mouse, keys,
// commands), UDsgnNames.cpp (names, clipboard, form text) and
// UDsgnDrop.cpp (column drop).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TavVcl/builder/UDsgnUtils.h"
#include "platform/gui/DesignHook.h"
#include "platform/gui/ExtCtrls.h"

class TBitmap;
class TDesignOverlay;
class TDragInput;
class TDragLoop;
class TFont;
class TKwDbColumn;
class TKwDesigner;
class TKwDicoObject;
class TKwDictionary;
class TKwTable;
class TKwTblObject;
class TStringList;

// The surface: a design form of the run time that knows its designer.
class TKwDesignForm : public TKwCustomDesignForm {
  TAV_PERSISTENT(TKwDesignForm)
public:
  explicit TKwDesignForm(TComponent* AOwner);
  ~TKwDesignForm() override;
  static TKwDesignForm* CreateNew(TComponent* AOwner, int Dummy = 0);
  TKwDesigner* OwnerDesigner = nullptr;
};

using TKwControlList = std::vector<TControl*>;

// The buttons of the controls palette; SbArrow is select mode.
enum TPaletteButton {
  SbArrow, SbLabel, SbPanel, SbEdit, SbCheckBox, SbDropPanel, SbSheet, SbPageControl, SbNavigator,
  SbPosition_, SbBtnEdit, SbBrowse, SbAutoCalc, SbDbXpress, SbButton, SbStatusBar, SbBevel, SbSplit,
  SbFilterPanel
};
// The class a palette button inserts (nullptr: none) and whether it is a
// container kind (its default size rounded to the grid, its place not).
const TMetaClass* PaletteClass(TPaletteButton Button, bool* Container = nullptr);

// The controls palette as the designer sees it: the button down.
class TDesignPalette {
public:
  virtual ~TDesignPalette() = default;
  virtual TPaletteButton Down() const { return FDown; }
  virtual void SetDown(TPaletteButton Button) { FDown = Button; }

private:
  TPaletteButton FDown = SbArrow;
};

// The object inspector as the designer sees it.
class TDesignInspector {
public:
  virtual ~TDesignInspector() = default;
  // The selection changed (the controls to inspect).
  virtual void SetSelection(const TKwControlList& Selection) {}
  // A value changed: the values shown are read again.
  virtual void RefreshValues() {}
  // Builds the surface's context menu for C; true when it holds the
  // field picker's entry ("Sélectionner un champ").
  virtual bool BuildContextMenu(TControl* C, bool Single) { return false; }
  // Shows that menu at ScreenPos.
  virtual void PopupContextMenu(TControl* C, bool Single, TPoint ScreenPos) {}
  virtual void PickField() {}
  virtual void EditColumns(TControl* C) {}
};

// The form editor as the designer sees it.
class TDesignEditor {
public:
  virtual ~TDesignEditor() = default;
  // The table chosen in the editor's table list, empty when none (the data
  // marks).
  virtual std::string SelectedTableName() const { return {}; }
  // The form object edited (the code editor's removal of a component).
  virtual TKwDicoObject* EditedObject() const { return nullptr; }
};

// What the designer calls in the studio's other units; an empty member
// does nothing.
struct TDesignerServices {
  // The information line (the main window's status line by default).
  std::function<void(const std::string& Text)> ShowStatus;
  // The tab-ordered windowed children of Parent (default: the parent's tab
  // order).
  std::function<std::vector<TWinControl*>(TWinControl* Parent, TKwDesigner* Designer)> TabOrderList;
  // The tab-order dialog and the child-controls list on Container.
  std::function<void(TWinControl* Container, TKwDesigner* Designer)> TabOrderDialog;
  std::function<void(TWinControl* Container, TKwDesigner* Designer)> ChildControlsList;
  // The open table editor shows the field; a table editor opens on the
  // column's table.
  std::function<void(void* TableEditor, const std::string& Field)> ShowTableField;
  std::function<void(TKwDbColumn* Column)> OpenTableEditor;
  // The code editor forgets the handlers of a removed component.
  std::function<void(TKwDicoObject* Form, const std::string& ComponentName)> ComponentRemoved;
  // The studio's client dictionary (names of data sets, drops).
  std::function<TKwDictionary*()> Dictionary;
};
TDesignerServices& DesignerServices();

// The input of every drag (nullptr: the user's); tests give a scripted one.
extern TDragInput* DesignDragInput;

enum TSelectFlag { selToggle, selRemove, selClear, selNoShow, selNoInspect };
using TSelectFlags = TSmallSet<TSelectFlag>;

namespace UDsgn {

class TKwSelector;

// One sizing handle: 5 x 5 blue, its Tag the position 1 to 8.
class TKwSelShape : public TCustomPanel {
public:
  TKwSelShape(TKwSelector* Selector, int Number);
  ~TKwSelShape() override;
  TKwSelector* Selector;
};

// The eight handles around the one selected control, children of the
// control's parent.
class TKwSelector : public TComponent {
public:
  explicit TKwSelector(TKwDesigner* Designer);
  ~TKwSelector() override;
  TKwDesigner* Designer;
  TControl* Control() const { return FControl; }
  void SetControl(TControl* C);
  // Places the handles at the positions of the table.
  void Place();
  // The control moved or sized from outside (the tab-order dialog): the
  // handles are placed again and the designer told of the change.
  void Changed();
  TKwSelShape* Shape(int Number) const { return FShapes[size_t(Number - 1)]; }
  TWinControl* HandlesParent() const { return FParent; }
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // A handle freed with the window it was in is made again.
  void ShapeFreed(TKwSelShape* Shape);

private:
  bool FDestroying = false;
  TControl* FControl = nullptr;
  TWinControl* FParent = nullptr;
  std::vector<TKwSelShape*> FShapes;
};

// Where handle Number (1 to 8) of a control of bounds R goes, and its cursor.
TPoint HandlePosition(int Number, const TRect& R);
TCursor HandleCursor(int Number);

}  // namespace UDsgn

// Snapping of a displacement: each coordinate rounded to the nearest
// multiple of its step, half-way values to the even multiple.
TPoint SnapDisplacement(TPoint D, int GridX, int GridY);
// The bounds of a control placed on the grid: left truncated to the grid,
// centred vertically in whole grid rows, width rounded up to whole steps.
TRect PlaceOnGrid(int X, int Y, int W, int H, int GridX, int GridY);
// The prefix of a component's names ("DED", "LAB", ...; "XXX" when none).
std::string GetPrefixComponentName(TComponent* Component);

class TKwDesigner : public IDesignerHook {
public:
  TKwDesigner();
  ~TKwDesigner() override;
  TKwDesigner(const TKwDesigner&) = delete;
  TKwDesigner& operator=(const TKwDesigner&) = delete;

  // ---- fields --------------------------------------------------------------------
  TDesignPalette* ControlsPalette = nullptr;
  TKwControlList DesignControls;
  // Dictionary table names, each line's object the form's data set serving it.
  std::unique_ptr<TStringList> FormTables;
  TKwDesignForm* Form = nullptr;
  std::unique_ptr<TBitmap> GridBitmap;
  bool ShowGrid = false;
  int GridX = 8, GridY = 8;
  TControl* LastHover = nullptr;
  TDesignInspector* Inspector = nullptr;
  bool Loading = false;
  std::function<void(TKwDesigner* Sender)> OnModified;
  std::unique_ptr<TFont> TabOrderFont, DataMarkFont;
  TKwControlList Selection;
  std::unique_ptr<UDsgn::TKwSelector> Selector;
  bool SnapToGrid = false;
  bool ShowTabOrder = false;
  bool ShowData = false;
  TDesignEditor* Editor = nullptr;
  // Context of the surface's menu, written by the inspector.
  TKwTblObject* MenuTable = nullptr;
  std::string MenuField;
  void* MenuTableEditor = nullptr;
  TKwDbColumn* MenuColumn = nullptr;
  std::string MenuCodeText, MenuName;

  // ---- the designer hook ---------------------------------------------------------
  void Modified() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  bool IsDesignMsg(TControl* Sender, TMessage& Message) override;
  void PaintGrid() override;
  void ValidateRename(TComponent*, const std::string&, const std::string&) override {}
  std::string UniqueName(const std::string&) override { return {}; }
  TComponent* GetRoot() override { return nullptr; }
  TForm* GetCustomForm() override;
  void SetCustomForm(TForm*) override {}
  bool GetIsControl() override { return true; }
  void SetIsControl(bool) override {}

  // ---- selection -----------------------------------------------------------------
  void ModifiedAndRefresh();
  void SelectControl(TSelectFlags Flags, TControl* Control);
  void Select(TControl* C) { SelectControl({selToggle, selClear}, C); }
  void SelectForm() { Select(Form); }
  void RefreshSelection();
  void GetSelection(TKwControlList& List, bool ClearInspector);
  void SetSelection(const TKwControlList* List);
  void SelectAll();
  void KeepSameParent(TControl* C);
  bool IsSelected(const TControl* C) const;
  bool CanDesign(TControl* C) const;
  bool IsDesignControl(const TControl* C) const;
  bool ResolveControl(TControl*& C) const;
  TControl* FindContainer(TControl*& C) const;
  void RebuildDesignControls();
  void SetGrid(bool Show, int X, int Y);
  void SetShowTabOrder(bool Value);
  void SetShowData(bool Value);
  // The information line text of C (ShowControlInfo shows it when C
  // differs from LastHover).
  std::string ControlInfoText(TControl* C) const;
  void ShowControlInfo(TControl* C);
  void DrawMarks(TControl* C, bool Show);
  // The position hint, one window for the program: 0 makes it, in Color
  // (0: the hint colour); 1 shows Text below the cursor; 2 and 3 hide it,
  // Repaint painting again at once.
  void ShowPositionHint(int Action, const std::string& Text = {}, TControl* Repaint = nullptr, TColor Color = 0);
  const std::string& PositionHintText() const { return FHintText; }

  // ---- drags ---------------------------------------------------------------------
  void SetDragClipChildren(bool On) { FClipChildrenOff = On; }
  bool DragClipChildrenOff() const { return FClipChildrenOff; }
  void ClipCursorTo(TControl* C);
  void SetDragDrawing(int Mode);
  int DragDrawing() const { return FDragMode; }
  // The outlines of the drag under way, in the form's client co-ordinates.
  TDesignOverlay* Overlay() const { return FOverlay; }

  // ---- mouse, keys, commands -----------------------------------------------------
  void MouseDown(TControl* Sender, TMouseButton Button, TShiftState Shift);
  void KeyDown(Word Key, TShiftState Shift);
  void RightClick(TControl* Sender);
  void MoveSelection(TControl* C);
  void ResizeFromHandle(UDsgn::TKwSelShape* Handle, TPoint Point);
  void RubberBand(TControl* Container);
  void InsertControl(const TRect& R, TControl* Container, bool Alt);
  void SelectParent();
  void MoveByKeyboard(int Dx, int Dy, int Dw, int Dh);
  void DeleteSelection();
  void CopySelection();
  void CutSelection();
  void PasteClipboard();
  void ExecuteCommand(int Tag);

  // ---- names and the column drop ----------------------------------------------------
  void NameComponent(TComponent* C);
  void UniqueComponentName(TComponent* C, const std::string& Base, std::string& Name);
  void BindDataSource(TControl* C);
  TKwTable* FindFormTable(TKwTblObject* Table, const std::string& SourceName);
  void DragOver(TMessage& Message);
  void DropAt(TMessage& Message);
  // The control made for DropColInfo's column at Point (in the target
  // container's co-ordinates), or nullptr.
  TControl* DropColumn(TPoint Point);
  // Shows a form object: Text its definition (empty: a new form).
  void LoadDesignForm(std::string& Caption, int& Width, int& Height, const std::string& Text, TWinControl* Host);

private:
  friend class UDsgn::TKwSelector;
  void DrawOutlines(TPoint Offset);
  void DrawRect(const TRect& FormRect);
  TRect ToForm(TControl* C, const TRect& R) const;
  void DrawTabOrder(TControl* C, TCanvas& Canvas);
  void DrawDataMark(TControl* C, TCanvas& Canvas);
  TDragLoop* FLoop = nullptr;
  TDesignOverlay* FOverlay = nullptr;
  bool FClipChildrenOff = false;
  int FDragMode = 0;
  std::string FHintText;
  TPoint FCursorPos;  // the last position a drag read, on the screen
};

bool IntersectRect(TRect& Out, const TRect& A, const TRect& B);
TRect OffsetRect(const TRect& R, int Dx, int Dy);

// The designable classes: what a paste or a form text may create.
bool IsDesignableClass(const TMetaClass& Cls);
// The dictionary item whose identifier a data set holds, and its name.
TKwDicoObject* DictionaryTableOf(TKwTable* Table);
std::string DictionaryTableName(TKwTable* Table);
// Reads a form's definition text into Form (its components replaced).
void LoadFormText(const std::string& Text, TForm* Form);
// The display width of a column's values on Canvas: a sample text plus 8,
// at most 250; 150 for the types without a sample.
int DefaultEditWidth(const TKwDbColumn& Column, TCanvas& Canvas);

// The clipboard of components, one for every designer.
class TObjectClipboard : public TComponent {
public:
  TObjectClipboard() : TComponent(nullptr) {}
  TKwDesigner* Designer = nullptr;
  TControl* SourceParent = nullptr;
  std::vector<std::string> NewNames, OldNames;
  void CopyComponents(TComponent* Root, const std::vector<TComponent*>& List);
  // Reads the clipboard's components into Owner under Parent; the controls
  // read join Designer's selection.
  void PasteComponents(TKwDesigner* Designer, TComponent* Owner, TWinControl* Parent);
  void Notification(TComponent* AComponent, TOperation Operation) override;
};
// The shared clipboard object while a designer exists, else nullptr.
TObjectClipboard* DesignClipboard();
int DesignClipboardReferences();
