#include "UQRT_Main.h"

#include "TerminalLogin.h"
#include "UMenu.h"
#include "USuivProd.h"
#include "UserSessionUnit.h"
#include "MVProd_QRT/engine/uFunc.h"
#include "MVProd_QRT/kit/IWLog.h"

namespace qrt {

const char* const QrtRefusMessage = "Poste non autorisé";

TIWQRT_MAIN::TIWQRT_MAIN(TIWSession& Session) : TIWAppForm(Session, "IWQRT_MAIN") {
  IWLabel3 = AddLabel("IWLabel3", "Mervalto Production Atelier");
  IWLabel3->Place(200, 60, 600, 60, 20);
  IWLabel4 = AddLabel("IWLabel4", "Suivi de production");
  IWLabel4->Place(200, 120, 600, 40, 12);
  IWLabel1 = AddLabel("IWLabel1", "Poste");
  IWLabel1->Place(200, 230, 220, 60, 16);
  IWCbLogin = AddComboBox("IWCbLogin");
  IWCbLogin->SetItems(std::vector<std::string>{"P01", "P02", "P03", "P04"});
  IWCbLogin->SetItemIndex(0);
  IWCbLogin->RequireSelection = true;
  IWCbLogin->NoSelectionText = "Aucun";
  IWCbLogin->Place(440, 230, 360, 60, 18);
  IWCbLogin->OnChange = [this] { IWCbLoginChange(); };
  IWLabel2 = AddLabel("IWLabel2", "Mot de passe");
  IWLabel2->Place(200, 320, 220, 60, 16);
  IWpwd = AddEdit("IWpwd");
  IWpwd->PasswordPrompt = true;
  IWpwd->Place(440, 320, 360, 60, 18);
  IWpwd->OnSubmit = [this] { IWpwdSubmit(); };
  BtnConnexion = AddButton("BtnConnexion", "Connexion");
  BtnConnexion->Place(440, 430, 360, 90, 20);
  BtnConnexion->OnClick = [this] { BtnConnexionClick(); };
  SetActiveControl(BtnConnexion);
}

// IWAppFormCreate's menu page and dashboard, made when first shown: the
// login page alone is what a terminal that has not logged in costs.
TIWMenu* TIWQRT_MAIN::Menu() {
  return Lazily(FMenu, [this] { return std::make_unique<TIWMenu>(Session()); });
}

TIWSuivProd* TIWQRT_MAIN::SuivProd() {
  return Lazily(FSuivProd, [this] {
    auto Page = std::make_unique<TIWSuivProd>(Session());
    // Opened right after the login, the dashboard's "<<" logs the terminal out.
    Page->FinSessionAuRetour = true;
    return Page;
  });
}

void TIWQRT_MAIN::IWCbLoginChange() { IWpwd->SetFocus(); }

void TIWQRT_MAIN::IWpwdSubmit() { BtnConnexion->SetFocus(); }

void TIWQRT_MAIN::BtnConnexionClick() {
  TIWUserSession* U = UserSession();
  const std::string Address = Session().RemoteAddress;
  std::string Password = IWpwd->Text();
  // The password is never kept in the page, nor sent back to the browser.
  IWpwd->SetText("");
  std::string Poste = Gauche(IWCbLogin->SelectedText(), 4);
  if (U->PasswordHash.empty())
    IWLogError("Aucun mot de passe de poste configuré ([CONFIG] MOT DE PASSE) : connexion refusée");
  auto Check = [&] {
    if (!PosteAutorise(Poste)) return false;
    return U->Passwords() ? U->Passwords()->Matches(U->PasswordHash, Password)
                          : TerminalPasswordMatches(U->PasswordHash, Password);
  };
  TLoginThrottle::TVerdict Verdict;
  if (U->Throttle())
    Verdict = U->Throttle()->Attempt(Address, Poste, Check);
  else
    Verdict.Accepted = Check();
  if (Verdict.WaitSeconds > 0) {
    IWLogInfo("Connexion du poste " + Poste + " depuis " + Address + " refusée sans contrôle (attente)");
    ShowMessage("Trop d'essais : nouvel essai possible dans " + std::to_string(Verdict.WaitSeconds) + " s");
    return;
  }
  if (!Verdict.Accepted) {
    IWLogInfo("Connexion refusée pour le poste " + Poste + " depuis " + Address);
    ShowMessage(QrtRefusMessage);
    IWpwd->SetFocus();
    return;
  }
  IWLogInfo("Poste " + Poste + " connecté depuis " + Address);
  // The identifier the browser had before the login is refused from now on.
  Session().Renew();
  if (U->isNon("SAISIE PRESENCE"))
    SuivProd()->Show();
  else
    Menu()->Show();
}

}  // namespace qrt
