// The artwork of the theme: every named picture of the theme form, the
// thirteen arrow bitmaps and the reference colours, drawn in code.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/gui/Graphics.h"

struct TKwPictureSpec {
  const char* Name;
  int Width;
  int Height;
};

// Every picture of the theme form, in the form's order.
const std::vector<TKwPictureSpec>& KwThemePictureSpecs();
// A new picture of that name at its size; nullptr when the name is unknown.
// Glyphs (navigator, filter, sort and search images) have a plain key
// colour in their corners and are marked transparent.
std::unique_ptr<TBitmap> KwDrawThemePicture(const std::string& Name);
// Arrow bitmap Index (0 to 12): left, right, up, down, each normal,
// pressed and inactive, then the combo arrow.
std::unique_ptr<TBitmap> KwDrawArrowBitmap(int Index);
// The reference panels of the theme form and their colours.
const std::vector<std::pair<const char*, TColor>>& KwThemePanelColors();
