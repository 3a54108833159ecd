// The suite's menu bar built from a definition text and walked from the
// keyboard on an offscreen form.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "TavVcl/controls/KwActions.h"
#include "TavVcl/controls/KwCtrls.h"
#include "TavVcl/controls/KwMenus.h"
#include "TavVcl/controls/KwRtRegistries.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"

namespace {

struct MenuScreen {
  std::unique_ptr<TComponent> owner = std::make_unique<TComponent>(nullptr);
  std::unique_ptr<TForm> form;
  std::vector<std::string> ran;
  TKwMenu* menu = nullptr;
  TEdit* edit = nullptr;

  MenuScreen() {
    KwCtrlsInitialize();
    Application->Initialize();
    for (const char* name : {"ActOpen", "ActPdf", "ActQuit", "ActHelp"}) {
      auto* a = new TKwAction(owner.get());
      a->SetName(name);
      a->SetCaption(std::string("Action ") + name);
      a->OnExecute = [this, name](TObject*) { ran.push_back(name); };
      KwActManager->RegisterItem(a);
    }
    form.reset(TForm::CreateNew(nullptr));
    form->SetBounds(40, 40, 360, 220);
    menu = new TKwMenu(form.get());
    menu->SetStringDef(
        "&Fichier~ActQuit // le menu des fichiers\n"
        "\t&Ouvrir~ActOpen\n"
        "\t-\n"
        "\t&Exporter\n"
        "\t\t~ActPdf\n"
        "\t\t~ActInconnue\n"
        "\t&Quitter~ActQuit\n"
        "&Aide~ActHelp\n");
    form->SetMenu(menu->Bar());
    edit = new TEdit(form.get());
    edit->SetParent(form.get());
    edit->SetBounds(10, 10, 120, 21);
    form->Show();
    edit->SetFocus();
  }
};

TEST(KwMenuBar, DefinitionTextGivesEntriesActionsAndCaptions) {
  MenuScreen s;
  TMenuItem* bar = s.menu->Bar()->Items();
  ASSERT_EQ(bar->Count(), 2);
  TMenuItem* file = bar->Items(0);
  EXPECT_EQ(file->Caption(), "&Fichier");
  EXPECT_EQ(file->Action(), nullptr);  // it has a popup
  EXPECT_EQ(s.menu->FirstItem(), file);
  EXPECT_TRUE(static_cast<TKwMenuItem*>(file)->RootEntry);
  ASSERT_EQ(file->Count(), 4);
  EXPECT_TRUE(file->Items(1)->IsLine());
  EXPECT_FALSE(file->Items(1)->Enabled());
  TMenuItem* exporter = file->Items(2);
  ASSERT_EQ(exporter->Count(), 2);
  EXPECT_EQ(exporter->Items(0)->Caption(), "Action ActPdf");  // the action's caption
  EXPECT_EQ(exporter->Items(1)->Caption(), "ActInconnue");    // unknown: the name
  EXPECT_EQ(exporter->Items(1)->Action(), nullptr);
  EXPECT_NE(bar->Items(1)->Action(), nullptr);
  // Rebuilding replaces the entries.
  s.menu->SetStringDef("// rien\n");
  EXPECT_EQ(bar->Count(), 0);
  EXPECT_EQ(s.menu->FirstItem(), nullptr);
}

TEST(KwMenuBar, BuiltFromAMainMenuItRunsTheSourceHandlers) {
  MenuScreen s;
  TMainMenu source(nullptr);
  auto* edit = new TMenuItem(nullptr);
  edit->SetCaption("&Edition");
  source.Items()->Add(edit);
  auto* copy = new TMenuItem(nullptr);
  copy->SetCaption("&Copier");
  copy->OnClick = [&s](TObject*) { s.ran.push_back("Copier"); };
  edit->Add(copy);
  auto* open = new TMenuItem(nullptr);
  open->SetAction(KwActManager->ActionByName("ActOpen"));
  edit->Add(open);
  s.menu->SetMainMenu(&source);
  TMenuItem* bar = s.menu->Bar()->Items();
  ASSERT_EQ(bar->Count(), 1);
  EXPECT_EQ(s.menu->FirstItem(), bar->Items(0));
  WhenModal([] { SimulatePopupKey('C'); });
  SimulateKey('E', {ssAlt}, U'e');
  WhenModal([] {
    SimulatePopupKey(VK_DOWN);
    SimulatePopupKey(VK_DOWN);
    SimulatePopupKey(VK_RETURN);
  });
  SimulateKey('E', {ssAlt}, U'e');
  EXPECT_EQ(s.ran, (std::vector<std::string>{"Copier", "ActOpen"}));
  s.menu->SetMainMenu(nullptr);
  EXPECT_EQ(bar->Count(), 0);
  {
    TMainMenu gone(nullptr);
    s.menu->SetMainMenu(&gone);
  }
  EXPECT_EQ(s.menu->MainMenu(), nullptr);  // the source's end is heard
}

TEST(KwMenuBar, GutterGradientColours) {
  struct Case {
    int pct;
    TColor want;
  } cases[] = {{0, 0x00C0C0C0}, {1, 0x00C0C0C0}, {3, 0x00C1C1C1}, {50, 0x00D0D0D0}, {100, 0x00E0E0E0}};
  for (const Case& c : cases) EXPECT_EQ(MenuGradientColor(0x00C0C0C0, 0x00E0E0E0, c.pct), c.want) << c.pct;
  // Components mix apart; 0.5 rounds to even (0x10 * 5% = 0.8 -> 1, 0x0A * 5% = 0.5 -> 0).
  EXPECT_EQ(MenuGradientColor(0x00000000, 0x000A1000, 5), 0x00000100u);
  // Columns: 1 % first, 3 % more per column over the image column.
  TBitmap b;
  b.SetSize(40, 4);
  PaintMenuGradient(b.Canvas(), Rect(0, 0, 39, 4), 0x00000000, 0x00FFFFFF, 24);
  EXPECT_EQ(b.Canvas().Pixel(0, 1), MenuGradientColor(0, 0x00FFFFFF, 1));
  EXPECT_EQ(b.Canvas().Pixel(2, 1), MenuGradientColor(0, 0x00FFFFFF, 7));
  EXPECT_EQ(b.Canvas().Pixel(30, 1), MenuGradientColor(0, 0x00FFFFFF, 3 * 28 + 1 + 2));
}

TEST(KwMenuBar, KeyboardWalkRunsTheChosenAction) {
  MenuScreen s;
  // Alt+F opens "Fichier"; Down passes over the separator, Enter chooses.
  WhenModal([] {
    SimulatePopupKey(VK_DOWN);
    SimulatePopupKey(VK_DOWN);
    SimulatePopupKey(VK_DOWN);
    SimulatePopupKey(VK_RETURN);
  });
  SimulateKey('F', {ssAlt}, U'f');
  EXPECT_FALSE(PopupMenuShowing());
  EXPECT_EQ(s.ran, std::vector<std::string>{"ActQuit"});
  // An accelerator inside the open popup runs its entry.
  s.ran.clear();
  WhenModal([] { SimulatePopupKey('O'); });
  SimulateKey('F', {ssAlt}, U'f');
  EXPECT_EQ(s.ran, std::vector<std::string>{"ActOpen"});
  // Escape closes the menu and runs nothing.
  s.ran.clear();
  WhenModal([] { SimulatePopupKey(VK_ESCAPE); });
  SimulateKey('F', {ssAlt}, U'f');
  EXPECT_FALSE(PopupMenuShowing());
  EXPECT_TRUE(s.ran.empty());
  // A bar entry without popup runs its action at once.
  SimulateKey('A', {ssAlt}, U'a');
  EXPECT_EQ(s.ran, std::vector<std::string>{"ActHelp"});
}

TEST(KwMenuBar, EscapeClosesASubMenuFirstThenTheMenu) {
  MenuScreen s;
  TBitmap popup;
  TMenuItem* open = nullptr;
  int subHeight = 0;
  WhenModal([&] {
    open = s.menu->Bar()->OpenItem();
    SimulatePopupKey(VK_DOWN);
    SimulatePopupKey(VK_DOWN);  // "Exporter"
    WhenModal([&] {
      TBitmap sub;
      PaintOpenPopup(sub);
      subHeight = sub.Height();
      SimulatePopupKey(VK_ESCAPE);
    });
    SimulatePopupKey(VK_RIGHT);  // its sub-menu opens, Escape closes it alone
    EXPECT_TRUE(PopupMenuShowing());
    PaintOpenPopup(popup);
    SimulatePopupKey(VK_ESCAPE);
  });
  SimulateKey('F', {ssAlt}, U'f');
  EXPECT_EQ(open, s.menu->Bar()->Items()->Items(0));
  EXPECT_FALSE(PopupMenuShowing());
  EXPECT_TRUE(s.ran.empty());
  // The sub-menu (two entries) was the one open, the outer menu after it.
  EXPECT_GT(subHeight, 0);
  EXPECT_LT(subHeight, popup.Height());

  // The bar with its "Fichier" menu open, as the user sees it.
  TBitmap form;
  PaintTo(s.form.get(), form);
  int bar = s.menu->Bar()->BarHeight();
  TBitmap shot;
  shot.SetSize(form.Width(), bar + form.Height());
  shot.Canvas().Draw(0, bar, form);
  TRect barRect = Rect(0, 0, form.Width(), bar);
  WhenModal([&] {
    s.menu->Bar()->PaintBar(shot.Canvas(), barRect);
    SimulatePopupKey(VK_DOWN);
    PaintOpenPopup(popup);
    SimulatePopupKey(VK_ESCAPE);
  });
  SimulateKey('F', {ssAlt}, U'f');
  TRect fichier = s.menu->Bar()->BarItemRect(barRect, s.menu->Bar()->Items()->Items(0));
  shot.Canvas().Draw(fichier.Left, bar, popup);
  // The last entry's gutter starts near the gutter colour; its text area has
  // the menu's background.
  int y = popup.Height() - 8;
  EXPECT_EQ(popup.Canvas().Pixel(2, y), 0x00C0C0C0u);
  EXPECT_EQ(popup.Canvas().Pixel(2, y - 22), 0x00C0C0C0u);  // "Exporter"
  EXPECT_EQ(popup.Canvas().Pixel(popup.Width() - 8, y), ColorToRGB(s.menu->MenuBkColor));
  const char* dir = std::getenv("TAV_MENU_DIR");
  std::string file = std::string(dir && *dir ? dir : testing::TempDir().c_str()) + "/menu-bar-open.png";
  shot.SaveToFileAs(file);
}

}  // namespace
