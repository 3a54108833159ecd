// Image lists: pictures of one size with their masks, drawn transparent,
// greyed (disabled) or as a shadow.
#pragma once

#include <memory>
#include <vector>

#include "platform/gui/Graphics.h"

struct TImageListImpl;

class TCustomImageList : public TComponent {
  TAV_PERSISTENT(TCustomImageList)
public:
  explicit TCustomImageList(TComponent* AOwner);
  ~TCustomImageList() override;
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  // Changing the size clears the list.
  void SetSize(int width, int height);
  void SetWidth(int w) { SetSize(w, FHeight); }
  void SetHeight(int h) { SetSize(FWidth, h); }
  int Count() const;
  // Adds the images of a strip (one image per Width pixels); the mask's
  // black pixels are drawn, its white ones are transparent (no mask: all
  // drawn). Answers the index of the first image.
  int Add(const TBitmap& image, const TBitmap* mask);
  // As Add, with the pixels of maskColor transparent.
  int AddMasked(const TBitmap& image, TColor maskColor);
  void Delete(int index);
  void Clear();
  // Copies image index (masked pixels white) into bitmap.
  void GetBitmap(int index, TBitmap& bitmap) const;
  // The drawn pixels through the mask; disabled: greyed.
  void Draw(TCanvas& canvas, int x, int y, int index, bool enabled = true) const;
  // The mask's silhouette in color.
  void DrawShadow(TCanvas& canvas, int x, int y, int index, TColor color) const;
  TNotifyEvent OnChange;

private:
  void Changed();
  int FWidth = 16;
  int FHeight = 16;
  std::unique_ptr<TImageListImpl> FImpl;
};

class TImageList : public TCustomImageList {
  TAV_PERSISTENT(TImageList)
public:
  using TCustomImageList::TCustomImageList;
};

// Offset of the shadow drawn under a hot image.
inline constexpr int ImageShadowOffset = 2;
