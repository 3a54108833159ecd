// The lot screen's class: the list's condition from the opening
// parameters, the number and uniqueness of a lot at post, the deletion
// guard, the two genealogy trees and the FEFO captions.
#include "MVProd/manufacturing/UFRMlot.h"

#include <functional>

#include "MVProd/manufacturing/MvQuickSearch.h"
#include "MVProd/shell/MvListTools.h"
#include "MVProd/shell/MvParams.h"
#include "MVProd/shell/MvRefChecks.h"
#include "MVProd/shell/UFRMdoclien.h"
#include "TavVcl/foundation/KwTranslate.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwLabel.h"
#include "TavVcl/controls/KwPageControl.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/ComCtrls.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

TKwRtEnuItem* ENUetatstk();
TKwRtEnuItem* ENUlottype();

namespace {

struct TFRMlotRegistrar {
  TFRMlotRegistrar() {
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMlot::StaticClass());
  }
} FRMlotRegistrar;

void AddNodes(TTreeView& Tree, TTreeNode* Parent, const TLotTreeNode& Node) {
  TTreeNode* item = Parent ? Tree.Items()->AddChild(Parent, Node.Text) : Tree.Items()->Add(nullptr, Node.Text);
  for (const TLotTreeNode& child : Node.Children) AddNodes(Tree, item, child);
}

}  // namespace

TAV_DEFINE_COMPONENT(TFRMlot, TKwBaseForm, m) {
  m.Field("TBLlot", &TFRMlot::TBLlot);
  m.Field("DEDlot_num", &TFRMlot::DEDlot_num);
  m.Field("DEDlot_docu", &TFRMlot::DEDlot_docu);
  m.Field("DENlot_etat", &TFRMlot::DENlot_etat);
  m.Field("DBR1", &TFRMlot::DBR1);
  m.Field("PGC1", &TFRMlot::PGC1);
  m.Field("TABnomenclature", &TFRMlot::TABnomenclature);
  m.Field("TABcasemploi", &TFRMlot::TABcasemploi);
  m.Field("TABdocuments", &TFRMlot::TABdocuments);
  m.Field("LABdivfef0", &TFRMlot::LABdivfef0);
  m.Field("LABdivfef1", &TFRMlot::LABdivfef1);
  m.Field("LABdivfef2", &TFRMlot::LABdivfef2);
  m.Field("LABdivfef3", &TFRMlot::LABdivfef3);
  m.Field("EDIfltdyn", &TFRMlot::EDIfltdyn);
  m.Method("FRMlotDataInit", &TFRMlot::FRMlotDataInit);
  m.Method("FRMlotCreate", &TFRMlot::FRMlotCreate);
}

void TFRMlot::FRMlotDataInit(TObject*) {
  FParams.LotDocu = ParamString("LotDocu");
  FParams.LotJetName = ParamString("LotJetName");
  FParams.ArtId = ParamInteger("ArtID");
  FParams.CdlId = ParamInteger("CdlID");
  FParams.LotType = ParamString("LotType").empty() ? "LOT" : ParamString("LotType");
  FParams.Filter = ParamString("Filter");
  SetCaption(LotScreenCaption(FParams.LotType));
  // The screen's condition replaces the caller's.
  const std::string filter = LotListFilter(FParams);
  for (int i = LstParams().Count() - 1; i >= 0; --i)
    if (LstParams().Names(i) == "Filter") LstParams().Delete(i);
  LstParams().Add("Filter=" + filter);
}

void TFRMlot::FRMlotCreate(TObject*) {
  if (!FParams.LotDocu.empty()) DEDlot_docu->SetReadOnly(true);
  DEDlot_num->SetReadOnly(true);
  DENlot_etat->SetReadOnly(true);
  DBR1->SetColDef("0~Article~110~LOT_ART_CODE~Numéro interne~150~LOT_NUM~Date~80~LOT_DATCRE~Document d'origine~150~"
                  "LOT_DOCU~OF origine~110~LOT_CDL_CODE");
  for (auto [tree, page] : {std::pair{&TRVnomenclature, TABnomenclature}, std::pair{&TRVcasemploi, TABcasemploi}}) {
    *tree = new TTreeView(this);
    (*tree)->SetParent(page);
    (*tree)->SetAlign(alClient);
    (*tree)->SetReadOnly(true);
    (*tree)->SetHideSelection(false);
    (*tree)->Font().SetName("Lucida Console");
    (*tree)->Font().SetSize(8);
  }
  AttachDocLinks(TABdocuments, TBLlot, "LOT_ID", "LOT");
  const std::array<std::string, 4> captions = LotFefoCaptions();
  TKwLabel* labels[] = {LABdivfef0, LABdivfef1, LABdivfef2, LABdivfef3};
  for (int i = 0; i < 4; ++i) labels[i]->SetCaption(captions[static_cast<size_t>(i)]);
  // The quick search of the list, at each keystroke or on Enter and exit.
  InstallQuickSearch(*EDIfltdyn, *DBR1, *TBLlot);

  // The number drawn from the formula and the lot are stored together: a
  // refused post gives the number back to the formula.
  TBLlot->PostInTransaction = true;
  TBLlot->AfterInsert = [this](TKwCustomQuery* Q) {
    DEDlot_num->SetReadOnly(false);
    Q->Field("LOT_NUM")->SetAsString(kLotNumberInProgress);
    if (!FParams.LotJetName.empty()) Q->Field("LOT_JETON")->SetAsInt64(LotEntryToken(FParams.LotJetName));
    Q->Field("LOT_DOCU")->SetAsString(FParams.LotDocu);
    Q->Field("LOT_ART_ID")->SetAsInt64(FParams.ArtId);
    // Made for an order or OF line (a receipt's): that is its origin, as a
    // lot the entry makes itself has it.
    if (FParams.CdlId != 0) Q->Field("LOT_CDL_ID")->SetAsInt64(FParams.CdlId);
    Q->Field("LOT_TYPE")->SetAsInt64(ENUlottype()->GetIntVal(FParams.LotType));
    // The status is required and locked on the screen: a new lot is available.
    Q->Field("LOT_ETAT")->SetAsInt64(ENUetatstk()->GetIntVal("DIS"));
  };
  TBLlot->BeforePost = [this](TKwCustomQuery* Q) {
    const int64_t art = StrToInt64Def(Trim(Q->Field("LOT_ART_ID")->GetAsString()), 0);
    const int64_t cdl = StrToInt64Def(Trim(Q->Field("LOT_CDL_ID")->GetAsString()), 0);
    // Numbered for the lot's own article (chosen in the lookup when the
    // screen was opened without one) and OF.
    TLotScreenParams params = FParams;
    params.ArtId = art;
    if (cdl != 0) params.CdlId = cdl;
    const std::string number = LotNumberToPost(Q->Field("LOT_NUM")->GetAsString(), params);
    if (number != Q->Field("LOT_NUM")->GetAsString()) Q->Field("LOT_NUM")->SetAsString(number);
    const int64_t id = StrToInt64Def(Trim(Q->Field("LOT_ID")->GetAsString()), 0);
    if (LotNumberTaken(art, number, id)) MsgAbort("Ce lot existe déjà pour cet article");
  };
  TBLlot->AfterPost = [this](TKwCustomQuery*) { DEDlot_num->SetReadOnly(true); };
  TBLlot->AfterCancel = [this](TKwCustomQuery*) { DEDlot_num->SetReadOnly(true); };
  TBLlot->BeforeDelete = [](TKwCustomQuery* Q) {
    if (!CheckRecordUsed(*Q, "")) MsgAbort("Suppression refusée: élément utilisé");
  };
  TBLlot->AfterScroll = [this](TKwCustomQuery*) {
    FNomenclatureStale = FUsesStale = true;
    RefreshTrees();
  };
  PGC1->OnChanged = [this](TObject*) { RefreshTrees(); };
}

void TFRMlot::PGC1Changed(TObject*) {
  RefreshTrees();
}

void TFRMlot::RefreshTrees() {
  if (!PGC1 || !TRVnomenclature) return;
  if (PGC1->ActivePage() == TABnomenclature && FNomenclatureStale) {
    BuildTree(*TRVnomenclature, true);
    FNomenclatureStale = false;
  } else if (PGC1->ActivePage() == TABcasemploi && FUsesStale) {
    BuildTree(*TRVcasemploi, false);
    FUsesStale = false;
  }
}

void TFRMlot::BuildTree(TTreeView& Tree, bool Downwards) {
  PushCursor(crHourGlass);
  Tree.Items()->Clear();
  const int64_t lot =
      TBLlot->GetReccount() > 0 ? StrToInt64Def(Trim(TBLlot->Field("LOT_ID")->GetAsString()), 0) : 0;
  if (lot != 0) {
    AddNodes(Tree, nullptr, BuildLotTree(lot, Downwards));
    Tree.FullExpand();
    if (Tree.Items()->Count() > 0) Tree.SetSelected(Tree.Items()->Item(0));
  }
  PopCursor();
}
