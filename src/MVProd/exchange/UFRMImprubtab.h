// The costing table import screen "Importation tableau" (FRMImprubtab): a
// sheet-like text file, its separator, its "Importer" button and the log
// list of the import, which appends run after run.
#pragma once

#include "TavVcl/session/KwBaseForm.h"

class TButton;
class TKwEdit;
class TKwListBox;
class TKwPanel;
class TKwRadioButton;

class TFRMImprubtab : public TKwBaseForm {
  TAV_PERSISTENT(TFRMImprubtab)
public:
  explicit TFRMImprubtab(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwPanel *PANchoixsep = nullptr, *PANnot = nullptr, *PANlog = nullptr;
  TKwRadioButton *CHKtab = nullptr, *CHKpv = nullptr;
  TKwEdit* EDIfic = nullptr;
  TButton *BTNchxfic = nullptr, *BTNimporttableau = nullptr, *BTNinfformat = nullptr;
  // Built at creation in PANlog.
  TKwListBox* ListLog = nullptr;
  // Set while an import runs: a click then starts nothing.
  bool Running = false;

  void FRMImprubtabCreate(TObject* Sender);
  void BTNchxficClick(TObject* Sender);
  void BTNimporttableauClick(TObject* Sender);
  void BTNinfformatClick(TObject* Sender);

protected:
  void Loaded() override;
};
