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
// Prints the file on the printer Name and returns once the job is queued
// (a file printer: written): true then, else false with the reason in
// Error. The file is handed over as data, never run.
bool PrintFileOn(const std::string& Name, const std::string& FileName, std::string& Error);

// A modal preview of a document: Render draws the pages on the printer it is
// given (BeginDoc and EndDoc are done around it); the window offers to print.
void ShowPrintPreview(const std::string& Caption, const std::function<void(TPrinter&)>& Render);
