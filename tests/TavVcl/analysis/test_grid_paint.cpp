// Pictures of the pivot grid: a two-level grid with subtotals and the
// grand total, a filtered title, shading and frames.
#include <cstdlib>

#include "GridFixture.h"
#include "TestDb.h"

using namespace cubetest;

namespace {

class GridPaint : public GridTest {};

TEST_F(GridPaint, TwoLevelGridWithTotals) {
  Standard({{"MONTANT", opSum}, {"QTE", opSum}});
  TEnhBitmap b;
  Grid->PaintTo(b);
  const char* dir = std::getenv("TAV_SHEET_DIR");
  b.SaveToFileAs(std::string(dir ? dir : "/tmp") + "/pivot-grid-totals.png");
}

}  // namespace
