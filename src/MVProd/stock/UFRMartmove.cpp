// The movements of an article and the stock detail of movement lines.
#include "MVProd/stock/UFRMartmove.h"

#include "MVProd/stock/UFRMstkmove.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwTable.h"

namespace {

struct TFRMartmoveRegistrar {
  TFRMartmoveRegistrar() {
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMartmove::StaticClass());
    KwFrmManager->RegisterItem(TFRMstkmove::StaticClass());
  }
} FRMartmoveRegistrar;

}  // namespace

TAV_DEFINE_COMPONENT(TFRMartmove, TKwBaseForm, m) {
  m.Field("TBLligmove", &TFRMartmove::TBLligmove);
  m.Field("TBLtiers", &TFRMartmove::TBLtiers);
  m.Field("TBLligcomde", &TFRMartmove::TBLligcomde);
  m.Field("TBLstkmove", &TFRMartmove::TBLstkmove);
  m.Field("DBR1", &TFRMartmove::DBR1);
  m.Field("DBR2", &TFRMartmove::DBR2);
  m.Method("FRMartmoveCreate", &TFRMartmove::FRMartmoveCreate);
  m.Method("FRMartmoveDataInit", &TFRMartmove::FRMartmoveDataInit);
}

TAV_DEFINE_COMPONENT(TFRMstkmove, TKwBaseForm, m) {
  m.Field("TBLstkmove", &TFRMstkmove::TBLstkmove);
  m.Field("DBRmvs", &TFRMstkmove::DBRmvs);
  m.Method("FRMstkmoveCreate", &TFRMstkmove::FRMstkmoveCreate);
}

void TFRMartmove::FRMartmoveCreate(TObject*) {
  DBR1->SetColDef("0~Code~80~MVL_SCM_CODE~N°~120~MVL_CODE~Date~80~MVL_DATCRE~Libellé~220~MVL_DESI~Quantité~80~"
                  "MVL_QTCOM~Unité~50~MVL_UNI_CODECO~RES/FAB~70~MVL_QTRES");
  DBR2->SetColDef("0~Document~120~MVS_DOCU~Dépôt~70~MVS_LOC_CODE~Lot~90~MVS_LOT_NUM~N° Série~90~MVS_LOT_NUMSER~"
                  "Quantité~80~MVS_QTCOM~Prix~80~MVS_PRIX~Unité~50~MVS_UNI_CODECO~Poids~70~MVS_POIDS");
}

void TFRMartmove::FRMartmoveDataInit(TObject*) {
  const std::string caption = ParamString("Caption");
  if (!caption.empty()) SetCaption(caption);
}

void TFRMstkmove::FRMstkmoveCreate(TObject*) {
  DBRmvs->SetColDef("0~Dépôt~90~MVS_LOC_CODE~Lot~120~MVS_LOT_NUM~N° Série~120~MVS_LOT_NUMSER~Quantité~90~MVS_QTCOM");
}
