// Graphics helpers: graphics in the picture forms and font styles as bits.
#include "TavVcl/foundation/KwGraphics.h"

#include "TavVcl/foundation/KwEncoding.h"
#include "platform/rtl/Classes.h"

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
