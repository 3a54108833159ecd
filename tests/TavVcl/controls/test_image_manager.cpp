// The image manager: identifiers, sizes, transparent and partial drawing,
// the disabled and shadowed looks, and the pop-up builder of the form manager.
#include <gtest/gtest.h>

#include "TavVcl/controls/KwCtrls.h"
#include "TavVcl/controls/KwMenus.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/controls/KwRtImages.h"
#include "platform/gui/Forms.h"

namespace {

// A w x h bitmap of colour c with a key-coloured frame of one pixel.
std::unique_ptr<TBitmap> Framed(int w, int h, TColor c, TColor key) {
  auto b = std::make_unique<TBitmap>(w, h);
  b->Canvas().Brush().Color = key;
  b->Canvas().FillRect(Rect(0, 0, w, h));
  b->Canvas().Brush().Color = c;
  b->Canvas().FillRect(Rect(1, 1, w - 1, h - 1));
  return b;
}

std::unique_ptr<TBitmap> Target(int w, int h, TColor c = clWhite) {
  auto t = std::make_unique<TBitmap>(w, h);
  t->Canvas().Brush().Color = c;
  t->Canvas().FillRect(Rect(0, 0, w, h));
  return t;
}

class ImageManager : public ::testing::Test {
protected:
  void SetUp() override {
    Application->Initialize();
    Mgr = std::make_unique<TKwBmpManager>(nullptr);
  }
  std::unique_ptr<TKwBmpManager> Mgr;
};

TEST_F(ImageManager, IdentifiersByListAndIndexAndNamesIgnoreCase) {
  auto a = Framed(16, 16, clRed, clWhite);
  auto b = Framed(16, 16, clBlue, clWhite);
  auto c = Framed(24, 12, clGreen, clWhite);
  int ida = Mgr->AddBitmap("First", *a, clWhite);
  int idb = Mgr->AddBitmap("Second", *b, clWhite);
  int idc = Mgr->AddBitmap("Third", *c, clNone);
  EXPECT_EQ(ida, 0x00000000);
  EXPECT_EQ(idb, 0x00000001);
  EXPECT_EQ(idc, 0x00010000);  // a new size opens list 1 at index 0
  EXPECT_EQ(Mgr->AddBitmap("SECOND", *c, clNone), -1);
  EXPECT_EQ(Mgr->ImageListCount(), 2);
  EXPECT_EQ(Mgr->ImageLists(0)->Count(), 2);
  EXPECT_EQ(Mgr->GetBitmapID("second"), idb);
  EXPECT_EQ(Mgr->GetBitmapID("nope"), -1);
  int index = 0;
  EXPECT_EQ(Mgr->GetBitmapList("third", index), Mgr->ImageLists(1));
  EXPECT_EQ(index, 0);
  EXPECT_EQ(Mgr->GetBitmapList("nope", index), nullptr);
  EXPECT_EQ(index, -1);
}

TEST_F(ImageManager, RegisteredItemsKeepTheirFileNameOnlyOnce) {
  TKwRtBmpItem item(nullptr);
  item.Bitmap()->SetSize(8, 8);
  Mgr->RegisterItem("IMGRestricBle", "Img00973", &item);
  Mgr->RegisterItem("imgrestricble", "Img00974", &item);
  EXPECT_EQ(Mgr->GetBitmapName("IMG00973"), "IMGRestricBle");
  EXPECT_EQ(Mgr->GetBitmapName("Img00974"), "");
}

TEST_F(ImageManager, DoubleImagesCountAndDrawAsTheirSquares) {
  // Left square red, right square blue, both inside a white key frame.
  TBitmap dbl(32, 16);
  dbl.Canvas().Brush().Color = clWhite;
  dbl.Canvas().FillRect(Rect(0, 0, 32, 16));
  dbl.Canvas().Brush().Color = clRed;
  dbl.Canvas().FillRect(Rect(2, 2, 14, 14));
  dbl.Canvas().Brush().Color = clBlue;
  dbl.Canvas().FillRect(Rect(18, 2, 30, 14));
  int id = Mgr->AddBitmap("Double", dbl, clWhite);
  EXPECT_EQ(Mgr->GetBitmapSize(id), (TPoint{16, 16}));
  EXPECT_EQ(Mgr->GetBitmapSize(-1), (TPoint{0, 0}));

  auto t = Target(40, 20, clYellow);
  Mgr->DrawImage(t->Canvas(), id, 0, 0);
  EXPECT_EQ(t->Canvas().Pixel(5, 5), clRed);
  EXPECT_EQ(t->Canvas().Pixel(0, 0), clYellow);    // key colour stays transparent
  EXPECT_EQ(t->Canvas().Pixel(20, 5), clYellow);   // the right square is not drawn
  Mgr->DrawDisabledImage(t->Canvas(), id, 20, 0);
  EXPECT_EQ(t->Canvas().Pixel(25, 5), clBlue);

  auto none = Target(8, 8, clYellow);
  Mgr->DrawImage(none->Canvas(), -1, 0, 0);
  Mgr->DrawDisabledImage(none->Canvas(), -1, 0, 0);
  Mgr->DrawShadowedImage(none->Canvas(), -1, 0, 0, clBlack);
  EXPECT_EQ(none->Canvas().Pixel(4, 4), clYellow);
}

TEST_F(ImageManager, PartialDisabledAndShadowedDrawing) {
  auto b = Framed(10, 10, clRed, clWhite);
  b->Canvas().Brush().Color = clBlue;
  b->Canvas().FillRect(Rect(5, 5, 9, 9));
  int id = Mgr->AddBitmap("Img", *b, clWhite);

  auto part = Target(10, 10, clYellow);
  Mgr->DrawImage(part->Canvas(), 0, 0, 4, 4, id, 5, 5);
  EXPECT_EQ(part->Canvas().Pixel(0, 0), clBlue);
  EXPECT_EQ(part->Canvas().Pixel(3, 3), clBlue);
  EXPECT_EQ(part->Canvas().Pixel(5, 5), clYellow);  // outside the drawn part

  auto shadow = Target(14, 14, clYellow);
  Mgr->DrawShadowedImage(shadow->Canvas(), id, 0, 0, clBlack);
  EXPECT_EQ(shadow->Canvas().Pixel(2, 2), clRed);    // the image over its shadow
  EXPECT_EQ(shadow->Canvas().Pixel(10, 10), clBlack);  // the shadow, two pixels down and right
  EXPECT_EQ(shadow->Canvas().Pixel(0, 0), clYellow);

  auto dis = Target(14, 14, clYellow);
  Mgr->DrawDisabledImage(dis->Canvas(), id, 0, 0);
  EXPECT_EQ(dis->Canvas().Pixel(5, 5), ColorToRGB(clBtnShadow));
  EXPECT_EQ(dis->Canvas().Pixel(9, 9), ColorToRGB(clBtnHighlight));  // the offset highlight
  EXPECT_EQ(dis->Canvas().Pixel(0, 0), clYellow);
}

TEST_F(ImageManager, TransparentBitmapWithoutColourUsesBottomLeftAndGetBitmapTopLeft) {
  auto b = Framed(8, 8, clRed, clLime);
  b->SetTransparent(true);
  int id = Mgr->AddBitmap("T", *b, clNone);
  auto t = Target(8, 8, clYellow);
  Mgr->DrawImage(t->Canvas(), id, 0, 0);
  EXPECT_EQ(t->Canvas().Pixel(0, 7), clYellow);
  EXPECT_EQ(t->Canvas().Pixel(3, 3), clRed);

  TBitmap copy;
  Mgr->GetBitmap("t", copy);
  EXPECT_EQ(copy.Width(), 8);
  EXPECT_TRUE(copy.Transparent());
  EXPECT_EQ(copy.TransparentColor(), clLime);
  TBitmap untouched(3, 3);
  Mgr->GetBitmap("unknown", untouched);
  EXPECT_EQ(untouched.Width(), 3);
}

TEST_F(ImageManager, SetBitmapReplacesAndKeepsTheOtherIndexes) {
  auto a = Framed(8, 8, clRed, clWhite);
  auto b = Framed(8, 8, clBlue, clWhite);
  int ida = Mgr->AddBitmap("A", *a, clWhite);
  int idb = Mgr->AddBitmap("B", *b, clWhite);
  auto g = Framed(8, 8, clGreen, clWhite);
  g->SetTransparentColor(clWhite);
  g->SetTransparent(true);
  Mgr->SetBitmap("a", *g);
  Mgr->SetBitmap("unknown", *g);
  auto t = Target(16, 8, clYellow);
  Mgr->DrawImage(t->Canvas(), ida, 0, 0);
  Mgr->DrawImage(t->Canvas(), idb, 8, 0);
  EXPECT_EQ(t->Canvas().Pixel(4, 4), clGreen);
  EXPECT_EQ(t->Canvas().Pixel(0, 0), clYellow);
  EXPECT_EQ(t->Canvas().Pixel(12, 4), clBlue);
}

TEST_F(ImageManager, GetImageDrawsTheWholeImageIntoANewBitmap) {
  auto a = Framed(12, 10, clRed, clWhite);
  int id = Mgr->AddBitmap("A", *a, clWhite);
  std::unique_ptr<TBitmap> out;
  Mgr->GetImage(id, out);
  ASSERT_TRUE(out);
  EXPECT_EQ(out->Width(), 12);
  EXPECT_EQ(out->Height(), 10);
  EXPECT_EQ(out->PixelFormat(), pf24bit);
  EXPECT_TRUE(out->Transparent());
  EXPECT_EQ(out->Canvas().Pixel(5, 5), clRed);
}

TEST(FormManager, PopupFromItemText) {
  KwCtrlsInitialize();
  TObject sender;
  std::vector<std::pair<TObject*, int>> clicks;
  auto handler = [&](TObject* s, int id) { clicks.emplace_back(s, id); };
  std::unique_ptr<TKwPopupMenu> menu(KwFrmManager->GetPopup(
      &sender, "1=Ouvrir; 0=-; 2=Fermer|X; 3=Plus; +; 4=Sous|DIS=X; -; x=Zéro; sans egal", handler, true));
  ASSERT_TRUE(menu);
  TMenuItem* root = menu->Items();
  ASSERT_EQ(root->Count(), 5);
  EXPECT_EQ(root->Items(0)->Caption(), "Ouvrir");
  EXPECT_TRUE(root->Items(1)->IsLine());
  EXPECT_TRUE(root->Items(2)->Checked());
  EXPECT_EQ(root->Items(3)->Count(), 1);
  EXPECT_FALSE(root->Items(3)->Items(0)->Enabled());
  EXPECT_EQ(root->Items(4)->Tag(), 0);
  EXPECT_EQ(static_cast<TKwMenuItemEx*>(root->Items(0))->FObject, &sender);
  root->Items(0)->Click();
  root->Items(3)->Click();  // has sub-items: runs nothing
  root->Items(4)->Click();  // identifier 0: runs nothing
  root->Items(3)->Items(0)->Click();
  ASSERT_EQ(clicks.size(), 2u);
  EXPECT_EQ(clicks[0], (std::pair<TObject*, int>{&sender, 1}));
  EXPECT_EQ(clicks[1].second, 4);
  EXPECT_EQ(KwFrmManager->GetPopup(&sender, "no entry; ;", handler, true), nullptr);
}

TEST(FormManager, SharedHandlerIsReplacedByTheNextMenu) {
  KwCtrlsInitialize();
  int first = 0, second = 0;
  std::unique_ptr<TKwPopupMenu> a(KwFrmManager->GetPopup(nullptr, "1=A", [&](TObject*, int) { ++first; }, false));
  std::unique_ptr<TKwPopupMenu> b(KwFrmManager->GetPopup(nullptr, "1=B", [&](TObject*, int) { ++second; }, false));
  a->Items()->Items(0)->Click();
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
}

}  // namespace
