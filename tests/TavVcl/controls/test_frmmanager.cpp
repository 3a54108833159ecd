// The form manager: the item trees of shortcut-menu texts, the tag left in
// ItemResult when no handler takes a click, the registry of form classes,
// and the window list of the visible forms.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "KwControlTest.h"
#include "TavVcl/controls/KwMenus.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/controls/KwRtStart.h"
#include "platform/gui/ExtCtrls.h"

namespace {

// "tag" per item, with c(hecked), d(isabled), h(idden), * (has a click
// handler), sub-items in brackets.
std::string Tree(TMenuItem* Item) {
  std::string s;
  for (int i = 0; i < Item->Count(); ++i) {
    TMenuItem* it = Item->Items(i);
    if (!s.empty()) s += ",";
    s += it->IsLine() ? std::string("-") : std::to_string(it->Tag());
    if (it->Checked()) s += "c";
    if (!it->Enabled()) s += "d";
    if (!it->Visible()) s += "h";
    if (it->OnClick) s += "*";
    if (it->Count() > 0) s += "[" + Tree(it) + "]";
  }
  return s;
}

class FrmManager : public KwControlTest {};

TEST_F(FrmManager, ShortcutMenuTextsBuildTheseItemTrees) {
  struct TCase {
    const char* Items;
    const char* Tree;
  } cases[] = {
      {"10=Dix; +; 11=Onze; -; 12=Douze", "10[11*],12*"},
      {"+; 5=Cinq", "5*"},
      {"1=A; -; 2=B", "1*,2*"},  // "-" on the top level is ignored
      {"1=A; +; 2=B; +; 3=C; -; 4=D; -; 5=E", "1[2[3*],4*],5*"},
      {"1=A|X", "1c*"},
      {"1=A|X|DIS=X", "1c*"},  // after X nothing else is read
      {"1=A|CHK=X|ENA=0", "1cd*"},
      {"1=A|ENA=X|DIS=X", "1*"},
      {"1=A|DIS=X", "1d*"},
      {"1=A|HID=X", "1h*"},
      {"1=A|VIS=X|HID=X", "1*"},
      {"1=A|VIS=0", "1h*"},
      {"sans egal; abc=Zéro; 0=-", "0,-"},
      {"7=Sept|IMG=introuvable", "7*"},
  };
  TObject sender;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Items);
    std::unique_ptr<TKwPopupMenu> menu(KwFrmManager->GetPopup(&sender, c.Items, nullptr, true));
    ASSERT_TRUE(menu);
    EXPECT_EQ(Tree(menu->Items()), c.Tree);
  }
}

TEST_F(FrmManager, AClickNoHandlerTakesLeavesItsTagInItemResult) {
  std::unique_ptr<TKwPopupMenu> menu(KwFrmManager->GetPopup(nullptr, "7=Sept; 8=Huit", nullptr, true));
  ASSERT_TRUE(menu);
  KwFrmManager->ItemResult = -1;
  menu->Items()->Items(0)->Click();
  EXPECT_EQ(KwFrmManager->ItemResult, 7);
  int taken = 0;
  std::unique_ptr<TKwPopupMenu> handled(
      KwFrmManager->GetPopup(nullptr, "9=Neuf", [&](TObject*, int Tag) { taken = Tag; }, false));
  KwFrmManager->ItemResult = -1;
  handled->Items()->Items(0)->Click();
  EXPECT_EQ(taken, 9);
  EXPECT_EQ(KwFrmManager->ItemResult, -1);
}

class TFmTestForm : public TForm {
  TAV_PERSISTENT(TFmTestForm)
public:
  explicit TFmTestForm(TComponent* AOwner) : TForm(AOwner, TCreateNew{}) {}
};
TAV_DEFINE_COMPONENT(TFmTestForm, TForm, m) {}

TEST_F(FrmManager, AClassRegisteredTwiceHasTwoEntriesAndIsFoundByNameWithoutCase) {
  const size_t before = KwFrmManager->FormClasses.size();
  KwFrmManager->RegisterItem(TFmTestForm::StaticClass());
  KwFrmManager->RegisterItem(TFmTestForm::StaticClass());
  EXPECT_EQ(KwFrmManager->FormClasses.size(), before + 2);
  EXPECT_EQ(KwFrmManager->FindFormClass("tfmtestFORM"), &TFmTestForm::StaticClass());
  EXPECT_EQ(KwFrmManager->FindFormClass("TFmNone"), nullptr);
  EXPECT_EQ(GetClass("TFmTestForm"), &TFmTestForm::StaticClass());  // descriptions may name it
  KwFrmManager->FormClasses.resize(before);
}

TEST_F(FrmManager, TheWindowListHoldsTheVisibleFormsByCaptionAndCascadeUnderAFrame) {
  VclVer = 5;  // restored by the fixture
  std::unique_ptr<TForm> main(TForm::CreateNew(nullptr));
  main->SetFormStyle(fsMDIForm);
  main->SetBounds(0, 0, 800, 600);
  main->Show();
  Application->SetMainForm(main.get());
  auto child = [&](const char* Caption, bool Visible) {
    TForm* f = TForm::CreateNew(nullptr);
    f->SetCaption(Caption);
    f->SetFormStyle(fsMDIChild);
    f->SetBounds(10, 10, 300, 200);
    if (Visible) f->Show();
    return std::unique_ptr<TForm>(f);
  };
  auto zeta = child("Zeta", true);
  auto hidden = child("Cachée", false);
  auto alpha = child("alpha", true);
  auto mu = child("Mu", true);
  Form->Hide();
  mu->MDIActivate();
  TKwPopupMenu* menu = KwFrmManager->BuildFormsPopup();
  ASSERT_TRUE(menu);
  std::string shape;
  for (int i = 0; i < menu->Items()->Count(); ++i) {
    TMenuItem* it = menu->Items()->Items(i);
    shape += (shape.empty() ? "" : ",") + it->Caption() + (it->Checked() ? "+" : "");
    if (it->Caption() != "-" && it->Name().empty()) {
      SCOPED_TRACE(it->Caption());
      EXPECT_EQ(Screen->Forms(it->Tag())->Caption(), it->Caption());  // tagged with its screen index
    }
  }
  EXPECT_EQ(shape, "alpha,Mu+,Zeta,-,Cascade");
  EXPECT_EQ(menu->Items()->Items(4)->Name(), "MnCascade");
  EXPECT_EQ(menu->Items()->Items(4)->Hint(), "Réorganiser les fenêtres en cascade");

  // Choosing a form brings it to the front; "Cascade" keeps the children
  // clear of the menu panel and the top bar.
  KwFrmManager->PopupItemClick(menu->Items()->Items(2));
  EXPECT_EQ(main->ActiveMDIChild(), zeta.get());
  KwFrmManager->MenuPanelWidth = 100;
  KwFrmManager->TopBarHeight = 30;
  KwFrmManager->PopupItemClick(menu->Items()->Items(4));
  for (TForm* f : {zeta.get(), alpha.get(), mu.get()}) {
    EXPECT_GE(f->Left(), 101) << f->Caption();
    EXPECT_GE(f->Top(), 31) << f->Caption();
  }
  KwFrmManager->MenuPanelWidth = 0;
  KwFrmManager->TopBarHeight = 0;
  Application->SetMainForm(nullptr);
}

// Below style 5 the list holds the inside panels of the host.
class TFmManager : public TKwFrmManager {
public:
  TFmManager() : TKwFrmManager(nullptr) {}
  void ActivateInsidePanel(TWinControl* Panel) override { Activated = Panel; }
  TWinControl* Activated = nullptr;
};

TEST_F(FrmManager, BelowStyle5TheWindowListHoldsTheInsidePanelsByTitle) {
  VclVer = 3;
  TFmManager m;
  auto* host = new TPanel(Form.get());
  host->SetParent(Form.get());
  auto panel = [&](const char* Title) {
    auto* p = new TPanel(Form.get());
    p->SetParent(host);
    p->SetCaption(Title);
    return p;
  };
  TPanel* b = panel("  Bons de commande");
  TPanel* a = panel(" articles");
  O_PARENT = host;
  O_LASTPARENT = b;
  TKwPopupMenu* menu = m.BuildFormsPopup();
  ASSERT_EQ(menu->Items()->Count(), 2);  // no Cascade
  EXPECT_EQ(menu->Items()->Items(0)->Caption(), "articles");
  EXPECT_FALSE(menu->Items()->Items(0)->Checked());
  EXPECT_EQ(menu->Items()->Items(1)->Caption(), "Bons de commande");
  EXPECT_TRUE(menu->Items()->Items(1)->Checked());
  m.PopupItemClick(menu->Items()->Items(0));
  EXPECT_EQ(m.Activated, a);
  // A tag naming no panel of the host activates nothing.
  m.Activated = nullptr;
  menu->Items()->Items(0)->SetTag(12345);
  m.PopupItemClick(menu->Items()->Items(0));
  EXPECT_EQ(m.Activated, nullptr);
  O_PARENT = nullptr;
  O_LASTPARENT = nullptr;
}

}  // namespace
