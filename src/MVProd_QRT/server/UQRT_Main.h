// The login page TIWQRT_MAIN, the application's main page: the terminal
// gives its workstation and the terminal password, and the session goes on
// to the menu or, when SAISIE PRESENCE is "NON", to the dashboard. No other
// page can be reached before this login succeeded.
#pragma once

#include "MVProd_QRT/kit/IWPage.h"

namespace qrt {

class TIWMenu;
class TIWSuivProd;

extern const char* const QrtRefusMessage;  // "Poste non autorisé"

class TIWQRT_MAIN : public TIWAppForm {
 public:
  explicit TIWQRT_MAIN(TIWSession& Session);

  TIWLabel* IWLabel3;
  TIWLabel* IWLabel4;
  TIWLabel* IWLabel1;
  TIWComboBox* IWCbLogin;
  TIWLabel* IWLabel2;
  TIWEdit* IWpwd;
  TIWButton* BtnConnexion;

  // Made when first shown, after a login.
  TIWMenu* Menu();
  TIWSuivProd* SuivProd();

 private:
  void IWCbLoginChange();
  void IWpwdSubmit();
  void BtnConnexionClick();

  TIWMenu* FMenu = nullptr;
  TIWSuivProd* FSuivProd = nullptr;
};

}  // namespace qrt
