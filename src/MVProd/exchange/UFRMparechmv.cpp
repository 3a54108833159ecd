// The exchange field mapping screen's class: visibility by action, the
// tables an exchange or an action implies, the configurable-field filter
// and the two column choosers.
#include "MVProd/exchange/UFRMparechmv.h"

#include "MVProd/shell/MvDialogs.h"
#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/controls/KwLabel.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwTable.h"
#include "platform/rtl/Format.h"

namespace {

// ENUpmvactions
constexpr int64_t kActOF = 1, kActOFA = 2, kActOFL = 4, kActOFR = 8, kActJOIN = 16;
// ENUechmv
constexpr int64_t kEchImpArt = 1, kEchExp = 32;
// ENUmvtables
constexpr int64_t kTabArticlesP = 2, kTabSalesLinesP = 4;
// ENUoptable
constexpr int64_t kOpArt = 1, kOpOF = 2, kOpOFA = 8;
// ENUtypchp
constexpr int64_t kTypFixed = 16;

struct TFRMparechmvRegistrar {
  TFRMparechmvRegistrar() {
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMparechmv::StaticClass());
  }
} FRMparechmvRegistrar;

}  // namespace

TAV_DEFINE_COMPONENT(TFRMparechmv, TKwBaseForm, m) {
  m.Field("TBLparechmv", &TFRMparechmv::TBLparechmv);
  m.Field("DENpmv_echmv", &TFRMparechmv::DENpmv_echmv);
  m.Field("DENpmv_tabmv", &TFRMparechmv::DENpmv_tabmv);
  m.Field("DENpmv_tabop", &TFRMparechmv::DENpmv_tabop);
  m.Field("DENpmv_typchp", &TFRMparechmv::DENpmv_typchp);
  m.Field("DENpmv_action", &TFRMparechmv::DENpmv_action);
  m.Field("DEDpmv_chpmv", &TFRMparechmv::DEDpmv_chpmv);
  m.Field("DEDpmv_chpop", &TFRMparechmv::DEDpmv_chpop);
  m.Field("DLKpmv_cpp_id", &TFRMparechmv::DLKpmv_cpp_id);
  m.Field("BTNchpmv", &TFRMparechmv::BTNchpmv);
  m.Field("BTNchpop", &TFRMparechmv::BTNchpop);
  m.Field("LABpmv_echmv", &TFRMparechmv::LABpmv_echmv);
  m.Field("DBR1", &TFRMparechmv::DBR1);
  m.Method("FRMparechmvCreate", &TFRMparechmv::FRMparechmvCreate);
}

void TFRMparechmv::FRMparechmvCreate(TObject*) {
  DBR1->SetColDef(
      "0~Action~40~PMV_ACTION~Donnée~70~PMV_ECHMV~Table gestion~70~PMV_TABMV~Champ gestion~128~PMV_CHPMV~"
      "Table Prod~70~PMV_TABOP~Champ Prod~128~PMV_CHPOP");
  BTNchpop->SetAnchors({akTop, akRight});
  DEDpmv_chpop->SetAnchors({akLeft, akTop, akRight});
  DLKpmv_cpp_id->SetAnchors({akLeft, akTop, akRight});
  DENpmv_action->OnDataChange = [this](TObject*) { ShowActionControls(); };
  DENpmv_action->OnExit = [this](TObject*) { ActionExit(); };
  DENpmv_echmv->OnExit = [this](TObject*) { ExchangeExit(); };
  DLKpmv_cpp_id->BeforeF4 = [this](TObject*) { LookupBeforeF4(); };
  BTNchpmv->OnClick = [this](TObject*) { PartnerColumnClick(); };
  BTNchpop->OnClick = [this](TObject*) { ProductionColumnClick(); };
  TBLparechmv->AfterScroll = [this](TKwCustomQuery*) { ShowActionControls(); };
  TBLparechmv->AfterInsert = [this](TKwCustomQuery*) { AfterInsert(); };
  TBLparechmv->BeforePost = [this](TKwCustomQuery* Q) { BeforePost(Q); };
  FReady = true;
  ShowActionControls();
}

int64_t TFRMparechmv::Value(const char* Column) const {
  return TBLparechmv->Active ? TBLparechmv->Field(Column)->GetAsInt64() : 0;
}

void TFRMparechmv::SetValue(const char* Column, int64_t Value) {
  if (!InEditModes(TBLparechmv->State) && !TBLparechmv->Edit()) return;
  TBLparechmv->Field(Column)->SetAsInt64(Value);
}

void TFRMparechmv::ShowActionControls() {
  if (!FReady) return;
  const bool join = (Value("PMV_ACTION") & kActJOIN) != 0;
  DENpmv_echmv->SetVisible(join);
  LABpmv_echmv->SetVisible(join);
  DLKpmv_cpp_id->SetVisible(join);
  DEDpmv_chpop->SetVisible(!join);
  BTNchpop->SetVisible(!join);
}

// The action and type lists stay enabled on a new row: the action is
// required, so a new row with them locked could never be posted.
void TFRMparechmv::AfterInsert() {
  if ((Value("PMV_ACTION") & kActJOIN) == 0) SetValue("PMV_ECHMV", kEchExp);
  ShowActionControls();
}

void TFRMparechmv::ExchangeExit() {
  if (!TBLparechmv->Active || Value("PMV_ECHMV") != kEchImpArt) return;
  SetValue("PMV_TABMV", kTabArticlesP);
  SetValue("PMV_TABOP", kOpArt);
}

void TFRMparechmv::ActionExit() {
  if (!TBLparechmv->Active) return;
  const int64_t action = Value("PMV_ACTION");
  if (action & (kActOF | kActOFL | kActOFR)) {
    SetValue("PMV_TABMV", kTabSalesLinesP);
    SetValue("PMV_TABOP", kOpOF);
  } else if (action & kActOFA) {
    SetValue("PMV_TABMV", kTabSalesLinesP);
    SetValue("PMV_TABOP", kOpOFA);
  }
}

void TFRMparechmv::LookupBeforeF4() {
  DLKpmv_cpp_id->OpenParams = Format("filter=CPP_OPTABLE=%d", {Value("PMV_TABOP")});
}

void TFRMparechmv::BeforePost(TKwCustomQuery* Q) {
  if (Q->Field("PMV_ACTION")->GetAsInt64() & kActJOIN)
    Q->Field("PMV_CHPOP")->SetAsString(Q->Field("PMV_CPP_DESI1")->GetAsString());
}

void TFRMparechmv::PartnerColumnClick() {
  if (!TBLparechmv->Active || (!InEditModes(TBLparechmv->State) && !TBLparechmv->Edit())) return;
  // The partner table's name is the code of ENUmvtables.
  ChooseColumn("PMV_TABMV", "PMV_CHPMV", 1, TBLparechmv, Value("PMV_TYPCHP"));
}

void TFRMparechmv::ProductionColumnClick() {
  if (Value("PMV_TYPCHP") == kTypFixed) {
    MsgOk("Saisir directement le texte souhaité.\rGETDATE() permet de récupérer la date et l'heure du mouvement");
    if (DEDpmv_chpop->CanFocus()) DEDpmv_chpop->SetFocus();
    return;
  }
  if (!TBLparechmv->Active || (!InEditModes(TBLparechmv->State) && !TBLparechmv->Edit())) return;
  // The production table's name is the first text of ENUoptable.
  ChooseColumn("PMV_TABOP", "PMV_CHPOP", 2, TBLparechmv, Value("PMV_TYPCHP"));
}
