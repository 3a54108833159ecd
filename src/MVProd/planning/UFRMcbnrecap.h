// The MRP summary "Récapitulatif du CBN" (FRMcbnrecap): the per-article
// rows of the last run with the article's code and designation, the current
// row's quantities in a read-only panel, rows whose "Ligne OK" is not "OK"
// painted red, the quick search, and "Voir proposition" opening the
// proposal validation screen on the row's article when it has proposed
// purchases or OFs.
#pragma once

#include <string>
#include <vector>

#include "TavVcl/session/KwBaseForm.h"

class TCanvas;
class TKwDbBrowse;
class TKwEdit;
class TKwTable;

class TFRMcbnrecap : public TKwBaseForm {
  TAV_PERSISTENT(TFRMcbnrecap)
public:
  explicit TFRMcbnrecap(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwTable* TBLcbnrecap = nullptr;
  TKwDbBrowse* DBR1 = nullptr;
  TKwEdit* EDTsearch = nullptr;

  void FRMcbnrecapCreate(TObject* Sender);
  void FRMcbnrecapShow(TObject* Sender);
  // Item 1 "Voir proposition".
  void DBR1MenuItemClick(TObject* Sender, int Item);
  // A cell of the row Values: clear brush, red text unless "Ligne OK" is "OK".
  void DBR1BrowsePaint(TCanvas& Canvas, const std::vector<std::string>& Values);
  // The validation screen's opening parameters for the current row; empty
  // when it has neither proposed purchases nor OFs.
  std::string ProposalParams();

protected:
  void Loaded() override;

private:
  std::string FSearchExpr;
  int FOkColumn = -1;
};
