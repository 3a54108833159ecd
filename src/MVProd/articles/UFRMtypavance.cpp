// The progress types of routing operations.
#include "MVProd/articles/UFRMtypavance.h"

#include "MVProd/shell/MvRefChecks.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwTable.h"

namespace {

struct TFRMtypavanceRegistrar {
  TFRMtypavanceRegistrar() {
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMtypavance::StaticClass());
  }
} FRMtypavanceRegistrar;

}  // namespace

TAV_DEFINE_COMPONENT(TFRMtypavance, TKwBaseForm, m) {
  m.Field("TBLtypavance", &TFRMtypavance::TBLtypavance);
  m.Field("DBR1", &TFRMtypavance::DBR1);
  m.Method("FRMtypavanceCreate", &TFRMtypavance::FRMtypavanceCreate);
  m.Method("DBR1DblClick", &TFRMtypavance::DBR1DblClick);
}

void TFRMtypavance::FRMtypavanceCreate(TObject*) {
  DBR1->SetColDef("#7~0~Code~100~TPA_CODE~~~~~Libellé~280~TPA_DESI~~~~");
  TBLtypavance->BeforeDelete = [](TKwCustomQuery* Q) {
    if (!CheckRecordUsed(*Q, "")) MsgAbort("Suppression refusée: élément utilisé");
  };
}

void TFRMtypavance::DBR1DblClick(TObject*) {
  SetModalResult(mrOk);
}
