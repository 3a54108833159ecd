// The page control: tab geometry with empty captions (44-pixel tabs),
// hidden tabs and the index search, the veto of OnChanging, page removal,
// scrolling of a single line, multi-line order, the navigator option
// rewrite, hit tests and the streaming of the sheets.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "KwControlTest.h"
#include "TavVcl/controls/KwNav.h"
#include "TavVcl/controls/KwPageControl.h"
#include "TavVcl/foundation/KwList.h"
#include "TavVcl/controls/KwEdit.h"
#include "platform/gui/DialogHooks.h"
#include "platform/gui/Streaming.h"
#include "platform/gui/TypInfo.h"

namespace {

class KwPageControlTest : public KwControlTest {
protected:
  TKwPageControl* Make(int Pages, int Width = 400) {
    auto* pc = new TKwPageControl(Form.get());
    pc->SetParent(Form.get());
    pc->SetBounds(10, 10, Width, 200);
    for (int i = 0; i < Pages; ++i) pc->NewPage("");
    return pc;
  }
};

TEST_F(KwPageControlTest, SingleLineTabsFollowEachOtherAndTheNewPageIsActive) {
  TKwPageControl* pc = Make(3);
  EXPECT_EQ(pc->TabHeight(), 21);
  EXPECT_EQ(pc->ActivePage(), pc->Pages(2));
  EXPECT_EQ(pc->Pages(3), nullptr);
  EXPECT_EQ(pc->Pages(-1), nullptr);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(pc->Pages(i)->TabWidth(), 44);
    EXPECT_EQ(pc->Pages(i)->TabRect(), Rect(2 + 44 * i, 2, 2 + 44 * i + 43, 23)) << i;
  }
  EXPECT_EQ(pc->TabPanel()->Height(), 23);
  EXPECT_FALSE(pc->ScrollVisible());
  // The active tab is drawn larger, towards the outside.
  EXPECT_EQ(pc->GetDrawRect(pc->Pages(2)), Rect(88, 0, 135, 23));
  EXPECT_EQ(pc->GetDrawRect(pc->Pages(0)), Rect(2, 2, 45, 23));
}

TEST_F(KwPageControlTest, TabWidthTakesCaptionAndImage) {
  TKwPageControl* pc = Make(1);
  TKwTabSheet* page = pc->Pages(0);
  page->SetImage("BtnAddXP");  // 16 pixels wide
  EXPECT_EQ(page->TabWidth(), 44);
  const std::string caption = "Conditions de livraison";
  page->SetCaption(caption);
  TBitmap measure(8, 8);
  measure.Canvas().SetFont(pc->Font());
  EXPECT_EQ(page->TabWidth(), measure.Canvas().TextWidth(caption) + 22 + 12);
  page->SetImage("");
  EXPECT_EQ(page->TabWidth(), measure.Canvas().TextWidth(caption) + 12);
}

TEST_F(KwPageControlTest, RemovingPages) {
  TKwPageControl* pc = Make(3);
  delete pc->Pages(2);  // the active last page
  EXPECT_EQ(pc->PageCount(), 2);
  EXPECT_EQ(pc->ActivePage(), pc->Pages(1));
  pc->SetActivePage(pc->Pages(0));
  delete pc->Pages(1);  // not the active one: the page shown stays
  EXPECT_EQ(pc->ActivePage(), pc->Pages(0));
  delete pc->Pages(0);
  EXPECT_EQ(pc->ActivePage(), nullptr);
  EXPECT_EQ(pc->TabIndex(), -1);
  EXPECT_EQ(pc->TabPanel()->Height(), 2);
}

TEST_F(KwPageControlTest, TabIndexSkipsHiddenTabsInTheDirectionOfTheMove) {
  TKwPageControl* pc = Make(5);
  pc->Pages(0)->SetTabVisible(false);
  pc->Pages(2)->SetTabVisible(false);
  pc->Pages(4)->SetTabVisible(false);  // the active page: the nearest before it takes over
  EXPECT_EQ(pc->TabIndex(), 3);
  EXPECT_EQ(pc->Pages(4)->TabWidth(), 0);
  struct Case {
    int From;
    Word Key;
    int Expected;
  };
  for (const Case& c : std::vector<Case>{{1, VK_RIGHT, 3},
                                         {3, VK_LEFT, 1},
                                         {3, VK_HOME, 3},  // page 0 hidden: the search runs towards -1
                                         {1, VK_END, 1},   // the last page hidden
                                         {1, VK_LEFT, 1},
                                         {3, VK_RIGHT, 3}}) {
    pc->SetTabIndex(c.From);
    Word key = c.Key;
    pc->ActivePage()->KeyDown(key, {});
    EXPECT_EQ(pc->TabIndex(), c.Expected) << c.From << " key " << c.Key;
  }
  pc->SetTabIndex(9);  // out of range
  EXPECT_EQ(pc->TabIndex(), 3);
  // Hidden tabs take no room: page 3 follows page 1.
  EXPECT_EQ(pc->Pages(3)->TabRect().Left, pc->Pages(1)->TabRect().Right + 1);
}

TEST_F(KwPageControlTest, OnChangingVetoKeepsThePage) {
  TKwPageControl* pc = Make(3);
  std::vector<TKwTabSheet*> asked;
  int changed = 0;
  bool allow = false;
  pc->OnChanging = [&](TObject*, TKwTabSheet* Page, bool& Allow) {
    asked.push_back(Page);
    Allow = allow;
  };
  pc->OnChanged = [&](TObject*) { ++changed; };
  pc->SetActivePage(pc->Pages(0));
  EXPECT_EQ(pc->ActivePage(), pc->Pages(2));
  EXPECT_TRUE(pc->Pages(2)->Visible());
  EXPECT_FALSE(pc->Pages(0)->Visible());
  EXPECT_EQ(changed, 0);
  allow = true;
  pc->SetActivePage(pc->Pages(0));
  EXPECT_EQ(pc->ActivePage(), pc->Pages(0));
  EXPECT_TRUE(pc->Pages(0)->Visible());
  EXPECT_FALSE(pc->Pages(2)->Visible());
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(asked, (std::vector<TKwTabSheet*>{pc->Pages(0), pc->Pages(0)}));
}

// The user's way: a click on a tab while a refused value is being typed.
TEST_F(KwPageControlTest, FocusFollowsThePageUnlessTheValueIsRefused) {
  std::vector<std::string> messages;
  TDialogHooks hooks;
  hooks.MessageBox = [&](const TMessageBoxRequest& r) {
    messages.push_back(r.Text);
    return 0;
  };
  const TDialogHooks saved = SetDialogHooks(hooks);
  TKwPageControl* pc = Make(2);
  auto* price = new TKwEdit(Form.get());
  price->SetParent(pc->Pages(0));
  price->SetBounds(10, 10, 100, 21);
  price->SetEditStyle(esNumeric);
  price->SetMinValue(5);
  price->SetMaxValue(10);
  auto* stock = new TKwEdit(Form.get());
  stock->SetParent(pc->Pages(1));
  stock->SetBounds(10, 10, 100, 21);
  pc->SetActivePage(pc->Pages(0));
  Form->Show();
  price->SetFocus();
  SimulateText("12");
  const TRect tab = pc->GetDrawRect(pc->Pages(1));
  SimulateClick(pc->TabPanel(), tab.Left + 5, tab.Top + 5);
  EXPECT_EQ(pc->ActivePage(), pc->Pages(0));  // the refused value keeps its page
  EXPECT_TRUE(price->Focused());
  EXPECT_EQ(messages.size(), 1u);
  price->SetText("");
  SimulateText("7");
  SimulateClick(pc->TabPanel(), tab.Left + 5, tab.Top + 5);
  EXPECT_EQ(pc->ActivePage(), pc->Pages(1));
  EXPECT_TRUE(stock->Focused());  // the new page's first control
  SetDialogHooks(saved);
}

TEST_F(KwPageControlTest, CaptionControlAndHookFollowThePage) {
  TKwPageControl* pc = Make(0);
  auto* caption = new TPanel(Form.get());
  pc->SetCaptionControl(caption);
  std::vector<std::pair<TControl*, TControl*>> hook;
  DbVisibleChanging = [&](TControl*, TControl* Left, TControl* Shown) { hook.emplace_back(Left, Shown); };
  TKwTabSheet* a = pc->NewPage("Général");
  TKwTabSheet* b = pc->NewPage("Tarifs");
  pc->SetWidth(300);
  DbVisibleChanging = nullptr;
  EXPECT_EQ(caption->Caption(), "Tarifs");
  // The page left and the page shown; on a resize the active page.
  EXPECT_EQ(hook, (std::vector<std::pair<TControl*, TControl*>>{{nullptr, a}, {a, b}, {b, nullptr}}));
  delete caption;
  EXPECT_EQ(pc->CaptionControl(), nullptr);
  pc->SetActivePage(a);
  EXPECT_EQ(pc->ActivePage(), a);
  (void)b;
}

TEST_F(KwPageControlTest, ASingleLineScrollsToTheActiveTab) {
  TKwPageControl* pc = Make(10, 300);  // 10 x 44 pixels in 300
  EXPECT_TRUE(pc->ScrollVisible());
  const int room = pc->ClientWidth() - (2 * TKwPageControl::ButtonWidth + 5);
  TKwTabSheet* last = pc->Pages(9);
  EXPECT_EQ(pc->ActivePage(), last);
  EXPECT_LE(pc->GetDrawRect(last).Right - 2, room);
  EXPECT_GE(last->TabRect().Left + pc->TabOffset(), 0);
  EXPECT_FALSE(pc->ScrollRect().IsEmpty());
  const int offset = pc->TabOffset();
  EXPECT_LT(offset, 0);
  // The left arrow brings back one tab at a time.
  const TRect arrows = pc->ScrollRect();
  EXPECT_EQ(pc->TabPanel()->GetHitObject(Point(arrows.Left + 2, arrows.Top + 2)), -1);
  EXPECT_EQ(pc->TabPanel()->GetHitObject(Point(arrows.Right - 2, arrows.Top + 2)), -2);
  pc->TabPanel()->MouseDown(mbLeft, {}, arrows.Left + 2, arrows.Top + 2);
  EXPECT_EQ(pc->TabOffset(), offset + 44);
  pc->SetTopLeftPage(-1);
  EXPECT_EQ(pc->TabOffset(), offset + 88);
  pc->SetTopLeftPage(1);
  EXPECT_EQ(pc->TabOffset(), offset + 44);
  // Back to the first page: the line returns to its start.
  pc->SetTabIndex(0);
  EXPECT_EQ(pc->TabOffset(), 0);
}

TEST_F(KwPageControlTest, MultiLineLaysTheActiveRowNextToThePages) {
  // 200 - 4 = 196 pixels a row: four 44-pixel tabs, then a second row.
  TKwPageControl* pc = Make(6, 200);
  pc->SetRaggedRight(false);
  pc->SetMultiLine(true);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(pc->Pages(i)->TabRow(), i < 4 ? 0 : 1) << i;
  pc->SetActivePage(pc->Pages(1));
  EXPECT_EQ(pc->Pages(1)->TabRect().Top, 21 + 2);  // row 0 on the line next to the pages
  EXPECT_EQ(pc->Pages(4)->TabRect().Top, 2);
  EXPECT_EQ(pc->Pages(4)->TabRect().Left, 2);  // each line holds only its own row
  EXPECT_EQ(pc->TabPanel()->Height(), 2 * 21 + 2);
  pc->SetActivePage(pc->Pages(5));
  EXPECT_EQ(pc->Pages(5)->TabRect().Top, 21 + 2);
  EXPECT_EQ(pc->Pages(0)->TabRect().Top, 2);
  pc->SetTabPosition(tpBottom);
  EXPECT_EQ(pc->Pages(5)->TabRect().Top, 0);  // the active row laid first
  EXPECT_EQ(pc->Pages(0)->TabRect().Top, 21);
  // Ragged right: the tabs of a line share its length, the last one ends at the strip's end.
  pc->SetRaggedRight(true);
  EXPECT_EQ(pc->Pages(1)->TabRect().Width(), 196 / 4 - 1);
  EXPECT_EQ(pc->Pages(3)->TabRect().Right, pc->ClientWidth() - 3);
  // A side strip is always multi-line.
  pc->SetTabPosition(tpLeft);
  EXPECT_TRUE(pc->MultiLine());
  EXPECT_EQ(pc->TabPanel()->Align(), alLeft);
}

TEST_F(KwPageControlTest, NavigatorOffersNoEditingBeyondTheFirstPage) {
  TKwPageControl* pc = Make(0);
  auto* nav = new TKwCustomNav(Form.get());
  nav->SetParent(Form.get());
  pc->SetNavigator(nav);
  pc->NewPage("Un");
  pc->NewPage("Deux");
  EXPECT_EQ(nav->NavOptions(), "%~<>~~~~=");
  pc->SetActivePage(pc->Pages(0));
  EXPECT_EQ(nav->NavOptions(), "%~<>~+~++~-~=");
  delete nav;
  EXPECT_EQ(pc->Navigator(), nullptr);
  pc->SetActivePage(pc->Pages(1));
  EXPECT_EQ(pc->ActivePage(), pc->Pages(1));
}

TEST_F(KwPageControlTest, HitTestOfTheTabs) {
  TKwPageControl* pc = Make(3);
  const TRect first = pc->GetDrawRect(pc->Pages(0));
  EXPECT_EQ(pc->TabPanel()->GetHitObject(Point(first.Left + 3, first.Top + 3)), 0);
  const TRect active = pc->GetDrawRect(pc->Pages(2));
  EXPECT_EQ(pc->TabPanel()->GetHitObject(Point(active.Left + 3, active.Top + 3)), -3);  // level below 3
  VclVer = 3;
  EXPECT_EQ(pc->TabPanel()->GetHitObject(Point(active.Left + 3, active.Top + 3)), 2);
  EXPECT_EQ(pc->TabPanel()->GetHitObject(Point(390, 10)), -3);
  pc->TabPanel()->MouseDown(mbLeft, {}, first.Left + 3, first.Top + 3);
  EXPECT_EQ(pc->ActivePage(), pc->Pages(0));
  // Under the XP theme the tab under the mouse is hot until the mouse leaves.
  EXPECT_EQ(pc->HotPage(), nullptr);
  KwThemeManager->SetCurrentTheme(wtWinXp);
  const TRect second = pc->GetDrawRect(pc->Pages(1));
  pc->TabPanel()->MouseMove({}, second.Left + 3, second.Top + 3);
  EXPECT_EQ(pc->HotPage(), pc->Pages(1));
  EXPECT_EQ(pc->PageColor(), clWhite);
  pc->TabPanel()->CMMouseLeave();
  EXPECT_EQ(pc->HotPage(), nullptr);
  KwThemeManager->SetCurrentTheme(wtWin32);
  EXPECT_EQ(pc->PageColor(), clBtnFace);
  pc->SetShowTabs(false);
  EXPECT_EQ(pc->TabPanel()->GetHitObject(Point(first.Left + 3, first.Top + 3)), -3);
  EXPECT_EQ(pc->TabPanel()->Height(), 0);
}

TEST_F(KwPageControlTest, SheetsStreamAsChildrenOfThePageControl) {
  RegisterClasses({&TKwPageControl::StaticClass(), &TKwTabSheet::StaticClass()});
  TKwPageControl* pc = Make(0);
  pc->SetName("PgcArticle");
  for (const char* name : {"TabGeneral", "TabTarifs", "TabStock"}) {
    TKwTabSheet* page = pc->NewPage(name + 3);
    page->SetName(name);
  }
  pc->Pages(2)->SetTabVisible(false);
  pc->SetActivePage(pc->Pages(1));
  const std::string text = WriteComponentToText(Form.get());
  std::unique_ptr<TForm> loaded(TForm::CreateNew(nullptr));
  ReadComponentFromText(loaded.get(), text);
  auto* lp = dynamic_cast<TKwPageControl*>(loaded->FindComponent("PgcArticle"));
  ASSERT_NE(lp, nullptr) << text;
  ASSERT_EQ(lp->PageCount(), 3) << text;
  EXPECT_EQ(lp->Pages(0)->Name(), "TabGeneral");
  EXPECT_EQ(lp->Pages(1)->Caption(), "Tarifs");
  EXPECT_FALSE(lp->Pages(2)->TabVisible());
  EXPECT_EQ(lp->ActivePage(), lp->Pages(1)) << text;
  EXPECT_TRUE(lp->Pages(1)->Visible());
  EXPECT_FALSE(lp->Pages(0)->Visible());
  EXPECT_EQ(lp->Pages(0)->Parent(), lp->PagePanel());
  // Every shown tab is measured at once, not only the active page's.
  EXPECT_GT(lp->Pages(0)->TabWidth(), 0);
  EXPECT_GT(lp->Pages(1)->TabWidth(), 0);
  EXPECT_THROW(lp->Pages(0)->SetName(""), ETavrixException);
}

}  // namespace
