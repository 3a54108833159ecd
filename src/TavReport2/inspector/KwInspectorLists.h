// The drop-down lists of the report designer's inspector. TKwCustomList is
// an owner-drawn list that, opened by its small button, leaves its parent
// and shows as a top-level pop-up under the field it belongs to, within
// the screen (moved up at its bottom edge); a hidden focus holder,
// TKwKeyHandler, takes the keyboard meanwhile (Enter accepts, Esc and Tab
// cancel, other keys move the selection) and closes it when the focus
// goes elsewhere. A left press on the open list tracks the mouse until the
// release (which accepts the item under the pointer; the other button
// cancels), scrolling on outside the list the faster the further the
// pointer is; the mouse is read through an injectable input source.
// TKwPropList is the list of values of the grid's current row, filled per
// value list identifier ("@BOO", "@COL", "@EVT" ...), with painted
// samples of colours, brushes and frame lines.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/Buttons.h"
#include "platform/gui/StdCtrls.h"

class TDragInput;
class TKwCustomList;
class TKwEditor;
class TKwProperty;
class TKwInspectorContext;

// Sizes shared by the inspector's lists, field and grid: the height of a
// text line (13 until the inspector measures its font), of a grid row and
// the side of a sample.
extern int FontHeight;
extern int RowHeight;
inline constexpr int SampleSize = 11;
// The pen of the line sample of each frame line style (FrameStyleNames).
extern const TPenStyle FramePenStyles[8];

// Where a list of Count items opens: W is the widest text + 8 (and a
// scroll bar's width past 8 items, which are the most shown), at least
// AnchorSpan wide; right-aligned with AnchorRight, its top at Top; kept at
// X >= 0 and moved up so that its bottom is the screen's bottom when it
// would pass it. Screen co-ordinates.
TRect KwDropDownRect(int AnchorRight, int AnchorSpan, int Top, int Count, int ItemHeight, int TextWidth,
                     int ScrollBarWidth, int ScreenHeight);
// The item to preselect for the editor's text: the first equal to it (case
// ignored, blanks trimmed), else the first that begins with it, else 0;
// -1 for an empty list.
int KwPreselect(const std::vector<std::string>& Items, std::string_view EditorText);
// Waits Ms milliseconds on a steady clock (the grid's scrolling; the
// lists' tracking waits for the mouse instead).
void DelayMs(int Ms);
// Narrows the canvas's clipping to Rect.
void ClipToRect(TCanvas& Canvas, const TRect& Rect);
// Right - Left + 1.
inline int RectSpan(const TRect& R) { return R.Right - R.Left + 1; }

// The focus holder of an open list.
class TKwKeyHandler : public TCustomListBox {
public:
  explicit TKwKeyHandler(TComponent* AOwner);
  TKwCustomList* FList = nullptr;
  TSpeedButton* FButton = nullptr;

  int WMGetDlgCode() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  void KeyPress(char32_t& Key) override;
  bool CMDialogKey(Word CharCode, TShiftState Shift) override;
  void WMKillFocus(TWinControl* Next) override;
  void CMCancelMode(TControl* Sender) override;
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
};

class TKwCustomList : public TCustomListBox {
public:
  explicit TKwCustomList(TComponent* AOwner);
  ~TKwCustomList() override;

  TSpeedButton* FButton;
  bool FDroppedDown = false;
  TKwKeyHandler* FKeyHandler;
  std::unique_ptr<TStringList> FStrings;

  virtual void ItemDraw(TWinControl* Control, int Index, const TRect& Rect, TOwnerDrawState State);
  virtual void CloseUp(bool Accept);
  virtual void DropDown();
  virtual void LoadItems();
  virtual int MaxWidth();

  void ButtonClick(TObject* Sender);
  void EnumStrings(const std::string& S);

  // The mouse source of the tracking (nullptr: the user's).
  void SetDragInput(TDragInput* Input) { FDragInput = Input; }

  void CreateParams(TCreateParams& Params) const override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
  int WMMouseActivate(int) override { return MA_NOACTIVATE; }

protected:
  // Places the open list at Bounds (screen), selects Index, shows it as a
  // top-level window and focuses the key handler.
  void Open(const TRect& Bounds, int Index);
  void DrawItem(int Index, const TRect& Rect, TOwnerDrawState State) override;

private:
  void Track();
  TDragInput* FDragInput = nullptr;
};

// What the value list asks of the property grid.
class TKwDrawerLink {
public:
  virtual ~TKwDrawerLink() = default;
  virtual TKwProperty* CurProperty() const = 0;
  virtual TKwEditor* Editor() const = 0;
  // Where the value column begins, in the grid's client co-ordinates.
  virtual int SepPos() const = 0;
  // The grid, whose client co-ordinates the rows' rectangles are in.
  virtual TWinControl* GridControl() const = 0;
  virtual TKwInspectorContext* Inspector() const = 0;
  // Applies the editor's text to the selection; gives the editor the focus.
  virtual void SetProperty(bool Apply) = 0;
  virtual void EditFocus() = 0;
};

class TKwPropList : public TKwCustomList {
public:
  TKwPropList(TComponent* AOwner, TKwDrawerLink* Drawer);

  int FKind = 0;  // 0 text, 1 colour, 2 cursor, 3 brush style, 4 frame line style
  TKwDrawerLink* FDrawer;

  void ItemDraw(TWinControl* Control, int Index, const TRect& Rect, TOwnerDrawState State) override;
  void CloseUp(bool Accept) override;
  void DropDown() override;
  void LoadItems() override;
  int MaxWidth() override;
};

// The sample painters, shared with the grid's value column. Each fills
// Rect with the canvas's background colour first and writes Caption in
// the canvas's font; brushes, pens and colours are put back.
void FillRectColor(TCanvas& Canvas, const TRect& Rect, TColor Color);
void DrawColorItem(TCanvas& Canvas, const std::string& ColorText, const std::string& Caption, bool Selected,
                   const TRect& Rect);
void DrawBrushItem(TCanvas& Canvas, const std::string& StyleText, const std::string& Caption, bool Selected,
                   const TRect& Rect);
void DrawFrameStyleItem(TCanvas& Canvas, const std::string& StyleText, const std::string& Caption, bool Selected,
                        const TRect& Rect);
// The cursor's name only: the platform gives no picture of its cursors.
void DrawCursorItem(TCanvas& Canvas, const std::string& CursorText, const std::string& Caption, const TRect& Rect);
