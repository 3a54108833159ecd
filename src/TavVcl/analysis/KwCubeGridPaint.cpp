// TKwCubeGrid: painting of every zone through one cell painter (tiled
// background, effect, 3-D frame, one- or two-line text), the drill buttons,
// the drag image and drop mark, the resize line, and the two title drags
// with the drop rules that rewire the axis lists.
#include <algorithm>
#include <cstdlib>

#include "TavVcl/analysis/KwCubeGrid.h"
#include "platform/gui/Forms.h"

// ---- drops (pure) -------------------------------------------------------------------

int CubeDropKind(int X, const TRect& TitleRect, bool SameAxis, int S, int T) {
  const int w = TitleRect.Right - TitleRect.Left;
  const int third = X - TitleRect.Left;
  int kind = third * 3 < w ? 1 : third * 3 < 2 * w ? 2 : 3;
  if (SameAxis && ((kind == 1 && T == S + 1) || (kind == 3 && T == S - 1))) kind = 2;
  return kind;
}

namespace {

void Move(TColumnList& L, int From, int To) {
  if (From < 0 || From >= int(L.size())) return;
  TColumn* c = L[size_t(From)];
  L.erase(L.begin() + From);
  To = std::clamp(To, 0, int(L.size()));
  L.insert(L.begin() + To, c);
}

int IndexIn(const TColumnList& L, const TColumn* C) {
  auto i = std::find(L.begin(), L.end(), C);
  return i == L.end() ? -1 : int(i - L.begin());
}

void Remove(TColumnList& L, const TColumn* C) {
  auto i = std::find(L.begin(), L.end(), C);
  if (i != L.end()) L.erase(i);
}

// Every open level but the last drilled, the last only when the whole axis
// is open; LastLevel on the last column of the full list.
void FixAxis(TColumnList& Open, TColumnList& Full) {
  for (size_t i = 0; i < Open.size(); ++i) Open[i]->Drilled = i + 1 < Open.size() || Open.size() == Full.size();
  for (size_t i = 0; i < Full.size(); ++i) Full[i]->LastLevel = i + 1 == Full.size();
}

}  // namespace

void ApplyCubeDrop(TKwCube& Cube, TColumn* Dragged, int DragAxis, int Kind, TColumn* Target, int TargetAxis) {
  TColumnList& so = DragAxis == 1 ? Cube.HorzOpenColumns : Cube.VertOpenColumns;
  TColumnList& sf = DragAxis == 1 ? Cube.HorzColumns : Cube.VertColumns;
  if (Kind == 4 || Kind == 5) {
    TColumnList& to = Kind == 4 ? Cube.HorzOpenColumns : Cube.VertOpenColumns;
    TColumnList& tf = Kind == 4 ? Cube.HorzColumns : Cube.VertColumns;
    if (&to == &so) return;
    Remove(so, Dragged);
    Remove(sf, Dragged);
    to.insert(to.begin(), Dragged);
    tf.insert(tf.begin(), Dragged);
  } else if (Kind >= 1 && Kind <= 3 && Target && Target != Dragged) {
    TColumnList& to = TargetAxis == 1 ? Cube.HorzOpenColumns : Cube.VertOpenColumns;
    TColumnList& tf = TargetAxis == 1 ? Cube.HorzColumns : Cube.VertColumns;
    const int s = IndexIn(so, Dragged), t = IndexIn(to, Target);
    if (s < 0 || t < 0) return;
    if (TargetAxis != DragAxis) {
      if (Kind == 2) {
        const int sf1 = IndexIn(sf, Dragged), tf1 = IndexIn(tf, Target);
        so[size_t(s)] = Target;
        to[size_t(t)] = Dragged;
        if (sf1 >= 0) sf[size_t(sf1)] = Target;
        if (tf1 >= 0) tf[size_t(tf1)] = Dragged;
      } else {
        const int at = Kind == 1 ? t : t + 1;
        // In the full list the dragged column lands beside the target too.
        const int tfAt = IndexIn(tf, Target) + (Kind == 1 ? 0 : 1);
        Remove(so, Dragged);
        Remove(sf, Dragged);
        to.insert(to.begin() + std::clamp(at, 0, int(to.size())), Dragged);
        tf.insert(tf.begin() + std::clamp(tfAt, 0, int(tf.size())), Dragged);
      }
    } else {
      const int fs = IndexIn(sf, Dragged), ft = IndexIn(sf, Target);
      if (Kind == 2) {
        std::swap(so[size_t(s)], so[size_t(t)]);
        if (fs >= 0 && ft >= 0) std::swap(sf[size_t(fs)], sf[size_t(ft)]);
      } else {
        auto dest = [&](int S, int T) {
          if (Kind == 1) return T >= S ? T - 1 : T;
          return T < S ? T + 1 : T;
        };
        Move(so, s, dest(s, t));
        if (fs >= 0 && ft >= 0) Move(sf, fs, dest(fs, ft));
      }
    }
  } else {
    return;
  }
  FixAxis(Cube.HorzOpenColumns, Cube.HorzColumns);
  FixAxis(Cube.VertOpenColumns, Cube.VertColumns);
}

// ---- the cell painter ---------------------------------------------------------------------

namespace {

uint32_t TextFlags(TCubeAlignment A, bool Ellipsis) {
  uint32_t f = DT_SINGLELINE | DT_VCENTER | DT_EXPANDTABS | DT_NOCLIP | DT_NOPREFIX;
  f |= A == caRight ? DT_RIGHT : A == caCenter ? DT_CENTER : DT_LEFT;
  if (Ellipsis) f = (f & ~uint32_t(DT_NOCLIP)) | DT_END_ELLIPSIS;
  return f;
}

bool Meets(const TRect& A, const TRect& B) {
  return A.Left < B.Right && B.Left < A.Right && A.Top < B.Bottom && B.Top < A.Bottom;
}

TZoneAspect With(const TZoneAspect& A, TFramePart Part, TCubeAlignment Align) {
  TZoneAspect a = A;
  a.FramePart = Part;
  a.Alignment = Align;
  return a;
}

}  // namespace

void TKwCubeGrid::PaintCell(TEnhBitmap* Bitmap, TCanvas& C, TRect R, const TZoneAspect& A, const std::string& Text,
                            int Force, int ScrollX, int ScrollY, bool Printing) {
  if (R.IsEmpty() || !Meets(R, C.ClipRect())) return;
  const bool picture = !BackBitmap.Empty();
  if (!picture) {
    C.Brush().Style = bsSolid;
    C.Brush().Color = A.Color;
    C.FillRect(R);
  } else if (!Printing) {
    const int bw = BackBitmap.Width(), bh = BackBitmap.Height();
    const int ox = A.ScrollFollow.Horz ? ScrollX : 0, oy = A.ScrollFollow.Vert ? ScrollY : 0;
    const int x0 = R.Left - (((R.Left + ox) % bw) + bw) % bw, y0 = R.Top - (((R.Top + oy) % bh) + bh) % bh;
    const int saved = C.SaveDC();
    C.IntersectClipRect(R);
    for (int y = y0; y < R.Bottom; y += bh)
      for (int x = x0; x < R.Right; x += bw) C.Draw(x, y, BackBitmap);
    C.RestoreDC(saved);
  }
  if (Bitmap && A.ShadePercent != 0) {
    const int saved = C.SaveDC();
    C.IntersectClipRect(R);
    if (A.Effect == beColoration) Bitmap->SetColoration(A.ShadePercent, A.ShadeColor, R);
    else if (A.Effect == beLuminosity) Bitmap->SetLuminosity(A.ShadePercent, R);
    C.RestoreDC(saved);
  }
  if (A.Framed) {
    const bool raised = A.FrameStyle == 2;
    Draw3DFrame(C, R, raised ? clBtnHighlight : clBtnShadow, raised ? clBtnShadow : clBtnHighlight, 1, A.FramePart);
  }
  if (Printing && Text.empty() && FPrintHatch) {
    TRect h{R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1};
    C.Brush().Style = bsBDiagonal;
    C.Brush().Color = clBtnShadow;
    C.FillRect(h);
    C.Brush().Style = bsSolid;
    return;
  }
  if (Text.empty()) return;
  C.Brush().Style = bsClear;
  C.Font().SetName(A.Font.Name);
  C.Font().SetSize(A.Font.Size);
  C.Font().SetColor(A.Font.Color);
  if (Force > 0) R.Right = R.Left + Force - 2;
  R.Left += 2;
  R.Right -= 2;
  const uint32_t flags = TextFlags(A.Alignment, EllipsisText);
  const size_t cr = Text.find('\r');
  if (cr == std::string::npos) {
    TRect t{R.Left, R.Top, R.Right, std::min(R.Bottom, R.Top + FCube->CellHeight)};
    C.DrawText(Text, t, flags);
  } else {
    const int mid = R.Top + (R.Bottom - R.Top) / 2;
    TRect up{R.Left, R.Top, R.Right, mid}, down{R.Left, mid, R.Right, R.Bottom};
    std::string rest = Text.substr(cr + 1);
    if (!rest.empty() && rest[0] == '\n') rest.erase(0, 1);
    C.DrawText(Text.substr(0, cr), up, flags);
    C.DrawText(rest, down, flags);
  }
  C.Brush().Style = bsSolid;
}

void TKwCubeGrid::PaintButton(TCanvas& C, const TRect& R, bool Open) {
  const TRect b = ButtonRect(R);
  C.Pen().Color = clBlack;
  C.Brush().Style = bsSolid;
  C.Brush().Color = clYellow;
  C.Ellipse(b);
  const int cx = b.Left + 4, cy = b.Top + 4;
  for (int pass = 0; pass < 2; ++pass) {
    const int d = pass == 0 ? 1 : 0;
    C.Pen().Color = pass == 0 ? clBtnShadow : clBlack;
    C.MoveTo(cx - 2 + d, cy + d);
    C.LineTo(cx + 3 + d, cy + d);
    if (Open) {
      C.MoveTo(cx + d, cy - 2 + d);
      C.LineTo(cx + d, cy + 3 + d);
    }
  }
}

std::string TKwCubeGrid::TitleText(const TColumn* C) const {
  if (C->Pressed || C->FilterIndex < kFilterAll) return C->Caption;
  if (C->FilterIndex == kFilterAll) return C->Caption + "\r(Tout)";
  const int k = C->FilterIndex - kFilterFirst;
  const int row = k >= 0 && k < int(C->Values.size()) ? C->Values[size_t(k)] : 0;
  return C->Caption + "\r(" + FCube->GetCellText(C, row) + ")";
}

void TKwCubeGrid::PaintTitles(TEnhBitmap* B, TCanvas& C, const TColumnList& Open, TRect Zone, bool Printing) {
  int left = Zone.Left;
  for (const TColumn* c : Open) {
    const TRect r{left, Zone.Top, left + c->Width, Zone.Bottom};
    const TZoneAspect& a = c->Pressed && !Printing ? FCube->PressedAspect : Style(FCube->TitleAspect, 1);
    PaintCell(B, C, r, a, TitleText(c), 0, 0, 0, Printing);
    if (!c->LastLevel && !c->Pressed) PaintButton(C, r, !c->Drilled);
    left = r.Right;
  }
}

const TZoneAspect& TKwCubeGrid::Style(const TZoneAspect& Screen, int Kind) {
  if (!FPrinting) return Screen;
  TZoneAspect& p = FCube->PrintAspect;
  if (FPreview) {
    p = Screen;
  } else {
    p.Color = Kind == 1 ? clBtnShadow : Kind == 0 || Kind == 2 ? clBtnFace : clWhite;
    p.Framed = true;
    p.FrameStyle = 2;
    p.Alignment = caLeft;
  }
  p.FramePart = fpBound;
  return p;
}

void TKwCubeGrid::PaintRowLine(TEnhBitmap* B, TCanvas& C, const THeaderNode& N, int Left, int Top, int Right,
                               int Height, bool Printing) {
  TKwCube& k = *FCube;
  const TColumnList& open = k.VertOpenColumns;
  const int sy = VPos() * k.CellHeight * std::max(1, Slots());
  if (N.Level < 0) {
    PaintCell(B, C, {Left, Top, Right, Top + Height}, With(Style(k.TotalAspect, 3), fpBound, caLeft), "TOTAL", 0, 0,
              sy, Printing);
    return;
  }
  int x = Left;
  const int upto = N.NodeType == ntTotal ? N.Level - 1 : N.Level;
  for (int l = 0; l <= upto && l < int(open.size()); ++l) {
    const TColumn* c = open[size_t(l)];
    const TFramePart part = N.FrameParts[size_t(l)];
    const bool own = l == N.Level;
    const std::string text = N.NodeType == ntData && (part == fpBound || part == fpTop)
                                 ? k.GetFilterText(c, N.KeyRows[size_t(l)])
                                 : std::string();
    PaintCell(B, C, {x, Top, x + c->Width, Top + Height},
              With(Style(own ? k.LevelAspect : k.HeaderAspect, 2), part, c->Alignment), text, 0, 0, sy, Printing);
    x += c->Width;
  }
  if (N.NodeType == ntTotal && N.Level < int(open.size())) {
    const TColumn* c = open[size_t(N.Level)];
    PaintCell(B, C, {x, Top, Right, Top + Height}, With(Style(k.TotalAspect, 4), fpBound, c->Alignment),
              k.GetFilterText(c, N.KeyRows[size_t(N.Level)]), 0, 0, sy, Printing);
  }
}

void TKwCubeGrid::PaintColLine(TEnhBitmap* B, TCanvas& C, const THeaderNode& N, int Left, int Top, int Width,
                               bool Printing) {
  TKwCube& k = *FCube;
  const TColumnList& open = k.HorzOpenColumns;
  const int ch = k.CellHeight, sx = HPos() * k.CellWidth;
  const int bottom = Top + ch * std::max<int>(1, int(open.size()));
  if (N.Level < 0) {
    PaintCell(B, C, {Left, Top, Left + Width, bottom}, With(Style(k.TotalAspect, 3), fpBound, caLeft), "TOTAL", 0,
              sx, 0, Printing);
    return;
  }
  const int upto = N.NodeType == ntTotal ? N.Level - 1 : N.Level;
  for (int l = 0; l <= upto && l < int(open.size()); ++l) {
    const TColumn* c = open[size_t(l)];
    const TFramePart part = N.FrameParts[size_t(l)];
    PaintCell(B, C, {Left, Top + l * ch, Left + Width, Top + (l + 1) * ch},
              With(Style(l == N.Level ? k.LevelAspect : k.HeaderAspect, 2), part, c->Alignment), "", 0, sx, 0,
              Printing);
  }
  if (N.NodeType == ntTotal && N.Level < int(open.size())) {
    const TColumn* c = open[size_t(N.Level)];
    PaintCell(B, C, {Left, Top + N.Level * ch, Left + Width, bottom},
              With(Style(k.TotalAspect, 4), fpBound, c->Alignment), k.GetFilterText(c, N.KeyRows[size_t(N.Level)]),
              0, sx, 0, Printing);
  }
}

// The texts of the column headings, each over its whole run of equal
// values, once the cells of the band are painted.
void TKwCubeGrid::PaintColTexts(TCanvas& C, const std::vector<int32_t>& Nodes, int Left, int Top) {
  TKwCube& k = *FCube;
  const TColumnList& open = k.HorzOpenColumns;
  const int ch = k.CellHeight, cw = k.CellWidth;
  for (size_t p = 0; p < Nodes.size(); ++p) {
    const THeaderNode& n = k.ColNodes[size_t(Nodes[p])];
    if (n.Level < 0) continue;
    const int upto = n.NodeType == ntTotal ? n.Level - 1 : n.Level;
    for (int l = 0; l <= upto && l < int(open.size()); ++l) {
      const TFramePart part = n.FrameParts[size_t(l)];
      if (n.NodeType != ntData || (part != fpBound && part != fpLeft)) continue;
      size_t e = p + 1;
      while (part == fpLeft && e < Nodes.size()) {
        const TFramePart q = k.ColNodes[size_t(Nodes[e])].FrameParts[size_t(l)];
        ++e;
        if (q == fpRight) break;
      }
      TZoneAspect a = With(Style(l == n.Level ? k.LevelAspect : k.HeaderAspect, 2), part, open[size_t(l)]->Alignment);
      a.Framed = false;
      const int x = Left + int(p) * cw;
      TRect r{x, Top + l * ch, x + int(e - p) * cw, Top + (l + 1) * ch};
      if (!Meets(r, C.ClipRect())) continue;
      C.Brush().Style = bsClear;
      C.Font().SetName(a.Font.Name);
      C.Font().SetSize(a.Font.Size);
      C.Font().SetColor(a.Font.Color);
      r.Left += 2;
      r.Right -= 2;
      C.DrawText(k.GetFilterText(open[size_t(l)], n.KeyRows[size_t(l)]), r, TextFlags(a.Alignment, EllipsisText));
      C.Brush().Style = bsSolid;
    }
  }
}

void TKwCubeGrid::PaintDataBlock(TEnhBitmap* B, TCanvas& C, int ColNode, int RowNode, int Left, int Top,
                                 bool Printing) {
  TKwCube& k = *FCube;
  const THeaderNode& cn = k.ColNodes[size_t(ColNode)];
  const THeaderNode& rn = k.RowNodes[size_t(RowNode)];
  const bool total = cn.NodeType == ntTotal || rn.NodeType == ntTotal;
  const int ch = k.CellHeight, s = Slots();
  const int sx = HPos() * k.CellWidth, sy = VPos() * ch * s;
  TZoneAspect data = k.DataAspect;
  data.ShadePercent = rn.Banded ? 10 : 0;
  for (int v = 0; v < s; ++v) {
    const TColumn* d = k.ShownDataColumns[size_t(v)];
    const TZoneAspect& base = total ? Style(k.TotalAspect, 4) : Style(data, 5);
    PaintCell(B, C, {Left, Top + v * ch, Left + k.CellWidth, Top + (v + 1) * ch}, With(base, fpBound, d->Alignment),
              k.GetValue(ColNode, RowNode, v), 0, sx, sy, Printing);
  }
}

// ---- the zones ----------------------------------------------------------------------------

void TKwCubeGrid::DoPaint(TEnhBitmap& Bitmap) {
  TKwCube& k = *FCube;
  TCanvas& C = Bitmap.Canvas();
  TEnhBitmap* B = &Bitmap;
  const int s = Slots(), ch = k.CellHeight, cw = k.CellWidth;
  const int sx = HPos() * cw, sy = VPos() * ch * std::max(1, s);
  const TZoneAspect& margin = k.MarginAspect;
  auto clipped = [&](const TRect& Zone, auto&& Body) {
    const int saved = C.SaveDC();
    C.IntersectClipRect(Zone);
    Body();
    C.RestoreDC(saved);
  };
  PaintCell(B, C, TopRect, k.TopAspect, "", 0, 0, 0, false);
  PaintCell(B, C, EmptyZoneRect, margin, "", 0, 0, 0, false);
  if (!k.HorzColumns.empty() && !EmptyZoneRect.IsEmpty()) PaintButton(C, EmptyZoneRect, k.HorzOpenColumns.empty());
  PaintCell(B, C, CornerRect, margin, "", 0, 0, 0, false);
  if (k.VertOpenColumns.empty() && !k.HorzColumns.empty())
    PaintButton(C, {CornerRect.Left, CornerRect.Top, CornerRect.Right, CornerRect.Top + ch},
                k.HorzOpenColumns.empty());
  PaintCell(B, C, TitleButtonRect, margin, "", 0, 0, 0, false);
  if (!k.VertColumns.empty()) PaintButton(C, TitleButtonRect, k.VertOpenColumns.empty());
  PaintCell(B, C, MarginRect, margin, "", 0, 0, 0, false);
  clipped(RowTitleRect, [&] { PaintTitles(B, C, k.VertOpenColumns, RowTitleRect, false); });
  if (s == 0) {
    PaintCell(B, C, ColTitleRect, margin, "", 0, 0, 0, false);
    PaintCell(B, C, ColHeaderRect, margin, "", 0, 0, 0, false);
    PaintCell(B, C, RowHeaderRect, margin, "", 0, 0, 0, false);
    PaintCell(B, C, DataRect, k.DataAspect, "", 0, 0, 0, false);
    return;
  }
  const int lh = ch * s;
  clipped(RowHeaderRect, [&] {
    PaintCell(B, C, RowHeaderRect, margin, "", 0, 0, sy, false);
    int y = RowHeaderRect.Top;
    for (int q = VPos(); q <= k.LastRowNode && y < RowHeaderRect.Bottom; ++q, y += lh)
      PaintRowLine(B, C, k.RowNodes[size_t(k.RowScroll[size_t(q)])], RowHeaderRect.Left, y, RowHeaderRect.Right, lh,
                   false);
  });
  clipped(ColTitleRect, [&] {
    PaintCell(B, C, ColTitleRect, margin, "", 0, 0, 0, false);
    PaintTitles(B, C, k.HorzOpenColumns, ColTitleRect, false);
  });
  clipped(ColHeaderRect, [&] {
    PaintCell(B, C, ColHeaderRect, margin, "", 0, sx, 0, false);
    std::vector<int32_t> shown;
    int x = ColHeaderRect.Left;
    for (int p = HPos(); p <= k.LastColNode && x < ColHeaderRect.Right; ++p, x += cw) {
      PaintColLine(B, C, k.ColNodes[size_t(k.ColScroll[size_t(p)])], x, ColHeaderRect.Top, cw, false);
      shown.push_back(k.ColScroll[size_t(p)]);
    }
    PaintColTexts(C, shown, ColHeaderRect.Left, ColHeaderRect.Top);
  });
  clipped(DataRect, [&] {
    PaintCell(B, C, DataRect, k.DataAspect, "", 0, sx, sy, false);
    int y = DataRect.Top;
    for (int q = VPos(); q <= k.LastRowNode && y < DataRect.Bottom; ++q, y += lh) {
      int x = DataRect.Left;
      for (int p = HPos(); p <= k.LastColNode && x < DataRect.Right; ++p, x += cw)
        PaintDataBlock(B, C, k.ColScroll[size_t(p)], k.RowScroll[size_t(q)], x, y, false);
    }
    // The current cell.
    if (k.CurCol >= 0 && k.CurCol <= k.LastColNode && k.CurRow >= 0 && k.CurRow <= MaxLine()) {
      const TRect r = DataCellRect(k.CurCol, k.CurRow);
      if (Meets(r, DataRect) && r.Left >= DataRect.Left && r.Top >= DataRect.Top) {
        const int v = k.CurRow % s;
        TZoneAspect cur = k.CursorAspect;
        cur.ScrollFollow = {true, true};
        cur.Alignment = k.ShownDataColumns[size_t(v)]->Alignment;
        PaintCell(B, C, r, cur, k.GetValue(k.ColScroll[size_t(k.CurCol)], k.RowScroll[size_t(k.CurRow / s)], v), 0,
                  sx, sy, false);
      }
    }
  });
}

void TKwCubeGrid::SyncBackBitmap() {
  if (FCube->BackBitmapFile == FBackFile) return;
  FBackFile = FCube->BackBitmapFile;
  TPicture picture;
  if (!FBackFile.empty()) {
    try {
      picture.LoadFromFile(FBackFile);
    } catch (const std::exception&) {
      // An unreadable picture leaves the plain colours.
    }
  }
  if (picture.Width() > 0 && picture.Height() > 0) BackBitmap.Assign(&picture.Bitmap());
  else BackBitmap.SetSize(0, 0);
}

void TKwCubeGrid::PaintTo(TEnhBitmap& Bitmap) {
  SyncBackBitmap();
  const TRect client = ClientRect();
  Bitmap.SetSize(std::max(1, client.Right), std::max(1, client.Bottom));
  Bitmap.Canvas().SelectClipRgn(nullptr);
  DoPaint(Bitmap);
  TCanvas& C = Bitmap.Canvas();
  // The drop mark, then the shaded image of the dragged title over it.
  if (!ShadeMarkRect.IsEmpty()) {
    const TRect m = ShadeMarkRect;
    C.Pen().Color = clBlack;
    C.Brush().Style = bsSolid;
    C.Brush().Color = clRed;
    const int cx = (m.Left + m.Right) / 2;
    if (DropKind == 2) {
      C.Polygon({{m.Left, m.Top + 4}, {m.Left + 4, m.Top}, {m.Left + 4, m.Top + 8}});
      C.Polygon({{m.Right - 1, m.Top + 4}, {m.Right - 5, m.Top}, {m.Right - 5, m.Top + 8}});
      C.Pen().Color = clRed;
      C.MoveTo(m.Left + 4, m.Top + 4);
      C.LineTo(m.Right - 5, m.Top + 4);
    } else {
      C.Polygon({{cx - 4, m.Top}, {cx + 4, m.Top}, {cx, m.Top + 8}});
      C.Polygon({{cx - 4, m.Bottom - 1}, {cx + 4, m.Bottom - 1}, {cx, m.Bottom - 9}});
    }
  }
  if (!ShadeObjRect.IsEmpty() && DraggedColumn) {
    const TRect o = ShadeObjRect;
    Bitmap.ShadeRect(o);
    Draw3DFrame(C, o, clBtnHighlight, clBtnShadow, 1, fpBound);
    C.Brush().Style = bsClear;
    C.Font().SetName(FCube->Font.Name);
    C.Font().SetSize(FCube->Font.Size);
    C.Font().SetColor(clBlack);
    C.TextOut(o.Left + 3, o.Top + 3, DraggedColumn->Caption);
    C.Brush().Style = bsSolid;
  }
  if (!ResizeLine.IsEmpty()) Bitmap.SetColoration(40, clBlack, ResizeLine);
}

void TKwCubeGrid::Paint() {
  ++PaintCount;
  PaintTo(*FBuffer);
  Canvas().Draw(0, 0, *FBuffer);
}

// ---- dragging ------------------------------------------------------------------------------

void TKwCubeGrid::DragObject(TMoveState State, TPoint Pos) {
  const TRect image{Pos.X - DragWidth / 2, Pos.Y - DragHeight / 2, Pos.X - DragWidth / 2 + DragWidth,
                    Pos.Y - DragHeight / 2 + DragHeight};
  auto handler = [&](TMoveState S) {
    if (DragState == 2) DragResize(S, Pos);
    else DragColumn(S, image, Pos);
  };
  if (State == msStart) {
    handler(msStart);
    DragObject(msMove, Pos);
    return;
  }
  if (State == msMove) {
    if (!DragStarted) {
      if (std::abs(Pos.X - DragStart.X) < DragThreshold && std::abs(Pos.Y - DragStart.Y) < DragThreshold) return;
      DragStarted = true;
    }
    handler(msMove);
    return;
  }
  if (!DragStarted && State == msDone) State = msCancel;
  handler(State);
}

namespace {
bool In(const TRect& R, TPoint P) { return P.X >= R.Left && P.X < R.Right && P.Y >= R.Top && P.Y < R.Bottom; }
}  // namespace

void TKwCubeGrid::DragColumn(TMoveState State, const TRect& ImageRect, TPoint Pos) {
  TKwCube& k = *FCube;
  if (!DraggedColumn) return;
  if (State == msStart) {
    DraggedColumn->Pressed = true;
    DropKind = 0;
    DropColumn = nullptr;
    Invalidate();
    return;
  }
  if (State == msMove) {
    TLocationInfo info;
    FindCell(Pos.X, Pos.Y, info);
    DropKind = 0;
    DropColumn = nullptr;
    ShadeMarkRect = {};
    const bool titleHit = info.Column && (info.Location == loColTitle || info.Location == loRowTitle ||
                                          info.Location == loHorzBtn || info.Location == loVertBtn ||
                                          info.Location == loResize);
    if (titleHit && info.Column != DraggedColumn) {
      const bool same = info.Axis == DragAxis;
      const TColumnList& so = DragAxis == 1 ? k.HorzOpenColumns : k.VertOpenColumns;
      const TColumnList& to = info.Axis == 1 ? k.HorzOpenColumns : k.VertOpenColumns;
      const int s = int(std::find(so.begin(), so.end(), DraggedColumn) - so.begin());
      const int t = int(std::find(to.begin(), to.end(), info.Column) - to.begin());
      DropKind = CubeDropKind(Pos.X, info.Rect, same, s, t);
      DropColumn = info.Column;
      DropAxis = info.Axis;
      const TRect& r = info.Rect;
      if (DropKind == 2) {
        const int cx = (r.Left + r.Right) / 2, cy = (r.Top + r.Bottom) / 2;
        ShadeMarkRect = {cx - 12, cy - 4, cx + 12, cy + 5};
      } else {
        const int x = DropKind == 1 ? r.Left : r.Right;
        ShadeMarkRect = {x - 4, r.Top - 8, x + 5, r.Bottom + 8};
      }
    } else if (k.HorzOpenColumns.empty() && DragAxis == 0 &&
               (In(EmptyZoneRect, Pos) || In(CornerRect, Pos) || In(ColTitleRect, Pos))) {
      DropKind = 4;
      ShadeMarkRect = EmptyZoneRect.IsEmpty() ? CornerRect : EmptyZoneRect;
    } else if (k.VertOpenColumns.empty() && DragAxis == 1 && (In(TitleButtonRect, Pos) || In(RowTitleRect, Pos))) {
      DropKind = 5;
      ShadeMarkRect = TitleButtonRect;
    }
    SetCursor(DropKind ? crHandPoint : crArrow);
    ShadeObjRect = ImageRect;
    Invalidate();
    return;
  }
  ShadeObjRect = ShadeMarkRect = {};
  DraggedColumn->Pressed = false;
  SetCursor(crDefault);
  const int kind = DropKind;
  TColumn* target = DropColumn;
  TColumn* dragged = DraggedColumn;
  DropKind = 0;
  DropColumn = nullptr;
  DraggedColumn = nullptr;
  Invalidate();
  if (State == msDone && kind != 0) {
    ApplyCubeDrop(k, dragged, DragAxis, kind, target, DropAxis);
    k.ComputeData(true);
  }
}

void TKwCubeGrid::DragResize(TMoveState State, TPoint Pos) {
  if (!DraggedColumn) return;
  const int clientW = ClientRect().Right, clientH = ClientRect().Bottom;
  if (State == msStart) {
    FResizeStart = Pos;
    ResizeLine = {DragRect.Right - 1, DragRect.Top, DragRect.Right + 2, clientH};
    DraggedColumn->Pressed = true;
    Invalidate();
    return;
  }
  if (State == msMove) {
    int left = DragRect.Right - 1 + (Pos.X - FResizeStart.X);
    left = std::max(left, DragRect.Left + kMinTitleWidth - 1);
    left = std::min(left, clientW - 3);
    if (left != ResizeLine.Left) {
      ResizeLine = {left, DragRect.Top, left + 3, clientH};
      Invalidate();
    }
    return;
  }
  const int width = ResizeLine.Left + 1 - DragRect.Left;
  TColumn* c = DraggedColumn;
  c->Pressed = false;
  DraggedColumn = nullptr;
  ResizeLine = {};
  SetCursor(crDefault);
  if (State == msDone && width != c->Width) {
    c->Width = width;
    if (DragAxis == 1 && !FCube->HorzOpenColumns.empty() && FCube->HorzOpenColumns.back() == c) FCube->CellWidth = width;
    FCube->ComputeData(true);
  }
  Invalidate();
}
