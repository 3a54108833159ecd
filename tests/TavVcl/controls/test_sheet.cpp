// The review sheets of the control set: edits, buttons and an owner-drawn
// pop-up menu, and the month calendar, drawn offscreen at every style level
// in both themes. With
// TAV_SHEET_DIR set, the sheet is written there (docs/screenshots holds the
// reviewed copy); otherwise into a temporary folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/controls/KwCalendar.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwMenus.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Menus.h"
#include "platform/rtl/DateUtils.h"
#include "TestDb.h"

namespace {

constexpr int kPanelW = 520, kPanelH = 250;

template <class T>
T* AddEdit(TForm* Form, int Row, const std::string& Caption, int X = 90) {
  auto* e = new T(Form);
  e->SetParent(Form);
  e->SetBounds(X, 28 + Row * 24, 150, 21);
  e->SetCaption(Caption);
  return e;
}

// The controls of one panel on a new form; the menu is drawn at its top right.
std::unique_ptr<TForm> BuildPanel(const std::string& Title) {
  std::unique_ptr<TForm> form(TForm::CreateNew(nullptr));
  form->SetBorderStyle(bsNone);
  form->SetBounds(20, 20, kPanelW, kPanelH);
  form->SetColor(clBtnFace);
  auto* title = new TLabel(form.get());
  title->SetParent(form.get());
  title->SetBounds(8, 6, 280, 16);
  title->SetCaption(Title);
  AddEdit<TKwEdit>(form.get(), 0, "Texte")->SetText("Bonjour");
  auto* num = AddEdit<TKwEdit>(form.get(), 1, "Nombre");
  num->SetEditStyle(esNumeric);
  num->SetValue(-1234.5);
  AddEdit<TKwEdit>(form.get(), 2, "Date vide")->SetEditStyle(esDate);
  auto* date = AddEdit<TKwEdit>(form.get(), 3, "Date");
  date->SetEditStyle(esDate);
  date->SetText("17/12/2026");
  auto* combo = AddEdit<TKwEdit>(form.get(), 4, "Liste");
  combo->SetEditStyle(esCombo);
  combo->SetText("Choix 1");
  auto* pwd = AddEdit<TKwEdit>(form.get(), 5, "Mot de passe");
  pwd->SetText("secret");
  pwd->SetPasswordChar(U'*');
  auto* prefix = AddEdit<TKwPrefixEdit>(form.get(), 6, "Préfixe");
  prefix->SetPrefix("ART-");
  prefix->SetText("00042");
  AddEdit<TKwBtnEdit>(form.get(), 7, "Bouton")->SetText("Recherche");
  auto* locked = AddEdit<TKwEdit>(form.get(), 8, "Verrouillé");
  locked->SetText("lecture seule");
  locked->SetEditMode(emLock);
  // Buttons under the menu.
  auto button = [&](const std::string& caption, int x, int y, int w) {
    auto* b = new TKwButton(form.get());
    b->SetParent(form.get());
    b->SetBounds(x, y, w, 25);
    b->SetCaption(caption);
    return b;
  };
  button("&Valider", 300, 150, 80)->SetDefault(true);
  button("&Annuler", 388, 150, 80)->SetEnabled(false);
  auto speed = [&](const std::string& caption, int x, bool flat) {
    auto* b = new TKwSpeedButton(form.get());
    b->SetParent(form.get());
    b->SetBounds(x, 190, 52, 24);
    b->SetCaption(caption);
    b->SetFlat(flat);
    return b;
  };
  speed("Plat", 300, true);
  auto* down = speed("Bas", 356, false);
  down->SetGroupIndex(1);
  down->SetDown(true);
  speed("Cadre", 412, false);
  return form;
}

// The owner-drawn menu as the screen shows it, second entry highlighted.
void CaptureMenu(TBitmap& Shot) {
  TKwPopupMenu menu(nullptr);
  auto add = [&](const std::string& caption) {
    auto* item = new TKwMenuItemEx(&menu);
    item->SetCaption(caption);
    menu.Items()->Add(item);
    return item;
  };
  add("&Ouvrir")->SetShortCut(TextToShortCut("Ctrl+O"));
  add("&Enregistrer")->SetShortCut(TextToShortCut("Ctrl+S"));
  add("-");
  add("&Aperçu")->SetChecked(true);
  add("&Supprimer")->SetEnabled(false);
  const TPoint at{900, 100};
  WhenModal([&] {
    Application->ProcessMessages();
    SimulatePopupHover(1);
    Application->ProcessMessages();
    PaintOpenPopup(Shot);
    SimulatePopupKey(VK_ESCAPE);
  });
  menu.Popup(at.X, at.Y);
}

TEST(ControlSheet, EditsAndMenuAtEveryLevel) {
  Application->Initialize();
  KwCtrlsInitialize();
  SetNowOverride(EncodeDate(2026, 12, 17));
  const int savedVer = VclVer;
  const TKwWinTheme savedTheme = KwThemeManager->CurrentTheme();
  struct Panel {
    int Level;
    TKwWinTheme Theme;
  };
  const Panel panels[] = {{1, wtWin32}, {2, wtWin32}, {3, wtWin32}, {4, wtWin32},
                          {1, wtWinXp}, {2, wtWinXp}, {3, wtWinXp}, {4, wtWinXp}};
  TBitmap sheet, calendars;
  sheet.SetSize(kPanelW * 2, kPanelH * 4);
  calendars.SetSize(220 * 2, 170 * 4);
  sheet.Canvas().SetBrushColor(clWhite);
  sheet.Canvas().FillRect(Rect(0, 0, sheet.Width(), sheet.Height()));
  for (const Panel& p : panels) {
    VclVer = p.Level;
    VclVerChanged();
    KwThemeManager->SetCurrentTheme(p.Theme);
    std::unique_ptr<TForm> form = BuildPanel("VclVer " + std::to_string(p.Level) +
                                             (p.Theme == wtWinXp ? " - thème XP" : " - thème classique"));
    form->Show();
    Application->ProcessMessages();
    TBitmap shot, menu;
    PaintTo(form.get(), shot);
    CaptureMenu(menu);
    int x = (p.Theme == wtWinXp ? 1 : 0) * kPanelW, y = (p.Level - 1) * kPanelH;
    sheet.Canvas().Draw(x, y, shot);
    sheet.Canvas().Draw(x + 300, y + 24, menu);
    EXPECT_EQ(shot.Width(), form->Width());
    EXPECT_GT(menu.Width(), 0);

    std::unique_ptr<TForm> holder(TForm::CreateNew(nullptr));
    holder->SetBorderStyle(bsNone);
    holder->SetBounds(20, 300, 220, 170);
    auto* cal = new TKwCalendar(holder.get());
    cal->SetParent(holder.get());
    cal->SetBounds(8, 6, 0, 0);
    holder->Show();
    Application->ProcessMessages();
    TBitmap calShot;
    PaintTo(holder.get(), calShot);
    calendars.Canvas().Draw(x / kPanelW * 220, y / kPanelH * 170, calShot);
  }
  KwThemeManager->SetCurrentTheme(savedTheme);
  VclVer = savedVer;
  VclVerChanged();
  ClearNowOverride();

  tavtest::TempDir tmp;
  const char* dir = std::getenv("TAV_SHEET_DIR");
  std::string file = (dir && *dir ? std::string(dir) : tmp.Path()) + "/controls-sheet.png";
  sheet.SaveToFileAs(file);
  calendars.SaveToFileAs(file.substr(0, file.rfind('/')) + "/calendar-sheet.png");
  TPicture back;
  back.LoadFromFile(file);
  EXPECT_EQ(back.Width(), kPanelW * 2);
  EXPECT_EQ(back.Height(), kPanelH * 4);
}

}  // namespace
