// The OF picker (UFRMsel_of.h).
#include "MVProd/manufacturing/UFRMsel_of.h"

#include "MVProd/shell/MvContext.h"
#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwTable.h"
#include "platform/rtl/SysUtils.h"

TKwRtEnuItem* ENUtypappro();

namespace {

struct TFRMsel_ofRegistrar {
  TFRMsel_ofRegistrar() {
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMsel_of::StaticClass());
  }
} FRMsel_ofRegistrar;

}  // namespace

TAV_DEFINE_COMPONENT(TFRMsel_of, TKwBaseForm, m) {
  m.Field("TBLligcomde", &TFRMsel_of::TBLligcomde);
  m.Field("TBLligof", &TFRMsel_of::TBLligof);
  m.Field("DBR1", &TFRMsel_of::DBR1);
  m.Field("DBR2", &TFRMsel_of::DBR2);
  m.Field("PANoper", &TFRMsel_of::PANoper);
  m.Method("FRMsel_ofCreate", &TFRMsel_of::FRMsel_ofCreate);
  m.Method("FRMsel_ofDataInit", &TFRMsel_of::FRMsel_ofDataInit);
}

void TFRMsel_of::FRMsel_ofCreate(TObject*) {
  TBLligcomde->SetReadOnly(true);
  TBLligof->SetReadOnly(true);
  if (SameText(Trim(ParamString("Mode")), "SEL_LANCEMENT")) PANoper->SetVisible(false);
  DBR1->SetColDef("0~N°~98~CDL_CODE~Article~158~CDL_ART_CODE~Libellé~248~CDL_ART_DESI1~Quantité~80~CDL_QTCOM~"
                  "Délai~80~CDL_DATNEG~N° lot~98~CDL_LOT_NUM~Qté NQ~70~CDL_QTREB~Affaire~158~CDL_ART_CODEAFF");
  DBR2->SetColDef("0~Op.~40~OFL_OPER~Poste~80~OFL_PST_CODE~Qt de l'OF~80~OFL_QTCOM~Qt au poste~80~OFL_QTPOSTE~"
                  "Qt reçue~80~OFL_QTREC~Qt rebut~80~OFL_QTREB~Temps prevu~80~OFL_TPPREV~Temps passé~80~OFL_TPPASS");
  DBR1->OnDblClick = [this](TObject*) { SetModalResult(mrOk); };
}

void TFRMsel_of::FRMsel_ofDataInit(TObject*) {
  // Added after the opener's parameters: an opener's "Filter" is the one applied.
  LstParams().Add(Format("Filter=CDL_SCM_ID=%d AND CDL_TYPAPPRO<>%d",
                         {static_cast<int64_t>(PAR_I["SOF_TET"]), ENUtypappro()->GetIntVal("CPR")}));
}
