#include "platform/gui/Grids.h"

#include <algorithm>
#include <cstdlib>

#include "platform/gui/TypInfo.h"
#include "platform/rtl/SysUtils.h"

namespace {
const TEnumInfo GridOptionInfo{"TGridOption",
                               {"goFixedVertLine", "goFixedHorzLine", "goVertLine", "goHorzLine", "goRangeSelect",
                                "goDrawFocusSelected", "goRowSizing", "goColSizing", "goRowMoving", "goColMoving",
                                "goEditing", "goTabs", "goRowSelect", "goAlwaysShowEditor", "goThumbTracking"}};
const TEnumInfo ScrollStyleInfo{"TScrollStyle", {"ssNone", "ssHorizontal", "ssVertical", "ssBoth"}};
const TEnumInfo GridBorderInfo{"TBorderStyle", {"bsNone", "bsSingle"}};

// Pixels either side of a column or row edge that start a resize.
constexpr int kSizingMargin = 3;
}  // namespace

TAV_DEFINE_ABSTRACT(TCustomGrid, TCustomControl, m) {
  m.Integer("ColCount", &TCustomGrid::ColCount, &TCustomGrid::SetColCount).Default(5);
  m.Integer("RowCount", &TCustomGrid::RowCount, &TCustomGrid::SetRowCount).Default(5);
  m.Integer("FixedCols", &TCustomGrid::FixedCols, &TCustomGrid::SetFixedCols).Default(1);
  m.Integer("FixedRows", &TCustomGrid::FixedRows, &TCustomGrid::SetFixedRows).Default(1);
  m.Integer("DefaultColWidth", &TCustomGrid::DefaultColWidth, &TCustomGrid::SetDefaultColWidth).Default(64);
  m.Integer("DefaultRowHeight", &TCustomGrid::DefaultRowHeight, &TCustomGrid::SetDefaultRowHeight).Default(24);
  m.Integer("GridLineWidth", &TCustomGrid::GridLineWidth, &TCustomGrid::SetGridLineWidth).Default(1);
  m.Set("Options", GridOptionInfo, [](const TCustomGrid* g) { return g->Options().Bits(); },
        [](TCustomGrid* g, uint32_t v) { g->SetOptions(TGridOptions::FromBits(v)); })
      .Default(TGridOptions{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect}.Bits());
  m.Enum("ScrollBars", ScrollStyleInfo, &TCustomGrid::ScrollBars, &TCustomGrid::SetScrollBars).Default(ssBoth);
  m.Enum("BorderStyle", GridBorderInfo, &TCustomGrid::BorderStyle, &TCustomGrid::SetBorderStyle).Default(bsSingle);
  m.Boolean("DefaultDrawing", &TCustomGrid::DefaultDrawing, &TCustomGrid::SetDefaultDrawing).Default(1);
  m.Integer("FixedColor", &TCustomGrid::FixedColor, &TCustomGrid::SetFixedColor).Default(clBtnFace).WithIdents(ColorIdents());
  m.Event("OnDrawCell", &TCustomGrid::OnDrawCell, "TDrawCellEvent");
  m.Event("OnSelectCell", &TCustomGrid::OnSelectCell, "TSelectCellEvent");
  m.Event("OnTopLeftChanged", &TCustomGrid::OnTopLeftChanged);
  m.Event("OnGetEditText", &TCustomGrid::OnGetEditText, "TGetEditEvent");
  m.Event("OnSetEditText", &TCustomGrid::OnSetEditText, "TSetEditEvent");
}
TAV_DEFINE_COMPONENT(TDrawGrid, TCustomGrid, m) {}
TAV_DEFINE_COMPONENT(TStringGrid, TDrawGrid, m) {}

// The highest first scrollable index that still fills the area with the
// last rows (columns).
static int MaxFirst(const std::vector<int>& sizes, int fixed, int line, int area) {
  int used = 0;
  for (int i = 0; i < fixed; ++i) used += sizes[i] + line;
  int avail = area - used;
  int first = static_cast<int>(sizes.size()) - 1, total = sizes[first] + line;
  while (first - 1 >= fixed && total + sizes[first - 1] + line <= avail) total += sizes[--first] + line;
  return std::max(first, fixed);
}

// ---- TCustomGrid ----------------------------------------------------------------

TCustomGrid::TCustomGrid(TComponent* AOwner) : TCustomControl(AOwner) {
  FColWidths.assign(5, FDefaultColWidth);
  FRowHeights.assign(5, FDefaultRowHeight);
  SetTabStop(true);
  SetParentColor(false);
  SetColor(clWindow);
  SetBounds(0, 0, 320, 120);
}

TCustomGrid::~TCustomGrid() = default;

void TCustomGrid::CreateParams(TCreateParams& Params) const {
  TCustomControl::CreateParams(Params);
  if (FBorderStyle == bsSingle) Params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TCustomGrid::SetBorderStyle(TBorderStyle value) {
  FBorderStyle = value == bsNone ? bsNone : bsSingle;
  RecreateWnd();
}

void TCustomGrid::SetColCount(int value) {
  value = std::max(value, 1);
  int oldCols = ColCount();
  if (value == oldCols) return;
  if (FEditing) CancelEdit();
  FColWidths.resize(value, FDefaultColWidth);
  if (FFixedCols >= value) FFixedCols = value - 1;
  SizeChanged(oldCols, RowCount());
  FocusCell(std::min(FCurrent.X, value - 1), FCurrent.Y, true);
  FCurrent.X = std::min(FCurrent.X, value - 1);
  FAnchor.X = std::min(FAnchor.X, value - 1);
  FTopLeft.X = std::min(FTopLeft.X, value - 1);
  ClampTopLeft();
  Invalidate();
}

void TCustomGrid::SetRowCount(int value) {
  value = std::max(value, 1);
  int oldRows = RowCount();
  if (value == oldRows) return;
  if (FEditing) CancelEdit();
  FRowHeights.resize(value, FDefaultRowHeight);
  if (FFixedRows >= value) FFixedRows = value - 1;
  SizeChanged(ColCount(), oldRows);
  FocusCell(FCurrent.X, std::min(FCurrent.Y, value - 1), true);
  FCurrent.Y = std::min(FCurrent.Y, value - 1);
  FAnchor.Y = std::min(FAnchor.Y, value - 1);
  FTopLeft.Y = std::min(FTopLeft.Y, value - 1);
  ClampTopLeft();
  Invalidate();
}

void TCustomGrid::SetFixedCols(int value) {
  if (value < 0 || value >= ColCount()) throw EInvalidGridOperation("Nombre de colonnes fixes trop grand");
  FFixedCols = value;
  FTopLeft.X = std::max(FTopLeft.X, value);
  FocusCell(std::max(FCurrent.X, value), FCurrent.Y, true);
  Invalidate();
}

void TCustomGrid::SetFixedRows(int value) {
  if (value < 0 || value >= RowCount()) throw EInvalidGridOperation("Nombre de lignes fixes trop grand");
  FFixedRows = value;
  FTopLeft.Y = std::max(FTopLeft.Y, value);
  FocusCell(FCurrent.X, std::max(FCurrent.Y, value), true);
  Invalidate();
}

void TCustomGrid::SetDefaultColWidth(int value) {
  FDefaultColWidth = std::max(value, 0);
  std::fill(FColWidths.begin(), FColWidths.end(), FDefaultColWidth);
  ClampTopLeft();
  Invalidate();
}

void TCustomGrid::SetDefaultRowHeight(int value) {
  FDefaultRowHeight = std::max(value, 0);
  std::fill(FRowHeights.begin(), FRowHeights.end(), FDefaultRowHeight);
  ClampTopLeft();
  Invalidate();
}

void TCustomGrid::SetColWidths(int Index, int value) {
  FColWidths.at(Index) = std::max(value, 0);
  ClampTopLeft();
  Invalidate();
}

void TCustomGrid::SetRowHeights(int Index, int value) {
  FRowHeights.at(Index) = std::max(value, 0);
  ClampTopLeft();
  Invalidate();
}

void TCustomGrid::SetGridLineWidth(int value) {
  FGridLineWidth = std::max(value, 0);
  Invalidate();
}

void TCustomGrid::SetOptions(TGridOptions value) {
  if (FOptions == value) return;
  FOptions = value;
  if (!FOptions.Contains(goEditing) && FEditing) HideEditor();
  if (!FOptions.Contains(goRangeSelect)) FAnchor = FCurrent;
  Invalidate();
}

void TCustomGrid::SetDefaultDrawing(bool value) {
  FDefaultDrawing = value;
  Invalidate();
}

void TCustomGrid::SetFixedColor(TColor value) {
  FFixedColor = value;
  Invalidate();
}

// ---- geometry ---------------------------------------------------------------------

int TCustomGrid::ColLeft(int ACol) const {
  int x = 0;
  if (ACol < FFixedCols) {
    for (int c = 0; c < ACol; ++c) x += FColWidths[c] + FGridLineWidth;
    return x;
  }
  if (ACol < FTopLeft.X) return -1;
  for (int c = 0; c < FFixedCols; ++c) x += FColWidths[c] + FGridLineWidth;
  for (int c = FTopLeft.X; c < ACol; ++c) x += FColWidths[c] + FGridLineWidth;
  return x;
}

int TCustomGrid::RowTop(int ARow) const {
  int y = 0;
  if (ARow < FFixedRows) {
    for (int r = 0; r < ARow; ++r) y += FRowHeights[r] + FGridLineWidth;
    return y;
  }
  if (ARow < FTopLeft.Y) return -1;
  for (int r = 0; r < FFixedRows; ++r) y += FRowHeights[r] + FGridLineWidth;
  for (int r = FTopLeft.Y; r < ARow; ++r) y += FRowHeights[r] + FGridLineWidth;
  return y;
}

TRect TCustomGrid::CellRect(int ACol, int ARow) const {
  if (ACol < 0 || ACol >= ColCount() || ARow < 0 || ARow >= RowCount()) return {};
  int x = ColLeft(ACol), y = RowTop(ARow);
  if (x < 0 || y < 0 || x >= ClientWidth() || y >= ClientHeight()) return {};
  return Bounds(x, y, FColWidths[ACol], FRowHeights[ARow]);
}

TGridCoord TCustomGrid::MouseCoord(int X, int Y) const {
  auto find = [this](int v, const std::vector<int>& sizes, int fixed, int first) {
    int pos = 0;
    for (int i = 0; i < static_cast<int>(sizes.size()); ++i) {
      if (i == fixed) i = first;
      if (i >= static_cast<int>(sizes.size())) break;
      int next = pos + sizes[i] + FGridLineWidth;
      if (v >= pos && v < next) return i;
      pos = next;
    }
    return -1;
  };
  if (X < 0 || Y < 0 || X >= ClientWidth() || Y >= ClientHeight()) return {-1, -1};
  int c = find(X, FColWidths, FFixedCols, FTopLeft.X);
  int r = find(Y, FRowHeights, FFixedRows, FTopLeft.Y);
  if (c < 0 || r < 0) return {-1, -1};
  return {c, r};
}

void TCustomGrid::MouseToCell(int X, int Y, int& ACol, int& ARow) const {
  TGridCoord c = MouseCoord(X, Y);
  ACol = c.X;
  ARow = c.Y;
}

int TCustomGrid::VisibleColCount() const {
  int x = ColLeft(FTopLeft.X), n = 0;
  if (x < 0) return 0;
  for (int c = FTopLeft.X; c < ColCount(); ++c) {
    x += FColWidths[c];
    if (x > ClientWidth()) break;
    x += FGridLineWidth;
    ++n;
  }
  return n;
}

int TCustomGrid::VisibleRowCount() const {
  int y = RowTop(FTopLeft.Y), n = 0;
  if (y < 0) return 0;
  for (int r = FTopLeft.Y; r < RowCount(); ++r) {
    y += FRowHeights[r];
    if (y > ClientHeight()) break;
    y += FGridLineWidth;
    ++n;
  }
  return n;
}

void TCustomGrid::SetScrollBars(TScrollStyle value) {
  FScrollBars = value;
  ClampTopLeft();
  Invalidate();
}

void TCustomGrid::UpdateScrollBars() {
  TMargins m = TCustomControl::NonClientMargins();
  int w = Width() - m.Left - m.Right, h = Height() - m.Top - m.Bottom;
  bool allowV = FScrollBars == ssVertical || FScrollBars == ssBoth;
  bool allowH = FScrollBars == ssHorizontal || FScrollBars == ssBoth;
  auto rowsScroll = [&](int area) { return MaxFirst(FRowHeights, FFixedRows, FGridLineWidth, area) > FFixedRows; };
  auto colsScroll = [&](int area) { return MaxFirst(FColWidths, FFixedCols, FGridLineWidth, area) > FFixedCols; };
  const int bar = 16;
  bool v = allowV && rowsScroll(h);
  bool hz = allowH && colsScroll(w - (v ? bar : 0));
  if (hz && !v) v = allowV && rowsScroll(h - bar);
  if (v == FVertBar && hz == FHorzBar) return;
  FVertBar = v;
  FHorzBar = hz;
  Invalidate();
}

TWinControl::TMargins TCustomGrid::NonClientMargins() const {
  TMargins m = TCustomControl::NonClientMargins();
  if (FVertBar) m.Right += 16;
  if (FHorzBar) m.Bottom += 16;
  return m;
}

TFrameScrollBars TCustomGrid::Bars() const {
  return FrameScrollBars(*this, TCustomControl::NonClientMargins(), FVertBar, FHorzBar);
}

void TCustomGrid::WMNCPaint(TCanvas& Canvas) {
  TCustomControl::WMNCPaint(Canvas);
  TFrameScrollBars bars = Bars();
  if (FVertBar) {
    int max = RowCount() - FFixedRows;
    int last = MaxFirst(FRowHeights, FFixedRows, FGridLineWidth, ClientHeight()) - FFixedRows;
    PaintScrollBar(Canvas, bars.Vert, true, FTopLeft.Y - FFixedRows, max, max - last);
  }
  if (FHorzBar) {
    int max = ColCount() - FFixedCols;
    int last = MaxFirst(FColWidths, FFixedCols, FGridLineWidth, ClientWidth()) - FFixedCols;
    PaintScrollBar(Canvas, bars.Horz, false, FTopLeft.X - FFixedCols, max, max - last);
  }
  PaintScrollBarCorner(Canvas, bars);
}

int TCustomGrid::WMNCHitTest(TPoint ScreenPos) {
  if (int hit = ScrollBarHitTest(*this, Bars(), ScreenPos)) return hit;
  return TCustomControl::WMNCHitTest(ScreenPos);
}

// A click on a bar scrolls the rows or columns; the current cell stays.
void TCustomGrid::WMNCButtonDown(TMouseButton Button, int HitTest, TPoint ScreenPos) {
  if (HitTest != HTVSCROLL && HitTest != HTHSCROLL) {
    TCustomControl::WMNCButtonDown(Button, HitTest, ScreenPos);
    return;
  }
  if (Button != mbLeft) return;
  bool vert = HitTest == HTVSCROLL;
  int fixed = vert ? FFixedRows : FFixedCols;
  int max = vert ? RowCount() - FFixedRows : ColCount() - FFixedCols;
  int last = (vert ? MaxFirst(FRowHeights, FFixedRows, FGridLineWidth, ClientHeight())
                   : MaxFirst(FColWidths, FFixedCols, FGridLineWidth, ClientWidth())) - fixed;
  int first = vert ? FTopLeft.Y : FTopLeft.X;
  int page = std::max(1, vert ? VisibleRowCount() : VisibleColCount());
  TFrameScrollBars bars = Bars();
  int step = 0;
  switch (ScrollBarPartAt(vert ? bars.Vert : bars.Horz, vert, first - fixed, max, max - last,
                          WindowPoint(*this, ScreenPos))) {
    case spLineBack: step = -1; break;
    case spLineForward: step = 1; break;
    case spPageBack: step = -page; break;
    case spPageForward: step = page; break;
    case spThumb: return;
  }
  if (vert)
    SetTopRow(std::max(FFixedRows, first + step));
  else
    SetLeftCol(std::max(FFixedCols, first + step));
}

// Keeps the first scrollable row and column in range; true when they moved.
bool TCustomGrid::ClampTopLeftQuiet() {
  UpdateScrollBars();
  TGridCoord old = FTopLeft;
  int maxLeft = MaxFirst(FColWidths, FFixedCols, FGridLineWidth, ClientWidth());
  int maxTop = MaxFirst(FRowHeights, FFixedRows, FGridLineWidth, ClientHeight());
  FTopLeft.X = std::clamp(FTopLeft.X, FFixedCols, std::max(FFixedCols, maxLeft));
  FTopLeft.Y = std::clamp(FTopLeft.Y, FFixedRows, std::max(FFixedRows, maxTop));
  return !(old == FTopLeft);
}

void TCustomGrid::ClampTopLeft() {
  if (ClampTopLeftQuiet()) TopLeftChanged();
}

void TCustomGrid::SetTopRow(int value) {
  TGridCoord old = FTopLeft;
  FTopLeft.Y = value;
  ClampTopLeftQuiet();
  if (FTopLeft == old) return;
  TopLeftChanged();
  Invalidate();
}

void TCustomGrid::SetLeftCol(int value) {
  TGridCoord old = FTopLeft;
  FTopLeft.X = value;
  ClampTopLeftQuiet();
  if (FTopLeft == old) return;
  TopLeftChanged();
  Invalidate();
}

void TCustomGrid::TopLeftChanged() {
  if (OnTopLeftChanged) OnTopLeftChanged(this);
}

void TCustomGrid::ScrollIntoView(int ACol, int ARow) {
  TGridCoord old = FTopLeft;
  if (ARow >= FFixedRows) {
    if (ARow < FTopLeft.Y) FTopLeft.Y = ARow;
    while (FTopLeft.Y < ARow && RowTop(ARow) + FRowHeights[ARow] > ClientHeight()) ++FTopLeft.Y;
  }
  if (ACol >= FFixedCols) {
    if (ACol < FTopLeft.X) FTopLeft.X = ACol;
    while (FTopLeft.X < ACol && ColLeft(ACol) + FColWidths[ACol] > ClientWidth()) ++FTopLeft.X;
  }
  if (!(old == FTopLeft)) {
    TopLeftChanged();
    Invalidate();
  }
}

void TCustomGrid::Resize() {
  TCustomControl::Resize();
  ClampTopLeft();
}

TGridRect TCustomGrid::Selection() const {
  TGridRect r{std::min(FAnchor.X, FCurrent.X), std::min(FAnchor.Y, FCurrent.Y), std::max(FAnchor.X, FCurrent.X),
              std::max(FAnchor.Y, FCurrent.Y)};
  if (FOptions.Contains(goRowSelect)) {
    r.Left = FFixedCols;
    r.Right = ColCount() - 1;
  }
  return r;
}

void TCustomGrid::SetSelection(const TGridRect& value) {
  FAnchor = {std::clamp(value.Left, FFixedCols, ColCount() - 1), std::clamp(value.Top, FFixedRows, RowCount() - 1)};
  TGridCoord cur{std::clamp(value.Right, FFixedCols, ColCount() - 1),
                 std::clamp(value.Bottom, FFixedRows, RowCount() - 1)};
  if (!FOptions.Contains(goRangeSelect)) cur = FAnchor;
  FocusCell(cur.X, cur.Y, false);
  Invalidate();
  SelectionChanged();
}

// ---- the current cell -------------------------------------------------------------

bool TCustomGrid::SelectCell(int ACol, int ARow) {
  bool can = true;
  if (OnSelectCell) OnSelectCell(this, ACol, ARow, can);
  return can;
}

void TCustomGrid::FocusCell(int ACol, int ARow, bool MoveAnchor) {
  if (ColCount() <= FFixedCols || RowCount() <= FFixedRows) return;
  ACol = std::clamp(ACol, FFixedCols, ColCount() - 1);
  ARow = std::clamp(ARow, FFixedRows, RowCount() - 1);
  TGridCoord target{ACol, ARow};
  bool moved = !(target == FCurrent);
  if (moved && !ComponentState().Contains(csLoading) && !SelectCell(ACol, ARow)) return;
  if (moved && FEditing) HideEditor();
  TGridRect before = Selection();
  FCurrent = target;
  if (MoveAnchor || !FOptions.Contains(goRangeSelect)) FAnchor = FCurrent;
  ScrollIntoView(ACol, ARow);
  Invalidate();
  if (!(before == Selection())) SelectionChanged();
  if (moved && !ComponentState().Contains(csLoading)) Click();
  if (FOptions.Contains(goAlwaysShowEditor) && Focused()) ShowEditor();
}

void TCustomGrid::MoveCurrent(int DCol, int DRow, TShiftState Shift) {
  bool extend = Shift.Contains(ssShift) && FOptions.Contains(goRangeSelect);
  FocusCell(FCurrent.X + DCol, FCurrent.Y + DRow, !extend);
}

// ---- rows and columns ---------------------------------------------------------------

template <class V>
static void MoveEntry(V& v, int from, int to) {
  auto item = std::move(v.at(from));
  v.erase(v.begin() + from);
  v.insert(v.begin() + to, std::move(item));
}

void TCustomGrid::MoveRow(int FromIndex, int ToIndex) {
  if (FromIndex == ToIndex) return;
  if (FromIndex < 0 || FromIndex >= RowCount() || ToIndex < 0 || ToIndex >= RowCount())
    throw EInvalidGridOperation("Indice de grille hors limites");
  if (FEditing) HideEditor();
  MoveEntry(FRowHeights, FromIndex, ToIndex);
  RowMoved(FromIndex, ToIndex);
  Invalidate();
}

void TCustomGrid::MoveColumn(int FromIndex, int ToIndex) {
  if (FromIndex == ToIndex) return;
  if (FromIndex < 0 || FromIndex >= ColCount() || ToIndex < 0 || ToIndex >= ColCount())
    throw EInvalidGridOperation("Indice de grille hors limites");
  if (FEditing) HideEditor();
  MoveEntry(FColWidths, FromIndex, ToIndex);
  ColumnMoved(FromIndex, ToIndex);
  Invalidate();
}

void TCustomGrid::RowMoved(int FromIndex, int ToIndex) {
  if (OnRowMoved) OnRowMoved(this, FromIndex, ToIndex);
}
void TCustomGrid::ColumnMoved(int FromIndex, int ToIndex) {
  if (OnColumnMoved) OnColumnMoved(this, FromIndex, ToIndex);
}

void TCustomGrid::DeleteRow(int ARow) {
  MoveRow(ARow, RowCount() - 1);
  SetRowCount(RowCount() - 1);
}

void TCustomGrid::DeleteColumn(int ACol) {
  MoveColumn(ACol, ColCount() - 1);
  SetColCount(ColCount() - 1);
}

// ---- painting -----------------------------------------------------------------------

void TCustomGrid::Invalidate() {
  if (FUpdateCount > 0) {
    FPendingPaint = true;
    return;
  }
  TCustomControl::Invalidate();
}

void TCustomGrid::EndUpdate() {
  if (FUpdateCount > 0 && --FUpdateCount == 0 && FPendingPaint) {
    FPendingPaint = false;
    Invalidate();
  }
}

void TCustomGrid::InvalidateCell(int, int) { Invalidate(); }
void TCustomGrid::InvalidateRow(int) { Invalidate(); }
void TCustomGrid::InvalidateCol(int) { Invalidate(); }

void TCustomGrid::DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState) {
  if (OnDrawCell) OnDrawCell(this, ACol, ARow, ARect, AState);
}

void TCustomGrid::FillEmptyArea(const TRect& ARect, bool) { Canvas().FillRect(ARect); }

void TCustomGrid::Paint() {
  TCanvas& c = Canvas();
  const int w = ClientWidth(), h = ClientHeight();
  const TGridRect sel = Selection();
  const bool focused = Focused();
  std::vector<int> cols, rows;
  for (int i = 0; i < ColCount(); ++i)
    if (i < FFixedCols || i >= FTopLeft.X) cols.push_back(i);
  for (int i = 0; i < RowCount(); ++i)
    if (i < FFixedRows || i >= FTopLeft.Y) rows.push_back(i);
  int endX = 0, endY = 0;
  int y = 0;
  for (int r : rows) {
    if (y >= h) break;
    int x = 0;
    for (int col : cols) {
      if (x >= w) break;
      TRect cell = Bounds(x, y, FColWidths[col], FRowHeights[r]);
      // A merged range is drawn once, from its first cell shown, over the
      // shown columns and rows it covers; its other cells draw nothing.
      const TGridRect merge = CellMerge(col, r);
      int drawCol = col, drawRow = r;
      if (merge.Right > merge.Left || merge.Bottom > merge.Top) {
        auto shown = [](int First, int Fixed, int TopLeft) { return First < Fixed || First >= TopLeft ? First : TopLeft; };
        const int firstCol = shown(merge.Left, FFixedCols, FTopLeft.X), firstRow = shown(merge.Top, FFixedRows, FTopLeft.Y);
        if (col != firstCol || r != firstRow) {
          x = cell.Right + FGridLineWidth;
          continue;
        }
        int right = cell.Right, bottom = cell.Bottom;
        for (int c2 : cols)
          if (c2 > col && c2 <= merge.Right) right += FGridLineWidth + FColWidths[c2];
        for (int r2 : rows)
          if (r2 > r && r2 <= merge.Bottom) bottom += FGridLineWidth + FRowHeights[r2];
        cell = Rect(cell.Left, cell.Top, right, bottom);
        drawCol = merge.Left;
        drawRow = merge.Top;
      }
      bool fixed = col < FFixedCols || r < FFixedRows;
      TGridDrawState state;
      bool current = col == FCurrent.X && r == FCurrent.Y;
      if (fixed) state.Include(gdFixed);
      else {
        bool inSel = col >= sel.Left && col <= sel.Right && r >= sel.Top && r <= sel.Bottom;
        if (current && focused) state.Include(gdFocused);
        if (inSel && (!current || !focused || FOptions.Contains(goDrawFocusSelected) ||
                      FOptions.Contains(goRowSelect)))
          state.Include(gdSelected);
      }
      c.Font().Assign(&Font());
      c.Brush().Style = bsSolid;
      if (FDefaultDrawing) {
        c.SetBrushColor(fixed ? FFixedColor : state.Contains(gdSelected) ? clHighlight : Color());
        if (state.Contains(gdSelected)) c.Font().SetColor(clHighlightText);
        c.FillRect(cell);
      }
      if (FEditing && current) {
        c.SetBrushColor(clWindow);
        c.FillRect(cell);
        std::string text = EditText();
        c.Font().SetColor(Font().Color());
        c.TextRect(cell, cell.Left + 2, cell.Top + 2, text);
        const size_t selStart = std::min(FEditAnchor, FEditCaret), selEnd = std::max(FEditAnchor, FEditCaret);
        if (selEnd > selStart) {
          const int left = cell.Left + 2 + c.TextWidth(U32ToUtf8(FEdit.substr(0, selStart)));
          const std::string selected = U32ToUtf8(FEdit.substr(selStart, selEnd - selStart));
          TRect band = Rect(left, cell.Top + 1, std::min(left + c.TextWidth(selected), cell.Right), cell.Bottom - 1);
          c.SetBrushColor(clHighlight);
          c.FillRect(band);
          c.Font().SetColor(clHighlightText);
          c.TextRect(band, left, cell.Top + 2, selected);
          c.Font().SetColor(Font().Color());
        }
        int caretX = cell.Left + 2 + c.TextWidth(U32ToUtf8(FEdit.substr(0, FEditCaret)));
        c.SetBrushColor(clWindowText);
        c.FillRect(Rect(caretX, cell.Top + 2, caretX + 1, cell.Bottom - 2));
      } else {
        c.SaveDC();
        c.IntersectClipRect(cell);
        DrawCell(drawCol, drawRow, cell, state);
        c.RestoreDC(-1);
        if (FDefaultDrawing && state.Contains(gdFocused) && !FOptions.Contains(goRowSelect)) c.DrawFocusRect(cell);
      }
      bool vert = fixed ? FOptions.Contains(goFixedVertLine) : FOptions.Contains(goVertLine);
      bool horz = fixed ? FOptions.Contains(goFixedHorzLine) : FOptions.Contains(goHorzLine);
      if (FGridLineWidth > 0) {
        c.SetBrushColor(fixed ? clBtnShadow : clSilver);
        if (vert) c.FillRect(Bounds(cell.Right, cell.Top, FGridLineWidth, cell.Height() + FGridLineWidth));
        if (horz) c.FillRect(Bounds(cell.Left, cell.Bottom, cell.Width() + FGridLineWidth, FGridLineWidth));
      }
      x = Bounds(x, y, FColWidths[col], FRowHeights[r]).Right + FGridLineWidth;
    }
    endX = std::max(endX, x);
    y += FRowHeights[r] + FGridLineWidth;
  }
  endY = y;
  c.Brush().Style = bsSolid;
  c.SetBrushColor(Color());
  if (endX < w) FillEmptyArea(Rect(endX, 0, w, std::min(endY, h)), true);
  if (endY < h) FillEmptyArea(Rect(0, endY, w, h), false);
}

// ---- editing ------------------------------------------------------------------------

bool TCustomGrid::CanEditShow() const {
  return FOptions.Contains(goEditing) && !FOptions.Contains(goRowSelect) && ColCount() > FFixedCols &&
         RowCount() > FFixedRows;
}

std::string TCustomGrid::GetEditText(int ACol, int ARow) {
  std::string value;
  if (OnGetEditText) OnGetEditText(this, ACol, ARow, value);
  return value;
}

void TCustomGrid::SetEditText(int ACol, int ARow, const std::string& Value) {
  if (OnSetEditText) OnSetEditText(this, ACol, ARow, Value);
}

std::string TCustomGrid::EditText() const { return U32ToUtf8(FEdit); }

void TCustomGrid::SetEditorMode(bool value) {
  if (value)
    ShowEditor();
  else
    HideEditor();
}

void TCustomGrid::ShowEditor() {
  if (FEditing || !CanEditShow()) return;
  ScrollIntoView(FCurrent.X, FCurrent.Y);
  if (ShowCellEditor(FCurrent.X, FCurrent.Y)) return;
  FEditOriginal = GetEditText(FCurrent.X, FCurrent.Y);
  FEdit = Utf8ToU32(FEditOriginal);
  FEditCaret = FEditAnchor = FEdit.size();
  FEditTripleClick.Forget();
  FEditing = true;
  Invalidate();
}

size_t TCustomGrid::EditPositionAt(int X) {
  const TRect cell = CellRect(FCurrent.X, FCurrent.Y);
  TCanvas& c = Canvas();
  c.Font().Assign(&Font());
  return NearestPosition(X - cell.Left - 2, FEdit.size(),
                         [&](size_t k) { return c.TextWidth(U32ToUtf8(FEdit.substr(0, k))); });
}

void TCustomGrid::EditMouseDown(TShiftState Shift, int X, int Y) {
  const size_t at = EditPositionAt(X);
  if (Shift.Contains(ssDouble)) {
    size_t start = 0, end = 0;
    WordAround(FEdit, at, start, end);
    if (end > start) {
      FEditAnchor = start;
      FEditCaret = end;
    }
    FEditTripleClick.DoubleClicked(X, Y);
  } else if (FEditTripleClick.ThirdPress(Shift, X, Y)) {
    // A third press: the whole text.
    FEditAnchor = 0;
    FEditCaret = FEdit.size();
  } else {
    FEditCaret = at;
    if (!Shift.Contains(ssShift)) FEditAnchor = at;
  }
  Invalidate();
}

void TCustomGrid::EditReplaceSelection(const std::u32string& Text) {
  const size_t start = std::min(FEditAnchor, FEditCaret), end = std::max(FEditAnchor, FEditCaret);
  FEdit.replace(start, end - start, Text);
  FEditCaret = FEditAnchor = start + Text.size();
  EditChanged();
}

// The platform's editor reports every change of its text to the grid.
void TCustomGrid::EditChanged() {
  SetEditText(FCurrent.X, FCurrent.Y, EditText());
  Invalidate();
}

void TCustomGrid::HideEditor() {
  if (!FEditing) return;
  FEditing = false;
  Invalidate();
  EditorClosed(FCurrent.X, FCurrent.Y, EditText() != FEditOriginal);
}

void TCustomGrid::CancelEdit() {
  if (!FEditing) return;
  bool changed = EditText() != FEditOriginal;
  FEditing = false;
  if (changed) SetEditText(FCurrent.X, FCurrent.Y, FEditOriginal);
  Invalidate();
}

void TCustomGrid::WMKillFocus(TWinControl* Next) {
  TCustomControl::WMKillFocus(Next);
  HideEditor();
  Invalidate();
}

int TCustomGrid::WMGetDlgCode() {
  int code = DLGC_WANTARROWS | DLGC_WANTCHARS;
  if (FOptions.Contains(goTabs)) code |= DLGC_WANTTAB;
  if (FEditing || FOptions.Contains(goEditing)) code |= DLGC_WANTALLKEYS;
  return code;
}

void TCustomGrid::KeyDown(Word& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  if (Key == 0) return;
  if (FEditing) {
    switch (Key) {
      case VK_LEFT:
      case VK_RIGHT:
      case VK_HOME:
      case VK_END:
        if (Key == VK_LEFT && FEditCaret > 0) --FEditCaret;
        if (Key == VK_RIGHT && FEditCaret < FEdit.size()) ++FEditCaret;
        if (Key == VK_HOME) FEditCaret = 0;
        if (Key == VK_END) FEditCaret = FEdit.size();
        if (!Shift.Contains(ssShift)) FEditAnchor = FEditCaret;
        Invalidate();
        Key = 0;
        return;
      case VK_DELETE:
        if (CanEditModify()) {
          if (FEditAnchor == FEditCaret && FEditCaret < FEdit.size()) ++FEditAnchor;
          if (FEditAnchor != FEditCaret) EditReplaceSelection({});
        }
        Key = 0;
        return;
      case VK_ESCAPE:
        CancelEdit();
        Key = 0;
        return;
      default: break;
    }
  }
  int page = std::max(VisibleRowCount(), 1);
  bool ctrl = Shift.Contains(ssCtrl);
  switch (Key) {
    case VK_UP: MoveCurrent(0, -1, Shift); break;
    case VK_DOWN: MoveCurrent(0, 1, Shift); break;
    case VK_LEFT: MoveCurrent(FOptions.Contains(goRowSelect) ? 0 : -1, 0, Shift); break;
    case VK_RIGHT: MoveCurrent(FOptions.Contains(goRowSelect) ? 0 : 1, 0, Shift); break;
    case VK_PRIOR: MoveCurrent(0, -page, Shift); break;
    case VK_NEXT: MoveCurrent(0, page, Shift); break;
    case VK_HOME:
      if (ctrl)
        FocusCell(FFixedCols, FFixedRows, !Shift.Contains(ssShift));
      else
        FocusCell(FFixedCols, FCurrent.Y, !Shift.Contains(ssShift));
      break;
    case VK_END:
      if (ctrl)
        FocusCell(ColCount() - 1, RowCount() - 1, !Shift.Contains(ssShift));
      else
        FocusCell(ColCount() - 1, FCurrent.Y, !Shift.Contains(ssShift));
      break;
    case VK_TAB:
      if (!FOptions.Contains(goTabs)) return;
      if (Shift.Contains(ssShift)) {
        if (FCurrent.X > FFixedCols)
          FocusCell(FCurrent.X - 1, FCurrent.Y, true);
        else
          FocusCell(ColCount() - 1, FCurrent.Y - 1, true);
      } else if (FCurrent.X < ColCount() - 1)
        FocusCell(FCurrent.X + 1, FCurrent.Y, true);
      else
        FocusCell(FFixedCols, FCurrent.Y + 1, true);
      break;
    case VK_F2: ShowEditor(); break;
    default: return;
  }
  Key = 0;
}

void TCustomGrid::KeyPress(char32_t& Key) {
  TCustomControl::KeyPress(Key);
  if (Key == 0) return;
  if (Key == U'\r') {
    if (FEditing)
      HideEditor();
    else if (!FOptions.Contains(goAlwaysShowEditor))
      ShowEditor();
    Key = 0;
    return;
  }
  if (Key == U'\t' || Key == 0x1B) return;
  if (!FEditing) {
    if (!CanEditShow() || Key < U' ') return;
    ShowEditor();
    if (!FEditing) return;
    // A typed character replaces the text, as in the platform's editor
    // that opens with its text selected.
    if (CanEditModify()) {
      FEdit.clear();
      FEditCaret = FEditAnchor = 0;
    }
  } else if (Key == 1) {  // Ctrl+A: the whole text
    FEditAnchor = 0;
    FEditCaret = FEdit.size();
    Invalidate();
    Key = 0;
    return;
  }
  if (!CanEditModify()) {
    Key = 0;
    return;
  }
  if (Key == U'\b') {
    if (FEditAnchor == FEditCaret && FEditCaret > 0) --FEditAnchor;
    if (FEditAnchor != FEditCaret) EditReplaceSelection({});
  } else if (Key >= U' ' && EditKeyAccepted(FCurrent.X, FCurrent.Y, Key)) {
    EditReplaceSelection(std::u32string(1, Key));
  }
  Key = 0;
}

// ---- mouse --------------------------------------------------------------------------

// The column (IsColumn) or row whose right or bottom edge is at the point,
// within the fixed cells; -1 when none.
int TCustomGrid::SizingEdge(int X, int Y, bool& IsColumn) const {
  TGridCoord cell = MouseCoord(X, Y);
  if (cell.X < 0) return -1;
  if (FOptions.Contains(goColSizing) && cell.Y < FFixedRows) {
    for (int c = 0; c < ColCount(); ++c) {
      int left = ColLeft(c);
      if (left < 0) continue;
      int edge = left + FColWidths[c];
      if (std::abs(X - edge) <= kSizingMargin) {
        IsColumn = true;
        return c;
      }
    }
  }
  if (FOptions.Contains(goRowSizing) && cell.X < FFixedCols) {
    for (int r = 0; r < RowCount(); ++r) {
      int top = RowTop(r);
      if (top < 0) continue;
      int edge = top + FRowHeights[r];
      if (std::abs(Y - edge) <= kSizingMargin) {
        IsColumn = false;
        return r;
      }
    }
  }
  return -1;
}

void TCustomGrid::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  bool isColumn = false;
  int edge = SizingEdge(X, Y, isColumn);
  if (edge >= 0) {
    FSizingIndex = edge;
    FSizingColumn = isColumn;
    FSizingStart = isColumn ? X : Y;
    FSizingOrigin = isColumn ? FColWidths[edge] : FRowHeights[edge];
    return;
  }
  TGridCoord cell = MouseCoord(X, Y);
  // A fixed cell with goRowMoving / goColMoving drags its row or column.
  if (FOptions.Contains(goRowMoving) && cell.X >= 0 && cell.X < FFixedCols && cell.Y >= FFixedRows) {
    FMoveFrom = cell.Y;
    FMovingColumn = false;
    return;
  }
  if (FOptions.Contains(goColMoving) && cell.Y >= 0 && cell.Y < FFixedRows && cell.X >= FFixedCols) {
    FMoveFrom = cell.X;
    FMovingColumn = true;
    return;
  }
  if (cell.X < FFixedCols || cell.Y < FFixedRows) return;
  // A press on the current cell opens its editor, or goes to the open one:
  // the caret where it was aimed, a double click's word, a third click's
  // whole text.
  if (cell == FCurrent && FOptions.Contains(goEditing) && !FEditing && !Shift.Contains(ssShift)) {
    ShowEditor();
    if (FEditing) EditMouseDown(Shift, X, Y);
    return;
  }
  if (cell == FCurrent && FEditing) {
    EditMouseDown(Shift, X, Y);
    return;
  }
  bool extend = Shift.Contains(ssShift) && FOptions.Contains(goRangeSelect);
  FocusCell(cell.X, cell.Y, !extend);
  FSelecting = FOptions.Contains(goRangeSelect);
}

void TCustomGrid::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  if (FSizingIndex >= 0) {
    int size = std::max(0, FSizingOrigin + (FSizingColumn ? X : Y) - FSizingStart);
    if (FSizingColumn)
      SetColWidths(FSizingIndex, size);
    else
      SetRowHeights(FSizingIndex, size);
    return;
  }
  if (FSelecting && Shift.Contains(ssLeft)) {
    TGridCoord cell = MouseCoord(X, Y);
    if (cell.X >= FFixedCols && cell.Y >= FFixedRows) FocusCell(cell.X, cell.Y, false);
  }
}

void TCustomGrid::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  FSizingIndex = -1;
  FSelecting = false;
  if (FMoveFrom >= 0) {
    int from = FMoveFrom;
    FMoveFrom = -1;
    TGridCoord cell = MouseCoord(std::clamp(X, 0, ClientWidth() - 1), std::clamp(Y, 0, ClientHeight() - 1));
    int to = FMovingColumn ? cell.X : cell.Y;
    if (to >= (FMovingColumn ? FFixedCols : FFixedRows) && to != from) {
      if (FMovingColumn)
        MoveColumn(from, to);
      else
        MoveRow(from, to);
    }
  }
  TCustomControl::MouseUp(Button, Shift, X, Y);
}

bool TCustomGrid::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  if (TCustomControl::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  MoveCurrent(0, WheelDelta > 0 ? -1 : 1, {});
  return true;
}

// ---- TStringGrid ---------------------------------------------------------------------

TStringGrid::TStringGrid(TComponent* AOwner) : TDrawGrid(AOwner) { SizeChanged(ColCount(), RowCount()); }

void TStringGrid::SizeChanged(int, int) {
  FCells.resize(RowCount());
  for (auto& row : FCells) row.resize(ColCount());
}

TStringGrid::TCell* TStringGrid::CellAt(int ACol, int ARow) {
  if (ACol < 0 || ARow < 0 || ARow >= static_cast<int>(FCells.size()) || ACol >= ColCount())
    throw EInvalidGridOperation("Indice de grille hors limites");
  return &FCells[ARow][ACol];
}
const TStringGrid::TCell* TStringGrid::CellAt(int ACol, int ARow) const {
  return const_cast<TStringGrid*>(this)->CellAt(ACol, ARow);
}

std::string TStringGrid::Cells(int ACol, int ARow) const { return CellAt(ACol, ARow)->Text; }

void TStringGrid::SetCells(int ACol, int ARow, const std::string& value) {
  CellAt(ACol, ARow)->Text = value;
  InvalidateCell(ACol, ARow);
}

TObject* TStringGrid::Objects(int ACol, int ARow) const { return CellAt(ACol, ARow)->Object; }
void TStringGrid::SetObjects(int ACol, int ARow, TObject* value) { CellAt(ACol, ARow)->Object = value; }

std::vector<std::string> TStringGrid::Rows(int ARow) const {
  std::vector<std::string> out;
  for (int c = 0; c < ColCount(); ++c) out.push_back(CellAt(c, ARow)->Text);
  return out;
}

void TStringGrid::SetRows(int ARow, const std::vector<std::string>& value) {
  for (int c = 0; c < ColCount(); ++c) CellAt(c, ARow)->Text = c < static_cast<int>(value.size()) ? value[c] : "";
  InvalidateRow(ARow);
}

std::vector<std::string> TStringGrid::Cols(int ACol) const {
  std::vector<std::string> out;
  for (int r = 0; r < RowCount(); ++r) out.push_back(CellAt(ACol, r)->Text);
  return out;
}

void TStringGrid::DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState) {
  if (DefaultDrawing()) {
    Canvas().Brush().Style = bsClear;
    Canvas().TextRect(ARect, ARect.Left + 2, ARect.Top + 2, Cells(ACol, ARow));
    Canvas().Brush().Style = bsSolid;
  }
  TDrawGrid::DrawCell(ACol, ARow, ARect, AState);
}

std::string TStringGrid::GetEditText(int ACol, int ARow) {
  std::string value = Cells(ACol, ARow);
  if (OnGetEditText) OnGetEditText(this, ACol, ARow, value);
  return value;
}

void TStringGrid::SetEditText(int ACol, int ARow, const std::string& Value) {
  SetCells(ACol, ARow, Value);
  TDrawGrid::SetEditText(ACol, ARow, Value);
}

void TStringGrid::RowMoved(int FromIndex, int ToIndex) {
  MoveEntry(FCells, FromIndex, ToIndex);
  TDrawGrid::RowMoved(FromIndex, ToIndex);
}

void TStringGrid::ColumnMoved(int FromIndex, int ToIndex) {
  for (auto& row : FCells) MoveEntry(row, FromIndex, ToIndex);
  TDrawGrid::ColumnMoved(FromIndex, ToIndex);
}
