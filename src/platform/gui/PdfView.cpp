// The PDF viewer over poppler-qt6: the document is read once per file, and
// the pages in view are rendered at the control's width when painted.
#include "platform/gui/PdfView.h"

#include <poppler-qt6.h>

#include <QImage>

#include <algorithm>

#include "platform/gui/GraphicsQt.h"
#include "platform/rtl/Exceptions.h"

TAV_DEFINE_COMPONENT(TPdfView, TCustomControl, m) {}

struct TPdfViewImpl {
  std::unique_ptr<Poppler::Document> Document;
};

namespace {

QImage Render(Poppler::Document& Doc, int Index, int Width) {
  std::unique_ptr<Poppler::Page> page = Doc.page(Index);
  if (!page || Width <= 0) return QImage();
  const QSizeF points = page->pageSizeF();
  if (points.width() <= 0) return QImage();
  const double dpi = 72.0 * Width / points.width();
  return page->renderToImage(dpi, dpi);
}

}  // namespace

TPdfView::TPdfView(TComponent* AOwner) : TCustomControl(AOwner), FImpl(std::make_unique<TPdfViewImpl>()) {
  SetBounds(Left(), Top(), 200, 280);
  SetTabStop(true);
  SetColor(clAppWorkSpace);
}

TPdfView::~TPdfView() = default;

void TPdfView::LoadFile(const std::string& FileName, const std::string& Password) {
  FImpl->Document.reset();
  FFileName.clear();
  FTopPage = 0;
  Invalidate();
  if (FileName.empty()) return;
  const QByteArray password = QByteArray::fromStdString(Password);
  std::unique_ptr<Poppler::Document> doc = Poppler::Document::load(QString::fromStdString(FileName), password, password);
  if (doc && doc->isLocked()) throw EInvalidGraphic("Document PDF protégé par un mot de passe : " + FileName);
  if (!doc || doc->numPages() == 0) throw EInvalidGraphic("Document PDF illisible : " + FileName);
  doc->setRenderHint(Poppler::Document::Antialiasing);
  doc->setRenderHint(Poppler::Document::TextAntialiasing);
  FImpl->Document = std::move(doc);
  FFileName = FileName;
}

int TPdfView::PageCount() const { return FImpl->Document ? FImpl->Document->numPages() : 0; }

bool TPdfView::RenderPage(int Index, int Width, TBitmap& Bitmap) const {
  if (!FImpl->Document || Index < 0 || Index >= PageCount()) return false;
  QImage image = Render(*FImpl->Document, Index, Width);
  if (image.isNull()) return false;
  Bitmap.SetSize(image.width(), image.height());
  Bitmap.Impl().End();
  Bitmap.Impl().Image = image.convertToFormat(QImage::Format_RGB32);
  return true;
}

void TPdfView::SetTopPage(int Value) {
  Value = std::clamp(Value, 0, std::max(PageCount() - 1, 0));
  if (Value == FTopPage) return;
  FTopPage = Value;
  Invalidate();
}

bool TPdfView::DoMouseWheel(TShiftState, int WheelDelta, TPoint) {
  SetTopPage(FTopPage + (WheelDelta < 0 ? 1 : -1));
  return true;
}

void TPdfView::KeyDown(Word& Key, TShiftState Shift) {
  if (Key == VK_NEXT || Key == VK_DOWN) SetTopPage(FTopPage + 1);
  else if (Key == VK_PRIOR || Key == VK_UP) SetTopPage(FTopPage - 1);
  else if (Key == VK_HOME) SetTopPage(0);
  else if (Key == VK_END) SetTopPage(PageCount() - 1);
  else {
    TCustomControl::KeyDown(Key, Shift);
    return;
  }
  Key = 0;
}

void TPdfView::Paint() {
  TCanvas& c = Canvas();
  const TRect r = ClientRect();
  c.Brush().Color = Color();
  c.FillRect(r);
  if (!FImpl->Document) return;
  constexpr int kGap = 4;
  int y = 0;
  for (int i = FTopPage; i < PageCount() && y < r.Height(); ++i) {
    TBitmap page;
    if (!RenderPage(i, r.Width(), page)) break;
    c.Draw(0, y, page);
    y += page.Height() + kGap;
  }
}
