// The famtarf3 screen's class.
#include "MVProd/articles/UFRMfamtarf3.h"

#include "MVProd/articles/MvArticleRules.h"
#include "MVProd/articles/MvCodeLists.h"
#include "MVProd/articles/UFRMarticle.h"
#include "MVProd/articles/UFRMartlist.h"
#include "MVProd/articles/UFRMfamtarf1.h"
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

struct TFRMfamtarf3Registrar {
  TFRMfamtarf3Registrar() {
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMfamtarf3::StaticClass());
  }
} FRMfamtarf3Registrar;

}  // namespace

TAV_DEFINE_COMPONENT(TFRMfamtarf3, TKwBaseForm, m) {
  m.Field("TBLfamtarf3", &TFRMfamtarf3::TBLfamtarf3);
  m.Field("DBR1", &TFRMfamtarf3::DBR1);
  m.Field("DBEtype", &TFRMfamtarf3::DBEtype);
  m.Method("FRMfamtarf3Create", &TFRMfamtarf3::FRMfamtarf3Create);
}

void TFRMfamtarf3::FRMfamtarf3Create(TObject*) {
  SetUpTechnicalFamilies(*this, *TBLfamtarf3, *DBR1, *DBEtype, "FT3", true);
}
