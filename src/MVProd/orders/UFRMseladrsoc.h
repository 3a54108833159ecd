// The address picker "Sélection adresse" (FRMseladrsoc): the addresses the
// opener's Filter names (a company's or a third party's group) on the page
// "Sites", and every third party with its addresses on the page "Tiers";
// with "SEL_ADR_PRINCIPALE" only the first page, read-only, for choosing a
// third party's main address. The chosen address goes to PAR_I
// "SelectAddressSit" with the modal result OK.
#pragma once

#include <cstdint>

#include "TavVcl/session/KwBaseForm.h"

class TKwDbBrowse;
class TKwPageControl;
class TKwTabSheet;
class TKwTable;

class TFRMseladrsoc : public TKwBaseForm {
  TAV_PERSISTENT(TFRMseladrsoc)
public:
  explicit TFRMseladrsoc(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwTable* TBLadresse = nullptr;
  TKwTable* TBLtiers = nullptr;
  TKwTable* TBLadresset = nullptr;
  TKwPageControl* PGC1 = nullptr;
  TKwTabSheet* TABsites = nullptr;
  TKwTabSheet* TABtiers = nullptr;
  TKwDbBrowse* DBRsites = nullptr;
  TKwDbBrowse* DBRtiers = nullptr;
  TKwDbBrowse* DBRadresses = nullptr;

  void FRMseladrsocCreate(TObject* Sender);
  // A double click in any list chooses its row's address.
  void ListDblClick(TObject* Sender);
  void BTNokClick(TObject* Sender);
  void BTNannulerClick(TObject* Sender);

  // The current address of the active page; 0 when none.
  int64_t CurrentAddress() const;
};
