// The designer's mouse tools: the tool buttons and the default size of a
// new object, the insertion cross, the insertion drag (CreateObject), the
// move and resize drags, the zoom (SetScale, the zoom tool, the hand, the
// wheel) and the format brush. Each drag is a modal loop over PollMouseDrag
// inside the page's mouse-down handler; a second button cancels it and
// puts everything back.
#include <cmath>

#include "TavReport2/designer/KwFrDesigner.h"
#include "TavReport2/entry/KwFrDataSet.h"
#include "TavVcl/controls/KwButtons.h"
#include "platform/gui/Desktop.h"
#include "platform/gui/DragLoop.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Menus.h"
#include "platform/gui/ScrollBox.h"
#include "platform/gui/StdCtrls.h"
#include "platform/report/ReportModel.h"
#include "platform/report/ReportUi_p.h"
#include "platform/report/ReportWorkspace.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"

namespace {

bool IsDown(const TKwSpeedButton* B) { return B && B->Down(); }

double Snap(double V, long double Grid, bool On) {
  if (!On || Grid <= 0) return V;
  return static_cast<double>(std::nearbyint(static_cast<long double>(V) / Grid) * Grid);
}

std::string Cm(double Pixels) { return Format("%f", {Pixels / fr1cm}); }

TfrxComponent* Selected(const TList& L, int I) { return static_cast<TfrxComponent*>(L.Get(I)); }

}  // namespace

// ---- tool buttons --------------------------------------------------------------------------------

TfrxPoint TFastReportDsgn::GetDefaultObjectSize() const {
  TfrxPoint r;
  switch (FUnits) {
    case fuCentimetres: r = {2.5 * fr1cm, 0.5 * fr1cm}; break;
    case fuInches: r = {fr1in, 0.2 * fr1in}; break;
    case fuPixels: r = {80, 16}; break;
    case fuCharacters: r = {10 * fr1CharX, fr1CharY}; break;
    default: return r;
  }
  const bool snap = AltDown() ? !FGridAlign : FGridAlign;
  r.X = Snap(r.X, FGridX, snap);
  r.Y = Snap(r.Y, FGridY, snap);
  return r;
}

void TFastReportDsgn::SelectBtnObject() {
  FInsertKind = 0;
  if (FCrossVisible) {
    FCrossVisible = 0;
    if (Pb) Pb->Invalidate();
  }
  if (BtnObjectSelect) BtnObjectSelect->SetDown(true);
  FMouseMode = 0;
}

void TFastReportDsgn::BtnToolClick(TObject* Sender) {
  FInsertKind = 0;
  if (FCrossVisible) {
    FCrossVisible = 0;
    if (Pb) Pb->Invalidate();
  }
  if (ActiveControl()) SetActiveControl(nullptr);
  HideInplaceEdit();
  auto popupBeside = [](TKwSpeedButton* B, TPopupMenu* Menu) {
    if (!B || !Menu) return;
    const TPoint p = B->ClientToScreen(TPoint{B->Width(), 0});
    Menu->Popup(p.X, p.Y);
  };
  const std::pair<TKwSpeedButton*, int> kinds[] = {{BtnText, 20}, {BtnImage, 21}, {BtnSubReport, 22},
                                                   {BtnChart, 24}, {BtnRich, 25},  {BtnBarCode, 26},
                                                   {BtnBarCode2D, 27}};
  if (Sender == BtnBands) {
    popupBeside(BtnBands, PopupBands);
    SelectBtnObject();
    return;
  }
  if (Sender == BtnDraw) {
    // The menu's choice puts the drawing tool down again (MiDraw10Click).
    SelectBtnObject();
    popupBeside(BtnDraw, PopupDraw);
    return;
  }
  for (const auto& [b, k] : kinds)
    if (Sender == b) {
      FInsertKind = k;
      FObjectSize = GetDefaultObjectSize();
    }
}

void TFastReportDsgn::MiDraw10Click(TObject* Sender) {
  auto* item = dynamic_cast<TComponent*>(Sender);
  if (!item) return;
  for (int k = 1; k <= 10; ++k)
    if (item->Name() == "MiDraw" + std::to_string(k)) {
      if (BtnDraw) BtnDraw->SetDown(true);
      FInsertKind = k;
    }
}

void TFastReportDsgn::InvalidateCrossPoint(bool Show) {
  const bool due = Show || FCrossVisible;
  if (Show) {
    FCrossPoint = MousePoint();
    if (FInsertKind != 0) FCrossVisible = 1;
    const bool snap = AltDown() ? !FGridAlign : FGridAlign;
    if (FInsertKind >= 20 && FInsertKind <= 30 && snap) {
      const TfrxBandInfo* e = FBands ? FindBandByPos(MaxInt, MaxInt) : nullptr;
      const double b = e ? e->Band->Top() : 0;
      FCrossPoint.X = Snap(FCrossPoint.X, FGridX, true);
      FCrossPoint.Y = Snap(FCrossPoint.Y - b, FGridY, true) + b;
    }
  } else {
    FCrossVisible = 0;
  }
  if (due && Pb && FLockCount == 0) Pb->Invalidate();
}

// ---- inserting -------------------------------------------------------------------------------------

void TFastReportDsgn::CreateObject() {
  FMouseBusy = true;
  TfrxBandInfo* entry = FindBandByPos(MaxInt, MaxInt);
  TfrxBand* band = entry ? entry->Band : nullptr;
  const double ox = band ? band->Left() : 0, oy = band ? band->Top() : 0;
  const TfrxPoint p0 = MousePoint();
  FTrackRect.Left = p0.X;
  FTrackRect.Top = p0.Y;
  FSelectedObjects->Clear();
  FTrackKind = 1;
  int result;
  {
    TDragLoop loop(Pb, FDragInput);
    auto update = [&](const TfrxPoint& P, TShiftState Mods) {
      if (FInsertKind == 1) {
        const bool across = std::fabs(P.X - p0.X) >= std::fabs(P.Y - p0.Y);
        FTrackRect.Right = across ? P.X : p0.X;
        FTrackRect.Bottom = across ? p0.Y : P.Y;
      } else {
        FTrackRect.Right = P.X;
        FTrackRect.Bottom = P.Y;
      }
      const bool snap = Mods.Contains(ssAlt) ? !FGridAlign : FGridAlign;
      if (snap) {
        FTrackRect.Left = Snap(FTrackRect.Left, FGridX, true);
        FTrackRect.Right = Snap(FTrackRect.Right, FGridX, true);
        FTrackRect.Top = Snap(FTrackRect.Top - oy, FGridY, true) + oy;
        FTrackRect.Bottom = Snap(FTrackRect.Bottom - oy, FGridY, true) + oy;
      }
      if (FInsertKind >= 1 && FInsertKind <= 5) FCrossPoint = {FTrackRect.Left, FTrackRect.Top};
      Pb->Repaint();
    };
    update(p0, loop.Read().Modifiers);
    TfrxPoint last = p0;
    while ((result = PollMouseDrag(loop)) == 0) {
      const TfrxPoint p = MousePoint();
      if (p.X != last.X || p.Y != last.Y) {
        update(p, loop.Read().Modifiers);
        FCrossVisible = 0;
        last = p;
      }
    }
    FTrackKind = 0;
    HidePositionHint();
  }
  ++FLockCount;
  TfrxComponent* made = nullptr;
  if (result != -1) {
    TfrxRect t = FTrackRect;
    // Every kind but the diagonal lines gets an ordered rectangle: a
    // negative size would reach the objects otherwise.
    if (FInsertKind < 2 || FInsertKind > 5) NormalizeRect(t);
    TfrxRect r{static_cast<double>(RoundTo5(t.Left - ox)), static_cast<double>(RoundTo5(t.Top - oy)),
               static_cast<double>(RoundTo5(t.Right - ox)), static_cast<double>(RoundTo5(t.Bottom - oy))};
    if (FInsertKind < 1 || FInsertKind > 5) {
      const TfrxPoint d = GetDefaultObjectSize();
      if (r.Right == r.Left) r.Right = r.Left + d.X;
      if (r.Bottom == r.Top) r.Bottom = r.Top + d.Y;
    }
    const std::pair<TKwSpeedButton*, const TMetaClass*> tools[] = {
        {BtnText, &TfrxMemoView::StaticClass()},       {BtnImage, &TfrxPictureView::StaticClass()},
        {BtnSubReport, &TfrxSubreport::StaticClass()}, {BtnChart, &TfrxChartView::StaticClass()},
        {BtnRich, &TfrxRichView::StaticClass()},       {BtnBarCode, &TfrxBarCodeView::StaticClass()},
        {BtnBarCode2D, &TfrxBarcode2DView::StaticClass()}};
    for (const auto& [b, cls] : tools)
      if (!made && IsDown(b)) made = CreateTheObject(*cls, r);
    if (!made && IsDown(BtnTable)) {
      TfrxTavDataSet* ds = NewPipe(r);
      if (ds) ds->ManualTable = true;
      made = ds;
    } else if (!made && FInsertKind >= 1 && FInsertKind <= 5) {
      auto* l = static_cast<TfrxLineView*>(CreateTheObject(TfrxLineView::StaticClass(), r));
      l->ArrowSolid = true;
      l->ArrowLength = 10;
      l->ArrowWidth = 5;
      l->Diagonal = FInsertKind >= 2;
      l->ArrowEnd = FInsertKind == 3 || FInsertKind == 5;
      l->ArrowStart = FInsertKind == 4 || FInsertKind == 5;
      made = l;
    } else if (!made && FInsertKind >= 6 && FInsertKind <= 10) {
      auto* s = static_cast<TfrxShapeView*>(CreateTheObject(TfrxShapeView::StaticClass(), r));
      s->Shape = static_cast<TfrxShapeKind>(FInsertKind - 6);
      if (FInsertKind == 7) s->Curve = 2;
      made = s;
    } else if (!made) {
      frxShowMessage("Pas de bouton selectionne");
    }
  }
  SelectBtnObject();
  FMouseBusy = false;
  --FLockCount;
  if (!made) {
    Pb->Repaint();
    return;
  }
  // A container that adopted the object keeps it.
  if (band && made->Parent() == FPage) made->SetParent(band);
  AdjustHeightBands(nullptr);
  UpdatePageDimensions();
  FSelectedObjects->Clear();
  ReloadObjects();
  FSelectedObjects->Clear();
  FSelectedObjects->Add(made);
  SelectionChanged();
  // A subreport gets a new empty page, shown at once; one undo step for both.
  auto* sub = dynamic_cast<TfrxSubreport*>(made);
  if (sub) {
    auto* page = new TfrxReportPage(FReport);
    page->CreateUniqueName();
    sub->SetPage(page);
  }
  FModifiedBy = this;
  SetModified(true);
  if (sub) ReloadPages(FReport->PagesCount() - 1);
}

// ---- moving ----------------------------------------------------------------------------------------

void TFastReportDsgn::MoveObject() {
  FMouseBusy = true;
  struct TSaved {
    TfrxComponent* Object;
    double Left, Top;
    TfrxComponent* Parent;
  };
  std::vector<TSaved> saved;
  for (int i = 0; i < FSelectedObjects->Count(); ++i) {
    TfrxComponent* o = Selected(*FSelectedObjects, i);
    saved.push_back({o, o->Left(), o->Top(), o->Parent()});
  }
  auto hint = [&] {
    NotifyPosition(GetSelectionBounds());
    if (!saved.empty())
      ShowPositionHint("X = " + Cm(saved[0].Object->Left()) + " cm^Y = " + Cm(saved[0].Object->Top()) + " cm",
                       static_cast<TColor>(0xFDE8E3));
  };
  int result;
  {
    TDragLoop loop(Pb, FDragInput);
    const TPoint s = loop.Read().Pos;
    TPoint last = s;
    hint();
    while ((result = PollMouseDrag(loop)) == 0) {
      const TDragInputState st = loop.Read();
      const TPoint c = st.Pos;
      if (c.X == last.X && c.Y == last.Y) continue;
      const bool snap = st.Modifiers.Contains(ssAlt) ? !FGridAlign : FGridAlign;
      const double dx = Snap((c.X - s.X) / FScale, FGridX, snap);
      const double dy = Snap((c.Y - s.Y) / FScale, FGridY, snap);
      for (const TSaved& v : saved) {
        TfrxComponent* o = v.Object;
        TfrxComponent* p = o->Parent();
        if (!p || !v.Parent) continue;
        double l = static_cast<double>(RoundTo5(v.Left + v.Parent->Left() - p->Left() + dx));
        double t = static_cast<double>(RoundTo5(v.Top + v.Parent->Top() - p->Top() + dy));
        if (l < p->Left())
          l = p->Left();
        else if (l > p->Width() - o->Width())
          l = p->Width() - o->Width();
        bool found = false;
        if (!FBands->Empty()) {
          found = true;
          const double a = p->Top() + t;
          if (a > FBands->First()->Band->Top()) {
            for (TfrxBandInfo* e : *FBands) {
              TfrxBand* b = e->Band;
              if (b->Top() - 0.0001 <= a && a < b->Top() + b->Height() + 0.0001) {
                t = a - b->Top();
                if (b != p) {
                  o->SetParent(b);
                  p = b;
                }
                break;
              }
            }
          }
        }
        const double limit = found ? std::max(0.0, p->Height() - o->Height()) : p->Height() - o->Height();
        if (t < 0)
          t = 0;
        else if (t > limit)
          t = limit;
        o->SetTop(t);
        o->SetLeft(l);
      }
      Pb->Repaint();
      hint();
      last = c;
    }
    HidePositionHint();
  }
  FMouseMode = 0;
  if (result == -1) {
    for (const TSaved& v : saved) {
      if (v.Object->Parent() != v.Parent) v.Object->SetParent(v.Parent);
      v.Object->SetLeft(v.Left);
      v.Object->SetTop(v.Top);
    }
    Pb->Invalidate();
  }
  AdjustHeightBands(nullptr);
  UpdatePageDimensions();
  if (result != -1) {
    bool moved = false;
    for (const TSaved& v : saved) moved |= v.Object->Left() != v.Left || v.Object->Top() != v.Top;
    if (moved) {
      FModifiedBy = this;
      SetModified(true);
    }
  }
  FMouseBusy = false;
  Pb->Repaint();
}

// ---- resizing --------------------------------------------------------------------------------------

void TFastReportDsgn::ResizeItem() {
  if (FSelectedObjects->Count() == 0) return;
  FMouseBusy = true;
  const bool scaling = FSizerHit == 3 && FSizerCount == 1;
  FMouseMode = scaling ? 4 : 2;
  struct TSaved {
    TfrxComponent* Object;
    double Left, Top, Width, Height;
  };
  std::vector<TSaved> saved;
  for (int i = 0; i < FSelectedObjects->Count(); ++i) {
    TfrxComponent* o = Selected(*FSelectedObjects, i);
    saved.push_back({o, o->Left(), o->Top(), o->Width(), o->Height()});
  }
  const TfrxRect bounds = GetSelectionBounds();  // left, top, width, height
  TfrxComponent* first = saved[0].Object;
  auto sizeHint = [&] {
    ShowPositionHint("X = " + Cm(first->Left()) + " cm^Y = " + Cm(first->Top()) + " cm^Largeur = " +
                         Cm(first->Width()) + " cm^Hauteur = " + Cm(first->Height()) + " cm",
                     static_cast<TColor>(0xFDE8E3));
  };
  auto rightBottom = [&](double Kx, double Ky) {
    const TfrxComponent* rb = FRightBottomObject ? FRightBottomObject : first;
    NotifyPosition(TfrxRect{rb->Left() + rb->Width(), rb->Top() + rb->Height(), Kx, Ky});
  };
  Pb->Repaint();
  if (scaling) {
    rightBottom(1, 1);
  } else {
    sizeHint();
    NotifyPosition(TfrxRect{first->Left(), first->Top(), first->Width(), first->Height()});
  }
  const int hit = FSizerHit;
  int result;
  {
    TDragLoop loop(Pb, FDragInput);
    const TPoint s = loop.Read().Pos;
    TPoint last = s;
    while ((result = PollMouseDrag(loop)) == 0) {
      const TDragInputState st = loop.Read();
      const TPoint c = st.Pos;
      if (c.X == last.X && c.Y == last.Y) continue;
      last = c;
      double dx = (c.X - s.X) / FScale, dy = (c.Y - s.Y) / FScale;
      if (dx == 0 && dy == 0) continue;
      const bool snap = st.Modifiers.Contains(ssAlt) ? !FGridAlign : FGridAlign;
      if (scaling) {
        // An axis on which the selection has no extent keeps the factor 1.
        const double bw = bounds.Right, bh = bounds.Bottom;
        const double kx = bw == 0 ? 1 : static_cast<double>(RoundTo5(Snap(bw + dx, FGridX, snap) / bw));
        const double ky = bh == 0 ? 1 : static_cast<double>(RoundTo5(Snap(bh + dy, FGridY, snap) / bh));
        for (const TSaved& v : saved) {
          TfrxComponent* p = v.Object->Parent();
          const double pw = p ? p->Width() : 0;
          double l = (v.Left - bounds.Left) * kx + bounds.Left, t = (v.Top - bounds.Top) * ky + bounds.Top;
          double w = v.Width * kx, h = v.Height * ky;
          if (l < bounds.Left)
            l = bounds.Left;
          else if (p && l > pw)
            l = pw;
          if (t < bounds.Top) t = bounds.Top;
          w = std::max(w, 0.0);
          h = std::max(h, 0.0);
          if (p && l + w > pw) w = pw - l;
          v.Object->SetBounds(static_cast<double>(RoundTo5(l)), static_cast<double>(RoundTo5(t)),
                              static_cast<double>(RoundTo5(w)), static_cast<double>(RoundTo5(h)));
        }
        rightBottom(kx, ky);
      } else {
        dx = Snap(dx, FGridX, snap);
        dy = Snap(dy, FGridY, snap);
        const TSaved& v = saved[0];
        double l = first->Left(), t = first->Top(), w = first->Width(), h = first->Height();
        const bool left = hit == 0 || hit == 2 || hit == 6, top = hit == 0 || hit == 1 || hit == 4;
        const bool right = hit == 1 || hit == 3 || hit == 7, bottom = hit == 2 || hit == 3 || hit == 5;
        if (left) {
          const double edge = l + w;
          l = std::max(v.Left + dx, 0.0);
          w = edge - l;
          if (w < 0) {
            w = 0;
            l = edge;
          }
        }
        if (top) {
          const double edge = t + h;
          t = std::max(v.Top + dy, 0.0);
          h = edge - t;
          if (h < 0) {
            h = 0;
            t = edge;
          }
        }
        if (right) w = std::max(v.Width + dx, 0.0);
        if (bottom) h = std::max(v.Height + dy, 0.0);
        first->SetBounds(static_cast<double>(RoundTo8(l)), static_cast<double>(RoundTo8(t)),
                         static_cast<double>(RoundTo8(w)), static_cast<double>(RoundTo8(h)));
        NotifyPosition(TfrxRect{first->Left(), first->Top(), first->Width(), first->Height()});
        sizeHint();
      }
      Pb->Repaint();
    }
    HidePositionHint();
  }
  if (result == -1) {
    for (const TSaved& v : saved) v.Object->SetBounds(v.Left, v.Top, v.Width, v.Height);
  } else {
    bool changed = false;
    for (const TSaved& v : saved)
      changed |= v.Object->Left() != v.Left || v.Object->Top() != v.Top || v.Object->Width() != v.Width ||
                 v.Object->Height() != v.Height;
    if (changed) {
      FModifiedBy = this;
      SetModified(true);
      AdjustHeightBands(nullptr);
      UpdatePageDimensions();
    }
  }
  FMouseMode = 0;
  FMouseBusy = false;
  Pb->Repaint();
}

// ---- zoom, hand and wheel ----------------------------------------------------------------------------

void TFastReportDsgn::SetScale(double Value) {
  HideInplaceEdit();
  FScale = std::clamp(Value, 0.25, 20.0);
  if (FWorkspace) FWorkspace->Scale = FScale;
  if (ScaleCB) ScaleCB->SetText(std::to_string(static_cast<long long>(std::nearbyint(FScale * 100))) + "%");
  if (FPage) UpdatePageDimensions();
}

void TFastReportDsgn::HandZoom(bool ZoomIn) {
  FMouseBusy = true;
  const TfrxPoint p0 = MousePoint();
  FTrackRect.Left = p0.X;
  FTrackRect.Top = p0.Y;
  const double oldScale = FScale;
  auto update = [&](const TfrxPoint& P) {
    FTrackRect.Right = P.X;
    FTrackRect.Bottom = P.Y;
    FTrackKind = std::fabs(FTrackRect.Right - FTrackRect.Left) > 5 || std::fabs(FTrackRect.Bottom - FTrackRect.Top) > 5
                     ? 2
                     : 0;
    Pb->Repaint();
  };
  update(p0);
  auto scale = [&](double V) {
    ++FLockCount;
    SetScale(V);
    --FLockCount;
  };
  auto centre = [&] {
    ScrollBox->HorzScrollBar()->SetPosition(static_cast<int>(std::nearbyint(p0.X * FScale - ScrollBox->ClientWidth() / 2.0)));
    ScrollBox->VertScrollBar()->SetPosition(static_cast<int>(std::nearbyint(p0.Y * FScale - ScrollBox->ClientHeight() / 2.0)));
  };
  if (ZoomIn) {
    int result;
    {
      TDragLoop loop(Pb, FDragInput);
      TfrxPoint last = p0;
      while ((result = PollMouseDrag(loop)) == 0) {
        const TfrxPoint p = MousePoint();
        if (p.X != last.X || p.Y != last.Y) {
          update(p);
          last = p;
        }
      }
    }
    if (result == 1 && FTrackKind == 2) {
      const double w = std::fabs(FTrackRect.Right - FTrackRect.Left), h = std::fabs(FTrackRect.Bottom - FTrackRect.Top);
      const double fx = w / std::max(1, Pb->ClientWidth() - Pb->Left());
      const double fy = h / std::max(1, Pb->ClientHeight() - Pb->Top());
      scale(fx < fy ? Pb->ClientHeight() / h / oldScale : Pb->ClientWidth() / w / oldScale);
      ScrollBox->HorzScrollBar()->SetPosition(
          static_cast<int>(std::nearbyint(std::min(FTrackRect.Left, FTrackRect.Right) * FScale)));
      ScrollBox->VertScrollBar()->SetPosition(
          static_cast<int>(std::nearbyint(std::min(FTrackRect.Top, FTrackRect.Bottom) * FScale)));
    } else if (result == 1) {
      scale(FScale >= 1 ? std::ceil(FScale + 1) : std::ceil((FScale + 0.25) * 4) / 4);
      centre();
    }
  } else {
    if (FScale >= 2)
      scale(std::floor(FScale - 1));
    else if (FScale > 0.4)
      scale(std::floor((FScale - 0.25) * 4) / 4);
    centre();
  }
  FTrackKind = 0;
  FMouseBusy = false;
  Pb->Repaint();
}

void TFastReportDsgn::HandMove() {
  FMouseBusy = true;
  TControlScrollBar* h = ScrollBox->HorzScrollBar();
  TControlScrollBar* v = ScrollBox->VertScrollBar();
  const int h0 = h->Position(), v0 = v->Position();
  int result;
  {
    TDragLoop loop(Pb, FDragInput);
    const TPoint s = loop.Read().Pos;
    TPoint last = s;
    while ((result = PollMouseDrag(loop)) == 0) {
      const TPoint c = loop.Read().Pos;
      if (c.X == last.X && c.Y == last.Y) continue;
      h->SetPosition(h0 - (c.X - s.X));
      v->SetPosition(v0 - (c.Y - s.Y));
      ScrollBox->Repaint();
      last = c;
    }
  }
  FMouseBusy = false;
  if (result == -1) {
    h->SetPosition(h0);
    v->SetPosition(v0);
    ScrollBox->Repaint();
  }
}

void TFastReportDsgn::ScrollBoxMouseWheel(bool Down) {
  TControlScrollBar* v = ScrollBox->VertScrollBar();
  v->SetPosition(v->Position() + (Down ? 16 : -16));
}

// ---- the format brush and the in-place editor ------------------------------------------------------

void TFastReportDsgn::HandBrush() {
  if (FSelectedObjects->Count() == 0) return;
  auto* s = dynamic_cast<TfrxMemoView*>(Selected(*FSelectedObjects, 0));
  TfrxMemoView* t = MemoViewFromMouse();
  if (!s || !t || t == s) return;
  t->Color = s->Color;
  t->Font()->Assign(s->Font());
  t->Frame()->Assign(s->Frame());
  t->BrushStyle = s->BrushStyle;
  t->HAlign = s->HAlign;
  t->VAlign = s->VAlign;
  FModifiedBy = this;
  SetModified(true);
}

void TFastReportDsgn::InplaceEdit() {
  TfrxMemoView* m = MemoViewFromMouse();
  if (!m) {
    HideInplaceEdit();
    return;
  }
  FEditedMemo = m;
  FSelectedObjects->Clear();
  FSelectedObjects->Add(m);
  SelectionChanged();
  const int ox = ScrollBox->HorzScrollBar()->Position() - PbOffsetX;
  const int oy = ScrollBox->VertScrollBar()->Position() - PbOffsetY;
  Memo1->SetBounds(frxRound(m->AbsLeft() * FScale) - 3 - ox, frxRound(m->AbsTop() * FScale) - 1 - oy,
                   frxRound(m->Width() * FScale + 1) + 6, frxRound(m->Height() * FScale + 1) + 2);
  FEditWidth = Memo1->Width();
  FEditHeight = Memo1->Height();
  TFont& f = Memo1->Font();
  f.SetName(m->Font()->Name);
  f.SetSize(m->Font()->Size);
  f.SetColor(m->Font()->Color);
  f.SetStyle(m->Font()->Style);
  f.SetHeight(frxRound(f.Height() * FScale));
  Memo1->SetColor(m->Color == clNone ? static_cast<TColor>(0xFFFFFF) : m->Color);
  // The text stays UTF-8.
  Memo1->SetText(TrimTrailingControls(m->Text()));
  Memo1Change(Memo1);
  Memo1->SetModified(false);
  Memo1->SetVisible(true);
  if (Memo1->CanFocus()) Memo1->SetFocus();
  Memo1->SelectAll();
}

void TFastReportDsgn::Memo1Change(TObject*) {
  const int n = Memo1->Lines().Count();
  const int fh = Memo1->Font().Height();
  const int needH = n * (3 - fh) + 8;
  if (Memo1->Height() - fh < needH) Memo1->SetHeight(needH);
  Canvas().Font().Assign(&Memo1->Font());
  int needW = Memo1->Width();
  for (int i = 0; i < n; ++i) needW = std::max(needW, Canvas().TextWidth(Memo1->Lines()[i]) + 11);
  if (needW > Memo1->Width()) Memo1->SetWidth(needW);
}

void TFastReportDsgn::Memo1Exit(TObject*) {
  if (!Memo1->Modified() || !FEditedMemo) return;
  FEditedMemo->SetText(Memo1->GetText());
  Memo1->SetText(TrimTrailingControls(FEditedMemo->Text()));
  Memo1Change(Memo1);
  Memo1->SetModified(false);
  SetModified(true);
}

void TFastReportDsgn::HideInplaceEdit() {
  if (!Memo1 || !Memo1->Visible()) return;
  Memo1Exit(Memo1);
  Memo1->SetVisible(false);
  if (FEditedMemo) {
    if (Memo1->Width() != FEditWidth) FEditedMemo->SetWidth((Memo1->Width() - 5) / FScale);
    if (Memo1->Height() != FEditHeight) FEditedMemo->SetHeight((Memo1->Height() - 2) / FScale);
  }
  FEditedMemo = nullptr;
}
