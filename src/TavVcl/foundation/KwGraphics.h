// Graphics helpers of the runtime: a graphic in the picture text and binary
// forms (see KwEncoding.h) and back, font styles as bits, grey levels, the
// horizontal gradient and the colour arithmetic of THvCtrlsUtils.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/gui/Graphics.h"

// The graphic's stream in the picture text form, and back into Graphic.
std::string ImgToText(const TGraphic& Graphic);
void TextToImg(std::string_view Text, TGraphic& Graphic);
// The graphic in the binary picture form (with its class name), and back;
// TextToImage does nothing for empty text.
std::string ImageToText(const TGraphic& Graphic);
void TextToImage(std::string_view Text, TGraphic& Graphic);
// Font styles as bits: 1 bold, 2 italic, 4 underline, 8 strike-out.
TFontStyles IntToFontStyles(int Value);
int FontStylesToInt(TFontStyles Styles);

// The grey of a colour: level (R * 153 + G * 300 + B * 58) shr 9 in the
// three channels (system colours resolved first).
TColor ColorToGray(TColor Color);
// A left-to-right gradient over Rect, both edges included: column x of the
// W columns takes round(x * 100 / W) per cent of the way from From to To.
void PaintHGradient(TCanvas& Canvas, const TRect& Rect, TColor From, TColor To);

// The colour arithmetic of the controls' painting: RGB and HSL (H a
// fraction of the circle, S and L in [0, 1]), lighter and darker shades,
// the inverse. Colour overloads resolve system colours first.
class THvCtrlsUtils {
 public:
  static void RGBtoHSL(uint8_t R, uint8_t G, uint8_t B, double& H, double& S, double& L);
  static void RGBtoHSL(TColor Color, double& H, double& S, double& L);
  // L is limited to 1; channels rounded to the nearest, halves to even.
  static void HSLtoRGB(double H, double S, double L, uint8_t& R, uint8_t& G, uint8_t& B);
  static TColor HSLtoRGB(double H, double S, double L);
  // Amount -100 .. 100: the lightness times (1 + Amount / 100); 0 leaves
  // the colour, -100 gives black.
  static void ColorHighlight(uint8_t& R, uint8_t& G, uint8_t& B, int Amount);
  static TColor ColorHighlight(TColor Color, int Amount);
  // ColorHighlight by +Amount or -Amount, the amount taken as a signed
  // byte (0 .. 100 are meaningful).
  static void ColorLighten(uint8_t& R, uint8_t& G, uint8_t& B, uint16_t Amount);
  static TColor ColorLighten(TColor Color, uint16_t Amount);
  static void ColorDarken(uint8_t& R, uint8_t& G, uint8_t& B, uint16_t Amount);
  static TColor ColorDarken(TColor Color, uint16_t Amount);
  // 255 minus each channel.
  static void ColorInvert(uint8_t& R, uint8_t& G, uint8_t& B);
  static TColor ColorInvert(TColor Color);
};
