// The review sheet of the enhanced bitmap's effects: one picture run
// through every blend and effect, drawn offscreen. With TAV_SHEET_DIR set,
// the sheet is written there (docs/screenshots holds the reviewed copy);
// otherwise into a temporary folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "TavVcl/foundation/KwEnhBmp.h"
#include "TavVcl/foundation/KwGraphics.h"
#include "TestDb.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/ScreenCopy.h"
#include "platform/gui/StdCtrls.h"

namespace {

constexpr int kW = 160, kH = 110, kLabel = 18, kColumns = 5;

// Sky gradient, a sun, a red roof on a house, green ground and a word.
std::unique_ptr<TKwEnhBitmap> Scene() {
  auto b = std::make_unique<TKwEnhBitmap>(kW, kH);
  TCanvas& c = b->Canvas();
  PaintHGradient(c, Rect(0, 0, kW - 1, 70), RGB(40, 90, 200), RGB(170, 210, 250));
  c.Brush().Color = RGB(60, 150, 50);
  c.Pen().Color = RGB(30, 100, 30);
  c.Rectangle(Rect(-1, 70, kW + 1, kH + 1));
  c.Brush().Color = RGB(255, 210, 40);
  c.Pen().Color = RGB(240, 160, 0);
  c.Ellipse(Rect(112, 10, 142, 40));
  c.Brush().Color = RGB(230, 220, 200);
  c.Pen().Color = clBlack;
  c.Rectangle(Rect(30, 50, 90, 92));
  c.Brush().Color = RGB(200, 40, 30);
  c.Polygon({{24, 52}, {60, 22}, {96, 52}});
  c.Brush().Color = RGB(90, 60, 40);
  c.Rectangle(Rect(52, 68, 66, 92));
  c.Brush().Style = bsClear;
  c.Font().SetColor(clWhite);
  c.Font().SetSize(10);
  c.Font().SetStyle(1 << fsBold);
  c.TextOut(8, 6, "Tavrix");
  return b;
}

std::string SheetFile(const tavtest::TempDir& temp, const std::string& name) {
  const char* dir = std::getenv("TAV_SHEET_DIR");
  return (dir && *dir ? std::string(dir) : temp.Path()) + "/" + name;
}

TEST(EffectsSheet, EveryEffectOnOnePicture) {
  Application->Initialize();
  struct Tile {
    const char* name;
    std::function<void(TKwEnhBitmap&)> effect;
  };
  auto light = std::make_unique<TKwEnhBitmap>(120, 120);
  light->RenderLightmap(120);
  const std::vector<Tile> tiles = {
      {"Original", [](TKwEnhBitmap&) {}},
      {"Contrast(60)", [](TKwEnhBitmap& b) { b.Contrast(60); }},
      {"Contrast(-60)", [](TKwEnhBitmap& b) { b.Contrast(-60); }},
      {"Addition(10)", [](TKwEnhBitmap& b) { b.Addition(10); }},
      {"Gamma(2, 1, 0.5)", [](TKwEnhBitmap& b) { b.Gamma(2, 1, 0.5); }},
      {"Saturation(0)", [](TKwEnhBitmap& b) { b.Saturation(0); }},
      {"Saturation(128)", [](TKwEnhBitmap& b) { b.Saturation(128); }},
      {"Saturation(512)", [](TKwEnhBitmap& b) { b.Saturation(512); }},
      {"GrayScale", [](TKwEnhBitmap& b) { b.GrayScale(); }},
      {"Emboss", [](TKwEnhBitmap& b) { b.Emboss(); }},
      {"Sharp", [](TKwEnhBitmap& b) { b.Sharp(); }},
      {"Soft", [](TKwEnhBitmap& b) { b.Soft(); }},
      {"Blur(3)", [](TKwEnhBitmap& b) { b.Blur(3); }},
      {"Sharpen(1)", [](TKwEnhBitmap& b) { b.Sharpen(1); }},
      {"SharpenMore(1)", [](TKwEnhBitmap& b) { b.SharpenMore(1); }},
      {"BleedEdges(1)", [](TKwEnhBitmap& b) { b.BleedEdges(1); }},
      {"BlurEdges(1)", [](TKwEnhBitmap& b) { b.BlurEdges(1); }},
      {"EmbossEdges(1)", [](TKwEnhBitmap& b) { b.EmbossEdges(1); }},
      {"RenderLightmap(110)", [](TKwEnhBitmap& b) { b.RenderLightmap(110); }},
      {"BumpImage", [&light](TKwEnhBitmap& b) {
         TKwEnhBitmap bump;
         bump.Assign(&b);
         bump.Emboss();
         // Flat areas (127) offset nothing; edges push the light aside.
         for (int y = 0; y < kH; ++y)
           for (int x = 0; x < kW; ++x) {
             uint8_t* p = bump.ScanStart(y, x);
             p[0] = static_cast<uint8_t>((p[0] - 127) * 2);
             p[1] = static_cast<uint8_t>((p[1] - 127) * 2);
           }
         b.BumpImage(bump, *light, kW / 2, kH / 2);
       }},
      {"AlphaBlend(50) light", [&light](TKwEnhBitmap& b) {
         TKwEnhBitmap scene, glow(kW, kH);
         scene.Assign(&b);
         glow.StretchTransfer(Rect(0, 0, kW, kH), *light);
         b.AlphaBlend(scene, glow, 50);
       }},
      {"AvgBlend / inverted", [](TKwEnhBitmap& b) {
         TKwEnhBitmap scene, other;
         scene.Assign(&b);
         other.Assign(&b);
         other.Contrast(-100);
         b.AvgBlend(scene, other, 0x7F7F7F7F);
       }},
      {"StretchTransfer x2", [](TKwEnhBitmap& b) {
         TKwEnhBitmap src;
         src.Assign(&b);
         b.StretchTransfer(Rect(0, 0, kW * 2, kH * 2), src);
       }},
      {"GrayScale, 2 rects", [](TKwEnhBitmap& b) {
         TRegion clip = TRegion(Rect(0, 0, 60, 60)).Union(TRegion(Rect(90, 40, kW, kH)));
         b.Canvas().SelectClipRgn(&clip);
         b.GrayScale();
         b.Canvas().SelectClipRgn(nullptr);
       }},
      {"Blur(2), inverted clip", [](TKwEnhBitmap& b) {
         TRegion clip(Rect(40, 30, 120, 80));
         b.Canvas().SelectClipRgn(&clip);
         b.InvertClipRgn();
         b.Blur(2);
         b.Canvas().SelectClipRgn(nullptr);
       }},
  };
  const int rows = (static_cast<int>(tiles.size()) + kColumns - 1) / kColumns;
  TBitmap sheet(kColumns * (kW + 8) + 8, rows * (kH + kLabel + 8) + 8);
  sheet.Canvas().Brush().Color = clBtnFace;
  sheet.Canvas().FillRect(Rect(0, 0, sheet.Width(), sheet.Height()));
  sheet.Canvas().Font().SetSize(8);
  for (size_t i = 0; i < tiles.size(); ++i) {
    auto picture = Scene();
    tiles[i].effect(*picture);
    const int x = 8 + static_cast<int>(i % kColumns) * (kW + 8), y = 8 + static_cast<int>(i / kColumns) * (kH + kLabel + 8);
    sheet.Canvas().Draw(x, y, *picture);
    sheet.Canvas().Brush().Style = bsClear;
    sheet.Canvas().TextOut(x, y + kH + 2, tiles[i].name);
    sheet.Canvas().Brush().Style = bsSolid;
  }
  tavtest::TempDir temp;
  const std::string file = SheetFile(temp, "enhanced-bitmap-effects.png");
  sheet.SaveToFileAs(file);
  TPicture back;
  back.LoadFromFile(file);
  EXPECT_EQ(back.Width(), sheet.Width());
}

// The ten frames of the fade-in, as ShowAnimate blends them: what the
// screen shows under a control into the control's own image.
TEST(EffectsSheet, FadeInFrames) {
  Application->Initialize();
  std::unique_ptr<TForm> popup(TForm::CreateNew(nullptr));
  popup->SetBorderStyle(bsNone);
  popup->SetBounds(0, 0, kW, kH);
  popup->SetColor(clWindow);
  const char* items[] = {"Nouvel article", "Dupliquer", "Imprimer la fiche", "Fermer"};
  for (int i = 0; i < 4; ++i) {
    auto* label = new TLabel(popup.get());
    label->SetParent(popup.get());
    label->SetBounds(12, 8 + i * 24, 140, 18);
    label->SetCaption(items[i]);
  }
  TKwEnhBitmap image(kW, kH);
  PaintControlTo(popup.get(), image);
  auto under = Scene();
  TBitmap strip(5 * (kW + 4) + 4, 2 * (kH + kLabel + 4) + 4);
  strip.Canvas().Brush().Color = clBtnFace;
  strip.Canvas().FillRect(Rect(0, 0, strip.Width(), strip.Height()));
  TKwEnhBitmap frame(kW, kH);
  for (int step = 0; step < 10; ++step) {
    frame.AlphaBlend(*under, image, 10 * (step + 1));
    const int x = 4 + step % 5 * (kW + 4), y = 4 + step / 5 * (kH + kLabel + 4);
    strip.Canvas().Draw(x, y, frame);
    strip.Canvas().Brush().Style = bsClear;
    strip.Canvas().TextOut(x, y + kH + 2, std::to_string(10 * (step + 1)) + " %");
    strip.Canvas().Brush().Style = bsSolid;
  }
  // The last frame is the control itself.
  EXPECT_EQ(frame.Canvas().Pixel(kW - 5, kH - 5), image.Canvas().Pixel(kW - 5, kH - 5));
  tavtest::TempDir temp;
  strip.SaveToFileAs(SheetFile(temp, "fade-in-frames.png"));
}

}  // namespace
