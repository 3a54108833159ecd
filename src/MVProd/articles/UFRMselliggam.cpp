// The lookup of a routing's operations.
#include "MVProd/articles/UFRMselliggam.h"

#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwTable.h"

namespace {

struct TFRMselliggamRegistrar {
  TFRMselliggamRegistrar() {
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMselliggam::StaticClass());
  }
} FRMselliggamRegistrar;

}  // namespace

TAV_DEFINE_COMPONENT(TFRMselliggam, TKwBaseForm, m) {
  m.Field("TBLliggamme", &TFRMselliggam::TBLliggamme);
  m.Field("DBR1", &TFRMselliggam::DBR1);
  m.Method("FRMselliggamCreate", &TFRMselliggam::FRMselliggamCreate);
  m.Method("DBR1DblClick", &TFRMselliggam::DBR1DblClick);
}

void TFRMselliggam::FRMselliggamCreate(TObject*) {
  TBLliggamme->SetReadOnly(true);
  DBR1->SetColDef(
      "#7~0~N° Op~50~GAL_NUMOP~~~~~Type~50~GAL_TYPE~~~~~Poste~90~GAL_PST_CODE~~~~~"
      "Libellé~250~GAL_DESI~~~~");
}

void TFRMselliggam::DBR1DblClick(TObject*) {
  SetModalResult(mrOk);
}
