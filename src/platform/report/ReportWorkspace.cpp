// The workspace's band bookkeeping: arranging the bands of a page and
// linking their entries, fitting a band to its objects, grouping the
// selection; and the designer restrictions.
#include "platform/report/ReportWorkspace.h"

#include <algorithm>
#include <map>
#include <set>

#include "platform/report/ReportModel.h"

namespace frxworkspace {

// Where a kind of band stands on the page: the opening page-level bands,
// the bands of the data, the closing page-level bands.
int Section(const TfrxBand* Band) {
  switch (Band->BandNumber()) {
    case 0: return 0;   // report title
    case 2: return 1;   // page header
    case 15: return 2;  // column header
    case 1: return 4;   // report summary
    case 16: return 5;  // column footer
    case 3: return 6;   // page footer
    case 17: return 7;  // overlay
    default: return 3;
  }
}

bool IsDataBand(const TfrxBand* Band) { return Band->BandNumber() >= 6 && Band->BandNumber() <= 11; }

// The last entry of the child chain that starts at Entry.
TfrxBandInfo* ChainEnd(TfrxBandInfo* Entry) {
  std::set<TfrxBandInfo*> seen;
  while (Entry->Child && seen.insert(Entry).second) Entry = Entry->Child;
  return Entry;
}

void ClearLinks(TfrxBandInfo* Entry, const TfrxBandInfo* Gone) {
  for (TfrxBandInfo** link : {&Entry->Child, &Entry->Group, &Entry->Header, &Entry->Footer, &Entry->DataEntry, &Entry->LastEntry})
    if (*link == Gone) *link = nullptr;
  Entry->Items.Remove(const_cast<TfrxBandInfo*>(Gone));
}

TfrxDesignerComp*& CurrentDesignerComp() {
  static TfrxDesignerComp* current = nullptr;
  return current;
}

}  // namespace frxworkspace

using namespace frxworkspace;

// ---- TfrxBands --------------------------------------------------------------------

TfrxBands::~TfrxBands() { Clear(); }

TfrxBandInfo* TfrxBands::Items(int Index) const {
  if (Index < 0 || Index >= Count()) throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  return FItems[static_cast<size_t>(Index)];
}

int TfrxBands::IndexOf(const TfrxBandInfo* Entry) const {
  auto it = std::find(FItems.begin(), FItems.end(), Entry);
  return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

TfrxBandInfo* TfrxBands::Find(const TfrxBand* Band) const {
  for (TfrxBandInfo* e : FItems)
    if (e->Band == Band) return e;
  return nullptr;
}

void TfrxBands::Add(TfrxBandInfo* Entry) {
  if (Entry) FItems.push_back(Entry);
}

void TfrxBands::Remove(TfrxBandInfo* Entry) {
  auto it = std::find(FItems.begin(), FItems.end(), Entry);
  if (it == FItems.end()) return;
  FItems.erase(it);
  if (!FOwns) return;
  for (TfrxBandInfo* e : FItems) ClearLinks(e, Entry);
  delete Entry;
}

void TfrxBands::Clear() {
  std::vector<TfrxBandInfo*> items = std::move(FItems);
  FItems.clear();
  if (FOwns)
    for (TfrxBandInfo* e : items) delete e;
}

// ---- TfrxDesignerWorkspace ---------------------------------------------------------

TfrxDesignerWorkspace::TfrxDesignerWorkspace(TComponent* AOwner) : TComponent(AOwner) {}

TfrxDesignerWorkspace::~TfrxDesignerWorkspace() {
  Destroying();
  FBands.Clear();
}

void TfrxDesignerWorkspace::SetPage(TfrxPage* Value) {
  if (Value == FPage) return;
  if (FPage) RemoveFreeNotification(FPage);
  FBands.Clear();
  FPage = Value;
  if (Value) FreeNotification(Value);
}

void TfrxDesignerWorkspace::SetPageDimensions(int AWidth, int AHeight, const TRect& AMargins) {
  FPageWidth = AWidth;
  FPageHeight = AHeight;
  FMargins = AMargins;
}

void TfrxDesignerWorkspace::PaperPixels(const TfrxReportPage* Page, int& AWidth, int& AHeight, TRect& AMargins) {
  AWidth = frxRound(Page->PaperWidth() * fr01cm);
  AHeight = frxRound(Page->PaperHeight() * fr01cm);
  AMargins = Rect(frxRound(Page->LeftMargin() * fr01cm), frxRound(Page->TopMargin() * fr01cm),
                  frxRound(Page->RightMargin() * fr01cm), frxRound(Page->BottomMargin() * fr01cm));
}

void TfrxDesignerWorkspace::UpdateView() {
  if (UpdateEnabled() && OnUpdateView) OnUpdateView(this);
}

void TfrxDesignerWorkspace::Modified() {
  if (OnModify) OnModify(this);
}

void TfrxDesignerWorkspace::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove || !AComponent || !IsDestroying(AComponent)) return;
  if (AComponent == FPage) {
    FPage = nullptr;
    FBands.Clear();
    return;
  }
  for (TfrxBandInfo* e : FBands)
    if (e->Band == AComponent) {
      FBands.Remove(e);
      break;
    }
}

void TfrxDesignerWorkspace::AdjustBands() {
  FBands.Clear();
  if (!FPage) return;
  std::vector<TfrxBand*> bands;
  for (TfrxComponent* c : FPage->Objects())
    if (auto* b = dynamic_cast<TfrxBand*>(c)) bands.push_back(b);

  // Each child band follows the first band whose chain reaches it.
  std::map<const TfrxBand*, const TfrxBand*> parentOf;
  for (TfrxBand* b : bands)
    for (const TfrxBand* c = b->Child(); c && c != b && !parentOf.count(c); c = c->Child()) {
      if (std::find(bands.begin(), bands.end(), c) == bands.end()) break;  // not on this page
      parentOf[c] = b;
    }
  std::vector<TfrxBand*> roots;
  for (TfrxBand* b : bands)
    if (!parentOf.count(b)) roots.push_back(b);
  std::stable_sort(roots.begin(), roots.end(), [](const TfrxBand* a, const TfrxBand* b) {
    int sa = Section(a), sb = Section(b);
    return sa != sb ? sa < sb : a->Top() < b->Top();
  });
  std::vector<TfrxBand*> order;
  for (TfrxBand* root : roots) {
    order.push_back(root);
    for (TfrxBand* c = root->Child(); c; c = c->Child()) {
      auto it = parentOf.find(c);
      if (it == parentOf.end() || it->second != root) break;
      order.push_back(c);
    }
  }

  // The bands one under the other.
  double y = 0;
  for (TfrxBand* b : order) {
    b->SetTop(y);
    y += b->Height() + BandGap;
  }

  std::map<const TfrxBand*, TfrxBandInfo*> entryOf;
  for (TfrxBand* b : order) {
    auto* e = new TfrxBandInfo;
    e->Band = b;
    FBands.Add(e);
    FreeNotification(b);
    entryOf[b] = e;
  }
  auto entry = [&](const TfrxBand* b) -> TfrxBandInfo* {
    auto it = entryOf.find(b);
    return it == entryOf.end() ? nullptr : it->second;
  };
  // Child links: each entry to the next of its chain, the child back to it.
  for (size_t i = 0; i + 1 < order.size(); ++i)
    if (order[i]->Child() == order[i + 1] && parentOf.count(order[i + 1])) {
      TfrxBandInfo* e = entry(order[i]);
      TfrxBandInfo* c = entry(order[i + 1]);
      e->Child = c;
      c->Header = e;
    }

  // Page-level pairs: the first of each kind.
  auto firstOf = [&](int number) -> TfrxBandInfo* {
    for (TfrxBandInfo* e : FBands)
      if (e->Band->BandNumber() == number) return e;
    return nullptr;
  };
  for (auto [open, close] : {std::pair{0, 1}, std::pair{2, 3}, std::pair{15, 16}}) {
    TfrxBandInfo* h = firstOf(open);
    TfrxBandInfo* f = firstOf(close);
    if (h && f) {
      h->Footer = f;
      f->Header = h;
    }
  }

  // Headers, data levels, footers and groups, top to bottom.
  TfrxBandInfo* pendingHeader = nullptr;
  std::vector<TfrxBandInfo*> data;    // open data bands, outermost first
  std::vector<TfrxBandInfo*> groups;  // open group headers, outermost first
  for (TfrxBandInfo* e : FBands) {
    const TfrxBand* b = e->Band;
    if (parentOf.count(b) || Section(b) != 3) continue;
    int number = b->BandNumber();
    if (!groups.empty() && e != groups.front()) e->Group = groups.front();
    if (number == 4) {
      pendingHeader = e;
    } else if (IsDataBand(b)) {
      while (!data.empty() && data.back()->Band->BandNumber() >= number) data.pop_back();
      if (pendingHeader) {
        e->Header = pendingHeader;
        pendingHeader = nullptr;
      }
      for (TfrxBandInfo* g : groups)
        if (!g->DataEntry) g->DataEntry = e;
      data.push_back(e);
    } else if (number == 5) {
      pendingHeader = nullptr;
      if (!data.empty()) {
        TfrxBandInfo* d = data.back();
        data.pop_back();
        d->Footer = e;
        if (d->Header) {
          d->Header->Footer = e;
          e->Header = d->Header;
        }
      }
    } else if (number == 12) {
      if (groups.empty())
        e->Items.Add(e);
      else
        groups.front()->Items.Add(e);
      groups.push_back(e);
    } else if (number == 13) {
      pendingHeader = nullptr;
      if (!groups.empty()) {
        TfrxBandInfo* g = groups.back();
        groups.pop_back();
        g->Footer = e;
        e->Header = g;
        if (groups.empty()) e->Group = nullptr;
        // The data bands opened inside the group close with it.
        int gi = FBands.IndexOf(g);
        while (!data.empty() && FBands.IndexOf(data.back()) > gi) data.pop_back();
      }
    }
  }
  // The outermost footer lists the nest's footers in the headers' order.
  for (TfrxBandInfo* e : FBands)
    if (e->Band->BandNumber() == 12 && !e->Group && e->Footer)
      for (TfrxBandInfo* g : e->Items)
        if (g->Footer) e->Footer->Items.Add(g->Footer);
  // Child bands belong to the group of their band.
  for (TfrxBandInfo* e : FBands)
    if (e->Child)
      for (TfrxBandInfo* c = e->Child; c; c = c->Child) c->Group = e->Group ? e->Group : c->Group;

  // Gutter brackets: an opening band to the end of its closing band's
  // chain; a data band without header to its footer's; a band with child
  // bands and no pair to the end of its chain; each child band marks itself.
  for (TfrxBandInfo* e : FBands) {
    if (parentOf.count(e->Band)) {
      e->LastEntry = e;
      continue;
    }
    int number = e->Band->BandNumber();
    bool opening = number == 0 || number == 2 || number == 4 || number == 12 || number == 15;
    if (opening && e->Footer)
      e->LastEntry = ChainEnd(e->Footer);
    else if (IsDataBand(e->Band) && !e->Header && e->Footer)
      e->LastEntry = ChainEnd(e->Footer);
    else if (e->Child)
      e->LastEntry = ChainEnd(e);
  }
  for (int i = 0; i < FBands.Count(); ++i) {
    TfrxBandInfo* e = FBands.Items(i);
    if (parentOf.count(e->Band)) continue;
    int level = 0;
    for (int j = 0; j < i; ++j) {
      TfrxBandInfo* o = FBands.Items(j);
      if (o->LastEntry && !parentOf.count(o->Band) && FBands.IndexOf(o->LastEntry) >= i) ++level;
    }
    e->Level = level;
  }
  for (TfrxBandInfo* e : FBands)
    if (parentOf.count(e->Band) && e->Header) e->Level = e->Header->Level;
}

void TfrxDesignerWorkspace::AdjustBandHeight(TfrxBand* Band) {
  if (!Band) return;
  double bottom = 0;
  for (TfrxComponent* c : Band->Objects()) bottom = std::max(bottom, c->Top() + c->Height());
  if (bottom > Band->Height()) Band->SetHeight(bottom);
}

void TfrxDesignerWorkspace::GroupObjects() {
  if (!FSelectedObjects || !FPage) return;
  int group = 0;
  for (TfrxComponent* c : FPage->AllObjects())
    if (auto* v = dynamic_cast<TfrxView*>(c)) group = std::max(group, v->GroupIndex);
  ++group;
  bool changed = false;
  for (int i = 0; i < FSelectedObjects->Count(); ++i)
    if (auto* v = dynamic_cast<TfrxView*>(static_cast<TObject*>(FSelectedObjects->Get(i)))) {
      v->GroupIndex = group;
      changed = true;
    }
  if (changed) Modified();
}

void TfrxDesignerWorkspace::UngroupObjects() {
  if (!FSelectedObjects) return;
  bool changed = false;
  for (int i = 0; i < FSelectedObjects->Count(); ++i)
    if (auto* v = dynamic_cast<TfrxView*>(static_cast<TObject*>(FSelectedObjects->Get(i))); v && v->GroupIndex) {
      v->GroupIndex = 0;
      changed = true;
    }
  if (changed) Modified();
}

// ---- designer restrictions ------------------------------------------------------------

const TEnumInfo& frxDesignerRestrictionInfo() {
  static const TEnumInfo info{
      "TfrxDesignerRestriction",
      {"drDontInsertObject", "drDontDeletePage", "drDontCreatePage", "drDontChangePageOptions", "drDontCreateReport",
       "drDontLoadReport", "drDontSaveReport", "drDontPreviewReport", "drDontEditVariables", "drDontEditReportData",
       "drDontShowRecentFiles", "drDontEditReportScript", "drDontEditInternalDatasets", "drDontDeleteObject",
       "drDontCopyObjects", "drDontChangeReportOptions"}};
  return info;
}

TAV_DEFINE_COMPONENT(TfrxDesignerComp, TComponent, m) {
  m.Set("Restrictions", frxDesignerRestrictionInfo(), &TfrxDesignerComp::Restrictions);
}

TfrxDesignerComp::TfrxDesignerComp(TComponent* AOwner) : TComponent(AOwner) { CurrentDesignerComp() = this; }

TfrxDesignerComp::~TfrxDesignerComp() {
  if (CurrentDesignerComp() == this) CurrentDesignerComp() = nullptr;
}

TfrxDesignerComp* frxDesignerComp() { return CurrentDesignerComp(); }
