// The third parties screen "Tiers" (FRMtiers): customers, counter
// customers, carriers, suppliers and banks by the parameter "Tiers" (and
// "Type" for suppliers), their addresses ranked 1..n, their history, notes
// and document links; a new third party takes its code from the kind's
// counter, its address group, first address and the site's defaults; a
// save rewrites the kind bits the screen manages; a used third party is
// never deleted; the list menu opens its orders, restrictions and prints.
#pragma once

#include <cstdint>
#include <string>

#include "TavVcl/session/KwBaseForm.h"

class TKwButton;
class TKwCheckBox;
class TKwDbBrowse;
class TKwDbNav;
class TKwEdit;
class TKwPageControl;
class TKwTabSheet;
class TKwTable;

class TFRMtiers : public TKwBaseForm {
  TAV_PERSISTENT(TFRMtiers)
public:
  explicit TFRMtiers(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwTable* TBLtiers = nullptr;
  TKwTable* TBLadresse = nullptr;
  TKwTable* TBLjournal = nullptr;
  TKwCheckBox* CHKprospect = nullptr;
  TKwCheckBox* CHKtrans = nullptr;
  TKwCheckBox* CHKtransit = nullptr;
  TKwDbNav* DBN1 = nullptr;
  TKwEdit* EDIfltdyn = nullptr;
  TKwPageControl* PGC1 = nullptr;
  TKwTabSheet* TABliste = nullptr;
  TKwTabSheet* TABadresses = nullptr;
  TKwTabSheet* TABgeneral = nullptr;
  TKwTabSheet* TABconditions = nullptr;
  TKwTabSheet* TABhisto = nullptr;
  TKwTabSheet* TABnotes = nullptr;
  TKwTabSheet* TABsegments = nullptr;
  TKwTabSheet* TABdocuments = nullptr;
  TKwTabSheet* TABdebug = nullptr;
  TKwDbBrowse* DBR1 = nullptr;
  TKwDbBrowse* DBRadr = nullptr;
  TKwDbBrowse* DBRjnl = nullptr;
  TKwButton* BTNcontacts = nullptr;

  void FRMtiersCreate(TObject* Sender);
  void KindBoxClick(TObject* Sender);
  void BTNcontactsClick(TObject* Sender);
  void DBRjnlDblClick(TObject* Sender);
  // The list menu's entries (1 sales orders, 2 purchase orders, 5
  // restrictions, 6 prints, 9 site link; the others open nothing).
  void ListMenuClick(int Item);

  const std::string& Kind() const { return FKind; }
  // The list menu for the current third party.
  std::string ListMenu() const;

private:
  void AfterScroll();
  void AfterInsert();
  void BeforePost();
  void BeforeDelete();
  void AddressAfterInsert();
  void AddressBeforePost();
  void AddressAfterPost();
  std::string FKind, FType, FMenu, FSearch;
  bool FRefreshing = false;
  int64_t FRankBefore = 0, FSiteBefore = 0;
};
