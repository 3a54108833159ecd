// The designer window's painting: the page as a stack of bands with their
// grey header strips, the objects drawn by the engine with their corner
// marks and event markers, the selection handles (recorded for the mouse
// handling), the insertion cross and the rubber frames; the data page's
// data sets; the gutter's brackets. Everything is drawn through a painter
// over an off-screen bitmap the size of the area to repaint.
#include <cmath>

#include "TavReport2/designer/KwFrDesigner.h"
#include "TavReport2/entry/KwFrDataSet.h"
#include "TavVcl/controls/KwRtImages.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/ScrollBox.h"
#include "platform/report/ReportModel.h"
#include "platform/report/ReportWorkspace.h"
#include "platform/rtl/Classes.h"

// ---- the canvas's painter ------------------------------------------------------------------------

TKwFrCanvasPainter::TKwFrCanvasPainter(TCanvas& Canvas) : FCanvas(Canvas) {}

void TKwFrCanvasPainter::SetPen(TColor Color, TPenStyle Style, TPenMode Mode) {
  FCanvas.Pen().Color = Color;
  FCanvas.Pen().Style = Style;
  FCanvas.Pen().Mode = Mode;
  FCanvas.Pen().Width = 1;
}

void TKwFrCanvasPainter::Line(int X1, int Y1, int X2, int Y2) {
  FCanvas.MoveTo(X1, Y1);
  FCanvas.LineTo(X2, Y2);
}

void TKwFrCanvasPainter::Frame(const TRect& R) {
  FCanvas.Brush().Style = bsClear;
  FCanvas.Rectangle(R);
  FCanvas.Brush().Style = bsSolid;
}

void TKwFrCanvasPainter::Fill(const TRect& R, TColor Color) { FillSolidRect(FCanvas, R, Color); }

void TKwFrCanvasPainter::SetFont(const std::string& Name, int Size, TColor Color, bool Bold) {
  FCanvas.Font().SetName(Name);
  FCanvas.Font().SetSize(Size);
  FCanvas.Font().SetColor(Color);
  FCanvas.Font().SetStyle(Bold ? static_cast<TFontStyles>(1u << fsBold) : TFontStyles(0));
}

int TKwFrCanvasPainter::TextWidth(const std::string& Text) { return FCanvas.TextWidth(Text); }

void TKwFrCanvasPainter::Text(int X, int Y, const std::string& Text, const TRect& Clip) {
  FCanvas.Brush().Style = bsClear;
  FCanvas.TextRect(Clip, X, Y, Text);
  FCanvas.Brush().Style = bsSolid;
}

void TKwFrCanvasPainter::DrawObject(TfrxComponent& Object, double Scale) {
  Object.Draw(FCanvas, Scale, Scale, 0, 0);
}

void TKwFrCanvasPainter::DrawImage(const std::string& Name, int X, int Y) {
  if (!KwBmpManager) return;
  const int id = KwBmpManager->GetBitmapID(Name);
  if (id >= 0) KwBmpManager->DrawImage(FCanvas, id, X, Y);
}

// ---- the page ------------------------------------------------------------------------------------

namespace {

int R(double V) { return frxRound(V); }

// The data-set picture of a data band's strip: the table tool's data base.
const char* const DataSetImage = "ToolImg7";

bool IsLine(const TfrxComponent* C) { return dynamic_cast<const TfrxCustomLineView*>(C) != nullptr; }

}  // namespace

int TFastReportDsgn::HandleSize() const { return FScale > 1.7 ? 7 : FScale < 0.7 ? 3 : 5; }

TRect TFastReportDsgn::ScaledRect(const TfrxRect& Rect) const {
  TfrxRect r = Rect;
  NormalizeRect(r);
  return TRect{R(r.Left * FScale), R(r.Top * FScale), R(r.Right * FScale) + 1, R(r.Bottom * FScale) + 1};
}

void TFastReportDsgn::PaintEventMarker(TKwFrPainter& P, double X, double Y) const {
  P.SetPen(clRed, psSolid);
  const double s = FScale;
  for (int i = 0; i < 4; ++i)
    P.Line(R((X + 2 + i) * s), R((Y + 1 + i) * s), R((X + 2 + i) * s), R((Y + 1 + i + 7 - 2 * i) * s));
}

void TFastReportDsgn::PaintHandles(TKwFrPainter& P, TfrxComponent& O) {
  const int S = HandleSize(), h = S / 2;
  const bool single = FSelectedObjects->Count() == 1;
  auto handle = [&](double x, double y, bool active) {
    const int px = R(x * FScale), py = R(y * FScale);
    for (int k = 0; k < S; ++k) P.Line(px - h, py - h + k, px + h + 1, py - h + k);
    if (active && FSizerCount < 8) FSizerRects[FSizerCount++] = TRect{px - h - 1, py - h - 1, px + h + 2, py - h + S + 1};
  };
  P.SetPen(clYellow, psSolid, pmXor);
  const double L = O.AbsLeft(), T = O.AbsTop(), Rt = L + O.Width(), Bo = T + O.Height();
  const double Cx = L + O.Width() / 2, Cy = T + O.Height() / 2;
  const bool line = IsLine(&O);
  handle(L, T, single);
  if (!line) {
    handle(Rt, T, single);
    handle(L, Bo, single);
  }
  if (!single && &O == FRightBottomObject) {
    P.SetPen(clAqua, psSolid, pmXor);
    handle(Rt, Bo, true);
  } else {
    handle(Rt, Bo, single);
  }
  if (single && !line) {
    P.SetPen(clYellow, psSolid, pmXor);
    handle(Cx, T, true);
    handle(Cx, Bo, true);
    handle(L, Cy, true);
    handle(Rt, Cy, true);
  }
  P.SetPen(clYellow, psSolid, pmCopy);
}

void TFastReportDsgn::PaintPage(TKwFrPainter& P) {
  auto* reportPage = dynamic_cast<TfrxReportPage*>(FPage);
  const TColor pageColor = reportPage && reportPage->Color != clNone ? reportPage->Color : clWhite;
  const bool dataPage = FPage && FPage == FDataPage;
  const double s = FScale;
  if (dataPage) {
    P.Fill(TRect{0, 0, R(FPage->Width()), R(FPage->Height())}, clWhite);
    for (int i = 0; i < FObjects->Count(); ++i) {
      auto* c = dynamic_cast<TfrxComponent*>(static_cast<TObject*>(FObjects->Get(i)));
      if (!c || dynamic_cast<TfrxTavInfo*>(c)) continue;
      auto* ds = dynamic_cast<TfrxTavDataSet*>(c);
      P.SetFont("Tahoma", 8, ds && ds->ManualSql ? clRed : clBlack, false);
      P.DrawObject(*c, s);
    }
  }
  FRightBottomObject = GetRightBottomObject();
  FSizerCount = 0;
  const int count = FBands->Count();
  for (int i = 0; i < count; ++i) {
    TfrxBandInfo* e = FBands->Items(i);
    TfrxBand* b = e->Band;
    AlignChildren(b);
    b->SetDesigning(true);
    P.DrawObject(*b, s);
    e->BandRect = TRect{0, R(b->Top() * s), R(b->Width() * s) + 1, R((b->Top() + b->Height()) * s) + 1};
    P.Fill(e->BandRect, pageColor);
    if (b->Height() != 0) {
      for (TfrxComponent* c : b->Objects()) {
        auto* rc = dynamic_cast<TfrxReportComponent*>(c);
        if (!rc) continue;
        rc->SetDesigning(true);
        P.DrawObject(*rc, s);
        const double L = rc->AbsLeft(), T = rc->AbsTop();
        if (dynamic_cast<TfrxView*>(rc) && !IsLine(rc) && !dynamic_cast<TfrxDialogComponent*>(rc) &&
            !dynamic_cast<TfrxDialogControl*>(rc) && FShowCorners && !dataPage) {
          const double Rt = L + rc->Width(), Bo = T + rc->Height();
          P.SetPen(clRed, psSolid);
          auto line = [&](double x1, double y1, double x2, double y2) {
            P.Line(R(x1 * s), R(y1 * s), R(x2 * s), R(y2 * s));
          };
          line(L, T + 3, L, T);
          line(L, T, L + 4, T);
          line(L, Bo - 3, L, Bo);
          line(L, Bo, L + 4, Bo);
          line(Rt - 3, T, Rt, T);
          line(Rt, T, Rt, T + 4);
          line(Rt - 3, Bo, Rt, Bo);
          line(Rt, Bo, Rt, Bo - 4);
        }
        if (rc->HasEvents()) PaintEventMarker(P, L, T + 1);
      }
    }
    TRect strip{e->BandRect.Left, e->BandRect.Bottom, e->BandRect.Right, 0};
    strip.Bottom = i + 1 < count ? R(FBands->Items(i + 1)->Band->Top() * s) : e->BandRect.Bottom + R(s * 20) - 1;
    if (b->Height() == 0) --strip.Top;
    P.SetPen(clBtnFace, psSolid);
    P.Fill(strip, clBtnFace);
    e->SizerRect = strip;
    P.SetPen(clBtnHighlight, psSolid);
    P.Line(strip.Left, strip.Top + 1, strip.Right, strip.Top + 1);
    P.SetPen(clBtnShadow, psSolid);
    P.Line(strip.Left, strip.Bottom - 2, strip.Right, strip.Bottom - 2);
    P.SetPen(cl3DDkShadow, psSolid);
    P.Line(strip.Left, strip.Bottom - 1, strip.Right, strip.Bottom - 1);
    const int size = R(8 * s);
    P.SetFont("Arial", size, clBtnShadow, true);
    const std::string kind = b->GetBandName();
    P.Text(R(8 * s), strip.Top + 2, kind, strip);
    const int x = R(8 * s) + P.TextWidth(kind);
    P.SetFont("Arial", size, clBtnShadow, false);
    P.Text(x, strip.Top + 2, ": " + b->Name(), strip);
    if (auto* db = dynamic_cast<TfrxDataBand*>(b)) {
      int offset = 8;
      const std::string name = db->GetDataSetName();
      if (!name.empty()) {
        offset += P.TextWidth(name);
        P.Text(strip.Right - offset, strip.Top + 2, name, strip);
        offset += 4;
      }
      P.DrawImage(DataSetImage, strip.Right - offset - 16, strip.Top + 2);
    }
    if (b->HasEvents()) PaintEventMarker(P, strip.Left / s, (strip.Top + 4) / s);
  }
  if (FMouseMode != 1 && FMouseMode != 4)
    for (int i = 0; i < FSelectedObjects->Count(); ++i) {
      auto* c = dynamic_cast<TfrxComponent*>(static_cast<TObject*>(FSelectedObjects->Get(i)));
      if (c && !dynamic_cast<TfrxPage*>(c) && !dynamic_cast<TfrxBand*>(c) && !dynamic_cast<TfrxReport*>(c))
        PaintHandles(P, *c);
    }
  if (FCrossVisible != 0) {
    if (FInsertKind >= 1 && FInsertKind <= 10) {
      const int X = R(FCrossPoint.X * s), Y = R(FCrossPoint.Y * s);
      P.SetPen(clBlue, psSolid);
      P.Line(X - 4, Y, X - 1, Y);
      P.Line(X + 4, Y, X + 1, Y);
      P.Line(X, Y - 4, X, Y - 1);
      P.Line(X, Y + 4, X, Y + 1);
    } else {
      FTrackRect = TfrxRect{FCrossPoint.X, FCrossPoint.Y, FCrossPoint.X + FObjectSize.X, FCrossPoint.Y + FObjectSize.Y};
      P.SetPen(clRed, psDot);
      P.Frame(ScaledRect(FTrackRect));
    }
  }
  if (FTrackKind == 1) {
    P.SetPen(clRed, psDot);
    if (FInsertKind >= 1 && FInsertKind <= 5)
      P.Line(R(FTrackRect.Left * s), R(FTrackRect.Top * s), R(FTrackRect.Right * s), R(FTrackRect.Bottom * s));
    else
      P.Frame(ScaledRect(FTrackRect));
  } else if (FTrackKind == 2) {
    P.SetPen(clBlue, psDot);
    P.Frame(ScaledRect(FTrackRect));
  }
}

void TFastReportDsgn::PaintGutter(TKwFrPainter& P, int ClientWidth, int Dy) {
  P.SetPen(clBtnShadow, psSolid);
  const int right = ClientWidth - 4;
  for (TfrxBandInfo* e : *FBands) {
    if (!e->LastEntry) continue;
    const bool child = dynamic_cast<TfrxChild*>(e->Band) != nullptr;
    const int x = e->Level * 16 + 4 + (child ? 16 : 0);
    if (right < x) continue;
    const int top = e->BandRect.Top + Dy;
    P.Line(right, top, x, top);
    if (!child) {
      const int y2 = e->LastEntry->SizerRect.Bottom + Dy;
      P.Line(x, top, x, y2);
      P.Line(x, y2, right, y2);
    }
  }
}

void TFastReportDsgn::PbPaint(TObject*) {
  if (FLockCount > 0) return;
  TCanvas& canvas = Pb->Canvas();
  const TRect clip = canvas.ClipRect();
  if (clip.Width() > 0 && clip.Height() > 0) {
    TBitmap bitmap;
    bitmap.SetSize(clip.Width(), clip.Height());
    TCanvas& c = bitmap.Canvas();
    c.SetBrushColor(ScrollBox->Color());
    c.FillRect(TRect{0, 0, clip.Width(), clip.Height()});
    c.SetViewportOrg(-clip.Left, -clip.Top);
    TKwFrCanvasPainter painter(c);
    PaintPage(painter);
    c.SetViewportOrg(0, 0);
    canvas.BitBlt(clip.Left, clip.Top, clip.Width(), clip.Height(), c, 0, 0);
  }
  // The gutter follows once this paint is over.
  if (Gutter) Gutter->Invalidate();
}

void TFastReportDsgn::GutterPaint(TObject*) {
  TCanvas& canvas = Gutter->Canvas();
  const TRect clip = canvas.ClipRect();
  if (clip.Width() <= 0 || clip.Height() <= 0) return;
  TBitmap bitmap;
  bitmap.SetSize(clip.Width(), clip.Height());
  TCanvas& c = bitmap.Canvas();
  c.SetBrushColor(clBtnFace);
  c.FillRect(TRect{0, 0, clip.Width(), clip.Height()});
  c.SetViewportOrg(-clip.Left, -clip.Top);
  TKwFrCanvasPainter painter(c);
  PaintGutter(painter, Gutter->ClientWidth(), Pb->Top());
  c.SetViewportOrg(0, 0);
  canvas.BitBlt(clip.Left, clip.Top, clip.Width(), clip.Height(), c, 0, 0);
}
