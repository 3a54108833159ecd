// TKwCubeGrid: the grid cut into pages that fit the printable rectangles,
// and one page drawn on a printer canvas or, through the off-screen bitmap,
// into a preview.
#include <algorithm>

#include "TavVcl/analysis/KwCubeGrid.h"

std::vector<TCubePage> PaginateCube(const TCubePageLayout& L, const TRect& First, const TRect& Next, bool DownFirst,
                                    bool Center, bool RepeatTop, bool RepeatLeft) {
  std::vector<TCubePage> pages;
  const int cw = std::max(1, L.CellWidth), lh = std::max(1, L.LineHeight);
  for (const TRect* r : {&First, &Next}) {
    const int w = r->Right - r->Left + 1, h = r->Bottom - r->Top + 1;
    if (L.HeadWidth + cw > w || L.HeadHeight + lh > h) return pages;
  }
  if (L.Rows <= 0 || L.Cols <= 0) return pages;
  int rowStart = 0, colStart = 0, top = L.HeadHeight, left = L.HeadWidth;
  for (;;) {
    const TRect& r = rowStart == 0 ? First : Next;
    const int cols = std::max(1, (r.Right - r.Left + 1 - left) / cw);
    const int lines = std::max(1, (r.Bottom - r.Top + 1 - top) / lh);
    TCubePage p;
    p.HeadHeight = top;
    p.HeadWidth = left;
    p.FirstRow = rowStart;
    p.EndRow = std::min(rowStart + lines, L.Rows);
    p.FirstCol = colStart;
    p.EndCol = std::min(colStart + cols, L.Cols);
    p.Area = {r.Left, r.Top, r.Left + left + (p.EndCol - p.FirstCol) * cw,
              r.Top + top + (p.EndRow - p.FirstRow) * lh};
    if (Center && p.Area.Right < r.Right) {
      const int shift = (r.Right - p.Area.Right) / 2;
      p.Area.Left += shift;
      p.Area.Right += shift;
    }
    pages.push_back(p);
    if (DownFirst) {
      rowStart += lines;
      if (!RepeatTop) top = 0;
      if (rowStart >= L.Rows) {
        top = L.HeadHeight;
        if (!RepeatLeft) left = 0;
        rowStart = 0;
        colStart += cols;
        if (colStart >= L.Cols) break;
      }
    } else {
      colStart += cols;
      if (!RepeatLeft) left = 0;
      if (colStart >= L.Cols) {
        left = L.HeadWidth;
        if (!RepeatTop) top = 0;
        colStart = 0;
        rowStart += lines;
        if (rowStart >= L.Rows) break;
      }
    }
  }
  return pages;
}

void TKwCubeGrid::PrepareForPrinter(const TRect& First, const TRect& Next, bool DownFirst, bool Center,
                                    bool RepeatTop, bool RepeatLeft) {
  CalcRect();
  TCubePageLayout l;
  l.HeadHeight = DataRect.Top;
  l.HeadWidth = DataRect.Left;
  l.Rows = int(FCube->RowScroll.size());
  l.Cols = int(FCube->ColScroll.size());
  l.CellWidth = FCube->CellWidth;
  l.LineHeight = FCube->CellHeight * Slots();
  Pages = Slots() == 0 ? std::vector<TCubePage>{} : PaginateCube(l, First, Next, DownFirst, Center, RepeatTop, RepeatLeft);
}

void TKwCubeGrid::BeforePrint(int Width, int Height) { FBuffer->SetSize(std::max(1, Width), std::max(1, Height)); }

void TKwCubeGrid::AfterPrint() {
  const TRect c = ClientRect();
  FBuffer->SetSize(std::max(1, c.Right), std::max(1, c.Bottom));
}

void TKwCubeGrid::PagePrint(TCanvas& Canvas, int Index, bool Preview) {
  if (Index < 0 || Index >= int(Pages.size())) return;
  const TCubePage& pg = Pages[size_t(Index)];
  TKwCube& k = *FCube;
  CalcRect();
  SyncBackBitmap();
  const int s = Slots(), ch = k.CellHeight, cw = k.CellWidth, lh = ch * s;
  const int pw = pg.Area.Right - pg.Area.Left, ph = pg.Area.Bottom - pg.Area.Top;
  TEnhBitmap* b = nullptr;
  TCanvas* c = &Canvas;
  int saved = 0;
  if (Preview) {
    if (FBuffer->Width() < pw || FBuffer->Height() < ph) FBuffer->SetSize(std::max(FBuffer->Width(), pw),
                                                                          std::max(FBuffer->Height(), ph));
    b = FBuffer.get();
    c = &b->Canvas();
    c->SelectClipRgn(nullptr);
    if (!BackBitmap.Empty())
      for (int y = 0; y < ph; y += BackBitmap.Height())
        for (int x = 0; x < pw; x += BackBitmap.Width()) c->Draw(x, y, BackBitmap);
  } else {
    saved = c->SaveDC();
    c->MoveViewportOrg(pg.Area.Left, pg.Area.Top);
  }
  FPrinting = true;
  FPreview = Preview;
  struct TReset {
    TKwCubeGrid* G;
    ~TReset() {
      G->FPrinting = G->FPreview = G->FPrintHatch = false;
    }
  } reset{this};
  const int headH = pg.HeadHeight, headW = pg.HeadWidth;
  const int bodyTop = headH, bodyLeft = headW;
  // Left part: corner zones, title buttons and row titles, row headings.
  if (headW) {
    if (headH) {
      PaintCell(b, *c, {0, 0, CornerRect.Right, CornerRect.Bottom}, Style(k.MarginAspect, 0), "", 0, 0, 0, true);
      PaintCell(b, *c, {EmptyZoneRect.Left, 0, EmptyZoneRect.Right, EmptyZoneRect.Bottom}, Style(k.MarginAspect, 0),
                "", 0, 0, 0, true);
      if (!k.HorzColumns.empty()) {
        if (!EmptyZoneRect.IsEmpty()) PaintButton(*c, EmptyZoneRect, k.HorzOpenColumns.empty());
        else PaintButton(*c, {0, 0, CornerRect.Right, ch}, k.HorzOpenColumns.empty());
      }
      PaintCell(b, *c, TitleButtonRect, Style(k.MarginAspect, 0), "", 0, 0, 0, true);
      if (!k.VertColumns.empty()) PaintButton(*c, TitleButtonRect, k.VertOpenColumns.empty());
      PaintTitles(b, *c, k.VertOpenColumns, RowTitleRect, true);
    }
    int y = bodyTop;
    for (int q = pg.FirstRow; q < pg.EndRow; ++q, y += lh)
      PaintRowLine(b, *c, k.RowNodes[size_t(k.RowScroll[size_t(q)])], RowHeaderRect.Left, y, RowHeaderRect.Right,
                   lh, true);
    PaintCell(b, *c, {0, bodyTop, kButtonStrip, bodyTop + (pg.EndRow - pg.FirstRow) * lh}, Style(k.MarginAspect, 0),
              "", 0, 0, 0, true);
  }
  // Top part: column titles and headings.
  if (headH) {
    PaintTitles(b, *c, k.HorzOpenColumns, {bodyLeft, 0, bodyLeft + (pg.EndCol - pg.FirstCol) * cw, ColTitleRect.Bottom},
                true);
    std::vector<int32_t> shown;
    int x = bodyLeft;
    for (int p = pg.FirstCol; p < pg.EndCol; ++p, x += cw) {
      PaintColLine(b, *c, k.ColNodes[size_t(k.ColScroll[size_t(p)])], x, ColHeaderRect.Top, cw, true);
      shown.push_back(k.ColScroll[size_t(p)]);
    }
    PaintColTexts(*c, shown, bodyLeft, ColHeaderRect.Top);
  }
  // Data; empty cells hatched.
  FPrintHatch = true;
  int y = bodyTop;
  for (int q = pg.FirstRow; q < pg.EndRow; ++q, y += lh) {
    int x = bodyLeft;
    for (int p = pg.FirstCol; p < pg.EndCol; ++p, x += cw)
      PaintDataBlock(b, *c, k.ColScroll[size_t(p)], k.RowScroll[size_t(q)], x, y, true);
  }
  FPrintHatch = false;
  if (Preview) Canvas.CopyRect(pg.Area, *c, {0, 0, pw, ph});
  else c->RestoreDC(saved);
}
