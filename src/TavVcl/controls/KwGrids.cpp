#include "TavVcl/controls/KwGrids.h"

#include <algorithm>

#include "TavVcl/controls/KwRtImages.h"

TAV_DEFINE_COMPONENT(TKwStringGrid, TStringGrid, m) {}
TAV_DEFINE_COMPONENT(TKwMergeGrid, TKwStringGrid, m) {}
TAV_DEFINE_COMPONENT(TKwSheetGrid, TKwStringGrid, m) {}

// ---- string grid ------------------------------------------------------------------------

TKwStringGrid::TKwStringGrid(TComponent* AOwner) : TStringGrid(AOwner) {}

void TKwStringGrid::KeyDown(Word& Key, TShiftState Shift) {
  if ((Key == VK_UP || Key == VK_DOWN) && Shift.Empty()) {
    const int step = Key == VK_UP ? -1 : 1;
    int r = Row() + step;
    while (r >= FixedRows() && r < RowCount() && RowHeights(r) == 0) r += step;
    if (r >= FixedRows() && r < RowCount()) SetRow(r);
    Key = 0;
    return;
  }
  TStringGrid::KeyDown(Key, Shift);
}

void TKwStringGrid::FillArea(const TRect& ARect, bool RightOfCells) {
  TStringGrid::FillEmptyArea(ARect, RightOfCells);
}

// ---- merged cells and images -----------------------------------------------------------

TKwMergeGrid::TKwMergeGrid(TComponent* AOwner) : TKwStringGrid(AOwner) {}

void TKwMergeGrid::MergeCells(int ACol, int ARow, int ColSpan, int RowSpan) {
  const TGridRect r{ACol, ARow, ACol + std::max(1, ColSpan) - 1, ARow + std::max(1, RowSpan) - 1};
  std::erase_if(FMerges, [&](const TGridRect& m) {
    return m.Left <= r.Right && r.Left <= m.Right && m.Top <= r.Bottom && r.Top <= m.Bottom;
  });
  if (r.Right > r.Left || r.Bottom > r.Top) FMerges.push_back(r);
  Invalidate();
}

TGridRect TKwMergeGrid::CellMerge(int ACol, int ARow) const {
  for (const TGridRect& m : FMerges)
    if (ACol >= m.Left && ACol <= m.Right && ARow >= m.Top && ARow <= m.Bottom) return m;
  return TGridRect{ACol, ARow, ACol, ARow};
}

void TKwMergeGrid::SetCellImages(int ACol, int ARow, const std::vector<std::string>& Images, int Left) {
  if (Images.empty())
    FImages.erase({ACol, ARow});
  else
    FImages[{ACol, ARow}] = {Left, Images};
  InvalidateCell(ACol, ARow);
}

std::vector<std::string> TKwMergeGrid::CellImages(int ACol, int ARow) const {
  const auto it = FImages.find({ACol, ARow});
  return it == FImages.end() ? std::vector<std::string>{} : it->second.second;
}

void TKwMergeGrid::DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState) {
  TKwStringGrid::DrawCell(ACol, ARow, ARect, AState);
  const auto it = FImages.find({ACol, ARow});
  if (it == FImages.end() || !KwBmpManager) return;
  int x = ARect.Left + it->second.first;
  for (const std::string& name : it->second.second) {
    const int id = KwBmpManager->GetBitmapID(name);
    if (id < 0) continue;
    const TPoint size = KwBmpManager->GetBitmapSize(id);
    KwBmpManager->DrawImage(Canvas(), id, x, ARect.Top + std::max(0, (ARect.Height() - size.Y) / 2));
    x += size.X + 2;
  }
}

// ---- sheet view ---------------------------------------------------------------------------

TKwSheetGrid::TKwSheetGrid(TComponent* AOwner) : TKwStringGrid(AOwner), FSheet(new TKwSheet(this)) {
  TGridOptions o = Options();
  o.Include(goEditing);
  SetOptions(o);
  SyncLayout();
}

void TKwSheetGrid::SyncLayout() {
  BeginUpdate();
  SetColCount(FSheet->ColCount());
  SetRowCount(FSheet->RowCount());
  for (int c = 0; c < FSheet->ColCount(); ++c) SetColWidths(c, FSheet->ColWidths(c));
  for (int r = 0; r < FSheet->RowCount(); ++r) SetRowHeights(r, FSheet->RowHeights(r));
  EndUpdate();
}

void TKwSheetGrid::DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState) {
  if (EditorMode() && ACol == Col() && ARow == Row()) {
    TStringGrid::DrawCell(ACol, ARow, ARect, AState);  // the editor's text
    return;
  }
  FSheet->DrawCellEx(Canvas(), ACol, ARow, ARect, false);
  if (AState.Contains(gdSelected) && !AState.Contains(gdFixed)) {
    Canvas().Brush().Color = clHighlight;
    Canvas().FrameRect({ARect.Left, ARect.Top, ARect.Right - 1, ARect.Bottom - 1});
  }
}

bool TKwSheetGrid::CanEditShow() const {
  const TCellInfo* i = FSheet->FindInfo(Col(), Row());
  const bool locked = i ? i->Locked : FSheet->DefaultLocked;
  return !locked && !(i && i->AutoCheck) && TKwStringGrid::CanEditShow();
}

std::string TKwSheetGrid::GetEditText(int ACol, int ARow) {
  FPending = false;
  return FSheet->GetEditText(ACol, ARow);
}

void TKwSheetGrid::SetEditText(int ACol, int ARow, const std::string& Value) {
  TKwStringGrid::SetEditText(ACol, ARow, Value);
  FPending = true;
}

void TKwSheetGrid::CommitEdit() {
  if (!FPending) return;
  FPending = false;
  const std::string text = Cells(Col(), Row());
  FSheet->SetEditText(Col(), Row(), text);  // recalculates
  Invalidate();
}

void TKwSheetGrid::KeyDown(Word& Key, TShiftState Shift) {
  if (Key == VK_RETURN && EditorMode()) {
    HideEditor();
    CommitEdit();
    Key = 0;
    return;
  }
  TKwStringGrid::KeyDown(Key, Shift);
}

bool TKwSheetGrid::SelectCell(int ACol, int ARow) {
  CommitEdit();
  return TKwStringGrid::SelectCell(ACol, ARow);
}

void TKwSheetGrid::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TKwStringGrid::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  int col = -1, row = -1;
  MouseToCell(X, Y, col, row);
  const TCellInfo* i = FSheet->FindInfo(col, row);
  if (!i || !i->AutoCheck || i->Locked) return;
  FSheet->SetValue(col, row, i->Value.empty() ? std::string(1, FSheet->CheckChar) : std::string());
  if (FSheet->OnChecked) FSheet->OnChecked(FSheet);
  Invalidate();
}
