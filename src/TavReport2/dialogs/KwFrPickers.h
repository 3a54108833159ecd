// The report designer's drop-down pickers, shown under the tool button
// that opens them: the colour picker (no colour, a palette of 70 colours
// and the way to the full colour dialog) and the frame-style picker (six
// line styles). A choice becomes the designer's current colour or frame
// style, and the caller's handler applies it; a click elsewhere or the
// application losing the focus closes the picker without a choice.
#pragma once

#include <functional>

#include "platform/gui/Forms.h"
#include "platform/gui/Graphics.h"

class TFastReportDsgn;
class TControl;

// The colour picker's 72 cells, each grown by 2 pixels on every side: 0 no
// colour, 1-70 the palette, 71 "Plus de couleurs...".
inline constexpr int FrColorCellCount = 72;
TRect FrColorCell(int Index);
// The first cell (lowest index) holding the point, -1 when none.
int FrColorCellAt(int X, int Y);
// The colour of cells 1-70 (0x00BBGGRR); clNone for cell 0.
TColor FrCellColor(int Index);
// The frame picker's rows 0-5 (the platform's frame styles, solid first).
TRect FrFrameRow(int Row);
// The row under the point, or Hot when the point is on no row.
int FrFrameRowAt(int X, int Y, int Hot);

// What both pickers share: the pop-up window of a fixed size opened under
// a control, the designer and the control that opened it, the hot cell,
// and the application's deactivation closing it meanwhile.
class TKwFrPicker : public TFloatWindow {
  TAV_PERSISTENT(TKwFrPicker)
public:
  explicit TKwFrPicker(TComponent* AOwner, int AWidth = 100, int AHeight = 100);
  TFastReportDsgn* FDesigner = nullptr;
  TObject* FPopupSender = nullptr;
  int FHotIndex = -1;
  void Open(TControl* Below);
  void Close() { CloseUp(); }

private:
  int FPickerWidth, FPickerHeight;
  TNotifyEvent FSaveDeactivate;
};

// The colour picker: opening clears the hot cell.
class TKwFrColorPicker : public TKwFrPicker {
  TAV_PERSISTENT(TKwFrColorPicker)
public:
  explicit TKwFrColorPicker(TComponent* AOwner) : TKwFrPicker(AOwner, 172, 171) {}
  TNotifyEvent FOnColor;
  TColor FColor = clBlack;  // offered to the colour dialog
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;

protected:
  void Paint() override;
};

// The frame-style picker: the last hot row stays hot off the rows.
class TKwFrFramePicker : public TKwFrPicker {
  TAV_PERSISTENT(TKwFrFramePicker)
public:
  explicit TKwFrFramePicker(TComponent* AOwner) : TKwFrPicker(AOwner, 98, 106) {}
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;

protected:
  void Paint() override;
};

// Opens the colour picker under Sender; OnSelect gets Sender after a choice.
void ColorPopupSelect(TFastReportDsgn* Designer, TObject* Sender, TNotifyEvent OnSelect, TColor Color);
// Opens the frame-style picker under Sender; a choice calls the designer's ToolBtnClick(Sender).
void FramePopupSelect(TFastReportDsgn* Designer, TObject* Sender);
// The designer's pickers (made on first use, owned by the window).
TKwFrColorPicker* FrColorPicker(TFastReportDsgn& Designer);
TKwFrFramePicker* FrFramePicker(TFastReportDsgn& Designer);
// Gives the designer window its pickers, its chooser of reports, the text
// and picture dialogs of its objects and the data-set dialog of new data
// bands.
void KwConnectDialogs(TFastReportDsgn& Designer);
