// The nomenclature header picker "Choix d'indice" (FRMnotselect): the
// indexes of the articles of the opener's Filter from the highest down,
// blocked and under-study ones only after "Voir les nomenclatures
// inactives", quotes alone with "Voir uniquement nomenclatures devis". The
// chosen header is the current row of TBLtetnomenc when closed with OK.
#pragma once

#include "TavVcl/session/KwBaseForm.h"

class TCheckBox;
class TButton;
class TKwDbBrowse;
class TKwEdit;
class TKwTable;

class TFRMnotselect : public TKwBaseForm {
  TAV_PERSISTENT(TFRMnotselect)
public:
  explicit TFRMnotselect(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwTable* TBLtetnomenc = nullptr;
  TKwDbBrowse* DBR1 = nullptr;
  TButton *BTNok = nullptr, *BTNcancel = nullptr;
  TKwEdit* EDIfltdyn = nullptr;
  TCheckBox *CHKnotinact = nullptr, *CHKnotdevis = nullptr;

  void FRMnotselectCreate(TObject* Sender);
  void FRMnotselectDataInit(TObject* Sender);
  void CHKnotinactChange(TObject* Sender);
  void CHKnotdevisChange(TObject* Sender);

private:
  void ApplyActiveFilter();
  void ApplyQuoteFilter();
};
