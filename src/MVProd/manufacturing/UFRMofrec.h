// The grouped receipt screen "Réception OF groupé" (FRMofrec): the open
// launch lines of the launched OFs on the user's sites; the user ticks
// launches (double click, all, none) with the quantity to receive on each,
// "Validation" receives them deepest articles first and lists the
// refusals; closing clears this user's ticks.
#pragma once

#include <memory>
#include <string>

#include "TavVcl/session/KwBaseForm.h"

class TBitmap;
class TKwDbBrowse;
class TKwDbEdit;
class TKwEdit;
class TKwTable;

class TFRMofrec : public TKwBaseForm {
  TAV_PERSISTENT(TFRMofrec)
public:
  explicit TFRMofrec(TComponent* AOwner);
  ~TFRMofrec() override;

  TKwTable* TBLligcomde = nullptr;
  TKwDbBrowse* DBR1 = nullptr;
  TKwEdit* EDIfltdyn = nullptr;
  TKwDbEdit* DEDcdl_qtarec = nullptr;

  void FRMofrecDataInit(TObject* Sender);
  void FRMofrecCreate(TObject* Sender);
  void DBR1DblClick(TObject* Sender);
  void BTNselmltClick(TObject* Sender);
  void BTNdeselmltClick(TObject* Sender);
  void BTNvalidationClick(TObject* Sender);
  // Closing: this user's ticks cleared on every launch line.
  void ClearTicks();

private:
  std::string FOfs;
  std::unique_ptr<TBitmap> FCheck;  // IMGcheck0
};
