#include "platform/gui/Printers.h"

#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>
#include <functional>

#include "platform/gui/Forms.h"
#include "platform/gui/GraphicsQt.h"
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

TPrinter::TPrinter() = default;
TPrinter::~TPrinter() {
  if (FPrinting) Abort();
}

std::vector<std::string> TPrinter::Printers() const {
  Application->Initialize();
  std::vector<std::string> names;
  for (const QString& n : QPrinterInfo::availablePrinterNames()) names.push_back(n.toStdString());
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
      if (FPrinterIndex >= 0 && FPrinterIndex < static_cast<int>(names.size()))
        p->setPrinterName(QString::fromStdString(names[FPrinterIndex]));
    }
  }
  for (const TPaper& paper : kPapers)
    if (FPaperSize == paper.Name) p->setPageSize(QPageSize(paper.Id));
  p->setPageOrientation(FOrientation == poLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
  p->setDocName(QString::fromStdString(FTitle));
  p->setCopyCount(FCopies);
}

int TPrinter::PageWidth() const {
  Configure();
  return FImpl->Target()->pageRect(QPrinter::DevicePixel).toRect().width();
}
int TPrinter::PageHeight() const {
  Configure();
  return FImpl->Target()->pageRect(QPrinter::DevicePixel).toRect().height();
}
int TPrinter::PixelsPerInch() const {
  Configure();
  return FImpl->Target()->resolution();
}

void TPrinter::BeginDoc() {
  if (FPrinting) throw EInvalidOperation("Impression en cours");
  Configure();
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
  FPageNumber = 1;
}

void TPrinter::NewPage() {
  if (!FPrinting) throw EInvalidOperation("Aucune impression en cours");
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
  if (!FFileName.empty() && !FImpl->External) QFile::remove(QString::fromStdString(FFileName));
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
  if (dialog.exec() != QDialog::Accepted) return false;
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
  dialog.exec();
}
