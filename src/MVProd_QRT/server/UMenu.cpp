#include "UMenu.h"

#include "USuivProd.h"
#include "MVProd_QRT/pages/UPresence.h"

namespace qrt {

TIWMenu::TIWMenu(TIWSession& Session) : TIWAppForm(Session, "IWMenu") {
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

// The menu's own dashboard and attendance page, made when first opened.
TIWSuivProd* TIWMenu::SuivProd() {
  return Lazily(FSuivProd, [this] { return std::make_unique<TIWSuivProd>(Session()); });
}

TIWPresence* TIWMenu::Presence() {
  return Lazily(FPresence, [this] { return std::make_unique<TIWPresence>(Session()); });
}

void TIWMenu::BtnSuivProdClick() { SuivProd()->Show(); }

void TIWMenu::BtnPresenceClick() {
  TIWPresence* P = Presence();
  P->ResetPage();
  P->TimeClose->SetEnabled(false);
  P->Show();
}

// Back to the login page: the terminal is logged out, its session ended.
void TIWMenu::BtnRetourClick() {
  Session().End();
  Hide();
}

}  // namespace qrt
