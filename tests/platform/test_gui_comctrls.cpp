// Common controls driven as a user would: tree and list views, page
// control, progress, track and status bars, tool bar buttons.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/gui/ComCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Grids.h"
#include "platform/gui/Menus.h"
#include "platform/gui/Streaming.h"
#include "platform/gui/TypInfo.h"

namespace {

struct CommonCtrlsTest : ::testing::Test {
  std::unique_ptr<TWinControl> form;
  void SetUp() override {
    Application->Initialize();
    form = std::make_unique<TWinControl>(nullptr);
    form->SetBounds(0, 0, 400, 300);
  }
  template <class T>
  T* Add(int x, int y, int w, int h) {
    auto* c = new T(form.get());
    c->SetParent(form.get());
    c->SetBounds(x, y, w, h);
    return c;
  }
};

// A list of one-colour 16 x 16 images.
std::unique_ptr<TImageList> SolidImages(std::initializer_list<TColor> colors) {
  auto list = std::make_unique<TImageList>(nullptr);
  for (TColor color : colors) {
    TBitmap b(16, 16);
    b.Canvas().SetBrushColor(color);
    b.Canvas().FillRect(Rect(0, 0, 16, 16));
    list->Add(b, nullptr);
  }
  return list;
}

TPoint Mid(const TRect& r) { return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}; }

// ---- tree view ------------------------------------------------------------------

struct TreeViewTest : CommonCtrlsTest {
  TTreeView* tree = nullptr;
  TTreeNode *a, *a1, *a1x, *a2, *b;
  std::vector<std::string> log;
  int dataA = 1;
  void SetUp() override {
    CommonCtrlsTest::SetUp();
    tree = Add<TTreeView>(0, 0, 200, 200);
    TTreeNodes* n = tree->Items();
    a = n->AddObject(nullptr, "A", &dataA);
    b = n->Add(a, "B");
    a1 = n->AddChild(a, "A1");
    a2 = n->AddChild(a, "A2");
    a1x = n->AddChildFirst(a1, "A1x");
    tree->OnChange = [this](TObject*, TTreeNode* node) { log.push_back("change " + (node ? node->Text() : "-")); };
    tree->OnExpanded = [this](TObject*, TTreeNode* node) { log.push_back("expanded " + node->Text()); };
    tree->OnCollapsed = [this](TObject*, TTreeNode* node) { log.push_back("collapsed " + node->Text()); };
    tree->OnDeletion = [this](TObject*, TTreeNode* node) { log.push_back("deleted " + node->Text()); };
    form->Show();
    tree->SetFocus();
  }
};

TEST_F(TreeViewTest, NodesKeepTheirOrderDataAndDepth) {
  TTreeNodes* n = tree->Items();
  EXPECT_EQ(n->Count(), 5);
  std::vector<std::string> order;
  for (int i = 0; i < n->Count(); ++i) order.push_back(n->Item(i)->Text());
  EXPECT_EQ(order, (std::vector<std::string>{"A", "A1", "A1x", "A2", "B"}));
  EXPECT_EQ(a1x->Level(), 2);
  EXPECT_EQ(a2->AbsoluteIndex(), 3);
  EXPECT_EQ(a->Data(), &dataA);
  EXPECT_EQ(n->Insert(b, "avant B")->GetNextSibling(), b);
  EXPECT_EQ(a1->GetNextSibling(), a2);
  EXPECT_EQ(b->GetPrev()->Text(), "avant B");
  EXPECT_THROW(n->Item(9), EListError);
}

TEST_F(TreeViewTest, KeysAndMouseSelectExpandAndCollapse) {
  SimulateKey(VK_DOWN);
  EXPECT_EQ(tree->Selected(), a);
  SimulateKey(VK_DOWN);  // A is collapsed: B comes next
  EXPECT_EQ(tree->Selected(), b);
  SimulateKey(VK_UP);
  SimulateKey(VK_RIGHT);  // expands
  SimulateKey(VK_RIGHT);  // goes to the first child
  EXPECT_EQ(tree->Selected(), a1);
  SimulateText("+");
  SimulateKey(VK_DOWN);
  EXPECT_EQ(tree->Selected(), a1x);
  SimulateKey(VK_LEFT);  // to the parent
  SimulateKey(VK_LEFT);  // collapses it
  EXPECT_EQ(tree->Selected(), a1);
  EXPECT_FALSE(a1->Expanded());
  EXPECT_EQ(log, (std::vector<std::string>{"change A", "change B", "change A", "expanded A", "change A1",
                                           "expanded A1", "change A1x", "change A1", "collapsed A1"}));
  // A click on the button of A collapses it; the selection inside moves up to A.
  log.clear();
  TRect row = a->DisplayRect(false);
  SimulateClick(tree, tree->Indent() / 2 + 2, Mid(row).Y);
  EXPECT_FALSE(a->Expanded());
  EXPECT_EQ(tree->Selected(), a);
  EXPECT_EQ(log, (std::vector<std::string>{"change A", "collapsed A"}));
  // A double click on B's text toggles nothing (no children); a click on it selects.
  TRect text = b->DisplayRect(true);
  EXPECT_EQ(tree->GetNodeAt(text.Left + 2, Mid(text).Y), b);
  SimulateClick(tree, text.Left + 2, Mid(text).Y);
  EXPECT_EQ(tree->Selected(), b);
  SimulateDblClick(tree, Mid(a->DisplayRect(true)).X, Mid(a->DisplayRect(true)).Y);
  EXPECT_TRUE(a->Expanded());
}

TEST_F(TreeViewTest, HandlersCanRefuseAndDeletionReportsEveryNode) {
  tree->OnChanging = [](TObject*, TTreeNode* node, bool& allow) { allow = node == nullptr || node->Text() != "B"; };
  tree->OnExpanding = [](TObject*, TTreeNode* node, bool& allow) { allow = node->Text() != "A1"; };
  tree->SetSelected(b);
  EXPECT_EQ(tree->Selected(), nullptr);
  a->Expand(true);
  EXPECT_TRUE(a->Expanded());
  EXPECT_FALSE(a1->Expanded());
  tree->SetSelected(a1x);  // selecting shows the node: A1 still refuses
  EXPECT_EQ(tree->Selected(), a1x);
  log.clear();
  a1->Delete();
  EXPECT_EQ(log, (std::vector<std::string>{"deleted A1x", "deleted A1"}));
  EXPECT_EQ(tree->Selected(), nullptr);
  EXPECT_EQ(tree->Items()->Count(), 3);
  log.clear();
  tree->Items()->Clear();
  EXPECT_EQ(log, (std::vector<std::string>{"deleted A2", "deleted A", "deleted B"}));
  EXPECT_EQ(tree->Items()->GetFirstNode(), nullptr);
}

TEST_F(TreeViewTest, ImagesFollowTheSelection) {
  auto images = SolidImages({clRed, clBlue});
  tree->SetImages(images.get());
  b->SetImageIndex(0);
  b->SetSelectedIndex(1);
  auto pixelAtImage = [&] {
    TBitmap shot;
    PaintTo(tree, shot);
    TRect text = b->DisplayRect(true);
    // The image stands just left of the text, in the client area (past the 2-pixel edge).
    return shot.Canvas().Pixel(text.Left - 8 + 2, Mid(text).Y + 2);
  };
  EXPECT_EQ(pixelAtImage(), clRed);
  tree->SetSelected(b);
  EXPECT_EQ(pixelAtImage(), clBlue);
  images.reset();  // freeing the list clears the view's reference
  EXPECT_EQ(tree->Images(), nullptr);
}

// ---- list view ------------------------------------------------------------------

struct ListViewTest : CommonCtrlsTest {
  TListView* list = nullptr;
  std::vector<std::string> selections;
  void SetUp() override {
    CommonCtrlsTest::SetUp();
    list = Add<TListView>(0, 0, 300, 200);
    list->SetViewStyle(vsReport);
    for (auto [caption, width] : {std::pair{"Article", 100}, {"Qté", 60}, {"Prix", 80}}) {
      TListColumn* c = list->Columns()->Add();
      c->SetCaption(caption);
      c->SetWidth(width);
    }
    for (int i = 0; i < 5; ++i) {
      TListItem* item = list->Items()->Add();
      item->SetCaption("art" + std::to_string(i));
      item->SetSubItems({std::to_string(i * 10), std::to_string(i) + ",50"});
    }
    list->OnSelectItem = [this](TObject*, TListItem* item, bool sel) {
      selections.push_back((sel ? "+" : "-") + item->Caption());
    };
    form->Show();
    list->SetFocus();
  }
  void ClickItem(int i, TShiftState shift = {}) {
    TPoint p = Mid(list->Items()->Item(i)->DisplayRect());
    SimulateClick(list, p.X, p.Y, mbLeft, shift);
  }
};

TEST_F(ListViewTest, ReportRowsSelectByMouseAndKeys) {
  ClickItem(1);
  EXPECT_EQ(list->ItemIndex(), 1);
  SimulateKey(VK_DOWN);
  SimulateKey(VK_DOWN);
  EXPECT_EQ(list->Selected()->Caption(), "art3");
  SimulateKey(VK_HOME);
  EXPECT_EQ(list->ItemIndex(), 0);
  EXPECT_EQ(selections, (std::vector<std::string>{"+art1", "-art1", "+art2", "-art2", "+art3", "-art3", "+art0"}));
  // Without MultiSelect Ctrl and Shift still select one item.
  ClickItem(2, {ssCtrl});
  EXPECT_EQ(list->SelCount(), 1);
  list->SetMultiSelect(true);
  ClickItem(4, {ssCtrl});
  EXPECT_EQ(list->SelCount(), 2);
  ClickItem(1, {ssShift});  // from the anchor (item 4) to item 1
  EXPECT_EQ(list->SelCount(), 4);
  EXPECT_FALSE(list->Items()->Item(0)->Selected());
  ClickItem(4, {ssCtrl});
  EXPECT_EQ(list->SelCount(), 3);
  // A click below the items clears the selection.
  SimulateClick(list, 10, 190);
  EXPECT_EQ(list->Selected(), nullptr);
}

TEST_F(ListViewTest, HeaderClicksCheckBoxesAndDeletion) {
  std::vector<int> clicked;
  list->OnColumnClick = [&](TObject*, TListColumn* c) { clicked.push_back(c->Index()); };
  SimulateClick(list, 130, 5);
  SimulateClick(list, 10, 5);
  EXPECT_EQ(clicked, (std::vector<int>{1, 0}));
  list->SetCheckboxes(true);
  TRect r = list->Items()->Item(2)->DisplayRect();
  SimulateClick(list, r.Left + 6, Mid(r).Y);
  EXPECT_TRUE(list->Items()->Item(2)->Checked());
  EXPECT_FALSE(list->Items()->Item(2)->Selected());  // the box checks without selecting
  ClickItem(3);
  SimulateKey(VK_SPACE, {}, U' ');
  EXPECT_TRUE(list->Items()->Item(3)->Checked());
  std::vector<std::string> deleted;
  list->OnDeletion = [&](TObject*, TListItem* item) { deleted.push_back(item->Caption()); };
  selections.clear();
  list->Items()->Delete(3);
  EXPECT_EQ(deleted, (std::vector<std::string>{"art3"}));
  EXPECT_EQ(selections, (std::vector<std::string>{"-art3"}));
  EXPECT_EQ(list->Selected(), nullptr);
  EXPECT_EQ(list->Items()->Item(3)->Caption(), "art4");
}

TEST_F(ListViewTest, IconStyleLaysItemsInRowsAndDrawsImages) {
  auto large = SolidImages({clRed});
  list->SetLargeImages(large.get());
  list->SetViewStyle(vsIcon);
  list->Items()->Item(4)->SetImageIndex(0);
  // Cells of 75 pixels: 3 per row in the client area of 296 pixels... 296 / 75 = 3.
  TRect r0 = list->Items()->Item(0)->DisplayRect(), r3 = list->Items()->Item(3)->DisplayRect();
  EXPECT_EQ(r3.Left, r0.Left);
  EXPECT_GT(r3.Top, r0.Top);
  ClickItem(0);
  SimulateKey(VK_RIGHT);
  SimulateKey(VK_DOWN);
  EXPECT_EQ(list->ItemIndex(), 4);
  TBitmap shot;
  PaintTo(list, shot);
  TRect r4 = list->Items()->Item(4)->DisplayRect();
  EXPECT_EQ(shot.Canvas().Pixel(Mid(r4).X + 2, r4.Top + 10 + 2), clRed);
}

// ---- page control ----------------------------------------------------------------

struct PageControlTest : CommonCtrlsTest {
  TPageControl* pages = nullptr;
  TTabSheet *p1, *p2, *p3;
  int changes = 0;
  bool allow = true;
  void SetUp() override {
    CommonCtrlsTest::SetUp();
    pages = Add<TPageControl>(0, 0, 300, 200);
    p1 = NewSheet("&Général");
    p2 = NewSheet("&Stock");
    p3 = NewSheet("&Prix");
    pages->OnChange = [this](TObject*) { ++changes; };
    pages->OnChanging = [this](TObject*, bool& a) { a = allow; };
    form->Show();
  }
  TTabSheet* NewSheet(const std::string& caption) {
    auto* s = new TTabSheet(form.get());
    s->SetCaption(caption);
    s->SetPageControl(pages);
    return s;
  }
  void ClickTab(int i) {
    TPoint p = Mid(pages->TabRect(i));
    SimulateClick(pages, p.X, p.Y);
  }
};

TEST_F(PageControlTest, TabClicksChangePagesUnlessRefused) {
  EXPECT_EQ(pages->ActivePage(), p1);
  EXPECT_EQ(pages->PageCount(), 3);
  EXPECT_TRUE(p1->Visible());
  EXPECT_FALSE(p2->Visible());
  EXPECT_GT(p1->Top(), pages->TabRect(0).Bottom - 1);  // the page lies below the tabs
  ClickTab(1);
  EXPECT_EQ(pages->ActivePage(), p2);
  EXPECT_TRUE(p2->Visible());
  EXPECT_FALSE(p1->Visible());
  allow = false;
  ClickTab(2);
  EXPECT_EQ(pages->ActivePage(), p2);
  allow = true;
  pages->SetActivePage(p3);  // in code: no events
  EXPECT_EQ(changes, 1);
  pages->SetFocus();
  SimulateText("g");  // a tab's accelerator
  EXPECT_EQ(pages->ActivePage(), p1);
  SimulateKey(VK_LEFT);  // wraps to the last tab
  EXPECT_EQ(pages->ActivePage(), p3);
  EXPECT_EQ(changes, 3);
}

TEST_F(PageControlTest, HiddenTabsAndRemovedSheets) {
  pages->SetActivePage(p2);
  p2->SetTabVisible(false);
  EXPECT_EQ(pages->ActivePage(), p3);
  EXPECT_EQ(p2->TabIndex(), -1);
  EXPECT_EQ(p3->TabIndex(), 1);
  EXPECT_EQ(p3->PageIndex(), 2);
  EXPECT_TRUE(pages->TabRect(2).IsEmpty());
  ClickTab(0);
  EXPECT_EQ(pages->ActivePage(), p1);
  delete p1;
  EXPECT_EQ(pages->PageCount(), 2);
  EXPECT_EQ(pages->ActivePage(), p3);
  p3->SetPageIndex(0);
  EXPECT_EQ(pages->Pages(0), p3);
  p3->SetPageControl(nullptr);
  EXPECT_EQ(pages->ActivePage(), nullptr);  // p2's tab is hidden
  EXPECT_EQ(pages->PageCount(), 1);
  delete p3;
}

// ---- bars ---------------------------------------------------------------------------

TEST_F(CommonCtrlsTest, ProgressBarKeepsItsRangeAndFillsItsShare) {
  auto* bar = Add<TProgressBar>(0, 0, 104, 16);
  bar->SetSmooth(true);
  EXPECT_THROW(bar->SetRange(10, 5), EInvalidOperation);
  bar->SetRange(0, 200);
  bar->SetPosition(250);
  EXPECT_EQ(bar->Position(), 200);
  bar->SetPosition(0);
  bar->SetStep(50);
  bar->StepIt();
  bar->StepIt();
  EXPECT_EQ(bar->Position(), 100);
  form->Show();
  TBitmap shot;
  PaintTo(bar, shot);
  EXPECT_EQ(shot.Canvas().Pixel(20, 8), ColorToRGB(clHighlight));
  EXPECT_EQ(shot.Canvas().Pixel(80, 8), ColorToRGB(clBtnFace));
}

TEST_F(CommonCtrlsTest, TrackBarFollowsKeysClicksDragsAndTheWheel) {
  auto* track = Add<TTrackBar>(0, 0, 124, 45);  // a channel of 100 pixels for 0..10
  int changes = 0;
  track->OnChange = [&](TObject*) { ++changes; };
  form->Show();
  track->SetFocus();
  SimulateKey(VK_RIGHT);
  SimulateKey(VK_NEXT);
  EXPECT_EQ(track->Position(), 3);
  SimulateKey(VK_END);
  SimulateKey(VK_RIGHT);  // stays at Max
  EXPECT_EQ(track->Position(), 10);
  SimulateClick(track, 20, 15);  // left of the thumb: one page down
  EXPECT_EQ(track->Position(), 8);
  TPoint thumb = Mid(track->ThumbRect());
  SimulateMouseDown(track, mbLeft, thumb.X, thumb.Y);
  SimulateMouseMove(track, 12 + 40, thumb.Y, {ssLeft});
  SimulateMouseUp(track, mbLeft, 12 + 40, thumb.Y);
  EXPECT_EQ(track->Position(), 4);
  SimulateMouseWheel(track, 120, 50, 15);
  EXPECT_EQ(track->Position(), 3);
  EXPECT_EQ(changes, 6);
}

TEST_F(CommonCtrlsTest, StatusBarPanelsShareTheWidth) {
  auto* bar = new TStatusBar(form.get());
  bar->SetParent(form.get());
  bar->SetSizeGrip(false);
  for (int w : {100, 50, 10}) bar->Panels()->Add()->SetWidth(w);
  bar->Panels()->Items(2)->SetStyle(psOwnerDraw);
  TRect drawn;
  bar->OnDrawPanel = [&](TStatusBar*, TStatusPanel* p, const TRect& r) {
    if (p->Index() == 2) drawn = r;
  };
  form->Show();
  EXPECT_EQ(bar->Top(), 300 - bar->Height());  // aligned to the bottom
  EXPECT_EQ(bar->PanelRect(1).Left, 102);
  EXPECT_EQ(bar->PanelRect(2).Right, 400);  // the last panel takes the rest
  TBitmap shot;
  PaintTo(bar, shot);
  EXPECT_EQ(drawn.Left, bar->PanelRect(2).Left + 1);
  EXPECT_EQ(drawn.Right, 399);
  bar->SetSimplePanel(true);
  EXPECT_EQ(bar->PanelRect(0), bar->ClientRect());
}

// ---- tool bar -----------------------------------------------------------------------

TEST_F(CommonCtrlsTest, ToolBarButtonsLayOutClickAndGroup) {
  auto images = SolidImages({clRed, clLime});
  auto* bar = new TToolBar(form.get());
  bar->SetParent(form.get());
  bar->SetImages(images.get());
  bar->SetAlign(alNone);
  bar->SetBounds(0, 0, 60, 50);
  std::vector<std::string> clicks;
  auto add = [&](const std::string& name, TToolButtonStyle style, int image) {
    auto* b = new TToolButton(form.get());
    b->SetStyle(style);
    b->SetImageIndex(image);
    b->SetCaption(name);
    b->SetParent(bar);
    b->OnClick = [&clicks, name](TObject*) { clicks.push_back(name); };
    return b;
  };
  TToolButton* open = add("ouvrir", tbsButton, 0);
  add("sep", tbsSeparator, -1);
  TToolButton* left = add("gauche", tbsCheck, 1);
  TToolButton* right = add("droite", tbsCheck, 1);
  left->SetGrouped(true);
  right->SetGrouped(true);
  form->Show();
  EXPECT_EQ(bar->ButtonCount(), 4);
  EXPECT_EQ(left->Left(), 31);  // after a button of 23 and a separator of 8
  EXPECT_EQ((std::pair{right->Left(), right->Top()}), (std::pair{0, 22}));  // wrapped
  SimulateClick(open, 5, 5);
  SimulateClick(left, 5, 5);
  EXPECT_TRUE(left->Down());
  SimulateClick(right, 5, 5);
  EXPECT_TRUE(right->Down());
  EXPECT_FALSE(left->Down());
  SimulateClick(right, 5, 5);  // a grouped button stays down
  EXPECT_TRUE(right->Down());
  EXPECT_EQ(clicks, (std::vector<std::string>{"ouvrir", "gauche", "droite", "droite"}));
  open->SetEnabled(false);
  SimulateClick(open, 5, 5);
  EXPECT_EQ(clicks.size(), 4u);
  TBitmap shot;
  PaintTo(bar, shot);
  EXPECT_EQ(shot.Canvas().Pixel(right->Left() + 11, right->Top() + 11), clLime);
  EXPECT_NE(shot.Canvas().Pixel(open->Left() + 11, open->Top() + 11), clRed);  // greyed
}

TEST_F(CommonCtrlsTest, DropDownButtonOpensItsMenuFromTheArrow) {
  auto* bar = new TToolBar(form.get());
  bar->SetParent(form.get());
  TPopupMenu menu(nullptr);
  auto* item = new TMenuItem(nullptr);
  item->SetCaption("&Exporter");
  menu.Items()->Add(item);
  int chosen = 0, clicked = 0;
  item->OnClick = [&](TObject*) { ++chosen; };
  auto* b = new TToolButton(form.get());
  b->SetStyle(tbsDropDown);
  b->SetDropdownMenu(&menu);
  b->SetParent(bar);
  b->OnClick = [&](TObject*) { ++clicked; };
  form->Show();
  WhenModal([] { SimulatePopupKey('E'); });
  SimulateClick(b, b->Width() - 4, 5);
  EXPECT_EQ(chosen, 1);
  EXPECT_EQ(clicked, 0);
  EXPECT_EQ(menu.PopupComponent(), b);
  SimulateClick(b, 4, 5);
  EXPECT_EQ(clicked, 1);
}

}  // namespace

namespace {

// Descriptions build the controls: sheets join their page control as they
// are read, grid options and sizes arrive as stored.
TEST(CommonCtrlsDescriptions, PageControlsAndGridsReadFromText) {
  Application->Initialize();
  RegisterClasses({&TPageControl::StaticClass(), &TTabSheet::StaticClass(), &TStringGrid::StaticClass()});
  std::unique_ptr<TForm> form(TForm::CreateNew(nullptr));
  ReadComponentFromText(form.get(), R"(object F: TForm
  Left = 0
  Top = 0
  Width = 400
  Height = 300
  object P: TPageControl
    Left = 0
    Top = 0
    Width = 300
    Height = 200
    object S1: TTabSheet
      Caption = 'Un'
      object G: TStringGrid
        Left = 0
        Top = 0
        Width = 200
        Height = 100
        ColCount = 3
        RowCount = 7
        FixedCols = 0
        Options = [goFixedHorzLine, goVertLine, goEditing]
        ScrollBars = ssVertical
      end
    end
    object S2: TTabSheet
      Caption = 'Deux'
      TabVisible = False
    end
  end
end
)");
  auto* pages = dynamic_cast<TPageControl*>(form->FindComponent("P"));
  ASSERT_NE(pages, nullptr);
  EXPECT_EQ(pages->PageCount(), 2);
  EXPECT_EQ(pages->ActivePage(), form->FindComponent("S1"));
  EXPECT_FALSE(pages->Pages(1)->TabVisible());
  auto* grid = dynamic_cast<TStringGrid*>(form->FindComponent("G"));
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->Parent(), pages->Pages(0));
  EXPECT_EQ((std::pair{grid->ColCount(), grid->RowCount()}), (std::pair{3, 7}));
  EXPECT_EQ(grid->FixedCols(), 0);
  EXPECT_EQ(grid->Options(), (TGridOptions{goFixedHorzLine, goVertLine, goEditing}));
  EXPECT_EQ(grid->ScrollBars(), ssVertical);
  grid->SetCells(0, 1, "x");
  EXPECT_EQ(grid->Cells(0, 1), "x");
}

}  // namespace
