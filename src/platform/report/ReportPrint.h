// Printing the prepared pages of a report on the platform's printer
// (TfrxReport::Print with its PrintOptions): which pages, in which order
// with copies, on which printer, paper and tray; and the printers' papers
// and trays by name and number as the page settings dialog shows them.
// Paper numbers are those of the report's pages (frxPapers: 9 is A4, 256
// a custom size), tray numbers those of its Bin settings (7 the automatic
// tray).
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/report/ReportModel.h"
#include "platform/rtl/Exceptions.h"

// A print that cannot be done: an unknown printer, a page list that is no
// list, a printer that refuses the document.
TAV_DECLARE_EXCEPTION(EfrxPrintError, Exception)

// The pages to print among Count, from 1, in ascending order: those of
// PageNumbers ("1,3-5", blanks ignored, pages past Count dropped; empty:
// every page), then of those the odd or the even ones. A text that is no
// page list raises EfrxPrintError "Liste de pages incorrecte : « x »".
std::vector<int> frxPageList(const std::string& PageNumbers, TfrxPrintPages Pages, int Count);
// The order the pages go to the printer with Copies copies: collated, one
// copy after the other (1 2 3 1 2 3); else each page repeated (1 1 2 2 3 3).
std::vector<int> frxPrintSequence(const std::vector<int>& Pages, int Copies, bool Collate);

// A printer's papers and trays. The papers start with the custom size
// (256); the trays always hold the automatic tray (7).
class TfrxPrinter {
public:
  explicit TfrxPrinter(const std::string& Name);
  const std::string& Name() const { return FName; }

  const std::vector<std::string>& Papers() const { return FPapers; }
  const std::vector<int>& PaperNumbers() const { return FPaperNumbers; }
  const std::vector<std::string>& Bins() const { return FBins; }
  const std::vector<int>& BinNumbers() const { return FBinNumbers; }
  // Positions in the lists; -1 when absent.
  int PaperIndex(int Number) const;
  int BinIndex(int Number) const;
  // Numbers of the names shown; 256 (papers) and 7 (trays) for a name the
  // printer does not list.
  int PaperNameToNumber(const std::string& Name) const;
  int BinNameToNumber(const std::string& Name) const;
  // The printer's name for a tray number (empty: its automatic choice).
  std::string BinSlot(int Number) const;

  // The paper Number in Orientation: PaperWidth and PaperHeight become its
  // dimensions (millimetres) that way round; a custom size keeps Width and
  // Height as given.
  void SetViewParams(int Number, double Width, double Height, TPrinterOrientation Orientation);
  double PaperWidth() const { return FPaperWidth; }
  double PaperHeight() const { return FPaperHeight; }
  TPrinterOrientation Orientation() const { return FOrientation; }

private:
  std::string FName;
  std::vector<std::string> FPapers;
  std::vector<int> FPaperNumbers;
  std::vector<std::pair<double, double>> FPaperSizes;  // portrait millimetres
  std::vector<std::string> FBins, FBinSlots;
  std::vector<int> FBinNumbers;
  double FPaperWidth = 210, FPaperHeight = 297;
  TPrinterOrientation FOrientation = poPortrait;
};

// The printers of the system and of the process (file printers), and the
// current one (the default printer at first).
class TfrxPrinters {
public:
  std::vector<std::string> Printers() const;
  // The current printer's papers and trays (read again when it changed).
  TfrxPrinter& Printer();
  const std::string& PrinterName() const { return FName; }
  // EfrxPrintError "Imprimante inconnue : X" for a name that is none.
  void SetPrinterName(const std::string& Name);

private:
  std::string FName;
  bool FChosen = false;
  std::unique_ptr<TfrxPrinter> FPrinter;
};
TfrxPrinters& frxPrinters();
