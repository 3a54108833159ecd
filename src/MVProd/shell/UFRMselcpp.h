// The configurable-field picker "Sélection champs paramétrable"
// (FRMselcpp): with the key SelMlt a double click flips the user's own bit
// in the field's selection mask, the selected fields showing a check mark;
// without it a double click chooses the field and closes the form.
#pragma once

#include "TavVcl/session/KwBaseForm.h"

class TBitmap;
class TKwDbBrowse;
class TKwTable;

class TFRMselcpp : public TKwBaseForm {
  TAV_PERSISTENT(TFRMselcpp)
public:
  explicit TFRMselcpp(TComponent* AOwner);
  ~TFRMselcpp() override;

  TKwTable* TBLchamppar = nullptr;
  TKwDbBrowse* DBR1 = nullptr;
  bool SelMlt = false;

  void FRMselcppCreate(TObject* Sender);
  void DBR1DblClick(TObject* Sender);

private:
  std::unique_ptr<TBitmap> FCheck;  // IMGcheck0
};
