// The famtarf2 screen's class.
#include "MVProd/articles/UFRMfamtarf2.h"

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

struct TFRMfamtarf2Registrar {
  TFRMfamtarf2Registrar() {
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMfamtarf2::StaticClass());
  }
} FRMfamtarf2Registrar;

}  // namespace

TAV_DEFINE_COMPONENT(TFRMfamtarf2, TKwBaseForm, m) {
  m.Field("TBLfamtarf2", &TFRMfamtarf2::TBLfamtarf2);
  m.Field("DBR1", &TFRMfamtarf2::DBR1);
  m.Field("DBEtype", &TFRMfamtarf2::DBEtype);
  m.Method("FRMfamtarf2Create", &TFRMfamtarf2::FRMfamtarf2Create);
}

void TFRMfamtarf2::FRMfamtarf2Create(TObject*) {
  SetUpTechnicalFamilies(*this, *TBLfamtarf2, *DBR1, *DBEtype, "FT2", true);
}
