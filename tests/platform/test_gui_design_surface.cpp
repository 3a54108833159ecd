// Drawing over a design surface and the controls a designer moves: the
// overlay's outlines over the children, the marks, controls kept above
// their siblings, z-order moves, a batch of moves applied at once, the
// position hint window, and a picture of a designed form with all of them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "TestDb.h"
#include "platform/gui/DeferredMoves.h"
#include "platform/gui/DesignHook.h"
#include "platform/gui/DesignOverlay.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Hints.h"
#include "platform/gui/StdCtrls.h"
#include "PlatformGui.h"

namespace {

TColor PixelOf(TWinControl* c, int x, int y) {
  TBitmap shot;
  PaintTo(c, shot);
  return ColorToRGB(shot.Canvas().Pixel(x, y));
}

TPanel* Colored(platformtest::Window& w, int x, int y, int wd, int ht, TColor color) {
  auto* p = w.Add<TPanel>(x, y, wd, ht);
  p->SetBevelOuter(bvNone);
  p->SetColor(color);
  return p;
}

TEST(GuiDesignSurface, OutlinesLieOverTheChildrenAndDrawingTwiceErases) {
  platformtest::Window w;
  w.form.SetColor(clWhite);
  Colored(w, 50, 50, 100, 80, clYellow);
  w.Show();
  TDesignOverlay overlay(&w.form);
  const TRect r = Rect(40, 40, 120, 100);  // across the yellow child
  overlay.DrawOutline(r, osDrag);
  EXPECT_EQ(overlay.Outlines().size(), 1u);
  EXPECT_EQ(PixelOf(&w.form, 60, 40), RGB(128, 128, 128));  // the outline's top, over the form
  EXPECT_EQ(PixelOf(&w.form, 60, 98), RGB(128, 128, 128));  // its bottom, over the child
  EXPECT_EQ(PixelOf(&w.form, 80, 80), ColorToRGB(clYellow));  // inside: the child shows

  overlay.DrawOutline(r, osDrag);  // erased
  EXPECT_TRUE(overlay.Outlines().empty());
  EXPECT_EQ(PixelOf(&w.form, 60, 98), ColorToRGB(clYellow));

  // A rubber band: dotted, one pixel, inverting what it covers (white on
  // black, black on white); children made later stay below it.
  overlay.DrawOutline(Rect(10, 10, 200, 150), osBand);
  Colored(w, 5, 140, 100, 50, clBlack);
  overlay.DrawOutline(Rect(0, 0, 1, 1), osDrag);
  int onChild = 0, onForm = 0;
  for (int x = 20; x < 60; ++x) {
    onChild += PixelOf(&w.form, x, 149) == clWhite;
    onForm += PixelOf(&w.form, x + 120, 149) == clBlack;
  }
  EXPECT_GT(onChild, 10);
  EXPECT_LT(onChild, 40);  // dotted
  EXPECT_GT(onForm, 10);
  EXPECT_LT(onForm, 40);
  EXPECT_EQ(PixelOf(&w.form, 20, 148), clBlack);  // one pixel
  overlay.Clear();
  EXPECT_EQ(PixelOf(&w.form, 20, 149), clBlack);

  // A freed surface is let go of.
  auto* surface = Colored(w, 250, 10, 100, 100, clAqua);
  TDesignOverlay onPanel(surface);
  onPanel.DrawOutline(Rect(0, 0, 10, 10), osLine);
  delete surface;
  EXPECT_EQ(onPanel.Surface(), nullptr);
  onPanel.DrawOutline(Rect(0, 0, 10, 10), osLine);
}

TEST(GuiDesignSurface, MarksAreDrawnOnTheControlsCanvas) {
  TBitmap b;
  b.SetSize(60, 40);
  b.Canvas().SetBrushColor(clWhite);
  b.Canvas().FillRect(Rect(0, 0, 60, 40));
  DrawCornerMarks(b.Canvas(), Rect(0, 0, 60, 40));
  for (TPoint p : {TPoint{0, 0}, TPoint{57, 2}, TPoint{4, 39}, TPoint{59, 35}})
    EXPECT_EQ(ColorToRGB(b.Canvas().Pixel(p.X, p.Y)), RGB(0, 0, 128));
  EXPECT_EQ(ColorToRGB(b.Canvas().Pixel(30, 20)), clWhite);
  EXPECT_EQ(ColorToRGB(b.Canvas().Pixel(5, 5)), clWhite);
  EXPECT_EQ(CornerMarkRect(Rect(0, 0, 60, 40), 3), Rect(55, 35, 60, 40));

  TFont font;
  font.SetName("Tahoma");
  font.SetSize(8);
  font.SetColor(clWhite);
  b.Canvas().FillRect(Rect(0, 0, 60, 40));
  DrawTabOrderLabel(b.Canvas(), 7, font);
  EXPECT_EQ(ColorToRGB(b.Canvas().Pixel(1, 1)), ColorToRGB(clRed));
  EXPECT_EQ(ColorToRGB(b.Canvas().Pixel(50, 30)), clWhite);
  b.Canvas().FillRect(Rect(0, 0, 60, 40));
  DrawDataMark(b.Canvas(), font);
  EXPECT_EQ(ColorToRGB(b.Canvas().Pixel(1, 1)), ColorToRGB(clRed));
}

TEST(GuiDesignSurface, ControlsKeptAboveStayOnTopOfTheirSiblings) {
  platformtest::Window w;
  auto* c1 = Colored(w, 0, 0, 100, 100, clYellow);
  auto* handle = Colored(w, 40, 40, 5, 5, clBlue);
  handle->SetKeepAbove(true);
  w.Show();
  auto* c2 = Colored(w, 20, 20, 100, 100, clLime);  // made after, over c1
  EXPECT_EQ(w.form.Controls(w.form.ControlCount() - 1), handle);
  EXPECT_EQ(PixelOf(&w.form, 42, 42), ColorToRGB(clBlue));
  c1->BringToFront();
  EXPECT_EQ(w.form.Controls(w.form.ControlCount() - 1), handle);
  EXPECT_EQ(w.form.Controls(w.form.ControlCount() - 2), c1);
  EXPECT_EQ(PixelOf(&w.form, 42, 42), ColorToRGB(clBlue));
  EXPECT_EQ(FindVCLWindow(handle->ClientToScreen({1, 1})), handle);

  // One control above or below another.
  c1->PlaceBelow(c2);
  EXPECT_EQ(w.form.Controls(0), c1);
  EXPECT_EQ(PixelOf(&w.form, 30, 30), ColorToRGB(clLime));
  c1->PlaceAbove(c2);
  EXPECT_EQ(w.form.Controls(1), c1);
  EXPECT_EQ(PixelOf(&w.form, 30, 30), ColorToRGB(clYellow));
  EXPECT_EQ(w.form.Controls(2), handle);
  c1->PlaceAbove(handle);  // the kept control stays on top
  EXPECT_EQ(w.form.Controls(2), handle);
}

TEST(GuiDesignSurface, ABatchOfMovesAppliesAtOnce) {
  platformtest::Window w;
  auto* a = w.Add<TPanel>(0, 0, 10, 10);
  auto* b = w.Add<TPanel>(20, 0, 10, 10);
  auto* gone = w.Add<TPanel>(40, 0, 10, 10);
  w.Show();
  {
    TDeferredMoves dropped;
    dropped.Move(a, Bounds(100, 100, 10, 10));
  }
  EXPECT_EQ(a->Left(), 0);
  TDeferredMoves moves;
  moves.Move(a, Bounds(5, 6, 10, 10));
  moves.Move(b, Bounds(50, 60, 10, 10), false);
  moves.Move(gone, Bounds(1, 1, 1, 1));
  moves.Move(a, Bounds(7, 8, 10, 10));  // the later move of a control wins
  EXPECT_EQ(moves.Count(), 3);
  EXPECT_EQ(a->Left(), 0);
  delete gone;
  moves.Apply();
  EXPECT_EQ(a->BoundsRect(), Bounds(7, 8, 10, 10));
  EXPECT_EQ(b->BoundsRect(), Bounds(50, 60, 10, 10));
  EXPECT_FALSE(b->Visible());
  EXPECT_EQ(moves.Count(), 0);
}

TEST(GuiDesignSurface, TheHintWindowStaysInsideTheDesktopWithoutTakingTheFocus) {
  platformtest::Window w;
  auto* edit = w.Add<TEdit>(10, 10, 100, 22);
  w.Show();
  edit->SetFocus();
  THintWindow hint(nullptr);
  TRect r = hint.CalcHintRect(Screen->Width(), "Left = 10  AbsLeft = 10\nTop = 20  AbsTop = 20");
  EXPECT_GT(r.Width(), 20);
  EXPECT_GT(r.Height(), 10);
  const TRect desk = Screen->WorkAreaRect();
  TRect outside = Bounds(desk.Right - 10, desk.Bottom - 5, r.Width(), r.Height());
  hint.ActivateHint(outside, "x");
  EXPECT_TRUE(hint.Visible());
  EXPECT_EQ(hint.Left() + hint.Width(), desk.Right);
  EXPECT_EQ(hint.Top() + hint.Height(), desk.Bottom);
  EXPECT_EQ(hint.Height(), r.Height() + 4);
  hint.ActivateHint(Bounds(desk.Left - 50, desk.Top + 10, 30, 20), "x");
  EXPECT_EQ(hint.Left(), desk.Left);
  EXPECT_EQ(FocusedControl(), edit);
  TCreateParams params;
  hint.CreateParams(params);
  EXPECT_TRUE(params.ExStyle & WS_EX_TOPMOST);
  EXPECT_TRUE(params.ExStyle & WS_EX_NOACTIVATE);
  EXPECT_EQ(hint.WMMouseActivate(HTCLIENT), MA_NOACTIVATE);
  hint.ReleaseHandle();
  EXPECT_FALSE(hint.Visible());
  EXPECT_FALSE(hint.HandleAllocated());
}

// A designer of its own for the picture: corner marks on the selected
// controls, tab-order labels on the others.
class TSheetHook : public platformtest::TNullDesignerHook {
public:
  std::vector<TControl*> Selected;
  TFont TabFont;
  TSheetHook() {
    TabFont.SetName("Tahoma");
    TabFont.SetSize(8);
    TabFont.SetColor(clWhite);
  }
  bool IsDesignMsg(TControl* Sender, TMessage& M) override {
    if (M.Msg != WM_PAINT || !Sender->Owner()) return IsKeyMessage(M.Msg) || (M.Msg >= WM_MOUSEMOVE && M.Msg <= WM_MOUSEWHEEL);
    auto& canvas = *reinterpret_cast<TCanvas*>(M.WParam);
    if (std::find(Selected.begin(), Selected.end(), Sender) != Selected.end())
      DrawCornerMarks(canvas, Sender->ClientRect());
    else if (Sender->IsWindowed() && dynamic_cast<TForm*>(Sender) == nullptr)
      DrawTabOrderLabel(canvas, static_cast<TWinControl*>(Sender)->TabOrder(), TabFont);
    return false;
  }
};

TEST(GuiDesignSurface, APictureOfADesignedForm) {
  Application->Initialize();
  std::unique_ptr<TForm> editor(TForm::CreateNew(nullptr));
  editor->SetBounds(0, 0, 560, 400);
  editor->SetColor(RGB(166, 202, 240));
  auto* host = new TPanel(editor.get());
  host->SetParent(editor.get());
  host->SetBounds(8, 8, 544, 384);
  host->SetBevelOuter(bvLowered);
  editor->Show();

  std::unique_ptr<TForm> form(TForm::CreateNew(nullptr));
  form->SetName("FRMarticle");
  form->SetBounds(0, 0, 520, 390);
  TSheetHook hook;
  auto add = [&](auto* c, TWinControl* parent, TRect r, const char* text) {
    c->SetParent(parent);
    c->SetBoundsRect(r);
    c->SetCaption(text);
    return c;
  };
  auto* top = add(new TPanel(form.get()), form.get(), Bounds(0, 0, 520, 40), "");
  top->SetAlign(alTop);
  top->SetColor(RGB(166, 202, 240));
  add(new TLabel(form.get()), top, Bounds(8, 12, 60, 16), "Article :");
  auto* code = add(new TEdit(form.get()), top, Bounds(72, 8, 120, 22), "ART001");
  auto* body = add(new TPanel(form.get()), form.get(), Bounds(8, 48, 496, 260), "");
  body->SetColor(RGB(255, 251, 240));
  add(new TLabel(form.get()), body, Bounds(16, 20, 80, 16), "Libellé :");
  auto* name = add(new TEdit(form.get()), body, Bounds(104, 16, 240, 22), "Vis à tête hexagonale");
  add(new TLabel(form.get()), body, Bounds(16, 52, 80, 16), "Famille :");
  auto* family = add(new TEdit(form.get()), body, Bounds(104, 48, 160, 22), "QUINC");
  add(new TLabel(form.get()), body, Bounds(16, 84, 80, 16), "Prix :");
  auto* price = add(new TEdit(form.get()), body, Bounds(104, 80, 96, 22), "0,42");
  auto* ok = add(new TButton(form.get()), form.get(), Bounds(328, 320, 85, 25), "Valider");
  add(new TButton(form.get()), form.get(), Bounds(420, 320, 85, 25), "Annuler");
  hook.Selected = {family, price};
  form->SetDesigning(true);
  form->SetDesigner(&hook);
  form->EmbedIn(host);
  form->Show();

  // The eight handles of the control being sized, above their siblings.
  std::vector<TPanel*> handles;
  const TRect n = name->BoundsRect();
  const int xm = n.Left + (n.Width() - 5) / 2, ym = n.Top + (n.Height() - 5) / 2;
  for (TPoint p : {TPoint{n.Left - 2, n.Top - 2}, TPoint{xm, n.Top - 2}, TPoint{n.Right - 3, n.Top - 2},
                   TPoint{n.Left - 2, ym}, TPoint{n.Right - 3, ym}, TPoint{n.Left - 2, n.Bottom - 3},
                   TPoint{xm, n.Bottom - 3}, TPoint{n.Right - 3, n.Bottom - 3}}) {
    auto* h = new TPanel(nullptr);
    h->SetBevelOuter(bvNone);
    h->SetColor(RGB(0, 0, 255));
    h->SetParent(body);
    h->SetBounds(p.X, p.Y, 5, 5);
    h->SetKeepAbove(true);
    handles.push_back(h);
  }
  // Outlines of a move under way, and a rubber band.
  TDesignOverlay overlay(form.get());
  for (TControl* c : {static_cast<TControl*>(family), static_cast<TControl*>(price)}) {
    TPoint o = form->ScreenToClient(c->ClientToScreen({0, 0}));
    overlay.DrawOutline(Bounds(o.X + 24, o.Y + 8, c->Width(), c->Height()), osDrag);
  }
  overlay.DrawOutline(Rect(300, 200, 470, 300), osBand);
  (void)code, (void)ok;

  TBitmap shot;
  PaintTo(editor.get(), shot);
  // The handles on top, the marks and labels drawn, the outlines over all.
  TPoint h1 = editor->ScreenToClient(handles[0]->ClientToScreen({2, 2}));
  EXPECT_EQ(ColorToRGB(shot.Canvas().Pixel(h1.X, h1.Y)), RGB(0, 0, 255));
  TPoint mark = editor->ScreenToClient(family->ClientToScreen({1, 1}));
  EXPECT_EQ(ColorToRGB(shot.Canvas().Pixel(mark.X, mark.Y)), RGB(0, 0, 128));
  TPoint label = editor->ScreenToClient(name->ClientToScreen({1, 1}));
  EXPECT_EQ(ColorToRGB(shot.Canvas().Pixel(label.X, label.Y)), ColorToRGB(clRed));

  const char* dir = std::getenv("TAV_SHEET_DIR");
  tavtest::TempDir tmp;
  shot.SaveToFileAs(std::string(dir && *dir ? dir : tmp.Path()) + "/form-designer-surface.png");
  for (TPanel* h : handles) delete h;
  form->SetDesigner(nullptr);
}

}  // namespace
