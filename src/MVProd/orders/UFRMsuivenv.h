// The follow-up of sub-contracting shipments "Suivi sous-traitance"
// (FRMsuivenv): the user's ranges of OF articles, treatments and suppliers
// and the open-shipments box, kept in the user's TBLparam row from one
// opening to the next, and the shipment lines they select.
#pragma once

#include <string>

#include "TavVcl/session/KwBaseForm.h"

class TKwButton;
class TKwDbBrowse;
class TKwEdit;
class TKwPanel;
class TKwTable;

class TFRMsuivenv : public TKwBaseForm {
  TAV_PERSISTENT(TFRMsuivenv)
public:
  explicit TFRMsuivenv(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwTable* TBLparam = nullptr;
  TKwTable* TBLligcomde = nullptr;
  TKwPanel* PANsel = nullptr;
  TKwPanel* PANhead = nullptr;
  TKwEdit* EDIfltdyn = nullptr;
  TKwDbBrowse* DBRcdl = nullptr;

  void FRMsuivenvCreate(TObject* Sender);
  void BTNappfiltreClick(TObject* Sender);
  void BTNfiltreClick(TObject* Sender);

  bool Applied() const { return FApplied; }

private:
  bool FApplied = false;
  std::string FSearch;
};
