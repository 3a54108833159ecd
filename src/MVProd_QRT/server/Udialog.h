// The message page TIWDialog: a text, an "Ok" button, and a close three
// seconds after it is shown when the operator does not press "Ok".
#pragma once

#include "MVProd_QRT/kit/IWPage.h"

namespace qrt {

class TIWDialog : public TIWAppForm {
 public:
  explicit TIWDialog(TIWSession& Session);

  TIWMemo* IWMess;
  TIWButton* BtnOK;
  TIWTimer* IWTimer1;

 private:
  void BtnOKClick();
  void IWTimer1Timer();
};

}  // namespace qrt
