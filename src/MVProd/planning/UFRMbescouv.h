// The covering tree of one line (FRMbescouv, keys CdlID, Sens, Caption):
// "Besoins couverts" shows the needs the line covers walked upward
// (Sens "BESCOUV"), any other direction the resources an OF or an OF
// proposal depends on walked downward. The line itself heads the screen;
// the tree is hidden when empty.
#pragma once

#include <cstdint>
#include <string>

#include "TavVcl/session/KwBaseForm.h"

class TKwPanel;
class TKwTable;
class TTreeNode;
class TTreeView;
struct TCoverNode;

class TFRMbescouv : public TKwBaseForm {
  TAV_PERSISTENT(TFRMbescouv)
public:
  explicit TFRMbescouv(TComponent* AOwner) : TKwBaseForm(AOwner) {}
  ~TFRMbescouv() override;

  TKwTable* TBLligcomde = nullptr;
  TKwPanel* PANtv = nullptr;

  void FRMbescouvDataInit(TObject* Sender);
  void FRMbescouvCreate(TObject* Sender);
  void FRMbescouvDestroy(TObject* Sender);
  TTreeView* Tree() const { return FTree; }

private:
  void BuildTree();
  void AddNode(TTreeNode* Parent, const TCoverNode& Node);

  TTreeView* FTree = nullptr;
  int64_t FCdlId = 0;
  std::string FSens;
};
