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
  // IWAppFormCreate: the menu page and the dashboard.
  FMenu = static_cast<TIWMenu*>(Own(std::make_unique<TIWMenu>(Session)));
  FSuivProd = static_cast<TIWSuivProd*>(Own(std::make_unique<TIWSuivProd>(Session)));
  // Opened right after the login, the dashboard's "<<" logs the terminal out.
  FSuivProd->FinSessionAuRetour = true;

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
  auto Check = [&] { return PosteAutorise(Poste) && TerminalPasswordMatches(U->PasswordHash, Password); };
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
    FSuivProd->Show();
  else
    FMenu->Show();
}

}  // namespace qrt
