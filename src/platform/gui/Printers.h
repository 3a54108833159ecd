// Printing: the printer list, paper and orientation, and a document drawn on
// a canvas page by page, sent to a printer or written to a PDF file.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/Graphics.h"

enum TPrinterOrientation { poPortrait, poLandscape };
// Two-sided printing: the printer's setting, turned on the long or the
// short edge, or one-sided.
enum TPrinterDuplex { pdDefault, pdLongEdge, pdShortEdge, pdSimplex };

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
  // A paper of its own size (millimetres, portrait dimensions, turned by
  // Orientation) for the document, or between pages for the next page
  // (call it before NewPage); the page is drawn from the paper's top-left
  // corner, no margin of the printer's kept. PaperSize() is then empty.
  void SetPaperSizeMM(double Width, double Height, TPrinterOrientation Orientation);
  TPrinterDuplex Duplex() const { return FDuplex; }
  void SetDuplex(TPrinterDuplex value);
  // The tray by the print queue's name for it (PrinterInputSlots); empty:
  // the printer's choice.
  const std::string& InputSlot() const { return FInputSlot; }
  void SetInputSlot(const std::string& value);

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
  double FPaperWidthMM = 0, FPaperHeightMM = 0;  // a paper of its own size when set
  bool FPaperPending = false;                    // to apply at the next page
  TPrinterDuplex FDuplex = pdDefault;
  std::string FInputSlot;
  bool FPrinting = false, FAborted = false;
  int FPageNumber = 0;
};

// The process's printer object.
TPrinter* Printer();

// The platform's printer-setup dialog on Printer: true when confirmed, the
// choices then taken into it (a file printer keeps its file).
bool ShowPrinterSetup(TPrinter& Printer);

// Print queues by name: the system's (CUPS) and the file printers of this
// process. A file printer stands for a queue whose device is a folder: each
// job it takes is written there as a new file "<job number>-<name>" (jobs
// numbered from 1 in the order of the process); it serves printing without
// a print server. File printers follow the system's in TPrinter::Printers().
void AddFilePrinter(const std::string& Name, const std::string& Folder);
void RemoveFilePrinter(const std::string& Name);
// The folder of the file printer Name; empty when Name is none.
std::string FilePrinterFolder(const std::string& Name);
// The default printer: the file printer this process made the default,
// else the user's system default; empty when there is none.
std::string DefaultPrinterName();
// Makes the printer Name the default: a file printer for this process, a
// system queue for the user (lpoptions -d). An empty Name drops the
// process's choice. False when the system refused.
bool SetDefaultPrinterName(const std::string& Name);
// The papers a print queue offers (portrait dimensions in millimetres);
// the standard papers of PaperSizes for a file printer or an unknown queue.
struct TPrinterPaper {
  std::string Name;
  double Width = 0, Height = 0;
};
std::vector<TPrinterPaper> PrinterPapers(const std::string& Name);
// The trays of a print queue, each as (the queue's name for it, the name
// shown), read from the print server; none for a file printer or when the
// server does not answer.
std::vector<std::pair<std::string, std::string>> PrinterInputSlots(const std::string& Name);
// Prints the file on the printer Name and returns once the job is queued
// (a file printer: written): true then, else false with the reason in
// Error. The file is handed over as data, never run.
bool PrintFileOn(const std::string& Name, const std::string& FileName, std::string& Error);

// A modal preview of a document: Render draws the pages on the printer it is
// given (BeginDoc and EndDoc are done around it); the window offers to print.
void ShowPrintPreview(const std::string& Caption, const std::function<void(TPrinter&)>& Render);
