// The where-used screen's class.
#include "MVProd/articles/UFRMcasemploi.h"

#include "MVProd/articles/MvNomOptions.h"
#include "MVProd/shell/MvNomExplode.h"
#include "MVProd/shell/MvTranslate.h"
#include "MVProd/shell/MvUtils.h"
#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

namespace {

struct TFRMcasemploiRegistrar {
  TFRMcasemploiRegistrar() {
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMcasemploi::StaticClass());
  }
} FRMcasemploiRegistrar;

}  // namespace

TAV_DEFINE_COMPONENT(TFRMcasemploi, TKwBaseForm, m) {
  m.Field("TBLarticle", &TFRMcasemploi::TBLarticle);
  m.Field("PANtv", &TFRMcasemploi::PANtv);
  m.Method("FRMcasemploiCreate", &TFRMcasemploi::FRMcasemploiCreate);
  m.Method("FRMcasemploiDataInit", &TFRMcasemploi::FRMcasemploiDataInit);
  m.Method("FRMcasemploiDestroy", &TFRMcasemploi::FRMcasemploiDestroy);
}

TFRMcasemploi::~TFRMcasemploi() { FRMcasemploiDestroy(nullptr); }

void TFRMcasemploi::FRMcasemploiDataInit(TObject*) {
  FArtId = static_cast<int32_t>(ParamInteger("ArtID"));
  LstParams().Add(Format("Filter=ART_ID=%d", {FArtId}));
}

void TFRMcasemploi::FRMcasemploiCreate(TObject*) {
  FTree = new TTreeView(this);
  FTree->SetParent(PANtv);
  FTree->SetAlign(alClient);
  FTree->SetReadOnly(true);
  FTree->SetHideSelection(false);
  BuildTree(Trim(ParamString("Mode")) == "ASS");
  FTree->SetVisible(FTree->Items()->Count() > 0);
  const std::string caption = ParamString("Caption");
  if (!caption.empty()) {
    std::string text;
    TdAppend(caption, text);
    SetCaption(text);
  }
}

void TFRMcasemploi::FRMcasemploiDestroy(TObject*) {
  if (FTree) ClearTreeView(FTree);
}

void TFRMcasemploi::BuildTree(bool Product) {
  FTree->Items()->BeginUpdate();
  ClearTreeView(FTree);
  for (const TWhereUsedNode& node : WhereUsedTree(FArtId, Product)) AddUseNode(nullptr, node);
  FTree->Items()->EndUpdate();
  FTree->FullExpand();
}

void TFRMcasemploi::AddUseNode(TTreeNode* Parent, const TWhereUsedNode& Node) {
  TDataFields fields;
  fields.NotId = Node.NotId;
  TTreeNode* item = FTree->Items()->AddChildObject(Parent, Node.Text, new TData(fields));
  for (const TWhereUsedNode& child : Node.Children) AddUseNode(item, child);
}
