// The suite's menu bar built from a definition text or a main menu, its own
// loop walked from the keyboard and the mouse on an offscreen form.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "TavVcl/controls/KwActions.h"
#include "TavVcl/controls/KwCtrls.h"
#include "TavVcl/controls/KwMenus.h"
#include "TavVcl/controls/KwRtActions.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Messages.h"
#include "platform/gui/StdCtrls.h"

namespace {

struct MenuScreen {
  std::unique_ptr<TComponent> owner = std::make_unique<TComponent>(nullptr);
  std::unique_ptr<TForm> form;
  std::vector<std::string> ran;
  TKwMenu* menu = nullptr;
  TEdit* edit = nullptr;
  TTimer* stepTimer = nullptr;
  std::function<void()> nextStep;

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
    stepTimer = new TTimer(owner.get());
    stepTimer->SetEnabled(false);
    stepTimer->SetInterval(10);
    stepTimer->OnTimer = [this](TObject*) {
      stepTimer->SetEnabled(false);
      if (auto step = std::exchange(nextStep, nullptr)) step();
    };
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

using TSteps = std::vector<std::function<void()>>;

void RunSteps(MenuScreen& S, std::shared_ptr<TSteps> Steps, size_t I) {
  if (!S.menu->InLoop()) {
    ADD_FAILURE() << "the menu loop ended before step " << I;
    return;
  }
  // A popup fading in turns the event loop before it shows: the step waits.
  for (int i = 0; i < S.menu->PopupCount(); ++i)
    if (!S.menu->Popups(i)->Visible()) {
      S.nextStep = [&S, Steps, I] { RunSteps(S, Steps, I); };
      S.stepTimer->SetEnabled(true);
      return;
    }
  (*Steps)[I]();
  if (!S.menu->InLoop()) return;
  if (I + 1 == Steps->size()) {
    ADD_FAILURE() << "the menu loop still runs after the last step";
    S.menu->ExitMenuLoop();
    return;
  }
  S.nextStep = [&S, Steps, I] { RunSteps(S, Steps, I + 1); };
  S.stepTimer->SetEnabled(true);
}

// Runs the steps one by one inside the menu's loop, each on a turn of its
// own (the loop runs its delays between them), never during a fade-in; the
// next one only while the loop still runs.
void InLoop(MenuScreen& S, TSteps Steps) {
  auto steps = std::make_shared<TSteps>(std::move(Steps));
  WhenModal([&S, steps] { RunSteps(S, steps, 0); });
}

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
  // The entry follows its action's state; the link runs nothing, the entry
  // runs the action.
  auto* ouvrir = static_cast<TKwMenuItem*>(file->Items(0));
  auto* act = static_cast<TKwAction*>(KwActManager->ActionByName("ActOpen"));
  act->SetEnabled(false);
  act->SetHint("Ouvre un dossier");
  EXPECT_FALSE(ouvrir->Enabled());
  EXPECT_EQ(ouvrir->Hint(), "Ouvre un dossier");
  act->SetEnabled(true);
  TKwMenuItem other(nullptr);
  TKwMenuActionLink link(&other);
  link.SetAction(act);
  EXPECT_FALSE(link.Execute());
  EXPECT_TRUE(s.ran.empty());
  ouvrir->Click();
  EXPECT_EQ(s.ran, std::vector<std::string>{"ActOpen"});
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
  copy->SetShortCut(ShortCut('C', {ssCtrl}));
  copy->OnClick = [&s](TObject*) { s.ran.push_back("Copier"); };
  edit->Add(copy);
  auto* open = new TMenuItem(nullptr);
  open->SetAction(KwActManager->ActionByName("ActOpen"));
  edit->Add(open);
  s.menu->SetMainMenu(&source);
  TMenuItem* bar = s.menu->Bar()->Items();
  ASSERT_EQ(bar->Count(), 1);
  EXPECT_EQ(s.menu->FirstItem(), bar->Items(0));
  auto* copied = static_cast<TKwMenuItem*>(bar->Items(0)->Items(0));
  EXPECT_EQ(copied->ShortCutText, "Ctrl+C");
  EXPECT_GT(copied->ShortCutWidth, 16);
  InLoop(s, {[] { SimulateKey('C'); }});
  SimulateKey('E', {ssAlt}, U'e');
  InLoop(s, {[] {
    SimulateKey(VK_DOWN);
    SimulateKey(VK_DOWN);
    SimulateKey(VK_RETURN);
  }});
  SimulateKey('E', {ssAlt}, U'e');
  EXPECT_EQ(s.ran, (std::vector<std::string>{"Copier", "ActOpen"}));
  // The short cut runs the entry without the menu.
  s.ran.clear();
  EXPECT_TRUE(s.menu->Bar()->IsShortCut('C', {ssCtrl}));
  EXPECT_EQ(s.ran, std::vector<std::string>{"Copier"});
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
  // Alt alone enters the bar on its first entry, no popup open; the arrows
  // walk the bar, Down opens, an accelerator opens "Exporter", Enter runs.
  std::vector<std::string> seen;
  InLoop(s, {[&] {
               EXPECT_EQ(s.menu->SelectedRoot(), s.menu->FirstItem());
               EXPECT_EQ(s.menu->PopupCount(), 0);
               SimulateKey(VK_RIGHT);
               seen.push_back(s.menu->SelectedRoot()->Caption());
               SimulateKey(VK_LEFT);
               SimulateKey(VK_DOWN);
               ASSERT_EQ(s.menu->PopupCount(), 1);
               seen.push_back(s.menu->Popups(0)->SelectedItem->Caption());
               SimulateKey('E');
               ASSERT_EQ(s.menu->PopupCount(), 2);
               seen.push_back(s.menu->Popups(1)->SelectedItem->Caption());
               EXPECT_FALSE(s.menu->Popups(1)->ShownAnimated());  // the keyboard opens at once
               SimulateKey(VK_RETURN);
             }});
  SimulateKey(VK_MENU);
  EXPECT_EQ(seen, (std::vector<std::string>{"&Aide", "&Ouvrir", "Action ActPdf"}));
  EXPECT_FALSE(s.menu->InLoop());
  EXPECT_EQ(s.menu->PopupCount(), 0);
  EXPECT_EQ(s.ran, std::vector<std::string>{"ActPdf"});
  EXPECT_EQ(s.edit->Text(), "");  // no key reached the edit

  // Alt+F opens "Fichier"; Down passes over the separator, Up wraps.
  s.ran.clear();
  InLoop(s, {[] {
    for (Word k : {VK_DOWN, VK_DOWN, VK_DOWN, VK_UP, VK_UP, VK_UP}) SimulateKey(k);  // Quitter again
    SimulateKey(VK_RETURN);
  }});
  SimulateKey('F', {ssAlt}, U'f');
  EXPECT_EQ(s.ran, std::vector<std::string>{"ActQuit"});
  // Alt with a bar entry without popup enters the loop on it and runs
  // nothing; Enter then runs it.
  s.ran.clear();
  InLoop(s, {[&] {
    ASSERT_TRUE(s.menu->SelectedRoot());
    EXPECT_EQ(s.menu->SelectedRoot()->Caption(), "&Aide");
    EXPECT_EQ(s.menu->PopupCount(), 0);
    EXPECT_TRUE(s.ran.empty());
    SimulateKey(VK_RETURN);
  }});
  SimulateKey('A', {ssAlt}, U'a');
  EXPECT_EQ(s.ran, std::vector<std::string>{"ActHelp"});
  // Alt twice: in and out of the bar, nothing runs.
  s.ran.clear();
  InLoop(s, {[] { SimulateKey(VK_MENU); }});
  SimulateKey(VK_MENU);
  EXPECT_FALSE(s.menu->InLoop());
  EXPECT_EQ(s.menu->SelectedRoot(), nullptr);
  EXPECT_TRUE(s.ran.empty());
}

TEST(KwMenuBar, EscapeLeavesTheLoop) {
  MenuScreen s;
  std::vector<int> levels;
  InLoop(s, {[&] {
    SimulateKey(VK_DOWN);
    SimulateKey(VK_DOWN);  // "Exporter"
    SimulateKey(VK_RIGHT);
    levels.push_back(s.menu->PopupCount());
    // The sub-menu opens at the right of its entry.
    TKwPopup* outer = s.menu->Popups(0);
    TKwPopup* sub = s.menu->Popups(1);
    TRect e = outer->ItemRect(sub->ParentItem);
    EXPECT_EQ(sub->Left(), outer->Left() + e.Right - 3);
    EXPECT_EQ(sub->Top(), outer->Top() + e.Top - 2);
    // From a sub-menu, Escape closes every popup and ends the loop.
    SimulateKey(VK_ESCAPE);
    levels.push_back(s.menu->PopupCount());
    levels.push_back(s.menu->InLoop());
  }});
  SimulateKey('F', {ssAlt}, U'f');
  EXPECT_EQ(levels, (std::vector<int>{2, 0, 0}));
  EXPECT_FALSE(s.menu->InLoop());
  EXPECT_EQ(s.menu->SelectedRoot(), nullptr);
  EXPECT_TRUE(s.ran.empty());
  // On the bar alone too.
  InLoop(s, {[] { SimulateKey(VK_ESCAPE); }});
  SimulateKey(VK_MENU);
  EXPECT_FALSE(s.menu->InLoop());
  EXPECT_TRUE(s.ran.empty());
  EXPECT_EQ(s.edit->Text(), "");
}

TEST(KwMenuBar, AccentedAcceleratorsOnTheBarAndInAPopup) {
  MenuScreen s;
  s.menu->SetStringDef("&Édition\n\t&Ouvrir~ActOpen\n\té&Tat~ActQuit\n\t&écrire~ActPdf\nA&ide~ActHelp\n");
  std::vector<std::string> seen;
  // Alt with é (a letter without a key code: only its character comes)
  // opens "Édition"; é in the popup runs "écrire".
  InLoop(s, {[&] {
    ASSERT_EQ(s.menu->PopupCount(), 1);
    seen.push_back(s.menu->SelectedRoot()->Caption());
    SimulateKey(0, {}, U'É');
  }});
  SimulateKey(0, {ssAlt}, U'é');
  EXPECT_EQ(seen, std::vector<std::string>{"&Édition"});
  EXPECT_EQ(s.ran, std::vector<std::string>{"ActPdf"});
  EXPECT_EQ(s.edit->Text(), "");
}

TEST(KwMenuBar, MouseOpensSubMenusAfterTheDelay) {
  MenuScreen s;
  uint32_t now = 5000;
  s.menu->Clock = [&now] { return now; };
  TKwPopup* sub = nullptr;
  std::vector<int> counts;
  auto entryCentre = [&](TKwPopup* p, int index) {
    TRect r = p->ItemRect(p->Items(index));
    return TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  };
  InLoop(s, {[&] {
               TKwPopup* outer = s.menu->Popups(0);
               TPoint p = entryCentre(outer, 2);  // "Exporter"
               SimulateMouseMove(outer, p.X, p.Y);
               counts.push_back(s.menu->PopupCount());
               now += 399;
             },
             [&] {
               counts.push_back(s.menu->PopupCount());
               now += 1;
             },
             [&] {
               counts.push_back(s.menu->PopupCount());
               ASSERT_EQ(s.menu->PopupCount(), 2);
               sub = s.menu->Popups(1);
               EXPECT_TRUE(sub->ShownAnimated());
               // Moving to "Ouvrir" closes it only after the delay too.
               TKwPopup* outer = s.menu->Popups(0);
               TPoint p = entryCentre(outer, 0);
               SimulateMouseMove(outer, p.X, p.Y);
               counts.push_back(s.menu->PopupCount());
               now += 400;
             },
             [&] {
               counts.push_back(s.menu->PopupCount());
               TKwPopup* outer = s.menu->Popups(0);
               TPoint p = entryCentre(outer, 2);
               SimulateMouseMove(outer, p.X, p.Y);
               now += 400;
             },
             [&] {
               ASSERT_EQ(s.menu->PopupCount(), 2);
               TPoint p = entryCentre(sub, 0);
               SimulateMouseMove(sub, p.X, p.Y);
               EXPECT_TRUE(sub->Items(0)->MouseOver);
               EXPECT_TRUE(s.menu->Popups(0)->Items(2)->MouseOver);  // the way to it stays lit
               SimulateClick(sub, p.X, p.Y);
             }});
  SimulateKey('F', {ssAlt}, U'f');
  EXPECT_EQ(counts, (std::vector<int>{1, 1, 2, 2, 1}));
  EXPECT_EQ(s.ran, std::vector<std::string>{"ActPdf"});
  EXPECT_FALSE(sub->Visible());
}

TEST(KwMenuBar, ClicksOnTheBarAndOutside) {
  MenuScreen s;
  TRect bar = s.form->MenuBarScreenRect();
  TRect aide = s.menu->Bar()->BarItemRect(bar, s.menu->Bar()->Items()->Items(1));
  TRect fichier = s.menu->Bar()->BarItemRect(bar, s.menu->Bar()->Items()->Items(0));
  auto clickAt = [&](const TRect& r) {
    TPoint c = s.form->ScreenToClient({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
    SimulateClick(s.form.get(), c.X, c.Y);
  };
  std::vector<int> seen;
  InLoop(s, {[&] {
    seen.push_back(s.menu->PopupCount());
    // The popup opens under its bar entry.
    TKwPopup* p = s.menu->Popups(0);
    EXPECT_EQ(p->Left(), fichier.Left - 1);
    EXPECT_EQ(p->Top(), fichier.Bottom);
    // A click outside every entry leaves the menu.
    SimulateClick(s.form.get(), s.form->ClientWidth() - 10, s.form->ClientHeight() - 10);
    seen.push_back(s.menu->InLoop());
  }});
  clickAt(fichier);
  EXPECT_EQ(seen, (std::vector<int>{1, 0}));
  EXPECT_TRUE(s.ran.empty());
  clickAt(aide);  // no popup: it runs
  EXPECT_EQ(s.ran, std::vector<std::string>{"ActHelp"});
}

TEST(KwMenuBar, PopupsNearTheScreensEdgesOpenLeftAndAbove) {
  MenuScreen s;
  // The bar's first entry near the bottom right corner of the screen.
  TRect bar = s.form->MenuBarScreenRect();
  s.form->SetBounds(s.form->Left() + Screen->Width() - bar.Left - 60, s.form->Top() + Screen->Height() - bar.Bottom - 4,
                    s.form->Width(), s.form->Height());
  bar = s.form->MenuBarScreenRect();
  TRect fichier = s.menu->Bar()->BarItemRect(bar, s.menu->FirstItem());
  InLoop(s, {[&] {
    SimulateKey(VK_DOWN);
    SimulateKey(VK_DOWN);
    SimulateKey(VK_RIGHT);
    ASSERT_EQ(s.menu->PopupCount(), 2);
    TKwPopup* outer = s.menu->Popups(0);
    TKwPopup* sub = s.menu->Popups(1);
    // The bar's popup: left of its entry and above the bar.
    EXPECT_EQ(outer->Left(), fichier.Left - outer->Width());
    EXPECT_EQ(outer->Top(), fichier.Top - outer->Height());
    // The sub-menu: left of its entry (there is room below it).
    TRect e = outer->ItemRect(sub->ParentItem);
    EXPECT_EQ(sub->Left(), outer->Left() + e.Left - sub->Width() + 3);
    EXPECT_EQ(sub->Top(), outer->Top() + e.Top - 2);
    SimulateKey(VK_ESCAPE);
  }});
  SimulateKey('F', {ssAlt}, U'f');
  EXPECT_FALSE(s.menu->InLoop());
}

TEST(KwMenuBar, LeavingTheApplicationOrAltWithAnotherEntry) {
  MenuScreen s;
  // The application losing the activation ends the loop; nothing runs.
  InLoop(s, {[] { SimulateKey(VK_DOWN); }, [] { NotifyApplicationActivation(false); }});
  SimulateKey('F', {ssAlt}, U'f');
  NotifyApplicationActivation(true);
  EXPECT_FALSE(s.menu->InLoop());
  EXPECT_EQ(s.menu->PopupCount(), 0);
  EXPECT_TRUE(s.ran.empty());
  // Alt with a bar entry's accelerator in the loop goes to that entry,
  // which Enter then runs.
  InLoop(s, {[] { SimulateKey('A', {ssAlt}); },
             [&] {
               EXPECT_TRUE(s.ran.empty());
               EXPECT_EQ(s.menu->SelectedRoot()->Caption(), "&Aide");
               EXPECT_EQ(s.menu->PopupCount(), 0);
               SimulateKey(VK_RETURN);
             }});
  SimulateKey('F', {ssAlt}, U'f');
  EXPECT_EQ(s.ran, std::vector<std::string>{"ActHelp"});
  // A new background rebuilds the bar and its popups in that colour.
  s.menu->SetMenuBkColor(0x00F0F0F0);
  ASSERT_EQ(s.menu->Bar()->Items()->Count(), 2);
  EXPECT_EQ(s.menu->FirstItem()->SubPopup->Color(), 0x00F0F0F0u);
}

TEST(KwMenuBar, OpenMenuWithItsSubMenuOnScreen) {
  MenuScreen s;
  TBitmap shot, themed, plain;
  TBitmap* gutter = GutterBitmap;
  s.menu->Animate = false;  // the picture is taken once the popups show
  InLoop(s, {[&] {
    SimulateKey(VK_DOWN);
    SimulateKey(VK_DOWN);
    SimulateKey(VK_RIGHT);
    SimulateKey(VK_DOWN);
  }, [&] {
    ASSERT_EQ(s.menu->PopupCount(), 2);
    TRect area = s.form->BoundsRect();
    CaptureScreen(shot, Rect(area.Left, area.Top, area.Left + 300, area.Top + 150));
    PaintTo(s.menu->Popups(0), themed);
    // Without the theme's gutter picture, the gutter is the gradient.
    GutterBitmap = nullptr;
    PaintTo(s.menu->Popups(0), plain);
    GutterBitmap = gutter;
    SimulateKey(VK_ESCAPE);
  }});
  SimulateKey('F', {ssAlt}, U'f');
  EXPECT_FALSE(s.menu->InLoop());
  // The last entry's gutter starts at the gutter colour; its text area has
  // the menu's background; the separator is a grey line 5 pixels high.
  int y = plain.Height() - 8;
  EXPECT_EQ(plain.Canvas().Pixel(2, y), 0x00C0C0C0u);
  EXPECT_EQ(plain.Canvas().Pixel(2 + 20, y), MenuGradientColor(0x00C0C0C0, 0x00E0E0E0, 1 + 3 * 20));
  EXPECT_EQ(plain.Canvas().Pixel(plain.Width() - 8, y), ColorToRGB(s.menu->MenuBkColor));
  if (gutter) {
    TBitmap g;
    g.SetSize(24, 22);
    g.Canvas().StretchDraw(Rect(0, 0, 24, 22), *gutter);
    EXPECT_EQ(themed.Canvas().Pixel(2 + 12, y), g.Canvas().Pixel(12, 22 - 8));
  }
  TKwPopup* p = s.menu->FirstItem()->SubPopup;
  ASSERT_NE(p, nullptr);
  TRect line = p->ItemRect(p->Items(1));
  EXPECT_EQ(line.Height(), 5);
  EXPECT_FALSE(p->Items(1)->Enabled());
  EXPECT_EQ(plain.Canvas().Pixel(line.Left + 40, line.Top + 2), 0x00808080u);
  const char* dir = std::getenv("TAV_MENU_DIR");
  std::string file = std::string(dir && *dir ? dir : testing::TempDir().c_str()) + "/menu-bar-sub-menu-open.png";
  shot.SaveToFileAs(file);
}

}  // namespace
