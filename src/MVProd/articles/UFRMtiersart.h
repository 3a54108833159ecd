// The third-party references of articles "Couple Tiers / Articles"
// (FRMtiersart): what a supplier calls and charges for an article. The
// choice of the article fills the reference's units, index and
// multi-dimension copy (kept when it has one) and the site's currency; a
// post whose purchase and price units differ needs a conversion between
// them; the brand comes from the brand picker; a used reference cannot be
// deleted.
#pragma once

#include "TavVcl/session/KwBaseForm.h"

class TKwButton;
class TKwCustomQuery;
class TKwDbBrowse;
class TKwDbCheckBox;
class TKwDbLookup;
class TKwEdit;
class TKwPageControl;
class TKwTabSheet;
class TKwTable;

class TFRMtiersart : public TKwBaseForm {
  TAV_PERSISTENT(TFRMtiersart)
public:
  explicit TFRMtiersart(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwTable *TBLtiersart = nullptr, *TBLarticle = nullptr, *TBLtiers = nullptr;
  TKwPageControl* PGC1 = nullptr;
  TKwTabSheet *TABliste = nullptr, *TABgeneral = nullptr, *TABdocuments = nullptr;
  TKwDbBrowse* DBR1 = nullptr;
  TKwDbLookup *DLKtia_art_id = nullptr, *DLKtia_uni_idco = nullptr;
  TKwButton* BTNmarque = nullptr;
  TKwDbCheckBox* DCBtia_cmarq = nullptr;
  TKwEdit* EDTsearch = nullptr;

  void FRMtiersartCreate(TObject* Sender);
  void FRMtiersartShow(TObject* Sender);
  // After the article lookup: the effects of the chosen article.
  void ArticleChosen();
  void BTNmarqueClick(TObject* Sender);

private:
  void AfterScroll();
  void BeforePost(TKwCustomQuery* Q);
  bool FReady = false;
};
