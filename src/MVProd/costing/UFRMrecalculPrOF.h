// The recalculation of the real costs of OFs "Recalcul prix de revient OF"
// (FRMrecalculPrOF): a range of OFs, kept in the screen's own TBLparam row
// for the next opening, whose every launch gets its real cost recalculated
// without re-pricing components or movements.
#pragma once

#include "TavVcl/session/KwBaseForm.h"

class TKwButton;
class TKwDbLookup;
class TKwTable;

class TFRMrecalculPrOF : public TKwBaseForm {
  TAV_PERSISTENT(TFRMrecalculPrOF)
 public:
  explicit TFRMrecalculPrOF(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwTable* TBLparam = nullptr;
  TKwDbLookup* DLKpar_cdl_idof1 = nullptr;
  TKwDbLookup* DLKpar_cdl_idof2 = nullptr;
  TKwButton* BTNrecalprof = nullptr;

  void FRMrecalculPrOFDataInit(TObject* Sender);
  void BTNrecalprofClick(TObject* Sender);
};
