// The sel_scm screen's class.
#include "MVProd/stock/UFRMsel_scm.h"

#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwTable.h"

namespace {

struct TFRMsel_scmRegistrar {
  TFRMsel_scmRegistrar() {
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMsel_scm::StaticClass());
  }
} FRMsel_scmRegistrar;

}  // namespace

TAV_DEFINE_COMPONENT(TFRMsel_scm, TKwBaseForm, m) {
  m.Field("TBLsyscodmov", &TFRMsel_scm::TBLsyscodmov);
  m.Field("DBR1", &TFRMsel_scm::DBR1);
  m.Method("FRMsel_scmCreate", &TFRMsel_scm::FRMsel_scmCreate);
}

void TFRMsel_scm::FRMsel_scmCreate(TObject*) {
  DBR1->SetColDef("#7~0~Code~90~SCM_CODE~~~~~Libellé~260~SCM_DESI~~~~");
}
