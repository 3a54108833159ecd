#include "Udialog.h"

namespace qrt {

TIWDialog::TIWDialog(TIWSession& Session) : TIWAppForm(Session, "IWDialog") {
  IWMess = AddMemo("IWMess");
  IWMess->SetReadOnly(true);
  IWMess->Place(150, 110, 700, 300, 20);
  BtnOK = AddButton("BtnOK", "Ok");
  BtnOK->Place(400, 450, 200, 80, 20);
  BtnOK->OnClick = [this] { BtnOKClick(); };
  IWTimer1 = AddTimer("IWTimer1", 3000, true);
  IWTimer1->OnTimer = [this] { IWTimer1Timer(); };
  SetActiveControl(BtnOK);
}

void TIWDialog::BtnOKClick() {
  IWMess->Clear();
  Hide();
}

void TIWDialog::IWTimer1Timer() { Hide(); }

}  // namespace qrt
