// The design surface: the loaded form and its designable controls, the
// handles' table and their following the control, the resolution of the
// control under the mouse, the selection flags, the grid and the
// information line.
#include <gtest/gtest.h>

#include "DesignerFixture.h"
#include "TavVcl/server/KwDicoObjects.h"
#include "platform/gui/Graphics.h"
#include "platform/rtl/SysUtils.h"

namespace {

using dsgntest::DesignerTest;

TEST(DesignHandles, PositionsAndCursorsOfTheEightHandles) {
  // A control of bounds (10, 20)-(110, 61): XMid 57, YMid 38.
  const TRect r{10, 20, 110, 61};
  struct {
    int Number;
    TPoint At;
    TCursor Cursor;
  } cases[] = {{1, {8, 18}, crSizeNWSE},   {2, {57, 18}, crSizeNS},    {3, {107, 18}, crSizeNESW},
               {4, {8, 38}, crSizeWE},     {5, {107, 38}, crSizeWE},   {6, {8, 58}, crSizeNESW},
               {7, {57, 58}, crSizeNS},    {8, {107, 58}, crSizeNWSE}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Number);
    const TPoint p = UDsgn::HandlePosition(c.Number, r);
    EXPECT_EQ(p.X, c.At.X);
    EXPECT_EQ(p.Y, c.At.Y);
    EXPECT_EQ(UDsgn::HandleCursor(c.Number), c.Cursor);
  }
}

TEST(DesignGeometry, SnappingRoundsHalvesToEvenAndPlacementCentresInGridRows) {
  struct {
    TPoint D, Snapped;
  } cases[] = {{{3, 5}, {0, 8}}, {{4, 12}, {0, 16}}, {{12, 20}, {16, 16}}, {{-4, -12}, {0, -16}}, {{-5, 13}, {-8, 16}}};
  for (const auto& c : cases) {
    const TPoint s = SnapDisplacement(c.D, 8, 8);
    EXPECT_EQ(s.X, c.Snapped.X) << c.D.X;
    EXPECT_EQ(s.Y, c.Snapped.Y) << c.D.Y;
  }
  // An edit of height 21 in rows of 8: three rows (24), 2 pixels above.
  const TRect b = PlaceOnGrid(13, 29, 101, 21, 8, 8);
  EXPECT_EQ(b.Left, 8);
  EXPECT_EQ(b.Top, 26);
  EXPECT_EQ(b.Width(), 104);
  EXPECT_EQ(b.Height(), 21);
}

TEST_F(DesignerTest, TheFormTextLoadsIntoADesignableSurfaceWithoutItsHandlers) {
  EXPECT_EQ(D->Form->Name(), "FRMarticle");
  EXPECT_EQ(D->Form->Caption(), "Articles");
  // Embedded in the host at its stored place, its client size given back.
  EXPECT_EQ(D->Form->EmbeddingHost(), Host);
  EXPECT_EQ(D->Form->Left(), 10);
  EXPECT_EQ(D->Form->Top(), 20);
  EXPECT_EQ(D->Form->Width(), 608);
  EXPECT_EQ(D->Form->Position(), poScreenCenter);
  for (const char* name : {"PAN1", "DEDart_code", "LAB1", "EDI1", "PGC1", "TBS1", "TBS2"}) {
    SCOPED_TRACE(name);
    ASSERT_NE(C(name), nullptr);
    EXPECT_TRUE(D->IsDesignControl(C(name)));
    EXPECT_TRUE(IsDesigning(C(name)));
  }
  EXPECT_TRUE(D->IsDesignControl(D->Form));
  // The form is selected, and no handle shows.
  ASSERT_EQ(D->Selection.size(), 1u);
  EXPECT_EQ(D->Selection[0], D->Form);
  EXPECT_EQ(D->Selector->Control(), nullptr);
  // The handler names were dropped, the obsolete TextHeight skipped.
  EXPECT_FALSE(Find<TKwDbEdit>("DEDart_code")->OnExit);
  EXPECT_EQ(C("LAB1")->Parent(), C("PAN1"));

  // A form text with an unknown property stops the load.
  std::string caption;
  int w = 100, h = 100;
  EXPECT_ANY_THROW(D->LoadDesignForm(caption, w, h,
                                     "object F: TF\n  object L: TKwLabel\n    Captoin = 'x'\n  end\nend\n", Host));
  // The plain form class reads nothing.
  TForm plain(nullptr);
  try {
    LoadFormText("object F: TF\nend\n", &plain);
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Ressource non trouvée: TForm");
  }
}

TEST_F(DesignerTest, ResolveControlAndFindContainer) {
  auto* pan = C("PAN1");
  auto* lab = C("LAB1");
  auto* pages = Find<TKwPageControl>("PGC1");
  // Something of the form that is not designable: the edit's caption label,
  // a control of nobody.
  auto* stray = new TKwLabel(nullptr);
  stray->SetParent(static_cast<TWinControl*>(pan));
  stray->SetBounds(12, 26, 5, 5);  // over LAB1
  auto* loose = new TPanel(nullptr);
  loose->SetParent(static_cast<TWinControl*>(pan));
  loose->SetBounds(250, 150, 20, 20);  // over nothing designable
  struct {
    TControl* Start;
    TControl* Resolved;
    TControl* Container;
  } cases[] = {
      {lab, lab, pan},                    // designable: itself; its container its parent
      {pan, pan, pan},                    // a container is its own
      {stray, lab, pan},                  // the designable sibling under it
      {loose, pan, pan},                  // none: the parent
      {pages->Pages(0), pages->Pages(0), pages->Pages(0)},
      {D->Form, D->Form, D->Form},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Start->ClassName());
    TControl* r = c.Start;
    EXPECT_TRUE(D->ResolveControl(r));
    EXPECT_EQ(r, c.Resolved);
    TControl* k = c.Start;
    EXPECT_EQ(D->FindContainer(k), c.Container);
    EXPECT_EQ(k, c.Container);
  }
  // A control outside any form resolves to nothing.
  TPanel alone(nullptr);
  TControl* r = &alone;
  EXPECT_FALSE(D->ResolveControl(r));
  TControl* k = &alone;
  EXPECT_EQ(D->FindContainer(k), nullptr);
  delete stray;
  delete loose;
}

TEST_F(DesignerTest, SelectionFlags) {
  auto* ed = C("DEDart_code");
  auto* lab = C("LAB1");
  auto* other = C("EDI1");
  auto names = [this] {
    std::string s;
    for (TControl* c : D->Selection) s += (s.empty() ? "" : ",") + c->Name();
    return s;
  };
  struct {
    TSelectFlags Flags;
    TControl* Control;
    const char* Selected;
    TControl* Handles;
    bool Inspected;
  } steps[] = {
      {{selToggle, selClear}, ed, "DEDart_code", ed, true},
      {{selToggle}, lab, "DEDart_code,LAB1", nullptr, true},    // several: marks, no handles
      {{selToggle}, ed, "LAB1", lab, true},                      // toggled off
      {{selRemove}, other, "LAB1", lab, true},                   // not selected: nothing
      {{selToggle, selNoInspect}, other, "LAB1,EDI1", nullptr, false},
      {{selRemove}, other, "LAB1", lab, true},
      {{selClear, selNoShow}, nullptr, "", nullptr, true},       // emptied: the handles go
      {{}, nullptr, "", nullptr, true},                          // shown: no handles
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.Selected);
    const size_t inspected = Inspector.Selections.size();
    D->SelectControl(s.Flags, s.Control);
    EXPECT_EQ(names(), s.Selected);
    EXPECT_EQ(D->Selector->Control(), s.Handles);
    EXPECT_EQ(Inspector.Selections.size() > inspected, s.Inspected);
  }
  // A control that is not designable is ignored.
  TPanel alone(nullptr);
  D->SelectControl({selToggle}, &alone);
  EXPECT_EQ(names(), "");

  // Selecting a control of another parent among several keeps only its parent's.
  D->Select(lab);
  D->SelectControl({selToggle}, other);
  EXPECT_EQ(names(), "LAB1,EDI1");
  D->KeepSameParent(other);
  EXPECT_EQ(names(), "EDI1");
  EXPECT_EQ(D->Selector->Control(), other);

  // Select all: every control the form owns, the parent's before the children's.
  // (the pages in their panel's stacking order).
  D->SelectAll();
  EXPECT_EQ(names().substr(0, 35), "PAN1,EDI1,PGC1,DEDart_code,LAB1,TBS");
  EXPECT_EQ(D->Selection.size(), 7u);
}

TEST_F(DesignerTest, HandlesStayOnTheControlMovedByAnyMeans) {
  auto* ed = C("PAN1");
  D->Select(ed);
  auto expectGlued = [&] {
    for (int n = 1; n <= 8; ++n) {
      const TPoint p = UDsgn::HandlePosition(n, ed->BoundsRect());
      UDsgn::TKwSelShape* s = D->Selector->Shape(n);
      EXPECT_EQ(s->Parent(), ed->Parent());
      EXPECT_EQ(s->Left(), p.X) << n;
      EXPECT_EQ(s->Top(), p.Y) << n;
      EXPECT_TRUE(s->Visible());
      EXPECT_EQ(s->Cursor(), UDsgn::HandleCursor(n));
    }
  };
  expectGlued();
  ed->SetBounds(40, 60, 90, 25);  // from outside: the position notice
  expectGlued();
  Key(VK_RIGHT, {ssCtrl});  // by keyboard
  EXPECT_EQ(ed->Left(), 41);
  EXPECT_EQ(ed->Top(), 60);
  expectGlued();
  Key(VK_DOWN, {ssShift});
  EXPECT_EQ(ed->Height(), 26);
  expectGlued();
  // The tab-order dialog's way: moved, then Changed.
  const int modified = Inspector.Refreshes;
  ed->SetBounds(5, 5, 90, 25);
  D->Selector->Changed();
  expectGlued();
  EXPECT_GT(Inspector.Refreshes, modified);

  // The window holding the handles freed with them: they are made again.
  D->Select(C("LAB1"));
  delete C("PAN1");
  auto* edi = C("EDI1");
  D->Select(edi);
  ed = edi;
  expectGlued();
}

TEST_F(DesignerTest, GridStepsAreClampedAndAColourChangeRebuildsTheGrid) {
  D->SetGrid(true, 1, 200);
  EXPECT_EQ(D->GridX, 2);
  EXPECT_EQ(D->GridY, 128);
  D->SetGrid(true, 8, 8);
  ASSERT_TRUE(D->GridBitmap);
  EXPECT_EQ(D->GridBitmap->Canvas().Pixel(8, 8), clBlack);
  EXPECT_EQ(D->GridBitmap->Canvas().Pixel(9, 8), ColorToRGB(D->Form->Color()));
  D->Form->SetColor(RGB(10, 200, 30));
  EXPECT_EQ(D->GridBitmap->Canvas().Pixel(9, 8), RGB(10, 200, 30));
  EXPECT_EQ(D->GridBitmap->Canvas().Pixel(16, 16), clBlack);
  D->SetGrid(false, 8, 8);
  EXPECT_FALSE(D->GridBitmap);
}

TEST_F(DesignerTest, TheInformationLineChangesOnlyWithTheControlUnderTheMouse) {
  auto* ed = Find<TKwDbEdit>("DEDart_code");
  auto* table = static_cast<TKwTable*>(TKwTable::StaticClass().CreateComponent(D->Form));
  table->SetName("TBLarticle");
  table->DesignTableId = seltest::kArticle;
  ed->SetDataSource(table);
  D->Form->Canvas().Font().SetName("DejaVu Sans Mono");
  D->Form->Canvas().Font().SetSize(10);
  Status.clear();
  D->ShowControlInfo(ed);
  D->ShowControlInfo(ed);
  D->ShowControlInfo(C("EDI1"));
  D->ShowControlInfo(C("EDI1"));
  D->ShowControlInfo(nullptr);
  ASSERT_EQ(Status.size(), 3u);
  const int g = D->Form->Canvas().TextWidth("g");
  ASSERT_GT(g, 0);
  EXPECT_EQ(Status[0], "DEDart_code - TBLarticle.ART_CODE - Code article - C25 - g" + IntToStr((120 - 8) / g));
  EXPECT_EQ(Status[1], "EDI1");
  EXPECT_EQ(Status[2], "");
  ed->SetDataSource(nullptr);
}

TEST_F(DesignerTest, TheSharedClipboardLivesWhileADesignerDoes) {
  EXPECT_EQ(DesignClipboardReferences(), 1);
  TObjectClipboard* shared = DesignClipboard();
  {
    TKwDesigner second;
    EXPECT_EQ(DesignClipboardReferences(), 2);
    EXPECT_EQ(DesignClipboard(), shared);
  }
  EXPECT_EQ(DesignClipboardReferences(), 1);
  D.reset();
  EXPECT_EQ(DesignClipboard(), nullptr);
}

}  // namespace
