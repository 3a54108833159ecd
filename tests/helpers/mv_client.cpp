// Child process of the client tests: the desktop client as its program
// block starts it (the client's library linked as the program links it,
// the login from the command line, the main window, the post-login set-up
// with its ribbon), then driven offscreen through one scenario as a user
// would drive it (driver/ClientDriver.h).
//   mv_client <scenario> <answers> /I:<ini> /User:<login> /PasswordFile:<file>
#include <string>
#include <vector>

#include "ClientDriver.h"
#include "MVProd/manufacturing/UFRMresat.h"
#include "MVProd/shell/MvActions.h"
#include "MVProd/shell/MvClientMenus.h"
#include "TavVcl/controls/KwPageControl.h"
#include "MVProd/shell/UFRMcollaborat.h"
#include "TavVcl/server/KwMsgCodes.h"
#include "TavVcl/server/KwSckt.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwRtReports.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Menus.h"
#include "platform/rtl/SysUtils.h"

namespace {

using namespace drive;

TFRMcollaborat* OpenUsers() {
  auto* f = dynamic_cast<TFRMcollaborat*>(OpenFromRibbon("btnACTcollaborat", "FRMcollaborat"));
  Require(f, "écran des utilisateurs");
  Pump();
  return f;
}

void SeekUser(TFRMcollaborat* F, const std::string& Login) {
  Require(F->TBLcollaborat->Seek("COL_LOGNAME=%s", {Login}), "utilisateur " + Login);
  Pump();
}

void Report(TFRMcollaborat* F, const std::string& Step) {
  const bool open = FindScreen("FRMcollaborat") == F;
  Say(Step, open ? std::string("ouvert ") + (InEditModes(F->TBLcollaborat->State) ? "en saisie" : "consultation")
                 : std::string("fermé"));
}

// ---- the scenarios ----------------------------------------------------------------

// Every way out of a screen and of the program with a pending edit; the
// menu switch; a screen this installation does not have.
void Routes() {
  Say("tabs", Tabs());
  ClickRibbon("btnACTmnuadmin");
  Say("tabs admin", Tabs());
  ClickRibbon("btnACTmnugene");
  Say("tabs production", Tabs());
  ExecuteActionByName("ACTmnuadmin");
  Say("tabs admin action", Tabs());
  ExecuteActionByName("ACTmnugene");
  Say("tabs production action", Tabs());
  ExecuteActionByName("ACTcrm");
  Pump();

  TFRMcollaborat* f = OpenUsers();
  Say("page", f->PGC1->ActivePage() ? f->PGC1->ActivePage()->Caption() : std::string());
  // Opened, the screen has the keys: Escape closes it, nothing to ask.
  SimulateKey(VK_ESCAPE);
  Pump();
  Report(f, "echap sans saisie");
  f = OpenUsers();
  SeekUser(f, "MARTIN");
  Type(f, "COL_NOM", "MARTINEZ");
  Require(InEditModes(f->TBLcollaborat->State), "pas en saisie");
  CloseButton(f);  // Annuler
  Report(f, "bouton");
  SimulateKey(VK_F4, TShiftState{ssCtrl});  // Non
  Pump();
  Report(f, "ctrl+f4");
  Say("nom", Stored("SELECT COL_NOM FROM TBLcollaborat WHERE COL_LOGNAME='MARTIN'"));

  f = OpenUsers();
  SeekUser(f, "MARTIN");
  Type(f, "COL_NOM", "MARTINEZ");
  // The search box has the focus (the list waits while a row is edited):
  // Escape reaches the screen.
  f->EDIfltdyn->SetFocus();
  Pump();
  SimulateKey(VK_ESCAPE);  // Oui
  Pump();
  Report(f, "echap");
  Say("nom", Stored("SELECT COL_NOM FROM TBLcollaborat WHERE COL_LOGNAME='MARTIN'"));

  f = OpenUsers();
  SeekUser(f, "MARTIN");
  Type(f, "COL_PRENOM", "Paul");
  std::string windows;
  for (TMenuItem* item : ShownItems(WindowMenuItem()))
    windows += (windows.empty() ? "" : ",") + item->Caption() + (item->Checked() ? "*" : "");
  Say("fenetres", windows);
  SimulateWindowClose(MainWindow());  // Annuler
  Pump();
  Say("fenetre principale", Application->Terminated() ? "fermée" : "ouverte");
  Report(f, "fermeture refusée");
  ClickRibbon("btnACTfermer");  // Non
  Say("fenetre principale", Application->Terminated() ? "fermée" : "ouverte");
}

// A profile chosen by its code, stored; the next start shows it.
void Profile() {
  TFRMcollaborat* f = OpenUsers();
  SeekUser(f, "MARTIN");
  Require(f->DLKgroupe, "pas de choix du groupe");
  Type(f, "COL_DRG_ID", "ATELIER");
  SimulateKey(VK_TAB);
  Pump();
  SimulateKey(VK_F10);
  Pump();
  Say("etat", InEditModes(f->TBLcollaborat->State) ? "en saisie" : "consultation");
  Say("groupe", f->DLKgroupe->Text());
  ClickRibbon("btnACTquit");
}
void ProfileShown() {
  TFRMcollaborat* f = OpenUsers();
  SeekUser(f, "MARTIN");
  Require(f->DLKgroupe, "pas de choix du groupe");
  Say("groupe", f->DLKgroupe->Text());
  SimulateKey(VK_F5);
  Pump();
  Say("groupe F5", f->DLKgroupe->Text());
  ClickRibbon("btnACTquit");
}

// A new user whose code another user has.
void Duplicate() {
  TFRMcollaborat* f = OpenUsers();
  f->TBLcollaborat->Insert();
  Pump();
  Type(f, "COL_NOM", "DOUBLON");
  Type(f, "COL_LOGNAME", "MARTIN");
  SimulateKey(VK_F10);
  Pump();
  Say("etat", InEditModes(f->TBLcollaborat->State) ? "en saisie" : "consultation");
  f->TBLcollaborat->Cancel();
  ClickRibbon("btnACTquit");
}

// The same refusal, not expected: the step ends with its text, before
// waiting for a save that does not come.
void Refused() {
  TFRMcollaborat* f = OpenUsers();
  f->TBLcollaborat->Insert();
  Pump();
  Type(f, "COL_NOM", "DOUBLON");
  Type(f, "COL_LOGNAME", "MARTIN");
  Key(VK_F10);
  Require(PumpUntil([&] { return f->TBLcollaborat->State == dsBrowse; }), "pas enregistré");
}

// A user without a profile: what he sees, a screen he may only consult,
// and the deletion of an administrator's user sent straight to the server.
void NoProfile() {
  Say("tabs", Tabs());
  Say("boutons", Buttons());
  ExecuteActionByName("ACTcollaborat");
  Pump();
  auto* f = dynamic_cast<TFRMcollaborat*>(OpenForm("FRMcollaborat", "Mode=Interne"));
  Require(f, "écran des utilisateurs");
  Pump();
  Say("utilisateurs", f->TBLcollaborat->ReadOnly ? "consultation seule" : "modifiables");
  TKwClientSocket* c = FDesignSession->Client;
  c->PrepareMessage(CS_DELUSER);
  c->WriteString("USRJADMIN");
  const int r = c->SendMessage();
  Say("serveur", std::to_string(r) + " " + (r == 0 ? std::string() : c->ReadString()));
  SimulateWindowClose(MainWindow());
}

// A user whose profile is not the administrators' deletes no administrator.
void DeleteAdministrator() {
  auto* f = dynamic_cast<TFRMcollaborat*>(OpenForm("FRMcollaborat", "Mode=Interne"));
  Require(f, "écran des utilisateurs");
  Pump();
  SeekUser(f, "JADMIN");
  try {
    f->TBLcollaborat->Delete();
  } catch (const EAbort&) {
  }
  Pump();
  Say("administrateur", Stored("SELECT COUNT(*) FROM TBLcollaborat WHERE COL_LOGNAME='JADMIN'"));
  SimulateWindowClose(MainWindow());
}

// No pending edit: each way out ends the program at once.
void Quit() { ClickRibbon("btnACTquit"); }

// The list of OFs previewed and its preview closed, the same report opened
// in the designer and closed, then "Quitter": the program ends as it does
// when nothing was printed.
void PrintDesignQuit() {
  bool previewed = false, designed = false;
  WhenShown("frxPreviewForm", [&](TForm* F) {
    previewed = true;
    F->SetModalResult(mrCancel);
  });
  OpenReport("RPFlistof1", "");
  Pump();
  Say("apercu", previewed ? "fermé" : "absent");
  WhenShown("FastReportDsgn", [&](TForm* F) {
    designed = true;
    F->Close();
  });
  OpenReport("RPFlistof1", "Design=X");
  Pump();
  Say("conception", designed ? "fermée" : "absente");
  Quit();
}

// The shop-floor bookings' screen: every booking ticked ("Tout
// sélectionner"), then "Transfert" (its question answered by the first
// answer); the bookings left are counted.
void TransferBookings() {
  ExecuteActionByName("ACTresat");
  Require(PumpUntil([] { return FindScreen("FRMresat") != nullptr; }), "l'écran des pointages ne s'ouvre pas");
  auto* f = dynamic_cast<TFRMresat*>(FindScreen("FRMresat"));
  Require(f, "écran des pointages");
  Pump();
  Say("pointages", std::to_string(f->TBLresat->GetReccount()));
  f->BTNselmltClick(nullptr);
  Pump();
  f->BTNtrfClick(nullptr);
  Pump();
  Say("pointages restants", std::to_string(f->TBLresat->GetReccount()));
  Say("refus", Stored("SELECT COALESCE(MAX(ZAT_MERR), '') FROM TBLresat WHERE ZAT_ETAT='A'"));
  Quit();
}
void WindowClose() {
  OpenUsers();
  SimulateWindowClose(MainWindow());
}

}  // namespace

int main(int argc, char** argv) {
  return RunClient(argc, argv,
                   {{"routes", Routes},
                    {"profile", Profile},
                    {"profile-shown", ProfileShown},
                    {"duplicate", Duplicate},
                    {"refused", Refused},
                    {"noprofile", NoProfile},
                    {"delete-admin", DeleteAdministrator},
                    {"quit", Quit},
                    {"print-design-quit", PrintDesignQuit},
                    // "autorun": nothing once the set-up ran (a start with LctAuto).
                    {"window-close", WindowClose},
                    {"autorun", [] {}},
                    {"bookings-transfer", TransferBookings}});
}
