// The planning board's operator picker (UFRMoperateurs_Y2.h).
#include "MVProd/planning/UFRMoperateurs_Y2.h"

#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Forms.h"

namespace {

struct TFRMoperateurs_Y2Registrar {
  TFRMoperateurs_Y2Registrar() {
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMoperateurs_Y2::StaticClass());
  }
} FRMoperateurs_Y2Registrar;

}  // namespace

TAV_DEFINE_COMPONENT(TFRMoperateurs_Y2, TKwBaseForm, m) {
  m.Field("TBLcollaborat", &TFRMoperateurs_Y2::TBLcollaborat);
  m.Field("DBR1", &TFRMoperateurs_Y2::DBR1);
  m.Field("BTNok", &TFRMoperateurs_Y2::BTNok);
  m.Method("FRMoperateurs_Y2Create", &TFRMoperateurs_Y2::FRMoperateurs_Y2Create);
  m.Method("FRMoperateurs_Y2DataInit", &TFRMoperateurs_Y2::FRMoperateurs_Y2DataInit);
}

void TFRMoperateurs_Y2::FRMoperateurs_Y2DataInit(TObject*) {
  // Inactive operators are not offered.
  TBLcollaborat->FilterParams.PutItem("Actif", "COL_ACTIF=\"X\"");
  if (TBLcollaborat->Active) TBLcollaborat->Refresh();
}

void TFRMoperateurs_Y2::FRMoperateurs_Y2Create(TObject*) {
  DBR1->SetDataSource(TBLcollaborat);
  DBR1->SetColDef("#7~0~Code~90~COL_CODE~~~~~Nom~150~COL_NOM~~~~~Prénom~120~COL_PRENOM~~~~~Poste~70~COL_PST_CODE~~~~");
  BTNok->SetDefault(true);
  DBR1->OnDblClick = [this](TObject*) {
    if (TBLcollaborat->Active && TBLcollaborat->GetReccount() > 0) SetModalResult(mrOk);
  };
}
