// The review pictures of the page control with a navigator at each style
// level, and of the expression edit, the search field and the source
// editor, drawn offscreen.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "KwSheetTest.h"
#include "TavVcl/controls/KwNav.h"
#include "TavVcl/controls/KwPageControl.h"
#include "TavVcl/controls/KwSearchEdit.h"
#include "TavVcl/controls/KwSynEdit.h"
#include "TavVcl/controls/KwXpressCtrl.h"

namespace {

using PagesSheet = KwSheetTest;

std::unique_ptr<TForm> PagesForm(const std::string& Title) {
  std::unique_ptr<TForm> f(TForm::CreateNew(nullptr));
  f->SetCaption(Title);
  f->SetBounds(20, 20, 460, 260);
  f->SetColor(clBtnFace);
  TForm* form = f.get();
  auto* nav = new TKwCustomNav(form);
  nav->SetParent(form);
  nav->SetBounds(8, 8, 440, 22);
  auto* pc = new TKwPageControl(form);
  pc->SetParent(form);
  pc->SetBounds(8, 40, 440, 200);
  pc->SetNavigator(nav);
  for (const char* caption : {"Général", "Tarifs", "Stock", "Nomenclature", "Documents"}) pc->NewPage(caption);
  pc->Pages(1)->SetImage("BtnAddXP");
  pc->Pages(3)->SetTabVisible(false);
  auto* edit = new TKwEdit(form);
  edit->SetParent(pc->Pages(0));
  edit->SetBounds(12, 12, 160, 21);
  edit->SetText("ART-0001");
  pc->SetActivePage(pc->Pages(0));
  return f;
}

TEST_F(PagesSheet, PageControlWithNavigatorAtEachLevel) {
  for (int level = 1; level <= 5; ++level) {
    VclVer = level;
    VclVerChanged();
    std::unique_ptr<TForm> form = PagesForm("Article");
    form->Show();
    TBitmap shot;
    PaintTo(form.get(), shot);
    EXPECT_GT(shot.Width(), 400);
    auto* nav = dynamic_cast<TKwCustomNav*>(form->Components(0));
    ASSERT_NE(nav, nullptr);
    EXPECT_EQ(nav->SearchEdit() != nullptr, level >= 5);
    if (TKwSearchEdit* s = nav->SearchEdit()) {
      EXPECT_GT(s->Left(), 0);
      EXPECT_GE(s->Top(), 0);
    }
    Save(shot, "pages-nav-level" + std::to_string(level) + ".png");
  }
}

TEST_F(PagesSheet, PagesOnTwoLinesAndScrolledTabs) {
  std::unique_ptr<TForm> f(TForm::CreateNew(nullptr));
  f->SetBounds(20, 20, 460, 250);
  f->SetColor(clBtnFace);
  auto* multi = new TKwPageControl(f.get());
  multi->SetParent(f.get());
  multi->SetBounds(8, 8, 210, 200);
  multi->SetMultiLine(true);
  auto* single = new TKwPageControl(f.get());
  single->SetParent(f.get());
  single->SetBounds(230, 8, 210, 200);
  for (const char* caption : {"Un", "Deux", "Trois", "Quatre", "Cinq", "Six"}) {
    multi->NewPage(caption);
    single->NewPage(caption);
  }
  multi->SetActivePage(multi->Pages(1));
  KwThemeManager->SetCurrentTheme(wtWinXp);
  f->Show();
  TBitmap shot;
  PaintTo(f.get(), shot);
  Save(shot, "pages-multiline-scrolled-xp.png");
  EXPECT_TRUE(single->ScrollVisible());
}

TEST_F(PagesSheet, ExpressionSearchAndSourceEditors) {
  VclVer = 5;
  VclVerChanged();
  std::unique_ptr<TForm> f(TForm::CreateNew(nullptr));
  f->SetBounds(20, 20, 460, 300);
  f->SetColor(clBtnFace);
  auto* formula = new TKwXpressCtrl(f.get());
  formula->SetParent(f.get());
  formula->SetBounds(8, 8, 210, 21);
  formula->SetExpression("(12 + 30) * 2");
  auto* result = new TKwXpressCtrl(f.get());
  result->SetParent(f.get());
  result->SetBounds(230, 8, 210, 21);
  result->SetExpression("(12 + 30) * 2");
  result->SetMode(xmResult);
  auto* search = new TKwSearchEdit(f.get());
  search->SetParent(f.get());
  search->SetBounds(8, 40, 210, 21);
  search->SetPlaceholder("Filtrer");
  auto* typed = new TKwSearchEdit(f.get());
  typed->SetParent(f.get());
  typed->SetBounds(230, 40, 210, 21);
  typed->SetText("vis+écrou");
  auto* source = new TKwSynEdit(f.get());
  source->SetParent(f.get());
  source->SetBounds(8, 72, 432, 200);
  source->SetText(
      "{ Remise par quantité }\n"
      "var Qte: Integer;\n"
      "begin\n"
      "  Qte := $20 + 12;\n"
      "  if Qte > 10 then\n"
      "    Result := 'Remise ' + FloatToStr(0.05)\n"
      "  else\n"
      "    Result := '';  // aucune\n"
      "end;");
  f->Show();
  TBitmap shot;
  PaintTo(f.get(), shot);
  Save(shot, "xpress-search-source-editor.png");
  EXPECT_EQ(result->Text(), "84");
}

}  // namespace
