// The progress entries of an OF operation.
#include "MVProd/manufacturing/UFRMvoirsaisof.h"

#include <string>

#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwTable.h"
#include "platform/rtl/Format.h"

namespace {

struct TFRMvoirsaisofRegistrar {
  TFRMvoirsaisofRegistrar() {
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMvoirsaisof::StaticClass());
  }
} FRMvoirsaisofRegistrar;

}  // namespace

TAV_DEFINE_COMPONENT(TFRMvoirsaisof, TKwBaseForm, m) {
  m.Field("TBLsaisieof", &TFRMvoirsaisof::TBLsaisieof);
  m.Field("DBR1", &TFRMvoirsaisof::DBR1);
  m.Method("FRMvoirsaisofDataInit", &TFRMvoirsaisof::FRMvoirsaisofDataInit);
  m.Method("FRMvoirsaisofCreate", &TFRMvoirsaisof::FRMvoirsaisofCreate);
}

void TFRMvoirsaisof::FRMvoirsaisofDataInit(TObject*) {
  // The runtime opens the list on the operation's entries only (operation
  // 0, none, without the parameter).
  LstParams().Add(Format("Filter=OFA_OFL_ID=%d", {ParamInteger("OflID")}));
}

void TFRMvoirsaisof::FRMvoirsaisofCreate(TObject*) {
  TBLsaisieof->SetReadOnly(true);
  DBR1->SetColDef(
      "0~N° Saisie~98~OFA_CODE~Date~60~OFA_DATCRE~Opérateur~80~OFA_COL_CODE~Poste~80~OFA_PST_CODE~Qté~90~OFA_QTCOM~"
      "Temps passé~90~OFA_TPPASS~Non qualité~90~OFA_NQ~Réglage~80~OFA_REGLAGE~Transaction~98~OFA_SCM_CODE");
}
