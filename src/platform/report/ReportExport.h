// The export filters: the prepared pages of a report written as a file
// (TfrxReport::Export). Seven kinds: PDF (the pages as drawn, optionally
// encrypted with a password), RTF (positioned frames), text (the texts on
// a character grid), XML (a spreadsheet in the XML form office suites
// read), workbook (.xlsx through the platform's workbook writer), CSV and
// HTML (positioned boxes). The table-like filters (workbook, XML, CSV)
// share one grid of rows and columns made from the text objects' edges.
// docs/report-output.md describes each file.
//
// A filter is a component: while it exists, it is offered by the preview
// windows (frxExportFilters), in the order the filters were made. Every
// file is written beside its place and renamed into it, so a failed export
// leaves no half file and an existing file whole.
#pragma once

#include <string>
#include <vector>

#include "platform/gui/Components.h"
#include "platform/rtl/Exceptions.h"

class TfrxReport;
class TfrxPreparedPage;

// A file that cannot be written or pages that are not there; the message
// names the file and the reason.
TAV_DECLARE_EXCEPTION(EfrxExportError, Exception)

class TfrxCustomExportFilter : public TComponent {
  TAV_PERSISTENT(TfrxCustomExportFilter)
public:
  explicit TfrxCustomExportFilter(TComponent* AOwner);
  ~TfrxCustomExportFilter() override;

  // What the export menu and the file dialog show ("Fichier PDF"), and
  // the file's extension with its dot.
  virtual std::string GetDescription() const = 0;
  virtual std::string DefaultExt() const = 0;

  std::string FileName;
  // The pages to write ("1,3-5", as printing reads them); empty: all.
  std::string PageNumbers;

  // Layer use (TfrxReport::Export): writes the pages, in order, to Path
  // (a file of its own beside FileName). Report gives the title.
  virtual void ExportPages(const TfrxReport& Report, const std::vector<const TfrxPreparedPage*>& Pages,
                           const std::string& Path) = 0;
};

// The filters that exist, in the order they were made.
const std::vector<TfrxCustomExportFilter*>& frxExportFilters();

class TfrxPDFExport : public TfrxCustomExportFilter {
  TAV_PERSISTENT(TfrxPDFExport)
public:
  using TfrxCustomExportFilter::TfrxCustomExportFilter;
  std::string GetDescription() const override { return "Fichier PDF"; }
  std::string DefaultExt() const override { return ".pdf"; }
  void ExportPages(const TfrxReport& Report, const std::vector<const TfrxPreparedPage*>& Pages,
                   const std::string& Path) override;

  // With a password, the file opens only with it (AES-256); it is never
  // written anywhere else, not even in an error message.
  std::string Password;
  // The document's title (the report's title when empty).
  std::string Title;
};

class TfrxRTFExport : public TfrxCustomExportFilter {
  TAV_PERSISTENT(TfrxRTFExport)
public:
  using TfrxCustomExportFilter::TfrxCustomExportFilter;
  std::string GetDescription() const override { return "Document RTF"; }
  std::string DefaultExt() const override { return ".rtf"; }
  void ExportPages(const TfrxReport& Report, const std::vector<const TfrxPreparedPage*>& Pages,
                   const std::string& Path) override;
};

class TfrxTXTExport : public TfrxCustomExportFilter {
  TAV_PERSISTENT(TfrxTXTExport)
public:
  using TfrxCustomExportFilter::TfrxCustomExportFilter;
  std::string GetDescription() const override { return "Fichier texte"; }
  std::string DefaultExt() const override { return ".txt"; }
  void ExportPages(const TfrxReport& Report, const std::vector<const TfrxPreparedPage*>& Pages,
                   const std::string& Path) override;
  // A form feed between pages.
  bool PageBreaks = true;
};

class TfrxXMLExport : public TfrxCustomExportFilter {
  TAV_PERSISTENT(TfrxXMLExport)
public:
  using TfrxCustomExportFilter::TfrxCustomExportFilter;
  std::string GetDescription() const override { return "Tableau XML"; }
  std::string DefaultExt() const override { return ".xml"; }
  void ExportPages(const TfrxReport& Report, const std::vector<const TfrxPreparedPage*>& Pages,
                   const std::string& Path) override;
};

class TfrxXLSExport : public TfrxCustomExportFilter {
  TAV_PERSISTENT(TfrxXLSExport)
public:
  using TfrxCustomExportFilter::TfrxCustomExportFilter;
  std::string GetDescription() const override { return "Classeur Excel"; }
  std::string DefaultExt() const override { return ".xlsx"; }
  void ExportPages(const TfrxReport& Report, const std::vector<const TfrxPreparedPage*>& Pages,
                   const std::string& Path) override;
};

class TfrxCSVExport : public TfrxCustomExportFilter {
  TAV_PERSISTENT(TfrxCSVExport)
public:
  using TfrxCustomExportFilter::TfrxCustomExportFilter;
  std::string GetDescription() const override { return "Fichier CSV"; }
  std::string DefaultExt() const override { return ".csv"; }
  void ExportPages(const TfrxReport& Report, const std::vector<const TfrxPreparedPage*>& Pages,
                   const std::string& Path) override;
  std::string Separator = ";";
};

class TfrxHTMLExport : public TfrxCustomExportFilter {
  TAV_PERSISTENT(TfrxHTMLExport)
public:
  using TfrxCustomExportFilter::TfrxCustomExportFilter;
  std::string GetDescription() const override { return "Page HTML"; }
  std::string DefaultExt() const override { return ".html"; }
  void ExportPages(const TfrxReport& Report, const std::vector<const TfrxPreparedPage*>& Pages,
                   const std::string& Path) override;
};
