// The prepared pages of a report: what the prepare engine made of it and
// what the preview, printing, PDF and the exports read. Each prepared page
// is a report page of its own (the paper, margins, colour, frame and
// background of the page it was printed from, its margins exchanged on the
// even pages of a page with mirror margins, its height grown on a page of
// endless height) holding, in printing order, copies of the bands printed
// on it, each holding copies of the objects printed in it. Positions keep
// the design's rule: a band relative to the page's printable area, an
// object relative to its band. Everything is final: a text object holds
// the text it shows (expressions computed, display format and highlight
// applied, data links cleared), a picture the picture it shows; nothing on
// a prepared page is evaluated again. Copies bear the names of the objects
// they were printed from, so names repeat on a page.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/report/ReportModel.h"

class TfrxPreparedPage : public TfrxReportPage {
  TAV_PERSISTENT(TfrxPreparedPage)
public:
  explicit TfrxPreparedPage(TComponent* AOwner = nullptr);
  ~TfrxPreparedPage() override;
  bool UniqueNames() const override { return false; }

  // The name of the report page it was printed from.
  std::string SourcePage;
  // Its number among the prepared pages, from 1.
  int PageNumber = 0;

  // The bands printed on the page, in printing order.
  std::vector<TfrxBand*> Bands() const;
  // Every object printed on the page (not the bands), in printing order.
  std::vector<TfrxView*> Views() const;
};

class TfrxPreparedPages {
public:
  TfrxPreparedPages();
  ~TfrxPreparedPages();
  TfrxPreparedPages(const TfrxPreparedPages&) = delete;
  TfrxPreparedPages& operator=(const TfrxPreparedPages&) = delete;

  int Count() const { return static_cast<int>(FPages.size()); }
  // EListError outside 0 .. Count - 1.
  TfrxPreparedPage* Pages(int Index) const;
  // A new last page with the paper of Source.
  TfrxPreparedPage* Add(const TfrxReportPage& Source);
  // Frees the page at Index; the pages after it move up and are numbered
  // again.
  void Delete(int Index);
  void Clear();

private:
  std::vector<std::unique_ptr<TfrxPreparedPage>> FPages;
};
