// The artmove2 screen's class.
#include "MVProd/stock/UFRMartmove2.h"

#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwTable.h"

namespace {

struct TFRMartmove2Registrar {
  TFRMartmove2Registrar() {
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMartmove2::StaticClass());
  }
} FRMartmove2Registrar;

}  // namespace

TAV_DEFINE_COMPONENT(TFRMartmove2, TKwBaseForm, m) {
  m.Field("TBLligmove", &TFRMartmove2::TBLligmove);
  m.Field("DBR1", &TFRMartmove2::DBR1);
  m.Method("FRMartmove2Create", &TFRMartmove2::FRMartmove2Create);
}

void TFRMartmove2::FRMartmove2Create(TObject*) {
  DBR1->SetColDef("#7~0~Code~60~MVL_SCM_CODE~~~~~N°~90~MVL_CODE~~~~~Date~80~MVL_DATCRE~~~~~Tiers~90~MVL_TIE_CODE~~~~~Pièce~100~MVL_CDL_CODE~~~~~Quantité~80~MVL_QTCOM~~~~~Unité~50~MVL_UNI_CODECO~~~~~Sens~40~MVL_SENS~~~~~N° de lot~100~MVL_LOT_NUM~~~~");
}
