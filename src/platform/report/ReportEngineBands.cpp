// The prepare engine's bands: what belongs to which data band on a page
// (headers, footers, groups, details, child chains), the run of a report
// page, of a data band over its rows with its groups and details, the
// printing of one band with its child chain, and subreports.
#include <algorithm>

#include "platform/report/ReportEngine_p.h"
#include "platform/rtl/SysUtils.h"

namespace frxbands {

bool SameValue(const Variant& A, const Variant& B) {
  return A.VarType() == B.VarType() && VarToStr(A) == VarToStr(B);
}

void Remove(std::vector<TfrxBand*>& List, const TfrxBand* Band) {
  List.erase(std::remove(List.begin(), List.end(), Band), List.end());
}

}  // namespace frxbands

void TfrxEngineImpl::BuildStructure(TfrxReportPage* Page) {
  auto s = std::make_unique<TfrxPageStructure>();
  s->Page = Page;
  std::vector<TfrxBand*> bands;
  for (TfrxComponent* c : Page->Objects())
    if (auto* b = dynamic_cast<TfrxBand*>(c)) bands.push_back(b);
  // Child bands print after the band whose chain holds them.
  for (TfrxBand* b : bands)
    for (TfrxBand* owner = b; TfrxChild* c = owner->Child(); owner = c) {
      if (ChainOwner.count(c) || c == b) break;
      ChainOwner[c] = owner;
    }
  std::vector<TfrxBand*> flow;
  for (TfrxBand* b : bands)
    if (!ChainOwner.count(b)) flow.push_back(b);
  std::stable_sort(flow.begin(), flow.end(), [](const TfrxBand* a, const TfrxBand* b) { return a->Top() < b->Top(); });

  TfrxHeader* pendingHeader = nullptr;
  std::vector<TfrxGroupHeader*> pendingGroups;
  std::vector<TfrxDataNode*> data;                             // open data bands, outermost first
  std::vector<std::pair<TfrxDataNode*, size_t>> groups;      // open groups
  for (TfrxBand* b : flow) {
    switch (b->BandNumber()) {
      case 0: if (!s->Title) s->Title = static_cast<TfrxReportTitle*>(b); break;
      case 1: if (!s->Summary) s->Summary = static_cast<TfrxReportSummary*>(b); break;
      case 2: if (!s->PageHeader) s->PageHeader = static_cast<TfrxPageHeader*>(b); break;
      case 3: if (!s->PageFooter) s->PageFooter = static_cast<TfrxPageFooter*>(b); break;
      case 15: if (!s->ColumnHeader) s->ColumnHeader = static_cast<TfrxColumnHeader*>(b); break;
      case 16: if (!s->ColumnFooter) s->ColumnFooter = static_cast<TfrxColumnFooter*>(b); break;
      case 17: if (!s->Overlay) s->Overlay = static_cast<TfrxOverlay*>(b); break;
      case 4: pendingHeader = static_cast<TfrxHeader*>(b); break;
      case 12: pendingGroups.push_back(static_cast<TfrxGroupHeader*>(b)); break;
      case 5: {
        pendingHeader = nullptr;
        if (data.empty()) break;
        TfrxDataNode* d = data.back();
        data.pop_back();
        if (!d->Footer) {
          d->Footer = static_cast<TfrxFooter*>(b);
          NodeOf[b] = d;
        }
        break;
      }
      case 13: {
        pendingHeader = nullptr;
        if (groups.empty()) break;
        auto [node, index] = groups.back();
        groups.pop_back();
        node->GroupFooters[index] = static_cast<TfrxGroupFooter*>(b);
        NodeOf[b] = node;
        // The data bands opened inside the group close with it.
        auto it = std::find(data.begin(), data.end(), node);
        if (it != data.end()) data.erase(it, data.end());
        break;
      }
      default: {  // 6 to 11: a data level
        auto* band = static_cast<TfrxDataBand*>(b);
        auto node = std::make_unique<TfrxDataNode>();
        node->Band = band;
        while (!data.empty() && data.back()->Band->DataLevel() >= band->DataLevel()) data.pop_back();
        node->Header = pendingHeader;
        if (pendingHeader) NodeOf[pendingHeader] = node.get();
        pendingHeader = nullptr;
        node->Groups = pendingGroups;
        node->GroupFooters.assign(pendingGroups.size(), nullptr);
        for (size_t i = 0; i < pendingGroups.size(); ++i) {
          NodeOf[pendingGroups[i]] = node.get();
          groups.emplace_back(node.get(), i);
        }
        pendingGroups.clear();
        TfrxDataNode* raw = node.get();
        if (data.empty()) {
          s->Masters.push_back(std::move(node));
        } else {
          node->Master = data.back();
          data.back()->Details.push_back(std::move(node));
        }
        data.push_back(raw);
        break;
      }
    }
  }
  Structures[Page] = std::move(s);
}

void TfrxEngineImpl::RunPage(TfrxPageStructure& S, bool Continue) {
  Struct = &S;
  InColumns = false;
  TitlePending = S.Title != nullptr;
  if (!Continue || !Out || OutFinished) {
    if (Out && !OutFinished) EndPage(true);
    FirstPageOfRun = true;
    StartPage();
  } else {
    // Printed on from where the previous report page ended.
    FirstPageOfRun = false;
    TitlePending = false;
    PrintBand(S.Title);
  }
  RunBands(S);
}

void TfrxEngineImpl::RunBands(TfrxPageStructure& S) {
  const bool wasInColumns = InColumns;
  for (auto& master : S.Masters) {
    InColumns = true;
    ColumnX = ColumnLeft(Column);
    RunNode(*master);
  }
  InColumns = wasInColumns;
  if (!InColumns && Struct->Page->Columns > 1) {
    // Back across the page, below the columns.
    CurY = std::max(CurY, ColumnBottom);
    Column = 0;
    ColumnX = 0;
  }
  PrintBand(S.Summary);
}

bool TfrxEngineImpl::RowPasses(TfrxDataBand* Band) {
  if (Trim(Band->Filter).empty()) return true;
  return Condition(Band->Filter, Band, "le filtre");
}

namespace frxbands {

bool AtEnd(TfrxDataBand* Band, int Examined) {
  TfrxDataSet* ds = Band->DataSet();
  if (!ds) return Examined >= Band->RowCount;
  if (ds->Eof()) return true;
  if (ds->RangeEnd == reCurrent && Examined >= 1) return true;
  if (ds->RangeEnd == reCount && Examined >= ds->RangeEndCount) return true;
  return false;
}

void Advance(TfrxDataBand* Band, int& Examined, int& Steps) {
  if (TfrxDataSet* ds = Band->DataSet()) ds->Next();
  ++Examined;
  ++Steps;
}

}  // namespace frxbands

bool TfrxEngineImpl::AnyDetailRow(TfrxDataNode& Node) {
  for (auto& d : Node.Details) {
    int examined = 0, steps = 0;
    if (FirstRow(*d, examined, steps)) return true;
  }
  return false;
}

bool TfrxEngineImpl::FirstRow(TfrxDataNode& Node, int& Examined, int& Steps) {
  TfrxDataBand* band = Node.Band;
  Examined = Steps = 0;
  if (TfrxDataSet* ds = band->DataSet(); ds && ds->RangeBegin == rbFirst) ds->First();
  return SeekRow(Node, Examined, Steps);
}

bool TfrxEngineImpl::NextRow(TfrxDataNode& Node, int& Examined, int& Steps) {
  Steps = 0;
  frxbands::Advance(Node.Band, Examined, Steps);
  return SeekRow(Node, Examined, Steps);
}

bool TfrxEngineImpl::SeekRow(TfrxDataNode& Node, int& Examined, int& Steps) {
  TfrxDataBand* band = Node.Band;
  for (;;) {
    if (frxbands::AtEnd(band, Examined)) return false;
    // A master row whose details have no row prints only when asked.
    if (RowPasses(band) && (Node.Details.empty() || band->PrintIfDetailEmpty || AnyDetailRow(Node))) return true;
    frxbands::Advance(band, Examined, Steps);
  }
}

void TfrxEngineImpl::StepBack(TfrxDataNode& Node, int Steps) {
  if (TfrxDataSet* ds = Node.Band->DataSet())
    for (int i = 0; i < Steps; ++i) ds->Prior();
}

void TfrxEngineImpl::StepForward(TfrxDataNode& Node, int Steps) {
  if (TfrxDataSet* ds = Node.Band->DataSet())
    for (int i = 0; i < Steps; ++i) ds->Next();
}

void TfrxEngineImpl::RunNode(TfrxDataNode& Node) {
  TfrxDataBand* band = Node.Band;
  int examined = 0, steps = 0;
  if (!FirstRow(Node, examined, steps)) return;
  Levels.push_back({&Node, 0});
  struct TPop {
    std::vector<TfrxRunningData>& List;
    ~TPop() { List.pop_back(); }
  } pop{Levels};

  bool headerKept = false;
  if (Node.Header) {
    if (band->KeepHeader) {
      KeepStart();
      headerKept = true;
    }
    PrintBand(Node.Header);
    if (Node.Header->ReprintOnNewPage) Reprint.push_back(Node.Header);
  }

  const size_t count = Node.Groups.size();
  std::vector<Variant> values(count);
  std::vector<int> groupRows(count, 0);
  auto open = [&](size_t i, bool First) {
    TfrxGroupHeader* g = Node.Groups[i];
    if (g->StartNewPage && !First && !Fresh()) NewPage();
    if (g->KeepTogether) KeepStart();
    values[i] = Trim(g->Condition).empty() ? Variant() : Evaluate(g->Condition, g, "la condition");
    groupRows[i] = 0;
    PrintBand(g);
    if (g->ReprintOnNewPage) Reprint.push_back(g);
  };
  auto close = [&](size_t i) {
    TfrxGroupHeader* g = Node.Groups[i];
    if (TfrxGroupFooter* f = Node.GroupFooters[i]) {
      if (f->HideIfSingleDataRecord && groupRows[i] == 1)
        ResetAggregates(f);
      else
        PrintBand(f);
    }
    frxbands::Remove(Reprint, g);
    if (g->KeepTogether) KeepEnd();
  };

  bool first = true, lastKept = false;
  for (;;) {
    if (first) {
      for (size_t i = 0; i < count; ++i) open(i, true);
    } else {
      size_t changed = count;
      for (size_t i = 0; i < count && changed == count; ++i) {
        Variant v = Trim(Node.Groups[i]->Condition).empty()
                        ? Variant()
                        : Evaluate(Node.Groups[i]->Condition, Node.Groups[i], "la condition");
        if (!frxbands::SameValue(v, values[i])) changed = i;
      }
      if (changed < count) {
        // The footers print with the group's last row current.
        StepBack(Node, steps);
        for (size_t i = count; i-- > changed;) close(i);
        StepForward(Node, steps);
        for (size_t i = changed; i < count; ++i) open(i, false);
      }
      if (band->StartNewPage && !Fresh()) NewPage();
    }
    const bool keep = band->KeepTogether || band->KeepFooter;
    if (keep) KeepStart();
    ++Levels.back().Line;
    ++LineTotal[band];
    for (int& n : groupRows) ++n;
    PrintBand(band, true);
    if (headerKept) {
      KeepEnd();
      headerKept = false;
    }
    RunEvent(band, band->OnMasterDetail);
    for (auto& d : Node.Details) RunNode(*d);
    if (Node.Footer && band->FooterAfterEach) PrintBand(Node.Footer);
    RowDone();
    first = false;
    const bool more = NextRow(Node, examined, steps);
    if (keep) {
      if (more || !band->KeepFooter)
        KeepEnd();
      else
        lastKept = true;  // the last row stays with the footer
    }
    if (!more) break;
  }
  // The footers print with the last row current.
  StepBack(Node, steps);
  for (size_t i = count; i-- > 0;) close(i);
  if (Node.Footer && !band->FooterAfterEach) PrintBand(Node.Footer);
  if (lastKept) KeepEnd();
  if (headerKept) KeepEnd();
  if (Node.Header) frxbands::Remove(Reprint, Node.Header);
}

void TfrxEngineImpl::PrintBand(TfrxBand* Band, bool DataRow) {
  if (!Band) return;
  if (Report->Terminated()) throw TfrxPrepareStopped{};
  RunEvent(Band, Band->OnBeforePrint);
  const bool visible = Band->Visible;
  if (DataRow) FeedAggregates(static_cast<TfrxDataBand*>(Band), visible);
  const bool keepChild = Band->KeepChild && Band->Child();
  if (keepChild) KeepStart();
  if (visible) {
    TfrxBandBlock block = MakeBlock(Band);
    std::vector<TfrxSubreport*> subreports = block.Subreports;
    Place(block);
    TfrxPreparedPage* page = PlacedPage;
    const double top = PlacedY;
    RunEvent(Band, Band->OnAfterPrint);
    ResetAggregates(Band);
    for (TfrxSubreport* s : subreports) PrintSubreport(s, page, top);
  }
  if (Band->Child() && (visible || Band->PrintChildIfInvisible)) PrintBand(Band->Child());
  if (keepChild) KeepEnd();
}

void TfrxEngineImpl::PrintSubreport(TfrxSubreport* Subreport, TfrxPreparedPage* Page, double BandTop) {
  TfrxReportPage* page = Subreport->Page();
  auto it = page ? Structures.find(page) : Structures.end();
  if (it == Structures.end()) return;
  TfrxPageStructure& s = *it->second;
  const double bandBottom = CurY;
  TfrxPreparedPage* bandPage = Out;
  // Printed at the subreport's place in the band, then on below it.
  if (Page == Out) CurY = BandTop + Subreport->Top();
  const double left = SubX;
  SubX += Subreport->Left();
  PrintBand(s.Title);
  for (auto& master : s.Masters) RunNode(*master);
  PrintBand(s.Summary);
  SubX = left;
  if (Out == bandPage) CurY = std::max(CurY, bandBottom);
}
