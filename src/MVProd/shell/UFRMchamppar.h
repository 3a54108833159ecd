// The configurable fields screen "Liste des champs paramétrable"
// (FRMchamppar): the extra fields of the article and manufacturing-order
// screens; a new field goes on the tab "Divers", and the report flag is
// offered for the manufacturing-order fields only.
#pragma once

#include "TavVcl/session/KwBaseForm.h"

class TKwDbBrowse;
class TKwDbCheckBox;
class TKwLabel;
class TKwCustomQuery;
class TKwTable;

class TFRMchamppar : public TKwBaseForm {
  TAV_PERSISTENT(TFRMchamppar)
public:
  explicit TFRMchamppar(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwTable* TBLchamppar = nullptr;
  TKwDbCheckBox* DCBcpp_report = nullptr;
  TKwLabel* LABcpp_report = nullptr;
  TKwDbBrowse* DBR1 = nullptr;

  void FRMchampparCreate(TObject* Sender);
  void TBLchampparAfterInsert(TKwCustomQuery* Sender);
  void TBLchampparAfterScroll(TKwCustomQuery* Sender);
};
