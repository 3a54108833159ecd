// The property grid of the report designer's inspector: a painted tree of
// property rows with a name column and a value column, a separator the
// user drags (kept 30 pixels inside either edge, the other button puts it
// back), expand boxes for the rows that have sub-rows, the current row
// with its in-place editor and the button that opens its value list or
// dialog, and a vertical scroll bar counted in rows. A value typed is
// written into every selected object; when a setter refuses it, "Erreur"
// shows the message, the old value is written back everywhere and the
// editor keeps the focus. A double click on an event row names its handler,
// adds it to the script when missing and shows it in the code window.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "TavReport2/inspector/KwInspectorLists.h"
#include "TavReport2/inspector/KwInspectorObjects.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/StdCtrls.h"

class TKwInspector;
class TKwProperties;
class TBitmap;
class TDragInput;

// The grid's vertical scroll bar: position 0 .. Max - PageSize + 1.
class TKwDrawerScrollBar : public TCustomControl {
public:
  explicit TKwDrawerScrollBar(TComponent* AOwner);
  int Max = 0;
  int PageSize = 1;
  int Position() const { return FPosition; }
  void SetPosition(int Value);
  // Asked before the position changes; may clamp Pos.
  std::function<void(TObject* Sender, int& Pos)> OnScroll;

  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;

protected:
  void Paint() override;

private:
  TRect ThumbRect() const;
  int FPosition = 0;
};

// The handler of an event in the script lines: the line index of its
// "procedure Name(" (case ignored), -1 when none.
int KwFindHandler(const std::vector<std::string>& Lines, const std::string& Name);
// Adds "procedure Name(Signature);" with an empty body before the main
// "begin" (at the end when there is none); answers the procedure's line.
int KwAddHandler(std::vector<std::string>& Lines, const std::string& Name, const std::string& Signature);

class TKwDrawer : public TPanel, public TKwDrawerLink {
public:
  explicit TKwDrawer(TComponent* AOwner);
  ~TKwDrawer() override;

  TKwProperty* FCurProperty = nullptr;
  TKwEditor* FEditor;
  TKwInspector* FInspector = nullptr;
  TLabel* FTitleLabel = nullptr;
  TLabel* FHelpLabel = nullptr;
  TKwProperties* FProperties = nullptr;
  int FPropIndex = -1;
  TKwPropList* FPropList;
  int FSepPos = 100;
  bool FMouseSelect = false;
  TKwDrawerScrollBar* FScrollBar;
  int FVisibleCount = 0;

  void AdjustBounds(bool Recount);
  void CheckScrollPos(int& Pos) const;
  int FirstPropIndex() const;
  int LastPropIndex() const;
  int NextPropIndex(int Index) const;
  int PrevPropIndex(int Index) const;
  void SetPropIndex(int Index, bool Focus);
  void SetProperty(bool Refresh) override;
  void UpdateProperties();
  void ExpandOrCollapse(int Index);
  void FindItemFromPos(int X, int Y, int& Index, int& Area, bool WithArea) const;
  void RealignEdit();
  void MoveSepPos();
  void DoScroll(TObject* Sender, int& ScrollPos);
  void EditFocus() override;
  void GotoEventHandler();

  void EditKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void EditKeyPress(TObject* Sender, char32_t& Key);
  void EditMouseWheel(TObject* Sender, TShiftState Shift, int WheelDelta, TPoint MousePos, bool& Handled);
  void EditChange(TObject* Sender);
  void EditDblClick(TObject* Sender);

  // The mouse source of the separator drag (nullptr: the user's).
  void SetDragInput(TDragInput* Input) { FDragInput = Input; }

  // TKwDrawerLink
  TKwProperty* CurProperty() const override { return FCurProperty; }
  TKwEditor* Editor() const override { return FEditor; }
  int SepPos() const override { return FSepPos; }
  TWinControl* GridControl() const override { return const_cast<TKwDrawer*>(this); }
  TKwInspectorContext* Inspector() const override;

  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void BoundsChanged(bool Resized) override;

protected:
  void Paint() override;

private:
  bool ShowChildRows(int Index, bool Show, int Clicked);
  void WriteEditText(bool Refresh);
  void ButtonClick(TObject* Sender);
  int NextVisibleLevel(int Index) const;
  TDragInput* FDragInput = nullptr;
};
