// Graphics helpers of the runtime: a graphic in the picture text and binary
// forms (see KwEncoding.h) and back, and font styles as bits.
#pragma once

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
