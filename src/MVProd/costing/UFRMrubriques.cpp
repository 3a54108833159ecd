// The rubric record's class.
#include "MVProd/costing/UFRMrubriques.h"

#include <initializer_list>
#include <utility>

#include "MVProd/costing/MvCostingServices.h"
#include "MVProd/costing/UFRMcostlists.h"
#include "MVProd/shell/MvDialogs.h"
#include "MVProd/shell/MvRefChecks.h"
#include "TavVcl/controls/KwCheckBox.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwTable.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

namespace {

struct TFRMrubriquesRegistrar {
  TFRMrubriquesRegistrar() {
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMrubriques::StaticClass());
  }
} FRMrubriquesRegistrar;

}  // namespace

TAV_DEFINE_COMPONENT(TFRMrubriques, TKwBaseForm, m) {
  m.Field("TBLrubriques", &TFRMrubriques::TBLrubriques);
  m.Field("CHKtexte", &TFRMrubriques::CHKtexte);
  m.Field("CHKdate", &TFRMrubriques::CHKdate);
  m.Field("CHKdecimal", &TFRMrubriques::CHKdecimal);
  m.Field("CHKentier", &TFRMrubriques::CHKentier);
  m.Field("CHKbooleen", &TFRMrubriques::CHKbooleen);
  m.Field("DLKrub_ent_id", &TFRMrubriques::DLKrub_ent_id);
  m.Method("FRMrubriquesCreate", &TFRMrubriques::FRMrubriquesCreate);
  m.Method("FRMrubriquesDataInit", &TFRMrubriques::FRMrubriquesDataInit);
}

void TFRMrubriques::FRMrubriquesDataInit(TObject*) { FActive = false; }

void TFRMrubriques::FRMrubriquesCreate(TObject*) {
  const int64_t seek = StrToInt64Def(Trim(ParamString("Seek")), 0);
  if (seek > 0) TBLrubriques->Seek("RUB_ID=%d", {seek});
  FTabRefresh = ParamInteger("TabRefresh");
  TBLrubriques->AfterScroll = [this](TKwCustomQuery*) { RubricScrolled(); };
  // The first ticked box gives the type; none ticked keeps it.
  TBLrubriques->BeforePost = [this](TKwCustomQuery* Q) {
    for (const auto& [box, letter] : std::initializer_list<std::pair<TKwCheckBox*, const char*>>{
             {CHKtexte, "T"}, {CHKdate, "D"}, {CHKdecimal, "F"}, {CHKentier, "E"}, {CHKbooleen, "B"}})
      if (box && box->Checked()) {
        Q->Field("RUB_TYPE")->SetAsString(letter);
        return;
      }
  };
  TBLrubriques->BeforeDelete = [](TKwCustomQuery* Q) {
    if (!CheckRecordUsed(*Q, "")) MsgAbort("Suppression refusée: élément utilisé");
  };
  auto refresh = [this](TKwCustomQuery*) { RefreshOpenerTable(FTabRefresh, TBLrubriques); };
  TBLrubriques->AfterPost = [this, refresh](TKwCustomQuery* Q) {
    FShownId = -1;  // the boxes show the stored type again
    RubricScrolled();
    refresh(Q);
  };
  TBLrubriques->AfterDelete = refresh;
  if (DLKrub_ent_id)
    DLKrub_ent_id->BeforeF4 = [](TObject*) {
      if (CostingServices().MvImportEnums) CostingServices().MvImportEnums("");
    };
  if (auto* desi = dynamic_cast<TKwDbEdit*>(FindComponent("DEDrub_desi1")))
    desi->OnExit = [this](TObject*) {
      TKwField* caption = TBLrubriques->FieldByName("RUB_CAPTION");
      if (!caption || !Trim(caption->GetAsString()).empty() || TBLrubriques->IsEmpty()) return;
      if (!InEditModes(TBLrubriques->State)) TBLrubriques->Edit();
      caption->SetAsString(TBLrubriques->Field("RUB_DESI1")->GetAsString());
    };
  // The boxes are one group: ticking one unticks the others and edits the rubric.
  for (TKwCheckBox* box : {CHKtexte, CHKdate, CHKdecimal, CHKentier, CHKbooleen})
    if (box)
      box->OnChange = [this, box](TObject*) {
        if (!FActive || FShowing) return;
        if (box->Checked()) {
          FShowing = true;
          for (TKwCheckBox* other : {CHKtexte, CHKdate, CHKdecimal, CHKentier, CHKbooleen})
            if (other && other != box && other->Checked()) other->SetChecked(false);
          FShowing = false;
        }
        if (TBLrubriques->State == dsBrowse && !TBLrubriques->IsEmpty()) TBLrubriques->Edit();
      };
  FActive = true;
  RubricScrolled();
}

void TFRMrubriques::RubricScrolled() {
  if (!FActive) return;
  TKwField* type = TBLrubriques->IsEmpty() ? nullptr : TBLrubriques->FieldByName("RUB_TYPE");
  TKwField* id = TBLrubriques->IsEmpty() ? nullptr : TBLrubriques->FieldByName("RUB_ID");
  const int64_t shown = id ? StrToInt64Def(Trim(id->GetAsString()), 0) : 0;
  // The boxes follow the stored type on a move, not while the rubric is edited.
  if (shown != FShownId && !InEditModes(TBLrubriques->State)) {
    FShownId = shown;
    const std::string letter = type ? Trim(type->GetAsString()) : std::string();
    FShowing = true;
    for (const auto& [box, code] : std::initializer_list<std::pair<TKwCheckBox*, const char*>>{
             {CHKtexte, "T"}, {CHKdate, "D"}, {CHKdecimal, "F"}, {CHKentier, "E"}, {CHKbooleen, "B"}})
      if (box) box->SetChecked(letter == code);
    FShowing = false;
  }
  ApplyRecordCaption(*this, *TBLrubriques);
}
