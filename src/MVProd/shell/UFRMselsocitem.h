// The picker "Importer depuis une société" (FRMselsocitem): the articles or
// third parties of other companies that the current one does not hold, for
// the list named by the parameter From, and the copy of the chosen one into
// the current company when the picker closes with OK.
#pragma once

#include <memory>
#include <string>

#include "TavVcl/session/KwBaseForm.h"

class TKwDbBrowse;
class TKwDbNav;
class TKwDbPosition;
class TKwPanel;
class TKwTable;
struct TSocImportKind;

class TFRMselsocitem : public TKwBaseForm {
  TAV_PERSISTENT(TFRMselsocitem)
public:
  explicit TFRMselsocitem(TComponent* AOwner);
  // Closed with OK: the current row is imported.
  ~TFRMselsocitem() override;

  TKwPanel* PANtop = nullptr;
  TKwDbBrowse* DBR1 = nullptr;
  TKwDbNav* DBN1 = nullptr;
  TKwDbPosition* DBP1 = nullptr;
  // The offered rows; nullptr for an unknown list.
  TKwTable* TBLitem = nullptr;

  void FRMselsocitemCreate(TObject* Sender);
  // Copies the current row into the current company; its copy's key, 0
  // when nothing is offered. A refused copy is reported.
  int64_t ImportCurrent();

private:
  std::unique_ptr<TSocImportKind> FKind;
};

// The picker shown for the list From ("FRMartall", "FRMtiers_cl" ...), the
// chosen record copied as it closes with OK; false when it could not open.
bool ImportFromOtherCompany(const std::string& From);
