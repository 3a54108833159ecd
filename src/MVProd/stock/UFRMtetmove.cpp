// The tetmove screen's class.
#include "MVProd/stock/UFRMtetmove.h"

#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Forms.h"

namespace {

struct TFRMtetmoveRegistrar {
  TFRMtetmoveRegistrar() {
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMtetmove::StaticClass());
  }
} FRMtetmoveRegistrar;

}  // namespace

TAV_DEFINE_COMPONENT(TFRMtetmove, TKwBaseForm, m) {
  m.Field("TBLtetmove", &TFRMtetmove::TBLtetmove);
  m.Field("DBR1", &TFRMtetmove::DBR1);
  m.Method("FRMtetmoveCreate", &TFRMtetmove::FRMtetmoveCreate);
}

void TFRMtetmove::FRMtetmoveCreate(TObject*) {
  DBR1->SetColDef("#7~0~Code~100~MVT_CODE~~~~~Date~80~MVT_DATCRE~~~~~Client~100~MVT_TIE_CODE~~~~~Commande~100~MVT_CDT_CODE~~~~");
  DBR1->OnDblClick = [this](TObject*) {
    if (!TBLtetmove->IsEmpty()) SetModalResult(mrOk);
  };
}
