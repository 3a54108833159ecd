// Pagination and printing of the calculation sheet: the used extent split
// into pages of columns and pages of rows at the printer's scale, the drawing
// of a cell and the printed pages.
#include <algorithm>
#include <cmath>

#include "TavVcl/expression/KwSheet.h"
#include "TavVcl/foundation/KwNumbers.h"
#include "platform/gui/Printers.h"

namespace {

// Pages of one axis over the indexes 0 .. Last - 1; false when a header and
// an item do not fit together in Area.
bool PaginateAxis(const std::vector<int>& Sizes, int Last, int Area, bool RepeatFixed,
                  std::vector<TPageSpan>& Pages) {
  Pages.clear();
  TPageSpan page{{0}, Sizes[0]};
  for (int i = 1; i < Last; ++i) {
    if (page.Size + Sizes[i] > Area) {
      Pages.push_back(std::move(page));
      page = {};
      if (RepeatFixed) {
        if (Sizes[0] + Sizes[i] > Area) return false;
        page = {{0}, Sizes[0]};
      }
    }
    page.Items.push_back(i);
    page.Size += Sizes[i];
  }
  Pages.push_back(std::move(page));
  return true;
}

}  // namespace

bool TKwSheet::Paginate(int AreaWidth, int AreaHeight, double ScaleX, double ScaleY, bool FixedCol,
                        bool FixedRow, TSheetPages& Pages) const {
  Pages = {};
  if (AreaWidth < 1 || AreaHeight < 1 || FColCount < 1 || FRowCount < 1) return false;
  for (int w : FColWidths) Pages.ColWidths.push_back(static_cast<int>(std::nearbyint(w * ScaleX)));
  for (int h : FRowHeights) Pages.RowHeights.push_back(static_cast<int>(std::nearbyint(h * ScaleY)));
  int lastCol = 1, lastRow = 1;  // one past the last column and row with information
  for (const auto& [key, info] : FCells) {
    lastRow = std::max(lastRow, key.first + 1);
    lastCol = std::max(lastCol, key.second + 1);
  }
  lastCol = std::min(lastCol, FColCount);
  lastRow = std::min(lastRow, FRowCount);
  if (!PaginateAxis(Pages.ColWidths, lastCol, AreaWidth, FixedCol, Pages.Cols) ||
      !PaginateAxis(Pages.RowHeights, lastRow, AreaHeight, FixedRow, Pages.Rows)) {
    Pages = {};
    return false;
  }
  return true;
}

namespace {

TColor GreyOf(TColor C) {
  int r = C & 0xFF, g = (C >> 8) & 0xFF, b = (C >> 16) & 0xFF;
  int y = (r * 30 + g * 59 + b * 11) / 100;
  return static_cast<TColor>(y | (y << 8) | (y << 16));
}

bool LooksNumeric(const std::string& Text) {
  std::string t;
  for (char c : Text)
    if (c != ' ') t += c;
  return !t.empty() && IsNumeric(t);
}

}  // namespace

void TKwSheet::DrawCellEx(TCanvas& Canvas, int ACol, int ARow, const TRect& R, bool Gray) const {
  auto tone = [Gray](TColor c) { return Gray ? GreyOf(c) : c; };
  const bool header = ACol == 0 || ARow == 0;
  const TCellInfo* info = header ? nullptr : FindInfo(ACol, ARow);
  TColor bk = header ? TColor(0xE0E0E0) : Color;
  if (info && info->BkColor != clNone) bk = info->BkColor;
  Canvas.Brush().Color = tone(bk);
  Canvas.FillRect(R);
  Canvas.Pen().Color = tone(clGray);
  Canvas.MoveTo(R.Right - 1, R.Top);
  Canvas.LineTo(R.Right - 1, R.Bottom - 1);
  Canvas.LineTo(R.Left - 1, R.Bottom - 1);

  std::string text;
  uint32_t align = DT_LEFT;
  if (header) {
    if (ARow == 0 && ACol > 0) text = ColumnLetters(ACol);
    if (ACol == 0 && ARow > 0) text = std::to_string(ARow);
    align = DT_CENTER;
  } else if (info && !info->Hidden) {
    text = info->Value;
    char a = info->Alignment;
    align = a == 'R' || (a == ' ' && LooksNumeric(text)) ? DT_RIGHT : a == 'C' ? DT_CENTER : DT_LEFT;
  }
  Canvas.Font().SetColor(tone(info && info->FontColor != clNone ? info->FontColor : clBlack));
  Canvas.Font().SetStyle(info ? info->FontStyles : TFontStyles{});
  if (info && info->AutoCheck) {
    const int side = std::max(4, std::min(R.Right - R.Left, R.Bottom - R.Top) - 6);
    const int x = (R.Left + R.Right - side) / 2, y = (R.Top + R.Bottom - side) / 2;
    Canvas.Brush().Color = tone(clWhite);
    Canvas.Rectangle(x, y, x + side, y + side);
    if (!text.empty()) {
      Canvas.MoveTo(x + 2, y + 2);
      Canvas.LineTo(x + side - 2, y + side - 2);
      Canvas.MoveTo(x + side - 3, y + 2);
      Canvas.LineTo(x + 1, y + side - 2);
    }
    return;
  }
  if (text.empty()) return;
  TRect tr{R.Left + 2, R.Top, R.Right - 3, R.Bottom};
  Canvas.Brush().Style = bsClear;
  Canvas.DrawText(text, tr, align | DT_VCENTER | DT_SINGLELINE);
  Canvas.Brush().Style = bsSolid;
}

bool TKwSheet::Print(TPrinter& Printer, double Scale, bool FixedCol, bool FixedRow) const {
  const double scale = static_cast<double>(Printer.PixelsPerInch()) / ScreenLogicalDpi() * Scale;
  TSheetPages pages;
  if (!Paginate(Printer.PageWidth(), Printer.PageHeight(), scale, scale, FixedCol, FixedRow, pages))
    return false;
  Printer.BeginDoc();
  try {
    TCanvas& canvas = Printer.Canvas();
    canvas.Font().SetPixelsPerInch(Printer.PixelsPerInch());
    for (size_t pr = 0; pr < pages.Rows.size(); ++pr) {
      for (size_t pc = 0; pc < pages.Cols.size(); ++pc) {
        if (pr || pc) Printer.NewPage();
        int y = 0;
        for (int row : pages.Rows[pr].Items) {
          int x = 0;
          for (int col : pages.Cols[pc].Items) {
            DrawCellEx(canvas, col, row, {x, y, x + pages.ColWidths[col], y + pages.RowHeights[row]}, false);
            x += pages.ColWidths[col];
          }
          y += pages.RowHeights[row];
        }
      }
    }
  } catch (...) {
    Printer.Abort();
    throw;
  }
  Printer.EndDoc();
  return true;
}
