// The site change form "Changement de site" (FRMlogin2): the logged-in
// collaborator's login site COL_SIT_IDL, chosen among the sites of his
// site mask, with its company; each posted change reloads the session
// context on the main window. Its rules are the functions below.
#pragma once

#include <cstdint>
#include <string>

#include "TavVcl/session/KwBaseForm.h"

class TKwButton;
class TKwCustomQuery;
class TKwDbEdit;
class TKwDbLookup;
class TKwPanel;
class TKwTable;

// The buttons for a state of TBLcollaborat: "Appliquer" shown and "Annuler"
// while editing or inserting, else "Appliquer" hidden and "Fermer" (both
// captions translated).
struct TLogin2Buttons {
  bool ApplyVisible = false;
  std::string SecondCaption;
};
TLogin2Buttons Login2Buttons(bool Editing);
// A login site the collaborator may choose: a site of TBLsite whose bit is
// in Mask (every site for a mask of 0, as the site list offers them).
bool LoginSiteAllowed(int64_t Mask, int64_t SiteId);
// The session context reloaded with every site visible (GP_MASKTAV -1)
// while it reads; a failed reload puts the former mask back and raises.
void ReloadContextAfterSiteChange();

class TFRMlogin2 : public TKwBaseForm {
  TAV_PERSISTENT(TFRMlogin2)
public:
  explicit TFRMlogin2(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwTable* TBLcollaborat = nullptr;
  TKwTable* TBLsite = nullptr;
  TKwTable* TBLsociete = nullptr;
  TKwPanel* PAN1 = nullptr;
  TKwDbLookup* DLKcol_sit_idl = nullptr;
  TKwDbEdit* DEDsit_desi = nullptr;
  TKwDbEdit* DEDsoc_code = nullptr;
  TKwDbEdit* DEDsoc_desi = nullptr;
  TKwButton* BTN1 = nullptr;
  TKwButton* BTN2 = nullptr;

  void FRMlogin2DataInit(TObject* Sender);
  void FRMlogin2Create(TObject* Sender);
  void DLKcol_sit_idlBeforeF4(TObject* Sender);
  void TBLcollaboratStateChange(TKwCustomQuery* Sender);
  void TBLcollaboratBeforePost(TKwCustomQuery* Sender);
  void TBLcollaboratAfterPost(TKwCustomQuery* Sender);
  void BTN1Click(TObject* Sender);
  void BTN2Click(TObject* Sender);
  // The collaborator's site mask (COL_SITMS when his table has one, else 0).
  int64_t SiteMask() const;
};
