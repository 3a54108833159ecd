// Printing: the printer list, paper and orientation, and a document drawn on
// a canvas page by page, sent to a printer or written to a PDF file.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/Graphics.h"

enum TPrinterOrientation { poPortrait, poLandscape };

struct TPrinterImpl;

class TPrinter : public TObject {
public:
  TPrinter();
  ~TPrinter() override;

  // The printers of the system (may be empty); PrinterIndex -1 is the
  // default printer.
  std::vector<std::string> Printers() const;
  int PrinterIndex() const { return FPrinterIndex; }
  void SetPrinterIndex(int value);
  // When set, the document goes to this PDF file instead of a printer.
  const std::string& FileName() const { return FFileName; }
  void SetFileName(const std::string& value);
  // Paper by name ("A4", "A3", "A5", "Letter", "Legal").
  static std::vector<std::string> PaperSizes();
  const std::string& PaperSize() const { return FPaperSize; }
  void SetPaperSize(const std::string& value);
  TPrinterOrientation Orientation() const { return FOrientation; }
  void SetOrientation(TPrinterOrientation value);
  const std::string& Title() const { return FTitle; }
  void SetTitle(const std::string& value) { FTitle = value; }
  int Copies() const { return FCopies; }
  void SetCopies(int value) { FCopies = value < 1 ? 1 : value; }

  // The printable page in device pixels, and the resolution.
  int PageWidth() const;
  int PageHeight() const;
  int PixelsPerInch() const;

  // Starts the document; the canvas draws on page 1.
  void BeginDoc();
  void NewPage();
  void EndDoc();
  // Drops the document (a PDF file being written is removed).
  void Abort();
  bool Printing() const { return FPrinting; }
  bool Aborted() const { return FAborted; }
  int PageNumber() const { return FPageNumber; }
  // Valid between BeginDoc and EndDoc.
  TCanvas& Canvas();

private:
  friend void ShowPrintPreview(const std::string&, const std::function<void(TPrinter&)>&);
  friend bool ShowPrinterSetup(TPrinter&);
  void Configure() const;
  std::unique_ptr<TPrinterImpl> FImpl;
  int FPrinterIndex = -1;
  std::string FFileName;
  std::string FPaperSize = "A4";
  TPrinterOrientation FOrientation = poPortrait;
  std::string FTitle;
  int FCopies = 1;
  bool FPrinting = false, FAborted = false;
  int FPageNumber = 0;
};

// The process's printer object.
TPrinter* Printer();

// The platform's printer-setup dialog on Printer: true when confirmed, the
// choices then taken into it (a file printer keeps its file).
bool ShowPrinterSetup(TPrinter& Printer);

// A modal preview of a document: Render draws the pages on the printer it is
// given (BeginDoc and EndDoc are done around it); the window offers to print.
void ShowPrintPreview(const std::string& Caption, const std::function<void(TPrinter&)>& Render);
