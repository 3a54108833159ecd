// The covering tree screen's class.
#include "MVProd/planning/UFRMbescouv.h"

#include "MVProd/planning/MvCoverTree.h"
#include "MVProd/shell/MvTranslate.h"
#include "MVProd/shell/MvUtils.h"
#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

namespace {

struct TFRMbescouvRegistrar {
  TFRMbescouvRegistrar() {
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMbescouv::StaticClass());
  }
} FRMbescouvRegistrar;

}  // namespace

TAV_DEFINE_COMPONENT(TFRMbescouv, TKwBaseForm, m) {
  m.Field("TBLligcomde", &TFRMbescouv::TBLligcomde);
  m.Field("PANtv", &TFRMbescouv::PANtv);
  m.Method("FRMbescouvCreate", &TFRMbescouv::FRMbescouvCreate);
  m.Method("FRMbescouvDataInit", &TFRMbescouv::FRMbescouvDataInit);
  m.Method("FRMbescouvDestroy", &TFRMbescouv::FRMbescouvDestroy);
}

TFRMbescouv::~TFRMbescouv() { FRMbescouvDestroy(nullptr); }

void TFRMbescouv::FRMbescouvDataInit(TObject*) {
  FCdlId = ParamInteger("CdlID");
  FSens = ParamString("Sens");
  LstParams().Add(Format("Filter=CDL_ID=%d", {FCdlId}));
}

void TFRMbescouv::FRMbescouvCreate(TObject*) {
  FTree = new TTreeView(this);
  FTree->SetParent(PANtv);
  FTree->SetAlign(alClient);
  FTree->SetReadOnly(true);
  FTree->SetHideSelection(false);
  BuildTree();
  FTree->SetVisible(FTree->Items()->Count() > 0);
  const std::string caption = ParamString("Caption");
  if (!caption.empty()) {
    std::string text;
    TdAppend(caption, text);
    SetCaption(text);
  }
}

void TFRMbescouv::FRMbescouvDestroy(TObject*) {
  if (FTree) ClearTreeView(FTree);
}

void TFRMbescouv::BuildTree() {
  FTree->Items()->BeginUpdate();
  ClearTreeView(FTree);
  for (const TCoverNode& node : CoverTree(FCdlId, FSens == "BESCOUV")) AddNode(nullptr, node);
  FTree->Items()->EndUpdate();
  FTree->FullExpand();
}

void TFRMbescouv::AddNode(TTreeNode* Parent, const TCoverNode& Node) {
  TTreeNode* item = FTree->Items()->AddChild(Parent, Node.Text);
  for (const TCoverNode& child : Node.Children) AddNode(item, child);
}
