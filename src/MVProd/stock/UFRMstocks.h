// The stock of one article, "Stocks" (FRMstocks, opened with ArtID): the
// article with its figures ("Total stock :", "S/Traitance :", "PMP :"),
// its stock lines and, below, the receptions and reservations in progress
// (temporary lines at sub-contractors or in preparation lists). The row
// menu of the stock lines blocks or unblocks a line for quality through
// ACTdeblocstk, the line locked meanwhile, and filters the lines on some
// of the user's sites; that filter is the screen's own and leaves the
// process-wide site mask alone. Opened without an article (the ribbon's
// "Stock par article"), it asks for one first in the article lookup and
// does not show when none is chosen.
#pragma once

#include <cstdint>

#include "TavVcl/session/KwBaseForm.h"

class TKwButton;
class TKwDbBrowse;
class TKwEdit;
class TKwLabel;
class TKwTable;

class TFRMstocks : public TKwBaseForm {
  TAV_PERSISTENT(TFRMstocks)
 public:
  explicit TFRMstocks(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwTable* TBLarticle = nullptr;
  TKwTable* TBLstock = nullptr;
  TKwTable* TBLtiers = nullptr;
  TKwTable* TBLstotemp = nullptr;
  TKwDbBrowse* DBR1 = nullptr;
  TKwDbBrowse* DBR2 = nullptr;
  TKwEdit* EDItotal = nullptr;
  TKwEdit* EDIsst = nullptr;
  TKwEdit* EDIpmp = nullptr;
  TKwLabel* LABpmp = nullptr;
  TKwButton* BTNmdim = nullptr;
  TKwButton* BTNactu = nullptr;

  void FRMstocksCreate(TObject* Sender);
  void FRMstocksDataInit(TObject* Sender);
  // The article's stock imported from the partner, the tables read again
  // and the figures recomputed.
  void BTNactuClick(TObject* Sender);
  // Row menu: 1 "Blocage / déblocage qualité", 2 "Filtre sites".
  void DBR1MenuItemClick(int Item);
  // The stock lines on the sites chosen in FRMselsite among the user's.
  void FilterSites();
  // The lines and the total on the sites of Chosen that the user sees; a
  // choice with none of them, or the current one, changes nothing.
  void FilterOnSites(int64_t Chosen);
  // The article asked in the lookup, then shown; none closes the screen.
  void ChooseArticle();
  void RefreshFigures();
  int64_t ArtID() const { return FArtID; }
  // The sites the lines and the total are read on.
  int64_t SiteMask() const { return FMask; }

 private:
  int64_t FArtID = 0;
  int64_t FAllowed = 0;  // the user's sites when the screen opened
  int64_t FMask = 0;
};
