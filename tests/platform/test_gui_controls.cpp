// Control tree layout over Qt (offscreen): Align, Anchors, batching,
// constraints, co-ordinates, handles, painting and streaming.
#include <gtest/gtest.h>

#include <memory>

#include "platform/gui/Controls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Streaming.h"
#include "platform/rtl/Threads.h"

namespace {

class TCountingPanel : public TWinControl {
 public:
  using TWinControl::TWinControl;
  int Aligns = 0, Creates = 0, Destroys = 0, Paints = 0, Sizes = 0;
  TMargins Frame;
  TMargins NonClientMargins() const override {
    if (Frame.Left || Frame.Top || Frame.Right || Frame.Bottom) return Frame;
    return TWinControl::NonClientMargins();
  }

 protected:
  void AlignControls(TControl* c, TRect& r) override {
    ++Aligns;
    TWinControl::AlignControls(c, r);
  }
  void CreateWnd() override {
    ++Creates;
    TWinControl::CreateWnd();
  }
  void DestroyWnd() override {
    ++Destroys;
    TWinControl::DestroyWnd();
  }

 public:
  void WMSize() override {
    ++Sizes;
    TWinControl::WMSize();
  }
};

class TPaintedBox : public TCustomControl {
 public:
  using TCustomControl::TCustomControl;
  int Paints = 0;
  bool Fail = false;

 protected:
  void Paint() override {
    ++Paints;
    Canvas().FillRect(ClientRect());
    if (Fail) throw Exception("paint failed");
  }
};

class TPaintedShape : public TGraphicControl {
 public:
  using TGraphicControl::TGraphicControl;
  int Paints = 0;
  bool CanvasLive = false;

 protected:
  void Paint() override {
    ++Paints;
    CanvasLive = Canvas().Painting();
  }
};

class ControlsLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    Application->Initialize();
    Root = std::make_unique<TCountingPanel>(nullptr);
    Root->SetBounds(100, 50, 400, 300);
  }
  template <class T = TWinControl>
  T* Child(TWinControl* parent, int l, int t, int w, int h, TAlign a = alNone) {
    T* c = new T(Root.get());
    c->SetBounds(l, t, w, h);
    c->SetAlign(a);
    c->SetParent(parent);
    return c;
  }
  std::unique_ptr<TCountingPanel> Root;
};

TEST_F(ControlsLayout, AlignPlacesControlsInPlatformOrder) {
  // Created in an order different from the placing order on purpose.
  TControl* client = Child(Root.get(), 0, 0, 10, 10, alClient);
  TControl* right = Child(Root.get(), 0, 0, 40, 10, alRight);
  TControl* top2 = Child(Root.get(), 0, 100, 10, 20, alTop);
  TControl* top1 = Child(Root.get(), 0, 0, 10, 30, alTop);
  TControl* bottom = Child<TPaintedShape>(Root.get(), 0, 0, 10, 25, alBottom);
  TControl* left = Child(Root.get(), 0, 0, 50, 10, alLeft);
  TControl* hidden = Child(Root.get(), 0, 0, 10, 15, alTop);
  hidden->Hide();

  struct Case {
    TControl* c;
    TRect bounds;
  } cases[] = {
      {top1, Bounds(0, 0, 400, 30)},  {top2, Bounds(0, 30, 400, 20)},    {bottom, Bounds(0, 275, 400, 25)},
      {left, Bounds(0, 50, 50, 225)}, {right, Bounds(360, 50, 40, 225)}, {client, Bounds(50, 50, 310, 225)},
  };
  for (const Case& c : cases) EXPECT_EQ(c.c->BoundsRect(), c.bounds) << c.c->ClassName();

  // Growing the parent re-lays the aligned controls out.
  Root->SetBounds(100, 50, 500, 200);
  EXPECT_EQ(client->BoundsRect(), Bounds(50, 50, 410, 125));
  EXPECT_EQ(bottom->BoundsRect(), Bounds(0, 175, 500, 25));
  // A control shown again is placed first among those of its side whose
  // position does not come strictly before its own.
  hidden->Show();
  EXPECT_EQ(hidden->Top(), 0);
  EXPECT_EQ(top1->Top(), 15);
  EXPECT_EQ(client->BoundsRect(), Bounds(50, 65, 410, 110));
}

TEST_F(ControlsLayout, BorderWidthAndConstraintsShapeTheAlignedArea) {
  Root->SetBorderWidth(5);
  TControl* top = Child(Root.get(), 0, 0, 10, 80, alTop);
  top->SetConstraints({0, 0, 0, 40});
  TControl* client = Child(Root.get(), 0, 0, 10, 10, alClient);
  // The border is outside the client area.
  EXPECT_EQ(Root->ClientRect(), Rect(0, 0, 390, 290));
  EXPECT_EQ(top->BoundsRect(), Bounds(0, 0, 390, 40));
  EXPECT_EQ(client->BoundsRect(), Bounds(0, 40, 390, 250));
  EXPECT_EQ(client->ClientToScreen({0, 0}), (TPoint{105, 95}));
}

TEST_F(ControlsLayout, WindowStylesMakeTheFrame) {
  struct TStyled : TWinControl {
    using TWinControl::TWinControl;
    uint32_t Style = 0, ExStyle = 0;
    void CreateParams(TCreateParams& p) const override {
      TWinControl::CreateParams(p);
      p.Style |= Style;
      p.ExStyle |= ExStyle;
    }
  };
  struct Case {
    uint32_t style, exStyle;
    int borderWidth;
    TRect client;
  } cases[] = {
      {0, 0, 0, Rect(0, 0, 100, 50)},
      {WS_BORDER, 0, 0, Rect(0, 0, 98, 48)},
      {0, WS_EX_CLIENTEDGE, 0, Rect(0, 0, 96, 46)},
      {WS_BORDER, 0, 2, Rect(0, 0, 94, 44)},
  };
  Root->Show();
  for (const Case& c : cases) {
    auto* ctl = Child<TStyled>(Root.get(), 10, 10, 100, 50);
    auto* inner = Child(ctl, 0, 0, 10, 10, alClient);
    ctl->Style = c.style;
    ctl->ExStyle = c.exStyle;
    ctl->SetBorderWidth(c.borderWidth);
    ctl->RecreateWnd();
    EXPECT_EQ(ctl->ClientRect(), c.client) << c.style << " " << c.exStyle;
    EXPECT_EQ(inner->BoundsRect(), c.client);
    int m = (100 - c.client.Width()) / 2;
    EXPECT_EQ(ctl->ClientOrigin(), (TPoint{100 + 10 + m, 50 + 10 + m}));
    delete ctl;
  }
}

TEST_F(ControlsLayout, AnchorsFollowTheParentsSize) {
  struct Case {
    TAnchors anchors;
    TRect after;
  } cases[] = {
      {{akLeft, akTop}, Bounds(10, 20, 100, 30)},
      {{akRight, akTop}, Bounds(110, 20, 100, 30)},
      {{akLeft, akRight, akTop}, Bounds(10, 20, 200, 30)},
      {{akLeft, akTop, akBottom}, Bounds(10, 20, 100, 80)},
      {{akLeft, akRight, akTop, akBottom}, Bounds(10, 20, 200, 80)},
      {{akLeft, akBottom}, Bounds(10, 70, 100, 30)},
      // neither side: the centre keeps its proportion
      {{akTop}, Bounds(25, 20, 100, 30)},
  };
  for (const Case& c : cases) {
    Root->SetBounds(0, 0, 400, 300);
    TControl* ctl = Child(Root.get(), 10, 20, 100, 30);
    ctl->SetAnchors(c.anchors);
    Root->SetBounds(0, 0, 500, 350);
    EXPECT_EQ(ctl->BoundsRect(), c.after) << c.anchors.Bits();
    delete ctl;
  }
}

TEST_F(ControlsLayout, AlignSetsAnchorsAndTurnsTheExtent) {
  TControl* c = Child(Root.get(), 0, 0, 120, 30, alTop);
  EXPECT_EQ(c->Anchors(), (TAnchors{akLeft, akTop, akRight}));
  c->SetAlign(alLeft);  // a top bar 30 high becomes a left bar 30 wide
  EXPECT_EQ(c->BoundsRect(), Bounds(0, 0, 30, 300));
  EXPECT_EQ(c->Anchors(), (TAnchors{akLeft, akTop, akBottom}));
  c->SetAlign(alNone);
  EXPECT_EQ(c->Anchors(), (TAnchors{akLeft, akTop}));
  EXPECT_EQ(c->BoundsRect(), Bounds(0, 0, 30, 300));
}

TEST_F(ControlsLayout, AutoSizeFitsTheChildren) {
  auto* panel = Child<TCountingPanel>(Root.get(), 10, 10, 200, 200);
  panel->SetBorderWidth(3);
  Child(panel, 5, 5, 20, 20);
  Child(panel, 30, 10, 40, 15);
  panel->SetAutoSize(true);
  EXPECT_EQ(panel->BoundsRect(), Bounds(10, 10, 76, 31));
  Child(panel, 0, 50, 10, 10);
  EXPECT_EQ(panel->BoundsRect(), Bounds(10, 10, 76, 66));
}

TEST_F(ControlsLayout, DisableAlignBatchesRealignment) {
  int before = Root->Aligns;
  Root->DisableAlign();
  TControl* a = Child(Root.get(), 0, 0, 10, 30, alTop);
  TControl* b = Child(Root.get(), 0, 0, 10, 30, alTop);
  Root->SetBounds(100, 50, 300, 300);
  EXPECT_EQ(Root->Aligns, before);
  EXPECT_EQ(a->Width(), 10);
  Root->DisableAlign();
  Root->EnableAlign();
  EXPECT_EQ(Root->Aligns, before);
  Root->EnableAlign();
  EXPECT_EQ(Root->Aligns, before + 1);
  EXPECT_EQ(a->BoundsRect(), Bounds(0, 0, 300, 30));
  EXPECT_EQ(b->BoundsRect(), Bounds(0, 30, 300, 30));
  // Nothing pending: enabling again does not align.
  Root->DisableAlign();
  Root->EnableAlign();
  EXPECT_EQ(Root->Aligns, before + 1);
}

TEST_F(ControlsLayout, CoordinatesIncludeFrameMargins) {
  Root->Frame = {4, 30, 4, 4};
  Root->Realign();
  auto* panel = Child<TCountingPanel>(Root.get(), 10, 20, 200, 100);
  panel->Frame = {2, 2, 2, 2};
  TControl* shape = Child<TPaintedShape>(panel, 5, 6, 20, 20);
  EXPECT_EQ(Root->ClientRect(), Rect(0, 0, 392, 266));
  EXPECT_EQ(panel->ClientRect(), Rect(0, 0, 196, 96));
  // window 100,50 + frame 4,30 + panel 10,20 + panel frame 2,2 + shape 5,6
  EXPECT_EQ(shape->ClientToScreen({1, 1}), (TPoint{122, 109}));
  EXPECT_EQ(shape->ScreenToClient({122, 109}), (TPoint{1, 1}));
  EXPECT_EQ(panel->ClientOrigin(), (TPoint{116, 102}));
  EXPECT_EQ(FindVCLWindow({117, 103}), nullptr);  // not shown yet
  Root->Show();
  EXPECT_EQ(FindVCLWindow({117, 103}), panel);
  EXPECT_EQ(FindVCLWindow({105, 60}), Root.get());
  EXPECT_EQ(FindVCLWindow({99, 60}), nullptr);
}

TEST_F(ControlsLayout, HandlesAreCreatedWhenShownAndRecreated) {
  auto* panel = Child<TCountingPanel>(Root.get(), 0, 0, 50, 50);
  auto* hidden = Child<TCountingPanel>(Root.get(), 0, 0, 50, 50);
  hidden->Hide();
  EXPECT_FALSE(Root->HandleAllocated());
  Root->Show();
  EXPECT_TRUE(Root->HandleAllocated());
  EXPECT_TRUE(panel->HandleAllocated());
  EXPECT_FALSE(hidden->HandleAllocated());
  hidden->Show();
  EXPECT_EQ(hidden->Creates, 1);
  Root->RecreateWnd();
  EXPECT_EQ(Root->Creates, 2);
  EXPECT_EQ(Root->Destroys, 1);
  EXPECT_EQ(panel->Creates, 2);
  EXPECT_EQ(panel->Destroys, 1);
  EXPECT_TRUE(panel->HandleAllocated());
  // Leaving the tree drops the window.
  panel->SetParent(nullptr);
  EXPECT_FALSE(panel->HandleAllocated());
  delete panel;
}

TEST_F(ControlsLayout, WindowSystemEchoesDoNotUndoNewerBounds) {
  Root->Show();
  Application->ProcessMessages();
  Root->SetBounds(120, 60, 300, 200);
  Root->SetBounds(130, 70, 350, 250);
  for (int i = 0; i < 5; ++i) Application->ProcessMessages();
  EXPECT_EQ(Root->BoundsRect(), Bounds(130, 70, 350, 250));
}

TEST_F(ControlsLayout, SizeNotificationFollowsTheResize) {
  auto* panel = Child<TCountingPanel>(Root.get(), 0, 0, 50, 50, alLeft);
  int sizes = panel->Sizes;
  Root->SetBounds(100, 50, 400, 320);  // taller: the left panel grows
  EXPECT_EQ(panel->Height(), 320);
  EXPECT_EQ(panel->Sizes, sizes + 1);
  panel->SetLeft(panel->Left());  // no change, no notification
  EXPECT_EQ(panel->Sizes, sizes + 1);
}

TEST_F(ControlsLayout, BringToFrontChangesHitOrder) {
  auto* a = Child<TPaintedShape>(Root.get(), 10, 10, 50, 50);
  auto* b = Child<TPaintedShape>(Root.get(), 30, 30, 50, 50);
  EXPECT_EQ(Root->ControlAtPos({40, 40}, false), b);
  a->BringToFront();
  EXPECT_EQ(Root->ControlAtPos({40, 40}, false), a);
  a->SetEnabled(false);
  EXPECT_EQ(Root->ControlAtPos({40, 40}, false), b);
  EXPECT_EQ(Root->ControlAtPos({40, 40}, true), a);
}

// Windows made as their parent shows lie in the order of the controls (the
// later one above), whatever their tab order.
TEST_F(ControlsLayout, ChildWindowsStackInControlOrderWhateverTheTabOrder) {
  struct TColourBox : TCustomControl {
    using TCustomControl::TCustomControl;
    TColor Fill = clRed;
    void Paint() override {
      Canvas().Brush().Color = Fill;
      Canvas().FillRect(ClientRect());
    }
  };
  Child<TColourBox>(Root.get(), 0, 0, 150, 50);
  auto* above = Child<TColourBox>(Root.get(), 50, 0, 150, 50);
  above->Fill = clBlue;
  above->SetTabOrder(0);  // first in the tab order, last in the window order
  Root->Show();
  Application->ProcessMessages();
  TBitmap shot;
  PaintTo(Root.get(), shot);
  EXPECT_EQ(ColorToRGB(shot.Canvas().Pixel(100, 25)), ColorToRGB(clBlue));
}

TEST_F(ControlsLayout, ScrollByMovesChildrenWithoutRealigning) {
  TControl* a = Child(Root.get(), 10, 10, 50, 50);
  TControl* g = Child<TPaintedShape>(Root.get(), 100, 10, 50, 50);
  Root->ScrollBy(-5, -8);
  EXPECT_EQ(a->BoundsRect(), Bounds(5, 2, 50, 50));
  EXPECT_EQ(g->BoundsRect(), Bounds(95, 2, 50, 50));
}

TEST_F(ControlsLayout, PaintReachesCustomAndGraphicControls) {
  auto* box = Child<TPaintedBox>(Root.get(), 0, 0, 100, 100);
  auto* shape = Child<TPaintedShape>(Root.get(), 150, 0, 30, 30);
  Root->Show();
  Application->ProcessMessages();
  box->Repaint();
  EXPECT_GE(box->Paints, 1);
  EXPECT_GE(shape->Paints, 1);
  EXPECT_TRUE(shape->CanvasLive);
  EXPECT_FALSE(shape->Canvas().Painting());  // unbound after the paint

  // A failing paint is reported, not thrown into Qt.
  std::string reported;
  Application->OnException = [&](TObject*, const std::exception& e) { reported = e.what(); };
  box->Fail = true;
  box->Repaint();
  Application->OnException = nullptr;
  EXPECT_EQ(reported, "paint failed");
}

TEST_F(ControlsLayout, TimerFiresThroughTheEventLoop) {
  struct TTicking : TWinControl {
    using TWinControl::TWinControl;
    int Ticks = 0, Id = 0;
    void WMTimer(int id) override {
      ++Ticks;
      Id = id;
      KillTimer(id);
    }
  };
  auto* t = Child<TTicking>(Root.get(), 0, 0, 10, 10);
  Root->Show();
  t->SetTimer(7, 1);
  for (int i = 0; i < 200 && t->Ticks == 0; ++i) {
    Application->ProcessMessages();
    Sleep(1);
  }
  EXPECT_EQ(t->Ticks, 1);
  EXPECT_EQ(t->Id, 7);
}

TEST_F(ControlsLayout, ColourAndFontFollowTheParent) {
  TControl* a = Child(Root.get(), 0, 0, 10, 10);
  TControl* own = Child(Root.get(), 0, 0, 10, 10);
  a->SetParentColor(true);
  own->SetParentColor(true);
  own->Font().SetSize(12);
  EXPECT_FALSE(own->ParentFont());
  Root->SetColor(clRed);
  Root->Font().SetName("Mono");
  EXPECT_EQ(a->Color(), clRed);
  EXPECT_TRUE(a->ParentColor());
  EXPECT_EQ(a->Font().Name(), "Mono");
  EXPECT_TRUE(a->ParentFont());
  EXPECT_EQ(own->Font().Name(), "Sans Serif");
  own->SetColor(clBlue);
  Root->SetColor(clGreen);
  EXPECT_EQ(own->Color(), clBlue);
}

TEST_F(ControlsLayout, TreeStreamsWithLayoutProperties) {
  TControl* top = Child(Root.get(), 0, 0, 10, 30, alTop);
  top->SetName("Top1");
  auto* panel = Child(Root.get(), 20, 40, 100, 50);
  panel->SetName("Panel1");
  panel->SetAnchors({akLeft, akTop, akRight});
  panel->Font().SetSize(11);
  auto* inner = Child<TCustomControl>(panel, 1, 2, 30, 10);
  inner->SetName("Inner");
  inner->SetTabStop(true);
  // Tab order the reverse of the creation order.
  TWinControl* tabs[3];
  for (int i = 0; i < 3; ++i) {
    tabs[i] = Child(Root.get(), 0, 200, 10, 10);
    tabs[i]->SetName("Tab" + std::to_string(i));
  }
  for (int i = 0; i < 3; ++i) tabs[i]->SetTabOrder(2 - i);
  RegisterClasses({&TWinControl::StaticClass(), &TCustomControl::StaticClass()});
  Root->SetName("Root1");
  std::string text = WriteComponentToText(Root.get());
  EXPECT_NE(text.find("Align = alTop"), std::string::npos) << text;
  EXPECT_NE(text.find("Anchors = [akLeft, akTop, akRight]"), std::string::npos) << text;

  TCountingPanel copy(nullptr);
  copy.SetBounds(0, 0, 400, 300);
  ReadComponentFromText(&copy, text);
  auto* p = dynamic_cast<TWinControl*>(copy.FindComponent("Panel1"));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->Parent(), &copy);
  EXPECT_EQ(p->BoundsRect(), Bounds(20, 40, 100, 50));
  EXPECT_EQ(p->Font().Size(), 11);
  auto* in = dynamic_cast<TWinControl*>(copy.FindComponent("Inner"));
  ASSERT_NE(in, nullptr);
  EXPECT_EQ(in->Parent(), p);
  EXPECT_TRUE(in->TabStop());
  EXPECT_EQ(in->Font().Size(), 11);  // ParentFont
  EXPECT_EQ(dynamic_cast<TControl*>(copy.FindComponent("Top1"))->Width(), 400);
  EXPECT_EQ(text.find("Anchors = [akLeft, akTop, akRight]\n", text.find("Top1")),
            text.find("Anchors = [akLeft, akTop, akRight]\n",
                      text.find("Panel1")));  // implied by alTop: not stored
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(dynamic_cast<TWinControl*>(copy.FindComponent("Tab" + std::to_string(i)))->TabOrder(),
              tabs[i]->TabOrder());
  copy.SetBounds(0, 0, 500, 300);
  EXPECT_EQ(p->Width(), 200);
}

}  // namespace
