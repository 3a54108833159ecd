// The prepare engine: runs a report's pages over their data sets (First,
// Eof, GetValue, Next) into prepared pages (ReportPrepared.h). Each report
// page prints its report title, then its data bands: master bands in the
// order of their tops, with their headers and footers, groups (nested
// group headers above a data band, their footers below it) and detail
// bands down to the sixth level, then its summary; page headers and
// footers, column headers and footers and the overlay on every page; page
// columns; the child bands of every band. Text objects stretch to their
// text (measured with TTextMetrics, the renderer's metrics) and the
// objects below them shift; bands stretch, split (AllowSplit) or move
// whole to the next page; KeepHeader, KeepFooter, KeepTogether and
// KeepChild move what must stay together onto the next page. Subreports
// print their page in place. A report whose texts read [TotalPages#] (or
// with DoublePass) is prepared twice, the second pass knowing the page
// count. The script host (ReportScript.h), when the report has one, runs
// the "On..." event handlers and answers the functions and variables the
// expressions do not know. Progress is reported after every row and every
// page; TfrxReport::Terminate stops the prepare at the next row, and the
// page it was filling is dropped.
#pragma once

#include <memory>

#include "platform/rtl/Exceptions.h"

class TfrxReport;
struct TfrxEngineImpl;

// An error of a run, naming the object and what failed in it: "Memo3 :
// erreur dans l'expression « <D."A"> / <D."B"> » : division par zéro".
TAV_DECLARE_EXCEPTION(EfrxReportError, Exception)

// Where a prepare stands, handed to TfrxReport::OnProgress.
struct TfrxPrepareProgress {
  int Pass = 1;       // 1, or 2 on the second pass of a two-pass report
  int PassCount = 1;
  int Pages = 0;      // pages finished so far in this pass
  int Rows = 0;       // data rows printed so far in this pass
};

class TfrxEngine {
public:
  explicit TfrxEngine(TfrxReport* Report);
  ~TfrxEngine();
  TfrxEngine(const TfrxEngine&) = delete;
  TfrxEngine& operator=(const TfrxEngine&) = delete;

  // Prepares the report into its prepared pages (cleared first unless
  // ClearLastReport is false: the new pages follow the old ones). True
  // when the prepare ran to its end, false when it was stopped. Errors
  // raise EfrxReportError (the message also in the report's Errors) and
  // leave no page of this prepare.
  bool Run(bool ClearLastReport = true);

  // ---- for the script, while a prepare runs ----
  // The next column, or the next page after the last column.
  void NewColumn();
  void NewPage();
  // The position in the page's printable area, pixels from its top, and
  // the space left above the page's footers.
  double CurY() const;
  double FreeSpace() const;
  // The number of the page being filled, from 1, and the page count known
  // (that of the first pass during the second; 0 during the first).
  int PageNo() const;
  int TotalPages() const;
  bool FinalPass() const;

private:
  std::unique_ptr<TfrxEngineImpl> FImpl;
};
