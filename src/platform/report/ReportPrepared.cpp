// The prepared pages: the page class that holds what was printed and the
// list of them.
#include "platform/report/ReportPrepared.h"

TAV_DEFINE_COMPONENT(TfrxPreparedPage, TfrxReportPage, m) {}

TfrxPreparedPage::TfrxPreparedPage(TComponent* AOwner) : TfrxReportPage(AOwner) {}

TfrxPreparedPage::~TfrxPreparedPage() = default;

std::vector<TfrxBand*> TfrxPreparedPage::Bands() const {
  std::vector<TfrxBand*> bands;
  for (TfrxComponent* c : Objects())
    if (auto* b = dynamic_cast<TfrxBand*>(c)) bands.push_back(b);
  return bands;
}

std::vector<TfrxView*> TfrxPreparedPage::Views() const {
  std::vector<TfrxView*> views;
  for (TfrxComponent* c : AllObjects())
    if (auto* v = dynamic_cast<TfrxView*>(c)) views.push_back(v);
  return views;
}

TfrxPreparedPages::TfrxPreparedPages() = default;
TfrxPreparedPages::~TfrxPreparedPages() = default;

TfrxPreparedPage* TfrxPreparedPages::Pages(int Index) const {
  if (Index < 0 || Index >= Count())
    throw EListError("Indice de page préparée hors limites (" + std::to_string(Index) + ")");
  return FPages[static_cast<size_t>(Index)].get();
}

TfrxPreparedPage* TfrxPreparedPages::Add(const TfrxReportPage& Source) {
  auto page = std::make_unique<TfrxPreparedPage>();
  page->SourcePage = Source.Name();
  page->SetOrientation(Source.Orientation());
  page->SetSizeAndDimensions(Source.PaperSize(), Source.PaperWidth(), Source.PaperHeight());
  page->SetLeftMargin(Source.LeftMargin());
  page->SetTopMargin(Source.TopMargin());
  page->SetRightMargin(Source.RightMargin());
  page->SetBottomMargin(Source.BottomMargin());
  page->Bin = Source.Bin;
  page->BinOtherPages = Source.BinOtherPages;
  page->Color = Source.Color;
  page->Duplex = Source.Duplex;
  page->MirrorMargins = Source.MirrorMargins;
  page->EndlessHeight = Source.EndlessHeight;
  page->Columns = Source.Columns;
  page->ColumnWidth = Source.ColumnWidth;
  page->ColumnPositions()->Assign(*Source.ColumnPositions());
  page->Font()->Assign(Source.Font());
  page->Frame()->Assign(Source.Frame());
  page->BackPicture()->Assign(Source.BackPicture());
  page->PageNumber = Count() + 1;
  FPages.push_back(std::move(page));
  return FPages.back().get();
}

void TfrxPreparedPages::Delete(int Index) {
  Pages(Index);
  FPages.erase(FPages.begin() + Index);
  for (int i = Index; i < Count(); ++i) FPages[static_cast<size_t>(i)]->PageNumber = i + 1;
}

void TfrxPreparedPages::Clear() { FPages.clear(); }
