// The colour and frame-style pickers: their cells and rows, their pictures
// drawn in code, the hot cell under the mouse and the choice handed back
// to the designer window.
#include "TavReport2/dialogs/KwFrPickers.h"

#include "TavReport2/designer/KwFrDesigner.h"
#include "TavReport2/dialogs/KwDlgSelect2.h"
#include "TavReport2/dialogs/KwFrDialogs.h"
#include "TavReport2/dialogs/KwFrEditPage.h"
#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/foundation/KwForms.h"
#include "platform/gui/Controls.h"
#include "platform/report/ReportPrint.h"
#include "platform/rtl/Classes.h"

namespace {
// Red, green, blue of cells 1 to 70, ten a row.
constexpr uint32_t kPalette[70] = {
    0xFFFFFF, 0x000000, 0xF9F2E5, 0x183E72, 0x5179AC, 0xB94542, 0x94B456, 0x755B97, 0x40A4C0, 0xF4944B,
    0xD4D4D4, 0x747474, 0xB4AEA6, 0xC1CCDA, 0xD1DCEA, 0xEDCECD, 0xE3ECD2, 0xDBD4E4, 0xCDE7EE, 0xFCE3CF,
    0xB8B8B8, 0x676767, 0x99948C, 0x859BB7, 0xA5BAD5, 0xDB9E9D, 0xC9D9A8, 0xB8AACA, 0x9CD0DF, 0xF9C9A2,
    0x9C9C9C, 0x4E4E4E, 0x726E69, 0x4C6B94, 0x7A99C0, 0xCA706E, 0xADC67E, 0x9682B0, 0x6DB9CF, 0xF6AD75,
    0x828282, 0x353535, 0x4C4A46, 0x112C52, 0x3B577D, 0x86322F, 0x6A823D, 0x55416D, 0x2E768A, 0xB06A36,
    0x747474, 0x1E1E1E, 0x343230, 0x0B1C34, 0x25374F, 0x55201E, 0x435227, 0x362A45, 0x1D4B58, 0x6F4322,
    0xB30F13, 0xEB151C, 0xFFBB0A, 0xFFF000, 0x94D643, 0x1AA941, 0x00B0ED, 0x0067B5, 0x262C90, 0x64288E};

TColor FromRgb(uint32_t Rgb) {
  return static_cast<TColor>(((Rgb & 0xFF) << 16) | (Rgb & 0xFF00) | ((Rgb >> 16) & 0xFF));
}

// The cell's bounds before growing: left, top, width, height.
TRect CellBounds(int Index) {
  auto box = [](int L, int T, int W, int H) { return TRect{L, T, L + W, T + H}; };
  if (Index == 0) return box(3, 4, 13, 13);
  if (Index <= 10) return box(17 * (Index - 1) + 3, 23, 13, 13);
  if (Index <= 60) {
    const int j = (Index - 11) / 10, i = (Index - 11) % 10;
    return box(17 * i + 3, 41 + 13 * j, 13, 13);
  }
  if (Index <= 70) return box(17 * (Index - 61) + 3, 131, 13, 13);
  return box(5, 151, 162, 13);
}

bool Holds(const TRect& R, int X, int Y) { return X >= R.Left && X < R.Right && Y >= R.Top && Y < R.Bottom; }

void Outline(TCanvas& C, const TRect& R, TColor Color) {
  C.Pen().Color = Color;
  C.Brush().Style = bsClear;
  C.Rectangle(R);
}
}  // namespace

TRect FrColorCell(int Index) {
  TRect r = CellBounds(Index);
  return TRect{r.Left - 2, r.Top - 2, r.Right + 2, r.Bottom + 2};
}

int FrColorCellAt(int X, int Y) {
  for (int i = 0; i < FrColorCellCount; ++i)
    if (Holds(FrColorCell(i), X, Y)) return i;
  return -1;
}

TColor FrCellColor(int Index) {
  if (Index >= 1 && Index <= 70) return FromRgb(kPalette[Index - 1]);
  return clNone;
}

TRect FrFrameRow(int Row) { return TRect{4, 16 * Row + 5, 4 + 89, 16 * Row + 5 + 16}; }

int FrFrameRowAt(int X, int Y, int Hot) {
  for (int r = 0; r < 6; ++r)
    if (Holds(FrFrameRow(r), X, Y)) return r;
  return Hot;
}

// ---- the pickers' window ---------------------------------------------------------------------------

TAV_DEFINE_COMPONENT(TKwFrPicker, TFloatWindow, m) {}

TKwFrPicker::TKwFrPicker(TComponent* AOwner, int AWidth, int AHeight)
    : TFloatWindow(AOwner), FPickerWidth(AWidth), FPickerHeight(AHeight) {
  SetBounds(0, 0, AWidth, AHeight);
  SetDoubleBuffered(true);
  OnCloseUp = [this](TObject*) {
    if (Application) Application->OnDeactivate = FSaveDeactivate;
    FSaveDeactivate = nullptr;
  };
}

void TKwFrPicker::Open(TControl* Below) {
  SetBounds(Left(), Top(), FPickerWidth, FPickerHeight);
  const TPoint p = Below ? Below->ClientToScreen(TPoint{0, Below->Height() + 2}) : GetCursorPos();
  if (Application) {
    FSaveDeactivate = Application->OnDeactivate;
    Application->OnDeactivate = [this](TObject*) { Close(); };
  }
  PopupAt(p);
}

// ---- the colour picker ----------------------------------------------------------------------------

TAV_DEFINE_COMPONENT(TKwFrColorPicker, TKwFrPicker, m) {}

void TKwFrColorPicker::Paint() {
  TCanvas& c = Canvas();
  c.SetBrushColor(clWhite);
  c.FillRect(ClientRect());
  // The picture: the swatches in their cells, the no-colour cross, the lines.
  c.Pen().Color = 0x808080;
  for (int i = 0; i <= 70; ++i) {
    const TRect r = CellBounds(i);
    c.Brush().Style = bsSolid;
    c.SetBrushColor(i == 0 ? clWhite : FrCellColor(i));
    c.Rectangle(r);
  }
  const TRect none = CellBounds(0);
  c.Pen().Color = clRed;
  c.MoveTo(none.Left, none.Top);
  c.LineTo(none.Right, none.Bottom);
  c.MoveTo(none.Right - 1, none.Top);
  c.LineTo(none.Left - 1, none.Bottom);
  c.Pen().Color = 0xC0C0C0;
  for (int y : {21, 108, 148}) {
    c.MoveTo(3, y - 3);
    c.LineTo(169, y - 3);
  }
  c.Brush().Style = bsClear;
  c.Font().SetName("Tahoma");
  c.Font().SetSize(8);
  c.Font().SetColor(0x800000);
  c.TextOut(20, 4, "Pas de couleur");
  c.TextOut(40, 110, "Couleurs standards");
  c.TextOut(44, 150, "Plus de couleurs...");
  if (FHotIndex >= 0) {
    TRect r = FrColorCell(FHotIndex);
    Outline(c, r, 0xC56A31);
    for (int k = 1; k <= 2; ++k) Outline(c, TRect{r.Left + k, r.Top + k, r.Right - k, r.Bottom - k}, 0xE8E6E2);
  }
}

void TKwFrColorPicker::MouseMove(TShiftState Shift, int X, int Y) {
  TKwFrPicker::MouseMove(Shift, X, Y);
  const int hot = FrColorCellAt(X, Y);
  if (hot == FHotIndex) return;
  FHotIndex = hot;
  Invalidate();
}

void TKwFrColorPicker::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TKwFrPicker::MouseDown(Button, Shift, X, Y);
  FHotIndex = FrColorCellAt(X, Y);
  if (FHotIndex < 0) return;
  TColor color;
  if (FHotIndex == 71) {
    Close();
    uint32_t chosen = FColor;
    if (!SelectColor(chosen)) return;
    color = static_cast<TColor>(chosen);
  } else {
    color = FHotIndex == 0 ? clNone : FrCellColor(FHotIndex);
    Close();
  }
  if (FDesigner) FDesigner->FCurrentColor = color;
  if (FOnColor) FOnColor(FPopupSender);
}

// ---- the frame-style picker --------------------------------------------------------------------------

TAV_DEFINE_COMPONENT(TKwFrFramePicker, TKwFrPicker, m) {}

void TKwFrFramePicker::Paint() {
  TCanvas& c = Canvas();
  c.SetBrushColor(clWhite);
  c.FillRect(ClientRect());
  const TPenStyle styles[] = {psSolid, psDash, psDot, psDashDot, psDashDotDot, psSolid};
  for (int r = 0; r < 6; ++r) {
    const TRect row = FrFrameRow(r);
    const int y = (row.Top + row.Bottom) / 2;
    c.Pen().Color = clBlack;
    c.Pen().Style = styles[r];
    c.Pen().Width = 1;
    c.MoveTo(row.Left + 6, r == 5 ? y - 1 : y);
    c.LineTo(row.Right - 6, r == 5 ? y - 1 : y);
    if (r == 5) {
      c.MoveTo(row.Left + 6, y + 1);
      c.LineTo(row.Right - 6, y + 1);
    }
  }
  c.Pen().Style = psSolid;
  if (FHotIndex >= 0) Outline(c, FrFrameRow(FHotIndex), clBtnShadow);
}

void TKwFrFramePicker::MouseMove(TShiftState Shift, int X, int Y) {
  TKwFrPicker::MouseMove(Shift, X, Y);
  const int hot = FrFrameRowAt(X, Y, FHotIndex);
  if (hot == FHotIndex) return;
  FHotIndex = hot;
  Invalidate();
}

void TKwFrFramePicker::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TKwFrPicker::MouseDown(Button, Shift, X, Y);
  FHotIndex = FrFrameRowAt(X, Y, FHotIndex);
  Close();
  if (FHotIndex < 0 || !FDesigner) return;
  FDesigner->FCurrentFrameStyle = static_cast<uint8_t>(FHotIndex);
  FDesigner->ToolBtnClick(FPopupSender);
}

// ---- entry points --------------------------------------------------------------------------------------

TKwFrColorPicker* FrColorPicker(TFastReportDsgn& Designer) {
  if (auto* p = dynamic_cast<TKwFrColorPicker*>(Designer.FindComponent("PanColorSelect"))) return p;
  auto* p = new TKwFrColorPicker(&Designer);
  p->SetName("PanColorSelect");
  return p;
}

TKwFrFramePicker* FrFramePicker(TFastReportDsgn& Designer) {
  if (auto* p = dynamic_cast<TKwFrFramePicker*>(Designer.FindComponent("PanFrameSelect"))) return p;
  auto* p = new TKwFrFramePicker(&Designer);
  p->SetName("PanFrameSelect");
  return p;
}

void ColorPopupSelect(TFastReportDsgn* Designer, TObject* Sender, TNotifyEvent OnSelect, TColor Color) {
  if (!Designer) return;
  TKwFrColorPicker* p = FrColorPicker(*Designer);
  p->FDesigner = Designer;
  p->FPopupSender = Sender;
  p->FOnColor = std::move(OnSelect);
  p->FColor = Color;
  p->FHotIndex = -1;
  p->Open(dynamic_cast<TControl*>(Sender));
}

void FramePopupSelect(TFastReportDsgn* Designer, TObject* Sender) {
  if (!Designer) return;
  TKwFrFramePicker* p = FrFramePicker(*Designer);
  p->FDesigner = Designer;
  p->FPopupSender = Sender;
  p->Open(dynamic_cast<TControl*>(Sender));
}

void KwConnectDialogs(TFastReportDsgn& Designer) {
  TFastReportDsgn* d = &Designer;
  Designer.FColorPicker = [d](TKwSpeedButton* Button, TColor Offered) {
    ColorPopupSelect(d, Button, [d](TObject* Sender) { d->ToolBtnClick(Sender); }, Offered);
  };
  Designer.FFramePicker = [d](TKwSpeedButton* Button) { FramePopupSelect(d, Button); };
  // The report to open: the dictionary's chooser of report objects.
  Designer.FSelectReport = [](std::string& Name) { return SelectObject(dcFastReport, Name); };
  // The editors of objects: the text and the picture dialogs.
  Designer.FObjectDialog = [d](const std::string& Name, TfrxComponent* Object) { ExecuteDialog(Name, {d, Object}); };
  // A new data band asks for its data set.
  Designer.FDataSetDialog = [d](TfrxBand* Band) { ExecuteDialog("DataSet", {d, Band}); };
  // The database selector's main table, when the report has none.
  Designer.FSelectTableDialog = [d] { return ExecuteDialog("SelectTbl", {d}); };
  // The page settings of the active page, with the current printer's papers and trays.
  Designer.FPageSettingsDialog = [d] {
    TPageEditorForm f(d, frxPrinters().Printer());
    return f.Execute();
  };
}
