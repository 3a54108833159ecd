#include "TavVcl/controls/KwRtImages.h"

#include "platform/rtl/SysUtils.h"

TKwBmpManager* KwBmpManager = nullptr;

TAV_DEFINE_COMPONENT(TKwRtBmpItem, TComponent, m) {}
TAV_DEFINE_COMPONENT(TKwBmpManager, TComponent, m) {}

namespace {
constexpr int kNoImage = -1;

int ListOf(int ID) { return (ID >> 16) & 0xFFF; }
int IndexOf(int ID) { return ID & 0xFFFF; }
bool IsDouble(const TBitmap& b) { return b.Height() > 0 && b.Width() == 2 * b.Height(); }

// Adds the picture masked with its colour (clNone: all pixels drawn).
void AddTo(TCustomImageList& il, const TBitmap& picture, TColor transColor) {
  if (transColor == clNone)
    il.Add(picture, nullptr);
  else
    il.AddMasked(picture, transColor);
}
}  // namespace

// ---- TKwRtBmpItem -------------------------------------------------------------

TKwRtBmpItem::TKwRtBmpItem(TComponent* AOwner) : TComponent(AOwner), FBitmap(std::make_unique<TBitmap>()) {
  FBitmap->SetPixelFormat(pf32bit);
}
TKwRtBmpItem::~TKwRtBmpItem() = default;

// ---- TKwBmpManager -------------------------------------------------------------

TKwBmpManager::TKwBmpManager(TComponent* AOwner) : TComponent(AOwner) {}
TKwBmpManager::~TKwBmpManager() = default;  // the image lists go with the owned components

void TKwBmpManager::RegisterItem(const std::string& Name, const std::string& FileName, TKwRtBmpItem* Item) {
  if (!Item) return;
  if (AddBitmap(Name, *Item->Bitmap(), Item->FTransColor) != kNoImage) FNameList.emplace_back(FileName, Name);
}

int TKwBmpManager::AddBitmap(const std::string& Name, const TBitmap& Bitmap, TColor TransColor) {
  std::string key = UpperCase(Name);
  for (const auto& e : FIndex)
    if (e.first == key) return kNoImage;
  int w = Bitmap.Width(), h = Bitmap.Height();
  size_t list = 0;
  while (list < FLists.size() && !(FLists[list]->Width() == w && FLists[list]->Height() == h)) ++list;
  if (list == FLists.size()) {
    if (list > 0xFFF) return kNoImage;  // no room for another list number
    auto* il = new TCustomImageList(this);
    il->SetSize(w, h);
    FLists.push_back(il);
    FImages.emplace_back();
  }
  TImageRef ref;
  ref.Picture = std::make_unique<TBitmap>();
  ref.Picture->Assign(&Bitmap);
  if (TransColor == clNone && Bitmap.Transparent() && h > 0)
    TransColor = ref.Picture->Canvas().Pixel(0, h - 1);
  ref.TransColor = TransColor;
  TCustomImageList* il = FLists[list];
  AddTo(*il, *ref.Picture, TransColor);
  int index = il->Count() - 1;
  FImages[list].push_back(std::move(ref));
  int id = static_cast<int>(((list & 0xFFF) << 16) | static_cast<unsigned>(index));
  FIndex.emplace_back(std::move(key), id);
  return id;
}

const TKwBmpManager::TImageRef* TKwBmpManager::Find(int ID) const {
  if (ID < 0) return nullptr;
  size_t list = ListOf(ID), index = IndexOf(ID);
  if (list >= FImages.size() || index >= FImages[list].size()) return nullptr;
  return &FImages[list][index];
}

int TKwBmpManager::GetBitmapID(const std::string& Name) const {
  std::string key = UpperCase(Name);
  for (const auto& e : FIndex)
    if (e.first == key) return e.second;
  return kNoImage;
}

void TKwBmpManager::GetBitmap(const std::string& Name, TBitmap& Bitmap) const {
  const TImageRef* ref = Find(GetBitmapID(Name));
  if (!ref) return;
  Bitmap.Assign(ref->Picture.get());
  if (Bitmap.Width() > 0 && Bitmap.Height() > 0) Bitmap.SetTransparentColor(Bitmap.Canvas().Pixel(0, 0));
  Bitmap.SetTransparent(true);
}

void TKwBmpManager::SetBitmap(const std::string& Name, const TBitmap& Bitmap) {
  int id = GetBitmapID(Name);
  if (!Find(id)) return;
  size_t list = ListOf(id);
  TCustomImageList* il = FLists[list];
  TImageRef& ref = FImages[list][IndexOf(id)];
  ref.Picture->Assign(&Bitmap);
  ref.Picture->SetSize(il->Width(), il->Height());
  ref.TransColor = Bitmap.Transparent() ? Bitmap.TransparentColor() : clNone;
  // Rebuilt in order, so every identifier of the list keeps its index.
  il->Clear();
  for (const TImageRef& r : FImages[list]) AddTo(*il, *r.Picture, r.TransColor);
}

TCustomImageList* TKwBmpManager::GetBitmapList(const std::string& Name, int& Index) const {
  int id = GetBitmapID(Name);
  if (!Find(id)) {
    Index = -1;
    return nullptr;
  }
  Index = IndexOf(id);
  return FLists[ListOf(id)];
}

std::string TKwBmpManager::GetBitmapName(const std::string& FileName) const {
  for (const auto& e : FNameList)
    if (SameText(e.first, FileName)) return e.second;
  return {};
}

TPoint TKwBmpManager::GetBitmapSize(int ID) const {
  const TImageRef* ref = Find(ID);
  if (!ref) return {0, 0};
  const TBitmap& b = *ref->Picture;
  return {IsDouble(b) ? b.Height() : b.Width(), b.Height()};
}

void TKwBmpManager::DrawPart(TCanvas& DC, const TImageRef& Ref, int X, int Y, int W, int H, int SX, int SY) const {
  if (W <= 0 || H <= 0) return;
  TBitmap part(W, H);
  part.SetPixelFormat(pf32bit);
  part.Canvas().CopyRect(Rect(0, 0, W, H), Ref.Picture->Canvas(), Rect(SX, SY, SX + W, SY + H));
  if (Ref.TransColor != clNone) {
    part.SetTransparentColor(Ref.TransColor);
    part.SetTransparent(true);
  }
  DC.Draw(X, Y, part);
}

void TKwBmpManager::DrawMask(TCanvas& DC, const TImageRef& Ref, int X, int Y, TColor Color) const {
  // The silhouette of the drawn pixels, in Color.
  const TBitmap& src = *Ref.Picture;
  TColor key = Ref.TransColor == clNone ? clNone : ColorToRGB(Ref.TransColor);
  TBitmap sil(src.Width(), src.Height());
  sil.SetPixelFormat(pf32bit);
  TColor fill = ColorToRGB(Color);
  TColor back = fill == clWhite ? clBlack : clWhite;
  sil.Canvas().Brush().Color = back;
  sil.Canvas().FillRect(Rect(0, 0, src.Width(), src.Height()));
  TCanvas& sc = const_cast<TBitmap&>(src).Canvas();
  for (int y = 0; y < src.Height(); ++y)
    for (int x = 0; x < src.Width(); ++x)
      if (key == clNone || sc.Pixel(x, y) != key) sil.Canvas().SetPixel(x, y, fill);
  sil.SetTransparentColor(back);
  sil.SetTransparent(true);
  DC.Draw(X, Y, sil);
}

void TKwBmpManager::DrawImage(TCanvas& DC, int ID, int X, int Y) const {
  const TImageRef* ref = Find(ID);
  if (!ref) return;
  const TBitmap& b = *ref->Picture;
  if (IsDouble(b))
    DrawPart(DC, *ref, X, Y, b.Height(), b.Height(), 0, 0);
  else
    FLists[ListOf(ID)]->Draw(DC, X, Y, IndexOf(ID));
}

void TKwBmpManager::DrawImage(TCanvas& DC, int X, int Y, int Width, int Height, int ID, int SourceX,
                              int SourceY) const {
  if (const TImageRef* ref = Find(ID)) DrawPart(DC, *ref, X, Y, Width, Height, SourceX, SourceY);
}

void TKwBmpManager::DrawDisabledImage(TCanvas& DC, int ID, int X, int Y) const {
  const TImageRef* ref = Find(ID);
  if (!ref) return;
  const TBitmap& b = *ref->Picture;
  if (IsDouble(b)) {
    DrawPart(DC, *ref, X, Y, b.Height(), b.Height(), b.Height(), 0);
    return;
  }
  DrawMask(DC, *ref, X + 1, Y + 1, clBtnHighlight);
  DrawMask(DC, *ref, X, Y, clBtnShadow);
}

void TKwBmpManager::DrawShadowedImage(TCanvas& DC, int ID, int X, int Y, TColor ShadowColor) const {
  const TImageRef* ref = Find(ID);
  if (!ref) return;
  TBrush saved = DC.Brush();
  DrawMask(DC, *ref, X + 2, Y + 2, ShadowColor);
  // Double images are drawn whole here.
  FLists[ListOf(ID)]->Draw(DC, X, Y, IndexOf(ID));
  DC.Brush() = saved;
}

void TKwBmpManager::GetImage(int ID, std::unique_ptr<TBitmap>& Bitmap) const {
  const TImageRef* ref = Find(ID);
  if (!ref) return;
  TCustomImageList* il = FLists[ListOf(ID)];
  if (!Bitmap) {
    Bitmap = std::make_unique<TBitmap>();
    Bitmap->SetPixelFormat(pf24bit);
    Bitmap->SetSize(il->Width(), il->Height());
  }
  il->Draw(Bitmap->Canvas(), 0, 0, IndexOf(ID));
  Bitmap->SetTransparent(true);
}
