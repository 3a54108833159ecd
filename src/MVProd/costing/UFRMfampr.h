// The rate screens of the cost price: the versions of cost prices
// "Entête prix de revient" (FRMjetpr), the overhead and margin rates by
// cost family "Marges des prix de revient" (FRMfampr: the general rates,
// or an article's own rates made from them by "Personaliser", with the
// minimum margin), and the hourly-rate families "Famille des taux
// horaires" (FRMfamtaux) with their dated rates.
#pragma once

#include <cstdint>

#include "TavVcl/session/KwBaseForm.h"

class TKwButton;
class TKwDbBrowse;
class TKwEdit;
class TKwPageControl;
class TKwTabSheet;
class TKwTable;

class TFRMjetpr : public TKwBaseForm {
  TAV_PERSISTENT(TFRMjetpr)
 public:
  explicit TFRMjetpr(TComponent* AOwner) : TKwBaseForm(AOwner) {}
  TKwTable* TBLjetpr = nullptr;
  TKwDbBrowse* DBR1 = nullptr;
  void FRMjetprCreate(TObject* Sender);
};

class TFRMfampr : public TKwBaseForm {
  TAV_PERSISTENT(TFRMfampr)
 public:
  explicit TFRMfampr(TComponent* AOwner) : TKwBaseForm(AOwner) {}
  TKwTable* TBLfampr = nullptr;
  TKwDbBrowse* DBR1 = nullptr;
  TKwButton* BTNperso = nullptr;
  TKwEdit* EDIfltdyn = nullptr;

  void FRMfamprCreate(TObject* Sender);
  void FRMfamprDataInit(TObject* Sender);
  // "Personaliser": the general rates copied as the article's own.
  void BTNpersoClick(TObject* Sender);
  // Whether the screen shows the article's own rates.
  bool OwnRates() const { return FOwn; }

 private:
  void ShowRates(bool Own);
  int64_t FArtId = 0;
  bool FOwn = false;
};

class TFRMfamtaux : public TKwBaseForm {
  TAV_PERSISTENT(TFRMfamtaux)
 public:
  explicit TFRMfamtaux(TComponent* AOwner) : TKwBaseForm(AOwner) {}
  TKwTable *TBLfamtaux = nullptr, *TBLtauxhor = nullptr;
  TKwDbBrowse *DBR1 = nullptr, *DBR2 = nullptr;
  TKwEdit* EDIfltdyn = nullptr;
  TKwPageControl* PGC1 = nullptr;
  TKwTabSheet* TBStaux = nullptr;

  void FRMfamtauxCreate(TObject* Sender);
};
