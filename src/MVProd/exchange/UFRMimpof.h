// The OF import screen "Importation des OF" (FRMimpof): the file of
// manufacturing orders and its separator (Tabulation first with
// IMPORT_TAB) handed to the OF import, whose whole report, cleared at each
// run, fills the log list.
#pragma once

#include "TavVcl/session/KwBaseForm.h"

class TButton;
class TKwEdit;
class TKwListBox;
class TKwPanel;
class TKwRadioButton;

class TFRMimpof : public TKwBaseForm {
  TAV_PERSISTENT(TFRMimpof)
public:
  explicit TFRMimpof(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwPanel *PANchoixsep = nullptr, *PANchoixfic = nullptr, *PANlog = nullptr;
  TKwRadioButton *CHKtab = nullptr, *CHKpv = nullptr;
  TKwEdit* EDIficof = nullptr;
  TButton *BTNchxnot = nullptr, *BTNimport = nullptr;
  // Built at creation in PANlog.
  TKwListBox* ListLog = nullptr;
  bool Running = false;

  void FRMimpofCreate(TObject* Sender);
  void BTNchxnotClick(TObject* Sender);
  void BTNimportClick(TObject* Sender);

protected:
  void Loaded() override;
};
