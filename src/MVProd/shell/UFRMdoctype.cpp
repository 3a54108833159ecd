// The document types screen: its class, the list and the delete
// guard.
#include "MVProd/shell/UFRMdoctype.h"

#include "MVProd/shell/MvRefChecks.h"
#include "MVProd/shell/MvTableGrid.h"
#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwGrid.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Resources.h"

namespace {

struct TFRMdoctypeRegistrar {
  TFRMdoctypeRegistrar() {
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMdoctype::StaticClass());
  }
} FRMdoctypeRegistrar;

}  // namespace

TAV_DEFINE_COMPONENT(TFRMdoctype, TKwBaseForm, m) {
  m.Field("TBLdoctype", &TFRMdoctype::TBLdoctype);
  m.Field("DBR1", &TFRMdoctype::DBR1);
  m.Method("FRMdoctypeCreate", &TFRMdoctype::FRMdoctypeCreate);
}

void TFRMdoctype::FRMdoctypeCreate(TObject*) {
  TBLdoctype->BeforeDelete = [](TKwCustomQuery* Q) {
    if (!CheckRecordUsed(*Q, "")) MsgAbort("Suppression refusée: élément utilisé");
  };
  TBLdoctype->AfterDelete = [this](TKwCustomQuery*) { ShowTableInGrid(*DBR1, *TBLdoctype); };
  TBLdoctype->AfterPost = TBLdoctype->AfterDelete;
  DBR1->SetColDef("#7~0~Code~98~DCY_CODE~~~~~Libellé~248~DCY_DESI~~~~~Extension~100~DCY_EXTENSION~~~~");
  ShowTableInGrid(*DBR1, *TBLdoctype);
}
