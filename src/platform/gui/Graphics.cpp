#include "platform/gui/Graphics.h"

#include <QFontMetrics>

#include "platform/gui/ControlsQt.h"

static const TEnumInfo FontStyleInfo{"TFontStyle", {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"}};

TAV_DEFINE_CLASS(TFont, TPersistent, m) {
  m.String("Name", &TFont::Name, &TFont::SetName);
  m.Integer("Size", &TFont::Size, &TFont::SetSize).Default(8);
  m.Integer("Color", &TFont::Color, &TFont::SetColor).Default(clWindowText);
  m.Set("Style", FontStyleInfo, &TFont::Style, &TFont::SetStyle);
}

TColor ColorToRGB(TColor color) {
  if (color >= 0) return color;
  switch (color & 0xFF) {
    case 0x05:
      return 0xFFFFFF;  // window
    case 0x08:
      return 0x000000;  // window text
    case 0x0D:
      return 0xD77800;  // highlight
    case 0x0E:
      return 0xFFFFFF;  // highlight text
    case 0x0F:
      return 0xF0F0F0;  // button face
    case 0x12:
      return 0x000000;  // button text
    default:
      return 0x000000;
  }
}

QColor ToQColor(TColor color) {
  TColor c = ColorToRGB(color);
  return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

QFont ToQFont(const TFont& font) {
  QFont f(QString::fromStdString(font.Name()));
  f.setPointSize(font.Size() > 0 ? font.Size() : 8);
  f.setBold(font.Style() & (1 << fsBold));
  f.setItalic(font.Style() & (1 << fsItalic));
  f.setUnderline(font.Style() & (1 << fsUnderline));
  f.setStrikeOut(font.Style() & (1 << fsStrikeOut));
  return f;
}

void TFont::SetName(const std::string& value) {
  if (value == FName) return;
  FName = value;
  Changed();
}
void TFont::SetSize(int value) {
  if (value == FSize) return;
  FSize = value;
  Changed();
}
void TFont::SetColor(TColor value) {
  if (value == FColor) return;
  FColor = value;
  Changed();
}
void TFont::SetStyle(TFontStyles value) {
  if (value == FStyle) return;
  FStyle = value;
  Changed();
}
bool TFont::SameAs(const TFont& o) const {
  return FName == o.FName && FSize == o.FSize && FColor == o.FColor && FStyle == o.FStyle;
}
void TFont::Assign(const TPersistent* source) {
  if (auto* f = dynamic_cast<const TFont*>(source)) {
    if (SameAs(*f)) return;
    FName = f->FName;
    FSize = f->FSize;
    FColor = f->FColor;
    FStyle = f->FStyle;
    Changed();
    return;
  }
  TPersistent::Assign(source);
}
void TFont::Changed() {
  if (OnChange) OnChange(this);
}

TCanvas::TCanvas() = default;
TCanvas::~TCanvas() = default;

bool TCanvas::Painting() const {
  return FPainter && FPainter->Painter;
}

void TCanvas::FillRect(const TRect& r) {
  if (!Painting() || FBrushColor == clNone) return;
  FPainter->Painter->fillRect(QRect(r.Left, r.Top, r.Width(), r.Height()), ToQColor(FBrushColor));
}

void TCanvas::TextOut(int x, int y, const std::string& text) {
  if (!Painting()) return;
  QPainter* p = FPainter->Painter;
  p->setFont(ToQFont(FFont));
  p->setPen(ToQColor(FFont.Color()));
  QFontMetrics fm(p->font());
  p->drawText(x, y + fm.ascent(), QString::fromStdString(text));
}

int TCanvas::TextWidth(const std::string& text) const {
  EnsureQtApplication();
  return QFontMetrics(ToQFont(FFont)).horizontalAdvance(QString::fromStdString(text));
}
int TCanvas::TextHeight(const std::string&) const {
  EnsureQtApplication();
  return QFontMetrics(ToQFont(FFont)).height();
}
