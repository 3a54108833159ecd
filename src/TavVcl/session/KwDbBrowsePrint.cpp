// The browse's print: its rows as the screen draws them, scaled to the
// printer, at most 100 of them, read from a second table opened on the
// browse table's statement (so that rows outside the browse's buffer print
// too), the header row repeated at the top of every page.
#include <algorithm>
#include <cmath>
#include <memory>

#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/DialogHooks.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Printers.h"

namespace {
constexpr int kMaxRows = 100;
}  // namespace

void TKwDbBrowse::Print() {
  TKwTable* t = DataSource();
  if (!t) return;
  TKwFlagOn printing(Printing);
  if (DialogHooks().PrinterSetup && !DialogHooks().PrinterSetup()) return;
  TPrinter& printer = *Printer();
  printer.BeginDoc();
  std::unique_ptr<TKwTable> rows;
  int printedRows = -1;
  auto restore = [&] {
    FPrintTable = nullptr;
    if (printedRows >= 0 && RowCount() != printedRows) SetRowCount(printedRows);
  };
  try {
    TCanvas& c = printer.Canvas();
    c.SetFont(Font());
    c.Font().SetPixelsPerInch(printer.PixelsPerInch());  // its points on paper
    c.Font().SetColor(clBlack);
    const double screen = Screen ? Screen->PixelsPerInch() : 96;
    const double scale = printer.PixelsPerInch() / screen * 0.9;
    const TRect area = Rect(300, 300, printer.PageWidth() - 300, printer.PageHeight() - 300);
    if (area.Width() <= 0 || area.Height() <= 0) {
      printer.Abort();
      return;
    }
    std::vector<int> widths;
    for (int i = 0; i < ColCount(); ++i)
      widths.push_back(static_cast<int>(std::lround(GetColWidthForDisplay(i) * scale)));
    const int rowHeight = std::max(1, static_cast<int>(std::lround(RowHeight * scale)));
    auto drawRow = [&](int Row, int Top) {
      int x = area.Left;
      for (int i = 0; i < ColCount() && x < area.Right; ++i) {
        if (widths[i] <= 0) continue;
        const TRect cell = Rect(x, Top, x + widths[i], Top + rowHeight);
        InternalDrawCell(c, i, Row, cell, cell);
        x += widths[i];
      }
    };

    rows = std::make_unique<TKwTable>(nullptr);
    rows->SqlText = t->MasterSource ? t->LastMasterSql : t->SqlText;
    rows->SetWhereClause(t->WhereClause());
    rows->SetOrderClause(t->OrderClause());
    rows->FilterParamList.Assign(t->FilterParamList);
    // One buffer holds every row printed.
    rows->SetPageSize(kMaxRows);
    rows->OpenQuery(TSqlText::Trusted(rows->SqlText));
    if (!rows->AllReceived && rows->RecCount < kMaxRows) {
      rows->QueryNextID(kMaxRows - rows->RecCount);
      rows->FirstRow = -1;  // read again with the identifiers now known
    }
    rows->GoNoEvent(1);
    FPrintTable = rows.get();
    // The grid draws the text of its own rows only: as many as are printed.
    printedRows = RowCount();
    if (RowCount() <= std::min(kMaxRows, rows->RecCount)) SetRowCount(std::min(kMaxRows, rows->RecCount) + 1);
    int top = area.Top;
    bool newPage = true;
    for (int row = 1; row <= kMaxRows && !rows->IsEmpty() && row <= rows->RecCount; ++row) {
      if (newPage) {
        drawRow(0, area.Top);
        top = area.Top + rowHeight;
        newPage = false;
      }
      drawRow(row, top);
      top += rowHeight;
      if (top + rowHeight > area.Bottom && row < kMaxRows && row < rows->RecCount) {
        printer.NewPage();
        newPage = true;
      }
      if (row < rows->RecCount) rows->GoNoEvent(row + 1);
    }
    restore();
  } catch (...) {
    restore();
    printer.Abort();
    throw;
  }
  printer.EndDoc();
}
