// Graphics helpers: graphics in the picture forms, font styles as bits, grey
// levels, the horizontal gradient and the RGB / HSL arithmetic.
#include "TavVcl/foundation/KwGraphics.h"

#include "TavVcl/foundation/KwEncoding.h"
#include "platform/rtl/Classes.h"

#include <algorithm>
#include <cmath>

static std::string GraphicStream(const TGraphic& Graphic) {
  TStringStream s;
  Graphic.SaveToStream(s);
  return s.DataString();
}

std::string ImgToText(const TGraphic& Graphic) { return PictureBytesToText(GraphicStream(Graphic)); }
void TextToImg(std::string_view Text, TGraphic& Graphic) {
  TStringStream s(TextToPictureBytes(Text));
  Graphic.LoadFromStream(s);
}
std::string ImageToText(const TGraphic& Graphic) {
  return ClassedPictureBytes(Graphic.ClassType().ClassName(), GraphicStream(Graphic));
}
void TextToImage(std::string_view Text, TGraphic& Graphic) {
  if (Text.empty()) return;
  TStringStream s(PictureStreamOfClassedBytes(Text));
  Graphic.LoadFromStream(s);
}
TFontStyles IntToFontStyles(int Value) { return static_cast<TFontStyles>(Value & 0x0F); }
int FontStylesToInt(TFontStyles Styles) { return Styles & 0x0F; }

TColor ColorToGray(TColor Color) {
  const TColor c = ColorToRGB(Color);
  const int level = (GetRValue(c) * 153 + GetGValue(c) * 300 + GetBValue(c) * 58) >> 9;
  return RGB(level, level, level);
}

void PaintHGradient(TCanvas& Canvas, const TRect& Rect, TColor From, TColor To) {
  const int w = Rect.Right - Rect.Left + 1, h = Rect.Bottom - Rect.Top + 1;
  if (w <= 0 || h <= 0) return;
  const TColor from = ColorToRGB(From), to = ColorToRGB(To);
  auto channel = [](int a, int b, int percent) {
    return a + static_cast<int>(std::nearbyint((b - a) * percent / 100.0));
  };
  TBitmap bmp(w, h);
  for (int x = 0; x < w; ++x) {
    const int p = std::min(100, static_cast<int>(std::nearbyint(x * 100.0 / w)));
    bmp.Canvas().Brush().Color =
        GetNearestColor(RGB(channel(GetRValue(from), GetRValue(to), p), channel(GetGValue(from), GetGValue(to), p),
                            channel(GetBValue(from), GetBValue(to), p)));
    bmp.Canvas().FillRect(::Rect(x, 0, x + 1, h));
  }
  Canvas.Draw(Rect.Left, Rect.Top, bmp);
}

// ---- THvCtrlsUtils ------------------------------------------------------------

void THvCtrlsUtils::RGBtoHSL(uint8_t R, uint8_t G, uint8_t B, double& H, double& S, double& L) {
  const double r = R / 255.0, g = G / 255.0, b = B / 255.0;
  const double mx = std::max({r, g, b}), mn = std::min({r, g, b});
  L = (mx + mn) / 2;
  if (mx == mn) {
    H = S = 0;
    return;
  }
  const double d = mx - mn;
  S = L < 0.5 ? d / (mx + mn) : d / (2 - mx - mn);
  if (r == mx) H = (g - b) / d;
  else if (g == mx) H = 2 + (b - r) / d;
  else H = 4 + (r - g) / d;
  H /= 6;
  if (H < 0) H += 1;
}

void THvCtrlsUtils::RGBtoHSL(TColor Color, double& H, double& S, double& L) {
  const TColor c = ColorToRGB(Color);
  RGBtoHSL(static_cast<uint8_t>(GetRValue(c)), static_cast<uint8_t>(GetGValue(c)), static_cast<uint8_t>(GetBValue(c)), H,
           S, L);
}

void THvCtrlsUtils::HSLtoRGB(double H, double S, double L, uint8_t& R, uint8_t& G, uint8_t& B) {
  L = std::min(L, 1.0);
  auto byte = [](double v) { return static_cast<uint8_t>(std::clamp(std::nearbyint(255 * v), 0.0, 255.0)); };
  if (S == 0) {
    R = G = B = byte(L);
    return;
  }
  const double q = L <= 0.5 ? L * (1 + S) : L + S - L * S;
  const double p = 2 * L - q;
  auto channel = [p, q](double h) {
    if (h < 0) h += 1;
    else if (h > 1) h -= 1;
    if (6 * h < 1) return p + (q - p) * 6 * h;
    if (2 * h < 1) return q;
    if (3 * h < 2) return p + (q - p) * (2.0 / 3 - h) * 6;
    return p;
  };
  R = byte(channel(H + 1.0 / 3));
  G = byte(channel(H));
  B = byte(channel(H - 1.0 / 3));
}

TColor THvCtrlsUtils::HSLtoRGB(double H, double S, double L) {
  uint8_t r, g, b;
  HSLtoRGB(H, S, L, r, g, b);
  return RGB(r, g, b);
}

void THvCtrlsUtils::ColorHighlight(uint8_t& R, uint8_t& G, uint8_t& B, int Amount) {
  if (Amount == 0) return;
  Amount = std::clamp(Amount, -100, 100);
  double h, s, l;
  RGBtoHSL(R, G, B, h, s, l);
  l = std::min(l, 1.0);
  l += l * Amount / 100.0;
  HSLtoRGB(h, s, l, R, G, B);
}

namespace {
// A colour through one of the channel forms.
template <class F>
TColor OnChannels(TColor Color, F&& f) {
  const TColor c = ColorToRGB(Color);
  uint8_t r = static_cast<uint8_t>(GetRValue(c)), g = static_cast<uint8_t>(GetGValue(c)),
          b = static_cast<uint8_t>(GetBValue(c));
  f(r, g, b);
  return RGB(r, g, b);
}
}  // namespace

TColor THvCtrlsUtils::ColorHighlight(TColor Color, int Amount) {
  return OnChannels(Color, [Amount](uint8_t& r, uint8_t& g, uint8_t& b) { ColorHighlight(r, g, b, Amount); });
}
void THvCtrlsUtils::ColorLighten(uint8_t& R, uint8_t& G, uint8_t& B, uint16_t Amount) {
  ColorHighlight(R, G, B, static_cast<int8_t>(Amount));
}
TColor THvCtrlsUtils::ColorLighten(TColor Color, uint16_t Amount) {
  return OnChannels(Color, [Amount](uint8_t& r, uint8_t& g, uint8_t& b) { ColorLighten(r, g, b, Amount); });
}
void THvCtrlsUtils::ColorDarken(uint8_t& R, uint8_t& G, uint8_t& B, uint16_t Amount) {
  ColorHighlight(R, G, B, -static_cast<int8_t>(Amount));
}
TColor THvCtrlsUtils::ColorDarken(TColor Color, uint16_t Amount) {
  return OnChannels(Color, [Amount](uint8_t& r, uint8_t& g, uint8_t& b) { ColorDarken(r, g, b, Amount); });
}
void THvCtrlsUtils::ColorInvert(uint8_t& R, uint8_t& G, uint8_t& B) {
  R = static_cast<uint8_t>(255 - R);
  G = static_cast<uint8_t>(255 - G);
  B = static_cast<uint8_t>(255 - B);
}
TColor THvCtrlsUtils::ColorInvert(TColor Color) {
  return OnChannels(Color, [](uint8_t& r, uint8_t& g, uint8_t& b) { ColorInvert(r, g, b); });
}
