// Common controls: tree view, list view, page control with tab sheets,
// progress bar, status bar, tool bar with tool buttons, track bar. All are
// drawn by the layer and take mouse and key input themselves.
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/Controls.h"
#include "platform/gui/ImgList.h"
#include "platform/gui/StdCtrls.h"  // TAlignment

class TPopupMenu;

// ---- tree view ------------------------------------------------------------------

class TTreeNodes;
class TCustomTreeView;

// A node: text, data pointer, images, children. Nodes are owned by their
// TTreeNodes; Delete frees the node with its children.
class TTreeNode : public TObject {
public:
  const std::string& Text() const { return FText; }
  void SetText(const std::string& value);
  void* Data() const { return FData; }
  void SetData(void* value) { FData = value; }
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int value);
  // The image shown while the node is selected.
  int SelectedIndex() const { return FSelectedIndex; }
  void SetSelectedIndex(int value);

  TTreeNode* Parent() const { return FParent; }
  int Count() const { return static_cast<int>(FChildren.size()); }
  TTreeNode* Item(int Index) const { return FChildren.at(Index); }
  // Index among the siblings.
  int Index() const;
  // Depth: 0 for a top node.
  int Level() const;
  // Position in the whole tree, depth first.
  int AbsoluteIndex() const;
  // Shows an expand button without children yet (filled on expanding).
  bool HasChildren() const { return FHasChildren || !FChildren.empty(); }
  void SetHasChildren(bool value);
  TTreeNode* GetFirstChild() const { return FChildren.empty() ? nullptr : FChildren.front(); }
  TTreeNode* GetLastChild() const { return FChildren.empty() ? nullptr : FChildren.back(); }
  TTreeNode* GetNextSibling() const;
  TTreeNode* GetPrevSibling() const;
  // The next node depth first (children included, collapsed or not).
  TTreeNode* GetNext() const;
  TTreeNode* GetPrev() const;
  // The next node shown (parents expanded).
  TTreeNode* GetNextVisible() const;
  TTreeNode* GetPrevVisible() const;
  bool HasAsParent(const TTreeNode* Value) const;

  bool Expanded() const { return FExpanded; }
  void SetExpanded(bool value);
  void Expand(bool Recurse);
  void Collapse(bool Recurse);
  // All parents expanded.
  bool IsVisible() const;
  void MakeVisible();
  bool Selected() const;
  void SetSelected(bool value);
  bool Focused() const { return Selected(); }
  // The node's row (TextOnly: the text part) in client co-ordinates; empty
  // when not shown.
  TRect DisplayRect(bool TextOnly) const;
  void Delete();
  void DeleteChildren();
  TTreeNodes* Owner() const { return FOwner; }
  TCustomTreeView* TreeView() const;

private:
  friend class TTreeNodes;
  friend class TCustomTreeView;
  explicit TTreeNode(TTreeNodes* owner) : FOwner(owner) {}
  TTreeNodes* FOwner;
  TTreeNode* FParent = nullptr;
  std::vector<TTreeNode*> FChildren;
  std::string FText;
  void* FData = nullptr;
  int FImageIndex = -1, FSelectedIndex = -1;
  bool FExpanded = false, FHasChildren = false;
};

// The nodes of a tree view.
class TTreeNodes : public TObject {
public:
  explicit TTreeNodes(TCustomTreeView* owner) : FOwner(owner) {}
  ~TTreeNodes() override;
  // All nodes, depth first.
  int Count() const;
  TTreeNode* Item(int Index) const;
  TTreeNode* GetFirstNode() const { return FRoots.empty() ? nullptr : FRoots.front(); }
  // A node after the last sibling of Sibling (a top node when nullptr).
  TTreeNode* Add(TTreeNode* Sibling, const std::string& S) { return AddObject(Sibling, S, nullptr); }
  TTreeNode* AddObject(TTreeNode* Sibling, const std::string& S, void* Ptr);
  TTreeNode* AddFirst(TTreeNode* Sibling, const std::string& S);
  TTreeNode* AddChild(TTreeNode* Parent, const std::string& S) { return AddChildObject(Parent, S, nullptr); }
  TTreeNode* AddChildObject(TTreeNode* Parent, const std::string& S, void* Ptr);
  TTreeNode* AddChildFirst(TTreeNode* Parent, const std::string& S);
  // A node before Sibling.
  TTreeNode* Insert(TTreeNode* Sibling, const std::string& S);
  void Delete(TTreeNode* Node);
  void Clear();
  // Repainting waits until the last EndUpdate.
  void BeginUpdate();
  void EndUpdate();
  TCustomTreeView* Owner() const { return FOwner; }

private:
  friend class TTreeNode;
  friend class TCustomTreeView;
  TTreeNode* InsertNode(TTreeNode* Parent, int Index, const std::string& S, void* Ptr);
  std::vector<TTreeNode*>& SiblingsOf(TTreeNode* Parent) { return Parent ? Parent->FChildren : FRoots; }
  TCustomTreeView* FOwner;
  std::vector<TTreeNode*> FRoots;
};

using TTVChangedEvent = std::function<void(TObject* Sender, TTreeNode* Node)>;
using TTVChangingEvent = std::function<void(TObject* Sender, TTreeNode* Node, bool& AllowChange)>;
using TTVExpandingEvent = std::function<void(TObject* Sender, TTreeNode* Node, bool& AllowExpansion)>;
using TTVCollapsingEvent = std::function<void(TObject* Sender, TTreeNode* Node, bool& AllowCollapse)>;
using TTVExpandedEvent = std::function<void(TObject* Sender, TTreeNode* Node)>;
class TCustomTreeView;
// Draws a row (Row: the whole width of the client area); clearing
// DefaultDraw leaves the row to the handler alone.
using TTVCustomDrawItemEvent =
    std::function<void(TCustomTreeView* Sender, TTreeNode* Node, TCanvas& Canvas, const TRect& Row, bool& DefaultDraw)>;

// A tree of nodes. Mouse: a click selects, a click on the button or a
// double click expands or collapses. Keys: Up/Down, Home/End, Page keys;
// Right expands or goes to the first child, Left collapses or goes to the
// parent; "+" and "-" expand and collapse.
class TCustomTreeView : public TCustomControl {
  TAV_PERSISTENT(TCustomTreeView)
public:
  explicit TCustomTreeView(TComponent* AOwner);
  ~TCustomTreeView() override;
  TTreeNodes* Items() const { return FItems.get(); }
  TTreeNode* Selected() const { return FSelected; }
  // Selects the node (asking OnChanging), showing it; then OnChange.
  void SetSelected(TTreeNode* Node);
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* value);
  bool ShowLines() const { return FShowLines; }
  void SetShowLines(bool value);
  bool ShowRoot() const { return FShowRoot; }
  void SetShowRoot(bool value);
  bool ShowButtons() const { return FShowButtons; }
  void SetShowButtons(bool value);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool value) { FReadOnly = value; }
  bool HideSelection() const { return FHideSelection; }
  void SetHideSelection(bool value);
  int Indent() const { return FIndent; }
  void SetIndent(int value);
  // The first node shown.
  TTreeNode* TopItem() const;
  void SetTopItem(TTreeNode* Node);
  // Height of a row.
  int ItemHeight() const;
  TTreeNode* GetNodeAt(int X, int Y) const;
  void FullExpand();
  void FullCollapse();

  TTVChangingEvent OnChanging;
  TTVChangedEvent OnChange;
  TTVExpandingEvent OnExpanding;
  TTVExpandedEvent OnExpanded;
  TTVCollapsingEvent OnCollapsing;
  TTVExpandedEvent OnCollapsed;
  TTVExpandedEvent OnDeletion;
  TTVCustomDrawItemEvent OnCustomDrawItem;

  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void DblClick() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char32_t& Key) override;
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
  int WMGetDlgCode() override { return DLGC_WANTARROWS | DLGC_WANTCHARS; }
  void CreateParams(TCreateParams& Params) const override;
  void WMSetFocus(TWinControl* Previous) override;
  void WMKillFocus(TWinControl* Next) override;

protected:
  void Paint() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  virtual bool CanChange(TTreeNode* Node);
  virtual void Change(TTreeNode* Node);
  virtual bool CanExpand(TTreeNode* Node);
  virtual bool CanCollapse(TTreeNode* Node);

private:
  friend class TTreeNode;
  friend class TTreeNodes;
  std::vector<TTreeNode*> VisibleNodes() const;
  int VisibleIndexOf(const TTreeNode* Node) const;
  // The first row shown, kept within the rows there are.
  int FirstRow(int Rows) const { return std::clamp(FTop, 0, std::max(0, Rows - 1)); }
  int NodeLeft(const TTreeNode* Node) const;
  void ScrollIntoView(const TTreeNode* Node);
  void NodeRemoving(TTreeNode* Node);
  void Changed();
  std::unique_ptr<TTreeNodes> FItems;
  TTreeNode* FSelected = nullptr;
  TCustomImageList* FImages = nullptr;
  bool FShowLines = true, FShowRoot = true, FShowButtons = true, FReadOnly = false, FHideSelection = true;
  int FIndent = 19;
  int FTop = 0;  // index of the first row shown
  int FUpdateCount = 0;
};

class TTreeView : public TCustomTreeView {
  TAV_PERSISTENT(TTreeView)
public:
  explicit TTreeView(TComponent* AOwner) : TCustomTreeView(AOwner) {}
};

// ---- list view --------------------------------------------------------------------

class TCustomListView;

class TListColumn : public TObject {
public:
  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& value);
  int Width() const { return FWidth; }
  void SetWidth(int value);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment value);
  int Index() const;

private:
  friend class TListColumns;
  explicit TListColumn(TCustomListView* view) : FView(view) {}
  TCustomListView* FView;
  std::string FCaption;
  int FWidth = 50;
  TAlignment FAlignment = taLeftJustify;
};

class TListColumns : public TObject {
public:
  explicit TListColumns(TCustomListView* view) : FView(view) {}
  ~TListColumns() override;
  TListColumn* Add();
  int Count() const { return static_cast<int>(FItems.size()); }
  TListColumn* Items(int Index) const { return FItems.at(Index); }
  void Delete(int Index);
  void Clear();

private:
  friend class TListColumn;
  friend class TCustomListView;
  TCustomListView* FView;
  std::vector<TListColumn*> FItems;
};

class TListItem : public TObject {
public:
  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& value);
  // The texts of the report columns after the first.
  std::vector<std::string>& SubItems() { return FSubItems; }
  const std::vector<std::string>& SubItems() const { return FSubItems; }
  void SetSubItems(const std::vector<std::string>& value);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int value);
  void* Data() const { return FData; }
  void SetData(void* value) { FData = value; }
  bool Selected() const { return FSelected; }
  void SetSelected(bool value);
  bool Checked() const { return FChecked; }
  void SetChecked(bool value);
  int Index() const;
  // The item's rectangle in client co-ordinates (empty when not shown).
  TRect DisplayRect() const;
  void MakeVisible();
  void Delete();
  TCustomListView* ListView() const { return FView; }

private:
  friend class TListItems;
  friend class TCustomListView;
  explicit TListItem(TCustomListView* view) : FView(view) {}
  TCustomListView* FView;
  std::string FCaption;
  std::vector<std::string> FSubItems;
  int FImageIndex = -1;
  void* FData = nullptr;
  bool FSelected = false, FChecked = false;
};

class TListItems : public TObject {
public:
  explicit TListItems(TCustomListView* view) : FView(view) {}
  ~TListItems() override;
  TListItem* Add() { return Insert(Count()); }
  TListItem* Insert(int Index);
  int Count() const { return static_cast<int>(FItems.size()); }
  TListItem* Item(int Index) const { return FItems.at(Index); }
  int IndexOf(const TListItem* Item) const;
  void Delete(int Index);
  void Clear();
  void BeginUpdate();
  void EndUpdate();

private:
  friend class TListItem;
  friend class TCustomListView;
  TCustomListView* FView;
  std::vector<TListItem*> FItems;
};

enum TViewStyle { vsIcon, vsSmallIcon, vsList, vsReport };
enum TItemChange { ctText, ctImage, ctState };
using TLVChangeEvent = std::function<void(TObject* Sender, TListItem* Item, TItemChange Change)>;
using TLVSelectItemEvent = std::function<void(TObject* Sender, TListItem* Item, bool Selected)>;
using TLVColumnClickEvent = std::function<void(TObject* Sender, TListColumn* Column)>;
using TLVDeletedEvent = std::function<void(TObject* Sender, TListItem* Item)>;

// Items shown as large icons, small icons, a list, or report rows with
// columns (a header whose clicks report OnColumnClick). A click selects
// (Ctrl toggles and Shift extends with MultiSelect); the arrows, Home and
// End move the selection.
class TCustomListView : public TCustomControl {
  TAV_PERSISTENT(TCustomListView)
public:
  explicit TCustomListView(TComponent* AOwner);
  ~TCustomListView() override;
  TListColumns* Columns() const { return FColumns.get(); }
  TListItems* Items() const { return FItems.get(); }
  TViewStyle ViewStyle() const { return FViewStyle; }
  void SetViewStyle(TViewStyle value);
  TCustomImageList* LargeImages() const { return FLargeImages; }
  void SetLargeImages(TCustomImageList* value);
  TCustomImageList* SmallImages() const { return FSmallImages; }
  void SetSmallImages(TCustomImageList* value);
  bool MultiSelect() const { return FMultiSelect; }
  void SetMultiSelect(bool value);
  bool RowSelect() const { return FRowSelect; }
  void SetRowSelect(bool value);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool value) { FReadOnly = value; }
  bool ShowColumnHeaders() const { return FShowColumnHeaders; }
  void SetShowColumnHeaders(bool value);
  bool GridLines() const { return FGridLines; }
  void SetGridLines(bool value);
  bool Checkboxes() const { return FCheckboxes; }
  void SetCheckboxes(bool value);
  // The first selected item; setting selects only that one (nullptr: none).
  TListItem* Selected() const;
  void SetSelected(TListItem* Item);
  int SelCount() const;
  // The focused item's index; -1 when none.
  int ItemIndex() const;
  void SetItemIndex(int value);
  TListItem* ItemFocused() const;
  TListItem* GetItemAt(int X, int Y) const;
  TListItem* TopItem() const;
  int VisibleRowCount() const;

  TLVChangeEvent OnChange;
  TLVSelectItemEvent OnSelectItem;
  TLVColumnClickEvent OnColumnClick;
  TLVDeletedEvent OnDeletion;

  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char32_t& Key) override;
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
  int WMGetDlgCode() override { return DLGC_WANTARROWS; }
  void CreateParams(TCreateParams& Params) const override;

protected:
  void Paint() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  friend class TListItem;
  friend class TListItems;
  friend class TListColumn;
  friend class TListColumns;
  TRect ItemRect(int Index) const;
  int HeaderHeight() const;
  int RowHeight() const;
  TPoint CellSize() const;
  int PerLine() const;
  void ScrollIntoView(int Index);
  void SelectRange(int From, int To, bool Keep);
  void FocusItem(int Index, TShiftState Shift);
  void ItemSelected(TListItem* Item, bool Value);
  void ItemChanged(TListItem* Item, TItemChange Change);
  void ItemRemoving(TListItem* Item);
  void Changed();
  std::unique_ptr<TListColumns> FColumns;
  std::unique_ptr<TListItems> FItems;
  TViewStyle FViewStyle = vsIcon;
  TCustomImageList* FLargeImages = nullptr;
  TCustomImageList* FSmallImages = nullptr;
  bool FMultiSelect = false, FRowSelect = false, FReadOnly = false, FShowColumnHeaders = true;
  bool FGridLines = false, FCheckboxes = false;
  int FFocused = -1, FAnchor = -1;
  int FTop = 0;  // first row (or column in vsList) shown
  int FUpdateCount = 0;
};

class TListView : public TCustomListView {
  TAV_PERSISTENT(TListView)
public:
  explicit TListView(TComponent* AOwner) : TCustomListView(AOwner) {}
};

// ---- page control ------------------------------------------------------------------

class TPageControl;

// One page of a page control: its child there. Caption is the tab's text.
class TTabSheet : public TWinControl {
  TAV_PERSISTENT(TTabSheet)
public:
  explicit TTabSheet(TComponent* AOwner);
  ~TTabSheet() override;
  TPageControl* PageControl() const { return FPageControl; }
  // Moves the sheet to the page control (its parent).
  void SetPageControl(TPageControl* value);
  // Index among the pages.
  int PageIndex() const;
  void SetPageIndex(int value);
  // Index among the visible tabs; -1 when the tab is hidden.
  int TabIndex() const;
  bool TabVisible() const { return FTabVisible; }
  void SetTabVisible(bool value);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int value);
  void CMTextChanged() override;

private:
  friend class TPageControl;
  TPageControl* FPageControl = nullptr;
  bool FTabVisible = true;
  int FImageIndex = -1;
};

using TTabChangingEvent = std::function<void(TObject* Sender, bool& AllowChange)>;

// Tabs along the top of a client area that shows the active sheet. A click
// on a tab, the arrows or a tab's accelerator ask OnChanging, change the
// page and report OnChange; setting ActivePage in code reports neither.
class TPageControl : public TCustomControl {
  TAV_PERSISTENT(TPageControl)
public:
  explicit TPageControl(TComponent* AOwner);
  ~TPageControl() override;
  int PageCount() const { return static_cast<int>(FPages.size()); }
  TTabSheet* Pages(int Index) const;
  TTabSheet* ActivePage() const { return FActivePage; }
  void SetActivePage(TTabSheet* Page);
  int ActivePageIndex() const { return FActivePage ? FActivePage->PageIndex() : -1; }
  void SetActivePageIndex(int value) { SetActivePage(Pages(value)); }
  // The active page's index among the visible tabs (-1: none).
  int TabIndex() const { return FActivePage ? FActivePage->TabIndex() : -1; }
  void SetTabIndex(int value);
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* value);
  virtual int TabHeight() const;
  // The tab's rectangle (client co-ordinates); empty for a hidden tab.
  virtual TRect TabRect(int TabIdx) const;
  // The tab at a point; -1 when none.
  int IndexOfTabAt(int X, int Y) const;
  // The next (or previous) page with a visible tab, wrapping; nullptr.
  TTabSheet* FindNextPage(TTabSheet* CurPage, bool GoForward, bool CheckTabVisible) const;
  // Moves to the next tab as a user does (OnChanging, OnChange).
  void SelectNextPage(bool GoForward);

  TTabChangingEvent OnChanging;
  TNotifyEvent OnChange;

  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  bool CMDialogChar(char32_t CharCode, TShiftState Shift) override;
  void CMControlChange(TControl* Control, bool Inserting) override;
  // Being designed, it keeps the mouse over its tabs (a click turns the page).
  bool CMDesignHitTest(TPoint P) override { return IndexOfTabAt(P.X, P.Y) >= 0; }
  int WMGetDlgCode() override { return DLGC_WANTARROWS; }
  void Loaded() override;

protected:
  void Paint() override;
  void AdjustClientRect(TRect& Rect) override;
  void AlignControls(TControl* AControl, TRect& Rect) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  virtual bool CanChange();
  virtual void Change();

private:
  friend class TTabSheet;
  void ChangeTo(TTabSheet* Page);
  void TabsChanged();
  std::vector<TTabSheet*> VisibleTabs() const;
  std::vector<TTabSheet*> FPages;
  TTabSheet* FActivePage = nullptr;
  TCustomImageList* FImages = nullptr;
};

// ---- progress bar, track bar -------------------------------------------------------

enum TProgressBarOrientation { pbHorizontal, pbVertical };

class TProgressBar : public TCustomControl {
  TAV_PERSISTENT(TProgressBar)
public:
  explicit TProgressBar(TComponent* AOwner);
  int Min() const { return FMin; }
  void SetMin(int value) { SetRange(value, FMax); }
  int Max() const { return FMax; }
  void SetMax(int value) { SetRange(FMin, value); }
  // Max below Min raises EInvalidOperation.
  void SetRange(int AMin, int AMax);
  // Kept within Min..Max.
  int Position() const { return FPosition; }
  void SetPosition(int value);
  int Step() const { return FStep; }
  void SetStep(int value) { FStep = value; }
  void StepIt() { SetPosition(FPosition + FStep); }
  void StepBy(int Delta) { SetPosition(FPosition + Delta); }
  TProgressBarOrientation Orientation() const { return FOrientation; }
  void SetOrientation(TProgressBarOrientation value);
  bool Smooth() const { return FSmooth; }
  void SetSmooth(bool value);

protected:
  void Paint() override;

private:
  int FMin = 0, FMax = 100, FPosition = 0, FStep = 10;
  TProgressBarOrientation FOrientation = pbHorizontal;
  bool FSmooth = false;
};

enum TTrackBarOrientation { trHorizontal, trVertical };
enum TTickStyle { tsNone, tsAuto, tsManual };

// A thumb on a channel: dragged, moved by a click beside it (a page), the
// arrows (a line), Page Up/Down, Home/End and the wheel; OnChange on
// every change of Position.
class TTrackBar : public TCustomControl {
  TAV_PERSISTENT(TTrackBar)
public:
  explicit TTrackBar(TComponent* AOwner);
  int Min() const { return FMin; }
  void SetMin(int value);
  int Max() const { return FMax; }
  void SetMax(int value);
  int Position() const { return FPosition; }
  void SetPosition(int value);
  int Frequency() const { return FFrequency; }
  void SetFrequency(int value);
  int LineSize() const { return FLineSize; }
  void SetLineSize(int value) { FLineSize = value; }
  int PageSize() const { return FPageSize; }
  void SetPageSize(int value) { FPageSize = value; }
  TTrackBarOrientation Orientation() const { return FOrientation; }
  void SetOrientation(TTrackBarOrientation value);
  TTickStyle TickStyle() const { return FTickStyle; }
  void SetTickStyle(TTickStyle value);
  // The thumb's rectangle in client co-ordinates.
  TRect ThumbRect() const;
  TNotifyEvent OnChange;

  void KeyDown(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
  int WMGetDlgCode() override { return DLGC_WANTARROWS; }

protected:
  void Paint() override;
  virtual void Changed();

private:
  int ChannelLength() const;
  int PositionAt(int X, int Y) const;
  int FMin = 0, FMax = 10, FPosition = 0, FFrequency = 1, FLineSize = 1, FPageSize = 2;
  TTrackBarOrientation FOrientation = trHorizontal;
  TTickStyle FTickStyle = tsAuto;
  bool FDragging = false;
  int FDragOffset = 0;
};

// ---- status bar ---------------------------------------------------------------------

class TStatusBar;
enum TStatusPanelStyle { psText, psOwnerDraw };
enum TStatusPanelBevel { pbNone, pbLowered, pbRaised };

class TStatusPanel : public TObject {
public:
  const std::string& Text() const { return FText; }
  void SetText(const std::string& value);
  int Width() const { return FWidth; }
  void SetWidth(int value);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment value);
  TStatusPanelBevel Bevel() const { return FBevel; }
  void SetBevel(TStatusPanelBevel value);
  TStatusPanelStyle Style() const { return FStyle; }
  void SetStyle(TStatusPanelStyle value);
  int Index() const;

private:
  friend class TStatusPanels;
  explicit TStatusPanel(TStatusBar* bar) : FBar(bar) {}
  TStatusBar* FBar;
  std::string FText;
  int FWidth = 50;
  TAlignment FAlignment = taLeftJustify;
  TStatusPanelBevel FBevel = pbLowered;
  TStatusPanelStyle FStyle = psText;
};

class TStatusPanels : public TObject {
public:
  explicit TStatusPanels(TStatusBar* bar) : FBar(bar) {}
  ~TStatusPanels() override;
  TStatusPanel* Add();
  int Count() const { return static_cast<int>(FItems.size()); }
  TStatusPanel* Items(int Index) const { return FItems.at(Index); }
  void Delete(int Index);
  void Clear();

private:
  TStatusBar* FBar;
  std::vector<TStatusPanel*> FItems;
};

using TDrawPanelEvent = std::function<void(TStatusBar* StatusBar, TStatusPanel* Panel, const TRect& Rect)>;

// Panels along the bottom of the parent (the last one takes the rest of
// the width), or one simple text when SimplePanel is set.
class TStatusBar : public TCustomControl {
  TAV_PERSISTENT(TStatusBar)
public:
  explicit TStatusBar(TComponent* AOwner);
  ~TStatusBar() override;
  TStatusPanels* Panels() const { return FPanels.get(); }
  bool SimplePanel() const { return FSimplePanel; }
  void SetSimplePanel(bool value);
  const std::string& SimpleText() const { return FSimpleText; }
  void SetSimpleText(const std::string& value);
  bool SizeGrip() const { return FSizeGrip; }
  void SetSizeGrip(bool value);
  // A panel's rectangle in client co-ordinates.
  TRect PanelRect(int Index) const;
  TDrawPanelEvent OnDrawPanel;

protected:
  void Paint() override;
  virtual void DrawPanel(TStatusPanel* Panel, const TRect& Rect);

private:
  std::unique_ptr<TStatusPanels> FPanels;
  bool FSimplePanel = false, FSizeGrip = true;
  std::string FSimpleText;
};

// ---- tool bar -----------------------------------------------------------------------

class TToolBar;
enum TToolButtonStyle { tbsButton, tbsCheck, tbsDropDown, tbsSeparator, tbsDivider };

// A button of a tool bar showing an image of the bar's Images. A check
// button keeps Down (grouped check buttons: one down at a time, unless
// AllowAllUp); a drop-down button opens its DropdownMenu from the arrow.
class TToolButton : public TGraphicControl {
  TAV_PERSISTENT(TToolButton)
public:
  explicit TToolButton(TComponent* AOwner);
  ~TToolButton() override;
  TToolButtonStyle Style() const { return FStyle; }
  void SetStyle(TToolButtonStyle value);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int value);
  bool Down() const { return FDown; }
  void SetDown(bool value);
  bool Grouped() const { return FGrouped; }
  void SetGrouped(bool value) { FGrouped = value; }
  bool AllowAllUp() const { return FAllowAllUp; }
  void SetAllowAllUp(bool value) { FAllowAllUp = value; }
  TPopupMenu* DropdownMenu() const { return FDropdownMenu; }
  void SetDropdownMenu(TPopupMenu* value);
  // Index among the bar's buttons.
  int Index() const;
  TToolBar* ToolBar() const;
  void Click() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void CMMouseEnter() override;
  void CMMouseLeave() override;
  void CMTextChanged() override;

protected:
  void Paint() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  TToolButtonStyle FStyle = tbsButton;
  int FImageIndex = -1;
  bool FDown = false, FGrouped = false, FAllowAllUp = false;
  bool FPressed = false, FHot = false, FDropped = false;
  TPopupMenu* FDropdownMenu = nullptr;
};

// A bar (aligned to the top) laying its buttons out from the left in the
// order they were added, wrapping to new rows when Wrapable.
class TToolBar : public TCustomControl {
  TAV_PERSISTENT(TToolBar)
public:
  explicit TToolBar(TComponent* AOwner);
  int ButtonCount() const;
  TToolButton* Buttons(int Index) const;
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* value);
  TCustomImageList* DisabledImages() const { return FDisabledImages; }
  void SetDisabledImages(TCustomImageList* value);
  TCustomImageList* HotImages() const { return FHotImages; }
  void SetHotImages(TCustomImageList* value);
  int ButtonWidth() const { return FButtonWidth; }
  void SetButtonWidth(int value);
  int ButtonHeight() const { return FButtonHeight; }
  void SetButtonHeight(int value);
  bool ShowCaptions() const { return FShowCaptions; }
  void SetShowCaptions(bool value);
  bool Flat() const { return FFlat; }
  void SetFlat(bool value);
  bool Wrapable() const { return FWrapable; }
  void SetWrapable(bool value);

protected:
  void AlignControls(TControl* AControl, TRect& Rect) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Paint() override;

private:
  void SetImageList(TCustomImageList*& field, TCustomImageList* value);
  TCustomImageList *FImages = nullptr, *FDisabledImages = nullptr, *FHotImages = nullptr;
  int FButtonWidth = 23, FButtonHeight = 22;
  bool FShowCaptions = false, FFlat = false, FWrapable = true;
};
