// "Lancement multi OF" (FRMlctmultiof): the groups of OFs launched together
// (preparation-list headers of type GRP and movement SOF_CSTK) with their
// range of OF codes, need date, comment and the messages of their last
// launch; "Liste à servir" launches the current group (MvMultiOFLaunch.h)
// and opens the draft movement entry in its grouped OF mode on the OFs
// kept. Deleting a group deletes its preparation lines first.
#pragma once

#include <functional>
#include <string>

#include "TavVcl/session/KwBaseForm.h"

class TKwDbBrowse;
class TKwDbEdit;
class TKwDbLookup;
class TKwTable;

class TFRMlctmultiof : public TKwBaseForm {
  TAV_PERSISTENT(TFRMlctmultiof)
 public:
  explicit TFRMlctmultiof(TComponent* AOwner);

  TKwTable* TBLtetlistpre = nullptr;
  TKwDbLookup* DLKlit_cdl_id1 = nullptr;
  TKwDbLookup* DLKlit_cdl_id2 = nullptr;
  TKwDbEdit* DBElit_datneg = nullptr;
  TKwDbBrowse* DBR1 = nullptr;

  void FRMlctmultiofCreate(TObject* Sender);
  void FRMlctmultiofDataInit(TObject* Sender);
  // "Liste à servir" on the current group.
  void LaunchOfs();
  // The draft movement entry opened with its parameters; "FRMbrouillard"
  // modally unless replaced.
  std::function<void(const std::string& Params)> DraftEntry;

 private:
  void ApplyEditState();
};
