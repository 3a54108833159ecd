// The caractdim screen's class.
#include "MVProd/articles/UFRMcaractdim.h"

#include "MVProd/articles/MvArticleRules.h"
#include "MVProd/articles/MvCodeLists.h"
#include "MVProd/articles/UFRMartlist.h"
#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/controls/KwComboBox.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwPageControl.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

namespace {

struct TFRMcaractdimRegistrar {
  TFRMcaractdimRegistrar() {
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMcaractdim::StaticClass());
  }
} FRMcaractdimRegistrar;

}  // namespace

TAV_DEFINE_COMPONENT(TFRMcaractdim, TKwBaseForm, m) {
  m.Field("TBLcaractdim", &TFRMcaractdim::TBLcaractdim);
  m.Field("BTNfermer", &TFRMcaractdim::BTNfermer);
  m.Method("FRMcaractdimCreate", &TFRMcaractdim::FRMcaractdimCreate);
}

void TFRMcaractdim::FRMcaractdimCreate(TObject*) {
  BTNfermer->OnClick = [this](TObject*) {
    if (InEditModes(TBLcaractdim->State)) TBLcaractdim->Post();
    SetModalResult(mrOk);
  };
}
