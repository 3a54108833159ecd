// Printing the prepared pages: the page list and the copies' order, the
// print dialog, the jobs sent to the platform's printer (each page on a
// paper of its own size, drawn from the paper's corner at the printer's
// resolution; a tray for the first page that differs from the others'
// makes the first page a job of its own), and the printers' papers and
// trays.
#include "platform/report/ReportPrint.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/gui/Forms.h"
#include "platform/gui/Printers.h"
#include "platform/gui/StdCtrls.h"
#include "platform/report/ReportDraw.h"
#include "platform/report/ReportPrepared.h"
#include "platform/report/ReportUi_p.h"
#include "platform/rtl/SysUtils.h"


// ---- pages ----------------------------------------------------------------------------

std::vector<int> frxPageList(const std::string& PageNumbers, TfrxPrintPages Pages, int Count) {
  std::vector<bool> chosen(static_cast<size_t>(std::max(0, Count)) + 1, false);
  const std::string text = Trim(PageNumbers);
  auto refuse = [&]() -> std::vector<int> {
    throw EfrxPrintError("Liste de pages incorrecte : « " + PageNumbers + " »");
  };
  if (text.empty()) {
    for (int i = 1; i <= Count; ++i) chosen[i] = true;
  } else {
    size_t at = 0;
    while (at <= text.size()) {
      const size_t comma = text.find(',', at);
      const std::string item = Trim(text.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
      at = comma == std::string::npos ? text.size() + 1 : comma + 1;
      if (item.empty()) return refuse();
      const size_t dash = item.find('-');
      auto number = [&](const std::string& s) {
        const std::string t = Trim(s);
        if (t.empty() || t.size() > 9 || t.find_first_not_of("0123456789") != std::string::npos) refuse();
        return std::stoi(t);
      };
      const int first = number(dash == std::string::npos ? item : item.substr(0, dash));
      const int last = dash == std::string::npos ? first : number(item.substr(dash + 1));
      if (first < 1 || last < first) return refuse();
      for (int i = first; i <= std::min(last, Count); ++i) chosen[i] = true;
    }
  }
  std::vector<int> out;
  for (int i = 1; i <= Count; ++i)
    if (chosen[i] && (Pages == ppAll || (Pages == ppOdd) == (i % 2 == 1))) out.push_back(i);
  return out;
}

std::vector<int> frxPrintSequence(const std::vector<int>& Pages, int Copies, bool Collate) {
  std::vector<int> out;
  const int copies = std::max(1, Copies);
  if (Collate) {
    for (int c = 0; c < copies; ++c) out.insert(out.end(), Pages.begin(), Pages.end());
  } else {
    for (int p : Pages)
      for (int c = 0; c < copies; ++c) out.push_back(p);
  }
  return out;
}

// ---- printers ----------------------------------------------------------------------------

namespace frxprint {

// The report's number of a printer's paper: the standard paper of the
// same size, else one of the numbers after 256 that printers give their
// own sizes.
int PaperNumber(double Width, double Height, int& NextOwn) {
  for (const TfrxPaperInfo& p : frxPapers())
    if (p.Number != frxCustomPaper && std::abs(p.Width - Width) < 1 && std::abs(p.Height - Height) < 1)
      return p.Number;
  return NextOwn++;
}

// The report's tray numbers for the print server's usual tray names.
int BinNumber(const std::string& Slot, int& NextOwn) {
  const std::string s = LowerCase(Slot);
  if (s == "auto" || s == "automatic" || s == "default") return frxAutoBin;
  if (s == "upper" || s == "tray1" || s == "top") return 1;
  if (s == "lower" || s == "tray2" || s == "bottom") return 2;
  if (s == "middle" || s == "tray3") return 3;
  if (s == "manual" || s == "manualfeed") return 4;
  if (s == "envelope") return 5;
  if (s == "largecapacity") return 11;
  return NextOwn++;
}

}  // namespace frxprint

TfrxPrinter::TfrxPrinter(const std::string& Name) : FName(Name) {
  FPapers.push_back("Taille personnalisée");
  FPaperNumbers.push_back(frxCustomPaper);
  FPaperSizes.emplace_back(0, 0);
  int own = frxCustomPaper + 1;
  for (const TPrinterPaper& p : PrinterPapers(Name)) {
    const int number = frxprint::PaperNumber(p.Width, p.Height, own);
    if (PaperIndex(number) >= 0) continue;
    const TfrxPaperInfo* known = nullptr;
    for (const TfrxPaperInfo& info : frxPapers())
      if (info.Number == number) known = &info;
    FPapers.push_back(known ? known->Name : p.Name);
    FPaperNumbers.push_back(number);
    FPaperSizes.emplace_back(p.Width, p.Height);
  }
  FBins.push_back("Sélection automatique");
  FBinNumbers.push_back(frxAutoBin);
  FBinSlots.push_back("");
  int ownBin = 257;
  for (const auto& [slot, shown] : PrinterInputSlots(Name)) {
    const int number = frxprint::BinNumber(slot, ownBin);
    if (number == frxAutoBin || BinIndex(number) >= 0) continue;
    FBins.push_back(shown);
    FBinNumbers.push_back(number);
    FBinSlots.push_back(slot);
  }
}

int TfrxPrinter::PaperIndex(int Number) const {
  auto it = std::find(FPaperNumbers.begin(), FPaperNumbers.end(), Number);
  return it == FPaperNumbers.end() ? -1 : static_cast<int>(it - FPaperNumbers.begin());
}

int TfrxPrinter::BinIndex(int Number) const {
  auto it = std::find(FBinNumbers.begin(), FBinNumbers.end(), Number);
  return it == FBinNumbers.end() ? -1 : static_cast<int>(it - FBinNumbers.begin());
}

int TfrxPrinter::PaperNameToNumber(const std::string& Name) const {
  for (size_t i = 0; i < FPapers.size(); ++i)
    if (FPapers[i] == Name) return FPaperNumbers[i];
  return frxCustomPaper;
}

int TfrxPrinter::BinNameToNumber(const std::string& Name) const {
  for (size_t i = 0; i < FBins.size(); ++i)
    if (FBins[i] == Name) return FBinNumbers[i];
  return frxAutoBin;
}

std::string TfrxPrinter::BinSlot(int Number) const {
  const int i = BinIndex(Number);
  return i < 0 ? std::string() : FBinSlots[i];
}

void TfrxPrinter::SetViewParams(int Number, double Width, double Height, TPrinterOrientation Orientation) {
  FOrientation = Orientation;
  const int i = Number == frxCustomPaper ? -1 : PaperIndex(Number);
  double w = Width, h = Height;
  if (i >= 0) {
    w = FPaperSizes[i].first;
    h = FPaperSizes[i].second;
    if (Orientation == poLandscape) std::swap(w, h);
  } else if (Number != frxCustomPaper && frxGetPaperDimensions(Number, w, h)) {
    if (Orientation == poLandscape) std::swap(w, h);
  } else {
    w = Width;
    h = Height;
  }
  FPaperWidth = w;
  FPaperHeight = h;
}

std::vector<std::string> TfrxPrinters::Printers() const { return TPrinter().Printers(); }

TfrxPrinter& TfrxPrinters::Printer() {
  if (!FChosen) {
    FName = DefaultPrinterName();
    FChosen = true;
  }
  if (!FPrinter || FPrinter->Name() != FName) FPrinter = std::make_unique<TfrxPrinter>(FName);
  return *FPrinter;
}

void TfrxPrinters::SetPrinterName(const std::string& Name) {
  if (!Name.empty()) {
    const std::vector<std::string> names = Printers();
    if (std::find(names.begin(), names.end(), Name) == names.end())
      throw EfrxPrintError("Imprimante inconnue : " + Name);
  }
  FName = Name;
  FChosen = true;
}

TfrxPrinters& frxPrinters() {
  static TfrxPrinters printers;
  return printers;
}

// ---- the print dialog -----------------------------------------------------------------

void frxShowMessage(const std::string& Text, TMsgDlgType Type) {
  TMessageBoxRequest request;
  request.Text = Text;
  request.Type = Type;
  request.Buttons = {"OK"};
  RequestMessageBox(request, 0);
}

namespace frxprint {

// The dialog "Imprimer": printer, copies, collation, page list and which
// of those pages; true when confirmed, the choices written into Options.
bool PrintDialog(TfrxPrintOptions& Options) {
  std::unique_ptr<TForm> form(TForm::CreateNew(nullptr));
  form->SetName("frxPrintDialog");
  form->SetCaption("Imprimer");
  form->SetBorderStyle(bsDialog);
  form->SetPosition(poScreenCenter);
  form->SetClientSize(380, 214);
  auto label = [&](const std::string& Caption, int Top) {
    auto* l = new TLabel(form.get());
    l->SetParent(form.get());
    l->SetCaption(Caption);
    l->SetBounds(12, Top + 3, 100, 16);
  };
  label("Imprimante :", 12);
  auto* printer = new TComboBox(form.get());
  printer->SetName("PrinterCB");
  printer->SetParent(form.get());
  printer->SetStyle(csDropDownList);
  printer->SetBounds(116, 12, 252, 22);
  const std::vector<std::string> names = frxPrinters().Printers();
  const std::string current = Options.Printer.empty() ? DefaultPrinterName() : Options.Printer;
  for (const std::string& n : names) printer->Items().Add(n);
  const auto at = std::find(names.begin(), names.end(), current);
  printer->SetItemIndex(at == names.end() ? (names.empty() ? -1 : 0) : static_cast<int>(at - names.begin()));
  label("Pages :", 44);
  auto* pages = new TEdit(form.get());
  pages->SetName("PagesE");
  pages->SetParent(form.get());
  pages->SetBounds(116, 44, 252, 22);
  pages->SetText(Options.PageNumbers);
  auto* hint = new TLabel(form.get());
  hint->SetParent(form.get());
  hint->SetCaption("Exemple : 1,3-5 (vide : toutes les pages)");
  hint->SetBounds(116, 68, 252, 16);
  label("Imprimer :", 90);
  auto* which = new TComboBox(form.get());
  which->SetName("PrintPagesCB");
  which->SetParent(form.get());
  which->SetStyle(csDropDownList);
  which->SetBounds(116, 90, 252, 22);
  for (const char* s : {"Toutes les pages", "Pages impaires", "Pages paires"}) which->Items().Add(s);
  which->SetItemIndex(static_cast<int>(Options.PrintPages));
  label("Copies :", 122);
  auto* copies = new TEdit(form.get());
  copies->SetName("CopiesE");
  copies->SetParent(form.get());
  copies->SetBounds(116, 122, 60, 22);
  copies->SetText(std::to_string(std::max(1, Options.Copies)));
  auto* collate = new TCheckBox(form.get());
  collate->SetName("CollateCB");
  collate->SetParent(form.get());
  collate->SetCaption("Assembler les copies");
  collate->SetBounds(190, 124, 178, 18);
  collate->SetChecked(Options.Collate);
  auto* ok = new TButton(form.get());
  ok->SetParent(form.get());
  ok->SetCaption("OK");
  ok->SetDefault(true);
  ok->SetModalResult(mrOk);
  ok->SetBounds(212, 176, 75, 25);
  auto* cancel = new TButton(form.get());
  cancel->SetParent(form.get());
  cancel->SetCaption("Annuler");
  cancel->SetCancel(true);
  cancel->SetModalResult(mrCancel);
  cancel->SetBounds(293, 176, 75, 25);
  while (true) {
    if (form->ShowModal() != mrOk) return false;
    int n = 0;
    const std::string c = Trim(copies->Text());
    if (!TryStrToInt(c, n) || n < 1 || n > 999) {
      frxShowMessage("Nombre de copies incorrect : " + c, mtError);
      form->SetModalResult(mrNone);
      continue;
    }
    try {
      frxPageList(pages->Text(), ppAll, 1);
    } catch (const EfrxPrintError& e) {
      frxShowMessage(e.what(), mtError);
      form->SetModalResult(mrNone);
      continue;
    }
    Options.Printer = printer->ItemIndex() >= 0 ? names[printer->ItemIndex()] : std::string();
    Options.PageNumbers = Trim(pages->Text());
    Options.PrintPages = static_cast<TfrxPrintPages>(std::max(0, which->ItemIndex()));
    Options.Copies = n;
    Options.Collate = collate->Checked();
    return true;
  }
}

TPrinterDuplex PrinterDuplex(TfrxDuplexMode Mode) {
  switch (Mode) {
    case dmVertical: return pdLongEdge;
    case dmHorizontal: return pdShortEdge;
    case dmSimplex: return pdSimplex;
    default: return pdDefault;
  }
}

// One job: the pages in order (nullptr: a blank back page).
void PrintJob(const TfrxReport& Report, const std::string& PrinterName, const std::string& Title,
              const std::vector<const TfrxPreparedPage*>& Pages, const std::string& Slot, TfrxDuplexMode Duplex) {
  if (Pages.empty()) return;
  TPrinter printer;
  const std::vector<std::string> names = printer.Printers();
  const auto at = std::find(names.begin(), names.end(), PrinterName);
  if (!PrinterName.empty() && at == names.end()) throw EfrxPrintError("Imprimante inconnue : " + PrinterName);
  if (at != names.end()) printer.SetPrinterIndex(static_cast<int>(at - names.begin()));
  printer.SetTitle(Title);
  printer.SetDuplex(PrinterDuplex(Duplex));
  printer.SetInputSlot(Slot);
  auto paperOf = [&](const TfrxPreparedPage* P, const TfrxPreparedPage* Previous) {
    const TfrxPreparedPage* page = P ? P : Previous;
    // The paper's width and height as the page has them, turned when landscape.
    const bool landscape = page->Orientation() == poLandscape;
    const double w = landscape ? page->PaperHeight() : page->PaperWidth();
    const double h = landscape ? page->PaperWidth() : page->PaperHeight();
    printer.SetPaperSizeMM(w, h, page->Orientation());
  };
  paperOf(Pages.front(), Pages.front());
  try {
    printer.BeginDoc();
  } catch (const std::exception& e) {
    throw EfrxPrintError(std::string("Impression impossible : ") + e.what());
  }
  try {
    const TfrxPreparedPage* previous = Pages.front();
    for (size_t i = 0; i < Pages.size(); ++i) {
      if (i > 0) {
        paperOf(Pages[i], previous);
        printer.NewPage();
      }
      if (!Pages[i]) continue;
      const double scale = printer.PixelsPerInch() / 96.0;
      frxDrawPage(printer.Canvas(), *Pages[i], scale, scale, 0, 0, dtPrint);
      previous = Pages[i];
    }
    printer.EndDoc();
  } catch (...) {
    printer.Abort();
    throw;
  }
  (void)Report;
}

}  // namespace frxprint

// ---- printing ----------------------------------------------------------------------------

bool TfrxReport::Print() {
  TfrxPreparedPages& prepared = *PreparedPages();
  if (prepared.Count() == 0) throw EfrxPrintError("Aucune page à imprimer");
  TfrxPrintOptions options = FPrintOptions;
  if (options.ShowDialog && !frxprint::PrintDialog(options)) return false;
  const std::vector<int> pages = frxPageList(options.PageNumbers, options.PrintPages, prepared.Count());
  if (pages.empty()) throw EfrxPrintError("Aucune page à imprimer dans « " + options.PageNumbers + " »");
  const std::string title = Title.empty() ? Name() : Title;
  const std::string printer = options.Printer.empty() ? DefaultPrinterName() : options.Printer;
  const TfrxPrinter trays(printer);
  const TfrxPreparedPage* first = prepared.Pages(pages.front() - 1);
  const TfrxDuplexMode duplex = first->Duplex;
  const int binFirst = options.BinFirst > 0 ? options.BinFirst : first->Bin;
  const int binNext = options.BinNext > 0 ? options.BinNext : first->BinOtherPages;
  const std::string slotFirst = trays.BinSlot(binFirst), slotNext = trays.BinSlot(binNext);
  // Collated copies of a two-sided print each start on a sheet of their own.
  const bool blankBacks = duplex != dmNone && duplex != dmSimplex && options.Collate && pages.size() % 2 == 1;
  std::vector<const TfrxPreparedPage*> sequence;
  const std::vector<int> order = frxPrintSequence(pages, options.Copies, options.Collate);
  for (size_t i = 0; i < order.size(); ++i) {
    sequence.push_back(prepared.Pages(order[i] - 1));
    if (blankBacks && (i + 1) % pages.size() == 0 && i + 1 < order.size()) sequence.push_back(nullptr);
  }
  if (slotFirst == slotNext) {
    frxprint::PrintJob(*this, printer, title, sequence, slotFirst, duplex);
  } else {
    // The first page of each copy from its tray, the others from theirs.
    std::vector<const TfrxPreparedPage*> firsts, others;
    const size_t per = options.Collate ? pages.size() + (blankBacks ? 1 : 0) : static_cast<size_t>(options.Copies);
    for (size_t i = 0; i < sequence.size(); ++i) {
      const bool isFirst = options.Collate ? i % per == 0 : i < per;
      if (options.Collate && isFirst && !others.empty()) {
        frxprint::PrintJob(*this, printer, title, firsts, slotFirst, duplex);
        frxprint::PrintJob(*this, printer, title, others, slotNext, duplex);
        firsts.clear();
        others.clear();
      }
      (isFirst ? firsts : others).push_back(sequence[i]);
    }
    frxprint::PrintJob(*this, printer, title, firsts, slotFirst, duplex);
    frxprint::PrintJob(*this, printer, title, others, slotNext, duplex);
  }
  return true;
}
