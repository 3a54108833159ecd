// Where a routing or an operation model is used, "Cas d'emploi gamme"
// (FRMcasemploigam): a flat tree of the nomenclatures and manufacturing
// rules naming a routing, or of the routings holding operations made from
// a model, each under its heading; a double click opens the user's screen.
#pragma once

#include <string>

#include "TavVcl/session/KwBaseForm.h"

class TKwEdit;
class TKwPanel;
class TKwTable;
class TTreeView;

class TFRMcasemploigam : public TKwBaseForm {
  TAV_PERSISTENT(TFRMcasemploigam)
 public:
  explicit TFRMcasemploigam(TComponent* AOwner) : TKwBaseForm(AOwner) {}
  ~TFRMcasemploigam() override;

  TKwTable* TBLtetgamme = nullptr;
  TKwEdit* EDIcodemode = nullptr;
  TKwEdit* EDIlabel = nullptr;
  TKwPanel* PANtree = nullptr;
  TTreeView* Tree = nullptr;  // made at creation

  void FRMcasemploigamDataInit(TObject* Sender);
  void FRMcasemploigamCreate(TObject* Sender);
  void TreeDblClick();

 private:
  std::string FMode;
  int32_t FRechId = 0;
};
