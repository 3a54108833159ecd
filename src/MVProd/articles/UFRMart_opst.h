// The sub-contracted operations screen "Opérations de sous-traitance"
// (FRMart_opst): the articles of type OPS (active ones unless the opener's
// filter says otherwise), refreshed from the commercial-management product
// at opening, their components held by a nomenclature header of type STE
// made with the first component line, the component a bought or made
// article in its valuation unit, and their supplier references. A used
// operation cannot be deleted.
#pragma once

#include "TavVcl/session/KwBaseForm.h"

class TKwComboBox;
class TKwCustomQuery;
class TKwDbBrowse;
class TKwDbCheckBox;
class TKwDbLookup;
class TKwEdit;
class TKwPageControl;
class TKwTabSheet;
class TKwTable;

class TFRMart_opst : public TKwBaseForm {
  TAV_PERSISTENT(TFRMart_opst)
public:
  explicit TFRMart_opst(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwTable* TBLarticle = nullptr;
  TKwDbBrowse* DBR1 = nullptr;
  TKwEdit* EDTsearch = nullptr;
  TKwTable *TBLtetnomenc = nullptr, *TBLlignomenc = nullptr;
  TKwDbBrowse *DBR2 = nullptr, *DBR3 = nullptr;
  TKwDbLookup *DLKnol_art_id = nullptr, *DLKnol_uni_id = nullptr;

  void FRMart_opstDataInit(TObject* Sender);
  void FRMart_opstCreate(TObject* Sender);
  // The component chosen for the current line: a bought or made article,
  // the line taking its valuation unit.
  void ComponentChosen(int64_t ArtId);

private:
  int64_t FComponentBefore = 0;
};
