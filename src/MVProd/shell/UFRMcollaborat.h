// The users screen "Utilisateurs" (FRMcollaborat): the internal
// collaborators with their company and profile, and on the tab "Login"
// (administrators only) the login name, login site, profile, the sites the
// user may work on (site grid with "Tout interdire" / "Tout autoriser") and
// the password, stored as the server's salted hash. Opened in internal mode
// ("Mode=Interne"), it starts on the logged-in user and its list's menu
// opens his quick-access buttons.
#pragma once

#include "TavVcl/session/KwBaseForm.h"

class TKwButton;
class TKwDbBrowse;
class TKwDbNav;
class TKwEdit;
class TKwPageControl;
class TKwTabSheet;
class TKwTable;

class TFRMcollaborat : public TKwBaseForm {
  TAV_PERSISTENT(TFRMcollaborat)
public:
  explicit TFRMcollaborat(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwTable* TBLcollaborat = nullptr;
  TKwTable* TBLsite = nullptr;
  TKwDbNav* NAV1 = nullptr;
  TKwEdit* EDIfltdyn = nullptr;
  TKwDbBrowse* DBR1 = nullptr;
  TKwDbBrowse* DBR3 = nullptr;  // the sites
  TKwButton* BTNpswd = nullptr;
  TKwPageControl* PGC1 = nullptr;
  TKwTabSheet *TBS1 = nullptr, *TBSlogin = nullptr;
  bool Internal = false;

  void FRMcollaboratCreate(TObject* Sender);
  void FRMcollaboratDataInit(TObject* Sender);
  // The site under the cursor toggled in the user's mask (his own site
  // stays).
  void DBR3DblClick();
  // Site grid menu: 1 "Tout interdire", 2 "Tout autoriser".
  void DBR3MenuItemClick(int Item);
  // Asks the new password twice (masked) and stores it.
  void BTNpswdClick(TObject* Sender);
};
