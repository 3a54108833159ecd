// The image manager of the run time: the images of the generated image
// units by name, one image list per size, their identifiers and drawing.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/gui/Graphics.h"
#include "platform/gui/ImgList.h"

// An image item of a generated image unit: a 32-bit bitmap and its
// transparent colour (clNone: none).
class TKwRtBmpItem : public TComponent {
  TAV_PERSISTENT(TKwRtBmpItem)
public:
  explicit TKwRtBmpItem(TComponent* AOwner);
  ~TKwRtBmpItem() override;
  TBitmap* Bitmap() const { return FBitmap.get(); }
  TColor FTransColor = clNone;

private:
  std::unique_ptr<TBitmap> FBitmap;
};

// Image identifiers: the image list's number in bits 16 to 27, the index in
// that list in bits 0 to 15; -1 for no image. An image exactly twice as
// wide as high holds a normal (left) and a disabled (right) square.
class TKwBmpManager : public TComponent {
  TAV_PERSISTENT(TKwBmpManager)
public:
  explicit TKwBmpManager(TComponent* AOwner);
  ~TKwBmpManager() override;

  // AddBitmap of the item's bitmap; when it gives an identifier, the line
  // FileName=Name joins the name list.
  void RegisterItem(const std::string& Name, const std::string& FileName, TKwRtBmpItem* Item);
  // Registers a copy of Bitmap under Name in the list of its size, masked
  // with TransColor (clNone: none; for a transparent bitmap clNone means its
  // bottom-left pixel). -1 when Name is registered already (case ignored).
  int AddBitmap(const std::string& Name, const TBitmap& Bitmap, TColor TransColor);
  // Copies the image into Bitmap, transparent with its top-left pixel's
  // colour; an unknown name leaves Bitmap as it is.
  void GetBitmap(const std::string& Name, TBitmap& Bitmap) const;
  // Replaces the registered image, masked with Bitmap's transparent colour.
  void SetBitmap(const std::string& Name, const TBitmap& Bitmap);
  // The list holding the image and its index there; nullptr and -1.
  TCustomImageList* GetBitmapList(const std::string& Name, int& Index) const;
  // The image name registered for a file name; empty when none.
  std::string GetBitmapName(const std::string& FileName) const;
  int GetBitmapID(const std::string& Name) const;
  // (width, height); a double image counts as its square; (0, 0) for -1.
  TPoint GetBitmapSize(int ID) const;

  // Transparent drawing at (X, Y); a double image draws its left square.
  void DrawImage(TCanvas& DC, int ID, int X, int Y) const;
  // The Width x Height part of the image from (SourceX, SourceY).
  void DrawImage(TCanvas& DC, int X, int Y, int Width, int Height, int ID, int SourceX, int SourceY) const;
  // The right square of a double image, else the embossed silhouette.
  void DrawDisabledImage(TCanvas& DC, int ID, int X, int Y) const;
  // The mask's silhouette in ShadowColor at (X + 2, Y + 2), then the image.
  void DrawShadowedImage(TCanvas& DC, int ID, int X, int Y, TColor ShadowColor) const;
  // The whole image drawn transparently into Bitmap (created at the list's
  // size, 24 bits, when nullptr) and Bitmap marked transparent.
  void GetImage(int ID, std::unique_ptr<TBitmap>& Bitmap) const;

  int ImageListCount() const { return static_cast<int>(FLists.size()); }
  TCustomImageList* ImageLists(int Index) const { return FLists.at(Index); }

private:
  struct TImageRef {
    std::unique_ptr<TBitmap> Picture;  // the registered copy
    TColor TransColor = clNone;
  };
  const TImageRef* Find(int ID) const;
  void DrawPart(TCanvas& DC, const TImageRef& Ref, int X, int Y, int W, int H, int SX, int SY) const;
  void DrawMask(TCanvas& DC, const TImageRef& Ref, int X, int Y, TColor Color) const;

  std::vector<std::pair<std::string, int>> FIndex;              // upper-cased name, identifier
  std::vector<std::pair<std::string, std::string>> FNameList;  // file name, image name
  std::vector<TCustomImageList*> FLists;                        // owned
  std::vector<std::vector<TImageRef>> FImages;                  // per list, per index
};

extern TKwBmpManager* KwBmpManager;
