// Pop-up menus driven as a user would (keys, clicks), owner drawing with its
// states, short-cut texts, and actions linked to menu items and buttons.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/gui/Actions.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Menus.h"
#include "platform/gui/StdCtrls.h"

namespace {

TMenuItem* AddItem(TMenuItem* parent, const std::string& caption, std::vector<std::string>* clicks = nullptr) {
  auto* item = new TMenuItem(nullptr);
  item->SetCaption(caption);
  if (clicks) item->OnClick = [clicks, caption](TObject*) { clicks->push_back(caption); };
  parent->Add(item);
  return item;
}

struct MenuFixture : ::testing::Test {
  std::unique_ptr<TPopupMenu> menu = std::make_unique<TPopupMenu>(nullptr);
  std::vector<std::string> clicks;
  TMenuItem *open, *line, *disabled, *more, *sub1, *sub2;
  void SetUp() override {
    Application->Initialize();
    open = AddItem(menu->Items(), "&Ouvrir", &clicks);
    line = AddItem(menu->Items(), "-", &clicks);
    disabled = AddItem(menu->Items(), "&Grisé", &clicks);
    disabled->SetEnabled(false);
    more = AddItem(menu->Items(), "&Plus", &clicks);
    sub1 = AddItem(more, "&Alpha", &clicks);
    sub2 = AddItem(more, "&Bêta", &clicks);
  }
};

TEST_F(MenuFixture, PopupAnswersTheItemChosenByKeysOrMouse) {
  std::vector<std::pair<std::string, std::function<void()>>> inputs = {
      {"Ouvrir", [] { SimulatePopupKey(VK_DOWN), SimulatePopupKey(VK_RETURN); }},
      // Down skips the line; the disabled item takes the selection but Enter does nothing.
      {"", [] {
         SimulatePopupKey(VK_DOWN), SimulatePopupKey(VK_DOWN), SimulatePopupKey(VK_RETURN);
         SimulatePopupKey(VK_ESCAPE);
       }},
      {"Ouvrir", [] { SimulatePopupKey('O'); }},
      {"Bêta", [] {
         WhenModal([] { SimulatePopupKey(VK_DOWN), SimulatePopupKey(VK_DOWN), SimulatePopupKey(VK_RETURN); });
         SimulatePopupKey('P');
       }},
      // Left closes the sub-menu only; Escape then closes the menu.
      {"", [] {
         WhenModal([] { SimulatePopupKey(VK_LEFT); });
         SimulatePopupKey('P');
         SimulatePopupKey(VK_ESCAPE);
       }},
      {"Ouvrir", [] { SimulatePopupClick(0); }},
      {"", [] { SimulatePopupClick(2), SimulatePopupClick(1), SimulatePopupKey(VK_ESCAPE); }},
  };
  for (auto& [expected, input] : inputs) {
    SCOPED_TRACE(expected);
    clicks.clear();
    WhenModal(input);
    TMenuItem* chosen = menu->Popup(100, 100);
    EXPECT_FALSE(PopupMenuShowing());
    if (expected.empty()) {
      EXPECT_EQ(chosen, nullptr);
      EXPECT_TRUE(clicks.empty());
    } else {
      ASSERT_NE(chosen, nullptr);
      EXPECT_EQ(chosen->Caption(), "&" + expected);
      EXPECT_EQ(clicks, std::vector<std::string>{"&" + expected});
    }
  }
}

TEST_F(MenuFixture, OwnerDrawCallbacksSeeTheStates) {
  menu->SetOwnerDraw(true);
  open->SetDefault(true);
  std::vector<std::string> measured;
  std::vector<std::string> drawn;
  for (TMenuItem* item : {open, line, disabled, more}) {
    item->OnMeasureItem = [&measured](TObject* s, TCanvas&, int& w, int& h) {
      auto* it = static_cast<TMenuItem*>(s);
      measured.push_back(it->Caption());
      w = 120;
      h = it->IsLine() ? 10 : 22;
    };
    item->OnAdvancedDrawItem = [&drawn](TObject* s, TCanvas& c, TRect r, TOwnerDrawState st, bool top) {
      auto* it = static_cast<TMenuItem*>(s);
      EXPECT_TRUE(c.Painting());
      EXPECT_FALSE(top);
      EXPECT_EQ(r.Height(), it->IsLine() ? 10 : 22);
      std::string d = it->Caption() + ":";
      if (st.Contains(odSelected)) d += "S";
      if (st.Contains(odDefault)) d += "D";
      if (st.Contains(odNoAccel)) d += "N";
      if (st.Contains(odDisabled)) d += "X";
      drawn.push_back(d);
    };
  }
  std::vector<std::string> afterHover, afterKey;
  WhenModal([&] {
    Application->ProcessMessages();
    SimulatePopupHover(0);
    drawn.clear();
    Application->ProcessMessages();
    afterHover = drawn;
    SimulatePopupKey(VK_DOWN);  // the keyboard shows the accelerators
    drawn.clear();
    Application->ProcessMessages();
    afterKey = drawn;
    SimulatePopupKey(VK_ESCAPE);
  });
  menu->Popup(10, 10);
  EXPECT_EQ(measured, (std::vector<std::string>{"&Ouvrir", "-", "&Grisé", "&Plus"}));
  EXPECT_EQ(afterHover, (std::vector<std::string>{"&Ouvrir:SDN", "-:N", "&Grisé:NX", "&Plus:N"}));
  EXPECT_EQ(afterKey, (std::vector<std::string>{"&Ouvrir:D", "-:", "&Grisé:SX", "&Plus:"}));
}

// An owner-drawn entry handing its separator to DoDrawText gets a line,
// not the "-" caption.
TEST(Menus, SeparatorCaptionDrawsALine) {
  Application->Initialize();
  TMenuItem line(nullptr);
  line.SetCaption("-");
  TBitmap b;
  b.SetSize(40, 10);
  b.Canvas().SetBrushColor(clWhite);
  b.Canvas().FillRect(Rect(0, 0, 40, 10));
  TRect r = Rect(0, 0, 40, 10);
  TRect calc = r;
  line.DoDrawText(b.Canvas(), "-", calc, false, DT_CALCRECT);
  EXPECT_EQ(calc.Height(), 2);
  line.DoDrawText(b.Canvas(), "-", r, false, DT_LEFT);
  for (int x : {0, 20, 39}) {
    EXPECT_EQ(b.Canvas().Pixel(x, 4), ColorToRGB(clBtnShadow)) << x;
    EXPECT_EQ(b.Canvas().Pixel(x, 5), ColorToRGB(clBtnHighlight)) << x;
  }
  EXPECT_EQ(b.Canvas().Pixel(20, 2), clWhite);
}

TEST(Menus, AMenuShowsNoSpareLineNorAnEmptySubMenu) {
  TPopupMenu menu(nullptr);
  auto caps = [](const std::vector<TMenuItem*>& Items) {
    std::string s;
    for (TMenuItem* i : Items) s += (s.empty() ? "" : ",") + i->Caption();
    return s;
  };
  TMenuItem* root = menu.Items();
  AddItem(root, "-");
  AddItem(root, "Ouvrir");
  AddItem(root, "-");
  AddItem(root, "-");
  TMenuItem* hidden = AddItem(root, "Caché");
  hidden->SetVisible(false);
  AddItem(root, "-");
  TMenuItem* empty = AddItem(root, "Vide");  // every entry hidden
  AddItem(empty, "Rien")->SetVisible(false);
  TMenuItem* lines = AddItem(root, "Traits");  // lines only
  AddItem(lines, "-");
  AddItem(root, "Inerte");  // no entry at all: shown, it does nothing
  AddItem(root, "-");
  AddItem(root, "Quitter");
  AddItem(root, "-");
  EXPECT_EQ(caps(ShownItems(root)), "Ouvrir,-,Inerte,-,Quitter");
  // The pop-up and the bar show those: the last entry is the fifth.
  std::vector<std::string> clicks;
  root->Items(root->Count() - 2)->OnClick = [&clicks](TObject*) { clicks.push_back("Quitter"); };
  WhenModal([] { SimulatePopupClick(4); });
  menu.Popup(10, 10);
  EXPECT_EQ(clicks, std::vector<std::string>{"Quitter"});
}

TEST(Menus, ShortCutTexts) {
  struct Case {
    TShortCut sc;
    const char* text;
  } cases[] = {
      {ShortCut('S', {ssCtrl}), "Ctrl+S"},
      {ShortCut(VK_F5, {ssCtrl, ssShift}), "Ctrl+Maj+F5"},
      {ShortCut(VK_DELETE, {}), "Suppr"},
      {ShortCut(VK_RETURN, {ssAlt}), "Alt+Entrée"},
      {0, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ShortCutToText(c.sc), c.text);
    EXPECT_EQ(TextToShortCut(c.text), c.sc) << c.text;
  }
  EXPECT_EQ(TextToShortCut("ctrl+shift+a"), ShortCut('A', {ssCtrl, ssShift}));
  EXPECT_EQ(TextToShortCut("Ctrl+"), 0);
  EXPECT_EQ(TextToShortCut("Hyper+X"), 0);
}

TEST(Menus, ItemsFreeTheirChildrenAndShortCutsFindEnabledItems) {
  TPopupMenu menu(nullptr);
  std::vector<std::string> clicks;
  TMenuItem* file = AddItem(menu.Items(), "Fichier");
  TMenuItem* save = AddItem(file, "Enregistrer", &clicks);
  save->SetShortCut(ShortCut('S', {ssCtrl}));
  EXPECT_EQ(save->GetParentMenu(), &menu);
  EXPECT_TRUE(menu.IsShortCut('S', {ssCtrl}));
  EXPECT_EQ(clicks, std::vector<std::string>{"Enregistrer"});
  save->SetEnabled(false);
  EXPECT_FALSE(menu.IsShortCut('S', {ssCtrl}));
  EXPECT_THROW(save->Add(file), EInvalidOperation);
  menu.Items()->Delete(0);  // frees Fichier and Enregistrer
  EXPECT_EQ(menu.Items()->Count(), 0);
}

TEST(Actions, ALinkedActionDrivesMenuItemAndButton) {
  Application->Initialize();
  TActionList list(nullptr);
  auto action = std::make_unique<TAction>(nullptr);
  action->SetActionList(&list);
  action->SetCaption("&Valider");
  int executed = 0;
  bool allow = true;
  action->OnExecute = [&](TObject*) { ++executed; };
  action->OnUpdate = [&](TObject* s) { static_cast<TAction*>(s)->SetEnabled(allow); };

  TWinControl form(nullptr);
  form.SetBounds(0, 0, 200, 100);
  auto* button = new TButton(&form);
  button->SetParent(&form);
  button->SetBounds(10, 10, 80, 25);
  button->OnClick = [](TObject*) { FAIL() << "OnClick runs instead of the action"; };
  SetControlAction(button, action.get());
  form.Show();
  TPopupMenu menu(nullptr);
  TMenuItem* item = AddItem(menu.Items(), "x");
  item->SetAction(action.get());
  EXPECT_EQ(item->Caption(), "&Valider");
  EXPECT_EQ(button->Caption(), "&Valider");

  SimulateClick(button, 5, 5);
  WhenModal([] { SimulatePopupClick(0); });
  EXPECT_EQ(menu.Popup(0, 0), item);
  EXPECT_EQ(executed, 2);

  action->SetHint("Valide la saisie");
  EXPECT_EQ(button->Hint(), "Valide la saisie");
  EXPECT_EQ(item->Hint(), "Valide la saisie");

  allow = false;
  list.UpdateActions();
  EXPECT_FALSE(button->Enabled());
  EXPECT_FALSE(item->Enabled());
  SimulateClick(button, 5, 5);
  item->Click();
  EXPECT_EQ(executed, 2);

  allow = true;
  list.UpdateActions();
  EXPECT_TRUE(button->Enabled() && item->Enabled());
  action->SetChecked(true);
  EXPECT_TRUE(item->Checked());

  // Freeing the action unlinks its clients and leaves the list.
  action.reset();
  EXPECT_EQ(list.ActionCount(), 0);
  EXPECT_EQ(GetControlAction(button), nullptr);
  EXPECT_EQ(item->Action(), nullptr);
  bool clicked = false;
  button->OnClick = [&](TObject*) { clicked = true; };
  SimulateClick(button, 5, 5);
  EXPECT_TRUE(clicked);
}

TEST(Actions, ListHandlerAndShortCut) {
  TActionList list(nullptr);
  TAction a(nullptr);
  a.SetActionList(&list);
  a.SetShortCut(ShortCut(VK_F2, {}));
  int own = 0;
  a.OnExecute = [&](TObject*) { ++own; };
  bool stop = true;
  list.OnExecute = [&](TBasicAction*, bool& handled) { handled = stop; };
  EXPECT_TRUE(list.IsShortCut(VK_F2, {}));
  EXPECT_EQ(own, 0);
  stop = false;
  EXPECT_TRUE(list.IsShortCut(VK_F2, {}));
  EXPECT_EQ(own, 1);
  EXPECT_FALSE(list.IsShortCut(VK_F3, {}));
}

}  // namespace

// A right click, the Menu key or Shift+F10 opens the context menu of the
// control or of its nearest parent that has one, at the pointer or at the
// control; its item runs. Other input opens nothing.
TEST(ContextMenus, OpenOnRightClickMenuKeyAndShiftF10) {
  Application->Initialize();
  TForm form(nullptr);
  form.SetBounds(40, 40, 300, 200);
  auto* panel = new TPanel(&form);
  panel->SetParent(&form);
  panel->SetBounds(0, 0, 300, 200);
  auto* label = new TLabel(&form);  // a graphic control without a menu of its own
  label->SetParent(panel);
  label->SetBounds(10, 10, 80, 16);
  label->SetCaption("Libellé");
  auto* edit = new TEdit(&form);
  edit->SetParent(panel);
  edit->SetBounds(10, 60, 120, 22);
  std::vector<std::string> clicks;
  TPopupMenu panelMenu(&form), editMenu(&form);
  AddItem(panelMenu.Items(), "&Panneau", &clicks);
  AddItem(editMenu.Items(), "&Copier", &clicks);
  panel->SetPopupMenu(&panelMenu);
  edit->SetPopupMenu(&editMenu);
  form.Show();
  edit->SetFocus();

  const TPoint labelAt = label->ClientToScreen({20, 5});
  const TPoint editOrigin = edit->ClientToScreen({0, 0});
  struct Case {
    const char* name;
    std::function<void()> input;
    std::string ran;                  // the item that ran, "" for no menu
    std::optional<TPoint> corner;     // where the menu opened
    TControl* component;
  } cases[] = {
      {"right click on the label", [&] { SimulateClick(label, 20, 5, mbRight); }, "&Panneau", labelAt, panel},
      {"right click on the edit", [&] { SimulateClick(edit, 4, 4, mbRight); }, "&Copier",
       edit->ClientToScreen({4, 4}), edit},
      {"Menu key", [] { SimulateKey(VK_APPS); }, "&Copier", editOrigin, edit},
      {"Shift+F10", [] { SimulateKey(VK_F10, TShiftState{ssShift}); }, "&Copier", editOrigin, edit},
      {"F10 alone", [] { SimulateKey(VK_F10); }, "", {}, nullptr},
      {"left click", [&] { SimulateClick(label, 20, 5); }, "", {}, nullptr},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    clicks.clear();
    std::optional<TPoint> corner;
    // Armed only where a menu opens: a step left waiting would answer the
    // next test's modal loop with this one's references.
    if (c.corner)
      WhenModal([&] {
        TRect r;
        if (OpenPopupRect(r)) corner = TPoint{r.Left, r.Top};
        SimulatePopupClick(0);
      });
    c.input();
    Application->ProcessMessages();
    EXPECT_FALSE(PopupMenuShowing());
    EXPECT_EQ(clicks, c.ran.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.ran});
    ASSERT_EQ(corner.has_value(), c.corner.has_value());
    if (!corner) continue;
    EXPECT_EQ(corner->X, c.corner->X);
    EXPECT_EQ(corner->Y, c.corner->Y);
    TPopupMenu* shown = c.component == panel ? &panelMenu : &editMenu;
    EXPECT_EQ(shown->PopupComponent(), c.component);
  }

  // Without a menu a right click opens nothing.
  clicks.clear();
  edit->SetPopupMenu(nullptr);
  panel->SetPopupMenu(nullptr);
  SimulateClick(label, 20, 5, mbRight);
  EXPECT_FALSE(PopupMenuShowing());
  EXPECT_TRUE(clicks.empty());
}
