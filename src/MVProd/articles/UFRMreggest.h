// The management rules screen "Règles de gestion" (FRMreggest): a new
// rule's defaults (ArtCode, the default depot, post-consumption, normal
// rounding), its packaging fields locked without packaging, one default
// rule at most, and the packaging lines of the nomenclatures of the rule's
// articles kept in step with its packaging settings in the post's
// transaction. A used rule cannot be deleted.
#pragma once

#include <string>

#include "MVProd/articles/MvCodeLists.h"
#include "TavVcl/session/KwBaseForm.h"

class TKwComboBox;
class TKwCustomQuery;
class TKwDbBrowse;
class TKwDbCheckBox;
class TKwDbEdit;
class TKwDbLookup;
class TKwEdit;
class TKwPageControl;
class TKwTabSheet;
class TKwTable;

class TFRMreggest : public TKwBaseForm {
  TAV_PERSISTENT(TFRMreggest)
public:
  explicit TFRMreggest(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwTable* TBLreggest = nullptr;
  TKwPageControl* PGC1 = nullptr;
  TKwTabSheet *TABliste = nullptr, *TABdetail = nullptr;
  TKwDbBrowse* DBR1 = nullptr;
  TKwEdit* EDTsearch = nullptr;
  // Packaging mode (NG, CO, NC), consumption (LCT, ROF), supply (CDE, STK, HCBN).
  TKwComboBox *CBXcond = nullptr, *CBXconso = nullptr, *CBXappro = nullptr;
  TKwDbLookup *DLKrge_art_idcoli = nullptr, *DLKrge_fml_id = nullptr;
  TKwDbEdit* DBErge_qtcoli = nullptr;
  TKwDbCheckBox* DCBrge_consocoli = nullptr;

  void FRMreggestCreate(TObject* Sender);

private:
  void PackagingState();
  void BeforePost(TKwCustomQuery* Q);
  void AfterPost(TKwCustomQuery* Q);

  TCodeLists FCodeLists;
  std::string FArtCode;
  // Decided before the post, applied after it in the same transaction.
  std::string FAction;
  bool FNewDefault = false;
};
