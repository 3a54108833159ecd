// The system screen "Tavrix - Systeme" (FRMtavrix): the imports of the
// accounting families and of the articles, and, on the page "ATTENTION"
// shown only with V_TEST, the reset of the tables for a new installation,
// the removal of orphan records, the packing of the blob files and the
// 1024 x 768 test. Every destructive tool asks first and is the
// administrators' (checked when it runs).
#pragma once

#include "TavVcl/session/KwBaseForm.h"

class TKwPageControl;
class TKwTabSheet;

class TFRMtavrix : public TKwBaseForm {
  TAV_PERSISTENT(TFRMtavrix)
public:
  explicit TFRMtavrix(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwPageControl* PGC1 = nullptr;
  TKwTabSheet* TBS1 = nullptr;

  void FRMtavrixCreate(TObject* Sender);
  void BTNrazcliClick(TObject* Sender);
  void BTNgarbageClick(TObject* Sender);
  void BTNpackblobClick(TObject* Sender);
  void BTN1024Click(TObject* Sender);
  void BTN1Click(TObject* Sender);
  void BTN2Click(TObject* Sender);
  void BTNfamClick(TObject* Sender);
  void BTNartpClick(TObject* Sender);
};

// The application's main window moved to (0, 0) and sized 1024 x 768.
void MainWindowTo1024();
// Asks Question; on "Oui" checks that the user is an administrator and
// packs the blob files. False when not done.
bool AskAndPackBlobs(const std::string& Question);
