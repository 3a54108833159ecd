// The file choosers the other screens open modal: FRMchoixrep chooses an
// import or export file (its texts by the parameter sTyp, "Import" or an
// export), FRMimplig a line-import file and its separator. The caller reads
// EDIfic (and CHKtab) when the modal result is OK.
#pragma once

#include "TavVcl/session/KwBaseForm.h"

class TButton;
class TKwEdit;
class TKwPanel;
class TKwRadioButton;

class TFRMchoixrep : public TKwBaseForm {
  TAV_PERSISTENT(TFRMchoixrep)
public:
  explicit TFRMchoixrep(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwPanel* PANrep = nullptr;
  TKwEdit* EDIfic = nullptr;
  TButton *BTNchxfic = nullptr, *BTNvalid = nullptr;

  void FRMchoixrepCreate(TObject* Sender);
  void BTNchxficClick(TObject* Sender);

protected:
  void Loaded() override;
};

class TFRMimplig : public TKwBaseForm {
  TAV_PERSISTENT(TFRMimplig)
public:
  explicit TFRMimplig(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwEdit* EDIfic = nullptr;
  TButton *BTNchxfic = nullptr, *BTNok = nullptr, *BTNabn = nullptr;
  TKwRadioButton *CHKtab = nullptr, *CHKpv = nullptr;

  // IMPORT_TAB checks "Tabulation".
  void FRMimpligCreate(TObject* Sender);
  void BTNchxficClick(TObject* Sender);

protected:
  void Loaded() override;
};
