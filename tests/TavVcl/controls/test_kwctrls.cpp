// The shared layer of the control set: colour math, the measuring canvas,
// caption columns, focus through pages, the theme broadcast, the level's
// images, start-up of the application, and the theme's pictures.
#include <gtest/gtest.h>

#include <climits>

#include "TavVcl/controls/KwRtImages.h"
#include "TavVcl/controls/KwRtStart.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwTranslate.h"
#include "TestDb.h"
#include "TavVcl/controls/KwCtrls.h"
#include "TavVcl/controls/KwCustomControl.h"
#include "TavVcl/controls/KwLabel.h"
#include "TavVcl/controls/KwMenus.h"
#include "TavVcl/controls/KwThemePictures.h"
#include "TavVcl/foundation/KwTools.h"
#include "platform/gui/Forms.h"
#include "platform/gui/TypInfo.h"

namespace {

// An own control that counts the theme messages it hears.
class TThemeProbe : public TKwCustomControl {
  TAV_PERSISTENT(TThemeProbe)
public:
  explicit TThemeProbe(TComponent* AOwner) : TKwCustomControl(AOwner) {}
  void WndProc(TMessage& M) override {
    if (M.Msg == TM_THEMECHANGED) {
      ++Count;
      LastW = M.WParam;
      LastL = M.LParam;
    }
    TKwCustomControl::WndProc(M);
  }
  int Count = 0;
  intptr_t LastW = -1, LastL = -1;
};

// Two pages of a tabbed container: only the page at TabIndex is visible.
class TPages : public TCustomControl {
public:
  using TCustomControl::TCustomControl;
  int TabIndex = 0;
  std::vector<TWinControl*> Pages;
  void Show(int i) {
    TabIndex = i;
    for (size_t k = 0; k < Pages.size(); ++k) Pages[k]->SetVisible(static_cast<int>(k) == i);
  }
};
class TPage : public TCustomControl, public IKwTabPage {
public:
  TPage(TPages* owner, int index) : TCustomControl(owner), FPages(owner), FIndex(index) {
    SetParent(owner);
    SetBounds(0, 0, 200, 100);
    owner->Pages.push_back(this);
  }
  int PageIndex() const override { return FIndex; }
  int ContainerTabIndex() const override { return FPages->TabIndex; }
  void SetContainerTabIndex(int Index) override { FPages->Show(Index); }

private:
  TPages* FPages;
  int FIndex;
};

class KwCtrls : public ::testing::Test {
protected:
  void SetUp() override { KwCtrlsInitialize(); }
  void TearDown() override {
    VclVer = 1;
    RealignControlsLocked = 0;
    ForceCheckLabelPosX = false;
    DefaultFontSize = 8;
    if (KwThemeManager->CurrentTheme() != wtWinXp) KwThemeManager->SetCurrentTheme(wtWinXp);
  }
  // A shown form with a column of own controls at Left 100.
  TForm* FormWithColumn(std::vector<TThemeProbe*>& ctls, std::initializer_list<int> minSpaces) {
    TForm* f = TForm::CreateNew(nullptr);
    f->SetBounds(0, 0, 400, 300);
    int top = 10;
    const char* captions[] = {"a", "b", "c", "d"};
    int i = 0;
    for (int ms : minSpaces) {
      auto* c = new TThemeProbe(f);
      c->SetParent(f);
      c->SetBounds(100, top, 80, 20);
      c->SetCaption(captions[i++]);
      c->SetMinSpace(ms);
      ctls.push_back(c);
      top += 30;
    }
    f->Show();
    return f;
  }
};

TEST_F(KwCtrls, ColourMathRoundsHalfToEvenAndClamps) {
  struct Case {
    TColor In;
    int Percent;
    bool Light;
    TColor Out;
  } cases[] = {
      {0x00808080, 50, false, 0x00404040},
      {0x00C8C8C8, 150, false, 0x00FFFFFF},
      {clBlack, 50, true, 0x00808080},  // 127.5 -> 128
      {clWhite, 50, true, clWhite},
      {0x00010203, 50, false, 0x00000102},  // 0.5 -> 0, 1 -> 1, 1.5 -> 2
      {clBtnFace, 100, false, ColorToRGB(clBtnFace)},  // system colours resolved
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.Light ? LightColor(c.In, c.Percent) : ShadowColor(c.In, c.Percent), c.Out)
        << std::hex << c.In << " " << std::dec << c.Percent;
}

TEST_F(KwCtrls, DefaultCanvasIsRebuiltOnlyWhenTheFontChanges) {
  TCanvas* a = DefaultCanvas();
  TBitmap* owner = InternalBitmap;
  EXPECT_EQ(DefaultCanvas(), a);
  EXPECT_EQ(InternalBitmap, owner);
  EXPECT_EQ(DefaultToOffsetInc, 0);
  EXPECT_EQ(a->Font().Size(), 8);
  DefaultFontSize = 16;
  TCanvas* b = DefaultCanvas();
  EXPECT_EQ(b->Font().Size(), 16);
  EXPECT_EQ(b->Font().Name(), DefaultFontName);
  EXPECT_GT(DefaultToOffsetInc, 0);
  DefaultFontSize = 8;
  EXPECT_EQ(DefaultCanvas()->Font().Size(), 8);
  EXPECT_EQ(DefaultToOffsetInc, 0);
}

TEST_F(KwCtrls, LeftCaptionsOfAColumnTakeTheWidestWidth) {
  std::vector<TThemeProbe*> c;
  std::unique_ptr<TForm> f(FormWithColumn(c, {30, 50, 40}));
  auto* other = new TThemeProbe(f.get());
  other->SetParent(f.get());
  other->SetBounds(300, 10, 60, 20);
  other->SetCaption("d");
  int h = DefaultCanvas()->TextHeight("T") + 2;
  for (int i = 0; i < 3; ++i) {
    TKwLabel* l = c[i]->CaptionLabel();
    EXPECT_TRUE(l->Visible());
    EXPECT_EQ(l->BoundsRect(), Bounds(44, c[i]->Top() + 2, 56, h)) << i;
    EXPECT_EQ(l->Parent(), f.get());
  }
  TRect otherLabel = other->CaptionLabel()->BoundsRect();
  c[0]->CaptionLabel()->SetLeft(0);
  RealignControlsX(f.get(), 100);
  EXPECT_EQ(c[0]->CaptionLabel()->Left(), 44);
  EXPECT_EQ(other->CaptionLabel()->BoundsRect(), otherLabel);
  // A caption of nothing hides the label; DefaultCaption stands in for none.
  c[2]->SetCaption("   ");
  EXPECT_EQ(c[2]->Caption(), " ");
  EXPECT_FALSE(c[2]->CaptionLabel()->Visible());
  c[2]->SetDefaultCaption("  Défaut ");
  c[2]->SetCaption("");
  EXPECT_EQ(c[2]->CaptionLabel()->Caption(), "Défaut");
  EXPECT_TRUE(c[2]->CaptionLabel()->Visible());
}

TEST_F(KwCtrls, LockedLayoutLeavesCaptionsUnlessForced) {
  std::vector<TThemeProbe*> c;
  std::unique_ptr<TForm> f(FormWithColumn(c, {30}));
  TKwLabel* l = c[0]->CaptionLabel();
  TRect before = l->BoundsRect();
  RealignControlsLocked = 1;
  c[0]->SetBounds(150, 50, 80, 20);
  EXPECT_EQ(l->BoundsRect(), before);
  ForceCheckLabelPosX = true;
  c[0]->SetTop(60);
  EXPECT_EQ(l->Top(), 62);          // placed again ...
  EXPECT_EQ(l->Left(), before.Left);  // ... but the column is not lined up
  RealignControlsX(f.get(), INT_MAX);
  EXPECT_EQ(l->Left(), before.Left);
}

TEST_F(KwCtrls, HiddenControlHidesItsLabelExceptInTheDesigner) {
  std::vector<TThemeProbe*> c;
  std::unique_ptr<TForm> f(FormWithColumn(c, {0, 0}));
  c[0]->SetVisible(false);
  EXPECT_FALSE(c[0]->CaptionLabel()->Visible());
  c[1]->SetDesigning(true);
  c[1]->SetVisible(false);
  EXPECT_TRUE(c[1]->CaptionLabel()->Visible());
}

TEST_F(KwCtrls, TryToSetFocusShowsThePageFirstAndNeverRaises) {
  std::unique_ptr<TForm> f(TForm::CreateNew(nullptr));
  f->SetBounds(0, 0, 300, 200);
  auto* pages = new TPages(f.get());
  pages->SetParent(f.get());
  pages->SetBounds(0, 0, 200, 100);
  auto* p0 = new TPage(pages, 0);
  auto* p1 = new TPage(pages, 1);
  pages->Show(0);
  auto* target = new TThemeProbe(f.get());
  target->SetParent(p1);
  target->SetBounds(100, 10, 60, 20);
  f->Show();
  Application->ProcessMessages();
  EXPECT_FALSE(target->CanFocus());
  TryToSetFocus(target);
  EXPECT_EQ(pages->TabIndex, 1);
  EXPECT_TRUE(p1->Visible());
  EXPECT_FALSE(p0->Visible());
  EXPECT_TRUE(target->Focused());
  auto* disabled = new TThemeProbe(f.get());
  disabled->SetParent(p0);
  disabled->SetEnabled(false);
  EXPECT_NO_THROW(TryToSetFocus(disabled));
  EXPECT_EQ(pages->TabIndex, 0);
}

TEST_F(KwCtrls, ThemeChangeReachesEveryControlOfEveryForm) {
  std::unique_ptr<TForm> f1(TForm::CreateNew(nullptr));
  std::unique_ptr<TForm> f2(TForm::CreateNew(nullptr));
  auto* a = new TThemeProbe(f1.get());
  a->SetParent(f1.get());
  auto* b = new TThemeProbe(f2.get());  // owned by the form, not a child of it
  auto* inner = new TThemeProbe(f2.get());
  inner->SetParent(f2.get());
  KwThemeManager->SetCurrentTheme(wtWinXp);
  EXPECT_EQ(a->Count + b->Count + inner->Count, 0);
  KwThemeManager->SetCurrentTheme(wtWin32);
  for (TThemeProbe* p : {a, b, inner}) {
    EXPECT_EQ(p->Count, 1);
    EXPECT_EQ(p->LastW, wtWinXp);
    EXPECT_EQ(p->LastL, wtWin32);
  }
  EXPECT_EQ(a->BorderStyle(), bsSingle);
  EXPECT_EQ(a->BorderWidth(), 0);
  EXPECT_TRUE(a->Ctl3D());
  KwThemeManager->SetCurrentTheme(wtWinXp);
  EXPECT_EQ(a->BorderStyle(), bsNone);
  EXPECT_EQ(a->BorderWidth(), 2);
  EXPECT_EQ(KwThemeManager->PreviousTheme(), wtWin32);
  // AddControl applies the current theme to one control.
  auto* c = new TThemeProbe(f1.get());
  KwThemeManager->AddControl(c);
  EXPECT_EQ(c->Count, 1);
  EXPECT_EQ(c->LastL, wtWinXp);
}

bool SamePixels(TBitmap& a, TBitmap& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      if (a.Canvas().Pixel(x, y) != b.Canvas().Pixel(x, y)) return false;
  return true;
}

TEST_F(KwCtrls, LevelImagesFollowVclVerChanged) {
  // Images of a level stay registered once shown: start from a fresh image
  // manager so that level 1 is seen before any other.
  KwCtrlsFinalize();
  delete KwBmpManager;
  KwBmpManager = nullptr;
  KwCtrlsInitialize();
  ASSERT_NE(KwBmpManager->GetBitmapID("imgSearch"), -1);
  for (const char* n : {"SpeedButtonXP", "BtDropDownXP", "SortArrowUp", "SortArrowDown", "BtnSeekListXP"})
    EXPECT_NE(KwBmpManager->GetBitmapID(n), -1) << n;
  EXPECT_EQ(KwBmpManager->GetBitmapID("SortArrowUp"), FArrowUp);
  VclVer = 1;
  VclVerChanged();
  EXPECT_EQ(KwBmpManager->GetBitmapID("BtnPrior2XP"), -1);
  EXPECT_EQ(KwBmpManager->GetBitmapID("BtnPriorMV"), -1);
  EXPECT_EQ(KwPictures.SbVertNorm, KwThemeManager->Form->Picture("SbVertNorm"));

  VclVer = 4;
  VclVerChanged();
  TBitmap shown;
  KwBmpManager->GetBitmap("BtnKeyCancel2XP", shown);
  EXPECT_TRUE(SamePixels(shown, *KwThemeManager->Form->Picture("BtnCancel4")));
  EXPECT_EQ(KwPictures.SbVertNorm, KwThemeManager->Form->Picture("SbVertNorm4"));
  EXPECT_EQ(GutterBitmap, KwThemeManager->Form->Picture("MenuGutter4"));

  // A later level shows its own pictures under the same names.
  VclVer = 3;
  VclVerChanged();
  KwBmpManager->GetBitmap("BtnKeyCancel2XP", shown);
  EXPECT_TRUE(SamePixels(shown, *KwThemeManager->Form->Picture("BtnCancel2XP")));
  EXPECT_EQ(GutterBitmap, KwThemeManager->Form->Picture("MenuGutter"));
  VclVer = 2;
  VclVerChanged();
  EXPECT_NE(KwBmpManager->GetBitmapID("BtnSeekCancelMV"), -1);
  VclVer = 1;
  VclVerChanged();
}

TEST_F(KwCtrls, ApplicationStartReadsTheLevelAndBuildsTheEditPopup) {
  struct Case {
    int Level;
    bool Inside;
  } cases[] = {{1, false}, {3, true}, {4, true}, {5, false}, {6, true}};
  for (const Case& c : cases) {
    PAR_I.PutItem("VclVer", c.Level);
    InternalInitApplication(nullptr);
    EXPECT_EQ(VclVer, c.Level);
    EXPECT_EQ(InsideMode, c.Inside) << c.Level;
  }
  ASSERT_TRUE(EditPopup);
  ASSERT_TRUE(EmptyPopup);
  EXPECT_EQ(EmptyPopup->Items()->Count(), 0);
  TMenuItem* items = EditPopup->Items();
  ASSERT_EQ(items->Count(), 8);
  EXPECT_EQ(items->Items(0), imCancel);
  EXPECT_TRUE(items->Items(1)->IsLine());
  EXPECT_EQ(imCut->Caption(), "Couper");
  EXPECT_EQ(imPaste->Caption(), "Coller");
  EXPECT_EQ(items->Items(7), imSelectAll);
  EXPECT_EQ(imSelectAll->Caption(), "Sélectionner tout");
  EXPECT_TRUE(TempPopupItems);
  PAR_I.PutItem("VclVer", 1);
  InternalInitApplication(nullptr);
  InsideMode = false;
}

TEST_F(KwCtrls, OpeningAFormScalesItAndLocksTheLayout) {
  std::unique_ptr<TForm> f(TForm::CreateNew(nullptr));
  f->SetBounds(0, 0, 200, 100);
  auto* c = new TThemeProbe(f.get());
  c->SetParent(f.get());
  c->SetBounds(100, 20, 80, 20);
  DefaultScaleCoeff = 150;
  KwInternalOpenForm(f.get());
  DefaultScaleCoeff = 100;
  EXPECT_EQ(c->BoundsRect(), Bounds(150, 30, 120, 30));
  EXPECT_EQ(f->Font().Name(), DefaultFontName);
  EXPECT_EQ(RealignControlsLocked, 1);
}

TEST_F(KwCtrls, FillHelpersPaintTheirPixels) {
  TBitmap b(10, 10);
  b.Canvas().Brush().Color = clWhite;
  b.Canvas().FillRect(Rect(0, 0, 10, 10));
  b.Canvas().SetBkColor(clLime);
  FillRectEx(b.Canvas(), Rect(2, 2, 5, 5), clRed);
  EXPECT_EQ(b.Canvas().Pixel(2, 2), clRed);
  EXPECT_EQ(b.Canvas().Pixel(4, 4), clRed);
  EXPECT_EQ(b.Canvas().Pixel(5, 5), clWhite);
  EXPECT_EQ(b.Canvas().BkColor(), clLime);
  RectangleEx(b.Canvas(), Rect(5, 5, 10, 10), clBlue);
  EXPECT_EQ(b.Canvas().Pixel(5, 5), clBlue);
  EXPECT_EQ(b.Canvas().Pixel(9, 9), clBlue);
  EXPECT_EQ(b.Canvas().Pixel(9, 5), clBlue);
  EXPECT_EQ(b.Canvas().Pixel(7, 7), clWhite);
  EXPECT_EQ(b.Canvas().Pen().Color, clBlack);
}

TEST_F(KwCtrls, PopupHandlerOnlyInsideTheClientArea) {
  std::unique_ptr<TForm> f(TForm::CreateNew(nullptr));
  f->SetBounds(50, 50, 200, 100);
  f->Show();
  int calls = 0;
  TKwPopupEvent h = [&](TObject* s, TPoint) {
    EXPECT_EQ(s, f.get());
    ++calls;
  };
  ProcessPopup(f.get(), h, f->ClientToScreen({10, 10}));
  ProcessPopup(f.get(), h, f->ClientToScreen({500, 10}));
  ProcessPopup(f.get(), nullptr, f->ClientToScreen({10, 10}));
  EXPECT_EQ(calls, 1);
}

TEST_F(KwCtrls, GlyphCellsOfTheStrips) {
  int off = -1;
  EXPECT_EQ(CheckGlyph(true, false, false, false, off), KwPictures.ListCheckBox.get());
  EXPECT_EQ(off, 0);
  CheckGlyph(true, true, true, false, off);
  EXPECT_EQ(off, 70);
  CheckGlyph(true, true, true, true, off);
  EXPECT_EQ(off, 84);
  CheckGlyph(false, true, false, false, off);
  EXPECT_EQ(off, 98);
  CheckGlyph(false, false, true, true, off);
  EXPECT_EQ(off, 42);
  EXPECT_EQ(DropDownGlyph(true, false, true, off), KwPictures.ComboBoxXP);
  EXPECT_EQ(off, 14);
  DropDownGlyph(false, true, true, off);
  EXPECT_EQ(off, 42);
  EXPECT_EQ(ComboButtonWidth(), 15);
  KwThemeManager->SetCurrentTheme(wtWin32);
  EXPECT_EQ(DropDownGlyph(true, true, false, off), KwThemeManager->SystemBitmaps[10].get());
  EXPECT_EQ(off, 0);
  EXPECT_EQ(ComboButtonWidth(), KwThemeManager->SystemBitmaps[10]->Width());
}

TEST_F(KwCtrls, EveryThemePictureExistsAtItsSizeAndTheSheetRenders) {
  const auto& specs = KwThemePictureSpecs();
  EXPECT_GE(specs.size(), 150u);
  TFctrl& form = *KwThemeManager->Form;
  // A sheet of every picture, the arrow bitmaps and the reference colours.
  const int cellW = 160, cols = 8;
  int rows = static_cast<int>(specs.size() + 13 + KwThemePanelColors().size() + cols - 1) / cols;
  TBitmap sheet(cellW * cols, 0);
  int rowH = 0;
  for (const auto& s : specs) rowH = std::max(rowH, std::min(s.Height, 160) + 14);
  sheet.SetSize(cellW * cols, rows * rowH);
  sheet.Canvas().Brush().Color = 0x00E0E0E0;
  sheet.Canvas().FillRect(Rect(0, 0, sheet.Width(), sheet.Height()));
  int cell = 0;
  auto place = [&](const std::string& label, TBitmap* pic) {
    int x = (cell % cols) * cellW, y = (cell / cols) * rowH;
    sheet.Canvas().Brush().Style = bsClear;
    sheet.Canvas().Font().SetSize(7);
    sheet.Canvas().TextOut(x + 2, y, label);
    if (pic) sheet.Canvas().Draw(x + 2, y + 12, *pic);
    ++cell;
  };
  for (const auto& s : specs) {
    TBitmap* p = form.Picture(s.Name);
    ASSERT_TRUE(p) << s.Name;
    EXPECT_EQ(p->Width(), s.Width) << s.Name;
    EXPECT_EQ(p->Height(), s.Height) << s.Name;
    place(s.Name, p);
  }
  for (int i = 0; i < 13; ++i) {
    ASSERT_TRUE(KwThemeManager->SystemBitmaps[i]);
    place("arrow " + std::to_string(i), KwThemeManager->SystemBitmaps[i].get());
  }
  for (const auto& [name, color] : KwThemePanelColors()) {
    EXPECT_EQ(form.PanelColor(name), color);
    TBitmap swatch(40, 20);
    swatch.Canvas().Brush().Color = color;
    swatch.Canvas().FillRect(Rect(0, 0, 40, 20));
    place(name, &swatch);
  }
  EXPECT_EQ(form.PanelColor("BorderColor"), 0x00962D00);
  EXPECT_EQ(form.PanelColor("Unknown"), clNone);
  tavtest::TempDir dir;
  std::string file = dir.Path() + "/theme-sheet.png";
  sheet.SaveToFileAs(file);
  TBitmap back;
  back.LoadFromFile(file);
  EXPECT_EQ(back.Width(), sheet.Width());
  EXPECT_EQ(back.Height(), sheet.Height());
  if (const char* keep = getenv("TAV_KEEP_THEME_SHEET")) sheet.SaveToFileAs(keep);

  // Strip layouts: the rows between cells hold no cell.
  TBitmap* check = form.Picture("CheckBoxXP");
  for (int gap = 13; gap < 111; gap += 14) EXPECT_EQ(check->Canvas().Pixel(6, gap), clWhite) << gap;
  EXPECT_NE(check->Canvas().Pixel(0, 0), clWhite);
  TBitmap* speed = form.Picture("SpeedButtonXP");
  for (int gap : {38, 77, 116}) EXPECT_EQ(speed->Canvas().Pixel(16, gap), 0x00808000) << gap;
  EXPECT_EQ(speed->Canvas().Pixel(0, 0), 0x00808000);  // the transparent corner
  TBitmap* button = form.Picture("ButtonXP");
  for (int gap : {23, 47, 71, 95}) EXPECT_EQ(button->Canvas().Pixel(37, gap), clWhite) << gap;
  // The checker pattern.
  TBitmap& checker = *KwThemeManager->CheckerBitmap;
  EXPECT_EQ(checker.Canvas().Pixel(0, 0), ColorToRGB(clBtnHighlight));
  EXPECT_EQ(checker.Canvas().Pixel(1, 0), ColorToRGB(clBtnFace));
  EXPECT_EQ(checker.Canvas().Pixel(1, 1), ColorToRGB(clBtnHighlight));
}

}  // namespace

TAV_DEFINE_COMPONENT(TThemeProbe, TKwCustomControl, m) {}
