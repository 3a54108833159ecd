// The print chooser "Impressions" (FRMimp_f3): the standard definitions by
// rank and the print language of the user's parameter row; "Lancer" leaves
// the chosen definition current and the language in PrintLanguageID.
#pragma once

#include <cstdint>
#include <vector>

#include "TavVcl/session/KwBaseForm.h"

class TButton;
class TComboBox;
class TKwGrid;
class TKwTable;

class TFRMimp_f3 : public TKwBaseForm {
  TAV_PERSISTENT(TFRMimp_f3)
public:
  explicit TFRMimp_f3(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwTable* TBLimpress = nullptr;
  TKwTable* TBLparam = nullptr;
  TKwGrid* DBR1 = nullptr;
  TComboBox* CMBlangue = nullptr;
  TButton* BTNlancer = nullptr;

  void FRMimp_f3Create(TObject* Sender);
  void CMBlangueSelect(TObject* Sender);
  void BTNlancerClick(TObject* Sender);
  void DBR1DblClick(TObject* Sender);

private:
  std::vector<int64_t> FLanguages;  // ids of CMBlangue's items
};
