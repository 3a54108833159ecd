// The menu page TIWMenu: production follow-up, attendance booking, and the
// return to the login page, which logs the terminal out (its session ends).
#pragma once

#include "MVProd_QRT/kit/IWPage.h"

namespace qrt {

class TIWSuivProd;
class TIWPresence;

class TIWMenu : public TIWAppForm {
 public:
  explicit TIWMenu(TIWSession& Session);

  TIWLabel* IWLabel1;
  TIWButton* BtnSuivProd;
  TIWButton* BtnPresence;
  TIWButton* BtnRetour;

  // Made when first opened.
  TIWSuivProd* SuivProd();
  TIWPresence* Presence();

 private:
  void BtnSuivProdClick();
  void BtnPresenceClick();
  void BtnRetourClick();

  TIWSuivProd* FSuivProd = nullptr;
  TIWPresence* FPresence = nullptr;
};

}  // namespace qrt
