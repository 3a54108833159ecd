// The follow-up of non-quality entries "Suivi des défauts" (FRMsuivinq): the
// user's OF, supplier, article and date ranges kept in the user's TBLparam
// row, "Appliquer" listing the entries they select by date, and the entries
// edited in place. Every OF whose entry changed quantity or decision gets
// one deferred "NQ CHANGE" recalculation when the screen is destroyed.
#pragma once

#include <string>

#include "MVProd/quality/MvNonQuality.h"
#include "TavVcl/session/KwBaseForm.h"

class TKwButton;
class TKwCheckBox;
class TKwDbBrowse;
class TKwDbLookup;
class TKwPanel;
class TKwTable;

class TFRMsuivinq : public TKwBaseForm {
  TAV_PERSISTENT(TFRMsuivinq)
public:
  explicit TFRMsuivinq(TComponent* AOwner) : TKwBaseForm(AOwner) {}
  ~TFRMsuivinq() override;

  TKwTable* TBLparam = nullptr;
  TKwTable* TBLqualite = nullptr;
  TKwPanel* PANsel = nullptr;
  TKwPanel* PANedit = nullptr;
  TKwDbLookup* DBLof1 = nullptr;
  TKwDbLookup* DBLof2 = nullptr;
  TKwButton* BTNappliquer = nullptr;
  TKwCheckBox* CHKrebut = nullptr;
  TKwDbBrowse* DBRqua = nullptr;

  void FRMsuivinqCreate(TObject* Sender);
  void BTNappliquerClick(TObject* Sender);

  // The OF queued for recalculation at destruction, in order.
  const TChangedOFs& ChangedOFs() const { return FChanged; }
  // Whether the results are shown (after "Appliquer", until a criterion is
  // edited).
  bool Applied() const;

private:
  void ShowResults(bool Shown);
  void ShowScrap();

  std::string FBase;  // the results statement before its WHERE
  std::string FOrder;
  TChangedOFs FChanged;
};
