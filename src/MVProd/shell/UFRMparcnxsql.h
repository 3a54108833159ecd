// The SQL Server connection profile screen "Profil de connexion SQL
// serveur" (FRMparcnxsql): the engine version, the server (listed from the
// workstation's SQL Server sources) and the database of the folder
// MV_DOSSIER, saved by OK into the parameters and the user's store.
#pragma once

#include "TavVcl/session/KwBaseForm.h"

class TKwButton;
class TKwComboBox;
class TKwEdit;
class TKwLabel;

class TFRMparcnxsql : public TKwBaseForm {
  TAV_PERSISTENT(TFRMparcnxsql)
public:
  explicit TFRMparcnxsql(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwPanel* PANmain = nullptr;
  TKwLabel* LABhelp1 = nullptr;
  TKwLabel* LABhelp2 = nullptr;
  TKwEdit* EDIbase = nullptr;
  TKwButton* BTNchksrv = nullptr;
  TKwButton* BTNok = nullptr;
  TKwButton* BTNannul = nullptr;
  // Made when the form is created.
  TKwComboBox* CMBsgbd = nullptr;
  TKwComboBox* CMBserver = nullptr;

  void FRMparcnxsqlCreate(TObject* Sender);
  void BTNchksrvClick(TObject* Sender);
  // Saves the profile; a store that cannot be written is reported and the
  // dialog stays open.
  void BTNokClick(TObject* Sender);
};
