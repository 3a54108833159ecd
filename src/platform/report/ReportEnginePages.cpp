// The prepare engine's pages: opening and closing prepared pages with
// their page header, footer, column header and footer and overlay; page
// columns; placing a printed band where it fits, splitting it or moving it
// to the next column or page; moving what must be kept together.
#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/report/ReportEngine_p.h"

namespace frxpages {
constexpr double Epsilon = 0.01;
constexpr double Endless = 1e9;

// The bands that flow in the page's columns: all but the page's own.
bool IsColumnBand(const TfrxBand* Band) {
  switch (Band->BandNumber()) {
    case 0: case 1: case 2: case 3: case 15: case 16: case 17:
      return false;
    default:
      return true;
  }
}
}  // namespace frxpages

int TfrxEngineImpl::ColumnCount() const {
  return InColumns && Struct && Struct->Page->Columns > 1 ? Struct->Page->Columns : 1;
}

double TfrxEngineImpl::ColumnLeft(int Index) const {
  const TfrxReportPage* page = PageStruct ? PageStruct->Page : Struct->Page;
  if (page->Columns <= 1) return 0;
  if (Index < page->ColumnPositions()->Count()) {
    try {
      return frxStrToFloat(page->ColumnPositions()->Get(Index)) * fr01cm;
    } catch (const Exception&) {
    }
  }
  return Index * page->ColumnWidth * fr01cm;
}

bool TfrxEngineImpl::Fresh() const { return CurY <= FlowTop + frxpages::Epsilon; }

void TfrxEngineImpl::OutputFixed(TfrxBand* Band, double Y) {
  TfrxBandBlock block = MakeBlock(Band);
  Output(block, Y);
}

void TfrxEngineImpl::StartPage() {
  TfrxPageStructure& s = *Struct;
  TfrxReportPage* page = s.Page;
  Out = Pages->Add(*page);
  OutFinished = false;
  PageStruct = &s;
  const int number = Pages->Count() - FirstPage;
  if (page->MirrorMargins && number % 2 == 0) {
    double left = Out->LeftMargin();
    Out->SetLeftMargin(Out->RightMargin());
    Out->SetRightMargin(left);
  }
  CurY = 0;
  Column = 0;
  ColumnX = 0;
  ColumnBottom = 0;
  FreeBottom = page->EndlessHeight ? frxpages::Endless : page->Height();
  FlowTop = ColumnTop = 0;
  double titleTop = -1;
  RunEvent(page, page->OnBeforePrint);

  if (s.Overlay && s.Overlay->Visible && !s.Overlay->PrintOnTop) OutputFixed(s.Overlay, 0);
  // The footers' room is kept from the start.
  OutFirstOfRun = FirstPageOfRun;
  if (s.PageFooter && s.PageFooter->Visible && (!FirstPageOfRun || s.PageFooter->PrintOnFirstPage))
    FreeBottom -= s.PageFooter->Height();
  if (s.ColumnFooter && s.ColumnFooter->Visible) FreeBottom -= s.ColumnFooter->Height();

  const bool titleFirst = TitlePending && page->TitleBeforeHeader;
  if (titleFirst) {
    TitlePending = false;
    titleTop = CurY;
    PrintBand(s.Title);
  }
  if (s.PageHeader && (!FirstPageOfRun || s.PageHeader->PrintOnFirstPage)) PrintBand(s.PageHeader);
  if (TitlePending) {
    TitlePending = false;
    titleTop = CurY;
    PrintBand(s.Title);
  }
  FirstPageOfRun = false;
  if (s.ColumnHeader) PrintBand(s.ColumnHeader);
  ColumnTop = CurY;
  // Headers of the data being printed come again on the new page.
  std::vector<TfrxBand*> reprint = Reprint;
  for (TfrxBand* b : reprint) PrintBand(b);
  // The report title is the page's first content, not its furniture.
  FlowTop = titleTop >= 0 ? titleTop : CurY;
}

void TfrxEngineImpl::EndPage(bool Last) {
  if (!Out || OutFinished) return;
  TfrxPageStructure& s = *PageStruct;
  TfrxReportPage* page = s.Page;
  InColumns = false;
  const bool footer = s.PageFooter && s.PageFooter->Visible && (!OutFirstOfRun || s.PageFooter->PrintOnFirstPage) &&
                      (!Last || s.PageFooter->PrintOnLastPage);
  if (page->EndlessHeight) {
    // The page is as high as what it holds.
    double bottom = std::max(CurY, ColumnBottom);
    if (s.ColumnFooter && s.ColumnFooter->Visible) bottom += s.ColumnFooter->Height();
    if (footer) bottom += s.PageFooter->Height();
    Out->SetPaperHeight(std::max(bottom / fr01cm + Out->TopMargin() + Out->BottomMargin(), 1.0));
    FreeBottom = bottom - (footer ? s.PageFooter->Height() : 0) -
                 (s.ColumnFooter && s.ColumnFooter->Visible ? s.ColumnFooter->Height() : 0);
  }
  const double pageHeight = page->EndlessHeight ? Out->Height() : page->Height();
  if (s.ColumnFooter && s.ColumnFooter->Visible) {
    TfrxBandBlock block = MakeBlock(s.ColumnFooter);
    Output(block, FreeBottom);
    ResetAggregates(s.ColumnFooter);
  }
  if (footer) {
    TfrxBandBlock block = MakeBlock(s.PageFooter);
    Output(block, pageHeight - block.Height);
    RunEvent(s.PageFooter, s.PageFooter->OnAfterPrint);
    ResetAggregates(s.PageFooter);
  }
  if (s.Overlay && s.Overlay->Visible && s.Overlay->PrintOnTop) OutputFixed(s.Overlay, 0);
  RunEvent(page, page->OnAfterPrint);
  OutFinished = true;
  ++PagesDone;
  Progress();
}

void TfrxEngineImpl::NewColumn() {
  if (Column + 1 < ColumnCount()) {
    ColumnBottom = std::max(ColumnBottom, CurY);
    ++Column;
    ColumnX = ColumnLeft(Column);
    CurY = ColumnTop;
    std::vector<TfrxBand*> reprint = Reprint;
    for (TfrxBand* b : reprint) PrintBand(b);
    FlowTop = CurY;
    return;
  }
  NewPage();
}

void TfrxEngineImpl::NewPage() {
  const bool columns = InColumns;
  EndPage(false);
  StartPage();
  InColumns = columns;
  if (InColumns) ColumnX = ColumnLeft(0);
}

void TfrxEngineImpl::KeepStart() {
  if (Keep.Depth++ > 0) return;
  Keep.Page = Out;
  Keep.Index = Out ? Out->Objects().size() : 0;
  Keep.Y = CurY;
  Keep.Column = Column;
}

void TfrxEngineImpl::KeepEnd() {
  if (Keep.Depth > 0 && --Keep.Depth == 0) Keep.Page = nullptr;
}

void TfrxEngineImpl::Output(TfrxBandBlock& Block, double Y) {
  TfrxBand* copy = Block.Copy.release();
  copy->SetLeft(Block.Source->Left() + (frxpages::IsColumnBand(Block.Source) ? ColumnX : 0) + SubX);
  copy->SetTop(Y);
  copy->SetHeight(Block.Height);
  copy->SetParent(Out);
}

bool TfrxEngineImpl::SplitAt(TfrxBandBlock& Block, double Cut, TfrxBandBlock& Rest) {
  // What lies below the cut goes on with the rest of the band; a text
  // object across it keeps the lines that fit above it; any other object
  // across it moves whole, unless nothing but the cut could ever hold it
  // (it is then cut where the page ends).
  const bool mustFit = Fresh();
  Rest.Source = Block.Source;
  Rest.Copy.reset(static_cast<TfrxBand*>(Block.Source->ClassType().CreateComponent(nullptr)));
  Rest.Copy->SetName(Block.Source->Name());
  Rest.Copy->SetWidth(Block.Source->Width());
  bool above = false;
  std::vector<TfrxViewLayout> keep;
  // A text object cut between two lines takes more room below the cut
  // than it did: what was under it moves down by as much.
  std::vector<std::pair<double, double>> grown;  // its bottom before, the growth
  std::vector<double> wasAt;                     // per view of the rest: its top before, or -1
  auto toRest = [&](TfrxViewLayout& l, double Before) {
    l.Copy->SetParent(Rest.Copy.get());
    Rest.Views.push_back(l);
    wasAt.push_back(Before);
  };
  auto join = [](const std::vector<std::string>& lines) {
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) text += (i ? "\r\n" : "") + lines[i];
    return text;
  };
  for (TfrxViewLayout& l : Block.Views) {
    const double bottom = l.Top + l.Height;
    if (bottom <= Cut + frxpages::Epsilon) {
      above = true;
      keep.push_back(l);
      continue;
    }
    if (l.Top >= Cut - frxpages::Epsilon) {
      const double before = l.Top;
      l.Top -= Cut;
      toRest(l, before);
      continue;
    }
    if (l.IsMemo && l.LineHeight > 0) {
      const double room = Cut - l.Top - l.GapY;
      const int fit = static_cast<int>(std::floor(room / l.LineHeight + 1e-6));
      if (fit >= static_cast<int>(l.Lines.size())) {
        // Every line fits: only its margin is cut.
        l.Height = Cut - l.Top;
        l.Copy->SetHeight(l.Height);
        above = true;
        keep.push_back(l);
        continue;
      }
      if (fit >= 1) {
        TfrxViewLayout tail = l;
        tail.Copy = CopyView(l.Copy);
        tail.Lines.assign(l.Lines.begin() + fit, l.Lines.end());
        l.Lines.resize(static_cast<size_t>(fit));
        static_cast<TfrxCustomMemoView*>(l.Copy)->SetText(join(l.Lines));
        static_cast<TfrxCustomMemoView*>(tail.Copy)->SetText(join(tail.Lines));
        l.Height = Cut - l.Top;
        l.Copy->SetHeight(l.Height);
        tail.Top = 0;
        tail.Height = static_cast<double>(tail.Lines.size()) * tail.LineHeight + 2 * tail.GapY;
        tail.Copy->SetHeight(tail.Height);
        grown.emplace_back(bottom, tail.Height - (bottom - Cut));
        above = true;
        keep.push_back(l);
        toRest(tail, -1);
        continue;
      }
    }
    if (mustFit && l.Top <= frxpages::Epsilon) {
      // Taller than any page: shown as far as the page goes.
      l.Height = Cut - l.Top;
      l.Copy->SetHeight(l.Height);
      above = true;
      keep.push_back(l);
      continue;
    }
    l.Top = 0;
    toRest(l, -1);
  }
  double growth = 0, restBottom = 0;
  for (auto [bottom, by] : grown) growth = std::max(growth, by);
  for (size_t i = 0; i < Rest.Views.size(); ++i) {
    TfrxViewLayout& l = Rest.Views[i];
    if (wasAt[i] >= 0) {
      double shift = 0;
      for (auto [bottom, by] : grown)
        if (bottom <= wasAt[i] + frxpages::Epsilon) shift = std::max(shift, by);
      l.Top += shift;
    }
    l.Copy->SetTop(l.Top);
    restBottom = std::max(restBottom, l.Top + l.Height);
  }
  Block.Views = std::move(keep);
  Rest.Height = Rest.Views.empty() ? 0 : std::max(restBottom, Block.Height - Cut + growth);
  Block.Height = Cut;
  return above;
}

void TfrxEngineImpl::Place(TfrxBandBlock& Block) {
  TfrxPreparedPage* placedPage = nullptr;
  double placedY = 0;
  auto output = [&](TfrxBandBlock& B) {
    if (!placedPage) {
      placedPage = Out;
      placedY = CurY;
    }
    Output(B, CurY);
  };
  struct TPlaced {
    TfrxEngineImpl& E;
    TfrxPreparedPage*& Page;
    double& Y;
    ~TPlaced() {
      E.PlacedPage = Page;
      E.PlacedY = Y;
    }
  } placed{*this, placedPage, placedY};
  for (int guard = 0;; ++guard) {
    const double free = FreeBottom - CurY;
    if (Block.Height <= free + frxpages::Epsilon) {
      output(Block);
      CurY += Block.Height;
      if (InColumns) ColumnBottom = std::max(ColumnBottom, CurY);
      return;
    }
    // It does not fit: what is kept together moves to the next column
    // or page, unless it already starts there.
    if (Keep.Page == Out && Keep.Column == Column && Keep.Y > FlowTop + frxpages::Epsilon && Out) {
      std::vector<TfrxComponent*> kept(Out->Objects().begin() + static_cast<std::ptrdiff_t>(Keep.Index),
                                       Out->Objects().end());
      const double from = Keep.Y, oldX = ColumnX, height = CurY - Keep.Y;
      for (TfrxComponent* c : kept) c->SetParent(nullptr);
      // Headers that move with the rows are not printed again.
      std::vector<TfrxBand*> reprint = Reprint;
      Reprint.erase(std::remove_if(Reprint.begin(), Reprint.end(),
                                   [&](TfrxBand* b) {
                                     return std::any_of(kept.begin(), kept.end(), [&](TfrxComponent* c) {
                                       return SameText(c->Name(), b->Name());
                                     });
                                   }),
                    Reprint.end());
      const int depth = Keep.Depth;
      Keep = {};
      NewColumn();
      Reprint = reprint;
      Keep.Depth = depth;
      Keep.Page = Out;
      Keep.Index = Out->Objects().size();
      Keep.Y = CurY;
      Keep.Column = Column;
      for (TfrxComponent* c : kept) {
        c->SetTop(c->Top() - from + CurY);
        c->SetLeft(c->Left() - oldX + ColumnX);
        c->SetParent(Out);
      }
      CurY += height;
      continue;
    }
    const bool split = Block.Source->AllowSplit || Fresh();
    if (!split) {
      NewColumn();
      continue;
    }
    if (free <= frxpages::Epsilon && !Fresh()) {
      NewColumn();
      continue;
    }
    if (free <= frxpages::Epsilon || guard > 10000) {
      // A page with no room at all: shown where it stands.
      output(Block);
      CurY += Block.Height;
      return;
    }
    TfrxBandBlock rest;
    SplitAt(Block, free, rest);
    output(Block);
    CurY += Block.Height;
    Block = std::move(rest);
    if (Block.Height <= frxpages::Epsilon) return;
    NewColumn();
  }
}
