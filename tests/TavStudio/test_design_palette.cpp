// The form designer's tool palettes and their host offscreen: the pressed
// button and the page shown, the drag-out after 5 pixels (not 4), the
// toggle of a floating palette, the dock back into its own page, the
// palettes hidden when another editor becomes active and shown again by a
// form editor, and the centring of the palettes' content.
#include <gtest/gtest.h>

#include <deque>

#include "DesignerFixture.h"
#include "TavStudio/editors/UDsgnInsp.h"
#include "TavStudio/editors/UDsgnPalette.h"
#include "TavStudio/editors/UFrm.h"
#include "TavStudio/editors/UFrmOptions.h"
#include "TavVcl/analysis/KwSelDb.h"
#include "TavStudio/main/UStd.h"
#include "platform/gui/DragLoop.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/ScrollBox.h"

using namespace dsgntest;

namespace {

class PaletteTest : public DesignerTest {
protected:
  void SetUp() override {
    DesignerTest::SetUp();
    Studio = TForm::CreateNew(nullptr);
    Studio->SetBounds(0, 0, 1400, 900);
    Area = new TScrollBox(Studio);
    Area->SetParent(Studio);
    Area->SetBorderStyle(bsNone);
    Area->SetAlign(alClient);
    Studio->Show();
    StdParent = Area;
    StdDragInput = &Drag;
    SavedDico = FrmEditorDico;
    FrmEditorDico = Dico;
    P = CreateDesignPalette();
    P->SetBounds(0, 0, P->Width(), P->Height());
    P->Show();
    Application->ProcessMessages();
  }
  void TearDown() override {
    delete P;
    FPalette = nullptr;
    FrmEditorDico = SavedDico;
    StdDragInput = nullptr;
    StdParent = nullptr;
    delete Studio;
    DesignerTest::TearDown();
  }
  void Press(TImage* I, int X = 5, int Y = 5) { P->Image1MouseDown(I, mbLeft, {}, X, Y); }
  void Move(TImage* I, int X, int Y) { P->Image1MouseMove(I, {}, X, Y); }
  void Release(TImage* I) { P->Image1MouseUp(I, mbLeft, {}, 0, 0); }
  bool Pressed(TPanel* Panel) const { return TFPalette::PanelPressed(Panel); }

  TForm* Studio = nullptr;
  TScrollBox* Area = nullptr;
  TFPalette* P = nullptr;
  TScriptedInput Drag;
  TKwDictionary* SavedDico = nullptr;
};

TEST_F(PaletteTest, FiveEntriesThePressedButtonAndItsPage) {
  const TFStd* palettes[] = {P->PalInsp, P->PalCtrls, P->PalFields, P->PalAlign, P->PalFrmopt};
  TImage* images[] = {P->Image1, P->Image2, P->Image3, P->Image4, P->Image5};
  for (int i = 0; i < 5; ++i) {
    const TFPalette::TEntry* e = P->EntryOfImage(images[i]);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->Palette, palettes[i]);
    EXPECT_EQ(e->Page, i);
    EXPECT_EQ(P->EntryOfPalette(palettes[i]), e);
    EXPECT_EQ(palettes[i]->DockHost, P) << i;
    EXPECT_EQ(palettes[i]->OwnerPalette, P);
  }
  EXPECT_FALSE(P->EntryOfImage(nullptr));
  EXPECT_FALSE(P->EntryOfPalette(P));
  EXPECT_TRUE(P->HostsPalette(P));
  EXPECT_TRUE(P->HostsPalette(P->PalAlign));
  EXPECT_FALSE(P->HostsPalette(nullptr));
  // The inspector's button is pressed at creation.
  EXPECT_EQ(P->PressedPanel, P->Panel1);
  EXPECT_TRUE(Pressed(P->Panel1));
  EXPECT_EQ(P->PageIndex(), 0);

  Press(P->Image3);
  EXPECT_EQ(P->PressedPanel, P->Panel3);
  EXPECT_TRUE(Pressed(P->Panel3));
  EXPECT_FALSE(Pressed(P->Panel1));
  EXPECT_EQ(P->PageIndex(), 2);
  EXPECT_TRUE(P->Pages[2]->Visible());
  EXPECT_FALSE(P->Pages[0]->Visible());
  EXPECT_EQ(P->PalFields->PanClient->Parent(), P->Pages[2]);

  // A press and release on the pressed button without moving changes nothing.
  const TRect before = P->BoundsRect();
  Press(P->Image3);
  Release(P->Image3);
  EXPECT_FALSE(P->Dragging);
  EXPECT_EQ(P->PressedPanel, P->Panel3);
  EXPECT_EQ(P->PageIndex(), 2);
  EXPECT_EQ(P->PalFields->DockHost, P);
  EXPECT_EQ(P->BoundsRect(), before);

  // The inspector's key: its button pressed, the host activated.
  P->ActivateInspector();
  EXPECT_EQ(P->PressedPanel, P->Panel1);
  EXPECT_EQ(P->PageIndex(), 0);
  EXPECT_EQ(ActiveStd, P);
}

TEST_F(PaletteTest, FourPixelsKeepThePaletteDockedFivePullItOutToFloat) {
  Press(P->Image2);
  ASSERT_EQ(P->PressedPanel, P->Panel2);
  Press(P->Image2, 10, 10);
  EXPECT_TRUE(P->Dragging);
  EXPECT_EQ(P->DragPalette, P->PalCtrls);
  Move(P->Image2, 14, 6);
  EXPECT_EQ(P->PalCtrls->DockHost, P);
  EXPECT_TRUE(P->Dragging);
  // The caption drag that follows ends at once, away from the host.
  TDragInputState up;
  up.Pos = Area->ClientToScreen({900, 500});
  up.Left = false;
  Drag.States = {up};
  Move(P->Image2, 15, 10);
  EXPECT_FALSE(P->Dragging);
  EXPECT_EQ(P->PalCtrls->DockHost, nullptr);
  EXPECT_TRUE(P->PalCtrls->Visible());
  EXPECT_EQ(P->PalCtrls->PanClient->Parent(), P->PalCtrls->PanMargin);
  // The host shrinks to its button strip.
  EXPECT_EQ(P->PanClient->Height(), P->PanButtons->Height());

  // The floating palette's button toggles it.
  Press(P->Image2);
  EXPECT_FALSE(P->PalCtrls->Visible());
  EXPECT_FALSE(Pressed(P->Panel2));
  EXPECT_EQ(P->PressedPanel, nullptr);
  Press(P->Image2);
  EXPECT_TRUE(P->PalCtrls->Visible());
  EXPECT_TRUE(Pressed(P->Panel2));

  // Dropped back on the host while another page shows: its own page.
  Press(P->Image4);
  ASSERT_EQ(P->PageIndex(), 3);
  P->PalCtrls->DockTo(P, nullptr);
  EXPECT_EQ(P->PalCtrls->DockHost, P);
  EXPECT_EQ(P->PalCtrls->PanClient->Parent(), P->Pages[1]);
  EXPECT_EQ(P->PageIndex(), 1);
  EXPECT_EQ(P->PressedPanel, P->Panel2);
}

TEST_F(PaletteTest, AnotherEditorHidesThePalettesAndAFormEditorShowsThemAgain) {
  // One palette floating, the host shown with a form editor active.
  Press(P->Image4);
  P->PalAlign->Undock();
  ASSERT_TRUE(P->PalAlign->Visible());
  auto* frm = new TFFrm();
  frm->Show();
  frm->Activate();
  EXPECT_EQ(P->ActiveFrm, frm);
  EXPECT_EQ(P->PalInsp->Designer, frm->Designer.get());
  EXPECT_EQ(frm->SelDb->PanBoth->Parent(), P->PalFields->PanClient);
  EXPECT_EQ(frm->FrmOpt->ScrollBox1->Parent(), P->PalFrmopt->PanClient);

  // Working in a palette keeps the panels docked.
  P->Activate();
  EXPECT_TRUE(P->Visible());
  EXPECT_EQ(frm->SelDb->PanBoth->Parent(), P->PalFields->PanClient);

  // Back in the same editor: nothing moves.
  frm->Activate();
  EXPECT_EQ(frm->SelDb->PanBoth->Parent(), P->PalFields->PanClient);
  EXPECT_EQ(P->ActiveFrm, frm);

  auto* other = new TFStd();  // a table editor, say
  other->Show();
  other->Activate();
  EXPECT_FALSE(P->Visible());
  EXPECT_FALSE(P->PalAlign->Visible());
  EXPECT_EQ(P->ActiveFrm, nullptr);
  EXPECT_TRUE(ControlWithin(frm->SelDb, frm->SelDb->PanBoth));
  EXPECT_TRUE(ControlWithin(frm->FrmOpt, frm->FrmOpt->ScrollBox1));

  frm->Activate();
  EXPECT_TRUE(P->Visible());
  EXPECT_TRUE(P->PalAlign->Visible());
  EXPECT_EQ(P->ActiveFrm, frm);
  delete other;
  delete frm;
  EXPECT_EQ(P->ActiveFrm, nullptr);
  EXPECT_EQ(P->PalInsp->Designer, nullptr);
}

TEST(PaletteCentring, TheArithmeticRoundsTowardZero) {
  struct {
    int W, H, Sub;
    bool Docked;
    int CW, CH;
    TPoint Expect;
  } cases[] = {
      {200, 100, 17, false, 96, 50, {52, 25}},
      {200, 100, 17, true, 96, 50, {52, 33}},   // (100 + 17 - 50) / 2 = 33.5
      {95, 40, 17, false, 96, 50, {0, -5}},     // -0.5 and -5
      {101, 41, 0, true, 100, 40, {0, 0}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CentredContent(c.W, c.H, c.Sub, c.Docked, c.CW, c.CH), c.Expect) << c.W << "x" << c.H << " " << c.Docked;
}

TEST_F(PaletteTest, DockedThenFloatingTheSubTitleHidesAndTheContentIsCentred) {
  TFPalCtrls* c = P->PalCtrls;
  EXPECT_TRUE(c->PanSubTitle->Visible());
  EXPECT_EQ(c->PanCaption->Caption(), "Composants");
  c->Undock();
  EXPECT_FALSE(c->PanSubTitle->Visible());
  EXPECT_EQ(c->Width(), c->FloatSize.X);
  const TPoint p = CentredContent(c->PanClient->ClientWidth(), c->PanClient->ClientHeight(), 17, false,
                                  c->PanContent->Width(), c->PanContent->Height());
  EXPECT_EQ(c->PanContent->Left(), p.X);
  EXPECT_EQ(c->PanContent->Top(), p.Y);
  // The controls palette: one button down, the select mode first.
  EXPECT_EQ(c->Down(), SbArrow);
  c->SetDown(SbEdit);
  EXPECT_EQ(c->Down(), SbEdit);
  EXPECT_FALSE(c->Button(SbArrow)->Down());
  EXPECT_EQ(c->Button(SbEdit)->Hint(), "Edit");
  // The options palette docked is never taller than 300 pixels.
  EXPECT_LE(P->PalFrmopt->DockedSize.Y, 300);
  EXPECT_EQ(P->PalFrmopt->DockedSize.X, 200);
  EXPECT_EQ(P->PalFields->PanCaption->Caption(), "Sélecteur de champs DB");
  EXPECT_EQ(P->PalAlign->Buttons.size(), 6u);

  // The host going first (the end of the program) leaves an editor with no
  // reference to its palettes.
  auto* frm = new TFFrm();
  frm->Show();
  frm->Activate();
  ASSERT_EQ(frm->Designer->Inspector, P->PalInsp);
  delete P;
  P = nullptr;
  EXPECT_EQ(FPalette, nullptr);
  EXPECT_EQ(frm->Designer->Inspector, nullptr);
  EXPECT_EQ(frm->Designer->ControlsPalette, nullptr);
  delete frm;
}

}  // namespace
