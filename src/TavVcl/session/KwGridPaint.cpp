// Painting of the grid: the rows from the top of the window into an
// off-screen bitmap, the fixed columns then the scrolling ones, each cell's
// background and frame in the colours of the interface style (header
// normal or hot, current row focused or not, even and odd rows, fixed
// columns, disabled), the header's marks (search column, filters, sort
// arrows) and the cell texts asked from OnGetData.
#include <algorithm>

#include "TavVcl/controls/KwCtrls.h"
#include "TavVcl/controls/KwRtImages.h"
#include "TavVcl/controls/KwScrollBar.h"
#include "TavVcl/session/KwGrid.h"
#include "platform/gui/Forms.h"

namespace {

bool Meets(const TRect& A, const TRect& B) {
  return A.Left < B.Right && B.Left < A.Right && A.Top < B.Bottom && B.Top < A.Bottom;
}

TRect Grown(const TRect& R, int D) { return Rect(R.Left - D, R.Top - D, R.Right + D, R.Bottom + D); }

void HLine(TCanvas& C, int X0, int X1, int Y, TColor Color) {
  C.Pen().Color = Color;
  C.MoveTo(X0, Y);
  C.LineTo(X1, Y);
}

void VLine(TCanvas& C, int X, int Y0, int Y1, TColor Color) {
  C.Pen().Color = Color;
  C.MoveTo(X, Y0);
  C.LineTo(X, Y1);
}

// White or black, whichever reads on Back.
TColor TextOn(TColor Back) {
  const TColor c = ColorToRGB(Back);
  return GetRValue(c) * 299 + GetGValue(c) * 587 + GetBValue(c) * 114 < 140000 ? clWhite : clBlack;
}

// A picture over R, or a plain fill when the theme has none.
void FillPicture(TCanvas& C, const TRect& R, const char* Name, TColor Fallback) {
  if (TBitmap* b = KwThemePicture(Name); b && b->Width() > 0) {
    FillBackground(C, R, *b);
  } else {
    C.SetBrushColor(Fallback);
    C.Brush().Style = bsSolid;
    C.FillRect(R);
  }
}

}  // namespace

void TKwGrid::Paint() {
  if (ComponentState().Contains(csDestroying)) return;
  const int w = ClientWidth(), h = ClientHeight();
  if (w <= 0 || h <= 0) return;
  FUpdateRect = Canvas().ClipRect();
  if (FUpdateRect.IsEmpty()) FUpdateRect = Rect(0, 0, w, h);
  TBitmap bmp(w, h);
  TCanvas& c = bmp.Canvas();
  c.SetBrushColor(Color());
  c.FillRect(Rect(0, 0, w, h));
  c.SetFont(DefaultCanvas()->Font());
  c.Brush().Style = bsClear;
  FHeaderHot = false;
  FHeaderHotCol = -1;

  const int fillH = h - (FHorzBar->Visible() ? FHorzBar->Height() : 0);
  const int rh = std::max(RowHeight, 1);
  std::vector<int> rows;
  for (int i = 0; i * rh < fillH; ++i) rows.push_back(i == 0 ? 0 : TopRow() + i - 1);
  int lastVisible = -1;
  for (int i = 0; i < ColCount(); ++i)
    if (GetColWidthForDisplay(i) > 0) lastVisible = i;

  const int fixedW = FixedWidth();
  if (FixedCols > 0)
    for (size_t i = 0; i < rows.size(); ++i) {
      int x = 0;
      const int y = static_cast<int>(i) * rh;
      for (int col = 0; col < std::min(FixedCols, ColCount()) && x < w; ++col) {
        const int cw = GetColWidthForDisplay(col);
        if (cw <= 0) continue;
        const TRect r = Rect(x, y, x + cw, y + rh);
        InternalDrawCell(c, col, rows[i], r, r);
        x += cw;
      }
    }

  const int saved = c.SaveDC();
  c.IntersectClipRect(Rect(fixedW, 0, w, fillH));
  const int stretchTo = w - FVertBarWidth;
  for (size_t i = 0; i < rows.size(); ++i) {
    int x = fixedW - HorzPosition();
    const int y = static_cast<int>(i) * rh;
    for (int col = std::max(FixedCols, 0); col < ColCount() && x < w; ++col) {
      const int cw = GetColWidthForDisplay(col);
      if (cw <= 0) continue;
      const TRect text = Rect(x, y, x + cw, y + rh);
      TRect cell = text;
      if (col == lastVisible && cell.Right < stretchTo) cell.Right = stretchTo;
      x += cw;
      if (cell.Right < fixedW) continue;
      InternalDrawCell(c, col, rows[i], cell, text);
    }
  }
  c.RestoreDC(saved);
  Canvas().Draw(0, 0, bmp);
}

void TKwGrid::InternalDrawCell(TCanvas& ACanvas, int ACol, int ARow, const TRect& CellRect, const TRect& TextRect) {
  if (!Printing && (!Meets(CellRect, ACanvas.ClipRect()) || !Meets(CellRect, FUpdateRect))) return;
  TRect text = TextRect;
  if (ARow == 0)
    PaintHeaderCell(ACanvas, ACol, CellRect, text);
  else
    PaintDataCell(ACanvas, ACol, ARow, CellRect, text);
}

void TKwGrid::PaintHeaderCell(TCanvas& C, int ACol, const TRect& R, TRect& TextRect) {
  bool hot = false;
  if (!Printing) {
    TRect shown = R;
    shown.Right = std::min(shown.Right, ClientWidth());
    if (ACol >= FixedCols) shown.Left = std::max(shown.Left, FixedWidth());
    const TPoint m = ScreenToClient(GetCursorPos());
    if (shown.Contains(m)) {
      hot = true;
      FHeaderHot = true;
      FHeaderHotCol = ACol;
    }
  }
  const bool fixed = ACol < FixedCols;
  const int bottom = R.Bottom - 1;
  C.Brush().Style = bsSolid;
  if (VclVer >= 4) {
    FillPicture(C, R, hot ? "GridHeaderSel4" : "GridHeader4", hot ? RGB(0, 150, 130) : RGB(0, 112, 96));
    HLine(C, R.Left, R.Right, bottom, hot ? KwThemeColor("GridFocus", RGB(0, 178, 153)) : RGB(0, 135, 112));
  } else if (VclVer == 3) {
    FillPicture(C, R, hot ? "GridHeaderSel" : "GridHeader", hot ? RGB(255, 231, 162) : RGB(196, 218, 250));
    HLine(C, R.Left, R.Right, bottom, RGB(0, 45, 150));
  } else if (hot) {
    C.SetBrushColor(RGB(250, 248, 243));
    C.FillRect(R);
    // The header strip in the bottom three pixels: 6-pixel ends copied, the middle stretched.
    if (FGridColXP && FGridColXP->Width() > 12 && R.Width() > 12) {
      TCanvas& s = FGridColXP->Canvas();
      const int sw = FGridColXP->Width(), sh = FGridColXP->Height();
      const int top = R.Bottom - 3;
      C.CopyRect(Rect(R.Left, top, R.Left + 6, R.Bottom), s, Rect(0, 0, 6, sh));
      C.CopyRect(Rect(R.Left + 6, top, R.Right - 6, R.Bottom), s, Rect(6, 0, sw - 6, sh));
      C.CopyRect(Rect(R.Right - 6, top, R.Right, R.Bottom), s, Rect(sw - 6, 0, sw, sh));
    } else {
      HLine(C, R.Left, R.Right, bottom, RGB(249, 177, 25));
    }
  } else {
    const TColor bk = RGB(235, 234, 219);
    C.SetBrushColor(fixed ? ShadowColor(bk, 90) : bk);
    C.FillRect(R);
    HLine(C, R.Left, R.Right, R.Bottom - 3, RGB(226, 222, 205));
    HLine(C, R.Left, R.Right, R.Bottom - 2, RGB(214, 210, 194));
    HLine(C, R.Left, R.Right, R.Bottom - 1, RGB(203, 199, 184));
  }
  // The raised separator at the right end.
  VLine(C, R.Right - 2, R.Top + 3, R.Bottom - 4, clBtnShadow);
  VLine(C, R.Right - 1, R.Top + 3, R.Bottom - 4, clBtnHighlight);

  TextRect = Grown(TextRect, -1);
  C.Brush().Style = bsClear;
  const TFontStyles style = C.Font().Style();
  const TColor color = C.Font().Color();
  TFontStyles s = style;
  // White on the theme's header of the styles from 4 on, unless its picture is a light one.
  C.Font().SetColor(VclVer >= 4 ? TextOn(C.Pixel((R.Left + R.Right) / 2, R.Top + R.Height() / 2)) : clBlack);
  const bool searching = ACol >= 0 && ACol < ColCount() && Cols[ACol].Searching;
  if (ACol == SearchCol) {
    if (VclVer == 2)
      C.Font().SetColor(clRed);
    else
      s |= 1 << fsUnderline;
  }
  if (searching) s |= (1 << fsBold) | (1 << fsItalic) | (ACol == SearchCol ? 1 << fsUnderline : 0);
  C.Font().SetStyle(s);
  DrawCell(C, ACol, 0, TextRect);
  C.Font().SetStyle(style);
  C.Font().SetColor(color);

  const int at = SortCols.IndexOf(ACol);
  if (at >= 0 && at < SortDirs.Count() && SortDirs.Get(at) != 0 && KwBmpManager) {
    const int id = SortDirs.Get(at) < 0 ? FArrowDown : FArrowUp;
    if (id >= 0) KwBmpManager->DrawImage(C, id, R.Right - 11, R.Top + (R.Height() - 8) / 2);
  }
}

void TKwGrid::PaintDataCell(TCanvas& C, int ACol, int ARow, const TRect& R, TRect& TextRect) {
  const bool current = ARow == FCurrentRow;
  TColor bk;
  if (current) {
    if (VclVer >= 4)
      bk = FFocused ? KwThemeColor("GridFocus", RGB(0, 178, 153)) : KwThemeColor("GridSel", RGB(0, 135, 112));
    else if (VclVer == 2)
      bk = RGB(192, 192, 192);
    else
      bk = FFocused ? RGB(94, 139, 215) : RGB(172, 196, 234);
  } else if (ARow % 2 == 0) {
    bk = VclVer >= 4 ? KwThemeColor("GridPaire", RGB(209, 233, 230)) : clWhite;
  } else if (VclVer >= 4) {
    bk = KwThemeColor("GridImpaire", clWhite);
  } else if (VclVer == 3) {
    bk = RGB(216, 233, 253);
  } else if (VclVer == 2) {
    bk = clBtnFace;
  } else {
    bk = RGB(255, 249, 225);
  }
  const bool fixed = ACol < FixedCols;
  if (fixed) bk = ShadowColor(bk, 95);
  if (!Enabled()) bk = ShadowColor(bk, 85);
  C.Font().SetColor(current ? clWhite : clBlack);
  C.Brush().Style = bsSolid;
  C.SetBrushColor(bk);
  C.FillRect(R);
  // The raised line on the right; the last fixed column gets a second one.
  VLine(C, R.Right - 1, R.Top, R.Bottom, clBtnShadow);
  if (fixed && ACol == FixedCols - 1) VLine(C, R.Right - 2, R.Top, R.Bottom, clBtnShadow);
  C.Brush().Style = bsClear;
  TextRect = Grown(TextRect, -1);
  if (ARow < FRowCount) DrawCell(C, ACol, ARow, TextRect);
}

void TKwGrid::DrawCell(TCanvas& ACanvas, int ACol, int ARow, const TRect& Rect) {
  if (Loading) return;
  ACanvas.Brush().Style = bsClear;
  if (ARow == 0) {
    if (ACol >= 0 && ACol < ColCount()) ACanvas.TextRect(Rect, Rect.Left + 1, Rect.Top + 1, Cols[ACol].Caption);
    return;
  }
  const bool current = ARow == FCurrentRow;
  CellPainted = false;
  auto text = [&] {
    CellAlign = 0;
    std::string v;
    if (OnGetData) OnGetData(this, ACol, ARow, v);
    return v;
  };
  std::string value;
  if (OnBrowsePaint) {
    PaintRect = Grown(Rect, 1);
    const TColor keep = ACanvas.Font().Color();
    ACanvas.SetFont(Font());
    ACanvas.Font().SetColor(keep);
    value = text();
    OnBrowsePaint(this, ACanvas, ACol, ARow, TArrayString());
    ACanvas.Font().SetColor(current ? clWhite : ACanvas.Font().Color());
  } else {
    value = text();
  }
  int x = Rect.Left + 1;
  if (CellAlign == 1)
    x = Rect.Right - 3 - ACanvas.TextWidth(value);
  else if (CellAlign == 2)
    x = Rect.Left + (Rect.Width() - ACanvas.TextWidth(value)) / 2;
  if (!CellPainted) ACanvas.TextRect(Rect, x, Rect.Top + 1, value);
  if (OnBrowsePaint) {
    ACanvas.SetFont(Font());
    ACanvas.Font().SetColor(current ? clWhite : clBlack);
  }
  ACanvas.Brush().Style = bsClear;
}
