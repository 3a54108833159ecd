// The users screen "Utilisateurs" (FRMcollaborat), opened on its list: the
// internal collaborators with their company and profile (picked by their
// codes), and on the tab "Login"
// (administrators only) the login name, login site, profile, the sites the
// user may work on (site grid with "Tout interdire" / "Tout autoriser") and
// the password, stored as the server's salted hash. Opened in internal mode
// ("Mode=Interne"), it starts on the logged-in user and its list's menu
// opens his quick-access buttons.
#pragma once

#include <string>

#include "TavVcl/session/KwBaseForm.h"

class TKwButton;
class TKwDbCheckBox;
class TKwDbLookup;
class TKwDbBrowse;
class TKwDbNav;
class TKwEdit;
class TKwPageControl;
class TKwTabSheet;
class TKwTable;
class TWinControl;

class TFRMcollaborat : public TKwBaseForm {
  TAV_PERSISTENT(TFRMcollaborat)
public:
  explicit TFRMcollaborat(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwTable* TBLcollaborat = nullptr;
  TKwTable* TBLsite = nullptr;
  TKwTable* TBLadrjet = nullptr;   // the address owner of COL_ADJ_ID
  TKwTable* TBLadresse = nullptr;  // its addresses, by rank
  TKwDbCheckBox* DCBistask = nullptr;
  TKwDbNav* NAV1 = nullptr;
  TKwEdit* EDIfltdyn = nullptr;
  TKwDbBrowse* DBR1 = nullptr;
  TKwDbBrowse* DBR3 = nullptr;  // the sites
  TKwButton* BTNpswd = nullptr;
  TKwDbLookup* DLKgroupe = nullptr;  // the profile, picked by its code
  TKwPageControl* PGC1 = nullptr;
  TKwTabSheet *TBS1 = nullptr, *TBSlogin = nullptr, *TBS2 = nullptr, *TBSdebug = nullptr;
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

private:
  void AddLabel(TWinControl* Parent, const std::string& Caption, int X, int Y, const std::string& Hint);
};
