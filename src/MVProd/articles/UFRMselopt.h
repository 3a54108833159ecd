// The choice of options of a manufacturing order, "Sélection des options"
// (FRMselopt, keys LienID, PrefID), shown modally: the owner's option
// groups ticked in the first column, one per option number, the mandatory
// options checked on OK, the choice then left as OF_TMP groups under the
// token in PAR_I OF_GPT_JETON (0 after "Annuler" or with nothing ticked).
// FRMvoiropt, "Options sélectionnées", lists an owner's groups read only.
#pragma once

#include <memory>

#include "TavVcl/session/KwBaseForm.h"

class TButton;
class TKwDbBrowse;
class TKwLabel;
class TKwTable;
class TOptionSelection;

class TFRMselopt : public TKwBaseForm {
  TAV_PERSISTENT(TFRMselopt)
public:
  explicit TFRMselopt(TComponent* AOwner);
  ~TFRMselopt() override;

  TKwTable* TBLtetgroup = nullptr;
  TKwDbBrowse* DBR1 = nullptr;
  TButton *BTNok = nullptr, *BTNcancel = nullptr;
  TKwLabel *LABwarn1 = nullptr, *LABwarn2 = nullptr;

  void FRMseloptCreate(TObject* Sender);
  void FRMseloptDataInit(TObject* Sender);
  void FRMseloptDestroy(TObject* Sender);
  void FRMseloptCloseQuery(TObject* Sender, bool& CanClose);
  // Ticks or unticks the current group when the tick column is current.
  void DBR1DblClick(TObject* Sender);
  // Ticks or unticks the current group, the others of its option unticked.
  void TickCurrent();
  const TOptionSelection& Selection() const { return *FSelection; }

private:
  std::unique_ptr<TOptionSelection> FSelection;
};

class TFRMvoiropt : public TKwBaseForm {
  TAV_PERSISTENT(TFRMvoiropt)
public:
  explicit TFRMvoiropt(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwTable* TBLtetgroup = nullptr;
  TKwDbBrowse* DBR1 = nullptr;

  void FRMvoiroptDataInit(TObject* Sender);
};
