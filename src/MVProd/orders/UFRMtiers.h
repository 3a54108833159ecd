// The third parties screen "Tiers" (FRMtiers): customers, counter
// customers, carriers, suppliers and banks by the parameter "Tiers" (and
// "Type" for suppliers), their addresses ranked 1..n, their history, notes
// and document links; a new third party takes its code from the kind's
// counter, its address group, first address and the site's defaults; a
// save rewrites the kind bits the screen manages; a used third party is
// never deleted; a duplicate gets its own address group, with the source's
// addresses when asked; the list menu opens its orders, restrictions and
// prints.
#pragma once

#include <cstdint>
#include <string>

#include "TavVcl/session/KwBaseForm.h"

class TKwButton;
class TKwCheckBox;
class TKwDbBrowse;
class TKwDbLookup;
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
  TKwButton* BTNactualiser = nullptr;
  TKwDbLookup* DBLsiteq = nullptr;
  TKwDbLookup* DBLadrp = nullptr;
  TKwDbLookup* DBLadrct = nullptr;
  TKwDbLookup* DBLtra = nullptr;
  TKwDbLookup* DBLtri = nullptr;
  TKwDbLookup* DBLcol = nullptr;

  void FRMtiersCreate(TObject* Sender);
  void KindBoxClick(TObject* Sender);
  void BTNcontactsClick(TObject* Sender);
  void DBRjnlDblClick(TObject* Sender);
  // The partner's third parties imported, then the list read again.
  void BTNactualiserClick(TObject* Sender);
  // What the lookups of the internal site, the main address and an
  // address's main contact are given before they open.
  void SiteBeforeF4(TObject* Sender);
  void MainAddressBeforeF4(TObject* Sender);
  void ContactBeforeF4(TObject* Sender);
  // The list menu's entries (1 sales orders, 2 purchase orders, 5
  // restrictions, 6 prints, 9 site link; the others open nothing).
  // Form opened by name with Params, or What (a plural subject) said to be
  // unavailable when this installation has no such screen.
  void OpenOrSay(const std::string& Form, const std::string& Params, const std::string& What);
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
  void AfterPost();
  // After a duplication is posted: the duplicate's own address group, with
  // the source's addresses copied when the user asks for them.
  void DuplicateAddresses(int64_t TieId);
  std::string FKind, FType, FMenu, FSearch;
  bool FRefreshing = false;
  int64_t FRankBefore = 0, FSiteBefore = 0;
  // The source's address group and main address while a duplication posts.
  int64_t FDuplicGroup = -1, FDuplicMain = 0;
};
