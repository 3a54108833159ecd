// "Liste des paramètres utilisables" (FRMlistparam): the parameter columns
// a report may ask for, each with its label in the dictionary's TBLparam.
// One at a time, flagged by FRMlistparamOpen while it lives.
#pragma once

#include "TavVcl/session/KwBaseForm.h"

class TKwDictionary;
class TStringGrid;

class TFRMlistparam : public TKwBaseForm {
  TAV_PERSISTENT(TFRMlistparam)
public:
  explicit TFRMlistparam(TComponent* AOwner) : TKwBaseForm(AOwner) {}
  ~TFRMlistparam() override;

  TStringGrid* GRD = nullptr;

  void FRMlistparamCreate(TObject* Sender);
};

// The client dictionary, reloaded when the session can launch it, else the
// run time's; nullptr when neither is there.
TKwDictionary* ParamDictionary();
