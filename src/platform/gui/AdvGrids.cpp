// The advanced string grid (AdvGrids.h).
#include "platform/gui/AdvGrids.h"

#include <algorithm>
#include <cmath>

#include "platform/gui/StdCtrls.h"

TAV_DEFINE_COMPONENT(TAdvStringGrid, TStringGrid, m) {}

TAdvStringGrid::TAdvStringGrid(TComponent* AOwner) : TStringGrid(AOwner) {}

TAdvEditorType TAdvStringGrid::EditorOf(int ACol, int ARow) {
  TAdvEditorType type = edNormal;
  if (OnGetEditorType) OnGetEditorType(this, ACol, ARow, type);
  return type;
}

TComboBox* TAdvStringGrid::ComboEditor() const { return FCombo && FCombo->Visible() ? FCombo : nullptr; }

bool TAdvStringGrid::ShowCellEditor(int ACol, int ARow) {
  FComboItems.clear();
  if (EditorOf(ACol, ARow) != edComboList) return false;
  if (!FCombo) {
    FCombo = new TComboBox(this);
    FCombo->SetParent(this);
    FCombo->SetStyle(csDropDownList);
    FCombo->OnSelect = [this](TObject*) { ChooseComboItem(FCombo->ItemIndex()); };
    FCombo->OnCloseUp = [this](TObject*) {
      if (FCombo->ItemIndex() < 0) CloseCombo();
    };
  }
  FCombo->Items().Clear();
  for (const std::string& item : FComboItems) FCombo->Items().Add(item);
  const std::string current = Cells(ACol, ARow);
  const auto found = std::find(FComboItems.begin(), FComboItems.end(), current);
  FCombo->SetItemIndex(found == FComboItems.end() ? -1 : static_cast<int>(found - FComboItems.begin()));
  const TRect r = CellRect(ACol, ARow);
  FCombo->SetBounds(r.Left, r.Top, std::max(r.Right - r.Left, 40), std::max(r.Bottom - r.Top, 21));
  FComboCell = {ACol, ARow};
  FCombo->SetVisible(true);
  if (Showing()) {
    FCombo->SetFocus();
    FCombo->SetDroppedDown(true);
  }
  return true;
}

void TAdvStringGrid::ChooseComboItem(int Index) {
  if (!ComboEditor() || Index < 0 || Index >= FCombo->Items().Count()) return;
  const TGridCoord cell = FComboCell;
  const std::string value = FCombo->Items()[Index];
  const bool changed = value != Cells(cell.X, cell.Y);
  CloseCombo();
  if (!changed) return;
  SetEditText(cell.X, cell.Y, value);
  if (OnEditingDone) OnEditingDone(this, cell.X, cell.Y, value);
}

void TAdvStringGrid::CloseCombo() {
  if (!FCombo) return;
  FComboCell = {-1, -1};
  FCombo->SetVisible(false);
  if (Showing()) SetFocus();
}

bool TAdvStringGrid::EditKeyAccepted(int ACol, int ARow, char32_t Key) {
  if (EditorOf(ACol, ARow) != edFloat) return true;
  return (Key >= U'0' && Key <= U'9') || Key == U',' || Key == U'.' || Key == U'-' || Key == U'+';
}

void TAdvStringGrid::EditorClosed(int ACol, int ARow, bool Changed) {
  if (Changed && OnEditingDone) OnEditingDone(this, ACol, ARow, Cells(ACol, ARow));
}

void TAdvStringGrid::KeyPress(char32_t& Key) {
  const bool closing = Key == U'\r' && EditorMode();
  TStringGrid::KeyPress(Key);
  if (!closing || !EnterMovesDown || Row() >= RowCount() - 1) return;
  SetRow(Row() + 1);
  ShowEditor();
}

void TAdvStringGrid::SetBarCell(int ACol, int ARow, double Value, double Range, TColor Color) {
  FBars[{ACol, ARow}] = TBar{Value, Range > 0 ? Range : 100, Color};
  InvalidateCell(ACol, ARow);
}

void TAdvStringGrid::RemoveBarCell(int ACol, int ARow) {
  if (FBars.erase({ACol, ARow})) InvalidateCell(ACol, ARow);
}

bool TAdvStringGrid::HasBarCell(int ACol, int ARow) const { return FBars.count({ACol, ARow}) != 0; }

void TAdvStringGrid::DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState) {
  const auto bar = FBars.find({ACol, ARow});
  if (bar == FBars.end()) {
    TStringGrid::DrawCell(ACol, ARow, ARect, AState);
    return;
  }
  TCanvas& canvas = Canvas();
  canvas.Brush().Color = clWhite;
  canvas.FillRect(ARect);
  const int middle = (ARect.Left + ARect.Right) / 2;
  const int half = std::max((ARect.Right - ARect.Left) / 2 - 2, 0);
  const double share = std::min(std::fabs(bar->second.Value) / bar->second.Range, 1.0);
  const int length = static_cast<int>(std::lround(share * half));
  canvas.Brush().Color = bar->second.Color;
  if (length > 0)
    canvas.FillRect(bar->second.Value < 0 ? TRect{middle - length, ARect.Top + 3, middle, ARect.Bottom - 3}
                                          : TRect{middle, ARect.Top + 3, middle + length, ARect.Bottom - 3});
  // The middle line, then the value's text over the bar.
  canvas.Brush().Color = clGray;
  canvas.FillRect(TRect{middle, ARect.Top + 1, middle + 1, ARect.Bottom - 1});
  canvas.Brush().Style = bsClear;
  canvas.TextRect(ARect, ARect.Left + 2, ARect.Top + 2, Cells(ACol, ARow));
  canvas.Brush().Style = bsSolid;
  if (OnDrawCell) OnDrawCell(this, ACol, ARow, ARect, AState);
}
