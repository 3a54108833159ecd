// Shows a small data-entry screen and prints what the screen's resolution
// made of it: "dpi=N font=H text=T" (the logical resolution, the height in
// pixels of an 8-point font, the height of a line of its text). With a file
// name, renders the screen to that PNG, the check box holding the focus.
#include <cstdio>
#include <memory>

#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"

int main(int argc, char** argv) {
  Application->Initialize();
  std::unique_ptr<TForm> form(TForm::CreateNew(nullptr));
  form->SetCaption("Article");
  form->SetClientSize(260, 110);
  auto* label = new TLabel(form.get());
  label->SetParent(form.get());
  label->SetBounds(10, 12, 80, 16);
  label->SetCaption("&Code :");
  auto* edit = new TEdit(form.get());
  edit->SetParent(form.get());
  edit->SetBounds(90, 10, 150, 21);
  edit->SetText("ART-0042");
  auto* check = new TCheckBox(form.get());
  check->SetParent(form.get());
  check->SetBounds(10, 44, 200, 20);
  check->SetCaption("&Actif en production");
  check->SetChecked(true);
  auto* button = new TButton(form.get());
  button->SetParent(form.get());
  button->SetBounds(165, 76, 75, 25);
  button->SetCaption("&Valider");
  form->Show();
  check->SetFocus();
  Application->ProcessMessages();
  TBitmap measure(8, 8);
  measure.Canvas().Font().Assign(&form->Font());
  std::printf("dpi=%d font=%d text=%d\n", Screen->PixelsPerInch(), -form->Font().Height(),
              measure.Canvas().TextHeight("Ag"));
  if (argc > 1) RenderToPng(form.get(), argv[1]);
  return 0;
}
