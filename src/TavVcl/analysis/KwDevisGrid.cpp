// The quotation grid: its painting (each cell by column, the area below
// the last row, the band colours) and the designations drawn from their
// RTF.
#include <algorithm>

#include "TavVcl/analysis/KwDevisGrid.h"
#include "TavVcl/foundation/KwGraphics.h"
#include "platform/gui/RichText.h"
#include "platform/rtl/SysUtils.h"

namespace {

constexpr TColor kGrey = static_cast<TColor>(0xF4F4F4);
constexpr TColor kSelected = static_cast<TColor>(0xCEDBD8);
constexpr TColor kHeadingText = static_cast<TColor>(0x808080);
constexpr TColor kRed = static_cast<TColor>(0x0000FF);
constexpr int kBulletIndent = 16;

void UseFormat(TCanvas& C, const TCharFormat& f) {
  C.Font().SetName(f.Name);
  C.Font().SetSize(f.Size);
  C.Font().SetStyle(f.Style);
  C.Font().SetColor(f.Color);
}

struct TRun {
  std::string Text;
  TCharFormat Format;
};
struct TPara {
  std::vector<TRun> Runs;
  TParaFormat Format;
  int Height = 0;
};

std::vector<TPara> Layout(TCanvas& C, const std::string& Rtf) {
  const TRichText t = ReadRtf(Rtf, QuotationTextFormat());
  std::vector<TPara> paras(1);
  size_t p = 0;
  for (size_t i = 0; i < t.Chars.size(); ++i) {
    const char32_t ch = t.Chars[i];
    if (ch == U'\r' && i + 1 < t.Chars.size() && t.Chars[i + 1] == U'\n') {
      ++i;
      paras.emplace_back();
      ++p;
      continue;
    }
    const TCharFormat& f = i < t.Formats.size() ? t.Formats[i] : QuotationTextFormat();
    std::vector<TRun>& runs = paras.back().Runs;
    if (runs.empty() || !(runs.back().Format == f)) runs.push_back(TRun{std::string(), f});
    runs.back().Text += U32ToUtf8(std::u32string(1, ch == U'\t' ? U' ' : ch));
  }
  for (size_t k = 0; k < paras.size(); ++k) {
    TPara& para = paras[k];
    if (k < t.Paragraphs.size()) para.Format = t.Paragraphs[k];
    UseFormat(C, para.Runs.empty() ? QuotationTextFormat() : para.Runs.front().Format);
    para.Height = C.TextHeight("Ag");
    for (const TRun& r : para.Runs) {
      UseFormat(C, r.Format);
      para.Height = std::max(para.Height, C.TextHeight("Ag"));
    }
  }
  return paras;
}

}  // namespace

void DrawDesignation(TCanvas& Canvas, const TRect& Rect, const std::string& Rtf) {
  if (Rtf.empty()) return;
  const int saved = Canvas.SaveDC();
  Canvas.IntersectClipRect(Rect);
  Canvas.Brush().Style = bsClear;
  int y = Rect.Top;
  for (const TPara& para : Layout(Canvas, Rtf)) {
    int width = 0;
    for (const TRun& r : para.Runs) {
      UseFormat(Canvas, r.Format);
      width += Canvas.TextWidth(r.Text);
    }
    const int indent = para.Format.Numbering == nsBullet ? kBulletIndent : 0;
    int x = Rect.Left + indent;
    const int free = Rect.Width() - indent - width;
    if (para.Format.Alignment == taCenter && free > 0) x += free / 2;
    if (para.Format.Alignment == taRightJustify && free > 0) x += free;
    if (indent > 0) {
      UseFormat(Canvas, para.Runs.empty() ? QuotationTextFormat() : para.Runs.front().Format);
      Canvas.TextOut(Rect.Left + 4, y, "\u2022");
    }
    for (const TRun& r : para.Runs) {
      UseFormat(Canvas, r.Format);
      Canvas.TextOut(x, y, r.Text);
      x += Canvas.TextWidth(r.Text);
    }
    y += para.Height;
    if (y > Rect.Bottom) break;
  }
  Canvas.RestoreDC(saved);
}

int DesignationHeight(TCanvas& Canvas, const std::string& Rtf) {
  if (Rtf.empty()) return 13;
  int h = 0;
  for (const TPara& para : Layout(Canvas, Rtf)) h += para.Height;
  return h;
}

// ---- grid ------------------------------------------------------------------------------

TKwDevisGrid::TKwDevisGrid(TComponent* AOwner) : TKwStringGrid(AOwner) {}

void TKwDevisGrid::KeyDown(Word& Key, TShiftState Shift) {
  if (OnEditorKeyDown) OnEditorKeyDown(Key, Shift);
  if (Key != 0) TKwStringGrid::KeyDown(Key, Shift);
}

void TKwDevisGrid::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TKwStringGrid::MouseDown(Button, Shift, X, Y);
  if (OnEditorMouseDown) OnEditorMouseDown(Button, Shift, X, Y);
}

void TKwDevisGrid::FillArea(const TRect& ARect, bool RightOfCells) {
  if (!RightOfCells) FillBelowRows(ARect);
}

void TKwDevisGrid::TopLeftChanged() {
  TKwStringGrid::TopLeftChanged();
  if (OnEditorScroll) OnEditorScroll();
}

void TKwDevisGrid::SetColumns(const std::vector<int>& Widths) {
  SetColCount(static_cast<int>(Widths.size()));
  for (size_t c = 0; c < Widths.size(); ++c) SetColWidths(static_cast<int>(c), Widths[c]);
  FBandStart.assign(Widths.size(), clWhite);
  FBandEnd.assign(Widths.size(), clWhite);
  auto band = [&](size_t first, size_t last, TColor from, TColor to) {
    if (last >= Widths.size()) return;
    int total = 0;
    for (size_t c = first; c <= last; ++c) total += Widths[c];
    auto at = [&](int px) {
      const int pct = total > 0 ? (px * 100 + total / 2) / total : 0;
      auto mix = [&](int shift) {
        const int a = (from >> shift) & 255, b = (to >> shift) & 255;
        return ((a + (b - a) * pct / 100) & 255) << shift;
      };
      return static_cast<TColor>(mix(0) | mix(8) | mix(16));
    };
    int left = 0;
    for (size_t c = first; c <= last; ++c) {
      FBandStart[c] = at(left);
      FBandEnd[c] = at(std::max(left, left + Widths[c] - 1));
      left += Widths[c] + (Widths[c] > 0 ? 1 : 0);
    }
  };
  band(4, 5, static_cast<TColor>(0xE8FFFF), static_cast<TColor>(0xFBFBFF));
  band(6, 9, static_cast<TColor>(0xE6E6FF), static_cast<TColor>(0xFBFBFF));
}

// ---- cells -----------------------------------------------------------------------------

void TKwDevisGrid::DrawQuotationCell(int ACol, int ARow, const TRect& Rect, TGridDrawState State) {
  if (!Doc || ARow < 0 || ARow >= Doc->Count() || ACol < 0 || static_cast<size_t>(ACol) >= FBandStart.size())
    return;
  const TData& L = Doc->Line(ARow);
  TCanvas& C = Canvas();
  const bool selected = State.Contains(gdSelected);
  TRect r = Rect;
  r.Bottom += 1;
  const bool edited = ARow == EditRow && ACol == EditCol;
  TColor back = clWhite;
  if (edited) back = clWhite;
  else if (selected) back = kSelected;
  else if (ACol <= 1 || ((ACol == 2 || ACol == 3) && L.LineType == 0)) back = kGrey;
  C.Brush().Style = bsSolid;
  if (ACol <= 3) {
    C.SetBrushColor(back);
    C.FillRect(r);
  } else {
    PaintHGradient(C, r, FBandStart[static_cast<size_t>(ACol)], FBandEnd[static_cast<size_t>(ACol)]);
  }
  C.Pen().Color = clSilver;
  C.MoveTo(r.Right - 1, r.Top);
  C.LineTo(r.Right - 1, r.Bottom);

  const TRect text{r.Left + 2, r.Top + 2, r.Right - 2, r.Bottom};
  C.Font().Assign(&Font());
  C.Brush().Style = bsClear;
  auto plain = [&](const std::string& s) { C.TextOut(text.Left, text.Top - 1, s); };
  auto amount = [&](const std::string& s) {
    if (s.empty()) return;
    std::string shown = s == "Error" ? s : Trim(FormatFloat("### ### ##0.00", QuotationNum(s)));
    // A formula that failed shows as such, never as an amount of 0.
    if (s == "Error" || (ACol >= 6 && L.IsHeading())) C.Font().SetColor(kRed);
    int x = text.Right - 2 - C.TextWidth(shown);
    if (ACol == 9 && VisibleRowCount() < RowCount()) x -= 16;
    C.TextOut(x, text.Top - 1, shown);
  };
  switch (ACol) {
    case 0:
      C.Font().SetColor(L.IsHeading() ? kHeadingText : clBlack);
      C.TextOut(r.Left + 20 + 8 * L.Level, text.Top - 1, L.LevelTxt);
      break;
    case 1: plain(L.Group); break;
    case 2: plain(L.Article); break;
    case 3:
      if (!edited) DrawDesignation(C, TRect{text.Left + 16 * L.Level, text.Top - 1, text.Right, text.Bottom}, L.Text);
      break;
    case 4:
      if (ShowFormulas) {
        if (L.QtArt == "Error") C.Font().SetColor(kRed);
        plain(L.Formule);
      } else {
        amount(L.QtArt);
      }
      break;
    case 5: plain(L.UnArt); break;
    case 6: amount(L.QtDev); break;
    case 7: plain(L.UnDev); break;
    case 8: amount(L.PxDev); break;
    case 9: amount(L.TtDev); break;
    default: break;
  }
  if (selected) {
    C.Pen().Color = clBlack;
    C.MoveTo(r.Left, r.Top);
    C.LineTo(r.Right, r.Top);
    C.MoveTo(r.Left, r.Bottom - 1);
    C.LineTo(r.Right, r.Bottom - 1);
  }
}

void TKwDevisGrid::FillBelowRows(const TRect& Rect) {
  TCanvas& C = Canvas();
  C.Brush().Style = bsSolid;
  int x = Rect.Left;
  for (int c = 0; c < ColCount() && x < Rect.Right; ++c) {
    const bool last = c == ColCount() - 1;
    const int w = ColWidths(c);
    if (w <= 0 && !last) continue;
    TRect band{x, Rect.Top, last ? Rect.Right : x + w, Rect.Bottom};
    if (c >= 4 && static_cast<size_t>(c) < FBandStart.size()) {
      PaintHGradient(C, band, FBandStart[static_cast<size_t>(c)], FBandEnd[static_cast<size_t>(c)]);
    } else {
      C.SetBrushColor(c <= 1 ? kGrey : clWhite);
      C.FillRect(band);
    }
    if (!last) {
      C.Pen().Color = clSilver;
      C.MoveTo(band.Right - 1, band.Top);
      C.LineTo(band.Right - 1, band.Bottom);
    }
    x = band.Right;
  }
}
