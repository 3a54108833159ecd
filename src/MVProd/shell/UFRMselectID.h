// The record selector "Sélection" (FRMselectID): the candidates of any
// table on the left, the chosen ones on the right, moved one by one or all
// at once; the chosen ids go back in "SelectedID".
#pragma once

#include <string>

#include "TavVcl/session/KwBaseForm.h"
#include "TavVcl/foundation/KwSqlText.h"

class TButton;
class TKwGrid;
class TKwLabel;
class TKwPanel;
class TKwTable;

class TFRMselectID : public TKwBaseForm {
  TAV_PERSISTENT(TFRMselectID)
public:
  explicit TFRMselectID(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwTable* TBLliste = nullptr;
  TKwTable* TBLselect = nullptr;
  TKwPanel* PANtop = nullptr;
  TKwLabel* LABmessage = nullptr;
  TKwGrid* DBRliste = nullptr;
  TKwGrid* DBRselect = nullptr;
  TButton* BTNadd = nullptr;
  TButton* BTNaddall = nullptr;
  TButton* BTNdel = nullptr;
  TButton* BTNdelall = nullptr;

  void FRMselectIDCreate(TObject* Sender);
  void BTNaddClick(TObject* Sender);
  void BTNaddallClick(TObject* Sender);
  void BTNdelClick(TObject* Sender);
  void BTNdelallClick(TObject* Sender);

  // The chosen ids, "0" for none.
  const std::string& IdList() const { return FIdList; }

private:
  void ShowLists();
  std::string FIdList = "0";
  std::string FIdField, FTable;
  TSqlText FFilter;
};
