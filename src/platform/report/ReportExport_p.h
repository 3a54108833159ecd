// Private to the export filters' sources: writing a file, the errors that
// name it, the report's title, the grid of rows and columns that the
// table-like filters share, and an object drawn as a PNG picture.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/report/ReportExport.h"
#include "platform/report/ReportModel.h"

class TfrxPreparedPage;

namespace frxexport {

// Writes Bytes as the whole file Path; raises EfrxExportError with the
// system's reason in French.
void WriteFile(const std::string& Path, std::string_view Bytes);
std::string SystemReason(int Error);
std::string CannotWrite(const std::string& FileName, const std::string& Reason);
std::string TitleOf(const TfrxReport& Report);

// The text objects of the pages on one grid: a column for every distinct
// left edge (edges within two pixels are one), the rows of each page for
// its distinct tops, the pages' rows one after the other. A cell spans the
// columns and rows its object covers.
struct TGridCell {
  int Row = 0, Col = 0, RowSpan = 1, ColSpan = 1;
  const TfrxCustomMemoView* Memo = nullptr;
  std::string Text;  // the object's text, its lines joined by LF
};
struct TGrid {
  std::vector<double> ColumnWidths;  // pixels
  std::vector<double> RowHeights;    // pixels
  std::vector<TGridCell> Cells;      // by row, then column
  int Rows() const { return static_cast<int>(RowHeights.size()); }
  int Cols() const { return static_cast<int>(ColumnWidths.size()); }
};
TGrid BuildGrid(const std::vector<const TfrxPreparedPage*>& Pages);
// A cell's text as a number when it is one in the object's display format
// (its decimal separator, blanks grouping the thousands); false otherwise.
bool CellNumber(const TGridCell& Cell, double& Value);

// Whether an object is written as a text (a text object not turned) or
// as a picture of itself.
bool IsPlainText(const TfrxView& View);
// The object drawn alone at Scale as PNG bytes.
std::string ViewPng(TfrxView& View, double Scale);
// Every printable, visible object of a page with its band, in order.
std::vector<TfrxView*> PageViews(const TfrxPreparedPage& Page);
// "#RRGGBB" of a report colour.
std::string HtmlColor(TColor Color);

}  // namespace frxexport
