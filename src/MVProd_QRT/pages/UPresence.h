// The attendance page TIWPresence: the operator chooses "Arrivée",
// "Départ" or "Pause" and presents his badge; an arrival of an operator
// already present, and a departure or a pause of one who is not, are
// refused in red; otherwise the event is booked (movement code 161) and
// its result shown for two seconds, after which the page clears itself
// for the next operator with the choice kept. It stays open between
// operators and returns to the menu at once.
#pragma once

#include "UTransacPage.h"

namespace qrt {

class TIWDialog;

// Pure red: a refusal on the attendance page.
extern const TIWColor clRefus;

class TIWPresence : public TIWTransacPage {
 public:
  explicit TIWPresence(TIWSession& Session);

  TIWLabel* IWLabel1;
  TIWRadioButton *RbArriv, *RbDepart, *RbPause;
  TIWLabel* lbMatr2;
  TIWEdit* edtMess1;
  TIWButton* IWButton1;

  TIWDialog* Dialog();
  // Clears the page for the next operator.
  void ResetPage() override;

 private:
  void Choix(const char* Mode);
  void edtMatrSubmit() override;
  void Refus(const std::string& Text);
  void IWButton1Click();
  void TimeCloseTimer() override;

  TIWDialog* FDialog = nullptr;
};

}  // namespace qrt
