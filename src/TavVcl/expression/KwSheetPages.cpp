// Pagination of the calculation sheet for printing: the used extent split
// into pages of columns and pages of rows at the printer's scale.
#include <algorithm>
#include <cmath>

#include "TavVcl/expression/KwSheet.h"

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
