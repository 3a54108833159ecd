// The article lookup "Liste d'aide des articles" (FRMartselect) that other
// screens open to pick an article and, where asked, one of its
// nomenclature indexes: its condition built from the calling screen
// (From) and its parameters, a purchase order's supplier restriction
// (a setting, reversed by Shift held while it opens), the index chooser of
// one article (ArtID), the positions asked for, a quick search, the choice
// on a double click and the article file from its menu.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "TavVcl/session/KwBaseForm.h"

class TKwDbBrowse;
class TKwEdit;
class TKwPanel;
class TKwTable;

// The affairs of the commercial-management product imported (purge mode
// " "), before the lookup of affairs opens; installed by the exchange
// area, nothing while it is empty.
extern std::function<void(const std::string& Purge)> ImportAffairsForLookup;

class TFRMartselect : public TKwBaseForm {
  TAV_PERSISTENT(TFRMartselect)
public:
  explicit TFRMartselect(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwTable* TBLarticle = nullptr;
  TKwTable* TBLtetnomenc = nullptr;
  TKwPanel* PANnav = nullptr;
  TKwPanel* PANsplit = nullptr;
  TKwDbBrowse* DBRarticle = nullptr;
  TKwDbBrowse* DBRnomenc = nullptr;
  TKwEdit* EDTsearch = nullptr;

  void FRMartselectDataInit(TObject* Sender);
  void FRMartselectCreate(TObject* Sender);
  void DBRarticleDblClick(TObject* Sender);
  void DBRarticleMenuItemClick(int ItemId);

  bool IndexChooser() const { return FIndexChooser; }

private:
  bool FIndexChooser = false;
};
