// Shows an order screen with a combo box, a list box and check boxes on a
// real display, opens the combo box's list with F4, moves its selection
// down by one and prints "dropped=D focus=F list=X,Y,W,H combo=X,Y,H" (the
// list's screen bounds, the combo's bottom-left screen corner and height).
// With a file name, writes what the screen shows of the form and the list
// to that PNG.
#include <cstdio>
#include <memory>

#include "TavVcl/controls/KwCheckBox.h"
#include "TavVcl/controls/KwComboBox.h"
#include "TavVcl/controls/KwListBox.h"
#include "platform/gui/Forms.h"

int main(int argc, char** argv) {
  Application->Initialize();
  KwCtrlsInitialize();
  std::unique_ptr<TForm> form(TForm::CreateNew(nullptr));
  form->SetCaption("Commande");
  form->SetBounds(60, 60, 380, 240);
  auto* combo = new TKwComboBox(form.get());
  combo->SetParent(form.get());
  combo->SetBounds(90, 12, 150, 21);
  combo->SetCaption("Unité");
  for (const char* s : {"Pièce", "Mètre", "Mètre carré", "Kilogramme", "Litre", "Heure", "Forfait", "Lot", "Carton"})
    combo->Items()->Add(s);
  combo->SetItemIndex(1);
  auto* list = new TKwListBox(form.get());
  list->SetParent(form.get());
  list->SetBounds(90, 50, 150, 97);
  list->SetCaption("Dépôts");
  for (const char* s : {"Évry", "Lyon", "Nantes", "Orléans"}) list->Items()->Add(s);
  list->SetItemIndex(0);
  auto* check = new TKwCheckBox(form.get());
  check->SetParent(form.get());
  check->SetCaptionPos(cpRight);
  check->SetBounds(260, 16, 13, 13);
  check->SetCaption("Facturé");
  check->SetChecked(true);
  form->Show();
  Application->ProcessMessages();
  combo->SetFocus();
  SimulateKey(VK_F4);
  SimulateKey(VK_DOWN);
  Application->ProcessMessages();
  TKwListBox* drop = combo->List();
  const TPoint corner = form->ClientToScreen({combo->Left(), combo->Top() + combo->Height()});
  std::printf("dropped=%d focus=%d list=%d,%d,%d,%d combo=%d,%d,%d\n", combo->DroppedDown() ? 1 : 0,
              combo->Focused() ? 1 : 0, drop->Left(), drop->Top(), drop->Width(), drop->Height(), corner.X, corner.Y,
              combo->Height());
  if (argc > 1) {
    TBitmap shot;
    CaptureScreen(shot, Rect(form->Left() - 10, form->Top() - 30, form->Left() + form->Width() + 10,
                             form->Top() + form->Height() + 10));
    shot.SaveToFileAs(argv[1]);
  }
  return 0;
}
