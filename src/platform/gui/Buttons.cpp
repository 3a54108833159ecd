#include "platform/gui/Buttons.h"

#include <QPainter>

#include <algorithm>

#include "platform/gui/ControlsQt.h"
#include "platform/gui/ImgList.h"
#include "platform/gui/TypInfo.h"

namespace {
const TEnumInfo ButtonLayoutInfo{"TButtonLayout", {"blGlyphLeft", "blGlyphRight", "blGlyphTop", "blGlyphBottom"}};
}

TAV_DEFINE_COMPONENT(TSpeedButton, TGraphicControl, m) {
  m.String("Caption", &TControl::Caption, &TControl::SetCaption);
  m.Integer("GroupIndex", &TSpeedButton::GroupIndex, &TSpeedButton::SetGroupIndex).Default(0);
  m.Boolean("AllowAllUp", &TSpeedButton::AllowAllUp, &TSpeedButton::SetAllowAllUp).Default(0);
  m.Boolean("Down", &TSpeedButton::Down, &TSpeedButton::SetDown).Default(0);
  m.Boolean("Flat", &TSpeedButton::Flat, &TSpeedButton::SetFlat).Default(0);
  m.Boolean("Transparent", &TSpeedButton::Transparent, &TSpeedButton::SetTransparent).Default(1);
  m.Integer("NumGlyphs", &TSpeedButton::NumGlyphs, &TSpeedButton::SetNumGlyphs).Default(1);
  m.Enum("Layout", ButtonLayoutInfo, &TSpeedButton::Layout, &TSpeedButton::SetLayout).Default(blGlyphLeft);
  m.Integer("Margin", &TSpeedButton::Margin, &TSpeedButton::SetMargin).Default(-1);
  m.Integer("Spacing", &TSpeedButton::Spacing, &TSpeedButton::SetSpacing).Default(4);
}

TSpeedButton::TSpeedButton(TComponent* AOwner) : TGraphicControl(AOwner), FGlyph(std::make_unique<TBitmap>()) {
  SetBounds(0, 0, 23, 22);
  FControlStyle = {csCaptureMouse, csDoubleClicks, csSetCaption, csOpaque};
  SetParentFont(true);
  FGlyph->OnChange = [this](TObject* s) { GlyphChanged(s); };
}

TSpeedButton::~TSpeedButton() { FGlyph->OnChange = nullptr; }

void TSpeedButton::GlyphChanged(TObject*) { Invalidate(); }

void TSpeedButton::SetGlyph(const TBitmap& value) {
  FGlyph->Assign(&value);
  // A strip of square images gives their count.
  int w = FGlyph->Width(), h = FGlyph->Height();
  if (h > 0 && w % h == 0 && w / h >= 1 && w / h <= 4) FNumGlyphs = w / h;
  Invalidate();
}

void TSpeedButton::SetNumGlyphs(int value) {
  FNumGlyphs = std::clamp(value, 1, 4);
  Invalidate();
}

void TSpeedButton::SiblingsOff() {
  if (!Parent() || FGroupIndex == 0) return;
  for (int i = 0; i < Parent()->ControlCount(); ++i)
    if (auto* b = dynamic_cast<TSpeedButton*>(Parent()->Controls(i)); b && b != this && b->FGroupIndex == FGroupIndex) {
      if (b->FDown) {
        b->FDown = false;
        b->Invalidate();
      }
      b->FAllowAllUp = FAllowAllUp;
    }
}

void TSpeedButton::SetDown(bool value) {
  if (FGroupIndex == 0) value = false;
  if (value == FDown) return;
  if (FDown && !FAllowAllUp) return;
  FDown = value;
  if (value) SiblingsOff();
  Invalidate();
}

void TSpeedButton::SetGroupIndex(int value) {
  FGroupIndex = value;
  if (value == 0) FDown = false;
  SiblingsOff();
  Invalidate();
}

void TSpeedButton::SetAllowAllUp(bool value) {
  FAllowAllUp = value;
  if (!Parent() || FGroupIndex == 0) return;
  for (int i = 0; i < Parent()->ControlCount(); ++i)
    if (auto* b = dynamic_cast<TSpeedButton*>(Parent()->Controls(i)); b && b->FGroupIndex == FGroupIndex)
      b->FAllowAllUp = value;
}

void TSpeedButton::SetFlat(bool value) {
  FFlat = value;
  if (value)
    FControlStyle.Exclude(csOpaque);
  else
    FControlStyle.Include(csOpaque);
  Invalidate();
}
void TSpeedButton::SetTransparent(bool value) {
  FTransparent = value;
  Invalidate();
}
void TSpeedButton::SetLayout(TButtonLayout value) {
  FLayout = value;
  Invalidate();
}
void TSpeedButton::SetMargin(int value) {
  FMargin = value;
  Invalidate();
}
void TSpeedButton::SetSpacing(int value) {
  FSpacing = value;
  Invalidate();
}

void TSpeedButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft || !Enabled()) return;
  FTracking = FPressed = true;
  Invalidate();
}

void TSpeedButton::MouseMove(TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseMove(Shift, X, Y);
  if (!FTracking) return;
  bool inside = ClientRect().Contains({X, Y});
  if (inside != FPressed) {
    FPressed = inside;
    Invalidate();
  }
}

void TSpeedButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  bool click = false;
  if (Button == mbLeft && FTracking) {
    FTracking = FPressed = false;
    click = ClientRect().Contains({X, Y});
    if (click && FGroupIndex != 0) SetDown(!FDown);
    Invalidate();
  }
  TGraphicControl::MouseUp(Button, Shift, X, Y);
  if (click) TGraphicControl::Click();
}

// The layer's own click (press and release inside) is replaced by the one
// MouseUp reports once the state is updated.
void TSpeedButton::Click() {}

void TSpeedButton::CMMouseEnter() {
  TGraphicControl::CMMouseEnter();
  FMouseIn = true;
  if (FFlat) Invalidate();
}
void TSpeedButton::CMMouseLeave() {
  TGraphicControl::CMMouseLeave();
  FMouseIn = false;
  if (FFlat) Invalidate();
}
void TSpeedButton::CMTextChanged() {
  TGraphicControl::CMTextChanged();
  Invalidate();
}
void TSpeedButton::CMEnabledChanged() {
  TGraphicControl::CMEnabledChanged();
  Invalidate();
}

// The caption's accelerator clicks the button as a mouse click does.
bool TSpeedButton::CMDialogChar(char32_t CharCode, TShiftState Shift) {
  if (Enabled() && Showing() && IsAccel(CharCode, Caption())) {
    if (FGroupIndex != 0) SetDown(!FDown);
    Invalidate();
    TGraphicControl::Click();
    return true;
  }
  return TGraphicControl::CMDialogChar(CharCode, Shift);
}

void TSpeedButton::Paint() {
  TCanvas& c = Canvas();
  QPainter* p = c.Painter() ? c.Painter()->Painter : nullptr;
  if (!p) return;
  QRect r(0, 0, Width(), Height());
  bool sunken = FPressed || FDown;
  if (!FFlat || !FTransparent) p->fillRect(r, ToQColor(FDown && !FPressed ? clBtnHighlight : clBtnFace));
  if (!FFlat || FMouseIn || sunken) {
    TRect frame = ClientRect();
    c.DrawEdge(frame, sunken ? EDGE_SUNKEN : (FFlat ? BDR_RAISEDINNER : EDGE_RAISED), BF_RECT);
  }
  // Glyph part: up, disabled, pressed, down.
  int part = !Enabled() ? 1 : FPressed ? 2 : FDown ? 3 : 0;
  if (part >= FNumGlyphs) part = 0;
  int gw = FGlyph->Empty() ? 0 : FGlyph->Width() / FNumGlyphs, gh = FGlyph->Empty() ? 0 : FGlyph->Height();
  QString caption = QString::fromStdString(Caption());
  QFont font = ToQFont(Font());
  QFontMetrics fm(font);
  // A symbol face is drawn as the layer's glyphs, one square cell a code.
  const bool symbol = IsSymbolFont(Font().Name());
  int tw = caption.isEmpty() ? 0
           : symbol          ? static_cast<int>(SymbolCodes(Caption()).size()) * SymbolCellWidth(Font())
                             : fm.horizontalAdvance(QString(caption).remove('&'));
  int th = caption.isEmpty() ? 0 : fm.height();
  bool horizontal = FLayout == blGlyphLeft || FLayout == blGlyphRight;
  int spacing = gw && tw ? FSpacing : 0;
  int total = horizontal ? gw + spacing + tw : gh + spacing + th;
  int extent = horizontal ? Width() : Height();
  int start = FMargin < 0 ? (extent - total) / 2 : FMargin;
  int offset = sunken ? 1 : 0;
  QPoint glyphAt, textAt;
  switch (FLayout) {
    case blGlyphLeft:
      glyphAt = {start, (Height() - gh) / 2};
      textAt = {start + gw + spacing, (Height() - th) / 2};
      break;
    case blGlyphRight:
      textAt = {start, (Height() - th) / 2};
      glyphAt = {start + tw + spacing, (Height() - gh) / 2};
      break;
    case blGlyphTop:
      glyphAt = {(Width() - gw) / 2, start};
      textAt = {(Width() - tw) / 2, start + gh + spacing};
      break;
    case blGlyphBottom:
      textAt = {(Width() - tw) / 2, start};
      glyphAt = {(Width() - gw) / 2, start + th + spacing};
      break;
  }
  if (gw > 0) {
    TBitmap slot(gw, gh);
    slot.Canvas().CopyRect(Rect(0, 0, gw, gh), FGlyph->Canvas(), Bounds(part * gw, 0, gw, gh));
    // Transparent on the glyph's transparent colour (its bottom-left one
    // unless set; clNone: opaque); greyed when disabled without a disabled
    // part of its own.
    TImageList images(nullptr);
    images.SetSize(gw, gh);
    TColor transparent = FGlyph->TransparentMode() == tmFixed ? FGlyph->TransparentColor() : slot.TransparentColor();
    if (transparent == clNone)
      images.Add(slot, nullptr);
    else
      images.AddMasked(slot, transparent);
    images.Draw(c, glyphAt.x() + offset, glyphAt.y() + offset, 0, Enabled() || FNumGlyphs > 1);
  }
  if (tw > 0 && symbol) {
    TFont shown;
    shown.Assign(&Font());
    if (!Enabled()) shown.SetColor(clGrayText);
    DrawSymbolText(*p, shown, textAt.x() + offset, textAt.y() + offset, th, Caption());
  } else if (tw > 0) {
    p->setFont(font);
    p->setPen(Enabled() ? ToQColor(Font().Color()) : ToQColor(clGrayText));
    p->drawText(QRect(textAt.x() + offset, textAt.y() + offset, tw + 2, th), Qt::AlignLeft | Qt::TextShowMnemonic,
                caption);
  }
}
