// The manufacturing rules screen "Règles de fabrication" (FRMregfab): a
// new rule's code from ArtCode and its default depot, the order method
// among codes 02 and 03, the closing, launch and lead-time methods. A used
// rule cannot be deleted.
#pragma once

#include <cstdint>
#include <string>

#include "MVProd/articles/MvCodeLists.h"
#include "TavVcl/session/KwBaseForm.h"

class TKwButton;
class TKwComboBox;
class TKwCustomQuery;
class TKwDbBrowse;
class TKwDbEdit;
class TKwDbLookup;
class TKwEdit;
class TKwPageControl;
class TKwTabSheet;
class TKwTable;

class TFRMregfab : public TKwBaseForm {
  TAV_PERSISTENT(TFRMregfab)
public:
  explicit TFRMregfab(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwTable* TBLregfab = nullptr;
  TKwDbBrowse* DBR1 = nullptr;
  TKwPageControl* PGC1 = nullptr;
  TKwTabSheet* TABdetail = nullptr;
  TKwEdit* EDTsearch = nullptr;
  TKwComboBox* CBXmsuiv = nullptr;
  TKwComboBox* CBXmsold = nullptr;
  TKwComboBox* CBXmlct = nullptr;
  TKwComboBox* CBXregdela = nullptr;

  void FRMregfabCreate(TObject* Sender);

private:
  TCodeLists FCodeLists;
};
