// Child windows inside a frame form (Qt offscreen): their place, title and
// painting, their close button, Ctrl+F4 and the frame's close query, the
// window menu; the window system's close request.
#include <gtest/gtest.h>

#include <memory>

#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Menus.h"

namespace {

struct TMdiFixture : ::testing::Test {
  std::unique_ptr<TForm> Frame{TForm::CreateNew(nullptr)};
  TCustomControl* Bar = nullptr;
  void SetUp() override {
    Frame->SetFormStyle(fsMDIForm);
    Frame->SetBounds(20, 20, 500, 400);
    Bar = new TCustomControl(Frame.get());
    Bar->SetParent(Frame.get());
    Bar->SetHeight(30);
    Bar->SetAlign(alTop);
    Application->SetMainForm(Frame.get());
    Frame->Show();
  }
  void TearDown() override { Application->SetMainForm(nullptr); }
  TForm* NewChild(TRect bounds, const std::string& caption) {
    TForm* c = TForm::CreateNew(Frame.get());
    c->SetFormStyle(fsMDIChild);
    c->SetCaption(caption);
    c->SetBoundsRect(bounds);
    c->Show();
    return c;
  }
};

TEST_F(TMdiFixture, ChildrenLiveInTheAreaTheAlignedControlsLeave) {
  EXPECT_EQ(Frame->MDIClientRect(), Rect(0, 30, Frame->ClientWidth(), Frame->ClientHeight()));
  TForm* a = NewChild(Bounds(10, 20, 200, 150), "Articles");
  TForm* b = NewChild(Bounds(100, 60, 200, 150), "Clients");
  EXPECT_EQ(a->MDIFrame(), Frame.get());
  ASSERT_EQ(Frame->MDIChildCount(), 2);
  EXPECT_EQ(Frame->MDIChildren(0), b);
  EXPECT_EQ(Frame->ActiveMDIChild(), b);
  // Co-ordinates: the area's corner, the child's place, its frame and title.
  TPoint area = Frame->ClientToScreen({0, 30});
  EXPECT_EQ(a->ClientOrigin(), (TPoint{area.X + 10 + 4, area.Y + 20 + 4 + 18}));
  EXPECT_EQ(a->ClientWidth(), 200 - 8);
  EXPECT_EQ(a->ClientHeight(), 150 - 26);

  // What the frame shows: the area's colour, the active title, the inactive one.
  Application->ProcessMessages();
  TBitmap shot;
  PaintTo(Frame.get(), shot);
  TPoint f = Frame->ClientToScreen({0, 0});
  auto at = [&](TPoint screen) { return shot.Canvas().Pixel(screen.X - f.X, screen.Y - f.Y); };
  EXPECT_EQ(at(Frame->ClientToScreen({400, 350})), ColorToRGB(clAppWorkSpace));
  EXPECT_EQ(at(b->ClientToScreen({150, -4})), ColorToRGB(clActiveCaption));
  EXPECT_EQ(at(a->ClientToScreen({20, -4})), ColorToRGB(clInactiveCaption));

  // A click brings a child to the front as the active one; the layer finds
  // the child above the frame.
  EXPECT_EQ(FindVCLWindow(a->ClientToScreen({5, 5})), a);
  SimulateClick(a, 5, 5);
  EXPECT_EQ(Frame->ActiveMDIChild(), a);
  EXPECT_EQ(Frame->MDIChildren(1), b);

  // Freeing a child takes it off the list.
  delete b;
  ASSERT_EQ(Frame->MDIChildCount(), 1);
  EXPECT_EQ(Frame->ActiveMDIChild(), a);
}

// A frame that paints the area holding its children: its left half red.
class TPaintedFrame : public TForm {
 public:
  TPaintedFrame() : TForm(nullptr) {}
  bool PaintMDIClient(TCanvas& Canvas) override {
    Canvas.SetBrushColor(clRed);
    Canvas.FillRect(Rect(0, 0, MDIClientRect().Width() / 2, MDIClientRect().Height()));
    return true;
  }
};

// A child placed beyond the area comes back inside as far as its size
// allows; its size stays.
TEST_F(TMdiFixture, AChildShowsWholeInTheArea) {
  const TRect area = Frame->MDIClientRect();
  const int w = area.Width(), h = area.Height();
  struct TCase {
    TRect Given, Shown;
  } cases[] = {{Bounds(10, 20, 200, 150), Bounds(10, 20, 200, 150)},
               {Bounds(10, h - 100, 200, 150), Bounds(10, h - 150, 200, 150)},
               {Bounds(w - 50, 20, 200, 150), Bounds(w - 200, 20, 200, 150)},
               {Bounds(30, 40, w + 100, h + 100), Bounds(0, 0, w + 100, h + 100)}};
  for (const TCase& c : cases) {
    TForm* f = NewChild(c.Given, "Fiche");
    EXPECT_EQ(f->BoundsRect(), c.Shown);
    delete f;
  }
  // One whose rest is filled by a client-aligned part takes the area's
  // height: its bottom-aligned bar shows inside the area.
  TForm* f = TForm::CreateNew(Frame.get());
  f->SetFormStyle(fsMDIChild);
  f->SetBoundsRect(Bounds(30, 40, 300, h + 100));
  auto* bottom = new TPanel(f);
  bottom->SetParent(f);
  bottom->SetHeight(30);
  bottom->SetAlign(alBottom);
  auto* rest = new TPanel(f);
  rest->SetParent(f);
  rest->SetAlign(alClient);
  f->Show();
  EXPECT_EQ(f->BoundsRect(), Bounds(30, 0, 300, h));
  EXPECT_LE(bottom->Top() + bottom->Height(), f->ClientHeight());
  delete f;
}

TEST(MdiFrame, PaintsTheAreaOfItsChildren) {
  TPaintedFrame frame;
  frame.SetFormStyle(fsMDIForm);
  frame.SetBounds(20, 20, 400, 300);
  frame.Show();
  Application->ProcessMessages();
  TBitmap shot;
  PaintTo(&frame, shot);
  TPoint f = frame.ClientToScreen({0, 0});
  auto at = [&](int X, int Y) {
    TPoint p = frame.ClientToScreen({X, Y});
    return shot.Canvas().Pixel(p.X - f.X, p.Y - f.Y);
  };
  EXPECT_EQ(at(50, 100), ColorToRGB(clRed));
  EXPECT_EQ(at(frame.ClientWidth() - 50, 100), ColorToRGB(clAppWorkSpace));
}

TEST_F(TMdiFixture, TheTitleMovesAChildAndCascadeStacksThem) {
  TForm* a = NewChild(Bounds(10, 20, 200, 150), "Articles");
  TForm* b = NewChild(Bounds(150, 100, 220, 160), "Clients");
  // Drag by the title: the child follows the mouse inside the area.
  SimulateMouseDown(a, mbLeft, 30, -8);
  EXPECT_EQ(Frame->ActiveMDIChild(), a);
  SimulateMouseMove(a, 30 + 40, -8 + 25, {ssLeft});
  EXPECT_EQ(a->BoundsRect(), Bounds(50, 45, 200, 150));
  SimulateMouseUp(a, mbLeft, 30, -8);
  EXPECT_EQ(GetCaptureControl(), nullptr);
  SimulateMouseMove(a, 60, 10);
  EXPECT_EQ(a->BoundsRect(), Bounds(50, 45, 200, 150));

  // Cascade: back to front from the corner, 24 pixels apart, sizes kept.
  Frame->Cascade();
  EXPECT_EQ(b->BoundsRect(), Bounds(0, 0, 220, 160));
  EXPECT_EQ(a->BoundsRect(), Bounds(24, 24, 200, 150));
  EXPECT_EQ(Frame->ActiveMDIChild(), a);
}

TEST_F(TMdiFixture, AChildClosesByItsCloseButtonOrCtrlF4AndTheWindowMenuFollowsThem) {
  auto* menu = new TPopupMenu(Frame.get());
  auto* own = new TMenuItem(Frame.get());
  own->SetCaption("Cascade");
  menu->Items()->Add(own);
  Frame->SetWindowMenu(menu->Items());
  auto entries = [&] {
    std::string s;
    for (int i = 0; i < menu->Items()->Count(); ++i) {
      TMenuItem* e = menu->Items()->Items(i);
      s += (s.empty() ? "" : ",") + e->Caption() + (e->Checked() ? "*" : "");
    }
    return s;
  };
  std::vector<std::string> asked;
  auto child = [&](const std::string& Caption, bool Refuse, int Left) {
    TForm* c = NewChild(Bounds(Left, 10, 200, 150), Caption);
    c->OnCloseQuery = [&asked, Caption, Refuse](TObject*, bool& CanClose) {
      asked.push_back(Caption);
      CanClose = !Refuse;
    };
    c->OnClose = [](TObject*, TCloseAction& Action) { Action = caFree; };
    return c;
  };
  TForm* a = child("Articles", false, 0);
  TForm* b = child("Clients", true, 250);
  EXPECT_EQ(entries(), "Cascade,-,&1 Articles,&2 Clients*");
  a->SetCaption("Articles & stocks");
  EXPECT_EQ(entries(), "Cascade,-,&1 Articles && stocks,&2 Clients*");
  // A choice brings its child to the front.
  menu->Items()->Items(2)->Click();
  EXPECT_EQ(Frame->ActiveMDIChild(), a);
  EXPECT_EQ(entries(), "Cascade,-,&1 Articles && stocks*,&2 Clients");

  // The frame's close query asks its children, and stops at a refusal.
  EXPECT_FALSE(Frame->CloseQuery());
  EXPECT_EQ(asked, (std::vector<std::string>{"Articles", "Clients"}));

  // The close button closes when released over it, through the close query.
  asked.clear();
  const TRect button = b->ChildCloseButtonRect();
  ASSERT_FALSE(button.IsEmpty());
  const TWinControl::TMargins m = b->NonClientMargins();
  const int x = (button.Left + button.Right) / 2 - m.Left, y = (button.Top + button.Bottom) / 2 - m.Top;
  SimulateMouseDown(b, mbLeft, x, y);
  SimulateMouseUp(b, mbLeft, x - 40, y);  // moved off the button: nothing
  EXPECT_TRUE(asked.empty());
  SimulateMouseDown(b, mbLeft, x, y);
  SimulateMouseUp(b, mbLeft, x, y);
  EXPECT_EQ(asked, std::vector<std::string>{"Clients"});
  EXPECT_TRUE(b->Visible());  // refused

  // Ctrl+F4 closes the child that has the focus.
  asked.clear();
  a->MDIActivate();
  a->SetFocus();
  SimulateKey(VK_F4, TShiftState{ssCtrl});
  EXPECT_EQ(asked, std::vector<std::string>{"Articles"});
  Application->ProcessMessages();
  ASSERT_EQ(Frame->MDIChildCount(), 1);
  EXPECT_EQ(entries(), "Cascade,-,&1 Clients*");
  b->OnCloseQuery = nullptr;
  b->Close();
  Application->ProcessMessages();
  EXPECT_EQ(entries(), "Cascade");
}

TEST(GuiMdi, TheWindowSystemsCloseRequestClosesAWindowThroughItsCloseQuery) {
  std::unique_ptr<TForm> w(TForm::CreateNew(nullptr));
  w->SetBounds(30, 40, 200, 100);
  w->Show();
  bool refuse = true;
  int asked = 0;
  w->OnCloseQuery = [&](TObject*, bool& CanClose) {
    ++asked;
    CanClose = !refuse;
  };
  SimulateWindowClose(w.get());
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(w->Visible());
  refuse = false;
  SimulateWindowClose(w.get());
  EXPECT_EQ(asked, 2);
  EXPECT_FALSE(w->Visible());
  EXPECT_FALSE(Application->Terminated());
}

TEST(GuiMdi, WithoutAFrameAChildIsAWindowOfItsOwn) {
  std::unique_ptr<TForm> main(TForm::CreateNew(nullptr));
  Application->SetMainForm(main.get());
  std::unique_ptr<TForm> c(TForm::CreateNew(nullptr));
  c->SetFormStyle(fsMDIChild);
  c->SetBounds(30, 40, 200, 100);
  c->Show();
  EXPECT_EQ(c->MDIFrame(), nullptr);
  // Framed by the window system, as any window of its own.
  TRect frame;
  ASSERT_TRUE(GetWindowRect(c->Handle(), frame));
  EXPECT_EQ(frame, Bounds(30, 40, 200, 100));
  TWinControl::TMargins f = c->WindowFrame();
  EXPECT_EQ(c->ClientOrigin(), (TPoint{30 + f.Left, 40 + f.Top}));
  Application->SetMainForm(nullptr);
}

TEST_F(TMdiFixture, FreeingTheFrameLeavesItsChildrenStanding) {
  TForm* a = TForm::CreateNew(nullptr);  // owned by no one: it outlives the frame
  a->SetFormStyle(fsMDIChild);
  a->SetBounds(5, 5, 120, 90);
  a->Show();
  ASSERT_EQ(a->MDIFrame(), Frame.get());
  Application->SetMainForm(nullptr);
  Frame.reset();
  EXPECT_EQ(a->MDIFrame(), nullptr);
  EXPECT_FALSE(a->HandleAllocated());
  Application->ProcessMessages();
  delete a;
}

}  // namespace
