// The designer's band menus: PopupBands switches the page-level bands on
// and off (check marks from the page), PopupSizer acts on the band whose
// strip was right-clicked (bands hanging on it, delete, moves among bands
// of its kind, group nesting). Band numbers: 0 title ... 17 overlay; the
// data levels are 6 to 11, groups 12 and 13, closing kinds 1, 3, 5, 13, 16.
#include "TavReport2/designer/KwFrDesigner.h"
#include "TavVcl/controls/KwButtons.h"
#include "platform/gui/Menus.h"
#include "platform/report/ReportModel.h"
#include "platform/report/ReportWorkspace.h"
#include "platform/rtl/Classes.h"

namespace {

TMenuItem* Item(const TFastReportDsgn& D, const char* Name) {
  return dynamic_cast<TMenuItem*>(D.FindComponent(Name));
}

// The page-level items and the band they switch.
struct TPageBand {
  const char* Item;
  const TMetaClass* (*Class)();
  const TMetaClass* (*Pair)();
};
template <class T>
const TMetaClass* ClassOf() {
  return &T::StaticClass();
}
const TMetaClass* None() { return nullptr; }
const TPageBand kPageBands[] = {
    {"MiTitle", &ClassOf<TfrxReportTitle>, &ClassOf<TfrxReportSummary>},
    {"MiPageHeader", &ClassOf<TfrxPageHeader>, &ClassOf<TfrxPageFooter>},
    {"MiColumnHeader", &ClassOf<TfrxColumnHeader>, &ClassOf<TfrxColumnFooter>},
    {"MiOverlay", &ClassOf<TfrxOverlay>, &None},
    {"MiMaster", &ClassOf<TfrxMasterData>, &None},
};

bool Closing(int N) { return N == 1 || N == 3 || N == 5 || N == 13 || N == 16; }

// Lays E's chain of child bands right below it.
void Restack(TfrxBandInfo* E) {
  double y = E->Band->Top();
  while (E->Child) {
    y += E->Band->Height();
    E->Child->Band->SetTop(y);
    E = E->Child;
  }
}

}  // namespace

void TFastReportDsgn::PopupBandsPopup(TObject*) {
  for (const TPageBand& p : kPageBands)
    if (TMenuItem* i = Item(*this, p.Item)) {
      const TMetaClass* pair = p.Pair();
      i->SetChecked(FindBand(*p.Class()) != nullptr || (pair && FindBand(*pair) != nullptr));
    }
}

void TFastReportDsgn::PopupSizerPopup(TObject*) {
  if (FSizerIndex < 0 || FSizerIndex >= FBands->Count()) return;
  TfrxBandInfo* e = FBands->Items(FSizerIndex);
  const int n = e->Band->BandNumber();
  auto show = [&](const char* Name, bool Visible, bool Enabled = true) {
    if (TMenuItem* i = Item(*this, Name)) {
      i->SetVisible(Visible);
      i->SetEnabled(Enabled);
    }
  };
  const bool data = n >= 6 && n <= 11;
  show("MiGroupHeader", data);
  show("MiBandHeader", data, e->Header == nullptr);
  show("MiBandChild", n < 16 && n != 3);
  for (int k = 1; k <= 5; ++k) show(("MiSubDetail" + std::to_string(k)).c_str(), n == 5 + k);
  for (const char* name : {"MiGrpExt", "MiGrpInt", "MiBandUp", "MiBandDn"}) show(name, false);
  show("Bandes1", true);
  show("MiBandDelete", true);
  if (n == 12 || n == 13) {
    TfrxBandInfo* g = n == 13 ? e->Header : e;
    int p = -1, count = 0;
    if (g && g->DataEntry && g->DataEntry->Group) {
      const TfrxBands& l = g->DataEntry->Group->Items;
      p = l.IndexOf(g);
      count = l.Count();
    }
    show("MiGrpExt", true, p > 0);
    show("MiGrpInt", true, p >= 0 && p < count - 1);
    for (const char* name : {"MiGrpExt", "MiGrpInt"})
      if (TMenuItem* i = Item(*this, name)) i->SetTag(n == 13 ? -(p + 1) : p + 1);
  }
  if (n >= 7 && n <= 11) {
    const int at = FBands->IndexOf(e);
    bool above = false, below = false;
    for (int i = 0; i < FBands->Count(); ++i)
      if (i != at && FBands->Items(i)->Band->BandNumber() == n) (i < at ? above : below) = true;
    show("MiBandUp", above);
    show("MiBandDn", below);
  }
}

void TFastReportDsgn::PopupBandsItemClick(TObject* Sender) {
  auto* item = dynamic_cast<TMenuItem*>(Sender);
  if (!item) return;
  const std::string name = item->Name();
  TfrxBandInfo* e = FSizerIndex >= 0 && FSizerIndex < FBands->Count() ? FBands->Items(FSizerIndex) : nullptr;
  auto insert = [&](const TMetaClass& Class, TfrxBandInfo* Reference) {
    SelectBtnObject();
    TfrxBand* b = CreateBand(Class, Reference, true);
    if (!b) return;
    FSelectedObjects->Clear();
    FSelectedObjects->Add(b);
    SelectionChanged();
    if (FEditNewBand) OnEditObject(b);
  };
  for (const TPageBand& p : kPageBands)
    if (name == p.Item) {
      item->SetChecked(!item->Checked());
      if (item->Checked())
        insert(*p.Class(), nullptr);
      else
        FreeBand(p.Class(), nullptr, true);
      return;
    }
  if (!e) return;
  const TMetaClass* levels[] = {&TfrxDetailData::StaticClass(), &TfrxSubdetailData::StaticClass(),
                                &TfrxDataBand4::StaticClass(), &TfrxDataBand5::StaticClass(),
                                &TfrxDataBand6::StaticClass()};
  for (int k = 1; k <= 5; ++k)
    if (name == "MiSubDetail" + std::to_string(k)) return insert(*levels[k - 1], e);
  if (name == "MiBandChild") return insert(TfrxChild::StaticClass(), e);
  if (name == "MiBandHeader") return insert(TfrxHeader::StaticClass(), e);
  if (name == "MiGroupHeader") return insert(TfrxGroupHeader::StaticClass(), e);
  if (name == "MiBandDelete") {
    if (Closing(e->Band->BandNumber()) && e->Header)
      FreeBand(nullptr, e->Header, true);
    else
      FreeBand(nullptr, e, true);
    return;
  }
  if (name == "MiGrpExt" || name == "MiGrpInt") {
    TMenuItem* ext = Item(*this, "MiGrpExt");
    const int tag = ext ? static_cast<int>(ext->Tag()) : 0;
    if (tag == 0) return;
    TfrxBandInfo* g = tag < 0 ? e->Header : e;
    const int level = tag < 0 ? -tag : tag;
    if (g) GroupSwap(g, name == "MiGrpExt" ? level - 1 : level);
    return;
  }
  if (name == "MiBandDn" || name == "MiBandUp") MoveBlock(e, name == "MiBandDn");
}

std::pair<int, int> TFastReportDsgn::BandBlock(const TfrxBandInfo* E) const {
  const TfrxBandInfo* first = E->Group ? E->Group : E->Header ? E->Header : E;
  const TfrxBandInfo* last = E->Group ? E->Group->Footer : E->Footer;
  if (!last) last = E;
  while (last->Child) last = last->Child;
  return {FBands->IndexOf(first), FBands->IndexOf(last)};
}

void TFastReportDsgn::MoveBlock(TfrxBandInfo* E, bool Down) {
  const int at = FBands->IndexOf(E);
  if (at < 0) return;
  const int k = E->Band->BandNumber();
  auto [first, last] = BandBlock(E);
  TfrxBandInfo* target = nullptr;
  if (Down) {
    for (int i = at + 1; i < FBands->Count() && !target; ++i)
      if (FBands->Items(i)->Band->BandNumber() == k) target = FBands->Items(i);
  } else {
    for (int i = at - 1; i >= 0 && !target; --i)
      if (FBands->Items(i)->Band->BandNumber() == k) target = FBands->Items(i);
  }
  if (!target) return;
  auto [first2, last2] = BandBlock(target);
  if (!Down) {
    std::swap(first, first2);
    std::swap(last, last2);
  }
  if (first < 0 || last2 < 0) return;
  const TfrxBand* bottom = FBands->Items(last2)->Band;
  double y = bottom->Top() + bottom->Height();
  std::vector<TfrxBand*> order;
  for (int i = first; i <= last; ++i) order.push_back(FBands->Items(i)->Band);
  for (int i = last2 + 1; i < FBands->Count(); ++i) order.push_back(FBands->Items(i)->Band);
  for (TfrxBand* b : order) {
    b->SetTop(y);
    y += b->Height();
  }
  FModifiedBy = BtnBands;
  SetModified(true);
}

void TFastReportDsgn::GroupSwap(TfrxBandInfo* E, int K) {
  if (!E->DataEntry || !E->DataEntry->Group || K < 1) return;
  TfrxBandInfo* group = E->DataEntry->Group;
  auto swap = [K](const TfrxBands& L) {
    if (K >= L.Count()) return;
    TfrxBandInfo* a = L.Items(K);
    TfrxBandInfo* b = L.Items(K - 1);
    const double t = a->Band->Top();
    a->Band->SetTop(b->Band->Top());
    b->Band->SetTop(t);
    Restack(a);
    Restack(b);
  };
  swap(group->Items);
  if (group->Footer) swap(group->Footer->Items);
  FModifiedBy = BtnBands;
  SetModified(true);
}
