#include "UMenu.h"

#include "USuivProd.h"
#include "MVProd_QRT/pages/UPresence.h"

namespace qrt {

TIWMenu::TIWMenu(TIWSession& Session) : TIWAppForm(Session, "IWMenu") {
  // IWAppFormCreate: the menu's own dashboard and attendance page.
  FSuivProd = static_cast<TIWSuivProd*>(Own(std::make_unique<TIWSuivProd>(Session)));
  FPresence = static_cast<TIWPresence*>(Own(std::make_unique<TIWPresence>(Session)));

  IWLabel1 = AddHeading("IWLabel1", "MENU", 20);
  BtnRetour = AddReturnButton("BtnRetour", "Retour menu", [this] { BtnRetourClick(); });
  BtnSuivProd = AddButton("BtnSuivProd", "Suivi de production");
  BtnSuivProd->SetHint("Accès au suivi de production");
  BtnSuivProd->Place(250, 200, 500, 120, 20);
  BtnSuivProd->OnClick = [this] { BtnSuivProdClick(); };
  BtnPresence = AddButton("BtnPresence", "Pointage présence");
  BtnPresence->SetHint("Pointages arrivée / départ");
  BtnPresence->Place(250, 380, 500, 120, 20);
  BtnPresence->OnClick = [this] { BtnPresenceClick(); };
  SetActiveControl(BtnSuivProd);
}

void TIWMenu::BtnSuivProdClick() { FSuivProd->Show(); }

void TIWMenu::BtnPresenceClick() {
  FPresence->ResetPage();
  FPresence->TimeClose->SetEnabled(false);
  FPresence->Show();
}

// Back to the login page: the terminal is logged out, its session ended.
void TIWMenu::BtnRetourClick() {
  Session().End();
  Hide();
}

}  // namespace qrt
