// The OF import screen "Import des OF" (FRMimpof): the text file chosen by
// the user, its field separator (a tab with "Tabulation", else ";") and the
// report of the import, line by line as it runs.
#pragma once

#include "TavVcl/session/KwBaseForm.h"

class TButton;
class TKwCheckBox;
class TKwEdit;
class TKwListBox;

class TFRMimpof : public TKwBaseForm {
  TAV_PERSISTENT(TFRMimpof)
 public:
  explicit TFRMimpof(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwEdit* EDIfile = nullptr;
  TButton* BTNfile = nullptr;
  TKwCheckBox* CHKtab = nullptr;
  TButton* BTNimport = nullptr;
  TKwListBox* LSTreport = nullptr;

  void FRMimpofCreate(TObject* Sender);
  // Chooses the file to import.
  void BTNfileClick(TObject* Sender);
  // Imports the file, each report line added to the list and selected.
  void BTNimportClick(TObject* Sender);
};
