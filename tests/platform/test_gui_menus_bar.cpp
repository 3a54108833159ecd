// A form's menu bar opened by clicks, and menu item images drawn from the
// menu's image list.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/gui/Forms.h"
#include "platform/gui/ImgList.h"
#include "platform/gui/Menus.h"
#include "platform/gui/StdCtrls.h"

namespace {

TMenuItem* NewItem(TMenuItem* parent, const std::string& caption, std::vector<std::string>& clicks) {
  auto* item = new TMenuItem(nullptr);
  item->SetCaption(caption);
  item->OnClick = [&clicks, caption](TObject*) { clicks.push_back(caption); };
  parent->Add(item);
  return item;
}

TEST(MenuBar, ClicksOnTheBarOpenTheItemsMenus) {
  Application->Initialize();
  std::unique_ptr<TForm> form(TForm::CreateNew(nullptr));
  form->SetBounds(50, 50, 300, 200);
  int clientBefore = form->ClientHeight();
  auto* menu = new TMainMenu(form.get());
  std::vector<std::string> clicks;
  TMenuItem* file = NewItem(menu->Items(), "&Fichier", clicks);
  NewItem(file, "&Ouvrir", clicks);
  NewItem(file, "&Quitter", clicks);
  NewItem(menu->Items(), "&Aide", clicks);
  form->SetMenu(menu);
  auto* body = new TWinControl(form.get());
  body->SetParent(form.get());
  body->SetAlign(alClient);
  form->Show();
  int bar = menu->BarHeight();
  ASSERT_GT(bar, 0);
  EXPECT_EQ(form->ClientHeight(), clientBefore - bar);
  EXPECT_EQ(body->ClientToScreen({0, 0}).Y, form->ClientToScreen({0, 0}).Y);
  EXPECT_EQ(form->ClientToScreen({0, 0}).Y - bar, form->ClientToScreen({0, -bar}).Y);

  // "Fichier" hears its menu open, then the chosen sub-item runs.
  WhenModal([] { SimulatePopupKey('Q'); });
  SimulateClick(form.get(), 10, -bar / 2);
  EXPECT_EQ(clicks, (std::vector<std::string>{"&Fichier", "&Quitter"}));
  EXPECT_FALSE(PopupMenuShowing());
  clicks.clear();
  WhenModal([] { SimulatePopupKey(VK_ESCAPE); });
  SimulateClick(form.get(), 10, -bar / 2);
  EXPECT_EQ(clicks, (std::vector<std::string>{"&Fichier"}));
  // An item without sub-items is clicked at once.
  clicks.clear();
  TRect aide = menu->BarItemRect(Rect(0, 0, 300, bar), menu->Items()->Items(1));
  SimulateClick(form.get(), aide.Left + 3, -bar / 2);
  EXPECT_EQ(clicks, (std::vector<std::string>{"&Aide"}));
  // Alt with an item's accelerator opens it from the keyboard.
  clicks.clear();
  body->SetTabStop(true);
  body->SetFocus();
  WhenModal([] { SimulatePopupKey('O'); });
  SimulateKey('F', {ssAlt}, U'f');
  EXPECT_EQ(clicks, (std::vector<std::string>{"&Fichier", "&Ouvrir"}));
  SimulateKey('X', {ssAlt}, U'x');  // no such item: nothing opens
  EXPECT_EQ(clicks.size(), 2u);

  TBitmap shot;
  PaintTo(form.get(), shot);
  EXPECT_EQ(shot.Canvas().Pixel(290, 2), ColorToRGB(clBtnFace));
  // Freeing the menu takes the bar away.
  delete menu;
  EXPECT_EQ(form->Menu(), nullptr);
  EXPECT_EQ(form->ClientHeight(), clientBefore);
}

// A data-entry screen: a menu bar, an edit with the focus and a button.
struct EntryScreen {
  std::unique_ptr<TForm> form{TForm::CreateNew(nullptr)};
  std::vector<std::string> clicks;
  TMainMenu* menu = new TMainMenu(form.get());
  TMenuItem* file = NewItem(menu->Items(), "&Fichier", clicks);
  TMenuItem* edition = NewItem(menu->Items(), "&Edition", clicks);
  TMenuItem* help = NewItem(menu->Items(), "&Aide", clicks);
  TEdit* edit = new TEdit(form.get());
  TButton* button = new TButton(form.get());
  int bar = 0;
  EntryScreen() {
    Application->Initialize();
    form->SetBounds(60, 60, 320, 200);
    NewItem(file, "&Ouvrir", clicks);
    NewItem(edition, "&Copier", clicks);
    form->SetMenu(menu);
    edit->SetParent(form.get());
    edit->SetBounds(10, 10, 120, 21);
    button->SetParent(form.get());
    button->SetBounds(10, 50, 75, 25);
    button->SetCaption("&Valider");
    button->OnClick = [this](TObject*) { clicks.push_back("Valider"); };
    form->Show();
    edit->SetFocus();
    bar = menu->BarHeight();
  }
  int BarX(TMenuItem* item) const { return menu->BarItemRect(Rect(0, 0, 320, bar), item).Left + 3; }
};

TEST(MenuBar, AltShortcutsReachTheFormFromAnEdit) {
  EntryScreen s;
  SimulateText("ab");
  SimulateKey('V', {ssAlt}, U'v');
  EXPECT_EQ(s.clicks, std::vector<std::string>{"Valider"});
  WhenModal([] { SimulatePopupKey('O'); });
  SimulateKey('F', {ssAlt}, U'f');
  EXPECT_EQ(s.clicks, (std::vector<std::string>{"Valider", "&Fichier", "&Ouvrir"}));
  // An Alt character nothing answers is not typed either.
  SimulateKey('Z', {ssAlt}, U'z');
  EXPECT_EQ(s.edit->Text(), "ab");
}

// A form with KeyPreview hears its controls' keys first and may eat them.
TEST(MenuBar, KeyPreviewShowsTheFormTheKeysFirst) {
  EntryScreen s;
  std::vector<std::string> heard;
  s.form->OnKeyDown = [&](TObject*, Word& key, TShiftState) {
    heard.push_back("form " + std::to_string(key));
    if (key == VK_F5) key = 0;
  };
  s.form->OnKeyPress = [&](TObject*, char32_t& ch) {
    if (ch == U'x') ch = 0;
  };
  s.edit->OnKeyDown = [&](TObject*, Word& key, TShiftState) { heard.push_back("edit " + std::to_string(key)); };
  SimulateKey(VK_F5);  // without preview only the edit hears it
  s.form->SetKeyPreview(true);
  SimulateKey(VK_F5);
  SimulateText("ax");
  EXPECT_EQ(heard, (std::vector<std::string>{"edit 116", "form 116", "form 65", "edit 65", "form 88", "edit 88"}));
  EXPECT_EQ(s.edit->Text(), "a");
}

TEST(MenuBar, TheOpenItemIsHighlightedAndRightLeftOrTheMouseMoveAlongTheBar) {
  EntryScreen s;
  std::vector<TMenuItem*> opened;
  TColor highlighted = clNone;
  auto note = [&] { opened.push_back(s.menu->OpenItem()); };
  WhenModal([&] {
    note();
    TBitmap shot;
    PaintTo(s.form.get(), shot);
    highlighted = shot.Canvas().Pixel(s.BarX(s.file), 2);  // the bar opens the window
    SimulatePopupKey(VK_RIGHT);  // to Edition (Aide has no menu)
    WhenModal([&] {
      note();
      SimulatePopupKey(VK_RIGHT);  // round the bar to Fichier
      WhenModal([&] {
        note();
        SimulatePopupKey(VK_LEFT);
        WhenModal([&] {
          note();
          SimulateMouseMove(s.form.get(), s.BarX(s.file), -s.bar / 2);
          WhenModal([&] {
            note();
            SimulatePopupKey(VK_ESCAPE);
          });
        });
      });
    });
  });
  SimulateKey('F', {ssAlt}, U'f');
  EXPECT_EQ(highlighted, ColorToRGB(clHighlight));
  EXPECT_EQ(opened, (std::vector<TMenuItem*>{s.file, s.edition, s.file, s.edition, s.file}));
  EXPECT_EQ(s.menu->OpenItem(), nullptr);
  EXPECT_FALSE(PopupMenuShowing());
}

TEST(MenuImages, ItemsDrawTheirImageAndFrameItWhenChecked) {
  Application->Initialize();
  TImageList images(nullptr);
  TBitmap red(16, 16);
  red.Canvas().SetBrushColor(clRed);
  red.Canvas().FillRect(Rect(0, 0, 16, 16));
  images.Add(red, nullptr);
  TPopupMenu menu(nullptr);
  std::vector<std::string> clicks;
  TMenuItem* item = NewItem(menu.Items(), "&Imprimer", clicks);
  TMenuItem* plain = NewItem(menu.Items(), "&Fermer", clicks);
  item->SetImageIndex(0);
  plain->SetImageIndex(5);  // outside the list: no image
  auto draw = [&](TMenuItem* it, TOwnerDrawState state) {
    TBitmap b(120, 22);
    it->AdvancedDrawItem(b.Canvas(), Rect(0, 0, 120, 22), state, false);
    return std::vector<TColor>{b.Canvas().Pixel(10, 11), b.Canvas().Pixel(1, 2), b.Canvas().Pixel(60, 1)};
  };
  // Without the list the item has no image.
  EXPECT_EQ(draw(item, {})[0], ColorToRGB(clBtnFace));
  menu.SetImages(&images);
  EXPECT_EQ(draw(item, {}), (std::vector<TColor>{clRed, ColorToRGB(clBtnFace), ColorToRGB(clBtnFace)}));
  EXPECT_EQ(draw(item, {odSelected})[2], ColorToRGB(clHighlight));
  item->SetChecked(true);
  EXPECT_NE(draw(item, {})[1], ColorToRGB(clBtnFace));  // the sunken frame
  EXPECT_EQ(draw(plain, {})[0], ColorToRGB(clBtnFace));
  // A greyed image for a disabled item.
  item->SetEnabled(false);
  EXPECT_NE(draw(item, {})[0], clRed);
  // The item is at least as tall as the images.
  images.SetSize(16, 30);
  images.Add(TBitmap(16, 30), nullptr);
  item->SetImageIndex(0);
  TCanvas measure;
  int w = 0, h = 0;
  item->MeasureItem(measure, w, h);
  EXPECT_GE(h, 34);
}

}  // namespace
