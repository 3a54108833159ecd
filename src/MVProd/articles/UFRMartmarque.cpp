// The artmarque screen's class.
#include "MVProd/articles/UFRMartmarque.h"

#include "MVProd/articles/MvArticleGroups.h"
#include "MVProd/articles/MvArticleRules.h"
#include "MVProd/articles/UCODart.h"
#include "MVProd/articles/UFRMarticle.h"
#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

namespace {

struct TFRMartmarqueRegistrar {
  TFRMartmarqueRegistrar() {
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMartmarque::StaticClass());
  }
} FRMartmarqueRegistrar;

}  // namespace

TAV_DEFINE_COMPONENT(TFRMartmarque, TKwBaseForm, m) {
  m.Field("TBLartmarque", &TFRMartmarque::TBLartmarque);
  m.Field("DBR1", &TFRMartmarque::DBR1);
  m.Method("FRMartmarqueCreate", &TFRMartmarque::FRMartmarqueCreate);
}

void TFRMartmarque::FRMartmarqueCreate(TObject*) {
  DBR1->SetColDef("0~Code~120~ARM_CODE~Libellé~250~ARM_DESI");
  DBR1->OnDblClick = [this](TObject*) {
    if (ParamBoolean("Modal") && TBLartmarque->GetReccount() > 0) SetModalResult(mrOk);
  };
  GuardUsedDelete(*TBLartmarque);
}
