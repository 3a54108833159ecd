// The quick time booking screen "Saisie des temps rapide" (FRMtpsrapide):
// for one entry date, the active shop-floor operators with a flag telling
// whether their booked hours match their presence, the quick bookings
// (origin "RAP") of the selected operator with their presence and booking
// totals, a detail where each booking's time is typed as a sum
// ("1.5+2+0.25"), "Initialisation" of one presence and one production
// booking per assigned operation, and "Transfert" of every quick booking
// into the OFs' progress.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "MVProd/manufacturing/MvQuickTimes.h"
#include "TavVcl/session/KwBaseForm.h"

class TBitmap;
class TKwDbBrowse;
class TKwDbEdit;
class TKwEdit;
class TKwLabel;
class TKwPanel;
class TKwTable;

class TFRMtpsrapide : public TKwBaseForm {
  TAV_PERSISTENT(TFRMtpsrapide)
public:
  explicit TFRMtpsrapide(TComponent* AOwner);
  ~TFRMtpsrapide() override;

  TKwTable* TBLparam = nullptr;
  TKwTable* TBLcollaborat = nullptr;
  TKwTable* TBLresat = nullptr;
  TKwDbBrowse* DBR1 = nullptr;
  TKwDbBrowse* DBR2 = nullptr;
  TKwPanel* PANdetail = nullptr;
  TKwPanel* PANprogress = nullptr;
  TKwLabel* LABprogress = nullptr;
  TKwLabel* LABpresence = nullptr;
  TKwLabel* LABpointages = nullptr;
  TKwEdit* EDTsearch = nullptr;

  void FRMtpsrapideDataInit(TObject* Sender);
  void FRMtpsrapideCreate(TObject* Sender);
  void BTNinitClick(TObject* Sender);
  void BTNtrfClick(TObject* Sender);
  // Leaving "Temps :": a typed list of times gives the total; anything
  // else is refused with a box and the total kept. Answers whether taken.
  bool TypedTimesLeft();
  // The flag drawn for operator ColId in the operator list.
  TOperatorFlag FlagOf(int64_t ColId) const;
  // The entry date of the parameter row (today when empty).
  TDateTime EntryDate() const;
  TKwDbEdit* EditOf(const std::string& Field) const;
  // "Présence :" and "Pointages :" over the selected operator's bookings.
  void UpdateTotals();
  // The bookings list follows the operator selected above.
  void OperatorChanged();

private:
  std::vector<TKwDbEdit*> FEdits;
  std::unique_ptr<TBitmap> FGreen, FYellow, FRed;
};
