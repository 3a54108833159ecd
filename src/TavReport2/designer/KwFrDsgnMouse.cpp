// The designer window's page mouse: the cursor and the handle or band
// strip under the mouse, what a click starts (a tool's action, an object
// resize, the band or object menu, a frame selection, an insertion, a move
// or a band resize), the click selection with its container rules, and the
// band-height drag.
#include <cmath>

#include "TavReport2/designer/KwFrDesigner.h"
#include "TavVcl/controls/KwButtons.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/Cursors.h"
#include "platform/gui/DragLoop.h"
#include "platform/gui/Menus.h"
#include "platform/gui/ScrollBox.h"
#include "platform/report/ReportModel.h"
#include "platform/report/ReportWorkspace.h"
#include "platform/rtl/Classes.h"

namespace {

bool Down(const TKwSpeedButton* B) { return B && B->Down(); }

const TCursor HandleCursors[8] = {crSizeNWSE, crSizeNESW, crSizeNESW, crSizeNWSE,
                                  crSizeNS,   crSizeNS,   crSizeWE,   crSizeWE};

}  // namespace

void TFastReportDsgn::FindSizerIndex(int X, int Y) {
  FSizerIndex = -1;
  for (int i = 0; i < FBands->Count(); ++i) {
    const TRect& r = FBands->Items(i)->SizerRect;
    if (X >= r.Left && X < r.Right && Y >= r.Top && Y < r.Bottom) {
      FSizerIndex = i;
      return;
    }
  }
}

void TFastReportDsgn::PbMouseMove(TObject*, TShiftState, int X, int Y) {
  if (FMouseBusy) return;
  if (FMouseMode == 0)
    if (TfrxBandInfo* e = FindBandByPos(X, Y))
      NotifyPosition(TfrxRect{X - e->Band->Left(), Y - e->Band->Top(), 0, 0});
  TCursor cursor = crDefault;
  if (Down(BtnHandMove))
    cursor = crFrHand;
  else if (Down(BtnZoom))
    cursor = crFrZoom;
  else if (Down(BtnBrush))
    cursor = crFrFormat;
  else if (Down(BtnInplaceEdit))
    cursor = crIBeam;
  else if (Down(BtnDraw))
    cursor = crFrDraw;
  else if (Down(BtnBands) || Down(BtnTable) || Down(BtnText) || Down(BtnSubReport) || Down(BtnChart) ||
           Down(BtnRich) || Down(BtnBarCode) || Down(BtnBarCode2D) || Down(BtnImage))
    cursor = crCross;
  if (Down(BtnObjectSelect)) {
    FSizerHit = -1;
    for (int i = 0; i < FSizerCount; ++i) {
      const TRect& r = FSizerRects[i];
      if (X >= r.Left && X < r.Right && Y >= r.Top && Y < r.Bottom) {
        FSizerHit = FSizerCount == 1 ? 3 : i;
        break;
      }
    }
    if (FSizerHit >= 0) {
      cursor = HandleCursors[FSizerHit];
    } else {
      FindSizerIndex(X, Y);
      if (FSizerIndex < 0) {
        cursor = crDefault;
      } else {
        cursor = crVSplit;
        const TfrxBand* b = FBands->Items(FSizerIndex)->Band;
        FMouseMode = 3;
        NotifyPosition(TfrxRect{b->Width(), b->Height(), 0, 0});
        FMouseMode = 0;
      }
    }
  }
  Pb->SetCursor(cursor);
  InvalidateCrossPoint(FInsertKind != 0);
}

TfrxComponent* TFastReportDsgn::ObjectAt(int X, int Y, bool Containers, bool& ContainerTook) {
  ContainerTook = false;
  for (int i = FObjects->Count() - 1; i >= 0; --i) {
    auto* c = dynamic_cast<TfrxReportComponent*>(static_cast<TObject*>(FObjects->Get(i)));
    if (!c || dynamic_cast<TfrxBand*>(c) || !HitTest(c, X, Y)) continue;
    if (Containers && c->IsContainer()) {
      if (c->ContainerMouseDown(this, X, Y)) {
        ContainerTook = true;
      } else {
        const std::vector<TfrxComponent*> inner = c->GetContainerObjects();
        for (auto it = inner.rbegin(); it != inner.rend(); ++it)
          if ((*it)->Pickable() && HitTest(*it, X, Y)) return *it;
      }
    }
    return c;
  }
  return nullptr;
}

bool TFastReportDsgn::ClickSelection(int X, int Y, TShiftState Shift, bool Right) {
  bool took = false;
  TfrxComponent* hit = ObjectAt(X, Y, !Right, took);
  if (!hit) {
    if (Right) return false;
    FSelectedObjects->Clear();
    SelectBand(X, Y);
    FMouseMode = 6;
    return true;
  }
  if (Shift.Contains(ssShift)) {
    if (FSelectedObjects->IndexOf(hit) >= 0)
      FSelectedObjects->Remove(hit);
    else
      FSelectedObjects->Add(hit);
  } else if (FSelectedObjects->IndexOf(hit) < 0) {
    FSelectedObjects->Clear();
    FSelectedObjects->Add(hit);
  }
  if (!Right) {
    if (FSelectedObjects->Count() == 0) {
      FSelectedObjects->Add(FPage);
      FMouseMode = 0;
    } else {
      FSelectedObjects->Remove(FPage);
      if (took)
        FMouseMode = 10;
      else
        FMouseMode = 1;
    }
  }
  return true;
}

bool TFastReportDsgn::EditAt(int X, int Y) {
  bool took = false;
  TfrxComponent* hit = ObjectAt(X, Y, true, took);
  if (!hit)
    if (TfrxBandInfo* e = FindBandByPos(X, Y)) hit = e->Band;
  auto* band = dynamic_cast<TfrxDataBand*>(hit);
  if (!dynamic_cast<TfrxMemoView*>(hit) && !dynamic_cast<TfrxPictureView*>(hit) && !(band && FDataSetDialog))
    return false;
  FSelectedObjects->Clear();
  FSelectedObjects->Add(hit);
  SelectionChanged();
  Pb->Repaint();
  if (band)
    FDataSetDialog(band);
  else
    EditItem();
  return true;
}

void TFastReportDsgn::PbMouseDown(TObject*, TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (FMouseBusy) return;
  KeyProcFocus();
  auto call = [](const std::function<void()>& F) {
    if (F) F();
  };
  if (Down(BtnHandMove)) return call(FMouseTools.HandMove);
  if (Down(BtnZoom)) {
    if (FMouseTools.HandZoom) FMouseTools.HandZoom(Button != mbRight);
    return;
  }
  if (Down(BtnBrush)) return call(FMouseTools.HandBrush);
  if (Down(BtnInplaceEdit)) return call(FMouseTools.InplaceEdit);
  // A double click edits what it hits: a text or a picture in its dialog,
  // a data band in the data-set dialog.
  if (Button == mbLeft && Shift.Contains(ssDouble) && EditAt(X, Y)) return;
  if (FSizerHit != -1) return call(FMouseTools.ResizeItem);
  if (Button == mbRight) {
    FindSizerIndex(X, Y);
    if (FSizerIndex >= 0) {
      TfrxBandInfo* e = FBands->Items(FSizerIndex);
      const TPoint p = Pb->ClientToScreen(TPoint{X, e->SizerRect.Bottom});
      if (FMouseTools.BandMenu)
        FMouseTools.BandMenu(e, p);
      else if (PopupSizer)
        PopupSizer->Popup(p.X, p.Y);
      return;
    }
    if (ClickSelection(X, Y, Shift, true)) {
      Pb->Repaint();
      SelectionChanged();
    }
    return call(FMouseTools.RightClick);
  }
  FMouseMode = 0;
  bool changed = false, repaint = false;
  if (Shift.Contains(ssCtrl)) {
    FSelectedObjects->Clear();
    FSelectedObjects->Add(FPage);
    FMouseMode = 6;
    changed = repaint = true;
  } else {
    FindSizerIndex(X, Y);
    if (FSizerIndex >= 0) {
      FMouseMode = 3;
    } else if (Down(BtnText) || Down(BtnImage) || Down(BtnSubReport) || Down(BtnChart) || Down(BtnRich) ||
               Down(BtnBarCode) || Down(BtnBarCode2D) || Down(BtnDraw) || Down(BtnTable)) {
      FSelectedObjects->Clear();
      FSelectedObjects->Add(FPage);
      FMouseMode = 7;
      changed = true;
    } else {
      ClickSelection(X, Y, Shift, false);
      changed = repaint = true;
    }
  }
  if (changed) SelectionChanged();
  if (repaint) Pb->Repaint();
  // A drag whose unit is not there yet ends at once (the handles show again).
  const std::function<void()>* drag =
      FMouseMode == 7 ? &FMouseTools.CreateObject : FMouseMode == 1 ? &FMouseTools.MoveObject : nullptr;
  if (drag && !*drag) {
    FMouseMode = 0;
    Pb->Invalidate();
    return;
  }
  switch (FMouseMode) {
    case 7: return call(FMouseTools.CreateObject);
    case 3: return ResizeBand(FBands->Items(FSizerIndex));
    case 1: return call(FMouseTools.MoveObject);
    case 6: return SelectObject();
    case 0: return;
    default: Beep();
  }
}

void TFastReportDsgn::ShowBandHeight(const TfrxBand* B) {
  ShowPositionHint("Hauteur = " + FormatDecimalComma(B->Height() / fr1cm, 2) + " cm", static_cast<TColor>(0xFDE8E3));
  NotifyPosition(TfrxRect{B->Width(), B->Height(), 0, 0});
}

void TFastReportDsgn::FitPaintBoxHeight(bool Always) {
  if (FBands->Empty()) return;
  const TfrxBand* last = FBands->Last()->Band;
  const int h = frxRound((last->Top() + last->Height() + 20) * FScale);
  if (Always ? Pb->Height() != h : Pb->Height() < h) Pb->SetHeight(h + 300);
}

void TFastReportDsgn::ResizeBand(TfrxBandInfo* Info) {
  if (!Info) return;
  TfrxBand* b = Info->Band;
  FSelectedObjects->Clear();
  FSelectedObjects->Add(b);
  SelectionChanged();
  FMouseBusy = true;
  const double startHeight = b->Height();
  int result;
  {
    TDragLoop loop(Pb, FDragInput);
    const int startY = loop.Read().Pos.Y;
    int lastY = startY;
    Pb->Repaint();
    ShowBandHeight(b);
    double h = startHeight;
    while ((result = PollMouseDrag(loop)) == 0) {
      const TDragInputState st = loop.Read();
      if (st.Pos.Y != lastY) {
        h = startHeight + (st.Pos.Y - startY) / FScale;
        const bool snap = st.Modifiers.Contains(ssAlt) ? !FGridAlign : FGridAlign;
        if (snap && FGridY > 0) h = static_cast<double>(std::nearbyint(h / static_cast<double>(FGridY)) * FGridY);
      }
      if (h != b->Height()) {
        b->SetHeight(static_cast<double>(RoundTo5(h)));
        const double lowest = static_cast<double>(AlignChildren(b));
        if (b->Height() < lowest) b->SetHeight(lowest);
        AdjustHeightBands(b);
        FitPaintBoxHeight(false);
        Pb->Repaint();
        ShowBandHeight(b);
      }
      lastY = st.Pos.Y;
    }
    HidePositionHint();
  }
  FMouseBusy = false;
  FMouseMode = 0;
  if (result == -1) {
    b->SetHeight(startHeight);
    AdjustHeightBands(b);
    Pb->Invalidate();
  } else {
    FModifiedBy = this;
    SetModified(true);
  }
  FitPaintBoxHeight(true);
}

// ---- the designer's cursors ----------------------------------------------------------------------

void RegisterDesignerCursors() {
  if (CursorRegistered(crFrHand)) return;
  auto make = [](TCursor Id, TPoint Hot, const std::function<void(TCanvas&)>& Draw) {
    TBitmap b;
    b.SetSize(32, 32);
    TCanvas& c = b.Canvas();
    c.SetBrushColor(clFuchsia);
    c.FillRect(TRect{0, 0, 32, 32});
    c.Pen().Color = clBlack;
    c.Pen().Width = 1;
    c.SetBrushColor(clWhite);
    Draw(c);
    RegisterCursor(Id, b, Hot);
  };
  // An open hand: palm and four fingers.
  make(crFrHand, TPoint{10, 10}, [](TCanvas& c) {
    for (int i = 0; i < 4; ++i) c.RoundRect(TRect{5 + i * 4, 3 + (i == 0 || i == 3 ? 3 : 0), 10 + i * 4, 16}, 4, 4);
    c.RoundRect(TRect{0, 11, 7, 16}, 4, 4);
    c.RoundRect(TRect{4, 13, 21, 25}, 6, 6);
  });
  // A magnifying glass.
  make(crFrZoom, TPoint{7, 7}, [](TCanvas& c) {
    c.Ellipse(TRect{1, 1, 14, 14});
    c.Pen().Width = 3;
    c.MoveTo(12, 12);
    c.LineTo(19, 19);
  });
  // The format brush: handle and bristles, the tip at the top left.
  make(crFrFormat, TPoint{2, 2}, [](TCanvas& c) {
    c.Rectangle(TRect{1, 1, 14, 7});
    c.Rectangle(TRect{6, 7, 9, 19});
  });
  // A pencil, its point at the bottom left.
  make(crFrDraw, TPoint{1, 18}, [](TCanvas& c) {
    c.Polygon({TPoint{1, 18}, TPoint{3, 12}, TPoint{14, 1}, TPoint{18, 5}, TPoint{7, 16}});
  });
}
