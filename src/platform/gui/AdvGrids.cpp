// The advanced string grid (AdvGrids.h).
#include "platform/gui/AdvGrids.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/gui/StdCtrls.h"

TAV_DEFINE_COMPONENT(TAdvStringGrid, TStringGrid, m) {
  m.Event("OnDblClickCell", &TAdvStringGrid::OnDblClickCell);
  m.Event("OnRightClickCell", &TAdvStringGrid::OnRightClickCell);
}

TAdvStringGrid::TAdvStringGrid(TComponent* AOwner) : TStringGrid(AOwner) {}

TAdvEditorType TAdvStringGrid::EditorOf(int ACol, int ARow) {
  TAdvEditorType type = edNormal;
  if (OnGetEditorType) OnGetEditorType(this, ACol, ARow, type);
  return type;
}

TComboBox* TAdvStringGrid::ComboEditor() const { return FCombo && FCombo->Visible() ? FCombo : nullptr; }

bool TAdvStringGrid::ShowCellEditor(int ACol, int ARow) {
  if (HasCheckBox(ACol, ARow)) return true;  // a box takes no text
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
  // The space bar turns over the current cell's box (no editor opens on it).
  if (Key == U' ' && !EditorMode() && HasCheckBox(Col(), Row())) {
    ToggleCheckBox(Col(), Row());
    Key = 0;
    return;
  }
  const bool closing = Key == U'\r' && EditorMode();
  TStringGrid::KeyPress(Key);
  if (!closing || !EnterMovesDown || Row() >= RowCount() - 1) return;
  SetRow(Row() + 1);
  ShowEditor();
}

void TAdvStringGrid::AddCheckBox(int ACol, int ARow, bool State) {
  FChecks[{ACol, ARow}] = State;
  InvalidateCell(ACol, ARow);
}

void TAdvStringGrid::RemoveCheckBox(int ACol, int ARow) {
  if (FChecks.erase({ACol, ARow})) InvalidateCell(ACol, ARow);
}

bool TAdvStringGrid::HasCheckBox(int ACol, int ARow) const { return FChecks.count({ACol, ARow}) != 0; }

bool TAdvStringGrid::CheckBoxState(int ACol, int ARow) const {
  const auto it = FChecks.find({ACol, ARow});
  return it != FChecks.end() && it->second;
}

void TAdvStringGrid::SetCheckBoxState(int ACol, int ARow, bool State) {
  const auto it = FChecks.find({ACol, ARow});
  if (it == FChecks.end() || it->second == State) return;
  it->second = State;
  InvalidateCell(ACol, ARow);
}

bool TAdvStringGrid::ToggleCheckBox(int ACol, int ARow) {
  const auto it = FChecks.find({ACol, ARow});
  if (it == FChecks.end()) return false;
  it->second = !it->second;
  const bool state = it->second;
  InvalidateCell(ACol, ARow);
  if (OnCheckBoxClick) OnCheckBoxClick(this, ACol, ARow, state);
  return true;
}

void TAdvStringGrid::SetBarCell(int ACol, int ARow, double Value, double Range, TColor Color) {
  FBars[{ACol, ARow}] = TBar{Value, Range > 0 ? Range : 100, Color};
  InvalidateCell(ACol, ARow);
}

void TAdvStringGrid::RemoveBarCell(int ACol, int ARow) {
  if (FBars.erase({ACol, ARow})) InvalidateCell(ACol, ARow);
}

bool TAdvStringGrid::HasBarCell(int ACol, int ARow) const { return FBars.count({ACol, ARow}) != 0; }

void TAdvStringGrid::AddProgress(int ACol, int ARow, int Value, int Min, int Max) {
  FProgress[{ACol, ARow}] = TProgressCell{Value, Min, Max};
  InvalidateCell(ACol, ARow);
}

void TAdvStringGrid::RemoveProgress(int ACol, int ARow) {
  if (FProgress.erase({ACol, ARow})) InvalidateCell(ACol, ARow);
}

bool TAdvStringGrid::IsProgress(int ACol, int ARow) const { return FProgress.count({ACol, ARow}) > 0; }

int TAdvStringGrid::Progress(int ACol, int ARow) const {
  auto it = FProgress.find({ACol, ARow});
  return it == FProgress.end() ? 0 : it->second.Value;
}

void TAdvStringGrid::Clear() {
  BeginUpdate();
  FProgress.clear();
  FChecks.clear();
  FBars.clear();
  FMerges.clear();
  FColors.clear();
  FAlignments.clear();
  for (int r = 0; r < RowCount(); ++r)
    for (int c = 0; c < ColCount(); ++c) {
      SetCells(c, r, std::string());
      SetObjects(c, r, nullptr);
    }
  EndUpdate();
}

double TAdvStringGrid::ProgressShare(const TProgressCell& Cell) {
  if (Cell.Max <= Cell.Min) return 0;
  return std::clamp(static_cast<double>(Cell.Value - Cell.Min) / (Cell.Max - Cell.Min), 0.0, 1.0);
}

void TAdvStringGrid::SizeChanged(int OldColCount, int OldRowCount) {
  TStringGrid::SizeChanged(OldColCount, OldRowCount);
  auto outside = [this](const std::pair<int, int>& Cell) { return Cell.first >= ColCount() || Cell.second >= RowCount(); };
  for (auto it = FProgress.begin(); it != FProgress.end();) it = outside(it->first) ? FProgress.erase(it) : std::next(it);
  for (auto it = FBars.begin(); it != FBars.end();) it = outside(it->first) ? FBars.erase(it) : std::next(it);
  for (auto it = FChecks.begin(); it != FChecks.end();) it = outside(it->first) ? FChecks.erase(it) : std::next(it);
}

void TAdvStringGrid::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  FLastDown = MouseCoord(X, Y);
  TStringGrid::MouseDown(Button, Shift, X, Y);
  // The press turns a box over (the cell under the mouse before the grid
  // scrolls it into view); the second press of a double click does not.
  if (Button == mbLeft && !Shift.Contains(ssDouble) && FLastDown.X >= 0 && FLastDown.Y >= 0)
    ToggleCheckBox(FLastDown.X, FLastDown.Y);
  if (Button == mbRight && OnRightClickCell && FLastDown.X >= 0 && FLastDown.Y >= 0)
    OnRightClickCell(this, FLastDown.Y, FLastDown.X);
}

void TAdvStringGrid::DrawCheckBox(bool State, const TRect& ARect) {
  TCanvas& c = Canvas();
  c.Brush().Style = bsSolid;
  c.SetBrushColor(clWindow);
  c.FillRect(ARect);
  const int size = 13, x = ARect.Left + (ARect.Right - ARect.Left - size) / 2,
            y = ARect.Top + (ARect.Bottom - ARect.Top - size) / 2;
  c.Pen().Color = clBlack;
  c.SetBrushColor(clWhite);
  c.Rectangle(x, y, x + size, y + size);
  if (State) {
    c.Pen().Width = 2;
    c.MoveTo(x + 3, y + 6);
    c.LineTo(x + 5, y + 9);
    c.LineTo(x + 10, y + 3);
    c.Pen().Width = 1;
  }
}

void TAdvStringGrid::DblClick() {
  TStringGrid::DblClick();
  if (OnDblClickCell && FLastDown.X >= 0 && FLastDown.Y >= 0) OnDblClickCell(this, FLastDown.Y, FLastDown.X);
}

void TAdvStringGrid::DrawProgressCell(const TProgressCell& Cell, const TRect& ARect) {
  TCanvas& c = Canvas();
  c.Brush().Style = bsSolid;
  c.SetBrushColor(clWindow);
  c.FillRect(ARect);
  TRect bar{ARect.Left + 2, ARect.Top + 2, ARect.Right - 2, ARect.Bottom - 2};
  c.Pen().Color = clBlack;
  c.SetBrushColor(clWhite);
  c.Rectangle(bar);
  const int width = static_cast<int>((bar.Right - bar.Left - 2) * ProgressShare(Cell));
  if (width > 0) {
    c.SetBrushColor(FProgressColor);
    c.FillRect(TRect{bar.Left + 1, bar.Top + 1, bar.Left + 1 + width, bar.Bottom - 1});
  }
  c.Brush().Style = bsClear;
  c.Font().SetColor(clBlack);
  TRect text = bar;
  c.DrawText(std::to_string(Cell.Value) + "%", text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  c.Brush().Style = bsSolid;
}

void TAdvStringGrid::MergeCells(int ACol, int ARow, int ColSpan, int RowSpan) {
  if (ColSpan < 2 && RowSpan < 2) return;
  const TGridRect r{ACol, ARow, ACol + std::max(ColSpan, 1) - 1, ARow + std::max(RowSpan, 1) - 1};
  std::erase_if(FMerges, [&](const TGridRect& m) {
    return m.Left <= r.Right && r.Left <= m.Right && m.Top <= r.Bottom && r.Top <= m.Bottom;
  });
  FMerges.push_back(r);
  Invalidate();
}

void TAdvStringGrid::ClearMerges() {
  FMerges.clear();
  Invalidate();
}

TGridRect TAdvStringGrid::CellMerge(int ACol, int ARow) const {
  for (const TGridRect& m : FMerges)
    if (ACol >= m.Left && ACol <= m.Right && ARow >= m.Top && ARow <= m.Bottom) return m;
  return TGridRect{ACol, ARow, ACol, ARow};
}

void TAdvStringGrid::SetCellColor(int ACol, int ARow, TColor Color) {
  if (Color == clNone)
    FColors.erase({ACol, ARow});
  else
    FColors[{ACol, ARow}] = Color;
  InvalidateCell(ACol, ARow);
}

TColor TAdvStringGrid::CellColor(int ACol, int ARow) const {
  const auto c = FColors.find({ACol, ARow});
  return c == FColors.end() ? clNone : c->second;
}

void TAdvStringGrid::SetCellAlignment(int ACol, int ARow, TAlignment Alignment) {
  FAlignments[{ACol, ARow}] = Alignment;
  InvalidateCell(ACol, ARow);
}

TAlignment TAdvStringGrid::CellAlignment(int ACol, int ARow) const {
  const auto a = FAlignments.find({ACol, ARow});
  return a == FAlignments.end() ? taLeftJustify : a->second;
}

void TAdvStringGrid::DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState) {
  if (const auto check = FChecks.find({ACol, ARow}); check != FChecks.end()) {
    DrawCheckBox(check->second, ARect);
    if (OnDrawCell) OnDrawCell(this, ACol, ARow, ARect, AState);
    return;
  }
  if (const auto progress = FProgress.find({ACol, ARow}); progress != FProgress.end()) {
    DrawProgressCell(progress->second, ARect);
    if (OnDrawCell) OnDrawCell(this, ACol, ARow, ARect, AState);
    return;
  }
  const auto bar = FBars.find({ACol, ARow});
  if (bar == FBars.end()) {
    const TColor color = CellColor(ACol, ARow);
    const TAlignment alignment = CellAlignment(ACol, ARow);
    if ((color == clNone && alignment == taLeftJustify) || !DefaultDrawing()) {
      TStringGrid::DrawCell(ACol, ARow, ARect, AState);
      return;
    }
    TCanvas& canvas = Canvas();
    if (color != clNone) {
      canvas.Brush().Color = color;
      canvas.FillRect(ARect);
    }
    const std::string text = Cells(ACol, ARow);
    const int width = canvas.TextWidth(text);
    const int x = alignment == taRightJustify ? ARect.Right - 2 - width
                  : alignment == taCenter     ? (ARect.Left + ARect.Right - width) / 2
                                              : ARect.Left + 2;
    canvas.Brush().Style = bsClear;
    canvas.TextRect(ARect, x, ARect.Top + 2, text);
    canvas.Brush().Style = bsSolid;
    if (OnDrawCell) OnDrawCell(this, ACol, ARow, ARect, AState);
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
