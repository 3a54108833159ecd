// The information item record's class.
#include "MVProd/costing/UFRMrenseig.h"

#include <string>

#include "MVProd/costing/MvCostingServices.h"
#include "MVProd/costing/UFRMcostlists.h"
#include "MVProd/shell/MvDecomposeOF.h"
#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwTable.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

namespace {

struct TFRMrenseigRegistrar {
  TFRMrenseigRegistrar() {
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMrenseig::StaticClass());
  }
} FRMrenseigRegistrar;

int64_t RsgInt(TKwCustomQuery* Q, const char* Name) {
  TKwField* f = Q && !Q->IsEmpty() ? Q->FieldByName(Name) : nullptr;
  return f ? StrToInt64Def(Trim(f->GetAsString()), 0) : 0;
}

}  // namespace

TAV_DEFINE_COMPONENT(TFRMrenseig, TKwBaseForm, m) {
  m.Field("TBLrenseig", &TFRMrenseig::TBLrenseig);
  m.Field("TBLrenseigrub", &TFRMrenseig::TBLrenseigrub);
  m.Field("DLKrsg_enu_idact", &TFRMrenseig::DLKrsg_enu_idact);
  m.Field("DLKrsg_ent_idact", &TFRMrenseig::DLKrsg_ent_idact);
  m.Field("DLKrrb_rub_id", &TFRMrenseig::DLKrrb_rub_id);
  m.Method("FRMrenseigCreate", &TFRMrenseig::FRMrenseigCreate);
  m.Method("FRMrenseigDataInit", &TFRMrenseig::FRMrenseigDataInit);
}

void TFRMrenseig::FRMrenseigDataInit(TObject*) {
  FActive = false;
  if (ParamString("From") != "MDV") TBLrenseig->FilterParams.PutItem("_SAUFPERSO_", "RSG_MDG_ID=0");
}

void TFRMrenseig::FRMrenseigCreate(TObject*) {
  const int64_t seek = StrToInt64Def(Trim(ParamString("Seek")), 0);
  if (seek > 0) TBLrenseig->Seek("RSG_ID=%d", {seek});
  FTabRefresh = ParamInteger("TabRefresh");
  auto refresh = [this](TKwCustomQuery*) { RefreshOpenerTable(FTabRefresh, TBLrenseig); };
  TBLrenseig->AfterScroll = [this](TKwCustomQuery*) { ItemScrolled(); };
  TBLrenseig->BeforePost = [this](TKwCustomQuery* Q) { FDuplicate = Q->State == dsDuplic; };
  // A copy takes the source's rubric links.
  TBLrenseig->AfterPost = [this, refresh](TKwCustomQuery* Q) {
    if (FDuplicate) {
      FDuplicate = false;
      DuplicateDetailRows(*TBLrenseigrub, Name());
      TBLrenseigrub->Refresh();
    }
    refresh(Q);
  };
  TBLrenseig->BeforeDelete = [](TKwCustomQuery* Q) {
    const int64_t rsg = RsgInt(Q, "RSG_ID");
    if (QueryInt64("SELECT MDR_ID FROM TBLmodrens WHERE MDR_RSG_ID=%d", {rsg}) > 0 ||
        QueryInt64("SELECT MDO_ID FROM TBLmdcoper WHERE MDO_RSG_ID=%d", {rsg}) > 0)
      MsgAbort("Suppression refusée: élément utilisé dans les modèles de chiffrage");
    QueryExec("DELETE FROM TBLrenseigrub WHERE RRB_RSG_ID=%d", {rsg});
  };
  TBLrenseig->AfterDelete = refresh;
  auto importEnums = [] {
    if (CostingServices().MvImportEnums) CostingServices().MvImportEnums("");
  };
  if (DLKrsg_enu_idact)
    DLKrsg_enu_idact->BeforeF4 = [this, importEnums](TObject*) {
      importEnums();
      DLKrsg_enu_idact->OpenParams = "Filter=ENU_ENT_ID=" + std::to_string(RsgInt(TBLrenseig, "RSG_ENT_IDACT"));
    };
  if (DLKrsg_ent_idact)
    DLKrsg_ent_idact->BeforeF4 = [this, importEnums](TObject*) {
      importEnums();
      DLKrsg_ent_idact->OpenParams = "Filter=ENT_CLASSE=\"K\"";
    };
  if (DLKrrb_rub_id) DLKrrb_rub_id->OpenParams = "AppelF4=X";
  if (auto* grid = dynamic_cast<TKwDbBrowse*>(FindComponent("DBR1")))
    grid->SetColDef("0~Ordre~50~RRB_RANG~Rubrique~120~RRB_RUB_CODE~Libellé~300~RRB_RUB_DESI1");
  FActive = true;
  ItemScrolled();
}

void TFRMrenseig::ItemScrolled() {
  if (!FActive) return;
  ApplyRecordCaption(*this, *TBLrenseig);
}
