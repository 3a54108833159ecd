// The designer window's bands: a band of a kind inserted where that kind
// belongs (with the band it pairs with), a band deleted with everything
// that hangs on it, the band entries found by class or by a point of the
// paint box, and the alignment of the views inside one band.
#include <algorithm>
#include <cmath>

#include "TavReport2/designer/KwFrDesigner.h"
#include "TavVcl/controls/KwButtons.h"
#include "platform/gui/ScrollBox.h"
#include "platform/report/ReportModel.h"
#include "platform/report/ReportWorkspace.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"

namespace {

bool Is(const TfrxBandInfo* E, const TMetaClass& C) { return E && E->Band && E->Band->ClassType().InheritsFrom(C); }

TfrxBandInfo* ChainEnd(TfrxBandInfo* E) {
  while (E && E->Child && E->Child != E) E = E->Child;
  return E;
}

// The top of a band, a report coordinate.
double TopOf(const TfrxBandInfo* E) { return E ? E->Band->Top() : 10000; }

}  // namespace

TfrxBand* TFastReportDsgn::CreateBand(const TMetaClass& BandClass, TfrxBandInfo* Reference, bool Modify) {
  if (!FPage) return nullptr;
  double top = 10000;
  double height;
  switch (FUnits) {
    case fuCentimetres: height = 5 * fr01cm; break;
    case fuInches: height = 3 * fr01in; break;
    case fuPixels: height = 20; break;
    case fuCharacters: height = fr1CharY; break;
    default: height = 0;
  }
  const TMetaClass& C = BandClass;
  if (&C == &TfrxMasterData::StaticClass()) {
    TfrxBandInfo* last = nullptr;
    for (TfrxBandInfo* e : *FBands)
      if (Is(e, TfrxColumnHeader::StaticClass()) || Is(e, TfrxPageHeader::StaticClass()) ||
          Is(e, TfrxReportTitle::StaticClass()))
        last = e;
    top = last ? TopOf(ChainEnd(last)) + 1 : 0;
  } else if (C.InheritsFrom(TfrxDataBand::StaticClass())) {
    TfrxBandInfo* e = Reference;
    if (e && e->Footer) e = e->Footer;
    top = TopOf(ChainEnd(e)) + 1;
  } else if (&C == &TfrxChild::StaticClass() || &C == &TfrxFooter::StaticClass()) {
    top = TopOf(Reference) + 1;
  } else if (&C == &TfrxHeader::StaticClass()) {
    top = TopOf(Reference) - 1;
  } else if (&C == &TfrxGroupHeader::StaticClass()) {
    if (Reference && Reference->Group && !Reference->Group->Items.Empty())
      top = TopOf(ChainEnd(Reference->Group->Items.Last())) + 1;
    else if (Reference && Reference->Header)
      top = TopOf(Reference->Header) - 1;
    else
      top = TopOf(Reference) - 1;
  } else if (&C == &TfrxGroupFooter::StaticClass()) {
    if (Reference && Reference->Group && Reference->Group->Footer && !Reference->Group->Footer->Items.Empty()) {
      top = TopOf(Reference->Group->Footer->Items.Last()) - 1;
    } else if (Reference) {
      const int i = FBands->IndexOf(Reference);
      TfrxBandInfo* found = Reference;
      for (int j = i + 1; j < FBands->Count(); ++j) {
        TfrxBandInfo* e = FBands->Items(j);
        found = e;
        const TfrxBand* b = e->Band;
        const bool skip = dynamic_cast<const TfrxHeader*>(b) || dynamic_cast<const TfrxFooter*>(b) ||
                          dynamic_cast<const TfrxGroupHeader*>(b) || dynamic_cast<const TfrxGroupFooter*>(b) ||
                          dynamic_cast<const TfrxChild*>(b) ||
                          (dynamic_cast<const TfrxDataBand*>(b) && b->BandNumber() > Reference->Band->BandNumber());
        if (!skip) break;
      }
      top = TopOf(found) + 1;
    }
  }

  auto* band = static_cast<TfrxBand*>(TfrxComponent::DesignCreate(C, FPage));
  band->CreateUniqueName();
  band->SetTop(top);
  if (auto* page = dynamic_cast<TfrxReportPage*>(FPage)) band->SetWidth(page->Width());
  band->SetHeight(height);
  FObjects->Add(band);

  if (&C == &TfrxReportTitle::StaticClass())
    CreateBand(TfrxReportSummary::StaticClass(), nullptr, false);
  else if (&C == &TfrxPageHeader::StaticClass())
    CreateBand(TfrxPageFooter::StaticClass(), nullptr, false);
  else if (&C == &TfrxColumnHeader::StaticClass())
    CreateBand(TfrxColumnFooter::StaticClass(), nullptr, false);
  else if (&C == &TfrxChild::StaticClass()) {
    if (Reference) {
      auto* child = static_cast<TfrxChild*>(band);
      child->SetChild(Reference->Band->Child());
      Reference->Band->SetChild(child);
    }
  } else if (&C == &TfrxHeader::StaticClass())
    CreateBand(TfrxFooter::StaticClass(), ChainEnd(Reference), false);
  else if (&C == &TfrxGroupHeader::StaticClass())
    CreateBand(TfrxGroupFooter::StaticClass(), Reference, false);

  if (Modify) {
    FWorkspace->AdjustBands();
    UpdatePageDimensions();
    FModifiedBy = BtnBands;
    SetModified(true);
  }
  return band;
}

namespace {
// The data level below a data band's class, nullptr below the sixth.
const TMetaClass* LevelBelow(const TfrxBand* Band) {
  const int n = Band->BandNumber();
  return n >= 6 && n < 11 ? frxBandClass(n + 1) : nullptr;
}
}  // namespace

void TFastReportDsgn::FreeDeeperLevels(TfrxBand* Band) {
  const TMetaClass* below = LevelBelow(Band);
  if (!below) return;
  TfrxBandInfo* e = FindBand(*below);
  if (!e) return;
  TfrxBand* deeper = e->Band;
  FreeDeeperLevels(deeper);
  // Freeing takes entries out of the list: find this one again.
  if (TfrxBandInfo* again = FBands->Find(deeper)) FreeBand(nullptr, again, false);
}

void TFastReportDsgn::FreeBand(const TMetaClass* BandClass, TfrxBandInfo* Entry, bool Modify) {
  if (!Entry && BandClass) Entry = FindBand(*BandClass);
  if (!Entry) return;
  TfrxBand* band = Entry->Band;
  // The entries below are freed with their bands: work by bands.
  if (!dynamic_cast<TfrxChild*>(band)) {
    std::vector<TfrxBand*> chain;
    for (TfrxBandInfo* c = Entry->Child; c && c != Entry; c = c->Child) {
      if (std::find(chain.begin(), chain.end(), c->Band) != chain.end()) break;
      chain.push_back(c->Band);
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
      if (TfrxBandInfo* c = FBands->Find(*it)) FreeBand(nullptr, c, false);
  }
  Entry = FBands->Find(band);
  if (!Entry) return;
  const int n = band->BandNumber();
  if (n == 0 || n == 2 || n == 4 || n == 12 || n == 15) {
    if (Entry->Footer && Entry->Footer != Entry) FreeBand(nullptr, Entry->Footer, false);
  } else if (dynamic_cast<TfrxDataBand*>(band)) {
    if (Modify) FreeDeeperLevels(band);
    Entry = FBands->Find(band);
    if (Entry && Entry->Header && Entry->Header != Entry) FreeBand(nullptr, Entry->Header, false);
  } else if (dynamic_cast<TfrxChild*>(band)) {
    if (Entry->Child && Entry->Header) Entry->Header->Band->SetChild(dynamic_cast<TfrxChild*>(Entry->Child->Band));
  }
  FSelectedObjects->Remove(band);
  FObjects->Remove(band);
  // Freeing the band takes its entry out of the workspace's list.
  delete band;
  if (Modify) {
    FSelectedObjects->Clear();
    FSelectedObjects->Add(FPage);
    ReloadObjects();
    SelectionChanged();
    FModifiedBy = BtnBands;
    SetModified(true);
  }
}

TfrxBandInfo* TFastReportDsgn::FindBand(const TMetaClass& BandClass) const {
  for (TfrxBandInfo* e : *FBands)
    if (Is(e, BandClass)) return e;
  return nullptr;
}

TfrxBandInfo* TFastReportDsgn::FindBandByPos(int X, int Y) const {
  if (X == MaxInt) {
    const TPoint p = ScrollBox->ScreenToClient(GetCursorPos());
    X = p.X + ScrollBox->HorzScrollBar()->Position() - PbOffsetX;
    Y = p.Y + ScrollBox->VertScrollBar()->Position() - PbOffsetY;
  }
  for (TfrxBandInfo* e : *FBands)
    if (X >= e->BandRect.Left && X < e->BandRect.Right && Y >= e->BandRect.Top && Y < e->BandRect.Bottom) return e;
  return nullptr;
}

void TFastReportDsgn::SelectBand(int X, int Y) {
  if (TfrxBandInfo* e = FindBandByPos(X, Y))
    FSelectedObjects->Add(e->Band);
  else
    FSelectedObjects->Add(FPage);
}

void TFastReportDsgn::AdjustHeightBands(TfrxBand* Band) {
  if (Band)
    FWorkspace->AdjustBandHeight(Band);
  else
    for (TfrxBandInfo* e : *FBands) FWorkspace->AdjustBandHeight(e->Band);
  FWorkspace->AdjustBands();
}

// ---- alignment -----------------------------------------------------------------------------------

namespace {

struct TAlignItem {
  std::string Key;
  TfrxView* View;
};

bool SameLine(const TfrxView* A, const TfrxView* B) {
  return A->AbsTop() < B->AbsTop() + B->Height() - 0.0001 && B->AbsTop() < A->AbsTop() + A->Height() - 0.0001;
}

void AlignView(std::vector<TAlignItem>& Items, int I, int D, double BandWidth) {
  TfrxView* v = Items[static_cast<size_t>(I)].View;
  TfrxView* n = nullptr;
  for (int k = I; k >= 0 && k < static_cast<int>(Items.size()); k -= D) {
    TfrxView* o = Items[static_cast<size_t>(k)].View;
    if (o == v || !SameLine(o, v)) continue;
    if (v->Align == baWidth) {
      if (D == 1 && v->Left() < o->Left()) continue;
      if (D == -1 && v->Left() + v->Width() > o->Left() + o->Width()) continue;
    }
    n = o;
    break;
  }
  auto clamp = [&](double x) { return std::max(0.0, std::min(x, BandWidth - v->Width())); };
  if (D == 1 && (v->Align == baLeft || v->Align == baWidth))
    v->SetLeft(n ? clamp(n->Left() + n->Width()) : 0);
  else if (v->Align == baRight)
    v->SetLeft(n ? clamp(n->Left() - v->Width()) : clamp(BandWidth - v->Width()));
  else if (D == -1 && v->Align == baWidth)
    v->SetWidth(n ? n->Left() - v->Left() : BandWidth - v->Left());
}

}  // namespace

std::string TFastReportDsgn::AlignKey(double Left) {
  return Left >= 0 ? "1" + FormatDecimalComma(Left, 2, 9) : "0" + FormatDecimalComma(-Left, 2, 9);
}

long double TFastReportDsgn::AlignChildren(TfrxBand* Band) {
  if (!Band) return 0;
  std::vector<TAlignItem> items;
  for (TfrxComponent* c : Band->Objects())
    if (auto* v = dynamic_cast<TfrxView*>(c)) items.push_back({AlignKey(v->Left()), v});
  // A sorted list with duplicates: equal keys keep their order of insertion.
  std::stable_sort(items.begin(), items.end(),
                   [](const TAlignItem& a, const TAlignItem& b) { return CompareText(a.Key, b.Key) < 0; });
  const double w = Band->Width(), h = Band->Height();
  const int count = static_cast<int>(items.size());
  for (int i = 0; i < count; ++i)
    if (items[static_cast<size_t>(i)].View->Align == baLeft || items[static_cast<size_t>(i)].View->Align == baWidth)
      AlignView(items, i, 1, w);
  for (int i = count - 1; i >= 0; --i)
    if (items[static_cast<size_t>(i)].View->Align == baRight || items[static_cast<size_t>(i)].View->Align == baWidth)
      AlignView(items, i, -1, w);
  double bottom = 0;
  for (TfrxComponent* c : Band->Objects()) {
    auto* v = dynamic_cast<TfrxView*>(c);
    if (!v) continue;
    if (v->Align == baCenter)
      v->SetLeft(std::max(0.0, (w - v->Width()) / 2));
    else if (v->Align == baBottom)
      v->SetTop(std::max(0.0, h - v->Height()));
    else if (v->Align == baClient)
      v->SetBounds(0, 0, w, h);
    bottom = std::max(bottom, v->Top() + v->Height());
  }
  return bottom;
}
