// The review sheets of the panels, bevels and status bar, the scroll box
// with its bars, the open drop-down calendar, the tracer and the splash
// looks, drawn offscreen. With TAV_SHEET_DIR set they are written there
// (docs/screenshots holds the reviewed copies); otherwise into a temporary
// folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "KwSheetTest.h"
#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/controls/KwCalendar.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/controls/KwScrollBox.h"
#include "TavVcl/controls/KwSplash.h"
#include "TavVcl/controls/KwTracer.h"
#include "TestDb.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/DateUtils.h"

namespace {

class PanelSheet : public KwSheetTest {
protected:
  void SetUp() override {
    KwSheetTest::SetUp();
    SetNowOverride(EncodeDate(2026, 12, 17) + EncodeTime(9, 30, 0, 0));
  }
  void TearDown() override {
    ClearNowOverride();
    KwSheetTest::TearDown();
  }
  // A white sheet of the size.
  static std::unique_ptr<TBitmap> Sheet(int W, int H) {
    auto b = std::make_unique<TBitmap>(W, H);
    b->Canvas().SetBrushColor(clWhite);
    b->Canvas().FillRect(Rect(0, 0, W, H));
    return b;
  }
  template <class T>
  static T* Add(TWinControl* Parent, int L, int Tp, int W, int H) {
    auto* c = new T(Parent->Owner() ? Parent->Owner() : Parent);
    c->SetParent(Parent);
    c->SetBounds(L, Tp, W, H);
    return c;
  }
};

// The panels of one level on a new sizeable form with its status bar.
std::unique_ptr<TForm> PanelsForm(const std::string& Title) {
  std::unique_ptr<TForm> f(TForm::CreateNew(nullptr));
  f->SetBorderStyle(bsSizeable);
  f->SetCaption(Title);
  f->SetBounds(20, 20, 560, 420);
  f->SetColor(clBtnFace);
  TForm* form = f.get();
  auto panel = [&](int L, int T, TBevelBorder B, const std::string& Caption) {
    auto* p = new TKwPanel(form);
    p->SetParent(form);
    p->SetBounds(L, T, 120, 50);
    p->SetBevelBorder(B);
    p->SetCaption(Caption);
    return p;
  };
  panel(10, 30, bbRaised, "bbRaised");
  panel(140, 30, bbLowered, "bbLowered");
  panel(270, 30, bbSingle, "bbSingle");
  panel(400, 30, bbNone, "bbNone");
  auto* titled = panel(10, 110, bbRaised, "");
  titled->SetWidth(250);
  auto* inside = new TLabel(form);
  inside->SetParent(titled);
  inside->SetBounds(8, 12, 200, 16);
  inside->SetCaption("Contenu du panneau titré");
  titled->SetTitle("Titre flottant");
  titled->Ready(false);  // the load step of a form read from its description
  auto* rich = panel(280, 325, bbLowered, "");
  rich->SetWidth(260);
  rich->SetHeight(45);
  rich->SetRichText("{B+}Texte{B-} riche sur {C=clRed}deux{C=clBlack} lignes dans le panneau");
  auto* tools = new TKwToolPanel(form);
  tools->SetParent(form);
  tools->SetBounds(280, 100, 260, 24);
  for (int i = 0; i < 3; ++i) {
    auto* b = new TKwSpeedButton(form);
    b->SetParent(tools);
    b->SetBounds(2 + i * 60, 1, 58, 22);
    b->SetFlat(true);
    b->SetCaption(i == 0 ? "Nouveau" : i == 1 ? "Ouvrir" : "Fermer");
  }
  auto* closed = new TKwDropPanel(form);
  closed->SetParent(form);
  closed->SetBounds(280, 134, 260, 22);
  closed->SetHeaderCaption("Fermé");
  auto* open = new TKwDropPanel(form);
  open->SetParent(form);
  open->SetBounds(280, 166, 260, 22);
  open->SetHeaderCaption("Ouvert");
  open->SetOpen(true);
  // Bevels: each shape in each style, and a bar shape.
  const TKwBevelShape shapes[] = {ibsBox, ibsFrame, ibsTopLine, ibsBottomLine, ibsLeftLine, ibsRightLine};
  const TKwBevelStyle styles[] = {ibsSingle, ibsLowered, ibsRaised};
  for (int s = 0; s < 3; ++s)
    for (int i = 0; i < 6; ++i) {
      auto* b = new TKwBevel(form);
      b->SetParent(form);
      b->SetBounds(10 + i * 44, 190 + s * 44, 36, 36);
      b->SetBevelShape(shapes[i]);
      b->SetBevelStyle(styles[s]);
      b->SetLineWidth(s == 2 ? 2 : 1);
      b->SetSingleColor(clNavy);
    }
  auto* shape = new TKwBarShape(form);
  shape->SetParent(form);
  shape->SetBounds(290, 260, 100, 60);
  shape->SetShape(stRoundRect);
  TBrush brush;
  brush.Color = 0x00F2CDB7;
  shape->SetBrush(brush);
  auto* bar = new TKwStatusBar(form);
  bar->SetParent(form);
  bar->LeftPanel()->SetCaption(" Prêt");
  bar->ClientPanel()->SetCaption(" Article 42 / 1 250");
  bar->RightPanel()->SetCaption(" MAJ");
  bar->DoTimer();
  return f;
}

TEST_F(PanelSheet, PanelsBevelsAndStatusBar) {
  auto sheet = Sheet(560 * 2 + 10, 420 * 2 + 10);
  struct Look {
    int Level;
    TKwWinTheme Theme;
  } looks[] = {{1, wtWin32}, {1, wtWinXp}, {3, wtWinXp}, {4, wtWinXp}};
  for (int i = 0; i < 4; ++i) {
    VclVer = looks[i].Level;
    VclVerChanged();
    KwThemeManager->SetCurrentTheme(looks[i].Theme);
    auto form = PanelsForm("VclVer " + std::to_string(looks[i].Level) +
                           (looks[i].Theme == wtWinXp ? " - thème XP" : " - thème classique"));
    form->Show();
    Application->ProcessMessages();
    TBitmap shot;
    PaintTo(form.get(), shot);
    sheet->Canvas().Draw((i % 2) * 570, (i / 2) * 430, shot);
  }
  Save(*sheet, "panels-sheet.png");
}

TEST_F(PanelSheet, ScrollBoxWithBars) {
  auto sheet = Sheet(2 * 330 + 10, 250);
  for (int i = 0; i < 2; ++i) {
    KwThemeManager->SetCurrentTheme(i == 0 ? wtWin32 : wtWinXp);
    std::unique_ptr<TForm> form(TForm::CreateNew(nullptr));
    form->SetBorderStyle(bsNone);
    form->SetBounds(20, 20, 330, 250);
    form->SetColor(clBtnFace);
    auto* box = new TKwScrollBox(form.get());
    box->SetParent(form.get());
    box->SetBounds(10, 10, 300, 220);
    for (int r = 0; r < 12; ++r) {
      auto* e = new TKwEdit(form.get());
      e->SetParent(box);
      e->SetBounds(90, 8 + r * 26, 300, 21);
      e->SetCaption("Ligne " + std::to_string(r + 1));
      e->SetText("Valeur " + std::to_string((r + 1) * 17));
    }
    form->Show();
    box->Page()->Realign();
    box->VertScrollBar()->SetPosition(60);
    Application->ProcessMessages();
    EXPECT_TRUE(box->HorzScrollBar()->Visible());
    EXPECT_TRUE(box->VertScrollBar()->Visible());
    TBitmap shot;
    PaintTo(form.get(), shot);
    sheet->Canvas().Draw(i * 340, 0, shot);
  }
  Save(*sheet, "scrollbox-sheet.png");
}

TEST_F(PanelSheet, OpenCalendarBelowItsEdit) {
  std::unique_ptr<TForm> form(TForm::CreateNew(nullptr));
  form->SetBorderStyle(bsNone);
  form->SetBounds(100, 100, 300, 230);
  form->SetColor(clBtnFace);
  auto* edit = new TKwEdit(form.get());
  edit->SetParent(form.get());
  edit->SetBounds(80, 12, 120, 21);
  edit->SetCaption("Livraison");
  edit->SetEditStyle(esDate);
  edit->SetText("24/12/2026");
  form->Show();
  edit->SetFocus();
  SimulateKey(VK_F4);
  TKwCalendar* cal = edit->Calendar();
  ASSERT_TRUE(cal && cal->DroppedDown());
  Application->ProcessMessages();
  TBitmap shot, calShot;
  PaintTo(form.get(), shot);
  PaintTo(cal, calShot);
  shot.Canvas().Draw(cal->Left() - form->Left(), cal->Top() - form->Top(), calShot);
  Save(shot, "calendar-open.png");
}

TEST_F(PanelSheet, TracerAndSplashLooks) {
  TraceShow();
  Tracer()->List()->Items().Clear();
  TraceBegin();
  TraceBegin();
  TraceEnd("TBLarticle.Query SELECT * FROM TBLarticle");
  TraceBegin();
  TraceEnd("TBLarticle.ReadPage 1");
  TraceEnd("FRMarticle.Open");
  Application->ProcessMessages();
  TBitmap tracer;
  PaintTo(Tracer(), tracer);
  TraceHide();
  Save(tracer, "tracer.png");

  auto sheet = Sheet(2 * 500 + 10, 2 * 350 + 10);
  const char* texts[] = {"Chargement du dictionnaire...", "Démarrage du serveur...", "Connexion...",
                         "Ouverture des états..."};
  for (int i = 0; i < 4; ++i) {
    RereviruSplash = i == 1;
    RuntimeSplash = i == 2;
    ReportSplash = i == 3;
    Splash(texts[i]);
    ASSERT_NE(FSplash, nullptr);
    Application->ProcessMessages();
    TBitmap shot;
    PaintTo(FSplash, shot);
    sheet->Canvas().Draw((i % 2) * 510, (i / 2) * 360, shot);
    Splash("");
  }
  RereviruSplash = RuntimeSplash = ReportSplash = false;
  Save(*sheet, "splash-sheet.png");
}

}  // namespace
