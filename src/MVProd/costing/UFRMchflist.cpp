// The costing list and the costing groups (UFRMchflist.h).
#include "MVProd/costing/UFRMchflist.h"

#include "MVProd/costing/MvCostValues.h"
#include "MVProd/costing/UFRMcostlists.h"
#include "MVProd/shell/MvCounters.h"
#include "MVProd/shell/MvDialogs.h"
#include "MVProd/shell/MvListTools.h"
#include "MVProd/shell/MvParams.h"
#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

TKwRtEnuItem* ENUetatcde();
TKwRtEnuItem* ENUtypcde();

namespace {

struct TFRMchflistRegistrar {
  TFRMchflistRegistrar() {
    RegisterClasses({&TStatusBar::StaticClass()});
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMchflist::StaticClass());
    KwFrmManager->RegisterItem(TFRMchifgrp::StaticClass());
  }
} FRMchflistRegistrar;

constexpr const char* kListStates[] = {"A chiffrer", "Calculé", "Proposé", "A transformer", "Transformé", "Refusé"};

}  // namespace

std::string CostingStateFilter(int Index) {
  if (Index < 1 || Index > 6) return "";
  return Format("CDT_ETATCDE & %d >0", {ENUetatcde()->GetIntVal(kListStates[Index - 1])});
}

TAV_DEFINE_COMPONENT(TFRMchflist, TKwBaseForm, m) {
  m.Field("TBLtetcomde", &TFRMchflist::TBLtetcomde);
  m.Field("DBR1", &TFRMchflist::DBR1);
  m.Field("EDIfltdyn", &TFRMchflist::EDIfltdyn);
  m.Field("EDI1", &TFRMchflist::EDI1);
  m.Field("PANtv", &TFRMchflist::PANtv);
  m.Field("PANflt", &TFRMchflist::PANflt);
  m.Field("BTNrechchifatrf", &TFRMchflist::BTNrechchifatrf);
  m.Method("FRMchflistCreate", &TFRMchflist::FRMchflistCreate);
  m.Method("FRMchflistShow", &TFRMchflist::FRMchflistShow);
  m.Method("FRMchflistDataInit", &TFRMchflist::FRMchflistDataInit);
  m.Method("DBR1DblClick", &TFRMchflist::DBR1DblClick);
  m.Method("BTNrechchifatrfClick", &TFRMchflist::BTNrechchifatrfClick);
}

void TFRMchflist::FRMchflistCreate(TObject*) {
  FShown = false;
  FSelectMode = ParamString("AppelF4") == "X";
  FStateTree = new TTreeView(this);
  FStateTree->SetParent(PANtv);
  FStateTree->SetAlign(alClient);
  FStateTree->SetReadOnly(true);
  FStateTree->SetHideSelection(false);
  TTreeNode* root = FStateTree->Items()->Add(nullptr, "Etat chiffrage");
  for (const char* caption : {"A Chiffrer", "Calculés", "Proposés", "A Transformer", "Transformés", "Refusés"})
    FStateTree->Items()->AddChild(root, caption);
  root->Expand(false);
  FStateTree->OnChange = [this](TObject*, TTreeNode*) { StateChanged(); };
  DBR1->SetColDef("0~N°~80~CDT_CODE~du~52~CDT_DATCRE~Tiers~200~CDT_TIE_DESICDE~Etat~80~CDT_ETATCDE~Référence~200~"
                  "CDT_REFCDE~Commercial~98~CDT_COL_CODE~Modèle~150~CDT_MDC_DESI1~Origine~98~CDT_CODEORG~"
                  "Regroupement~80~CDT_CHG_CODE~Client~98~CDT_TIE_CODECDE");
  FSearchExpr = BuildGridSearchExpr(*DBR1, *TBLtetcomde);
  BindListSearch(*EDIfltdyn, *DBR1, [this] { Search(); }, [this] { DBR1DblClick(DBR1); },
                 [this](int Item) { DBR1MenuItemClick(Item); });
}

void TFRMchflist::FRMchflistShow(TObject*) { FShown = true; }

void TFRMchflist::FRMchflistDataInit(TObject*) {
  for (TControl* c : std::initializer_list<TControl*>{EDIfltdyn, dynamic_cast<TControl*>(FindComponent("LABfltdyn"))})
    if (c) c->SetAnchors({akTop, akRight});
}

void TFRMchflist::SelectState(int Index) {
  TTreeNode* root = FStateTree->Items()->GetFirstNode();
  TTreeNode* node = root;
  for (int i = 0; node && i < Index; ++i) node = i == 0 ? root->GetFirstChild() : node->GetNextSibling();
  if (node) FStateTree->SetSelected(node);
  StateChanged();
}

void TFRMchflist::StateChanged() {
  // The selection made while the tree is built does not filter.
  if (!FShown) return;
  TTreeNode* node = FStateTree->Selected();
  const int index = node && node->Level() > 0 ? node->Index() + 1 : 0;
  TBLtetcomde->SetWhereFilterManager(CostingStateFilter(index));
  TBLtetcomde->Refresh();
}

void TFRMchflist::Search() { ApplyGridSearch(*EDIfltdyn, *TBLtetcomde, FSearchExpr); }

void TFRMchflist::DBR1MenuItemClick(int Item) {
  if (Item == 950) DBR1DblClick(DBR1);
}

void TFRMchflist::DBR1DblClick(TObject*) {
  if (!TBLtetcomde->Active || TBLtetcomde->IsEmpty()) return;
  if (FSelectMode) {
    SetModalResult(mrOk);
    return;
  }
  OpenListForm("FRMchiffrage", TBLtetcomde, "CDT_CODE", "Fiche de chiffrage : %s",
               Format("Seek=%d;Filter=CDT_TYPCDE=%d",
                      {StrToInt64Def(Trim(TBLtetcomde->Field("CDT_ID")->GetAsString()), 0),
                       ENUtypcde()->GetIntVal("CHF")}));
}

void TFRMchflist::BTNrechchifatrfClick(TObject*) { RefreshCostingStates(); }

TAV_DEFINE_COMPONENT(TFRMchifgrp, TKwBaseForm, m) {
  m.Field("TBLchifgrp", &TFRMchifgrp::TBLchifgrp);
  m.Field("DBR1", &TFRMchifgrp::DBR1);
  m.Method("FRMchifgrpCreate", &TFRMchifgrp::FRMchifgrpCreate);
}

void TFRMchifgrp::FRMchifgrpCreate(TObject*) {
  if (DBR1) DBR1->SetColDef("0~Code regroupement~150~CHG_CODE~Désignation~250~CHG_DESI1");
  // A new group's code comes from the counter; it cannot be typed.
  TBLchifgrp->AfterInsert = [](TKwCustomQuery* Q) { Q->Field("CHG_CODE")->SetAsString(NextJetonCode("CHG", 7)); };
}
