// The editor window base offscreen, its caption drags over a scripted
// input: the dock target armed only once the window left every accepting
// window, Ctrl against docking, the work area the cursor cannot leave; the
// activation after a destroy, the close of all windows with one holding
// changes, the stacking of palettes, the tab order of the active window and
// the search routines.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>

#include "TavStudio/main/UStd.h"
#include "TavVcl/controls/KwCtrls.h"
#include "TavVcl/server/KwDicoObjects.h"
#include "platform/gui/DialogHooks.h"
#include "platform/gui/DragLoop.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/ScrollBox.h"
#include "platform/gui/StdCtrls.h"

namespace {

// A palette: it takes every dockable window.
class TTestPalette : public TFStd {
  TAV_PERSISTENT(TTestPalette)
public:
  explicit TTestPalette(TComponent* AOwner = nullptr) : TFStd(AOwner) {
    KeepAbove = true;
    CanActivate = false;
  }
  bool AcceptsDock(TFStd* Window) override { return Window != this; }
  void WindowDocked(TFStd* Window) override { Docked.push_back(Window); }
  std::vector<TFStd*> Docked;
};
TAV_DEFINE_COMPONENT(TTestPalette, TFStd, m) {}

// Each read takes the next state (the last one stays); OnRead sees the
// window between two turns.
class TScriptedInput : public TDragInput {
public:
  std::deque<TDragInputState> States;
  std::function<void()> OnRead;
  TDragInputState Read() override {
    if (OnRead) OnRead();
    TDragInputState s = States.front();
    if (States.size() > 1) States.pop_front();
    return s;
  }
  bool WaitForMouse(int) override { return true; }
  void DropPendingMouse() override {}
};

TDragInputState At(TPoint P, bool Left = true, bool Ctrl = false) {
  TDragInputState s;
  s.Pos = P;
  s.Left = Left;
  if (Ctrl) s.Modifiers.Include(ssCtrl);
  return s;
}

class StdWindows : public ::testing::Test {
protected:
  void SetUp() override {
    KwCtrlsInitialize();
    Host.reset(TForm::CreateNew(nullptr));
    Host->SetBounds(0, 0, 800, 600);
    Area = new TScrollBox(Host.get());
    Area->SetParent(Host.get());
    Area->SetBorderStyle(bsNone);
    Area->SetAlign(alClient);
    Host->Show();
    StdParent = Area;
    StdDragInput = &Input;
    SavedPause = StdFlashPause;
    StdFlashPause = [this](int Ms) { Pauses.push_back(Ms); };
    TDialogHooks hooks = DialogHooks();
    hooks.MessageBox = [](const TMessageBoxRequest&) { return 0; };
    SavedHooks = SetDialogHooks(hooks);
  }
  void TearDown() override {
    for (TFStd* w : TStdLst(StdList)) delete w;
    Host.reset();
    StdParent = nullptr;
    StdDragInput = nullptr;
    StdFlashPause = SavedPause;
    SetDialogHooks(SavedHooks);
  }
  template <class T = TFStd>
  T* Window(const char* Caption, int Left, int Top, int Width = 200, int Height = 150) {
    auto* w = new T();
    w->PanCaption->SetCaption(Caption);
    w->SetBounds(Left, Top, Width, Height);
    w->Show();
    return w;
  }
  // The screen point of a work-area point.
  TPoint Screen(int X, int Y) const { return Area->ClientToScreen(Point(X, Y)); }
  // Drags W's caption through the work-area points, the last one released.
  void Drag(TFStd* W, std::vector<TPoint> Points, bool Ctrl = false) {
    Input.States.clear();
    for (size_t i = 0; i < Points.size(); ++i)
      Input.States.push_back(At(Screen(Points[i].X, Points[i].Y), i + 1 < Points.size(), Ctrl));
    W->PanCaptionMouseDown(W->PanCaption, mbLeft, {}, 5, 5);
  }

  std::unique_ptr<TForm> Host;
  TScrollBox* Area = nullptr;
  TScriptedInput Input;
  std::vector<int> Pauses;
  std::function<void(int)> SavedPause;
  TDialogHooks SavedHooks;
};

TEST_F(StdWindows, DockingIsOfferedOnlyOnceTheWindowLeftEveryTarget) {
  auto* palette = Window<TTestPalette>("Palette", 0, 0, 200, 300);
  TFStd* tool = Window("Outil", 100, 100);
  tool->Dockable = true;
  const TColor face = palette->PanForm->Color();
  // Starting over the palette: moved within it, never offered, not docked.
  std::vector<TColor> seen;
  Input.OnRead = [&] { seen.push_back(palette->PanForm->Color()); };
  Drag(tool, {{110, 110}, {120, 120}, {130, 130}});
  Input.OnRead = nullptr;
  for (TColor c : seen) EXPECT_NE(c, clRed);
  EXPECT_EQ(tool->DockHost, nullptr);
  EXPECT_EQ(tool->Left(), 120);
  EXPECT_FALSE(tool->Moving);
  // Clear of it, then back over it: offered (red), docked on the release.
  seen.clear();
  Input.OnRead = [&] { seen.push_back(palette->PanForm->Color()); };
  Drag(tool, {{130, 130}, {430, 130}, {200, 130}, {200, 130}});
  Input.OnRead = nullptr;
  EXPECT_NE(std::find(seen.begin(), seen.end(), clRed), seen.end());
  EXPECT_NE(face, clRed);
  EXPECT_EQ(palette->PanForm->Color(), clBtnFace);
  EXPECT_EQ(tool->DockHost, palette);
  EXPECT_EQ(palette->Docked, std::vector<TFStd*>{tool});
  EXPECT_EQ(palette->DockedWindows, TStdLst{tool});
  EXPECT_EQ(std::find(StdList.begin(), StdList.end(), tool), StdList.end());
  EXPECT_EQ(tool->PanClient->Parent(), palette->PanClient);
  EXPECT_FALSE(tool->Visible());
  // Undocked, it floats again with its own client panel.
  tool->Undock();
  EXPECT_EQ(tool->DockHost, nullptr);
  EXPECT_EQ(tool->PanClient->Parent(), tool->PanMargin);
  EXPECT_EQ(StdList.front(), tool);
  EXPECT_TRUE(palette->DockedWindows.empty());
}

TEST_F(StdWindows, CtrlPreventsDockingAndAWindowThatIsNotDockableOnlyMoves) {
  auto* palette = Window<TTestPalette>("Palette", 0, 0, 200, 300);
  TFStd* tool = Window("Outil", 300, 100);
  tool->Dockable = true;
  std::vector<TColor> seen;
  Input.OnRead = [&] { seen.push_back(palette->PanForm->Color()); };
  Drag(tool, {{310, 110}, {100, 110}, {100, 120}}, true);
  EXPECT_EQ(std::find(seen.begin(), seen.end(), clRed), seen.end());
  EXPECT_EQ(tool->DockHost, nullptr);
  EXPECT_EQ(tool->Left(), 90);
  TFStd* editor = Window("Editeur", 300, 100);
  seen.clear();
  Drag(editor, {{310, 110}, {100, 110}, {100, 110}});
  EXPECT_EQ(std::find(seen.begin(), seen.end(), clRed), seen.end());
  EXPECT_EQ(editor->DockHost, nullptr);
  EXPECT_EQ(editor->Left(), 90);
}

TEST_F(StdWindows, TheCaptionDragCannotLeaveTheWorkArea) {
  TFStd* w = Window("Editeur", 100, 100);
  // Grabbed 10 pixels right of its left edge, dragged far to the left, up
  // and then far to the right and down.
  Drag(w, {{110, 105}, {-500, -500}, {-500, -500}});
  EXPECT_EQ(w->Left(), -10);
  EXPECT_EQ(w->Top(), -5);
  // (The work area shows scroll bars once the window passes its edges.)
  const int width = Area->ClientWidth(), height = Area->ClientHeight();
  Drag(w, {{0, 0}, {5000, 5000}, {5000, 5000}});
  EXPECT_EQ(w->Left(), -10 + width - 1);
  EXPECT_EQ(w->Top(), -5 + height - 1);
  // The loop put the clip away.
  EXPECT_FALSE(w->SavedClip);
}

TEST_F(StdWindows, DestroyingTheActiveWindowActivatesTheLatestEditorNeverAPalette) {
  TFStd* a = Window("A", 0, 0);
  TFStd* b = Window("B", 50, 50);
  auto* palette = Window<TTestPalette>("Palette", 300, 0);
  TFStd* c = Window("C", 100, 100);
  a->Activate();
  b->Activate();
  palette->Activate();
  c->Activate();
  EXPECT_EQ(ActiveStd, c);
  EXPECT_EQ(StdList, (TStdLst{c, palette, b, a}));
  EXPECT_EQ(c->PanCaption->Color(), c->ActiveColor);
  EXPECT_EQ(b->PanCaption->Color(), b->InactiveColor);
  delete c;
  EXPECT_EQ(ActiveStd, b);
  EXPECT_TRUE(b->ActiveMark);
  EXPECT_EQ(StdList.front(), b);
  // A hidden editor is not chosen either.
  a->Hide();
  delete b;
  EXPECT_EQ(ActiveStd, nullptr);
}

TEST_F(StdWindows, CloseAllWithOneModifiedEditorOfThreeClosesTwoAndFlashesOne) {
  TFStd* a = Window("A", 0, 0);
  TFStd* b = Window("Fiche", 50, 50);
  TFStd* c = Window("C", 100, 100);
  auto* palette = Window<TTestPalette>("Palette", 300, 0);
  palette->Closable = false;
  b->Modified = true;
  c->Activate();
  (void)a;
  EXPECT_FALSE(CloseAllStd());
  EXPECT_EQ(StdList, (TStdLst{b, palette}));
  // Six times inactive then active, 250 ms each.
  EXPECT_EQ(Pauses, std::vector<int>(12, 250));
  EXPECT_EQ(ActiveStd, b);
  EXPECT_EQ(b->PanCaption->Color(), b->ActiveColor);
  // Not interactive: a beep, no flash.
  Pauses.clear();
  EXPECT_FALSE(b->QueryClose(false));
  EXPECT_TRUE(Pauses.empty());
  // A docked window that refuses makes its host refuse.
  b->Modified = false;
  b->Dockable = true;
  b->DockTo(palette, nullptr);
  b->Modified = true;
  EXPECT_FALSE(palette->QueryClose(false));
  b->Modified = false;
  EXPECT_TRUE(palette->QueryClose(false));
}

TEST_F(StdWindows, PalettesStayAboveTheEditors) {
  auto* palette = Window<TTestPalette>("Palette", 300, 0);
  TFStd* a = Window("A", 0, 0);
  TFStd* b = Window("B", 50, 50);
  auto order = [this] {
    std::vector<TControl*> list;
    for (int i = 0; i < Area->ControlCount(); ++i) list.push_back(Area->Controls(i));
    return list;
  };
  b->SetZOrder(true);
  a->SetZOrder(true);
  EXPECT_EQ(order(), (std::vector<TControl*>{b, a, palette}));
  a->SetZOrder(false);
  EXPECT_EQ(order(), (std::vector<TControl*>{a, b, palette}));
  // Sent back, a palette goes just below the highest editor.
  palette->SetZOrder(false);
  EXPECT_EQ(order(), (std::vector<TControl*>{a, palette, b}));
  palette->SetZOrder(true);
  EXPECT_EQ(order(), (std::vector<TControl*>{a, b, palette}));
}

TEST_F(StdWindows, TabStaysInsideTheActiveWindow) {
  // Each window gets its edits before it shows.
  auto* a = new TFStd();
  a->SetBounds(0, 0, 200, 150);
  auto* b = new TFStd();
  b->SetBounds(250, 0, 200, 150);
  auto edits = [](TFStd* W) {
    std::vector<TEdit*> list;
    for (int i = 0; i < 2; ++i) {
      auto* e = new TEdit(W);
      e->SetParent(W->PanClient);
      e->SetBounds(10, 10 + 30 * i, 100, 22);
      e->SetTabStop(true);
      list.push_back(e);
    }
    return list;
  };
  std::vector<TEdit*> inA = edits(a), inB = edits(b);
  b->Show();
  a->Show();
  EXPECT_EQ(ActiveStd, a);
  std::vector<TWinControl*> order;
  Host->GetTabOrderList(order);
  for (TEdit* e : inA) EXPECT_NE(std::find(order.begin(), order.end(), e), order.end());
  for (TEdit* e : inB) EXPECT_EQ(std::find(order.begin(), order.end(), e), order.end());
  EXPECT_EQ(FirstFocusable(a), inA[0]);
  inA[1]->SetFocus();
  if (FocusedControl() != inA[1]) GTEST_SKIP() << "no focus on this display";
  SimulateKey(VK_TAB);
  EXPECT_EQ(FocusedControl(), inA[0]);
  SimulateKey(VK_TAB);
  EXPECT_EQ(FocusedControl(), inA[1]);
  // Activating the other window brings the focus back where it was.
  b->Activate();
  EXPECT_EQ(FocusedControl(), inB[0]);
  a->Activate();
  EXPECT_EQ(FocusedControl(), inA[1]);
}

TEST_F(StdWindows, TheSearchRoutines) {
  TKwDictionary dico;
  TKwDicoObject first(&dico, dcAction), second(&dico, dcAction);
  TKwDicoObject* edited = &first;
  TFStd* a = Window("A", 0, 0);
  auto* palette = Window<TTestPalette>("Palette", 300, 0);
  a->SetEditedRef(edited);
  EXPECT_EQ(FindStdByEdited(&first), a);
  edited = &second;
  EXPECT_EQ(FindStdByEdited(&first), nullptr);
  EXPECT_EQ(FindStdByEdited(&second), a);
  EXPECT_EQ(FindStdByClass<TTestPalette>(), palette);
  EXPECT_EQ(FindStdByClass(TFStd::StaticClass()), palette);  // the most recently shown first
  EXPECT_TRUE(ControlWithin(a, a));
  EXPECT_TRUE(ControlWithin(a, a->PanClient));
  EXPECT_FALSE(ControlWithin(a, palette->PanClient));
  EXPECT_FALSE(ControlWithin(a, nullptr));
  // The first tab stop, else the first control.
  auto* label = new TPanel(a);
  label->SetParent(a->PanClient);
  TWinControl* first0 = FirstFocusable(a);
  EXPECT_NE(first0, nullptr);
  auto* edit = new TEdit(a);
  edit->SetParent(a->PanClient);
  edit->SetTabStop(true);
  EXPECT_EQ(FirstFocusable(a), edit);
}

}  // namespace
