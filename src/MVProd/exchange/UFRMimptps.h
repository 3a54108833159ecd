// The OF time import screen "Import temps OF" (FRMimptps): a file of
// shop-floor time records, its separator and title-line box handed to the
// time-capture import with the writing cycle kept from CYC_FREE; no log
// file is written and the file stays where it is. The log list keeps the
// lines of every run.
#pragma once

#include "TavVcl/session/KwBaseForm.h"

class TButton;
class TKwCheckBox;
class TKwEdit;
class TKwListBox;
class TKwPanel;
class TKwRadioButton;

class TFRMimptps : public TKwBaseForm {
  TAV_PERSISTENT(TFRMimptps)
public:
  explicit TFRMimptps(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwPanel *PANchoixsep = nullptr, *PANnot = nullptr, *PANlog = nullptr;
  TKwRadioButton *CHKtab = nullptr, *CHKpv = nullptr;
  TKwEdit* EDIfic = nullptr;
  TButton *BTNchxfic = nullptr, *BTNvaltemps = nullptr, *BTNinfformat = nullptr;
  TKwCheckBox* CHKtitre = nullptr;
  // Built at creation in PANlog.
  TKwListBox* ListLog = nullptr;
  // CYC_FREE as read (0 when absent): the import has its own default.
  int Cycle = 0;
  bool Running = false;

  void FRMimptpsCreate(TObject* Sender);
  void BTNchxficClick(TObject* Sender);
  void BTNvaltempsClick(TObject* Sender);
  void BTNinfformatClick(TObject* Sender);

protected:
  void Loaded() override;
};
