// The where-used tree "Cas d'emploi" (FRMcasemploi, keys ArtID, Mode,
// Caption): one top node per nomenclature using the article directly (of
// type PRO with Mode ASS, else COL), below each the nomenclatures using that
// one, with the quantity cumulated along the way; an article used nowhere
// shows its own headers at quantity 1. Each node's record holds the header.
#pragma once

#include "TavVcl/session/KwBaseForm.h"

class TKwPanel;
class TKwTable;
class TTreeNode;
class TTreeView;
struct TWhereUsedNode;

class TFRMcasemploi : public TKwBaseForm {
  TAV_PERSISTENT(TFRMcasemploi)
public:
  explicit TFRMcasemploi(TComponent* AOwner) : TKwBaseForm(AOwner) {}
  ~TFRMcasemploi() override;

  TKwTable* TBLarticle = nullptr;
  TKwPanel* PANtv = nullptr;

  void FRMcasemploiCreate(TObject* Sender);
  void FRMcasemploiDataInit(TObject* Sender);
  void FRMcasemploiDestroy(TObject* Sender);
  TTreeView* Tree() const { return FTree; }

private:
  void BuildTree(bool Product);
  void AddUseNode(TTreeNode* Parent, const TWhereUsedNode& Node);

  TTreeView* FTree = nullptr;
  int32_t FArtId = 0;
};
