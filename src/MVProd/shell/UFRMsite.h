// The sites screen "Sites" (FRMsite): every site of every company with its
// code, label, company, language and colour, the list, the SMS account
// kept sealed, the address fix-up and the 64-site limit wired to the site
// and address tables' events.
#pragma once

#include "TavVcl/session/KwBaseForm.h"

class TKwDbBrowse;
class TKwDbEdit;
class TKwDbLookup;
class TKwDbNav;
class TKwEdit;
class TKwPageControl;
class TKwPanel;
class TKwTabSheet;
class TKwTable;

class TFRMsite : public TKwBaseForm {
  TAV_PERSISTENT(TFRMsite)
public:
  explicit TFRMsite(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwTable* TBLsite = nullptr;
  TKwTable* TBLcouleur = nullptr;
  TKwTable* TBLadresse = nullptr;
  TKwTable* TBLsociete = nullptr;
  TKwPanel* PANtop = nullptr;
  TKwPanel* PANcolor = nullptr;
  TKwDbNav* DBN1 = nullptr;
  TKwPageControl* PGC1 = nullptr;
  TKwTabSheet* TABliste = nullptr;
  TKwTabSheet* TABinit = nullptr;
  TKwTabSheet* TABadresse = nullptr;
  TKwTabSheet* TABdebug = nullptr;
  TKwDbBrowse* DBR1 = nullptr;
  TKwEdit* DBEsmslogin = nullptr;
  TKwEdit* DBEsmspswd = nullptr;

  void FRMsiteCreate(TObject* Sender);
  void FRMsiteDataInit(TObject* Sender);
};
