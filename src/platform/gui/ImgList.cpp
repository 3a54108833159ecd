#include "platform/gui/ImgList.h"

#include "platform/gui/ControlsQt.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"

struct TImageListImpl {
  std::vector<QImage> Images;  // ARGB32, masked pixels transparent
};

TAV_DEFINE_COMPONENT(TCustomImageList, TComponent, m) {
  m.Integer("Width", &TCustomImageList::Width, &TCustomImageList::SetWidth).Default(16);
  m.Integer("Height", &TCustomImageList::Height, &TCustomImageList::SetHeight).Default(16);
}
TAV_DEFINE_COMPONENT(TImageList, TCustomImageList, m) {}

TCustomImageList::TCustomImageList(TComponent* AOwner) : TComponent(AOwner), FImpl(std::make_unique<TImageListImpl>()) {}
TCustomImageList::~TCustomImageList() = default;

void TCustomImageList::Changed() {
  if (OnChange) OnChange(this);
}
void TCustomImageList::SetSize(int width, int height) {
  if (width == FWidth && height == FHeight) return;
  FWidth = std::max(1, width);
  FHeight = std::max(1, height);
  Clear();
}
int TCustomImageList::Count() const { return static_cast<int>(FImpl->Images.size()); }
void TCustomImageList::Clear() {
  FImpl->Images.clear();
  Changed();
}
void TCustomImageList::Delete(int index) {
  if (index < 0 || index >= Count()) throw EListError("Indice d'image hors limites (" + std::to_string(index) + ")");
  FImpl->Images.erase(FImpl->Images.begin() + index);
  Changed();
}

static QImage ImageOf(const TBitmap& b) {
  b.Impl().End();
  return b.Impl().Image.convertToFormat(QImage::Format_ARGB32);
}

int TCustomImageList::Add(const TBitmap& image, const TBitmap* mask) {
  QImage img = ImageOf(image);
  QImage m = mask ? ImageOf(*mask) : QImage();
  int first = Count();
  for (int left = 0; left + FWidth <= std::max(img.width(), FWidth) && left < img.width(); left += FWidth) {
    QImage part(FWidth, FHeight, QImage::Format_ARGB32);
    part.fill(Qt::transparent);
    for (int y = 0; y < FHeight && y < img.height(); ++y)
      for (int x = 0; x < FWidth && left + x < img.width(); ++x) {
        bool drawn = m.isNull() || (left + x < m.width() && y < m.height() && qGray(m.pixel(left + x, y)) < 128);
        if (drawn) part.setPixel(x, y, img.pixel(left + x, y) | 0xFF000000u);
      }
    FImpl->Images.push_back(part);
  }
  Changed();
  return first;
}

int TCustomImageList::AddMasked(const TBitmap& image, TColor maskColor) {
  QImage img = ImageOf(image);
  TBitmap mask(img.width(), img.height());
  QRgb key = ToQColor(maskColor).rgb() | 0xFF000000u;
  mask.Impl().End();
  QImage& m = mask.Impl().Image;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) m.setPixel(x, y, (img.pixel(x, y) | 0xFF000000u) == key ? 0xFFFFFFFFu : 0xFF000000u);
  return Add(image, &mask);
}

static const QImage& At(const TImageListImpl& impl, int index) {
  if (index < 0 || index >= static_cast<int>(impl.Images.size()))
    throw EListError("Indice d'image hors limites (" + std::to_string(index) + ")");
  return impl.Images[index];
}

static void DrawImage(TCanvas& canvas, int x, int y, const QImage& img) {
  TBitmap b(img.width(), img.height());
  b.Impl().End();
  b.Impl().Image = img;  // ARGB: drawing keeps the transparent pixels
  canvas.Draw(x, y, b);
}

void TCustomImageList::GetBitmap(int index, TBitmap& bitmap) const {
  const QImage& img = At(*FImpl, index);
  bitmap.SetSize(0, 0);
  bitmap.SetSize(FWidth, FHeight);
  QPainter* p = bitmap.Impl().Begin();
  p->drawImage(0, 0, img);
  bitmap.Impl().End();
}

void TCustomImageList::Draw(TCanvas& canvas, int x, int y, int index, bool enabled) const {
  QImage img = At(*FImpl, index);
  if (!enabled)
    for (int yy = 0; yy < img.height(); ++yy)
      for (int xx = 0; xx < img.width(); ++xx) {
        QRgb c = img.pixel(xx, yy);
        if (qAlpha(c) == 0) continue;
        // Light grey ramp: dark pixels become the shadow grey, light ones the face.
        int g = qGray(c);
        QColor grey = g < 192 ? ToQColor(clBtnShadow) : ToQColor(clBtnHighlight);
        img.setPixel(xx, yy, grey.rgb() | 0xFF000000u);
      }
  DrawImage(canvas, x, y, img);
}

void TCustomImageList::DrawShadow(TCanvas& canvas, int x, int y, int index, TColor color) const {
  QImage img = At(*FImpl, index);
  QRgb c = ToQColor(color).rgb() | 0xFF000000u;
  for (int yy = 0; yy < img.height(); ++yy)
    for (int xx = 0; xx < img.width(); ++xx)
      if (qAlpha(img.pixel(xx, yy))) img.setPixel(xx, yy, c);
  DrawImage(canvas, x, y, img);
}
