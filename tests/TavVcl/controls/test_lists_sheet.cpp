// The review sheets of the list box, the combo box, check boxes and radio
// buttons at each style level, and of an open combo box, drawn offscreen.
// With TAV_SHEET_DIR set they are written there (docs/screenshots holds the
// reviewed copies); otherwise into a temporary folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "KwSheetTest.h"
#include "TavVcl/controls/KwCheckBox.h"
#include "TavVcl/controls/KwComboBox.h"
#include "TavVcl/controls/KwLabel.h"
#include "TavVcl/controls/KwListBox.h"
#include "TestDb.h"

namespace {

class ListSheet : public KwSheetTest {};

template <class T>
T* Add(TForm* Form, int L, int Tp, int W, int H, const std::string& Caption, TKwCaptionPos Pos) {
  auto* c = new T(Form);
  c->SetParent(Form);
  c->SetBounds(L, Tp, W, H);
  c->SetCaptionPos(Pos);
  c->SetCaption(Caption);
  return c;
}

// Every control of this family in its states, on one form.
std::unique_ptr<TForm> ListsForm(const std::string& Title, TKwCheckBox*& Focus) {
  std::unique_ptr<TForm> f(TForm::CreateNew(nullptr));
  f->SetBorderStyle(bsSizeable);
  f->SetCaption(Title);
  f->SetBounds(20, 20, 560, 300);
  f->SetColor(clBtnFace);
  TForm* form = f.get();
  // One row: a combo box and a check box beside it.
  auto* unit = Add<TKwComboBox>(form, 90, 12, 130, 21, "Unité", cpLeft);
  for (const char* s : {"Pièce", "Mètre", "Kilogramme"}) unit->Items()->Add(s);
  unit->SetItemIndex(0);
  auto* off = Add<TKwComboBox>(form, 90, 42, 130, 21, "Dépôt", cpLeft);
  off->Items()->Add("Évry");
  off->SetItemIndex(0);
  off->SetEnabled(false);
  Add<TKwCheckBox>(form, 240, 14, 13, 13, "Facturé", cpRight)->SetChecked(true);
  Add<TKwCheckBox>(form, 240, 44, 13, 13, "Désactivé", cpRight)->SetEnabled(false);
  auto* dis = Add<TKwCheckBox>(form, 340, 14, 13, 13, "Réservé (grisé)", cpRight);
  dis->SetChecked(true);
  dis->SetEnabled(false);
  Focus = Add<TKwCheckBox>(form, 340, 44, 13, 13, "Expédié (focus)", cpRight);
  // A list box with its bar and one with check boxes.
  auto* list = Add<TKwListBox>(form, 90, 80, 150, 97, "Villes", cpLeft);
  for (const char* s : {"Château-Thierry", "Évry", "Île-de-France", "Orléans", "Besançon", "Nîmes", "Sète", "Épinal"})
    list->Items()->Add(s);
  list->SetItemIndex(2);
  auto* marks = Add<TKwListBox>(form, 260, 80, 140, 97, "", cpTop);
  marks->SetCheckedList(true);
  for (const char* s : {"Matières", "Pièces", "Énergie"}) marks->Items()->Add(s);
  marks->SetChecked(0, true);
  marks->SetChecked(2, true);
  marks->SetItemIndex(1);
  // Radio buttons: a group with one checked, a disabled one, the check-box style.
  auto* a = Add<TKwRadioButton>(form, 420, 84, 13, 13, "Français", cpRight);
  Add<TKwRadioButton>(form, 420, 106, 13, 13, "Étranger", cpRight);
  a->SetChecked(true);
  auto* c = Add<TKwRadioButton>(form, 420, 128, 13, 13, "Hors zone", cpRight);
  c->SetEnabled(false);
  auto* plain = Add<TKwRadioButton>(form, 420, 150, 13, 13, "Style case", cpRight);
  plain->SetRadioBtnStyle(false);
  plain->SetGroupIndex(1);
  Add<TKwListBox>(form, 90, 190, 150, 60, "Vide", cpLeft);
  return f;
}

TEST_F(ListSheet, ListsCombosAndChecksAtEveryLevel) {
  auto sheet = std::make_unique<TBitmap>(560 * 2 + 10, 300 * 2 + 10);
  sheet->Canvas().SetBrushColor(clWhite);
  sheet->Canvas().FillRect(Rect(0, 0, sheet->Width(), sheet->Height()));
  struct Look {
    int Level;
    TKwWinTheme Theme;
  } looks[] = {{1, wtWin32}, {1, wtWinXp}, {3, wtWinXp}, {4, wtWinXp}};
  for (int i = 0; i < 4; ++i) {
    VclVer = looks[i].Level;
    VclVerChanged();
    KwThemeManager->SetCurrentTheme(looks[i].Theme);
    TKwCheckBox* focus = nullptr;
    auto form = ListsForm("VclVer " + std::to_string(looks[i].Level) +
                              (looks[i].Theme == wtWinXp ? " - thème XP" : " - thème classique"),
                          focus);
    form->Show();
    focus->SetFocus();
    Application->ProcessMessages();
    EXPECT_TRUE(focus->CaptionLabel()->ControlFocused);
    TBitmap shot;
    PaintTo(form.get(), shot);
    sheet->Canvas().Draw((i % 2) * 570, (i / 2) * 310, shot);
  }
  Save(*sheet, "lists-sheet.png");
}

TEST_F(ListSheet, OpenComboBelowItsText) {
  std::unique_ptr<TForm> form(TForm::CreateNew(nullptr));
  form->SetBorderStyle(bsNone);
  form->SetBounds(100, 100, 300, 200);
  form->SetColor(clBtnFace);
  auto* combo = Add<TKwComboBox>(form.get(), 80, 12, 150, 21, "Unité", cpLeft);
  for (const char* s : {"Pièce", "Mètre", "Mètre carré", "Kilogramme", "Litre", "Heure", "Forfait", "Lot", "Carton",
                        "Palette"})
    combo->Items()->Add(s);
  combo->SetText("Mètre carré");
  form->Show();
  combo->SetFocus();
  SimulateKey(VK_F4);
  ASSERT_TRUE(combo->DroppedDown());
  SimulateKey(VK_DOWN);
  Application->ProcessMessages();
  TKwListBox* list = combo->List();
  EXPECT_EQ(list->ItemIndex(), 3);
  EXPECT_EQ(list->Height(), list->GetItemHeight() * 8 + 4);
  TBitmap shot, listShot;
  PaintTo(form.get(), shot);
  PaintTo(list, listShot);
  shot.Canvas().Draw(list->Left() - form->Left(), list->Top() - form->Top(), listShot);
  Save(shot, "combo-open.png");
}

}  // namespace
