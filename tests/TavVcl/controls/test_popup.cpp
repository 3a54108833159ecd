// Owner-drawn pop-up menus: sizes of the entries and the style-level rule.
#include <gtest/gtest.h>

#include "TavVcl/controls/KwCtrls.h"
#include "TavVcl/controls/KwMenus.h"

namespace {

class KwPopup : public ::testing::Test {
protected:
  void SetUp() override { KwCtrlsInitialize(); }
  void TearDown() override { VclVer = SavedVer; }
  int SavedVer = VclVer;
};

TEST_F(KwPopup, OwnerDrawnFromLevelThree) {
  for (int level : {1, 2, 3, 4}) {
    VclVer = level;
    TKwPopupMenu m(nullptr);
    EXPECT_EQ(m.OwnerDraw(), level >= 3) << level;
  }
}

TEST_F(KwPopup, EntriesMeasureWithTheGutter) {
  ASSERT_NE(GutterBitmap, nullptr);
  TBitmap b;
  b.SetSize(10, 10);
  TKwMenuItemEx sep(nullptr), entry(nullptr), plain(nullptr);
  sep.SetCaption("-");
  entry.SetCaption("&Ouvrir");
  plain.SetCaption("&Ouvrir");
  int pw = 0, ph = 0;
  plain.TMenuItem::MeasureItem(b.Canvas(), pw, ph);
  struct Case {
    TKwMenuItemEx* Item;
    int Height;
  } cases[] = {{&sep, 10}, {&entry, 22}};
  for (const Case& c : cases) {
    int w = 0, h = 0;
    c.Item->MeasureItem(b.Canvas(), w, h);
    EXPECT_EQ(h, c.Height) << c.Item->Caption();
    if (c.Item == &entry) { EXPECT_EQ(w, pw + GutterBitmap->Width() + 8); }
  }
}

TEST_F(KwPopup, DrawingFollowsTheLevel) {
  TBitmap b;
  b.SetSize(200, 22);
  TKwPopupMenu menu(nullptr);
  auto* item = new TKwMenuItemEx(&menu);
  item->SetCaption("Entrée");
  menu.Items()->Add(item);
  auto draw = [&](TOwnerDrawState st) {
    b.Canvas().SetBrushColor(clWhite);
    b.Canvas().FillRect({0, 0, 200, 22});
    item->AdvancedDrawItem(b.Canvas(), {0, 0, 200, 22}, st, false);
  };
  VclVer = 4;
  draw({});
  EXPECT_EQ(b.Canvas().Pixel(199, 1), static_cast<TColor>(0x00F0F0F0));
  draw(TOwnerDrawState{odSelected});
  EXPECT_EQ(b.Canvas().Pixel(1, 0), static_cast<TColor>(0x000000FF));
  EXPECT_EQ(b.Canvas().Pixel(198, 1), KwThemeManager->Form->PanelColor("BkColorMnuSel4"));
  VclVer = 3;
  draw(TOwnerDrawState{odSelected});
  EXPECT_EQ(b.Canvas().Pixel(198, 1), static_cast<TColor>(0x00C2EEFF));
  EXPECT_EQ(b.Canvas().Pixel(1, 0), static_cast<TColor>(0x00800000));
  // Below level 3: the standard drawing, without the flat selection box.
  VclVer = 2;
  draw(TOwnerDrawState{odSelected});
  EXPECT_NE(b.Canvas().Pixel(1, 0), static_cast<TColor>(0x00800000));
  EXPECT_NE(b.Canvas().Pixel(198, 1), static_cast<TColor>(0x00C2EEFF));
}

}  // namespace
