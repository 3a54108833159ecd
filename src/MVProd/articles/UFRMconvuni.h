// The unit conversions screen "Conversion d'unités" (FRMconvuni): one record
// per pair of units, Qt of the source unit equal to Qt of the destination
// unit, the factor recomputed from the two quantities; a zero factor and a
// pair already stored in either direction refused on post.
#pragma once

#include "TavVcl/session/KwBaseForm.h"

class TKwCustomQuery;
class TKwDbBrowse;
class TKwDbLookup;
class TKwEdit;
class TKwTable;

class TFRMconvuni : public TKwBaseForm {
  TAV_PERSISTENT(TFRMconvuni)
public:
  explicit TFRMconvuni(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwTable* TBLconvuni = nullptr;
  // CVU_QTSRC and CVU_QTDES as plain numbers; leaving one after a change
  // writes it and the factor.
  TKwEdit *EDTqtsrc = nullptr, *EDTqtdes = nullptr;
  TKwDbLookup *DLKcvu_uni_idsrc = nullptr, *DLKcvu_uni_iddes = nullptr;
  TKwEdit* EDTsearch = nullptr;
  TKwDbBrowse* DBR1 = nullptr;

  void FRMconvuniCreate(TObject* Sender);

private:
  void QuantityExit(TKwEdit* Edit, const char* Column);
  void ShowQuantities();
  void BeforePost(TKwCustomQuery* Q);
};
