// The attendance page TIWPresence: its heading, its return button, its
// clear delay and its message page. The booking itself (arrival,
// departure, pause with the badge) comes with the booking engine.
#pragma once

#include "MVProd_QRT/kit/IWPage.h"

namespace qrt {

class TIWDialog;

class TIWPresence : public TIWAppForm {
 public:
  explicit TIWPresence(TIWSession& Session);

  TIWLabel* IWLabel1;
  TIWButton* IWButton1;
  TIWTimer* TimeClose;

  TIWDialog* Dialog() const { return FDialog; }
  // Clears the page for the next operator.
  void ResetPage();

 private:
  void IWButton1Click();
  void TimeCloseTimer();

  TIWDialog* FDialog;
};

}  // namespace qrt
