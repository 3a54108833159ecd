// The advanced string grid and its progress cells.
#include "platform/gui/AdvGrid.h"

#include <algorithm>
#include <string>

TAV_DEFINE_COMPONENT(TAdvStringGrid, TStringGrid, m) {
  m.Event("OnDblClickCell", &TAdvStringGrid::OnDblClickCell);
  m.Event("OnRightClickCell", &TAdvStringGrid::OnRightClickCell);
}

TAdvStringGrid::TAdvStringGrid(TComponent* AOwner) : TStringGrid(AOwner) {}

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
  for (auto it = FProgress.begin(); it != FProgress.end();)
    it = it->first.first >= ColCount() || it->first.second >= RowCount() ? FProgress.erase(it) : std::next(it);
}

void TAdvStringGrid::DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState) {
  auto it = FProgress.find({ACol, ARow});
  if (it == FProgress.end()) return TStringGrid::DrawCell(ACol, ARow, ARect, AState);
  TCanvas& c = Canvas();
  c.Brush().Style = bsSolid;
  c.SetBrushColor(clWindow);
  c.FillRect(ARect);
  TRect bar{ARect.Left + 2, ARect.Top + 2, ARect.Right - 2, ARect.Bottom - 2};
  c.Pen().Color = clBlack;
  c.SetBrushColor(clWhite);
  c.Rectangle(bar);
  const int width = static_cast<int>((bar.Right - bar.Left - 2) * ProgressShare(it->second));
  if (width > 0) {
    c.SetBrushColor(FProgressColor);
    c.FillRect(TRect{bar.Left + 1, bar.Top + 1, bar.Left + 1 + width, bar.Bottom - 1});
  }
  c.Brush().Style = bsClear;
  c.Font().SetColor(clBlack);
  TRect text = bar;
  c.DrawText(std::to_string(it->second.Value) + "%", text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  c.Brush().Style = bsSolid;
  if (OnDrawCell) OnDrawCell(this, ACol, ARow, ARect, AState);
}

void TAdvStringGrid::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  FLastDown = MouseCoord(X, Y);
  TStringGrid::MouseDown(Button, Shift, X, Y);
  if (Button == mbRight && OnRightClickCell && FLastDown.X >= 0 && FLastDown.Y >= 0)
    OnRightClickCell(this, FLastDown.Y, FLastDown.X);
}

void TAdvStringGrid::DblClick() {
  TStringGrid::DblClick();
  if (OnDblClickCell && FLastDown.X >= 0 && FLastDown.Y >= 0) OnDblClickCell(this, FLastDown.Y, FLastDown.X);
}
