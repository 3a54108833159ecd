#include "platform/gui/Printers.h"

#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrintEngine>
#include <QPrinterInfo>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <mutex>

#include "platform/gui/ControlsQt.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GraphicsQt.h"
#include "platform/os/Files.h"
#include "platform/os/Process.h"
#include "platform/rtl/Exceptions.h"

struct TPrinterImpl {
  std::unique_ptr<QPrinter> Printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  QPrinter* External = nullptr;  // a preview's printer
  std::unique_ptr<QPainter> Painter;
  TCanvasPainter Binding;
  TCanvas Canvas;
  QPrinter* Target() const { return External ? External : Printer.get(); }
};

namespace {
struct TPaper {
  const char* Name;
  QPageSize::PageSizeId Id;
};
const TPaper kPapers[] = {{"A4", QPageSize::A4},     {"A3", QPageSize::A3},       {"A5", QPageSize::A5},
                          {"Letter", QPageSize::Letter}, {"Legal", QPageSize::Legal}};
}  // namespace

namespace {
// The file printers of the process, the default chosen among them and the
// last job number.
struct TFilePrinters {
  std::mutex Lock;
  std::vector<std::pair<std::string, std::string>> Items;  // name, folder
  std::string Default;
  int Jobs = 0;
};
TFilePrinters& FilePrinters() {
  static TFilePrinters printers;
  return printers;
}

// Runs a CUPS command and waits; true on exit code 0, its error text or
// the reason it could not run in Error.
bool RunCups(const std::string& Program, std::vector<std::string> Args, std::string* Output, std::string& Error) {
  try {
    TProcess p;
    p.Program = Program;
    p.Arguments = std::move(Args);
    p.NullInput = true;
    p.CaptureOutput = true;
    p.CaptureError = true;
    p.Start();
    if (!p.WaitFor(30000)) {
      p.Kill();
      Error = Program + " : délai dépassé";
      return false;
    }
    if (Output) *Output = p.StdOut();
    if (p.ExitCode() == 0) return true;
    Error = QString::fromStdString(p.StdErr()).trimmed().toStdString();
    if (Error.empty()) Error = Program + " : code " + std::to_string(p.ExitCode());
    return false;
  } catch (const std::exception& E) {
    Error = E.what();
    return false;
  }
}

std::string BaseName(const std::string& Path) {
  const size_t slash = Path.find_last_of('/');
  return slash == std::string::npos ? Path : Path.substr(slash + 1);
}

// The file of the next job of a file printer's folder.
std::string NextJobFile(const std::string& Folder, const std::string& Name) {
  TFilePrinters& f = FilePrinters();
  int job;
  {
    std::lock_guard<std::mutex> lock(f.Lock);
    job = ++f.Jobs;
  }
  char number[16];
  std::snprintf(number, sizeof number, "%04d-", job);
  return Folder + "/" + number + BaseName(Name);
}
}  // namespace

void AddFilePrinter(const std::string& Name, const std::string& Folder) {
  TFilePrinters& f = FilePrinters();
  std::lock_guard<std::mutex> lock(f.Lock);
  for (auto& item : f.Items)
    if (item.first == Name) {
      item.second = Folder;
      return;
    }
  f.Items.emplace_back(Name, Folder);
}

void RemoveFilePrinter(const std::string& Name) {
  TFilePrinters& f = FilePrinters();
  std::lock_guard<std::mutex> lock(f.Lock);
  std::erase_if(f.Items, [&](const auto& item) { return item.first == Name; });
  if (f.Default == Name) f.Default.clear();
}

std::string FilePrinterFolder(const std::string& Name) {
  TFilePrinters& f = FilePrinters();
  std::lock_guard<std::mutex> lock(f.Lock);
  for (const auto& item : f.Items)
    if (item.first == Name) return item.second;
  return std::string();
}

std::string DefaultPrinterName() {
  {
    TFilePrinters& f = FilePrinters();
    std::lock_guard<std::mutex> lock(f.Lock);
    if (!f.Default.empty()) return f.Default;
  }
  // Asked of CUPS itself, so that a program without a display can ask too.
  std::string out, error;
  if (!RunCups("lpstat", {"-d"}, &out, error)) return std::string();
  const size_t colon = out.find(": ");
  if (colon == std::string::npos) return std::string();
  return QString::fromStdString(out.substr(colon + 2)).trimmed().toStdString();
}

bool SetDefaultPrinterName(const std::string& Name) {
  TFilePrinters& f = FilePrinters();
  const bool file = !Name.empty() && !FilePrinterFolder(Name).empty();
  {
    std::lock_guard<std::mutex> lock(f.Lock);
    f.Default = file ? Name : std::string();
  }
  if (file || Name.empty()) return true;
  std::string error;
  return RunCups("lpoptions", {"-d", Name}, nullptr, error);
}

bool PrintFileOn(const std::string& Name, const std::string& FileName, std::string& Error) {
  if (!FileExists(FileName)) {
    Error = "Fichier introuvable : " + FileName;
    return false;
  }
  const std::string folder = FilePrinterFolder(Name);
  if (folder.empty()) return RunCups("lp", {"-d", Name, "-t", BaseName(FileName), "--", FileName}, nullptr, Error);
  const std::string target = NextJobFile(folder, FileName);
  if (CopyFile(FileName, target, true)) return true;
  Error = "Impossible d'écrire " + target;
  return false;
}

std::vector<TPrinterPaper> PrinterPapers(const std::string& Name) {
  std::vector<TPrinterPaper> papers;
  if (!Name.empty() && FilePrinterFolder(Name).empty()) {
    Application->Initialize();
    const QPrinterInfo info = QPrinterInfo::printerInfo(QString::fromStdString(Name));
    if (!info.isNull())
      for (const QPageSize& size : info.supportedPageSizes()) {
        const QSizeF mm = size.size(QPageSize::Millimeter);
        papers.push_back({size.name().toStdString(), std::min(mm.width(), mm.height()), std::max(mm.width(), mm.height())});
      }
  }
  if (papers.empty())
    for (const TPaper& p : kPapers) {
      const QSizeF mm = QPageSize(p.Id).size(QPageSize::Millimeter);
      papers.push_back({p.Name, mm.width(), mm.height()});
    }
  return papers;
}

std::vector<std::pair<std::string, std::string>> PrinterInputSlots(const std::string& Name) {
  std::vector<std::pair<std::string, std::string>> trays;
  if (Name.empty() || !FilePrinterFolder(Name).empty()) return trays;
  // "InputSlot/Media Source: *Auto Tray1 Tray2 Manual" of lpoptions -l.
  std::string out, error;
  if (!RunCups("lpoptions", {"-p", Name, "-l"}, &out, error)) return trays;
  for (const QString& line : QString::fromStdString(out).split('\n')) {
    if (!line.startsWith(QStringLiteral("InputSlot/"))) continue;
    const qsizetype colon = line.indexOf(':');
    if (colon < 0) break;
    for (QString choice : line.mid(colon + 1).split(' ', Qt::SkipEmptyParts)) {
      if (choice.startsWith('*')) choice.remove(0, 1);
      trays.emplace_back(choice.toStdString(), choice.toStdString());
    }
    break;
  }
  return trays;
}

TPrinter::TPrinter() = default;
TPrinter::~TPrinter() {
  if (FPrinting) Abort();
}

std::vector<std::string> TPrinter::Printers() const {
  Application->Initialize();
  std::vector<std::string> names;
  for (const QString& n : QPrinterInfo::availablePrinterNames()) names.push_back(n.toStdString());
  TFilePrinters& f = FilePrinters();
  std::lock_guard<std::mutex> lock(f.Lock);
  for (const auto& item : f.Items) names.push_back(item.first);
  return names;
}

void TPrinter::SetPrinterIndex(int value) {
  if (FPrinting) throw EInvalidOperation("Impression en cours");
  if (value < -1 || value >= static_cast<int>(Printers().size())) throw EInvalidOperation("Imprimante inconnue");
  FPrinterIndex = value;
}

void TPrinter::SetFileName(const std::string& value) {
  if (FPrinting) throw EInvalidOperation("Impression en cours");
  FFileName = value;
}

std::vector<std::string> TPrinter::PaperSizes() {
  std::vector<std::string> out;
  for (const TPaper& p : kPapers) out.push_back(p.Name);
  return out;
}

void TPrinter::SetPaperSize(const std::string& value) {
  if (FPrinting) throw EInvalidOperation("Impression en cours");
  for (const TPaper& p : kPapers)
    if (value == p.Name) {
      FPaperSize = value;
      return;
    }
  throw EInvalidOperation("Format de papier inconnu : " + value);
}

void TPrinter::SetOrientation(TPrinterOrientation value) {
  if (FPrinting) throw EInvalidOperation("Impression en cours");
  FOrientation = value;
}

void TPrinter::SetPaperSizeMM(double Width, double Height, TPrinterOrientation Orientation) {
  if (Width <= 0 || Height <= 0) throw EInvalidOperation("Format de papier incorrect");
  FPaperWidthMM = Width;
  FPaperHeightMM = Height;
  FOrientation = Orientation;
  FPaperSize.clear();
  FPaperPending = FPrinting;
}

void TPrinter::SetDuplex(TPrinterDuplex value) {
  if (FPrinting) throw EInvalidOperation("Impression en cours");
  FDuplex = value;
}

void TPrinter::SetInputSlot(const std::string& value) {
  if (FPrinting) throw EInvalidOperation("Impression en cours");
  FInputSlot = value;
}

namespace printers {
QPageLayout OwnPaperLayout(double Width, double Height, TPrinterOrientation Orientation) {
  return QPageLayout(QPageSize(QSizeF(Width, Height), QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                     Orientation == poLandscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
}
}  // namespace printers

void TPrinter::Configure() const {
  Application->Initialize();
  if (!FImpl) const_cast<TPrinter*>(this)->FImpl = std::make_unique<TPrinterImpl>();
  QPrinter* p = FImpl->Target();
  if (!FImpl->External) {
    if (!FFileName.empty()) {
      p->setOutputFormat(QPrinter::PdfFormat);
      p->setOutputFileName(QString::fromStdString(FFileName));
    } else {
      p->setOutputFormat(QPrinter::NativeFormat);
      p->setOutputFileName({});
      auto names = Printers();
      const std::string name = FPrinterIndex >= 0 && FPrinterIndex < static_cast<int>(names.size())
                                   ? names[FPrinterIndex]
                                   : std::string();
      const std::string folder = FilePrinterFolder(name);
      if (!folder.empty()) {
        // A file printer takes the document as a PDF; BeginDoc names the job.
        p->setOutputFormat(QPrinter::PdfFormat);
        p->setOutputFileName(QString::fromStdString(folder + "/document.pdf"));
      } else if (!name.empty()) {
        p->setPrinterName(QString::fromStdString(name));
      }
    }
  }
  if (FPaperSize.empty() && FPaperWidthMM > 0) {
    p->setFullPage(true);
    p->setPageLayout(printers::OwnPaperLayout(FPaperWidthMM, FPaperHeightMM, FOrientation));
  } else {
    for (const TPaper& paper : kPapers)
      if (FPaperSize == paper.Name) p->setPageSize(QPageSize(paper.Id));
    p->setPageOrientation(FOrientation == poLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
  }
  p->setDocName(QString::fromStdString(FTitle));
  p->setCopyCount(FCopies);
  if (FDuplex != pdDefault)
    p->setDuplex(FDuplex == pdLongEdge    ? QPrinter::DuplexLongSide
                 : FDuplex == pdShortEdge ? QPrinter::DuplexShortSide
                                          : QPrinter::DuplexNone);
  if (!FInputSlot.empty() && p->outputFormat() == QPrinter::NativeFormat && p->printEngine()) {
    // The print server's option for the tray, as Qt's CUPS engine reads
    // its options (a list of names and values).
    const auto cupsOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);
    QStringList options = p->printEngine()->property(cupsOptions).toStringList();
    options << QStringLiteral("InputSlot") << QString::fromStdString(FInputSlot);
    p->printEngine()->setProperty(cupsOptions, options);
  }
}

int TPrinter::PageWidth() const {
  if (!FPrinting) Configure();
  return FImpl->Target()->pageRect(QPrinter::DevicePixel).toRect().width();
}
int TPrinter::PageHeight() const {
  if (!FPrinting) Configure();
  return FImpl->Target()->pageRect(QPrinter::DevicePixel).toRect().height();
}
int TPrinter::PixelsPerInch() const {
  if (!FPrinting) Configure();
  return FImpl->Target()->resolution();
}

void TPrinter::BeginDoc() {
  if (FPrinting) throw EInvalidOperation("Impression en cours");
  Configure();
  if (FFileName.empty() && !FImpl->External && FPrinterIndex >= 0) {
    const auto names = Printers();
    const std::string folder =
        FPrinterIndex < static_cast<int>(names.size()) ? FilePrinterFolder(names[FPrinterIndex]) : std::string();
    if (!folder.empty())
      FImpl->Printer->setOutputFileName(
          QString::fromStdString(NextJobFile(folder, (FTitle.empty() ? std::string("document") : FTitle) + ".pdf")));
  }
  FImpl->Painter = std::make_unique<QPainter>();
  if (!FImpl->Painter->begin(FImpl->Target())) {
    FImpl->Painter.reset();
    throw EInvalidOperation(FFileName.empty() ? "Impression impossible sur cette imprimante"
                                              : "Impossible d'écrire le fichier " + FFileName);
  }
  FImpl->Binding.Painter = FImpl->Painter.get();
  FImpl->Canvas.BindPainter(&FImpl->Binding);
  FPrinting = true;
  FAborted = false;
  FPaperPending = false;
  FPageNumber = 1;
}

void TPrinter::NewPage() {
  if (!FPrinting) throw EInvalidOperation("Aucune impression en cours");
  if (FPaperPending) {
    FImpl->Target()->setPageLayout(printers::OwnPaperLayout(FPaperWidthMM, FPaperHeightMM, FOrientation));
    FPaperPending = false;
  }
  FImpl->Target()->newPage();
  ++FPageNumber;
}

void TPrinter::EndDoc() {
  if (!FPrinting) throw EInvalidOperation("Aucune impression en cours");
  FImpl->Canvas.BindPainter(nullptr);
  FImpl->Painter->end();
  FImpl->Painter.reset();
  FPrinting = false;
}

void TPrinter::Abort() {
  if (!FPrinting) return;
  FImpl->Canvas.BindPainter(nullptr);
  FImpl->Target()->abort();
  FImpl->Painter->end();
  FImpl->Painter.reset();
  FPrinting = false;
  FAborted = true;
  if (FImpl->External) return;
  // A PDF file being written: the printer's file or a file printer's job.
  if (!FFileName.empty())
    QFile::remove(QString::fromStdString(FFileName));
  else if (FImpl->Printer->outputFormat() == QPrinter::PdfFormat)
    QFile::remove(FImpl->Printer->outputFileName());
}

TCanvas& TPrinter::Canvas() {
  if (!FImpl) Configure();
  return FImpl->Canvas;
}

TPrinter* Printer() {
  static TPrinter* printer = new TPrinter();
  return printer;
}

bool ShowPrinterSetup(TPrinter& Printer) {
  if (Printer.FPrinting) throw EInvalidOperation("Impression en cours");
  Printer.Configure();
  QPrinter* p = Printer.FImpl->Target();
  QPrintDialog dialog(p);
  if (ExecDialog(dialog) != QDialog::Accepted) return false;
  if (Printer.FFileName.empty()) {
    const auto names = Printer.Printers();
    const auto at = std::find(names.begin(), names.end(), p->printerName().toStdString());
    Printer.FPrinterIndex = at == names.end() ? -1 : static_cast<int>(at - names.begin());
  }
  for (const TPaper& paper : kPapers)
    if (p->pageLayout().pageSize().id() == paper.Id) Printer.FPaperSize = paper.Name;
  Printer.FOrientation = p->pageLayout().orientation() == QPageLayout::Landscape ? poLandscape : poPortrait;
  Printer.SetCopies(p->copyCount());
  return true;
}

void ShowPrintPreview(const std::string& Caption, const std::function<void(TPrinter&)>& Render) {
  Application->Initialize();
  QPrinter target(QPrinter::HighResolution);
  QPrintPreviewDialog dialog(&target);
  dialog.setWindowTitle(QString::fromStdString(Caption));
  QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&](QPrinter* p) {
    TPrinter doc;
    doc.Configure();
    doc.FImpl->External = p;
    doc.BeginDoc();
    try {
      Render(doc);
    } catch (...) {
      doc.Abort();
      throw;
    }
    doc.EndDoc();
    doc.FImpl->External = nullptr;
  });
  ExecDialog(dialog);
}
