// The export filters' common part (the list of filters that exist, the
// pages chosen, the file written beside its place and renamed into it,
// the errors that name the file) and the PDF filter: the pages drawn by
// Qt's PDF writer on papers of their own size, encrypted by libqpdf when
// a password is given.
#include "platform/report/ReportExport.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/report/ReportDraw.h"
#include "platform/report/ReportDrawQt.h"
#include "platform/report/ReportExport_p.h"
#include "platform/report/ReportPrepared.h"
#include "platform/report/ReportPrint.h"

namespace frxexport {

std::vector<TfrxCustomExportFilter*>& Filters() {
  static std::vector<TfrxCustomExportFilter*> filters;
  return filters;
}

std::string SystemReason(int Error) {
  switch (Error) {
    case ENOENT:
    case ENOTDIR: return "dossier introuvable";
    case EACCES:
    case EPERM: return "accès refusé";
    case ENOSPC: return "disque plein";
    case EROFS: return "support en lecture seule";
    case EISDIR: return "c'est un dossier";
    default: return std::strerror(Error);
  }
}

std::string CannotWrite(const std::string& FileName, const std::string& Reason) {
  return "Impossible d'écrire le fichier « " + FileName + " » : " + Reason;
}

void WriteFile(const std::string& Path, std::string_view Bytes) {
  const int fd = ::open(Path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) throw EfrxExportError(SystemReason(errno));
  size_t done = 0;
  while (done < Bytes.size()) {
    const ssize_t n = ::write(fd, Bytes.data() + done, Bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int e = errno;
      ::close(fd);
      throw EfrxExportError(SystemReason(e));
    }
    done += static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) {
    const int e = errno;
    ::close(fd);
    throw EfrxExportError(SystemReason(e));
  }
  if (::close(fd) != 0) throw EfrxExportError(SystemReason(errno));
}

std::string TitleOf(const TfrxReport& Report) { return Report.Title.empty() ? Report.Name() : Report.Title; }

// The temporary file beside FileName.
std::string TempBeside(const std::string& FileName) {
  static std::atomic<int> counter{0};
  const size_t slash = FileName.find_last_of('/');
  const std::string dir = slash == std::string::npos ? std::string() : FileName.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? FileName : FileName.substr(slash + 1);
  return dir + "." + base + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
}

}  // namespace frxexport

TAV_DEFINE_ABSTRACT(TfrxCustomExportFilter, TComponent, m) {}

TfrxCustomExportFilter::TfrxCustomExportFilter(TComponent* AOwner) : TComponent(AOwner) {
  frxexport::Filters().push_back(this);
}

TfrxCustomExportFilter::~TfrxCustomExportFilter() { std::erase(frxexport::Filters(), this); }

const std::vector<TfrxCustomExportFilter*>& frxExportFilters() { return frxexport::Filters(); }

void TfrxReport::Export(TfrxCustomExportFilter& Filter) {
  const std::string file = Filter.FileName;
  if (file.empty()) throw EfrxExportError("Export « " + Filter.GetDescription() + " » : aucun fichier indiqué");
  const int count = PreparedPages()->Count();
  if (count == 0) throw EfrxExportError(frxexport::CannotWrite(file, "le rapport n'a aucune page"));
  std::vector<int> numbers;
  try {
    numbers = frxPageList(Filter.PageNumbers, ppAll, count);
  } catch (const EfrxPrintError& e) {
    throw EfrxExportError(frxexport::CannotWrite(file, e.what()));
  }
  if (numbers.empty())
    throw EfrxExportError(frxexport::CannotWrite(
        file, "aucune page dans « " + Filter.PageNumbers + " » (le rapport a " + std::to_string(count) + " pages)"));
  std::vector<const TfrxPreparedPage*> pages;
  for (int n : numbers) pages.push_back(PreparedPages()->Pages(n - 1));
  const std::string temp = frxexport::TempBeside(file);
  try {
    Filter.ExportPages(*this, pages, temp);
  } catch (const std::exception& e) {
    std::remove(temp.c_str());
    throw EfrxExportError(frxexport::CannotWrite(file, e.what()));
  }
  if (std::rename(temp.c_str(), file.c_str()) != 0) {
    const int e = errno;
    std::remove(temp.c_str());
    throw EfrxExportError(frxexport::CannotWrite(file, frxexport::SystemReason(e)));
  }
}

// ---- PDF ---------------------------------------------------------------------------------

TAV_DEFINE_COMPONENT(TfrxPDFExport, TfrxCustomExportFilter, m) {}

namespace frxexport {

QPageLayout PageLayout(const TfrxPreparedPage& Page) {
  const bool landscape = Page.Orientation() == poLandscape;
  const double w = landscape ? Page.PaperHeight() : Page.PaperWidth();
  const double h = landscape ? Page.PaperWidth() : Page.PaperHeight();
  return QPageLayout(QPageSize(QSizeF(w, h), QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                     landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
}

std::string PdfBytes(const std::vector<const TfrxPreparedPage*>& Pages, const std::string& Title) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  {
    QPdfWriter writer(&buffer);
    writer.setTitle(QString::fromStdString(Title));
    writer.setCreator(QStringLiteral("Tavrix"));
    writer.setPageLayout(PageLayout(*Pages.front()));
    QPainter painter;
    if (!painter.begin(&writer)) throw EfrxExportError("le document PDF ne peut pas être commencé");
    const double scale = writer.resolution() / 96.0;
    for (size_t i = 0; i < Pages.size(); ++i) {
      if (i > 0) {
        writer.setPageLayout(PageLayout(*Pages[i]));
        writer.newPage();
      }
      frxdraw::TPainterCanvas canvas(painter);
      frxDrawPage(canvas.Canvas(), *Pages[i], scale, scale, 0, 0, dtPrint);
    }
    painter.end();
  }
  return buffer.data().toStdString();
}

// The document encrypted (AES-256): it opens with the password only.
std::string Encrypt(const std::string& Pdf, const std::string& Password) {
  try {
    QPDF pdf;
    pdf.setSuppressWarnings(true);
    pdf.processMemoryFile("rapport", Pdf.data(), Pdf.size());
    QPDFWriter writer(pdf);
    writer.setOutputMemory();
    writer.setR6EncryptionParameters(Password.c_str(), Password.c_str(), true, true, true, true, true, true,
                                     qpdf_r3p_full, true);
    writer.write();
    std::shared_ptr<Buffer> out = writer.getBufferSharedPointer();
    return std::string(reinterpret_cast<const char*>(out->getBuffer()), out->getSize());
  } catch (const std::exception&) {
    // libqpdf's message may quote what it was given: the reason is ours.
    throw EfrxExportError("le chiffrement du document a échoué");
  }
}

}  // namespace frxexport

void TfrxPDFExport::ExportPages(const TfrxReport& Report, const std::vector<const TfrxPreparedPage*>& Pages,
                                const std::string& Path) {
  const std::string title = Title.empty() ? frxexport::TitleOf(Report) : Title;
  std::string bytes = frxexport::PdfBytes(Pages, title);
  if (!Password.empty()) bytes = frxexport::Encrypt(bytes, Password);
  frxexport::WriteFile(Path, bytes);
}
