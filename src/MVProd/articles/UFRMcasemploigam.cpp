// The where-used tree of a routing or an operation model.
#include "MVProd/articles/UFRMcasemploigam.h"

#include "MVProd/articles/MvRoutingEditor.h"
#include "MVProd/articles/UCODart.h"
#include "MVProd/shell/MvTranslate.h"
#include "MVProd/shell/MvUtils.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/Graphics.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

namespace {

struct TFRMcasemploigamRegistrar {
  TFRMcasemploigamRegistrar() {
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMcasemploigam::StaticClass());
  }
} FRMcasemploigamRegistrar;

// The data of a node, owned by the tree.
class TCasEmploiNode : public TObject {
 public:
  explicit TCasEmploiNode(TDataCasEmploi D) : Data(std::move(D)) {}
  TDataCasEmploi Data;
};

}  // namespace

TAV_DEFINE_COMPONENT(TFRMcasemploigam, TKwBaseForm, m) {
  m.Field("TBLtetgamme", &TFRMcasemploigam::TBLtetgamme);
  m.Field("EDIcodemode", &TFRMcasemploigam::EDIcodemode);
  m.Field("EDIlabel", &TFRMcasemploigam::EDIlabel);
  m.Field("PANtree", &TFRMcasemploigam::PANtree);
  m.Method("FRMcasemploigamDataInit", &TFRMcasemploigam::FRMcasemploigamDataInit);
  m.Method("FRMcasemploigamCreate", &TFRMcasemploigam::FRMcasemploigamCreate);
}

TFRMcasemploigam::~TFRMcasemploigam() {
  if (Tree) ClearTreeView(Tree);
}

void TFRMcasemploigam::FRMcasemploigamDataInit(TObject*) {
  FMode = Trim(ParamString("Mode"));
  FRechId = static_cast<int32_t>(ParamInteger("RechID"));
  LstParams().Add(Format("Filter=GAT_ID=%d", {FRechId}));
}

void TFRMcasemploigam::FRMcasemploigamCreate(TObject*) {
  std::string caption = ParamString("Caption");
  if (!caption.empty()) {
    TdAppend(caption, caption);
    SetCaption(caption);
  }
  EDIcodemode->SetReadOnly(true);
  EDIcodemode->SetColor(static_cast<TColor>(0xDDDDFF));
  EDIcodemode->Font().SetColor(clRed);
  EDIlabel->SetReadOnly(true);
  EDIcodemode->SetText(ParamString("Code"));
  EDIlabel->SetText(ParamString("Libelle"));
  Tree = new TTreeView(this);
  Tree->SetParent(PANtree);
  Tree->SetAlign(alClient);
  Tree->SetReadOnly(true);
  Tree->SetHideSelection(false);
  Tree->SetShowLines(false);
  Tree->SetShowRoot(false);
  Tree->OnDblClick = [this](TObject*) { TreeDblClick(); };
  ClearTreeView(Tree);
  Tree->Items()->BeginUpdate();
  for (const TDataCasEmploi& node : RoutingWhereUsed(FMode, FRechId))
    Tree->Items()->AddChildObject(nullptr, node.Text, static_cast<TObject*>(new TCasEmploiNode(node)));
  Tree->Items()->EndUpdate();
  Tree->FullExpand();
  Tree->SetVisible(Tree->Items()->Count() > 0);
}

void TFRMcasemploigam::TreeDblClick() {
  TTreeNode* node = Tree ? Tree->Selected() : nullptr;
  auto* data = node ? dynamic_cast<TCasEmploiNode*>(static_cast<TObject*>(node->Data())) : nullptr;
  if (!data) return;
  const auto [name, params] = WhereUsedTarget(data->Data);
  if (!name.empty()) OpenArticleForm(name, params);
}
