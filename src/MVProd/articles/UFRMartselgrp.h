// The group picker "Groupes" (FRMartselgrp, keys LienID, PrefID): the
// article's groups, the members of the current group with their open
// order lines and stock, "Calcul" showing a member's starting stock; a
// double click on a member closes with OK, and PAR_I "ArtID" holds the
// chosen member (0 when closed otherwise).
#pragma once

#include <cstdint>
#include <string>

#include "TavVcl/session/KwBaseForm.h"

class TKwButton;
class TKwDbBrowse;
class TKwEdit;
class TKwTable;

class TFRMartselgrp : public TKwBaseForm {
  TAV_PERSISTENT(TFRMartselgrp)
public:
  explicit TFRMartselgrp(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwTable *TBLgroupes = nullptr, *TBLmembres = nullptr, *TBLmouvements = nullptr, *TBLstock = nullptr;
  TKwDbBrowse *DBRgroupes = nullptr, *DBRmembres = nullptr, *DBRmouvements = nullptr, *DBRstock = nullptr;
  TKwButton* BTNcalcul = nullptr;
  TKwEdit* EDTstkdep = nullptr;

  void FRMartselgrpCreate(TObject* Sender);
  void BTNcalculClick(TObject* Sender);

private:
  void ReadMembers();
  void ReadMember();
};
